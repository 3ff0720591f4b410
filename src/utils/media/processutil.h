#pragma once

#include <QString>

namespace utool {

// The platform's suffix of program files ("" here), for names such as "vesk_cli" + exe_suffix().
QString exe_suffix();

// Ends every process of the current user with that program name; silent when there is none.
void kill_by_name(const QString &name);
// Ends every running one-shot task of the inference engine.
void kill_service_exe();

}  // namespace utool

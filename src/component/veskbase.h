#pragma once

#include <QVariantMap>
#include <QWidget>

// Base of the editors that run jobs of the local engine: without an NVIDIA card the engine runs on
// the CPU, which is slow, so each editor warns once before its first such job.
class VeskBaseQiwdget : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VeskBaseQiwdget)
public:
    explicit VeskBaseQiwdget(QWidget *parent = nullptr);

    // True when the guarded job may start; false drops this start. `item` (the editor's draft) is not read.
    bool _start_check_result(const QVariantMap &item = {});

protected:
    bool _cpu_tips_state = false;
};

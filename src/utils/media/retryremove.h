#pragma once

#include <QString>

namespace utool {

// Removes the file; while another handle holds it, tries again every 500 ms up to `max_retries`
// times. The retries belong to the application, not to the page that asked: they go on after
// that page has closed. Must be called on a thread with an event loop (the UI thread).
void remove_file_retrying(const QString &file_path, int max_retries = 3);

}  // namespace utool

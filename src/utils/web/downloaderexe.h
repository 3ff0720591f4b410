#pragma once

#include "utils/jobthread.h"

// Streams one file from a web address to a local path, reporting percent progress; the file
// appears at save_path only once it is complete.
class DownloaderExe final : public JobThread {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DownloaderExe)
public:
    DownloaderExe(const QString &url, const QString &save_path);
    ~DownloaderExe() override;

    QString url;
    QString save_path;
    int connect_timeout = 30;
    int read_timeout = 60;
    // The whole download; the body has no cap of its own (it goes to disk and must match
    // its announced length).
    int total_timeout = 2 * 3600;

signals:
    void progress(int percent);
    void finished(const QString &path);
    void down_error();

private:
    void job() override;
    bool _download();
    bool m_folder_ok = false;
};

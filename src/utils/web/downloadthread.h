#pragma once

#include "utils/jobthread.h"

#include <QString>
#include <QVariantMap>

// Fetches one file of the engine pack from the model hub into the download cache. Each run ends
// with exactly one of down_done (the file's path), down_error (the cause of a failed write,
// or a fixed text for the user) or
// down_stop. The stop request is downmodelBus.stop, which the owner clears when a new download
// begins: a stop asked for before this run, or between two files, still ends it.
class DownloadThread final : public JobThread {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DownloadThread)
public:
    explicit DownloadThread(const QString &name, QObject *parent = nullptr);
    ~DownloadThread() override;

    QVariantMap downitem;
    QString cache_dir;
    bool ischunjing = false;
    // Set once this worker has emptied the engine folder for a clean download; never reset.
    bool isdown_chunjing = false;

    static inline const QString kFailure = QStringLiteral("下载推理模型失败，请重试或联系客服！");

    void set_downItem(bool ischunjing, const QString &cache_dir, const QVariantMap &downitem);

signals:
    void down_done(const QString &path);
    void down_error(const QString &message);
    void down_stop();

private:
    void job() override;
    // False after a failure, with *cause when the user can act on it; else *result is the file
    // (or the stop text).
    bool _run(QString *result, QString *cause);
    bool _clean_engine_folder();

    QString _name;
};

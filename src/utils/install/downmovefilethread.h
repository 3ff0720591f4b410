#pragma once

#include "utils/jobthread.h"

#include <QString>
#include <QVariantList>
#include <QVariantMap>

// Puts the downloaded files of an engine pack into the engine folder, in list order: a 7z
// archive is checked against the list's SHA-256, its members are listed and refused when one
// is absolute, leaves the folder or is a link, it is extracted into a staging folder inside the
// engine folder and moved into its target only once the extraction is complete; a plain file
// is checked the same way and moved. One movefinished ends every run. There is no stop for
// the user; a stop request (the owner going away) ends a running extraction as a failure.
class DownMoveFileThread final : public JobThread {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DownMoveFileThread)
public:
    explicit DownMoveFileThread(QObject *parent = nullptr);
    ~DownMoveFileThread() override;

    // The pack list's items, each with its done_path; set before start().
    QVariantList downlist;

    // Prefix of the staging folders in the engine folder; one left by a killed run is removed
    // at the next run.
    static inline const QString kStagingPrefix = QStringLiteral(".install-staging-");

signals:
    // `checksum_mismatch`: the run failed because a downloaded file was not the one the list
    // names; that file is removed, so the next download fetches it again.
    void movefinished(bool state, bool checksum_mismatch);

private:
    void job() override;
    enum class Moved { Done, Skipped, Failed };
    bool _install();
    Moved _on_tomove(const QVariantMap &it);
    // Empty on success, else why the archive was not installed.
    QString _on_extract(const QVariantMap &it, int index);

    bool m_checksum_mismatch = false;
};

/*
 * Copies a chosen audio file into the draft folder and returns either the copy's path or a text
 * for the user.
 */
#include "server/steps/referenceupload.h"

#include "server/engine/enginejob.h"
#include "utils/media/fileutil.h"

#include <QDir>
#include <QFileInfo>

namespace referenceupload {

Result copy_into_draft(const QString &from, const QString &draftdir, const QString &target_name)
{
    if (const QString refusal = enginejob::draft_folder_refusal(draftdir); !refusal.isEmpty())
        return {{}, refusal};
    const QString target = QDir(draftdir).filePath(target_name);
    // Copying the draft's own copy onto itself would lose it.
    const QString source = QFileInfo(from).canonicalFilePath();
    // canonicalFilePath resolves links, so another path to the same file is recognised too. It is
    // empty for a missing file, hence the first test: two missing files would otherwise compare
    // equal and pass as success.
    if (!source.isEmpty() && source == QFileInfo(target).canonicalFilePath())
        return {target, {}};
    QString error;
    if (!utool::copy_with_times(from, target, &error))
        return {{}, QStringLiteral("复制参考音频失败：") + error};
    return {target, {}};
}

}  // namespace referenceupload

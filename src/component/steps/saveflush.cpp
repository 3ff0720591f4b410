#include "component/steps/saveflush.h"

#include "server/steps/subtitlesavestep.h"
#include "utils/devlog.h"
#include "utils/messages/message.h"

#include <QObject>

namespace saveflush {

using subtitlefiles::ExportResult;

namespace {

bool failed(const ExportResult &result)
{
    if (result.status != ExportResult::Status::WriteFailed)
        return false;
    dev_log(QStringLiteral("保存失败：") + result.message);
    return true;
}

}  // namespace

QString unsaved_text(const ExportResult &failure)
{
    return QStringLiteral("最后的修改未能保存：") + failure.message;
}

ExportResult on_close(SubtitleSaveStep &step)
{
    const ExportResult result = step.flush();
    if (failed(result))
        ErrorToast(unsaved_text(result), subtitlefiles::save_failed_title);
    return result;
}

bool all_within(QObject &scope)
{
    bool landed = true;
    for (SubtitleSaveStep *step : scope.findChildren<SubtitleSaveStep *>()) {
        const ExportResult result = step->flush();
        if (!failed(result))
            continue;
        landed = false;
        pageMessage(unsaved_text(result), subtitlefiles::save_failed_title);
    }
    return landed;
}

}  // namespace saveflush

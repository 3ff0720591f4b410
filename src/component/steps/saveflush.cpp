#include "component/steps/saveflush.h"

#include "config/devlog.h"
#include "server/steps/subtitlesavestep.h"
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

namespace {

// Whether to try a failed write again before the changes go.
bool ask_retry(const ExportResult &failure)
{
    return showMessage(unsaved_text(failure) + QStringLiteral("\n\n问题解决后（例如释放磁盘空间）可重试；放弃则这些修改将丢失。"),
                       subtitlefiles::save_failed_title, QStringLiteral("重试"), QStringLiteral("放弃修改"));
}

}  // namespace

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
        ExportResult result = step->flush();
        // Nothing that could not be written is dropped unasked.
        while (failed(result) && step->failing() && ask_retry(result))
            result = step->flush();
        if (!failed(result))
            continue;
        landed = false;
        if (step->failing())
            step->abandon();
        else
            pageMessage(unsaved_text(result), subtitlefiles::save_failed_title);
    }
    return landed;
}

}  // namespace saveflush

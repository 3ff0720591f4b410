#include "component/steps/saveflush.h"

#include "config/devlog.h"
#include "server/steps/subtitlesavestep.h"
#include "utils/messages/message.h"

#include <QCoreApplication>
#include <QObject>

#include <algorithm>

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

// Whether to try a failed write again before the changes go.
MessageAnswer ask_retry(const ExportResult &failure)
{
    return askMessage(unsaved_text(failure) + QStringLiteral("\n\n问题解决后（例如释放磁盘空间）可重试；放弃则这些修改将丢失。"),
                      subtitlefiles::save_failed_title, QStringLiteral("重试"), QStringLiteral("放弃修改"));
}

// A save that outlives its page lives on the application object, outside every window, until it
// lands or is given up. It goes only once the page has gone, so the page's editors may still
// reach it on their way out.
void keep_past_page(SubtitleSaveStep &step, QObject &page)
{
    step.outlive_page();
    step.disconnect();
    step.setParent(QCoreApplication::instance());
    QObject::connect(&page, &QObject::destroyed, &step, [kept = &step] {
        QObject::connect(kept, &SubtitleSaveStep::idle, kept, &QObject::deleteLater);
        if (!kept->unsaved())
            kept->deleteLater();
    });
    dev_log(QStringLiteral("页面已关闭，未写完的修改继续保存"));
}

QList<SubtitleSaveStep *> kept_saves()
{
    QCoreApplication *app = QCoreApplication::instance();
    return app ? app->findChildren<SubtitleSaveStep *>(Qt::FindDirectChildrenOnly) : QList<SubtitleSaveStep *>();
}

// When a save is settled: as its page goes, as another page goes (a save that outlived its own),
// or as the program ends.
enum class Moment { PageGoes, LaterLeave, Exit };

// Flushes `step` and asks while a change of it fails. Before the program ends every change not
// landed is asked about; else one only slow to land is left to land by itself. A save that is
// not answered outlives its page.
Leave settle(SubtitleSaveStep &step, QObject *page, Moment moment)
{
    ExportResult result = step.flush();
    while (failed(result) && step.unsaved()) {
        if (moment != Moment::Exit && !step.failing()) {
            if (moment == Moment::PageGoes)
                keep_past_page(step, *page);
            return Leave::Kept;
        }
        switch (ask_retry(result)) {
        case MessageAnswer::Yes:
            result = step.flush();
            continue;
        case MessageAnswer::No:
            step.abandon();
            return Leave::GivenUp;
        case MessageAnswer::Dismissed:
            if (moment == Moment::PageGoes)
                keep_past_page(step, *page);
            return Leave::Kept;
        }
    }
    if (!failed(result))
        return Leave::Landed;
    // Failed, yet nothing is left to try again.
    pageMessage(unsaved_text(result), subtitlefiles::save_failed_title);
    return Leave::GivenUp;
}

}  // namespace

QString unsaved_text(const ExportResult &failure)
{
    return QStringLiteral("最后的修改未能保存：") + failure.message;
}

ExportResult on_close(SubtitleSaveStep &step)
{
    if (step.outlives_page())
        return {};
    const ExportResult result = step.flush();
    if (failed(result))
        ErrorToast(unsaved_text(result), subtitlefiles::save_failed_title);
    return result;
}

Leave all_within(QObject &scope)
{
    Leave outcome = Leave::Landed;
    for (SubtitleSaveStep *step : kept_saves())
        outcome = std::max(outcome, settle(*step, nullptr, Moment::LaterLeave));
    for (SubtitleSaveStep *step : scope.findChildren<SubtitleSaveStep *>())
        outcome = std::max(outcome, settle(*step, &scope, Moment::PageGoes));
    return outcome;
}

Leave before_exit(QObject &window)
{
    Leave outcome = Leave::Landed;
    for (SubtitleSaveStep *step : window.findChildren<SubtitleSaveStep *>() + kept_saves())
        outcome = std::max(outcome, settle(*step, nullptr, Moment::Exit));
    return outcome;
}

}  // namespace saveflush

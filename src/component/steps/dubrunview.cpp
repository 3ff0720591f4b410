/*
 * Switches a dubbing panel between its busy and idle looks and guards the start and stop of a run.
 * The functions keep no state: they work on the widgets, the row and the callbacks passed in.
 * show_busy() also undoes what ask_stop() did to the stop button, since show_idle() only hides it.
 */
#include "component/steps/dubrunview.h"

#include "component/steps/dubstartcheck.h"
#include "server/steps/stepcontroller.h"
#include "utils/media/fileutil.h"
#include "utils/messages/message.h"

#include "kit/label.h"
#include "kit/progressring.h"
#include "kit/pushbutton.h"

#include <QFrame>

namespace dubrunview {

void show_busy(const Panel &panel)
{
    panel.text.setText(QStringLiteral("正在配音"));
    panel.ring.setValue(0);
    panel.runload.show();
    for (QFrame *row : panel.settings)
        row->setEnabled(false);
    panel.start.hide();
    panel.stop.setText(QStringLiteral("停止配音"));
    panel.stop.setEnabled(true);
    panel.stop.show();
}

void show_idle(const Panel &panel)
{
    for (QFrame *row : panel.settings)
        row->setEnabled(true);
    panel.stop.hide();
    panel.runload.hide();
    panel.start.show();
}

void show_progress(const Panel &panel, int percent)
{
    panel.ring.setValue(percent);
    panel.text.setText(QStringLiteral("配音进度: ") + QString::number(percent) + QLatin1Char('%'));
}

void start_run(std::optional<srtrow::srt_row> &pending, const std::optional<srtrow::srt_row> &single, const QString &track,
               const StepController &run, const std::function<void()> &release, const std::function<void()> &post)
{
    if (!dubstartcheck::confirm_new_run(single.has_value(), track))
        return;
    // Both values are taken before post(), because post() may change them. With a serial of 4
    // before and 5 after, a run began and the player lets go; 4 and 4 means the start was refused.
    const bool over_track = !single && utool::names_file(track);
    const int before = run.serial();
    pending = single;
    post();
    pending.reset();
    if (over_track && run.serial() != before)
        release();
}

bool may_dub_row(bool running, int row, qsizetype rows)
{
    if (running) {
        ErrorToast(QStringLiteral("已有配音线程正在运行"));
        return false;
    }
    // An out-of-range row is refused without a toast: of 3 rows, 0 to 2 pass.
    return row >= 0 && row < rows;
}

void ask_stop(kit::PushButton &stop, StepController &run, const std::function<void()> &idle)
{
    stop.setText(QStringLiteral("正在停止"));
    stop.setEnabled(false);
    if (!run.running())
        return idle();
    run.stop();
}

}  // namespace dubrunview

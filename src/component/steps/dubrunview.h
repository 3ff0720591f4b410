#pragma once

#include "formats/srtrow.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

class QFrame;
class StepController;
namespace kit {
class BodyLabel;
class PrimaryPushButton;
class ProgressRing;
class PushButton;
}  // namespace kit

// The busy and idle looks of a dubbing run's panel, shared by the dubbing editors; each page
// keeps its own state flags and what it does beyond these widgets.
namespace dubrunview {

// The widgets one page's run panel is made of.
struct Panel {
    kit::BodyLabel &text;
    kit::ProgressRing &ring;
    QFrame &runload;
    QList<QFrame *> settings;  // disabled while the run goes
    kit::PrimaryPushButton &start;
    kit::PushButton &stop;
};

// The panel of a dubbing form: the same widget names in every such form. A page names its form,
// as `panel_of<Ui_Form>(*this)`, since it need not inherit the form publicly.
template <class Form>
Panel panel_of(Form &form)
{
    return {*form.runload_text_dub, *form.ProgressRing_dub_1, *form.frame_dub_runload,
            {form.frame_dub_4, form.frame_dub_5, form.frame_dub_1},
            *form.PrimaryPushButton_dub, *form.PushButton_dub_5};
}

// A run begins: the ring from zero, the settings locked, the stop button in place of start.
void show_busy(const Panel &panel);

// A run ended: the settings free again and the start button back.
void show_idle(const Panel &panel);

// The run's percent on the ring and in the text.
void show_progress(const Panel &panel, int percent);

// After the start checks: asks over a finished `track` (dubstartcheck::confirm_new_run), then runs
// `post` with `single` as the `pending` row for that call only. Only when `post` started a run of
// `run` over the track does `release` let the player let go of it: a refused start leaves it shown.
void start_run(std::optional<srtrow::srt_row> &pending, const std::optional<srtrow::srt_row> &single, const QString &track,
               const StepController &run, const std::function<void()> &release, const std::function<void()> &post);

// A one-row run may begin: no run going (else a toast says one is) and `row` among `rows`.
bool may_dub_row(bool running, int row, qsizetype rows);

// The stop button was pressed: it waits disabled; with no run behind the busy view, `idle` runs
// at once instead of a stop request.
void ask_stop(kit::PushButton &stop, StepController &run, const std::function<void()> &idle);

}  // namespace dubrunview

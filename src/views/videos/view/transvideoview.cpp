/*
 * Narrows the shared video workbench to transcription, translation and export by giving it three
 * steps of its own and hiding the widgets this page has no use for.
 */
#include "views/videos/view/transvideoview.h"

#include "component/tables/dubactiongroupwidget.h"
#include "component/tables/dubtablewidget.h"
#include "server/steps/transcribestep.h"

#include "kit/toolbutton.h"

namespace {

constexpr int kListenColumn = 4;
constexpr int kStateColumn = 5;

}  // namespace

TransVideoView::TransVideoView(QWidget *parent, const QVariantMap &item_) : VideoView(parent, item_)
{
    setObjectName(QStringLiteral("TransVideoView"));
    pivot_data = {{QStringLiteral("video_asr"), QStringLiteral("转写字幕")},
                  {QStringLiteral("video_trans"), QStringLiteral("翻译字幕")},
                  {QStringLiteral("video_out"), QStringLiteral("压制导出")}};
    // Runs from this constructor body, where virtual calls already reach TransVideoView; from the
    // base constructor the empty _load_dub_choices() would not be in force yet.
    _init_start();
    frame_yinhua_13->hide();

    // The workbench's empty-view, busy and stop texts are this page's; only the task word differs.
    transcription_panel()->step().run_title = QStringLiteral("转写字幕");

    table()->hover_widget->btn_rest->hide();
    table()->hideColumn(kListenColumn);
    table()->hideColumn(kStateColumn);
}

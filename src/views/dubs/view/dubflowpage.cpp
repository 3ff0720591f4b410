/*
 * Hosts one dubbing editor, built by the factory the subclass passes in, under the workflow
 * header. The editor's row counts go out on the dubs bus, while its play requests return to it
 * through the page as a typed row.
 */
#include "views/dubs/view/dubflowpage.h"

#include "bus/dubsbus.h"
#include "component/dubview/dubview.h"
#include "formats/srtrow.h"
#include "multimedia/simplemediaplaybar.h"
#include "views/dubs/dubdrafts.h"

#include "kit/label.h"


DubFlowPage::DubFlowPage(QWidget *parent, const QVariantMap &item_, const QString &objectName,
                         EditorFactory makeEditor)
    : WorkflowPage(parent, item_, dub_drafts())
{
    setObjectName(objectName);
    SrtDubView = makeEditor(this, item);
    connect(SrtDubView, &DubView::upsrt_count, this,
            [](const QString &vid, int count) { emit dubsBus.upsrtcount(vid, count); });
    vLayoutHeader->addWidget(SrtDubView);

    _palyBodyLabel = _add_finished_audio_header();

    connect(SrtDubView, &DubView::play_bus, this, &DubFlowPage::_on_play);
    // Comes after the header call, whose label it hands to the editor.
    SrtDubView->_init_audiobar(audiobar, _palyBodyLabel);
}

void DubFlowPage::_load_subtables() { SrtDubView->add_iteminfo(item); }

void DubFlowPage::on_backhome()
{
    // Two gates in order: a running thread can refuse the leave first, and opentohome goes out
    // only if _close_stop_thread returns true.
    if (_refuse_leaving_while_busy(SrtDubView->run_thread()))
        return;
    if (SrtDubView->_close_stop_thread())
        emit dubsBus.opentohome();
}

void DubFlowPage::_on_play(const QVariantMap &item_)
{
    srtrow::srt_row segment = srtrow::srt_row::fromJson(ojson::Value::fromVariant(item_));
    // A span without its row number plays by its own times, not by the first row's clip.
    if (!item_.contains(QStringLiteral("row")))
        segment.row = -1;
    SrtDubView->_on_play(segment);
}

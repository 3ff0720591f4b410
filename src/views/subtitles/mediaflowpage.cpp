/*
 * Connects a transcription view to its page and to the section bus. _set_view has to run before a
 * record is read or the page is left, since the other methods rely on m_view. Reading a record
 * either points the play bar at the draft's audio or, without audio, hides row playback.
 */
#include "views/subtitles/mediaflowpage.h"

#include "bus/subtitlesbus.h"
#include "component/asrview/asrview.h"
#include "utils/records/info.h"

#include "kit/mediaplayerbase.h"
#include "multimedia/simplemediaplaybar.h"

#include <QUrl>

MediaFlowPage::MediaFlowPage(QWidget *parent, const QVariantMap &item_) : SubtitleFlowPage(parent, item_) {}

void MediaFlowPage::_set_view(AsrView *view)
{
    m_view = view;
    connect(m_view, &AsrView::upsrt_count, this,
            [](const QString &vid, int count) { emit subtitlesBus.upsrtcount(vid, count); });
    vLayoutHeader->addWidget(m_view);
}

void MediaFlowPage::_on_record_read(const QVariantMap &record)
{
    audio_path = records::info::audio_path(record);
    if (audio_path.isEmpty()) {
        m_view->hide_row_play();
        return;
    }
    // The bar is made and given to the view only once; a later record just changes its source.
    if (!audiobar)
        m_view->_init_audiobar(_add_header_playbar(260));
    audiobar->player->setSource(QUrl::fromLocalFile(audio_path));
}

void MediaFlowPage::_load_subtables() { m_view->add_iteminfo(item); }

bool MediaFlowPage::_refuse_leaving_while_busy() const { return WorkflowPage::_refuse_leaving_while_busy(m_view->job_running()); }

void MediaFlowPage::on_backhome()
{
    if (_refuse_leaving_while_busy())
        return;
    emit subtitlesBus.opentohome();
}

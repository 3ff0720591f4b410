#include "views/subtitles/mediaflowpage.h"

#include "bus/subtitlesbus.h"
#include "component/asrview.h"
#include "component/actiongroupwidget.h"
#include "component/subtablewidget.h"
#include "utils/records/info.h"

#include "kit/mediaplayerbase.h"
#include "kit/toolbutton.h"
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
        m_view->_SubTableWidget->hover_widget->btn_play->hide();
        return;
    }
    if (!audiobar) {
        audiobar = new SimpleMediaPlayBar(CardWidget_header);
        audiobar->setFixedHeight(40);
        audiobar->setMinimumWidth(260);
        horizontalLayout_4->addWidget(audiobar);
        m_view->_init_audiobar(audiobar);
    }
    audiobar->player->setSource(QUrl::fromLocalFile(audio_path));
}

void MediaFlowPage::_load_subtables() { m_view->add_iteminfo(item); }

bool MediaFlowPage::_refuse_leaving_while_busy() const { return _refused_while_running(m_view->run_thread); }

void MediaFlowPage::on_backhome()
{
    if (_refuse_leaving_while_busy())
        return;
    _go_home();
}

#include "views/videos/view/videotodub.h"

#include "config/appglobal.h"
#include "multimedia/simplemediaplaybar.h"
#include "utils/records/info.h"
#include "views/videos/view/dubvideoview.h"

#include "kit/label.h"
#include "kit/mediaplayerbase.h"

#include <QUrl>

VideoToDub::VideoToDub(QWidget *parent, const QVariantMap &item_) : VideoFlowPage(parent, item_)
{
    setObjectName(QStringLiteral("VideoToDub"));
    _DubVideoView = new DubVideoView(this, item);
    _add_workbench(_DubVideoView);

    _palyBodyLabel = new kit::BodyLabel(QStringLiteral("配音完成:"), this);
    _palyBodyLabel->setObjectName(QStringLiteral("_palyBodyLabel"));
    const QColor theme(appglobal.color);
    _palyBodyLabel->setTextColor(theme, theme);
    audiobar = new SimpleMediaPlayBar(CardWidget_header);
    audiobar->setObjectName(QStringLiteral("audiobar"));
    audiobar->setFixedHeight(40);
    audiobar->setMinimumWidth(240);
    horizontalLayout_4->addWidget(_palyBodyLabel);
    horizontalLayout_4->addWidget(audiobar);
    _palyBodyLabel->hide();
    audiobar->hide();
}

void VideoToDub::_on_record_read(const QVariantMap &record)
{
    audio_path = records::info::audio_path(record);
    if (!audio_path.isEmpty())
        audiobar->player->setSource(QUrl::fromLocalFile(audio_path));
    _DubVideoView->item = record;
}

void VideoToDub::_load_subtables() { _DubVideoView->add_iteminfo(item); }

bool VideoToDub::_job_running() const { return _DubVideoView->run_thread; }

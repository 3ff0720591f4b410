#include "views/subtitles/mediaasrview.h"

#include "config/devlog.h"
#include "server/steps/transcribestep.h"
#include "widgets/emptyview.h"

#include "kit/label.h"
#include "kit/pushbutton.h"

MediaAsrView::MediaAsrView(QWidget *parent, const QVariantMap &item_) : AsrView(parent, item_)
{
    dev_log(QStringLiteral("_MediaAsrView init ok"));
    setObjectName(QStringLiteral("_MediaAsrView"));
    _init_start();
    empty_desc_text = QStringLiteral("请先转写字幕");
    empty_title_text = QStringLiteral("正在转写字幕··");
    PushButton_5_text = QStringLiteral("停止转写");
    PushButton_5->setText(PushButton_5_text);
    EmptyView->desc->setText(empty_desc_text);
    transcribe->run_title = QStringLiteral("转写字幕");
}

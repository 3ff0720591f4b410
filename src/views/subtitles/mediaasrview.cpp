/*
 * Sets up the plain transcription view: once _init_start has run, it only supplies its own
 * wording, keeping the empty-state text in empty_desc_text as well as in the label.
 */
#include "views/subtitles/mediaasrview.h"

#include "config/devlog.h"
#include "widgets/emptyview.h"

#include "kit/label.h"

MediaAsrView::MediaAsrView(QWidget *parent, const QVariantMap &item_) : AsrView(parent, item_)
{
    dev_log(QStringLiteral("_MediaAsrView init ok"));
    setObjectName(QStringLiteral("_MediaAsrView"));
    _init_start();
    empty_desc_text = QStringLiteral("请先转写字幕");
    transcription_panel()->set_texts(QStringLiteral("正在转写字幕··"), QStringLiteral("停止转写"), QStringLiteral("转写字幕"));
    EmptyView->desc->setText(empty_desc_text);
}

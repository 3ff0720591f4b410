/*
 * Adds the user's script to the transcription view and starts alignment jobs with it. The script
 * is held in align_text and in a file in the draft folder: the constructor loads it, and the
 * dialog updates both. A start passes the base view's check, the question about replacing existing
 * subtitles, and the script dialog, in that order. Stopping or failing at one of these ends the
 * start before a job exists.
 */
#include "views/subtitles/mediaalignview.h"

#include "config/devlog.h"
#include "utils/media/fileutil.h"
#include "utils/messages/dialogrunner.h"
#include "utils/messages/message.h"
#include "utils/records/draftfiles.h"
#include "utils/records/info.h"
#include "utils/records/inputjson.h"
#include "utils/records/payload.h"
#include "widgets/emptyview.h"
#include "widgets/inputbox.h"

#include "kit/fluenticon.h"
#include "kit/label.h"
#include "kit/pushbutton.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>

namespace {

const QString kEditScript = QStringLiteral("编辑文稿");

}  // namespace

MediaAlignView::MediaAlignView(QWidget *parent, const QVariantMap &item_) : AsrView(parent, item_)
{
    setObjectName(QStringLiteral("MediaAlignView"));
    _init_start();
    empty_desc_text = QStringLiteral("请先\"添加/编辑文稿\"然后开始匹配对齐字幕吧");
    transcription_panel()->set_texts(QStringLiteral("正在匹配对齐字幕"), QStringLiteral("停止匹配"), QStringLiteral("对齐文稿"));
    EmptyView->desc->setText(empty_desc_text);

    frame->show();
    edit_PrimaryPushButton = new kit::PrimaryPushButton(frame);
    edit_PrimaryPushButton->setIcon(kit::FluentIcon::EDIT);
    edit_PrimaryPushButton->setText(QStringLiteral("添加文稿"));
    edit_PrimaryPushButton->setMaximumHeight(32);
    connect(edit_PrimaryPushButton, &QAbstractButton::clicked, this, &MediaAlignView::on_upsubtitle_file);
    frame->layout()->addWidget(edit_PrimaryPushButton);

    const QString draftdir = records::info::draftdir(item);
    // Without a draft folder the path stays empty instead of becoming a bare file name in the
    // working directory; _store_align_text tests for that.
    align_text_file = draftdir.isEmpty() ? QString() : QDir(draftdir).filePath(draftfiles::align_text);
    if (QFileInfo::exists(align_text_file)) {
        // A script that is not UTF-8 opens as no script; confirming a new one replaces the file.
        if (const std::optional<QString> stored = utool::read_utf8_file(align_text_file))
            align_text = *stored;
        else
            dev_log(QStringLiteral("读取文稿失败: ") + align_text_file);
    }
    // A missing, unreadable or empty script leaves the button offering to add one.
    if (!align_text.isEmpty())
        edit_PrimaryPushButton->setText(kEditScript);

    transcription_panel()->PrimaryPushButton->setText(QStringLiteral("开始匹配"));
}

void MediaAlignView::on_upsubtitle_file() { _edit_align_text(); }

bool MediaAlignView::_edit_align_text()
{
    namespace keys = records::inputjson::keys;
    InputBox box({{keys::title, QStringLiteral("待对齐的文稿")},
                  {keys::placeholderText, QStringLiteral("请输入需要对齐的文稿。无字数限制！音频越长耗时越久。")},
                  {keys::content, align_text}});
    // Cancelling returns before align_text is touched, so the earlier script and its file both
    // stand.
    if (!dialogRunner().exec(box))
        return false;
    // The member is set before the write, so if saving fails the next dialog still opens with the
    // text just entered.
    align_text = box.result_data.value(records::inputjson::result_keys::text).toString();
    edit_PrimaryPushButton->setText(kEditScript);
    return _store_align_text();
}

bool MediaAlignView::_store_align_text()
{
    QString error;
    // The empty path is tested first, so no write is attempted without a target; error then stays
    // empty.
    if (align_text_file.isEmpty() || !utool::save_file_atomically(align_text_file, align_text.toUtf8(), &error)) {
        // The job reads the script from this file: without it, no alignment may start.
        pageMessage(QStringLiteral("文稿保存失败：") + error);
        return false;
    }
    return true;
}

void MediaAlignView::_on_tiquzimu()
{
    if (!_start_allowed())
        return;
    if (!_confirm_replacing(QStringLiteral("是否清空表格的字幕，重新匹配对齐。"),
                            QStringLiteral("是否清空已对齐的字幕，重新匹配对齐。")))
        return;
    // Every start shows the script for confirmation, so the file holds it before the job reads it.
    if (!_edit_align_text())
        return;
    // The job gets the base view's payload plus a flag and the script's path. The text itself is
    // not added here, which is why the file must be current by now.
    QVariantMap payload = _asr_payload();
    payload.insert(records::payload::keys::align_state, true);
    payload.insert(records::payload::keys::align_text_file, align_text_file);
    _start_asr_job(payload);
}

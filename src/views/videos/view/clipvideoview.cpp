/*
 * Shows a draft's video, finds its speech in a worker thread and hands the result to the export
 * dialog. The constructor derives the file paths and builds the player; add_iteminfo then supplies
 * the draft id and the video path, so it has to come before a run or an export. Starting a run
 * locks the controls and passes the paths to the worker. When the worker reports back, the
 * controls are unlocked, and a success also stores the status and shows the export button. Export
 * goes by the segments file on disk and offers a detection when there is none.
 */
#include "views/videos/view/clipvideoview.h"

#include "bus/videosbus.h"
#include "component/videoview/savevideobox.h"
#include "config/appglobal.h"
#include "config/devlog.h"
#include "multimedia/mediaplaybarbutton.h"
#include "multimedia/playbutton.h"
#include "multimedia/standardmediaplaybar.h"
#include "server/engine/enginejob.h"
#include "server/engine/vadthread.h"
#include "utils/clock.h"
#include "utils/messages/dialogrunner.h"
#include "utils/messages/message.h"
#include "utils/records/draftfiles.h"
#include "utils/records/draftitem.h"
#include "utils/records/info.h"
#include "utils/records/videoinfo.h"
#include "views/videos/view/clipvideobox.h"
#include "widgets/playdialog.h"

#include "kit/fluenticon.h"
#include "kit/mediaplayerbase.h"
#include "kit/videowidget.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextCursor>
#include <QUrl>

namespace {

// The compact form keeps a whole record on one log line.
QString record_text(const QVariantMap &record)
{
    return QString::fromUtf8(QJsonDocument(QJsonObject::fromVariantMap(record)).toJson(QJsonDocument::Compact));
}

}  // namespace

ClipVideoView::ClipVideoView(QWidget *parent, const QVariantMap &item_) : QWidget(parent)
{
    setupUi(this);
    setObjectName(QStringLiteral("ClipVideoView"));
    // The band, the step header and the options are frames only to group and disable their
    // contents; they draw no box of their own.
    for (QFrame *group : {frame_2, widget_step, frame_9})
        group->setFrameShape(QFrame::NoFrame);
    vid = QStringLiteral("0");  // no draft id until add_iteminfo
    // The folder and the two paths below are set only here; add_iteminfo does not renew them, so
    // the record it gets must belong to the same draft folder.
    draftdir = records::info::draftdir(item_);
    audio_path_16k = QDir(draftdir).filePath(draftfiles::job_audio_16k);
    video_clip_json = QDir(draftdir).filePath(draftfiles::video_clip_json);
    item = item_;
    // Reads item for the card's size and the video, so it has to follow the assignment above.
    _init_start();
    connect(PrimaryPushButton_2, &QPushButton::clicked, this, [this] { start_btn_clip(); });
    connect(PushButton_17, &QPushButton::clicked, this, [this] { stop_btn_clip(); });
    connect(PrimaryPushButton_3, &QPushButton::clicked, this, [this] { output_btn_video(); });
    PrimaryPushButton_3->hide();
    PushButton_17->hide();
    TransparentToolButton_dub_9->setIcon(kit::FluentIcon::CHEVRON_RIGHT);
    PrimaryPushButton_2->setIcon(kit::FluentIcon::SYNC);
    PrimaryPushButton_3->setIcon(kit::FluentIcon::SAVE);
    PlainTextEdit->setReadOnly(true);
    _VadThread = new VadThread(this);
    connect(_VadThread, &VadThread::run_done, this, &ClipVideoView::run_vad_done);
    dev_log(QStringLiteral("ClipVideoView init ok"));
}

void ClipVideoView::_init_start()
{
    dev_log(record_text(item));
    const QSize box = clipvideobox::box_for(item);
    dev_log(QStringLiteral("视频区域宽高：%1 %2").arg(box.width()).arg(box.height()));
    // Equal minimum and maximum fix the band to the card's height. A 1920x1080 video gives 550 x
    // 309 (309.375 rounded); a 1080x1920 one gives 310 x 310, as its 174 is raised to the least
    // width.
    frame_2->setMinimumHeight(box.height());
    frame_2->setMaximumHeight(box.height());
    CardWidget_video->setFixedSize(box);

    videoPlayWidget = new kit::VideoWidget(CardWidget_video);
    // The full-screen button is reached through StandardMediaPlayBar; with no bar, or one of
    // another class, the pointer is null and nothing is connected.
    auto *bar = videoPlayWidget->playBar ? qobject_cast<StandardMediaPlayBar *>(videoPlayWidget->playBar->barWidget())
                                         : nullptr;
    if (bar)
        connect(bar->skipFullButton, &QAbstractButton::clicked, this, [this] { _on_full_video(); });
    verticalLayout_6->addWidget(videoPlayWidget);

    // Started muted and paused at once, so the card shows the first picture without a sound.
    videoPlayWidget->setVideo(QUrl::fromLocalFile(QFileInfo(records::info::file_path(item)).absoluteFilePath()));
    kit::MediaPlayerBase *player = videoPlayWidget->player();
    if (player)
        player->setMuted(true);
    videoPlayWidget->play();
    video_pause();
    if (player)
        player->setMuted(false);
    if (videoPlayWidget->playBar)
        videoPlayWidget->playBar->fadeOut();
}

void ClipVideoView::add_iteminfo(const QVariantMap &item_)
{
    item = item_;
    vid = records::draftitem::vid(item);
    const QString file_path = records::info::file_path(item);
    // An empty path becomes nullopt, which start_btn_clip passes on as an empty string and
    // clip_videoinfo as a null QVariant.
    video_path = file_path.isEmpty() ? std::nullopt : std::optional<QString>(file_path);
    if (QFileInfo::exists(video_clip_json)) {
        PrimaryPushButton_2->setText(QStringLiteral("重新识别"));
        PrimaryPushButton_3->show();
    }
}

void ClipVideoView::start_btn_clip()
{
    // The run deletes and writes the segments file: never outside an existing draft folder.
    if (const QString refusal = enginejob::draft_folder_refusal(draftdir); !refusal.isEmpty()) {
        prepend_message(refusal);
        return;
    }
    // With an earlier result on disk, a new run needs a yes; otherwise that result stays and can
    // be exported.
    if (QFileInfo::exists(video_clip_json)) {
        PrimaryPushButton_3->show();
        if (!showMessage(QStringLiteral("识别已完成，请导出视频即可完成。"), QStringLiteral("提示"), QStringLiteral("重新识别")))
            return;
    }
    prepend_message(QStringLiteral("模型正在识别中··"));
    // Locking comes before start(), so the unlocking at the end of even a very short run follows
    // it and is not undone by it.
    _set_start();
    // The worker takes its inputs from these fields, so they are filled before start().
    _VadThread->audio_path_16k = audio_path_16k;
    _VadThread->video_path = video_path.value_or(QString());
    _VadThread->video_clip_json = video_clip_json;
    _VadThread->start();
}

// Only asks the worker to stop. The button keeps its stopping text and stays disabled until
// run_vad_done calls _set_stop, which restores both for the next run.
void ClipVideoView::stop_btn_clip()
{
    PushButton_17->setText(QStringLiteral("正在停止"));
    PushButton_17->setEnabled(false);
    _VadThread->stop();
}

void ClipVideoView::run_vad_done(bool state, const QString &value)
{
    dev_log(QStringLiteral("任务状态：") + (state ? QStringLiteral("True") : QStringLiteral("False")) + QLatin1Char(' ') + value);
    // Unlocks after success and failure alike, before the outcome is looked at. The log puts new
    // lines on top, so the outcome ends up above the closing line written here.
    _set_stop();
    if (!state) {
        prepend_message(value);
        return;
    }
    prepend_message(QStringLiteral("模型识别已完成，可导出。"));
    // The status is set twice: in the local item, which the export job carries along, and over the
    // bus under the draft's id.
    item.insert(records::draftitem::keys::status, 1);
    emit videosBus.up_home_dbdata(vid, records::draftitem::keys::status, 1);
    PrimaryPushButton_3->show();
}

QVariantMap ClipVideoView::clip_videoinfo() const
{
    namespace keys = records::videoinfo::keys;
    return {{keys::is_clip, true},
            {keys::item, item},
            {keys::video_path, video_path ? QVariant(*video_path) : QVariant()},
            {keys::pinghua, DoubleSpinBox->value()},
            {keys::volume, SpinBox->value()},
            {keys::hold_start, CheckBox_8->isChecked()},
            {keys::hold_end, CheckBox_5->isChecked()},
            {keys::video_clip_json, video_clip_json}};
}

void ClipVideoView::output_btn_video()
{
    const QVariantMap videoinfo = clip_videoinfo();
    dev_log(QStringLiteral("导出视频videoinfo:") + record_text(videoinfo));
    if (QFileInfo(video_clip_json).isFile()) {
        // The dialog deletes itself when it closes; its outcome is its own.
        auto *box = new SaveVideoBox(appglobal.app_self, videoinfo);
        dialogRunner().exec(*box);
        return;
    }
    // A yes starts the detection only; the export has to be asked for again once it has finished.
    if (showMessage(QStringLiteral("视频还没有检测，请先完成识别检测。"), QStringLiteral("提示"), QStringLiteral("开始识别")))
        start_btn_clip();
}

void ClipVideoView::prepend_message(const std::optional<QString> &message, const QString &sep, const QString &time_fmt)
{
    if (!message)
        return;
    const QString line = QStringLiteral("[") + current_date_time().toString(time_fmt) + QStringLiteral("] ") + *message;
    QTextCursor cursor = PlainTextEdit->textCursor();
    cursor.movePosition(QTextCursor::Start);
    // The separator is added only above older lines, so the log never gains an empty last line:
    // the first message goes in as "[10:00:00] a", the next as "[10:00:05] b" plus the separator
    // in front of it.
    cursor.insertText(PlainTextEdit->document()->isEmpty() ? line : line + sep);
    // Inserting leaves the cursor behind the new text; it goes back to the start so that the view
    // scrolls to the newest line.
    cursor.movePosition(QTextCursor::Start);
    PlainTextEdit->setTextCursor(cursor);
    PlainTextEdit->ensureCursorVisible();
}

void ClipVideoView::_set_start()
{
    frame_9->setEnabled(false);
    PrimaryPushButton_2->setEnabled(false);
    PrimaryPushButton_3->setEnabled(false);
    PushButton_17->show();
    run_thread = true;
}

void ClipVideoView::_set_stop()
{
    frame_9->setEnabled(true);
    PrimaryPushButton_2->setEnabled(true);
    // Enabling does not show the button: on a draft that was never detected it stays hidden after
    // a failed run.
    PrimaryPushButton_3->setEnabled(true);
    PushButton_17->hide();
    prepend_message(QStringLiteral("处理已结束"));
    PushButton_17->setText(QStringLiteral("停止识别"));
    PushButton_17->setEnabled(true);
    run_thread = false;
}

void ClipVideoView::_on_full_video()
{
    const QString path = records::info::file_path(item);
    dev_log(QStringLiteral("全屏播放") + path);
    // Paused first, so the card does not play on behind the dialog.
    video_pause();
    const QString title = records::info::base_name(item);
    // Without a title the argument is left out, so the dialog's own default applies.
    if (title.isEmpty())
        play_video_dialog(appglobal.app_self, path);
    else
        play_video_dialog(appglobal.app_self, path, title);
}

// Needs the player widget that _init_start creates, which itself calls this for the first picture.
void ClipVideoView::video_pause()
{
    videoPlayWidget->pause();
    if (!videoPlayWidget->playBar)
        return;
    // The button's state is set along with the player's, so it offers play again. The cast goes to
    // the base class, so other bars derived from it are covered too.
    if (auto *bar = qobject_cast<MediaPlayBarBase *>(videoPlayWidget->playBar->barWidget()))
        bar->playButton->setPlay(false);
}

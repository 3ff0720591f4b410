/*
 * Collects a voice sample and its text. A click and a drop both lead to _chuli_up_filepath, which
 * checks the file, and on to process_audio_file, which sets wav_path. That path is the shared
 * state: the preview, the recognition and the surrounding dialog read it. Recognition runs in a
 * thread object between on_shibie and asr_done, and its text is taken only if wav_path is still
 * the one it started with.
 */
#include "views/sounds/view/addsoundpanel.h"

#include "config/appglobal.h"
#include "config/devlog.h"
#include "config/language.h"
#include "server/engine/asrsmalltextthread.h"
#include "utils/media/folders.h"
#include "utils/media/mediautil.h"
#include "utils/media/soundplayermanager.h"
#include "utils/messages/filedialogs.h"
#include "utils/messages/filefilters.h"
#include "utils/messages/message.h"
#include "views/sounds/view/addsoundstyle.h"

#include "kit/fluenticon.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QTimer>
#include <QUrl>

namespace add_sound {

namespace {

// In seconds. The comparison is strict, so a sample of exactly 15.0 passes and one of 15.2 is
// refused.
constexpr double kLongestSample = 15.0;
const QString kEmptyPrompt = QStringLiteral("点击上传参考音频");
const QString kEmptyHint = QStringLiteral("音频长度不能大于15s,请保持音质干净。");
const QColor kIconLight(QStringLiteral("#666666"));
const QColor kIconDark(QStringLiteral("#aaaaaa"));
const QColor kError(QStringLiteral("#f13131"));

// Drops take these only; the file dialog's filter also offers AAC.
QStringList droppable(const QList<QUrl> &urls)
{
    static const QStringList kExtensions{QStringLiteral(".wav"), QStringLiteral(".mp3"), QStringLiteral(".flac"),
                                         QStringLiteral(".m4a")};
    QStringList paths;
    for (const QUrl &url : urls) {
        // Gives an empty string for a URL that is not a local file; the test below skips those.
        const QString path = url.toLocalFile();
        const QString lower = path.toLower();
        // The extension is compared in lower case, so "Voice.MP3" matches, while the path is kept
        // as it was written.
        for (const QString &ext : kExtensions) {
            if (!path.isEmpty() && lower.endsWith(ext)) {
                paths << path;
                break;
            }
        }
    }
    return paths;
}

}  // namespace

uiWidget::uiWidget(QWidget *parent, const QVariantMap &edititem_) : kit::CardWidget(parent)
{
    setupUi(this);
    setContentsMargins(24, 24, 24, 24);
    qiwdget_biankuang->setStyleSheet(addsoundstyle::dropZone());
    _show_empty_sample();
    qiwdget_biankuang->setAcceptDrops(true);
    // The drop zone's clicks and drags arrive in eventFilter, as the zone is a plain child widget
    // without handlers of its own.
    qiwdget_biankuang->installEventFilter(this);
    TransparentToolButton->setIcon(kit::FluentIcon::HEADPHONE);
    connect(TransparentToolButton, &QToolButton::clicked, this, &uiWidget::on_TransparentToolButton);
    TransparentToolButton->hide();
    connect(&player_manager(), &SoundPlayerManager::playing_state_changed, this, &uiWidget::_on_player_state_changed);
    CaptionLabel_4->setTextColor(kError, kError);
    CaptionLabel_4->hide();
    escclose = true;
    edititem = edititem_;
    // Has to precede _init_edit, which replaces it with the language of the voice being edited.
    langindex = 0;
    if (!edititem.isEmpty()) {
        SubtitleLabel->setText(QStringLiteral("编辑音色"));
        _init_edit();
    }
    // With the panel as context, the call is dropped if the panel is destroyed within the delay.
    QTimer::singleShot(300, this, &uiWidget::_init_yuzhonglist);
    // Created after _init_edit has run, so nothing that _init_edit calls may use the thread.
    AsrSmallTextThread = new ::AsrSmallTextThread(this);
    connect(AsrSmallTextThread, &::AsrSmallTextThread::run_done, this, &uiWidget::asr_done);
    connect(PushButton_2, &QPushButton::clicked, this, &uiWidget::on_shibie);
    connect(PushButton, &QPushButton::clicked, this, &uiWidget::on_stop);
    PushButton->hide();
}

uiWidget::~uiWidget()
{
    // The thread object is a child of the panel and is deleted with it, so it must have stopped by
    // then. This also covers a panel destroyed without the dialog's done().
    stop_recognition();
}

bool uiWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != qiwdget_biankuang)
        return kit::CardWidget::eventFilter(watched, event);
    switch (event->type()) {
    // Returning true consumes the event. Events not listed here go on to the base class, so the
    // zone still paints and resizes normally.
    case QEvent::MouseButtonPress:
        show_up_file();
        return true;
    case QEvent::DragEnter:
        _on_drag_enter(static_cast<QDragEnterEvent *>(event));
        return true;
    case QEvent::Drop:
        _on_drop(static_cast<QDropEvent *>(event));
        return true;
    default:
        return kit::CardWidget::eventFilter(watched, event);
    }
}

void uiWidget::_show_empty_sample()
{
    IconWidget_2->setIcon(kit::FluentIcon::FOLDER_ADD.colored(kIconLight, kIconDark));
    BodyLabel_5->setText(kEmptyPrompt);
    CaptionLabel_3->setText(kEmptyHint);
}

void uiWidget::_show_error(const QString &text)
{
    CaptionLabel_4->setText(text);
    CaptionLabel_4->show();
}

void uiWidget::show_up_file()
{
    CaptionLabel_4->hide();
    TransparentToolButton->hide();
    CaptionLabel_3->setToolTip(QString());
    const QString path = fileDialogs().getOpenFileName(this, QStringLiteral("选择音频文件"),
                                                       appglobal.last_path.value_or(QString()),
                                                       filefilters::voice_sample);
    // Cancelling the file dialog gives an empty path, which clears the current sample and brings
    // back the empty prompt.
    _chuli_up_filepath(path);
}

void uiWidget::_on_drag_enter(QDragEnterEvent *event)
{
    // One usable file is enough: a drag with a .txt and a .wav is accepted, and the drop then
    // filters the list again.
    if (event->mimeData()->hasUrls() && !droppable(event->mimeData()->urls()).isEmpty())
        event->acceptProposedAction();
    else
        event->ignore();
}

void uiWidget::_on_drop(QDropEvent *event)
{
    const QStringList paths = droppable(event->mimeData()->urls());
    if (paths.isEmpty())
        return;
    event->acceptProposedAction();
    CaptionLabel_4->hide();
    handle_dropped_files(paths);
}

void uiWidget::handle_dropped_files(const QStringList &file_paths)
{
    // Of several dropped files only the first usable one is taken.
    if (!file_paths.isEmpty())
        _chuli_up_filepath(file_paths.first());
}

void uiWidget::_chuli_up_filepath(const QString &file_path)
{
    if (file_path.isEmpty()) {
        wav_path.reset();
        _show_empty_sample();
        return;
    }
    const auto [ok, seconds] = utool::get_wav_duration(file_path);
    if (!ok)
        return _show_error(QStringLiteral("无法获得音频时长,请检查音频文件"));
    if (seconds > kLongestSample)
        return _show_error(QStringLiteral("音频时长不能大于15秒"));
    dev_log(file_path + QStringLiteral(" 音频时长: %1").arg(seconds));
    process_audio_file(file_path);
}

void uiWidget::process_audio_file(const QString &file_path)
{
    // From here on, a recognition still running for an earlier path is out of date, and asr_done
    // will discard its text.
    wav_path = file_path;
    utool::up_last_path(file_path);
    BodyLabel_5->setText(QStringLiteral("重新上传"));
    const QColor theme(appglobal.color);
    IconWidget_2->setIcon(kit::FluentIcon::COMPLETED.colored(theme, theme));
    CaptionLabel_3->setText(file_path);
    CaptionLabel_3->setToolTip(file_path);
    TransparentToolButton->show();
}

void uiWidget::on_TransparentToolButton()
{
    const QString path = wav_path.value_or(QString());
    player_manager().play_sound(path);
    // The icon follows what the player manager reports after the call, since the same button
    // starts and stops. The empty test keeps an unset sample from matching an idle player with an
    // empty current path.
    const bool playing = !path.isEmpty() && player_manager().current_wavpath == path;
    TransparentToolButton->setIcon(playing ? kit::FluentIcon::PAUSE_BOLD : kit::FluentIcon::HEADPHONE);
}

void uiWidget::_on_player_state_changed(const QString &wavpath, bool is_playing)
{
    // The player is shared, so reports about sounds started elsewhere arrive here too and are
    // ignored.
    if (!wav_path || wavpath != *wav_path)
        return;
    TransparentToolButton->setIcon(is_playing ? kit::FluentIcon::PAUSE_BOLD : kit::FluentIcon::HEADPHONE);
}

void uiWidget::on_shibie()
{
    if (AsrSmallTextThread->isRunning())
        return;
    BodyLabel->setText(QStringLiteral("正在识别"));
    PushButton_2->hide();
    PushButton->show();
    // Remembered for the comparison in asr_done. It and audio_path are set before start(), while
    // the thread is not yet running.
    _recognised_path = wav_path;
    AsrSmallTextThread->audio_path = wav_path.value_or(QString());
    AsrSmallTextThread->start();
}

void uiWidget::on_stop()
{
    PushButton->setText(QStringLiteral("正在停止"));
    // Stopping is only requested here. The button stays disabled, with its "正在停止" text, until
    // asr_done restores it.
    PushButton->setEnabled(false);
    AsrSmallTextThread->stop();
}

void uiWidget::stop_recognition()
{
    // Its report would reach a panel that is going away.
    disconnect(AsrSmallTextThread, nullptr, this, nullptr);
    // Comes after the disconnect, so a result produced during the wait is not delivered. Both the
    // dialog's done() and the destructor get here, so the method has to bear a second call.
    AsrSmallTextThread->stopAndWait();
}

void uiWidget::asr_done(bool state, const QString &value)
{
    // The label and buttons are reset before any early return, so a stale or failed result also
    // leaves the panel ready for another try.
    BodyLabel->setText(QStringLiteral("参考文本"));
    PushButton->hide();
    PushButton->setEnabled(true);
    PushButton->setText(QStringLiteral("停止"));
    PushButton_2->show();
    // The sample was replaced while it was being recognised: its text is not this sample's.
    if (_recognised_path != wav_path)
        return;
    // value has two roles: the error message when state is false, the recognised text when it is
    // true.
    if (!state) {
        _show_error(value);
        ErrorToast(value);
        return;
    }
    Toast(QStringLiteral("识别成功"));
    // Replaces the whole text, including anything typed during the recognition.
    PlainTextEdit->setPlainText(value);
}

void uiWidget::_init_edit()
{
    langindex = edititem.value(QStringLiteral("lang")).toInt();
    // Goes straight to process_audio_file, so a stored sample is shown without the duration check.
    process_audio_file(edititem.value(QStringLiteral("wavpath")).toString());
    LineEdit_3->setText(edititem.value(QStringLiteral("title")).toString());
    PlainTextEdit->setPlainText(edititem.value(QStringLiteral("content")).toString());
}

void uiWidget::_init_yuzhonglist()
{
    ComboBox->clear();
    ComboBox->addItems(language_data.langTitleList);
    // The index into langTitleList is also what the dialog saves as the voice's language, so
    // reordering that list would change the meaning of stored rows.
    ComboBox->setCurrentIndex(langindex);
}

}  // namespace add_sound

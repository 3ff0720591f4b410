/*
 * Turns the transcription view into a plain text editor. A job writes to new_txt_file, and on
 * success the text in txt_subtitle_file is loaded and becomes yuancontent, the state that edits
 * are compared with. Until then the previous text waits in m_text_before_job, so a job without a
 * result can put it back. Proofreading cuts the editor's text into chunks, gathers the answers in
 * _batch_content, then replaces the text and saves it.
 */
#include "views/subtitles/mediatxtview.h"

#include "bus/subtitlesbus.h"
#include "config/devlog.h"
#include "server/steps/transcribestep.h"
#include "utils/media/draftdirdelete.h"
#include "utils/database/db_taskfields.h"
#include "utils/media/fileutil.h"
#include "utils/messages/message.h"
#include "utils/records/info.h"
#include "utils/records/payload.h"
#include "utils/records/recordref.h"
#include "widgets/emptyview.h"
#include "widgets/loadtextwidget.h"

#include "kit/combobox.h"
#include "kit/fluenticon.h"
#include "kit/label.h"
#include "kit/plaintextedit.h"
#include "kit/pushbutton.h"
#include "kit/spinbox.h"

#include <QFile>
#include <QFileInfo>
#include <QKeySequence>
#include <QShortcut>

namespace {

// The limit used for proofreading requests; the public split_text_into_chunks has a separate
// default of 1800.
constexpr int kChunkChars = 1500;

// The transcript file's line ends are CR LF, whatever the editor or the engine gave.
QByteArray transcript_bytes(QString text)
{
    // Everything is brought to LF first, otherwise an existing CR LF would become CR CR LF.
    // "a\r\nb\nc" ends as "a\r\nb\r\nc".
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return text.toUtf8();
}

// Rebinds a button of the form to this view's action.
template <typename Slot>
void rebind(QAbstractButton *button, const QString &text, MediaTxtView *view, Slot slot)
{
    // Drops every receiver of clicked, including the base view's, so one click does not run two
    // actions.
    QObject::disconnect(button, &QAbstractButton::clicked, nullptr, nullptr);
    button->setText(text);
    QObject::connect(button, &QAbstractButton::clicked, view, slot);
}

}  // namespace

MediaTxtView::MediaTxtView(QWidget *parent, const QVariantMap &item_) : AsrView(parent, item_)
{
    setObjectName(QStringLiteral("MediaTxtView"));
    _init_start();
    // The widgets are hidden, not deleted, so the base view's pointers to them stay valid. The
    // casts give the list one element type.
    for (QWidget *unused : {static_cast<QWidget *>(transcription_panel()->ComboBox_3), static_cast<QWidget *>(CardWidget_tables),
                            static_cast<QWidget *>(transcription_panel()->CompactSpinBox), static_cast<QWidget *>(DropDownPushButton),
                            static_cast<QWidget *>(frame_3)})
        unused->hide();
    // Search and row deletion act on the grid, which this view never fills.
    shortcut_search->setKey(QKeySequence());
    shortcut_delete->setKey(QKeySequence());

    PlainTextEdit = new kit::PlainTextEdit(this);
    verticalLayout->addWidget(PlainTextEdit);
    PlainTextEdit->setPlaceholderText(QStringLiteral("转写后的文稿"));
    PlainTextEdit->hide();

    proofread_panel()->PushButton_7->setText(QStringLiteral("文本校对"));
    proofread_panel()->PushButton_7->setToolTip(QStringLiteral("使用AI智能修复文本中的错别字"));
    rebind(PushButton_10, QStringLiteral("复制内容"), this, &MediaTxtView::_copy_text);
    PushButton_10->setIcon(kit::FluentIcon::COPY);
    PushButton_10->setToolTip(QString());
    rebind(PushButton_9, QStringLiteral("清空文本"), this, [this] { PlainTextEdit->clear(); });
    rebind(PushButton_11, QStringLiteral("保存"), this, &MediaTxtView::_save_text);
    PushButton_11->setIcon(kit::FluentIcon::SAVE);
    PushButton_11->show();

    empty_desc_text = QStringLiteral("请先转写文本");
    transcription_panel()->set_texts(QStringLiteral("正在转写文本··"), QStringLiteral("停止转写"), QStringLiteral("转写文本"));
    EmptyView->desc->setText(empty_desc_text);
    // The view starts in its loading state; add_iteminfo later replaces it with the transcript or
    // the hint.
    EmptyView->desc->hide();
    EmptyView->loading->show();
    EmptyView->show();
}

void MediaTxtView::_init_audiobar(MediaPlayBarBase *audiobar_)
{
    // The bar keeps its own play and pause: there is no list to play along.
    audiobar = audiobar_;
}

void MediaTxtView::add_iteminfo(const QVariantMap &item_)
{
    item = item_;
    // A record without the key is kept apart from one with an empty path: the optional is reset,
    // and the job payload then carries a null value.
    if (records::RecordRef(item).has(records::info::keys::audio_path))
        audio_path = records::info::audio_path(item);
    else
        audio_path.reset();
    // The file decides whether there is a transcript, not a status in the record.
    if (QFileInfo::exists(txt_subtitle_file)) {
        _show_transcript();
        return;
    }
    EmptyView->loading->hide();
    EmptyView->desc->show();
}

void MediaTxtView::_show_transcript()
{
    _up_txt_status();
    // When no text could be loaded, yuancontent keeps its earlier value.
    if (!txtfile_state)
        return;
    // Read back from the editor instead of the file because the editor uses LF line ends. The
    // file's CR LF text would differ from the editor's and look like an unsaved edit.
    yuancontent = PlainTextEdit->toPlainText();
}

void MediaTxtView::_on_tiquzimu()
{
    if (!_start_allowed())
        return;
    const QString shown = PlainTextEdit->toPlainText();
    // Drops text left from an earlier job, so that it cannot reappear after this one.
    m_text_before_job.clear();
    if (!shown.isEmpty()) {
        if (!showMessage(QStringLiteral("已有转写的内容，是否清空？")))
            return;
        // The transcript file stays until a new one replaces it (_on_Asr_Success).
        m_text_before_job = shown;
        PlainTextEdit->clear();
    }
    _set_start_view();
    PlainTextEdit->hide();
    EmptyView->show();
    // Removes output left by an earlier run before the new job writes to the same path.
    utool::delete_draft_file(records::info::draftdir(item), new_txt_file);

    namespace keys = records::payload::keys;
    // The job is told to write plain text to new_txt_file; txt_subtitle_file goes in separately as
    // the place for the finished result.
    _start_transcription({{keys::audio_file, audio_path ? QVariant(*audio_path) : QVariant()},
                          {keys::language, transcription_panel()->language_name()},
                          {keys::audio_sep, transcription_panel()->separation()},
                          {keys::select_backend, transcription_panel()->device()},
                          {keys::srt_state, false},
                          {keys::output_txt_path, new_txt_file}},
                         {txt_subtitle_file, {}, QStringLiteral("文本转录失败。")});
}

void MediaTxtView::_on_Asr_Success(const QString &path)
{
    Q_UNUSED(path)  // the step has kept the result in txt_subtitle_file
    m_text_before_job.clear();
    // The kept text is emptied before this, so a later _restore_after_job has nothing to put over
    // the new transcript.
    _set_stop_view();
    _show_transcript();
    emit subtitlesBus.up_home_dbdata(vid, db_taskfields::status, 1);
}

void MediaTxtView::_restore_after_job()
{
    // The base view restores its state first; the steps below then swap its empty state for the
    // editor if there was earlier text.
    AsrView::_restore_after_job();
    utool::delete_draft_file(records::info::draftdir(item), new_txt_file);
    if (m_text_before_job.isEmpty())
        return;
    // yuancontent is left alone, so edits that were unsaved before the job still count as unsaved.
    PlainTextEdit->setPlainText(m_text_before_job);
    m_text_before_job.clear();
    EmptyView->hide();
    PlainTextEdit->show();
}

bool MediaTxtView::_save_text()
{
    const QString text = PlainTextEdit->toPlainText();
    // An empty editor writes nothing and the file keeps its content. It still returns true, so
    // MediaToTxt::on_backhome does not hold the page open.
    if (text.isEmpty()) {
        Toast(QStringLiteral("没有可保存的内容"));
        return true;
    }
    QString error;
    if (txt_subtitle_file.isEmpty() || !utool::save_file_atomically(txt_subtitle_file, transcript_bytes(text), &error)) {
        pageMessage(QStringLiteral("内容保存失败：") + error, QStringLiteral("保存失败"));
        return false;
    }
    // Stores the editor's form of the text, not the CR LF bytes, to match the comparison made on
    // leaving. After a failed write it stays unchanged.
    yuancontent = text;
    Toast(QStringLiteral("内容已保存"));
    return true;
}

void MediaTxtView::_copy_text()
{
    const QString text = PlainTextEdit->toPlainText();
    if (text.isEmpty()) {
        Toast(QStringLiteral("没有可复制的内容"));
        return;
    }
    onCopy(text, QStringLiteral("内容已复制"));
}

bool MediaTxtView::proofread_has_texts()
{
    if (!PlainTextEdit->toPlainText().isEmpty())
        return true;
    InfoToast(QStringLiteral("没有内容可以校对"));
    return false;
}

QStringList MediaTxtView::split_text_into_chunks(const QString &text, int max_chars)
{
    // Only the chunks are returned; the separators between them, needed to rebuild the text, are
    // dropped.
    return textchunks::split_text_into_chunks(text, max_chars).chunks;
}

std::optional<proofreadrun::Request> MediaTxtView::proofread_request()
{
    const QString text = PlainTextEdit->toPlainText();
    if (text.isEmpty()) {
        Toast(QStringLiteral("没有内容可以校对"));
        return std::nullopt;
    }
    // Answers are appended to this string, so remains of an earlier run must go first.
    _batch_content.clear();
    m_chunks = textchunks::split_text_into_chunks(text, kChunkChars);
    ojson::Value items = ojson::Value::array();
    QList<ojson::Value> requests;
    for (qsizetype i = 0; i < m_chunks.chunks.size(); ++i) {
        // row counts from 1, while _on_row_batch receives an index from 0.
        const ojson::Value one = ojson::Value::object({{"row", int(i + 1)}, {"text", m_chunks.chunks[i]}});
        items.append(one);
        requests.append(one);  // each chunk is a request of its own
    }
    if (!loadtext)
        loadtext = new LoadtextWidget(PlainTextEdit);
    loadtext->showText(QStringLiteral("正在校对，请稍等··"));
    // Here zimuCount is the number of chunks, which _on_row_batch divides by for the progress.
    zimuCount = int(requests.size());
    return proofreadrun::Request{std::move(items), std::move(requests), batch_size, {}};
}

void MediaTxtView::_on_row_batch(int index, const QVariantList &result)
{
    if (index < 0 || index >= m_chunks.chunks.size())
        return;
    // A chunk keeps its own text unless the model corrected it with a text.
    QString text = m_chunks.chunks[index];
    // An empty result keeps the original chunk without a message; a result lacking a non-empty
    // string under "text" keeps it too, but shows an error.
    if (!result.isEmpty()) {
        const QVariant corrected = result.first().toMap().value(QStringLiteral("text"));
        if (corrected.typeId() == QMetaType::QString && !corrected.toString().isEmpty())
            text = corrected.toString();
        else
            ErrorToast(QStringLiteral("文本校对失败"));
    }
    // Separator index - 1 stands between the previous chunk and this one: chunk 2 is preceded by
    // separator 1. As text is only appended, batches must arrive in ascending order to rebuild it
    // correctly.
    if (index > 0)
        _batch_content += m_chunks.separators.value(index - 1);
    _batch_content += text;

    // With 3 chunks, index 0 gives 33, shown as "33.0%", and index 2 gives 100. The zero test
    // avoids dividing by zero.
    const int progress = zimuCount == 0 ? 100 : int(double(index + 1) / double(zimuCount) * 100.0);
    if (loadtext)
        loadtext->showText(QStringLiteral("文本校对进度:") + QString::number(double(progress), 'f', 1) + QLatin1Char('%'));
}

void MediaTxtView::_on_finished_all()
{
    // With nothing gathered, the editor and the file are left as they are.
    if (_batch_content.isEmpty()) {
        InfoToast(QStringLiteral("没有校对的内容"));
        return;
    }
    PlainTextEdit->setPlainText(_batch_content);
    _batch_content.clear();
    // The corrected text is written at once. If that fails, yuancontent still holds the old text,
    // so leaving the page asks about saving.
    _save_text();
}

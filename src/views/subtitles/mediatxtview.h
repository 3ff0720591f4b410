#pragma once

#include "component/asrview/asrview.h"
#include "utils/subtitle/textchunks.h"

#include <QStringList>

// The transcription view of the media-to-text tool: a plain transcript (txt_subtitle.txt) in a
// text editor in place of the subtitle grid, saved, copied, emptied and proofread by the
// language model chunk by chunk.
class MediaTxtView final : public AsrView {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MediaTxtView)
public:
    MediaTxtView(QWidget *parent, const QVariantMap &item);

    void _init_audiobar(MediaPlayBarBase *audiobar) override;
    void add_iteminfo(const QVariantMap &item) override;
    void _on_tiquzimu() override;
    void _on_Asr_Success(const QString &path) override;

    // Writes the editor's text; false only when it could not be written (the failure is shown).
    bool _save_text();
    void _copy_text();

    static QStringList split_text_into_chunks(const QString &text, int max_chars = 1800);
    void _on_row_batch(int index, const QVariantList &result) override;
    void _on_finished_all() override;

    // The text as last loaded or saved; the editor differs from it while edits are unsaved.
    const QString &saved_text() const { return yuancontent; }

protected:
    void _restore_after_job() override;
    // Proofreading sends the text in chunks, one request each, with no glossary.
    bool proofread_has_texts() override;
    std::optional<proofreadrun::Request> proofread_request() override;
    bool proofread_offers_glossary() const override { return false; }

private:
    QString yuancontent;
    QString _batch_content;

    // Loads txt_subtitle.txt into the editor and makes it the saved state.
    void _show_transcript();

    textchunks::TextChunks m_chunks;  // the running proofreading's chunks
    QString m_text_before_job;        // shown again when a transcription brings no new text
};

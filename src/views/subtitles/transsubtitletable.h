#pragma once

#include "component/subtitletable/subtitletable.h"

// The subtitle translation editor of the translation tool: the subtitle table with a glossary
// choice, and the draft's target language and glossary kept in its record.
class TransSubtitleTable final : public SubtitleTable {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TransSubtitleTable)
public:
    TransSubtitleTable(QWidget *parent, const QVariantMap &item,
                       const QString &objname = QStringLiteral("SubtitleEditView"));

    void on_shuyuku_changed(int index, qint64 stored) override;
    // Deletes the working copy and its row list from `draftdir`; a change still queued or being
    // written for them is settled first, so none brings them back.
    void remove_working_copy(const QString &draftdir);

private:
    // The target language changed from `previous`: a file read by it is read again
    // (subtitlereread); kept rows bring `previous` back, shown and stored.
    void _reread_for_target(int previous);
    int m_target_index = 0;
};

#pragma once

#include "views/subtitles/subtitleflowpage.h"

class TransSubtitleTable;

// 字幕翻译: translates the draft's subtitle file in the subtitle table; translations and edits
// live in the draft's working copy trans_srt.srt, which a reopening loads in place of the file.
class SrtToTrans final : public SubtitleFlowPage {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SrtToTrans)
public:
    SrtToTrans(QWidget *parent, const QVariantMap &item);

    void on_backhome() override;

    // The editor; built from the stored record by init_iteminfo.
    TransSubtitleTable *SubtitleTable = nullptr;

protected:
    void _on_record_read(const QVariantMap &record) override;
    void _load_subtables() override;
};

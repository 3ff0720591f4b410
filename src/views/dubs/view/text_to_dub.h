#pragma once

#include "component/dubview/dubview.h"

class LoadtextWidget;
namespace kit {
class PlainTextEdit;
}

// 文稿配音: the dubbing editor over one typed text, dubbed as a single segment with a fixed voice;
// its clip is the finished audio. Its panel shows no mode or emotion menu and no progress.
class TextDubView final : public DubView {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TextDubView)
public:
    explicit TextDubView(QWidget *parent = nullptr, const QVariantMap &item = {});

    bool add_iteminfo(const QVariantMap &item) override;
    void _http_tts_post() override;
    void _set_dub_start_view() override;
    void _set_dub_stop_view() override;

private:
    std::optional<QString> inputtext;
    // The typed text, found by its object name.
    kit::PlainTextEdit *PlainTextEdit = nullptr;
    LoadtextWidget *text_load_text = nullptr;

    // The typed text no longer is the one dubbed: the row needs dubbing again.
    void _on_text_edited();
};

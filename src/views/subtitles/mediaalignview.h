#pragma once

#include "component/asrview/asrview.h"

namespace kit {
class PrimaryPushButton;
}

// The transcription view of the script alignment tool: the user's script, kept as
// align_text.txt in the draft folder, corrects the recognised subtitles' characters.
class MediaAlignView final : public AsrView {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MediaAlignView)
public:
    MediaAlignView(QWidget *parent, const QVariantMap &item);

    // The script dialog; true when the user confirmed a script and it was stored.
    bool _edit_align_text();
    // The script button's action (the base view's upload hook).
    void on_upsubtitle_file() override;
    void _on_tiquzimu() override;

    const QString &script() const { return align_text; }
    const QString &script_file() const { return align_text_file; }
    kit::PrimaryPushButton *script_button() const { return edit_PrimaryPushButton; }

private:
    QString align_text;
    QString align_text_file;
    kit::PrimaryPushButton *edit_PrimaryPushButton = nullptr;

    bool _store_align_text();
};

#pragma once

#include "ui_soundBox_ui.h"

#include "kit/cardwidget.h"

#include <QList>
#include <QVariantMap>

namespace kit {
class FlowLayout;
}

// The voice picker's panel: one button per voice of the user's library (voice_data.myvoicesList
// as it is 350 ms after the panel was built, so the dialog shows at once with its placeholder).
// A click on a voice records it in select_voice and asks to close; so do the close button and,
// in global-voice mode, the row's button, which keep what was chosen so far.
class SoundBoxView final : public kit::CardWidget, private Ui_SoundBoxViewForm {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SoundBoxView)
public:
    explicit SoundBoxView(QWidget *parent = nullptr);

    bool allsound = false;  // global-voice mode; every picker of the program is in single-pick mode
    QList<QVariantMap> datalist;
    QVariantMap select_voice;  // empty until a voice is chosen
    kit::FlowLayout *FlowLayout;

    void set_sound_mode(bool state = false);
    void add_list();
    void _on_select(int index);
    // Stops the preview, then asks the dialog to close.
    void button_click_close();
    void _set_voice();

signals:
    void click_close();
};

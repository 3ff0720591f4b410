#pragma once

#include "kit/messageboxbase.h"

#include <QVariantMap>

namespace add_sound {
class uiWidget;
}

// The modal dialog that creates one of the user's voices or edits one: it checks the inputs,
// stores a 16 kHz copy of the sample in the voice folder and writes the voice's row. exec() gives
// Accepted after a save; it deletes itself once closed.
class AddSoundBox final : public kit::MessageBoxBase {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AddSoundBox)
public:
    explicit AddSoundBox(const QVariantMap &edititem = {});

    add_sound::uiWidget *ui_widget;

    void _on_yesButton();
    void _doneclose();
    void _close();
    // Every way out ends a running recognition first.
    void done(int result) override;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    // Writes the row for the sample at `wavpath16k`; false after the failure was shown.
    bool _store_row(const QString &title, const QString &content, int lang, const QString &wavpath16k);
};

#pragma once

#include "kit/maskdialogbase.h"

class QFrame;
class QHBoxLayout;
class QPushButton;
class QVBoxLayout;

namespace kit {

class PrimaryPushButton;

// A modal card over a mask: content goes into `viewLayout`; under it the row `buttonGroup`
// holds `yesButton` (accepts once validate() agrees) and `cancelButton` (rejects). Esc
// rejects; a click on the mask does nothing.
class MessageBoxBase : public MaskDialogBase {
    Q_OBJECT
public:
    explicit MessageBoxBase(QWidget *parent = nullptr);

    QVBoxLayout *vBoxLayout;
    QVBoxLayout *viewLayout;
    QFrame *buttonGroup;
    QHBoxLayout *buttonLayout;
    PrimaryPushButton *yesButton;
    QPushButton *cancelButton;

    void hideYesButton();
    void hideCancelButton();

protected:
    // Called before accepting; false keeps the dialog open.
    virtual bool validate() { return true; }
    void showEvent(QShowEvent *event) override;

private:
    void placeCard();
};

}  // namespace kit

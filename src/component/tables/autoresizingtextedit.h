#pragma once

#include "kit/plaintextedit.h"

// A plain-text box whose height follows its wrapped text between 49 and 80 px. Lines break
// at any character, which suits Chinese text and long runs without spaces; taller text
// scrolls, with its bar shown.
class AutoResizingTextEdit final : public kit::PlainTextEdit {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AutoResizingTextEdit)
public:
    explicit AutoResizingTextEdit(QWidget *parent = nullptr);

    void adjust_height();

protected:
    void resizeEvent(QResizeEvent *event) override;
};

#pragma once

#include <QPushButton>

// A small fixed-size swatch of one quick style of the export step: a bold "T" in the style's text
// colour on its background colour, both style-sheet colour texts.
class FontPushButton final : public QPushButton {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FontPushButton)
public:
    FontPushButton(QWidget *parent, const QString &bg, const QString &color);
};

#pragma once

#include "platform/seam.h"

#include <QColor>
#include <QColorDialog>
#include <QString>

class QWidget;

// The modal colour chooser, with the arguments of Qt's static one. An invalid colour means
// the user cancelled. Tests install their own to answer without a modal loop.
class ColorDialog {
public:
    virtual ~ColorDialog() = default;
    virtual QColor getColor(const QColor &initial, QWidget *parent, const QString &title,
                            QColorDialog::ColorDialogOptions options) = 0;
};

// The chooser in force; by default Qt's.
ColorDialog &colorDialog();
using ScopedColorDialog = ScopedSeam<ColorDialog>;

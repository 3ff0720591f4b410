#pragma once

#include <QPlainTextEdit>

namespace kit {

// A multi-line plain text field in the kit's field style.
class PlainTextEdit : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit PlainTextEdit(QWidget *parent = nullptr);
};

}  // namespace kit

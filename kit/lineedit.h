#pragma once

#include <QLineEdit>

namespace kit {

// A single-line text field; the clear button is Qt's own (setClearButtonEnabled).
class LineEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit LineEdit(QWidget *parent = nullptr);
};

// A field with a search button at its end: Enter or the button emits searchSignal, clearing
// the text emits clearSignal.
class SearchLineEdit : public LineEdit {
    Q_OBJECT
public:
    explicit SearchLineEdit(QWidget *parent = nullptr);
    void search();

signals:
    void searchSignal(const QString &text);
    void clearSignal();
};

// A password field with a button that shows or hides the text.
class PasswordLineEdit : public LineEdit {
    Q_OBJECT
public:
    explicit PasswordLineEdit(QWidget *parent = nullptr);
    bool isPasswordVisible() const { return echoMode() == QLineEdit::Normal; }
    void setPasswordVisible(bool visible);

private:
    QAction *m_viewAction;
};

}  // namespace kit

#pragma once

#include <QLineEdit>

namespace kit {

// A single-line text field; the clear button is Qt's own (setClearButtonEnabled). A text wider
// than the field shows whole as the field's tool tip, unless the field has its own tip or hides
// what is typed.
class LineEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit LineEdit(QWidget *parent = nullptr);
    // Whether the text is wider than the room the field gives it.
    bool isTextCut() const;

protected:
    bool event(QEvent *event) override;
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

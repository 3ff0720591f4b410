#pragma once

#include <QColor>
#include <QDialog>
#include <QPointer>

namespace kit {

// A dialog drawn inside its parent's window: a mask covers the whole window and the centre
// frame `widget` sits on it. exec() runs modally; the mask keeps the window from input.
class MaskDialogBase : public QDialog {
    Q_OBJECT
public:
    explicit MaskDialogBase(QWidget *parent = nullptr);
    Q_DISABLE_COPY_MOVE(MaskDialogBase)

    QWidget *widget;  // the centre frame
    void setMaskColor(const QColor &color);
    QColor maskColor() const { return m_maskColor; }
    // When on, a click on the mask rejects the dialog; off by default.
    void setClosableOnMaskClicked(bool on) { m_closableOnMask = on; }
    bool isClosableOnMaskClicked() const { return m_closableOnMask; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    // Over a window the dialog is a child of it: Tab and Shift+Tab go round the dialog's own
    // controls instead of walking on into the page under the mask.
    bool focusNextPrevChild(bool next) override;
    void hideEvent(QHideEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void fitToWindow();
    // Keys go to the focus widget of the window, which is behind the mask until the dialog takes
    // the focus: its own choice, else its first text input, else the dialog itself.
    void takeKeyboardFocus();
    QPointer<QWidget> m_focusBefore;
    QColor m_maskColor;
    bool m_closableOnMask = false;
    bool m_customMask = false;
};

}  // namespace kit

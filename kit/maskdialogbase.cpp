/*
 * Covers the parent's window with a half-transparent mask around a centre panel and keeps the
 * keyboard inside while it is shown. Over a parent the dialog is a child widget, not a window, so
 * it follows the parent's size, moves the focus in and out and handles Tab itself. Without a
 * parent it is a normal window, and the fitting and the Tab handling step aside.
 */
#include "kit/maskdialogbase.h"

#include "kit/colors.h"
#include "kit/theme.h"

#include <QAbstractSpinBox>
#include <QEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace kit {

namespace {

// The centre frame: a rounded popup panel.
class DialogFrame final : public QWidget {
public:
    explicit DialogFrame(QWidget *parent) : QWidget(parent) { setObjectName(QStringLiteral("centerWidget")); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const Colors c = colors();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(c.controlBorder, 1));
        painter.setBrush(c.popup);
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    }
};

}  // namespace

MaskDialogBase::MaskDialogBase(QWidget *parent)
    : QDialog(parent ? parent->window() : nullptr, Qt::FramelessWindowHint), widget(new DialogFrame(this))
{
    // QDialog makes itself a window; over a parent it is a child covering the parent's window.
    // Without a parent it stays its own window.
    if (parent)
        setWindowFlags(Qt::FramelessWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
    onThemeChanged(this, [this](bool dark) {
        // A colour set through setMaskColor() survives theme changes; otherwise the mask is black
        // or white with alpha 100 of 255.
        if (!m_customMask)
            m_maskColor = dark ? QColor(0, 0, 0, 100) : QColor(255, 255, 255, 100);
        update();
    });
    // The parent here is the whole window, even if a nested widget was passed in, because the base
    // class received parent->window().
    if (parentWidget())
        parentWidget()->installEventFilter(this);
}

void MaskDialogBase::setMaskColor(const QColor &color)
{
    m_customMask = true;
    m_maskColor = color;
    update();
}

void MaskDialogBase::fitToWindow()
{
    if (parentWidget() && !isWindow())
        setGeometry(0, 0, parentWidget()->width(), parentWidget()->height());
}

void MaskDialogBase::showEvent(QShowEvent *event)
{
    // Fitted before it appears, since the window may have changed size while the dialog was
    // hidden. The focus is taken after the base class has handled the event.
    fitToWindow();
    raise();
    QDialog::showEvent(event);
    takeKeyboardFocus();
}

void MaskDialogBase::hideEvent(QHideEvent *event)
{
    QDialog::hideEvent(event);
    // The focus goes back only if nothing has it or it is still in the dialog; a widget elsewhere
    // that has received it meanwhile keeps it.
    const QWidget *focused = window()->focusWidget();
    if (m_focusBefore && m_focusBefore->isVisible() && (!focused || focused == this || isAncestorOf(focused)))
        m_focusBefore->setFocus(Qt::OtherFocusReason);
    m_focusBefore = nullptr;
}

void MaskDialogBase::takeKeyboardFocus()
{
    // A field inside that was focused before the dialog was shown keeps the focus. In that case
    // m_focusBefore is not set, so hiding has nothing to restore.
    QWidget *focused = window()->focusWidget();
    if (focused && (focused == this || isAncestorOf(focused)) && focused->isVisible()) {
        focused->setFocus(Qt::OtherFocusReason);
        return;
    }
    m_focusBefore = focused;
    const auto takesText = [](const QWidget *w) {
        return qobject_cast<const QLineEdit *>(w) || qobject_cast<const QPlainTextEdit *>(w) ||
               qobject_cast<const QTextEdit *>(w) || qobject_cast<const QAbstractSpinBox *>(w);
    };
    // The focus chain is a ring through the whole window, so the walk ends on returning to the
    // dialog and skips widgets outside it. The first usable text field wins; without one the
    // dialog itself takes the focus, away from the widgets behind the mask.
    for (QWidget *next = nextInFocusChain(); next && next != this; next = next->nextInFocusChain()) {
        if (isAncestorOf(next) && takesText(next) && next->isVisible() && next->isEnabled() &&
            (next->focusPolicy() & Qt::TabFocus)) {
            next->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
    setFocus(Qt::OtherFocusReason);
}

// Qt passes a Tab press in a child up through its parents to this method. As the dialog is not a
// window, the default would go on to widgets behind the mask.
bool MaskDialogBase::focusNextPrevChild(bool next)
{
    if (isWindow())
        return QDialog::focusNextPrevChild(next);
    QWidget *start = window()->focusWidget();
    if (!start || !(start == this || isAncestorOf(start)))
        start = this;
    QWidget *candidate = start;
    // The start is tested last, after a full round, so a single field keeps the focus and the call
    // still returns true. If the dialog holds nothing that takes Tab, the round ends with false.
    do {
        candidate = next ? candidate->nextInFocusChain() : candidate->previousInFocusChain();
        if (candidate != this && isAncestorOf(candidate) && candidate->isVisible() && candidate->isEnabled() &&
            (candidate->focusPolicy() & Qt::TabFocus)) {
            candidate->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    } while (candidate && candidate != start);
    return false;
}

bool MaskDialogBase::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        fitToWindow();
    return QDialog::eventFilter(watched, event);
}

void MaskDialogBase::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), m_maskColor);
}

void MaskDialogBase::mousePressEvent(QMouseEvent *event)
{
    // Both the position and the panel's geometry are in the dialog's coordinates.
    if (m_closableOnMask && !widget->geometry().contains(event->position().toPoint()))
        reject();
    // Accepted even when nothing closes, so the press does not travel on to the parent under the
    // mask.
    event->accept();
}

}  // namespace kit

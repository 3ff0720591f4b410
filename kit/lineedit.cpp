/*
 * Adds tool tips for cut-off text, a search action and a password toggle to QLineEdit. The search
 * and password fields build on the styled base field, so they share its look and its tip. Their
 * trailing actions and the keyboard lead to ordinary signals or to a change of echo mode.
 */
#include "kit/lineedit.h"

#include "kit/fluenticon.h"
#include "kit/inputstyle.h"
#include "kit/stylesheet.h"
#include "kit/theme.h"

#include <QAction>
#include <QHelpEvent>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QToolTip>

namespace kit {

LineEdit::LineEdit(QWidget *parent) : QLineEdit(parent)
{
    kit::setFont(this, 14);
    setMinimumHeight(33);
    setKitStyleSheet(this, [](bool dark) { return inputSheet(QStringLiteral("kit--LineEdit"), dark); });
}

bool LineEdit::isTextCut() const
{
    QStyleOptionFrame option;
    initStyleOption(&option);
    // Asks the style for the area inside the frame and padding, so the style sheet's padding is
    // taken into account. A text exactly as wide as the remaining room does not count as cut.
    const QRect room = style()->subElementRect(QStyle::SE_LineEditContents, &option, this);
    const QMargins margins = textMargins();
    return fontMetrics().horizontalAdvance(text()) > room.width() - margins.left() - margins.right();
}

bool LineEdit::event(QEvent *event)
{
    // The echo mode test keeps a masked password out of the tip. The measuring comes last, so it
    // runs just for a tool tip request that passed the other tests.
    if (event->type() == QEvent::ToolTip && toolTip().isEmpty() && echoMode() == QLineEdit::Normal && isTextCut()) {
        QToolTip::showText(static_cast<QHelpEvent *>(event)->globalPos(), text(), this);
        return true;
    }
    return QLineEdit::event(event);
}

SearchLineEdit::SearchLineEdit(QWidget *parent) : LineEdit(parent)
{
    auto *action = addAction(FluentIcon::SEARCH.icon(), QLineEdit::TrailingPosition);
    connect(action, &QAction::triggered, this, &SearchLineEdit::search);
    connect(this, &QLineEdit::returnPressed, this, &SearchLineEdit::search);
    // Covers emptying by typing, by the clear button and by code, without waiting for Enter.
    connect(this, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (text.isEmpty())
            emit clearSignal();
    });
}

void SearchLineEdit::search()
{
    // Blanks at the ends are dropped: " abc " searches for "abc", and a field holding just spaces
    // emits clearSignal though its text is not empty.
    const QString keyword = text().trimmed();
    if (keyword.isEmpty())
        emit clearSignal();
    else
        emit searchSignal(keyword);
}

PasswordLineEdit::PasswordLineEdit(QWidget *parent) : LineEdit(parent)
{
    setEchoMode(QLineEdit::Password);
    m_viewAction = addAction(FluentIcon::VIEW.icon(), QLineEdit::TrailingPosition);
    connect(m_viewAction, &QAction::triggered, this, [this] { setPasswordVisible(!isPasswordVisible()); });
}

// The echo mode is the only record of the state, which isPasswordVisible() reads back. The icon
// shows what the next click will do, so it is HIDE while the text is readable.
void PasswordLineEdit::setPasswordVisible(bool visible)
{
    setEchoMode(visible ? QLineEdit::Normal : QLineEdit::Password);
    m_viewAction->setIcon(visible ? FluentIcon::HIDE.icon() : FluentIcon::VIEW.icon());
}

}  // namespace kit

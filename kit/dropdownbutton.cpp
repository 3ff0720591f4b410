#include "kit/dropdownbutton.h"

#include "kit/colors.h"
#include "kit/fluenticon.h"
#include "kit/stylesheet.h"
#include "kit/theme.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>

namespace kit {

DropDownPushButton::DropDownPushButton(QWidget *parent) : PushButton(parent)
{
    setKitStyleSheet(this, [](bool dark) {
        return buttonSheet(QStringLiteral("kit--DropDownPushButton"), ButtonLook::Standard, dark)
            + QStringLiteral("kit--DropDownPushButton { padding-right: 30px; }");
    });
    connect(this, &QPushButton::clicked, this, &DropDownPushButton::showMenu);
}

DropDownPushButton::DropDownPushButton(const QString &text, QWidget *parent, const IconSource &icon)
    : DropDownPushButton(parent)
{
    setText(text);
    setIcon(icon);
}

void DropDownPushButton::setMenu(QMenu *menu) { m_menu = menu; }

void DropDownPushButton::showMenu()
{
    if (!m_menu)
        return;
    m_menu->setMinimumWidth(width());
    m_menu->popup(mapToGlobal(QPoint(0, height() + 2)));
}

void DropDownPushButton::paintEvent(QPaintEvent *event)
{
    PushButton::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF arrow(width() - 24, (height() - 12) / 2.0, 12, 12);
    FluentIcon::CHEVRON_DOWN.render(&painter, arrow, Theme::Auto, isEnabled() ? QColor() : colors().disabledText);
}

SplitPushButton::SplitPushButton(QWidget *parent)
    : QWidget(parent), button(new PushButton(this)), dropButton(new ToolButton(this))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(button);
    layout->addWidget(dropButton);
    button->setObjectName(QStringLiteral("splitButton"));
    dropButton->setObjectName(QStringLiteral("splitDropButton"));
    dropButton->setIcon(FluentIcon::CHEVRON_DOWN);
    dropButton->setIconSize(QSize(12, 12));
    dropButton->setFixedSize(30, 32);
    // The two halves share one outline: square off the inner corners.
    setKitStyleSheet(button, [](bool dark) {
        return buttonSheet(QStringLiteral("kit--PushButton"), ButtonLook::Standard, dark)
            + QStringLiteral("kit--PushButton { border-top-right-radius: 0px; border-bottom-right-radius: 0px; }");
    });
    setKitStyleSheet(dropButton, [](bool dark) {
        return buttonSheet(QStringLiteral("kit--ToolButton"), ButtonLook::Standard, dark)
            + QStringLiteral("kit--ToolButton { padding: 4px; border-left: none; border-top-left-radius: 0px;"
                             " border-bottom-left-radius: 0px; }");
    });
    connect(button, &QPushButton::clicked, this, &SplitPushButton::clicked);
    connect(dropButton, &QToolButton::clicked, this, &SplitPushButton::dropDownClicked);
    connect(this, &SplitPushButton::dropDownClicked, this, &SplitPushButton::showFlyout);
}

SplitPushButton::SplitPushButton(const QString &text, QWidget *parent, const IconSource &icon)
    : SplitPushButton(parent)
{
    setText(text);
    setIcon(icon);
}

QString SplitPushButton::text() const { return button->text(); }
void SplitPushButton::setText(const QString &text) { button->setText(text); }
void SplitPushButton::setIcon(const IconSource &icon) { button->setIcon(icon); }
void SplitPushButton::setDropIcon(const IconSource &icon) { dropButton->setIcon(icon); }
void SplitPushButton::setFlyout(QMenu *menu) { m_menu = menu; }

void SplitPushButton::showFlyout()
{
    if (m_menu)
        m_menu->popup(mapToGlobal(QPoint(0, height() + 2)));
}

}  // namespace kit

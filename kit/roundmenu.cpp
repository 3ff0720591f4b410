/*
 * Supplies menu entries that accept kit icons and a frameless pop-up menu drawn by a style sheet.
 * The menu's constructor ends in setItemHeight, which installs the sheet builder, so a change of
 * height and a change of theme go through the same code.
 */
#include "kit/roundmenu.h"

#include "kit/colors.h"
#include "kit/stylesheet.h"
#include "kit/theme.h"

namespace kit {

Action::Action(QObject *parent) : QAction(parent) {}
Action::Action(const QString &text, QObject *parent) : QAction(text, parent) {}
Action::Action(const IconSource &icon, const QString &text, QObject *parent) : QAction(text, parent)
{
    setIcon(icon);
}

void Action::setIcon(const IconSource &icon) { QAction::setIcon(icon.qicon()); }

RoundMenu::RoundMenu(QWidget *parent) : RoundMenu(QString(), parent) {}

RoundMenu::RoundMenu(const QString &title, QWidget *parent) : QMenu(title, parent)
{
    // Adding to windowFlags() keeps the menu's pop-up window type. Without the frameless hint and
    // the translucent background, the area outside the rounded corners would show as an opaque
    // rectangle.
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
    kit::setFont(this, 14);
    setItemHeight(m_itemHeight);
}

void RoundMenu::setItemHeight(int height)
{
    // Stored before the sheet is installed, because the builder reads the member through this
    // rather than a copy; later theme changes therefore use the latest height.
    m_itemHeight = height;
    setKitStyleSheet(this, [this](bool dark) {
        const Colors c = colors(dark);
        // Entry height = text line (about 20 px at 14 px type) + vertical padding.
        const int pad = std::max(0, (m_itemHeight - 20) / 2);
        // One arg() call fills all the places, so %4 serves as both top and bottom padding. The
        // default height 33 gives (33 - 20) / 2 = 6 px for each; heights below 20 give 0.
        return QStringLiteral(
                   "kit--RoundMenu { background: %1; border: 1px solid %2; border-radius: 8px; padding: 4px; }"
                   "kit--RoundMenu::item { color: %3; padding: %4px 24px %4px 12px; border-radius: 5px;"
                   " margin: 1px 2px; min-width: 80px; }"
                   "kit--RoundMenu::item:selected { background: %5; }"
                   "kit--RoundMenu::item:disabled { color: %6; }"
                   "kit--RoundMenu::icon { padding-left: 10px; }"
                   "kit--RoundMenu::separator { height: 1px; background: %7; margin: 4px 10px; }")
            .arg(qss(c.popup), qss(c.controlBorder), qss(c.text), QString::number(pad), qss(c.subtleHover),
                 qss(c.disabledText), qss(c.separator));
    });
}

void RoundMenu::addActions(const QList<QAction *> &actions) { QMenu::addActions(actions); }

}  // namespace kit

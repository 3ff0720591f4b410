/*
 * Runs a drop-down choice on top of QPushButton, whose own text and icon mirror the current entry.
 * m_current is an index into m_items, or -1 when there is no entry, and inserting or removing
 * shifts it so that it stays on the same entry. A new choice goes through setCurrentIndex(), which
 * updates the button before it emits. A click rebuilds and opens the menu, and the picked action
 * comes back through choose().
 */
#include "kit/combobox.h"

#include "kit/buttonstyle.h"
#include "kit/colors.h"
#include "kit/fluenticon.h"
#include "kit/roundmenu.h"
#include "kit/stylesheet.h"
#include "kit/theme.h"

#include <QPainter>
#include <QStyleOptionButton>
#include <QStylePainter>

#include <algorithm>

namespace kit {

ComboBox::ComboBox(QWidget *parent) : QPushButton(parent)
{
    kit::setFont(this, 14);
    setMinimumHeight(32);
    setKitStyleSheet(this, [](bool dark) {
        return buttonSheet(QStringLiteral("kit--ComboBox"), ButtonLook::Standard, dark)
            + QStringLiteral("kit--ComboBox { text-align: left; padding-left: 11px; padding-right: 30px; }");
    });
    connect(this, &QPushButton::clicked, this, &ComboBox::showPopup);
}

ComboBox::~ComboBox() = default;

void ComboBox::addItem(const QString &text, const IconSource &icon, const QVariant &userData)
{
    insertItem(count(), text, userData, icon);
}

void ComboBox::addItems(const QStringList &texts)
{
    for (const QString &text : texts)
        addItem(text);
}

void ComboBox::insertItem(int index, const QString &text, const QVariant &userData, const IconSource &icon)
{
    // A position outside the list is moved to the nearest end: -1 inserts at the front, a too
    // large one appends.
    index = std::clamp(index, 0, count());
    m_items.insert(m_items.begin() + index, Item{text, userData, icon});
    // m_current is negative only while the list is empty, so the entry just added is at index 0.
    if (m_current < 0) {
        // The first entry becomes current, reported like any other change.
        setCurrentIndex(0);
        return;
    }
    // With entry 2 current, an insert at 2 moves it to 3. The choice itself is unchanged, so no
    // signal goes out.
    if (index <= m_current)
        ++m_current;
    updateGeometry();  // the longest entry may have changed
}

void ComboBox::removeItem(int index)
{
    if (index < 0 || index >= count())
        return;
    m_items.erase(m_items.begin() + index);
    if (index < m_current) {
        --m_current;
    } else if (index == m_current) {
        // Reset first, because setCurrentIndex() ignores an index equal to the current one.
        // Removing current entry 1 of 4 moves the next entry to 1, and without the reset neither
        // the button nor the signals would follow. If the last entry goes, the one before it
        // becomes current.
        m_current = -1;
        if (count() > 0)
            setCurrentIndex(std::min(index, count() - 1));
        else
            showCurrent();
    }
    updateGeometry();
}

void ComboBox::clear()
{
    m_items.clear();
    m_current = -1;
    showCurrent();
}

void ComboBox::setCurrentIndex(int index)
{
    // Also what makes setCurrentText() with an unknown text do nothing, as findText() then gives
    // -1.
    if (index < 0 || index >= count() || index == m_current)
        return;
    m_current = index;
    showCurrent();
    emit currentIndexChanged(index);
    emit currentTextChanged(currentText());
}

QString ComboBox::currentText() const { return itemText(m_current); }

void ComboBox::setCurrentText(const QString &text) { setCurrentIndex(findText(text)); }

QVariant ComboBox::currentData() const { return itemData(m_current); }

QString ComboBox::itemText(int index) const
{
    return index >= 0 && index < count() ? m_items[size_t(index)].text : QString();
}

QVariant ComboBox::itemData(int index) const
{
    return index >= 0 && index < count() ? m_items[size_t(index)].data : QVariant();
}

void ComboBox::setItemText(int index, const QString &text)
{
    if (index < 0 || index >= count())
        return;
    m_items[size_t(index)].text = text;
    if (index == m_current)
        showCurrent();
}

void ComboBox::setItemData(int index, const QVariant &data)
{
    if (index >= 0 && index < count())
        m_items[size_t(index)].data = data;
}

int ComboBox::findText(const QString &text) const
{
    // Of several entries with the same text the first is found, so setCurrentText() cannot select
    // the later ones.
    for (int i = 0; i < count(); ++i)
        if (m_items[size_t(i)].text == text)
            return i;
    return -1;
}

int ComboBox::findData(const QVariant &data) const
{
    for (int i = 0; i < count(); ++i)
        if (m_items[size_t(i)].data == data)
            return i;
    return -1;
}

void ComboBox::setPlaceholderText(const QString &text)
{
    m_placeholder = text;
    if (m_current < 0)
        setText(text);
}

void ComboBox::showCurrent()
{
    if (m_current < 0) {
        // Without a placeholder the button keeps the text it already has; currentText() is empty
        // either way.
        setText(m_placeholder.isEmpty() ? text() : m_placeholder);
        QPushButton::setIcon(QIcon());
    } else {
        const Item &item = m_items[size_t(m_current)];
        setText(item.text);
        QPushButton::setIcon(item.icon.qicon());
    }
    updateGeometry();
    updateElidedTip();
}

QString ComboBox::shownText() const
{
    QStyleOptionButton option;
    initStyleOption(&option);
    // Measured by the style so that the sheet's paddings are taken off, which keeps the text clear
    // of the chevron.
    int room = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this).width();
    if (!icon().isNull())
        room -= iconSize().width() + 4;
    return fontMetrics().elidedText(text(), Qt::ElideRight, std::max(0, room));
}

QSize ComboBox::sizeHint() const
{
    QSize hint = QPushButton::sizeHint();
    const QFontMetrics fm = fontMetrics();
    int longest = 0;
    bool icons = false;
    // Measures all entries, not just the current one, so the box need not change width with the
    // choice. One entry with an icon is enough to reserve icon room.
    for (const Item &item : m_items) {
        longest = std::max(longest, fm.horizontalAdvance(item.text));
        icons = icons || !item.icon.isNull();
    }
    // The sheet's side paddings (11 px and the chevron's 30 px) and the 1 px borders.
    const int wanted = longest + 11 + 30 + 2 + (icons ? iconSize().width() + 4 : 0) + 2;
    // A longest text of 100 px with 16 px icons wants 100 + 11 + 30 + 2 + 20 + 2 = 165 px.
    hint.setWidth(std::max(hint.width(), wanted));
    return hint;
}

void ComboBox::resizeEvent(QResizeEvent *event)
{
    QPushButton::resizeEvent(event);
    updateElidedTip();
}

void ComboBox::updateElidedTip()
{
    const bool elided = shownText() != text();
    // m_tipIsText marks a tip written here, so the next elided entry may overwrite it, and it is
    // removed once the text fits.
    if (elided && (toolTip().isEmpty() || m_tipIsText)) {
        setToolTip(text());
        m_tipIsText = true;
    } else if (!elided && m_tipIsText) {
        setToolTip(QString());
        m_tipIsText = false;
    }
}

void ComboBox::choose(int index)
{
    // Picking the current entry again changes nothing here, yet the two signals below still go
    // out. On a new choice the change signals come first.
    setCurrentIndex(index);
    emit activated(index);
    emit textActivated(itemText(index));
}

void ComboBox::showPopup()
{
    if (count() == 0)
        return;
    if (!m_menu)
        m_menu = new RoundMenu(this);
    // The menu is kept between openings but its actions are built anew, so changed texts, icons
    // and the current mark need no bookkeeping.
    m_menu->clear();
    for (int i = 0; i < count(); ++i) {
        auto *action = new Action(m_items[size_t(i)].icon, m_items[size_t(i)].text, m_menu);
        action->setCheckable(true);
        action->setChecked(i == m_current);
        connect(action, &QAction::triggered, this, [this, i] { choose(i); });
        m_menu->addAction(action);
    }
    m_menu->setMinimumWidth(width());
    // popup() returns at once; the choice arrives later through an action's triggered signal.
    m_menu->popup(mapToGlobal(QPoint(0, height() + 2)));
}

void ComboBox::paintEvent(QPaintEvent *)
{
    {
        // This painter lives in its own block because only one painter may be active on a widget
        // at a time; it has to end before the chevron's painter begins.
        QStylePainter button(this);
        QStyleOptionButton option;
        initStyleOption(&option);
        // Only the style option gets the elided text, so text() stays whole for the tooltip and
        // the next measurement.
        option.text = shownText();
        button.drawControl(QStyle::CE_PushButton, option);
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF arrow(width() - 24, (height() - 12) / 2.0, 12, 12);
    FluentIcon::CHEVRON_DOWN.render(&painter, arrow, Theme::Auto, isEnabled() ? QColor() : colors().disabledText);
}

}  // namespace kit

#pragma once

#include "kit/fluenticonbase.h"

#include <QPushButton>
#include <QVariant>

class QMenu;

namespace kit {

// A drop-down choice drawn as a button with a chevron, its entries in a kit menu.
// Differences from QComboBox that callers rely on: a current index outside the entries is
// ignored (the current entry stays), and with no entries the button shows its own text.
// It asks for room for its longest entry; given less, it elides the current text and the tooltip
// holds the whole of it.
class ComboBox : public QPushButton {
    Q_OBJECT
public:
    explicit ComboBox(QWidget *parent = nullptr);
    ~ComboBox() override;
    Q_DISABLE_COPY_MOVE(ComboBox)

    void addItem(const QString &text, const IconSource &icon = {}, const QVariant &userData = {});
    void addItem(const QString &text, const QVariant &userData) { addItem(text, IconSource(), userData); }
    void addItems(const QStringList &texts);
    void insertItem(int index, const QString &text, const QVariant &userData = {}, const IconSource &icon = {});
    void removeItem(int index);
    void clear();
    int count() const { return int(m_items.size()); }

    int currentIndex() const { return m_current; }
    void setCurrentIndex(int index);
    QString currentText() const;
    void setCurrentText(const QString &text);
    QVariant currentData() const;
    QString itemText(int index) const;
    QVariant itemData(int index) const;
    void setItemText(int index, const QString &text);
    void setItemData(int index, const QVariant &data);
    int findText(const QString &text) const;
    int findData(const QVariant &data) const;
    void setPlaceholderText(const QString &text);
    // Opens the entry menu under the box (as a click does).
    void showPopup();
    QMenu *popupMenu() const { return m_menu; }
    // The current text as drawn: elided when the box is narrower than it.
    QString shownText() const;

    QSize sizeHint() const override;

signals:
    void currentIndexChanged(int index);
    void currentTextChanged(const QString &text);
    void activated(int index);
    void textActivated(const QString &text);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    struct Item {
        QString text;
        QVariant data;
        IconSource icon;
    };
    void showCurrent();
    void choose(int index);
    // The tooltip holds the whole text while it is elided; a tooltip the owner set is left alone.
    void updateElidedTip();
    std::vector<Item> m_items;
    int m_current = -1;
    QString m_placeholder;
    QMenu *m_menu = nullptr;
    bool m_tipIsText = false;
};

}  // namespace kit

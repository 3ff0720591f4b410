#pragma once

#include "kit/cardwidget.h"
#include "ui_shuyuku_ui.h"

#include <QVariantMap>

// One glossary of the glossary tab: its title, time and term lines, edited in place (edit
// button or double click), pinned or unpinned, and deleted after a confirmation. The page
// carries out pins and deletions on the card's signals; the card stores its own edits.
class ShuyukuItem final : public kit::CardWidget, public Ui_ShuyukuItemForm {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ShuyukuItem)
public:
    explicit ShuyukuItem(QWidget *parent = nullptr);

    QVariantMap item;
    QString title;
    bool is_top = false;

    void add_data(const QVariantMap &entry);

    void on_shuangjiedit();
    void _hide_save();
    void on_fanhui();
    void on_save();
    void on_totop();
    void on_delete();

signals:
    void delete_bus(int id, const QString &objname);
    void totop_bus(const QString &action, int id, const QString &objname);
    // An edit was stored; the page republishes the glossary choices.
    void saved_bus();

protected:
    void mouseDoubleClickEvent(QMouseEvent *event) override;
};

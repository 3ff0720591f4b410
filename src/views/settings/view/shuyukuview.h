#pragma once

#include "views/settings/view/cardlistpage.h"

// The glossary tab: the stored glossaries as cards, added through the header button, pinned,
// edited and deleted; it publishes the program's glossary choices (appglobal.shuyukulist).
class ShuyukuView final : public CardListPage {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ShuyukuView)
public:
    explicit ShuyukuView(QWidget *parent = nullptr);

    std::optional<TabHeaderButton> rightBotton() const override;
    void on_header_button_clicked() override;

    // Rereads the glossaries and publishes the choices: "无" first, then ascending id.
    void _reload_shuyuku() override;
    // The same without a page (the start publishes the choices before the tab is built); returns
    // the rows the tab lists.
    static QList<QVariantMap> publish_glossaries();
    void add_db_item(const QVariantMap &result_data);
    void on_totop_view(const QString &name, int id, const QString &objname);
    void on_deleteItem(int id, const QString &objname);

private:
    QWidget *make_card(const QVariantMap &row) override;
    QString empty_text() const override;
    // Position below the pinned cards at the head of the list.
    int pinned_count() const;
    // Puts `card` at `index` with the list's repaint held, then one stretch at the end.
    void place_card(QWidget *card, int index);
};

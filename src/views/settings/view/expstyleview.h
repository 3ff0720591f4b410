#pragma once

#include "views/settings/view/cardlistpage.h"

// The subtitle style preset tab: the presets the video workbench saved, newest first, read-only
// cards that delete their preset; it reads the table again when a workbench saves a preset, and
// when the header button asks.
class ExpStyleView final : public CardListPage {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ExpStyleView)
public:
    explicit ExpStyleView(QWidget *parent = nullptr);

    std::optional<TabHeaderButton> rightBotton() const override;
    void on_header_button_clicked() override;

    void _reload_shuyuku() override;
    void on_deleteItem(int id, const QString &objname);

private:
    QWidget *make_card(const QVariantMap &row) override;
    QString empty_text() const override;
};

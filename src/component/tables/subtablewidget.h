#pragma once

#include "component/tables/textsearchtable.h"

#include <QList>
#include <QVariantMap>

#include <functional>

class ActionGroupWidget;
class QTableWidgetItem;

// The editable subtitle grid of the subtitle editors: start, end, source text, translation
// and an action cell per line, with a floating bar of row actions (listen, split, delete) and
// a literal search and replace. Every change of content is announced by upedit_bus, on which
// the owner saves; the grid itself keeps nothing but its cells.
class SubTableWidget final : public TextSearchTable {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SubTableWidget)
public:
    explicit SubTableWidget(QWidget *parent = nullptr, const QVariantMap &prams = {});

    void add_data(const QString &start, const QString &end, const QString &text, const QString &trans_text = {});

    ActionGroupWidget *hover_widget;
    // The draft's recording, given by a page that has one: the split dialog draws and plays the
    // line's stretch of it. Unset or empty: the dialog says there is no audio.
    std::function<QString()> split_audio;

    // Row actions and cell handling, connected by the constructor.
    void _on_item_changed(QTableWidgetItem *item);
    void _on_delete_clicked();
    void _on_cut_clicked();
    void _on_play_clicked();
    void _up_cut_data(const QVariantMap &slip_subtext = {});
    void _update_hover_widget_position();

signals:
    void btnplay_bus(int row);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    // The bar's row when it names one of the grid's rows, else -1.
    int _action_row() const;
    // Also keeps the bar centred on its row.
    void _fit_rows(const QList<int> &rows) override;
};

#pragma once

#include "ui_sound_list_ui.h"

#include <QList>
#include <QVariantMap>
#include <QWidget>

class QSpacerItem;

// A grid of voice cards, three a row, with a caption in place of the grid when there is nothing to
// show. The concrete views say where the voices come from.
class SoundCommonView : public QWidget, public Ui_SoundListForm {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SoundCommonView)
public:
    ~SoundCommonView() override;

    QList<QVariantMap> datalist;
    // Kept below the last card row so the cards stay at the top.
    QSpacerItem *verticalSpacer;

    // Loads the voices and shows them, or the empty state.
    virtual void add_sound_items();
    // Fills datalist from the view's source and publishes it.
    virtual void get_data_list() {}
    void _on_xuanranlist();
    // Opens the voice dialog for `item` (empty: a new voice); a stored voice reloads the grid.
    void open_edit(const QVariantMap &item = {});
    void on_action_button_clicked();

protected:
    explicit SoundCommonView(QWidget *parent = nullptr);
    void _show_empty(const QString &caption);
};

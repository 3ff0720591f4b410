#pragma once

#include "component/tables/textsearchtable.h"

#include "formats/srtrow.h"
#include "utils/subtitle/videoviewrows.h"

#include <QColor>
#include <QVariantMap>

#include <functional>

namespace dubtable {
class ActionGroupWidget;
}

// The done mark's colour on a plain (or the selected) row of the theme: the application colour,
// lightened or darkened until it stands out from the row by kStateContrast (or as far as white or
// black goes on a mid-toned row); more than a filled shape would need, as the mark is a thin ring
// at the size of a cell's icon.
inline constexpr double kStateContrast = 7.0;
QColor done_state_colour(bool dark, bool selected);

// The table of dubbing segments: source text, translation, start, end, listen, state, the
// segment's voice and a management cell over which the row bar floats. It holds no segment
// records: the page fills it from its list, keeps the list in step from the signals and
// reads the texts back from the cells. Rows are the page's 0-based list positions.
class DubTableWidget : public TextSearchTable {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DubTableWidget)
public:
    explicit DubTableWidget(QWidget *parent = nullptr, const QVariantMap &prams = {});

    // The draft record of a video page; the split reads its `audio_path`.
    QVariantMap videoinfo;
    dubtable::ActionGroupWidget *hover_widget;

    void add_data(const srtrow::srt_row &data);
    // The texts a row added from `data` shows, in its first `shown_columns` columns (text,
    // translation, start, end); pure, so a list can be laid as shown off this thread.
    static videoviewrows::Cells shown_cells(const srtrow::srt_row &data);
    static constexpr int shown_columns = 4;
    void _insert_add_data(int row, const srtrow::srt_row &data);
    // `row` -1: every row.
    void update_column_status(bool state, int row = -1);
    // The row's dubbing failed: the failure mark, with the error as its tooltip.
    void mark_failed(int row, const QString &error);
    void update_column_voice(const QString &value, int row = -1);

    void _on_item_changed(QTableWidgetItem *item);
    void _on_cell_clicked(int row, int column);

    // Row bar placement and actions (dubtablewidget_rowbar.cpp).
    void _on_cell_entered(int row, int col);
    void _update_hover_widget_position();
    void _on_restdub_clicked();
    void _on_delete_clicked();
    void _on_cut_clicked();
    void _up_cut_data(const QVariantMap &slip_subtext);

signals:
    void delete_bus(int row);
    void btnplay_bus(int row);
    void tts_sinle_bus(int row);
    void select_sound(int row);
    void cut_srt_data(const QVariantMap &record);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    // The bar's row when it names one of the table's rows, else -1.
    int _action_row() const;
    // Sets column `col` of one row, or of every row with painting and signals held.
    void _update_column(int row, int col, const std::function<void(QTableWidgetItem &)> &set);
};

/*
 * Shows subtitle lines as rows of two times, a source text and a translation, with one floating
 * action bar over the last column. Selection, scrolling, resizing and row changes all lead to
 * _update_hover_widget_position(), which keeps the bar and its current_row on the selected row.
 * The play, cut and delete slots take their row from the bar. Edits, splits and deletions refit
 * rows where needed and then emit upedit_bus.
 */
#include "component/tables/subtablewidget.h"

#include "component/tables/actiongroupwidget.h"
#include "component/tables/rowsplit.h"
#include "component/split/subsplit.h"
#include "component/tables/timecelldelegate.h"
#include "config/appglobal.h"
#include "formats/srttime.h"
#include "utils/records/subtitlesplit.h"

#include "kit/toolbutton.h"

#include <QHeaderView>
#include <QScrollBar>

namespace {

constexpr int kColumns = 5;
constexpr int kActionColumn = 4;

// The action cell: nothing to edit, nothing drawn; the bar floats over it.
QTableWidgetItem *action_cell()
{
    auto *item = new QTableWidgetItem(QString());
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    return item;
}

}  // namespace

SubTableWidget::SubTableWidget(QWidget *parent, const QVariantMap &prams) : TextSearchTable(parent, 2, 3)
{
    setSmoothMode(kit::SmoothMode::NO_SMOOTH);
    setColumnCount(kColumns);
    setHorizontalHeaderLabels({QStringLiteral("开始时间"), QStringLiteral("结束时间"),
                               QStringLiteral("字幕原文(双击字幕可修改)"), QStringLiteral("字幕译文(双击字幕可修改)"),
                               QStringLiteral("管理")});
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setShowGrid(false);
    // The row numbers follow inserts and removals; the kit's table hides them by default.
    verticalHeader()->show();

    QHeaderView *header = horizontalHeader();
    header->setSectionResizeMode(0, QHeaderView::Fixed);
    header->setSectionResizeMode(1, QHeaderView::Fixed);
    header->setSectionResizeMode(2, QHeaderView::Stretch);
    header->setSectionResizeMode(3, QHeaderView::Stretch);
    header->setSectionResizeMode(kActionColumn, QHeaderView::Fixed);
    // The fixed columns take 330 px together; the two text columns share what is left.
    setColumnWidth(0, 110);
    setColumnWidth(1, 110);
    setColumnWidth(kActionColumn, 110);

    // Made before the connections below, whose slots use hover_widget without a null check.
    hover_widget = new ActionGroupWidget(this, prams);
    connect(hover_widget->btn_delete, &QToolButton::clicked, this, &SubTableWidget::_on_delete_clicked);
    connect(hover_widget->btn_cut, &QToolButton::clicked, this, &SubTableWidget::_on_cut_clicked);
    connect(hover_widget->btn_play, &QToolButton::clicked, this, &SubTableWidget::_on_play_clicked);

    // A view does not own its delegates, so the table is made its parent; one instance serves both
    // time columns.
    auto *times = new TimeCellDelegate(this);
    setItemDelegateForColumn(0, times);
    setItemDelegateForColumn(1, times);
    connect(this, &QTableWidget::itemChanged, this, &SubTableWidget::_on_item_changed);
    connect(this, &QTableWidget::itemSelectionChanged, this, &SubTableWidget::_update_hover_widget_position);
    // The bar is a child of the table and does not scroll with the cells, so each scroll step
    // places it again.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &SubTableWidget::_update_hover_widget_position);
    // Rows inserted or removed above the selected one move it without a selection signal (a
    // removal even selects the next row before the old one is gone), so the bar's row is read
    // again: a stale `current_row` would let the next delete take the wrong line.
    connect(model(), &QAbstractItemModel::rowsInserted, this, &SubTableWidget::_update_hover_widget_position);
    connect(model(), &QAbstractItemModel::rowsRemoved, this, &SubTableWidget::_update_hover_widget_position);
}

// Appends one line. The times are stored as the text given, with no check of their form.
void SubTableWidget::add_data(const QString &start, const QString &end, const QString &text, const QString &trans_text)
{
    const int row = rowCount();
    insertRow(row);
    QTableWidgetItem *action = action_cell();
    setItem(row, 0, new QTableWidgetItem(start));
    setItem(row, 1, new QTableWidgetItem(end));
    setItem(row, 2, new QTableWidgetItem(text));
    setItem(row, 3, new QTableWidgetItem(trans_text));
    setItem(row, kActionColumn, action);
}

// itemChanged also comes from changes made in code, not only from typing. A split runs with the
// table's signals blocked and so does not pass here; it refits its rows and emits upedit_bus
// itself.
void SubTableWidget::_on_item_changed(QTableWidgetItem *item)
{
    const int column = item->column();
    if (column < 0 || column >= kActionColumn)
        return;
    _fit_rows({item->row()});
    emit upedit_bus();
}

int SubTableWidget::_action_row() const { return hover_widget->row_in(*this); }

void SubTableWidget::_on_play_clicked()
{
    const int row = hover_widget->select_row_in(*this);
    if (row < 0)
        return;
    emit btnplay_bus(row);
}

void SubTableWidget::_on_cut_clicked()
{
    const int row = hover_widget->select_row_in(*this);
    if (row < 0)
        return;
    // The dialog works in milliseconds, so the text of both time cells is converted here and
    // converted back in write_half().
    QVariantMap upjson = records::subtitle_split::line(
        _trimmed_text(row, 2), _trimmed_text(row, 3), srttime::time_str_to_ms(_trimmed_text(row, 0)),
        srttime::time_str_to_ms(_trimmed_text(row, 1)));
    // split_audio may be unset, and calling an empty std::function throws, so it is tested first.
    // The audio key is added only for a path that is not empty.
    if (const QString audio = split_audio ? split_audio() : QString(); !audio.isEmpty())
        upjson.insert(records::subtitle_split::keys::audio_path, audio);
    if (const std::optional<QVariantMap> result = SubtitleSplitBox::ask(appglobal.app_self, upjson))
        _up_cut_data(*result);
}

// The row is read from the bar again after the dialog closes. Had rows been inserted or removed
// above it meanwhile, current_row would have followed the selection.
void SubTableWidget::_up_cut_data(const QVariantMap &slip_subtext)
{
    static constexpr rowsplit::Columns columns{.start = 0, .end = 1, .text = 2, .translation = 3};
    const std::optional<QList<int>> touched = rowsplit::apply(
        *this, _action_row(), slip_subtext,
        [this](int row, const QVariantMap &first) { rowsplit::write_half(*this, row, first, columns); },
        [this](int row, const QVariantMap &second) {
            // The row must exist before its cells are written. It goes in below the split row, so
            // the selected row keeps its number.
            insertRow(row);
            rowsplit::write_half(*this, row, second, columns);
            setItem(row, kActionColumn, action_cell());
        });
    if (!touched)
        return;
    // No value means nothing was applied and ends above. An empty list passes through: no row is
    // fitted, but upedit_bus is still emitted.
    _fit_rows(*touched);
    emit upedit_bus();
}

void SubTableWidget::_on_delete_clicked()
{
    const int row = _action_row();
    if (row < 0)
        return;
    const QTableWidgetItem *source = item(row, 2);
    // The question shows the source text, a line break and the translation; a missing cell adds
    // nothing of its own.
    QString message = source ? source->text() : QString();
    if (const QTableWidgetItem *translation = item(row, 3))
        message += QLatin1Char('\n') + translation->text();
    if (!hover_widget->confirm_delete(*this, row, message))
        return;
    // Uses the local row, because confirm_delete() has set current_row to -1. Removing a row emits
    // no itemChanged, so the edit is announced here.
    removeRow(row);
    emit upedit_bus();
}

void SubTableWidget::_fit_rows(const QList<int> &rows)
{
    if (rows.isEmpty())
        return;
    TextSearchTable::_fit_rows(rows);
    // New row heights shift the rows below, so a visible bar is placed again. A hidden one is left
    // alone, and fitting rows does not bring it back.
    if (hover_widget->isVisible())
        _update_hover_widget_position();
}

void SubTableWidget::_update_hover_widget_position() { hover_widget->place_over_selected_row(*this); }

void SubTableWidget::resizeEvent(QResizeEvent *event)
{
    // The base class handles the new size first: the bar stands against the last cell's right
    // edge, which moves as the text columns stretch.
    TextSearchTable::resizeEvent(event);
    _update_hover_widget_position();
}

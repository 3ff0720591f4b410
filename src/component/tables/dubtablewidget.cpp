/*
 * Builds the segment table and turns segment records into rows of cells. A record passes through
 * _insert_add_data, which chooses its state mark and voice title and takes its texts from
 * shown_cells; later changes of state or voice go through _update_column. Text edits, cell clicks
 * and the row bar's buttons end in signals to the owner. The row bar must exist before the first
 * scroll or resize, as both handlers use it unchecked.
 */
#include "component/tables/dubtablewidget.h"

#include "component/tables/dubactiongroupwidget.h"
#include "config/appglobal.h"
#include "formats/srtrow.h"
#include "utils/records/voicerecord.h"

#include "kit/colors.h"
#include "kit/fluenticon.h"
#include "kit/tablewidget.h"
#include "kit/theme.h"
#include "kit/toolbutton.h"

#include <QDebug>
#include <QHeaderView>
#include <QScrollBar>
#include <QSignalBlocker>

#include <utility>

namespace {

// The order is shared with the row bar's code, which addresses text, translation, start and end by
// the plain numbers 0 to 3.
enum Column { ColText, ColTranslation, ColStart, ColEnd, ColListen, ColState, ColVoice, ColManage, ColumnCount };
// ColEnd is 3, so the sum is 4. A column put in among the first four stops the build here, before
// shown_cells and the table can disagree.
static_assert(ColEnd + 1 == DubTableWidget::shown_columns);

const QColor kGreyLight(QStringLiteral("#666666"));
const QColor kGreyDark(QStringLiteral("#aaaaaa"));
// The error red of the kit's message bars.
const QColor kFailedLight(196, 43, 28);
const QColor kFailedDark(255, 153, 164);

// The row a cell's icon is drawn on: the page's background, and on a selected row the tint twice:
// once as the view's selection, once as the item's own.
QColor row_colour(bool dark, bool selected)
{
    const QColor base = kit::pageBackground(dark);
    const QColor tint = kit::tableSelection(dark);
    return selected ? kit::over(tint, kit::over(tint, base)) : base;
}

// An icon in the theme's colour, made once and shared by every cell of every table; on a selected
// row the colour is lightened or darkened until it stands out by `contrast`. Each paint takes the
// theme in force.
QIcon row_icon(const kit::FluentIcon &icon, QColor light, QColor dark, double contrast)
{
    // The lambda outlives this call, so it captures the colours and the contrast by value. Only
    // the Selected mode has its colour adjusted; the other modes get the plain one.
    return kit::IconSource(icon).qiconByMode([light, dark, contrast](QIcon::Mode mode) {
        const bool is_dark = kit::isDarkTheme();
        const QColor plain = is_dark ? dark : light;
        return mode == QIcon::Selected ? kit::withContrast(plain, row_colour(is_dark, true), contrast) : plain;
    });
}

// A grey mark or button of a row: the 4.5 of text, on the selected row too.
constexpr double kGreyContrast = 4.5;

// A function-local static is built on the first call, when a table is already being filled, and
// not during static initialisation like the colours above.
const QIcon &off_play_icon()
{
    static const QIcon icon = row_icon(kit::FluentIcon::HEADPHONE, kGreyLight, kGreyDark, kGreyContrast);
    return icon;
}

// The done mark, light or dark enough for the row it is drawn on: the plain row, or the selected
// one, whose tint is of the same green.
const QIcon &state_done()
{
    static const QIcon icon = kit::IconSource(kit::FluentIcon::COMPLETED).qiconByMode([](QIcon::Mode mode) {
        return done_state_colour(kit::isDarkTheme(), mode == QIcon::Selected);
    });
    return icon;
}

const QIcon &state_not()
{
    static const QIcon icon = row_icon(kit::FluentIcon::INFO, kGreyLight, kGreyDark, kGreyContrast);
    return icon;
}

// The failure mark: the error sign in the kit's error colours, so it reads as failed, not as "not yet".
const QIcon &state_failed()
{
    static const QIcon icon = row_icon(kit::FluentIcon::ERROR, kFailedLight, kFailedDark, kGreyContrast);
    return icon;
}

const QIcon &sound_icon()
{
    static const QIcon icon = row_icon(kit::FluentIcon::MICROPHONE, kGreyLight, kGreyDark, kGreyContrast);
    return icon;
}

// A cell that only shows: clicks select the row, nothing is edited in place.
QTableWidgetItem *fixed_cell(const QString &text = {}, const QIcon &icon = {})
{
    auto *item = new QTableWidgetItem(icon, text);
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    return item;
}

}  // namespace

// Measures against row_colour, the same background the other marks are adjusted to, so a change of
// the row's tint carries over to this colour as well.
QColor done_state_colour(bool dark, bool selected)
{
    return kit::withContrast(QColor(appglobal.color), row_colour(dark, selected), kStateContrast);
}

DubTableWidget::DubTableWidget(QWidget *parent, const QVariantMap &prams)
    : TextSearchTable(parent, ColText, ColTranslation)
{
    setObjectName(QStringLiteral("DubSubTableWidget"));
    qInfo().noquote() << QStringLiteral("DubSubTableWidget init ok");
    setSmoothMode(kit::SmoothMode::NO_SMOOTH);

    setColumnCount(ColumnCount);
    // Hidden columns still hold their items: a split reads the times from the start and end cells,
    // and voice updates go on writing to the voice cell.
    hideColumn(ColStart);
    hideColumn(ColEnd);
    hideColumn(ColVoice);
    setHorizontalHeaderLabels({QStringLiteral("原文字幕(双击可修改)"), QStringLiteral("译文字幕(双击可修改)"),
                               QStringLiteral("开始时间"), QStringLiteral("结束时间"), QStringLiteral("试听"),
                               QStringLiteral("状态"), QStringLiteral("分角色音色(单击选择)"), QStringLiteral("管理")});
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setShowGrid(false);

    QHeaderView *header = horizontalHeader();
    header->setSectionResizeMode(ColText, QHeaderView::Stretch);
    header->setSectionResizeMode(ColTranslation, QHeaderView::Stretch);
    // The columns from ColStart on keep set widths, and the two text columns share what is left.
    // Start and end are hidden, so they are given no width below.
    for (int col = ColStart; col < ColumnCount; ++col)
        header->setSectionResizeMode(col, QHeaderView::Fixed);
    setColumnWidth(ColListen, 50);
    setColumnWidth(ColState, 50);
    setColumnWidth(ColVoice, 180);
    setColumnWidth(ColManage, 120);

    // The bar follows the cell under the mouse.
    setMouseTracking(true);

    // The table is the bar's parent and deletes it. The bar stays hidden until it is placed over a
    // row.
    hover_widget = new dubtable::ActionGroupWidget(this, prams);
    hover_widget->hide();
    connect(hover_widget->btn_rest, &QToolButton::clicked, this, &DubTableWidget::_on_restdub_clicked);
    connect(hover_widget->btn_delete, &QToolButton::clicked, this, &DubTableWidget::_on_delete_clicked);
    connect(hover_widget->btn_cut, &QToolButton::clicked, this, &DubTableWidget::_on_cut_clicked);

    connect(this, &QTableWidget::cellEntered, this, &DubTableWidget::_on_cell_entered);
    connect(this, &QTableWidget::itemChanged, this, &DubTableWidget::_on_item_changed);
    connect(this, &QTableWidget::cellClicked, this, &DubTableWidget::_on_cell_clicked);
    // Scrolling moves the rows under a still mouse without a cellEntered, so the bar has to be
    // placed again from here.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &DubTableWidget::_update_hover_widget_position);

    setIconSize(QSize(13, 13));
}

void DubTableWidget::add_data(const srtrow::srt_row &data)
{
    // The count before the insertion is the new row's index: with 5 rows, the new one is row 5.
    const int row = rowCount();
    insertRow(row);
    _insert_add_data(row, data);
}

videoviewrows::Cells DubTableWidget::shown_cells(const srtrow::srt_row &data)
{
    // A missing translation or time is shown as an empty text.
    return {data.text, data.translation.value_or(QString()), data.start.value_or(QString()), data.end.value_or(QString())};
}

void DubTableWidget::_insert_add_data(int row, const srtrow::srt_row &data)
{
    QTableWidgetItem *manage = fixed_cell();
    QTableWidgetItem *listen = fixed_cell({}, off_play_icon());
    // A non-empty successpath wins over any error: such a row gets the done mark and no tooltip.
    // Without one, an error text gives the failure mark, and no error gives the "not yet" mark.
    const bool dubbed = data.successpath && !data.successpath->isEmpty();
    const QString error = data.dub_error.value_or(QString());
    QTableWidgetItem *state = fixed_cell({}, dubbed ? state_done() : error.isEmpty() ? state_not() : state_failed());
    if (!dubbed)
        state->setToolTip(error);
    state->setSizeHint(QSize(14, 14));
    // An empty object counts as no voice, just like a value that is no object, and the cell then
    // shows the placeholder's title.
    const bool own_voice = data.voices.isObject() && data.voices.size() > 0;
    const QString voice = own_voice ? records::voice_record::title(data.voices)
                                    : records::voice_record::title(records::voice_record::placeholder());
    QTableWidgetItem *voice_cell = fixed_cell(voice, sound_icon());

    videoviewrows::Cells shown = shown_cells(data);
    // The table takes ownership of every item set. These four keep the default flags and so can be
    // edited, unlike the cells made by fixed_cell.
    setItem(row, ColStart, new QTableWidgetItem(std::move(shown.start)));
    setItem(row, ColEnd, new QTableWidgetItem(std::move(shown.end)));
    setItem(row, ColText, new QTableWidgetItem(std::move(shown.text)));
    setItem(row, ColTranslation, new QTableWidgetItem(std::move(shown.translation)));
    setItem(row, ColListen, listen);
    setItem(row, ColState, state);
    setItem(row, ColVoice, voice_cell);
    setItem(row, ColManage, manage);
}

void DubTableWidget::_update_column(int row, int col, const std::function<void(QTableWidgetItem &)> &set)
{
    // A single row is changed with signals on. A row the table does not have yields no item, so
    // nothing happens.
    if (row != -1) {
        if (QTableWidgetItem *it = item(row, col))
            set(*it);
        return;
    }
    // Over the whole table, the held signals spare one itemChanged per cell, and the held updates
    // leave one repaint at the end.
    setUpdatesEnabled(false);
    blockSignals(true);
    for (int r = 0; r < rowCount(); ++r) {
        if (QTableWidgetItem *it = item(r, col))
            set(*it);
    }
    blockSignals(false);
    setUpdatesEnabled(true);
}

void DubTableWidget::update_column_status(bool state, int row)
{
    const QIcon &icon = state ? state_done() : state_not();
    _update_column(row, ColState, [&icon](QTableWidgetItem &it) {
        it.setIcon(icon);
        // Clears the error that mark_failed may have left, which would otherwise still show on a
        // row now done or waiting.
        it.setToolTip(QString());
    });
}

void DubTableWidget::mark_failed(int row, const QString &error)
{
    // Goes through the same path as the other setters, so a `row` of -1 would mark every row as
    // failed.
    _update_column(row, ColState, [&error](QTableWidgetItem &it) {
        it.setIcon(state_failed());
        it.setToolTip(error);
    });
}

void DubTableWidget::update_column_voice(const QString &value, int row)
{
    _update_column(row, ColVoice, [&value](QTableWidgetItem &it) { it.setText(value); });
}

void DubTableWidget::_on_item_changed(QTableWidgetItem *item)
{
    // itemChanged fires for changes made by code too, icons and tooltips included. A one-row
    // update of state or voice therefore arrives here and must stop at this test, or it would be
    // reported as a text edit.
    const int column = item->column();
    if (column != ColText && column != ColTranslation)
        return;
    qInfo().noquote() << QStringLiteral("第 %1 行 [字幕内容] 被修改为: %2").arg(QString::number(item->row() + 1), item->text().trimmed());
    // The row is fitted before the owner hears of the edit.
    _fit_rows({item->row()});
    emit upedit_bus();
}

void DubTableWidget::_on_cell_clicked(int row, int column)
{
    if (column == ColListen) {
        emit btnplay_bus(row);
    } else if (column == ColVoice) {
        const QTableWidgetItem *it = item(row, column);
        qInfo().noquote() << QStringLiteral("点击了第 %1 行的音色选项卡，内容为: %2").arg(QString::number(row), it ? it->text() : QString());
        emit select_sound(row);
    }
}

void DubTableWidget::resizeEvent(QResizeEvent *event)
{
    // The base class goes first, so the bar is placed by the table's new geometry.
    TextSearchTable::resizeEvent(event);
    _update_hover_widget_position();
}

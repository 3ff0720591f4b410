// DubTableWidget: the floating row bar's placement and its three actions.
#include "component/tables/dubtablewidget.h"

#include "component/tables/dubactiongroupwidget.h"
#include "component/tables/rowsplit.h"
#include "component/split/subsplit.h"
#include "config/appglobal.h"
#include "formats/srttime.h"
#include "utils/messages/message.h"
#include "utils/records/subtitlesplit.h"
#include "utils/records/videoinfo.h"
#include "utils/records/voicerecord.h"

#include <optional>

namespace split = records::subtitle_split;

void DubTableWidget::_on_cell_entered(int row, int) { hover_widget->place_over_row(*this, row); }

// Unlike the hover handler, scrolling and resizing bring no row with them, so the bar goes by the
// selected row.
void DubTableWidget::_update_hover_widget_position() { hover_widget->place_over_selected_row(*this); }

int DubTableWidget::_action_row() const { return hover_widget->row_in(*this); }

void DubTableWidget::_on_restdub_clicked()
{
    // The bar may name no row of the table, for which _action_row gives -1; the click is then
    // dropped.
    const int row = _action_row();
    if (row >= 0)
        emit tts_sinle_bus(row);
}

void DubTableWidget::_on_delete_clicked()
{
    const int row = _action_row();
    if (row < 0)
        return;
    const QTableWidgetItem *source = item(row, 0);
    const QTableWidgetItem *translation = item(row, 1);
    // The question shows the source text, with the translation on a second line when there is one.
    QString message = source ? source->text() : QString();
    if (translation && !translation->text().isEmpty())
        message += QLatin1Char('\n') + translation->text();
    if (!hover_widget->confirm_delete(*this, row, message))
        return;
    // The row goes before the signal, so listeners get an index from before the removal. After
    // deleting row 2 of 5, the signal carries 2 while the table has 4 rows and its row 2 is the
    // former row 3.
    removeRow(row);
    emit delete_bus(row);
}

void DubTableWidget::_on_cut_clicked()
{
    const int row = hover_widget->select_row_in(*this);
    if (row < 0)
        return;
    // The times come from the hidden start and end cells, as the table keeps no records of its
    // own.
    const qint64 start_ms = srttime::time_str_to_ms(_trimmed_text(row, 2));
    const qint64 end_ms = srttime::time_str_to_ms(_trimmed_text(row, 3));
    const QString audio_path = records::videoinfo::audio_path(videoinfo);
    // Checked before the dialog opens, so a page without audio gets the message at once.
    if (audio_path.isEmpty()) {
        ErrorToast(QStringLiteral("没有音频文件无法拆分段落"));
        return;
    }
    QVariantMap upjson = split::line(_trimmed_text(row, 0), _trimmed_text(row, 1), start_ms, end_ms);
    upjson.insert(split::keys::audio_path, audio_path);
    std::optional<QVariantMap> result = SubtitleSplitBox::ask(appglobal.app_self, upjson);
    // No result means no split: the table is unchanged and nothing is emitted.
    if (!result)
        return;
    result->insert(QStringLiteral("row"), row);
    // Listeners connected directly get the record while the table still shows the unsplit row; the
    // cells change in the next call.
    emit cut_srt_data(*result);
    _up_cut_data(*result);
}

void DubTableWidget::_up_cut_data(const QVariantMap &slip_subtext)
{
    static constexpr rowsplit::Columns columns{.start = 2, .end = 3, .text = 0, .translation = 1};
    // The split row: the dialog was modal, so the bar still stands on it.
    const std::optional<QList<int>> touched = rowsplit::apply(
        *this, _action_row(), slip_subtext,
        [this](int row, const QVariantMap &first) {
            rowsplit::write_half(*this, row, first, columns);
            // The row's clip and voice were for the whole text: like the second half, the first
            // is undubbed and has the placeholder voice, as the page's rows have them.
            update_column_status(false, row);
            update_column_voice(records::voice_record::title(records::voice_record::placeholder()), row);
        },
        [this](int row, const QVariantMap &second) {
            // The second half is built as a record and goes through _insert_add_data, so its cells
            // are made like those of any other row. With no successpath it cannot get the done
            // mark.
            srtrow::srt_row added;
            added.row = row;
            added.start = srttime::format_timestamp(double(split::start_ms(second)));
            added.end = srttime::format_timestamp(double(split::end_ms(second)));
            added.text = split::text(second);
            added.translation = split::translation(second);
            added.has_dub_keys = true;
            added.successpath = std::nullopt;
            // The empty row must exist first, since _insert_add_data only fills cells.
            insertRow(row);
            _insert_add_data(row, added);
        });
    if (!touched)
        return;
    // Sent once, after both halves are in place, so a listener that reads the cells back finds the
    // finished split.
    _fit_rows(*touched);
    emit upedit_bus();
}

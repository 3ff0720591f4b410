// VideoView: the row editor, deleting a row and splitting one in two.
#include "component/videoview/videoview.h"

#include "component/tables/cuetextedit.h"
#include "component/tables/dubtablewidget.h"
#include "config/devlog.h"
#include "server/steps/subtitlesavestep.h"
#include "utils/subtitle/videoviewrows.h"
#include "utils/messages/message.h"
#include "utils/records/subtitlesplit.h"

#include "kit/lineedit.h"

#include <QSignalBlocker>
#include <QTableWidgetItem>

// Changes single rows: applies the row editor's fields, deletes a row or splits one in two. Edits
// are written into the table's cells and deletions into srt_data_list, and both then call
// _on_uptable_clicked. A split replaces the whole list and saves it directly. Row indexes are
// checked before use, because the table can be without a selection.
void VideoView::_on_PushButton_2()
{
    if (srt_data_list.isEmpty() || _DubSubTableWidget->rowCount() == 0) {
        Toast(QStringLiteral("没有字幕内容"));
        return;
    }
    const int row = _DubSubTableWidget->currentRow();
    if (row < 0 || row >= srt_data_list.size())
        return;
    const srtrow::srt_row &entry = srt_data_list.at(row);
    // Field, stored value and table column; every field that differs is applied.
    const struct {
        QString typed;
        QString stored;
        int column;
    } fields[] = {
        {LineEdit->text(), entry.start.value_or(QString()), 2},
        {LineEdit_2->text(), entry.end.value_or(QString()), 3},
        {LineEdit_3->text(), entry.text, 0},
        {LineEdit_4->text(), entry.translation.value_or(QString()), 1},
    };
    bool changed = false;
    {
        // Up to four cells are written, and their change signals are held back so that the single
        // call at the end covers them all. The block ends first, so signals are live again by
        // then.
        const QSignalBlocker quiet(_DubSubTableWidget);
        for (const auto &field : fields) {
            if (field.typed == field.stored)
                continue;
            // A column without a cell is skipped and does not count as a change.
            if (QTableWidgetItem *cell = _DubSubTableWidget->item(row, field.column)) {
                cell->setText(field.typed);
                changed = true;
            }
        }
    }
    // What is typed is now the row's: the fields follow the row again.
    for (kit::LineEdit *field : {LineEdit, LineEdit_2})
        field->setModified(false);
    for (CueTextEdit *field : {LineEdit_3, LineEdit_4})
        field->setModified(false);
    if (changed)
        _on_uptable_clicked();
}

void VideoView::_on_delete_clicked(int del_row)
{
    if (del_row < 0 || del_row >= srt_data_list.size())
        return;
    // Comes before the removal, while the rows still have their old indexes: once row 3 is gone,
    // the former row 4 is row 3.
    save_step->let_go_of_rows();
    srt_data_list.removeAt(del_row);
    _on_uptable_clicked();
}

void VideoView::_on_cut_srt_data(const QVariantMap &data)
{
    namespace split = records::subtitle_split;
    const int row_idx = int(split::row(data));
    // The split returns a new list or nothing, so a failed one leaves srt_data_list exactly as it
    // was.
    const std::optional<QList<srtrow::srt_row>> halves = videoviewrows::split(srt_data_list, row_idx, split::part1(data),
                                                                     split::part2(data));
    if (!halves) {
        dev_log(QStringLiteral("处理拆分字幕结果失败: 行 ") + QString::number(row_idx));
        return;
    }
    srt_data_list = *halves;
    dev_log(QStringLiteral("拆分字幕更新成功！ ") + QString::number(srt_data_list.size()));
    _save_list();
}

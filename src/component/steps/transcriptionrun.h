#pragma once

#include <QString>
#include <QVariantMap>

#include <optional>

class EmptyView;
class QTableWidget;
class QWidget;

// What the transcription editors do the same way around a transcription run.
namespace transcriptionrun {

// A transcription's payload from the page's choices; `split_choice` is the line split's entry
// (0 automatic, 1 at `line_length`, 2 none).
QVariantMap payload(const std::optional<QString> &audio_path, const QString &out_srt_path, const QString &backend,
                    const QString &language, bool audio_sep, int split_choice, int line_length);

// A run's progress text as the progress view's title; an empty one keeps the last.
void show_progress_text(EmptyView &progress_view, const QString &text);

// After a run that brought no new list: its draft result aside is removed and a list still in
// `table` takes the progress view's place again.
void restore_list(const QVariantMap &item, const QString &new_subtitle_file, const QTableWidget &table,
                  QWidget &progress_view, QWidget &list_card);

}  // namespace transcriptionrun

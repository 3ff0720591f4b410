/*
 * Holds the steps around a transcription run: the choices packed into a payload, progress text
 * shown while it runs, and the page put back when no new list came.
 */
#include "component/steps/transcriptionrun.h"

#include "utils/media/draftdirdelete.h"
#include "utils/records/info.h"
#include "utils/records/payload.h"
#include "widgets/emptyview.h"

#include <QTableWidget>

namespace transcriptionrun {

QVariantMap payload(const std::optional<QString> &audio_path, const QString &out_srt_path, const QString &backend,
                    const QString &language, bool audio_sep, int split_choice, int line_length)
{
    namespace keys = records::payload::keys;
    // Stays in force for choice 0 and for any value other than 1 or 2; `line_length` counts only
    // for choice 1.
    int duanmaxcount = records::payload::duanmaxcount_auto;
    if (split_choice == 1)
        duanmaxcount = line_length;
    else if (split_choice == 2)
        duanmaxcount = records::payload::duanmaxcount_no_split;
    // A missing audio path goes in as an invalid QVariant, which stays distinct from an empty
    // string.
    return {{keys::audio_file, audio_path ? QVariant(*audio_path) : QVariant()},
            {keys::out_srt_path, out_srt_path},
            {keys::select_backend, backend},
            {keys::language, language},
            {keys::audio_sep, audio_sep},
            {keys::duanmaxcount, duanmaxcount},
            {keys::srt_state, true}};
}

void show_progress_text(EmptyView &progress_view, const QString &text)
{
    if (!text.isEmpty())
        progress_view.title->setText(text);
}

void restore_list(const QVariantMap &item, const QString &new_subtitle_file, const QTableWidget &table,
                  QWidget &progress_view, QWidget &list_card)
{
    // Runs even when the table is empty; only the switch of views below depends on rows.
    utool::delete_draft_file(records::info::draftdir(item), new_subtitle_file);
    // With no rows there is no list to return to, so the progress view stays up.
    if (table.rowCount() > 0) {
        progress_view.hide();
        list_card.show();
    }
}

}  // namespace transcriptionrun

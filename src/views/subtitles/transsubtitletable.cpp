/*
 * Keeps a draft's target language and glossary in step with its stored record, and reads the
 * subtitle file again when the target changes. A new target is sent over the bus first, then a
 * background read is weighed against the rows of the last reading. Its outcome leaves everything
 * as it is, brings the old target back, or replaces the rows and deletes the saved working copy.
 */
#include "views/subtitles/transsubtitletable.h"

#include "bus/subtitlesbus.h"
#include "component/steps/subtitleload.h"
#include "component/steps/subtitleloadoptions.h"
#include "component/steps/subtitlereread.h"
#include "config/language.h"
#include "server/steps/subtitlesavestep.h"
#include "utils/database/db_taskfields.h"
#include "utils/media/draftdirdelete.h"
#include "utils/records/info.h"

#include <utility>


TransSubtitleTable::TransSubtitleTable(QWidget *parent, const QVariantMap &item_, const QString &objname)
    : SubtitleTable(parent, item_, objname)
{
    _start_init();
    // The stored choices are restored before they are followed, so restoring stores nothing; a
    // position beyond the list leaves the first entry.
    trans_panel->restore_target(language_data.langTitleList,
                                db_taskfields::position(item, db_taskfields::subtitles::target_language));
    // Taken from the panel and not from the record, because a stored position beyond the list is
    // not what the panel shows.
    m_target_index = trans_panel->target_language();
    connect(trans_panel, &TranslationPanel::target_language_changed, this, [this](int index) {
        emit subtitlesBus.up_home_dbdata(vid, db_taskfields::subtitles::target_language, index);
        // The exchange stores the new index and passes on the old one: going from 2 to 5, the
        // member holds 5 and the reread gets 2 to fall back on.
        _reread_for_target(std::exchange(m_target_index, index));
    });
    trans_panel->offer_glossaries(db_taskfields::position(item, db_taskfields::subtitles::glossary));
}

void TransSubtitleTable::on_shuyuku_changed(int, qint64 stored)
{
    emit subtitlesBus.up_home_dbdata(vid, db_taskfields::subtitles::glossary, stored);
}

void TransSubtitleTable::_reread_for_target(int previous)
{
    if (file_path.isEmpty() || run_thread || rows_as_read.isEmpty())
        return;
    const QString opened = file_path;
    const subtitlefiles::LoadOptions options =
        subtitleload::subtitle_table(language_data.languagedata.value(trans_panel->target_language()).id);
    // The path, the options and the earlier rows are captured by value, since the table's own
    // fields can change before the read ends.
    subtitleload::read_in_background(
        *this, [opened, options] { return subtitlefiles::load_subtitle_file(opened, options); },
        [this, opened, previous, before = rows_as_read](const subtitlefiles::LoadResult &loaded) {
            // By now another file may be open or a run may have started; the result then no longer
            // fits the table and is dropped.
            if (file_path != opened || run_thread || !loaded.ok())
                return;
            switch (subtitlereread::take(zimudata, before, loaded.rows)) {
            case subtitlereread::Outcome::Unchanged: return;
            case subtitlereread::Outcome::Declined:
                // The new index was already stored when the target changed, so the old one has to
                // be put back in the member, the panel and the record alike.
                m_target_index = previous;
                trans_panel->restore_target(language_data.langTitleList, previous);
                emit subtitlesBus.up_home_dbdata(vid, db_taskfields::subtitles::target_language, previous);
                return;
            case subtitlereread::Outcome::Taken: break;
            }
            // Edits and translations saved from the earlier reading would come back at the next opening.
            remove_working_copy(records::info::draftdir(item));
            _clear_tables();
            _show_loaded(loaded);
            rows_as_read = loaded.rows;
        });
}

void TransSubtitleTable::remove_working_copy(const QString &draftdir)
{
    if (srt_filepath.isEmpty())
        return;
    save_step->discard({srt_filepath, rows_filepath()});
    utool::delete_draft_file(draftdir, srt_filepath);
    utool::delete_draft_file(draftdir, rows_filepath());
}

/*
 * Binds the subtitles schema and its database methods into one DraftTable for the whole section.
 */
#include "views/subtitles/subtitledrafts.h"

#include "component/section/drafttable.h"
#include "utils/database/db_schema.h"

const DraftTable &subtitle_drafts()
{
    // Built on the first call and kept until the program exits, so callers may hold the reference.
    static const DraftTable table(QStringLiteral("subtitles"), db_schema::subtitles, &VeskAIDBDatabase::add_subtitle,
                                  &VeskAIDBDatabase::get_subtitle, &VeskAIDBDatabase::get_subtitle,
                                  &VeskAIDBDatabase::update_subtitle, &VeskAIDBDatabase::delete_subtitle,
                                  &VeskAIDBDatabase::clear_all_subtitles);
    return table;
}

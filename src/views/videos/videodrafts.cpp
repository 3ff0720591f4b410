/*
 * Binds the videos schema and its database methods into one DraftTable for the whole section.
 */
#include "views/videos/videodrafts.h"

#include "component/section/drafttable.h"
#include "utils/database/db_schema.h"

const DraftTable &video_drafts()
{
    // Built on the first call and kept until the program exits, so callers may hold the reference.
    static const DraftTable table(QStringLiteral("videos"), db_schema::videos, &VeskAIDBDatabase::add_video,
                                  &VeskAIDBDatabase::get_video, &VeskAIDBDatabase::get_video,
                                  &VeskAIDBDatabase::update_video, &VeskAIDBDatabase::delete_video,
                                  &VeskAIDBDatabase::clear_all_videos);
    return table;
}

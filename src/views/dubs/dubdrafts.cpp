#include "views/dubs/dubdrafts.h"

#include "component/section/drafttable.h"
#include "utils/database/db_schema.h"

const DraftTable &dub_drafts()
{
    static const DraftTable table(QStringLiteral("dubs"), db_schema::dubs, &VeskAIDBDatabase::add_dub,
                                  &VeskAIDBDatabase::get_dub, &VeskAIDBDatabase::get_dub, &VeskAIDBDatabase::update_dubs,
                                  &VeskAIDBDatabase::delete_dub, &VeskAIDBDatabase::clear_all_dubs);
    return table;
}

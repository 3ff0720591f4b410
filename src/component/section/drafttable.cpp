#include "component/section/drafttable.h"

#include "utils/database/db_schema.h"

#include <utility>

DraftTable::DraftTable(QString section_, QString table_, Add add, List list, Get get, Update update, Remove remove,
                       Clear clear)
    : section(std::move(section_)), table(std::move(table_)), m_add(add), m_list(list), m_get(get), m_update(update),
      m_remove(remove), m_clear(clear)
{
}

qint64 DraftTable::add(const DraftRecord &draft) const { return (DbDatabse().*m_add)(draft); }

QList<QVariantMap> DraftTable::list() const { return (DbDatabse().*m_list)(); }

QList<QVariantMap> DraftTable::every() const
{
    DbQueryResult rows = DbDatabse()._generic_query(table, QString(), QVariant(), -1);
    if (auto *list = std::get_if<QList<QVariantMap>>(&rows))
        return std::move(*list);
    return {};
}

std::optional<QVariantMap> DraftTable::get(const QString &vid) const { return (DbDatabse().*m_get)(vid); }

bool DraftTable::update(const QString &vid, const QString &column, const QVariant &value) const
{
    return (DbDatabse().*m_update)(vid, DbFields{{column, value}});
}

bool DraftTable::remove(const QString &vid) const { return (DbDatabse().*m_remove)(vid); }

bool DraftTable::clear() const { return (DbDatabse().*m_clear)(); }

bool DraftTable::writable_column(const QString &column) const
{
    // id and vid identify the row; a bus message that rewrote them would detach the draft from its
    // list row and its pages.
    if (column == QLatin1String("id") || column == QLatin1String("vid"))
        return false;
    return db_schema::hasColumn(table, column);
}

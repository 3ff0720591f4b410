#pragma once

#include "utils/database/dbdatabase.h"

#include <QString>
#include <QStringList>

// The database calls of one section's draft table (subtitles, dubs or videos), so that the section
// pattern is written once and each section names only its own table and calls.
class DraftTable final {
public:
    using Add = qint64 (VeskAIDBDatabase::*)(const DraftRecord &) const;
    using List = QList<QVariantMap> (VeskAIDBDatabase::*)() const;
    using Get = std::optional<QVariantMap> (VeskAIDBDatabase::*)(const QString &) const;
    using Update = bool (VeskAIDBDatabase::*)(const QString &, const DbFields &) const;
    using Remove = bool (VeskAIDBDatabase::*)(const QString &) const;
    using Clear = bool (VeskAIDBDatabase::*)() const;

    // `section` names the table in diagnostics ("subtitles"); `table` is its db_schema name.
    DraftTable(QString section, QString table, Add add, List list, Get get, Update update, Remove remove,
               Clear clear);

    // The new row's id, -1 when it was not stored.
    qint64 add(const DraftRecord &draft) const;
    // The newest drafts, newest first; empty when there is none or the read failed.
    QList<QVariantMap> list() const;
    // Every draft of the table, not only the newest that list() gives.
    QList<QVariantMap> every() const;
    std::optional<QVariantMap> get(const QString &vid) const;
    // One column of one draft; false when nothing was stored (no such draft, a refused column, a
    // database failure).
    bool update(const QString &vid, const QString &column, const QVariant &value) const;
    bool remove(const QString &vid) const;
    bool clear() const;

    // A column an editor may set through the section bus: one of the table's own, but not its keys.
    bool writable_column(const QString &column) const;

    const QString section;
    const QString table;

private:
    Add m_add;
    List m_list;
    Get m_get;
    Update m_update;
    Remove m_remove;
    Clear m_clear;
};

// The record layer of VeskAIDBDatabase: one statement per generic operation, and the
// per-table calls on top of them.
#include "utils/database/dbdatabase.h"

#include "json/orderedjson.h"
#include "utils/database/db_logger.h"
#include "utils/database/db_schema.h"
#include "utils/database/sqliteconnection.h"
#include "utils/media/failurecause.h"

#include <QDateTime>

#include <sqlite3.h>

namespace {

// The two columns that hold JSON text. Both are turned into text by _format_info on the way in and
// flattened into the item by _row_to_item on the way out, so a third such column would have to be
// added on both sides.
const QString kInfo = QStringLiteral("info");
const QString kFlowdata = QStringLiteral("flowdata");
const QString kVid = QStringLiteral("vid");
const QString kId = QStringLiteral("id");
// Clear-all calls delete WHERE 1 = 1.
const QString kEveryRow = QStringLiteral("1");
// Bound to LIMIT, so a draft list holds at most the 100 rows with the highest ids.
constexpr int kDraftListLimit = 100;
// SQLite reads a negative LIMIT as no limit at all.
constexpr int kWholeLibrary = -1;

// Names reach SQL only when they are columns of one of the six tables: anything else is
// refused with the error SQLite itself would give, before a connection is opened.
bool refuseUnknownNames(const QString &table, const QStringList &columns, bool insert,
                        SqliteError *error)
{
    QString message;
    // A table with no known columns counts as unknown, so a bad table name is reported before its
    // columns are looked at.
    if (db_schema::columns(table).isEmpty()) {
        message = QStringLiteral("no such table: ") + table;
    } else {
        for (const QString &column : columns) {
            if (db_schema::hasColumn(table, column))
                continue;
            // SQLite words a missing column in an INSERT differently from one in other statements;
            // the insert flag picks the text that fits.
            message = insert ? QStringLiteral("table %1 has no column named %2").arg(table, column)
                             : QStringLiteral("no such column: ") + column;
            break;
        }
    }
    if (message.isEmpty())
        return false;
    // SQLITE_ERROR is not a constraint code, so _generic_insert treats a refused name as a real
    // failure and not as a duplicate row. The error pointer is written without a check and must
    // not be null.
    error->code = SQLITE_ERROR;
    error->message = message;
    return true;
}

// Runs one write on a connection of its own; SQLite's autocommit makes it one transaction.
std::unique_ptr<SqliteConnection> runWrite(const VeskAIDBDatabase &db, const QString &sql,
                                           const QVariantList &params, SqliteError *error)
{
    // A null result means that opening or executing failed, and error then holds the reason for
    // the caller's log.
    auto connection = db._get_connection(error);
    if (!connection || !connection->exec(sql, params, error))
        return nullptr;
    // The connection is handed back open because SQLite keeps the change count and the last row id
    // per connection: callers must read them from this object and not from a new one.
    return connection;
}

// Rewrites the values in place, so the generic calls take their fields by value and the caller's
// copy stays as it was. Other columns pass through untouched and must already hold something
// bindValue can store.
void formatInfoFields(DbFields &data)
{
    for (auto &[name, value] : data)
        if (name == kInfo || name == kFlowdata)
            value = VeskAIDBDatabase::_format_info(value);
}

// Yields an empty map for NULL, a non-text value, text that does not parse, and JSON that is not
// an object, such as [1, 2]. One bad row therefore loses its extra keys but does not stop a list
// from loading.
QVariantMap readObject(const QVariant &stored)
{
    if (stored.typeId() != QMetaType::QString)
        return {};
    const std::optional<ojson::Value> parsed = ojson::loads(stored.toString().toUtf8());
    if (!parsed || !parsed->isObject())
        return {};
    return parsed->toVariant().toMap();
}

// Turns every other alternative of the result into an empty Result, so a caller cannot tell a
// failed read from a table without rows.
template <typename Result>
Result unwrap(DbQueryResult result)
{
    if (auto *value = std::get_if<Result>(&result))
        return std::move(*value);
    return Result();
}

// Lists each draft member under its column name. The set is wider than a single table has to be,
// since addDraft drops what the target table lacks; a new member is saved only once it is added
// here and to the schema.
DbFields draftFields(const DraftRecord &d)
{
    return {{kVid, d.vid},
            {QStringLiteral("title"), d.title},
            {QStringLiteral("picpath"), d.picpath},
            {kInfo, d.info},
            {QStringLiteral("add_time"), d.add_time},
            {QStringLiteral("selectid"), d.selectid},
            {QStringLiteral("selectid1"), d.selectid1},
            {QStringLiteral("selectid2"), d.selectid2},
            {QStringLiteral("selectid3"), d.selectid3},
            {QStringLiteral("selectid4"), d.selectid4},
            {QStringLiteral("selectid5"), d.selectid5},
            {QStringLiteral("selectid6"), d.selectid6},
            {QStringLiteral("selectid7"), d.selectid7},
            {QStringLiteral("selectid8"), d.selectid8},
            {QStringLiteral("status"), d.status},
            {kFlowdata, d.flowdata},
            {QStringLiteral("value1"), d.value1},
            {QStringLiteral("value2"), d.value2},
            {QStringLiteral("value3"), d.value3},
            {QStringLiteral("value4"), d.value4},
            {QStringLiteral("value5"), d.value5},
            {QStringLiteral("value6"), d.value6},
            {QStringLiteral("value7"), d.value7},
            {QStringLiteral("value8"), d.value8},
            {QStringLiteral("value9"), d.value9},
            {QStringLiteral("value10"), d.value10},
            {QStringLiteral("value11"), d.value11},
            {QStringLiteral("value12"), d.value12}};
}

}  // namespace

// Gives the text to store in a JSON column. Null stays null and becomes SQL NULL; maps and lists
// become JSON; anything else is stored as its plain text, so a string that already contains JSON
// is not quoted a second time.
QVariant VeskAIDBDatabase::_format_info(const QVariant &info)
{
    if (info.isNull())
        return QVariant();
    const int type = info.typeId();
    if (type != QMetaType::QVariantMap && type != QMetaType::QVariantList
        && type != QMetaType::QStringList)
        return info.toString();
    // Filled by fromVariant with the type name of a value it could not convert. That only causes a
    // warning: the text is still written below.
    QString refused;
    const ojson::Value json = ojson::Value::fromVariant(info, &refused);
    if (!refused.isEmpty())
        db_logger::warning(QStringLiteral("JSON 序列化失败，退回转 string 格式: Object of type %1 "
                                          "is not JSON serializable")
                               .arg(refused));
    // The fallback text is the same JSON with each value the writer refused as its own text
    // (or null), so what can be kept is kept.
    return QString::fromUtf8(ojson::dumps(json, false));
}

// Builds the flat item callers see: the JSON columns disappear and their keys move up beside the
// real columns. On equal names info replaces the column and flowdata replaces both, so title "A"
// with info {"title": "B"} and flowdata {"title": "C"} ends as "C".
QVariantMap VeskAIDBDatabase::_row_to_item(const QVariantMap &row)
{
    QVariantMap item = row;
    // Tested first so that a table without this column does not gain an empty entry.
    if (item.contains(kInfo))
        item.insert(kInfo, readObject(item.value(kInfo)));
    if (item.contains(kFlowdata))
        item.insert(kFlowdata, readObject(item.value(kFlowdata)));
    // Taken out before the merge, so the nested map itself does not remain in the item.
    const QVariantMap info = item.take(kInfo).toMap();
    for (auto it = info.begin(); it != info.end(); ++it)
        item.insert(it.key(), it.value());
    // Taken after info was merged, so a key called flowdata inside info is what gets taken here.
    const QVariant flowdata = item.take(kFlowdata);
    // Only a map can be spread into the item. The value is invalid when the row has no such
    // column, and the step is then skipped.
    if (flowdata.typeId() == QMetaType::QVariantMap) {
        const QVariantMap map = flowdata.toMap();
        for (auto it = map.begin(); it != map.end(); ++it)
            item.insert(it.key(), it.value());
    }
    return item;
}

// Returns the new row's id, or -1 when nothing was inserted. The names and values lists are filled
// in the same loop because their order pairs each column with its placeholder: fields a and b give
// "(a, b) VALUES (?, ?)".
qint64 VeskAIDBDatabase::_generic_insert(const QString &table, DbFields data) const
{
    formatInfoFields(data);
    QStringList names;
    QVariantList values;
    for (const auto &[name, value] : data) {
        names << name;
        values << value;
    }
    SqliteError error;
    std::unique_ptr<SqliteConnection> db;
    // Table and column names are spliced into the SQL text, since placeholders can stand only for
    // values. This check must therefore stay ahead of building the statement.
    if (!refuseUnknownNames(table, names, true, &error)) {
        const QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                .arg(table, names.join(QStringLiteral(", ")),
                                     QStringList(names.size(), QStringLiteral("?"))
                                         .join(QStringLiteral(", ")));
        db = runWrite(*this, sql, values, &error);
    }
    if (!db) {
        // A broken constraint, such as a repeated unique key, is logged as a warning and returned
        // as -1 without report_failure. Every other error is also passed to report_failure.
        if (error.isConstraint())
            db_logger::warning(QStringLiteral("插入失败，数据冲突 (唯一键重复等) [%1]: %2")
                                   .arg(table, error.message));
        else
        {
            db_logger::error(QStringLiteral("通用新增数据异常 [%1]: %2").arg(table, error.message));
            report_failure(QStringLiteral("数据库写入失败：") + failurecause::or_message(error.message, db_path));
        }
        return -1;
    }
    return db->lastInsertRowId();
}

// True only if at least one row went. False covers both a failed write and a key that matched
// nothing; only the failure is logged and reported.
bool VeskAIDBDatabase::_generic_delete(const QString &table, const QString &key_field,
                                       const QVariant &key_val) const
{
    SqliteError error;
    std::unique_ptr<SqliteConnection> db;
    // The literal 1 used by clearAll is not a column, so it skips the column check while the table
    // name is still checked. Any other key must be a real column.
    const QStringList keyColumns = key_field == kEveryRow ? QStringList() : QStringList{key_field};
    if (!refuseUnknownNames(table, keyColumns, false, &error))
        db = runWrite(*this, QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(table, key_field),
                      {key_val}, &error);
    if (!db) {
        // The multi-argument arg() fills all places in one pass, so a "%4" inside the key's text
        // is left as it is.
        db_logger::error(QStringLiteral("删除记录失败 [%1] where %2=%3: %4")
                             .arg(table, key_field, key_val.toString(), error.message));
        report_failure(QStringLiteral("数据库写入失败：") + failurecause::or_message(error.message, db_path));
        return false;
    }
    return db->changes() > 0;
}

// True means that a row matched the key, even if its values were already the same. An unknown
// column refuses the whole update; no field is dropped quietly as addDraft does.
bool VeskAIDBDatabase::_generic_update(const QString &table, const QString &key_field,
                                       const QVariant &key_val, DbFields data) const
{
    // Without fields the SET list would be empty and the statement invalid, so this ends before
    // any connection is opened.
    if (data.isEmpty()) {
        db_logger::warning(QStringLiteral("更新失败 [%1]: 未传入要更新的参数").arg(table));
        return false;
    }
    formatInfoFields(data);
    // The key column goes into the name check together with the assigned ones, because it is
    // spliced into the WHERE clause.
    QStringList names{key_field};
    QStringList assignments;
    QVariantList values;
    for (const auto &[name, value] : data) {
        names << name;
        assignments << name + QStringLiteral(" = ?");
        values << value;
    }
    // The key must come last, as its placeholder does: fields a and b give "SET a = ?, b = ? WHERE
    // vid = ?" with the values a, b, vid.
    values << key_val;
    SqliteError error;
    std::unique_ptr<SqliteConnection> db;
    if (!refuseUnknownNames(table, names, false, &error))
        db = runWrite(*this,
                      QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?")
                          .arg(table, assignments.join(QStringLiteral(", ")), key_field),
                      values, &error);
    if (!db) {
        db_logger::error(QStringLiteral("更新记录失败 [%1] where %2=%3: %4")
                             .arg(table, key_field, key_val.toString(), error.message));
        report_failure(QStringLiteral("数据库写入失败：") + failurecause::or_message(error.message, db_path));
        return false;
    }
    return db->changes() > 0;
}

// Serves two shapes through one result type. With a key field and a non-null key it gives one
// item, or monostate if no row matches; otherwise it gives a list, highest id first, cut by limit
// and offset. Callers pick the alternative they expect.
DbQueryResult VeskAIDBDatabase::_generic_query(const QString &table, const QString &key_field,
                                               const QVariant &key_val, int limit,
                                               int offset) const
{
    const bool keyed = !key_field.isEmpty() && !key_val.isNull();
    SqliteError error;
    QList<QVariantMap> rows;
    bool ok = false;
    if (!refuseUnknownNames(table, keyed ? QStringList{key_field} : QStringList(), false, &error)) {
        // The connection lives only inside this block. That is enough because the rows are copies
        // of SQLite's data and are converted after it has closed.
        if (auto db = _get_connection(&error)) {
            // The keyed form stops after one row, so a key shared by several rows gives whichever
            // SQLite reaches first; limit and offset do not apply to it.
            ok = keyed ? db->query(QStringLiteral("SELECT * FROM %1 WHERE %2 = ?").arg(table, key_field),
                                   {key_val}, &rows, &error, 1)
                       : db->query(QStringLiteral("SELECT * FROM %1 ORDER BY id DESC LIMIT ? OFFSET ?")
                                       .arg(table),
                                   {limit, offset}, &rows, &error);
        }
    }
    if (!ok) {
        db_logger::error(QStringLiteral("查询记录失败 [%1]: %2").arg(table, error.message));
        report_failure(QStringLiteral("数据库读取失败：") + failurecause::or_message(error.message, db_path));
        // A failed list call still returns a list, and a failed lookup returns the same monostate
        // as a key that was not found.
        if (key_field.isEmpty())
            return QList<QVariantMap>();
        return std::monostate();
    }
    if (keyed) {
        if (rows.isEmpty())
            return std::monostate();
        return _row_to_item(rows.first());
    }
    QList<QVariantMap> items;
    items.reserve(rows.size());
    for (const QVariantMap &row : rows)
        items.append(_row_to_item(row));
    return items;
}

// Keeps only the members the table has a column for, so one DraftRecord serves every draft table.
// With an unknown table nothing passes the filter, and _generic_insert then refuses the table
// name.
qint64 VeskAIDBDatabase::addDraft(const QString &table, const DraftRecord &draft) const
{
    DbFields fields;
    for (auto &field : draftFields(draft))
        if (db_schema::hasColumn(table, field.first))
            fields.append(std::move(field));
    return _generic_insert(table, std::move(fields));
}

// An add_time of 0 means now, in whole seconds since the epoch; any other value is stored as
// given. The caller's data must not contain add_time already, or the column would be named twice.
qint64 VeskAIDBDatabase::addLibraryRow(const QString &table, DbFields data, qint64 add_time) const
{
    data.append({QStringLiteral("add_time"),
                 add_time == 0 ? QDateTime::currentSecsSinceEpoch() : add_time});
    return _generic_insert(table, std::move(data));
}

bool VeskAIDBDatabase::clearAll(const QString &table) const
{
    // Binds 1 against the literal 1, which holds for every row. The result is false for a table
    // that was already empty.
    return _generic_delete(table, kEveryRow, 1);
}

QList<QVariantMap> VeskAIDBDatabase::listOf(const QString &table, int limit) const
{
    // The empty key field is what selects the list form of _generic_query.
    return unwrap<QList<QVariantMap>>(_generic_query(table, QString(), QVariant(), limit));
}

std::optional<QVariantMap> VeskAIDBDatabase::recordOf(const QString &table,
                                                      const QString &key_field,
                                                      const QVariant &key_val) const
{
    // A missing row, a failed read and a null key all end as nullopt, because none of them leaves
    // a single map in the result.
    DbQueryResult result = _generic_query(table, key_field, key_val);
    if (auto *record = std::get_if<QVariantMap>(&result))
        return std::move(*record);
    return std::nullopt;
}

// Drafts

qint64 VeskAIDBDatabase::add_video(const DraftRecord &draft) const { return addDraft(db_schema::videos, draft); }
// Drafts are addressed by their vid text, library rows further down by their integer id.
bool VeskAIDBDatabase::delete_video(const QString &vid) const { return _generic_delete(db_schema::videos, kVid, vid); }
bool VeskAIDBDatabase::clear_all_videos() const { return clearAll(db_schema::videos); }
// The field names are column names; info and flowdata may be passed as maps and replace the stored
// JSON as a whole, without merging.
bool VeskAIDBDatabase::update_video(const QString &vid, const DbFields &fields) const { return _generic_update(db_schema::videos, kVid, vid, fields); }
QList<QVariantMap> VeskAIDBDatabase::get_video() const { return listOf(db_schema::videos, kDraftListLimit); }
std::optional<QVariantMap> VeskAIDBDatabase::get_video(const QString &vid) const { return recordOf(db_schema::videos, kVid, vid); }

qint64 VeskAIDBDatabase::add_subtitle(const DraftRecord &draft) const { return addDraft(db_schema::subtitles, draft); }
bool VeskAIDBDatabase::delete_subtitle(const QString &vid) const { return _generic_delete(db_schema::subtitles, kVid, vid); }
bool VeskAIDBDatabase::clear_all_subtitles() const { return clearAll(db_schema::subtitles); }
bool VeskAIDBDatabase::update_subtitle(const QString &vid, const DbFields &fields) const { return _generic_update(db_schema::subtitles, kVid, vid, fields); }
QList<QVariantMap> VeskAIDBDatabase::get_subtitle() const { return listOf(db_schema::subtitles, kDraftListLimit); }
std::optional<QVariantMap> VeskAIDBDatabase::get_subtitle(const QString &vid) const { return recordOf(db_schema::subtitles, kVid, vid); }

qint64 VeskAIDBDatabase::add_dub(const DraftRecord &draft) const { return addDraft(db_schema::dubs, draft); }
bool VeskAIDBDatabase::delete_dub(const QString &vid) const { return _generic_delete(db_schema::dubs, kVid, vid); }
bool VeskAIDBDatabase::clear_all_dubs() const { return clearAll(db_schema::dubs); }
bool VeskAIDBDatabase::update_dubs(const QString &vid, const DbFields &fields) const { return _generic_update(db_schema::dubs, kVid, vid, fields); }
QList<QVariantMap> VeskAIDBDatabase::get_dub() const { return listOf(db_schema::dubs, kDraftListLimit); }
std::optional<QVariantMap> VeskAIDBDatabase::get_dub(const QString &vid) const { return recordOf(db_schema::dubs, kVid, vid); }

// Libraries: their lists are the whole library, so they are not cut.

qint64 VeskAIDBDatabase::add_glossary(const QVariant &title, const QVariant &content, qint64 totop, qint64 add_time) const
{
    return addLibraryRow(db_schema::glossary, {{QStringLiteral("title"), title}, {QStringLiteral("content"), content}, {QStringLiteral("totop"), totop}}, add_time);
}
// Like the other deletes, it gives false if no row has this id.
bool VeskAIDBDatabase::delete_glossary(qint64 glossary_id) const { return _generic_delete(db_schema::glossary, kId, glossary_id); }
bool VeskAIDBDatabase::clear_all_glossaries() const { return clearAll(db_schema::glossary); }
bool VeskAIDBDatabase::update_glossary(qint64 glossary_id, const DbFields &fields) const { return _generic_update(db_schema::glossary, kId, glossary_id, fields); }
QList<QVariantMap> VeskAIDBDatabase::get_glossary() const { return listOf(db_schema::glossary, kWholeLibrary); }
std::optional<QVariantMap> VeskAIDBDatabase::get_glossary(qint64 glossary_id) const { return recordOf(db_schema::glossary, kId, glossary_id); }

qint64 VeskAIDBDatabase::add_expstyle(const QVariant &title, const QVariant &content, qint64 totop, qint64 add_time) const
{
    return addLibraryRow(db_schema::expstyle, {{QStringLiteral("title"), title}, {QStringLiteral("content"), content}, {QStringLiteral("totop"), totop}}, add_time);
}
bool VeskAIDBDatabase::delete_expstyle(qint64 expstyle_id) const { return _generic_delete(db_schema::expstyle, kId, expstyle_id); }
bool VeskAIDBDatabase::clear_all_expstyles() const { return clearAll(db_schema::expstyle); }
bool VeskAIDBDatabase::update_expstyle(qint64 expstyle_id, const DbFields &fields) const { return _generic_update(db_schema::expstyle, kId, expstyle_id, fields); }
QList<QVariantMap> VeskAIDBDatabase::get_expstyle() const { return listOf(db_schema::expstyle, kWholeLibrary); }
std::optional<QVariantMap> VeskAIDBDatabase::get_expstyle(qint64 expstyle_id) const { return recordOf(db_schema::expstyle, kId, expstyle_id); }

qint64 VeskAIDBDatabase::add_sounds(const QVariant &title, const QVariant &content, const QVariant &wavpath16k, qint64 fav, qint64 lang, qint64 add_time) const
{
    return addLibraryRow(db_schema::sounds, {{QStringLiteral("title"), title}, {QStringLiteral("content"), content}, {QStringLiteral("fav"), fav}, {QStringLiteral("lang"), lang}, {QStringLiteral("wavpath16k"), wavpath16k}}, add_time);
}
bool VeskAIDBDatabase::delete_sounds(qint64 sounds_id) const { return _generic_delete(db_schema::sounds, kId, sounds_id); }
bool VeskAIDBDatabase::clear_all_sounds() const { return clearAll(db_schema::sounds); }
bool VeskAIDBDatabase::update_sounds(qint64 sounds_id, const DbFields &fields) const { return _generic_update(db_schema::sounds, kId, sounds_id, fields); }
QList<QVariantMap> VeskAIDBDatabase::get_sounds() const { return listOf(db_schema::sounds, kWholeLibrary); }
std::optional<QVariantMap> VeskAIDBDatabase::get_sounds(qint64 sounds_id) const { return recordOf(db_schema::sounds, kId, sounds_id); }

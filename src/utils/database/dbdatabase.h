#pragma once

#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <variant>

class SqliteConnection;
struct SqliteError;

// Column name to value, in the order the entries were added. Values are null, integers or
// texts; "info" and "flowdata" also take a key/value record or a list.
using DbFields = QList<std::pair<QString, QVariant>>;

// A keyed query gives one record or none; an unkeyed one the list of records, newest first.
using DbQueryResult = std::variant<std::monostate, QVariantMap, QList<QVariantMap>>;

// A new draft row. The subtitle and dub tables have no picpath and no value7 to value12;
// their add calls leave those fields out.
struct DraftRecord {
    QString vid{};
    QVariant title{};
    QVariant picpath{};
    QVariant info{};      // key/value record, JSON text or null
    QVariant flowdata{};  // likewise
    qint64 add_time = 0;
    qint64 selectid = 0;
    qint64 selectid1 = 0, selectid2 = 0, selectid3 = 0, selectid4 = 0;
    qint64 selectid5 = 0, selectid6 = 0, selectid7 = 0, selectid8 = 0;
    qint64 status = 0;
    QString value1{}, value2{}, value3{}, value4{}, value5{}, value6{};
    QString value7{}, value8{}, value9{}, value10{}, value11{}, value12{};
};

// The local database. Every call opens its own connection and closes it before returning;
// database failures become a log line and -1, false, none or an empty list.
class VeskAIDBDatabase final {
public:
    // The process's one object (DbDatabse). The first successful call sets db_path (the
    // given path unchanged, else default_db_path()) and runs the schema check; later calls
    // change nothing. False, with a critical log line, when the path, connection or check
    // failed: the object stays and the next call runs the check again.
    // A file SQLite finds damaged (not a database, or corrupt) is first moved aside as
    // "<db_path>.damaged-<time>" and a fresh database made in its place; damaged_aside() then names it.
    static bool construct(const QString &db_path = QString());
    // Where construct() moved a damaged file; empty when it moved none.
    static QString damaged_aside();
    // Whether the last failed construct() found the file locked by another program past SQLite's
    // wait (the busy time-out).
    static bool in_use();
    // What the user is told then: "数据库正被其他程序占用，无法打开：<db_path>…".
    static QString in_use_message();
    // Whom a failed read or write (not a refused duplicate) is told, besides the log: the page
    // user must not take a failure for an empty list or a saved change. May be called from any
    // thread. Empty: nobody.
    static void set_failure_notifier(std::function<void(const QString &text)> notifier);
    static void report_failure(const QString &text);
    static VeskAIDBDatabase &instance();

    // An object on a file of its own, without the schema check (tools and tests); the
    // program itself uses DbDatabse().
    explicit VeskAIDBDatabase(const QString &db_path);
    VeskAIDBDatabase(const VeskAIDBDatabase &) = delete;
    VeskAIDBDatabase &operator=(const VeskAIDBDatabase &) = delete;

    // config/veskai.db in appglobal.APPDATA (the home folder when that is empty), creating
    // the folder; veskai.db in the working folder when that fails.
    static QString default_db_path();

    QString db_path;

    std::unique_ptr<SqliteConnection> _get_connection(SqliteError *error) const;
    // Renames the legacy tables, creates missing tables and adds missing columns.
    bool _init_db(QString *error = nullptr, int *code = nullptr) const;
    // Stored form of info and flowdata: null, or text (records and lists as JSON, non-ASCII kept).
    static QVariant _format_info(const QVariant &info);

    qint64 _generic_insert(const QString &table, DbFields data) const;
    bool _generic_delete(const QString &table, const QString &key_field,
                         const QVariant &key_val) const;
    bool _generic_update(const QString &table, const QString &key_field,
                         const QVariant &key_val, DbFields data) const;
    // limit < 0 lists every row.
    DbQueryResult _generic_query(const QString &table, const QString &key_field = QString(),
                                 const QVariant &key_val = QVariant(), int limit = 100,
                                 int offset = 0) const;

    qint64 add_video(const DraftRecord &draft) const;
    bool delete_video(const QString &vid) const;
    bool clear_all_videos() const;
    bool update_video(const QString &vid, const DbFields &fields) const;
    QList<QVariantMap> get_video() const;
    std::optional<QVariantMap> get_video(const QString &vid) const;

    qint64 add_subtitle(const DraftRecord &draft) const;
    bool delete_subtitle(const QString &vid) const;
    bool clear_all_subtitles() const;
    bool update_subtitle(const QString &vid, const DbFields &fields) const;
    QList<QVariantMap> get_subtitle() const;
    std::optional<QVariantMap> get_subtitle(const QString &vid) const;

    qint64 add_dub(const DraftRecord &draft) const;
    bool delete_dub(const QString &vid) const;
    bool clear_all_dubs() const;
    bool update_dubs(const QString &vid, const DbFields &fields) const;
    QList<QVariantMap> get_dub() const;
    std::optional<QVariantMap> get_dub(const QString &vid) const;

    // Library lists (glossaries, export styles, voices) hold every row, newest first.
    qint64 add_glossary(const QVariant &title, const QVariant &content, qint64 totop = 0,
                        qint64 add_time = 0) const;
    bool delete_glossary(qint64 glossary_id) const;
    bool clear_all_glossaries() const;
    bool update_glossary(qint64 glossary_id, const DbFields &fields) const;
    QList<QVariantMap> get_glossary() const;
    std::optional<QVariantMap> get_glossary(qint64 glossary_id) const;

    qint64 add_expstyle(const QVariant &title, const QVariant &content, qint64 totop = 0,
                        qint64 add_time = 0) const;
    bool delete_expstyle(qint64 expstyle_id) const;
    bool clear_all_expstyles() const;
    bool update_expstyle(qint64 expstyle_id, const DbFields &fields) const;
    QList<QVariantMap> get_expstyle() const;
    std::optional<QVariantMap> get_expstyle(qint64 expstyle_id) const;

    qint64 add_sounds(const QVariant &title, const QVariant &content, const QVariant &wavpath16k,
                      qint64 fav = 0, qint64 lang = 0, qint64 add_time = 0) const;
    bool delete_sounds(qint64 sounds_id) const;
    bool clear_all_sounds() const;
    bool update_sounds(qint64 sounds_id, const DbFields &fields) const;
    QList<QVariantMap> get_sounds() const;
    std::optional<QVariantMap> get_sounds(qint64 sounds_id) const;

private:
    qint64 addDraft(const QString &table, const DraftRecord &draft) const;
    qint64 addLibraryRow(const QString &table, DbFields data, qint64 add_time) const;
    bool clearAll(const QString &table) const;
    QList<QVariantMap> listOf(const QString &table, int limit) const;
    std::optional<QVariantMap> recordOf(const QString &table, const QString &key_field,
                                        const QVariant &key_val) const;
    static QVariantMap _row_to_item(const QVariantMap &row);

    static std::unique_ptr<VeskAIDBDatabase> _instance;
    static bool _initialized;
    static QString _damaged_aside;
    static bool _in_use;
};

// The one database object every page uses.
VeskAIDBDatabase &DbDatabse();

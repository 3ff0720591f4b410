/*
 * Opens the local database, brings its tables up to the current schema and holds the process's one
 * database object. construct() picks the path and runs _init_db(), which checks the file, renames
 * old tables, creates the absent ones and adds missing columns. The SQLite code it hands back
 * decides what follows: a damaged file is moved aside and the setup runs once more, while a locked
 * one is only flagged as in use. Failures that users should see go through a separate notifier
 * guarded by a mutex.
 */
#include "utils/database/dbdatabase.h"

#include "config/appglobal.h"
#include "config/devlog.h"
#include "platform/atomicfile.h"
#include "utils/database/db_logger.h"
#include "utils/database/db_schema.h"
#include "utils/database/sqliteconnection.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <sqlite3.h>

#include <mutex>

std::unique_ptr<VeskAIDBDatabase> VeskAIDBDatabase::_instance;
bool VeskAIDBDatabase::_initialized = false;

namespace {

struct LegacyTable {
    QString oldName;
    QString newName;
};

// Tables written under other names by older versions.
const QList<LegacyTable> &legacyTables()
{
    static const QList<LegacyTable> list{
        {QStringLiteral("veskai_substyle"), db_schema::expstyle},
        {QStringLiteral("vesk_audio"), QStringLiteral("vesk_dubs")},
    };
    return list;
}

// The return value tells whether the query ran, and *exists holds the answer. On failure *exists
// is left untouched, so callers must test the return value first.
bool tableExists(SqliteConnection &db, const QString &name, bool *exists, SqliteError *error)
{
    // The name is one of the fixed legacy names above; it is still bound, never spliced.
    QList<QVariantMap> rows;
    if (!db.query(QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' AND name=?;"),
                  {name}, &rows, error, 1))
        return false;
    *exists = !rows.isEmpty();
    return true;
}

// Three cases: without the old table nothing happens, which makes repeated starts harmless; with
// only the old one it is renamed and keeps its rows; with both, the old one is dropped together
// with its rows and nothing is copied.
bool renameLegacyTable(SqliteConnection &db, const LegacyTable &legacy, SqliteError *error)
{
    bool oldExists = false;
    if (!tableExists(db, legacy.oldName, &oldExists, error))
        return false;
    if (!oldExists)
        return true;
    bool newExists = false;
    if (!tableExists(db, legacy.newName, &newExists, error))
        return false;
    if (!newExists) {
        if (!db.exec(QStringLiteral("ALTER TABLE %1 RENAME TO %2;").arg(legacy.oldName, legacy.newName),
                     {}, error))
            return false;
        db_logger::info(QStringLiteral("已成功将表 [%1] 重命名为 [%2]").arg(legacy.oldName, legacy.newName));
        return true;
    }
    if (!db.exec(QStringLiteral("DROP TABLE IF EXISTS %1;").arg(legacy.oldName), {}, error))
        return false;
    db_logger::warning(QStringLiteral("目标表 [%1] 已存在，直接清理旧表 [%2]")
                           .arg(legacy.newName, legacy.oldName));
    return true;
}

// CREATE TABLE IF NOT EXISTS leaves an existing table as it is, so columns introduced later have
// to be added here. SQLite appends them at the end, so the column order of an upgraded table can
// differ from the statement.
bool addMissingColumns(SqliteConnection &db, const QString &statement, SqliteError *error)
{
    const QString table = db_schema::tableName(statement);
    if (table.isEmpty())
        return true;
    QList<QVariantMap> rows;
    // SQLite takes no bound parameter for a table name here, so the name is put into the text; it
    // comes from the program's own statements.
    if (!db.query(QStringLiteral("PRAGMA table_info(%1);").arg(table), {}, &rows, error))
        return false;
    QSet<QString> existing;
    for (const QVariantMap &row : rows)
        existing.insert(row.value(QStringLiteral("name")).toString());
    for (const db_schema::ColumnDefinition &column : db_schema::columnDefinitions(statement)) {
        if (existing.contains(column.name))
            continue;
        const QString definition = db_schema::definitionForAdd(column.definition);
        if (!db.exec(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3;")
                         .arg(table, column.name, definition),
                     {}, error))
            return false;
        db_logger::info(QStringLiteral("表 [%1] 自动新增缺失字段: %2 -> %3")
                            .arg(table, column.name, definition));
    }
    return true;
}

}  // namespace

QString VeskAIDBDatabase::_damaged_aside;

VeskAIDBDatabase::VeskAIDBDatabase(const QString &db_path) : db_path(db_path) {}

QString VeskAIDBDatabase::damaged_aside() { return _damaged_aside; }

bool VeskAIDBDatabase::_in_use = false;

bool VeskAIDBDatabase::in_use() { return _in_use; }

QString VeskAIDBDatabase::in_use_message()
{
    return QStringLiteral("数据库正被其他程序占用，无法打开：") + instance().db_path
        + QStringLiteral("\n请关闭正在使用它的程序后重新启动 VeskAI。");
}

namespace {

std::mutex g_notifierLock;
std::function<void(const QString &)> &failureNotifier()
{
    static std::function<void(const QString &)> notifier;
    return notifier;
}

}  // namespace

// Replaces the earlier notifier; the lock keeps report_failure() on another thread from copying it
// halfway through the change.
void VeskAIDBDatabase::set_failure_notifier(std::function<void(const QString &text)> notifier)
{
    const std::lock_guard lock(g_notifierLock);
    failureNotifier() = std::move(notifier);
}

void VeskAIDBDatabase::report_failure(const QString &text)
{
    // Copied under the lock but called after its release, so a notifier may itself call
    // set_failure_notifier() or report_failure() without deadlock, and a slow one does not hold up
    // other threads.
    std::function<void(const QString &)> notifier;
    {
        const std::lock_guard lock(g_notifierLock);
        notifier = failureNotifier();
    }
    if (notifier)
        notifier(text);
}

bool VeskAIDBDatabase::construct(const QString &db_path)
{
    // Created before anything can fail, so instance() has an object to return even when the setup
    // below does not succeed.
    if (!_instance)
        _instance.reset(new VeskAIDBDatabase(QString()));
    if (_initialized)
        return true;
    _instance->db_path = db_path.isEmpty() ? default_db_path() : db_path;
    QString error;
    int code = 0;
    bool ready = _instance->_init_db(&error, &code);
    // Only these two codes mean that the content is damaged. A locked file, or one that could not
    // be opened for another reason, stays where it is.
    if (!ready && (code == SQLITE_CORRUPT || code == SQLITE_NOTADB)) {
        // As the settings store does: keep the damaged file for whoever wants to rescue it, start afresh.
        const QString aside = platform::damagedAsidePath(_instance->db_path);
        if (QFile::rename(_instance->db_path, aside)) {
            // SQLite finds these companion files by the database's name. They move along so that
            // the fresh database does not meet a journal of the old one, and the rescued file
            // keeps its own. Often none exist, so the results are not checked.
            for (const char *suffix : {"-wal", "-shm", "-journal"})
                QFile::rename(_instance->db_path + QLatin1String(suffix), aside + QLatin1String(suffix));
            _damaged_aside = aside;
            db_logger::critical(QStringLiteral("数据库文件已损坏，已移至: ") + aside + QStringLiteral(" (") + error + u')');
            ready = _instance->_init_db(&error, &code);
        } else {
            db_logger::critical(QStringLiteral("数据库文件已损坏，无法移开: ") + _instance->db_path);
        }
    }
    // Set anew by each attempt that gets this far, so a later success clears an earlier "in use".
    _in_use = !ready && (code == SQLITE_BUSY || code == SQLITE_LOCKED);
    if (!ready) {
        db_logger::critical(QStringLiteral("数据库初始化致命异常: ") + error);
        return false;
    }
    _initialized = true;
    return true;
}

// Calls construct() only while there is no object. After a failed attempt it returns the existing
// object without trying again; a retry needs a direct call to construct().
VeskAIDBDatabase &VeskAIDBDatabase::instance()
{
    if (!_instance)
        construct();
    return *_instance;
}

VeskAIDBDatabase &DbDatabse()
{
    return VeskAIDBDatabase::instance();
}

QString VeskAIDBDatabase::default_db_path()
{
    const QString base = appglobal.APPDATA.isEmpty() ? QDir::homePath() : appglobal.APPDATA;
    const QString folder = QDir(base).filePath(QStringLiteral("config"));
    if (!QDir().mkpath(folder)) {
        db_logger::error(QStringLiteral("构建默认数据库路径失败: 无法创建文件夹 ") + folder);
        return QStringLiteral("veskai.db");
    }
    const QString path = QDir(folder).filePath(QStringLiteral("veskai.db"));
    dev_log(QStringLiteral("数据库表 ") + path);
    return path;
}

std::unique_ptr<SqliteConnection> VeskAIDBDatabase::_get_connection(SqliteError *error) const
{
    SqliteError local;
    // Lets the log line below show the reason even when the caller passed no error object.
    SqliteError *reported = error ? error : &local;
    auto db = SqliteConnection::open(db_path, reported);
    if (!db)
        db_logger::error(QStringLiteral("连接数据库失败 [路径: %1]: %2").arg(db_path, reported->message));
    return db;
}

bool VeskAIDBDatabase::_init_db(QString *errorText, int *code) const
{
    SqliteError error;
    // Captures by reference, so it reports whatever error holds at the moment of the failing step.
    const auto fail = [&] {
        db_logger::error(QStringLiteral("创建数据库表失败: ") + error.message);
        if (errorText)
            *errorText = error.message;
        if (code)
            *code = error.code;
        return false;
    };
    auto db = _get_connection(&error);
    if (!db)
        return fail();
    // The schema lives on the first pages only: a file damaged further on opens and takes the
    // schema, and fails later in the middle of a read or write. SQLite's quick check reads every
    // page once and reports such a file as damaged here, before the schema writes to it, so it is
    // set aside as it was.
    QList<QVariantMap> verdict;
    if (!db->query(QStringLiteral("PRAGMA quick_check(1)"), {}, &verdict, &error, 1))
        return fail();
    // An intact file gives the single row "ok". No row at all leaves an empty text and counts as
    // damage too.
    const QString first = verdict.isEmpty() ? QString() : verdict.first().value(QStringLiteral("quick_check")).toString();
    if (first != QLatin1String("ok")) {
        // The query itself succeeded, so the code is set by hand; construct() moves the file aside
        // only when it sees a damage code.
        error.code = SQLITE_CORRUPT;
        error.message = QStringLiteral("quick_check: ") + first;
        return fail();
    }
    // Renaming must come before creating. Otherwise an empty veskai_expstyle would already exist,
    // and renameLegacyTable() would drop veskai_substyle with its rows instead of renaming it.
    for (const LegacyTable &legacy : legacyTables())
        if (!renameLegacyTable(*db, legacy, &error))
            return fail();
    for (const QString &statement : db_schema::tableStatements())
        if (!db->exec(statement, {}, &error))
            return fail();
    // Runs last, when every table exists. Tables just created already have all their columns, so
    // this changes only older ones.
    for (const QString &statement : db_schema::tableStatements())
        if (!addMissingColumns(*db, statement, &error))
            return fail();
    db_logger::info(QStringLiteral("数据库表结构初始化成功"));
    return true;
}

/*
 * Wraps the SQLite C API so that callers deal only in Qt values and a SqliteError. open yields a
 * configured connection or null, and exec and query both go through run, which prepares, binds,
 * steps and finalizes one statement. Failures in run are copied into the error object at once,
 * because SQLite keeps its message only until a later call on the connection. changes and
 * lastInsertRowId describe the last write on this same object, so they belong right after a
 * successful exec.
 */
#include "utils/database/sqliteconnection.h"

#include <QByteArray>

#include <sqlite3.h>

namespace {

constexpr int kBusyTimeoutMs = 5000;

struct StatementCloser {
    void operator()(sqlite3_stmt *stmt) const { sqlite3_finalize(stmt); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementCloser>;

void setError(SqliteError *error, int code, const char *message)
{
    if (!error)
        return;
    // The low byte is the primary code: an extended 2067 (unique constraint) gives 2067 & 255 =
    // 19, SQLITE_CONSTRAINT, which is what isConstraint compares with.
    error->code = code & 0xff;
    error->message = QString::fromUtf8(message ? message : sqlite3_errstr(code));
}

// Picks the storage class from the variant's type; types without a case of their own are stored as
// their text.
int bindValue(sqlite3_stmt *stmt, int index, const QVariant &value)
{
    if (value.isNull() || !value.isValid())
        return sqlite3_bind_null(stmt, index);
    switch (value.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
        return sqlite3_bind_int64(stmt, index, value.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return sqlite3_bind_double(stmt, index, value.toDouble());
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        // SQLITE_TRANSIENT makes SQLite copy the data, which is needed because the local byte
        // array is gone before the statement runs.
        return sqlite3_bind_blob64(stmt, index, bytes.constData(), sqlite3_uint64(bytes.size()),
                                   SQLITE_TRANSIENT);
    }
    default: {
        const QByteArray text = value.toString().toUtf8();
        return sqlite3_bind_text64(stmt, index, text.constData(), sqlite3_uint64(text.size()),
                                   SQLITE_TRANSIENT, SQLITE_UTF8);
    }
    }
}

QVariant columnValue(sqlite3_stmt *stmt, int column)
{
    switch (sqlite3_column_type(stmt, column)) {
    case SQLITE_INTEGER:
        return QVariant(qint64(sqlite3_column_int64(stmt, column)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(stmt, column));
    case SQLITE_TEXT:
        // The length is passed explicitly, so text with an embedded zero byte is not cut short.
        return QVariant(QString::fromUtf8(
            reinterpret_cast<const char *>(sqlite3_column_text(stmt, column)),
            sqlite3_column_bytes(stmt, column)));
    case SQLITE_BLOB:
        return QVariant(QByteArray(static_cast<const char *>(sqlite3_column_blob(stmt, column)),
                                   sqlite3_column_bytes(stmt, column)));
    default:
        return QVariant();
    }
}

}  // namespace

bool SqliteError::isConstraint() const
{
    return code == SQLITE_CONSTRAINT;
}

std::unique_ptr<SqliteConnection> SqliteConnection::open(const QString &path, SqliteError *error)
{
    sqlite3 *db = nullptr;
    const QByteArray file = path.toUtf8();
    const int rc = sqlite3_open_v2(file.constData(), &db,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        setError(error, rc, db ? sqlite3_errmsg(db) : nullptr);
        // A failed open can still leave a handle that must be closed, and its message has to be
        // read first. Closing null does nothing.
        sqlite3_close(db);
        return nullptr;
    }
    sqlite3_extended_result_codes(db, 0);
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    return std::unique_ptr<SqliteConnection>(new SqliteConnection(db));
}

SqliteConnection::~SqliteConnection()
{
    sqlite3_close(m_db);
}

bool SqliteConnection::exec(const QString &sql, const QVariantList &params, SqliteError *error)
{
    return run(sql, params, nullptr, 0, error);
}

bool SqliteConnection::query(const QString &sql, const QVariantList &params,
                             QList<QVariantMap> *rows, SqliteError *error, int maxRows)
{
    return run(sql, params, rows, maxRows, error);
}

int SqliteConnection::changes() const
{
    return sqlite3_changes(m_db);
}

qint64 SqliteConnection::lastInsertRowId() const
{
    return sqlite3_last_insert_rowid(m_db);
}

bool SqliteConnection::run(const QString &sql, const QVariantList &params,
                           QList<QVariantMap> *rows, int maxRows, SqliteError *error)
{
    const QByteArray text = sql.toUtf8();
    sqlite3_stmt *raw = nullptr;
    int rc = sqlite3_prepare_v2(m_db, text.constData(), int(text.size()), &raw, nullptr);
    // Takes ownership at once, so every return below finalizes the statement; one left open would
    // keep sqlite3_close from closing the connection.
    Statement stmt(raw);
    if (rc != SQLITE_OK) {
        setError(error, rc, sqlite3_errmsg(m_db));
        return false;
    }
    // SQLite would treat a missing value as NULL without complaint, so a wrong count is refused
    // here.
    if (params.size() != sqlite3_bind_parameter_count(stmt.get())) {
        setError(error, SQLITE_RANGE, "Incorrect number of bindings supplied");
        return false;
    }
    for (int i = 0; i < params.size(); ++i) {
        // SQLite numbers its parameters from 1, the list from 0.
        rc = bindValue(stmt.get(), i + 1, params.at(i));
        if (rc != SQLITE_OK) {
            setError(error, rc, sqlite3_errmsg(m_db));
            return false;
        }
    }
    while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
        if (!rows)
            continue;
        QVariantMap row;
        const int count = sqlite3_column_count(stmt.get());
        for (int c = 0; c < count; ++c)
            row.insert(QString::fromUtf8(sqlite3_column_name(stmt.get(), c)),
                       columnValue(stmt.get(), c));
        rows->append(row);
        // Counts the rows already in the list too, so callers pass an empty one.
        if (maxRows >= 0 && rows->size() >= maxRows)
            return true;
    }
    if (rc != SQLITE_DONE) {
        setError(error, rc, sqlite3_errmsg(m_db));
        return false;
    }
    return true;
}

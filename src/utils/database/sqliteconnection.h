#pragma once

#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <memory>

struct sqlite3;

// What SQLite reported for a failed call: its primary result code and message.
struct SqliteError {
    int code = 0;  // SQLITE_OK when nothing failed
    QString message;

    bool failed() const { return code != 0; }
    bool isConstraint() const;
};

// One open connection to a database file, closed when the object goes. Every value
// travels as a bound parameter; statements run in SQLite's autocommit mode, so each
// write is a transaction of its own.
class SqliteConnection final {
public:
    // Opens (and creates) the file and sets the 5-second wait on a locked file.
    static std::unique_ptr<SqliteConnection> open(const QString &path, SqliteError *error);
    ~SqliteConnection();
    SqliteConnection(const SqliteConnection &) = delete;
    SqliteConnection &operator=(const SqliteConnection &) = delete;

    // Runs a statement to its end; rows it yields are dropped.
    bool exec(const QString &sql, const QVariantList &params, SqliteError *error);
    // Runs a query; each row maps column names to values (integer, real, text, blob, null).
    // maxRows < 0 reads every row.
    bool query(const QString &sql, const QVariantList &params, QList<QVariantMap> *rows,
               SqliteError *error, int maxRows = -1);

    // Rows the last INSERT, UPDATE or DELETE touched (for UPDATE: every matched row).
    int changes() const;
    qint64 lastInsertRowId() const;

private:
    explicit SqliteConnection(sqlite3 *db) : m_db(db) {}
    bool run(const QString &sql, const QVariantList &params, QList<QVariantMap> *rows,
             int maxRows, SqliteError *error);

    sqlite3 *m_db;
};

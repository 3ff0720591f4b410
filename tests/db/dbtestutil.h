/*
 * Gives database tests a capture of the logger's lines and raw SQL access through
 * SqliteConnection. The raw helpers print an SQL error with qWarning and carry on, so a failure
 * doesn't stop the test by itself.
 */
#pragma once

#include "utils/database/db_logger.h"
#include "utils/database/sqliteconnection.h"

#include <QList>
#include <QStringList>
#include <QTest>

#include <utility>

// Collects the database logger's lines while it lives.
class DbLogCapture {
public:
    DbLogCapture()
    {
        // The earlier sink is kept and put back by the destructor, so nested captures must end in
        // reverse order.
        m_previous = db_logger::setSink([this](db_logger::Level level, const QString &message) {
            lines.append({level, message});
        });
    }
    ~DbLogCapture() { db_logger::setSink(std::move(m_previous)); }
    // The installed sink points at this object, and a copy would restore the earlier sink a second
    // time.
    DbLogCapture(const DbLogCapture &) = delete;
    DbLogCapture &operator=(const DbLogCapture &) = delete;

    QStringList messages() const
    {
        QStringList out;
        for (const auto &line : lines)
            out << line.second;
        return out;
    }
    void clear() { lines.clear(); }

    QList<std::pair<db_logger::Level, QString>> lines;

private:
    db_logger::Sink m_previous;
};

// Raw access to a database file, beside the layer under test.
inline std::unique_ptr<SqliteConnection> openRaw(const QString &path)
{
    // Null is returned when opening fails, so the caller must check before using the connection.
    SqliteError error;
    auto db = SqliteConnection::open(path, &error);
    if (!db)
        qWarning("cannot open %s: %s", qPrintable(path), qPrintable(error.message));
    return db;
}

inline void execRaw(SqliteConnection &db, const QString &sql, const QVariantList &params = {})
{
    SqliteError error;
    if (!db.exec(sql, params, &error))
        qWarning("%s: %s", qPrintable(sql), qPrintable(error.message));
}

inline QList<QVariantMap> queryRaw(SqliteConnection &db, const QString &sql,
                                   const QVariantList &params = {})
{
    SqliteError error;
    QList<QVariantMap> rows;
    if (!db.query(sql, params, &rows, &error))
        qWarning("%s: %s", qPrintable(sql), qPrintable(error.message));
    return rows;
}

inline QStringList columnNames(SqliteConnection &db, const QString &table)
{
    QStringList names;
    for (const QVariantMap &row : queryRaw(db, QStringLiteral("PRAGMA table_info(%1);").arg(table)))
        names << row.value(QStringLiteral("name")).toString();
    return names;
}

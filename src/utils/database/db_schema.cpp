/*
 * Builds the CREATE statements of the tables and parses the same text back into column names and
 * definitions. Creation, the adding of missing columns and the check of column names thus share
 * one source: a column added to a table list here reaches all three. The parser is a plain text
 * splitter made for these statements, not for SQL in general. The statements and the lookup table
 * are built on first use and kept for the life of the process.
 */
#include "utils/database/db_schema.h"

#include <QHash>
#include <QRegularExpression>

namespace db_schema {

namespace {

// numbered("value", 3, "TEXT") gives "value1 TEXT", "value2 TEXT" and "value3 TEXT"; a count of 0
// gives an empty list.
QStringList numbered(const QString &stem, int count, const QString &type)
{
    QStringList out;
    for (int i = 1; i <= count; ++i)
        out << stem + QString::number(i) + QLatin1Char(' ') + type;
    return out;
}

// columnDefinitions() splits the result at every comma, so a definition must not contain one: a
// type such as DECIMAL(10,2) would be read back as two pieces.
QString statement(const QString &table, const QStringList &definitions)
{
    return QStringLiteral("CREATE TABLE IF NOT EXISTS ") + table + QStringLiteral(" (")
           + definitions.join(QStringLiteral(", ")) + QLatin1Char(')');
}

QStringList draftTable(bool withPicture, int valueColumns)
{
    QStringList defs{QStringLiteral("id INTEGER PRIMARY KEY AUTOINCREMENT"),
                     QStringLiteral("vid TEXT UNIQUE"), QStringLiteral("title TEXT")};
    if (withPicture)
        defs << QStringLiteral("picpath TEXT");
    defs << QStringLiteral("info TEXT") << QStringLiteral("flowdata TEXT")
         << QStringLiteral("selectid INTEGER");
    // Adds selectid1 to selectid8 beside the plain selectid, nine columns in all.
    defs << numbered(QStringLiteral("selectid"), 8, QStringLiteral("INTEGER"));
    defs << QStringLiteral("status INTEGER");
    defs << numbered(QStringLiteral("value"), valueColumns, QStringLiteral("TEXT"));
    defs << QStringLiteral("add_time INTEGER NOT NULL DEFAULT 0");
    return defs;
}

QStringList libraryTable()
{
    return {QStringLiteral("id INTEGER PRIMARY KEY AUTOINCREMENT"),
            QStringLiteral("title TEXT NOT NULL"), QStringLiteral("content TEXT NOT NULL"),
            QStringLiteral("totop INTEGER"), QStringLiteral("add_time INTEGER NOT NULL DEFAULT 0")};
}

QStringList soundsTable()
{
    return {QStringLiteral("id INTEGER PRIMARY KEY AUTOINCREMENT"),
            QStringLiteral("title TEXT NOT NULL"),
            QStringLiteral("content TEXT NOT NULL"),
            QStringLiteral("wavpath16k TEXT NOT NULL"),
            QStringLiteral("fav INTEGER"),
            QStringLiteral("lang INTEGER"),
            QStringLiteral("add_time INTEGER NOT NULL DEFAULT 0")};
}

// Compares only the start of the piece, ignoring case. "vid TEXT UNIQUE" is a column because
// UNIQUE stands later, and a column name in the statements must not itself begin with one of these
// words.
bool isTableConstraint(const QString &piece)
{
    static const QStringList words{QStringLiteral("PRIMARY"), QStringLiteral("FOREIGN"),
                                   QStringLiteral("UNIQUE"), QStringLiteral("CHECK"),
                                   QStringLiteral("CONSTRAINT")};
    const QString upper = piece.toUpper();
    for (const QString &word : words)
        if (upper.startsWith(word))
            return true;
    return false;
}

QString stripQuotes(QString name)
{
    static const QString quotes = QStringLiteral("`\"'");
    while (!name.isEmpty() && quotes.contains(name.front()))
        name.remove(0, 1);
    while (!name.isEmpty() && quotes.contains(name.back()))
        name.chop(1);
    return name;
}

}  // namespace

// The statements keep this order, and callers run them one by one in it. The reference stays valid
// because the list is static.
const QStringList &tableStatements()
{
    static const QStringList list{
        statement(videos, draftTable(true, 12)),   statement(subtitles, draftTable(false, 6)),
        statement(dubs, draftTable(false, 6)),     statement(glossary, libraryTable()),
        statement(expstyle, libraryTable()),       statement(sounds, soundsTable()),
    };
    return list;
}

QString tableName(const QString &statement)
{
    static const QRegularExpression re(
        QStringLiteral(R"(CREATE\s+TABLE\s+(?:IF\s+NOT\s+EXISTS\s+)?(\w+))"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    const QRegularExpressionMatch m = re.match(statement);
    return m.hasMatch() ? m.captured(1) : QString();
}

QList<ColumnDefinition> columnDefinitions(const QString &statement)
{
    QList<ColumnDefinition> out;
    const qsizetype open = statement.indexOf(QLatin1Char('('));
    // Taking the last closing parenthesis keeps parentheses inside a definition, as in CHECK(...),
    // within the body.
    const qsizetype close = statement.lastIndexOf(QLatin1Char(')'));
    if (open < 0 || close <= open)
        return out;
    static const QRegularExpression blanks(QStringLiteral(R"(\s+)"),
                                           QRegularExpression::UseUnicodePropertiesOption);
    const QStringList pieces = statement.mid(open + 1, close - open - 1).split(QLatin1Char(','));
    for (const QString &raw : pieces) {
        const QString piece = raw.trimmed();
        if (piece.isEmpty() || isTableConstraint(piece))
            continue;
        // The first run of blanks separates name from definition: "vid TEXT UNIQUE" becomes "vid"
        // and "TEXT UNIQUE". A name with no type after it is left out of the result.
        const QRegularExpressionMatch gap = blanks.match(piece);
        if (!gap.hasMatch())
            continue;
        const QString definition = piece.mid(gap.capturedEnd()).trimmed();
        if (definition.isEmpty())
            continue;
        out.append({stripQuotes(piece.left(gap.capturedStart())), definition});
    }
    return out;
}

// The order of the tests matters, since a definition may carry only one default. "INTEGER NOT NULL
// DEFAULT 0" returns unchanged, "INTEGER" becomes "INTEGER DEFAULT 0", "TEXT NOT NULL" gets an
// empty text, and plain "TEXT" stays as it is, so old rows hold null there. SQLite refuses to add
// a NOT NULL column without a non-null default.
QString definitionForAdd(const QString &definition)
{
    const QString upper = definition.toUpper();
    if (upper.contains(QStringLiteral("DEFAULT")))
        return definition;
    static const QStringList numericWords{
        QStringLiteral("INT"),   QStringLiteral("REAL"),   QStringLiteral("INTEGER"),
        QStringLiteral("FLOAT"), QStringLiteral("DOUBLE"), QStringLiteral("BOOL"),
        QStringLiteral("NUMERIC")};
    // Searches for the word anywhere in the definition, so BIGINT counts as numeric through INT.
    for (const QString &word : numericWords)
        if (upper.contains(word))
            return definition + QStringLiteral(" DEFAULT 0");
    if (upper.contains(QStringLiteral("NOT NULL")))
        return definition + QStringLiteral(" DEFAULT ''");
    return definition;
}

const QStringList &columns(const QString &table)
{
    // Filled once from the parsed statements, so the list of permitted columns cannot drift from
    // the tables that are created.
    static const QHash<QString, QStringList> byTable = [] {
        QHash<QString, QStringList> map;
        for (const QString &stmt : tableStatements()) {
            QStringList names;
            for (const ColumnDefinition &column : columnDefinitions(stmt))
                names << column.name;
            map.insert(tableName(stmt), names);
        }
        return map;
    }();
    // Static because the function returns a reference, which must outlive the call for unknown
    // tables too.
    static const QStringList none;
    const auto it = byTable.constFind(table);
    return it == byTable.constEnd() ? none : *it;
}

bool hasColumn(const QString &table, const QString &column)
{
    return columns(table).contains(column);
}

}  // namespace db_schema

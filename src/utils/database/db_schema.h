#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The six tables of the local database, each defined by one CREATE statement that the
// schema check also reads back to find the columns an older file lacks.
namespace db_schema {

inline const QString videos = QStringLiteral("veskai_videos");
inline const QString subtitles = QStringLiteral("veskai_subtitles");
inline const QString dubs = QStringLiteral("veskai_dubs");
inline const QString glossary = QStringLiteral("veskai_glossary");
inline const QString expstyle = QStringLiteral("veskai_expstyle");
inline const QString sounds = QStringLiteral("veskai_sounds");

// Videos, subtitles, dubs, glossary, export styles, sounds: the order of creation.
const QStringList &tableStatements();

// The table a "CREATE TABLE [IF NOT EXISTS] name (...)" statement makes; empty when none.
QString tableName(const QString &statement);

struct ColumnDefinition {
    QString name;
    QString definition;  // type and constraints
};
// Column definitions between the outer parentheses; table constraints are skipped.
QList<ColumnDefinition> columnDefinitions(const QString &statement);

// The definition used to add a missing column to a table that already has rows:
// numeric types get DEFAULT 0, other NOT NULL columns DEFAULT ''.
QString definitionForAdd(const QString &definition);

// The columns of one of the six tables, in table order; empty for any other name.
// Column names that reach SQL are checked against this list.
const QStringList &columns(const QString &table);
bool hasColumn(const QString &table, const QString &column);

}  // namespace db_schema

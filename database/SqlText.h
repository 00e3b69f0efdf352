#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

namespace zv::db {

// A statement with named parameters ":NAME" turned into the engine's "?"
// markers. Quoted text, quoted identifiers and comments are left alone.
struct ParsedSql
{
    QString sql;            // with "?" markers
    QVector<int> positions; // per marker: index into names
    QStringList names;      // unique, upper-cased, in order of first use
};

ParsedSql parseNamedParameters(const QString& sql);

// Splits a script into statements: ";" ends a statement unless SET TERM
// changed the terminator; quotes and comments are respected. SET TERM lines
// themselves are not returned.
QStringList splitScript(const QString& script);

} // namespace zv::db

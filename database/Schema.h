#pragma once

#include <QString>
#include <QStringList>

namespace zv::db {

class Connection;

namespace schema {

// The schema scripts compiled into the program, in the order they apply.
QStringList scriptNames();
QString scriptText(const QString& name);

// Runs a script: statements split at the terminator (SET TERM respected),
// COMMIT commits, client-only settings are skipped. Stops at the first
// failing statement; the work of that group is rolled back.
void applyScript(Connection& connection, const QString& script);

// Creates a new database file with the whole schema. An existing file is
// an error unless replace is set.
void createDatabase(const QString& path, const QString& user, const QString& password, bool replace = false);

} // namespace schema
} // namespace zv::db

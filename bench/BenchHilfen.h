#pragma once

#include <QString>
#include <QVector>

namespace zv::db {
class Connection;
}

namespace zv::bench {

// Median of the measured values; 0 for none.
double median(QVector<double> werte);
// The processor model of this machine, for the figures' heading.
QString prozessor();
// Attaches as SYSDBA with the given password to a database file.
void verbinden(db::Connection& c, const QString& datei, const QString& passwort);
// The embedded engine needs a writable lock folder when not run as root:
// sets FIREBIRD_LOCK to a private one unless it is set (children inherit it).
void sperrordnerSetzen();

} // namespace zv::bench

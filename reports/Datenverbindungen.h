#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>

#include <optional>

namespace zv::db {
class DataSet;
}

namespace zv::reports {

// A data set of the program that report definitions read by name
// (<Daten verbindung="...">). It is read as it stands: its statement,
// parameters and calculated fields, from its first row, or only its current
// row. The registry owns nothing; a data set that is destroyed drops out.
struct Datenverbindung
{
    QPointer<db::DataSet> daten;
    bool nurAktuelleZeile = false;
};

// Registers (or replaces) a connection; names do not depend on case.
void verbindungRegistrieren(const QString& name, db::DataSet* daten, bool nurAktuelleZeile = false);
// Removes the connection, but only while it still names this data set
// (a window closing must not remove what a newer one registered).
void verbindungEntfernen(const QString& name, const db::DataSet* daten);
// The connection of that name; nothing when unknown or its data set is gone.
std::optional<Datenverbindung> verbindung(const QString& name);
QStringList verbindungsNamen();

} // namespace zv::reports

#pragma once

#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <optional>

namespace zv::db {
class DataSet;
}

namespace zv::reports {

// The rows a window shows, as statements the report runs itself on its own
// transaction: read straight from the database as pages need them, so a long
// list costs the program no memory. Values are bound, never written into the text.
struct Zeilenauswahl
{
    QString abfrage;     // the whole statement: the rows in the window's order
    QString bedingung;   // its condition alone (never empty) ...
    QString reihenfolge; // ... and its order, for a report's own statement
    QList<QPair<QString, QVariant>> parameter;
};

// What report definitions read by name (<Daten verbindung="...">,
// <Daten auswahl="...">): a data set of the program, read as it stands (its
// statement, parameters and calculated fields, from its first row, or only
// its current row); or a window's selection, asked for when a report runs.
// The registry owns nothing; a data set or owner that is destroyed drops out.
struct Datenverbindung
{
    QPointer<db::DataSet> daten;
    bool nurAktuelleZeile = false;
    std::function<Zeilenauswahl()> auswahl; // set instead of `daten`
    QPointer<QObject> besitzer;             // of `auswahl`
};

// Registers (or replaces) a connection; names do not depend on case.
void verbindungRegistrieren(const QString& name, db::DataSet* daten, bool nurAktuelleZeile = false);
// Registers (or replaces) a selection that lives as long as `besitzer`.
void auswahlRegistrieren(const QString& name, QObject* besitzer, std::function<Zeilenauswahl()> auswahl);
// Removes the connection, but only while it still names this data set or
// owner (a window closing must not remove what a newer one registered).
void verbindungEntfernen(const QString& name, const QObject* daten);
// The connection of that name; nothing when unknown or its data set is gone.
std::optional<Datenverbindung> verbindung(const QString& name);
QStringList verbindungsNamen();

} // namespace zv::reports

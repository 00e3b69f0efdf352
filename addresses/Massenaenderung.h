#pragma once

#include "addresses/AuswahlBedingung.h"

#include <QDateTime>
#include <QString>
#include <QVariant>

#include <optional>

namespace zv {

namespace db {
class Connection;
} // namespace db

// The two criteria and the sort of the selection list.
enum class AspKriterium { Egal, Mit, Ohne };
enum class EMailKriterium { Egal, Mit, Ohne };
enum class Sortierung { Keine, Suchname, PlzOrt, Name };

// The rows of a user's list under the criteria, in the sort's order. "Mit"
// means a value other than '' (NULL excluded), "Ohne" means NULL, so a row
// with '' is in neither. The order ends with the row number, so it is total
// and the printed lists keep a row's lines together.
AuswahlBedingung auswahlBedingung(int userNr, AspKriterium asp, EMailKriterium email, Sortierung sort);
// The list's select over every column of ADRESSEN.
QString auswahlSql(const AuswahlBedingung& bedingung);

// A bulk change: every set field is written (a null value writes NULL),
// unset fields stay.
struct AdressAenderung
{
    std::optional<QVariant> kategorie;
    std::optional<QVariant> gruppe;
    std::optional<QVariant> region;
    std::optional<QVariant> username;
    bool leer() const { return !kategorie && !gruppe && !region && !username; }
};

// One action booked for every listed address.
struct AktionsWerte
{
    QDate datum;
    QString thema;
    QString text;
    int aktArtNr = 0;
    QString datei;
    QString internesDokument;
    QString emailText;
    bool merken = false;
    QVariant vertNr;   // null: none
    QVariant projekt;
    QVariant kosten;   // a number, or null
    QVariant wertungNr;
};

// One task or appointment for every listed address.
struct AufgabenWerte
{
    QString absender;
    QString empfaenger;
    int vertNr = 0;
    QString art;
    int betreffKz = 0;
    QString betreffText;
    QDateTime termin;
    double dauer = 0;
    int aufgabeKz = 0;
    QString aufgabeText;
};

// The end of a bulk delete: addresses deleted, and the one the database
// refused (0 when none) with the engine's text.
struct LoeschErgebnis
{
    int geloescht = 0;
    int verweigert = 0;
    QString fehler;
};

// The bulk runs over the rows a condition selects, each by set statements
// joined with the list (no list of numbers is ever sent). A change, the
// actions and the tasks each run in one transaction of their own: all rows or
// none, the failure thrown to the caller. Rows whose address is gone are
// skipped.
class Massenlauf
{
public:
    Massenlauf(db::Connection& verbindung, AuswahlBedingung bedingung);

    // Addresses changed (each once, also when listed twice).
    int aendern(const AdressAenderung& aenderung) const;
    // Actions booked, one per row.
    int aktionenEintragen(const AktionsWerte& werte) const;
    // Tasks created, one per row.
    int aufgabenEintragen(const AufgabenWerte& werte) const;
    // Address by address in the list's order, each committed together with
    // its list rows; a refusal ends the run with that address and its rows
    // left in place. List rows of addresses already gone are removed.
    LoeschErgebnis loeschen() const;
    // Every shown row out of the list in one statement; ADRESS stays.
    int listeLeeren() const;

private:
    db::Connection& m_verbindung;
    AuswahlBedingung m_bedingung;
};

} // namespace zv

#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>
#include <random>

namespace zv::db {
class Connection;
}

namespace zv::bench {

// One generated address with the values its contacts and actions build on.
struct Adresse
{
    int nummer = 0;
    QString suchname;
    QString name;
    QString bezeich;   // null when the address has no second line
    QString abteilung; // null for most addresses
    QString strasse;
    QString land;
    QString plz;
    QString ort;
    QString telefon;
    QString fax;
    QString email;
    QString homepage;
    QString kundennr;
    int turnustage = 0;
    QString username;

    // Parts the contacts reuse: area code, main number, mail domain.
    QString vorwahl;
    QString rufnummer;
    QString domain;
};

// A contact person of an address.
struct Ansprechpartner
{
    QString anrede;
    QString name; // first and last name
    QString funktion;
    QString telefon;
    QString mobiltel;
    QString fax;
    QString email;
    bool hauptansprechpartner = false;

    QString anzeigename() const { return anrede + QLatin1Char(' ') + name; }
    // As the object of a sentence ("mit Herrn Hans Müller").
    QString imSatz() const
    {
        return (anrede == QLatin1String("Herr") ? QStringLiteral("Herrn") : anrede) + QLatin1Char(' ') + name;
    }
};

// Fills a database with realistic German test data (addresses, contact
// persons, actions, tasks). The same seed gives the same data on every
// machine: only std::mt19937 output is used, no library distribution.
class Datengenerator
{
public:
    struct Umfang
    {
        int adressen = 1000;
        int ansprechProAdresse = 2;
        int aktionenProAdresse = 5;
        int aufgabenProAdresse = 1;
        // Recompute the index selectivities at the end, as every road that
        // fills a database in bulk does; off for a database as the program's
        // own inserts leave it.
        bool indexStatistik = true;
        // Addresses (with their rows) per transaction.
        int adressenJeTransaktion = 10000;
    };

    struct Ergebnis
    {
        qint64 adressen = 0;
        qint64 ansprechpartner = 0;
        qint64 aktionen = 0;
        qint64 aufgaben = 0;
        int ersteAdresse = 0; // key of the first new address
    };

    // A task load as the task counters and lists meet it: many tasks, one
    // user with a long history of which only a few are open or unseen, and
    // deputy periods around the reference day.
    struct AufgabenUmfang
    {
        int aufgaben = 1000000;
        QString benutzer = QStringLiteral("HMEIER");
        int benutzerAufgaben = 100000;
        int benutzerOffen = 2000;     // open tasks of the user
        int benutzerUngesehen = 300;  // of those, not yet seen
        bool indexStatistik = true;
    };

    // Represented firms, article groups, articles and turnover lines over
    // the addresses already in the database. Amounts are exact cents; about
    // one line in thirty is a credit note (negative amount), one in twenty
    // has no firm and one in twenty no article.
    struct UmsatzUmfang
    {
        int vertretungen = 50;
        int artikelgruppen = 20;
        int artikel = 1000;
        qint64 zeilen = 1000000;
        int jahre = 3; // lines spread over the years before the reference day
        bool indexStatistik = true;
        qint64 zeilenJeTransaktion = 100000;
    };

    struct UmsatzErgebnis
    {
        int vertretungen = 0;
        int artikelgruppen = 0;
        int artikel = 0;
        qint64 zeilen = 0;
    };

    // Called now and then with the addresses written so far.
    using Fortschritt = std::function<void(int erledigt, int gesamt)>;

    explicit Datengenerator(quint32 seed = 4711);

    // The next address of the sequence, with the given key.
    Adresse naechsteAdresse(int nummer);
    // The next contact person for an address.
    Ansprechpartner naechsterAnsprechpartner(const Adresse& adresse, bool hauptansprechpartner);

    // The fifteen ADRESS columns every address fills (key first), and the
    // values of an address in that order: shared by the generator and the
    // benchmarks, so both write the same columns.
    static QStringList adressSpalten();
    static QVariantList adressWerte(const Adresse& adresse);

    // Writes the data through one prepared statement per table with bound
    // values, committing after every adressenJeTransaktion addresses (a
    // failure rolls back only the running batch). Keys come
    // in one block per table from the tables' generators, so rows already
    // in the database stay untouched. Small lookup tables (countries,
    // categories, statuses, action types, ratings, projects) are filled when empty.
    Ergebnis fuellen(db::Connection& verbindung, const Umfang& umfang, const Fortschritt& fortschritt = {});

    // Appends the tasks (without address) and the deputy periods: the user
    // deputises for SKRAUSE from 14 days before to 7 days after the reference
    // day and for JWOLF for two weeks a year ago; TBERGMANN deputises for the
    // user for a week a month ago. Other users' tasks are open one in ten.
    // Returns the number of tasks written.
    qint64 aufgabenFuellen(db::Connection& verbindung, const AufgabenUmfang& umfang, const Fortschritt& fortschritt = {});

    // Appends firms, groups, articles and turnover lines; the lines reference
    // the addresses present (none: lines without address). Keys come in one
    // block per table from the generators. `fortschritt` counts lines.
    UmsatzErgebnis umsatzFuellen(db::Connection& verbindung, const UmsatzUmfang& umfang,
                                 const Fortschritt& fortschritt = {});

    // A fixed "today" for dates, so the data do not depend on the clock.
    static QDateTime stichtag();

private:
    quint32 roh();
    int zahl(int von, int bis); // both ends included
    bool chance(int prozent);
    template <std::size_t N>
    QString wahl(const char* const (&liste)[N]);
    QString ziffern(int anzahl);
    QDateTime zeitpunkt(int tageVorher, int tageNachher);

    std::mt19937 m_zufall;
};

} // namespace zv::bench

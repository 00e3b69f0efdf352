#pragma once

#include <QDate>
#include <QPair>
#include <QString>
#include <QVariant>
#include <QVector>

namespace zv {

namespace db {
class Connection;
class DataSet;
class Query;
class Transaction;
} // namespace db

// One actions or reactions group of the standard filter ("mit" or "ohne").
struct VorgangsKriterien
{
    QDate datumVon; // null: not set
    QDate datumBis;
    int art = 0; // AKTART or REART NUMMER; 0: not set
    int projekt = 0;
    int wertung = 0;
    QString gemerkt; // "J", "N" or empty

    bool gesetzt() const;
};

// Widths of the columns the filter texts are compared with: the filter
// edits take no more characters than these, and the statement leaves room
// for the "%" that the filter adds around them. Where one text is compared
// with several columns (the address's and its contacts' numbers) the widest
// counts.
struct AdressFilterBreite
{
    static constexpr int Suchname = 30;        // ADRESS.SUCHNAME
    static constexpr int KundenNr = 15;        // ADRESS.KUNDENNR
    static constexpr int Ansprechpartner = 30; // ANSPRECH.NAME
    static constexpr int Telefon = 25;         // ADRESS.TELEFON, ANSPRECH.TELEFON, ANSPRECH.MOBILTEL
    static constexpr int Fax = 25;             // ADRESS.FAX, ANSPRECH.FAX
    static constexpr int EMail = 60;           // ADRESS.EMAIL, ANSPRECH.EMAIL
    static constexpr int Website = 60;         // ADRESS.HOMEPAGE
    static constexpr int Plz = 10;             // ADRESS.PLZ
    static constexpr int Benutzer = 40;        // ADRESS.USERNAME
};

// Text compared without regard to case: the database upper-cases both sides
// by its own rules ("ß" stays "ß", "ä" becomes "Ä" whatever the column's
// collation), so text saved by the program is found as it was typed. The
// parameter is as wide as the column plus two "%".
QString grossWie(const QString& spalte, const QString& parameter, int breite);

// The message for a date field whose text is no real date (31.02.2025):
// the filter does not run, since the date would count as not set.
QString ungueltigesDatum(const QString& text, const QString& feld);

// Order of the address list (cbSortierung).
enum class AdressSortierung { Keine, Suchname, Name, PlzOrt };

// Every criterion of the quick filter page and the standard filter page of
// the address window, as the controls give them. Empty texts, null dates and
// numbers <= 0 mean "not set".
struct AdressFilterKriterien
{
    bool exakteSuche = false; // "exakte Suche": no "%" appended

    // Quick filter page
    QString schnellSuchname; // edFilter_Suchname
    QDate terminVon;         // edTermin_Von: open tasks from that day
    QDate terminBis;         // edTermin_Bis: open tasks up to that day
    bool nurGemerkte = false; // "Nur gemerkte Adressen ": KONTAKT_MERKEN = 'J'
    QString zustaendig;      // cbFilter_Zustaendig: login name

    // Standard filter page
    QString kundenNr;
    QString suchname;
    QString suchnameVon;
    QString suchnameBis;
    QString ansprechpartner;
    QString komTelefon;
    QString komFax;
    QString komEMail;
    QString komWebsite;
    QString land; // country code
    int region = 0;
    QString plzVon;
    QString plzBis;
    int kategorie = 0;
    int gruppe = 0;
    int kennzeichnung = 0;
    int status = 0;
    QString benutzer; // compared with like, no wildcard added
    int vertretung = 0; // VERTFIRM NUMMER
    int tour = 0;       // TOUREN NUMMER
    VorgangsKriterien aktionenMit;
    VorgangsKriterien aktionenOhne;
    VorgangsKriterien reaktionenMit;
    VorgangsKriterien reaktionenOhne;
    QDate aufgabenVon; // dateFilterTerminVon: tasks in any state
    QDate aufgabenBis; // dateFilterTerminBis
    QString doublettenSuchname; // pick list "Ja" / "Nein"
    QString doublettenNamen;

    AdressSortierung sortierung = AdressSortierung::Suchname;
};

// A statement made of fixed fragments and named parameters, with the values.
struct FilterAnweisung
{
    QString sql;
    QVector<QPair<QString, QVariant>> parameter;

    void binden(db::Query& query) const;
    void binden(db::DataSet& dataSet) const;
};

// Builds the statement of the address list from the filter criteria
// (_Filter_Setzen). Criteria on other tables become EXISTS / NOT EXISTS
// sub-queries of the one statement, so no address numbers travel through
// the program and any number of matches works.
class AdressFilter
{
public:
    explicit AdressFilter(const AdressFilterKriterien& kriterien);

    // The list: the ADRESS columns without the remark blob, ordered as chosen.
    FilterAnweisung liste() const;

    // One statement per criterion group that the window checks before it
    // replaces the list: each finds a first address that the group alone
    // admits. The communication group is not checked.
    QVector<FilterAnweisung> pruefungen() const;

    // Runs the checks; false when one group finds no address. The window
    // then shows kKeineAdressen and keeps its list.
    bool gruppenFindenAdressen(db::Connection& verbindung, db::Transaction& transaktion) const;

    static const QString kKeineAdressen;

private:
    struct Bedingung
    {
        QString sql;
        QVector<QPair<QString, QVariant>> parameter;
        bool pruefen = false;
    };

    Bedingung& neu(const QString& sql, bool pruefen = false);
    void vorgaenge(const VorgangsKriterien& k, bool reaktionen, bool ohne, const QString& praefix);
    void aufgaben(const AdressFilterKriterien& k);
    FilterAnweisung anweisung(const QString& kopf, const QVector<const Bedingung*>& bedingungen,
                              const QString& schluss) const;

    QVector<Bedingung> m_bedingungen;
    QString m_ordnung;
};

} // namespace zv

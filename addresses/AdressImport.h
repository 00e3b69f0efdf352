#pragma once

#include "addresses/ImportText.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <array>
#include <memory>

namespace zv {

namespace db {
class Connection;
class Query;
class Transaction;
} // namespace db

class Arbeitsmappe;

// One of the fourteen address fields an import fills: its label in the
// mapping grid, its column in ADRESS and the width written (0: memo).
struct ImportZiel
{
    const char* label;
    const char* spalte;
    int breite;
};
const std::array<ImportZiel, 14>& importZiele();

// The column of a target label (as the grid shows it, letter case ignored);
// empty for anything else, so that no other column of ADRESS is ever written.
QString importSpalte(const QString& label);

// The constant of a mapping source text: the text between its first double
// quote and the next; empty when there is none. Without a closing quote the
// constant is incomplete: ok becomes false.
QString importKonstante(const QString& spezifikation, bool* ok = nullptr);

// The parts of a mapping source text in their order: source field names (split at
// "+", trimmed) and the constant, which stands where it was written.
struct ImportTeil
{
    QString text;
    bool konstant = false;
};
QList<ImportTeil> importTeile(const QString& spezifikation);

// One mapping row: target label and source text.
struct ImportZuordnung
{
    QString ziel;
    QString quelle;
};

// One source record: field names ("Feld1" ... or column letters) with values.
using ImportSatz = QVector<QPair<QString, QString>>;

// The values one record gives the fourteen targets, in importZiele() order:
// for each mapping row the constant and the values of the named fields in the
// order they are written in, blank values left out, joined by one blank (a
// second row for the same target adds to it); source names compared whole,
// letter case ignored. PLZ takes the first 5 characters of each value,
// SUCHNAME is upper-cased; line breaks become a blank except in BEMERKUNG;
// every value is cut to its width by characters.
std::array<QString, 14> importAnwenden(const QList<ImportZuordnung>& zuordnung, const ImportSatz& satz);

// A cell of a workbook as the import writes it: whole numbers without
// decimals, others with a decimal comma, dates as dd.MM.yyyy.
QString importZellText(const QVariant& wert);

// Everything an import run needs.
struct ImportAuftrag
{
    enum class Art { Text, Excel };
    Art art = Art::Text;
    QString datei;
    QString blatt;            // Excel: sheet name (empty: the first)
    bool umlaute = false;     // text: DOS code page 850 for files that are not UTF-8
    bool ueberschrift = false;
    int startzeile = 1;
    QList<ImportZuordnung> zuordnung;
    // Presets, 0 or empty when not chosen.
    int kategorie = 0, gruppe = 0, status = 0, kennzeichnung = 0, region = 0, vertretung = 0;
    QString land;
    QString benutzer;
    int standardKategorie = 0;
};

// A source of records for the import.
class ImportQuelle
{
public:
    virtual ~ImportQuelle() = default;
    // The next record to import and its line or row; false at the end.
    // Throws ImportFehler naming the line or row.
    virtual bool naechster(ImportSatz& satz, int& zeile) = 0;
    // Progress in thousandths; -1 when the size is not known.
    virtual int promille() const = 0;
};

// Adds addresses from a text file or workbook. All runs on a transaction of
// its own on the given connection, committed only by abschliessen(); a
// failure, abbrechen() or destruction before then rolls everything back, so
// an import is either whole or not there. Works in slices (schritt) so that
// the caller's event loop keeps running.
class AdressImport
{
public:
    AdressImport(db::Connection& verbindung, ImportAuftrag auftrag);
    ~AdressImport();
    AdressImport(const AdressImport&) = delete;
    AdressImport& operator=(const AdressImport&) = delete;

    // Opens the source and prepares the statements. Throws ImportFehler.
    void starten();
    // Imports up to maxSaetze records; false when the source is done.
    // Throws ImportFehler (the message ends with "Es wurde nichts
    // importiert."); everything is rolled back then.
    bool schritt(int maxSaetze);
    // Commits; the number of addresses imported.
    int abschliessen();
    void abbrechen();

    int anzahl() const { return m_anzahl; }
    int promille() const;
    // SUCHNAME + "/" + NAME of the last address written.
    QString letzteAdresse() const { return m_letzte; }

    // Runs a whole import at once (for callers without a window).
    static int ausfuehren(db::Connection& verbindung, const ImportAuftrag& auftrag);

private:
    void schreiben(const ImportSatz& satz, int zeile);
    [[noreturn]] void scheitern(const QString& text);

    db::Connection& m_verbindung;
    ImportAuftrag m_auftrag;
    std::unique_ptr<ImportQuelle> m_quelle;
    std::unique_ptr<db::Transaction> m_transaktion;
    std::unique_ptr<db::Query> m_einfuegen;
    int m_anzahl = 0;
    QString m_letzte;
};

} // namespace zv

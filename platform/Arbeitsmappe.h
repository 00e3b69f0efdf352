#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QVariant>

#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

namespace zv {

// A workbook that cannot be read: missing, of no known kind or damaged.
class ArbeitsmappenFehler : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The cells of one row that hold something, by ascending column (1 = A).
class Tabellenzeile
{
public:
    // Invalid for an empty cell.
    QVariant wert(int spalte) const;
    void setzen(int spalte, const QVariant& wert);
    void reservieren(qsizetype anzahl) { m_zellen.reserve(std::size_t(anzahl)); }
    qsizetype anzahl() const { return qsizetype(m_zellen.size()); }
    // Empties the row and keeps its room for the next one.
    void leeren()
    {
        m_zellen.clear();
        m_unlesbar.clear();
    }

    // A cell that holds something the reader cannot read: it has no value,
    // and this says why. Callers that use the cell report it.
    void unlesbarSetzen(int spalte, const QString& grund);
    // The first column from `von` to `bis` whose cell cannot be read, 0 when
    // there is none; `grund` gets why.
    int ersteUnlesbare(int von, int bis, QString* grund = nullptr) const;
    bool leer() const { return m_zellen.empty() && m_unlesbar.empty(); }

private:
    std::vector<std::pair<int, QVariant>> m_zellen;
    std::vector<std::pair<int, QString>> m_unlesbar;
};

// "A" for 1, "Z" for 26, "AA" for 27.
QString spaltenName(int spalte);
// The report of a cell that cannot be read, naming sheet, row and column.
QString unlesbareZelleText(const QString& blatt, int zeile, int spalte, const QString& grund);

// A spreadsheet workbook opened for reading: .xlsx (zip with XML parts) or
// .xls (BIFF records in an OLE2 container), told apart by content, never by
// name. The sheet list, shared texts and number formats are read at opening.
//
// .xlsx sheets are streamed: rows are parsed forward as they are asked for,
// and only the row last parsed is kept, so reading a sheet row after row in
// ascending order is linear with flat memory, whatever its size. Asking for
// a row before the last one asked reads the sheet again from its start:
// correct, only slower. The file is reopened by its path for each such pass;
// when its size or modification time changed since the opening, reading is
// refused rather than mixing two versions. Each part's size is counted while
// it is inflated: more than 2 GB, more than 200 times its packed size or, for
// the shared texts, more than 256 MB refuse the file, as does a document
// type declaration (its entities could swell the text without bound).
//
// An .xls is converted to .xlsx by LibreOffice headless (a folder and
// profile of its own, the Excel filter only, the time limit of every
// LibreOffice run) and read as such, so that every cell comes as the
// spreadsheet shows it. The conversion of the last file is kept for its next
// opening while the file is unchanged. Without LibreOffice, or when it gives
// no result, the file is read whole at opening by the helper zelvaris-xls.
//
// Values: texts as QString, numbers as double, booleans as bool; a number
// with a date format as QDate, with a date and time format as QDateTime
// (local time), with a time format as QTime; error cells as their text
// ("#DIV/0!"); a formula as its last computed value.
class Arbeitsmappe
{
public:
    virtual ~Arbeitsmappe();
    Arbeitsmappe(const Arbeitsmappe&) = delete;
    Arbeitsmappe& operator=(const Arbeitsmappe&) = delete;

    // Throws ArbeitsmappenFehler.
    static std::unique_ptr<Arbeitsmappe> oeffnen(const QString& pfad);

    // The absolute path the workbook was opened from.
    QString pfad() const { return m_pfad; }
    // The worksheets in the workbook's order.
    QStringList blattNamen() const;
    // The sheet of that name, letter case ignored as the spreadsheet does;
    // -1 when there is none.
    int blattIndex(const QString& name) const;
    // A row of a sheet (rows from 1); nullptr when the row holds nothing.
    // The row stays valid until the next call of zeile() or zelle() on this
    // workbook. Throws ArbeitsmappenFehler with a German message when the
    // sheet is damaged or refused (and again on every later use of it).
    const Tabellenzeile* zeile(int blatt, int zeile);
    // One cell; invalid when empty. Throws as zeile().
    QVariant zelle(int blatt, int zeile, int spalte);

protected:
    explicit Arbeitsmappe(const QString& pfad);
    // The row of a sheet, or nullptr; throws ArbeitsmappenFehler.
    virtual const Tabellenzeile* zeileLesen(int blatt, int zeile) = 0;

    struct Blatt
    {
        QString name;
        QString fehler; // set once the sheet failed
    };
    std::vector<Blatt> m_blaetter;

private:
    QString m_pfad;
};

// The LibreOffice program that converts .xls files: a name looked up in PATH
// or a path; empty (the default) looks for "soffice", then "libreoffice". A
// program that is not found leaves .xls files to zelvaris-xls. Returns the
// setting before.
QString xlsLibreOfficeSetzen(const QString& programm);

// What a file holds by its first bytes, whatever its name.
enum class ArbeitsmappenArt { Keine, Xlsx, Xls };
ArbeitsmappenArt arbeitsmappenArt(const QString& pfad);

// A cell address such as "B3" or "AB12" (upper or lower case, without "$")
// as column (A = 1) and row; false when it is none or beyond the largest
// sheet (XFD1048576).
bool zellAdresseLesen(QStringView adresse, int& spalte, int& zeile);

} // namespace zv

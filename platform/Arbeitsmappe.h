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

private:
    std::vector<std::pair<int, QVariant>> m_zellen;
};

// A spreadsheet workbook opened for reading: .xlsx (zip with XML parts) or
// .xls (BIFF records in an OLE2 container), told apart by content, never by
// name. The sheet list is read at opening; each sheet's cells are read at its
// first use and kept, row by row, so reading a sheet row after row stays
// linear. The file is not held open: an .xlsx is kept as its bytes, so later
// changes on disk do not mix into what was read.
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
    // Reads the sheet at its first use; throws ArbeitsmappenFehler when it is
    // damaged (and again on every later use).
    const Tabellenzeile* zeile(int blatt, int zeile);
    // One cell; invalid when empty. Throws as zeile().
    QVariant zelle(int blatt, int zeile, int spalte);

protected:
    struct Blatt
    {
        QString name;
        bool gelesen = false;
        QString fehler;
        QHash<int, Tabellenzeile> zeilen;
    };

    explicit Arbeitsmappe(const QString& pfad);
    // Fills blatt.zeilen; throws ArbeitsmappenFehler.
    virtual void blattLesen(int index, Blatt& blatt) = 0;

    std::vector<Blatt> m_blaetter;

private:
    Blatt& gelesenesBlatt(int index);

    QString m_pfad;
};

// A cell address such as "B3" or "AB12" (upper or lower case, without "$")
// as column (A = 1) and row; false when it is none or beyond the largest
// sheet (XFD1048576).
bool zellAdresseLesen(QStringView adresse, int& spalte, int& zeile);

} // namespace zv

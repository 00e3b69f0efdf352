#pragma once

#include "core/Datenmodul.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>

#include <array>
#include <memory>
#include <optional>

class QComboBox;

namespace zv {

class Arbeitsmappe;
class WordDokument;

// --- Excel: the cells of one row ---------------------------------------------

// One cell as _Excel_Zeile_Lesen hands it out: row, column letter and value
// (an empty text for an empty cell).
struct recExcelZellen
{
    int Zeile = 0;
    QString Spalte;
    QVariant Wert;
};
// One record per column letter "A" to "Z", filled from the first.
using arrExcelZellen = std::array<recExcelZellen, 26>;

// A workbook as the Excel routines' callers hold it: connected by
// _Excel_Mappe_Oeffnen to the workbook the module has open, and empty again
// once the module forgets that workbook (another file, _Excel_Beenden).
class ExcelMappe
{
public:
    bool verbunden() const { return !m_mappe.expired(); }
    std::shared_ptr<Arbeitsmappe> mappe() const { return m_mappe.lock(); }
    void verbinden(const std::shared_ptr<Arbeitsmappe>& mappe) { m_mappe = mappe; }
    void trennen() { m_mappe.reset(); }

private:
    std::weak_ptr<Arbeitsmappe> m_mappe;
};

// One sheet of such a workbook.
class ExcelBlatt
{
public:
    bool verbunden() const { return !m_mappe.expired() && m_index >= 0; }
    std::shared_ptr<Arbeitsmappe> mappe() const { return m_mappe.lock(); }
    int index() const { return m_index; }
    void verbinden(const std::shared_ptr<Arbeitsmappe>& mappe, int index)
    {
        m_mappe = mappe;
        m_index = index;
    }
    void trennen()
    {
        m_mappe.reset();
        m_index = -1;
    }

private:
    std::weak_ptr<Arbeitsmappe> m_mappe;
    int m_index = -1;
};

class T_dataOleOffice;
inline T_dataOleOffice* _dataOleOffice = nullptr;

// Office documents, calendar entries and workbooks.
// Created once at start in its fixed place in the order of the data modules.
class T_dataOleOffice : public Datenmodul<T_dataOleOffice>
{
    Q_OBJECT

public:
    explicit T_dataOleOffice(QObject* parent = nullptr);

    // --- Word: letters filled from templates ---------------------------------

    // The format of the last document looked at ("docx", "odt", "doc", "rtf").
    QString WordVersion;

    // Sets one value by the mode (upper-cased): "ALLE" sets the form field and
    // replaces "#" + name (result of the replace), "TEXTFELDER" only the form
    // field, "SUCHENERSETZEN" only the replace; any other mode does nothing
    // and gives false. Never raises.
    bool _Word_Felder_Setzen(const QString& Modus, WordDokument* WordApp, const QString& Feldname,
                             const QString& Wert);
    // The form field named Feldname gets Wert; false, silently, when absent.
    bool _Word_Textfeld_Setzen(WordDokument* WordApp, const QString& Feldname, const QString& Wert);
    // Every "#" + Feldname (whole word, any letter case) becomes Wert.
    bool _Word_Suchen_Ersetzen(WordDokument* WordApp, const QString& Feldname, const QString& Wert);
    // Remembers and returns the document's format.
    QString _Word_Version_Ermitteln(WordDokument* WordApp, QString& Version);

    // --- Excel: workbooks read for the address import ------------------------
    // (dataOleOfficeExcel.cpp) Workbooks are .xlsx or .xls files, read by the
    // program itself; one is open at a time and kept until another file or
    // _Excel_Beenden, each sheet read once.

    ExcelMappe ExcelWorkbook1;
    ExcelBlatt ExcelWorksheet1;

    // True from the first _Excel_Datei_Oeffnen or _Excel_Mappe_Oeffnen until
    // _Excel_Beenden.
    bool _Excel_Verbunden() const { return m_excelVerbunden; }

    // Shows the workbook to the user in the desktop's program for it; false
    // when the file is missing, would run as a program, or nothing opens it.
    bool _Excel_Datei_Oeffnen(const QString& Dateiname);
    // Opens the workbook for reading and connects Mappe to it; the file that
    // is already open is not read again. False when the name is blank or the
    // file cannot be read.
    bool _Excel_Mappe_Oeffnen(ExcelMappe& Mappe, const QString& Dateiname);
    // Forgets the open workbook; nothing when none was connected. Warnungen
    // has nothing to govern: a workbook read here holds no changes.
    void _Excel_Beenden(bool Warnungen);
    // Fills Liste with the worksheet names in the workbook's order; on failure
    // the error box "Die Tabellen in der Exceldatei konnten nicht ermittelt
    // werden!" and false.
    bool _Excel_Tabellen_Ermitteln(ExcelMappe& Mappe, QComboBox* Liste);
    // Reads the cells VonSpalte to BisSpalte (letters "A" to "Z") of row Zeile
    // of the sheet Tabelle (blank: "Tabelle1") into Werte, from its first
    // record on; the number of cells that are not blank after trimming, -1
    // when the sheet is missing, the columns are no letters A to Z or run
    // backwards, or the workbook cannot be read.
    int _Excel_Zeile_Lesen(ExcelMappe& Mappe, const QString& Tabelle, int Zeile, const QString& VonSpalte,
                           const QString& BisSpalte, arrExcelZellen& Werte);
    // Finds the row of VonZeile to BisZeile with the most filled cells in
    // VonSpalte to BisSpalte (the earlier row on a tie) and reads it over "A"
    // to "Z" into Werte; false when no row holds anything.
    bool _Excel_Kopfzeile_Lesen(ExcelMappe& Mappe, const QString& Tabelle, int VonZeile, int BisZeile,
                                const QString& VonSpalte, const QString& BisSpalte, arrExcelZellen& Werte,
                                int& Zeile);
    // The value of a cell such as "$B$3" (invalid when empty); throws
    // ArbeitsmappenFehler when the sheet is not connected, the address is
    // none or the sheet cannot be read.
    void _Excel_Zelle_Lesen(ExcelBlatt& Blatt, const QString& Adresse, QVariant& Wert);

    // --- Calendar entries (dataOleOfficeTermin.cpp) ---------------------------

    // Writes the appointment as an iCalendar file into the folder
    // _Termin_Ordner() and hands it to the desktop's calendar. Erinnern adds
    // a reminder one minute before the start. True when the file was written
    // completely; otherwise the error window and false. Between
    // _Outlook_Verbinden and _Outlook_Trennen the entry is only gathered for
    // the run's file (true when it could be made).
    bool _Outlook_MakeTermin(const QString& Betreff, const QString& Ort, const QString& Text,
                             const QDateTime& Beginn, const QDateTime& Ende, bool Erinnern);
    // Starts a run: the following entries go into one file together.
    void _Outlook_Verbinden();
    // Ends the run: writes its entries into one calendar file and hands that
    // to the desktop once; the file's path, empty when nothing was gathered.
    // Throws std::exception when the file cannot be written (the entries are
    // dropped, nothing is handed over).
    QString _Outlook_Trennen();
    // Ends the run and drops its entries.
    void _Outlook_Verwerfen();
    // "Termine" in the outgoing documents' folder of this run, else in the
    // user's data folder (~/.local/share/Zelvaris/Termine).
    static QString _Termin_Ordner();

private:
    bool m_excelVerbunden = false;
    // The entries of the run begun by _Outlook_Verbinden.
    std::optional<QList<QByteArray>> m_lauf;
    std::shared_ptr<Arbeitsmappe> m_excelMappe;
};

} // namespace zv

#pragma once

#include <QString>

namespace zv {

class TRavePrintDialog;

namespace db {
class Connection;
class Transaction;
} // namespace db

namespace reports {

class ReportProjekt;

// Turns a PDF file into PDF/A-1b in place. On failure the file stays byte for
// byte as it was and `ErrorText` says why.
class PdfAKonverter
{
public:
    virtual ~PdfAKonverter();
    virtual bool _Convert_To_PDFA_1_4(const QString& FileName, QString& ErrorText) = 0;
};

// The text when no converter can be reached.
QString pdfAKonverterFehltText();

// For a PDF our engine laid out: the selected report of the project is laid
// out once more and written as PDF/A-1b over the file.
class BerichtPdfAKonverter final : public PdfAKonverter
{
public:
    BerichtPdfAKonverter(ReportProjekt& Projekt, db::Connection* Verbindung, db::Transaction* Transaktion)
        : m_projekt(Projekt)
        , m_verbindung(Verbindung)
        , m_transaktion(Transaktion)
    {
    }
    bool _Convert_To_PDFA_1_4(const QString& FileName, QString& ErrorText) override;

private:
    ReportProjekt& m_projekt;
    db::Connection* m_verbindung;
    db::Transaction* m_transaktion;
};

// For any other PDF: Ghostscript ("gs" on PATH) rewrites it with the sRGB
// output intent. The event loop runs while it works.
class GhostscriptPdfAKonverter final : public PdfAKonverter
{
public:
    bool _Convert_To_PDFA_1_4(const QString& FileName, QString& ErrorText) override;

    // The colour profile the output intent names.
    static QString farbprofil();
};

// The PDF/A step of the report routes: the engine's own road when the
// dialog's last run wrote that file itself, else Ghostscript. Files of
// other formats are left alone.
bool pdfAKonvertieren(TRavePrintDialog& Dialog, const QString& Datei, QString& Fehler);

} // namespace reports
} // namespace zv

#pragma once

#include <QString>

#include <functional>

class QPageLayout;
class QPrinter;
class QWidget;

namespace zv::db {
class Connection;
class Transaction;
} // namespace zv::db

namespace zv::reports {

class Layout;
class ReportProjekt;
struct Bericht;

// Writes a laid-out report in a file format of its own (RTF, HTML); the
// output system uses its own PDF when no renderer is set.
class Renderer
{
public:
    virtual ~Renderer() = default;
    virtual QString format() const = 0; // "PDF", "RTF", "HTML"
    // Writes every page of the layout (laying out the rest first) to the
    // file. False with a German message in `fehler`; no half-written file stays.
    virtual bool schreiben(Layout& layout, const QString& datei, QString* fehler) = 0;
};

// Where and how the selected report of a project goes: preview, printer or
// file, with the titles, copies and events the print routes use.
class Ausgabesystem
{
public:
    enum class Ziel { Vorschau, Drucker, Datei };

    Ziel ziel = Ziel::Vorschau;
    // File output: the output system's own PDF unless a renderer is set.
    bool eigeneAusgabe = true;
    QString ausgabeDatei;
    // The own PDF as PDF/A-1b: fonts embedded, sRGB output intent and the
    // conformance in its metadata.
    bool pdfA = false;
    Renderer* renderer = nullptr; // not owned
    QString statusTitel;
    QString vorschauTitel = QStringLiteral("Vorschau");
    QString setupTitel = QStringLiteral("Ausgabeoptionen");
    QString druckerTitel = QStringLiteral("ReportPrinter Report");
    QString druckerName; // empty: the default printer
    QString schacht;     // paper bin by name, empty: the printer's default
    int kopien = 1;
    QWidget* besitzer = nullptr; // parent of the preview

    // Before the report runs.
    std::function<void()> OnPrint;
    // After the report went to the printer or into its file.
    std::function<void()> OnAfterPrint;
    // After the user printed from the preview.
    std::function<void()> OnAfterPreviewPrint;

    // Runs the selected report of the project to the destination. False with
    // a German message in fehler() on any failure.
    bool ausfuehren(ReportProjekt& projekt, db::Connection* verbindung, db::Transaction* transaktion);
    QString fehler() const { return m_fehler; }

    // Prints every page of the layout (laying out the rest first) on a
    // printer set up by the caller, `kopien` times unless the printer makes
    // the copies itself. The printer route and the preview's "Drucken" both
    // print here. False with a German message in fehler().
    bool drucken(Layout& layout, QPrinter& drucker);
    // A4 with the report's margins and orientation.
    static QPageLayout seitenformat(const Bericht& bericht);

    // Called on every printer just before its pages print. Tests point it at
    // a PDF file here, as the build machines have no printers.
    static std::function<void(QPrinter&)> druckerUmleitung;

private:
    bool dateiSchreiben(const Bericht& bericht, Layout& layout);
    bool druckerAusgabe(const Bericht& bericht, Layout& layout);

    QString m_fehler;
};

} // namespace zv::reports

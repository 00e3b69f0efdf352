#pragma once

// Print runs of the windows written to PDF files, for tests that read the
// output back.

#include "core/dataGlobal.h"
#include "reports/RavePrintDialog.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#include <utility>

namespace zv::test {

// The print settings closed with "Ausgabe starten": every listed report (or
// only those named in `nur`) ticked for a PDF file "<report>.pdf" in `ordner`.
class BerichteInDateien final : public DruckEinstellungen
{
public:
    explicit BerichteInDateien(QString ordner, QStringList nur = {})
        : m_ordner(std::move(ordner))
        , m_nur(std::move(nur))
    {
    }
    bool Execute(TRavePrintDialog&, TRaveReportListe& liste) override
    {
        for (auto& o : liste) {
            o->Ausgeben = m_nur.isEmpty() || m_nur.contains(o->Report);
            o->Print = o->EMail = o->Fax = false;
            o->Datei = true;
            o->ExportFormat = QStringLiteral("PDF");
            o->ExportDateiname = o->Report + QStringLiteral(".pdf");
            o->ExportDatei = m_ordner + QLatin1Char('/') + o->ExportDateiname;
        }
        return true;
    }

private:
    QString m_ordner;
    QStringList m_nur;
};

// Copies the program's report files from `quelle` into `ziel` and makes it
// the report folder of the run; false when a file could not be copied.
inline bool berichteInstallieren(const QString& quelle, const QString& ziel)
{
    QDir().mkpath(ziel);
    for (const QString& datei : QDir(quelle).entryList({QStringLiteral("*.rav")}))
        if (!QFile::copy(quelle + QLatin1Char('/') + datei, ziel + QLatin1Char('/') + datei))
            return false;
    _dataGlobal->ReportPfad = ziel + QLatin1Char('/');
    return true;
}

} // namespace zv::test

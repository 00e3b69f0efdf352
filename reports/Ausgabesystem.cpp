#include "reports/Ausgabesystem.h"

#include "database/DatabaseError.h"
#include "platform/Druckerschicht.h"
#include "platform/Prompt.h"
#include "reports/ReportEngine.h"
#include "reports/Vorschau.h"

#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QSaveFile>

#include <memory>

namespace zv::reports {

namespace {

// The resolution the layout measures text at, so that lines break in the
// PDF where the layout broke them.
constexpr int PdfAufloesung = 1200;

// Paints every page of a fully laid-out report, `kopien` times in a row.
// False when the device cannot be painted on.
bool seitenMalen(const Layout& layout, QPagedPaintDevice& geraet, int kopien)
{
    QPainter maler;
    if (!maler.begin(&geraet))
        return false;
    bool erste = true;
    for (int k = 0; k < kopien; ++k)
        for (int i = 0; i < layout.seiten().size(); ++i) {
            if (!erste && !geraet.newPage())
                return false;
            erste = false;
            layout.seiteMalen(i, maler);
        }
    return maler.end();
}

void fertigLegen(Layout& layout)
{
    while (layout.weiter()) {
    }
}

} // namespace

std::function<void(QPrinter&)> Ausgabesystem::druckerUmleitung;

QPageLayout Ausgabesystem::seitenformat(const Bericht& bericht)
{
    return QPageLayout(QPageSize(QPageSize::A4), bericht.quer ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(bericht.randLinks, bericht.randOben, bericht.randRechts, bericht.randUnten),
                       QPageLayout::Millimeter);
}

bool Ausgabesystem::ausfuehren(ReportProjekt& projekt, db::Connection* verbindung, db::Transaction* transaktion)
{
    m_fehler.clear();
    const Bericht* b = projekt.bericht();
    if (!b) {
        m_fehler = QStringLiteral("Es ist kein Bericht ausgewählt.");
        return false;
    }
    if (ziel == Ziel::Datei && ausgabeDatei.trimmed().isEmpty()) {
        m_fehler = QStringLiteral("Für den Bericht „%1“ ist keine Ausgabedatei angegeben.").arg(b->name);
        return false;
    }
    if (OnPrint)
        OnPrint();
    try {
        auto layout = std::make_unique<Layout>(*b, verbindung, transaktion, projekt.parameter());
        switch (ziel) {
        case Ziel::Datei:
            if (!dateiSchreiben(*b, *layout))
                return false;
            break;
        case Ziel::Drucker:
            if (!druckerAusgabe(*b, *layout))
                return false;
            break;
        case Ziel::Vorschau: {
            // The first page before the window opens, so that a report that
            // cannot be read opens none; the window lays out the rest.
            layout->weiter();
            TFVorschau vorschau(*b, std::move(layout), *this, besitzer);
            prompts().execDialog(vorschau);
            return true;
        }
        }
    } catch (const db::DatabaseError& e) {
        m_fehler = QStringLiteral("Der Bericht „%1“ kann nicht gelesen werden: %2").arg(b->name, e.message());
        return false;
    } catch (const std::exception& e) {
        m_fehler = QString::fromStdString(e.what());
        return false;
    }
    if (OnAfterPrint)
        OnAfterPrint();
    return true;
}

bool Ausgabesystem::dateiSchreiben(const Bericht& bericht, Layout& layout)
{
    if (renderer) {
        QString fehler;
        if (!renderer->schreiben(layout, ausgabeDatei, &fehler)) {
            m_fehler = fehler.isEmpty()
                           ? QStringLiteral("Die Datei „%1“ kann nicht geschrieben werden.").arg(ausgabeDatei)
                           : fehler;
            return false;
        }
        return true;
    }
    fertigLegen(layout);
    // Written through a save file: a failed run leaves no half file and an
    // older file of that name intact.
    QSaveFile datei(ausgabeDatei);
    bool gut = datei.open(QIODevice::WriteOnly);
    if (gut) {
        QPdfWriter pdf(&datei);
        pdf.setResolution(PdfAufloesung);
        if (pdfA)
            pdf.setPdfVersion(QPagedPaintDevice::PdfVersion_A1b);
        pdf.setTitle(bericht.name);
        pdf.setCreator(QStringLiteral("Zelvaris"));
        pdf.setPageLayout(seitenformat(bericht));
        gut = seitenMalen(layout, pdf, 1);
    }
    if (!gut || !datei.commit()) {
        datei.cancelWriting();
        m_fehler = QStringLiteral("Die Datei „%1“ kann nicht geschrieben werden.").arg(ausgabeDatei);
        return false;
    }
    return true;
}

bool Ausgabesystem::druckerAusgabe(const Bericht& bericht, Layout& layout)
{
    auto malen = [&](QPrinter& drucker) {
        drucker.setPageLayout(seitenformat(bericht));
        return drucken(layout, drucker);
    };
    if (druckerUmleitung && druckerName.isEmpty()) {
        // The default printer of a test, redirected into a file.
        QPrinter drucker(QPrinter::HighResolution);
        drucker.setDocName(druckerTitel);
        drucker.setCopyCount(qMax(1, kopien));
        return malen(drucker);
    }
    QString fehler;
    if (!druckerschicht().drucken(DruckAuftrag{druckerName, druckerTitel, kopien, schacht}, malen, &fehler)) {
        if (m_fehler.isEmpty())
            m_fehler = fehler;
        return false;
    }
    return true;
}

bool Ausgabesystem::drucken(Layout& layout, QPrinter& drucker)
{
    m_fehler.clear();
    try {
        fertigLegen(layout);
    } catch (const db::DatabaseError& e) {
        m_fehler = QStringLiteral("Der Bericht kann nicht gelesen werden: %1").arg(e.message());
        return false;
    }
    if (druckerUmleitung)
        druckerUmleitung(drucker);
    // A printer that cannot make copies itself gets every page again.
    const int kopienSelbst = drucker.supportsMultipleCopies() ? 1 : qMax(1, drucker.copyCount());
    if (!seitenMalen(layout, drucker, kopienSelbst)) {
        m_fehler = QStringLiteral("Der Bericht kann nicht auf „%1“ gedruckt werden.")
                       .arg(drucker.printerName().isEmpty() ? QStringLiteral("dem Drucker") : drucker.printerName());
        return false;
    }
    return true;
}

} // namespace zv::reports

// The report routes' own writers on an address list of N generated
// addresses: HTML and RTF beside the engine's plain PDF of the same rows;
// the list as PDF/A-1b beside the plain PDF; Ghostscript turning the plain
// PDF into PDF/A while a timer measures the longest stall of the event
// loop; peak memory.

#include "bench/BenchHilfen.h"
#include "bench/Datengenerator.h"
#include "database/Connection.h"
#include "database/Schema.h"
#include "database/Transaction.h"
#include "platform/Konsole.h"
#include "reports/Ausgabesystem.h"
#include "reports/Dateischreiber.h"
#include "reports/PdfAKonverter.h"
#include "reports/ReportEngine.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>

using namespace zv;

namespace {

const QString kPasswort = QStringLiteral("masterkey");

const QByteArray kDefinition = R"(<Projekt version="1">
<Bericht name="Adressliste">
<Seite links="20" rechts="10" oben="15" unten="15"/>
<Daten>SELECT NUMMER, NAME, STRASSE, PLZ, ORT FROM ADRESS ORDER BY NUMMER</Daten>
<Band art="Seitenkopf" hoehe="8"><Text breite="100" hoehe="6" groesse="12" fett="ja">Adressliste</Text></Band>
<Band art="Detail" hoehe="4.5">
 <Feld name="NUMMER" breite="15" format="0"/><Feld name="NAME" x="16" breite="60"/>
 <Feld name="STRASSE" x="77" breite="45"/><Feld name="PLZ" x="123" breite="12"/><Feld name="ORT" x="136" breite="44"/>
</Band>
<Band art="Seitenfuss" hoehe="6"><Seitenzahl y="1" breite="180" ausrichtung="mitte" groesse="8"/></Band>
</Bericht>
</Projekt>)";

// Seconds for one output of the list into `datei`.
double ausgabe(reports::ReportProjekt& projekt, db::Connection& c, db::Transaction& tr, const QString& datei,
               reports::Renderer* renderer, bool pdfA)
{
    reports::Ausgabesystem system;
    system.ziel = reports::Ausgabesystem::Ziel::Datei;
    system.ausgabeDatei = datei;
    system.renderer = renderer;
    system.pdfA = pdfA;
    QElapsedTimer uhr;
    uhr.start();
    if (!system.ausfuehren(projekt, &c, &tr))
        throw std::runtime_error(system.fehler().toStdString());
    return bench::sekunden(uhr);
}

QString mb(const QString& datei)
{
    return QString::number(QFileInfo(datei).size() / 1048576.0, 'f', 1);
}

} // namespace

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral("Misst HTML-, RTF- und PDF/A-Ausgabe einer Adressliste."));
    p.addHelpOption();
    p.addOption({QStringLiteral("adressen"), QStringLiteral("Anzahl der Adressen."), QStringLiteral("anzahl"),
                 QStringLiteral("100000")});
    p.process(app);
    const int adressen = bench::positiveZahl(p, QStringLiteral("adressen"));
    if (adressen < 0)
        return 2;
    bench::sperrordnerSetzen();
    QTemporaryDir ordner(QDir::temp().filePath(QStringLiteral("zv-bench-ausgabe-XXXXXX")));
    ordner.setAutoRemove(qEnvironmentVariableIsEmpty("ZV_BENCH_BEHALTEN"));
    auto& out = konsoleAus();
    try {
        const QString datei = ordner.filePath(QStringLiteral("ausgabe.fdb"));
        db::schema::createDatabase(datei, QStringLiteral("SYSDBA"), kPasswort, true);
        db::Connection c;
        bench::verbinden(c, datei, kPasswort);
        {
            bench::Datengenerator generator;
            bench::Datengenerator::Umfang umfang;
            umfang.adressen = adressen;
            umfang.ansprechProAdresse = 0;
            umfang.aktionenProAdresse = 0;
            umfang.aufgabenProAdresse = 0;
            generator.fuellen(c, umfang);
        }
        db::Transaction tr(&c);
        tr.start();
        const QString rav = ordner.filePath(QStringLiteral("a.rav"));
        QFile f(rav);
        f.open(QIODevice::WriteOnly);
        f.write(kDefinition);
        f.close();
        reports::ReportProjekt projekt;
        if (!projekt.oeffnen(rav) || !projekt.berichtWaehlen(QStringLiteral("Adressliste"))) {
            konsoleFehler() << projekt.fehler() << Qt::endl;
            return 1;
        }

        out << "bench_ausgabedienste: address list of " << adressen << " addresses, " << bench::prozessor()
            << Qt::endl;
        const QString pdf = ordner.filePath(QStringLiteral("liste.pdf"));
        ausgabe(projekt, c, tr, pdf, nullptr, false); // fonts and caches warm, as in a running program
        const double plain = ausgabe(projekt, c, tr, pdf, nullptr, false);
        const QString pdfa = ordner.filePath(QStringLiteral("liste-a.pdf"));
        const double archiv = ausgabe(projekt, c, tr, pdfa, nullptr, true);
        reports::HtmlRenderer html;
        const QString htmlDatei = ordner.filePath(QStringLiteral("liste.html"));
        const double h = ausgabe(projekt, c, tr, htmlDatei, &html, false);
        reports::RtfRenderer rtf;
        const QString rtfDatei = ordner.filePath(QStringLiteral("liste.rtf"));
        const double r = ausgabe(projekt, c, tr, rtfDatei, &rtf, false);
        out << QStringLiteral("  plain PDF %1 s (%2 MB); PDF/A-1b %3 s (%4 MB), ratio %5 (goal <= 1.3)")
                   .arg(plain, 0, 'f', 2)
                   .arg(mb(pdf))
                   .arg(archiv, 0, 'f', 2)
                   .arg(mb(pdfa))
                   .arg(bench::verhaeltnis(archiv, plain))
            << Qt::endl;
        out << QStringLiteral("  HTML %1 s (%2 MB), RTF %3 s (%4 MB); beside the plain PDF: %5 and %6")
                   .arg(h, 0, 'f', 2)
                   .arg(mb(htmlDatei))
                   .arg(r, 0, 'f', 2)
                   .arg(mb(rtfDatei))
                   .arg(bench::verhaeltnis(h, plain), bench::verhaeltnis(r, plain))
            << Qt::endl;

        // Ghostscript on the plain PDF; a 10 ms timer shows how long the
        // event loop was held up at the most.
        QElapsedTimer takt;
        takt.start();
        qint64 letzter = 0;
        qint64 stau = 0;
        QTimer zeitgeber;
        QObject::connect(&zeitgeber, &QTimer::timeout, [&] {
            const qint64 jetzt = takt.elapsed();
            stau = qMax(stau, jetzt - letzter);
            letzter = jetzt;
        });
        zeitgeber.start(10);
        reports::GhostscriptPdfAKonverter gs;
        QString fehler;
        QElapsedTimer uhr;
        uhr.start();
        letzter = takt.elapsed();
        const bool gut = gs._Convert_To_PDFA_1_4(pdf, fehler);
        const double gsZeit = bench::sekunden(uhr);
        zeitgeber.stop();
        out << QStringLiteral("  Ghostscript to PDF/A %1 s%2 (%3 MB), longest event-loop stall %4 ms (goal <= 200)")
                   .arg(gsZeit, 0, 'f', 2)
                   .arg(gut ? QString() : QStringLiteral(" FAILED: ") + fehler)
                   .arg(mb(pdf))
                   .arg(stau)
            << Qt::endl;
        out << QStringLiteral("  peak RSS %1 MB (goal < 300)").arg(bench::statusKb("VmHWM") / 1024.0, 0, 'f', 0)
            << Qt::endl;
    } catch (const std::exception& e) {
        konsoleFehler() << e.what() << Qt::endl;
        return 1;
    }
    return 0;
}

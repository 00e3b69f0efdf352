// The report engine on an address list: N addresses to PDF through the
// engine, side by side with a plain QPainter loop that writes the same rows
// in the same font to QPdfWriter; the same list read from a registered data
// set (incremental, as a window holds it); all for N / 2 and N to show the
// growth; the time until the first page is laid out; peak memory.

#include "bench/BenchHilfen.h"
#include "bench/Datengenerator.h"
#include "database/Connection.h"
#include "database/DataSet.h"
#include "database/Query.h"
#include "database/Schema.h"
#include "database/Transaction.h"
#include "platform/Konsole.h"
#include "reports/Datenverbindungen.h"
#include "reports/ReportEngine.h"

#include <QBuffer>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

using namespace zv;

namespace {

const QString kPasswort = QStringLiteral("masterkey");
const QString kSql = QStringLiteral("SELECT NUMMER, NAME, STRASSE, PLZ, ORT FROM ADRESS WHERE NUMMER <= :BIS ORDER BY NUMMER");

// One list, read by SQL and from a registered data set.
const QByteArray kDefinition = QStringLiteral(R"(<Projekt version="1">
<Bericht name="Adressliste">
<Daten>SELECT NUMMER, NAME, STRASSE, PLZ, ORT FROM ADRESS WHERE NUMMER &lt;= :BIS ORDER BY NUMMER</Daten>%1</Bericht>
<Bericht name="Datensatz"><Daten verbindung="RvBenchAdressen"/>%1</Bericht>
</Projekt>)")
                                   .arg(QStringLiteral(R"(
<Seite links="20" rechts="10" oben="15" unten="15"/>
<Band art="Seitenkopf" hoehe="8"><Text breite="100" hoehe="6" groesse="12" fett="ja">Adressliste</Text></Band>
<Band art="Detail" hoehe="4.5">
 <Feld name="NUMMER" breite="15" format="0"/><Feld name="NAME" x="16" breite="60"/>
 <Feld name="STRASSE" x="77" breite="45"/><Feld name="PLZ" x="123" breite="12"/><Feld name="ORT" x="136" breite="44"/>
</Band>
<Band art="Seitenfuss" hoehe="6"><Seitenzahl y="1" breite="180" ausrichtung="mitte" groesse="8"/></Band>
)"))
                                   .toUtf8();

void fuellen(const QString& datei, int zeilen)
{
    db::schema::createDatabase(datei, QStringLiteral("SYSDBA"), kPasswort, true);
    db::Connection c;
    bench::verbinden(c, datei, kPasswort);
    db::Transaction tr(&c);
    tr.start();
    db::Query q(&c, &tr);
    q.setSql(QStringLiteral("INSERT INTO ADRESS (NUMMER, NAME, STRASSE, PLZ, ORT) VALUES (:N, :NAME, :STRASSE, :PLZ, :ORT)"));
    q.prepare();
    for (int i = 1; i <= zeilen; ++i) {
        q.setParam(QStringLiteral("N"), i);
        q.setParam(QStringLiteral("NAME"), QStringLiteral("Müller & Söhne GmbH %1").arg(i));
        q.setParam(QStringLiteral("STRASSE"), QStringLiteral("Hauptstraße %1").arg(i % 200 + 1));
        q.setParam(QStringLiteral("PLZ"), QStringLiteral("%1").arg(10000 + i % 89999));
        q.setParam(QStringLiteral("ORT"), i % 2 ? QStringLiteral("München") : QStringLiteral("Köln"));
        q.exec();
    }
    tr.commit();
}

// The same rows in the same font, one line per row, without the engine.
void schleife(db::Connection& c, db::Transaction& tr, int bis, const QString& ziel)
{
    QPdfWriter pdf(ziel);
    pdf.setResolution(1200);
    pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(20, 15, 10, 15),
                                  QPageLayout::Millimeter));
    QPainter maler(&pdf);
    QFont f(QStringLiteral("Liberation Sans"));
    f.setPointSizeF(10);
    maler.setFont(f);
    const double proMm = pdf.logicalDpiY() / 25.4;
    db::Query q(&c, &tr);
    q.setSql(kSql);
    q.setParam(QStringLiteral("BIS"), bis);
    q.exec();
    double y = 8;
    const double xs[] = {0, 16, 77, 123, 136};
    const double ws[] = {15, 60, 45, 12, 44};
    while (q.next()) {
        if (y + 4.5 > 267 - 6) {
            pdf.newPage();
            y = 8;
        }
        for (int s = 0; s < 5; ++s)
            maler.drawText(QRectF(xs[s] * proMm, y * proMm, ws[s] * proMm, 4.5 * proMm), Qt::AlignLeft | Qt::AlignTop,
                           q.value(s).toString());
        y += 4.5;
    }
}

} // namespace

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral("Misst die Berichtsausgabe einer Adressliste als PDF."));
    p.addHelpOption();
    p.addOption({QStringLiteral("adressen"), QStringLiteral("Anzahl der Adressen."), QStringLiteral("anzahl"),
                 QStringLiteral("100000")});
    p.process(app);
    const int adressen = bench::positiveZahl(p, QStringLiteral("adressen"));
    if (adressen < 0)
        return 2;
    bench::sperrordnerSetzen();
    QTemporaryDir ordner(QDir::temp().filePath(QStringLiteral("zv-bench-report-XXXXXX")));
    ordner.setAutoRemove(qEnvironmentVariableIsEmpty("ZV_BENCH_BEHALTEN"));
    auto& out = konsoleAus();
    try {
        const QString datei = ordner.filePath(QStringLiteral("report.fdb"));
        fuellen(datei, adressen);
        db::Connection c;
        bench::verbinden(c, datei, kPasswort);
        db::Transaction tr(&c);
        tr.start();
        QByteArray text = kDefinition;
        QBuffer puffer(&text);
        puffer.open(QIODevice::ReadOnly);
        QString fehler;
        const auto projekt = reports::projektLesen(puffer, &fehler);
        if (!projekt) {
            konsoleFehler() << fehler << Qt::endl;
            return 1;
        }
        const QString rav = ordner.filePath(QStringLiteral("a.rav"));
        QFile f(rav);
        f.open(QIODevice::WriteOnly);
        f.write(kDefinition);
        f.close();

        out << "bench_report: address list to PDF, " << bench::prozessor() << Qt::endl;
        double engineHalb = 0;
        double datensatzHalb = 0;
        for (const int n : {adressen / 2, adressen}) {
            QElapsedTimer uhr;
            uhr.start();
            {
                reports::Layout layout(projekt->berichte[0], &c, &tr, {{QStringLiteral("BIS"), n}});
                layout.weiter();
            }
            const double ersteSeite = bench::sekunden(uhr);

            reports::ReportProjekt rp;
            rp.oeffnen(rav);
            rp.berichtWaehlen(QStringLiteral("Adressliste"));
            rp.setParameter(QStringLiteral("BIS"), n);
            const QString pdfEngine = ordner.filePath(QStringLiteral("engine.pdf"));
            uhr.restart();
            if (!rp.pdfSchreiben(&c, &tr, pdfEngine)) {
                konsoleFehler() << rp.fehler() << Qt::endl;
                return 1;
            }
            const double engine = bench::sekunden(uhr);

            const QString pdfSchleife = ordner.filePath(QStringLiteral("loop.pdf"));
            uhr.restart();
            schleife(c, tr, n, pdfSchleife);
            const double loop = bench::sekunden(uhr);

            // The same list from a data set the way a window holds it: open
            // with its first block, read on by the report as pages need rows.
            double datensatz = 0;
            {
                db::DataSet daten(&c, &tr);
                daten.setSelectSql(kSql);
                daten.setParam(QStringLiteral("BIS"), n);
                daten.setIncremental(true);
                uhr.restart();
                daten.open();
                reports::verbindungRegistrieren(QStringLiteral("RvBenchAdressen"), &daten);
                rp.berichtWaehlen(QStringLiteral("Datensatz"));
                if (!rp.pdfSchreiben(&c, &tr, ordner.filePath(QStringLiteral("dataset.pdf")))) {
                    konsoleFehler() << rp.fehler() << Qt::endl;
                    return 1;
                }
                datensatz = bench::sekunden(uhr);
                reports::verbindungEntfernen(QStringLiteral("RvBenchAdressen"), &daten);
            }
            if (n == adressen)
                out << QStringLiteral("  growth %1 / %2 rows: SQL %3, data set %4 (goal <= 2.2)")
                           .arg(n)
                           .arg(adressen / 2)
                           .arg(bench::verhaeltnis(engine, engineHalb), bench::verhaeltnis(datensatz, datensatzHalb))
                    << Qt::endl;
            engineHalb = engine;
            datensatzHalb = datensatz;
            out << QStringLiteral("  %1 rows: engine %2 s (%3 MB), loop %4 s (%5 MB), ratio %6 (goal <= 1.5); "
                                  "first page %7 s (goal <= 1); data set %8 s; peak RSS %9 MB (goal < 300)")
                       .arg(n)
                       .arg(engine, 0, 'f', 2)
                       .arg(QFileInfo(pdfEngine).size() / 1048576.0, 0, 'f', 1)
                       .arg(loop, 0, 'f', 2)
                       .arg(QFileInfo(pdfSchleife).size() / 1048576.0, 0, 'f', 1)
                       .arg(bench::verhaeltnis(engine, loop))
                       .arg(ersteSeite, 0, 'f', 3)
                       .arg(datensatz, 0, 'f', 2)
                       .arg(bench::statusKb("VmHWM") / 1024.0, 0, 'f', 0)
                << Qt::endl;
        }
    } catch (const std::exception& e) {
        konsoleFehler() << e.what() << Qt::endl;
        return 1;
    }
    return 0;
}

// The report routes' own writers on an address list of N generated
// addresses: HTML and RTF beside the grid export's HTML of the same rows and
// fields and beside the engine's plain PDF; the list as PDF/A-1b beside the
// plain PDF; Ghostscript turning the plain PDF into PDF/A while a timer
// measures the longest stall of the event loop; peak memory of each step.

#include "bench/BenchGridExport.h"
#include "bench/Datengenerator.h"
#include "database/Connection.h"
#include "database/Query.h"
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
#include <QThread>
#include <QTimer>

using namespace zv;

namespace {

// Used both to create the database and to connect to it, so the two calls in main stay in step.
const QString kPasswort = QStringLiteral("masterkey");

// Shared by the report, by lesen and by the grid, which makes their times comparable. A changed
// column list also needs the Feld elements in kDefinition and the field count in lesen changed.
const QString kAuswahl = QStringLiteral("SELECT NUMMER, NAME, STRASSE, PLZ, ORT FROM ADRESS ORDER BY NUMMER");

// The select takes the place of %1 while the globals are initialised, so kAuswahl has to stay
// defined above this constant. The columns leave a gap of 1 between them and end at 136 + 44 =
// 180, the width given to the page number in the footer.
const QString kDefinition = QStringLiteral(R"(<Projekt version="1">
<Bericht name="Adressliste">
<Seite links="20" rechts="10" oben="15" unten="15"/>
<Daten>%1</Daten>
<Band art="Seitenkopf" hoehe="8"><Text breite="100" hoehe="6" groesse="12" fett="ja">Adressliste</Text></Band>
<Band art="Detail" hoehe="4.5">
 <Feld name="NUMMER" breite="15" format="0"/><Feld name="NAME" x="16" breite="60"/>
 <Feld name="STRASSE" x="77" breite="45"/><Feld name="PLZ" x="123" breite="12"/><Feld name="ORT" x="136" breite="44"/>
</Band>
<Band art="Seitenfuss" hoehe="6"><Seitenzahl y="1" breite="180" ausrichtung="mitte" groesse="8"/></Band>
</Bericht>
</Projekt>)")
                                  .arg(kAuswahl);

// One output of the list into `datei`.
bench::Messung ausgabe(reports::ReportProjekt& projekt, db::Connection& c, db::Transaction& tr, const QString& datei,
                       reports::Renderer* renderer, bool pdfA)
{
    // Only the work inside the lambda is measured. main passes a null renderer for its PDF files
    // and a renderer object for HTML and RTF. A failed output throws instead of returning, so its
    // time is not taken for a result.
    return bench::messen(datei, [&] {
        reports::Ausgabesystem system;
        system.ziel = reports::Ausgabesystem::Ziel::Datei;
        system.ausgabeDatei = datei;
        system.renderer = renderer;
        system.pdfA = pdfA;
        if (!system.ausfuehren(projekt, &c, &tr))
            throw std::runtime_error(system.fehler().toStdString());
    });
}

// The report's rows read by its select alone, every field fetched: the part
// of each output's time the grid export does not have, since the window
// read its rows before.
bench::Messung lesen(db::Connection& c, db::Transaction& tr)
{
    // The empty path stands for a step that writes no file.
    return bench::messen({}, [&] {
        db::Query q(&c, &tr);
        q.setSql(kAuswahl);
        q.exec();
        qsizetype zeichen = 0;
        // Summing the text lengths makes each of the five fields of a row be fetched and
        // converted, not just the row stepped over. The sum also serves as the check below: no
        // rows, or rows with nothing but empty fields, leave it at 0 and end the run.
        while (q.next())
            for (int i = 0; i < 5; ++i)
                zeichen += q.value(i).toString().size();
        if (zeichen == 0)
            throw std::runtime_error("Die Adressliste ist leer.");
    });
}

// The median time and the largest peak and file of the rounds.
struct Reihe
{
    // All rounds' times are kept because the median cannot be carried on from the previous median
    // alone.
    QVector<double> zeiten;
    bench::Messung groesste;

    // Despite the name groesste, its sekunden field holds the median so far, while spitzeKb only
    // ever rises. Rounds of 2.0, 3.0 and 2.5 s with peaks of 180, 210 and 190 MB end as 2.5 s and
    // 210 MB.
    void add(const bench::Messung& m)
    {
        zeiten.append(m.sekunden);
        groesste.spitzeKb = qMax(groesste.spitzeKb, m.spitzeKb);
        groesste.dateiBytes = m.dateiBytes;
        groesste.sekunden = bench::median(zeiten);
    }
};

// Divides by 1024 * 1024 and keeps one decimal: 1572864 bytes become "1.5".
QString mb(qint64 bytes)
{
    return QString::number(bytes / 1048576.0, 'f', 1);
}

} // namespace

int main(int argc, char* argv[])
{
    // Has to come before the QApplication, which loads its platform plugin in the constructor. Any
    // value from the environment is overwritten.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral("Misst HTML-, RTF- und PDF/A-Ausgabe einer Adressliste."));
    p.addHelpOption();
    p.addOption({QStringLiteral("adressen"), QStringLiteral("Anzahl der Adressen."), QStringLiteral("anzahl"),
                 QStringLiteral("100000")});
    p.addOption({QStringLiteral("runden"), QStringLiteral("Wiederholungen; der Median zählt."), QStringLiteral("anzahl"),
                 QStringLiteral("3")});
    p.addOption({QStringLiteral("nur-dateien"),
                  QStringLiteral("Nur HTML, RTF und der Grid-Export; ohne PDF, PDF/A und Ghostscript.")});
    p.process(app);
    const bool mitPdf = !p.isSet(QStringLiteral("nur-dateien"));
    const int adressen = bench::positiveZahl(p, QStringLiteral("adressen"));
    // With a bad address count the rounds are not even looked at; -1 carries the error on, so the
    // one test below covers both options.
    const int runden = adressen < 0 ? -1 : bench::positiveZahl(p, QStringLiteral("runden"));
    if (runden < 0)
        return 2;
    bench::sperrordnerSetzen();
    // Declared outside the try block, so the connection and the other objects in there are
    // destroyed before the folder and the database file in it are removed.
    QTemporaryDir ordner(QDir::temp().filePath(QStringLiteral("zv-bench-ausgabe-XXXXXX")));
    // A non-empty ZV_BENCH_BEHALTEN keeps the folder with the database and all outputs for
    // inspection.
    ordner.setAutoRemove(qEnvironmentVariableIsEmpty("ZV_BENCH_BEHALTEN"));
    auto& out = konsoleAus();
    try {
        const QString datei = ordner.filePath(QStringLiteral("ausgabe.fdb"));
        db::schema::createDatabase(datei, QStringLiteral("SYSDBA"), kPasswort, true);
        db::Connection c;
        bench::verbinden(c, datei, kPasswort);
        {
            // The list reads only ADRESS, so the other per-address counts are set to 0 and add
            // neither filling time nor database size.
            bench::Datengenerator generator;
            bench::Datengenerator::Umfang umfang;
            umfang.adressen = adressen;
            umfang.ansprechProAdresse = 0;
            umfang.aktionenProAdresse = 0;
            umfang.aufgabenProAdresse = 0;
            generator.fuellen(c, umfang);
        }
        // This one transaction serves the report outputs, the plain read and the grid.
        db::Transaction tr(&c);
        tr.start();
        const QString rav = ordner.filePath(QStringLiteral("a.rav"));
        QFile f(rav);
        f.open(QIODevice::WriteOnly);
        f.write(kDefinition.toUtf8());
        // Closing flushes the buffered text to disk; oeffnen below reads the definition back from
        // this path.
        f.close();
        reports::ReportProjekt projekt;
        // The report is chosen only once the project has opened, and the name must match the
        // Bericht element in kDefinition.
        if (!projekt.oeffnen(rav) || !projekt.berichtWaehlen(QStringLiteral("Adressliste"))) {
            konsoleFehler() << projekt.fehler() << Qt::endl;
            return 1;
        }

        out << "bench_ausgabedienste: address list of " << adressen << " addresses, " << bench::prozessor() << ", "
            << QThread::idealThreadCount() << " threads, " << runden << " rounds (median)" << Qt::endl;
        out << QStringLiteral("%1 %2 %3 %4").arg(QStringLiteral("output"), -26).arg(QStringLiteral("time [s]"), 9)
                   .arg(QStringLiteral("peak RSS [MB]"), 14).arg(QStringLiteral("file [MB]"), 10)
            << Qt::endl;
        qint64 spitzeKb = 0;
        // Besides printing, this raises the overall peak, so a row that is not passed through here
        // does not count towards the memory goal. The column widths repeat those of the heading
        // above.
        auto zeile = [&](const QString& was, const Reihe& r) {
            spitzeKb = qMax(spitzeKb, r.groesste.spitzeKb);
            out << QStringLiteral("%1 %2 %3 %4")
                       .arg(was, -26)
                       .arg(r.groesste.sekunden, 9, 'f', 3)
                       .arg(r.groesste.spitzeKb / 1024.0, 14, 'f', 1)
                       .arg(mb(r.groesste.dateiBytes), 10)
                << Qt::endl;
        };

        // Call it after the last zeile call, since it judges the peak collected up to then. The
        // limit is in KB: 300 * 1024 = 307200, and exactly that much already misses the goal.
        auto spitzeMelden = [&] {
            out << QStringLiteral("  peak RSS %1 MB (goal < 300): %2")
                       .arg(spitzeKb / 1024.0, 0, 'f', 0)
                       .arg(QString::fromLatin1(bench::ziel(spitzeKb < 300 * 1024)))
                << Qt::endl;
        };

        // Fonts, colour profile and caches warm, as in a running program.
        const QString pdf = ordner.filePath(QStringLiteral("liste.pdf"));
        const QString pdfa = ordner.filePath(QStringLiteral("liste-a.pdf"));
        if (mitPdf) {
            // The results of these two outputs are dropped; they only warm up, and the rounds
            // below overwrite their files.
            ausgabe(projekt, c, tr, pdf, nullptr, false);
            ausgabe(projekt, c, tr, pdfa, nullptr, true);
        }

        reports::HtmlRenderer html;
        reports::RtfRenderer rtf;
        const QString htmlDatei = ordner.filePath(QStringLiteral("liste.html"));
        const QString rtfDatei = ordner.filePath(QStringLiteral("liste.rtf"));
        const QString gridDatei = ordner.filePath(QStringLiteral("grid.html"));
        Reihe plain, archiv, h, r, g, l;
        // Each round runs every output once instead of one output many times in a row, so a slow
        // spell of the machine is spread over all of them.
        for (int runde = 0; runde < runden; ++runde) {
            if (mitPdf) {
                // The file left here by the last round is the one Ghostscript converts further
                // down.
                plain.add(ausgabe(projekt, c, tr, pdf, nullptr, false));
                archiv.add(ausgabe(projekt, c, tr, pdfa, nullptr, true));
            }
            h.add(ausgabe(projekt, c, tr, htmlDatei, &html, false));
            r.add(ausgabe(projekt, c, tr, rtfDatei, &rtf, false));
            l.add(lesen(c, tr));
        }
        {
            // The grid holds the same rows and fields as the report, read
            // before its exports as the window has them; opened after the
            // report's outputs, so that their peaks do not count its rows.
            bench::ExportGrid grid(c, tr, kAuswahl);
            // All rounds export from the one grid, so its rows are loaded once.
            for (int runde = 0; runde < runden; ++runde)
                g.add(grid.exportieren({TExportTyp::Html, {}, false}, gridDatei));
        }
        if (mitPdf) {
            zeile(QStringLiteral("report, plain PDF"), plain);
            zeile(QStringLiteral("report, PDF/A-1b"), archiv);
        }
        zeile(QStringLiteral("report, HTML"), h);
        zeile(QStringLiteral("report, RTF"), r);
        zeile(QStringLiteral("report's select, read"), l);
        zeile(QStringLiteral("grid export, HTML"), g);

        const double exportZeit = g.groesste.sekunden;
        // With --nur-dateien no PDF was added to the series; this value is used only below the
        // early return for that case.
        const double pdfZeit = plain.groesste.sekunden;
        // The goals are tested on the unrounded times as a product, not on the printed ratio. With
        // a grid export of 1.2 s, 2.3 s for HTML passes, as the limit is 2.4 s.
        out << QStringLiteral("  HTML / grid export %1, RTF / grid export %2 (goal <= 2): %3, %4")
                   .arg(bench::verhaeltnis(h.groesste.sekunden, exportZeit),
                        bench::verhaeltnis(r.groesste.sekunden, exportZeit),
                        QString::fromLatin1(bench::ziel(h.groesste.sekunden <= 2 * exportZeit)),
                        QString::fromLatin1(bench::ziel(r.groesste.sekunden <= 2 * exportZeit)))
            << Qt::endl;
        if (!mitPdf) {
            spitzeMelden();
            return 0;
        }
        out << QStringLiteral("  HTML / plain PDF %1, RTF / plain PDF %2")
                   .arg(bench::verhaeltnis(h.groesste.sekunden, pdfZeit), bench::verhaeltnis(r.groesste.sekunden, pdfZeit))
            << Qt::endl;
        out << QStringLiteral("  PDF/A-1b / plain PDF %1 (goal <= 1.3): %2")
                   .arg(bench::verhaeltnis(archiv.groesste.sekunden, pdfZeit),
                        QString::fromLatin1(bench::ziel(archiv.groesste.sekunden <= 1.3 * pdfZeit)))
            << Qt::endl;

        // Ghostscript on the plain PDF; a 10 ms timer shows how long the
        // event loop was held up at the most. The stretch from the last tick
        // to the end counts as well, so a conversion that never lets the loop
        // run shows its whole time.
        QElapsedTimer takt;
        takt.start();
        qint64 letzter = 0;
        qint64 stau = 0;
        int ticks = 0;
        QTimer zeitgeber;
        // The lambda holds references to takt, letzter, stau and ticks. They are declared before
        // the timer and so outlive it, even when an exception leaves the block.
        QObject::connect(&zeitgeber, &QTimer::timeout, [&] {
            const qint64 jetzt = takt.elapsed();
            // The gap includes the timer's own interval, so a loop that runs freely still shows
            // about 10 ms.
            stau = qMax(stau, jetzt - letzter);
            letzter = jetzt;
            ++ticks;
        });
        zeitgeber.start(10);
        reports::GhostscriptPdfAKonverter gs;
        QString fehler;
        // Taken before the conversion, because the size after it is read from the same path.
        const qint64 pdfBytes = QFileInfo(pdf).size();
        QElapsedTimer uhr;
        uhr.start();
        // Starts the first gap at the conversion itself, leaving out the set-up since the timer
        // was started.
        letzter = takt.elapsed();
        const bool gut = gs._Convert_To_PDFA_1_4(pdf, fehler);
        const double gsZeit = bench::sekunden(uhr);
        // If the last tick came at 120 ms and the call returns at 450 ms, this adds a gap of 330
        // ms that no tick would have reported, and the goal of 200 is missed.
        stau = qMax(stau, takt.elapsed() - letzter);
        zeitgeber.stop();
        // A failed conversion misses the goal however short the stall was, but it does not change
        // the exit code.
        out << QStringLiteral("  Ghostscript to PDF/A %1 s%2 (%3 MB to %4 MB), %5 ticks, longest event-loop stall %6 ms "
                              "(goal <= 200): %7")
                   .arg(gsZeit, 0, 'f', 2)
                   .arg(gut ? QString() : QStringLiteral(" FAILED: ") + fehler)
                   .arg(mb(pdfBytes), mb(QFileInfo(pdf).size()))
                   .arg(ticks)
                   .arg(stau)
                   .arg(QString::fromLatin1(bench::ziel(gut && stau <= 200)))
            << Qt::endl;
        spitzeMelden();
    } catch (const std::exception& e) {
        // The errors thrown by ausgabe and lesen end here, with exit code 1; wrong options have
        // already returned 2.
        konsoleFehler() << e.what() << Qt::endl;
        return 1;
    }
    return 0;
}

// Grid export of N ADRESS rows with 15 columns (a DataSetModel in a
// QTableView, as the windows show them) to CSV and HTML files: time and the
// peak memory of the process during each export.

#include "bench/BenchGridExport.h"
#include "bench/Datengenerator.h"
#include "database/Connection.h"
#include "database/Query.h"
#include "database/Schema.h"
#include "database/Transaction.h"
#include "platform/Konsole.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QTemporaryDir>
#include <QThread>

#include <memory>

using namespace zv;

namespace {

// Fills a fresh temporary database with generated addresses, loads them into one grid and exports
// that grid several times per format. Filling runs on its own connection, committed and closed
// before main opens the one the grid reads through. Each round yields seconds, peak memory and
// file size; a format's summary takes the median time but the highest peak. The goals are only
// printed, so a missed one leaves the exit code at 0; bad arguments give 2, other failures 1.
const QString kPasswort = QStringLiteral("masterkey");

// Creates the database and inserts the rows numbered 1 to zeilen in one transaction with one
// prepared statement. An exception leaves before the commit and ends up in main's catch.
void fuellen(const QString& datei, int zeilen, quint32 seed)
{
    db::schema::createDatabase(datei, QStringLiteral("SYSDBA"), kPasswort, true);
    db::Connection c;
    bench::verbinden(c, datei, kPasswort);
    db::Transaction tr(&c);
    tr.start();
    const QStringList spalten = bench::Datengenerator::adressSpalten();
    db::Query q(&c, &tr);
    // Column names double as parameter names. With columns A and B the text becomes "insert into
    // ADRESS (A, B) values (:A, :B)": the format string supplies the first colon, the separator
    // the others.
    q.setSql(QStringLiteral("insert into ADRESS (%1) values (:%2)")
                 .arg(spalten.join(QStringLiteral(", ")), spalten.join(QStringLiteral(", :"))));
    q.prepare();
    bench::Datengenerator generator(seed);
    for (int i = 1; i <= zeilen; ++i) {
        const QVariantList werte = bench::Datengenerator::adressWerte(generator.naechsteAdresse(i));
        // Values are matched to columns by position, so adressWerte must deliver them in the order
        // of adressSpalten.
        for (qsizetype s = 0; s < spalten.size(); ++s)
            q.setParam(spalten[s], werte[s]);
        q.exec();
    }
    tr.commit();
    c.close();
}

} // namespace

int main(int argc, char* argv[])
{
    // Must be set before QApplication is constructed, because Qt picks its platform plugin there;
    // offscreen needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("bench_export"));

    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral("Misst den Grid-Export (CSV und HTML) von ADRESS-Zeilen."));
    p.addHelpOption();
    p.addOptions({
        {QStringLiteral("zeilen"), QStringLiteral("Anzahl der Adresszeilen."), QStringLiteral("anzahl"), QStringLiteral("100000")},
        {QStringLiteral("runden"), QStringLiteral("Wiederholungen; der Median zählt."), QStringLiteral("anzahl"), QStringLiteral("3")},
        {QStringLiteral("seed"), QStringLiteral("Startwert des Datengenerators."), QStringLiteral("zahl"), QStringLiteral("4711")},
    });
    p.process(app);
    bool ok = false;
    const int zeilen = p.value(QStringLiteral("zeilen")).toInt(&ok);
    // Once a number fails to parse, the later ones are skipped and ok stays false, so a later
    // valid value cannot hide the error. "--zeilen abc" gives 0 for all three and exit code 2.
    const int runden = ok ? p.value(QStringLiteral("runden")).toInt(&ok) : 0;
    const quint32 seed = ok ? p.value(QStringLiteral("seed")).toUInt(&ok) : 0;
    if (!ok || zeilen <= 0 || runden <= 0) {
        konsoleFehler() << "--zeilen, --runden und --seed müssen positive Zahlen sein." << Qt::endl;
        return 2;
    }
    bench::sperrordnerSetzen();

    // Declared outside the try block, so the folder is deleted only after grid, transaction and
    // connection are gone, also when an exception is thrown.
    QTemporaryDir ordner(QDir::temp().filePath(QStringLiteral("zv-bench-export-XXXXXX")));
    if (!ordner.isValid()) {
        konsoleFehler() << "Kein temporärer Ordner." << Qt::endl;
        return 1;
    }
    try {
        const QString datei = ordner.filePath(QStringLiteral("export.fdb"));
        fuellen(datei, zeilen, seed);

        db::Connection c;
        bench::verbinden(c, datei, kPasswort);
        db::Transaction tr(&c);
        tr.start();
        // Held by pointer so that it can be destroyed before the transaction it was built on is
        // committed.
        auto grid = std::make_unique<bench::ExportGrid>(
            c, tr,
            QStringLiteral("select %1 from ADRESS order by NUMMER")
                .arg(bench::Datengenerator::adressSpalten().join(QStringLiteral(", "))));
        // Read after the grid exists, so the figure already contains the loaded rows.
        const qint64 vorher = bench::statusKb("VmRSS");

        auto& out = konsoleAus();
        out << "bench_export: grid export of " << grid->zeilen() << " rows x " << grid->spalten() << " columns" << Qt::endl;
        out << "  machine: " << bench::prozessor() << ", " << QThread::idealThreadCount() << " threads, build " << ZV_BUILD_TYPE
            << Qt::endl;
        out << "  resident before the exports (program, engine, data set): " << vorher / 1024 << " MB" << Qt::endl;
        out << QStringLiteral("%1 %2 %3 %4 %5").arg(QStringLiteral("round"), -6).arg(QStringLiteral("format"), -7)
                   .arg(QStringLiteral("time [s]"), 9).arg(QStringLiteral("peak RSS [MB]"), 14).arg(QStringLiteral("file [MB]"), 10)
            << Qt::endl;

        const struct
        {
            const char* name;
            TExportAuftrag auftrag;
            const char* datei;
        } formate[] = {
            {"CSV", {TExportTyp::Text, QStringLiteral(","), false}, "Export.csv"},
            {"HTML", {TExportTyp::Html, {}, false}, "Export.html"},
        };
        for (const auto& f : formate) {
            QVector<double> zeiten;
            qint64 spitze = 0;
            qint64 bytes = 0;
            for (int r = 1; r <= runden; ++r) {
                // Every round of a format writes to the same path.
                const bench::Messung m = grid->exportieren(f.auftrag, ordner.filePath(QString::fromLatin1(f.datei)));
                const double s = m.sekunden;
                const qint64 hwm = m.spitzeKb;
                bytes = m.dateiBytes;
                zeiten.append(s);
                // The worst round counts for memory: peaks of 180, 210 and 190 MB report 210.
                spitze = std::max(spitze, hwm);
                out << QStringLiteral("%1 %2 %3 %4 %5")
                           .arg(r, -6)
                           .arg(QString::fromLatin1(f.name), -7)
                           .arg(s, 9, 'f', 3)
                           .arg(hwm / 1024.0, 14, 'f', 1)
                           .arg(bytes / 1048576.0, 10, 'f', 1)
                    << Qt::endl;
            }
            out << QStringLiteral("%1: median %2 s, peak RSS %3 MB (goal: under 2 s and 200 MB)")
                       .arg(QString::fromLatin1(f.name))
                       .arg(bench::median(zeiten), 0, 'f', 3)
                       .arg(spitze / 1024.0, 0, 'f', 1)
                << Qt::endl;
        }
        // The grid goes first, then the transaction ends, then the connection closes; keep this
        // order.
        grid.reset();
        tr.commit();
        c.close();
    } catch (const std::exception& e) {
        konsoleFehler() << "Fehler: " << e.what() << Qt::endl;
        return 1;
    }
    return 0;
}

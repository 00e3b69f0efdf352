// bench_adressfilter: five typical filters of the address window, built by
// AdressFilter and opened through the data layer, side by side with the same
// statement (values written as literals) run by isql-fb.
//
//   bench_adressfilter [--datei FILE] [--adressen N] [--runden R] [--isql PROGRAMM] [--ohne-statistik]
//
// The database is made by the data generator when FILE does not exist yet
// (under FILE.teil, renamed when complete), with the index selectivities
// recomputed at the end. --ohne-statistik measures a second database as well,
// filled the same way but left as the program's own inserts leave it: with
// the selectivities of the empty tables (FILE-ohne-statistik.fdb). Layer: attach, data set open with
// every row fetched, close, detach. isql-fb: the whole process run with its
// output discarded. isql-fb pays for its process start and the engine's
// load on every run ("fixed cost", one-row select); the "net" columns take it
// away, leaving the query itself. The ratio is layer / isql-fb; at most 1.5
// is the goal.

#include "addresses/AdressFilter.h"
#include "bench/BenchHilfen.h"
#include "bench/Datengenerator.h"
#include "database/Connection.h"
#include "database/DataSet.h"
#include "database/DatabaseError.h"
#include "database/Schema.h"
#include "database/Transaction.h"
#include "platform/Konsole.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>

#include <algorithm>

#include <sys/resource.h>

namespace {

namespace db = zv::db;
using zv::AdressFilter;
using zv::AdressFilterKriterien;
using zv::FilterAnweisung;
using zv::bench::cpuSekunden;
using zv::bench::sekunden;

const QString kPasswort = QStringLiteral("masterkey");

struct Fall
{
    QString name;
    AdressFilterKriterien kriterien;
};

QVector<Fall> faelle()
{
    QVector<Fall> f(5);
    f[0].name = QStringLiteral("search name prefix");
    f[0].kriterien.schnellSuchname = QStringLiteral("MÜ");
    f[1].name = QStringLiteral("category + status");
    f[1].kriterien.kategorie = 1;
    f[1].kriterien.status = 1;
    f[2].name = QStringLiteral("actions type+dates");
    f[2].kriterien.aktionenMit.art = 1;
    f[2].kriterien.aktionenMit.datumVon = QDate(2024, 10, 1);
    f[2].kriterien.aktionenMit.datumBis = QDate(2024, 12, 31);
    f[3].name = QStringLiteral("contacts' e-mail");
    f[3].kriterien.komEMail = QStringLiteral("gmx");
    f[4].name = QStringLiteral("duplicate names");
    f[4].kriterien.doublettenNamen = QStringLiteral("Ja");
    return f;
}

// The statement with its values as literals, for isql-fb. The names are the
// builder's fixed parameter names; longer names first, so that no name is
// replaced inside a longer one.
QString mitLiteralen(const FilterAnweisung& a)
{
    auto parameter = a.parameter;
    std::sort(parameter.begin(), parameter.end(),
              [](const auto& x, const auto& y) { return x.first.size() > y.first.size(); });
    QString sql = a.sql;
    for (const auto& [name, wert] : parameter)
        sql.replace(QLatin1Char(':') + name, zv::bench::literal(wert));
    return sql;
}

struct Messung
{
    double gesamt = 0;
    double cpu = 0;
    double pruefen = 0; // the window's emptiness checks, not part of the comparison
    int zeilen = 0;
};

Messung schicht(const QString& datei, const AdressFilter& filter)
{
    Messung m;
    const double cpu = cpuSekunden(RUSAGE_SELF);
    QElapsedTimer uhr;
    uhr.start();
    db::Connection c;
    zv::bench::verbinden(c, datei, kPasswort);
    db::Transaction tr(&c);
    db::DataSet ds(&c, &tr);
    filter.liste().binden(ds);
    ds.open();
    m.zeilen = ds.recordCount();
    ds.close();
    tr.commit();
    c.close();
    m.gesamt = sekunden(uhr);
    m.cpu = cpuSekunden(RUSAGE_SELF) - cpu;

    db::Connection c2;
    zv::bench::verbinden(c2, datei, kPasswort);
    db::Transaction tr2(&c2);
    uhr.restart();
    if (!filter.gruppenFindenAdressen(c2, tr2))
        m.zeilen = -1;
    m.pruefen = sekunden(uhr);
    tr2.commit();
    c2.close();
    return m;
}

// Rows of the statement as isql-fb counts them (not timed).
qint64 isqlZeilen(const QString& isql, const QString& datei, const QString& skript, const QString& sql)
{
    zv::bench::skriptSchreiben(skript, QStringLiteral("select count(*) from (%1);\n").arg(sql).toUtf8());
    const auto lauf = zv::bench::isqlAusfuehren(isql, kPasswort, datei, skript, false);
    const auto treffer = QRegularExpression(QStringLiteral("(\\d+)\\s*$")).match(QString::fromUtf8(lauf.ausgabe));
    return lauf.ok && treffer.hasMatch() ? treffer.captured(1).toLongLong() : -1;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("bench_adressfilter"));

    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral("Misst fünf Adressfilter gegen dieselbe Abfrage in isql-fb."));
    p.addHelpOption();
    p.addOptions(zv::bench::adressDatenbankOptionen(QStringLiteral("3")));
    p.addOptions({
        {QStringLiteral("ohne-statistik"),
         QStringLiteral("Auch eine zweite Datenbank ohne neu berechnete Indexstatistik messen.")},
    });
    p.process(app);

    QTemporaryDir skripte;
    const zv::bench::AdressBenchAufruf aufruf = zv::bench::adressBenchAufruf(p, skripte);
    if (aufruf.fehlercode != 0)
        return aufruf.fehlercode;
    const int runden = aufruf.runden;
    const int adressen = aufruf.adressen;
    const QString isql = aufruf.isql;
    const QString datei = aufruf.datei;

    // The databases measured: with current index selectivities and, on request,
    // one as the program's own inserts leave it.
    QVector<QPair<QString, bool>> datenbanken{{datei, true}};
    if (p.isSet(QStringLiteral("ohne-statistik"))) {
        QString ohne = datei;
        if (ohne.endsWith(QLatin1String(".fdb")))
            ohne.chop(4);
        datenbanken.append({ohne + QStringLiteral("-ohne-statistik.fdb"), false});
    }

    try {
        for (const auto& [pfad, statistik] : std::as_const(datenbanken)) {
            if (!QFileInfo::exists(pfad))
                zv::bench::datenbankErzeugen(pfad, adressen, statistik, kPasswort);
        }

        zv::konsoleAus() << "bench_adressfilter: address filters, data layer vs. isql-fb" << Qt::endl;
        zv::konsoleAus() << "  machine:  " << zv::bench::prozessor() << ", " << QThread::idealThreadCount() << " threads, "
              << QSysInfo::prettyProductName() << Qt::endl;
        zv::konsoleAus() << "  engine:   Firebird " << zv::bench::engineVersion(datei, kPasswort) << " embedded" << Qt::endl;
        zv::konsoleAus() << "  build:    " << ZV_BUILD_TYPE << ", Qt " << qVersion() << Qt::endl;
        zv::konsoleAus() << "  database: " << datei << " (" << QString::number(QFileInfo(datei).size() / 1048576.0, 'f', 0)
              << " MB), " << runden << (runden == 1 ? " round" : " rounds") << Qt::endl
              << Qt::endl;

        const QString leer = QDir(skripte.path()).filePath(QStringLiteral("leer.sql"));
        zv::bench::skriptSchreiben(leer, "select 1 from RDB$DATABASE;\n");

        bool fehlerfrei = true;
        QVector<double> leerlaeufe;
        for (const auto& [datei, statistik] : std::as_const(datenbanken)) {
            zv::konsoleAus() << (statistik ? "index statistics: current" : "index statistics: as built on the empty tables")
                             << " (" << datei << ")" << Qt::endl;
            zv::konsoleAus() << QString::asprintf("%-20s %7s %9s %9s %6s %9s %6s %9s %9s %6s %9s", "filter", "rows", "layer",
                                       "isql-fb", "ratio", "isql net", "ratio", "cpu layer", "cpu isql", "ratio", "checks")
                  << Qt::endl;
            for (const Fall& fall : faelle()) {
                const AdressFilter filter(fall.kriterien);
                const QString sql = mitLiteralen(filter.liste());
                const QString skript = QDir(skripte.path()).filePath(QStringLiteral("filter.sql"));
                zv::bench::skriptSchreiben(skript, (sql + QStringLiteral(";\n")).toUtf8());

                QVector<double> s, i, n, sc, ic, pr;
                int zeilen = 0;
                for (int r = 0; r < runden; ++r) {
                    const Messung m = schicht(datei, filter);
                    const auto lauf = zv::bench::isqlAusfuehren(isql, kPasswort, datei, skript, true);
                    if (!lauf.ok) {
                        zv::konsoleFehler() << fall.name << ": isql-fb: " << lauf.meldung << Qt::endl;
                        fehlerfrei = false;
                    }
                    const double fix = zv::bench::isqlAusfuehren(isql, kPasswort, datei, leer, true).gesamt;
                    leerlaeufe.append(fix);
                    s << m.gesamt;
                    i << lauf.gesamt;
                    n << lauf.gesamt - fix;
                    sc << m.cpu;
                    ic << lauf.cpu;
                    pr << m.pruefen;
                    zeilen = m.zeilen;
                }
                const qint64 beiIsql = isqlZeilen(isql, datei, QDir(skripte.path()).filePath(QStringLiteral("anzahl.sql")), sql);
                if (beiIsql != zeilen) {
                    zv::konsoleFehler() << fall.name << ": rows differ: layer " << zeilen << ", isql-fb " << beiIsql << Qt::endl;
                    fehlerfrei = false;
                }
                using zv::bench::median;
                using zv::bench::verhaeltnis;
                zv::konsoleAus() << QString::asprintf("%-20s %7d %9.3f %9.3f %6s %9.3f %6s %9.3f %9.3f %6s %9.3f", qPrintable(fall.name),
                                           zeilen, median(s), median(i), qPrintable(verhaeltnis(median(s), median(i))),
                                           median(n), qPrintable(verhaeltnis(median(s), median(n))), median(sc), median(ic),
                                           qPrintable(verhaeltnis(median(sc), median(ic))), median(pr))
                      << Qt::endl;
            }
            zv::konsoleAus() << Qt::endl;
        }
        zv::konsoleAus() << QString::asprintf("isql-fb fixed cost per run (start, attach, one-row select, detach): %.3f s",
                                   zv::bench::median(leerlaeufe))
              << Qt::endl;
        return fehlerfrei ? 0 : 1;
    } catch (const db::DatabaseError& e) {
        zv::konsoleFehler() << e.message() << Qt::endl;
        if (!e.sql().isEmpty())
            zv::konsoleFehler() << e.sql() << Qt::endl;
        return 1;
    }
}

// bench_vorgaenge: the overview of all actions and reactions on the generated
// database of 100,000 addresses with 500,000 actions, unfiltered and for one
// address, ordered by date as the window opens it. Per case: the time to the
// first rows as the window gets them (statement built, data set opened to
// read as the grid scrolls, the rows counted by the engine), the time to read
// every row, and isql-fb's time for the same statement with the values as
// literals (whole process minus an empty run, output discarded); then the
// process's peak memory.
//
//   bench_vorgaenge [--datei FILE] [--adressen N] [--runden R] [--isql PROGRAMM]
//
// Goals: first rows and full read within 1.5 times isql-fb, under 500 MB.

#include "activities/GesamtAR.h"
#include "activities/Vorgaenge.h"
#include "bench/BenchHilfen.h"
#include "database/Connection.h"
#include "database/DataSet.h"
#include "database/DatabaseError.h"
#include "database/Query.h"
#include "database/Transaction.h"
#include "platform/Konsole.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>

namespace {

namespace db = zv::db;
using zv::bench::median;
using zv::bench::sekunden;

const QString kPasswort = QStringLiteral("masterkey");

struct Messung
{
    double erste = 0;
    double gesamt = 0;
    int zeilen = 0;
    int gezaehlt = 0;
};

Messung liste(db::Connection& c, const zv::TGesamtARAbfrage& a)
{
    Messung m;
    db::Transaction t(&c);
    t.start();
    QElapsedTimer uhr;
    uhr.start();
    db::DataSet ds(&c, &t);
    ds.setIncremental(true, 200);
    zv::vorgangsRechenfelder(&ds);
    ds.setSelectSql(a.Sql);
    a.binden(ds);
    ds.open();
    db::Query zaehlen(&c, &t);
    zaehlen.setSql(a.zaehlSql());
    for (const auto& [name, wert] : a.Parameter)
        zaehlen.setParam(name, wert);
    zaehlen.exec();
    m.gezaehlt = zaehlen.next() ? zaehlen.value(0).toInt() : -1;
    m.erste = sekunden(uhr);
    ds.fetchAll();
    m.zeilen = ds.recordCount();
    m.gesamt = sekunden(uhr);
    ds.close();
    t.commit();
    return m;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral("Vorgangs-Übersicht auf 100.000 Adressen mit 500.000 Aktionen neben isql-fb."));
    p.addHelpOption();
    p.addOptions(zv::bench::adressDatenbankOptionen(QStringLiteral("3"),
                                                    QStringLiteral("zv-vorgaenge-bench/adressen-100000.fdb")));
    p.process(app);
    QTemporaryDir skripte;
    const auto aufruf = zv::bench::adressBenchAufruf(p, skripte);
    if (aufruf.fehlercode != 0)
        return aufruf.fehlercode;

    auto& out = zv::konsoleAus();
    try {
        if (!QFileInfo::exists(aufruf.datei))
            zv::bench::datenbankErzeugen(aufruf.datei, aufruf.adressen, true, kPasswort);
        out << "Engine " << zv::bench::engineVersion(aufruf.datei, kPasswort) << ", " << zv::bench::prozessor() << Qt::endl;

        db::Connection c;
        zv::bench::verbinden(c, aufruf.datei, kPasswort);
        int adresse = 0;
        {
            // An address in the middle of the key range that has actions.
            db::Transaction t(&c);
            t.start();
            db::Query q(&c, &t);
            q.setSql(QStringLiteral("select first 1 ADRESSNR from AKTION where ADRESSNR >= "
                                    "(select (min(NUMMER) + max(NUMMER)) / 2 from ADRESS where NUMMER > 0) order by ADRESSNR"));
            q.exec();
            adresse = q.next() ? q.value(0).toInt() : 0;
            t.commit();
        }
        c.close();
        zv::TGesamtARFilter eineAdresse;
        eineAdresse.AdressNr = adresse;

        const QString leer = skripte.filePath(QStringLiteral("leer.sql"));
        zv::bench::skriptSchreiben(leer, "select 1 from RDB$DATABASE;\n");
        for (const auto& [name, filter] : {std::pair{QStringLiteral("ohne Filter"), zv::TGesamtARFilter()},
                                           std::pair{QStringLiteral("eine Adresse (%1)").arg(adresse), eineAdresse}}) {
            const zv::TGesamtARAbfrage a = zv::gesamtARAbfrage(filter, zv::TGesamtARSortierung::Datum);
            QVector<double> erste, gesamt;
            Messung m;
            // The embedded engine lets isql-fb in only when this process has detached.
            zv::bench::verbinden(c, aufruf.datei, kPasswort);
            for (int r = 0; r <= aufruf.runden; ++r) {
                m = liste(c, a);
                if (r > 0) { // the first run warms the cache
                    erste.append(m.erste);
                    gesamt.append(m.gesamt);
                }
            }
            c.close();
            const QString skript = skripte.filePath(QStringLiteral("liste.sql"));
            zv::bench::skriptSchreiben(skript, (zv::bench::mitLiteralen(a.Sql, a.Parameter) + QStringLiteral(";\n")).toUtf8());
            const double e = median(erste);
            const double g = median(gesamt);
            const double i = zv::bench::isqlNettoMedian(aufruf.isql, kPasswort, aufruf.datei, skript, leer, aufruf.runden);
            out << name << ": " << m.zeilen << " Zeilen (gezählt " << m.gezaehlt << "); erste Zeilen "
                << QString::number(e, 'f', 3) << " s, Verhältnis " << zv::bench::verhaeltnis(e, i)
                << " (Ziel <= 1,5: " << (e <= 1.5 * i ? "erreicht" : "verfehlt") << "); alle Zeilen "
                << QString::number(g, 'f', 3) << " s, isql-fb " << QString::number(i, 'f', 3) << " s, Verhältnis "
                << zv::bench::verhaeltnis(g, i) << " (Ziel <= 1,5: " << (g <= 1.5 * i ? "erreicht" : "verfehlt") << ")"
                << Qt::endl;
        }
        const qint64 mb = zv::bench::statusKb("VmHWM") / 1024;
        out << "Spitzenspeicher: " << mb << " MB (Ziel < 500 MB: " << (mb < 500 ? "erreicht" : "verfehlt") << ")" << Qt::endl;
    } catch (const db::DatabaseError& e) {
        zv::konsoleFehler() << e.message() << Qt::endl << e.sql() << Qt::endl;
        return 1;
    }
    return 0;
}

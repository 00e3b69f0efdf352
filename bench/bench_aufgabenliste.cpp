// bench_aufgabenliste: the task list window's seen list for one user (HMEIER,
// 100,000 of 1,000,000 tasks, with deputies) under the default filter
// ("unerledigt", up to 60 days ahead) and under "egal". Per filter: the time
// to the first rows (statement built with the deputy rows read, data set
// opened incrementally), the time to read every row, and isql-fb's time for
// the same statement with the values as literals (whole process minus an
// empty run); then the process's peak memory.
//
//   bench_aufgabenliste [--datei FILE] [--aufgaben N] [--runden R] [--isql PROGRAMM]
//
// Goals: first rows under 0.3 s, full read within 1.5 times isql-fb, under 300 MB.

#include "activities/Aufgaben.h"
#include "bench/BenchHilfen.h"
#include "database/Connection.h"
#include "database/DataSet.h"
#include "database/DatabaseError.h"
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
const QString kBenutzer = QStringLiteral("HMEIER");

// The statement with its values as literals; longer names first.
QString mitLiteralen(const zv::TAufgabenAbfrage& a)
{
    auto parameter = a.Parameter;
    for (int i = 0; i < a.Empfaenger.Namen.size(); ++i)
        parameter.append({a.Empfaenger.Namen[i], a.Empfaenger.Werte[i]});
    return zv::bench::mitLiteralen(a.Sql, parameter);
}

struct Messung
{
    double erste = 0;
    double gesamt = 0;
    int zeilen = 0;
    QString sql;
};

Messung liste(db::Connection& c, const zv::TAufgabenFilter& f)
{
    Messung m;
    db::Transaction t(&c);
    t.start();
    QElapsedTimer uhr;
    uhr.start();
    const zv::TAufgabenAbfrage a = zv::aufgabenAbfrage(f, true, &c, &t);
    db::DataSet ds(&c, &t);
    ds.setIncremental(true, 150);
    ds.setSelectSql(a.Sql);
    a.binden(ds);
    ds.open();
    m.erste = sekunden(uhr);
    ds.fetchAll();
    m.zeilen = ds.recordCount();
    m.gesamt = sekunden(uhr);
    ds.close();
    t.commit();
    m.sql = mitLiteralen(a);
    return m;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral("Aufgabenliste eines Benutzers auf 1.000.000 Aufgaben neben isql-fb."));
    p.addHelpOption();
    QTemporaryDir skripte;
    const auto aufruf = zv::bench::aufgabenBenchAufruf(p, app, QStringLiteral("5"), skripte, kPasswort);
    if (aufruf.fehlercode != 0)
        return aufruf.fehlercode;

    auto& out = zv::konsoleAus();
    try {
        out << "Engine " << zv::bench::engineVersion(aufruf.datei, kPasswort) << ", " << zv::bench::prozessor() << Qt::endl;

        const QDate stichtag(2025, 3, 31); // the generator's reference day
        zv::TAufgabenFilter standard;
        standard.Empfaenger = kBenutzer;
        standard.Bis = stichtag.addDays(60);
        zv::TAufgabenFilter egal = standard;
        egal.Status = zv::TAufgabenFilter::Egal;

        const QString leer = skripte.filePath(QStringLiteral("leer.sql"));
        zv::bench::skriptSchreiben(leer, "select 1 from RDB$DATABASE;\n");
        for (const auto& [name, filter] : {std::pair{QStringLiteral("Standard (unerledigt, bis +60 Tage)"), standard},
                                           std::pair{QStringLiteral("egal (bis +60 Tage)"), egal}}) {
            QVector<double> erste, gesamt;
            Messung m;
            db::Connection c;
            zv::bench::verbinden(c, aufruf.datei, kPasswort);
            for (int r = 0; r <= aufruf.runden; ++r) {
                m = liste(c, filter);
                if (r > 0) { // the first run warms the cache
                    erste.append(m.erste);
                    gesamt.append(m.gesamt);
                }
            }
            c.close();
            const QString skript = skripte.filePath(QStringLiteral("liste.sql"));
            zv::bench::skriptSchreiben(skript, (m.sql + QStringLiteral(";\n")).toUtf8());
            const double g = median(gesamt);
            const double i = zv::bench::isqlNettoMedian(aufruf.isql, kPasswort, aufruf.datei, skript, leer, aufruf.runden);
            out << name << ": " << m.zeilen << " Zeilen; erste Zeilen " << QString::number(median(erste), 'f', 3)
                << " s (Ziel < 0,3 s: " << (median(erste) < 0.3 ? "erreicht" : "verfehlt") << "), alle Zeilen "
                << QString::number(g, 'f', 3) << " s, isql-fb " << QString::number(i, 'f', 3) << " s, Verhältnis "
                << zv::bench::verhaeltnis(g, i) << " (Ziel <= 1,5: " << (g <= 1.5 * i ? "erreicht" : "verfehlt") << ")"
                << Qt::endl;
        }
        const qint64 mb = zv::bench::statusKb("VmHWM") / 1024;
        out << "Spitzenspeicher: " << mb << " MB (Ziel < 300 MB: " << (mb < 300 ? "erreicht" : "verfehlt") << ")" << Qt::endl;
    } catch (const db::DatabaseError& e) {
        zv::konsoleFehler() << e.message() << Qt::endl << e.sql() << Qt::endl;
        return 1;
    }
    return 0;
}

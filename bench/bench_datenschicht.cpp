// bench_datenschicht: the data layer side by side with isql-fb, the engine's
// own tool, doing the same work on the same machine in the same run.
//
//   insert  N ADRESS rows (15 columns): one prepared statement, one
//           transaction, committed  vs.  isql-fb running a script of N
//           literal INSERT statements and one COMMIT on a fresh database
//   fetch   a data set on "select * from ADRESS" with all N rows in memory
//           vs.  isql-fb running the same select with its output discarded
//
//   bench_datenschicht [--zeilen N] [--runden R] [--seed S] [--ordner DIR]
//                      [--behalten] [--isql PROGRAMM]
//
// Times are wall clock; for isql-fb the whole process run. The ratio is
// layer / isql-fb; at most 1.0 is the goal.

#include "bench/BenchHilfen.h"
#include "bench/Datengenerator.h"
#include "database/Connection.h"
#include "database/DataSet.h"
#include "database/DatabaseError.h"
#include "database/Query.h"
#include "database/Schema.h"
#include "database/Transaction.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QSysInfo>
#include <QTemporaryDir>
#include "platform/Konsole.h"

#include <QTextStream>
#include <QThread>

#include <algorithm>
#include <optional>

#include <sys/resource.h>
#include <unistd.h>

namespace {

using zv::bench::Datengenerator;
using zv::bench::IsqlLauf;
using zv::bench::cpuSekunden;
using zv::bench::literal;
using zv::bench::sekunden;
using zv::bench::verhaeltnis;
using zv::bench::skriptSchreiben;
namespace db = zv::db;

const QString kPasswort = QStringLiteral("x");

QTextStream& out()
{
    return zv::konsoleAus();
}

QTextStream& err()
{
    return zv::konsoleFehler();
}

struct SchichtEinfuegen
{
    double gesamt = 0;
    double cpu = 0;
    double verbinden = 0;
    double vorbereiten = 0;
    double ausfuehren = 0;
    double commit = 0;
    double trennen = 0;
};

struct SchichtLesen
{
    double gesamt = 0;
    double cpu = 0;
    double verbinden = 0;
    double oeffnen = 0; // prepare, execute and fetch of every row
    double schliessen = 0;
    int zeilen = 0;
};

struct Runde
{
    SchichtEinfuegen schichtEinfuegen;
    IsqlLauf isqlEinfuegen;
    SchichtLesen schichtLesen;
    IsqlLauf isqlLesen;
    IsqlLauf isqlLeer;
};

QByteArray einfuegeSkript(const QStringList& spalten, const QVector<QVariantList>& zeilen)
{
    const QString kopf = QStringLiteral("INSERT INTO ADRESS (%1) VALUES (").arg(spalten.join(QStringLiteral(", ")));
    QByteArray skript;
    skript.reserve(zeilen.size() * 320);
    QStringList werte;
    for (const QVariantList& zeile : zeilen) {
        werte.clear();
        for (const QVariant& v : zeile)
            werte.append(literal(v));
        skript += (kopf + werte.join(QStringLiteral(", ")) + QStringLiteral(");\n")).toUtf8();
    }
    skript += "COMMIT;\n";
    return skript;
}

SchichtEinfuegen schichtEinfuegen(const QString& datei, const QStringList& spalten, const QVector<QVariantList>& zeilen)
{
    SchichtEinfuegen m;
    QElapsedTimer gesamt;
    QElapsedTimer teil;
    const double cpu = cpuSekunden(RUSAGE_SELF);
    gesamt.start();
    teil.start();
    db::Connection c;
    zv::bench::verbinden(c, datei, kPasswort);
    m.verbinden = sekunden(teil);

    teil.restart();
    db::Transaction tr(&c);
    tr.start();
    db::Query q(&c, &tr);
    q.setSql(QStringLiteral("insert into ADRESS (%1) values (:%2)")
                 .arg(spalten.join(QStringLiteral(", ")), spalten.join(QStringLiteral(", :"))));
    q.prepare();
    m.vorbereiten = sekunden(teil);

    teil.restart();
    for (const QVariantList& zeile : zeilen) {
        for (int i = 0; i < spalten.size(); ++i)
            q.setParam(spalten[i], zeile[i]);
        q.exec();
    }
    m.ausfuehren = sekunden(teil);

    teil.restart();
    tr.commit();
    m.commit = sekunden(teil);

    teil.restart();
    c.close();
    m.trennen = sekunden(teil);
    m.gesamt = sekunden(gesamt);
    m.cpu = cpuSekunden(RUSAGE_SELF) - cpu;
    return m;
}

SchichtLesen schichtLesen(const QString& datei)
{
    SchichtLesen m;
    QElapsedTimer gesamt;
    QElapsedTimer teil;
    const double cpu = cpuSekunden(RUSAGE_SELF);
    gesamt.start();
    teil.start();
    db::Connection c;
    zv::bench::verbinden(c, datei, kPasswort);
    m.verbinden = sekunden(teil);

    teil.restart();
    db::Transaction tr(&c);
    db::DataSet ds(&c, &tr);
    ds.setSelectSql(QStringLiteral("select * from ADRESS"));
    ds.open();
    m.zeilen = ds.recordCount();
    m.oeffnen = sekunden(teil);

    teil.restart();
    ds.close();
    tr.commit();
    c.close();
    m.schliessen = sekunden(teil);
    m.gesamt = sekunden(gesamt);
    m.cpu = cpuSekunden(RUSAGE_SELF) - cpu;
    return m;
}

// Rows of ADRESS, read through the layer (not timed).
qint64 zeilenZaehlen(const QString& datei)
{
    return zv::bench::adressenZaehlen(datei, kPasswort);
}

void tabellenzeile(const QString& runde, const QString& messung, int zeilen, double schicht, double isql,
                   double schichtCpu, double isqlCpu)
{
    out() << QString::asprintf("%-6s %-7s %7d %10.3f %12.3f %6s   %9.3f %10.3f %6s", qPrintable(runde),
                               qPrintable(messung), zeilen, schicht, isql, qPrintable(verhaeltnis(schicht, isql)),
                               schichtCpu, isqlCpu, qPrintable(verhaeltnis(schichtCpu, isqlCpu)))
          << Qt::endl;
}

void schlusszeile(const QString& messung, double schicht, double isql)
{
    out() << QStringLiteral("%1: layer %2 s, isql-fb %3 s, ratio %4")
                 .arg(messung, QString::number(schicht, 'f', 2), QString::number(isql, 'f', 2), verhaeltnis(schicht, isql))
          << Qt::endl;
}

void datenbankAnlegen(const QString& pfad)
{
    db::schema::createDatabase(pfad, QStringLiteral("SYSDBA"), kPasswort, true);
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("bench_datenschicht"));

    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral("Misst die Datenschicht gegen isql-fb (Einfügen und Lesen von ADRESS)."));
    p.addHelpOption();
    p.addOptions({
        {QStringLiteral("zeilen"), QStringLiteral("Anzahl der Adresszeilen."), QStringLiteral("anzahl"), QStringLiteral("100000")},
        {QStringLiteral("runden"), QStringLiteral("Wiederholungen; der Median zählt."), QStringLiteral("anzahl"), QStringLiteral("1")},
        {QStringLiteral("seed"), QStringLiteral("Startwert des Datengenerators."), QStringLiteral("zahl"), QStringLiteral("4711")},
        {QStringLiteral("ordner"), QStringLiteral("Arbeitsordner für Datenbanken und Skripte (sonst ein temporärer)."),
         QStringLiteral("ordner")},
        {QStringLiteral("behalten"), QStringLiteral("Datenbanken und Skripte der letzten Runde behalten.")},
        {QStringLiteral("isql"), QStringLiteral("Das isql-Programm der Engine."), QStringLiteral("programm"),
         QStringLiteral("isql-fb")},
    });
    p.process(app);

    const int zeilen = zv::bench::positiveZahl(p, QStringLiteral("zeilen"));
    const int runden = zv::bench::positiveZahl(p, QStringLiteral("runden"));
    if (zeilen < 0 || runden < 0)
        return 2;
    bool ok = false;
    const quint32 seed = p.value(QStringLiteral("seed")).toUInt(&ok);
    if (!ok) {
        err() << "--seed muss eine Zahl sein." << Qt::endl;
        return 2;
    }
    const QString isql = zv::bench::isqlFinden(p.value(QStringLiteral("isql")));
    if (isql.isEmpty())
        return 2;
    zv::bench::sperrordnerSetzen();

    std::optional<QTemporaryDir> temp;
    QString ordner = p.value(QStringLiteral("ordner"));
    if (ordner.isEmpty()) {
        temp.emplace(QDir::temp().filePath(QStringLiteral("zv-bench-XXXXXX")));
        if (!temp->isValid()) {
            err() << "Kein temporärer Ordner." << Qt::endl;
            return 1;
        }
        temp->setAutoRemove(!p.isSet(QStringLiteral("behalten")));
        ordner = temp->path();
    } else if (!QDir().mkpath(ordner)) {
        err() << "Der Ordner " << ordner << " kann nicht angelegt werden." << Qt::endl;
        return 1;
    }
    const QDir dir(ordner);
    const QString schichtDatei = dir.absoluteFilePath(QStringLiteral("schicht.fdb"));
    const QString isqlDatei = dir.absoluteFilePath(QStringLiteral("isql.fdb"));
    const QString einfuegenSkript = dir.absoluteFilePath(QStringLiteral("insert.sql"));
    const QString lesenSkript = dir.absoluteFilePath(QStringLiteral("select.sql"));
    const QString leerSkript = dir.absoluteFilePath(QStringLiteral("leer.sql"));

    try {
        // The same rows for both sides, from the generator.
        const QStringList spalten = Datengenerator::adressSpalten();
        QVector<QVariantList> daten;
        daten.reserve(zeilen);
        Datengenerator generator(seed);
        for (int i = 1; i <= zeilen; ++i)
            daten.append(Datengenerator::adressWerte(generator.naechsteAdresse(i)));
        skriptSchreiben(einfuegenSkript, einfuegeSkript(spalten, daten));
        skriptSchreiben(lesenSkript, "select * from ADRESS;\n");
        skriptSchreiben(leerSkript, "select 1 from RDB$DATABASE;\n");

        datenbankAnlegen(schichtDatei);
        out() << "bench_datenschicht: data layer vs. isql-fb" << Qt::endl;
        out() << "  machine:  " << zv::bench::prozessor() << ", " << QThread::idealThreadCount() << " threads, "
              << QSysInfo::prettyProductName() << Qt::endl;
        out() << "  engine:   Firebird " << zv::bench::engineVersion(schichtDatei, kPasswort) << " embedded; "
              << zv::bench::prozessAusgabe(isql, {QStringLiteral("-z"), QStringLiteral("-q")}).section(QLatin1Char('\n'), 0, 0)
              << Qt::endl;
        out() << "  build:    " << ZV_BUILD_TYPE << ", Qt " << qVersion() << Qt::endl;
        out() << "  rows:     " << zeilen << " ADRESS rows, " << spalten.size() << " columns, seed " << seed << ", "
              << runden << (runden == 1 ? " round" : " rounds") << Qt::endl;
        out() << "  folder:   " << dir.absolutePath() << " (insert script "
              << QString::number(QFileInfo(einfuegenSkript).size() / 1048576.0, 'f', 1) << " MB)" << Qt::endl
              << Qt::endl;
        out() << QString::asprintf("%23s%-33s%s", "", "------- wall clock [s] -------", "------ CPU user+sys [s] ----")
              << Qt::endl;
        out() << QString::asprintf("%-6s %-7s %7s %10s %12s %6s   %9s %10s %6s", "round", "measure", "rows", "layer",
                                   "isql-fb", "ratio", "layer", "isql-fb", "ratio")
              << Qt::endl;

        QVector<Runde> ergebnisse;
        bool fehlerfrei = true;
        for (int r = 1; r <= runden; ++r) {
            if (r > 1)
                datenbankAnlegen(schichtDatei);
            datenbankAnlegen(isqlDatei);

            Runde runde;
            runde.schichtEinfuegen = schichtEinfuegen(schichtDatei, spalten, daten);
            runde.isqlEinfuegen = zv::bench::isqlAusfuehren(isql, kPasswort, isqlDatei, einfuegenSkript, false);
            // The layer's connection is closed: isql-fb may open the same file.
            runde.schichtLesen = schichtLesen(schichtDatei);
            runde.isqlLesen = zv::bench::isqlAusfuehren(isql, kPasswort, schichtDatei, lesenSkript, true);
            // What every isql-fb run costs besides its work: start, engine load, attach, detach.
            runde.isqlLeer = zv::bench::isqlAusfuehren(isql, kPasswort, schichtDatei, leerSkript, true);

            const qint64 beiSchicht = zeilenZaehlen(schichtDatei);
            const qint64 beiIsql = zeilenZaehlen(isqlDatei);
            if (beiSchicht != zeilen || beiIsql != zeilen || runde.schichtLesen.zeilen != zeilen) {
                err() << "Zeilenzahl falsch: Schicht " << beiSchicht << ", isql-fb " << beiIsql << ", gelesen "
                      << runde.schichtLesen.zeilen << " (erwartet " << zeilen << ")" << Qt::endl;
                fehlerfrei = false;
            }
            for (const IsqlLauf* lauf : {&runde.isqlEinfuegen, &runde.isqlLesen, &runde.isqlLeer}) {
                if (!lauf->ok) {
                    err() << "isql-fb: " << lauf->meldung << Qt::endl;
                    fehlerfrei = false;
                }
            }

            tabellenzeile(QString::number(r), QStringLiteral("insert"), zeilen, runde.schichtEinfuegen.gesamt,
                          runde.isqlEinfuegen.gesamt, runde.schichtEinfuegen.cpu, runde.isqlEinfuegen.cpu);
            tabellenzeile(QString::number(r), QStringLiteral("fetch"), zeilen, runde.schichtLesen.gesamt,
                          runde.isqlLesen.gesamt, runde.schichtLesen.cpu, runde.isqlLesen.cpu);
            ergebnisse.append(runde);
        }

        out() << Qt::endl << "in detail (median of the rounds):" << Qt::endl;
        auto med = [&](auto wert) {
            QVector<double> v;
            for (const Runde& r : std::as_const(ergebnisse))
                v.append(wert(r));
            return zv::bench::median(v);
        };
        const double ausfuehren = med([](const Runde& r) { return r.schichtEinfuegen.ausfuehren; });
        out() << QString::asprintf("  insert: attach %.3f s, prepare %.4f s, %d x setParam+exec %.3f s (%.1f us/row), "
                                   "commit %.3f s, detach %.3f s",
                                   med([](const Runde& r) { return r.schichtEinfuegen.verbinden; }),
                                   med([](const Runde& r) { return r.schichtEinfuegen.vorbereiten; }), zeilen, ausfuehren,
                                   ausfuehren * 1e6 / zeilen, med([](const Runde& r) { return r.schichtEinfuegen.commit; }),
                                   med([](const Runde& r) { return r.schichtEinfuegen.trennen; }))
              << Qt::endl;
        const double oeffnen = med([](const Runde& r) { return r.schichtLesen.oeffnen; });
        out() << QString::asprintf("  fetch:  attach %.3f s, open (prepare, execute, fetch %d rows) %.3f s (%.1f us/row), "
                                   "close+commit+detach %.3f s",
                                   med([](const Runde& r) { return r.schichtLesen.verbinden; }), zeilen, oeffnen,
                                   oeffnen * 1e6 / zeilen, med([](const Runde& r) { return r.schichtLesen.schliessen; }))
              << Qt::endl;
        out() << QString::asprintf("  isql-fb fixed cost per run (start, attach, one-row select, detach): %.3f s",
                                   med([](const Runde& r) { return r.isqlLeer.gesamt; }))
              << Qt::endl
              << Qt::endl;

        schlusszeile(QStringLiteral("insert"), med([](const Runde& r) { return r.schichtEinfuegen.gesamt; }),
                     med([](const Runde& r) { return r.isqlEinfuegen.gesamt; }));
        schlusszeile(QStringLiteral("fetch"), med([](const Runde& r) { return r.schichtLesen.gesamt; }),
                     med([](const Runde& r) { return r.isqlLesen.gesamt; }));

        if (!p.isSet(QStringLiteral("behalten")) && !temp) {
            for (const QString& f : {schichtDatei, isqlDatei, einfuegenSkript, lesenSkript, leerSkript})
                QFile::remove(f);
        }
        return fehlerfrei ? 0 : 1;
    } catch (const db::DatabaseError& e) {
        err() << e.message() << Qt::endl;
        if (!e.sql().isEmpty())
            err() << e.sql() << Qt::endl;
        return 1;
    }
}

// bench_aufgaben: the task counters that every client polls on each timer
// tick. On 1,000,000 tasks, one user (HMEIER) with 100,000 of them, 2,000 open
// and 300 unseen, and deputy periods, it times AUFGABEN_GETSUMMEN for that user
// as the program runs it (prepared once, executed per call) beside isql-fb's
// own elapsed time of the same statement (SET STATS), median of R calls each;
// then the process's peak memory.
//
//   bench_aufgaben [--datei FILE] [--aufgaben N] [--runden R] [--isql PROGRAMM]
//
// Goal: under 20 ms a call.

#include "bench/BenchHilfen.h"
#include "database/Connection.h"
#include "database/DatabaseError.h"
#include "database/Query.h"
#include "database/Transaction.h"
#include "platform/Konsole.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

namespace db = zv::db;
using zv::bench::median;
using zv::bench::sekunden;

const QString kPasswort = QStringLiteral("masterkey");
const QString kBenutzer = QStringLiteral("HMEIER");

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral("Aufgabenzähler AUFGABEN_GETSUMMEN auf 1.000.000 Aufgaben neben isql-fb."));
    p.addHelpOption();
    QTemporaryDir skripte;
    const auto aufruf = zv::bench::aufgabenBenchAufruf(p, app, QStringLiteral("50"), skripte, kPasswort);
    if (aufruf.fehlercode != 0)
        return aufruf.fehlercode;

    auto& out = zv::konsoleAus();
    try {

        db::Connection c;
        zv::bench::verbinden(c, aufruf.datei, kPasswort);
        db::Transaction t(&c);
        t.start();
        const QDateTime jetzt = QDateTime(QDate(2025, 3, 31), QTime(10, 0)); // the generator's reference day
        const QDateTime tagesende = QDateTime(jetzt.date(), QTime(23, 59, 59));

        {
            db::Query n(&c, &t);
            n.setSql(QStringLiteral("select count(*), sum(iif(ERLEDIGT = 'N', 1, 0)), sum(iif(GESEHEN = 'N', 1, 0)) "
                                    "from AUFGABEN where EMPFAENGER = :E"));
            n.setParam(QStringLiteral("E"), kBenutzer);
            n.exec();
            n.next();
            out << "Engine " << zv::bench::engineVersion(aufruf.datei, kPasswort) << ", " << zv::bench::prozessor() << Qt::endl;
            out << "Aufgaben von " << kBenutzer << ": " << n.value(0).toLongLong() << ", offen " << n.value(1).toLongLong()
                << ", ungesehen " << n.value(2).toLongLong() << Qt::endl;
        }

        // As the program calls it: one prepared statement, executed per tick.
        db::Query q(&c, &t);
        q.setSql(QStringLiteral("execute procedure AUFGABEN_GETSUMMEN(:CUSERNAME, :DBISDATUMZEITUNERLEDIGT, :DBISDATUMZEITERINNERN)"));
        q.prepare();
        QVector<double> zeiten;
        QString ergebnis;
        for (int r = 0; r <= aufruf.runden; ++r) {
            QElapsedTimer uhr;
            uhr.start();
            q.setParam(QStringLiteral("CUSERNAME"), kBenutzer);
            q.setParam(QStringLiteral("DBISDATUMZEITUNERLEDIGT"), tagesende);
            q.setParam(QStringLiteral("DBISDATUMZEITERINNERN"), jetzt);
            q.exec();
            q.next();
            ergebnis = QStringLiteral("gesamt %1, neu %2, unerledigt %3, erinnern %4")
                           .arg(q.value(0).toInt())
                           .arg(q.value(1).toInt())
                           .arg(q.value(2).toInt())
                           .arg(q.value(3).toInt());
            q.close();
            if (r > 0) // the first call warms the cache
                zeiten.append(sekunden(uhr) * 1000.0);
        }
        t.commit();
        c.close();
        out << "Zähler: " << ergebnis << Qt::endl;

        // isql-fb: the engine's elapsed time per statement.
        QString skript = QStringLiteral("set stats on;\n");
        const QString aufrufText = QStringLiteral("execute procedure AUFGABEN_GETSUMMEN('%1', '%2', '%3');\n")
                                       .arg(kBenutzer, tagesende.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")),
                                            jetzt.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
        for (int r = 0; r <= aufruf.runden; ++r)
            skript += aufrufText;
        const QString pfad = skripte.filePath(QStringLiteral("summen.sql"));
        zv::bench::skriptSchreiben(pfad, skript.toUtf8());
        const auto lauf = zv::bench::isqlAusfuehren(aufruf.isql, kPasswort, aufruf.datei, pfad, false);
        QVector<double> isqlZeiten;
        static const QRegularExpression elapsed(QStringLiteral("Elapsed time\\s*=\\s*([0-9.]+)"));
        auto it = elapsed.globalMatch(QString::fromUtf8(lauf.ausgabe));
        bool erster = true;
        while (it.hasNext()) {
            const double ms = it.next().captured(1).toDouble() * 1000.0;
            if (!erster)
                isqlZeiten.append(ms);
            erster = false;
        }
        if (!lauf.ok)
            out << "isql-fb: " << lauf.meldung << Qt::endl;

        const double programm = median(zeiten);
        const double isql = median(isqlZeiten);
        out << "AUFGABEN_GETSUMMEN(" << kBenutzer << "), Median aus " << zeiten.size() << " Aufrufen: Programm "
            << QString::number(programm, 'f', 2) << " ms, isql-fb " << QString::number(isql, 'f', 2) << " ms ("
            << isqlZeiten.size() << " Aufrufe), Verhältnis " << zv::bench::verhaeltnis(programm, isql) << "; Ziel < 20 ms: "
            << (programm < 20.0 ? "erreicht" : "verfehlt") << Qt::endl;
        out << "Spitzenspeicher: " << zv::bench::statusKb("VmHWM") / 1024 << " MB" << Qt::endl;
    } catch (const db::DatabaseError& e) {
        zv::konsoleFehler() << e.message() << Qt::endl << e.sql() << Qt::endl;
        return 1;
    }
    return 0;
}

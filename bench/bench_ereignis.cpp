// bench_ereignis: the event engine's pass over many rows of one user. N event
// rows (10,000 and 20,000) are committed at once; each raises an event with a
// log reaction bound to a condition. Timed: one _Check_Ereignis_Interbase as
// the program runs it, beside isql-fb doing the same log inserts and row
// deletes in one EXECUTE BLOCK on a copy of the database (the engine's
// elapsed time of the block, SET STATS); then the process's peak memory.
//
//   bench_ereignis [--datei FILE] [--isql PROGRAMM]
//
// Goals: under 1 ms a row, 20,000 rows within 2.2 times of 10,000, under 150 MB.

#include "activities/dataEreig.h"
#include "bench/BenchHilfen.h"
#include "bench/BenchProgramm.h"
#include "core/Haupt.h"
#include "core/Programm.h"
#include "core/programm/Programmblock.h"
#include "database/Connection.h"
#include "database/Query.h"
#include "database/Transaction.h"
#include "platform/Konsole.h"
#include "platform/Prompt.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace zv;

namespace {

const QString kPasswort = QStringLiteral("masterkey");

// N rows for the user in one statement.
QString fuellen(int n)
{
    return QStringLiteral("execute block as declare i integer = 0; begin while (i < %1) do begin "
                          "insert into EREIGNISSE_IB (USERNAME, EREIGNISBEZ, PARAM1BEZ, PARAM1WERT, PARAM1TYP) "
                          "values ('BENCH', 'Lieferung', 'Menge', :i + 1, 'tInteger'); i = i + 1; end end")
        .arg(n);
}

// What the engine does, as one block: a log row per event row, the row deleted.
const QString kVerarbeiten = QStringLiteral(
    "execute block as declare n integer; declare m varchar(50); begin "
    "for select NUMMER, PARAM1WERT from EREIGNISSE_IB where USERNAME = 'BENCH' order by NUMMER into :n, :m do begin "
    "delete from EREIGNISSE_IB where NUMMER = :n; "
    "if (cast(:m as integer) > 0) then "
    "insert into EREIGPROTOKOLL (EREIGNISNR, EREIGNISBEZ, USERNAME, DATUM, EREIGNISTEXT) "
    "values (1, 'Lieferung', 'Bench', current_timestamp, 'Menge ' || :m); end end");

} // namespace

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCommandLineParser p;
    p.addHelpOption();
    p.addOption({QStringLiteral("datei"), QStringLiteral("leere Datenbank"), QStringLiteral("datei"),
                 QStringLiteral(ZV_VORLAGE)});
    p.addOption({QStringLiteral("isql"), QStringLiteral("isql-Programm"), QStringLiteral("programm"),
                 QStringLiteral("isql-fb")});
    p.process(app);
    bench::sperrordnerSetzen();
    QTextStream& out = konsoleAus();

    QTemporaryDir ordner;
    bench::programmordnerEinrichten(ordner.path(), p.value(QStringLiteral("datei")), kPasswort);
    const QString datei = ordner.filePath(QStringLiteral("Daten/Zelvaris.fdb"));
    {
        db::Connection c;
        bench::verbinden(c, datei, kPasswort);
        db::Transaction t(&c);
        for (const char* sql : {
                 "insert into EREIGDEF (MODUL, EREIGNISBEZ, TYP, AKTIV) values ('BASIS', 'Lieferung', 'Interbase', 'J')",
                 "insert into EREIGPARAM (EREIGNISNR, FELD, FELDTYP, FELDBEZ, FUERTERMIN, FUEREMPFAENGER, HERKUNFT) "
                 "values (1, 'Menge', 'tInteger', '[Menge]', 'N', 'N', 'SourceField')",
                 "insert into EREIGREAKTION (NUMMER, EREIGNISNR, AKTIV, TYP, PROTOKOLL_TEXT, BEDINGUNG_CHECK, BEDINGUNG_ANDOR) "
                 "values (1, 1, 'J', 'PROTOKOLL', 'Menge [Menge]', 'J', 'UND')",
                 "insert into EREIGBEDINGUNG (REAKTIONNR, BEDINGUNG) values (1, '[Menge] > 0')"}) {
            db::Query q(&c, &t);
            q.setSql(QString::fromUtf8(sql));
            q.exec();
        }
        t.commit();
    }

    // isql-fb works on a copy of its own: the program's embedded engine holds
    // its file exclusively.
    const QString isqlDatei = ordner.filePath(QStringLiteral("isql.fdb"));
    QFile::copy(datei, isqlDatei);

    Programm::setOrdner(ordner.path());
    ScriptedPrompts antworten;
    Programmblock programm({QStringLiteral("/UAdmin")});
    if (!programm.starten())
        return 1;
    FHaupt->UserName = QStringLiteral("Bench");
    out << "bench_ereignis (" << ZV_BUILD_TYPE << "), " << bench::prozessor() << Qt::endl;
    out << "rows    engine [s]  ms/row  isql-fb [s]  log rows  peak RSS [MB]" << Qt::endl;

    const QString isql = bench::isqlFinden(p.value(QStringLiteral("isql")));
    QTemporaryDir skripte;
    QMap<int, double> zeiten;
    bool ok = true;
    // A warm-up pass of 1,000 rows, not counted.
    for (int n : {1000, 10000, 20000}) {
        {
            db::Query q(FHaupt->IBZelvaris, FHaupt->IBTransaction1);
            q.setParamCheck(false);
            q.setSql(fuellen(n));
            q.exec();
            FHaupt->IBTransaction1->commitRetaining();
        }
        QElapsedTimer uhr;
        uhr.start();
        _dataEreig->_Check_Ereignis_Interbase();
        const double s = bench::sekunden(uhr);
        zeiten[n] = s;
        db::Query z(FHaupt->IBZelvaris, FHaupt->IBTransaction1);
        z.setSql(QStringLiteral("select count(*) from EREIGPROTOKOLL"));
        z.exec();
        z.next();
        const int protokoll = z.value(0).toInt();
        z.close();
        FHaupt->IBZelvaris->executeImmediate(QStringLiteral("delete from EREIGPROTOKOLL"), FHaupt->IBTransaction1);
        FHaupt->IBTransaction1->commitRetaining();

        double isqlZeit = -1;
        if (!isql.isEmpty()) {
            // The engine's own elapsed time of the block (SET STATS).
            const QString skript = skripte.filePath(QStringLiteral("verarbeiten.sql"));
            bench::skriptSchreiben(skript, ("SET TERM ^ ;\n" + fuellen(n) + "^\nCOMMIT^\nSET STATS ON^\n" + kVerarbeiten
                                            + "^\nSET STATS OFF^\nCOMMIT^\nSET TERM ; ^\n")
                                               .toUtf8());
            const auto lauf = bench::isqlAusfuehren(isql, kPasswort, isqlDatei, skript, false);
            static const QRegularExpression elapsed(QStringLiteral("Elapsed time\\s*=\\s*([0-9.]+)"));
            const auto m = elapsed.match(QString::fromUtf8(lauf.ausgabe));
            if (lauf.ok && m.hasMatch())
                isqlZeit = m.captured(1).toDouble();
            else
                out << "isql-fb: " << lauf.meldung << Qt::endl;
        }
        const qint64 hwm = bench::statusKb("VmHWM");
        out << QStringLiteral("%1 %2 %3 %4 %5 %6")
                   .arg(n, -6)
                   .arg(s, 11, 'f', 2)
                   .arg(s * 1000.0 / n, 7, 'f', 3)
                   .arg(isqlZeit, 12, 'f', 2)
                   .arg(protokoll, 9)
                   .arg(hwm / 1024.0, 14, 'f', 1)
            << Qt::endl;
        if (n == 1000)
            continue;
        ok = ok && protokoll == n && s * 1000.0 / n < 1.0;
    }
    const double verhaeltnis = zeiten[20000] / zeiten[10000];
    const qint64 mb = bench::statusKb("VmHWM") / 1024;
    ok = ok && verhaeltnis < 2.2 && mb < 150;
    out << "20.000/10.000: " << QString::number(verhaeltnis, 'f', 2) << "; Spitzenspeicher " << mb
        << " MB; Ziele (< 1 ms je Zeile, < 2,2, < 150 MB): " << (ok ? "erreicht" : "verfehlt") << Qt::endl;
    programm.beenden();
    return ok ? 0 : 3;
}

// bench_massenaenderung: the evaluation window's bulk change and bulk action
// over a selection list holding every address of a generated database (one
// user's list, filled by one INSERT ... SELECT before the runs).
//
//   bench_massenaenderung [--datei FILE] [--adressen N] [--runden R] [--isql PROGRAMM]
//
// Each round copies the prepared database twice: on the first copy the
// program's own runs (Massenlauf::aendern, then Massenlauf::aktionenEintragen
// over the list's condition, each one transaction) are timed; on the second
// isql-fb runs the same work written as plain SQL (UPDATE ... WHERE EXISTS,
// INSERT INTO AKTION ... SELECT, each with its commit), timed by isql-fb's
// own statement statistics. Medians of R rounds, then the peak memory.
// Goals: at most 1.5 times isql-fb, under 300 MB.

#include "addresses/Massenaenderung.h"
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
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace zv;

namespace {

const QString kPasswort = QStringLiteral("masterkey");
constexpr int kUserNr = 7;

// The values both sides write.
constexpr int kKategorie = 3;
constexpr int kGruppe = 2;
constexpr int kRegion = 1;
const QString kUsername = QStringLiteral("MASSENLAUF");
const QDate kDatum(2026, 12, 18);
const QString kThema = QStringLiteral("Rundschreiben Dezember");
const QString kText = QStringLiteral("Rundschreiben zum Jahresende verschickt.");
constexpr int kAktArt = 1;
constexpr double kKosten = 1.25;

// A fresh copy of the prepared file; false (told on the console) when it fails.
bool kopieren(const QString& von, const QString& nach)
{
    QFile::remove(nach);
    if (QFile::copy(von, nach))
        return true;
    konsoleFehler() << "Kopie nach " << nach << " fehlgeschlagen." << Qt::endl;
    return false;
}

// Every address into the user's selection list, as the window's hand-over of
// all marked addresses does; rows written.
int listeFuellen(const QString& datei)
{
    db::Connection c;
    bench::verbinden(c, datei, kPasswort);
    db::Transaction t(&c);
    db::Query q(&c, &t);
    q.setSql(QStringLiteral(
        "insert into ADRESSEN (USERNR, ORIGINALNUMMER, ADRESSNR, SUCHNAME, NAME, BEZEICH, ABTEILUNG, STRASSE, PLZ, ORT, "
        "LAND, TELEFON, FAX, EMAIL, HOMEPAGE, KUNDENNR, REGION, TURNUSTAGE, GRUPPENR, KATEGORIENR, STATUSNR, "
        "KENNZEICHNUNGNR) "
        "select :USERNR, D.NUMMER, D.NUMMER, D.SUCHNAME, D.NAME, D.BEZEICH, D.ABTEILUNG, D.STRASSE, D.PLZ, D.ORT, "
        "D.LAND, D.TELEFON, D.FAX, D.EMAIL, D.HOMEPAGE, D.KUNDENNR, D.REGION, D.TURNUSTAGE, D.GRUPPENR, "
        "D.KATEGORIENR, D.STATUSNR, D.KENNZEICHNUNGNR from ADRESS D"));
    q.setParam(QStringLiteral("USERNR"), kUserNr);
    q.exec();
    const int n = int(q.rowsAffected());
    q.close();
    t.commit();
    c.close();
    return n;
}

// The same work as plain SQL for isql-fb, written by hand.
QString rohAendern()
{
    return QStringLiteral("update ADRESS D set KATEGORIENR = %1, GRUPPENR = %2, REGION = %3, USERNAME = %4 "
                          "where exists (select 1 from ADRESSEN L where L.ADRESSNR = D.NUMMER and L.USERNR = %5);\n")
        .arg(kKategorie)
        .arg(kGruppe)
        .arg(kRegion)
        .arg(bench::literal(kUsername))
        .arg(kUserNr);
}

// The texts the action leaves unset (file, internal document, mail text) are
// NULL, as the program binds them.
QString rohAktion()
{
    return QStringLiteral("insert into AKTION (ADRESSNR, DATUM, THEMA, TEXT, AKTARTNR, DATEI, INTERNEEDITORDATEI, "
                          "EMAILTEXT, ADRESSASPNAME, ANTWORT, VERTNR, PROJEKT, KOSTEN, WERTUNGNR) "
                          "select L.ADRESSNR, %1, %2, %3, %4, null, null, null, nullif(L.ASPANSCHRNAME, ''), 'N', "
                          "null, null, %5, null "
                          "from ADRESSEN L join ADRESS D on D.NUMMER = L.ADRESSNR where L.USERNR = %6 "
                          "order by L.NUMMER;\n")
        .arg(bench::literal(QDateTime(kDatum, QTime(0, 0))), bench::literal(kThema), bench::literal(kText))
        .arg(kAktArt)
        .arg(bench::literal(kKosten))
        .arg(kUserNr);
}

// isql-fb's own elapsed time of a script's statements and commits
// ("set stats on"); -1 when the run failed (told on the console).
double isqlStatistik(const QString& isql, const QString& datei, const QString& skript)
{
    const auto lauf = bench::isqlAusfuehren(isql, kPasswort, datei, skript, false);
    if (!lauf.ok) {
        konsoleFehler() << "isql-fb: " << lauf.meldung << Qt::endl;
        return -1;
    }
    return bench::isqlStatistikSekunden(lauf.ausgabe);
}

QString ziel(bool erreicht)
{
    return erreicht ? QStringLiteral("erreicht") : QStringLiteral("verfehlt");
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral("Misst Massenänderung und Massenaktion gegen dieselbe Arbeit in isql-fb."));
    p.addHelpOption();
    p.addOptions(bench::adressDatenbankOptionen(QStringLiteral("3")));
    p.process(app);
    QTemporaryDir skripte(QDir::temp().filePath(QStringLiteral("zv-massenaenderung-XXXXXX")));
    const bench::AdressBenchAufruf aufruf = bench::adressBenchAufruf(p, skripte);
    if (aufruf.fehlercode != 0)
        return aufruf.fehlercode;
    QTextStream& out = konsoleAus();
    const QDir ordner(skripte.path());
    const QString basis = ordner.filePath(QStringLiteral("basis.fdb"));
    const QString arbeit = ordner.filePath(QStringLiteral("arbeit.fdb"));
    const QString skriptAendern = ordner.filePath(QStringLiteral("aendern.sql"));
    const QString skriptAktion = ordner.filePath(QStringLiteral("aktion.sql"));
    bench::skriptSchreiben(skriptAendern, ("set stats on;\n" + rohAendern() + "commit;\n").toUtf8());
    bench::skriptSchreiben(skriptAktion, ("set stats on;\n" + rohAktion() + "commit;\n").toUtf8());

    QVector<double> aendern, aktion, isqlAendern, isqlAktion;
    int zeilen = 0;
    int geaendert = 0;
    int gebucht = 0;
    try {
        if (!QFileInfo::exists(aufruf.datei))
            bench::datenbankErzeugen(aufruf.datei, aufruf.adressen, true, kPasswort);
        if (!kopieren(aufruf.datei, basis))
            return 1;
        zeilen = listeFuellen(basis);
        out << "bench_massenaenderung (" << ZV_BUILD_TYPE << "), " << bench::prozessor() << Qt::endl
            << "  database: " << aufruf.datei << ", engine " << bench::engineVersion(basis, kPasswort) << Qt::endl
            << "  list rows of user " << kUserNr << ": " << zeilen << Qt::endl;

        AdressAenderung aenderung;
        aenderung.kategorie = QVariant(kKategorie);
        aenderung.gruppe = QVariant(kGruppe);
        aenderung.region = QVariant(kRegion);
        aenderung.username = QVariant(kUsername);
        AktionsWerte werte;
        werte.datum = kDatum;
        werte.thema = kThema;
        werte.text = kText;
        werte.aktArtNr = kAktArt;
        werte.kosten = kKosten;

        for (int r = 0; r < aufruf.runden; ++r) {
            // The program's side on a fresh copy.
            if (!kopieren(basis, arbeit))
                return 1;
            {
                db::Connection c;
                bench::verbinden(c, arbeit, kPasswort);
                const Massenlauf lauf(c, auswahlBedingung(kUserNr, AspKriterium::Egal, EMailKriterium::Egal,
                                                          Sortierung::Keine));
                QElapsedTimer uhr;
                uhr.start();
                geaendert = lauf.aendern(aenderung);
                aendern << bench::sekunden(uhr);
                uhr.restart();
                gebucht = lauf.aktionenEintragen(werte);
                aktion << bench::sekunden(uhr);
                // The embedded engine lets isql-fb in only once this process has detached.
                c.close();
            }
            // isql-fb's side on another fresh copy, the same order.
            if (!kopieren(basis, arbeit))
                return 1;
            const double rohA = isqlStatistik(aufruf.isql, arbeit, skriptAendern);
            const double rohB = isqlStatistik(aufruf.isql, arbeit, skriptAktion);
            if (rohA < 0 || rohB < 0)
                return 1;
            isqlAendern << rohA;
            isqlAktion << rohB;
        }
    } catch (const db::DatabaseError& e) {
        konsoleFehler() << e.message() << Qt::endl;
        return 1;
    }
    QFile::remove(arbeit);
    QFile::remove(basis);

    const double speicher = bench::statusKb("VmHWM") / 1024.0;
    out << QString::asprintf("%-14s %8s %11s %9s %6s  %s", "run", "rows", "program [s]", "isql [s]", "ratio",
                             "goal <= 1.5x isql-fb")
        << Qt::endl;
    bool alleErreicht = true;
    const auto zeile = [&](const char* name, int n, const QVector<double>& programm, const QVector<double>& roh) {
        const double a = bench::median(programm);
        const double b = bench::median(roh);
        const bool ok = a <= 1.5 * b;
        alleErreicht = alleErreicht && ok;
        out << QString::asprintf("%-14s %8d %11.3f %9.3f %6s  %s", name, n, a, b, qPrintable(bench::verhaeltnis(a, b)),
                                 qPrintable(ziel(ok)))
            << Qt::endl;
    };
    zeile("bulk change", geaendert, aendern, isqlAendern);
    zeile("bulk action", gebucht, aktion, isqlAktion);
    const bool speicherOk = speicher > 0 && speicher < 300;
    alleErreicht = alleErreicht && speicherOk;
    out << QString::asprintf("peak memory: %.1f MB (goal: under 300 MB) %s", speicher, qPrintable(ziel(speicherOk)))
        << Qt::endl;
    return alleErreicht ? 0 : 3;
}

/*
 * Measures steps inside the process and isql scripts in child processes, and prepares the test
 * databases they run on. messen times a callable and reads its memory peak, while isqlNettoMedian
 * runs scripts through isqlAusfuehren and takes off the cost of an empty one. The Aufruf functions
 * check the command line and set the lock folder before a database is opened. Bad options end as a
 * message and a fehlercode, whereas a script that can't be written or a failed rename throws
 * DatabaseError.
 */
#include "bench/BenchHilfen.h"

#include "bench/Datengenerator.h"
#include "database/Schema.h"

#include "database/Connection.h"
#include "database/DatabaseError.h"
#include "database/Query.h"
#include "database/Transaction.h"

#include <QCommandLineParser>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QSysInfo>
#include "platform/Konsole.h"

#include <algorithm>

#include <sys/resource.h>
#include <unistd.h>

namespace zv::bench {

// Sorts its own copy, so the caller's order stays. An even count takes the mean of the two middle
// values: 10, 1, 3, 2 becomes 1, 2, 3, 10 and gives 2.5. An empty list gives 0.
double median(QVector<double> werte)
{
    if (werte.isEmpty())
        return 0;
    std::sort(werte.begin(), werte.end());
    const qsizetype mitte = werte.size() / 2;
    return werte.size() % 2 ? werte[mitte] : (werte[mitte - 1] + werte[mitte]) / 2;
}

QString prozessor()
{
    QFile f(QStringLiteral("/proc/cpuinfo"));
    if (f.open(QIODevice::ReadOnly)) {
        // Files under /proc report a size of 0, so the contents are read in one go instead of
        // looping until the end of the file. Without a "model name" line the architecture is
        // returned.
        for (const QByteArray& zeile : f.readAll().split('\n')) {
            if (zeile.startsWith("model name"))
                return QString::fromUtf8(zeile.mid(zeile.indexOf(':') + 1)).trimmed();
        }
    }
    return QSysInfo::currentCpuArchitecture();
}

void verbinden(db::Connection& c, const QString& datei, const QString& passwort)
{
    c.setDatabaseName(datei);
    c.setUserName(QStringLiteral("SYSDBA"));
    c.setPassword(passwort);
    c.open();
}

double sekunden(const QElapsedTimer& uhr)
{
    return static_cast<double>(uhr.nsecsElapsed()) / 1e9;
}

// User and system time together, for this process or its children depending on wer. Children count
// only once they have been waited for, so a difference has to be taken after the child has
// finished.
double cpuSekunden(int wer)
{
    rusage r{};
    ::getrusage(wer, &r);
    return static_cast<double>(r.ru_utime.tv_sec + r.ru_stime.tv_sec)
        + static_cast<double>(r.ru_utime.tv_usec + r.ru_stime.tv_usec) / 1e6;
}

// Two decimals, as 3 to 2 gives "1.50"; a divisor of 0 or less gives "-" instead of a division.
QString verhaeltnis(double a, double b)
{
    return b > 0 ? QString::number(a / b, 'f', 2) : QStringLiteral("-");
}

// Adds up the times isql prints for each statement: a script reporting 0.25 and 0.50 gives 0.75.
// Output without such lines gives 0.
double isqlStatistikSekunden(const QByteArray& ausgabe)
{
    static const QRegularExpression zeit(QStringLiteral("Elapsed time\\s*=\\s*([0-9.]+)"));
    double summe = 0;
    for (auto treffer = zeit.globalMatch(QString::fromUtf8(ausgabe)); treffer.hasNext();)
        summe += treffer.next().captured(1).toDouble();
    return summe;
}

const char* ziel(bool erreicht)
{
    return erreicht ? "erreicht" : "verfehlt";
}

// Sets the kernel's memory peak of this process back to its present use. Where the file can't be
// opened, VmHWM keeps the highest value since the process started, and messen reports that one.
void spitzeZuruecksetzen()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

// The peak is reset before the clock starts and read after it stops, so neither counts as part of
// the step. The size is that of datei after the step, 0 if it doesn't exist. An exception from
// schritt passes through without a result.
Messung messen(const QString& datei, const std::function<void()>& schritt)
{
    spitzeZuruecksetzen();
    QElapsedTimer uhr;
    uhr.start();
    schritt();
    Messung m;
    m.sekunden = sekunden(uhr);
    m.spitzeKb = statusKb("VmHWM");
    m.dateiBytes = QFileInfo(datei).size();
    return m;
}

QString literal(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return QStringLiteral("NULL");
    switch (v.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
        return QString::number(v.toLongLong());
    // 17 significant digits bring a double back unchanged when the text is read again.
    case QMetaType::Double:
        return QString::number(v.toDouble(), 'g', 17);
    case QMetaType::QDateTime:
        // Doubled quotes in a Qt date format stand for one quote character, so the result is
        // already a quoted SQL literal. Milliseconds are dropped.
        return v.toDateTime().toString(QStringLiteral("''yyyy-MM-dd HH:mm:ss''"));
    default: {
        QString s = v.toString();
        // Quotes inside the text are doubled before the outer ones are added: O'Neil becomes
        // 'O''Neil'.
        s.replace(QLatin1Char('\''), QStringLiteral("''"));
        return QLatin1Char('\'') + s + QLatin1Char('\'');
    }
    }
}

QString mitLiteralen(QString sql, QList<QPair<QString, QVariant>> parameter)
{
    // Longer names are replaced first, because :NR would otherwise also match the start of :NRVON
    // and leave a broken statement.
    std::sort(parameter.begin(), parameter.end(), [](const auto& x, const auto& y) { return x.first.size() > y.first.size(); });
    for (const auto& [name, wert] : parameter)
        sql.replace(QLatin1Char(':') + name, literal(wert));
    return sql;
}

void skriptSchreiben(const QString& pfad, const QByteArray& inhalt)
{
    QFile f(pfad);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(inhalt) != inhalt.size())
        throw db::DatabaseError(QStringLiteral("Das Skript %1 kann nicht geschrieben werden.").arg(pfad));
}

IsqlLauf isqlAusfuehren(const QString& programm, const QString& passwort, const QString& datei, const QString& skript,
                        bool ausgabeVerwerfen)
{
    QStringList argumente{QStringLiteral("-q"), QStringLiteral("-user"), QStringLiteral("SYSDBA"),
                          QStringLiteral("-password"), passwort, QStringLiteral("-ch"), QStringLiteral("UTF8")};
    if (ausgabeVerwerfen)
        argumente << QStringLiteral("-o") << QStringLiteral("/dev/null");
    argumente << datei << QStringLiteral("-i") << skript;

    QProcess p;
    p.setProgram(programm);
    p.setArguments(argumente);
    // Output is discarded on both levels, by isql's own option and by the process, so that no pipe
    // has to be read during the timing.
    if (ausgabeVerwerfen)
        p.setStandardOutputFile(QProcess::nullDevice());
    // With an empty input isql can't sit waiting for someone to type.
    p.setStandardInputFile(QProcess::nullDevice());
    IsqlLauf lauf;
    // The children's CPU time is a running total over all finished ones, so this run's share is
    // the difference to the value before the start.
    const double cpu = cpuSekunden(RUSAGE_CHILDREN);
    QElapsedTimer uhr;
    uhr.start();
    p.start();
    if (!p.waitForStarted(-1)) {
        lauf.meldung = p.errorString();
        return lauf;
    }
    p.waitForFinished(-1);
    lauf.gesamt = sekunden(uhr);
    lauf.cpu = cpuSekunden(RUSAGE_CHILDREN) - cpu;
    if (!ausgabeVerwerfen)
        lauf.ausgabe = p.readAllStandardOutput();
    const QString fehler = QString::fromUtf8(p.readAllStandardError()).trimmed();
    // Text on the error channel counts as a failure even with exit code 0.
    lauf.ok = p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0 && fehler.isEmpty();
    if (!lauf.ok)
        lauf.meldung = QStringLiteral("Exit-Code %1: %2").arg(p.exitCode()).arg(fehler.left(2000));
    return lauf;
}

// Each round runs the script and then the empty script, and the difference leaves out process
// start and connecting: 1.30 s less 0.05 s counts as 1.25 s. Round 0 only warms up, so runden = 5
// makes six pairs and keeps five. Noise can't push a result below 0.
double isqlNettoMedian(const QString& programm, const QString& passwort, const QString& datei, const QString& skript,
                       const QString& leer, int runden)
{
    QVector<double> netto;
    for (int r = 0; r <= runden; ++r) {
        const auto lauf = isqlAusfuehren(programm, passwort, datei, skript, true);
        const auto fix = isqlAusfuehren(programm, passwort, datei, leer, true);
        if (!lauf.ok)
            konsoleAus() << "isql-fb: " << lauf.meldung << Qt::endl;
        if (r > 0)
            netto.append(std::max(0.0, lauf.gesamt - fix.gesamt));
    }
    return median(netto);
}

// For short queries: gives up after ten seconds and returns an empty string, as it does when the
// program can't be started. The exit code isn't looked at.
QString prozessAusgabe(const QString& programm, const QStringList& argumente)
{
    QProcess p;
    p.setProgram(programm);
    p.setArguments(argumente);
    p.setStandardInputFile(QProcess::nullDevice());
    p.start();
    if (!p.waitForFinished(10000))
        return {};
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

// Unlike prozessAusgabe it waits without limit, passes the child's error text on to the console
// and returns output only after exit code 0.
QString kindAusgabe(const QString& programm, const QStringList& argumente)
{
    QProcess p;
    p.setProgram(programm);
    p.setArguments(argumente);
    p.setStandardInputFile(QProcess::nullDevice());
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start();
    if (!p.waitForFinished(-1) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return {};
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

// Returns -1 for a refused value, which no valid one can be; "0" and "12x" are both refused.
int positiveZahl(const QCommandLineParser& p, const QString& name)
{
    bool ok = false;
    const int wert = p.value(name).toInt(&ok);
    if (ok && wert > 0)
        return wert;
    konsoleFehler() << "--" << name << " muss eine positive Zahl sein." << Qt::endl;
    return -1;
}

QString isqlFinden(const QString& name)
{
    const QString pfad = QStandardPaths::findExecutable(name);
    if (pfad.isEmpty())
        konsoleFehler() << "isql-fb nicht gefunden (Paket firebird3.0-utils)." << Qt::endl;
    return pfad;
}

// Gives a user other than root a lock folder of their own, with the user number in its name,
// unless FIREBIRD_LOCK is already set. It has to run before the engine is first used; child
// processes such as isql inherit the variable.
void sperrordnerSetzen()
{
    if (::geteuid() != 0 && qEnvironmentVariableIsEmpty("FIREBIRD_LOCK")) {
        const QString sperre = QDir::temp().filePath(QStringLiteral("zelvaris-bench-fblock-%1").arg(::geteuid()));
        QDir().mkpath(sperre);
        qputenv("FIREBIRD_LOCK", QFile::encodeName(sperre));
    }
}

namespace {

// The first value of a one-row query on a connection of its own; invalid
// when there is no row.
QVariant ersterWert(const QString& datei, const QString& passwort, const QString& sql,
                    const QList<QPair<QString, QVariant>>& parameter = {})
{
    db::Connection c;
    verbinden(c, datei, passwort);
    db::Transaction tr(&c);
    db::Query q(&c, &tr);
    q.setSql(sql);
    for (const auto& [name, wert] : parameter)
        q.setParam(name, wert);
    q.exec();
    // The value is fetched before the query closes, and the query closes before the commit.
    const QVariant v = q.next() ? q.value(0) : QVariant();
    q.close();
    tr.commit();
    c.close();
    return v;
}

} // namespace

QString engineVersion(const QString& datei, const QString& passwort)
{
    return ersterWert(datei, passwort,
                      QStringLiteral("select cast(rdb$get_context(:NS, :NAME) as varchar(40)) from RDB$DATABASE"),
                      {{QStringLiteral("NS"), QStringLiteral("SYSTEM")}, {QStringLiteral("NAME"), QStringLiteral("ENGINE_VERSION")}})
        .toString();
}

qint64 adressenZaehlen(const QString& datei, const QString& passwort)
{
    const QVariant n = ersterWert(datei, passwort, QStringLiteral("select count(*) from ADRESS"));
    return n.isValid() ? n.toLongLong() : -1;
}

// Reads one number from lines such as "VmHWM:   51200 kB", which gives 51200. A missing key or
// unreadable file gives -1.
qint64 statusKb(const char* schluessel)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& zeile : f.readAll().split('\n'))
        if (zeile.startsWith(schluessel))
            return zeile.mid(zeile.indexOf(':') + 1).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

QList<QCommandLineOption> adressDatenbankOptionen(const QString& runden, const QString& datei)
{
    return {
        {QStringLiteral("datei"), QStringLiteral("Datenbank mit Testdaten (wird erzeugt, wenn sie fehlt)."),
         QStringLiteral("datei"), QDir::temp().filePath(datei)},
        {QStringLiteral("adressen"), QStringLiteral("Adressen einer neu erzeugten Datenbank."), QStringLiteral("anzahl"),
         QStringLiteral("100000")},
        {QStringLiteral("runden"), QStringLiteral("Wiederholungen; der Median zählt."), QStringLiteral("anzahl"),
         runden},
        {QStringLiteral("isql"), QStringLiteral("Das isql-Programm der Engine."), QStringLiteral("programm"),
         QStringLiteral("isql-fb")},
    };
}

AdressBenchAufruf adressBenchAufruf(const QCommandLineParser& p, const QTemporaryDir& skripte)
{
    AdressBenchAufruf a;
    a.runden = positiveZahl(p, QStringLiteral("runden"));
    a.adressen = positiveZahl(p, QStringLiteral("adressen"));
    a.isql = isqlFinden(p.value(QStringLiteral("isql")));
    // All three are checked before returning, so one call reports every wrong option. Code 2 means
    // wrong arguments or no isql, code 1 a failure while preparing files.
    if (a.runden < 0 || a.adressen < 0 || a.isql.isEmpty()) {
        a.fehlercode = 2;
        return a;
    }
    sperrordnerSetzen();
    a.datei = QFileInfo(p.value(QStringLiteral("datei"))).absoluteFilePath();
    // Creates the folder for the database too, since the default path lies in a subfolder of the
    // temporary folder that may not exist yet.
    if (!skripte.isValid() || !QDir().mkpath(QFileInfo(a.datei).path())) {
        konsoleFehler() << "Kein Arbeitsordner." << Qt::endl;
        a.fehlercode = 1;
    }
    return a;
}

AufgabenBenchAufruf aufgabenBenchAufruf(QCommandLineParser& p, const QCoreApplication& app, const QString& runden,
                                        const QTemporaryDir& skripte, const QString& passwort)
{
    QList<QCommandLineOption> optionen =
        adressDatenbankOptionen(runden, QStringLiteral("zv-aufgaben-bench/aufgaben-1000000.fdb"));
    // The tasks are the bulk here, so the shared default of 100000 addresses is lowered to 1000.
    // This has to happen before the options are handed to the parser.
    for (QCommandLineOption& o : optionen) {
        if (o.names().first() == QLatin1String("adressen"))
            o.setDefaultValue(QStringLiteral("1000"));
    }
    optionen.append({QStringLiteral("aufgaben"), QStringLiteral("Aufgaben einer neu erzeugten Datenbank."), QStringLiteral("anzahl"),
                     QStringLiteral("1000000")});
    p.addOptions(optionen);
    p.process(app);
    AufgabenBenchAufruf a;
    // Fills only the inherited part; aufgaben is read once that has succeeded.
    static_cast<AdressBenchAufruf&>(a) = adressBenchAufruf(p, skripte);
    if (a.fehlercode != 0)
        return a;
    a.aufgaben = positiveZahl(p, QStringLiteral("aufgaben"));
    if (a.aufgaben < 0) {
        a.fehlercode = 2;
        return a;
    }
    try {
        // An existing file is used as it is, and the address and task counts then have no effect
        // on it.
        if (!QFileInfo::exists(a.datei))
            datenbankErzeugen(a.datei, a.adressen, true, passwort, a.aufgaben);
    } catch (const db::DatabaseError& e) {
        konsoleFehler() << e.message() << Qt::endl;
        a.fehlercode = 1;
    }
    return a;
}

// Fills a new database with the generator's addresses under datei + ".teil"
// and renames it to datei when complete.
void datenbankErzeugen(const QString& datei, int adressen, bool indexStatistik, const QString& passwort, int aufgaben,
                       qint64 umsaetze)
{
    // A load that breaks off leaves only the .teil file, so a check for datei never finds a
    // half-filled database.
    const QString teil = datei + QStringLiteral(".teil");
    konsoleAus() << "generating " << adressen << " addresses into " << teil << " ..." << Qt::endl;
    db::schema::createDatabase(teil, QStringLiteral("SYSDBA"), passwort, true);
    db::Connection c;
    c.setPageBuffers(20000);
    c.setForcedWrites(false); // bulk load; back on below
    verbinden(c, teil, passwort);
    Datengenerator::Umfang umfang;
    umfang.adressen = adressen;
    // Index statistics are left to the last filling step, when the data is complete. With 1000000
    // tasks and no turnover, the address step skips them and the task step makes them.
    umfang.indexStatistik = indexStatistik && aufgaben <= 0 && umsaetze <= 0;
    Datengenerator generator;
    generator.fuellen(c, umfang);
    if (aufgaben > 0) {
        konsoleAus() << "generating " << aufgaben << " tasks ..." << Qt::endl;
        Datengenerator::AufgabenUmfang aufgUmfang;
        aufgUmfang.aufgaben = aufgaben;
        aufgUmfang.indexStatistik = indexStatistik && umsaetze <= 0;
        generator.aufgabenFuellen(c, aufgUmfang);
    }
    if (umsaetze > 0) {
        konsoleAus() << "generating " << umsaetze << " turnover lines ..." << Qt::endl;
        Datengenerator::UmsatzUmfang umsUmfang;
        umsUmfang.zeilen = umsaetze;
        umsUmfang.indexStatistik = indexStatistik;
        generator.umsatzFuellen(c, umsUmfang);
    }
    c.close();
    // Both settings are changed while the connection is closed, as before the load, and the short
    // reopening uses them.
    c.setPageBuffers(0);
    c.setForcedWrites(true);
    c.open();
    c.close();
    // The rename needs the connection closed, and it fails rather than replace an existing datei.
    if (!QFile::rename(teil, datei))
        throw db::DatabaseError(QStringLiteral("%1 kann nicht umbenannt werden.").arg(teil));
}

} // namespace zv::bench

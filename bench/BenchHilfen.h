#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <functional>

class QCommandLineOption;
class QCommandLineParser;
class QTemporaryDir;
class QElapsedTimer;

namespace zv::db {
class Connection;
}

class QCoreApplication;

namespace zv::bench {

// Median of the measured values; 0 for none.
double median(QVector<double> werte);

// A value in kB from /proc/self/status ("VmHWM", "VmRSS"); -1 when unknown.
qint64 statusKb(const char* schluessel);
// The processor model of this machine, for the figures' heading.
QString prozessor();
// Attaches as SYSDBA with the given password to a database file.
void verbinden(db::Connection& c, const QString& datei, const QString& passwort);

double sekunden(const QElapsedTimer& uhr);
// CPU time (user + system) of this process (RUSAGE_SELF) or of its finished
// children (RUSAGE_CHILDREN): less disturbed than wall clock when other work
// shares the machine.
double cpuSekunden(int wer);
// Ratio a / b with two decimals, "-" when b is 0.
QString verhaeltnis(double a, double b);

// "erreicht" or "verfehlt" for a goal.
const char* ziel(bool erreicht);

// Sets the process's peak resident size (VmHWM) back to its current size
// (Linux 4.0 and later), so that the peak read after a step is that step's.
void spitzeZuruecksetzen();

// One timed step that writes a file.
struct Messung
{
    double sekunden = 0; // wall clock of the step
    qint64 spitzeKb = 0; // VmHWM after it, the peak reset just before
    qint64 dateiBytes = 0;
};
Messung messen(const QString& datei, const std::function<void()>& schritt);

// A value as a literal of an isql-fb script.
QString literal(const QVariant& v);
// A statement with its named parameters (":NAME") written as literals, for
// isql-fb; longer names are replaced first.
QString mitLiteralen(QString sql, QList<QPair<QString, QVariant>> parameter);
void skriptSchreiben(const QString& pfad, const QByteArray& inhalt);

// One run of isql-fb as SYSDBA on a script, timed as a whole process.
struct IsqlLauf
{
    double gesamt = 0;
    double cpu = 0;
    bool ok = false;
    QString meldung;
    QByteArray ausgabe; // standard output, unless discarded
};
IsqlLauf isqlAusfuehren(const QString& programm, const QString& passwort, const QString& datei, const QString& skript,
                        bool ausgabeVerwerfen);

// The sum of the "Elapsed time" figures that isql-fb prints after each
// statement and commit under "set stats on".
double isqlStatistikSekunden(const QByteArray& ausgabe);

// isql-fb's time for a script as a whole process minus a run of `leer` (its
// fixed cost), median of `runden` runs after one warm-up; a failed run is
// told on the console.
double isqlNettoMedian(const QString& programm, const QString& passwort, const QString& datei, const QString& skript,
                       const QString& leer, int runden);

// Standard output of a short program run, empty after 10 s.
QString prozessAusgabe(const QString& programm, const QStringList& argumente);
// Standard output of a program run to its end, its errors passed on to this
// console; empty when it failed.
QString kindAusgabe(const QString& programm, const QStringList& argumente);
// Rows of ADRESS in a database file, counted on a connection of its own; -1
// when unknown.
qint64 adressenZaehlen(const QString& datei, const QString& passwort);
// The value of a numeric option when it is a whole number above 0; else
// prints "--NAME muss eine positive Zahl sein." and gives -1.
int positiveZahl(const QCommandLineParser& p, const QString& name);
// The isql program found on the path; else prints a message and gives "".
QString isqlFinden(const QString& name);
// The embedded engine of this process and of isql-fb needs a writable lock
// folder when not run as root: sets FIREBIRD_LOCK (inherited by children)
// unless it is set already.
void sperrordnerSetzen();

// ENGINE_VERSION of the engine that opens the file.
QString engineVersion(const QString& datei, const QString& passwort);

// The options of the benches on a generated address database: --datei (by
// default `datei` in the temporary folder), --adressen, --runden (with the
// given default) and --isql.
QList<QCommandLineOption> adressDatenbankOptionen(const QString& runden,
                                                  const QString& datei = QStringLiteral("zv-adressfilter-bench/adressen-100000.fdb"));

// The values of those options, checked; the lock folder set and the
// database's folder made. fehlercode: 0 = go on, 2 = bad options, 1 = no
// work folder (told on the console).
struct AdressBenchAufruf
{
    int runden = 0;
    int adressen = 0;
    QString isql;
    QString datei;
    int fehlercode = 0;
};
AdressBenchAufruf adressBenchAufruf(const QCommandLineParser& p, const QTemporaryDir& skripte);

// The task benches: the address options with the task database's defaults
// (1,000 addresses, 1,000,000 tasks in the temporary folder) and --aufgaben;
// the database is generated when the file is missing. fehlercode as above.
struct AufgabenBenchAufruf : AdressBenchAufruf
{
    int aufgaben = 0;
};
AufgabenBenchAufruf aufgabenBenchAufruf(QCommandLineParser& p, const QCoreApplication& app, const QString& runden,
                                        const QTemporaryDir& skripte, const QString& passwort);

// With aufgaben > 0 the task load of Datengenerator::aufgabenFuellen follows,
// with umsaetze > 0 that many turnover lines of Datengenerator::umsatzFuellen.
void datenbankErzeugen(const QString& datei, int adressen, bool indexStatistik, const QString& passwort, int aufgaben = 0,
                       qint64 umsaetze = 0);

} // namespace zv::bench

// bench_ereignisse: the time from the commit of an event row on another
// connection until the main window hands it to the event engine, 200 events
// one after the other; beside a bare EventWatcher on the same database that
// only waits for the posted event. Median and 95th percentile.
//
// The program runs in-process on a new database in a program folder of its
// own, started for the user "Bench" (/UBench), whose events it registers at
// its first show; the measuring happens while the login dialog is up.

#include "bench/BenchHilfen.h"
#include "core/Haupt.h"
#include "core/PasswortSchluessel.h"
#include "core/Programm.h"
#include "core/programm/Programmblock.h"
#include "database/Connection.h"
#include "database/EventWatcher.h"
#include "database/Schema.h"
#include "platform/Konsole.h"
#include "platform/Prompt.h"

#include <QCommandLineParser>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cmath>

using namespace zv;

namespace {

const QString kPasswort = QStringLiteral("masterkey");
constexpr int kKundenNr = 4711;

// Waits in the event loop until the flag is set; false after the limit.
bool warten(const bool& fertig, int ms)
{
    QElapsedTimer uhr;
    uhr.start();
    while (!fertig && uhr.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
    return fertig;
}

struct Werte
{
    double median = 0;
    double p95 = 0;
    int verloren = 0;
};

Werte auswerten(QVector<double> ms, int verloren)
{
    Werte w;
    w.verloren = verloren;
    if (ms.isEmpty())
        return w;
    std::sort(ms.begin(), ms.end());
    w.median = bench::median(ms);
    w.p95 = ms[std::min<qsizetype>(ms.size() - 1, static_cast<qsizetype>(std::ceil(0.95 * ms.size())) - 1)];
    return w;
}

// Commits one row for the user and waits until `angekommen` is set.
Werte messen(db::Connection& sender, int anzahl, bool& angekommen, QElapsedTimer& uhr, qint64& ankunftNs)
{
    QVector<double> ms;
    int verloren = 0;
    for (int i = 0; i < anzahl; ++i) {
        angekommen = false;
        const qint64 start = uhr.nsecsElapsed();
        sender.executeImmediate(QStringLiteral("insert into EREIGNISSE_IB (USERNAME, EREIGNISBEZ) values ('Bench', 'Messung')"));
        if (warten(angekommen, 5000))
            ms << (ankunftNs - start) / 1e6;
        else
            ++verloren;
        sender.executeImmediate(QStringLiteral("delete from EREIGNISSE_IB"));
    }
    return auswerten(ms, verloren);
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    ZvAnwendung app(argc, argv);
    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral("Latenz vom Commit einer Ereigniszeile bis zur Ereignis-Maschine des Hauptfensters."));
    p.addHelpOption();
    p.addOption({QStringLiteral("anzahl"), QStringLiteral("Ereignisse je Messung."), QStringLiteral("anzahl"), QStringLiteral("200")});
    p.process(app);
    const int anzahl = std::max(1, p.value(QStringLiteral("anzahl")).toInt());

    QTemporaryDir ordner;
    QDir(ordner.path()).mkpath(QStringLiteral("Daten"));
    const QString datei = QDir(ordner.path()).filePath(QStringLiteral("Daten/Zelvaris.fdb"));
    db::schema::createDatabase(datei, QStringLiteral("SYSDBA"), kPasswort, true);
    {
        QFile ini(QDir(ordner.path()).filePath(QStringLiteral("Zelvaris.ini")));
        if (!ini.open(QIODevice::WriteOnly))
            return 2;
        ini.write(QStringLiteral("[Hauptfenster]\nKdNr=%1\nPassw=%2\n")
                      .arg(kKundenNr)
                      .arg(_Passwort_Verschluesseln(kPasswort, kKundenNr))
                      .toUtf8());
        db::Connection c;
        bench::verbinden(c, datei, kPasswort);
        c.executeImmediate(QStringLiteral("update SYSTEM set INTERNKDNR = %1, TIMEREVENT = 0").arg(kKundenNr));
    }
    Programm::setOrdner(ordner.path() + QLatin1Char('/'));

    db::Connection sender;
    bench::verbinden(sender, datei, kPasswort);
    QElapsedTimer uhr;
    uhr.start();
    bool angekommen = false;
    qint64 ankunftNs = 0;
    Werte nackt, fenster;

    ScriptedPrompts antworten;
    bool gemessen = false;
    antworten.onDialog = [&](QDialog&) {
        // The login dialog is up: the main window has registered the events.
        if (gemessen)
            return int(QDialog::Rejected);
        gemessen = true;
        db::Connection empfaenger;
        bench::verbinden(empfaenger, datei, kPasswort);
        {
            db::EventWatcher watcher(&empfaenger);
            watcher.setEvents({QStringLiteral("BENCH")});
            QObject::connect(&watcher, &db::EventWatcher::eventAlert, [&](const QString&, int) {
                ankunftNs = uhr.nsecsElapsed();
                angekommen = true;
            });
            watcher.registerEvents();
            messen(sender, 10, angekommen, uhr, ankunftNs); // warm-up
            nackt = messen(sender, anzahl, angekommen, uhr, ankunftNs);
        }
        HauptFenster.EreignisPruefen = [&] {
            ankunftNs = uhr.nsecsElapsed();
            angekommen = true;
        };
        messen(sender, 10, angekommen, uhr, ankunftNs);
        fenster = messen(sender, anzahl, angekommen, uhr, ankunftNs);
        HauptFenster.EreignisPruefen = nullptr;
        return int(QDialog::Rejected);
    };
    {
        Programmblock programm({QStringLiteral("/UBench")});
        if (!programm.starten()) {
            konsoleFehler() << "Der Programmstart ist gescheitert: " << antworten.messages().join(QStringLiteral(" / ")) << Qt::endl;
            return 3;
        }
        FHaupt->show();
        warten(gemessen, 60000);
        QCoreApplication::processEvents();
    }
    if (!gemessen) {
        konsoleFehler() << "Der Anmeldedialog kam nicht." << Qt::endl;
        return 4;
    }
    QTextStream& aus = konsoleAus();
    aus << "Prozessor: " << bench::prozessor() << ", Build " << ZV_BUILD_TYPE << ", " << anzahl << " Ereignisse je Messung\n";
    aus << QStringLiteral("%1 %2 %3 %4\n").arg(QStringLiteral("Weg"), -28).arg(QStringLiteral("Median ms"), 10).arg(QStringLiteral("95 % ms"), 10).arg(QStringLiteral("verloren"), 9);
    for (const auto& [name, w] : {std::pair{QStringLiteral("EventWatcher allein"), nackt}, std::pair{QStringLiteral("Hauptfenster bis Maschine"), fenster}})
        aus << QStringLiteral("%1 %2 %3 %4\n").arg(name, -28).arg(w.median, 10, 'f', 2).arg(w.p95, 10, 'f', 2).arg(w.verloren, 9);
    aus << QStringLiteral("Mehr als EventWatcher allein: Median %1 ms, 95 % %2 ms (Ziel: höchstens +5 ms)\n")
               .arg(fenster.median - nackt.median, 0, 'f', 2)
               .arg(fenster.p95 - nackt.p95, 0, 'f', 2);
    aus.flush();
    return fenster.verloren + nackt.verloren > 0 ? 1 : 0;
}

// bench_start: time from process start to the first exposure of the
// program's main window, side by side with a minimal Qt program that opens a
// window and attaches to the same database.
//
//   bench_start [--adressen N] [--runden R] [--aufwaermen W] [--seed S]
//               [--ordner DIR] [--zeitlimit SEKUNDEN] [--plattform offscreen|xcb|beide]
//
// The parent prepares a program folder (Zelvaris.ini, Daten/Zelvaris.fdb filled
// by the data generator, reused when present) and runs this executable again
// in one of two child modes, one after the other (the embedded engine locks
// the database to one process), alternating:
//
//   --kind zelvaris   the program's start: Programmblock::starten(), main
//                     window shown maximised, message loop; the login dialog
//                     is cancelled once the main window has been exposed
//   --kind minimal    a QMainWindow shown and a Connection attached to the
//                     same file
//
// Both are "ready" at the first expose event of their first shown window.
// They run on the offscreen platform and on a real X server (an Xvfb started
// by the parent), one after the other.
//
// Times are wall clock from the moment before QProcess::start(): the children
// read CLOCK_MONOTONIC, the same clock as the parent, and print the times of
// their steps relative to the parent's start stamp. The ratio is
// zelvaris / minimal; at most 1.2 is the goal.

#include "bench/BenchHilfen.h"
#include "platform/Konsole.h"
#include "bench/Datengenerator.h"
#include "core/ApplicationGuardPWDlg.h"
#include "core/Haupt.h"
#include "core/PasswortSchluessel.h"
#include "core/Programm.h"
#include "core/programm/Programmblock.h"
#include "database/Connection.h"
#include "database/DatabaseError.h"
#include "database/Query.h"
#include "database/Schema.h"
#include "database/Transaction.h"
#include "platform/Prompt.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QMainWindow>
#include <QMap>
#include <QProcess>
#include <QProcessEnvironment>
#include <QScreen>
#include <QSysInfo>
#include <QTextStream>
#include <QThread>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <cstring>

#include <time.h>
#include <unistd.h>

namespace {

namespace db = zv::db;

const QString kBenutzer = QStringLiteral("SYSDBA");
const QString kPasswort = QStringLiteral("masterkey");
constexpr int kKundenNr = 4711;
// Marks the lines of a child that carry a time stamp.
const QString kMarke = QStringLiteral("zv-start");

QTextStream& out()
{
    return zv::konsoleAus();
}

QTextStream& err()
{
    return zv::konsoleFehler();
}

qint64 monotonNs()
{
    timespec t{};
    ::clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<qint64>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// ---------------------------------------------------------------------------
// Children

// The parent's start stamp; every time a child prints is relative to it.
qint64 g_startNs = 0;

void stempel(const char* schritt)
{
    out() << kMarke << ' ' << schritt << ' ' << QString::number(static_cast<double>(monotonNs() - g_startNs) / 1e9, 'f', 6)
          << Qt::endl;
}

QString artName(zv::PromptType t)
{
    switch (t) {
    case zv::PromptType::Message:
        return QStringLiteral("Meldung");
    case zv::PromptType::Input:
        return QStringLiteral("Eingabe");
    case zv::PromptType::Dialog:
        return QStringLiteral("Fenster");
    default:
        return QStringLiteral("Dateiauswahl");
    }
}

// Reports the first exposure of any window of the process and ends the
// message loop there.
class Belichtung final : public QObject
{
public:
    bool belichtet = false;

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Expose && !belichtet) {
            auto* w = qobject_cast<QWindow*>(o);
            if (w && w->isExposed()) {
                belichtet = true;
                stempel("bereit");
                QCoreApplication::quit();
            }
        }
        return false;
    }
};

// Stands in for the user: the login dialog is cancelled once the main window
// has been exposed (the program then ends the normal way); any other box
// means that the program folder is not set up as a normal start needs it, so
// it is recorded and the run fails.
class StartPrompts final : public zv::PromptService
{
public:
    explicit StartPrompts(Belichtung& belichtung)
        : m_belichtung(belichtung)
    {
    }

    bool anmeldungGesehen = false;
    QStringList unerwartet;

protected:
    zv::PromptButton showMessage(const zv::PromptRequest& r) override
    {
        melden(r);
        return zv::safeAnswer(r.buttons);
    }
    std::optional<QString> showInput(const zv::PromptRequest& r) override
    {
        melden(r);
        return std::nullopt;
    }
    QStringList showFileDialog(const zv::PromptRequest& r) override
    {
        melden(r);
        return {};
    }
    int showDialog(QDialog& dialog) override
    {
        if (!anmeldungGesehen && qobject_cast<zv::TFrmApplicationGuardPWDlg*>(&dialog)) {
            stempel("anmeldung");
            anmeldungGesehen = true;
            // The login is asked for from the message queue, possibly before
            // the window system has exposed the frame: wait for that.
            if (!m_belichtung.belichtet) {
                QEventLoop warten;
                QTimer::singleShot(60000, &warten, &QEventLoop::quit);
                warten.exec();
            }
            // Cancelling the login ends the program the normal way; quit() makes sure.
            QCoreApplication::quit();
            return QDialog::Rejected;
        }
        zv::PromptRequest r;
        r.type = zv::PromptType::Dialog;
        r.title = dialog.windowTitle();
        r.text = QString::fromLatin1(dialog.metaObject()->className()) + QLatin1Char(' ') + dialog.objectName();
        melden(r);
        return QDialog::Rejected;
    }

private:
    Belichtung& m_belichtung;

    void melden(const zv::PromptRequest& r)
    {
        const QString zeile = artName(r.type) + QStringLiteral(": ")
            + (r.title.isEmpty() ? QString() : QLatin1Char('[') + r.title + QStringLiteral("] "))
            + QString(r.text.isEmpty() ? r.label : r.text).replace(QLatin1Char('\r'), QString()).replace(QLatin1Char('\n'), QLatin1Char(' '));
        unerwartet.append(zeile);
        err() << "UNERWARTET " << zeile << Qt::endl;
    }
};

int kindZelvaris(int argc, char* argv[], const QString& ordner)
{
    zv::ZvAnwendung app(argc, argv);
    stempel("qapp");
    Belichtung belichtung;
    app.installEventFilter(&belichtung);
    StartPrompts antworten(belichtung);
    zv::PromptService* vorher = zv::PromptService::install(&antworten);
    zv::Programm::setOrdner(ordner);
    int ergebnis = 0;
    {
        // As the program's main(): no arguments.
        zv::Programmblock programm({});
        const bool laeuft = programm.starten();
        stempel("angelegt");
        if (!laeuft) {
            err() << "Programmblock::starten() hat false geliefert." << Qt::endl;
            ergebnis = 3;
        } else {
            zv::FHaupt->showMaximized();
            stempel("gezeigt");
            try {
                app.exec();
            } catch (const std::exception& e) {
                err() << "Ausnahme in der Nachrichtenschleife: " << e.what() << Qt::endl;
                ergebnis = 6;
            }
            programm.beenden();
            stempel("beendet");
        }
    }
    zv::PromptService::install(vorher);
    if (!antworten.unerwartet.isEmpty())
        return 4;
    if (ergebnis == 0 && !belichtung.belichtet) {
        err() << "Das Hauptfenster wurde nicht gezeigt." << Qt::endl;
        return 5;
    }
    return ergebnis;
}

int kindMinimal(int argc, char* argv[], const QString& datei)
{
    QApplication app(argc, argv);
    stempel("qapp");
    Belichtung belichtung;
    app.installEventFilter(&belichtung);
    QMainWindow fenster;
    fenster.setWindowTitle(QStringLiteral("minimal"));
    // Maximised as the program's main window: the screen's free area also
    // where no window manager maximises it, so that both windows are alike.
    if (const QScreen* bildschirm = QGuiApplication::primaryScreen())
        fenster.setGeometry(bildschirm->availableGeometry());

    db::Connection verbindung;
    verbindung.setDatabaseName(datei);
    verbindung.setUserName(kBenutzer);
    verbindung.setPassword(kPasswort);
    try {
        verbindung.open();
    } catch (const db::DatabaseError& e) {
        err() << e.message() << Qt::endl;
        return 3;
    }
    stempel("angelegt");
    fenster.showMaximized();
    stempel("gezeigt");
    if (!belichtung.belichtet) {
        if (fenster.windowHandle()->isExposed()) {
            belichtung.belichtet = true;
            stempel("bereit");
        } else {
            app.exec();
        }
    }
    verbindung.close();
    stempel("beendet");
    return belichtung.belichtet ? 0 : 5;
}

// ---------------------------------------------------------------------------
// Parent

struct Lauf
{
    QMap<QString, double> zeiten; // step -> seconds since launch
    double ende = 0;              // the child's exit, measured by the parent
    bool ok = false;
    QString meldung;
};

const QStringList kSchritte{QStringLiteral("main"),    QStringLiteral("qapp"),      QStringLiteral("angelegt"),
                            QStringLiteral("gezeigt"), QStringLiteral("anmeldung"), QStringLiteral("bereit"),
                            QStringLiteral("beendet")};

// The platform a child runs on: "offscreen", or "xcb" with the display of the
// X server.
struct Plattform
{
    QString name;
    QString anzeige;
};

// An Xvfb of its own for the runs under X, on a free display number, with the
// screen size of the user test; ended with the object.
class XServer
{
public:
    ~XServer()
    {
        if (m_prozess.state() != QProcess::NotRunning) {
            m_prozess.terminate();
            if (!m_prozess.waitForFinished(5000))
                m_prozess.kill();
            m_prozess.waitForFinished(-1);
        }
    }

    // The display (":N"), or an empty text with the reason in *fehler.
    QString starten(QString* fehler)
    {
        // -displayfd 1: the server picks a free number and prints it.
        m_prozess.setProgram(QStringLiteral("Xvfb"));
        m_prozess.setArguments({QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"),
                                QStringLiteral("1600x1000x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp")});
        m_prozess.setStandardInputFile(QProcess::nullDevice());
        m_prozess.start();
        if (!m_prozess.waitForStarted(10000)) {
            *fehler = QStringLiteral("Xvfb startet nicht (Paket xvfb): ") + m_prozess.errorString();
            return {};
        }
        QByteArray nummer;
        QElapsedTimer uhr;
        uhr.start();
        while (!nummer.contains('\n') && uhr.elapsed() < 10000 && m_prozess.state() == QProcess::Running) {
            m_prozess.waitForReadyRead(500);
            nummer += m_prozess.readAllStandardOutput();
        }
        bool ok = false;
        const int n = nummer.trimmed().toInt(&ok);
        if (!ok) {
            *fehler = QStringLiteral("Xvfb nennt keine Anzeige: ") + QString::fromLocal8Bit(m_prozess.readAllStandardError()).trimmed();
            return {};
        }
        return QStringLiteral(":%1").arg(n);
    }

private:
    QProcess m_prozess;
};

Lauf kindAusfuehren(const QString& art, const Plattform& plattform, const QString& ordner, const QString& datei,
                    int zeitlimit)
{
    QProcess p;
    p.setProgram(QCoreApplication::applicationFilePath());
    QProcessEnvironment umgebung = QProcessEnvironment::systemEnvironment();
    umgebung.insert(QStringLiteral("QT_QPA_PLATFORM"), plattform.name);
    if (!plattform.anzeige.isEmpty())
        umgebung.insert(QStringLiteral("DISPLAY"), plattform.anzeige);
    p.setProcessEnvironment(umgebung);
    p.setStandardInputFile(QProcess::nullDevice());
    Lauf lauf;
    const qint64 start = monotonNs();
    p.setArguments({QStringLiteral("--kind"), art, QStringLiteral("--start-ns"), QString::number(start),
                    QStringLiteral("--programmordner"), ordner, QStringLiteral("--datei"), datei});
    p.start();
    if (!p.waitForStarted(-1)) {
        lauf.meldung = p.errorString();
        return lauf;
    }
    if (!p.waitForFinished(zeitlimit * 1000)) {
        p.kill();
        p.waitForFinished(-1);
        lauf.meldung = QStringLiteral("nach %1 s abgebrochen").arg(zeitlimit);
    }
    lauf.ende = static_cast<double>(monotonNs() - start) / 1e9;
    const QStringList zeilen = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'));
    for (const QString& zeile : zeilen) {
        const QStringList teile = zeile.split(QLatin1Char(' '));
        if (teile.size() == 3 && teile[0] == kMarke)
            lauf.zeiten.insert(teile[1], teile[2].toDouble());
    }
    const QString fehler = QString::fromUtf8(p.readAllStandardError()).trimmed();
    lauf.ok = lauf.meldung.isEmpty() && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0
        && lauf.zeiten.contains(QStringLiteral("bereit"));
    if (!lauf.ok) {
        if (lauf.meldung.isEmpty())
            lauf.meldung = QStringLiteral("Exit-Code %1").arg(p.exitCode());
        lauf.meldung += QStringLiteral("\n") + fehler.left(4000);
    }
    return lauf;
}

void tabellenzeile(const QString& runde, const QString& art, const Lauf& l)
{
    QString zeile = QString::asprintf("%-6s %-9s", qPrintable(runde), qPrintable(art));
    for (const QString& s : kSchritte)
        zeile += l.zeiten.contains(s) ? QString::asprintf(" %9.3f", l.zeiten.value(s)) : QStringLiteral("         -");
    zeile += QString::asprintf(" %9.3f", l.ende);
    out() << zeile << Qt::endl;
}

qint64 zaehlen(db::Connection& c, const QString& tabelle)
{
    db::Transaction tr(&c);
    db::Query q(&c, &tr);
    q.setSql(QStringLiteral("select count(*) from ") + tabelle);
    q.exec();
    const qint64 n = q.next() ? q.value(0).toLongLong() : -1;
    q.close();
    tr.commit();
    return n;
}

// The database file of the program folder: reused when present, else made
// from the schema and filled under a temporary name, so that an interrupted
// run leaves no half-filled file behind.
void datenbankBereitstellen(const QString& datei, int adressen, quint32 seed)
{
    if (QFileInfo::exists(datei))
        return;
    const QString teil = datei + QStringLiteral(".teil");
    out() << "Erzeuge " << datei << " mit " << adressen << " Adressen (Seed " << seed << ") ..." << Qt::endl;
    QElapsedTimer uhr;
    uhr.start();
    db::schema::createDatabase(teil, kBenutzer, kPasswort, true);
    {
        db::Connection c;
        zv::bench::verbinden(c, teil, kPasswort);
        zv::bench::Datengenerator generator(seed);
        zv::bench::Datengenerator::Umfang umfang;
        umfang.adressen = adressen;
        generator.fuellen(c, umfang, [](int erledigt, int gesamt) {
            if (erledigt % 10000 == 0 || erledigt == gesamt)
                out() << "  " << erledigt << " / " << gesamt << " Adressen" << Qt::endl;
        });
        c.close();
    }
    if (!QFile::rename(teil, datei))
        throw db::DatabaseError(QStringLiteral("%1 kann nicht in %2 umbenannt werden.").arg(teil, datei));
    out() << "  erzeugt in " << QString::number(uhr.elapsed() / 1000.0, 'f', 1) << " s" << Qt::endl;
}

// Zelvaris.ini with the customer number and the scrambled password, and the
// same customer number in SYSTEM, so that the start asks nothing.
void programmordnerEinrichten(const QString& ordner, const QString& datei)
{
    QFile ini(QDir(ordner).filePath(QStringLiteral("Zelvaris.ini")));
    const QByteArray inhalt = QStringLiteral("[Hauptfenster]\nKdNr=%1\nPassw=%2\nIBUser-Automatic=J\n"
                                             "Aufgabentimer-Vorgabe=60\nWordErsatzArt=Textfelder\n")
                                  .arg(kKundenNr)
                                  .arg(zv::_Passwort_Verschluesseln(kPasswort, kKundenNr))
                                  .toUtf8();
    if (!ini.open(QIODevice::WriteOnly | QIODevice::Truncate) || ini.write(inhalt) != inhalt.size())
        throw db::DatabaseError(QStringLiteral("%1 kann nicht geschrieben werden.").arg(ini.fileName()));
    ini.close();

    db::Connection c;
    zv::bench::verbinden(c, datei, kPasswort);
    c.executeImmediate(QStringLiteral("update SYSTEM set INTERNKDNR = %1").arg(kKundenNr));
    c.close();
}

int eltern(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("bench_start"));

    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral(
        "Misst die Zeit vom Prozessstart bis zum Anmeldedialog gegen ein minimales Qt-Programm mit Fenster und "
        "Datenbankverbindung."));
    p.addHelpOption();
    p.addOptions({
        {QStringLiteral("adressen"), QStringLiteral("Anzahl der Adressen in der Datenbank."), QStringLiteral("anzahl"),
         QStringLiteral("100000")},
        {QStringLiteral("runden"), QStringLiteral("Gemessene Runden; der Median zählt."), QStringLiteral("anzahl"),
         QStringLiteral("5")},
        {QStringLiteral("aufwaermen"), QStringLiteral("Ungezählte Runden vorab."), QStringLiteral("anzahl"),
         QStringLiteral("1")},
        {QStringLiteral("seed"), QStringLiteral("Startwert des Datengenerators."), QStringLiteral("zahl"),
         QStringLiteral("4711")},
        {QStringLiteral("ordner"), QStringLiteral("Ordner für die Programmordner samt Datenbank (wiederverwendet)."),
         QStringLiteral("ordner"), QStringLiteral("/tmp/zv-startbench")},
        {QStringLiteral("zeitlimit"), QStringLiteral("Höchstdauer eines Kindprozesses in Sekunden."),
         QStringLiteral("sekunden"), QStringLiteral("300")},
        {QStringLiteral("plattform"), QStringLiteral("offscreen, xcb (unter einem eigenen Xvfb) oder beide."),
         QStringLiteral("name"), QStringLiteral("beide")},
    });
    p.process(app);
    const QString plattformWahl = p.value(QStringLiteral("plattform"));
    if (plattformWahl != QLatin1String("offscreen") && plattformWahl != QLatin1String("xcb")
        && plattformWahl != QLatin1String("beide")) {
        err() << "--plattform muss offscreen, xcb oder beide sein." << Qt::endl;
        return 2;
    }

    bool ok = false;
    const int adressen = p.value(QStringLiteral("adressen")).toInt(&ok);
    if (!ok || adressen < 0) {
        err() << "--adressen muss eine Zahl ab 0 sein." << Qt::endl;
        return 2;
    }
    const int runden = p.value(QStringLiteral("runden")).toInt(&ok);
    if (!ok || runden <= 0) {
        err() << "--runden muss eine positive Zahl sein." << Qt::endl;
        return 2;
    }
    const int aufwaermen = p.value(QStringLiteral("aufwaermen")).toInt(&ok);
    if (!ok || aufwaermen < 0) {
        err() << "--aufwaermen muss eine Zahl ab 0 sein." << Qt::endl;
        return 2;
    }
    const quint32 seed = p.value(QStringLiteral("seed")).toUInt(&ok);
    if (!ok) {
        err() << "--seed muss eine Zahl sein." << Qt::endl;
        return 2;
    }
    const int zeitlimit = p.value(QStringLiteral("zeitlimit")).toInt(&ok);
    if (!ok || zeitlimit <= 0) {
        err() << "--zeitlimit muss eine positive Zahl sein." << Qt::endl;
        return 2;
    }
    zv::bench::sperrordnerSetzen();

    QString name = QStringLiteral("adressen-%1").arg(adressen);
    if (seed != 4711)
        name += QStringLiteral("-seed-%1").arg(seed);
    const QString ordner = QDir(p.value(QStringLiteral("ordner"))).absoluteFilePath(name);
    const QString datei = QDir(ordner).absoluteFilePath(QStringLiteral("Daten/Zelvaris.fdb"));
    if (!QDir().mkpath(QFileInfo(datei).absolutePath())) {
        err() << "Der Ordner " << ordner << " kann nicht angelegt werden." << Qt::endl;
        return 1;
    }

    qint64 zeilenAdress = 0;
    qint64 zeilenAktion = 0;
    try {
        datenbankBereitstellen(datei, adressen, seed);
        programmordnerEinrichten(ordner, datei);
        db::Connection c;
        zv::bench::verbinden(c, datei, kPasswort);
        zeilenAdress = zaehlen(c, QStringLiteral("ADRESS"));
        zeilenAktion = zaehlen(c, QStringLiteral("AKTION"));
        c.close();
    } catch (const db::DatabaseError& e) {
        err() << e.message() << Qt::endl;
        if (!e.sql().isEmpty())
            err() << e.sql() << Qt::endl;
        return 1;
    }

    QList<Plattform> plattformen;
    if (plattformWahl != QLatin1String("xcb"))
        plattformen.append({QStringLiteral("offscreen"), QString()});
    XServer xserver;
    if (plattformWahl != QLatin1String("offscreen")) {
        QString fehler;
        const QString anzeige = xserver.starten(&fehler);
        if (anzeige.isEmpty()) {
            err() << fehler << Qt::endl;
            return 1;
        }
        plattformen.append({QStringLiteral("xcb"), anzeige});
    }

    out() << "bench_start: process start to the first exposure of the main window vs. a minimal Qt program "
             "(window + attach)"
          << Qt::endl;
    out() << "  machine:  " << zv::bench::prozessor() << ", " << QThread::idealThreadCount() << " threads, "
          << QSysInfo::prettyProductName() << Qt::endl;
    out() << "  build:    " << ZV_BUILD_TYPE << ", Qt " << qVersion() << Qt::endl;
    out() << "  database: " << datei << ", " << QString::number(QFileInfo(datei).size() / 1048576.0, 'f', 0) << " MB, "
          << zeilenAdress << " ADRESS, " << zeilenAktion << " AKTION rows" << Qt::endl;
    out() << "  rounds:   " << runden << " measured after " << aufwaermen << " warm-up, alternating; times in s since launch"
          << Qt::endl;

    const QStringList arten{QStringLiteral("zelvaris"), QStringLiteral("minimal")};
    QStringList ergebnisse;
    for (const Plattform& plattform : std::as_const(plattformen)) {
        out() << Qt::endl
              << "QT_QPA_PLATFORM=" << plattform.name
              << (plattform.anzeige.isEmpty() ? QString() : QStringLiteral(" (Xvfb %1, 1600x1000x24, no window manager)").arg(plattform.anzeige))
              << Qt::endl;
        out() << QString::asprintf("%-6s %-9s %9s %9s %9s %9s %9s %9s %9s %9s", "round", "mode", "main", "QApp", "created",
                                   "shown", "login", "ready", "finished", "exit")
              << Qt::endl;
        QMap<QString, QVector<Lauf>> laeufe;
        for (int r = 1 - aufwaermen; r <= runden; ++r) {
            // Alternating order, so that a drift of the machine hits both sides alike.
            const QStringList reihenfolge = (r % 2 != 0) ? arten : QStringList{arten[1], arten[0]};
            for (const QString& art : reihenfolge) {
                const Lauf lauf = kindAusfuehren(art, plattform, ordner, datei, zeitlimit);
                if (!lauf.ok) {
                    err() << "Kindprozess " << art << " (" << plattform.name << ") fehlgeschlagen: " << lauf.meldung
                          << Qt::endl;
                    return 1;
                }
                tabellenzeile(r <= 0 ? QStringLiteral("warm") : QString::number(r), art, lauf);
                if (r > 0)
                    laeufe[art].append(lauf);
            }
        }

        out() << "median of the measured rounds:" << Qt::endl;
        QMap<QString, double> bereit;
        for (const QString& art : arten) {
            Lauf m;
            for (const QString& s : kSchritte) {
                QVector<double> v;
                for (const Lauf& l : std::as_const(laeufe[art])) {
                    if (l.zeiten.contains(s))
                        v.append(l.zeiten.value(s));
                }
                if (!v.isEmpty())
                    m.zeiten.insert(s, zv::bench::median(v));
            }
            QVector<double> v;
            for (const Lauf& l : std::as_const(laeufe[art]))
                v.append(l.ende);
            m.ende = zv::bench::median(v);
            tabellenzeile(QStringLiteral("median"), art, m);
            bereit.insert(art, m.zeiten.value(QStringLiteral("bereit")));
        }
        const double z = bereit.value(arten[0]);
        const double mi = bereit.value(arten[1]);
        ergebnisse << QStringLiteral("%1: zelvaris %2 s, minimal %3 s, ratio %4")
                          .arg(plattform.name.leftJustified(9), QString::number(z, 'f', 3), QString::number(mi, 'f', 3),
                               mi > 0 ? QString::number(z / mi, 'f', 2) : QStringLiteral("-"));
    }
    out() << Qt::endl << "start to first exposure:" << Qt::endl;
    for (const QString& zeile : std::as_const(ergebnisse))
        out() << "  " << zeile << Qt::endl;
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    // The children are told apart before any application object exists.
    QString art;
    QString ordner;
    QString datei;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--kind") == 0)
            art = QString::fromLocal8Bit(argv[i + 1]);
        else if (std::strcmp(argv[i], "--start-ns") == 0)
            g_startNs = QByteArray(argv[i + 1]).toLongLong();
        else if (std::strcmp(argv[i], "--programmordner") == 0)
            ordner = QString::fromLocal8Bit(argv[i + 1]);
        else if (std::strcmp(argv[i], "--datei") == 0)
            datei = QString::fromLocal8Bit(argv[i + 1]);
    }
    if (art.isEmpty())
        return eltern(argc, argv);
    if (g_startNs == 0)
        g_startNs = monotonNs();
    stempel("main");
    // The children get no further arguments from the command line.
    int kindArgc = 1;
    if (art == QLatin1String("zelvaris"))
        return kindZelvaris(kindArgc, argv, ordner);
    if (art == QLatin1String("minimal"))
        return kindMinimal(kindArgc, argv, datei);
    err() << "Unbekannte Art: " << art << Qt::endl;
    return 2;
}

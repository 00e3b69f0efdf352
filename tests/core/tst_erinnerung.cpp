// The task panel of the status bar, the reminder and the two roads by which
// database events reach the event engine (posted events and the poll of
// EVENT_NACHRICHTEN), with the sound recorded instead of played.

#include "core/Haupt.h"
#include "core/dataGlobal.h"
#include "core/programm/Programmblock.h"
#include "database/Connection.h"
#include "database/EventWatcher.h"
#include "database/Query.h"
#include "database/Transaction.h"
#include "platform/GeschuetzteEinstellungen.h"
#include "platform/Klang.h"
#include "platform/Prompt.h"
#include "tests/support/Anmeldung.h"
#include "tests/support/AussenLeser.h"
#include "tests/support/GestartetesProgramm.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace zv;

namespace {

QColor farbe(const QLabel* l)
{
    return l->palette().color(QPalette::WindowText);
}

} // namespace

class TstErinnerung : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::GestartetesProgramm> m_p;
    std::unique_ptr<AufzeichnenderKlang> m_klang;
    int m_durchgaenge = 0;

    // Started and logged in as "Admin" with the given fixture.
    void starten(const QStringList& fixture = {})
    {
        GeschuetzteEinstellungen s;
        s.adminName = QStringLiteral("Admin");
        s.setzeAdminPasswort(QStringLiteral("Start!1"));
        QVERIFY(s.speichern(GeschuetzteEinstellungen::standardPfad(m_p->umgebung.pfad())));
        // Rows made in local mode, which the local program may change.
        QVERIFY(m_p->anlegen(QStringList{QStringLiteral("update SYSTEM set OFFLINE = 'J', INTERNKDNR = 1")} + fixture,
                             QStringLiteral("masterkey"), 1));
        m_p->weiter = test::anmeldung(QStringLiteral("Admin"), QStringLiteral("Start!1"));
        QVERIFY(m_p->starten());
        HauptFenster.EreignisPruefen = [this] { ++m_durchgaenge; };
        FHaupt->show();
        QTRY_COMPARE(FHaupt->UserGruppe, QStringLiteral("Allgemein")); // logged in
        QTest::qWait(50); // what the login queued
        m_p->fenster.clear();
    }

    static int anzahl(const QString& sql)
    {
        return test::GestartetesProgramm::gesehen(sql).toInt();
    }

private slots:
    void init()
    {
        m_p = std::make_unique<test::GestartetesProgramm>();
        m_klang = std::make_unique<AufzeichnenderKlang>();
        m_durchgaenge = 0;
    }

    void cleanup()
    {
        m_p.reset();
        m_klang.reset();
        HauptFenster.EreignisPruefen = nullptr;
        EventVerarbeitung = false;
    }

    // The reminder tone as the sound output gets it, read by Python's wave
    // module: mono 16-bit 44.1 kHz, 300 ms, and 800 Hz by its zero crossings.
    void tonIstEineWaveDatei()
    {
        const QString python = test::leserSuchen(QStringLiteral("python3"));
        if (python.isEmpty()) {
            if (test::imCi())
                QFAIL("python3 fehlt");
            QSKIP("python3 fehlt");
        }
        QTemporaryDir ordner;
        QFile f(ordner.filePath(QStringLiteral("ton.wav")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(tonWelle(800, 300));
        f.close();
        QProcess p;
        p.start(python, {QStringLiteral("-c"),
                         QStringLiteral("import sys, wave, array\n"
                                        "w = wave.open(sys.argv[1])\n"
                                        "a = array.array('h', w.readframes(w.getnframes()))\n"
                                        "auf = sum(1 for i in range(1, len(a)) if a[i - 1] < 0 <= a[i])\n"
                                        "print(w.getnchannels(), w.getsampwidth(), w.getframerate(), w.getnframes(), auf, max(a))\n"),
                         f.fileName()});
        QVERIFY(p.waitForFinished(30000));
        QCOMPARE(p.readAllStandardError(), QByteArray());
        const QStringList werte = QString::fromLatin1(p.readAllStandardOutput()).split(QLatin1Char(' '));
        QCOMPARE(werte.mid(0, 4), (QStringList{"1", "2", "44100", "13230"}));
        QVERIFY2(qAbs(werte[4].toInt() - 240) <= 2, qPrintable(werte[4])); // 800 Hz × 0.3 s
        QVERIFY(werte[5].trimmed().toInt() > 10000);                          // audible
    }

    // The user's row sets the task timer, the sound and the wave file; a
    // timer of 0 or no row leaves the task timer off.
    void aufgabentimerNachBenutzerzeile_data()
    {
        QTest::addColumn<QString>("zeile");
        QTest::addColumn<int>("intervall"); // 0: off
        QTest::addColumn<bool>("ton");
        QTest::addColumn<QString>("wave");
        QTest::newRow("30 s mit Ton und Datei") << "(1, 'Admin', 30, 'J', 'ding.wav')" << 30000 << true << "ding.wav";
        QTest::newRow("aus, Datei nur Leerzeichen") << "(1, 'Admin', 0, 'N', '   ')" << 0 << false << "";
        QTest::newRow("andere Schreibweise: keine Zeile") << "(1, 'ADMIN', 30, 'J', 'ding.wav')" << 0 << false << "";
        QTest::newRow("keine Zeile") << "" << 0 << false << "";
    }

    void aufgabentimerNachBenutzerzeile()
    {
        QFETCH(QString, zeile);
        QFETCH(int, intervall);
        QFETCH(bool, ton);
        QFETCH(QString, wave);
        QStringList fixture;
        if (!zeile.isEmpty())
            fixture << QStringLiteral("insert into USERDATEN (NUMMER, USERNAME, AUFGABENTIMER, AUFGABENERINNERUNGSTON, "
                                      "AUFGABENERINNERUNGWAVE) values ") + zeile;
        starten(fixture);
        QCOMPARE(FHaupt->AufgabenTimer->isActive(), intervall > 0);
        if (intervall > 0)
            QCOMPARE(FHaupt->AufgabenTimer->interval(), intervall);
        QCOMPARE(FHaupt->ErinnerungTon, ton);
        const QString pfad = wave.isEmpty() ? QString() : _dataGlobal->SystemPfad + wave;
        QCOMPARE(FHaupt->WaveDatei, pfad);
        QCOMPARE(m_klang->geladen, pfad);
    }

    // A due task with reminder: counters and colours, the picture blinks
    // every tick, the sound comes at ticks 22 and 44 (the wave file when one
    // is set, else the 800 Hz tone); "Ton/Blinken aus" leaves it still.
    void erinnerungBlinktUndToent_data()
    {
        QTest::addColumn<QString>("wave");
        QTest::addColumn<QString>("klang");
        QTest::newRow("Piepton") << "" << "ton 800 300";
        QTest::newRow("Wave-Datei") << "ding.wav" << "spielen %1ding.wav";
    }

    void erinnerungBlinktUndToent()
    {
        QFETCH(QString, wave);
        QFETCH(QString, klang);
        starten({QStringLiteral("insert into USERDATEN (NUMMER, USERNAME, AUFGABENTIMER, AUFGABENERINNERUNGSTON, "
                                "AUFGABENERINNERUNGWAVE) values (1, 'Admin', 0, 'J', '%1')")
                     .arg(wave),
                 QStringLiteral("insert into AUFGABEN (ABSENDER, EMPFAENGER, TERMIN, ART, ERLEDIGT, GESEHEN, ERINNERN) "
                                "values ('Admin', 'Admin', '2020-01-01 10:00:00', 'Telefon', 'N', 'N', 'J')"),
                 QStringLiteral("insert into AUFGABEN (ABSENDER, EMPFAENGER, TERMIN, ART, ERLEDIGT, GESEHEN, ERINNERN) "
                                "values ('Admin', 'Admin', '2020-01-02 10:00:00', 'Telefon', 'N', 'J', 'N')")});
        QCOMPARE(FHaupt->lStatusTermineNeu->text(), QStringLiteral("Neu:1"));
        QCOMPARE(FHaupt->lStatusTermineUnerledigt->text(), QStringLiteral("Unerledigt:2"));
        QCOMPARE(FHaupt->lStatusTermineAktuell->text(), QStringLiteral("1"));
        for (QLabel* l : {FHaupt->lStatusTermineNeu, FHaupt->lStatusTermineUnerledigt, FHaupt->lStatusTermineAktuell})
            QCOMPARE(farbe(l), QColor(Qt::red));
        QVERIFY(FHaupt->lStatusTermineAktuell->font().bold());
        QVERIFY(FHaupt->AufgErinnernTimer->isActive());
        QCOMPARE(FHaupt->AufgErinnernTimer->interval(), 500);

        // Reading the counters again keeps the reminder's rhythm.
        FHaupt->ErinnerungZaehler = 5;
        FHaupt->_Statusanzeige_Termine();
        QCOMPARE(FHaupt->ErinnerungZaehler, 5);
        FHaupt->ErinnerungZaehler = 0;

        m_klang->aufgezeichnet.clear();
        QList<int> toene;
        bool sichtbar = !FHaupt->ImageAufgTermine->isHidden();
        for (int tick = 1; tick <= 50; ++tick) {
            const qsizetype vorher = m_klang->aufgezeichnet.size();
            FHaupt->AufgErinnernTimerTimer();
            QCOMPARE(!FHaupt->ImageAufgTermine->isHidden(), !sichtbar);
            sichtbar = !sichtbar;
            if (m_klang->aufgezeichnet.size() > vorher)
                toene << tick;
        }
        QCOMPARE(toene, (QList<int>{22, 44}));
        QCOMPARE(m_klang->aufgezeichnet.first(), klang.replace(QStringLiteral("%1"), _dataGlobal->SystemPfad));

        // Sound off: still blinking, silent.
        FHaupt->mnuAufgabenErinnerungston->trigger();
        m_klang->aufgezeichnet.clear();
        for (int tick = 0; tick < 30; ++tick)
            FHaupt->AufgErinnernTimerTimer();
        QVERIFY(m_klang->aufgezeichnet.isEmpty());

        // Sound and blinking off: the picture stands still and visible.
        FHaupt->mnuAufgabenErinnerungsBlinken->trigger();
        QVERIFY(!FHaupt->AufgErinnernTimer->isActive());
        QVERIFY(!FHaupt->ImageAufgTermine->isHidden());

        // Nothing due any more: black, not bold, no picture, no reminder.
        test::GestartetesProgramm::ausfuehren(QStringLiteral("update AUFGABEN set ERLEDIGT = 'J', GESEHEN = 'J'"));
        FHaupt->mnuAufgabenErinnerungsBlinken->trigger();
        QCOMPARE(FHaupt->lStatusTermineAktuell->text(), QStringLiteral("0"));
        for (QLabel* l : {FHaupt->lStatusTermineNeu, FHaupt->lStatusTermineUnerledigt, FHaupt->lStatusTermineAktuell})
            QCOMPARE(farbe(l), QColor(Qt::black));
        QVERIFY(!FHaupt->lStatusTermineAktuell->font().bold());
        QVERIFY(FHaupt->ImageAufgTermine->isHidden());
        QVERIFY(!FHaupt->AufgErinnernTimer->isActive());
    }

    // The pop-up menu names what its items would switch; hints are the
    // program's own.
    void popupBeschriftungen()
    {
        starten();
        const auto beschriftungen = [] {
            emit FHaupt->PopupAufgTermine->aboutToShow();
            return QStringList{FHaupt->mnuAufgabenErinnerungston->text(), FHaupt->mnuAufgabenErinnerungsBlinken->text()};
        };
        FHaupt->ErinnerungTon = true;
        FHaupt->ErinnerungBlinken = true;
        QCOMPARE(beschriftungen(), (QStringList{"Erinnerung: Ton aus", "Erinnerung: Ton/Blinken aus"}));
        FHaupt->mnuAufgabenErinnerungston->trigger();
        FHaupt->mnuAufgabenErinnerungsBlinken->trigger();
        QCOMPARE(beschriftungen(), (QStringList{"Erinnerung: Ton ein", "Erinnerung: Ton/Blinken ein"}));
        const QList<QAction*> punkte = FHaupt->PopupAufgTermine->actions();
        QCOMPARE(punkte.size(), 4);
        QCOMPARE(punkte[0]->text(), QStringLiteral("Aufgaben/Termine anzeigen"));
        QVERIFY(punkte[1]->isSeparator());

        QCOMPARE(FHaupt->ImageAufgTermine->toolTip(),
                 QStringLiteral("- Aufgaben/Temine anzeigen\r\n- blinkt, bei Erinnerungsfunktion"));
        QCOMPARE(FHaupt->lStatusTermineNeu->toolTip(), QStringLiteral("Neue Aufgaben, die Sie noch nicht \"gesehen\" haben."));
        QCOMPARE(FHaupt->lStatusTermineUnerledigt->toolTip(), QStringLiteral("Unerledigte Aufgaben mit Datum <= Heute"));
    }

    // The poll hands the user's messages (and those without a user that
    // name him) to one engine pass and deletes them; other users' messages
    // stay; a tick while the poll works does nothing; the flag is reset
    // also when the engine fails.
    void abfrageDerNachrichten()
    {
        starten({QStringLiteral("update SYSTEM set TIMEREVENT = 30")});
        QVERIFY(FHaupt->EventTimer->isActive());
        QCOMPARE(FHaupt->EventTimer->interval(), 30000);
        QVERIFY(!FHaupt->IBEvents1->isRegistered());
        const auto nachricht = [](const QString& benutzer, const QString& ereignis) {
            test::GestartetesProgramm::ausfuehren(
                QStringLiteral("insert into EVENT_NACHRICHTEN (USERNAME, EVENT) values (%1, '%2')").arg(benutzer, ereignis));
        };

        FHaupt->EventTimerTimer(); // empty table
        QCOMPARE(m_durchgaenge, 0);

        nachricht(QStringLiteral("'ADMIN'"), QStringLiteral("Neue Aufgabe"));
        nachricht(QStringLiteral("'ADMIN'"), QStringLiteral("Neue Aufgabe"));
        nachricht(QStringLiteral("'MEIER'"), QStringLiteral("Neue Aufgabe"));
        nachricht(QStringLiteral("''"), QStringLiteral("ADMIN"));
        nachricht(QStringLiteral("null"), QStringLiteral("Rechnung"));
        bool markeGesetzt = false;
        HauptFenster.EreignisPruefen = [&] {
            ++m_durchgaenge;
            markeGesetzt = EventVerarbeitung;
        };
        EventVerarbeitung = true;
        FHaupt->EventTimerTimer();
        QCOMPARE(m_durchgaenge, 0);
        QCOMPARE(anzahl(QStringLiteral("select count(*) from EVENT_NACHRICHTEN")), 5);
        EventVerarbeitung = false;

        FHaupt->EventTimerTimer();
        QCOMPARE(m_durchgaenge, 1);
        QVERIFY(markeGesetzt);
        QVERIFY(!EventVerarbeitung);
        QCOMPARE(test::GestartetesProgramm::gesehen(QStringLiteral("select list(USERNAME) from EVENT_NACHRICHTEN")).toString(),
                 QStringLiteral("MEIER"));

        // A message without a user that names nobody here: deleted, no pass.
        nachricht(QStringLiteral("null"), QStringLiteral("Rechnung"));
        FHaupt->EventTimerTimer();
        QCOMPARE(m_durchgaenge, 1);
        QCOMPARE(anzahl(QStringLiteral("select count(*) from EVENT_NACHRICHTEN")), 1);

        // An engine that fails: reported, the flag is free for the next tick.
        HauptFenster.EreignisPruefen = [] { throw std::runtime_error("kaputt"); };
        nachricht(QStringLiteral("'ADMIN'"), QStringLiteral("Neue Aufgabe"));
        m_p->fenster.clear();
        FHaupt->EventTimerTimer();
        QVERIFY(!EventVerarbeitung);
        QCOMPARE(m_p->fenster.size(), 1);
        QVERIFY2(m_p->fenster.first().startsWith(QStringLiteral("FHaupt.HandleException: kaputt")), qPrintable(m_p->fenster.first()));
    }

    // A message that another workplace commits while the poll hands the
    // messages it read to the engine has a lower number than they: it stays
    // for the next tick, which hands it on and deletes it.
    void nachrichtWaehrendDesDurchgangsBleibt()
    {
        starten({QStringLiteral("update SYSTEM set TIMEREVENT = 30")});
        db::Connection andere;
        andere.setDatabaseName(m_p->datei());
        andere.setPassword(QStringLiteral("masterkey"));
        andere.open();
        db::Transaction offen(&andere);
        db::Query frueher(&andere, &offen);
        frueher.setSql(QStringLiteral("insert into EVENT_NACHRICHTEN (USERNAME, EVENT) values ('ADMIN', 'frueher')"));
        frueher.exec(); // numbered now, committed during the pass
        test::GestartetesProgramm::ausfuehren(
            QStringLiteral("insert into EVENT_NACHRICHTEN (USERNAME, EVENT) values ('ADMIN', 'spaeter')"));
        db::Query nummer(&andere, &offen);
        nummer.setSql(QStringLiteral("select NUMMER from EVENT_NACHRICHTEN where EVENT = 'frueher'"));
        nummer.exec();
        QVERIFY(nummer.next());
        QVERIFY(nummer.value(0).toInt() < anzahl(QStringLiteral("select NUMMER from EVENT_NACHRICHTEN where EVENT = 'spaeter'")));
        nummer.close();
        HauptFenster.EreignisPruefen = [&] {
            if (++m_durchgaenge == 1)
                offen.commit();
        };

        FHaupt->EventTimerTimer();
        QCOMPARE(m_durchgaenge, 1);
        QCOMPARE(test::GestartetesProgramm::gesehen(QStringLiteral("select list(EVENT) from EVENT_NACHRICHTEN")).toString(),
                 QStringLiteral("frueher"));

        FHaupt->EventTimerTimer();
        QCOMPARE(m_durchgaenge, 2);
        QCOMPARE(anzahl(QStringLiteral("select count(*) from EVENT_NACHRICHTEN")), 0);
        QVERIFY(m_p->fenster.isEmpty());
    }

    // Task counters that cannot be read: one report however many ticks of
    // the task timer fail, a new one only after the counters worked again
    // or the connection was opened again; the panel keeps its values.
    void zaehlerFehlerEinmalJeAusfall()
    {
        starten({QStringLiteral("insert into AUFGABEN (ABSENDER, EMPFAENGER, TERMIN, ART, ERLEDIGT, GESEHEN, ERINNERN) "
                                "values ('Admin', 'Admin', '2020-01-01 10:00:00', 'Telefon', 'N', 'J', 'N')")});
        QCOMPARE(FHaupt->lStatusTermineUnerledigt->text(), QStringLiteral("Unerledigt:1"));
        const auto ticks = [](int n) {
            for (int i = 0; i < n; ++i)
                FHaupt->AufgabenTimerTimer();
        };
        // A name longer than the counter procedure takes: the database refuses.
        FHaupt->UserName = QString(41, QLatin1Char('x'));
        ticks(8);
        QCOMPARE(m_p->fenster.size(), 1);
        QVERIFY2(m_p->fenster.first().contains(QStringLiteral("Die Verbindung zur Datenbank ist unterbrochen!")),
                 qPrintable(m_p->fenster.first()));
        QCOMPARE(FHaupt->lStatusTermineUnerledigt->text(), QStringLiteral("Unerledigt:1"));

        FHaupt->UserName = QStringLiteral("Admin");
        ticks(1);
        FHaupt->UserName = QString(41, QLatin1Char('x'));
        ticks(3);
        QCOMPARE(m_p->fenster.size(), 2);

        FHaupt->UserName = QStringLiteral("Admin");
        ticks(1);
        FHaupt->IBZelvaris->close();
        ticks(5);
        QCOMPARE(m_p->fenster.size(), 3);
        FHaupt->IBZelvaris->open();
        FHaupt->IBZelvaris->close();
        ticks(5);
        QCOMPARE(m_p->fenster.size(), 4);
        FHaupt->IBZelvaris->open();
        ticks(1);
        QCOMPARE(m_p->fenster.size(), 4);
        QCOMPARE(FHaupt->lStatusTermineUnerledigt->text(), QStringLiteral("Unerledigt:1"));
    }

    // An open task stored without a date is due: counted as open and, with
    // its reminder on, as due now, so the picture blinks; done ones and those
    // of another user are not counted.
    void aufgabeOhneTerminIstFaellig()
    {
        const QString aufgabe = QStringLiteral("insert into AUFGABEN (ABSENDER, EMPFAENGER, TERMIN, ART, ERLEDIGT, GESEHEN, ERINNERN) "
                                               "values ('Admin', '%1', null, 'Telefon', '%2', 'J', 'J')");
        starten({QStringLiteral("insert into USERDATEN (NUMMER, USERNAME, AUFGABENTIMER) values (1, 'Admin', 0)"),
                 aufgabe.arg(QStringLiteral("Admin"), QStringLiteral("N")), aufgabe.arg(QStringLiteral("Admin"), QStringLiteral("J")),
                 aufgabe.arg(QStringLiteral("Meier"), QStringLiteral("N"))});
        QCOMPARE(FHaupt->lStatusTermineUnerledigt->text(), QStringLiteral("Unerledigt:1"));
        QCOMPARE(FHaupt->lStatusTermineAktuell->text(), QStringLiteral("1"));
        QVERIFY(FHaupt->AufgErinnernTimer->isActive());

        test::GestartetesProgramm::ausfuehren(QStringLiteral("update AUFGABEN set ERINNERN = 'N'"));
        FHaupt->AufgabenTimerTimer();
        QCOMPARE(FHaupt->lStatusTermineUnerledigt->text(), QStringLiteral("Unerledigt:1"));
        QCOMPARE(FHaupt->lStatusTermineAktuell->text(), QStringLiteral("0"));
        QVERIFY(!FHaupt->AufgErinnernTimer->isActive());
    }

    // "Jürgen": the triggers upper-case through the database; both roads
    // use that name, and an alert for another user does nothing.
    void benutzerMitUmlautAufBeidenWegen()
    {
        starten();
        m_durchgaenge = 0;
        FHaupt->UserName = QStringLiteral("Jürgen");
        QCOMPARE(FHaupt->_Ereignis_Benutzername(), QStringLiteral("JÜRGEN"));
        QVERIFY(FHaupt->_Register_IBEvents());
        QCOMPARE(FHaupt->IBEvents1->events(),
                 (QStringList{QStringLiteral("JÜRGEN"), QStringLiteral("Ereignis-Protokoll"), QStringLiteral("IB-Ereignis")}));
        QTRY_COMPARE(m_durchgaenge, 1); // the pass after the registration
        m_durchgaenge = 0;

        // Posted by the database on another connection.
        {
            db::Connection andere;
            andere.setDatabaseName(m_p->datei());
            andere.setPassword(QStringLiteral("masterkey"));
            andere.open();
            andere.executeImmediate(
                QStringLiteral("insert into EREIGNISSE_IB (USERNAME, EREIGNISBEZ) values ('Jürgen', 'Neue Aufgabe')"));
        }
        QTRY_COMPARE(m_durchgaenge, 1);

        for (const QString& name : {QStringLiteral("JURGEN"), QStringLiteral("Jürgen"), QStringLiteral("MEIER"),
                                    QStringLiteral("Ereignis-Protokoll"), QStringLiteral("IB-Ereignis")})
            FHaupt->IBEvents1EventAlert(name, 1);
        QCOMPARE(m_durchgaenge, 1);

        // The poll: the trigger's message for "Jürgen" reaches him.
        test::GestartetesProgramm::ausfuehren(QStringLiteral("update SYSTEM set TIMEREVENT = 5"));
        test::GestartetesProgramm::ausfuehren(
            QStringLiteral("insert into EREIGNISSE_IB (USERNAME, EREIGNISBEZ) values ('Jürgen', 'Neue Aufgabe')"));
        FHaupt->EventTimerTimer();
        QCOMPARE(m_durchgaenge, 2);
        QCOMPARE(anzahl(QStringLiteral("select count(*) from EVENT_NACHRICHTEN")), 0);

        // Engine switched off: nothing reaches it.
        _dataGlobal->EreignisseAktiv = false;
        FHaupt->IBEvents1EventAlert(QStringLiteral("JÜRGEN"), 1);
        _dataGlobal->EreignisseAktiv = true;
        QCOMPARE(m_durchgaenge, 2);
    }

    // An alert that comes while a pass runs (through the message loop of
    // one of its boxes) asks for one more pass after it, never a nested one.
    void alarmWaehrendEinesDurchgangs()
    {
        starten();
        int tiefe = 0, tiefsteTiefe = 0;
        HauptFenster.EreignisPruefen = [&] {
            ++m_durchgaenge;
            tiefsteTiefe = std::max(tiefsteTiefe, ++tiefe);
            if (m_durchgaenge == 1) {
                FHaupt->IBEvents1EventAlert(QStringLiteral("ADMIN"), 1);
                FHaupt->IBEvents1EventAlert(QStringLiteral("ADMIN"), 1);
            }
            --tiefe;
        };
        FHaupt->IBEvents1EventAlert(QStringLiteral("ADMIN"), 1);
        QCOMPARE(m_durchgaenge, 2);
        QCOMPARE(tiefsteTiefe, 1);
    }

    // No user before the login: only the two fixed names; a registration
    // that fails gives the warning.
    void registrierungOhneNamenUndFehler()
    {
        starten();
        FHaupt->UserName.clear();
        QVERIFY(FHaupt->_Register_IBEvents());
        QCOMPARE(FHaupt->IBEvents1->events(), (QStringList{QStringLiteral("Ereignis-Protokoll"), QStringLiteral("IB-Ereignis")}));

        FHaupt->IBZelvaris->close();
        m_p->prompts.shown.clear();
        QVERIFY(!FHaupt->_Register_IBEvents());
        QCOMPARE(m_p->prompts.shown.size(), 1);
        QCOMPARE(m_p->prompts.shown.first().text,
                 QStringLiteral("Fehler beim Registrieren der Interbase-Events!\r\nAufgaben/Termine und Ereignisse werden nicht\r\n"
                                "richtig funktionieren!\r\nDie Variable TimerEvent in Tabelle System muß\r\n"
                                "auf > 0 gestellt werden, damit Timer aktiviert wird!"));
        QVERIFY(!FHaupt->IBEvents1->isRegistered());

        // Opened again: registered again.
        FHaupt->IBZelvaris->open();
        QVERIFY(FHaupt->IBEvents1->isRegistered());
    }
};

QTEST_MAIN(TstErinnerung)
#include "tst_erinnerung.moc"

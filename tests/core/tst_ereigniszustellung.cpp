// Events of another client reach the main window's event engine over a
// Firebird server of the test's own: posted events and the poll, during a
// modal window and during the engine's own box, 10,000 rows in one commit,
// and a server that dies in the middle of a burst and comes back.

#include "core/Haupt.h"
#include "core/dataGlobal.h"
#include "database/Connection.h"
#include "database/DatabaseError.h"
#include "database/EventWatcher.h"
#include "database/Query.h"
#include "database/Schema.h"
#include "database/Transaction.h"
#include "platform/GeschuetzteEinstellungen.h"
#include "platform/Prompt.h"
#include "tests/support/Anmeldung.h"
#include "tests/support/GestartetesProgramm.h"
#include "tests/support/TestServer.h"

#include <QDialog>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace zv;
using zv::test::TestServer;

namespace {

constexpr int kFristMs = 20000;

// A small event engine: takes every row of the user at once into ERLEDIGT
// (whose key refuses a row handled twice) and deletes them, on the main
// transaction, committed at the end of the pass.
struct TestMaschine
{
    int durchgaenge = 0;
    int tiefe = 0;
    int tiefsteTiefe = 0;
    std::function<void()> waehrend; // inside the pass, as a box of the engine would be

    void operator()()
    {
        ++durchgaenge;
        tiefsteTiefe = std::max(tiefsteTiefe, ++tiefe);
        struct Zurueck
        {
            int& t;
            ~Zurueck() { --t; }
        } zurueck{tiefe};
        const QString benutzer = FHaupt->_Ereignis_Benutzername();
        db::Query nehmen(FHaupt->IBZelvaris, FHaupt->IBTransaction1);
        nehmen.setSql(QStringLiteral("insert into ERLEDIGT (NR) select NUMMER from EREIGNISSE_IB where USERNAME = :U"));
        nehmen.setParam(QStringLiteral("U"), benutzer);
        nehmen.exec();
        db::Query loeschen(FHaupt->IBZelvaris, FHaupt->IBTransaction1);
        loeschen.setSql(QStringLiteral("delete from EREIGNISSE_IB E where E.USERNAME = :U "
                                       "and exists (select 1 from ERLEDIGT L where L.NR = E.NUMMER)"));
        loeschen.setParam(QStringLiteral("U"), benutzer);
        loeschen.exec();
        if (waehrend)
            waehrend();
        FHaupt->IBTransaction1->commitRetaining();
    }
};

} // namespace

class TstEreigniszustellung : public QObject
{
    Q_OBJECT

    QTemporaryDir m_daten;
    TestServer m_server;
    QString m_datei;
    std::unique_ptr<test::GestartetesProgramm> m_p;
    TestMaschine m_maschine;
    bool m_echt = false;

    std::unique_ptr<db::Connection> verbinden()
    {
        auto c = std::make_unique<db::Connection>();
        c->setDatabaseName(m_server.datenbankName(m_datei));
        c->setPassword(m_server.sysdbaPasswort());
        c->open();
        return c;
    }

    static void zeilen(db::Connection& andere, int anzahl, const QString& benutzer = QStringLiteral("Admin"))
    {
        // Each row carries a number of its own, which the real engine's log
        // reaction writes into its log row.
        andere.executeImmediate(QStringLiteral("execute block as declare i int = 0; begin while (i < %1) do begin "
                                               "insert into EREIGNISSE_IB (USERNAME, EREIGNISBEZ, PARAM1BEZ, PARAM1WERT, "
                                               "PARAM1TYP) values ('%2', 'Test', 'Nr', next value for GEN_TESTNR, "
                                               "'tInteger'); i = i + 1; end end")
                                    .arg(anzahl)
                                    .arg(benutzer));
    }

    int wert(const QString& sql)
    {
        auto c = verbinden();
        db::Transaction t(c.get());
        db::Query q(c.get(), &t);
        q.setSql(sql);
        q.exec();
        return q.next() ? q.value(0).toInt() : -1;
    }

    // Rows handled: by the test engine into ERLEDIGT, by the real engine
    // into its log (one row per event, its text the row's number).
    int erledigt()
    {
        return wert(m_echt ? QStringLiteral("select count(distinct EREIGNISTEXT) from EREIGPROTOKOLL")
                           : QStringLiteral("select count(*) from ERLEDIGT"));
    }

    // No row handled twice.
    void keinDoppel()
    {
        if (m_echt)
            QCOMPARE(wert(QStringLiteral("select count(*) from EREIGPROTOKOLL")), erledigt());
        else
            QCOMPARE(m_maschine.tiefsteTiefe, 1);
    }

    // The engine of the program with a log reaction, or the test engine.
    void maschineWaehlen()
    {
        QFETCH(bool, echt);
        m_echt = echt;
    }

    static void maschinenDaten()
    {
        QTest::addColumn<bool>("echt");
        QTest::newRow("Testmaschine") << false;
        QTest::newRow("Ereignis-Maschine") << true;
    }

    // The program started on its local database, then opened on the server
    // the way a reopened connection is: the main window registers again.
    void programmAufDemServer()
    {
        QVERIFY(m_server.laeuft());
        GeschuetzteEinstellungen s;
        s.adminName = QStringLiteral("Admin");
        s.setzeAdminPasswort(QStringLiteral("Start!1"));
        QVERIFY(s.speichern(GeschuetzteEinstellungen::standardPfad(m_p->umgebung.pfad())));
        QVERIFY(m_p->anlegen(QStringList{}));
        m_p->weiter = test::anmeldung(QStringLiteral("Admin"), QStringLiteral("Start!1"));
        QVERIFY(m_p->starten());
        FHaupt->show();
        QTRY_COMPARE(FHaupt->UserGruppe, QStringLiteral("Allgemein")); // logged in
        QTest::qWait(50); // what the login queued
        m_p->fenster.clear();
        if (!m_echt)
            HauptFenster.EreignisPruefen = [this] { m_maschine(); };
        umstellen();
    }

    void umstellen()
    {
        try {
            FHaupt->IBZelvaris->close();
        } catch (const db::DatabaseError&) {
            // A dead server cannot take the detach.
        }
        FHaupt->IBZelvaris->setDatabaseName(m_server.datenbankName(m_datei));
        FHaupt->IBZelvaris->setPassword(m_server.sysdbaPasswort());
        FHaupt->IBZelvaris->open();
        QVERIFY(FHaupt->IBEvents1->isRegistered());
    }

private slots:
    void initTestCase()
    {
        ZV_TESTSERVER_VERLANGEN();
        QString fehler;
        QVERIFY2(m_server.start(&fehler), qPrintable(fehler));
    }

    void init()
    {
        // A fresh database per test.
        static int nummer = 0;
        m_datei = QDir(m_daten.path()).filePath(QStringLiteral("zustellung%1.fdb").arg(++nummer));
        db::schema::createDatabase(m_server.datenbankName(m_datei), QStringLiteral("SYSDBA"), m_server.sysdbaPasswort());
        auto c = verbinden();
        c->executeImmediate(QStringLiteral("create table ERLEDIGT (NR integer not null primary key)"));
        c->executeImmediate(QStringLiteral("create sequence GEN_TESTNR"));
        // The event "Test" with one log reaction that writes the row's number.
        c->executeImmediate(QStringLiteral("insert into EREIGDEF (NUMMER, MODUL, EREIGNISBEZ, TYP, AKTIV) "
                                           "values (1, 'BASIS', 'Test', 'Interbase', 'J')"));
        c->executeImmediate(QStringLiteral("insert into EREIGPARAM (EREIGNISNR, FELD, FELDTYP, FELDBEZ, FUERTERMIN, "
                                           "FUEREMPFAENGER, HERKUNFT) values (1, 'Nr', 'tInteger', '[Nr]', 'N', 'N', 'SourceField')"));
        c->executeImmediate(QStringLiteral("insert into EREIGREAKTION (NUMMER, EREIGNISNR, AKTIV, TYP, PROTOKOLL_TEXT) "
                                           "values (1, 1, 'J', 'PROTOKOLL', '[Nr]')"));
        m_echt = false;
        m_maschine = TestMaschine{};
        m_p = std::make_unique<test::GestartetesProgramm>();
    }

    void cleanup()
    {
        m_p.reset();
        HauptFenster.EreignisPruefen = nullptr;
        // A test that stopped while its server was down leaves it running for the next.
        if (!m_server.laeuft())
            m_server.start();
    }

    void cleanupTestCase() { m_server.stop(); }

    // Rows committed before the program listened are caught up at the
    // registration; then every committed row of another client arrives, by
    // posted events and by the poll; another user's rows stay.
    void zeilenAufBeidenWegen()
    {
        auto andere = verbinden();
        zeilen(*andere, 3); // before the registration
        programmAufDemServer();
        QTRY_COMPARE_WITH_TIMEOUT(erledigt(), 3, kFristMs);

        zeilen(*andere, 2);
        zeilen(*andere, 1, QStringLiteral("Meier"));
        QTRY_COMPARE_WITH_TIMEOUT(erledigt(), 5, kFristMs);

        // The poll instead of events.
        FHaupt->IBEvents1->unregisterEvents();
        andere->executeImmediate(QStringLiteral("update SYSTEM set TIMEREVENT = 1"));
        _dataGlobal->TimerEvent = 1;
        FHaupt->_EventTimer_Pruefen();
        zeilen(*andere, 4);
        QTRY_COMPARE_WITH_TIMEOUT(erledigt(), 9, kFristMs);
        QCOMPARE(wert(QStringLiteral("select count(*) from EREIGNISSE_IB")), 1); // Meier's
        QTRY_COMPARE_WITH_TIMEOUT(wert(QStringLiteral("select count(*) from EVENT_NACHRICHTEN where USERNAME = 'ADMIN'")), 0,
                                  kFristMs);
        QCOMPARE(m_maschine.tiefsteTiefe, 1);
        QVERIFY2(m_p->fenster.isEmpty(), qPrintable(m_p->fenster.join(QStringLiteral(" / "))));
    }

    // During a modal window of the program the event is handled at once;
    // during the engine's own box it waits for the end of that pass.
    void ereignisWaehrendModalerFenster_data() { maschinenDaten(); }

    void ereignisWaehrendModalerFenster()
    {
        maschineWaehlen();
        auto andere = verbinden();
        programmAufDemServer();
        QTest::qWait(200); // the catch-up pass

        QDialog modal(FHaupt);
        bool waehrendDesFensters = false;
        QTimer::singleShot(0, &modal, [&] {
            zeilen(*andere, 1);
            waehrendDesFensters = QTest::qWaitFor([&] { return erledigt() == 1; }, kFristMs);
            modal.accept();
        });
        modal.exec();
        QVERIFY(waehrendDesFensters);
        if (m_echt) {
            keinDoppel();
            return; // its boxes answer at once here; the test engine's box below waits
        }

        bool imDurchgangErledigt = true;
        bool einmal = true;
        m_maschine.waehrend = [&] {
            if (!std::exchange(einmal, false))
                return;
            zeilen(*andere, 1);
            QTest::qWait(1500); // the box is open; the alert comes meanwhile
            imDurchgangErledigt = erledigt() > 1;
        };
        zeilen(*andere, 1);
        QTRY_COMPARE_WITH_TIMEOUT(erledigt(), 3, kFristMs);
        QVERIFY(!imDurchgangErledigt);
        QCOMPARE(m_maschine.tiefsteTiefe, 1);
    }

    // 10,000 rows in one commit: every row handled once.
    void zehntausendZeilenInEinemCommit_data() { maschinenDaten(); }

    void zehntausendZeilenInEinemCommit()
    {
        maschineWaehlen();
        auto andere = verbinden();
        programmAufDemServer();
        zeilen(*andere, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(erledigt(), 10000, 120000);
        QCOMPARE(wert(QStringLiteral("select count(*) from EREIGNISSE_IB")), 0);
        keinDoppel();
        QVERIFY2(m_p->fenster.isEmpty(), qPrintable(m_p->fenster.join(QStringLiteral(" / "))));
    }

    // The server dies in the middle of a burst: the outage is reported
    // once; the rows wait on the server; once it is back and the connection
    // is opened again, every committed row is handled, none twice.
    void serverStirbtMittenImSchwall_data() { maschinenDaten(); }

    void serverStirbtMittenImSchwall()
    {
        maschineWaehlen();
        auto andere = verbinden();
        programmAufDemServer();
        int gesendet = 0;
        for (int i = 0; i < 40; ++i) {
            zeilen(*andere, 5);
            gesendet += 5;
            QTest::qWait(20);
        }
        m_server.abbrechen();
        // Whatever the program tries meanwhile, its task timer and its poll
        // on every tick: one report.
        FHaupt->AufgabenTimerTimer();
        QTest::qWait(500);
        _dataGlobal->TimerEvent = 1;
        FHaupt->_EventTimer_Pruefen();
        for (int tick = 0; tick < 8; ++tick) {
            FHaupt->AufgabenTimerTimer();
            FHaupt->EventTimerTimer();
        }
        QCOMPARE(m_p->fenster.size(), 1);
        QVERIFY2(m_p->fenster.first().startsWith(QStringLiteral("FHaupt.Ereignisse")), qPrintable(m_p->fenster.first()));
        QVERIFY2(m_p->fenster.first().contains(QStringLiteral("Die Verbindung zur Datenbank ist unterbrochen!")),
                 qPrintable(m_p->fenster.first()));
        FHaupt->EventTimer->stop();
        _dataGlobal->TimerEvent = 0;

        QString fehler;
        QVERIFY2(m_server.start(&fehler), qPrintable(fehler));
        andere = verbinden();
        zeilen(*andere, 7); // while the program is not connected
        gesendet += 7;
        umstellen();
        for (int i = 0; i < 10; ++i) {
            zeilen(*andere, 3);
            gesendet += 3;
        }
        QTRY_COMPARE_WITH_TIMEOUT(erledigt(), gesendet, kFristMs);
        QCOMPARE(wert(QStringLiteral("select count(*) from EREIGNISSE_IB")), 0);
        keinDoppel();
        // Opened again, the counters are read again; the next outage is
        // reported anew.
        FHaupt->AufgabenTimerTimer();
        QCOMPARE(m_p->fenster.size(), 1);
        m_server.abbrechen();
        for (int tick = 0; tick < 3; ++tick)
            FHaupt->AufgabenTimerTimer();
        QTRY_COMPARE(m_p->fenster.size(), 2);
        QVERIFY2(m_server.start(&fehler), qPrintable(fehler));
        umstellen();
    }
};

QTEST_MAIN(TstEreigniszustellung)
#include "tst_ereigniszustellung.moc"

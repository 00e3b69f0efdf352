// The data layer against a Firebird server of the test's own, reached over
// TCP on 127.0.0.1: a database built from the schema through the server name,
// text round trips, refused logins, events between two connections, and a
// server that dies or restarts under an open connection.

#include "database/Connection.h"
#include "database/DatabaseError.h"
#include "database/EventWatcher.h"
#include "database/Query.h"
#include "database/Schema.h"
#include "database/Transaction.h"
#include "tests/support/TestDatenbank.h"
#include "tests/support/TestServer.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace zv::db;
using zv::test::TestDatenbank;
using zv::test::TestServer;

namespace {

constexpr long kAnmeldungAbgewiesen = 335544472; // isc_login
constexpr int kEreignisFristMs = 10000;
const QString kBereit = QStringLiteral("BEREIT");

void posten(Connection& sender, const QString& ereignis)
{
    sender.executeImmediate(QStringLiteral("execute block as begin post_event '%1'; end").arg(ereignis));
}

// The first answer to a registration only reports the current counts, and the
// server takes them when it sends that answer: a post committed in between is
// absorbed into it and never alerted. Posts BEREIT (which the watcher must
// listen to) until one is alerted; from then on every post counts.
bool registrierungAbwarten(EventWatcher& watcher, Connection& sender)
{
    bool bereit = false;
    const auto verbindung = QObject::connect(&watcher, &EventWatcher::eventAlert, &watcher, [&](const QString& name, int) {
        bereit = bereit || name == kBereit;
    });
    for (int versuch = 0; versuch < 20 && !bereit; ++versuch) {
        posten(sender, kBereit);
        bereit = QTest::qWaitFor([&] { return bereit; }, 500);
    }
    QObject::disconnect(verbindung);
    return bereit;
}

// User objects and the database character set: what the schema scripts built.
QStringList schemaInhalt(Connection& verbindung)
{
    Transaction t(&verbindung);
    Query q(&verbindung, &t);
    q.setSql(QStringLiteral(
        "select 'Tabelle ' || trim(RDB$RELATION_NAME) from RDB$RELATIONS where coalesce(RDB$SYSTEM_FLAG, 0) = 0 "
        "union all select 'Prozedur ' || trim(RDB$PROCEDURE_NAME) from RDB$PROCEDURES where coalesce(RDB$SYSTEM_FLAG, 0) = 0 "
        "union all select 'Trigger ' || trim(RDB$TRIGGER_NAME) || ' ' || RDB$TRIGGER_INACTIVE from RDB$TRIGGERS "
        "  where coalesce(RDB$SYSTEM_FLAG, 0) = 0 "
        "union all select 'Generator ' || trim(RDB$GENERATOR_NAME) from RDB$GENERATORS where coalesce(RDB$SYSTEM_FLAG, 0) = 0 "
        "union all select 'Ausnahme ' || trim(RDB$EXCEPTION_NAME) from RDB$EXCEPTIONS where coalesce(RDB$SYSTEM_FLAG, 0) = 0 "
        "union all select 'Index ' || trim(RDB$INDEX_NAME) from RDB$INDICES where coalesce(RDB$SYSTEM_FLAG, 0) = 0 "
        "union all select 'Zeichensatz ' || trim(RDB$CHARACTER_SET_NAME) from RDB$DATABASE "
        "union all select 'Systemzeilen ' || count(*) from SYSTEM "
        "order by 1"));
    q.exec();
    QStringList inhalt;
    while (q.next())
        inhalt << q.value(0).toString();
    return inhalt;
}

} // namespace

class TstServer : public QObject
{
    Q_OBJECT

private:
    // Declared before the server, so the server stops before they go away.
    QTemporaryDir m_daten;
    QString m_name; // server name of the database built from the schema
    TestServer m_server;

    std::unique_ptr<Connection> verbinden()
    {
        auto c = std::make_unique<Connection>();
        c->setDatabaseName(m_name);
        c->setUserName(QStringLiteral("SYSDBA"));
        c->setPassword(m_server.sysdbaPasswort());
        c->open();
        return c;
    }

private slots:
    void initTestCase()
    {
        ZV_TESTSERVER_VERLANGEN();
        QVERIFY(m_daten.isValid());
        QElapsedTimer uhr;
        uhr.start();
        QString fehler;
        QVERIFY2(m_server.start(&fehler), qPrintable(fehler));
        qInfo("Testserver bereit auf 127.0.0.1:%d nach %lld ms", m_server.port(), uhr.elapsed());

        m_name = m_server.datenbankName(QDir(m_daten.path()).filePath(QStringLiteral("Zelvaris.fdb")));
        uhr.restart();
        const QString vorher = QDir::currentPath();
        QDir::setCurrent(m_daten.path()); // a server name must create nothing here
        try {
            schema::createDatabase(m_name, QStringLiteral("SYSDBA"), m_server.sysdbaPasswort());
        } catch (const DatabaseError& e) {
            QDir::setCurrent(vorher);
            QFAIL(qPrintable(e.message()));
        }
        QDir::setCurrent(vorher);
        qInfo("Schema über den Server angelegt in %lld ms", uhr.elapsed());
    }

    void cleanupTestCase()
    {
        QElapsedTimer uhr;
        uhr.start();
        m_server.stop();
        qInfo("Testserver beendet nach %lld ms", uhr.elapsed());
    }

    // The server wrote the file where the name says, and it holds what the
    // embedded template holds; the embedded engine of this process keeps
    // working next to the client connections.
    void schemaUeberDenServerWieVorlage()
    {
        QVERIFY(QFileInfo::exists(QDir(m_daten.path()).filePath(QStringLiteral("Zelvaris.fdb"))));
        auto server = verbinden();
        const QStringList ueberServer = schemaInhalt(*server);
        QVERIFY(ueberServer.contains(QStringLiteral("Tabelle EREIGNISSE_IB")));
        QVERIFY(ueberServer.contains(QStringLiteral("Zeichensatz WIN1252")));
        QVERIFY(ueberServer.contains(QStringLiteral("Systemzeilen 1")));

        TestDatenbank eingebettet;
        QCOMPARE(ueberServer, schemaInhalt(eingebettet.verbindung()));

        // A server name is no local path: nothing named after it is created here.
        QVERIFY(!QFileInfo::exists(QDir(m_daten.path()).filePath(QStringLiteral("localhost"))));
    }

    // Written through one connection, read through another: umlauts, ß and
    // the euro sign survive the way to the server in VARCHAR and text blobs.
    void textKommtUnveraendertZurueck()
    {
        const QString name = QStringLiteral("Müller & Söhne – Öl, Äpfel");
        const QString ort = QStringLiteral("Großenhain");
        const QString bemerkung = QStringLiteral("Rabatt 5 € auf „Grüße“\nzweite Zeile: äöüÄÖÜß");
        {
            auto c = verbinden();
            Transaction t(c.get());
            Query q(c.get(), &t);
            q.setSql(QStringLiteral("insert into ADRESS (NUMMER, NAME, ORT, BEMERKUNG) values (:NR, :NAME, :ORT, :BEM)"));
            q.setParam(QStringLiteral("NR"), 4711);
            q.setParam(QStringLiteral("NAME"), name);
            q.setParam(QStringLiteral("ORT"), ort);
            q.setParam(QStringLiteral("BEM"), bemerkung);
            q.exec();
            t.commit();
        }
        auto c = verbinden();
        Transaction t(c.get());
        Query q(c.get(), &t);
        q.setSql(QStringLiteral("select NAME, ORT, BEMERKUNG, char_length(NAME) from ADRESS where NUMMER = :NR"));
        q.setParam(QStringLiteral("NR"), 4711);
        q.exec();
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), name);
        QCOMPARE(q.value(1).toString(), ort);
        QCOMPARE(q.value(2).toString(), bemerkung);
        QCOMPARE(q.value(3).toInt(), name.size()); // stored as characters, not as UTF-8 bytes
        QVERIFY(!q.next());

        // Text WIN1252 cannot hold fails as an error; the connection goes on.
        Query zuviel(c.get(), &t);
        zuviel.setSql(QStringLiteral("update ADRESS set ORT = :ORT where NUMMER = 4711"));
        zuviel.setParam(QStringLiteral("ORT"), QStringLiteral("東京"));
        try {
            zuviel.exec();
            QFAIL("text outside WIN1252 must be refused");
        } catch (const DatabaseError& e) {
            QVERIFY2(e.hasCode(335544565), qPrintable(e.message()));
        }
        q.exec();
        QVERIFY(q.next());
        QCOMPARE(q.value(1).toString(), ort);
    }

    void falscheAnmeldungWirdAbgewiesen_data()
    {
        const QString richtig = m_server.sysdbaPasswort();
        QString vertauscht = richtig;
        for (QChar& z : vertauscht)
            z = z.isUpper() ? z.toLower() : z.toUpper();
        QTest::addColumn<QString>("benutzer");
        QTest::addColumn<QString>("passwort");
        QTest::newRow("falsches Passwort") << QStringLiteral("SYSDBA") << QStringLiteral("falsch");
        QTest::newRow("leeres Passwort") << QStringLiteral("SYSDBA") << QString();
        QTest::newRow("Groß-/Kleinschreibung vertauscht") << QStringLiteral("SYSDBA") << vertauscht;
        // Only the first 8 characters would count with the legacy method.
        QTest::newRow("Passwort mit Anhang") << QStringLiteral("SYSDBA") << richtig + QStringLiteral("x");
        QTest::newRow("Passwort nur mit 8 Zeichen") << QStringLiteral("SYSDBA") << richtig.left(8);
        QTest::newRow("unbekannter Benutzer") << QStringLiteral("NIEMAND") << richtig;
    }

    // A refused login is a DatabaseError with the engine's code, leaves the
    // connection closed and the same object can log in correctly afterwards.
    void falscheAnmeldungWirdAbgewiesen()
    {
        QFETCH(QString, benutzer);
        QFETCH(QString, passwort);

        Connection c;
        c.setDatabaseName(m_name);
        c.setUserName(benutzer);
        c.setPassword(passwort);
        try {
            c.open();
            QFAIL("the login must be refused");
        } catch (const DatabaseError& e) {
            QVERIFY2(e.hasCode(kAnmeldungAbgewiesen), qPrintable(e.message()));
        }
        QVERIFY(!c.isConnected());
        c.close(); // nothing to close: no error

        c.setUserName(QStringLiteral("SYSDBA"));
        c.setPassword(m_server.sysdbaPasswort());
        c.open();
        QVERIFY(c.isConnected());
    }

    // A committed post on one connection reaches the watcher of another over
    // the network with its count; a rolled-back one never does; the watcher
    // keeps listening after each alert.
    void ereignisKommtUeberDasNetzAn()
    {
        auto empfaenger = verbinden();
        auto sender = verbinden();
        EventWatcher watcher(empfaenger.get());
        watcher.setEvents({QStringLiteral("MEIER"), QStringLiteral("ANDERES"), kBereit});
        watcher.registerEvents();
        QVERIFY(watcher.isRegistered());
        QVERIFY(registrierungAbwarten(watcher, *sender));
        QHash<QString, int> summe;
        connect(&watcher, &EventWatcher::eventAlert, this, [&](const QString& name, int anzahl) {
            if (name != kBereit)
                summe[name] += anzahl;
        });

        // The way the program uses it: a row for user "meier" posts MEIER.
        Transaction t(sender.get());
        Query zeile(sender.get(), &t);
        zeile.setSql(QStringLiteral("insert into EREIGNISSE_IB (USERNAME, EREIGNISBEZ) values (:U, :B)"));
        zeile.setParam(QStringLiteral("U"), QStringLiteral("meier"));
        zeile.setParam(QStringLiteral("B"), QStringLiteral("Wiedervorlage fällig"));
        zeile.exec();
        zeile.exec();
        t.commit();
        QTRY_COMPARE_WITH_TIMEOUT(summe.value(QStringLiteral("MEIER")), 2, kEreignisFristMs);

        zeile.exec();
        t.rollback();
        posten(*sender, QStringLiteral("ANDERES"));
        QTRY_COMPARE_WITH_TIMEOUT(summe.value(QStringLiteral("ANDERES")), 1, kEreignisFristMs);
        QCOMPARE(summe.value(QStringLiteral("MEIER")), 2);

        zeile.exec();
        t.commit();
        QTRY_COMPARE_WITH_TIMEOUT(summe.value(QStringLiteral("MEIER")), 3, kEreignisFristMs);
        QCOMPARE(summe.size(), 2);
    }

    // Closing or destroying a connection with a registration outstanding on
    // the server is clean, and the watcher can register again afterwards.
    void schliessenMitAngemeldetenEreignissen()
    {
        auto sender = verbinden();
        auto empfaenger = verbinden();
        EventWatcher watcher(empfaenger.get());
        watcher.setEvents({QStringLiteral("MEIER"), kBereit});
        QList<int> meier;
        connect(&watcher, &EventWatcher::eventAlert, this, [&](const QString& name, int anzahl) {
            if (name == QLatin1String("MEIER"))
                meier << anzahl;
        });
        watcher.registerEvents();

        empfaenger->close();
        QVERIFY(!empfaenger->isConnected());
        QVERIFY(!watcher.isRegistered());
        posten(*sender, QStringLiteral("MEIER"));

        empfaenger->open();
        watcher.registerEvents();
        QVERIFY(registrierungAbwarten(watcher, *sender));
        posten(*sender, QStringLiteral("MEIER"));
        QTRY_COMPARE_WITH_TIMEOUT(meier, QList<int>{1}, kEreignisFristMs); // the post while closed is not counted

        // Destroyed, not just closed, while the watcher still listens.
        empfaenger.reset();
        QVERIFY(!watcher.isRegistered());
        posten(*sender, QStringLiteral("MEIER"));
        auto probe = verbinden(); // the server still serves
        QVERIFY(probe->isConnected());
        QCOMPARE(meier, QList<int>{1});
    }

    // A server that dies under an open connection with a registration:
    // the next statement fails as DatabaseError, closing does not hang and
    // leaves the objects closed; once the server is back, the same objects
    // work again.
    void serverStirbtUnterOffenerVerbindung()
    {
        TestServer eigener;
        QString fehler;
        QVERIFY2(eigener.start(&fehler), qPrintable(fehler));
        QVERIFY(eigener.port() != m_server.port());
        const QString datei = QDir(eigener.ordner()).filePath(QStringLiteral("kurz.fdb"));
        const QString name = eigener.datenbankName(datei);
        Connection::createDatabase(name, QStringLiteral("SYSDBA"), eigener.sysdbaPasswort());

        Connection c;
        c.setDatabaseName(name);
        c.setUserName(QStringLiteral("SYSDBA"));
        c.setPassword(eigener.sysdbaPasswort());
        c.open();
        Transaction t(&c);
        t.start();
        EventWatcher watcher(&c);
        watcher.setEvents({QStringLiteral("IRGENDWAS")});
        watcher.registerEvents();

        eigener.abbrechen();
        QVERIFY(!eigener.laeuft());

        QElapsedTimer uhr;
        uhr.start();
        Query q(&c, &t);
        q.setSql(QStringLiteral("select 1 from RDB$DATABASE"));
        QVERIFY_THROWS_EXCEPTION(DatabaseError, q.exec());
        try {
            c.close();
        } catch (const DatabaseError&) {
            // The detach cannot reach the server: reported, but the connection is closed.
        }
        QVERIFY(uhr.elapsed() < 10000);
        QVERIFY(!c.isConnected());
        QVERIFY(!t.isActive());
        QVERIFY(!watcher.isRegistered());

        QVERIFY2(eigener.start(&fehler), qPrintable(fehler));
        c.setDatabaseName(eigener.datenbankName(datei)); // a new port
        c.open();
        watcher.registerEvents();
        QVERIFY(watcher.isRegistered());
        q.exec();
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), 1);
    }
};

QTEST_GUILESS_MAIN(TstServer)
#include "tst_server.moc"

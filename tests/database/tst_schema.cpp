// The database built from the schema scripts: tables and keys, numbering,
// the local-mode guard, refusals with dependent rows and posted events.

#include "database/DatabaseError.h"
#include "database/EventWatcher.h"
#include "database/Query.h"
#include "tests/support/TestDatenbank.h"

#include <QSignalSpy>
#include <QTest>

using namespace zv::db;
using zv::test::TestDatenbank;

namespace {

// Upper case because the names are bound as values against RDB$RELATION_NAME, where Firebird keeps
// unquoted identifiers in upper case. A table left out of this list is simply not checked for its
// key.
const QStringList kTabellen = {
    "SYSTEM", "EVENT_NACHRICHTEN", "USERDATEN", "APPLICATIONGUARD", "DOKUFORMULARE", "DOKURUBRIKEN", "DOKUARTEN",
    "DOKUMENTE", "ADRESS", "FILTER_EINSTELLUNG", "ANSPRECH", "ADRVERT", "VERTFIRM", "TOUREN", "TOURADR", "AKTART",
    "REART", "ADRESSEN", "IMPORTDEF", "UMSATZ", "ARTIKEL", "ARTGRUPPE", "KATEGORIE", "GRUPPE", "STATUS",
    "KENNZEICHNUNG", "REGION", "LAND", "WERTUNG", "PROJEKT", "EREIGNISSE_IB", "EREIGDEF", "EREIGPARAM",
    "EREIGREAKTION", "EREIGBEDINGUNG", "EREIGPROTOKOLL", "AUFGABEN", "USERVERTRETUNG", "AKTION", "REAKTION",
    "BETREFF", "STDBEM", "REPORTOBJEKTE", "REPORTLISTE"};

// Message of the failure of a statement, empty when it went through.
QString fehlerVon(TestDatenbank& db, const QString& sql)
{
    // Only DatabaseError is turned into a text; any other exception leaves the helper and fails
    // the test. Nothing is committed or rolled back here, so a test can go on in the same
    // transaction after a refused statement.
    try {
        db.ausfuehren(sql);
    } catch (const DatabaseError& e) {
        return e.message();
    }
    return {};
}

// The update has no where clause and relies on SYSTEM holding exactly one row, which
// jedeTabelleMitSchluessel checks. It stays uncommitted, so the switch holds for the statements
// that follow in the test's own transaction.
void lokalerBetrieb(TestDatenbank& db, bool lokal)
{
    db.ausfuehren(QStringLiteral("update SYSTEM set OFFLINE = '%1'").arg(lokal ? QLatin1Char('J') : QLatin1Char('N')));
}

} // namespace

// Each test function builds its own TestDatenbank, and Qt Test calls a function once per row of
// its _data slot. Changed settings and fixed keys such as 900 therefore never meet those of
// another row.
class TstSchema : public QObject
{
    Q_OBJECT

private slots:
    void jedeTabelleMitSchluessel()
    {
        TestDatenbank db;
        Query q(&db.verbindung(), &db.transaktion());
        q.setSql(QStringLiteral("select count(*) from RDB$RELATION_CONSTRAINTS "
                                "where RDB$RELATION_NAME = :T and RDB$CONSTRAINT_TYPE = 'PRIMARY KEY'"));
        // One statement serves all tables, with only the parameter changing. A count gives a row
        // even for a table that does not exist, so next() succeeds there as well and the
        // comparison with 1 is what fails, naming the table.
        for (const QString& t : kTabellen) {
            q.setParam(QStringLiteral("T"), t);
            q.exec();
            QVERIFY(q.next());
            QVERIFY2(q.value(0).toInt() == 1, qPrintable(t + QStringLiteral(" has no primary key")));
        }
        // Starting values other tests build on: lokalerBetrieb needs the single row, and
        // ereignisZeileMeldetDenBenutzer expects TIMEREVENT to be 0 before it changes it.
        QCOMPARE(db.wert(QStringLiteral("select count(*) from SYSTEM")).toInt(), 1);
        QCOMPARE(db.wert(QStringLiteral("select TIMEREVENT from SYSTEM")).toInt(), 0);
        QVERIFY(db.wert(QStringLiteral("select INTERNKDNR from SYSTEM")).isNull());
    }

    void nummernSteigen_data()
    {
        // Two ways of asking for a number: leaving the key out, or passing 0. The returning clause
        // hands back the key the row really got, so a 0 that was stored unchanged would show up as
        // 0.
        QTest::addColumn<QString>("einfuegen");
        QTest::newRow("ANSPRECH ohne Schlüssel") << "insert into ANSPRECH (NAME) values ('x') returning NUMMER";
        QTest::newRow("AUFGABEN ohne Schlüssel") << "insert into AUFGABEN (BETREFF_TEXT) values ('x') returning NUMMER";
        QTest::newRow("BETREFF mit 0") << "insert into BETREFF (NUMMER) values (0) returning NUMMER";
        QTest::newRow("REPORTOBJEKTE mit 0") << "insert into REPORTOBJEKTE (NUMMER) values (0) returning NUMMER";
        QTest::newRow("ADRESS ohne Schlüssel") << "insert into ADRESS (NAME) values ('x') returning NUMMER";
    }

    void nummernSteigen()
    {
        QFETCH(QString, einfuegen);
        TestDatenbank db;
        const int a = db.wert(einfuegen).toInt();
        const int b = db.wert(einfuegen).toInt();
        // Gaps are allowed, repeats are not: 1 and 5 pass, 3 and 3 fail. A null key reads as 0
        // through toInt() and fails the first condition.
        QVERIFY2(a >= 1 && b > a, qPrintable(QStringLiteral("%1, %2").arg(a).arg(b)));
    }

    void naechsteNummerStoesstNichtMitTrigger_data()
    {
        QTest::addColumn<QString>("prozedur");
        QTest::addColumn<QString>("einfuegen");
        QTest::newRow("ADRESS") << "ADRESS_NEXTNUMMER" << "insert into ADRESS (NAME) values ('x') returning NUMMER";
        QTest::newRow("VERTFIRM") << "VERTFIRM_NEXTNUMMER" << "insert into VERTFIRM (NAME) values ('x') returning NUMMER";
        QTest::newRow("AKTION") << "AKTION_NEXTNUMMER" << "insert into AKTION (THEMA) values ('x') returning NUMMER";
        QTest::newRow("REAKTION") << "REAKTION_NEXTNUMMER" << "insert into REAKTION (THEMA) values ('x') returning NUMMER";
        QTest::newRow("EREIGDEF") << "EREIGDEF_NEXTNUMMER" << "insert into EREIGDEF (EREIGNISBEZ) values ('x') returning NUMMER";
        QTest::newRow("DOKUFORMULARE") << "DOKUFORMULARE_NEXTNUMMER"
                                       << "insert into DOKUFORMULARE (FORMULARCLASSNAME) values ('x') returning NUMMER";
        QTest::newRow("DOKUARTEN") << "DOKUARTEN_NEXTNUMMER" << "insert into DOKUARTEN (ARTBEZ) values ('x') returning NUMMER";
        QTest::newRow("DOKUMENTE") << "DOKUMENTE_NEXTNUMMER"
                                   << "insert into DOKUMENTE (DOKUID, DOKUBEZ) values ('x', 'y') returning NUMMER";
    }

    void naechsteNummerStoesstNichtMitTrigger()
    {
        QFETCH(QString, prozedur);
        QFETCH(QString, einfuegen);
        TestDatenbank db;
        // The procedure and the insert are called in turn, so that each has to respect the number
        // the other has just taken.
        StoredProc p(&db.verbindung(), &db.transaktion(), prozedur);
        p.execProc();
        const int erste = p.output(QStringLiteral("NUMMER")).toInt();
        const int perTrigger = db.wert(einfuegen).toInt();
        // The second call replaces the output values, which is why the first number was copied out
        // before it.
        p.execProc();
        const int zweite = p.output(QStringLiteral("NUMMER")).toInt();
        QVERIFY(erste >= 1);
        // 1, 2, 3 passes. Were the procedure and the insert counting separately, both would start
        // with the same number, say 1 and 1, and this line would fail.
        QVERIFY(perTrigger > erste);
        QVERIFY(zweite > perTrigger);
    }

    void lokalerSchutz_data()
    {
        // The table name is passed on its own because the test also builds its select, update and
        // delete from it. The inserts leave OFFLINEDS out, so its value has to come from the
        // database.
        QTest::addColumn<QString>("tabelle");
        QTest::addColumn<QString>("einfuegen");
        QTest::newRow("ADRESS") << "ADRESS" << "insert into ADRESS (NAME) values ('Server') returning NUMMER";
        QTest::newRow("ANSPRECH") << "ANSPRECH" << "insert into ANSPRECH (NAME) values ('Server') returning NUMMER";
        QTest::newRow("AUFGABEN") << "AUFGABEN" << "insert into AUFGABEN (BETREFF_TEXT) values ('Server') returning NUMMER";
        QTest::newRow("KATEGORIE") << "KATEGORIE" << "insert into KATEGORIE (BEZEICHNUNG) values ('Server') returning NUMMER";
        // The test runs this insert twice, and the generated UUID gives each run a different
        // USERNAME.
        QTest::newRow("USERDATEN") << "USERDATEN" << "insert into USERDATEN (USERNAME) values (uuid_to_char(gen_uuid())) returning NUMMER";
        QTest::newRow("AKTION") << "AKTION" << "insert into AKTION (THEMA) values ('Server') returning NUMMER";
    }

    void lokalerSchutz()
    {
        QFETCH(QString, tabelle);
        QFETCH(QString, einfuegen);
        TestDatenbank db;
        // The server row has to be created before the switch to local mode: the same insert yields
        // 'N' now and 'J' afterwards.
        lokalerBetrieb(db, false);
        const int server = db.wert(einfuegen).toInt();
        QCOMPARE(db.wert(QStringLiteral("select OFFLINEDS from %1 where NUMMER = %2").arg(tabelle).arg(server)).toString(),
                 QStringLiteral("N"));
        lokalerBetrieb(db, true);
        const int lokal = db.wert(einfuegen).toInt();
        QCOMPARE(db.wert(QStringLiteral("select OFFLINEDS from %1 where NUMMER = %2").arg(tabelle).arg(lokal)).toString(),
                 QStringLiteral("J"));

        // The first arg() fills %1 with the table and leaves %2 open, so the same text can later
        // take the number of either row.
        const QString aendern = QStringLiteral("update %1 set OFFLINEDS = 'J' where NUMMER = %2").arg(tabelle);
        const QString loeschen = QStringLiteral("delete from %1 where NUMMER = %2").arg(tabelle);
        // Both statements must be refused, which also keeps the server row in place for the last
        // check of this test.
        const QString aenderFehler = fehlerVon(db, aendern.arg(server));
        QVERIFY2(aenderFehler.contains(QLatin1String("Aendern verboten Serverdatensatz")), qPrintable(aenderFehler));
        const QString loeschFehler = fehlerVon(db, loeschen.arg(server));
        QVERIFY2(loeschFehler.contains(QLatin1String("Loeschen verboten Serverdatensatz")), qPrintable(loeschFehler));

        // An empty text means the statement went through. The update comes before the delete,
        // because on a row already deleted it would match nothing and succeed without testing
        // anything.
        QCOMPARE(fehlerVon(db, aendern.arg(lokal)), QString());
        QCOMPARE(fehlerVon(db, loeschen.arg(lokal)), QString());

        // Back on the server the row may change, and keeps its origin.
        lokalerBetrieb(db, false);
        // The update asks for OFFLINEDS = 'J' and reports no error, yet the value read back is
        // 'N': the written value is dropped silently rather than refused.
        QCOMPARE(fehlerVon(db, aendern.arg(server)), QString());
        QCOMPARE(db.wert(QStringLiteral("select OFFLINEDS from %1 where NUMMER = %2").arg(tabelle).arg(server)).toString(),
                 QStringLiteral("N"));
    }

    void abhaengigeDatensaetze_data()
    {
        // The parent gets the explicit key 900, so the child and the delete can name it as plain
        // text without first reading back a generated number.
        QTest::addColumn<QString>("eltern");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("loeschen");
        QTest::newRow("Adresse mit Ansprechpartner") << "insert into ADRESS (NUMMER, NAME) values (900, 'A')"
                                                     << "insert into ANSPRECH (ADRESSNR, NAME) values (900, 'B')"
                                                     << "delete from ADRESS where NUMMER = 900";
        QTest::newRow("Adresse mit Aktion") << "insert into ADRESS (NUMMER, NAME) values (900, 'A')"
                                            << "insert into AKTION (ADRESSNR, THEMA) values (900, 'B')"
                                            << "delete from ADRESS where NUMMER = 900";
        QTest::newRow("Vertretung mit Zuordnung") << "insert into VERTFIRM (NUMMER, NAME) values (900, 'V')"
                                                  << "insert into ADRVERT (VERTNR) values (900)"
                                                  << "delete from VERTFIRM where NUMMER = 900";
        QTest::newRow("Tour mit Stopp") << "insert into TOUREN (NUMMER, NAME) values (900, 'T')"
                                        << "insert into TOURADR (TOURNR, FOLGENR) values (900, 1)"
                                        << "delete from TOUREN where NUMMER = 900";
        QTest::newRow("Artikelgruppe mit Artikel") << "insert into ARTGRUPPE (NUMMER) values (900)"
                                                   << "insert into ARTIKEL (ARTIKELNR, ARTIKELGRUPPE) values ('A1', 900)"
                                                   << "delete from ARTGRUPPE where NUMMER = 900";
        // UMSATZ.ARTIKELNR refers to ARTIKEL.NUMMER, here 900, and not to the column
        // ARTIKEL.ARTIKELNR of the same name, here 'A1'.
        QTest::newRow("Artikel mit Umsatz") << "insert into ARTIKEL (NUMMER, ARTIKELNR) values (900, 'A1')"
                                            << "insert into UMSATZ (ARTIKELNR, UMSATZ) values (900, 1)"
                                            << "delete from ARTIKEL where NUMMER = 900";
    }

    void abhaengigeDatensaetze()
    {
        QFETCH(QString, eltern);
        QFETCH(QString, kind);
        QFETCH(QString, loeschen);
        TestDatenbank db;
        // The parent goes in first, since the child refers to it.
        db.ausfuehren(eltern);
        db.ausfuehren(kind);
        const QString fehler = fehlerVon(db, loeschen);
        // QStringLiteral rather than QLatin1String because of the umlaut, whose UTF-8 bytes
        // QLatin1String would read as two characters.
        QVERIFY2(fehler.contains(QStringLiteral("abhängige Datensätze")), qPrintable(fehler));
    }

    void leereAuswahllisteHaeltNichtAuf()
    {
        TestDatenbank db;
        db.ausfuehren(QStringLiteral("insert into ADRESS (NUMMER, NAME) values (900, 'A')"));
        // The counterpart to abhaengigeDatensaetze: this row names address 900 in two columns, and
        // still the delete has to go through.
        db.ausfuehren(QStringLiteral("insert into ADRESSEN (USERNR, ORIGINALNUMMER, ADRESSNR) values (1, 900, 900)"));
        QCOMPARE(fehlerVon(db, QStringLiteral("delete from ADRESS where NUMMER = 900")), QString());
    }

    void ereignisZeileMeldetDenBenutzer()
    {
        TestDatenbank db;
        EventWatcher watcher(&db.verbindung());
        watcher.setEvents({QStringLiteral("MEIER")});
        // The spy is attached and the events registered before the insert, so that no alert can
        // slip by unseen. The watched name is upper case while the row says 'meier'; event names
        // are case-sensitive, so an alert proves the conversion.
        QSignalSpy spy(&watcher, &EventWatcher::eventAlert);
        watcher.registerEvents();
        db.ausfuehren(QStringLiteral("insert into EREIGNISSE_IB (USERNAME, EREIGNISBEZ) values ('meier', 'Neue Aufgabe')"));
        QCOMPARE(db.wert(QStringLiteral("select count(*) from EVENT_NACHRICHTEN")).toInt(), 0); // TIMEREVENT 0
        // Firebird delivers posted events only on commit; without it the wait below would run out.
        db.transaktion().commit();
        // wait() reports only signals that arrive while it runs. The second condition covers an
        // alert that was already there.
        QVERIFY(spy.wait(10000) || !spy.isEmpty());
        QCOMPARE(spy.first().at(0).toString(), QStringLiteral("MEIER"));

        // With a value other than 0 the same insert also leaves a row in EVENT_NACHRICHTEN. The
        // rows are read back in the same transaction, so no commit is needed.
        db.ausfuehren(QStringLiteral("update SYSTEM set TIMEREVENT = 30"));
        db.ausfuehren(QStringLiteral("insert into EREIGNISSE_IB (USERNAME, EREIGNISBEZ) values ('meier', 'Neue Aufgabe')"));
        QCOMPARE(db.wert(QStringLiteral("select USERNAME from EVENT_NACHRICHTEN")).toString(), QStringLiteral("MEIER"));
        // An event without a user leaves no row that nobody would take.
        db.ausfuehren(QStringLiteral("insert into EREIGNISSE_IB (USERNAME, EREIGNISBEZ) values (null, 'Ohne')"));
        // Null and the empty string are different values in Firebird, so each gets its own insert.
        // The count then still shows just the row for MEIER.
        db.ausfuehren(QStringLiteral("insert into EREIGNISSE_IB (USERNAME, EREIGNISBEZ) values ('', 'Leer')"));
        QCOMPARE(db.wert(QStringLiteral("select count(*) from EVENT_NACHRICHTEN")).toInt(), 1);
        // Letters beyond a to z are upper-cased by the database as well.
        db.ausfuehren(QStringLiteral("insert into EREIGNISSE_IB (USERNAME, EREIGNISBEZ) values ('jürgen', 'Neue Aufgabe')"));
        // Both rows carry the same EVENT text, so leaving out MEIER is what singles out the new
        // one.
        QCOMPARE(db.wert(QStringLiteral("select USERNAME from EVENT_NACHRICHTEN where EVENT = 'Neue Aufgabe' and USERNAME <> 'MEIER'"))
                     .toString(),
                 QStringLiteral("JÜRGEN"));
        watcher.unregisterEvents();
    }
};

// No display is needed, but the application object is: spy.wait() runs an event loop.
QTEST_GUILESS_MAIN(TstSchema)
#include "tst_schema.moc"

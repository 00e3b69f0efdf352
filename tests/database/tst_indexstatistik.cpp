// Index selectivities: the recomputation changes the engine's plans on a
// database that has grown since its indexes were built, records when it ran,
// and the background run at program start does the same on its own thread.

#include "addresses/AdressFilter.h"
#include "bench/Datengenerator.h"
#include "database/Connection.h"
#include "database/DatabaseError.h"
#include "database/IndexStatistik.h"
#include "database/Query.h"
#include "database/Schema.h"
#include "tests/support/TestDatenbank.h"
#include "tests/support/TestServer.h"

#include <QDateTime>
#include <QDir>
#include <QTemporaryDir>
#include <QElapsedTimer>
#include <QTest>

#include <memory>

using namespace zv;
using zv::test::TestDatenbank;

namespace {

// A statement whose plan depends on the selectivities: with those of the
// empty tables the engine also walks the key index of AKTION.
const QString kAktionenEinerAdresse = QStringLiteral(
    "select count(*) from AKTION X where X.ADRESSNR = :ADRESSE and X.NUMMER > 0 and X.DATUM >= :VON");

QString plan(TestDatenbank& db, const QString& sql)
{
    db::Query q(&db.verbindung(), &db.transaktion());
    q.setSql(sql);
    return q.plan();
}

// Fills the database as the program's own inserts would: no recomputation.
void wachsen(TestDatenbank& db, int adressen)
{
    bench::Datengenerator::Umfang umfang;
    umfang.adressen = adressen;
    umfang.indexStatistik = false;
    bench::Datengenerator(4711).fuellen(db.verbindung(), umfang);
}

} // namespace

class TstIndexStatistik : public QObject
{
    Q_OBJECT

private slots:
    void planAendertSichNachDerNeuberechnung();
    void filterPlantOhneStatistikOhneSchluesselindex();
    void faelligNachEinemTagOderNachWachstum();
    void bezeichnerWerdenGequotet();
    void pflegeImHintergrund();
    void pflegeEndetBeimSchliessen();
    void ohneRechteNurEineSpurzeile();
};

void TstIndexStatistik::planAendertSichNachDerNeuberechnung()
{
    TestDatenbank db;
    wachsen(db, 1500);
    const QString vorher = plan(db, kAktionenEinerAdresse);
    QVERIFY2(vorher.contains(QLatin1String("PK_AKTION")), qPrintable(vorher));

    db.transaktion().commit();
    const auto ergebnis = db::IndexStatistik::aktualisieren(db.verbindung());
    QVERIFY(ergebnis.indizes > 20);
    QVERIFY(!ergebnis.verweigert);

    const QString nachher = plan(db, kAktionenEinerAdresse);
    QVERIFY2(!nachher.contains(QLatin1String("PK_AKTION")), qPrintable(nachher));
    QVERIFY2(nachher.contains(QLatin1String("IX_AKTION_ADRESSNR_DATUM")), qPrintable(nachher));
    // The record: one row per table with indexes, with the row counts of now.
    QCOMPARE(db.wert(QStringLiteral("select ZEILEN from INDEXSTATISTIK where TABELLE = 'AKTION'")).toLongLong(), 7500);
    QCOMPARE(db.wert(QStringLiteral("select ZEILEN from INDEXSTATISTIK where TABELLE = 'ADRESS'")).toLongLong(), 1500);
    QCOMPARE(db.wert(QStringLiteral("select count(*) from INDEXSTATISTIK where TABELLE = 'INDEXSTATISTIK'")).toInt(), 0);
}

// The filter's own sub-queries skip placeholder rows without the key index,
// so its plan is sound before any recomputation.
void TstIndexStatistik::filterPlantOhneStatistikOhneSchluesselindex()
{
    TestDatenbank db;
    wachsen(db, 1500);
    AdressFilterKriterien k;
    k.aktionenMit.art = 1;
    k.aktionenMit.datumVon = QDate(2024, 10, 1);
    k.aktionenMit.datumBis = QDate(2024, 12, 31);
    k.reaktionenOhne.datumVon = QDate(2024, 10, 1);
    const FilterAnweisung liste = AdressFilter(k).liste();
    db::Query q(&db.verbindung(), &db.transaktion());
    liste.binden(q);
    const QString p = q.plan();
    QVERIFY2(!p.contains(QLatin1String("PK_AKTION")) && !p.contains(QLatin1String("PK_REAKTION")), qPrintable(p));
    QVERIFY2(p.contains(QLatin1String("IX_AKTION_ADRESSNR_DATUM")), qPrintable(p));
}

void TstIndexStatistik::faelligNachEinemTagOderNachWachstum()
{
    TestDatenbank db;
    db.transaktion().commit();
    // Changes the record as a later start would find it, then checks.
    auto nachAenderungFaellig = [&db](const QString& sql) {
        db.ausfuehren(sql);
        db.transaktion().commit();
        return db::IndexStatistik::faellig(db.verbindung());
    };
    // The new database was recorded when it was made; never recorded means due.
    QVERIFY(!db::IndexStatistik::faellig(db.verbindung()));
    QVERIFY(nachAenderungFaellig(QStringLiteral("delete from INDEXSTATISTIK")));
    wachsen(db, 400);
    db::IndexStatistik::aktualisieren(db.verbindung());
    QVERIFY(!db::IndexStatistik::faellig(db.verbindung()));

    // Older than a day.
    QVERIFY(nachAenderungFaellig(QStringLiteral("update INDEXSTATISTIK set ZEITPUNKT = dateadd(-25 hour to current_timestamp)")));
    db::IndexStatistik::aktualisieren(db.verbindung());
    QVERIFY(!db::IndexStatistik::faellig(db.verbindung()));

    // 400 addresses have 2000 actions: 150 keys handed out since are less than
    // a tenth of them, 210 are more.
    QCOMPARE(db.wert(QStringLiteral("select ZEILEN from INDEXSTATISTIK where TABELLE = 'AKTION'")).toInt(), 2000);
    QVERIFY(!db.wert(QStringLiteral("select SCHLUESSEL from INDEXSTATISTIK where TABELLE = 'AKTION'")).isNull());
    QVERIFY(!nachAenderungFaellig(QStringLiteral("update INDEXSTATISTIK set SCHLUESSEL = SCHLUESSEL - 150 where TABELLE = 'AKTION'")));
    QVERIFY(nachAenderungFaellig(QStringLiteral("update INDEXSTATISTIK set SCHLUESSEL = SCHLUESSEL - 60 where TABELLE = 'AKTION'")));

    // Without a generator value the rows are counted: 2000 rows against 1790 recorded.
    db::IndexStatistik::aktualisieren(db.verbindung());
    QVERIFY(!nachAenderungFaellig(QStringLiteral("update INDEXSTATISTIK set SCHLUESSEL = null, ZEILEN = 1850 where TABELLE = 'AKTION'")));
    QVERIFY(nachAenderungFaellig(QStringLiteral("update INDEXSTATISTIK set ZEILEN = 1790 where TABELLE = 'AKTION'")));

    // Small tables: growth below the minimum does not count, however large its share.
    db::IndexStatistik::aktualisieren(db.verbindung());
    QVERIFY(!nachAenderungFaellig(QStringLiteral("insert into KATEGORIE (BEZEICHNUNG) values ('Neu')")));
}

void TstIndexStatistik::bezeichnerWerdenGequotet()
{
    QCOMPARE(db::IndexStatistik::bezeichner(QStringLiteral("PK_ADRESS   ")), QStringLiteral("\"PK_ADRESS\""));
    QCOMPARE(db::IndexStatistik::bezeichner(QStringLiteral("IX\"; drop table X; --")),
             QStringLiteral("\"IX\"\"; drop table X; --\""));

    // A name that needs its quotes works end to end.
    TestDatenbank db;
    db.ausfuehren(QStringLiteral("create table \"Neue Tabelle\" (\"Wert\" integer)"));
    db.ausfuehren(QStringLiteral("create index \"ix wert\" on \"Neue Tabelle\" (\"Wert\")"));
    db.transaktion().commit();
    db.ausfuehren(QStringLiteral("insert into \"Neue Tabelle\" values (1)"));
    db.transaktion().commit();
    db::IndexStatistik::aktualisieren(db.verbindung());
    QCOMPARE(db.wert(QStringLiteral("select ZEILEN from INDEXSTATISTIK where TABELLE = 'Neue Tabelle'")).toInt(), 1);
}

void TstIndexStatistik::pflegeImHintergrund()
{
    TestDatenbank db;
    wachsen(db, 1500);
    db.transaktion().commit();
    QVERIFY(plan(db, kAktionenEinerAdresse).contains(QLatin1String("PK_AKTION")));
    db.transaktion().commit();

    QObject besitzer;
    QElapsedTimer uhr;
    uhr.start();
    db::IndexStatistik::pflegen(db.verbindung(), &besitzer);
    QVERIFY2(uhr.elapsed() < 100, "pflegen() returns at once");
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            const bool fertig =
                db.wert(QStringLiteral("select ZEILEN from INDEXSTATISTIK where TABELLE = 'AKTION'")).toInt() == 7500;
            db.transaktion().commit();
            return fertig;
        }(),
        30000);
    QVERIFY(!plan(db, kAktionenEinerAdresse).contains(QLatin1String("PK_AKTION")));
    db.transaktion().commit();

    // Not due now: a second run records nothing new.
    db.ausfuehren(QStringLiteral("update INDEXSTATISTIK set ZEILEN = -1 where TABELLE = 'LAND'"));
    db.transaktion().commit();
    {
        QObject zweiter;
        db::IndexStatistik::pflegen(db.verbindung(), &zweiter);
    } // waits for the thread
    QCOMPARE(db.wert(QStringLiteral("select ZEILEN from INDEXSTATISTIK where TABELLE = 'LAND'")).toInt(), -1);
}

void TstIndexStatistik::pflegeEndetBeimSchliessen()
{
    TestDatenbank db;
    wachsen(db, 3000);
    db.transaktion().commit();
    QElapsedTimer uhr;
    uhr.start();
    {
        QObject besitzer;
        db::IndexStatistik::pflegen(db.verbindung(), &besitzer);
        QTest::qWait(20);
    }
    // The owner's end stops the work between steps or cancels the running one.
    QVERIFY2(uhr.elapsed() < 5000, qPrintable(QString::number(uhr.elapsed())));
    // The database stays usable.
    QCOMPARE(db.wert(QStringLiteral("select count(*) from ADRESS")).toInt(), 3000);
}

// On a server a user who is not the owner may not alter indexes: the
// recomputation ends quietly, the background run as well.
void TstIndexStatistik::ohneRechteNurEineSpurzeile()
{
    if (!test::TestServer::vorhanden()) {
        if (qEnvironmentVariableIsSet("CI"))
            QFAIL("Firebird-Server fehlt");
        QSKIP("Firebird-Server fehlt");
    }
    QTemporaryDir daten;
    test::TestServer server;
    QString fehler;
    QVERIFY2(server.start(&fehler), qPrintable(fehler));
    const QString name = server.datenbankName(QDir(daten.path()).filePath(QStringLiteral("Zelvaris.fdb")));
    db::schema::createDatabase(name, QStringLiteral("SYSDBA"), server.sysdbaPasswort());
    {
        db::Connection sysdba;
        sysdba.setDatabaseName(name);
        sysdba.setPassword(server.sysdbaPasswort());
        sysdba.open();
        sysdba.executeImmediate(QStringLiteral("create user ZVBENUTZER password 'geheim1'"));
        sysdba.executeImmediate(QStringLiteral("grant select on INDEXSTATISTIK to ZVBENUTZER"));
        sysdba.close();
    }
    db::Connection benutzer;
    benutzer.setDatabaseName(name);
    benutzer.setUserName(QStringLiteral("ZVBENUTZER"));
    benutzer.setPassword(QStringLiteral("geheim1"));
    benutzer.open();
    QVERIFY(db::IndexStatistik::faellig(benutzer));
    const auto ergebnis = db::IndexStatistik::aktualisieren(benutzer);
    QVERIFY(ergebnis.verweigert);
    QCOMPARE(ergebnis.indizes, 0);
    {
        QObject besitzer;
        db::IndexStatistik::pflegen(benutzer, &besitzer);
    } // the thread ends with its trace line, nothing thrown
    benutzer.close();
    server.stop();
}

QTEST_MAIN(TstIndexStatistik)
#include "tst_indexstatistik.moc"

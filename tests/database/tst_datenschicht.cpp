// The data layer against a real embedded database: transactions, data sets,
// parameters, events and failures.

#include "database/DataSet.h"
#include "database/DatabaseError.h"
#include "database/Decimal.h"
#include "database/EventWatcher.h"
#include "database/Query.h"
#include "tests/support/TestDatenbank.h"

#include <QSignalSpy>
#include <QTest>
#include <QThread>

using namespace zv::db;
using zv::test::TestDatenbank;

class TstDatenschicht : public QObject
{
    Q_OBJECT

private:
    // A small table of our own for each test: the layer must not depend on the schema.
    static void tabelleAnlegen(TestDatenbank& db)
    {
        db.ausfuehren(QStringLiteral(
            "create table T (ID integer not null primary key, S varchar(100), D date, TS timestamp, "
            "N numeric(15,2), B blob sub_type text, C char(1), F double precision)"));
        db.transaktion().commit();
        for (int i = 1; i <= 3; ++i)
            db.ausfuehren(QStringLiteral("insert into T (ID, S, C) values (%1, 'Zeile %1', 'N')").arg(i));
        db.transaktion().commit();
    }

private slots:
    void zweiTransaktionenSindUnabhaengig()
    {
        TestDatenbank db;
        tabelleAnlegen(db);
        Transaction a(&db.verbindung());
        Transaction b(&db.verbindung());
        Query schreiben(&db.verbindung(), &a);
        schreiben.setSql(QStringLiteral("update T set S = :S where ID = 1"));
        schreiben.setParam(QStringLiteral("S"), QStringLiteral("geändert"));
        schreiben.exec();

        Query lesen(&db.verbindung(), &b);
        lesen.setSql(QStringLiteral("select S from T where ID = 1"));
        lesen.exec();
        QVERIFY(lesen.next());
        QCOMPARE(lesen.value(0).toString(), QStringLiteral("Zeile 1"));

        a.commit();
        lesen.exec();
        QVERIFY(lesen.next());
        QCOMPARE(lesen.value(0).toString(), QStringLiteral("geändert"));
        QVERIFY(b.isActive());
    }

    void endeOhneCommitSchreibtNichts()
    {
        TestDatenbank db;
        tabelleAnlegen(db);
        {
            Transaction offen(&db.verbindung());
            db.verbindung().executeImmediate(QStringLiteral("insert into T (ID) values (50)"), &offen);
        } // rolled back: the layer commits nothing on its own
        {
            Transaction gewollt(&db.verbindung());
            gewollt.setDefaultAction(Transaction::EndAction::Commit);
            db.verbindung().executeImmediate(QStringLiteral("insert into T (ID) values (51)"), &gewollt);
        }
        QCOMPARE(db.wert(QStringLiteral("select list(ID) from T where ID >= 50")).toString(), QStringLiteral("51"));
    }

    void commitRetainingHaeltDatenmengeUndCursorOffen()
    {
        TestDatenbank db;
        tabelleAnlegen(db);
        DataSet ds(&db.verbindung(), &db.transaktion());
        ds.setSelectSql(QStringLiteral("select * from T order by ID"));
        ds.setUpdateTable(QStringLiteral("T"), {QStringLiteral("ID")});
        ds.open();
        ds.edit();
        ds.setValue(QStringLiteral("S"), QStringLiteral("eins"));
        ds.post();

        Query cursor(&db.verbindung(), &db.transaktion());
        cursor.setSql(QStringLiteral("select ID from T order by ID"));
        cursor.exec();
        QVERIFY(cursor.next());

        db.transaktion().commitRetaining();
        QVERIFY(ds.isActive());
        QVERIFY(cursor.next()); // the open result set survives
        QCOMPARE(cursor.value(0).toInt(), 2);
        ds.next();
        ds.edit();
        ds.setValue(QStringLiteral("S"), QStringLiteral("zwei"));
        ds.post();
        db.transaktion().commitRetaining();

        Transaction andere(&db.verbindung());
        Query pruefen(&db.verbindung(), &andere);
        pruefen.setSql(QStringLiteral("select S from T where ID in (1, 2) order by ID"));
        pruefen.exec();
        QVERIFY(pruefen.next());
        QCOMPARE(pruefen.value(0).toString(), QStringLiteral("eins"));
        QVERIFY(pruefen.next());
        QCOMPARE(pruefen.value(0).toString(), QStringLiteral("zwei"));

        // A plain commit ends the transaction: the data set closes with it.
        db.transaktion().commit();
        QVERIFY(!ds.isActive());
    }

    void nowaitKonfliktScheitertSofort()
    {
        TestDatenbank db;
        tabelleAnlegen(db);
        Transaction a(&db.verbindung());
        Transaction b(&db.verbindung());
        db.verbindung().executeImmediate(QStringLiteral("update T set S = 'a' where ID = 2"), &a);
        try {
            db.verbindung().executeImmediate(QStringLiteral("update T set S = 'b' where ID = 2"), &b);
            QFAIL("the second update must fail at once");
        } catch (const DatabaseError& e) {
            QVERIFY2(e.message().contains(QLatin1String("update conflicts with concurrent update")), qPrintable(e.message()));
            QVERIFY(e.hasCode(335544336)); // deadlock
            QCOMPARE(e.sqlCode(), -913);
        }
        // The failed statement leaves the transaction usable.
        db.verbindung().executeImmediate(QStringLiteral("update T set S = 'b' where ID = 3"), &b);
        b.commit();
    }

    void parameter_data()
    {
        QTest::addColumn<QString>("spalte");
        QTest::addColumn<QVariant>("wert");
        QTest::addColumn<QVariant>("erwartet");

        const QString umlaute = QStringLiteral("Größe äöüÄÖÜß 5 €");
        const QString boese = QStringLiteral("O'Brien\"; drop table T; --");
        QTest::newRow("NULL-Text") << "S" << QVariant() << QVariant();
        QTest::newRow("Umlaute und Euro") << "S" << QVariant(umlaute) << QVariant(umlaute);
        QTest::newRow("Anführungszeichen bleiben Text") << "S" << QVariant(boese) << QVariant(boese);
        QTest::newRow("Datum") << "D" << QVariant(QDate(2024, 2, 29)) << QVariant(QDate(2024, 2, 29));
        QTest::newRow("Datum als Text") << "D" << QVariant(QStringLiteral("31.12.2023")) << QVariant(QDate(2023, 12, 31));
        const QDateTime zeit(QDate(2026, 12, 17), QTime(23, 59, 58, 123));
        QTest::newRow("Zeitstempel") << "TS" << QVariant(zeit) << QVariant(zeit);
        QTest::newRow("NULL-Datum") << "D" << QVariant() << QVariant();
        QTest::newRow("NUMERIC 0,29") << "N" << QVariant(QStringLiteral("0,29")) << QVariant::fromValue(Decimal{29, 2});
        QTest::newRow("NUMERIC als double") << "N" << QVariant(0.29) << QVariant::fromValue(Decimal{29, 2});
        QTest::newRow("NUMERIC groß negativ") << "N" << QVariant::fromValue(Decimal{-1234567890123499, 2})
                                             << QVariant::fromValue(Decimal{-1234567890123499, 2});
        QTest::newRow("CHAR(1)") << "C" << QVariant(QStringLiteral("J")) << QVariant(QStringLiteral("J"));
        QTest::newRow("double") << "F" << QVariant(1.0 / 3.0) << QVariant(1.0 / 3.0);
        QString gross;
        while (gross.size() < 100 * 1024)
            gross += QStringLiteral("Zeile mit Umlauten äöü und € Nummer %1\r\n").arg(gross.size());
        QTest::newRow("Text-Blob 100 KB") << "B" << QVariant(gross) << QVariant(gross);
        QTest::newRow("Null-QString ist NULL") << "B" << QVariant(QString()) << QVariant();
        QTest::newRow("leerer Text bleibt leer") << "S" << QVariant(QStringLiteral("")) << QVariant(QStringLiteral(""));
        QTest::newRow("leerer Text als Datum ist NULL") << "D" << QVariant(QStringLiteral(" ")) << QVariant();
    }

    void parameter()
    {
        QFETCH(QString, spalte);
        QFETCH(QVariant, wert);
        QFETCH(QVariant, erwartet);
        TestDatenbank db;
        tabelleAnlegen(db);
        Query schreiben(&db.verbindung(), &db.transaktion());
        schreiben.setSql(QStringLiteral("insert into T (ID, %1) values (:ID, :WERT)").arg(spalte));
        schreiben.setParam(QStringLiteral("ID"), 10);
        schreiben.setParam(QStringLiteral("wert"), wert); // names regardless of case
        schreiben.exec();
        QCOMPARE(schreiben.rowsAffected(), 1);
        db.transaktion().commit();

        QCOMPARE(db.wert(QStringLiteral("select count(*) from T")).toInt(), 4); // the table is still there
        const QVariant gelesen = db.wert(QStringLiteral("select %1 from T where ID = 10").arg(spalte));
        if (erwartet.isNull())
            QVERIFY2(gelesen.isNull(), qPrintable(gelesen.toString()));
        else
            QCOMPARE(gelesen, erwartet);
        if (erwartet.metaType().id() == QMetaType::QString)
            QCOMPARE(gelesen.toString().isNull(), false);
    }

    void zuLangerTextWirdAbgewiesen()
    {
        TestDatenbank db;
        tabelleAnlegen(db);
        Query q(&db.verbindung(), &db.transaktion());
        q.setSql(QStringLiteral("update T set C = :C where ID = 1"));
        q.setParam(QStringLiteral("C"), QStringLiteral("JA"));
        QVERIFY_THROWS_EXCEPTION(DatabaseError, q.exec());
        q.setParam(QStringLiteral("C"), QStringLiteral("ä"));
        q.exec();
        QCOMPARE(db.wert(QStringLiteral("select C from T where ID = 1")).toString(), QStringLiteral("ä"));
    }

    void postSchreibtNurDieseZeile()
    {
        TestDatenbank db;
        tabelleAnlegen(db);
        DataSet ds(&db.verbindung(), &db.transaktion());
        ds.setSelectSql(QStringLiteral("select ID, S, C, N from T order by ID"));
        ds.setUpdateTable(QStringLiteral("T"), {QStringLiteral("ID")});
        ds.open();
        QCOMPARE(ds.recordCount(), 3);
        QVERIFY(ds.locate(QStringLiteral("ID"), 2));
        ds.edit();
        QCOMPARE(ds.state(), DataSet::State::Edit);
        ds.setValue(QStringLiteral("S"), QStringLiteral("neu"));
        ds.field(QStringLiteral("N")).setValue(QStringLiteral("12,50"));
        ds.post();
        QCOMPARE(ds.state(), DataSet::State::Browse);
        QCOMPARE(ds.field(QStringLiteral("N")).asString(), QStringLiteral("12,50"));

        Query q(&db.verbindung(), &db.transaktion());
        q.setSql(QStringLiteral("select ID, S, N from T order by ID"));
        q.exec();
        QStringList zeilen;
        while (q.next())
            zeilen << QStringLiteral("%1|%2|%3").arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString());
        QCOMPARE(zeilen, (QStringList{"1|Zeile 1|", "2|neu|12.50", "3|Zeile 3|"}));
    }

    void einfuegenLoeschenUndAbbrechen()
    {
        TestDatenbank db;
        tabelleAnlegen(db);
        DataSet ds(&db.verbindung(), &db.transaktion());
        ds.setSelectSql(QStringLiteral("select * from T order by ID"));
        ds.setUpdateTable(QStringLiteral("T"), {QStringLiteral("ID")});
        ds.setOnNewRecord([](DataSet& d) { d.setValue(QStringLiteral("C"), QStringLiteral("J")); });
        ds.open();

        ds.append();
        QCOMPARE(ds.recordCount(), 4);
        QCOMPARE(ds.value(QStringLiteral("C")).toString(), QStringLiteral("J"));
        ds.cancel(); // the inserted row goes away again
        QCOMPARE(ds.recordCount(), 3);

        ds.append();
        ds.setValue(QStringLiteral("ID"), 7);
        ds.setValue(QStringLiteral("S"), QStringLiteral("sieben"));
        ds.post();
        QCOMPARE(ds.value(QStringLiteral("C")).toString(), QStringLiteral("J"));
        QCOMPARE(db.wert(QStringLiteral("select S from T where ID = 7")).toString(), QStringLiteral("sieben"));

        QVERIFY(ds.locate(QStringLiteral("S"), QStringLiteral("zeile 2"), DataSet::CaseInsensitive));
        ds.remove();
        QCOMPARE(ds.recordCount(), 3);
        QCOMPARE(db.wert(QStringLiteral("select count(*) from T where ID = 2")).toInt(), 0);

        // A failed post leaves the row in the buffer and writes nothing.
        ds.append();
        ds.setValue(QStringLiteral("ID"), 1); // key exists already
        QVERIFY_THROWS_EXCEPTION(DatabaseError, ds.post());
        QCOMPARE(ds.state(), DataSet::State::Insert);
        ds.cancel();
        QCOMPARE(db.wert(QStringLiteral("select count(*) from T")).toInt(), 3);
    }

    void geaendertVonAnderem()
    {
        TestDatenbank db;
        tabelleAnlegen(db);
        DataSet ds(&db.verbindung(), &db.transaktion());
        ds.setSelectSql(QStringLiteral("select * from T order by ID"));
        ds.setUpdateTable(QStringLiteral("T"), {QStringLiteral("ID")});
        ds.open();
        Transaction andere(&db.verbindung());
        db.verbindung().executeImmediate(QStringLiteral("delete from T where ID = 1"), &andere);
        andere.commit();
        ds.edit();
        ds.setValue(QStringLiteral("S"), QStringLiteral("x"));
        QVERIFY_THROWS_EXCEPTION(DatabaseError, ds.post());
    }

    void masterDetail()
    {
        TestDatenbank db;
        tabelleAnlegen(db);
        db.ausfuehren(QStringLiteral("create table K (NR integer, TID integer)"));
        db.transaktion().commit();
        db.ausfuehren(QStringLiteral("insert into K values (1, 1)"));
        db.ausfuehren(QStringLiteral("insert into K values (2, 2)"));
        db.ausfuehren(QStringLiteral("insert into K values (3, 2)"));
        DataSet master(&db.verbindung(), &db.transaktion());
        master.setSelectSql(QStringLiteral("select ID from T order by ID"));
        DataSet detail(&db.verbindung(), &db.transaktion());
        detail.setSelectSql(QStringLiteral("select NR from K where TID = :ID order by NR"));
        detail.setMasterSource(&master);
        master.open();
        detail.open();
        QCOMPARE(detail.recordCount(), 1);
        QSignalSpy neu(&detail, &DataSet::rowsReset);
        master.next();
        QCOMPARE(neu.count(), 1);
        QCOMPARE(detail.recordCount(), 2);
        master.next();
        QCOMPARE(detail.recordCount(), 0);
        master.close();
        QVERIFY(!detail.isActive());
    }

    void ereignisKommtImGuiThreadAn()
    {
        TestDatenbank db;
        EventWatcher watcher(&db.verbindung());
        watcher.setEvents({QStringLiteral("MEIER"), QStringLiteral("ANDERES")});
        QList<QPair<QString, int>> empfangen;
        QThread* thread = nullptr;
        connect(&watcher, &EventWatcher::eventAlert, this, [&](const QString& name, int count) {
            empfangen.append({name, count});
            thread = QThread::currentThread();
        });
        watcher.registerEvents();

        const QString posten = QStringLiteral("execute block as begin post_event '%1'; end");
        // Rolled back: nothing arrives.
        Transaction t(&db.verbindung());
        db.verbindung().executeImmediate(posten.arg(QStringLiteral("MEIER")), &t);
        t.rollback();
        for (int i = 0; i < 3; ++i)
            db.verbindung().executeImmediate(posten.arg(QStringLiteral("MEIER")), &t);
        QTest::qWait(50);
        QVERIFY(empfangen.isEmpty()); // not before the commit
        t.commit();

        auto summe = [&] {
            int n = 0;
            for (const auto& e : std::as_const(empfangen))
                n += e.first == QLatin1String("MEIER") ? e.second : 0;
            return n;
        };
        QTRY_COMPARE_WITH_TIMEOUT(summe(), 3, 10000);
        QCOMPARE(thread, QThread::currentThread());
        for (const auto& e : std::as_const(empfangen))
            QCOMPARE(e.first, QStringLiteral("MEIER"));

        // Registration goes on after an alert.
        db.verbindung().executeImmediate(posten.arg(QStringLiteral("ANDERES")), &t);
        t.commit();
        QTRY_VERIFY_WITH_TIMEOUT(!empfangen.isEmpty() && empfangen.last().first == QLatin1String("ANDERES"), 10000);
        watcher.unregisterEvents();
    }

    void fehlerWerdenZuEinerAusnahme()
    {
        {
            Connection c;
            c.setDatabaseName(QStringLiteral("/gibt/es/nicht/Zelvaris.fdb"));
            QVERIFY_THROWS_EXCEPTION(DatabaseError, c.open());
            QVERIFY(!c.isConnected());
            Transaction t(&c);
            QVERIFY_THROWS_EXCEPTION(DatabaseError, t.start());
            Query q(&c, &t);
            q.setSql(QStringLiteral("select 1 from RDB$DATABASE"));
            QVERIFY_THROWS_EXCEPTION(DatabaseError, q.exec());
        }
        TestDatenbank db;
        tabelleAnlegen(db);
        Query q(&db.verbindung(), &db.transaktion());
        q.setSql(QStringLiteral("selec kaputt"));
        try {
            q.exec();
            QFAIL("syntax error expected");
        } catch (const DatabaseError& e) {
            QCOMPARE(e.sql(), QStringLiteral("selec kaputt"));
            QVERIFY(!e.message().isEmpty());
        }
        q.setSql(QStringLiteral("select ID from T where ID = :ID"));
        QVERIFY_THROWS_EXCEPTION(DatabaseError, q.setParam(QStringLiteral("GIBTSNICHT"), 1));
        q.setParam(QStringLiteral("ID"), QStringLiteral("keine Zahl"));
        QVERIFY_THROWS_EXCEPTION(DatabaseError, q.exec());

        DataSet ds(&db.verbindung(), &db.transaktion());
        ds.setSelectSql(QStringLiteral("select * from T"));
        QVERIFY_THROWS_EXCEPTION(DatabaseError, ds.value(QStringLiteral("S"))); // closed
        ds.open();
        QVERIFY_THROWS_EXCEPTION(DatabaseError, ds.field(QStringLiteral("GIBTSNICHT")));
        QVERIFY_THROWS_EXCEPTION(DatabaseError, ds.setValue(QStringLiteral("S"), QStringLiteral("x"))); // browse
        QVERIFY_THROWS_EXCEPTION(DatabaseError, ds.edit(); ds.post()); // no statement to write with
        ds.cancel();

        db.verbindung().close();
        QVERIFY_THROWS_EXCEPTION(DatabaseError, q.exec());
        QVERIFY(!ds.isActive() || ds.recordCount() >= 0);
    }
};

QTEST_GUILESS_MAIN(TstDatenschicht)
#include "tst_datenschicht.moc"

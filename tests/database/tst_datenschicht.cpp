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

#include <functional>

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

    // 500 rows with even keys, so that rows can be inserted between them.
    static void vieleZeilenAnlegen(TestDatenbank& db)
    {
        db.ausfuehren(QStringLiteral("create table V (ID integer not null primary key, S varchar(40))"));
        db.transaktion().commit();
        db.ausfuehren(QStringLiteral("execute block as declare i integer = 1; begin "
                                     "while (i <= 500) do begin insert into V (ID, S) values (:i * 2, 'Zeile ' || :i); "
                                     "i = i + 1; end end"));
        db.transaktion().commit();
    }

    // The list over V, reading 50 rows at a time when it reads on demand.
    static void listeEinrichten(DataSet& ds, bool nachladen)
    {
        ds.setSelectSql(QStringLiteral("select ID, S from V order by ID"));
        ds.setUpdateTable(QStringLiteral("V"), {QStringLiteral("ID")});
        ds.setIncremental(nachladen, 50);
    }

    // What a caller can see of a data set: position, key, ends and count.
    static QString zustand(DataSet& ds)
    {
        if (!ds.isActive())
            return QStringLiteral("geschlossen");
        return QStringLiteral("Zeile %1 ID %2 %3 bof %4 eof %5 Anzahl %6")
            .arg(ds.currentRow())
            .arg(ds.value(QStringLiteral("ID")).toInt())
            .arg(ds.value(QStringLiteral("S")).toString())
            .arg(ds.bof())
            .arg(ds.eof())
            .arg(ds.recordCount());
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

    void nachladenWieVollstaendigesLesen_data()
    {
        using Schritt = std::function<void(DataSet&)>;
        QTest::addColumn<Schritt>("schritt");
        const QString id = QStringLiteral("ID");
        QTest::newRow("erster Block") << Schritt([](DataSet&) {});
        QTest::newRow("next über den Block") << Schritt([](DataSet& ds) {
            QVERIFY(ds.moveTo(49));
            ds.next();
        });
        QTest::newRow("bis zum Ende weiter") << Schritt([](DataSet& ds) {
            while (!ds.eof())
                ds.next();
        });
        QTest::newRow("last") << Schritt([](DataSet& ds) { ds.last(); });
        QTest::newRow("moveTo hinter den Block") << Schritt([](DataSet& ds) { QVERIFY(ds.moveTo(300)); });
        QTest::newRow("moveTo hinter das Ende") << Schritt([](DataSet& ds) {
            QVERIFY(ds.moveTo(5));
            QVERIFY(!ds.moveTo(500));
        });
        QTest::newRow("locate hinter dem Block") << Schritt([id](DataSet& ds) { QVERIFY(ds.locate(id, 800)); });
        QTest::newRow("locate nicht gefunden") << Schritt([id](DataSet& ds) {
            QVERIFY(ds.moveTo(3));
            QVERIFY(!ds.locate(id, 801));
        });
        QTest::newRow("späte Zeile ändern") << Schritt([id](DataSet& ds) {
            QVERIFY(ds.locate(id, 600));
            ds.edit();
            ds.setValue(QStringLiteral("S"), QStringLiteral("geändert"));
            ds.post();
            ds.refresh();
        });
        QTest::newRow("späte Zeile löschen") << Schritt([id](DataSet& ds) {
            QVERIFY(ds.locate(id, 600));
            ds.remove();
        });
        QTest::newRow("letzte gelesene Zeile löschen") << Schritt([](DataSet& ds) {
            QVERIFY(ds.moveTo(49));
            ds.remove();
        });
        QTest::newRow("einfügen vor ungelesene Zeilen") << Schritt([](DataSet& ds) {
            ds.insert();
            ds.setValue(QStringLiteral("ID"), 801);
            ds.setValue(QStringLiteral("S"), QStringLiteral("neu"));
            ds.post();
        });
        QTest::newRow("anhängen") << Schritt([](DataSet& ds) {
            ds.append();
            ds.setValue(QStringLiteral("ID"), 2001);
            ds.post();
        });
        QTest::newRow("refresh hält die Zeile") << Schritt([](DataSet& ds) {
            QVERIFY(ds.moveTo(120));
            ds.refresh();
        });
        QTest::newRow("refresh nach Löschen durch andere") << Schritt([](DataSet& ds) {
            QVERIFY(ds.moveTo(120));
            ds.connection()->executeImmediate(QStringLiteral("delete from V where ID = 242"), ds.transaction());
            ds.refresh();
        });
    }

    // A data set that reads on demand answers every step like one that read
    // everything at open.
    void nachladenWieVollstaendigesLesen()
    {
        QFETCH(std::function<void(DataSet&)>, schritt);
        TestDatenbank db;
        vieleZeilenAnlegen(db);
        QStringList ergebnisse;
        for (const bool nachladen : {false, true}) {
            Transaction t(&db.verbindung());
            DataSet ds(&db.verbindung(), &t);
            listeEinrichten(ds, nachladen);
            ds.open();
            QCOMPARE(ds.fetchedCount(), nachladen ? 50 : 500);
            schritt(ds);
            if (QTest::currentTestFailed())
                return;
            ergebnisse.append(zustand(ds));
            t.rollback();
        }
        QCOMPARE(ergebnisse[1], ergebnisse[0]);
    }

    void nachladenUeberlebtEndeDerTransaktion()
    {
        TestDatenbank db;
        vieleZeilenAnlegen(db);
        for (const bool commit : {true, false}) {
            Transaction t(&db.verbindung());
            DataSet ds(&db.verbindung(), &t);
            listeEinrichten(ds, true);
            ds.open();
            QSignalSpy gelesen(&ds, &DataSet::rowsFetched);
            QVERIFY(ds.moveTo(10));
            if (commit)
                t.commit();
            else
                t.rollback();
            // The rest was read before the cursor died; the data set goes on.
            QVERIFY(ds.isActive());
            QVERIFY(ds.isComplete());
            QCOMPARE(ds.fetchedCount(), 500);
            QVERIFY(!gelesen.isEmpty());
            QCOMPARE(ds.currentRow(), 10);
            ds.last();
            QCOMPARE(ds.value(QStringLiteral("ID")).toInt(), 1000);
            ds.edit();
            ds.setValue(QStringLiteral("S"), QStringLiteral("nach Ende"));
            ds.post();
            t.commit();
            QCOMPARE(db.wert(QStringLiteral("select S from V where ID = 1000")).toString(), QStringLiteral("nach Ende"));
        }
    }

    void nachladenSchliessen()
    {
        TestDatenbank db;
        vieleZeilenAnlegen(db);
        DataSet ds(&db.verbindung(), &db.transaktion());
        listeEinrichten(ds, true);
        ds.open();
        QCOMPARE(ds.fetchMore(30), 30);
        QCOMPARE(ds.fetchedCount(), 80);
        ds.close();
        QVERIFY(!ds.isActive());
        QCOMPARE(ds.fetchMore(10), 0);
        db.transaktion().commit(); // nothing left to read: the cursor is gone
        ds.open();
        QCOMPARE(ds.fetchedCount(), 50);
        ds.fetchAll();
        QCOMPARE(ds.fetchedCount(), 500);
        QVERIFY(ds.isComplete());

        // Closing the connection closes an unread cursor instead of reading it.
        ds.close();
        ds.open();
        QSignalSpy gelesen(&ds, &DataSet::rowsFetched);
        db.verbindung().close();
        QVERIFY(!ds.isActive());
        QVERIFY(gelesen.isEmpty());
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

private:
    // One column type with a value as SQL literal and as the data layer gives it back.
    struct TypFall
    {
        QString typ;
        QString literal;
        QVariant erwartet;
        bool schreibbar = true; // the value goes back through a parameter as it is
    };

    static QList<TypFall> typFaelle()
    {
        const QDateTime zeitstempel(QDate(2026, 12, 17), QTime(8, 5, 0, 500));
        return {
            {"smallint", "-32768", QVariant(-32768)},
            {"integer", "2147483647", QVariant(2147483647)},
            {"bigint", "-9223372036854775807", QVariant(Q_INT64_C(-9223372036854775807))},
            {"numeric(4,1)", "-123.4", QVariant::fromValue(Decimal{-1234, 1})},
            {"numeric(9,2)", "1234567.89", QVariant::fromValue(Decimal{123456789, 2})},
            {"numeric(18,4)", "-12345678901234.5678", QVariant::fromValue(Decimal{-123456789012345678, 4})},
            {"float", "1.5", QVariant(1.5)},
            {"double precision", "0.1", QVariant(0.1)},
            {"date", "'2024-02-29'", QVariant(QDate(2024, 2, 29))},
            {"time", "'23:59:58.123'", QVariant(QTime(23, 59, 58, 123))},
            {"timestamp", "'2026-12-17 08:05:00.5'", QVariant(zeitstempel)},
            {"boolean", "true", QVariant(true)},
            {"boolean", "false", QVariant(false)},
            {"varchar(30)", "'Größe äöü ß €'", QVariant(QStringLiteral("Größe äöü ß €"))},
            {"varchar(30)", "''", QVariant(QStringLiteral(""))},
            {"varchar(10)", "'  a  '", QVariant(QStringLiteral("  a  "))},
            {"char(5)", "'ab'", QVariant(QStringLiteral("ab   "))},
            {"char(5)", "''", QVariant(QStringLiteral("     "))},
            {"char(3)", "'äöü'", QVariant(QStringLiteral("äöü"))},
            {"char(4)", "' a'", QVariant(QStringLiteral(" a  "))},
            // UTF-8 pads to four bytes a character: the padding is cut by
            // characters, an emoji (two UTF-16 units) counting once.
            {"char(3) character set utf8", "'a\U0001F600b'", QVariant(QStringLiteral("a\U0001F600b"))},
            {"char(3) character set utf8", "'\U0001F600'", QVariant(QStringLiteral("\U0001F600  "))},
            // NONE: the bytes as stored, UTF-8 where valid, else Latin-1.
            {"varchar(10) character set none", "'Grüße'", QVariant(QStringLiteral("Grüße"))},
            {"char(8) character set none", "'Grüße'", QVariant(QStringLiteral("Grüße "))},
            {"char(4) character set none", "x'E4'", QVariant(QStringLiteral("ä   ")), false}, // parameters are UTF-8
            {"varchar(4) character set octets", "x'00FF2000'", QVariant(QByteArray("\x00\xFF\x20\x00", 4))},
            {"char(4) character set octets", "x'412020'", QVariant(QByteArray("A  \x00", 4))},
            {"char(3) character set octets", "x'412020'", QVariant(QByteArray("A  "))}, // spaces are data here
            {"blob sub_type text", "'Zeile 1' || ascii_char(13) || ascii_char(10) || 'Zeile 2 äöü'",
             QVariant(QStringLiteral("Zeile 1\r\nZeile 2 äöü"))},
            {"blob sub_type text", "''", QVariant(QStringLiteral(""))},
            {"blob sub_type binary", "x'00FF7F'", QVariant(QByteArray("\x00\xFF\x7F", 3))},
            {"blob sub_type binary", "x''", QVariant(QByteArray())},
        };
    }

    // Which cells of a row of TYPEN hold their value; the rest are NULL.
    enum class Muster { Alle, Keine, Gerade };

    static bool belegt(Muster muster, int spalte)
    {
        return muster == Muster::Alle || (muster == Muster::Gerade && spalte % 2 == 0);
    }

    // TYPEN (ID, C0, C1, ...) with one column per case: ID 1 all values, 2 all NULL, 3 every other.
    static void typTabelleAnlegen(TestDatenbank& db, const QList<TypFall>& faelle)
    {
        QStringList spalten{QStringLiteral("ID integer not null primary key")};
        for (int k = 0; k < faelle.size(); ++k)
            spalten << QStringLiteral("C%1 %2").arg(k).arg(faelle[k].typ);
        db.ausfuehren(QStringLiteral("create table TYPEN (%1)").arg(spalten.join(QStringLiteral(", "))));
        db.transaktion().commit();
        const QList<QPair<int, Muster>> zeilen{{1, Muster::Alle}, {2, Muster::Keine}, {3, Muster::Gerade}};
        for (const auto& [id, muster] : zeilen) {
            QStringList werte{QString::number(id)};
            for (int k = 0; k < faelle.size(); ++k)
                werte << (belegt(muster, k) ? faelle[k].literal : QStringLiteral("null"));
            db.ausfuehren(QStringLiteral("insert into TYPEN values (%1)").arg(werte.join(QStringLiteral(", "))));
        }
        db.transaktion().commit();
    }

    static QVector<QVariant> sollZeile(const QList<TypFall>& faelle, int id, Muster muster)
    {
        QVector<QVariant> soll{QVariant(id)};
        for (int k = 0; k < faelle.size(); ++k)
            soll << (belegt(muster, k) ? faelle[k].erwartet : QVariant());
        return soll;
    }

    static QString beschreibung(const QVariant& v)
    {
        if (!v.isValid())
            return QStringLiteral("NULL");
        const QString text = v.metaType().id() == QMetaType::QByteArray ? QString::fromLatin1(v.toByteArray().toHex())
                             : v.metaType() == QMetaType::fromType<Decimal>() ? v.value<Decimal>().toString()
                                                                               : v.toString();
        return QStringLiteral("%1 \"%2\"").arg(QString::fromLatin1(v.metaType().name()), text);
    }

    // Same type and value; texts and byte arrays also alike in being null.
    static bool genau(const QVariant& a, const QVariant& b)
    {
        if (a.isValid() != b.isValid())
            return false;
        if (!a.isValid())
            return true;
        if (a.metaType() != b.metaType())
            return false;
        if (a.metaType() == QMetaType::fromType<Decimal>()) {
            const Decimal x = a.value<Decimal>();
            const Decimal y = b.value<Decimal>();
            return x.units == y.units && x.scale == y.scale;
        }
        if (a.metaType().id() == QMetaType::QString && a.toString().isNull() != b.toString().isNull())
            return false;
        if (a.metaType().id() == QMetaType::QByteArray && a.toByteArray().isNull() != b.toByteArray().isNull())
            return false;
        return a == b;
    }

    // Every cell of a row through valueAt(), and through value() as the current row.
    static void zeilePruefen(DataSet& ds, int zeile, const QVector<QVariant>& soll)
    {
        QCOMPARE(ds.fieldCount(), soll.size());
        QVERIFY(ds.moveTo(zeile));
        for (int f = 0; f < soll.size(); ++f) {
            for (const QVariant& ist : {ds.valueAt(zeile, f), ds.value(f)})
                QVERIFY2(genau(ist, soll[f]), qPrintable(QStringLiteral("Zeile %1, %2: %3 statt %4")
                                                             .arg(zeile)
                                                             .arg(ds.column(f).name, beschreibung(ist), beschreibung(soll[f]))));
        }
    }

private slots:
    void zeilenspeicherLiestJedenTyp()
    {
        const QList<TypFall> faelle = typFaelle();
        TestDatenbank db;
        typTabelleAnlegen(db, faelle);
        const QVector<QVector<QVariant>> soll{sollZeile(faelle, 1, Muster::Alle), sollZeile(faelle, 2, Muster::Keine),
                                              sollZeile(faelle, 3, Muster::Gerade)};

        // Query reads row by row; a row held by the caller is not changed by the next one.
        Query q(&db.verbindung(), &db.transaktion());
        q.setSql(QStringLiteral("select * from TYPEN order by ID"));
        q.exec();
        QVector<QVector<QVariant>> gehalten;
        while (q.next())
            gehalten.append(q.row());
        QCOMPARE(gehalten.size(), soll.size());
        for (int r = 0; r < soll.size(); ++r)
            for (int f = 0; f < soll[r].size(); ++f)
                QVERIFY2(genau(gehalten[r][f], soll[r][f]),
                         qPrintable(QStringLiteral("Query Zeile %1, Spalte %2: %3 statt %4")
                                        .arg(r)
                                        .arg(f)
                                        .arg(beschreibung(gehalten[r][f]), beschreibung(soll[r][f]))));

        DataSet ds(&db.verbindung(), &db.transaktion());
        ds.setSelectSql(QStringLiteral("select * from TYPEN order by ID"));
        ds.open();
        QCOMPARE(ds.recordCount(), soll.size());
        for (int r = 0; r < soll.size(); ++r) {
            zeilePruefen(ds, r, soll[r]);
            if (QTest::currentTestFailed())
                return;
        }
        QVERIFY(!ds.valueAt(3, 0).isValid());
        QVERIFY(!ds.valueAt(0, ds.fieldCount()).isValid());
        ds.moveTo(2);
        QCOMPARE(ds.field(1).asInteger(), -32768);
        QVERIFY(ds.field(2).isNull());
    }

    void zeilenspeicherNachAenderungen()
    {
        const QList<TypFall> faelle = typFaelle();
        TestDatenbank db;
        typTabelleAnlegen(db, faelle);
        QVector<QVector<QVariant>> soll{sollZeile(faelle, 1, Muster::Alle), sollZeile(faelle, 2, Muster::Keine),
                                        sollZeile(faelle, 3, Muster::Gerade)};
        DataSet ds(&db.verbindung(), &db.transaktion());
        ds.setSelectSql(QStringLiteral("select * from TYPEN order by ID"));
        ds.setUpdateTable(QStringLiteral("TYPEN"), {QStringLiteral("ID")});
        ds.open();
        auto allePruefen = [&] {
            QCOMPARE(ds.recordCount(), soll.size());
            for (int r = 0; r < soll.size() && !QTest::currentTestFailed(); ++r)
                zeilePruefen(ds, r, soll[r]);
        };
        const int text = 1 + 13; // varchar(30) with umlauts
        const int zahl = 1 + 4;  // numeric(9,2)

        // Edit and cancel: nothing changes.
        ds.moveTo(2);
        ds.edit();
        ds.setValue(text, QStringLiteral("verworfen"));
        ds.cancel();
        allePruefen();

        // Edit and post: the row holds what the database returned, the others stay.
        ds.moveTo(0);
        ds.edit();
        ds.setValue(text, QStringLiteral("geändert"));
        ds.setValue(zahl, QStringLiteral("0,5"));
        ds.post();
        soll[0][text] = QStringLiteral("geändert");
        soll[0][zahl] = QVariant::fromValue(Decimal{50, 2});
        allePruefen();

        // A whole row posted from values.
        ds.append();
        soll.append(sollZeile(faelle, 4, Muster::Alle));
        for (int f = 1; f < ds.fieldCount(); ++f) {
            if (faelle[f - 1].schreibbar)
                ds.setValue(f, faelle[f - 1].erwartet);
            else
                soll.last()[f] = QVariant();
        }
        ds.setValue(0, 4);
        ds.post();
        allePruefen();

        // Inserts that are cancelled leave the rows around them as they were.
        ds.moveTo(1);
        ds.insert();
        QCOMPARE(ds.recordCount(), 5);
        QVERIFY(!ds.valueAt(1, 0).isValid());
        ds.cancel();
        ds.append();
        ds.cancel();
        allePruefen();

        // Deleting a row in the middle.
        ds.moveTo(1);
        ds.remove();
        soll.remove(1);
        allePruefen();

        // Read again: the database holds the same.
        ds.refresh();
        allePruefen();
        ds.close();
        ds.open();
        allePruefen();
    }

    void zeilenspeicherMitBerechnetenFeldern()
    {
        TestDatenbank db;
        tabelleAnlegen(db);
        DataSet ds(&db.verbindung(), &db.transaktion());
        ds.setSelectSql(QStringLiteral("select ID, S from T order by ID"));
        ds.setUpdateTable(QStringLiteral("T"), {QStringLiteral("ID")});
        ds.addCalculatedField(QStringLiteral("ANZEIGE"));
        ds.addCalculatedField(QStringLiteral("DOPPELT"));
        ds.setCalcFields([](DataSet& d) {
            d.setValue(QStringLiteral("ANZEIGE"), d.value(QStringLiteral("S")).toString() + QStringLiteral(" *"));
            d.setValue(QStringLiteral("DOPPELT"), d.value(QStringLiteral("ID")).toInt() * 2);
        });
        ds.open();
        auto anzeigen = [&] {
            QStringList zeilen;
            for (int r = 0; r < ds.recordCount(); ++r)
                zeilen << QStringLiteral("%1|%2|%3").arg(ds.valueAt(r, 0).toString(), ds.valueAt(r, 2).toString(),
                                                         ds.valueAt(r, 3).toString());
            return zeilen;
        };
        QCOMPARE(anzeigen(), (QStringList{"1|Zeile 1 *|2", "2|Zeile 2 *|4", "3|Zeile 3 *|6"}));
        QCOMPARE(ds.valueAt(0, 3).metaType().id(), QMetaType::Int);

        ds.moveTo(1);
        ds.edit();
        ds.setValue(QStringLiteral("S"), QStringLiteral("neu"));
        QCOMPARE(ds.value(QStringLiteral("ANZEIGE")).toString(), QStringLiteral("neu *"));
        ds.post();
        ds.append();
        ds.setValue(QStringLiteral("ID"), 9);
        ds.setValue(QStringLiteral("S"), QStringLiteral("neun"));
        ds.post();
        QCOMPARE(anzeigen(), (QStringList{"1|Zeile 1 *|2", "2|neu *|4", "3|Zeile 3 *|6", "9|neun *|18"}));
        QVERIFY(ds.locate(QStringLiteral("DOPPELT"), 6));
        QCOMPARE(ds.currentRow(), 2);

        ds.refresh();
        QCOMPARE(anzeigen(), (QStringList{"1|Zeile 1 *|2", "2|neu *|4", "3|Zeile 3 *|6", "9|neun *|18"}));
        QCOMPARE(ds.currentRow(), 2);
    }

    void zeilenspeicherVieleUndGrosseZeilen()
    {
        TestDatenbank db;
        db.ausfuehren(QStringLiteral("create table V (ID integer not null primary key, S varchar(300), B blob sub_type text)"));
        db.transaktion().commit();
        // Texts from empty to 300 characters, umlauts included, so that rows
        // of every size fill several storage chunks.
        const int anzahl = 6000;
        db.ausfuehren(QStringLiteral("execute block as declare i integer = 1; begin "
                                     "while (i <= %1) do begin "
                                     "insert into V (ID, S) values (:i, rpad('', mod(:i * 7, 301), 'äx')); i = i + 1; "
                                     "end end")
                          .arg(anzahl));
        // Blobs larger than the first chunks and larger than any chunk.
        QMap<int, QString> blobs;
        for (const auto& [id, groesse] : {std::pair{1, 100 * 1024}, std::pair{anzahl / 2, 3 * 1024 * 1024}}) {
            QString text;
            while (text.size() < groesse)
                text += QStringLiteral("Große Zeile %1 äöü\n").arg(text.size());
            blobs.insert(id, text);
        }
        Query q(&db.verbindung(), &db.transaktion());
        q.setSql(QStringLiteral("update V set B = :B where ID = :ID"));
        for (auto it = blobs.cbegin(); it != blobs.cend(); ++it) {
            q.setParam(QStringLiteral("B"), it.value());
            q.setParam(QStringLiteral("ID"), it.key());
            q.exec();
        }
        db.transaktion().commit();

        DataSet ds(&db.verbindung(), &db.transaktion());
        ds.setSelectSql(QStringLiteral("select ID, S, B from V order by ID"));
        ds.open();
        QCOMPARE(ds.recordCount(), anzahl);
        const QString muster = QStringLiteral("äx").repeated(151);
        for (int r = 0; r < anzahl; ++r) {
            const int id = r + 1;
            QCOMPARE(ds.valueAt(r, 0).toInt(), id);
            QCOMPARE(ds.valueAt(r, 1).toString(), muster.left(id * 7 % 301));
            if (blobs.contains(id))
                QCOMPARE(ds.valueAt(r, 2).toString(), blobs[id]);
            else
                QVERIFY(!ds.valueAt(r, 2).isValid());
        }
    }
};

QTEST_GUILESS_MAIN(TstDatenschicht)
#include "tst_datenschicht.moc"

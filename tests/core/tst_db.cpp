// In-list conditions with bound values, sums into labels and the string
// helper, on fixture rows of a real database.

#include "core/DB.h"
#include "database/DataSet.h"
#include "database/Query.h"
#include "database/ui/DataSetModel.h"
#include "platform/Prompt.h"
#include "database/Decimal.h"
#include "tests/support/TestDatenbank.h"

#include <QLabel>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QTest>

using namespace zv;

class TstDB : public QObject
{
    Q_OBJECT

    std::unique_ptr<ScriptedPrompts> m_prompts;

    // Addresses whose search names hold what would break or widen pasted SQL.
    static void adressen(test::TestDatenbank& db)
    {
        const QStringList namen{"O'Brien", "100%", "MEIER", "O'Brien", "", "a\"b", "1000"};
        for (int i = 0; i < namen.size(); ++i)
            db.ausfuehren(QStringLiteral("insert into ADRESS (NUMMER, SUCHNAME) values (%1, '%2')")
                              .arg(i + 1)
                              .arg(QString(namen[i]).replace("'", "''")));
        db.ausfuehren("insert into ADRESS (NUMMER) values (20)"); // SUCHNAME NULL
    }

    static int anzahl(test::TestDatenbank& db, const QString& sql, const SQLInBedingung& bedingung)
    {
        db::Query q(&db.verbindung(), &db.transaktion());
        q.setSql(sql + bedingung.Text);
        bedingung.binden(q);
        q.exec();
        return q.next() ? q.value(0).toInt() : -1;
    }

private slots:
    void init() { m_prompts = std::make_unique<ScriptedPrompts>(); }
    void cleanup() { m_prompts.reset(); }

    void inListeMitTexten()
    {
        test::TestDatenbank db;
        adressen(db);
        db::DataSet ds(&db.verbindung(), &db.transaktion());
        ds.setSelectSql("select NUMMER, SUCHNAME from ADRESS where NUMMER in (1, 2, 4, 5, 6, 20) order by NUMMER");
        ds.open();
        ds.moveTo(2);
        SQLInBedingung in;
        _GET_SQLInString(&ds, "SUCHNAME", in);
        QCOMPARE(in.Werte, QVariantList({"O'Brien", "100%", "a\"b"}));
        QCOMPARE(in.Text, QStringLiteral(" in (:IN_1,:IN_2,:IN_3) "));
        QCOMPARE(ds.currentRow(), 2);
        // Each value matches itself only: "100%" is no pattern, the quote ends nothing.
        QCOMPARE(anzahl(db, "select count(*) from ADRESS where SUCHNAME", in), 4);
        SQLInBedingung quote(QStringLiteral("Q"));
        _GET_SQLInString(&ds, "SUCHNAME", "'", quote);
        QCOMPARE(quote.Werte, in.Werte);
        QCOMPARE(quote.Text, QStringLiteral(" in (:Q_1,:Q_2,:Q_3) "));
        QVERIFY(m_prompts->shown.isEmpty());
    }

    void inListeMitZahlen()
    {
        test::TestDatenbank db;
        for (int gruppe : {5, 7, 9})
            db.ausfuehren(QStringLiteral("insert into ARTGRUPPE (NUMMER) values (%1)").arg(gruppe));
        db.ausfuehren("insert into ARTIKEL (NUMMER, ARTIKELGRUPPE) values (1, 5)");
        db.ausfuehren("insert into ARTIKEL (NUMMER, ARTIKELGRUPPE) values (2, 7)");
        db.ausfuehren("insert into ARTIKEL (NUMMER, ARTIKELGRUPPE) values (3, 5)");
        db.ausfuehren("insert into ARTIKEL (NUMMER) values (4)");
        db.ausfuehren("insert into ARTIKEL (NUMMER, ARTIKELGRUPPE) values (5, 9)");
        db::DataSet ds(&db.verbindung(), &db.transaktion());
        ds.setSelectSql("select * from ARTIKEL where NUMMER < 5 order by NUMMER");
        ds.open();
        SQLInBedingung in;
        _GET_SQLInString(&ds, "ARTIKELGRUPPE", in);
        QCOMPARE(in.Werte, QVariantList({5, 7}));
        QCOMPARE(anzahl(db, "select count(*) from ARTIKEL where ARTIKELGRUPPE", in), 3);

        // Two lists in one statement with their own names.
        SQLInBedingung nr(QStringLiteral("NR"));
        _GET_SQLInString(&ds, "NUMMER", nr);
        db::Query q(&db.verbindung(), &db.transaktion());
        q.setSql("delete from ARTIKEL where NUMMER" + nr.Text + "and ARTIKELGRUPPE" + in.Text);
        nr.binden(q);
        in.binden(q);
        q.exec();
        QCOMPARE(q.rowsAffected(), 3);
    }

    void inListeLeerUndFehler()
    {
        test::TestDatenbank db;
        adressen(db);
        db::DataSet ds(&db.verbindung(), &db.transaktion());
        ds.setObjectName("ibLeer");
        ds.setSelectSql("select NUMMER, SUCHNAME from ADRESS where NUMMER in (5, 20)");
        ds.open();
        SQLInBedingung in;
        _GET_SQLInString(&ds, "SUCHNAME", in);
        QVERIFY(in.isEmpty());
        // No value: a valid condition that no record meets.
        QCOMPARE(anzahl(db, "select count(*) from ADRESS where SUCHNAME", in), 0);
        QVERIFY(m_prompts->shown.isEmpty());

        _GET_SQLInString(&ds, "GIBTSNICHT", in);
        ds.close();
        _GET_SQLInString(&ds, "SUCHNAME", in);
        _GET_SQLInString(nullptr, "SUCHNAME", in);
        QCOMPARE(m_prompts->texts(), QStringList({"Fehler in _db._GET_SQLInString: Dataset ibLeer",
                                                  "Fehler in _db._GET_SQLInString: Dataset ibLeer",
                                                  "Fehler in _db._GET_SQLInString: Dataset "}));
        QCOMPARE(anzahl(db, "select count(*) from ADRESS where NUMMER", in), 0);
    }

    void inListeAusGrid()
    {
        test::TestDatenbank db;
        adressen(db);
        db::DataSet ds(&db.verbindung(), &db.transaktion());
        ds.setSelectSql("select NUMMER, SUCHNAME from ADRESS order by NUMMER");
        ds.open();
        db::DataSetModel modell(&ds);
        QSortFilterProxyModel sortiert; // the grid shows the rows in another order
        sortiert.setSourceModel(&modell);
        sortiert.sort(0, Qt::DescendingOrder);
        QTableView grid;
        grid.setModel(&sortiert);
        grid.setSelectionBehavior(QAbstractItemView::SelectRows);
        grid.setSelectionMode(QAbstractItemView::MultiSelection);

        SQLInBedingung alle;
        _GET_SQLInString(&ds, &grid, "SUCHNAME", alle);
        QCOMPARE(alle.Text, QStringLiteral(" <> '' "));
        QCOMPARE(anzahl(db, "select count(*) from ADRESS where SUCHNAME", alle), 6);
        _GET_SQLInString(&ds, &grid, "NUMMER", alle);
        QCOMPARE(alle.Text, QStringLiteral(" > 0 "));
        QCOMPARE(anzahl(db, "select count(*) from ADRESS where NUMMER", alle), 8);

        auto zeileVon = [&](int nummer) {
            for (int r = 0; r < sortiert.rowCount(); ++r)
                if (sortiert.index(r, 0).data().toInt() == nummer)
                    return r;
            return -1;
        };
        for (int nummer : {20, 1, 3})
            grid.selectRow(zeileVon(nummer));
        SQLInBedingung in;
        _GET_SQLInString(&ds, &grid, "NUMMER", in);
        QCOMPARE(in.Werte, QVariantList({1, 3, 20}));
        QCOMPARE(anzahl(db, "select count(*) from ADRESS where NUMMER", in), 3);
        _GET_SQLInString(&ds, &grid, "SUCHNAME", in);
        QCOMPARE(in.Werte, QVariantList({"O'Brien", "MEIER"}));
    }

    void summen()
    {
        test::TestDatenbank db;
        const QList<QPair<QString, QString>> zeilen{{"1.5", "0.1"}, {"2.25", "null"}, {"null", "0.2"}, {"1000", "0.004"}, {"-0.006", "0"}};
        int nr = 0;
        for (const auto& [umsatz, provision] : zeilen)
            db.ausfuehren(QStringLiteral("insert into UMSATZ (NUMMER, UMSATZ, PROVISION) values (%1, %2, %3)").arg(++nr).arg(umsatz, provision));
        db::DataSet ds(&db.verbindung(), &db.transaktion());
        ds.setSelectSql("select * from UMSATZ order by NUMMER");
        ds.open();
        ds.moveTo(3);
        QLabel umsatz("alt"), provision("alt");
        QCOMPARE(DBSummFieldsLabel(&ds, {"UMSATZ", "PROVISION"}, {&umsatz, &provision}, true), 0);
        QCOMPARE(umsatz.text(), QStringLiteral("1003,74")); // each value rounded to cents first
        QCOMPARE(provision.text(), QStringLiteral("0,3"));
        QCOMPARE(ds.currentRow(), 3);
        QCOMPARE(DBSummFieldsLabel(&ds, {"NUMMER"}, {&umsatz}, false), 0);
        QCOMPARE(umsatz.text(), QStringLiteral("15"));
        // A numeric field's display format shapes its sum.
        ds.setDisplayFormat("umsatz", "#,##0.00");
        ds.setDisplayFormat("PROVISION", "0.00");
        db.ausfuehren("update UMSATZ set UMSATZ = 12341.76 where NUMMER = 4");
        ds.refresh();
        QCOMPARE(DBSummFieldsLabel(&ds, {"UMSATZ", "PROVISION"}, {&umsatz, &provision}, true), 0);
        QCOMPARE(umsatz.text(), QStringLiteral("12.345,50"));
        QCOMPARE(provision.text(), QStringLiteral("0,30"));
        ds.setDisplayFormat("UMSATZ", QString());
        db.ausfuehren("update UMSATZ set UMSATZ = 1000 where NUMMER = 4");
        ds.refresh();
        QVERIFY(m_prompts->shown.isEmpty());

        const QString fehler = "Fehler beim Ausführen von einer Funktion\r\nFunktion: \"DBSummFieldsLabel\"!\r\nUnit:     _Db";
        QCOMPARE(DBSummFieldsLabel(&ds, {"UMSATZ", "GIBTSNICHT"}, {&umsatz, &provision}, true), -1);
        QCOMPARE(umsatz.text(), QStringLiteral("0"));
        QCOMPARE(DBSummFieldsLabel(&ds, {"UMSATZ", "PROVISION"}, {&umsatz}, true), -1);
        QCOMPARE(DBSummFieldsLabel(&ds, {"WAEHRUNG"}, {&umsatz}, true), 0); // all NULL
        db.ausfuehren("update UMSATZ set WAEHRUNG = 'EUR' where NUMMER = 1");
        ds.refresh();
        QCOMPARE(DBSummFieldsLabel(&ds, {"WAEHRUNG"}, {&umsatz}, true), -1);
        QCOMPARE(m_prompts->texts(), QStringList({fehler, fehler, fehler}));
        QCOMPARE(m_prompts->shown[0].kind, PromptKind::Warning);
    }

    void formatFloat_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("wert");
        QTest::addColumn<QString>("erwartet");
        QTest::newRow("Tausender") << "#,##0.00" << "12345.5" << "12.345,50";
        QTest::newRow("Millionen negativ") << "#,##0.00" << "-1234567.891" << "-1.234.567,89";
        QTest::newRow("null") << "#,##0.00" << "0" << "0,00";
        QTest::newRow("gerundet") << "0.00" << "0.005" << "0,01";
        QTest::newRow("negativ gerundet auf null") << "0.00" << "-0.004" << "0,00";
        QTest::newRow("ganze Zahl") << "###,###,###" << "1234567" << "1.234.567";
        QTest::newRow("optionale Stellen") << "#,###,##0.##" << "1000.5" << "1.000,5";
        QTest::newRow("Text und Abschnitte") << "#,##0.00 \"EUR\";-#,##0.00" << "5" << "5,00 EUR";
    }

    void formatFloat()
    {
        QFETCH(QString, format);
        QFETCH(QString, wert);
        QFETCH(QString, erwartet);
        QCOMPARE(_FormatFloat(format, *db::Decimal::fromString(wert)), erwartet);
    }

    void strLinks_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("anzahl");
        QTest::addColumn<QString>("ergebnis");
        QTest::newRow("kürzer") << "Straße" << 3 << "Str";
        QTest::newRow("länger als der Text") << "ab" << 5 << "ab";
        QTest::newRow("null") << "ab" << 0 << "";
        QTest::newRow("negativ") << "ab" << -1 << "";
        // An emoji is one character of two UTF-16 units: taken whole.
        QTest::newRow("Emoji als letztes Zeichen") << "ab\U0001F600c" << 3 << "ab\U0001F600";
    }

    void strLinks()
    {
        QFETCH(QString, text);
        QFETCH(int, anzahl);
        QFETCH(QString, ergebnis);
        QCOMPARE(_StrLinks(text, anzahl), ergebnis);
    }
};

QTEST_MAIN(TstDB)
#include "tst_db.moc"

// Statement text handling: named parameters, script splitting, decimals.

#include "database/Decimal.h"
#include "database/SqlText.h"

#include <QTest>

using namespace zv::db;

class TstSqlText : public QObject
{
    Q_OBJECT

private slots:
    void benannteParameter_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("erwartet");
        QTest::addColumn<QStringList>("namen");
        QTest::newRow("einfach") << "select * from A where N = :NUMMER" << "select * from A where N = ?" << QStringList{"NUMMER"};
        QTest::newRow("zweimal derselbe") << "x = :a or y = :A" << "x = ? or y = ?" << QStringList{"A"};
        QTest::newRow("in Text nicht") << "x = ':NICHT' and y = :JA" << "x = ':NICHT' and y = ?" << QStringList{"JA"};
        QTest::newRow("verdoppeltes Hochkomma") << "x = 'O''Brien :X' and y = :Y" << "x = 'O''Brien :X' and y = ?" << QStringList{"Y"};
        QTest::newRow("Bezeichner in Anführung") << "select \":X\" from A where :B = 1" << "select \":X\" from A where ? = 1" << QStringList{"B"};
        QTest::newRow("Kommentare") << "-- :A\nselect /* :B */ :C" << "-- :A\nselect /* :B */ ?" << QStringList{"C"};
        QTest::newRow("OLD_-Namen") << "where NUMMER = :OLD_NUMMER" << "where NUMMER = ?" << QStringList{"OLD_NUMMER"};
        QTest::newRow("Uhrzeit-Text") << "x = '12:30'" << "x = '12:30'" << QStringList{};
    }

    void benannteParameter()
    {
        QFETCH(QString, sql);
        QFETCH(QString, erwartet);
        QFETCH(QStringList, namen);
        const ParsedSql p = parseNamedParameters(sql);
        QCOMPARE(p.sql, erwartet);
        QCOMPARE(p.names, namen);
    }

    void skriptTeilen()
    {
        const QString skript = QStringLiteral(
            "create table A (X varchar(10) default ';');\n"
            "-- ein Kommentar; mit Semikolon\n"
            "SET TERM ^ ;\n"
            "create procedure P as begin\n  insert into A values ('a;b');\nend^\n"
            "SET TERM ; ^\n"
            "/* nur Kommentar; */\n"
            "COMMIT;\n"
            "insert into A values ('x');");
        const QStringList s = splitScript(skript);
        QCOMPARE(s.size(), 4);
        QCOMPARE(s[0], QStringLiteral("create table A (X varchar(10) default ';')"));
        QCOMPARE(s[1], QStringLiteral("create procedure P as begin\n  insert into A values ('a;b');\nend"));
        QCOMPARE(s[2], QStringLiteral("COMMIT"));
        QCOMPARE(s[3], QStringLiteral("insert into A values ('x')"));
    }

    void dezimal_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("skala");
        QTest::addColumn<QString>("erwartet");
        QTest::newRow("0,29") << "0,29" << 2 << "0.29";
        QTest::newRow("Punkt") << "12.5" << 2 << "12.50";
        QTest::newRow("runden auf") << "0,125" << 2 << "0.13";
        QTest::newRow("runden negativ") << "-0,125" << 2 << "-0.13";
        QTest::newRow("klein negativ") << "-0,05" << 2 << "-0.05";
        QTest::newRow("ganze Zahl") << "42" << 0 << "42";
    }

    void dezimal()
    {
        QFETCH(QString, text);
        QFETCH(int, skala);
        QFETCH(QString, erwartet);
        const auto d = Decimal::fromString(text);
        QVERIFY(d);
        const auto r = d->rescaled(skala);
        QVERIFY(r);
        QCOMPARE(r->toString(), erwartet);
    }

    void dezimalUngueltig()
    {
        QVERIFY(!Decimal::fromString(QStringLiteral("12a")));
        QVERIFY(!Decimal::fromString(QStringLiteral("1,2,3")));
        QVERIFY(!Decimal::fromString(QString()));
        QVERIFY(!Decimal::fromString(QStringLiteral("99999999999999999999")));
    }
};

QTEST_GUILESS_MAIN(TstSqlText)
#include "tst_sqltext.moc"

// Money kept exact: Decimal arithmetic, typed amounts, German formatting and
// the NUMERIC(15,2) turnover columns summed by the database.

#include "database/DatabaseError.h"
#include "database/Decimal.h"
#include "database/Query.h"
#include "database/Transaction.h"
#include "tests/support/TestDatenbank.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <limits>

using namespace zv::db;
using zv::test::TestDatenbank;

namespace {

// Checks a scaled integer type from plain in-memory operations up to sums read back from Firebird.
// The table-driven tests take their rows from the function of the same name ending in _data, and
// each expected failure is an empty optional rather than a rounded or wrapped number. The database
// tests insert rows and read the total through one helper, which insists that the driver delivers
// a Decimal. The last test also has isql-fb total the same file, so the result does not rest on
// the program's own reading alone.
constexpr qint64 kMax = std::numeric_limits<qint64>::max();
constexpr qint64 kMin = std::numeric_limits<qint64>::min();

// Runs on the caller's transaction, so it also sums rows that this transaction has inserted but
// not yet committed.
Decimal summe(Connection& c, Transaction& t, const QString& sql)
{
    Query q(&c, &t);
    q.setSql(sql);
    q.exec();
    if (!q.next())
        return {};
    const QVariant v = q.value(0);
    // The type is checked before value() is called, because a conversion from double could hide
    // that the sum had lost its exactness. qFatal ends the whole test program; QFAIL would not fit
    // here, since it returns without a value.
    if (v.metaType() != QMetaType::fromType<Decimal>())
        qFatal("Die Summe ist kein Decimal: %s", v.metaType().name());
    return v.value<Decimal>();
}

} // namespace

class TstBetrag : public QObject
{
    Q_OBJECT

private slots:
    void rechnen_data();
    void rechnen();
    void vergleich();
    void eingabe_data();
    void eingabe();
    void format_data();
    void format();
    void summeInDerDatenbank();
    void dreiNachkommastellenBeimSpeichern();
    void eineMillionCent();
};

void TstBetrag::rechnen_data()
{
    QTest::addColumn<Decimal>("a");
    QTest::addColumn<Decimal>("b");
    QTest::addColumn<bool>("passt");
    QTest::addColumn<Decimal>("summe");
    QTest::newRow("0,10 + 0,20") << Decimal{10, 2} << Decimal{20, 2} << true << Decimal{30, 2};
    // Operands of different scale are brought to the larger one: 0,1 becomes 100 thousandths, and
    // 100 - 5 gives 95 at scale 3.
    QTest::newRow("Stellen verschieden") << Decimal{1, 1} << Decimal{-5, 3} << true << Decimal{95, 3};
    QTest::newRow("bis an die Grenze") << Decimal{kMax - 1, 2} << Decimal{1, 2} << true << Decimal{kMax, 2};
    QTest::newRow("über die Grenze") << Decimal{kMax, 2} << Decimal{1, 2} << false << Decimal{};
    QTest::newRow("unter die Grenze") << Decimal{kMin, 2} << Decimal{-1, 2} << false << Decimal{};
    // Neither operand is at the limit here. Raising the first to scale 2 multiplies it by 100,
    // which no longer fits into 64 bits, so the alignment itself has to report the overflow.
    QTest::newRow("Angleichen läuft über") << Decimal{kMax / 10, 0} << Decimal{1, 2} << false << Decimal{};
}

void TstBetrag::rechnen()
{
    QFETCH(Decimal, a);
    QFETCH(Decimal, b);
    QFETCH(bool, passt);
    QFETCH(Decimal, summe);
    const auto s = a.plus(b);
    QCOMPARE(s.has_value(), passt);
    if (passt) {
        QCOMPARE(*s, summe);
        // Subtracting must lead back to a by value, not by scale: 0,095 - (-0,005) is 100 at scale
        // 3 and has to equal 1 at scale 1.
        QCOMPARE(s->minus(b), std::optional<Decimal>(a));
    }
}

void TstBetrag::vergleich()
{
    // 0,10 + 0,20 − 0,30 is exactly 0, which in binary floating point it is not.
    QVERIFY(0.1 + 0.2 - 0.3 != 0.0);
    // plus() and minus() return optionals, and the leading star unwraps the final result. That is
    // 0 at scale 2, which the next line expects to equal 0 at scale 0.
    const Decimal null = *Decimal{10, 2}.plus({20, 2})->minus({30, 2});
    QCOMPARE(null, (Decimal{0, 0}));
    QVERIFY((Decimal{3, 1}) == (Decimal{30, 2}));
    QVERIFY((Decimal{-1, 2}) < (Decimal{0, 0}));
    // Aligning the scales in 64 bits would overflow in this comparison and the next, so the order
    // has to be found without such a multiplication.
    QVERIFY((Decimal{kMax, 0}) > (Decimal{kMax, 2}));
    QVERIFY((Decimal{kMin, 0}) < (Decimal{kMin, 18}));
    QVERIFY((Decimal{kMax, 0}) != (Decimal{kMax / 10, 0}));
}

void TstBetrag::eingabe_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("angenommen");
    QTest::addColumn<Decimal>("wert");
    QTest::newRow("Komma") << "0,1" << true << Decimal{1, 1};
    QTest::newRow("Tausender") << "1.234,56" << true << Decimal{123456, 2};
    QTest::newRow("negativ ganz") << "-3" << true << Decimal{-3, 0};
    QTest::newRow("drei Stellen") << "1,005" << false << Decimal{};
    // Three decimals are refused even where the last is a zero and the value would fit into two
    // places.
    QTest::newRow("drei Stellen mit Null") << "1,500" << false << Decimal{};
    QTest::newRow("keine Zahl") << "12a" << false << Decimal{};
    // Empty text gives no value, which is different from an amount of zero.
    QTest::newRow("leer") << "" << false << Decimal{};
}

void TstBetrag::eingabe()
{
    QFETCH(QString, text);
    QFETCH(bool, angenommen);
    QFETCH(Decimal, wert);
    const auto d = Decimal::fromAmountText(text);
    QCOMPARE(d.has_value(), angenommen);
    if (angenommen)
        QCOMPARE(*d, wert);
}

void TstBetrag::format_data()
{
    QTest::addColumn<Decimal>("wert");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("text");
    QTest::newRow("Summe") << Decimal{1000000, 2} << "#,##0.00" << "10.000,00";
    QTest::newRow("negativ") << Decimal{-30, 2} << "#,##0.00" << "-0,30";
    // The amount has 19 significant digits, more than a double can hold, so formatting by way of
    // floating point would change the last ones.
    QTest::newRow("größter Betrag") << Decimal{kMax, 2} << "#,##0.00" << "92.233.720.368.547.758,07";
    // The pattern has no decimals, so 1234567,89 is rounded up rather than cut off. Patterns use
    // the comma for grouping and the point for decimals, while the output has them the German way
    // round.
    QTest::newRow("Diagramm") << Decimal{123456789, 2} << "#,###,##0" << "1.234.568";
}

void TstBetrag::format()
{
    QFETCH(Decimal, wert);
    QFETCH(QString, format);
    QFETCH(QString, text);
    QCOMPARE(wert.formatted(format), text);
}

void TstBetrag::summeInDerDatenbank()
{
    TestDatenbank db;
    db.ausfuehren("insert into UMSATZ (UMSATZ, PROVISION) values (0.10, 0.01)");
    db.ausfuehren("insert into UMSATZ (UMSATZ, PROVISION) values (0.20, 0.02)");
    const Decimal s = summe(db.verbindung(), db.transaktion(), "select sum(UMSATZ) from UMSATZ");
    QCOMPARE(s.formatted(), QStringLiteral("0,30"));
    QCOMPARE(s, (Decimal{30, 2}));
    // The negative row brings the total to 0,10 + 0,20 - 0,30, which must be exactly zero.
    db.ausfuehren("insert into UMSATZ (UMSATZ) values (-0.30)");
    QCOMPARE(summe(db.verbindung(), db.transaktion(), "select sum(UMSATZ) from UMSATZ"), (Decimal{0, 0}));
}

void TstBetrag::dreiNachkommastellenBeimSpeichern()
{
    TestDatenbank db;
    Query q(&db.verbindung(), &db.transaktion());
    q.setSql("insert into UMSATZ (UMSATZ) values (:U)");
    q.setParam("U", QStringLiteral("1,005"));
    // A third decimal has to be an error and not a silent rounding by the database. The same query
    // then runs again with a valid amount, and the total of 1,05 shows that the refused row left
    // nothing behind.
    QVERIFY_THROWS_EXCEPTION(DatabaseError, q.exec());
    q.setParam("U", QStringLiteral("1,05"));
    q.exec();
    QCOMPARE(summe(db.verbindung(), db.transaktion(), "select sum(UMSATZ) from UMSATZ"), (Decimal{105, 2}));
}

// One million lines of 0,01 built in SQL; the program's sum and isql-fb's agree.
void TstBetrag::eineMillionCent()
{
    const QString isql = QStandardPaths::findExecutable(QStringLiteral("isql-fb"));
    if (isql.isEmpty()) {
        // On the CI machine a missing tool fails the test, so that the cross-check cannot drop out
        // unnoticed; elsewhere it is only skipped.
        if (qEnvironmentVariableIsSet("CI"))
            QFAIL("isql-fb fehlt");
        QSKIP("isql-fb fehlt");
    }
    QTemporaryDir dir;
    const QString datei = QDir(dir.path()).filePath(QStringLiteral("Million.fdb"));
    QVERIFY(QFile::copy(TestDatenbank::vorlage(), datei));
    // QFile::copy takes over the permissions of the source, so a read-only template would
    // otherwise give a database that cannot be written.
    QFile::setPermissions(datei, QFile::ReadOwner | QFile::WriteOwner);
    {
        // The inner block destroys the connection and its transactions before isql-fb opens the
        // same file.
        Connection c;
        c.setDatabaseName(datei);
        c.open();
        Transaction t(&c);
        // The recursion counts from 1 to 1000 and the cross join pairs it with itself, giving 1000
        // * 1000 rows. Counting to a million directly would exceed Firebird's limit on recursion
        // depth.
        c.executeImmediate(QStringLiteral("insert into UMSATZ (DATUM, UMSATZ) "
                                          "with recursive Z (N) as (select 1 from RDB$DATABASE union all "
                                          "select N + 1 from Z where N < 1000) "
                                          "select current_timestamp, 0.01 from Z A cross join Z B"),
                           &t);
        // Without the commit, isql-fb would not see the rows from its own connection.
        t.commit();
        Transaction l(&c);
        const Decimal s = summe(c, l, QStringLiteral("select sum(UMSATZ) from UMSATZ"));
        QCOMPARE(s.formatted(), QStringLiteral("10.000,00"));
        QCOMPARE(s, (Decimal{1000000, 2}));
    }
    const QString skript = QDir(dir.path()).filePath(QStringLiteral("summe.sql"));
    QFile f(skript);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // List mode prints each column on a line of its own, name first and value after it, which the
    // parsing below relies on.
    f.write("set list on;\nselect sum(UMSATZ) as S, count(*) as N from UMSATZ;\n");
    f.close();
    QProcess p;
    p.setStandardInputFile(QProcess::nullDevice());
    p.start(isql, {QStringLiteral("-q"), QStringLiteral("-user"), QStringLiteral("SYSDBA"), datei, QStringLiteral("-i"), skript});
    QVERIFY(p.waitForFinished(60000));
    const QString aus = QString::fromUtf8(p.readAllStandardOutput());
    QVERIFY2(p.exitCode() == 0, qPrintable(aus + QString::fromUtf8(p.readAllStandardError())));
    QStringList werte;
    // simplified() reduces the padding to single blanks and section() drops the name, so a line
    // with S and 10000.00 leaves 10000.00.
    for (const QString& zeile : aus.split(u'\n', Qt::SkipEmptyParts))
        werte << zeile.simplified().section(u' ', 1);
    QCOMPARE(werte, (QStringList{"10000.00", "1000000"}));
}

QTEST_GUILESS_MAIN(TstBetrag)
#include "tst_betrag.moc"

// Scrambling of the database password in Zelvaris.ini.

#include "core/PasswortSchluessel.h"

#include <QTest>

// Encodes passwords with a customer number as key, decodes them again and checks the edge cases of
// both directions. The encoded text must avoid characters that disturb an ini line, and decoding
// reports failure through its return value while the text comes back in the last argument.
class TstPasswort : public QObject
{
    Q_OBJECT

private slots:
    void hinUndZurueck_data()
    {
        QTest::addColumn<QString>("passwort");
        QTest::addColumn<int>("kdnr");
        // Lengths 1, 2 and 3 cover both incomplete groups and one full group of three bytes.
        QTest::newRow("kurz") << "a" << 1000;
        QTest::newRow("zwei Zeichen") << "ab" << 1000;
        QTest::newRow("drei Zeichen") << "abc" << 1000;
        QTest::newRow("masterkey") << "masterkey" << 4711;
        QTest::newRow("Umlaute und Sonderzeichen") << "Grüße=;[x] \"€\"" << 12;
        // 0x12345 is 74565 and so lies above 65535, the largest 16 bit value.
        QTest::newRow("Kundennummer über 16 Bit") << "geheim" << 0x12345;
        QTest::newRow("negative Kundennummer") << "geheim" << -5;
        QTest::newRow("lang") << QString(200, QLatin1Char('x')) << 99;
    }

    void hinUndZurueck()
    {
        QFETCH(QString, passwort);
        QFETCH(int, kdnr);
        const QString text = zv::_Passwort_Verschluesseln(passwort, kdnr);
        QVERIFY(!text.contains(passwort));
        const QString ini = QStringLiteral("=;[]\"' \r\n\\");
        for (QChar c : ini)
            QVERIFY2(!text.contains(c), qPrintable(text)); // safe as an ini value
        QString zurueck;
        QVERIFY(zv::_Passwort_Entschluesseln(text, kdnr, zurueck));
        QCOMPARE(zurueck, passwort);
    }

    void schluesselZaehlt()
    {
        const QString a = zv::_Passwort_Verschluesseln(QStringLiteral("masterkey"), 1000);
        QVERIFY(a != zv::_Passwort_Verschluesseln(QStringLiteral("masterkey"), 1001));
        // Only the low 16 bits of the customer number key the stream.
        QCOMPARE(a, zv::_Passwort_Verschluesseln(QStringLiteral("masterkey"), 1000 + 0x10000));
        QString falsch;
        // The result is ignored on purpose of the check below: with a wrong key only the text
        // counts.
        zv::_Passwort_Entschluesseln(a, 1001, falsch);
        QVERIFY(falsch != QStringLiteral("masterkey"));
    }

    void gruppenlaengen()
    {
        // Four characters give three bytes, a lone character nothing.
        const QString drei = zv::_Passwort_Verschluesseln(QStringLiteral("abc"), 7);
        QCOMPARE(drei.size(), 4);
        QString ergebnis;
        // Five characters go in: the first four decode to "abc", the single one left over is
        // dropped without an error.
        QVERIFY(zv::_Passwort_Entschluesseln(drei + drei.left(1), 7, ergebnis));
        QCOMPARE(ergebnis, QStringLiteral("abc"));
        QVERIFY(zv::_Passwort_Entschluesseln(QString(), 7, ergebnis));
        QCOMPARE(ergebnis, QString());
    }

    void fremdeZeichen()
    {
        QString ergebnis = QStringLiteral("alt");
        QVERIFY(!zv::_Passwort_Entschluesseln(QStringLiteral("ab=c"), 7, ergebnis));
        // The old content "alt" must be gone: a failed call empties the output.
        QVERIFY(ergebnis.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TstPasswort)
#include "tst_passwort.moc"

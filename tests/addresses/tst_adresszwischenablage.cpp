// The address read from clipboard text: which line becomes which field.

#include "addresses/AdressZwischenablage.h"

#include <QTest>

using namespace zv;

class TstAdressZwischenablage : public QObject
{
    Q_OBJECT

private slots:
    void felder_data()
    {
        QTest::addColumn<QString>("text");
        // suchname | name | bezeich | strasse | plz | ort | telefon
        QTest::addColumn<QStringList>("erwartet");
        const QStringList beispiel{"Müller GmbH", "Müller GmbH", "Einkauf", "Hauptstr. 1", "12345", "Bad Neustadt", "0911 123"};
        QTest::newRow("Beispiel CR LF") << "Müller GmbH\r\nEinkauf\r\nHauptstr. 1\r\n12345 Bad Neustadt\r\n0911 123" << beispiel;
        QTest::newRow("LF") << "Müller GmbH\nEinkauf\nHauptstr. 1\n12345 Bad Neustadt\n0911 123\n" << beispiel;
        QTest::newRow("CR") << "Müller GmbH\rEinkauf\rHauptstr. 1\r12345 Bad Neustadt\r0911 123" << beispiel;
        QTest::newRow("gemischt, Zeilen ab der sechsten bleiben")
            << "Müller GmbH\nEinkauf\r\nHauptstr. 1\r12345 Bad Neustadt\n0911 123\r\nnoch etwas" << beispiel;
        // Blanks around a line do not count: the postcode line with leading
        // blanks gives the whole postcode, not "  123".
        QTest::newRow("Blanks vorne") << "  Müller GmbH\n\tEinkauf \n Hauptstr. 1\n   12345  Bad Neustadt \n 0911 123" << beispiel;
        // Without a postcode line the fifth line is the street.
        QTest::newRow("ohne Postleitzahl")
            << "Müller GmbH\nEinkauf\nAbteilung 3\nPostfach\nHauptstr. 1"
            << QStringList{"Müller GmbH", "Müller GmbH", "Einkauf", "Hauptstr. 1", "", "", ""};
        QTest::newRow("ohne Postleitzahl, fünfte Zeile wie die erste")
            << "Meier\nEinkauf\n\n\nMeier" << QStringList{"Meier", "Meier", "Einkauf", "", "", "", ""};
        QTest::newRow("ohne Postleitzahl, kurz") << "Meier\nEinkauf" << QStringList{"Meier", "Meier", "Einkauf", "", "", "", ""};
        // The postcode line first: no street, the next line is the telephone
        // and, as the second line, also the name addition.
        QTest::newRow("P = L1") << "12345 Bad Neustadt\n0911 123"
                                << QStringList{"12345 Bad Neustadt", "12345 Bad Neustadt", "0911 123", "", "12345", "Bad Neustadt", "0911 123"};
        // The postcode line second: the line before it is the name, no street.
        QTest::newRow("P = L2") << "Meier\n80331 München\n089 1"
                                << QStringList{"Meier", "Meier", "", "", "80331", "München", "089 1"};
        QTest::newRow("P = L5, kein Telefon") << "A\nB\nC\nStr. 2\n01067 Dresden"
                                              << QStringList{"A", "A", "B", "Str. 2", "01067", "Dresden", ""};
        // Four digits are no postcode; an empty line never is one.
        QTest::newRow("vierstellig") << "A\n\nStr. 1\n1010 Wien\nX" << QStringList{"A", "A", "", "X", "", "", ""};
        // Too long for the columns: cut, so that the address can be saved.
        const QString lang = QString(45, QLatin1Char('L'));
        QTest::newRow("L1 mit 45 Zeichen") << lang + "\nHauptstr. 1\n12345 Ort"
                                           << QStringList{lang.left(30), lang.left(40), "", "Hauptstr. 1", "12345", "Ort", ""};
        // An emoji (two UTF-16 units) right at a column's width stays whole;
        // one more character is cut.
        const QString lachen = QStringLiteral("\U0001F600");
        const QString a29(29, u'A');
        QTest::newRow("Emoji an der Spaltenbreite")
            << a29 + lachen + "xyz\nB\n" + QString(79, 's') + lachen + "t\n12345 " + QString(44, 'o') + lachen + "\n"
                   + QString(24, '1') + lachen + "2"
            << QStringList{a29 + lachen, a29 + lachen + "xyz", "B", QString(79, 's') + lachen, "12345",
                           QString(44, 'o') + lachen, QString(24, '1') + lachen};
        QTest::newRow("lange Felder") << "A\n" + QString(50, 'b') + "\n" + QString(90, 's') + "\n12345 " + QString(60, 'o') + "\n" + QString(30, '1')
                                      << QStringList{"A", "A", QString(35, 'b'), QString(80, 's'), "12345", QString(45, 'o'), QString(25, '1')};
    }

    void felder()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, erwartet);
        QVERIFY(zwischenablageHatText(text));
        const ZwischenablageAdresse a = adresseAusText(text);
        QCOMPARE((QStringList{a.suchname, a.name, a.bezeich, a.strasse, a.plz, a.ort, a.telefon}), erwartet);
    }

    void leererText()
    {
        for (const char* text : {"", "   ", "\r\n\r\n", " \t\n \r"})
            QVERIFY2(!zwischenablageHatText(QString::fromLatin1(text)), text);
    }
};

QTEST_GUILESS_MAIN(TstAdressZwischenablage)
#include "tst_adresszwischenablage.moc"

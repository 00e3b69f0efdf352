// The text reader of the address import over small files of every kind it
// meets: separators, quoting, line ends, field counts and lengths, encodings.

#include "addresses/ImportText.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace zv;

using Saetze = QList<QStringList>;
Q_DECLARE_METATYPE(Saetze)

namespace {

QString datei(const char* name)
{
    return QStringLiteral(ZV_IMPORT_DATEIEN "/") + QString::fromLatin1(name);
}

struct Gelesen
{
    Saetze saetze;
    QList<int> zeilen;
    QChar trenner;
};

Gelesen lesen(const QString& pfad, bool umlaute)
{
    ImportTextLeser leser(pfad, umlaute);
    Gelesen g;
    QStringList felder;
    while (leser.zeile(felder)) {
        g.saetze << felder;
        g.zeilen << leser.zeilenNummer();
    }
    g.trenner = leser.trenner();
    return g;
}

QByteArray inhalt(const QString& pfad)
{
    QFile f(pfad);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class TstImportText : public QObject
{
    Q_OBJECT

private slots:
    void lesen_data()
    {
        QTest::addColumn<QString>("pfad");
        QTest::addColumn<bool>("umlaute");
        QTest::addColumn<QString>("trenner");
        QTest::addColumn<Saetze>("saetze");
        QTest::addColumn<QList<int>>("zeilen");
        QTest::addColumn<TextKodierung>("kodierung");

        QTest::newRow("semicolon") << datei("semikolon.txt") << false << ";"
                                   << Saetze{{"Name", "Ort", "Plz"}, {"Holzbau", "Nord", "90402"}} << QList<int>{1, 2}
                                   << TextKodierung::Unbestimmt;
        QTest::newRow("comma first, semicolon then a plain character")
            << datei("komma.txt") << false << "," << Saetze{{"Name", "Ort;Zusatz"}, {"Meier", "Berg;Tal"}}
            << QList<int>{1, 2} << TextKodierung::Unbestimmt;
        QTest::newRow("quotes: separator, line break, doubled quote; quote inside an unquoted field stays")
            << datei("anfuehrung.txt") << false << ";"
            << Saetze{{"Müller; Söhne", "Zeile1\r\nZeile2", "sagt \"hallo\"", "x\"y"}, {"2", "3"}} << QList<int>{1, 3}
            << TextKodierung::Utf8;
        QTest::newRow("CR line ends") << datei("cr.txt") << false << ";" << Saetze{{"a", "b"}, {"c", "d"}}
                                      << QList<int>{1, 2} << TextKodierung::Unbestimmt;
        QTest::newRow("last line without line end") << datei("ohne_zeilenende.txt") << false << ";"
                                                    << Saetze{{"a", "b"}, {"c", "d"}} << QList<int>{1, 2}
                                                    << TextKodierung::Unbestimmt;
        QTest::newRow("empty and blank lines are records")
            << datei("leerzeilen.txt") << false << ";" << Saetze{{"a", "b"}, {""}, {"", ""}, {" \t", " "}, {"c", "d"}}
            << QList<int>{1, 2, 3, 4, 5} << TextKodierung::Unbestimmt;
        QTest::newRow("more and fewer fields") << datei("feldzahl.txt") << false << ";"
                                               << Saetze{{"a", "b", "c"}, {"d"}, {"e", "f", "g", "h"}}
                                               << QList<int>{1, 2, 3} << TextKodierung::Unbestimmt;
        QTest::newRow("300 characters cut at 255") << datei("lang.txt") << false << ";"
                                                   << Saetze{{QString(255, u'x'), "y"}} << QList<int>{1}
                                                   << TextKodierung::Unbestimmt;
        QTest::newRow("UTF-8 with BOM") << datei("utf8_bom.txt") << false << ";" << Saetze{{"Äpfel", "Öl"}}
                                        << QList<int>{1} << TextKodierung::Utf8;
        QTest::newRow("UTF-8 without BOM, even with the DOS box checked")
            << datei("utf8.txt") << true << ";" << Saetze{{"Straße", "Köln"}} << QList<int>{1} << TextKodierung::Utf8;
        QTest::newRow("UTF-16 with BOM") << datei("utf16.txt") << false << ";"
                                         << Saetze{{"Größe", "€"}, {"Łódź", "x"}} << QList<int>{1, 2}
                                         << TextKodierung::Utf16LE;
        QTest::newRow("Windows-1252 umlaut and euro") << datei("win1252.txt") << false << ";"
                                                      << Saetze{{"Müller", "5 €"}} << QList<int>{1}
                                                      << TextKodierung::Windows1252;
        // Only the mark at the very start is a mark; a U+FEFF after it, in
        // a field or at the start of a line is a character of the text.
        const QString feff(QChar(0xFEFF));
        const Saetze mitFeff{{feff + "Name", "Ort"}, {"Mei" + feff + "er", "Köln"}, {feff, "x\u00A0y"}};
        QTest::newRow("U+FEFF inside, UTF-8") << datei("bom_innen_utf8.txt") << false << ";" << mitFeff
                                              << QList<int>{1, 2, 3} << TextKodierung::Utf8;
        QTest::newRow("U+FEFF inside, UTF-16") << datei("bom_innen_utf16.txt") << false << ";" << mitFeff
                                               << QList<int>{1, 2, 3} << TextKodierung::Utf16LE;
        QTest::newRow("U+FEFF inside, UTF-8 without mark")
            << datei("bom_innen_ohne.txt") << false << ";" << Saetze{{"a", "b" + feff + "c"}} << QList<int>{1}
            << TextKodierung::Utf8;
        // 255 characters: an emoji as the 255th is taken whole, nothing after it.
        QTest::newRow("emoji as the 255th character") << datei("lang_emoji.txt") << false << ";"
                                                      << Saetze{{QString(254, u'x') + QStringLiteral("\U0001F600"), "z"}}
                                                      << QList<int>{1} << TextKodierung::Utf8;
        QTest::newRow("DOS code page 850") << datei("cp850.txt") << true << ";" << Saetze{{"ü", "ä", "Straße"}}
                                           << QList<int>{1} << TextKodierung::Cp850;
    }

    // Each file read record by record, then its whole text saved back in its
    // own encoding gives the same bytes (the editor keeps encoding and line ends).
    void lesen()
    {
        QFETCH(QString, pfad);
        QFETCH(bool, umlaute);
        QFETCH(QString, trenner);
        QFETCH(Saetze, saetze);
        QFETCH(QList<int>, zeilen);
        QFETCH(TextKodierung, kodierung);

        const Gelesen g = ::lesen(pfad, umlaute);
        QCOMPARE(g.saetze, saetze);
        QCOMPARE(g.zeilen, zeilen);
        QCOMPARE(QString(g.trenner), trenner);

        TextKodierung k = TextKodierung::Unbestimmt;
        bool bom = false;
        const QString text = ImportTextLeser::ganzerText(pfad, umlaute, k, bom);
        QCOMPARE(k, kodierung);
        QCOMPARE(ImportTextLeser::kodieren(text, k, bom), inhalt(pfad));
    }

    // UTF-8 up to line 3, then a Windows-1252 byte: refused, the line named.
    void gemischtAbgelehnt()
    {
        try {
            ::lesen(datei("gemischt.txt"), false);
            QFAIL("a file mixing UTF-8 with other bytes must be refused");
        } catch (const ImportFehler& e) {
            QVERIFY2(e.text().startsWith(QStringLiteral("Zeile 3: ")), qPrintable(e.text()));
        }
    }

    // The encoding is decided by the first non-ASCII bytes, however late.
    void win1252NachLangemAscii()
    {
        QTemporaryDir dir;
        const QString pfad = dir.filePath(QStringLiteral("spaet.txt"));
        QFile f(pfad);
        QVERIFY(f.open(QIODevice::WriteOnly));
        const QByteArray zeile("Meier;Hauptstrasse 1;90402 Nuernberg\r\n");
        int n = 0;
        for (qint64 geschrieben = 0; geschrieben < 100 * 1024; geschrieben += zeile.size(), ++n)
            f.write(zeile);
        f.write("J\xF6rg;Stra\xDF" "e;\x80\r\n");
        f.close();

        ImportTextLeser leser(pfad, false);
        QStringList felder, letzte;
        while (leser.zeile(felder))
            letzte = felder;
        QCOMPARE(letzte, (QStringList{"Jörg", "Straße", "€"}));
        QCOMPARE(leser.zeilenNummer(), n + 1);
        QCOMPARE(leser.kodierung(), TextKodierung::Windows1252);
        QCOMPARE(leser.gelesen(), leser.groesse());
    }

    // Saving text a file's encoding cannot hold names the character.
    void nichtKodierbar()
    {
        try {
            ImportTextLeser::kodieren(QStringLiteral("Łódź"), TextKodierung::Windows1252, false);
            QFAIL("Ł has no place in Windows-1252");
        } catch (const ImportFehler& e) {
            QVERIFY(e.text().contains(QStringLiteral("„Ł“")));
        }
    }
};

QTEST_GUILESS_MAIN(TstImportText)
#include "tst_importtext.moc"

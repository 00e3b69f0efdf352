#include "platform/IniDatei.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using zv::IniDatei;

Q_DECLARE_METATYPE(zv::IniDatei::Encoding)

namespace {

const QByteArray kBom("\xEF\xBB\xBF");

QString writeFile(const QTemporaryDir& dir, const QByteArray& bytes)
{
    const QString path = dir.filePath(QStringLiteral("Test.ini"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

} // namespace

class TstIniDatei : public QObject
{
    Q_OBJECT

private slots:
    void readsWindowsRules_data();
    void readsWindowsRules();
    void detectsEncoding_data();
    void detectsEncoding();
    void readsIntegers_data();
    void readsIntegers();
    void enumeratesSectionsAndKeys();

    void unchangedFileSavesByteForByte_data();
    void unchangedFileSavesByteForByte();
    void editsInPlaceAndKeepsOtherLines();
    void deletesKeysAndSections();
    void valuesRoundTrip_data();
    void valuesRoundTrip();
    void lineBreakInValueCannotAddKeys();
    void keepsEncodingOnSave_data();
    void keepsEncodingOnSave();
    void refusesNamesThatCannotBeStored_data();
    void refusesNamesThatCannotBeStored();
    void setsWholeContentInOnePass();
    void reportsWriteFailure();
    void doesNotOverwriteUnreadableFile();
};

void TstIniDatei::setsWholeContentInOnePass()
{
    QTemporaryDir dir;
    const QString path = writeFile(dir, "[Alt]\nweg=1\n");
    IniDatei ini(path);
    QVERIFY(ini.setContent({{QStringLiteral("A"),
                             {{QStringLiteral("x"), QStringLiteral("eins\r\n[B]\ny=2")},
                              {QStringLiteral("q"), QStringLiteral(" blank ")},
                              {QStringLiteral("r"), QStringLiteral("\"roh\""), true}}},
                            {QStringLiteral("Leer"), {}},
                            {QStringLiteral("C"), {{QStringLiteral("z"), QStringLiteral("3")}}}}));
    QVERIFY(ini.save());
    QCOMPARE(readFile(path), QByteArray("[A]\nx=eins [B] y=2\nq=\" blank \"\nr=\"roh\"\n\n[C]\nz=3\n"));
    const IniDatei wieder(path);
    QCOMPARE(wieder.sections(), QStringList({QStringLiteral("A"), QStringLiteral("C")}));
    QCOMPARE(wieder.readString(QStringLiteral("A"), QStringLiteral("q")), QStringLiteral(" blank "));
    QCOMPARE(wieder.readString(QStringLiteral("A"), QStringLiteral("r")), QStringLiteral("roh"));
    // A name that cannot be stored leaves the content as it was.
    QVERIFY(!ini.setContent({{QStringLiteral("D"), {{QStringLiteral("a=b"), QStringLiteral("1")}}}}));
    QVERIFY(!ini.setContent({{QStringLiteral("D]"), {{QStringLiteral("a"), QStringLiteral("1")}}}}));
    QCOMPARE(ini.sections(), QStringList({QStringLiteral("A"), QStringLiteral("C")}));
}

void TstIniDatei::readsWindowsRules_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("present");
    QTest::addColumn<QString>("expected");

    auto row = [](const char* name, const QByteArray& content, const QString& section,
                  const QString& key, bool present, const QString& expected) {
        QTest::newRow(name) << content << section << key << present << expected;
    };
    const QString missing = QStringLiteral("<fehlt>");

    row("names ignore case", "[Pfade]\nDaten=/srv/x\n", "PFADE", "dATEN", true, "/srv/x");
    row("umlaut names ignore case", "[Ämter]\nÖffnen=1\n", "ÄMTER", "öffnen", true, "1");
    row("commas and trailing backslash raw", "[A]\nListe=a,b, c\\\n", "A", "Liste", true, "a,b, c\\");
    row("no escapes", "[A]\nText=Zeile\\nZwei\\t%41\n", "A", "Text", true, "Zeile\\nZwei\\t%41");
    row("blanks trimmed", "[ A ]\n\t Name \t=  Wert mit  Blank \t\n", "A", "name", true, "Wert mit  Blank");
    row("missing key gives default", "[A]\nx=1\n", "A", "y", false, missing);
    row("missing section gives default", "[A]\nx=1\n", "B", "x", false, missing);
    row("present empty value is empty", "[A]\nx=\n", "A", "x", true, "");
    row("value of blanks is empty", "[A]\nx=   \n", "A", "x", true, "");
    row("double quotes stripped", "[A]\nx=\"  a, b  \"\n", "A", "x", true, "  a, b  ");
    row("single quotes stripped", "[A]\nx='Wert'\n", "A", "x", true, "Wert");
    row("quotes stripped after trimming", "[A]\nx =  \"q\"  \n", "A", "x", true, "q");
    row("empty quotes are empty", "[A]\nx=\"\"\n", "A", "x", true, "");
    row("mismatched quotes kept", "[A]\nx=\"Wert'\n", "A", "x", true, "\"Wert'");
    row("lone quote kept", "[A]\nx=\"\n", "A", "x", true, "\"");
    row("inner quotes kept", "[A]\nx=Er sagte \"Hallo\"\n", "A", "x", true, "Er sagte \"Hallo\"");
    row("first duplicate wins", "[A]\nx=erster\nX=zweiter\n", "A", "x", true, "erster");
    row("comment line", "[A]\n;x=1\n", "A", "x", false, missing);
    row("indented comment line", "[A]\n   ; x=1\n", "A", "x", false, missing);
    row("no inline comments", "[A]\nx=a ; b # c\n", "A", "x", true, "a ; b # c");
    row("line without = ignored", "[A]\nx\n", "A", "x", false, missing);
    row("first = separates", "[A]\nUrl=https://h/?a=b\n", "A", "Url", true, "https://h/?a=b");
    row("key of another section", "[A]\nx=1\n[B]\ny=2\n", "A", "y", false, missing);
    row("repeated section read as one", "[A]\nx=1\n[B]\n[a]\ny=2\n", "A", "y", true, "2");
    row("CRLF lines", "[A]\r\nx=1\r\n", "A", "x", true, "1");
    row("keys above first section", "x=1\n[A]\n", "A", "x", false, missing);
    row("text after header bracket", "[A] ; Kommentar\nx=1\n", "A", "x", true, "1");
    row("no final newline", "[A]\nx=1", "A", "x", true, "1");
    row("no-break space is data", "[A]\nx=1\xC2\xA0\n", "A", "x", true, QStringLiteral("1\u00A0"));
}

void TstIniDatei::readsWindowsRules()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(bool, present);
    QFETCH(QString, expected);

    QTemporaryDir dir;
    const IniDatei ini(writeFile(dir, content));
    QCOMPARE(ini.hasKey(section, key), present);
    QCOMPARE(ini.readString(section, key, QStringLiteral("<fehlt>")), expected);
}

void TstIniDatei::detectsEncoding_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<IniDatei::Encoding>("encoding");

    QTest::newRow("Windows-1252 umlauts and euro")
        << QByteArray("[A]\nx=\xE4\xF6\xFC\xDF\x80\n") << QStringLiteral("äöüß€") << IniDatei::Encoding::Windows1252;
    QTest::newRow("Windows-1252 upper half")
        << QByteArray("[A]\nx=\x84\x93\x96\x9F\x81\xA0\xFF\n") << QStringLiteral("„“–Ÿ\u0081\u00A0ÿ")
        << IniDatei::Encoding::Windows1252;
    QTest::newRow("broken UTF-8 sequence read as Windows-1252")
        << QByteArray("[A]\nx=\xC3\x28\n") << QStringLiteral("Ã(") << IniDatei::Encoding::Windows1252;
    QTest::newRow("Windows-1252 umlaut as the very last byte")
        << QByteArray("[A]\nx=Wei\xDF") << QStringLiteral("Weiß") << IniDatei::Encoding::Windows1252;
    QTest::newRow("UTF-8 lead byte cut off at the end")
        << QByteArray("[A]\nx=\xC3") << QStringLiteral("Ã") << IniDatei::Encoding::Windows1252;
    QTest::newRow("UTF-8") << QByteArray("[A]\nx=äöüß€\n") << QStringLiteral("äöüß€") << IniDatei::Encoding::Utf8;
    QTest::newRow("UTF-8 with BOM before the first header")
        << (kBom + "[A]\nx=äöüß€\n") << QStringLiteral("äöüß€") << IniDatei::Encoding::Utf8;
    QTest::newRow("plain ASCII") << QByteArray("[A]\nx=abc\n") << QStringLiteral("abc") << IniDatei::Encoding::Utf8;
}

void TstIniDatei::detectsEncoding()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, expected);
    QFETCH(IniDatei::Encoding, encoding);

    QTemporaryDir dir;
    const IniDatei ini(writeFile(dir, content));
    QCOMPARE(ini.readString(QStringLiteral("A"), QStringLiteral("x")), expected);
    QCOMPARE(ini.encoding(), encoding);
}

void TstIniDatei::readsIntegers_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<int>("expected");

    QTest::newRow("plain") << QByteArray("n=42") << 42;
    QTest::newRow("negative") << QByteArray("n=-7") << -7;
    QTest::newRow("plus sign") << QByteArray("n=+5") << 5;
    QTest::newRow("blanks and quotes") << QByteArray("n = \"12\" ") << 12;
    QTest::newRow("word") << QByteArray("n=abc") << -1;
    QTest::newRow("number then text") << QByteArray("n=12abc") << -1;
    QTest::newRow("decimal") << QByteArray("n=1.5") << -1;
    QTest::newRow("hexadecimal") << QByteArray("n=0x10") << -1;
    QTest::newRow("too large") << QByteArray("n=99999999999") << -1;
    QTest::newRow("empty") << QByteArray("n=") << -1;
    QTest::newRow("missing") << QByteArray("m=3") << -1;
}

void TstIniDatei::readsIntegers()
{
    QFETCH(QByteArray, line);
    QFETCH(int, expected);

    QTemporaryDir dir;
    const IniDatei ini(writeFile(dir, "[A]\n" + line + "\n"));
    QCOMPARE(ini.readInteger(QStringLiteral("a"), QStringLiteral("N"), -1), expected);
}

void TstIniDatei::enumeratesSectionsAndKeys()
{
    QTemporaryDir dir;
    const IniDatei ini(writeFile(dir, "; Kopf\nOhne=0\n[Pfade]\nDaten=1\ndaten=2\nVorlagen=3\n"
                                      "[Drucker]\nName=x\n[PFADE]\nExport=4\n"));
    QCOMPARE(ini.sections(), (QStringList{"Pfade", "Drucker"}));
    QCOMPARE(ini.keys(QStringLiteral("pfade")), (QStringList{"Daten", "Vorlagen", "Export"}));
    QVERIFY(ini.keys(QStringLiteral("Fehlt")).isEmpty());
    QVERIFY(ini.hasSection(QStringLiteral("DRUCKER")));
    QVERIFY(!ini.hasSection(QStringLiteral("Fehlt")));
}

void TstIniDatei::unchangedFileSavesByteForByte_data()
{
    QTest::addColumn<QByteArray>("content");

    QTest::newRow("Windows-1252 with CRLF")
        << QByteArray("; Zelvaris\r\n[Pfade]\r\nDaten=C:\\Zelvaris\\Daten\\\r\nName=M\xFCller\r\n\r\n[Leer]\r\n");
    QTest::newRow("UTF-8 with BOM") << (kBom + "[A]\nx=ä\n");
    QTest::newRow("no final newline") << QByteArray("[A]\nx=1");
    QTest::newRow("Windows-1252 umlaut as the last byte") << QByteArray("[A]\nName=Wei\xDF");
    QTest::newRow("odd but kept lines") << QByteArray("  [ A ]  \n   x  =  \"1\"  \nMüll ohne Gleich\n=ohne Name\n");
    QTest::newRow("empty file") << QByteArray("");
}

void TstIniDatei::unchangedFileSavesByteForByte()
{
    QFETCH(QByteArray, content);

    QTemporaryDir dir;
    const QString path = writeFile(dir, content);
    IniDatei ini(path);
    // Writing the value a key already has must not reformat its line.
    if (ini.hasKey(QStringLiteral("A"), QStringLiteral("x")))
        QVERIFY(ini.writeString(QStringLiteral("a"), QStringLiteral("X"), ini.readString(QStringLiteral("A"), QStringLiteral("x"))));
    QVERIFY2(ini.save(), qPrintable(ini.errorString()));
    QCOMPARE(readFile(path), content);
}

void TstIniDatei::editsInPlaceAndKeepsOtherLines()
{
    QTemporaryDir dir;
    const QString path = writeFile(dir, "; Zelvaris-Einstellungen\r\n"
                                        "[Pfade]\r\n"
                                        "Daten = /alt\r\n"
                                        "; Vorlagen folgen\r\n"
                                        "Vorlagen=/v\r\n"
                                        "\r\n"
                                        "; Drucker\r\n"
                                        "[Drucker]\r\n"
                                        "Name=HP\r\n"
                                        "Alt=weg\r\n");
    IniDatei ini(path);
    QVERIFY(ini.writeString(QStringLiteral("pfade"), QStringLiteral("DATEN"), QStringLiteral("/neu")));
    QVERIFY(ini.writeString(QStringLiteral("Pfade"), QStringLiteral("Export"), QStringLiteral("/e")));
    QVERIFY(ini.deleteKey(QStringLiteral("drucker"), QStringLiteral("alt")));
    QVERIFY(ini.writeInteger(QStringLiteral("Neu"), QStringLiteral("Zahl"), 7));
    QVERIFY2(ini.save(), qPrintable(ini.errorString()));

    QCOMPARE(readFile(path), QByteArray("; Zelvaris-Einstellungen\r\n"
                                        "[Pfade]\r\n"
                                        "Daten=/neu\r\n"
                                        "; Vorlagen folgen\r\n"
                                        "Vorlagen=/v\r\n"
                                        "Export=/e\r\n"
                                        "\r\n"
                                        "; Drucker\r\n"
                                        "[Drucker]\r\n"
                                        "Name=HP\r\n"
                                        "\r\n"
                                        "[Neu]\r\n"
                                        "Zahl=7\r\n"));
}

void TstIniDatei::deletesKeysAndSections()
{
    QTemporaryDir dir;
    const QString path = writeFile(dir, "[A]\nx=1\nX=2\ny=3\n[B]\nz=4\n[a]\nw=5\n; Ende\n");
    IniDatei ini(path);

    // The duplicate must not resurface once the key is deleted.
    QVERIFY(ini.deleteKey(QStringLiteral("a"), QStringLiteral("x")));
    QVERIFY(!ini.hasKey(QStringLiteral("A"), QStringLiteral("x")));
    QVERIFY(!ini.deleteKey(QStringLiteral("A"), QStringLiteral("x")));
    QVERIFY(!ini.deleteKey(QStringLiteral("Fehlt"), QStringLiteral("x")));

    QVERIFY(ini.eraseSection(QStringLiteral("A")));
    QVERIFY(!ini.eraseSection(QStringLiteral("A")));
    QVERIFY(ini.save());
    QCOMPARE(readFile(path), QByteArray("[B]\nz=4\n"));
}

void TstIniDatei::valuesRoundTrip_data()
{
    QTest::addColumn<QString>("value");

    QTest::newRow("plain") << QStringLiteral("Wert");
    QTest::newRow("empty") << QString();
    QTest::newRow("leading blanks") << QStringLiteral("  führend");
    QTest::newRow("trailing blanks") << QStringLiteral("am Ende  ");
    QTest::newRow("only a tab") << QStringLiteral("\t");
    QTest::newRow("wholly in double quotes") << QStringLiteral("\"zitiert\"");
    QTest::newRow("wholly in single quotes") << QStringLiteral("'einfach'");
    QTest::newRow("two quotes") << QStringLiteral("\"\"");
    QTest::newRow("lone quote") << QStringLiteral("\"");
    QTest::newRow("separators") << QStringLiteral("a=b;c,d [e]");
    QTest::newRow("trailing backslash") << QStringLiteral("C:\\Pfad\\");
    QTest::newRow("comment sign first") << QStringLiteral("; kein Kommentar");
    QTest::newRow("outside Windows-1252") << QStringLiteral("äöüß€ ✓ 日本");
}

void TstIniDatei::valuesRoundTrip()
{
    QFETCH(QString, value);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Neu.ini"));
    {
        IniDatei ini(path);
        QVERIFY(ini.writeString(QStringLiteral("A"), QStringLiteral("x"), value));
        QVERIFY(ini.writeString(QStringLiteral("A"), QStringLiteral("danach"), QStringLiteral("1")));
        QCOMPARE(ini.readString(QStringLiteral("A"), QStringLiteral("x")), value);
        QVERIFY2(ini.save(), qPrintable(ini.errorString()));
    }
    const IniDatei reloaded(path);
    QCOMPARE(reloaded.readString(QStringLiteral("A"), QStringLiteral("x"), QStringLiteral("<fehlt>")), value);
    QCOMPARE(reloaded.keys(QStringLiteral("A")), (QStringList{"x", "danach"}));
}

void TstIniDatei::lineBreakInValueCannotAddKeys()
{
    QTemporaryDir dir;
    const QString path = writeFile(dir, "[A]\nx=alt\n");
    {
        IniDatei ini(path);
        QVERIFY(ini.writeString(QStringLiteral("A"), QStringLiteral("x"),
                                QStringLiteral("1\r\n[B]\r\ny=2\nz=3\r")));
        QVERIFY(ini.save());
    }
    const IniDatei reloaded(path);
    QCOMPARE(reloaded.sections(), QStringList{"A"});
    QCOMPARE(reloaded.keys(QStringLiteral("A")), QStringList{"x"});
    QCOMPARE(reloaded.readString(QStringLiteral("A"), QStringLiteral("x")), QStringLiteral("1 [B] y=2 z=3 "));
}

void TstIniDatei::keepsEncodingOnSave_data()
{
    QTest::addColumn<QByteArray>("initial"); // null: no file yet
    QTest::addColumn<QString>("value");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("Windows-1252 stays")
        << QByteArray("[A]\nx=M\xFCller\n") << QStringLiteral("Grüße €")
        << QByteArray("[A]\nx=M\xFCller\ny=Gr\xFC\xDF" "e \x80\n");
    QTest::newRow("UTF-8 stays") << QByteArray("[A]\nx=Müller\n") << QStringLiteral("Grüße €")
                                 << QByteArray("[A]\nx=Müller\ny=Grüße €\n");
    QTest::newRow("BOM kept") << (kBom + "[A]\n") << QStringLiteral("ä") << (kBom + "[A]\ny=ä\n");
    QTest::newRow("BOM kept before Windows-1252 text")
        << (kBom + "[A]\nx=M\xFCller\n") << QStringLiteral("ä") << (kBom + "[A]\nx=M\xFCller\ny=\xE4\n");
    QTest::newRow("new file is UTF-8") << QByteArray() << QStringLiteral("Grüße €")
                                       << QByteArray("[A]\ny=Grüße €\n");
    QTest::newRow("Windows-1252 turns UTF-8 rather than lose characters")
        << QByteArray("[A]\nx=M\xFCller\n") << QStringLiteral("✓")
        << QByteArray("[A]\nx=Müller\ny=✓\n");
}

void TstIniDatei::keepsEncodingOnSave()
{
    QFETCH(QByteArray, initial);
    QFETCH(QString, value);
    QFETCH(QByteArray, expected);

    QTemporaryDir dir;
    const QString path = initial.isNull() ? dir.filePath(QStringLiteral("Test.ini")) : writeFile(dir, initial);
    {
        IniDatei ini(path);
        QVERIFY(ini.writeString(QStringLiteral("A"), QStringLiteral("y"), value));
        QVERIFY2(ini.save(), qPrintable(ini.errorString()));
    }
    QCOMPARE(readFile(path), expected);
    QCOMPARE(IniDatei(path).readString(QStringLiteral("A"), QStringLiteral("y")), value);
}

void TstIniDatei::refusesNamesThatCannotBeStored_data()
{
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");

    QTest::newRow("empty section") << QStringLiteral("  ") << QStringLiteral("x");
    QTest::newRow("bracket in section") << QStringLiteral("A]B") << QStringLiteral("x");
    QTest::newRow("line break in section") << QStringLiteral("A\nB") << QStringLiteral("x");
    QTest::newRow("empty key") << QStringLiteral("A") << QString();
    QTest::newRow("= in key") << QStringLiteral("A") << QStringLiteral("a=b");
    QTest::newRow("key like a header") << QStringLiteral("A") << QStringLiteral("[B]");
    QTest::newRow("key like a comment") << QStringLiteral("A") << QStringLiteral(";x");
    QTest::newRow("line break in key") << QStringLiteral("A") << QStringLiteral("x\r\ny");
}

void TstIniDatei::refusesNamesThatCannotBeStored()
{
    QFETCH(QString, section);
    QFETCH(QString, key);

    QTemporaryDir dir;
    const QString path = writeFile(dir, "[A]\nx=1\n");
    IniDatei ini(path);
    QVERIFY(!ini.writeString(section, key, QStringLiteral("v")));
    QVERIFY(!ini.errorString().isEmpty());
    QVERIFY(ini.save());
    QCOMPARE(readFile(path), QByteArray("[A]\nx=1\n"));
}

void TstIniDatei::reportsWriteFailure()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("fehlt/Test.ini"));
    IniDatei ini(path);
    QVERIFY(ini.writeString(QStringLiteral("A"), QStringLiteral("x"), QStringLiteral("1")));
    QVERIFY(!ini.save());
    QVERIFY2(ini.errorString().contains(path), qPrintable(ini.errorString()));
}

void TstIniDatei::doesNotOverwriteUnreadableFile()
{
    QTemporaryDir dir;
    const QString path = writeFile(dir, "[A]\nx=wichtig\n");
    QVERIFY(QFile::setPermissions(path, QFileDevice::WriteOwner));
    if (QFile probe(path); probe.open(QIODevice::ReadOnly))
        QSKIP("running with rights that read any file");

    IniDatei ini(path);
    QVERIFY(ini.loadFailed());
    QVERIFY(ini.writeString(QStringLiteral("A"), QStringLiteral("y"), QStringLiteral("1")));
    QVERIFY(!ini.save());
    QVERIFY(!ini.errorString().isEmpty());

    QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    QCOMPARE(readFile(path), QByteArray("[A]\nx=wichtig\n"));
}

QTEST_GUILESS_MAIN(TstIniDatei)
#include "tst_inidatei.moc"

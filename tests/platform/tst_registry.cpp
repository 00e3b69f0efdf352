/*
 * Tests Registry, a tree of keys and typed values kept in an INI file. The file path is shared by
 * all Registry objects, while each object has its own current key, from which paths without a
 * leading separator are resolved. init points the path to a fresh temporary folder and cleanup
 * puts it back, so the tests share no data and leave the user's own file alone. Several tests
 * write through one object and read through another to show that the data does not depend on the
 * writer.
 */
#include "platform/Registry.h"

#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using zv::Registry;

namespace {

// Has no leading separator, so it is resolved from the current key. Tests that already have a key
// open put a backslash in front to start at the root.
const QString kFormulare = QStringLiteral("Software\\VeskSoft\\Zelvaris\\Ansicht\\Formulare");

// The order of key and value names is not part of what is tested, so lists are sorted before
// comparing.
QStringList sorted(QStringList list)
{
    list.sort(Qt::CaseInsensitive);
    return list;
}

} // namespace

class TstRegistry : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void valuesRoundTripThroughTheFile();
    void pathsIgnoreSeparatorAndCase_data();
    void pathsIgnoreSeparatorAndCase();
    void missingOrUnsuitableValuesGiveDefaults();
    void opensKeysOnlyWhenAllowed();
    void relativeAndAbsolutePaths();
    void enumeratesKeysAndValues();
    void deletesKeysAndValues();
    void refusesUnstorableValueNames_data();
    void refusesUnstorableValueNames();
    void storageFileCanBeRedirectedAndReset();

private:
    // Deletes the folder and the file in it when reset, hence it must live as long as the test
    // uses the file.
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_file;
};

// QTest runs this before each test function and again for each data row, so each row starts with
// an empty store.
void TstRegistry::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // The subfolder does not exist yet, so Registry has to create it when it first writes.
    m_file = m_dir->filePath(QStringLiteral("Konfig/Registry.ini"));
    Registry::setStorageFile(m_file);
}

// Runs after a failed test too. The path is reset before the folder is removed, so Registry does
// not point into a deleted folder.
void TstRegistry::cleanup()
{
    Registry::setStorageFile(QString());
    m_dir.reset();
}

void TstRegistry::valuesRoundTripThroughTheFile()
{
    // The length is given because the data starts with a zero byte; without it QByteArray would
    // stop there and be empty. Four bytes, a blank, six letters, a blank and the line feed make
    // 13.
    const QByteArray binary("\x00\x01\xFF\x7F Layout \n", 13);
    {
        Registry reg;
        QVERIFY(reg.openKey(kFormulare + QStringLiteral("\\TFAdressen"), true));
        QVERIFY(reg.writeInteger(QStringLiteral("Breite"), -640));
        // Commas, quotes and backslashes have a meaning of their own in INI values and must be
        // escaped on writing, or the text would come back split or changed.
        QVERIFY(reg.writeString(QStringLiteral("Titel"), QStringLiteral("Müller, \"Büro\" C:\\Daten\\ @x")));
        QVERIFY(reg.writeBool(QStringLiteral("Maximiert"), true));
        QVERIFY(reg.writeBinaryData(QStringLiteral("Spalten"), binary));
        reg.closeKey();
    }
    QFile file(m_file);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Numbers are to be stored as readable text, not as an encoded variant.
    QVERIFY(file.readAll().contains("Breite=-640"));

    // A separate reader on the same file, as another run of the program sees it.
    QSettings raw(m_file, QSettings::IniFormat);
    // QSettings separates groups by '/', so this also shows that the backslashes of the path
    // became nested groups.
    QCOMPARE(raw.value(QStringLiteral("Software/VeskSoft/Zelvaris/Ansicht/Formulare/TFAdressen/Breite")).toInt(), -640);

    Registry reg;
    QVERIFY(reg.openKey(kFormulare + QStringLiteral("\\TFAdressen"), false));
    QCOMPARE(reg.readInteger(QStringLiteral("Breite")), -640);
    QCOMPARE(reg.readString(QStringLiteral("Titel")), QStringLiteral("Müller, \"Büro\" C:\\Daten\\ @x"));
    QCOMPARE(reg.readBool(QStringLiteral("Maximiert")), true);
    QCOMPARE(reg.readBinaryData(QStringLiteral("Spalten")), binary);
    QVERIFY(reg.valueExists(QStringLiteral("Spalten")));
}

void TstRegistry::pathsIgnoreSeparatorAndCase_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("valueName");

    QTest::newRow("backslashes") << QStringLiteral("Software\\VeskSoft\\Zelvaris") << QStringLiteral("Wert");
    QTest::newRow("slashes") << QStringLiteral("Software/VeskSoft/Zelvaris") << QStringLiteral("Wert");
    // Empty parts between, before and after separators are dropped, and both kinds of separator
    // may be mixed.
    QTest::newRow("mixed, doubled, leading") << QStringLiteral("\\Software//VeskSoft\\/Zelvaris\\")
                                             << QStringLiteral("Wert");
    QTest::newRow("other case") << QStringLiteral("SOFTWARE\\vesksoft\\ZelVaris") << QStringLiteral("WERT");
}

void TstRegistry::pathsIgnoreSeparatorAndCase()
{
    QFETCH(QString, path);
    QFETCH(QString, valueName);

    {
        Registry reg;
        QVERIFY(reg.openKey(QStringLiteral("Software\\VeskSoft\\Zelvaris"), true));
        QVERIFY(reg.writeInteger(QStringLiteral("Wert"), 1));
    }
    Registry reg;
    QVERIFY(reg.keyExists(path));
    QVERIFY(reg.openKey(path, false));
    // The path is reported in the spelling first stored and with slashes, however the caller wrote
    // it.
    QCOMPARE(reg.currentPath(), QStringLiteral("Software/VeskSoft/Zelvaris"));
    // The default of -1 tells a value that was not found from the stored 1.
    QCOMPARE(reg.readInteger(valueName, -1), 1);

    // Writing through another spelling changes the stored value, not a twin.
    QVERIFY(reg.writeInteger(valueName, 2));
    QCOMPARE(reg.getValueNames(), QStringList{"Wert"});
    QCOMPARE(reg.readInteger(QStringLiteral("Wert")), 2);
}

void TstRegistry::missingOrUnsuitableValuesGiveDefaults()
{
    Registry reg;
    QVERIFY(reg.openKey(QStringLiteral("Software\\Test"), true));
    QCOMPARE(reg.readInteger(QStringLiteral("Fehlt"), 7), 7);
    QCOMPARE(reg.readString(QStringLiteral("Fehlt"), QStringLiteral("d")), QStringLiteral("d"));
    QCOMPARE(reg.readBool(QStringLiteral("Fehlt"), true), true);
    QVERIFY(reg.readBinaryData(QStringLiteral("Fehlt")).isEmpty());
    QVERIFY(!reg.valueExists(QStringLiteral("Fehlt")));

    // Existing values of an unsuitable type are treated like missing ones. The bytes "42" look
    // like a number, yet they stay binary data and give the default for both integer and text.
    QVERIFY(reg.writeString(QStringLiteral("Text"), QStringLiteral("abc")));
    QVERIFY(reg.writeBinaryData(QStringLiteral("Daten"), QByteArray("42")));
    QCOMPARE(reg.readInteger(QStringLiteral("Text"), 5), 5);
    QCOMPARE(reg.readBool(QStringLiteral("Text"), true), true);
    QCOMPARE(reg.readInteger(QStringLiteral("Daten"), 5), 5);
    QCOMPARE(reg.readString(QStringLiteral("Daten"), QStringLiteral("d")), QStringLiteral("d"));
    QVERIFY(reg.readBinaryData(QStringLiteral("Text")).isEmpty());

    // Numbers written as text still read as numbers.
    QVERIFY(reg.writeString(QStringLiteral("Zahl"), QStringLiteral("12")));
    QCOMPARE(reg.readInteger(QStringLiteral("Zahl")), 12);
    // Any number can be read as a bool, and 12 is true because it is not zero.
    QCOMPARE(reg.readBool(QStringLiteral("Zahl")), true);
}

void TstRegistry::opensKeysOnlyWhenAllowed()
{
    Registry reg;
    // A failed open must neither create the key nor change the current path.
    QVERIFY(!reg.openKey(QStringLiteral("Software\\Fehlt"), false));
    QCOMPARE(reg.currentPath(), QString());
    QVERIFY(!reg.keyExists(QStringLiteral("Software\\Fehlt")));

    QVERIFY(reg.openKey(QStringLiteral("Software\\Neu"), true));
    QCOMPARE(reg.currentPath(), QStringLiteral("Software/Neu"));
    // Something is stored before keyExists is asked, so this test makes no statement about a key
    // that was opened but left empty.
    QVERIFY(reg.writeInteger(QStringLiteral("x"), 1));
    QVERIFY(reg.keyExists(QStringLiteral("\\Software\\Neu")));
    QVERIFY(reg.keyExists(QString())); // the root
}

void TstRegistry::relativeAndAbsolutePaths()
{
    Registry reg;
    QVERIFY(reg.openKey(QStringLiteral("Software\\VeskSoft"), true));
    // No leading separator: the path is added to the key already open.
    QVERIFY(reg.openKey(QStringLiteral("Zelvaris\\Ansicht"), true));
    QCOMPARE(reg.currentPath(), QStringLiteral("Software/VeskSoft/Zelvaris/Ansicht"));
    QVERIFY(reg.writeInteger(QStringLiteral("x"), 1));
    // The leading backslash starts at the root, so the new path replaces the current one.
    QVERIFY(reg.openKey(QStringLiteral("\\Software"), false));
    QCOMPARE(reg.currentPath(), QStringLiteral("Software"));
    QVERIFY(reg.keyExists(QStringLiteral("VeskSoft\\Zelvaris\\Ansicht")));
    // This key lies two levels below the current one, and only direct paths count; nothing is
    // searched for deeper down.
    QVERIFY(!reg.keyExists(QStringLiteral("Zelvaris")));

    reg.closeKey();
    QCOMPARE(reg.currentPath(), QString());
    // After closeKey relative paths start at the root again.
    QVERIFY(reg.keyExists(QStringLiteral("Software\\VeskSoft")));
}

void TstRegistry::enumeratesKeysAndValues()
{
    Registry reg;
    QVERIFY(reg.openKey(kFormulare + QStringLiteral("\\TFAdressen\\Panel"), true));
    QVERIFY(reg.writeInteger(QStringLiteral("Hoehe"), 1));
    // Without the added backslash the second form would end up below the first one's panel.
    QVERIFY(reg.openKey(QStringLiteral("\\") + kFormulare + QStringLiteral("\\TfAufgaben"), true));
    QVERIFY(reg.writeInteger(QStringLiteral("Links"), 1));
    // Opens although creating is not allowed: the key holds no value yet and exists through its
    // subkeys alone.
    QVERIFY(reg.openKey(QStringLiteral("\\") + kFormulare, false));
    QVERIFY(reg.writeInteger(QStringLiteral("Version"), 3));
    QVERIFY(reg.writeString(QStringLiteral("Stand"), QStringLiteral("x")));

    // Only direct children are listed, so "Panel", one level further down, is missing here.
    QCOMPARE(sorted(reg.getKeyNames()), (QStringList{"TFAdressen", "TfAufgaben"}));
    QCOMPARE(sorted(reg.getValueNames()), (QStringList{"Stand", "Version"}));

    QVERIFY(reg.openKey(QStringLiteral("TFAdressen"), false));
    QCOMPARE(reg.getKeyNames(), QStringList{"Panel"});
    // This key contains a subkey but no values, and the value inside "Panel" must not show up
    // here.
    QVERIFY(reg.getValueNames().isEmpty());
}

void TstRegistry::deletesKeysAndValues()
{
    Registry reg;
    // Builds a key A with the subkeys B\C and Nachbar, and then a value B beside the subkey B.
    // Both share one name in the same group of the file, so deleting one must not touch the other.
    QVERIFY(reg.openKey(QStringLiteral("Software\\A\\B\\C"), true));
    QVERIFY(reg.writeInteger(QStringLiteral("tief"), 1));
    QVERIFY(reg.openKey(QStringLiteral("\\Software\\A\\Nachbar"), true));
    QVERIFY(reg.writeInteger(QStringLiteral("n"), 1));
    // Value B of key A next to subkey B of key A.
    QVERIFY(reg.openKey(QStringLiteral("\\Software\\A"), false));
    QVERIFY(reg.writeInteger(QStringLiteral("B"), 5));

    // Written in another case on purpose; the key goes together with everything below it, but its
    // neighbour stays.
    QVERIFY(reg.deleteKey(QStringLiteral("\\software\\a\\b")));
    QVERIFY(!reg.keyExists(QStringLiteral("\\Software\\A\\B")));
    QVERIFY(!reg.keyExists(QStringLiteral("\\Software\\A\\B\\C")));
    QVERIFY(reg.keyExists(QStringLiteral("\\Software\\A\\Nachbar")));
    QCOMPARE(reg.readInteger(QStringLiteral("B"), -1), 5);
    // Deleting what is already gone reports false, and so does deleting the root, which is
    // refused.
    QVERIFY(!reg.deleteKey(QStringLiteral("\\Software\\A\\B")));
    QVERIFY(!reg.deleteKey(QStringLiteral("\\")));

    QVERIFY(reg.openKey(QStringLiteral("Nachbar"), false));
    QVERIFY(reg.writeInteger(QStringLiteral("Unter"), 2));
    QVERIFY(reg.openKey(QStringLiteral("Unter"), true));
    QVERIFY(reg.writeInteger(QStringLiteral("u"), 3));
    QVERIFY(reg.openKey(QStringLiteral("\\Software\\A\\Nachbar"), false));
    // The reverse case: the value goes, while the subkey of the same name and its contents stay.
    QVERIFY(reg.deleteValue(QStringLiteral("unter")));
    QVERIFY(!reg.valueExists(QStringLiteral("Unter")));
    QVERIFY(!reg.deleteValue(QStringLiteral("Unter")));
    QVERIFY(reg.keyExists(QStringLiteral("Unter")));
    QVERIFY(reg.openKey(QStringLiteral("Unter"), false));
    QCOMPARE(reg.readInteger(QStringLiteral("u")), 3);

    reg.closeKey();
    // A new object must see the deletions as well, not only the one that made them.
    Registry fresh;
    QVERIFY(!fresh.keyExists(QStringLiteral("Software\\A\\B")));
    QVERIFY(fresh.keyExists(QStringLiteral("Software\\A\\Nachbar\\Unter")));
}

void TstRegistry::refusesUnstorableValueNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("empty") << QString();
    // A separator inside a name would be taken as a path, so "a/b" would become value b in subkey
    // a.
    QTest::newRow("slash") << QStringLiteral("a/b");
    QTest::newRow("backslash") << QStringLiteral("a\\b");
}

void TstRegistry::refusesUnstorableValueNames()
{
    QFETCH(QString, name);
    Registry reg;
    QVERIFY(reg.openKey(QStringLiteral("Software\\Test"), true));
    QVERIFY(!reg.writeString(name, QStringLiteral("x")));
    QVERIFY(!reg.valueExists(name));
    QCOMPARE(reg.readString(name, QStringLiteral("d")), QStringLiteral("d"));
    // A refused write must not leave a subkey behind.
    QVERIFY(!reg.keyExists(QStringLiteral("\\Software\\Test\\a")));
}

void TstRegistry::storageFileCanBeRedirectedAndReset()
{
    QCOMPARE(Registry::storageFile(), m_file);
    Registry::setStorageFile(QString());
    // Only the path is compared; nothing is written to the user's real settings.
    QCOMPARE(Registry::storageFile(),
             QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
                 + QStringLiteral("/Zelvaris/Registry.ini"));
}

QTEST_GUILESS_MAIN(TstRegistry)
#include "tst_registry.moc"

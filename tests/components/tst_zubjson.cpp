/*
 * Checks a JSON tree whose values are written, read and deleted by a path of object names plus a
 * value name. Writing creates the objects missing on the path; reading leaves the tree as it is.
 * The tests cover matching without regard to case, numbered segments for objects of the same name,
 * the escaped form in which text is kept, and the kind recorded for each value. Every test builds
 * its own tree, so they share no state.
 */
#include "components/zubJSON.h"

#include "database/Decimal.h"
#include "platform/Prompt.h"

#include <QDate>
#include <QPoint>
#include <QTest>

using namespace zv;

namespace {

// Compares names exactly, unlike the path functions, so a test can see how a name is really
// spelled in the tree. Returns null if there is none.
const TJSONEntry* entry(const TJSONObject& object, const QString& name)
{
    for (const TJSONEntry& e : object.Entries()) {
        if (e.Name == name)
            return &e;
    }
    return nullptr;
}

// Several objects may carry the same name, so they are counted instead of looked up; plain values
// of that name are left out.
int objectsNamed(const TJSONObject& object, const QString& name)
{
    int n = 0;
    for (const TJSONEntry& e : object.Entries())
        n += e.Kind == jkObject && e.Name == name;
    return n;
}

} // namespace

class TstZubJson : public QObject
{
    Q_OBJECT

private slots:
    // Object names are kept in upper case, while value names keep the spelling they were written
    // with; lookups ignore case for both.
    void pathAccessCreatesObjectsAndIgnoresCase()
    {
        TJSONObject tree;
        WriteValue(tree, QStringLiteral("/Adressen/Filter"), QStringLiteral("Ort"), QStringLiteral("Berlin"));

        const TJSONEntry* adressen = entry(tree, QStringLiteral("ADRESSEN"));
        QVERIFY(adressen);
        QCOMPARE(adressen->Kind, quint8(jkObject));
        // A new object must point back to the one that holds it.
        QCOMPARE(adressen->Child->Parent(), &tree);
        const TJSONEntry* filter = entry(*adressen->Child, QStringLiteral("FILTER"));
        QVERIFY(filter);
        QCOMPARE(filter->Child->Name(), QStringLiteral("FILTER"));
        QVERIFY(entry(*filter->Child, QStringLiteral("Ort")));

        QCOMPARE(ReadValue(tree, QStringLiteral("adressen/filter"), QStringLiteral("ORT")), QVariant(QStringLiteral("Berlin")));
        // A slash at the end of the path makes no difference, nor does a missing one at the start.
        QVERIFY(ValueExists(tree, QStringLiteral("ADRESSEN/FILTER/"), QStringLiteral("ort")));
        // If an object on the path or the value itself is missing, the caller's default comes
        // back.
        QCOMPARE(ReadValue(tree, QStringLiteral("/Adressen/Fehlt"), QStringLiteral("Ort"), 0), QVariant(0));
        QCOMPARE(ReadValue(tree, QStringLiteral("/Adressen/Filter"), QStringLiteral("Fehlt"), QStringLiteral("x")),
                 QVariant(QStringLiteral("x")));
        QVERIFY(!ValueExists(tree, QStringLiteral("/Adressen/Fehlt"), QStringLiteral("Ort")));
        // Reading never creates anything.
        QCOMPARE(EntryCount(*adressen->Child), 1);
    }

    // Overwriting keeps the position and the first spelling of the name; only value and kind
    // change. Deleting closes the gap.
    void secondWriteReplacesInPlaceAndDeleteMovesUp()
    {
        TJSONObject tree;
        const QString path = QStringLiteral("/Filter");
        WriteValue(tree, path, QStringLiteral("Ort"), QStringLiteral("Berlin"));
        WriteValue(tree, path, QStringLiteral("Plz"), QStringLiteral("10115"));
        // ORT matches the existing Ort, so a text turns into a number and no third entry appears.
        WriteValue(tree, path, QStringLiteral("ORT"), 42);
        // Taken by reference, so the checks after the delete see the same object.
        const TJSONObject& filter = *tree.Entries().front().Child;
        QCOMPARE(EntryCount(filter), 2);
        QCOMPARE(filter.Entries()[0].Name, QStringLiteral("Ort"));
        QCOMPARE(ReadValue(tree, path, QStringLiteral("Ort")), QVariant(42));
        QCOMPARE(ValueKind(tree, path, QStringLiteral("Ort")), quint8(jkNumber));

        DeleteValue(tree, path, QStringLiteral("ort"));
        QCOMPARE(EntryCount(filter), 1);
        QCOMPARE(filter.Entries()[0].Name, QStringLiteral("Plz"));
        QVERIFY(!ValueExists(tree, path, QStringLiteral("Ort")));
        // Kind 0 means that there is no such value.
        QCOMPARE(ValueKind(tree, path, QStringLiteral("Ort")), quint8(0));
        DeleteValue(tree, QStringLiteral("/Fehlt"), QStringLiteral("Ort")); // nothing to do, no failure
    }

    // Rows use characters with a meaning in paths or escapes. In names and values they must
    // survive as plain text.
    void escapingRoundTrips_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("value");
        QTest::newRow("plain") << "/Adressen" << "Ort" << "Berlin";
        // The slash in the name must not be taken for a path separator.
        QTest::newRow("slash") << "/Adressen" << "Ort/Land" << "Berlin/Brandenburg";
        QTest::newRow("percent") << "/Adressen" << "Rabatt%" << "100%";
        // Text that already looks like an encoded character must not be decoded once too often on
        // reading.
        QTest::newRow("percent hex") << "/Adressen" << "%41" << "%41 %25 %4";
        // In the path the colon selects the second object of that name, whereas in the name it is
        // an ordinary character.
        QTest::newRow("colon") << "/Adressen:2" << "Zeit:1" << "10:30:00";
        QTest::newRow("umlauts") << "/Straße/Ämter" << "Größe" << "Müller & Söhne, Straße";
        QTest::newRow("tab quote") << "/A" << "Text" << "ein\tTab und \"Zitat\"";
        QTest::newRow("line breaks") << "/A" << "Memo" << "Zeile 1\r\nZeile 2\n";
        // Includes character 0, so the text must be handled by its length and not end there.
        QTest::newRow("control") << "/A" << "Steuer" << QString(QChar(1)) + QChar(0) + QChar(31);
        // Literal backslash sequences, including a lone backslash at the end, must not be mistaken
        // for escapes.
        QTest::newRow("escape lookalikes") << "/A" << "Text" << "\\g \\n \\u10 \\\\ \\";
        QTest::newRow("empty") << "/A" << "Leer" << "";
    }

    void escapingRoundTrips()
    {
        QFETCH(QString, path);
        QFETCH(QString, name);
        QFETCH(QString, value);
        QCOMPARE(UnescapeText(EscapeText(value)), value);

        TJSONObject tree;
        WriteValue(tree, path, name, value);
        // Changing the case of path and name must not matter. Upper-casing turns Größe into
        // GRÖSSE, which still has to find the value.
        QCOMPARE(ReadValue(tree, path.toLower(), name.toUpper()), QVariant(value));
        // List elements are escaped one by one; a string list comes back as a list of variants.
        WriteValue(tree, path, QStringLiteral("Liste"), QStringList{value, value + value});
        QCOMPARE(ReadValue(tree, path, QStringLiteral("Liste")), QVariant(QVariantList{value, value + value}));
    }

    void escapedForm_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("escaped");
        QTest::newRow("tab and quote") << "a\t\"b\"" << "a\\t\\gb\\g";
        QTest::newRow("backslash") << "C:\\Daten" << "C:\\\\Daten";
        QTest::newRow("CR and LF") << "\r\n" << "\\n\\u10";
        QTest::newRow("char 1") << QString(QChar(1)) << "\\u01";
        QTest::newRow("percent") << "5%" << "5%25";
    }

    void escapedForm()
    {
        QFETCH(QString, text);
        QFETCH(QString, escaped);
        TJSONObject tree;
        // An empty path means the root, so the value is the tree's first entry.
        WriteValue(tree, {}, QStringLiteral("T"), text);
        QCOMPARE(tree.Entries().front().Value.toString(), escaped);
        QCOMPARE(ReadValue(tree, {}, QStringLiteral("T")), QVariant(text));
    }

    // Several C++ types share one kind, yet reading must return the value with its original
    // content: integers, doubles and decimals are all numbers.
    void kinds_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QVariant>("readBack");
        QTest::newRow("string") << QVariant(QStringLiteral("x")) << int(jkString) << QVariant(QStringLiteral("x"));
        QTest::newRow("integer") << QVariant(-7) << int(jkNumber) << QVariant(-7);
        // Two to the power of 40 does not fit into 32 bits, so it must not be cut down on the way.
        QTest::newRow("int64") << QVariant(qint64(1) << 40) << int(jkNumber) << QVariant(qint64(1) << 40);
        QTest::newRow("double") << QVariant(0.29) << int(jkNumber) << QVariant(0.29);
        const QVariant decimal = QVariant::fromValue(*db::Decimal::fromString(QStringLiteral("12,34")));
        QTest::newRow("decimal") << decimal << int(jkNumber) << decimal;
        QTest::newRow("boolean") << QVariant(true) << int(jkBoolean) << QVariant(true);
        QTest::newRow("date") << QVariant(QDate(2024, 2, 29)) << int(jkDate) << QVariant(QDate(2024, 2, 29));
        // A stored null is a value of its own kind and differs from a missing entry.
        QTest::newRow("null") << QVariant() << int(jkNull) << QVariant();
        QTest::newRow("array") << QVariant(QVariantList{1, QStringLiteral("a\tb"), true, QVariant(), 2.5})
                               << int(jkArray) << QVariant(QVariantList{1, QStringLiteral("a\tb"), true, QVariant(), 2.5});
        QTest::newRow("string list") << QVariant(QStringList{QStringLiteral("x")}) << int(jkArray)
                                     << QVariant(QVariantList{QStringLiteral("x")});
        QTest::newRow("empty array") << QVariant(QVariantList{}) << int(jkArray) << QVariant(QVariantList{});
    }

    void kinds()
    {
        QFETCH(QVariant, value);
        QFETCH(int, kind);
        QFETCH(QVariant, readBack);
        TJSONObject tree;
        // Starts with a text, so each row also checks that overwriting changes the kind.
        WriteValue(tree, QStringLiteral("/K"), QStringLiteral("Wert"), QStringLiteral("vorher"));
        WriteValue(tree, QStringLiteral("/K"), QStringLiteral("Wert"), value);
        QCOMPARE(int(ValueKind(tree, QStringLiteral("/K"), QStringLiteral("Wert"))), kind);
        // The default must not appear, not even for a stored null.
        QCOMPARE(ReadValue(tree, QStringLiteral("/K"), QStringLiteral("Wert"), QStringLiteral("Vorgabe")), readBack);
    }

    // A value of a type that JSON cannot hold is reported and dropped before anything in the tree
    // is touched.
    void unsupportedTypeIsRefusedWithoutChange()
    {
        // Collects the messages, so it has to exist before the first refused write.
        ScriptedPrompts prompts;
        TJSONObject tree;
        WriteValue(tree, QStringLiteral("/A"), QStringLiteral("Wert"), QStringLiteral("alt"));
        const QVariant point(QPoint(1, 2));
        WriteValue(tree, QStringLiteral("/A"), QStringLiteral("Wert"), point);
        // One unsupported element refuses the whole list, so the 1 is not stored either.
        WriteValue(tree, QStringLiteral("/A"), QStringLiteral("Liste"), QVariantList{1, point});
        WriteValue(tree, QStringLiteral("/Neu"), QStringLiteral("Wert"), point);

        const QString message = QStringLiteral("JSON: Unzulässiger Datentyp: %1").arg(point.typeId());
        // Each of the three refused writes gives one message; for the list it names the type of
        // the bad element.
        QCOMPARE(prompts.texts(), QStringList({message, message, message}));
        QCOMPARE(ReadValue(tree, QStringLiteral("/A"), QStringLiteral("Wert")), QVariant(QStringLiteral("alt")));
        QVERIFY(!ValueExists(tree, QStringLiteral("/A"), QStringLiteral("Liste")));
        QCOMPARE(EntryCount(tree), 1); // no object /NEU either
    }

    // A number after a colon picks the nth object of that name, counted from 1; without a number
    // the first is meant.
    void indexedSegmentSetsTheNthObject()
    {
        TJSONObject tree;
        const QString name = QStringLiteral("Wert");
        WriteValue(tree, QStringLiteral("/Filter"), name, 1);
        WriteValue(tree, QStringLiteral("/Filter:2"), name, 2);
        QCOMPARE(objectsNamed(tree, QStringLiteral("FILTER")), 2);
        // The second object exists by now, so it is reused and the count stays at 2.
        WriteValue(tree, QStringLiteral("/filter:2"), name, 22);
        QCOMPARE(objectsNamed(tree, QStringLiteral("FILTER")), 2);
        QCOMPARE(ReadValue(tree, QStringLiteral("/Filter:2"), name), QVariant(22));
        QCOMPARE(ReadValue(tree, QStringLiteral("/Filter:1"), name), QVariant(1));
        QCOMPARE(ReadValue(tree, QStringLiteral("/Filter"), name), QVariant(1));

        // Writing far beyond the existing objects lands where it is read again.
        WriteValue(tree, QStringLiteral("/Filter:5/Unten"), name, 5);
        WriteValue(tree, QStringLiteral("/Filter:5/Unten"), name, 55);
        // Writing to the fifth also creates the third and fourth, otherwise the number 5 would not
        // find it again.
        QCOMPARE(objectsNamed(tree, QStringLiteral("FILTER")), 5);
        QCOMPARE(ReadValue(tree, QStringLiteral("/Filter:5/Unten"), name), QVariant(55));
        QVERIFY(!ValueExists(tree, QStringLiteral("/Filter:4/Unten"), name));

        // ":0" means the first; a colon without a number is part of the name.
        QCOMPARE(ReadValue(tree, QStringLiteral("/Filter:0"), name), QVariant(1));
        WriteValue(tree, QStringLiteral("/Zeit:abc"), name, 3);
        QCOMPARE(objectsNamed(tree, QStringLiteral("ZEIT:ABC")), 1);
    }

    // A value and an object may bear the same name in one place; writing the value adds it next to
    // the object and keeps everything below that.
    void valueNeverReplacesSubObject()
    {
        TJSONObject tree;
        WriteValue(tree, QStringLiteral("/Filter/Unten"), QStringLiteral("Ort"), QStringLiteral("Berlin"));
        // The path "/" means the root, as does the empty string used for reading below.
        WriteValue(tree, QStringLiteral("/"), QStringLiteral("Filter"), QStringLiteral("Wert"));
        QCOMPARE(ReadValue(tree, QStringLiteral("/Filter/Unten"), QStringLiteral("Ort")), QVariant(QStringLiteral("Berlin")));
        QCOMPARE(ReadValue(tree, QString(), QStringLiteral("Filter")), QVariant(QStringLiteral("Wert")));
    }
};

// Runs with a QCoreApplication, since nothing here needs a window or a display.
QTEST_GUILESS_MAIN(TstZubJson)
#include "tst_zubjson.moc"

/*
 * Checks how one value is filled into a word processor document and how the document's format is
 * found out. A recording word processor stands in for the real one; it is built before the
 * document is opened, so that calls on the document end up in its list. The tests then compare
 * that list and the routine's answer with the expected ones. No real document is needed, as the
 * paths are mere names.
 */
#include "activities/dataOleOffice.h"
#include "platform/Textverarbeitung.h"

#include <QtTest>

using namespace zv;
using Aufruf = AufzeichnendeTextverarbeitung::Aufruf;

// The mode rules of filling one value into a letter, on the recording word
// processor: which calls reach the document and what the routine answers.
class TstOleOfficeWord : public QObject
{
    Q_OBJECT

private slots:
    void modi_data()
    {
        QTest::addColumn<QString>("modus");
        QTest::addColumn<bool>("feldVorhanden");
        QTest::addColumn<bool>("ersetzenGelingt");
        QTest::addColumn<QStringList>("aufrufe");
        QTest::addColumn<bool>("ergebnis");
        // Order matters, since the recorded calls are compared as a list: the form field is tried
        // first, the replacement second.
        const QStringList beide{QStringLiteral("feld"), QStringLiteral("ersetzen")};
        // Here the field is missing and the answer is still true; in the next row the field is
        // there and the answer is false. Together they show that only the replacement counts in
        // this mode.
        QTest::newRow("ALLE: the replace decides") << "ALLE" << false << true << beide << true;
        QTest::newRow("ALLE, replace fails") << "ALLE" << true << false << beide << false;
        QTest::newRow("alle in lower case") << "alle" << false << true << beide << true;
        QTest::newRow("TEXTFELDER, field present") << "TEXTFELDER" << true << true << QStringList{"feld"} << true;
        QTest::newRow("TEXTFELDER, field missing") << "Textfelder" << false << true << QStringList{"feld"} << false;
        QTest::newRow("SUCHENERSETZEN") << "SUCHENERSETZEN" << false << true << QStringList{"ersetzen"} << true;
        QTest::newRow("unknown mode: no call") << "FORMULAR" << true << true << QStringList{} << false;
        QTest::newRow("empty mode: no call") << "" << true << true << QStringList{} << false;
    }

    void modi()
    {
        QFETCH(QString, modus);
        QFETCH(bool, feldVorhanden);
        QFETCH(bool, ersetzenGelingt);
        QFETCH(QStringList, aufrufe);
        QFETCH(bool, ergebnis);
        AufzeichnendeTextverarbeitung word;
        if (feldVorhanden)
            word.formularfelder.insert(QStringLiteral("AName"));
        word.ersetzenGelingt = ersetzenGelingt;
        T_dataOleOffice office;
        auto dokument = textverarbeitung().oeffnen(QStringLiteral("/tmp/brief.docx"));
        QVERIFY(dokument);
        // Drops whatever opening the document recorded, so the comparison below sees only the
        // calls of the routine under test.
        word.aufrufe.clear();
        QCOMPARE(office._Word_Felder_Setzen(modus, dokument.get(), QStringLiteral("AName"), QStringLiteral("Müller & Söhne")),
                 ergebnis);
        QStringList arten;
        for (const Aufruf& a : std::as_const(word.aufrufe)) {
            arten << a.art;
            // Name and value must arrive unchanged in both kinds of call, the ampersand and
            // umlauts included.
            QCOMPARE(a.name, QStringLiteral("AName"));
            QCOMPARE(a.wert, QStringLiteral("Müller & Söhne"));
        }
        QCOMPARE(arten, aufrufe);
    }

    // No document: every routine answers false instead of failing.
    void ohneDokument()
    {
        T_dataOleOffice office;
        QVERIFY(!office._Word_Felder_Setzen(QStringLiteral("ALLE"), nullptr, QStringLiteral("AName"), QString()));
        // Starts with a text so the check below proves the routine empties it rather than leaving
        // it alone.
        QString version = QStringLiteral("alt");
        QCOMPARE(office._Word_Version_Ermitteln(nullptr, version), QString());
        QCOMPARE(version, QString());
    }

    // The detected format is remembered until another document is looked at.
    void version()
    {
        AufzeichnendeTextverarbeitung word;
        T_dataOleOffice office;
        word.format = QStringLiteral("odt");
        auto dokument = textverarbeitung().oeffnen(QStringLiteral("/tmp/brief.odt"));
        QString version;
        QCOMPARE(office._Word_Version_Ermitteln(dokument.get(), version), QStringLiteral("odt"));
        QCOMPARE(office.WordVersion, QStringLiteral("odt"));
        // Without a document the remembered format is answered. A fresh office object has none,
        // which is why the same call gives an empty text in ohneDokument().
        QCOMPARE(office._Word_Version_Ermitteln(nullptr, version), QStringLiteral("odt"));
    }
};

QTEST_MAIN(TstOleOfficeWord)
#include "tst_oleoffice_word.moc"

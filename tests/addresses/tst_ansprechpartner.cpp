// The contact person editor on a real database: main flags per owner for
// new and edited contacts of addresses and firms, a refused save and a row
// held by another transaction.

#include "addresses/Ansprech.h"
#include "core/Programm.h"
#include "database/DataSet.h"
#include "database/Query.h"
#include "database/Transaction.h"
#include "platform/Prompt.h"
#include "tests/support/TestDatenbank.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace zv;

namespace {

// Contacts 1 to 6: address 1 (main 1), firm 1 (main 3), firm 2 (main 5),
// address 2 (main 6).
const char* const kFixture[] = {
    "insert into ADRESS (NUMMER, SUCHNAME, NAME) values (1, 'ALPHA', 'Alpha')",
    "insert into ADRESS (NUMMER, SUCHNAME, NAME) values (2, 'BETA', 'Beta')",
    "insert into VERTFIRM (NUMMER, NAME) values (1, 'Firma Eins')",
    "insert into VERTFIRM (NUMMER, NAME) values (2, 'Firma Zwei')",
    "insert into ANSPRECH (NUMMER, ADRESSNR, NAME, ASPANSCHR) values (1, 1, 'Anna', 'J')",
    "insert into ANSPRECH (NUMMER, ADRESSNR, NAME, ASPANSCHR) values (2, 1, 'Bernd', 'N')",
    "insert into ANSPRECH (NUMMER, VERTNR, NAME, ASPANSCHR) values (3, 1, 'Clara', 'J')",
    "insert into ANSPRECH (NUMMER, VERTNR, NAME, ASPANSCHR) values (4, 1, 'Dieter', 'N')",
    "insert into ANSPRECH (NUMMER, VERTNR, NAME, ASPANSCHR) values (5, 2, 'Erika', 'J')",
    "insert into ANSPRECH (NUMMER, ADRESSNR, NAME, ASPANSCHR) values (6, 2, 'Frank', 'J')",
    "alter sequence GEN_ANSPRECH restart with 100",
};

} // namespace

// Each test builds a fresh database, opens the dialog for one owner, either an address (AdressNr)
// or a firm (VertNr), and presses a button. An AnsprechNr of 0 means a new contact. The tests then
// compare the flags of all contacts at once, so a change to another owner's contacts shows up as
// well. The rule behind the expected strings: a new main contact takes the flag from the previous
// one of the same owner only.
class TstAnsprechpartner : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::TestDatenbank> m_db;
    std::unique_ptr<ScriptedPrompts> m_prompts;
    // Texts of the exceptions that reach the program's error handler, which init redirects here.
    QStringList m_fehler;

    // The main flags of all contacts in number order, e.g. "JNJNJJ".
    QString flaggen()
    {
        // A transaction of its own sees only what the dialog has committed, not what it may still
        // hold open.
        db::Transaction t(&m_db->verbindung());
        db::Query q(&m_db->verbindung(), &t);
        q.setSql(QStringLiteral("select ASPANSCHR from ANSPRECH order by NUMMER"));
        q.exec();
        QString s;
        while (q.next())
            s += q.value(0).toString().trimmed();
        return s;
    }

    int anzahl() { return m_db->wert(QStringLiteral("select count(*) from ANSPRECH")).toInt(); }

    // A click toggles the box, so it is sent only when the state differs. Clicking, unlike setting
    // the state, also runs whatever the dialog attaches to it.
    static void hauptSetzen(TFAnsprech& d, bool haupt)
    {
        if (d.DBCheckBox1->isChecked() != haupt)
            d.DBCheckBox1->click();
    }

private slots:
    void init()
    {
        m_db = std::make_unique<test::TestDatenbank>();
        for (const char* sql : kFixture)
            m_db->ausfuehren(QString::fromUtf8(sql));
        // Without the commit the fixture would stay invisible to the separate transactions used by
        // the dialog and by flaggen.
        m_db->transaktion().commit();
        m_prompts = std::make_unique<ScriptedPrompts>();
        m_fehler.clear();
        Programm::setzeFehlerbehandlung([this](const std::exception& e) { m_fehler << QString::fromUtf8(e.what()); });
    }

    void cleanup()
    {
        // The handler refers to this object and its list, so it is removed before the rest is
        // taken down.
        Programm::setzeFehlerbehandlung(nullptr);
        m_prompts.reset();
        m_db.reset();
    }

    void hauptmarken_data()
    {
        QTest::addColumn<int>("adresse");
        QTest::addColumn<int>("firma");
        QTest::addColumn<int>("kontakt");
        QTest::addColumn<bool>("haupt");
        QTest::addColumn<QString>("erwartet"); // contacts 1 to 6, then a new one

        // The start is "JNJNJJ". Contact 1 loses its flag and the new contact adds a "J" at the
        // end: "NNJNJJJ". Contacts 3, 5 and 6 belong to other owners and keep theirs.
        QTest::newRow("Adresse neu, Haupt") << 1 << 0 << 0 << true << "NNJNJJJ";
        QTest::newRow("Adresse neu, ohne") << 1 << 0 << 0 << false << "JNJNJJN";
        // Contact 6 is the main contact of address 2 in the fixture, so it hands its flag to the
        // new one.
        QTest::newRow("Adresse neu ohne Haupt bisher") << 2 << 0 << 0 << true << "JNJNJNJ";
        QTest::newRow("Adresse bearbeiten, wird Haupt") << 1 << 0 << 2 << true << "NJJNJJ";
        // An owner may end up without a main contact: contact 2 does not move up when contact 1
        // gives up the flag.
        QTest::newRow("Adresse bearbeiten, Haupt ab") << 1 << 0 << 1 << false << "NNJNJJ";
        QTest::newRow("Adresse bearbeiten, bleibt Haupt") << 1 << 0 << 1 << true << "JNJNJJ";
        QTest::newRow("Firma neu, Haupt") << 0 << 1 << 0 << true << "JNNNJJJ";
        QTest::newRow("Firma bearbeiten, wird Haupt") << 0 << 1 << 4 << true << "JNNJJJ";
        QTest::newRow("Firma bearbeiten, Haupt ab") << 0 << 1 << 3 << false << "JNNNJJ";
    }

    void hauptmarken()
    {
        QFETCH(int, adresse);
        QFETCH(int, firma);
        QFETCH(int, kontakt);
        QFETCH(bool, haupt);
        QFETCH(QString, erwartet);

        const int vorher = anzahl();
        {
            // The dialog works on the program's connection; here the test's.
            TFAnsprech f(nullptr, &m_db->verbindung());
            // The numbers are set before show, after which the data set is expected to be open on
            // the right contact.
            f.AnsprechNr = kontakt;
            f.AdressNr = adresse;
            f.VertNr = firma;
            f.show();
            QVERIFY(f.ibAnsprech->isActive());
            if (kontakt == 0)
                QCOMPARE(f.focusWidget(), static_cast<QWidget*>(f.DBComboBox1));
            QTest::keyClicks(f.DBEdit1, QStringLiteral("Neu"));
            hauptSetzen(f, haupt);
            f.BtOK->click();
            QCOMPARE(f.result(), int(QDialog::Accepted));
        }
        QVERIFY(m_fehler.isEmpty());
        QCOMPARE(flaggen(), erwartet);
        QCOMPARE(anzahl(), vorher + (kontakt == 0 ? 1 : 0));
        if (kontakt == 0) {
            // The new row belongs to exactly the owner it was opened for.
            db::Transaction t(&m_db->verbindung());
            db::Query q(&m_db->verbindung(), &t);
            // The sequence restarts at 100, so a number from 100 on can only be the row stored by
            // the dialog.
            q.setSql(QStringLiteral("select ADRESSNR, VERTNR, NAME from ANSPRECH where NUMMER >= 100"));
            q.exec();
            QVERIFY(q.next());
            // A null owner column reads as 0, which matches the 0 used in the data for "not this
            // kind of owner".
            QCOMPARE(q.value(0).isNull() ? 0 : q.value(0).toInt(), adresse);
            QCOMPARE(q.value(1).isNull() ? 0 : q.value(1).toInt(), firma);
            QCOMPARE(q.value(2).toString(), QStringLiteral("Neu"));
        } else {
            // For an existing contact only the end of the name is compared, since the typed text
            // joins the old name.
            QCOMPARE(m_db->wert(QStringLiteral("select NAME from ANSPRECH where NUMMER = %1").arg(kontakt)).toString().right(3),
                     QStringLiteral("Neu"));
        }
    }

    // A save the database refuses (name too long) clears no flag, keeps the
    // dialog open with the input, and a corrected save then succeeds.
    void abgelehntesSpeichernLaesstMarken()
    {
        TFAnsprech f(nullptr, &m_db->verbindung());
        f.AdressNr = 1;
        f.show();
        hauptSetzen(f, true);
        // One character more than the 30 that the second save gets accepted. It is set on the data
        // set directly, so the refusal comes from the database.
        f.ibAnsprech->setValue(QStringLiteral("NAME"), QString(31, QLatin1Char('x')));
        f.BtOK->click();
        QCOMPARE(m_fehler.size(), 1);
        QVERIFY(f.isVisible());
        // Contact 1 is still the main one: taking away its flag must not survive when the new row
        // cannot be stored.
        QCOMPARE(flaggen(), QStringLiteral("JNJNJJ"));
        QCOMPARE(anzahl(), 6);

        f.ibAnsprech->setValue(QStringLiteral("NAME"), QString(30, QLatin1Char('x')));
        f.BtOK->click();
        QCOMPARE(f.result(), int(QDialog::Accepted));
        QCOMPARE(flaggen(), QStringLiteral("NNJNJJJ"));
    }

    // A contact that another transaction holds: a clear message, no change.
    void gesperrterAnsprechpartner_data()
    {
        QTest::addColumn<int>("kontakt");
        // Contact 2 is to become the main one, so the save has to clear the flag in the locked row
        // of contact 1.
        QTest::newRow("anderer Haupt gesperrt") << 2;
        QTest::newRow("eigene Zeile gesperrt") << 1;
    }

    void gesperrterAnsprechpartner()
    {
        QFETCH(int, kontakt);
        // The update is never committed and holds row 1 until the rollback below.
        db::Transaction fremd(&m_db->verbindung());
        m_db->verbindung().executeImmediate(QStringLiteral("update ANSPRECH set NAME = 'Gesperrt' where NUMMER = 1"), &fremd);

        TFAnsprech f(nullptr, &m_db->verbindung());
        f.AnsprechNr = kontakt;
        f.AdressNr = 1;
        f.show();
        QTest::keyClicks(f.DBEdit1, QStringLiteral("!"));
        // Contact 2 gets the flag, contact 1 loses it. In both cases the save changes a flag.
        hauptSetzen(f, kontakt == 2);
        m_prompts->answer(PromptButton::Ok);
        f.BtOK->click();
        QCOMPARE(m_prompts->messages().size(), 1);
        QVERIFY(m_prompts->messages().first().startsWith(QStringLiteral("Der Ansprechpartner wird gerade an anderer Stelle bearbeitet")));
        // The lock conflict has to arrive as a message to the user, not as an error in the
        // handler.
        QVERIFY(m_fehler.isEmpty());
        QVERIFY(f.isVisible());
        // Released before the reads, so the name "Gesperrt" is gone and any difference would come
        // from the dialog.
        fremd.rollback();
        QCOMPARE(flaggen(), QStringLiteral("JNJNJJ"));
        QCOMPARE(m_db->wert(QStringLiteral("select NAME from ANSPRECH where NUMMER = %1").arg(kontakt)).toString(),
                 kontakt == 1 ? QStringLiteral("Anna") : QStringLiteral("Bernd"));
    }

    // "Abbrechen" stores nothing.
    void abbrechenSpeichertNichts()
    {
        TFAnsprech f(nullptr, &m_db->verbindung());
        f.AnsprechNr = 2;
        f.AdressNr = 1;
        f.show();
        QTest::keyClicks(f.DBEdit1, QStringLiteral("X"));
        hauptSetzen(f, true);
        // Saves a picture of the dialog only if the environment variable names a folder for it;
        // the test result does not depend on it.
        if (!qEnvironmentVariableIsEmpty("ZV_FENSTERBILD"))
            f.grab().save(qEnvironmentVariable("ZV_FENSTERBILD") + QStringLiteral("/ansprech.png"));
        f.BtnAbbruch->click();
        QCOMPARE(f.result(), int(QDialog::Rejected));
        QCOMPARE(flaggen(), QStringLiteral("JNJNJJ"));
        QCOMPARE(m_db->wert(QStringLiteral("select NAME from ANSPRECH where NUMMER = 2")).toString(), QStringLiteral("Bernd"));
    }
};

QTEST_MAIN(TstAnsprechpartner)
#include "tst_ansprechpartner.moc"

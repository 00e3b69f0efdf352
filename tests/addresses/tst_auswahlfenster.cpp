// The contact picker and the address picker on a real database: what they
// list, what they hand back in the picker results and what cancelling does.

#include "addresses/Adressli.h"
#include "addresses/AnsprechList.h"
#include "core/dataGlobal.h"
#include "database/DataSet.h"
#include "platform/Prompt.h"
#include "tests/support/TestDatenbank.h"
#include "tests/support/TestUmgebung.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QTableView>
#include <QTest>

using namespace zv;

namespace {

// The search names carry the hard cases: mertens in small letters, an umlaut, an apostrophe
// (doubled for SQL) and a percent sign. Addresses 4 to 6 leave category or group NULL, address 6
// has no contact, and -1 must not be listed.
const char* const kFixture[] = {
    "insert into GRUPPE (NUMMER, BEZEICHNUNG) values (1, 'Händler')",
    "insert into GRUPPE (NUMMER, BEZEICHNUNG) values (2, 'Industrie')",
    "insert into KATEGORIE (NUMMER, BEZEICHNUNG) values (1, 'A-Kunde')",
    "insert into KATEGORIE (NUMMER, BEZEICHNUNG) values (2, 'B-Kunde')",
    "insert into ADRESS (NUMMER, SUCHNAME, NAME, GRUPPENR, KATEGORIENR) values (1, 'MEIER', 'Meier', 1, 1)",
    "insert into ADRESS (NUMMER, SUCHNAME, NAME, GRUPPENR, KATEGORIENR) values (2, 'MÜLLER', 'Müller', 2, 1)",
    "insert into ADRESS (NUMMER, SUCHNAME, NAME, GRUPPENR, KATEGORIENR) values (3, 'mertens', 'Mertens (Import)', 1, 2)",
    "insert into ADRESS (NUMMER, SUCHNAME, NAME, GRUPPENR) values (4, 'O''NEILL', 'O''Neill', 2)",
    "insert into ADRESS (NUMMER, SUCHNAME, NAME) values (5, '100% BIO', 'Hundert Prozent')",
    "insert into ADRESS (NUMMER, SUCHNAME, NAME) values (6, 'SCHULZ', 'Schulz')",
    "insert into ADRESS (NUMMER, SUCHNAME, NAME) values (-1, 'MINUS', 'Versteckt')",
    "insert into ANSPRECH (NUMMER, ADRESSNR, NAME, ANREDE, EMAIL, ASPANSCHR) values (1, 1, 'Zora Klein', 'Frau', 'zk@meier.example', 'N')",
    "insert into ANSPRECH (NUMMER, ADRESSNR, NAME, ANREDE, EMAIL, ASPANSCHR) values (2, 1, 'Anton Groß', 'Herr', 'ag@meier.example', 'J')",
    "insert into ANSPRECH (NUMMER, ADRESSNR, NAME, ASPANSCHR) values (3, 2, 'Berta', 'J')",
};

} // namespace

// Both dialogs are built directly on the test database, without the program's main window. They
// get the connection and the transaction as arguments and leave their choice in m_global, where
// the tests read it.
class TstAuswahlfenster : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::TestUmgebung> m_umgebung;
    std::unique_ptr<test::TestDatenbank> m_db;
    std::unique_ptr<ScriptedPrompts> m_prompts;
    // The dialogs are not handed this object, yet write their results into it, so it has to exist
    // before one is opened.
    std::unique_ptr<T_dataGlobal> m_global;

    // Returns a set, so the order of the list plays no part. It sees the rows the dataset counts
    // at that moment; callers run fetchAll first.
    static QSet<int> nummern(db::DataSet* ds)
    {
        QSet<int> s;
        for (int z = 0; z < ds->recordCount(); ++z)
            s << ds->valueAt(z, ds->fieldIndex(QStringLiteral("NUMMER"))).toInt();
        return s;
    }

    // Types text key by key, umlauts included.
    static void tippen(QWidget* w, const QString& text)
    {
        // Qt's key codes for Latin-1 letters equal the upper-case character code, while the text
        // keeps the case typed: "ü" is sent as key 0xDC with the text "ü".
        for (QChar c : text)
            QTest::sendKeyEvent(QTest::Click, w, Qt::Key(c.toUpper().unicode()), QString(c), Qt::NoModifier);
    }

private slots:
    void init()
    {
        m_umgebung = std::make_unique<test::TestUmgebung>();
        m_db = std::make_unique<test::TestDatenbank>();
        for (const char* sql : kFixture)
            m_db->ausfuehren(QString::fromUtf8(sql));
        // Committed before a dialog uses the same transaction, so a rollback there could not take
        // the fixture away.
        m_db->transaktion().commit();
        m_prompts = std::make_unique<ScriptedPrompts>();
        m_global = std::make_unique<T_dataGlobal>();
    }

    // Takes everything down in the reverse order of init; the database goes while its environment
    // still exists.
    void cleanup()
    {
        m_global.reset();
        m_prompts.reset();
        m_db.reset();
        m_umgebung.reset();
    }

    void ansprechpartnerWaehlen()
    {
        TFAnsprechList d(nullptr, &m_db->verbindung(), &m_db->transaktion());
        // Without loaded contacts there is nothing to accept, so OK stays disabled until
        // _Hole_Ansprechpartner has found a row.
        QVERIFY(!d.btnOK->isEnabled());
        d._Hole_Ansprechpartner(1);
        QVERIFY(d.btnOK->isEnabled());
        // By name: Anton Groß before Zora Klein; the second row is chosen.
        QCOMPARE(d.wwDBGrid1->model()->index(0, 1).data().toString(), QStringLiteral("Anton Groß"));
        // Column 0 shows ASPANSCHR as a check mark; Anton Groß has 'J' there.
        QCOMPARE(d.wwDBGrid1->model()->index(0, 0).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
        d.wwDBGrid1->setCurrentIndex(d.wwDBGrid1->model()->index(1, 1));
        // Saves a picture when the variable names a folder; in a normal run the step is skipped.
        if (!qEnvironmentVariableIsEmpty("ZV_FENSTERBILD"))
            d.grab().save(qEnvironmentVariable("ZV_FENSTERBILD") + QStringLiteral("/ansprechlist.png"));
        d.btnOK->click();
        QCOMPARE(d.result(), int(QDialog::Accepted));
        // This is the NUMMER of the contact in the second row. The first row, Anton Groß, would
        // have given 2.
        QCOMPARE(m_global->AuswahlNummer, 1);
        QCOMPARE(m_global->AuswahlAnsprechName, QStringLiteral("Zora Klein"));
        QCOMPARE(m_global->AuswahlAnrede, QStringLiteral("Frau"));
        QCOMPARE(m_global->AuswahlEMail, QStringLiteral("zk@meier.example"));
    }

    void ansprechpartnerKeineOderAbbrechen()
    {
        // 77 occurs nowhere in the fixture, so it shows whether the dialog has written a result.
        m_global->AuswahlNummer = 77;
        TFAnsprechList d(nullptr, &m_db->verbindung(), &m_db->transaktion());
        // Address 6 has no contacts: OK stays disabled and the click on it leaves 77 in place.
        d._Hole_Ansprechpartner(6);
        QVERIFY(!d.btnOK->isEnabled());
        d.btnOK->click(); // disabled: nothing happens
        QCOMPARE(m_global->AuswahlNummer, 77);
        d._Hole_Ansprechpartner(2);
        QVERIFY(d.btnOK->isEnabled());
        d.btnCancel->click();
        QCOMPARE(d.result(), int(QDialog::Rejected));
        // Cancelling this picker resets the number to 0. The address picker behaves differently
        // and leaves the old number, see adresseUebernehmenOderAbbrechen.
        QCOMPARE(m_global->AuswahlNummer, 0);
    }

    void adressenEingrenzen_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("gruppe");    // index in the combo, 0 = none
        QTest::addColumn<int>("kategorie"); // index in the combo, 0 = none
        QTest::addColumn<QList<int>>("erwartet");

        // Addresses without group or category are listed as long as none is chosen; only -1 is
        // missing.
        QTest::newRow("alles") << "" << 0 << 0 << QList<int>{1, 2, 3, 4, 5, 6};
        QTest::newRow("Präfix M, Kleinschreibung gefunden") << "M" << 0 << 0 << QList<int>{1, 2, 3};
        QTest::newRow("Präfix ME") << "ME" << 0 << 0 << QList<int>{1, 3};
        QTest::newRow("Umlaut") << "MÜ" << 0 << 0 << QList<int>{2};
        // The apostrophe must reach the search as a plain character and not end a text in the SQL.
        QTest::newRow("Anführungszeichen") << "O'N" << 0 << 0 << QList<int>{4};
        QTest::newRow("Prozent") << "100%" << 0 << 0 << QList<int>{5};
        QTest::newRow("nichts") << "X" << 0 << 0 << QList<int>{};
        QTest::newRow("Gruppe Händler") << "" << 1 << 0 << QList<int>{1, 3};
        QTest::newRow("M und Kategorie A") << "M" << 0 << 1 << QList<int>{1, 2};
        // "M" leaves 1, 2 and 3, the group Händler drops 2, and B-Kunde drops 1.
        QTest::newRow("M, Gruppe Händler, Kategorie B") << "M" << 1 << 2 << QList<int>{3};
    }

    void adressenEingrenzen()
    {
        QFETCH(QString, text);
        QFETCH(int, gruppe);
        QFETCH(int, kategorie);
        QFETCH(QList<int>, erwartet);

        TFAdressli d(nullptr, &m_db->verbindung(), &m_db->transaktion());
        // The data rows choose by combo index. These two checks tie the indexes to the names
        // meant, with entry 0 standing for no choice.
        QCOMPARE(d.cmbGruppe->itemText(1), QStringLiteral("Händler"));
        QCOMPARE(d.cmbKategorie->itemText(2), QStringLiteral("B-Kunde"));
        d.show();
        d.tSuchname->setFocus();
        // Typed in small letters, so the next check really proves the upper-casing.
        tippen(d.tSuchname, text.toLower());
        QCOMPARE(d.tSuchname->text(), text); // typed in upper case
        d.cmbGruppe->setCurrentIndex(gruppe);
        d.cmbKategorie->setCurrentIndex(kategorie);
        d.ibAdressLi->fetchAll();
        QCOMPARE(nummern(d.ibAdressLi), QSet<int>(erwartet.begin(), erwartet.end()));
        // OK follows the list: it is disabled as soon as the criteria leave no row.
        QCOMPARE(d.btOK->isEnabled(), !erwartet.isEmpty());
    }

    void adresseUebernehmenOderAbbrechen()
    {
        // A number from an earlier choice; 42 is not in the fixture. The block destroys the
        // cancelled dialog before the second one opens.
        m_global->AuswahlNummer = 42;
        {
            TFAdressli d(nullptr, &m_db->verbindung(), &m_db->transaktion());
            d.setWindowTitle(QStringLiteral("Bitte Adresse auswählen!"));
            d.show();
            QTest::keyClicks(d.tSuchname, QStringLiteral("sch"));
            // Down arrow moves into the list.
            d.tSuchname->setFocus();
            QTest::keyClick(d.tSuchname, Qt::Key_Down);
            QCOMPARE(d.focusWidget(), static_cast<QWidget*>(d.brAdressLi));
            d.btAbbruch->click();
            QCOMPARE(d.result(), int(QDialog::Rejected));
            QCOMPARE(m_global->AuswahlNummer, 42);
            // The title set by the caller survives showing, searching and cancelling.
            QCOMPARE(d.windowTitle(), QStringLiteral("Bitte Adresse auswählen!"));
        }
        TFAdressli d(nullptr, &m_db->verbindung(), &m_db->transaktion());
        d.show();
        QTest::keyClicks(d.tSuchname, QStringLiteral("me"));
        // "me" leaves MEIER and mertens. The rows are read completely first, because match can
        // search only what the model already holds.
        d.ibAdressLi->fetchAll();
        // Looks for one exact hit in column 0. Without a hit value(0) yields an invalid index,
        // which the next check catches.
        const QModelIndex mertens = d.brAdressLi->model()->match(d.brAdressLi->model()->index(0, 0), Qt::DisplayRole,
                                                                 QStringLiteral("mertens"), 1, Qt::MatchExactly).value(0);
        QVERIFY(mertens.isValid());
        d.brAdressLi->setCurrentIndex(mertens);
        if (!qEnvironmentVariableIsEmpty("ZV_FENSTERBILD"))
            d.grab().save(qEnvironmentVariable("ZV_FENSTERBILD") + QStringLiteral("/adressli.png"));
        d.btOK->click();
        QCOMPARE(d.result(), int(QDialog::Accepted));
        QCOMPARE(m_global->AuswahlNummer, 3);
    }
};

QTEST_MAIN(TstAuswahlfenster)
#include "tst_auswahlfenster.moc"

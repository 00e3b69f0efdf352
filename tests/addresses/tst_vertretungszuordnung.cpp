// The firm assignment dialog in the program started in-process: the two
// lists, the buttons enabled by the grid entered, assignments committed at
// once, no second row for a pair, and the address kept while other windows
// reset the hand-over variable.

#include "addresses/AdrVert.h"
#include "core/Fehler.h"
#include "core/Haupt.h"
#include "database/Connection.h"
#include "database/DataSet.h"
#include "database/Query.h"
#include "database/Transaction.h"
#include "platform/Prompt.h"
#include "tests/support/GestartetesProgramm.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

using namespace zv;

namespace {

const char* const kFixture[] = {
    "insert into ADRESS (NUMMER, SUCHNAME, NAME) values (1, 'MEIER', 'Meier')",
    "insert into ADRESS (NUMMER, SUCHNAME, NAME) values (2, 'SCHULZ', 'Schulz')",
    "insert into VERTFIRM (NUMMER, NAME) values (1, 'Cäsar Werke')",
    "insert into VERTFIRM (NUMMER, NAME) values (2, 'Alpha AG')",
    "insert into VERTFIRM (NUMMER, NAME) values (3, 'Bären GmbH')",
    "insert into ADRVERT (NUMMER, ADRESSNR, VERTNR) values (1, 1, 1)",
    "alter sequence GEN_ADRVERT restart with 100",
};

} // namespace

class TstVertretungszuordnung : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::GestartetesProgramm> m_p;

    // Read on a connection of its own: only committed rows count.
    QString paare()
    {
        db::Connection c;
        c.setDatabaseName(m_p->datei());
        c.open();
        db::Transaction t(&c);
        db::Query q(&c, &t);
        q.setSql(QStringLiteral("select ADRESSNR, VERTNR from ADRVERT order by ADRESSNR, VERTNR"));
        q.exec();
        QStringList s;
        while (q.next())
            s << q.value(0).toString() + QLatin1Char('/') + q.value(1).toString();
        return s.join(QLatin1Char(' '));
    }

    static QStringList namen(QTableView* grid)
    {
        QStringList s;
        for (int z = 0; z < grid->model()->rowCount(); ++z)
            s << grid->model()->index(z, 0).data().toString();
        return s;
    }

    static void waehle(QTableView* grid, const QString& name)
    {
        grid->setFocus();
        const int z = namen(grid).indexOf(name);
        QVERIFY(z >= 0);
        grid->setCurrentIndex(grid->model()->index(z, 0));
    }

private slots:
    void init()
    {
        m_p = std::make_unique<test::GestartetesProgramm>();
        QVERIFY(m_p->anlegen(kFixture));
        QVERIFY(m_p->starten());
    }

    void cleanup()
    {
        m_p.reset();
        AdressNr_Anzeigen = 0;
        VertNr_Anzeigen = 0;
    }

    void zuordnenUndAufloesen()
    {
        AdressNr_Anzeigen = 1;
        VertNr_Anzeigen = 9;
        auto* d = new TFAdrVert(FHaupt);
        QCOMPARE(namen(d->brVertretungen), QStringList{QStringLiteral("Cäsar Werke")});
        QCOMPARE(namen(d->brVertetungen2), (QStringList{QStringLiteral("Alpha AG"), QStringLiteral("Bären GmbH")}));
        QVERIFY(!d->BtCopy->isEnabled());
        QVERIFY(!d->btLoeschen->isEnabled());
        d->show();
        d->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(d));

        // Another window resets the hand-over variable: the dialog keeps its address.
        AdressNr_Anzeigen = 0;

        // Entering a grid enables its button and disables the other.
        waehle(d->brVertetungen2, QStringLiteral("Bären GmbH"));
        QVERIFY(d->BtCopy->isEnabled());
        QVERIFY(!d->btLoeschen->isEnabled());
        d->BtCopy->click();
        QCOMPARE(paare(), QStringLiteral("1/1 1/3")); // committed at once
        QCOMPARE(namen(d->brVertretungen), (QStringList{QStringLiteral("Bären GmbH"), QStringLiteral("Cäsar Werke")}));

        waehle(d->brVertetungen2, QStringLiteral("Alpha AG"));
        d->BtCopy->click();
        // Every firm assigned: the right list is empty and stays disabled.
        QVERIFY(namen(d->brVertetungen2).isEmpty());
        QVERIFY(!d->BtCopy->isEnabled());
        d->brVertetungen2->setFocus();
        QVERIFY(!d->BtCopy->isEnabled());

        waehle(d->brVertretungen, QStringLiteral("Cäsar Werke"));
        QVERIFY(d->btLoeschen->isEnabled());
        QVERIFY(!d->BtCopy->isEnabled());
        d->btLoeschen->click();
        QCOMPARE(paare(), QStringLiteral("1/2 1/3"));
        QCOMPARE(namen(d->brVertetungen2), QStringList{QStringLiteral("Cäsar Werke")});

        if (!qEnvironmentVariableIsEmpty("ZV_FENSTERBILD"))
            d->grab().save(qEnvironmentVariable("ZV_FENSTERBILD") + QStringLiteral("/adrvert.png"));
        d->BtEnde->click();
        QCOMPARE(VertNr_Anzeigen, 0);
        delete d;
        QVERIFY(m_p->fenster.isEmpty());
    }

    // A pair stored meanwhile by another user is not stored a second time.
    void keinDoppeltesPaar()
    {
        AdressNr_Anzeigen = 2;
        TFAdrVert d(FHaupt);
        d.show();
        d.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&d));
        {
            db::Connection c;
            c.setDatabaseName(m_p->datei());
            c.open();
            db::Transaction t(&c);
            c.executeImmediate(QStringLiteral("insert into ADRVERT (ADRESSNR, VERTNR) values (2, 2)"), &t);
            t.commit();
        }
        waehle(d.brVertetungen2, QStringLiteral("Alpha AG"));
        d.BtCopy->click();
        QCOMPARE(paare(), QStringLiteral("1/1 2/2"));
        QCOMPARE(namen(d.brVertretungen), QStringList{QStringLiteral("Alpha AG")});
        QVERIFY(m_p->fenster.isEmpty());
    }

    // Opened without an address, the dialog links nothing to address 0.
    void ohneAdresseKeineZuordnung()
    {
        AdressNr_Anzeigen = 0;
        TFAdrVert d(FHaupt);
        d.show();
        d.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&d));
        waehle(d.brVertetungen2, QStringLiteral("Alpha AG"));
        d.BtCopy->click();
        QCOMPARE(paare(), QStringLiteral("1/1"));
    }
};

QTEST_MAIN(TstVertretungszuordnung)
#include "tst_vertretungszuordnung.moc"

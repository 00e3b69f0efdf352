// The article and article group windows in the program started in-process:
// the filter, the proposal for a new article, commits and refused deletions.

#include "addresses/Artikel.h"
#include "addresses/Nachschlagefenster.h"
#include "components/NachschlagCombo.h"
#include "core/Haupt.h"
#include "database/DataSet.h"
#include "platform/Prompt.h"
#include "tests/support/Fensterbild.h"
#include "tests/support/GestartetesProgramm.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QTest>

#include <algorithm>
#include <memory>

using namespace zv;

namespace {

// Articles 0 and -1 are never shown; "ab200" is stored in lower case.
const char* const kFixture[] = {
    "update SYSTEM set OFFLINE = 'N'",
    "insert into ARTGRUPPE (NUMMER, BEZEICH) values (1, 'Schrauben')",
    "insert into ARTGRUPPE (NUMMER, BEZEICH) values (2, 'Muttern')",
    "insert into ARTGRUPPE (NUMMER, BEZEICH) values (3, 'Leer')",
    "insert into ARTIKEL (NUMMER, ARTIKELNR, BEZEICH, PREIS, ARTIKELGRUPPE) values (1, 'AB100', 'Schraube M4', 0.10, 1)",
    "insert into ARTIKEL (NUMMER, ARTIKELNR, BEZEICH, PREIS, ARTIKELGRUPPE) values (2, 'ab200', 'Mutter M4', 0.05, 2)",
    "insert into ARTIKEL (NUMMER, ARTIKELNR, BEZEICH, PREIS, ARTIKELGRUPPE) values (3, 'XAB', 'Schraube M6', 0.20, 1)",
    "insert into ARTIKEL (NUMMER, ARTIKELNR, BEZEICH, PREIS) values (-2, 'AB000', 'Platzhalter', 0)",
    "update ARTIKEL set NUMMER = 0 where NUMMER = -2",
    "insert into ARTIKEL (NUMMER, ARTIKELNR, BEZEICH, PREIS) values (-1, 'ABNEG', 'Alt', 0)",
    "alter sequence GEN_ARTIKEL restart with 100",
    "alter sequence GEN_ARTGRUPPE restart with 100",
};

// Collects column ARTIKELNR of the list as the database stores it. fetchAll runs before the count
// so that the loop covers the whole result and not just the rows read so far.
QStringList nummern(TFArtikel* f)
{
    QStringList n;
    const int feld = f->ibArtikel->fieldIndex(QStringLiteral("ARTIKELNR"));
    f->ibArtikel->fetchAll();
    for (int z = 0; z < f->ibArtikel->recordCount(); ++z)
        n << f->ibArtikel->valueAt(z, feld).toString();
    // Sorting makes the comparison independent of the grid's order. QString compares by character
    // code, so capitals come before small letters: AB100, XAB, ab200. Expected lists have to be
    // written in that order.
    std::sort(n.begin(), n.end());
    return n;
}

} // namespace

// Qt Test calls init and cleanup around each test function and around each data row of filter, so
// every case starts from the same fixture and may change the database freely.
class TstArtikel : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::GestartetesProgramm> m_p;

    // The caller owns the window. As a local of the test function it is destroyed before cleanup
    // takes the program away beneath it.
    static std::unique_ptr<TFArtikel> oeffnen()
    {
        auto f = std::make_unique<TFArtikel>();
        f->show();
        return f;
    }

private slots:
    // The database has to be filled before the program starts on it. When one of the checks fails
    // here, Qt Test does not run the test function itself.
    void init()
    {
        m_p = std::make_unique<test::GestartetesProgramm>();
        QVERIFY(m_p->anlegen(kFixture));
        QVERIFY(m_p->starten());
        // Drops what was recorded during the start, because neuUndLoeschen compares the complete
        // list of messages with a single question.
        m_p->prompts.shown.clear();
    }

    // Runs after a failed test as well, so the next case does not meet a program left over from
    // this one.
    void cleanup() { m_p.reset(); }

    // The number filter matches the beginning upper-cased (typed text is
    // upper-cased as it is typed); "%" stands for any text; the group
    // narrows further. Rows with NUMMER not above 0 never show.
    void filter_data()
    {
        QTest::addColumn<QString>("getippt");
        QTest::addColumn<int>("gruppe");
        QTest::addColumn<QStringList>("erwartet");
        QTest::newRow("alle") << "" << 0 << QStringList{"AB100", "XAB", "ab200"};
        // "ab" is typed as "AB". AB100 matches directly and ab200 because its stored number is
        // upper-cased for the comparison; XAB contains AB but does not begin with it. AB000 and
        // ABNEG would match too and are kept out by their NUMMER of 0 and -1.
        QTest::newRow("ab") << "ab" << 0 << QStringList{"AB100", "ab200"};
        QTest::newRow("%") << "%" << 0 << QStringList{"AB100", "XAB", "ab200"};
        // With the leading "%" the B may stand anywhere after the beginning, which brings XAB
        // back.
        QTest::newRow("%b") << "%b" << 0 << QStringList{"AB100", "XAB", "ab200"};
        QTest::newRow("x") << "x" << 0 << QStringList{"XAB"};
        QTest::newRow("Gruppe") << "" << 1 << QStringList{"AB100", "XAB"};
        // Both conditions must hold: "AB" leaves AB100 and ab200, and group 2 then drops AB100,
        // which belongs to group 1.
        QTest::newRow("ab und Gruppe") << "ab" << 2 << QStringList{"ab200"};
        QTest::newRow("keine") << "zz" << 0 << QStringList{};
    }

    void filter()
    {
        QFETCH(QString, getippt);
        QFETCH(int, gruppe);
        QFETCH(QStringList, erwartet);
        const auto f = oeffnen();
        // Checks the unfiltered list first, so a wrong result further down can be put down to the
        // filter.
        QCOMPARE(nummern(f.get()), (QStringList{"AB100", "XAB", "ab200"}));
        QTest::keyClicks(f->edArtikelNr, getippt);
        QCOMPARE(f->edArtikelNr->text(), getippt.toUpper());
        // 0 stands for no group in the data rows; the combo is then left untouched.
        if (gruppe > 0)
            QVERIFY(f->lcFilterArtikelgruppe->waehlen(gruppe));
        f->BtAktualisieren->click();
        QCOMPARE(nummern(f.get()), erwartet);
        QVERIFY(m_p->fenster.isEmpty());
    }

    // "&Neu" proposes the filter's number and group; a posted article is
    // committed at once; "Nein" keeps an article, "Ja" deletes it for good.
    void neuUndLoeschen()
    {
        const auto f = oeffnen();
        QTest::keyClicks(f->edArtikelNr, QStringLiteral("ab"));
        QVERIFY(f->lcFilterArtikelgruppe->waehlen(2));
        f->BtNeu->click();
        QCOMPARE(f->ibArtikel->state(), db::DataSet::State::Insert);
        // The proposal is the filter text in its upper-cased form. It is only a beginning, which
        // the test completes to AB300 before posting.
        QCOMPARE(f->ibArtikel->value(QStringLiteral("ARTIKELNR")).toString(), QStringLiteral("AB"));
        QCOMPARE(f->ibArtikel->value(QStringLiteral("ARTIKELGRUPPE")).toInt(), 2);
        f->ibArtikel->setValue(QStringLiteral("ARTIKELNR"), QStringLiteral("AB300"));
        f->ibArtikel->setValue(QStringLiteral("BEZEICH"), QStringLiteral("Mutter M8"));
        f->ibArtikel->post();
        // Nothing but post runs between the entry and this read, so the commit must come from
        // posting.
        QCOMPARE(m_p->gelesen(QStringLiteral("select BEZEICH from ARTIKEL where ARTIKELNR = 'AB300'")).toString(),
                 QStringLiteral("Mutter M8"));

        // The delete button works on the current row, so AB300 is made current first.
        QVERIFY(f->ibArtikel->locate(QStringLiteral("ARTIKELNR"), QStringLiteral("AB300")));
        // The answer is laid down before the click, because the question is asked and answered
        // inside click().
        m_p->prompts.answer(PromptButton::No);
        f->BtLoeschen->click();
        QCOMPARE(m_p->prompts.messages(), QStringList{"soll der Artikel wirklich gelöscht werden ???"});
        QCOMPARE(m_p->gesehen(QStringLiteral("select count(*) from ARTIKEL where ARTIKELNR = 'AB300'")).toInt(), 1);
        m_p->prompts.answer(PromptButton::Yes);
        f->BtLoeschen->click();
        QCOMPARE(m_p->gelesen(QStringLiteral("select count(*) from ARTIKEL where ARTIKELNR = 'AB300'")).toInt(), 0);
    }

    // At its first size and on a large screen the edits have their height
    // and the grids show rows (pictures with ZV_FENSTERBILDER).
    void ersteGroesseUndGross()
    {
        auto f = oeffnen();
        // Showing is asynchronous; the picture and the measurements need a window that is really
        // on the screen.
        QVERIFY(QTest::qWaitForWindowExposed(f.get()));
        test::fensterbildPruefen(f.get(), QStringLiteral("Artikel"), QStringLiteral("erste"), {f->grdArtikel});
        f->resize(1300, 850);
        test::fensterbildPruefen(f.get(), QStringLiteral("Artikel"), QStringLiteral("gross"), {f->grdArtikel});
        TFArtikelgruppen g;
        g.show();
        QVERIFY(QTest::qWaitForWindowExposed(&g));
        test::fensterbildPruefen(&g, QStringLiteral("Artikelgruppen"), QStringLiteral("erste"), {g.wwDBGrid1});
    }

    // Groups: a new one is committed when the window closes; one that
    // articles use is refused and stays; "Nein" keeps a group.
    void gruppen()
    {
        std::unique_ptr<TFNachschlag> f(nachschlagefensterAnlegen(NachschlageArt::Artikelgruppe));
        // Keeps the unique_ptr the sole owner: with this attribute set, close() further down would
        // also have Qt delete the window.
        f->setAttribute(Qt::WA_DeleteOnClose, false);
        f->show();
        QCOMPARE(f->objectName(), QStringLiteral("FArtikelgruppen"));
        QCOMPARE(f->windowTitle(), QStringLiteral("Artikelgruppen"));
        f->btnNeu->click();
        f->ibDaten->setValue(QStringLiteral("BEZEICH"), QStringLiteral("Scheiben"));
        f->ibDaten->post();
        // The group is posted but not yet committed, so this read finds none. The same query after
        // close() finds one.
        QCOMPARE(m_p->gelesen(QStringLiteral("select count(*) from ARTGRUPPE where BEZEICH = 'Scheiben'")).toInt(), 0);

        // Group 1 is used by AB100 and XAB, so the database refuses the deletion although the
        // question is answered with Yes.
        QVERIFY(f->aufNummer(1));
        m_p->prompts.answer(PromptButton::Yes);
        f->btnLoeschen->click();
        QCOMPARE(m_p->prompts.messages().value(0), QStringLiteral("soll die Artikelgruppe wirklich gelöscht werden ???"));
        // value(1) yields an empty string when no second message came; the check then fails with
        // the collected texts instead of reading past the end.
        QVERIFY2(m_p->prompts.messages().value(1).startsWith(QStringLiteral("Der Datensatz kann nicht gelöscht werden!")),
                 qPrintable(m_p->prompts.messages().join(QLatin1Char('|')) + m_p->fenster.join(QLatin1Char('|'))));
        QVERIFY(f->aufNummer(1));

        m_p->prompts.shown.clear();
        // No article uses group 3, so a deletion would succeed here. That it stays is due to the
        // answer No alone.
        QVERIFY(f->aufNummer(3));
        m_p->prompts.answer(PromptButton::No);
        f->btnLoeschen->click();
        QVERIFY(f->aufNummer(3));

        f->close();
        QCOMPARE(m_p->gelesen(QStringLiteral("select count(*) from ARTGRUPPE where BEZEICH = 'Scheiben'")).toInt(), 1);
        // Looks into the database after the commit on closing: the refused group 1 and the kept
        // group 3 are both still stored, which gives 2.
        QCOMPARE(m_p->gelesen(QStringLiteral("select count(*) from ARTGRUPPE where NUMMER in (1, 3)")).toInt(), 2);
    }
};

QTEST_MAIN(TstArtikel)
#include "tst_artikel.moc"

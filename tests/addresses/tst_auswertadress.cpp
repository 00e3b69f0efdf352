// The address evaluation window in the program started in-process: the list
// under its criteria and sorts, unique document names, and the bulk change,
// delete, action and task runs over exactly the rows shown, each all or
// nothing.

#include "addresses/AdressAuswahl.h"
#include "addresses/Adressen.h"
#include "addresses/AnsprechList.h"
#include "addresses/AuswertAdress.h"
#include "addresses/Serienbrief.h"
#include "components/Uhr.h"
#include "core/ApplicationGuard.h"
#include "core/Export.h"
#include "core/Haupt.h"
#include "core/dataGlobal.h"
#include "database/DataSet.h"
#include "platform/Prompt.h"
#include "reports/RavePrintDialog.h"
#include "tests/support/AussenLeser.h"
#include "tests/support/BerichteInDateien.h"
#include "tests/support/Fensterbild.h"
#include "tests/support/GestartetesProgramm.h"

#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDropEvent>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPixmap>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QTableView>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>

#include <memory>

using namespace zv;

namespace {

// Addresses 1 to 6; 3 has a contact, so the database refuses to delete it.
const char* const kFixture[] = {
    "update SYSTEM set OFFLINE = 'N'",
    "insert into KATEGORIE (NUMMER, BEZEICHNUNG) values (1, 'Kunde')",
    "insert into REGION (NUMMER, REGION) values (4, 'Nord')",
    "insert into AKTART (NUMMER, BEZEICH, INTERNEREDITOR, DATEI) values (1, 'Brief', 'N', 'Brief.doc')",
    "insert into ADRESS (NUMMER, SUCHNAME, NAME, KATEGORIENR, REGION, KONTAKT_MERKEN) values (1, 'A', 'Anton', 1, 4, 'N')",
    "insert into ADRESS (NUMMER, SUCHNAME, NAME, KATEGORIENR, REGION, KONTAKT_MERKEN) values (2, 'B', 'Berta', 1, 4, 'N')",
    "insert into ADRESS (NUMMER, SUCHNAME, NAME, KATEGORIENR, REGION, KONTAKT_MERKEN) values (3, 'C', 'Cäsar', 1, 4, 'N')",
    "insert into ADRESS (NUMMER, SUCHNAME, NAME, KATEGORIENR, REGION, KONTAKT_MERKEN) values (4, 'D', 'Dora', 1, 4, 'N')",
    "insert into ADRESS (NUMMER, SUCHNAME, NAME, KATEGORIENR, REGION, KONTAKT_MERKEN) values (5, 'E', 'Emil', 1, 4, 'N')",
    "insert into ADRESS (NUMMER, SUCHNAME, NAME, KATEGORIENR, REGION, KONTAKT_MERKEN, EMAIL) values (6, 'F', 'Fritz', 1, 4, 'N', 'f@x.de')",
    "insert into ANSPRECH (NUMMER, ADRESSNR, NAME, ASPANSCHR) values (1, 3, 'Kontakt', 'J')",
    "insert into ANSPRECH (NUMMER, ADRESSNR, NAME, ANREDE, EMAIL, ASPANSCHR) values (2, 6, 'Frau Zwei', 'Frau', 'zwei@x.de', 'N')",
    "insert into ANSPRECH (NUMMER, ADRESSNR, NAME, ANREDE, ASPANSCHR) values (3, 6, 'Herr Drei', 'Herr', 'N')",
};

// A list row: user, address, search name, contact name, e-mail, postcode, town, name.
QString zeile(int user, int adresse, const QString& such, const QVariant& asp, const QVariant& mail, const QString& plz = {},
              const QString& ort = {}, const QString& name = {})
{
    // A null variant becomes the SQL word null, anything else a quoted text. A variant holding
    // QString() does not count as null and becomes '', so callers write {} for NULL and QString()
    // for an empty text.
    const auto text = [](const QVariant& v) { return v.isNull() ? QStringLiteral("null") : QStringLiteral("'%1'").arg(v.toString()); };
    // %2 fills both ORIGINALNUMMER and ADRESSNR. The six texts go in with one arg call, so a
    // percent sign inside a value is not taken for a placeholder. Quotes are not doubled, so the
    // texts must contain no apostrophe.
    return QStringLiteral("insert into ADRESSEN (USERNR, ORIGINALNUMMER, ADRESSNR, SUCHNAME, ASPANSCHRNAME, EMAIL, PLZ, ORT, NAME) "
                          "values (%1, %2, %2, '%3', %4, %5, '%6', '%7', '%8')")
        .arg(user)
        .arg(adresse)
        .arg(such, text(asp), text(mail), plz, ort, name);
}

} // namespace

// The window works on the rows of ADRESSEN that carry the user's number, while the addresses
// themselves are in ADRESS. Most tests fill the list with zeile, open the window with oeffnen, set
// criteria, lay down the answer to the question and click. They then check messages, grid and
// database.
class TstAuswertAdress : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::GestartetesProgramm> m_p;

    // For queries that return one number; a text that is no number reads as 0.
    int anzahl(const QString& sql) const { return m_p->gelesen(sql).toInt(); }

    // The rows are inserted before the window exists, so _Adressen_Einstellen finds them. FHaupt
    // is the parent and cleanup deletes the window through FAuswertAdress; callers must not delete
    // the pointer.
    TFAuswertAdress* oeffnen(const QStringList& zeilen)
    {
        for (const QString& z : zeilen)
            test::GestartetesProgramm::ausfuehren(z);
        auto* f = new TFAuswertAdress(FHaupt);
        f->seitenEinstellen({QStringLiteral("tsDatenAendern"), QStringLiteral("tsAktionAendern"), QStringLiteral("tsAufgabenTermine")},
                            QStringLiteral("tsDatenAendern"));
        f->_Adressen_Einstellen();
        return f;
    }

    // Reads the search names through the grid's model and leaves them unsorted, so a comparison
    // checks the order shown as well as the rows.
    static QStringList suchnamen(TFAuswertAdress* f)
    {
        f->ibAdressen->fetchAll();
        QStringList s;
        for (int z = 0; z < f->grdErgebnis->model()->rowCount(); ++z)
            s << f->grdErgebnis->model()->index(z, 0).data().toString();
        return s;
    }

    // Address 1 twice, 2, 3 and 5 (5 without mail, so "mit eMail" hides it),
    // 99 gone from ADRESS; address 4 only in another user's list.
    QStringList laufListe() const
    {
        // With "mit eMail" the user sees A1, A2, B, C and Z: five rows for the four addresses 1,
        // 2, 3 and 99, of which 99 does not exist in ADRESS. Without a criterion E joins them. D
        // belongs to the next user number and must stay untouched in every run.
        const int u = FHaupt->UserNr;
        return {zeile(u, 1, "A1", {}, "a@x.de"), zeile(u, 1, "A2", {}, "a@x.de"), zeile(u, 2, "B", {}, "b@x.de"),
                zeile(u, 3, "C", {}, "c@x.de"),  zeile(u, 5, "E", {}, {}),         zeile(u, 99, "Z", {}, "z@x.de"),
                zeile(u + 1, 4, "D", {}, "d@x.de")};
    }

private slots:
    void init()
    {
        m_p = std::make_unique<test::GestartetesProgramm>();
        QVERIFY(m_p->anlegen(kFixture));
        QVERIFY(m_p->starten());
    }

    // The window goes first, while the program it works with is still there. If a test has opened
    // none, the pointer is null and the delete does nothing.
    void cleanup()
    {
        delete FAuswertAdress;
        m_p.reset();
    }

    // NULL, '' and a value in the contact name and the mail under each
    // criterion: "mit" means a value, "ohne" NULL, so '' falls in neither.
    void kriterien_data()
    {
        QTest::addColumn<QString>("asp");
        QTest::addColumn<QString>("mail");
        QTest::addColumn<QStringList>("gezeigt");
        // The first letter of a search name stands for the contact and the second for the mail: N
        // is NULL, E is '' and X is a value. "NE" thus has no contact and an empty mail.
        QTest::newRow("egal/egal") << "rbFilterEgalAsp" << "rbFilterEgalEMail"
                                   << QStringList{"NN", "NE", "NX", "EN", "EE", "EX", "XN", "XE", "XX"};
        QTest::newRow("mit Asp.") << "rbFilterMitAsp" << "rbFilterEgalEMail" << QStringList{"XN", "XE", "XX"};
        QTest::newRow("ohne Asp.") << "rbFilterOhneAsp" << "rbFilterEgalEMail" << QStringList{"NN", "NE", "NX"};
        QTest::newRow("mit eMail") << "rbFilterEgalAsp" << "rbFilterMitEMail" << QStringList{"NX", "EX", "XX"};
        QTest::newRow("ohne eMail") << "rbFilterEgalAsp" << "rbFilterOhneEmail" << QStringList{"NN", "EN", "XN"};
        // Both criteria must hold: a contact with a value leaves XN, XE and XX, and a NULL mail
        // leaves XN of these.
        QTest::newRow("mit/ohne") << "rbFilterMitAsp" << "rbFilterOhneEmail" << QStringList{"XN"};
    }

    void kriterien()
    {
        QFETCH(QString, asp);
        QFETCH(QString, mail);
        QFETCH(QStringList, gezeigt);
        const int u = FHaupt->UserNr;
        QStringList zeilen;
        const QVariantList werte = {QVariant(), QString(), QStringLiteral("x")};
        const QString buchstabe = QStringLiteral("NEX");
        // Builds the nine combinations in the order NN, NE, NX, EN and so on. The expected lists
        // rely on it, since no sort is chosen.
        for (int a = 0; a < 3; ++a)
            for (int m = 0; m < 3; ++m)
                zeilen << zeile(u, 1, QString(buchstabe[a]) + buchstabe[m], werte[a], werte[m]);
        // Has a value in both fields and so meets both "mit" criteria; only the user number keeps
        // it out of the list.
        zeilen << zeile(u + 1, 1, "FREMD", QStringLiteral("x"), QStringLiteral("x"));
        TFAuswertAdress* f = oeffnen(zeilen);
        f->findChild<QRadioButton*>(asp)->click();
        f->findChild<QRadioButton*>(mail)->click();
        QCOMPARE(suchnamen(f), gezeigt);
        QCOMPARE(f->lbAnzahl->text(), QStringLiteral("Anzahl: %1").arg(gezeigt.size()));

        // "alle aus Auswahl entfernen" takes only the rows shown.
        f->btnAlleAdresseAuswahlEntfernen->click();
        QCOMPARE(f->lbAnzahl->text(), QStringLiteral("Anzahl: 0"));
        // An empty list offers nothing to change or print, so these controls are disabled.
        QVERIFY(!f->cbAenderKategorie->isEnabled() && !f->BtDrucken->isEnabled());
        // The hidden rows remain: "mit/ohne" shows one of nine and leaves eight, "egal/egal" shows
        // nine and leaves none.
        QCOMPARE(anzahl(QStringLiteral("select count(*) from ADRESSEN where USERNR = %1").arg(u)), 9 - gezeigt.size());
        QCOMPARE(anzahl(QStringLiteral("select count(*) from ADRESSEN where SUCHNAME = 'FREMD'")), 1);
    }

    // A long list shows its first rows without reading the rest; the count
    // comes from the database.
    void langeListe()
    {
        // The cross join of a system table with itself serves as a supply of rows, so 3000 of them
        // come from one statement instead of 3000 inserts.
        test::GestartetesProgramm::ausfuehren(
            QStringLiteral("insert into ADRESSEN (USERNR, ORIGINALNUMMER, ADRESSNR, SUCHNAME) select first 3000 %1, 1, 1, 'X' "
                           "from RDB$FIELDS A cross join RDB$FIELDS B")
                .arg(FHaupt->UserNr));
        const int u = FHaupt->UserNr;
        TFAuswertAdress* f = oeffnen({zeile(u, 2, "MITMAIL", {}, QStringLiteral("a@b.invalid"))});
        // The 3000 rows and MITMAIL are counted although the grid has not read them all, as the
        // next check shows.
        QCOMPARE(f->lbAnzahl->text(), QStringLiteral("Anzahl: 3001"));
        QVERIFY2(f->ibAdressen->fetchedCount() < 3000, qPrintable(QString::number(f->ibAdressen->fetchedCount())));

        // Printing reads the rows itself: the grid does not read on for it.
        QVERIFY(test::berichteInstallieren(QStringLiteral(ZV_BERICHTE_ORDNER), m_p->umgebung.pfad(QStringLiteral("Reports"))));
        const QString ausgabe = m_p->umgebung.pfad(QStringLiteral("Ausgabe"));
        QDir().mkpath(ausgabe);
        // Replaces the print dialog's output by one that writes the report into a folder. The
        // folder is captured by value, because the factory is stored outside this function.
        TRavePrintDialog::setStandardFabriken(
            [ausgabe](TRavePrintDialog&) { return std::make_unique<test::BerichteInDateien>(ausgabe, QStringList{QStringLiteral("Adressliste")}); }, {},
            {});
        f->BtDrucken->click();
        // The factories are static and would carry over into later tests, so they are emptied
        // before the results are checked.
        TRavePrintDialog::setStandardFabriken({}, {}, {});
        // size() is 0 for a missing file too, so this covers both no file and an empty one.
        QVERIFY(QFileInfo(ausgabe + QStringLiteral("/Adressliste.pdf")).size() > 0);
        QVERIFY2(f->ibAdressen->fetchedCount() < 3000, qPrintable(QString::number(f->ibAdressen->fetchedCount())));

        // The export tab writes every row shown, not only those read yet, and
        // none the criteria hide; read back by python3's csv module.
        ZV_AUSSENLESER(python, "python3", "python3");
        // Hides MITMAIL, the one row with a mail; the export must then contain exactly the other
        // 3000.
        f->rbFilterOhneEmail->click();
        QCOMPARE(f->lbAnzahl->text(), QStringLiteral("Anzahl: 3000"));
        const QString datei = m_p->umgebung.pfad(QStringLiteral("Liste.csv"));
        // Takes the place of the user when a dialog opens and returns the dialog's result. A
        // dialog other than the export is rejected, which would leave the file unwritten.
        m_p->weiter = [&datei](QDialog& d) {
            auto* e = qobject_cast<TFExport*>(&d);
            if (!e)
                return int(QDialog::Rejected);
            e->show();
            e->rbZielDatei->click();
            e->rbFormatTextCSV->click();
            e->edExportDatei->setText(datei);
            // Keeps the export from opening the finished file in another program.
            e->cbDateiZeigen->setChecked(false);
            e->btnExport->click();
            // The dialog was shown by hand above, so being still visible means that the export did
            // not close it; that is passed on as a rejection.
            return e->isVisible() ? int(QDialog::Rejected) : e->result();
        };
        f->PageControlAdressen->setCurrentWidget(f->findChild<QWidget*>(QStringLiteral("tsExport")));
        f->btnExport->click();
        QProcess leser;
        // Prints three counts: rows without the heading, rows containing MITMAIL, and data rows
        // whose first field is X. "3000 0 3000" therefore says complete, filtered and in the right
        // column.
        leser.start(python, {QStringLiteral("-c"),
                             QStringLiteral("import csv,sys\n"
                                            "z=list(csv.reader(open(sys.argv[1],encoding='cp1252',errors='replace')))\n"
                                            "print(len(z)-1, sum(1 for r in z if 'MITMAIL' in r), sum(1 for r in z[1:] if r[0]=='X'))"),
                             datei});
        QVERIFY(leser.waitForFinished(30000));
        QCOMPARE(QString::fromUtf8(leser.readAllStandardOutput()).trimmed(), QStringLiteral("3000 0 3000"));
    }

    void sortierungen()
    {
        const int u = FHaupt->UserNr;
        // Inserted as b, c, a. By name Xaver, Yvonne, Zorro give c, a, b. By postcode c comes
        // first with 10000; a and b share 20000, so the town decides and Altona stands before
        // Hamburg.
        TFAuswertAdress* f = oeffnen({zeile(u, 1, "b", {}, {}, "20000", "Hamburg", "Zorro"), zeile(u, 2, "c", {}, {}, "10000", "Berlin", "Xaver"),
                                      zeile(u, 3, "a", {}, {}, "20000", "Altona", "Yvonne")});
        // "Keine" stands last, so it also has to undo the sort chosen before it and return to the
        // order of insertion.
        const QList<QPair<const char*, QStringList>> faelle = {{"rbSortSuchname", {"a", "b", "c"}},
                                                               {"rbSortName", {"c", "a", "b"}},
                                                               {"rbSortPlzOrt", {"c", "a", "b"}},
                                                               {"rbSortKeine", {"b", "c", "a"}}};
        for (const auto& [knopf, erwartet] : faelle) {
            f->findChild<QRadioButton*>(QLatin1String(knopf))->click();
            QCOMPARE(suchnamen(f), erwartet);
        }
        // The menu's postcode-town item sorts by postcode and town.
        f->rbSortKeine->click();
        // No sort is active at this point, so the order c, a, b can only come from the menu item.
        // It must also switch the radio button, or menu and page would show different states.
        f->popUpAugewAdressen->findChild<QAction*>(QStringLiteral("mnuSortPlzOrt"))->trigger();
        QVERIFY(f->rbSortPlzOrt->isChecked());
        QCOMPARE(suchnamen(f), (QStringList{"c", "a", "b"}));
    }

    void dateinameEindeutig_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("ergebnis");
        QTest::newRow("Punkt") << "VERKAUF1" << "Brief.doc" << "Brief_161226_1430_VERKAUF1.doc";
        // The addition goes in at the first dot, not before the last extension: "Brief" +
        // "_161226_1430_VERKAUF1" + ".v2.doc".
        QTest::newRow("zwei Punkte") << "VERKAUF1" << "Brief.v2.doc" << "Brief_161226_1430_VERKAUF1.v2.doc";
        // Without a dot there is no place to insert, and the name comes back unchanged.
        QTest::newRow("ohne Punkt") << "VERKAUF1" << "Brief" << "Brief";
        QTest::newRow("leer") << "VERKAUF1" << "  " << "  ";
        // In the user name the two dots vanish and each slash becomes "_", so "../VER/KAUF" turns
        // into "_VER_KAUF". With the separator before it that gives two underscores.
        QTest::newRow("Schrägstrich im Namen") << "../VER/KAUF" << "Brief.doc" << "Brief_161226_1430__VER_KAUF.doc";
    }

    void dateinameEindeutig()
    {
        QFETCH(QString, user);
        QFETCH(QString, name);
        QFETCH(QString, ergebnis);
        TFAuswertAdress* f = oeffnen({});
        // Holds the clock at 16 December 2026, 14:30:59 while it is in scope. The name carries
        // day, month, two-digit year, hour and minute; the seconds are cut off, not rounded up to
        // 1431.
        const FesteUhr uhr(QDateTime(QDate(2026, 12, 16), QTime(14, 30, 59)));
        const QString vorher = FHaupt->UserName;
        FHaupt->UserName = user;
        const QString neu = f->_Dateiname_Eindeutig(name);
        // Put back before the comparison, because a failing QCOMPARE leaves the function at once
        // and would skip it.
        FHaupt->UserName = vorher;
        QCOMPARE(neu, ergebnis);
        QVERIFY(!neu.contains(QLatin1Char('/')));
    }

    // The change runs over the shown rows: an address listed twice is changed
    // once, a hidden row and another user's row stay, an empty category
    // becomes NULL, a row whose address is gone is skipped.
    void aendern()
    {
        TFAuswertAdress* f = oeffnen(laufListe());
        // Leaves A1, A2, B, C and Z, so the run should reach the addresses 1, 2 and 3.
        f->rbFilterMitEMail->click();
        // Ticks category and region for the change. No category is chosen afterwards, which is the
        // case that must write NULL.
        f->cbAenderKategorie->click();
        f->cbAenderRegion->click();
        f->lcRegion->setCurrentIndex(f->lcRegion->findText(QStringLiteral("Nord")));
        // The fixture already gives every address region 4. Clearing it once the window is filled
        // makes a 4 found later proof that the run wrote it.
        test::GestartetesProgramm::ausfuehren(QStringLiteral("update ADRESS set REGION = null"));
        QVERIFY(f->BtAenderung->isEnabled());
        m_p->prompts.answer(PromptButton::Yes);
        f->BtAenderung->click();
        QCOMPARE(m_p->prompts.texts().last(), QStringLiteral("Die ausgewählten Adressen wurden geändert."));
        QCOMPARE(anzahl(QStringLiteral("select list(NUMMER, ',') from (select NUMMER from ADRESS where KATEGORIENR is null order by NUMMER)")),
                 0);
        // Asks for both changed fields together: 1, 2 and 3 have lost the category and received
        // region 4.
        QCOMPARE(m_p->gelesen(QStringLiteral("select list(NUMMER, ',') from (select NUMMER from ADRESS where KATEGORIENR is null and "
                                             "REGION = 4 order by NUMMER)"))
                     .toString(),
                 QStringLiteral("1,2,3"));
        // Addresses 4, 5 and 6 keep category 1: 4 is in another user's list, 5 is hidden by the
        // criterion, and 6 is not listed at all.
        QCOMPARE(anzahl(QStringLiteral("select count(*) from ADRESS where KATEGORIENR = 1")), 3);
    }

    // A failure at the third address undoes the whole run and reports no
    // success; local mode refuses before anything runs.
    void aendernAllesOderNichts()
    {
        TFAuswertAdress* f = oeffnen(laufListe());
        // The exception needs a statement of its own before the trigger, since the trigger refers
        // to it by name.
        test::GestartetesProgramm::ausfuehren(QStringLiteral(
            "create exception E_TEST 'Test: dritte Adresse'"));
        // Fails at address 3, when 1 and 2 have already been updated within the same run; only
        // then does the rollback have something to undo.
        test::GestartetesProgramm::ausfuehren(QStringLiteral(
            "create trigger ADRESS_TEST for ADRESS before update as begin if (new.NUMMER = 3) then exception E_TEST; end"));
        f->cbAenderKategorie->click();
        m_p->prompts.answer(PromptButton::Yes);
        f->BtAenderung->click();
        QVERIFY(!m_p->prompts.texts().contains(QStringLiteral("Die ausgewählten Adressen wurden geändert.")));
        // Nobody has lost the category, so the updates of 1 and 2 were taken back together with
        // the failed one.
        QCOMPARE(anzahl(QStringLiteral("select count(*) from ADRESS where KATEGORIENR is null")), 0);

        // Switched on for this one click and off again before the comparison, so a failure does
        // not leave the mode set.
        _dataGlobal->OfflineModus = true;
        f->BtAenderung->click();
        _dataGlobal->OfflineModus = false;
        QCOMPARE(m_p->prompts.texts().last(), QStringLiteral("Im Offline-Modus sind keine Datenänderungen erlaubt!"));
    }

    // Each address is committed with its list rows: the run stops at the
    // refused address 3, named in the message; 1 and 2 are gone with their
    // rows, 3 and 5 stay listed, the hidden and the other user's rows stay.
    void loeschen()
    {
        TFAuswertAdress* f = oeffnen(laufListe());
        // Fixes the order of the run as A1, A2, B, C, E, Z. Only with 1 and 2 ahead of 3 is it
        // settled which addresses are gone when it stops.
        f->rbSortSuchname->click();
        f->cbAenderLoeschen->click();
        m_p->prompts.answer(PromptButton::Yes);
        f->BtLoeschen->click();
        const QString meldung = m_p->prompts.texts().last();
        // The message must name the address and give the reason, dependent records; the contact in
        // the fixture causes the refusal.
        QVERIFY2(meldung.contains(QStringLiteral("\"Cäsar\" (Nr. 3)")) && meldung.contains(QStringLiteral("abhängige")), qPrintable(meldung));
        // Unlike the change run, what was done before the failure stays done: 1 and 2 are deleted,
        // and 5 was not reached although it is shown.
        QCOMPARE(m_p->gelesen(QStringLiteral("select list(NUMMER, ',') from (select NUMMER from ADRESS order by NUMMER)")).toString(),
                 QStringLiteral("3,4,5,6"));
        QCOMPARE(suchnamen(f), (QStringList{"C", "E", "Z"}));
        QCOMPARE(f->lbAnzahl->text(), QStringLiteral("Anzahl: 3"));
        QCOMPARE(anzahl(QStringLiteral("select count(*) from ADRESSEN where SUCHNAME = 'D'")), 1);
    }

    // One action per shown row (twice for the address listed twice), the
    // contact name of the row; costs that are no number book nothing; a
    // failure at the third row leaves nothing and shows no success.
    void aktionen()
    {
        const int u = FHaupt->UserNr;
        // Adds a second row for address 2, this time with a contact. It shows that the contact
        // name is taken from the list row and not from the address.
        TFAuswertAdress* f = oeffnen(laufListe() << zeile(u, 2, "B2", QStringLiteral("Frau Kurz"), QStringLiteral("k@x.de")));
        f->rbFilterMitEMail->click();
        f->PageControlAdressen->setCurrentWidget(f->findChild<QWidget*>(QStringLiteral("tsAktionAendern")));
        // Subject and document come from the only kind of action in the fixture, 'Brief' with
        // 'Brief.doc'. The file name receives its addition at the dot and therefore begins with
        // "Brief_".
        QCOMPARE(f->tAktionsThema->text(), QStringLiteral("Brief"));
        QVERIFY(f->edAktionSetzenExterneDatei->text().startsWith(QStringLiteral("Brief_")));

        // The costs are checked before anything is booked: the message names the field and AKTION
        // stays empty.
        f->dbAktionSetzenKosten->setText(QStringLiteral("abc"));
        m_p->prompts.answer(PromptButton::Yes);
        f->btnAktionEintragen->click();
        QCOMPARE(m_p->prompts.texts().last(), QStringLiteral("Ungültiger Eintrag im Feld Kosten!"));
        QCOMPARE(anzahl(QStringLiteral("select count(*) from AKTION")), 0);

        test::GestartetesProgramm::ausfuehren(QStringLiteral("create exception E_TEST 'Test: dritte Aktion'"));
        // The rows A1, A2 and B get their actions before the trigger stops at C, so the empty
        // table afterwards proves a rollback.
        test::GestartetesProgramm::ausfuehren(QStringLiteral(
            "create trigger AKTION_TEST for AKTION before insert as begin if (new.ADRESSNR = 3) then exception E_TEST; end"));
        // Empty costs are allowed, unlike "abc", and are stored as NULL; the query at the end asks
        // for that.
        f->dbAktionSetzenKosten->clear();
        m_p->prompts.answer(PromptButton::Yes);
        f->btnAktionEintragen->click();
        // The failure is reported in fenster and not among the prompts, so both lists go into the
        // output if the check fails.
        QVERIFY2(m_p->fenster.value(0).startsWith(QStringLiteral("btnAktionEintragenClick: Fehler beim Erstellen einer Aktion.")),
                 qPrintable(m_p->fenster.join('|') + m_p->prompts.texts().join('|')));
        QVERIFY(!m_p->prompts.texts().contains(QStringLiteral("Die Aktion wurde in den ausgewählten Adressen gespeichert.")));
        QCOMPARE(anzahl(QStringLiteral("select count(*) from AKTION")), 0);

        // With the trigger gone the same click on the same entries must succeed, so the failed run
        // has left the window usable.
        test::GestartetesProgramm::ausfuehren(QStringLiteral("drop trigger AKTION_TEST"));
        m_p->prompts.answer(PromptButton::Yes);
        f->btnAktionEintragen->click();
        QCOMPARE(m_p->prompts.texts().last(), QStringLiteral("Die Aktion wurde in den ausgewählten Adressen gespeichert."));
        // coalesce is needed because joining text with NULL gives NULL, which list would leave
        // out. Read by NUMMER the actions follow the rows: 1 twice, 2, 3, then 2 again with Frau
        // Kurz. Z produces none, as address 99 does not exist.
        QCOMPARE(m_p->gelesen(QStringLiteral("select list(ADRESSNR || ':' || coalesce(ADRESSASPNAME, '-'), ',') from (select ADRESSNR, "
                                             "ADRESSASPNAME from AKTION where THEMA = 'Brief' and KOSTEN is null and AKTARTNR = 1 "
                                             "order by NUMMER)"))
                     .toString(),
                 QStringLiteral("1:-,1:-,2:-,3:-,2:Frau Kurz"));
    }

    // The button waits for recipient and kind; a recipient that is no login
    // is refused before anything is made; a duration "x" counts as 0.
    void aufgaben()
    {
        TFAuswertAdress* f = oeffnen(laufListe());
        f->rbFilterMitEMail->click();
        QVERIFY(!f->btnAufgabenEintragen->isEnabled());
        // Any typed text counts as a recipient for the button; whether it is a login is checked on
        // the click. The kind is still missing here, so the button stays disabled.
        f->CBEmpfaenger->setEditText(QStringLiteral("Niemand"));
        QVERIFY(!f->btnAufgabenEintragen->isEnabled());
        f->findChild<QRadioButton*>(QStringLiteral("rbArtTelefon"))->click();
        QVERIFY(f->btnAufgabenEintragen->isEnabled());
        m_p->prompts.answer(PromptButton::Yes);
        f->btnAufgabenEintragen->click();
        QVERIFY2(m_p->prompts.texts().last().contains(QStringLiteral("kein Benutzer")), qPrintable(m_p->prompts.texts().last()));
        QCOMPARE(anzahl(QStringLiteral("select count(*) from AUFGABEN")), 0);

        test::GestartetesProgramm::ausfuehren(QStringLiteral("create exception E_TEST 'Test: dritte Aufgabe'"));
        // As with the actions, address 1 has been served twice and address 2 once when address 3
        // fails.
        test::GestartetesProgramm::ausfuehren(QStringLiteral(
            "create trigger AUFGABEN_TEST for AUFGABEN before insert as begin if (new.ADRESSNR = 3) then exception E_TEST; end"));
        // Any case of the login; stored as the login is spelt.
        QVERIFY(FHaupt->AppGuard->CustomData().LoadFromText(QStringLiteral("U~1~Eva Meier~~1~0~0~~Meier~\r\nG~1~ Default~1~\r\n")));
        // Typed in small letters on purpose; the last query looks for the recipient 'Meier' as the
        // login spells it.
        f->CBEmpfaenger->setEditText(QStringLiteral("meier"));
        f->edDauer->setText(QStringLiteral("x"));
        f->cbAufgabe->setCurrentText(QStringLiteral("prüfen"));
        m_p->prompts.answer(PromptButton::Yes);
        f->btnAufgabenEintragen->click();
        QVERIFY2(m_p->fenster.value(0).startsWith(QStringLiteral("btnAufgabenEintragenClick: Fehler beim Erstellen einer Aufgabe.")),
                 qPrintable(m_p->fenster.join('|') + m_p->prompts.texts().join('|')));
        QCOMPARE(anzahl(QStringLiteral("select count(*) from AUFGABEN")), 0);

        test::GestartetesProgramm::ausfuehren(QStringLiteral("drop trigger AUFGABEN_TEST"));
        m_p->prompts.answer(PromptButton::Yes);
        f->btnAufgabenEintragen->click();
        QCOMPARE(m_p->prompts.texts().last(), QStringLiteral("Die Aufgabe bzw. der Termin wurde für die ausgewählten Adressen erstellt."));
        // One task per shown row: 1 twice, then 2 and 3, and none for the missing address 99. The
        // duration "x" has become 0.
        QCOMPARE(m_p->gelesen(QStringLiteral("select list(ADRESSNR, ',') from (select ADRESSNR from AUFGABEN where ART = 'Telefon' and "
                                             "DAUER = 0 and AUFGABE_KZ = 4 and EMPFAENGER = 'Meier' order by NUMMER)"))
                     .toString(),
                 QStringLiteral("1,1,2,3"));
    }

    // The address window's list buttons open the window on their page with
    // the marked addresses; the toggle shows all pages and back only that one.
    void ausDemAdressfenster()
    {
        // The number of the address to show is passed through a global variable. It must be back
        // at 0 at the end of the test.
        AdressNr_Anzeigen = 1;
        auto* a = new TFAdressen(FHaupt);
        FHaupt->_Kind_Zeigen(a);
        // Marks the six addresses of the fixture; the list opened next has to contain exactly
        // these.
        a->grdSuchnamen->selectAll();
        QVERIFY(a->btnAktionen->isEnabled());
        a->btnAktionen->click();
        QVERIFY(FAuswertAdress);
        TFAuswertAdress* f = FAuswertAdress;
        QCOMPARE(f->PageControlAdressen->currentWidget()->objectName(), QStringLiteral("tsAktionAendern"));
        int sichtbar = 0;
        // The pages stay in the tab widget and are merely hidden, so visible tabs are counted
        // here; count() would include the hidden ones.
        for (int i = 0; i < f->PageControlAdressen->count(); ++i)
            sichtbar += f->PageControlAdressen->isTabVisible(i);
        QCOMPARE(sichtbar, 1);
        QCOMPARE(f->anzahl(), 6);
        QCOMPARE(f->lbAnzahl->text(), QStringLiteral("Anzahl: 6"));
        f->speedWeitereMoeglichkeiten->click();
        QCOMPARE(f->PageControlAdressen->count(), 6);
        for (int i = 0; i < 6; ++i)
            QVERIFY(f->PageControlAdressen->isTabVisible(i));
        f->speedWeitereMoeglichkeiten->click();
        sichtbar = 0;
        for (int i = 0; i < f->PageControlAdressen->count(); ++i)
            sichtbar += f->PageControlAdressen->isTabVisible(i);
        QCOMPARE(sichtbar, 1);
        QCOMPARE(f->PageControlAdressen->currentWidget()->objectName(), QStringLiteral("tsAktionAendern"));

        // The serial letter page sits on its tab, wired to the window: a
        // chosen type empties the action page's remark; a run saves the list first.
        auto* serien = f->findChild<SerienbriefSeite*>();
        // Both callbacks are checked for being set before they are called below, since calling an
        // empty std::function throws.
        QVERIFY(serien && serien->vorDemLauf && serien->artGewaehlt);
        QCOMPARE(serien->parentWidget()->objectName(), QStringLiteral("tsSerienbrief"));
        f->dbAktionSetzenInternBem->setPlainText(QStringLiteral("alt"));
        serien->artGewaehlt(0);
        QVERIFY(f->dbAktionSetzenInternBem->toPlainText().isEmpty());
        QVERIFY(serien->vorDemLauf());

        // Marked rows dragged in are added to the list.
        AdressAuswahlDaten daten(a, {1, 2});
        // A drop is preceded by an enter event in a real drag, so both are sent. They go to the
        // viewport, because that is where a scroll area receives drag events.
        QDragEnterEvent betreten(QPoint(10, 10), Qt::CopyAction, &daten, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(f->grdErgebnis->viewport(), &betreten);
        QVERIFY(betreten.isAccepted());
        QDropEvent fallen(QPointF(10, 10), Qt::CopyAction, &daten, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(f->grdErgebnis->viewport(), &fallen);
        // The list grows from 6 to 12. daten is given only the numbers 1 and 2, but the six rows
        // in the address window are still marked.
        QCOMPARE(f->lbAnzahl->text(), QStringLiteral("Anzahl: 12"));

        // Another button: the old list is cleared first.
        a->btnDatenAendern->click();
        // The other button brings up a new window instead of turning the pages of the old one; f
        // must not be used after this point.
        QVERIFY(FAuswertAdress && FAuswertAdress != f);
        QCOMPARE(FAuswertAdress->PageControlAdressen->currentWidget()->objectName(), QStringLiteral("tsDatenAendern"));
        // Six rows and not 18: the twelve old ones were removed before the marked addresses were
        // written again.
        QCOMPARE(anzahl(QStringLiteral("select count(*) from ADRESSEN")), 6);
        FAuswertAdress->close();
        QCOMPARE(AdressNr_Anzeigen, 0);
    }

    // The picked contact's mail, else the address's; a cleared contact
    // falls back to the address's mail, and the row keeps it when posted.
    void ansprechpartner()
    {
        TFAuswertAdress* f = oeffnen({zeile(FHaupt->UserNr, 6, "F", {}, {})});
        QString gewaehlt;
        // Stands in for the user in the contact picker. The name is captured by reference, so
        // assigning gewaehlt before a click decides which contact is picked. If the contact is not
        // offered, the picker is rejected and the following comparison fails.
        m_p->weiter = [&gewaehlt](QDialog& d) {
            auto* picker = qobject_cast<TFAnsprechList*>(&d);
            if (!picker || !picker->ibAnsprech->locate(QStringLiteral("NAME"), gewaehlt))
                return int(QDialog::Rejected);
            // locate moves the dataset; the grid is set to the same row explicitly, so that OK
            // takes over the contact meant.
            picker->wwDBGrid1->setCurrentIndex(picker->wwDBGrid1->model()->index(picker->ibAnsprech->currentRow(), 0));
            picker->btnOK->click();
            return picker->result();
        };
        const auto wert = [f](const char* feld) { return f->ibAdressen->value(QLatin1String(feld)).toString(); };
        gewaehlt = QStringLiteral("Frau Zwei");
        f->comboAnsprech->click();
        QCOMPARE(wert("ASPANSCHRNAME") + '|' + wert("ASPANSCHRANREDE") + '|' + wert("EMAIL"), QStringLiteral("Frau Zwei|Frau|zwei@x.de"));
        gewaehlt = QStringLiteral("Herr Drei");
        f->comboAnsprech->click();
        // Contact 3 has no mail, so the row gets that of address 6. The mail of Frau Zwei from the
        // pick before must not remain.
        QCOMPARE(wert("ASPANSCHRNR") + '|' + wert("EMAIL"), QStringLiteral("3|f@x.de"));

        // Blanks count as a cleared name. Number and form of address have to go with it, or the
        // row would still point to Herr Drei.
        f->ibAdressen->setValue(QStringLiteral("ASPANSCHRNAME"), QStringLiteral("  "));
        f->ibAdressen->post();
        // coalesce makes the NULL fields visible as 0 and "-"; without it one NULL would turn the
        // whole joined text into NULL.
        QCOMPARE(m_p->gelesen(QStringLiteral("select coalesce(ASPANSCHRNR, 0) || '|' || coalesce(ASPANSCHRANREDE, '-') || '|' || EMAIL "
                                             "from ADRESSEN"))
                     .toString(),
                 QStringLiteral("0|-|f@x.de"));
    }

    // Ctrl+Del on the grid removes the current list row after the question;
    // No keeps it. The address itself stays.
    void zeileLoeschen()
    {
        const int u = FHaupt->UserNr;
        TFAuswertAdress* f = oeffnen({zeile(u, 1, "A", {}, {}), zeile(u, 2, "B", {}, {}), zeile(u, 3, "C", {}, {})});
        f->grdErgebnis->setFocus();
        // Rows count from 0, so this is B. Deleting the middle row shows that the current row goes
        // and not the first or last one.
        QVERIFY(f->ibAdressen->moveTo(1));
        m_p->prompts.answer(PromptButton::No);
        QTest::keyClick(f->grdErgebnis, Qt::Key_Delete, Qt::ControlModifier);
        QCOMPARE(anzahl(QStringLiteral("select count(*) from ADRESSEN")), 3);
        m_p->prompts.answer(PromptButton::Yes);
        QTest::keyClick(f->grdErgebnis, Qt::Key_Delete, Qt::ControlModifier);
        // Both key presses asked, the one answered with No as well.
        QCOMPARE(m_p->prompts.messages(), QStringList(2, QStringLiteral("Datensatz löschen?")));
        QCOMPARE(m_p->gelesen(QStringLiteral("select list(SUCHNAME, ',') from (select SUCHNAME from ADRESSEN where USERNR = %1 "
                                             "order by NUMMER)")
                                  .arg(u))
                     .toString(),
                 QStringLiteral("A,C"));
        QCOMPARE(f->lbAnzahl->text(), QStringLiteral("Anzahl: 2"));
        QCOMPARE(anzahl(QStringLiteral("select count(*) from ADRESS")), 6);
        // A Del without Ctrl removes nothing.
        QTest::keyClick(f->grdErgebnis, Qt::Key_Delete);
        // Still two questions, so the plain key was ignored before any question was asked.
        QCOMPARE(m_p->prompts.messages().size(), qsizetype(2));
        QCOMPARE(anzahl(QStringLiteral("select count(*) from ADRESSEN")), 2);
    }

    // Both lists print exactly the rows shown, in the grid's order, with the
    // count shown; read back from the PDFs by Ghostscript. The criteria hide
    // a row without mail, one with '' as mail or contact, one with a contact
    // and another user's row; each sort differs from the rows' order.
    void drucken_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("sortierung");
        QTest::addColumn<QStringList>("gezeigt");
        QTest::addColumn<QStringList>("fehlt");
        // The mails of ANTON, CAESAR and DORA have a value. By name they read Anna KG, Mitte GmbH,
        // Zora AG, hence CAESAR, DORA, ANTON, which differs from the order of insertion.
        QTest::newRow("mit eMail, Name") << "rbFilterMitEMail" << "rbSortName" << QStringList{"CAESAR", "DORA", "ANTON"}
                                         << QStringList{"VERSTECKT", "BERTA", "FREMD", "Frau Zwei"};
        // ANTON, VERSTECKT and DORA have NULL as contact; BERTA has '' and drops out. The
        // postcodes 01067, 10115 and 80331 put DORA first.
        QTest::newRow("ohne Asp., Plz-Ort") << "rbFilterOhneAsp" << "rbSortPlzOrt" << QStringList{"DORA", "ANTON", "VERSTECKT"}
                                            << QStringList{"CAESAR", "Kontakt", "BERTA", "FREMD", "Frau Zwei"};
    }

    void drucken()
    {
        QFETCH(QString, filter);
        QFETCH(QString, sortierung);
        QFETCH(QStringList, gezeigt);
        QFETCH(QStringList, fehlt);
        ZV_AUSSENLESER(gs, "gs", "ghostscript");
        QVERIFY(test::berichteInstallieren(QStringLiteral(ZV_BERICHTE_ORDNER), m_p->umgebung.pfad(QStringLiteral("Reports"))));
        const QString ausgabe = m_p->umgebung.pfad(QStringLiteral("Ausgabe"));
        QDir().mkpath(ausgabe);
        const int u = FHaupt->UserNr;
        TFAuswertAdress* f = oeffnen({zeile(u, 1, "ANTON", {}, "a@x.de", "10115", "Berlin", "Zora AG"),
                                      zeile(u, 3, "CAESAR", QStringLiteral("Kontakt"), "c@x.de", "20095", "Hamburg", "Anna KG"),
                                      zeile(u, 5, "VERSTECKT", {}, {}, "80331", "München", "Emil"),
                                      zeile(u, 6, "BERTA", QString(), QString(), "90402", "Nürnberg", "Berta OHG"),
                                      zeile(u, 4, "DORA", {}, "d@x.de", "01067", "Dresden", "Mitte GmbH"),
                                      zeile(u + 1, 2, "FREMD", {}, "b@x.de", "00000", "Aachen", "Aaa")});
        // Criterion and sort are set on the window alone; the reports have to follow what the grid
        // then shows.
        f->findChild<QRadioButton*>(filter)->click();
        f->findChild<QRadioButton*>(sortierung)->click();
        QCOMPARE(suchnamen(f), gezeigt);

        const QStringList berichte{QStringLiteral("Adressliste"), QStringLiteral("AdressenlisteAnsprech")};
        TRavePrintDialog::setStandardFabriken([ausgabe, berichte](TRavePrintDialog&) { return std::make_unique<test::BerichteInDateien>(ausgabe, berichte); },
                                              {}, {});
        f->BtDrucken->click();
        // Emptied before the checks, because a failing check leaves the function and the static
        // factories would stay set.
        TRavePrintDialog::setStandardFabriken({}, {}, {});
        for (const QString& b : berichte) {
            // simplified reduces line breaks and runs of blanks to single blanks, so the layout of
            // the page does not affect the search.
            const QString text = test::ghostscriptText(gs, ausgabe + u'/' + b + QStringLiteral(".pdf")).simplified();
            qsizetype vorher = -1;
            for (const QString& such : gezeigt) {
                const qsizetype stelle = text.indexOf(such);
                // Each name must stand after the one before it. A missing name has position -1,
                // which is not greater than the starting value -1, so the same check catches it.
                QVERIFY2(stelle > vorher, qPrintable(b + u' ' + such + QStringLiteral("\n") + text));
                vorher = stelle;
            }
            for (const QString& such : fehlt)
                QVERIFY2(!text.contains(such), qPrintable(b + u' ' + such + QStringLiteral("\n") + text));
            // The line with the count is looked for in this report; the contact list is checked
            // for its rows alone.
            if (b == QLatin1String("Adressliste"))
                QVERIFY2(text.contains(QStringLiteral("Anzahl Adressen: %1").arg(gezeigt.size())), qPrintable(text));
        }
        QCOMPARE(f->lbAnzahl->text(), QStringLiteral("Anzahl: %1").arg(gezeigt.size()));
    }

    // Drawn at its first size and maximised with rows; with ZV_FENSTERBILDER
    // set to a folder the pictures are saved there.
    void fensterbild()
    {
        TFAuswertAdress* f = oeffnen(laufListe());
        // Makes the remaining pages available before the action page is brought to the front, so
        // the window is drawn with its full row of tabs.
        f->speedWeitereMoeglichkeiten->click();
        f->PageControlAdressen->setCurrentWidget(f->findChild<QWidget*>(QStringLiteral("tsAktionAendern")));
        // The first round keeps the size the window comes up with; the second enlarges it before
        // showing and measuring again.
        for (const char* wie : {"erste", "gross"}) {
            if (QLatin1String(wie) == QLatin1String("gross"))
                f->resize(1400, 1000);
            f->show();
            test::fensterbildPruefen(f, QStringLiteral("Auswertung"), QLatin1String(wie));
            // At either size the grid must have room for at least three rows of default height;
            // the name of the round is printed if it has not.
            QVERIFY2(f->grdErgebnis->viewport()->height() >= 3 * f->grdErgebnis->verticalHeader()->defaultSectionSize(), wie);
        }
    }
};

QTEST_MAIN(TstAuswertAdress)
#include "tst_auswertadress.moc"

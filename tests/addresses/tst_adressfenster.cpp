// The address window driven offscreen in the program started in-process, on
// a small fixture: filtering, following an address with its contacts,
// activities and tasks, saving on leaving, positioning, the empty result,
// local-mode refusals, the menu and the /KDNR start.

#include "addresses/AdressStandardfilter.h"
#include "addresses/Adressen.h"
#include "addresses/Ansprech.h"
#include "components/Bildlisten.h"
#include "components/DataInspector.h"
#include "components/InfoPanel.h"
#include "core/ApplicationGuardPWDlg.h"
#include "core/Export.h"
#include "core/Fehler.h"
#include "core/Haupt.h"
#include "core/Programm.h"
#include "core/dataGlobal.h"
#include "components/vqcCheckBox.h"
#include "components/vqcComboBox.h"
#include "components/vqcEdit.h"
#include "components/zubDatePicker.h"
#include "database/Connection.h"
#include "database/DataSet.h"
#include "database/Query.h"
#include "database/Transaction.h"
#include "database/ui/DataSetModel.h"
#include "platform/GeschuetzteEinstellungen.h"
#include "platform/Prompt.h"
#include "reports/Datenverbindungen.h"
#include "tests/addresses/Adressfenster.h"
#include "tests/support/Anmeldung.h"
#include "tests/support/TestDatenbank.h"
#include "tests/support/GestartetesProgramm.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTableView>
#include <QSet>
#include <QTabBar>
#include <QTest>

#include <functional>

using namespace zv;

namespace {

// init() hands this to anlegen() together with the fixture, so each test's database is set up with
// it.
const QString kPasswort = QStringLiteral("masterkey");
// The refusal is compared as a whole, line break included, by
// lokalbetriebVerweigertServerdatensatz() and verweigertesSpeichernHaeltFensterOffen(); a changed
// wording in the program has to be followed here.
const QString kAendernVerboten = QStringLiteral("Ein Server-Datensatz kann im Offline-Betrieb nicht geändert werden!\r\n"
                                                "Sie können im Offline-Betrieb nur Daten ändern, die Sie auch Offline erstellt haben.");

// Server rows (OFFLINEDS 'N'): addresses 1 to 4, contacts, activities, tasks.
const char* const kFixture[] = {
    "update SYSTEM set OFFLINE = 'N'",
    "alter sequence GEN_ADRESS restart with 100",
    "alter sequence GEN_ANSPRECH restart with 100",
    "insert into AKTART (NUMMER, BEZEICH) values (1, 'Brief')",
    "insert into REART (NUMMER, BEZEICH) values (1, 'Anruf')",
    "insert into ADRESS (NUMMER, SUCHNAME, NAME, ORT, KUNDENNR, KONTAKT_MERKEN) values (1, 'MÜ', 'Mü Handel', 'München', '1001', 'J')",
    "insert into ADRESS (NUMMER, SUCHNAME, NAME, ORT, KUNDENNR, KONTAKT_MERKEN) values (2, 'MÜLLER', 'Müller GmbH', 'Stuttgart', '1002', 'N')",
    "insert into ADRESS (NUMMER, SUCHNAME, NAME, ORT, KUNDENNR, KONTAKT_MERKEN) values (3, 'SCHMIDT', 'Schmidt KG', 'Dresden', '2001', 'N')",
    "insert into ADRESS (NUMMER, SUCHNAME, NAME, ORT, KUNDENNR, KONTAKT_MERKEN) values (4, 'ZANDER', 'Zander', 'Erfurt', '3001', 'N')",
    "insert into ADRESS (NUMMER, SUCHNAME, NAME, KONTAKT_MERKEN) values (-1, 'VERSTECKT', 'Versteckt', 'N')",
    "insert into ANSPRECH (NUMMER, ADRESSNR, NAME, ASPANSCHR) values (1, 2, 'Hans Becker', 'J')",
    "insert into ANSPRECH (NUMMER, ADRESSNR, NAME, ASPANSCHR) values (2, 2, 'Eva Roth', 'N')",
    "insert into ANSPRECH (NUMMER, ADRESSNR, NAME, ASPANSCHR) values (3, 1, 'Petra Becker', 'J')",
    "insert into AKTION (NUMMER, ADRESSNR, AKTARTNR, DATUM, ANTWORT, THEMA) values (1, 2, 1, '2025-03-10 14:00', 'J', 'Angebot')",
    "insert into AKTION (NUMMER, ADRESSNR, AKTARTNR, DATUM, THEMA) values (2, 1, 1, '2025-03-11 14:00', 'Brief')",
    "insert into REAKTION (NUMMER, ADRESSNR, REAARTNR, DATUM, THEMA) values (1, 2, 1, '2025-03-15 11:00', 'Rückruf')",
    "insert into AUFGABEN (NUMMER, ADRESSNR, TERMIN, ART, ERLEDIGT, AKTIONNR, DAUER) values (1, 2, '2025-03-31 10:00', 'Telefon', 'N', 1, 0.5)",
    "insert into AUFGABEN (NUMMER, ADRESSNR, TERMIN, ART, ERLEDIGT, DAUER) values (2, 2, '2025-04-02 09:00', 'Besuch', 'J', 12)",
    "insert into AUFGABEN (NUMMER, ADRESSNR, TERMIN, ART, ERLEDIGT) values (3, 3, '2025-04-02 10:00', 'Aufgabe', 'N')",
};

} // namespace

// Each private slot is a test of its own. QTest calls init() before it and cleanup() after it, so
// a test gets a fresh database and program and may change rows freely. The helpers above the slots
// start the program, open the window through the menu and read the grids through their models.
// Results are checked twice where it matters: in the widgets and, through gespeichert(), in the
// database.
class TstAdressfenster : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::GestartetesProgramm> m_p;

    // init() only creates the database; the program runs from this call on. A test can therefore
    // store settings or add rows before it. QVERIFY leaves only the function it stands in, so a
    // failed start is recorded as a failure while control goes back to the calling test.
    void starten(const QStringList& argumente = {QStringLiteral("/UAdmin")}) { QVERIFY(m_p->starten(argumente)); }

    // Looks at the widget inside each child frame and keeps those of the address window type, so
    // other child windows added by a test are not counted. subWindowList() delivers the frames in
    // creation order, which makes the last entry the newest window.
    static QList<TFAdressen*> fenster()
    {
        QList<TFAdressen*> liste;
        for (QMdiSubWindow* k : FHaupt->MdiArea->subWindowList())
            if (auto* f = qobject_cast<TFAdressen*>(k->widget()))
                liste << f;
        return liste;
    }

    // Goes the user's way through the menu action. If the program refuses a second window, the one
    // already open is returned; null means that no address window exists at all.
    TFAdressen* ueberMenueOeffnen()
    {
        FHaupt->findChild<QAction*>(QStringLiteral("Adressen2"))->trigger();
        const auto f = fenster();
        return f.isEmpty() ? nullptr : f.last();
    }

    // Reads column 0 through the grid's model, so it shows what the user sees. While a long list
    // is still being read, these are only the rows that have arrived so far.
    static QStringList liste(TFAdressen* f)
    {
        QStringList namen;
        for (int z = 0; z < f->grdSuchnamen->model()->rowCount(); ++z)
            namen << f->grdSuchnamen->model()->index(z, 0).data().toString();
        return namen;
    }

    static void waehle(TFAdressen* f, const QString& suchname) { test::adresseWaehlen(f, suchname); }

    // Finds the column by its title, not its position, so the tests survive a changed column
    // order. With an unknown title s stays -1, every index is invalid and the result holds one
    // empty text per row; the comparison in the test then fails instead of the program stopping.
    static QStringList spalte(QTableView* grid, const QString& titel)
    {
        QAbstractItemModel* m = grid->model();
        int s = -1;
        for (int i = 0; i < m->columnCount(); ++i)
            if (m->headerData(i, Qt::Horizontal).toString() == titel)
                s = i;
        QStringList werte;
        for (int z = 0; z < m->rowCount(); ++z)
            werte << m->index(z, s).data().toString();
        return werte;
    }

    // The texts of the prompts in the order they were shown. They pile up over a test, so tests
    // that check one step clear prompts.shown before it.
    QStringList meldungen() const { return m_p->prompts.messages(); }

    // The program started with its main window shown, the user logged in and
    // the main window active, so that focus and activation are real.
    void startenAngezeigt()
    {
        // The administrator's password has to be in the settings file before starten(), because
        // the login that follows checks against it.
        GeschuetzteEinstellungen s;
        s.adminName = QStringLiteral("Admin");
        s.setzeAdminPasswort(QStringLiteral("Start!1"));
        QVERIFY(s.speichern(GeschuetzteEinstellungen::standardPfad(m_p->umgebung.pfad())));
        bool angemeldet = false;
        const auto sonst = m_p->prompts.onDialog;
        // Only the login dialog is answered here; any other dialog goes to the handler that was
        // set before. The lambda refers to a local variable, so the old handler must be put back
        // before this function returns.
        m_p->prompts.onDialog = [&angemeldet, sonst](QDialog& d) {
            auto* dlg = qobject_cast<TFrmApplicationGuardPWDlg*>(&d);
            if (!dlg)
                return sonst(d);
            angemeldet = true;
            return test::anmelden(*dlg, QStringLiteral("Admin"), QStringLiteral("Start!1"));
        };
        starten();
        // The frame opens maximised on the screen; the offscreen screen is
        // small, so the tests give it the size of a usual desktop instead.
        FHaupt->setWindowState(Qt::WindowNoState);
        FHaupt->resize(1400, 1000);
        FHaupt->show();
        // The login comes up while events are processed after the show, so the test waits for it
        // instead of checking once.
        QTRY_VERIFY(angemeldet);
        m_p->prompts.onDialog = sonst;
        // The first show stored local mode; the fixture's rows came from the
        // server, and the tests change them as in server mode.
        m_p->ausfuehren(QStringLiteral("update SYSTEM set OFFLINE = 'N'"));
        // Tests that save on leaving a field or a window depend on real focus changes, and these
        // reach the widgets only in an active window. Without the wait the first setFocus() could
        // come too early.
        QApplication::setActiveWindow(FHaupt);
        QVERIFY(QTest::qWaitForWindowActive(FHaupt));
    }

    // The window in local mode with an unsaved edit of a server row (MÜLLER).
    TFAdressen* serverzeileLokalGeaendert()
    {
        // The order matters: the window is opened in server mode, then the database is switched to
        // local mode, then the row is edited. The refusal that callers expect thus rests on the
        // mode as it is after the opening. The typed "X" goes to the end of the name, giving
        // "Müller GmbHX", and is not yet stored on return.
        starten();
        TFAdressen* f = ueberMenueOeffnen();
        m_p->ausfuehren(QStringLiteral("update SYSTEM set OFFLINE = 'J'"));
        waehle(f, QStringLiteral("MÜLLER"));
        f->tName->setFocus();
        QTest::keyClicks(f->tName, QStringLiteral("X"));
        return f;
    }

    // A widget shown in the MDI area has its frame as parent. Closing, activating and measuring a
    // child window go through this frame; the result is null for a widget that has no such frame.
    static QMdiSubWindow* rahmen(QWidget* w) { return qobject_cast<QMdiSubWindow*>(w->parentWidget()); }

    static TInspectorItem* item(TFAdressen* f, const QString& tag) { return f->Standardfilter->diFilter->Item(tag); }

    // The line edit a user types into: the edit itself or a drop-down's.
    static QLineEdit* eingabe(QWidget* editor)
    {
        // An editor that is neither a combo box nor a line edit gives null, as does a combo box
        // that cannot be typed into. Callers check for it before typing.
        if (auto* combo = qobject_cast<QComboBox*>(editor))
            return combo->lineEdit();
        return qobject_cast<QLineEdit*>(editor);
    }

    // Types text key by key; letters beyond ASCII ("ß", "ä") as their keys.
    static void tippen(QWidget* w, const QString& text)
    {
        // QTest::keyClick() with a character covers plain ASCII only. For other letters the key
        // code is the upper-case code point, as Qt numbers its Latin-1 keys: "ä" (U+00E4) becomes
        // 0xC4, which is Qt::Key_Adiaeresis. "ß" has no single upper-case character and stays
        // 0xDF, Qt::Key_ssharp. The text sent along is the letter as written, so upper-casing is
        // left to the field under test.
        for (const QChar c : text) {
            if (c.unicode() < 128)
                QTest::keyClick(w, c.toLatin1());
            else
                QTest::sendKeyEvent(QTest::Click, w, Qt::Key(c.toUpper().unicode()), QString(c), Qt::NoModifier);
        }
    }

private slots:
    // AdressNr_Anzeigen is a global variable and outlives the program object, so it is set back
    // here; otherwise a number left by one test would position the window of the next.
    void init()
    {
        m_p = std::make_unique<test::GestartetesProgramm>();
        QVERIFY(m_p->anlegen(kFixture, kPasswort));
        AdressNr_Anzeigen = 0;
    }

    // Ends the program before the next init() creates another one, so two never exist side by
    // side.
    void cleanup()
    {
        m_p.reset();
    }

    // One pass through the usual work: open, filter, choose, edit, leave, close, reopen. The steps
    // build on each other, for example the name changed in the middle is the one expected after
    // reopening.
    void filternWaehlenBearbeitenWiederfinden()
    {
        starten();
        TFAdressen* f = ueberMenueOeffnen();
        QVERIFY(f);
        QVERIFY(FHaupt->AdressenOffen);
        // No filter: every address with NUMMER > 0 by search name, on the last row.
        QCOMPARE(liste(f), (QStringList{"MÜ", "MÜLLER", "SCHMIDT", "ZANDER"}));
        QCOMPARE(f->lAnzahl->text(), QStringLiteral("Anzahl: 4"));
        QCOMPARE(f->grdSuchnamen->currentIndex().row(), 3);
        QCOMPARE(f->windowTitle(), QStringLiteral("Adresse ZANDER"));
        // The program's evaluation window is there: the list buttons are ready.
        QVERIFY(f->btnExport->isEnabled());

        // A second window from the menu is refused while one is open.
        FHaupt->findChild<QAction*>(QStringLiteral("Adressen2"))->trigger();
        QCOMPARE(fenster().size(), 1);

        // Quick filter: prefix, then exact.
        f->edFilter_Suchname->setFocus();
        // The keys are sent one by one because the upper-casing happens while typing; setText()
        // would go past it. The "ü" needs an explicit key event, as a plain character click does
        // not cover it.
        QTest::sendKeyEvent(QTest::Click, f->edFilter_Suchname, Qt::Key_M, QStringLiteral("m"), Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Click, f->edFilter_Suchname, Qt::Key_Udiaeresis, QStringLiteral("ü"), Qt::NoModifier);
        QCOMPARE(f->edFilter_Suchname->text(), QStringLiteral("MÜ")); // typed in upper case
        QTest::keyClick(f->edFilter_Suchname, Qt::Key_Return);
        QCOMPARE(liste(f), (QStringList{"MÜ", "MÜLLER"}));
        QCOMPARE(f->grdSuchnamen->currentIndex().row(), 0); // later runs stand on the first row
        // "MÜ" as a prefix matches both MÜ and MÜLLER; as an exact search name it matches address
        // 1 alone. The text in the field stays the same, so the difference comes from the check
        // box only.
        f->cbFilterExtakteUebereinstimmung->setChecked(true);
        QTest::keyClick(f->edFilter_Suchname, Qt::Key_Return);
        QCOMPARE(liste(f), QStringList{"MÜ"});
        f->cbFilterExtakteUebereinstimmung->setChecked(false);
        QTest::keyClick(f->edFilter_Suchname, Qt::Key_Return);

        // The details follow the chosen address.
        waehle(f, QStringLiteral("MÜLLER"));
        QCOMPARE(f->tName->text(), QStringLiteral("Müller GmbH"));
        // Contacts 1 and 2 belong to address 2. Petra Becker belongs to address 1 and must not
        // appear, which shows that the grid really follows the chosen address.
        QCOMPARE(spalte(f->brAnsprech, QStringLiteral("Name")), (QStringList{"Hans Becker", "Eva Roth"}));
        // Actions and reactions share one grid, latest first: the reaction of 15.03. stands above
        // the action of 10.03. The tasks below are ordered the same way, so row 0 is task 2 of
        // 02.04. and row 1 is task 1 of 31.03.
        QCOMPARE(spalte(f->brVorgaenge, QStringLiteral("Vorgang")), (QStringList{"Rückruf", "Angebot"}));
        QCOMPARE(spalte(f->brAufgaben, QStringLiteral("Termin")), (QStringList{"02.04.25 09:00", "31.03.25 10:00"}));
        QCOMPARE(spalte(f->brAufgaben, QStringLiteral("Tag")), (QStringList{"Mi", "Mo"}));
        // Task 1 carries AKTIONNR 1 and so shows "A"; task 2 has no link and shows nothing. The
        // hours come with a decimal comma and two places: 0.5 gives "0,50".
        QCOMPARE(spalte(f->brAufgaben, QStringLiteral("A/R")), (QStringList{"", "A"}));
        QCOMPARE(spalte(f->brAufgaben, QStringLiteral("Std.")), (QStringList{"12,00", "0,50"}));
        // A done task is struck out; overdue ones are red.
        const QModelIndex erledigt = f->brAufgaben->model()->index(0, 2);
        QVERIFY(erledigt.data(Qt::FontRole).value<QFont>().strikeOut());
        QCOMPARE(erledigt.data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));

        // The combos filter activities and tasks.
        f->cbFilterVorgang->setCurrentIndex(1);
        QCOMPARE(spalte(f->brVorgaenge, QStringLiteral("Vorgang")), QStringList{"Angebot"});
        f->cbFilterVorgang->setCurrentIndex(2);
        QCOMPARE(spalte(f->brVorgaenge, QStringLiteral("Vorgang")), QStringList{"Rückruf"});
        f->cbStatus->setCurrentIndex(0);
        QCOMPARE(spalte(f->brAufgaben, QStringLiteral("Termin")), QStringList{"31.03.25 10:00"});
        f->cbStatus->setCurrentIndex(2);

        // Edit the name, move to another address: the change is saved.
        f->tName->setFocus();
        // With everything selected the typed text replaces the name; without it the text would be
        // added at the end. Typing alone puts the data set into Edit, and choosing another address
        // is what stores it.
        f->tName->selectAll();
        QTest::keyClicks(f->tName, QStringLiteral("Mueller AG"));
        QCOMPARE(f->ibAdress->state(), db::DataSet::State::Edit);
        waehle(f, QStringLiteral("MÜ"));
        QCOMPARE(f->tName->text(), QStringLiteral("Mü Handel"));
        QCOMPARE(m_p->gespeichert(QStringLiteral("select NAME from ADRESS where NUMMER = 2")).toString(), QStringLiteral("Mueller AG"));

        // Close and reopen: the flag is cleared, the menu opens it again.
        f->close();
        // The frame leaves the area only once the event loop has run, so the test waits here. The
        // menu must not be used again before that, or it would meet the old window.
        QTRY_VERIFY(fenster().isEmpty());
        QVERIFY(!FHaupt->AdressenOffen);
        QCOMPARE(AdressNr_Anzeigen, 0);
        f = ueberMenueOeffnen();
        QVERIFY(f);
        waehle(f, QStringLiteral("MÜLLER"));
        QCOMPARE(f->tName->text(), QStringLiteral("Mueller AG"));
        // m_p->fenster is the harness's own list of texts and not the fenster() of this class. It
        // is expected to be empty wherever a step should raise no window.
        QVERIFY(m_p->fenster.isEmpty());
        QVERIFY(meldungen().isEmpty());
    }

    void hauptAnsprechpartnerIstEinzig()
    {
        starten();
        TFAdressen* f = ueberMenueOeffnen();
        waehle(f, QStringLiteral("MÜLLER"));
        // Eva Roth becomes the main contact: Hans Becker no longer is.
        f->brAnsprech->model()->setData(f->brAnsprech->model()->index(1, 0), Qt::Checked, Qt::CheckStateRole);
        f->_Alles_Speichern();
        // list() joins the names of all main contacts of the address. If Hans Becker had kept his
        // mark, the result would hold two names, so the comparison covers both the new mark and
        // the removed one.
        QCOMPARE(m_p->gespeichert(QStringLiteral("select list(NAME) from ANSPRECH where ADRESSNR = 2 and ASPANSCHR = 'J'")).toString(),
                 QStringLiteral("Eva Roth"));
        QCOMPARE(f->ibAnsprech->value(QStringLiteral("NAME")).toString(), QStringLiteral("Eva Roth"));
    }

    // "Neu" and "bearbeiten" of the contact panel open the contact editor on
    // the shown address; the list shows the stored result afterwards.
    void ansprechpartnerImEditor()
    {
        starten();
        TFAdressen* f = ueberMenueOeffnen();
        waehle(f, QStringLiteral("MÜLLER"));
        int editoren = 0;
        const auto sonst = m_p->prompts.onDialog;
        // The editor is modal, so the button's click() returns only after this handler has filled
        // it in and closed it. AnsprechNr tells the two ways apart: 0 stands for a new contact,
        // any other number for an existing one. The counter proves that each click opened exactly
        // one editor.
        m_p->prompts.onDialog = [&](QDialog& d) {
            auto* e = qobject_cast<TFAnsprech*>(&d);
            if (!e)
                return sonst(d);
            ++editoren;
            e->show();
            if (e->AnsprechNr == 0) {
                QTest::keyClicks(e->DBEdit1, QStringLiteral("Ida Neu"));
                e->DBCheckBox1->click();
                e->BtOK->click();
            } else {
                // The typed text is added behind the loaded name, so "Eva Roth (alt)" also shows
                // that the editor had the right contact loaded.
                QTest::keyClicks(e->DBEdit1, QStringLiteral(" (alt)"));
                e->BtOK->click();
            }
            return e->result();
        };
        f->findChild<QPushButton*>(QStringLiteral("btnAspNeu"))->click();
        QCOMPARE(editoren, 1);
        QCOMPARE(m_p->gespeichert(QStringLiteral("select list(NAME) from ANSPRECH where ADRESSNR = 2 and ASPANSCHR = 'J'")).toString(),
                 QStringLiteral("Ida Neu"));
        QCOMPARE(spalte(f->brAnsprech, QStringLiteral("Name")), (QStringList{"Hans Becker", "Eva Roth", "Ida Neu"}));

        // The current row decides which contact is edited. It is set explicitly, because after the
        // insert it need not be on Eva Roth.
        f->brAnsprech->setCurrentIndex(f->brAnsprech->model()->index(1, 1));
        f->findChild<QPushButton*>(QStringLiteral("btnAspBearbeiten"))->click();
        QCOMPARE(editoren, 2);
        QCOMPARE(spalte(f->brAnsprech, QStringLiteral("Name")), (QStringList{"Hans Becker", "Eva Roth (alt)", "Ida Neu"}));
        QCOMPARE(f->ibAnsprech->value(QStringLiteral("NAME")).toString(), QStringLiteral("Eva Roth (alt)"));
        QVERIFY(m_p->fenster.isEmpty());
    }

    // Covers a list too long to be read in one go: positioning, filtering and saving must give the
    // same result while the rest is still arriving as they do once it is complete.
    void langeListeWirdImHintergrundGelesen()
    {
        starten();
        {
            db::Query q(FHaupt->IBZelvaris, FHaupt->IBTransaction1);
            q.setSql(QStringLiteral("insert into ADRESS (NUMMER, SUCHNAME) values (:NUMMER, :SUCHNAME)"));
            // 600 further addresses, N100 to N699, and the four of the fixture make the 604
            // expected below. By search name they lie between MÜLLER and SCHMIDT, so ZANDER stays
            // last.
            for (int i = 100; i < 700; ++i) {
                q.setParam(QStringLiteral("NUMMER"), i);
                q.setParam(QStringLiteral("SUCHNAME"), QStringLiteral("N%1").arg(i));
                q.exec();
            }
            // Makes the rows visible to other transactions but keeps this one open, since the
            // program goes on using it.
            FHaupt->IBTransaction1->commitRetaining();
        }
        TFAdressen* f = ueberMenueOeffnen();
        QVERIFY(f);
        // First rows at once, the count while reading, the rest from the event loop.
        QVERIFY(f->grdSuchnamen->model()->rowCount() < 604);
        QVERIFY(f->lAnzahl->text().endsWith(QStringLiteral(" …")));
        QTRY_COMPARE(f->lAnzahl->text(), QStringLiteral("Anzahl: 604"));
        QCOMPARE(f->grdSuchnamen->model()->rowCount(), 604);
        // The first run ends on the last row once it is read.
        QCOMPARE(f->grdSuchnamen->currentIndex().row(), 603);
        QCOMPARE(f->windowTitle(), QStringLiteral("Adresse ZANDER"));

        // Filter runs while reading start the reading over and keep the address.
        waehle(f, QStringLiteral("MÜ"));
        f->btFilteraktualisieren->click();
        QVERIFY(f->lAnzahl->text().endsWith(QStringLiteral(" …")));
        // The second click comes while the run started by the first is still reading. It must
        // replace that run, not add to it: the count ends at 604 again and the window still stands
        // on MÜ.
        f->btFilteraktualisieren->click();
        QTRY_COMPARE(f->lAnzahl->text(), QStringLiteral("Anzahl: 604"));
        QCOMPARE(f->grdSuchnamen->currentIndex().data().toString(), QStringLiteral("MÜ"));
        QCOMPARE(f->windowTitle(), QStringLiteral("Adresse MÜ"));

        // The address to show is found beyond the first rows.
        f->close();
        QTRY_VERIFY(fenster().isEmpty());
        // Set only after the window has gone, because closing puts the variable back to 0. The
        // window is then created directly, as other parts of a program would do to show a certain
        // address.
        AdressNr_Anzeigen = 650;
        auto* g = new TFAdressen(FHaupt);
        FHaupt->_Kind_Zeigen(g);
        // N650 is at row 552: MÜ and MÜLLER take rows 0 and 1, and N100 starts at row 2. The
        // position is checked at once and again after the rest has been read, since the rows
        // arriving later must not move it.
        QCOMPARE(g->grdSuchnamen->currentIndex().data().toString(), QStringLiteral("N650"));
        QTRY_COMPARE(g->lAnzahl->text(), QStringLiteral("Anzahl: 604"));
        QCOMPARE(g->grdSuchnamen->currentIndex().data().toString(), QStringLiteral("N650"));
        QCOMPARE(g->windowTitle(), QStringLiteral("Adresse N650"));

        // Saving while the list is still being read: the changed search name
        // moves the row in the list's order, yet it is listed once.
        g->close();
        QTRY_VERIFY(fenster().isEmpty());
        AdressNr_Anzeigen = 0;
        TFAdressen* h = ueberMenueOeffnen();
        QVERIFY(h->lAnzahl->text().endsWith(QStringLiteral(" …")));
        // The number is kept because the search name is about to change. "ZZZ" sorts behind
        // ZANDER, so the saved row belongs at another place in the list while that list is still
        // being filled.
        const int gezeigt = h->ibSuchnamen->value(QStringLiteral("NUMMER")).toInt();
        h->tSuchname->selectAll();
        QTest::keyClicks(h->tSuchname, QStringLiteral("ZZZ"));
        h->btnSpeichern->click();
        QTRY_COMPARE(h->lAnzahl->text(), QStringLiteral("Anzahl: 604"));
        // The set drops duplicates, which the count in the label cannot show: 604 rows with one
        // address listed twice would leave only 603 numbers here. The last check makes sure that
        // the renamed address is not the one missing.
        QSet<int> nummern;
        for (int z = 0; z < h->ibSuchnamen->recordCount(); ++z)
            nummern.insert(h->ibSuchnamen->valueAt(z, h->ibSuchnamen->fieldIndex(QStringLiteral("NUMMER"))).toInt());
        QCOMPARE(nummern.size(), 604);
        QVERIFY(nummern.contains(gezeigt));
    }

    void adressNrAnzeigenPositioniert()
    {
        starten();
        // The variable hands the address number over to the next window. The window uses it once
        // for positioning and sets it back to 0, as checked below.
        AdressNr_Anzeigen = 3;
        auto* f = new TFAdressen(FHaupt);
        FHaupt->_Kind_Zeigen(f);
        QCOMPARE(f->grdSuchnamen->currentIndex().data().toString(), QStringLiteral("SCHMIDT"));
        QCOMPARE(f->tName->text(), QStringLiteral("Schmidt KG"));
        QCOMPARE(AdressNr_Anzeigen, 0);
        // The refresh keeps the shown address although the list moves.
        waehle(f, QStringLiteral("MÜ"));
        f->btFilteraktualisieren->click();
        QCOMPARE(f->grdSuchnamen->currentIndex().data().toString(), QStringLiteral("MÜ"));
        // A refresh writes the number of the shown address into the variable, here 1 for MÜ, so
        // that the new run finds it again. Unlike after the opening, it stays set.
        QCOMPARE(AdressNr_Anzeigen, 1);
    }

    void leeresErgebnisLaesstListeStehen()
    {
        starten();
        TFAdressen* f = ueberMenueOeffnen();
        // setText() does not pass through the typing, so the text is given in upper case. The one
        // row it leaves, SCHMIDT, serves as the mark for the whole test: as long as it stands
        // alone, no later run has replaced the list.
        f->edFilter_Suchname->setText(QStringLiteral("S"));
        QTest::keyClick(f->edFilter_Suchname, Qt::Key_Return);
        QCOMPARE(liste(f), QStringList{"SCHMIDT"});
        // An impossible date in the standard filter: a warning, the list stays.
        TInspectorItem* datum = f->Standardfilter->diFilter->Item(QStringLiteral("Aktionen_mit_Datum_bis"));
        // The digits are typed without points; the field puts them in and shows 31.02.2025. The
        // warning names this text and the field, and the filter does not run.
        QTest::keyClicks(datum->Editor(), QStringLiteral("31022025"));
        f->btFilteraktualisieren->click();
        QCOMPARE(meldungen(), QStringList{"\"31.02.2025\" ist kein gültiges Datum (mit Datum bis)."});
        QCOMPARE(liste(f), QStringList{"SCHMIDT"});
        // The bad date has to go, or each of the following runs would stop at the same warning and
        // never reach the quick filter's dates.
        datum->Clear();
        // The same for the quick filter's dates; a run would list all four.
        f->edFilter_Suchname->clear();
        const QList<QPair<TzubDatePicker*, QString>> schnell = {{f->edTermin_Von, QStringLiteral("Termine von")},
                                                                {f->edTermin_Bis, QStringLiteral("Termine bis")}};
        for (const auto& [picker, feld] : schnell) {
            // Each round must see its own message only. The round also empties its date field at
            // the end, so the second field is not judged with the first one still wrong.
            m_p->prompts.shown.clear();
            picker->setFocus();
            QTest::keyClicks(picker, QStringLiteral("31022024"));
            QCOMPARE(picker->currentText(), QStringLiteral("31.02.2024"));
            QTest::keyClick(f->edFilter_Suchname, Qt::Key_Return);
            QCOMPARE(meldungen(), QStringList{QStringLiteral("\"31.02.2024\" ist kein gültiges Datum (%1).").arg(feld)});
            QCOMPARE(liste(f), QStringList{"SCHMIDT"});
            picker->Clear();
        }
        m_p->prompts.shown.clear();
        // Open tasks from 2099 on: none.
        f->edTermin_Von->SetDate(QDate(2099, 1, 1));
        f->edFilter_Suchname->clear();
        QTest::keyClick(f->edFilter_Suchname, Qt::Key_Return);
        QCOMPARE(meldungen(), QStringList{"keine Adressen mit Filterbedingungen gefunden !"});
        QCOMPARE(liste(f), QStringList{"SCHMIDT"});
        QCOMPARE(f->lAnzahl->text(), QStringLiteral("Anzahl: 1"));
        // Open tasks up to 01.04.2025: only the open one of MÜLLER counts.
        f->edTermin_Von->SetDate(QDate());
        f->edTermin_Bis->SetDate(QDate(2025, 4, 1));
        QTest::keyClick(f->edFilter_Suchname, Qt::Key_Return);
        QCOMPARE(liste(f), QStringList{"MÜLLER"});
        // Clearing the filter shows everything again.
        f->BtFilterLoeschen->click();
        QCOMPARE(liste(f).size(), 4);
        QVERIFY(!f->edTermin_Bis->GetDate().isValid());
    }

    void zeitraumInDenSchnellfilterDaten()
    {
        starten();
        TFAdressen* f = ueberMenueOeffnen();
        // "Dieses Jahr": "von" takes its first day, "bis" its last.
        f->edTermin_Von->ChoosePeriod(-91400);
        f->edTermin_Bis->ChoosePeriod(-91400);
        const int jahr = QDate::currentDate().year();
        QCOMPARE(f->edTermin_Von->GetDate().date(), QDate(jahr, 1, 1));
        QCOMPARE(f->edTermin_Bis->GetDate().date(), QDate(jahr, 12, 31));
    }

    // Checks saving and deleting in turn. In both cases the message alone is not enough: the
    // database is read as well, to show that nothing was changed.
    void lokalbetriebVerweigertServerdatensatz()
    {
        TFAdressen* f = serverzeileLokalGeaendert();
        f->btnSpeichern->click();
        QCOMPARE(meldungen(), QStringList{kAendernVerboten});
        QVERIFY(m_p->fenster.isEmpty());
        QCOMPARE(m_p->gespeichert(QStringLiteral("select NAME from ADRESS where NUMMER = 2")).toString(), QStringLiteral("Müller GmbH"));

        // Drops the refused edit first. Otherwise the deletion would start with a changed row, and
        // its messages could not be told from those of another refused save.
        f->ibAdress->cancel();
        m_p->prompts.shown.clear();
        m_p->prompts.answer(PromptButton::Yes);
        f->btnLoeschen->click();
        // Two prompts are expected: the question, answered with the prepared "Ja", and then the
        // refusal. The restriction is therefore checked only after the user has confirmed.
        QCOMPARE(meldungen().size(), 2);
        QCOMPARE(meldungen().at(1), QStringLiteral("Ein Server-Datensatz kann im Offline-Betrieb nicht gelöscht werden!\r\n"
                                                   "Sie können im Offline-Betrieb nur Daten löschen, die Sie auch Offline erstellt haben."));
        QCOMPARE(m_p->gespeichert(QStringLiteral("select count(*) from ADRESS where NUMMER = 2")).toInt(), 1);
    }

    // A save refused at the close keeps the window with its edit, and the
    // main window's close stops at it, until the user gives the edit up.
    void verweigertesSpeichernHaeltFensterOffen()
    {
        TFAdressen* f = serverzeileLokalGeaendert();
        const QString frage = QStringLiteral("Die Änderungen konnten nicht gespeichert werden.\r\n"
                                             "Wollen Sie das Fenster trotzdem schließen und die Änderungen verwerfen?");
        // Answers are used in the order they were queued. The refusal comes first and is confirmed
        // with OK; the question whether to close anyway takes the second answer. close() returns
        // false when the window has declined, which is how the callers tell whether it stayed.
        const auto schliessen = [&](QWidget* fenster, PromptButton antwort) {
            m_p->prompts.shown.clear();
            m_p->prompts.answer(PromptButton::Ok);
            m_p->prompts.answer(antwort);
            return fenster->close();
        };
        // Both texts must appear in this order, and the question must offer exactly Yes and No. It
        // is checked after each close, because schliessen() clears the prompts at its start.
        const auto gefragt = [&] {
            return meldungen() == QStringList{kAendernVerboten, frage} && m_p->prompts.shown.at(1).buttons == (PromptButton::Yes | PromptButton::No);
        };

        // "Nein": the window, the edit and the main window stay.
        QVERIFY(!schliessen(rahmen(f), PromptButton::No));
        QVERIFY2(gefragt(), qPrintable(meldungen().join(QLatin1Char('|'))));
        QCOMPARE(fenster(), QList<TFAdressen*>{f});
        QCOMPARE(f->ibAdress->state(), db::DataSet::State::Edit);
        QCOMPARE(f->tName->text(), QStringLiteral("Müller GmbHX"));
        QVERIFY(FHaupt->AdressenOffen);
        // Closing the main window asks its child windows too. The "Nein" given for the address
        // window must stop the whole program from closing, not just that child.
        QVERIFY(!schliessen(FHaupt, PromptButton::No));
        QVERIFY2(gefragt(), qPrintable(meldungen().join(QLatin1Char('|'))));
        QCOMPARE(fenster(), QList<TFAdressen*>{f});
        QCOMPARE(f->tName->text(), QStringLiteral("Müller GmbHX"));

        // "Ja": the edit is dropped and the window closes.
        QVERIFY(schliessen(rahmen(f), PromptButton::Yes));
        QVERIFY2(gefragt(), qPrintable(meldungen().join(QLatin1Char('|'))));
        QTRY_VERIFY(fenster().isEmpty());
        QVERIFY(!FHaupt->AdressenOffen);
        QVERIFY2(!m_p->prompts.sawUnexpected, qPrintable(m_p->prompts.problems.join(QLatin1Char('\n'))));
        QVERIFY(m_p->fenster.isEmpty());
        // Giving the edit up means that it is not stored on the way out either: the name has no
        // "X" at its end.
        QCOMPARE(m_p->gespeichert(QStringLiteral("select NAME from ADRESS where NUMMER = 2")).toString(), QStringLiteral("Müller GmbH"));
    }

    void neueAdresseUndLoeschen()
    {
        starten();
        TFAdressen* f = ueberMenueOeffnen();
        // The question before a new address is answered with "Nein" first, which must leave the
        // data set in Browse, and then with "Ja", which starts the insert.
        m_p->prompts.answer(PromptButton::No);
        f->btnNeu->click();
        QCOMPARE(f->ibAdress->state(), db::DataSet::State::Browse);
        m_p->prompts.answer(PromptButton::Yes);
        f->btnNeu->click();
        QCOMPARE(f->ibAdress->state(), db::DataSet::State::Insert);
        QTest::keyClicks(f->tName, QStringLiteral("Neu & Co"));
        f->btnSpeichern->click();
        // The search name comes from the name; user, mark and country are set.
        QCOMPARE(m_p->gespeichert(QStringLiteral("select coalesce(SUCHNAME, '?') || '|' || coalesce(USERNAME, '?') || '|' || coalesce(KONTAKT_MERKEN, '?') || '|' || coalesce(LAND, '?') "
                                     "from ADRESS where NAME = 'Neu & Co'"))
                     .toString(),
                 QStringLiteral("NEU & CO|Admin|N|D"));
        // After the refresh the list contains the new address and stands on it, so the delete
        // button that follows removes this one and leaves the four of the fixture.
        f->btFilteraktualisieren->click();
        QCOMPARE(f->grdSuchnamen->currentIndex().data().toString(), QStringLiteral("NEU & CO"));
        m_p->prompts.answer(PromptButton::Yes);
        f->btnLoeschen->click();
        QCOMPARE(m_p->gespeichert(QStringLiteral("select count(*) from ADRESS where NAME = 'Neu & Co'")).toInt(), 0);
        QCOMPARE(liste(f).size(), 4);
    }

    // The customer number follows the switch without a blank: "/KDNR2001" means KUNDENNR 2001,
    // which is Schmidt KG.
    void kdnrOeffnetFensterAufDemKunden()
    {
        // This start names no user, so the login dialog comes up and is answered with the account
        // stored here.
        GeschuetzteEinstellungen s;
        s.adminName = QStringLiteral("Admin");
        s.setzeAdminPasswort(QStringLiteral("Start!1"));
        QVERIFY(s.speichern(GeschuetzteEinstellungen::standardPfad(m_p->umgebung.pfad())));
        m_p->prompts.onDialog = test::anmeldung(QStringLiteral("Admin"), QStringLiteral("Start!1"));
        starten({QStringLiteral("/KDNR2001")});
        // The address window opens only after the main window is shown and the login is done,
        // hence the wait for it.
        FHaupt->show();
        QTRY_COMPARE(fenster().size(), 1);
        TFAdressen* f = fenster().first();
        QVERIFY(f->cbFilterExtakteUebereinstimmung->isChecked());
        QCOMPARE(f->tName->text(), QStringLiteral("Schmidt KG"));
        QCOMPARE(f->grdSuchnamen->currentIndex().data().toString(), QStringLiteral("SCHMIDT"));
        // The click re-runs the filter and keeps the shown address.
        f->edFilter_Suchname->setText(QStringLiteral("S"));
        f->cbFilterExtakteUebereinstimmung->click();
        QCOMPARE(liste(f), QStringList{"SCHMIDT"});
        QCOMPARE(f->tName->text(), QStringLiteral("Schmidt KG"));
        // The menu still refuses a second window.
        FHaupt->findChild<QAction*>(QStringLiteral("Adressen2"))->trigger();
        QCOMPARE(fenster().size(), 1);
    }

    void szUndUmlauteWerdenGefunden()
    {
        starten();
        // The contact belongs to address 3. A hit on his name must therefore list SCHMIDT, whose
        // own search name contains no "ß".
        m_p->ausfuehren(QStringLiteral("insert into ANSPRECH (NUMMER, ADRESSNR, NAME, ASPANSCHR) values (4, 3, 'Jürgen Weiß', 'N')"));
        TFAdressen* f = ueberMenueOeffnen();
        // The window saves the name's search name with its "ß".
        m_p->prompts.answer(PromptButton::Yes);
        f->btnNeu->click();
        tippen(f->tName, QStringLiteral("Weiß & Söhne"));
        f->btnSpeichern->click();
        // The stored search name has only its ASCII letters in upper case; "ß" and "ö" stay as
        // typed. The filter field below turns "ö" into "Ö", so the search must match "SÖ" with the
        // stored "Sö" for the address to be found.
        QCOMPARE(m_p->gespeichert(QStringLiteral("select SUCHNAME from ADRESS where NAME = 'Weiß & Söhne'")).toString(), QStringLiteral("WEIß & SöHNE"));
        m_p->prompts.shown.clear();

        // Typed in lower case, shown in upper case, found.
        f->edFilter_Suchname->setFocus();
        tippen(f->edFilter_Suchname, QStringLiteral("weiß & sö"));
        QCOMPARE(f->edFilter_Suchname->text(), QStringLiteral("WEIß & SÖ"));
        QTest::keyClick(f->edFilter_Suchname, Qt::Key_Return);
        QCOMPARE(liste(f), QStringList{"WEIß & SöHNE"});

        // The standard filter's search name and contact person.
        f->edFilter_Suchname->clear();
        TInspectorItem* suchname = item(f, QStringLiteral("Suchname"));
        suchname->Editor()->setFocus();
        tippen(suchname->Editor(), QStringLiteral("weiß"));
        QCOMPARE(suchname->EditText(), QStringLiteral("WEIß"));
        f->btFilteraktualisieren->click();
        QCOMPARE(liste(f), QStringList{"WEIß & SöHNE"});
        suchname->Clear();
        TInspectorItem* kontakt = item(f, QStringLiteral("Ansprechpartner"));
        kontakt->Editor()->setFocus();
        // "weiß" stands at the end of "Jürgen Weiß", so this hit needs a search inside the name,
        // and one that does not mind the capital W.
        tippen(kontakt->Editor(), QStringLiteral("weiß"));
        f->btFilteraktualisieren->click();
        QCOMPARE(liste(f), QStringList{"SCHMIDT"});
        QVERIFY(meldungen().isEmpty());
        QVERIFY(m_p->fenster.isEmpty());
    }

    // Every filter field takes as many characters as its column holds and no
    // more, and a text of that length runs and finds the address that holds it.
    void filterfelderInVollerBreite()
    {
        starten();
        // Each text is built to a set length from a readable start and a filler, for example 4 +
        // 26 = 30 characters here. Umlauts and "ß" are included on purpose, so that a limit
        // counted in bytes instead of characters would show.
        const QString suchname = QStringLiteral("ÄÖÜß") + QString(26, QLatin1Char('X'));
        const QString kontakt = QStringLiteral("Jürgen Weiß") + QString(19, QLatin1Char('y'));
        const QString telefon = QStringLiteral("0911") + QString(21, QLatin1Char('7'));
        const QString fax = QStringLiteral("0912") + QString(21, QLatin1Char('8'));
        const QString email = QString(50, QLatin1Char('m')) + QStringLiteral("@straße.de");
        const QString web = QStringLiteral("www.") + QString(53, QLatin1Char('w')) + QStringLiteral(".de");
        const QString plz = QStringLiteral("D-12345678");
        const QString benutzer = QString(40, QLatin1Char('B'));
        const QString kundenNr = QStringLiteral("123456789012345");
        {
            db::Query q(FHaupt->IBZelvaris, FHaupt->IBTransaction1);
            q.setSql(QStringLiteral("insert into ADRESS (NUMMER, SUCHNAME, KUNDENNR, TELEFON, FAX, EMAIL, HOMEPAGE, PLZ, USERNAME) "
                                    "values (10, :S, :K, :T, :F, :E, :H, :P, :U)"));
            for (const auto& [name, w] : QList<QPair<QString, QString>>{{"S", suchname}, {"K", kundenNr}, {"T", telefon}, {"F", fax},
                                                                         {"E", email}, {"H", web}, {"P", plz}, {"U", benutzer}})
                q.setParam(name, w);
            q.exec();
            q.setSql(QStringLiteral("insert into ANSPRECH (NUMMER, ADRESSNR, NAME, TELEFON) values (10, 10, :N, :T)"));
            q.setParam(QStringLiteral("N"), kontakt);
            // Shortened to 20 digits for the contact. The case "Telefon eines Kontakts" searches
            // with the first 19 of them.
            q.setParam(QStringLiteral("T"), telefon.left(20));
            q.exec();
            FHaupt->IBTransaction1->commitRetaining();
        }
        TFAdressen* f = ueberMenueOeffnen();
        struct Fall
        {
            QString name;
            QLineEdit* edit;
            QString spalten; // the columns it is compared with
            QString text;
            bool nurDieseAdresse; // a like: the list holds it alone
        };
        // The inspector's editors are plain edits or drop-downs; eingabe() finds the line edit in
        // either, so every case can be handled alike.
        const auto inspektor = [f](const char* tag) { return eingabe(item(f, QLatin1String(tag))->Editor()); };
        const QList<Fall> faelle = {
            {"Schnellfilter Suchname", f->edFilter_Suchname, "'ADRESS.SUCHNAME'", suchname, true},
            {"Suchname", inspektor("Suchname"), "'ADRESS.SUCHNAME'", suchname, true},
            {"Suchname von", inspektor("Suchname_von"), "'ADRESS.SUCHNAME'", suchname, false},
            {"Suchname bis", inspektor("Suchname_bis"), "'ADRESS.SUCHNAME'", suchname, false},
            {"Kd.-Nr.", inspektor("KundenNr"), "'ADRESS.KUNDENNR'", kundenNr, true},
            {"Ansprechpartner", inspektor("Ansprechpartner"), "'ANSPRECH.NAME'", kontakt, true},
            {"Telefon", inspektor("Kom_Telefon"), "'ADRESS.TELEFON', 'ANSPRECH.TELEFON', 'ANSPRECH.MOBILTEL'", telefon, true},
            {"Telefon eines Kontakts", inspektor("Kom_Telefon"), "'ANSPRECH.TELEFON', 'ADRESS.TELEFON'", telefon.left(19), true},
            {"Fax", inspektor("Kom_Fax"), "'ADRESS.FAX', 'ANSPRECH.FAX'", fax, true},
            {"E-Mail", inspektor("Kom_EMail"), "'ADRESS.EMAIL', 'ANSPRECH.EMAIL'", email, true},
            {"Website", inspektor("Kom_Website"), "'ADRESS.HOMEPAGE'", web, true},
            {"Plz von", inspektor("Plz_von"), "'ADRESS.PLZ'", plz, false},
            {"Plz bis", inspektor("Plz_bis"), "'ADRESS.PLZ'", plz, false},
            {"Benutzer", inspektor("lcFilterUsername"), "'ADRESS.USERNAME'", benutzer, true},
        };
        for (const Fall& fall : faelle) {
            const QByteArray feld = fall.name.toUtf8();
            const char* name = feld.constData();
            // Starts each case without the filter of the case before. The edit was fetched before
            // the loop, so clearing must keep the editors and only empty them.
            f->BtFilterLoeschen->click();
            QVERIFY2(fall.edit, name);
            // Asks the database's own catalogue for the width in characters, so the test follows a
            // changed column by itself. The names there are padded with blanks, hence trim(). With
            // several columns the widest one counts. A misspelt column yields no row and thus 0,
            // which the next check reports.
            const int breite = m_p->gespeichert(QStringLiteral("select max(F.RDB$CHARACTER_LENGTH) from RDB$RELATION_FIELDS R "
                                                   "join RDB$FIELDS F on F.RDB$FIELD_NAME = R.RDB$FIELD_SOURCE "
                                                   "where trim(R.RDB$RELATION_NAME) || '.' || trim(R.RDB$FIELD_NAME) in (%1)")
                                        .arg(fall.spalten))
                                   .toInt();
            QVERIFY2(breite > 0, name);
            QVERIFY2(fall.edit->maxLength() == breite, name);
            // One character more than the column holds is not taken.
            fall.edit->setFocus();
            // Types one character too many. If the text already fills the column, the "Z" must be
            // dropped. If it is shorter, such as the 19 digits against a column that holds 20 or
            // more, the "Z" is accepted and taken away again before the filter runs. The
            // comparison ignores case because some fields type in upper case.
            tippen(fall.edit, fall.text + QStringLiteral("Z"));
            const QString erwartet = fall.text.size() < breite ? fall.text + QStringLiteral("Z") : fall.text;
            QVERIFY2(fall.edit->text().compare(erwartet, Qt::CaseInsensitive) == 0, name);
            if (fall.text.size() < breite)
                fall.edit->backspace();
            f->btFilteraktualisieren->click();
            QVERIFY2(m_p->fenster.isEmpty(), qPrintable(fall.name + QStringLiteral(": ") + m_p->fenster.join(QLatin1Char('|'))));
            QVERIFY2(meldungen().isEmpty(), qPrintable(fall.name + QStringLiteral(": ") + meldungen().join(QLatin1Char('|'))));
            // A text filter must leave the one address that holds the text. The "von" and "bis"
            // fields open a range that may include others, so there it only has to be among the
            // rows.
            if (fall.nurDieseAdresse)
                QVERIFY2(liste(f) == QStringList{suchname}, qPrintable(fall.name + QStringLiteral(": ") + liste(f).join(QLatin1Char('|'))));
            else
                QVERIFY2(liste(f).contains(suchname), name);
            fall.edit->clear();
        }
    }

    // QIcon has no comparison, so both are drawn at 16 x 16 and their pixels compared. A missing
    // picture on either side counts as different; otherwise two empty icons would pass as equal.
    static bool gleichesBild(const QVariant& wert, const QIcon& bild)
    {
        const QIcon ist = wert.value<QIcon>();
        return !bild.isNull() && !ist.isNull() && ist.pixmap(16, 16).toImage() == bild.pixmap(16, 16).toImage();
    }

    // The picture columns show pictures of the image lists, not their numbers,
    // and the column titles carry theirs.
    void bilderInDenGrids()
    {
        starten();
        TFAdressen* f = ueberMenueOeffnen();
        waehle(f, QStringLiteral("MÜLLER"));
        QAbstractItemModel* v = f->brVorgaenge->model();
        // Row 0: the reaction "Rückruf"; row 1: the remembered action "Angebot".
        QCOMPARE(v->index(0, 0).data().toString(), QString());
        QVERIFY(gleichesBild(v->index(0, 0).data(Qt::DecorationRole), Bilder::ImageList1(2)));
        QVERIFY(gleichesBild(v->index(1, 0).data(Qt::DecorationRole), Bilder::ImageList1(7)));
        QCOMPARE(v->index(1, 2).data().toString(), QString());
        QVERIFY(gleichesBild(v->index(1, 2).data(Qt::DecorationRole), Bilder::ImageList1(24)));
        // Only the action has ANTWORT 'J'. The reaction in row 0 has nothing to mark, so its cell
        // must give no picture at all.
        QVERIFY(!v->index(0, 2).data(Qt::DecorationRole).isValid());
        QVERIFY(gleichesBild(v->headerData(0, Qt::Horizontal, Qt::DecorationRole), Bilder::ImageList1(21)));
        QVERIFY(gleichesBild(v->headerData(2, Qt::Horizontal, Qt::DecorationRole), Bilder::ImageList1(24)));

        // Tasks: row 0 a visit, row 1 a call.
        QAbstractItemModel* a = f->brAufgaben->model();
        QCOMPARE(a->index(0, 0).data().toString(), QString());
        QVERIFY(gleichesBild(a->index(0, 0).data(Qt::DecorationRole), Bilder::ImageListAufgaben(5)));
        QVERIFY(gleichesBild(a->index(1, 0).data(Qt::DecorationRole), Bilder::ImageListAufgaben(4)));
        // Finds the picture by the column's title. The titles must match to the letter, including
        // the two blanks in "E-Mail  *". An unknown title gives an invalid value, which
        // gleichesBild() rejects.
        const auto titelbild = [](QTableView* grid, const QString& titel) {
            QAbstractItemModel* m = grid->model();
            for (int i = 0; i < m->columnCount(); ++i)
                if (m->headerData(i, Qt::Horizontal).toString() == titel)
                    return m->headerData(i, Qt::Horizontal, Qt::DecorationRole);
            return QVariant();
        };
        QVERIFY(gleichesBild(titelbild(f->brAufgaben, QStringLiteral("erinnern")), Bilder::ImageListAufgaben(1)));
        QVERIFY(gleichesBild(titelbild(f->brAufgaben, QStringLiteral("erledigt")), Bilder::ImageListAufgaben(3)));
        QVERIFY(gleichesBild(titelbild(f->brAufgaben, QStringLiteral("gesehen")), Bilder::ImageListAufgaben(2)));
        QVERIFY(gleichesBild(titelbild(f->brAnsprech, QStringLiteral("Telefon *")), Bilder::ImageList1(17)));
        QVERIFY(gleichesBild(titelbild(f->brAnsprech, QStringLiteral("Mobil *")), Bilder::ImageList1(17)));
        QVERIFY(gleichesBild(titelbild(f->brAnsprech, QStringLiteral("E-Mail  *")), Bilder::ImageList1(22)));
        QVERIFY(!titelbild(f->brAnsprech, QStringLiteral("Fax")).isValid());
    }

    // Returning to the window reads the standard filter's lookups again: a
    // category that another connection added appears there and in the detail.
    void nachschlagenBeimAktivieren()
    {
        startenAngezeigt();
        TFAdressen* f = ueberMenueOeffnen();
        // A second child window takes the activation away, so that the address window can get it
        // back later. Without that change there would be no return to react to.
        QMdiSubWindow* anderes = FHaupt->MdiArea->addSubWindow(new QLabel(QStringLiteral("anderes Fenster")));
        anderes->show();
        FHaupt->MdiArea->setActiveSubWindow(anderes);
        {
            // A connection and transaction of its own stand for another user. The category is
            // stored after the window was left, and the check for -1 below shows that it does not
            // arrive by itself.
            db::Connection c;
            c.setDatabaseName(m_p->datei());
            c.open();
            db::Transaction t(&c);
            db::Query q(&c, &t);
            q.setSql(QStringLiteral("insert into KATEGORIE (NUMMER, BEZEICHNUNG) values (5, 'Neukunde')"));
            q.exec();
            t.commit();
        }
        auto* filter = static_cast<QComboBox*>(item(f, QStringLiteral("lcFilterKategorie"))->Editor());
        QCOMPARE(filter->findText(QStringLiteral("Neukunde")), -1);
        FHaupt->MdiArea->setActiveSubWindow(rahmen(f));
        // The entry must be found behind the first one, hence greater than 0 and not just
        // different from -1.
        QVERIFY(filter->findText(QStringLiteral("Neukunde")) > 0);
        QVERIFY(f->LCKategorie->findText(QStringLiteral("Neukunde")) > 0);
    }

    // Leaving the address panel or one of the four grids saves what was
    // edited there, though the shown address stays.
    void speichernBeimVerlassen()
    {
        startenAngezeigt();
        // The fixture has no firms and tours, so links for address 2 are added before the window
        // opens. They give the two grids one row each to change.
        for (const char* sql : {"insert into VERTFIRM (NUMMER, NAME) values (1, 'Nord')", "insert into VERTFIRM (NUMMER, NAME) values (2, 'Süd')",
                                "insert into TOUREN (NUMMER, NAME) values (1, 'Tour 1')",
                                "insert into ADRVERT (NUMMER, ADRESSNR, VERTNR) values (1, 2, 1)",
                                "insert into TOURADR (NUMMER, TOURNR, ADRESSNR, FOLGENR) values (1, 1, 2, 1)"})
            m_p->ausfuehren(QString::fromUtf8(sql));
        TFAdressen* f = ueberMenueOeffnen();
        waehle(f, QStringLiteral("MÜLLER"));
        // Addresses a cell by its field name, as titles and column order are a matter of the
        // grid's layout.
        const auto zelle = [](QTableView* grid, int zeile, const QString& feld) {
            auto* m = static_cast<db::DataSetModel*>(grid->model());
            return m->index(zeile, m->spalteVon(feld));
        };
        // One case: the area that gets the focus, the change made there, and a query with its
        // value before and after. The changes are functions, since an edit is typed while grid
        // cells are set through their model.
        struct Fall
        {
            const char* name;
            QWidget* bereich;
            std::function<void()> aendern;
            QString abfrage;
            QString vorher;
            QString nachher;
        };
        // Rows count from 0 in the order shown: row 1 of the contacts is Eva Roth (NUMMER 2), row
        // 1 of the tasks is the older one (NUMMER 1). The "-" in the queries stands for a null, so
        // an unset field can be compared as text.
        const QList<Fall> faelle = {
            {"Adresse", f->tName, [f] { tippen(f->tName, QStringLiteral(" X")); },
             "select NAME from ADRESS where NUMMER = 2", "Müller GmbH", "Müller GmbH X"},
            {"Personen", f->brAnsprech, [&] { f->brAnsprech->model()->setData(zelle(f->brAnsprech, 1, "FUNKTION"), "Einkauf"); },
             "select coalesce(FUNKTION, '-') from ANSPRECH where NUMMER = 2", "-", "Einkauf"},
            {"Termine", f->brAufgaben, [&] { f->brAufgaben->model()->setData(zelle(f->brAufgaben, 1, "ERINNERN"), Qt::Checked, Qt::CheckStateRole); },
             "select coalesce(ERINNERN, '-') from AUFGABEN where NUMMER = 1", "-", "J"},
            {"Vertretungen", f->brVertFirm, [&] { f->brVertFirm->model()->setData(zelle(f->brVertFirm, 0, "VERTNR"), 2); },
             "select VERTNR from ADRVERT where NUMMER = 1", "1", "2"},
            {"Touren", f->brTouren, [&] { f->brTouren->model()->setData(zelle(f->brTouren, 0, "FOLGENR"), 5); },
             "select FOLGENR from TOURADR where NUMMER = 1", "1", "5"},
        };
        for (const Fall& fall : faelle) {
            // The tours are on another page of the tab control. A widget on a hidden page cannot
            // take the focus, so the page is brought to the front first.
            if (fall.bereich == f->brTouren)
                f->PageControl1->setCurrentWidget(f->tsTouren);
            fall.bereich->setFocus();
            QVERIFY2(fall.bereich->hasFocus(), fall.name);
            fall.aendern();
            // The old value must still be stored after the change. Only then does the new value
            // after the focus moves to the list prove that leaving the area did the saving.
            QVERIFY2(m_p->gespeichert(fall.abfrage).toString() == fall.vorher, fall.name);
            f->grdSuchnamen->setFocus();
            QVERIFY2(m_p->gespeichert(fall.abfrage).toString() == fall.nachher, fall.name);
        }
        QCOMPARE(f->tName->text(), QStringLiteral("Müller GmbH X"));
        QVERIFY(m_p->fenster.isEmpty());
    }

    // Leaving the window saves: for another child window and for another
    // window of the desktop.
    void speichernBeimDeaktivieren()
    {
        startenAngezeigt();
        TFAdressen* f = ueberMenueOeffnen();
        waehle(f, QStringLiteral("MÜLLER"));
        const QString name = QStringLiteral("select NAME from ADRESS where NUMMER = 2");
        f->tName->setFocus();
        tippen(f->tName, QStringLiteral(" A"));
        QMdiSubWindow* anderes = FHaupt->MdiArea->addSubWindow(new QLabel(QStringLiteral("anderes Fenster")));
        anderes->show();
        // No other address is chosen and no button is pressed; the change of the active child
        // window alone must store the name.
        FHaupt->MdiArea->setActiveSubWindow(anderes);
        QCOMPARE(m_p->gespeichert(name).toString(), QStringLiteral("Müller GmbH A"));

        FHaupt->MdiArea->setActiveSubWindow(rahmen(f));
        f->tName->setFocus();
        tippen(f->tName, QStringLiteral(" B"));
        QCOMPARE(f->ibAdress->state(), db::DataSet::State::Edit);
        // A top-level window of its own, so the main window loses the activation while the address
        // window stays the active child inside it. This is a different path from the one above.
        // The stored "A B" shows both saves, one after the other.
        QWidget fremd;
        fremd.show();
        QApplication::setActiveWindow(&fremd);
        QVERIFY(QTest::qWaitForWindowActive(&fremd));
        QCOMPARE(m_p->gespeichert(name).toString(), QStringLiteral("Müller GmbH A B"));
        QVERIFY(m_p->fenster.isEmpty());
    }

    // Closing saves and gives the hand-over variable back.
    void schliessenSpeichertUndSetztZurueck()
    {
        startenAngezeigt();
        TFAdressen* f = ueberMenueOeffnen();
        waehle(f, QStringLiteral("SCHMIDT"));
        f->btFilteraktualisieren->click();
        // The variable is set before the close so that the 0 checked afterwards is really the work
        // of the closing and not a value it had all along.
        QCOMPARE(AdressNr_Anzeigen, 3); // the refresh keeps it set
        f->tName->setFocus();
        tippen(f->tName, QStringLiteral(" C"));
        // Closed through the frame, as the user does it, with the edit still open.
        rahmen(f)->close();
        QTRY_VERIFY(fenster().isEmpty());
        QCOMPARE(AdressNr_Anzeigen, 0);
        QVERIFY(!FHaupt->AdressenOffen);
        QCOMPARE(m_p->gespeichert(QStringLiteral("select NAME from ADRESS where NUMMER = 3")).toString(), QStringLiteral("Schmidt KG C"));
    }

    // At its first size (no stored layout) every field of the window is
    // legible: edits and combo boxes at their full height, grids with several
    // rows, the side tabs whole, the search names in their column. With
    // ZV_FENSTERBILDER set to a folder, the window is also drawn there as PNG
    // at its first size and maximised.
    void ersteGroesseIstLesbar()
    {
        startenAngezeigt();
        TFAdressen* f = ueberMenueOeffnen();
        waehle(f, QStringLiteral("MÜLLER"));
        QCOMPARE(f->property("HelpContext").toInt(), 1050);
        QMdiSubWindow* kind = rahmen(f);
        auto* flaeche = f->findChild<QScrollArea*>(QStringLiteral("scrInhalt"));
        QVERIFY(flaeche);
        QWidget* inhalt = flaeche->widget();
        const QString ordner = qEnvironmentVariable("ZV_FENSTERBILDER");
        // Used for both sizes. The events are processed first, so that the layout has settled
        // before anything is measured. The picture is taken before the checks and is therefore
        // there even if one of them fails.
        const auto pruefen = [&](const char* wie) {
            QApplication::processEvents();
            if (!ordner.isEmpty())
                QVERIFY(f->grab().save(QDir(ordner).filePath(QStringLiteral("Adressen-%1.png").arg(QLatin1String(wie)))));
            // Room enough: the contents fill the window without scrolling.
            QVERIFY2(inhalt->size() == flaeche->viewport()->size(), wie);
            QVERIFY2(inhalt->width() >= inhalt->layout()->minimumSize().width()
                         && inhalt->height() >= inhalt->layout()->minimumSize().height(), wie);
            // Hidden fields have no useful size. The line edit inside a combo box is left out too:
            // the box gives it less height than it would ask for alone, and the box itself is
            // measured.
            for (QWidget* w : f->findChildren<QWidget*>()) {
                if (!w->isVisibleTo(f) || !(qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w)) || qobject_cast<QComboBox*>(w->parentWidget()))
                    continue;
                const QString was = QStringLiteral("%1 %2: %3 < %4").arg(QLatin1String(wie), w->objectName()).arg(w->height()).arg(w->sizeHint().height());
                QVERIFY2(w->height() >= w->sizeHint().height(), qPrintable(was));
            }
            for (QTableView* grid : {f->grdSuchnamen, f->brVorgaenge, f->brAnsprech, f->brAufgaben, f->brVertFirm, f->brTouren}) {
                if (!grid->isVisibleTo(f))
                    continue;
                // The integer division counts whole rows only: 70 pixels at 20 per row make 3, and
                // the half row does not help.
                const int zeilen = grid->viewport()->height() / grid->verticalHeader()->defaultSectionSize();
                const QString was = QStringLiteral("%1 %2: %3 Zeilen").arg(QLatin1String(wie), grid->objectName()).arg(zeilen);
                QVERIFY2(zeilen >= 3, qPrintable(was));
            }
            QTabBar* reiter = f->PageControl1->tabBar();
            QVERIFY2(reiter->height() >= reiter->sizeHint().height(), wie);
            // The sample is longer than every name in the fixture and stands for the length that
            // should be readable without widening the column.
            QVERIFY2(f->grdSuchnamen->columnWidth(0) >= f->grdSuchnamen->fontMetrics().horizontalAdvance(QStringLiteral("MÜLLER GMBH & CO. KG")), wie);
        };
        // The contents are never squeezed below what their layout needs.
        QCOMPARE(inhalt->minimumSize(), inhalt->layout()->minimumSize());
        // expandedTo() takes the larger value of each direction, so the result equals the window's
        // size only if neither width nor height is below the size hint.
        QVERIFY(f->size().expandedTo(f->sizeHint()) == f->size());
        pruefen("erste-Groesse");
        QHeaderView* listenKopf = f->grdSuchnamen->horizontalHeader();
        // Kept from before the maximising. Afterwards the town column must still have this width,
        // and both columns together must fill the grid exactly, with no gap and nothing to scroll
        // sideways.
        const int ort = listenKopf->sectionSize(1);
        kind->showMaximized();
        pruefen("maximiert");
        // Room beyond the first size goes to the search names, not the towns.
        QCOMPARE(listenKopf->sectionSize(1), ort);
        QCOMPARE(listenKopf->sectionSize(0) + ort, f->grdSuchnamen->viewport()->width());
    }

    // On a laptop screen (1366 x 768, less menu and status bar) the window
    // fits into the frame area; its contents scroll, so that every button is
    // reachable, and no field is squeezed.
    void kleinerBildschirm()
    {
        startenAngezeigt();
        FHaupt->resize(1366, 768);
        QApplication::processEvents();
        TFAdressen* f = ueberMenueOeffnen();
        waehle(f, QStringLiteral("MÜLLER"));
        QApplication::processEvents();
        QWidget* bereich = FHaupt->MdiArea->viewport();
        // A check of the test itself: if the frame area were large enough for the whole window,
        // nothing would have to scroll and the checks below would say nothing about a small
        // screen.
        QVERIFY2(bereich->height() < f->layout()->totalMinimumSize().height() || bereich->height() < f->sizeHint().height(),
                 "die Rahmenfläche ist nicht kleiner als das Fenster");
        QVERIFY(bereich->rect().contains(rahmen(f)->geometry()));
        if (const QString ordner = qEnvironmentVariable("ZV_FENSTERBILDER"); !ordner.isEmpty())
            QVERIFY(FHaupt->grab().save(QDir(ordner).filePath(QStringLiteral("Adressen-1366x768.png"))));
        // Each button, scrolled to where there is scrolling, lies inside the
        // frame area, the child's frame and the part of the contents shown.
        auto* flaeche = f->findChild<QScrollArea*>(QStringLiteral("scrInhalt"));
        for (QPushButton* b : f->findChildren<QPushButton*>()) {
            if (!b->isVisibleTo(f))
                continue;
            // Scrolls just far enough to bring the button into view, with no margin. Without a
            // scroll area the button has to be visible as it is.
            if (flaeche)
                flaeche->ensureWidgetVisible(b, 0, 0);
            QApplication::processEvents();
            // Converts the button's rectangle into the coordinates of the given ancestor and asks
            // whether it lies completely inside. All three areas are needed: a button may be
            // inside its frame and still be cut off by the scrolled contents or by the main
            // window.
            const auto innen = [b](QWidget* w) { return w->rect().contains(QRect(b->mapTo(w, QPoint(0, 0)), b->size())); };
            const QString was = QStringLiteral("%1 (%2)").arg(b->objectName(), b->text());
            QVERIFY2(innen(bereich) && innen(rahmen(f)) && (!flaeche || innen(flaeche->viewport())), qPrintable(was));
        }
        for (QWidget* w : f->findChildren<QWidget*>()) {
            if (!w->isVisibleTo(f) || !(qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w)) || qobject_cast<QComboBox*>(w->parentWidget()))
                continue;
            QVERIFY2(w->height() >= w->sizeHint().height(), qPrintable(w->objectName()));
        }
    }

    // The "Export" button and the "Export" items of the grids' pop-up menus
    // open the export dialog for their grid with the user's working folder.
    void exportDerGrids()
    {
        starten();
        const QString arbeit = m_p->umgebung.pfad(QStringLiteral("Arbeit"));
        FHaupt->UserArbeitsverzeichnis = arbeit;
        TFAdressen* f = ueberMenueOeffnen();
        waehle(f, QStringLiteral("MÜLLER"));
        // Collects the grid of each export dialog in order. A wrong folder is added as an extra
        // entry, so the comparison at the end fails and shows the folder that was found.
        QStringList geoeffnet;
        m_p->prompts.onDialog = [&geoeffnet](QDialog& d) {
            auto* dlg = qobject_cast<TFExport*>(&d);
            if (!dlg || !dlg->Grid)
                return int(QDialog::Rejected);
            geoeffnet << dlg->Grid->objectName();
            if (dlg->Verzeichnis != _Pfad_Backslash(FHaupt->UserArbeitsverzeichnis))
                geoeffnet << QStringLiteral("Ordner: ") + dlg->Verzeichnis;
            // The first one runs: every row to the clipboard.
            if (geoeffnet.size() > 1)
                return int(QDialog::Rejected);
            dlg->btnExport->click();
            return dlg->result();
        };
        // Emptied first, so that the names found afterwards can only come from this export.
        QApplication::clipboard()->clear();
        f->findChild<QAction*>(QStringLiteral("mnuExportAdrListe"))->trigger();
        const QString zwischenablage = QApplication::clipboard()->text();
        for (const char* name : {"MÜ", "MÜLLER", "SCHMIDT", "ZANDER"})
            QVERIFY2(zwischenablage.contains(QString::fromUtf8(name)), name);

        const QList<QPair<QString, QTableView*>> menues = {
            {"popupAdrListe", f->grdSuchnamen}, {"popupAsp", f->brAnsprech},  {"popupVertretung", f->brVertFirm},
            {"popupTour", f->brTouren},         {"popupAufgaben", f->brAufgaben}, {"popupVorgang", f->brVorgaenge}};
        // The first entry comes from the export already made. The loop then opens the list's
        // dialog once more through its pop-up menu, so seven entries are expected for six menus.
        QStringList erwartet{"grdSuchnamen"};
        for (const auto& [name, grid] : menues) {
            auto* menue = f->findChild<QMenu*>(name);
            QVERIFY2(menue, qPrintable(name));
            // Sends the grid's own signal instead of a right click, which would depend on where
            // the rows are drawn. The menu must be visible when this returns, so it may not block
            // until an entry is chosen.
            emit grid->customContextMenuRequested(QPoint(5, 5));
            QVERIFY2(menue->isVisible(), qPrintable(name));
            menue->hide();
            QAction* eintrag = nullptr;
            for (QAction* a : menue->actions())
                if (a->text() == QLatin1String("Export"))
                    eintrag = a;
            QVERIFY2(eintrag, qPrintable(name));
            eintrag->trigger();
            erwartet << grid->objectName();
        }
        QCOMPARE(geoeffnet, erwartet);

        // The list's menu stays shut while the list is empty.
        f->edFilter_Suchname->setText(QStringLiteral("ZZZ"));
        QTest::keyClick(f->edFilter_Suchname, Qt::Key_Return);
        QCOMPARE(liste(f), QStringList());
        emit f->grdSuchnamen->customContextMenuRequested(QPoint(5, 5));
        QVERIFY(!f->findChild<QMenu*>(QStringLiteral("popupAdrListe"))->isVisible());
    }

    void menueStehtVorAuswertungen()
    {
        starten();
        // Positions count from 0. The entries at 3 and 4 are not checked. The three blanks behind
        // "Aus&wertungen" belong to the text and are compared too.
        const QList<QAction*> eintraege = FHaupt->MainMenu1->actions();
        QCOMPARE(eintraege.first()->text(), QStringLiteral("&Stammdaten"));
        QCOMPARE(eintraege.at(1)->objectName(), QStringLiteral("Adressen2"));
        QCOMPARE(eintraege.at(1)->text(), QStringLiteral("&Adressen"));
        QCOMPARE(eintraege.at(2)->text(), QStringLiteral("Au&fgaben/Termine"));
        QCOMPARE(eintraege.at(5)->text(), QStringLiteral("Aus&wertungen   "));
    }
    // The buttons stand on an information panel of the button panel type.
    void knopfleisteIstInfoPanel()
    {
        starten();
        TFAdressen* f = ueberMenueOeffnen();
        auto* panel = f->findChild<TInfoPanel*>(QStringLiteral("InfoPanel173"));
        QVERIFY(panel);
        QCOMPARE(panel->PanelTyp(), ptButtonPanel);
        QStringList knoepfe;
        for (QPushButton* b : panel->findChildren<QPushButton*>())
            knoepfe << b->objectName();
        // Sorted so that the order in which the buttons were created does not matter. Capitals
        // come before small letters, so "btExAdress" precedes "btnClose"; a new button has to be
        // added to the expected list at its sorted place.
        knoepfe.sort();
        QCOMPARE(knoepfe, (QStringList{QStringLiteral("btExAdress"), QStringLiteral("btnClose"), QStringLiteral("btnDrucken"),
                                       QStringLiteral("btnLoeschen"), QStringLiteral("btnNeu"), QStringLiteral("btnSpeichern")}));
    }
    // While the window is open, report definitions read its shown address
    // (with the texts of its lookups), contacts, reactions, tasks and firm
    // links by connection name; closing it takes them away.
    void berichtsdatenDesFensters()
    {
        {
            // Written and committed before the program starts. Address 4 is ZANDER, the one the
            // window stands on when it opens without a filter, so no choosing is needed below.
            db::Connection c;
            c.setDatabaseName(m_p->datei());
            c.open();
            db::Transaction t(&c);
            for (const char* sql : {"insert into KATEGORIE (NUMMER, BEZEICHNUNG) values (5, 'Neukunde')",
                                    "update ADRESS set KATEGORIENR = 5 where NUMMER = 4"})
                c.executeImmediate(QString::fromUtf8(sql), &t);
            t.commit();
        }
        starten();
        TFAdressen* f = ueberMenueOeffnen();
        const auto adresse = reports::verbindung(QStringLiteral("RvDataIbAdress"));
        // The address is handed to reports as its current row only, so a report prints the shown
        // address and not the whole list.
        QVERIFY(adresse && adresse->nurAktuelleZeile);
        QCOMPARE(adresse->daten->value(QStringLiteral("NAME")).toString(), QStringLiteral("Zander"));
        // The row itself holds just KATEGORIENR 5; the text comes from the lookup. No group is set
        // for this address, and its text must be empty rather than missing or left over.
        QCOMPARE(adresse->daten->value(QStringLiteral("KategorieBez")).toString(), QStringLiteral("Neukunde"));
        QCOMPARE(adresse->daten->value(QStringLiteral("GruppeBez")).toString(), QString());
        for (const char* name : {"RvDataIbAnsprech", "RvDataIbReaktion", "RvDataibAufgaben", "RvDataIbAdrVert"})
            QVERIFY2(reports::verbindung(QString::fromLatin1(name)), name);
        rahmen(f)->close();
        QTRY_VERIFY(fenster().isEmpty());
        // The connections point to data that belongs to the window. After the close a lookup by
        // name must therefore find nothing.
        QVERIFY(!reports::verbindung(QStringLiteral("RvDataIbAdress")));
        QVERIFY(!reports::verbindung(QStringLiteral("RvDataIbAdrVert")));
    }
};

// Supplies main() with an application object and runs the slots in their order. The moc file is
// included below because a class with Q_OBJECT defined in a source file needs its generated code
// in the same unit.
QTEST_MAIN(TstAdressfenster)
#include "tst_adressfenster.moc"

// The rights component watching the program's forms: forms opened after the
// login get their rights, closed ones lose their record; in prepare mode
// Ctrl+click and Ctrl with a menu command select in the rights editor, the
// hint names what lies under the cursor, and the rights window stays usable
// over a modal dialog.

#include "core/ApplicationGuard.h"
#include "core/ApplicationGuardPWDlg.h"
#include "core/ApplicationGuardWindow.h"
#include "platform/PasswordHash.h"
#include "platform/Prompt.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QInputDialog>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include <memory>
#include <stdexcept>

using namespace zv;

namespace {

// A form of the program: buttons, a disabled field, a grid whose columns are
// known by field name and a context menu.
class TFKunden : public QDialog
{
    Q_OBJECT

public:
    // The object names set here are what the rights refer to: the test data writes them in upper
    // case, so BTNLOESCHEN has to find btnLoeschen. Renaming a control means changing that data
    // too.
    explicit TFKunden(QWidget* parent = nullptr)
        : QDialog(parent)
    {
        setWindowTitle(QStringLiteral("Kunden"));
        resize(400, 300);
        btnNeu = neu<QPushButton>(this, "btnNeu", {10, 10, 80, 25});
        btnNeu->setText(QStringLiteral("Neu"));
        btnLoeschen = neu<QPushButton>(this, "btnLoeschen", {100, 10, 80, 25});
        edUmsatz = neu<QLineEdit>(this, "edUmsatz", {10, 50, 120, 25});
        edBemerkung = neu<QLineEdit>(this, "edBemerkung", {150, 50, 120, 25});
        edBemerkung->setEnabled(false);
        auto* modell = new QStandardItemModel(2, 3, this);
        // The order matters: ORT is column 2, the index the hidden-column check uses.
        const QStringList felder{QStringLiteral("SUCHNAME"), QStringLiteral("PLZ"), QStringLiteral("ORT")};
        for (int i = 0; i < felder.size(); ++i) {
            modell->setHeaderData(i, Qt::Horizontal, felder.at(i), Qt::DisplayRole);
            // The rule GRDSUCHNAMEN/S/ORT addresses a column by field name, which is stored under
            // this role beside the visible caption.
            modell->setHeaderData(i, Qt::Horizontal, felder.at(i), GridFieldNameRole);
        }
        grdSuchnamen = neu<QTableView>(this, "grdSuchnamen", {10, 90, 380, 150});
        grdSuchnamen->setModel(modell);
        actDrucken = new QAction(QStringLiteral("Drucken"), this);
        actDrucken->setObjectName(QStringLiteral("actDrucken"));
        // This counter and the next show whether a click or command got through to the form or was
        // held back before it.
        connect(actDrucken, &QAction::triggered, this, [this] { ++gedruckt; });
        connect(btnNeu, &QPushButton::clicked, this, [this] { ++neuGeklickt; });
        PopKunden = new QMenu(this);
        PopKunden->addAction(actDrucken);
    }

    // The form owns these objects as their Qt parent. A test that deletes one itself has to clear
    // the pointer, as is done with btnLoeschen.
    QPushButton* btnNeu;
    QPushButton* btnLoeschen;
    QLineEdit* edUmsatz;
    QLineEdit* edBemerkung;
    QTableView* grdSuchnamen;
    QAction* actDrucken;
    QMenu* PopKunden;
    int gedruckt = 0;
    int neuGeklickt = 0;

private:
    template <typename T>
    static T* neu(QWidget* parent, const char* name, const QRect& rect)
    {
        auto* w = new T(parent);
        w->setObjectName(QLatin1String(name));
        w->setGeometry(rect);
        return w;
    }
};

// Used both to create the administrator's hash and to log in, so the two cannot drift apart.
const QString kAdminPasswort = QStringLiteral("Geheim#1");

// A mouse move over a widget as the window system delivers it.
void bewegen(QWidget* widget, QPoint pos = {5, 5})
{
    // sendEvent delivers synchronously, so whatever the move sets off has happened when the call
    // returns. No real cursor is moved and no event loop is needed.
    QMouseEvent move(QEvent::MouseMove, pos, widget->mapToGlobal(pos), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
}

} // namespace

// Each test starts with a new guard and new scripted prompts. A login runs through three places:
// anmelden stores the credentials, LogIn opens the password dialog, and the onDialog callback from
// init fills it in and presses OK.
class TstApplicationGuardHook : public QObject
{
    Q_OBJECT

    std::unique_ptr<ScriptedPrompts> m_prompts;
    // Declared after the prompts and therefore destroyed before them, the same order cleanup
    // keeps.
    std::unique_ptr<TApplicationGuard> m_guard;
    // Credentials as "name|password", read by the dialog callback while LogIn is running.
    QString m_anmeldung;

    // The credentials must be stored before LogIn, because the dialog is answered inside that
    // call.
    bool anmelden(const QString& eingabe)
    {
        m_anmeldung = eingabe;
        return m_guard->Users().LogIn();
    }

    // Logged in as the built-in administrator and in prepare mode.
    void vorbereiten(bool aktiv)
    {
        // Set before the login, since it decides whether open forms get a record: with one form
        // open, the menu test expects a count of 1 when active and 0 when not.
        m_guard->setActive(aktiv);
        QVERIFY(anmelden(QStringLiteral("Verwalter|") + kAdminPasswort));
        m_guard->StartPrepare();
        QCOMPARE(m_guard->State(), TAGState::Prepare);
        QVERIFY(m_guard->PrepareFrame());
    }

    // Usable after vorbereiten, which checks that the frame exists.
    TFrameApplicationGuardWindow* editor() const { return m_guard->PrepareFrame(); }

private slots:
    // Runs before each test function and again for each data row, so no row sees the rights or
    // login of the one before.
    void init()
    {
        m_prompts = std::make_unique<ScriptedPrompts>();
        m_prompts->failOnUnexpected = true;
        // Dialogs other than the password dialog are rejected, so none of them can leave a test
        // waiting for input.
        m_prompts->onDialog = [this](QDialog& d) {
            auto* dlg = qobject_cast<TFrmApplicationGuardPWDlg*>(&d);
            if (!dlg)
                return int(QDialog::Rejected);
            // For "anna|Anna-2024" the name is "anna" and the password "Anna-2024". The password
            // section runs to the end, so it may itself contain a bar. findText compares the whole
            // text with case and gives -1 for an unknown name.
            dlg->ComboBox->setCurrentIndex(dlg->ComboBox->findText(m_anmeldung.section(u'|', 0, 0)));
            dlg->edPasswort->setText(m_anmeldung.section(u'|', 1));
            // click() runs the dialog's handler before returning, so result() already holds the
            // outcome.
            dlg->btOk->click();
            return dlg->result();
        };
        m_guard = std::make_unique<TApplicationGuard>();
        m_guard->setUseWindowsUserName(false);
        m_guard->setAdminName(QStringLiteral("Verwalter"));
        m_guard->setAdminPasswordHash(PasswordHash::create(kAdminPasswort));
        // User 1 belongs to group 2, whose three R lines refer to form 1, TFKUNDEN. The last value
        // is the restriction: 1 disables btnLoeschen, 2 hides edUmsatz and the ORT column. %1
        // takes the stored form of the user's password.
        QVERIFY(m_guard->CustomData().LoadFromText(
            QStringLiteral("U~1~Anna Berg~%1~2~0~0~~anna~\r\n"
                           "F~1~~TFKUNDEN~\r\n"
                           "G~1~ Default~1~\r\n"
                           "G~2~Verkauf~0~\r\n"
                           "R~1~2~1~BTNLOESCHEN~1~\r\n"
                           "R~2~2~1~EDUMSATZ~2~\r\n"
                           "R~3~2~1~GRDSUCHNAMEN/S/ORT~2~\r\n")
                .arg(AGStoredPassword(QStringLiteral("Anna-2024"), false))));
    }

    void cleanup()
    {
        // The guard goes first, so it no longer watches while the leftover forms are deleted.
        m_guard.reset();
        // Forms a test left open (deleting one may delete others).
        QList<QPointer<QWidget>> offen;
        // The QPointers turn null when a widget dies along with another one, and deleting null
        // does nothing.
        for (QWidget* w : QApplication::topLevelWidgets())
            offen.append(w);
        for (const QPointer<QWidget>& w : offen)
            delete w.data();
        // Checked after the teardown, so a prompt raised while the guard or a form is destroyed
        // fails the test as well.
        QVERIFY2(!m_prompts->sawUnexpected, qPrintable(m_prompts->problems.join(u'\n')));
        m_prompts.reset();
    }

    // An MDI child is shown inside a subwindow and is not a top-level window itself, so both ways
    // of opening a form go through the same checks.
    void fensterNachDerAnmeldung_data()
    {
        QTest::addColumn<bool>("mdi");
        QTest::newRow("Fenster") << false;
        QTest::newRow("MDI-Kind") << true;
    }

    void fensterNachDerAnmeldung()
    {
        QFETCH(bool, mdi);
        m_guard->setActive(true);
        // Already open at the login, so it accounts for the first record.
        QWidget haupt;
        haupt.setObjectName(QStringLiteral("FHaupt"));
        auto* bereich = new QMdiArea(&haupt);
        bereich->resize(800, 600);
        haupt.show();
        QVERIFY(anmelden(QStringLiteral("anna|Anna-2024")));
        QCOMPARE(m_guard->Factory().Count(), 1); // the main window

        // Opened after the login: hooked at its show, with group 2's rights.
        const auto oeffnen = [&] {
            auto* form = new TFKunden;
            // Makes closing destroy the form, which the record check further down depends on.
            form->setAttribute(Qt::WA_DeleteOnClose);
            if (mdi)
                bereich->addSubWindow(form)->show();
            else
                form->show();
            return form;
        };
        QPointer<TFKunden> form = oeffnen();
        QVERIFY(m_guard->Factory().Record(form));
        QVERIFY(!form->btnLoeschen->isEnabled());
        // isHidden reads the widget's own hidden flag, so the result does not depend on whether
        // its parents are on screen.
        QVERIFY(form->edUmsatz->isHidden());
        QVERIFY(form->grdSuchnamen->isColumnHidden(2));
        // No rule names btnNeu; it shows that the form is not locked as a whole.
        QVERIFY(form->btnNeu->isEnabled());
        QCOMPARE(m_guard->Factory().Count(), 2);

        // A restricted control that goes away leaves the record.
        delete form->btnLoeschen;
        form->btnLoeschen = nullptr;
        // Three rules applied to this form; without btnLoeschen, those for edUmsatz and the ORT
        // column remain.
        QCOMPARE(m_guard->Factory().Record(form)->Access.size(), 2);

        // Closing destroys the form and its record; opening it again hooks
        // the new one.
        if (mdi)
            bereich->closeAllSubWindows();
        else
            form->close();
        // Delete on close is deferred to the event loop, so the check has to wait for it.
        QTRY_VERIFY(form.isNull());
        QCOMPARE(m_guard->Factory().Count(), 1);
        form = oeffnen();
        QCOMPARE(m_guard->Factory().Count(), 2);
        QVERIFY(!form->btnLoeschen->isEnabled());
        QVERIFY(form->edUmsatz->isHidden());

        // Message boxes and input boxes are never hooked.
        QMessageBox box(QMessageBox::Information, QStringLiteral("Info"), QStringLiteral("Text"));
        box.show();
        QInputDialog eingabe;
        eingabe.show();
        QVERIFY(!m_guard->Factory().Record(&box));
        QVERIFY(!m_guard->Factory().Record(&eingabe));
        QCOMPARE(m_guard->Factory().Count(), 2);

        // Logging out takes the restrictions back.
        m_guard->DoEvent(1);
        QVERIFY(form->btnLoeschen->isEnabled());
        QVERIFY(!form->edUmsatz->isHidden());
    }

    // With Ctrl the click must select and not reach the button, hence 0 clicks; without Ctrl it
    // must reach the button and select nothing.
    void strgKlickWaehlt_data()
    {
        QTest::addColumn<QString>("ziel");
        QTest::addColumn<bool>("strg");
        QTest::addColumn<QString>("gewaehlt"); // "" = nothing selected
        QTest::addColumn<int>("klicks");       // clicks that reached btnNeu

        QTest::newRow("Strg auf aktiver Schaltfläche") << "btnNeu" << true << "btnNeu" << 0;
        QTest::newRow("Strg auf gesperrtem Feld") << "edBemerkung" << true << "edBemerkung" << 0;
        QTest::newRow("Strg im Gitter wählt das Gitter") << "grdSuchnamen" << true << "grdSuchnamen" << 0;
        QTest::newRow("Strg auf freier Fläche zeigt nur das Formular") << "" << true << "" << 0;
        QTest::newRow("Klick ohne Strg erreicht die Schaltfläche") << "btnNeu" << false << "" << 1;
    }

    void strgKlickWaehlt()
    {
        QFETCH(QString, ziel);
        QFETCH(bool, strg);
        QFETCH(QString, gewaehlt);
        QFETCH(int, klicks);
        TFKunden form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        vorbereiten(true);
        QVERIFY(m_guard->Factory().Record(&form));

        QWidget* widget = &form;
        // The form is 400 by 300 and the grid ends at y = 240, so this point lies below all
        // controls.
        QPoint punkt(380, 280); // no control there
        if (!ziel.isEmpty()) {
            widget = form.findChild<QWidget*>(ziel);
            punkt = {10, 10};
            // An item view receives its mouse events at the viewport, a child with a name of its
            // own. The expected name is the grid's, so the guard has to get from the viewport to
            // the grid.
            if (auto* grid = qobject_cast<QTableView*>(widget))
                widget = grid->viewport(); // what the mouse really hits
        }
        QTest::mouseClick(widget, Qt::LeftButton, strg ? Qt::ControlModifier : Qt::NoModifier, punkt);

        QCOMPARE(form.neuGeklickt, klicks);
        QObject* element = editor()->SelectedElement();
        // No selection is turned into an empty name to match the empty expectation in the data.
        QCOMPARE(element ? element->objectName() : QString(), gewaehlt);
        if (strg)
            QCOMPARE(editor()->ShownForm(), static_cast<QWidget*>(&form));
    }

    // The inactive rows show that selecting a menu command works even though the form has no
    // record.
    void strgMitMenuebefehl_data()
    {
        QTest::addColumn<bool>("aktiv");
        QTest::addColumn<bool>("taste"); // Ctrl+Enter instead of Ctrl+click
        QTest::newRow("aktiv, Klick") << true << false;
        QTest::newRow("nicht aktiv, Klick") << false << false;
        QTest::newRow("nicht aktiv, Eingabetaste") << false << true;
    }

    void strgMitMenuebefehl()
    {
        QFETCH(bool, aktiv);
        QFETCH(bool, taste);
        TFKunden form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        vorbereiten(aktiv);
        QCOMPARE(m_guard->Factory().Count(), aktiv ? 1 : 0);

        const auto waehlen = [&](Qt::KeyboardModifiers mods) {
            form.PopKunden->popup(form.mapToGlobal(QPoint(20, 20)));
            // The menu must be laid out and on screen before actionGeometry gives a position that
            // can be clicked.
            QVERIFY(QTest::qWaitForWindowExposed(form.PopKunden));
            if (taste) {
                // Return triggers the highlighted entry, so one has to be highlighted first.
                form.PopKunden->setActiveAction(form.actDrucken);
                QTest::keyClick(form.PopKunden, Qt::Key_Return, mods);
            } else {
                QTest::mouseClick(form.PopKunden, Qt::LeftButton, mods,
                                  form.PopKunden->actionGeometry(form.actDrucken).center());
            }
            QTRY_VERIFY(!form.PopKunden->isVisible());
        };

        // The counter runs on across both calls: the Ctrl choice must leave it at 0, the plain one
        // raises it to 1 although prepare mode is still on.
        waehlen(Qt::ControlModifier);
        QCOMPARE(form.gedruckt, 0);
        QCOMPARE(editor()->SelectedElement(), static_cast<QObject*>(form.actDrucken));
        QCOMPARE(editor()->ShownForm(), static_cast<QWidget*>(&form));

        waehlen(Qt::NoModifier);
        QCOMPARE(form.gedruckt, 1);
    }

    void hinweis()
    {
        TFKunden form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        vorbereiten(true);

        // The hint belongs 20 pixels right of the cursor: a move to (4, 6) puts its corner at (24,
        // 6) in the button's coordinates. Its text is a title line followed by the button's
        // caption.
        bewegen(form.btnNeu, {4, 6});
        TApplicationGuardHintWindow* hint = m_guard->HintWindow();
        QVERIFY(hint);
        QVERIFY(hint->isVisible());
        QCOMPARE(hint->text(), QStringLiteral("[Application Guard]\nNeu"));
        QCOMPARE(hint->geometry().topLeft(), form.btnNeu->mapToGlobal(QPoint(4, 6)) + QPoint(20, 0));
        QVERIFY(hint->width() <= 500);

        // Any report of the editor hides it, and so does activating a form.
        m_guard->DoEvent(4, 2);
        QVERIFY(!hint->isVisible());
        bewegen(form.edBemerkung); // disabled controls are named too
        QVERIFY(hint->isVisible());
        QCOMPARE(m_guard->HintControl(), static_cast<QObject*>(form.edBemerkung));
        // Sent by hand, so the check does not depend on the window system really switching the
        // active window.
        QEvent aktivierung(QEvent::WindowActivate);
        QApplication::sendEvent(&form, &aktivierung);
        QVERIFY(!hint->isVisible());

        // A long text wraps within 500 pixels.
        m_guard->OnGetPrepareHintText = [](QObject*, QString& text) { text = QStringLiteral("Wort ").repeated(100); };
        bewegen(form.btnLoeschen);
        QVERIFY(hint->isVisible());
        QVERIFY(hint->width() > 400);
        QVERIFY(hint->width() <= 500);
        QVERIFY(hint->height() > 2 * hint->fontMetrics().height());

        // Switched off, there is no hint.
        hint->hide();
        m_guard->HintOptions().Enabled = false;
        bewegen(form.btnNeu);
        QVERIFY(!hint->isVisible());
    }

    void editorFolgtDemAktivenFenster()
    {
        QWidget haupt;
        auto* bereich = new QMdiArea(&haupt);
        bereich->resize(800, 600);
        haupt.show();
        QVERIFY(QTest::qWaitForWindowExposed(&haupt));
        auto* erstes = new TFKunden;
        auto* zweites = new TFKunden;
        QMdiSubWindow* sub1 = bereich->addSubWindow(erstes);
        QMdiSubWindow* sub2 = bereich->addSubWindow(zweites);
        sub1->show();
        sub2->show();
        vorbereiten(true);
        // The main window and the two forms; the subwindows around the forms are not counted.
        QCOMPARE(m_guard->Factory().Count(), 3);

        bereich->setActiveSubWindow(sub1);
        QCOMPARE(editor()->ShownForm(), static_cast<QWidget*>(erstes));
        bereich->setActiveSubWindow(sub2);
        QCOMPARE(editor()->ShownForm(), static_cast<QWidget*>(zweites));

        // The shown form goes with its record; the editor follows the one
        // active now, and shows none when the last has gone.
        delete sub2;
        QCOMPARE(m_guard->Factory().Count(), 2);
        QCOMPARE(editor()->ShownForm(), static_cast<QWidget*>(erstes));
        delete sub1;
        QCOMPARE(m_guard->Factory().Count(), 1);
        // The main window still has its record but is not taken as a replacement for the shown
        // form.
        QCOMPARE(editor()->ShownForm(), nullptr);
    }

    void fehlerImHakenNurEinmal()
    {
        TFKunden form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        vorbereiten(true);
        m_guard->OnGetPrepareHintText = [](QObject*, QString&) { throw std::runtime_error("kaputt"); };
        // The error message is expected here, so it must not fail the test when it appears.
        m_prompts->failOnUnexpected = false;
        // Four moves over three controls, btnNeu twice, each run into the throwing handler, yet a
        // single message per form may result.
        for (QWidget* w : {static_cast<QWidget*>(form.btnNeu), static_cast<QWidget*>(form.btnLoeschen),
                           static_cast<QWidget*>(form.edUmsatz), static_cast<QWidget*>(form.btnNeu)})
            bewegen(w);
        QCOMPARE(m_prompts->messages(), QStringList{QStringLiteral("Fehler beim Aufruf der WndProc für \"TFKunden\"")});
        // The form keeps running.
        QTest::mouseClick(form.btnNeu, Qt::LeftButton);
        QCOMPARE(form.neuGeklickt, 1);
        // The message has set this flag, and cleanup would fail the test on it.
        m_prompts->sawUnexpected = false;
    }

    void rechtefensterUeberModalemDialog_data()
    {
        QTest::addColumn<bool>("test");
        QTest::newRow("Vorbereitung") << false;
        QTest::newRow("Test") << true;
    }

    void rechtefensterUeberModalemDialog()
    {
        QFETCH(bool, test);
        vorbereiten(true);
        TFrmApplicationGuardWindow* fenster = m_guard->PrepareWindow();
        QVERIFY(fenster && fenster->isVisible());
        // The first click on btTest starts the test; the click further down ends it and leads back
        // to prepare mode.
        if (test)
            editor()->btTest->click();

        TFKunden dialog;
        // Shown with show() and not exec(), so the dialog blocks the other windows while the test
        // code keeps running.
        dialog.setWindowModality(Qt::ApplicationModal);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // A modal dialog does not block its own child windows, so the rights window has to become
        // one to stay usable.
        QTRY_COMPARE(fenster->parentWidget(), static_cast<QWidget*>(&dialog));
        QVERIFY(QTest::qWaitForWindowExposed(fenster));
        QCOMPARE(editor()->ShownForm(), static_cast<QWidget*>(&dialog));

        // Clicked through the window system, which holds back clicks on
        // windows a modal dialog blocks.
        QPushButton* knopf = test ? editor()->btTest : editor()->btOK;
        QTest::mouseClick(fenster->windowHandle(), Qt::LeftButton, {}, knopf->mapTo(fenster, knopf->rect().center()));
        if (test)
            QCOMPARE(m_guard->State(), TAGState::Prepare); // test ended
        else
            QCOMPARE(m_guard->State(), TAGState::LoggedIn); // editor closed

        // The dialog closes: the rights window is on its own again.
        dialog.close();
        // The window must be detached by now: as a child it would be destroyed with the dialog at
        // the end of this function.
        QCOMPARE(fenster->parentWidget(), nullptr);
        // Qt hides a widget when its parent changes, so in the test row the window must have been
        // shown again. In the other row btOK has closed it.
        QCOMPARE(fenster->isVisible(), test);
    }
};

// Creates the QApplication the widgets need. The moc file is included because the Q_OBJECT classes
// are defined in this source file.
QTEST_MAIN(TstApplicationGuardHook)
#include "tst_applicationguardhook.moc"

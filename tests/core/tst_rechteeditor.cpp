// The rights editor: the rights window with its group grid, users and
// element list, the user dialog, and host vetoes; driven through the
// widgets with the scripted prompt service.

#include "core/ApplicationGuard.h"
#include "core/ApplicationGuardPWDlg.h"
#include "core/ApplicationGuardUser.h"
#include "core/ApplicationGuardWindow.h"
#include "platform/PasswordHash.h"
#include "platform/Prompt.h"

#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <memory>

using namespace zv;

namespace {

// A form with a button and a grid whose columns are known by field name.
class TFKunden : public QWidget
{
    Q_OBJECT

public:
    // The forms rows expected below are TFKUNDEN for this class and QWIDGET for a plain QWidget,
    // so a form is keyed by its class name in capitals, not by its title. The title "Kunden" is
    // what pnlFormName shows.
    TFKunden()
    {
        setWindowTitle(QStringLiteral("Kunden"));
        btnNeu = new QPushButton(QStringLiteral("Neu"), this);
        // The object name in capitals is the element key in the rights rows: btnNeu becomes
        // BTNNEU. The lists show the button by its caption "Neu".
        btnNeu->setObjectName(QStringLiteral("btnNeu"));
        // Parented to the form, because QTableView::setModel does not take ownership of the model.
        auto* modell = new QStandardItemModel(0, 2, this);
        modell->setHorizontalHeaderLabels({QStringLiteral("Suchname"), QStringLiteral("Ort")});
        // The field name sits in its own role beside the label, so both stay readable: the lists
        // expect "Ort", the stored key ends in "ORT".
        modell->setHeaderData(0, Qt::Horizontal, QStringLiteral("SUCHNAME"), GridFieldNameRole);
        modell->setHeaderData(1, Qt::Horizontal, QStringLiteral("ORT"), GridFieldNameRole);
        grdSuchnamen = new QTableView(this);
        grdSuchnamen->setObjectName(QStringLiteral("grdSuchnamen"));
        grdSuchnamen->setModel(modell);
    }

    QPushButton* btnNeu;
    QTableView* grdSuchnamen;
};

const QString kAdminPasswort = QStringLiteral("Geheim#1");
// One row per line, closed by "~" and CRLF. In a U row, counting the tag as field 0, field 3 is
// the password, 4 the group, 7 the directory and 8 the login name. An R row gives number, group,
// form, element and right: "R~1~3~1~BTNNEU~2~" is right 2 for Lager on the button of form 1. Lager
// and Verkauf differ in that right, and user 2 has no display name, so the tests can tell these
// cases apart.
const QString kDaten = QStringLiteral("U~1~Anna Berg~pbkdf2-alt~2~0~1~/home/anna~anna~\r\n"
                                      "U~2~~Sommer~2~0~0~~otto~\r\n"
                                      "U~3~Chefin~Winter~3~1~1~~chef~\r\n"
                                      "F~1~~TFKUNDEN~\r\n"
                                      "G~1~ Default~1~\r\n"
                                      "G~2~Verkauf~0~\r\n"
                                      "G~3~Lager~0~\r\n"
                                      "R~1~3~1~BTNNEU~2~\r\n"
                                      "R~2~2~1~BTNNEU~1~\r\n");

} // namespace

// Each test gets a fresh guard, form and prompt script from init. Most then call oeffnen, which
// loads the data, logs the administrator in and opens the editor on m_form. After that a test acts
// through the frame and checks three things: the widgets, the saved text (zeilen) and the recorded
// events (m_ereignisse).
class TstRechteeditor : public QObject
{
    Q_OBJECT

    QString m_adminHash;
    // Made before the guard and dropped after it, so the script is there for the guard's whole
    // life.
    std::unique_ptr<ScriptedPrompts> m_prompts;
    std::unique_ptr<TApplicationGuard> m_guard;
    std::unique_ptr<TFKunden> m_form;
    // Answers the user dialog; without it the dialog is cancelled.
    std::function<void(TFrmApplicationGuardUser&)> m_benutzerDialog;
    // The records the user dialog was opened with, copied before a script edits them. An empty
    // list means that the dialog never came up.
    QList<TUserEditRec> m_dialogStart;
    // The After events in the order they came, with the group number or the login name:
    // "AfterGroupAdd 4", "AfterUserAdd anna2".
    QStringList m_ereignisse;

    // Asked from the guard at each use instead of being kept in a member, so it cannot outlast the
    // guard that cleanup destroys.
    TFrameApplicationGuardWindow* frame() const { return m_guard->PrepareFrame(); }
    TApplicationGuardTable* tab(const QString& tag) const
    {
        TDataApplicationGuard* d = m_guard->Data();
        return tag == u"U" ? d->TTabUser : tag == u"G" ? d->TTabGruppen : tag == u"F" ? d->TTabFormulare : d->TTabRechte;
    }

    // Rows of one kind, read from the text that would be saved and not from the widgets. The "~"
    // after the tag is part of the match, and the empty piece behind the last CRLF fails it.
    QStringList zeilen(const QString& tag) const
    {
        QStringList result;
        for (const QString& z : m_guard->CustomData().SaveToText().split(QStringLiteral("\r\n")))
            if (z.startsWith(tag + u'~'))
                result.append(z);
        return result;
    }

    // Names in the order shown, which is sorted: " Default" keeps its leading space and so stands
    // before the letters.
    QStringList gruppenImGitter() const
    {
        QStringList namen;
        for (int row = 0; row < frame()->GrdGruppen->rowCount(); ++row)
            namen << frame()->GrdGruppen->item(row, 0)->text();
        return namen;
    }

    // The marks of a group's row, "100" for right 0.
    QString marken(int row) const
    {
        // Column 0 holds the name, column n the mark for right n - 1. Right 1 reads "010", right 2
        // "001"; klick uses the same columns to set a right.
        QString s;
        for (int col = 1; col <= 3; ++col)
            s += frame()->GrdGruppen->item(row, col)->text();
        return s;
    }

    QStringList eintraege(QListWidget* liste) const
    {
        QStringList texte;
        for (int i = 0; i < liste->count(); ++i)
            texte << liste->item(i)->text();
        return texte;
    }

    // Messages and yes/no questions. A text input is found in m_prompts->shown but not here:
    // gruppeNeu expects an empty list after a successful input.
    QStringList meldungen() const { return m_prompts->messages(); }

    // Looked up anew for each use, as adding, renaming or removing a group moves the rows. A name
    // that is not shown gives -1, for which the grid has no item, so klick and marken must not be
    // given one.
    int zeileVon(const QString& gruppe) const { return int(gruppenImGitter().indexOf(gruppe)); }

    // A click into the group grid, as the user makes it.
    void klick(int row, int col)
    {
        // The event goes to the viewport because that is where an item view takes its mouse input,
        // and visualItemRect is in viewport coordinates. Column 0 just selects the group; columns
        // 1 to 3 also ask for a right.
        QTableWidget* grd = frame()->GrdGruppen;
        QTest::mouseClick(grd->viewport(), Qt::LeftButton, {}, grd->visualItemRect(grd->item(row, col)).center());
    }

    void benutzerWaehlen(const QString& text)
    {
        // The text must match exactly and once, so a missing or doubled user fails here. QCOMPARE
        // leaves just this helper; the calling test is marked as failed but runs on.
        const QList<QListWidgetItem*> treffer = frame()->lbUsers->findItems(text, Qt::MatchExactly);
        QCOMPARE(treffer.size(), 1);
        frame()->lbUsers->setCurrentItem(treffer.first());
    }

    // The order matters: the dialog handler has to be in place before LogIn, which asks for the
    // password in a dialog, and StartPrepare follows the login. ShowForm comes last, so the data
    // already has a form row for m_form when a test starts, even if the loaded text was empty.
    void oeffnen(const QString& daten)
    {
        QVERIFY(m_guard->CustomData().LoadFromText(daten));
        // Stays installed after the login, so user dialogs opened later in the test come here too.
        // It tells the dialogs apart by type and returns the result code; a dialog of another type
        // is cancelled.
        m_prompts->onDialog = [this](QDialog& d) {
            if (auto* login = qobject_cast<TFrmApplicationGuardPWDlg*>(&d)) {
                login->ComboBox->setCurrentIndex(login->ComboBox->findText(QStringLiteral("Verwalter")));
                login->edPasswort->setText(kAdminPasswort);
                login->btOk->click();
                return login->result();
            }
            if (auto* dlg = qobject_cast<TFrmApplicationGuardUser*>(&d)) {
                // Must come before the script runs, which may change the fields and press OK.
                m_dialogStart.append(dlg->Rec());
                if (!m_benutzerDialog)
                    return int(QDialog::Rejected);
                // The script works on the widgets and normally ends with a click on btOk. Whether
                // that was accepted is read from the dialog afterwards.
                m_benutzerDialog(*dlg);
                return dlg->result();
            }
            return int(QDialog::Rejected);
        };
        QVERIFY(m_guard->Users().LogIn());
        m_guard->StartPrepare();
        QVERIFY(frame());
        QCOMPARE(m_guard->State(), TAGState::Prepare);
        frame()->ShowForm(m_form.get());
        // From here on shown holds just what the test itself causes, so tests can check
        // shown.first() and the number of prompts.
        m_prompts->shown.clear(); // the login
    }

private slots:
    // Hashed once for the whole run; init hands the same hash to every new guard.
    void initTestCase() { m_adminHash = PasswordHash::create(kAdminPasswort); }

    void init()
    {
        m_prompts = std::make_unique<ScriptedPrompts>();
        m_guard = std::make_unique<TApplicationGuard>();
        m_guard->setActive(false);
        m_guard->setUseWindowsUserName(false);
        m_guard->setAdminName(QStringLiteral("Verwalter"));
        m_guard->setAdminPasswordHash(m_adminHash);
        m_form = std::make_unique<TFKunden>();
        m_benutzerDialog = nullptr;
        m_dialogStart.clear();
        m_ereignisse.clear();
        // The returned handler holds copies of this and of the pointer to a string literal, so it
        // stays valid in the guard after init has returned.
        const auto merken = [this](const char* name) {
            return [this, name](int data) { m_ereignisse << QStringLiteral("%1 %2").arg(QLatin1String(name)).arg(data); };
        };
        m_guard->AfterGroupAdd = merken("AfterGroupAdd");
        m_guard->AfterGroupDelete = merken("AfterGroupDelete");
        m_guard->AfterGroupChange = merken("AfterGroupChange");
        m_guard->AfterUserAdd = [this](TUserEditRec& r) { m_ereignisse << "AfterUserAdd " + r.AnmeldeName; };
    }

    // The guard goes before the form it was shown. The script is checked after both are gone, so a
    // prompt raised while they are torn down counts as well.
    void cleanup()
    {
        m_guard.reset();
        m_form.reset();
        QVERIFY2(!m_prompts->sawUnexpected, qPrintable(m_prompts->problems.join(u'\n')));
        m_prompts.reset();
    }

    // Empty text must load without an error and still give a usable state: group 1 marked as
    // default, and a row for the form being shown.
    void leereDatenGebenDefault()
    {
        oeffnen(QString());
        // Kept for the check after OK, so that the same window is looked at without calling
        // PrepareFrame again.
        QWidget* fenster = frame()->window();
        QVERIFY(fenster->isVisible());
        QCOMPARE(fenster->windowTitle(), QStringLiteral("Application-Guard V 2.1"));
        QCOMPARE(zeilen("G"), QStringList{"G~1~ Default~1~"});
        QCOMPARE(gruppenImGitter(), QStringList{" Default"});
        QCOMPARE(zeilen("F"), QStringList{"F~1~~TFKUNDEN~"});
        QCOMPARE(frame()->pnlFormName->text(), QStringLiteral("Kunden"));
        // The default group can be neither renamed nor removed, not even by its shortcut.
        frame()->UpdateMenus();
        QVERIFY(!frame()->mnuGruppeBearbeiten->isEnabled());
        QVERIFY(!frame()->mnuGruppeEntfernen->isEnabled());
        // Called directly, past the disabled menu entries: the handlers need their own check for
        // the default group. They must return before asking anything, as shown stays empty.
        frame()->GruppeBearbeitenClick();
        frame()->GruppeEntfernenClick();
        QVERIFY(m_prompts->shown.size() == 0);
        QCOMPARE(zeilen("G"), QStringList{"G~1~ Default~1~"});

        // OK ends prepare mode and hides the window.
        bool gespeichert = false;
        m_guard->OnEndPrepare = [&] { gespeichert = true; };
        frame()->btOK->click();
        QVERIFY(gespeichert);
        // Leaving the editor does not log the administrator out.
        QCOMPARE(m_guard->State(), TAGState::LoggedIn);
        QVERIFY(!fenster->isVisible());
    }

    // An empty "meldung" means that no message may appear. Refused input leaves the three old
    // groups; names are compared without regard to case, and a name of blanks is dropped silently.
    void gruppeNeu_data()
    {
        QTest::addColumn<QString>("eingabe");
        QTest::addColumn<QString>("meldung");
        QTest::addColumn<QStringList>("gruppen");
        const QStringList alt{" Default", "Lager", "Verkauf"};
        QTest::newRow("neuer Name") << "Außendienst" << "" << QStringList{" Default", "Außendienst", "Lager", "Verkauf"};
        QTest::newRow("vorhanden in anderer Schreibung") << "VERKAUF" << "Der Gruppenbezeichner ist bereits vergeben!" << alt;
        QTest::newRow("mit Tilde") << "Ver~kauf" << "Der Text darf kein \"~\" enthalten!" << alt;
        QTest::newRow("nur Leerzeichen") << "   " << "" << alt;
    }

    void gruppeNeu()
    {
        QFETCH(QString, eingabe);
        QFETCH(QString, meldung);
        QFETCH(QStringList, gruppen);
        oeffnen(kDaten);
        // The answer has to be queued first, because the prompt is answered while the handler
        // runs.
        m_prompts->answerText(eingabe);
        frame()->GruppeNeuClick();
        QCOMPARE(m_prompts->shown.first().title, QStringLiteral("Neue Gruppe"));
        QCOMPARE(m_prompts->shown.first().label, QStringLiteral("Bitte neuen Gruppenbezeichner eingeben!"));
        QCOMPARE(gruppenImGitter(), gruppen);
        QCOMPARE(meldungen(), meldung.isEmpty() ? QStringList{} : QStringList{meldung});
        // Three groups are loaded, so four mean that the new one was accepted. It takes number 4
        // and is saved last, although the grid sorts it into second place, and it becomes the
        // selected group.
        if (gruppen.size() == 4) {
            QCOMPARE(zeilen("G").last(), QStringLiteral("G~4~Außendienst~0~"));
            QCOMPARE(frame()->SelectedGroup(), 4);
            QCOMPARE(m_ereignisse, QStringList{"AfterGroupAdd 4"});
        } else {
            QVERIFY(m_ereignisse.isEmpty());
        }
    }

    void gruppeBearbeiten()
    {
        oeffnen(kDaten);
        klick(zeileVon("Verkauf"), 0);
        // "lager" differs from "Lager" in case alone and still counts as taken. Unlike a new
        // group, a rename to a taken name gives no message: the two prompts counted at the end are
        // the two inputs.
        m_prompts->answerText(QStringLiteral("lager")); // exists: nothing changes
        frame()->GruppeBearbeitenClick();
        // The input starts with the current name. It is still "Verkauf" in the second call, since
        // the first changed nothing.
        QCOMPARE(m_prompts->shown.first().value, QStringLiteral("Verkauf"));
        m_prompts->answerText(QStringLiteral("Vertrieb"));
        frame()->GruppeBearbeitenClick();
        QCOMPARE(gruppenImGitter(), (QStringList{" Default", "Lager", "Vertrieb"}));
        // A rename keeps the number, so users and rights that refer to group 2 stay attached.
        QCOMPARE(frame()->SelectedGroup(), 2);
        QCOMPARE(m_ereignisse, QStringList{"AfterGroupChange 2"});
        QCOMPARE(m_prompts->shown.size(), 2);
    }

    // Text pasted with a line break into a group or user name is refused
    // with a message; nothing reaches the rights data, which stays loadable.
    void eingefuegterZeilenumbruch()
    {
        const QString meldung = QStringLiteral("Der Text darf keine Zeilenumbrüche, Tabulatoren oder anderen "
                                               "Steuerzeichen enthalten!");
        oeffnen(kDaten);
        // Taken before the first attempt, to compare with the text saved at the end.
        const QString vorher = m_guard->CustomData().SaveToText();
        m_prompts->answerText(QStringLiteral("Verkauf\nNord"));
        frame()->GruppeNeuClick();
        klick(zeileVon("Verkauf"), 0);
        m_prompts->answerText(QStringLiteral("Verkauf\r\nNord"));
        frame()->GruppeBearbeitenClick();
        QCOMPARE(meldungen(), (QStringList{meldung, meldung}));
        QCOMPARE(gruppenImGitter(), (QStringList{" Default", "Lager", "Verkauf"}));
        QVERIFY(m_ereignisse.isEmpty());

        // The user dialog: the name comes from the clipboard.
        int versuche = 0;
        m_benutzerDialog = [&](TFrmApplicationGuardUser& d) {
            QGuiApplication::clipboard()->setText(QStringLiteral("Eva\nMeier"));
            d.edBenutzer->setFocus();
            d.edBenutzer->paste();
            // The line edit keeps the pasted break in its text, so it has to be caught by the
            // check at OK.
            QCOMPARE(d.edBenutzer->text(), QStringLiteral("Eva\nMeier"));
            d.edAnmeldeName->setText(QStringLiteral("eva"));
            d.edPasswort->setText(QStringLiteral("x"));
            d.btOk->click();
            ++versuche;
            // A QDialog's result starts as Rejected, so this value after a click on OK means that
            // the dialog was not accepted.
            QCOMPARE(d.result(), int(QDialog::Rejected)); // stays open
            QCOMPARE(d.focusWidget(), d.edBenutzer);
            d.edBenutzer->setText(QStringLiteral("Eva Meier"));
            d.btOk->click();
        };
        frame()->AnwenderNeuClick();
        // The dialog came up once: the refused and the accepted OK happened in the same dialog.
        QCOMPARE(versuche, 1);
        QCOMPARE(meldungen().size(), 3);
        QCOMPARE(meldungen().last(), meldung);
        QCOMPARE(eintraege(frame()->lbUsers).count(QStringLiteral("Eva Meier")), 1);

        const QString nachher = m_guard->CustomData().SaveToText();
        // The part of the old text before the first F row is the three user rows. They must open
        // the new text unchanged, with the new user behind them.
        QVERIFY(nachher.startsWith(vorher.section(QStringLiteral("\r\nF~"), 0, 0)));
        // Exactly one row more, for Eva Meier. A break that had slipped into a name would add to
        // this count or show up in the next check.
        QCOMPARE(nachher.count(QStringLiteral("\r\n")), vorher.count(QStringLiteral("\r\n")) + 1);
        QVERIFY(!nachher.contains(u'\n' + QStringLiteral("Nord")) && !nachher.contains(QLatin1String("Meier\r")));
    }

    void gruppeEntfernen()
    {
        oeffnen(kDaten);
        // The box starts checked and limits the list to the selected group; the click turns that
        // off.
        frame()->chkNurGruppenanwender->click(); // all users listed
        QVERIFY(!frame()->chkNurGruppenanwender->isChecked());
        klick(zeileVon("Lager"), 0);
        m_prompts->answer(PromptButton::Yes);
        frame()->GruppeEntfernenClick();
        QCOMPARE(meldungen(), QStringList{"Die Gruppe \"Lager\" löschen?\r\nAnwender dieser Gruppe werden der Gruppe: "
                                                 "\"Default\" zugeordnet!"});
        QCOMPARE(gruppenImGitter(), (QStringList{" Default", "Verkauf"}));
        QCOMPARE(frame()->SelectedGroup(), 1);
        QCOMPARE(m_ereignisse, QStringList{"AfterGroupDelete 3"});
        // Field 4 goes from 3 to 1, the default group; the rest of the row, password included,
        // stays as it was.
        QVERIFY(zeilen("U").contains("U~3~Chefin~Winter~1~1~1~~chef~")); // was in group 3
        // The rights of the removed group go with it. Left behind, "R~1~3~1~BTNNEU~2~" would apply
        // to the next group that gets number 3.
        QCOMPARE(zeilen("R"), QStringList{"R~2~2~1~BTNNEU~1~"});

        // The next group gets number 3 again, without the old group's rights.
        m_prompts->answerText(QStringLiteral("Neu"));
        frame()->GruppeNeuClick();
        QCOMPARE(frame()->SelectedGroup(), 3);
        frame()->SelectElement(m_form->btnNeu);
        // With the old row still there this would read "001".
        QCOMPARE(marken(zeileVon("Neu")), QStringLiteral("100"));
        QCOMPARE(marken(zeileVon("Verkauf")), QStringLiteral("010"));

        // No answer is No: nothing is removed.
        frame()->GruppeEntfernenClick();
        QCOMPARE(gruppenImGitter(), (QStringList{" Default", "Neu", "Verkauf"}));
    }

    void rechteAufKomponenteUndSpalte()
    {
        oeffnen(kDaten);
        frame()->SelectElement(m_form->btnNeu);
        QCOMPARE(frame()->lbComponentName->text(), QStringLiteral("Neu"));
        // isHidden tells whether the panel itself was hidden, whatever the state of its parents.
        QVERIFY(frame()->panGridSpalten->isHidden());
        // No rights row exists for group 1 on this button: a missing row means right 0.
        QCOMPARE(marken(zeileVon(" Default")), QStringLiteral("100"));
        QCOMPARE(marken(zeileVon("Lager")), QStringLiteral("001"));
        QCOMPARE(marken(zeileVon("Verkauf")), QStringLiteral("010"));
        // Right 2 for Verkauf: the row changes in place.
        klick(zeileVon("Verkauf"), 3);
        QCOMPARE(marken(zeileVon("Verkauf")), QStringLiteral("001"));
        QVERIFY(zeilen("R").contains("R~2~2~1~BTNNEU~2~"));
        QCOMPARE(eintraege(frame()->LBGruppenElemente), QStringList{"Neu"});

        // A grid column: right 1 is not allowed and becomes right 2.
        frame()->SelectElement(m_form->grdSuchnamen);
        QVERIFY(!frame()->panGridSpalten->isHidden());
        QComboBox* cb = frame()->cbGridSpalten;
        // Entry 0 stands for all columns, so the grid's two columns are entries 1 and 2; entry 2
        // is "Ort".
        QCOMPARE(cb->count(), 3);
        QCOMPARE(cb->itemText(0), QStringLiteral("<alle Spalten>"));
        emit cb->activated(2);
        // Setting the index from code does not emit activated, which QComboBox sends on a user's
        // choice, so the signal is emitted by hand.
        cb->setCurrentIndex(2);
        emit cb->activated(2);
        QCOMPARE(frame()->ColumnKey(), QStringLiteral("GRDSUCHNAMEN/S/ORT"));
        // Column 2 asks for right 1. After the message right 2 is stored in a new row: number 3,
        // group 2, form 1.
        klick(zeileVon("Verkauf"), 2);
        QCOMPARE(meldungen(), QStringList{"Das Setzen des Schreibschutzes für Spalten ist bei diesem Datengitter\r\n"
                                                 "nicht erlaubt. Stellen Sie die Spalte statt dessen auf unsichtbar."});
        QCOMPARE(marken(zeileVon("Verkauf")), QStringLiteral("001"));
        QVERIFY(zeilen("R").contains("R~3~2~1~GRDSUCHNAMEN/S/ORT~2~"));
        // Two leading blanks mark a column that has a right stored for the selected group. They go
        // again when the right is set back to 0.
        QCOMPARE(cb->itemText(2), QStringLiteral("  Ort"));
        QCOMPARE(eintraege(frame()->LBGruppenElemente), (QStringList{"grdSuchnamen/S/Ort", "Neu"}));

        // Right 0 deletes the row; the element leaves the list.
        klick(zeileVon("Verkauf"), 1);
        QCOMPARE(zeilen("R").filter("GRDSUCHNAMEN"), QStringList{});
        QCOMPARE(cb->itemText(2), QStringLiteral("Ort"));
        QCOMPARE(eintraege(frame()->LBGruppenElemente), QStringList{"Neu"});

        // Another form: the first keeps its forms row, as it has rights.
        QWidget anderes;
        anderes.setWindowTitle(QStringLiteral("Anderes"));
        // A form gets its row when it is shown and loses it on leaving if no rights refer to it.
        // The switch back to m_form also takes the frame off the local widget before that is
        // destroyed.
        frame()->ShowForm(&anderes);
        QCOMPARE(zeilen("F"), (QStringList{"F~1~~TFKUNDEN~", "F~2~~QWIDGET~"}));
        frame()->ShowForm(m_form.get()); // QWidget had none: its row goes
        QCOMPARE(zeilen("F"), QStringList{"F~1~~TFKUNDEN~"});
    }

    void elementListe()
    {
        oeffnen(kDaten);
        // The element list belongs to the selected group, so the group has to be chosen first.
        klick(zeileVon("Verkauf"), 0);
        QCOMPARE(eintraege(frame()->LBGruppenElemente), QStringList{"Neu"});
        frame()->LBGruppenElemente->setCurrentRow(0);
        frame()->ElementAuswaehlenClick();
        QCOMPARE(frame()->SelectedElement(), m_form->btnNeu);
        m_prompts->answer(PromptButton::Yes);
        frame()->ElementEntfernenClick();
        QCOMPARE(meldungen(), QStringList{"Das ausgwählte Element aus der Gruppe entfernen?"});
        // Just the row of group 2 is deleted; Lager keeps its right on the same button.
        QCOMPARE(zeilen("R"), QStringList{"R~1~3~1~BTNNEU~2~"});
        QCOMPARE(frame()->LBGruppenElemente->count(), 0);
        QCOMPARE(marken(zeileVon("Verkauf")), QStringLiteral("100"));
    }

    void benutzerListeUndBearbeiten()
    {
        oeffnen(kDaten);
        klick(zeileVon("Verkauf"), 0);
        // A user without display name is listed by login name.
        QCOMPARE(eintraege(frame()->lbUsers), (QStringList{"Anna Berg", "otto"}));

        // Editing with an empty password keeps the stored one.
        benutzerWaehlen(QStringLiteral("otto"));
        m_benutzerDialog = [](TFrmApplicationGuardUser& d) {
            QVERIFY(d.btOk->isEnabled()); // no password needed for an existing user
            d.edBenutzer->setText(QStringLiteral("Otto Krämer"));
            d.btOk->click();
        };
        frame()->AnwenderBearbeitenClick();
        // The stored password is not handed to the dialog. An empty field therefore means
        // "unchanged", and "Sommer" is still in the row afterwards.
        QCOMPARE(m_dialogStart.last().Passwort, QString());
        QCOMPARE(m_dialogStart.last().GruppenName, QStringLiteral("Verkauf"));
        QCOMPARE(zeilen("U").at(1), QStringLiteral("U~2~Otto Krämer~Sommer~2~0~0~~otto~"));

        // A typed password is stored as a hash.
        benutzerWaehlen(QStringLiteral("Otto Krämer"));
        m_benutzerDialog = [](TFrmApplicationGuardUser& d) {
            d.edPasswort->setText(QStringLiteral("Herbst"));
            d.lckGruppe->setCurrentIndex(d.lckGruppe->findText(QStringLiteral("Lager")));
            d.btOk->click();
        };
        frame()->AnwenderBearbeitenClick();
        // User 2 is still the second row; field 3 is the password and field 4 the group.
        const QStringList felder = zeilen("U").at(1).split(u'~');
        QVERIFY(PasswordHash::isHash(felder.at(3)));
        // "Herbst" was typed and "herbst" matches: with false as the last argument, case does not
        // count.
        QVERIFY(AGPasswordMatches(QStringLiteral("herbst"), felder.at(3), false));
        QCOMPARE(felder.at(4), QStringLiteral("3"));
        // Verkauf is still selected, so the user moved to Lager drops out of the list.
        QCOMPARE(eintraege(frame()->lbUsers), QStringList{"Anna Berg"});

        // Removing asks by name.
        benutzerWaehlen(QStringLiteral("Anna Berg"));
        m_prompts->answer(PromptButton::Yes);
        frame()->AnwenderEntfernenClick();
        QCOMPARE(meldungen(), QStringList{"Den Benutzer \"Anna Berg\" entfernen?"});
        QCOMPARE(zeilen("U").size(), 2);
        QVERIFY(eintraege(frame()->lbUsers).isEmpty());
    }

    void neuKopierenEinfuegen()
    {
        oeffnen(kDaten);
        klick(zeileVon("Verkauf"), 0);
        // Nothing has been copied yet, so pasting is off. Copying turns it on without another
        // UpdateMenus, and a completed paste turns it off again.
        frame()->UpdateMenus();
        QVERIFY(!frame()->mnuAnwenderEinfuegen->isEnabled());
        benutzerWaehlen(QStringLiteral("Anna Berg"));
        frame()->AnwenderKopierenClick();
        QVERIFY(frame()->mnuAnwenderEinfuegen->isEnabled());

        klick(zeileVon("Lager"), 0);
        // A paste opens the dialog with the copied user, but with login name and password empty
        // and with the group selected now, not the one copied from.
        m_benutzerDialog = [](TFrmApplicationGuardUser& d) {
            QCOMPARE(d.edAnmeldeName->text(), QString());
            QCOMPARE(d.edPasswort->text(), QString());
            QCOMPARE(d.edBenutzer->text(), QStringLiteral("Anna Berg"));
            QCOMPARE(d.lckGruppe->currentText(), QStringLiteral("Lager"));
            d.edAnmeldeName->setText(QStringLiteral("anna2"));
            QVERIFY(!d.btOk->isEnabled()); // a new user needs a password
            d.edPasswort->setText(QStringLiteral("Frühling"));
            QVERIFY(d.btOk->isEnabled());
            d.btOk->click();
        };
        frame()->AnwenderEinfuegenClick();
        QVERIFY(!frame()->mnuAnwenderEinfuegen->isEnabled());
        const QStringList felder = zeilen("U").last().split(u'~');
        QCOMPARE(felder.at(1), QStringLiteral("4"));
        QCOMPARE(felder.at(2), QStringLiteral("Anna Berg"));
        QVERIFY(AGPasswordMatches(QStringLiteral("Frühling"), felder.at(3), false));
        // Fields 5 to 7 come from Anna Berg's row and the group is Lager's 3. The empty last entry
        // comes from the "~" that closes the row.
        QCOMPARE(felder.mid(4), (QStringList{"3", "0", "1", "/home/anna", "anna2", ""}));
        QCOMPARE(m_ereignisse, QStringList{"AfterUserAdd anna2"});

        // "Neu" starts empty with the selected group.
        m_benutzerDialog = [](TFrmApplicationGuardUser& d) {
            d.edAnmeldeName->setText(QStringLiteral("neu"));
            d.edPasswort->setText(QStringLiteral("x"));
            d.btOk->click();
        };
        frame()->AnwenderNeuClick();
        // -1 marks a user who has no number yet; saving gives the next one, here 5.
        QCOMPARE(m_dialogStart.last().Nummer, -1);
        QCOMPARE(m_dialogStart.last().GruppenListe, QStringLiteral(" Default\nLager\nVerkauf"));
        QCOMPARE(zeilen("U").last().section(u'~', 1, 1), QStringLiteral("5"));
        // Lager now holds users 4, 3 and 5. The last has no display name and is listed by login
        // name.
        QCOMPARE(eintraege(frame()->lbUsers), (QStringList{"Anna Berg", "Chefin", "neu"}));
    }

    void benutzerDialog()
    {
        // The dialog is built directly, without the editor or a login. The record carries the
        // guard, through which it gets the administrator's name, the start directory and the
        // host's check.
        TUserEditRec rec;
        rec.Guard = m_guard.get();
        rec.GruppenListe = QStringLiteral(" Default\nVerkauf");
        rec.GruppenName = QStringLiteral("Verkauf");
        m_guard->setInitialUserWorkDir(QStringLiteral("/home"));
        TFrmApplicationGuardUser d(rec);
        QCOMPARE(d.windowTitle(), QStringLiteral("Benutzer neu / bearbeiten"));
        QCOMPARE(d.edPasswort->echoMode(), QLineEdit::Password);
        QVERIFY(d.btExtraButton->isHidden());
        // A typed "~" is dropped in every field.
        for (QLineEdit* e : {d.edBenutzer, d.edAnmeldeName, d.edPasswort, d.edVerzeichnis}) {
            e->clear();
            // Sent as key events, since setText would bypass the handling of typed keys.
            // Afterwards no field is empty, the password included.
            QTest::keyClicks(e, QStringLiteral("a~b"));
            QCOMPARE(e->text(), QStringLiteral("ab"));
        }
        // The administrator's name is refused, on leaving the field and at OK.
        d.edAnmeldeName->setText(QStringLiteral("VERWALTER"));
        QVERIFY(!d.edAnmeldeNameExit());
        d.btOk->click();
        QCOMPARE(d.result(), int(QDialog::Rejected));
        // Two equal messages: one from leaving the field, one from OK. "VERWALTER" is refused for
        // "Verwalter", so case does not count here either.
        QCOMPARE(meldungen(), (QStringList(2, QStringLiteral("Dieser Anmeldename ist bereits vergeben!\r"
                                                                    "Bitte verwenden sie einen anderen Anmeldename!"))));
        QCOMPARE(m_prompts->shown.first().kind, PromptKind::Warning);
        // The host's check keeps the dialog open.
        d.edAnmeldeName->setText(QStringLiteral("meier"));
        bool erlaubt = false;
        // The record already holds the typed login name when the host is asked. The flag is
        // captured by reference, so the test can change the answer between two clicks on OK.
        m_guard->OnUserValidateData = [&](TUserEditRec& r, bool& weiter) {
            QCOMPARE(r.AnmeldeName, QStringLiteral("meier"));
            weiter = erlaubt;
        };
        d.btOk->click();
        QCOMPARE(d.result(), int(QDialog::Rejected));
        m_prompts->answerFile(QStringLiteral("/home/meier"));
        d.btSelectDirectory->click();
        QCOMPARE(m_prompts->shown.last().type, PromptType::ChooseFolder);
        // The choice starts in the guard's initial directory, although the field contains "ab".
        QCOMPARE(m_prompts->shown.last().dir, QStringLiteral("/home"));
        QCOMPARE(d.edVerzeichnis->text(), QStringLiteral("/home/meier"));
        erlaubt = true;
        d.btOk->click();
        QCOMPARE(d.result(), int(QDialog::Accepted));
        QCOMPARE(d.Rec().Arbeitsverzeichnis, QStringLiteral("/home/meier"));
        QCOMPARE(d.Rec().GruppenName, QStringLiteral("Verkauf"));
    }

    void vetoAendertNichts_data()
    {
        QTest::addColumn<int>("aktion");
        // The order must match the handler table in vetoAendertNichts, as the index is what gets
        // passed. The last entry, 7, has no handler there and takes its own branch.
        const char* namen[] = {"Gruppe neu", "Gruppe bearbeiten", "Gruppe entfernen", "Benutzer neu", "Benutzer bearbeiten",
                               "Benutzer entfernen", "Benutzer einfügen", "Benutzer auf Gruppe ziehen"};
        for (int i = 0; i < 8; ++i)
            QTest::newRow(namen[i]) << i;
    }

    void vetoAendertNichts()
    {
        QFETCH(int, aktion);
        oeffnen(kDaten);
        const auto nein = [](int, bool& weiter) { weiter = false; };
        const auto neinBenutzer = [](TUserEditRec&, bool& weiter) { weiter = false; };
        m_guard->BeforeGroupAdd = m_guard->BeforeGroupDelete = m_guard->BeforeGroupChange = nein;
        m_guard->BeforeUserAdd = m_guard->BeforeUserDelete = m_guard->BeforeUserChange = neinBenutzer;
        // This would complete the dialog if it opened, so an unchanged text cannot be the result
        // of a cancelled dialog.
        m_benutzerDialog = [](TFrmApplicationGuardUser& d) {
            d.edAnmeldeName->setText(QStringLiteral("x"));
            d.edPasswort->setText(QStringLiteral("x"));
            d.btOk->click();
        };
        klick(zeileVon("Verkauf"), 0);
        benutzerWaehlen(QStringLiteral("Anna Berg"));
        // Gives the paste action something to insert; without it there would be nothing to veto.
        frame()->AnwenderKopierenClick();
        const QString vorher = m_guard->CustomData().SaveToText();
        using F = TFrameApplicationGuardWindow;
        void (F::*handler[])() = {&F::GruppeNeuClick,          &F::GruppeBearbeitenClick, &F::GruppeEntfernenClick,
                                  &F::AnwenderNeuClick,        &F::AnwenderBearbeitenClick, &F::AnwenderEntfernenClick,
                                  &F::AnwenderEinfuegenClick};
        // The first argument is the user's number, the second a grid row and not a group number.
        if (aktion == 7)
            QVERIFY(!frame()->AnwenderAufGruppe(1, zeileVon("Lager")));
        else
            (frame()->*handler[aktion])();
        QCOMPARE(m_guard->CustomData().SaveToText(), vorher);
        // The host is asked before the user is: a vetoed action shows no input, no question and no
        // dialog.
        QVERIFY(m_prompts->shown.isEmpty());
        QVERIFY(m_dialogStart.isEmpty());
        QCOMPARE(gruppenImGitter(), (QStringList{" Default", "Lager", "Verkauf"}));
    }

    void benutzerZiehen()
    {
        oeffnen(kDaten);
        klick(zeileVon("Verkauf"), 0);
        // Dropping a user on the group he is already in reports false.
        QVERIFY(!frame()->AnwenderAufGruppe(1, zeileVon("Verkauf"))); // its own group
        QVERIFY(frame()->AnwenderAufGruppe(1, zeileVon("Lager")));
        // Field 4 alone changes, from 2 to 3. The password field is carried over as it stands.
        QCOMPARE(zeilen("U").first(), QStringLiteral("U~1~Anna Berg~pbkdf2-alt~3~0~1~/home/anna~anna~"));
        QCOMPARE(eintraege(frame()->lbUsers), QStringList{"otto"});
    }

    void testModus()
    {
        oeffnen(kDaten);
        QList<int> gruppen;
        // Records the group in force at each change of state. Entering the test gives one entry,
        // 2, so the guard then works with the group selected in the grid.
        m_guard->OnStateChanged = [&] { gruppen << m_guard->CurrentGroup(); };
        klick(zeileVon("Verkauf"), 0);
        frame()->SelectElement(m_form->grdSuchnamen);
        frame()->cbGridSpalten->setCurrentIndex(2);
        emit frame()->cbGridSpalten->activated(2);
        frame()->btTest->click();
        QCOMPARE(m_guard->State(), TAGState::Test);
        QCOMPARE(gruppen, QList<int>{2});
        QCOMPARE(frame()->btTest->text(), QStringLiteral("Test beenden"));
        QVERIFY(!frame()->btOK->isEnabled());
        QVERIFY(!frame()->lbUsers->isEnabled());
        QVERIFY(!frame()->lSpaltenNichtWiedereinblenden->isHidden());
        QCOMPARE(frame()->pnlFormName->text(), QStringLiteral("T E S T I N G"));
        QVERIFY(frame()->FlashTimer->isActive());
        // Called directly instead of waiting for the timer: one tick blanks the caption, which
        // makes it flash.
        frame()->FlashTimerTimer();
        QCOMPARE(frame()->pnlFormName->text(), QString());
        // No rights are set while testing.
        klick(zeileVon("Verkauf"), 3);
        QVERIFY(zeilen("R").filter("GRDSUCHNAMEN").isEmpty());

        // The same button ends the test. Caption, selected element and chosen column must be as
        // they were before it.
        frame()->btTest->click();
        QCOMPARE(m_guard->State(), TAGState::Prepare);
        QVERIFY(!frame()->FlashTimer->isActive());
        QCOMPARE(frame()->btTest->text(), QStringLiteral("Test"));
        QVERIFY(frame()->btOK->isEnabled());
        QCOMPARE(frame()->pnlFormName->text(), QStringLiteral("Kunden"));
        QCOMPARE(frame()->SelectedElement(), m_form->grdSuchnamen);
        QCOMPARE(frame()->ColumnKey(), QStringLiteral("GRDSUCHNAMEN/S/ORT"));
        QVERIFY(frame()->lSpaltenNichtWiedereinblenden->isHidden());
        // The handler refers to the local list, and the guard lives on until cleanup, so it has to
        // be removed before the test returns.
        m_guard->OnStateChanged = nullptr;
    }
};

// Supplies main with the application object that widgets need. The moc file is included below
// because the Q_OBJECT classes are defined in this .cpp and not in a header.
QTEST_MAIN(TstRechteeditor)
#include "tst_rechteeditor.moc"

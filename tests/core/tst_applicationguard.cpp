// The rights component: the login dialog and the login, the built-in
// administrator, stored passwords, the states, and rights applied to a
// real form and taken back.

#include "core/ApplicationGuard.h"
#include "core/ApplicationGuardPWDlg.h"
#include "platform/PasswordHash.h"
#include "platform/Prompt.h"

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>

#include <memory>

using namespace zv;

namespace {

// A form of the program with named controls, a menu command and a grid
// whose columns are known by field name.
class TFKunden : public QWidget
{
    Q_OBJECT

public:
    // Rights are stored by control name, so the names given here are the contract with the rights
    // rows loaded in init(). The rows write them in upper case, BTNLOESCHEN for btnLoeschen, so
    // the match must ignore case. Renaming a control silently detaches its row from it.
    explicit TFKunden(QWidget* parent = nullptr)
        : QWidget(parent)
    {
        setWindowTitle(QStringLiteral("Kunden"));
        btnNeu = neu<QPushButton>(this, "btnNeu");
        btnLoeschen = neu<QPushButton>(this, "btnLoeschen");
        auto* gbDaten = neu<QGroupBox>(this, "gbDaten");
        edUmsatz = neu<QLineEdit>(gbDaten, "edUmsatz");
        edBemerkung = neu<QLineEdit>(gbDaten, "edBemerkung");
        // Gives the tests a control that is disabled before any right touches it. Group 2 also has
        // right 1 on it, so taking rights back must restore the earlier state and not simply
        // enable the control.
        edBemerkung->setEnabled(false); // disabled by the form itself
        actDrucken = new QAction(QStringLiteral("Drucken"), this);
        actDrucken->setObjectName(QStringLiteral("actDrucken"));

        modell = new QStandardItemModel(0, 3, this);
        modell->setHorizontalHeaderLabels({QStringLiteral("Suchname"), QStringLiteral("PLZ"), QStringLiteral("Ort")});
        // The order must match the header labels above, because the list index is the column
        // number. ORT is therefore column 2 and PLZ column 1, the numbers rechteAnwenden() passes
        // to isColumnHidden().
        const QStringList felder{QStringLiteral("SUCHNAME"), QStringLiteral("PLZ"), QStringLiteral("ORT")};
        // The field name goes into a role of its own beside the visible caption. A rights row such
        // as GRDSUCHNAMEN/S/ORT addresses the column by this name, whatever the header displays.
        for (int i = 0; i < felder.size(); ++i)
            modell->setHeaderData(i, Qt::Horizontal, felder.at(i), GridFieldNameRole);
        grdSuchnamen = neu<QTableView>(this, "grdSuchnamen");
        // The view does not take ownership of the model; the form is the model's parent and frees
        // it.
        grdSuchnamen->setModel(modell);
    }

    QPushButton* btnNeu;
    QPushButton* btnLoeschen;
    QLineEdit* edUmsatz;
    QLineEdit* edBemerkung;
    QAction* actDrucken;
    QStandardItemModel* modell;
    QTableView* grdSuchnamen;

private:
    // Creates a control owned by its parent and names it in the same step, so none is left without
    // the name that a rights row needs to find it.
    template <typename T>
    static T* neu(QWidget* parent, const char* name)
    {
        auto* w = new T(parent);
        w->setObjectName(QLatin1String(name));
        return w;
    }
};

// The rights component with the person at the computer and the rights
// editor's window steps recorded.
class PruefGuard : public TApplicationGuard
{
public:
    // Empty unless a test sets it. It must be set before the login, because the dialog's
    // preselected name is worked out from it while LogIn() runs.
    QString systemName;
    QStringList schritte;

protected:
    QString SystemUserName() const override { return systemName; }
    // The three window steps only note their call and open nothing, so zustaende() can run through
    // prepare mode without an editor window and check the order of the steps.
    void OpenPrepareWindow() override { schritte.append(QStringLiteral("öffnen")); }
    void ShowPrepareWindow() override { schritte.append(QStringLiteral("zeigen")); }
    void HidePrepareWindow() override { schritte.append(QStringLiteral("verbergen")); }
};

// What one login dialog offered when it was shown.
struct Dialogrunde
{
    // The values are read before the script touches the dialog, so they show what the login code
    // itself prepared and not what the script chose or typed.
    QStringList angeboten;
    QString vorgewaehlt;
    bool okAnfangs = false;
};

// Upper and lower case matter here: the administrator's hash is made from exactly this text, while
// the passwords of stored users are accepted in any case.
const QString kAdminPasswort = QStringLiteral("Geheim#1");

} // namespace

// The hashes and the rights text are made once in initTestCase(); init() then builds a new guard
// from them before each test, so a changed password, group or state does not reach the next one.
// Tests log in through anmelden(), which scripts the dialog and records what it offered.
class TstApplicationGuard : public QObject
{
    Q_OBJECT

    QString m_hashAnna;
    QString m_hashChef;
    QString m_adminHash;
    QString m_text;

    // Declared before the guard so that the guard is destroyed first, in the same order as
    // cleanup() uses; prompts raised while the guard ends still find their receiver.
    std::unique_ptr<ScriptedPrompts> m_prompts;
    std::unique_ptr<PruefGuard> m_guard;
    QStringList m_eingaben;
    QList<Dialogrunde> m_runden;
    // Counted by the OnLogInFailure handler from init(). anmelden() sets it back to 0, because the
    // limit of three holds for one login and not for a whole test.
    int m_fehlversuche = 0;

    // Answers the next login dialogs from the given inputs, as a user
    // would: choose the name, type the password, click OK (or Cancel).
    void eingeben(const QStringList& eingaben)
    {
        // Kept in a member because one login can show several dialogs. The handler below runs once
        // for each of them and takes one input from the front of the list.
        m_eingaben = eingaben;
        m_prompts->onDialog = [this](QDialog& d) {
            auto* dlg = qobject_cast<TFrmApplicationGuardPWDlg*>(&d);
            if (!dlg)
                return int(QDialog::Rejected);
            // The snapshot is stored before any answer is given, so a dialog that is then
            // cancelled still counts in m_runden.
            Dialogrunde runde;
            for (int i = 0; i < dlg->ComboBox->count(); ++i)
                runde.angeboten.append(dlg->ComboBox->itemText(i));
            runde.vorgewaehlt = dlg->ComboBox->currentText();
            runde.okAnfangs = dlg->btOk->isEnabled();
            m_runden.append(runde);
            // "-" means Cancel, and so does an exhausted list: a login that asks more often than
            // planned ends here, and the extra round shows up in m_runden. With {"anna|falsch",
            // "-"} the first dialog fails, the second is cancelled, and two rounds are recorded.
            if (m_eingaben.isEmpty() || m_eingaben.first() == QLatin1String("-")) {
                if (!m_eingaben.isEmpty())
                    m_eingaben.removeFirst();
                dlg->btAbbruch->click();
                return dlg->result();
            }
            const QString eingabe = m_eingaben.takeFirst();
            // The text before the first bar is the name, everything after it the password, which
            // may itself contain bars. A name that is not in the list gives index -1 and clears
            // the selection.
            dlg->ComboBox->setCurrentIndex(dlg->ComboBox->findText(eingabe.section(u'|', 0, 0)));
            // The password must follow the name, since choosing a name can itself change the
            // password field, as dialogPruefen() shows.
            dlg->edPasswort->setText(eingabe.section(u'|', 1));
            // A test macro cannot be used here because the lambda returns an int. The problem is
            // noted instead, and cleanup() fails the test with its text. The click below does
            // nothing on a disabled button.
            if (!dlg->btOk->isEnabled()) {
                m_prompts->sawUnexpected = true;
                m_prompts->problems.append(QStringLiteral("OK ist gesperrt bei ") + eingabe);
            }
            dlg->btOk->click();
            // click() runs the connected slots before it returns, so the result is already set
            // when it is read here.
            return dlg->result();
        };
    }

    // Returns what LogIn() reports. The recorded rounds and the failure count are cleared first,
    // so afterwards they describe this login alone; a test calling it twice must check the first
    // run before the second.
    bool anmelden(const QStringList& eingaben)
    {
        eingeben(eingaben);
        m_runden.clear();
        m_fehlversuche = 0;
        return m_guard->Users().LogIn();
    }

    // The user row of a login name in the saved text.
    QString zeileVon(const QString& anmeldeName)
    {
        for (const QString& zeile : m_guard->CustomData().SaveToText().split(QStringLiteral("\r\n"))) {
            // The separators on both sides of the login name make the match cover the whole field,
            // so "otto" does not find a longer name that ends in it. Rows of groups, forms and
            // rights drop out through the leading "U~". Unlike the login, this search respects
            // case.
            if (zeile.startsWith(QLatin1String("U~")) && zeile.endsWith(u'~' + anmeldeName + u'~'))
                return zeile;
        }
        // Without a match the caller gets an empty string, and the sections cut from it are empty
        // too.
        return {};
    }

    // Follows the dialog through its stages: nothing chosen and OK locked, a name chosen, a
    // password typed. A failing check leaves only this helper, so the caller goes on and still
    // closes the dialog; the failure is recorded all the same.
    void dialogPruefen(TFrmApplicationGuardPWDlg& dlg, const QString& passwortNachWahl, bool okNachWahl)
    {
        QCOMPARE(dlg.windowTitle(), QStringLiteral("Paßwortabfrage"));
        QCOMPARE(dlg.edPasswort->echoMode(), QLineEdit::Password);
        QCOMPARE(dlg.ComboBox->currentIndex(), -1); // "Fremd" is not offered
        QVERIFY(!dlg.btOk->isEnabled());
        dlg.ComboBox->setCurrentIndex(dlg.ComboBox->findText(QStringLiteral("otto")));
        QCOMPARE(dlg.edPasswort->text(), passwortNachWahl);
        QCOMPARE(dlg.btOk->isEnabled(), okNachWahl);
        dlg.edPasswort->setText(QStringLiteral("Sommer"));
        QVERIFY(dlg.btOk->isEnabled());
    }

private slots:
    void initTestCase()
    {
        m_hashAnna = AGStoredPassword(QStringLiteral("Anna-2024"), false);
        m_hashChef = AGStoredPassword(QStringLiteral("Chef!"), false);
        // Made without AGStoredPassword(), from the text as it stands. This is why the
        // administrator's password fails in another case while a user's is accepted.
        m_adminHash = PasswordHash::create(kAdminPasswort); // as the setup tool stores it
        // Fields end with "~", records with a line break. A user row holds number, name, password,
        // group, two flags, a path and the login name. A rights row holds its number, the group,
        // the form, the control and the right: 0 changes nothing, 1 disables, 2 hides. So R~8
        // disables edUmsatz for group 1, while R~2 hides it for group 2. BTNFEHLT names no control
        // of the form, and *TFKUNDEN means the form itself. Both hashes are inserted in one arg()
        // call, so a percent sign in the first could not be taken for a placeholder.
        m_text = QStringLiteral(
                     "U~1~Anna Berg~%1~2~0~1~/home/anna~anna~\r\n"
                     "U~2~Otto Krämer~Sommer~2~0~0~~otto~\r\n"
                     "U~3~Chefin~%2~1~1~1~~chef~\r\n"
                     "U~4~Ohne Anmeldung~~1~0~0~~~\r\n"
                     "F~1~~TFKUNDEN~\r\n"
                     "G~1~ Default~1~\r\n"
                     "G~2~Verkauf~0~\r\n"
                     "R~1~2~1~BTNLOESCHEN~1~\r\n"
                     "R~2~2~1~EDUMSATZ~2~\r\n"
                     "R~3~2~1~GRDSUCHNAMEN/S/ORT~2~\r\n"
                     "R~4~2~1~ACTDRUCKEN~1~\r\n"
                     "R~5~2~1~BTNFEHLT~2~\r\n"
                     "R~6~2~1~BTNNEU~0~\r\n"
                     "R~7~2~1~*TFKUNDEN~1~\r\n"
                     "R~8~1~1~EDUMSATZ~1~\r\n"
                     "R~9~2~1~GRDSUCHNAMEN/S/PLZ~1~\r\n"
                     "R~10~2~1~EDBEMERKUNG~1~\r\n")
                     .arg(m_hashAnna, m_hashChef);
    }

    void init()
    {
        m_prompts = std::make_unique<ScriptedPrompts>();
        m_prompts->failOnUnexpected = true;
        m_guard = std::make_unique<PruefGuard>();
        // As the main window places it, with the administrator from the
        // protected settings.
        m_guard->setActive(false);
        m_guard->setAdminName(QStringLiteral("Verwalter"));
        m_guard->setAdminPasswordHash(m_adminHash);
        m_fehlversuche = 0;
        // The first two failures leave the flag as it is, so the dialog comes back; the third
        // clears it and ends the login. Tests that fail on purpose fewer times than that need a
        // closing "-" to cancel.
        m_guard->OnLogInFailure = [this](bool& weiter) {
            if (++m_fehlversuche > 2)
                weiter = false;
        };
        // The administrator comes from the two setters above and is not part of this text. Loading
        // leaves Modified at 0, which the password tests rely on.
        QVERIFY(m_guard->CustomData().LoadFromText(m_text));
        m_runden.clear();
    }

    // Runs after the test's local variables are gone. Handlers that refer to them must not be
    // called any more at this point, so a test that ends in prepare mode has to destroy the guard
    // itself, as zustaende() does. There the reset here finds an empty pointer, which does no
    // harm.
    void cleanup()
    {
        m_guard.reset();
        QVERIFY2(!m_prompts->sawUnexpected, qPrintable(m_prompts->problems.join(u'\n')));
        m_prompts.reset();
    }

    // A group of -2 stands for the administrator, -1 for nobody logged in. The expected login name
    // of the administrator is "Admin", not the name chosen in the dialog.
    void anmelden_data()
    {
        QTest::addColumn<QStringList>("eingaben");
        QTest::addColumn<bool>("erfolg");
        QTest::addColumn<QString>("anmeldeName");
        QTest::addColumn<bool>("admin");
        QTest::addColumn<int>("gruppe");
        QTest::addColumn<int>("dialoge");

        QTest::newRow("richtiges Passwort") << QStringList{"anna|Anna-2024"} << true << "anna" << false << 2 << 1;
        QTest::newRow("Passwort in anderer Schreibung") << QStringList{"anna|aNNA-2024"} << true << "anna" << false << 2 << 1;
        QTest::newRow("Administrator aus den Einstellungen")
            << QStringList{"Verwalter|" + kAdminPasswort} << true << "Admin" << true << -2 << 1;
        // Failures under different names add up: two for anna and one for otto reach the limit of
        // three.
        QTest::newRow("dreimal falsch")
            << QStringList{"anna|falsch", "anna|Anna-2023", "otto|winter"} << false << "" << false << -1 << 3;
        QTest::newRow("zweimal falsch, dann richtig")
            << QStringList{"anna|falsch", "otto|winter", "anna|Anna-2024"} << true << "anna" << false << 2 << 3;
        // The second and third passwords belong to the stored users chef and anna. They must not
        // open the administrator's account.
        QTest::newRow("Administrator mit falschem Passwort ist ein Fehlversuch")
            << QStringList{"Verwalter|falsch", "Verwalter|Chef!", "Verwalter|Anna-2024"} << false << "" << false << -1 << 3;
        // The administrator's hash is taken as typed by the setup tool.
        QTest::newRow("Administrator-Passwort in anderer Schreibung")
            << QStringList{"Verwalter|geheim#1", "Verwalter|GEHEIM#1", "Verwalter|x"} << false << "" << false << -1 << 3;
        // Cancelling is no failed attempt, so no failure is expected here, and one in the next
        // row.
        QTest::newRow("Abbrechen") << QStringList{"-"} << false << "" << false << -1 << 1;
        QTest::newRow("falsch, dann Abbrechen") << QStringList{"anna|falsch", "-"} << false << "" << false << -1 << 2;
    }

    void anmelden()
    {
        QFETCH(QStringList, eingaben);
        QFETCH(bool, erfolg);
        QFETCH(QString, anmeldeName);
        QFETCH(bool, admin);
        QFETCH(int, gruppe);
        QFETCH(int, dialoge);

        int angemeldet = 0;
        m_guard->OnLogIn = [&angemeldet] { ++angemeldet; };
        QCOMPARE(anmelden(eingaben), erfolg);
        QCOMPARE(m_runden.size(), dialoge);
        // A successful login has one dialog more than failures: three dialogs mean two. Otherwise
        // the inputs with a bar are counted, so {"anna|falsch", "-"} gives 1, as "-" is only a
        // cancel.
        const int fehler = erfolg ? dialoge - 1 : int(eingaben.filter(QStringLiteral("|")).size());
        QCOMPARE(m_fehlversuche, fehler);
        QCOMPARE(angemeldet, erfolg ? 1 : 0);
        QCOMPARE(m_guard->State(), erfolg ? TAGState::LoggedIn : TAGState::LoggedOut);
        const TApplicationGuardUser& user = m_guard->User();
        QCOMPARE(user.LoggedIn, erfolg);
        QCOMPARE(user.AnmeldeName, anmeldeName);
        QCOMPARE(user.IsAdmin, admin);
        QCOMPARE(user.GruppenNr, gruppe);
        // The two values differ when nobody is logged in: the user then has group -1, but the
        // current group is 0.
        QCOMPARE(m_guard->CurrentGroup(), erfolg ? gruppe : 0);
        // The user object must not keep the typed password; it holds the stored form.
        QVERIFY(!user.Passwort.contains(QLatin1String("Anna-2024")));
        // The fourth user has an empty login name and is not offered. The administrator is offered
        // although no row describes him, and the order is not that of the rows, where otto comes
        // before chef.
        for (const Dialogrunde& runde : std::as_const(m_runden))
            QCOMPARE(runde.angeboten, (QStringList{"anna", "chef", "otto", "Verwalter"}));
    }

    void anmeldedialog_data()
    {
        QTest::addColumn<bool>("nameIstPasswort");
        QTest::addColumn<QString>("passwortNachWahl");
        QTest::addColumn<bool>("okNachWahl");

        // Choosing a name copies it into the password field, and since that is no longer empty, OK
        // is free at once. In the second row the field stays empty and OK locked.
        QTest::newRow("Name als Passwort") << true << "otto" << true;
        QTest::newRow("ohne Name als Passwort") << false << "" << false;
    }

    void anmeldedialog()
    {
        QFETCH(bool, nameIstPasswort);
        QFETCH(QString, passwortNachWahl);
        QFETCH(bool, okNachWahl);

        bool geprueft = false;
        // Takes the place of the script from eingeben(), because this test calls the dialog
        // directly and wants to look into it while it is open.
        m_prompts->onDialog = [&](QDialog& d) {
            auto& dlg = static_cast<TFrmApplicationGuardPWDlg&>(d);
            dialogPruefen(dlg, passwortNachWahl, okNachWahl);
            geprueft = true;
            dlg.btAbbruch->click();
            return dlg.result();
        };
        // Both variables start with a value so that the checks below can tell that cancelling
        // empties them, instead of leaving the caller with a stale name or password.
        QString passwort = QStringLiteral("alt");
        QString name = QStringLiteral("Fremd");
        QVERIFY(!TFrmApplicationGuardPWDlg::Execute({QStringLiteral("otto"), QStringLiteral("anna")}, passwort,
                                                     nameIstPasswort, name));
        QVERIFY(geprueft);
        QCOMPARE(name, QString());
        QCOMPARE(passwort, QString());
        QCOMPARE(m_prompts->shown.size(), 1);
        QCOMPARE(m_prompts->shown.first().type, PromptType::Dialog);
    }

    void vorgewaehlterName_data()
    {
        QTest::addColumn<bool>("systemNameNutzen");
        QTest::addColumn<QString>("systemName");
        QTest::addColumn<QString>("vorgewaehlt");

        // The system name is compared without regard to case, but the spelling from the list is
        // the one selected. The last row uses a known name, so only the switched-off option can
        // explain the empty selection.
        QTest::newRow("bekannter Name in anderer Schreibung") << true << "OTTO" << "otto";
        QTest::newRow("unbekannter Name") << true << "fremd" << "";
        QTest::newRow("abgeschaltet") << false << "otto" << "";
    }

    void vorgewaehlterName()
    {
        QFETCH(bool, systemNameNutzen);
        QFETCH(QString, systemName);
        QFETCH(QString, vorgewaehlt);

        m_guard->setUseWindowsUserName(systemNameNutzen);
        m_guard->systemName = systemName;
        QVERIFY(!anmelden({QStringLiteral("-")}));
        QCOMPARE(m_runden.size(), 1);
        QCOMPARE(m_runden.first().vorgewaehlt, vorgewaehlt);
        // The preset name is no choice of the user: the password stays empty.
        QCOMPARE(m_runden.first().okAnfangs, false);

        // After a failed attempt the dialog comes back with the name chosen.
        QVERIFY(!anmelden({QStringLiteral("anna|falsch"), QStringLiteral("-")}));
        // Index 1 is the second dialog of this login, as anmelden() cleared the earlier round. In
        // the first data row the system name would again select otto; the name just tried goes
        // before it.
        QCOMPARE(m_runden.at(1).vorgewaehlt, QStringLiteral("anna"));
    }

    // Follows a password stored as plain text: a failed login leaves it alone, the first
    // successful one replaces it with a hash, and later logins are checked against that.
    void altesKlartextPasswort()
    {
        m_guard->setActive(false);
        QVERIFY(zeileVon(QStringLiteral("otto")).contains(QLatin1String("~Sommer~")));
        QVERIFY(!anmelden({QStringLiteral("otto|Winter"), QStringLiteral("-")}));
        // A wrong password must not start the conversion, otherwise a failed attempt would change
        // the stored data.
        QCOMPARE(m_guard->CustomData().Modified, quint8(0));

        QVERIFY(anmelden({QStringLiteral("otto|sOMMER")}));
        QCOMPARE(m_guard->User().Nummer, 2);
        // Stored as a hash at once; the host saves because of Modified.
        QCOMPARE(m_guard->CustomData().Modified, quint8(1));
        const QString zeile = zeileVon(QStringLiteral("otto"));
        QVERIFY2(!zeile.contains(QLatin1String("Sommer"), Qt::CaseInsensitive), qPrintable(zeile));
        // Counted from 0, the fields are "U", the number, the name and then the password, so index
        // 3 is the password.
        const QString gespeichert = zeile.section(u'~', 3, 3);
        QVERIFY(PasswordHash::isHash(gespeichert));
        // Compares the whole row, so the conversion may replace the password field and nothing
        // else.
        QCOMPARE(zeile, QStringLiteral("U~2~Otto Krämer~%1~2~0~0~~otto~").arg(gespeichert));
        // The logged-in user carries the new value as well; an outdated copy there would still
        // hold the plain text.
        QCOMPARE(m_guard->User().Passwort, gespeichert);

        // The next login compares with the hash, still without regard to case.
        QVERIFY(anmelden({QStringLiteral("otto|SOMMER")}));
        QCOMPARE(zeileVon(QStringLiteral("otto")).section(u'~', 3, 3), gespeichert);
        QVERIFY(!anmelden({QStringLiteral("otto|Sommer1"), QStringLiteral("-")}));
    }

    void benutzerMitAdminNamen()
    {
        // A stored user whose login name is the administrator's.
        m_guard->setAdminName(QStringLiteral("Chef"));
        // The names differ only in case, so the password decides who logs in: the administrator's
        // gives number -2, the stored user's gives number 3.
        QVERIFY(anmelden({QStringLiteral("chef|") + kAdminPasswort}));
        QVERIFY(m_guard->User().IsAdmin);
        QCOMPARE(m_guard->User().Nummer, -2);
        QVERIFY(m_guard->User().ProgrammAendern);
        // Logs in again without logging out first; the new login must replace the administrator's
        // rights completely.
        QVERIFY(anmelden({QStringLiteral("chef|chef!")}));
        QVERIFY(!m_guard->User().IsAdmin);
        QCOMPARE(m_guard->User().Nummer, 3);
        QCOMPARE(m_guard->User().Name, QStringLiteral("Chefin"));
    }

    void keinAdminOhneHash()
    {
        // Without a hash from the settings nobody logs in as administrator,
        // not even with the settings text itself.
        m_guard->setAdminPasswordHash(QStringLiteral("Geheim#1"));
        // The setting holds the very text that is typed, but it is no hash. It must not be
        // compared as plain text, so the login fails.
        QVERIFY(!anmelden({QStringLiteral("Verwalter|Geheim#1"), QStringLiteral("-")}));
        m_guard->setAdminPasswordHash(QString());
        QVERIFY(!anmelden({QStringLiteral("Verwalter|x"), QStringLiteral("-")}));
        QVERIFY(!m_guard->User().LoggedIn);
    }

    void passwortSetzen()
    {
        QVERIFY(anmelden({QStringLiteral("anna|Anna-2024")}));
        QCOMPARE(m_guard->CustomData().Modified, quint8(0));
        // An empty password is refused, and Modified stays 0, so the host has no reason to save.
        QVERIFY(!m_guard->User().SetPassword(QString()));
        QCOMPARE(m_guard->CustomData().Modified, quint8(0));

        QVERIFY(m_guard->User().SetPassword(QStringLiteral("Neu-Pass")));
        QCOMPARE(m_guard->CustomData().Modified, quint8(1));
        const QString zeile = zeileVon(QStringLiteral("anna"));
        QVERIFY(!zeile.contains(QLatin1String("Neu-Pass"), Qt::CaseInsensitive));
        // Row and user object must agree after the change; the logins below then prove that the
        // new password counts and the old one no longer does.
        QCOMPARE(zeile.section(u'~', 3, 3), m_guard->User().Passwort);
        QVERIFY(anmelden({QStringLiteral("anna|neu-pass")}));
        QVERIFY(!anmelden({QStringLiteral("anna|Anna-2024"), QStringLiteral("-")}));
    }

    void zustaende()
    {
        int geaendert = 0;
        int verweigert = 0;
        int vorbereiten = 0;
        int beendet = 0;
        m_guard->OnStateChanged = [&] { ++geaendert; };
        m_guard->OnPrepareAccessDenied = [&] { ++verweigert; };
        m_guard->OnStartPrepare = [&] { ++vorbereiten; };
        m_guard->OnEndPrepare = [&] { ++beendet; };

        // Nobody is logged in, so the call is ignored: neither the start event nor the refusal
        // event is raised.
        m_guard->StartPrepare(); // logged out
        QCOMPARE(m_guard->State(), TAGState::LoggedOut);
        QCOMPARE(vorbereiten + verweigert, 0);

        QVERIFY(anmelden({QStringLiteral("otto|Sommer")})); // without ProgrammAendern
        m_guard->StartPrepare();
        QCOMPARE(verweigert, 1);
        QCOMPARE(m_guard->State(), TAGState::LoggedIn);

        QVERIFY(anmelden({QStringLiteral("chef|Chef!")}));
        // Drops the changes counted so far, so that the total below covers prepare mode only: to
        // Prepare, to Test, back to Prepare and to LoggedIn, which makes 4.
        geaendert = 0;
        m_guard->StartPrepare();
        QCOMPARE(m_guard->State(), TAGState::Prepare);
        QCOMPARE(vorbereiten, 1);
        QCOMPARE(m_guard->schritte, (QStringList{"öffnen", "zeigen"}));
        m_guard->StartPrepare(); // already open
        QCOMPARE(vorbereiten, 1);
        // Cleared by hand because LogIn() is called directly below and not through anmelden(). The
        // empty list then proves that no dialog appeared.
        m_runden.clear();
        QVERIFY(!m_guard->Users().LogIn()); // no login while the editor is open
        QCOMPARE(m_runden.size(), 0);

        // Event 4 selects the group being edited, event 3 starts the test mode and event 5 returns
        // from it to prepare mode.
        m_guard->DoEvent(4, 2);
        QCOMPARE(m_guard->CurrentGroup(), 2);
        m_guard->DoEvent(3);
        QCOMPARE(m_guard->State(), TAGState::Test);
        m_guard->DoEvent(3); // only from prepare mode
        QCOMPARE(m_guard->State(), TAGState::Test);
        m_guard->DoEvent(5);
        QCOMPARE(m_guard->State(), TAGState::Prepare);
        m_guard->EndPrepare();
        QCOMPARE(m_guard->State(), TAGState::LoggedIn);
        // Ending prepare mode puts back the user's own group, 1 for chef, in place of group 2
        // selected above.
        QCOMPARE(m_guard->CurrentGroup(), 1);
        QCOMPARE(beendet, 1);
        QCOMPARE(geaendert, 4);
        m_guard->EndPrepare(); // not in prepare mode
        m_guard->DoEvent(5);
        QCOMPARE(beendet, 1);
        QCOMPARE(geaendert, 4);
        QCOMPARE(m_guard->schritte.last(), QStringLiteral("verbergen"));

        // Destroying the component in prepare mode still ends it, so that
        // the host saves.
        m_guard->StartPrepare();
        // Must happen inside the test, because OnEndPrepare refers to the local counters, which no
        // longer exist when cleanup() runs.
        m_guard.reset();
        QCOMPARE(beendet, 2);
    }

    void vetos_data()
    {
        QTest::addColumn<int>("vor");
        QTest::addColumn<int>("nach");
        // A "before" event has an odd number and its "after" event the next one, so 7 is followed
        // by 8. For 21 the second number is filled in but not used.
        for (int art : {7, 9, 11, 13, 15, 17, 21})
            QTest::addRow("Ereignis %d", art) << art << art + 1;
    }

    void vetos()
    {
        // Every "before" event of the editor can veto; the "after" event
        // that follows it is told.
        QFETCH(int, vor);
        QFETCH(int, nach);
        QList<int> gesehen;
        // The handlers note the number they were given and then veto, so the list shows how often
        // one was called and that the data arrived unchanged.
        auto gruppeVor = [&](int daten, bool& weiter) { gesehen.append(daten); weiter = false; };
        auto benutzerVor = [&](TUserEditRec& rec, bool& weiter) { gesehen.append(rec.Nummer); weiter = false; };
        auto gruppeNach = [&](int daten) { gesehen.append(daten); };
        auto benutzerNach = [&](TUserEditRec& rec) { gesehen.append(rec.Nummer); };
        // The events share one handler per kind, so the test proves that exactly one was called,
        // not which of them.
        m_guard->BeforeGroupAdd = m_guard->BeforeGroupDelete = m_guard->BeforeGroupChange = gruppeVor;
        m_guard->AfterGroupAdd = m_guard->AfterGroupDelete = m_guard->AfterGroupChange = gruppeNach;
        m_guard->BeforeUserAdd = m_guard->BeforeUserDelete = m_guard->BeforeUserChange = benutzerVor;
        m_guard->OnUserValidateData = benutzerVor;
        m_guard->AfterUserAdd = m_guard->AfterUserDelete = m_guard->AfterUserChange = benutzerNach;
        m_guard->OnExtraButtonClick = benutzerNach;

        TUserEditRec rec;
        rec.Nummer = 5;
        // From 13 on the events carry a user record, below that a plain number. Both carry 5, so
        // one expected list serves both kinds.
        const bool benutzer = vor >= 13;
        // The veto comes back as -1. For 7, DoEvent(7, 5) returns -1, DoEvent(8, 5) returns 0, and
        // the list is {5, 5}.
        QCOMPARE(benutzer ? m_guard->DoEvent(vor, rec) : m_guard->DoEvent(vor, 5), -1);
        if (vor != 21)
            QCOMPARE(benutzer ? m_guard->DoEvent(nach, rec) : m_guard->DoEvent(nach, 5), 0);
        QCOMPARE(gesehen, vor == 21 ? QList<int>{5} : (QList<int>{5, 5}));
    }

    void rechteAnwenden()
    {
        TFKunden form;
        // The form has to be on screen, because isVisible() is false for a control whose window is
        // not shown, whatever its own state.
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // init() switched the component off; without this line the login would leave the form
        // untouched.
        m_guard->setActive(true);
        QList<TAGRight> formRechte;
        int formFertig = 0;
        QStringList komponenten;
        m_guard->OnSetFormRight = [&](QWidget* f, TAGRight r) {
            QCOMPARE(f, static_cast<QWidget*>(&form));
            formRechte.append(r);
        };
        m_guard->AfterSetFormAccess = [&](QWidget*) { ++formFertig; };
        m_guard->AfterSetComponentAccess = [&](QWidget*, QObject* c, TAGRight r) {
            komponenten.append(QStringLiteral("%1=%2").arg(c->objectName()).arg(int(r)));
        };

        QVERIFY(anmelden({QStringLiteral("anna|Anna-2024")})); // group 2
        QVERIFY(!form.btnLoeschen->isEnabled());
        QVERIFY(form.edUmsatz->isHidden());
        QVERIFY(form.grdSuchnamen->isColumnHidden(2));  // ORT
        QVERIFY(!form.grdSuchnamen->isColumnHidden(1)); // PLZ: right 1 on a column does nothing
        QCOMPARE(form.grdSuchnamen->property("Tag").toInt(), 1);
        QVERIFY(!form.actDrucken->isEnabled());
        QVERIFY(form.btnNeu->isEnabled()); // right 0
        QVERIFY(form.btnNeu->isVisible());
        // Comes from the row *TFKUNDEN, whose right goes to the form event and not to the
        // component events.
        QCOMPARE(formRechte, QList<TAGRight>{TAGRight::Disable});
        QCOMPARE(formFertig, 1);
        // The calls follow the order of the group's rows: 1, 2, 3, 4, 9 and 10. Row 5 finds no
        // control, row 6 has right 0 and row 7 means the form, so they are missing. A column's
        // right is reported under the name of its grid, which therefore appears twice.
        QCOMPARE(komponenten, (QStringList{"btnLoeschen=1", "edUmsatz=2", "grdSuchnamen=2", "actDrucken=1",
                                           "grdSuchnamen=1", "edBemerkung=1"}));
        QCOMPARE(m_guard->Factory().Count(), 1);
        QCOMPARE(m_guard->Factory().Items(0)->Access.size(), 6);

        // Logging out takes the restrictions back; the form's own state stays.
        m_guard->DoEvent(1);
        QVERIFY(form.btnLoeschen->isEnabled());
        QVERIFY(form.edUmsatz->isVisible());
        QVERIFY(form.actDrucken->isEnabled());
        // The form had disabled this control itself. Right 1 changed nothing visible, and taking
        // it back must not enable it.
        QVERIFY(!form.edBemerkung->isEnabled());
        QVERIFY(form.grdSuchnamen->isColumnHidden(2)); // a hidden column is not shown again
        QCOMPARE(m_guard->Factory().Count(), 0);

        // Another group: only its own rights.
        QVERIFY(anmelden({QStringLiteral("chef|Chef!")})); // group 1
        QVERIFY(form.btnLoeschen->isEnabled());
        QVERIFY(form.edUmsatz->isVisible());
        // Group 1 has a single row, R~8, which disables this field but leaves it visible. The
        // hiding by group 2 must not linger.
        QVERIFY(!form.edUmsatz->isEnabled());
    }

    void rechtAendernUndZuruecknahmeAblehnen()
    {
        TFKunden form;
        m_guard->setActive(true);
        // The host turns "not visible" into "not enabled" ...
        m_guard->BeforeSetComponentAccess = [](QWidget*, QObject* c, TAGRight& r) {
            if (c->objectName() == QLatin1String("edUmsatz"))
                r = TAGRight::Disable;
        };
        QVERIFY(anmelden({QStringLiteral("anna|Anna-2024")}));
        // isHidden() looks at the control's own flag, so it works although the form is never shown
        // here.
        QVERIFY(!form.edUmsatz->isHidden());
        QVERIFY(!form.edUmsatz->isEnabled());

        // ... and keeps the button disabled when logging out.
        m_guard->BeforeResetComponentAccess = [](QWidget*, QObject* c, bool&, bool&, bool& weiter) {
            // Clearing the flag for one control leaves its restriction in place; the others are
            // still restored, as edUmsatz shows below.
            weiter = c->objectName() != QLatin1String("btnLoeschen");
        };
        m_guard->DoEvent(1);
        QVERIFY(form.edUmsatz->isEnabled());
        QVERIFY(!form.btnLoeschen->isEnabled());
    }

    void nichtAktiv()
    {
        // As the main window places the component: login and stored rights
        // work, the forms stay as they are.
        TFKunden form;
        form.show();
        QVERIFY(anmelden({QStringLiteral("anna|Anna-2024")}));
        QVERIFY(form.btnLoeschen->isEnabled());
        QVERIFY(form.edUmsatz->isVisible());
        QVERIFY(!form.grdSuchnamen->isColumnHidden(2));
        // Nothing was changed, so no form is remembered for a later restore.
        QCOMPARE(m_guard->Factory().Count(), 0);
    }

    void testModus()
    {
        TFKunden form;
        m_guard->setActive(true);
        QVERIFY(anmelden({QStringLiteral("Verwalter|") + kAdminPasswort})); // no group: no rights
        QVERIFY(form.btnLoeschen->isEnabled());
        m_guard->StartPrepare();
        m_guard->DoEvent(4, 2);
        QVERIFY(form.btnLoeschen->isEnabled()); // prepare mode applies nothing
        m_guard->DoEvent(3);
        // Test mode applies the rights of the selected group 2, not those of the logged-in
        // administrator, who has none.
        QVERIFY(!form.btnLoeschen->isEnabled());
        QVERIFY(form.edUmsatz->isHidden());

        // Changing the group must first take back what group 2 imposed and then apply group 1;
        // otherwise the button would stay disabled and the field hidden.
        m_guard->DoEvent(4, 1); // another group while testing
        QVERIFY(form.btnLoeschen->isEnabled());
        QVERIFY(!form.edUmsatz->isHidden());
        QVERIFY(!form.edUmsatz->isEnabled());

        m_guard->DoEvent(5);
        QVERIFY(form.edUmsatz->isEnabled());

        // Ending prepare mode straight from the test takes the test's
        // restrictions back before the user's own group applies.
        m_guard->DoEvent(4, 2);
        m_guard->DoEvent(3);
        QVERIFY(!form.btnLoeschen->isEnabled());
        // Event 6 leaves from test mode directly to LoggedIn, without the step back to prepare
        // mode. The administrator's group has no rights rows, so the controls end up free.
        m_guard->DoEvent(6);
        QCOMPARE(m_guard->State(), TAGState::LoggedIn);
        QVERIFY(form.btnLoeschen->isEnabled());
        QVERIFY(!form.edUmsatz->isHidden());
    }

    void anzeigetext()
    {
        TFKunden form;
        QString text;
        m_guard->GetDisplayText(&form, text);
        QCOMPARE(text, QStringLiteral("Kunden"));
        m_guard->GetDisplayText(form.actDrucken, text);
        QCOMPARE(text, QStringLiteral("Drucken"));
        // The caption is returned unchanged, with the "&" that marks the shortcut key.
        form.btnLoeschen->setText(QStringLiteral("&Löschen"));
        m_guard->GetDisplayText(form.btnLoeschen, text);
        QCOMPARE(text, QStringLiteral("&Löschen"));
        m_guard->GetDisplayText(form.edUmsatz, text); // empty text: the name
        QCOMPARE(text, QStringLiteral("edUmsatz"));
        m_guard->GetPrepareHintText(form.edUmsatz, text);
        QCOMPARE(text, QStringLiteral("[Application Guard]\r\nedUmsatz"));
        // The variable still holds the hint from the previous call, so this shows that a null
        // object empties the text instead of leaving it as it was.
        m_guard->GetDisplayText(nullptr, text);
        QCOMPARE(text, QString());
    }
};

// Creates the QApplication that the forms and dialogs need. The include after it brings in the
// meta-object code for the Q_OBJECT classes defined in this source.
QTEST_MAIN(TstApplicationGuard)
#include "tst_applicationguard.moc"

#pragma once

#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <exception>
#include <functional>
#include <map>

class QAction;
class QLabel;
class QLibrary;
class QMdiArea;
class QMenu;
class QMenuBar;
class QMdiSubWindow;
class QTimer;
class QToolBar;
class QToolButton;

namespace zv {

class TDialer;
class Telefonleitung;

namespace db {
class Connection;
class DataSet;
class EventWatcher;
class Transaction;
} // namespace db

// The frame's empty area: white, with the program's picture in the centre.
class THauptFlaeche;
class TApplicationGuard;
class TzubTaskBar;
struct TUserEditRec;

// Values of the command line, set once at start.
inline QString Start_User;
inline QString Start_Passwort;
inline QString Start_AdminPasswort;
inline QString Start_KdNr;
inline bool Start_Lokal = true;
inline QString Start_Debug;

// Hand-over slots between windows.
inline int AdressNr_Anzeigen = 0;
inline int VertNr_Anzeigen = 0;
inline QString Dialog_Rueckgabe;
// The login name of the user being changed in the rights editor, before the change.
inline QString AlterBenutzername;

struct TAdressKopie
{
    QString Nummer, Name, Bezeich, Abteilung, Strasse, PlzOrt, EMail, Homepage, Ansprechpartner;
};
inline TAdressKopie AdressKopie;

// Set while the event poll hands messages to the event engine: a poll tick
// that comes meanwhile through the message loop (a window the engine opened)
// does nothing.
inline bool EventVerarbeitung = false;

// Windows of other subsystems that the main window opens. The core library
// does not link the subsystems, so the program block fills these in.
class TFHaupt;

struct THauptFenster
{
    // A new address window as a child of the owner. With a customer number,
    // the window of the /KDNR start: "exakte Suche" ticked, its click
    // re-running the filter, and the list on the address of that number.
    std::function<QWidget*(QWidget* owner, const QString& kdNr)> Adressen;

    // What the main menu's items open, by the item's object name (for
    // example "Aktionsart1"). Each opener shows its window the way the menu
    // does (child of the frame, or modal).
    std::map<QString, std::function<void()>> Menue;

    // The address picker, modal, with its caption; true when the user
    // confirmed an address (then in T_dataGlobal::AuswahlNummer).
    std::function<bool(const QString& titel)> AdresseWaehlen;
    // The command bar's editors on a new task, action or reaction for an
    // address (0: none).
    std::function<void(int adressNr)> AufgabeNeu;
    std::function<void(int adressNr)> AktionNeu;
    std::function<void(int adressNr)> ReaktionNeu;

    // Reads the task counters of the main window's user into the window and
    // refreshes open task lists when they changed (the task services fill it);
    // throws when the counters cannot be read.
    std::function<void(TFHaupt& fenster)> AufgabenZaehlen;

    // Reads and handles the current user's event rows (the event engine).
    std::function<void()> EreignisPruefen;

    // Runs the item's opener; false when no window is registered for it.
    bool menuepunktOeffnen(const QString& punkt) const
    {
        const auto it = Menue.find(punkt);
        if (it == Menue.end() || !it->second)
            return false;
        it->second();
        return true;
    }
};
inline THauptFenster HauptFenster;

// The multiple-document main window: owner of the database connection and
// its main transaction, and holder of the start flags and the user state.
class TFHaupt : public QMainWindow
{
    Q_OBJECT

public:
    // Creating the window runs the start sequence with the given command line
    // arguments (without the program name).
    explicit TFHaupt(const QStringList& argumente, QWidget* parent = nullptr);
    ~TFHaupt() override;

    db::Connection* IBZelvaris;
    db::Transaction* IBTransaction1;
    db::DataSet* ibUserDaten;
    db::DataSet* tabApplicationGuard;
    db::DataSet* ibApplicationGuard;
    TApplicationGuard* AppGuard;
    quint8 LoginFehlversuche = 0;

    // Telephony: the modem dialler (COM1 at start, keeps the last port), the
    // telephony line whose devices the settings window lists (freed at the
    // close), and the dialling library, loaded at the first call through it
    // and never unloaded (nullptr until then).
    TDialer* Dialer1;
    Telefonleitung* hbTapiLine1;
    QLibrary* TelefonBibliothek = nullptr;
    // Dials a number from data with the user's settings: through the modem,
    // or (WAHLART "T") through the dialling library's window.
    void _Telefonnummer_Waehlen(const QString& Nummer);
    // The file of the dialling library in the program folder.
    static QString telefonBibliothekPfad();

    // Reads the counters again; task windows call it after they changed tasks.
    void _Statusanzeige_Termine();
    QMdiArea* MdiArea;
    // One button per child window, along the top edge of the frame area.
    TzubTaskBar* zubTaskBar1;
    // The main menu; later items find their menu by its objectName.
    QMenuBar* MainMenu1;
    QAction* Adressen2;
    QMenu* Statistik1;
    QMenu* mnuSystem;
    QMenu* Hilfe1;
    QAction* mnuEinstellungen;
    QAction* mnuSicherheitseinstellung;
    QAction* mnuPasswortChange;
    QAction* mnuAdminModus;
    QMenu* Datei1;
    // The command bar at the bottom: "Was möchten Sie tun? ->" and four buttons.
    QToolBar* ToolBar2;
    QToolButton* btnAdresseAnzeigen;
    QToolButton* btnAufgabeNeu;
    QToolButton* btnAktionNeu;
    QToolButton* btnReaktionNeu;
    QTimer* AufgabenTimer;
    QWidget* panStatusleiste;
    QLabel* lStatusUser;
    QLabel* lStatusAblauf;
    QLabel* lStatusAdmin;
    QLabel* lDatenbank;

    // Task panel at the right end of the status bar, its timers and the
    // delivery of database events to the event engine.
    QWidget* panAufgabenTermine;
    QLabel* ImageAufgTermine;
    QLabel* lStatusTermineAktuell;
    QLabel* lStatusTermineNeu;
    QLabel* lStatusTermineUnerledigt;
    QMenu* PopupAufgTermine;
    QAction* mnuAufgabenTermineAnzeigen;
    QAction* mnuAufgabenErinnerungston;
    QAction* mnuAufgabenErinnerungsBlinken;
    QTimer* AufgErinnernTimer;
    QTimer* EventTimer;
    db::EventWatcher* IBEvents1;
    db::DataSet* ibEventNachrichten;
    int AufgabentimerSekunden = 0;
    bool ErinnerungTon = false;
    bool ErinnerungBlinken = false;
    int ErinnerungZaehler = 0;
    QString WaveDatei;

    // Reads the user's reminder settings and (re)starts the task timer.
    void _Aufgabentimer_Starten();
    void AufgabenTimerTimer();
    // One reminder tick: the picture blinks, every 22nd tick sounds.
    void AufgErinnernTimerTimer();
    void _Erinnerung_Ton();
    // Sets the pop-up menu's captions before it opens.
    void PopupAufgTerminePopup();
    void mnuAufgabenTermineAnzeigenClick();
    void mnuAufgabenErinnerungstonClick();
    void mnuAufgabenErinnerungsBlinkenClick();
    // Sets up the poll of EVENT_NACHRICHTEN when SYSTEM.TIMEREVENT > 0.
    void _EventTimer_Pruefen();
    // Registers the database events of the user; false (after a warning) when that fails.
    bool _Register_IBEvents();
    void IBEvents1EventAlert(const QString& EventName, int EventCount);
    // Hands the user's own event to the event engine; other names do nothing.
    void _IBEreignis_Verarbeiten(const QString& EventName);
    // One poll of EVENT_NACHRICHTEN.
    void EventTimerTimer();
    // The user name upper-cased by the database, as its triggers store and
    // post it (letters beyond a-z too); the key of the user's event rows.
    QString _Ereignis_Benutzername();

    QString UserName;
    QString UserGruppe;
    QString UserAnrede;
    int UserNr = 0;
    QString UserArbeitsverzeichnis;
    bool AdressenOffen = false;
    int AnzGesamt = 0, AnzNeu = 0, AnzUnerledigt = 0, AnzErinnern = 0;
    bool IniDatenGelesen = false;
    bool DatenbankOffen = false;
    bool AnwendungLaeuft = false;

    // Clipboard commands on the address block AdressKopie, filled by the
    // calling window first. _Adresse_Kopieren also writes "Adresse.txt" in
    // the process's current folder.
    void _Adresse_Kopieren();
    void _EMail_Kopieren();
    void _Homepage_Kopieren();

    void _Startparameter_Auslesen(const QStringList& argumente, QString& User, QString& Passwort, QString& AdminPasswort,
                                  QString& KdNr, bool& Lokal, QString& Debug);
    bool _Pfade_Einstellen();
    void HandleException(const std::exception& E);
    void _TransStart();
    void _TransCommit();
    bool _Userdaten_Holen();
    // The login, started once after the first show.
    void _AppGuardDaten_Laden();
    // Stores the rights data when it has unsaved changes, committed at once.
    // Rights data that another workplace stored since this one read it is
    // never overwritten: then nothing is written.
    enum class Speichern { Gespeichert, AndererArbeitsplatz, Fehler };
    Speichern _AppGuardDaten_Speichern();
    // Reads the stored rights data again when another workplace changed it
    // since this one read it; true when the data in memory is current.
    bool _AppGuardDaten_Auffrischen();
    // The rights editor's user events: the login name check, the old name
    // before a change, and USERDATEN rows and server accounts in step.
    void AppGuardUserValidateData(TUserEditRec& User, bool& AContinue);
    void AppGuardBeforeUserChange(TUserEditRec& User, bool& AContinue);
    void AppGuardAfterUserAdd(TUserEditRec& User);
    void AppGuardAfterUserChange(TUserEditRec& User);
    void AppGuardAfterUserDelete(TUserEditRec& User);
    // Removes the server account of a login name that the user numbered
    // Nummer gave up, unless another user still has the name in another
    // letter case (one account serves both).
    void serverkontoAufgeben(const QString& Name, int Nummer);
    // "Passwort ändern": the logged-in user's password.
    void mnuPasswortChangeClick();
    // "Admin-Modus": the administrator mode dialog.
    void mnuAdminModusClick();
    void AppGuardLogInFailure(bool& AContinue);
    // Rights editor: opening it, its end (saves and commits the rights
    // data) and the choice of a component (a radio button stands for its
    // radio group).
    void mnuSicherheitseinstellungClick();
    // "Einstellungen": the settings window as a child.
    void mnuEinstellungenClick();
    // "Adressen": no second address window from the menu.
    void Adressen2Click();
    void Statistik2Click();
    void mnuFehlermeldenClick();
    void OnlineUntersttzung1Click();
    void Info1Click();
    // The further items of the main menu. Those whose window belongs to
    // another subsystem run its opener in HauptFenster.Menue.
    void Gruppe1Click();
    void Aktionsart1Click();
    void Reaktionsart1Click();
    void Kategorie1Click();
    void Statuse1Click();
    void Kennzeichnungen1Click();
    void StandardBemerkungen1Click();
    void Projekte1Click();
    void Tourenplne1Click();
    void Artikel1Click();
    void Artikelgruppen1Click();
    void Lnder1Click();
    void Regionen1Click();
    void Ablehnungsgrnde1Click();
    void VorgabeDokumente1Click();
    void mnuAdressenimportierenClick();
    void Ende1Click();
    void mnuAufgabenTermineClick();
    void Vertretungsfirmen1Click();
    void Umstze1Click();
    void Vorgangsbersicht1Click();
    // "Hilfedatei ": the help program in the help folder, else the help file.
    void Hilfedatei1Click();
    void Einfhrung1Click();
    void BeispielAdressensuchen1Click();
    void BeispielBriefschreiben1Click();
    void BeispielBriefmitWordschreiben1Click();
    void BeispielVorgngemitDokumenteverknpfen1Click();
    void beenden1Click();
    // The command bar.
    void btnAdresseAnzeigenClick();
    void btnAufgabeNeuClick();
    void btnAktionNeuClick();
    void btnReaktionNeuClick();
    // Enables the items whose window is registered, disables the others.
    void menueFreigeben();
    // The welcome window, after the login unless Zelvaris.ini holds
    // Hauptfenster/Willkommen=0.
    void willkommenZeigen();
    // Shows a window as a child of the frame area; the child is freed when closed.
    QMdiSubWindow* _Kind_Zeigen(QWidget* Fenster);
    // The last window opened of a form class ("TFGruppe"), while it lives.
    QWidget* letztesFenster(const QString& formKlasse) const;
    void fensterMerken(QWidget* fenster);
    void AppGuardEndPrepare();
    void AppGuardPrepareComponent(QWidget* Form, QObject*& Component, bool& AContinue);

signals:
    // The program is to end (login refused, rights data unreadable).
    void programmEnde();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormCreate(const QStringList& argumente);
    void FormShow();
    void anmeldungNachDerAnzeige();
    void anmeldungStarten();
    void statusAblauf(const QString& text);
    void programmBeenden();
    // The first show's steps for the user: events, task timer, counters and
    // the task list; again for the user who logged in.
    void benutzerEinrichten(bool nachAnmeldung);
    // A pass of the event engine for what arrived while nobody listened.
    void ereignisseNachholen();
    void verbindungGeoeffnet();
    // The roads that timers drive. A failure of one is reported as a lost
    // connection once per outage: no further report while a road that failed
    // has not worked since and the connection has not been opened again.
    enum class Weg : unsigned { Ereignisse = 1, Aufgaben = 2 };
    void verbindungVerloren(const std::exception* e, Weg weg = Weg::Ereignisse);
    void wegGeht(Weg weg);
    void menueAufbauen();
    void befehlsleisteAufbauen();
    // Runs a registered opener; with the hourglass while the window is made.
    // A failing window leaves no hourglass and goes to HandleException.
    void menueOeffnen(const QString& punkt, bool sanduhr);
    void fehlerOhneSanduhr(const std::exception& e);
    void assistentZeigen(QWidget* fenster);
    void _Telefonie_Anlegen();
    void _Telefonie_Freigeben();
    void _Bibliothek_Waehlen(const QString& Nummer, const QString& Geraet, const QString& Sofort);

    // The rights data as last read from or written to the database.
    QString m_appGuardGelesen;
    bool m_ersteAnzeige = true;
    bool m_anmeldungWartet = false;
    // Event passes: one at a time; an alert during a pass asks for one more.
    bool m_ereignisDurchgang = false;
    bool m_nochEinDurchgang = false;
    bool m_ereignisseAngemeldet = false;
    unsigned m_gestoerteWege = 0;
    QString m_ereignisNameVon;
    QString m_ereignisName;
    bool m_ereignisNameBekannt = false;
    std::map<QString, QPointer<QWidget>> m_letzteFenster;
    // The task list that the start opened before the login.
    QPointer<QWidget> m_startListe;
};

inline TFHaupt* FHaupt = nullptr;

// Shows a window as a child of the main window's frame area, or on its own
// where there is no main window (a window opened by a test, say).
void kindZeigen(QWidget* fenster);

} // namespace zv

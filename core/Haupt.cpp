#include "core/Haupt.h"

#include "core/ChangePasswort.h"
#include "core/Einstell.h"
#include "core/Info.h"
#include "core/Onlinehilfe.h"
#include "core/Statistik.h"

#include "core/dataAdmin.h"
#include "core/dataGlobal.h"
#include "core/dataUser.h"
#include "core/dataVersion.h"
#include "core/ApplicationGuard.h"
#include "core/Programm.h"
#include "database/Connection.h"
#include "database/DataSet.h"
#include "database/DatabaseError.h"
#include "database/Query.h"
#include "database/Transaction.h"
#include "platform/PasswordHash.h"
#include "platform/Prompt.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QFile>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPaintEvent>
#include <QRadioButton>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>
#include <QWindow>

#include <algorithm>

namespace zv {

namespace {

// The picture in the centre of the empty frame area.
QPixmap programmBild()
{
    QPixmap bild(320, 120);
    bild.fill(Qt::white);
    QPainter p(&bild);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x1f, 0x4e, 0x79), 3));
    p.setBrush(QColor(0xe8, 0xf0, 0xf8));
    p.drawRoundedRect(QRectF(4, 4, 312, 112), 14, 14);
    QFont f = p.font();
    f.setPointSize(30);
    f.setBold(true);
    p.setFont(f);
    p.setPen(QColor(0x1f, 0x4e, 0x79));
    p.drawText(bild.rect(), Qt::AlignCenter, QStringLiteral("Zelvaris"));
    return bild;
}

} // namespace

class THauptFlaeche : public QMdiArea
{
public:
    explicit THauptFlaeche(QWidget* parent)
        : QMdiArea(parent)
    {
        setBackground(Qt::white);
    }

    // Drawn at the first paint: its large bold text is not needed before
    // the frame is on the screen.
    QPixmap MyBitmap;

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QMdiArea::paintEvent(event);
        if (MyBitmap.isNull())
            MyBitmap = programmBild();
        // Centred; the rest is the frame's colour (the background).
        QPainter p(viewport());
        const int top = viewport()->height() / 2 - MyBitmap.height() / 2;
        const int left = viewport()->width() / 2 - MyBitmap.width() / 2;
        p.drawPixmap(left, top, MyBitmap);
    }
};

TFHaupt::TFHaupt(const QStringList& argumente, QWidget* parent)
    : QMainWindow(parent)
{
    FHaupt = this;
    setObjectName(QStringLiteral("FHaupt"));
    setAttribute(Qt::WA_DeleteOnClose, false);
    // The frame is maximised. Its normal bounds are the screen's free area,
    // so that it fills the screen also where no window manager maximises it.
    if (const QScreen* bildschirm = QGuiApplication::primaryScreen())
        setGeometry(bildschirm->availableGeometry());
    setWindowState(Qt::WindowMaximized);

    IBZelvaris = new db::Connection(this);
    IBZelvaris->setObjectName(QStringLiteral("IBZelvaris"));
    IBZelvaris->setUserName(QStringLiteral("SYSDBA"));
    IBTransaction1 = new db::Transaction(IBZelvaris, this);
    IBTransaction1->setObjectName(QStringLiteral("IBTransaction1"));
    // Work still open when the program ends is committed, not rolled back.
    IBTransaction1->setDefaultAction(db::Transaction::EndAction::CommitRetaining);

    ibUserDaten = new db::DataSet(IBZelvaris, IBTransaction1, this);
    ibUserDaten->setObjectName(QStringLiteral("ibUserDaten"));
    ibUserDaten->setSelectSql(QStringLiteral("select * from USERDATEN"));
    ibUserDaten->setUpdateTable(QStringLiteral("USERDATEN"));
    tabApplicationGuard = new db::DataSet(IBZelvaris, IBTransaction1, this);
    tabApplicationGuard->setObjectName(QStringLiteral("tabApplicationGuard"));
    tabApplicationGuard->setSelectSql(QStringLiteral("select * from APPLICATIONGUARD order by NUMMER"));
    ibApplicationGuard = new db::DataSet(IBZelvaris, IBTransaction1, this);
    ibApplicationGuard->setObjectName(QStringLiteral("ibApplicationGuard"));
    ibApplicationGuard->setSelectSql(QStringLiteral("select * from APPLICATIONGUARD order by NUMMER"));
    ibApplicationGuard->setUpdateTable(QStringLiteral("APPLICATIONGUARD"));

    _Telefonie_Anlegen();

    // The rights component: login, users, groups and stored rights; it
    // applies no rights to windows here (not active).
    AppGuard = new TApplicationGuard(this);
    AppGuard->setObjectName(QStringLiteral("AppGuard"));
    AppGuard->setActive(false);
    AppGuard->WindowOptions().Caption = QStringLiteral("Application-Guard V1.3");
    AppGuard->WindowOptions().Color = palette().color(QPalette::Button);
    AppGuard->WindowOptions().Left = 300;
    AppGuard->WindowOptions().Top = 100;
    AppGuard->WindowOptions().Height = 600;
    AppGuard->WindowOptions().Width = 400;
    AppGuard->OnLogInFailure = [this](bool& weiter) { AppGuardLogInFailure(weiter); };
    AppGuard->OnEndPrepare = [this] { AppGuardEndPrepare(); };
    AppGuard->OnPrepareComponent = [this](QWidget* form, QObject*& component, bool& weiter) {
        AppGuardPrepareComponent(form, component, weiter);
    };
    AppGuard->OnUserValidateData = [this](TUserEditRec& rec, bool& weiter) { AppGuardUserValidateData(rec, weiter); };
    AppGuard->BeforeUserChange = [this](TUserEditRec& rec, bool& weiter) { AppGuardBeforeUserChange(rec, weiter); };
    AppGuard->AfterUserAdd = [this](TUserEditRec& rec) { AppGuardAfterUserAdd(rec); };
    AppGuard->AfterUserChange = [this](TUserEditRec& rec) { AppGuardAfterUserChange(rec); };
    AppGuard->AfterUserDelete = [this](TUserEditRec& rec) { AppGuardAfterUserDelete(rec); };

    MainMenu1 = menuBar();
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    mnuSystem = MainMenu1->addMenu(QStringLiteral("S&ystem"));
    mnuSystem->setObjectName(QStringLiteral("mnuSystem"));
    mnuSystem->menuAction()->setObjectName(QStringLiteral("mnuSystemAction"));
    // Menu items are found by their object names; each has its handler.
    auto eintrag = [this](QMenu* menue, const QString& name, const QString& titel, void (TFHaupt::*handler)()) {
        QAction* a = menue->addAction(titel);
        a->setObjectName(name);
        connect(a, &QAction::triggered, this, handler);
        return a;
    };
    Statistik1 = new QMenu(QStringLiteral("Aus&wertungen   "), MainMenu1);
    Statistik1->setObjectName(QStringLiteral("Statistik1"));
    MainMenu1->insertMenu(mnuSystem->menuAction(), Statistik1);
    eintrag(Statistik1, QStringLiteral("Statistik2"), QStringLiteral("Statistik"), &TFHaupt::Statistik2Click);
    // The overview of all actions and reactions, registered by the program block.
    QAction* vorgaenge = Statistik1->addAction(QStringLiteral("Vorgangs-Übersicht"));
    vorgaenge->setObjectName(QStringLiteral("Vorgangsbersicht1"));
    connect(vorgaenge, &QAction::triggered, this, [] { HauptFenster.menuepunktOeffnen(QStringLiteral("Vorgangsbersicht1")); });
    // "Adressen" stands first in the menu bar and opens the window itself.
    Adressen2 = new QAction(QStringLiteral("&Adressen"), MainMenu1);
    Adressen2->setObjectName(QStringLiteral("Adressen2"));
    connect(Adressen2, &QAction::triggered, this, &TFHaupt::Adressen2Click);
    MainMenu1->insertAction(Statistik1->menuAction(), Adressen2);
    // The task list, opened by the window the program block registers.
    auto* aufgaben = new QAction(QStringLiteral("Au&fgaben/Termine"), MainMenu1);
    aufgaben->setObjectName(QStringLiteral("mnuAufgabenTermine"));
    connect(aufgaben, &QAction::triggered, this, [] { HauptFenster.menuepunktOeffnen(QStringLiteral("mnuAufgabenTermine")); });
    MainMenu1->insertAction(Statistik1->menuAction(), aufgaben);
    mnuEinstellungen = eintrag(mnuSystem, QStringLiteral("mnuEinstellungen"), QStringLiteral("Einstellungen"), &TFHaupt::mnuEinstellungenClick);
    mnuSystem->addSeparator();
    mnuSicherheitseinstellung = eintrag(mnuSystem, QStringLiteral("mnuSicherheitseinstellung"),
                                        QStringLiteral("Sicherheitseinstellung"), &TFHaupt::mnuSicherheitseinstellungClick);
    mnuPasswortChange = eintrag(mnuSystem, QStringLiteral("mnuPasswortChange"), QStringLiteral("Passwort ändern"),
                                &TFHaupt::mnuPasswortChangeClick);
    mnuSystem->addSeparator();
    mnuAdminModus = eintrag(mnuSystem, QStringLiteral("mnuAdminModus"), QStringLiteral("Admin-Modus"), &TFHaupt::mnuAdminModusClick);
    mnuSystem->addSeparator();
    eintrag(mnuSystem, QStringLiteral("mnuFehlermelden"), QStringLiteral("Fehler melden"), &TFHaupt::mnuFehlermeldenClick);
    Hilfe1 = MainMenu1->addMenu(QStringLiteral("&Hilfe"));
    Hilfe1->setObjectName(QStringLiteral("Hilfe1"));
    eintrag(Hilfe1, QStringLiteral("OnlineUntersttzung1"), QStringLiteral("Onlinehilfe anfordern"),
            &TFHaupt::OnlineUntersttzung1Click);
    Hilfe1->addSeparator();
    eintrag(Hilfe1, QStringLiteral("Info1"), QStringLiteral("Info"), &TFHaupt::Info1Click);

    MdiArea = new THauptFlaeche(this);
    MdiArea->setObjectName(QStringLiteral("MdiArea"));
    setCentralWidget(MdiArea);
    AufgabenTimer = new QTimer(this);
    AufgabenTimer->setObjectName(QStringLiteral("AufgabenTimer"));

    panStatusleiste = new QWidget(this);
    panStatusleiste->setObjectName(QStringLiteral("panStatusleiste"));
    auto* leiste = new QHBoxLayout(panStatusleiste);
    leiste->setContentsMargins(4, 0, 4, 0);
    auto label = [this, leiste](const char* name) {
        auto* l = new QLabel(panStatusleiste);
        l->setObjectName(QString::fromLatin1(name));
        leiste->addWidget(l);
        return l;
    };
    lStatusUser = label("lStatusUser");
    lStatusAblauf = label("lStatusAblauf");
    lStatusAdmin = label("lStatusAdmin");
    lDatenbank = label("lDatenbank");
    leiste->addStretch();
    statusBar()->addWidget(panStatusleiste, 1);

    FormCreate(argumente);
}

TFHaupt::~TFHaupt()
{
    // The rights component calls back into this window while it goes away.
    delete AppGuard;
    AppGuard = nullptr;
    _Telefonie_Freigeben();
    if (FHaupt == this)
        FHaupt = nullptr;
}

void TFHaupt::statusAblauf(const QString& text)
{
    lStatusAblauf->setText(text);
}

void TFHaupt::FormCreate(const QStringList& argumente)
{
    _dataGlobal->_DebugMeldung(QStringLiteral("FHaupt.create"));
    Programm::setzeFehlerbehandlung([this](const std::exception& e) { HandleException(e); });

    statusAblauf(QStringLiteral("Startparameter auslesen..."));
    _Startparameter_Auslesen(argumente, Start_User, Start_Passwort, Start_AdminPasswort, Start_KdNr, Start_Lokal, Start_Debug);

    statusAblauf(QStringLiteral("Zelvarik.ini auslesen..."));
    IniDatenGelesen = _dataGlobal->_IniDaten_Einlesen();
    AppGuard->setAdminName(_dataGlobal->Einstellungen.adminName);
    AppGuard->setAdminPasswordHash(_dataGlobal->Einstellungen.adminPasswortHash);
    if (!IniDatenGelesen) {
        close();
        return;
    }
    statusAblauf(QStringLiteral("Pfade einstellen ..."));
    DatenbankOffen = _Pfade_Einstellen();
    statusAblauf(QStringLiteral("Systemparameter auslesen ..."));
    _dataGlobal->_SystemParam_Einlesen();
    statusAblauf(QString());
}

void TFHaupt::_Startparameter_Auslesen(const QStringList& argumente, QString& User, QString& Passwort, QString& AdminPasswort,
                                       QString& KdNr, bool& Lokal, QString& Debug)
{
    User.clear();
    Passwort.clear();
    KdNr.clear();
    Debug.clear();
    Lokal = true;
    for (const QString& arg : argumente) {
        // Options are recognised by their exact spelling at the start of the
        // argument; the value follows without a separator.
        if (arg.startsWith(QLatin1String("/U"))) {
            User = arg.mid(2);
            UserName = User;
        }
        if (arg.startsWith(QLatin1String("/P")))
            Passwort = arg.mid(2);
        if (arg.startsWith(QLatin1String("/ADMINP"))) {
            AdminPasswort = arg.mid(7);
            if (_dataAdmin)
                _dataAdmin->_AdminModus_Setzen(_dataAdmin->passwortStimmt(AdminPasswort));
        }
        if (arg.startsWith(QLatin1String("/KDNR")))
            KdNr = arg.mid(5);
        if (arg.startsWith(QLatin1String("/ONLINE")))
            Lokal = false;
        if (arg.startsWith(QLatin1String("/DEBUG"))) {
            Debug = arg.mid(6);
            if (Debug.isEmpty())
                Debug = QStringLiteral("*");
        }
    }
}

bool TFHaupt::_Pfade_Einstellen()
{
    T_dataGlobal* g = _dataGlobal;
    try {
        IBZelvaris->close();
    } catch (const db::DatabaseError&) {
        // A connection that cannot close cleanly is reopened below anyway.
    }
    // The working folders of this run: the local set or the server set. A
    // server folder is written as the database client understands it: "host:/folder/".
    struct Ordnerwahl
    {
        QString T_dataGlobal::*ziel;
        QString T_dataGlobal::*lokal;
        QString T_dataGlobal::*server;
    };
    static const Ordnerwahl ordner[] = {
        {&T_dataGlobal::ReportPfad, &T_dataGlobal::LokalReportPfad, &T_dataGlobal::ServerReportPfad},
        {&T_dataGlobal::VorlagenPfad, &T_dataGlobal::LokalVorlagenPfad, &T_dataGlobal::ServerVorlagenPfad},
        {&T_dataGlobal::AusgangsdokumentePfad, &T_dataGlobal::LokalAusgangsdokumentePfad, &T_dataGlobal::ServerAusgangsdokumentePfad},
        {&T_dataGlobal::EingangsdokumentePfad, &T_dataGlobal::LokalEingangsdokumentePfad, &T_dataGlobal::ServerEingangsdokumentePfad},
        {&T_dataGlobal::SystemPfad, &T_dataGlobal::LokalSystemPfad, &T_dataGlobal::ServerSystemPfad},
        {&T_dataGlobal::HilfePfad, &T_dataGlobal::LokalHilfePfad, &T_dataGlobal::ServerHilfePfad},
    };
    for (const Ordnerwahl& o : ordner)
        g->*o.ziel = g->*(Start_Lokal ? o.lokal : o.server);
    const QString datei = (Start_Lokal ? g->LokalDatenPfad : g->ServerDatenPfad) + QStringLiteral("Zelvaris.fdb");
    Programm::HilfeDatei = !g->HilfePfad.isEmpty() ? g->HilfePfad + QStringLiteral("ZelvarisHilfe.hlp")
                                                     : Programm::ordner() + QStringLiteral("Hilfe/ZelvarisHilfe.hlp");
    IBZelvaris->setDatabaseName(datei);
    if (!g->DBPasswort.isEmpty())
        IBZelvaris->setPassword(g->DBPasswort);
    lDatenbank->setText(QStringLiteral("Datenbank: ") + datei);
    try {
        IBZelvaris->open();
        return true;
    } catch (const db::DatabaseError&) {
        prompts().message(PromptKind::Error, QStringLiteral("Die Datenbankdatei") + kCrLf + datei + kCrLf + QStringLiteral("existiert nicht,")
                                                 + kCrLf + QStringLiteral("oder falsche Passwortangabe in Zelvaris.ini!") + kCrLf + kCrLf
                                                 + QStringLiteral("Bitte Pfadangabe und Passwort in Zelvaris.ini überpüfen!"));
        return false;
    }
}

void TFHaupt::HandleException(const std::exception& E)
{
    const QString text = fehlerText(E);
    if (text.contains(QLatin1String("Loeschen verboten Serverdatensatz"))) {
        prompts().message(PromptKind::Information, QStringLiteral("Ein Server-Datensatz kann im Offline-Betrieb nicht gelöscht werden!") + kCrLf
                                                       + QStringLiteral("Sie können im Offline-Betrieb nur Daten löschen, die Sie auch "
                                                                        "Offline erstellt haben."));
    } else if (text.contains(QLatin1String("Aendern verboten Serverdatensatz"))) {
        prompts().message(PromptKind::Information, QStringLiteral("Ein Server-Datensatz kann im Offline-Betrieb nicht geändert werden!") + kCrLf
                                                       + QStringLiteral("Sie können im Offline-Betrieb nur Daten ändern, die Sie auch "
                                                                        "Offline erstellt haben."));
    } else if (text.contains(QStringLiteral("abhängige Datensätze"))) {
        prompts().message(PromptKind::Information, QStringLiteral("Der Datensatz kann nicht gelöscht werden!") + kCrLf
                                                       + QStringLiteral("Es existieren abhängige Detaildatensätze."));
    } else {
        _dataGlobal->_Fehler_Anzeigen(QStringLiteral("FHaupt.HandleException"), text, text, &E);
    }
}

void TFHaupt::_TransStart()
{
    if (!IBTransaction1->isActive())
        IBTransaction1->start();
}

void TFHaupt::_TransCommit()
{
    try {
        if (IBTransaction1->isActive())
            IBTransaction1->commitRetaining();
    } catch (const std::exception& e) {
        _dataGlobal->_Fehler_Anzeigen(QStringLiteral("_TransCommit"), QStringLiteral("Fehler beim Datenbank-Commit"), QString(), &e);
    }
}

void TFHaupt::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (m_ersteAnzeige) {
        m_ersteAnzeige = false;
        FormShow();
    }
}

void TFHaupt::FormShow()
{
    _dataGlobal->_DebugMeldung(QStringLiteral("FHaupt.show"));
    if (!IniDatenGelesen || !DatenbankOffen || !AnwendungLaeuft) {
        QTimer::singleShot(0, this, &QWidget::close);
    }
    setWindowTitle(QStringLiteral("Zelvaris-Varkasto   ") + (_dataVersion ? _dataVersion->VersionText : QString())
                   + QStringLiteral(" Pro ") + (Start_Lokal ? QStringLiteral("  - LOKAL - ") : QStringLiteral("  - SERVER - ")));
    _dataGlobal->OfflineModus = Start_Lokal;
    if (!DatenbankOffen)
        return;

    // The database learns which mode the last program ran in.
    db::DataSet system(IBZelvaris, IBTransaction1);
    system.setObjectName(QStringLiteral("ibSystem"));
    system.setSelectSql(QStringLiteral("select * from SYSTEM"));
    system.setUpdateTable(QStringLiteral("SYSTEM"));
    try {
        system.open();
        system.edit();
        system.setValue(QStringLiteral("OFFLINE"), Start_Lokal ? QStringLiteral("J") : QStringLiteral("N"));
        _dataGlobal->_QrySpeichern(&system);
        system.close();
    } catch (const std::exception& e) {
        HandleException(e);
    }
    statusAblauf(QStringLiteral("Auf Updates prüfen ..."));
    _Userdaten_Holen();
    statusAblauf(QString());
    anmeldungNachDerAnzeige();
}

void TFHaupt::anmeldungNachDerAnzeige()
{
    // The login runs from the message queue once the window system has put
    // the frame on the screen, so that it stands in front of the visible
    // frame and does not hold up its first drawing. A frame that is not
    // exposed in time (hidden or minimised) gets the login all the same.
    QWindow* fenster = windowHandle();
    if (!fenster || fenster->isExposed()) {
        QMetaObject::invokeMethod(this, &TFHaupt::_AppGuardDaten_Laden, Qt::QueuedConnection);
        return;
    }
    m_anmeldungWartet = true;
    fenster->installEventFilter(this);
    QTimer::singleShot(1000, this, &TFHaupt::anmeldungStarten);
}

void TFHaupt::anmeldungStarten()
{
    if (!m_anmeldungWartet)
        return;
    m_anmeldungWartet = false;
    if (QWindow* fenster = windowHandle())
        fenster->removeEventFilter(this);
    QMetaObject::invokeMethod(this, &TFHaupt::_AppGuardDaten_Laden, Qt::QueuedConnection);
}

bool TFHaupt::eventFilter(QObject* watched, QEvent* event)
{
    if (m_anmeldungWartet && event->type() == QEvent::Expose && watched == windowHandle() && windowHandle()->isExposed())
        anmeldungStarten();
    return QMainWindow::eventFilter(watched, event);
}

bool TFHaupt::_Userdaten_Holen()
{
    try {
        ibUserDaten->close();
        ibUserDaten->open();
        // Exactly this name, with regard to case.
        for (ibUserDaten->first(); !ibUserDaten->eof(); ibUserDaten->next()) {
            if (ibUserDaten->field(QStringLiteral("USERNAME")).asString() == UserName)
                return true;
        }
        return false;
    } catch (const std::exception& e) {
        _dataGlobal->_Fehler_Anzeigen(QStringLiteral("_Userdaten_Holen"), QStringLiteral("Die Benutzerdaten konnten nicht ermittelt werden!"),
                                      QStringLiteral("Daten für Benutzer: ") + UserName, &e);
        return false;
    }
}

void TFHaupt::programmBeenden()
{
    emit programmEnde();
    close();
}

void TFHaupt::AppGuardLogInFailure(bool& AContinue)
{
    ++LoginFehlversuche;
    if (LoginFehlversuche > 2)
        AContinue = false;
}

void TFHaupt::_AppGuardDaten_Laden()
{
    QString text;
    try {
        tabApplicationGuard->open();
        if (!tabApplicationGuard->isEmpty())
            text = tabApplicationGuard->field(QStringLiteral("APPGUARDDATA")).asString();
        tabApplicationGuard->close();
        m_appGuardGelesen = text;
    } catch (const std::exception& e) {
        tabApplicationGuard->close();
        HandleException(e);
        programmBeenden();
        return;
    }
    // Damaged lines are reported and set aside; the readable rows are
    // loaded, so the users and the built-in administrator can still log in
    // and the administrator can repair the data in the rights editor.
    if (!AppGuard->CustomData().LoadFromText(text))
        _dataGlobal->_Fehler_Anzeigen(
            QStringLiteral("FHaupt._AppGuardDaten_Laden"),
            QStringLiteral("Application-Guard-Daten konnten nicht vollständig eingelesen werden!") + kCrLf
                + QStringLiteral("Die unlesbaren Zeilen bleiben gespeichert, bis der Administrator sie in der "
                                 "Sicherheitseinstellung entfernt."),
            AppGuard->CustomData().DamageReport(), nullptr);
    if (!AppGuard->Users().LogIn()) {
        programmBeenden();
        return;
    }
    const TApplicationGuardUser& user = AppGuard->User();
    UserName = user.AnmeldeName;
    lStatusUser->setText(UserName);
    const bool zeileGefunden = _Userdaten_Holen();
    UserGruppe = QStringLiteral("Allgemein");
    // Filled from the user's rights data and user row: the per-user lists
    // rely on a number of their own for every user.
    UserNr = user.Nummer;
    UserArbeitsverzeichnis = user.Arbeitsverzeichnis;
    // The full name of the user row; a row without one (as a new user's
    // row is) leaves the rights data's name.
    const QString zeilenName = zeileGefunden ? ibUserDaten->field(QStringLiteral("NAME")).asString() : QString();
    UserAnrede = zeilenName.isEmpty() ? user.Name : zeilenName;
    // A password of older data was hashed at this login: store it at once.
    if (AppGuard->CustomData().Modified)
        _AppGuardDaten_Speichern();
    // The user's task counters; open tasks that are due bring up the task
    // list (the user is known only now, after the login).
    statusAblauf(QStringLiteral("Check Aufgaben ..."));
    _dataGlobal->_DebugMeldung(QStringLiteral("FHaupt.show vor _Statusanzeige_Termine"));
    _Statusanzeige_Termine();
    _dataGlobal->_DebugMeldung(QStringLiteral("FHaupt.show vor TermineAnzahlUnerledigt"));
    if (AnzUnerledigt > 0) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        try {
            HauptFenster.menuepunktOeffnen(QStringLiteral("mnuAufgabenTermine"));
        } catch (const std::exception&) {
            _dataGlobal->AufgabenFensterAnzahl = 0;
        }
        QApplication::restoreOverrideCursor();
    }
    statusAblauf(QString());
    // Started for one customer: the address window on that customer.
    if (!Start_KdNr.isEmpty() && HauptFenster.Adressen) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        VertNr_Anzeigen = 0;
        AdressNr_Anzeigen = 0;
        try {
            _Kind_Zeigen(HauptFenster.Adressen(this, Start_KdNr));
        } catch (const std::exception& e) {
            HandleException(e);
        }
        while (QApplication::overrideCursor())
            QApplication::restoreOverrideCursor();
    }
}

namespace {

// The stored rights row, read in the given transaction; with lock, so that
// no other workplace writes it before this transaction ends.
struct Rechtezeile
{
    bool vorhanden = false;
    int nummer = 0;
    QString text;
};

Rechtezeile rechtezeileLesen(db::Connection* verbindung, db::Transaction& t, bool sperren)
{
    db::Query q(verbindung, &t);
    q.setSql(sperren ? QStringLiteral("select NUMMER, APPGUARDDATA from APPLICATIONGUARD order by NUMMER rows 1 with lock")
                     : QStringLiteral("select NUMMER, APPGUARDDATA from APPLICATIONGUARD order by NUMMER rows 1"));
    q.exec();
    Rechtezeile z;
    if (q.next()) {
        z.vorhanden = true;
        z.nummer = q.value(0).toInt();
        z.text = q.value(1).toString();
    }
    return z;
}

} // namespace

TFHaupt::Speichern TFHaupt::_AppGuardDaten_Speichern()
{
    if (!AppGuard->CustomData().Modified)
        return Speichern::Gespeichert;
    try {
        const QString text = AppGuard->CustomData().SaveToText();
        db::Transaction t(IBZelvaris);
        db::TransactionGuard guard(t);
        const Rechtezeile zeile = rechtezeileLesen(IBZelvaris, t, true);
        if (zeile.text != m_appGuardGelesen)
            return Speichern::AndererArbeitsplatz;
        db::Query schreiben(IBZelvaris, &t);
        schreiben.setSql(zeile.vorhanden ? QStringLiteral("update APPLICATIONGUARD set APPGUARDDATA = :T where NUMMER = :N")
                                         : QStringLiteral("insert into APPLICATIONGUARD (APPGUARDDATA) values (:T)"));
        schreiben.setParam(QStringLiteral("T"), text);
        if (zeile.vorhanden)
            schreiben.setParam(QStringLiteral("N"), zeile.nummer);
        schreiben.exec();
        guard.commit();
        m_appGuardGelesen = text;
        AppGuard->CustomData().Modified = 0;
        return Speichern::Gespeichert;
    } catch (const std::exception& e) {
        HandleException(e);
        return Speichern::Fehler;
    }
}

bool TFHaupt::_AppGuardDaten_Auffrischen()
{
    try {
        db::Transaction t(IBZelvaris);
        const Rechtezeile zeile = rechtezeileLesen(IBZelvaris, t, false);
        t.commit();
        if (zeile.text == m_appGuardGelesen)
            return true;
        if (!AppGuard->CustomData().ReloadFromText(zeile.text))
            _dataGlobal->_Fehler_Anzeigen(QStringLiteral("FHaupt._AppGuardDaten_Auffrischen"),
                                          QStringLiteral("Application-Guard-Daten konnten nicht vollständig eingelesen werden!"),
                                          AppGuard->CustomData().DamageReport(), nullptr);
        m_appGuardGelesen = zeile.text;
        AppGuard->CustomData().Modified = 0;
        return true;
    } catch (const std::exception& e) {
        HandleException(e);
        return false;
    }
}

QMdiSubWindow* TFHaupt::_Kind_Zeigen(QWidget* Fenster)
{
    QMdiSubWindow* kind = MdiArea->addSubWindow(Fenster);
    kind->setAttribute(Qt::WA_DeleteOnClose);
    Fenster->show();
    kind->show();
    // A child larger than the frame area or partly outside it is fitted in,
    // so that its edges and title bar stay within reach.
    const QRect flaeche = MdiArea->viewport()->rect();
    QRect g = kind->geometry();
    if (!flaeche.isEmpty() && !flaeche.contains(g)) {
        g.setSize(g.size().boundedTo(flaeche.size()));
        // Still too large (its minimum size): its top left corner stays visible.
        g.moveLeft(std::max(0, std::min(g.left(), flaeche.width() - g.width())));
        g.moveTop(std::max(0, std::min(g.top(), flaeche.height() - g.height())));
        kind->setGeometry(g);
    }
    return kind;
}

void TFHaupt::Adressen2Click()
{
    AdressNr_Anzeigen = 0;
    VertNr_Anzeigen = 0;
    if (AdressenOffen || !HauptFenster.Adressen)
        return;
    _Kind_Zeigen(HauptFenster.Adressen(this, QString()));
}

void TFHaupt::Statistik2Click()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    TFStatistik::anzeigen(this);
}

void TFHaupt::mnuFehlermeldenClick()
{
    _dataGlobal->_Fehler_Anzeigen(QStringLiteral("mnuFehlermeldenClick"), QString(), QString());
}

void TFHaupt::OnlineUntersttzung1Click()
{
    _Kind_Zeigen(new TFOnlinehilfe);
}

void TFHaupt::Info1Click()
{
    TFInfo::anzeigen(this);
}

void TFHaupt::mnuEinstellungenClick()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        _Kind_Zeigen(new TFEinstell);
    } catch (const std::exception& e) {
        QApplication::restoreOverrideCursor();
        HandleException(e);
        return;
    }
    QApplication::restoreOverrideCursor();
}

void TFHaupt::mnuSicherheitseinstellungClick()
{
    AppGuard->StartPrepare();
}

void TFHaupt::AppGuardEndPrepare()
{
    // Committed at once: the rights take effect at the next login, also
    // after a crash.
    if (_AppGuardDaten_Speichern() != Speichern::AndererArbeitsplatz)
        return;
    // Another workplace stored rights meanwhile: they are kept, and this
    // workplace goes on with them.
    prompts().message(PromptKind::Warning,
                      QStringLiteral("Die Sicherheitseinstellungen wurden inzwischen an einem anderen Arbeitsplatz geändert.") + kCrLf
                          + QStringLiteral("Ihre Änderungen wurden nicht gespeichert, damit jene nicht überschrieben werden.") + kCrLf
                          + QStringLiteral("Bitte öffnen Sie die Sicherheitseinstellung erneut und wiederholen Sie Ihre Änderungen."));
    _AppGuardDaten_Auffrischen();
}

void TFHaupt::AppGuardPrepareComponent(QWidget* /*Form*/, QObject*& Component, bool& /*AContinue*/)
{
    // A radio group is a group box of radio buttons: rights always cover
    // the whole group.
    const auto* control = qobject_cast<QWidget*>(Component);
    auto* gruppe = control ? qobject_cast<QGroupBox*>(control->parentWidget()) : nullptr;
    if (gruppe && !gruppe->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly).isEmpty())
        Component = gruppe;
}

void TFHaupt::closeEvent(QCloseEvent* event)
{
    // Each child window closes through its own close handling, so that it
    // saves what it has not posted. A child that refuses (its save was
    // refused by the database and it has said so) stays open, and so does
    // the program.
    while (!MdiArea->subWindowList().isEmpty()) {
        QMdiSubWindow* kind = MdiArea->subWindowList().first();
        if (!kind->close()) {
            MdiArea->setActiveSubWindow(kind);
            event->ignore();
            return;
        }
        delete kind;
    }
    AufgabenTimer->stop();
    _Telefonie_Freigeben();
    event->accept();
}

void TFHaupt::_Statusanzeige_Termine()
{
    if (HauptFenster.AufgabenZaehlen)
        HauptFenster.AufgabenZaehlen(*this);
}

void TFHaupt::_Adresse_Kopieren()
{
    const QString crlf = QStringLiteral("\r\n");
    const TAdressKopie& a = AdressKopie;
    QStringList zeilen{a.Name.trimmed()};
    for (const QString& z : {a.Ansprechpartner, a.Bezeich, a.Abteilung})
        if (!z.trimmed().isEmpty())
            zeilen << z.trimmed();
    zeilen << a.Strasse.trimmed() << a.PlzOrt.trimmed();
    QGuiApplication::clipboard()->setText(zeilen.join(crlf) + crlf);
    // The file keeps the values as they are and leaves out the contact.
    QStringList datei{a.Name};
    for (const QString& z : {a.Bezeich, a.Abteilung})
        if (!z.trimmed().isEmpty())
            datei << z;
    datei << a.Strasse << a.PlzOrt;
    QFile f(QStringLiteral("Adresse.txt"));
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write((datei.join(crlf) + crlf).toUtf8());
}

void TFHaupt::_EMail_Kopieren()
{
    QGuiApplication::clipboard()->setText(AdressKopie.EMail + QStringLiteral("\r\n"));
}

void TFHaupt::_Homepage_Kopieren()
{
    QGuiApplication::clipboard()->setText(AdressKopie.Homepage + QStringLiteral("\r\n"));
}

void TFHaupt::AppGuardUserValidateData(TUserEditRec& User, bool& AContinue)
{
    static const QString verboten = QStringLiteral("üÜäÄöÖ~");
    const QString name = User.AnmeldeName.trimmed();
    const bool ungueltig = name.isEmpty() || std::any_of(name.begin(), name.end(), [](QChar c) { return verboten.contains(c); });
    if (!ungueltig)
        return;
    prompts().message(PromptKind::Warning, QStringLiteral("Der Anmeldename wurde nicht angegeben, oder ist nicht korrekt!") + kCrLf
                                               + QStringLiteral("Bitte vermeiden Sie: ü,ä,ö,~ !"));
    AContinue = false;
}

void TFHaupt::AppGuardBeforeUserChange(TUserEditRec& User, bool& /*AContinue*/)
{
    AlterBenutzername = User.AnmeldeName;
}

void TFHaupt::AppGuardAfterUserAdd(TUserEditRec& User)
{
    if (_dataGlobal->IBUserAutomatic)
        _dataUser->_FireBird_User_Add(_dataGlobal->IBServername, User.AnmeldeName, _dataGlobal->Einstellungen.serverUserPasswort);
    _dataUser->_Userdaten_User_Add(User.AnmeldeName);
}

void TFHaupt::AppGuardAfterUserChange(TUserEditRec& User)
{
    if (User.AnmeldeName == AlterBenutzername)
        return;
    if (_dataGlobal->IBUserAutomatic) {
        // The new account first: when it cannot be added, the old one stays
        // and the user can still reach the server.
        const QString& passwort = _dataGlobal->Einstellungen.serverUserPasswort;
        if (_dataUser->_FireBird_User_Add(_dataGlobal->IBServername, User.AnmeldeName, passwort))
            _dataUser->FireBird_User_Delete(_dataGlobal->IBServername, AlterBenutzername, passwort);
    }
    _dataUser->_Userdaten_User_Change(AlterBenutzername, User.AnmeldeName);
}

void TFHaupt::AppGuardAfterUserDelete(TUserEditRec& User)
{
    if (_dataGlobal->IBUserAutomatic)
        _dataUser->FireBird_User_Delete(_dataGlobal->IBServername, User.AnmeldeName, _dataGlobal->Einstellungen.serverUserPasswort);
    _dataUser->_Userdaten_User_Delete(User.AnmeldeName);
}

void TFHaupt::mnuPasswortChangeClick()
{
    // The built-in administrator's password is kept in the protected
    // settings file, not in the rights data.
    if (AppGuard->User().IsAdmin) {
        prompts().message(PromptKind::Information,
                          QStringLiteral("Das Passwort des Administrators kann hier nicht geändert werden.") + kCrLf
                              + QStringLiteral("Es wird in der geschützten Einstellungsdatei des Programms verwaltet."));
        return;
    }
    // The stored rights are read again below; the open editor works on them.
    if (AppGuard->State() != TAGState::LoggedIn) {
        prompts().message(PromptKind::Information, QStringLiteral("Bitte schließen Sie zuerst die Sicherheitseinstellung."));
        return;
    }
    QString neu;
    {
        TfChangePasswort dialog(this);
        if (prompts().execDialog(dialog) != QDialog::Accepted)
            return;
        neu = dialog.NeuesPasswort;
    }
    // The change goes onto the rights data as stored now, so that what
    // another workplace stored meanwhile is kept.
    const auto fehlgeschlagen = [] {
        prompts().message(PromptKind::Error, QStringLiteral("Das Passwort konnte nicht geändert werden."));
    };
    for (int versuch = 0; versuch < 3; ++versuch) {
        if (!_AppGuardDaten_Auffrischen())
            return;
        if (!AppGuard->User().SetPassword(neu))
            return fehlgeschlagen();
        switch (_AppGuardDaten_Speichern()) {
        case Speichern::Gespeichert:
        case Speichern::Fehler:
            return;
        case Speichern::AndererArbeitsplatz:
            break; // read again and repeat the change
        }
    }
    fehlgeschlagen();
}

void TFHaupt::mnuAdminModusClick()
{
    if (_dataAdmin)
        _dataAdmin->_AdminFenster_Zeigen();
}

} // namespace zv

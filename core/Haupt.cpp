#include "core/Haupt.h"

#include "core/dataAdmin.h"
#include "core/dataGlobal.h"
#include "core/dataVersion.h"
#include "core/ApplicationGuard.h"
#include "core/Programm.h"
#include "components/zubTaskBar.h"
#include "database/Connection.h"
#include "database/DataSet.h"
#include "database/DatabaseError.h"
#include "database/EventWatcher.h"
#include "database/Query.h"
#include "database/Transaction.h"
#include "platform/Klang.h"
#include "platform/PasswordHash.h"
#include "platform/Prompt.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPaintEvent>
#include <QRadioButton>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <climits>

namespace zv {

namespace {

// The task panel's picture: a calendar sheet with a red head.
QPixmap aufgabenBild()
{
    QPixmap bild(18, 18);
    bild.fill(Qt::transparent);
    QPainter p(&bild);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x40, 0x40, 0x40), 1));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(1.5, 2.5, 15, 14));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xc0, 0x20, 0x20));
    p.drawRect(QRectF(2, 3, 14, 4));
    p.setBrush(QColor(0x40, 0x40, 0x40));
    for (int x : {5, 11})
        p.drawRect(QRectF(x, 1, 2, 4));
    for (int zeile = 0; zeile < 2; ++zeile)
        for (int spalte = 0; spalte < 3; ++spalte)
            p.drawRect(QRectF(4 + spalte * 4, 9 + zeile * 3.5, 2, 2));
    return bild;
}

// Red and (optionally) bold, or black and normal.
void hervorheben(QLabel* label, bool rot, bool fett = false)
{
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, rot ? Qt::red : Qt::black);
    label->setPalette(pal);
    QFont f = label->font();
    f.setBold(fett);
    label->setFont(f);
}

// Milliseconds for a number of seconds, within what a timer takes.
int sekundenAlsMs(int sekunden)
{
    return sekunden >= INT_MAX / 1000 ? INT_MAX : sekunden * 1000;
}

// Resets the poll's flag on every way out.
struct VerarbeitungMarke
{
    VerarbeitungMarke() { EventVerarbeitung = true; }
    ~VerarbeitungMarke() { EventVerarbeitung = false; }
    VerarbeitungMarke(const VerarbeitungMarke&) = delete;
    VerarbeitungMarke& operator=(const VerarbeitungMarke&) = delete;
};

// Deletes the messages of EVENT_NACHRICHTEN with these numbers (ascending)
// and no other. Their numbers come from a sequence, not in the order of the
// commits: a message that another workplace committed while they were handled
// may lie between or below them. A run of consecutive numbers is one range.
void nachrichtenLoeschen(db::Connection* verbindung, db::Transaction* transaktion, const QList<int>& nummern)
{
    db::Query loeschen(verbindung, transaktion);
    loeschen.setSql(QStringLiteral("delete from EVENT_NACHRICHTEN where NUMMER between :VON and :BIS"));
    for (qsizetype i = 0; i < nummern.size();) {
        qsizetype ende = i;
        while (ende + 1 < nummern.size() && nummern[ende + 1] == nummern[ende] + 1)
            ++ende;
        loeschen.setParam(QStringLiteral("VON"), nummern[i]);
        loeschen.setParam(QStringLiteral("BIS"), nummern[ende]);
        loeschen.exec();
        i = ende + 1;
    }
}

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

    menueAufbauen();

    // The frame area with the task bar of its children above it.
    auto* flaecheMitLeiste = new QWidget(this);
    flaecheMitLeiste->setObjectName(QStringLiteral("panFlaeche"));
    MdiArea = new THauptFlaeche(flaecheMitLeiste);
    MdiArea->setObjectName(QStringLiteral("MdiArea"));
    zubTaskBar1 = TzubTaskBar::UeberFlaeche(flaecheMitLeiste, MdiArea);
    zubTaskBar1->setObjectName(QStringLiteral("zubTaskBar1"));
    setCentralWidget(flaecheMitLeiste);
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
    befehlsleisteAufbauen();

    panAufgabenTermine = new QWidget(this);
    panAufgabenTermine->setObjectName(QStringLiteral("panAufgabenTermine"));
    auto* aufgabenLeiste = new QHBoxLayout(panAufgabenTermine);
    aufgabenLeiste->setContentsMargins(4, 0, 4, 0);
    aufgabenLeiste->setSpacing(8);
    ImageAufgTermine = new QLabel(panAufgabenTermine);
    ImageAufgTermine->setObjectName(QStringLiteral("ImageAufgTermine"));
    ImageAufgTermine->setPixmap(aufgabenBild());
    ImageAufgTermine->setToolTip(QStringLiteral("- Aufgaben/Temine anzeigen") + kCrLf + QStringLiteral("- blinkt, bei Erinnerungsfunktion"));
    // Blinking must not shift the labels beside it.
    QSizePolicy platz = ImageAufgTermine->sizePolicy();
    platz.setRetainSizeWhenHidden(true);
    ImageAufgTermine->setSizePolicy(platz);
    aufgabenLeiste->addWidget(ImageAufgTermine);
    auto aufgabenLabel = [this, aufgabenLeiste](const char* name, const QString& hinweis) {
        auto* l = new QLabel(panAufgabenTermine);
        l->setObjectName(QString::fromLatin1(name));
        l->setToolTip(hinweis);
        aufgabenLeiste->addWidget(l);
        return l;
    };
    lStatusTermineAktuell = aufgabenLabel("lStatusTermineAktuell", QString());
    lStatusTermineNeu = aufgabenLabel("lStatusTermineNeu", QStringLiteral("Neue Aufgaben, die Sie noch nicht \"gesehen\" haben."));
    lStatusTermineUnerledigt = aufgabenLabel("lStatusTermineUnerledigt", QStringLiteral("Unerledigte Aufgaben mit Datum <= Heute"));
    statusBar()->addPermanentWidget(panAufgabenTermine);

    // The task panel's pop-up items are found by their object names.
    auto eintrag = [this](QMenu* menue, const QString& name, const QString& titel, void (TFHaupt::*handler)()) {
        QAction* a = menue->addAction(titel);
        a->setObjectName(name);
        connect(a, &QAction::triggered, this, handler);
        return a;
    };
    PopupAufgTermine = new QMenu(this);
    PopupAufgTermine->setObjectName(QStringLiteral("PopupAufgTermine"));
    mnuAufgabenTermineAnzeigen = eintrag(PopupAufgTermine, QStringLiteral("mnuAufgabenTermineAnzeigen"),
                                         QStringLiteral("Aufgaben/Termine anzeigen"), &TFHaupt::mnuAufgabenTermineAnzeigenClick);
    PopupAufgTermine->addSeparator();
    mnuAufgabenErinnerungston = eintrag(PopupAufgTermine, QStringLiteral("mnuAufgabenErinnerungston"), QStringLiteral("Erinnerung: Ton aus"),
                                        &TFHaupt::mnuAufgabenErinnerungstonClick);
    mnuAufgabenErinnerungsBlinken = eintrag(PopupAufgTermine, QStringLiteral("mnuAufgabenErinnerungsBlinken"),
                                            QStringLiteral("Erinnerung: Ton/Blinken aus"), &TFHaupt::mnuAufgabenErinnerungsBlinkenClick);
    connect(PopupAufgTermine, &QMenu::aboutToShow, this, &TFHaupt::PopupAufgTerminePopup);
    panAufgabenTermine->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(panAufgabenTermine, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { PopupAufgTermine->popup(panAufgabenTermine->mapToGlobal(pos)); });

    connect(AufgabenTimer, &QTimer::timeout, this, &TFHaupt::AufgabenTimerTimer);
    AufgErinnernTimer = new QTimer(this);
    AufgErinnernTimer->setObjectName(QStringLiteral("AufgErinnernTimer"));
    AufgErinnernTimer->setInterval(500);
    connect(AufgErinnernTimer, &QTimer::timeout, this, &TFHaupt::AufgErinnernTimerTimer);
    EventTimer = new QTimer(this);
    EventTimer->setObjectName(QStringLiteral("EventTimer"));
    connect(EventTimer, &QTimer::timeout, this, &TFHaupt::EventTimerTimer);

    IBEvents1 = new db::EventWatcher(IBZelvaris, this);
    IBEvents1->setObjectName(QStringLiteral("IBEvents1"));
    connect(IBEvents1, &db::EventWatcher::eventAlert, this, &TFHaupt::IBEvents1EventAlert);
    connect(IBEvents1, &db::EventWatcher::connectionLost, this, [this] { verbindungVerloren(nullptr); });
    // The user's messages and those without a user, oldest first.
    ibEventNachrichten = new db::DataSet(IBZelvaris, IBTransaction1, this);
    ibEventNachrichten->setObjectName(QStringLiteral("ibEventNachrichten"));
    ibEventNachrichten->setSelectSql(QStringLiteral("select * from EVENT_NACHRICHTEN where USERNAME = :U or coalesce(USERNAME, '') = '' "
                                                    "order by NUMMER"));
    // The program does not reconnect by itself; whoever opens the connection
    // again gets the events registered again and what waited meanwhile.
    connect(IBZelvaris, &db::Connection::opened, this, &TFHaupt::verbindungGeoeffnet);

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
    statusAblauf(QStringLiteral("Timer prüfen ..."));
    _EventTimer_Pruefen();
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
        // Openers registered after the window's creation count too.
        menueFreigeben();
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
    benutzerEinrichten(false);
    statusAblauf(QString());
    anmeldungNachDerAnzeige();
}

void TFHaupt::benutzerEinrichten(bool nachAnmeldung)
{
    // The events of the user: registered anew when the name they are posted
    // under changed with the login.
    if (_dataGlobal->TimerEvent == 0) {
        bool neuerName = !nachAnmeldung;
        if (nachAnmeldung) {
            const QString vorher = m_ereignisName;
            try {
                neuerName = _Ereignis_Benutzername() != vorher || !IBEvents1->isRegistered();
            } catch (const std::exception&) {
                neuerName = true; // the registration reports it
            }
        }
        if (neuerName) {
            statusAblauf(QStringLiteral("Register Events..."));
            _dataGlobal->_DebugMeldung(QStringLiteral("FHaupt.show vor _Register_IBEvents"));
            m_ereignisseAngemeldet = true;
            _Register_IBEvents();
        }
    } else if (!ibEventNachrichten->isActive()) {
        try {
            ibEventNachrichten->setParam(QStringLiteral("U"), _Ereignis_Benutzername());
            ibEventNachrichten->open();
        } catch (const std::exception&) {
            // The poll opens it again and reports what fails.
        }
    }
    _Userdaten_Holen();
    _Aufgabentimer_Starten();
    statusAblauf(QStringLiteral("Check Aufgaben ..."));
    _dataGlobal->_DebugMeldung(QStringLiteral("FHaupt.show vor _Statusanzeige_Termine"));
    _Statusanzeige_Termine();
    _dataGlobal->_DebugMeldung(QStringLiteral("FHaupt.show vor TermineAnzahlUnerledigt"));
    // Open tasks that are due bring up the task list, one for the start. The
    // list opened before the login knew neither the login names nor who would
    // log in: it makes way for the list of the user who logged in.
    if (nachAnmeldung && m_startListe) {
        auto* rahmen = qobject_cast<QMdiSubWindow*>(m_startListe->parentWidget());
        (rahmen ? static_cast<QWidget*>(rahmen) : m_startListe.data())->close();
    }
    if (AnzUnerledigt > 0 && _dataGlobal->AufgabenFensterAnzahl <= 0) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        try {
            HauptFenster.menuepunktOeffnen(QStringLiteral("mnuAufgabenTermine"));
            if (!nachAnmeldung)
                m_startListe = letztesFenster(QStringLiteral("TfAufgaben"));
        } catch (const std::exception&) {
            _dataGlobal->AufgabenFensterAnzahl = 0;
        }
        QApplication::restoreOverrideCursor();
    }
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
    // Events, task timer, counters and task list for the user who logged in.
    benutzerEinrichten(true);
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
    willkommenZeigen();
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

void kindZeigen(QWidget* fenster)
{
    if (FHaupt)
        FHaupt->_Kind_Zeigen(fenster);
    else
        fenster->show();
}

QMdiSubWindow* TFHaupt::_Kind_Zeigen(QWidget* Fenster)
{
    QMdiSubWindow* kind = MdiArea->addSubWindow(Fenster);
    kind->setAttribute(Qt::WA_DeleteOnClose);
    fensterMerken(Fenster);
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
    // Each child window, docked or undocked, closes through its own close
    // handling, so that it saves what it has not posted, and is freed. A
    // child that refuses (its save was refused by the database and it has
    // said so) stays open, and so does the program.
    if (!zubTaskBar1->AlleSchliessen()) {
        event->ignore();
        return;
    }
    AufgabenTimer->stop();
    AufgErinnernTimer->stop();
    EventTimer->stop();
    _Telefonie_Freigeben();
    event->accept();
}

void TFHaupt::_Aufgabentimer_Starten()
{
    AufgabentimerSekunden = 0;
    WaveDatei.clear();
    if (_Userdaten_Holen()) {
        const int sekunden = ibUserDaten->field(QStringLiteral("AUFGABENTIMER")).asInteger();
        if (sekunden > 0)
            AufgabentimerSekunden = sekunden;
        ErinnerungTon = ibUserDaten->field(QStringLiteral("AUFGABENERINNERUNGSTON")).asString() == QLatin1String("J");
        const QString wave = ibUserDaten->field(QStringLiteral("AUFGABENERINNERUNGWAVE")).asString();
        if (!wave.trimmed().isEmpty()) {
            // A file that cannot be loaded stays silent: no beep replaces it.
            WaveDatei = _dataGlobal->SystemPfad + wave;
            try {
                klang().wellenDateiLaden(WaveDatei);
            } catch (const std::exception&) {
            }
        }
        ErinnerungBlinken = true;
        ErinnerungZaehler = 0;
    }
    if (AufgabentimerSekunden <= 0) {
        AufgabenTimer->stop();
        return;
    }
    statusAblauf(QStringLiteral("Timer starten..."));
    AufgabenTimer->stop();
    AufgabenTimer->setInterval(sekundenAlsMs(AufgabentimerSekunden));
    AufgabenTimer->start();
    statusAblauf(QString());
}

void TFHaupt::AufgabenTimerTimer()
{
    _Statusanzeige_Termine();
}

void TFHaupt::_Statusanzeige_Termine()
{
    // Read on every tick of the task timer: the panel keeps what it showed.
    if (HauptFenster.AufgabenZaehlen) {
        try {
            HauptFenster.AufgabenZaehlen(*this);
            wegGeht(Weg::Aufgaben);
        } catch (const std::exception& e) {
            verbindungVerloren(&e, Weg::Aufgaben);
        }
    }
    lStatusTermineNeu->setText(QStringLiteral("Neu:") + QString::number(AnzNeu));
    hervorheben(lStatusTermineNeu, AnzNeu > 0);
    lStatusTermineUnerledigt->setText(QStringLiteral("Unerledigt:") + QString::number(AnzUnerledigt));
    hervorheben(lStatusTermineUnerledigt, AnzUnerledigt > 0);
    lStatusTermineAktuell->setText(QString::number(AnzErinnern));
    if (AnzErinnern <= 0) {
        hervorheben(lStatusTermineAktuell, false, false);
        ImageAufgTermine->hide();
        AufgErinnernTimer->stop();
        return;
    }
    hervorheben(lStatusTermineAktuell, true, true);
    if (ErinnerungBlinken) {
        // A running reminder keeps its rhythm when the counters are read again.
        if (!AufgErinnernTimer->isActive())
            AufgErinnernTimer->start();
    } else {
        AufgErinnernTimer->stop();
        ImageAufgTermine->show();
    }
}

void TFHaupt::AufgErinnernTimerTimer()
{
    ImageAufgTermine->setVisible(ImageAufgTermine->isHidden());
    if (!ErinnerungTon)
        return;
    if (ErinnerungZaehler <= 20) {
        ++ErinnerungZaehler;
    } else {
        _Erinnerung_Ton();
        ErinnerungZaehler = 0;
    }
}

void TFHaupt::_Erinnerung_Ton()
{
    try {
        if (!WaveDatei.isEmpty())
            klang().wellenDateiSpielen();
        else
            klang().ton(800, 300);
    } catch (const std::exception&) {
        // A reminder that cannot sound is no failure of the program.
    }
}

void TFHaupt::PopupAufgTerminePopup()
{
    mnuAufgabenErinnerungston->setText(ErinnerungTon ? QStringLiteral("Erinnerung: Ton aus") : QStringLiteral("Erinnerung: Ton ein"));
    mnuAufgabenErinnerungsBlinken->setText(ErinnerungBlinken ? QStringLiteral("Erinnerung: Ton/Blinken aus")
                                                             : QStringLiteral("Erinnerung: Ton/Blinken ein"));
}

void TFHaupt::mnuAufgabenTermineAnzeigenClick()
{
    // The task list of the main menu: an open one is not opened twice.
    HauptFenster.menuepunktOeffnen(QStringLiteral("mnuAufgabenTermine"));
}

void TFHaupt::mnuAufgabenErinnerungstonClick()
{
    ErinnerungTon = !ErinnerungTon;
}

void TFHaupt::mnuAufgabenErinnerungsBlinkenClick()
{
    ErinnerungBlinken = !ErinnerungBlinken;
    _Statusanzeige_Termine();
}

QString TFHaupt::_Ereignis_Benutzername()
{
    if (m_ereignisNameBekannt && m_ereignisNameVon == UserName)
        return m_ereignisName;
    // The triggers store and post UPPER(USERNAME): the same function, on the
    // column's own type, gives the same name ("Jürgen" -> "JÜRGEN").
    db::Transaction t(IBZelvaris);
    db::Query q(IBZelvaris, &t);
    q.setSql(QStringLiteral("select upper(cast(:U as type of column EREIGNISSE_IB.USERNAME)) from RDB$DATABASE"));
    q.setParam(QStringLiteral("U"), UserName);
    q.exec();
    const QString name = q.next() ? q.value(0).toString() : QString();
    t.commit();
    m_ereignisNameVon = UserName;
    m_ereignisName = name;
    m_ereignisNameBekannt = true;
    return name;
}

void TFHaupt::_EventTimer_Pruefen()
{
    EventTimer->stop();
    if (_dataGlobal->TimerEvent <= 0)
        return;
    EventTimer->setInterval(sekundenAlsMs(_dataGlobal->TimerEvent));
    EventTimer->start();
    try {
        ibEventNachrichten->setParam(QStringLiteral("U"), _Ereignis_Benutzername());
        ibEventNachrichten->open();
    } catch (const std::exception&) {
        // Without a connection the poll does nothing until one is open.
    }
}

bool TFHaupt::_Register_IBEvents()
{
    try {
        if (IBEvents1->isRegistered())
            IBEvents1->unregisterEvents();
        // No user yet (started without /U): only the two fixed names.
        QStringList namen;
        const QString benutzer = _Ereignis_Benutzername();
        if (!benutzer.isEmpty())
            namen << benutzer;
        namen << QStringLiteral("Ereignis-Protokoll") << QStringLiteral("IB-Ereignis");
        IBEvents1->setEvents(namen);
        IBEvents1->registerEvents();
    } catch (const std::exception&) {
        prompts().message(PromptKind::Warning, QStringLiteral("Fehler beim Registrieren der Interbase-Events!") + kCrLf
                                                   + QStringLiteral("Aufgaben/Termine und Ereignisse werden nicht") + kCrLf
                                                   + QStringLiteral("richtig funktionieren!") + kCrLf
                                                   + QStringLiteral("Die Variable TimerEvent in Tabelle System muß") + kCrLf
                                                   + QStringLiteral("auf > 0 gestellt werden, damit Timer aktiviert wird!"));
        return false;
    }
    wegGeht(Weg::Ereignisse);
    // Rows committed before the registration took its counts were never
    // alerted: one pass picks them up, once the caller is done.
    QMetaObject::invokeMethod(this, &TFHaupt::ereignisseNachholen, Qt::QueuedConnection);
    return true;
}

void TFHaupt::ereignisseNachholen()
{
    try {
        _IBEreignis_Verarbeiten(_Ereignis_Benutzername());
    } catch (const std::exception& e) {
        verbindungVerloren(&e);
    }
}

void TFHaupt::IBEvents1EventAlert(const QString& EventName, int /*EventCount*/)
{
    _IBEreignis_Verarbeiten(EventName);
}

void TFHaupt::_IBEreignis_Verarbeiten(const QString& EventName)
{
    if (!_dataGlobal || !_dataGlobal->EreignisseAktiv)
        return;
    QString benutzer;
    try {
        benutzer = _Ereignis_Benutzername();
    } catch (const std::exception& e) {
        verbindungVerloren(&e);
        return;
    }
    if (benutzer.isEmpty() || EventName != benutzer)
        return;
    // The engine's boxes are modal: an alert or poll that comes through
    // their message loop asks for one more pass after this one, never for
    // a pass inside it.
    if (m_ereignisDurchgang) {
        m_nochEinDurchgang = true;
        return;
    }
    m_ereignisDurchgang = true;
    do {
        m_nochEinDurchgang = false;
        try {
            if (HauptFenster.EreignisPruefen)
                HauptFenster.EreignisPruefen();
        } catch (const std::exception& e) {
            HandleException(e);
        }
    } while (m_nochEinDurchgang);
    m_ereignisDurchgang = false;
}

void TFHaupt::EventTimerTimer()
{
    if (!IBZelvaris->isConnected() || EventVerarbeitung)
        return;
    const VerarbeitungMarke marke;
    try {
        const QString benutzer = _Ereignis_Benutzername();
        ibEventNachrichten->close();
        ibEventNachrichten->setParam(QStringLiteral("U"), benutzer);
        ibEventNachrichten->open();
        // Every message of the user stands for rows the engine reads all at
        // once: one pass serves the messages seen here, however many.
        bool fuerBenutzer = false;
        QList<int> gelesen;
        for (ibEventNachrichten->first(); !ibEventNachrichten->eof(); ibEventNachrichten->next()) {
            gelesen.append(ibEventNachrichten->field(QStringLiteral("NUMMER")).asInteger());
            const QString empfaenger = ibEventNachrichten->field(QStringLiteral("USERNAME")).asString();
            const QString ereignis = empfaenger.isEmpty() ? ibEventNachrichten->field(QStringLiteral("EVENT")).asString() : empfaenger;
            fuerBenutzer = fuerBenutzer || (!benutzer.isEmpty() && ereignis == benutzer);
        }
        ibEventNachrichten->close();
        if (!gelesen.isEmpty()) {
            if (fuerBenutzer)
                _IBEreignis_Verarbeiten(benutzer);
            // Exactly the messages read: rows of other users stay for their
            // programs, and a message committed meanwhile waits for the next
            // tick. Committed at once, as the engine commits its pass:
            // messages already served must not come back after a crash or a
            // lost connection.
            nachrichtenLoeschen(IBZelvaris, IBTransaction1, gelesen);
            IBTransaction1->commitRetaining();
        }
        wegGeht(Weg::Ereignisse);
    } catch (const std::exception& e) {
        // The rows wait for the next tick.
        verbindungVerloren(&e);
    }
}

void TFHaupt::verbindungVerloren(const std::exception* e, Weg weg)
{
    const bool gemeldet = m_gestoerteWege != 0;
    m_gestoerteWege |= static_cast<unsigned>(weg);
    if (gemeldet)
        return;
    _dataGlobal->_Fehler_Anzeigen(QStringLiteral("FHaupt.Ereignisse"),
                                  QStringLiteral("Die Verbindung zur Datenbank ist unterbrochen!") + kCrLf
                                      + QStringLiteral("Aufgaben/Termine und Ereignisse kommen erst wieder an, wenn die "
                                                       "Verbindung neu geöffnet wurde."),
                                  QString(), e);
}

void TFHaupt::wegGeht(Weg weg)
{
    m_gestoerteWege &= ~static_cast<unsigned>(weg);
}

void TFHaupt::verbindungGeoeffnet()
{
    m_gestoerteWege = 0;
    m_ereignisNameBekannt = false;
    if (m_ereignisseAngemeldet && _dataGlobal->TimerEvent == 0)
        _Register_IBEvents();
}

void TFHaupt::mnuAdminModusClick()
{
    if (_dataAdmin)
        _dataAdmin->_AdminFenster_Zeigen();
}

} // namespace zv

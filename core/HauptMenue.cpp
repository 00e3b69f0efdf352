// The main window's menu, its command bar at the bottom and the clipboard
// commands for the current address.

#include "core/Haupt.h"

#include "components/Bildlisten.h"
#include "core/Assistenten.h"
#include "core/Einstell.h"
#include "core/Info.h"
#include "core/Onlinehilfe.h"
#include "core/Programm.h"
#include "core/ShellHelfer.h"
#include "core/Statistik.h"
#include "core/dataGlobal.h"
#include "platform/Prompt.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>

#include <stdexcept>

namespace zv {

namespace {

// An item of the main menu: its menu, its caption and handler, a separator
// after it, and the picture of the image list (0: none).
struct Menuepunkt
{
    // Serves three lookups, so its spelling matters: it becomes the action's object name, it is
    // what menueFreigeben searches for, and for the registered items it is also the key into
    // HauptFenster.Menue.
    const char* name;
    const char* titel;
    void (TFHaupt::*handler)();
    bool trennlinieDanach = false;
    // menueAufbauen sets an icon only for values above 0.
    int bild = 0;
};

// An entry takes one of two forms. With punkte it becomes a drop-down and its handler is not used,
// as with Datei1; without punkte it becomes a plain action on the bar and must bring a handler, as
// Adressen2 does.
struct Menue
{
    const char* name;
    const char* titel;
    QList<Menuepunkt> punkte; // empty: the menu bar's item itself opens
    void (TFHaupt::*handler)() = nullptr;
};

// The order of the entries is the order on the screen. The table is built at the first call and
// handed out by reference, so the caller works on the one shared list.
const QList<Menue>& menueTabelle()
{
    // An "&" in a caption marks the letter that follows as the keyboard shortcut. The captions
    // hold umlauts and are therefore read as UTF-8 when the menu is built.
    static const QList<Menue> tabelle{
        {"Datei1",
         "&Stammdaten",
         {{"Gruppe1", "&Gruppen", &TFHaupt::Gruppe1Click},
          {"Aktionsart1", "A&ktionsarten", &TFHaupt::Aktionsart1Click, false, Bilder::Aktion},
          {"Reaktionsart1", "&Reaktionsarten", &TFHaupt::Reaktionsart1Click, false, Bilder::Reaktion},
          {"Kategorie1", "Kategorien", &TFHaupt::Kategorie1Click},
          {"Statuse1", "Statuse", &TFHaupt::Statuse1Click},
          {"Kennzeichnungen1", "Kennzeichnungen", &TFHaupt::Kennzeichnungen1Click},
          {"StandardBemerkungen1", "Standard-Bemerkungen", &TFHaupt::StandardBemerkungen1Click},
          {"Projekte1", "Projekte", &TFHaupt::Projekte1Click},
          {"Tourenplne1", "Tourenpläne", &TFHaupt::Tourenplne1Click, true},
          {"Artikel1", "Artikel", &TFHaupt::Artikel1Click},
          {"Artikelgruppen1", "Artikelgruppen", &TFHaupt::Artikelgruppen1Click},
          {"Lnder1", "Länder", &TFHaupt::Lnder1Click},
          {"Regionen1", "Regionen", &TFHaupt::Regionen1Click},
          {"Ablehnungsgrnde1", "Wertungskriterien", &TFHaupt::Ablehnungsgrnde1Click},
          {"VorgabeDokumente1", "Vorlagen, Dokumente", &TFHaupt::VorgabeDokumente1Click, true},
          {"mnuAdressenimportieren", "Importieren", &TFHaupt::mnuAdressenimportierenClick, true},
          {"Ende1", "&Ende", &TFHaupt::Ende1Click}}},
        {"Adressen2", "&Adressen", {}, &TFHaupt::Adressen2Click},
        {"mnuAufgabenTermine", "Au&fgaben/Termine", {}, &TFHaupt::mnuAufgabenTermineClick},
        {"Vertretungsfirmen1", "&Vertretungen", {}, &TFHaupt::Vertretungsfirmen1Click},
        {"Umstze1", "&Umsätze", {}, &TFHaupt::Umstze1Click},
        {"Statistik1",
         "Aus&wertungen   ",
         {{"Statistik2", "Statistik", &TFHaupt::Statistik2Click},
          {"Vorgangsbersicht1", "Vorgangs-Übersicht", &TFHaupt::Vorgangsbersicht1Click, false, Bilder::Vorgaenge}}},
        {"mnuSystem",
         "S&ystem",
         {{"mnuEinstellungen", "Einstellungen", &TFHaupt::mnuEinstellungenClick, true},
          {"mnuSicherheitseinstellung", "Sicherheitseinstellung", &TFHaupt::mnuSicherheitseinstellungClick},
          {"mnuPasswortChange", "Passwort ändern", &TFHaupt::mnuPasswortChangeClick, true},
          {"mnuAdminModus", "Admin-Modus", &TFHaupt::mnuAdminModusClick, true},
          {"mnuFehlermelden", "Fehler melden", &TFHaupt::mnuFehlermeldenClick}}},
        {"Hilfe1",
         "&Hilfe",
         {{"Hilfedatei1", "Hilfedatei ", &TFHaupt::Hilfedatei1Click},
          {"Einfhrung1", "Einführung", &TFHaupt::Einfhrung1Click},
          {"BeispielAdressensuchen1", "Beispiel: Adressen suchen", &TFHaupt::BeispielAdressensuchen1Click},
          {"BeispielBriefschreiben1", "Beispiel: Brief schreiben", &TFHaupt::BeispielBriefschreiben1Click},
          {"BeispielBriefmitWordschreiben1", "Beispiel: Brief schreiben mit \"Word\"", &TFHaupt::BeispielBriefmitWordschreiben1Click},
          {"BeispielVorgngemitDokumenteverknpfen1", "Beispiel: Vorgänge mit Dokumente verknüpfen",
           &TFHaupt::BeispielVorgngemitDokumenteverknpfen1Click, true},
          {"OnlineUntersttzung1", "Onlinehilfe anfordern", &TFHaupt::OnlineUntersttzung1Click, true},
          {"Info1", "Info", &TFHaupt::Info1Click}}},
        {"beenden1", "&Ende", {}, &TFHaupt::beenden1Click},
    };
    return tabelle;
}

// Items whose window another subsystem builds: they run its registered
// opener and stand disabled until one is registered.
const QStringList& registrierteMenuepunkte()
{
    // Each name has to match an entry of menueTabelle and the name its click handler passes to
    // menueOeffnen. An item left out here stays enabled whether or not an opener exists. Adressen2
    // is not listed because it depends on HauptFenster.Adressen instead of an entry in the map.
    static const QStringList punkte{
        QStringLiteral("Gruppe1"),           QStringLiteral("Aktionsart1"),          QStringLiteral("Reaktionsart1"),
        QStringLiteral("Kategorie1"),        QStringLiteral("Statuse1"),             QStringLiteral("Kennzeichnungen1"),
        QStringLiteral("StandardBemerkungen1"), QStringLiteral("Projekte1"),         QStringLiteral("Tourenplne1"),
        QStringLiteral("Artikel1"),          QStringLiteral("Artikelgruppen1"),      QStringLiteral("Lnder1"),
        QStringLiteral("Regionen1"),         QStringLiteral("Ablehnungsgrnde1"),     QStringLiteral("VorgabeDokumente1"),
        QStringLiteral("mnuAdressenimportieren"), QStringLiteral("mnuAufgabenTermine"), QStringLiteral("Vertretungsfirmen1"),
        QStringLiteral("Umstze1"),           QStringLiteral("Vorgangsbersicht1")};
    return punkte;
}

// The line end of the clipboard and of "Adresse.txt".
const QString kZeilenende = QStringLiteral("\r\n");

} // namespace

// Works in two passes: first the table is turned into menus and actions, then the ones needed
// later are fetched into members by object name. menueFreigeben comes last because it needs
// MainMenu1 and Adressen2 to be set.
void TFHaupt::menueAufbauen()
{
    MainMenu1 = menuBar();
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    for (const Menue& m : menueTabelle()) {
        const QString name = QString::fromUtf8(m.name);
        const QString titel = QString::fromUtf8(m.titel);
        if (m.punkte.isEmpty()) {
            // An item of the menu bar itself.
            auto* a = MainMenu1->addAction(titel);
            a->setObjectName(name);
            // The signal carries a checked flag; the handlers take no argument, so it is dropped.
            connect(a, &QAction::triggered, this, m.handler);
            continue;
        }
        QMenu* menue = MainMenu1->addMenu(titel);
        menue->setObjectName(name);
        // The drop-down's own action gets a name of its own, for example "Datei1Action" for the
        // menu "Datei1", so that menu and action can be told apart when searching by name.
        menue->menuAction()->setObjectName(name + QStringLiteral("Action"));
        // Openers may be registered after the menu is built, so the enabled states are worked out
        // again each time a drop-down is about to appear. One such call also refreshes the items
        // lying directly on the bar.
        connect(menue, &QMenu::aboutToShow, this, &TFHaupt::menueFreigeben);
        for (const Menuepunkt& p : m.punkte) {
            QAction* a = menue->addAction(QString::fromUtf8(p.titel));
            a->setObjectName(QString::fromUtf8(p.name));
            if (p.bild > 0)
                a->setIcon(Bilder::ImageList1(p.bild));
            connect(a, &QAction::triggered, this, p.handler);
            if (p.trennlinieDanach)
                menue->addSeparator();
        }
    }
    // findChild searches through all levels, which is how an action inside a drop-down is found
    // from the bar. It compares type and object name; a name that differs from the table yields a
    // null pointer.
    Datei1 = MainMenu1->findChild<QMenu*>(QStringLiteral("Datei1"));
    Statistik1 = MainMenu1->findChild<QMenu*>(QStringLiteral("Statistik1"));
    mnuSystem = MainMenu1->findChild<QMenu*>(QStringLiteral("mnuSystem"));
    Hilfe1 = MainMenu1->findChild<QMenu*>(QStringLiteral("Hilfe1"));
    Adressen2 = MainMenu1->findChild<QAction*>(QStringLiteral("Adressen2"));
    mnuEinstellungen = MainMenu1->findChild<QAction*>(QStringLiteral("mnuEinstellungen"));
    mnuSicherheitseinstellung = MainMenu1->findChild<QAction*>(QStringLiteral("mnuSicherheitseinstellung"));
    mnuPasswortChange = MainMenu1->findChild<QAction*>(QStringLiteral("mnuPasswortChange"));
    mnuAdminModus = MainMenu1->findChild<QAction*>(QStringLiteral("mnuAdminModus"));
    // Sets the states once right away, since the items on the bar itself are visible before a
    // drop-down is opened.
    menueFreigeben();
}

// Can be called again at any time after menueAufbauen; it only reads the registrations and sets
// the states to match.
void TFHaupt::menueFreigeben()
{
    for (const QString& punkt : registrierteMenuepunkte()) {
        const auto it = HauptFenster.Menue.find(punkt);
        if (QAction* a = MainMenu1->findChild<QAction*>(punkt))
            a->setEnabled(it != HauptFenster.Menue.end() && it->second);
    }
    if (Adressen2)
        Adressen2->setEnabled(bool(HauptFenster.Adressen));
}

// Builds a fixed bar at the lower edge of the frame: it can neither be moved nor torn off, and its
// buttons show text only. The buttons are not switched off when an opener is absent; their click
// handlers test for that themselves.
void TFHaupt::befehlsleisteAufbauen()
{
    ToolBar2 = new QToolBar(this);
    ToolBar2->setObjectName(QStringLiteral("ToolBar2"));
    ToolBar2->setMovable(false);
    ToolBar2->setFloatable(false);
    ToolBar2->setToolButtonStyle(Qt::ToolButtonTextOnly);
    addToolBar(Qt::BottomToolBarArea, ToolBar2);
    auto* frage = new QLabel(QStringLiteral("Was möchten Sie tun? ->"), ToolBar2);
    frage->setObjectName(QStringLiteral("lWasTun"));
    frage->setContentsMargins(6, 0, 6, 0);
    ToolBar2->addWidget(frage);
    // Creates one button, connects it and returns it for the member that keeps it. The tool bar is
    // the parent and so owns the button; the members are plain references to it.
    const auto knopf = [this](const char* name, const QString& text, const QString& hinweis, void (TFHaupt::*handler)()) {
        auto* k = new QToolButton(ToolBar2);
        k->setObjectName(QString::fromLatin1(name));
        k->setText(text);
        k->setToolTip(hinweis);
        k->setAutoRaise(true);
        connect(k, &QToolButton::clicked, this, handler);
        ToolBar2->addWidget(k);
        return k;
    };
    btnAdresseAnzeigen = knopf("btnAdresseAnzeigen", QStringLiteral("Adresse anzeigen"), QStringLiteral("Schnellzugriff auf Adresse"),
                               &TFHaupt::btnAdresseAnzeigenClick);
    btnAufgabeNeu = knopf("btnAufgabeNeu", QStringLiteral("neue Aufgabe"), QString(), &TFHaupt::btnAufgabeNeuClick);
    btnAktionNeu = knopf("btnAktionNeu", QStringLiteral("neue Aktion "), QString(), &TFHaupt::btnAktionNeuClick);
    btnReaktionNeu = knopf("btnReaktionNeu", QStringLiteral("neue Reaktion "), QString(), &TFHaupt::btnReaktionNeuClick);
}

// Common way out for errors during opening. Override cursors form a stack, so with two of them set
// a single restore would still leave the hourglass; the loop takes them off until none is left,
// and only then is the error handed on.
void TFHaupt::fehlerOhneSanduhr(const std::exception& e)
{
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
    HandleException(e);
}

// Shared path of the registered items. The name picks the opener in HauptFenster, and sanduhr
// decides whether a wait cursor covers the time until the opener returns.
void TFHaupt::menueOeffnen(const QString& punkt, bool sanduhr)
{
    if (sanduhr)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        HauptFenster.menuepunktOeffnen(punkt);
    } catch (const std::exception& e) {
        fehlerOhneSanduhr(e);
        // The cursor stack is already empty here, so the restore below is not needed on this path.
        return;
    }
    // The window is on the screen (or, modal, closed again).
    if (sanduhr)
        QApplication::restoreOverrideCursor();
}

// Returns null when no window of this class was noted. The lookup uses find because the index
// operator would add an empty entry for an unknown class.
QWidget* TFHaupt::letztesFenster(const QString& formKlasse) const
{
    const auto it = m_letzteFenster.find(formKlasse);
    return it == m_letzteFenster.end() ? nullptr : it->second.data();
}

// Keeps one window per form class: a later window of the same class takes the place of the earlier
// one. A null pointer is ignored and leaves the entry as it was.
void TFHaupt::fensterMerken(QWidget* fenster)
{
    if (fenster)
        m_letzteFenster[formKlassenName(fenster)] = fenster;
}

// These handlers differ only in the name they pass and in the wait cursor: Gruppe1 opens under the
// hourglass, Kategorie1 without it. The name must be the one used in menueTabelle.
void TFHaupt::Gruppe1Click() { menueOeffnen(QStringLiteral("Gruppe1"), true); }
void TFHaupt::Aktionsart1Click() { menueOeffnen(QStringLiteral("Aktionsart1"), true); }
void TFHaupt::Reaktionsart1Click() { menueOeffnen(QStringLiteral("Reaktionsart1"), true); }
void TFHaupt::Kategorie1Click() { menueOeffnen(QStringLiteral("Kategorie1"), false); }
void TFHaupt::Statuse1Click() { menueOeffnen(QStringLiteral("Statuse1"), false); }
void TFHaupt::Kennzeichnungen1Click() { menueOeffnen(QStringLiteral("Kennzeichnungen1"), false); }
void TFHaupt::StandardBemerkungen1Click() { menueOeffnen(QStringLiteral("StandardBemerkungen1"), false); }
void TFHaupt::Projekte1Click() { menueOeffnen(QStringLiteral("Projekte1"), false); }
void TFHaupt::Tourenplne1Click() { menueOeffnen(QStringLiteral("Tourenplne1"), true); }
void TFHaupt::Artikel1Click() { menueOeffnen(QStringLiteral("Artikel1"), false); }
void TFHaupt::Artikelgruppen1Click() { menueOeffnen(QStringLiteral("Artikelgruppen1"), false); }
void TFHaupt::Lnder1Click() { menueOeffnen(QStringLiteral("Lnder1"), false); }
void TFHaupt::Regionen1Click() { menueOeffnen(QStringLiteral("Regionen1"), false); }
void TFHaupt::Ablehnungsgrnde1Click() { menueOeffnen(QStringLiteral("Ablehnungsgrnde1"), false); }
void TFHaupt::VorgabeDokumente1Click() { menueOeffnen(QStringLiteral("VorgabeDokumente1"), false); }
void TFHaupt::mnuAdressenimportierenClick() { menueOeffnen(QStringLiteral("mnuAdressenimportieren"), false); }

void TFHaupt::Ende1Click()
{
    // The help program runs on its own and is not told to quit. Closing the
    // frame ends the program through its orderly shutdown: every child
    // saves what it holds first.
    close();
}

// The item on the bar itself takes the same way out as Ende1Click, through the frame's close
// event.
void TFHaupt::beenden1Click()
{
    close();
}

void TFHaupt::Adressen2Click()
{
    // Both numbers are reset before the test below, so they are 0 even when no window is opened.
    // This removes a number that btnAdresseAnzeigenClick may have left behind.
    AdressNr_Anzeigen = 0;
    VertNr_Anzeigen = 0;
    // The menu does not open a second address window, whereas the button in the command bar does.
    // The opener is tested here as well, because calling an empty one would fail.
    if (AdressenOffen || !HauptFenster.Adressen)
        return;
    try {
        // The opener builds the window and _Kind_Zeigen shows it in the frame; the try block
        // covers both, so an error in either step ends in the same report.
        _Kind_Zeigen(HauptFenster.Adressen(this, QString()));
    } catch (const std::exception& e) {
        fehlerOhneSanduhr(e);
    }
}

void TFHaupt::mnuAufgabenTermineClick()
{
    // No second task list from the menu.
    if (_dataGlobal && _dataGlobal->AufgabenFensterAnzahl > 0)
        return;
    menueOeffnen(QStringLiteral("mnuAufgabenTermine"), true);
}

// Both numbers are cleared before the opener runs, so that nothing from an earlier address choice
// is still set while the window is being built.
void TFHaupt::Vertretungsfirmen1Click()
{
    VertNr_Anzeigen = 0;
    AdressNr_Anzeigen = 0;
    menueOeffnen(QStringLiteral("Vertretungsfirmen1"), true);
}

void TFHaupt::Umstze1Click()
{
    // The turnover window of the menu is not bound to a firm.
    if (_dataGlobal)
        _dataGlobal->AuswahlNummer = 0;
    menueOeffnen(QStringLiteral("Umstze1"), true);
}

// Opens its window directly and needs no registered opener, which is why this item is not in
// registrierteMenuepunkte and stays enabled.
void TFHaupt::Statistik2Click()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        TFStatistik::anzeigen(this);
    } catch (const std::exception& e) {
        fehlerOhneSanduhr(e);
        return;
    }
    // The window restores the cursor as it shows itself; a window that
    // never showed leaves none behind either.
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
}

void TFHaupt::Vorgangsbersicht1Click()
{
    menueOeffnen(QStringLiteral("Vorgangsbersicht1"), true);
}

void TFHaupt::mnuEinstellungenClick()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        // A new settings window is built on each click; constructing it is inside the try block
        // too, since that can already throw.
        _Kind_Zeigen(new TFEinstell);
    } catch (const std::exception& e) {
        fehlerOhneSanduhr(e);
        return;
    }
    QApplication::restoreOverrideCursor();
}

void TFHaupt::mnuFehlermeldenClick()
{
    _dataGlobal->_Fehler_Anzeigen(QStringLiteral("mnuFehlermeldenClick"), QString(), QString());
}

// Tries two sources in turn: the separate help program in the help folder and, when that is not
// there, the help file itself.
void TFHaupt::Hilfedatei1Click()
{
    const QString ordner = _dataGlobal ? _dataGlobal->HilfePfad : QString();
    // The name is appended without a separator, so the folder has to end in one: "/a/hilfe/" gives
    // "/a/hilfe/ZelvarisHilfe". Without the slash the result is "/a/hilfeZelvarisHilfe", which is
    // normally no file, and the help file below is used.
    const QString programm = ordner + QStringLiteral("ZelvarisHilfe");
    // Without the test for an empty folder the bare program name would be looked up in the current
    // working directory.
    if (!ordner.isEmpty() && QFileInfo(programm).isFile()) {
        _Datei_Starten(programm, QString(), ordner, 0);
        return;
    }
    // Checked before the start so that the message can name the full path that was expected.
    if (!QFileInfo(Programm::HilfeDatei).isFile()) {
        prompts().message(PromptKind::Warning, QStringLiteral("Die Hilfedatei wurde nicht gefunden:") + kCrLf + Programm::HilfeDatei);
        return;
    }
    _Datei_Ausfuehren(Programm::HilfeDatei, QString(), 1);
}

// Shows an assistant as a window of its own instead of through _Kind_Zeigen. It is noted first, so
// letztesFenster can find it; raising and activating then bring it to the front with the keyboard
// focus.
void TFHaupt::assistentZeigen(QWidget* fenster)
{
    fensterMerken(fenster);
    fenster->show();
    fenster->raise();
    fenster->activateWindow();
}

// Each click builds a new assistant with the frame as its parent. show() returns at once, so the
// frame stays usable while the example is followed.
void TFHaupt::Einfhrung1Click() { assistentZeigen(new TFAssiEinfuehrung(this)); }
void TFHaupt::BeispielAdressensuchen1Click() { assistentZeigen(new TFAssiAdresseSuchen(this)); }
void TFHaupt::BeispielBriefschreiben1Click() { assistentZeigen(new TFAssiBriefIntern(this)); }
void TFHaupt::BeispielBriefmitWordschreiben1Click() { assistentZeigen(new TFAssiBriefWord(this)); }
void TFHaupt::BeispielVorgngemitDokumenteverknpfen1Click() { assistentZeigen(new TFAssiVorgangVerknuepfen(this)); }

void TFHaupt::OnlineUntersttzung1Click()
{
    _Kind_Zeigen(new TFOnlinehilfe);
}

void TFHaupt::Info1Click()
{
    TFInfo::anzeigen(this);
}

// First asks TFWillkommen, with the ini path, whether the window is wanted at all. The window is
// then given the same path, so both work on one file.
void TFHaupt::willkommenZeigen()
{
    // Without the global data module the ini file beside the program is used.
    const QString ini = _dataGlobal ? _dataGlobal->IniPfad : Programm::ordner() + QStringLiteral("Zelvaris.ini");
    if (!TFWillkommen::anzeigen(ini))
        return;
    QMdiSubWindow* kind = _Kind_Zeigen(new TFWillkommen(ini));
    // Centred in the frame.
    kind->adjustSize();
    // The size must be final before this point, as centring uses it. In an area of 1000 by 700 a
    // window of 400 by 300 gets its corner at 300, 200.
    QRect g = kind->geometry();
    g.moveCenter(MdiArea->viewport()->rect().center());
    // A window larger than the area would get a negative corner: 1200 wide in 1000 gives -100. The
    // limit of 0 keeps its upper left part, with the title bar, in view.
    kind->move(std::max(0, g.left()), std::max(0, g.top()));
}

// AdresseWaehlen returns false when no address was chosen, and the click then has no effect. After
// a choice the number is in _dataGlobal->AuswahlNummer.
void TFHaupt::btnAdresseAnzeigenClick()
{
    if (!HauptFenster.AdresseWaehlen || !HauptFenster.AdresseWaehlen(QStringLiteral("Bitte Adresse auswählen!")))
        return;
    // Has to be set before the opener is called, so that the number is in place while the window
    // is being built.
    AdressNr_Anzeigen = _dataGlobal->AuswahlNummer;
    // A further address window, also when one is open.
    if (!HauptFenster.Adressen)
        return;
    try {
        _Kind_Zeigen(HauptFenster.Adressen(this, QString()));
    } catch (const std::exception& e) {
        fehlerOhneSanduhr(e);
    }
}

void TFHaupt::btnAufgabeNeuClick()
{
    // 0 stands for a task without an address. Choosing address 17 leads to AufgabeNeu(17), while
    // cancelling the choice leads to AufgabeNeu(0).
    int adresse = 0;
    if (HauptFenster.AdresseWaehlen && HauptFenster.AdresseWaehlen(QStringLiteral("Bitte Adresse für neue Aufgabe auswählen!")))
        adresse = _dataGlobal->AuswahlNummer;
    // Without an address, too.
    if (HauptFenster.AufgabeNeu)
        HauptFenster.AufgabeNeu(adresse);
}

// Unlike a new task, a new action needs an address: when the choice is cancelled, the condition
// fails and nothing is opened.
void TFHaupt::btnAktionNeuClick()
{
    if (HauptFenster.AdresseWaehlen && HauptFenster.AdresseWaehlen(QStringLiteral("Bitte Adresse für neue Aktion auswählen!"))
        && HauptFenster.AktionNeu)
        HauptFenster.AktionNeu(_dataGlobal->AuswahlNummer);
}

// Follows the same rule as btnAktionNeuClick: no reaction without a chosen address.
void TFHaupt::btnReaktionNeuClick()
{
    if (HauptFenster.AdresseWaehlen && HauptFenster.AdresseWaehlen(QStringLiteral("Bitte Adresse für neue Reaktion auswählen!"))
        && HauptFenster.ReaktionNeu)
        HauptFenster.ReaktionNeu(_dataGlobal->AuswahlNummer);
}

// Writes the current address to two places with different rules: trimmed and with the contact to
// the clipboard, unchanged and without the contact to a file. The clipboard is filled first and
// keeps its text even if the file cannot be written.
void TFHaupt::_Adresse_Kopieren()
{
    const TAdressKopie& a = AdressKopie;
    // The clipboard: trimmed lines, the contact only when there is one.
    QStringList zeilen{a.Name.trimmed()};
    // Values that are empty or hold only blanks produce no line. With Bezeich "Einkauf" and the
    // other two blank, just one line is added between name and street.
    for (const QString& z : {a.Ansprechpartner, a.Bezeich, a.Abteilung})
        if (!z.trimmed().isEmpty())
            zeilen << z.trimmed();
    // Street and town are added without a test, so an empty one leaves a blank line and the order
    // of the lines stays fixed.
    zeilen << a.Strasse.trimmed() << a.PlzOrt.trimmed();
    QGuiApplication::clipboard()->setText(zeilen.join(kZeilenende) + kZeilenende);
    // The file keeps the values as they are and leaves out the contact.
    QStringList datei{a.Name};
    for (const QString& z : {a.Bezeich, a.Abteilung})
        if (!z.trimmed().isEmpty())
            datei << z;
    datei << a.Strasse << a.PlzOrt;
    // A name without a folder, so the file is created in the current working directory. That is
    // why the error text below gives the absolute path.
    QFile f(QStringLiteral("Adresse.txt"));
    // Converted before writing because the result of write is compared in bytes, not characters:
    // "Tür" has 3 characters but 4 bytes in UTF-8.
    const QByteArray inhalt = (datei.join(kZeilenende) + kZeilenende).toUtf8();
    // Old content is cut off on opening. flush belongs to the test because write may only fill the
    // buffer, so that a full disk can first show up when the buffer is emptied.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(inhalt) != inhalt.size() || !f.flush()) {
        // The exception object is not thrown; it only carries the text, so this failure is
        // reported through HandleException like the caught ones.
        const std::runtime_error fehler(
            (QStringLiteral("Die Datei \"%1\" konnte nicht geschrieben werden: %2").arg(QFileInfo(f).absoluteFilePath(), f.errorString()))
                .toStdString());
        HandleException(fehler);
    }
}

// The value is taken untrimmed and closed with a line end, as the address is; an empty value puts
// just the line end on the clipboard.
void TFHaupt::_EMail_Kopieren()
{
    QGuiApplication::clipboard()->setText(AdressKopie.EMail + kZeilenende);
}

void TFHaupt::_Homepage_Kopieren()
{
    QGuiApplication::clipboard()->setText(AdressKopie.Homepage + kZeilenende);
}

} // namespace zv

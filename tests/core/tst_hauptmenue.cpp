// The main menu walked against its table, the command bar at the bottom, the
// clipboard commands, the help item and the welcome window after the login.

#include "activities/AufgabeDetail.h"
#include "activities/Vorgang.h"
#include "addresses/Adressen.h"
#include "addresses/Adressli.h"
#include "addresses/dataAdress.h"
#include "activities/GesamtAR.h"
#include "components/KeyWords.h"
#include "components/TextEditor.h"
#include "core/Assistenten.h"
#include "core/Haupt.h"
#include "core/Programm.h"
#include "core/dataGlobal.h"
#include "core/programm/Programmblock.h"
#include "database/DataSet.h"
#include "database/Query.h"
#include "database/Transaction.h"
#include "platform/GeschuetzteEinstellungen.h"
#include "platform/IniDatei.h"
#include "platform/Prompt.h"
#include "platform/Shell.h"
#include "tests/support/Anmeldung.h"
#include "tests/support/GestartetesProgramm.h"

#include <QLabel>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

#include <stdexcept>

using namespace zv;

namespace {

// How an item shows its window.
enum class Art {
    Kind,       // a child of the frame area
    Modal,      // modal through the prompt service
    Oben,       // a window of its own on top
    Eigen,      // its own command, tested by itself
    Ausstehend, // its window is not built yet
};

// One row is one item as the test reads it. All texts are UTF-8 literals and go through
// QString::fromUtf8 before any compare, so titles with umlauts match what the menu shows.
struct Punkt
{
    // Object name of the menu the item sits in. For an item without a submenu it is the object
    // name of the menu bar's own action, and punktName falls back to it.
    const char* menue;
    const char* menueTitel;
    const char* name; // empty: the menu bar's item itself
    const char* titel;
    // A separator follows directly below this item, not above it: the row "Tourenplne1" puts "  -"
    // between Tourenpläne and Artikel.
    bool trennlinie;
    Art art;
    // Must equal the result of formKlassenName letter for letter, hence "TfAufgaben" with a small
    // f. Rows marked Eigen leave it empty, because menueTabelle turns to the next row before it
    // reads the class.
    const char* klasse;
    bool sanduhr;       // the hourglass while the window is made
    const char* teil;   // the piece of the system that builds the pending window
};

// Every item of the main menu in its order. Items listed as pending have no
// window yet; the list must be empty when the last window is built.
const QList<Punkt>& tabelle()
{
    // Built once on the first call and then handed out by reference. Rows of one menu must stand
    // next to each other, since menueTabelle writes a new heading as soon as the menu name differs
    // from the row before. Blanks at the end of a title, as in "Hilfedatei ", are part of the
    // compare.
    static const QList<Punkt> t{
        {"Datei1", "&Stammdaten", "Gruppe1", "&Gruppen", false, Art::Kind, "TFGruppe", true, ""},
        {"Datei1", "&Stammdaten", "Aktionsart1", "A&ktionsarten", false, Art::Kind, "TFAktArt", true, ""},
        {"Datei1", "&Stammdaten", "Reaktionsart1", "&Reaktionsarten", false, Art::Kind, "TFReaArt", true, ""},
        {"Datei1", "&Stammdaten", "Kategorie1", "Kategorien", false, Art::Kind, "TFKategorie", false, ""},
        {"Datei1", "&Stammdaten", "Statuse1", "Statuse", false, Art::Kind, "TFStatus", false, ""},
        {"Datei1", "&Stammdaten", "Kennzeichnungen1", "Kennzeichnungen", false, Art::Kind, "TFKennzeichnung", false, ""},
        {"Datei1", "&Stammdaten", "StandardBemerkungen1", "Standard-Bemerkungen", false, Art::Modal, "TFStdBem", false, ""},
        {"Datei1", "&Stammdaten", "Projekte1", "Projekte", false, Art::Modal, "TFProjekt", false, ""},
        {"Datei1", "&Stammdaten", "Tourenplne1", "Tourenpläne", true, Art::Kind, "TFTouren", true, ""},
        {"Datei1", "&Stammdaten", "Artikel1", "Artikel", false, Art::Kind, "TFArtikel", false, ""},
        {"Datei1", "&Stammdaten", "Artikelgruppen1", "Artikelgruppen", false, Art::Kind, "TFArtikelgruppen", false, ""},
        {"Datei1", "&Stammdaten", "Lnder1", "Länder", false, Art::Kind, "TFLand", false, ""},
        {"Datei1", "&Stammdaten", "Regionen1", "Regionen", false, Art::Kind, "TFRegion", false, ""},
        {"Datei1", "&Stammdaten", "Ablehnungsgrnde1", "Wertungskriterien", false, Art::Modal, "TFWertung", false, ""},
        {"Datei1", "&Stammdaten", "VorgabeDokumente1", "Vorlagen, Dokumente", true, Art::Modal, "TFTextEditor", false, ""},
        {"Datei1", "&Stammdaten", "mnuAdressenimportieren", "Importieren", true, Art::Kind, "TFImport", false, ""},
        {"Datei1", "&Stammdaten", "Ende1", "&Ende", false, Art::Eigen, "", false, ""},
        {"Adressen2", "&Adressen", "", "", false, Art::Kind, "TFAdressen", false, ""},
        {"mnuAufgabenTermine", "Au&fgaben/Termine", "", "", false, Art::Kind, "TfAufgaben", true, ""},
        {"Vertretungsfirmen1", "&Vertretungen", "", "", false, Art::Kind, "TFVertFirm", true, ""},
        {"Umstze1", "&Umsätze", "", "", false, Art::Kind, "TFRechnungen", true, ""},
        {"Statistik1", "Aus&wertungen   ", "Statistik2", "Statistik", false, Art::Modal, "TFStatistik", false, ""},
        {"Statistik1", "Aus&wertungen   ", "Vorgangsbersicht1", "Vorgangs-Übersicht", false, Art::Kind, "TFGesamtAR", true, ""},
        {"mnuSystem", "S&ystem", "mnuEinstellungen", "Einstellungen", true, Art::Kind, "TFEinstell", false, ""},
        {"mnuSystem", "S&ystem", "mnuSicherheitseinstellung", "Sicherheitseinstellung", false, Art::Eigen, "", false, ""},
        {"mnuSystem", "S&ystem", "mnuPasswortChange", "Passwort ändern", true, Art::Eigen, "", false, ""},
        {"mnuSystem", "S&ystem", "mnuAdminModus", "Admin-Modus", true, Art::Modal, "TFAdmin", false, ""},
        {"mnuSystem", "S&ystem", "mnuFehlermelden", "Fehler melden", false, Art::Eigen, "", false, ""},
        {"Hilfe1", "&Hilfe", "Hilfedatei1", "Hilfedatei ", false, Art::Eigen, "", false, ""},
        {"Hilfe1", "&Hilfe", "Einfhrung1", "Einführung", false, Art::Oben, "TFAssiEinfuehrung", false, ""},
        {"Hilfe1", "&Hilfe", "BeispielAdressensuchen1", "Beispiel: Adressen suchen", false, Art::Oben, "TFAssiAdresseSuchen", false, ""},
        {"Hilfe1", "&Hilfe", "BeispielBriefschreiben1", "Beispiel: Brief schreiben", false, Art::Oben, "TFAssiBriefIntern", false, ""},
        {"Hilfe1", "&Hilfe", "BeispielBriefmitWordschreiben1", "Beispiel: Brief schreiben mit \"Word\"", false, Art::Oben,
         "TFAssiBriefWord", false, ""},
        {"Hilfe1", "&Hilfe", "BeispielVorgngemitDokumenteverknpfen1", "Beispiel: Vorgänge mit Dokumente verknüpfen", true, Art::Oben,
         "TFAssiVorgangVerknuepfen", false, ""},
        {"Hilfe1", "&Hilfe", "OnlineUntersttzung1", "Onlinehilfe anfordern", true, Art::Kind, "TFOnlinehilfe", false, ""},
        {"Hilfe1", "&Hilfe", "Info1", "Info", false, Art::Modal, "TFInfo", false, ""},
        {"beenden1", "&Ende", "", "", false, Art::Eigen, "", false, ""},
    };
    return t;
}

// Gives the object name of the action, which is also its key in HauptFenster.Menue. "Datei1" with
// "Gruppe1" gives "Gruppe1"; "Adressen2" with an empty name gives "Adressen2".
QString punktName(const Punkt& p)
{
    return QString::fromUtf8(*p.name ? p.name : p.menue);
}

// The search goes down through the submenus, so one call serves bar items and nested items alike.
// It gives a null pointer for an unknown name; menueTabelle checks that for every row of the
// table, the other tests use the result directly.
QAction* aktion(const QString& name)
{
    return FHaupt->MainMenu1->findChild<QAction*>(name);
}

// Returns the forms inside the MDI frames, not the frames themselves, in the order they were
// created. Visibility is not asked, so a hidden child counts too. The list is empty when there is
// none, which is why callers use value(0) to get a null pointer.
QList<QWidget*> kinderDerKlasse(const QString& klasse)
{
    QList<QWidget*> w;
    for (QMdiSubWindow* k : FHaupt->MdiArea->subWindowList())
        if (formKlassenName(k->widget()) == klasse)
            w << k->widget();
    return w;
}

// Looks among the application's top-level windows, where the guides live. Only visible ones count,
// so a guide that is closed but not yet deleted does not spoil the number.
QList<QWidget*> obenDerKlasse(const QString& klasse)
{
    QList<QWidget*> w;
    for (QWidget* t : QApplication::topLevelWidgets())
        if (formKlassenName(t) == klasse && t->isVisible())
            w << t;
    return w;
}

// Brings the frame back to no open windows between two rows. The guides are not in the frame area,
// so they are closed in a second pass.
void allesSchliessen()
{
    FHaupt->MdiArea->closeAllSubWindows();
    for (QWidget* t : QApplication::topLevelWidgets())
        if (qobject_cast<TFAssistent*>(t))
            t->close();
    // Windows that delete themselves on closing only post that deletion, and a plain processEvents
    // call outside a running event loop does not carry it out. Sending these events by hand makes
    // sure the next row counts from zero.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// A file that cannot be opened gives an empty string, just like an empty file. The zwischenablage
// rows that expect no file rely on this. Opened without text mode, so "\r\n" comes back unchanged.
QString datei(const QString& pfad)
{
    QFile f(pfad);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

} // namespace

// Qt Test calls init and cleanup around every test function and every data row, so each one gets a
// program and database of its own. FHaupt and the other globals can be used only after the slot
// has called starten.
class TstHauptmenue : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::GestartetesProgramm> m_p;
    QTemporaryDir m_ordner;

    // Sets up everything the program reads at its start, then starts it and waits for the login.
    // The order matters: settings, database and ini file must be in place before m_p->starten()
    // runs.
    void starten(bool willkommen = false)
    {
        GeschuetzteEinstellungen s;
        // Name and password must be the same as those the dialog handler set in init enters,
        // otherwise the wait for "Admin" at the end runs out.
        s.adminName = QStringLiteral("Admin");
        s.setzeAdminPasswort(QStringLiteral("Start!1"));
        QVERIFY(s.speichern(GeschuetzteEinstellungen::standardPfad(m_p->umgebung.pfad())));
        // The two addresses serve befehlsleiste: an address window opened from the menu stands on
        // number 2, and the picker finds number 1 with "BÄ". Changing numbers or search names
        // changes the expected lists there.
        QVERIFY(m_p->anlegen(QStringList{QStringLiteral("update SYSTEM set OFFLINE = 'J'"),
                                         QStringLiteral("insert into ADRESS (NUMMER, SUCHNAME, NAME, ORT, KONTAKT_MERKEN) values "
                                                        "(1, 'BÄCKER', 'Bäcker OHG', 'Köln', 'N')"),
                                         QStringLiteral("insert into ADRESS (NUMMER, SUCHNAME, NAME, ORT, KONTAKT_MERKEN) values "
                                                        "(2, 'ÖZTÜRK', 'Öztürk GmbH', 'Jena', 'N')")}));
        // The welcome window comes up when the key is missing, so it has to be removed and the
        // file saved before the start. Without this step the window stays away, which the other
        // tests need because they count the children of the frame.
        if (willkommen) {
            IniDatei ini(m_p->umgebung.pfad(QStringLiteral("Zelvaris.ini")));
            ini.deleteKey(QStringLiteral("Hauptfenster"), QStringLiteral("Willkommen"));
            QVERIFY(ini.save());
        }
        QVERIFY(m_p->starten());
        // The frame has to be really on screen: later checks ask for isVisible and for the active
        // child window.
        FHaupt->show();
        QVERIFY(QTest::qWaitForWindowExposed(FHaupt));
        // The login goes on while events are processed, so the compare is repeated with the event
        // loop running instead of being made once.
        QTRY_COMPARE(FHaupt->lStatusUser->text(), QStringLiteral("Admin")); // logged in
    }

private slots:
    void init()
    {
        // The program object is made here but not started, so that a slot can still choose how
        // starten prepares it.
        m_p = std::make_unique<test::GestartetesProgramm>();
        // The administrator logs in; other windows go on as the program's
        // test start records them.
        m_p->prompts.onDialog = test::anmeldung(QStringLiteral("Admin"), QStringLiteral("Start!1"), m_p->prompts.onDialog);
    }

    // The program goes first, with its windows and database. Then the current folder is set back,
    // because zwischenablage moves it into a temporary folder that no longer exists once that slot
    // has ended.
    void cleanup()
    {
        m_p.reset();
        QDir::setCurrent(QCoreApplication::applicationDirPath());
    }

    // The real menu bar against the table: nothing missing or extra, order
    // and separators; every item with a window opens it the table's way,
    // with no hourglass left, and the last window of each class is kept;
    // items of windows not built yet stand disabled.
    void menueTabelle()
    {
        starten();
        // Both sides are written as lines of text, so that one compare covers names, titles, order
        // and separators. The table starts with "Datei1 &Stammdaten", "  Gruppe1 &Gruppen", "
        // Aktionsart1 A&ktionsarten".
        QStringList erwartet;
        QString letztesMenue;
        for (const Punkt& p : tabelle()) {
            if (letztesMenue != QLatin1String(p.menue))
                erwartet << QStringLiteral("%1 %2").arg(QString::fromUtf8(p.menue), QString::fromUtf8(p.menueTitel));
            // Remembered for the next row. A direct item such as "Adressen2" leaves only this
            // heading line, since its name is empty and no indented line follows.
            letztesMenue = QString::fromUtf8(p.menue);
            if (*p.name)
                erwartet << QStringLiteral("  %1 %2").arg(QString::fromUtf8(p.name), QString::fromUtf8(p.titel));
            if (p.trennlinie)
                erwartet << QStringLiteral("  -");
        }
        QStringList gefunden;
        // The same lines from the real menu bar. An action without a submenu gives one line from
        // the action itself; for a submenu, name and title are taken from the QMenu, because that
        // is the object the table names.
        for (QAction* a : FHaupt->MainMenu1->actions()) {
            if (!a->menu()) {
                gefunden << a->objectName() + QLatin1Char(' ') + a->text();
                continue;
            }
            gefunden << a->menu()->objectName() + QLatin1Char(' ') + a->menu()->title();
            for (QAction* b : a->menu()->actions())
                gefunden << (b->isSeparator() ? QStringLiteral("  -") : QStringLiteral("  ") + b->objectName() + QLatin1Char(' ') + b->text());
        }
        // Comes before the second pass, which may then rely on the table and the menu holding the
        // same items.
        QCOMPARE(gefunden, erwartet);

        QStringList ausstehend;
        // Second pass: trigger each item and look at what opened. Every row must leave the frame
        // empty, because the next one counts its windows from zero.
        for (const Punkt& p : tabelle()) {
            const QString name = punktName(p);
            QAction* a = aktion(name);
            QVERIFY2(a, qPrintable(name));
            // A pending item must be disabled and must have no entry in HauptFenster.Menue. The
            // check on the entry makes the test fail as soon as the window is registered, so the
            // row cannot stay pending by oversight.
            if (p.art == Art::Ausstehend) {
                QVERIFY2(!HauptFenster.Menue.count(name),
                         qPrintable(name + QStringLiteral(": the window is registered now; move it out of the pending list")));
                QVERIFY2(!a->isEnabled(), qPrintable(name));
                ausstehend << QStringLiteral("%1 (%2, %3)").arg(name, QString::fromUtf8(p.klasse), QString::fromUtf8(p.teil));
                continue;
            }
            QVERIFY2(a->isEnabled(), qPrintable(name));
            // These items are not triggered here. "Ende1", for one, would close the frame in the
            // middle of the walk.
            if (p.art == Art::Eigen)
                continue;

            const QString klasse = QString::fromUtf8(p.klasse);
            // The opener runs under the hourglass where the table says so.
            int sanduhr = -1;
            // Stays empty when the item has no entry in HauptFenster.Menue; then nothing is
            // wrapped and the check of the cursor during the opening is left out.
            std::function<void()> original;
            if (auto it = HauptFenster.Menue.find(name); it != HauptFenster.Menue.end()) {
                original = it->second;
                // Wraps the real opener to note the cursor at the moment it is called. "Gruppe1"
                // must give the number of Qt::WaitCursor, "Kategorie1" 0 for no override cursor.
                // If the opener is not reached, -1 stays and matches neither. The wrapper holds a
                // reference to a local of this round, so it must be taken out again before the
                // round ends.
                it->second = [&sanduhr, original] {
                    sanduhr = QApplication::overrideCursor() ? int(QApplication::overrideCursor()->shape()) : 0;
                    original();
                };
            }
            // Collects the class of each dialog shown. An hourglass still up at that moment adds "
            // mit Sanduhr", which makes the compare with the bare class name below fail.
            QStringList modal;
            m_p->weiter = [&modal](QDialog& d) {
                modal << formKlassenName(&d) + (QApplication::overrideCursor() ? QStringLiteral(" mit Sanduhr") : QString());
                // Answering with Rejected ends the dialog at once, so trigger() returns without
                // anyone at the screen.
                return int(QDialog::Rejected);
            };
            a->trigger();
            // The handler refers to the list of this round and is dropped right after the call;
            // the real opener is put back for the same reason, and before any check that can leave
            // the function.
            m_p->weiter = {};
            if (original)
                HauptFenster.Menue[name] = original;

            // Holds for every kind of window: whatever the opener did to the cursor must be undone
            // when the command returns.
            QVERIFY2(!QApplication::overrideCursor(), qPrintable(name));
            if (original)
                QVERIFY2(sanduhr == (p.sanduhr ? int(Qt::WaitCursor) : 0), qPrintable(name));
            switch (p.art) {
            case Art::Kind: {
                // Exactly one child of the class, the same one that letztesFenster remembers, and
                // no dialog on the way.
                const QList<QWidget*> w = kinderDerKlasse(klasse);
                QVERIFY2(w.size() == 1, qPrintable(name));
                QCOMPARE(FHaupt->letztesFenster(klasse), w.first());
                QVERIFY(modal.isEmpty());
                break;
            }
            case Art::Modal:
                // Exactly one dialog of this class, and no child window beside it in the frame
                // area.
                QCOMPARE(modal, QStringList{klasse});
                QVERIFY(FHaupt->MdiArea->subWindowList().isEmpty());
                break;
            case Art::Oben: {
                // A guide has FHaupt as its parent and is still a window of its own that stays on
                // top. The parent alone would not prove that, so isWindow and the window flag are
                // checked as well.
                const QList<QWidget*> w = obenDerKlasse(klasse);
                QVERIFY2(w.size() == 1, qPrintable(name));
                QVERIFY(w.first()->isWindow());
                QCOMPARE(w.first()->parentWidget(), FHaupt);
                QVERIFY(w.first()->windowFlags() & Qt::WindowStaysOnTopHint);
                QCOMPARE(FHaupt->letztesFenster(klasse), w.first());
                break;
            }
            default:
                break;
            }
            // Without this a child left open by "Kennzeichnungen1" would break the next row,
            // "StandardBemerkungen1", which expects an empty frame area.
            allesSchliessen();
        }
        // One pending row is enough to fail here, after the other rows have been walked. The text
        // names item, class and the piece that builds it for every pending row.
        QVERIFY2(ausstehend.isEmpty(), qPrintable(ausstehend.join(QStringLiteral(", "))));
        QVERIFY(m_p->prompts.messages().isEmpty());
    }

    // "Adressen" and "Aufgaben/Termine" open no second window, and "Adressen"
    // does not even bring the open one to the front; the overview starts with
    // normal rows; a guide opens a new copy on every call.
    void einzelneFenster()
    {
        starten();
        aktion(QStringLiteral("Adressen2"))->trigger();
        // value(0) gives a null pointer when nothing opened, so the next line reports a failure
        // instead of reading past an empty list.
        QWidget* adressen = kinderDerKlasse(QStringLiteral("TFAdressen")).value(0);
        QVERIFY(adressen);
        aktion(QStringLiteral("mnuAufgabenTermine"))->trigger();
        aktion(QStringLiteral("mnuAufgabenTermine"))->trigger();
        QCOMPARE(kinderDerKlasse(QStringLiteral("TfAufgaben")).size(), 1);
        // The tasks window was opened last and is the active one. It is kept to show afterwards
        // that the second "Adressen" leaves it in front.
        QMdiSubWindow* aktiv = FHaupt->MdiArea->activeSubWindow();
        QVERIFY(aktiv && aktiv->widget() != adressen);
        // Any value other than 0 would do: the command must set both numbers to 0 even though it
        // opens no new window this time.
        AdressNr_Anzeigen = 7;
        VertNr_Anzeigen = 7;
        aktion(QStringLiteral("Adressen2"))->trigger();
        // Compares pointers, so a window that was closed and made anew would fail as well, not
        // only a second one.
        QCOMPARE(kinderDerKlasse(QStringLiteral("TFAdressen")), QList<QWidget*>{adressen});
        QCOMPARE(FHaupt->MdiArea->activeSubWindow(), aktiv);
        QCOMPARE(AdressNr_Anzeigen, 0);
        QCOMPARE(VertNr_Anzeigen, 0);

        // The overview's "><" pressed once: its rows at normal height.
        aktion(QStringLiteral("Vorgangsbersicht1"))->trigger();
        auto* uebersicht = qobject_cast<TFGesamtAR*>(kinderDerKlasse(QStringLiteral("TFGesamtAR")).value(0));
        QVERIFY(uebersicht);
        QCOMPARE(uebersicht->btnZeileGroesserKleiner->text(), QStringLiteral("<>"));

        aktion(QStringLiteral("Einfhrung1"))->trigger();
        // The first guide stays open during the second call. Both are counted as visible, and
        // letztesFenster must have moved on to the newer one.
        QWidget* erste = FHaupt->letztesFenster(QStringLiteral("TFAssiEinfuehrung"));
        aktion(QStringLiteral("Einfhrung1"))->trigger();
        QCOMPARE(obenDerKlasse(QStringLiteral("TFAssiEinfuehrung")).size(), 2);
        QVERIFY(FHaupt->letztesFenster(QStringLiteral("TFAssiEinfuehrung")) != erste);
        allesSchliessen();
    }

    // Hand-over values at the moment the window is made, the hourglass with
    // them, and a window whose creation fails: the error window and no
    // hourglass left behind.
    void uebergabeUndFehlschlag_data()
    {
        QTest::addColumn<QString>("punkt");
        QTest::addColumn<bool>("scheitern");
        QTest::addColumn<QString>("erwartet"); // AdressNr VertNr AuswahlNummer hourglass
        // All three numbers start at 5, so a 0 shows what the command itself has cleared.
        // "Vertretungen" clears the two address numbers and leaves AuswahlNummer; "Umsätze" does
        // the reverse; the two failing items touch none of them.
        QTest::newRow("Vertretungen") << "Vertretungsfirmen1" << false << "0 0 5 Sanduhr";
        QTest::newRow("Umsätze") << "Umstze1" << false << "5 5 0 Sanduhr";
        QTest::newRow("Gruppen scheitern") << "Gruppe1" << true << "5 5 5 Sanduhr";
        QTest::newRow("Aufgaben scheitern") << "mnuAufgabenTermine" << true << "5 5 5 Sanduhr";
    }

    void uebergabeUndFehlschlag()
    {
        QFETCH(QString, punkt);
        QFETCH(bool, scheitern);
        QFETCH(QString, erwartet);
        starten();
        // Asked with count first, because operator[] on the map would add an empty entry for an
        // unknown item.
        const auto original = HauptFenster.Menue.count(punkt) ? HauptFenster.Menue[punkt] : std::function<void()>();
        QString gesehen;
        // Stands in for the real opener, so no window is made. It writes down the hand-over values
        // and the cursor exactly when the window would be created, then throws in the rows that
        // are to fail.
        HauptFenster.Menue[punkt] = [&] {
            gesehen = QStringLiteral("%1 %2 %3 %4").arg(AdressNr_Anzeigen).arg(VertNr_Anzeigen).arg(_dataGlobal->AuswahlNummer)
                          .arg(QApplication::overrideCursor() ? QStringLiteral("Sanduhr") : QStringLiteral("Pfeil"));
            if (scheitern)
                throw std::runtime_error("Das Fenster konnte nicht angelegt werden.");
        };
        FHaupt->menueFreigeben();
        // Set last, directly before the trigger, so that nothing in the preparation can change
        // them.
        AdressNr_Anzeigen = 5;
        VertNr_Anzeigen = 5;
        _dataGlobal->AuswahlNummer = 5;
        aktion(punkt)->trigger();
        if (original)
            HauptFenster.Menue[punkt] = original;
        else
            HauptFenster.Menue.erase(punkt);
        QCOMPARE(gesehen, erwartet);
        QVERIFY(!QApplication::overrideCursor());
        // The exception must not leave trigger(): it ends as exactly one error window with its
        // text. In the rows that succeed the list of windows must be empty.
        QCOMPARE(m_p->fenster, scheitern ? QStringList{QStringLiteral("FHaupt.HandleException: Das Fenster konnte nicht angelegt werden.")}
                                         : QStringList());
    }

    // Both "Ende" items close the frame through its own close, which asks
    // every child first.
    void ende_data()
    {
        QTest::addColumn<QString>("punkt");
        QTest::newRow("Stammdaten") << "Ende1";
        QTest::newRow("Menüleiste") << "beenden1";
    }

    void ende()
    {
        QFETCH(QString, punkt);
        starten();
        // An open child gives the frame something to close. Its own closing has to clear
        // AdressenOffen, which is checked as true before and false after.
        aktion(QStringLiteral("Adressen2"))->trigger();
        QVERIFY(FHaupt->AdressenOffen);
        aktion(punkt)->trigger();
        QVERIFY(!FHaupt->isVisible());
        QVERIFY(FHaupt->MdiArea->subWindowList().isEmpty());
        QVERIFY(!FHaupt->AdressenOffen);
    }

    // The command bar: its captions and hints, the picker with its caption,
    // confirmed and cancelled, and what opens after it.
    void befehlsleiste_data()
    {
        // The expected lists follow the order of events: first the picker with its caption, then a
        // dialog with the address number it stands on, last the address windows found in the
        // frame.
        QTest::addColumn<QString>("knopf");
        QTest::addColumn<bool>("bestaetigen");
        QTest::addColumn<QStringList>("erwartet");
        const QString picker = QStringLiteral("TFAdressli ");
        // The window already open on address 2 is not reused: after the choice of number 1 both
        // are there, the older one first.
        QTest::newRow("Adresse bestätigt") << "btnAdresseAnzeigen" << true
                                           << QStringList{picker + "Bitte Adresse auswählen!", "TFAdressen 2", "TFAdressen 1"};
        QTest::newRow("Adresse abgebrochen") << "btnAdresseAnzeigen" << false
                                             << QStringList{picker + "Bitte Adresse auswählen!", "TFAdressen 2"};
        QTest::newRow("Aufgabe bestätigt") << "btnAufgabeNeu" << true
                                           << QStringList{picker + "Bitte Adresse für neue Aufgabe auswählen!", "TFAufgabeDetail 1"};
        // Cancelling the picker still opens the task, with address number 0. The rows for Aktion
        // and Reaktion differ: there nothing opens after a cancelled picker.
        QTest::newRow("Aufgabe abgebrochen") << "btnAufgabeNeu" << false
                                             << QStringList{picker + "Bitte Adresse für neue Aufgabe auswählen!", "TFAufgabeDetail 0"};
        QTest::newRow("Aktion bestätigt") << "btnAktionNeu" << true
                                          << QStringList{picker + "Bitte Adresse für neue Aktion auswählen!", "TFAktion 1"};
        QTest::newRow("Aktion abgebrochen") << "btnAktionNeu" << false
                                            << QStringList{picker + "Bitte Adresse für neue Aktion auswählen!"};
        QTest::newRow("Reaktion bestätigt") << "btnReaktionNeu" << true
                                            << QStringList{picker + "Bitte Adresse für neue Reaktion auswählen!", "TFReaktion 1"};
        QTest::newRow("Reaktion abgebrochen") << "btnReaktionNeu" << false
                                              << QStringList{picker + "Bitte Adresse für neue Reaktion auswählen!"};
    }

    void befehlsleiste()
    {
        QFETCH(QString, knopf);
        QFETCH(bool, bestaetigen);
        QFETCH(QStringList, erwartet);
        starten();
        QCOMPARE(FHaupt->toolBarArea(FHaupt->ToolBar2), Qt::BottomToolBarArea);
        QStringList leiste;
        // Buttons are noted as name, caption and hint, labels by their text alone; other widgets
        // on the bar are passed over. Blanks at the end, as in "neue Aktion ", count in the
        // compare.
        for (QAction* a : FHaupt->ToolBar2->actions())
            if (auto* w = FHaupt->ToolBar2->widgetForAction(a)) {
                if (auto* b = qobject_cast<QToolButton*>(w))
                    leiste << b->objectName() + QLatin1Char('|') + b->text() + QLatin1Char('|') + b->toolTip();
                else if (auto* l = qobject_cast<QLabel*>(w))
                    leiste << l->text();
            }
        QCOMPARE(leiste, (QStringList{"Was möchten Sie tun? ->", "btnAdresseAnzeigen|Adresse anzeigen|Schnellzugriff auf Adresse",
                                      "btnAufgabeNeu|neue Aufgabe|", "btnAktionNeu|neue Aktion |", "btnReaktionNeu|neue Reaktion |"}));

        // An address window on the other address is open already.
        aktion(QStringLiteral("Adressen2"))->trigger();
        QStringList gesehen;
        // Called for every dialog the button brings up, the picker first and then whatever follows
        // it, so gesehen keeps their order.
        m_p->weiter = [&](QDialog& d) {
            if (auto* picker = qobject_cast<TFAdressli*>(&d)) {
                gesehen << QStringLiteral("TFAdressli ") + picker->windowTitle();
                if (!bestaetigen)
                    return int(QDialog::Rejected);
                // Goes through the picker's own search and OK button instead of setting a result.
                // "BÄ" leads to "BÄCKER", number 1, and the result returned is the one the click
                // has left in the dialog.
                picker->tSuchname->setText(QStringLiteral("BÄ"));
                picker->btOK->click();
                return picker->result();
            }
            // The number is read while the dialog still exists. A value that holds nothing turns
            // into 0 through toInt.
            if (auto* aufgabe = qobject_cast<TFAufgabeDetail*>(&d))
                gesehen << QStringLiteral("TFAufgabeDetail %1").arg(aufgabe->QAufgaben->value(QStringLiteral("ADRESSNR")).toInt());
            else if (auto* v = qobject_cast<TFVorgang*>(&d))
                gesehen << formKlassenName(v) + QStringLiteral(" %1").arg(v->ibVorgang->value(QStringLiteral("ADRESSNR")).toInt());
            else
                gesehen << formKlassenName(&d);
            return int(QDialog::Rejected);
        };
        FHaupt->findChild<QToolButton*>(knopf)->click();
        m_p->weiter = {};
        // Looked up only after the click has returned. The list comes in order of creation, so the
        // window opened before the click precedes a new one.
        for (QMdiSubWindow* k : FHaupt->MdiArea->subWindowList())
            if (auto* a = qobject_cast<TFAdressen*>(k->widget()))
                gesehen << QStringLiteral("TFAdressen %1").arg(a->ibAdress->value(QStringLiteral("NUMMER")).toInt());
        // In these rows no address window is added, so only the one opened at the start remains.
        // It is appended here instead of being repeated in each row.
        if (knopf != QLatin1String("btnAdresseAnzeigen"))
            erwartet << QStringLiteral("TFAdressen 2");
        QCOMPARE(gesehen, erwartet);
        QVERIFY(!QApplication::overrideCursor());
    }

    // The address block on the clipboard and in "Adresse.txt" of the current
    // folder; an unwritable file still leaves the clipboard filled and
    // shows the error window.
    void zwischenablage_data()
    {
        QTest::addColumn<QString>("befehl");
        QTest::addColumn<QString>("ablage");
        QTest::addColumn<QString>("dateiInhalt"); // "-": the file cannot be written
        // Clipboard and file differ on purpose of the compare: the clipboard has every line
        // trimmed and includes the contact person, while the file keeps the blanks around the name
        // and leaves the contact out. Empty and blank-only fields give no line in either.
        QTest::newRow("Adresse ohne Zusatz")
            << "Adresse" << "Bäcker OHG\r\nFrau Zander\r\nHauptstr. 1\r\n50667 Köln\r\n" << " Bäcker OHG \r\nHauptstr. 1\r\n50667 Köln\r\n";
        QTest::newRow("Adresse nicht schreibbar") << "Adresse" << "Bäcker OHG\r\nFrau Zander\r\nHauptstr. 1\r\n50667 Köln\r\n" << "-";
        // The single-line commands copy the value with its leading blank and add a line end. The
        // empty last column means that no "Adresse.txt" may appear.
        QTest::newRow("E-Mail") << "EMail" << " info@baecker.invalid\r\n" << "";
        QTest::newRow("Homepage") << "Homepage" << "www.baecker.invalid\r\n" << "";
    }

    void zwischenablage()
    {
        QFETCH(QString, befehl);
        QFETCH(QString, ablage);
        QFETCH(QString, dateiInhalt);
        starten();
        QTemporaryDir ordner;
        // The program writes to a relative name, so this decides where the file lands. It has to
        // come before the mkdir below, which is relative too.
        QVERIFY(QDir::setCurrent(ordner.path()));
        if (dateiInhalt == QLatin1String("-"))
            QVERIFY(QDir().mkdir(QStringLiteral("Adresse.txt"))); // a folder of that name: no file can be written
        // AdressKopie is global, so it is emptied first. The fields then cover the cases: blanks
        // around a name, a field of blanks only, a null string and plain values.
        AdressKopie = TAdressKopie{};
        AdressKopie.Name = QStringLiteral(" Bäcker OHG ");
        AdressKopie.Bezeich = QStringLiteral("  ");
        AdressKopie.Abteilung = QString();
        AdressKopie.Strasse = QStringLiteral("Hauptstr. 1");
        AdressKopie.PlzOrt = QStringLiteral("50667 Köln");
        AdressKopie.Ansprechpartner = QStringLiteral("Frau Zander ");
        AdressKopie.EMail = QStringLiteral(" info@baecker.invalid");
        AdressKopie.Homepage = QStringLiteral("www.baecker.invalid");
        // Two rows in succession expect the same address block. Text left over from the first
        // would let the second pass even if nothing had been copied.
        QGuiApplication::clipboard()->clear();
        if (befehl == QLatin1String("Adresse"))
            FHaupt->_Adresse_Kopieren();
        else if (befehl == QLatin1String("EMail"))
            FHaupt->_EMail_Kopieren();
        else
            FHaupt->_Homepage_Kopieren();
        QCOMPARE(QGuiApplication::clipboard()->text(), ablage);
        // The clipboard was already compared above, so this branch shows that the failed file is
        // reported once and does not undo the copy.
        if (dateiInhalt == QLatin1String("-")) {
            QCOMPARE(m_p->fenster.size(), 1);
            QVERIFY2(m_p->fenster.first().startsWith(QStringLiteral("FHaupt.HandleException: Die Datei \"")), qPrintable(m_p->fenster.first()));
        } else {
            QCOMPARE(datei(QStringLiteral("Adresse.txt")), dateiInhalt);
            QVERIFY(m_p->fenster.isEmpty());
        }
    }

    // "Hilfedatei ": the help program of the help folder, started in that
    // folder; without it the help file through the desktop; without both a
    // message.
    void hilfe_data()
    {
        QTest::addColumn<bool>("programm");
        QTest::addColumn<bool>("hilfedatei");
        // Here both are present, and the program must win: the desktop is not asked to open
        // anything.
        QTest::newRow("Programm") << true << true;
        QTest::newRow("Hilfedatei") << false << true;
        QTest::newRow("nichts") << false << false;
    }

    void hilfe()
    {
        QFETCH(bool, programm);
        QFETCH(bool, hilfedatei);
        starten();
        // Has to exist before the item is triggered; geoeffnet then lists what was handed to the
        // desktop for opening.
        AufzeichnendeShell shell;
        QTemporaryDir ordner;
        // The slash at the end is needed, because the file names below are simply appended to this
        // path.
        const QString hilfePfad = ordner.path() + QLatin1Char('/');
        _dataGlobal->HilfePfad = hilfePfad;
        Programm::HilfeDatei = hilfePfad + QStringLiteral("ZelvarisHilfe.hlp");
        if (hilfedatei) {
            QFile f(Programm::HilfeDatei);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("Inhalt");
        }
        if (programm) {
            QFile f(hilfePfad + QStringLiteral("ZelvarisHilfe"));
            QVERIFY(f.open(QIODevice::WriteOnly));
            // The script writes down the folder it runs in and the number of its arguments. That
            // turns the two things to be checked, start folder and empty argument list, into a
            // file the test can read.
            f.write("#!/bin/sh\npwd > gestartet.txt\necho \"$#\" >> gestartet.txt\n");
            // Closed before the start, so the whole script is on disk and no longer open for
            // writing when it is run.
            f.close();
            f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
        }
        aktion(QStringLiteral("Hilfedatei1"))->trigger();
        if (programm) {
            // The script runs as a process of its own, so the file is read again and again until
            // both lines are there. The canonical path is used because pwd may print the folder
            // with symbolic links resolved.
            QTRY_COMPARE(datei(hilfePfad + QStringLiteral("gestartet.txt")), QDir(ordner.path()).canonicalPath() + QStringLiteral("\n0\n"));
            QVERIFY(shell.geoeffnet.isEmpty());
            QVERIFY(m_p->prompts.messages().isEmpty());
        } else if (hilfedatei) {
            QCOMPARE(shell.geoeffnet, QList<QUrl>{QUrl::fromLocalFile(Programm::HilfeDatei)});
            QVERIFY(m_p->prompts.messages().isEmpty());
        } else {
            QVERIFY(shell.geoeffnet.isEmpty());
            QCOMPARE(m_p->prompts.messages(), QStringList{QStringLiteral("Die Hilfedatei wurde nicht gefunden:\r\n") + Programm::HilfeDatei});
        }
    }

    // "Vorlagen, Dokumente": the editor on files with "Felder einfügen",
    // which puts the picker's placeholder at the caret and clears the
    // hand-over text before and after; the saved file loads back with its
    // formatting.
    void vorlagenEditor()
    {
        starten();
        QTemporaryDir ordner;
        const QString pfad = ordner.filePath(QStringLiteral("vorlage.html"));
        // Filled in the order things happen: window title, object name, caption with hint, the
        // hand-over text as the picker finds it, and the hand-over text after the button.
        QStringList vorher;
        // This handler is entered twice, one call inside the other: the editor's call triggers the
        // button, which opens the picker, and the picker's call returns before the editor's goes
        // on.
        m_p->weiter = [&](QDialog& d) {
            if (auto* picker = qobject_cast<components::TFKeyWords*>(&d)) {
                vorher << Dialog_Rueckgabe;
                // Plays the part of a choice in the picker: the placeholder is left in the
                // hand-over text and the dialog is accepted.
                Dialog_Rueckgabe = QStringLiteral("#AName");
                picker->accept();
                return int(QDialog::Accepted);
            }
            auto* ed = qobject_cast<components::TFTextEditor*>(&d);
            if (!ed)
                return int(QDialog::Rejected);
            vorher << ed->windowTitle() << ed->objectName();
            QAction* knopf = ed->findChild<QAction*>(QStringLiteral("SpeedButton1"));
            vorher << knopf->text() + QLatin1Char('|') + knopf->toolTip();
            ed->setzeHtml(QStringLiteral("<p>Sehr geehrte <b>XY</b>,</p>"));
            QTextCursor c = ed->textFeld()->textCursor();
            // "Sehr geehrte " has 13 characters, so 13 lies just before the "X" and 14 just after
            // it. The placeholder must appear at 13, with the "X" still behind it.
            c.setPosition(13);
            c.setPosition(14, QTextCursor::KeepAnchor); // "X" selected: the selection is dropped, not replaced
            ed->textFeld()->setTextCursor(c);
            // Old text left in the hand-over variable. The picker must find it empty, otherwise
            // "alt" turns up in the list.
            Dialog_Rueckgabe = QStringLiteral("alt");
            knopf->trigger();
            vorher << Dialog_Rueckgabe;
            // Saved inside the handler, while the editor with its changed text still exists.
            ed->speichernUnter(pfad);
            return int(QDialog::Rejected);
        };
        aktion(QStringLiteral("VorgabeDokumente1"))->trigger();
        m_p->weiter = {};
        QCOMPARE(vorher, (QStringList{"Text-Vorlagen für Vorgänge bearbeiten", "VorgabeDokument",
                                      "Felder einfügen|Platzhalter für Adress-Felder einfügen", "", ""}));
        // A second editor that has seen nothing of the first, so text and formatting can come only
        // from the file.
        components::TFTextEditor zurueck(QStringLiteral("x"));
        QVERIFY(zurueck.laden(pfad));
        QCOMPARE(zurueck.textFeld()->toPlainText(), QStringLiteral("Sehr geehrte #ANameXY,"));
        QTextCursor c(zurueck.textFeld()->document());
        // 13 characters, then the 6 of "#AName" make 19, so "XY" covers 19 to 21. charFormat
        // describes the character before the cursor, here the "Y", which must still be bold.
        c.setPosition(21);
        QCOMPARE(c.charFormat().fontWeight(), int(QFont::Bold)); // inside "XY"
        QVERIFY(m_p->prompts.messages().isEmpty());
    }

    // The welcome window after the login: shown when the key is missing, as
    // a child centred in the frame; not when it holds "0".
    void willkommenNachDerAnmeldung_data()
    {
        QTest::addColumn<bool>("zeigen");
        QTest::newRow("Schlüssel fehlt") << true;
        QTest::newRow("Willkommen=0") << false;
    }

    void willkommenNachDerAnmeldung()
    {
        QFETCH(bool, zeigen);
        // The row's value goes straight on to starten: true removes the key from the ini file,
        // false leaves the file as the test environment made it.
        starten(zeigen);
        const QList<QWidget*> w = kinderDerKlasse(QStringLiteral("TFWillkommen"));
        QCOMPARE(w.size(), zeigen ? 1 : 0);
        if (!zeigen)
            return;
        // The form sits in an MDI frame. It is the frame that has to be centred, so its geometry
        // is compared, not that of the form.
        auto* rahmen = qobject_cast<QMdiSubWindow*>(w.first()->parentWidget());
        QVERIFY(rahmen);
        QCOMPARE(w.first()->windowTitle(), QStringLiteral("willkommen"));
        // The frame's geometry is given in coordinates of the viewport, so both centres can be
        // subtracted directly. The sum of the two distances may be up to 3 pixels, which leaves
        // room for rounding: 1 across and 2 down still passes.
        const QPoint mitte = FHaupt->MdiArea->viewport()->rect().center();
        QVERIFY2((rahmen->geometry().center() - mitte).manhattanLength() < 4,
                 qPrintable(QStringLiteral("%1,%2").arg(rahmen->geometry().center().x()).arg(rahmen->geometry().center().y())));
    }

    // The data module of the addresses: its statement in an inactive
    // transaction of its own on the program's connection.
    void adressDatenmodul()
    {
        starten();
        // Both pointers are checked first, since the lines below use them.
        QVERIFY(_dataAdress->IBSQL && _dataAdress->ta_Data);
        QCOMPARE(_dataAdress->ta_Data->connection(), FHaupt->IBZelvaris);
        QCOMPARE(_dataAdress->IBSQL->connection(), FHaupt->IBZelvaris);
        // A transaction of its own keeps the module apart from the frame's IBTransaction1,
        // although both use the same connection. After the start it must not be active yet.
        QVERIFY(_dataAdress->ta_Data != FHaupt->IBTransaction1);
        QVERIFY(!_dataAdress->ta_Data->isActive());
    }
};

// Makes the main function with the application object and runs the private slots in order of
// declaration; a slot named like a test with "_data" at its end supplies that test's rows. The moc
// output is included because the class with Q_OBJECT stands in a source file and not in a header.
QTEST_MAIN(TstHauptmenue)
#include "tst_hauptmenue.moc"

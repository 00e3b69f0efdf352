// Starts the program offscreen on a fresh database with a few dozen addresses,
// logs in through the login dialog and writes the main window with its menus
// and command bar, the welcome window, every page of the guides and the
// address window (opened through the menu) to PNG files, so that their look
// can be checked without a display.

#include "addresses/Adressen.h"
#include "addresses/AktArt.h"
#include "bench/BenchHilfen.h"
#include "bench/Datengenerator.h"
#include "components/zubTaskBar.h"
#include "core/Admin.h"
#include "core/Assistenten.h"
#include "core/ApplicationGuardPWDlg.h"
#include "core/ChangePasswort.h"
#include "core/Einstell.h"
#include "core/Haupt.h"
#include "core/PasswortSchluessel.h"
#include "core/Programm.h"
#include "core/Symbol.h"
#include "core/dataAdmin.h"
#include "core/programm/Programmblock.h"
#include "database/Connection.h"
#include "database/DatabaseError.h"
#include "database/Schema.h"
#include "platform/GeschuetzteEinstellungen.h"
#include "platform/IniDatei.h"
#include "platform/Prompt.h"
#include "platform/Registry.h"

#include <QAction>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDir>
#include <QStatusBar>
#include <QTimer>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPushButton>
#include <QApplication>
#include <QTabWidget>

#include <cstdio>
#include <functional>

using namespace zv;

namespace {

const QString kPasswort = QStringLiteral("masterkey");
const QString kAdmin = QStringLiteral("Admin");
const QString kAdminPasswort = QStringLiteral("Start123");
constexpr int kKundenNr = 1000;
// The screen of the review: the size on which users reported the windows.
constexpr int kBreite = 1600;
constexpr int kHoehe = 1000;

int g_fehler = 0;

void fehler(const QString& text)
{
    std::fprintf(stderr, "%s\n", qPrintable(text));
    ++g_fehler;
}

void speichern(const QImage& bild, const QString& pfad)
{
    if (bild.save(pfad))
        std::printf("%s\n", qPrintable(pfad));
    else
        fehler(pfad + QStringLiteral(" kann nicht geschrieben werden"));
}

// Runs the event loop until the condition holds or the time is up.
bool warten(const std::function<bool()>& bedingung, int ms = 10000)
{
    QDeadlineTimer frist(ms);
    while (!bedingung()) {
        if (frist.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    return true;
}

// A program folder with its ini file, protected settings and a database made
// from the schema and filled with generated addresses, contacts, actions and
// tasks.
void programmordnerAnlegen(const QString& ordner)
{
    QDir(ordner).removeRecursively();
    QDir().mkpath(ordner + QStringLiteral("/Daten"));
    const QString datei = ordner + QStringLiteral("/Daten/Zelvaris.fdb");
    db::schema::createDatabase(datei, QStringLiteral("SYSDBA"), kPasswort, true);
    {
        db::Connection c;
        bench::verbinden(c, datei, kPasswort);
        bench::Datengenerator::Umfang umfang;
        umfang.adressen = 40;
        bench::Datengenerator(4711).fuellen(c, umfang);
        c.executeImmediate(QStringLiteral("update SYSTEM set INTERNKDNR = %1").arg(kKundenNr));
        // Action and reaction types of every kind: file templates, built-in ones, none.
        c.executeImmediate(QStringLiteral("update AKTART set INTERNEREDITOR = 'N', WORDVERKNUEPFUNG = 'N', UEBERGABE = 0"));
        c.executeImmediate(QStringLiteral("update AKTART set DATEI = 'Brief an Kunden mit langem Namen.docx', WORDVERKNUEPFUNG = 'J', "
                                          "UEBERGABE = 1 where BEZEICH = 'Brief'"));
        c.executeImmediate(QStringLiteral("update AKTART set DATEI = 'i n t e r n', INTERNEREDITOR = 'J', UEBERGABE = 2 "
                                          "where BEZEICH in ('E-Mail', 'Angebot')"));
        c.executeImmediate(QStringLiteral("update AKTART set UEBERGABE = 3 where BEZEICH = 'Messekontakt'"));
        for (const char* zeile : {"'Anfrage', 'anfrage.odt', 'N', 'N', 2", "'Beschwerde', 'i n t e r n', 'J', 'N', 0",
                                  "'Rückruf', null, 'N', 'N', 1", "'Bestellung', 'bestellung.doc', 'N', 'J', 3"})
            c.executeImmediate(QStringLiteral("insert into REART (BEZEICH, DATEI, INTERNEREDITOR, WORDVERKNUEPFUNG, UEBERGABE, EINMALIG) "
                                              "values (%1, 'J')").arg(QString::fromUtf8(zeile)));
        // The settings window's lists.
        for (const char* satz :
             {"insert into BETREFF (NUMMER, BETREFF_BEZEICHNUNG, BETREFF_KZ) values (0, 'Rückruf', 1)",
              "insert into BETREFF (NUMMER, BETREFF_BEZEICHNUNG, BETREFF_KZ) values (0, 'Angebot nachfassen', 2)",
              "insert into USERDATEN (NUMMER, USERNAME, NAME, USERTELEFON, USEREMAIL, AUFGABENTIMER, AUFGABENERINNERUNGSTON, WAHLART, MODPORT) "
              "values (0, 'Anna', 'Frau Anna Müller', '0711 12345-0', 'anna@example.invalid', 300, 'J', 'T', '2')",
              "insert into REPORTOBJEKTE (NUMMER, REPORTDATEI, REPORT, REPORTNAME, PDFSPEICHERN) values (901, 'Auswertung.rav', 'Adressliste', 'Adressliste (Vertrieb)', 'N')",
              "insert into REPORTLISTE (NUMMER, AKTIV, USERNAME, REPORT, REPORTDATEI, REPORTNAME, ANZAHLKOPIEN, EXPORTFORMAT, ANZEIGEART, "
              "AUTOAUSWAHL, REPORTOBJEKTNR) values (0, 'J', 'Admin', 'Adressliste', 'Auswertung.rav', 'Adressliste (Vertrieb)', 1, 'PDF', 'Drucker', 'J', 901)",
              "insert into REPORTLISTE (NUMMER, AKTIV, USERNAME, REPORT, REPORTDATEI, REPORTNAME, ANZAHLKOPIEN, AUTOAUSWAHL, REPORTOBJEKTNR) "
              "values (0, 'J', '<Alle>', 'Adressliste', 'Auswertung.rav', 'Adressliste (Vertrieb)', 2, 'N', 901)",
              "insert into DOKUFORMULARE (NUMMER, FORMULARCLASSNAME, FORMULARBEZ, DEFAULTIDKZ) values (1, 'TFAdressen', 'Adressen', 'AD')",
              "insert into DOKURUBRIKEN (FORMULARNR, RUBRIKNR, RUBRIKBEZ, RHFLGNR, RUBRIKIDKZ, POSERLAUBT) values (1, 0, 'Verträge', 1, 'AD', 'J')",
              "insert into DOKURUBRIKEN (FORMULARNR, RUBRIKNR, RUBRIKBEZ, RHFLGNR, RUBRIKIDKZ, POSERLAUBT) values (1, 0, 'Korrespondenz', 2, 'AD', 'N')",
              "insert into DOKUARTEN (NUMMER, ARTBEZ, ABLAGEPFAD, DATEIFILTER) values (0, 'Brief', '/srv/ablage/briefe/', '*.odt')",
              "insert into DOKUMENTE (NUMMER, FORMULARNR, RUBRIKNR, DOKUID, DOKUBEZ, DATEINAME, BEARBEITER) "
              "values (0, 1, 1, 'AD-1', 'Rahmenvertrag 2026', 'vertrag.pdf', 'Admin')"})
            c.executeImmediate(QString::fromUtf8(satz));
        c.close();
    }
    IniDatei ini(ordner + QStringLiteral("/Zelvaris.ini"));
    ini.writeInteger(QStringLiteral("Hauptfenster"), QStringLiteral("KdNr"), kKundenNr);
    ini.writeString(QStringLiteral("Hauptfenster"), QStringLiteral("Passw"), _Passwort_Verschluesseln(kPasswort, kKundenNr));
    if (!ini.save())
        throw db::DatabaseError(ini.errorString());
    GeschuetzteEinstellungen schutz;
    schutz.adminName = kAdmin;
    schutz.setzeAdminPasswort(kAdminPasswort);
    QString grund;
    if (!schutz.speichern(GeschuetzteEinstellungen::standardPfad(ordner), &grund))
        throw db::DatabaseError(grund);
}

// The offscreen screen in the review size.
void bildschirmEinrichten(const QString& ordner)
{
    const QString datei = QDir(ordner).filePath(QStringLiteral("bildschirm.json"));
    QFile f(datei);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        f.write(QStringLiteral("{\"screens\": [{\"name\": \"review\", \"x\": 0, \"y\": 0, \"width\": %1, \"height\": %2, "
                               "\"logicalDpi\": 96, \"logicalBaseDpi\": 96, \"dpr\": 1}]}\n")
                    .arg(kBreite)
                    .arg(kHoehe)
                    .toUtf8());
        f.close();
        qputenv("QT_QPA_PLATFORM", QByteArray("offscreen:configfile=") + QFile::encodeName(datei));
    } else {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
}

QImage symbolBild(int seite)
{
    QImage bild(seite, seite, QImage::Format_ARGB32_Premultiplied);
    bild.fill(Qt::transparent);
    QPainter p(&bild);
    programmSymbolZeichnen(p, QRectF(0, 0, seite, seite));
    return bild;
}

void fensterZeichnen(const QString& ordner)
{
    const QString programm = QDir(ordner).filePath(QStringLiteral("programm"));
    programmordnerAnlegen(programm);
    Programm::setOrdner(programm + QLatin1Char('/'));
    Registry::setStorageFile(QDir(programm).filePath(QStringLiteral("Registry.ini")));

    ScriptedPrompts antworten;
    antworten.onDialog = [](QDialog& d) {
        auto* dlg = qobject_cast<TFrmApplicationGuardPWDlg*>(&d);
        if (!dlg) {
            fehler(QStringLiteral("Unerwartetes Fenster: ") + d.windowTitle());
            return int(QDialog::Rejected);
        }
        dlg->ComboBox->setCurrentIndex(dlg->ComboBox->findText(kAdmin));
        dlg->edPasswort->setText(kAdminPasswort);
        dlg->btOk->click();
        return dlg->result();
    };

    Programmblock block({});
    if (!block.starten()) {
        fehler(QStringLiteral("Der Start wurde abgebrochen: ") + antworten.messages().join(QStringLiteral(" / ")));
        return;
    }
    FHaupt->showMaximized();
    if (!warten([] { return FHaupt->UserName == kAdmin; }))
        fehler(QStringLiteral("Die Anmeldung kam nicht zustande."));
    warten([] { return false; }, 200);
    speichern(FHaupt->grab().toImage(), QDir(ordner).filePath(QStringLiteral("hauptfenster-maximiert.png")));

    // The status bar with the task panel: nothing due, then tasks that are due.
    speichern(FHaupt->statusBar()->grab().toImage(), QDir(ordner).filePath(QStringLiteral("statusleiste.png")));
    {
        const auto zaehlen = HauptFenster.AufgabenZaehlen;
        HauptFenster.AufgabenZaehlen = [](TFHaupt& h) {
            h.AnzGesamt = 9;
            h.AnzNeu = 3;
            h.AnzUnerledigt = 5;
            h.AnzErinnern = 2;
        };
        FHaupt->_Statusanzeige_Termine();
        FHaupt->AufgErinnernTimer->stop();
        FHaupt->ImageAufgTermine->show();
        warten([] { return false; }, 100);
        speichern(FHaupt->statusBar()->grab().toImage(), QDir(ordner).filePath(QStringLiteral("statusleiste-faellig.png")));
        HauptFenster.AufgabenZaehlen = zaehlen;
        FHaupt->_Statusanzeige_Termine();
    }
    // The welcome window that the login brings up, then closed without its box ticked.
    if (auto* willkommen = FHaupt->findChild<TFWillkommen*>()) {
        speichern(willkommen->parentWidget()->grab().toImage(), QDir(ordner).filePath(QStringLiteral("willkommen.png")));
        willkommen->BtEnde->click();
        warten([] { return FHaupt->MdiArea->subWindowList().isEmpty(); }, 2000);
    } else {
        fehler(QStringLiteral("Das Willkommensfenster wurde nach der Anmeldung nicht gezeigt."));
    }
    // Each menu of the menu bar opened below its title.
    for (QAction* a : FHaupt->MainMenu1->actions()) {
        QMenu* menue = a->menu();
        if (!menue)
            continue;
        menue->popup(FHaupt->MainMenu1->mapToGlobal(FHaupt->MainMenu1->actionGeometry(a).bottomLeft()));
        warten([] { return false; }, 150);
        speichern(menue->grab().toImage(), QDir(ordner).filePath(QStringLiteral("menue-%1.png").arg(menue->objectName())));
        menue->hide();
    }
    // The command bar at the bottom of the frame.
    speichern(FHaupt->ToolBar2->grab().toImage(), QDir(ordner).filePath(QStringLiteral("befehlsleiste.png")));
    // Every page of the five guides, opened through the help menu.
    for (const char* punkt : {"Einfhrung1", "BeispielAdressensuchen1", "BeispielBriefschreiben1", "BeispielBriefmitWordschreiben1",
                              "BeispielVorgngemitDokumenteverknpfen1"}) {
        FHaupt->findChild<QAction*>(QString::fromLatin1(punkt))->trigger();
        TFAssistent* assistent = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* a = qobject_cast<TFAssistent*>(w); a && a->isVisible())
                assistent = a;
        if (!assistent) {
            fehler(QStringLiteral("Der Assistent %1 wurde nicht geöffnet.").arg(QString::fromLatin1(punkt)));
            continue;
        }
        for (int seite = 0; seite < assistent->seitenAnzahl(); ++seite) {
            assistent->seiteZeigen(seite);
            warten([] { return false; }, 150);
            speichern(assistent->grab().toImage(), QDir(ordner).filePath(QStringLiteral("assistent-%1-seite%2.png")
                                                                             .arg(formKlassenName(assistent))
                                                                             .arg(seite + 1)));
        }
        assistent->btnBeenden->click();
        warten([] { return false; }, 100);
    }

    // The address window through the menu, at its first size and maximised.
    FHaupt->findChild<QAction*>(QStringLiteral("Adressen2"))->trigger();
    const auto kinder = FHaupt->MdiArea->subWindowList();
    if (kinder.isEmpty()) {
        fehler(QStringLiteral("Das Adressfenster wurde nicht geöffnet."));
    } else {
        QMdiSubWindow* kind = kinder.first();
        warten([] { return false; }, 300);
        speichern(FHaupt->grab().toImage(), QDir(ordner).filePath(QStringLiteral("adressen-standard.png")));
        speichern(kind->grab().toImage(), QDir(ordner).filePath(QStringLiteral("adressen-fenster.png")));
        std::printf("  Adressfenster: %d x %d (Layout wünscht %d x %d), Rahmenfläche %d x %d\n", kind->width(), kind->height(),
                    kind->sizeHint().width(), kind->sizeHint().height(), FHaupt->MdiArea->viewport()->width(),
                    FHaupt->MdiArea->viewport()->height());
        kind->showMaximized();
        warten([] { return false; }, 300);
        speichern(FHaupt->grab().toImage(), QDir(ordner).filePath(QStringLiteral("adressen-maximiert.png")));
        // The pop-up menus of its list and grids, as they are about to show.
        for (QMenu* menue : kind->widget()->findChildren<QMenu*>()) {
            if (!menue->objectName().startsWith(QLatin1String("popup")))
                continue;
            emit menue->aboutToShow();
            menue->adjustSize();
            speichern(menue->grab().toImage(),
                      QDir(ordner).filePath(QStringLiteral("adressen-") + menue->objectName() + QStringLiteral(".png")));
        }
        // The task bar with three children, the last one undocked.
        kind->showNormal();
        TFAktArt::zeigen();
        TFReaArt::zeigen();
        warten([] { return FHaupt->zubTaskBar1->FormCount() == 3; }, 2000);
        FHaupt->zubTaskBar1->UndockForm(2);
        FHaupt->MdiArea->setActiveSubWindow(kind);
        warten([] { return false; }, 300);
        speichern(FHaupt->grab().toImage(), QDir(ordner).filePath(QStringLiteral("hauptfenster-mit-kindern.png")));
        FHaupt->zubTaskBar1->DockForm(2);
    }
    // The action and reaction type windows at their first size and maximised;
    // a maximised child would open them maximised too.
    FHaupt->MdiArea->closeAllSubWindows();
    warten([] { return FHaupt->MdiArea->subWindowList().isEmpty(); }, 2000);
    const auto artFenster = [&](QWidget* fenster, const QString& name) {
        QMdiSubWindow* kind = FHaupt->MdiArea->activeSubWindow();
        if (!kind || kind->widget() != fenster) {
            fehler(QStringLiteral("Das Fenster %1 wurde nicht geöffnet.").arg(name));
            return;
        }
        warten([] { return false; }, 300);
        speichern(kind->grab().toImage(), QDir(ordner).filePath(name + QStringLiteral("-fenster.png")));
        kind->showMaximized();
        warten([] { return false; }, 300);
        speichern(FHaupt->grab().toImage(), QDir(ordner).filePath(name + QStringLiteral("-maximiert.png")));
        kind->close();
        warten([] { return false; }, 100);
    };
    artFenster(TFAktArt::zeigen(), QStringLiteral("aktionsarten"));
    artFenster(TFReaArt::zeigen(), QStringLiteral("reaktionsarten"));
    // The tours, article and article group windows from the menu.
    for (const auto& [punkt, name] : {std::pair{"Tourenplne1", "touren"}, std::pair{"Artikel1", "artikel"},
                                      std::pair{"Artikelgruppen1", "artikelgruppen"}}) {
        FHaupt->findChild<QAction*>(QString::fromLatin1(punkt))->trigger();
        QMdiSubWindow* kind = FHaupt->MdiArea->activeSubWindow();
        artFenster(kind ? kind->widget() : nullptr, QString::fromLatin1(name));
    }
    // The password change and the administrator mode dialog (off and on) at their first size.
    const auto dialog = [&](QDialog&& d, const QString& name) {
        d.show();
        warten([] { return false; }, 100);
        speichern(d.grab().toImage(), QDir(ordner).filePath(name + QStringLiteral(".png")));
        d.close();
    };
    dialog(TfChangePasswort(FHaupt), QStringLiteral("passwort-aendern"));
    dialog(TFAdmin(FHaupt), QStringLiteral("admin-modus-aus"));
    _dataAdmin->_AdminModus_Setzen(true);
    dialog(TFAdmin(FHaupt), QStringLiteral("admin-modus-ein"));
    _dataAdmin->_AdminModus_Setzen(false);
    // The settings window through the menu: every page at the first size and maximised.
    FHaupt->findChild<QAction*>(QStringLiteral("mnuEinstellungen"))->trigger();
    if (auto* einstell = FHaupt->findChild<TFEinstell*>(); einstell && FHaupt->MdiArea->activeSubWindow()) {
        QMdiSubWindow* kind = FHaupt->MdiArea->activeSubWindow();
        for (const bool maximiert : {false, true}) {
            if (maximiert)
                kind->showMaximized();
            for (int seite = 0; seite < einstell->PageControl->count(); ++seite) {
                einstell->PageControl->setCurrentIndex(seite);
                warten([] { return false; }, 300);
                speichern((maximiert ? FHaupt->grab() : kind->grab()).toImage(),
                          QDir(ordner).filePath(QStringLiteral("einstellungen-%1-%2.png")
                                                    .arg(einstell->PageControl->widget(seite)->objectName(),
                                                         maximiert ? QStringLiteral("maximiert") : QStringLiteral("fenster"))));
                // The further pages of its inner pager, at the first size.
                auto* seitenWidget = einstell->PageControl->widget(seite);
                for (auto* innen : seitenWidget->findChildren<QTabWidget*>()) {
                    for (int i = 1; !maximiert && i < innen->count(); ++i) {
                        innen->setCurrentIndex(i);
                        warten([] { return false; }, 200);
                        speichern(kind->grab().toImage(),
                                  QDir(ordner).filePath(QStringLiteral("einstellungen-%1-%2-fenster.png")
                                                            .arg(seitenWidget->objectName(), innen->widget(i)->objectName())));
                    }
                    innen->setCurrentIndex(0);
                }
            }
        }
        kind->close();
    } else {
        fehler(QStringLiteral("Das Einstellungsfenster wurde nicht geöffnet."));
    }
    for (const QString& text : antworten.messages())
        fehler(QStringLiteral("Unerwartete Meldung: ") + text);
    FHaupt->close();
    block.beenden();
}

} // namespace

int main(int argc, char** argv)
{
    const QString ordner = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(ZV_RENDER_DIR);
    if (!QDir().mkpath(ordner)) {
        std::fprintf(stderr, "Ordner %s kann nicht angelegt werden\n", qPrintable(ordner));
        return 1;
    }
    bildschirmEinrichten(ordner);
    bench::sperrordnerSetzen();
    ZvAnwendung app(argc, argv);
    speichern(symbolBild(256), QDir(ordner).filePath(QStringLiteral("zelvaris-symbol.png")));
    try {
        fensterZeichnen(ordner);
    } catch (const std::exception& e) {
        fehler(QString::fromUtf8(e.what()));
    }
    return g_fehler == 0 ? 0 : 1;
}

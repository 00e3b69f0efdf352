#include "core/programm/Programmblock.h"

#include "activities/Aufgaben.h"
#include "activities/Bemerk.h"
#include "activities/GesamtAR.h"
#include "activities/StdBem.h"
#include "activities/dataAktRea.h"
#include "activities/dataAufg.h"
#include "activities/dataEreig.h"
#include "activities/dataOleOffice.h"
#include "addresses/Adressen.h"
#include "addresses/Adressli.h"
#include "addresses/AktArt.h"
#include "addresses/AuswertAdress.h"
#include "addresses/Artikel.h"
#include "addresses/Import.h"
#include "addresses/Touren.h"
#include "components/KeyWords.h"
#include "components/Uhr.h"
#include "components/zubDatePicker.h"
#include "components/TextEditor.h"
#include "addresses/Nachschlagefenster.h"
#include "addresses/VertFirm.h"
#include "addresses/dataAdress.h"
#include "core/Einstell.h"
#include "core/Haupt.h"
#include "core/HauptDM.h"
#include "core/Programm.h"
#include "core/Symbol.h"
#include "core/dataAdmin.h"
#include "core/dataGlobal.h"
#include "core/dataUser.h"
#include "core/dataVersion.h"
#include "database/IndexStatistik.h"
#include "platform/Prompt.h"
#include "platform/Anwendungsfenster.h"
#include "reports/AusgabediensteEinrichten.h"
#include "reports/RavePrintDialog.h"
#include "reports/dataReport.h"
#include "umsatz/Rechnungen.h"
#include "addresses/Serienbrief.h"

#include <QPointer>
#include <QTextEdit>

#include <QApplication>
#include <QPushButton>

namespace zv {

Programmblock::Programmblock(QStringList argumente)
    : m_argumente(std::move(argumente))
{
}

Programmblock::~Programmblock()
{
    beenden();
}

bool Programmblock::starten()
{
    m_gestartet = true;
    // The mail hand-off exists before every other module and goes last.
    if (!HauptDM)
        new THauptDM;
    // The title is the program's; it is not made the application's display
    // name, which the desktop would append to every window's caption.
    Programm::Titel = QStringLiteral("Zelvaris Pro");
    Programm::HilfeDatei = QStringLiteral("./Hilfe/ZelvarisHilfe.chm");
    // The program's own symbol for every window, and the name of the desktop
    // entry in the program folder.
    QGuiApplication::setWindowIcon(programmSymbol());
    QGuiApplication::setDesktopFileName(QStringLiteral("zelvaris"));

    m_module = {new T_dataVersion, new T_dataGlobal, new T_dataAdmin, new T_dataReport, new T_dataUser, new T_dataEreig,
                new T_dataAufg, new T_dataAktRea, new T_dataAdress, new T_dataOleOffice};
    HauptFenster.Adressen = [](QWidget* owner, const QString& kdNr) -> QWidget* {
        auto* fenster = new TFAdressen(owner);
        if (!kdNr.isEmpty())
            fenster->kdnrStartVorbereiten(kdNr);
        return fenster;
    };
    for (const auto& [punkt, art] : std::initializer_list<std::pair<const char*, NachschlageArt>>{
             {"Gruppe1", NachschlageArt::Gruppe},
             {"Kategorie1", NachschlageArt::Kategorie},
             {"Statuse1", NachschlageArt::Status},
             {"Kennzeichnungen1", NachschlageArt::Kennzeichnung},
             {"Projekte1", NachschlageArt::Projekt},
             {"Lnder1", NachschlageArt::Land},
             {"Regionen1", NachschlageArt::Region},
             {"Ablehnungsgrnde1", NachschlageArt::Wertung},
             {"Artikelgruppen1", NachschlageArt::Artikelgruppe}})
        HauptFenster.Menue[QString::fromLatin1(punkt)] = [art] { nachschlagefensterZeigen(art); };
    HauptFenster.Menue[QStringLiteral("StandardBemerkungen1")] = [] { TFStdBem::zeigen(FHaupt); };
    // Tours: a child window from the menu, modal from the address window.
    HauptFenster.Menue[QStringLiteral("Tourenplne1")] = [] { TFTouren::zeigen(FHaupt); };
    TFAdressen::TourenAnzeigen = [](QWidget* owner) { TFTouren::zeigen(owner); };
    HauptFenster.Menue[QStringLiteral("Artikel1")] = [] { TFArtikel::zeigen(); };
    HauptFenster.Menue[QStringLiteral("mnuAdressenimportieren")] = [] { TFImport::zeigen(); };
    // The task list: no second one while one is open.
    // The task list; the menu item refuses a second one, other callers do not.
    HauptFenster.Menue[QStringLiteral("mnuAufgabenTermine")] = [] { FHaupt->_Kind_Zeigen(new TfAufgaben(FHaupt)); };
    _dataAufg->AufgabenListe_Aktualisieren = [] { TfAufgaben::alleAktualisieren(); };
    // Counters up to the end of today for open tasks and up to now for
    // reminders; a change refreshes the open task lists. A failure goes to
    // the main window, which reports it once per outage.
    HauptFenster.AufgabenZaehlen = [](TFHaupt& h) {
        const QDateTime jetzt = Jetzt();
        if (_dataAufg->_Aufgaben_SummenLesen(h.UserName, QDateTime(jetzt.date(), QTime(23, 59, 59)), jetzt, h.AnzGesamt,
                                             h.AnzNeu, h.AnzUnerledigt, h.AnzErinnern)
            && _dataGlobal->AufgabenFensterAnzahl > 0 && _dataAufg->AufgabenListe_Aktualisieren)
            _dataAufg->AufgabenListe_Aktualisieren();
    };
    // Database events of the user reach the event engine.
    HauptFenster.EreignisPruefen = [] {
        if (_dataEreig)
            _dataEreig->_Check_Ereignis_Interbase();
    };
    // The address window dials through the main window's telephony.
    TFAdressen::TelefonnummerWaehlen = [](const QString& nummer) {
        if (FHaupt)
            FHaupt->_Telefonnummer_Waehlen(nummer);
    };
    // The firm window: from the menu, the address window, the overview and
    // the task list, on VertNr_Anzeigen; it dials like the address window.
    HauptFenster.Menue[QStringLiteral("Vertretungsfirmen1")] = [] { FHaupt->_Kind_Zeigen(new TFVertFirm(FHaupt)); };
    TFAdressen::VertretungAnzeigen = TFGesamtAR::VertretungAnzeigen = TfAufgaben::VertretungAnzeigen = [](QWidget*) {
        FHaupt->_Kind_Zeigen(new TFVertFirm(FHaupt));
    };
    TFVertFirm::TelefonnummerWaehlen = TFAdressen::TelefonnummerWaehlen;
    // The address evaluation, opened by the address window's list buttons;
    // one window at a time.
    TFAdressen::AuswertungOeffnen = [](TFAdressen& besitzer) -> IAuswertAdress* {
        if (FAuswertAdress)
            FAuswertAdress->close();
        return new TFAuswertAdress(&besitzer);
    };
    // Its serial letter page: pending list edits are saved before a run; the
    // chosen type's clipboard hand-over is the action page's, whose remark
    // it empties.
    TFAuswertAdress::SerienSeiteErstellen = [](TFAuswertAdress& fenster, IAuswertListe& liste) -> QWidget* {
        auto* seite = new SerienbriefSeite(liste);
        seite->setObjectName(QStringLiteral("SerienbriefSeite")); // the tab it sits on is "tsSerienbrief"
        QPointer<TFAuswertAdress> f(&fenster);
        seite->vorDemLauf = [f] { return f && f->listeSpeichern(); };
        seite->artGewaehlt = [f](int uebergabe) {
            if (!f)
                return;
            f->_Uebergabe_Kopieren(uebergabe);
            f->dbAktionSetzenInternBem->clear();
        };
        return seite;
    };
    // Turnover: from the menu without a firm (the menu puts 0 into
    // AuswahlNummer), from the firm window on its firm from a given date on.
    HauptFenster.Menue[QStringLiteral("Umstze1")] = [] { TFRechnungen::zeigen(); };
    TFVertFirm::UmsaetzeAnzeigen = [](QWidget*, int VertNr, const QDate& von) {
        _dataGlobal->AuswahlNummer = VertNr;
        TFRechnungen* fenster = TFRechnungen::zeigen();
        fenster->vonDatum->SetDate(von);
        fenster->BtAktualisierenClick();
    };
    // The task list's address and firm cells open the task's action or reaction.
    TfAufgaben::AktionBearbeiten = [](const QString& art, int nummer) { _dataAktRea->_Aktion_Bearbeiten(art, nummer); };
    TfAufgaben::ReaktionBearbeiten = [](const QString& art, int nummer) { _dataAktRea->_Reaktion_Bearbeiten(art, nummer); };
    // The overview opens the entry's editor; its list is not refreshed afterwards.
    TFGesamtAR::AktionBearbeiten = [](const QString& herkunft, int nummer, int artNr) {
        _dataAktRea->_Aktion_Bearbeiten(herkunft, nummer, artNr);
    };
    TFGesamtAR::ReaktionBearbeiten = [](const QString& herkunft, int nummer, int artNr) {
        _dataAktRea->_Reaktion_Bearbeiten(herkunft, nummer, artNr);
    };
    TfAufgaben::OutlookTransfer = [](QTableView* grid, db::DataSet* ds, const QList<int>& markiert) {
        _dataAufg->_Aufgaben_To_Outlook(grid, ds, markiert);
    };
    // The task list prints "Aufgabenliste" with its filter texts.
    TfAufgaben::Drucken = [](TfAufgaben& fenster, const QList<QPair<QString, QString>>& parameter) {
        druckenFuerFenster(&fenster, {QStringLiteral("Aufgabenliste;1")}, [parameter](int tag, ReportParameterListe& p) {
            if (tag == 1)
                p = parameter;
            return true;
        });
    };
    TFGesamtAR::Drucken = [](TFGesamtAR& fenster, const QStringList& reports) {
        druckenFuerFenster(&fenster, reports, [&fenster](int tag, ReportParameterListe& p) {
            return fenster.reportParameter(tag, p);
        });
    };
    // The overview starts with normal rows: its "><" is pressed once.
    HauptFenster.Menue[QStringLiteral("Vorgangsbersicht1")] = [] {
        auto* fenster = new TFGesamtAR(FHaupt);
        fenster->btnZeileGroesserKleiner->click();
        FHaupt->_Kind_Zeigen(fenster);
    };
    TFGesamtAR::ProjektAnzeigen = [](QWidget*, int projekt) {
        auto* fenster = new TFProjekt(nullptr, projekt);
        FHaupt->_Kind_Zeigen(fenster);
    };
    HauptFenster.Menue[QStringLiteral("Aktionsart1")] = [] { TFAktArt::zeigen(FHaupt); };
    HauptFenster.Menue[QStringLiteral("Reaktionsart1")] = [] { TFReaArt::zeigen(FHaupt); };
    // The command bar: the address picker, and the editors on a new task,
    // action or reaction.
    HauptFenster.AdresseWaehlen = [](const QString& titel) {
        TFAdressli picker(FHaupt);
        picker.setWindowTitle(titel);
        return prompts().execDialog(picker) == QDialog::Accepted;
    };
    HauptFenster.AufgabeNeu = [](int adressNr) {
        _dataAufg->_Aufgabe_Bearbeiten(-1, QStringLiteral("Telefon"), adressNr, 0, 0, 0, QDateTime(),
                                       QStringLiteral("Aufgabe/Termin neu erstellen"), QString());
    };
    HauptFenster.AktionNeu = [](int adressNr) { _dataAktRea->_Aktion_Neu(QStringLiteral("Adresse"), adressNr, QString()); };
    HauptFenster.ReaktionNeu = [](int adressNr) { _dataAktRea->_Reaktion_Neu(QStringLiteral("Adresse"), adressNr, QString()); };
    // The template editor on files, with the placeholder picker on its tool bar.
    HauptFenster.Menue[QStringLiteral("VorgabeDokumente1")] = [] {
        components::TFTextEditor editor(QStringLiteral("Text-Vorlagen für Vorgänge bearbeiten"), FHaupt);
        editor.setObjectName(QStringLiteral("VorgabeDokument"));
        components::felderKnopfHinzufuegen(editor, Dialog_Rueckgabe);
        editor.dateiBearbeiten();
    };
    // The project window's remark cell opens the remark editor on the project's row.
    TFProjekt::BemerkungOeffnen = [](TFProjekt& fenster, db::DataSet& projekt) {
        TFBemerk::bearbeiten(&projekt, QStringLiteral("BEMERKUNG"), &fenster);
    };
    // The report routes' RTF and HTML writers and their PDF/A step.
    ausgabediensteEinrichten();
    // The settings window lists the reports of a project file.
    TFEinstell::ReportNamen = [](const QString& datei) {
        reports::ReportProjekt projekt;
        if (!projekt.oeffnen(datei))
            return QStringList();
        const QStringList namen = projekt.berichtNamen();
        projekt.schliessen();
        return namen;
    };
    m_module.append(new TFHaupt(m_argumente));
    _dataAdress->verbinden(FHaupt->IBZelvaris);

    if (FHaupt->DatenbankOffen && FHaupt->IniDatenGelesen) {
        FHaupt->AnwendungLaeuft = true;
        // Index selectivities are recomputed on a thread of their own when due.
        db::IndexStatistik::pflegen(*FHaupt->IBZelvaris, FHaupt);
        return true;
    }
    return false;
}

int Programmblock::ausfuehren(QApplication& app)
{
    if (!starten())
        return 0; // the failing step has told the user; a normal end
    FHaupt->showMaximized();
    try {
        app.exec();
    } catch (const std::exception&) {
        // An exception that leaves the message loop ends it silently.
    }
    return 0;
}

void Programmblock::beenden()
{
    if (!m_gestartet)
        return;
    m_gestartet = false;
    Programm::setzeFehlerbehandlung(nullptr);
    // Reverse order of creation: the application's own windows (the
    // dialling window) first, then the main window with its connection.
    anwendungsfensterFreigeben();
    delete FHaupt;
    delete _dataOleOffice;
    delete _dataAdress;
    delete _dataAktRea;
    delete _dataAufg;
    delete _dataEreig;
    delete _dataUser;
    delete _dataReport;
    delete _dataAdmin;
    delete _dataGlobal;
    delete _dataVersion;
    delete HauptDM;
    m_module.clear();
}

} // namespace zv

#pragma once

#include "reports/Ausgabesystem.h"
#include "reports/ReportEngine.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class QWidget;

namespace zv {

namespace db {
class Connection;
class Transaction;
} // namespace db

class TRavePrintDialog;

// One report line of a print run: what the database allows this user to
// print and how (printer, file, e-mail, fax), with the values the settings
// window changes. Owned by the component's report list for one run.
class TRaveReportSettingsObject
{
public:
    int Nr = 0;
    QString Report;
    int Nummer = 0;
    QString ReportName;
    QString ReportDatei;
    int AnzahlKopien = 0;
    int OutputBin = 0;
    QString OutputBinStr;
    int DruckerIndex = -1;
    QString DruckerName;
    bool Preview = false;
    bool Print = false;
    QString ExportFormat;
    bool EMail = false;
    QString EMailEmpfaenger;
    QString EMailBetreff;
    QString EMailText;
    bool Datei = false;
    QString ExportDateiname;
    QString ExportVerzeichnis;
    QString ExportDatei;
    bool Fax = false;
    QString FaxNr;
    QString FaxEmpfName;
    QString FaxBetreff;
    QString ReportParameter;
    bool Ausgeben = false;
    QString UserDir;
    int ReportTag = -1;
    bool Geaendert = false;
    int DruckID = 0;
    QString PDFSpeichern;
    QString DateiPfad;
    QString SprachKZ;
    QString DokumenteTypKlasse;
    QString DMSDokumentErzeugen;
    QString ExterneDokumente;
    QString MitDeckblattDrucken;
    int ReportObjektNummer = 0;
};

using TRaveReportListe = std::vector<std::unique_ptr<TRaveReportSettingsObject>>;

// The print settings window as the component sees it: the user ticks reports
// and chooses their output; Execute returns true when output is to start.
class DruckEinstellungen
{
public:
    virtual ~DruckEinstellungen();
    virtual bool Execute(TRavePrintDialog& Dialog, TRaveReportListe& Liste) = 0;
    // 0 single print, 1 print job, 2 print server.
    virtual int Druckmodus() const { return 0; }
    // The texts of the window's file, e-mail and fax number edits.
    virtual QString DateiText() const { return {}; }
    virtual QString EMailText() const { return {}; }
    virtual QString FaxNrText() const { return {}; }
    // The tick "copy for the document management system".
    virtual bool KopieDMS() const { return false; }
    // Keeps the output after it was made (history and archive copy).
    virtual int _Rave_Dokument_speichern(const QString& Ausgabe, const QString& Quelldatei, const QString& Archivpfad,
                                         const QString& PDFSpeichern, const QString& Adresse);
};

// The output routes of one report; each returns true when the output was made.
class Ausgabewege
{
public:
    virtual ~Ausgabewege();
    virtual bool DoReport_Vorschau(TRaveReportSettingsObject& Objekt) = 0;
    virtual bool DoReport_Printer(TRaveReportSettingsObject& Objekt) = 0;
    virtual bool DoReport_Datei(TRaveReportSettingsObject& Objekt) = 0;
    virtual bool DoReport_EMail(TRaveReportSettingsObject& Objekt) = 0;
    virtual bool DoReport_Fax(TRaveReportSettingsObject& Objekt) = 0;
    virtual bool DoReport_Tobit(TRaveReportSettingsObject& Objekt) = 0;
    // Art: the output kind (2 e-mail, 3 file, 6 printer).
    virtual bool DoReport_DruckJob(TRaveReportSettingsObject& Objekt, int Art) = 0;
    virtual bool DoReport_Historie(TRaveReportSettingsObject& Objekt) = 0;
    // Prints and mails the files a print job run collected.
    virtual void _DruckJob_Ausgeben() {}
};

// The progress window of a run; shows nothing by default.
class DruckInfo
{
public:
    virtual ~DruckInfo();
    virtual void erzeugen(TRavePrintDialog& Dialog) { (void)Dialog; }
    // "i / N": the report's position in the list and the number ticked.
    virtual void zaehlerZeigen(int Position, int Anzahl)
    {
        (void)Position;
        (void)Anzahl;
    }
    virtual void zerstoeren() {}
    // The two info lines of the window.
    virtual void text1Zeigen(const QString& Text) { (void)Text; }
    virtual void text2Zeigen(const QString& Text) { (void)Text; }
};

// The print dialog component of every printing window: loads the reports the
// database lists for the user, lets the settings window choose their output
// and runs each chosen report down its route. Reports read on the component's
// connection (the program's) inside a read-only transaction of the run.
class TRavePrintDialog : public QObject
{
    Q_OBJECT

public:
    // Print result codes.
    static constexpr quint8 pcErr_OK = 0;
    static constexpr quint8 pcErr_DatenFehlen = 252;
    static constexpr quint8 pcErr_NoReportsDefine = 253;

    explicit TRavePrintDialog(QObject* AOwner = nullptr);
    ~TRavePrintDialog() override;

    // --- Properties
    QString CurrentUser;
    int CurrentUserNr = 0;
    QString CurrentUserGroup;
    QString CurrentUserTelFaxPrefix;
    QString CurrentUserFaxTyp;
    QString CurrentUserFaxDrucker;
    QString CurrentUserFaxParam;
    QString EmailPgm;
    db::Connection* IBXDatabase = nullptr;
    QString CurrentUserDir;
    QString ReportDir;
    QStringList Reports{QStringLiteral("// Report; Tag")};
    QString Alias;
    QString EMailAdr;
    QStringList EMailAdrs{QStringLiteral("// Name : EMailAdr")};
    QString FaxNr;
    QStringList FaxNrs{QStringLiteral("// Name : FaxNr. ")};
    bool Historie = false;
    bool FaxTobit = false;
    QString SprachKZ;
    int KundenNummer = 0;
    QString BereichName;
    QString BereichNummer;
    QString ExportDateiname_Anhang;
    int CounterReporte = 0;
    bool PrintInDialog = false;
    QObject* Win32_ImageList_Large = nullptr;
    QObject* Win32_ImageList_Small = nullptr;
    QObject* Win32_ImageList_State = nullptr;
    QString ReportGruppe;
    QString ReportUntergruppe;
    bool EDI = false;
    QString EDI_FTP_Name;
    QString EDI_Partner_Name;
    int EDI_Partner_SatzNr = -1;
    int EDI_ProgressBar_Pos = 0;
    int EDI_ProgressBar_Max = 0;

    double Version() const { return 1.54; }
    void setVersion(double) {}

    // --- Events
    std::function<void(TRavePrintDialog& Sender, bool& Acontinue)> OnStarting;
    std::function<void(TRavePrintDialog& Sender)> OnEnding;
    using PrepareEreignis = std::function<void(TRavePrintDialog& Sender, reports::ReportProjekt& AProject,
                                               reports::Ausgabesystem& ASystem,
                                               TRaveReportSettingsObject& AReportData, bool& AContinue)>;
    PrepareEreignis OnReportPrepare;
    PrepareEreignis OnAfterLoadReportData;
    using PrintEreignis = std::function<void(TRavePrintDialog& Sender, reports::ReportProjekt& AProject,
                                             reports::Ausgabesystem& ASystem, TRaveReportSettingsObject& AReportData)>;
    PrintEreignis OnReportPrint;
    PrintEreignis OnReportAfterPrint;
    std::function<void(QObject* Sender, int& ptAusgabeArt)> OnGetAusgabeArt;
    std::function<void(TRavePrintDialog& Sender, reports::ReportProjekt& AProject, reports::Ausgabesystem& ASystem,
                       TRaveReportSettingsObject& AReportData, const QString& pcOutputFormat,
                       QString& pcAblageVerzeichnis, QString& pcTicketNrPraefix, int& piTicketNr,
                       QString& pcDateiname, QString& pcExtension, int& piDokKlasseNr, bool& pbContinue)>
        OnBeforeDokToDMS;
    std::function<void(TRavePrintDialog& Sender, reports::ReportProjekt& AProject, reports::Ausgabesystem& ASystem,
                       TRaveReportSettingsObject& AReportData, const QString& pcOutputFormat,
                       const QString& pcTicketNrPraefix, int piTicketNr, const QString& pcDokumentDirName,
                       int piDokKlasseNr, bool pbDokumentExist)>
        OnAfterDokToDMS;
    std::function<void(QObject* Sender, QObject*& Liste, QList<int>& Spalten)> OnGetDokumente;
    std::function<void(QObject* Sender, const QString& Datei, int& ImageIndex)> OnGetDokumentImageIndex;
    std::function<void(TRavePrintDialog& Sender, QStringList& Dokumente, QString& Dokument, bool& pbErfolgreich)>
        OnMergeDokumente;
    std::function<void(TRavePrintDialog& Sender, const QString& Datei, const QString& Drucker,
                       const QString& SchachtErsteSeite, const QString& SchachtFolgeseiten, int SchachtNrErsteSeite,
                       int SchachtNrFolgeseiten, int Kopien, bool pcStretch, int piVonSeite, int piBisSeite)>
        OnPrintPDF;
    std::function<void(TRavePrintDialog& Sender, const QString& Datei, QStringList& Gruppen,
                       QStringList& GruppenSeiten)>
        OnGetPDFGroupPageList;
    std::function<void(TRavePrintDialog& Sender, const QString& Datei, QStringList& Gruppen,
                       QStringList& GruppenSeiten, QStringList& GruppenDokumente)>
        OnSplittPDF;
    std::function<void(TRavePrintDialog& Sender, QStringList& Namen, QStringList& Typen, QStringList& Markiert)>
        OnEDI_GetAusgabeListe;
    std::function<bool(TRavePrintDialog& Sender, const QString& EDITyp)> OnEDI_ErzeugeAusgabe;
    std::function<void(TRavePrintDialog& Sender, QObject* Protokoll, bool GeloeschteZeigen)> OnEDI_GetHistorie;
    std::function<void(TRavePrintDialog& Sender, QObject* Zeile)> OnEDI_ShowEDI;
    std::function<bool(TRavePrintDialog& Sender, QObject* Zeile)> OnEDI_DeleteEDI;
    std::function<void(QObject* Sender, int piFormularNr, const QString& pcSatzID)> OnHistorieShow;
    std::function<void(QObject* Sender, int piFormularNr, const QString& pcAusgabe, const QString& pcDateiName,
                       const QString& pcDateiArt, const QString& pcSatzID, const QString& pcBearbeiter,
                       const QString& pcEMail, const QString& pcZielDateiName)>
        OnHistorieAppend;
    std::function<void(QObject* Sender, QWidget* poDruckenDialog, const QString& pcWithoutComponents)>
        OnDoDesignFormular;
    std::function<void(TRavePrintDialog& Sender, QStringList& pbReportList)> OnLoadReporte;
    std::function<void(TRavePrintDialog& Sender, const QStringList& pbFehlerText)> OnFehlerMelden;

    // --- Operations
    quint8 Print();
    int Print_InDialog_Execute();
    int DoReport(TRaveReportSettingsObject* ASettingsObject);
    void _Protokoll(const QString& Text, bool Fehler = false);
    void _Parameter_Setzen(const QString& Name, const QString& Wert);
    // Sets every "name=value" line of the text as a report parameter; blanks
    // are removed first, lines end at CR LF, CR or LF.
    void _ReportParameter_Setzen(const QString& Text);
    // Reports read on the component's own connection inside the run's
    // read-only transaction: the project gets no login of its own, and no
    // password is handed on or logged.
    void _SetDBUsernamePassword(reports::ReportProjekt& Projekt, const QString& Username, const QString& DatabaseName);
    // The path, or the first of path_1, path_2, ... (before the extension) that does not exist.
    static QString _Dateiname_Eindeutig(const QString& Pfad);
    virtual bool _ReportPrepare(TRaveReportSettingsObject& AReportData);
    virtual bool _AfterLoadReportData(TRaveReportSettingsObject& AReportData);
    // Runs the selected report through the output system and turns a PDF it
    // wrote into PDF/A; false after a failed run was reported (a failed PDF/A
    // step is reported too, the plain PDF then counts as the output).
    bool _RvProject_Execute();
    // An error box, or the log handed to OnFehlerMelden when that is assigned.
    void fehlerMelden(const QString& text);

    // The report names of the lines (comment lines skipped), in line order.
    static QStringList GetReportNames(const QStringList& Liste);
    static int GetReportTag(const QString& Report, const QStringList& Liste);
    void _Reporte_Laden();
    int _Reporte_Auswaehlen();
    // The path with the format's extension: kept when it has it already,
    // added when it has none, else its last extension replaced.
    static QString _Dateiendung_Setzen(const QString& Pfad, const QString& Format);

    // --- State of a run
    reports::ReportProjekt& RvProject() { return m_projekt; }
    reports::Ausgabesystem& RvSystem() { return m_system; }
    int RvProjectTag() const { return m_projektTag; }
    TRaveReportListe& ReportListe() { return m_liste; }
    TRaveReportSettingsObject* AktuellesObjekt() const { return m_aktuell; }
    const QStringList& ProtokollListe() const { return m_protokoll; }
    DruckEinstellungen* Einstellungen() const { return m_einstellungen.get(); }
    db::Transaction* LeseTransaktion() const { return m_transaktion.get(); }

    // --- Seams: the settings window, the routes and the progress window.
    using EinstellungenFabrik = std::function<std::unique_ptr<DruckEinstellungen>(TRavePrintDialog&)>;
    using WegeFabrik = std::function<std::unique_ptr<Ausgabewege>(TRavePrintDialog&)>;
    using DruckInfoFabrik = std::function<std::unique_ptr<DruckInfo>(TRavePrintDialog&)>;
    // Program-wide: what every component made afterwards uses.
    static void setStandardFabriken(EinstellungenFabrik Einstellungen, WegeFabrik Wege, DruckInfoFabrik Info);
    // This component only.
    void setEinstellungenFabrik(EinstellungenFabrik Fabrik) { m_einstellungenFabrik = std::move(Fabrik); }
    void setAusgabewege(std::unique_ptr<Ausgabewege> Wege);
    void setDruckInfo(std::unique_ptr<DruckInfo> Info);
    Ausgabewege& Wege() { return *m_wege; }
    DruckInfo& Info() { return *m_info; }

private:
    void einstellungenErzeugen();
    void schritt(const QString& name, const std::function<void()>& arbeit);
    void listeLeeren();
    int ausgewaehlt() const;
    bool transaktionBereit();

    reports::ReportProjekt m_projekt;
    reports::Ausgabesystem m_system;
    int m_projektTag = 0;
    QHash<QString, QString> m_gesetzt; // parameters set by the running DoReport
    TRaveReportListe m_liste;
    TRaveReportSettingsObject* m_aktuell = nullptr;
    QStringList m_protokoll;
    QString m_reportDir;
    std::unique_ptr<db::Transaction> m_transaktion;
    EinstellungenFabrik m_einstellungenFabrik;
    std::unique_ptr<DruckEinstellungen> m_einstellungen;
    std::unique_ptr<Ausgabewege> m_wege;
    std::unique_ptr<DruckInfo> m_info;
};

// Places the print dialog component on a printing window: a child named
// "RavePrintDialog" on the program's connection with the report lines
// ("name;tag") after the comment line.
TRavePrintDialog* druckDialogPlatzieren(QWidget* fenster, const QStringList& reportZeilen);

// Report parameters (name, value) a printing window hands to the report of a tag.
using ReportParameterListe = QList<QPair<QString, QString>>;

// The window's parameters of the report of a tag; false skips that report.
using ParameterJeTag = std::function<bool(int tag, ReportParameterListe& parameter)>;

// The print road of a printing window: the window's component (placed on the
// first call), set up for the logged-in user, run with the parameters the
// window gives per report tag; `beimStart` opens the data the reports read.
void druckenFuerFenster(QWidget* fenster, const QStringList& reportZeilen, ParameterJeTag parameterJeTag,
                        std::function<void()> beimStart = {});

} // namespace zv

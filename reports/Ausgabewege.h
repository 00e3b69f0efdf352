#pragma once

#include "reports/RavePrintDialog.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace zv {

// One line of a print job's file list.
struct DruckJobZeile
{
    QString datei; // file name without folder
    int art = 0;   // output kind
    QString gruppe;
    QString pdfDruckbar = QStringLiteral("J");
    QString anhang = QStringLiteral("J");
    QString eigenesDokument = QStringLiteral("J");
    int nr = 0; // the settings object's Nr
    QString pfad;
    int bildIndex = -1;
};

// An outside document the settings window offers to a print job.
struct ExternesDokument
{
    bool markiert = false;
    QString report; // report name it belongs to, blank: every report
    QString bereich;
    QString druckVorgabe; // "Ja" prints it unticked too
    QString pfad;
};

// The output routes of the print dialog component: preview, printer, file,
// e-mail, fax server and history, the archive copy for a document management
// system and the print job mode.
class StandardAusgabewege : public Ausgabewege
{
public:
    explicit StandardAusgabewege(TRavePrintDialog& Dialog);
    ~StandardAusgabewege() override;

    bool DoReport_Vorschau(TRaveReportSettingsObject& Objekt) override;
    bool DoReport_Printer(TRaveReportSettingsObject& Objekt) override;
    bool DoReport_Datei(TRaveReportSettingsObject& Objekt) override;
    bool DoReport_EMail(TRaveReportSettingsObject& Objekt) override;
    bool DoReport_Fax(TRaveReportSettingsObject& Objekt) override;
    bool DoReport_Tobit(TRaveReportSettingsObject& Objekt) override;
    bool DoReport_DruckJob(TRaveReportSettingsObject& Objekt, int Art) override;
    bool DoReport_Historie(TRaveReportSettingsObject& Objekt) override;
    void _DruckJob_Ausgeben() override;

    // "PDF", "RTF" or "HTML" (without regard to case) into the file Pfad.
    // False with a message when the format has no writer here.
    bool _Renderer_Setzen(const QString& Pfad, const QString& Format);
    // Puts the fax server's command text (parameter TmpTobitFaxNr) on the
    // first page of the report.
    void _Add_Report_DataText_Compo(const QString& Report, const QString& Text);
    static QString _AusgabeArt_Text(int Art);
    // The mail through the mail layer's composer; false after the error box.
    bool _MAPIMail_Senden(const QString& Empfaenger, const QString& Betreff, const QStringList& Dateien,
                          const QString& Text);

    // The fax server's command text: the template with its first "#N"
    // replaced, else "@@number " and the number. Empty when the number is
    // not digits with an optional leading "+": it would add commands.
    static QString _Tobit_Faxtext(const QString& Vorlage, const QString& FaxNr);
    // Whole lines "TmpAusgabe=Drucker" (without regard to case) become the
    // letterhead version; every other line stays.
    static QStringList _Briefkopf_Zeilen(const QStringList& Zeilen);

    void _Report_DMS_Dokument_Erzeugen(TRaveReportSettingsObject& Objekt, int Art, QString& Fehlertext);
    void _DMS_Kopie_Erzeugen(TRaveReportSettingsObject& Objekt, int Art, const QString& Pfad);
    // The bin's number (from 1) at the printer; 0 when it has none of that
    // name. Throws for a printer that is not installed.
    static int _Druckerschacht_Nummer(const QString& Drucker, const QString& Schacht);
    // Waits with the event loop running; ends early when the program quits.
    static void _Warten(int Millisekunden);

    // Print job state the settings window shows and fills.
    QList<DruckJobZeile> DruckJobDateien;
    QList<ExternesDokument> Dokumente;
    QStringList TemporaereDateien;
    QStringList GruppenNamen, GruppenSeiten, GruppenDokumente;

private:
    DruckEinstellungen* fenster() const { return m_dialog.Einstellungen(); }
    void text1(const QString& text);
    void text2(const QString& text);
    // Prepare, TmpDruckID, run, archive copy: the steps every route shares.
    // False when the owner declined the report or the run failed.
    bool rahmen(TRaveReportSettingsObject& o, int art, const std::function<void()>& vorDemLauf = {});
    // The export file checks of the file and print job routes; `weiter`
    // false when the user keeps an existing file.
    bool exportDateiPruefen(TRaveReportSettingsObject& o, bool& weiter);
    void nachDemDruck(TRaveReportSettingsObject& o);
    TRaveReportSettingsObject* objektMitNr(int nr) const;

    // What the owner names for an archive copy.
    struct DmsZiel
    {
        QString artText, ordner, praefix, dateiname, endung = QStringLiteral(".pdf");
        int ticketNr = 0;
        int klasse = 0;
    };
    bool dmsVorgesehen(const TRaveReportSettingsObject& o) const;
    // Asks the owner; true with an existing folder when the copy is to be made.
    bool dmsAbfragen(TRaveReportSettingsObject& o, int art, DmsZiel& z);
    void dmsMelden(TRaveReportSettingsObject& o, const DmsZiel& z, const QString& ziel);

    TRavePrintDialog& m_dialog;
    std::unique_ptr<reports::Renderer> m_renderer;
};

} // namespace zv

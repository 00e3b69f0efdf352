/*
 * Sends a report to the preview, a printer, a file, a mail, a Tobit fax or the history, and
 * gathers print jobs that are put out later. A route checks its settings, writes them into the
 * dialog's one shared output system and then starts the run, in most cases through rahmen(), which
 * also makes the archive copy. Print jobs take two stages: DoReport_DruckJob writes the files and
 * collects rows in DruckJobDateien, and _DruckJob_Ausgeben prints and mails those rows. As all
 * routes share the output system, each has to set or clear what an earlier run may have left
 * there.
 */
#include "reports/Ausgabewege.h"

#include "platform/Druckerschicht.h"
#include "platform/ProgrammOrdner.h"
#include "platform/Prompt.h"
#include "platform/SendMail.h"
#include "reports/Ausgabedienste.h"
#include "reports/Ausgabesystem.h"

#include <QColor>
#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QSet>
#include <QTimer>
#include <QWidget>

#include <exception>
#include <stdexcept>

namespace zv {

namespace {

using Ziel = reports::Ausgabesystem::Ziel;

const QString ReferenzUngueltig = QStringLiteral("Die Referenz zum Drucken-Dialog (FrmRaveSettingForm) ist ungültig.");

// An empty folder stays empty, so that a file name put behind it stays relative and does not end
// up at the root. "C:/Export" becomes "C:/Export/", and "C:/Export/" stays as it is.
QString mitTrenner(const QString& ordner)
{
    if (ordner.isEmpty() || ordner.endsWith(QLatin1Char('/')))
        return ordner;
    return ordner + QLatin1Char('/');
}

// The common form for comparing formats, printer names, report names and recipients: " rtf " and
// "RTF" both give "RTF".
QString gross(const QString& text)
{
    return text.trimmed().toUpper();
}

// Reads the message as UTF-8, which matches the toStdString() that _Druckerschacht_Nummer builds
// its exception text with, so umlauts survive.
QString fehlerText(const std::exception& e)
{
    return QString::fromUtf8(e.what());
}

// The hourglass while a mail is handed over, restored on every way out.
struct Sanduhr
{
    Sanduhr()
    {
        // Override cursors need a GUI application; in a program with only a core application, or
        // none, nothing is set.
        if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~Sanduhr()
    {
        // Qt stacks override cursors, so the one set in the constructor has to be taken off
        // exactly once, under the same condition.
        if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
            QGuiApplication::restoreOverrideCursor();
    }
};

} // namespace

// Keeps only a reference: the dialog has to outlive this object, whose destructor still reaches
// into the dialog's output system.
StandardAusgabewege::StandardAusgabewege(TRavePrintDialog& Dialog)
    : m_dialog(Dialog)
{
}

StandardAusgabewege::~StandardAusgabewege()
{
    // The output system holds a plain pointer to the writer owned here, which would dangle once
    // m_renderer is gone. A writer that someone else has set in the meantime is left alone.
    if (m_renderer && m_dialog.RvSystem().renderer == m_renderer.get())
        m_dialog.RvSystem().renderer = nullptr;
}

void StandardAusgabewege::text1(const QString& text)
{
    m_dialog.Info().text1Zeigen(text);
}

void StandardAusgabewege::text2(const QString& text)
{
    m_dialog.Info().text2Zeigen(text);
}

// The position in the table is the number the routes pass as `art`: 2 for mail, 3 for file, 4 for
// history, 5 for fax, 6 for printer. A number outside 0 to 6, such as 7 or -1, gives "Unbekannt".
QString StandardAusgabewege::_AusgabeArt_Text(int Art)
{
    static const char* const texte[] = {"Unbekannt", "Vorschau", "E-Mail", "Dokument", "Historie", "Fax", "Drucker"};
    return QString::fromUtf8(Art >= 0 && Art <= 6 ? texte[Art] : texte[0]);
}

// Makes a file the destination of the next run. The output system is changed only once the format
// is accepted, so a refused format leaves the earlier settings as they were.
bool StandardAusgabewege::_Renderer_Setzen(const QString& Pfad, const QString& Format)
{
    const QString format = gross(Format);
    reports::Ausgabesystem& s = m_dialog.RvSystem();
    std::unique_ptr<reports::Renderer> renderer;
    // For PDF the writer stays null, which makes the output system use its own PDF writer. For RTF
    // and HTML the factory is asked, provided it has been set.
    if (format != QLatin1String("PDF")) {
        if ((format == QLatin1String("RTF") || format == QLatin1String("HTML")) && Ausgabedienste::RendererErzeugen)
            renderer = Ausgabedienste::RendererErzeugen(format);
        // Any other format would leave the run to the destination set
        // before: it is refused.
        if (!renderer) {
            prompts().message(PromptKind::Warning,
                              QStringLiteral("Das Ausgabeformat „%1“ ist nicht verfügbar.").arg(Format.trimmed()));
            return false;
        }
    }
    s.ziel = Ziel::Datei;
    s.eigeneAusgabe = false;
    // The output system gets the new pointer before m_renderer takes over the object and frees the
    // previous writer; it therefore never points at a deleted one. Moving the unique_ptr does not
    // change the address of the writer.
    s.renderer = renderer.get();
    m_renderer = std::move(renderer);
    s.ausgabeDatei = Pfad;
    return true;
}

// The steps shared by the printer, file, mail, Tobit and history routes: prepare, set the print
// ID, run, make the archive copy. The caller has to set up the destination first. The archive copy
// runs the report again into its own file, so afterwards RvSystem() may describe that file and no
// longer the destination of the route.
bool StandardAusgabewege::rahmen(TRaveReportSettingsObject& o, int art, const std::function<void()>& vorDemLauf)
{
    if (!m_dialog._ReportPrepare(o))
        return false;
    m_dialog._Parameter_Setzen(QStringLiteral("TmpDruckID"), QString::number(o.DruckID));
    // Runs between preparation and output, so that what it adds to the parameters or the pages is
    // in place when the report runs. Without a function the step is left out.
    if (vorDemLauf)
        vorDemLauf();
    text2(QStringLiteral("Ausgabe wird ausgeführt ..."));
    // A run that failed made no output: no message of success, mail or copy.
    if (!m_dialog._RvProject_Execute())
        return false;
    // The history route (4) makes no archive copy. For the other routes a failing copy only goes
    // to the log; the output itself is done by then and still counts as successful.
    if (art != 4) {
        QString fehler;
        _Report_DMS_Dokument_Erzeugen(o, art, fehler);
        if (!fehler.isEmpty())
            m_dialog._Protokoll(fehler);
    }
    return true;
}

// Called by the mail route after the mail was handed over and by the Tobit route after the run.
// The event is optional.
void StandardAusgabewege::nachDemDruck(TRaveReportSettingsObject& o)
{
    if (m_dialog.OnReportAfterPrint)
        m_dialog.OnReportAfterPrint(m_dialog, m_dialog.RvProject(), m_dialog.RvSystem(), o);
}

// --- Preview -----------------------------------------------------------------------

bool StandardAusgabewege::DoReport_Vorschau(TRaveReportSettingsObject& Objekt)
{
    // The window is checked before any setting is changed, so a refused preview leaves the output
    // system untouched.
    if (!fenster()) {
        prompts().message(PromptKind::Warning,
                          QStringLiteral("Die Vorschau-Ausgabe kann nicht erstellt werden:\r\n") + ReferenzUngueltig);
        return false;
    }
    reports::Ausgabesystem& s = m_dialog.RvSystem();
    s.statusTitel = Objekt.ReportName + QStringLiteral(" Vorschau ");
    s.ziel = Ziel::Vorschau;
    // A file or mail run before this one may have left its writer here. Only the pointer is
    // cleared; the object still belongs to m_renderer.
    s.renderer = nullptr;
    // Gives null when the dialog has no parent or the parent is not a widget; the preview then
    // opens without an owner.
    s.besitzer = qobject_cast<QWidget*>(m_dialog.parent());
    if (!m_dialog._ReportPrepare(Objekt))
        return false;
    m_dialog._Parameter_Setzen(QStringLiteral("TmpDruckID"), QString::number(Objekt.DruckID));
    m_dialog._Parameter_Setzen(QStringLiteral("TmpSprachKZ"), Objekt.SprachKZ);
    // Runs directly and not through rahmen(), so showing a preview makes no archive copy.
    return m_dialog._RvProject_Execute();
}

// --- Printer -----------------------------------------------------------------------

bool StandardAusgabewege::DoReport_Printer(TRaveReportSettingsObject& Objekt)
{
    // Reports the text through the dialog and returns false, so that a check can end the route in
    // one statement.
    auto fehler = [&](const QString& text) {
        m_dialog.fehlerMelden(text);
        return false;
    };
    text1(QStringLiteral("Ausgabe auf Drucker ..."));
    text2(QStringLiteral("Prüfe Projektdaten ..."));
    if (!fenster())
        return fehler(QStringLiteral("Die Datei kann nicht erstellt werden:\r\n") + ReferenzUngueltig);

    text2(QStringLiteral("Druckereinstellungen laden ..."));
    // Corrected in the object itself, so a count of 0 or -2 reads as 1 for later users of the
    // object as well.
    if (Objekt.AnzahlKopien <= 0)
        Objekt.AnzahlKopien = 1;
    reports::Ausgabesystem& s = m_dialog.RvSystem();
    s.ziel = Ziel::Drucker;
    s.eigeneAusgabe = true;
    s.ausgabeDatei.clear();

    text2(QStringLiteral("Druckereinstellungen zuweisen ..."));
    const QStringList drucker = druckerschicht().drucker();
    const QString name = Objekt.DruckerName.trimmed();
    // Only a given name is looked up, ignoring case. An empty name passes and stands for the
    // default printer in the output system.
    if (!name.isEmpty() && !drucker.contains(name, Qt::CaseInsensitive))
        return fehler(QStringLiteral("Es ist ein Fehler bei der Zuweisung des Druckers \"") + name
                      + QStringLiteral("\" aufgetreten:\r\n\r\n")
                      + QStringLiteral("Den Drucker „%1“ gibt es auf diesem Rechner nicht.").arg(name));
    s.druckerName = name;

    text2(QStringLiteral("Druckereinstellungen zuweisen (Kopien) ..."));
    s.kopien = Objekt.AnzahlKopien;
    text2(QStringLiteral("Druckereinstellungen zuweisen (Drucker) ..."));
    // The index only supplies the name for the status title, but has to be valid before it is used
    // on the list. With three printers 0 to 2 pass; with an empty list every index is refused,
    // even if no printer name was given.
    if (Objekt.DruckerIndex < 0 || Objekt.DruckerIndex >= drucker.size())
        return fehler(QStringLiteral("Es ist ein Fehler bei der Ermittlung des Zieldruckers aufgetreten:\r\n\r\n")
                      + QStringLiteral("Die Druckerliste hat keinen Eintrag %1.").arg(Objekt.DruckerIndex));
    s.statusTitel = Objekt.ReportName + QStringLiteral(" Ausdruck auf ") + drucker[Objekt.DruckerIndex];
    s.druckerTitel = Objekt.ReportName;

    text2(QStringLiteral("Druckereinstellungen zuweisen (Druckerschacht) ..."));
    const QString schacht = Objekt.OutputBinStr.trimmed();
    // Cleared first, so that the tray of an earlier job does not carry over when this report names
    // none.
    s.schacht.clear();
    if (!schacht.isEmpty()) {
        // Trays belong to one printer, so without a name those of the default printer are
        // searched.
        const QString ziel = name.isEmpty() ? druckerschicht().standardDrucker() : name;
        // The number 0 means that the printer has no such tray. The route then stops before
        // anything is printed, and does not fall back to another tray.
        if (Druckerschicht::schachtNummer(druckerschicht().schaechte(ziel), schacht) == 0) {
            prompts().message(PromptKind::Warning, QStringLiteral("Der Druckerschacht \"") + schacht
                                                       + QStringLiteral("\" konnte nicht zugewiesen werden!"));
            return false;
        }
        s.schacht = schacht;
    }

    // Everything is set by now; 6 marks the run as printer output for the archive copy.
    s.renderer = nullptr;
    return rahmen(Objekt, 6);
}

// --- File --------------------------------------------------------------------------

bool StandardAusgabewege::exportDateiPruefen(TRaveReportSettingsObject& o, bool& weiter)
{
    // Two results leave this method: the return value is false when the export is impossible,
    // while `weiter` becomes false when the user keeps the existing file. Callers therefore test
    // the return value first and then `weiter`. It is shared by the file route and the print jobs.
    weiter = true;
    text1(o.ExportDatei);
    text2(QStringLiteral("Ausgabedatei in Datei wird vorbereitet. Bitte warten ..."));
    text2(QStringLiteral("Prüfe Projektdaten ..."));
    if (!fenster()) {
        prompts().message(PromptKind::Warning, QStringLiteral("Die Datei kann nicht erstellt werden:\r\n") + ReferenzUngueltig);
        return false;
    }
    text2(QStringLiteral("Prüfe Ausgabedatei ..."));
    // Tests the bare file name, not the full path in ExportDatei, which could still hold a folder
    // when the name is missing.
    if (o.ExportDateiname.trimmed().isEmpty()) {
        prompts().message(PromptKind::Warning, QStringLiteral("Die Export-Datei \"") + o.ExportDateiname
                                                   + QStringLiteral("\" des Reports \"") + o.ReportName
                                                   + QStringLiteral("\" ist ungültig."));
        return false;
    }
    m_dialog.RvSystem().statusTitel = o.ReportName + QStringLiteral(" Export nach ") + o.ExportDatei;
    text2(QStringLiteral("Ausgabedatei wird erstellt ..."));
    // The question comes up only if the file exists, as the second part is not evaluated
    // otherwise. Any answer but Yes keeps the old file.
    if (QFileInfo::exists(o.ExportDatei)
        && prompts().message(PromptKind::Question,
                             QStringLiteral("Die Datei \"") + o.ExportDatei
                                 + QStringLiteral("\" ist schon vorhanden!\r\n\r\nMöchten Sie die Datei "
                                                  "durch die neue Datei ersetzen?"),
                             PromptButton::Yes | PromptButton::No)
               != PromptButton::Yes) {
        // Refusing also clears the Historie flag of the dialog, and the method still returns true,
        // since the user's choice is not an error.
        m_dialog.Historie = false;
        weiter = false;
    }
    return true;
}

bool StandardAusgabewege::DoReport_Datei(TRaveReportSettingsObject& Objekt)
{
    bool weiter = true;
    if (!exportDateiPruefen(Objekt, weiter))
        return false;
    // A refused replacement ends the route as a success without a run.
    if (!weiter)
        return true;
    if (!_Renderer_Setzen(Objekt.ExportDatei, Objekt.ExportFormat))
        return false;
    text2(QStringLiteral("Ausgabe vorbereiten ..."));
    // The message below is shown only when the run brought its file; after a failure the route
    // ends here.
    if (!rahmen(Objekt, 3))
        return false;
    prompts().message(PromptKind::Information,
                      QStringLiteral("Die Datei wurde in folgendes Verzeichnis exportiert:\r\n\r\n") + Objekt.ExportDatei);
    return true;
}

// --- E-mail ------------------------------------------------------------------------

bool StandardAusgabewege::_MAPIMail_Senden(const QString& Empfaenger, const QString& Betreff, const QStringList& Dateien,
                                           const QString& Text)
{
    // Lives until the method returns, so the hourglass also covers the message boxes below.
    Sanduhr sanduhr;
    TMAPIMail mail(&m_dialog);
    // A blank address is left out, so the list of recipients holds no empty entry.
    if (!Empfaenger.trimmed().isEmpty())
        mail.Recipients << Empfaenger;
    mail.Subject = Betreff;
    mail.Body = Text;
    for (const QString& datei : Dateien) {
        // A missing file costs a warning but does not stop the mail, which goes on with the
        // remaining attachments.
        if (QFileInfo(datei).isFile())
            mail.Attachments << datei;
        else
            prompts().message(PromptKind::Warning, QStringLiteral("Die Datei ") + datei
                                                       + QStringLiteral("\r\nkonnte nicht an das E-Mail angehängt werden!"));
    }
    mail.EditDialog = true;
    bool gesendet = false;
    try {
        // An exception from the mail layer counts like a false result; both lead to the same
        // message below, and the caller gets false.
        gesendet = mail.Send();
    } catch (const std::exception&) {
        gesendet = false;
    }
    if (!gesendet)
        prompts().message(PromptKind::Error, QStringLiteral("Fehler beim Erstellen des E-Mails!"));
    return gesendet;
}

namespace {

// The client text of EmailPgm; every client gets the mail through the
// mail layer's composer.
QString mailClientText(const QString& emailPgm)
{
    // Serves only the status line and does not choose a client. A program that is not listed gives
    // an empty text, so the status line then shows empty quotes.
    const QString pgm = gross(emailPgm);
    if (pgm == QLatin1String("OUTLOOK"))
        return QStringLiteral("MS-Outlook");
    if (pgm == QLatin1String("OUTLOOK EXPRESS"))
        return QStringLiteral("Outlook Express");
    if (pgm == QLatin1String("WINDOWS 7 MAIL"))
        return QStringLiteral("Windows Live Mail / Windows 7 Mail-Client");
    if (pgm == QLatin1String("MAPI-2"))
        return QStringLiteral("Windows MAPI-2-Client");
    return {};
}

} // namespace

// Writes the report into a new file, then hands that file to the mail layer as an attachment. The
// file is not deleted here, because the composer may still need it.
bool StandardAusgabewege::DoReport_EMail(TRaveReportSettingsObject& Objekt)
{
    text1(Objekt.ExportDatei);
    text2(QStringLiteral("Ausgabedatei als E-Mail wird vorbereitet. Bitte warten ..."));
    text2(QStringLiteral("Prüfe Projektdaten ..."));
    if (!fenster()) {
        prompts().message(PromptKind::Warning,
                          QStringLiteral("Die E-Mail kann nicht versendet werden:\r\n") + ReferenzUngueltig);
        return false;
    }
    try {
        m_dialog.RvSystem().statusTitel = Objekt.ReportName + QStringLiteral(" als E-Mail an ") + Objekt.EMailEmpfaenger;
        text2(QStringLiteral("E-Mail-Einstellungen laden ..."));
        // An empty name would leave only the folder as the path of the attachment.
        if (Objekt.ExportDateiname.trimmed().isEmpty()) {
            prompts().message(PromptKind::Warning, QStringLiteral("Die Export-Datei \"") + Objekt.ExportDateiname
                                                       + QStringLiteral("\" des Reports \"") + Objekt.ReportName
                                                       + QStringLiteral("\" ist ungültig."));
            return false;
        }
        // Without a user folder the attachment goes where the exports go;
        // an attachment of an earlier mail (maybe still open in the
        // composer) is never overwritten.
        const QString ordner = !Objekt.UserDir.isEmpty()             ? Objekt.UserDir
                               : !Objekt.ExportVerzeichnis.isEmpty() ? Objekt.ExportVerzeichnis
                                                                     : programmOrdner();
        // The extension is set before the search for a free name; in the other order the check
        // would look at a name that is not the one written.
        const QString anhang = TRavePrintDialog::_Dateiname_Eindeutig(TRavePrintDialog::_Dateiendung_Setzen(
            mitTrenner(ordner) + Objekt.ExportDateiname, Objekt.ExportFormat.trimmed()));
        if (!_Renderer_Setzen(anhang, Objekt.ExportFormat))
            return false;
        // The archive copy is made in here, before the mail is handed over, so a mail that then
        // fails may already have left one in the archive.
        if (!rahmen(Objekt, 2))
            return false;

        text2(QStringLiteral("E-Mail-Anlagen zusammenstellen ..."));
        const QStringList anlagen{anhang};
        text2(QStringLiteral("E-Mail-Client ermitteln ..."));
        text2(QStringLiteral("E-Mail an Client \"") + mailClientText(m_dialog.EmailPgm) + QStringLiteral("\" übertragen ..."));
        // _MAPIMail_Senden has already told the user about a failure. The event after printing is
        // raised only for a mail that was handed over.
        if (!_MAPIMail_Senden(Objekt.EMailEmpfaenger, Objekt.EMailBetreff, anlagen, Objekt.EMailText))
            return false;
        nachDemDruck(Objekt);
        return true;
    } catch (const std::exception& e) {
        m_dialog.fehlerMelden(QStringLiteral("Es ist ein Fehler beim Senden der E-Mail aufgetreten.\r\n\r\n") + fehlerText(e));
        return false;
    }
}

// --- Fax ---------------------------------------------------------------------------

bool StandardAusgabewege::DoReport_Fax(TRaveReportSettingsObject& Objekt)
{
    // Checks the window, tells the user that fax output is not available and returns false on both
    // paths; no run is started and the output system is not touched.
    text1(Objekt.ExportDatei);
    text2(QStringLiteral("Ausgabedatei als Fax wird vorbereitet. Bitte warten ..."));
    text2(QStringLiteral("Prüfe Projektdaten ..."));
    if (!fenster()) {
        prompts().message(PromptKind::Warning,
                          QStringLiteral("MS-Fax-Konsole: Das Fax kann nicht erstellt werden:\r\n"
                                         "Die Referenz zum Drucken-Dialog ist ungültig."));
        return false;
    }
    text2(QStringLiteral("Fax-Einstellungen laden ..."));
    // This system has no fax service to render into.
    prompts().message(PromptKind::Error,
                      QStringLiteral("MS-Fax-Konsole: Es ist ein Fehler bei der Vorbereitung zum Senden per Fax "
                                     "aufgetreten:\r\n\r\nDie Ausgabe als Fax ist auf diesem Rechner nicht verfügbar."));
    return false;
}

// Builds the command text for the fax server, or returns an empty text for a number it does not
// accept. With the number 123, an empty template gives "@@number 123" and the template "An #N"
// gives "An 123".
QString StandardAusgabewege::_Tobit_Faxtext(const QString& Vorlage, const QString& FaxNr)
{
    // One leading plus sign and then digits. The number is not trimmed or cleaned up first: "+123"
    // passes, while "12 3", "12/3" and an empty number fail.
    static const QRegularExpression nummer(QStringLiteral("^\\+?[0-9]+$"));
    if (!nummer.match(FaxNr).hasMatch())
        return {};
    if (Vorlage.trimmed().isEmpty())
        return QStringLiteral("@@number ") + FaxNr;
    QString text = Vorlage;
    // Only the first "#N" is replaced, and a template without one is returned unchanged. The
    // placeholder is two characters long, hence the 2 below.
    const qsizetype stelle = text.indexOf(QLatin1String("#N"));
    if (stelle >= 0)
        text.replace(stelle, 2, FaxNr);
    return text;
}

void StandardAusgabewege::_Add_Report_DataText_Compo(const QString& Report, const QString& Text)
{
    (void)Text; // the page prints the parameter, set before
    // The field is bound to the parameter by name, so TmpTobitFaxNr has to be set before the run.
    // If it cannot be added, the user gets a message and the run still goes ahead.
    if (!m_dialog.RvProject().datentextHinzufuegen(Report, QStringLiteral("CompoName"),
                                                   QStringLiteral("Param.TmpTobitFaxNr"), QRectF(1, 1, 120, 6), 10,
                                                   QColor(Qt::red)))
        prompts().message(PromptKind::Error, QStringLiteral("Fehler in _Add_Report_DataText_Compo"));
}

// Prints the report on the fax printer of the current user, with the command text placed on the
// page as a field. The number and the printer are checked before the destination is changed.
bool StandardAusgabewege::DoReport_Tobit(TRaveReportSettingsObject& Objekt)
{
    text1(Objekt.ExportDatei);
    text2(QStringLiteral("Ausgabedatei als Tobit-Fax wird vorbereitet. Bitte warten ..."));
    text2(QStringLiteral("Prüfe Projektdaten ..."));
    if (!fenster()) {
        prompts().message(PromptKind::Warning, QStringLiteral("Die Datei kann nicht erstellt werden:\r\n"
                                                              "Die Referenz zum Drucken-Dialog ist ungültig."));
        return false;
    }
    // The number goes into the command text the fax server reads: anything
    // but digits could add commands of its own.
    const QString faxText = _Tobit_Faxtext(m_dialog.CurrentUserFaxParam, Objekt.FaxNr);
    // An empty faxText is how _Tobit_Faxtext reports a number it refuses.
    if (Objekt.FaxNr.trimmed().isEmpty() || faxText.isEmpty()) {
        prompts().message(PromptKind::Warning, QStringLiteral("Tobit: Die Faxnummer für den Versand des Report \"")
                                                   + Objekt.ReportName + QStringLiteral("\" ist ungültig: \"")
                                                   + Objekt.FaxNr + QStringLiteral("\""));
        return false;
    }
    text2(QStringLiteral("Tobit-Fax-Einstellungen laden ..."));
    reports::Ausgabesystem& s = m_dialog.RvSystem();
    const QStringList drucker = druckerschicht().drucker();
    const QString faxDrucker = m_dialog.CurrentUserFaxDrucker.trimmed();
    // Unlike in the printer route, an empty name does not stand for the default printer: it has to
    // be found in the list like any other name, so that a fax does not come out on paper.
    if (!drucker.contains(faxDrucker, Qt::CaseInsensitive)) {
        prompts().message(PromptKind::Error,
                          QStringLiteral("Tobit: Es ist ein Fehler bei der Vorbereitung zum Senden per Fax aufgetreten:\r\n\r\n")
                              + QStringLiteral("Den Drucker „%1“ gibt es auf diesem Rechner nicht.").arg(faxDrucker));
        return false;
    }
    s.ziel = Ziel::Drucker;
    s.eigeneAusgabe = true;
    s.ausgabeDatei.clear();
    s.druckerName = faxDrucker;
    // A fixed count: AnzahlKopien of the report has no effect on a fax.
    s.kopien = 1;
    // The index serves only the title here, so an invalid one falls back to the name of the fax
    // printer, where the printer route would stop.
    const bool indexGueltig = Objekt.DruckerIndex >= 0 && Objekt.DruckerIndex < drucker.size();
    s.statusTitel = Objekt.ReportName + QStringLiteral(" Ausdruck auf ")
                    + (indexGueltig ? drucker[Objekt.DruckerIndex] : faxDrucker);
    s.druckerTitel = Objekt.ReportName;
    // The tray was chosen for the report's own printer. It is cleared in the object too, so later
    // users of the object no longer see it.
    Objekt.OutputBinStr.clear();
    s.schacht.clear();
    s.renderer = nullptr;

    // Number and field are added after _ReportPrepare and before the run. The lambda may capture
    // by reference because rahmen() calls it before returning.
    if (!rahmen(Objekt, 5, [&] {
            m_dialog._Parameter_Setzen(QStringLiteral("TmpTobitFaxNr"), faxText);
            _Add_Report_DataText_Compo(Objekt.Report, faxText);
        }))
        return false;
    nachDemDruck(Objekt);
    return true;
}

// --- History -----------------------------------------------------------------------

bool StandardAusgabewege::DoReport_Historie(TRaveReportSettingsObject& Objekt)
{
    // With "N" there is nothing to write, which counts as success. Any other value, an empty one
    // included, writes the file.
    if (Objekt.PDFSpeichern == QLatin1String("N"))
        return true;
    text1(Objekt.ExportDatei);
    text2(QStringLiteral("Historie wird vorbereitet ..."));
    text2(QStringLiteral("Prüfe Projektdaten ..."));
    if (!fenster()) {
        prompts().message(PromptKind::Warning, QStringLiteral("Die Datei kann nicht erstellt werden:\r\n"
                                                              "Die Referenz zum Drucken-Dialog ist ungültig."));
        return false;
    }
    m_dialog.RvSystem().statusTitel = Objekt.ReportName + QStringLiteral(" Export nach ") + Objekt.ExportDatei;
    // There is no question about an existing file here, in contrast to the file route.
    if (!_Renderer_Setzen(Objekt.ExportDatei, Objekt.ExportFormat))
        return false;
    text2(QStringLiteral("Historie wird vorbereitet ..."));
    // With 4, rahmen() skips the archive copy, so the history file is the only output.
    return rahmen(Objekt, 4);
}

// --- Archive copy ------------------------------------------------------------------

QStringList StandardAusgabewege::_Briefkopf_Zeilen(const QStringList& Zeilen)
{
    QStringList ergebnis;
    // The whole line has to match, ignoring case: "tmpausgabe=drucker" is replaced, while
    // "TmpAusgabe=Drucker_2" and lines for other parameters pass through unchanged. Number and
    // order of the lines stay the same.
    for (const QString& zeile : Zeilen)
        ergebnis << (zeile.compare(QLatin1String("TmpAusgabe=Drucker"), Qt::CaseInsensitive) == 0
                         ? QStringLiteral("TmpAusgabe=Drucker_Mit_Briefkopf")
                         : zeile);
    return ergebnis;
}

bool StandardAusgabewege::dmsVorgesehen(const TRaveReportSettingsObject& o) const
{
    // Only "N" switches the copy off for a report; an empty value leaves it on. The window is
    // tested before KopieDMS() is called on it, and the event has to be set because dmsAbfragen
    // calls it without a further test.
    return o.DMSDokumentErzeugen != QLatin1String("N") && !gross(o.DokumenteTypKlasse).isEmpty() && fenster()
           && fenster()->KopieDMS() && m_dialog.OnBeforeDokToDMS;
}

// Lets the event fill in folder, prefix, ticket number, name, extension and class of the archive
// file, then makes sure that the folder exists. False means that no copy is to be made. Call it
// only after dmsVorgesehen() returned true.
bool StandardAusgabewege::dmsAbfragen(TRaveReportSettingsObject& o, int art, DmsZiel& z)
{
    z.artText = _AusgabeArt_Text(art);
    // Starts as false, so a handler has to agree explicitly.
    bool weiter = false;
    m_dialog.OnBeforeDokToDMS(m_dialog, m_dialog.RvProject(), m_dialog.RvSystem(), o, z.artText, z.ordner, z.praefix,
                              z.ticketNr, z.dateiname, z.endung, z.klasse, weiter);
    if (!weiter)
        return false;
    // The callers add one separator themselves, so "D:/DMS//" has to become "D:/DMS". A folder
    // made only of separators ends up empty and is refused below.
    while (z.ordner.endsWith(QLatin1Char('/')) || z.ordner.endsWith(QLatin1Char('\\')))
        z.ordner.chop(1);
    if (z.ordner.trimmed().isEmpty())
        return false;
    QDir().mkpath(z.ordner);
    // The check on the folder itself decides, so it does not matter whether mkpath created it or
    // it was there before.
    return QFileInfo(z.ordner).isDir();
}

// Judges the result by whether the file exists and passes that on to the event, which is raised in
// both cases. The caller has to test that OnAfterDokToDMS is set.
void StandardAusgabewege::dmsMelden(TRaveReportSettingsObject& o, const DmsZiel& z, const QString& ziel)
{
    const bool vorhanden = QFileInfo::exists(ziel);
    if (!vorhanden) {
        text2(QStringLiteral("Dokument für das DMS fehlgeschlagen!"));
        prompts().message(PromptKind::Error,
                          QStringLiteral("Das Erstellen des Dokuments für das DMS ist aufgrund eines unbekannten "
                                         "Problems fehlgeschlagen.\r\nBitte wiederholen Sie die Ausgabe des Dokuments."));
    } else {
        text2(QStringLiteral("Dokument für das DMS speichern ..."));
    }
    m_dialog.OnAfterDokToDMS(m_dialog, m_dialog.RvProject(), m_dialog.RvSystem(), o, z.artText, z.praefix, z.ticketNr,
                             ziel, z.klasse, vorhanden);
}

// Makes the archive copy by running the report a second time, as a PDF with letterhead. Exceptions
// in the steps do not leave the method: their texts are collected in Fehlertext, which rahmen()
// writes to the log. The step numbers appear in those texts.
void StandardAusgabewege::_Report_DMS_Dokument_Erzeugen(TRaveReportSettingsObject& Objekt, int Art, QString& Fehlertext)
{
    if (!dmsVorgesehen(Objekt))
        return;
    // Catches errors for each step separately, so that step 6 still informs the event after step 4
    // has thrown.
    auto schritt = [&](int nummer, const std::function<void()>& arbeit) {
        try {
            arbeit();
        } catch (const std::exception& e) {
            Fehlertext += QStringLiteral("_Report_DMS_Dokument_Erzeugen: Step %1: FEHLER: ").arg(nummer) + fehlerText(e)
                          + QLatin1Char('\n');
        }
    };

    DmsZiel z;
    bool bereit = false;
    schritt(2, [&] {
        text2(QStringLiteral("Dokument für das DMS vorbereiten / erstellen ..."));
        bereit = dmsAbfragen(Objekt, Art, z);
    });
    // `bereit` is also false if the event threw in step 2; no file name is known then, and the
    // remaining steps are skipped.
    if (!bereit)
        return;
    // The ticket number is not part of this name, other than in _DMS_Kopie_Erzeugen. The extension
    // needs its own dot: "D:/DMS", "R_", "Brief" and ".pdf" give "D:/DMS/R_Brief.pdf".
    const QString ziel = z.ordner + QLatin1Char('/') + z.praefix + z.dateiname + z.endung;

    // Stays false when the format is refused, the run fails or an exception is thrown; step 5 then
    // does not wait.
    bool gelaufen = false;
    schritt(4, [&] {
        // Replaces the destination of the route that was just run. The return below leaves only
        // this step; steps 5 and 6 follow all the same.
        if (!_Renderer_Setzen(ziel, QStringLiteral("PDF")))
            return;
        // The archive keeps the letterhead version.
        const QHash<QString, QVariant> parameter = m_dialog.RvProject().parameter();
        // Goes through a local copy, because the loop changes the parameters of the project.
        for (auto it = parameter.cbegin(); it != parameter.cend(); ++it) {
            const QString zeile = it.key() + QLatin1Char('=') + it.value().toString();
            const QString neu = _Briefkopf_Zeilen({zeile}).constFirst();
            // Cuts the name and the equals sign off again: "TmpAusgabe" has 10 characters, so
            // mid(11) leaves "Drucker_Mit_Briefkopf".
            if (neu != zeile)
                m_dialog._Parameter_Setzen(it.key(), neu.mid(it.key().size() + 1));
        }
        // Also covers projects in which the parameter is missing or holds another value than
        // "Drucker". The value is not reset after the run.
        m_dialog._Parameter_Setzen(QStringLiteral("TmpAusgabe"), QStringLiteral("Drucker_Mit_Briefkopf"));
        gelaufen = m_dialog._RvProject_Execute();
    });

    schritt(5, [&] {
        // The file is written before the run returns; a run that failed
        // brings none, so there is nothing to wait for then.
        for (int i = 1; gelaufen && i <= 15 && !QFileInfo::exists(ziel); ++i) {
            Fehlertext += QStringLiteral("_Report_DMS_Dokument_Erzeugen: Warten %1\n").arg(i);
            _Warten(1000);
        }
    });

    schritt(6, [&] {
        // Also reached when the run failed, so the event learns of both outcomes.
        if (m_dialog.OnAfterDokToDMS)
            dmsMelden(Objekt, z, ziel);
    });
}

// Archives a file that already exists by copying it, without running the report again. The print
// jobs use it, whose files may have been split or merged after the run.
void StandardAusgabewege::_DMS_Kopie_Erzeugen(TRaveReportSettingsObject& Objekt, int Art, const QString& Pfad)
{
    DmsZiel z;
    // The order matters: dmsVorgesehen() makes sure that the event is set before dmsAbfragen()
    // calls it, and the event is not asked for a target when there is no file to copy.
    if (!dmsVorgesehen(Objekt) || !QFileInfo(Pfad).isFile() || !dmsAbfragen(Objekt, Art, z))
        return;
    // Here the ticket number stands between prefix and name: "R_", 12, "_Brief" and ".pdf" give
    // "R_12_Brief.pdf".
    const QString ziel = z.ordner + QLatin1Char('/') + z.praefix + QString::number(z.ticketNr) + z.dateiname + z.endung;
    // QFile::copy does not overwrite, so an older file of that name has to go first.
    if (QFileInfo::exists(ziel))
        QFile::remove(ziel);
    QFile::copy(Pfad, ziel);
    if (m_dialog.OnAfterDokToDMS)
        dmsMelden(Objekt, z, ziel);
}

// Looks the printer up regardless of case and outer blanks and then asks for the trays under the
// name as listed. An unknown printer throws, while an unknown tray comes back as 0.
int StandardAusgabewege::_Druckerschacht_Nummer(const QString& Drucker, const QString& Schacht)
{
    QString name;
    for (const QString& eintrag : druckerschicht().drucker())
        if (gross(eintrag) == gross(Drucker))
            name = eintrag;
    if (name.isEmpty())
        throw std::runtime_error(QStringLiteral("Den Drucker „%1“ gibt es auf diesem Rechner nicht.")
                                     .arg(Drucker)
                                     .toStdString());
    return Druckerschicht::schachtNummer(druckerschicht().schaechte(name), Schacht);
}

// Waits without freezing the program: events are still processed, so other code of the program may
// run in the meantime.
void StandardAusgabewege::_Warten(int Millisekunden)
{
    // Without a running application there are no timer events, and exec() would have nothing to
    // end it.
    if (QCoreApplication::closingDown() || !QCoreApplication::instance())
        return;
    // A quit ends every running event loop, this one too.
    QEventLoop schleife;
    // Has to be set before exec(), which blocks until the timer fires. A negative time counts as
    // 0. If the loop ends early, its destruction also cancels the pending timer.
    QTimer::singleShot(qMax(0, Millisekunden), &schleife, &QEventLoop::quit);
    schleife.exec();
}

// --- Print jobs --------------------------------------------------------------------

TRaveReportSettingsObject* StandardAusgabewege::objektMitNr(int nr) const
{
    // Returns the first match, or null if the number is not in the list. The list keeps the
    // ownership, so the pointer is good only while the entry stays there.
    for (const auto& o : m_dialog.ReportListe())
        if (o->Nr == nr)
            return o.get();
    return nullptr;
}

bool StandardAusgabewege::DoReport_DruckJob(TRaveReportSettingsObject& Objekt, int Art)
{
    // The groups belong to one report and start afresh with each call, whereas DruckJobDateien and
    // TemporaereDateien go on growing over the reports of a job.
    GruppenNamen.clear();
    GruppenSeiten.clear();
    GruppenDokumente.clear();
    bool weiter = true;
    if (!exportDateiPruefen(Objekt, weiter))
        return false;
    if (!weiter)
        return true;

    const QString datei = Objekt.ExportDatei;
    try {
        if (!_Renderer_Setzen(datei, Objekt.ExportFormat))
            return false;
        text2(QStringLiteral("Ausgabe vorbereiten ..."));
        // Does not go through rahmen(), so no archive copy is made at this point;
        // _DruckJob_Ausgeben makes it from the finished files.
        if (!m_dialog._ReportPrepare(Objekt))
            return false;
        m_dialog._Parameter_Setzen(QStringLiteral("TmpDruckID"), QString::number(Objekt.DruckID));
        text2(QStringLiteral("Ausgabe wird ausgeführt ... bitte warten ..."));
        if (!m_dialog._RvProject_Execute())
            return false;
        // Noted only after a successful run, so the list does not name files that were not
        // written.
        TemporaereDateien << datei;
        text2(QStringLiteral("Ausgabe wird ausgeführt ... beendet"));

        if (m_dialog.OnGetPDFGroupPageList) {
            text2(QStringLiteral("Dokumentengruppen ermitteln ..."));
            m_dialog.OnGetPDFGroupPageList(m_dialog, datei, GruppenNamen, GruppenSeiten);
            text2(QStringLiteral("Dokumentengruppen ermitteln ... beendet"));
        }
        // Without groups the whole file forms one group named "ALLE", which later matches outside
        // documents of any section. A single group also keeps the whole file, under its own name;
        // only two or more groups are split.
        if (GruppenNamen.isEmpty()) {
            GruppenNamen = {QStringLiteral("ALLE")};
            GruppenSeiten = {QStringLiteral("ALLE")};
            GruppenDokumente = {datei};
        } else if (GruppenNamen.size() == 1) {
            GruppenDokumente = {datei};
        } else if (m_dialog.OnSplittPDF) {
            text2(QStringLiteral("Dokument splitten ..."));
            m_dialog.OnSplittPDF(m_dialog, datei, GruppenNamen, GruppenSeiten, GruppenDokumente);
            text2(QStringLiteral("Dokument splitten ... beendet"));
        }
    } catch (const std::exception& e) {
        prompts().message(PromptKind::Error,
                          QStringLiteral("Es ist ein Fehler beim Erzeugen des Reports aufgetreten:\r\n\r\n") + fehlerText(e));
        return false;
    }

    // Adds a row unless its path is already listed; the first row for a path wins. An outside
    // document that fits several groups therefore appears once, with the first of these groups.
    // The row is taken by value because its file name and image index are filled in here.
    auto aufnehmen = [&](DruckJobZeile zeile) {
        for (const DruckJobZeile& z : std::as_const(DruckJobDateien))
            if (z.pfad == zeile.pfad)
                return;
        zeile.datei = QFileInfo(zeile.pfad).fileName();
        if (m_dialog.OnGetDokumentImageIndex)
            m_dialog.OnGetDokumentImageIndex(&m_dialog, zeile.pfad, zeile.bildIndex);
        DruckJobDateien << zeile;
    };

    if (m_dialog.OnMergeDokumente) {
        text2(QStringLiteral("PDF-Dokumente zusammenfassen ... bitte warten ..."));
        // Stops at the shorter list, since the split event may return fewer documents than there
        // are group names.
        for (qsizetype g = 0; g < GruppenNamen.size() && g < GruppenDokumente.size(); ++g) {
            const QString& gruppe = GruppenNamen[g];
            QStringList liste;
            for (const ExternesDokument& d : std::as_const(Dokumente)) {
                // A marked document is merged into the group it belongs to, if it names this
                // report. An unmarked one with the default "Ja" becomes a row of its own, if it
                // names this report or none. A marked document of another report is passed over.
                // For the unmarked ones the file ending decides about "J" or "N", so "Plan.pdf"
                // gets "J" and "Plan.doc" gets "N".
                const bool zumReport = gross(d.report) == gross(Objekt.ReportName);
                if (d.markiert && zumReport && (gruppe == QLatin1String("ALLE") || d.bereich == gruppe))
                    liste << d.pfad;
                else if (!d.markiert && d.druckVorgabe == QLatin1String("Ja") && (gross(d.report).isEmpty() || zumReport))
                    aufnehmen(DruckJobZeile{{}, Art, gruppe,
                                            d.pfad.endsWith(QLatin1String(".PDF"), Qt::CaseInsensitive)
                                                ? QStringLiteral("J")
                                                : QStringLiteral("N"),
                                            QStringLiteral("J"), QStringLiteral("N"), Objekt.Nr, d.pfad, -1});
            }
            // The event has to set this to true. Otherwise the user is warned with the list of
            // documents, and the job goes on with the next group.
            bool erfolgreich = false;
            m_dialog.OnMergeDokumente(m_dialog, liste, GruppenDokumente[g], erfolgreich);
            if (!erfolgreich)
                prompts().message(PromptKind::Warning,
                                  QStringLiteral("Für das Dokument \"") + GruppenDokumente[g] + QStringLiteral("\"\r\n")
                                      + QStringLiteral("der Gruppe \"") + gruppe
                                      + QStringLiteral("\" konnten nicht alle Dokumente der Liste zusammengefasst werden:")
                                      + QStringLiteral("\r\n\r\n") + liste.join(QStringLiteral("\r\n")));
        }
        text2(QStringLiteral("PDF-Dokumente zusammenfassen ... beendet"));
    }

    // The documents of the report come after its outside documents in the list. value(g) gives an
    // empty group name, and no invalid access, if there are more documents than names.
    for (qsizetype g = 0; g < GruppenDokumente.size(); ++g)
        aufnehmen(DruckJobZeile{{}, Art, GruppenNamen.value(g), QStringLiteral("J"), QStringLiteral("J"),
                                QStringLiteral("J"), Objekt.Nr, GruppenDokumente[g], -1});
    return true;
}

// Puts out what the calls of DoReport_DruckJob have collected: first the printer rows one by one,
// then one mail for each recipient. DruckJobDateien is not emptied here, so a second call would
// put out the same rows again.
void StandardAusgabewege::_DruckJob_Ausgeben()
{
    if (m_dialog.OnPrintPDF) {
        for (const DruckJobZeile& zeile : std::as_const(DruckJobDateien)) {
            // Only rows for the printer that are marked as printable PDF; others, such as a ".doc"
            // document, are passed over.
            if (zeile.art != 6 || zeile.pdfDruckbar != QLatin1String("J"))
                continue;
            // A row holds just the number of its report; if that report is no longer in the list,
            // the row is skipped.
            TRaveReportSettingsObject* o = objektMitNr(zeile.nr);
            if (!o)
                continue;
            // Without its cover sheet a report with outside documents starts at page 2.
            const int vonSeite =
                o->ExterneDokumente == QLatin1String("J") && o->MitDeckblattDrucken == QLatin1String("N") ? 2 : -1;
            // Stays 0 if the printer is unknown. That error goes only to the log, and the file is
            // still passed to the print event.
            int schacht = 0;
            try {
                schacht = _Druckerschacht_Nummer(o->DruckerName, o->OutputBinStr);
            } catch (const std::exception& e) {
                m_dialog._Protokoll(QStringLiteral("StandardAusgabewege._DruckJob_Ausgeben(): Fehler: ") + fehlerText(e),
                                    true);
            }
            m_dialog.OnPrintPDF(m_dialog, zeile.pfad, o->DruckerName, o->OutputBinStr, o->OutputBinStr, schacht, schacht,
                                o->AnzahlKopien, true, vonSeite, -1);
            // The archive gets the same file that was just handed to printing.
            _DMS_Kopie_Erzeugen(*o, 6, zeile.pfad);
        }
    }

    // Recipients are compared in upper case and without outer blanks, so different spellings share
    // one mail. An empty recipient forms a group too, and its mail is handed over without an
    // address.
    QStringList empfaenger;
    for (const DruckJobZeile& zeile : std::as_const(DruckJobDateien)) {
        const TRaveReportSettingsObject* o = objektMitNr(zeile.nr);
        if (zeile.art == 2 && zeile.anhang == QLatin1String("J") && o && !empfaenger.contains(gross(o->EMailEmpfaenger)))
            empfaenger << gross(o->EMailEmpfaenger);
    }
    for (const QString& an : std::as_const(empfaenger)) {
        TRaveReportSettingsObject* erster = nullptr;
        QStringList anlagen;
        for (const DruckJobZeile& zeile : std::as_const(DruckJobDateien)) {
            TRaveReportSettingsObject* o = objektMitNr(zeile.nr);
            // The same conditions as in the collecting loop above, so at least one row matches
            // each recipient and `erster` is set when it is used below.
            if (zeile.art != 2 || zeile.anhang != QLatin1String("J") || !o || gross(o->EMailEmpfaenger) != an)
                continue;
            // Address, subject and text come from the first report of the recipient; those of the
            // others are not used, only their files.
            if (!erster)
                erster = o;
            anlagen << zeile.pfad;
            _DMS_Kopie_Erzeugen(*o, 2, zeile.pfad);
        }
        text2(QStringLiteral("E-Mail-Anlagen zusammenstellen ..."));
        text2(QStringLiteral("E-Mail-Client ermitteln ..."));
        text2(QStringLiteral("E-Mail an Client \"") + mailClientText(m_dialog.EmailPgm) + QStringLiteral("\" übertragen ..."));
        // The result is not needed: a failure has already been shown to the user, and the next
        // recipient still gets a mail.
        _MAPIMail_Senden(erster->EMailEmpfaenger, erster->EMailBetreff, anlagen, erster->EMailText);
    }
}

} // namespace zv

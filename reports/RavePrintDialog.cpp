/*
 * Runs reports for a user: it loads the matching rows from the database, has the settings window
 * choose among them, and sends the chosen ones to preview, e-mail, file, fax or printer. Print()
 * sets the order: checks, OnStarting, _Reporte_Laden, Execute of the settings window, DoReport for
 * the chosen objects, then the closing steps. DoReport shares state with the callbacks of m_system
 * through m_projekt, m_aktuell and m_gesetzt, so one report is handled at a time. Settings window,
 * output routes and progress window are interfaces with replaceable factories. Steps write to
 * m_protokoll, which goes to OnFehlerMelden as a whole when an error occurs.
 */
#include "reports/RavePrintDialog.h"
#include "reports/Ausgabedienste.h"
#include "reports/Ausgabewege.h"
#include "reports/RaveSettingForm.h"
#include "reports/RaveDruckInfo.h"
#include "reports/dataReport.h"

#include "core/DB.h"
#include "core/Dateiname.h"
#include "core/Haupt.h"
#include "database/Connection.h"
#include "database/Query.h"
#include "database/Transaction.h"
#include "platform/ProgrammOrdner.h"
#include "platform/Prompt.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QWidget>

#include <exception>

namespace zv {

namespace {

// Bound as :ALLE and compared with UPPER(USERNAME) and UPPER(USERGRUPPE), so it must stay in
// capitals to match.
const QString AlleMarke = QStringLiteral("<ALLE>");

// Expects a trimmed line: with blanks before the slashes a comment would pass as a report name.
bool istKommentar(const QString& getrimmt)
{
    return getrimmt.startsWith(QLatin1String("//"));
}

// An empty folder stays empty, because a lone slash would turn a relative name into one at the
// root of the file system.
QString mitTrenner(const QString& ordner)
{
    if (ordner.isEmpty() || ordner.endsWith(QLatin1Char('/')))
        return ordner;
    return ordner + QLatin1Char('/');
}

// Start of the last extension in the file name part of the path, or -1.
qsizetype endungsPosition(const QString& pfad)
{
    // The dot counts only behind the last slash: in "a.b/c" the dot is at 1 and the slash at 3, so
    // there is no extension. Without a slash trenner is -1 and a dot at position 0 still counts.
    const qsizetype trenner = pfad.lastIndexOf(QLatin1Char('/'));
    const qsizetype punkt = pfad.lastIndexOf(QLatin1Char('.'));
    return punkt > trenner ? punkt : -1;
}

// Reads the text as UTF-8, which is what toStdString() writes for the exception thrown in
// DoReport, so umlauts survive the way through std::exception.
QString fehlerText(const std::exception& e)
{
    return QString::fromUtf8(e.what());
}

// Replacements shared by all dialogs of the process; an empty member means that the standard
// implementation is used.
struct Fabriken
{
    TRavePrintDialog::EinstellungenFabrik einstellungen;
    TRavePrintDialog::WegeFabrik wege;
    TRavePrintDialog::DruckInfoFabrik info;
};

// A static inside the function is built on first use, so the factories can be set from other
// static initialisers whatever their order.
Fabriken& fabriken()
{
    static Fabriken f;
    return f;
}

// Looks the factory up when a window is needed, not when the dialog is built. A factory set later
// therefore still reaches existing dialogs, unlike those for the output routes and the progress
// window, which the constructor reads once.
std::unique_ptr<DruckEinstellungen> standardEinstellungen(TRavePrintDialog& dialog)
{
    if (fabriken().einstellungen)
        return fabriken().einstellungen(dialog);
    return std::make_unique<TFrmRaveSettingForm>(dialog);
}

} // namespace

// --- Seams -----------------------------------------------------------------------

DruckEinstellungen::~DruckEinstellungen() = default;
Ausgabewege::~Ausgabewege() = default;
DruckInfo::~DruckInfo() = default;

// Default for settings windows that store no documents; DoReport does not use the result.
int DruckEinstellungen::_Rave_Dokument_speichern(const QString&, const QString&, const QString&, const QString&,
                                                 const QString&)
{
    return 0;
}

// --- Component -------------------------------------------------------------------

TRavePrintDialog::TRavePrintDialog(QObject* AOwner)
    : QObject(AOwner)
{
    // Only the way to make the settings window is kept here; the window itself is made in
    // einstellungenErzeugen() when a run needs it. Output routes and progress window exist from
    // the start.
    m_einstellungenFabrik = standardEinstellungen;
    m_wege = fabriken().wege ? fabriken().wege(*this) : std::make_unique<StandardAusgabewege>(*this);
    m_info = fabriken().info ? fabriken().info(*this) : std::make_unique<RaveDruckInfo>();
}

TRavePrintDialog::~TRavePrintDialog()
{
    // The pointer may refer to an object in the list, so it is dropped before the objects are
    // freed.
    m_aktuell = nullptr;
    m_liste.clear();
}

// Replaces all three factories at once; an empty argument brings back the standard for that part.
void TRavePrintDialog::setStandardFabriken(EinstellungenFabrik Einstellungen, WegeFabrik Wege, DruckInfoFabrik Info)
{
    fabriken() = {std::move(Einstellungen), std::move(Wege), std::move(Info)};
}

// Null brings back the standard routes, because DoReport calls through m_wege without testing it.
void TRavePrintDialog::setAusgabewege(std::unique_ptr<Ausgabewege> Wege)
{
    m_wege = Wege ? std::move(Wege) : std::make_unique<StandardAusgabewege>(*this);
}

// Null brings back the standard progress window, as m_info is also used without a test.
void TRavePrintDialog::setDruckInfo(std::unique_ptr<DruckInfo> Info)
{
    m_info = Info ? std::move(Info) : std::make_unique<RaveDruckInfo>();
}

// Adds the text and an empty line as separator. On an error with a handler set, the handler gets
// everything gathered so far and the log is then emptied, so the next error carries only newer
// lines. Without a handler the error flag has no effect and the lines go on gathering.
void TRavePrintDialog::_Protokoll(const QString& Text, bool Fehler)
{
    m_protokoll << Text << QString();
    if (Fehler && OnFehlerMelden) {
        OnFehlerMelden(*this, m_protokoll);
        m_protokoll.clear();
    }
}

// The error reaches the user on one way only: through the handler together with the log, or as a
// message when no handler is set. In the second case the text is not written to the log.
void TRavePrintDialog::fehlerMelden(const QString& text)
{
    if (OnFehlerMelden)
        _Protokoll(text, true);
    else
        prompts().message(PromptKind::Error, text);
}

// Makes the settings window if none exists and starts a new log with it. Later calls change
// nothing until Print() has released the window, so a choice made in it stays readable for
// DoReport.
void TRavePrintDialog::einstellungenErzeugen()
{
    if (m_einstellungen)
        return;
    m_protokoll.clear();
    m_einstellungen = m_einstellungenFabrik ? m_einstellungenFabrik(*this) : standardEinstellungen(*this);
    // The callback stays set between reports and reads m_aktuell when it fires. DoReport sets that
    // pointer for its own duration, so outside a report the handler is not called.
    m_system.OnPrint = [this] {
        if (OnReportPrint && m_aktuell)
            OnReportPrint(*this, m_projekt, m_system, *m_aktuell);
    };
}

int TRavePrintDialog::ausgewaehlt() const
{
    int anzahl = 0;
    for (const auto& objekt : m_liste)
        if (objekt->Ausgeben)
            ++anzahl;
    return anzahl;
}

void TRavePrintDialog::listeLeeren()
{
    m_aktuell = nullptr;
    m_liste.clear();
}

// Gives loading and printing one read-only transaction, which stays open across the reports of a
// run until Print() ends it. False means that no connection is set; failures of the transaction
// itself are not caught here.
bool TRavePrintDialog::transaktionBereit()
{
    if (!IBXDatabase)
        return false;
    // A transaction belongs to its connection, so a changed IBXDatabase needs a new one.
    if (!m_transaktion || m_transaktion->connection() != IBXDatabase) {
        m_transaktion = std::make_unique<db::Transaction>(IBXDatabase);
        m_transaktion->setReadOnly(true);
    }
    if (!m_transaktion->isActive())
        m_transaktion->start();
    return true;
}

// The result tells only whether the run could begin. A veto by OnStarting, a cancelled window, an
// empty list or a failed report also end in pcErr_OK; the other codes stand for a missing required
// value or an empty Reports list.
quint8 TRavePrintDialog::Print()
{
    _Protokoll(QStringLiteral("TRavePrintDialog.Print(): Begin: "));
    // The two required values, with their message and log text.
    const struct
    {
        const QString& wert;
        const char* name;
        const char* fehlt;
        int nummer;
    } pflicht[] = {{ReportDir, "ReportDir", "kein Report-Pfad", 1}, {CurrentUser, "CurrentUser", "kein Benutzername", 2}};
    // The first missing value ends the run, so with both missing only the report path is named,
    // and the log gets number 1.
    for (const auto& p : pflicht) {
        if (!p.wert.isEmpty())
            continue;
        prompts().message(PromptKind::Error, QStringLiteral("Report-Dialog:\r\nEs wurde %1 übergeben!\r\n"
                                                            "Bitte setzen Sie RavePrintDialog.%2 !")
                                                 .arg(QLatin1String(p.fehlt), QLatin1String(p.name)));
        _Protokoll(QStringLiteral("TRavePrintDialog.Print(): Fehler: 'pcErr_DatenFehlen %1'").arg(p.nummer));
        return pcErr_DatenFehlen;
    }
    if (Reports.isEmpty()) {
        _Protokoll(QStringLiteral("TRavePrintDialog.Print(): Fehler: 'pcErr_NoReportsDefine'"));
        return pcErr_NoReportsDefine;
    }
    // DoReport prefers this copy, so a handler that changes ReportDir during the run does not move
    // the folder under the remaining reports.
    m_reportDir = ReportDir;
    einstellungenErzeugen();

    listeLeeren();
    bool weiter = true;
    // A handler that clears weiter skips loading and the settings window, but the closing steps
    // and OnEnding still run.
    if (OnStarting)
        OnStarting(*this, weiter);

    bool drucken = false;
    if (weiter) {
        _Reporte_Laden();
        if (m_liste.empty())
            prompts().message(PromptKind::Error, QStringLiteral("Es stehen keine Reports zur Verfügung"));
        else
            drucken = m_einstellungen->Execute(*this, m_liste);
    }

    if (drucken) {
        m_info->erzeugen(*this);
        int anzahl = 0;
        try {
            anzahl = ausgewaehlt();
        } catch (const std::exception& e) {
            _Protokoll(QStringLiteral("TRavePrintDialog.Print(): Anzahl zu druckender Reporte ermitteln: Fehler: \r\n")
                           + fehlerText(e),
                       true);
        }
        // One try holds the whole loop: an exception that leaves DoReport ends the run and skips
        // the remaining reports. Print_InDialog_Execute() instead goes on with the next one.
        try {
            for (size_t i = 0; i < m_liste.size(); ++i) {
                if (!m_liste[i]->Ausgeben)
                    continue;
                DoReport(m_liste[i].get());
                m_info->zaehlerZeigen(int(i) + 1, anzahl);
            }
        } catch (const std::exception& e) {
            _Protokoll(QStringLiteral("TRavePrintDialog.Print(): Drucken der Reporte: Fehler: \r\n") + fehlerText(e),
                       true);
        }
    }

    // The closing steps also run after a veto, a cancel or an empty list. The list is emptied
    // before OnEnding, so a handler there must not rely on the report objects; the settings window
    // is still alive at that point.
    listeLeeren();
    _Protokoll(QStringLiteral("TRavePrintDialog.Print(): End: 'pcErr_OK'"));
    if (OnEnding)
        OnEnding(*this);
    m_info->zerstoeren();
    m_einstellungen.reset();
    // The transaction is read-only, so a rollback loses nothing, and the next run begins with a
    // fresh one.
    if (m_transaktion && m_transaktion->isActive())
        m_transaktion->rollback();
    return pcErr_OK;
}

// Prints the list as it stands: nothing is loaded, and list, settings window and transaction stay
// as they are afterwards. This lets it run while the settings window is still open. The result is
// 0 even if reports failed.
int TRavePrintDialog::Print_InDialog_Execute()
{
    m_info->erzeugen(*this);
    int anzahl = 0;
    try {
        anzahl = ausgewaehlt();
    } catch (const std::exception& e) {
        _Protokoll(QStringLiteral("TRavePrintDialog.Print_InDialog_Execute() Anzahl Reporte ermitteln: Fehler: \r\n")
                   + fehlerText(e));
    }
    for (size_t i = 0; i < m_liste.size(); ++i) {
        // The try sits inside the loop, so a report that throws is reported and the next one still
        // gets its turn.
        try {
            if (!m_liste[i]->Ausgeben)
                continue;
            DoReport(m_liste[i].get());
            m_info->zaehlerZeigen(int(i) + 1, anzahl);
        } catch (const std::exception& e) {
            _Protokoll(QStringLiteral("TRavePrintDialog.Print_InDialog_Execute() Reporte drucken: Fehler 2: \r\n")
                           + fehlerText(e),
                       true);
        }
    }
    m_info->zerstoeren();
    return 0;
}

// Runs one part of DoReport between two log lines. A std::exception is reported and ends this step
// alone, after which DoReport goes on. The caller gets no result, so values leave the step through
// captured variables, which need a sensible start value for the case of failure.
void TRavePrintDialog::schritt(const QString& name, const std::function<void()>& arbeit)
{
    const QString kopf = QStringLiteral("TRavePrintDialog.DoReport(): ") + name;
    _Protokoll(kopf + QStringLiteral(": Start: "));
    try {
        arbeit();
    } catch (const std::exception& e) {
        _Protokoll(kopf + QStringLiteral(": Fehler: \r\n") + fehlerText(e), true);
        return;
    }
    _Protokoll(kopf + QStringLiteral(": Ende: "));
}

// Prints one report in a fixed order: open the project, set the parameters, select the report,
// choose the route, record the output. The result is 0 on each way out, so callers cannot tell
// success from failure by it.
int TRavePrintDialog::DoReport(TRaveReportSettingsObject* ASettingsObject)
{
    _Protokoll(QStringLiteral("TRavePrintDialog.DoReport(): Begin: "));
    if (!ASettingsObject) {
        _Protokoll(QStringLiteral("ASettingsObject ist kein gültiges Objekt."), true);
        return 0;
    }
    TRaveReportSettingsObject& o = *ASettingsObject;
    m_aktuell = ASettingsObject;
    // Values of the previous report must not be put back on this one after its selection.
    m_gesetzt.clear();
    // Whatever way DoReport is left, no object stays current and no project open.
    struct Ende
    {
        TRavePrintDialog& d;
        // On the normal path the project has already been closed by the last step, so this closes
        // it a second time; the early returns and exceptions depend on it.
        ~Ende()
        {
            d.m_aktuell = nullptr;
            d.m_projekt.schliessen();
        }
    } ende{*this};

    schritt(QStringLiteral("_EreignisseZuweisen()"), [&] {
        // m_system outlives the single report, so a callback left from the one before would fire
        // for this one.
        m_system.OnAfterPreviewPrint = nullptr;
        m_system.OnAfterPrint = nullptr;
        auto nachDemDruck = [this] {
            if (OnReportAfterPrint && m_aktuell)
                OnReportAfterPrint(*this, m_projekt, m_system, *m_aktuell);
        };
        // With a preview the handler waits for printing out of the preview. Otherwise it is set
        // for file output and for printing; EMail rules it out, and Fax does too unless Datei is
        // set.
        if (o.Preview)
            m_system.OnAfterPreviewPrint = nachDemDruck;
        else if (!o.EMail && (o.Datei || (o.Print && !o.Fax)))
            m_system.OnAfterPrint = nachDemDruck;
    });

    // m_reportDir is empty when DoReport is reached without an earlier Print(); the property then
    // serves directly.
    const QString ordner = m_reportDir.isEmpty() ? ReportDir : m_reportDir;
    const QString projektDatei = mitTrenner(ordner) + o.ReportDatei;
    // Only a file directly inside the report folder is ever opened.
    if (!istBlosserDateiname(o.ReportDatei) || !QFileInfo(projektDatei).isFile()) {
        prompts().message(PromptKind::Error, QStringLiteral("Das Verzeichnis oder der Dateiname der Druck-Projektdatei ")
                                                 + projektDatei + QStringLiteral(" ist ungültig."));
        return 0;
    }
    // From here on the project is open, and ende closes it on whatever way the method is left.
    if (!m_projekt.oeffnen(projektDatei)) {
        fehlerMelden(QStringLiteral("Die Druck-Projekt-Datei ") + projektDatei
                     + QStringLiteral(" kann nicht geöffnet werden (FrmRaveSettingForm.RvProject.Open).\r\n\r\n")
                     + m_projekt.fehler());
        return 0;
    }

    schritt(QStringLiteral("_SetDBUsernamePassword()"), [&] {
        _SetDBUsernamePassword(m_projekt, IBXDatabase ? IBXDatabase->userName() : QString(),
                               IBXDatabase ? IBXDatabase->databaseName() : QString());
    });

    // These come before the report's own lines in step 4, so a line such as "TmpSprachKZ=E" in
    // ReportParameter is set over the value given here.
    schritt(QStringLiteral("Parameter setzen 1"), [&] {
        _Parameter_Setzen(QStringLiteral("TmpReport"), o.Report);
        _Parameter_Setzen(QStringLiteral("TmpProjektdatei"), o.ReportDatei);
        _Parameter_Setzen(QStringLiteral("TmpUsername"), CurrentUser);
        _Parameter_Setzen(QStringLiteral("TmpUserNr"), QString::number(CurrentUserNr));
        const QString sprache = o.SprachKZ.trimmed();
        _Parameter_Setzen(QStringLiteral("TmpSprachKZ"), sprache.isEmpty() ? QStringLiteral("D") : sprache);
    });

    // Declared outside the step because step 3 needs it; it stays false if step 2 fails or finds
    // no such line.
    bool briefkopf = false;
    schritt(QStringLiteral("Parameter setzen 2"), [&] {
        static const QRegularExpression zeilenende(QStringLiteral("\r\n|\r|\n"));
        for (const QString& roh : o.ReportParameter.split(zeilenende)) {
            const QString zeile = roh.trimmed();
            const qsizetype gleich = zeile.indexOf(QLatin1Char('='));
            if (gleich < 0)
                continue;
            // Name and value are compared without regard to case and outer blanks: "
            // mitbriefkopfdrucken = j " switches the letterhead on, "=Ja" does not. The first line
            // with this name decides.
            if (zeile.left(gleich).trimmed().compare(QLatin1String("MitBriefKopfDrucken"), Qt::CaseInsensitive) == 0) {
                briefkopf = zeile.mid(gleich + 1).trimmed().toUpper() == QLatin1String("J");
                break;
            }
        }
    });

    schritt(QStringLiteral("Parameter setzen 3"), [&] {
        // Later tests overrule earlier ones: Datei beats E-Mail, E-Mail beats Fax, and Fax beats
        // both printer texts. With no flag set the parameter is empty.
        QString ausgabe;
        if (briefkopf && o.Print)
            ausgabe = QStringLiteral("Drucker_Mit_Briefkopf");
        else if (o.Print)
            ausgabe = QStringLiteral("Drucker");
        if (o.Fax)
            ausgabe = QStringLiteral("Fax");
        if (o.EMail)
            ausgabe = QStringLiteral("E-Mail");
        if (o.Datei)
            ausgabe = QStringLiteral("Datei");
        _Parameter_Setzen(QStringLiteral("TmpAusgabe"), ausgabe);
    });

    schritt(QStringLiteral("Parameter setzen 4"), [&] {
        if (!o.ReportParameter.trimmed().isEmpty())
            _ReportParameter_Setzen(o.ReportParameter);
    });

    schritt(QStringLiteral("SelectReport"), [&] {
        // Selecting starts the report's parameters at their defaults: the
        // values set for this run are put back on them.
        if (!m_projekt.berichtWaehlen(o.Report))
            throw std::runtime_error(m_projekt.fehler().toStdString());
        for (auto it = m_gesetzt.cbegin(); it != m_gesetzt.cend(); ++it)
            m_projekt.setParameter(it.key(), it.value());
    });

    schritt(QStringLiteral("Parameter setzen 5"), [&] {
        o.DruckID = 0;
        // The name is settled here and not at loading, because files can appear in the folder
        // while the settings window is open or through an earlier report of the same run.
        o.ExportDatei = _Dateiname_Eindeutig(o.ExportDatei);
    });

    // The route: 1 preview, 2 e-mail, 3 file, 5 fax, 6 printer. It stays 0 only if the step below
    // fails, which leads to the default branch of the switch.
    int art = 0;
    schritt(QStringLiteral("Parameter setzen 6"), [&] {
        if (o.Preview) {
            art = 1;
        } else {
            // The printer is the fallback, even when Print is not set. Among the others the last
            // test wins, so Fax beats Datei and Datei beats EMail; a preview beats them all.
            art = 6;
            if (o.EMail)
                art = 2;
            if (o.Datei)
                art = 3;
            if (o.Fax)
                art = 5;
        }
        m_projektTag = o.ReportTag;
    });

    // Mode 0 prints directly, 1 hands over a print job, 2 is the print server. Without a settings
    // window output is direct. Preview and fax do not look at the mode.
    const int modus = m_einstellungen ? m_einstellungen->Druckmodus() : 0;
    // The print server mode has no output of its own: the user is told so
    // rather than left with nothing.
    if (modus == 2 && (art == 2 || art == 3 || art == 6))
        prompts().message(PromptKind::Information,
                          QStringLiteral("Die Ausgabe über den Druck-Server ist nicht verfügbar."));
    // Stays false for a route that is not served, such as mode 2, and so keeps history and
    // document storage from recording an output that did not happen.
    bool erfolg = false;
    QString artText;
    QString adresse;
    switch (art) {
    case 1:
        erfolg = m_wege->DoReport_Vorschau(o);
        break;
    case 2:
        if (modus == 0 || modus == 1) {
            // The second argument of DoReport_DruckJob is the route number, the same as art.
            erfolg = modus == 0 ? m_wege->DoReport_EMail(o) : m_wege->DoReport_DruckJob(o, 2);
            if (erfolg) {
                adresse = m_einstellungen ? m_einstellungen->EMailText() : QString();
                artText = QStringLiteral("EMAIL");
            }
        }
        break;
    case 3:
        if (modus == 0 || modus == 1) {
            erfolg = modus == 0 ? m_wege->DoReport_Datei(o) : m_wege->DoReport_DruckJob(o, 3);
            if (erfolg) {
                artText = QStringLiteral("DATEI");
                // An empty text keeps the name built at loading. A name that is not empty is also
                // one of the conditions for storing the document below.
                const QString datei = m_einstellungen ? m_einstellungen->DateiText() : QString();
                if (!datei.isEmpty())
                    o.ExportDateiname = datei;
            }
        }
        break;
    case 5: {
        // The user's fax type picks the route, compared in capitals and without outer blanks, so
        // "Tobit " is accepted. Other types leave erfolg false.
        const QString typ = CurrentUserFaxTyp.trimmed().toUpper();
        if (typ == QLatin1String("MS FAX-KONSOLE"))
            erfolg = m_wege->DoReport_Fax(o);
        else if (typ == QLatin1String("TOBIT"))
            erfolg = m_wege->DoReport_Tobit(o);
        if (erfolg) {
            artText = QStringLiteral("FAX");
            adresse = m_einstellungen ? m_einstellungen->FaxNrText() : QString();
        }
        break;
    }
    case 6:
        if (modus == 0) {
            const QString kopf = QStringLiteral("TRavePrintDialog.DoReport(): aa_EinzelDruck: DoReport_Printer(): ");
            _Protokoll(kopf + QStringLiteral("Start: "));
            // Direct printing catches its own exceptions, so the closing steps below still run. An
            // exception from one of the other routes leaves DoReport, where ende cleans up and the
            // loop of the caller reports it.
            try {
                erfolg = m_wege->DoReport_Printer(o);
                _Protokoll(kopf + QStringLiteral("Ende: "));
            } catch (const std::exception& e) {
                _Protokoll(kopf + QStringLiteral("Fehler: \r\n") + fehlerText(e), true);
            }
        } else if (modus == 1) {
            erfolg = m_wege->DoReport_DruckJob(o, 6);
        }
        if (erfolg)
            artText = QStringLiteral("DRUCKER");
        break;
    default:
        prompts().message(PromptKind::Warning, QStringLiteral("Es konnte keine Ausgabeart ermittelt werden."));
        break;
    }

    // A preview counts as success but leaves no history entry and stores no document here.
    if (erfolg && art != 1) {
        if (Historie)
            schritt(QStringLiteral("DoReport_Historie()"), [&] { m_wege->DoReport_Historie(o); });
        // Storing is done by the settings window, so it needs one to exist, besides Historie and a
        // file name. artText and adresse were filled by the route that succeeded.
        if (!o.ExportDateiname.isEmpty() && Historie && m_einstellungen)
            schritt(QStringLiteral("_Rave_Dokument_speichern()"), [&] {
                m_einstellungen->_Rave_Dokument_speichern(artText, o.ExportDatei, o.DateiPfad, o.PDFSpeichern, adresse);
            });
    }

    schritt(QStringLiteral("FrmRaveSettingForm.RvProject.Close"), [&] { m_projekt.schliessen(); });
    m_aktuell = nullptr;
    _Protokoll(QStringLiteral("TRavePrintDialog.DoReport(): Ende: "));
    return 0;
}

// Changes nothing in the project: both values go into the log, and a project that is not open is
// reported without stopping the report.
void TRavePrintDialog::_SetDBUsernamePassword(reports::ReportProjekt& Projekt, const QString& Username,
                                              const QString& DatabaseName)
{
    _Protokoll(QStringLiteral("TRavePrintDialog._SetDBUsernamePassword(): Begin: "));
    _Protokoll(QStringLiteral("   Parameter: ") + Username + QLatin1Char(' ') + DatabaseName);
    // Definitions hold no connection of their own: the report reads on the
    // component's connection and transaction when it runs.
    if (!Projekt.istOffen())
        _Protokoll(QStringLiteral("TRavePrintDialog._SetDBUsernamePassword(): #1: Fehler: Das Projekt ist nicht geöffnet."),
                   true);
    _Protokoll(QStringLiteral("TRavePrintDialog._SetDBUsernamePassword(): Ende: "));
}

void TRavePrintDialog::_Parameter_Setzen(const QString& Name, const QString& Wert)
{
    // The value is kept as well as set, because selecting the report resets its parameters and
    // DoReport puts back what this map holds. A value set directly on m_projekt before the
    // selection would be lost.
    m_gesetzt.insert(Name, Wert);
    m_projekt.setParameter(Name, Wert);
}

// Takes lines of the form name=value. Lines without "=", with an empty name or with an empty value
// are passed over, so an empty value leaves the earlier setting in place.
void TRavePrintDialog::_ReportParameter_Setzen(const QString& Text)
{
    try {
        QString rest = Text;
        // Blanks go everywhere, inside values too: "Titel = Mein Text" sets Titel to "MeinText".
        rest.remove(QLatin1Char(' '));
        static const QRegularExpression zeilenende(QStringLiteral("\r\n|\r|\n"));
        for (const QString& zeile : rest.split(zeilenende, Qt::SkipEmptyParts)) {
            // The first "=" divides, so "Filter=A=B" gives the name Filter and the value "A=B".
            const qsizetype gleich = zeile.indexOf(QLatin1Char('='));
            if (gleich < 0)
                continue;
            const QString name = zeile.left(gleich);
            const QString wert = zeile.mid(gleich + 1);
            if (!name.isEmpty() && !wert.isEmpty())
                _Parameter_Setzen(name, wert);
        }
    } catch (const std::exception&) {
        // A parameter that cannot be set leaves the others as they are.
    }
}

QString TRavePrintDialog::_Dateiname_Eindeutig(const QString& Pfad)
{
    return freierDateiname(Pfad);
}

// Without a handler the answer is true. The handler may set parameters or clear weiter;
// druckenFuerFenster() installs one that does both.
bool TRavePrintDialog::_ReportPrepare(TRaveReportSettingsObject& AReportData)
{
    bool weiter = true;
    if (OnReportPrepare)
        OnReportPrepare(*this, m_projekt, m_system, AReportData, weiter);
    return weiter;
}

bool TRavePrintDialog::_AfterLoadReportData(TRaveReportSettingsObject& AReportData)
{
    bool weiter = true;
    if (OnAfterLoadReportData)
        OnAfterLoadReportData(*this, m_projekt, m_system, AReportData, weiter);
    return weiter;
}

// Runs the selected report on the component's connection. True means that the report itself ran; a
// failed conversion to PDF/A is reported but does not change the result.
bool TRavePrintDialog::_RvProject_Execute()
{
    const QString kopf = QStringLiteral("Es ist ein Fehler beim Ausführen der Funktion _RvProject_Execute() aufgetreten. ");
    bool ok = false;
    QString fehler;
    try {
        // The order matters: transaktionBereit() creates the transaction whose pointer is passed
        // on, and without a connection the report is not started at all.
        ok = transaktionBereit() && m_system.ausfuehren(m_projekt, IBXDatabase, m_transaktion.get());
        fehler = IBXDatabase ? m_system.fehler() : QStringLiteral("Es ist keine Datenbankverbindung gesetzt.");
    } catch (const std::exception& e) {
        fehler = fehlerText(e);
    }
    if (!ok) {
        fehlerMelden(kopf + QStringLiteral("(FrmRaveSettingForm.RvProject.Execute)\r\n\r\n") + fehler);
        return false;
    }

    // A PDF the run wrote becomes PDF/A; when that fails the plain PDF
    // stays as the output.
    bool umwandeln = false;
    try {
        umwandeln = m_system.ziel == reports::Ausgabesystem::Ziel::Datei && !m_system.renderer
                    && QFileInfo(m_system.ausgabeDatei).isFile();
    } catch (const std::exception& e) {
        fehlerMelden(kopf + QStringLiteral("(Auswertung zur Konvertierung PDF nach PDF/A 1.4)\r\n\r\n") + fehlerText(e));
    }
    if (umwandeln) {
        try {
            QString text;
            // The converter is an optional hook. If it is not set, the conversion counts as failed
            // and the text below takes the place of its message.
            const bool umgewandelt = Ausgabedienste::PdfAKonvertieren
                                         ? Ausgabedienste::PdfAKonvertieren(*this, m_system.ausgabeDatei, text)
                                         : false;
            if (!Ausgabedienste::PdfAKonvertieren)
                text = QStringLiteral("Fehler in der Funktion _Convert_To_PDFA_1_4(). Adresse in DLL nicht gefunden.");
            if (!umgewandelt)
                fehlerMelden(kopf + QStringLiteral("(Udll_convert_pdfa_1_4._Convert_To_PDFA_1_4 - 1)\r\n") + text);
        } catch (const std::exception& e) {
            fehlerMelden(kopf + QStringLiteral("(Udll_convert_pdfa_1_4._Convert_To_PDFA_1_4 - 2)\r\n\r\n")
                         + fehlerText(e));
        }
    }
    return true;
}

// --- Report list -----------------------------------------------------------------

QStringList TRavePrintDialog::GetReportNames(const QStringList& Liste)
{
    QStringList namen;
    for (const QString& roh : Liste) {
        const QString zeile = roh.trimmed();
        if (zeile.isEmpty() || istKommentar(zeile))
            continue;
        const qsizetype semikolon = zeile.indexOf(QLatin1Char(';'));
        // "Rechnung;12" gives "Rechnung"; a line without a semicolon is a name as a whole.
        namen << (semikolon < 0 ? zeile : zeile.left(semikolon));
    }
    return namen;
}

// Finds the number behind the semicolon, without regard to case. A matching line whose number
// cannot be read is passed over and the search goes on: "A;x" followed by "A;7" gives 7. -1 means
// that no usable line was found.
int TRavePrintDialog::GetReportTag(const QString& Report, const QStringList& Liste)
{
    const QString gesucht = Report.toUpper();
    for (const QString& roh : Liste) {
        const QString zeile = roh.trimmed();
        if (istKommentar(zeile))
            continue;
        const qsizetype semikolon = zeile.indexOf(QLatin1Char(';'));
        if (semikolon < 0)
            continue;
        const QString gross = zeile.toUpper();
        if (gross.left(semikolon).trimmed() != gesucht)
            continue;
        bool ok = false;
        const int tag = gross.mid(semikolon + 1).trimmed().toInt(&ok);
        if (ok)
            return tag;
    }
    return -1;
}

// Format comes without a dot. With "pdf", "/a.b/brief" becomes "/a.b/brief.pdf" and "brief.htm"
// becomes "brief.pdf", while "brief.PDF" keeps its spelling.
QString TRavePrintDialog::_Dateiendung_Setzen(const QString& Pfad, const QString& Format)
{
    const QString neu = QLatin1Char('.') + Format;
    const qsizetype punkt = endungsPosition(Pfad);
    if (punkt < 0)
        return Pfad + neu;
    if (Pfad.mid(punkt).toUpper() == neu.toUpper())
        return Pfad;
    return Pfad.left(punkt) + neu;
}

// Fills m_liste with one settings object per report name. The list is emptied first, so each early
// return leaves it empty, and that is how Print() and _Reporte_Auswaehlen() notice a failure.
void TRavePrintDialog::_Reporte_Laden()
{
    listeLeeren();
    const QString kopf = QStringLiteral("Anzeige der Report-Auswahl nicht möglich:\r");
    if (!IBXDatabase) {
        prompts().message(PromptKind::Error, kopf + QStringLiteral("IBXDatabase-Eigenschaft nicht gesetzt!"));
        return;
    }
    // Tested here although Print() has done so, because _Reporte_Auswaehlen() comes here directly.
    // User and group are both bound in the query below.
    if (CurrentUser.isEmpty()) {
        prompts().message(PromptKind::Error, kopf + QStringLiteral("CurrentUser-Eigenschaft nicht gesetzt!"));
        return;
    }
    if (CurrentUserGroup.isEmpty()) {
        prompts().message(PromptKind::Error, kopf + QStringLiteral("CurrentUserGroup-Eigenschaft nicht gesetzt!"));
        return;
    }
    if (OnLoadReporte)
        OnLoadReporte(*this, Reports);
    QVariantList namen;
    // In capitals, because the query compares them with UPPER(O.REPORT).
    for (const QString& name : GetReportNames(Reports))
        namen << name.toUpper();
    if (namen.isEmpty()) {
        prompts().message(PromptKind::Error, QStringLiteral("Es wurden keine Reports in die Komponente eingetragen!"));
        return;
    }

    // The order is fixed: setzen() before Text goes into the statement, and binden() once the
    // query has its SQL.
    SQLInBedingung inListe(QStringLiteral("REPORT"));
    inListe.setzen(namen);
    // The outer join does not keep rows without a report object: O.REPORT is null there and fails
    // the name condition added below.
    QString sql = QStringLiteral(
        "SELECT R.NUMMER, R.AKTIV, R.USERGRUPPE, R.USERNAME, R.DRUCKERINDEX, R.DRUCKERSCHACHT, R.ANZAHLKOPIEN, "
        "R.DATEINAMEVORGABE, R.EXPORTVERZEICHNIS, R.EXPORTFORMAT, R.EMAILEMPFAENGER, R.ANZEIGEART, R.AUTOAUSWAHL, "
        "R.FAXNR, R.FAXEMPFNAME, R.FAXBETREFF, R.EMAILBETREFF, R.EMAILTEXT, R.DRUCKERNAME, "
        "O.REPORTDATEI, O.REPORTNAME, O.REPORT, O.DATEIPFAD, O.PDFSPEICHERN, O.REPORTPARAMETER, O.KUNDENNUMMER, "
        "O.REPORTKENNUNG, O.ARCHIVPFAD, O.DOKUMENTE_TYP_KLASSE, O.DMS_DOKUMENT_ERZEUGEN, "
        "O.NUMMER AS REPORTOBJEKTNUMMER, O.EXTERNE_DOKUMENTE, O.MIT_DECKBLATT_DRUCKEN "
        "FROM REPORTLISTE R LEFT OUTER JOIN REPORTOBJEKTE O ON O.NUMMER = R.REPORTOBJEKTNR "
        "WHERE R.NUMMER > 0");
    // The group filters exist only when a value is given, which is why their parameters are tested
    // with hasParam() before binding.
    if (!ReportGruppe.trimmed().isEmpty())
        sql += QStringLiteral(" AND UPPER(TRIM(O.REPORTGRUPPE)) = :GRUPPE");
    if (!ReportUntergruppe.trimmed().isEmpty())
        sql += QStringLiteral(" AND UPPER(TRIM(O.REPORTUNTERGRUPPE)) = :UNTERGRUPPE");
    // A row counts if it is meant for the user, for the user's group or for everybody. The bracket
    // around the customer condition stays open for the optional part below and is closed in front
    // of ORDER BY.
    sql += QStringLiteral(" AND UPPER(O.REPORT)") + inListe.Text
           + QStringLiteral("AND (R.USERNAME = :BENUTZER OR UPPER(R.USERNAME) = :ALLE "
                            "OR R.USERGRUPPE = :BENUTZERGRUPPE OR UPPER(R.USERGRUPPE) = :ALLE) "
                            "AND (O.KUNDENNUMMER IS NULL OR O.KUNDENNUMMER = 0");
    // Without a customer number only reports that belong to no customer are offered; with one,
    // that customer's reports are added to them.
    if (KundenNummer >= 1)
        sql += QStringLiteral(" OR O.KUNDENNUMMER = :KUNDENNUMMER");
    // Of the lines of one report the user's own comes first, then the
    // group's, then the one for everybody.
    sql += QStringLiteral(") ORDER BY O.REPORTNAME, "
                          "CASE WHEN R.USERNAME = :BENUTZER THEN 0 WHEN R.USERGRUPPE = :BENUTZERGRUPPE THEN 1 "
                          "ELSE 2 END, R.NUMMER");

    // Declared outside the try because the loop below still reads from it.
    std::unique_ptr<db::Query> abfrage;
    try {
        transaktionBereit();
        abfrage = std::make_unique<db::Query>(IBXDatabase, m_transaktion.get());
        abfrage->setSql(sql);
        if (abfrage->hasParam(QStringLiteral("GRUPPE")))
            abfrage->setParam(QStringLiteral("GRUPPE"), ReportGruppe.trimmed().toUpper());
        if (abfrage->hasParam(QStringLiteral("UNTERGRUPPE")))
            abfrage->setParam(QStringLiteral("UNTERGRUPPE"), ReportUntergruppe.trimmed().toUpper());
        if (abfrage->hasParam(QStringLiteral("KUNDENNUMMER")))
            abfrage->setParam(QStringLiteral("KUNDENNUMMER"), KundenNummer);
        abfrage->setParam(QStringLiteral("BENUTZER"), CurrentUser);
        abfrage->setParam(QStringLiteral("BENUTZERGRUPPE"), CurrentUserGroup);
        abfrage->setParam(QStringLiteral("ALLE"), AlleMarke);
        inListe.binden(*abfrage);
        abfrage->exec();
    } catch (const std::exception& e) {
        const QString text = QStringLiteral("Fehler:\r\n") + sql + QStringLiteral("\r\n\r\n") + fehlerText(e);
        if (OnFehlerMelden)
            _Protokoll(text, true);
        else
            prompts().message(PromptKind::Error, text);
        return;
    }

    auto text = [&](const char* spalte) { return abfrage->value(QString::fromLatin1(spalte)).toString(); };
    QString letzterName;
    while (abfrage->next()) {
        const QString reportName = text("REPORTNAME");
        // This relies on the sorting by REPORTNAME: lines of one report follow each other and the
        // most specific comes first. If the user, the group and everybody each have a line for
        // "Rechnung", only the user's is kept.
        if (reportName.isEmpty() || reportName == letzterName)
            continue;
        letzterName = reportName;

        auto objekt = std::make_unique<TRaveReportSettingsObject>();
        TRaveReportSettingsObject& o = *objekt;
        o.Nr = ++CounterReporte;
        o.Report = text("REPORT");
        o.Nummer = abfrage->value(QStringLiteral("NUMMER")).toInt();
        o.ReportName = reportName;
        o.ReportDatei = text("REPORTDATEI");
        o.AnzahlKopien = abfrage->value(QStringLiteral("ANZAHLKOPIEN")).toInt();
        o.OutputBinStr = text("DRUCKERSCHACHT");
        const QVariant index = abfrage->value(QStringLiteral("DRUCKERINDEX"));
        // -1 marks a missing index, since a plain toInt() would turn null into 0.
        o.DruckerIndex = index.isNull() ? -1 : index.toInt();
        o.DruckerName = text("DRUCKERNAME");
        const QString anzeigeArt = text("ANZEIGEART");
        // The spelling must match exactly, so at most one flag is set. With another text all stay
        // false, and DoReport falls back on the printer.
        o.Print = anzeigeArt == QLatin1String("Drucker");
        o.EMail = anzeigeArt == QLatin1String("E-Mail");
        o.Datei = anzeigeArt == QLatin1String("Datei");
        o.Fax = anzeigeArt == QLatin1String("Fax");
        o.ExportFormat = text("EXPORTFORMAT").trimmed();
        if (o.ExportFormat.isEmpty())
            o.ExportFormat = QStringLiteral("pdf");
        // A blank recipient in the row is replaced by the address set on the component.
        const QString empfaenger = text("EMAILEMPFAENGER");
        o.EMailEmpfaenger = empfaenger.trimmed().isEmpty() ? EMailAdr : empfaenger;
        o.EMailBetreff = text("EMAILBETREFF");
        o.EMailText = text("EMAILTEXT");
        o.FaxBetreff = text("FAXBETREFF");
        o.ReportParameter = text("REPORTPARAMETER");
        o.Ausgeben = text("AUTOAUSWAHL") == QLatin1String("J");
        if (!CurrentUserDir.isEmpty())
            o.UserDir = CurrentUserDir;
        o.PDFSpeichern = text("PDFSPEICHERN");
        o.DateiPfad = text("DATEIPFAD");
        o.SprachKZ = SprachKZ;
        o.DokumenteTypKlasse = text("DOKUMENTE_TYP_KLASSE");
        o.DMSDokumentErzeugen = text("DMS_DOKUMENT_ERZEUGEN").trimmed().toUpper();
        o.ExterneDokumente = text("EXTERNE_DOKUMENTE").trimmed().toUpper();
        o.MitDeckblattDrucken = text("MIT_DECKBLATT_DRUCKEN").trimmed().toUpper();
        o.ReportObjektNummer = abfrage->value(QStringLiteral("REPORTOBJEKTNUMMER")).toInt();

        const QString verzeichnis = text("EXPORTVERZEICHNIS");
        // The folder of the row comes first, then the user's folder, then the program folder. The
        // closing slash is needed because the file name is simply appended below.
        o.ExportVerzeichnis = mitTrenner(!verzeichnis.isEmpty() ? verzeichnis
                                         : !o.UserDir.isEmpty() ? o.UserDir
                                                                : programmOrdner());

        // The file name comes from data: it is made a bare name, so that
        // neither "/" nor ".." in it can lead out of the export folder.
        const QString vorgabe = text("DATEINAMEVORGABE");
        QString name = dateinamenTeilBereinigen(vorgabe.isEmpty() ? reportName : vorgabe);
        if (!name.isEmpty()) {
            static const QStringList behalten{QStringLiteral(".PDF"), QStringLiteral(".HTM"), QStringLiteral(".RTF")};
            const qsizetype punkt = endungsPosition(name);
            // Other endings count as part of the name: "Angebot 1.5" becomes "Angebot 1.5.pdf",
            // while "brief.rtf" stays.
            if (punkt < 0 || !behalten.contains(name.mid(punkt).trimmed().toUpper()))
                name += QStringLiteral(".pdf");
            if (!ExportDateiname_Anhang.trimmed().isEmpty()) {
                // The name has an extension by now, so the position is not -1. "Rechnung.pdf" with
                // the suffix "Mai" becomes "Rechnung_Mai.pdf".
                const qsizetype p = endungsPosition(name);
                name.insert(p, QLatin1Char('_') + dateinamenTeilBereinigen(ExportDateiname_Anhang));
            }
        }
        o.ExportDateiname = name;
        // Only the full path takes the extension of the export format: with "rtf", "Rechnung.pdf"
        // in "/aus/" gives "/aus/Rechnung.rtf", and ExportDateiname keeps ".pdf".
        o.ExportDatei = _Dateiendung_Setzen(o.ExportVerzeichnis + name, o.ExportFormat);

        if (!text("FAXNR").trimmed().isEmpty()) {
            o.FaxNr = text("FAXNR");
            o.FaxEmpfName = text("FAXEMPFNAME");
        } else {
            // The component's FaxNr may carry the recipient before a colon: "Firma: 030/12-34"
            // gives the name "Firma" and, after the clean-up below, the number "0301234". Without
            // a colon the name stays empty. A number in the row has priority over this one.
            const qsizetype doppelpunkt = FaxNr.indexOf(QLatin1Char(':'));
            o.FaxNr = doppelpunkt < 0 ? FaxNr.trimmed() : FaxNr.mid(doppelpunkt + 1).trimmed();
            o.FaxEmpfName = doppelpunkt < 0 ? QString() : FaxNr.left(doppelpunkt).trimmed();
        }
        o.FaxNr.remove(QLatin1Char('-')).remove(QLatin1Char('/')).remove(QLatin1Char(' '));

        o.ReportTag = GetReportTag(o.Report, Reports);
        // Moving the pointer leaves the object where it is, so o stays valid for the handler,
        // which runs when the object is already in the list.
        m_liste.push_back(std::move(objekt));
        _AfterLoadReportData(o);
    }
}

// Loads the list and shows the settings window. 0 means confirmed, -1 means cancelled or nothing
// to show. List and window stay alive afterwards, unlike at the end of Print().
int TRavePrintDialog::_Reporte_Auswaehlen()
{
    _Reporte_Laden();
    if (m_liste.empty())
        return -1;
    einstellungenErzeugen();
    return m_einstellungen->Execute(*this, m_liste) ? 0 : -1;
}

// --- Placing -------------------------------------------------------------------------

TRavePrintDialog* druckDialogPlatzieren(QWidget* fenster, const QStringList& reportZeilen)
{
    // The window is the parent and deletes the dialog, so callers must not free it.
    auto* dialog = new TRavePrintDialog(fenster);
    // druckenFuerFenster() finds the dialog again by this name.
    dialog->setObjectName(QStringLiteral("RavePrintDialog"));
    // Without a main window the connection stays null, and _Reporte_Laden() then stops with a
    // message.
    dialog->IBXDatabase = FHaupt ? FHaupt->IBZelvaris : nullptr;
    dialog->Reports << reportZeilen;
    return dialog;
}

void druckenFuerFenster(QWidget* fenster, const QStringList& reportZeilen, ParameterJeTag parameterJeTag,
                        std::function<void()> beimStart)
{
    // A window keeps one dialog for repeated runs. If it is found, reportZeilen is not used and
    // the lines from its placing stay in force. Only direct children are searched, so the dialog
    // of a nested widget is not taken by mistake.
    auto* dialog = fenster->findChild<TRavePrintDialog*>(QStringLiteral("RavePrintDialog"), Qt::FindDirectChildrenOnly);
    if (!dialog)
        dialog = druckDialogPlatzieren(fenster, reportZeilen);
    // Only the windows whose reports read prepared data have a start handler.
    dialog->OnStarting = nullptr;
    // The handlers stay in the dialog after this function has returned, so they capture their
    // callbacks by value.
    if (beimStart)
        dialog->OnStarting = [beimStart](TRavePrintDialog&, bool&) { beimStart(); };
    dialog->OnReportPrepare = [parameterJeTag](TRavePrintDialog& sender, reports::ReportProjekt&, reports::Ausgabesystem&,
                                               TRaveReportSettingsObject& objekt, bool& weiter) {
        if (!parameterJeTag)
            return;
        ReportParameterListe parameter;
        // The callback fills the values for this report's tag. If it returns false, none of them
        // are set and weiter carries the refusal to the caller of _ReportPrepare().
        weiter = parameterJeTag(objekt.ReportTag, parameter);
        if (!weiter)
            return;
        for (const auto& [name, wert] : std::as_const(parameter))
            sender._Parameter_Setzen(name, wert);
    };
    // Called after the handlers are set and before Print(), so what it sets on the dialog applies
    // to this run and can replace them.
    if (_dataReport)
        _dataReport->_RavePrintDialog_Einstellen(*dialog);
    dialog->Print();
}

} // namespace zv

// The print dialog component: the report list read for a user, the print run
// with its checks, ticks, parameters and routes, and what it writes.

#include "core/Dateiname.h"
#include "database/Query.h"
#include "platform/Druckerschicht.h"
#include "platform/Mail.h"
#include "platform/ProgrammOrdner.h"
#include "platform/Prompt.h"
#include "reports/RavePrintDialog.h"
#include "reports/RaveSettingForm.h"
#include "reports/dataReport.h"
#include "tests/reports/Berichtszeilen.h"
#include "tests/support/AussenLeser.h"
#include "tests/support/TestDatenbank.h"

#include <QDialog>
#include <QDir>
#include <QDirIterator>
#include <QListWidget>
#include <QPushButton>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

using namespace zv;

namespace {

using test::objekt;
using test::Spalten;
using test::projektSchreiben;
using test::zeile;

// A copy of what one route call saw. It holds values and no pointer to the settings object,
// because the dialog's report list is empty again once Print has returned and the tests look at
// the records after that.
struct Aufruf
{
    QString weg;
    QString report;
    QHash<QString, QVariant> parameter;
    // True when the object handed to the route was the dialog's current object at the moment of
    // the call.
    bool istAktuell = false;
};

// Records every route a report takes, with the project's parameters then.
class AufzeichnendeWege final : public Ausgabewege
{
public:
    // Keeps references to the dialog and to the caller's list. The dialog is read again at each
    // call, so a record shows the parameters set for that report and not those at construction.
    AufzeichnendeWege(TRavePrintDialog& d, QList<Aufruf>& aufrufe)
        : m_d(d)
        , m_aufrufe(aufrufe)
    {
    }
    bool DoReport_Vorschau(TRaveReportSettingsObject& o) override
    {
        // A preview route taken without the Preview flag gets a different name, so a comparison
        // with "Vorschau" fails on it.
        return merken(QStringLiteral("Vorschau") + (o.Preview ? QString() : QStringLiteral(" ohne Preview")), o);
    }
    bool DoReport_Printer(TRaveReportSettingsObject& o) override { return merken(QStringLiteral("Drucker"), o); }
    bool DoReport_Datei(TRaveReportSettingsObject& o) override { return merken(QStringLiteral("Datei"), o); }
    bool DoReport_EMail(TRaveReportSettingsObject& o) override { return merken(QStringLiteral("E-Mail"), o); }
    bool DoReport_Fax(TRaveReportSettingsObject& o) override { return merken(QStringLiteral("Fax"), o); }
    bool DoReport_Tobit(TRaveReportSettingsObject& o) override { return merken(QStringLiteral("Tobit"), o); }
    bool DoReport_DruckJob(TRaveReportSettingsObject& o, int art) override
    {
        // The job kind becomes part of the name, so a test can check it with the route: kind 3 is
        // recorded as "DruckJob 3".
        return merken(QStringLiteral("DruckJob %1").arg(art), o);
    }
    bool DoReport_Historie(TRaveReportSettingsObject& o) override { return merken(QStringLiteral("Historie"), o); }

private:
    // Common end of all routes. It writes no output and reports success, so the dialog goes on as
    // after a real one.
    bool merken(const QString& weg, TRaveReportSettingsObject& o)
    {
        // The current object is compared by address, so an equal copy would not count.
        m_aufrufe << Aufruf{weg, o.ReportName, m_d.RvProject().parameter(), m_d.AktuellesObjekt() == &o};
        return true;
    }
    TRavePrintDialog& m_d;
    QList<Aufruf>& m_aufrufe;
};

// A settings window closed with "Ausgabe starten" on the ticks as loaded.
class Starten final : public DruckEinstellungen
{
public:
    // Returning true lets Print go on to output the ticked reports; the list is left as it was
    // loaded.
    bool Execute(TRavePrintDialog&, TRaveReportListe&) override { return true; }
};

// Collects the progress display as text. Both numbers go into one string, so a test can compare
// values and order of the calls at once.
class ZaehlerInfo final : public DruckInfo
{
public:
    explicit ZaehlerInfo(QStringList& zeilen)
        : m_zeilen(zeilen)
    {
    }
    void zaehlerZeigen(int i, int n) override { m_zeilen << QStringLiteral("%1 / %2").arg(i).arg(n); }

private:
    QStringList& m_zeilen;
};

// Builds "name:number" for each loaded report in list order, so one comparison checks the
// selection, the line that was chosen and the sorting.
QStringList namenUndNummern(TRavePrintDialog& d)
{
    QStringList ergebnis;
    for (const auto& o : d.ReportListe())
        ergebnis << QStringLiteral("%1:%2").arg(o->ReportName).arg(o->Nummer);
    return ergebnis;
}

// Every file below the folder whose bytes contain the text.
QStringList dateienMit(const QString& ordner, const QByteArray& text)
{
    QStringList treffer;
    // Hidden files and subfolders are included, since a text could also have been written to a
    // temporary or dot file below the folder.
    QDirIterator it(ordner, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        // The content is compared as raw bytes, so the caller decides the encoding. A file that
        // cannot be opened gives no hit.
        if (f.open(QIODevice::ReadOnly) && f.readAll().contains(text))
            treffer << f.fileName();
    }
    return treffer;
}

// Runs the external reader on a PDF and returns its text with each run of blanks and line breaks
// reduced to one blank, so that a search does not depend on the page layout.
QString pdfText(const QString& pdftotext, const QString& datei)
{
    QProcess p;
    // The last argument "-" makes pdftotext write to standard output instead of to a file beside
    // the PDF.
    p.start(pdftotext, {QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8"), datei,
                        QStringLiteral("-")});
    // A reader that does not start or takes longer than 60 seconds gives an empty text, on which
    // the callers' checks for contained words fail.
    if (!p.waitForFinished(60000))
        return {};
    return QString::fromUtf8(p.readAllStandardOutput()).simplified();
}

} // namespace

// Qt Test runs the private slots one by one and calls a slot once per row of the slot of the same
// name with "_data". Tests that need the database build their own Lauf, so rows, dialog settings
// and recorded calls do not carry over.
class TstDruckDialog : public QObject
{
    Q_OBJECT

private:
    // A database with a project file in its report folder and a component
    // for user VERKAUF1 of group Vertrieb reading it.
    struct Lauf
    {
        // Declared before the dialog and therefore destroyed after it, because the dialog holds a
        // pointer to this database's connection.
        test::TestDatenbank db;
        QString reportDir;
        TRavePrintDialog d;
        QList<Aufruf> aufrufe;

        Lauf()
        {
            test::berichtsTabellenLeeren(db);
            reportDir = db.ordner() + QStringLiteral("/Reports");
            QDir().mkpath(reportDir);
            projektSchreiben(reportDir + QStringLiteral("/liste.rav"));
            d.IBXDatabase = &db.verbindung();
            d.CurrentUser = QStringLiteral("VERKAUF1");
            d.CurrentUserGroup = QStringLiteral("Vertrieb");
            d.ReportDir = reportDir;
            // Lines without an EXPORTVERZEICHNIS export to this folder. It is created here because
            // the standard routes really write files into it.
            d.CurrentUserDir = db.ordner() + QStringLiteral("/Export");
            QDir().mkpath(d.CurrentUserDir);
            // The dialog takes ownership of the recorder. Tests of the standard routes replace it
            // with a null pointer before they call Print.
            d.setAusgabewege(std::make_unique<AufzeichnendeWege>(d, aufrufe));
        }
        // Makes the fixture's rows visible to the component's own transaction.
        void festschreiben() { db.transaktion().commit(); }
    };

private slots:
    void laden_data();
    void laden();
    void objektFelder();
    void exportPfade_data();
    void exportPfade();
    void dateiendung_data();
    void dateiendung();
    void reportTag_data();
    void reportTag();
    void printPrueft_data();
    void printPrueft();
    void onStartingBeendet();
    void zaehlerUeberAlleZeilen();
    void ungueltigeProjektdateienUebersprungen();
    void reportParameter_data();
    void reportParameter();
    void ausgabeArt_data();
    void ausgabeArt();
    void vorschauImEinstellungsfenster();
    void standardWegeOhnePasswort();
    void standardWegeVorschauUndDrucker();
    void einstellenUndPlatzieren();
};

// The rows vary the user, group, customer number and report group over the same database lines,
// which laden() writes.
void TstDruckDialog::laden_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("gruppe");
    QTest::addColumn<int>("kundenNummer");
    QTest::addColumn<QString>("reportGruppe");
    QTest::addColumn<QStringList>("erwartet"); // REPORTNAME:REPORTLISTE.NUMMER in list order

    QTest::newRow("Benutzer") << "VERKAUF1"
                              << "Vertrieb" << 0 << ""
                              << QStringList{"Adressliste:10", "Etiketten:11", "Tourenplan:13", "Vertretungsliste:16"};
    QTest::newRow("Kundennummer 4711")
        << "VERKAUF1"
        << "Vertrieb" << 4711 << ""
        << QStringList{"Adressliste:10", "Etiketten:11", "Tourenplan:13", "Umsatzliste:12", "Vertretungsliste:16"};
    // A customer number that differs from 4711 has the same effect as none. Etiketten carries
    // KUNDENNUMMER 0 and stays, so 0 on a report means no restriction.
    QTest::newRow("andere Kundennummer")
        << "VERKAUF1"
        << "Vertrieb" << 815 << ""
        << QStringList{"Adressliste:10", "Etiketten:11", "Tourenplan:13", "Vertretungsliste:16"};
    QTest::newRow("Gruppe gewinnt vor <Alle>")
        << "NIEMAND"
        << "Lager" << 0 << "" << QStringList{"Etiketten:11", "Geheimliste:14", "Tourenplan:13", "Vertretungsliste:17"};
    // Blanks around the group and upper or lower case do not matter: " adressen " finds both
    // "Adressen" and "ADRESSEN". Reports with another group or none are left out.
    QTest::newRow("Reportgruppe") << "VERKAUF1"
                                  << "Vertrieb" << 0 << " adressen "
                                  << QStringList{"Adressliste:10", "Etiketten:11"};
}

void TstDruckDialog::laden()
{
    QFETCH(QString, user);
    QFETCH(QString, gruppe);
    QFETCH(int, kundenNummer);
    QFETCH(QString, reportGruppe);
    QFETCH(QStringList, erwartet);

    Lauf l;
    const QString rg = QStringLiteral("REPORTGRUPPE");
    // The arguments are the object number, the report key that is matched with the Reports
    // entries, the display name and further columns. The list shows the display name, for example
    // "Etiketten" for the key "Etikett".
    objekt(l.db, 1, "Adressliste", "Adressliste", {{rg, "Adressen"}});
    objekt(l.db, 2, "Etikett", "Etiketten", {{rg, "ADRESSEN"}, {"KUNDENNUMMER", 0}});
    objekt(l.db, 3, "Umsatzliste", "Umsatzliste", {{rg, "Umsatz"}, {"KUNDENNUMMER", 4711}});
    objekt(l.db, 4, "Tourenplan", "Tourenplan");
    objekt(l.db, 5, "Geheim", "Geheimliste");
    objekt(l.db, 6, "Vertretungsliste", "Vertretungsliste");
    // Has a line for everybody but no entry in Reports, so it must not appear in any row's result.
    objekt(l.db, 7, "Ungelistet", "Nicht in den Zeilen");
    objekt(l.db, 8, "Nullzeile", "Nullzeile");
    // The arguments are the line number, the report object's number, the user and the group.
    zeile(l.db, 10, 1, "VERKAUF1", "x");
    zeile(l.db, 11, 2, "<alle>", "");
    zeile(l.db, 12, 3, "jemand", "Vertrieb");
    zeile(l.db, 13, 4, "<Alle>", "<Alle>");
    zeile(l.db, 14, 5, "ANDERER", "Lager");
    // For one report: a line for everybody, one for the group, one for the
    // user; the user's wins, then the group's.
    zeile(l.db, 15, 6, "<Alle>", "<Alle>", {{"ANZEIGEART", "Datei"}});
    zeile(l.db, 16, 6, "VERKAUF1", "Andere", {{"ANZEIGEART", "Drucker"}});
    zeile(l.db, 17, 6, "jemand", "Lager", {{"ANZEIGEART", "Fax"}});
    zeile(l.db, 18, 7, "<Alle>", "<Alle>");
    zeile(l.db, 19, 8, "<Alle>", "<Alle>");
    // Object 8 is entered in Reports and its line is for everybody; with the line number 0 it must
    // still be left out.
    l.db.ausfuehren(QStringLiteral("UPDATE REPORTLISTE SET NUMMER = 0 WHERE NUMMER = 19"));
    l.festschreiben();

    l.d.CurrentUser = user;
    l.d.CurrentUserGroup = gruppe;
    l.d.KundenNummer = kundenNummer;
    l.d.ReportGruppe = reportGruppe;
    // Each entry is "key;tag". The second one is written in lower case on purpose, since the key
    // must match "Etikett" regardless of case.
    l.d.Reports << "Adressliste;1"
                << "etikett;2"
                << "Umsatzliste;3"
                << "Tourenplan;4"
                << "Geheim;5"
                << "Vertretungsliste;6"
                << "Nullzeile;7";
    ScriptedPrompts prompts;
    // Loading has to be silent here: a message box would be noted as unexpected and its text shown
    // by the check at the end.
    prompts.failOnUnexpected = true;
    l.d._Reporte_Laden();
    QCOMPARE(namenUndNummern(l.d), erwartet);
    QVERIFY2(!prompts.sawUnexpected, qPrintable(prompts.problems.join(u'\n')));
}

// Loads a single line and checks how columns and dialog properties are merged into the settings
// object: trimming, upper case, defaults and the values that the dialog supplies for blank
// columns.
void TstDruckDialog::objektFelder()
{
    Lauf l;
    // A quote in the report name is bound like any other value.
    objekt(l.db, 1, "D'Artagnan", "Liste",
           {{"PDFSPEICHERN", "J"},
            {"REPORTPARAMETER", "A=1"},
            {"DATEIPFAD", "/archiv"},
            {"DOKUMENTE_TYP_KLASSE", "Rechnung"},
            {"DMS_DOKUMENT_ERZEUGEN", "n"},
            {"EXTERNE_DOKUMENTE", "j"},
            {"MIT_DECKBLATT_DRUCKEN", "j"}});
    // Export format and e-mail recipient contain just a blank. They must count as empty, so the
    // format becomes "pdf" and the recipient comes from the dialog's EMailAdr.
    zeile(l.db, 20, 1, "<Alle>", "<Alle>",
          {{"ANZEIGEART", "E-Mail"},
           {"AUTOAUSWAHL", "J"},
           {"EXPORTFORMAT", " "},
           {"EMAILEMPFAENGER", " "},
           {"EMAILBETREFF", "Betreff"},
           {"DRUCKERNAME", "Laser"},
           {"FAXBETREFF", "Fax-Betreff"}});
    l.festschreiben();
    // Blanks around key and tag are removed and case is ignored, so this entry finds "D'Artagnan"
    // and gives the tag 7.
    l.d.Reports << " d'artagnan ; 7 ";
    l.d.EMailAdr = QStringLiteral("chef@example.invalid");
    // The text before the colon becomes the recipient's name, and of the rest the digits remain:
    // "0711-12 34/5" turns into "071112345".
    l.d.FaxNr = QStringLiteral(" Zentrale : 0711-12 34/5 ");
    l.d.SprachKZ = QStringLiteral("E");
    int geladen = 0;
    // Counts the event, which has to come once for the one object loaded.
    l.d.OnAfterLoadReportData = [&](TRavePrintDialog&, reports::ReportProjekt&, reports::Ausgabesystem&,
                                    TRaveReportSettingsObject&, bool&) { ++geladen; };

    l.d._Reporte_Laden();
    QCOMPARE(l.d.ReportListe().size(), size_t(1));
    const TRaveReportSettingsObject& o = *l.d.ReportListe().front();
    QCOMPARE(geladen, 1);
    QCOMPARE(o.Nr, 1);
    QCOMPARE(o.Nummer, 20);
    QCOMPARE(o.ReportObjektNummer, 1);
    QCOMPARE(o.ReportTag, 7);
    // This test sets neither the number of copies nor the printer index; they must then be 0 and
    // -1.
    QCOMPARE(o.AnzahlKopien, 0);
    QCOMPARE(o.DruckerIndex, -1);
    QCOMPARE(o.DruckerName, QStringLiteral("Laser"));
    // ANZEIGEART selects one way of output, so exactly one of the five flags may be set.
    QVERIFY(o.EMail && !o.Print && !o.Datei && !o.Fax && !o.Preview);
    // AUTOAUSWAHL "J" ticks the report for output.
    QVERIFY(o.Ausgeben);
    QCOMPARE(o.ExportFormat, QStringLiteral("pdf"));
    QCOMPARE(o.EMailEmpfaenger, QStringLiteral("chef@example.invalid"));
    QCOMPARE(o.FaxNr, QStringLiteral("071112345"));
    QCOMPARE(o.FaxEmpfName, QStringLiteral("Zentrale"));
    QCOMPARE(o.FaxBetreff, QStringLiteral("Fax-Betreff"));
    QCOMPARE(o.ReportParameter, QStringLiteral("A=1"));
    QCOMPARE(o.UserDir, l.d.CurrentUserDir);
    QCOMPARE(o.SprachKZ, QStringLiteral("E"));
    QCOMPARE(o.PDFSpeichern, QStringLiteral("J"));
    QCOMPARE(o.DateiPfad, QStringLiteral("/archiv"));
    // The yes/no columns were stored in lower case and must arrive as upper-case letters.
    QCOMPARE(QStringList({o.DMSDokumentErzeugen, o.ExterneDokumente, o.MitDeckblattDrucken}),
             QStringList({"N", "J", "J"}));

    // The running number goes on across loads of the same component.
    l.d._Reporte_Laden();
    QCOMPARE(l.d.ReportListe().front()->Nr, 2);
    QCOMPARE(l.d.CounterReporte, 2);
}

// Two results are checked: the bare file name and the full path. The name gets ".pdf" if it has no
// known report extension; the path then takes its extension from the export format, so the two can
// differ.
void TstDruckDialog::exportPfade_data()
{
    QTest::addColumn<QString>("reportName");
    QTest::addColumn<QString>("vorgabe");
    QTest::addColumn<QString>("verzeichnis"); // EXPORTVERZEICHNIS; "-": none
    QTest::addColumn<QString>("userDir");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("anhang");
    QTest::addColumn<QString>("dateiname");
    QTest::addColumn<QString>("pfad"); // "<prog>" stands for the program folder

    // ".txt" does not count as a report extension and stays part of the name, giving
    // "Liste.txt.pdf". The path keeps ".pdf" because it equals the format "PDF" apart from case.
    QTest::newRow("Liste.txt") << "Umsatz"
                               << "Liste.txt"
                               << "/ex"
                               << "" << "PDF" << "" << "Liste.txt.pdf" << "/ex/Liste.txt.pdf";
    // The suffix goes in front of the extension with an underscore: "Liste.rtf" and "123" give
    // "Liste_123.rtf". In the path ".rtf" is replaced by the format as written, "PDF". The
    // folder's trailing slash is not doubled.
    QTest::newRow("Liste.rtf mit Anhang") << "Umsatz"
                                          << "Liste.rtf"
                                          << "/ex/"
                                          << "" << "PDF" << "123" << "Liste_123.rtf" << "/ex/Liste_123.PDF";
    // Without a name template the report name is used, and without a format "pdf".
    QTest::newRow("Format leer") << "Umsatz"
                                 << ""
                                 << "/ex"
                                 << "" << "" << "" << "Umsatz.pdf" << "/ex/Umsatz.pdf";
    // Without an export folder the user's folder is taken. The bare name ends in ".pdf" even with
    // the format RTF; the path alone follows the format.
    QTest::newRow("Benutzerordner") << "Umsatz"
                                    << ""
                                    << "-"
                                    << "/home/vk" << "RTF" << "" << "Umsatz.pdf" << "/home/vk/Umsatz.RTF";
    // With neither an export folder nor a user folder the program folder is the last resort. Its
    // path already ends in a slash, so the expected value has none after the mark.
    QTest::newRow("Programmordner") << "Umsatz.htm"
                                    << ""
                                    << "-"
                                    << "" << "HTML" << "" << "Umsatz.htm" << "<prog>Umsatz.HTML";
    // The folder has an extension of its own, which must stay when the file's extension is
    // replaced.
    QTest::newRow("Ordner Berichte.rtf") << "Umsatz"
                                         << "Liste.rtf"
                                         << "/ex/Berichte.rtf/"
                                         << "" << "PDF" << "" << "Liste.rtf" << "/ex/Berichte.rtf/Liste.PDF";
    // A slash in a report name would start a subfolder, so it becomes an underscore.
    QTest::newRow("Schrägstrich im Namen") << "Umsatz 1/2025"
                                           << ""
                                           << "/ex"
                                           << "" << "PDF" << "" << "Umsatz 1_2025.pdf" << "/ex/Umsatz 1_2025.pdf";
    // Template and suffix are each cleaned before they are joined: slashes become underscores and
    // leading dots go. "../../etc/x" gives "_.._etc_x", "../y" gives "_y", and the joining
    // underscore makes "_.._etc_x__y". The file therefore stays inside the export folder.
    QTest::newRow("Punkte in der Vorgabe") << "Umsatz"
                                           << "../../etc/x"
                                           << "/ex"
                                           << "" << "PDF" << "../y" << "_.._etc_x__y.pdf"
                                           << "/ex/_.._etc_x__y.pdf";
}

void TstDruckDialog::exportPfade()
{
    QFETCH(QString, reportName);
    QFETCH(QString, vorgabe);
    QFETCH(QString, verzeichnis);
    QFETCH(QString, userDir);
    QFETCH(QString, format);
    QFETCH(QString, anhang);
    QFETCH(QString, dateiname);
    QFETCH(QString, pfad);

    Lauf l;
    objekt(l.db, 1, "Liste", reportName);
    Spalten werte{{"EXPORTFORMAT", format}, {"DATEINAMEVORGABE", vorgabe}};
    // With "-" the column is not written at all, which makes the dialog look for a folder
    // elsewhere.
    if (verzeichnis != QLatin1String("-"))
        werte << qMakePair(QStringLiteral("EXPORTVERZEICHNIS"), QVariant(verzeichnis));
    zeile(l.db, 1, 1, "<Alle>", "<Alle>", werte);
    l.festschreiben();
    l.d.Reports << "Liste;1";
    l.d.CurrentUserDir = userDir;
    l.d.ExportDateiname_Anhang = anhang;

    l.d._Reporte_Laden();
    QCOMPARE(l.d.ReportListe().size(), size_t(1));
    const TRaveReportSettingsObject& o = *l.d.ReportListe().front();
    QCOMPARE(o.ExportDateiname, dateiname);
    // The program folder depends on where the test runs, so it is put into the expected path here.
    QCOMPARE(o.ExportDatei, QString(pfad).replace(QLatin1String("<prog>"), programmOrdner()));
    QVERIFY(istBlosserDateiname(o.ExportDateiname));
    // The folder part of the path, with its closing slash, must be the same as ExportVerzeichnis;
    // both fields have to agree.
    QCOMPARE(o.ExportDatei.left(o.ExportDatei.lastIndexOf(u'/') + 1), o.ExportVerzeichnis);
}

// Covers the replacing of a path's extension by itself, without a database.
void TstDruckDialog::dateiendung_data()
{
    QTest::addColumn<QString>("pfad");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("erwartet");

    // The extension already matches apart from case, so the path is returned unchanged, capitals
    // included.
    QTest::newRow("gleiche Endung") << "/a/b.PDF" << "pdf" << "/a/b.PDF";
    // The dot belongs to the folder, so the file has no extension and one is appended.
    QTest::newRow("ohne Endung") << "/a.rtf/b" << "pdf" << "/a.rtf/b.pdf";
    QTest::newRow("nur die letzte") << "/a/Berichte.rtf/b.rtf" << "Html" << "/a/Berichte.rtf/b.Html";
    // Just the last extension is exchanged: ".txt" goes, the inner ".rtf" stays, and the new one
    // keeps the case it was given in.
    QTest::newRow("zwei Endungen") << "/a/b.rtf.txt" << "RTF" << "/a/b.rtf.RTF";
}

void TstDruckDialog::dateiendung()
{
    QFETCH(QString, pfad);
    QFETCH(QString, format);
    QFETCH(QString, erwartet);
    QCOMPARE(TRavePrintDialog::_Dateiendung_Setzen(pfad, format), erwartet);
}

// The expected tag is -1 whenever no usable line is found for the report.
void TstDruckDialog::reportTag_data()
{
    QTest::addColumn<QStringList>("zeilen");
    QTest::addColumn<QString>("report");
    QTest::addColumn<int>("tag");

    QTest::newRow("einfach") << QStringList{"// Report; Tag", "Adressdaten;1", "Etikett;2"} << "Etikett" << 2;
    QTest::newRow("Groß und Blanks") << QStringList{"  etikett ; 3 "} << "ETIKETT" << 3;
    // A line whose tag is not a number does not end the search; the next line for the same report
    // gives 4.
    QTest::newRow("x, dann Zahl") << QStringList{"Adressdaten;x", "Adressdaten;4"} << "Adressdaten" << 4;
    QTest::newRow("nur x") << QStringList{"Adressdaten;x"} << "Adressdaten" << -1;
    // A line is a comment even if blanks stand before the slashes.
    QTest::newRow("Kommentar") << QStringList{" //Adressdaten;1"} << "Adressdaten" << -1;
    QTest::newRow("ohne Semikolon") << QStringList{"Adressdaten"} << "Adressdaten" << -1;
    QTest::newRow("unbekannt") << QStringList{"Adressdaten;1"} << "Etikett" << -1;
}

void TstDruckDialog::reportTag()
{
    QFETCH(QStringList, zeilen);
    QFETCH(QString, report);
    QFETCH(int, tag);
    QCOMPARE(TRavePrintDialog::GetReportTag(report, zeilen), tag);
}

// Print returns 252 for a missing property, 253 for an empty Reports list and 0 for a run that
// ended normally, even if there was nothing to output.
void TstDruckDialog::printPrueft_data()
{
    QTest::addColumn<bool>("ordner");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QStringList>("reports");
    QTest::addColumn<int>("ergebnis");
    QTest::addColumn<QStringList>("meldungen");

    QTest::newRow("ohne Ordner") << false << "VERKAUF1" << QStringList{"Liste;1"} << 252
                                 << QStringList{"Report-Dialog:\r\nEs wurde kein Report-Pfad übergeben!\r\n"
                                                "Bitte setzen Sie RavePrintDialog.ReportDir !"};
    QTest::newRow("ohne Benutzer") << true << "" << QStringList{"Liste;1"} << 252
                                   << QStringList{"Report-Dialog:\r\nEs wurde kein Benutzername übergeben!\r\n"
                                                  "Bitte setzen Sie RavePrintDialog.CurrentUser !"};
    // A completely empty list ends the call without any message.
    QTest::newRow("keine Zeile") << true << "VERKAUF1" << QStringList{} << 253 << QStringList{};
    // A single comment line is enough to pass the check for an empty list. The run then finds no
    // real entry and no report, which gives both messages and still returns 0.
    QTest::newRow("nur Kommentar") << true << "VERKAUF1" << QStringList{"// Report; Tag"} << 0
                                   << QStringList{"Es wurden keine Reports in die Komponente eingetragen!",
                                                  "Es stehen keine Reports zur Verfügung"};
    // Here an entry exists, but the database has no line for it, so just the second message
    // appears.
    QTest::newRow("kein Report für den Benutzer") << true << "VERKAUF1" << QStringList{"// Report; Tag", "Liste;1"} << 0
                                                  << QStringList{"Es stehen keine Reports zur Verfügung"};
}

void TstDruckDialog::printPrueft()
{
    QFETCH(bool, ordner);
    QFETCH(QString, user);
    QFETCH(QStringList, reports);
    QFETCH(int, ergebnis);
    QFETCH(QStringList, meldungen);

    Lauf l;
    if (!ordner)
        l.d.ReportDir.clear();
    l.d.CurrentUser = user;
    l.d.Reports = reports;
    int endet = 0;
    l.d.OnEnding = [&](TRavePrintDialog&) { ++endet; };
    ScriptedPrompts prompts;
    QCOMPARE(int(l.d.Print()), ergebnis);
    QCOMPARE(prompts.messages(), meldungen);
    // OnEnding belongs to a run that got past the checks at the start. With 252 and 253 it must
    // not be raised.
    QCOMPARE(endet, ergebnis == 0 ? 1 : 0);
    QVERIFY(l.aufrufe.isEmpty());
}

// OnStarting can stop the run. By then the settings window has been requested, but the reports are
// not loaded yet; the end event and the result 0 come as in a normal run.
void TstDruckDialog::onStartingBeendet()
{
    Lauf l;
    objekt(l.db, 1, "Liste", "Liste");
    zeile(l.db, 1, 1, "<Alle>", "<Alle>", {{"AUTOAUSWAHL", "J"}, {"ANZEIGEART", "Drucker"}});
    l.festschreiben();
    l.d.Reports << "Liste;1";
    bool fenster = false;
    l.d.setEinstellungenFabrik([&](TRavePrintDialog&) {
        // Set inside the factory, so it shows that the dialog asked for its settings window.
        fenster = true;
        return std::make_unique<Starten>();
    });
    int geladen = 0, endet = 0;
    l.d.OnLoadReporte = [&](TRavePrintDialog&, QStringList&) { ++geladen; };
    // Clearing the flag refuses the start. Although the line is ticked and set to the printer, no
    // route may be taken.
    l.d.OnStarting = [](TRavePrintDialog&, bool& weiter) { weiter = false; };
    l.d.OnEnding = [&](TRavePrintDialog&) { ++endet; };

    ScriptedPrompts prompts;
    QCOMPARE(int(l.d.Print()), 0);
    QVERIFY(fenster);
    QCOMPARE(geladen, 0);
    QCOMPARE(endet, 1);
    QVERIFY(l.aufrufe.isEmpty());
    QVERIFY(prompts.messages().isEmpty());
    QVERIFY(l.d.ProtokollListe().contains(QStringLiteral("TRavePrintDialog.Print(): End: 'pcErr_OK'")));
}

// Runs five reports, of which the second and fifth are ticked, first after the settings window has
// closed and then from inside it.
void TstDruckDialog::zaehlerUeberAlleZeilen()
{
    Lauf l;
    for (int i = 1; i <= 5; ++i) {
        // Gives the names A to E: for i = 2 it is 'A' + 1, so "B", and for i = 5 "E". The names
        // sort in the same order as the numbers.
        const QString name = QString(QChar(u'A' + i - 1));
        objekt(l.db, i, name, name);
        zeile(l.db, i, i, "<Alle>", "<Alle>",
              {{"ANZEIGEART", "Drucker"}, {"AUTOAUSWAHL", (i == 2 || i == 5) ? "J" : "N"}});
        l.d.Reports << name + QStringLiteral(";%1").arg(i);
    }
    l.festschreiben();
    l.d.setEinstellungenFabrik([](TRavePrintDialog&) { return std::make_unique<Starten>(); });
    QStringList zaehler;
    l.d.setDruckInfo(std::make_unique<ZaehlerInfo>(zaehler));

    ScriptedPrompts prompts;
    prompts.failOnUnexpected = true;
    QCOMPARE(int(l.d.Print()), 0);
    // The first number is the report's position among all five lines, the second the count of
    // ticked ones. The last ticked report is therefore shown as "5 / 2".
    QCOMPARE(zaehler, QStringList({"2 / 2", "5 / 2"}));
    QCOMPARE(l.aufrufe.size(), 2);
    QCOMPARE(l.aufrufe[0].report, QStringLiteral("B"));
    QCOMPARE(l.aufrufe[1].report, QStringLiteral("E"));
    // The dialog adds its own parameters, with names starting with TMP, before the route is taken.
    // They must be those of the second report and not remain from the first.
    QCOMPARE(l.aufrufe[1].parameter.value("TMPREPORT").toString(), QStringLiteral("E"));
    QCOMPARE(l.aufrufe[1].parameter.value("TMPUSERNAME").toString(), QStringLiteral("VERKAUF1"));
    QCOMPARE(l.aufrufe[1].parameter.value("TMPSPRACHKZ").toString(), QStringLiteral("D"));
    QVERIFY(l.aufrufe[1].istAktuell);
    QVERIFY(!prompts.sawUnexpected);
    // The list is cleared at the end of the run, so pointers to its objects must not be kept
    // beyond Print.
    QVERIFY(l.d.ReportListe().empty());

    // The same from inside the settings window ("Ausgabe starten" while it stays open).
    class ImFenster final : public DruckEinstellungen
    {
    public:
        bool Execute(TRavePrintDialog& d, TRaveReportListe&) override
        {
            // Does the complete output while Print is still waiting for this window. Returning
            // false afterwards keeps Print from putting out the same reports again, hence two
            // calls below and not four.
            d.Print_InDialog_Execute();
            return false;
        }
    };
    // The progress recorder set above still writes into this same list, so it is emptied rather
    // than replaced.
    zaehler.clear();
    l.aufrufe.clear();
    l.d.setEinstellungenFabrik([](TRavePrintDialog&) { return std::make_unique<ImFenster>(); });
    QCOMPARE(int(l.d.Print()), 0);
    QCOMPARE(zaehler, QStringList({"2 / 2", "5 / 2"}));
    QCOMPARE(l.aufrufe.size(), 2);
}

void TstDruckDialog::ungueltigeProjektdateienUebersprungen()
{
    Lauf l;
    // A project file one folder up exists, but is outside the report folder.
    projektSchreiben(l.db.ordner() + QStringLiteral("/x.rav"));
    // The three cases are a missing file, an existing file reached by leaving the report folder,
    // and a valid one.
    const QStringList dateien{"fehlt.rav", "../x.rav", "liste.rav"};
    for (int i = 1; i <= 3; ++i) {
        // All three objects share the key "Liste", so one Reports entry covers them; the display
        // names tell them apart.
        objekt(l.db, i, "Liste", QStringLiteral("Bericht %1").arg(i), {{"REPORTDATEI", dateien[i - 1]}});
        zeile(l.db, i, i, "<Alle>", "<Alle>", {{"ANZEIGEART", "Drucker"}, {"AUTOAUSWAHL", "J"}});
    }
    l.festschreiben();
    l.d.Reports << "Liste;1";
    l.d.setEinstellungenFabrik([](TRavePrintDialog&) { return std::make_unique<Starten>(); });

    ScriptedPrompts prompts;
    QCOMPARE(int(l.d.Print()), 0);
    // Both refused files give the same message with the path as it was put together, not resolved.
    // That "../x.rav" exists makes no difference.
    QCOMPARE(prompts.messages(),
             QStringList({"Das Verzeichnis oder der Dateiname der Druck-Projektdatei " + l.reportDir
                              + "/fehlt.rav ist ungültig.",
                          "Das Verzeichnis oder der Dateiname der Druck-Projektdatei " + l.reportDir
                              + "/../x.rav ist ungültig."}));
    // A refused project file ends that one report; the following one is still output.
    QCOMPARE(l.aufrufe.size(), 1);
    QCOMPARE(l.aufrufe[0].report, QStringLiteral("Bericht 3"));

    // After an early stop no object is left current.
    TRaveReportSettingsObject o;
    o.ReportDatei = QStringLiteral("fehlt.rav");
    // This object lives on the test's stack. A pointer to it left in the dialog would outlive it,
    // so an early stop has to reset the current object and close the project as well.
    l.d.DoReport(&o);
    QCOMPARE(l.d.AktuellesObjekt(), nullptr);
    QVERIFY(!l.d.RvProject().istOffen());
}

// The parameter text holds one "name=value" per line. Names are stored in upper case, and the rows
// cover the three kinds of line end, blanks and incomplete lines.
void TstDruckDialog::reportParameter_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("erwartet"); // NAME=value, upper-case names
    QTest::addColumn<QString>("ausgabe");

    QTest::newRow("CR LF") << "A=1\r\nB=2\r\n" << QStringList{"A=1", "B=2"} << "Drucker";
    QTest::newRow("LF") << "A=1\nB=2\nC=3" << QStringList{"A=1", "B=2", "C=3"} << "Drucker";
    QTest::newRow("CR") << "A=1\rB=2" << QStringList{"A=1", "B=2"} << "Drucker";
    // The value J changes the output name as well: TMPAUSGABE becomes "Drucker_Mit_Briefkopf".
    // With N it stays "Drucker".
    QTest::newRow("Briefkopf mit Blanks") << "MitBriefKopfDrucken = J\n"
                                          << QStringList{"MITBRIEFKOPFDRUCKEN=J"} << "Drucker_Mit_Briefkopf";
    QTest::newRow("Briefkopf nein") << "MitBriefKopfDrucken=N" << QStringList{"MITBRIEFKOPFDRUCKEN=N"} << "Drucker";
    // Blanks are removed inside the value too, so "Liste A" arrives as "ListeA".
    QTest::newRow("Blanks im Wert") << "Titel=Liste A" << QStringList{"TITEL=ListeA"} << "Drucker";
    // A line sets a parameter just when both sides of the equals sign have content. None of these
    // three does.
    QTest::newRow("leerer Name oder Wert") << "=x\nA=\nB" << QStringList{} << "Drucker";
}

// Calls DoReport with an object filled by hand, so no report lines are needed in the database.
void TstDruckDialog::reportParameter()
{
    QFETCH(QString, text);
    QFETCH(QStringList, erwartet);
    QFETCH(QString, ausgabe);

    Lauf l;
    TRaveReportSettingsObject o;
    o.Report = QStringLiteral("Liste");
    o.ReportName = QStringLiteral("Liste");
    o.ReportDatei = QStringLiteral("liste.rav");
    o.Print = true;
    o.ReportParameter = text;
    l.d.DoReport(&o);
    QCOMPARE(l.aufrufe.size(), 1);
    QStringList gesetzt;
    const auto& p = l.aufrufe[0].parameter;
    // The dialog's own TMP parameters are left out, so that what comes from the text remains.
    for (auto it = p.begin(); it != p.end(); ++it)
        if (!it.key().startsWith(QLatin1String("TMP")))
            gesetzt << it.key() + QLatin1Char('=') + it.value().toString();
    // The parameters come from a hash, whose order is not defined; sorting makes the comparison
    // stable.
    gesetzt.sort();
    QCOMPARE(gesetzt, erwartet);
    QCOMPARE(p.value("TMPAUSGABE").toString(), ausgabe);
}

// The mode comes from the settings window. In these rows 0 uses the ordinary routes, 1 hands the
// output to a print job, and 2 makes no output apart from the preview.
void TstDruckDialog::ausgabeArt_data()
{
    QTest::addColumn<QString>("flags"); // P print, B letterhead, V preview, D file, E e-mail, F fax
    QTest::addColumn<QString>("faxTyp");
    QTest::addColumn<int>("modus");
    QTest::addColumn<QString>("ausgabe");
    QTest::addColumn<QString>("weg"); // empty: no route

    QTest::newRow("Drucker") << "P" << "" << 0 << "Drucker" << "Drucker";
    QTest::newRow("Drucker mit Briefkopf") << "PB" << "" << 0 << "Drucker_Mit_Briefkopf" << "Drucker";
    // The preview takes precedence over the printer, but TMPAUSGABE still names the line's own
    // kind of output.
    QTest::newRow("Vorschau einer Druckerzeile") << "PV" << "" << 0 << "Drucker" << "Vorschau";
    QTest::newRow("Datei") << "D" << "" << 0 << "Datei" << "Datei";
    QTest::newRow("E-Mail") << "E" << "" << 0 << "E-Mail" << "E-Mail";
    // The fax type is compared without surrounding blanks and regardless of case.
    QTest::newRow("Fax-Konsole") << "F" << " ms fax-konsole " << 0 << "Fax" << "Fax";
    QTest::newRow("Fax-Server") << "F" << "Tobit" << 0 << "Fax" << "Tobit";
    // An unknown fax type leads to no route. The test returns before it compares the output name,
    // so that column has no effect here.
    QTest::newRow("anderer Faxtyp") << "F" << "" << 0 << "Fax" << "";
    QTest::newRow("Druck-Job Datei") << "D" << "" << 1 << "Datei" << "DruckJob 3";
    QTest::newRow("Druck-Server Drucker") << "P" << "" << 2 << "Drucker" << "";
    QTest::newRow("Druck-Server Vorschau") << "PV" << "" << 2 << "Drucker" << "Vorschau";
}

void TstDruckDialog::ausgabeArt()
{
    QFETCH(QString, flags);
    QFETCH(QString, faxTyp);
    QFETCH(int, modus);
    QFETCH(QString, ausgabe);
    QFETCH(QString, weg);

    class Modus final : public DruckEinstellungen
    {
    public:
        explicit Modus(int m)
            : m_modus(m)
        {
        }
        // Puts out each report directly while the window is open, whether ticked or not. Returning
        // false keeps Print from adding a run of its own.
        bool Execute(TRavePrintDialog& d, TRaveReportListe& liste) override
        {
            for (const auto& o : liste)
                d.DoReport(o.get());
            return false;
        }
        int Druckmodus() const override { return m_modus; }

    private:
        int m_modus;
    };

    Lauf l;
    // The letterhead is not a flag of the settings object; it is requested through the report's
    // parameter text.
    objekt(l.db, 1, "Liste", "Liste", {{"REPORTPARAMETER", flags.contains(u'B') ? "MitBriefKopfDrucken=J" : ""}});
    zeile(l.db, 1, 1, "<Alle>", "<Alle>", {{"FAXNR", "0711 1"}});
    l.festschreiben();
    l.d.Reports << "Liste;1";
    l.d.CurrentUserFaxTyp = faxTyp;
    l.d.setEinstellungenFabrik([modus](TRavePrintDialog&) { return std::make_unique<Modus>(modus); });
    // The flags are set after the line has been loaded and so replace those derived from
    // ANZEIGEART. This allows combinations such as printer with preview.
    l.d.OnAfterLoadReportData = [&](TRavePrintDialog&, reports::ReportProjekt&, reports::Ausgabesystem&,
                                    TRaveReportSettingsObject& o, bool&) {
        o.Print = flags.contains(u'P');
        o.Preview = flags.contains(u'V');
        o.Datei = flags.contains(u'D');
        o.EMail = flags.contains(u'E');
        o.Fax = flags.contains(u'F');
    };

    ScriptedPrompts prompts;
    prompts.failOnUnexpected = true;
    // The print server mode says that it makes no output.
    if (modus == 2 && !flags.contains(u'V'))
        prompts.answer(PromptButton::Ok);
    l.d.Print();
    QVERIFY2(!prompts.sawUnexpected, qPrintable(prompts.problems.join(u'\n')));
    // The prepared answer must have been used up, which proves that the message of mode 2 really
    // appeared.
    QCOMPARE(prompts.pendingAnswers(), 0);
    if (weg.isEmpty()) {
        QVERIFY(l.aufrufe.isEmpty());
        return;
    }
    QCOMPARE(l.aufrufe.size(), 1);
    QCOMPARE(l.aufrufe[0].weg, weg);
    QCOMPARE(l.aufrufe[0].parameter.value("TMPAUSGABE").toString(), ausgabe);
}

// Uses the real settings window, since no factory is set, and checks that its preview button works
// on the selected report.
void TstDruckDialog::vorschauImEinstellungsfenster()
{
    Lauf l;
    objekt(l.db, 1, "A", "Erster");
    objekt(l.db, 2, "B", "Zweiter");
    zeile(l.db, 1, 1, "<Alle>", "<Alle>", {{"ANZEIGEART", "Drucker"}, {"AUTOAUSWAHL", "J"}});
    zeile(l.db, 2, 2, "<Alle>", "<Alle>", {{"ANZEIGEART", "Datei"}});
    l.festschreiben();
    l.d.Reports << "A;1"
                << "B;2";

    ScriptedPrompts prompts;
    prompts.failOnUnexpected = true;
    // The settings window previews each report and is closed without output.
    prompts.onDialog = [](QDialog& d) {
        // The preview routes are recorded and open no window, so the settings form is the one
        // dialog that can arrive here.
        auto& f = static_cast<TFrmRaveSettingForm&>(d);
        for (int i = 0; i < f.CheckListBox->count(); ++i) {
            // The button previews the current row and not the ticked ones: the second report is
            // not ticked and is meant for a file, yet it is previewed too.
            f.CheckListBox->setCurrentRow(i);
            f.AdvGlowBtn_Vorschau->click();
        }
        // Closing without output must leave it at the two previews, although the first report is
        // ticked.
        return int(QDialog::Rejected);
    };
    QCOMPARE(int(l.d.Print()), 0);
    QCOMPARE(l.aufrufe.size(), 2);
    QCOMPARE(l.aufrufe[0].weg + "|" + l.aufrufe[0].report, QStringLiteral("Vorschau|Erster"));
    QCOMPARE(l.aufrufe[1].weg + "|" + l.aufrufe[1].report, QStringLiteral("Vorschau|Zweiter"));
    QVERIFY(!prompts.sawUnexpected);
}

// Runs the real file and e-mail routes and makes sure that the connection's password appears
// neither in the log nor in any file below the database folder.
void TstDruckDialog::standardWegeOhnePasswort()
{
    ZV_AUSSENLESER(pdftotext, "pdftotext", "poppler-utils");
    Lauf l;
    // Long and distinctive, so that a hit in the searches below cannot come about by chance.
    const QString passwort = QStringLiteral("Geheim-4711-Passwort");
    l.db.verbindung().setPassword(passwort);
    objekt(l.db, 1, "Liste", "Umsatz & Söhne", {{"REPORTPARAMETER", "Titel=Liste A"}});
    objekt(l.db, 2, "A", "Als RTF");
    objekt(l.db, 3, "B", "Per E-Mail");
    zeile(l.db, 1, 1, "<Alle>", "<Alle>", {{"ANZEIGEART", "Datei"}, {"AUTOAUSWAHL", "J"}});
    zeile(l.db, 2, 2, "<Alle>", "<Alle>", {{"ANZEIGEART", "Datei"}, {"AUTOAUSWAHL", "J"}, {"EXPORTFORMAT", "RTF"}});
    zeile(l.db, 3, 3, "<Alle>", "<Alle>", {{"ANZEIGEART", "E-Mail"}, {"AUTOAUSWAHL", "J"}});
    l.festschreiben();
    l.d.Reports << "Liste;1"
                << "A;2"
                << "B;3";
    l.d.setAusgabewege(nullptr); // the standard routes
    l.d.setEinstellungenFabrik([](TRavePrintDialog&) { return std::make_unique<Starten>(); });
    // Collects the lists passed to the error event, so that they are searched together with the
    // log.
    QStringList gemeldet;
    l.d.OnFehlerMelden = [&](TRavePrintDialog&, const QStringList& liste) { gemeldet << liste; };
    // A file of the same name is there already: the new one gets "_1".
    const QString vorhanden = l.d.CurrentUserDir + QStringLiteral("/Umsatz & Söhne.pdf");
    QFile(vorhanden).open(QIODevice::WriteOnly);

    ScriptedPrompts prompts;
    // Both helpers act by existing and are not handed to the dialog, so they must be created
    // before Print is called.
    AufzeichnenderMailVersand mail;
    QCOMPARE(int(l.d.Print()), 0);
    const QString datei = l.d.CurrentUserDir + QStringLiteral("/Umsatz & Söhne_1.pdf");
    // The reports run in order of their names: "Als RTF" fails first, "Per E-Mail" shows no
    // message, and "Umsatz & Söhne" reports its file last. The refused format does not stop the
    // others.
    QCOMPARE(prompts.messages(), QStringList({"Das Ausgabeformat „RTF“ ist nicht verfügbar.",
                                              "Die Datei wurde in folgendes Verzeichnis exportiert:\r\n\r\n" + datei}));
    QCOMPARE(mail.gesendet.size(), 1);

    const QString text = pdfText(pdftotext, datei);
    // The parameter "Titel=Liste A" reaches the page without its blank.
    QVERIFY2(text.contains(QStringLiteral("ListeA")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("Umsatz & Söhne")), qPrintable(text));

    const QString protokoll = (gemeldet + l.d.ProtokollListe()).join(u'\n');
    // The log may name the user and the database, which shows that the connection data was logged
    // at all and the check for the password is not empty.
    QVERIFY(protokoll.contains(QStringLiteral("   Parameter: ") + l.db.verbindung().userName() + QLatin1Char(' ')
                               + l.db.verbindung().databaseName()));
    QVERIFY(!protokoll.contains(passwort));
    QCOMPARE(dateienMit(l.db.ordner(), passwort.toUtf8()), QStringList());
    // The same search for the text as UTF-16, the form in which a QString holds it. Each of the 20
    // characters takes two bytes, so 40 bytes are compared.
    QCOMPARE(dateienMit(l.db.ordner(), QByteArray(reinterpret_cast<const char*>(passwort.utf16()), passwort.size() * 2)),
             QStringList());
}

// Follows one report through the real preview and the real printer route and checks which events
// each of them raises.
void TstDruckDialog::standardWegeVorschauUndDrucker()
{
    ZV_AUSSENLESER(pdftotext, "pdftotext", "poppler-utils");
    Lauf l;
    objekt(l.db, 1, "Liste", "Druckliste", {{"REPORTPARAMETER", "Titel=Gedruckt"}});
    zeile(l.db, 1, 1, "<Alle>", "<Alle>", {{"ANZEIGEART", "Drucker"}, {"AUTOAUSWAHL", "J"}, {"DRUCKERINDEX", 0}});
    l.festschreiben();
    l.d.Reports << "Liste;1";
    l.d.setAusgabewege(nullptr);
    // Takes the place of the real printers and keeps each job with the path of its PDF, so the
    // printed page can be read back.
    FakeDruckerschicht drucker(l.db.ordner() + QStringLiteral("/Drucker"));
    drucker.druckerListe = {QStringLiteral("Buero")};
    drucker.standard = QStringLiteral("Buero");
    QStringList ereignisse;
    l.d.OnReportPrint = [&](TRavePrintDialog&, reports::ReportProjekt&, reports::Ausgabesystem&,
                            TRaveReportSettingsObject& o) { ereignisse << "OnReportPrint " + o.ReportName; };
    l.d.OnReportAfterPrint = [&](TRavePrintDialog&, reports::ReportProjekt&, reports::Ausgabesystem&,
                                 TRaveReportSettingsObject& o) { ereignisse << "OnReportAfterPrint " + o.ReportName; };
    ScriptedPrompts prompts;
    QStringList fenster;
    // Called for both windows, one inside the other: the click in the settings window opens the
    // preview, which comes back here and has its title noted. Both are then closed.
    prompts.onDialog = [&](QDialog& d) {
        if (auto* f = qobject_cast<TFrmRaveSettingForm*>(&d))
            f->AdvGlowBtn_Vorschau->click();
        else
            fenster << d.windowTitle();
        return int(QDialog::Rejected);
    };

    // The settings window's "Vorschau" previews the report; closed, nothing is output.
    QCOMPARE(int(l.d.Print()), 0);
    QCOMPARE(fenster, QStringList{"Vorschau"});
    // A preview raises OnReportPrint but not OnReportAfterPrint, which is kept for real output.
    QCOMPARE(ereignisse, QStringList{"OnReportPrint Druckliste"});

    // Closed with "Ausgabe starten": the ticked printer line prints.
    l.d.setEinstellungenFabrik([](TRavePrintDialog&) { return std::make_unique<Starten>(); });
    QCOMPARE(int(l.d.Print()), 0);
    QCOMPARE(drucker.auftraege.size(), 1);
    const QString pdf = drucker.auftraege[0].pdf;
    // Still the one preview from the first run: printing opens no further window.
    QCOMPARE(fenster.size(), 1);
    // The first entry is from the preview above, the other two are the pair for the printed
    // report.
    QCOMPARE(ereignisse, QStringList({"OnReportPrint Druckliste", "OnReportPrint Druckliste",
                                      "OnReportAfterPrint Druckliste"}));
    QVERIFY(prompts.messages().isEmpty());
    const QString text = pdfText(pdftotext, pdf);
    QVERIFY2(text.contains(QStringLiteral("Gedruckt")) && text.contains(QStringLiteral("Druckliste")), qPrintable(text));
}

void TstDruckDialog::einstellenUndPlatzieren()
{
    QWidget fenster;
    // The dialog becomes a child of the window, which deletes it with its other children; the test
    // must not delete it.
    TRavePrintDialog* d = druckDialogPlatzieren(&fenster, {QStringLiteral("Adressdaten;1"), QStringLiteral("Etikett;2")});
    QCOMPARE(d->parent(), &fenster);
    QCOMPARE(fenster.findChild<TRavePrintDialog*>(QStringLiteral("RavePrintDialog")), d);
    // The comment line is put in front of the given entries. It explains the format and is skipped
    // when tags are looked up.
    QCOMPARE(d->Reports, QStringList({"// Report; Tag", "Adressdaten;1", "Etikett;2"}));
    QCOMPARE(d->EMailAdrs, QStringList({"// Name : EMailAdr"}));
    QCOMPARE(d->FaxNrs, QStringList({"// Name : FaxNr. "}));
    d->setVersion(2.0);
    // Setting the version has no effect; the value stays fixed.
    QCOMPARE(d->Version(), 1.54);

    // No user logged in: the run is for everybody, group "Allgemein".
    T_dataReport modul;
    // An old user name is entered first, to show that it is overwritten and not kept when nobody
    // is logged in.
    d->CurrentUser = QStringLiteral("alt");
    modul._RavePrintDialog_Einstellen(*d);
    QCOMPARE(d->CurrentUser, QStringLiteral("<Alle>"));
    QCOMPARE(d->CurrentUserGroup, QStringLiteral("Allgemein"));
    QCOMPARE(d->CurrentUserNr, 0);
}

// Provides main() with the application object that the widgets need. The moc file has to be
// included after it because the class with Q_OBJECT is defined in this source file and not in a
// header.
QTEST_MAIN(TstDruckDialog)
#include "tst_druckdialog.moc"

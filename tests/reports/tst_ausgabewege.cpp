// The output routes of a print run: file, printer, e-mail, fax server, the
// archive copy and print jobs, run on a real database and project with the
// printing and mail layers replaced by their recording doubles.

#include "platform/Druckerschicht.h"
#include "platform/Mail.h"
#include "platform/Prompt.h"
#include "reports/Ausgabedienste.h"
#include "reports/Ausgabewege.h"
#include "reports/RavePrintDialog.h"
#include "tests/reports/Berichtszeilen.h"
#include "tests/support/AussenLeser.h"
#include "tests/support/TestDatenbank.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTest>
#include <QTimer>

using namespace zv;
using test::objekt;
using test::Spalten;
using test::zeile;

namespace {

// The settings window closed with "Ausgabe starten" (or not), in a mode.
class Fenster final : public DruckEinstellungen
{
public:
    // The tests leave this at 0 for direct output, set 1 to collect a print job and 2 for the
    // print server.
    int modus = 0;
    bool kopie = false;
    bool starten = true;
    // Runs while the window counts as open, so a test can look at the list, change files or call
    // the routes itself before Print() goes on.
    std::function<void(TRavePrintDialog&, TRaveReportListe&)> beimAusfuehren;

    // The hook comes first and the answer second, so a hook may still change what this window
    // returns.
    bool Execute(TRavePrintDialog& d, TRaveReportListe& liste) override
    {
        if (beimAusfuehren)
            beimAusfuehren(d, liste);
        return starten;
    }
    int Druckmodus() const override { return modus; }
    bool KopieDMS() const override { return kopie; }
};

// Both display lines go into one list with a prefix, which keeps their order relative to each
// other. A test can then compare the whole course of a run in a single step.
class Zeilen final : public DruckInfo
{
public:
    explicit Zeilen(QStringList& z)
        : m_z(z)
    {
    }
    void text1Zeigen(const QString& t) override { m_z << "1: " + t; }
    void text2Zeigen(const QString& t) override { m_z << "2: " + t; }

private:
    QStringList& m_z;
};

// Reports beyond the fixture's: one printing its output kind, one that cannot read its data.
const QString MehrBerichte = QStringLiteral(
    "<Bericht name=\"Archiv\">\n<Daten>SELECT REPORTNAME FROM REPORTOBJEKTE</Daten>\n"
    "<Band art=\"Seitenkopf\" hoehe=\"8\"><Param name=\"TmpAusgabe\" breite=\"100\"/></Band>\n"
    "<Band art=\"Detail\"><Feld name=\"REPORTNAME\" breite=\"100\"/></Band>\n</Bericht>\n"
    "<Bericht name=\"Kaputt\">\n<Daten>SELECT NICHTDA FROM GIBTESNICHT</Daten>\n"
    "<Band art=\"Detail\"><Feld name=\"NICHTDA\" breite=\"100\"/></Band>\n</Bericht>\n");

// One complete environment for a print run: database, folders, dialog, recording doubles and logs.
// A test creates it, adds its rows, commits them and calls Print(). The logs then tell what came
// out: zeilen for the display, pdfA for the files given to the converter, nachDruck for the
// reports that finished.
struct Lauf
{
    // Must stay the first member: the initialiser of drucker already asks it for its folder, and
    // members are built in the order of their declaration.
    test::TestDatenbank db;
    QString reportDir;
    QString exportDir;
    TRavePrintDialog d;
    FakeDruckerschicht drucker{db.ordner() + QStringLiteral("/Drucker")};
    AufzeichnenderMailVersand mail;
    QStringList zeilen;
    QStringList pdfA;
    QStringList nachDruck;
    // The pattern for the settings window. Tests change this and not a window, because the window
    // comes into being only during Print().
    Fenster vorgabe;

    Lauf()
    {
        // The report tables start out empty, so the rows a test adds are the only ones Print() can
        // find.
        test::berichtsTabellenLeeren(db);
        reportDir = db.ordner() + QStringLiteral("/Reports");
        exportDir = db.ordner() + QStringLiteral("/Export");
        QDir().mkpath(reportDir);
        QDir().mkpath(exportDir);
        test::projektSchreiben(reportDir + QStringLiteral("/liste.rav"), MehrBerichte);
        d.IBXDatabase = &db.verbindung();
        d.CurrentUser = QStringLiteral("VERKAUF1");
        d.CurrentUserGroup = QStringLiteral("Vertrieb");
        d.ReportDir = reportDir;
        d.CurrentUserDir = exportDir;
        d.Reports << "Liste;1" << "A;2" << "B;3" << "C;4" << "Archiv;5" << "Kaputt;6";
        d.setDruckInfo(std::make_unique<Zeilen>(zeilen));
        // Makes a new window for each request and copies the pattern at that moment. Changes to
        // vorgabe therefore count as long as they come before Print(), even though the factory was
        // set in the constructor.
        d.setEinstellungenFabrik([this](TRavePrintDialog&) {
            auto f = std::make_unique<Fenster>();
            f->modus = vorgabe.modus;
            f->kopie = vorgabe.kopie;
            f->starten = vorgabe.starten;
            f->beimAusfuehren = vorgabe.beimAusfuehren;
            return f;
        });
        // The event marks a report as really put out, so the tests for failures check that
        // nachDruck stays empty.
        d.OnReportAfterPrint = [this](TRavePrintDialog&, reports::ReportProjekt&, reports::Ausgabesystem&,
                                      TRaveReportSettingsObject& o) { nachDruck << o.ReportName; };
        Ausgabedienste::PdfAKonvertieren = [this](TRavePrintDialog&, const QString& datei, QString&) {
            pdfA << datei;
            return true;
        };
        // The order counts, since DRUCKERINDEX is a position in this list: Buero is 0, Lager 1,
        // FaxServer 2, and 3 is already out of range. Only Buero has bins, which gives the case of
        // a printer without any.
        drucker.druckerListe = {QStringLiteral("Buero"), QStringLiteral("Lager"), QStringLiteral("FaxServer")};
        drucker.standard = QStringLiteral("Buero");
        drucker.schachtListen[QStringLiteral("Buero")] = {QStringLiteral("Fach 1"), QStringLiteral("Manuell")};
    }
    ~Lauf()
    {
        Ausgabedienste::PdfAKonvertieren = nullptr;
        Ausgabedienste::RendererErzeugen = nullptr;
    }
    // Call this after the last objekt() or zeile(), because another transaction sees the new rows
    // only once they are committed.
    void festschreiben() { db.transaktion().commit(); }
    // The cast to a reference throws std::bad_cast if the dialog holds another kind of routes, so
    // a wrong setup stops the test at once.
    StandardAusgabewege& wege() { return dynamic_cast<StandardAusgabewege&>(d.Wege()); }
};

// Returns an empty text when pdftotext is not installed. A caller that expects some text has to
// check for the program first, or the test would fail for the wrong reason.
QString pdfText(const QString& datei)
{
    const QString pdftotext = test::leserSuchen(QStringLiteral("pdftotext"));
    return pdftotext.isEmpty() ? QString() : test::pdfSeiten(pdftotext, datei).join(u'\n');
}

// A missing file reads as empty here, which is enough for the checks on "%PDF" and on the old
// content.
QByteArray lesen(const QString& datei)
{
    QFile f(datei);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// There is no init(): each test builds its own Lauf, whose destructor also resets the global
// hooks. No state passes from one test to the next.
class TstAusgabewege : public QObject
{
    Q_OBJECT

private slots:
    void datei();
    void dateiVorhanden_data();
    void dateiVorhanden();
    void keineAusgabe_data();
    void keineAusgabe();
    void pdfA_data();
    void pdfA();
    void drucker_data();
    void drucker();
    void schaechteLesen();
    void email();
    void emailFehler_data();
    void emailFehler();
    void tobitFaxtext_data();
    void tobitFaxtext();
    void tobit();
    void druckServer();
    void briefkopfZeilen_data();
    void briefkopfZeilen();
    void archivKopie_data();
    void archivKopie();
    void druckJob();
    // Ends the application's event loops: last.
    void wartenEndetBeimBeenden();
};

void TstAusgabewege::datei()
{
    ZV_AUSSENLESER(pdftotext, "pdftotext", "poppler-utils");
    Lauf l;
    // The report "Liste" of the project runs under the name "Umsatz & Söhne". The file, the
    // messages and the event use that second name, and the parameter Titel has to turn up in the
    // printed text.
    objekt(l.db, 1, "Liste", "Umsatz & Söhne", {{"REPORTPARAMETER", "Titel=Jahresliste"}});
    zeile(l.db, 1, 1, "<Alle>", "<Alle>", {{"ANZEIGEART", "Datei"}, {"AUTOAUSWAHL", "J"}});
    l.festschreiben();
    ScriptedPrompts prompts;
    QCOMPARE(int(l.d.Print()), 0);
    const QString pdf = l.exportDir + QStringLiteral("/Umsatz & Söhne.pdf");
    QCOMPARE(prompts.messages(), QStringList{"Die Datei wurde in folgendes Verzeichnis exportiert:\r\n\r\n" + pdf});
    QCOMPARE(l.zeilen, QStringList({"1: " + pdf, "2: Ausgabedatei in Datei wird vorbereitet. Bitte warten ...",
                                    "2: Prüfe Projektdaten ...", "2: Prüfe Ausgabedatei ...",
                                    "2: Ausgabedatei wird erstellt ...", "2: Ausgabe vorbereiten ...",
                                    "2: Ausgabe wird ausgeführt ..."}));
    QCOMPARE(l.pdfA, QStringList{pdf});
    QCOMPARE(l.nachDruck, QStringList{"Umsatz & Söhne"});
    QCOMPARE(l.d.RvSystem().statusTitel, "Umsatz & Söhne Export nach " + pdf);
    const QString text = pdfText(pdf);
    QVERIFY2(text.contains(QStringLiteral("Jahresliste")) && text.contains(QStringLiteral("Umsatz & Söhne")),
             qPrintable(text));
}

void TstAusgabewege::dateiVorhanden_data()
{
    QTest::addColumn<PromptButton>("antwort");
    QTest::newRow("Nein behält die Datei") << PromptButton::No;
    QTest::newRow("Ja ersetzt sie") << PromptButton::Yes;
}

// The file appears between the unique name and the route: the route asks.
void TstAusgabewege::dateiVorhanden()
{
    QFETCH(PromptButton, antwort);
    Lauf l;
    objekt(l.db, 1, "Liste", "Liste");
    zeile(l.db, 1, 1, "<Alle>", "<Alle>", {{"ANZEIGEART", "Datei"}});
    l.festschreiben();
    // Set to true so that the change to false after a No can be seen.
    l.d.Historie = true;
    bool ergebnis = false;
    QString pfad;
    // Print() only has to bring up the window; the route is called from the hook, and the refusal
    // afterwards keeps the report from being put out a second time.
    l.vorgabe.starten = false;
    l.vorgabe.beimAusfuehren = [&](TRavePrintDialog& d, TRaveReportListe& liste) {
        TRaveReportSettingsObject& o = *liste.front();
        // The unique name has already been chosen when the window opens. Creating the file now is
        // what produces the clash, as an earlier file would only have led to another name.
        pfad = o.ExportDatei;
        QFile alt(pfad);
        QVERIFY(alt.open(QIODevice::WriteOnly));
        alt.write("alt");
        alt.close();
        // The route is called directly here, so the project has to be opened and the report chosen
        // by hand before it.
        QVERIFY(d.RvProject().oeffnen(l.reportDir + QStringLiteral("/liste.rav")));
        QVERIFY(d.RvProject().berichtWaehlen(o.Report));
        ergebnis = l.wege().DoReport_Datei(o);
    };
    ScriptedPrompts prompts;
    prompts.answer(antwort);
    l.d.Print();
    // Holds for both answers: keeping the old file is the user's choice and not an error. The two
    // cases differ in the second message, in the content of the file and in Historie.
    QVERIFY(ergebnis);
    const QString frage = "Die Datei \"" + pfad
                          + "\" ist schon vorhanden!\r\n\r\nMöchten Sie die Datei durch die neue Datei ersetzen?";
    if (antwort == PromptButton::No) {
        QCOMPARE(prompts.messages(), QStringList{frage});
        QCOMPARE(lesen(pfad), QByteArray("alt"));
        QVERIFY(!l.d.Historie);
    } else {
        QCOMPARE(prompts.messages(),
                 QStringList({frage, "Die Datei wurde in folgendes Verzeichnis exportiert:\r\n\r\n" + pfad}));
        QVERIFY(lesen(pfad).startsWith("%PDF"));
        QVERIFY(l.d.Historie);
    }
}

void TstAusgabewege::keineAusgabe_data()
{
    QTest::addColumn<QString>("fall");
    QTest::addColumn<QString>("anzeigeArt");
    QTest::newRow("OnReportPrepare False, Datei") << "ablehnen" << "Datei";
    QTest::newRow("OnReportPrepare False, E-Mail") << "ablehnen" << "E-Mail";
    QTest::newRow("Ordner nicht beschreibbar") << "ordner" << "Datei";
    QTest::newRow("Bericht scheitert, Datei") << "kaputt" << "Datei";
    QTest::newRow("Bericht scheitert, E-Mail") << "kaputt" << "E-Mail";
    QTest::newRow("RTF ohne Schreiber") << "rtf" << "Datei";
}

// A report that was not made is no output: no success box, mail, event,
// archive copy or (half) file.
void TstAusgabewege::keineAusgabe()
{
    QFETCH(QString, fall);
    QFETCH(QString, anzeigeArt);
    Lauf l;
    // Below a plain file no folder can be made.
    QFile sperre(l.db.ordner() + QStringLiteral("/gesperrt"));
    QVERIFY(sperre.open(QIODevice::WriteOnly));
    sperre.close();
    // Together with the ticked copy and the handler for OnBeforeDokToDMS this meets the conditions
    // for an archive copy that archivKopie() checks. If none is made, the failed report is the
    // reason.
    Spalten mehr{{"DOKUMENTE_TYP_KLASSE", "Rechnung"}};
    objekt(l.db, 1, fall == "kaputt" ? "Kaputt" : "Liste", "Ergebnis", mehr);
    zeile(l.db, 1, 1, "<Alle>", "<Alle>",
          {{"ANZEIGEART", anzeigeArt},
           {"AUTOAUSWAHL", "J"},
           {"EXPORTFORMAT", fall == "rtf" ? "RTF" : "PDF"},
           {"EXPORTVERZEICHNIS", fall == "ordner" ? sperre.fileName() + "/unter" : l.exportDir}});
    l.festschreiben();
    // The handler clears only the flag to go on. The report itself is sound, so everything missing
    // afterwards comes from this refusal.
    if (fall == "ablehnen")
        l.d.OnReportPrepare = [](TRavePrintDialog&, reports::ReportProjekt&, reports::Ausgabesystem&,
                                 TRaveReportSettingsObject&, bool& weiter) { weiter = false; };
    l.vorgabe.kopie = true;
    bool archiviert = false;
    l.d.OnBeforeDokToDMS = [&](TRavePrintDialog&, reports::ReportProjekt&, reports::Ausgabesystem&,
                               TRaveReportSettingsObject&, const QString&, QString&, QString&, int&, QString&, QString&,
                               int&, bool&) { archiviert = true; };
    ScriptedPrompts prompts;
    l.d.Print();

    // No case may claim a finished export. A refusal by the handler is silent, so there even a
    // single message is a failure.
    for (const QString& m : prompts.messages()) {
        QVERIFY2(!m.contains(QStringLiteral("exportiert")), qPrintable(m));
        if (fall == "ablehnen")
            QFAIL(qPrintable("unerwartet: " + m));
    }
    if (fall == "kaputt" || fall == "ordner")
        QVERIFY(prompts.messages().join(u'\n').contains(
            QStringLiteral("Es ist ein Fehler beim Ausführen der Funktion _RvProject_Execute() aufgetreten. "
                           "(FrmRaveSettingForm.RvProject.Execute)")));
    // Lauf sets no RendererErzeugen, so RTF has no writer. The format is turned down with this one
    // message, without the general text about a failed run that the broken report and the unusable
    // folder cause.
    if (fall == "rtf")
        QCOMPARE(prompts.messages(), QStringList{"Das Ausgabeformat „RTF“ ist nicht verfügbar."});
    QVERIFY(l.mail.gesendet.isEmpty());
    QVERIFY(l.nachDruck.isEmpty());
    QVERIFY(l.pdfA.isEmpty());
    QVERIFY(!archiviert);
    // Hidden files are listed too, so a temporary file from a broken run would be found as well.
    QCOMPARE(QDir(l.exportDir).entryList(QDir::Files | QDir::Hidden), QStringList());
}

// The number in the message tells the two ways of failing apart: 1 when the converter returns
// false or does not exist, 2 when it throws. The texts are compared as a whole, down to the extra
// blank line before the text of an exception.
void TstAusgabewege::pdfA_data()
{
    QTest::addColumn<int>("wandler"); // 0 none, 1 fails, 2 throws
    QTest::addColumn<QString>("meldung");
    const QString kopf =
        QStringLiteral("Es ist ein Fehler beim Ausführen der Funktion _RvProject_Execute() aufgetreten. ");
    QTest::newRow("kein Wandler") << 0
                                  << kopf
                                         + "(Udll_convert_pdfa_1_4._Convert_To_PDFA_1_4 - 1)\r\nFehler in der Funktion "
                                           "_Convert_To_PDFA_1_4(). Adresse in DLL nicht gefunden.";
    QTest::newRow("Wandler scheitert") << 1 << kopf + "(Udll_convert_pdfa_1_4._Convert_To_PDFA_1_4 - 1)\r\nkaputt";
    QTest::newRow("Wandler wirft") << 2 << kopf + "(Udll_convert_pdfa_1_4._Convert_To_PDFA_1_4 - 2)\r\n\r\nabgestürzt";
}

// A failed PDF/A step is reported once; the plain PDF stays the output.
void TstAusgabewege::pdfA()
{
    QFETCH(int, wandler);
    QFETCH(QString, meldung);
    Lauf l;
    objekt(l.db, 1, "Liste", "Liste");
    zeile(l.db, 1, 1, "<Alle>", "<Alle>", {{"ANZEIGEART", "Datei"}, {"AUTOAUSWAHL", "J"}});
    l.festschreiben();
    if (wandler == 0)
        Ausgabedienste::PdfAKonvertieren = nullptr;
    else
        Ausgabedienste::PdfAKonvertieren = [wandler](TRavePrintDialog&, const QString&, QString& fehler) -> bool {
            if (wandler == 2)
                throw std::runtime_error("abgestürzt");
            fehler = QStringLiteral("kaputt");
            return false;
        };
    ScriptedPrompts prompts;
    l.d.Print();
    const QString pdf = l.exportDir + QStringLiteral("/Liste.pdf");
    // The order is part of the check: first the failed conversion, then the normal message about
    // the export, as the plain PDF still counts as delivered. The event after printing comes as
    // well.
    QCOMPARE(prompts.messages(), QStringList({meldung, "Die Datei wurde in folgendes Verzeichnis exportiert:\r\n\r\n" + pdf}));
    QVERIFY(lesen(pdf).startsWith("%PDF"));
    QCOMPARE(l.nachDruck, QStringList{"Liste"});
}

// A row either expects a job, given as printer, copies and bin, or leaves it empty and expects
// exactly one message. Name and index are separate settings that can fail separately.
void TstAusgabewege::drucker_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("kopien");
    QTest::addColumn<QString>("schacht");
    QTest::addColumn<QString>("auftrag"); // "printer|copies|bin", empty: none
    QTest::addColumn<QString>("meldung");
    QTest::newRow("0 Kopien werden 1") << "Buero" << 0 << 0 << "" << "Buero|1|" << "";
    // An empty name means the default printer, so the job goes to Buero even though the index
    // points to Lager.
    QTest::newRow("Standarddrucker, 3 Kopien") << "" << 1 << 3 << "" << "Buero|3|" << "";
    // Blanks around the bin name are removed and case is ignored in the search, yet the job keeps
    // the spelling of the setting: " manuell " finds "Manuell" and is passed on as "manuell".
    QTest::newRow("Schacht nach Name") << "Buero" << 0 << 2 << " manuell " << "Buero|2|manuell" << "";
    QTest::newRow("unbekannter Drucker")
        << "Weg" << 0 << 1 << "" << ""
        << "Es ist ein Fehler bei der Zuweisung des Druckers \"Weg\" aufgetreten:\r\n\r\n"
           "Den Drucker „Weg“ gibt es auf diesem Rechner nicht.";
    QTest::newRow("Index außerhalb") << "Buero" << 3 << 1 << "" << ""
                                     << "Es ist ein Fehler bei der Ermittlung des Zieldruckers aufgetreten:\r\n\r\n"
                                        "Die Druckerliste hat keinen Eintrag 3.";
    QTest::newRow("unbekannter Schacht") << "Buero" << 0 << 1 << "Fach 9" << ""
                                         << "Der Druckerschacht \"Fach 9\" konnte nicht zugewiesen werden!";
    QTest::newRow("Drucker ohne Schächte") << "Lager" << 1 << 1 << "Fach 1" << ""
                                           << "Der Druckerschacht \"Fach 1\" konnte nicht zugewiesen werden!";
}

void TstAusgabewege::drucker()
{
    QFETCH(QString, name);
    QFETCH(int, index);
    QFETCH(int, kopien);
    QFETCH(QString, schacht);
    QFETCH(QString, auftrag);
    QFETCH(QString, meldung);
    Lauf l;
    objekt(l.db, 1, "Liste", "Druckliste", {{"REPORTPARAMETER", "Titel=Gedruckt"}});
    zeile(l.db, 1, 1, "<Alle>", "<Alle>",
          {{"ANZEIGEART", "Drucker"},
           {"AUTOAUSWAHL", "J"},
           {"DRUCKERNAME", name},
           {"DRUCKERINDEX", index},
           {"ANZAHLKOPIEN", kopien},
           {"DRUCKERSCHACHT", schacht}});
    l.festschreiben();
    ScriptedPrompts prompts;
    l.d.Print();
    QCOMPARE(prompts.messages(), meldung.isEmpty() ? QStringList() : QStringList{meldung});
    // After a failed assignment neither a job nor the event may follow; the remaining checks need
    // a job to look at.
    if (auftrag.isEmpty()) {
        QVERIFY(l.drucker.auftraege.isEmpty());
        QVERIFY(l.nachDruck.isEmpty());
        return;
    }
    QCOMPARE(l.drucker.auftraege.size(), 1);
    const auto& a = l.drucker.auftraege.first();
    QCOMPARE(QStringList({a.auftrag.drucker, QString::number(a.auftrag.kopien), a.auftrag.schacht}).join(u'|'), auftrag);
    QCOMPARE(a.auftrag.titel, QStringLiteral("Druckliste"));
    // The title takes the printer from the list by its index and not from the name in the job. In
    // the row for the default printer it therefore names Lager, entry 1.
    QCOMPARE(l.d.RvSystem().statusTitel, "Druckliste Ausdruck auf " + l.drucker.druckerListe[index]);
    QCOMPARE(l.nachDruck, QStringList{"Druckliste"});
    QVERIFY(l.zeilen.contains("2: Druckereinstellungen zuweisen (Druckerschacht) ..."));
    const QString text = pdfText(a.pdf);
    // pdfText() returns nothing without pdftotext, so the text is checked only where the program
    // is installed.
    if (!test::leserSuchen(QStringLiteral("pdftotext")).isEmpty())
        QVERIFY2(text.contains(QStringLiteral("Gedruckt")), qPrintable(text));
}

void TstAusgabewege::schaechteLesen()
{
    // Only the InputSlot line counts; page size and duplex have the same form and must be skipped.
    // The star marks the default choice and is not part of the name, so "*Auto" gives Auto. This
    // listing has no separate display texts, hence the name appears twice in each pair.
    const QString lpoptions = QStringLiteral("PageSize/Media Size: *A4 Letter\n"
                                             "InputSlot/Media Source: *Auto Tray1 Manual\n"
                                             "Duplex/2-Sided Printing: *None DuplexNoTumble\n");
    using Liste = QList<QPair<QString, QString>>;
    QCOMPARE(SystemDruckerschicht::schaechteAusLpoptions(lpoptions),
             Liste({{"Auto", "Auto"}, {"Tray1", "Tray1"}, {"Manual", "Manual"}}));
    // Here each entry has a text for people after the slash and a choice for the system before it,
    // returned in the order text, choice. Without a slash, as for Auto, the choice serves as both.
    // The lines for opening, default and closing also contain InputSlot but give no entry.
    const QString ppd = QStringLiteral("*OpenUI *InputSlot/Papierquelle: PickOne\n"
                                       "*DefaultInputSlot: Tray1\n"
                                       "*InputSlot Tray1/Fach 1: \"<</MediaPosition 1>>setpagedevice\"\n"
                                       "*InputSlot Manual/Manuelle Zufuhr: \"<</ManualFeed true>>setpagedevice\"\n"
                                       "*InputSlot Auto: \"\"\n"
                                       "*CloseUI: *InputSlot\n");
    QCOMPARE(SystemDruckerschicht::schaechteAusPpd(ppd),
             Liste({{"Fach 1", "Tray1"}, {"Manuelle Zufuhr", "Manual"}, {"Auto", "Auto"}}));
    // The number counts from 1, so the second bin is 2 and 0 is free to mean that there is no such
    // bin. Blanks around the name and its case do not matter.
    QCOMPARE(Druckerschicht::schachtNummer({"Fach 1", "Manuelle Zufuhr"}, " manuelle zufuhr "), 2);
    QCOMPARE(Druckerschicht::schachtNummer({"Fach 1"}, "Fach 2"), 0);
}

void TstAusgabewege::email()
{
    ZV_AUSSENLESER(python, "python3", "python3");
    Lauf l;
    objekt(l.db, 1, "Liste", "Umsatz Köln", {{"REPORTPARAMETER", "Titel=Gemailt"}});
    zeile(l.db, 1, 1, "<Alle>", "<Alle>",
          {{"ANZEIGEART", "E-Mail"},
           {"AUTOAUSWAHL", "J"},
           {"EMAILEMPFAENGER", "Jörg Müller <jm@example.org>"},
           {"EMAILBETREFF", "Umsätze"},
           {"EMAILTEXT", "Anbei die Liste."}});
    objekt(l.db, 2, "A", "Ohne Benutzerordner");
    // The row lacks AUTOAUSWAHL, so the first two runs pass it over. It has no recipient either,
    // which later brings in the default address.
    zeile(l.db, 2, 2, "<Alle>", "<Alle>", {{"ANZEIGEART", "E-Mail"}, {"EXPORTVERZEICHNIS", l.db.ordner() + "/Ablage"}});
    l.festschreiben();
    l.d.EMailAdr = QStringLiteral("vorgabe@example.org");
    ScriptedPrompts prompts;
    l.d.Print();
    l.d.Print(); // a second mail never overwrites the first one's attachment
    QVERIFY2(prompts.messages().isEmpty(), qPrintable(prompts.messages().join(u'\n')));
    QCOMPARE(l.mail.gesendet.size(), 2);
    // The second run finds the first attachment still in place and adds _1 before the ending. Both
    // paths also go through the PDF/A step, as the next checks show.
    const QStringList anhaenge{l.exportDir + "/Umsatz Köln.pdf", l.exportDir + "/Umsatz Köln_1.pdf"};
    QCOMPARE(l.mail.gesendet[0].nachricht.anhaenge, QStringList{anhaenge[0]});
    QCOMPARE(l.mail.gesendet[1].nachricht.anhaenge, QStringList{anhaenge[1]});
    QCOMPARE(l.pdfA, anhaenge);
    QCOMPARE(l.nachDruck, QStringList({"Umsatz Köln", "Umsatz Köln"}));
    QVERIFY(l.mail.gesendet[0].editDialog);
    QVERIFY(l.zeilen.contains("2: E-Mail an Client \"\" übertragen ..."));
    QCOMPARE(l.d.RvSystem().statusTitel, QStringLiteral("Umsatz Köln als E-Mail an Jörg Müller <jm@example.org>"));

    // The message as a mail reader sees it.
    const QString mime = l.db.ordner() + QStringLiteral("/mail.eml");
    QFile f(mime);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(l.mail.gesendet[0].mime);
    f.close();
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Without this Python would print in the encoding of the locale, and names such as Jörg could
    // fail or come out differently in a plain C environment.
    env.insert(QStringLiteral("PYTHONIOENCODING"), QStringLiteral("utf-8"));
    p.setProcessEnvironment(env);
    // The default policy of Python's mail package decodes headers and file names, so the output
    // shows what a recipient would read. The second argument is the attachment on disk; the script
    // compares it byte by byte with the decoded part and prints True.
    p.start(python, {QStringLiteral("-c"),
                     QStringLiteral("import sys, email\nfrom email import policy\n"
                                    "m = email.message_from_bytes(open(sys.argv[1], 'rb').read(), policy=policy.default)\n"
                                    "print(m['To']); print(m['Subject']); print(m.get_body().get_content().strip())\n"
                                    "for a in m.iter_attachments():\n"
                                    "    print(a.get_content_type(), a.get_filename(), "
                                    "a.get_content() == open(sys.argv[2], 'rb').read())\n"),
                     mime, anhaenge[0]});
    QVERIFY(p.waitForFinished(60000));
    QCOMPARE(QString::fromUtf8(p.readAllStandardOutput()).trimmed().split(u'\n'),
             QStringList({"Jörg Müller <jm@example.org>", "Umsätze", "Anbei die Liste.",
                          "application/pdf Umsatz Köln.pdf True"}));

    // Without a user folder the attachment goes to the export folder.
    l.d.CurrentUserDir.clear();
    QDir().mkpath(l.db.ordner() + "/Ablage");
    // Emptied so that the next mail is again the first in the list.
    l.mail.gesendet.clear();
    db::Query q(&l.db.verbindung(), &l.db.transaktion());
    // Moves the selection from the first report to the second, so the next run sends exactly one
    // mail, the one with the export folder of its own.
    q.setSql(QStringLiteral("UPDATE REPORTLISTE SET AUTOAUSWAHL = CASE WHEN NUMMER = 2 THEN 'J' ELSE 'N' END"));
    q.exec();
    l.festschreiben();
    l.d.Print();
    QVERIFY2(prompts.messages().isEmpty(), qPrintable(prompts.messages().join(u'\n')));
    QCOMPARE(l.mail.gesendet.size(), 1);
    QCOMPARE(l.mail.gesendet[0].nachricht.anhaenge, QStringList{l.db.ordner() + "/Ablage/Ohne Benutzerordner.pdf"});
    // Only this row has no address of its own; the first report kept its own recipient although
    // the default was already set.
    QCOMPARE(l.mail.gesendet[0].nachricht.empfaenger.value(0).adresse, QStringLiteral("vorgabe@example.org"));
}

void TstAusgabewege::emailFehler_data()
{
    QTest::addColumn<int>("ergebnis");
    QTest::newRow("Fehler") << mailcode::Fehler;
    QTest::newRow("kein Mailprogramm") << mailcode::Abbruch;
}

void TstAusgabewege::emailFehler()
{
    QFETCH(int, ergebnis);
    Lauf l;
    objekt(l.db, 1, "Liste", "Liste");
    zeile(l.db, 1, 1, "<Alle>", "<Alle>", {{"ANZEIGEART", "E-Mail"}, {"AUTOAUSWAHL", "J"}});
    l.festschreiben();
    l.mail.ergebnis = ergebnis;
    ScriptedPrompts prompts;
    l.d.Print();
    QCOMPARE(prompts.messages(), QStringList{"Fehler beim Erstellen des E-Mails!"});
    // The double records the attempt even when it returns an error. The mail was therefore handed
    // over, and the failure lies in its result and not in an earlier step.
    QCOMPARE(l.mail.gesendet.size(), 1);
    QVERIFY(l.nachDruck.isEmpty());
}

// A number is accepted only as digits with at most one plus sign in front; anything else gives an
// empty text, which stands for an invalid number. This matters because @@ begins a command in the
// fax text, and a number such as 12@@3 would carry one into it. A template replaces only its first
// #N and is used as it is when it has none.
void TstAusgabewege::tobitFaxtext_data()
{
    QTest::addColumn<QString>("vorlage");
    QTest::addColumn<QString>("nummer");
    QTest::addColumn<QString>("text");
    QTest::newRow("ohne Vorlage") << "" << "0301234" << "@@number 0301234";
    QTest::newRow("Vorlage #N") << "@@fax #N @@" << "+49301234" << "@@fax +49301234 @@";
    QTest::newRow("nur das erste #N") << "#N #N" << "123" << "123 #N";
    QTest::newRow("Vorlage ohne #N") << "@@fest" << "123" << "@@fest";
    QTest::newRow("@@ in der Nummer") << "" << "12@@3" << "";
    QTest::newRow("@@number als Nummer") << "" << "@@number" << "";
    QTest::newRow("#N als Nummer") << "@@fax #N" << "#N" << "";
    QTest::newRow("+ nicht vorn") << "" << "12+3" << "";
    QTest::newRow("leer") << "" << "" << "";
}

void TstAusgabewege::tobitFaxtext()
{
    QFETCH(QString, vorlage);
    QFETCH(QString, nummer);
    QFETCH(QString, text);
    QCOMPARE(StandardAusgabewege::_Tobit_Faxtext(vorlage, nummer), text);
}

void TstAusgabewege::tobit()
{
    ZV_AUSSENLESER(pdftotext, "pdftotext", "poppler-utils");
    Lauf l;
    objekt(l.db, 1, "Liste", "Fax gut");
    objekt(l.db, 2, "A", "Fax schlecht");
    // Blanks, slash and hyphen are taken out before the number is checked, so "030 / 12-34"
    // becomes 0301234. In the second row @@ remains after that, and the number is refused.
    zeile(l.db, 1, 1, "<Alle>", "<Alle>", {{"ANZEIGEART", "Fax"}, {"AUTOAUSWAHL", "J"}, {"FAXNR", "030 / 12-34"}});
    zeile(l.db, 2, 2, "<Alle>", "<Alle>", {{"ANZEIGEART", "Fax"}, {"AUTOAUSWAHL", "J"}, {"FAXNR", "12@@3"}});
    l.festschreiben();
    l.d.CurrentUserFaxTyp = QStringLiteral(" Tobit ");
    l.d.CurrentUserFaxDrucker = QStringLiteral("FaxServer");
    ScriptedPrompts prompts;
    l.d.Print();
    // The bad number costs only its own report: it gives one message, while the other report still
    // goes out as the single job. The message shows the number as it was entered, so the user can
    // find it.
    QCOMPARE(prompts.messages(),
             QStringList{"Tobit: Die Faxnummer für den Versand des Report \"Fax schlecht\" ist ungültig: \"12@@3\""});
    QCOMPARE(l.drucker.auftraege.size(), 1);
    QCOMPARE(l.drucker.auftraege[0].auftrag.drucker, QStringLiteral("FaxServer"));
    QCOMPARE(l.nachDruck, QStringList{"Fax gut"});
    const QString text = pdfText(l.drucker.auftraege[0].pdf);
    // The fax command has to be in the text of the printed page, because the fax server gets
    // nothing but the print job.
    QVERIFY2(text.contains(QStringLiteral("@@number 0301234")), qPrintable(text));
}

void TstAusgabewege::druckServer()
{
    Lauf l;
    objekt(l.db, 1, "Liste", "Liste");
    objekt(l.db, 2, "A", "Gedruckt");
    zeile(l.db, 1, 1, "<Alle>", "<Alle>", {{"ANZEIGEART", "Datei"}, {"AUTOAUSWAHL", "J"}});
    zeile(l.db, 2, 2, "<Alle>", "<Alle>", {{"ANZEIGEART", "Drucker"}, {"AUTOAUSWAHL", "J"}, {"DRUCKERINDEX", 0}});
    l.festschreiben();
    l.vorgabe.modus = 2;
    ScriptedPrompts prompts;
    l.d.Print();
    const QString hinweis = QStringLiteral("Die Ausgabe über den Druck-Server ist nicht verfügbar.");
    // The notice comes once per report, and the printer setting of the second one is not used as a
    // way out. Nothing is printed and no file is written.
    QCOMPARE(prompts.messages(), QStringList({hinweis, hinweis}));
    QVERIFY(l.drucker.auftraege.isEmpty());
    QCOMPARE(QDir(l.exportDir).entryList(QDir::Files), QStringList());
}

// Only a line with exactly this name and value changes, regardless of case, and the result gets
// the standard spelling. A line that already names the letterhead stays as it is, so running it
// twice does no harm, and longer names or values such as Drucker2 do not match.
void TstAusgabewege::briefkopfZeilen_data()
{
    QTest::addColumn<QString>("zeile");
    QTest::addColumn<QString>("ergebnis");
    QTest::newRow("ganze Zeile") << "TmpAusgabe=Drucker" << "TmpAusgabe=Drucker_Mit_Briefkopf";
    QTest::newRow("ohne Rücksicht auf Groß/klein") << "tmpausgabe=DRUCKER" << "TmpAusgabe=Drucker_Mit_Briefkopf";
    QTest::newRow("schon mit Briefkopf") << "TmpAusgabe=Drucker_Mit_Briefkopf" << "TmpAusgabe=Drucker_Mit_Briefkopf";
    QTest::newRow("anderer Name") << "XTmpAusgabe=Drucker" << "XTmpAusgabe=Drucker";
    QTest::newRow("anderer Wert") << "TmpAusgabe=Drucker2" << "TmpAusgabe=Drucker2";
    QTest::newRow("E-Mail") << "TmpAusgabe=E-Mail" << "TmpAusgabe=E-Mail";
}

void TstAusgabewege::briefkopfZeilen()
{
    QFETCH(QString, zeile);
    QFETCH(QString, ergebnis);
    // The second line shows that other parameters pass through unchanged and in their place.
    QCOMPARE(StandardAusgabewege::_Briefkopf_Zeilen({zeile, "Titel=A"}), QStringList({ergebnis, "Titel=A"}));
}

// Three conditions have to hold together: a handler for OnBeforeDokToDMS, the tick in the window
// and DMS_DOKUMENT_ERZEUGEN set to J. Each of the last three rows takes away one of them.
void TstAusgabewege::archivKopie_data()
{
    QTest::addColumn<bool>("ereignis");
    QTest::addColumn<bool>("haken");
    QTest::addColumn<QString>("dmsErzeugen");
    QTest::addColumn<bool>("kopie");
    QTest::newRow("Ereignis und Haken") << true << true << "J" << true;
    QTest::newRow("ohne OnBeforeDokToDMS") << false << true << "J" << false;
    QTest::newRow("ohne Haken") << true << false << "J" << false;
    QTest::newRow("DMS_DOKUMENT_ERZEUGEN N") << true << true << "N" << false;
}

void TstAusgabewege::archivKopie()
{
    QFETCH(bool, ereignis);
    QFETCH(bool, haken);
    QFETCH(QString, dmsErzeugen);
    QFETCH(bool, kopie);
    Lauf l;
    // The report "Archiv" prints its parameter TmpAusgabe in the page header, which makes the
    // output kind of each copy readable in the PDF.
    objekt(l.db, 1, "Archiv", "Rechnung", {{"DOKUMENTE_TYP_KLASSE", "Rechnung"}, {"DMS_DOKUMENT_ERZEUGEN", dmsErzeugen}});
    zeile(l.db, 1, 1, "<Alle>", "<Alle>", {{"ANZEIGEART", "Drucker"}, {"AUTOAUSWAHL", "J"}, {"DRUCKERINDEX", 0}});
    l.festschreiben();
    l.vorgabe.kopie = haken;
    // Nothing creates this folder beforehand, so the route has to make it before it can write the
    // copy.
    const QString ablage = l.db.ordner() + QStringLiteral("/DMS/neu");
    QStringList vorher, nachher;
    if (ereignis)
        l.d.OnBeforeDokToDMS = [&](TRavePrintDialog&, reports::ReportProjekt&, reports::Ausgabesystem&,
                                   TRaveReportSettingsObject& o, const QString& art, QString& ordner, QString& praefix,
                                   int& ticket, QString& name, QString& endung, int& klasse, bool& weiter) {
            // Records what the handler is given before it fills in its answers. The path is then
            // put together from folder, prefix, name and ending; the ending is left alone here, so
            // "T-", "beleg" and ".pdf" give T-beleg.pdf.
            vorher << o.ReportName + "|" + art + "|" + endung;
            ordner = ablage + "/";
            praefix = "T-";
            ticket = 42;
            name = "beleg";
            klasse = 7;
            weiter = true;
        };
    // Set in every row, also where no copy is expected, so an event without a copy would be
    // noticed.
    l.d.OnAfterDokToDMS = [&](TRavePrintDialog&, reports::ReportProjekt&, reports::Ausgabesystem&,
                              TRaveReportSettingsObject&, const QString& art, const QString& praefix, int ticket,
                              const QString& datei, int klasse, bool vorhanden) {
        nachher << QStringList({art, praefix, QString::number(ticket), datei, QString::number(klasse),
                                vorhanden ? "da" : "fehlt"})
                       .join(u'|');
    };
    ScriptedPrompts prompts;
    l.d.Print();
    QCOMPARE(prompts.messages(), QStringList());
    // The print job comes in every row: whether a copy is made has no influence on the printing
    // itself.
    QCOMPARE(l.drucker.auftraege.size(), 1);
    const QString ziel = ablage + QStringLiteral("/T-beleg.pdf");
    QCOMPARE(QFileInfo::exists(ziel), kopie);
    if (!kopie) {
        QVERIFY(nachher.isEmpty());
        return;
    }
    QCOMPARE(vorher, QStringList{"Rechnung|Drucker|.pdf"});
    QCOMPARE(nachher, QStringList{"Drucker|T-|42|" + ziel + "|7|da"});
    // Only the archive copy goes through the PDF/A step; the PDF sent to the printer does not
    // appear in the list.
    QCOMPARE(l.pdfA, QStringList{ziel});
    // The printed page shows the plain output kind, the archive the letterhead one.
    if (!test::leserSuchen(QStringLiteral("pdftotext")).isEmpty()) {
        QVERIFY(pdfText(l.drucker.auftraege[0].pdf).contains(QStringLiteral("Drucker")));
        QVERIFY(!pdfText(l.drucker.auftraege[0].pdf).contains(QStringLiteral("Briefkopf")));
        QVERIFY(pdfText(ziel).contains(QStringLiteral("Drucker_Mit_Briefkopf")));
    }
}

// A print job runs in two steps inside the open window: Print_InDialog_Execute() makes the files
// and collects them in DruckJobDateien, then _DruckJob_Ausgeben() sends printer files to
// OnPrintPDF and mail files to the mail layer. Two reports are for printers and three for mail,
// two of the latter for the same person.
void TstAusgabewege::druckJob()
{
    Lauf l;
    objekt(l.db, 1, "Liste", "Deckblattlos", {{"EXTERNE_DOKUMENTE", "J"}, {"MIT_DECKBLATT_DRUCKEN", "N"}});
    objekt(l.db, 2, "A", "Normal");
    objekt(l.db, 3, "B", "Post A1");
    objekt(l.db, 4, "C", "Post A2");
    objekt(l.db, 5, "Archiv", "Post B");
    zeile(l.db, 1, 1, "<Alle>", "<Alle>",
          {{"ANZEIGEART", "Drucker"},
           {"AUTOAUSWAHL", "J"},
           {"DRUCKERNAME", "Buero"},
           {"DRUCKERSCHACHT", "Manuell"},
           {"ANZAHLKOPIEN", 2}});
    zeile(l.db, 2, 2, "<Alle>", "<Alle>", {{"ANZEIGEART", "Drucker"}, {"AUTOAUSWAHL", "J"}, {"DRUCKERNAME", "Lager"}});
    zeile(l.db, 3, 3, "<Alle>", "<Alle>",
          {{"ANZEIGEART", "E-Mail"}, {"AUTOAUSWAHL", "J"}, {"EMAILEMPFAENGER", "a@example.org"}, {"EMAILBETREFF", "Erste"}});
    zeile(l.db, 4, 4, "<Alle>", "<Alle>",
          {{"ANZEIGEART", "E-Mail"}, {"AUTOAUSWAHL", "J"}, {"EMAILEMPFAENGER", " A@example.org "}, {"EMAILBETREFF", "Zweite"}});
    zeile(l.db, 5, 5, "<Alle>", "<Alle>",
          {{"ANZEIGEART", "E-Mail"}, {"AUTOAUSWAHL", "J"}, {"EMAILEMPFAENGER", "b@example.org"}, {"EMAILBETREFF", "Dritte"}});
    l.festschreiben();
    l.vorgabe.modus = 1;
    // The hook does the whole output itself, so the window then closes without starting another
    // one.
    l.vorgabe.starten = false;
    QStringList gedruckt;
    l.d.OnPrintPDF = [&](TRavePrintDialog&, const QString& datei, const QString& drucker, const QString& schacht,
                         const QString&, int nr, int, int kopien, bool, int von, int bis) {
        // The number after the bin name is its position counted from 1. For the first report the
        // line is 2|2|2|-1: bin Manuell is the second of Buero, two copies, from page 2, with -1
        // for no last page. The second report sets neither bin nor copies, so both arrive as 0 and
        // both page limits as -1.
        gedruckt << QStringList({QFileInfo(datei).fileName(), drucker, schacht, QString::number(nr),
                                 QString::number(kopien), QString::number(von), QString::number(bis)})
                        .join(u'|');
    };
    QList<DruckJobZeile> job;
    l.vorgabe.beimAusfuehren = [&](TRavePrintDialog& d, TRaveReportListe&) {
        d.Print_InDialog_Execute();
        l.wege()._DruckJob_Ausgeben();
        // Copied inside the hook, so the list is checked as it stands right after the output and
        // not after Print() has returned.
        job = l.wege().DruckJobDateien;
    };
    ScriptedPrompts prompts;
    l.d.Print();
    QCOMPARE(prompts.messages(), QStringList());
    QStringList zeilen;
    for (const DruckJobZeile& z : job)
        zeilen << QStringLiteral("%1|%2|%3").arg(z.datei).arg(z.art).arg(z.gruppe);
    // Printer files have kind 6 and mail files kind 2. The files follow the order of the rows, and
    // all are in the group ALLE.
    QCOMPARE(zeilen, QStringList({"Deckblattlos.pdf|6|ALLE", "Normal.pdf|6|ALLE", "Post A1.pdf|2|ALLE",
                                  "Post A2.pdf|2|ALLE", "Post B.pdf|2|ALLE"}));
    // Without its cover sheet a report with outside documents prints from page 2.
    QCOMPARE(gedruckt, QStringList({"Deckblattlos.pdf|Buero|Manuell|2|2|2|-1", "Normal.pdf|Lager||0|0|-1|-1"}));
    // One mail per recipient with all of that recipient's files.
    QCOMPARE(l.mail.gesendet.size(), 2);
    // The subject comes from the first file of a recipient; "Zweite" therefore appears nowhere.
    QCOMPARE(l.mail.gesendet[0].nachricht.betreff, QStringLiteral("Erste"));
    QCOMPARE(l.mail.gesendet[0].nachricht.anhaenge,
             QStringList({l.exportDir + "/Post A1.pdf", l.exportDir + "/Post A2.pdf"}));
    QCOMPARE(l.mail.gesendet[1].nachricht.betreff, QStringLiteral("Dritte"));
    QCOMPARE(l.mail.gesendet[1].nachricht.anhaenge, QStringList{l.exportDir + "/Post B.pdf"});
    // The files of a print job go out through OnPrintPDF alone, so the printing layer must not
    // have received anything.
    QVERIFY(l.drucker.auftraege.isEmpty());
}

void TstAusgabewege::wartenEndetBeimBeenden()
{
    QElapsedTimer uhr;
    uhr.start();
    StandardAusgabewege::_Warten(50);
    // The bound lies a little below the 50 ms asked for, because timers may fire slightly early.
    QVERIFY(uhr.elapsed() >= 40);
    // What quit() does once the main loop runs: every event loop is told to end.
    QTimer::singleShot(50, qApp, [] { QCoreApplication::exit(0); });
    uhr.restart();
    // The exit after about 50 ms has to break off this wait of a minute. The limit of 30 seconds
    // is far from both times, so a slow machine does not fail the test while a wait that ignores
    // the exit does.
    StandardAusgabewege::_Warten(60000);
    QVERIFY2(uhr.elapsed() < 30000, "Das Warten endet, wenn das Programm beendet wird.");
}

QTEST_MAIN(TstAusgabewege)
#include "tst_ausgabewege.moc"

// The print settings window: ticks, output pages and formats, defaults saved
// into REPORTLISTE, output started both ways, the TMP folder and archive copies.

#include "components/InfoPanel.h"
#include "core/Drucker.h"
#include "database/Query.h"
#include "platform/ProgrammOrdner.h"
#include "platform/Prompt.h"
#include "platform/Shell.h"
#include "reports/RaveSettingForm.h"
#include "tests/support/TestDatenbank.h"
#include "tests/support/Fensterbild.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

using namespace zv;

namespace {

// Printers and bins as a print system names them; "Lager" is the default.
class FalscheDrucker final : public DruckerAuskunft
{
public:
    // install hands back the provider that was active before, and the destructor puts it back.
    // Nested instances must therefore end in reverse order, or an already destroyed provider would
    // become active again.
    FalscheDrucker() { m_vorher = DruckerAuskunft::install(this); }
    ~FalscheDrucker() override { DruckerAuskunft::install(m_vorher); }
    QStringList drucker() const override { return {QStringLiteral("Büro"), QStringLiteral("Lager")}; }
    // Only "Lager" has bins. "Büro" and an unknown name such as "Weg" get an empty list, so a
    // stored "Fach 1" in a test shows that the switch to "Lager" also fetched that printer's bins.
    QStringList schaechte(const QString& drucker) const override
    {
        return drucker == QLatin1String("Lager") ? QStringList{QStringLiteral("Fach 1"), QStringLiteral("Fach 2")}
                                                 : QStringList();
    }
    // The default printer is the second entry of drucker(), so its index is 1. The test that saves
    // an unknown printer relies on this and expects DRUCKERINDEX=1.
    QString standardDrucker() const override { return QStringLiteral("Lager"); }

private:
    DruckerAuskunft* m_vorher = nullptr;
};

// Records the route each report takes and the file it would write.
class Wege final : public Ausgabewege
{
public:
    // Keeps a reference, not a copy, so that the test can read the calls while the dialog owns
    // this object. The list must exist for as long as routes are called.
    explicit Wege(QStringList& aufrufe)
        : m_aufrufe(aufrufe)
    {
    }
    bool DoReport_Vorschau(TRaveReportSettingsObject& o) override
    {
        // A preview call without the Preview flag is recorded under another word, so a test that
        // compares the list fails when the flag was not set first.
        return merken(o.Preview ? "Vorschau" : "Vorschau ohne Preview", o);
    }
    bool DoReport_Printer(TRaveReportSettingsObject& o) override { return merken("Drucker", o); }
    bool DoReport_Datei(TRaveReportSettingsObject& o) override { return merken("Datei", o); }
    bool DoReport_EMail(TRaveReportSettingsObject& o) override { return merken("E-Mail", o); }
    bool DoReport_Fax(TRaveReportSettingsObject& o) override { return merken("Fax", o); }
    bool DoReport_Tobit(TRaveReportSettingsObject& o) override { return merken("Tobit", o); }
    bool DoReport_DruckJob(TRaveReportSettingsObject& o, int) override { return merken("DruckJob", o); }
    bool DoReport_Historie(TRaveReportSettingsObject& o) override { return merken("Historie", o); }

private:
    // Writes one line per call, for example "Datei|Umsatz|Neu.rtf". Only the file name is kept,
    // because the folder is a temporary one that differs from run to run. The arguments go in
    // together, so a percent sign inside a report name is not taken for a placeholder.
    bool merken(const char* weg, TRaveReportSettingsObject& o)
    {
        m_aufrufe << QStringLiteral("%1|%2|%3").arg(QLatin1String(weg), o.ReportName, QFileInfo(o.ExportDatei).fileName());
        // Reports success for each route without producing output, so the calling code goes on to
        // the next report as after a good print.
        return true;
    }
    QStringList& m_aufrufe;
};

// The REPORTLISTE columns, as one line per column, of a row.
QStringList zeileLesen(test::TestDatenbank& db, int nummer)
{
    // Uses a transaction of its own, apart from db.transaktion(), so the result shows what the
    // window has committed and not what is still pending elsewhere. If no row has this number, the
    // returned list is empty.
    db::Transaction t(&db.verbindung());
    db::Query q(&db.verbindung(), &t);
    q.setSql(QStringLiteral("SELECT * FROM REPORTLISTE WHERE NUMMER = :N"));
    q.setParam(QStringLiteral("N"), nummer);
    q.exec();
    QStringList zeilen;
    if (!q.next())
        return zeilen;
    // NULL gets its own mark, so a column that changes from NULL to an empty text still counts as
    // a change.
    for (int i = 0; i < q.columns().size(); ++i)
        zeilen << q.columns()[i].name + QLatin1Char('=') + (q.value(i).isNull() ? QStringLiteral("<NULL>") : q.value(i).toString());
    return zeilen;
}

// Returns the new lines that differ from the old ones, in the column order of the table. It
// compares by position, so both lists must come from the same SELECT. If the old list is shorter,
// value() yields an empty text and the extra lines count as changed. If the new list is empty, so
// is the result.
QStringList geaendert(const QStringList& vorher, const QStringList& nachher)
{
    QStringList anders;
    for (int i = 0; i < nachher.size(); ++i)
        if (vorher.value(i) != nachher[i])
            anders << nachher[i];
    return anders;
}

} // namespace

// Most tests build a Lauf, create a ScriptedPrompts after it and hand a function to ausfuehren
// that plays the user while the window counts as open. What the window did is then read from the
// dialog's list, the recorded routes, the prompt messages or the REPORTLISTE row.
class TstDruckEinstellungen : public QObject
{
    Q_OBJECT

    // Three reports for VERKAUF1: "Adressen" (printer, ticked), "Etiketten"
    // (printer, stored printer not installed), "Umsatz" (file, RTF).
    struct Lauf
    {
        // The order of these members matters. The database is created first and destroyed last,
        // because the dialog keeps a pointer to its connection, and the false printers are
        // installed before the dialog exists.
        test::TestDatenbank db;
        FalscheDrucker drucker;
        TRavePrintDialog d;
        QStringList aufrufe;
        QTemporaryDir programm;

        Lauf()
        {
            // REPORTOBJEKTE numbers 1 to 3 are the reports, REPORTLISTE numbers 11 to 13 their
            // saved settings. Row 12 names the printer "Weg" with index 5, which fits neither the
            // names nor the two positions of the installed printers. Row 13 stores "rtf" in small
            // letters, which lets later checks tell the stored format from "RTF" chosen in the
            // window.
            for (const char* sql :
                 {"DELETE FROM REPORTLISTE", "DELETE FROM REPORTOBJEKTE",
                  "INSERT INTO REPORTOBJEKTE (NUMMER, REPORT, REPORTNAME, REPORTDATEI) VALUES (1, 'A', 'Adressen', 'liste.rav')",
                  "INSERT INTO REPORTOBJEKTE (NUMMER, REPORT, REPORTNAME, REPORTDATEI) VALUES (2, 'B', 'Etiketten', 'liste.rav')",
                  "INSERT INTO REPORTOBJEKTE (NUMMER, REPORT, REPORTNAME, REPORTDATEI) VALUES (3, 'C', 'Umsatz', 'liste.rav')",
                  "INSERT INTO REPORTLISTE (NUMMER, REPORTOBJEKTNR, USERNAME, USERGRUPPE, ANZEIGEART, AUTOAUSWAHL, "
                  "DRUCKERNAME, DRUCKERINDEX, ANZAHLKOPIEN, EMAILTEXT, FAXBETREFF, AKTIV) "
                  "VALUES (11, 1, '<Alle>', '<Alle>', 'Drucker', 'J', 'Büro', 0, 2, 'Hallo', 'Betreff', 'J')",
                  "INSERT INTO REPORTLISTE (NUMMER, REPORTOBJEKTNR, USERNAME, USERGRUPPE, ANZEIGEART, AUTOAUSWAHL, "
                  "DRUCKERNAME, DRUCKERINDEX, ANZAHLKOPIEN) VALUES (12, 2, '<Alle>', '<Alle>', 'Drucker', 'N', 'Weg', 5, 1)",
                  "INSERT INTO REPORTLISTE (NUMMER, REPORTOBJEKTNR, USERNAME, USERGRUPPE, ANZEIGEART, AUTOAUSWAHL, "
                  "EXPORTFORMAT, DATEINAMEVORGABE) VALUES (13, 3, '<Alle>', '<Alle>', 'Datei', 'N', 'rtf', 'Umsatz')"})
                db.ausfuehren(QString::fromUtf8(sql));
            // Without this commit the rows would stay invisible to other transactions, such as the
            // one in zeileLesen.
            db.transaktion().commit();
            const QString reportDir = db.ordner() + QStringLiteral("/Reports");
            QDir().mkpath(reportDir);
            // One project file holds the three reports, since each REPORTOBJEKTE row names
            // liste.rav. The data reaches the disk at the latest when projekt is destroyed at the
            // end of the constructor, before a test loads the list.
            QFile projekt(reportDir + QStringLiteral("/liste.rav"));
            if (projekt.open(QIODevice::WriteOnly))
                projekt.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Projekt version=\"1\">\n"
                              "<Bericht name=\"A\"><Band art=\"Detail\"><Text breite=\"50\">A</Text></Band></Bericht>\n"
                              "<Bericht name=\"B\"><Band art=\"Detail\"><Text breite=\"50\">B</Text></Band></Bericht>\n"
                              "<Bericht name=\"C\"><Band art=\"Detail\"><Text breite=\"50\">C</Text></Band></Bericht>\n"
                              "</Projekt>\n");
            d.IBXDatabase = &db.verbindung();
            d.CurrentUser = QStringLiteral("VERKAUF1");
            d.CurrentUserGroup = QStringLiteral("Vertrieb");
            d.ReportDir = reportDir;
            d.CurrentUserDir = db.ordner() + QStringLiteral("/Export");
            // Each entry joins the REPORT value and the NUMMER of a REPORTOBJEKTE row, so "C;3"
            // belongs to "Umsatz".
            d.Reports << QStringLiteral("A;1") << QStringLiteral("B;2") << QStringLiteral("C;3");
            // The dialog takes ownership of the recorder, which shares its list with the aufrufe
            // member. From here on its output is only noted down.
            d.setAusgabewege(std::make_unique<Wege>(aufrufe));
            // This setting lives outside the object and would outlast it. The destructor therefore
            // resets it, or later code would still point into a temporary folder that is already
            // deleted.
            setzeProgrammOrdner(programm.path() + QLatin1Char('/'));
        }
        ~Lauf() { setzeProgrammOrdner({}); }

        // The settings window on the loaded list; `handeln` works in it while
        // it is "shown" and returns its result.
        bool ausfuehren(const std::function<int(TFrmRaveSettingForm&)>& handeln)
        {
            d._Reporte_Laden();
            TFrmRaveSettingForm f(d);
            ScriptedPrompts* p = dynamic_cast<ScriptedPrompts*>(PromptService::installed());
            // The function captures f and `handeln` by reference, so it may run only during the
            // Execute call below.
            p->onDialog = [&](QDialog&) { return handeln(f); };
            return f.Execute(d, d.ReportListe());
        }
    };

    // Makes the named report the current one and returns its settings object, or null if the list
    // has no such name. Some callers need only the selection and ignore the result.
    static TRaveReportSettingsObject* objekt(TFrmRaveSettingForm& f, const QString& name)
    {
        const auto treffer = f.CheckListBox->findItems(name, Qt::MatchExactly);
        if (treffer.isEmpty())
            return nullptr;
        f.CheckListBox->setCurrentItem(treffer.first());
        return f.AktuellesObjekt();
    }

    // Clicks the tab with the mouse, as a user would, instead of setting the index. `seite` counts
    // in the order checked in fensterUndHaken: 0 printer, 1 document, 2 e-mail. The window should
    // be shown first, so that the tab has its final place.
    static void tabKlicken(TFrmRaveSettingForm& f, int seite)
    {
        QTabBar* leiste = f.AdvOP_Ausgabe->tabBar();
        QTest::mouseClick(leiste, Qt::LeftButton, {}, leiste->tabRect(seite).center());
    }

private slots:
    // Creation and Execute: caption, named controls, the first ticked report
    // shown, ticks, "Alle"/"Keine", the areas this system hides, Esc.
    void fensterUndHaken()
    {
        Lauf l;
        ScriptedPrompts prompts;
        prompts.failOnUnexpected = true;
        QDir().mkpath(l.programm.path() + QStringLiteral("/TMP"));
        QFile(l.programm.path() + QStringLiteral("/TMP/alt.pdf")).open(QIODevice::WriteOnly);
        // The checks sit inside the handler. Without this flag the test would pass even if the
        // window never opened and the handler never ran.
        bool gesehen = false;
        const bool ok = l.ausfuehren([&](TFrmRaveSettingForm& f) {
            gesehen = true;
            f.show();
            // QCOMPARE and QVERIFY leave the surrounding function with a plain return, which a
            // function returning int does not allow. The inner function returns nothing, so a
            // failed check ends only that part and the window is still closed below.
            [&] {
                QCOMPARE(f.windowTitle(), QStringLiteral("Ausgabe von Berichte / Dokumente (V. 1.54)"));
                const QList<QPair<const char*, QString>> knoepfe{
                    {"AdvGlowBtn_Historie", "Historie"},        {"AdvGlowBtn_EinzelDruck", "Einzel\nDruck"},
                    {"AdvGlowBtn_DruckJob", "Druck\nJob"},      {"AdvGlowBtn_DruckServer", "Druck\nServer"},
                    {"AdvGlowButton5", "Alle"},                 {"AdvGlowButton6", "Keine"},
                    {"AdvGlowBtn_Vorschau", "Vorschau"},        {"AdvGlowBtn_OK", "Ausgabe starten"},
                    {"AdvGlowBtn_Abbrechen", "Schließen"},      {"AdvGlowButton1", "Druckereinstellung"},
                    {"AdvGlowBtn_EDI_Nachricht", "EDI-Nachricht erstellen"},
                    {"AdvGlowBtn_Einstellung_Speichern_Fax", "Speichern"}};
                for (const auto& [name, text] : knoepfe) {
                    // Looks the button up by its object name, so the names are tested along with
                    // the captions. A failure prints the name of the button concerned.
                    auto* b = f.findChild<QAbstractButton*>(QLatin1String(name));
                    QVERIFY2(b && b->text() == text, name);
                }
                // Collects name and caption in tab order. The numbers used with tabKlicken and in
                // the checks further down depend on this order.
                QStringList seiten;
                for (int i = 0; i < f.AdvOP_Ausgabe->count(); ++i)
                    seiten << f.AdvOP_Ausgabe->widget(i)->objectName() + QLatin1Char(':') + f.AdvOP_Ausgabe->tabText(i);
                QCOMPARE(seiten, QStringList({"AdvOP_Drucker:Drucker", "AdvOP_Datei:Dokument", "AdvOP_EMail:E-Mail",
                                              "AdvOP_Fax:Fax", "AdvOP_DruckJob:Druck-Job"}));

                // The first ticked report is shown, on its printer page.
                QCOMPARE(f.CheckListBox->currentItem()->text(), QStringLiteral("Adressen"));
                QCOMPARE(f.IP_Ausgabe->Title(), QStringLiteral("Ausgabe Bericht: Adressen   -> Einzel-Druck"));
                QCOMPARE(f.lReportInfo->text(), QStringLiteral("Report: A  Projektdatei: liste.rav"));
                QCOMPARE(f.cbxPrinter->currentText(), QStringLiteral("Büro"));
                // The two copies come from ANZAHLKOPIEN of row 11, and the start button is enabled
                // because AUTOAUSWAHL "J" ticked this report on loading.
                QCOMPARE(f.spKopien->value(), 2);
                QVERIFY(f.AdvGlowBtn_OK->isEnabled());

                // What this system does not use stays out of reach.
                QVERIFY(!f.AdvOP_Ausgabe->isTabEnabled(3));
                // By the order above, tab 3 is the fax page, which must be disabled, and tab 4 the
                // Druck-Job page, which must be hidden.
                QVERIFY(!f.AdvOP_Ausgabe->isTabVisible(4));
                QVERIFY(!f.AdvOP_Main->isTabVisible(1));
                QVERIFY(!f.IP_Dokumente->isVisible() && !f.AdvGlowBtn_DruckJob->isEnabled());
                QVERIFY(!f.AdvGlowBtn_Historie->isEnabled());
                QVERIFY(!f.AdvOfficeCBox_Kopie_DMS->isEnabled() && !f.AdvOfficeCBox_Kopie_DMS->isChecked());
                QVERIFY(!f.cbxEMailAdrs->isVisible());
                QCOMPARE(f.width(), 1000);

                // Ticks set Ausgeben and allow output only with one ticked.
                auto& liste = l.d.ReportListe();
                // Row 0 is "Adressen", the only report ticked on loading. Unticking it leaves
                // none, so the start button must go off.
                f.CheckListBox->item(0)->setCheckState(Qt::Unchecked);
                QVERIFY(!liste[0]->Ausgeben);
                QVERIFY(!f.AdvGlowBtn_OK->isEnabled());
                f.AdvGlowButton5->click();
                QVERIFY(liste[0]->Ausgeben && liste[1]->Ausgeben && liste[2]->Ausgeben);
                QVERIFY(f.AdvGlowBtn_OK->isEnabled());
                f.AdvGlowButton6->click();
                QVERIFY(!liste[0]->Ausgeben && !liste[1]->Ausgeben && !liste[2]->Ausgeben);
                QCOMPARE(f.CheckListBox->item(2)->checkState(), Qt::Unchecked);
                QVERIFY(!f.AdvGlowBtn_OK->isEnabled());
            }();
            // Stands outside the inner function so that it also runs after a failed check. Esc
            // ends the window with a rejected result, which ausfuehren must return as false.
            QTest::keyClick(&f, Qt::Key_Escape);
            return f.result();
        });
        QVERIFY(gesehen);
        QVERIFY(!ok);
        QVERIFY(!prompts.sawUnexpected);
        // Closing emptied the program's TMP folder.
        QVERIFY(!QFile::exists(l.programm.path() + QStringLiteral("/TMP/alt.pdf")));
    }

    // Output pages and formats: the E-Mail tab with RTF puts ".RTF" on the
    // document; a fax choice fills name and number, the number stored bare.
    void seitenUndFormate()
    {
        Lauf l;
        ScriptedPrompts prompts;
        // Set before the window is built, since its fax list is filled from here. The text before
        // " : " becomes the recipient's name, the text after it the number.
        l.d.FaxNrs << QStringLiteral("Müller GmbH : 0711-123 45/6");
        l.ausfuehren([&](TFrmRaveSettingForm& f) {
            f.show();
            [&] {
                TRaveReportSettingsObject* o = objekt(f, QStringLiteral("Umsatz"));
                QVERIFY(o);
                // The document page comes from ANZEIGEART "Datei" of row 13. The file name joins
                // DATEINAMEVORGABE "Umsatz" and the stored format "rtf", still in small letters.
                QCOMPARE(f.AdvOP_Ausgabe->currentIndex(), 1);
                QVERIFY(f.edDatei->text().endsWith(QStringLiteral("/Umsatz.rtf")));
                // PDF on the document page; the e-mail page still shows RTF.
                f.AdvORG_AF_Datei->findChildren<QRadioButton*>().at(0)->click();
                QVERIFY(f.edDatei->text().endsWith(QStringLiteral("/Umsatz.PDF")));
                tabKlicken(f, 2);
                QVERIFY(o->EMail && !o->Datei && !o->Print);
                QCOMPARE(o->ExportFormat, QStringLiteral("RTF"));
                // The comparison is case-sensitive. Capital "RTF" shows that the extension comes
                // from the format chosen on the e-mail page, neither from the stored "rtf" nor
                // from the PDF chosen just before.
                QVERIFY2(f.edDatei->text().endsWith(QStringLiteral("/Umsatz.RTF")), qPrintable(f.edDatei->text()));
                QCOMPARE(o->ExportDatei, f.edDatei->text());
                QVERIFY(o->Geaendert);
                // Another format on the document page.
                tabKlicken(f, 1);
                f.AdvORG_AF_Datei->findChildren<QRadioButton*>().at(2)->click();
                QVERIFY(o->Datei && !o->EMail);
                QCOMPARE(o->ExportFormat, QStringLiteral("Html"));
                QVERIFY(f.edDatei->text().endsWith(QStringLiteral("/Umsatz.Html")));

                QCOMPARE(f.cbxFaxNrs->count(), 1);
                f.cbxFaxNrs->setCurrentIndex(0);
                // Qt sends activated only when a user picks an entry, not when the index is set in
                // code, so the test sends the signal itself.
                emit f.cbxFaxNrs->activated(0);
                QCOMPARE(f.edFaxEmpfName->text(), QStringLiteral("Müller GmbH"));
                QCOMPARE(f.edFaxNr->text(), QStringLiteral("0711-123 45/6"));
                // Filling the field from code does not send editingFinished either. Only the
                // stored number loses hyphen, space and slash: "0711-123 45/6" becomes
                // "0711123456".
                emit f.edFaxNr->editingFinished();
                QCOMPARE(o->FaxNr, QStringLiteral("0711123456"));
            }();
            return int(QDialog::Rejected);
        });
    }

    // Each "Speichern" writes its page's columns into the report's
    // REPORTLISTE row and nothing else; committed when the window goes.
    void vorgabenSpeichern_data()
    {
        // Qt Test calls this function first and then runs vorgabenSpeichern once for each row.
        // QFETCH finds the values by these column names. `erwartet` must follow the column order
        // of the table, because geaendert returns the changes in that order.
        QTest::addColumn<QString>("report");
        QTest::addColumn<int>("seite");
        QTest::addColumn<int>("antwort");
        QTest::addColumn<QStringList>("erwartet");

        // A printer that is not installed gives way to the default printer,
        // which is stored with its first bin.
        QTest::newRow("Drucker, unbekannter Drucker")
            << "Etiketten" << 0 << int(PromptButton::Yes)
            << QStringList{"DRUCKERINDEX=1", "DRUCKERSCHACHT=Fach 1", "ANZAHLKOPIEN=3", "DRUCKERNAME=Lager"};
        QTest::newRow("Dokument") << "Adressen" << 1 << int(PromptButton::Yes)
                                  << QStringList{"EXPORTFORMAT=PDF", "ANZEIGEART=Datei"};
        // "rtf" to "RTF" counts as a change because the texts are compared case-sensitively.
        // AUTOAUSWAHL turns from N to J because the test ticks this report before saving.
        QTest::newRow("E-Mail") << "Umsatz" << 2 << int(PromptButton::Yes)
                                << QStringList{"EXPORTFORMAT=RTF", "ANZEIGEART=E-Mail", "AUTOAUSWAHL=J"};
        // The page and the tick are changed here as well, but after "Nein" the row must be exactly
        // as before, so the list of changes is empty.
        QTest::newRow("Nein") << "Umsatz" << 2 << int(PromptButton::No) << QStringList();
    }

    void vorgabenSpeichern()
    {
        QFETCH(QString, report);
        QFETCH(int, seite);
        QFETCH(int, antwort);
        QFETCH(QStringList, erwartet);
        Lauf l;
        ScriptedPrompts prompts;
        prompts.failOnUnexpected = true;
        prompts.answer(PromptButton(antwort));
        // These are the REPORTLISTE numbers that Lauf gives to the three reports.
        const int nummer = report == QLatin1String("Adressen") ? 11 : report == QLatin1String("Etiketten") ? 12 : 13;
        // Read before the window opens, so the later comparison shows only what this run has
        // changed.
        const QStringList vorher = zeileLesen(l.db, nummer);
        QString frage;
        l.ausfuehren([&](TFrmRaveSettingForm& f) {
            f.show();
            TRaveReportSettingsObject* o = objekt(f, report);
            // "Etiketten" already opens on the printer page, so that case needs no click. The
            // other cases have to change the page first.
            if (seite != f.AdvOP_Ausgabe->currentIndex())
                tabKlicken(f, seite);
            if (seite == 0)
                f.spKopien->setValue(3);
            if (report == QLatin1String("Umsatz"))
                f.CheckListBox->currentItem()->setCheckState(Qt::Checked);
            const char* knoepfe[] = {"AdvGlowBtn_Einstellung_Speichern_Drucker",
                                     "AdvGlowBtn_Einstellung_Speichern_Dokument",
                                     "AdvGlowBtn_Einstellung_Speichern_EMail"};
            f.findChild<QPushButton*>(QLatin1String(knoepfe[seite]))->click();
            // value(0) gives an empty text if no question was asked, so the comparison below fails
            // cleanly instead of reading past the end of the list.
            frage = prompts.messages().value(0);
            // After a confirmed save the object must no longer count as changed. If it does, the
            // suffix makes the comparison of the question fail, which reports the problem without
            // a check inside this int-returning handler.
            if (o && antwort == int(PromptButton::Yes) && o->Geaendert)
                frage += QStringLiteral(" [noch geändert]");
            return int(QDialog::Rejected);
        });
        const char* seiten[] = {"Drucker", "Dokument", "E-Mail"};
        QCOMPARE(frage, report + QStringLiteral(":\r\nMöchten Sie für den markierten Bericht die aktuellen Einstellungen "
                                                "im Ausgabebereich \"")
                            + QLatin1String(seiten[seite]) + QStringLiteral("\" als Vorgabe dauerhaft speichern?"));
        // Must come after ausfuehren, because the saved values are committed only when the window
        // is destroyed.
        QCOMPARE(geaendert(vorher, zeileLesen(l.db, nummer)), erwartet);
        QVERIFY(!prompts.sawUnexpected);
    }

    // A report whose row is gone by the time the window opens.
    void fehlendeZeile()
    {
        Lauf l;
        ScriptedPrompts prompts;
        prompts.answer(PromptButton::Yes);
        // The order matters: the list is loaded while row 11 still exists, and only then is the
        // row deleted. The settings object of "Adressen" therefore refers to a row that an update
        // can no longer find. ausfuehren would load the list again, so the window is built by hand
        // here.
        l.d._Reporte_Laden();
        l.db.ausfuehren(QStringLiteral("DELETE FROM REPORTLISTE WHERE NUMMER = 11"));
        l.db.transaktion().commit();
        TFrmRaveSettingForm f(l.d);
        prompts.onDialog = [&](QDialog&) {
            f.AdvGlowBtn_Einstellung_Speichern_Drucker->click();
            return int(QDialog::Rejected);
        };
        f.Execute(l.d, l.d.ReportListe());
        // Message 0 is the question answered with Yes, message 1 the notice that saving failed.
        QCOMPARE(prompts.messages().value(1), QStringLiteral("Die Einstellungen konnten nicht gespeichert werden!"));
    }

    // "Ausgabe starten" closes the window and the run prints with the edits
    // taken; with PrintInDialog the output runs inside and the run prints
    // nothing more. "Vorschau" previews the current report.
    void ausgabeStarten_data()
    {
        QTest::addColumn<bool>("imDialog");
        QTest::newRow("nach dem Schließen") << false;
        QTest::newRow("im Fenster") << true;
    }

    void ausgabeStarten()
    {
        QFETCH(bool, imDialog);
        Lauf l;
        ScriptedPrompts prompts;
        l.d.PrintInDialog = imDialog;
        // Here Print() creates the window itself through this factory, so the whole path from
        // opening to output is tested. That is also why the cast to TFrmRaveSettingForm in the
        // handler holds.
        l.d.setEinstellungenFabrik([](TRavePrintDialog& d) { return std::make_unique<TFrmRaveSettingForm>(d); });
        QStringList imFenster;
        prompts.onDialog = [&](QDialog& dialog) {
            auto& f = static_cast<TFrmRaveSettingForm&>(dialog);
            // Called only to select "Umsatz". The preview below and the file name field then refer
            // to this report.
            objekt(f, QStringLiteral("Umsatz"));
            f.AdvGlowBtn_Vorschau->click();
            f.CheckListBox->currentItem()->setCheckState(Qt::Checked);
            // setText does not send editingFinished, so the new name stands only in the field.
            // "Neu.rtf" in the expected list shows that starting the output still takes it over.
            f.edDatei->setText(QDir(l.d.CurrentUserDir).filePath(QStringLiteral("Neu.rtf")));
            f.AdvGlowBtn_OK->click();
            // A copy of the calls made up to this point, while the window still exists. It
            // separates output from inside the window from output that Print() makes afterwards.
            imFenster = l.aufrufe;
            return f.result();
        };
        QCOMPARE(int(l.d.Print()), 0);
        // The preview was clicked before the name was changed, so it carries "Umsatz.rtf". The
        // ticked reports follow in list order. "Etiketten" is not ticked and must not appear.
        QStringList erwartet{"Vorschau|Umsatz|Umsatz.rtf", "Drucker|Adressen|Adressen.pdf", "Datei|Umsatz|Neu.rtf"};
        QCOMPARE(l.aufrufe, erwartet);
        // With output inside the window, the three calls are there before it closes. Otherwise
        // only the preview is, and the other two come later. Together with the comparison above
        // this also rules out that a report is printed twice.
        QCOMPARE(imFenster, imDialog ? erwartet : erwartet.mid(0, 1));
    }

    // "Report ändern" opens the definition file through the desktop, only
    // inside the report folder; "Historie" and the EDI page fire their events.
    void reportAendernUndEreignisse()
    {
        Lauf l;
        ScriptedPrompts prompts;
        // Collects the addresses to be opened in `geoeffnet`, so no program starts on the desktop.
        AufzeichnendeShell shell;
        // Both switches must be set before the window is built. fensterUndHaken, which does not
        // set them, finds the history button disabled.
        l.d.Historie = true;
        l.d.EDI = true;
        QStringList ereignisse;
        l.d.OnHistorieShow = [&](QObject* sender, int nr, const QString&) {
            ereignisse << QStringLiteral("Historie %1 %2").arg(sender->objectName()).arg(nr);
        };
        QStringList namen{"Rechnung", "Lieferschein"};
        // `namen` is captured by reference, so the entry added further down reaches the second
        // window without a new handler. " ja " with its spaces must give a ticked line, "0" an
        // unticked one.
        l.d.OnEDI_GetAusgabeListe = [&](TRavePrintDialog&, QStringList& n, QStringList& t, QStringList& m) {
            n = namen;
            t = QStringList{"INVOIC", "DESADV"};
            m = QStringList{" ja ", "0"};
        };
        l.d.OnEDI_GetHistorie = [&](TRavePrintDialog&, QObject* protokoll, bool geloeschte) {
            ereignisse << QStringLiteral("EDI-Historie %1 %2").arg(protokoll->objectName()).arg(geloeschte);
        };
        l.ausfuehren([&](TFrmRaveSettingForm& f) {
            f.show();
            [&] {
                QCOMPARE(f.AdvOP_Main->currentWidget(), f.AdvOP_EDI);
                QCOMPARE(f.AdvLV_EDI_Ausgabe->topLevelItemCount(), 2);
                QCOMPARE(f.AdvLV_EDI_Ausgabe->topLevelItem(0)->checkState(0), Qt::Checked);
                QCOMPARE(f.AdvLV_EDI_Ausgabe->topLevelItem(1)->checkState(0), Qt::Unchecked);
                QCOMPARE(f.AdvLV_EDI_Ausgabe->topLevelItem(1)->text(1), QStringLiteral("DESADV"));
                f.AdvGlowBtn_Historie->click();
                // The double click opens the definition of "Adressen", the current report. It
                // accounts for the single address expected below.
                QTest::mouseDClick(f.lReportInfo, Qt::LeftButton);
                TRaveReportSettingsObject* o = objekt(f, QStringLiteral("Etiketten"));
                // The path now leads out of the report folder. The attempt must end in a message
                // and leave no second address in the shell's list.
                o->ReportDatei = QStringLiteral("../liste.rav");
                f.ReportAendernClick();
            }();
            return int(QDialog::Rejected);
        });
        QCOMPARE(shell.geoeffnet, QList<QUrl>{QUrl::fromLocalFile(l.d.ReportDir + QStringLiteral("/liste.rav"))});
        // The EDI history is requested while the window opens, so it stands before the entry from
        // the click on "Historie".
        QCOMPARE(ereignisse, QStringList({"EDI-Historie AdvLV_EDI_Protokoll 0", "Historie AdvGlowBtn_Historie 0"}));
        QCOMPARE(prompts.messages().size(), 1);
        QVERIFY(prompts.messages()[0].endsWith(QStringLiteral("/../liste.rav ist ungültig.")));

        // Names and types that do not pair up.
        namen << QStringLiteral("Gutschrift");
        // Three names now face two types. The list must stay empty rather than show the two pairs
        // that would fit. The notice is message 1, because the path refused in the first window is
        // message 0.
        l.ausfuehren([&](TFrmRaveSettingForm& f) {
            [&] { QCOMPARE(f.AdvLV_EDI_Ausgabe->topLevelItemCount(), 0); }();
            return int(QDialog::Rejected);
        });
        QCOMPARE(prompts.messages().value(1), QStringLiteral("Die EDI-Ausgabe-Liste enthält unterschiedliche Anzahl an "
                                                             "Ausgabeformen und EDI-Typen."));
    }

    // The print server: a notice instead of silently printing nothing.
    void druckServer()
    {
        Lauf l;
        ScriptedPrompts prompts;
        const bool ok = l.ausfuehren([&](TFrmRaveSettingForm& f) {
            f.AdvGlowBtn_DruckServer->click();
            f.AdvGlowBtn_OK->click();
            return f.isVisible() ? int(QDialog::Rejected) : f.result();
        });
        QVERIFY(!ok);
        const QString hinweis = QStringLiteral("Die Ausgabe über den Druck-Server ist nicht verfügbar.");
        // The notice comes once when the print server is chosen and once more on starting.
        // "Adressen" is ticked on loading, so without this stop a route would have been recorded.
        QCOMPARE(prompts.messages(), QStringList({hinweis, hinweis}));
        QVERIFY(l.aufrufe.isEmpty());
    }

    // Only what lies directly inside TMP goes; links are unlinked, their
    // targets and everything outside stay.
    void tmpOrdner()
    {
        QTemporaryDir wurzel;
        const QString aussen = wurzel.filePath(QStringLiteral("aussen"));
        const QString tmp = wurzel.filePath(QStringLiteral("TMP"));
        QDir().mkpath(aussen + QStringLiteral("/ordner"));
        QDir().mkpath(tmp + QStringLiteral("/unter"));
        const auto schreiben = [](const QString& pfad) {
            QFile f(pfad);
            return f.open(QIODevice::WriteOnly) && f.write("x") == 1;
        };
        // The names cover the special cases: a hidden file, a name that starts with two dots but
        // is an ordinary file, a file in a subfolder, and files outside TMP that must survive.
        for (const QString& datei : {aussen + QStringLiteral("/ziel.txt"), aussen + QStringLiteral("/ordner/a.txt"),
                                     wurzel.filePath(QStringLiteral("x")), tmp + QStringLiteral("/bericht.pdf"),
                                     tmp + QStringLiteral("/.versteckt"), tmp + QStringLiteral("/..x"),
                                     tmp + QStringLiteral("/unter/bleibt.txt")})
            QVERIFY(schreiben(datei));
        QVERIFY(QFile::link(aussen + QStringLiteral("/ziel.txt"), tmp + QStringLiteral("/link.txt")));
        QVERIFY(QFile::link(aussen + QStringLiteral("/ordner"), tmp + QStringLiteral("/ordnerlink")));

        // The five are bericht.pdf, .versteckt, ..x and the two links. The folder "unter" is
        // neither counted nor entered.
        QCOMPARE(tmpOrdnerLeeren(tmp), 5);
        // The Hidden flag is needed here, or a leftover .versteckt would go unnoticed.
        QStringList rest = QDir(tmp).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        QCOMPARE(rest, QStringList{"unter"});
        for (const QString& bleibt : {aussen + QStringLiteral("/ziel.txt"), aussen + QStringLiteral("/ordner/a.txt"),
                                      wurzel.filePath(QStringLiteral("x")), tmp + QStringLiteral("/unter/bleibt.txt")})
            QVERIFY2(QFile::exists(bleibt), qPrintable(bleibt));

        // A TMP that is a link, or a file, is left alone.
        const QString tmpLink = wurzel.filePath(QStringLiteral("TMP2"));
        QVERIFY(QFile::link(aussen, tmpLink));
        // The link leads to `aussen`, which holds ziel.txt. If it were followed, that file would
        // be deleted and the count would not be 0.
        QCOMPARE(tmpOrdnerLeeren(tmpLink), 0);
        QCOMPARE(tmpOrdnerLeeren(wurzel.filePath(QStringLiteral("x"))), 0);
        QCOMPARE(tmpOrdnerLeeren(wurzel.filePath(QStringLiteral("fehlt"))), 0);
        QVERIFY(QFile::exists(aussen + QStringLiteral("/ziel.txt")) && QFile::exists(wurzel.filePath(QStringLiteral("x"))));
    }

    // Archive copies: two in the same second each get their own file with the
    // output's extension; the output goes only after a good copy, a file
    // output stays, a failed copy keeps the output and says so.
    void archivKopie()
    {
        Lauf l;
        ScriptedPrompts prompts;
        QTemporaryDir ordner;
        const QString archiv = ordner.filePath(QStringLiteral("Archiv"));
        QDir().mkpath(archiv);
        QStringList historie;
        l.d.CurrentUser = QStringLiteral("Meier");
        l.d.OnHistorieAppend = [&](QObject*, int nr, const QString& ausgabe, const QString& name, const QString& art,
                                   const QString&, const QString& bearbeiter, const QString& email, const QString& ziel) {
            // The first arg fills %1 with the number, the second fills the six texts in one go.
            // Only the file name of the target is kept, so an empty last field means that no copy
            // was made.
            historie << QStringLiteral("%1|%2|%3|%4|%5|%6|%7")
                            .arg(nr)
                            .arg(ausgabe, name, art, bearbeiter, email, QFileInfo(ziel).fileName());
        };
        TFrmRaveSettingForm f(l.d);
        // A fixed clock gives both copies the same time stamp, which forces the name clash this
        // test needs.
        f.Uhr = [] { return QDateTime(QDate(2026, 3, 9), QTime(14, 5, 7)); };
        // Writes a small output file and returns its path. The file is closed when the function
        // returns, so its content is complete before it is copied.
        const auto ausgabe = [&](const QString& name) {
            const QString pfad = ordner.filePath(name);
            QFile d(pfad);
            d.open(QIODevice::WriteOnly);
            d.write("{\\rtf1 Umsatz}");
            return pfad;
        };
        const QString erste = ausgabe(QStringLiteral("Umsatz.rtf"));
        // The kind is passed as "EMail" but appears as "EMAIL" in the history, so its spelling
        // does not matter. The output has served its purpose once it is sent, and it is removed
        // after the copy.
        QCOMPARE(f._Rave_Dokument_speichern(QStringLiteral("EMail"), erste, archiv, QStringLiteral("J"), QStringLiteral("a@b.de")), 1);
        QVERIFY(!QFile::exists(erste));
        // The same name can be used again because the first output is gone. The copy finds its
        // archive name taken and gets "_1" before the extension.
        const QString zweite = ausgabe(QStringLiteral("Umsatz.rtf"));
        f._Rave_Dokument_speichern(QStringLiteral("Datei"), zweite, archiv, QStringLiteral("J"), QString());
        QVERIFY(QFile::exists(zweite));
        QCOMPARE(QDir(archiv).entryList(QDir::Files, QDir::Name),
                 QStringList({"Umsatz_20260309_140507.rtf", "Umsatz_20260309_140507_1.rtf"}));
        QFile kopie(archiv + QStringLiteral("/Umsatz_20260309_140507_1.rtf"));
        QVERIFY(kopie.open(QIODevice::ReadOnly));
        QCOMPARE(kopie.readAll(), QByteArray("{\\rtf1 Umsatz}"));
        QVERIFY(prompts.messages().isEmpty());

        // No archive folder: the copy fails, the output stays.
        const QString dritte = ausgabe(QStringLiteral("Liste.html"));
        f._Rave_Dokument_speichern(QStringLiteral("EMAIL"), dritte, ordner.filePath(QStringLiteral("fehlt")), QStringLiteral("J"), QString());
        QVERIFY(QFile::exists(dritte));
        QCOMPARE(prompts.messages().size(), 1);
        QVERIFY(prompts.messages()[0].startsWith(QStringLiteral("Die Quelldatei \"") + dritte));
        // Without "J" nothing is copied or deleted.
        f._Rave_Dokument_speichern(QStringLiteral("EMAIL"), dritte, archiv, QStringLiteral("N"), QString());
        QVERIFY(QFile::exists(dritte));
        // Each of the four calls leaves an entry, even the failed copy and the one with "N". Those
        // two have an empty target at the end. Name and extension are listed apart, and the fifth
        // field comes from CurrentUser.
        QCOMPARE(historie, QStringList({"0|EMAIL|Umsatz|rtf|Meier|a@b.de|Umsatz_20260309_140507.rtf",
                                        "0|DATEI|Umsatz|rtf|Meier||Umsatz_20260309_140507_1.rtf",
                                        "0|EMAIL|Liste|html|Meier||", "0|EMAIL|Liste|html|Meier||"}));
    }

    // The window at its first size and maximised; with ZV_FENSTERBILDER set
    // to a folder it is drawn there as PNG.
    void ersteGroesseUndMaximiert()
    {
        Lauf l;
        ScriptedPrompts prompts;
        l.ausfuehren([&](TFrmRaveSettingForm& f) {
            // Both passes use the same window, so the first size must be checked before the
            // resize. The large case sets 1600 by 900 directly, which keeps the picture
            // independent of the screen.
            for (const char* wie : {"erste", "gross"}) {
                if (QLatin1String(wie) == QLatin1String("gross")) {
                    f.resize(1600, 900);
                    f.AdvOP_Ausgabe->setCurrentIndex(1); // the document page with its format group
                }
                f.show();
                test::fensterbildPruefen(&f, QStringLiteral("Druckeinstellungen"), QLatin1String(wie));
            }
            return int(QDialog::Rejected);
        });
    }
};

// Creates the QApplication that the widgets need and runs the private slots as tests. The include
// after it is required because the Q_OBJECT class is defined in this source file and not in a
// header.
QTEST_MAIN(TstDruckEinstellungen)
#include "tst_druckeinstellungen.moc"

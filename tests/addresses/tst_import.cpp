// The import window in the program started in-process: its controls and
// their enabling, a text import with a firm preset through the window, the
// stored definitions, the file view with large files and saving, and closing
// during an import.

#include "addresses/Import.h"
#include "addresses/ImportDefList.h"
#include "components/NachschlagCombo.h"
#include "core/Haupt.h"
#include "core/dataGlobal.h"
#include "tests/support/AussenLeser.h"
#include "tests/support/GestartetesProgramm.h"
#include "tests/support/XlsMappen.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPointer>
#include <QProcess>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace zv;

namespace {

const char* const kFixture[] = {
    "update SYSTEM set OFFLINE = 'N'",
    "insert into KATEGORIE (NUMMER, BEZEICHNUNG) values (3, 'Kunde')",
    "insert into VERTFIRM (NUMMER, NAME, BEZEICH) values (7, 'Beschlagwerk', 'Beschläge')",
    "insert into REGION (NUMMER, REGION) values (2, 'Nord')",
    "insert into LAND (NUMMER, KENNZEICH, BEZEICH) values (5, 'AT', 'Österreich')",
    "insert into IMPORTDEF (NUMMER, IMPORTBEZ, DATEITYP, UMLAUTEUEBERSETZEN, ERSTEZEILEDATENZEILE, STARTZEILE, "
    "FELDZUORD1, FELDZUORD2, FELDZUORD3, FELDZUORD4, FELDZUORD20, VERTNR, LAND, USERNAME) values "
    "(1, 'Alt', 'Lotus 1-2-3', 'J', 'N', 0, 'NUMMER;Feld1', 'OFFLINEDS;Feld2', 'Name;feld1+Feld2', 'ohne Trenner', "
    "'Bemerkung;Feld9', 7, 'AT', 'fremd')",
    "alter sequence GEN_IMPORTDEF restart with 10",
};

void schreiben(const QString& pfad, const QByteArray& inhalt)
{
    QFile f(pfad);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(inhalt);
}

QByteArray lesen(const QString& pfad)
{
    QFile f(pfad);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QString zelle(QTableWidget* g, int z, int s)
{
    return g->item(z, s) ? g->item(z, s)->text() : QString();
}

void setzen(QTableWidget* g, int z, int s, const QString& text)
{
    if (!g->item(z, s))
        g->setItem(z, s, new QTableWidgetItem);
    g->item(z, s)->setText(text);
}

} // namespace

class TstImport : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::GestartetesProgramm> m_p;
    QTemporaryDir m_dir;

    QString pfad(const char* name) const { return m_dir.filePath(QString::fromLatin1(name)); }

private slots:
    void init()
    {
        m_p = std::make_unique<test::GestartetesProgramm>();
        QVERIFY(m_p->anlegen(kFixture));
        QVERIFY(m_p->starten());
        m_p->prompts.shown.clear();
    }

    void cleanup() { m_p.reset(); }

    // A child of the main window that cannot be maximised, with its help
    // text; the save button follows the name, the Excel controls the file.
    void fenster()
    {
        FHaupt->MainMenu1->findChild<QAction*>(QStringLiteral("mnuAdressenimportieren"))->trigger();
        auto* f = qobject_cast<TFImport*>(FHaupt->letztesFenster(QStringLiteral("TFImport")));
        QVERIFY(f);
        auto* kind = qobject_cast<QMdiSubWindow*>(f->parentWidget());
        QVERIFY(kind && kind->widget() == f);
        QVERIFY(!(kind->windowFlags() & Qt::WindowMaximizeButtonHint));
        QVERIFY(kind->windowFlags() & Qt::WindowMinimizeButtonHint);
        QCOMPARE(f->windowTitle(), QStringLiteral("Importieren von Adressen"));
        QVERIFY(f->findChild<QLabel*>(QStringLiteral("lHilfe"))
                    ->text()
                    .endsWith(QStringLiteral("\n\nVor dem Importieren sollten Sie eine Datensicherung durchführen !")));
        QCOMPARE(f->StruGrid->rowCount(), TFImport::kZuordnungsZeilen);
        QCOMPARE(zelle(f->StruGrid, 0, 0), QStringLiteral("Suchname"));
        QCOMPARE(zelle(f->StruGrid, 13, 0), QStringLiteral("Bemerkung"));
        QCOMPARE(f->SpinEditStartzeile->value(), 1);

        QVERIFY(!f->btnImportSave->isEnabled());
        f->edImportBez->setText(QStringLiteral("x"));
        QVERIFY(f->btnImportSave->isEnabled());
        QVERIFY(!f->btnDefDelete->isEnabled());
        QVERIFY(!f->gbExcel->isVisibleTo(f) && !f->btnExcelDatei->isVisibleTo(f));
        f->tDatei->setText(QStringLiteral("/tmp/Kunden.XLSX"));
        QVERIFY(f->gbExcel->isVisibleTo(f) && f->btnExcelDatei->isVisibleTo(f));

        // Start without file, then without mapping.
        f->tDatei->clear();
        f->BtStart->click();
        f->tDatei->setText(QStringLiteral("/tmp/a.txt"));
        f->BtStart->click();
        QCOMPARE(m_p->prompts.messages(),
                 (QStringList{QStringLiteral("bitte zuerst Pfad und Dateiname der Qellendatei eingeben !"),
                              QStringLiteral("bitte zuerst Felder zuordnen oder Definition öffnen!")}));

        schreiben(pfad("kunden.txt"), "Name;Ort\nHolzbau;Nord\n");
        f->dateiWaehlen(pfad("kunden.txt"));
        kind->resize(f->sizeHint() + QSize(20, 40));
        QApplication::processEvents();
        if (!qEnvironmentVariableIsEmpty("ZV_FENSTERBILD"))
            QVERIFY(f->grab().save(qEnvironmentVariable("ZV_FENSTERBILD") + QStringLiteral("/import.png")));
    }

    // Header, assigning with the arrow, heading skipped, firm and country
    // presets, the count shown; the rows are there for another connection.
    void textImport()
    {
        auto* f = TFImport::zeigen();
        schreiben(pfad("kunden.txt"), "Name;Ort;Plz\r\n\"Holzbau; Söhne\";Nord;904021\r\nMeier;Süd;12345\r\n");
        f->dateiWaehlen(pfad("kunden.txt"));
        QCOMPARE(f->StruQuellGrid->rowCount(), 3);
        QCOMPARE(zelle(f->StruQuellGrid, 2, 0), QStringLiteral("Feld3"));
        QCOMPARE(zelle(f->StruQuellGrid, 0, 1), QStringLiteral("Name"));
        QVERIFY(f->memQuelldatei->toPlainText().contains(QStringLiteral("Meier;Süd;12345")));
        QVERIFY(f->rbDateiTypText->isChecked());

        f->StruGrid->setCurrentCell(1, 0); // Name
        f->StruQuellGrid->setCurrentCell(0, 0);
        f->BtUebertragen->click();
        f->StruQuellGrid->setCurrentCell(1, 0);
        f->BtUebertragen->click();
        QCOMPARE(zelle(f->StruGrid, 1, 1), QStringLiteral("Feld1+Feld2"));
        QCOMPARE(zelle(f->StruGrid, 1, 2), QStringLiteral("Name+Ort"));
        setzen(f->StruGrid, 4, 1, QStringLiteral("Feld3"));
        f->cbErsteZeileKeinDS->setChecked(true);
        f->lcVertFirm->waehlen(7);
        f->lcLand->waehlen(5);

        f->BtStart->click();
        QVERIFY(f->importLaeuft());
        QVERIFY(!f->BtAbbrechen->isHidden() && !f->BtStart->isEnabled() && !f->BtSource->isEnabled());
        QTRY_VERIFY(!f->importLaeuft());
        QCOMPARE(m_p->prompts.messages().value(0), QStringLiteral("Es wurden 2 Adressen importiert."));
        QCOMPARE(f->lImportiereAnzahl->text(), QStringLiteral("2"));
        QVERIFY(f->BtStart->isEnabled());
        QCOMPARE(m_p->gelesen(QStringLiteral("select list(NAME || '|' || PLZ || '|' || LAND, '#') from "
                                             "(select * from ADRESS order by NUMMER)"))
                     .toString(),
                 QStringLiteral("Holzbau; Söhne Nord|90402|AT#Meier Süd|12345|AT"));
        QCOMPARE(m_p->gelesen(QStringLiteral("select count(*) from ADRVERT where VERTNR = 7")).toInt(), 2);
        f->close();
    }

    // A new definition after the question, 20 entries (";" where empty),
    // presets NULL when not chosen; saving again overwrites without asking.
    // Loading: unknown type checks neither button, the firm shows without a
    // region, a user who is no login name is not shown, the start line is at
    // least 1, entries without ";" leave their row and the 20th has no row.
    void definitionen()
    {
        auto* f = TFImport::zeigen();
        schreiben(pfad("lief.txt"), "Nr;Firma;Ort\n1;Holzbau;Nord\n");
        f->dateiWaehlen(pfad("lief.txt"));
        setzen(f->StruGrid, 0, 1, QStringLiteral("Feld2"));
        setzen(f->StruGrid, 13, 1, QStringLiteral("\"Lieferant\"+Feld1"));
        f->CBUmlaute->setChecked(true);
        f->SpinEditStartzeile->setValue(3);
        f->lcVertFirm->waehlen(7);
        f->edImportBez->setText(QStringLiteral("Lieferanten"));
        m_p->prompts.answer(PromptButton::Yes);
        f->btnImportSave->click();
        QCOMPARE(m_p->prompts.messages(),
                 QStringList{QStringLiteral("Die Import-Definition Lieferanten\nexistiert noch nicht. Soll Sie neu angelegt werden?")});
        const auto gespeichert = [this](const char* spalten) {
            return m_p->gelesen(QStringLiteral("select %1 from IMPORTDEF where IMPORTBEZ = 'Lieferanten'")
                                    .arg(QString::fromLatin1(spalten)))
                .toString();
        };
        QCOMPARE(gespeichert("DATEITYP || UMLAUTEUEBERSETZEN || ERSTEZEILEDATENZEILE || STARTZEILE || VERTNR"),
                 QStringLiteral("Text CSVJN37"));
        QCOMPARE(gespeichert("FELDZUORD1 || '|' || FELDZUORD14 || '|' || FELDZUORD15 || '|' || FELDZUORD19 || '|' || FELDZUORD20"),
                 QStringLiteral("Suchname;Feld2|Bemerkung;\"Lieferant\"+Feld1|;|;|;"));
        QCOMPARE(gespeichert("coalesce(KATEGORIENR, REGIONNR, GRUPPENR, STATUSNR, KENNZEICHNUNGNR, LAND, USERNAME, 'alle NULL')"),
                 QStringLiteral("alle NULL"));

        m_p->prompts.shown.clear();
        f->SpinEditStartzeile->setValue(4);
        f->btnImportSave->click();
        QVERIFY(m_p->prompts.shown.isEmpty());
        QCOMPARE(gespeichert("count(*) || '/' || max(STARTZEILE)"), QStringLiteral("1/4"));

        // Cancel in the picker: -1, nothing loaded.
        m_p->weiter = [](QDialog& d) {
            qobject_cast<TFImportDefList*>(&d)->BtAbbrechen->click();
            return d.result();
        };
        f->btnImportLaden->click();
        QCOMPARE(_dataGlobal->AuswahlNummer, -1);
        QCOMPARE(f->edImportBez->text(), QStringLiteral("Lieferanten"));

        // The old definition, picked by a double click.
        m_p->weiter = [](QDialog& d) {
            auto* liste = qobject_cast<TFImportDefList*>(&d);
            QTableWidget* g = liste->grdImportDef;
            for (int z = 0; z < g->rowCount(); ++z)
                if (g->item(z, 0)->text() == QLatin1String("Alt")) {
                    g->setCurrentCell(z, 0);
                    emit g->cellDoubleClicked(z, 0);
                }
            return d.result();
        };
        f->btnImportLaden->click();
        QCOMPARE(_dataGlobal->AuswahlNummer, 1);
        QCOMPARE(f->edImportBez->text(), QStringLiteral("Alt"));
        QVERIFY(!f->rbDateiTypText->isChecked() && !f->rbDateiTypExcel->isChecked());
        QCOMPARE(f->lcVertFirm->nummer(), 7);
        QCOMPARE(f->lcVertFirm->currentText(), QStringLiteral("Beschlagwerk"));
        QCOMPARE(f->lcRegion->nummer(), 0);
        QCOMPARE(f->lcLand->currentText(), QStringLiteral("Österreich"));
        QCOMPARE(f->cbUsernames->currentText(), QString());
        QCOMPARE(f->SpinEditStartzeile->value(), 1);
        QVERIFY(f->CBUmlaute->isChecked() && !f->cbErsteZeileKeinDS->isChecked());
        QCOMPARE(zelle(f->StruGrid, 0, 0) + u'|' + zelle(f->StruGrid, 0, 1) + u'|' + zelle(f->StruGrid, 0, 2),
                 QStringLiteral("NUMMER|Feld1|Nr"));
        QCOMPARE(zelle(f->StruGrid, 2, 1) + u'|' + zelle(f->StruGrid, 2, 2), QStringLiteral("feld1+Feld2|Nr+Firma"));
        QCOMPARE(zelle(f->StruGrid, 3, 0) + zelle(f->StruGrid, 3, 1), QStringLiteral("Abteilung"));
        QCOMPARE(zelle(f->StruGrid, 13, 1), QString());
        QVERIFY(f->btnDefDelete->isEnabled());

        m_p->prompts.answer(PromptButton::Yes);
        f->btnDefDelete->click();
        QCOMPARE(m_p->gelesen(QStringLiteral("select count(*) from IMPORTDEF where NUMMER = 1")).toInt(), 0);
        QVERIFY(!f->btnDefDelete->isEnabled() && f->edImportBez->text().isEmpty() && f->rbDateiTypText->isChecked());
        f->close();
    }

    // The file view: saving an edit keeps Windows-1252 and CR LF; a file
    // over 10 MB shows its first 1,000 lines read-only and cannot be saved.
    void dateiansicht()
    {
        auto* f = TFImport::zeigen();
        schreiben(pfad("alt.txt"), "Name;Ort\r\nM\xFC" "ller;K\xF6ln\r\n");
        f->dateiWaehlen(pfad("alt.txt"));
        QVERIFY(!f->btnAenderungeSave->isEnabled());
        f->memQuelldatei->moveCursor(QTextCursor::End);
        f->memQuelldatei->insertPlainText(QStringLiteral("J\u00F6rg;Stra\u00DFe\n"));
        QVERIFY(f->btnAenderungeSave->isEnabled());
        f->btnAenderungeSave->click();
        QCOMPARE(lesen(pfad("alt.txt")), QByteArray("Name;Ort\r\nM\xFC" "ller;K\xF6ln\r\nJ\xF6rg;Stra\xDF" "e\r\n"));
        QVERIFY(!f->btnAenderungeSave->isEnabled());

        QByteArray zeile(99, 'x');
        zeile = "a;" + zeile + "\n";
        QByteArray gross;
        while (gross.size() <= TFImport::kMemoGrenze)
            gross += zeile;
        schreiben(pfad("gross.txt"), gross);
        f->dateiWaehlen(pfad("gross.txt"));
        QVERIFY(f->memQuelldatei->isReadOnly());
        QCOMPARE(f->memQuelldatei->document()->blockCount(), TFImport::kMemoZeilen + 1);
        QVERIFY(!f->lMemoHinweis->isHidden());
        QVERIFY(!f->btnAenderungeSave->isEnabled());
        f->btnAenderungeSaveClick();
        QCOMPARE(QFileInfo(pfad("gross.txt")).size(), qint64(gross.size()));
        f->close();
    }

    // A U+FEFF after the file's mark is text: the view shows it and saves it
    // back with the no-break space beside it, byte for byte; the import
    // refuses it with line and field.
    void feffImText()
    {
        const QString datei = pfad("feff.txt");
        QVERIFY(QFile::copy(QStringLiteral(ZV_IMPORT_DATEIEN "/bom_innen_utf8.txt"), datei));
        QFile::setPermissions(datei, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        const QByteArray vorher = lesen(datei);
        auto* f = TFImport::zeigen();
        f->dateiWaehlen(datei);
        QCOMPARE(zelle(f->StruQuellGrid, 0, 1), QStringLiteral("\uFEFFName"));
        f->memQuelldatei->moveCursor(QTextCursor::End);
        f->memQuelldatei->insertPlainText(QStringLiteral("Neu;Ort\n"));
        f->btnAenderungeSave->click();
        QCOMPARE(m_p->prompts.messages(), QStringList{});
        QCOMPARE(lesen(datei), vorher + "Neu;Ort\r\n");

        setzen(f->StruGrid, 1, 1, QStringLiteral("Feld1"));
        f->cbErsteZeileKeinDS->setChecked(true);
        f->BtStart->click();
        QTRY_VERIFY(!f->importLaeuft());
        QCOMPARE(m_p->prompts.messages(),
                 QStringList{QStringLiteral("Zeile 2, Feld Name: das Zeichen „U+FEFF“ kann nicht gespeichert werden. Es wurde "
                                            "nichts importiert.")});
        QCOMPARE(m_p->gelesen(QStringLiteral("select count(*) from ADRESS")).toInt(), 0);
        f->close();
    }

    // A workbook: sheets listed, the fullest of the first rows taken as the
    // heading, the import below it. A workbook named .txt and text named
    // .xlsx are refused by their content.
    void arbeitsmappe()
    {
        QProcess py;
        py.start(QStringLiteral("python3"), {QStringLiteral(ZV_IMPORT_DATEIEN "/mappe_erzeugen.py"), m_dir.path()});
        QVERIFY(py.waitForFinished(30000) && py.exitCode() == 0);
        auto* f = TFImport::zeigen();
        f->dateiWaehlen(pfad("adressen.xlsx"));
        QVERIFY(f->rbDateiTypExcel->isChecked());
        QVERIFY(f->gbExcel->isVisibleTo(f));
        QCOMPARE(f->lpExcelWorksheets->currentText(), QStringLiteral("Adressen"));
        QCOMPARE(f->SpinEditStartzeile->value(), 1);
        QVERIFY(f->cbErsteZeileKeinDS->isChecked());
        QCOMPARE(f->StruQuellGrid->rowCount(), 6);
        QCOMPARE(zelle(f->StruQuellGrid, 5, 0) + u'=' + zelle(f->StruQuellGrid, 5, 1), QStringLiteral("F=Notiz"));
        setzen(f->StruGrid, 1, 1, QStringLiteral("A"));
        setzen(f->StruGrid, 4, 1, QStringLiteral("B"));
        f->BtStart->click();
        QTRY_VERIFY(!f->importLaeuft());
        QCOMPARE(m_p->prompts.messages(), QStringList{QStringLiteral("Es wurden 2 Adressen importiert.")});
        QCOMPARE(m_p->gelesen(QStringLiteral("select list(NAME || '|' || PLZ, '#') from (select * from ADRESS order by NUMMER)"))
                     .toString(),
                 QStringLiteral("Holzbau|90402#müller|4711"));

        m_p->prompts.shown.clear();
        QFile::copy(pfad("adressen.xlsx"), pfad("getarnt.txt"));
        f->dateiWaehlen(pfad("getarnt.txt"));
        QVERIFY(f->tDatei->text().isEmpty());
        schreiben(pfad("text.xlsx"), "Name;Ort\n");
        f->dateiWaehlen(pfad("text.xlsx"));
        QVERIFY(f->tDatei->text().isEmpty());
        const QStringList meldungen = m_p->prompts.messages();
        QCOMPARE(meldungen.size(), 2);
        QVERIFY(meldungen[0].contains(QStringLiteral("ist eine Exceldatei, keine Textdatei")));
        QCOMPARE(meldungen[1], QStringLiteral("Die Quelldatei könnte nicht geöffnet werden!"));
        f->close();
    }

    // An .xls of xlwt through the window: the heading as LibreOffice shows it,
    // formula results, booleans, error values, 31.12.9999 and the text of
    // 18,000 characters in the rows imported. The window takes no input while
    // LibreOffice converts.
    void xlsArbeitsmappe()
    {
        ZV_AUSSENLESER(soffice, "soffice", "libreoffice-calc-nogui");
        const test::XlsMappen m = test::xlsMappenErzeugen(soffice, m_dir.filePath(QStringLiteral("xls")));
        QVERIFY2(m.fehler.isEmpty(), qPrintable(m.fehler));
        auto* f = TFImport::zeigen();
        bool gesperrt = false;
        QTimer blick;
        connect(&blick, &QTimer::timeout, f, [&] { gesperrt = gesperrt || !f->isEnabled(); });
        blick.start(50);
        f->dateiWaehlen(m.xlwt);
        QVERIFY(gesperrt && f->isEnabled());
        QVERIFY(f->rbDateiTypExcel->isChecked());
        QCOMPARE(f->StruQuellGrid->rowCount(), 11);
        for (int r = 0; r < 11; ++r)
            QCOMPARE(zelle(f->StruQuellGrid, r, 1), test::gezeigt(m, m.xlwt, 1, r + 1));
        setzen(f->StruGrid, 1, 1, QStringLiteral("A"));       // Name
        setzen(f->StruGrid, 6, 1, QStringLiteral("B+C+D+E")); // Telefon
        setzen(f->StruGrid, 5, 1, QStringLiteral("F"));       // Ort
        setzen(f->StruGrid, 13, 1, QStringLiteral("G"));      // Bemerkung
        f->BtStart->click();
        QTRY_VERIFY_WITH_TIMEOUT(!f->importLaeuft(), 300000);
        QCOMPARE(m_p->prompts.messages(), QStringList{QStringLiteral("Es wurden 3 Adressen importiert.")});
        QCOMPARE(m_p->gelesen(QStringLiteral("select list(coalesce(NAME, '-') || '|' || coalesce(TELEFON, '-') || '|' || "
                                             "coalesce(ORT, '-') || '|' || coalesce(char_length(BEMERKUNG), 0), '#') from "
                                             "(select * from ADRESS order by NUMMER)"))
                     .toString(),
                 QStringLiteral("Müller|42 WAHR #DIV/0! #N/A|31.12.9999|17999#Schulz|9 FALSCH #VALUE! #N/A|01.03.1900|4#"
                                "Zimmermann & Söhne|1002 WAHR #DIV/0! #N/A|01.03.2100|511"));
        f->close();
    }

    // A fault in the file: the message names line, field and cause, and
    // nothing of the import stays.
    void fehlerMeldung()
    {
        auto* f = TFImport::zeigen();
        schreiben(pfad("polen.txt"), QStringLiteral("Name;Ort\nHolzbau;Nord\nŁukasz;Łódź\n").toUtf8());
        f->dateiWaehlen(pfad("polen.txt"));
        setzen(f->StruGrid, 5, 1, QStringLiteral("Feld2"));
        f->BtStart->click();
        QTRY_VERIFY(!f->importLaeuft());
        QCOMPARE(m_p->prompts.messages(),
                 QStringList{QStringLiteral("Zeile 3, Feld Ort: das Zeichen „Ł“ kann nicht gespeichert werden. Es wurde nichts "
                                            "importiert.")});
        QCOMPARE(m_p->gelesen(QStringLiteral("select count(*) from ADRESS")).toInt(), 0);
        f->close();
    }

    // Closing the window while it imports cancels: nothing stays.
    void schliessenBrichtAb()
    {
        auto* f = TFImport::zeigen();
        QByteArray zeilen("Name;Ort\n");
        for (int i = 0; i < 20000; ++i)
            zeilen += "Adresse " + QByteArray::number(i) + ";Ort\n";
        schreiben(pfad("viele.txt"), zeilen);
        f->dateiWaehlen(pfad("viele.txt"));
        setzen(f->StruGrid, 1, 1, QStringLiteral("Feld1"));
        f->BtStart->click();
        QTRY_VERIFY(f->lImportiereAnzahl->text().toInt() > 0);
        QVERIFY(f->importLaeuft());
        QPointer<TFImport> fenster(f);
        f->close();
        QTRY_VERIFY(!fenster);
        QCOMPARE(m_p->gelesen(QStringLiteral("select count(*) from ADRESS")).toInt(), 0);
    }
};

QTEST_MAIN(TstImport)
#include "tst_import.moc"

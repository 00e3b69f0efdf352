// The action and reaction editors and their openers: what the openers hand
// back and store, saving, documents made from templates, the e-mail hand-off
// to the outside mail program and the task grid. The program runs in-process
// on a fresh database; each editor is driven from the prompt responder while
// it is shown.

#include "activities/StdBemListe.h"
#include "activities/Vorgang.h"
#include "activities/dataAktRea.h"
#include "addresses/Adressen.h"
#include "components/Uhr.h"
#include "components/vqcListBox.h"
#include "core/Dateiname.h"
#include "core/Haupt.h"
#include "core/dataGlobal.h"
#include "database/DataSet.h"
#include "platform/IniDatei.h"
#include "platform/Prompt.h"
#include "platform/Shell.h"
#include "tests/support/GestartetesProgramm.h"

#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProcess>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>

#include <functional>
#include <memory>

using namespace zv;

namespace {

// Address 1 with a valid and an invalid contact e-mail, address 2 without
// any; firm 5 with a contact; action types "Angebot" (a Word letter) and
// "Notiz" (built-in editor), reaction types likewise; a stored action and a
// stored reaction with one open task each.
const char* const kFixture[] = {
    "insert into ADRESS (NUMMER, SUCHNAME, NAME, STRASSE, PLZ, ORT, EMAIL, HOMEPAGE) values "
    "(1, 'MUELLER', 'Müller GmbH', 'Hauptstr. 1', '12345', 'Berlin', 'info@mueller.de', 'www.mueller.de')",
    "insert into ADRESS (NUMMER, SUCHNAME, NAME) values (2, 'LEER', 'Leer KG')",
    "insert into PROJEKT (NUMMER, BEZEICH, KOSTEN) values (1, 'Messe', 150)",
    "insert into STDBEM (NUMMER, BEMERKUNG, NR) values (7, 'Kunde ruft zurück', 1)",
    "insert into ANSPRECH (NUMMER, ADRESSNR, ANREDE, NAME, EMAIL, ASPANSCHR) values (10, 1, 'Frau', 'Zander', 'z@x.de', 'J')",
    "insert into ANSPRECH (NUMMER, ADRESSNR, ANREDE, NAME, EMAIL, ASPANSCHR) values (11, 1, 'Herr', 'Ohne', 'kaputt', 'N')",
    "insert into VERTFIRM (NUMMER, NAME, EMAIL) values (5, 'Vertretung AG', 'v@ag.de')",
    "insert into ANSPRECH (NUMMER, VERTNR, ANREDE, NAME, EMAIL, ASPANSCHR) values (20, 5, 'Herr', 'Vogel', 'vogel@ag.de', 'J')",
    "insert into AKTART (NUMMER, BEZEICH, DATEI, INTERNEREDITOR, WORDVERKNUEPFUNG, UEBERGABE) values "
    "(1, 'Angebot', 'Brief.docx', 'N', 'J', 0)",
    "insert into AKTART (NUMMER, BEZEICH, INTERNEREDITOR, INTERNEEDITORDATEI, UEBERGABE) values "
    "(2, 'Notiz', 'J', 'An #AName, #VName: #VThema am #VDatum', 0)",
    "insert into REART (NUMMER, BEZEICH, DATEI, INTERNEREDITOR, WORDVERKNUEPFUNG) values (1, 'Anfrage', 'Eingang.docx', 'N', 'N')",
    "insert into REART (NUMMER, BEZEICH, DATEI, INTERNEREDITOR, WORDVERKNUEPFUNG) values (2, 'Brief', 'Post.odt', 'N', 'N')",
    "insert into AKTION (NUMMER, ADRESSNR, THEMA, DATUM, DATEI, AKTARTNR, ANTWORT, EMAILANHANG) values "
    "(100, 1, 'Angebot', '2026-12-10 10:00:00', 'alt.docx', 1, 'N', '/tmp/a.pdf' || ascii_char(13) || ascii_char(10) || '/tmp/b.pdf')",
    "insert into REAKTION (NUMMER, ADRESSNR, THEMA, DATUM, DATEI, REAARTNR, EMAILTEXT, ANTWORT) values "
    "(200, 1, 'Brief', '2026-12-11 09:00:00', 'ein.docx', 2, 'Bitte um Angebot', 'N')",
    "insert into AUFGABEN (NUMMER, ABSENDER, EMPFAENGER, ADRESSNR, AKTIONNR, TERMIN, ART, ERLEDIGT, GESEHEN, ERINNERN) values "
    "(300, 'Admin', 'Admin', 1, 100, '2026-12-15 23:59:59', 'Telefon', 'N', 'N', 'N')",
    "insert into AUFGABEN (NUMMER, ABSENDER, EMPFAENGER, ADRESSNR, AKTIONNR, TERMIN, ART, ERLEDIGT, GESEHEN, ERINNERN) values "
    "(301, 'Admin', 'Admin', 1, 100, '2026-12-15 23:59:58', 'Telefon', 'N', 'N', 'N')",
    "insert into AUFGABEN (NUMMER, ABSENDER, EMPFAENGER, ADRESSNR, REAKTIONNR, TERMIN, ART, ERLEDIGT, GESEHEN, ERINNERN) values "
    "(302, 'Admin', 'Admin', 1, 200, '2026-12-20 10:00:00', 'Telefon', 'N', 'N', 'N')",
};

using Schritt = std::function<void(TFVorgang&)>;

// A .docx with the placeholders in its body, written by Python's zipfile.
bool docxSchreiben(const QString& pfad, const QString& text)
{
    // With -c, sys.argv[1] is the path and sys.argv[2] the text. The text goes into the XML as it
    // is, so it must not contain characters such as & or <. The archive gets the content types,
    // the relationship to the main part and one paragraph with a single run, so a placeholder is
    // not split between runs.
    const QString skript = QStringLiteral(
        "import sys, zipfile\n"
        "ct = '<?xml version=\"1.0\" encoding=\"UTF-8\"?><Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
        "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
        "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
        "<Override PartName=\"/word/document.xml\" "
        "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/></Types>'\n"
        "rels = '<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
        "Target=\"word/document.xml\"/></Relationships>'\n"
        "doc = '<?xml version=\"1.0\" encoding=\"UTF-8\"?><w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">"
        "<w:body><w:p><w:r><w:t xml:space=\"preserve\">' + sys.argv[2] + '</w:t></w:r></w:p></w:body></w:document>'\n"
        "with zipfile.ZipFile(sys.argv[1], 'w') as z:\n"
        "    z.writestr('[Content_Types].xml', ct)\n"
        "    z.writestr('_rels/.rels', rels)\n"
        "    z.writestr('word/document.xml', doc)\n");
    // execute() waits for the script and gives a negative value when python3 cannot be started or
    // crashes, so 0 means that the file was written.
    return QProcess::execute(QStringLiteral("python3"), {QStringLiteral("-c"), skript, pfad, text}) == 0;
}

// The text of a .docx body as Python's zipfile and XML parser read it.
QString docxText(const QString& pfad)
{
    // Joins the w:t elements in document order without a separator, so text from several runs or
    // paragraphs would come back as one line. The script writes UTF-8 bytes to the raw output,
    // which keeps umlauts independent of the locale.
    QProcess p;
    p.start(QStringLiteral("python3"),
            {QStringLiteral("-c"),
             QStringLiteral("import sys, zipfile, xml.etree.ElementTree as E\n"
                            "w = '{http://schemas.openxmlformats.org/wordprocessingml/2006/main}'\n"
                            "r = E.fromstring(zipfile.ZipFile(sys.argv[1]).read('word/document.xml'))\n"
                            "sys.stdout.buffer.write(''.join(t.text or '' for t in r.iter(w + 't')).encode('utf-8'))\n"),
             pfad});
    // The output is complete once the process has ended. If python3 fails, the result is an empty
    // string and the caller's comparison fails.
    p.waitForFinished();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Runs an import instead of looking for the program, so it also notices a python3 without the
// zipfile module.
bool pythonDa()
{
    return QProcess::execute(QStringLiteral("python3"), {QStringLiteral("-c"), QStringLiteral("import zipfile")}) == 0;
}

} // namespace

class TstVorgang : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::GestartetesProgramm> m_p;
    // Fixes the program's clock, on which proposed document names, the date in a document and the
    // colours of the task grid depend.
    std::unique_ptr<FesteUhr> m_uhr;
    // Holds the template, outgoing and incoming folders of one test and removes them with their
    // contents when it is reset.
    std::unique_ptr<QTemporaryDir> m_ordner;

    // Joins the name to the folder's path without touching the disk, so it also serves for files
    // that must not exist.
    QString ordner(const QString& name) const { return QDir(m_ordner->path()).filePath(name); }

    // Other windows shown while an editor is open (closed with Rejected
    // when unset).
    std::function<int(QDialog&)> m_sonst;

    // Runs an opener; the steps act on the editor while it is shown.
    int oeffnen(const std::function<int()>& opener, const Schritt& schritte)
    {
        // The steps are copied into the responder, which outlives this statement. m_sonst is
        // looked up at the moment another window appears, so a step may set it while the editor is
        // already open, as bemerkungUndAnhang does.
        m_p->weiter = [this, schritte](QDialog& d) {
            if (auto* f = qobject_cast<TFVorgang*>(&d)) {
                schritte(*f);
                // The steps are expected to press a button that closes the editor. The result they
                // leave is what the modal call gives back to the opener.
                return f->result();
            }
            return m_sonst ? m_sonst(d) : int(QDialog::Rejected);
        };
        // The opener returns after the editor has closed, so the steps have run by then. The
        // responder is emptied next because the steps may refer to local variables of the calling
        // test.
        const int n = opener();
        m_p->weiter = {};
        return n;
    }

    // A fake mail program that keeps the job file beside itself.
    QString mailProgramm()
    {
        const QString pfad = ordner(QStringLiteral("MailProg"));
        QFile f(pfad);
        f.open(QIODevice::WriteOnly);
        // The script gets the job file as its first argument with "/F" in front, and ${1#/F}
        // strips that, so "/F/tmp/job" becomes "/tmp/job". The copy is named "auftrag" and lies
        // beside the script, where the tests look for it.
        f.write("#!/bin/sh\ncp \"${1#/F}\" \"$(dirname \"$0\")/auftrag\"\n");
        // Closing writes the buffered text out. It must also happen before the script is run,
        // because Linux refuses to execute a file that is still open for writing.
        f.close();
        // A newly created file is not executable, so the right is added to those it already has.
        f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
        return pfad;
    }

    static QVariant gelesen(const QString& sql) { return test::GestartetesProgramm::gespeichert(sql); }

private slots:
    void init()
    {
        m_p = std::make_unique<test::GestartetesProgramm>();
        QVERIFY(m_p->anlegen(kFixture));
        QVERIFY(m_p->starten());
        FHaupt->UserName = QStringLiteral("Admin");
        FHaupt->UserAnrede = QStringLiteral("Anna Admin");
        // This moment appears in the expected values: "161226_1430" in a document name and
        // "16.12.2026 14:30:12" in a document's text.
        m_uhr = std::make_unique<FesteUhr>(QDateTime(QDate(2026, 12, 16), QTime(14, 30, 12)));
        m_ordner = std::make_unique<QTemporaryDir>();
        for (const char* o : {"Vorlagen", "Ausgang", "Eingang"})
            QDir(m_ordner->path()).mkdir(QString::fromLatin1(o));
        // The paths point into the temporary folder, so documents that the program creates or
        // looks for stay inside the test's own directory.
        _dataGlobal->VorlagenPfad = ordner(QStringLiteral("Vorlagen"));
        _dataGlobal->AusgangsdokumentePfad = ordner(QStringLiteral("Ausgang"));
        _dataGlobal->EingangsdokumentePfad = ordner(QStringLiteral("Eingang"));
        _dataGlobal->WordErsatzArt = QStringLiteral("ALLE");
    }

    void cleanup()
    {
        m_ordner.reset();
        // Handlers set by a test may refer to its locals, so they must not survive into the next
        // one.
        m_sonst = {};
        m_uhr.reset();
        m_p.reset();
    }

    // What the openers hand back and what they leave in the database.
    void openers()
    {
        // One case of the table below: which record is opened, what is done in the editor, what
        // the opener returns and one value read afterwards. The name goes into the failure
        // message, since the cases share one test function.
        struct Fall
        {
            const char* name;
            bool aktion;
            int nummer; // 0: new for address 1
            Schritt schritte;
            int erwartet; // -1: the new record's number
            QString pruefSql; // a value after the window closed (committed)
            QVariant pruefWert;
        };
        const auto speichern = [](TFVorgang& f) { f.btOK->click(); };
        const auto abbrechen = [](TFVorgang& f) { f.BtAbbruch->click(); };
        // m_p is reached through this when the step runs, not when the lambda is made. That
        // matters because the loop below replaces the program for each case, and the Yes has to go
        // to the current one.
        const auto terminLoeschen = [&](TFVorgang& f) {
            m_p->prompts.answer(PromptButton::Yes);
            f.terminLoeschen();
            f.btOK->click();
        };
        // The return value tells more than whether the editor was saved. Action 100 saved
        // unchanged gives 0, but 100 after one of its tasks was deleted, while the reaction gives
        // 0 even then. The tasks left are 1 and 0 because the fixture has two for the action and
        // one for the reaction.
        const QList<Fall> faelle = {
            {"neu, Abbrechen", true, 0, abbrechen, 0, "select count(*) from AKTION", 1},
            // The shown type is the record's type even when no row was chosen.
            {"neu, Speichern", true, 0, speichern, -1, "select AKTARTNR from AKTION where NUMMER <> 100", 1},
            {"neu, Vorschlag ohne Dokument", true, 0, speichern, -1, "select count(DATEI) from AKTION where NUMMER <> 100", 0},
            {"bearbeiten, Speichern", true, 100, speichern, 0, "select THEMA from AKTION where NUMMER = 100", "Angebot"},
            {"Aktion: Termin gelöscht", true, 100, terminLoeschen, 100, "select count(*) from AUFGABEN where AKTIONNR = 100", 1},
            {"Reaktion: Termin gelöscht", false, 200, terminLoeschen, 0, "select count(*) from AUFGABEN where REAKTIONNR = 200", 0},
            {"neuer Termin, Abbrechen",
             true,
             0,
             [](TFVorgang& f) {
                 // Creating a task needs a stored action, so the new action stays although the
                 // editor is cancelled afterwards. The count is 2, the fixture's action and this
                 // one, while the opener still returns 0.
                 f.terminNeu();
                 f.BtAbbruch->click();
             },
             0,
             "select count(*) from AKTION",
             2},
            // Opening a stored reaction (its type not the first in the grid)
            // changes nothing of it.
            {"Reaktion unverändert", false, 200, speichern, 0,
             "select THEMA || '|' || DATEI || '|' || cast(EMAILTEXT as varchar(100)) || '|' || REAARTNR from REAKTION where NUMMER = 200",
             "Brief|ein.docx|Bitte um Angebot|2"},
            {"Reaktion neu, Speichern", false, 0, speichern, -1, "select REAARTNR from REAKTION where NUMMER <> 200", 1},
        };
        for (const Fall& fall : faelle) {
            // The cases are looped over in one test function, so the setup is repeated by hand. A
            // fresh database is needed because the checks find the new record as the one that is
            // not a fixture row.
            cleanup();
            init();
            const int n = oeffnen(
                [&] {
                    // Number 0 selects the opener for a new record of address 1, any other number
                    // the one for a stored record.
                    if (fall.aktion)
                        return fall.nummer ? _dataAktRea->_Aktion_Bearbeiten(QStringLiteral("Adresse"), fall.nummer)
                                           : _dataAktRea->_Aktion_Neu(QStringLiteral("Adresse"), 1, QStringLiteral("Frau Zander"));
                    return fall.nummer ? _dataAktRea->_Reaktion_Bearbeiten(QStringLiteral("Adresse"), fall.nummer)
                                       : _dataAktRea->_Reaktion_Neu(QStringLiteral("Adresse"), 1, QStringLiteral("Frau Zander"));
                },
                fall.schritte);
            const QString tabelle = fall.aktion ? QStringLiteral("AKTION") : QStringLiteral("REAKTION");
            // The stored fixture rows are 100 and 200.
            const int erwartet = fall.erwartet >= 0
                ? fall.erwartet
                : gelesen(QStringLiteral("select NUMMER from ") + tabelle + QStringLiteral(" where NUMMER not in (100, 200)")).toInt();
            QVERIFY2(n == erwartet, fall.name);
            // If no record had been stored, the query would give null, which counts as 0, and a
            // returned 0 would match it. This excludes that case.
            if (fall.erwartet < 0)
                QVERIFY2(n > 0, fall.name);
            // Both sides are compared as text because the table mixes numbers and strings while
            // the database returns its own types, so a count of 1 matches "1".
            QVERIFY2(gelesen(fall.pruefSql).toString() == fall.pruefWert.toString(),
                     qPrintable(QString::fromUtf8(fall.name) + QStringLiteral(": ") + gelesen(fall.pruefSql).toString()));
            // Both global editor pointers must be null again, which shows that the opener has
            // released its window.
            QVERIFY2(!FAktion && !FReaktion, fall.name);
        }
    }

    // A new action stores its contact, user and type; the task editor was
    // opened for the new action's number.
    void neueAktionFelder()
    {
        int aktion = 0;
        const int n = oeffnen([] { return _dataAktRea->_Aktion_Neu(QStringLiteral("Adresse"), 1, QStringLiteral("Frau Zander")); },
                              [&](TFVorgang& f) {
                                  // A failing QCOMPARE leaves just this lambda. The failure is
                                  // still recorded for the test, but the steps after it, including
                                  // the click on OK, are not carried out.
                                  QCOMPARE(f.windowTitle(), QStringLiteral("neuen Vorgang eintragen"));
                                  QCOMPARE(f.lcAdressAsp->currentText(), QStringLiteral("Frau Zander"));
                                  // Address 1 has two contacts in the fixture. The contact of firm
                                  // 5 must not be listed.
                                  QCOMPARE(f.lcAdressAsp->count(), 2);
                                  // The proposal is made from the type's template Brief.docx, the
                                  // day as 161226, the time as 1430 and the user name, with the
                                  // extension kept at the end.
                                  QVERIFY(f.dbDatei->text().startsWith(QStringLiteral("Brief_161226_1430_Admin.docx")));
                                  // The number is already there before saving, and the opener must
                                  // return the same one afterwards.
                                  aktion = f.ibVorgang->value(QStringLiteral("NUMMER")).toInt();
                                  f.btOK->click();
                              });
        QCOMPARE(n, aktion);
        // In SQL a null makes the whole concatenation null, so this single comparison also fails
        // if one of the five fields was not filled.
        QCOMPARE(gelesen(QStringLiteral("select ADRESSNR || '|' || ADRESSASPNAME || '|' || USERNAME || '|' || THEMA || '|' || "
                                        "ANTWORT from AKTION where NUMMER = %1")
                             .arg(n))
                     .toString(),
                 QStringLiteral("1|Frau Zander|Admin|Angebot|N"));
    }

    // Saving: an empty subject keeps the window open; a stored document name
    // stays when the subject changes.
    void speichern()
    {
        bool offen = false;
        oeffnen([] { return _dataAktRea->_Aktion_Bearbeiten(QStringLiteral("Adresse"), 100); },
                [&](TFVorgang& f) {
                    // A stored record has to be put into edit before a value can be set. The later
                    // setValue() needs no second call because the refused save leaves the record
                    // in edit.
                    f.ibVorgang->edit();
                    f.ibVorgang->setValue(QStringLiteral("THEMA"), QVariant());
                    f.btOK->click();
                    // The window counts as open when no result has been set and the global pointer
                    // still refers to it.
                    offen = f.result() == 0 && FAktion == &f;
                    f.ibVorgang->setValue(QStringLiteral("THEMA"), QStringLiteral("Neues Thema"));
                    f.btOK->click();
                });
        QVERIFY(offen);
        // value(0) gives an empty string if nothing was reported, so a missing message fails the
        // comparison instead of reading past the end of the list.
        QCOMPARE(m_p->prompts.messages().value(0),
                 QStringLiteral("Speichern ist nur möglich, wenn vorher eine\n\rAktions-/Vorgangsart ausgewählt wurde!"));
        QCOMPARE(gelesen(QStringLiteral("select THEMA || '|' || DATEI from AKTION where NUMMER = 100")).toString(),
                 QStringLiteral("Neues Thema|alt.docx"));
    }

    // A reaction whose type changes keeps its stored document name and its
    // received e-mail text, and takes a chosen project's costs; a stored
    // action's type cannot change, its address link can be cleared.
    void typWechsel()
    {
        oeffnen([] { return _dataAktRea->_Reaktion_Bearbeiten(QStringLiteral("Adresse"), 200); },
                [](TFVorgang& f) {
                    QVERIFY(f.llArt->isEnabled());
                    // Moving the row of the type list is what changes the type. The subject
                    // follows it, so "Brief" becomes "Anfrage" and REAARTNR goes from 2 to 1.
                    QVERIFY(f.ibArt->locate(QStringLiteral("NUMMER"), 1));
                    f.dbProjekt->setCurrentIndex(f.dbProjekt->findText(QStringLiteral("Messe")));
                    // Setting the index in code does not emit activated(), which Qt sends for a
                    // choice by the user. The costs are taken over on that signal, so it is sent
                    // by hand.
                    emit f.dbProjekt->activated(f.dbProjekt->currentIndex());
                    QCOMPARE(f.dbKosten->text(), QStringLiteral("150,00"));
                    f.btOK->click();
                });
        // The costs are cast to integer so that 150 is compared without decimals. DATEI and
        // EMAILTEXT are in the same line to show that the change of type left them alone.
        QCOMPARE(gelesen(QStringLiteral("select THEMA || '|' || REAARTNR || '|' || DATEI || '|' || cast(EMAILTEXT as varchar(100)) || '|' || cast(KOSTEN as integer) from REAKTION "
                                        "where NUMMER = 200"))
                     .toString(),
                 QStringLiteral("Anfrage|1|ein.docx|Bitte um Angebot|150"));
        oeffnen([] { return _dataAktRea->_Aktion_Bearbeiten(QStringLiteral("Adresse"), 100); },
                [](TFVorgang& f) {
                    QVERIFY(!f.llArt->isEnabled());
                    // Moves the list behind the disabled control. The record must stay in Browse,
                    // so the program itself has to ignore the new type and not rely on the control
                    // being disabled.
                    f.ibArt->locate(QStringLiteral("NUMMER"), 2);
                    QCOMPARE(f.ibVorgang->state(), db::DataSet::State::Browse);
                    // The Delete key clears the address link and its contact.
                    QCOMPARE(f.LCAdress->currentText(), QStringLiteral("MUELLER"));
                    QTest::keyClick(f.LCAdress, Qt::Key_Delete);
                    QVERIFY(f.ibVorgang->value(QStringLiteral("ADRESSNR")).isNull());
                    QCOMPARE(f.LCAdress->currentText(), QString());
                    QCOMPARE(f.lcAdressAsp->count(), 0);
                    // Cancelling leaves the cleared link unsaved. The checks above concern the
                    // record as it is in the editor.
                    f.BtAbbruch->click();
                });
    }

    // An address far down the long list: a stored action shows it without the
    // list being read up to it, copies its data and saves it unchanged; the
    // opened list stands on it; typed letters find it in a new action.
    void adresseHintenInDerListe()
    {
        // The recursion yields 0 to 299, which gives 300 addresses from FUELL0000 to FUELL0299. By
        // search name they come before ZIEGLER, so the address wanted here lies behind more than
        // 300 others. Action 101 is linked to it.
        for (const char* sql : {"insert into ADRESS (NUMMER, SUCHNAME, NAME) with recursive N as (select 0 as I from RDB$DATABASE "
                                "union all select I + 1 from N where I < 299) select 1000 + I, 'FUELL' || lpad(I, 4, '0'), 'Füll' from N",
                                "insert into ADRESS (NUMMER, SUCHNAME, NAME, STRASSE, PLZ, ORT) values "
                                "(900, 'ZIEGLER', 'Ziegler OHG', 'Am Ende 9', '99999', 'Zell')",
                                "insert into AKTION (NUMMER, ADRESSNR, THEMA, DATUM, AKTARTNR, ANTWORT) values "
                                "(101, 900, 'Angebot', '2026-12-10 11:00:00', 1, 'N')"})
            test::GestartetesProgramm::ausfuehren(QString::fromUtf8(sql));
        oeffnen([] { return _dataAktRea->_Aktion_Bearbeiten(QStringLiteral("Adresse"), 101); },
                [](TFVorgang& f) {
                    QCOMPARE(f.LCAdress->anzeigeText(), QStringLiteral("ZIEGLER"));
                    QCOMPARE(f.LCAdress->nummer(), 900);
                    // Must be checked before the list is opened. Fewer than 300 rows read means
                    // that the name shown did not come from reading the list up to that address.
                    QVERIFY(f.ibAdress->fetchedCount() < 300);
                    f.BtAdresseExportierenClick();
                    QCOMPARE(AdressKopie.Name + QLatin1Char('|') + AdressKopie.Strasse, QStringLiteral("Ziegler OHG|Am Ende 9"));
                    f.LCAdress->showPopup();
                    QCOMPARE(f.LCAdress->currentText(), QStringLiteral("ZIEGLER"));
                    // Opening the list has to read on until the linked address is reached. Behind
                    // 300 fillers its index is at least 300.
                    QVERIFY(f.LCAdress->currentIndex() >= 300);
                    f.LCAdress->hidePopup();
                    // Showing, copying and opening the list must not look like a change, or saving
                    // would write a record the user did not touch.
                    QCOMPARE(f.ibVorgang->state(), db::DataSet::State::Browse);
                    f.btOK->click();
                });
        QCOMPARE(gelesen(QStringLiteral("select ADRESSNR || '|' || THEMA from AKTION where NUMMER = 101")).toString(),
                 QStringLiteral("900|Angebot"));
        const int n = oeffnen([] { return _dataAktRea->_Aktion_Neu(QStringLiteral("Adresse"), 1, QString()); },
                              [](TFVorgang& f) {
                                  QCOMPARE(f.LCAdress->anzeigeText(), QStringLiteral("MUELLER"));
                                  // Lower-case letters find the upper-case search name. The match
                                  // lies far beyond the rows read at first, so the search cannot
                                  // be limited to those.
                                  QTest::keyClicks(f.LCAdress, QStringLiteral("zie"));
                                  QCOMPARE(f.LCAdress->currentText(), QStringLiteral("ZIEGLER"));
                                  f.btOK->click();
                              });
        QCOMPARE(gelesen(QStringLiteral("select ADRESSNR from AKTION where NUMMER = %1").arg(n)).toInt(), 900);
    }

    // The built-in editor's document: address, firm, subject and date filled.
    void internesDokument()
    {
        QString text;
        oeffnen([] { return _dataAktRea->_Aktion_Neu(QStringLiteral("Adresse"), 1, QString()); },
                [&](TFVorgang& f) {
                    // No edit() is needed here because a new record already accepts values. The
                    // firm is set before the document is made, since its name fills one of the
                    // placeholders.
                    f.ibVorgang->setValue(QStringLiteral("VERTNR"), 5);
                    QVERIFY(f.ibArt->locate(QStringLiteral("NUMMER"), 2));
                    QCOMPARE(f.dbThema->text(), QStringLiteral("Notiz"));
                    // isHidden() tells whether the panel itself was hidden and does not depend on
                    // its parents being visible.
                    QVERIFY(!f.panInternerEditor->isHidden());
                    f.btnDateiNeu->click();
                    // The text is copied out while the editor exists, because it is cancelled two
                    // lines later and compared after that.
                    text = f.dbTextInternerEditor->toPlainText();
                    QVERIFY(f.btnDateiZeigen->isEnabled());
                    f.BtAbbruch->click();
                });
        // The template of type 2 is "An #AName, #VName: #VThema am #VDatum". Address 1, firm 5,
        // the type's name as subject and the fixed clock give this sentence.
        QCOMPARE(text, QStringLiteral("An Müller GmbH, Vertretung AG: Notiz am 16.12.2026 14:30:12"));
    }

    // A Word type: the template is copied under the proposed name, filled
    // and handed to the desktop; a name that leaves the folder is refused.
    void wordDokument()
    {
        if (!pythonDa()) {
            // On a developer's machine a missing python3 skips the test. Where CI is set it is a
            // failure, so the test cannot drop out there unnoticed.
            if (qEnvironmentVariableIsSet("CI"))
                QFAIL("python3 fehlt");
            QSKIP("python3 fehlt");
        }
        QVERIFY(docxSchreiben(ordner(QStringLiteral("Vorlagen/Brief.docx")), QStringLiteral("Für #AName: #VThema")));
        // Records what would be opened on the desktop. It must exist before the editor is used and
        // until the editor has closed.
        AufzeichnendeShell shell;
        QString name;
        oeffnen([] { return _dataAktRea->_Aktion_Neu(QStringLiteral("Adresse"), 1, QString()); },
                [&](TFVorgang& f) {
                    // The proposed name is kept before DATEI is overwritten below, because the
                    // finished document is looked up under it.
                    name = f.dbDatei->text();
                    f.btnDateiNeu->click();
                    QVERIFY(f.btnDateiZeigen->isEnabled());
                    // Another name that would leave the folder.
                    f.ibVorgang->setValue(QStringLiteral("DATEI"), QStringLiteral("../x.docx"));
                    f.btnDateiNeu->click();
                    f.btnDateiZeigenClick();
                    f.BtAbbruch->click();
                });
        const QString pfad = ordner(QStringLiteral("Ausgang/") + name);
        QCOMPARE(docxText(pfad), QStringLiteral("Für Müller GmbH: Angebot"));
        // The first document was opened once. The refused name adds no entry, neither when
        // creating nor when showing.
        QCOMPARE(shell.geoeffnet.size(), 1);
        QCOMPARE(shell.geoeffnet.value(0).toLocalFile(), pfad);
        QVERIFY(!QFile::exists(ordner(QStringLiteral("x.docx"))));
        // Creating and showing check the name separately, so the same refusal appears twice.
        QCOMPARE(m_p->prompts.messages(),
                 (QStringList{dateinameVerweigertText(QStringLiteral("../x.docx")),
                              dateinameVerweigertText(QStringLiteral("../x.docx"))}));
    }

    // "Senden": who gets the mail, and the document before the list.
    void senden_data()
    {
        QTest::addColumn<QString>("herkunft");
        QTest::addColumn<int>("nummer"); // > 0: the stored action 100 opened with this Herkunft
        QTest::addColumn<int>("adresse");
        QTest::addColumn<int>("firma");
        QTest::addColumn<QString>("ansprech");
        QTest::addColumn<QString>("empfaenger"); // empty: no job
        QTest::addColumn<QString>("meldung");
        const QString keine = QStringLiteral("Es wurde keine gültige eMail-Adresse gefunden!\n\r");
        QTest::newRow("Ansprechpartner gültig") << "Adresse" << 0 << 1 << 0 << "Frau Zander" << "z@x.de" << "";
        QTest::newRow("Ansprechpartner ungültig") << "Adresse" << 0 << 1 << 0 << "Herr Ohne" << "info@mueller.de" << "";
        QTest::newRow("keine") << "Adresse" << 0 << 2 << 0 << "" << ""
                               << keine + "Bitte eine eMail-Adress im Ansprechpartner oder in der Adresse hinterlegen.";
        QTest::newRow("Vertretung") << "Vertretung" << 0 << 0 << 5 << "Vogel" << "vogel@ag.de" << "";
        QTest::newRow("Vertretung ohne Ansprechpartner") << "Vertretung" << 0 << 0 << 5 << "" << "v@ag.de" << "";
        QTest::newRow("aus der Übersicht") << "" << 100 << 0 << 0 << "" << "info@mueller.de" << "";
    }

    void senden()
    {
        QFETCH(QString, herkunft);
        QFETCH(int, nummer);
        QFETCH(int, adresse);
        QFETCH(int, firma);
        QFETCH(QString, ansprech);
        QFETCH(QString, empfaenger);
        QFETCH(QString, meldung);
        _dataGlobal->MailClientProgramm = mailProgramm();
        // Creates an empty file, which the temporary QFile closes at the end of the statement.
        // Action 100 names this document, and without it the program would report it as missing
        // and send nothing.
        QFile(ordner(QStringLiteral("Ausgang/alt.docx"))).open(QIODevice::WriteOnly);
        oeffnen(
            [&] {
                // A new record takes the number of the address or, where that is 0, the number of
                // the firm. The origin passed along tells which of the two it is.
                return nummer ? _dataAktRea->_Aktion_Bearbeiten(herkunft, nummer)
                              : _dataAktRea->_Aktion_Neu(herkunft, adresse ? adresse : firma, ansprech);
            },
            [](TFVorgang& f) {
                f.btnEmailSenden->click();
                f.BtAbbruch->click();
            });
        const QString auftrag = ordner(QStringLiteral("auftrag"));
        // Where no message is expected, both sides are empty strings, so this line also checks
        // that nothing was reported.
        QCOMPARE(m_p->prompts.messages().value(0), meldung);
        if (empfaenger.isEmpty()) {
            QVERIFY(!QFile::exists(auftrag));
            return;
        }
        const IniDatei job(auftrag);
        QCOMPARE(job.readString("ADRESSEN", "EMPFAENGER_ADRESSE"), empfaenger);
        QCOMPARE(job.readString("ADRESSEN", "ANTWORT_ADRESSE"), empfaenger);
        if (nummer) {
            // The document first, then the stored list.
            const QString liste = job.readString("MAIL", "ANHANG_LISTE");
            // The positions in the list give the order. A missing first attachment has the
            // position -1 and fails the comparison too, so presence need not be tested separately
            // for it.
            const qsizetype dok = liste.indexOf(ordner(QStringLiteral("Ausgang/alt.docx")));
            QVERIFY2(dok >= 0 && dok < liste.indexOf(QStringLiteral("/tmp/a.pdf"))
                         && liste.indexOf(QStringLiteral("/tmp/a.pdf")) < liste.indexOf(QStringLiteral("/tmp/b.pdf")),
                     qPrintable(liste));
            QCOMPARE(job.readString("MAIL", "BETREFF"), QStringLiteral("Angebot"));
        }
    }

    // A document name whose file is missing, or that leaves the folder,
    // sends nothing.
    void sendenOhneDokument()
    {
        _dataGlobal->MailClientProgramm = mailProgramm();
        for (const QString& name : {QStringLiteral("fehlt.docx"), QStringLiteral("../alt.docx")}) {
            // This file lies one level above Ausgang, so "../alt.docx" does exist. The second pass
            // is therefore refused because of the folder it leads to and not because the file is
            // missing.
            QFile(ordner(QStringLiteral("alt.docx"))).open(QIODevice::WriteOnly);
            oeffnen([] { return _dataAktRea->_Aktion_Bearbeiten(QStringLiteral("Adresse"), 100); },
                    [&](TFVorgang& f) {
                        f.ibVorgang->edit();
                        f.ibVorgang->setValue(QStringLiteral("DATEI"), name);
                        f.btnEmailSenden->click();
                        f.BtAbbruch->click();
                    });
            QVERIFY(!QFile::exists(ordner(QStringLiteral("auftrag"))));
        }
        // Both passes run in the same program, so the messages add up: first the missing file,
        // then the refused name.
        QCOMPARE(m_p->prompts.messages(),
                 (QStringList{QStringLiteral("Die Datei \r\n") + ordner(QStringLiteral("Ausgang/fehlt.docx"))
                                  + QStringLiteral("\r\nwurde nicht gefunden!\r\nBevor Sie die Datei als eMail versenden können, "
                                                   "muß sie neu erstellt werden!"),
                              dateinameVerweigertText(QStringLiteral("../alt.docx"))}));
    }

    // A standard remark is appended to the remark; attachments added and
    // removed are stored one path per line, and count as a change.
    void bemerkungUndAnhang()
    {
        // The file choices are queued in the order in which they will be used, one for each call
        // of anhangHinzufuegen().
        m_p->prompts.answerFile(ordner(QStringLiteral("c.pdf")));
        m_p->prompts.answerFile(ordner(QStringLiteral("d.pdf")));
        const int n = oeffnen([] { return _dataAktRea->_Aktion_Bearbeiten(QStringLiteral("Adresse"), 100); },
                              [&](TFVorgang& f) {
                                  m_sonst = [](QDialog& d) {
                                      if (auto* p = qobject_cast<TFStdBemListe*>(&d)) {
                                          // The remark list stands on its first row, which is the
                                          // fixture's single remark, number 7. Its text is looked
                                          // for in TEXT at the end.
                                          p->AGBtnSpeichernClick();
                                          return int(QDialog::Accepted);
                                      }
                                      return int(QDialog::Rejected);
                                  };
                                  f.BtStdBem->click();
                                  f.anhangHinzufuegen();
                                  f.anhangHinzufuegen();
                                  // Row 0 is /tmp/a.pdf, since the stored list comes before the
                                  // added files. What remains is b.pdf, c.pdf and d.pdf in that
                                  // order.
                                  f.lbEmailAnhang->setCurrentRow(0);
                                  f.anhangEntfernen();
                                  QVERIFY(f.AnhangGeaendert);
                                  f.btOK->click();
                              });
        // An unchanged save of this action gives 0 in the test openers. Here the changes make the
        // opener return the number.
        QCOMPARE(n, 100);
        QCOMPARE(gelesen(QStringLiteral("select cast(EMAILANHANG as varchar(200)) from AKTION where NUMMER = 100")).toString(),
                 QStringLiteral("/tmp/b.pdf\r\n") + ordner(QStringLiteral("c.pdf")) + QStringLiteral("\r\n")
                     + ordner(QStringLiteral("d.pdf")));
        QVERIFY(gelesen(QStringLiteral("select cast(TEXT as varchar(2000)) from AKTION where NUMMER = 100"))
                    .toString()
                    .contains(QStringLiteral("Kunde ruft zurück")));
    }

    // Choosing a type hands the chosen address to the clipboard by its
    // UEBERGABE; the address as text also goes to "Adresse.txt".
    void uebergabe_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("zwischenablage");
        QTest::addColumn<QString>("datei");
        QTest::newRow("0") << 0 << "vorher" << "";
        // The clipboard text has the contact on the line after the company, while the file leaves
        // the contact out. That is why the two expected values differ by one line.
        QTest::newRow("1 Adresse") << 1 << "Müller GmbH\r\nFrau Zander\r\nHauptstr. 1\r\n12345 Berlin\r\n"
                                   << "Müller GmbH\r\nHauptstr. 1\r\n12345 Berlin\r\n";
        QTest::newRow("2 eMail") << 2 << "info@mueller.de\r\n" << "";
        QTest::newRow("3 Homepage") << 3 << "www.mueller.de\r\n" << "";
        // Code 4 behaves like 0: the clipboard keeps what it held and no file is expected.
        QTest::newRow("4") << 4 << "vorher" << "";
    }

    void uebergabe()
    {
        QFETCH(int, code);
        QFETCH(QString, zwischenablage);
        QFETCH(QString, datei);
        // Changes all action types, so it does not matter which one the editor proposes when it
        // opens.
        test::GestartetesProgramm::ausfuehren(QStringLiteral("update AKTART set UEBERGABE = %1").arg(code));
        // A known content makes it possible to tell that the clipboard was left alone.
        QGuiApplication::clipboard()->setText(QStringLiteral("vorher"));
        const QString alt = QDir::currentPath();
        // "Adresse.txt" is written relative to the current directory, so the test moves into its
        // temporary folder for the time of the call.
        QDir::setCurrent(m_ordner->path());
        // The steps just cancel. Opening a new action already selects a type, and that alone
        // triggers the hand-over.
        oeffnen([] { return _dataAktRea->_Aktion_Neu(QStringLiteral("Adresse"), 1, QStringLiteral("Frau Zander")); },
                [](TFVorgang& f) { f.BtAbbruch->click(); });
        // Restored before the comparisons, because a failing QCOMPARE returns at once and would
        // leave later tests in a folder that has been removed.
        QDir::setCurrent(alt);
        QCOMPARE(QGuiApplication::clipboard()->text(), zwischenablage);
        QFile f(ordner(QStringLiteral("Adresse.txt")));
        // A file that cannot be opened counts as an empty text, which is the expected value where
        // none should be written. It is read without text mode, so the CR LF line ends are kept
        // for the comparison.
        QCOMPARE(f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString(), datei);
    }

    // The address window's activity buttons and grid open the editors for
    // the shown address, a new record with the main contact person.
    void adressfenster()
    {
        FHaupt->findChild<QAction*>(QStringLiteral("Adressen2"))->trigger();
        TFAdressen* f = nullptr;
        // The address window lives inside an MDI subwindow, so it is found by casting the inner
        // widget of each one.
        for (QMdiSubWindow* k : FHaupt->MdiArea->subWindowList())
            if (auto* a = qobject_cast<TFAdressen*>(k->widget()))
                f = a;
        QVERIFY(f);
        QCOMPARE(f->tName->text(), QStringLiteral("Müller GmbH"));
        QStringList gesehen;
        // The responder is set directly here and not through oeffnen(), because four editors are
        // opened one after another by clicks. Each adds a line to gesehen, in the order in which
        // they appear.
        m_p->weiter = [&](QDialog& d) {
            if (auto* v = qobject_cast<TFVorgang*>(&d)) {
                gesehen << QStringLiteral("%1 %2 %3 %4")
                               .arg(v->objectName(), v->ibVorgang->value(QStringLiteral("NUMMER")).toString(), v->Herkunft,
                                    v->lcAdressAsp->currentText());
                v->btOK->click();
                return v->result();
            }
            return int(QDialog::Rejected);
        };
        f->findChild<QPushButton*>(QStringLiteral("btnAktionHinzu"))->click();
        f->findChild<QPushButton*>(QStringLiteral("btnReaktionHinzu"))->click();
        // One record of each kind was added to the fixture's one, so excluding the known number
        // finds the new one.
        const QString aktion = gelesen(QStringLiteral("select NUMMER from AKTION where NUMMER <> 100")).toString();
        const QString reaktion = gelesen(QStringLiteral("select NUMMER from REAKTION where NUMMER <> 200")).toString();
        // The grid shows actions and reactions together: two stored and two new, which also shows
        // that it was refreshed after each save.
        QCOMPARE(f->brVorgaenge->model()->rowCount(), 4);
        // The stored reaction by double click, the stored action by the button.
        for (int z = 0; z < 4; ++z) {
            // The row is selected first because the number is read from the data set that follows
            // the grid. Searching by number keeps the test independent of the sort order.
            f->brVorgaenge->setCurrentIndex(f->brVorgaenge->model()->index(z, 0));
            if (f->ibGet_AktRea_Zusammen->value(QStringLiteral("INUMMER")).toInt() == 200)
                emit f->brVorgaenge->doubleClicked(f->brVorgaenge->currentIndex());
        }
        for (int z = 0; z < 4; ++z) {
            f->brVorgaenge->setCurrentIndex(f->brVorgaenge->model()->index(z, 0));
            if (f->ibGet_AktRea_Zusammen->value(QStringLiteral("INUMMER")).toInt() == 100) {
                f->findChild<QPushButton*>(QStringLiteral("btnVorgangBearbeiten"))->click();
                // The record has been found and edited, so the remaining rows need not be visited.
                break;
            }
        }
        m_p->weiter = {};
        // The stored records have no contact name, so their lines end with a blank after the
        // origin. The new ones carry the main contact, who is marked 'J' in ASPANSCHR.
        QCOMPARE(gesehen, (QStringList{"FAktion " + aktion + " Adresse Frau Zander", "FReaktion " + reaktion + " Adresse Frau Zander",
                                       "FReaktion 200 Adresse ", "FAktion 100 Adresse "}));
    }

    // The task grid: open tasks of the action, red from before yesterday
    // 23:59:59 by the program clock.
    void aufgabenFarben()
    {
        QList<QVariant> farben;
        oeffnen([] { return _dataAktRea->_Aktion_Bearbeiten(QStringLiteral("Adresse"), 100); },
                [&](TFVorgang& f) {
                    const auto* m = f.brAufgaben->model();
                    int termin = -1;
                    // The column is found by its caption, so the test does not depend on its
                    // position. If the caption were missing, the index would be invalid and the
                    // check for red would fail.
                    for (int c = 0; c < m->columnCount(); ++c)
                        if (m->headerData(c, Qt::Horizontal).toString() == QLatin1String("Termin"))
                            termin = c;
                    for (int r = 0; r < m->rowCount(); ++r)
                        farben << m->data(m->index(r, termin), Qt::ForegroundRole);
                    f.BtAbbruch->click();
                });
        // Tasks 300 and 301 belong to action 100. Task 302 hangs on the reaction and must not be
        // listed.
        QCOMPARE(farben.size(), 2);
        // The clock stands at 16 December, so the limit is 15 December 23:59:59. Task 300 is due
        // exactly then and keeps its colour, while task 301, one second earlier, is red.
        QVERIFY(!farben[0].isValid()); // 23:59:59, newest first
        QCOMPARE(farben[1].value<QColor>(), QColor(Qt::red));
    }
};

QTEST_MAIN(TstVorgang)
#include "tst_vorgang.moc"

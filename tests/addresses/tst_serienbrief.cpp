// Serial letters and serial mails in the program started in-process, on a
// selection list of one user: internal letters printed into a PDF and read
// back by Ghostscript, word-processor letters joined into one document read
// back by Python and LibreOffice, mails through a recording mail layer, the
// start guards and the booking hand-over.

#include "addresses/MassenAktion.h"
#include "addresses/Serienbrief.h"
#include "components/Uhr.h"
#include "core/Haupt.h"
#include "core/dataGlobal.h"
#include "database/DataSet.h"
#include "database/ui/DataSetModel.h"
#include "platform/Briefsammlung.h"
#include "platform/Mail.h"
#include "platform/Prompt.h"
#include "platform/Shell.h"
#include "platform/Textverarbeitung.h"
#include "tests/support/AussenLeser.h"
#include "tests/support/Briefseiten.h"
#include "tests/support/GestartetesProgramm.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QRadioButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>

#include <functional>
#include <memory>

using namespace zv;

namespace {

// User 7's list: ALPHA with a contact and a mail address, BETA without
// either, GAMMA with an address that is none, DELTA with a mail address;
// user 8's row must never be reached.
const char* const kFixture[] = {
    "insert into ADRESS (NUMMER, SUCHNAME, NAME, ORT) values (1, 'ALPHA', 'Alpha GmbH', 'Aachen')",
    "insert into ADRESS (NUMMER, SUCHNAME, NAME, ORT) values (2, 'BETA', 'Beta KG', 'Bonn')",
    "insert into ADRESS (NUMMER, SUCHNAME, NAME, ORT) values (3, 'GAMMA', 'Gamma AG', 'Celle')",
    "insert into ADRESS (NUMMER, SUCHNAME, NAME, ORT) values (4, 'DELTA', 'Delta OHG', 'Dessau')",
    "insert into ADRESS (NUMMER, SUCHNAME, NAME, ORT) values (5, 'FREMD', 'Fremd SE', 'Essen')",
    "insert into ANSPRECH (NUMMER, ADRESSNR, NAME, ASPANSCHR) values (1, 1, 'Hans Becker', 'J')",
    "insert into ADRESSEN (NUMMER, USERNR, ORIGINALNUMMER, ADRESSNR, SUCHNAME, NAME, ORT, EMAIL, ASPANSCHRNAME) values "
    "(1, 7, 1, 1, 'ALPHA', 'Alpha GmbH', 'Aachen', 'alpha@example.org', 'Hans Becker')",
    "insert into ADRESSEN (NUMMER, USERNR, ORIGINALNUMMER, ADRESSNR, SUCHNAME, NAME, ORT, EMAIL) values "
    "(2, 7, 2, 2, 'BETA', 'Beta KG', 'Bonn', '')",
    "insert into ADRESSEN (NUMMER, USERNR, ORIGINALNUMMER, ADRESSNR, SUCHNAME, NAME, ORT, EMAIL) values "
    "(3, 7, 3, 3, 'GAMMA', 'Gamma AG', 'Celle', 'gamma at example')",
    "insert into ADRESSEN (NUMMER, USERNR, ORIGINALNUMMER, ADRESSNR, SUCHNAME, NAME, ORT, EMAIL) values "
    "(4, 7, 4, 4, 'DELTA', 'Delta OHG', 'Dessau', 'delta@example.org')",
    "insert into ADRESSEN (NUMMER, USERNR, ORIGINALNUMMER, ADRESSNR, SUCHNAME, NAME, ORT, EMAIL) values "
    "(5, 8, 5, 5, 'FREMD', 'Fremd SE', 'Essen', 'fremd@example.org')",
    "insert into AKTART (NUMMER, BEZEICH, DATEI, INTERNEREDITOR, WORDVERKNUEPFUNG, INTERNEEDITORDATEI, UEBERGABE) values "
    "(1, 'Rundschreiben', null, 'J', 'N', '<p>An #AName in #AOrt</p><p>Kontakt: #APName</p>', 0)",
    "insert into AKTART (NUMMER, BEZEICH, DATEI, INTERNEREDITOR, WORDVERKNUEPFUNG, UEBERGABE) values "
    "(2, 'Werbebrief', 'brief.docx', 'N', 'J', 0)",
    "insert into AKTART (NUMMER, BEZEICH, DATEI, INTERNEREDITOR, WORDVERKNUEPFUNG, UEBERGABE) values "
    "(3, 'Telefonat', null, 'N', 'N', 0)",
};

// The evaluation window as the page sees it: the rows of user 7, optionally
// narrowed.
class ListeAttrappe : public IAuswertListe
{
public:
    QString zusatz;
    AuswahlBedingung auswahl() const override
    {
        return {QStringLiteral("L.USERNR = :USERNR") + zusatz, QStringLiteral("L.SUCHNAME"), {{QStringLiteral("USERNR"), 7}}};
    }
    bool aktionVorbelegen(const AktionVorbelegung& werte) override
    {
        vorbelegt.append(werte);
        return true;
    }
    QList<AktionVorbelegung> vorbelegt;
};

// The text of each letter of a joined .docx (letters split at page breaks
// and after the paragraphs that end a section), as Python's zipfile and XML
// parser read it.
QStringList docxBriefe(const QString& pfad)
{
    QProcess p;
    p.start(QStringLiteral("python3"),
            {QStringLiteral("-c"),
             QStringLiteral("import sys, zipfile, xml.etree.ElementTree as E\n"
                            "w = '{http://schemas.openxmlformats.org/wordprocessingml/2006/main}'\n"
                            "b = E.fromstring(zipfile.ZipFile(sys.argv[1]).read('word/document.xml')).find(w + 'body')\n"
                            "briefe = [[]]\n"
                            "for p in b.iter(w + 'p'):\n"
                            "    if any(br.get(w + 'type') == 'page' for br in p.iter(w + 'br')):\n"
                            "        briefe.append([])\n"
                            "    briefe[-1].append(''.join(t.text or '' for t in p.iter(w + 't')))\n"
                            "    if p.find(w + 'pPr/' + w + 'sectPr') is not None:\n"
                            "        briefe.append([])\n"
                            "sys.stdout.buffer.write('\\f'.join('\\n'.join(x) for x in briefe).encode('utf-8'))\n"),
             pfad});
    p.waitForFinished();
    if (p.exitCode() != 0)
        return {};
    return QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\f'));
}

// The letter template: text placeholders and content controls for the
// address name and the contact.
bool vorlageSchreiben(const QString& pfad)
{
    const QString skript = QStringLiteral(
        "import sys, zipfile\n"
        "W = 'xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"'\n"
        "def p(*x): return '<w:p>' + ''.join(x) + '</w:p>'\n"
        "def r(t): return '<w:r><w:t xml:space=\"preserve\">' + t + '</w:t></w:r>'\n"
        "def sdt(n): return ('<w:sdt><w:sdtPr><w:alias w:val=\"' + n + '\"/><w:tag w:val=\"' + n + '\"/></w:sdtPr>'\n"
        "                    '<w:sdtContent><w:r><w:t>-</w:t></w:r></w:sdtContent></w:sdt>')\n"
        "body = p(r('Name: #AName')) + p(r('Ort: #AOrt')) + p(r('Firma: '), sdt('AName')) + p(r('Kontakt: '), sdt('APName'))\n"
        "body += p(r('Ansprech: #APName'))\n"
        "body += '<w:sectPr><w:pgSz w:w=\"11906\" w:h=\"16838\"/></w:sectPr>'\n"
        "doc = '<?xml version=\"1.0\" encoding=\"UTF-8\"?><w:document ' + W + '><w:body>' + body + '</w:body></w:document>'\n"
        "ct = ('<?xml version=\"1.0\" encoding=\"UTF-8\"?><Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">'\n"
        "      '<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>'\n"
        "      '<Default Extension=\"xml\" ContentType=\"application/xml\"/>'\n"
        "      '<Override PartName=\"/word/document.xml\" '\n"
        "      'ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/></Types>')\n"
        "rels = ('<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">'\n"
        "        '<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" '\n"
        "        'Target=\"word/document.xml\"/></Relationships>')\n"
        "with zipfile.ZipFile(sys.argv[1], 'w') as z:\n"
        "    z.writestr('[Content_Types].xml', ct)\n"
        "    z.writestr('_rels/.rels', rels)\n"
        "    z.writestr('word/document.xml', doc)\n");
    return QProcess::execute(QStringLiteral("python3"), {QStringLiteral("-c"), skript, pfad}) == 0;
}

// The pages of a PDF as Ghostscript's text device reads them, white space removed
// (the device places words by their position).
QStringList pdfSeitenGs(const QString& gs, const QString& pdf)
{
    QTemporaryDir aus;
    QProcess p;
    p.start(gs, {QStringLiteral("-q"), QStringLiteral("-sDEVICE=txtwrite"), QStringLiteral("-o"),
                 aus.filePath(QStringLiteral("s%03d.txt")), pdf});
    p.waitForFinished();
    QStringList seiten;
    for (const QString& name : QDir(aus.path()).entryList(QDir::Files, QDir::Name)) {
        QFile f(aus.filePath(name));
        if (f.open(QIODevice::ReadOnly))
            seiten << QString::fromUtf8(f.readAll()).remove(QRegularExpression(QStringLiteral("\\s")));
    }
    return seiten;
}

// Fills and saves with the real document layer, but records printing
// instead of reaching a printer.
class DruckAttrappe final : public Textverarbeitung
{
public:
    std::unique_ptr<WordDokument> oeffnen(const QString& pfad, QString* fehler) override
    {
        auto echt = m_echt.oeffnen(pfad, fehler);
        if (!echt)
            return nullptr;
        return std::make_unique<Dokument>(std::move(echt), gedruckt);
    }
    QStringList gedruckt;

private:
    class Dokument final : public WordDokument
    {
    public:
        Dokument(std::unique_ptr<WordDokument> echt, QStringList& gedruckt)
            : m_echt(std::move(echt))
            , m_gedruckt(gedruckt)
        {
        }
        QString pfad() const override { return m_echt->pfad(); }
        QString format() const override { return m_echt->format(); }
        bool formularfeldSetzen(const QString& n, const QString& w) override { return m_echt->formularfeldSetzen(n, w); }
        bool suchenErsetzen(const QString& n, const QString& w) override { return m_echt->suchenErsetzen(n, w); }
        bool speichern() override { return m_echt->speichern(); }
        bool anzeigen() override { return m_echt->anzeigen(); }
        bool drucken(const QString&) override
        {
            m_gedruckt << pfad();
            return speichern();
        }
        QString fehler() const override { return m_echt->fehler(); }

    private:
        std::unique_ptr<WordDokument> m_echt;
        QStringList& m_gedruckt;
    };

    DateiTextverarbeitung m_echt;
    Installation<Textverarbeitung> m_installation{this};
};

// Records mails with the letters attached to them (read while they exist)
// and refuses the address in `ablehnen`.
class MailAttrappe final : public MailVersand
{
public:
    QList<MailNachricht> gesendet;
    QStringList anhaenge; // the text of each attachment
    QString ablehnen;

protected:
    int uebergeben(const MailNachricht& nachricht, bool) override
    {
        if (!nachricht.empfaenger.isEmpty() && nachricht.empfaenger.first().adresse == ablehnen)
            return mailcode::UnbekannterEmpfaenger;
        gesendet << nachricht;
        for (const QString& a : nachricht.anhaenge)
            anhaenge << docxBriefe(a).join(QLatin1Char('\n'));
        return mailcode::Erfolg;
    }

private:
    Installation<MailVersand> m_installation{this};
};

} // namespace

class TstSerienbrief : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::GestartetesProgramm> m_p;
    std::unique_ptr<FesteUhr> m_uhr;
    std::unique_ptr<QTemporaryDir> m_ordner;
    std::unique_ptr<AufzeichnendeShell> m_shell;
    std::unique_ptr<ListeAttrappe> m_liste;
    std::unique_ptr<SerienbriefSeite> m_seite;
    // What happens in the run window; the print dialog writes into m_pdf.
    std::function<void(TFMassenaktion_aktivieren&)> m_lauf;
    QString m_pdf;

    QString ordner(const QString& name) const { return QDir(m_ordner->path()).filePath(name); }
    QString ausgang(const QString& name) const { return QDir(ordner(QStringLiteral("Ausgang"))).filePath(name); }

    void waehle(int nummer)
    {
        db::DataSet* ds = m_seite->ibAktArtSerienbrief;
        const int n = ds->fieldIndex(QStringLiteral("NUMMER"));
        for (int z = 0; z < m_seite->modell->rowCount(); ++z)
            if (ds->valueAt(z, n).toInt() == nummer) {
                m_seite->grdAktionSB->setCurrentIndex(m_seite->modell->index(z, 0));
                QCOMPARE(m_seite->artNummer(), nummer);
                return;
            }
        QFAIL("Art fehlt");
    }

    // Chooses the word-processor type and makes its letter from the template
    // (the type's file: "brief." + `endung`).
    void wordBriefAnlegen(const QString& endung = QStringLiteral("docx"))
    {
        waehle(2);
        const QString name = QStringLiteral("brief_161226_1430_Admin.") + endung;
        QCOMPARE(m_seite->edSBDatei->text(), name);
        QVERIFY(!m_seite->btnSerienbrief->isEnabled());
        m_seite->btnDateiNeu->click();
        QVERIFY(QFile::exists(ausgang(name)));
        QVERIFY(m_seite->btnSerienbrief->isEnabled());
    }

private slots:
    void init()
    {
        m_p = std::make_unique<test::GestartetesProgramm>();
        QVERIFY(m_p->anlegen(kFixture));
        QVERIFY(m_p->starten());
        FHaupt->UserName = QStringLiteral("Admin");
        FHaupt->UserAnrede = QStringLiteral("Anna Admin");
        m_uhr = std::make_unique<FesteUhr>(QDateTime(QDate(2026, 12, 16), QTime(14, 30, 12)));
        m_ordner = std::make_unique<QTemporaryDir>();
        for (const char* o : {"Vorlagen", "Ausgang"})
            QDir(m_ordner->path()).mkdir(QString::fromLatin1(o));
        _dataGlobal->VorlagenPfad = ordner(QStringLiteral("Vorlagen"));
        _dataGlobal->AusgangsdokumentePfad = ordner(QStringLiteral("Ausgang"));
        _dataGlobal->WordErsatzArt = QStringLiteral("ALLE");
        m_shell = std::make_unique<AufzeichnendeShell>();
        m_pdf = ordner(QStringLiteral("briefe.pdf"));
        m_p->weiter = [this](QDialog& d) {
            if (auto* lauf = qobject_cast<TFMassenaktion_aktivieren*>(&d)) {
                if (m_lauf)
                    m_lauf(*lauf);
                return int(QDialog::Accepted);
            }
            if (auto* druck = qobject_cast<QPrintDialog*>(&d)) {
                druck->printer()->setOutputFormat(QPrinter::PdfFormat);
                druck->printer()->setOutputFileName(m_pdf);
                return int(QDialog::Accepted);
            }
            return int(QDialog::Rejected);
        };
        m_liste = std::make_unique<ListeAttrappe>();
        m_seite = std::make_unique<SerienbriefSeite>(*m_liste);
        m_seite->resize(700, 600);
        m_seite->show();
    }

    void cleanup()
    {
        m_seite.reset();
        m_liste.reset();
        m_lauf = {};
        m_shell.reset();
        m_ordner.reset();
        m_uhr.reset();
        m_p.reset();
    }

    // Only types for the internal editor or the word processor are offered;
    // choosing one sets the panels, the proposed name and the check.
    void artenUndPruefung()
    {
        QCOMPARE(m_seite->modell->rowCount(), 2);
        waehle(1);
        QVERIFY(m_seite->panInternesDokument->isVisibleTo(m_seite.get()));
        QVERIFY(!m_seite->panDatei->isVisibleTo(m_seite.get()));
        QVERIFY(!m_seite->btnSerienbrief->isEnabled());
        m_seite->btnDateiNeu->click(); // takes the type's template
        QVERIFY(m_seite->edSBInternerEditor->toPlainText().contains(QStringLiteral("#AName")));
        QVERIFY(m_seite->btnSerienbrief->isEnabled());

        waehle(2);
        QVERIFY(m_seite->edSBInternerEditor->toPlainText().isEmpty());
        QVERIFY(m_seite->panDatei->isVisibleTo(m_seite.get()));
        // A name with a folder part never reaches outside the outgoing folder.
        QVERIFY(QFile::copy(QFINDTESTDATA("tst_serienbrief.cpp"), ordner(QStringLiteral("fremd.docx"))));
        m_seite->edSBDatei->setText(QStringLiteral("../fremd.docx"));
        QVERIFY(!m_seite->_Check_SBDokument_Vorhanden());
        // "zeigen" looks in the outgoing folder.
        QVERIFY(QFile::copy(QFINDTESTDATA("tst_serienbrief.cpp"), ausgang(QStringLiteral("da.docx"))));
        m_seite->edSBDatei->setText(QStringLiteral("da.docx"));
        QVERIFY(m_seite->_Check_SBDokument_Vorhanden());
        m_seite->btnDateiZeigen->click();
        QCOMPARE(m_shell->geoeffnet.value(0), QUrl::fromLocalFile(ausgang(QStringLiteral("da.docx"))));
    }

    // The start guards stop before the run window opens.
    void startWaechter()
    {
        struct Fall
        {
            const char* name;
            std::function<void(TstSerienbrief&)> vorher;
            bool mail;
            QString meldung;
        };
        const QList<Fall> faelle = {
            {"leere Liste", [](TstSerienbrief& t) { t.waehle(1); t.m_seite->btnDateiNeu->click(); t.m_liste->zusatz = QStringLiteral(" and 1 = 0"); },
             false, QStringLiteral("Es wurden keine Adressen ausgewählt !")},
            {"ohne Datei", [](TstSerienbrief& t) { t.waehle(2); t.m_seite->edSBDatei->clear(); }, false,
             QStringLiteral("Es wurden keine Vorlagendatei angegeben !")},
            {"Datei fehlt", [](TstSerienbrief& t) { t.waehle(2); t.m_seite->edSBDatei->setText(QStringLiteral("fehlt.docx")); }, false,
             QStringLiteral("Die Datei fehlt.docx ist nicht vorhanden,\r\nund muß evtl. erst erstellt werden!")},
            {"interne Vorlage leer", [](TstSerienbrief& t) { t.waehle(1); }, false, QStringLiteral("Die interne Vorlage ist leer!")},
            {"Mail ohne Betreff", [](TstSerienbrief& t) { t.waehle(1); t.m_seite->btnDateiNeu->click(); t.m_seite->edSBMailBetreff->setText(QStringLiteral("  ")); },
             true, QStringLiteral("Bitte eMail-Betreff eingeben!")},
        };
        for (const Fall& f : faelle) {
            m_liste->zusatz.clear();
            m_p->prompts.shown.clear();
            f.vorher(*this);
            bool gelaufen = false;
            m_lauf = [&](TFMassenaktion_aktivieren&) { gelaufen = true; };
            // The guards act even where the button would be disabled.
            if (f.mail)
                m_seite->btnSerienMailClick();
            else
                m_seite->btnSerienbriefClick();
            QVERIFY2(!gelaufen, f.name);
            QVERIFY2(m_p->prompts.messages().contains(f.meldung), qPrintable(f.meldung + u'#' + m_p->prompts.texts().join(u'|')));
            QVERIFY2(m_liste->vorbelegt.isEmpty(), f.name);
        }
        QCOMPARE(m_seite->pageDokuEmail->currentIndex(), 1); // the subject's page after the last case
    }

    // Internal letters: one print job, each row's letter on its own page with
    // its own values; a contact the row lacks stays empty.
    void interneBriefeDrucken()
    {
        ZV_AUSSENLESER(gs, "gs", "ghostscript");
        waehle(1);
        m_seite->btnDateiNeu->click();
        int maximum = 0;
        QString ende;
        m_lauf = [&](TFMassenaktion_aktivieren& f) {
            f.btDrucken->click();
            maximum = f.ProgressBar1->maximum();
            ende = f.lbSuchname->text();
        };
        m_seite->btnSerienbrief->click();
        QCOMPARE(maximum, 4);
        QCOMPARE(ende, QStringLiteral("fertig"));
        const QStringList seiten = pdfSeitenGs(gs, m_pdf);
        QCOMPARE(seiten.size(), 4);
        const QStringList namen = {QStringLiteral("AnAlphaGmbHinAachen"), QStringLiteral("AnBetaKGinBonn"),
                                   QStringLiteral("AnDeltaOHGinDessau"), QStringLiteral("AnGammaAGinCelle")};
        for (int i = 0; i < 4; ++i)
            QVERIFY2(seiten[i].contains(namen[i]), qPrintable(seiten[i]));
        QVERIFY(seiten[0].contains(QStringLiteral("Kontakt:HansBecker")));
        for (int i = 1; i < 4; ++i)
            QVERIFY2(!seiten[i].contains(QStringLiteral("Becker")) && !seiten[i].contains(QStringLiteral("#")), qPrintable(seiten[i]));

        // The booking page is prepared with the type and the letter.
        QCOMPARE(m_liste->vorbelegt.size(), 1);
        const AktionVorbelegung& v = m_liste->vorbelegt.first();
        QCOMPARE(v.aktArtNr, 1);
        QCOMPARE(v.thema, QStringLiteral("Rundschreiben"));
        QCOMPARE(v.bemerkungIntern, QStringLiteral("Serienbrief"));
        QVERIFY(v.internesDokument.contains(QStringLiteral("#AName")));
        QVERIFY(m_p->prompts.messages().last().startsWith(
            QStringLiteral("Wenn der  Vorgang in den ausgewählten Adressen gespeichert werden soll,")));
    }

    // Word letters: one joined document "Tmp" + the letter's name with one
    // letter per row, each from a fresh copy, printed once; in every mode a
    // field a later row leaves empty never shows an earlier addressee.
    void wordBriefeZusammengefuegt_data()
    {
        QTest::addColumn<QString>("modus");
        QTest::addColumn<bool>("feldGesetzt");
        QTest::addColumn<bool>("textErsetzt");
        QTest::newRow("TEXTFELDER") << "TEXTFELDER" << true << false;
        QTest::newRow("ALLE") << "ALLE" << true << true;
        QTest::newRow("SUCHENERSETZEN") << "SUCHENERSETZEN" << false << true;
    }
    void wordBriefeZusammengefuegt()
    {
        QFETCH(QString, modus);
        QFETCH(bool, feldGesetzt);
        QFETCH(bool, textErsetzt);
        ZV_AUSSENLESER(python, "python3", "python3");
        ZV_AUSSENLESER(soffice, "soffice", "libreoffice-writer");
        QVERIFY(vorlageSchreiben(ordner(QStringLiteral("Vorlagen/brief.docx"))));
        _dataGlobal->WordErsatzArt = modus;
        DruckAttrappe druck;
        wordBriefAnlegen();
        m_lauf = [](TFMassenaktion_aktivieren& f) { f.btDrucken->click(); };
        // A printer, not a file: the document goes to the printer.
        m_pdf.clear();
        m_seite->btnSerienbrief->click();

        const QString gesamt = ausgang(QStringLiteral("Tmpbrief_161226_1430_Admin.docx"));
        QCOMPARE(druck.gedruckt, QStringList{gesamt});
        const QStringList briefe = docxBriefe(gesamt);
        QCOMPARE(briefe.size(), 4);
        const QStringList namen = {QStringLiteral("Alpha GmbH"), QStringLiteral("Beta KG"), QStringLiteral("Delta OHG"),
                                   QStringLiteral("Gamma AG")};
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(briefe[i].contains(QStringLiteral("Firma: ") + namen[i]), feldGesetzt);
            QCOMPARE(briefe[i].contains(QStringLiteral("Name: ") + namen[i]), textErsetzt);
            QCOMPARE(briefe[i].contains(QStringLiteral("#AName")), !textErsetzt);
        }
        QVERIFY2(briefe[0].contains(QStringLiteral("Hans Becker")), qPrintable(briefe[0]));
        for (int i = 1; i < 4; ++i)
            QVERIFY2(!briefe[i].contains(QStringLiteral("Becker")), qPrintable(briefe[i]));
        // The template in the outgoing folder stays unfilled.
        QVERIFY(docxBriefe(ausgang(QStringLiteral("brief_161226_1430_Admin.docx"))).join(u' ').contains(QStringLiteral("#AName")));

        // LibreOffice reads the joined document.
        QTemporaryDir aus;
        const QString txt = test::libreOfficeUmwandeln(soffice, gesamt, QStringLiteral("txt:Text"), aus.filePath(QStringLiteral("txt")));
        QVERIFY(!txt.isEmpty());
        QFile f(txt);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(f.readAll());
        for (const QString& n : namen)
            QVERIFY2(text.contains(n), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("Hans Becker")));
        QVERIFY(text.lastIndexOf(QStringLiteral("Hans Becker")) < text.indexOf(QStringLiteral("Beta KG")));
        QCOMPARE(m_liste->vorbelegt.size(), 1);
    }

    // Headers and footers of word-processor letters: templates made by
    // LibreOffice with placeholders there (and the same with the XML
    // declarations taken off their parts), three addresses, the run printing
    // into a PDF file through LibreOffice. Every page shows its own
    // addressee in the header, the footer and the text, in the list's order.
    void wordBriefeKopfUndFuss_data()
    {
        QTest::addColumn<QString>("vorlage");
        QTest::addColumn<bool>("deklaration");
        QTest::newRow("docx") << "ersteseite.docx" << true;
        QTest::newRow("odt") << "ersteseite.odt" << true;
        QTest::newRow("docx ohne XML-Deklaration") << "kopfzeile.docx" << false;
        QTest::newRow("odt ohne XML-Deklaration") << "kopfzeile.odt" << false;
    }
    void wordBriefeKopfUndFuss()
    {
        QFETCH(QString, vorlage);
        QFETCH(bool, deklaration);
        ZV_AUSSENLESER(python, "python3", "python3");
        ZV_AUSSENLESER(soffice, "soffice", "libreoffice-writer");
        ZV_AUSSENLESER(pdftotext, "pdftotext", "poppler-utils");
        const QString endung = QFileInfo(vorlage).suffix();
        const QString quelle = QFINDTESTDATA("../platform/daten/" + vorlage);
        const QString ziel = ordner(QStringLiteral("Vorlagen/brief.") + endung);
        if (deklaration)
            QVERIFY(QFile::copy(quelle, ziel));
        else
            QCOMPARE(QProcess::execute(python, {QFINDTESTDATA("../platform/daten/deklaration_entfernen.py"), quelle, ziel}), 0);
        test::GestartetesProgramm::ausfuehren(QStringLiteral("update AKTART set DATEI = 'brief.%1' where NUMMER = 2").arg(endung));
        m_seite->aktualisieren();
        m_liste->zusatz = QStringLiteral(" and L.NUMMER in (1, 2, 3)");
        wordBriefAnlegen(endung);
        m_lauf = [](TFMassenaktion_aktivieren& f) { f.btDrucken->click(); };
        m_seite->btnSerienbrief->click();

        QVERIFY2(QFile::exists(m_pdf), qPrintable(m_p->prompts.texts().join(u'|')));
        const QString fehler = test::briefseitenPruefen(test::pdfSeiten(pdftotext, m_pdf), vorlage,
                                                        {{QStringLiteral("Alpha GmbH"), QStringLiteral("Aachen")},
                                                         {QStringLiteral("Beta KG"), QStringLiteral("Bonn")},
                                                         {QStringLiteral("Gamma AG"), QStringLiteral("Celle")}});
        QVERIFY2(fehler.isEmpty(), qPrintable(fehler));
        QCOMPARE(m_liste->vorbelegt.size(), 1);
    }

    // OpenDocument letters are joined the same way: each starts a new page
    // (read back as PDF pages); a letter of another format is refused.
    void odtBriefeZusammenfuegen()
    {
        ZV_AUSSENLESER(soffice, "soffice", "libreoffice-writer");
        ZV_AUSSENLESER(gs, "gs", "ghostscript");
        Briefsammlung sammlung;
        QString grund;
        for (const char* ort : {"Erststadt", "Zweitstadt"}) {
            const QString kopie = ordner(QStringLiteral("kopie.odt"));
            QFile::remove(kopie);
            QVERIFY(QFile::copy(QFINDTESTDATA("../platform/daten/brief.odt"), kopie));
            QFile::setPermissions(kopie, QFile::ReadOwner | QFile::WriteOwner);
            DateiTextverarbeitung echt;
            auto dokument = echt.oeffnen(kopie, &grund);
            QVERIFY2(dokument, qPrintable(grund));
            QVERIFY(dokument->suchenErsetzen(QStringLiteral("AOrt"), QString::fromLatin1(ort)));
            QVERIFY(dokument->speichern());
            QVERIFY2(sammlung.anhaengen(kopie, &grund), qPrintable(grund));
        }
        QVERIFY(!sammlung.anhaengen(QFINDTESTDATA("../platform/daten/brief.docx"), &grund));
        QCOMPARE(grund, QStringLiteral("Der Brief „%1“ hat ein anderes Format als die übrigen.")
                            .arg(QFINDTESTDATA("../platform/daten/brief.docx")));
        const QString gesamt = ordner(QStringLiteral("gesamt.odt"));
        QVERIFY2(sammlung.speichern(gesamt, &grund), qPrintable(grund));

        QTemporaryDir aus;
        const QString pdf = test::libreOfficeUmwandeln(soffice, gesamt, QStringLiteral("pdf"), aus.filePath(QStringLiteral("pdf")));
        QVERIFY(!pdf.isEmpty());
        const QStringList seiten = pdfSeitenGs(gs, pdf);
        QCOMPARE(seiten.size(), 2);
        QVERIFY2(seiten[0].contains(QStringLiteral("Ort:Erststadt")) && !seiten[0].contains(QStringLiteral("Zweitstadt")),
                 qPrintable(seiten[0]));
        QVERIFY2(seiten[1].contains(QStringLiteral("Ort:Zweitstadt")), qPrintable(seiten[1]));
    }

    // Internal mails: one per row with a valid address, plain-text body of
    // mail text and filled letter; rows without one are counted and
    // skipped, a refused row is reported and the run goes on.
    void interneMails()
    {
        MailAttrappe mail;
        mail.ablehnen = QStringLiteral("delta@example.org");
        waehle(1);
        m_seite->btnDateiNeu->click();
        m_seite->dbEMailText->setPlainText(QStringLiteral("Guten Tag,"));
        const QString betreff = QStringLiteral("Einladung zur Hausmesse am 20. Januar 2027 in Aachen");
        m_seite->edSBMailBetreff->setText(betreff);
        m_p->prompts.answer(PromptButton::Yes);
        m_lauf = [](TFMassenaktion_aktivieren& f) {
            QVERIFY(f.rbSofortSenden->isChecked());
            f.btnMailsVersenden->click();
        };
        m_seite->btnSerienMail->click();

        const QStringList boxen = m_p->prompts.messages();
        QVERIFY2(boxen.contains(QStringLiteral("Bei 2 Adressen fehlt eine gültige eMail-Adresse!\r\n"
                                               "Soll an die restlichen 2 Adressen dennoch ein Serienmail versandt werden?")),
                 qPrintable(boxen.join(u'|')));
        QCOMPARE(mail.gesendet.size(), 1);
        const MailNachricht& n = mail.gesendet.first();
        QCOMPARE(n.empfaenger.size(), 1);
        QCOMPARE(n.empfaenger.first().adresse, QStringLiteral("alpha@example.org"));
        QCOMPARE(n.betreff, betreff);
        QCOMPARE(n.text, QStringLiteral("Guten Tag,\nAn Alpha GmbH in Aachen\nKontakt: Hans Becker"));
        QVERIFY(n.anhaenge.isEmpty());
        QVERIFY2(boxen.contains(QStringLiteral("Serienmails versandt: 1, nicht versandt: 1, ohne gültige eMail-Adresse: 2.\r\n"
                                               "Nicht versandt an:\r\nDELTA")),
                 qPrintable(boxen.join(u'|')));
        // Booked with the subject cut to the width of AKTION.THEMA.
        QCOMPARE(m_liste->vorbelegt.size(), 1);
        QCOMPARE(m_liste->vorbelegt.first().thema, betreff.left(35));
        QCOMPARE(m_liste->vorbelegt.first().bemerkungIntern, QStringLiteral("Serienmail"));
    }

    // Word mails: each address gets its own filled copy as attachment,
    // which is removed after sending; no subject is handed back.
    void wordMails()
    {
        ZV_AUSSENLESER(python, "python3", "python3");
        QVERIFY(vorlageSchreiben(ordner(QStringLiteral("Vorlagen/brief.docx"))));
        MailAttrappe mail;
        DruckAttrappe druck;
        wordBriefAnlegen();
        m_seite->dbEMailText->setPlainText(QStringLiteral("Anbei unser Brief."));
        m_seite->edSBMailBetreff->setText(QStringLiteral("Brief"));
        m_p->prompts.answer(PromptButton::Yes);
        m_lauf = [](TFMassenaktion_aktivieren& f) { f.btnMailsVersenden->click(); };
        m_seite->btnSerienMail->click();

        QCOMPARE(mail.gesendet.size(), 2);
        QCOMPARE(mail.gesendet[0].empfaenger.first().adresse, QStringLiteral("alpha@example.org"));
        QCOMPARE(mail.gesendet[1].empfaenger.first().adresse, QStringLiteral("delta@example.org"));
        QCOMPARE(QFileInfo(mail.gesendet[0].anhaenge.value(0)).fileName(), QStringLiteral("brief_161226_1430_Admin1.docx"));
        QCOMPARE(QFileInfo(mail.gesendet[1].anhaenge.value(0)).fileName(), QStringLiteral("brief_161226_1430_Admin4.docx"));
        QCOMPARE(mail.gesendet[0].text, QStringLiteral("Anbei unser Brief."));
        QVERIFY2(mail.anhaenge[0].contains(QStringLiteral("Firma: Alpha GmbH")) && mail.anhaenge[0].contains(QStringLiteral("Hans Becker")),
                 qPrintable(mail.anhaenge[0]));
        QVERIFY2(mail.anhaenge[1].contains(QStringLiteral("Firma: Delta OHG")) && !mail.anhaenge[1].contains(QStringLiteral("Becker")),
                 qPrintable(mail.anhaenge[1]));
        for (const MailNachricht& n : std::as_const(mail.gesendet))
            QVERIFY(!QFile::exists(n.anhaenge.value(0)));
        QVERIFY(m_p->prompts.messages().contains(
            QStringLiteral("Serienmails versandt: 2, nicht versandt: 0, ohne gültige eMail-Adresse: 2.")));
        QCOMPARE(m_liste->vorbelegt.size(), 1);
        QCOMPARE(m_liste->vorbelegt.first().thema, QString());
    }

    // Every row lacks an address: the question names them all and 0
    // remaining; with Yes nothing is sent and the booking page still opens.
    void alleOhneAdresse()
    {
        MailAttrappe mail;
        m_liste->zusatz = QStringLiteral(" and L.NUMMER in (2, 3)");
        waehle(1);
        m_seite->btnDateiNeu->click();
        m_seite->edSBMailBetreff->setText(QStringLiteral("Hallo"));
        m_p->prompts.answer(PromptButton::Yes);
        m_lauf = [](TFMassenaktion_aktivieren& f) { f.btnMailsVersenden->click(); };
        m_seite->btnSerienMail->click();
        QVERIFY(m_p->prompts.messages().contains(QStringLiteral("Bei 2 Adressen fehlt eine gültige eMail-Adresse!\r\n"
                                                                "Soll an die restlichen 0 Adressen dennoch ein Serienmail versandt werden?")));
        QVERIFY(mail.gesendet.isEmpty());
        QCOMPARE(m_liste->vorbelegt.size(), 1);
        QCOMPARE(m_liste->vorbelegt.first().thema, QString());

        // Without Yes nothing runs.
        m_liste->vorbelegt.clear();
        bool gelaufen = false;
        m_lauf = [&](TFMassenaktion_aktivieren&) { gelaufen = true; };
        m_p->prompts.answer(PromptButton::No);
        m_seite->btnSerienMail->click();
        QVERIFY(!gelaufen);
        QVERIFY(m_liste->vorbelegt.isEmpty());
    }
};

QTEST_MAIN(TstSerienbrief)
#include "tst_serienbrief.moc"

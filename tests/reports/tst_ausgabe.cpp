// The report output system: a report to a PDF file, to a renderer and to a
// printer (pointed at a PDF file), with its events; read back by poppler.

#include "reports/Ausgabesystem.h"
#include "database/Query.h"
#include "platform/Prompt.h"
#include "reports/ReportEngine.h"
#include "reports/Vorschau.h"
#include "tests/support/AussenLeser.h"
#include "tests/support/TestDatenbank.h"

#include <QDir>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace zv;

namespace {

// Three reports over ADRESS. "Liste" prints two pages for the 70 addresses of init(). "Abbruch"
// divides by zero at NUMMER 3000, so it needs adressenBis() to fail part-way; with 70 rows its
// divisor runs from -2999 to -2930. "Fehler" divides by zero in each row and so fails on the first
// one.
const char* const Definition = R"(<Projekt version="1">
<Bericht name="Liste">
  <Seite links="20" rechts="10" oben="15" unten="15"/>
  <Daten>SELECT NUMMER, NAME FROM ADRESS ORDER BY NUMMER</Daten>
  <Band art="Seitenkopf" hoehe="10"><Text breite="100" hoehe="7" groesse="14" fett="ja">Kundenliste</Text></Band>
  <Band art="Detail" hoehe="5"><Feld name="NUMMER" breite="20" format="0000"/><Feld name="NAME" x="20" breite="100"/></Band>
  <Band art="Seitenfuss" hoehe="8"><Seitenzahl y="2" breite="180" ausrichtung="mitte"/></Band>
</Bericht>
<Bericht name="Abbruch">
  <Daten>SELECT NUMMER, 1 / (NUMMER - 3000) AS X FROM ADRESS ORDER BY NUMMER</Daten>
  <Band art="Detail" hoehe="5"><Feld name="NUMMER" breite="20"/></Band>
</Bericht>
<Bericht name="Fehler">
  <Daten>SELECT 1 / (NUMMER - NUMMER) AS X FROM ADRESS</Daten>
  <Band art="Detail"><Feld name="X" breite="20"/></Band>
</Bericht>
</Projekt>)";

// Standard output of a finished program. A program that can't be started, runs past 60 seconds or
// exits with a code other than 0 gives an empty string, so the caller's comparison fails instead
// of the test hanging.
QString ausgabeVon(const QString& programm, const QStringList& argumente)
{
    QProcess p;
    p.start(programm, argumente);
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The final "-" sends the text to standard output instead of a file. simplified() turns column
// gaps, line ends and page breaks into single blanks, so an expected text may run across cells and
// lines, such as "0070 Bäcker & Söhne 70 Seite 2 von 2".
QString pdfText(const QString& pdftotext, const QString& datei)
{
    return ausgabeVon(pdftotext, {QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8"), datei,
                                  QStringLiteral("-")})
        .simplified();
}

// The value of one line of pdfinfo's output ("Pages", "Title").
QString pdfInfo(const QString& pdfinfo, const QString& datei, const QString& feld)
{
    // The colon belongs to the match, so a field name that is just the beginning of a longer one
    // isn't taken for it. From "Pages:   2" the part after the colon is trimmed to "2"; a field
    // not found gives an empty string, which toInt() turns into 0.
    for (const QString& zeile : ausgabeVon(pdfinfo, {datei}).split(u'\n'))
        if (zeile.startsWith(feld + u':'))
            return zeile.mid(feld.size() + 1).trimmed();
    return {};
}

// The marker "(fehlt)" keeps a file that can't be opened apart from an empty one in the
// comparisons.
QByteArray lesen(const QString& datei)
{
    QFile f(datei);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(fehlt)");
}

// Pixels of a grab of the page view that are ink: neither the white sheet
// nor the grey around it and its shadow.
int tinte(const QImage& bild)
{
    int n = 0;
    for (int y = 0; y < bild.height(); ++y)
        for (int x = 0; x < bild.width(); ++x) {
            // The mask drops the alpha byte, so the three background colours match whatever the
            // image format puts there. Blended edge pixels of the text count as ink too, which is
            // why callers compare with a lower bound and not with an exact number.
            const QRgb p = bild.pixel(x, y) & 0xffffff;
            n += p != 0xffffff && p != 0x808080 && p != 0x404040;
        }
    return n;
}

// Writes into its file how many pages the layout had when it came.
class ZaehlRenderer : public reports::Renderer
{
public:
    QString format() const override { return QStringLiteral("RTF"); }
    bool schreiben(reports::Layout& layout, const QString& datei, QString* fehler) override
    {
        // Counted before the failure branch, so a refused call counts as well.
        ++aufrufe;
        // The failure comes before the layout or the file is touched; the message set here is what
        // Ausgabesystem::fehler() has to return.
        if (!gelingt) {
            *fehler = QStringLiteral("RTF kaputt");
            return false;
        }
        // Runs the layout to its end before counting, so the file holds the full number of pages:
        // "2" for the 70 addresses.
        while (layout.weiter()) {
        }
        QFile f(datei);
        f.open(QIODevice::WriteOnly);
        f.write(QByteArray::number(layout.seiten().size()));
        return true;
    }
    int aufrufe = 0;
    bool gelingt = true;
};

} // namespace

// Qt Test calls init() before and cleanup() after each test function, and for each row of a _data
// function, so tests share no rows, files or events. The helpers build on one another:
// adressenBis() adds rows, vorbereiten() selects the report, and layout() needs that selection.
class TstAusgabe : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void datei_data();
    void datei();
    void renderer();
    void drucker_data();
    void drucker();
    void unbekannterDrucker();
    void vorschauWaehrendDesLayouts();
    void vorschauBilder();
    void vorschauAusDemAusgabesystem();
    void vorschauBeiDatenbankfehler();

private:
    // Opens the fixture project with its report selected; the output system
    // records its events in `m_ereignisse`.
    void vorbereiten(const QString& bericht);
    // Addresses up to `bis`, beyond the 70 of every test.
    void adressenBis(int bis);
    std::unique_ptr<reports::Layout> layout();

    std::unique_ptr<test::TestDatenbank> m_db;
    std::unique_ptr<QTemporaryDir> m_ordner;
    reports::ReportProjekt m_projekt;
    reports::Ausgabesystem m_ausgabe;
    QStringList m_ereignisse;
};

// The name holds umlauts and an ampersand so that the read-back texts also show encoding errors.
// arg() fills both places of %1, giving number and name the same value.
void TstAusgabe::init()
{
    m_db = std::make_unique<test::TestDatenbank>();
    for (int n = 1; n <= 70; ++n)
        m_db->ausfuehren(QStringLiteral("INSERT INTO ADRESS (NUMMER, NAME) VALUES (%1, 'Bäcker & Söhne %1')").arg(n));
    m_ordner = std::make_unique<QTemporaryDir>();
    QFile rav(m_ordner->filePath(QStringLiteral("t.rav")));
    QVERIFY(rav.open(QIODevice::WriteOnly));
    rav.write(Definition);
    rav.close();
    // Drops what the previous test left in the output system: target, copies, printer name, and a
    // renderer pointer to a local object of renderer() that no longer exists. The handlers have to
    // be set after this line, or they would be lost with the rest.
    m_ausgabe = {};
    m_ereignisse.clear();
    m_ausgabe.OnPrint = [this] { m_ereignisse << QStringLiteral("OnPrint"); };
    m_ausgabe.OnAfterPrint = [this] { m_ereignisse << QStringLiteral("OnAfterPrint"); };
}

void TstAusgabe::cleanup()
{
    // The redirection is static and outlives the test, while its lambdas refer to local variables
    // of the test function. cleanup() also runs after a failed check, so the next test can't call
    // a lambda whose variables are gone.
    reports::Ausgabesystem::druckerUmleitung = nullptr;
    m_projekt.schliessen();
    m_db.reset();
}

// Has to come before layout(), which dereferences the selected report. It may be called again
// within a test to change to another report.
void TstAusgabe::vorbereiten(const QString& bericht)
{
    QVERIFY2(m_projekt.oeffnen(m_ordner->filePath(QStringLiteral("t.rav"))), qPrintable(m_projekt.fehler()));
    QVERIFY(m_projekt.berichtWaehlen(bericht));
}

// Starts at 71 because init() has already inserted 1 to 70; a `bis` of 70 or less adds nothing,
// and a second call in the same test would insert the same numbers again. The rows go through the
// same transaction that the reports read with, so the layouts see them.
void TstAusgabe::adressenBis(int bis)
{
    db::Query q(&m_db->verbindung(), &m_db->transaktion());
    q.setSql(QStringLiteral("INSERT INTO ADRESS (NUMMER, NAME) VALUES (:N, :NAME)"));
    for (int n = 71; n <= bis; ++n) {
        q.setParam(QStringLiteral("N"), n);
        q.setParam(QStringLiteral("NAME"), QStringLiteral("Bäcker & Söhne %1").arg(n));
        q.exec();
    }
}

// Each call builds a new layout that starts from the beginning and belongs to the caller. A
// preview takes it over, so a test that wants to count pages itself asks for another one.
std::unique_ptr<reports::Layout> TstAusgabe::layout()
{
    return std::make_unique<reports::Layout>(*m_projekt.bericht(), &m_db->verbindung(), &m_db->transaktion(),
                                             m_projekt.parameter());
}

void TstAusgabe::datei_data()
{
    QTest::addColumn<QString>("bericht");
    QTest::addColumn<QString>("datei"); // in the test's folder
    QTest::addColumn<bool>("vorhanden"); // a file of that name exists before
    QTest::addColumn<QString>("meldung"); // empty: written

    QTest::newRow("neu") << "Liste" << "liste.pdf" << false << "";
    QTest::newRow("ersetzt") << "Liste" << "liste.pdf" << true << "";
    // t.rav is the project file written by init(), so no folder of that name can exist and the
    // path can't be created.
    QTest::newRow("Ordner ist eine Datei") << "Liste" << "t.rav/liste.pdf" << false << "kann nicht geschrieben werden";
    // The file is there beforehand so that the test can show that a failed report leaves its old
    // content alone.
    QTest::newRow("Fehler beim Lesen") << "Fehler" << "liste.pdf" << true << "kann nicht gelesen werden";
    QTest::newRow("ohne Dateinamen") << "Liste" << " " << false << "keine Ausgabedatei";
}

void TstAusgabe::datei()
{
    QFETCH(QString, bericht);
    QFETCH(QString, datei);
    QFETCH(bool, vorhanden);
    QFETCH(QString, meldung);
    ZV_AUSSENLESER(pdftotext, "pdftotext", "poppler-utils");
    vorbereiten(bericht);
    // A blank name goes to the output system as it is; joined with the folder it would become a
    // real path and miss the case under test.
    const QString pfad = datei.isEmpty() || datei == u" " ? datei : m_ordner->filePath(datei);
    if (vorhanden) {
        QFile alt(pfad);
        QVERIFY(alt.open(QIODevice::WriteOnly));
        alt.write("alt");
    }
    m_ausgabe.ziel = reports::Ausgabesystem::Ziel::Datei;
    m_ausgabe.ausgabeDatei = pfad;
    const bool gut = m_ausgabe.ausfuehren(m_projekt, &m_db->verbindung(), &m_db->transaktion());

    if (meldung.isEmpty()) {
        QVERIFY2(gut, qPrintable(m_ausgabe.fehler()));
        QCOMPARE(m_ereignisse, (QStringList{QStringLiteral("OnPrint"), QStringLiteral("OnAfterPrint")}));
        const QString text = pdfText(pdftotext, pfad);
        // The blank after the 1 makes sure that the name ends there and isn't the start of a
        // longer number. "0001" shows the format "0000" of the NUMMER field.
        QVERIFY2(text.startsWith(QStringLiteral("Kundenliste 0001 Bäcker & Söhne 1 ")), qPrintable(text));
        // The last row is directly followed by the footer of page 2, so nothing is printed between
        // them and the total is already known.
        QVERIFY(text.contains(QStringLiteral("0070 Bäcker & Söhne 70 Seite 2 von 2")));
        // The title stands in the page header, so it appears once for each of the two pages.
        QCOMPARE(text.count(QStringLiteral("Kundenliste")), 2);
    } else {
        QVERIFY(!gut);
        QVERIFY2(m_ausgabe.fehler().contains(meldung), qPrintable(m_ausgabe.fehler()));
        // No event after the failure; the file as it was, or none.
        QVERIFY(m_ereignisse.size() <= 1);
        QCOMPARE(QFile::exists(pfad), vorhanden);
        if (vorhanden)
            QCOMPARE(lesen(pfad), QByteArray("alt"));
        // Hidden files are listed too, so a temporary file left behind would be noticed. Expected
        // are t.rav alone, or t.rav and the old file.
        QCOMPARE(QDir(m_ordner->path()).entryList(QDir::Files | QDir::Hidden).size(), vorhanden ? 2 : 1);
    }
}

void TstAusgabe::renderer()
{
    vorbereiten(QStringLiteral("Liste"));
    ZaehlRenderer rtf;
    m_ausgabe.ziel = reports::Ausgabesystem::Ziel::Datei;
    m_ausgabe.renderer = &rtf;
    m_ausgabe.ausgabeDatei = m_ordner->filePath(QStringLiteral("liste.rtf"));
    QVERIFY2(m_ausgabe.ausfuehren(m_projekt, &m_db->verbindung(), &m_db->transaktion()), qPrintable(m_ausgabe.fehler()));
    QCOMPARE(rtf.aufrufe, 1);
    // The content is the page count from ZaehlRenderer, which shows that the output system passed
    // it the layout and the file name and wrote no PDF over the result.
    QCOMPARE(lesen(m_ausgabe.ausgabeDatei), QByteArray("2"));
    QCOMPARE(m_ereignisse, (QStringList{QStringLiteral("OnPrint"), QStringLiteral("OnAfterPrint")}));

    // The renderer's own message comes through; no after-print event.
    rtf.gelingt = false;
    m_ereignisse.clear();
    QVERIFY(!m_ausgabe.ausfuehren(m_projekt, &m_db->verbindung(), &m_db->transaktion()));
    QCOMPARE(m_ausgabe.fehler(), QStringLiteral("RTF kaputt"));
    QCOMPARE(m_ereignisse, QStringList{QStringLiteral("OnPrint")});
}

void TstAusgabe::drucker_data()
{
    // The expected pages are two for each copy: three copies give 6. A count of 0 still prints
    // once.
    QTest::addColumn<int>("kopien");
    QTest::addColumn<int>("seiten");

    QTest::newRow("keine Angabe") << 0 << 2;
    QTest::newRow("eine") << 1 << 2;
    QTest::newRow("drei") << 3 << 6;
}

void TstAusgabe::drucker()
{
    QFETCH(int, kopien);
    QFETCH(int, seiten);
    ZV_AUSSENLESER(pdfinfo, "pdfinfo", "poppler-utils");
    ZV_AUSSENLESER(pdftotext, "pdftotext", "poppler-utils");
    vorbereiten(QStringLiteral("Liste"));
    const QString pdf = m_ordner->filePath(QStringLiteral("gedruckt.pdf"));
    // With an output file name QPrinter writes a PDF instead of printing, so the printer path runs
    // without a real device.
    reports::Ausgabesystem::druckerUmleitung = [&](QPrinter& p) { p.setOutputFileName(pdf); };
    m_ausgabe.ziel = reports::Ausgabesystem::Ziel::Drucker;
    m_ausgabe.kopien = kopien;
    m_ausgabe.druckerTitel = QStringLiteral("Kundenliste für Müller & Co");
    QVERIFY2(m_ausgabe.ausfuehren(m_projekt, &m_db->verbindung(), &m_db->transaktion()), qPrintable(m_ausgabe.fehler()));
    QCOMPARE(m_ereignisse, (QStringList{QStringLiteral("OnPrint"), QStringLiteral("OnAfterPrint")}));
    QCOMPARE(pdfInfo(pdfinfo, pdf, QStringLiteral("Pages")).toInt(), seiten);
    QCOMPARE(pdfInfo(pdfinfo, pdf, QStringLiteral("Title")), m_ausgabe.druckerTitel);
    // Each copy keeps its own page numbers. Six pages hold "Seite 2 von 2" three times, not a
    // count running up to 6.
    QCOMPARE(pdfText(pdftotext, pdf).count(QStringLiteral("Seite 2 von 2")), seiten / 2);
}

void TstAusgabe::unbekannterDrucker()
{
    vorbereiten(QStringLiteral("Liste"));
    bool umgeleitet = false;
    reports::Ausgabesystem::druckerUmleitung = [&](QPrinter&) { umgeleitet = true; };
    m_ausgabe.ziel = reports::Ausgabesystem::Ziel::Drucker;
    m_ausgabe.druckerName = QStringLiteral("Gibt es nicht");
    QVERIFY(!m_ausgabe.ausfuehren(m_projekt, &m_db->verbindung(), &m_db->transaktion()));
    QCOMPARE(m_ausgabe.fehler(), QStringLiteral("Den Drucker „Gibt es nicht“ gibt es auf diesem Rechner nicht."));
    // The name is checked before the printer is handed to the redirection, yet after OnPrint has
    // been raised.
    QVERIFY(!umgeleitet);
    QCOMPARE(m_ereignisse, QStringList{QStringLiteral("OnPrint")});
}

void TstAusgabe::vorschauWaehrendDesLayouts()
{
    // Enough rows that the layout is still running when show() returns; with the 70 of init() it
    // could be finished before the checks below.
    adressenBis(5000);
    vorbereiten(QStringLiteral("Liste"));
    reports::TFVorschau vorschau(*m_projekt.bericht(), layout(), m_ausgabe);
    vorschau.show();
    vorschau.activateWindow();
    // The first page shows before the last row is read.
    QVERIFY(!vorschau.layoutFertig());
    // While the layout runs the total is unknown, and an ellipsis stands in its place.
    QCOMPARE(vorschau.lblStatus->text(), QStringLiteral("Seite 1 von …"));
    QVERIFY(tinte(vorschau.seitenAnsicht->grab().toImage()) > 2000);
    QVERIFY(vorschau.btnLetzte->isEnabled());
    // Key events and shortcuts sent further down need the window to be active.
    QVERIFY(QTest::qWaitForWindowActive(&vorschau));

    // "Letzte" while pages are still coming follows them to the end.
    vorschau.btnLetzte->click();
    QTRY_VERIFY_WITH_TIMEOUT(vorschau.layoutFertig(), 60000);
    const int n = vorschau.seitenAnzahl();
    // Guards against a layout that stops early: 5000 rows on more than 90 pages means fewer than
    // 55 rows a page on average.
    QVERIFY(n > 90);
    QCOMPARE(vorschau.lblStatus->text(), QStringLiteral("Seite %1 von %1").arg(n));
    QVERIFY(!vorschau.btnWeiter->isEnabled());

    // One operation and the page, counted from 1, that must show afterwards. The steps build on
    // each other: PageDown reaches 3 because the step before it ended on 2. The value n + 5 is
    // held at the last page, and "back" on page 1 stays there.
    struct Schritt
    {
        std::function<void()> tun;
        int seite;
    };
    const Schritt schritte[] = {
        {[&] { QTest::keyClick(&vorschau, Qt::Key_Home); }, 1},
        {[&] { vorschau.btnWeiter->click(); }, 2},
        {[&] { QTest::keyClick(&vorschau, Qt::Key_PageDown); }, 3},
        {[&] { QTest::keyClick(&vorschau, Qt::Key_PageUp); }, 2},
        {[&] { vorschau.edSeite->setValue(42); }, 42},
        {[&] { vorschau.edSeite->setValue(n + 5); }, n},
        {[&] { vorschau.btnErste->click(); }, 1},
        {[&] { vorschau.btnZurueck->click(); }, 1},
        {[&] { QTest::keyClick(&vorschau, Qt::Key_End); }, n},
    };
    for (const Schritt& s : schritte) {
        s.tun();
        // seite() counts from 0, the status line and the page box from 1.
        QCOMPARE(vorschau.seite() + 1, s.seite);
        QCOMPARE(vorschau.lblStatus->text(), QStringLiteral("Seite %1 von %2").arg(s.seite).arg(n));
        QCOMPARE(vorschau.edSeite->value(), s.seite);
    }
    // The last page shows the report's last row and its page number complete.
    const QImage letzte = vorschau.seitenAnsicht->grab().toImage();
    // The last page may hold just a few rows, so the bound is far below the 2000 of the full first
    // page.
    QVERIFY(tinte(letzte) > 100);

    QTest::keyClick(&vorschau, Qt::Key_Escape);
    QVERIFY(!vorschau.isVisible());
    QCOMPARE(vorschau.result(), int(QDialog::Rejected));
}

void TstAusgabe::vorschauBilder()
{
    vorbereiten(QStringLiteral("Liste"));
    reports::TFVorschau vorschau(*m_projekt.bericht(), layout(), m_ausgabe);
    vorschau.show();
    QTRY_VERIFY(vorschau.layoutFertig());
    QCOMPARE(vorschau.seitenAnzahl(), 2);
    for (const QString& zoom : {QStringLiteral("Ganze Seite"), QStringLiteral("Seitenbreite"), QStringLiteral("150 %")}) {
        vorschau.cbZoom->setCurrentText(zoom);
        for (int i = 0; i < vorschau.seitenAnzahl(); ++i) {
            vorschau.seiteZeigen(i);
            const QString png = m_ordner->filePath(QStringLiteral("seite-%1.png").arg(i + 1));
            QVERIFY(vorschau.seitenAnsicht->grab().save(png));
            // Read back from the saved file, so the ink is counted in what was written. The three
            // zoom levels use the same two file names, each replacing the images of the one
            // before.
            QImage bild(png);
            QVERIFY2(tinte(bild) > 500, qPrintable(zoom));
        }
    }
    // "Ganze Seite" fits the sheet into the view; "Seitenbreite" its width.
    vorschau.cbZoom->setCurrentText(QStringLiteral("Ganze Seite"));
    // The scroll bars follow the new zoom through the event loop, hence the waiting check; the
    // horizontal bar is checked once the vertical one has settled.
    QTRY_VERIFY(!vorschau.scrollSeite->verticalScrollBar()->isVisible());
    QVERIFY(!vorschau.scrollSeite->horizontalScrollBar()->isVisible());
    vorschau.cbZoom->setCurrentText(QStringLiteral("Seitenbreite"));
    QTRY_VERIFY(vorschau.scrollSeite->verticalScrollBar()->isVisible());
    QVERIFY(!vorschau.scrollSeite->horizontalScrollBar()->isVisible());
}

void TstAusgabe::vorschauAusDemAusgabesystem()
{
    ZV_AUSSENLESER(pdfinfo, "pdfinfo", "poppler-utils");
    adressenBis(400);
    vorbereiten(QStringLiteral("Liste"));
    const QString pdf = m_ordner->filePath(QStringLiteral("aus-vorschau.pdf"));
    reports::Ausgabesystem::druckerUmleitung = [&](QPrinter& p) { p.setOutputFileName(pdf); };
    m_ausgabe.OnAfterPreviewPrint = [this] { m_ereignisse << QStringLiteral("OnAfterPreviewPrint"); };
    m_ausgabe.ziel = reports::Ausgabesystem::Ziel::Vorschau;
    m_ausgabe.kopien = 2;
    ScriptedPrompts antworten;
    QSize groesse;
    QString zoom;
    // Called for both dialogs, one inside the other: first for the preview, and from within it for
    // the print dialog that the print shortcut opens. The cast is unchecked and relies on the
    // preview being the one dialog here not named "dlgDrucken".
    antworten.onDialog = [&](QDialog& d) {
        if (d.objectName() == u"dlgDrucken")
            return int(QDialog::Accepted);
        auto& vorschau = static_cast<reports::TFVorschau&>(d);
        // Size and zoom are taken before show(), so they are the preview's own starting values and
        // not what a window manager makes of them.
        groesse = vorschau.size();
        zoom = vorschau.cbZoom->currentText();
        // Printing before the last page is laid out prints them all.
        vorschau.show();
        vorschau.activateWindow();
        // Without an active window the shortcut wouldn't arrive. Giving up here leaves one dialog
        // in the list, and the check for two below fails.
        if (!QTest::qWaitForWindowActive(&vorschau))
            return int(QDialog::Rejected);
        QTest::keySequence(&vorschau, QKeySequence::Print);
        return int(QDialog::Rejected);
    };
    // Closing the preview with Rejected still counts as success for the output system.
    QVERIFY2(m_ausgabe.ausfuehren(m_projekt, &m_db->verbindung(), &m_db->transaktion()), qPrintable(m_ausgabe.fehler()));
    QCOMPARE(antworten.shown.size(), 2);
    QCOMPARE(antworten.shown[0].title, QStringLiteral("Vorschau"));
    QCOMPARE(groesse, QSize(925, 750));
    QCOMPARE(zoom, QStringLiteral("80 %"));
    // Printing from the preview raises OnAfterPreviewPrint in place of OnAfterPrint.
    QCOMPARE(m_ereignisse, (QStringList{QStringLiteral("OnPrint"), QStringLiteral("OnAfterPreviewPrint")}));
    // A second layout of the same data, run to its end, supplies the expected page count; the PDF
    // holds twice that for two copies.
    auto probe = layout();
    while (probe->weiter()) {
    }
    QCOMPARE(pdfInfo(pdfinfo, pdf, QStringLiteral("Pages")).toInt(), 2 * probe->seiten().size());
}

void TstAusgabe::vorschauBeiDatenbankfehler()
{
    ScriptedPrompts antworten;
    // A report that fails on its first row opens no window.
    vorbereiten(QStringLiteral("Fehler"));
    m_ausgabe.ziel = reports::Ausgabesystem::Ziel::Vorschau;
    QVERIFY(!m_ausgabe.ausfuehren(m_projekt, &m_db->verbindung(), &m_db->transaktion()));
    QVERIFY2(m_ausgabe.fehler().startsWith(QStringLiteral("Der Bericht „Fehler“ kann nicht gelesen werden")),
             qPrintable(m_ausgabe.fehler()));
    // Neither a window nor a message box came up; the error is reported through fehler() alone.
    QVERIFY(antworten.shown.isEmpty());
    // Opened directly, it says so once and shows an empty sheet.
    {
        // The block ends this preview before the project it takes its report from is opened again
        // below.
        reports::TFVorschau leer(*m_projekt.bericht(), layout(), m_ausgabe);
        leer.show();
        QTRY_COMPARE(antworten.messages().size(), 1);
        QCOMPARE(leer.lblStatus->text(), QStringLiteral("Seite 0 von 0"));
        QVERIFY(!leer.btnDrucken->isEnabled() && !leer.btnLetzte->isEnabled());
    }

    // An error after some pages: those stay viewable.
    adressenBis(5000);
    // Removes the message of the first preview, so that the next count starts from nothing.
    antworten.shown.clear();
    vorbereiten(QStringLiteral("Abbruch"));
    reports::TFVorschau vorschau(*m_projekt.bericht(), layout(), m_ausgabe);
    vorschau.show();
    vorschau.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&vorschau));
    // The long limit allows for the nearly 3000 rows that are laid out before the division by zero
    // at NUMMER 3000.
    QTRY_COMPARE_WITH_TIMEOUT(antworten.messages().size(), 1, 60000);
    QVERIFY2(antworten.messages()[0].startsWith(QStringLiteral("Der Bericht „Abbruch“ kann nicht weiter gelesen werden")),
             qPrintable(antworten.messages()[0]));
    const int n = vorschau.seitenAnzahl();
    QVERIFY(n >= 1);
    QCOMPARE(vorschau.lblStatus->text(), QStringLiteral("Seite 1 von %1").arg(n));
    // An incomplete report can be viewed but not printed.
    QVERIFY(!vorschau.btnDrucken->isEnabled());
    QTest::keyClick(&vorschau, Qt::Key_End);
    QCOMPARE(vorschau.seite(), n - 1);
    QVERIFY(tinte(vorschau.seitenAnsicht->grab().toImage()) > 500);
    // Lets the event loop run on, so that a repeated message would have time to appear before the
    // count is checked again.
    QTest::qWait(50);
    QCOMPARE(antworten.messages().size(), 1);
}

// Supplies main() with the application object that the widgets need. The moc file is included
// below because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TstAusgabe)
#include "tst_ausgabe.moc"

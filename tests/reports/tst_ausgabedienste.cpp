// The output services of the report routes: PDF/A from our own pages and
// through Ghostscript, and the HTML and RTF writers; all read back by
// outside readers (qpdf, poppler, python3, LibreOffice).

#include "reports/Ausgabesystem.h"
#include "reports/Dateischreiber.h"
#include "reports/PdfAKonverter.h"
#include "reports/RavePrintDialog.h"
#include "reports/ReportEngine.h"
#include "tests/support/AussenLeser.h"
#include "tests/support/TestDatenbank.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace zv;

namespace {

// The fixture carries what the writers must escape: <, & and > in the report name and the header
// text, braces and a backslash in the page footer, and ß outside ASCII. Positions matter too:
// NUMMER ends at 20 mm and NAME starts at 25, which makes the 5 mm gap the HTML test computes
// with, and the page number at y=2 makes the footer take two table rows. Format 0000 turns 1 into
// 0001. The texts, row counts and widths expected below hang on these values.
const char* const Definition = R"(<Projekt version="1">
<Bericht name="Liste &lt;&amp;&gt;">
  <Daten>SELECT NUMMER, NAME FROM ADRESS ORDER BY NUMMER</Daten>
  <Band art="Seitenkopf" hoehe="10"><Text breite="100" hoehe="7" groesse="14" fett="ja">Kundenliste &lt;&amp;&gt;</Text></Band>
  <Band art="Detail" hoehe="5"><Feld name="NUMMER" breite="20" format="0000" ausrichtung="rechts"/><Feld name="NAME" x="25" breite="100"/></Band>
  <Band art="Berichtsfuss" hoehe="8"><Text breite="30">Anzahl:</Text><Anzahl x="30" breite="20" fett="ja"/></Band>
  <Band art="Seitenfuss" hoehe="8"><Text breite="60">Fußzeile {\}</Text><Seitenzahl x="60" y="2" breite="120" ausrichtung="mitte"/></Band>
</Bericht>
</Projekt>)";

// A file that cannot be opened reads as "(fehlt)" and not as empty, so a failed comparison tells a
// missing output from an empty one.
QByteArray lesen(const QString& datei)
{
    QFile f(datei);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(fehlt)");
}

struct Lauf
{
    // Stays -1 when the program did not start, ran out of time or crashed, so a check for 0 fails
    // in these cases too.
    int code = -1;
    QByteArray ausgabe;
};

// Returns the exit code and the standard output; standard error is not collected, so a caller sees
// nothing of what a program writes there. A program that cannot be started, or still runs after
// two minutes, gives the default Lauf with code -1 and no output, and the QProcess destructor then
// ends it.
Lauf starten(const QString& programm, const QStringList& argumente, const QByteArray& eingabe = {})
{
    QProcess p;
    p.start(programm, argumente);
    p.write(eingabe);
    // The program sees the end of its input here; one that reads standard input would otherwise
    // wait until the time is up.
    p.closeWriteChannel();
    if (!p.waitForFinished(120000))
        return {};
    // After a crash exitCode() has no valid value, hence the -1 in its place.
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput()};
}

// The option -layout keeps the items of a printed row on one line, and the last "-" sends the text
// to standard output. simplified() then makes one blank of every run of blanks, line ends and form
// feeds, so "0070      Bäcker" becomes "0070 Bäcker". Texts taken before and after a conversion
// can thus be compared even when the spacing has shifted.
QString pdfText(const QString& pdftotext, const QString& datei)
{
    return QString::fromUtf8(starten(pdftotext, {QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8"), datei,
                                                 QStringLiteral("-")})
                                 .ausgabe)
        .simplified();
}

// An object of qpdf's JSON by reference ("3 0 R"), or the value itself.
QJsonValue objekt(const QJsonObject& objekte, const QJsonValue& wert)
{
    // A reference leads to the wrapper qpdf puts around an object, with the content under "value"
    // or, for a stream, under "stream"; a direct value comes back without a wrapper. Callers have
    // to handle both shapes. A reference to an object that is not in the map gives an empty
    // object.
    if (wert.isString() && wert.toString().endsWith(QLatin1String(" R")))
        return objekte.value(QStringLiteral("obj:") + wert.toString()).toObject();
    return wert;
}

// What keeps the file from being the PDF/A-1b our readers can check; empty
// when every marker is there. No full validator is packaged, so these are
// the markers: a sound file, the conformance in the metadata, the sRGB
// output intent with its profile, every font embedded, no encryption.
QStringList pdfAMaengel(const QString& datei)
{
    // Faults are gathered and not returned at the first one, so a failing test shows the whole
    // list at once.
    QStringList m;
    const QString qpdf = test::leserSuchen(QStringLiteral("qpdf"));
    const QString pdfinfo = test::leserSuchen(QStringLiteral("pdfinfo"));
    const QString pdffonts = test::leserSuchen(QStringLiteral("pdffonts"));

    // qpdf ends with 0 only for a file without errors and without warnings, so a file it merely
    // warns about counts as faulty too.
    const Lauf pruefung = starten(qpdf, {QStringLiteral("--check"), datei});
    if (pruefung.code != 0)
        m << QStringLiteral("qpdf --check: ") + QString::fromUtf8(pruefung.ausgabe);

    // XMP may write the same property as an element, <pdfaid:part>1, or as an attribute,
    // pdfaid:part="1". The pattern takes either form, because different PDF writers choose
    // differently.
    const QString meta = QString::fromUtf8(starten(pdfinfo, {QStringLiteral("-meta"), datei}).ausgabe);
    if (!meta.contains(QRegularExpression(QStringLiteral("pdfaid:part(>|=['\"])1"))))
        m << QStringLiteral("pdfaid:part 1 fehlt");
    if (!meta.contains(QRegularExpression(QStringLiteral("pdfaid:conformance(>|=['\"])B"))))
        m << QStringLiteral("pdfaid:conformance B fehlt");

    const QString info = QString::fromUtf8(starten(pdfinfo, {datei}).ausgabe);
    if (!info.contains(QRegularExpression(QStringLiteral("Encrypted:\\s+no"))))
        m << QStringLiteral("verschlüsselt");

    // pdffonts prints a heading and a line of dashes before the first font. Fewer than three lines
    // therefore mean a file without fonts, and mid(2) below starts at the first real entry.
    const QStringList schriften = QString::fromUtf8(starten(pdffonts, {datei}).ausgabe).split(u'\n', Qt::SkipEmptyParts);
    if (schriften.size() < 3)
        m << QStringLiteral("keine Schrift");
    for (const QString& zeile : schriften.mid(2)) {
        // name type encoding emb sub uni object ID: the type may hold blanks.
        const QStringList teile = zeile.split(u' ', Qt::SkipEmptyParts);
        // The emb column is counted from the right, since a blank in the type shifts everything
        // counted from the left. The last five parts are emb, sub, uni and the two numbers of the
        // object ID. For "ABCDEF+Sans CID TrueType Identity-H yes yes yes 12 0" there are nine
        // parts, and 9 - 5 = 4 is the first yes. The size check comes first and keeps the index
        // within the list.
        if (teile.size() < 6 || teile.at(teile.size() - 5) != QLatin1String("yes"))
            m << QStringLiteral("nicht eingebettet: ") + zeile;
    }

    const QJsonObject json = QJsonDocument::fromJson(starten(qpdf, {QStringLiteral("--json"),
                                                                    QStringLiteral("--json-key=qpdf"), datei})
                                                         .ausgabe)
                                 .object();
    // Element 0 of the qpdf array is a header, element 1 the map of objects. If qpdf gave no
    // usable JSON, at(1) is undefined and everything below turns into empty objects, so the result
    // is the entry about the missing output intent and not a crash.
    const QJsonObject objekte = json.value(QStringLiteral("qpdf")).toArray().at(1).toObject();
    const QJsonObject trailer = objekte.value(QStringLiteral("trailer")).toObject().value(QStringLiteral("value")).toObject();
    const QJsonObject katalog = objekt(objekte, trailer.value(QStringLiteral("/Root")))
                                    .toObject()
                                    .value(QStringLiteral("value"))
                                    .toObject();
    bool absicht = false;
    // The catalog may hold the array of intents directly or refer to an object that holds it, so
    // both shapes are unpacked into the same array.
    const QJsonValue liste = objekt(objekte, katalog.value(QStringLiteral("/OutputIntents")));
    const QJsonArray absichten = liste.isArray() ? liste.toArray() : liste.toObject().value(QStringLiteral("value")).toArray();
    for (const QJsonValue& a : absichten) {
        QJsonObject d = objekt(objekte, a).toObject();
        // An intent reached through a reference still sits in its "value" wrapper; one written
        // directly into the array is already the dictionary.
        if (d.contains(QStringLiteral("value")))
            d = d.value(QStringLiteral("value")).toObject();
        const QJsonObject profil = objekt(objekte, d.value(QStringLiteral("/DestOutputProfile"))).toObject();
        // One fitting intent is enough, but the subtype and the profile must belong to the same
        // one. The key "stream" proves that the reference leads to a stream object and not to
        // nothing.
        absicht |= d.value(QStringLiteral("/S")).toString() == QLatin1String("/GTS_PDFA1")
                   && profil.contains(QStringLiteral("stream"));
    }
    if (!absicht)
        m << QStringLiteral("OutputIntent GTS_PDFA1 mit Profil fehlt");
    return m;
}

// Checks an HTML file with python3's html.parser: every tag closed in order,
// the texts of the document, one per line.
const char* const HtmlPruefer = R"(
import sys, html.parser
leer = {'meta', 'br', 'link', 'img', 'hr', 'input'}
class P(html.parser.HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.stapel, self.texte, self.fehler = [], [], []
    def handle_starttag(self, tag, attrs):
        if tag not in leer: self.stapel.append(tag)
    def handle_endtag(self, tag):
        if not self.stapel or self.stapel.pop() != tag: self.fehler.append('/' + tag)
    def handle_data(self, d):
        if d.strip() and self.stapel[-1:] != ['style']: self.texte.append(d.strip())
p = P()
p.feed(open(sys.argv[1], encoding='utf-8', errors='strict').read())
p.close()
print('UNAUSGEGLICHEN' if p.fehler or p.stapel else 'AUSGEGLICHEN')
print('\n'.join(p.texte))
)";

// Lists every paragraph of a flat ODF text file with the formatting it shows:
// text, alignment, weight and size, tab-separated; where the file's automatic
// styles leave a property unset, its default ("start", "normal") or "-".
const char* const OdfFormatLeser = R"(
import sys, xml.etree.ElementTree as ET
T = '{urn:oasis:names:tc:opendocument:xmlns:text:1.0}'
S = '{urn:oasis:names:tc:opendocument:xmlns:style:1.0}'
FO = '{urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0}'
wurzel = ET.parse(sys.argv[1]).getroot()
stile = {s.get(S + 'name'): s for s in wurzel.iter(S + 'style')}
def wert(name, art, merkmal):
    s = stile.get(name)
    e = s.find(S + art) if s is not None else None
    return e.get(FO + merkmal) if e is not None and e.get(FO + merkmal) else None
for p in wurzel.iter(T + 'p'):
    text = ''.join(p.itertext()).strip()
    if not text: continue
    name = p.get(T + 'style-name')
    spannen = [sp.get(T + 'style-name') for sp in p.iter(T + 'span')]
    def schrift(merkmal, vorgabe):
        for n in spannen + [name]:
            v = wert(n, 'text-properties', merkmal)
            if v: return v
        return vorgabe
    print('\t'.join([text, wert(name, 'paragraph-properties', 'text-align') or 'start',
                     schrift('font-weight', 'normal'), schrift('font-size', '-')]))
)";

// The style sheet's classes of an HTML file by name, and for every cell the
// declarations of its class by the cell's (escaped) text.
QHash<QString, QString> htmlZellstile(const QString& html)
{
    // Works in two passes: first the declarations of each td class from the style sheet, then the
    // cells, whose class name is replaced by its declarations. The map is keyed by cell text, so
    // of several cells with the same text the last one wins; look up only texts that occur once,
    // such as the total 70, which differs from the row number 0070.
    QHash<QString, QString> klassen;
    static const QRegularExpression klasse(QStringLiteral("td\\.([\\w-]+)\\{([^}]*)\\}"));
    for (auto it = klasse.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        klassen.insert(m.captured(1), m.captured(2));
    }
    QHash<QString, QString> stile;
    // Matches only cells that have a class as their sole attribute and plain text inside; a cell
    // with another tag in it is not found and looks up as an empty string.
    static const QRegularExpression zelle(QStringLiteral("<td class=\"([\\w-]+)\">([^<]*)</td>"));
    for (auto it = zelle.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        // A cell whose class the style sheet does not define gets a visible marker, so the
        // comparison fails with a telling value.
        stile.insert(m.captured(2), klassen.value(m.captured(1), QStringLiteral("(Klasse fehlt)")));
    }
    return stile;
}

} // namespace

// Qt Test calls init() and cleanup() around every test function and every data row, so each case
// starts with a new database, a new folder holding only t.rav, and the report already chosen. The
// file counts in the tests rely on that one file being there.
class TstAusgabedienste : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void pdfAAusEigenenSeiten();
    void pdfADurchGhostscript_data();
    void pdfADurchGhostscript();
    void pdfAOhneErgebnis_data();
    void pdfAOhneErgebnis();
    void rtfUndHtmlBleiben();
    void html();
    void rtf();
    void schreibfehler_data();
    void schreibfehler();

private:
    // The report of the fixture into `datei`: our own PDF without renderer.
    bool schreiben(const QString& datei, reports::Renderer* renderer = nullptr);

    std::unique_ptr<test::TestDatenbank> m_db;
    std::unique_ptr<QTemporaryDir> m_ordner;
    reports::ReportProjekt m_projekt;
    // PATH as it was before the test, because one test points it at nothing to hide Ghostscript.
    QByteArray m_path;
};

void TstAusgabedienste::init()
{
    m_db = std::make_unique<test::TestDatenbank>();
    // 70 rows of 5 mm make 350 mm, more than the 297 mm of an A4 page. The names mix umlauts, the
    // euro sign and markup characters, and each holds its own number, so a lost or swapped row
    // shows up in the text.
    for (int n = 1; n <= 70; ++n)
        m_db->ausfuehren(QStringLiteral("INSERT INTO ADRESS (NUMMER, NAME) VALUES (%1, 'Bäcker & Söhne <%1> €')").arg(n));
    m_ordner = std::make_unique<QTemporaryDir>();
    QFile rav(m_ordner->filePath(QStringLiteral("t.rav")));
    QVERIFY(rav.open(QIODevice::WriteOnly));
    rav.write(Definition);
    // The project is read back from disk in the next step, so the buffered text has to be written
    // out first.
    rav.close();
    QVERIFY2(m_projekt.oeffnen(rav.fileName()), qPrintable(m_projekt.fehler()));
    // The entities in the definition are decoded by now: the name is asked for as "Liste <&>", not
    // in its escaped spelling.
    QVERIFY(m_projekt.berichtWaehlen(QStringLiteral("Liste <&>")));
    m_path = qgetenv("PATH");
}

void TstAusgabedienste::cleanup()
{
    // Restored first, so the following test finds the outside programs again even if this one
    // failed halfway. The project is closed before the database goes. The folder stays until the
    // next init() replaces it, which deletes the old one.
    qputenv("PATH", m_path);
    m_projekt.schliessen();
    m_db.reset();
}

// Each call uses a new Ausgabesystem, so no setting carries over from one output to the next. The
// error text goes out as a warning because the callers' QVERIFY would show only the failed
// expression.
bool TstAusgabedienste::schreiben(const QString& datei, reports::Renderer* renderer)
{
    reports::Ausgabesystem ausgabe;
    ausgabe.ziel = reports::Ausgabesystem::Ziel::Datei;
    ausgabe.ausgabeDatei = datei;
    ausgabe.renderer = renderer;
    const bool gut = ausgabe.ausfuehren(m_projekt, &m_db->verbindung(), &m_db->transaktion());
    if (!gut)
        qWarning("%s", qPrintable(ausgabe.fehler()));
    return gut;
}

void TstAusgabedienste::pdfAAusEigenenSeiten()
{
    ZV_AUSSENLESER(qpdf, "qpdf", "qpdf");
    ZV_AUSSENLESER(pdftotext, "pdftotext", "poppler-utils");
    const QString pdf = m_ordner->filePath(QStringLiteral("liste.pdf"));
    QVERIFY(schreiben(pdf));
    const QString vorher = pdfText(pdftotext, pdf);
    QVERIFY2(vorher.contains(QStringLiteral("0070 Bäcker & Söhne <70> €")), qPrintable(vorher));
    // This also shows that pdfAMaengel() does find faults; without it the empty list after the
    // conversion would prove little.
    QVERIFY(!pdfAMaengel(pdf).isEmpty()); // the plain PDF is no PDF/A

    reports::BerichtPdfAKonverter konverter(m_projekt, &m_db->verbindung(), &m_db->transaktion());
    // The text is filled beforehand to show that a successful conversion clears it and does not
    // merely leave it alone.
    QString fehler = QStringLiteral("alt");
    QVERIFY2(konverter._Convert_To_PDFA_1_4(pdf, fehler), qPrintable(fehler));
    QVERIFY(fehler.isEmpty());
    const QStringList maengel = pdfAMaengel(pdf);
    QVERIFY2(maengel.isEmpty(), qPrintable(maengel.join(u'\n')));
    QCOMPARE(pdfText(pdftotext, pdf), vorher);
    // The two files are t.rav and liste.pdf. Hidden files are counted as well, so a temporary file
    // left beside the PDF would make it three.
    QCOMPARE(QDir(m_ordner->path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

void TstAusgabedienste::pdfADurchGhostscript_data()
{
    QTest::addColumn<QString>("ordner");
    QTest::addColumn<QString>("name");

    QTest::newRow("schlicht") << "ablage" << "liste.pdf";
    // Ghostscript reads a percent sign in an output file name as a place for the page number.
    // These rows check that such names and folders reach the disk unchanged.
    QTest::newRow("Prozent im Namen") << "ablage" << "Umsatz 100%.pdf";
    QTest::newRow("Prozent und Blanks im Ordner") << "Ablage %d 50%" << "Umsatz %s.pdf";
}

void TstAusgabedienste::pdfADurchGhostscript()
{
    QFETCH(QString, ordner);
    QFETCH(QString, name);
    ZV_AUSSENLESER(gs, "gs", "ghostscript");
    ZV_AUSSENLESER(qpdf, "qpdf", "qpdf");
    ZV_AUSSENLESER(pdftotext, "pdftotext", "poppler-utils");
    QDir ziel(m_ordner->filePath(ordner));
    QVERIFY(ziel.mkpath(QStringLiteral(".")));
    const QString pdf = ziel.filePath(name);
    QVERIFY(schreiben(pdf));
    // The rights are set explicitly so the comparison at the end does not depend on the umask of
    // the account running the tests.
    QFile::setPermissions(pdf, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    const QString vorher = pdfText(pdftotext, pdf);

    reports::GhostscriptPdfAKonverter konverter;
    QString fehler;
    QVERIFY2(konverter._Convert_To_PDFA_1_4(pdf, fehler), qPrintable(fehler));
    const QStringList maengel = pdfAMaengel(pdf);
    QVERIFY2(maengel.isEmpty(), qPrintable(maengel.join(u'\n')));
    QCOMPARE(pdfText(pdftotext, pdf), vorher);
    // Nothing beside it, and the file keeps its rights.
    QCOMPARE(ziel.entryList(QDir::Files | QDir::Hidden), QStringList{name});
    // QFile reports the owner's rights twice, as owner and as current user. The mask 0x0fff drops
    // the owner bits and leaves 0x0644: read and write for the user, read for group and others.
    QCOMPARE(QFile::permissions(pdf) & 0x0fff, QFile::ReadUser | QFile::WriteUser | QFile::ReadGroup | QFile::ReadOther);
}

void TstAusgabedienste::pdfAOhneErgebnis_data()
{
    QTest::addColumn<QByteArray>("inhalt"); // empty: the report's PDF
    QTest::addColumn<bool>("ohneGhostscript");
    QTest::addColumn<QString>("fehler");    // part of the error text

    QTest::newRow("kein Ghostscript") << QByteArray() << true
                                      << "Fehler in der Funktion _Convert_To_PDFA_1_4(). Adresse in DLL nicht gefunden.";
    // Ghostscript ends with 0 here, having written an empty page.
    QTest::newRow("kaputte PDF") << QByteArray("%PDF-1.4\nkaputt\n%%EOF\n") << false << "**** Error";
    // The file has the ending .pdf in every row, so this case can be refused only because of its
    // content.
    QTest::newRow("keine PDF") << QByteArray("{\\rtf1 x}") << false << "keine PDF-Datei";
}

// All cases share the same demands: the call returns false with a matching text, the file keeps
// its bytes, and nothing new lies in the folder. The PDF's name holds a percent sign here too, so
// the failing path also meets such a name.
void TstAusgabedienste::pdfAOhneErgebnis()
{
    QFETCH(QByteArray, inhalt);
    QFETCH(bool, ohneGhostscript);
    QFETCH(QString, fehler);
    ZV_AUSSENLESER(gs, "gs", "ghostscript");
    const QString pdf = m_ordner->filePath(QStringLiteral("Umsatz 100%.pdf"));
    if (inhalt.isEmpty()) {
        QVERIFY(schreiben(pdf));
    } else {
        QFile f(pdf);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(inhalt);
    }
    const QByteArray vorher = lesen(pdf);
    // The folder "leer" is never created, so no program can be found through PATH. This has to
    // come after the lookup of gs and after the report is written; cleanup() puts the old value
    // back.
    if (ohneGhostscript)
        qputenv("PATH", m_ordner->filePath(QStringLiteral("leer")).toLocal8Bit());

    reports::GhostscriptPdfAKonverter konverter;
    QString text;
    QVERIFY(!konverter._Convert_To_PDFA_1_4(pdf, text));
    QVERIFY2(text.contains(fehler), qPrintable(text));
    QCOMPARE(lesen(pdf), vorher);
    QCOMPARE(QDir(m_ordner->path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

void TstAusgabedienste::rtfUndHtmlBleiben()
{
    // The route's PDF/A step leaves a file of another format alone, even when
    // Ghostscript could be reached.
    TRavePrintDialog dialog;
    for (const QString& format : {QStringLiteral("RTF"), QStringLiteral("HTML")}) {
        const auto renderer = reports::dateiRendererErzeugen(format);
        QVERIFY(renderer);
        const QString datei = m_ordner->filePath(QStringLiteral("liste.") + format);
        QVERIFY(schreiben(datei, renderer.get()));
        const QByteArray vorher = lesen(datei);
        dialog.RvSystem().ziel = reports::Ausgabesystem::Ziel::Datei;
        dialog.RvSystem().renderer = renderer.get();
        dialog.RvSystem().ausgabeDatei = datei;
        QString fehler;
        // Leaving the file alone counts as success: the step returns true, and the comparison
        // after it shows that no byte changed.
        QVERIFY(reports::pdfAKonvertieren(dialog, datei, fehler));
        QCOMPARE(lesen(datei), vorher);
    }
    // The renderer of the last round was destroyed with the loop body, so the dialog must not keep
    // the pointer.
    dialog.RvSystem().renderer = nullptr;
    // PDF has no renderer of its own, since a null renderer already stands for our own PDF. The
    // line after it shows that blanks around the format name and its case do not matter.
    QVERIFY(!reports::dateiRendererErzeugen(QStringLiteral("PDF")));
    QVERIFY(reports::dateiRendererErzeugen(QStringLiteral(" html ")));
}

void TstAusgabedienste::html()
{
    ZV_AUSSENLESER(python3, "python3", "python3");
    const QString datei = m_ordner->filePath(QStringLiteral("liste.html"));
    reports::HtmlRenderer html;
    QVERIFY(schreiben(datei, &html));
    const Lauf lauf = starten(python3, {QStringLiteral("-c"), QString::fromUtf8(HtmlPruefer), datei});
    QCOMPARE(lauf.code, 0);
    const QStringList texte = QString::fromUtf8(lauf.ausgabe).split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(texte.value(0), QStringLiteral("AUSGEGLICHEN"));
    QCOMPARE(texte.value(1), QStringLiteral("Liste <&>")); // the title
    QCOMPARE(texte.value(2), QStringLiteral("Kundenliste <&>"));
    QCOMPARE(texte.value(3), QStringLiteral("0001"));
    QCOMPARE(texte.value(4), QStringLiteral("Bäcker & Söhne <1> €"));
    // Row n puts its number at index 3 + 2(n - 1) and its name right after it. For n = 70 that is
    // 3 + 138 = 141, with the name at 142, so everything from 143 on belongs to the report and
    // page footers. Comparing that whole rest also shows that the page number item leaves no text
    // in HTML.
    QCOMPARE(texte.value(141), QStringLiteral("0070"));
    QCOMPARE(texte.mid(143), (QStringList{QStringLiteral("Anzahl:"), QStringLiteral("70"), QStringLiteral("Fußzeile {\\}")}));
    // The page header once, in a document without pages.
    QCOMPARE(texte.count(QStringLiteral("Kundenliste <&>")), 1);
    // A row of its own for every band: header, 70 details, report footer, and
    // two for the page footer, whose page number sits 2 mm below its text.
    const QByteArray roh = lesen(datei);
    QCOMPARE(roh.count("<tr>"), 74);

    // Each cell keeps its item's look through its class; the 5 mm gap before
    // the name lies in the name's left padding (gap, its cell's padding on
    // both sides, the name's own).
    const QHash<QString, QString> stile = htmlZellstile(QString::fromUtf8(roh));
    // The texts are in their escaped form because htmlZellstile() does not decode them. The left
    // padding of 8.0 mm is the 5 mm gap plus 3 mm of padding. Items without a size in the
    // definition show 10pt, and only those marked fett carry a weight.
    const struct
    {
        const char* text;
        const char* stil;
    } erwartet[] = {
        {"Kundenliste &lt;&amp;&gt;", "width:100.0mm;text-align:left;font-size:14pt;font-weight:bold"},
        {"0001", "width:20.0mm;text-align:right;font-size:10pt"},
        {"Bäcker &amp; Söhne &lt;70&gt; €", "width:100.0mm;padding-left:8.0mm;text-align:left;font-size:10pt"},
        {"Anzahl:", "width:30.0mm;text-align:left;font-size:10pt"},
        {"70", "width:20.0mm;text-align:left;font-size:10pt;font-weight:bold"},
    };
    for (const auto& e : erwartet)
        QCOMPARE(stile.value(QString::fromUtf8(e.text)), QString::fromUtf8(e.stil));
    QVERIFY(!roh.contains("style=\""));
}

void TstAusgabedienste::rtf()
{
    ZV_AUSSENLESER(soffice, "soffice", "libreoffice-writer-nogui");
    const QString datei = m_ordner->filePath(QStringLiteral("liste.rtf"));
    reports::RtfRenderer rtf;
    QVERIFY(schreiben(datei, &rtf));
    const QByteArray roh = lesen(datei);
    QVERIFY(roh.startsWith("{\\rtf1"));
    // RTF is written as 7-bit text here. The cast matters because char may be signed, and then a
    // byte such as 0xC3 would be negative and pass a plain comparison.
    for (const char c : roh)
        QVERIFY2(uchar(c) < 0x80, "nur ASCII, alles andere als \\u");

    const QString txt = test::libreOfficeUmwandeln(soffice, datei, QStringLiteral("txt:Text (encoded):UTF8"),
                                                   m_ordner->filePath(QStringLiteral("txt")));
    QVERIFY(!txt.isEmpty());
    // One line per cell; the gaps between cells are empty cells.
    const QString text = QString::fromUtf8(lesen(txt)).split(u'\n', Qt::SkipEmptyParts).join(u'\n');
    // With empty lines removed the gap cells vanish, and the two cells of a row stand on
    // neighbouring lines.
    QVERIFY2(text.contains(QStringLiteral("0001\nBäcker & Söhne <1> €")), qPrintable(text.left(300)));
    QVERIFY(text.contains(QStringLiteral("0070\nBäcker & Söhne <70> €\nAnzahl:\n70")));
    QCOMPARE(text.count(QStringLiteral("Bäcker")), 70);
    // A table row of its own for every band, as in the HTML file.
    QCOMPARE(roh.count("\\row"), 74);

    // Header and footer, with the page numbers as fields.
    const QString odt = test::libreOfficeUmwandeln(soffice, datei, QStringLiteral("fodt"),
                                                   m_ordner->filePath(QStringLiteral("fodt")));
    QVERIFY(!odt.isEmpty());
    const QString xml = QString::fromUtf8(lesen(odt));
    const int kopf = xml.indexOf(QStringLiteral("<style:header>"));
    const int fuss = xml.indexOf(QStringLiteral("<style:footer>"));
    QVERIFY(kopf > 0 && fuss > kopf);
    QVERIFY(xml.indexOf(QStringLiteral("Kundenliste &lt;&amp;&gt;"), kopf) < fuss);
    QVERIFY(xml.indexOf(QStringLiteral("Fußzeile {\\}"), fuss) > fuss);
    // The one page number item of the fixture becomes two fields, the current page and the number
    // of pages, which LibreOffice fills in itself. A missing field gives index -1 and fails the
    // comparison.
    QVERIFY(xml.indexOf(QStringLiteral("<text:page-number"), fuss) > fuss);
    QVERIFY(xml.indexOf(QStringLiteral("<text:page-count"), fuss) > fuss);

    // Alignment, weight and size as LibreOffice reads them: a cell takes the
    // row's settings unless it states its own, and gives them back after it.
    ZV_AUSSENLESER(python3, "python3", "python3");
    const Lauf formate = starten(python3, {QStringLiteral("-c"), QString::fromUtf8(OdfFormatLeser), odt});
    QCOMPARE(formate.code, 0);
    // The reader prints one line per paragraph, and a whole line has to match. Right alignment
    // arrives as "end", and a property no style sets arrives as its default, so "start" and
    // "normal" stand for cells without a setting of their own.
    const QStringList absaetze = QString::fromUtf8(formate.ausgabe).split(u'\n');
    for (const char* erwartet : {"Kundenliste <&>\tstart\tbold\t14pt", "0001\tend\tnormal\t10pt",
                                 "Bäcker & Söhne <1> €\tstart\tnormal\t10pt", "Anzahl:\tstart\tnormal\t10pt",
                                 "70\tstart\tbold\t10pt", "Fußzeile {\\}\tstart\tnormal\t10pt"})
        QVERIFY2(absaetze.contains(QString::fromUtf8(erwartet)), erwartet);
}

void TstAusgabedienste::schreibfehler_data()
{
    QTest::addColumn<QString>("format");
    QTest::newRow("HTML") << "HTML";
    QTest::newRow("RTF") << "RTF";
}

void TstAusgabedienste::schreibfehler()
{
    QFETCH(QString, format);
    const auto renderer = reports::dateiRendererErzeugen(format);
    // A folder in the way: nothing is written, an older file stays.
    const QString datei = m_ordner->filePath(QStringLiteral("t.rav/liste"));
    // Set up here and not through schreiben(), because the test needs the error text and uses the
    // same object again after a failed run.
    reports::Ausgabesystem ausgabe;
    ausgabe.ziel = reports::Ausgabesystem::Ziel::Datei;
    ausgabe.ausgabeDatei = datei;
    ausgabe.renderer = renderer.get();
    QVERIFY(!ausgabe.ausfuehren(m_projekt, &m_db->verbindung(), &m_db->transaktion()));
    QCOMPARE(ausgabe.fehler(), QStringLiteral("Die Datei „%1“ kann nicht geschrieben werden.").arg(datei));

    // A report that fails while it is read leaves the older file as it was.
    const QString alt = m_ordner->filePath(QStringLiteral("alt.") + format);
    QFile f(alt);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("alt");
    f.close();
    QFile rav(m_ordner->filePath(QStringLiteral("f.rav")));
    QVERIFY(rav.open(QIODevice::WriteOnly));
    // NUMMER - NUMMER is 0 in every row, so the statement is valid SQL and fails only with a
    // division by zero when its rows are computed. That puts the failure after the output has
    // begun, unlike a wrong column name.
    rav.write(R"(<Projekt version="1"><Bericht name="F"><Daten>SELECT 1 / (NUMMER - NUMMER) AS X FROM ADRESS</Daten>
<Band art="Detail"><Feld name="X" breite="20"/></Band></Bericht></Projekt>)");
    rav.close();
    QVERIFY(m_projekt.oeffnen(rav.fileName()));
    QVERIFY(m_projekt.berichtWaehlen(QStringLiteral("F")));
    ausgabe.ausgabeDatei = alt;
    QVERIFY(!ausgabe.ausfuehren(m_projekt, &m_db->verbindung(), &m_db->transaktion()));
    QCOMPARE(lesen(alt), QByteArray("alt"));
    // The three files are t.rav, the old output and f.rav; a half-written temporary file would be
    // a fourth.
    QCOMPARE(QDir(m_ordner->path()).entryList(QDir::Files | QDir::Hidden).size(), 3);
}

QTEST_MAIN(TstAusgabedienste)
#include "tst_ausgabedienste.moc"

// Serial letters of the word processor without the database: N letters from
// a two-page .docx, each filled from a fresh copy of the template (eight
// placeholders and one form field) and joined into one document; with
// --kopfzeilen the template also has a header and a footer with placeholders,
// so that every letter gets its own.
// Prints time per letter, the ratio of the two runs and peak memory; where
// LibreOffice is installed, also its PDF conversion of the joined document.

#include "bench/BenchHilfen.h"
#include "platform/Briefsammlung.h"
#include "platform/LibreOffice.h"
#include "platform/Textverarbeitung.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>

using namespace zv;

namespace {

// Two pages of text with placeholders, a content control for the contact and
// a page break, written by Python's zipfile; with `kopfzeilen` a header and a
// footer with placeholders.
bool vorlageSchreiben(const QString& pfad, bool kopfzeilen)
{
    const QString skript = QStringLiteral(
        "import sys, zipfile\n"
        "W = 'xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"'\n"
        "def p(t): return '<w:p><w:r><w:t xml:space=\"preserve\">' + t + '</w:t></w:r></w:p>'\n"
        "sdt = ('<w:p><w:sdt><w:sdtPr><w:alias w:val=\"APName\"/></w:sdtPr><w:sdtContent><w:r><w:t>-</w:t></w:r>'\n"
        "       '</w:sdtContent></w:sdt></w:p>')\n"
        "kopf = ''.join(p(x) for x in ['#AName', '#ABezeichnung', '#AStrasse', '#APlz #AOrt', 'Tel. #ATelefon', '#AEMail'])\n"
        "text = ''.join(p('Absatz %d mit etwas Text für den Brief an #AName, der zwei Seiten füllt.' % i) for i in range(40))\n"
        "body = kopf + sdt + text + '<w:p><w:r><w:br w:type=\"page\"/></w:r></w:p>' + text + p('Ihr #BAnrede')\n"
        "mit_kopf = sys.argv[2] == '1'\n"
        "R = 'xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"'\n"
        "verweise = ('<w:headerReference w:type=\"default\" r:id=\"rIdK\"/><w:footerReference w:type=\"default\" r:id=\"rIdF\"/>'\n"
        "            if mit_kopf else '')\n"
        "body += '<w:sectPr>' + verweise + '<w:pgSz w:w=\"11906\" w:h=\"16838\"/></w:sectPr>'\n"
        "doc = '<?xml version=\"1.0\" encoding=\"UTF-8\"?><w:document ' + W + ' ' + R + '><w:body>' + body + '</w:body></w:document>'\n"
        "ct = ('<?xml version=\"1.0\" encoding=\"UTF-8\"?><Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">'\n"
        "      '<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>'\n"
        "      '<Default Extension=\"xml\" ContentType=\"application/xml\"/>'\n"
        "      '<Override PartName=\"/word/document.xml\" '\n"
        "      'ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/>'\n"
        "      + ''.join('<Override PartName=\"/word/%s1.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.'\n"
        "                'wordprocessingml.%s+xml\"/>' % (t, t) for t in (['header', 'footer'] if mit_kopf else []))\n"
        "      + '</Types>')\n"
        "rels = ('<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">'\n"
        "        '<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" '\n"
        "        'Target=\"word/document.xml\"/></Relationships>')\n"
        "with zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED) as z:\n"
        "    z.writestr('[Content_Types].xml', ct)\n"
        "    z.writestr('_rels/.rels', rels)\n"
        "    z.writestr('word/document.xml', doc)\n"
        "    if mit_kopf:\n"
        "        T = 'http://schemas.openxmlformats.org/officeDocument/2006/relationships/'\n"
        "        z.writestr('word/_rels/document.xml.rels', '<?xml version=\"1.0\" encoding=\"UTF-8\"?>'\n"
        "                   '<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">'\n"
        "                   '<Relationship Id=\"rIdK\" Type=\"' + T + 'header\" Target=\"header1.xml\"/>'\n"
        "                   '<Relationship Id=\"rIdF\" Type=\"' + T + 'footer\" Target=\"footer1.xml\"/></Relationships>')\n"
        "        z.writestr('word/header1.xml', '<?xml version=\"1.0\" encoding=\"UTF-8\"?><w:hdr ' + W + '>'\n"
        "                   + p('#AName') + p('#AStrasse, #APlz #AOrt') + '</w:hdr>')\n"
        "        z.writestr('word/footer1.xml', '<?xml version=\"1.0\" encoding=\"UTF-8\"?><w:ftr ' + W + '>'\n"
        "                   + p('Brief an #AName, Tel. #ATelefon, #AEMail') + '</w:ftr>')\n");
    return QProcess::execute(QStringLiteral("python3"),
                             {QStringLiteral("-c"), skript, pfad, kopfzeilen ? QStringLiteral("1") : QStringLiteral("0")})
           == 0;
}

// One run: time per letter in ms; false when a letter failed.
bool lauf(const QString& vorlage, const QString& ordner, int anzahl, double& msProBrief, QString& ziel)
{
    Briefsammlung sammlung;
    QElapsedTimer uhr;
    uhr.start();
    QString grund;
    if (!sammlung.vorlageLaden(vorlage, &grund))
        return false;
    for (int i = 0; i < anzahl; ++i) {
        const QString n = QString::number(i + 1);
        auto fuellen = [&](WordDokument& dokument) {
            for (const auto& [name, wert] : {std::pair{"AName", QStringLiteral("Firma ") + n},
                                             std::pair{"ABezeichnung", QStringLiteral("Handel und Vertrieb")},
                                             std::pair{"AStrasse", QStringLiteral("Hauptstraße ") + n},
                                             std::pair{"APlz", QStringLiteral("12345")}, std::pair{"AOrt", QStringLiteral("Musterstadt")},
                                             std::pair{"ATelefon", QStringLiteral("0123 4567")},
                                             std::pair{"AEMail", QStringLiteral("info@example.org")},
                                             std::pair{"BAnrede", QStringLiteral("Anna Admin")}})
                dokument.suchenErsetzen(QString::fromLatin1(name), wert);
            dokument.formularfeldSetzen(QStringLiteral("APName"), QStringLiteral("Kontakt ") + n);
        };
        if (!sammlung.briefAnhaengen(fuellen, &grund)) {
            std::fprintf(stderr, "%s\n", qPrintable(grund));
            return false;
        }
    }
    ziel = QDir(ordner).filePath(QStringLiteral("Tmpbrief%1.docx").arg(anzahl));
    if (!sammlung.speichern(ziel, &grund))
        return false;
    msProBrief = bench::sekunden(uhr) * 1000.0 / anzahl;
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList argumente = app.arguments().mid(1);
    const bool kopfzeilen = argumente.removeAll(QStringLiteral("--kopfzeilen")) > 0;
    QTemporaryDir ordner;
    const QString vorlage = ordner.filePath(QStringLiteral("vorlage.docx"));
    if (!vorlageSchreiben(vorlage, kopfzeilen)) {
        std::fprintf(stderr, "python3 is needed to write the template\n");
        return 1;
    }
    std::printf("Serial letters, word processor (%s build) on %s; template %s\n", ZV_BUILD_TYPE,
                qPrintable(bench::prozessor()), kopfzeilen ? "with a header and a footer" : "without headers");
    std::printf("%10s %14s %14s %14s %10s %10s\n", "letters", "ms/letter", "MB joined", "peak RSS MB", "<= 5 ms", "< 300 MB");
    QList<int> anzahlen = {1000, 10000};
    if (!argumente.isEmpty())
        anzahlen = {argumente.first().toInt()};
    QList<double> zeiten;
    QString letztes;
    for (const int n : std::as_const(anzahlen)) {
        double ms = 0;
        if (!lauf(vorlage, ordner.path(), n, ms, letztes)) {
            std::printf("%10d  (failed)\n", n);
            return 1;
        }
        zeiten << ms;
        const double spitzeMb = bench::statusKb("VmHWM") / 1024.0;
        std::printf("%10d %14.2f %14.1f %14.1f %10s %10s\n", n, ms, QFileInfo(letztes).size() / 1048576.0, spitzeMb,
                    bench::ziel(ms <= 5.0), bench::ziel(spitzeMb < 300.0));
        std::fflush(stdout);
    }
    if (zeiten.size() == 2)
        std::printf("time of %d over %d letters: %s (linear: %.1f, goal within 11: %s)\n", anzahlen[1], anzahlen[0],
                    qPrintable(bench::verhaeltnis(zeiten[1] * anzahlen[1], zeiten[0] * anzahlen[0])),
                    double(anzahlen[1]) / anzahlen[0], bench::ziel(zeiten[1] * anzahlen[1] <= 11.0 * zeiten[0] * anzahlen[0]));
    std::fflush(stdout);
    const QString soffice = libreOfficeFinden();
    if (!soffice.isEmpty()) {
        QTemporaryDir profil;
        QElapsedTimer uhr;
        uhr.start();
        const QString pdf = libreOfficeUmwandeln(soffice, profil.path(), letztes, QStringLiteral("pdf"), ordner.filePath(QStringLiteral("pdf")));
        std::printf("LibreOffice PDF of the last joined document: %.1f s%s\n", bench::sekunden(uhr), pdf.isEmpty() ? "  (failed)" : "");
    }
    return 0;
}

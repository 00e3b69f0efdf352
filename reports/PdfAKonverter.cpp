#include "reports/PdfAKonverter.h"

#include "platform/Shell.h"
#include "reports/Ausgabesystem.h"
#include "reports/RavePrintDialog.h"
#include "reports/ReportEngine.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTemporaryFile>

#include <cstdio>

namespace zv::reports {

namespace {

bool istPdf(const QString& datei)
{
    QFile f(datei);
    return f.open(QIODevice::ReadOnly) && f.read(4) == "%PDF";
}

// The definitions Ghostscript reads before the document: the sRGB profile
// as the output intent that PDF/A-1 asks for.
QByteArray pdfADefinitionen(const QString& profil)
{
    QByteArray pfad = QFile::encodeName(profil);
    pfad.replace('\\', "\\\\").replace('(', "\\(").replace(')', "\\)");
    return "%!\n"
           "% Output intent of a PDF/A-1 file: the sRGB colour profile.\n"
           "/ZvProfil (" + pfad + ") def\n"
           "[/_objdef {zv_icc} /type /stream /OBJ pdfmark\n"
           "[{zv_icc} << /N 3 >> /PUT pdfmark\n"
           "[{zv_icc} ZvProfil (r) file /PUT pdfmark\n"
           "[/_objdef {zv_intent} /type /dict /OBJ pdfmark\n"
           "[{zv_intent} << /Type /OutputIntent /S /GTS_PDFA1 /DestOutputProfile {zv_icc}\n"
           "  /OutputConditionIdentifier (sRGB) /Info (sRGB IEC61966-2.1) >> /PUT pdfmark\n"
           "[{Catalog} << /OutputIntents [ {zv_intent} ] >> /PUT pdfmark\n";
}

} // namespace

PdfAKonverter::~PdfAKonverter() = default;

QString pdfAKonverterFehltText()
{
    return QStringLiteral("Fehler in der Funktion _Convert_To_PDFA_1_4(). Adresse in DLL nicht gefunden.");
}

bool BerichtPdfAKonverter::_Convert_To_PDFA_1_4(const QString& FileName, QString& ErrorText)
{
    ErrorText.clear();
    // A fresh output system: the run's events do not fire a second time. It
    // writes through a save file, so a failure leaves the PDF as it was.
    Ausgabesystem ausgabe;
    ausgabe.ziel = Ausgabesystem::Ziel::Datei;
    ausgabe.ausgabeDatei = FileName;
    ausgabe.pdfA = true;
    if (ausgabe.ausfuehren(m_projekt, m_verbindung, m_transaktion))
        return true;
    ErrorText = ausgabe.fehler();
    return false;
}

QString GhostscriptPdfAKonverter::farbprofil()
{
    return QStringLiteral("/usr/share/color/icc/ghostscript/srgb.icc");
}

bool GhostscriptPdfAKonverter::_Convert_To_PDFA_1_4(const QString& FileName, QString& ErrorText)
{
    ErrorText.clear();
    const QString gs = QStandardPaths::findExecutable(QStringLiteral("gs"));
    if (gs.isEmpty()) {
        ErrorText = pdfAKonverterFehltText();
        return false;
    }
    const QFileInfo info(FileName);
    if (!istPdf(FileName)) {
        ErrorText = QStringLiteral("Die Datei „%1“ ist keine PDF-Datei.").arg(FileName);
        return false;
    }
    QTemporaryDir hilfsordner;
    QFile definitionen(hilfsordner.filePath(QStringLiteral("PDFA_def.ps")));
    if (!hilfsordner.isValid() || !definitionen.open(QIODevice::WriteOnly)
        || definitionen.write(pdfADefinitionen(farbprofil())) < 0) {
        ErrorText = QStringLiteral("Die Hilfsdatei für die PDF/A-Umwandlung kann nicht angelegt werden.");
        return false;
    }
    definitionen.close();
    // The result goes beside the original under a name of our own: Ghostscript
    // reads a "%" in its output name as a page pattern, and gets the bare
    // name, run inside the folder, so a "%" in the folder does not count either.
    const QString ordner = info.absolutePath();
    QTemporaryFile ziel(ordner + QStringLiteral("/.pdfa-XXXXXX.pdf"));
    if (!ziel.open()) {
        ErrorText = QStringLiteral("Im Ordner „%1“ kann keine Datei angelegt werden.").arg(QDir::toNativeSeparators(ordner));
        return false;
    }
    ziel.close();
    const QStringList argumente{
        QStringLiteral("-dPDFA=1"),
        QStringLiteral("-dPDFACompatibilityPolicy=1"),
        QStringLiteral("-dBATCH"),
        QStringLiteral("-dNOPAUSE"),
        QStringLiteral("-dQUIET"),
        QStringLiteral("-dNOOUTERSAVE"),
        // The newer PDF reader of Ghostscript 10.0 cuts the Unicode of the
        // text down to 8 bits ("€" came out as "¬" in the text layer);
        // later versions ignore the switch.
        QStringLiteral("-dNEWPDF=false"),
        QStringLiteral("-sDEVICE=pdfwrite"),
        QStringLiteral("-sColorConversionStrategy=RGB"),
        QStringLiteral("-sProcessColorModel=DeviceRGB"),
        QStringLiteral("--permit-file-read=") + farbprofil(),
        QStringLiteral("-sOutputFile=") + QFileInfo(ziel.fileName()).fileName(),
        definitionen.fileName(),
        info.absoluteFilePath(),
    };
    QByteArray meldungen;
    const ProgrammLauf lauf = programmAusfuehren(gs, argumente, {}, ordner, -1, &meldungen);
    if (!lauf.gestartet) {
        ErrorText = pdfAKonverterFehltText();
        return false;
    }
    // Ghostscript also ends with 0 when it could not read the input and wrote
    // an empty page instead; its error lines say so.
    const bool gelesen = !meldungen.contains("**** Error") && !meldungen.contains("No pages will be processed");
    if (!lauf.erfolgreich() || !gelesen || !istPdf(ziel.fileName())) {
        ErrorText = QString::fromLocal8Bit(meldungen).trimmed();
        if (ErrorText.isEmpty())
            ErrorText = QStringLiteral("Ghostscript hat die Datei „%1“ nicht umgewandelt (Rückgabewert %2).")
                            .arg(FileName)
                            .arg(lauf.exitCode);
        return false;
    }
    // The new file takes the old one's place in one step and keeps its rights.
    QFile::setPermissions(ziel.fileName(), info.permissions());
    if (std::rename(QFile::encodeName(ziel.fileName()).constData(),
                    QFile::encodeName(info.absoluteFilePath()).constData())
        != 0) {
        ErrorText = QStringLiteral("Die Datei „%1“ kann nicht ersetzt werden.").arg(FileName);
        return false;
    }
    ziel.setAutoRemove(false);
    return true;
}

bool pdfAKonvertieren(TRavePrintDialog& Dialog, const QString& Datei, QString& Fehler)
{
    Fehler.clear();
    const Ausgabesystem& system = Dialog.RvSystem();
    if (system.renderer && system.renderer->format() != QLatin1String("PDF"))
        return true; // RTF and HTML stay as they are
    const bool eigeneSeiten = system.ziel == Ausgabesystem::Ziel::Datei && !system.renderer
                              && Dialog.RvProject().bericht()
                              && QFileInfo(system.ausgabeDatei).absoluteFilePath() == QFileInfo(Datei).absoluteFilePath();
    if (eigeneSeiten) {
        BerichtPdfAKonverter konverter(Dialog.RvProject(), Dialog.IBXDatabase, Dialog.LeseTransaktion());
        return konverter._Convert_To_PDFA_1_4(Datei, Fehler);
    }
    GhostscriptPdfAKonverter konverter;
    return konverter._Convert_To_PDFA_1_4(Datei, Fehler);
}

} // namespace zv::reports

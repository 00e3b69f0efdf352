// Reading an address workbook as the import does: an .xlsx of N rows x 26
// (or --spalten) columns, made at run time, read row by row through
// _Excel_Zeile_Lesen until the first empty row; side by side with python3
// streaming the same sheet (zipfile + xml.etree.iterparse) and walking its
// rows alike. Each reading runs in a process of its own, so its peak memory
// is its own. The goals for the import: not slower than python, a peak under
// 200 MB for 100,000 and 1,000,000 rows alike:
//
//   bench_excel --zeilen 100000,1000000 --spalten 8 --runden 1
//
//   bench_excel [--zeilen 20000,40000] [--spalten 26] [--runden 3]
//   bench_excel --lesen DATEI          (one reading; prints seconds, CPU seconds, peak kB, rows)
//   bench_excel --erzeugen DATEI --zeilen N [--spalten N]  (only writes the workbook)

#include "activities/dataOleOffice.h"
#include "bench/BenchHilfen.h"

#include <quazip.h>
#include <quazipfile.h>

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdio>

#include <sys/resource.h>

using namespace zv;

namespace {

const char* const kPython = R"PY(
import resource, sys, time, zipfile
import xml.etree.ElementTree as ET

NS = "{http://schemas.openxmlformats.org/spreadsheetml/2006/main}"
start = time.perf_counter()
cpu = time.process_time()
mappe = zipfile.ZipFile(sys.argv[1])
texte = []
with mappe.open("xl/sharedStrings.xml") as f:
    for _, el in ET.iterparse(f):
        if el.tag == NS + "si":
            texte.append("".join(t.text or "" for t in el.iter(NS + "t")))
            el.clear()

def spalte(ref):
    n = 0
    for c in ref:
        if c.isdigit():
            break
        n = n * 26 + ord(c) - 64
    return n

# Rows are walked as they are parsed, from row 1 until one without a filled
# cell in A to Z, as the import reads them.
gelesen = 0
erwartet = 1
with mappe.open("xl/worksheets/sheet1.xml") as f:
    for _, el in ET.iterparse(f):
        if el.tag != NS + "row":
            continue
        if int(el.get("r")) != erwartet:
            break
        zellen = {}
        for c in el.iter(NS + "c"):
            v = c.find(NS + "v")
            if v is None:
                continue
            zellen[spalte(c.get("r"))] = texte[int(v.text)] if c.get("t") == "s" else float(v.text)
        el.clear()
        werte = [zellen.get(s, "") for s in range(1, 27)]
        if sum(1 for w in werte if str(w).strip()) == 0:
            break
        gelesen += 1
        erwartet += 1
print("%.4f %.4f %d %d" % (time.perf_counter() - start, time.process_time() - cpu,
                          resource.getrusage(resource.RUSAGE_SELF).ru_maxrss, gelesen))
)PY";

const char* const kOrte[] = {"Berlin", "Hamburg", "München", "Köln", "Frankfurt", "Stuttgart", "Düsseldorf",
                             "Leipzig", "Dortmund", "Essen", "Bremen", "Dresden", "Hannover", "Nürnberg"};

QByteArray xml(const QString& text)
{
    return text.toHtmlEscaped().toUtf8();
}

QByteArray spaltenName(int spalte)
{
    return QByteArray(1, char('A' + spalte));
}

bool teilSchreiben(QuaZip& zip, const QString& name, const QByteArray& inhalt)
{
    QuaZipFile datei(&zip);
    return datei.open(QIODevice::WriteOnly, QuaZipNewInfo(name)) && datei.write(inhalt) == inhalt.size();
}

// An address list: texts (most of them different in every row, some
// repeated), postcodes and amounts as numbers, a date column. Every text is a
// shared string, as spreadsheet programs write them, a repeated one once.
bool mappeErzeugen(const QString& pfad, int zeilen, int spalten)
{
    const QByteArray ns = R"(xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main")";
    const QByteArray rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
    QuaZip zip(pfad);
    if (!zip.open(QuaZip::mdCreate))
        return false;
    QByteArray typen = R"(<?xml version="1.0" encoding="UTF-8"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"><Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/><Default Extension="xml" ContentType="application/xml"/><Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/><Override PartName="/xl/worksheets/sheet1.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/><Override PartName="/xl/sharedStrings.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml"/><Override PartName="/xl/styles.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml"/></Types>)";
    bool ok = teilSchreiben(zip, QStringLiteral("[Content_Types].xml"), typen)
              && teilSchreiben(zip, QStringLiteral("_rels/.rels"),
                               R"(<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type=")"
                                   + rel + R"(/officeDocument" Target="xl/workbook.xml"/></Relationships>)")
              && teilSchreiben(zip, QStringLiteral("xl/workbook.xml"),
                               R"(<?xml version="1.0" encoding="UTF-8"?><workbook )" + ns + R"( xmlns:r=")" + rel
                                   + R"("><sheets><sheet name="Adressen" sheetId="1" r:id="rId1"/></sheets></workbook>)")
              && teilSchreiben(zip, QStringLiteral("xl/_rels/workbook.xml.rels"),
                               R"(<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type=")"
                                   + rel + R"(/worksheet" Target="worksheets/sheet1.xml"/><Relationship Id="rId2" Type=")" + rel
                                   + R"(/sharedStrings" Target="sharedStrings.xml"/><Relationship Id="rId3" Type=")" + rel
                                   + R"(/styles" Target="styles.xml"/></Relationships>)")
              && teilSchreiben(zip, QStringLiteral("xl/styles.xml"),
                               R"(<?xml version="1.0" encoding="UTF-8"?><styleSheet )" + ns
                                   + R"(><cellXfs count="2"><xf numFmtId="0"/><xf numFmtId="14" applyNumberFormat="1"/></cellXfs></styleSheet>)");
    if (!ok)
        return false;

    QByteArray texte;
    int textNr = 0;
    QHash<QString, int> geteilt;
    {
        QuaZipFile blatt(&zip);
        if (!blatt.open(QIODevice::WriteOnly, QuaZipNewInfo(QStringLiteral("xl/worksheets/sheet1.xml"))))
            return false;
        blatt.write(R"(<?xml version="1.0" encoding="UTF-8"?><worksheet )" + ns + "><sheetData>");
        QByteArray puffer;
        for (int z = 1; z <= zeilen; ++z) {
            puffer += "<row r=\"" + QByteArray::number(z) + "\">";
            for (int s = 0; s < spalten; ++s) {
                const QByteArray ref = spaltenName(s) + QByteArray::number(z);
                if (s == 2 || s == 12 || s == 20) {
                    const double zahl = s == 2 ? 10000 + (z * 37) % 89999 : (z * 13 % 100000) / 100.0;
                    puffer += "<c r=\"" + ref + "\"><v>" + QByteArray::number(zahl, 'g', 10) + "</v></c>";
                    continue;
                }
                if (s == 9) {
                    puffer += "<c r=\"" + ref + "\" s=\"1\"><v>" + QByteArray::number(40000 + z % 5000) + "</v></c>";
                    continue;
                }
                QString text;
                if (s == 3)
                    text = QString::fromUtf8(kOrte[z % std::size(kOrte)]);
                else if (s == 7)
                    text = z % 2 ? QStringLiteral("Herr") : QStringLiteral("Frau");
                else
                    text = QStringLiteral("%1 Müßig-Straße %2/%3").arg(spaltenName(s)).arg(z).arg(s);
                // Repeated texts (towns, salutations) are shared, as spreadsheet programs do.
                const bool wiederholt = s == 3 || s == 7;
                int nr = wiederholt ? geteilt.value(text, -1) : -1;
                if (nr < 0) {
                    texte += "<si><t>" + xml(text) + "</t></si>";
                    nr = textNr++;
                    if (wiederholt)
                        geteilt.insert(text, nr);
                }
                puffer += "<c r=\"" + ref + "\" t=\"s\"><v>" + QByteArray::number(nr) + "</v></c>";
            }
            puffer += "</row>";
            if (puffer.size() > (1 << 20)) {
                blatt.write(puffer);
                puffer.clear();
            }
        }
        puffer += "</sheetData></worksheet>";
        if (blatt.write(puffer) != puffer.size())
            return false;
    }
    ok = teilSchreiben(zip, QStringLiteral("xl/sharedStrings.xml"),
                       R"(<?xml version="1.0" encoding="UTF-8"?><sst )" + ns + " count=\"" + QByteArray::number(textNr)
                           + "\" uniqueCount=\"" + QByteArray::number(textNr) + "\">" + texte + "</sst>");
    zip.close();
    return ok && zip.getZipError() == 0;
}

// The import's reading: open, then rows from 1 on until one without a filled cell.
int lesen(const QString& datei)
{
    QElapsedTimer uhr;
    uhr.start();
    const double cpu = bench::cpuSekunden(RUSAGE_SELF);
    T_dataOleOffice office;
    ExcelMappe mappe;
    if (!office._Excel_Mappe_Oeffnen(mappe, datei)) {
        std::fprintf(stderr, "Mappe nicht lesbar: %s\n", qPrintable(datei));
        return 1;
    }
    arrExcelZellen werte;
    int gelesen = 0;
    while (office._Excel_Zeile_Lesen(mappe, QStringLiteral("Adressen"), gelesen + 1, QStringLiteral("A"),
                                     QStringLiteral("Z"), werte)
           > 0)
        ++gelesen;
    const double sekunden = bench::sekunden(uhr);
    const double cpuSekunden = bench::cpuSekunden(RUSAGE_SELF) - cpu;
    office._Excel_Beenden(false);
    std::printf("%.4f %.4f %lld %d\n", sekunden, cpuSekunden, static_cast<long long>(bench::statusKb("VmHWM")),
                gelesen);
    return 0;
}

struct Lauf
{
    double sekunden = -1;
    double cpu = -1;
    qint64 spitzeKb = -1;
    int zeilen = -1;
};

Lauf messen(const QString& programm, const QStringList& argumente)
{
    QProcess p;
    p.setProgram(programm);
    p.setArguments(argumente);
    p.setStandardInputFile(QProcess::nullDevice());
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start();
    Lauf l;
    if (!p.waitForFinished(600000) || p.exitCode() != 0)
        return l;
    const QStringList teile = QString::fromUtf8(p.readAllStandardOutput()).trimmed().split(u' ');
    if (teile.size() == 4) {
        l.sekunden = teile[0].toDouble();
        l.cpu = teile[1].toDouble();
        l.spitzeKb = teile[2].toLongLong();
        l.zeilen = teile[3].toInt();
    }
    return l;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser p;
    p.addHelpOption();
    p.addOption({QStringLiteral("lesen"), QStringLiteral("Nur diese Mappe lesen."), QStringLiteral("datei")});
    p.addOption({QStringLiteral("erzeugen"), QStringLiteral("Nur die Mappe schreiben."), QStringLiteral("datei")});
    p.addOption({QStringLiteral("zeilen"), QStringLiteral("Zeilenzahlen, durch Komma getrennt."), QStringLiteral("n"),
                 QStringLiteral("20000,40000")});
    p.addOption({QStringLiteral("runden"), QStringLiteral("Läufe je Größe."), QStringLiteral("n"), QStringLiteral("3")});
    p.addOption({QStringLiteral("spalten"), QStringLiteral("Spalten je Zeile (1 bis 26)."), QStringLiteral("n"),
                 QStringLiteral("26")});
    p.process(app);
    if (p.isSet(QStringLiteral("lesen")))
        return lesen(p.value(QStringLiteral("lesen")));

    const int runden = bench::positiveZahl(p, QStringLiteral("runden"));
    const int spalten = bench::positiveZahl(p, QStringLiteral("spalten"));
    if (runden < 0 || spalten < 0)
        return 2;
    if (spalten > 26) {
        std::fprintf(stderr, "--spalten: höchstens 26.\n");
        return 2;
    }
    QList<int> groessen;
    for (const QString& g : p.value(QStringLiteral("zeilen")).split(u',')) {
        bool ok = false;
        groessen << g.toInt(&ok);
        if (!ok || groessen.last() < 1) {
            std::fprintf(stderr, "--zeilen: positive Zahlen, durch Komma getrennt.\n");
            return 2;
        }
    }
    if (p.isSet(QStringLiteral("erzeugen")))
        return mappeErzeugen(p.value(QStringLiteral("erzeugen")), groessen.first(), spalten) ? 0 : 1;
    QTemporaryDir ordner;
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    const QString skript = ordner.filePath(QStringLiteral("lesen.py"));
    bench::skriptSchreiben(skript, kPython);

    std::printf("Excel workbook reading (%s build, %s), rows x %d columns, median of %d runs\n", ZV_BUILD_TYPE,
                qPrintable(bench::prozessor()), spalten, runden);
    std::printf("%8s %8s %11s %9s %7s %12s %10s %12s %10s\n", "rows", "file MB", "Zelvaris s", "python s", "ratio",
                "Zelvaris CPU", "python CPU", "Zelvaris MB", "python MB");
    QList<double> eigeneZeiten, pythonZeiten, eigeneCpu, pythonCpu;
    for (const int zeilen : groessen) {
        const QString datei = ordner.filePath(QStringLiteral("adressen-%1.xlsx").arg(zeilen));
        if (!mappeErzeugen(datei, zeilen, spalten)) {
            std::fprintf(stderr, "Mappe %s nicht geschrieben\n", qPrintable(datei));
            return 1;
        }
        QVector<double> eigen, py, eigenCpu, pyCpu;
        qint64 eigenKb = 0, pyKb = 0;
        bool stimmt = true;
        for (int r = 0; r < runden; ++r) {
            const Lauf a = messen(QCoreApplication::applicationFilePath(), {QStringLiteral("--lesen"), datei});
            eigen << a.sekunden;
            eigenCpu << a.cpu;
            eigenKb = std::max(eigenKb, a.spitzeKb);
            stimmt = stimmt && a.zeilen == zeilen;
            if (!python.isEmpty()) {
                const Lauf b = messen(python, {skript, datei});
                py << b.sekunden;
                pyCpu << b.cpu;
                pyKb = std::max(pyKb, b.spitzeKb);
                stimmt = stimmt && b.zeilen == zeilen;
            }
        }
        const double e = bench::median(eigen), q = bench::median(py);
        const double ec = bench::median(eigenCpu), qc = bench::median(pyCpu);
        eigeneZeiten << e;
        pythonZeiten << q;
        eigeneCpu << ec;
        pythonCpu << qc;
        std::printf("%8d %8.1f %11.3f %9.3f %7s %12.3f %10.3f %12.1f %10.1f%s\n", zeilen,
                    QFileInfo(datei).size() / 1048576.0, e, q, qPrintable(bench::verhaeltnis(e, q)), ec, qc,
                    eigenKb / 1024.0, pyKb / 1024.0, stimmt ? "" : "  (row count differs!)");
        std::fflush(stdout);
    }
    for (qsizetype i = 1; i < eigeneZeiten.size(); ++i) {
        std::printf("%d vs %d rows: Zelvaris x%s (CPU x%s), python x%s (CPU x%s)\n", groessen[i], groessen[0],
                    qPrintable(bench::verhaeltnis(eigeneZeiten[i], eigeneZeiten[0])),
                    qPrintable(bench::verhaeltnis(eigeneCpu[i], eigeneCpu[0])),
                    qPrintable(bench::verhaeltnis(pythonZeiten[i], pythonZeiten[0])),
                    qPrintable(bench::verhaeltnis(pythonCpu[i], pythonCpu[0])));
    }
    if (python.isEmpty())
        std::printf("python3 not found: its column stays empty\n");
    return 0;
}

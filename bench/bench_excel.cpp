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
//   bench_excel --beschaedigt [--zeilen 100,1000,10000]
//       opening (_Excel_Mappe_Oeffnen, as the import window does) of the
//       workbook and of a copy whose first zip directory entry claims an
//       extra field of 65 kB, which is refused; milliseconds and growth

#include "activities/dataOleOffice.h"
#include "bench/BenchHilfen.h"
#include "bench/BenchMappe.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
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

// The copy with the damaged directory entry; false when the file has none.
bool beschaedigen(const QString& quelle, const QString& ziel)
{
    QFile ein(quelle);
    if (!ein.open(QIODevice::ReadOnly))
        return false;
    QByteArray daten = ein.readAll();
    const qsizetype eintrag = daten.indexOf("PK\x01\x02");
    if (eintrag < 0)
        return false;
    daten[eintrag + 31] = char(0xFF); // high byte of the extra field's length
    QFile aus(ziel);
    return aus.open(QIODevice::WriteOnly) && aus.write(daten) == daten.size();
}

// Milliseconds for opening `datei` (median of `runden`); `geoeffnet` says
// whether it opened.
double oeffnenMs(const QString& datei, int runden, bool& geoeffnet)
{
    QVector<double> zeiten;
    for (int r = 0; r < runden; ++r) {
        T_dataOleOffice office;
        ExcelMappe mappe;
        QElapsedTimer uhr;
        uhr.start();
        geoeffnet = office._Excel_Mappe_Oeffnen(mappe, datei);
        zeiten << uhr.nsecsElapsed() / 1e6;
        office._Excel_Beenden(false);
    }
    return bench::median(zeiten);
}

int beschaedigtMessen(const QList<int>& groessen, int spalten, int runden)
{
    QTemporaryDir ordner;
    std::printf("Opening a workbook and its copy with a damaged zip directory (%s build, %s), median of %d runs\n",
                ZV_BUILD_TYPE, qPrintable(bench::prozessor()), runden);
    std::printf("%8s %9s %10s %13s %9s\n", "rows", "file kB", "sound ms", "damaged ms", "refused");
    QList<double> zeiten, groesseKb;
    for (const int zeilen : groessen) {
        const QString datei = ordner.filePath(QStringLiteral("a-%1.xlsx").arg(zeilen));
        const QString kaputt = ordner.filePath(QStringLiteral("k-%1.xlsx").arg(zeilen));
        if (!bench::adressMappeErzeugen(datei, zeilen, spalten) || !beschaedigen(datei, kaputt))
            return 1;
        bool offen = false, kaputtOffen = false;
        const double heil = oeffnenMs(datei, runden, offen);
        const double ms = oeffnenMs(kaputt, runden, kaputtOffen);
        zeiten << ms;
        groesseKb << QFileInfo(kaputt).size() / 1024.0;
        std::printf("%8d %9.1f %10.2f %13.2f %9s\n", zeilen, groesseKb.last(), heil, ms,
                    !offen ? "sound one fails!" : kaputtOffen ? "no" : "yes");
    }
    for (qsizetype i = 1; i < zeiten.size(); ++i)
        std::printf("%d vs %d rows: file x%s, refusal x%s\n", groessen[i], groessen[0],
                    qPrintable(bench::verhaeltnis(groesseKb[i], groesseKb[0])),
                    qPrintable(bench::verhaeltnis(zeiten[i], zeiten[0])));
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
    Lauf l;
    const QStringList teile = bench::kindAusgabe(programm, argumente).split(u' ');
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
    p.addOption({QStringLiteral("beschaedigt"), QStringLiteral("Öffnen einer Mappe mit beschädigtem Zip-Verzeichnis.")});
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
    if (p.isSet(QStringLiteral("beschaedigt")))
        return beschaedigtMessen(p.isSet(QStringLiteral("zeilen")) ? groessen : QList<int>{100, 1000, 10000}, spalten,
                                 runden);
    if (p.isSet(QStringLiteral("erzeugen")))
        return bench::adressMappeErzeugen(p.value(QStringLiteral("erzeugen")), groessen.first(), spalten) ? 0 : 1;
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
        if (!bench::adressMappeErzeugen(datei, zeilen, spalten)) {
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

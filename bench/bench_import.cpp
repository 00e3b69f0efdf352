// bench_import: the address import from a text file and from a workbook
// beside the data layer's raw prepared insert of the same rows, on fresh
// databases in the same run.
//
//   import  AdressImport over an N-line semicolon file (7 fields mapped to 7
//           address fields, search name upper-cased, a firm link per row), or
//           over an .xlsx of N rows x 8 columns (the workbook bench_excel
//           reads, columns A to G mapped alike): reading, decoding, mapping,
//           inserting, one commit. Each import runs in a process of its own,
//           so its peak memory (VmHWM) is its own.
//   raw     one prepared INSERT into ADRESS with the same values, already
//           split in memory, one transaction, committed
//   parse   the workbook read row by row into cell texts as the import reads
//           it, beside `soffice --headless --convert-to csv` of the same file
//           (a profile of its own, warmed up once on a small workbook)
//   large   a text file of --gb GB: time to the header (first record) and to
//           the preview (the first lines the import window shows); then an
//           import cancelled after 10 s, and the rows of ADRESS counted on a
//           fresh connection (0 expected). Skipped when the folder has less
//           than 15 GB free.
//
//   bench_import [--zeilen N] [--gross N] [--excel N] [--gb G] [--runden R] [--ordner DIR]
//
// --gross, --excel, --gb 0 leave that part out. Times are wall clock. Goals:
// import / raw at most 1.5, peak under 200 MB at every size, header and
// preview within 1 s each, no rows after the cancel.

#include "addresses/AdressImport.h"
#include "addresses/Import.h"
#include "bench/BenchHilfen.h"
#include "bench/BenchMappe.h"
#include "core/dataGlobal.h"
#include "database/Connection.h"
#include "database/Query.h"
#include "database/Schema.h"
#include "database/Transaction.h"
#include "platform/Arbeitsmappe.h"
#include "platform/Konsole.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QTextStream>
#include <QUrl>

#include <cstdio>
#include <functional>
#include <stdexcept>

namespace {

namespace db = zv::db;
const QString kPasswort = QStringLiteral("x");

QByteArray zeile(int i)
{
    return "Mustermann " + QByteArray::number(i) + ";Hauptstra\xC3\x9F" "e " + QByteArray::number(i % 300) + ";"
           + QByteArray::number(10000 + i % 89999) + ";K\xC3\xB6ln;0221 " + QByteArray::number(4711 + i)
           + ";info" + QByteArray::number(i) + "@beispiel.de;Kunde seit " + QByteArray::number(1990 + i % 30) + "\r\n";
}

QString neueDatenbank(const QString& ordner, const QString& name)
{
    const QString pfad = QDir(ordner).filePath(name);
    db::schema::createDatabase(pfad, QStringLiteral("SYSDBA"), kPasswort, true);
    db::Connection c;
    zv::bench::verbinden(c, pfad, kPasswort);
    db::Transaction t(&c);
    c.executeImmediate(QStringLiteral("insert into VERTFIRM (NUMMER, NAME) values (1, 'Firma')"), &t);
    t.commit();
    return pfad;
}

const QList<zv::ImportZuordnung> kZuordnung{
    {QStringLiteral("Suchname"), QStringLiteral("Feld1")}, {QStringLiteral("Name"), QStringLiteral("Feld1")},
    {QStringLiteral("Strasse"), QStringLiteral("Feld2")},  {QStringLiteral("Plz"), QStringLiteral("Feld3")},
    {QStringLiteral("Ort"), QStringLiteral("Feld4")},      {QStringLiteral("Telefon"), QStringLiteral("Feld5")},
    {QStringLiteral("eMail"), QStringLiteral("Feld6")},    {QStringLiteral("Bemerkung"), QStringLiteral("Feld7")},
};

// The same fields of the workbook: columns A to G.
QList<zv::ImportZuordnung> spaltenZuordnung()
{
    QList<zv::ImportZuordnung> z = kZuordnung;
    for (zv::ImportZuordnung& eintrag : z)
        eintrag.quelle = QString(QChar(u'A' + eintrag.quelle.mid(4).toInt() - 1));
    return z;
}

QString ziel(bool erreicht)
{
    return erreicht ? QStringLiteral("erreicht") : QStringLiteral("verfehlt");
}

void dateiSchreiben(const QString& datei, qint64 zeilen, qint64 bytes)
{
    QFile f(datei);
    if (!f.open(QIODevice::WriteOnly))
        throw std::runtime_error("cannot write " + datei.toStdString());
    QByteArray puffer;
    qint64 geschrieben = 0;
    for (qint64 i = 1; (zeilen > 0 && i <= zeilen) || (bytes > 0 && geschrieben < bytes); ++i) {
        puffer += zeile(int(i));
        if (puffer.size() > (1 << 20)) {
            geschrieben += f.write(puffer);
            puffer.clear();
        }
    }
    f.write(puffer);
}

// One import on its own: the child process's part. Prints seconds, peak kB
// and rows written.
int einzelImport(const QString& datei, const QString& datenbank, bool excel)
{
    try {
        db::Connection c;
        zv::bench::verbinden(c, datenbank, kPasswort);
        zv::ImportAuftrag a;
        a.art = excel ? zv::ImportAuftrag::Art::Excel : zv::ImportAuftrag::Art::Text;
        a.datei = datei;
        a.zuordnung = excel ? spaltenZuordnung() : kZuordnung;
        a.vertretung = 1;
        QElapsedTimer uhr;
        uhr.start();
        const int n = zv::AdressImport::ausfuehren(c, a);
        std::printf("%.4f %lld %d\n", zv::bench::sekunden(uhr), static_cast<long long>(zv::bench::statusKb("VmHWM")), n);
        return 0;
    } catch (const zv::ImportFehler& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.text()));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
    }
    return 1;
}

struct Einzellauf
{
    double sekunden = -1;
    qint64 spitzeKb = -1;
    int zeilen = -1;
};

Einzellauf importMessen(const QString& datei, const QString& datenbank, bool excel)
{
    QStringList argumente{QStringLiteral("--einzel"), datei, QStringLiteral("--datenbank"), datenbank};
    if (excel)
        argumente << QStringLiteral("--mappe");
    Einzellauf l;
    const QStringList teile = zv::bench::kindAusgabe(QCoreApplication::applicationFilePath(), argumente).split(u' ');
    if (teile.size() == 3) {
        l.sekunden = teile[0].toDouble();
        l.spitzeKb = teile[1].toLongLong();
        l.zeilen = teile[2].toInt();
    }
    return l;
}

// The raw prepared insert of the rows; seconds including the commit.
double rohEinfuegen(const QString& pfad, const QVector<QStringList>& werte)
{
    db::Connection c;
    zv::bench::verbinden(c, pfad, kPasswort);
    QElapsedTimer uhr;
    uhr.start();
    db::Transaction t(&c);
    db::Query q(&c, &t);
    q.setSql(QStringLiteral("insert into ADRESS (NUMMER, SUCHNAME, NAME, STRASSE, PLZ, ORT, TELEFON, EMAIL, BEMERKUNG, LAND, "
                            "KATEGORIENR) values (next value for GEN_ADRESS, :S, :N, :STR, :PLZ, :ORT, :TEL, :EMAIL, :BEM, "
                            "'D', null) returning NUMMER"));
    db::Query v(&c, &t);
    v.setSql(QStringLiteral("insert into ADRVERT (ADRESSNR, VERTNR) values (:A, 1)"));
    for (const QStringList& w : werte) {
        q.setParam(QStringLiteral("S"), zv::T_dataGlobal::_GrossBuchstaben(w[0]).left(20));
        q.setParam(QStringLiteral("N"), w[0]);
        q.setParam(QStringLiteral("STR"), w[1]);
        q.setParam(QStringLiteral("PLZ"), w[2]);
        q.setParam(QStringLiteral("ORT"), w[3]);
        q.setParam(QStringLiteral("TEL"), w[4]);
        q.setParam(QStringLiteral("EMAIL"), w[5]);
        q.setParam(QStringLiteral("BEM"), w[6]);
        q.exec();
        q.next();
        v.setParam(QStringLiteral("A"), q.value(0));
        q.close();
        v.exec();
    }
    t.commit();
    return zv::bench::sekunden(uhr);
}

void datenbankLoeschen(const QString& pfad)
{
    QFile::remove(pfad);
}

// Import rounds (each its own process and database), then the raw insert of
// the values; prints both, the ratio and the import's peak with the goals.
// The peak in kB, -1 when an import failed.
qint64 vergleichen(QTextStream& out, const QString& ordner, const QString& name, const QString& datei, bool excel,
                   const std::function<QVector<QStringList>()>& werteHolen, int runden)
{
    QVector<double> import, roh;
    qint64 spitze = 0;
    int zeilen = -1;
    for (int r = 0; r < runden; ++r) {
        const QString pfad = neueDatenbank(ordner, QStringLiteral("%1-import%2.fdb").arg(name).arg(r));
        const Einzellauf l = importMessen(datei, pfad, excel);
        datenbankLoeschen(pfad);
        if (l.zeilen < 0) {
            out << "  " << name << ": the import failed\n";
            return -1;
        }
        import << l.sekunden;
        spitze = std::max(spitze, l.spitzeKb);
        zeilen = l.zeilen;
    }
    {
        const QVector<QStringList> werte = werteHolen();
        if (werte.size() != zeilen)
            out << "  " << name << ": the import wrote " << zeilen << " rows of " << werte.size() << "\n";
        for (int r = 0; r < runden; ++r) {
            const QString pfad = neueDatenbank(ordner, QStringLiteral("%1-roh%2.fdb").arg(name).arg(r));
            roh << rohEinfuegen(pfad, werte);
            datenbankLoeschen(pfad);
        }
    }
    const double mi = zv::bench::median(import), mr = zv::bench::median(roh);
    const int n = std::max(zeilen, 1);
    out << "  " << name << "\n";
    out << QString::asprintf("    import  median %.3f s (%.1f us/row)\n", mi, mi * 1e6 / n);
    out << QString::asprintf("    raw     median %.3f s (%.1f us/row)\n", mr, mr * 1e6 / n);
    out << "    ratio import/raw " << zv::bench::verhaeltnis(mi, mr) << " (goal <= 1.5): " << ziel(mi <= 1.5 * mr) << "\n";
    out << "    peak memory of the import: " << spitze / 1024 << " MB (goal < 200 MB): " << ziel(spitze < 200 * 1024)
        << "\n";
    out.flush();
    return spitze;
}

QVector<QStringList> textWerte(int zeilen)
{
    QVector<QStringList> werte;
    werte.reserve(zeilen);
    for (int i = 1; i <= zeilen; ++i)
        werte << QString::fromUtf8(zeile(i).chopped(2)).split(u';');
    return werte;
}

// The workbook read as the import reads it: rows from 1 until an empty one,
// cell texts of columns A to G.
QVector<QStringList> mappenWerte(const QString& datei)
{
    QVector<QStringList> werte;
    auto mappe = zv::Arbeitsmappe::oeffnen(datei);
    for (int z = 1;; ++z) {
        const zv::Tabellenzeile* t = mappe->zeile(0, z);
        if (!t)
            break;
        QStringList w;
        for (int s = 1; s <= 7; ++s)
            w << zv::importZellText(t->wert(s));
        werte << w;
    }
    return werte;
}

// Seconds of one conversion to CSV by soffice with the given profile; -1 on failure.
double sofficeUmwandeln(const QString& soffice, const QString& profil, const QString& mappe, const QString& ausgabe)
{
    QProcess p;
    p.setProgram(soffice);
    p.setArguments({QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(profil).toString(),
                    QStringLiteral("--headless"), QStringLiteral("--convert-to"), QStringLiteral("csv"),
                    QStringLiteral("--outdir"), ausgabe, mappe});
    p.setStandardInputFile(QProcess::nullDevice());
    p.setStandardOutputFile(QProcess::nullDevice());
    p.setStandardErrorFile(QProcess::nullDevice());
    QElapsedTimer uhr;
    uhr.start();
    p.start();
    if (!p.waitForFinished(600000) || p.exitCode() != 0)
        return -1;
    const double s = zv::bench::sekunden(uhr);
    return QFile::exists(QDir(ausgabe).filePath(QFileInfo(mappe).completeBaseName() + QStringLiteral(".csv"))) ? s : -1;
}

void mappeVergleichen(QTextStream& out, const QString& ordner, int zeilen, int runden)
{
    const QString mappe = QDir(ordner).filePath(QStringLiteral("adressen.xlsx"));
    if (!zv::bench::adressMappeErzeugen(mappe, zeilen, 8)) {
        out << "  workbook not written\n";
        return;
    }
    out << "xlsx: " << zeilen << " rows x 8 columns, " << QFileInfo(mappe).size() / 1024 << " kB\n";
    vergleichen(out, ordner, QStringLiteral("xlsx %1 rows").arg(zeilen), mappe, true, [&] { return mappenWerte(mappe); },
                runden);

    QVector<double> eigen, fremd;
    for (int r = 0; r < runden; ++r) {
        QElapsedTimer uhr;
        uhr.start();
        const qsizetype n = mappenWerte(mappe).size();
        eigen << zv::bench::sekunden(uhr);
        if (n != zeilen)
            out << "    parse read " << n << " rows\n";
    }
    out << QString::asprintf("    parse (cell texts in memory) median %.3f s\n", zv::bench::median(eigen));
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty()) {
        out << "    soffice not found: its conversion is left out\n";
        return;
    }
    QTemporaryDir profil;
    const QString ausgabe = QDir(ordner).filePath(QStringLiteral("csv"));
    QDir().mkpath(ausgabe);
    // The first start builds the profile: done on a small workbook, untimed.
    const QString klein = QDir(ordner).filePath(QStringLiteral("klein.xlsx"));
    zv::bench::adressMappeErzeugen(klein, 10, 8);
    sofficeUmwandeln(soffice, profil.path(), klein, ausgabe);
    for (int r = 0; r < runden; ++r)
        fremd << sofficeUmwandeln(soffice, profil.path(), mappe, ausgabe);
    QDir(ausgabe).removeRecursively();
    QFile::remove(klein);
    const double f = zv::bench::median(fremd);
    if (f < 0)
        out << "    soffice --convert-to csv failed\n";
    else
        out << QString::asprintf("    soffice --headless --convert-to csv median %.3f s (whole process); parse/soffice %s\n",
                                 f, qPrintable(zv::bench::verhaeltnis(zv::bench::median(eigen), f)));
    out.flush();
}

// The large file: header, preview, a cancelled import.
void grosseDatei(QTextStream& out, const QString& ordner, int gb)
{
    const qint64 frei = QStorageInfo(ordner).bytesAvailable();
    if (frei < 15LL * 1024 * 1024 * 1024) {
        out << gb << " GB file left out: " << frei / (1024 * 1024 * 1024) << " GB free in " << ordner
            << " (15 GB needed)\n";
        return;
    }
    const QString datei = QDir(ordner).filePath(QStringLiteral("gross.txt"));
    dateiSchreiben(datei, 0, qint64(gb) * 1024 * 1024 * 1024);
    out << "large file: " << QFileInfo(datei).size() / (1024 * 1024) << " MB\n";

    QElapsedTimer uhr;
    uhr.start();
    QStringList kopf;
    {
        zv::ImportTextLeser leser(datei, false);
        leser.zeile(kopf);
    }
    const double tKopf = zv::bench::sekunden(uhr);
    uhr.restart();
    zv::TextKodierung kodierung;
    bool bom = false;
    const QString vorschau = zv::ImportTextLeser::ganzerText(datei, false, kodierung, bom, zv::TFImport::kMemoZeilen);
    const double tVorschau = zv::bench::sekunden(uhr);
    out << QString::asprintf("    header (%lld fields) %.3f s (goal <= 1 s): %s\n", static_cast<long long>(kopf.size()),
                             tKopf, qPrintable(ziel(tKopf <= 1.0)));
    out << QString::asprintf("    preview (%lld lines) %.3f s (goal <= 1 s): %s\n",
                             static_cast<long long>(vorschau.count(u'\n')), tVorschau, qPrintable(ziel(tVorschau <= 1.0)));
    out.flush();

    const QString pfad = neueDatenbank(ordner, QStringLiteral("abbruch.fdb"));
    int vorAbbruch = 0;
    double tAbbruch = 0;
    {
        db::Connection c;
        zv::bench::verbinden(c, pfad, kPasswort);
        zv::ImportAuftrag a;
        a.datei = datei;
        a.zuordnung = kZuordnung;
        a.vertretung = 1;
        zv::AdressImport import(c, a);
        uhr.restart();
        import.starten();
        // Slices as the import window runs them.
        while (uhr.elapsed() < 10000 && import.schritt(250)) {
        }
        vorAbbruch = import.anzahl();
        uhr.restart();
        import.abbrechen();
        tAbbruch = zv::bench::sekunden(uhr);
    }
    const qint64 danach = zv::bench::adressenZaehlen(pfad, kPasswort);
    out << QString::asprintf("    cancel after 10 s: %d rows written, rolled back in %.3f s; rows on a fresh connection: %lld "
                             "(goal 0): %s\n",
                             vorAbbruch, tAbbruch, static_cast<long long>(danach), qPrintable(ziel(danach == 0)));
    datenbankLoeschen(pfad);
    QFile::remove(datei);
    out.flush();
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser p;
    p.addOption({QStringLiteral("zeilen"), QStringLiteral("lines of the text file"), QStringLiteral("N"), QStringLiteral("100000")});
    p.addOption({QStringLiteral("gross"), QStringLiteral("lines of the larger text file (0: none)"), QStringLiteral("N"),
                 QStringLiteral("1000000")});
    p.addOption({QStringLiteral("excel"), QStringLiteral("rows of the workbook (0: none)"), QStringLiteral("N"),
                 QStringLiteral("100000")});
    p.addOption({QStringLiteral("gb"), QStringLiteral("size of the large text file in GB (0: none)"), QStringLiteral("G"),
                 QStringLiteral("2")});
    p.addOption({QStringLiteral("runden"), QStringLiteral("rounds"), QStringLiteral("R"), QStringLiteral("3")});
    p.addOption({QStringLiteral("ordner"), QStringLiteral("working folder"), QStringLiteral("DIR")});
    p.addOption({QStringLiteral("einzel"), QStringLiteral("one import of this file (child process)"), QStringLiteral("DATEI")});
    p.addOption({QStringLiteral("datenbank"), QStringLiteral("its database"), QStringLiteral("DATEI")});
    p.addOption({QStringLiteral("mappe"), QStringLiteral("the file is a workbook")});
    p.process(app);
    zv::bench::sperrordnerSetzen();
    if (p.isSet(QStringLiteral("einzel"))) {
        // For profiling by hand: a missing text file or database is made first.
        const QString datei = p.value(QStringLiteral("einzel")), datenbank = p.value(QStringLiteral("datenbank"));
        if (!p.isSet(QStringLiteral("mappe")) && !QFileInfo::exists(datei))
            dateiSchreiben(datei, zv::bench::positiveZahl(p, QStringLiteral("zeilen")), 0);
        if (!QFileInfo::exists(datenbank))
            neueDatenbank(QFileInfo(datenbank).absolutePath(), QFileInfo(datenbank).fileName());
        return einzelImport(datei, datenbank, p.isSet(QStringLiteral("mappe")));
    }

    const int zeilen = zv::bench::positiveZahl(p, QStringLiteral("zeilen"));
    const int runden = zv::bench::positiveZahl(p, QStringLiteral("runden"));
    const int gross = p.value(QStringLiteral("gross")).toInt();
    const int excel = p.value(QStringLiteral("excel")).toInt();
    const int gb = p.value(QStringLiteral("gb")).toInt();
    if (zeilen < 0 || runden < 0 || gross < 0 || excel < 0 || gb < 0)
        return 2;
    QTemporaryDir tmp;
    const QString ordner = p.isSet(QStringLiteral("ordner")) ? p.value(QStringLiteral("ordner")) : tmp.path();
    QTextStream& out = zv::konsoleAus();
    out << "bench_import (" << ZV_BUILD_TYPE << " build, " << zv::bench::prozessor() << "), median of " << runden
        << " runs\n";

    QList<QPair<int, qint64>> spitzen;
    for (const int n : {zeilen, gross}) {
        if (n <= 0)
            continue;
        const QString datei = QDir(ordner).filePath(QStringLiteral("adressen.txt"));
        dateiSchreiben(datei, n, 0);
        out << "txt: " << n << " lines, " << QFile(datei).size() / 1024 << " kB\n";
        spitzen << qMakePair(n, vergleichen(out, ordner, QStringLiteral("txt %1 lines").arg(n), datei, false,
                                            [n] { return textWerte(n); }, runden));
        QFile::remove(datei);
    }
    if (spitzen.size() == 2 && spitzen[0].second > 0)
        out << "  peak " << spitzen[1].first << " vs " << spitzen[0].first << " lines: " << spitzen[0].second / 1024
            << " MB -> " << spitzen[1].second / 1024 << " MB (x"
            << zv::bench::verhaeltnis(double(spitzen[1].second), double(spitzen[0].second)) << ")\n";
    if (excel > 0)
        mappeVergleichen(out, ordner, excel, runden);
    if (gb > 0)
        grosseDatei(out, ordner, gb);
    return 0;
}

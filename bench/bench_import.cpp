// bench_import: the address import from a text file beside the data layer's
// raw prepared insert of the same rows, on fresh databases in the same run.
//
//   import  AdressImport over an N-line semicolon file (7 fields mapped to 7
//           address fields, search name upper-cased, a firm link per row):
//           reading, decoding, mapping, inserting, one commit
//   raw     one prepared INSERT into ADRESS with the same values, already
//           split in memory, one transaction, committed
//
//   bench_import [--zeilen N] [--runden R] [--ordner DIR]
//
// Times are wall clock. The ratio is import / raw; at most 1.5 is the goal.
// Peak memory (VmHWM) is read after the import rounds, before the raw rows
// are held in memory.

#include "addresses/AdressImport.h"
#include "bench/BenchHilfen.h"
#include "core/dataGlobal.h"
#include "database/Connection.h"
#include "database/Query.h"
#include "database/Schema.h"
#include "database/Transaction.h"
#include "platform/Konsole.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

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

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser p;
    p.addOption({QStringLiteral("zeilen"), QStringLiteral("lines of the file"), QStringLiteral("N"), QStringLiteral("100000")});
    p.addOption({QStringLiteral("runden"), QStringLiteral("rounds"), QStringLiteral("R"), QStringLiteral("3")});
    p.addOption({QStringLiteral("ordner"), QStringLiteral("working folder"), QStringLiteral("DIR")});
    p.process(app);
    const int zeilen = p.value(QStringLiteral("zeilen")).toInt();
    const int runden = std::max(1, p.value(QStringLiteral("runden")).toInt());
    QTemporaryDir tmp;
    const QString ordner = p.isSet(QStringLiteral("ordner")) ? p.value(QStringLiteral("ordner")) : tmp.path();
    QTextStream& out = zv::konsoleAus();

    const QString datei = QDir(ordner).filePath(QStringLiteral("adressen.txt"));
    {
        QFile f(datei);
        if (!f.open(QIODevice::WriteOnly))
            return 1;
        for (int i = 1; i <= zeilen; ++i)
            f.write(zeile(i));
    }
    out << "bench_import: " << zeilen << " lines, " << QFile(datei).size() / 1024 << " kB, " << zv::bench::prozessor()
        << "\n";

    QVector<double> import, roh;
    for (int r = 0; r < runden; ++r) {
        const QString pfad = neueDatenbank(ordner, QStringLiteral("import%1.fdb").arg(r));
        db::Connection c;
        zv::bench::verbinden(c, pfad, kPasswort);
        zv::ImportAuftrag a;
        a.datei = datei;
        a.zuordnung = kZuordnung;
        a.vertretung = 1;
        QElapsedTimer uhr;
        uhr.start();
        const int n = zv::AdressImport::ausfuehren(c, a);
        import << zv::bench::sekunden(uhr);
        if (n != zeilen)
            out << "  import wrote " << n << " rows\n";
    }
    const qint64 spitzeImport = zv::bench::statusKb("VmHWM");

    // The same values split in memory, then inserted as they are.
    QVector<QStringList> werte;
    werte.reserve(zeilen);
    for (int i = 1; i <= zeilen; ++i)
        werte << QString::fromUtf8(zeile(i).chopped(2)).split(u';');
    for (int r = 0; r < runden; ++r) {
        const QString pfad = neueDatenbank(ordner, QStringLiteral("roh%1.fdb").arg(r));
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
        for (const QStringList& w : std::as_const(werte)) {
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
        roh << zv::bench::sekunden(uhr);
    }
    const double mi = zv::bench::median(import), mr = zv::bench::median(roh);
    out << QString::asprintf("  import  median %.3f s (%.1f us/row)\n", mi, mi * 1e6 / zeilen);
    out << QString::asprintf("  raw     median %.3f s (%.1f us/row)\n", mr, mr * 1e6 / zeilen);
    out << "  ratio import/raw " << zv::bench::verhaeltnis(mi, mr) << " (goal <= 1.5)\n";
    out << "  peak memory after the import rounds: " << spitzeImport / 1024 << " MB\n";
    return 0;
}

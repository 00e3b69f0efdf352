// bench_adressli: the address picker on a large address table. Measures the
// time from creating the picker to its first rows on the screen, and from each
// keystroke of a one- to three-letter search name prefix to the first rows,
// side by side with the same select (the first block of rows) run by isql-fb
// less its fixed cost; then the process's peak memory.
//
//   bench_adressli [--datei FILE] [--adressen N] [--runden R] [--isql PROGRAMM]
//
// Goals: first rows within 150 ms, a keystroke at most 1.5 times the raw
// query, below 150 MB.

#include "addresses/Adressli.h"
#include "bench/BenchHilfen.h"
#include "core/dataGlobal.h"
#include "database/Connection.h"
#include "database/DataSet.h"
#include "database/DatabaseError.h"
#include "database/Transaction.h"
#include "platform/Konsole.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLineEdit>
#include <QTableView>
#include <QTemporaryDir>

namespace {

namespace db = zv::db;
using zv::bench::median;
using zv::bench::sekunden;

const QString kPasswort = QStringLiteral("masterkey");

// The picker's list statement for a prefix, values as literals, first block only.
QString rohAbfrage(const QString& praefix)
{
    return QStringLiteral("select first 150 NUMMER, SUCHNAME, NAME, PLZ, ORT from ADRESS where NUMMER > 0 "
                          "and upper(SUCHNAME) like upper('%1%') order by SUCHNAME;\n")
        .arg(QString(praefix).replace(QLatin1Char('\''), QStringLiteral("''")));
}

// Waits until the list shows rows (or the statement is done without any).
void ersteZeilen(zv::TFAdressli& d)
{
    QApplication::processEvents();
    while (d.brAdressLi->model()->rowCount() == 0 && !d.ibAdressLi->isComplete())
        QApplication::processEvents();
}

} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("bench_adressli"));

    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral("Misst die Adressauswahl gegen dieselbe Abfrage in isql-fb."));
    p.addHelpOption();
    p.addOptions(zv::bench::adressDatenbankOptionen(QStringLiteral("5")));
    p.process(app);
    QTemporaryDir skripte;
    const zv::bench::AdressBenchAufruf aufruf = zv::bench::adressBenchAufruf(p, skripte);
    if (aufruf.fehlercode != 0)
        return aufruf.fehlercode;
    const int runden = aufruf.runden;
    const int adressen = aufruf.adressen;
    const QString isql = aufruf.isql;
    const QString datei = aufruf.datei;

    try {
        if (!QFileInfo::exists(datei))
            zv::bench::datenbankErzeugen(datei, adressen, true, kPasswort);
        zv::T_dataGlobal global;
        db::Connection c;
        zv::bench::verbinden(c, datei, kPasswort);
        db::Transaction tr(&c);

        zv::konsoleAus() << "bench_adressli: address picker, first rows vs. isql-fb" << Qt::endl;
        zv::konsoleAus() << "  database: " << datei << Qt::endl << Qt::endl;

        // Opening: creating the picker to its first rows.
        QVector<double> oeffnen;
        QString ersterName;
        for (int r = 0; r < runden; ++r) {
            QElapsedTimer uhr;
            uhr.start();
            zv::TFAdressli d(nullptr, &c, &tr);
            d.show();
            ersteZeilen(d);
            oeffnen << sekunden(uhr);
            ersterName = d.brAdressLi->model()->index(0, 0).data().toString();
        }
        zv::konsoleAus() << QString::asprintf("opening to first rows: %.3f s (goal 0.150 s)", median(oeffnen)) << Qt::endl;

        // Keystrokes: a prefix of one to three letters of the first search
        // name, typed after the prefix one letter shorter.
        QStringList praefixe;
        for (int laenge = 1; laenge <= 3 && laenge <= ersterName.size(); ++laenge)
            praefixe << ersterName.left(laenge);
        QVector<QVector<double>> taste(praefixe.size());
        for (int i = 0; i < praefixe.size(); ++i) {
            for (int r = 0; r < runden; ++r) {
                zv::TFAdressli d(nullptr, &c, &tr);
                d.show();
                ersteZeilen(d);
                d.tSuchname->setText(praefixe[i].chopped(1));
                ersteZeilen(d);
                QElapsedTimer uhr;
                uhr.start();
                d.tSuchname->setText(praefixe[i]);
                ersteZeilen(d);
                taste[i] << sekunden(uhr);
            }
        }
        const double speicher = zv::bench::statusKb("VmHWM") / 1024.0;
        // The embedded engine lets isql-fb in only when this process has detached.
        tr.commit();
        c.close();

        const QString leer = QDir(skripte.path()).filePath(QStringLiteral("leer.sql"));
        zv::bench::skriptSchreiben(leer, "select 1 from RDB$DATABASE;\n");
        const QString skript = QDir(skripte.path()).filePath(QStringLiteral("praefix.sql"));
        zv::konsoleAus() << QString::asprintf("%-8s %9s %9s %6s", "prefix", "picker", "isql net", "ratio") << Qt::endl;
        bool fehlerfrei = true;
        for (int i = 0; i < praefixe.size(); ++i) {
            zv::bench::skriptSchreiben(skript, rohAbfrage(praefixe[i]).toUtf8());
            QVector<double> roh;
            for (int r = 0; r < runden; ++r) {
                const auto lauf = zv::bench::isqlAusfuehren(isql, kPasswort, datei, skript, true);
                const auto fix = zv::bench::isqlAusfuehren(isql, kPasswort, datei, leer, true);
                if (!lauf.ok || !fix.ok) {
                    zv::konsoleFehler() << praefixe[i] << ": isql-fb: " << lauf.meldung << fix.meldung << Qt::endl;
                    fehlerfrei = false;
                }
                roh << std::max(0.0, lauf.gesamt - fix.gesamt);
            }
            zv::konsoleAus() << QString::asprintf("%-8s %9.3f %9.3f %6s", qPrintable(praefixe[i]), median(taste[i]), median(roh),
                                                  qPrintable(zv::bench::verhaeltnis(median(taste[i]), median(roh))))
                             << Qt::endl;
        }
        zv::konsoleAus() << QString::asprintf("peak memory: %.1f MB (goal below 150 MB)", speicher)
                         << Qt::endl;
        return fehlerfrei ? 0 : 1;
    } catch (const db::DatabaseError& e) {
        zv::konsoleFehler() << e.message() << Qt::endl;
        return 1;
    }
}

// bench_adressauswahl: the address window's hand-over of marked addresses
// into the selection list ADRESSEN, on a database of addresses made by the
// data generator (two contact persons per address).
//
//   bench_adressauswahl [--datei FILE] [--runden R] [--isql PROGRAMM]
//
// Starts the program in-process on a copy of the database (offscreen), opens
// the address window with its whole list read and times "Alle selektieren"
// (on the list just opened: the rest is read first) and the hand-over
// _Auswahl_Uebernehmen with "Adr." and with "Adr." and
// "alle Asp.", every list row marked (one INSERT ... SELECT per kind of row),
// and also with all rows but one marked (row by row from the list's buffer).
// Side by side: isql-fb running the same INSERT ... SELECT on an identical
// copy, by its own statement times (the list emptied before, unmeasured, as
// here). Then the peak memory.
// Goals: at most 1.5 times isql-fb, under 300 MB.

#include "addresses/AdressUebernahme.h"
#include "addresses/Adressen.h"
#include "bench/BenchHilfen.h"
#include "bench/BenchProgramm.h"
#include "core/Haupt.h"
#include "core/Programm.h"
#include "core/programm/Programmblock.h"
#include "database/Connection.h"
#include "database/DataSet.h"
#include "database/Transaction.h"
#include "platform/Konsole.h"
#include "platform/Prompt.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QItemSelectionModel>
#include <QTableView>
#include <QTemporaryDir>

using namespace zv;

namespace {

const QString kPasswort = QStringLiteral("masterkey");

void listeLeeren()
{
    FHaupt->IBZelvaris->executeImmediate(QStringLiteral("delete from ADRESSEN"), FHaupt->IBTransaction1);
    FHaupt->IBTransaction1->commitRetaining();
}

// isql-fb's own elapsed time of the hand-over statements and their commit
// ("set stats on"), median of R runs after a warm-up; each run empties the
// list first, outside the measured part. -1 when a run failed.
double isqlMedian(const QString& isql, const QString& datei, const QString& skript, int runden)
{
    QVector<double> werte;
    for (int r = 0; r <= runden; ++r) {
        const auto lauf = bench::isqlAusfuehren(isql, kPasswort, datei, skript, false);
        if (!lauf.ok) {
            konsoleFehler() << "isql-fb: " << lauf.meldung << Qt::endl;
            return -1;
        }
        if (r > 0)
            werte << bench::isqlStatistikSekunden(lauf.ausgabe);
    }
    return bench::median(werte);
}

struct Art
{
    const char* name;
    bool alleAsp;
};

} // namespace

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCommandLineParser p;
    bench::programmBenchOptionen(p, QStringLiteral("3"));
    const QCommandLineOption isqlOption(QStringLiteral("isql"), QStringLiteral("isql-Programm"), QStringLiteral("PROGRAMM"),
                                        QStringLiteral("isql-fb"));
    p.addOption(isqlOption);
    p.process(app);
    const int runden = bench::positiveZahl(p, QStringLiteral("runden"));
    if (runden < 0)
        return 2;
    const QString isql = bench::isqlFinden(p.value(isqlOption));
    if (isql.isEmpty())
        return 1;
    bench::sperrordnerSetzen();

    QTemporaryDir ordner;
    QTemporaryDir skripte;
    bench::programmordnerEinrichten(ordner.path(), p.value(QStringLiteral("datei")), kPasswort);
    Programm::setOrdner(ordner.path());
    ScriptedPrompts antworten;

    Programmblock programm({QStringLiteral("/UAdmin")});
    if (!programm.starten())
        return 1;
    QTextStream& out = konsoleAus();
    out << "bench_adressauswahl: " << p.value(QStringLiteral("datei")) << " (" << ZV_BUILD_TYPE << ")" << Qt::endl;

    FHaupt->findChild<QAction*>(QStringLiteral("Adressen2"))->trigger();
    QApplication::processEvents();
    const auto kinder = FHaupt->findChildren<TFAdressen*>();
    if (kinder.isEmpty())
        return 1;
    TFAdressen* f = kinder.last();
    while (f->ibSuchnamen->isActive() && !f->ibSuchnamen->isComplete())
        QApplication::processEvents();
    const int zeilen = f->ibSuchnamen->recordCount();
    out << "list rows: " << zeilen << Qt::endl;

    // "Alle selektieren" on a list just opened, whose rest is still to be read.
    QVector<double> selektieren;
    for (int r = 0; r < runden; ++r) {
        f->_Filter_Setzen();
        QElapsedTimer uhr;
        uhr.start();
        f->findChild<QAction*>(QStringLiteral("mnuAlleSelektieren"))->trigger();
        selektieren << bench::sekunden(uhr);
    }
    out << QString::asprintf("Alle selektieren: %.3f s", bench::median(selektieren)) << Qt::endl;

    const QList<Art> arten = {{"Adr.", false}, {"Adr. + alle Asp.", true}};
    QVector<QVector<double>> alle(arten.size()), zeilenweise(arten.size());
    QVector<int> geschrieben(arten.size());
    const QString listenSql = f->ibSuchnamen->selectSql();
    QVector<QPair<QString, QVariant>> parameter;
    for (const QString& name : f->ibSuchnamen->paramNames())
        parameter.append({name, f->ibSuchnamen->param(name)});
    for (int a = 0; a < arten.size(); ++a) {
        f->cbUebernahmeFirma->setChecked(true);
        f->cbUebernahmeAlleAsp->setChecked(arten[a].alleAsp);
        for (int r = 0; r < runden; ++r) {
            listeLeeren();
            f->findChild<QAction*>(QStringLiteral("mnuAlleSelektieren"))->trigger();
            QElapsedTimer uhr;
            uhr.start();
            geschrieben[a] = f->_Auswahl_Uebernehmen(FHaupt->UserNr);
            alle[a] << bench::sekunden(uhr);

            // All but the first row: row by row.
            listeLeeren();
            f->grdSuchnamen->selectionModel()->select(f->grdSuchnamen->model()->index(0, 0),
                                                      QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
            uhr.restart();
            f->_Auswahl_Uebernehmen(FHaupt->UserNr);
            zeilenweise[a] << bench::sekunden(uhr);
        }
    }
    const double speicher = bench::statusKb("VmHWM") / 1024.0;
    // The isql-fb scripts: the same statements with literals.
    QStringList skriptSaetze[2];
    for (int a = 0; a < arten.size(); ++a) {
        UebernahmeOptionen o;
        o.alleAsp = arten[a].alleAsp;
        for (const QString& satz : AdressUebernahme(*FHaupt->IBZelvaris, FHaupt->UserNr, o).listenSaetze(listenSql)) {
            QList<QPair<QString, QVariant>> werte(parameter.cbegin(), parameter.cend());
            werte.append({QStringLiteral("UEBERNAHME_USERNR"), FHaupt->UserNr});
            skriptSaetze[a] << bench::mitLiteralen(satz, werte) + QStringLiteral(";\n");
        }
    }
    f->close();
    QApplication::processEvents();
    programm.beenden();

    // An identical copy of the database the program worked on.
    const QString kopie = QDir(skripte.path()).filePath(QStringLiteral("isql.fdb"));
    QFile::copy(QDir(ordner.path()).filePath(QStringLiteral("Daten/Zelvaris.fdb")), kopie);
    out << QString::asprintf("%-18s %8s %11s %11s %9s %6s", "hand-over", "rows", "all [s]", "rowwise [s]", "isql [s]", "ratio")
        << Qt::endl;
    for (int a = 0; a < arten.size(); ++a) {
        const QString skript = QDir(skripte.path()).filePath(QStringLiteral("uebernahme%1.sql").arg(a));
        bench::skriptSchreiben(skript, ("delete from ADRESSEN;\ncommit;\nset stats on;\n"
                                        + skriptSaetze[a].join(QString()) + "commit;\n").toUtf8());
        const double roh = isqlMedian(isql, kopie, skript, runden);
        out << QString::asprintf("%-18s %8d %11.3f %11.3f %9.3f %6s", arten[a].name, geschrieben[a], bench::median(alle[a]),
                                 bench::median(zeilenweise[a]), roh, qPrintable(bench::verhaeltnis(bench::median(alle[a]), roh)))
            << Qt::endl;
    }
    out << QString::asprintf("peak memory: %.1f MB (goal: under 300 MB)", speicher) << Qt::endl;
    return 0;
}

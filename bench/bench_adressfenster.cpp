// bench_adressfenster: time to open the address window with its first rows
// shown (the whole list fetched, counted and the last address with its
// contacts, activities and tasks opened), and the peak memory with the whole
// list open, on a database of addresses made by the data generator.

#include "addresses/Adressen.h"
#include "bench/BenchHilfen.h"
#include "core/Haupt.h"
#include "core/PasswortSchluessel.h"
#include "core/Programm.h"
#include "core/programm/Programmblock.h"
#include "database/Connection.h"
#include "database/DataSet.h"
#include "platform/Konsole.h"
#include "platform/Prompt.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QTableView>
#include <QTemporaryDir>

using namespace zv;

namespace {

const QString kPasswort = QStringLiteral("masterkey");
const int kKundenNr = 4711;


// A program folder on a copy of the database, so the original stays as it is.
void programmordnerEinrichten(const QString& ordner, const QString& quelle)
{
    QDir().mkpath(ordner + QStringLiteral("/Daten"));
    const QString datei = ordner + QStringLiteral("/Daten/Zelvaris.fdb");
    if (!QFile::copy(quelle, datei))
        throw std::runtime_error("Datenbank kann nicht kopiert werden");
    QFile ini(ordner + QStringLiteral("/Zelvaris.ini"));
    if (!ini.open(QIODevice::WriteOnly))
        throw std::runtime_error("Zelvaris.ini kann nicht geschrieben werden");
    ini.write(QStringLiteral("[Hauptfenster]\nKdNr=%1\nPassw=%2\n")
                  .arg(kKundenNr)
                  .arg(_Passwort_Verschluesseln(kPasswort, kKundenNr))
                  .toUtf8());
    ini.close();
    db::Connection c;
    bench::verbinden(c, datei, kPasswort);
    c.executeImmediate(QStringLiteral("update SYSTEM set INTERNKDNR = %1").arg(kKundenNr));
    // A database made before the combined activities became a view gets the
    // view of the current schema.
    QFile skript(QStringLiteral(":/schema/090_procedures.sql"));
    if (!skript.open(QIODevice::ReadOnly))
        throw std::runtime_error("Schema nicht gefunden");
    const QString text = QString::fromUtf8(skript.readAll());
    const qsizetype anfang = text.indexOf(QLatin1String("CREATE VIEW GET_AKTREA_ZUSAMMEN"));
    const QString sicht = text.mid(anfang, text.indexOf(QLatin1Char(';'), anfang) - anfang);
    try {
        c.executeImmediate(QStringLiteral("drop procedure GET_AKTREA_ZUSAMMEN"));
        c.executeImmediate(sicht);
    } catch (const std::exception&) {
        // already a view
    }
    // The search-name index of the current schema also holds the number.
    c.executeImmediate(QStringLiteral("drop index IX_ADRESS_SUCHNAME"));
    c.executeImmediate(QStringLiteral("create index IX_ADRESS_SUCHNAME on ADRESS (SUCHNAME, NUMMER)"));
    c.close();
}

} // namespace

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCommandLineParser p;
    p.addHelpOption();
    p.addOption({QStringLiteral("datei"), QStringLiteral("Datenbank"), QStringLiteral("datei"),
                 QStringLiteral("/tmp/zv-adressfilter-bench/adressen-100000.fdb")});
    p.addOption({QStringLiteral("runden"), QStringLiteral("Runden"), QStringLiteral("n"), QStringLiteral("5")});
    p.process(app);
    const int runden = bench::positiveZahl(p, QStringLiteral("runden"));
    bench::sperrordnerSetzen();

    QTemporaryDir ordner;
    programmordnerEinrichten(ordner.path(), p.value(QStringLiteral("datei")));
    Programm::setOrdner(ordner.path());
    ScriptedPrompts antworten; // the start asks nothing; nothing is shown

    Programmblock programm({QStringLiteral("/UAdmin")});
    if (!programm.starten())
        return 1;
    QTextStream& out = konsoleAus();
    out << "bench_adressfenster: " << p.value(QStringLiteral("datei")) << " (" << ZV_BUILD_TYPE << ")" << Qt::endl;
    out << "round  open [s]  shown  complete [s]  rows     peak RSS [MB]" << Qt::endl;
    QVector<double> zeiten;
    qint64 spitze = 0;
    for (int r = 1; r <= runden; ++r) {
        QElapsedTimer uhr;
        uhr.start();
        FHaupt->findChild<QAction*>(QStringLiteral("Adressen2"))->trigger();
        QApplication::processEvents();
        const double s = bench::sekunden(uhr);
        const auto kinder = FHaupt->findChildren<TFAdressen*>();
        TFAdressen* f = kinder.isEmpty() ? nullptr : kinder.last();
        const int gezeigt = f ? f->ibSuchnamen->fetchedCount() : 0;
        // The rest of the list arrives from the event loop.
        while (f && f->ibSuchnamen->isActive() && !f->ibSuchnamen->isComplete())
            QApplication::processEvents();
        const double komplett = bench::sekunden(uhr);
        const int zeilen = f ? f->ibSuchnamen->recordCount() : 0;
        const qint64 hwm = bench::statusKb("VmHWM");
        spitze = std::max(spitze, hwm);
        zeiten << s;
        out << QStringLiteral("%1 %2 %3 %4 %5 %6")
                   .arg(r, -6)
                   .arg(s, 9, 'f', 3)
                   .arg(gezeigt, 6)
                   .arg(komplett, 13, 'f', 3)
                   .arg(zeilen, 8)
                   .arg(hwm / 1024.0, 14, 'f', 1)
            << Qt::endl;
        if (f && r == 1) {
            // Where the time goes: the steps of the opening, each again.
            const auto schritt = [&out](const char* name, const std::function<void()>& tun) {
                QElapsedTimer u;
                u.start();
                tun();
                out << "       " << name << ": " << QString::number(bench::sekunden(u), 'f', 3) << " s" << Qt::endl;
            };
            schritt("list statement (open, first rows)", [f] {
                f->ibSuchnamen->close();
                f->ibSuchnamen->open();
            });
            schritt("list statement (rest)", [f] { f->ibSuchnamen->fetchAll(); });
            schritt("_Filter_Setzen", [f] { f->_Filter_Setzen(); });
            schritt("_Adresse_Oeffnen", [f] { f->_Adresse_Oeffnen(f->ibSuchnamen->value(QStringLiteral("NUMMER")).toInt()); });
            schritt("_Hole_Vorgaenge", [f] { f->_Hole_Vorgaenge(); });
            schritt("_Hole_Aufgaben", [f] { f->_Hole_Aufgaben(); });
        }
        if (f)
            f->close();
        QApplication::processEvents();
    }
    out << QStringLiteral("open: median %1 s, peak RSS %2 MB (goal: under 0.3 s and 300 MB)")
               .arg(bench::median(zeiten), 0, 'f', 3)
               .arg(spitze / 1024.0, 0, 'f', 1)
        << Qt::endl;
    programm.beenden();
    return 0;
}

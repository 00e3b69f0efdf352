// bench_adressfenster: time to open the address window with its first rows
// shown (the whole list fetched, counted and the last address with its
// contacts, activities and tasks opened), and the peak memory with the whole
// list open, on a database of addresses made by the data generator.

#include "addresses/Adressen.h"
#include "bench/BenchHilfen.h"
#include "bench/BenchProgramm.h"
#include "core/Haupt.h"
#include "core/Programm.h"
#include "core/programm/Programmblock.h"
#include "database/DataSet.h"
#include "platform/Konsole.h"
#include "platform/Prompt.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QTableView>
#include <QTemporaryDir>

using namespace zv;

namespace {

const QString kPasswort = QStringLiteral("masterkey");

} // namespace

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCommandLineParser p;
    bench::programmBenchOptionen(p, QStringLiteral("5"));
    p.process(app);
    const int runden = bench::positiveZahl(p, QStringLiteral("runden"));
    bench::sperrordnerSetzen();

    QTemporaryDir ordner;
    bench::programmordnerEinrichten(ordner.path(), p.value(QStringLiteral("datei")), kPasswort);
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

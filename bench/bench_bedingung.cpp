// bench_bedingung: the time of one condition evaluation over the seeded fuzz
// corpus of the condition test (100,000 texts mutated from its table, some of
// 10 kB), median, 99th percentile and the slowest, with its length; each text
// timed as the best of three runs.
//
//   bench_bedingung [--anzahl N]
//
// Goal: every text under 10 ms.

#include "activities/Bedingung.h"
#include "bench/BenchHilfen.h"
#include "platform/Konsole.h"
#include "tests/activities/BedingungFuzz.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>

using namespace zv;

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser p;
    p.addHelpOption();
    p.addOption({QStringLiteral("anzahl"), QStringLiteral("Anzahl der Texte"), QStringLiteral("n"), QStringLiteral("100000")});
    p.process(app);
    const int anzahl = bench::positiveZahl(p, QStringLiteral("anzahl"));
    if (anzahl < 0)
        return 2;
    QTextStream& out = konsoleAus();
    test::BedingungsMutator mutator(20261218);
    const bedingung::Aufloeser aufloeser = test::fuzzAufloeser();
    QVector<double> zeiten;
    zeiten.reserve(anzahl);
    double langsamste = 0;
    qsizetype laenge = 0;
    for (int i = 0; i < anzahl; ++i) {
        const QString text = mutator.naechste();
        // The best of three runs: a text's own time, not the machine's
        // other work.
        double ms = 0;
        for (int lauf = 0; lauf < 3; ++lauf) {
            QElapsedTimer uhr;
            uhr.start();
            const bedingung::Ergebnis e = bedingung::auswerten(text, aufloeser);
            Q_UNUSED(e);
            const double t = uhr.nsecsElapsed() / 1e6;
            ms = lauf == 0 ? t : qMin(ms, t);
        }
        zeiten << ms;
        if (ms > langsamste) {
            langsamste = ms;
            laenge = text.size();
        }
    }
    QVector<double> sortiert = zeiten;
    std::sort(sortiert.begin(), sortiert.end());
    const double p99 = sortiert.at(qMin<qsizetype>(sortiert.size() - 1, qsizetype(sortiert.size() * 0.99)));
    out << "bench_bedingung (" << ZV_BUILD_TYPE << "), " << bench::prozessor() << ": " << anzahl << " Texte, Median "
        << QString::number(bench::median(zeiten), 'f', 4) << " ms, 99 % " << QString::number(p99, 'f', 4)
        << " ms, langsamster " << QString::number(langsamste, 'f', 3) << " ms (" << laenge
        << " Zeichen); Ziel < 10 ms: " << (langsamste < 10 ? "erreicht" : "verfehlt") << Qt::endl;
    return langsamste < 10 ? 0 : 3;
}

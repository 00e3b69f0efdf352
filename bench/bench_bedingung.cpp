// bench_bedingung: the condition language (bedingung::auswerten) and the
// reaction-text resolver (bedingung::referenzenErsetzen), both with the event
// engine's own resolver of references.
//
// 1. Growth: for each kind of text (plain, many "[", many "[" without "]",
//    nested, nested computing, many references, many unknown references,
//    long literals, a long number, no operator, a mixed piece repeated) the
//    time of one call at a quarter, half and all of --bis characters
//    (default 1,048,576), the median of --runden rounds (at least 3) of the
//    thread's CPU time, and the ratios time(2n) / time(n).
// 2. With --instruktionen the same ratios from instruction counts: each call
//    once under valgrind's callgrind, counted inside the routine only.
// 3. The seeded fuzz corpus of the condition test (--anzahl texts, 0 skips
//    it): median, 99th percentile and the slowest up to 10 kB, each text
//    timed as the best of three runs; the longer texts (up to 1 MB) by their
//    time per character.
//
//   bench_bedingung [--bis N] [--runden R] [--art NAME] [--instruktionen] [--anzahl N]
//
// Goals: time(2n) / time(n) at most 2.3 for every kind and both routines up
// to 1 MB; every corpus text up to 10 kB under 10 ms.

#include "activities/Bedingung.h"
#include "activities/dataEreig.h"
#include "bench/BenchHilfen.h"
#include "platform/Konsole.h"
#include "tests/activities/BedingungFuzz.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <malloc.h>
#include <time.h>

#include <algorithm>
#include <array>
#include <vector>

using namespace zv;

namespace {

constexpr double kZielVerhaeltnis = 2.3;

// A text of exactly `laenge` characters: `stueck` repeated and cut.
QString wiederholt(const QString& stueck, qsizetype laenge)
{
    QString t;
    t.reserve(laenge + stueck.size());
    while (t.size() < laenge)
        t += stueck;
    t.truncate(laenge);
    return t;
}

// `anfang` + filler + `ende`, `laenge` characters in all.
QString gefuellt(const QString& anfang, const QString& fueller, const QString& ende, qsizetype laenge)
{
    return anfang + wiederholt(fueller, qMax<qsizetype>(0, laenge - anfang.size() - ende.size())) + ende;
}

struct Art
{
    const char* name;
    const char* was;
    QString (*bauen)(qsizetype laenge);
};

const Art kArten[] = {
    {"schlicht", "[Kunde] = \"Lorem ipsum ...\"",
     [](qsizetype n) { return gefuellt(QStringLiteral("[Kunde] = \""), QStringLiteral("Lorem ipsum dolor sit amet, "), QStringLiteral("\""), n); }},
    {"viele-[", "[[[[...[Menge] > 6",
     [](qsizetype n) { return gefuellt(QString(), QStringLiteral("["), QStringLiteral("Menge] > 6"), n); }},
    {"[-ohne-]", "[Menge] > [[[[...",
     [](qsizetype n) { return gefuellt(QStringLiteral("[Menge] > "), QStringLiteral("["), QString(), n); }},
    {"verschachtelt", "((((...[Menge]...)))) > 6",
     [](qsizetype n) {
         const qsizetype k = qMax<qsizetype>(1, (n - 11) / 2);
         return QString(k, QLatin1Char('(')) + QStringLiteral("[Menge]") + QString(k, QLatin1Char(')')) + QStringLiteral(" > 6");
     }},
    {"rechnend", "((((1 + 1) + 1) + 1) ...) = k + 1",
     [](qsizetype n) {
         const qsizetype k = qMax<qsizetype>(1, n / 6);
         return QString(k, QLatin1Char('(')) + QStringLiteral("1") + wiederholt(QStringLiteral(" + 1)"), 5 * k)
             + QStringLiteral(" = ") + QString::number(k + 1);
     }},
    {"referenzen", "[Kunde] [Kunde] ... = \"%HOLZ%\"",
     [](qsizetype n) { return gefuellt(QString(), QStringLiteral("[Kunde] "), QStringLiteral(" = \"%HOLZ%\""), n); }},
    {"unbekannte", "[Leer] [Leer] ... = 5",
     [](qsizetype n) { return gefuellt(QString(), QStringLiteral("[Leer] "), QStringLiteral(" = 5"), n); }},
    {"literale", "\"aaa...\" = \"%baa...%\" (pattern a third long)",
     [](qsizetype n) {
         const qsizetype q = qMax<qsizetype>(1, (n - 10) / 3);
         return QLatin1Char('"') + QString(2 * q, QLatin1Char('a')) + QStringLiteral("\" = \"%b") + QString(q, QLatin1Char('a'))
             + QStringLiteral("%\"");
     }},
    {"zahl", "111...1 > 5",
     [](qsizetype n) { return gefuellt(QString(), QStringLiteral("1"), QStringLiteral(" > 5"), n); }},
    {"ohne-operator", "Lorem ipsum ... (no comparison)",
     [](qsizetype n) { return gefuellt(QString(), QStringLiteral("Lorem ipsum dolor sit amet, "), QString(), n); }},
    {"gemischt", "([Menge] + \"a#(b\") > #tDateTime03.03.03# [x ... repeated",
     [](qsizetype n) {
         return gefuellt(QString(), QStringLiteral("([Menge] + \"a#(b\") > #tDateTime03.03.03# [x \"[Name]\" # ) "), QString(), n);
     }},
};

enum class Routine { Bedingung, Reaktionstext };

const char* routinenName(Routine r)
{
    return r == Routine::Bedingung ? "Bedingung" : "Reaktionstext";
}

// The event engine's resolver over a parameter list as the engine reads it
// from EREIGPARAM, with the values of one raised event.
struct Ereignis
{
    TEreigParams liste;
    TParamsSlots werte;
    bedingung::Aufloeser aufloeser; // refers to the two above

    Ereignis(const Ereignis&) = delete;
    Ereignis& operator=(const Ereignis&) = delete;
    Ereignis()
    {
        const auto param = [&](const char* herkunft, const char* feld, const char* typ) {
            const QString f = QString::fromUtf8(feld);
            liste.append(TParams{QString::fromUtf8(herkunft), f, QLatin1Char('[') + f + QLatin1Char(']'), QString::fromUtf8(typ),
                                 false, false});
        };
        param("konstant", "Ereignis-Auslöser", "tString");
        param("konstant", "Ereignis-Datum", "tDateTime");
        param("SourceField", "Menge", "tInteger");
        param("SourceField", "Kunde", "tString");
        param("SourceField", "Termin", "tDateTime");
        param("SourceField", "Notiz", "tString");
        T_dataEreig::_Param_Uebergabe_Fuellen(QStringLiteral("Menge"), QStringLiteral("tInteger"), QStringLiteral("10"), 0, werte[0]);
        T_dataEreig::_Param_Uebergabe_Fuellen(QStringLiteral("Kunde"), QStringLiteral("tString"), QStringLiteral("Holzinger"), 0,
                                              werte[1]);
        T_dataEreig::_Param_Uebergabe_Fuellen(QStringLiteral("Termin"), QStringLiteral("tDateTime"),
                                              QStringLiteral("03-MAR-2003 07:15:23"), 0, werte[2]);
        T_dataEreig::_Param_Uebergabe_Fuellen(QStringLiteral("Notiz"), QStringLiteral("tString"), QStringLiteral("x = y # (z)"), 0,
                                              werte[3]);
        aufloeser = T_dataEreig::_Aufloeser(liste, werte);
    }
};

void aufrufen(Routine r, const QString& text, const bedingung::Aufloeser& aufloeser)
{
    if (r == Routine::Bedingung) {
        const bedingung::Ergebnis e = bedingung::auswerten(text, aufloeser);
        Q_UNUSED(e);
    } else {
        const QString s = bedingung::referenzenErsetzen(text, aufloeser);
        Q_UNUSED(s);
    }
}

// This thread's CPU time; getrusage counts only in scheduler ticks.
double cpuMs()
{
    timespec t{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// Writes a buffer larger than the processor's last-level cache, so that the
// next call starts with none of its text or memory cached, as a condition
// read fresh from the database does: otherwise a text of 256k characters
// runs from the second-level cache and one of 1M from memory, and the ratio
// measures the caches rather than the routine.
void cacheLeeren()
{
    static std::vector<char> puffer(std::size_t(128) * 1024 * 1024);
    static char wert = 0;
    ++wert;
    for (std::size_t i = 0; i < puffer.size(); i += 64)
        puffer[i] = wert;
}

// CPU milliseconds of one call for each of the three texts: the median of
// `runden` calls, each after the cache was cleared, the texts taken in turn
// within each round so that a change in the machine's other work falls on
// all three alike. Calls under a millisecond, where that work weighs more,
// are taken as often as makes 50 ms for the shortest text, up to 51 times.
// One call of each before them, not counted, lets the process take the
// memory the routine needs.
std::array<double, 3> zeitenMs(Routine r, const std::array<QString, 3>& texte, const bedingung::Aufloeser& aufloeser,
                               int runden)
{
    const double t = cpuMs();
    aufrufen(r, texte[0], aufloeser);
    const double erste = qMax(cpuMs() - t, 0.001);
    for (int i = 1; i < 3; ++i)
        aufrufen(r, texte[i], aufloeser);
    const int anzahl = qMax(runden, qMin(51, int(50 / erste)));
    std::array<QVector<double>, 3> zeiten;
    for (int runde = 0; runde < anzahl; ++runde)
        for (int i = 0; i < 3; ++i) {
            cacheLeeren();
            const double t0 = cpuMs();
            aufrufen(r, texte[i], aufloeser);
            zeiten[i] << cpuMs() - t0;
        }
    return {bench::median(zeiten[0]), bench::median(zeiten[1]), bench::median(zeiten[2])};
}

// Instructions inside the routine for one call, counted by callgrind in a
// run of this program with --einmal; -1 when valgrind failed.
double instruktionen(const QString& programm, Routine r, const Art& art, qsizetype laenge)
{
    QTemporaryDir ordner;
    const QString aus = ordner.filePath(QStringLiteral("callgrind.out"));
    const QString funktion = r == Routine::Bedingung ? QStringLiteral("zv::bedingung::auswerten*")
                                                     : QStringLiteral("zv::bedingung::referenzenErsetzen*");
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(QStringLiteral("valgrind"),
            {QStringLiteral("--tool=callgrind"), QStringLiteral("--quiet"), QStringLiteral("--callgrind-out-file=") + aus,
             QStringLiteral("--toggle-collect=") + funktion, programm, QStringLiteral("--einmal"), QStringLiteral("--art"),
             QString::fromUtf8(art.name), QStringLiteral("--laenge"), QString::number(laenge), QStringLiteral("--routine"),
             QString::fromUtf8(routinenName(r))});
    if (!p.waitForFinished(-1) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return -1;
    QFile f(aus);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    while (!f.atEnd()) {
        const QByteArray zeile = f.readLine().trimmed();
        if (zeile.startsWith("summary:") || zeile.startsWith("totals:"))
            return zeile.mid(zeile.indexOf(':') + 1).trimmed().toDouble();
    }
    return -1;
}

QString last()
{
    QFile f(QStringLiteral("/proc/loadavg"));
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("?");
    return QString::fromLatin1(f.readAll()).section(QLatin1Char(' '), 0, 2);
}

const Art* artFinden(const QString& name)
{
    for (const Art& a : kArten)
        if (name == QLatin1String(a.name))
            return &a;
    return nullptr;
}

// The growth table; false when a ratio missed the goal.
bool wachstum(QTextStream& out, const QList<const Art*>& arten, qsizetype bis, int runden, const QString& programm,
              bool zaehlen)
{
    const Ereignis ereignis;
    const qsizetype groessen[] = {bis / 4, bis / 2, bis};
    bool erreicht = true;
    out << "Wachstum, CPU-Zeit je Aufruf [ms], Median aus mindestens " << runden << " Runden; Zeichen " << groessen[0] << " / "
        << groessen[1] << " / " << groessen[2] << "; Last vorher " << last() << Qt::endl;
    out << QStringLiteral("%1 %2 %3 %4 %5 %6 %7").arg(QStringLiteral("Art"), -14).arg(QStringLiteral("Routine"), -14)
               .arg(QStringLiteral("t(n/4)"), 10).arg(QStringLiteral("t(n/2)"), 10).arg(QStringLiteral("t(n)"), 10)
               .arg(QStringLiteral("2n/n"), 6).arg(QStringLiteral("2n/n"), 6)
        << (zaehlen ? QStringLiteral("   Instr. n/4, n/2, n; 2n/n, 2n/n") : QString()) << Qt::endl;
    for (const Art* art : arten) {
        std::array<QString, 3> texte;
        for (int i = 0; i < 3; ++i)
            texte[i] = art->bauen(groessen[i]);
        for (Routine r : {Routine::Bedingung, Routine::Reaktionstext}) {
            const std::array<double, 3> t = zeitenMs(r, texte, ereignis.aufloeser, runden);
            const bool gut = t[1] <= kZielVerhaeltnis * t[0] && t[2] <= kZielVerhaeltnis * t[1];
            out << QStringLiteral("%1 %2 %3 %4 %5 %6 %7").arg(QString::fromUtf8(art->name), -14)
                       .arg(QString::fromUtf8(routinenName(r)), -14)
                       .arg(t[0], 10, 'f', 3).arg(t[1], 10, 'f', 3).arg(t[2], 10, 'f', 3)
                       .arg(bench::verhaeltnis(t[1], t[0]), 6).arg(bench::verhaeltnis(t[2], t[1]), 6);
            if (zaehlen) {
                double z[3];
                for (int i = 0; i < 3; ++i)
                    z[i] = instruktionen(programm, r, *art, groessen[i]);
                const bool gezaehlt = z[0] > 0 && z[1] > 0 && z[2] > 0;
                out << QStringLiteral("   %1 %2 %3; %4 %5").arg(z[0], 0, 'f', 0).arg(z[1], 0, 'f', 0).arg(z[2], 0, 'f', 0)
                           .arg(bench::verhaeltnis(z[1], z[0]), bench::verhaeltnis(z[2], z[1]));
                if (!gezaehlt)
                    out << " (valgrind fehlt oder scheiterte)";
            }
            out << (gut ? "" : "  verfehlt") << Qt::endl;
            erreicht = erreicht && gut;
        }
    }
    out << "Last nachher " << last() << "; Ziel 2n/n <= " << kZielVerhaeltnis << ": " << bench::ziel(erreicht) << Qt::endl;
    return erreicht;
}

// The fuzz corpus; false when a text up to 10 kB took 10 ms or more.
bool korpus(QTextStream& out, int anzahl)
{
    test::BedingungsMutator mutator(20261218);
    const bedingung::Aufloeser aufloeser = test::fuzzAufloeser();
    QVector<double> zeiten;
    zeiten.reserve(anzahl);
    double langsamste = 0, langeMsJeMb = 0;
    qsizetype laenge = 0, lange = 0, laengsteLange = 0;
    for (int i = 0; i < anzahl; ++i) {
        const QString text = mutator.naechste();
        // The best of three runs: a text's own time, not the machine's
        // other work.
        double ms = 0;
        for (int lauf = 0; lauf < 3; ++lauf) {
            QElapsedTimer uhr;
            uhr.start();
            aufrufen(Routine::Bedingung, text, aufloeser);
            const double t = uhr.nsecsElapsed() / 1e6;
            ms = lauf == 0 ? t : qMin(ms, t);
        }
        if (text.size() > 10240) {
            ++lange;
            laengsteLange = qMax(laengsteLange, text.size());
            langeMsJeMb = qMax(langeMsJeMb, ms * 1048576.0 / double(text.size()));
            continue;
        }
        zeiten << ms;
        if (ms > langsamste) {
            langsamste = ms;
            laenge = text.size();
        }
    }
    QVector<double> sortiert = zeiten;
    std::sort(sortiert.begin(), sortiert.end());
    const double p99 = sortiert.isEmpty() ? 0 : sortiert.at(qMin<qsizetype>(sortiert.size() - 1, qsizetype(sortiert.size() * 0.99)));
    out << "Korpus: " << anzahl << " Texte; bis 10 kB (" << zeiten.size() << "): Median "
        << QString::number(bench::median(zeiten), 'f', 4) << " ms, 99 % " << QString::number(p99, 'f', 4)
        << " ms, langsamster " << QString::number(langsamste, 'f', 3) << " ms (" << laenge
        << " Zeichen); Ziel < 10 ms: " << bench::ziel(langsamste < 10) << Qt::endl;
    out << "Korpus: " << lange << " Texte ueber 10 kB (bis " << laengsteLange << " Zeichen), langsamster "
        << QString::number(langeMsJeMb, 'f', 1) << " ms je 1 MB Zeichen" << Qt::endl;
    return langsamste < 10;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser p;
    p.addHelpOption();
    p.addOption({QStringLiteral("bis"), QStringLiteral("groesste Textlaenge (Zeichen)"), QStringLiteral("n"), QStringLiteral("1048576")});
    p.addOption({QStringLiteral("runden"), QStringLiteral("Runden je Messung (mindestens 3)"), QStringLiteral("r"), QStringLiteral("5")});
    p.addOption({QStringLiteral("art"), QStringLiteral("nur diese Art von Text"), QStringLiteral("name")});
    p.addOption({QStringLiteral("instruktionen"), QStringLiteral("auch Instruktionen zaehlen (valgrind)")});
    p.addOption({QStringLiteral("anzahl"), QStringLiteral("Texte des Fuzz-Korpus (0: keiner)"), QStringLiteral("n"), QStringLiteral("100000")});
    // One call for callgrind (see instruktionen()).
    p.addOption({QStringLiteral("einmal"), QStringLiteral("intern: ein Aufruf")});
    p.addOption({QStringLiteral("laenge"), QStringLiteral("intern"), QStringLiteral("n")});
    p.addOption({QStringLiteral("routine"), QStringLiteral("intern"), QStringLiteral("name")});
    p.process(app);
    QTextStream& out = konsoleAus();

    QList<const Art*> arten;
    if (p.isSet(QStringLiteral("art"))) {
        const Art* a = artFinden(p.value(QStringLiteral("art")));
        if (!a) {
            konsoleFehler() << "Unbekannte Art: " << p.value(QStringLiteral("art")) << Qt::endl;
            return 2;
        }
        arten << a;
    } else {
        for (const Art& a : kArten)
            arten << &a;
    }

    if (p.isSet(QStringLiteral("einmal"))) {
        const Ereignis ereignis;
        const QString text = arten.first()->bauen(p.value(QStringLiteral("laenge")).toLongLong());
        aufrufen(p.value(QStringLiteral("routine")) == QLatin1String("Bedingung") ? Routine::Bedingung : Routine::Reaktionstext,
                 text, ereignis.aufloeser);
        return 0;
    }

    const int bis = bench::positiveZahl(p, QStringLiteral("bis"));
    const int runden = bench::positiveZahl(p, QStringLiteral("runden"));
    bool ok = false;
    const int anzahl = p.value(QStringLiteral("anzahl")).toInt(&ok);
    if (bis < 0 || runden < 0 || !ok || anzahl < 0) {
        if (!ok || anzahl < 0)
            konsoleFehler() << "--anzahl muss eine Zahl ab 0 sein." << Qt::endl;
        return 2;
    }
    if (runden < 3) {
        konsoleFehler() << "--runden muss mindestens 3 sein." << Qt::endl;
        return 2;
    }
    // Freed memory stays with the process: with glibc's moving thresholds a
    // call's temporaries were handed back to the kernel at some sizes and
    // not at others, and every call then paid page faults that the shared
    // machine's load makes ten times dearer, which measured the kernel
    // rather than the routine (the first, uncounted call of each size still
    // pays them).
    ::mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    ::mallopt(M_TRIM_THRESHOLD, 1024 * 1024 * 1024);
    out << "bench_bedingung (" << ZV_BUILD_TYPE << "), " << bench::prozessor() << Qt::endl;
    const bool gewachsen = wachstum(out, arten, bis, runden, QCoreApplication::applicationFilePath(),
                                    p.isSet(QStringLiteral("instruktionen")));
    const bool schnell = anzahl == 0 || korpus(out, anzahl);
    return gewachsen && schnell ? 0 : 3;
}

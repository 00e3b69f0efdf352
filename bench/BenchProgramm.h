#pragma once

#include <QString>

class QCommandLineParser;

namespace zv::bench {

// The customer number of the benches' program folders.
inline constexpr int kBenchKundenNr = 4711;

// A program folder on a copy of a generated database, so the original stays
// as it is: Zelvaris.ini with the customer number and the scrambled
// password, the database brought to the current schema where older
// generated files differ (the combined activities as a view, the search name
// index with the number).
void programmordnerEinrichten(const QString& ordner, const QString& quelle, const QString& passwort);

// The options of the benches that run the program on such a folder: --datei
// (the address database of bench_adressfilter by default) and --runden.
void programmBenchOptionen(QCommandLineParser& p, const QString& runden);

} // namespace zv::bench

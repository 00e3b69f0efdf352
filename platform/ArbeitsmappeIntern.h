#pragma once

// What the workbook readers share: .xlsx (Arbeitsmappe.cpp) and .xls
// (ArbeitsmappeXls.cpp). Not for callers of Arbeitsmappe.

#include "platform/Arbeitsmappe.h"

#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <QVariant>

#include <memory>

namespace zv::mappe {

ArbeitsmappenFehler fehler(const QString& text);

// A whole number in ASCII digits; -1 for anything else or beyond int.
int ganzzahl(QByteArrayView ziffern);
int ganzzahl(QStringView ziffern);

// How a number cell is shown, by its number format.
enum class Zahlformat : unsigned char { Zahl, Datum, DatumZeit, Zeit };

// The kind of a format code: its first section with quoted texts, escaped
// and padding characters and bracketed parts ([Red], [$-407]) left out.
// Elapsed times ([h]:mm) are durations and stay numbers.
Zahlformat formatArt(const QString& code);
// The kind of a built-in number format by its number.
Zahlformat eingebautesFormat(int id);
// A serial day number as a date, date and time or time; a number for
// Zahlformat::Zahl and for what lies outside 1900 (1904) to 9999.
QVariant datumswert(double serie, Zahlformat art, bool system1904);

// The .xlsx at `lesePfad`, named `pfad`; `halter` is kept as long as the
// workbook (the folder of a converted copy).
std::unique_ptr<Arbeitsmappe> xlsxOeffnen(const QString& pfad, const QString& lesePfad,
                                          std::shared_ptr<const void> halter);
// An .xls file: see Arbeitsmappe.h.
std::unique_ptr<Arbeitsmappe> xlsOeffnen(const QString& pfad);

} // namespace zv::mappe

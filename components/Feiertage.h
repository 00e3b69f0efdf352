#pragma once

// German public holidays per federal state, Easter Sunday, the check of a
// typed date text and the colour helpers of the calendar's painting. Plain
// routines without state.

#include <QColor>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>

#include <optional>

namespace zv {

// Stored as the position; KeinBundesland has no holidays.
enum class TBundesland : quint8 {
    BadenWuerttemberg = 0,
    Bayern = 1,
    Berlin = 2,
    Brandenburg = 3,
    Bremen = 4,
    Hamburg = 5,
    Hessen = 6,
    MecklenburgVorpommern = 7,
    Niedersachsen = 8,
    NordrheinWestfalen = 9,
    RheinlandPfalz = 10,
    Saarland = 11,
    Sachsen = 12,
    SachsenAnhalt = 13,
    SchleswigHolstein = 14,
    Thueringen = 15,
    KeinBundesland = 16,
};

struct Feiertag
{
    QDate datum;
    QString name;
};

// The public holidays of one state in one year, in date order. Where two
// fall on one day, the later entry's name is the one GetHoliday reports.
QList<Feiertag> Holidays(TBundesland state, int year);

// True when date is a public holiday of state; name is then its name and
// is left unchanged otherwise.
bool GetHoliday(TBundesland state, QString& name, const QDate& date);
bool IsHoliday(TBundesland state, const QDate& date);

// Easter Sunday of a year of the Gregorian calendar; an invalid date for
// years the date type cannot hold.
QDate EasterSunday(int year);

// "dd.mm.yy..." in form: the third and sixth characters are "." and the
// six day, month and year characters around them are digits.
bool HasDateTextFormat(const QString& text);
// A real date as "dd.mm.yyyy" or "dd.mm.yy", optionally followed by a blank
// and a time "hh:nn" or "hh:nn:ss"; nothing else.
bool IsValidDateText(const QString& text);
// The date and time of a text that IsValidDateText accepts. A two-digit
// year below 50 lies in 20xx, otherwise in 19xx.
std::optional<QDateTime> DateTextToDateTime(const QString& text);
// "dd.mm.yyyy"; empty for an invalid date.
QString DateText(const QDate& date);

// Lightens (percent > 0) or darkens (percent <= 0) a colour; each channel
// stays within 0 to 255.
QColor ShadeColor(const QColor& color, int percent);
// Luma (ITU-R BT.709) of a colour, 0 to 255.
int ColorLuminance(const QColor& color);

QVariant VarIfThen(bool condition, const QVariant& trueValue, const QVariant& falseValue);

} // namespace zv

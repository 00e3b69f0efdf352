/*
 * Calculates German public holidays from a year and a state, converts typed date text to a date,
 * and does small colour arithmetic, with no stored state between calls. Holidays builds a fresh
 * list on each call: fixed dates directly, movable ones as offsets from EasterSunday, then sorted
 * by date. GetHoliday searches that list and IsHoliday only asks GetHoliday. For text,
 * DateTextToDateTime checks the outline with HasDateTextFormat before it reads single characters,
 * and IsValidDateText accepts exactly what that conversion accepts.
 */
#include "components/Feiertage.h"

#include <QTime>

#include <algorithm>
#include <initializer_list>

namespace zv {

namespace {

using B = TBundesland;

bool in(TBundesland state, std::initializer_list<TBundesland> states)
{
    return std::find(states.begin(), states.end(), state) != states.end();
}

// Buss- und Bettag: the Wednesday before 23 November.
QDate bussUndBettag(int year)
{
    // 22 November is the latest possible day, and the modulo gives the days back to the Wednesday
    // on or before it (dayOfWeek 3). In 2024 the 22nd is a Friday, so (5 - 3 + 7) % 7 = 2 leads to
    // 20 November; on a Wednesday the result is 0 and the 22nd itself stands.
    const QDate d(year, 11, 22);
    return d.addDays(-((d.dayOfWeek() - 3 + 7) % 7));
}

bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// Two digits at pos, or -1.
int twoDigits(const QString& text, qsizetype pos)
{
    if (pos + 2 > text.size() || !isDigit(text[pos]) || !isDigit(text[pos + 1]))
        return -1;
    return text[pos].digitValue() * 10 + text[pos + 1].digitValue();
}

// "hh:nn" or "hh:nn:ss"; an invalid time otherwise.
QTime parseTime(const QString& text)
{
    // Only these two lengths pass, which is what makes the fixed positions below valid, including
    // the direct access to text[2] and text[5].
    if (text.size() != 5 && text.size() != 8)
        return {};
    const int h = twoDigits(text, 0);
    const int n = twoDigits(text, 3);
    const int s = text.size() == 8 ? twoDigits(text, 6) : 0;
    if (text[2] != u':' || (text.size() == 8 && text[5] != u':'))
        return {};
    // The lower bounds also catch the -1 that twoDigits returns for anything but digits. 24:00 is
    // refused, as is a leap second.
    if (h < 0 || h > 23 || n < 0 || n > 59 || s < 0 || s > 59)
        return {};
    return QTime(h, n, s);
}

} // namespace

QList<Feiertag> Holidays(TBundesland state, int year)
{
    QList<Feiertag> result;
    // Several rules below test only the year, so without this return KeinBundesland would receive
    // the nationwide days.
    if (state == B::KeinBundesland)
        return result;
    const QDate easter = EasterSunday(year);
    if (!easter.isValid())
        return result;
    // The order of the add calls matters only where two entries share a date: the later one
    // supplies the name in GetHoliday.
    const auto add = [&](const QDate& date, const QString& name) { result.append({date, name}); };

    add(QDate(year, 1, 1), QStringLiteral("Neujahr"));
    if (in(state, {B::BadenWuerttemberg, B::Bayern, B::SachsenAnhalt}))
        add(QDate(year, 1, 6), QStringLiteral("Heilige Drei Könige"));
    if ((state == B::Berlin && year >= 2019) || (state == B::MecklenburgVorpommern && year >= 2023))
        add(QDate(year, 3, 8), QStringLiteral("Internationaler Frauentag"));
    add(easter.addDays(-2), QStringLiteral("Karfreitag"));
    // The Sundays of Easter and Whitsun are public holidays by law in Brandenburg only.
    const bool sundayFeasts = state == B::Brandenburg;
    if (sundayFeasts)
        add(easter, QStringLiteral("Ostersonntag"));
    add(easter.addDays(1), QStringLiteral("Ostermontag"));
    add(QDate(year, 5, 1), QStringLiteral("Tag der Arbeit"));
    // Berlin's one-time holidays for the anniversaries of the end of the war.
    if (state == B::Berlin && (year == 2020 || year == 2025))
        add(QDate(year, 5, 8), QStringLiteral("Tag der Befreiung"));
    // After 1 May, so that Christi Himmelfahrt on 1 May keeps its own name.
    add(easter.addDays(39), QStringLiteral("Christi Himmelfahrt"));
    if (sundayFeasts)
        add(easter.addDays(49), QStringLiteral("Pfingstsonntag"));
    add(easter.addDays(50), QStringLiteral("Pfingstmontag"));
    if (in(state, {B::BadenWuerttemberg, B::Bayern, B::Hessen, B::NordrheinWestfalen,
                   B::RheinlandPfalz, B::Saarland}))
        add(easter.addDays(60), QStringLiteral("Fronleichnam"));
    if (state == B::Saarland)
        add(QDate(year, 8, 15), QStringLiteral("Mariä Himmelfahrt"));
    if (state == B::Thueringen && year >= 2019)
        add(QDate(year, 9, 20), QStringLiteral("Weltkindertag"));
    if (year >= 1990)
        add(QDate(year, 10, 3), QStringLiteral("Tag der Deutschen Einheit"));
    const bool reformationAlways = in(state, {B::Brandenburg, B::MecklenburgVorpommern, B::Sachsen,
                                              B::SachsenAnhalt, B::Thueringen});
    const bool reformationNorth = in(state, {B::Bremen, B::Hamburg, B::Niedersachsen,
                                             B::SchleswigHolstein});
    // The northern states have the day from 2018 on, so in 2017 they fall through to the one-time
    // entry like every state outside the first group.
    if (reformationAlways || (reformationNorth && year >= 2018))
        add(QDate(year, 10, 31), QStringLiteral("Reformationstag"));
    else if (year == 2017)
        add(QDate(year, 10, 31), QStringLiteral("Reformationstag (einmalig)"));
    if (in(state, {B::BadenWuerttemberg, B::Bayern, B::NordrheinWestfalen, B::RheinlandPfalz,
                   B::Saarland}))
        add(QDate(year, 11, 1), QStringLiteral("Allerheiligen"));
    // A holiday in every state until 1994, since then in Saxony only.
    if (state == B::Sachsen || year <= 1994)
        add(bussUndBettag(year), QStringLiteral("Buß- und Bettag"));
    add(QDate(year, 12, 25), QStringLiteral("1. Weihnachtstag"));
    add(QDate(year, 12, 26), QStringLiteral("2. Weihnachtstag"));

    // The list is not always built in date order: Easter on 22 March puts Christi Himmelfahrt on
    // 30 April, yet it is added after 1 May. The sort must be stable, because entries on one day
    // have to keep their order of adding.
    std::stable_sort(result.begin(), result.end(),
                     [](const Feiertag& a, const Feiertag& b) { return a.datum < b.datum; });
    return result;
}

bool GetHoliday(TBundesland state, QString& name, const QDate& date)
{
    if (!date.isValid())
        return false;
    bool found = false;
    // There is no early exit, so the last match wins. In 2008 Easter fell on 23 March and 1 May
    // was also Christi Himmelfahrt, which is the name reported.
    for (const Feiertag& f : Holidays(state, date.year())) {
        if (f.datum == date) {
            name = f.name;
            found = true;
        }
    }
    return found;
}

bool IsHoliday(TBundesland state, const QDate& date)
{
    QString name;
    return GetHoliday(state, name, date);
}

QDate EasterSunday(int year)
{
    if (year < 1)
        return {};
    // The anonymous Gregorian computus (Meeus/Jones/Butcher), valid for
    // every Gregorian year; 64-bit so that no year of QDate overflows.
    const qint64 y = year;
    const qint64 a = y % 19;
    const qint64 b = y / 100;
    const qint64 c = y % 100;
    const qint64 d = b / 4;
    const qint64 e = b % 4;
    const qint64 f = (b + 8) / 25;
    const qint64 g = (b - f + 1) / 3;
    const qint64 h = (19 * a + b - d - g + 15) % 30;
    const qint64 i = c / 4;
    const qint64 k = c % 4;
    const qint64 l = (32 + 2 * e + 2 * i - h - k) % 7;
    const qint64 m = (a + 11 * h + 22 * l) / 451;
    const qint64 n = h + l - 7 * m + 114;
    // n holds month and day together. For 2024, h = 4, l = 5 and m = 0 give n = 123; 123 / 31 = 3
    // and 123 % 31 + 1 = 31, so Easter is 31 March.
    return QDate(year, int(n / 31), int(n % 31) + 1);
}

bool HasDateTextFormat(const QString& text)
{
    // The length test comes first, so every position read here and in the loop exists.
    if (text.size() < 8 || text[2] != u'.' || text[5] != u'.')
        return false;
    for (qsizetype pos : {0, 1, 3, 4, 6, 7}) {
        if (!isDigit(text[pos]))
            return false;
    }
    return true;
}

std::optional<QDateTime> DateTextToDateTime(const QString& text)
{
    if (!HasDateTextFormat(text))
        return std::nullopt;
    qsizetype yearEnd = 6;
    while (yearEnd < text.size() && isDigit(text[yearEnd]))
        ++yearEnd;
    const qsizetype yearDigits = yearEnd - 6;
    // The outline guarantees two year digits, but the scan may have found more. Three digits, or
    // five and above, are refused.
    if (yearDigits != 2 && yearDigits != 4)
        return std::nullopt;
    int year = text.mid(6, yearDigits).toInt();
    // "49" becomes 2049 and "50" becomes 1950. A year typed with four digits is taken as it is.
    if (yearDigits == 2)
        year += year < 50 ? 2000 : 1900;
    // QDate itself knows the month lengths and leap years; there is no year 0.
    const QDate date(year, twoDigits(text, 3), twoDigits(text, 0));
    if (year < 1 || !date.isValid())
        return std::nullopt;
    QTime time(0, 0);
    if (yearEnd < text.size()) {
        if (text[yearEnd] != u' ')
            return std::nullopt;
        // A blank with nothing after it passes an empty text here, which parseTime refuses, so the
        // whole input is rejected and not read as midnight.
        time = parseTime(text.mid(yearEnd + 1));
        if (!time.isValid())
            return std::nullopt;
    }
    return QDateTime(date, time);
}

bool IsValidDateText(const QString& text)
{
    return DateTextToDateTime(text).has_value();
}

QString DateText(const QDate& date)
{
    return date.isValid() ? date.toString(QStringLiteral("dd.MM.yyyy")) : QString();
}

QColor ShadeColor(const QColor& color, int percent)
{
    // Darkening scales the channel: 200 at -50 gives 100. Lightening adds a share of the distance
    // to 256: 56 at 50 gives 56 + 100 = 156. At 100 percent the result is 256, which the clamp
    // brings to 255. The new colour is opaque, since only the three channels are passed on.
    const auto shade = [percent](int c) {
        const double v = percent <= 0 ? c / 100.0 * (percent + 100)
                                      : (256 - c) / 100.0 * percent + c;
        return std::clamp(int(v), 0, 255);
    };
    const QColor rgb = color.toRgb();
    return QColor(shade(rgb.red()), shade(rgb.green()), shade(rgb.blue()));
}

// The weights add up to 10000 and the division truncates: pure green gives 7152 * 255 / 10000 =
// 182.
int ColorLuminance(const QColor& color)
{
    const QColor rgb = color.toRgb();
    // In ten-thousandths, so that white gives exactly 255.
    return (2126 * rgb.red() + 7152 * rgb.green() + 722 * rgb.blue()) / 10000;
}

// Unlike with the ?: operator, both values are evaluated before the call, so neither argument may
// depend on the condition being met.
QVariant VarIfThen(bool condition, const QVariant& trueValue, const QVariant& falseValue)
{
    return condition ? trueValue : falseValue;
}

} // namespace zv

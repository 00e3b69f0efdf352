#pragma once

#include <QVariant>

#include <optional>

namespace zv::db {

// A field value as the German user interface shows it: "12,50",
// "31.12.2024", "31.12.2024 14:05:00"; NULL is empty.
QString displayText(const QVariant& value);

struct Decimal;

// A number in a display format of the grids ("#,##0.00", "0.00",
// "###,###,###"): "0" a digit always shown, "#" a digit shown when needed,
// "." the decimal point, "," thousands separators; text around the digits
// (quoted or not) is kept; only the first section before ";" is used.
// German separators: 12345.5 in "#,##0.00" is "12.345,50".
QString formatNumber(const QString& format, const Decimal& value);

// A number typed the German way ("0,5", "1.234,5") or with a point ("0.5");
// empty when the text is no number.
std::optional<Decimal> numberFromText(const QString& text);

// Whether the value is a number of any type (integers, floating point, Decimal).
bool isNumber(const QVariant& value);

// Loose comparison as locating and change detection need it: numbers by
// value whatever their type, texts exactly or without regard to case.
bool sameValue(const QVariant& a, const QVariant& b, bool caseInsensitive = false);

} // namespace zv::db

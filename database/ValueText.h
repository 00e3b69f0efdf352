#pragma once

#include <QVariant>

namespace zv::db {

// A field value as the German user interface shows it: "12,50",
// "31.12.2024", "31.12.2024 14:05:00"; NULL is empty.
QString displayText(const QVariant& value);

// Whether the value is a number of any type (integers, floating point, Decimal).
bool isNumber(const QVariant& value);

// Loose comparison as locating and change detection need it: numbers by
// value whatever their type, texts exactly or without regard to case.
bool sameValue(const QVariant& a, const QVariant& b, bool caseInsensitive = false);

} // namespace zv::db

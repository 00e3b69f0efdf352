#pragma once

#include <QMetaType>
#include <QString>

#include <optional>

namespace zv::db {

// A fixed-point number as NUMERIC/DECIMAL columns hold it: units * 10^-scale.
// Kept exact so that 0,29 stays 0,29 on its way through the program.
struct Decimal
{
    qint64 units = 0;
    int scale = 0;

    static std::optional<Decimal> fromString(const QString& text);
    static Decimal fromDouble(double value, int scale);

    // Same value with another number of decimals, rounded half away from zero.
    // Empty when the result does not fit into 64 bits.
    std::optional<Decimal> rescaled(int newScale) const;
    // The same, but cut towards zero instead of rounded.
    std::optional<Decimal> truncated(int newScale) const;

    double toDouble() const;
    QString toString(QChar decimalSeparator = QLatin1Char('.')) const;

    friend bool operator==(const Decimal& a, const Decimal& b);
};

} // namespace zv::db

Q_DECLARE_METATYPE(zv::db::Decimal)

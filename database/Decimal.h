#pragma once

#include <QMetaType>
#include <QString>

#include <compare>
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
    // An amount typed the German way ("1.234,56", "0,1", "-3"); empty when the
    // text is no number or carries more than maxDecimals decimals, so that
    // "1,005" is refused instead of being rounded behind the user's back.
    static std::optional<Decimal> fromAmountText(const QString& text, int maxDecimals = 2);

    // Exact sum and difference; empty when the result does not fit into 64 bits.
    std::optional<Decimal> plus(const Decimal& other) const;
    std::optional<Decimal> minus(const Decimal& other) const;

    // Same value with another number of decimals, rounded half away from zero.
    // Empty when the result does not fit into 64 bits.
    std::optional<Decimal> rescaled(int newScale) const;
    // The same, but cut towards zero instead of rounded.
    std::optional<Decimal> truncated(int newScale) const;

    double toDouble() const;
    QString toString(QChar decimalSeparator = QLatin1Char('.')) const;
    // German text in a grid display format: 10000 in "#,##0.00" is "10.000,00".
    QString formatted(const QString& format = QStringLiteral("#,##0.00")) const;

    // By value, whatever the scales: 0,30 == 0,3.
    friend bool operator==(const Decimal& a, const Decimal& b);
    friend std::strong_ordering operator<=>(const Decimal& a, const Decimal& b);
};

} // namespace zv::db

Q_DECLARE_METATYPE(zv::db::Decimal)

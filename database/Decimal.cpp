/*
 * Implements exact decimal arithmetic on a 64-bit integer and a count of decimals. Text is parsed
 * digit by digit, both ways of changing the scale share one helper, and sums and comparisons first
 * bring their operands to the larger scale in 128 bits. Parsing, rescaling and adding give an
 * empty result where the number would not fit, so callers have to check before they use it.
 */
#include "database/Decimal.h"

#include "database/ValueText.h"

#include <QVariant>

#include <cmath>
#include <limits>

namespace zv::db {

namespace {

// Fits into qint64 up to n = 18, which is why scales end there.
constexpr qint64 pow10(int n)
{
    qint64 r = 1;
    for (int i = 0; i < n; ++i)
        r *= 10;
    return r;
}

// Registers conversions so that QVariant::toDouble()/toString() work on a Decimal.
const bool registered = [] {
    QMetaType::registerConverter<Decimal, double>(&Decimal::toDouble);
    QMetaType::registerConverter<Decimal, QString>([](const Decimal& d) { return d.toString(); });
    return true;
}();

} // namespace

std::optional<Decimal> Decimal::fromString(const QString& input)
{
    (void)registered;
    const QString text = input.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    int i = 0;
    bool negative = false;
    if (text[0] == QLatin1Char('-') || text[0] == QLatin1Char('+')) {
        negative = text[0] == QLatin1Char('-');
        ++i;
    }
    qint64 units = 0;
    int scale = 0;
    bool seenSeparator = false;
    bool seenDigit = false;
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isDigit()) {
            // Tested before the multiplication, so that units * 10 plus a digit cannot overflow.
            // After 18 decimals a further digit is refused, even a zero.
            if (units > (std::numeric_limits<qint64>::max() - 9) / 10 || scale > 17)
                return std::nullopt;
            units = units * 10 + c.digitValue();
            if (seenSeparator)
                ++scale;
            seenDigit = true;
        } else if ((c == QLatin1Char(',') || c == QLatin1Char('.')) && !seenSeparator) {
            seenSeparator = true;
        } else {
            // A second separator ends here too: "1.234,56" is refused, while "1.234" reads as 1234
            // at scale 3.
            return std::nullopt;
        }
    }
    // A sign or separator alone is no number, but "5," gives 5 at scale 0 and ",5" gives 5 at
    // scale 1.
    if (!seenDigit)
        return std::nullopt;
    return Decimal{negative ? -units : units, scale};
}

Decimal Decimal::fromDouble(double value, int scale)
{
    // Rounding repairs the binary error: 0.29 * 100 comes out just below 29 and still gives 29
    // units. The scaled value must fit into qint64.
    return Decimal{static_cast<qint64>(std::llround(value * static_cast<double>(pow10(scale)))), scale};
}

namespace {

std::optional<Decimal> withScale(const Decimal& d, int newScale, bool round)
{
    if (newScale < 0 || newScale > 18)
        return std::nullopt;
    if (newScale == d.scale)
        return d;
    if (newScale > d.scale) {
        const qint64 f = pow10(newScale - d.scale);
        if (d.units != 0 && std::llabs(d.units) > std::numeric_limits<qint64>::max() / f)
            return std::nullopt;
        return Decimal{d.units * f, newScale};
    }
    const qint64 f = pow10(d.scale - newScale);
    qint64 q = d.units / f;
    const qint64 r = d.units % f;
    // Division cuts towards zero and the remainder keeps the sign of units. From scale 3 to 2,
    // -1255 gives q = -125 and r = -5, which rounds to -126; without rounding it stays -125.
    if (round && std::llabs(r) * 2 >= f)
        q += d.units < 0 ? -1 : 1;
    return Decimal{q, newScale};
}

} // namespace

std::optional<Decimal> Decimal::rescaled(int newScale) const
{
    return withScale(*this, newScale, true);
}

std::optional<Decimal> Decimal::truncated(int newScale) const
{
    return withScale(*this, newScale, false);
}

double Decimal::toDouble() const
{
    return static_cast<double>(units) / static_cast<double>(pow10(scale));
}

QString Decimal::toString(QChar decimalSeparator) const
{
    // Negated as unsigned, because the smallest qint64 has no positive counterpart.
    QString digits = QString::number(units < 0 ? -static_cast<quint64>(units) : static_cast<quint64>(units));
    if (scale > 0) {
        // Pads so that a digit stands before the separator: 5 at scale 2 becomes "005", then
        // "0.05".
        if (digits.size() <= scale)
            digits.prepend(QString(scale - digits.size() + 1, QLatin1Char('0')));
        digits.insert(digits.size() - scale, decimalSeparator);
    }
    if (units < 0)
        digits.prepend(QLatin1Char('-'));
    return digits;
}

std::optional<Decimal> Decimal::fromAmountText(const QString& text, int maxDecimals)
{
    const std::optional<Decimal> d = numberFromText(text);
    if (!d || d->scale > maxDecimals)
        return std::nullopt;
    return d;
}

namespace {

// Both units at the larger scale; 128 bits hold any 64-bit value times 10^18.
__extension__ using Int128 = __int128;

std::pair<Int128, Int128> aligned(const Decimal& a, const Decimal& b)
{
    const int s = std::max(a.scale, b.scale);
    return {static_cast<Int128>(a.units) * pow10(s - a.scale), static_cast<Int128>(b.units) * pow10(s - b.scale)};
}

std::optional<Decimal> fitted(Int128 units, int scale)
{
    if (units > std::numeric_limits<qint64>::max() || units < std::numeric_limits<qint64>::min())
        return std::nullopt;
    return Decimal{static_cast<qint64>(units), scale};
}

} // namespace

std::optional<Decimal> Decimal::plus(const Decimal& other) const
{
    const auto [x, y] = aligned(*this, other);
    return fitted(x + y, std::max(scale, other.scale));
}

std::optional<Decimal> Decimal::minus(const Decimal& other) const
{
    const auto [x, y] = aligned(*this, other);
    return fitted(x - y, std::max(scale, other.scale));
}

QString Decimal::formatted(const QString& format) const
{
    return formatNumber(format, *this);
}

bool operator==(const Decimal& a, const Decimal& b)
{
    const auto [x, y] = aligned(a, b);
    return x == y;
}

// Equal means equal in value, not in members: 3 at scale 1 and 30 at scale 2 both align to 30.
std::strong_ordering operator<=>(const Decimal& a, const Decimal& b)
{
    const auto [x, y] = aligned(a, b);
    return x <=> y;
}

} // namespace zv::db

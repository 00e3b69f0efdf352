#include "database/Decimal.h"

#include <QVariant>

#include <cmath>
#include <limits>

namespace zv::db {

namespace {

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
            if (units > (std::numeric_limits<qint64>::max() - 9) / 10 || scale > 17)
                return std::nullopt;
            units = units * 10 + c.digitValue();
            if (seenSeparator)
                ++scale;
            seenDigit = true;
        } else if ((c == QLatin1Char(',') || c == QLatin1Char('.')) && !seenSeparator) {
            seenSeparator = true;
        } else {
            return std::nullopt;
        }
    }
    if (!seenDigit)
        return std::nullopt;
    return Decimal{negative ? -units : units, scale};
}

Decimal Decimal::fromDouble(double value, int scale)
{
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
    QString digits = QString::number(units < 0 ? -static_cast<quint64>(units) : static_cast<quint64>(units));
    if (scale > 0) {
        if (digits.size() <= scale)
            digits.prepend(QString(scale - digits.size() + 1, QLatin1Char('0')));
        digits.insert(digits.size() - scale, decimalSeparator);
    }
    if (units < 0)
        digits.prepend(QLatin1Char('-'));
    return digits;
}

bool operator==(const Decimal& a, const Decimal& b)
{
    const int s = std::max(a.scale, b.scale);
    const auto x = a.rescaled(s);
    const auto y = b.rescaled(s);
    return x && y && x->units == y->units;
}

} // namespace zv::db

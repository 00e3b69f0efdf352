#include "database/ValueText.h"

#include "database/Decimal.h"

#include <QDateTime>
#include <QLocale>

namespace zv::db {

namespace {

double numberOf(const QVariant& v)
{
    if (v.metaType() == QMetaType::fromType<Decimal>())
        return v.value<Decimal>().toDouble();
    return v.toDouble();
}

} // namespace

bool isNumber(const QVariant& v)
{
    switch (v.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return v.metaType() == QMetaType::fromType<Decimal>();
    }
}

QString displayText(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return {};
    if (value.metaType() == QMetaType::fromType<Decimal>())
        return value.value<Decimal>().toString(QLatin1Char(','));
    switch (value.metaType().id()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return QLocale(QLocale::German, QLocale::Germany).toString(value.toDouble(), 'g', 15).remove(QLatin1Char('.'));
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("dd.MM.yyyy"));
    case QMetaType::QTime:
        return value.toTime().toString(QStringLiteral("HH:mm:ss"));
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        if (dt.time() == QTime(0, 0))
            return dt.toString(QStringLiteral("dd.MM.yyyy"));
        return dt.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"));
    }
    default:
        return value.toString();
    }
}

bool sameValue(const QVariant& a, const QVariant& b, bool caseInsensitive)
{
    const bool aNull = !a.isValid() || a.isNull();
    const bool bNull = !b.isValid() || b.isNull();
    if (aNull || bNull)
        return aNull && bNull;
    if (isNumber(a) && isNumber(b)) {
        if (a.metaType() == QMetaType::fromType<Decimal>() || b.metaType() == QMetaType::fromType<Decimal>()) {
            auto toDec = [](const QVariant& v) {
                if (v.metaType() == QMetaType::fromType<Decimal>())
                    return std::optional<Decimal>(v.value<Decimal>());
                if (v.metaType().id() == QMetaType::Double || v.metaType().id() == QMetaType::Float)
                    return std::optional<Decimal>(Decimal::fromDouble(v.toDouble(), 6));
                return std::optional<Decimal>(Decimal{v.toLongLong(), 0});
            };
            const auto x = toDec(a);
            const auto y = toDec(b);
            return x && y && *x == *y;
        }
        return numberOf(a) == numberOf(b);
    }
    if (a.metaType() == b.metaType() && a.metaType().id() != QMetaType::QString)
        return a == b;
    return QString::compare(displayText(a), displayText(b), caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive) == 0;
}

} // namespace zv::db

#include "database/ValueText.h"

#include "database/Decimal.h"

#include <QDateTime>
#include <QLocale>

#include <algorithm>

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

QString formatNumber(const QString& Format, const Decimal& Wert)
{
    // The first section, up to a ";" outside quotes.
    QString abschnitt;
    QChar anfuehrung;
    for (const QChar c : Format) {
        if (anfuehrung.isNull() && c == u';')
            break;
        if (c == u'"' || c == u'\'')
            anfuehrung = anfuehrung.isNull() ? c : (anfuehrung == c ? QChar() : anfuehrung);
        abschnitt += c;
    }
    // Text before and after the digits; quotes only mark literal text.
    auto istPlatzhalter = [](QChar c) { return c == u'0' || c == u'#'; };
    qsizetype erster = -1, letzter = -1;
    for (qsizetype i = 0; i < abschnitt.size(); ++i) {
        if (istPlatzhalter(abschnitt[i])) {
            if (erster < 0)
                erster = i;
            letzter = i;
        }
    }
    auto literal = [](QString t) { return t.remove(u'"').remove(u'\''); };
    if (erster < 0)
        return literal(abschnitt);
    const QString vorn = literal(abschnitt.left(erster));
    const QString hinten = literal(abschnitt.mid(letzter + 1));
    const QString muster = abschnitt.mid(erster, letzter - erster + 1);
    const qsizetype punkt = muster.indexOf(u'.');
    const QString ganz = punkt < 0 ? muster : muster.left(punkt);
    const QString bruch = punkt < 0 ? QString() : muster.mid(punkt + 1);
    const bool tausender = ganz.contains(u',');
    const int mindestGanz = static_cast<int>(ganz.count(u'0'));
    const int mindestBruch = static_cast<int>(bruch.count(u'0'));
    const int hoechstBruch = static_cast<int>(bruch.count(u'0') + bruch.count(u'#'));

    const std::optional<Decimal> gerundet = Wert.rescaled(hoechstBruch);
    if (!gerundet)
        return Wert.toString(QLatin1Char(','));
    const bool negativ = gerundet->units < 0;
    const QString ziffern = QString::number(negativ ? -static_cast<quint64>(gerundet->units)
                                                    : static_cast<quint64>(gerundet->units))
                                .rightJustified(hoechstBruch + 1, u'0');
    QString ganzTeil = ziffern.left(ziffern.size() - hoechstBruch);
    QString bruchTeil = ziffern.right(hoechstBruch);
    while (bruchTeil.size() > mindestBruch && bruchTeil.endsWith(u'0'))
        bruchTeil.chop(1);
    while (ganzTeil.startsWith(u'0'))
        ganzTeil.remove(0, 1);
    if (ganzTeil.size() < mindestGanz)
        ganzTeil = ganzTeil.rightJustified(mindestGanz, u'0');
    if (tausender) {
        for (qsizetype i = ganzTeil.size() - 3; i > 0; i -= 3)
            ganzTeil.insert(i, u'.');
    }
    QString zahl = ganzTeil;
    if (!bruchTeil.isEmpty())
        zahl += u',' + bruchTeil;
    const bool null = std::all_of(ziffern.begin(), ziffern.end(), [](QChar c) { return c == u'0'; });
    return (negativ && !null ? QStringLiteral("-") : QString()) + vorn + zahl + hinten;
}

std::optional<Decimal> numberFromText(const QString& text)
{
    QString t = text.trimmed();
    // Beside a decimal comma, points only group the thousands.
    if (t.contains(QLatin1Char(',')))
        t.remove(QLatin1Char('.'));
    return Decimal::fromString(t);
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

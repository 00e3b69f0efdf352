/*
 * Holds one process-wide optional fixed time that Jetzt() prefers to the system clock; Heute()
 * goes through Jetzt(), so a living FesteUhr shifts both.
 */
#include "components/Uhr.h"

namespace zv {

namespace {
std::optional<QDateTime>& festeZeit()
{
    static std::optional<QDateTime> zeit;
    return zeit;
}
} // namespace

QDateTime Jetzt()
{
    return festeZeit().value_or(QDateTime::currentDateTime());
}

QDate Heute()
{
    return Jetzt().date();
}

FesteUhr::FesteUhr(const QDateTime& jetzt)
    : m_vorher(festeZeit())
{
    festeZeit() = jetzt;
}

FesteUhr::~FesteUhr()
{
    festeZeit() = m_vorher;
}

} // namespace zv

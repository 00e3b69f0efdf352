/*
 * Builds the data layer's exception and sorts caught exceptions into lock conflicts and character
 * set failures by the engine codes they carry, so that callers need not parse message text.
 */
#include "database/DatabaseError.h"

namespace zv::db {

// The base class gets a UTF-8 copy for what(), while m_message keeps the QString itself.
DatabaseError::DatabaseError(const QString& message, const QString& sql, QList<long> codes, int sqlCode)
    : std::runtime_error(message.toStdString())
    , m_message(message)
    , m_sql(sql)
    , m_codes(std::move(codes))
    , m_sqlCode(sqlCode)
{
}

namespace {

constexpr long kSperrCodes[] = {335544345L, 335544336L, 335544451L};
constexpr long kZeichensatzCode = 335544565L;

} // namespace

bool istSperrKonflikt(const std::exception& e)
{
    const auto* fehler = dynamic_cast<const DatabaseError*>(&e);
    if (!fehler)
        return false;
    for (long code : kSperrCodes)
        if (fehler->hasCode(code))
            return true;
    return false;
}

bool istZeichensatzFehler(const std::exception& e)
{
    const auto* fehler = dynamic_cast<const DatabaseError*>(&e);
    return fehler && fehler->hasCode(kZeichensatzCode);
}

} // namespace zv::db

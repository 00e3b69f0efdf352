#include "database/DatabaseError.h"

namespace zv::db {

DatabaseError::DatabaseError(const QString& message, const QString& sql, QList<long> codes, int sqlCode)
    : std::runtime_error(message.toStdString())
    , m_message(message)
    , m_sql(sql)
    , m_codes(std::move(codes))
    , m_sqlCode(sqlCode)
{
}

} // namespace zv::db

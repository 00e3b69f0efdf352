#pragma once

#include <QList>
#include <QString>

#include <stdexcept>

namespace zv::db {

// The one exception type of the data layer. It carries the engine's message
// text unchanged (the guard triggers' texts must reach the error handling as
// they were raised), the engine's error codes and the statement text.
class DatabaseError : public std::runtime_error
{
public:
    explicit DatabaseError(const QString& message, const QString& sql = {},
                           QList<long> codes = {}, int sqlCode = 0);

    QString message() const { return m_message; }
    QString sql() const { return m_sql; }
    QList<long> codes() const { return m_codes; }
    int sqlCode() const { return m_sqlCode; }
    bool hasCode(long code) const { return m_codes.contains(code); }

private:
    QString m_message;
    QString m_sql;
    QList<long> m_codes;
    int m_sqlCode;
};

// Another transaction holds the row: lock conflict, deadlock or update
// conflict. False for any other exception.
bool istSperrKonflikt(const std::exception& e);
// A text the database's character set (WIN1252) cannot hold.
bool istZeichensatzFehler(const std::exception& e);

} // namespace zv::db

#pragma once

#include "reports/ReportDefinition.h"

#include <QHash>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <memory>

namespace zv::db {
class Connection;
class Transaction;
} // namespace zv::db

namespace zv::reports {

// The rows a report reads, one at a time, whether they come from a SELECT
// or from a data set the program registered under a connection name.
class Zeilenquelle
{
public:
    virtual ~Zeilenquelle() = default;
    // Column names in upper case, known before the first row is read.
    virtual QStringList spalten() const = 0;
    // Starts reading from the first row.
    virtual void starten() = 0;
    // The next row into `zeile`; false after the last.
    virtual bool naechste(QVector<QVariant>& zeile) = 0;
};

// The source for one data description of a report. `parameter` are the
// report's values by upper-case name; a statement binds those its ":NAME"s
// ask for, a registered selection's own values first. Throws
// db::DatabaseError or std::runtime_error with a German message (unknown
// connection, a data set where a selection is asked for, statement that is
// no SELECT, parameter without a value).
std::unique_ptr<Zeilenquelle> zeilenquelle(const Daten& daten, const QString& bericht, db::Connection* verbindung,
                                           db::Transaction* transaktion, const QHash<QString, QVariant>& parameter);

// A source without rows, for a report without main data.
std::unique_ptr<Zeilenquelle> leereZeilenquelle();

} // namespace zv::reports

#pragma once

#include "database/Decimal.h"
#include "umsatz/UmsatzAbfrage.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace zv::db {
class Connection;
class Transaction;
} // namespace zv::db

namespace zv::umsatz {

struct Balken
{
    QString beschriftung;
    db::Decimal wert;
};

// The bars of one grouping of the filtered turnover, summed exactly.
struct GrafikDaten
{
    QList<Balken> balken;
    db::Decimal gesamt;
    int punkteProSeite = 12;
    QString titelWort;   // "Vertretungen " …, empty for years and months
    QString fehlerText;  // the grouping's failure text when reading stopped; the bars read so far stay
    QString fehlerDetail; // the database's message then
};

// Reads the groups with one statement; labels come from its joins.
// Years and months: a final period summing to 0 gets no bar.
GrafikDaten grafikDaten(db::Connection* connection, db::Transaction* transaction, const UmsatzFilter& filter,
                        Gruppierung gruppierung);

// The chart's title lines: "Umsätze ", the grouping's word with the dates and
// the total, and with a firm filter "Vertretung: " and the firm's name.
QStringList grafikTitel(const GrafikDaten& daten, const UmsatzFilter& filter, const QString& firmenName);

} // namespace zv::umsatz

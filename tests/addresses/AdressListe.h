#pragma once

// The address numbers that the address filter's list statement finds, in
// the list's order, for the address filter tests.

#include "addresses/AdressFilter.h"
#include "database/DataSet.h"
#include "tests/support/TestDatenbank.h"

#include <QList>

namespace zv::test {

inline QList<int> nummern(TestDatenbank& db, const AdressFilterKriterien& k)
{
    db::DataSet ds(&db.verbindung(), &db.transaktion());
    AdressFilter(k).liste().binden(ds);
    ds.open();
    QList<int> ergebnis;
    for (ds.first(); !ds.eof(); ds.next())
        ergebnis.append(ds.value(QStringLiteral("NUMMER")).toInt());
    ds.close();
    return ergebnis;
}

} // namespace zv::test

#pragma once

// Steps the address window tests share.

#include "addresses/Adressen.h"

#include <QAbstractItemModel>
#include <QTableView>
#include <QTest>

namespace zv::test {

// Makes the list row with that search name current, as a click does.
inline void adresseWaehlen(TFAdressen* f, const QString& suchname)
{
    QAbstractItemModel* m = f->grdSuchnamen->model();
    for (int z = 0; z < m->rowCount(); ++z)
        if (m->index(z, 0).data().toString() == suchname) {
            f->grdSuchnamen->setCurrentIndex(m->index(z, 0));
            return;
        }
    QFAIL(qPrintable(QStringLiteral("nicht in der Liste: ") + suchname));
}

} // namespace zv::test

/*
 * Holds one statement with its own transaction for the data module and rebuilds both each time
 * verbinden is called with a connection.
 */
#include "addresses/dataAdress.h"

#include "database/Connection.h"
#include "database/Query.h"
#include "database/Transaction.h"

namespace zv {

T_dataAdress::T_dataAdress(QObject* parent)
    : Datenmodul(this, _dataAdress, QStringLiteral("_dataAdress"), parent)
{
}

void T_dataAdress::verbinden(db::Connection* IBZelvaris)
{
    // The statement goes before the transaction it was created on; deleting null is harmless on
    // the first call.
    delete IBSQL;
    delete ta_Data;
    ta_Data = new db::Transaction(IBZelvaris, this);
    ta_Data->setObjectName(QStringLiteral("ta_Data"));
    IBSQL = new db::Query(IBZelvaris, ta_Data, this);
    IBSQL->setObjectName(QStringLiteral("IBSQL"));
    // They go with the connection (the main window's).
    connect(IBZelvaris, &QObject::destroyed, this, [this] {
        delete IBSQL;
        IBSQL = nullptr;
        delete ta_Data;
        ta_Data = nullptr;
    });
}

} // namespace zv

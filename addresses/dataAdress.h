#pragma once

#include "core/Datenmodul.h"

#include <QObject>

namespace zv {

namespace db {
class Connection;
class Query;
class Transaction;
} // namespace db

class T_dataAdress;
inline T_dataAdress* _dataAdress = nullptr;

// Services of the address windows.
// Created once at start in its fixed place in the order of the data modules.
class T_dataAdress : public Datenmodul<T_dataAdress>
{
    Q_OBJECT

public:
    explicit T_dataAdress(QObject* parent = nullptr);

    // A statement on the program's connection in a transaction of its own,
    // not started until a statement runs; unfinished work is rolled back at
    // the end. Both exist once the connection does (verbinden).
    db::Query* IBSQL = nullptr;
    db::Transaction* ta_Data = nullptr;

    // Binds the statement to the program's connection, created after this module.
    void verbinden(db::Connection* IBZelvaris);
};

} // namespace zv

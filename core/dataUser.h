#pragma once

#include "core/Datenmodul.h"
#include "database/DataSet.h"
#include "database/Transaction.h"

#include <QObject>
#include <QPointer>
#include <QString>

namespace zv {


class T_dataUser;
inline T_dataUser* _dataUser = nullptr;

// The user rows of the program's users.
// Created once at start in its fixed place in the order of the data modules.
class T_dataUser : public Datenmodul<T_dataUser>
{
    Q_OBJECT

public:
    explicit T_dataUser(QObject* parent = nullptr);
    ~T_dataUser() override;

    // Ensures a USERDATEN row for the login name; an existing row and its
    // settings are kept. False after the error window.
    bool _Userdaten_User_Add(const QString& Name);

private:
    // Bound to the main window's connection at the first use.
    void verbinden();

    QPointer<db::Transaction> ta_Userdaten;
    QPointer<db::DataSet> qryUserDaten;
};

} // namespace zv

#pragma once

#include "core/Datenmodul.h"

#include <QObject>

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
};

} // namespace zv

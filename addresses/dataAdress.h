#pragma once

#include "core/Datenmodul.h"

#include <QObject>

namespace zv {

class T_dataAdress;
inline T_dataAdress* _dataAdress = nullptr;

// Services of the address windows.
// Created once at start in its fixed place in the order of the data modules.
class T_dataAdress : public Datenmodul<T_dataAdress>
{
    Q_OBJECT

public:
    explicit T_dataAdress(QObject* parent = nullptr);
};

} // namespace zv

#pragma once

#include "core/Datenmodul.h"

#include <QObject>

namespace zv {

class T_dataEreig;
inline T_dataEreig* _dataEreig = nullptr;

// The event engine.
// Created once at start in its fixed place in the order of the data modules.
class T_dataEreig : public Datenmodul<T_dataEreig>
{
    Q_OBJECT

public:
    explicit T_dataEreig(QObject* parent = nullptr);
};

} // namespace zv

#pragma once

#include "core/Datenmodul.h"

#include <QObject>

namespace zv {

class T_dataAufg;
inline T_dataAufg* _dataAufg = nullptr;

// Task services for the other windows.
// Created once at start in its fixed place in the order of the data modules.
class T_dataAufg : public Datenmodul<T_dataAufg>
{
    Q_OBJECT

public:
    explicit T_dataAufg(QObject* parent = nullptr);
};

} // namespace zv

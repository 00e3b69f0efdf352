#pragma once

#include "core/Datenmodul.h"

#include <QObject>

namespace zv {

class T_dataAktRea;
inline T_dataAktRea* _dataAktRea = nullptr;

// Actions and reactions: openers and placeholder filling.
// Created once at start in its fixed place in the order of the data modules.
class T_dataAktRea : public Datenmodul<T_dataAktRea>
{
    Q_OBJECT

public:
    explicit T_dataAktRea(QObject* parent = nullptr);
};

} // namespace zv

#pragma once

#include "core/Datenmodul.h"

#include <QObject>

namespace zv {

class T_dataOleOffice;
inline T_dataOleOffice* _dataOleOffice = nullptr;

// Office documents, calendar entries and workbooks.
// Created once at start in its fixed place in the order of the data modules.
class T_dataOleOffice : public Datenmodul<T_dataOleOffice>
{
    Q_OBJECT

public:
    explicit T_dataOleOffice(QObject* parent = nullptr);
};

} // namespace zv

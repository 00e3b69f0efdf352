#pragma once

#include "core/Datenmodul.h"

#include <QObject>

namespace zv {

class T_dataReport;
inline T_dataReport* _dataReport = nullptr;

// Report set-up for the printing windows.
// Created once at start in its fixed place in the order of the data modules.
class T_dataReport : public Datenmodul<T_dataReport>
{
    Q_OBJECT

public:
    explicit T_dataReport(QObject* parent = nullptr);
};

} // namespace zv

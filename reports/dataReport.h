#pragma once

#include "core/Datenmodul.h"

#include <QObject>

namespace zv {

class TRavePrintDialog;
class T_dataReport;
inline T_dataReport* _dataReport = nullptr;

// Report set-up for the printing windows.
// Created once at start in its fixed place in the order of the data modules.
class T_dataReport : public Datenmodul<T_dataReport>
{
    Q_OBJECT

public:
    explicit T_dataReport(QObject* parent = nullptr);

    // Report folder and the logged-in user for a print run ("<Alle>" and
    // "Allgemein" when no user is logged in).
    void _RavePrintDialog_Einstellen(TRavePrintDialog& Dialog);
};

} // namespace zv

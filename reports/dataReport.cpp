#include "reports/dataReport.h"

namespace zv {

T_dataReport::T_dataReport(QObject* parent)
    : Datenmodul(this, _dataReport, QStringLiteral("_dataReport"), parent)
{
}

} // namespace zv

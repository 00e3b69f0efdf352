#include "reports/dataReport.h"

namespace zv {

T_dataReport::T_dataReport(QObject* parent)
    : Datenmodul(_dataReport, QStringLiteral("_dataReport"), parent)
{
}

} // namespace zv

#include "activities/dataAufg.h"

namespace zv {

T_dataAufg::T_dataAufg(QObject* parent)
    : Datenmodul(this, _dataAufg, QStringLiteral("_dataAufg"), parent)
{
}

} // namespace zv

#include "activities/dataEreig.h"

namespace zv {

T_dataEreig::T_dataEreig(QObject* parent)
    : Datenmodul(this, _dataEreig, QStringLiteral("_dataEreig"), parent)
{
}

} // namespace zv

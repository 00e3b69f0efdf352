#include "addresses/dataAdress.h"

namespace zv {

T_dataAdress::T_dataAdress(QObject* parent)
    : Datenmodul(this, _dataAdress, QStringLiteral("_dataAdress"), parent)
{
}

} // namespace zv

#include "activities/dataOleOffice.h"

namespace zv {

T_dataOleOffice::T_dataOleOffice(QObject* parent)
    : Datenmodul(this, _dataOleOffice, QStringLiteral("_dataOleOffice"), parent)
{
}

} // namespace zv

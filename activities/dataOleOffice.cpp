#include "activities/dataOleOffice.h"

namespace zv {

T_dataOleOffice::T_dataOleOffice(QObject* parent)
    : Datenmodul(_dataOleOffice, QStringLiteral("_dataOleOffice"), parent)
{
}

} // namespace zv

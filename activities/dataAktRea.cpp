#include "activities/dataAktRea.h"

namespace zv {

T_dataAktRea::T_dataAktRea(QObject* parent)
    : Datenmodul(this, _dataAktRea, QStringLiteral("_dataAktRea"), parent)
{
}

} // namespace zv

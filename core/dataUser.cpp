#include "core/dataUser.h"

namespace zv {

T_dataUser::T_dataUser(QObject* parent)
    : Datenmodul(this, _dataUser, QStringLiteral("_dataUser"), parent)
{
}

} // namespace zv

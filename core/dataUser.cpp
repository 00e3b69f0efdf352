#include "core/dataUser.h"

namespace zv {

T_dataUser::T_dataUser(QObject* parent)
    : Datenmodul(_dataUser, QStringLiteral("_dataUser"), parent)
{
}

} // namespace zv

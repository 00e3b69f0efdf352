#include "core/dataAdmin.h"

namespace zv {

T_dataAdmin::T_dataAdmin(QObject* parent)
    : Datenmodul(_dataAdmin, QStringLiteral("_dataAdmin"), parent)
{
}

} // namespace zv

#include "core/dataAdmin.h"

#include "core/Haupt.h"

#include <QAction>
#include <QLabel>

namespace zv {

T_dataAdmin::T_dataAdmin(QObject* parent)
    : Datenmodul(this, _dataAdmin, QStringLiteral("_dataAdmin"), parent)
{
}

void T_dataAdmin::_AdminModus_Setzen(bool Ein)
{
    AdminModus = Ein;
    if (!FHaupt)
        return;
    if (Ein) {
        FHaupt->lStatusAdmin->setText(QStringLiteral("Admin !"));
        FHaupt->mnuSicherheitseinstellung->setEnabled(true);
    } else {
        FHaupt->lStatusAdmin->clear();
    }
}

} // namespace zv

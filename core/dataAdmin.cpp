/*
 * Keeps the administrator mode flag, checks an entered password against the hash taken from the
 * protected settings at construction, and shows the mode in the main window.
 */
#include "core/dataAdmin.h"

#include "core/Admin.h"
#include "core/Haupt.h"
#include "core/dataGlobal.h"
#include "platform/PasswordHash.h"
#include "platform/Prompt.h"

#include <QAction>
#include <QLabel>

namespace zv {

T_dataAdmin::T_dataAdmin(QObject* parent)
    : Datenmodul(this, _dataAdmin, QStringLiteral("_dataAdmin"), parent)
{
    // Without _dataGlobal the hash stays empty, so that module has to be created first.
    if (_dataGlobal)
        AdminPasswort = _dataGlobal->Einstellungen.adminPasswortHash;
}

bool T_dataAdmin::passwortStimmt(const QString& text) const
{
    // Empty input is refused before hashing.
    return !text.isEmpty() && PasswordHash::verify(text, AdminPasswort);
}

int T_dataAdmin::_AdminFenster_Zeigen()
{
    TFAdmin fenster(FHaupt);
    return prompts().execDialog(fenster);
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

#include "reports/dataReport.h"

#include "core/Haupt.h"
#include "core/dataGlobal.h"
#include "reports/RavePrintDialog.h"

namespace zv {

T_dataReport::T_dataReport(QObject* parent)
    : Datenmodul(this, _dataReport, QStringLiteral("_dataReport"), parent)
{
}

void T_dataReport::_RavePrintDialog_Einstellen(TRavePrintDialog& Dialog)
{
    Dialog.ReportDir = _dataGlobal ? _dataGlobal->ReportPfad : QString();
    const QString user = FHaupt ? FHaupt->UserName : QString();
    const QString gruppe = FHaupt ? FHaupt->UserGruppe : QString();
    Dialog.CurrentUser = user.isEmpty() ? QStringLiteral("<Alle>") : user;
    Dialog.CurrentUserGroup = gruppe.isEmpty() ? QStringLiteral("Allgemein") : gruppe;
    Dialog.CurrentUserDir = FHaupt ? FHaupt->UserArbeitsverzeichnis : QString();
    Dialog.CurrentUserNr = FHaupt ? FHaupt->UserNr : 0;
}

} // namespace zv

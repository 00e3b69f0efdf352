#include "core/dataVersion.h"

#include <QStringList>

namespace zv {

T_dataVersion::T_dataVersion(QObject* parent)
    : Datenmodul(this, _dataVersion, QStringLiteral("_dataVersion"), parent)
{
    QString stellen;
    _Dateiversion_Lesen(2, stellen);
    VersionText = QStringLiteral("Version ") + stellen;
}

void _Dateiversion_Lesen(int Stellen, QString& Ergebnis)
{
    // The version is the build's own (set in CMake), in four numbers.
    const QStringList teile = QStringLiteral(ZV_VERSION_TEXT).split(QLatin1Char('.'));
    Ergebnis.clear();
    if (Stellen <= 0)
        return;
    QStringList genommen;
    for (int i = 0; i < Stellen && i < 4; ++i)
        genommen.append(QString::number(teile.value(i).toInt()));
    Ergebnis = genommen.join(QLatin1Char('.'));
}

} // namespace zv

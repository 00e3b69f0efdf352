#pragma once

#include "core/Datenmodul.h"

#include <QObject>
#include <QString>

namespace zv {

class T_dataVersion;
inline T_dataVersion* _dataVersion = nullptr;

// The program's version as the title and the error window show it.
class T_dataVersion : public Datenmodul<T_dataVersion>
{
    Q_OBJECT

public:
    explicit T_dataVersion(QObject* parent = nullptr);

    QString VersionText; // "Version " + major.minor
};

// The first Stellen numbers of the program's version joined by ".":
// 1 major, 2 major.minor, 3 with release, 4 with build; 0 or less: empty.
void _Dateiversion_Lesen(int Stellen, QString& Ergebnis);

} // namespace zv

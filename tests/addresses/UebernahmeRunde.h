#pragma once

#include <QString>

namespace zv::test {

// What zv-uebernahme-schreiber saves into address 1 in round r: the name
// and a remark of about 300 KB that names the round on every line.
inline QString rundenName(int runde)
{
    return QStringLiteral("Runde %1").arg(runde);
}

inline QString rundenBemerkung(int runde)
{
    return QStringLiteral("Bemerkung der Runde %1, eine lange Zeile Text.\n").arg(runde).repeated(6000);
}

} // namespace zv::test

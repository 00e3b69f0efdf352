#pragma once

#include "core/Haupt.h"
#include "platform/Telefonleitung.h"
#include "tests/support/GestartetesProgramm.h"

#include <QStringList>

namespace zv::test {

// The program started with the logged-in user "Admin" on a fake telephony
// of two line devices, "Leitung A" and "Leitung B". The fake outlives the
// program, whose windows hold its lines.
class TelefonProgramm
{
public:
    bool starten(const QStringList& fixture)
    {
        telefonie.geraeteAnlegen({QStringLiteral("Leitung A"), QStringLiteral("Leitung B")});
        if (!p.anlegen(fixture) || !p.starten())
            return false;
        FHaupt->UserName = QStringLiteral("Admin");
        return FHaupt->_Userdaten_Holen();
    }

    // Changes the user's USERDATEN row and reads it again; false when the
    // user has no row.
    static bool einstellen(const QString& spalten)
    {
        GestartetesProgramm::ausfuehren(QStringLiteral("update USERDATEN set ") + spalten
                                        + QStringLiteral(" where USERNAME = 'Admin'"));
        return FHaupt->_Userdaten_Holen();
    }

    FakeTelefonie telefonie;
    GestartetesProgramm p;
};

} // namespace zv::test

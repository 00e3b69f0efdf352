#pragma once

#include "core/dataUser.h"

#include <QStringList>

namespace zv::test {

// Stands in for the server's service manager while it lives: records each
// call as "anlegen|server|name" or "loeschen|server|name" and touches no
// real account.
class ServerKontenAttrappe final : public ServerKonten
{
public:
    ServerKontenAttrappe() { ServerKonten::installieren(this); }
    ~ServerKontenAttrappe() override { ServerKonten::installieren(nullptr); }
    ServerKontenAttrappe(const ServerKontenAttrappe&) = delete;
    ServerKontenAttrappe& operator=(const ServerKontenAttrappe&) = delete;

    void anlegen(const QString& server, const QString& /*adminPasswort*/, const QString& benutzer,
                 const QString& /*passwort*/) override
    {
        aufrufe << QStringLiteral("anlegen|%1|%2").arg(server, benutzer);
    }
    void loeschen(const QString& server, const QString& /*adminPasswort*/, const QString& benutzer) override
    {
        aufrufe << QStringLiteral("loeschen|%1|%2").arg(server, benutzer);
    }

    QStringList aufrufe;
};

} // namespace zv::test

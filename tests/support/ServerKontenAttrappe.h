#pragma once

#include "core/dataUser.h"
#include "database/DatabaseError.h"

#include <QSet>
#include <QStringList>

namespace zv::test {

// Stands in for the server's service manager while it lives: records each
// call as "anlegen|server|name" or "loeschen|server|name" and touches no
// real account. Like the server it knows each name once without regard to
// letter case, has SYSDBA from the start and fails to add an account that
// exists or to delete one that does not.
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
        if (vorhanden.contains(benutzer.toUpper()))
            throw db::DatabaseError(QStringLiteral("add record error"));
        vorhanden << benutzer.toUpper();
        angelegte << benutzer.toUpper();
    }
    void loeschen(const QString& server, const QString& /*adminPasswort*/, const QString& benutzer) override
    {
        aufrufe << QStringLiteral("loeschen|%1|%2").arg(server, benutzer);
        if (!vorhanden.remove(benutzer.toUpper()))
            throw db::DatabaseError(QStringLiteral("record not found for user"));
        angelegte.remove(benutzer.toUpper());
    }
    bool angelegt(const QString& /*server*/, const QString& /*adminPasswort*/, const QString& benutzer) override
    {
        return angelegte.contains(benutzer.toUpper());
    }

    // Starts anew: only SYSDBA, no calls.
    void zuruecksetzen()
    {
        aufrufe.clear();
        vorhanden = {QStringLiteral("SYSDBA")};
        angelegte.clear();
    }

    QStringList aufrufe;
    QSet<QString> vorhanden{QStringLiteral("SYSDBA")}; // upper-cased, as the server keeps them
    QSet<QString> angelegte;                            // those added through anlegen
};

} // namespace zv::test

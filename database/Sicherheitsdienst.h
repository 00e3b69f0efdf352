#pragma once

#include <QString>

namespace zv::db {

// Accounts of a database server, kept through the server's service manager.
// Names and passwords travel as service parameters, never as SQL text, so
// no character in them can change what the server does; a name with a blank
// or a quote, which the server would cut or unquote, is refused. Failures
// raise DatabaseError.
class Sicherheitsdienst
{
public:
    // server: "" for the server on this machine, else "host" or "host/port".
    Sicherheitsdienst(const QString& server, const QString& adminName, const QString& adminPasswort);

    // The service manager's address for a server name: "service_mgr" behind
    // the server ("localhost" when empty).
    static QString dienstAdresse(const QString& server);

    // Adds an account; first and last name are the account's name as well.
    void kontoAnlegen(const QString& name, const QString& passwort) const;
    void kontoLoeschen(const QString& name) const;

private:
    void ausfuehren(unsigned char aktion, const QString& name, const QString* passwort) const;

    QString m_server;
    QString m_adminName;
    QString m_adminPasswort;
};

} // namespace zv::db

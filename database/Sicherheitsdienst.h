#pragma once

#include <QString>

#include <optional>

namespace zv::db {

// Accounts of a database server, kept through the server's service manager.
// The service manager hands the name and the password on to the server's
// user tool as the words of a command line: a blank ends a word, quotes are
// taken away, and a word that begins with "-" is read as a switch (one of
// them deletes an account). A name that the server would read so is refused
// before anything is sent; the server-user password is a setting of the
// administrator. Failures raise DatabaseError.
class Sicherheitsdienst
{
public:
    // server: "" for the server on this machine, else "host" or "host/port".
    Sicherheitsdienst(const QString& server, const QString& adminName, const QString& adminPasswort);

    // The service manager's address for a server name: "service_mgr" behind
    // the server ("localhost" when empty).
    static QString dienstAdresse(const QString& server);

    // An account as the server shows it (the name upper-cased).
    struct Konto
    {
        QString name;
        QString vorname;
        QString mittelname;
        QString nachname;
    };

    // Adds an account; first and last name are the account's name as well.
    void kontoAnlegen(const QString& name, const QString& passwort) const;
    void kontoLoeschen(const QString& name) const;
    // The account of that name; none when the server has no such account.
    std::optional<Konto> konto(const QString& name) const;
    // Whether the account exists and bears what kontoAnlegen gives each
    // account it adds: first and last name equal to its name (without regard
    // to letter case). The server's administrator and accounts made by other
    // means do not.
    bool angelegtesKonto(const QString& name) const;

private:
    // Runs the action for the name and returns what the service answers to
    // the request item frage, all blocks joined.
    QByteArray ausfuehren(unsigned char aktion, const QString& name, const QString* passwort, unsigned char frage) const;

    QString m_server;
    QString m_adminName;
    QString m_adminPasswort;
};

} // namespace zv::db

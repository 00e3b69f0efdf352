#pragma once

#include "core/Datenmodul.h"

#include <QObject>
#include <QString>

#include <functional>

namespace zv {

namespace db {
class DataSet;
class Transaction;
} // namespace db

// The accounts of the database server that follow the program's users.
// The program reaches the server's service manager through the one
// installed here; tests install a recording stand-in.
class ServerKonten
{
public:
    virtual ~ServerKonten() = default;
    // server: the ini's "IB-Servername" ("" = this machine, "host" or
    // "host/port"). Failures raise.
    virtual void anlegen(const QString& server, const QString& adminPasswort, const QString& benutzer,
                         const QString& passwort) = 0;
    virtual void loeschen(const QString& server, const QString& adminPasswort, const QString& benutzer) = 0;
    // Whether the account benutzer exists and bears what anlegen gives each
    // account it adds (the server's administrator and accounts made by other
    // means do not).
    virtual bool angelegt(const QString& server, const QString& adminPasswort, const QString& benutzer) = 0;

    // The installed accounts; without one, the server's service manager.
    static ServerKonten& aktuelle();
    // Installs konten (not owned; nullptr puts the service manager back).
    static void installieren(ServerKonten* konten);
};

class T_dataUser;
inline T_dataUser* _dataUser = nullptr;

// The user rows of the program's users (table USERDATEN) and the server
// accounts that follow them.
// Created once at start in its fixed place in the order of the data modules.
class T_dataUser : public Datenmodul<T_dataUser>
{
    Q_OBJECT

public:
    explicit T_dataUser(QObject* parent = nullptr);
    ~T_dataUser() override;

    // On the main window's connection, bound at first use; each change is
    // committed at once, so that no pending row blocks other windows.
    db::DataSet* qryUserDaten = nullptr;
    db::Transaction* ta_Userdaten = nullptr;

    // Ensures a row for Name; an existing row keeps its settings.
    bool _Userdaten_User_Add(const QString& Name);
    bool _Userdaten_User_Change(const QString& AlterName, const QString& NeuerName);
    bool _Userdaten_User_Delete(const QString& Name);

    // The server accounts, logged in as SYSDBA with the password of the
    // protected settings. A delete touches only an account that the add
    // made, never the server's own accounts (_Serverkonto_Vorbehalten);
    // for any other it does nothing and returns false.
    bool _FireBird_User_Add(const QString& Servername, const QString& Benutzer, const QString& Passwort);
    bool FireBird_User_Delete(const QString& Servername, const QString& Benutzer, const QString& Passwort);

    // Whether Benutzer names the server's administrator or the account this
    // program connects with (without regard to letter case).
    static bool _Serverkonto_Vorbehalten(const QString& Benutzer);

private:
    // Opens qryUserDaten on the rows of Name; false without a database.
    bool zeilenOeffnen(const QString& Name);
    // Runs bearbeiten on the rows of Name and commits; a failure is shown
    // as "Der Benutzer <Name>" and Meldung.
    bool zeileBearbeiten(const QString& Name, const QString& Routine, const QString& Meldung,
                         const std::function<bool()>& bearbeiten);
    void schliessen();
};

} // namespace zv

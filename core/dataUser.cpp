#include "core/dataUser.h"

#include "core/Haupt.h"
#include "core/Programm.h"
#include "core/dataGlobal.h"
#include "database/Connection.h"
#include "database/DataSet.h"
#include "database/Sicherheitsdienst.h"
#include "database/Transaction.h"
#include "platform/Prompt.h"

namespace zv {

namespace {

// The server's administrator, as which the accounts are kept.
const QString kServerAdmin = QStringLiteral("SYSDBA");

class Dienstkonten final : public ServerKonten
{
public:
    void anlegen(const QString& server, const QString& adminPasswort, const QString& benutzer,
                 const QString& passwort) override
    {
        db::Sicherheitsdienst(server, kServerAdmin, adminPasswort).kontoAnlegen(benutzer, passwort);
    }
    void loeschen(const QString& server, const QString& adminPasswort, const QString& benutzer) override
    {
        db::Sicherheitsdienst(server, kServerAdmin, adminPasswort).kontoLoeschen(benutzer);
    }
    bool angelegt(const QString& server, const QString& adminPasswort, const QString& benutzer) override
    {
        return db::Sicherheitsdienst(server, kServerAdmin, adminPasswort).angelegtesKonto(benutzer);
    }
};

ServerKonten* g_installiert = nullptr;

} // namespace

ServerKonten& ServerKonten::aktuelle()
{
    static Dienstkonten dienst;
    return g_installiert ? *g_installiert : dienst;
}

void ServerKonten::installieren(ServerKonten* konten)
{
    g_installiert = konten;
}

T_dataUser::T_dataUser(QObject* parent)
    : Datenmodul(this, _dataUser, QStringLiteral("_dataUser"), parent)
{
}

T_dataUser::~T_dataUser()
{
    delete qryUserDaten;
    delete ta_Userdaten;
}

bool T_dataUser::zeilenOeffnen(const QString& Name)
{
    if (!FHaupt || !FHaupt->IBZelvaris)
        return false;
    if (!ta_Userdaten) {
        // Read committed, record versions, no wait; ends with commit.
        ta_Userdaten = new db::Transaction(FHaupt->IBZelvaris);
        ta_Userdaten->setObjectName(QStringLiteral("ta_Userdaten"));
        ta_Userdaten->setDefaultAction(db::Transaction::EndAction::Commit);
        qryUserDaten = new db::DataSet(FHaupt->IBZelvaris, ta_Userdaten);
        qryUserDaten->setObjectName(QStringLiteral("qryUserDaten"));
        qryUserDaten->setSelectSql(QStringLiteral("select * from USERDATEN where USERNAME = :NAME"));
        qryUserDaten->setUpdateTable(QStringLiteral("USERDATEN"));
    }
    _dataGlobal->_Transaktion_Steuern(ta_Userdaten, 1);
    qryUserDaten->close();
    qryUserDaten->setParam(QStringLiteral("NAME"), Name);
    _dataGlobal->_Transaktion_Steuern(ta_Userdaten, 0);
    qryUserDaten->open();
    return true;
}

void T_dataUser::schliessen()
{
    if (!qryUserDaten)
        return;
    try {
        qryUserDaten->cancel();
        qryUserDaten->close();
        _dataGlobal->_Transaktion_Steuern(ta_Userdaten, 3);
    } catch (const std::exception&) {
        // The failure itself has been reported; the rollback ends the rest.
    }
}

bool T_dataUser::zeileBearbeiten(const QString& Name, const QString& Routine, const QString& Meldung,
                                 const std::function<bool()>& bearbeiten)
{
    try {
        if (!zeilenOeffnen(Name))
            return false;
        const bool ergebnis = bearbeiten();
        qryUserDaten->close();
        // Committed at once: a pending change would be lost in a crash and
        // its lock would block the settings window.
        _dataGlobal->_Transaktion_Steuern(ta_Userdaten, 1);
        return ergebnis;
    } catch (const std::exception& e) {
        schliessen();
        _dataGlobal->_DBFehler_Anzeigen(qryUserDaten, Routine, QStringLiteral("Der Benutzer ") + Name + kCrLf + Meldung, QString(), &e);
        return false;
    }
}

bool T_dataUser::_Userdaten_User_Add(const QString& Name)
{
    return zeileBearbeiten(Name, QStringLiteral("_Userdaten_User_Add"),
                           QStringLiteral("konnte nicht in die Tabelle \"Userdaten\" eingetragen werden!"), [this, &Name] {
                               if (qryUserDaten->isEmpty()) {
                                   qryUserDaten->append();
                                   qryUserDaten->setValue(QStringLiteral("USERNAME"), Name);
                                   qryUserDaten->setValue(QStringLiteral("AUFGABENTIMER"), _dataGlobal->AufgabentimerVorgabe);
                                   qryUserDaten->setValue(QStringLiteral("AUFGABENERINNERUNGSTON"), QStringLiteral("J"));
                                   qryUserDaten->post();
                               }
                               return true;
                           });
}

bool T_dataUser::_Userdaten_User_Change(const QString& AlterName, const QString& NeuerName)
{
    return zeileBearbeiten(AlterName, QStringLiteral("_Userdaten_User_Change"),
                           QStringLiteral("konnte in der Tabelle \"Userdaten\" nicht geändert werden!"), [this, &NeuerName] {
                               if (qryUserDaten->isEmpty())
                                   return false;
                               qryUserDaten->edit();
                               qryUserDaten->setValue(QStringLiteral("USERNAME"), NeuerName);
                               qryUserDaten->post();
                               return true;
                           });
}

bool T_dataUser::_Userdaten_User_Delete(const QString& Name)
{
    return zeileBearbeiten(Name, QStringLiteral("_Userdaten_User_Delete"),
                           QStringLiteral("konnte nicht in der Tabelle \"Userdaten\" gelöscht werden!"), [this] {
                               if (qryUserDaten->isEmpty())
                                   return false;
                               qryUserDaten->remove();
                               return true;
                           });
}

bool T_dataUser::_FireBird_User_Add(const QString& Servername, const QString& Benutzer, const QString& Passwort)
{
    try {
        ServerKonten::aktuelle().anlegen(Servername, _dataGlobal->Einstellungen.serverAdminPasswort, Benutzer, Passwort);
        return true;
    } catch (const std::exception&) {
        // The server's text may quote the parameters; it is not shown.
        _dataGlobal->_Fehler_Anzeigen(
            QStringLiteral("_FireBird_User_Add"),
            QStringLiteral("Fehler beim Anlegen des Interbase-Benutzers.") + kCrLf + QStringLiteral("mögliche Gründe:") + kCrLf
                + QStringLiteral("Benutzer schon angelegt oder unzulässige Zeichen in Benutzername/Passwort!") + kCrLf
                + QStringLiteral("Evtl. sind die Einstellungen (IB-Servername) in der Datei Zelvaris.ini unvollständig/verkehrt."),
            QString(), nullptr);
        return false;
    }
}

bool T_dataUser::FireBird_User_Delete(const QString& Servername, const QString& Benutzer, const QString& /*Passwort*/)
{
    if (_Serverkonto_Vorbehalten(Benutzer))
        return false;
    try {
        ServerKonten& konten = ServerKonten::aktuelle();
        const QString& adminPasswort = _dataGlobal->Einstellungen.serverAdminPasswort;
        // An account of that name that the program did not add (the add
        // failed because it existed, or it was made on the server) stays.
        if (!konten.angelegt(Servername, adminPasswort, Benutzer))
            return false;
        konten.loeschen(Servername, adminPasswort, Benutzer);
        return true;
    } catch (const std::exception&) {
        _dataGlobal->_Fehler_Anzeigen(QStringLiteral("FireBird_User_Delete"), QStringLiteral("Fehler beim Löschen des Interbase-Benutzers."),
                                      QString(), nullptr);
        return false;
    }
}

bool T_dataUser::_Serverkonto_Vorbehalten(const QString& Benutzer)
{
    const QString name = Benutzer.trimmed();
    const auto gleich = [&name](const QString& konto) { return !konto.isEmpty() && name.compare(konto, Qt::CaseInsensitive) == 0; };
    return gleich(kServerAdmin) || (FHaupt && FHaupt->IBZelvaris && gleich(FHaupt->IBZelvaris->userName()));
}

} // namespace zv

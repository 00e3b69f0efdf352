// The main window's side of the program users: the login name check and the
// user events of the rights editor, which keep the USERDATEN rows and, with
// "IBUser-Automatic", the accounts on the database server in step; and the
// password change of the logged-in user.
//
// A server account follows a program user only where the program added it:
// the account of a new login name is added when the user dialog is
// confirmed, so that a name the server refuses (or whose account exists
// already) keeps the dialog open and leaves no program user behind. An
// account is removed only when the program added it (T_dataUser) and no
// other program user still has that name in another letter case.
#include "core/ApplicationGuard.h"
#include "core/ChangePasswort.h"
#include "core/Haupt.h"
#include "core/Programm.h"
#include "core/dataGlobal.h"
#include "core/dataUser.h"
#include "platform/Prompt.h"

#include <algorithm>

namespace zv {

namespace {

// The server knows a name without regard to letter case: such names share one account.
bool einKonto(const QString& a, const QString& b)
{
    return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0;
}

} // namespace

void TFHaupt::AppGuardUserValidateData(TUserEditRec& User, bool& AContinue)
{
    static const QString verboten = QStringLiteral("üÜäÄöÖ~");
    const QString name = User.AnmeldeName.trimmed();
    const auto ablehnen = [&AContinue](const QString& text) {
        prompts().message(PromptKind::Warning, text);
        AContinue = false;
    };
    if (name.isEmpty() || std::any_of(name.begin(), name.end(), [](QChar c) { return verboten.contains(c); }))
        return ablehnen(QStringLiteral("Der Anmeldename wurde nicht angegeben, oder ist nicht korrekt!") + kCrLf
                        + QStringLiteral("Bitte vermeiden Sie: ü,ä,ö,~ !"));
    // AlterBenutzername holds the name of the user being edited.
    const bool neu = User.Nummer == -1;
    if (!neu && User.AnmeldeName == AlterBenutzername)
        return;
    if (T_dataUser::_Serverkonto_Vorbehalten(name))
        return ablehnen(QStringLiteral("Der Anmeldename \"%1\" ist dem Datenbankserver vorbehalten!").arg(name) + kCrLf
                        + QStringLiteral("Bitte verwenden Sie einen anderen Anmeldenamen!"));
    const QString vergeben = AppGuard->Users().LoginNameInUse(name, User.Nummer);
    if (!vergeben.isEmpty())
        return ablehnen(QStringLiteral("Der Anmeldename \"%1\" ist bereits an den Benutzer \"%2\" vergeben!").arg(name, vergeben) + kCrLf
                        + QStringLiteral("Anmeldenamen müssen sich in mehr als der Groß- und Kleinschreibung unterscheiden."));
    if (_dataGlobal->IBUserAutomatic && (neu || !einKonto(User.AnmeldeName, AlterBenutzername))
        && !_dataUser->_FireBird_User_Add(_dataGlobal->IBServername, User.AnmeldeName, _dataGlobal->Einstellungen.serverUserPasswort))
        AContinue = false;
}

void TFHaupt::AppGuardBeforeUserChange(TUserEditRec& User, bool& /*AContinue*/)
{
    AlterBenutzername = User.AnmeldeName;
}

void TFHaupt::AppGuardAfterUserAdd(TUserEditRec& User)
{
    _dataUser->_Userdaten_User_Add(User.AnmeldeName);
}

void TFHaupt::AppGuardAfterUserChange(TUserEditRec& User)
{
    if (User.AnmeldeName == AlterBenutzername)
        return;
    // The new name's account was added when the dialog was confirmed; a
    // change of letter case only keeps the account.
    if (_dataGlobal->IBUserAutomatic && !einKonto(User.AnmeldeName, AlterBenutzername))
        serverkontoAufgeben(AlterBenutzername, User.Nummer);
    _dataUser->_Userdaten_User_Change(AlterBenutzername, User.AnmeldeName);
}

void TFHaupt::AppGuardAfterUserDelete(TUserEditRec& User)
{
    if (_dataGlobal->IBUserAutomatic)
        serverkontoAufgeben(User.AnmeldeName, User.Nummer);
    _dataUser->_Userdaten_User_Delete(User.AnmeldeName);
}

void TFHaupt::serverkontoAufgeben(const QString& Name, int Nummer)
{
    if (!AppGuard->Users().LoginNameInUse(Name, Nummer).isEmpty())
        return;
    _dataUser->FireBird_User_Delete(_dataGlobal->IBServername, Name, _dataGlobal->Einstellungen.serverUserPasswort);
}

void TFHaupt::mnuPasswortChangeClick()
{
    // The built-in administrator's password is kept in the protected
    // settings file, not in the rights data.
    if (AppGuard->User().IsAdmin) {
        prompts().message(PromptKind::Information,
                          QStringLiteral("Das Passwort des Administrators kann hier nicht geändert werden.") + kCrLf
                              + QStringLiteral("Es wird in der geschützten Einstellungsdatei des Programms verwaltet."));
        return;
    }
    // The stored rights are read again below; the open editor works on them.
    if (AppGuard->State() != TAGState::LoggedIn) {
        prompts().message(PromptKind::Information, QStringLiteral("Bitte schließen Sie zuerst die Sicherheitseinstellung."));
        return;
    }
    QString neu;
    {
        TfChangePasswort dialog(this);
        if (prompts().execDialog(dialog) != QDialog::Accepted)
            return;
        neu = dialog.NeuesPasswort;
    }
    // The change goes onto the rights data as stored now, so that what
    // another workplace stored meanwhile is kept.
    const auto fehlgeschlagen = [] {
        prompts().message(PromptKind::Error, QStringLiteral("Das Passwort konnte nicht geändert werden."));
    };
    for (int versuch = 0; versuch < 3; ++versuch) {
        if (!_AppGuardDaten_Auffrischen())
            return;
        if (!AppGuard->User().SetPassword(neu))
            return fehlgeschlagen();
        switch (_AppGuardDaten_Speichern()) {
        case Speichern::Gespeichert:
        case Speichern::Fehler:
            return;
        case Speichern::AndererArbeitsplatz:
            break; // read again and repeat the change
        }
    }
    fehlgeschlagen();
}

} // namespace zv

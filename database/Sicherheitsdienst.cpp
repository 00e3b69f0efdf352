#include "database/Sicherheitsdienst.h"

#include "database/FbApi.h"

#include <algorithm>

namespace zv::db {

Sicherheitsdienst::Sicherheitsdienst(const QString& server, const QString& adminName, const QString& adminPasswort)
    : m_server(server.trimmed())
    , m_adminName(adminName)
    , m_adminPasswort(adminPasswort)
{
}

QString Sicherheitsdienst::dienstAdresse(const QString& server)
{
    const QString host = server.trimmed();
    return (host.isEmpty() ? QStringLiteral("localhost") : host) + QStringLiteral(":service_mgr");
}

void Sicherheitsdienst::kontoAnlegen(const QString& name, const QString& passwort) const
{
    ausfuehren(isc_action_svc_add_user, name, &passwort);
}

void Sicherheitsdienst::kontoLoeschen(const QString& name) const
{
    ausfuehren(isc_action_svc_delete_user, name, nullptr);
}

void Sicherheitsdienst::ausfuehren(unsigned char aktion, const QString& name, const QString* passwort) const
{
    if (name.trimmed().isEmpty())
        throw DatabaseError(QStringLiteral("Es ist kein Benutzername angegeben."));
    // The server reads the name as a token: a blank ends it and quotes are
    // taken away, so such a name would reach another account.
    if (std::any_of(name.begin(), name.end(), [](QChar c) { return c.isSpace() || c == u'"' || c.category() == QChar::Other_Control; }))
        throw DatabaseError(QStringLiteral("Der Benutzername \"%1\" enthält Leerzeichen oder Anführungszeichen, "
                                           "die der Datenbankserver nicht als Teil des Namens übernimmt.")
                                .arg(name));
    fb::Status status;
    Firebird::IXpbBuilder* anmeldung = nullptr;
    Firebird::IXpbBuilder* auftrag = nullptr;
    Firebird::IService* dienst = nullptr;
    const auto aufraeumen = [&] {
        if (anmeldung)
            anmeldung->dispose();
        if (auftrag)
            auftrag->dispose();
        if (dienst) {
            try {
                fb::Status s;
                dienst->detach(&s);
            } catch (const Firebird::FbException&) {
                dienst->release();
            }
        }
        anmeldung = auftrag = nullptr;
        dienst = nullptr;
    };
    try {
        anmeldung = fb::util()->getXpbBuilder(&status, Firebird::IXpbBuilder::SPB_ATTACH, nullptr, 0);
        anmeldung->insertString(&status, isc_spb_user_name, m_adminName.toUtf8().constData());
        anmeldung->insertString(&status, isc_spb_password, m_adminPasswort.toUtf8().constData());
        dienst = fb::provider()->attachServiceManager(&status, dienstAdresse(m_server).toUtf8().constData(),
                                                      anmeldung->getBufferLength(&status), anmeldung->getBuffer(&status));

        const QByteArray benutzer = name.toUtf8();
        auftrag = fb::util()->getXpbBuilder(&status, Firebird::IXpbBuilder::SPB_START, nullptr, 0);
        auftrag->insertTag(&status, aktion);
        auftrag->insertString(&status, isc_spb_sec_username, benutzer.constData());
        if (passwort) {
            auftrag->insertString(&status, isc_spb_sec_password, passwort->toUtf8().constData());
            auftrag->insertString(&status, isc_spb_sec_firstname, benutzer.constData());
            auftrag->insertString(&status, isc_spb_sec_lastname, benutzer.constData());
        }
        dienst->start(&status, auftrag->getBufferLength(&status), auftrag->getBuffer(&status));

        // The action's result: the service reports a failure while its
        // output is read; the output ends with an empty line.
        const unsigned char frage[] = {isc_info_svc_line};
        for (int runde = 0; runde < 1000; ++runde) {
            unsigned char antwort[1024] = {};
            dienst->query(&status, 0, nullptr, sizeof(frage), frage, sizeof(antwort), antwort);
            if (antwort[0] != isc_info_svc_line)
                break;
            const int laenge = antwort[1] | (antwort[2] << 8);
            if (laenge == 0)
                break;
        }
        aufraeumen();
    } catch (const Firebird::FbException& e) {
        const DatabaseError fehler = fb::toError(e.getStatus());
        aufraeumen();
        throw fehler;
    }
}

} // namespace zv::db

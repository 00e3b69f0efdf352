#include "database/Sicherheitsdienst.h"

#include "database/FbApi.h"

#include <QList>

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
    ausfuehren(isc_action_svc_add_user, name, &passwort, isc_info_svc_line);
}

void Sicherheitsdienst::kontoLoeschen(const QString& name) const
{
    ausfuehren(isc_action_svc_delete_user, name, nullptr, isc_info_svc_line);
}

namespace {

// The accounts of an answer to isc_info_svc_get_users: a tag per item,
// texts with a two-byte length, numbers in four bytes. An item of another
// kind ends the reading.
QList<Sicherheitsdienst::Konto> kontenLesen(const QByteArray& daten)
{
    QList<Sicherheitsdienst::Konto> konten;
    const auto* p = reinterpret_cast<const unsigned char*>(daten.constData());
    const qsizetype n = daten.size();
    qsizetype i = 0;
    while (i < n) {
        const unsigned char tag = p[i++];
        if (tag == isc_spb_sec_userid || tag == isc_spb_sec_groupid || tag == isc_spb_sec_admin) {
            i += 4;
            continue;
        }
        if (i + 2 > n)
            break;
        const qsizetype laenge = p[i] | (p[i + 1] << 8);
        i += 2;
        if (i + laenge > n)
            break;
        const QString text = fb::decodeText(daten.constData() + i, static_cast<int>(laenge));
        i += laenge;
        if (tag == isc_spb_sec_username)
            konten.append({text, {}, {}, {}});
        else if (konten.isEmpty())
            break;
        else if (tag == isc_spb_sec_firstname)
            konten.last().vorname = text;
        else if (tag == isc_spb_sec_middlename)
            konten.last().mittelname = text;
        else if (tag == isc_spb_sec_lastname)
            konten.last().nachname = text;
        else if (tag != isc_spb_sec_groupname)
            break;
    }
    return konten;
}

// Why the server would not take the name as the name of one account; ""
// when it would.
QString unzulaessigerName(const QString& name)
{
    if (name.trimmed().isEmpty())
        return QStringLiteral("Es ist kein Benutzername angegeben.");
    // The server reads the name as a word of a command line: a blank ends
    // it and quotes are taken away, so such a name would reach another
    // account; a leading "-" makes it a switch.
    if (std::any_of(name.begin(), name.end(), [](QChar c) { return c.isSpace() || c == u'"' || c.category() == QChar::Other_Control; }))
        return QStringLiteral("Der Benutzername \"%1\" enthält Leerzeichen oder Anführungszeichen, "
                              "die der Datenbankserver nicht als Teil des Namens übernimmt.")
            .arg(name);
    if (name.startsWith(u'-'))
        return QStringLiteral("Der Benutzername \"%1\" beginnt mit \"-\", das der Datenbankserver als Schalter liest.").arg(name);
    return {};
}

} // namespace

std::optional<Sicherheitsdienst::Konto> Sicherheitsdienst::konto(const QString& name) const
{
    const QByteArray antwort = ausfuehren(isc_action_svc_display_user, name, nullptr, isc_info_svc_get_users);
    for (const Konto& k : kontenLesen(antwort)) {
        if (k.name.compare(name, Qt::CaseInsensitive) == 0)
            return k;
    }
    return std::nullopt;
}

bool Sicherheitsdienst::angelegtesKonto(const QString& name) const
{
    const std::optional<Konto> k = konto(name);
    return k && k->vorname.compare(name, Qt::CaseInsensitive) == 0 && k->nachname.compare(name, Qt::CaseInsensitive) == 0;
}

QByteArray Sicherheitsdienst::ausfuehren(unsigned char aktion, const QString& name, const QString* passwort, unsigned char frage) const
{
    if (const QString grund = unzulaessigerName(name); !grund.isEmpty())
        throw DatabaseError(grund);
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
        // answer is read; the answer ends with an empty block.
        QByteArray ergebnis;
        for (int runde = 0; runde < 1000; ++runde) {
            unsigned char antwort[4096] = {};
            dienst->query(&status, 0, nullptr, 1, &frage, sizeof(antwort) - 1, antwort);
            if (antwort[0] != frage)
                break;
            const int laenge = antwort[1] | (antwort[2] << 8);
            if (laenge == 0 || laenge > int(sizeof(antwort)) - 4)
                break;
            ergebnis.append(reinterpret_cast<const char*>(antwort + 3), laenge);
        }
        aufraeumen();
        return ergebnis;
    } catch (const Firebird::FbException& e) {
        const DatabaseError fehler = fb::toError(e.getStatus());
        aufraeumen();
        throw fehler;
    }
}

} // namespace zv::db

#include "platform/GeschuetzteEinstellungen.h"

#include "platform/IniDatei.h"
#include "platform/PasswordHash.h"

#include <QDir>
#include <QFileInfo>

#include <array>

namespace zv {

namespace {

const QString kAbschnitt = QStringLiteral("Einstellungen");

struct Feld
{
    QString GeschuetzteEinstellungen::*member;
    const char16_t* key;
};

constexpr std::array<Feld, 7> kFelder = {{
    {&GeschuetzteEinstellungen::adminName, u"AdminName"},
    {&GeschuetzteEinstellungen::adminPasswortHash, u"AdminPasswortHash"},
    {&GeschuetzteEinstellungen::serverAdminPasswort, u"ServerAdminPasswort"},
    {&GeschuetzteEinstellungen::serverUserPasswort, u"ServerUserPasswort"},
    {&GeschuetzteEinstellungen::supportEMail, u"SupportEMail"},
    {&GeschuetzteEinstellungen::onlineHilfeAdresse, u"OnlineHilfeAdresse"},
    {&GeschuetzteEinstellungen::onlineHilfeToken, u"OnlineHilfeToken"},
}};

void setzeFehler(QString* fehler, const QString& text)
{
    if (fehler)
        *fehler = text;
}

} // namespace

QFileDevice::Permissions nurFuerBesitzer(const QString& path)
{
    const QFileDevice::Permissions besitzer = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    const QFileInfo info(path);
    return info.exists() ? info.permissions() & besitzer : besitzer;
}

GeschuetzteEinstellungen GeschuetzteEinstellungen::laden(const QString& path, QString* fehler)
{
    GeschuetzteEinstellungen einstellungen;
    const IniDatei ini(path);
    if (ini.loadFailed()) {
        setzeFehler(fehler, ini.errorString());
        return einstellungen;
    }
    for (const Feld& feld : kFelder)
        einstellungen.*feld.member = ini.readString(kAbschnitt, QString::fromUtf16(feld.key));
    setzeFehler(fehler, QString());
    return einstellungen;
}

bool GeschuetzteEinstellungen::speichern(const QString& path, QString* fehler) const
{
    if (!adminPasswortHash.isEmpty() && !PasswordHash::isHash(adminPasswortHash)) {
        setzeFehler(fehler, QStringLiteral("Das Administrator-Kennwort wird nur verschlüsselt "
                                           "gespeichert; es liegt nicht als Hash vor."));
        return false;
    }
    IniDatei ini(path);
    if (ini.loadFailed()) {
        setzeFehler(fehler, ini.errorString());
        return false;
    }
    for (const Feld& feld : kFelder)
        ini.writeString(kAbschnitt, QString::fromUtf16(feld.key), this->*feld.member);
    ini.setFilePermissions(nurFuerBesitzer(path));
    if (!ini.save()) {
        setzeFehler(fehler, ini.errorString());
        return false;
    }
    setzeFehler(fehler, QString());
    return true;
}

QString GeschuetzteEinstellungen::standardPfad(const QString& programmOrdner)
{
    return QDir(programmOrdner).filePath(QStringLiteral("Zelvaris-Schutz.ini"));
}

void GeschuetzteEinstellungen::setzeAdminPasswort(const QString& klartext)
{
    adminPasswortHash = PasswordHash::create(klartext);
}

bool GeschuetzteEinstellungen::pruefeAdminPasswort(const QString& klartext) const
{
    return PasswordHash::verify(klartext, adminPasswortHash);
}

} // namespace zv

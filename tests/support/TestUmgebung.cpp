#include "tests/support/TestUmgebung.h"

#include "core/PasswortSchluessel.h"
#include "core/Programm.h"
#include "platform/IniDatei.h"
#include "platform/Registry.h"
#include "tests/support/TestDatenbank.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace zv::test {

TestUmgebung::TestUmgebung()
    : m_alteRegistry(Registry::storageFile())
{
    QStandardPaths::setTestModeEnabled(true);
    Registry::setStorageFile(pfad(QStringLiteral("Registry.ini")));
    Programm::setOrdner(pfad());
}

TestUmgebung::~TestUmgebung()
{
    Programm::setOrdner(QString());
    Registry::setStorageFile(m_alteRegistry);
}

QString TestUmgebung::pfad(const QString& relativ) const
{
    return relativ.isEmpty() ? m_dir.path() : QDir(m_dir.path()).filePath(relativ);
}

void TestUmgebung::schreibeIni(int kdnr, const QString& passwort, const QStringList& weitere)
{
    IniDatei ini(pfad(QStringLiteral("Zelvaris.ini")));
    ini.writeInteger(QStringLiteral("Hauptfenster"), QStringLiteral("KdNr"), kdnr);
    if (!passwort.isEmpty())
        ini.writeString(QStringLiteral("Hauptfenster"), QStringLiteral("Passw"), _Passwort_Verschluesseln(passwort, kdnr));
    // The welcome window after the login only where a test asks for it.
    ini.writeString(QStringLiteral("Hauptfenster"), QStringLiteral("Willkommen"), QStringLiteral("0"));
    for (const QString& zeile : weitere) {
        const int slash = zeile.indexOf(QLatin1Char('/'));
        const int gleich = zeile.indexOf(QLatin1Char('='), slash);
        if (slash > 0 && gleich > slash)
            ini.writeString(zeile.left(slash), zeile.mid(slash + 1, gleich - slash - 1), zeile.mid(gleich + 1));
    }
    ini.save();
}

QString TestUmgebung::datenbankAnlegen() const
{
    const QString datei = pfad(QStringLiteral("Daten/Zelvaris.fdb"));
    if (!QDir().mkpath(pfad(QStringLiteral("Daten"))) || !QFile::copy(TestDatenbank::vorlage(), datei))
        return {};
    QFile::setPermissions(datei, QFile::ReadOwner | QFile::WriteOwner);
    return datei;
}

} // namespace zv::test

#include "platform/GeschuetzteEinstellungen.h"
#include "platform/IniDatei.h"
#include "platform/PasswordHash.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using zv::GeschuetzteEinstellungen;

namespace {

constexpr QFileDevice::Permissions kNurBesitzer = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
constexpr QFileDevice::Permissions kAlleRechteBits = QFileDevice::ReadOwner | QFileDevice::WriteOwner
    | QFileDevice::ExeOwner | QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
    | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;

QFileDevice::Permissions modus(const QString& path)
{
    return QFile::permissions(path) & kAlleRechteBits;
}

GeschuetzteEinstellungen beispiel()
{
    GeschuetzteEinstellungen e;
    e.adminName = QStringLiteral("Verwalter");
    e.setzeAdminPasswort(QStringLiteral("Admin-Kennwort"));
    // Server passwords are used verbatim: blanks, quotes and separators must survive.
    e.serverAdminPasswort = QStringLiteral(" \"mäster=key;\" ");
    e.serverUserPasswort = QStringLiteral("'u~s,e\\r'");
    e.supportEMail = QStringLiteral("support@example.org");
    e.onlineHilfeAdresse = QStringLiteral("https://hilfe.example.org/?a=1&b=2");
    e.onlineHilfeToken = QStringLiteral("tok/+=");
    return e;
}

} // namespace

class TstGeschuetzteEinstellungen : public QObject
{
    Q_OBJECT

private slots:
    void missingFileLeavesEverythingEmpty();
    void roundTrip();
    void newFileIsOwnerOnly();
    void existingFileIsTightenedAndKeepsOtherLines();
    void refusesPlainAdminPassword();
    void lineBreakCannotAddSetting();
    void standardPfadIsInProgramFolder();
};

void TstGeschuetzteEinstellungen::missingFileLeavesEverythingEmpty()
{
    QTemporaryDir dir;
    QString fehler = QStringLiteral("unverändert");
    const auto e = GeschuetzteEinstellungen::laden(dir.filePath(QStringLiteral("Zelvaris-Schutz.ini")), &fehler);
    QCOMPARE(e, GeschuetzteEinstellungen());
    QVERIFY(fehler.isEmpty());
}

void TstGeschuetzteEinstellungen::roundTrip()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Zelvaris-Schutz.ini"));
    const GeschuetzteEinstellungen original = beispiel();
    QString fehler;
    QVERIFY2(original.speichern(path, &fehler), qPrintable(fehler));

    const auto geladen = GeschuetzteEinstellungen::laden(path);
    QCOMPARE(geladen, original);
    QVERIFY(geladen.pruefeAdminPasswort(QStringLiteral("Admin-Kennwort")));
    QVERIFY(!geladen.pruefeAdminPasswort(QStringLiteral("admin-kennwort")));

    // The file holds the hash, never the administrator password itself.
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray inhalt = file.readAll();
    QVERIFY(!inhalt.contains("Admin-Kennwort"));
    QVERIFY(inhalt.contains("[Einstellungen]"));
    QVERIFY(inhalt.contains("AdminPasswortHash=pbkdf2-sha256$"));
}

void TstGeschuetzteEinstellungen::newFileIsOwnerOnly()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Zelvaris-Schutz.ini"));
    QVERIFY(beispiel().speichern(path));
    QCOMPARE(modus(path), kNurBesitzer);
    // Nothing but the file itself is left behind.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"Zelvaris-Schutz.ini"});
}

void TstGeschuetzteEinstellungen::existingFileIsTightenedAndKeepsOtherLines()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Zelvaris-Schutz.ini"));
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("; von Hand angelegt\n[Einstellungen]\nAdminName=alt\n[Sonstiges]\nNotiz=bleibt\n");
    }
    QVERIFY(QFile::setPermissions(path, kNurBesitzer | QFileDevice::ReadGroup | QFileDevice::ReadOther));

    GeschuetzteEinstellungen e = GeschuetzteEinstellungen::laden(path);
    QCOMPARE(e.adminName, QStringLiteral("alt"));
    e.adminName = QStringLiteral("neu");
    QVERIFY(e.speichern(path));

    QCOMPARE(modus(path), kNurBesitzer);
    // A stricter mode stays.
    QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner));
    QVERIFY(e.speichern(path));
    QCOMPARE(modus(path), QFileDevice::ReadOwner);
    QVERIFY(QFile::setPermissions(path, kNurBesitzer));
    const zv::IniDatei ini(path);
    QCOMPARE(ini.readString(QStringLiteral("Einstellungen"), QStringLiteral("AdminName")), QStringLiteral("neu"));
    QCOMPARE(ini.readString(QStringLiteral("Sonstiges"), QStringLiteral("Notiz")), QStringLiteral("bleibt"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.readAll().startsWith("; von Hand angelegt\n"));
}

void TstGeschuetzteEinstellungen::refusesPlainAdminPassword()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Zelvaris-Schutz.ini"));
    GeschuetzteEinstellungen e = beispiel();
    e.adminPasswortHash = QStringLiteral("Klartext");
    QString fehler;
    QVERIFY(!e.speichern(path, &fehler));
    QVERIFY(!fehler.isEmpty());
    QVERIFY(!fehler.contains(QStringLiteral("Klartext")));
    QVERIFY(!QFile::exists(path));
}

void TstGeschuetzteEinstellungen::lineBreakCannotAddSetting()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Zelvaris-Schutz.ini"));
    // AdminName is written above AdminPasswortHash, so an injected line
    // would win over the real one.
    GeschuetzteEinstellungen e;
    e.adminName = QStringLiteral("Chef\nAdminPasswortHash=") + zv::PasswordHash::create(QStringLiteral("x"));
    QVERIFY(e.speichern(path));
    const auto geladen = GeschuetzteEinstellungen::laden(path);
    QVERIFY(geladen.adminPasswortHash.isEmpty());
    QVERIFY(geladen.adminName.startsWith(QStringLiteral("Chef AdminPasswortHash=pbkdf2")));
    QVERIFY(!geladen.pruefeAdminPasswort(QStringLiteral("x")));
}

void TstGeschuetzteEinstellungen::standardPfadIsInProgramFolder()
{
    QCOMPARE(GeschuetzteEinstellungen::standardPfad(QStringLiteral("/opt/Zelvaris")),
             QStringLiteral("/opt/Zelvaris/Zelvaris-Schutz.ini"));
    QCOMPARE(GeschuetzteEinstellungen::standardPfad(QStringLiteral("/opt/Zelvaris/")),
             QStringLiteral("/opt/Zelvaris/Zelvaris-Schutz.ini"));
}

QTEST_GUILESS_MAIN(TstGeschuetzteEinstellungen)
#include "tst_geschuetzteeinstellungen.moc"

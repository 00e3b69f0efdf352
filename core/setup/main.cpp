// zelvaris-setup: prepares a program folder for a first start on the local
// database, or only creates a database from the schema.
//
//   zelvaris-setup --create-database FILE [--replace]
//   zelvaris-setup --program-dir DIR [--kdnr N] [--db-password PW]
//                  [--admin-name NAME] [--admin-password PW] [--support-email ADDR]
//
// Existing files are kept: the ini file, the database and the protected
// settings file are written only where they are missing.

#include "core/PasswortSchluessel.h"
#include "database/Connection.h"
#include "database/DatabaseError.h"
#include "database/IndexStatistik.h"
#include "database/Query.h"
#include "database/Transaction.h"
#include "database/Schema.h"
#include "platform/GeschuetzteEinstellungen.h"
#include "platform/IniDatei.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include "platform/Konsole.h"

#include <QTextStream>

namespace {

QTextStream& err()
{
    return zv::konsoleFehler();
}

QTextStream& out()
{
    return zv::konsoleAus();
}

// A new database gets the customer number of its installation at once (kdnr
// > 0), and the index selectivities of what it holds now: the recomputation
// records its row counts, from which the program sees later growth.
void datenbankAbschliessen(const QString& datei, const QString& passwort, int kdnr)
{
    zv::db::Connection c;
    c.setDatabaseName(datei);
    c.setPassword(passwort);
    c.open();
    if (kdnr > 0) {
        zv::db::Transaction t(&c);
        zv::db::Query q(&c, &t);
        q.setSql(QStringLiteral("update SYSTEM set INTERNKDNR = :KDNR"));
        q.setParam(QStringLiteral("KDNR"), kdnr);
        q.exec();
        t.commit();
    }
    zv::db::IndexStatistik::aktualisieren(c);
    c.close();
}

int createDatabaseOnly(const QString& path, bool replace)
{
    zv::db::schema::createDatabase(path, QStringLiteral("SYSDBA"), QString(), replace);
    datenbankAbschliessen(path, QString(), 0);
    out() << "Datenbank angelegt: " << QFileInfo(path).absoluteFilePath() << Qt::endl;
    return 0;
}

int setupProgramFolder(const QCommandLineParser& p)
{
    const QDir dir(p.value(QStringLiteral("program-dir")));
    if (!QDir().mkpath(dir.absolutePath())) {
        err() << "Der Ordner " << dir.absolutePath() << " kann nicht angelegt werden." << Qt::endl;
        return 1;
    }
    bool ok = false;
    const int kdnr = p.value(QStringLiteral("kdnr")).toInt(&ok);
    if (!ok || kdnr <= 0) {
        err() << "Die Kundennummer muss eine positive Zahl sein." << Qt::endl;
        return 1;
    }
    const QString dbPassword = p.value(QStringLiteral("db-password"));
    if (dbPassword.isEmpty()) {
        err() << "Das Datenbank-Passwort darf nicht leer sein." << Qt::endl;
        return 1;
    }

    // The ini file may come from the installation without customer number
    // and password: those two are filled in where they are missing.
    const QString iniPath = dir.filePath(QStringLiteral("Zelvaris.ini"));
    zv::IniDatei ini(iniPath);
    const QString haupt = QStringLiteral("Hauptfenster");
    int iniKdnr = kdnr;
    bool geaendert = false;
    if (ini.hasKey(haupt, QStringLiteral("KdNr")))
        iniKdnr = ini.readInteger(haupt, QStringLiteral("KdNr"), 0);
    else
        geaendert = ini.writeInteger(haupt, QStringLiteral("KdNr"), kdnr);
    QString vorhandenesPasswort;
    const QString passw = ini.readString(haupt, QStringLiteral("Passw"), QString());
    if (passw.isEmpty()) {
        geaendert = ini.writeString(haupt, QStringLiteral("Passw"), zv::_Passwort_Verschluesseln(dbPassword, iniKdnr)) || geaendert;
    } else if (!zv::_Passwort_Entschluesseln(passw, iniKdnr, vorhandenesPasswort)) {
        err() << "Passw in " << iniPath << " passt nicht zur Kundennummer." << Qt::endl;
        return 1;
    }
    if (geaendert) {
        if (!ini.save()) {
            err() << "Zelvaris.ini kann nicht geschrieben werden: " << ini.errorString() << Qt::endl;
            return 1;
        }
        out() << "Kundennummer und Passwort eingetragen: " << iniPath << Qt::endl;
    } else {
        out() << "Vorhanden, nicht verändert: " << iniPath << Qt::endl;
    }
    const QString dbPasswort = vorhandenesPasswort.isEmpty() ? dbPassword : vorhandenesPasswort;

    for (const char* sub : {"Daten", "Reports", "Dokumente/Vorlagen", "Dokumente/Ausgang", "Dokumente/Eingang", "System", "Hilfe"})
        QDir().mkpath(dir.filePath(QString::fromLatin1(sub)));

    const QString dbPath = dir.filePath(QStringLiteral("Daten/Zelvaris.fdb"));
    if (!QFileInfo::exists(dbPath)) {
        zv::db::schema::createDatabase(dbPath, QStringLiteral("SYSDBA"), dbPasswort);
        datenbankAbschliessen(dbPath, dbPasswort, iniKdnr);
        out() << "Angelegt: " << dbPath << Qt::endl;
    } else {
        out() << "Vorhanden, nicht verändert: " << dbPath << Qt::endl;
    }

    const QString settingsPath = zv::GeschuetzteEinstellungen::standardPfad(dir.absolutePath());
    if (!QFileInfo::exists(settingsPath)) {
        zv::GeschuetzteEinstellungen s;
        s.adminName = p.value(QStringLiteral("admin-name"));
        s.setzeAdminPasswort(p.value(QStringLiteral("admin-password")));
        s.supportEMail = p.value(QStringLiteral("support-email"));
        QString fehler;
        if (!s.speichern(settingsPath, &fehler)) {
            err() << "Die geschützten Einstellungen können nicht geschrieben werden: " << fehler << Qt::endl;
            return 1;
        }
        out() << "Angelegt: " << settingsPath << Qt::endl;
    } else {
        out() << "Vorhanden, nicht verändert: " << settingsPath << Qt::endl;
    }
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("zelvaris-setup"));

    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral("Richtet einen Programmordner von Zelvaris ein."));
    p.addHelpOption();
    p.addOptions({
        {QStringLiteral("create-database"), QStringLiteral("Nur eine Datenbank aus dem Schema anlegen."), QStringLiteral("datei")},
        {QStringLiteral("replace"), QStringLiteral("Eine vorhandene Datenbankdatei ersetzen (nur mit --create-database).")},
        {QStringLiteral("program-dir"), QStringLiteral("Programmordner einrichten."), QStringLiteral("ordner")},
        {QStringLiteral("kdnr"), QStringLiteral("Kundennummer."), QStringLiteral("nummer"), QStringLiteral("1000")},
        {QStringLiteral("db-password"), QStringLiteral("Datenbank-Passwort."), QStringLiteral("passwort"), QStringLiteral("masterkey")},
        {QStringLiteral("admin-name"), QStringLiteral("Anmeldename des Administrators."), QStringLiteral("name"), QStringLiteral("Admin")},
        {QStringLiteral("admin-password"), QStringLiteral("Passwort des Administrators."), QStringLiteral("passwort"), QStringLiteral("Start123")},
        {QStringLiteral("support-email"), QStringLiteral("Adresse für Fehlerberichte."), QStringLiteral("adresse")},
    });
    p.process(app);

    try {
        if (p.isSet(QStringLiteral("create-database")))
            return createDatabaseOnly(p.value(QStringLiteral("create-database")), p.isSet(QStringLiteral("replace")));
        if (p.isSet(QStringLiteral("program-dir")))
            return setupProgramFolder(p);
    } catch (const zv::db::DatabaseError& e) {
        err() << e.message() << Qt::endl;
        return 1;
    }
    p.showHelp(2);
}

// zelvaris-setup: prepares a program folder for a first start on the local
// database, or only creates a database from the schema.
//
//   zelvaris-setup --create-database FILE [--replace]
//   zelvaris-setup --program-dir DIR [--kdnr N] [--db-password PW|-] [--db-password-stdin]
//                  [--admin-name NAME] [--admin-password PW|-] [--admin-password-stdin]
//                  [--support-email ADDR]
//
// Existing files are kept: the ini file, the database and the protected
// settings file are written only where they are missing. A password given
// as "-" or with the -stdin option is read as one line from standard input
// (the database password first), or asked for without echo when standard
// input is a terminal, so that it never stands on a command line that
// other users of the machine can see. Files that hold a password are
// written with mode 0600 (an existing file keeps a stricter mode).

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

#include <iostream>
#include <optional>
#include <string>

#include <termios.h>
#include <unistd.h>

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

// One line from standard input without its line end; nothing at its end.
std::optional<QString> zeileLesen()
{
    std::string zeile;
    if (!std::getline(std::cin, zeile) && zeile.empty())
        return std::nullopt;
    QString text = QString::fromUtf8(zeile);
    if (text.endsWith(u'\r'))
        text.chop(1);
    return text;
}

// A line typed on the terminal after a prompt on standard error, not echoed.
std::optional<QString> verdecktLesen(const QString& frage)
{
    err() << frage << Qt::flush;
    termios alt{};
    const bool echoAus = tcgetattr(STDIN_FILENO, &alt) == 0;
    if (echoAus) {
        termios ohneEcho = alt;
        ohneEcho.c_lflag &= ~tcflag_t(ECHO);
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &ohneEcho);
    }
    const std::optional<QString> text = zeileLesen();
    if (echoAus)
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &alt);
    err() << Qt::endl;
    return text;
}

// The value of a password option: from standard input (or the terminal)
// when the -stdin option is set or the value is "-", else as given, with a
// hint that a command line is visible to others. Empty when nothing could
// be read.
std::optional<QString> passwortAusOption(const QCommandLineParser& p, const QString& option, const QString& bezeichnung)
{
    const QString wert = p.value(option);
    if (!p.isSet(option + QStringLiteral("-stdin")) && wert != QLatin1String("-")) {
        if (p.isSet(option))
            err() << "Hinweis: --" << option << " auf der Befehlszeile können andere Benutzer des Rechners sehen; "
                  << "sicherer ist --" << option << "-stdin." << Qt::endl;
        return wert;
    }
    if (!isatty(STDIN_FILENO))
        return zeileLesen();
    const std::optional<QString> erstes = verdecktLesen(bezeichnung + QStringLiteral(": "));
    if (!erstes)
        return std::nullopt;
    const std::optional<QString> zweites = verdecktLesen(bezeichnung + QStringLiteral(" wiederholen: "));
    if (zweites != erstes) {
        err() << "Die beiden Eingaben stimmen nicht überein." << Qt::endl;
        return std::nullopt;
    }
    return erstes;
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
    const QString dbPassword =
        passwortAusOption(p, QStringLiteral("db-password"), QStringLiteral("Datenbank-Passwort")).value_or(QString());
    if (dbPassword.isEmpty()) {
        err() << "Das Datenbank-Passwort darf nicht leer sein." << Qt::endl;
        return 1;
    }
    const QString adminPassword =
        passwortAusOption(p, QStringLiteral("admin-password"), QStringLiteral("Administrator-Passwort")).value_or(QString());
    if (adminPassword.isEmpty()) {
        err() << "Das Administrator-Passwort darf nicht leer sein." << Qt::endl;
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
        // It holds the database password, scrambled but not secret to anyone who reads it.
        ini.setFilePermissions(zv::nurFuerBesitzer(iniPath));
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
        s.setzeAdminPasswort(adminPassword);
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
        {QStringLiteral("db-password"), QStringLiteral("Datenbank-Passwort; \"-\" liest es von der Standardeingabe."),
         QStringLiteral("passwort"), QStringLiteral("masterkey")},
        {QStringLiteral("db-password-stdin"),
         QStringLiteral("Datenbank-Passwort als Zeile von der Standardeingabe lesen (am Terminal ohne Echo erfragen).")},
        {QStringLiteral("admin-name"), QStringLiteral("Anmeldename des Administrators."), QStringLiteral("name"), QStringLiteral("Admin")},
        {QStringLiteral("admin-password"), QStringLiteral("Passwort des Administrators; \"-\" liest es von der Standardeingabe."),
         QStringLiteral("passwort"), QStringLiteral("Start123")},
        {QStringLiteral("admin-password-stdin"),
         QStringLiteral("Administrator-Passwort als Zeile von der Standardeingabe lesen, nach dem Datenbank-Passwort.")},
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

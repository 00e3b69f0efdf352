#include "core/Programm.h"

#include "core/PasswortSchluessel.h"
#include "database/Connection.h"
#include "database/DatabaseError.h"
#include "platform/IniDatei.h"
#include "platform/Prompt.h"

#include <QApplication>
#include <QDir>
#include <QMainWindow>
#include <QMdiArea>

namespace zv {

// The start so far: configuration and database; the main window is a frame.
int programmStarten(QApplication& app)
{
    app.setApplicationName(QStringLiteral("Zelvaris"));
    const QDir programmOrdner(QCoreApplication::applicationDirPath());
    IniDatei ini(programmOrdner.filePath(QStringLiteral("Zelvaris.ini")));
    const int kdnr = ini.readInteger(QStringLiteral("Hauptfenster"), QStringLiteral("KdNr"), 0);
    QString passwort;
    const QString verschluesselt = ini.readString(QStringLiteral("Hauptfenster"), QStringLiteral("Passw"), QString());
    if (!verschluesselt.isEmpty())
        _Passwort_Entschluesseln(verschluesselt, kdnr, passwort);
    if (passwort.isEmpty()) {
        zv::error(QStringLiteral("Sie haben kein Passwort in ihrer\r\nIni-Datei stehen."));
        return 1;
    }

    QString datenOrdner = ini.readString(QStringLiteral("Pfade"), QStringLiteral("LokalDatenPfad"),
                                         programmOrdner.filePath(QStringLiteral("Daten"))).trimmed();
    const QString datei = QDir(datenOrdner).filePath(QStringLiteral("Zelvaris.fdb"));
    db::Connection verbindung;
    verbindung.setDatabaseName(datei);
    verbindung.setPassword(passwort);
    try {
        verbindung.open();
    } catch (const db::DatabaseError&) {
        zv::error(QStringLiteral("Die Datenbankdatei\r\n%1\r\nexistiert nicht,\r\noder falsche Passwortangabe in Zelvaris.ini!\r\n\r\n"
                                 "Bitte Pfadangabe und Passwort in Zelvaris.ini überpüfen!").arg(datei));
        return 1;
    }

    QMainWindow haupt;
    haupt.setObjectName(QStringLiteral("FHaupt"));
    haupt.setWindowTitle(QStringLiteral("Zelvaris  - LOKAL - "));
    haupt.setCentralWidget(new QMdiArea(&haupt));
    haupt.resize(1024, 768);
    haupt.show();
    return app.exec();
}

} // namespace zv

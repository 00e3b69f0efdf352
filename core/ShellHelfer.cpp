#include "core/ShellHelfer.h"

#include "core/Programm.h"
#include "platform/Prompt.h"
#include "platform/Shell.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

namespace zv {

namespace {


// The error number for a file that is missing or cannot be read; 0 when it is there.
int zugriffsfehler(const QFileInfo& info)
{
    if (info.filePath().isEmpty())
        return shellfehler::DateiNichtGefunden;
    if (!info.exists())
        return QFileInfo(info.absolutePath()).isDir() ? shellfehler::DateiNichtGefunden
                                                      : shellfehler::VerzeichnisNichtGefunden;
    if (!info.isReadable())
        return shellfehler::ZugriffVerweigert;
    return 0;
}

QString fehlernummerText(int nummer)
{
    return QStringLiteral("Fehlernummer: ") + QString::number(nummer) + u' ' + _ShellFehlertext(nummer);
}

bool istWebadresse(const QString& text)
{
    const QUrl url(text, QUrl::StrictMode);
    const QString schema = url.scheme().toLower();
    return url.isValid() && (schema == u"http" || schema == u"https" || schema == u"mailto");
}

} // namespace

void _ShellFehlertext(int Nummer, QString& Text)
{
    switch (Nummer) {
    case 0: Text = QStringLiteral("Zuwenig Speicher, ausführbare Datei war zerstört, Relokationswerte waren ungültig"); break;
    case 2: Text = QStringLiteral("Datei wurde nicht gefunden."); break;
    case 3: Text = QStringLiteral("Verzeichnis wurde nicht gefunden."); break;
    case 5:
        Text = QStringLiteral("Fehler beim gemeinsamen Zugriff auf eine Datei im Netz oder Fehler beim Zugriff auf "
                              "eine gesperrte Datei im Netz.");
        break;
    case 6: Text = QStringLiteral("Bibliothek forderte separate Datensegmente für jede Task an."); break;
    case 8: Text = QStringLiteral("Zuwenig Speicher, um die Anwendung zu starten."); break;
    case 10: Text = QStringLiteral("Falsche Windows-Version."); break;
    case 11:
        Text = QStringLiteral("Ungültige ausführbare Datei. Entweder keine Windows-Anwendung oder Fehler in der EXE-Datei.");
        break;
    case 12: Text = QStringLiteral("Anwendung für ein anderes Betriebssystem."); break;
    case 13: Text = QStringLiteral("Anwendung für MS-DOS 4.0."); break;
    case 14: Text = QStringLiteral("Typ der ausführbaren Datei unbekannt."); break;
    case 15: Text = QStringLiteral("Versuch, eine Real-Mode-Anwendung (für eine frühere Windows-Version) zu laden."); break;
    case 16:
        Text = QStringLiteral("Versuch, eine zweite Instanz einer ausführbaren Datei mit mehreren Datensegmenten, die "
                              "nicht als nur lesbar gekennzeichnet waren, zu laden.");
        break;
    case 19:
        Text = QStringLiteral("Versuch, eine komprimierte ausführbare Datei zu laden. Die Datei muß dekomprimiert "
                              "werden, bevor sie geladen werden kann.");
        break;
    case 20:
        Text = QStringLiteral("Ungültige dynamische Linkbibliothek (DLL). Eine der DLLs, die benötigt wurde, um die "
                              "Anwendung auszuführen, war beschädigt.");
        break;
    default: Text.clear(); break;
    }
}

QString _ShellFehlertext(int Nummer)
{
    QString text;
    _ShellFehlertext(Nummer, text);
    return text;
}

QString _ProgrammVerweigertText()
{
    return QStringLiteral("Die Datei ist ein Programm. Programme werden nicht gestartet, nur Dokumente geöffnet.");
}

bool _Datei_Ausfuehren(const QString& Datei, const QString& Parameter, int Anzeige)
{
    Q_UNUSED(Parameter)
    Q_UNUSED(Anzeige)
    const QString kopf = QStringLiteral("Fehler bei Ausführen / Öffnen von Datei: ") + Datei + QStringLiteral(" !");
    if (istWebadresse(Datei)) {
        if (shell().oeffnen(QUrl(Datei, QUrl::StrictMode)))
            return true;
        prompts().message(PromptKind::Error, kopf + kCrLf + fehlernummerText(shellfehler::KeineVerknuepfung));
        return false;
    }

    const QFileInfo info(vorhandenerPfad(Datei));
    int nummer = zugriffsfehler(info);
    if (nummer == 0 && istAusfuehrbareDatei(info.filePath())) {
        prompts().message(PromptKind::Error,
                          kopf + kCrLf + _ProgrammVerweigertText());
        return false;
    }
    if (nummer == 0 && !shell().oeffnen(QUrl::fromLocalFile(info.absoluteFilePath())))
        nummer = shellfehler::KeineVerknuepfung;
    if (nummer == 0)
        return true;
    prompts().message(PromptKind::Error, kopf + kCrLf + fehlernummerText(nummer));
    return false;
}

void _Datei_Starten(const QString& Datei, const QString& Parameter, const QString& Verzeichnis, int Anzeigeart)
{
    Q_UNUSED(Anzeigeart)
    int nummer = 0;
    if (!Verzeichnis.isEmpty() && !QFileInfo(vorhandenerPfad(Verzeichnis)).isDir())
        nummer = shellfehler::VerzeichnisNichtGefunden;
    const QString ordner = vorhandenerPfad(Verzeichnis);
    const QString pfad = vorhandenerPfad(QFileInfo(Datei).isRelative() && !ordner.isEmpty() ? QDir(ordner).filePath(Datei) : Datei);
    const QFileInfo info(pfad);
    if (nummer == 0)
        nummer = zugriffsfehler(info);
    if (nummer == 0) {
        if (info.isFile() && info.isExecutable()) {
            if (!programmStarten(info.absoluteFilePath(), QProcess::splitCommand(Parameter), ordner))
                nummer = shellfehler::UngueltigesProgramm;
        } else if (istAusfuehrbareDatei(pfad)) {
            // A program that this system cannot run is not handed to the desktop either.
            nummer = shellfehler::UngueltigesProgramm;
        } else if (!shell().oeffnen(QUrl::fromLocalFile(info.absoluteFilePath()))) {
            nummer = shellfehler::KeineVerknuepfung;
        }
    }
    if (nummer != 0)
        prompts().message(PromptKind::Plain, fehlernummerText(nummer));
}

} // namespace zv

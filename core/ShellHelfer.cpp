/*
 * Passes files, programs, mail and web addresses to the desktop and reports failures in German.
 * The file functions resolve the path, carry an error number in which 0 means no error so far, and
 * show its text at the end. The address functions first build a ShellAdresse, and adresseOeffnen()
 * then either shows the refusal or opens the URL. _Datei_Ausfuehren() refuses programs, whereas
 * _Datei_Starten() runs them.
 */
#include "core/ShellHelfer.h"

#include "core/Programm.h"
#include "platform/Prompt.h"
#include "platform/Shell.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QUrl>

namespace zv {

namespace {


// The error number for a file that is missing or cannot be read; 0 when it is there.
int zugriffsfehler(const QFileInfo& info)
{
    // An empty name has no folder to look at, so it counts as a missing file.
    if (info.filePath().isEmpty())
        return shellfehler::DateiNichtGefunden;
    // If "/daten/brief.odt" is missing, the result is 2 while "/daten" exists and 3 when that
    // folder is missing as well.
    if (!info.exists())
        return QFileInfo(info.absolutePath()).isDir() ? shellfehler::DateiNichtGefunden
                                                      : shellfehler::VerzeichnisNichtGefunden;
    if (!info.isReadable())
        return shellfehler::ZugriffVerweigert;
    return 0;
}

// Number 2 gives "Fehlernummer: 2 Datei wurde nicht gefunden."; number 31 has no text, so its line
// ends after the number and a blank.
QString fehlernummerText(int nummer)
{
    return QStringLiteral("Fehlernummer: ") + QString::number(nummer) + u' ' + _ShellFehlertext(nummer);
}

// "Fehler bei Ausführen / Öffnen von Datei: ..." with the error number's text.
void oeffnenFehler(const QString& Datei, const QString& grund)
{
    prompts().message(PromptKind::Error,
                      QStringLiteral("Fehler bei Ausführen / Öffnen von Datei: ") + Datei + QStringLiteral(" !") + kCrLf + grund);
}

bool hatSteuerzeichen(const QString& text)
{
    // Tabs and line breaks count as control characters too. The callers trim first, so those at
    // either end are gone by then and only inner ones are found.
    for (const QChar c : text)
        if (c.category() == QChar::Other_Control)
            return true;
    return false;
}

bool adresseOeffnen(const QString& text, const ShellAdresse& ziel)
{
    // A refusal also carries an empty URL, so it must be tested before the blank case, which
    // returns false without a message.
    if (!ziel.verweigert.isEmpty()) {
        prompts().message(PromptKind::Warning, ziel.verweigert);
        return false;
    }
    if (ziel.url.isEmpty())
        return false;
    if (shell().oeffnen(ziel.url))
        return true;
    oeffnenFehler(text.trimmed(), fehlernummerText(shellfehler::KeineVerknuepfung));
    return false;
}

// Tells addresses from file names for _Datei_Ausfuehren(). A drive letter as in "C:/brief.txt" is
// parsed as the scheme "c" and so remains a file name.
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
    // Text may still hold the caller's earlier value, so an unknown number has to clear it.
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

// Web and mail addresses are sorted out first, because the file checks below would report them as
// missing files. Whatever remains must exist, be readable and not be a program before the desktop
// gets it.
bool _Datei_Ausfuehren(const QString& Datei, const QString& Parameter, int Anzeige)
{
    Q_UNUSED(Parameter)
    Q_UNUSED(Anzeige)
    if (istWebadresse(Datei)) {
        if (shell().oeffnen(QUrl(Datei, QUrl::StrictMode)))
            return true;
        oeffnenFehler(Datei, fehlernummerText(shellfehler::KeineVerknuepfung));
        return false;
    }

    // Checks and opening use the resolved path, while the messages quote the name as it was given.
    const QFileInfo info(vorhandenerPfad(Datei));
    int nummer = zugriffsfehler(info);
    // This refusal has its own text and no error number, hence the early return.
    if (nummer == 0 && istAusfuehrbareDatei(info.filePath())) {
        oeffnenFehler(Datei, _ProgrammVerweigertText());
        return false;
    }
    // The absolute path keeps the URL independent of the working directory.
    if (nummer == 0 && !shell().oeffnen(QUrl::fromLocalFile(info.absoluteFilePath())))
        nummer = shellfehler::KeineVerknuepfung;
    if (nummer == 0)
        return true;
    oeffnenFehler(Datei, fehlernummerText(nummer));
    return false;
}

void _Datei_Starten(const QString& Datei, const QString& Parameter, const QString& Verzeichnis, int Anzeigeart)
{
    Q_UNUSED(Anzeigeart)
    int nummer = 0;
    // Only a folder that was named is checked. Its error is kept, since the later steps run only
    // while the number is 0.
    if (!Verzeichnis.isEmpty() && !QFileInfo(vorhandenerPfad(Verzeichnis)).isDir())
        nummer = shellfehler::VerzeichnisNichtGefunden;
    const QString ordner = vorhandenerPfad(Verzeichnis);
    // A relative name is looked up in the given folder: "brief.odt" with "/daten" becomes
    // "/daten/brief.odt". An absolute name ignores the folder, which then serves only as the
    // program's working folder.
    const QString pfad = vorhandenerPfad(QFileInfo(Datei).isRelative() && !ordner.isEmpty() ? QDir(ordner).filePath(Datei) : Datei);
    const QFileInfo info(pfad);
    if (nummer == 0)
        nummer = zugriffsfehler(info);
    if (nummer == 0) {
        // isFile() is needed because folders usually carry the execute permission on Linux;
        // without it a folder would be started instead of opened.
        if (info.isFile() && info.isExecutable()) {
            // splitCommand() respects double quotes: -o "Mein Brief" becomes the two arguments -o
            // and Mein Brief.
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

ShellAdresse _EMailAdresse(const QString& EMail)
{
    const QString adresse = EMail.trimmed();
    if (adresse.isEmpty())
        return {};
    // simplified() turns inner line breaks and tabs into single blanks, so the quoted address
    // stays on one line of the message.
    if (hatSteuerzeichen(adresse))
        return {{}, QStringLiteral("Die E-Mail-Adresse \"%1\" enthält Steuerzeichen und wird nicht geöffnet.")
                        .arg(adresse.simplified())};
    // The whole text is the address: in the path, never a query.
    QUrl url;
    url.setScheme(QStringLiteral("mailto"));
    // DecodedMode takes "%" literally: "a%20b" is sent as "a%2520b" and is not read as an escaped
    // blank.
    url.setPath(adresse, QUrl::DecodedMode);
    return {url, {}};
}

ShellAdresse _Internetadresse(const QString& Adresse)
{
    const QString text = Adresse.trimmed();
    if (text.isEmpty())
        return {};
    // Prepared here because both the check of the raw text and the check of the parsed URL return
    // it.
    const ShellAdresse verweigert{{}, QStringLiteral("Die Internetadresse \"%1\" wird nicht geöffnet: nur Adressen mit "
                                                     "http:// oder https:// werden geöffnet.")
                                          .arg(text.simplified())};
    if (hatSteuerzeichen(text) || text.contains(u' ') || text.startsWith(u'/') || text.startsWith(u'\\')
        || text.startsWith(u'~') || text.startsWith(u'.'))
        return verweigert;
    // A scheme is a name without a dot before the first colon that no port
    // number follows ("localhost:8080" and "www.firma.de:81" have none).
    static const QRegularExpression schemaMuster(QStringLiteral("^([A-Za-z][A-Za-z0-9+.\\-]*):(.*)$"),
                                                 QRegularExpression::DotMatchesEverythingOption);
    QString voll = text;
    const QRegularExpressionMatch m = schemaMuster.match(text);
    const bool hatSchema = m.hasMatch() && !m.captured(1).contains(u'.') && !(m.captured(2).size() > 0 && m.captured(2).at(0).isDigit());
    if (!hatSchema)
        voll = QStringLiteral("http://") + text;
    const QUrl url(voll, QUrl::StrictMode);
    const QString schema = url.scheme().toLower();
    if (!url.isValid() || (schema != u"http" && schema != u"https") || url.host().isEmpty())
        return verweigert;
    return {url, {}};
}

// The typed text goes along with the checked address because the error message quotes it when the
// desktop cannot open the URL.
bool _EMail_Starten(const QString& EMail)
{
    return adresseOeffnen(EMail, _EMailAdresse(EMail));
}

bool _Internet_Starten(const QString& Adresse)
{
    return adresseOeffnen(Adresse, _Internetadresse(Adresse));
}

} // namespace zv

#pragma once

#include <QString>
#include <QUrl>

namespace zv {

// Error numbers that the helpers report, in the numbering of the German texts.
namespace shellfehler {
inline constexpr int DateiNichtGefunden = 2;
inline constexpr int VerzeichnisNichtGefunden = 3;
inline constexpr int ZugriffVerweigert = 5;
inline constexpr int UngueltigesProgramm = 11;
inline constexpr int KeineVerknuepfung = 31;
} // namespace shellfehler

// The German text of a shell error number; empty for a number without one.
void _ShellFehlertext(int Nummer, QString& Text);
QString _ShellFehlertext(int Nummer);

// Why a file named in data is not opened: it would run as a program.
QString _ProgrammVerweigertText();

// Opens a document, folder or web address with the desktop's program for it.
// Files that would run as programs are refused: the name comes from data.
// Failures are shown in an error box; the result tells whether it opened.
// Parameter and Anzeige have no counterpart when a document is opened.
bool _Datei_Ausfuehren(const QString& Datei, const QString& Parameter, int Anzeige);

// Starts the program Datei with its parameters (split like a command line,
// without a shell) in the folder Verzeichnis; a file that is not a program is
// opened as a document. Failures show "Fehlernummer: " + number + " " + text.
// Anzeigeart cannot be imposed on a Linux program's window.
void _Datei_Starten(const QString& Datei, const QString& Parameter, const QString& Verzeichnis, int Anzeigeart);

// What a mail or web button opens: a checked address, or the German text
// why it is not opened. Both empty: nothing to open (blank text).
struct ShellAdresse
{
    QUrl url;
    QString verweigert;
};

// A mailto address: the trimmed e-mail address as the path, percent-encoded,
// so that "?", "&", "#" or "%" stay part of the address and never add a
// query (recipients, attachments). Control characters are refused.
ShellAdresse _EMailAdresse(const QString& EMail);
// A web address: http or https only; without a scheme "http://" is put in
// front. Other schemes (file:, javascript:, ...) and local paths are refused.
ShellAdresse _Internetadresse(const QString& Adresse);

// Open them through the desktop; a refusal or a failure is shown. True when
// opened, false also when there was nothing to open.
bool _EMail_Starten(const QString& EMail);
bool _Internet_Starten(const QString& Adresse);

} // namespace zv

#pragma once

#include "platform/Installierbar.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

namespace zv {

// Result codes of the mail layer; they keep the numbers of the mail interface
// that the callers were written against.
namespace mailcode {
inline constexpr int Erfolg = 0;
inline constexpr int Abbruch = 1; // cancelled, or no mail program to hand the mail to
inline constexpr int Fehler = 2;
inline constexpr int AnhangFehlt = 11;
inline constexpr int AnhangNichtLesbar = 12;
inline constexpr int UnbekannterEmpfaenger = 14;
inline constexpr int MehrdeutigerEmpfaenger = 21;
inline constexpr int UngueltigeEmpfaenger = 25;
} // namespace mailcode

enum class MailEmpfaengerArt { Absender = 0, An = 1, Kopie = 2, Blindkopie = 3 };

struct MailEmpfaenger
{
    MailEmpfaengerArt art = MailEmpfaengerArt::An;
    QString name;
    QString adresse; // empty when the recipient could not be resolved
    // The recipient as it was written (without "CC:"/"BCC:"): the composer
    // gets it as it stands, so that it can resolve a bare name itself.
    QString eingabe;

    bool operator==(const MailEmpfaenger&) const = default;
};

// One line of a recipient list: "CC:" makes a copy recipient, "BCC:" a blind
// copy recipient (prefixes without regard to case, removed); the rest of the
// line is kept as it stands, blanks included.
struct EmpfaengerZeile
{
    MailEmpfaengerArt art = MailEmpfaengerArt::An;
    QString name;
};
EmpfaengerZeile empfaengerZeileZerlegen(const QString& zeile);

// Resolves "Name <adresse>" or a bare address. There is no address book, so a
// name without an address is unknown (UnbekannterEmpfaenger); on success the
// recipient gets the name (the address when no name is given) and the address.
int empfaengerAufloesen(const QString& text, MailEmpfaenger& ergebnis);

// A plain address local@domain that can stand in a header and on a command
// line: no blanks, control characters or list separators, no leading '-'.
bool gueltigeMailAdresse(const QString& adresse);

// Every line break and other control character becomes one blank, so that a
// value can never start a new header line.
QString ohneSteuerzeichen(const QString& text);

struct MailNachricht
{
    MailEmpfaenger absender; // no From header when its address is empty
    QList<MailEmpfaenger> empfaenger;
    QString betreff;
    QString text;
    QStringList anhaenge; // full paths

    QList<MailEmpfaenger> empfaengerDerArt(MailEmpfaengerArt art) const;
};

// The message as MIME text (UTF-8, encoded words in headers, quoted-printable
// text, base64 attachments, CR LF line ends). Blind copy recipients are not
// written; they go to the transport only. Returns an empty array and sets
// *fehler when an attachment cannot be read.
QByteArray mimeNachricht(const MailNachricht& nachricht, const QDateTime& datum = QDateTime::currentDateTime(),
                         QString* fehler = nullptr);

// Hands a mail over: with the edit dialog to the user's mail composer, else
// straight to the transport. senden() first checks what every route needs
// (readable attachments; for direct sending at least one recipient and only
// resolved ones) and returns the result code.
class MailVersand : public Installierbar<MailVersand>
{
public:
    MailVersand() = default;
    virtual ~MailVersand();
    MailVersand(const MailVersand&) = delete;
    MailVersand& operator=(const MailVersand&) = delete;

    int senden(const MailNachricht& nachricht, bool editDialog);

protected:
    virtual int uebergeben(const MailNachricht& nachricht, bool editDialog) = 0;
};

// Sends through the installed service, else through SystemMailVersand.
int mailSenden(const MailNachricht& nachricht, bool editDialog);

// The recipient as the composer gets it: the line as written, else
// "Name <address>" (the name quoted where a list would split it), else the
// bare address.
QString empfaengerFuerEditor(const MailEmpfaenger& e);

// Where the system service finds its programs: Zelvaris.ini, section [EMail],
// keys "Editor-Programm" (the composer, called like xdg-email),
// "Sendmail-Programm" (a sendmail-compatible program for direct sending) and
// "Absender" (the From address of mails sent at once, "Name <address>" or an
// address; without it sendmail puts its own default).
struct MailEinstellungen
{
    QString editorProgramm = QStringLiteral("xdg-email");
    QString sendmailProgramm = QStringLiteral("/usr/sbin/sendmail");
    MailEmpfaenger absender; // address empty: none set

    static MailEinstellungen laden(const QString& iniPfad);
    // Zelvaris.ini in the program folder.
    static QString standardIniPfad();
};

// Under the test environment only programs below the temporary folder (the
// tests' own fakes) may be run as mail programs: a test never reaches a real
// composer or sendmail. Always true outside tests.
bool mailProgrammZugelassen(const QString& programm);

// The Linux realisation: the composer gets an argument list (--cc, --bcc,
// --subject, --body, --attach, the main recipients); direct sending pipes the
// MIME message to "sendmail -i -- recipients...". Never through a shell.
class SystemMailVersand final : public MailVersand
{
public:
    explicit SystemMailVersand(MailEinstellungen einstellungen = MailEinstellungen::laden(MailEinstellungen::standardIniPfad()));

protected:
    int uebergeben(const MailNachricht& nachricht, bool editDialog) override;

private:
    MailEinstellungen m_einstellungen;
};

// Test double: installs itself, records every mail with its MIME text and
// answers with `ergebnis`.
class AufzeichnenderMailVersand final : public MailVersand
{
public:
    struct Eintrag
    {
        MailNachricht nachricht;
        bool editDialog = true;
        QByteArray mime;
    };
    QList<Eintrag> gesendet;
    int ergebnis = mailcode::Erfolg;
    // False plays a machine without a working sendmail: mails to be sent at
    // once are refused with Abbruch and not recorded.
    bool direktVersand = true;

protected:
    int uebergeben(const MailNachricht& nachricht, bool editDialog) override;

private:
    Installation<MailVersand> m_installation{this};
};

} // namespace zv

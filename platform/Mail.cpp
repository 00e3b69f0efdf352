#include "platform/Mail.h"

#include "platform/IniDatei.h"
#include "platform/ProgrammOrdner.h"
#include "platform/Shell.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QStandardPaths>
#include <QSysInfo>
#include <QUrl>
#include <QUuid>

namespace zv {

namespace {

const QByteArray kCrLf("\r\n");

bool istEinfachesAscii(const QString& s)
{
    for (const QChar c : s) {
        if (c.unicode() < 0x20 || c.unicode() > 0x7E)
            return false;
    }
    return true;
}

bool istSteuerzeichen(char32_t c)
{
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029;
}

// RFC 2047 "B" words of at most 42 UTF-8 bytes each (56 base64 characters,
// so a folded line stays below 78), never splitting a character.
QByteArray encodedWords(const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    QList<QByteArray> worte;
    qsizetype i = 0;
    while (i < utf8.size()) {
        qsizetype ende = qMin(i + 42, utf8.size());
        while (ende < utf8.size() && (static_cast<unsigned char>(utf8.at(ende)) & 0xC0) == 0x80)
            --ende;
        worte.append("=?UTF-8?B?" + utf8.mid(i, ende - i).toBase64() + "?=");
        i = ende;
    }
    return worte.join(kCrLf + ' ');
}

// Subject and other free text: raw when it is short plain ASCII, else encoded.
QByteArray unstrukturiert(const QByteArray& feld, const QString& text)
{
    const QString sauber = ohneSteuerzeichen(text);
    if (istEinfachesAscii(sauber) && !sauber.contains(QStringLiteral("=?")) && feld.size() + 2 + sauber.size() <= 78)
        return sauber.toLatin1();
    return encodedWords(sauber);
}

bool istAtext(QChar c)
{
    static const QString kZeichen = QStringLiteral("!#$%&'*+-/=?^_`{|}~ ");
    return (c.unicode() < 0x80 && c.isLetterOrNumber()) || kZeichen.contains(c);
}

// Header lines stay within 78 characters where the content allows it.
constexpr qsizetype kZeilenLaenge = 78;

// A display name starting at column `spalte`: plain ASCII as atoms or a
// quoted string, folded at its blanks; other text, or a word too long for a
// line, as encoded words.
QByteArray anzeigename(const QString& name, qsizetype spalte)
{
    if (!istEinfachesAscii(name) || name.contains(QStringLiteral("=?")))
        return encodedWords(name);
    QByteArray roh;
    if (std::all_of(name.begin(), name.end(), istAtext)) {
        roh = name.toLatin1();
    } else {
        roh = "\"";
        for (const QChar c : name) {
            if (c == u'"' || c == u'\\')
                roh += '\\';
            roh += static_cast<char>(c.unicode());
        }
        roh += '"';
    }
    const QList<QByteArray> woerter = roh.split(' ');
    QByteArray aus;
    qsizetype zeile = spalte;
    for (qsizetype i = 0; i < woerter.size(); ++i) {
        const QByteArray& wort = woerter.at(i);
        if (wort.size() + 1 >= kZeilenLaenge)
            return encodedWords(name);
        if (i == 0) {
            aus += wort;
            zeile += wort.size();
        } else if (!wort.isEmpty() && zeile + 1 + wort.size() > kZeilenLaenge) {
            // Folding keeps the blank: unfolding takes away only the CR LF.
            aus += kCrLf + ' ' + wort;
            zeile = 1 + wort.size();
        } else {
            aus += ' ' + wort;
            zeile += 1 + wort.size();
        }
    }
    return aus;
}

qsizetype letzteZeilenLaenge(const QByteArray& text, qsizetype anfang)
{
    const qsizetype umbruch = text.lastIndexOf(kCrLf);
    return umbruch < 0 ? anfang + text.size() : text.size() - umbruch - 2;
}

// "Name <address>", starting at column `spalte`; the address goes to a
// continuation line when the name leaves no room for it.
QByteArray mailbox(const MailEmpfaenger& e, qsizetype spalte)
{
    const QString name = ohneSteuerzeichen(e.name).trimmed();
    if (name.isEmpty() || name == e.adresse)
        return e.adresse.toLatin1();
    const QByteArray anzeige = anzeigename(name, spalte);
    const QByteArray adresse = '<' + e.adresse.toLatin1() + '>';
    // One more for the comma that may follow in a list.
    if (letzteZeilenLaenge(anzeige, spalte) + 1 + adresse.size() + 1 > kZeilenLaenge)
        return anzeige + kCrLf + ' ' + adresse;
    return anzeige + ' ' + adresse;
}

QByteArray adressliste(const QByteArray& feld, const QList<MailEmpfaenger>& liste)
{
    QList<QByteArray> teile;
    for (const MailEmpfaenger& e : liste) {
        if (gueltigeMailAdresse(e.adresse))
            teile.append(mailbox(e, teile.isEmpty() ? feld.size() + 2 : 1));
    }
    if (teile.isEmpty())
        return {};
    return feld + ": " + teile.join(',' + kCrLf + ' ') + kCrLf;
}

QByteArray quotedPrintable(const QString& text)
{
    QString t = text;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(u'\r', u'\n');
    const QStringList zeilen = t.split(u'\n');
    QByteArray aus;
    for (qsizetype z = 0; z < zeilen.size(); ++z) {
        const QByteArray bytes = zeilen.at(z).toUtf8();
        QByteArray zeile;
        for (qsizetype i = 0; i < bytes.size(); ++i) {
            const auto c = static_cast<unsigned char>(bytes.at(i));
            const bool letztes = i + 1 == bytes.size();
            QByteArray teil;
            if ((c >= 33 && c <= 126 && c != '=') || ((c == ' ' || c == '\t') && !letztes))
                teil = QByteArray(1, static_cast<char>(c));
            else
                teil = '=' + QByteArray::number(c, 16).toUpper().rightJustified(2, '0');
            if (zeile.size() + teil.size() > 75) {
                aus += zeile + '=' + kCrLf;
                zeile.clear();
            }
            zeile += teil;
        }
        aus += zeile;
        if (z + 1 < zeilen.size())
            aus += kCrLf;
    }
    return aus;
}

QByteArray base64Zeilen(const QByteArray& daten)
{
    const QByteArray b64 = daten.toBase64();
    QByteArray aus;
    for (qsizetype i = 0; i < b64.size(); i += 76)
        aus += b64.mid(i, 76) + kCrLf;
    return aus;
}

// A MIME parameter: quoted when it is short plain ASCII, else RFC 2231 with
// UTF-8, split into continuations that never cut a character.
QByteArray parameter(const QByteArray& name, const QString& wert)
{
    if (istEinfachesAscii(wert) && !wert.contains(u'"') && !wert.contains(u'\\') && wert.size() <= 60)
        return name + "=\"" + wert.toLatin1() + '"';
    static const QByteArray kErlaubt("!#$&+-.^_`|~");
    QList<QByteArray> stuecke{QByteArray()};
    for (const char32_t zeichen : wert.toUcs4()) {
        QByteArray kodiert;
        for (const char b : QString::fromUcs4(&zeichen, 1).toUtf8()) {
            const auto u = static_cast<unsigned char>(b);
            if ((u < 0x80 && QChar(u).isLetterOrNumber()) || kErlaubt.contains(b))
                kodiert += b;
            else
                kodiert += '%' + QByteArray::number(u, 16).toUpper().rightJustified(2, '0');
        }
        if (stuecke.last().size() + kodiert.size() > 50)
            stuecke.append(QByteArray());
        stuecke.last() += kodiert;
    }
    if (stuecke.size() == 1)
        return name + "*=UTF-8''" + stuecke.first();
    QList<QByteArray> zeilen;
    for (qsizetype i = 0; i < stuecke.size(); ++i)
        zeilen.append(name + '*' + QByteArray::number(i) + "*=" + (i == 0 ? "UTF-8''" : "") + stuecke.at(i));
    return zeilen.join(';' + kCrLf + ' ');
}

QByteArray nachrichtenId()
{
    QString host = QSysInfo::machineHostName();
    if (!gueltigeMailAdresse(QStringLiteral("x@") + host))
        host = QStringLiteral("localhost");
    return '<' + QUuid::createUuid().toString(QUuid::WithoutBraces).toLatin1() + '@' + host.toLatin1() + '>';
}

} // namespace

EmpfaengerZeile empfaengerZeileZerlegen(const QString& zeile)
{
    if (zeile.startsWith(QStringLiteral("CC:"), Qt::CaseInsensitive))
        return {MailEmpfaengerArt::Kopie, zeile.mid(3)};
    if (zeile.startsWith(QStringLiteral("BCC:"), Qt::CaseInsensitive))
        return {MailEmpfaengerArt::Blindkopie, zeile.mid(4)};
    return {MailEmpfaengerArt::An, zeile};
}

QString ohneSteuerzeichen(const QString& text)
{
    QString aus = text;
    aus.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    for (QChar& c : aus) {
        if (istSteuerzeichen(c.unicode()))
            c = u' ';
    }
    return aus;
}

bool gueltigeMailAdresse(const QString& adresse)
{
    if (adresse.isEmpty() || adresse.size() > 254 || adresse.startsWith(u'-'))
        return false;
    static const QString kVerboten = QStringLiteral("<>()[]\\,;:\"");
    for (const QChar c : adresse) {
        if (c.unicode() <= 0x20 || c.unicode() >= 0x7F || kVerboten.contains(c))
            return false;
    }
    const qsizetype at = adresse.indexOf(u'@');
    if (at <= 0 || at != adresse.lastIndexOf(u'@'))
        return false;
    const QString domain = adresse.mid(at + 1);
    return !domain.isEmpty() && !domain.startsWith(u'.') && !domain.endsWith(u'.') && !domain.startsWith(u'-')
        && !domain.contains(QStringLiteral(".."));
}

int empfaengerAufloesen(const QString& text, MailEmpfaenger& ergebnis)
{
    const QString t = text.trimmed();
    QString name;
    QString adresse = t;
    const qsizetype auf = t.lastIndexOf(u'<');
    if (auf >= 0 && t.endsWith(u'>')) {
        adresse = t.mid(auf + 1, t.size() - auf - 2).trimmed();
        name = t.left(auf).trimmed();
        if (name.size() >= 2 && name.startsWith(u'"') && name.endsWith(u'"')) {
            name = name.mid(1, name.size() - 2);
            name.replace(QStringLiteral("\\\""), QStringLiteral("\""));
            name.replace(QStringLiteral("\\\\"), QStringLiteral("\\"));
        }
    }
    // A domain in national characters travels in its ASCII form.
    const qsizetype at = adresse.lastIndexOf(u'@');
    if (at > 0 && !istEinfachesAscii(adresse.mid(at + 1))) {
        const QByteArray ace = QUrl::toAce(adresse.mid(at + 1));
        if (!ace.isEmpty())
            adresse = adresse.left(at + 1) + QString::fromLatin1(ace);
    }
    ergebnis.name.clear();
    ergebnis.adresse.clear();
    if (!gueltigeMailAdresse(adresse))
        return mailcode::UnbekannterEmpfaenger;
    name = ohneSteuerzeichen(name).trimmed();
    ergebnis.name = name.isEmpty() ? adresse : name;
    ergebnis.adresse = adresse;
    return mailcode::Erfolg;
}

QList<MailEmpfaenger> MailNachricht::empfaengerDerArt(MailEmpfaengerArt art) const
{
    QList<MailEmpfaenger> liste;
    for (const MailEmpfaenger& e : empfaenger) {
        if (e.art == art)
            liste.append(e);
    }
    return liste;
}

QByteArray mimeNachricht(const MailNachricht& nachricht, const QDateTime& datum, QString* fehler)
{
    QByteArray kopf;
    kopf += "Date: " + datum.toString(Qt::RFC2822Date).toLatin1() + kCrLf;
    if (gueltigeMailAdresse(nachricht.absender.adresse))
        kopf += "From: " + mailbox(nachricht.absender, 6) + kCrLf;
    kopf += adressliste("To", nachricht.empfaengerDerArt(MailEmpfaengerArt::An));
    kopf += adressliste("Cc", nachricht.empfaengerDerArt(MailEmpfaengerArt::Kopie));
    if (!nachricht.betreff.isEmpty())
        kopf += "Subject: " + unstrukturiert("Subject", nachricht.betreff) + kCrLf;
    kopf += "Message-ID: " + nachrichtenId() + kCrLf;
    kopf += "MIME-Version: 1.0" + kCrLf;

    const QByteArray textTeil = "Content-Type: text/plain; charset=UTF-8" + kCrLf
        + "Content-Transfer-Encoding: quoted-printable" + kCrLf + kCrLf + quotedPrintable(nachricht.text) + kCrLf;
    if (nachricht.anhaenge.isEmpty())
        return kopf + textTeil;

    const QByteArray grenze = "=_zv_" + QUuid::createUuid().toString(QUuid::Id128).toLatin1();
    QByteArray rumpf = "Content-Type: multipart/mixed;" + kCrLf + " boundary=\"" + grenze + '"' + kCrLf + kCrLf;
    rumpf += "--" + grenze + kCrLf + textTeil;
    const QMimeDatabase mimeDb;
    for (const QString& pfad : nachricht.anhaenge) {
        QFile datei(pfad);
        if (!datei.open(QIODevice::ReadOnly)) {
            if (fehler)
                *fehler = QStringLiteral("Die Datei „%1“ kann nicht gelesen werden: %2").arg(pfad, datei.errorString());
            return {};
        }
        const QByteArray inhalt = datei.readAll();
        const QString name = ohneSteuerzeichen(QFileInfo(pfad).fileName());
        rumpf += "--" + grenze + kCrLf;
        rumpf += "Content-Type: " + mimeDb.mimeTypeForFile(pfad).name().toLatin1() + ';' + kCrLf + ' '
            + parameter("name", name) + kCrLf;
        rumpf += "Content-Disposition: attachment;" + kCrLf + ' ' + parameter("filename", name) + kCrLf;
        rumpf += "Content-Transfer-Encoding: base64" + kCrLf + kCrLf;
        rumpf += base64Zeilen(inhalt);
    }
    rumpf += "--" + grenze + "--" + kCrLf;
    return kopf + rumpf;
}

MailVersand::~MailVersand() = default;

int MailVersand::senden(const MailNachricht& nachricht, bool editDialog)
{
    for (const QString& anhang : nachricht.anhaenge) {
        const QFileInfo info(anhang);
        if (!info.isFile())
            return mailcode::AnhangFehlt;
        if (!info.isReadable())
            return mailcode::AnhangNichtLesbar;
    }
    if (!editDialog) {
        // Sent at once, nobody could correct an unresolved recipient.
        if (nachricht.empfaenger.isEmpty())
            return mailcode::UngueltigeEmpfaenger;
        for (const MailEmpfaenger& e : nachricht.empfaenger) {
            if (!gueltigeMailAdresse(e.adresse))
                return mailcode::UngueltigeEmpfaenger;
        }
    }
    return uebergeben(nachricht, editDialog);
}

int mailSenden(const MailNachricht& nachricht, bool editDialog)
{
    if (MailVersand* installiert = MailVersand::installed())
        return installiert->senden(nachricht, editDialog);
    // Settings are read for every mail, so a changed ini file counts at once.
    SystemMailVersand system;
    return system.senden(nachricht, editDialog);
}

QString empfaengerFuerEditor(const MailEmpfaenger& e)
{
    const QString eingabe = ohneSteuerzeichen(e.eingabe).trimmed();
    if (!eingabe.isEmpty())
        return eingabe;
    const QString name = ohneSteuerzeichen(e.name).trimmed();
    if (!gueltigeMailAdresse(e.adresse))
        return name;
    if (name.isEmpty() || name == e.adresse)
        return e.adresse;
    // The composer reads a list: a name with a separator or quote is quoted.
    static const QString kBesonders = QStringLiteral(",;<>\"()@:\\[]");
    const bool quoten = std::any_of(name.begin(), name.end(), [](QChar c) { return kBesonders.contains(c); });
    if (!quoten)
        return name + QStringLiteral(" <") + e.adresse + u'>';
    QString q = name;
    q.replace(u'\\', QStringLiteral("\\\\"));
    q.replace(u'"', QStringLiteral("\\\""));
    return u'"' + q + QStringLiteral("\" <") + e.adresse + u'>';
}

MailEinstellungen MailEinstellungen::laden(const QString& iniPfad)
{
    MailEinstellungen e;
    const IniDatei ini(iniPfad);
    const QString abschnitt = QStringLiteral("EMail");
    const QString editor = ini.readString(abschnitt, QStringLiteral("Editor-Programm")).trimmed();
    const QString sendmail = ini.readString(abschnitt, QStringLiteral("Sendmail-Programm")).trimmed();
    if (!editor.isEmpty())
        e.editorProgramm = editor;
    if (!sendmail.isEmpty())
        e.sendmailProgramm = sendmail;
    // Only a usable address is taken; none is ever made up.
    const QString absender = ini.readString(abschnitt, QStringLiteral("Absender")).trimmed();
    MailEmpfaenger a;
    if (!absender.isEmpty() && empfaengerAufloesen(absender, a) == mailcode::Erfolg) {
        e.absender = a;
        e.absender.art = MailEmpfaengerArt::Absender;
    }
    return e;
}

QString MailEinstellungen::standardIniPfad()
{
    return programmOrdner() + QStringLiteral("Zelvaris.ini");
}

bool mailProgrammZugelassen(const QString& programm)
{
    if (!imTestlauf())
        return true;
    const QString pfad = QFileInfo(programm).isAbsolute() ? programm : QStandardPaths::findExecutable(programm);
    if (pfad.isEmpty())
        return true; // nothing would run anyway
    const QString tmp = QDir(QDir::tempPath()).canonicalPath() + u'/';
    const QString echt = QFileInfo(pfad).canonicalFilePath();
    if (!echt.isEmpty() && echt.startsWith(tmp))
        return true;
    qWarning("Mail program %s refused under the test environment", qPrintable(pfad));
    return false;
}

SystemMailVersand::SystemMailVersand(MailEinstellungen einstellungen)
    : m_einstellungen(std::move(einstellungen))
{
}

int SystemMailVersand::uebergeben(const MailNachricht& nachricht, bool editDialog)
{
    if (editDialog) {
        // Every recipient goes to the composer as it was written, a bare name
        // too: the composer resolves it or the user corrects it there. Each
        // one follows its option, so a recipient can never be read as one.
        QStringList argumente{QStringLiteral("--utf8")};
        for (const MailEmpfaenger& e : nachricht.empfaenger) {
            const QString text = empfaengerFuerEditor(e);
            if (text.isEmpty())
                continue;
            if (e.art == MailEmpfaengerArt::Kopie)
                argumente << QStringLiteral("--cc") << text;
            else if (e.art == MailEmpfaengerArt::Blindkopie)
                argumente << QStringLiteral("--bcc") << text;
            else
                argumente << QStringLiteral("--to") << text;
        }
        if (!nachricht.betreff.isEmpty())
            argumente << QStringLiteral("--subject") << ohneSteuerzeichen(nachricht.betreff);
        if (!nachricht.text.isEmpty())
            argumente << QStringLiteral("--body") << nachricht.text;
        for (const QString& anhang : nachricht.anhaenge)
            argumente << QStringLiteral("--attach") << QFileInfo(anhang).absoluteFilePath();
        if (!mailProgrammZugelassen(m_einstellungen.editorProgramm))
            return mailcode::Abbruch;
        const ProgrammLauf lauf = programmAusfuehren(m_einstellungen.editorProgramm, argumente);
        if (!lauf.gestartet)
            return mailcode::Abbruch;
        if (lauf.erfolgreich())
            return mailcode::Erfolg;
        // The composer's own codes: 2 a file is missing, 3 no mail program.
        if (!lauf.abgestuerzt && lauf.exitCode == 2)
            return mailcode::AnhangFehlt;
        if (!lauf.abgestuerzt && lauf.exitCode == 3)
            return mailcode::Abbruch;
        return mailcode::Fehler;
    }

    MailNachricht mail = nachricht;
    if (!gueltigeMailAdresse(mail.absender.adresse))
        mail.absender = m_einstellungen.absender;
    QString fehler;
    QByteArray mime = mimeNachricht(mail, QDateTime::currentDateTime(), &fehler);
    if (mime.isEmpty())
        return mailcode::AnhangNichtLesbar;
    mime.replace(kCrLf, "\n"); // sendmail takes the local line ends
    QStringList argumente{QStringLiteral("-i"), QStringLiteral("--")};
    for (const MailEmpfaenger& e : mail.empfaenger)
        argumente << e.adresse;
    if (!mailProgrammZugelassen(m_einstellungen.sendmailProgramm))
        return mailcode::Abbruch;
    const ProgrammLauf lauf = programmAusfuehren(m_einstellungen.sendmailProgramm, argumente, mime);
    if (!lauf.gestartet)
        return mailcode::Abbruch;
    return lauf.erfolgreich() ? mailcode::Erfolg : mailcode::Fehler;
}

int AufzeichnenderMailVersand::uebergeben(const MailNachricht& nachricht, bool editDialog)
{
    if (!editDialog && !direktVersand)
        return mailcode::Abbruch;
    gesendet.append(Eintrag{nachricht, editDialog, mimeNachricht(nachricht)});
    return ergebnis;
}

} // namespace zv

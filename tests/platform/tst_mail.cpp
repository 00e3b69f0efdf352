// The mail layer: recipient lines, the MIME message read back by a standard
// parser, header injection, and the send paths through the recording service
// and through fake composer and sendmail programs.

#include "platform/Mail.h"
#include "platform/ProgrammOrdner.h"
#include "platform/SendMail.h"
#include "tests/support/AussenLeser.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace zv;

// Checks mail handling from the text of a recipient line up to the message or command line that
// leaves the program. The send tests either let a recorder catch the finished message or start
// small shell scripts that stand in for the composer and sendmail and write down what they got.
// Messages are then read back by Python's email package, so the code that writes MIME is not
// judged by its own reading. The scripts and files share one temporary folder, and initTestCase
// sets the test environment before the tests run. The declaration here lets the recipient kind
// serve as a column type in the data tables.
Q_DECLARE_METATYPE(zv::MailEmpfaengerArt)

namespace {

// Parses a message from stdin with Python's email package and prints its
// fields as JSON.
const char* const kParser = R"PY(
import sys, json, base64, email, email.utils
from email import policy
from email.header import decode_header, make_header
roh = sys.stdin.buffer.read()
msg = email.message_from_bytes(roh, policy=policy.default)
alt = email.message_from_bytes(roh)
def addrs2047(name):
    return [[str(make_header(decode_header(n))), a] for n, a in email.utils.getaddresses(alt.get_all(name, []))]
def addrs(name):
    h = msg.get(name)
    return [[a.display_name, a.addr_spec] for a in h.addresses] if h is not None else []
body = msg.get_body(preferencelist=('plain',))
out = {
  'headers': list(msg.keys()),
  'from': addrs('From'), 'to': addrs('To'), 'cc': addrs('Cc'),
  'to2047': addrs2047('To'), 'cc2047': addrs2047('Cc'),
  'subject': str(msg.get('Subject', '')),
  'body': body.get_content() if body is not None else None,
  'attachments': [{'name': p.get_filename(),
                   'data': base64.b64encode(p.get_payload(decode=True)).decode()}
                  for p in msg.iter_attachments()],
  'defects': len(msg.defects),
}
print(json.dumps(out))
)PY";

// Returns an empty object if Python does not start or prints no valid JSON, so a caller can tell a
// failed parse with isEmpty(). The script parses the same bytes twice: once with the modern
// policy, and once with the older default whose raw headers feed the to2047 and cc2047 fields.
QJsonObject pythonParse(const QByteArray& mime)
{
    QProcess p;
    p.start(test::leserSuchen(QStringLiteral("python3")), {QStringLiteral("-c"), QString::fromLatin1(kParser)});
    if (!p.waitForStarted())
        return {};
    p.write(mime);
    // The script reads standard input to its end before it prints anything. Without closing the
    // channel it would go on waiting for more, and waitForFinished would run into its timeout.
    p.closeWriteChannel();
    p.waitForFinished();
    // A Python traceback ends up in the test log here; without it a failing script would show only
    // as an empty result.
    const QByteArray err = p.readAllStandardError();
    if (!err.isEmpty())
        qWarning("%s", err.constData());
    // json.dumps escapes non-ASCII characters by default, so umlauts survive whatever output
    // encoding Python picks from the locale.
    return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
}

// Builds the same [name, address] order that the script's addrs and addrs2047 emit, so whole
// address lists can be compared with one QCOMPARE. A recipient without a display name has "" in
// the first place.
QJsonArray paar(const QString& name, const QString& adresse)
{
    return QJsonArray{name, adresse};
}

// Cuts before the first empty line, which must be written with CRLF; text with bare LF has to be
// converted first, as absenderAusEinstellungen does. The CRLF of the last header line is cut off
// too, so that line ends without a CR.
QByteArray kopfteil(const QByteArray& mime)
{
    return mime.left(mime.indexOf("\r\n\r\n"));
}

// Writes an executable script that records its arguments (one per line) and
// its standard input, then ends with the given code.
QString aufzeichnendesSkript(const QString& ordner, const QString& name, int exitCode)
{
    const QString pfad = QDir(ordner).filePath(name);
    QFile f(pfad);
    f.open(QIODevice::WriteOnly);
    // %1 is the script's own path, so the recordings lie beside it as <path>.argv and
    // <path>.stdin. Both are opened with ">", so a second run replaces the first and the files
    // show the latest call. cat runs until the sender closes the input, and only then does the
    // script end with the wanted code.
    f.write(QStringLiteral("#!/bin/sh\n"
                           "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"%1.argv\"\n"
                           "cat > \"%1.stdin\"\n"
                           "exit %2\n")
                .arg(pfad)
                .arg(exitCode)
                .toUtf8());
    f.close();
    // A newly written file has no execute permission, and without it the program under test could
    // not start the script.
    f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
    return pfad;
}

// Reads back what the script recorded, one entry per line. An argument that itself holds a line
// break therefore shows up as two entries, which versandUeberEditor expects for its body text.
QStringList argv(const QString& skript)
{
    QFile f(skript + QStringLiteral(".argv"));
    // The marker makes a script that never ran stand out in a failed comparison, instead of
    // looking like a call with an empty argument.
    if (!f.open(QIODevice::ReadOnly))
        return {QStringLiteral("<nicht gelaufen>")};
    QString text = QString::fromUtf8(f.readAll());
    // printf ends the last argument with a line break as well; left in place, split would add an
    // empty entry at the end.
    text.chop(1);
    return text.split(u'\n');
}

// Opened without text mode, so the bytes come back as the script received them and a check for
// '\r' means something.
QByteArray lesen(const QString& pfad)
{
    QFile f(pfad);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

} // namespace

// Qt Test runs the private slots one after another. A slot with a partner ending in _data runs
// once for each row of that partner's table, and QFETCH picks the values of the current row by
// column name.
class TstMail : public QObject
{
    Q_OBJECT

private:
    // Lives as long as the test object and is shared by its tests, so scripts and files with the
    // same name replace one another. It is removed with its contents when the object is destroyed.
    QTemporaryDir m_dir;

    // Creates or overwrites a file in the shared folder and returns its path. The QFile is closed
    // when the function returns, so the content is on disk before a caller hands the path on.
    QString datei(const QString& name, const QByteArray& inhalt)
    {
        const QString pfad = m_dir.filePath(name);
        QFile f(pfad);
        f.open(QIODevice::WriteOnly);
        f.write(inhalt);
        return pfad;
    }

private slots:
    void initTestCase()
    {
        // The guard against real mail programs holds when run by hand too.
        qputenv("ZV_TESTLAUF", "1");
    }

    void empfaengerZeilen_data()
    {
        QTest::addColumn<QString>("zeile");
        QTest::addColumn<zv::MailEmpfaengerArt>("art");
        QTest::addColumn<QString>("name");    // after the prefix, as it stands
        QTest::addColumn<int>("code");        // resolution
        QTest::addColumn<QString>("adresse");
        QTest::addColumn<QString>("anzeige"); // resolved name

        using A = MailEmpfaengerArt;
        // Code 0 means the text was resolved to an address, 14 that it was not. Without a display
        // name of its own, a recipient gets the address as its name.
        QTest::newRow("Adresse") << "hans@example.de" << A::An << "hans@example.de" << 0 << "hans@example.de"
                                 << "hans@example.de";
        QTest::newRow("CC groß") << "CC:eva@example.de" << A::Kopie << "eva@example.de" << 0 << "eva@example.de"
                                 << "eva@example.de";
        QTest::newRow("cc klein, Blank bleibt") << "cc: Eva Ö <eva@example.de>" << A::Kopie
                                                << " Eva Ö <eva@example.de>" << 0 << "eva@example.de" << "Eva Ö";
        QTest::newRow("Bcc gemischt") << "Bcc:geheim@example.de" << A::Blindkopie << "geheim@example.de" << 0
                                      << "geheim@example.de" << "geheim@example.de";
        QTest::newRow("nur Präfix") << "BCC:" << A::Blindkopie << "" << 14 << "" << "";
        QTest::newRow("ohne Doppelpunkt") << "ccx@example.de" << A::An << "ccx@example.de" << 0 << "ccx@example.de"
                                          << "ccx@example.de";
        // A leading blank is enough to stop the prefix from being recognised. The text then stays
        // whole as a To recipient and cannot be resolved.
        QTest::newRow("Präfix nicht am Anfang") << " CC:a@example.de" << A::An << " CC:a@example.de" << 14 << ""
                                                << "";
        QTest::newRow("Name ohne Adresse") << "Hans Meier" << A::An << "Hans Meier" << 14 << "" << "";
        QTest::newRow("zitierter Name") << "\"Meier, Hans\" <hm@example.de>" << A::An
                                        << "\"Meier, Hans\" <hm@example.de>" << 0 << "hm@example.de" << "Meier, Hans";
        // One line stands for one recipient. Two addresses in it are refused with 14, rather than
        // the first being taken.
        QTest::newRow("zwei Adressen") << "a@example.de; b@example.de" << A::An << "a@example.de; b@example.de" << 14
                                       << "" << "";
        QTest::newRow("Option als Adresse") << "--attach=/etc/passwd" << A::An << "--attach=/etc/passwd" << 14 << ""
                                            << "";
        // The domain is turned into its ASCII form, and the name that falls back to the address
        // shows that form too.
        QTest::newRow("Umlaut-Domain") << "info@müller.de" << A::An << "info@müller.de" << 0
                                       << "info@xn--mller-kva.de" << "info@xn--mller-kva.de";
    }

    void empfaengerZeilen()
    {
        QFETCH(QString, zeile);
        QFETCH(zv::MailEmpfaengerArt, art);
        QFETCH(QString, name);
        QFETCH(int, code);
        QFETCH(QString, adresse);
        QFETCH(QString, anzeige);
        const EmpfaengerZeile z = empfaengerZeileZerlegen(zeile);
        QCOMPARE(z.art, art);
        QCOMPARE(z.name, name);
        // Starts out empty; for rows with code 14 the two comparisons at the end check that a
        // failed resolution leaves no address or name behind.
        MailEmpfaenger e;
        QCOMPARE(empfaengerAufloesen(z.name, e), code);
        QCOMPARE(e.adresse, adresse);
        QCOMPARE(e.name, anzeige);
    }

    void mimeLiestSichZurueck()
    {
        ZV_AUSSENLESER(python, "python3", "python3");
        QByteArray binaer;
        // 700 bytes run through every byte value twice and then 188 further bytes, so NUL, CR, LF
        // and bytes above 127 must all survive the transfer encoding.
        for (int i = 0; i < 700; ++i)
            binaer.append(static_cast<char>(i % 256));
        // At 96 characters the name cannot fit on one 78-character line even before its umlauts
        // are encoded, so the reader has to put it together again from pieces.
        const QString langerName = QStringLiteral("Ärztliche Bescheinigung für die Überprüfung der "
                                                  "Außendienstmitarbeiter in der Ölbergstraße 7.txt");
        const QByteArray text = QStringLiteral("Grüße aus Köln\n").toUtf8();

        TMAPIMail mail;
        mail.Subject = QStringLiteral("Angebot für Übergrößen – März 2024, sehr langer Betreff mit Umlauten äöü ÄÖÜ ß");
        // The body collects what mail transport tends to damage: blanks at a line's end, an
        // overlong line, "=" as the escape sign of quoted-printable, a lone dot, and a line that
        // begins with "From ".
        mail.Body = QStringLiteral("Sehr geehrte Frau Müller,\r\n\r\nanbei die Unterlagen.   \r\n"
                                   "Eine sehr lange Zeile, die weit über die Grenze von sechsundsiebzig Zeichen geht, "
                                   "mit = Gleichheitszeichen und Umlauten äöü.\r\n.\r\nFrom here\r\nGruß");
        mail.Recipients = {QStringLiteral("Eva Müller <eva@example.de>"), QStringLiteral("hans@example.de"),
                           QStringLiteral("cc:\"Meier, Jörg\" <joerg@example.de>"),
                           QStringLiteral("BCC:geheim@example.de")};
        mail.Attachments = {datei(QStringLiteral("Preisliste Müller.bin"), binaer), datei(langerName, text)};
        mail.SenderName = QStringLiteral("Vertrieb Süd");
        mail.SenderAddress = QStringLiteral("vertrieb@example.de");
        // No service is passed to the mail or installed by hand, yet Send() reaches this recorder,
        // so it has to exist before Send() is called.
        AufzeichnenderMailVersand versand;
        QVERIFY(mail.Send());
        QCOMPARE(versand.gesendet.size(), 1);
        const QByteArray mime = versand.gesendet.first().mime;

        const QJsonObject m = pythonParse(mime);
        QVERIFY2(!m.isEmpty(), mime.constData());
        QCOMPARE(m.value("defects").toInt(), 0);
        QCOMPARE(m.value("from").toArray(), QJsonArray{paar(QStringLiteral("Vertrieb Süd"), "vertrieb@example.de")});
        // The extra parentheses are needed because the preprocessor would otherwise take the comma
        // between the two entries in braces as a separator of macro arguments.
        QCOMPARE(m.value("to").toArray(),
                 (QJsonArray{paar(QStringLiteral("Eva Müller"), "eva@example.de"), paar("", "hans@example.de")}));
        QCOMPARE(m.value("cc").toArray(), QJsonArray{paar(QStringLiteral("Meier, Jörg"), "joerg@example.de")});
        QCOMPARE(m.value("subject").toString(), mail.Subject);
        QCOMPARE(m.value("body").toString(), mail.Body);
        const QJsonArray anhaenge = m.value("attachments").toArray();
        QCOMPARE(anhaenge.size(), 2);
        QCOMPARE(anhaenge.at(0)["name"].toString(), QStringLiteral("Preisliste Müller.bin"));
        QCOMPARE(QByteArray::fromBase64(anhaenge.at(0)["data"].toString().toLatin1()), binaer);
        QCOMPARE(anhaenge.at(1)["name"].toString(), langerName);
        QCOMPARE(QByteArray::fromBase64(anhaenge.at(1)["data"].toString().toLatin1()), text);

        // The blind copy travels only to the transport; every line fits.
        QVERIFY(!m.value("headers").toArray().contains(QStringLiteral("Bcc")));
        QVERIFY(!mime.contains("geheim@example.de"));
        // Splitting at '\n' leaves the CR on each line, so 79 bytes here mean 78 characters of
        // content.
        for (const QByteArray& zeile : mime.split('\n'))
            QVERIFY2(zeile.size() <= 79, zeile.constData());
    }

    void kopfzeilenOhneUmbrueche()
    {
        TMAPIMail mail;
        // Each field carries a different kind of break: CRLF and bare LF here, CRLF in two
        // recipients, a lone CR in the third and a bare LF in the sender name. The number after
        // X-Eingeschleust tells which field a stray header came from.
        mail.Subject = QStringLiteral("Hallo\r\nBcc: opfer@example.de\nX-Eingeschleust: 1");
        mail.Recipients = {QStringLiteral("Böse\r\nX-Eingeschleust: 2 <a@example.de>"),
                           QStringLiteral("b@example.de\r\nBcc: opfer@example.de"),
                           QStringLiteral("cc:c@example.de\rX-Eingeschleust: 3")};
        mail.SenderName = QStringLiteral("Absender\nX-Eingeschleust: 4");
        mail.SenderAddress = QStringLiteral("ab@example.de");
        AufzeichnenderMailVersand versand;
        // EditDialog keeps its default of true, which matters here: for immediate sending, the two
        // lines that cannot be resolved would end in code 25 and nothing would be recorded.
        mail.Send();
        QCOMPARE(versand.gesendet.size(), 1);
        const QByteArray kopf = kopfteil(versand.gesendet.first().mime);
        // Neither Cc nor Bcc is in the list. The cc line has no valid address and so must not
        // produce a header, and a Bcc could only come from the injected text.
        const QList<QByteArray> erlaubt{"Date", "From", "To", "Subject", "Message-ID", "MIME-Version", "Content-Type",
                                        "Content-Transfer-Encoding"};
        for (const QByteArray& zeile : kopf.split('\n')) {
            // The last line is exempt because kopfteil has already cut off its CRLF.
            QVERIFY2(zeile.endsWith('\r') || zeile == kopf.split('\n').last(), zeile.constData()); // no bare LF
            if (zeile.startsWith(' '))
                continue; // folded continuation
            QVERIFY2(erlaubt.contains(zeile.left(zeile.indexOf(':'))), zeile.constData());
        }
        // The unresolvable lines stay recipients without an address.
        const MailNachricht& n = versand.gesendet.first().nachricht;
        QCOMPARE(n.empfaenger.size(), 3);
        QCOMPARE(n.empfaenger.at(0).adresse, QStringLiteral("a@example.de"));
        QVERIFY(!n.empfaenger.at(0).name.contains(u'\n'));
        QVERIFY(n.empfaenger.at(1).adresse.isEmpty());
        QVERIFY(n.empfaenger.at(2).adresse.isEmpty());
        // The reading back by Python is optional in this test, so the checks above also run where
        // it is not installed.
        if (!QStandardPaths::findExecutable(QStringLiteral("python3")).isEmpty()) {
            const QJsonObject m = pythonParse(versand.gesendet.first().mime);
            // A CRLF pair becomes one blank, just as a single LF does, and the injected text stays
            // as harmless words within the subject.
            QCOMPARE(m.value("subject").toString(), QStringLiteral("Hallo Bcc: opfer@example.de X-Eingeschleust: 1"));
        }
    }

    void versandUeberAufzeichnung_data()
    {
        QTest::addColumn<QStringList>("empfaenger");
        QTest::addColumn<bool>("editDialog");
        QTest::addColumn<bool>("anhangFehlt");
        QTest::addColumn<int>("code");
        QTest::addColumn<bool>("uebergeben");

        // The composer path accepts an empty recipient list and names that cannot be resolved.
        QTest::newRow("Editor, ohne Empfänger") << QStringList{} << true << false << 0 << true;
        QTest::newRow("Editor, unbekannter Name") << QStringList{"Hans"} << true << false << 0 << true;
        QTest::newRow("sofort") << QStringList{"a@example.de", "bcc:b@example.de"} << false << false << 0 << true;
        QTest::newRow("sofort, ohne Empfänger") << QStringList{} << false << false << 25 << false;
        QTest::newRow("sofort, unbekannter Name") << QStringList{"a@example.de", "Hans"} << false << false << 25
                                                  << false;
        // A missing attachment is refused with 11 even on the way to the composer, where
        // unresolved names would pass.
        QTest::newRow("Anhang fehlt") << QStringList{"a@example.de"} << true << true << 11 << false;
    }

    void versandUeberAufzeichnung()
    {
        QFETCH(QStringList, empfaenger);
        QFETCH(bool, editDialog);
        QFETCH(bool, anhangFehlt);
        QFETCH(int, code);
        QFETCH(bool, uebergeben);
        AufzeichnenderMailVersand versand;
        TMAPIMail mail;
        QVERIFY(mail.EditDialog); // the default shows the composer
        mail.Recipients = empfaenger;
        mail.EditDialog = editDialog;
        mail.Subject = QStringLiteral("Betreff");
        if (anhangFehlt)
            mail.Attachments = {m_dir.filePath(QStringLiteral("gibt-es-nicht.pdf"))};
        QCOMPARE(mail.Send(), code == 0);
        QCOMPARE(mail.Ergebnis(), code);
        QCOMPARE(versand.gesendet.size(), uebergeben ? 1 : 0);
        if (uebergeben) {
            QCOMPARE(versand.gesendet.first().editDialog, editDialog);
            // Unresolved names count as well: the row with "Hans" hands over one recipient, not
            // none.
            QCOMPARE(versand.gesendet.first().nachricht.empfaenger.size(), empfaenger.size());
        }
    }

    void absenderNurMitAdresse()
    {
        AufzeichnenderMailVersand versand;
        TMAPIMail mail;
        mail.Recipients = {QStringLiteral("a@example.de")};
        mail.SenderName = QStringLiteral("Vertrieb");
        mail.Send();
        // A sender name without an address yields no From line at all. The recorder keeps earlier
        // mails, so last() picks the one just sent.
        QVERIFY(!kopfteil(versand.gesendet.last().mime).contains("From:"));
        mail.SenderName.clear();
        mail.SenderAddress = QStringLiteral("vertrieb@example.de");
        mail.Send();
        QVERIFY(kopfteil(versand.gesendet.last().mime).contains("\r\nFrom: vertrieb@example.de\r\n"));
    }

    void versandUeberSendmail()
    {
        ZV_AUSSENLESER(python, "python3", "python3");
        MailEinstellungen e;
        e.sendmailProgramm = aufzeichnendesSkript(m_dir.path(), QStringLiteral("sendmail"), 0);
        SystemMailVersand system(e);
        // Makes the system service the one that Send() uses, since the mail takes no service as a
        // parameter. Locals are destroyed in reverse order, so the installation ends before the
        // service it points to.
        const Installation<MailVersand> installation(&system);
        TMAPIMail mail;
        mail.EditDialog = false;
        mail.Subject = QStringLiteral("Rechnung März");
        mail.Body = QStringLiteral("Zeile 1\r\nZeile 2");
        mail.Recipients = {QStringLiteral("Eva <eva@example.de>"), QStringLiteral("CC:cc@example.de"),
                           QStringLiteral("bcc:bcc@example.de")};
        mail.Attachments = {datei(QStringLiteral("Übersicht.txt"), "x")};
        QVERIFY(mail.Send());
        // Blind copies appear as arguments although the message does not name them. "-i" keeps a
        // line with a lone dot from ending the input, and "--" keeps whatever follows from being
        // read as an option.
        QCOMPARE(argv(e.sendmailProgramm), (QStringList{"-i", "--", "eva@example.de", "cc@example.de", "bcc@example.de"}));
        const QByteArray eingabe = lesen(e.sendmailProgramm + QStringLiteral(".stdin"));
        // Sendmail gets plain LF line ends, unlike the CRLF of the recorded messages.
        QVERIFY(!eingabe.contains('\r'));
        QVERIFY(!eingabe.contains("bcc@example.de"));
        const QJsonObject m = pythonParse(eingabe);
        QCOMPARE(m.value("subject").toString(), mail.Subject);
        QCOMPARE(m.value("attachments").toArray().at(0)["name"].toString(), QStringLiteral("Übersicht.txt"));
    }

    void sendmailFehler_data()
    {
        QTest::addColumn<bool>("vorhanden");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<int>("code");
        // A program that cannot be started gives 1, while one that runs and ends with an error
        // gives 2. The exit code in this row is not used.
        QTest::newRow("Programm fehlt") << false << 0 << 1;
        QTest::newRow("Programm scheitert") << true << 75 << 2;
    }

    void sendmailFehler()
    {
        QFETCH(bool, vorhanden);
        QFETCH(int, exitCode);
        QFETCH(int, code);
        MailEinstellungen e;
        e.sendmailProgramm = vorhanden ? aufzeichnendesSkript(m_dir.path(), QStringLiteral("sm-fehler"), exitCode)
                                       : m_dir.filePath(QStringLiteral("kein-sendmail"));
        SystemMailVersand system(e);
        MailNachricht n;
        n.empfaenger = {MailEmpfaenger{MailEmpfaengerArt::An, QStringLiteral("a"), QStringLiteral("a@example.de"), {}}};
        // Calls the service directly, so the code is its own return value; false selects sendmail
        // instead of the composer.
        QCOMPARE(system.senden(n, false), code);
    }

    void versandUeberEditor_data()
    {
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<int>("code");
        QTest::newRow("gezeigt") << 0 << 0;
        // The composer's exit code decides the result: 3 becomes 1, the same code as for a missing
        // sendmail, and 4 becomes 2.
        QTest::newRow("kein Mailprogramm") << 3 << 1;
        QTest::newRow("Fehler") << 4 << 2;
    }

    void versandUeberEditor()
    {
        QFETCH(int, exitCode);
        QFETCH(int, code);
        MailEinstellungen e;
        // The exit code is part of the name, so each row has its own script and recordings.
        e.editorProgramm = aufzeichnendesSkript(m_dir.path(), QStringLiteral("editor%1").arg(exitCode), exitCode);
        const QString anhang = datei(QStringLiteral("Brief.odt"), "x");
        SystemMailVersand system(e);
        const Installation<MailVersand> installation(&system);
        TMAPIMail mail;
        mail.Subject = QStringLiteral("-Betreff\nzweite Zeile");
        mail.Body = QStringLiteral("Text\nmit zwei Zeilen");
        // Names go as they were written, a bare name and one that looks like
        // an option too; each follows its own option.
        mail.Recipients = {QStringLiteral("Eva Müller <eva@example.de>"), QStringLiteral("Unbekannt"),
                           QStringLiteral("CC:\"Meier, Jörg\" <j@example.de>"), QStringLiteral("BCC:Hans Geheim"),
                           QStringLiteral("--attach"), QStringLiteral("x@example.de")};
        mail.Attachments = {anhang};
        mail.Send();
        QCOMPARE(mail.Ergebnis(), code);
        // The order is fixed: recipients as listed, then subject, body and attachments. The line
        // break in the subject has become a blank, while the one in the body is kept and so splits
        // it into two entries here. The prefixes turn into --cc and --bcc and vanish from the
        // text.
        QCOMPARE(argv(e.editorProgramm),
                 (QStringList{"--utf8", "--to", "Eva Müller <eva@example.de>", "--to", "Unbekannt", "--cc",
                              "\"Meier, Jörg\" <j@example.de>", "--bcc", "Hans Geheim", "--to", "--attach", "--to",
                              "x@example.de", "--subject", "-Betreff zweite Zeile", "--body", "Text", "mit zwei Zeilen",
                              "--attach", anhang}));
    }

    // Recipients built in code reach the composer with their display name.
    void editorTextEinesEmpfaengers_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("adresse");
        QTest::addColumn<QString>("erwartet");
        QTest::newRow("nur Adresse") << "" << "a@example.de" << "a@example.de";
        QTest::newRow("Name") << "Eva Müller" << "eva@example.de" << "Eva Müller <eva@example.de>";
        QTest::newRow("Komma") << "Meier, \"Jo\"" << "j@example.de" << "\"Meier, \\\"Jo\\\"\" <j@example.de>";
        // Without an address the name goes out alone, with no empty angle brackets behind it.
        QTest::newRow("nur Name") << "Hans" << "" << "Hans";
    }

    void editorTextEinesEmpfaengers()
    {
        QFETCH(QString, name);
        QFETCH(QString, adresse);
        QFETCH(QString, erwartet);
        QCOMPARE(empfaengerFuerEditor(MailEmpfaenger{MailEmpfaengerArt::An, name, adresse, {}}), erwartet);
    }

    void einstellungenAusIni()
    {
        // The file name matters, because standardIniPfad must return exactly this path once the
        // program folder is set to the shared folder. No composer is given, so the default
        // xdg-email shows up below.
        const QString ini = datei(QStringLiteral("Zelvaris.ini"),
                                  "[Hauptfenster]\nKdNr=1\n[EMail]\nSendmail-Programm=/opt/mta/sendmail\n");
        const MailEinstellungen e = MailEinstellungen::laden(ini);
        QCOMPARE(e.sendmailProgramm, QStringLiteral("/opt/mta/sendmail"));
        QCOMPARE(e.editorProgramm, QStringLiteral("xdg-email"));
        QVERIFY(e.absender.adresse.isEmpty());
        // The settings are read from the program folder that is set.
        setzeProgrammOrdner(m_dir.path());
        QCOMPARE(MailEinstellungen::standardIniPfad(), ini);
        // The folder setting outlasts this function, so it is put back before later tests run.
        setzeProgrammOrdner(QString());
    }

    // Mails sent at once carry the sender of the settings; without one the
    // message has no From and sendmail puts its own.
    void absenderAusEinstellungen()
    {
        const QString sendmail = aufzeichnendesSkript(m_dir.path(), QStringLiteral("sm-absender"), 0);
        for (const bool mitAbsender : {true, false}) {
            QByteArray ini = "[EMail]\nSendmail-Programm=" + sendmail.toUtf8() + "\n";
            // The literal is split around the two bytes of "ü" because a hex escape takes in every
            // hex digit that follows, and the "d" of "Süd" is one.
            if (mitAbsender)
                ini += "Absender=Vertrieb S" "\xc3\xbc" "d <vertrieb@example.de>\n";
            // Both passes write the same file; the second replaces it without the Absender line.
            const MailEinstellungen e = MailEinstellungen::laden(datei(QStringLiteral("absender.ini"), ini));
            SystemMailVersand system(e);
            MailNachricht n;
            n.empfaenger = {MailEmpfaenger{MailEmpfaengerArt::An, QStringLiteral("a"), QStringLiteral("a@example.de"), {}}};
            QCOMPARE(system.senden(n, false), 0);
            // The script received LF line ends, but kopfteil looks for CRLF.
            const QByteArray kopf = kopfteil(lesen(sendmail + QStringLiteral(".stdin")).replace("\n", "\r\n"));
            if (mitAbsender)
                QVERIFY2(kopf.contains("\r\nFrom: =?UTF-8?B?") && kopf.contains("<vertrieb@example.de>"), kopf.constData());
            else
                QVERIFY2(!kopf.contains("From:"), kopf.constData());
        }
    }

    // Under the test environment the real composer and sendmail never run.
    void echteMailprogrammeImTestGesperrt()
    {
        QVERIFY(imTestlauf());
        QVERIFY(!mailProgrammZugelassen(QStringLiteral("xdg-email")));
        QVERIFY(!mailProgrammZugelassen(QStringLiteral("/bin/true")));
        // A script in the test's own folder is let through, which the tests with fake programs
        // rely on.
        QVERIFY(mailProgrammZugelassen(aufzeichnendesSkript(m_dir.path(), QStringLiteral("fake"), 0)));
        MailEinstellungen e;
        // /bin/true does nothing and ends with 0, so if it were started, both calls would look
        // like a successful send. The result Abbruch shows that they were stopped.
        e.editorProgramm = QStringLiteral("/bin/true");
        e.sendmailProgramm = QStringLiteral("/bin/true");
        SystemMailVersand system(e);
        MailNachricht n;
        n.empfaenger = {MailEmpfaenger{MailEmpfaengerArt::An, QStringLiteral("a"), QStringLiteral("a@example.de"), {}}};
        QCOMPARE(system.senden(n, true), int(mailcode::Abbruch));
        QCOMPARE(system.senden(n, false), int(mailcode::Abbruch));
    }

    // Long display names are folded into encoded words and continuation
    // lines; the parser reads the same names and addresses back.
    void langeKopfzeilenWerdenGefaltet()
    {
        ZV_AUSSENLESER(python, "python3", "python3");
        // Three ways of being too long: 1449 characters with blanks to fold at, 300 umlauts that
        // need encoding, and 1100 plain letters without a blank. The last exceeds the 998
        // characters that RFC 5322 allows for a line, so it has to be split although it is pure
        // ASCII.
        QString lang;
        for (int i = 0; i < 120; ++i)
            lang += QStringLiteral("Abteilung%1 ").arg(i);
        lang = lang.trimmed();
        const QString umlaute = QString(300, QChar(0xFC)); // "ü" x 300
        const QString ohneBlank = QString(1100, u'x');
        MailNachricht n;
        n.absender = MailEmpfaenger{MailEmpfaengerArt::Absender, lang, QStringLiteral("ab@example.de"), {}};
        n.empfaenger = {MailEmpfaenger{MailEmpfaengerArt::An, lang, QStringLiteral("a@example.de"), {}},
                        MailEmpfaenger{MailEmpfaengerArt::An, ohneBlank, QStringLiteral("b@example.de"), {}},
                        MailEmpfaenger{MailEmpfaengerArt::Kopie, umlaute, QStringLiteral("c@example.de"), {}},
                        MailEmpfaenger{MailEmpfaengerArt::Kopie, QStringLiteral("Kurz"), QStringLiteral("d@example.de"), {}}};
        n.betreff = lang;
        const QByteArray mime = mimeNachricht(n);
        const QByteArray kopf = kopfteil(mime);
        for (const QByteArray& zeile : kopf.split('\n')) {
            QVERIFY2(zeile.size() <= 79, zeile.constData()); // 78 and the CR
            static const QRegularExpression kWort(QStringLiteral("=\\?[^?]+\\?[BQbq]\\?[^?]*\\?="));
            // RFC 2047 limits an encoded word to 75 characters including its delimiters, so a line
            // of permitted length could still break the rule.
            for (const QRegularExpressionMatch& w : kWort.globalMatch(QString::fromLatin1(zeile)))
                QVERIFY2(w.capturedLength() <= 75, zeile.constData());
        }
        const QJsonObject m = pythonParse(mime);
        QCOMPARE(m.value("defects").toInt(), 0);
        QCOMPARE(m.value("from").toArray(), QJsonArray{paar(lang, "ab@example.de")});
        // Plain names come back through the modern parser; encoded words as
        // RFC 2047 reads them (the modern parser puts a blank between
        // adjacent encoded words in a name).
        QCOMPARE(m.value("to").toArray().at(0), QJsonValue(paar(lang, "a@example.de")));
        QCOMPARE(m.value("to2047").toArray(), (QJsonArray{paar(lang, "a@example.de"), paar(ohneBlank, "b@example.de")}));
        QCOMPARE(m.value("cc2047").toArray(), (QJsonArray{paar(umlaute, "c@example.de"), paar("Kurz", "d@example.de")}));
        QCOMPARE(m.value("subject").toString(), lang);
    }
};

// Runs without a graphical session. The moc output is included below because the class with
// Q_OBJECT is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TstMail)
#include "tst_mail.moc"

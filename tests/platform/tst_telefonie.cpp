// Telephony of the platform layer: the number check, the "tel:" address, the
// desktop line through the shell layer, and the modem dialler on a
// pseudo-terminal played by a scripted modem.

#include "platform/Dialer.h"
#include "platform/Prompt.h"
#include "platform/Shell.h"
#include "platform/Telefonleitung.h"
#include "platform/Telefonnummer.h"
#include "tests/support/TestUmgebung.h"

#include <QFile>
#include <QSerialPort>
#include <QSocketNotifier>
#include <QTest>
#include <QTimer>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <functional>

using namespace zv;

namespace {

// A modem on the master side of a pseudo-terminal: records every byte the
// dialler writes and answers each command line (ending in CR) with the next
// scripted answer, written in the given pieces.
class SkriptModem : public QObject
{
public:
    SkriptModem()
    {
        m_fd = posix_openpt(O_RDWR | O_NOCTTY);
        if (m_fd < 0 || grantpt(m_fd) != 0 || unlockpt(m_fd) != 0)
            return;
        fcntl(m_fd, F_SETFL, fcntl(m_fd, F_GETFL) | O_NONBLOCK);
        m_slave = QString::fromLocal8Bit(ptsname(m_fd));
        m_notifier = new QSocketNotifier(m_fd, QSocketNotifier::Read, this);
        connect(m_notifier, &QSocketNotifier::activated, this, &SkriptModem::lesen);
    }
    ~SkriptModem() override
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    QString slave() const { return m_slave; }

    // Answers in order; an empty list keeps silent.
    QList<QList<QByteArray>> antworten;
    QByteArray empfangen;

    void lesen()
    {
        char puffer[256];
        ssize_t n;
        while ((n = ::read(m_fd, puffer, sizeof puffer)) > 0) {
            const QByteArray neu(puffer, n);
            empfangen += neu;
            m_zeile += neu;
            qsizetype ende;
            while ((ende = m_zeile.indexOf('\r')) >= 0) {
                const QByteArray befehl = m_zeile.left(ende);
                m_zeile.remove(0, ende + 1);
                if (m_zeile.startsWith('\n'))
                    m_zeile.remove(0, 1);
                antworten_(befehl);
            }
        }
    }

private:
    void antworten_(const QByteArray& befehl)
    {
        if (antworten.isEmpty() || befehl == "ATH")
            return;
        const QList<QByteArray> stuecke = antworten.takeFirst();
        // The echo of the command first, then the answer in pieces apart in time.
        schreiben(befehl + "\r\n");
        int verzug = 20;
        for (const QByteArray& s : stuecke) {
            QTimer::singleShot(verzug, this, [this, s] { schreiben(s); });
            verzug += 40;
        }
    }
    void schreiben(const QByteArray& d)
    {
        if (::write(m_fd, d.constData(), d.size()) != d.size())
            qWarning("modem write failed");
    }

    int m_fd = -1;
    QString m_slave;
    QSocketNotifier* m_notifier = nullptr;
    QByteArray m_zeile;
};

// Answers message boxes like the scripted responder and notes, for each box,
// what the modem had received when it showed.
class BoxMitModem : public PromptService
{
public:
    explicit BoxMitModem(SkriptModem& modem)
        : m_modem(modem)
        , m_vorher(PromptService::install(this))
    {
    }
    ~BoxMitModem() override { PromptService::install(m_vorher); }

    struct Box
    {
        PromptKind kind;
        QString text;
        QByteArray beimZeigen;
        int ticks;
    };
    QList<Box> boxen;
    PromptButton frageAntwort = PromptButton::Yes;
    int* ticks = nullptr;

protected:
    PromptButton showMessage(const PromptRequest& r) override
    {
        m_modem.lesen();
        boxen.append({r.kind, r.text, m_modem.empfangen, ticks ? *ticks : 0});
        return r.kind == PromptKind::Question ? frageAntwort : PromptButton::Ok;
    }
    std::optional<QString> showInput(const PromptRequest&) override { return std::nullopt; }
    QStringList showFileDialog(const PromptRequest&) override { return {}; }
    int showDialog(QDialog&) override { return 0; }

private:
    SkriptModem& m_modem;
    PromptService* m_vorher;
};

void iniSchreiben(test::TestUmgebung& u, const QStringList& zeilen)
{
    QFile f(u.pfad(QStringLiteral("Zelvaris.ini")));
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("[Modem]\r\n");
    for (const QString& z : zeilen)
        f.write(z.toUtf8() + "\r\n");
}

} // namespace

class TstTelefonie : public QObject
{
    Q_OBJECT

private slots:
    void nummer_data()
    {
        QTest::addColumn<QString>("roh");
        QTest::addColumn<QString>("nummer"); // "" = refused or blank
        QTest::addColumn<bool>("leer");
        QTest::newRow("Trenner") << "0711/12-34 56" << "0711123456" << false;
        QTest::newRow("international mit (0)") << "+49 (0)711 12345-67" << "+4971112345 67" << false;
        QTest::newRow("Klammern") << "(0711) 123 45" << "071112345" << false;
        QTest::newRow("Tab und Punkt") << "0711\t12.34" << "07111234" << false;
        QTest::newRow("Sterncode") << "*31#0711" << "*31#0711" << false;
        QTest::newRow("Buchstaben") << "0800 FLOWERS" << "" << false;
        QTest::newRow("Durchwahl als Text") << "0711 12 Dw. 3" << "" << false;
        QTest::newRow("Zeilenumbruch mit Befehl") << "0711\r\nATH" << "" << false;
        QTest::newRow("Semikolon") << "0711;1" << "" << false;
        QTest::newRow("Shell") << "$(x)" << "" << false;
        QTest::newRow("Plus mitten") << "07+11" << "" << false;
        QTest::newRow("nur Plus") << "+" << "" << false;
        QTest::newRow("leer") << " \t- " << "" << true;
    }
    void nummer()
    {
        QFETCH(QString, roh);
        QFETCH(QString, nummer);
        QFETCH(bool, leer);
        const Waehlnummer w = waehlnummerPruefen(roh);
        QCOMPARE(w.nummer, QString(nummer).remove(u' '));
        QCOMPARE(w.leer, leer);
        QCOMPARE(w.gueltig(), !nummer.isEmpty());
        if (!nummer.isEmpty() || leer) {
            QVERIFY(w.fehler.isEmpty());
        } else {
            // The message names the number, without its line breaks.
            QVERIFY2(w.fehler.contains(QStringLiteral("0711")) || w.fehler.contains(roh.trimmed()), qPrintable(w.fehler));
            QVERIFY(!w.fehler.contains(u'\n'));
        }
    }

    void telAdresse()
    {
        QCOMPARE(telUri(QStringLiteral("+49711123456")).toString(QUrl::FullyEncoded), QStringLiteral("tel:+49711123456"));
        QCOMPARE(telUri(QStringLiteral("*31#0711")).toString(QUrl::FullyEncoded), QStringLiteral("tel:*31%230711"));
    }

    // The desktop line: one device; a call is one "tel:" address for the
    // shell layer; without a program for it the line says so.
    void desktopLeitung()
    {
        AufzeichnendeShell shell;
        DesktopTelefonie telefonie;
        auto linie = telefonie.neueLeitung();
        QCOMPARE(linie->geraete(), QStringList{desktopGeraetName()});
        try {
            linie->anrufen(QStringLiteral("+49711123456"));
            QFAIL("a closed line dialled");
        } catch (const TelefonFehler& e) {
            QVERIFY(e.meldung().contains(QStringLiteral("nicht geöffnet")));
        }
        linie->setGeraet(0);
        linie->oeffnen();
        linie->anrufen(QStringLiteral("+49711123456"));
        QCOMPARE(shell.geoeffnet, QList<QUrl>{QUrl(QStringLiteral("tel:+49711123456"))});
        QVERIFY(linie->anrufe().isEmpty());

        shell.ergebnis = false;
        try {
            linie->anrufen(QStringLiteral("0711"));
            QFAIL("no error without a handler");
        } catch (const TelefonFehler& e) {
            QVERIFY2(e.meldung().contains(QStringLiteral("kein Programm für Telefonnummern")), qPrintable(e.meldung()));
        }
        // A number with commands never reaches the shell.
        QVERIFY_THROWS_EXCEPTION(TelefonFehler, linie->anrufen(QStringLiteral("0711;rm")));
        QCOMPARE(shell.geoeffnet.size(), 2);
    }

    void tapiModus()
    {
        AufzeichnendeShell shell;
        TDialer d;
        d.Mode = TDialer::mTapi;
        QString ergebnis;
        d.NumberToDial = QStringLiteral("+49 711 123456");
        d.Dial(ergebnis);
        QCOMPARE(ergebnis, QStringLiteral("TapiConnected"));
        QCOMPARE(shell.geoeffnet.value(0).toString(), QStringLiteral("tel:+49711123456"));
        shell.ergebnis = false;
        d.Dial(ergebnis);
        QCOMPARE(ergebnis, QStringLiteral("TapiNotAvailable"));
        d.NumberToDial = QStringLiteral("0711\r\nATH");
        d.Dial(ergebnis);
        QCOMPARE(ergebnis, QStringLiteral("TapiInvalidAddress"));
        QCOMPARE(shell.geoeffnet.size(), 2);
    }

    // A modem call on COM2: exactly the command and CR LF, then the modem's
    // answer decides; "ATH" follows only after the user's OK.
    void modem_data()
    {
        QTest::addColumn<QList<QByteArray>>("antwort");
        QTest::addColumn<QString>("ergebnis");
        QTest::newRow("OK") << QList<QByteArray>{"\r\nO", "K\r\n"} << "OK";
        QTest::newRow("CONNECT") << QList<QByteArray>{"\r\nCONNECT 9600\r\n"} << "OK";
        QTest::newRow("Stille") << QList<QByteArray>{} << "OK";
        QTest::newRow("BUSY") << QList<QByteArray>{"\r\nBU", "SY\r\n"} << "DIALERROR";
        QTest::newRow("NO CARRIER") << QList<QByteArray>{"\r\nNO CARRIER\r\n"} << "DIALERROR";
        QTest::newRow("ERROR") << QList<QByteArray>{"\r\nERROR\r\n"} << "DIALERROR";
    }
    void modem()
    {
        QFETCH(QList<QByteArray>, antwort);
        QFETCH(QString, ergebnis);
        test::TestUmgebung u;
        SkriptModem modem;
        QVERIFY(!modem.slave().isEmpty());
        iniSchreiben(u, {QStringLiteral("COM2=") + modem.slave(), QStringLiteral("Antwortzeit=400")});
        modem.antworten = {antwort};
        BoxMitModem boxen(modem);
        // A GUI timer keeps ticking while the dialler waits.
        int ticks = 0;
        QTimer uhr;
        QObject::connect(&uhr, &QTimer::timeout, [&ticks] { ++ticks; });
        uhr.start(20);
        boxen.ticks = &ticks;

        TDialer d;
        d.ComPort = TDialer::dpCOM2;
        d.NumberToDial = QStringLiteral("ATX3DT0,") + QStringLiteral("00711123456");
        QString e;
        d.Dial(e);
        QCOMPARE(e, ergebnis);
        QCOMPARE(boxen.boxen.size(), 1);
        const auto& box = boxen.boxen.first();
        const QByteArray befehl = "ATX3DT0,00711123456\r\n";
        if (ergebnis == QLatin1String("OK")) {
            QCOMPARE(box.kind, PromptKind::Information);
            QCOMPARE(box.text, QStringLiteral("Nummer gewählt - Bitte nehmen Sie den Hörer ab und klicken dann auf OK"));
            QCOMPARE(box.beimZeigen, befehl);
            if (antwort.isEmpty())
                QVERIFY2(box.ticks >= 5, qPrintable(QString::number(box.ticks)));
        } else {
            QCOMPARE(box.kind, PromptKind::Error);
            QCOMPARE(box.text, QStringLiteral("Kann die angegebene Nummer nicht erreichen !"));
        }
        QTRY_COMPARE(modem.empfangen, befehl + "ATH\r\n");
    }

    // Each language's texts, shown for an unopenable port, a port in use and
    // a declined confirmation (which writes nothing).
    void portFehler_data()
    {
        QTest::addColumn<int>("sprache");
        QTest::addColumn<QString>("oeffnen");
        QTest::addColumn<QString>("frage");
        QTest::newRow("deutsch") << int(TDialer::dlGerman)
                                 << "Fehler beim Ansprechen des COM COM3 Ports. Bitte überprüfen Sie, ob das Modem richtig "
                                    "angeschlossen ist und ob keine weitere Kommunikationssoftware aktiv ist."
                                 << "Wollen Sie die Nummer 0711 wählen ?";
        QTest::newRow("englisch") << int(TDialer::dlEnglish) << "Unable to open COM3" << "About to dial the number 0711. Are you sure?";
        QTest::newRow("niederländisch") << int(TDialer::dlDutch) << "Kan COM3 niet openen" << "Weet u zeker dat u nummer 0711 wilt kiezen ?";
    }
    void portFehler()
    {
        QFETCH(int, sprache);
        QFETCH(QString, oeffnen);
        QFETCH(QString, frage);
        test::TestUmgebung u;
        SkriptModem modem;
        iniSchreiben(u, {QStringLiteral("COM2=") + modem.slave(), QStringLiteral("COM3=") + u.pfad(QStringLiteral("kein-modem"))});
        BoxMitModem boxen(modem);
        TDialer d;
        d.Language = TDialer::TLanguage(sprache);
        d.NumberToDial = QStringLiteral("0711");

        QString e = QStringLiteral("vorher");
        d.ComPort = TDialer::dpCOM3;
        d.Dial(e);
        QCOMPARE(e, QStringLiteral("COMOPENERROR"));
        QCOMPARE(boxen.boxen.value(0).text, oeffnen);
        QCOMPARE(boxen.boxen.value(0).kind, PromptKind::Error);

        // COM2 held by another program.
        {
            QSerialPort belegt(modem.slave());
            QVERIFY(belegt.open(QIODevice::ReadWrite));
            d.ComPort = TDialer::dpCOM2;
            d.Dial(e);
            QCOMPARE(e, QStringLiteral("COMOPENERROR"));
            QCOMPARE(boxen.boxen.value(1).text, oeffnen.replace(QStringLiteral("COM3"), QStringLiteral("COM2")));
        }

        d.Confirm = true;
        boxen.frageAntwort = PromptButton::No;
        e = QStringLiteral("vorher");
        d.Dial(e);
        QCOMPARE(e, QStringLiteral("vorher"));
        QCOMPARE(boxen.boxen.size(), 3);
        QCOMPARE(boxen.boxen.value(2).text, frage);
        QTest::qWait(50);
        modem.lesen();
        QCOMPARE(modem.empfangen, QByteArray());
    }

    // The default devices of the four ports, and one named in the ini file.
    void geraete()
    {
        test::TestUmgebung u;
        iniSchreiben(u, {QStringLiteral("COM4=/dev/ttyUSB0")});
        TDialer d;
        QCOMPARE(d.geraet(), QStringLiteral("/dev/ttyS0"));
        d.ComPort = TDialer::dpCOM3;
        QCOMPARE(d.geraet(), QStringLiteral("/dev/ttyS2"));
        d.ComPort = TDialer::dpCOM4;
        QCOMPARE(d.geraet(), QStringLiteral("/dev/ttyUSB0"));
    }
};

QTEST_MAIN(TstTelefonie)
#include "tst_telefonie.moc"

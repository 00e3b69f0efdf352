#include "platform/Dialer.h"

#include "platform/IniDatei.h"
#include "platform/ProgrammOrdner.h"
#include "platform/Prompt.h"
#include "platform/Shell.h"
#include "platform/Telefonnummer.h"

#include <QEventLoop>
#include <QScopeGuard>
#include <QSerialPort>
#include <QTimer>

#include <algorithm>
#include <functional>

namespace zv {

namespace {

const QString kAbschnitt = QStringLiteral("Modem");
constexpr int kSchreibzeitMs = 2000;

// Runs the event loop until `fertig` holds, the port fails or `ms` passed.
bool warten(QSerialPort& port, int ms, const std::function<bool()>& fertig)
{
    if (fertig())
        return true;
    QEventLoop schleife;
    QTimer uhr;
    uhr.setSingleShot(true);
    QObject::connect(&uhr, &QTimer::timeout, &schleife, &QEventLoop::quit);
    const auto pruefen = [&] {
        if (fertig())
            schleife.quit();
    };
    QObject::connect(&port, &QSerialPort::bytesWritten, &schleife, pruefen);
    QObject::connect(&port, &QSerialPort::readyRead, &schleife, pruefen);
    QObject::connect(&port, &QSerialPort::errorOccurred, &schleife, [&](QSerialPort::SerialPortError e) {
        if (e != QSerialPort::NoError && e != QSerialPort::TimeoutError)
            schleife.quit();
    });
    uhr.start(ms);
    schleife.exec();
    return fertig();
}

bool schreiben(QSerialPort& port, const QByteArray& daten)
{
    if (port.write(daten) != daten.size())
        return false;
    return warten(port, kSchreibzeitMs, [&port] { return port.bytesToWrite() == 0; });
}

enum class Antwort { Keine, Gut, Fehler };

// The final result codes of a modem; a line that is none of them (the echo
// of the command, "RING") is passed over.
Antwort ergebnisCode(const QByteArray& zeile)
{
    const QByteArray z = zeile.trimmed().toUpper();
    if (z == "OK" || z.startsWith("CONNECT"))
        return Antwort::Gut;
    for (const char* fehler : {"BUSY", "NO CARRIER", "NO DIALTONE", "NO DIAL TONE", "NO ANSWER", "ERROR"})
        if (z == fehler)
            return Antwort::Fehler;
    return Antwort::Keine;
}

// Reads the modem's answer for at most `ms`, the event loop running; an
// answer may arrive in pieces. Silence is no error: many modems say nothing
// until the call is answered.
Antwort antwortLesen(QSerialPort& port, int ms)
{
    QByteArray puffer;
    Antwort antwort = Antwort::Keine;
    const auto auswerten = [&] {
        puffer += port.readAll();
        qsizetype ende;
        while ((ende = puffer.indexOf('\n')) >= 0 || (ende = puffer.indexOf('\r')) >= 0) {
            const Antwort a = ergebnisCode(puffer.left(ende));
            puffer.remove(0, ende + 1);
            if (a != Antwort::Keine) {
                antwort = a;
                return true;
            }
        }
        return false;
    };
    if (!warten(port, ms, auswerten) && antwort == Antwort::Keine)
        antwort = ergebnisCode(puffer);
    return antwort;
}

} // namespace

TDialer::TDialer(QObject* parent)
    : QObject(parent)
{
}

TDialer::~TDialer() = default;

QString TDialer::portName() const
{
    return QStringLiteral("COM%1").arg(int(ComPort) + 1);
}

QString TDialer::geraet() const
{
    const IniDatei ini(programmOrdner() + QStringLiteral("Zelvaris.ini"));
    const QString vorgabe = QStringLiteral("/dev/ttyS%1").arg(int(ComPort));
    const QString wert = ini.readString(kAbschnitt, portName(), vorgabe).trimmed();
    return wert.isEmpty() ? vorgabe : wert;
}

QString TDialer::frageText() const
{
    switch (Language) {
    case dlEnglish:
        return QStringLiteral("About to dial the number ") + NumberToDial + QStringLiteral(". Are you sure?");
    case dlDutch:
        return QStringLiteral("Weet u zeker dat u nummer ") + NumberToDial + QStringLiteral(" wilt kiezen ?");
    case dlGerman:
        break;
    }
    return QStringLiteral("Wollen Sie die Nummer ") + NumberToDial + QStringLiteral(" wählen ?");
}

QString TDialer::oeffnenFehlerText() const
{
    switch (Language) {
    case dlEnglish:
        return QStringLiteral("Unable to open ") + portName();
    case dlDutch:
        return QStringLiteral("Kan ") + portName() + QStringLiteral(" niet openen");
    case dlGerman:
        break;
    }
    return QStringLiteral("Fehler beim Ansprechen des COM ") + portName()
           + QStringLiteral(" Ports. Bitte überprüfen Sie, ob das Modem richtig angeschlossen ist und ob keine weitere "
                            "Kommunikationssoftware aktiv ist.");
}

QString TDialer::gewaehltText() const
{
    switch (Language) {
    case dlEnglish:
        return QStringLiteral("Pick up phone");
    case dlDutch:
        return QStringLiteral("Pak de telefoon op");
    case dlGerman:
        break;
    }
    return QStringLiteral("Nummer gewählt - Bitte nehmen Sie den Hörer ab und klicken dann auf OK");
}

QString TDialer::schreibFehlerText() const
{
    switch (Language) {
    case dlEnglish:
        return QStringLiteral("Unable to dial number");
    case dlDutch:
        return QStringLiteral("Kan dit nummer niet kiezen");
    case dlGerman:
        break;
    }
    return QStringLiteral("Kann die angegebene Nummer nicht erreichen !");
}

void TDialer::Dial(QString& Ergebnis)
{
    if (AufzeichnenderDialer* a = AufzeichnenderDialer::installed()) {
        a->gewaehlt.append({Mode, ComPort, DialCommand + NumberToDial});
        Ergebnis = a->ergebnis;
        return;
    }
    if (m_beschaeftigt)
        return;
    m_beschaeftigt = true;
    const auto frei = qScopeGuard([this] { m_beschaeftigt = false; });
    if (Mode == mTapi)
        tapiWaehlen(Ergebnis);
    else
        direktWaehlen(Ergebnis);
}

void TDialer::direktWaehlen(QString& Ergebnis)
{
    if (Confirm && prompts().message(PromptKind::Question, frageText(), PromptButton::Yes | PromptButton::No) != PromptButton::Yes)
        return;
    const IniDatei ini(programmOrdner() + QStringLiteral("Zelvaris.ini"));
    const int antwortzeit = std::clamp(ini.readInteger(kAbschnitt, QStringLiteral("Antwortzeit"), 2000), 0, 30000);

    // Read and write, exclusive: the port of another program is never shared.
    QSerialPort port;
    port.setPortName(geraet());
    if (!port.open(QIODevice::ReadWrite)) {
        Ergebnis = QStringLiteral("COMOPENERROR");
        prompts().message(PromptKind::Error, oeffnenFehlerText());
        return;
    }
    const QByteArray befehl = (DialCommand + NumberToDial).toLatin1() + "\r\n";
    const bool geschrieben = schreiben(port, befehl);
    if (!geschrieben || antwortLesen(port, antwortzeit) == Antwort::Fehler) {
        Ergebnis = QStringLiteral("DIALERROR");
        // The modem is hung up before the box: the line is not held while
        // the user reads.
        if (geschrieben)
            schreiben(port, "ATH\r\n");
        prompts().message(PromptKind::Error, schreibFehlerText());
        port.close();
        return;
    }
    // The port stays open while the box shows: the modem holds the line
    // until the user has lifted the handset and confirmed.
    prompts().message(PromptKind::Information, gewaehltText());
    Ergebnis = QStringLiteral("OK");
    schreiben(port, "ATH\r\n");
    port.close();
}

void TDialer::tapiWaehlen(QString& Ergebnis)
{
    const Waehlnummer w = waehlnummerPruefen(NumberToDial.left(80));
    if (!w.gueltig()) {
        Ergebnis = QStringLiteral("TapiInvalidAddress");
        return;
    }
    Ergebnis = shell().oeffnen(telUri(w.nummer)) ? QStringLiteral("TapiConnected") : QStringLiteral("TapiNotAvailable");
}

} // namespace zv

#pragma once

#include "platform/Installierbar.h"

#include <QList>
#include <QObject>
#include <QString>

namespace zv {

// The modem dialler: writes a dial command to a modem on a serial port, or
// hands the number to the desktop's telephony program (mTapi).
// The ports COM1..COM4 are devices named per machine in Zelvaris.ini, section
// [Modem], keys COM1..COM4 (defaults /dev/ttyS0../dev/ttyS3); the key
// Antwortzeit is how long (ms) the modem's answer is awaited (default 2000).
class TDialer : public QObject
{
    Q_OBJECT

public:
    enum TComPort { dpCOM1, dpCOM2, dpCOM3, dpCOM4 };
    enum TLanguage { dlEnglish, dlDutch, dlGerman };
    enum TMode { mDirect, mTapi };
    Q_ENUM(TComPort)
    Q_ENUM(TLanguage)
    Q_ENUM(TMode)

    explicit TDialer(QObject* parent = nullptr);
    ~TDialer() override;

    TComPort ComPort = dpCOM1;
    bool Confirm = false;
    TLanguage Language = dlGerman;
    TMode Mode = mDirect;
    QString DialCommand;
    QString NumberToDial;

    // Dials NumberToDial in the set mode. Ergebnis: "OK", "COMOPENERROR",
    // "DIALERROR", or in mTapi "TapiConnected", "TapiNotAvailable",
    // "TapiInvalidAddress"; unchanged when the user declines.
    void Dial(QString& Ergebnis);

    // "COM1".."COM4".
    QString portName() const;
    // The device of the port on this machine.
    QString geraet() const;

    // The texts in the set language.
    QString frageText() const;
    QString oeffnenFehlerText() const;
    QString gewaehltText() const;
    QString schreibFehlerText() const;

private:
    void direktWaehlen(QString& Ergebnis);
    void tapiWaehlen(QString& Ergebnis);

    // A dial is running (its waits run the event loop): no second one.
    bool m_beschaeftigt = false;
};

// Test double for windows that dial: while installed, Dial records what it
// would have dialled and answers `ergebnis` without touching a port.
class AufzeichnenderDialer : public Installierbar<AufzeichnenderDialer>
{
public:
    struct Wahl
    {
        TDialer::TMode mode;
        TDialer::TComPort port;
        QString nummer; // DialCommand + NumberToDial
    };
    QList<Wahl> gewaehlt;
    QString ergebnis = QStringLiteral("OK");

private:
    Installation<AufzeichnenderDialer> m_installation{this};
};

} // namespace zv

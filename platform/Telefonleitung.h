#pragma once

#include "platform/Installierbar.h"

#include <QFlags>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <stdexcept>

namespace zv {

// A failure of the telephony layer, with a German message for the user.
class TelefonFehler : public std::runtime_error
{
public:
    explicit TelefonFehler(const QString& meldung)
        : std::runtime_error(meldung.toStdString())
        , m_meldung(meldung)
    {
    }
    QString meldung() const { return m_meldung; }

private:
    QString m_meldung;
};

enum class Leitungsrecht : unsigned { Keine = 0, Monitor = 1, Owner = 2 };
Q_DECLARE_FLAGS(Leitungsrechte, Leitungsrecht)

} // namespace zv

Q_DECLARE_OPERATORS_FOR_FLAGS(zv::Leitungsrechte)

namespace zv {

// Call states as the line reports them (the numbers of the telephony API).
namespace Anrufzustand {
inline constexpr int Frei = 1;
inline constexpr int Angeboten = 2; // an incoming call rings
inline constexpr int Verbunden = 0x100;
inline constexpr int Getrennt = 0x4000;
} // namespace Anrufzustand

// One telephony line: the list of line devices, one selected device, opened
// with owner or monitor rights, calls placed, listed and dropped on it.
// Failures are TelefonFehler. Events may come from any thread; they reach the
// signals on the thread of the line object (the GUI thread).
class Telefonleitung : public QObject
{
    Q_OBJECT

public:
    explicit Telefonleitung(QObject* parent = nullptr);
    ~Telefonleitung() override;

    virtual QStringList geraete() const = 0;
    // -1 for none; the line must be closed to change it.
    void setGeraet(int index);
    int geraet() const { return m_geraet; }
    QString geraetName() const;
    // The selected device exists and can be opened.
    virtual bool nutzbar() const = 0;
    // The selected device carries interactive voice calls.
    virtual bool sprachFaehig() const = 0;

    // Rights asked for at the next open; Keine lets the line choose.
    void setGewuenschteRechte(Leitungsrechte rechte) { m_gewuenscht = rechte; }
    Leitungsrechte gewuenschteRechte() const { return m_gewuenscht; }

    void oeffnen();
    virtual void schliessen() = 0;
    virtual bool aktiv() const = 0;
    // The rights held while open.
    virtual Leitungsrechte rechte() const = 0;

    // Places a call; the number must be checked (waehlnummerPruefen).
    int anrufen(const QString& nummer);
    virtual QList<int> anrufe() const = 0;
    void auflegen(int anruf);
    virtual QString anruferNummer(int anruf) const = 0;

signals:
    void anrufZustand(int anruf, int zustand);
    void anrufInfo(int anruf);
    void neuerAnruf(int anruf);
    void anrufFreigegeben(int anruf);

protected:
    virtual void geraetOeffnen() = 0;
    virtual int anrufAufbauen(const QString& nummer) = 0;
    virtual void anrufBeenden(int anruf) = 0;

    // Thread-safe: the signals are emitted on the line's own thread.
    void zustandMelden(int anruf, int zustand);
    void infoMelden(int anruf);
    void neuMelden(int anruf);
    void freigabeMelden(int anruf);

private:
    int m_geraet = -1;
    Leitungsrechte m_gewuenscht;
};

// Makes telephony lines; telefonie() returns the installed service.
class TelefonDienst : public Installierbar<TelefonDienst>
{
public:
    TelefonDienst() = default;
    virtual ~TelefonDienst();
    TelefonDienst(const TelefonDienst&) = delete;
    TelefonDienst& operator=(const TelefonDienst&) = delete;

    virtual std::unique_ptr<Telefonleitung> neueLeitung() = 0;
};

TelefonDienst& telefonie();

// Linux: one device, the desktop's program for "tel:" addresses. A call hands
// the address to the shell layer; the desktop program then owns the call, so
// the line lists no calls and cannot watch for incoming ones.
class DesktopTelefonie final : public TelefonDienst
{
public:
    std::unique_ptr<Telefonleitung> neueLeitung() override;
};

QString desktopGeraetName();

// Test double: devices, calls and failures played by the test. Every
// operation of every line is written to `protokoll`.
class FakeTelefonie final : public TelefonDienst
{
public:
    struct Anruf
    {
        int id = 0;
        QString nummer;  // called number of an outgoing call
        QString anrufer; // caller number of an incoming call
        int zustand = Anrufzustand::Frei;
    };
    struct Geraet
    {
        QString name;
        bool nutzbar = true;
        bool sprachFaehig = true;
        Leitungsrechte rechte = Leitungsrecht::Owner | Leitungsrecht::Monitor;
        QString oeffnenFehler; // opening throws this message
        QString anrufFehler;   // placing a call throws this message
        QList<Anruf> anrufe;
    };

    FakeTelefonie();
    ~FakeTelefonie() override;

    std::unique_ptr<Telefonleitung> neueLeitung() override;

    // Usable voice devices of these names, without calls or failures.
    void geraeteAnlegen(const QStringList& namen);

    // An incoming call rings on a device (may be called from any thread):
    // every open line of the device reports it as offered. Its id.
    int klingeln(int geraet, const QString& anrufer);
    // The caller number becomes known later: a call-info event.
    void anruferMelden(int geraet, int anruf, const QString& anrufer);
    // Lines made, and lines open per device.
    int erstellteLeitungen() const;
    int offeneLeitungen(int geraet) const;

    QList<Geraet> geraete;
    QStringList protokoll;

private:
    friend class FakeLeitung;
    mutable QMutex m_mutex;
    QList<class FakeLeitung*> m_leitungen;
    int m_erstellt = 0;
    int m_naechsterAnruf = 1;
    Installation<TelefonDienst> m_installation{this};
};

} // namespace zv

/*
 * Telephone lines: a base class with the common checks, a desktop line that passes numbers to the
 * shell service, and a fake line for tests. The public methods of the base check state and input,
 * then call the protected hooks of the concrete line. A device must be selected before oeffnen,
 * and the line opened before anrufen. Events go back through queued calls and so arrive as signals
 * later, from the event loop. All fake lines share the devices, calls and log of their
 * FakeTelefonie, guarded by its mutex.
 */
#include "platform/Telefonleitung.h"

#include "platform/Shell.h"
#include "platform/Telefonnummer.h"

#include <QMetaObject>
#include <QMutexLocker>

namespace zv {

Telefonleitung::Telefonleitung(QObject* parent)
    : QObject(parent)
{
}

Telefonleitung::~Telefonleitung() = default;

void Telefonleitung::setGeraet(int index)
{
    // Any index outside the list deselects: with three devices 0 to 2 are kept, while 3 or -5
    // become -1.
    m_geraet = (index >= 0 && index < geraete().size()) ? index : -1;
}

QString Telefonleitung::geraetName() const
{
    const QStringList liste = geraete();
    // Checked again because the device list may have become shorter since the selection.
    return (m_geraet >= 0 && m_geraet < liste.size()) ? liste.at(m_geraet) : QString();
}

void Telefonleitung::oeffnen()
{
    // Opening an open line does nothing, so the hook runs only on a closed one. It reports failure
    // by throwing.
    if (aktiv())
        return;
    if (m_geraet < 0)
        throw TelefonFehler(QStringLiteral("Es ist kein Leitungsgerät ausgewählt."));
    if (!nutzbar())
        throw TelefonFehler(QStringLiteral("Das Leitungsgerät \"%1\" ist nicht verfügbar.").arg(geraetName()));
    geraetOeffnen();
}

int Telefonleitung::anrufen(const QString& nummer)
{
    if (!aktiv())
        throw TelefonFehler(QStringLiteral("Die Leitung ist nicht geöffnet; bitte wählen Sie eine Verbindungsart."));
    const Waehlnummer w = waehlnummerPruefen(nummer);
    // Emptiness is tested before other errors so that it gets its own text. The hook then receives
    // the number as returned by the check, not the caller's input.
    if (w.leer)
        throw TelefonFehler(leereNummerText());
    if (!w.fehler.isEmpty())
        throw TelefonFehler(w.fehler);
    return anrufAufbauen(w.nummer);
}

void Telefonleitung::auflegen(int anruf)
{
    // Only calls that the line lists can be dropped. The desktop line lists none, so this throws
    // for any id there.
    if (!anrufe().contains(anruf))
        throw TelefonFehler(QStringLiteral("Der Anruf besteht nicht mehr."));
    anrufBeenden(anruf);
}

void Telefonleitung::zustandMelden(int anruf, int zustand)
{
    // Queued even on the line's own thread: a slot never runs inside the reporting call, and
    // events keep their order. With the line as context object, events still waiting when it is
    // destroyed are dropped.
    QMetaObject::invokeMethod(this, [this, anruf, zustand] { emit anrufZustand(anruf, zustand); }, Qt::QueuedConnection);
}

void Telefonleitung::infoMelden(int anruf)
{
    QMetaObject::invokeMethod(this, [this, anruf] { emit anrufInfo(anruf); }, Qt::QueuedConnection);
}

void Telefonleitung::neuMelden(int anruf)
{
    QMetaObject::invokeMethod(this, [this, anruf] { emit neuerAnruf(anruf); }, Qt::QueuedConnection);
}

void Telefonleitung::freigabeMelden(int anruf)
{
    QMetaObject::invokeMethod(this, [this, anruf] { emit anrufFreigegeben(anruf); }, Qt::QueuedConnection);
}

TelefonDienst::~TelefonDienst() = default;

TelefonDienst& telefonie()
{
    // An installed service takes precedence at every call; the desktop one is created only when
    // first needed.
    if (TelefonDienst* d = TelefonDienst::installed())
        return *d;
    static DesktopTelefonie desktop;
    return desktop;
}

// ---- Linux line ----------------------------------------------------------

QString desktopGeraetName()
{
    return QStringLiteral("Telefonprogramm des Desktops");
}

namespace {

// Its single device has index 0, and being open is a mere flag, as there is nothing to acquire or
// release.
class DesktopLeitung final : public Telefonleitung
{
public:
    QStringList geraete() const override { return {desktopGeraetName()}; }
    bool nutzbar() const override { return geraet() == 0; }
    bool sprachFaehig() const override { return geraet() == 0; }
    void schliessen() override { m_offen = false; }
    bool aktiv() const override { return m_offen; }
    // Calls go through the desktop program: the line neither owns nor watches them.
    Leitungsrechte rechte() const override { return Leitungsrecht::Keine; }
    QList<int> anrufe() const override { return {}; }
    QString anruferNummer(int) const override { return {}; }

protected:
    void geraetOeffnen() override { m_offen = true; }
    int anrufAufbauen(const QString& nummer) override
    {
        // A refusal by the shell service becomes an exception, so that the user learns that the
        // number was not dialled.
        if (!shell().oeffnen(telUri(nummer)))
            throw TelefonFehler(QStringLiteral("Auf diesem Rechner ist kein Programm für Telefonnummern (tel:) eingerichtet; "
                                               "die Nummer %1 wurde nicht gewählt.")
                                    .arg(nummer));
        // Not the id of a listed call, since anrufe() stays empty here.
        return 0;
    }
    void anrufBeenden(int) override {}

private:
    bool m_offen = false;
};

} // namespace

std::unique_ptr<Telefonleitung> DesktopTelefonie::neueLeitung()
{
    return std::make_unique<DesktopLeitung>();
}

// ---- Fake ----------------------------------------------------------------

class FakeLeitung final : public Telefonleitung
{
public:
    explicit FakeLeitung(FakeTelefonie& t)
        : m_t(t)
    {
        // Registers the line so that klingeln and anruferMelden can reach it. The line keeps a
        // reference to the FakeTelefonie, which must therefore outlive it.
        QMutexLocker lock(&m_t.m_mutex);
        m_t.m_leitungen.append(this);
        ++m_t.m_erstellt;
    }
    ~FakeLeitung() override
    {
        // Waits for a klingeln under way in another thread, which walks this list under the same
        // lock.
        QMutexLocker lock(&m_t.m_mutex);
        m_t.m_leitungen.removeAll(this);
    }

    QStringList geraete() const override
    {
        QMutexLocker lock(&m_t.m_mutex);
        QStringList namen;
        for (const auto& g : m_t.geraete)
            namen << g.name;
        return namen;
    }
    bool nutzbar() const override
    {
        QMutexLocker lock(&m_t.m_mutex);
        return geraet() >= 0 && m_t.geraete.at(geraet()).nutzbar;
    }
    bool sprachFaehig() const override
    {
        QMutexLocker lock(&m_t.m_mutex);
        return geraet() >= 0 && m_t.geraete.at(geraet()).sprachFaehig;
    }
    void schliessen() override
    {
        // Closing a closed line leaves no entry in the log.
        if (!m_offen)
            return;
        m_offen = false;
        protokollieren(QStringLiteral("schliessen"));
    }
    bool aktiv() const override { return m_offen; }
    Leitungsrechte rechte() const override
    {
        QMutexLocker lock(&m_t.m_mutex);
        return m_offen ? m_t.geraete.at(geraet()).rechte : Leitungsrechte();
    }
    QList<int> anrufe() const override
    {
        QMutexLocker lock(&m_t.m_mutex);
        QList<int> ids;
        // A closed line lists no calls, although the device keeps them.
        if (m_offen)
            for (const auto& a : m_t.geraete.at(geraet()).anrufe)
                ids << a.id;
        return ids;
    }
    QString anruferNummer(int anruf) const override
    {
        QMutexLocker lock(&m_t.m_mutex);
        // Unlike anrufe(), this needs a selected device but not an open line.
        if (geraet() >= 0)
            for (const auto& a : m_t.geraete.at(geraet()).anrufe)
                if (a.id == anruf)
                    return a.anrufer;
        return {};
    }

    // Takes no lock: FakeTelefonie calls it with the mutex held, and a QMutex cannot be locked
    // twice by one thread.
    bool offenAuf(int g) const { return m_offen && geraet() == g; }
    using Telefonleitung::infoMelden;
    using Telefonleitung::neuMelden;
    using Telefonleitung::zustandMelden;

protected:
    void geraetOeffnen() override
    {
        // Copied out in a block of its own so that the lock is released before protokollieren
        // takes it again. The attempt is logged even when it fails, and the line then stays
        // closed.
        QString fehler;
        {
            QMutexLocker lock(&m_t.m_mutex);
            fehler = m_t.geraete.at(geraet()).oeffnenFehler;
        }
        protokollieren(QStringLiteral("oeffnen"));
        if (!fehler.isEmpty())
            throw TelefonFehler(fehler);
        m_offen = true;
    }
    int anrufAufbauen(const QString& nummer) override
    {
        protokollieren(QStringLiteral("anrufen ") + nummer);
        int id = 0;
        {
            QMutexLocker lock(&m_t.m_mutex);
            auto& g = m_t.geraete[geraet()];
            // The throw leaves the block, and the locker releases the mutex. No id is used up and
            // no call is added.
            if (!g.anrufFehler.isEmpty())
                throw TelefonFehler(g.anrufFehler);
            id = m_t.m_naechsterAnruf++;
            g.anrufe.append({id, nummer, {}, Anrufzustand::Verbunden});
        }
        // Being queued, the report reaches the slots after the id has been returned to the caller.
        zustandMelden(id, Anrufzustand::Verbunden);
        return id;
    }
    void anrufBeenden(int anruf) override
    {
        protokollieren(QStringLiteral("auflegen %1").arg(anruf));
        {
            QMutexLocker lock(&m_t.m_mutex);
            auto& liste = m_t.geraete[geraet()].anrufe;
            // The call is gone from the device before its release is reported, so a slot that asks
            // anrufe() no longer finds it.
            liste.removeIf([anruf](const FakeTelefonie::Anruf& a) { return a.id == anruf; });
        }
        freigabeMelden(anruf);
    }

private:
    void protokollieren(const QString& was)
    {
        // Built before locking, since geraetName() calls geraete(), which takes the same mutex;
        // the other order would deadlock. Dialling 123 on a device "A" gives "A: anrufen 123".
        const QString zeile = geraetName() + QStringLiteral(": ") + was;
        QMutexLocker lock(&m_t.m_mutex);
        m_t.protokoll << zeile;
    }

    FakeTelefonie& m_t;
    bool m_offen = false;
};

FakeTelefonie::FakeTelefonie() = default;
FakeTelefonie::~FakeTelefonie() = default;

std::unique_ptr<Telefonleitung> FakeTelefonie::neueLeitung()
{
    return std::make_unique<FakeLeitung>(*this);
}

void FakeTelefonie::geraeteAnlegen(const QStringList& namen)
{
    QMutexLocker lock(&m_mutex);
    // Drops the old devices with their calls; the call ids go on counting and do not restart at 1.
    geraete.clear();
    for (const QString& name : namen) {
        Geraet g;
        g.name = name;
        geraete.append(g);
    }
}

int FakeTelefonie::klingeln(int geraet, const QString& anrufer)
{
    QMutexLocker lock(&m_mutex);
    // Incoming and outgoing calls on all devices share one counter: if the first call rings as 1,
    // the next one dialled is 2, whatever its device. The device index is not checked and must be
    // valid.
    const int id = m_naechsterAnruf++;
    geraete[geraet].anrufe.append({id, {}, anrufer, Anrufzustand::Angeboten});
    for (FakeLeitung* l : std::as_const(m_leitungen))
        if (l->offenAuf(geraet)) {
            // Reporting under the lock works because the signals are only queued; a slot run at
            // once could call anrufe() and deadlock. The new call is announced before its state.
            l->neuMelden(id);
            l->zustandMelden(id, Anrufzustand::Angeboten);
        }
    return id;
}

void FakeTelefonie::anruferMelden(int geraet, int anruf, const QString& anrufer)
{
    QMutexLocker lock(&m_mutex);
    // The number is stored before the event is queued, so a slot can read it with anruferNummer.
    // The event goes out even when no call has this id.
    for (auto& a : geraete[geraet].anrufe)
        if (a.id == anruf)
            a.anrufer = anrufer;
    for (FakeLeitung* l : std::as_const(m_leitungen))
        if (l->offenAuf(geraet))
            l->infoMelden(anruf);
}

int FakeTelefonie::erstellteLeitungen() const
{
    QMutexLocker lock(&m_mutex);
    // Counts lines already destroyed as well, whereas offeneLeitungen looks only at existing ones.
    return m_erstellt;
}

int FakeTelefonie::offeneLeitungen(int geraet) const
{
    QMutexLocker lock(&m_mutex);
    int n = 0;
    for (FakeLeitung* l : m_leitungen)
        n += l->offenAuf(geraet) ? 1 : 0;
    return n;
}

} // namespace zv

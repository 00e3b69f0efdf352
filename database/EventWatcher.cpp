/*
 * Turns the engine's one-shot event requests into a lasting series of signals on the watcher's own
 * thread. Registering splits the names into blocks, queues each block once to learn the current
 * counts and queues it again with these as the baseline. Later answers arrive on an engine thread
 * and are passed by queued call to deliver(), which queues the block again and reports the
 * differences. A mutex guards the callback's pointer to its watcher, and a generation number
 * discards answers to requests already dropped.
 */
#include "database/EventWatcher.h"

#include "database/Connection.h"
#include "database/FbApi.h"

#include <QMetaObject>
#include <QPointer>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>

namespace zv::db {

namespace {

constexpr int kEventsPerBlock = 15; // the engine's limit for one request

// Layout of a request: a version byte, then for each name a length byte, the name and a four-byte
// count that starts at zero.
QByteArray eventBlock(const QStringList& names)
{
    QByteArray block;
    block.append(char(1)); // EPB_version1
    for (const QString& name : names) {
        // The length has to fit into one byte, so longer names are cut.
        const QByteArray bytes = name.toUtf8().left(255);
        block.append(char(bytes.size()));
        block.append(bytes);
        block.append(4, '\0');
    }
    return block;
}

// Walks the entries, since names differ in length, and reads the count with its lowest byte first.
// With "AB" as the first name, the length is at 1, the name at 2 and the count at 4 to 7. A block
// that is too short gives 0.
quint32 countAt(const QByteArray& block, int eventIndex)
{
    int pos = 1;
    for (int i = 0; i <= eventIndex && pos < block.size(); ++i) {
        const int len = static_cast<unsigned char>(block[pos]);
        pos += 1 + len;
        if (i == eventIndex && pos + 4 <= block.size()) {
            const auto* p = reinterpret_cast<const unsigned char*>(block.constData() + pos);
            return quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24;
        }
        pos += 4;
    }
    return 0;
}

} // namespace

// Called on an engine thread: copies the counts and hands them to the
// watcher's thread. The watcher detaches itself before it goes away.
class EventCallback final : public Firebird::IEventCallbackImpl<EventCallback, Firebird::ThrowStatusWrapper>
{
public:
    EventCallback(EventWatcher* owner, int generation, int block)
        : m_owner(owner)
        , m_generation(generation)
        , m_block(block)
    {
    }

    void addRef() override { ++m_refs; }
    int release() override
    {
        if (--m_refs == 0) {
            delete this;
            return 0;
        }
        return 1;
    }

    void eventCallbackFunction(unsigned length, const ISC_UCHAR* events) override
    {
        if (length == 0 || !events) {
            // Cancelled: by the watcher, which detaches first, by the
            // release of a request that has fired, or by a connection that
            // broke; the watcher's thread asks the server which it was.
            std::lock_guard lock(m_mutex);
            // An empty answer before the first counts starts no probe; waitForFirst() then runs
            // into its timeout and registering fails.
            if (!m_owner || !m_firstArrived)
                return;
            EventWatcher* owner = m_owner;
            const int generation = m_generation;
            QMetaObject::invokeMethod(owner, [owner, generation] { owner->probe(generation); }, Qt::QueuedConnection);
            return;
        }
        // A deep copy, because the counts are read later on another thread, when the engine's
        // buffer may be gone.
        const QByteArray counts(reinterpret_cast<const char*>(events), static_cast<qsizetype>(length));
        std::lock_guard lock(m_mutex);
        if (!m_firstArrived) {
            // The first answer only tells the counts as they are now: the
            // registering thread waits for it and takes it as the baseline.
            m_first = counts;
            m_firstArrived = true;
            m_arrived.notify_all();
            return;
        }
        if (!m_owner)
            return;
        EventWatcher* owner = m_owner;
        const int generation = m_generation;
        const int block = m_block;
        // Posted while the mutex is held, so that detach() cannot come between the check of the
        // owner and the post. If the watcher is destroyed later, Qt drops the queued call.
        QMetaObject::invokeMethod(
            owner, [owner, generation, block, counts] { owner->deliver(generation, block, counts); }, Qt::QueuedConnection);
    }

    void detach()
    {
        std::lock_guard lock(m_mutex);
        m_owner = nullptr;
    }

    // The predicate also covers an answer that came before the wait began.
    std::optional<QByteArray> waitForFirst(std::chrono::milliseconds timeout)
    {
        std::unique_lock lock(m_mutex);
        if (!m_arrived.wait_for(lock, timeout, [this] { return m_firstArrived; }))
            return std::nullopt;
        return m_first;
    }

private:
    // Starts at 1 for the watcher's own reference, which unregisterEvents() gives back. The object
    // deletes itself on whichever thread releases it last.
    std::atomic<int> m_refs{1};
    std::mutex m_mutex;
    std::condition_variable m_arrived;
    bool m_firstArrived = false;
    QByteArray m_first;
    EventWatcher* m_owner;
    int m_generation;
    int m_block;
};

EventWatcher::EventWatcher(Connection* connection, QObject* parent)
    : QObject(parent)
    , m_connection(connection)
{
    connect(m_connection, &Connection::aboutToClose, this, &EventWatcher::unregisterEvents);
}

EventWatcher::~EventWatcher()
{
    unregisterEvents();
}

void EventWatcher::setEvents(const QStringList& names)
{
    const bool wasRegistered = isRegistered();
    unregisterEvents();
    m_names = names;
    if (wasRegistered)
        registerEvents();
}

void EventWatcher::registerEvents()
{
    if (isRegistered() || m_names.isEmpty())
        return;
    if (!m_connection || !m_connection->isConnected())
        throw DatabaseError(QStringLiteral("Die Datenbankverbindung ist nicht geöffnet."));
    // All blocks are built before the first is queued, so references into m_blocks stay valid in
    // the loop below. 20 names give blocks of 15 and 5.
    for (int i = 0; i < m_names.size(); i += kEventsPerBlock) {
        Block b;
        b.names = m_names.mid(i, kEventsPerBlock);
        b.buffer = eventBlock(b.names);
        b.callback = new EventCallback(this, m_generation, static_cast<int>(m_blocks.size()));
        m_blocks.append(b);
    }
    try {
        for (Block& b : m_blocks) {
            queue(b);
            // Wait for the current counts, so that every post committed after
            // this call returns is reported.
            const auto first = b.callback->waitForFirst(std::chrono::seconds(10));
            if (!first)
                throw DatabaseError(QStringLiteral("Die Datenbank-Ereignisse konnten nicht angemeldet werden."));
            b.handle->release(); // it has fired
            b.handle = nullptr;
            // With the current counts as baseline, the second request stays pending until a new
            // post.
            b.buffer = *first;
            queue(b);
        }
    } catch (...) {
        // Also cancels the blocks already queued, so that a failure leaves nothing registered.
        unregisterEvents();
        throw;
    }
}

void EventWatcher::queue(Block& b)
{
    fb::Status status;
    ZV_FB_TRY
        b.handle = m_connection->attachment()->queEvents(&status, b.callback, static_cast<unsigned>(b.buffer.size()),
                                                         reinterpret_cast<const unsigned char*>(b.buffer.constData()));
    ZV_FB_CATCH(QString())
}

void EventWatcher::deliver(int generation, int index, const QByteArray& counts)
{
    // Each unregistering raises m_generation, so an answer posted before it no longer matches and
    // cannot hit a new block with the same index.
    if (generation != m_generation || index < 0 || index >= m_blocks.size())
        return;
    Block& b = m_blocks[index];
    // The request has fired: its handle is spent.
    if (b.handle) {
        b.handle->release();
        b.handle = nullptr;
    }
    // Counts run on, so only the difference is reported: 3 before and 5 now give one alert with
    // count 2.
    const QByteArray previous = b.buffer;
    b.buffer = counts;
    QList<QPair<QString, int>> alerts;
    for (int i = 0; i < b.names.size(); ++i) {
        const quint32 now = countAt(counts, i);
        const quint32 before = countAt(previous, i);
        if (now > before)
            alerts.append({b.names[i], static_cast<int>(now - before)});
    }
    // Queued again before the alerts go out: a slot may change or drop the events, which empties
    // m_blocks and leaves b dangling.
    if (m_connection && m_connection->isConnected()) {
        try {
            queue(b);
        } catch (const DatabaseError&) {
            // The connection broke or is going away: no further events.
            for (const auto& a : std::as_const(alerts))
                emit eventAlert(a.first, a.second);
            // If a slot has registered anew in the meantime, the generation differs and lose()
            // does nothing.
            lose(generation);
            return;
        }
    }
    for (const auto& a : std::as_const(alerts))
        emit eventAlert(a.first, a.second);
}

void EventWatcher::probe(int generation)
{
    if (generation != m_generation || !m_connection || !m_connection->isConnected())
        return;
    fb::Status status;
    try {
        // A ping that succeeds means the connection still lives, and the requests stay as they
        // are.
        m_connection->attachment()->ping(&status);
    } catch (const Firebird::FbException&) {
        lose(generation);
    }
}

void EventWatcher::lose(int generation)
{
    if (generation != m_generation)
        return;
    unregisterEvents();
    // Emitted last, when the blocks are gone, so that a slot may register again at once.
    emit connectionLost();
}

void EventWatcher::unregisterEvents()
{
    for (Block& b : m_blocks) {
        // Detached before cancelling, so that the empty answer a cancel causes finds no owner and
        // starts no probe.
        b.callback->detach();
        if (b.handle) {
            fb::Status status;
            try {
                b.handle->cancel(&status); // frees the interface on success
            } catch (const Firebird::FbException&) {
                b.handle->release();
            }
            b.handle = nullptr;
        }
        b.callback->release();
    }
    m_blocks.clear();
    ++m_generation; // answers still on their way belong to the old requests
}

} // namespace zv::db

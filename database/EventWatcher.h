#pragma once

#include <QByteArray>
#include <QObject>
#include <QStringList>
#include <QVector>

namespace Firebird {
class IEvents;
}

namespace zv::db {

class Connection;
class EventCallback;

// Database events (POST_EVENT) of one connection, delivered on the thread of
// this object (the GUI thread) with the number of posts since the last alert.
class EventWatcher : public QObject
{
    Q_OBJECT

public:
    explicit EventWatcher(Connection* connection, QObject* parent = nullptr);
    ~EventWatcher() override;

    void setEvents(const QStringList& names);
    QStringList events() const { return m_names; }
    void registerEvents();
    void unregisterEvents();
    bool isRegistered() const { return !m_blocks.isEmpty(); }

signals:
    void eventAlert(const QString& name, int count);
    // The requests can no longer be queued (the connection broke): no
    // further alerts until registerEvents() on an open connection.
    void connectionLost();

private:
    struct Block
    {
        QStringList names;
        QByteArray buffer; // the counts last seen
        EventCallback* callback = nullptr;
        Firebird::IEvents* handle = nullptr;
    };

    friend class EventCallback;
    void deliver(int generation, int block, const QByteArray& counts);
    void probe(int generation);
    void lose(int generation);
    void queue(Block& block);

    Connection* m_connection;
    QStringList m_names;
    QVector<Block> m_blocks;
    int m_generation = 0;
};

} // namespace zv::db

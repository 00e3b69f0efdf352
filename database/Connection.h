#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <optional>

namespace Firebird {
class IAttachment;
}

namespace zv::db {

class Transaction;

// One attachment to a Firebird database: a file path goes to the embedded
// engine (local mode), "host:path" or "host/port:path" to a server.
class Connection : public QObject
{
    Q_OBJECT

public:
    explicit Connection(QObject* parent = nullptr);
    ~Connection() override;

    void setDatabaseName(const QString& name);
    QString databaseName() const { return m_databaseName; }
    void setUserName(const QString& user);
    QString userName() const { return m_userName; }
    void setPassword(const QString& password);
    QString password() const { return m_password; }
    // Connection character set; UTF8 unless changed.
    void setCharacterSet(const QString& charset);
    QString characterSet() const { return m_charset; }
    // For bulk work, taking effect at the next open(): the page cache of the
    // attachment in pages (0: the engine's default), and forced writes of the
    // database file (every page written through at once; the engine's default
    // is on, and the setting stays with the file).
    void setPageBuffers(int pages) { m_pageBuffers = pages; }
    void setForcedWrites(std::optional<bool> on) { m_forcedWrites = on; }

    void open();
    // Ends every open transaction with its end action, then detaches.
    void close();
    bool isConnected() const { return m_attachment != nullptr; }

    // Runs one statement without result on the given transaction
    // (or a short transaction of its own that is committed at once).
    void executeImmediate(const QString& sql, Transaction* transaction = nullptr);

    // True for a server name ("host:path", "host/port:path", "inet://..."),
    // false for a file of the embedded engine.
    static bool isServerName(const QString& name);

    // Creates a new database file (dialect 3) and leaves it closed.
    static void createDatabase(const QString& name, const QString& user, const QString& password,
                               const QString& defaultCharset = QStringLiteral("WIN1252"), int pageSize = 8192);

    // Internal: for the layer's own classes.
    Firebird::IAttachment* attachment() const;
    void registerTransaction(Transaction* transaction);
    void unregisterTransaction(Transaction* transaction);

signals:
    void opened();
    void aboutToClose();
    void closed();

private:
    QString m_databaseName;
    QString m_userName = QStringLiteral("SYSDBA");
    QString m_password;
    QString m_charset = QStringLiteral("UTF8");
    int m_pageBuffers = 0;
    std::optional<bool> m_forcedWrites;
    Firebird::IAttachment* m_attachment = nullptr;
    QList<Transaction*> m_transactions;
};

} // namespace zv::db

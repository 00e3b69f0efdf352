#pragma once

#include <QObject>

namespace Firebird {
class ITransaction;
}

namespace zv::db {

class Connection;

// A transaction on a connection. Several may run on one connection, each
// independent of the others. Defaults: read committed, record version,
// no wait, read-write.
class Transaction : public QObject
{
    Q_OBJECT

public:
    enum class EndAction { Commit, CommitRetaining, Rollback, RollbackRetaining };

    explicit Transaction(Connection* connection, QObject* parent = nullptr);
    // An active transaction is ended with its default action.
    ~Transaction() override;

    Connection* connection() const { return m_connection; }

    // What happens to an open transaction at the end (destruction, closing the
    // connection). Rollback unless changed: work that was not committed on
    // purpose is never committed by the layer; the main transaction of the
    // program chooses commit.
    void setDefaultAction(EndAction action) { m_defaultAction = action; }
    EndAction defaultAction() const { return m_defaultAction; }
    // Wait for locks instead of failing at once; takes effect at the next start.
    void setWait(bool wait) { m_wait = wait; }
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }

    void start();
    void commit();
    void commitRetaining();
    void rollback();
    void rollbackRetaining();
    bool isActive() const { return m_handle != nullptr; }

    // Internal: the handle, starting the transaction when it is not active.
    Firebird::ITransaction* ensureStarted();
    void endWithDefaultAction();
    void connectionDestroyed();

signals:
    void started();
    // Before a commit or rollback without retaining: open result sets become invalid.
    void aboutToEnd();
    void ended();

private:
    void checkConnection() const;

    Connection* m_connection;
    Firebird::ITransaction* m_handle = nullptr;
    EndAction m_defaultAction = EndAction::Rollback;
    bool m_wait = false;
    bool m_readOnly = false;
};

// Rolls back unless committed: for code that runs a transaction of its own.
class TransactionGuard
{
public:
    explicit TransactionGuard(Transaction& transaction);
    ~TransactionGuard();
    TransactionGuard(const TransactionGuard&) = delete;
    TransactionGuard& operator=(const TransactionGuard&) = delete;

    void commit();

private:
    Transaction& m_transaction;
    bool m_done = false;
};

} // namespace zv::db

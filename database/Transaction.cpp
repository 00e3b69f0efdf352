#include "database/Transaction.h"

#include "database/Connection.h"
#include "database/FbApi.h"

#include <QVector>

namespace zv::db {

Transaction::Transaction(Connection* connection, QObject* parent)
    : QObject(parent)
    , m_connection(connection)
{
    if (m_connection)
        m_connection->registerTransaction(this);
}

Transaction::~Transaction()
{
    try {
        endWithDefaultAction();
    } catch (const DatabaseError&) {
        // The engine rolls the transaction back when it cannot be committed.
    }
    if (m_connection)
        m_connection->unregisterTransaction(this);
}

void Transaction::checkConnection() const
{
    if (!m_connection || !m_connection->isConnected())
        throw DatabaseError(QStringLiteral("Die Datenbankverbindung ist nicht geöffnet."));
}

void Transaction::start()
{
    if (m_handle)
        return;
    checkConnection();
    QVector<unsigned char> tpb{isc_tpb_version3,
                               static_cast<unsigned char>(m_readOnly ? isc_tpb_read : isc_tpb_write),
                               isc_tpb_read_committed, isc_tpb_rec_version,
                               static_cast<unsigned char>(m_wait ? isc_tpb_wait : isc_tpb_nowait)};
    fb::Status status;
    ZV_FB_TRY
        m_handle = m_connection->attachment()->startTransaction(&status, static_cast<unsigned>(tpb.size()),
                                                                tpb.constData());
    ZV_FB_CATCH(QString())
    emit started();
}

Firebird::ITransaction* Transaction::ensureStarted()
{
    if (!m_handle)
        start();
    return m_handle;
}

void Transaction::commit()
{
    if (!m_handle)
        return;
    emit aboutToEnd();
    fb::Status status;
    ZV_FB_TRY
        m_handle->commit(&status); // frees the interface on success
    ZV_FB_CATCH(QString())
    m_handle = nullptr;
    emit ended();
}

void Transaction::commitRetaining()
{
    if (!m_handle)
        return;
    fb::Status status;
    ZV_FB_TRY
        m_handle->commitRetaining(&status);
    ZV_FB_CATCH(QString())
}

void Transaction::rollback()
{
    if (!m_handle)
        return;
    emit aboutToEnd();
    fb::Status status;
    try {
        m_handle->rollback(&status); // frees the interface on success
    } catch (const Firebird::FbException& e) {
        // A failed rollback (lost connection) leaves nothing to continue with.
        m_handle->release();
        m_handle = nullptr;
        emit ended();
        throw fb::toError(e.getStatus());
    }
    m_handle = nullptr;
    emit ended();
}

void Transaction::rollbackRetaining()
{
    if (!m_handle)
        return;
    fb::Status status;
    ZV_FB_TRY
        m_handle->rollbackRetaining(&status);
    ZV_FB_CATCH(QString())
}

void Transaction::endWithDefaultAction()
{
    if (!m_handle)
        return;
    switch (m_defaultAction) {
    case EndAction::Commit:
    case EndAction::CommitRetaining:
        try {
            commit();
        } catch (const DatabaseError&) {
            rollback();
            throw;
        }
        break;
    case EndAction::Rollback:
    case EndAction::RollbackRetaining:
        rollback();
        break;
    }
}

void Transaction::connectionDestroyed()
{
    if (m_handle) {
        m_handle->release();
        m_handle = nullptr;
    }
    m_connection = nullptr;
}

TransactionGuard::TransactionGuard(Transaction& transaction)
    : m_transaction(transaction)
{
    m_transaction.start();
}

TransactionGuard::~TransactionGuard()
{
    if (m_done)
        return;
    try {
        m_transaction.rollback();
    } catch (const DatabaseError&) {
        // Destructors do not throw; the engine discards the work anyway.
    }
}

void TransactionGuard::commit()
{
    m_transaction.commit();
    m_done = true;
}

} // namespace zv::db

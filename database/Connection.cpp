/*
 * Wraps one Firebird attachment: connection settings are collected by setters, turned into a
 * parameter block by open(), and the resulting attachment is shared with the transactions
 * registered here. A null m_attachment means closed, and open() and close() do nothing when there
 * is nothing to change. Closing first ends the registered transactions and then detaches, because
 * they run on that attachment. Firebird exceptions are turned into DatabaseError before they reach
 * the caller.
 */
#include "database/Connection.h"

#include "database/FbApi.h"
#include "database/Transaction.h"

#include <QFile>

#include <optional>

namespace zv::db {

namespace {

QByteArray nameBytes(const QString& name)
{
    return QFile::encodeName(name);
}

} // namespace

Connection::Connection(QObject* parent)
    : QObject(parent)
{
}

// Closes first, while the transactions can still be ended, and then tells those still registered
// that their connection is gone. The DatabaseError from close() is swallowed because a destructor
// must not throw.
Connection::~Connection()
{
    try {
        close();
    } catch (const DatabaseError&) {
        // Nothing sensible can be done while the owner goes away.
    }
    for (Transaction* t : std::as_const(m_transactions))
        t->connectionDestroyed();
}

void Connection::setDatabaseName(const QString& name)
{
    if (isConnected())
        throw DatabaseError(QStringLiteral("Der Datenbankname kann bei geöffneter Verbindung nicht geändert werden."));
    m_databaseName = name;
}

// Unlike the database name, these three can be set at any time, but open() reads them only when it
// attaches.
void Connection::setUserName(const QString& user) { m_userName = user; }
void Connection::setPassword(const QString& password) { m_password = password; }
void Connection::setCharacterSet(const QString& charset) { m_charset = charset; }

void Connection::open()
{
    if (isConnected())
        return;
    if (m_databaseName.trimmed().isEmpty())
        throw DatabaseError(QStringLiteral("Es ist keine Datenbank angegeben."));
    fb::Status status;
    Firebird::IXpbBuilder* dpb = nullptr;
    try {
        dpb = fb::util()->getXpbBuilder(&status, Firebird::IXpbBuilder::DPB, nullptr, 0);
        dpb->insertString(&status, isc_dpb_user_name, m_userName.toUtf8().constData());
        dpb->insertString(&status, isc_dpb_password, m_password.toUtf8().constData());
        dpb->insertString(&status, isc_dpb_lc_ctype, m_charset.toUtf8().constData());
        dpb->insertInt(&status, isc_dpb_sql_dialect, 3);
        // An item is sent only when it was set. For forced writes there are three cases: empty
        // sends nothing, true sends 1, false sends 0.
        if (m_pageBuffers > 0)
            dpb->insertInt(&status, isc_dpb_num_buffers, m_pageBuffers);
        if (m_forcedWrites)
            dpb->insertInt(&status, isc_dpb_force_write, *m_forcedWrites ? 1 : 0);
        m_attachment = fb::provider()->attachDatabase(&status, nameBytes(m_databaseName).constData(),
                                                      dpb->getBufferLength(&status), dpb->getBuffer(&status));
        dpb->dispose();
    } catch (const Firebird::FbException& e) {
        if (dpb)
            dpb->dispose();
        m_attachment = nullptr;
        throw fb::toError(e.getStatus());
    }
    emit opened();
}

void Connection::close()
{
    if (!m_attachment)
        return;
    // Sent while the attachment still exists, so receivers can still work with it.
    emit aboutToClose();
    // Only the first error is kept. The loop carries on after a failure so that the remaining
    // transactions are ended and the detach is still tried.
    std::optional<DatabaseError> firstError;
    for (Transaction* t : std::as_const(m_transactions)) {
        try {
            t->endWithDefaultAction();
        } catch (const DatabaseError& e) {
            if (!firstError)
                firstError = e;
        }
    }
    fb::Status status;
    try {
        m_attachment->detach(&status);
    } catch (const Firebird::FbException& e) {
        // A failed detach leaves the interface alive: release it anyway.
        m_attachment->release();
        if (!firstError)
            firstError = fb::toError(e.getStatus());
    }
    // Cleared before the signal and the throw: even when close() reports an error the connection
    // counts as closed, and a second call returns at once.
    m_attachment = nullptr;
    emit closed();
    if (firstError)
        throw *firstError;
}

void Connection::executeImmediate(const QString& sql, Transaction* transaction)
{
    if (!m_attachment)
        throw DatabaseError(QStringLiteral("Die Datenbankverbindung ist nicht geöffnet."), sql);
    if (transaction) {
        Firebird::ITransaction* tr = transaction->ensureStarted();
        fb::Status status;
        ZV_FB_TRY
            m_attachment->execute(&status, tr, 0, sql.toUtf8().constData(), 3, nullptr, nullptr, nullptr, nullptr);
        ZV_FB_CATCH(sql)
        return;
    }
    // Without a transaction the statement gets its own. The call below passes a non-null pointer,
    // so it recurses just once, and the commit is reached only if the statement succeeded.
    Transaction own(this);
    own.start();
    executeImmediate(sql, &own);
    own.commit();
}

bool Connection::isServerName(const QString& name)
{
    const QString n = name.trimmed();
    if (n.contains(QLatin1String("://")))
        return true;
    // "server:/data/x.fdb" has its colon at 6 and counts as a server name; "/data/a:b.fdb" does
    // not, because of its leading slash, nor does ":x", whose colon is at 0.
    const qsizetype colon = n.indexOf(QLatin1Char(':'));
    // A local path starts with "/" or has no colon; the host part comes before the first colon.
    return colon > 0 && !n.startsWith(QLatin1Char('/'));
}

// Uses no member and detaches again at once, so the new database must still be opened with open().
void Connection::createDatabase(const QString& name, const QString& user, const QString& password,
                                const QString& defaultCharset, int pageSize)
{
    fb::Status status;
    Firebird::IXpbBuilder* dpb = nullptr;
    try {
        dpb = fb::util()->getXpbBuilder(&status, Firebird::IXpbBuilder::DPB, nullptr, 0);
        dpb->insertString(&status, isc_dpb_user_name, user.toUtf8().constData());
        dpb->insertString(&status, isc_dpb_password, password.toUtf8().constData());
        dpb->insertString(&status, isc_dpb_lc_ctype, "UTF8");
        dpb->insertString(&status, isc_dpb_set_db_charset, defaultCharset.toUtf8().constData());
        dpb->insertInt(&status, isc_dpb_sql_dialect, 3);
        dpb->insertInt(&status, isc_dpb_page_size, pageSize);
        Firebird::IAttachment* att = fb::provider()->createDatabase(
            &status, nameBytes(name).constData(), dpb->getBufferLength(&status), dpb->getBuffer(&status));
        dpb->dispose();
        // If the detach below throws, the handler must not dispose the block a second time.
        dpb = nullptr;
        att->detach(&status);
    } catch (const Firebird::FbException& e) {
        if (dpb)
            dpb->dispose();
        throw fb::toError(e.getStatus());
    }
}

// Throws rather than returning null. The connection keeps ownership, and the pointer is valid only
// until close().
Firebird::IAttachment* Connection::attachment() const
{
    if (!m_attachment)
        throw DatabaseError(QStringLiteral("Die Datenbankverbindung ist nicht geöffnet."));
    return m_attachment;
}

void Connection::registerTransaction(Transaction* transaction)
{
    m_transactions.append(transaction);
}

void Connection::unregisterTransaction(Transaction* transaction)
{
    m_transactions.removeAll(transaction);
}

} // namespace zv::db

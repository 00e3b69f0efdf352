#include "tests/support/TestDatenbank.h"

#include "database/DatabaseError.h"
#include "database/Query.h"
#include "database/Schema.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>

namespace zv::test {

QString TestDatenbank::vorlage()
{
    QString path = qEnvironmentVariable("ZV_TEST_TEMPLATE");
    if (path.isEmpty())
        path = QStringLiteral(ZV_TEST_TEMPLATE_DEFAULT);
    path = QFileInfo(path).absoluteFilePath();
    if (QFileInfo::exists(path))
        return path;
    QDir().mkpath(QFileInfo(path).absolutePath());
    QLockFile lock(path + QStringLiteral(".lock"));
    lock.setStaleLockTime(0);
    lock.lock();
    if (!QFileInfo::exists(path)) {
        const QString building = path + QStringLiteral(".neu");
        db::schema::createDatabase(building, QStringLiteral("SYSDBA"), QString(), true);
        QFile::rename(building, path);
    }
    return path;
}

TestDatenbank::TestDatenbank()
{
    if (!m_dir.isValid())
        throw db::DatabaseError(QStringLiteral("Kein temporärer Ordner für die Testdatenbank."));
    m_pfad = QDir(m_dir.path()).filePath(QStringLiteral("Zelvaris.fdb"));
    if (!QFile::copy(vorlage(), m_pfad))
        throw db::DatabaseError(QStringLiteral("Die Vorlage der Testdatenbank kann nicht kopiert werden."));
    QFile::setPermissions(m_pfad, QFile::ReadOwner | QFile::WriteOwner);
    m_verbindung = std::make_unique<db::Connection>();
    m_verbindung->setDatabaseName(m_pfad);
    m_verbindung->setPassword(QStringLiteral("test"));
    m_verbindung->open();
    m_transaktion = std::make_unique<db::Transaction>(m_verbindung.get());
}

TestDatenbank::~TestDatenbank()
{
    try {
        m_transaktion.reset();
        m_verbindung.reset();
    } catch (const db::DatabaseError&) {
    }
}

void TestDatenbank::ausfuehren(const QString& sql)
{
    m_verbindung->executeImmediate(sql, m_transaktion.get());
}

QVariant TestDatenbank::wert(const QString& sql)
{
    db::Query q(m_verbindung.get(), m_transaktion.get());
    q.setSql(sql);
    q.exec();
    return q.next() ? q.value(0) : QVariant();
}

} // namespace zv::test

namespace zv::test {

namespace {

// Runs `sql` on a connection of its own to a database file; `mit` binds and
// reads on the executed query and its transaction.
template <typename F>
auto aufDatei(const QString& datei, const QString& sql, F mit)
{
    db::Connection c;
    c.setDatabaseName(datei);
    c.open();
    db::Transaction t(&c);
    db::Query q(&c, &t);
    q.setSql(sql);
    return mit(q, t);
}

} // namespace

void TestDatenbank::ausfuehrenIn(const QString& datei, const QString& sql, const QVariant& wert)
{
    aufDatei(datei, sql, [&](db::Query& q, db::Transaction& t) {
        q.setParam(QStringLiteral("T"), wert);
        q.exec();
        t.commit();
    });
}

QVariant TestDatenbank::wertIn(const QString& datei, const QString& sql)
{
    return aufDatei(datei, sql, [](db::Query& q, db::Transaction&) {
        q.exec();
        return q.next() ? q.value(0) : QVariant();
    });
}

} // namespace zv::test

#include "database/Schema.h"

#include "database/Connection.h"
#include "database/DatabaseError.h"
#include "database/SqlText.h"
#include "database/Transaction.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

static void initSchemaResources()
{
    Q_INIT_RESOURCE(schema);
}

namespace zv::db::schema {

namespace {

const QString kResourceDir = QStringLiteral(":/schema");

bool isClientSetting(const QString& stmt)
{
    static const QRegularExpression re(QStringLiteral("^SET\\s+(SQL\\s+DIALECT|NAMES|AUTODDL|BAIL|ECHO|LIST|STATS|WARNINGS)\\b"),
                                       QRegularExpression::CaseInsensitiveOption);
    return re.match(stmt).hasMatch();
}

bool isDataStatement(const QString& stmt)
{
    static const QRegularExpression re(QStringLiteral("^(INSERT|UPDATE|DELETE|EXECUTE\\s+PROCEDURE|MERGE|SELECT)\\b"),
                                       QRegularExpression::CaseInsensitiveOption);
    return re.match(stmt).hasMatch();
}

} // namespace

QStringList scriptNames()
{
    initSchemaResources();
    QStringList names = QDir(kResourceDir).entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name);
    return names;
}

QString scriptText(const QString& name)
{
    initSchemaResources();
    QFile f(kResourceDir + QLatin1Char('/') + name);
    if (!f.open(QIODevice::ReadOnly))
        throw DatabaseError(QStringLiteral("Das Schema-Skript \"%1\" fehlt.").arg(name));
    return QString::fromUtf8(f.readAll());
}

void applyScript(Connection& connection, const QString& script)
{
    Transaction tr(&connection);
    tr.setDefaultAction(Transaction::EndAction::Rollback);
    bool ddlPending = false;
    for (const QString& stmt : splitScript(script)) {
        if (isClientSetting(stmt))
            continue;
        if (stmt.compare(QLatin1String("COMMIT"), Qt::CaseInsensitive) == 0
            || stmt.compare(QLatin1String("COMMIT WORK"), Qt::CaseInsensitive) == 0) {
            tr.commit();
            ddlPending = false;
            continue;
        }
        // New tables and procedures are usable only after their commit.
        const bool data = isDataStatement(stmt);
        if (data && ddlPending) {
            tr.commit();
            ddlPending = false;
        }
        connection.executeImmediate(stmt, &tr);
        if (!data)
            ddlPending = true;
    }
    tr.commit();
}

void createDatabase(const QString& path, const QString& user, const QString& password, bool replace)
{
    // A database on a server is created by the server; local file rules do not apply.
    const bool local = !Connection::isServerName(path);
    QFileInfo info(path);
    if (local && info.exists()) {
        if (!replace)
            throw DatabaseError(QStringLiteral("Die Datenbankdatei \"%1\" gibt es schon.").arg(path));
        if (!QFile::remove(path))
            throw DatabaseError(QStringLiteral("Die Datenbankdatei \"%1\" kann nicht ersetzt werden.").arg(path));
    }
    if (local && !QDir().mkpath(info.absolutePath()))
        throw DatabaseError(QStringLiteral("Der Ordner \"%1\" kann nicht angelegt werden.").arg(info.absolutePath()));
    Connection::createDatabase(path, user, password);
    try {
        Connection c;
        c.setDatabaseName(path);
        c.setUserName(user);
        c.setPassword(password);
        c.open();
        for (const QString& name : scriptNames()) {
            try {
                applyScript(c, scriptText(name));
            } catch (const DatabaseError& e) {
                throw DatabaseError(QStringLiteral("Schema-Skript %1: %2").arg(name, e.message()), e.sql(), e.codes(), e.sqlCode());
            }
        }
        c.close();
    } catch (...) {
        if (local)
            QFile::remove(path); // no half-built database is left behind
        throw;
    }
}

} // namespace zv::db::schema

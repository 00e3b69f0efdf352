/*
 * Gives access to the Firebird client's interfaces and turns its failures into the data layer's
 * exception. The other interfaces are fetched through master(), which sets the lock folder before
 * it first calls the client, so this order holds whichever accessor is used first.
 */
#include "database/FbApi.h"

#include <ibase.h>

#include <QDir>
#include <QStringDecoder>

#include <unistd.h>

namespace zv::db::fb {

namespace {

// The embedded engine needs a writable lock folder; root's default works,
// an ordinary user's does not. Must be set before the engine first loads.
void prepareEnvironment()
{
    if (!qEnvironmentVariableIsEmpty("FIREBIRD_LOCK"))
        return;
    if (::geteuid() == 0)
        return;
    const QString dir = QDir::temp().filePath(QStringLiteral("zelvaris-fblock-%1").arg(::geteuid()));
    QDir().mkpath(dir);
    qputenv("FIREBIRD_LOCK", QFile::encodeName(dir));
}

} // namespace

Firebird::IMaster* master()
{
    // A static local is initialised once, even when several threads make the first call together.
    static Firebird::IMaster* instance = [] {
        prepareEnvironment();
        return Firebird::fb_get_master_interface();
    }();
    return instance;
}

Firebird::IUtil* util()
{
    static Firebird::IUtil* instance = master()->getUtilInterface();
    return instance;
}

Firebird::IProvider* provider()
{
    static Firebird::IProvider* instance = master()->getDispatcher();
    return instance;
}

Status::Status()
    : m_wrapper(master()->getStatus())
{
}

Status::~Status()
{
    m_wrapper.dispose();
}

QString decodeText(const char* data, int length)
{
    // Wraps the caller's memory without copying; the decoded text is a copy of its own.
    const QByteArray bytes = QByteArray::fromRawData(data, length);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    // A single invalid sequence is enough to read the whole text as Latin-1.
    if (utf8.hasError())
        return QString::fromLatin1(bytes);
    return text;
}

DatabaseError toError(const Firebird::IStatus* status, const QString& sql)
{
    char buffer[4096];
    util()->formatStatus(buffer, sizeof buffer, const_cast<Firebird::IStatus*>(status));
    QString message = decodeText(buffer, static_cast<int>(qstrnlen(buffer, sizeof buffer)));

    QList<long> codes;
    const ISC_STATUS* vector = const_cast<Firebird::IStatus*>(status)->getErrors();
    // Entries are pairs of kind and value, except counted strings, which take three places. Only
    // the gds entries are error codes, the others are their arguments: gds, code, string, pointer,
    // gds, code, end gives two codes.
    for (const ISC_STATUS* p = vector; *p != isc_arg_end;) {
        const ISC_STATUS kind = *p++;
        const ISC_STATUS value = *p++;
        if (kind == isc_arg_gds)
            codes.append(static_cast<long>(value));
        else if (kind == isc_arg_cstring)
            ++p; // length, then pointer
    }
    const int sqlCode = static_cast<int>(isc_sqlcode(vector));

    // Text that the database's character set cannot hold: say so in German.
    if (codes.contains(isc_transliteration_failed))
        message = QStringLiteral("Der Text enthält Zeichen, die die Datenbank nicht speichern kann.\n") + message;
    return DatabaseError(message, sql, codes, sqlCode);
}

} // namespace zv::db::fb

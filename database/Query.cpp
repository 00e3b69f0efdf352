/*
 * Runs SQL text against a Firebird attachment and turns parameters and result rows into QVariants.
 * Setting the text parses named parameters, preparing builds the message layouts and buffers, and
 * executing writes the values into the input message and opens a cursor or runs the statement
 * directly. Rows then pass from the output message into one row vector that the value accessors
 * read. Signals from the connection and the transaction drop engine handles before they become
 * invalid, while text and parameter values survive for the next prepare. The stored procedure
 * wrapper builds its call from the system tables and runs it through the same path.
 */
#include "database/Query.h"

#include "database/Connection.h"
#include "database/Decimal.h"
#include "database/FbApi.h"
#include "database/RowStore.h"
#include "database/SqlText.h"
#include "database/Transaction.h"

#include <QDateTime>

#include <cmath>
#include <cstring>
#include <limits>

namespace zv::db {

namespace {

// Character set ids as the engine reports them in the low byte of a column's charset, which is why
// prepare() masks with 0xFF before comparing.
constexpr unsigned kCharsetUtf8 = 4;
constexpr unsigned kCharsetUnicodeFss = 3;
// Largest piece handed to putSegment(): the length of a blob segment has to fit into 16 bits.
constexpr unsigned kMaxSegment = 65535;

// Converts byte lengths to character counts. A charset not listed counts as one byte per
// character, so the result is never zero and can be used as a divisor.
int bytesPerChar(unsigned charset)
{
    switch (charset) {
    case kCharsetUtf8:
        return 4;
    case kCharsetUnicodeFss:
        return 3;
    default:
        return 1;
    }
}

QString tooLongText(const QString& name, int chars)
{
    return QStringLiteral("Der Wert für %1 ist zu lang (höchstens %2 Zeichen).").arg(name).arg(chars);
}

// The two-argument form of arg() fills both places in one pass, so a value that itself contains
// "%1" appears in the message as it was entered.
QString badValueText(const QString& name, const QVariant& value)
{
    return QStringLiteral("Ungültiger Wert für %1: \"%2\"").arg(name, value.toString());
}

// Dates held in the variant are returned unchecked, so callers still test isValid(); only the text
// branch guarantees a valid date.
std::optional<QDate> toDate(const QVariant& v)
{
    if (v.metaType().id() == QMetaType::QDate)
        return v.toDate();
    if (v.metaType().id() == QMetaType::QDateTime)
        return v.toDateTime().date();
    const QString s = v.toString().trimmed();
    for (const char* format : {"dd.MM.yyyy", "yyyy-MM-dd", "d.M.yyyy"}) {
        // Cutting at ten characters drops a time that follows a full date: "2024-03-05 10:00" is
        // read as 2024-03-05. The last format takes days and months without leading zeros, such as
        // "5.3.2024".
        const QDate d = QDate::fromString(s.left(10).trimmed(), QLatin1String(format));
        if (d.isValid())
            return d;
    }
    return std::nullopt;
}

std::optional<QDateTime> toDateTime(const QVariant& v)
{
    if (v.metaType().id() == QMetaType::QDateTime)
        return v.toDateTime();
    if (v.metaType().id() == QMetaType::QDate)
        return QDateTime(v.toDate(), QTime(0, 0));
    const QString s = v.toString().trimmed();
    for (const char* format : {"dd.MM.yyyy HH:mm:ss", "dd.MM.yyyy HH:mm", "yyyy-MM-ddTHH:mm:ss", "yyyy-MM-dd HH:mm:ss"}) {
        const QDateTime dt = QDateTime::fromString(s, QLatin1String(format));
        if (dt.isValid())
            return dt;
    }
    // Text without a time matches none of the formats above and is taken as a date at midnight:
    // "05.03.2024" becomes 05.03.2024 00:00:00.
    if (auto d = toDate(v))
        return QDateTime(*d, QTime(0, 0));
    return std::nullopt;
}

// Same contract as toDate(): a QTime or QDateTime passes through unchecked, text is tried format
// by format, and nullopt means that nothing matched.
std::optional<QTime> toTime(const QVariant& v)
{
    if (v.metaType().id() == QMetaType::QTime)
        return v.toTime();
    if (v.metaType().id() == QMetaType::QDateTime)
        return v.toDateTime().time();
    for (const char* format : {"HH:mm:ss", "HH:mm", "H:mm"}) {
        const QTime t = QTime::fromString(v.toString().trimmed(), QLatin1String(format));
        if (t.isValid())
            return t;
    }
    return std::nullopt;
}

// Integer or fixed-point value of a parameter at the given scale.
std::optional<qint64> toScaled(const QVariant& v, int scale)
{
    // The engine gives scales as negative powers of ten. Scale -2 means two decimals, so 12.5 is
    // sent as the integer 1250.
    const int decimals = -scale;
    switch (v.metaType().id()) {
    case QMetaType::Bool:
        return v.toBool() ? 1 : 0;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::Char:
    case QMetaType::UChar: {
        auto d = Decimal{v.toLongLong(), 0}.rescaled(decimals);
        return d ? std::optional<qint64>(d->units) : std::nullopt;
    }
    case QMetaType::Double:
    case QMetaType::Float: {
        // Floating-point input is rounded to the column's decimals, halves away from zero: 0.125
        // at scale -2 gives 12.5 and is stored as 13.
        const double d = v.toDouble() * std::pow(10.0, decimals);
        // The bound lies just below the qint64 limit of about 9.22e18; beyond it, or for NaN and
        // infinity, llround() would have no defined result.
        if (!std::isfinite(d) || std::fabs(d) > 9.2e18)
            return std::nullopt;
        return static_cast<qint64>(std::llround(d));
    }
    default:
        break;
    }
    if (v.metaType() == QMetaType::fromType<Decimal>()) {
        auto d = v.value<Decimal>().rescaled(decimals);
        return d ? std::optional<qint64>(d->units) : std::nullopt;
    }
    // A typed text with more decimals than the column holds is refused, not rounded.
    auto parsed = Decimal::fromString(v.toString());
    if (!parsed || (decimals > 0 && parsed->scale > decimals))
        return std::nullopt;
    auto d = parsed->rescaled(decimals);
    return d ? std::optional<qint64>(d->units) : std::nullopt;
}

// NULL is an empty variant or a null QString; for anything but text an
// empty or blank text means NULL as well, as an emptied edit field does.
bool isNullValue(const QVariant& v, unsigned type)
{
    if (!v.isValid() || v.isNull())
        return true;
    if (v.metaType().id() != QMetaType::QString)
        return false;
    const QString s = v.toString();
    if (s.isNull())
        return true;
    // For text and blobs an empty string is a value of its own and must not turn into NULL. An
    // emptied edit field therefore sends "" to a VARCHAR but NULL to an INTEGER.
    const bool text = type == SQL_TEXT || type == SQL_VARYING || type == SQL_BLOB;
    return !text && s.trimmed().isEmpty();
}

// Copies bytes instead of casting the pointer, which keeps clear of alignment and aliasing rules.
// T must have exactly the width the engine expects at that place, so callers name it explicitly.
template <typename T>
void put(unsigned char* at, T value)
{
    std::memcpy(at, &value, sizeof value);
}

template <typename T>
T get(const unsigned char* at)
{
    T value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

// Creates a blob in the given transaction and returns its id, which the caller puts into the input
// message. Empty data writes no segment but still yields a blob, distinct from NULL.
ISC_QUAD writeBlob(Firebird::IAttachment* att, Firebird::ITransaction* tr, const QByteArray& data)
{
    fb::Status status;
    ISC_QUAD id{};
    Firebird::IBlob* blob = att->createBlob(&status, tr, &id, 0, nullptr);
    try {
        // 150000 bytes go out as segments of 65535, 65535 and 18930 bytes.
        for (qsizetype pos = 0; pos < data.size(); pos += kMaxSegment) {
            const auto len = static_cast<unsigned>(std::min<qsizetype>(kMaxSegment, data.size() - pos));
            blob->putSegment(&status, len, data.constData() + pos);
        }
        blob->close(&status); // frees the interface on success
    } catch (...) {
        // A blob that was not closed successfully still holds its interface reference, which has
        // to be given back here before the error travels on.
        blob->release();
        throw;
    }
    return id;
}

// Reads the whole blob into memory, whatever segment sizes it was written with.
QByteArray readBlob(Firebird::IAttachment* att, Firebird::ITransaction* tr, ISC_QUAD id)
{
    fb::Status status;
    Firebird::IBlob* blob = att->openBlob(&status, tr, &id, 0, nullptr);
    QByteArray data;
    try {
        char buffer[32768];
        for (;;) {
            unsigned got = 0;
            const int rc = blob->getSegment(&status, sizeof buffer, buffer, &got);
            // RESULT_SEGMENT means the segment is longer than the buffer: the bytes received are
            // valid and the next call delivers the rest. Other codes, such as end of data, leave
            // the loop.
            if (rc == Firebird::IStatus::RESULT_OK || rc == Firebird::IStatus::RESULT_SEGMENT)
                data.append(buffer, got);
            else
                break;
        }
        blob->close(&status);
    } catch (...) {
        blob->release();
        throw;
    }
    return data;
}

} // namespace

// The type tests compare with the plain type codes. They work because prepare() strips the
// nullable flag in the lowest bit before storing the type.
bool Column::isText() const
{
    return type == SQL_TEXT || type == SQL_VARYING;
}

bool Column::isBlob() const
{
    return type == SQL_BLOB;
}

// NUMERIC and DECIMAL columns count as numbers through their integer storage types; their decimals
// are found in scale.
bool Column::isNumber() const
{
    return type == SQL_SHORT || type == SQL_LONG || type == SQL_INT64 || type == SQL_FLOAT || type == SQL_DOUBLE
        || type == SQL_D_FLOAT;
}

// m_transaction starts as null so that setTransaction() sees a change and connects the signal;
// assigning it in the initializer list would make that call return early.
Query::Query(Connection* connection, Transaction* transaction, QObject* parent)
    : QObject(parent)
    , m_connection(connection)
    , m_transaction(nullptr)
{
    // The statement lives in the attachment, so its handles have to go while the connection is
    // still open.
    if (m_connection)
        connect(m_connection, &Connection::aboutToClose, this, &Query::unprepare);
    setTransaction(transaction);
}

Query::~Query()
{
    unprepare();
}

// Only the cursor depends on the transaction. The prepared statement is kept and can be executed
// in the new one.
void Query::setTransaction(Transaction* transaction)
{
    if (m_transaction == transaction)
        return;
    close();
    if (m_transaction)
        disconnect(m_transaction, nullptr, this, nullptr);
    m_transaction = transaction;
    // Bound to releaseCursor() rather than unprepare(), so a query repeated over many transactions
    // is prepared once.
    if (m_transaction)
        connect(m_transaction, &Transaction::aboutToEnd, this, &Query::releaseCursor);
}

void Query::setConnection(Connection* connection)
{
    if (m_connection == connection)
        return;
    // The statement belongs to the old attachment and must be freed before the pointer changes.
    // Text and parameter values stay, so the next exec() prepares on the new connection.
    unprepare();
    if (m_connection)
        disconnect(m_connection, nullptr, this, nullptr);
    m_connection = connection;
    if (m_connection)
        connect(m_connection, &Connection::aboutToClose, this, &Query::unprepare);
}

// Drops the prepared statement and all parameter values; parameters have to be set after this
// call. With parameter checking on, names are known right away, without asking the engine.
void Query::setSql(const QString& sql)
{
    unprepare();
    m_sql = sql;
    m_values.clear();
    if (m_paramCheck) {
        ParsedSql parsed = parseNamedParameters(sql);
        m_engineSql = parsed.sql;
        m_positions = parsed.positions;
        m_names = parsed.names;
    } else {
        m_engineSql = sql;
        m_positions.clear();
        m_names.clear();
    }
    // Lookups convert the requested name to upper case, so a name is found only if m_names holds
    // it in upper case.
    m_nameIndex.clear();
    for (int i = 0; i < m_names.size(); ++i)
        m_nameIndex.insert(m_names[i], i);
    m_values.resize(m_names.size());
}

// Parses the current text again, which also clears parameter values that were already set.
void Query::setParamCheck(bool on)
{
    m_paramCheck = on;
    if (!m_sql.isEmpty())
        setSql(m_sql);
}

void Query::checkReady() const
{
    if (!m_connection || !m_connection->isConnected())
        throw DatabaseError(QStringLiteral("Die Datenbankverbindung ist nicht geöffnet."), m_sql);
    if (!m_transaction)
        throw DatabaseError(QStringLiteral("Der Anweisung ist keine Transaktion zugeordnet."), m_sql);
}

// One status object is created on first use and shared by executing, fetching and closing, so
// reading rows does not create one per row.
fb::Status& Query::status()
{
    if (!m_status)
        m_status = std::make_unique<fb::Status>();
    return *m_status;
}

// Prepares the statement if needed but does not execute it. A missing plan comes back as an empty
// text.
QString Query::plan()
{
    prepare();
    fb::Status status;
    QString text;
    ZV_FB_TRY
        const char* p = m_statement->getPlan(&status, false);
        text = p ? QString::fromUtf8(p).trimmed() : QString();
    ZV_FB_CATCH(m_sql)
    return text;
}

// Does nothing when a statement exists, so repeated executions reuse it. Otherwise it needs an
// open connection and a transaction, which it starts, and fills the slots, columns and buffers the
// other methods index into.
void Query::prepare()
{
    if (m_statement)
        return;
    checkReady();
    if (m_sql.trimmed().isEmpty())
        throw DatabaseError(QStringLiteral("Die SQL-Anweisung ist leer."));
    Firebird::ITransaction* tr = m_transaction->ensureStarted();
    fb::Status status;
    try {
        m_statement = m_connection->attachment()->prepare(&status, tr, 0, m_engineSql.toUtf8().constData(), 3,
                                                          Firebird::IStatement::PREPARE_PREFETCH_METADATA);
        m_type = m_statement->getType(&status);

        // Input: the described types, each made nullable so NULL can be sent.
        Firebird::IMessageMetadata* described = m_statement->getInputMetadata(&status);
        const unsigned inCount = described->getCount(&status);
        Firebird::IMetadataBuilder* builder = described->getBuilder(&status);
        for (unsigned i = 0; i < inCount; ++i)
            builder->setType(&status, i, described->getType(&status, i) | 1);
        m_inMeta = builder->getMetadata(&status);
        builder->release();
        described->release();
        // Length and offsets are taken from the rebuilt metadata, not from the described one,
        // because this is the layout passed along when executing.
        m_inBuffer = QByteArray(static_cast<qsizetype>(m_inMeta->getMessageLength(&status)), '\0');
        m_inSlots.resize(static_cast<int>(inCount));
        for (unsigned i = 0; i < inCount; ++i) {
            InputSlot& in = m_inSlots[static_cast<int>(i)];
            in.offset = m_inMeta->getOffset(&status, i);
            in.nullOffset = m_inMeta->getNullOffset(&status, i);
            in.type = m_inMeta->getType(&status, i) & ~1u;
            in.length = m_inMeta->getLength(&status, i);
            in.charset = m_inMeta->getCharSet(&status, i) & 0xFF;
            in.scale = m_inMeta->getScale(&status, i);
        }

        // Without name parsing the engine's own count decides, and the parameters are called "1",
        // "2" and so on. Until this has run, m_values is empty and setParam() throws, so prepare()
        // must come first in this mode.
        if (!m_paramCheck) {
            m_positions.clear();
            m_names.clear();
            m_nameIndex.clear();
            for (unsigned i = 0; i < inCount; ++i) {
                m_positions.append(static_cast<int>(i));
                m_names.append(QString::number(i + 1));
                m_nameIndex.insert(m_names.last(), static_cast<int>(i));
            }
            m_values.resize(m_names.size());
        }
        // writeInput() walks m_positions and uses the same index in m_inSlots; differing counts
        // would read past the slots or leave parameters unwritten.
        if (static_cast<int>(inCount) != m_positions.size())
            throw DatabaseError(QStringLiteral("Die Parameter der Anweisung stimmen nicht mit dem Text überein."), m_sql);

        m_outMeta = m_statement->getOutputMetadata(&status);
        const unsigned outCount = m_outMeta->getCount(&status);
        m_outBuffer = QByteArray(static_cast<qsizetype>(m_outMeta->getMessageLength(&status)), '\0');
        m_columns.clear();
        m_columns.reserve(static_cast<int>(outCount));
        m_outOffsets.resize(static_cast<int>(outCount));
        m_outNullOffsets.resize(static_cast<int>(outCount));
        for (unsigned i = 0; i < outCount; ++i) {
            Column c;
            c.name = QString::fromUtf8(m_outMeta->getAlias(&status, i)).trimmed();
            c.field = QString::fromUtf8(m_outMeta->getField(&status, i)).trimmed();
            c.relation = QString::fromUtf8(m_outMeta->getRelation(&status, i)).trimmed();
            // columnIndex() searches by name alone, so a column without an alias takes its field
            // name.
            if (c.name.isEmpty())
                c.name = c.field;
            c.type = m_outMeta->getType(&status, i) & ~1u;
            c.subType = m_outMeta->getSubType(&status, i);
            c.scale = m_outMeta->getScale(&status, i);
            c.length = m_outMeta->getLength(&status, i);
            c.charset = m_outMeta->getCharSet(&status, i) & 0xFF;
            // Length is in bytes: a VARCHAR(30) in UTF-8 reports 120, and 120 / 4 gives 30
            // characters.
            c.charLength = static_cast<int>(c.length) / bytesPerChar(c.charset);
            c.nullable = m_outMeta->isNullable(&status, i);
            m_columns.append(c);
            m_outOffsets[static_cast<int>(i)] = m_outMeta->getOffset(&status, i);
            m_outNullOffsets[static_cast<int>(i)] = m_outMeta->getNullOffset(&status, i);
        }
        m_row = QVector<QVariant>(static_cast<int>(outCount));
    } catch (const Firebird::FbException& e) {
        DatabaseError error = fb::toError(e.getStatus(), m_sql);
        // Preparing may have failed halfway. Freeing whatever was obtained leaves m_statement
        // null, so the next prepare() starts from the beginning instead of using a partial layout.
        unprepare();
        throw error;
    }
}

// Frees the cursor before the statement it came from, then the metadata. Can be called repeatedly,
// and keeps text, names and values so that prepare() can rebuild everything.
void Query::unprepare()
{
    releaseCursor();
    fb::Status status;
    if (m_statement) {
        try {
            m_statement->free(&status); // frees the interface on success
        } catch (const Firebird::FbException&) {
            m_statement->release();
        }
        m_statement = nullptr;
    }
    if (m_inMeta) {
        m_inMeta->release();
        m_inMeta = nullptr;
    }
    if (m_outMeta) {
        m_outMeta->release();
        m_outMeta = nullptr;
    }
    m_pendingRow = false;
}

bool Query::hasParam(const QString& name) const
{
    return m_nameIndex.contains(name.toUpper());
}

// Only stores the value. Conversion and range checks happen in writeInput(), so an unsuitable
// value is reported by exec(), not here.
void Query::setParam(const QString& name, const QVariant& value)
{
    const auto it = m_nameIndex.constFind(name.toUpper());
    if (it == m_nameIndex.constEnd())
        throw DatabaseError(QStringLiteral("Parameter \"%1\" nicht gefunden.").arg(name), m_sql);
    m_values[it.value()] = value;
}

void Query::setParam(int index, const QVariant& value)
{
    if (index < 0 || index >= m_values.size())
        throw DatabaseError(QStringLiteral("Parameter Nummer %1 nicht gefunden.").arg(index + 1), m_sql);
    m_values[index] = value;
}

// Unlike setParam(), an unknown name is no error here but returns an empty variant, the same as a
// parameter that is NULL.
QVariant Query::param(const QString& name) const
{
    const auto it = m_nameIndex.constFind(name.toUpper());
    return it == m_nameIndex.constEnd() ? QVariant() : m_values[it.value()];
}

void Query::clearParams()
{
    for (QVariant& v : m_values)
        v = QVariant();
}

// Converts the stored values into the input message. One name may serve several markers: with
// positions 0, 1, 0 the first value is written to the first and third slot.
void Query::writeInput()
{
    auto* buf = reinterpret_cast<unsigned char*>(m_inBuffer.data());
    Firebird::IAttachment* att = m_connection->attachment();
    for (int i = 0; i < m_positions.size(); ++i) {
        const QVariant& v = m_values[m_positions[i]];
        const QString& name = m_names[m_positions[i]];
        const InputSlot& in = m_inSlots[i];
        const unsigned type = in.type;
        if (isNullValue(v, type)) {
            // The indicator -1 marks NULL, and the data bytes are then ignored. Below it is set
            // back to 0, since the buffer still carries the indicators of the previous execution.
            put<short>(buf + in.nullOffset, -1);
            continue;
        }
        put<short>(buf + in.nullOffset, 0);
        unsigned char* at = buf + in.offset;
        const unsigned length = in.length;
        const unsigned charset = in.charset;
        const int scale = in.scale;
        switch (type) {
        case SQL_VARYING:
        case SQL_TEXT: {
            const QByteArray bytes = v.metaType().id() == QMetaType::QByteArray ? v.toByteArray() : v.toString().toUtf8();
            // Both sides are bytes, while the message names characters: a limit of 40 bytes in
            // UTF-8 is reported as 10 characters.
            if (static_cast<unsigned>(bytes.size()) > length)
                throw DatabaseError(tooLongText(name, static_cast<int>(length) / bytesPerChar(charset)), m_sql);
            if (type == SQL_VARYING) {
                // VARYING data begins with a two-byte length, followed by the text without
                // padding.
                put<unsigned short>(at, static_cast<unsigned short>(bytes.size()));
                std::memcpy(at + 2, bytes.constData(), static_cast<size_t>(bytes.size()));
            } else {
                std::memcpy(at, bytes.constData(), static_cast<size_t>(bytes.size()));
                // CHAR has no length field, so the rest is filled with blanks; otherwise bytes of
                // a longer earlier value would remain in the buffer.
                std::memset(at + bytes.size(), ' ', length - static_cast<unsigned>(bytes.size()));
            }
            break;
        }
        case SQL_SHORT:
        case SQL_LONG:
        case SQL_INT64: {
            const auto scaled = toScaled(v, scale);
            if (!scaled)
                throw DatabaseError(badValueText(name, v), m_sql);
            if (type == SQL_SHORT) {
                // The range applies to the scaled number: 327.68 at scale -2 becomes 32768, one
                // more than a short holds, and is refused instead of wrapping around.
                if (*scaled < std::numeric_limits<short>::min() || *scaled > std::numeric_limits<short>::max())
                    throw DatabaseError(badValueText(name, v), m_sql);
                put<short>(at, static_cast<short>(*scaled));
            } else if (type == SQL_LONG) {
                if (*scaled < std::numeric_limits<int>::min() || *scaled > std::numeric_limits<int>::max())
                    throw DatabaseError(badValueText(name, v), m_sql);
                put<int>(at, static_cast<int>(*scaled));
            } else {
                put<qint64>(at, *scaled);
            }
            break;
        }
        case SQL_FLOAT:
        case SQL_DOUBLE:
        case SQL_D_FLOAT: {
            bool ok = false;
            double d = v.toDouble(&ok);
            // Text that QVariant cannot read as a number gets a second try with the parser used
            // for fixed-point values.
            if (!ok) {
                auto dec = Decimal::fromString(v.toString());
                if (!dec)
                    throw DatabaseError(badValueText(name, v), m_sql);
                d = dec->toDouble();
            }
            if (type == SQL_FLOAT)
                put<float>(at, static_cast<float>(d));
            else
                put<double>(at, d);
            break;
        }
        case SQL_TYPE_DATE: {
            const auto d = toDate(v);
            if (!d || !d->isValid())
                throw DatabaseError(badValueText(name, v), m_sql);
            put<ISC_DATE>(at, fb::util()->encodeDate(static_cast<unsigned>(d->year()), static_cast<unsigned>(d->month()),
                                                     static_cast<unsigned>(d->day())));
            break;
        }
        case SQL_TYPE_TIME: {
            const auto t = toTime(v);
            if (!t || !t->isValid())
                throw DatabaseError(badValueText(name, v), m_sql);
            // The engine counts fractions in ten-thousandths of a second, so milliseconds are
            // multiplied by ten: 250 ms becomes 2500.
            put<ISC_TIME>(at, fb::util()->encodeTime(static_cast<unsigned>(t->hour()), static_cast<unsigned>(t->minute()),
                                                     static_cast<unsigned>(t->second()),
                                                     static_cast<unsigned>(t->msec()) * 10));
            break;
        }
        case SQL_TIMESTAMP: {
            const auto dt = toDateTime(v);
            if (!dt || !dt->isValid())
                throw DatabaseError(badValueText(name, v), m_sql);
            ISC_TIMESTAMP ts;
            const QDate d = dt->date();
            const QTime t = dt->time();
            ts.timestamp_date = fb::util()->encodeDate(static_cast<unsigned>(d.year()), static_cast<unsigned>(d.month()),
                                                       static_cast<unsigned>(d.day()));
            ts.timestamp_time = fb::util()->encodeTime(static_cast<unsigned>(t.hour()), static_cast<unsigned>(t.minute()),
                                                       static_cast<unsigned>(t.second()),
                                                       static_cast<unsigned>(t.msec()) * 10);
            put<ISC_TIMESTAMP>(at, ts);
            break;
        }
        case SQL_BLOB: {
            const QByteArray data = v.metaType().id() == QMetaType::QByteArray ? v.toByteArray() : v.toString().toUtf8();
            // The content is written first and only its id enters the message. Both must use the
            // same transaction, as a new blob's id is valid only there until it is stored.
            put<ISC_QUAD>(at, writeBlob(att, m_transaction->ensureStarted(), data));
            break;
        }
        case SQL_BOOLEAN:
            put<unsigned char>(at, v.toBool() ? 1 : 0);
            break;
        default:
            throw DatabaseError(QStringLiteral("Der Datentyp von Parameter %1 wird nicht unterstützt.").arg(name), m_sql);
        }
    }
}

// Decodes the current output message into m_row. Blobs are read in full here, so a row no longer
// depends on the cursor once it has been read.
void Query::readRow()
{
    const int count = static_cast<int>(m_columns.size());
    // A row still held by a caller stays as it is: the next one gets a vector
    // of its own instead of a copy of the old values that is then overwritten.
    if (m_row.size() != count || !m_row.isDetached())
        m_row = QVector<QVariant>(count);
    // The check above guarantees an unshared vector, so taking the writable pointer once copies
    // nothing and spares a sharing check per cell.
    QVariant* cells = m_row.data();
    const unsigned char* buf = message();
    for (int i = 0; i < count; ++i) {
        const Column& c = m_columns[i];
        if (get<short>(buf + m_outNullOffsets[i]) == -1) {
            cells[i] = QVariant();
            continue;
        }
        const unsigned char* at = buf + m_outOffsets[i];
        switch (c.type) {
        case SQL_VARYING:
            cells[i] = cell::textValue(c, reinterpret_cast<const char*>(at + 2), get<unsigned short>(at));
            break;
        case SQL_TEXT:
            cells[i] = cell::textValue(c, reinterpret_cast<const char*>(at), static_cast<int>(c.length));
            break;
        case SQL_BLOB: {
            const QByteArray data = blobAt(at);
            cells[i] = cell::blobValue(c, data.constData(), static_cast<int>(data.size()));
            break;
        }
        default:
            cells[i] = cell::fixedValue(c, at);
            break;
        }
    }
}

// Turns an engine error into a DatabaseError and releases the cursor, so a failed blob read also
// ends the result set.
QByteArray Query::blobAt(const unsigned char* at)
{
    try {
        return readBlob(m_connection->attachment(), m_transaction->ensureStarted(), get<ISC_QUAD>(at));
    } catch (const Firebird::FbException& e) {
        DatabaseError error = fb::toError(e.getStatus(), m_sql);
        releaseCursor();
        throw error;
    }
}

// Relies on the type stored by prepare(); before the first prepare it says nothing about the
// current text.
bool Query::isSelect() const
{
    return m_type == isc_info_sql_stmt_select || m_type == isc_info_sql_stmt_select_for_upd;
}

bool Query::isActive() const
{
    return m_cursor != nullptr || m_pendingRow;
}

// Runs the statement with the current parameter values. Afterwards a select has an open cursor
// without a row read, while a statement with output already holds its single row.
void Query::exec()
{
    close();
    prepare();
    // prepare() returns at once for a prepared statement and then skips its own check, so
    // connection and transaction are tested again.
    checkReady();
    Firebird::ITransaction* tr = m_transaction->ensureStarted();
    fb::Status& st = status();
    m_rowsAffected = 0;
    m_fetched = 0;
    try {
        // Inside the try block because writing blob parameters talks to the engine and can fail
        // like the execution itself.
        writeInput();
        if (isSelect()) {
            m_cursor = m_statement->openCursor(&st, tr, m_inMeta, m_inBuffer.data(), m_outMeta, 0);
        } else {
            // Statements such as "insert ... returning" or "execute procedure" deliver one row
            // without a cursor. It is read at once and marked pending, so callers loop over next()
            // just as for a select.
            const bool hasOutput = !m_columns.isEmpty();
            m_statement->execute(&st, tr, m_inMeta, m_inBuffer.data(), hasOutput ? m_outMeta : nullptr,
                                 hasOutput ? m_outBuffer.data() : nullptr);
            m_rowsAffected = static_cast<qint64>(m_statement->getAffectedRecords(&st));
            if (hasOutput) {
                readRow();
                m_pendingRow = true;
                m_fetched = 1;
            }
        }
    } catch (const Firebird::FbException& e) {
        releaseCursor();
        throw fb::toError(e.getStatus(), m_sql);
    }
}

// Moves to the next row. A pending row is already decoded in m_row, so it is handed out without
// fetching again.
bool Query::next()
{
    if (m_pendingRow) {
        m_pendingRow = false; // read by exec()
        return true;
    }
    if (!fetchMessage())
        return false;
    readRow();
    return true;
}

// Gives the rows fetched so far, not the size of the result. Right after exec() it looks one row
// ahead, so 0 means an empty result; that row stays pending and the following next() delivers it.
qint64 Query::recordCount()
{
    if (m_fetched == 0 && m_cursor && !m_pendingRow && fetchMessage()) {
        readRow();
        m_pendingRow = true;
    }
    return m_fetched;
}

bool Query::fetchMessage()
{
    // The row read ahead is still in the output buffer, so a direct call can use the message as if
    // it had just been fetched; fetching here would skip that row.
    if (m_pendingRow) {
        m_pendingRow = false;
        return true;
    }
    if (!m_cursor)
        return false;
    try {
        if (m_cursor->fetchNext(&status(), m_outBuffer.data()) == Firebird::IStatus::RESULT_OK) {
            ++m_fetched;
            return true;
        }
    } catch (const Firebird::FbException& e) {
        DatabaseError error = fb::toError(e.getStatus(), m_sql);
        releaseCursor();
        throw error;
    }
    // Closing at the end makes further calls return false through the cursor test. The last row
    // and the count stay readable.
    close();
    return false;
}

// Ends the cursor in the engine while the transaction is still running. If that fails the
// reference is released, so m_cursor is null either way.
void Query::close()
{
    m_pendingRow = false;
    if (!m_cursor)
        return;
    try {
        m_cursor->close(&status()); // frees the interface on success
    } catch (const Firebird::FbException&) {
        m_cursor->release();
    }
    m_cursor = nullptr;
}

void Query::releaseCursor()
{
    // After the transaction ends the cursor is invalid: only release it.
    if (m_cursor) {
        m_cursor->release();
        m_cursor = nullptr;
    }
    m_pendingRow = false;
}

// Ignores case and returns the first match, so of two columns with the same name the later one is
// reachable only by index.
int Query::columnIndex(const QString& name) const
{
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QVariant Query::value(int index) const
{
    if (index < 0 || index >= m_row.size())
        throw DatabaseError(QStringLiteral("Spalte Nummer %1 nicht gefunden.").arg(index + 1), m_sql);
    return m_row[index];
}

// The index needs no range check against m_row, because prepare() and readRow() give it one cell
// per column.
QVariant Query::value(const QString& name) const
{
    const int i = columnIndex(name);
    if (i < 0)
        throw DatabaseError(QStringLiteral("Feld \"%1\" nicht gefunden.").arg(name), m_sql);
    return m_row[i];
}

// Looks up the procedure in the system tables, throws if it does not exist, and prepares the text
// of the call. The name is put in upper case, as the engine stores unquoted names.
StoredProc::StoredProc(Connection* connection, Transaction* transaction, const QString& name)
    : m_query(connection, transaction)
    , m_name(name.trimmed().toUpper())
{
    Query meta(connection, transaction);
    // Parameter type 0 selects the inputs. Their order matters because the call passes arguments
    // by position.
    meta.setSql(QStringLiteral("select trim(RDB$PARAMETER_NAME) from RDB$PROCEDURE_PARAMETERS "
                               "where RDB$PROCEDURE_NAME = :NAME and RDB$PARAMETER_TYPE = 0 "
                               "order by RDB$PARAMETER_NUMBER"));
    meta.setParam(QStringLiteral("NAME"), m_name);
    meta.exec();
    while (meta.next())
        m_inputs.append(meta.value(0).toString());
    bool exists = !m_inputs.isEmpty();
    // No inputs can mean a procedure without parameters or none of that name; only the second
    // query tells the two apart.
    if (!exists) {
        meta.setSql(QStringLiteral("select 1 from RDB$PROCEDURES where RDB$PROCEDURE_NAME = :NAME"));
        meta.setParam(QStringLiteral("NAME"), m_name);
        meta.exec();
        exists = meta.next();
        meta.close();
    }
    if (!exists)
        throw DatabaseError(QStringLiteral("Die Prozedur \"%1\" gibt es in der Datenbank nicht.").arg(name));
    QStringList markers;
    // Inputs A and B of a procedure P give "execute procedure P(:A, :B)"; without inputs the
    // parentheses are left out.
    for (const QString& p : std::as_const(m_inputs))
        markers.append(QLatin1Char(':') + p);
    // The name comes from the procedure list of the database, never from input.
    m_query.setSql(QStringLiteral("execute procedure %1%2").arg(
        m_name, markers.isEmpty() ? QString() : QLatin1Char('(') + markers.join(QLatin1String(", ")) + QLatin1Char(')')));
}

void StoredProc::setParam(const QString& name, const QVariant& value)
{
    m_query.setParam(name, value);
}

// Inputs that were not set are sent as NULL. The call to next() takes the pending output row, so
// the query no longer counts as active, while output() can still read the values.
void StoredProc::execProc()
{
    m_query.exec();
    m_query.next();
}

QVariant StoredProc::output(const QString& name) const
{
    return m_query.value(name);
}

} // namespace zv::db

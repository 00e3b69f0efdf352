#include "database/RowStore.h"

#include "database/Decimal.h"
#include "database/FbApi.h"
#include "database/Zeichen.h"

#include <QDateTime>

#include <algorithm>
#include <cstring>
#include <utility>

namespace zv::db {

namespace {

constexpr unsigned kCharsetNone = 0;
constexpr unsigned kCharsetOctets = 1;

// Chunks start small for the many little data sets of a window and grow
// for big ones.
constexpr std::size_t kFirstChunk = 4 * 1024;
constexpr std::size_t kLargestChunk = 1024 * 1024;

template <typename T>
T get(const unsigned char* at)
{
    T value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

template <typename T>
void put(unsigned char* at, T value)
{
    std::memcpy(at, &value, sizeof value);
}

// Bytes of a fixed-size value in the engine's message; 0 for a type the
// layer does not read.
unsigned fixedSize(unsigned type)
{
    switch (type) {
    case SQL_BOOLEAN:
        return 1;
    case SQL_SHORT:
        return 2;
    case SQL_LONG:
    case SQL_FLOAT:
    case SQL_TYPE_DATE:
    case SQL_TYPE_TIME:
        return 4;
    case SQL_INT64:
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
    case SQL_TIMESTAMP:
        return 8;
    default:
        return 0;
    }
}

bool isNullFlag(const unsigned char* packed, int column)
{
    return (packed[column >> 3] & (1u << (column & 7))) != 0;
}

} // namespace

// ---------------------------------------------------------------- cell

namespace cell {

QVariant fixedValue(const Column& c, const unsigned char* at)
{
    switch (c.type) {
    case SQL_SHORT:
    case SQL_LONG:
    case SQL_INT64: {
        const qint64 raw = c.type == SQL_SHORT ? get<short>(at) : c.type == SQL_LONG ? get<int>(at) : get<qint64>(at);
        if (c.scale < 0)
            return QVariant::fromValue(Decimal{raw, -c.scale});
        if (c.type == SQL_INT64)
            return raw;
        return static_cast<int>(raw);
    }
    case SQL_FLOAT:
        return static_cast<double>(get<float>(at));
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
        return get<double>(at);
    case SQL_TYPE_DATE: {
        unsigned y, m, d;
        fb::util()->decodeDate(get<ISC_DATE>(at), &y, &m, &d);
        return QDate(static_cast<int>(y), static_cast<int>(m), static_cast<int>(d));
    }
    case SQL_TYPE_TIME: {
        unsigned h, mi, s, f;
        fb::util()->decodeTime(get<ISC_TIME>(at), &h, &mi, &s, &f);
        return QTime(static_cast<int>(h), static_cast<int>(mi), static_cast<int>(s), static_cast<int>(f / 10));
    }
    case SQL_TIMESTAMP: {
        const auto ts = get<ISC_TIMESTAMP>(at);
        unsigned y, m, d, h, mi, s, f;
        fb::util()->decodeDate(ts.timestamp_date, &y, &m, &d);
        fb::util()->decodeTime(ts.timestamp_time, &h, &mi, &s, &f);
        return QDateTime(QDate(static_cast<int>(y), static_cast<int>(m), static_cast<int>(d)),
                         QTime(static_cast<int>(h), static_cast<int>(mi), static_cast<int>(s), static_cast<int>(f / 10)));
    }
    case SQL_BOOLEAN:
        return get<unsigned char>(at) != 0;
    default:
        return {};
    }
}

QVariant textValue(const Column& c, const char* data, int length)
{
    if (c.charset == kCharsetOctets)
        return QByteArray(data, length);
    QString s = c.charset == kCharsetNone ? fb::decodeText(data, length) : QString::fromUtf8(data, length);
    if (s.isNull())
        s = QStringLiteral(""); // an empty text is no NULL
    if (c.type == SQL_TEXT) {
        // CHAR comes padded with spaces to its byte length, which in a
        // multi-byte character set is longer than its character length.
        const qsizetype zeichen = zeichenAnzahl(s);
        if (zeichen > c.charLength) {
            s = zeichenKuerzen(s, c.charLength);
        } else {
            const qsizetype padding = std::min<qsizetype>(c.charLength - zeichen, static_cast<qsizetype>(c.length) - length);
            if (padding > 0)
                s.append(QString(padding, QLatin1Char(' ')));
        }
    }
    return s;
}

QVariant blobValue(const Column& c, const char* data, int length)
{
    // An empty blob is an empty text, but a null byte array as its reader gives it.
    if (c.subType == 1)
        return length == 0 ? QStringLiteral("") : QString::fromUtf8(data, length);
    return length == 0 ? QByteArray() : QByteArray(data, length);
}

} // namespace cell

// ---------------------------------------------------------------- RowStore

RowStore::RowStore() = default;
RowStore::~RowStore() = default;
RowStore::RowStore(RowStore&& other) noexcept = default;
RowStore& RowStore::operator=(RowStore&& other) noexcept = default;

void RowStore::clear()
{
    m_rows.clear();
    m_chunks.clear();
    m_free = nullptr;
    m_freeBytes = 0;
    m_nextChunk = 0;
    m_columns.clear();
    m_slots.clear();
    m_selected = m_extra = 0;
    m_nullBytes = m_endMarks = m_dataStart = 0;
    m_scratch = {};
}

void RowStore::reset(const Query& query, int extraColumns)
{
    clear();
    m_columns = query.columns();
    m_selected = static_cast<int>(m_columns.size());
    m_extra = extraColumns;
    m_nullBytes = static_cast<unsigned>((m_selected + 7) / 8);

    // Block: null flags | fixed values | end marks of the texts | text bytes.
    unsigned fixedEnd = m_nullBytes;
    unsigned texts = 0;
    m_slots.resize(static_cast<std::size_t>(m_selected));
    for (int i = 0; i < m_selected; ++i) {
        const Column& c = m_columns[i];
        Slot& slot = m_slots[static_cast<std::size_t>(i)];
        slot.messageOffset = query.m_outOffsets[i];
        slot.messageNullOffset = query.m_outNullOffsets[i];
        switch (c.type) {
        case SQL_VARYING:
            slot.kind = Kind::Varying;
            slot.position = texts++;
            break;
        case SQL_TEXT:
            slot.kind = Kind::Char;
            slot.position = texts++;
            break;
        case SQL_BLOB:
            slot.kind = Kind::Blob;
            slot.position = texts++;
            break;
        default:
            slot.size = fixedSize(c.type);
            slot.kind = slot.size > 0 ? Kind::Fixed : Kind::None;
            slot.position = fixedEnd;
            fixedEnd += slot.size;
            break;
        }
    }
    m_endMarks = fixedEnd;
    m_dataStart = m_endMarks + texts * sizeof(quint32);
}

unsigned char* RowStore::allocate(std::size_t bytes)
{
    // A large row (a big blob) gets a chunk of its own; the current one stays in use.
    if (bytes > kLargestChunk / 4) {
        m_chunks.push_back(std::make_unique_for_overwrite<unsigned char[]>(bytes));
        return m_chunks.back().get();
    }
    if (bytes > m_freeBytes) {
        m_nextChunk = m_nextChunk == 0 ? kFirstChunk : std::min(m_nextChunk * 2, kLargestChunk);
        const std::size_t size = std::max(bytes, m_nextChunk);
        m_chunks.push_back(std::make_unique_for_overwrite<unsigned char[]>(size));
        m_free = m_chunks.back().get();
        m_freeBytes = size;
    }
    unsigned char* at = m_free;
    m_free += bytes;
    m_freeBytes -= bytes;
    return at;
}

bool RowStore::fetchNext(Query& query)
{
    if (!query.fetchMessage())
        return false;
    const unsigned char* message = query.message();
    m_scratch.assign(m_dataStart, 0);
    for (int i = 0; i < m_selected; ++i) {
        const Slot& slot = m_slots[static_cast<std::size_t>(i)];
        const bool null = get<short>(message + slot.messageNullOffset) == -1;
        if (null)
            m_scratch[static_cast<std::size_t>(i >> 3)] |= static_cast<unsigned char>(1u << (i & 7));
        const unsigned char* at = message + slot.messageOffset;
        if (slot.kind == Kind::Fixed) {
            if (!null)
                std::memcpy(m_scratch.data() + slot.position, at, slot.size);
            continue;
        }
        if (slot.kind == Kind::None)
            continue;
        if (!null) {
            if (slot.kind == Kind::Varying) {
                m_scratch.insert(m_scratch.end(), at + 2, at + 2 + get<unsigned short>(at));
            } else if (slot.kind == Kind::Char) {
                // Without the trailing padding; reading adds it back as far as it shows.
                const Column& c = m_columns[i];
                std::size_t length = c.length;
                if (c.charset != kCharsetOctets) {
                    while (length > 0 && at[length - 1] == ' ')
                        --length;
                }
                m_scratch.insert(m_scratch.end(), at, at + length);
            } else {
                const QByteArray data = query.blobAt(at);
                m_scratch.insert(m_scratch.end(), data.constData(), data.constData() + data.size());
            }
        }
        put<quint32>(m_scratch.data() + m_endMarks + slot.position * sizeof(quint32), static_cast<quint32>(m_scratch.size()));
    }
    unsigned char* block = allocate(m_scratch.size());
    std::memcpy(block, m_scratch.data(), m_scratch.size());
    m_rows.push_back(Row{block, {}});
    return true;
}

void RowStore::textBounds(const unsigned char* packed, const Slot& slot, const char** data, int* length) const
{
    const quint32 begin = slot.position == 0 ? m_dataStart : get<quint32>(packed + m_endMarks + (slot.position - 1) * sizeof(quint32));
    const quint32 end = get<quint32>(packed + m_endMarks + slot.position * sizeof(quint32));
    *data = reinterpret_cast<const char*>(packed + begin);
    *length = static_cast<int>(end - begin);
}

QVariant RowStore::value(int row, int column) const
{
    if (row < 0 || row >= size() || column < 0)
        return {};
    const Row& r = m_rows[static_cast<std::size_t>(row)];
    if (!r.packed)
        return r.values.value(column);
    if (column >= m_selected)
        return r.values.value(column - m_selected);
    if (isNullFlag(r.packed, column))
        return {};
    const Slot& slot = m_slots[static_cast<std::size_t>(column)];
    const Column& c = m_columns[column];
    const char* data = nullptr;
    int length = 0;
    switch (slot.kind) {
    case Kind::Fixed:
        return cell::fixedValue(c, r.packed + slot.position);
    case Kind::Varying:
    case Kind::Char:
        textBounds(r.packed, slot, &data, &length);
        return cell::textValue(c, data, length);
    case Kind::Blob:
        textBounds(r.packed, slot, &data, &length);
        return cell::blobValue(c, data, length);
    case Kind::None:
        break;
    }
    return {};
}

QVector<QVariant> RowStore::row(int row) const
{
    if (row < 0 || row >= size())
        return {};
    const Row& r = m_rows[static_cast<std::size_t>(row)];
    if (!r.packed)
        return r.values;
    QVector<QVariant> cells(columnCount());
    for (int i = 0; i < m_selected; ++i)
        cells[i] = value(row, i);
    for (int i = 0; i < m_extra && i < r.values.size(); ++i)
        cells[m_selected + i] = r.values[i];
    return cells;
}

void RowStore::setExtra(int row, const QVector<QVariant>& values)
{
    Row& r = m_rows.at(static_cast<std::size_t>(row));
    if (!r.packed) {
        for (int i = m_selected; i < columnCount() && i < values.size() && i < r.values.size(); ++i)
            r.values[i] = values[i];
        return;
    }
    r.values = values.mid(m_selected, m_extra);
}

void RowStore::replace(int row, QVector<QVariant> values)
{
    // The old block stays in its chunk until the store is cleared.
    Row& r = m_rows.at(static_cast<std::size_t>(row));
    r.packed = nullptr;
    r.values = std::move(values);
}

void RowStore::insert(int row, QVector<QVariant> values)
{
    const auto at = m_rows.begin() + std::clamp(row, 0, size());
    m_rows.insert(at, Row{nullptr, std::move(values)});
}

void RowStore::remove(int row)
{
    if (row < 0 || row >= size())
        return;
    m_rows.erase(m_rows.begin() + row);
}

} // namespace zv::db

#pragma once

#include "database/Query.h"

#include <QVariant>
#include <QVector>

#include <cstddef>
#include <memory>
#include <vector>

namespace zv::db {

// Conversion of one value of an engine message to the QVariant the layer
// hands out. Query and RowStore use the same functions, so a value reads
// the same whichever way it came.
namespace cell {

// SHORT, LONG, INT64 (Decimal when scaled), FLOAT, DOUBLE, DATE, TIME,
// TIMESTAMP, BOOLEAN in the engine's own representation at `at`.
QVariant fixedValue(const Column& column, const unsigned char* at);
// CHAR or VARCHAR bytes: QByteArray for OCTETS, otherwise a QString that is
// empty but not null for an empty text. For CHAR, bytes missing up to the
// column's byte length count as the engine's space padding, and the text is
// cut to the column's character length.
QVariant textValue(const Column& column, const char* data, int length);
// Contents of a blob: QString for sub type text, otherwise QByteArray.
QVariant blobValue(const Column& column, const char* data, int length);

} // namespace cell

// The rows of a data set in memory.
//
// A fetched row is kept as one packed block copied straight from the
// engine's message: null flags, fixed-size values as the engine sends them,
// texts and blobs as their bytes at their used length. The blocks live in a
// few large chunks, so a fetch costs a handful of allocations instead of
// several per row. QVariants are made only when a cell is asked for.
//
// A row given as values (after post, a new row while inserting) is kept as
// those QVariants unchanged. Columns after the statement's own (calculated
// fields) are kept as QVariants as well.
class RowStore
{
public:
    RowStore();
    ~RowStore();
    RowStore(RowStore&& other) noexcept;
    RowStore& operator=(RowStore&& other) noexcept;
    RowStore(const RowStore&) = delete;
    RowStore& operator=(const RowStore&) = delete;

    // Takes the row layout of the prepared statement plus `extraColumns`
    // further columns; drops all rows.
    void reset(const Query& query, int extraColumns);
    // Drops all rows and the layout.
    void clear();

    // Fetches the statement's next row and appends it; false at the end.
    bool fetchNext(Query& query);

    int size() const { return static_cast<int>(m_rows.size()); }
    bool isEmpty() const { return m_rows.empty(); }
    int columnCount() const { return m_selected + m_extra; }

    // Invalid QVariant for NULL and for a row or column out of range.
    QVariant value(int row, int column) const;
    QVector<QVariant> row(int row) const;

    // Sets the extra columns of a row from the matching cells of `values`.
    void setExtra(int row, const QVector<QVariant>& values);
    void replace(int row, QVector<QVariant> values);
    void insert(int row, QVector<QVariant> values);
    void remove(int row);

private:
    enum class Kind : unsigned char { Fixed, Varying, Char, Blob, None };

    struct Slot
    {
        Kind kind = Kind::None;
        unsigned messageOffset = 0;
        unsigned messageNullOffset = 0;
        unsigned size = 0;     // fixed values: bytes
        unsigned position = 0; // fixed values: place in the block; texts: index of their end mark
    };

    struct Row
    {
        const unsigned char* packed = nullptr; // fetched values, null for a row given as values
        QVector<QVariant> values;              // all cells of a row given as values, else the extra columns
    };

    unsigned char* allocate(std::size_t bytes);
    void textBounds(const unsigned char* packed, const Slot& slot, const char** data, int* length) const;

    QVector<Column> m_columns;
    std::vector<Slot> m_slots;
    int m_selected = 0;
    int m_extra = 0;
    unsigned m_nullBytes = 0;  // null flags, one bit per column
    unsigned m_endMarks = 0;   // offset of the texts' end marks (4 bytes each)
    unsigned m_dataStart = 0;  // offset of the first text byte
    std::vector<Row> m_rows;
    std::vector<std::unique_ptr<unsigned char[]>> m_chunks;
    unsigned char* m_free = nullptr;
    std::size_t m_freeBytes = 0;
    std::size_t m_nextChunk = 0;
    std::vector<unsigned char> m_scratch; // the row being packed
};

} // namespace zv::db

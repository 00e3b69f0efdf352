#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <memory>

namespace Firebird {
class IStatement;
class IMessageMetadata;
class IResultSet;
} // namespace Firebird

namespace zv::db {

namespace fb {
class Status;
}

class Connection;
class RowStore;
class Transaction;

// Description of a result column.
struct Column
{
    QString name;      // alias as the statement names it, upper case as the engine gives it
    QString field;     // column of the base table, empty for expressions
    QString relation;  // base table, empty for expressions
    unsigned type = 0; // engine type code without the null flag
    int subType = 0;
    int scale = 0;
    unsigned length = 0;  // bytes
    unsigned charset = 0;
    int charLength = 0;   // characters for text columns
    bool nullable = true;

    bool isText() const;   // CHAR or VARCHAR
    bool isBlob() const;   // any blob, text or binary
    bool isNumber() const; // integers, scaled numbers and floating point
};

// One SQL statement with named parameters (":NAME"), prepared once and
// executed as often as needed; a SELECT is read row by row with next().
// Values are always bound as parameters, never pasted into the text.
class Query : public QObject
{
    Q_OBJECT

public:
    explicit Query(Connection* connection, Transaction* transaction = nullptr, QObject* parent = nullptr);
    ~Query() override;

    void setTransaction(Transaction* transaction);
    Transaction* transaction() const { return m_transaction; }
    Connection* connection() const { return m_connection; }
    // Moves the statement to another connection; it is prepared anew there.
    void setConnection(Connection* connection);

    void setSql(const QString& sql);
    QString sql() const { return m_sql; }
    // Off: the text goes to the engine as written (PSQL blocks with ":variable").
    void setParamCheck(bool on);

    void prepare();
    bool isPrepared() const { return m_statement != nullptr; }
    void unprepare();

    QStringList paramNames() const { return m_names; }
    bool hasParam(const QString& name) const;
    void setParam(const QString& name, const QVariant& value);
    void setParam(int index, const QVariant& value);
    QVariant param(const QString& name) const;
    void clearParams();

    // Runs the statement; a SELECT opens its cursor.
    void exec();
    // Moves to the next row; false at the end. A statement with output values
    // (EXECUTE PROCEDURE, INSERT ... RETURNING) has exactly one row.
    bool next();
    void close();
    bool isSelect() const;
    bool isActive() const;

    const QVector<Column>& columns() const { return m_columns; }
    int columnIndex(const QString& name) const;
    QVariant value(int index) const;
    QVariant value(const QString& name) const;
    const QVector<QVariant>& row() const { return m_row; }
    qint64 rowsAffected() const { return m_rowsAffected; }
    // Rows read from the engine since exec(). A select that has not been read
    // yet looks at its first row (kept for next()), so right after exec() the
    // count is 1 when the result has a row and 0 when it is empty.
    qint64 recordCount();

    // The engine's plan of the prepared statement ("PLAN (A ORDER ...)");
    // prepares it first. Empty for statements without a plan.
    QString plan();

private:
    friend class RowStore;

    // Where a parameter goes in the input message, read once at prepare.
    struct InputSlot
    {
        unsigned offset = 0;
        unsigned nullOffset = 0;
        unsigned type = 0;
        unsigned length = 0;
        unsigned charset = 0;
        int scale = 0;
    };

    void checkReady() const;
    fb::Status& status();
    void writeInput();
    void readRow();
    void releaseCursor();
    // Fetches the next row into the output message without converting it.
    bool fetchMessage();
    const unsigned char* message() const { return reinterpret_cast<const unsigned char*>(m_outBuffer.constData()); }
    // Contents of the blob whose id is at `at` in the output message.
    QByteArray blobAt(const unsigned char* at);

    Connection* m_connection;
    Transaction* m_transaction;
    QString m_sql;
    bool m_paramCheck = true;

    QString m_engineSql;
    QVector<int> m_positions;
    QStringList m_names;
    QHash<QString, int> m_nameIndex;
    QVector<QVariant> m_values;

    Firebird::IStatement* m_statement = nullptr;
    Firebird::IMessageMetadata* m_inMeta = nullptr;
    Firebird::IMessageMetadata* m_outMeta = nullptr;
    Firebird::IResultSet* m_cursor = nullptr;
    unsigned m_type = 0;
    QByteArray m_inBuffer;
    QByteArray m_outBuffer;
    QVector<InputSlot> m_inSlots;
    QVector<unsigned> m_outOffsets;
    QVector<unsigned> m_outNullOffsets;
    std::unique_ptr<fb::Status> m_status; // reused by every call of this statement
    QVector<Column> m_columns;
    QVector<QVariant> m_row;
    bool m_pendingRow = false;
    qint64 m_rowsAffected = 0;
    qint64 m_fetched = 0;
};

// Runs a stored procedure with named inputs and reads its outputs.
class StoredProc
{
public:
    StoredProc(Connection* connection, Transaction* transaction, const QString& name);

    void setParam(const QString& name, const QVariant& value);
    void execProc();
    QVariant output(const QString& name) const;

private:
    Query m_query;
    QString m_name;
    QStringList m_inputs;
};

} // namespace zv::db

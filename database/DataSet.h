#pragma once

#include "database/Query.h"
#include "database/RowStore.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <functional>
#include <memory>

namespace zv::db {

class Connection;
class DataSet;
class Transaction;

// A field of the current row of a data set, by name.
class Field
{
public:
    Field(DataSet* dataSet, int index)
        : m_dataSet(dataSet)
        , m_index(index)
    {
    }

    QString name() const;
    int index() const { return m_index; }
    QVariant value() const;
    bool isNull() const;
    QString asString() const;
    int asInteger() const;
    qint64 asLargeInt() const;
    double asDouble() const;
    QDate asDate() const;
    QDateTime asDateTime() const;
    void setValue(const QVariant& value) const;
    void clear() const;

private:
    DataSet* m_dataSet;
    int m_index;
};

// A buffered result set with a current row, in the life cycle that windows
// rely on: open/close/refresh, browse/edit/insert states, post and cancel,
// delete, master/detail parameters and change notifications. Changes are
// written through given statements (":FIELD" new value, ":OLD_FIELD" old value)
// or through statements generated for one table and its key.
class DataSet : public QObject
{
    Q_OBJECT

public:
    enum class State { Inactive, Browse, Edit, Insert };
    Q_ENUM(State)

    enum LocateOption { CaseInsensitive = 1, PartialKey = 2 };
    Q_DECLARE_FLAGS(LocateOptions, LocateOption)

    explicit DataSet(Connection* connection, Transaction* transaction = nullptr, QObject* parent = nullptr);
    ~DataSet() override;

    Connection* connection() const { return m_connection; }
    Transaction* transaction() const { return m_transaction; }
    void setTransaction(Transaction* transaction);
    // Only while closed, like the transaction.
    void setConnection(Connection* connection);

    void setSelectSql(const QString& sql);
    QString selectSql() const { return m_selectSql; }
    void setInsertSql(const QString& sql) { m_insertSql = sql; }
    void setModifySql(const QString& sql) { m_modifySql = sql; }
    void setDeleteSql(const QString& sql) { m_deleteSql = sql; }
    void setRefreshSql(const QString& sql) { m_refreshSql = sql; }
    // Generated insert/modify/delete for one table; the key identifies a row.
    void setUpdateTable(const QString& table, const QStringList& keyFields = {QStringLiteral("NUMMER")});
    // Columns that the generated statements never write (kept by the database).
    void setReadOnlyColumns(const QStringList& fields) { m_readOnlyColumns = fields; }

    // Parameters of the select statement.
    QStringList paramNames() const;
    void setParam(const QString& name, const QVariant& value);
    QVariant param(const QString& name) const;
    // Parameters named like a field of the master are taken from its current
    // row; the data set reopens when the master moves.
    void setMasterSource(DataSet* master);
    DataSet* masterSource() const { return m_master; }

    // Calculated fields: filled by the calculator for every row.
    void addCalculatedField(const QString& name);
    void setCalcFields(std::function<void(DataSet&)> calculator) { m_calculator = std::move(calculator); }
    // Called after insert/append with the new row in the buffer: defaults.
    void setOnNewRecord(std::function<void(DataSet&)> handler) { m_onNewRecord = std::move(handler); }
    // Called before a row is written; throw to refuse.
    void setBeforePost(std::function<void(DataSet&)> handler) { m_beforePost = std::move(handler); }
    void setBeforeDelete(std::function<void(DataSet&)> handler) { m_beforeDelete = std::move(handler); }

    // Incremental mode: open() reads a first block of rows and the rest is
    // read on demand (moving past the rows read, last(), locate(), counting)
    // or through fetchMore()/fetchAll(). Takes effect at the next open.
    void setIncremental(bool incremental, int blockSize = 150);
    bool isIncremental() const { return m_incremental; }
    // True when every row of the statement has been read.
    bool isComplete() const { return m_complete; }
    // Rows read so far, without reading on.
    int fetchedCount() const { return m_rows.size(); }
    // Reads up to count further rows; returns how many came.
    int fetchMore(int count);
    void fetchAll();

    void open();
    void close();
    // Learns the fields from the statement without reading rows (for views
    // that bind to a data set before it opens).
    void ensureFields();
    // Reads the rows again and keeps the current row by key where possible.
    void refresh();
    bool isActive() const { return m_state != State::Inactive; }
    State state() const { return m_state; }
    bool isModified() const { return m_modified; }

    // Both read the remaining rows in incremental mode where the answer needs them.
    int recordCount() const;
    bool isEmpty() const;
    int currentRow() const { return m_current; }
    bool bof() const { return m_bof; }
    bool eof() const { return m_eof; }
    void first();
    void last();
    void next();
    void prior();
    bool moveTo(int row);
    // Moves to the first row whose fields equal the values; false leaves the position.
    bool locate(const QStringList& fields, const QVariantList& values, LocateOptions options = {});
    bool locate(const QString& field, const QVariant& value, LocateOptions options = {});

    // The display format of a numeric field ("#,##0.00"), empty when none;
    // by field name without regard to case.
    void setDisplayFormat(const QString& field, const QString& format);
    QString displayFormat(const QString& field) const;

    int fieldCount() const { return static_cast<int>(m_fields.size()); }
    QStringList fieldNames() const;
    int fieldIndex(const QString& name) const; // -1 when unknown
    const Column& column(int index) const { return m_fields[index]; }
    Field field(const QString& name);
    Field field(int index);
    QVariant value(const QString& name) const;
    QVariant value(int index) const;
    void setValue(const QString& name, const QVariant& value);
    void setValue(int index, const QVariant& value);
    // Value of any row, as a view shows it (the edit buffer for the current row).
    QVariant valueAt(int row, int fieldIndex) const;
    // The stored value of the current row while it is edited (null for a new
    // row); its value otherwise.
    QVariant oldValue(const QString& name) const;

    void edit();
    void insert();
    void append();
    void post();
    void cancel();
    void remove();
    // Posts when the row was changed, cancels an unchanged edit or insert.
    void checkBrowseMode();

signals:
    void afterOpen();
    void beforeClose();
    void afterClose();
    void beforeScroll();
    void afterScroll();
    void stateChanged(zv::db::DataSet::State state);
    void afterPost();
    void afterCancel();
    void afterDelete();
    void fieldChanged(int row, int fieldIndex);
    void rowsReset();
    void rowInserted(int row);
    void rowRemoved(int row);
    void rowChanged(int row);
    // Rows read on in incremental mode, appended at the end.
    void rowsFetched(int first, int count);

private:
    friend class Field;

    void checkActive() const;
    void checkField(int index) const;
    void setState(State state);
    void execSelect();
    int readInto(RowStore& rows, int limit);
    int readBlock();
    void ensureRow(int row);
    void transactionEnding();
    void connectClosing();
    void takeFields();
    void bindMasterParams();
    void masterChanged();
    void runCalculations(QVector<QVariant>& row);
    void beginInsert(int position);
    void writeRow();
    void writeGenerated(bool inserting);
    void writeGiven(const QString& sql, bool inserting);
    void applyReturned(const Query& query);
    QString keyCondition(const QVector<QVariant>& row, QVariantList& values) const;
    void runGenerated(const QString& sql, const QVariantList& values, bool mustHitRow);
    void bindNamed(Query& query) const;
    void readBack();
    void scrollTo(int row);
    QVariant namedValue(const QString& name) const;

    Connection* m_connection;
    Transaction* m_transaction = nullptr;
    QString m_selectSql;
    QString m_insertSql;
    QString m_modifySql;
    QString m_deleteSql;
    QString m_refreshSql;
    QString m_updateTable;
    QStringList m_keyFields;
    QStringList m_readOnlyColumns;
    QPointer<DataSet> m_master;
    QStringList m_calculated;
    QHash<QString, QString> m_displayFormats; // upper-cased field name -> format
    std::function<void(DataSet&)> m_calculator;
    std::function<void(DataSet&)> m_onNewRecord;
    std::function<void(DataSet&)> m_beforePost;
    std::function<void(DataSet&)> m_beforeDelete;

    std::unique_ptr<Query> m_select;
    QVector<Column> m_fields;
    RowStore m_rows;
    QVector<QVariant> m_buffer; // the row being edited or inserted
    QVector<QVariant> m_old;    // its values before the edit
    int m_current = -1;
    bool m_bof = true;
    bool m_eof = true;
    bool m_modified = false;
    bool m_calculating = false;
    bool m_incremental = false;
    bool m_complete = true;
    int m_blockSize = 150;
    State m_state = State::Inactive;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(DataSet::LocateOptions)

} // namespace zv::db

/*
 * Keeps the rows of one select in memory as a scrollable, editable set and writes changes back to
 * the database. Opening runs the select and reads rows into m_rows, all at once or block by block
 * as they are needed. Edits go to m_buffer, with the former values in m_old, and reach m_rows only
 * after post() has written them with a separate Query on the same transaction. Navigation first
 * settles a pending edit through checkBrowseMode(). Signals tell views and detail sets about each
 * step, and a detail set runs its select again when the master's row gives other parameters.
 */
#include "database/DataSet.h"

#include "database/Connection.h"
#include "database/DatabaseError.h"
#include "database/Decimal.h"
#include "database/Transaction.h"
#include "database/ValueText.h"

#include <QDateTime>

#include <cmath>

namespace zv::db {

namespace {

// Firebird stores unquoted identifiers in upper case, so a quoted name must be upper case to match
// them.
QString quoted(const QString& identifier)
{
    return QLatin1Char('"') + identifier.toUpper() + QLatin1Char('"');
}

bool isNull(const QVariant& v)
{
    return !v.isValid() || v.isNull();
}

} // namespace

// ---------------------------------------------------------------- Field

QString Field::name() const
{
    return m_dataSet->column(m_index).name;
}

// A Field holds only the data set and an index, so it reads whatever row is current at the time of
// the call. A Field kept across next() gives the new row's value.
QVariant Field::value() const
{
    return m_dataSet->value(m_index);
}

bool Field::isNull() const
{
    return zv::db::isNull(value());
}

QString Field::asString() const
{
    return displayText(value());
}

qint64 Field::asLargeInt() const
{
    const QVariant v = value();
    if (zv::db::isNull(v))
        return 0;
    if (v.metaType() == QMetaType::fromType<Decimal>())
        return std::llround(v.value<Decimal>().toDouble());
    if (v.metaType().id() == QMetaType::Double)
        return std::llround(v.toDouble());
    return v.toString().trimmed().toLongLong();
}

int Field::asInteger() const
{
    return static_cast<int>(asLargeInt());
}

double Field::asDouble() const
{
    const QVariant v = value();
    if (zv::db::isNull(v))
        return 0.0;
    if (v.metaType() == QMetaType::fromType<Decimal>())
        return v.value<Decimal>().toDouble();
    // Text is parsed as a Decimal, and text that does not parse counts as 0.0, the same result as
    // NULL.
    if (v.metaType().id() == QMetaType::QString) {
        const auto d = Decimal::fromString(v.toString());
        return d ? d->toDouble() : 0.0;
    }
    return v.toDouble();
}

QDate Field::asDate() const
{
    const QVariant v = value();
    if (v.metaType().id() == QMetaType::QDateTime)
        return v.toDateTime().date();
    return v.toDate();
}

QDateTime Field::asDateTime() const
{
    const QVariant v = value();
    // A plain date becomes midnight of that day, the counterpart of asDate(), which drops the
    // time.
    if (v.metaType().id() == QMetaType::QDate)
        return QDateTime(v.toDate(), QTime(0, 0));
    return v.toDateTime();
}

void Field::setValue(const QVariant& value) const
{
    m_dataSet->setValue(m_index, value);
}

void Field::clear() const
{
    m_dataSet->setValue(m_index, QVariant());
}

// ---------------------------------------------------------------- DataSet

DataSet::DataSet(Connection* connection, Transaction* transaction, QObject* parent)
    : QObject(parent)
    , m_connection(connection)
    , m_select(std::make_unique<Query>(connection, transaction))
{
    // The query already has the transaction from its constructor. This call takes it away and
    // hands it back after the data set has connected to aboutToEnd, because Qt calls slots in the
    // order they were connected.
    setTransaction(transaction);
    connectClosing();
}

void DataSet::connectClosing()
{
    // Closing the connection closes a cursor that is still being read,
    // instead of reading the rest before the transactions end.
    if (m_connection) {
        connect(m_connection, &Connection::aboutToClose, this, [this] {
            // Data sets whose rows are all read have no cursor left to protect here; they are
            // dealt with when their transaction ends.
            if (m_incremental && isActive() && !m_complete)
                close();
        });
    }
}

DataSet::~DataSet() = default;

// Changing the transaction is possible only while closed, but passing the current one again is
// accepted in any state.
void DataSet::setTransaction(Transaction* transaction)
{
    if (m_transaction == transaction)
        return;
    if (isActive())
        throw DatabaseError(QStringLiteral("Die Transaktion einer geöffneten Datenmenge kann nicht gewechselt werden."));
    if (m_transaction)
        disconnect(m_transaction, nullptr, this, nullptr);
    m_transaction = transaction;
    // Connected before the select's own handler, which releases the cursor:
    // the remaining rows are read while it still lives.
    m_select->setTransaction(nullptr);
    if (m_transaction)
        connect(m_transaction, &Transaction::aboutToEnd, this, &DataSet::transactionEnding);
    m_select->setTransaction(transaction);
}

void DataSet::transactionEnding()
{
    if (!isActive())
        return;
    // A commit or rollback without retaining ends the open cursor. A data set
    // that reads on demand reads its remaining rows first and stays usable;
    // where that fails it closes, so that nothing reads a dead cursor.
    if (m_incremental) {
        try {
            fetchAll();
            return;
        } catch (const std::exception&) {
        }
    }
    // This is also the direct path of a data set in full mode. close() drops a pending edit
    // without posting it.
    close();
}

void DataSet::setDisplayFormat(const QString& field, const QString& format)
{
    // An empty format removes the entry. Keys are kept in upper case, which makes the lookup
    // independent of case.
    if (format.isEmpty())
        m_displayFormats.remove(field.toUpper());
    else
        m_displayFormats.insert(field.toUpper(), format);
}

QString DataSet::displayFormat(const QString& field) const
{
    return m_displayFormats.value(field.toUpper());
}

void DataSet::setIncremental(bool incremental, int blockSize)
{
    m_incremental = incremental;
    // A block has at least one row. With 0 the first read would fetch nothing and ensureRow()
    // would stop at once, so the set would look empty although the statement has rows.
    m_blockSize = qMax(1, blockSize);
}

void DataSet::setConnection(Connection* connection)
{
    if (m_connection == connection)
        return;
    if (isActive())
        throw DatabaseError(QStringLiteral("Die Verbindung einer geöffneten Datenmenge kann nicht gewechselt werden."));
    if (m_connection)
        disconnect(m_connection, nullptr, this, nullptr);
    m_connection = connection;
    m_select->setConnection(connection);
    connectClosing();
}

// Closes an open data set rather than refusing, unlike a change of connection or transaction; a
// pending edit is lost with it.
void DataSet::setSelectSql(const QString& sql)
{
    if (isActive())
        close();
    m_selectSql = sql;
    m_select->setSql(sql);
}

// A key name is used twice, as a field name to find the value in the row and as a column name in
// the where clause, so a key column must not be renamed in the select.
void DataSet::setUpdateTable(const QString& table, const QStringList& keyFields)
{
    m_updateTable = table.trimmed().toUpper();
    m_keyFields.clear();
    for (const QString& k : keyFields)
        m_keyFields.append(k.trimmed().toUpper());
}

QStringList DataSet::paramNames() const
{
    return m_select->paramNames();
}

void DataSet::setParam(const QString& name, const QVariant& value)
{
    m_select->setParam(name, value);
}

QVariant DataSet::param(const QString& name) const
{
    return m_select->param(name);
}

// Only connects the signals: a closed data set stays closed, and an open one follows at the
// master's next signal. Passing null detaches it from the former master.
void DataSet::setMasterSource(DataSet* master)
{
    if (m_master)
        disconnect(m_master, nullptr, this, nullptr);
    m_master = master;
    if (!m_master)
        return;
    connect(m_master, &DataSet::afterScroll, this, &DataSet::masterChanged);
    connect(m_master, &DataSet::afterPost, this, &DataSet::masterChanged);
    connect(m_master, &DataSet::rowsReset, this, &DataSet::masterChanged);
    connect(m_master, &DataSet::afterClose, this, [this] {
        if (isActive())
            close();
    });
}

// Parameters are tied to the master by name: one called ID takes the master's field ID. If ID is
// bound to 5 and the master moves to a row with ID 6, the select runs again. Parameters without
// such a field keep the value they were given.
void DataSet::masterChanged()
{
    if (!isActive() || !m_master)
        return;
    if (!m_master->isActive()) {
        close();
        return;
    }
    // Same master row: nothing to do.
    bool same = true;
    for (const QString& p : m_select->paramNames()) {
        if (m_master->fieldIndex(p) >= 0 && !sameValue(m_master->value(p), m_select->param(p))) {
            same = false;
            break;
        }
    }
    if (same)
        return;
    // Must come before execSelect(), which replaces the rows. A changed detail row is posted here
    // while it still exists and the old cursor can still be read to its end.
    checkBrowseMode();
    bindMasterParams();
    execSelect();
    m_current = m_rows.isEmpty() ? -1 : 0;
    m_bof = true;
    m_eof = m_rows.isEmpty();
    emit rowsReset();
    emit afterScroll();
}

void DataSet::bindMasterParams()
{
    if (!m_master)
        return;
    for (const QString& p : m_select->paramNames()) {
        // A closed master binds NULL, and so does an open one without a current row, because
        // value() then returns an invalid QVariant. A comparison with = then finds no detail rows.
        if (m_master->fieldIndex(p) >= 0)
            m_select->setParam(p, m_master->isActive() ? m_master->value(p) : QVariant());
    }
}

void DataSet::addCalculatedField(const QString& name)
{
    // Calculated fields must exist before opening, because takeFields() lays out the columns and
    // every stored row gets room for them at that moment.
    if (isActive())
        throw DatabaseError(QStringLiteral("Berechnete Felder werden vor dem Öffnen angelegt."));
    m_calculated.append(name.toUpper());
}

void DataSet::checkActive() const
{
    if (m_state == State::Inactive)
        throw DatabaseError(QStringLiteral("Die Datenmenge ist nicht geöffnet."), m_selectSql);
}

void DataSet::checkField(int index) const
{
    if (index < 0 || index >= m_fields.size())
        throw DatabaseError(QStringLiteral("Feld Nummer %1 nicht gefunden.").arg(index + 1), m_selectSql);
}

void DataSet::setState(State state)
{
    if (m_state == state)
        return;
    m_state = state;
    emit stateChanged(state);
}

// The state changes only after the select has run, so a failing statement leaves the data set
// inactive. The position is set before the signals, so slots find a usable current row.
void DataSet::open()
{
    if (isActive())
        return;
    if (m_selectSql.trimmed().isEmpty())
        throw DatabaseError(QStringLiteral("Die Datenmenge hat keine Abfrage."));
    bindMasterParams();
    execSelect();
    m_current = m_rows.isEmpty() ? -1 : 0;
    m_bof = true;
    m_eof = m_rows.isEmpty();
    m_modified = false;
    setState(State::Browse);
    emit rowsReset();
    emit afterOpen();
    emit afterScroll();
}

// Makes the field list available before the first open(): the statement is prepared but not run.
void DataSet::ensureFields()
{
    if (!m_fields.isEmpty())
        return;
    m_select->prepare();
    takeFields();
}

// Calculated fields follow the select's own columns, so an index below m_select->columns().size()
// means the same column in both lists. They carry only a name, which keeps them out of generated
// statements.
void DataSet::takeFields()
{
    QVector<Column> fields = m_select->columns();
    for (const QString& name : std::as_const(m_calculated)) {
        Column c;
        c.name = name;
        fields.append(c);
    }
    m_fields = fields;
}

void DataSet::execSelect()
{
    m_select->exec();
    // The field list has to be ready before the first row is read, because the calculator looks up
    // its fields in it.
    takeFields();
    const int calculated = static_cast<int>(m_fields.size() - m_select->columns().size());
    RowStore rows;
    rows.reset(*m_select, calculated);
    m_complete = false;
    // Rows go into a local store first and replace m_rows only when this read has succeeded. A
    // limit of -1 reads to the end.
    readInto(rows, m_incremental ? m_blockSize : -1);
    m_rows = std::move(rows);
}

// Returns the number of rows read; a negative limit means no limit. The end is noticed only when a
// fetch finds nothing: with blocks of 100 and exactly 100 rows, the first call reads 100 and
// leaves m_complete false, and the next reads 0 and sets it.
int DataSet::readInto(RowStore& rows, int limit)
{
    const bool calculated = rows.columnCount() > m_select->columns().size();
    int read = 0;
    while (limit < 0 || read < limit) {
        if (!rows.fetchNext(*m_select)) {
            m_complete = true;
            break;
        }
        ++read;
        if (calculated) {
            const int last = rows.size() - 1;
            QVector<QVariant> row = rows.row(last);
            runCalculations(row);
            rows.setExtra(last, row);
        }
    }
    return read;
}

// New rows are added behind those already loaded, so m_current and other row numbers stay valid.
// With 200 rows loaded and 50 more read, the signal is rowsFetched(200, 50).
int DataSet::fetchMore(int count)
{
    if (!isActive() || m_complete || count <= 0)
        return 0;
    const int first = m_rows.size();
    const int read = readInto(m_rows, count);
    if (read > 0)
        emit rowsFetched(first, read);
    return read;
}

void DataSet::fetchAll()
{
    // The state is checked on each round because a slot of rowsFetched may close the data set.
    // With 25000 rows left, the rounds read 10000, 10000 and 5000, and the last one sets
    // m_complete.
    while (isActive() && !m_complete)
        fetchMore(10000);
}

int DataSet::readBlock()
{
    return fetchMore(m_blockSize);
}

// Loads blocks until the row exists or the statement ends, so callers must still compare with
// m_rows.size(). With 100 rows loaded and blocks of 100, row 250 takes two blocks and leaves 300
// rows.
void DataSet::ensureRow(int row)
{
    while (row >= m_rows.size() && readBlock() > 0) {
    }
}

// Counting and emptiness answer for the whole statement, as in full mode;
// the reading changes no position or state.
int DataSet::recordCount() const
{
    // A row being inserted is already in m_rows and counts here before it is posted.
    if (!m_complete)
        const_cast<DataSet*>(this)->fetchAll();
    return m_rows.size();
}

bool DataSet::isEmpty() const
{
    if (m_rows.isEmpty() && !m_complete)
        const_cast<DataSet*>(this)->ensureRow(0);
    return m_rows.isEmpty();
}

// Lends the row to the calculator as m_buffer, so that it works through the normal value() and
// setValue(). The buffer of a record being edited is set aside and put back, also when the
// calculator throws; the exception is then passed on.
void DataSet::runCalculations(QVector<QVariant>& row)
{
    if (!m_calculator || m_calculated.isEmpty())
        return;
    m_calculating = true;
    QVector<QVariant> saved = std::move(m_buffer);
    m_buffer = std::move(row);
    try {
        m_calculator(*this);
    } catch (...) {
        row = std::move(m_buffer);
        m_buffer = std::move(saved);
        m_calculating = false;
        throw;
    }
    row = std::move(m_buffer);
    m_buffer = std::move(saved);
    m_calculating = false;
}

void DataSet::close()
{
    if (!isActive())
        return;
    // Slots of beforeClose can still read the current row; those of rowsReset and afterClose find
    // the data set inactive.
    emit beforeClose();
    if (m_state == State::Insert && m_current >= 0 && m_current < m_rows.size())
        m_rows.remove(m_current);
    m_buffer.clear();
    m_old.clear();
    m_modified = false;
    m_select->close();
    // With nothing left to read, recordCount() and isEmpty() on a closed set do not try to fetch.
    m_complete = true;
    m_rows.clear();
    m_current = -1;
    m_bof = m_eof = true;
    setState(State::Inactive);
    emit rowsReset();
    emit afterClose();
}

// Runs the select again and returns to the same record by its key. Without a match the old row
// number is kept within the new range: row 7 becomes row 4 if only five rows are left.
void DataSet::refresh()
{
    checkActive();
    // Comes before the keys are collected, so that a pending edit is posted and its new key values
    // are the ones searched for.
    checkBrowseMode();
    QVariantList keyValues;
    for (const QString& k : std::as_const(m_keyFields))
        keyValues.append(fieldIndex(k) >= 0 && m_current >= 0 ? value(k) : QVariant());
    const int oldRow = m_current;
    bindMasterParams();
    execSelect();
    ensureRow(oldRow);
    m_current = m_rows.isEmpty() ? -1 : qBound(0, oldRow, m_rows.size() - 1);
    if (!m_keyFields.isEmpty() && oldRow >= 0) {
        // Further blocks are read as the search reaches the end of the loaded rows. If the record
        // is gone, this reads the whole statement.
        for (int r = 0; r < m_rows.size() || readBlock() > 0; ++r) {
            bool match = true;
            for (int k = 0; k < m_keyFields.size() && match; ++k) {
                const int f = fieldIndex(m_keyFields[k]);
                match = f >= 0 && sameValue(m_rows.value(r, f), keyValues[k]);
            }
            if (match) {
                m_current = r;
                break;
            }
        }
    }
    m_bof = m_current <= 0;
    m_eof = m_rows.isEmpty();
    emit rowsReset();
    emit afterScroll();
}

// Does not check the row; callers pass only loaded rows and set m_bof and m_eof afterwards.
void DataSet::scrollTo(int row)
{
    emit beforeScroll();
    m_current = row;
    emit afterScroll();
}

void DataSet::first()
{
    checkActive();
    checkBrowseMode();
    if (!m_rows.isEmpty() && m_current != 0)
        scrollTo(0);
    m_bof = true;
    m_eof = m_rows.isEmpty();
}

void DataSet::last()
{
    checkActive();
    checkBrowseMode();
    // The last row is known only when the statement has been read to its end, so this loads
    // everything even in incremental mode.
    fetchAll();
    const int lastRow = m_rows.size() - 1;
    if (lastRow >= 0 && m_current != lastRow)
        scrollTo(lastRow);
    m_eof = true;
    m_bof = m_rows.isEmpty();
}

// On the last row the position stays and only m_eof is set. With three rows, starting at row 0,
// two calls move to rows 1 and 2 and the third sets m_eof, which ends a loop that tests for it.
void DataSet::next()
{
    checkActive();
    checkBrowseMode();
    // Has to follow checkBrowseMode(), because cancelling an untouched new row can change
    // m_current.
    ensureRow(m_current + 1);
    if (m_current + 1 < m_rows.size()) {
        scrollTo(m_current + 1);
        m_bof = false;
        m_eof = false;
    } else {
        m_eof = true;
    }
}

void DataSet::prior()
{
    checkActive();
    checkBrowseMode();
    if (m_current > 0) {
        scrollTo(m_current - 1);
        m_bof = false;
        m_eof = false;
    } else {
        m_bof = true;
    }
}

// An unavailable row gives false and leaves position and pending edit alone. Moving to the current
// row also keeps the edit, since only a real move settles it.
bool DataSet::moveTo(int row)
{
    checkActive();
    if (row >= 0)
        ensureRow(row);
    if (row < 0 || row >= m_rows.size())
        return false;
    if (row != m_current) {
        checkBrowseMode();
        scrollTo(row);
    }
    m_bof = m_eof = false;
    return true;
}

bool DataSet::locate(const QString& field, const QVariant& value, LocateOptions options)
{
    return locate(QStringList{field}, QVariantList{value}, options);
}

// Searches from the first row, not from the current one, and loads blocks as needed. Without a
// match the position stays, though the statement has then been read to its end.
bool DataSet::locate(const QStringList& fields, const QVariantList& values, LocateOptions options)
{
    checkActive();
    if (fields.size() != values.size())
        throw DatabaseError(QStringLiteral("Suche: Anzahl der Felder und Werte ist verschieden."));
    QVector<int> indexes;
    for (const QString& f : fields) {
        const int i = fieldIndex(f);
        if (i < 0)
            throw DatabaseError(QStringLiteral("Feld \"%1\" nicht gefunden.").arg(f), m_selectSql);
        indexes.append(i);
    }
    checkBrowseMode();
    const bool ci = options.testFlag(CaseInsensitive);
    for (int r = 0; r < m_rows.size() || readBlock() > 0; ++r) {
        bool match = true;
        for (int k = 0; k < indexes.size() && match; ++k) {
            const QVariant have = m_rows.value(r, indexes[k]);
            const QVariant& want = values[k];
            // The prefix search applies only to a text value and compares with the displayed text,
            // so "Mül" finds "Müller". Other values, and fields that are NULL, are compared as a
            // whole even with PartialKey.
            if (options.testFlag(PartialKey) && want.metaType().id() == QMetaType::QString && !isNull(have))
                match = displayText(have).startsWith(want.toString(), ci ? Qt::CaseInsensitive : Qt::CaseSensitive);
            else
                match = sameValue(have, want, ci);
        }
        if (match) {
            if (r != m_current)
                scrollTo(r);
            m_bof = m_eof = false;
            return true;
        }
    }
    return false;
}

QStringList DataSet::fieldNames() const
{
    QStringList names;
    for (const Column& c : m_fields)
        names.append(c.name);
    return names;
}

// Gives -1 for an unknown name. If the select returns a name twice, the first column wins.
int DataSet::fieldIndex(const QString& name) const
{
    for (int i = 0; i < m_fields.size(); ++i)
        if (m_fields[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

Field DataSet::field(const QString& name)
{
    const int i = fieldIndex(name);
    if (i < 0)
        throw DatabaseError(QStringLiteral("Feld \"%1\" nicht gefunden.").arg(name), m_selectSql);
    return Field(this, i);
}

Field DataSet::field(int index)
{
    checkField(index);
    return Field(this, index);
}

QVariant DataSet::value(const QString& name) const
{
    const int i = fieldIndex(name);
    if (i < 0)
        throw DatabaseError(QStringLiteral("Feld \"%1\" nicht gefunden.").arg(name), m_selectSql);
    return value(i);
}

QVariant DataSet::value(int index) const
{
    // Must come before checkActive(): during open() the calculator already runs while the state is
    // still Inactive.
    if (m_calculating)
        return m_buffer.value(index);
    checkActive();
    checkField(index);
    if (m_state == State::Edit || m_state == State::Insert)
        return m_buffer[index];
    if (m_current < 0)
        return {};
    return m_rows.value(m_current, index);
}

// For display code: it never throws and never loads rows, so a row not yet fetched gives an
// invalid value. The row being edited shows its buffer instead of the stored values.
QVariant DataSet::valueAt(int row, int fieldIndex) const
{
    if (row < 0 || row >= m_rows.size() || fieldIndex < 0 || fieldIndex >= m_fields.size())
        return {};
    if (row == m_current && (m_state == State::Edit || m_state == State::Insert))
        return m_buffer[fieldIndex];
    return m_rows.value(row, fieldIndex);
}

QVariant DataSet::oldValue(const QString& name) const
{
    return namedValue(QStringLiteral("OLD_") + name);
}

void DataSet::setValue(const QString& name, const QVariant& value)
{
    const int i = fieldIndex(name);
    if (i < 0)
        throw DatabaseError(QStringLiteral("Feld \"%1\" nicht gefunden.").arg(name), m_selectSql);
    setValue(i, value);
}

void DataSet::setValue(int index, const QVariant& value)
{
    // Within a calculation only calculated fields can be set; other assignments are ignored
    // without an error, so the calculator cannot change data columns.
    if (m_calculating) {
        if (index >= 0 && index < m_buffer.size() && m_calculated.contains(m_fields[index].name))
            m_buffer[index] = value;
        return;
    }
    checkActive();
    checkField(index);
    if (m_state != State::Edit && m_state != State::Insert)
        throw DatabaseError(QStringLiteral("Die Datenmenge ist nicht im Bearbeitungs- oder Einfügemodus."), m_selectSql);
    m_buffer[index] = value;
    m_modified = true;
    if (m_calculator && !m_calculated.isEmpty()) {
        // Works on a copy because runCalculations() moves both its argument and m_buffer and must
        // not get the buffer itself.
        QVector<QVariant> row = m_buffer;
        runCalculations(row);
        m_buffer = row;
    }
    emit fieldChanged(m_current, index);
}

void DataSet::edit()
{
    checkActive();
    if (m_state == State::Edit || m_state == State::Insert)
        return;
    if (isEmpty()) {
        insert();
        return;
    }
    m_buffer = m_rows.row(m_current);
    // The untouched copy tells writeGenerated() which columns changed and under which key the row
    // is still stored.
    m_old = m_buffer;
    m_modified = false;
    setState(State::Edit);
}

void DataSet::insert()
{
    checkActive();
    checkBrowseMode();
    // The new row takes the place of the current one, which moves down by one; in an empty set it
    // becomes row 0.
    beginInsert(m_current < 0 ? 0 : m_current);
}

void DataSet::append()
{
    checkActive();
    checkBrowseMode();
    fetchAll(); // the new row goes after every row of the statement
    beginInsert(static_cast<int>(m_rows.size()));
}

// Puts an empty row into m_rows at once, so that views have a row to show while it is edited. The
// range is the caller's duty: 0 up to the number of rows.
void DataSet::beginInsert(int position)
{
    emit beforeScroll();
    m_buffer = QVector<QVariant>(m_fields.size());
    m_old = m_buffer;
    m_rows.insert(position, m_buffer);
    m_current = position;
    m_bof = m_eof = false;
    setState(State::Insert);
    emit rowInserted(position);
    if (m_onNewRecord)
        m_onNewRecord(*this);
    // Values preset by the new-record handler do not count as changes, so checkBrowseMode()
    // cancels a new row that was not touched afterwards instead of posting it.
    m_modified = false;
    emit afterScroll();
}

void DataSet::post()
{
    checkActive();
    if (m_state != State::Edit && m_state != State::Insert)
        return;
    // Runs while the record is still being edited, so the handler can set fields, and can stop the
    // post by throwing.
    if (m_beforePost)
        m_beforePost(*this);
    // The open cursor would see the row this transaction writes (a new row or a
    // changed sort key) once more: the statement is read to its end first.
    fetchAll();
    // If writing throws, the buffer and the edit state remain, and the record can be corrected and
    // posted again or cancelled.
    writeRow();
    m_rows.replace(m_current, std::move(m_buffer));
    m_buffer.clear();
    m_old.clear();
    m_modified = false;
    setState(State::Browse);
    emit rowChanged(m_current);
    emit afterPost();
}

// A given statement takes precedence over one generated for the update table. The refresh select
// runs last, so its values replace what the write returned.
void DataSet::writeRow()
{
    const bool inserting = m_state == State::Insert;
    const QString& given = inserting ? m_insertSql : m_modifySql;
    if (!given.trimmed().isEmpty())
        writeGiven(given, inserting);
    else if (!m_updateTable.isEmpty())
        writeGenerated(inserting);
    else
        throw DatabaseError(QStringLiteral("Die Datenmenge kann nicht geändert werden: keine Anweisung zum Speichern."),
                            m_selectSql);
    if (!m_refreshSql.trimmed().isEmpty())
        readBack();
}

// OLD_ID means the value of ID before the edit. When no field has the rest of the name, the whole
// name is looked up, so a real column called OLD_ID still works. Outside an edit both forms read
// the stored row, which is what a delete statement needs.
QVariant DataSet::namedValue(const QString& name) const
{
    const QString upper = name.toUpper();
    if (upper.startsWith(QLatin1String("OLD_"))) {
        const int i = fieldIndex(upper.mid(4));
        if (i >= 0)
            return m_old.isEmpty() ? m_rows.value(m_current, i) : m_old.value(i);
    }
    const int i = fieldIndex(upper);
    if (i < 0)
        throw DatabaseError(QStringLiteral("Feld \"%1\" nicht gefunden.").arg(name), m_selectSql);
    return (m_state == State::Edit || m_state == State::Insert) ? m_buffer[i] : m_rows.value(m_current, i);
}

void DataSet::writeGiven(const QString& sql, bool inserting)
{
    Q_UNUSED(inserting);
    Query q(m_connection, m_transaction);
    q.setSql(sql);
    bindNamed(q);
    q.exec();
    // The statement has result columns if it contains a returning clause; its row then updates the
    // buffer.
    if (!q.columns().isEmpty() && q.next())
        applyReturned(q);
}

// Writes only columns that come from the update table and are neither read-only nor calculated.
// Returning asks for all columns of that table, read-only ones included, so values set by defaults
// or triggers reach the buffer.
void DataSet::writeGenerated(bool inserting)
{
    QStringList columns;
    QVector<int> indexes;
    for (int i = 0; i < m_fields.size(); ++i) {
        const Column& c = m_fields[i];
        if (c.relation.compare(m_updateTable, Qt::CaseInsensitive) != 0 || c.field.isEmpty())
            continue;
        if (m_readOnlyColumns.contains(c.field, Qt::CaseInsensitive) || m_calculated.contains(c.name))
            continue;
        columns.append(c.field);
        indexes.append(i);
    }
    QStringList returning;
    for (const Column& c : std::as_const(m_fields))
        if (c.relation.compare(m_updateTable, Qt::CaseInsensitive) == 0 && !c.field.isEmpty() && !returning.contains(quoted(c.field)))
            returning.append(quoted(c.field));

    QString sql;
    QVariantList values;
    if (inserting) {
        // NULL columns are left out so that column defaults and the numbering apply.
        QStringList names;
        QStringList markers;
        for (int k = 0; k < columns.size(); ++k) {
            if (isNull(m_buffer[indexes[k]]))
                continue;
            names.append(quoted(columns[k]));
            markers.append(QStringLiteral("?"));
            values.append(m_buffer[indexes[k]]);
        }
        // With every column NULL there is no column list to write, and SQL has its own form for
        // that.
        sql = names.isEmpty() ? QStringLiteral("insert into %1 default values").arg(quoted(m_updateTable))
                              : QStringLiteral("insert into %1 (%2) values (%3)")
                                    .arg(quoted(m_updateTable), names.join(QLatin1String(", ")), markers.join(QLatin1String(", ")));
    } else {
        QStringList sets;
        for (int k = 0; k < columns.size(); ++k) {
            // A value that compares as equal but has another type is still written.
            if (sameValue(m_buffer[indexes[k]], m_old[indexes[k]]) && m_buffer[indexes[k]].metaType() == m_old[indexes[k]].metaType())
                continue;
            sets.append(quoted(columns[k]) + QStringLiteral(" = ?"));
            values.append(m_buffer[indexes[k]]);
        }
        if (sets.isEmpty())
            return; // nothing changed: nothing to write
        // The old values are used so that a row whose key was edited is found under its former
        // key. The key values are added behind the set values, in the order of the markers: set
        // "NAME" = ? where "ID" = ? takes the name first, then the ID.
        const QString where = keyCondition(m_old, values);
        sql = QStringLiteral("update %1 set %2 where %3").arg(quoted(m_updateTable), sets.join(QLatin1String(", ")), where);
    }
    if (!returning.isEmpty())
        sql += QStringLiteral(" returning ") + returning.join(QLatin1String(", "));

    runGenerated(sql, values, !inserting);
}

QString DataSet::keyCondition(const QVector<QVariant>& row, QVariantList& values) const
{
    if (m_keyFields.isEmpty())
        throw DatabaseError(QStringLiteral("Die Datenmenge hat keinen Schlüssel zum Speichern."), m_selectSql);
    QStringList where;
    for (const QString& k : m_keyFields) {
        const int i = fieldIndex(k);
        // A NULL key is refused, because a comparison with = NULL matches no row.
        if (i < 0 || isNull(row.value(i)))
            throw DatabaseError(QStringLiteral("Der Schlüssel \"%1\" des Datensatzes fehlt.").arg(k), m_selectSql);
        where.append(quoted(k) + QStringLiteral(" = ?"));
        values.append(row[i]);
    }
    return where.join(QLatin1String(" and "));
}

void DataSet::runGenerated(const QString& sql, const QVariantList& values, bool mustHitRow)
{
    Query q(m_connection, m_transaction);
    q.setParamCheck(false);
    q.setSql(sql);
    q.prepare();
    for (int k = 0; k < values.size(); ++k)
        q.setParam(k, values[k]);
    q.exec();
    // An update or delete that hits no row means that the key no longer exists for this
    // transaction. Inserts pass false and skip the test.
    if (mustHitRow && q.rowsAffected() == 0)
        throw DatabaseError(QStringLiteral("Der Datensatz wurde inzwischen von einem anderen Benutzer geändert oder gelöscht."), sql);
    if (!q.columns().isEmpty() && q.next())
        applyReturned(q);
}

void DataSet::bindNamed(Query& query) const
{
    for (const QString& p : query.paramNames())
        query.setParam(p, namedValue(p));
}

void DataSet::applyReturned(const Query& query)
{
    const QVector<Column>& returned = query.columns();
    for (int r = 0; r < returned.size(); ++r) {
        // The loop goes on after a match, so a column selected twice is updated in both fields.
        for (int i = 0; i < m_fields.size(); ++i) {
            const Column& f = m_fields[i];
            // With an update table the real column name decides, so fields renamed in the select
            // are filled too. Without one only the result names can be compared.
            const bool sameColumn = !m_updateTable.isEmpty()
                ? (f.relation.compare(m_updateTable, Qt::CaseInsensitive) == 0 && f.field.compare(returned[r].field, Qt::CaseInsensitive) == 0)
                : f.name.compare(returned[r].name, Qt::CaseInsensitive) == 0;
            if (sameColumn)
                m_buffer[i] = query.row()[r];
        }
    }
}

// Fetches the record again by its current values. If the select finds no row, the buffer stays as
// written; otherwise calculated fields are worked out anew from the values read.
void DataSet::readBack()
{
    Query q(m_connection, m_transaction);
    q.setSql(m_refreshSql);
    bindNamed(q);
    q.exec();
    if (!q.next())
        return;
    for (int r = 0; r < q.columns().size(); ++r) {
        const int i = fieldIndex(q.columns()[r].name);
        if (i >= 0)
            m_buffer[i] = q.row()[r];
    }
    q.close();
    if (m_calculator && !m_calculated.isEmpty()) {
        QVector<QVariant> row = m_buffer;
        runCalculations(row);
        m_buffer = row;
    }
}

void DataSet::cancel()
{
    if (m_state != State::Edit && m_state != State::Insert)
        return;
    const State was = m_state;
    m_buffer.clear();
    m_old.clear();
    m_modified = false;
    if (was == State::Insert) {
        const int removed = m_current;
        m_rows.remove(removed);
        // If the removed row was the last one loaded, the next block is read, so that the position
        // moves to a following row where there is one. Otherwise it falls back: removing row 5 of
        // six leaves row 4 current.
        ensureRow(removed);
        m_current = m_rows.isEmpty() ? -1 : qMin(removed, m_rows.size() - 1);
        setState(State::Browse);
        emit rowRemoved(removed);
        emit afterCancel();
        emit afterScroll();
        return;
    }
    // m_rows was not touched during the edit, so dropping the buffer is enough to bring the old
    // values back.
    setState(State::Browse);
    emit rowChanged(m_current);
    emit afterCancel();
}

// Leaves edit or insert mode by posting a changed record and cancelling an unchanged one. If the
// post throws, the calling move does not take place and the record stays in edit mode.
void DataSet::checkBrowseMode()
{
    if (m_state != State::Edit && m_state != State::Insert)
        return;
    if (m_modified)
        post();
    else
        cancel();
}

void DataSet::remove()
{
    checkActive();
    // A new row is not in the database yet, so removing it only cancels the insert.
    if (m_state == State::Insert) {
        cancel();
        return;
    }
    // Drops changes first, so that the delete uses the stored key and not an edited one.
    if (m_state == State::Edit)
        cancel();
    if (isEmpty())
        throw DatabaseError(QStringLiteral("Es gibt keinen Datensatz zum Löschen."), m_selectSql);
    if (m_beforeDelete)
        m_beforeDelete(*this);

    if (!m_deleteSql.trimmed().isEmpty()) {
        Query q(m_connection, m_transaction);
        q.setSql(m_deleteSql);
        bindNamed(q);
        q.exec();
    } else if (!m_updateTable.isEmpty()) {
        QVariantList values;
        const QString where = keyCondition(m_rows.row(m_current), values);
        runGenerated(QStringLiteral("delete from %1 where %2").arg(quoted(m_updateTable), where), values, true);
    } else {
        throw DatabaseError(QStringLiteral("Die Datenmenge kann nicht löschen: keine Anweisung zum Löschen."), m_selectSql);
    }
    // Reached only when the database accepted the delete; an exception before this leaves the row
    // in the set. The following row moves up to the same number and becomes current.
    const int removed = m_current;
    m_rows.remove(removed);
    ensureRow(removed);
    m_current = m_rows.isEmpty() ? -1 : qMin(removed, m_rows.size() - 1);
    m_eof = m_rows.isEmpty();
    emit rowRemoved(removed);
    emit afterDelete();
    emit afterScroll();
}

} // namespace zv::db

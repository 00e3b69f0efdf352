#include "database/ui/DataSetModel.h"

#include "database/DataSet.h"
#include "database/DatabaseError.h"
#include "database/Decimal.h"
#include "database/ValueText.h"

#include <QAbstractProxyModel>
#include <QFontMetrics>

namespace zv::db {

DataSetModel::DataSetModel(DataSet* dataSet, QObject* parent)
    : QAbstractTableModel(parent)
    , m_dataSet(dataSet)
{
    connect(dataSet, &DataSet::rowsReset, this, &DataSetModel::neuAufbauen);
    connect(dataSet, &DataSet::rowInserted, this, [this](int row) {
        beginInsertRows({}, row, row);
        endInsertRows();
    });
    connect(dataSet, &DataSet::rowsFetched, this, [this](int first, int count) {
        beginInsertRows({}, first, first + count - 1);
        endInsertRows();
    });
    connect(dataSet, &DataSet::rowRemoved, this, [this](int row) {
        beginRemoveRows({}, row, row);
        endRemoveRows();
    });
    auto zeileGeaendert = [this](int row) {
        if (row >= 0 && row < rowCount() && columnCount() > 0)
            emit dataChanged(index(row, 0), index(row, columnCount() - 1));
    };
    connect(dataSet, &DataSet::rowChanged, this, zeileGeaendert);
    connect(dataSet, &DataSet::fieldChanged, this, [zeileGeaendert](int row, int) { zeileGeaendert(row); });
    neuAufbauen();
}

bool DataSetModel::canFetchMore(const QModelIndex& parent) const
{
    return !parent.isValid() && m_dataSet && m_dataSet->isActive() && !m_dataSet->isComplete();
}

void DataSetModel::fetchMore(const QModelIndex& parent)
{
    if (canFetchMore(parent))
        m_dataSet->fetchMore(kNachladeBlock);
}

void alleZeilenLesen(QAbstractItemModel* model, const QModelIndex& parent)
{
    if (!model)
        return;
    // A data set behind the model reads its rest in one go.
    if (!parent.isValid()) {
        QAbstractItemModel* quelle = model;
        while (auto* proxy = qobject_cast<QAbstractProxyModel*>(quelle))
            quelle = proxy->sourceModel();
        if (auto* dsModell = qobject_cast<DataSetModel*>(quelle)) {
            if (DataSet* ds = dsModell->dataSet(); ds && ds->isActive() && !ds->isComplete())
                ds->fetchAll();
        }
    }
    // Any other model in the blocks it offers, until it stops growing.
    while (model->canFetchMore(parent)) {
        const int vorher = model->rowCount(parent);
        model->fetchMore(parent);
        if (model->rowCount(parent) == vorher)
            break;
    }
}

void DataSetModel::setSpalten(const QVector<Spalte>& spalten)
{
    m_spalten = spalten;
    neuAufbauen();
}

void DataSetModel::neuAufbauen()
{
    beginResetModel();
    m_feldIndex.clear();
    if (m_dataSet) {
        if (m_spalten.isEmpty()) {
            for (int i = 0; i < m_dataSet->fieldCount(); ++i)
                m_feldIndex.append(i);
        } else {
            for (const Spalte& s : std::as_const(m_spalten))
                m_feldIndex.append(m_dataSet->fieldIndex(s.feld));
        }
    }
    endResetModel();
}

int DataSetModel::feldIndex(int spalte) const
{
    return spalte >= 0 && spalte < m_feldIndex.size() ? m_feldIndex[spalte] : -1;
}

int DataSetModel::spalteVon(const QString& feld) const
{
    for (int c = 0; c < columnCount(); ++c)
        if (feldIst(c, feld))
            return c;
    return -1;
}

bool DataSetModel::feldIst(int spalte, const QString& feld) const
{
    return feldVon(spalte).compare(feld, Qt::CaseInsensitive) == 0;
}

void DataSetModel::setKopfBild(const QString& feld, const QIcon& bild)
{
    m_kopfBilder.insert(feld.toUpper(), bild);
    const int spalte = spalteVon(feld);
    if (spalte >= 0)
        emit headerDataChanged(Qt::Horizontal, spalte, spalte);
}

QString DataSetModel::feldVon(int spalte) const
{
    if (!m_spalten.isEmpty())
        return spalte >= 0 && spalte < m_spalten.size() ? m_spalten[spalte].feld : QString();
    const int f = feldIndex(spalte);
    return f >= 0 && m_dataSet ? m_dataSet->column(f).name : QString();
}

int DataSetModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid() || !m_dataSet)
        return 0;
    // Only the rows read so far: a data set that reads on demand grows
    // through fetchMore().
    return m_dataSet->fetchedCount();
}

int DataSetModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_feldIndex.size());
}

QVariant DataSetModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || !m_dataSet)
        return {};
    const int f = feldIndex(index.column());
    if (f < 0)
        return {};
    const QVariant v = m_dataSet->valueAt(index.row(), f);
    const bool jaNein = !m_spalten.isEmpty() && m_spalten[index.column()].jaNein;
    if (jaNein) {
        if (role == Qt::CheckStateRole)
            return v.toString().trimmed().toUpper() == QLatin1String("J") ? Qt::Checked : Qt::Unchecked;
        if (role == Qt::DisplayRole)
            return {};
    }
    switch (role) {
    case Qt::DisplayRole:
        return anzeige(f, v);
    case Qt::EditRole:
        // Fractional numbers are edited as German text ("0,5"), so that the
        // editor neither rounds them nor shows a decimal point.
        if (v.metaType() == QMetaType::fromType<Decimal>() || v.metaType().id() == QMetaType::Double
            || v.metaType().id() == QMetaType::Float)
            return displayText(v);
        return v;
    case Qt::TextAlignmentRole: {
        const int type = v.metaType().id();
        const bool zahl = type == QMetaType::Int || type == QMetaType::LongLong || type == QMetaType::Double
            || v.metaType() == QMetaType::fromType<Decimal>();
        return QVariant::fromValue(zahl ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignLeft | Qt::AlignVCenter);
    }
    default:
        return {};
    }
}

QString DataSetModel::anzeige(int feld, const QVariant& v) const
{
    if (isNumber(v)) {
        const QString format = m_dataSet->displayFormat(m_dataSet->column(feld).name);
        if (!format.isEmpty()) {
            Decimal d{v.toLongLong(), 0};
            if (v.metaType() == QMetaType::fromType<Decimal>())
                d = v.value<Decimal>();
            else if (v.metaType().id() == QMetaType::Double || v.metaType().id() == QMetaType::Float)
                d = Decimal::fromDouble(v.toDouble(), 6);
            return formatNumber(format, d);
        }
    }
    return displayText(v);
}

QVariant DataSetModel::zahlAusText(int feld, const QString& text) const
{
    if (text.trimmed().isEmpty())
        return {};
    const std::optional<Decimal> zahl = numberFromText(text);
    const int stellen = -m_dataSet->column(feld).scale;
    // No number, or more decimals than the column holds ("1,005" for a
    // NUMERIC(15,2)): the text goes on as typed, and saving reports it.
    if (!zahl || (stellen > 0 && zahl->scale > stellen))
        return text;
    if (stellen > 0)
        return QVariant::fromValue(zahl->rescaled(stellen).value_or(*zahl));
    if (zahl->scale == 0)
        return QVariant(zahl->units);
    return zahl->toDouble();
}

bool DataSetModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || !m_dataSet || !(flags(index) & (Qt::ItemIsEditable | Qt::ItemIsUserCheckable)))
        return false;
    const int f = feldIndex(index.column());
    if (f < 0)
        return false;
    QVariant neu = value;
    if (m_spalten[index.column()].jaNein) {
        if (role != Qt::CheckStateRole)
            return false;
        neu = value.toInt() == Qt::Checked ? QStringLiteral("J") : QStringLiteral("N");
    } else if (role != Qt::EditRole) {
        return false;
    } else if (m_dataSet->column(f).isNumber() && value.metaType().id() == QMetaType::QString) {
        neu = zahlAusText(f, value.toString());
    }
    m_dataSet->moveTo(index.row());
    m_dataSet->edit();
    m_dataSet->setValue(f, neu);
    return true;
}

Qt::ItemFlags DataSetModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (!index.isValid() || m_spalten.isEmpty())
        return f;
    const Spalte& s = m_spalten[index.column()];
    if (s.jaNein) {
        if (s.editierbar)
            f |= Qt::ItemIsUserCheckable;
        return f;
    }
    if (s.editierbar)
        f |= Qt::ItemIsEditable;
    return f;
}

QVariant DataSetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole) {
        if (!m_spalten.isEmpty() && section < m_spalten.size())
            return m_spalten[section].titel.isEmpty() ? m_spalten[section].feld : m_spalten[section].titel;
        return feldVon(section);
    }
    if (role == Qt::DecorationRole) {
        const auto bild = m_kopfBilder.constFind(feldVon(section).toUpper());
        return bild != m_kopfBilder.cend() ? QVariant(*bild) : QVariant();
    }
    if (role == Qt::UserRole && !m_spalten.isEmpty() && section < m_spalten.size())
        return m_spalten[section].breite;
    return {};
}

} // namespace zv::db

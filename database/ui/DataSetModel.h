#pragma once

#include <QAbstractTableModel>
#include <QHash>
#include <QIcon>
#include "database/DataSet.h"

#include <QPointer>
#include <QString>
#include <QVector>

namespace zv::db {


// A grid's view of a data set: one column per named field, in the order
// given. J/N fields show as check boxes; numbers with the German decimal
// comma, in the field's display format where the data set names one. Editing a cell puts the data set
// into edit mode on that row; the row is posted when the grid leaves it.
class DataSetModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    struct Spalte
    {
        QString feld;           // field name
        QString titel;          // header text; the field name when empty
        int breite = 0;         // width in characters; 0 = the grid decides
        bool jaNein = false;    // "J"/"N" as check box
        bool editierbar = false;
    };

    explicit DataSetModel(DataSet* dataSet, QObject* parent = nullptr);

    // Without columns every field of the data set is shown, read-only.
    void setSpalten(const QVector<Spalte>& spalten);
    const QVector<Spalte>& spalten() const { return m_spalten; }
    DataSet* dataSet() const { return m_dataSet; }
    // Column of a field, -1 when it is not shown.
    int spalteVon(const QString& feld) const;
    QString feldVon(int spalte) const;
    // Whether the column shows that field. Field names are compared without
    // regard to case, as the database does: a calculated field keeps the
    // spelling it was declared with, the engine's fields come upper case.
    bool feldIst(int spalte, const QString& feld) const;
    // A picture in the column title of a field (beside its text).
    void setKopfBild(const QString& feld, const QIcon& bild);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    // A view scrolling past the rows read asks for the next block.
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;
    static constexpr int kNachladeBlock = 200;

private:
    int feldIndex(int spalte) const;
    // A value as the grid shows it: numbers with the German decimal comma,
    // in the field's display format where it has one.
    QString anzeige(int feld, const QVariant& v) const;
    // A typed number ("0,5", "1.234,5", "0.5") as the field's value.
    QVariant zahlAusText(int feld, const QString& text) const;
    void neuAufbauen();

    QPointer<DataSet> m_dataSet;
    QVector<Spalte> m_spalten;
    QVector<int> m_feldIndex; // per shown column, -1 when the field is missing
    QHash<QString, QIcon> m_kopfBilder; // by upper-cased field name
};

// Reads every row that a model still holds back (a data set that reads on
// demand, also behind proxy models), so that an export or a count sees the
// whole list, as a window reads it before it writes.
void alleZeilenLesen(QAbstractItemModel* model, const QModelIndex& parent = {});

} // namespace zv::db

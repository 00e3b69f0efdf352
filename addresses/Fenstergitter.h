#pragma once

// Parts the address window and the firm window build their pages from.

#include <QScrollArea>
#include <QStyledItemDelegate>

#include <functional>

class QLayout;
class QPushButton;
class QTableView;

namespace zv {

namespace db {
class DataSet;
class DataSetModel;
} // namespace db

// Shows a number column by the name of its lookup record and edits it with
// a drop-down list of those names.
class NachschlageDelegate : public QStyledItemDelegate
{
public:
    explicit NachschlageDelegate(QObject* parent);

    QList<QPair<QVariant, QString>> eintraege;
    // A double click into the open drop-down (the record behind it).
    std::function<void()> doppelklick;

    bool eventFilter(QObject* objekt, QEvent* ereignis) override;
    QString displayText(const QVariant& wert, const QLocale& locale) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
};

// The window's contents scroll when the frame area is smaller than they
// need; otherwise they fill the window, which first opens at their size.
class InhaltsFlaeche : public QScrollArea
{
public:
    using QScrollArea::QScrollArea;
    QSize sizeHint() const override;
};

// A grid on a data set model: whole rows or cells selected, columns as wide
// as declared, three rows high at least; `fuellFeld` takes the room left.
QTableView* gridAnlegen(QWidget* parent, const QString& name, db::DataSetModel* modell, bool zeilenwahl = true,
                        const QString& fuellFeld = {});
// A push button added to a layout.
QPushButton* knopf(QWidget* parent, const QString& name, const QString& text, QLayout* layout);
// At most one main contact per owner: after a contact row is posted with
// ASPANSCHR "J", every other row of the data set is set to "N" and posted,
// and the data set returns to the posted row.
void hauptAnsprechpartnerEinhalten(db::DataSet* ds);
// The detail grids the address and firm windows share, on their data sets,
// following them. Contacts: the main-contact box, names, numbers and mail
// ("Telefon *", "Mobil *", "E-Mail  *" act on a title click), the form of
// address after the name (address window) or before it titled "Ansprechpartner"
// (firm window); a double click does not edit. Activities: kind, date,
// remembered mark, subject, text (plain), project and rating, and for a firm
// the address. Tasks: kind, day, date, duration, sender, recipient, action or
// reaction, the codes with their texts, the texts and the three marks; for a
// firm "Adresse *" after the duration.
QTableView* ansprechgitterAnlegen(QWidget* parent, db::DataSet* ds, bool firma);
QTableView* vorgangsgitterAnlegen(QWidget* parent, db::DataSet* ds, bool firma);
QTableView* aufgabengitterAnlegen(QWidget* parent, db::DataSet* ds, bool firma);

// Opens the action or reaction of the activity list's current row in its
// editor (Herkunft: "Adresse", "Vertretung"), then reads the list again
// through neuLesen and returns to that row.
void vorgangBearbeiten(db::DataSet* ds, const QString& Herkunft, const std::function<void()>& neuLesen);

// A data set on the main connection and transaction.
db::DataSet* datenmenge(QObject* parent, const QString& name, const QString& sql);

} // namespace zv

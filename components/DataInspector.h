#pragma once

// A property grid: two columns caption | value, items in expandable groups,
// one editor per item (text, date, pick list, lookup over a data set, or a
// drop-down of values). Items are found by their tag string; each has the
// text its editor shows and the value it stands for (the lookup key, the
// pick-list value, the date). Keyboard: Tab moves through the editors, Up
// and Down move between visible rows, typing on a row starts editing it,
// Enter anywhere emits EnterPressed.

#include <QPair>
#include <QPointer>
#include <QStringList>
#include <QTreeWidget>
#include <QVariant>
#include <QVector>

class QComboBox;
class QLineEdit;

namespace zv {

class TzubDatePicker;
class TDataInspector;

namespace db {
class DataSet;
}

// Display text and stored value of one pick-list entry ("Ja", "J").
using TPickEntry = QPair<QString, QString>;

class TInspectorItem : public QObject
{
    Q_OBJECT

public:
    enum class Kind { Group, Text, Date, PickList, Lookup, DropDown };
    Q_ENUM(Kind)

    Kind GetKind() const { return m_kind; }
    QString TagString() const { return m_tag; }
    QString Caption() const;
    QTreeWidgetItem* TreeItem() const { return m_treeItem; }
    // The editor widget; nullptr for a group.
    QWidget* Editor() const { return m_editor; }
    TInspectorItem* Parent() const { return m_parent; }
    QList<TInspectorItem*> Children() const { return m_children; }

    // The text the editor shows (the display text of a lookup or pick list).
    QString EditText() const;
    // Text and drop-down items take the text; pick lists and lookups choose
    // the entry with that display text; a date item reads "dd.mm.yyyy".
    // False when no entry or date matches (the item is then empty).
    bool SetEditText(const QString& text);
    // Text and drop-down: the text; date: the QDate (null when empty or no
    // real date); pick list: the entry's value; lookup: the record's key;
    // a null QVariant when a pick list or lookup has no entry chosen.
    QVariant Value() const;
    // Chooses the pick-list entry or lookup record with that value, or sets
    // the date or text. False when nothing matches (the item is then empty).
    bool SetValue(const QVariant& value);
    bool IsEmpty() const { return EditText().isEmpty(); }
    void Clear();

    bool UpperCase() const { return m_upperCase; }
    void SetUpperCase(bool upperCase);
    // Text and drop-down items take at most this many characters (0: any).
    void SetMaxLength(int length);

    // Replaces the entries of a drop-down item.
    void SetDropDownValues(const QStringList& values);

    bool IsExpanded() const;
    void SetExpanded(bool expanded);

signals:
    void Changed(zv::TInspectorItem* item);

private:
    friend class TDataInspector;

    TInspectorItem(TDataInspector* inspector, Kind kind, const QString& tag, TInspectorItem* parent);
    QLineEdit* lineEdit() const;
    QComboBox* combo() const;
    void makeUpper();
    // Lookups and drop-downs over a data set: re-read the rows, keep the choice.
    // A drop-down only notes that its list is out of date; the list is read
    // when it is opened, so a long one costs nothing until then.
    void fillFromDataSet();
    void fillDropDownList();

    TDataInspector* m_inspector;
    Kind m_kind;
    QString m_tag;
    TInspectorItem* m_parent;
    QList<TInspectorItem*> m_children;
    QTreeWidgetItem* m_treeItem = nullptr;
    QWidget* m_editor = nullptr;
    bool m_upperCase = false;
    QPointer<db::DataSet> m_source;
    QString m_keyField;
    QStringList m_displayFields;
    bool m_dropDownStale = false;
};

class TDataInspector : public QTreeWidget
{
    Q_OBJECT

public:
    explicit TDataInspector(QWidget* parent = nullptr);

    // A group row without editor; the tag string may be empty.
    TInspectorItem* AddGroup(TInspectorItem* parent, const QString& caption, const QString& tag = {});
    TInspectorItem* AddText(TInspectorItem* parent, const QString& tag, const QString& caption,
                            bool upperCase = false);
    TInspectorItem* AddDate(TInspectorItem* parent, const QString& tag, const QString& caption);
    TInspectorItem* AddPickList(TInspectorItem* parent, const QString& tag, const QString& caption,
                                const QVector<TPickEntry>& entries);
    // A lookup over the rows of a data set: the value is keyField, the shown
    // text the display fields joined by " – ". The entries follow the data
    // set whenever it opens, refreshes or closes.
    TInspectorItem* AddLookup(TInspectorItem* parent, const QString& tag, const QString& caption,
                              db::DataSet* dataSet, const QString& keyField, const QStringList& displayFields);
    // An editable text with a drop-down of given values.
    TInspectorItem* AddDropDown(TInspectorItem* parent, const QString& tag, const QString& caption,
                                const QStringList& values = {});
    // The same with the distinct non-empty values of one field of a data set.
    TInspectorItem* AddDropDown(TInspectorItem* parent, const QString& tag, const QString& caption,
                                db::DataSet* dataSet, const QString& field);

    // The item with that tag string; nullptr when there is none.
    TInspectorItem* Item(const QString& tag) const;
    QList<TInspectorItem*> Items() const { return m_items; }
    TInspectorItem* ItemOf(const QTreeWidgetItem* treeItem) const;

    // Empties every item.
    void ClearAll();
    // Makes the item the current row, opening its groups; its editor takes
    // the focus when the inspector has it.
    void SetActiveItem(TInspectorItem* item);
    TInspectorItem* ActiveItem() const { return ItemOf(currentItem()); }

signals:
    void EnterPressed();
    void ItemChanged(zv::TInspectorItem* item);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    TInspectorItem* add(TInspectorItem* parent, TInspectorItem::Kind kind, const QString& tag,
                        const QString& caption, QWidget* editor);
    QComboBox* newCombo(bool editable);
    void updateTabOrder();
    // Up/Down from an editor: the next visible row, its editor focused.
    void moveFrom(TInspectorItem* item, bool down);
    void focusRow(QTreeWidgetItem* row);

    QList<TInspectorItem*> m_items;
};

} // namespace zv

/*
 * Shows named values as a two-column tree, with the caption on the left and a permanently visible
 * editor on the right. Each row pairs a tree item with an inspector item, which hides the editor's
 * type behind common calls to read, set and clear the value. Changes in an editor leave through
 * the item's Changed signal and are passed on as ItemChanged, while signals from a data set make
 * lookup and drop-down items renew their lists. The event filter and the tree's own key handling
 * keep current row and keyboard focus together. Rows must be created through the Add methods,
 * since the item's calls rely on the tree item and editor set there.
 */
#include "components/DataInspector.h"

#include "components/Grossschrift.h"
#include "components/zubDatePicker.h"
#include "database/DataSet.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSet>

#include <functional>
#include <QTreeWidgetItemIterator>

namespace zv {

namespace {

// A combo box that tells its item before its list opens.
class AufklappCombo final : public QComboBox
{
public:
    std::function<void()> vorDemAufklappen;

    // The hook runs before the base class opens the list, so entries filled in by it are already
    // there when the list appears. Boxes with a fixed list leave the hook empty.
    void showPopup() override
    {
        if (vorDemAufklappen)
            vorDemAufklappen();
        QComboBox::showPopup();
    }
};

// Entries are compared by text so that a key read as BIGINT finds the
// entry stored as INTEGER and a number finds its text.
int findEntry(const QComboBox* combo, const QVariant& value, bool byDisplay)
{
    const QString wanted = value.toString();
    // The search starts at 1 because entry 0 is the empty one and stands for no choice. If two
    // entries have the same text, the first is chosen.
    for (int i = 1; i < combo->count(); ++i) {
        const QString entry = byDisplay ? combo->itemText(i) : combo->itemData(i).toString();
        if (entry == wanted)
            return i;
    }
    return -1;
}

// Chooses the entry with that value or display text; nothing (or an empty
// text) chooses the empty first entry. False when no entry matches.
bool chooseEntry(QComboBox* combo, const QVariant& value, bool byDisplay)
{
    const bool empty = value.isNull() || value.toString().isEmpty();
    const int index = empty ? 0 : findEntry(combo, value, byDisplay);
    // An unknown value also ends on the empty entry, as -1 is raised to 0; only the return value
    // tells it apart from a wanted empty choice.
    combo->setCurrentIndex(std::max(index, 0));
    return index >= 0;
}

} // namespace

// --- Item ----------------------------------------------------------------

TInspectorItem::TInspectorItem(TDataInspector* inspector, Kind kind, const QString& tag, TInspectorItem* parent)
    : QObject(inspector)
    , m_inspector(inspector)
    , m_kind(kind)
    , m_tag(tag)
    , m_parent(parent)
{
}

QString TInspectorItem::Caption() const
{
    return m_treeItem->text(0);
}

// The casts hold because each Add method pairs its kind with one editor type. Dates, pick lists
// and lookups give null, which makes upper case and maximum length do nothing for them.
QLineEdit* TInspectorItem::lineEdit() const
{
    if (m_kind == Kind::Text)
        return static_cast<QLineEdit*>(m_editor);
    if (m_kind == Kind::DropDown)
        return combo()->lineEdit();
    return nullptr;
}

// A date item gives its picker here too, and EditText reads the text from it. Code that means only
// list items must exclude dates, as the event filter does.
QComboBox* TInspectorItem::combo() const
{
    return m_kind == Kind::Group || m_kind == Kind::Text ? nullptr : static_cast<QComboBox*>(m_editor);
}

QString TInspectorItem::EditText() const
{
    if (m_kind == Kind::Group)
        return {};
    if (m_kind == Kind::Text)
        return lineEdit()->text();
    return combo()->currentText();
}

// Sets a value from what the user would see: a date is read as day, month and year, such as
// 24.12.2025, and lists are searched by display text. Upper case is applied here because makeUpper
// is tied to the user's typing, not to text set by code.
bool TInspectorItem::SetEditText(const QString& text)
{
    switch (m_kind) {
    case Kind::Group:
        return false;
    case Kind::Text:
    case Kind::DropDown:
        lineEdit()->setText(m_upperCase ? grossSchreiben(text) : text);
        return true;
    case Kind::Date:
        return SetValue(text.trimmed().isEmpty()
                            ? QVariant()
                            : QVariant(QDate::fromString(text.trimmed(), QStringLiteral("dd.MM.yyyy"))));
    case Kind::PickList:
    case Kind::Lookup:
        return chooseEntry(combo(), text, true);
    }
    return false;
}

// Empty items do not all look alike: text and drop-down items give an empty string, whereas the
// empty entry of a pick list or lookup gives an invalid QVariant.
QVariant TInspectorItem::Value() const
{
    switch (m_kind) {
    case Kind::Group:
        return {};
    case Kind::Text:
    case Kind::DropDown:
        return EditText();
    case Kind::Date:
        return static_cast<TzubDatePicker*>(m_editor)->GetDate().date();
    case Kind::PickList:
    case Kind::Lookup:
        return combo()->currentData();
    }
    return {};
}

// Unlike SetEditText, this searches pick lists and lookups by stored key. For a date, only a valid
// date or a null value counts as accepted, but the picker is set in either case.
bool TInspectorItem::SetValue(const QVariant& value)
{
    switch (m_kind) {
    case Kind::Group:
        return false;
    case Kind::Text:
    case Kind::DropDown:
        return SetEditText(value.toString());
    case Kind::Date: {
        const QDate date = value.toDate();
        static_cast<TzubDatePicker*>(m_editor)->SetDate(date);
        return date.isValid() || value.isNull();
    }
    case Kind::PickList:
    case Kind::Lookup:
        return chooseEntry(combo(), value, false);
    }
    return false;
}

void TInspectorItem::Clear()
{
    switch (m_kind) {
    case Kind::Group:
        break;
    case Kind::Text:
        lineEdit()->clear();
        break;
    case Kind::Date:
        static_cast<TzubDatePicker*>(m_editor)->Clear();
        break;
    case Kind::PickList:
    case Kind::Lookup:
        combo()->setCurrentIndex(0);
        break;
    case Kind::DropDown:
        // Both calls are needed: typed text can stand in the box while the index is already -1,
        // and then setting the index changes nothing.
        combo()->setCurrentIndex(-1);
        combo()->clearEditText();
        break;
    }
}

void TInspectorItem::SetUpperCase(bool upperCase)
{
    m_upperCase = upperCase;
    // Text already in the editor is converted at once, not only with the next key.
    makeUpper();
}

void TInspectorItem::SetMaxLength(int length)
{
    if (QLineEdit* edit = lineEdit())
        edit->setMaxLength(length > 0 ? length : 32767);
}

// Upper case as the user types, the caret staying where it was.
void TInspectorItem::makeUpper()
{
    QLineEdit* edit = lineEdit();
    if (!m_upperCase || !edit)
        return;
    const QString upper = grossSchreiben(edit->text());
    // Leaving early when nothing changes avoids a needless setText, which would move the caret and
    // drop the selection.
    if (upper == edit->text())
        return;
    const int caret = edit->cursorPosition();
    edit->setText(upper);
    edit->setCursorPosition(std::min(caret, int(upper.size())));
}

void TInspectorItem::SetDropDownValues(const QStringList& values)
{
    QComboBox* box = combo();
    if (m_kind != Kind::DropDown)
        return;
    // The typed text is the item's value and must outlive the exchange of the list. Signals are
    // blocked so that clearing and refilling do not report changes.
    const QString text = box->currentText();
    const QSignalBlocker blocker(box);
    box->clear();
    box->addItems(values);
    // Adding to an empty box selects its first entry, so the selection is taken back before the
    // old text is restored.
    box->setCurrentIndex(-1);
    box->setEditText(text);
}

// Runs when the list is about to open, and reads the rows only if the data set has reported
// something since the last time. All rows are fetched first, because a data set may have loaded
// only part of them. Values keep the order of their first appearance: Bonn, empty, Bonn, Köln
// becomes Bonn, Köln. A closed data set or unknown field gives an empty list.
void TInspectorItem::fillDropDownList()
{
    if (!m_dropDownStale)
        return;
    m_dropDownStale = false;
    if (m_source && m_source->isActive())
        m_source->fetchAll();
    QStringList values;
    QSet<QString> seen; // long lists: each value once without a search per row
    if (m_source && m_source->isActive()) {
        const int field = m_source->fieldIndex(m_keyField);
        for (int row = 0; row < m_source->recordCount() && field >= 0; ++row) {
            const QString value = m_source->valueAt(row, field).toString();
            if (!value.isEmpty() && !seen.contains(value)) {
                seen.insert(value);
                values << value;
            }
        }
    }
    SetDropDownValues(values);
}

// Called at creation and whenever the data set opens, closes or resets its rows. A drop-down is
// only marked as stale, which spares reading a long list nobody opens; one that is open now is
// filled at once. A lookup is rebuilt immediately, since its chosen key must be matched against
// the new rows.
void TInspectorItem::fillFromDataSet()
{
    if (m_kind == Kind::DropDown) {
        m_dropDownStale = true;
        if (combo()->view()->isVisible())
            fillDropDownList();
        return;
    }
    QComboBox* box = combo();
    const QVariant chosen = Value();
    {
        const QSignalBlocker blocker(box);
        box->clear();
        box->addItem(QString());
        if (m_source && m_source->isActive()) {
            const int key = m_source->fieldIndex(m_keyField);
            QVector<int> shown;
            for (const QString& name : std::as_const(m_displayFields))
                shown << m_source->fieldIndex(name);
            for (int row = 0; row < m_source->recordCount() && key >= 0; ++row) {
                QStringList parts;
                for (int field : std::as_const(shown)) {
                    // Unknown fields and blank parts are left out, so Meier, an empty field and
                    // Bonn are shown as "Meier – Bonn" without a doubled dash.
                    const QString part = field >= 0 ? m_source->valueAt(row, field).toString().trimmed() : QString();
                    if (!part.isEmpty())
                        parts << part;
                }
                box->addItem(parts.join(QStringLiteral(" – ")), m_source->valueAt(row, key));
            }
        }
        // The old key is looked up again because its row may have moved. If it is gone, for
        // example after the data set closed, the empty entry is chosen.
        chooseEntry(box, chosen, false);
    }
    // The chosen record is gone: the item is empty now.
    if (Value() != chosen)
        emit Changed(this);
}

bool TInspectorItem::IsExpanded() const
{
    return m_treeItem->isExpanded();
}

void TInspectorItem::SetExpanded(bool expanded)
{
    m_treeItem->setExpanded(expanded);
}

// --- Inspector -----------------------------------------------------------

TDataInspector::TDataInspector(QWidget* parent)
    : QTreeWidget(parent)
{
    setColumnCount(2);
    setHeaderHidden(true);
    header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    header()->setStretchLastSection(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    // The editors are always present as row widgets, so the tree's own cell editing stays off.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setAllColumnsShowFocus(true);
    // With this off, Tab leaves the tree's cells alone and follows the order set in
    // updateTabOrder.
    setTabKeyNavigation(false);
}

// Common path of all Add methods. The inspector owns the item as its QObject parent, and the tree
// takes over row and editor. The editor must be stored before lineEdit is asked and placed in the
// tree before the tab order is set. A group passes no editor and gets neither filter nor tab stop.
TInspectorItem* TDataInspector::add(TInspectorItem* parent, TInspectorItem::Kind kind, const QString& tag,
                                    const QString& caption, QWidget* editor)
{
    auto* item = new TInspectorItem(this, kind, tag, parent);
    item->m_treeItem = parent ? new QTreeWidgetItem(parent->m_treeItem) : new QTreeWidgetItem(this);
    item->m_treeItem->setText(0, caption);
    if (parent)
        parent->m_children << item;
    m_items << item;
    if (editor) {
        item->m_editor = editor;
        if (editor->objectName().isEmpty())
            editor->setObjectName(tag);
        setItemWidget(item->m_treeItem, 1, editor);
        editor->installEventFilter(this);
        // In an editable combo box the inner line edit receives the keys, so it needs the filter
        // as well. For a text item both are the same widget.
        if (QLineEdit* edit = item->lineEdit(); edit && edit != editor)
            edit->installEventFilter(this);
        connect(item, &TInspectorItem::Changed, this, &TDataInspector::ItemChanged);
        updateTabOrder();
    }
    return item;
}

QComboBox* TDataInspector::newCombo(bool editable)
{
    auto* box = new AufklappCombo;
    box->setEditable(editable);
    if (editable) {
        // Otherwise Enter could add the typed text to the list as a new entry.
        box->setInsertPolicy(QComboBox::NoInsert);
        // What the user types is the value; no completion adds to it.
        box->setCompleter(nullptr);
    }
    return box;
}

TInspectorItem* TDataInspector::AddGroup(TInspectorItem* parent, const QString& caption, const QString& tag)
{
    return add(parent, TInspectorItem::Kind::Group, tag, caption, nullptr);
}

TInspectorItem* TDataInspector::AddText(TInspectorItem* parent, const QString& tag, const QString& caption,
                                        bool upperCase)
{
    auto* edit = new QLineEdit;
    edit->setFrame(false);
    TInspectorItem* item = add(parent, TInspectorItem::Kind::Text, tag, caption, edit);
    item->SetUpperCase(upperCase);
    // textEdited fires for typing only, so the setText inside makeUpper does not call it again.
    // textChanged also fires for text set by code, which means SetEditText and Clear report
    // changes too.
    connect(edit, &QLineEdit::textEdited, item, &TInspectorItem::makeUpper);
    connect(edit, &QLineEdit::textChanged, item, [item] { emit item->Changed(item); });
    return item;
}

TInspectorItem* TDataInspector::AddDate(TInspectorItem* parent, const QString& tag, const QString& caption)
{
    auto* picker = new TzubDatePicker;
    TInspectorItem* item = add(parent, TInspectorItem::Kind::Date, tag, caption, picker);
    connect(picker, &TzubDatePicker::Changed, item, [item] { emit item->Changed(item); });
    return item;
}

TInspectorItem* TDataInspector::AddPickList(TInspectorItem* parent, const QString& tag, const QString& caption,
                                            const QVector<TPickEntry>& entries)
{
    QComboBox* box = newCombo(false);
    // The empty entry must come first, as Clear and chooseEntry use index 0 for no choice. Entries
    // are added before the signal is connected, so filling reports nothing.
    box->addItem(QString());
    for (const auto& [text, value] : entries)
        box->addItem(text, value);
    TInspectorItem* item = add(parent, TInspectorItem::Kind::PickList, tag, caption, box);
    connect(box, &QComboBox::currentIndexChanged, item, [item] { emit item->Changed(item); });
    return item;
}

TInspectorItem* TDataInspector::AddLookup(TInspectorItem* parent, const QString& tag, const QString& caption,
                                          db::DataSet* dataSet, const QString& keyField,
                                          const QStringList& displayFields)
{
    QComboBox* box = newCombo(false);
    TInspectorItem* item = add(parent, TInspectorItem::Kind::Lookup, tag, caption, box);
    item->m_source = dataSet;
    item->m_keyField = keyField;
    item->m_displayFields = displayFields;
    item->fillFromDataSet();
    connect(box, &QComboBox::currentIndexChanged, item, [item] { emit item->Changed(item); });
    // The item is the receiver, so these connections end when it is destroyed.
    for (auto signal : {&db::DataSet::afterOpen, &db::DataSet::afterClose, &db::DataSet::rowsReset})
        connect(dataSet, signal, item, &TInspectorItem::fillFromDataSet);
    return item;
}

TInspectorItem* TDataInspector::AddDropDown(TInspectorItem* parent, const QString& tag, const QString& caption,
                                            const QStringList& values)
{
    QComboBox* box = newCombo(true);
    TInspectorItem* item = add(parent, TInspectorItem::Kind::DropDown, tag, caption, box);
    item->SetDropDownValues(values);
    connect(box, &QComboBox::editTextChanged, item, [item] { emit item->Changed(item); });
    connect(box->lineEdit(), &QLineEdit::textEdited, item, &TInspectorItem::makeUpper);
    return item;
}

TInspectorItem* TDataInspector::AddDropDown(TInspectorItem* parent, const QString& tag, const QString& caption,
                                            db::DataSet* dataSet, const QString& field)
{
    TInspectorItem* item = AddDropDown(parent, tag, caption);
    item->m_source = dataSet;
    item->m_keyField = field;
    item->fillFromDataSet();
    for (auto signal : {&db::DataSet::afterOpen, &db::DataSet::afterClose, &db::DataSet::rowsReset})
        connect(dataSet, signal, item, &TInspectorItem::fillFromDataSet);
    // The cast is valid because newCombo creates this class for every box. Until the list opens,
    // the data set's values are not read here.
    static_cast<AufklappCombo*>(item->combo())->vorDemAufklappen = [item] { item->fillDropDownList(); };
    return item;
}

TInspectorItem* TDataInspector::Item(const QString& tag) const
{
    // An empty tag finds nothing, so an item without a tag is not returned by accident. With equal
    // tags, the item added first is found.
    if (tag.isEmpty())
        return nullptr;
    for (TInspectorItem* item : m_items) {
        if (item->m_tag == tag)
            return item;
    }
    return nullptr;
}

TInspectorItem* TDataInspector::ItemOf(const QTreeWidgetItem* treeItem) const
{
    for (TInspectorItem* item : m_items) {
        if (item->m_treeItem == treeItem)
            return item;
    }
    return nullptr;
}

void TDataInspector::ClearAll()
{
    for (TInspectorItem* item : std::as_const(m_items))
        item->Clear();
}

void TDataInspector::SetActiveItem(TInspectorItem* item)
{
    if (!item)
        return;
    // A row inside a closed group cannot be shown or focused, so all groups above it are opened
    // first.
    for (TInspectorItem* p = item->m_parent; p; p = p->m_parent)
        p->SetExpanded(true);
    // The keyboard focus moves to the row only if it was already inside the inspector; otherwise a
    // call from code would pull it away from another control.
    const bool focused = hasFocus() || isAncestorOf(QApplication::focusWidget());
    setCurrentItem(item->m_treeItem);
    scrollToItem(item->m_treeItem);
    if (focused)
        focusRow(item->m_treeItem);
}

// Tab follows the rows from top to bottom; editors of closed groups are
// hidden and so skipped.
void TDataInspector::updateTabOrder()
{
    QWidget* previous = nullptr;
    // The whole chain is rebuilt for each added editor, because a new row may belong to an earlier
    // group and stand between existing ones. Groups are passed over.
    for (QTreeWidgetItemIterator it(this); *it; ++it) {
        TInspectorItem* item = ItemOf(*it);
        if (!item || !item->m_editor)
            continue;
        if (previous)
            setTabOrder(previous, item->m_editor);
        previous = item->m_editor;
    }
}

void TDataInspector::focusRow(QTreeWidgetItem* row)
{
    setCurrentItem(row);
    scrollToItem(row);
    TInspectorItem* item = ItemOf(row);
    if (item && item->m_editor)
        item->m_editor->setFocus(Qt::TabFocusReason);
    else
        setFocus(Qt::OtherFocusReason);
}

void TDataInspector::moveFrom(TInspectorItem* item, bool down)
{
    // Works on the visible order and so skips rows of closed groups. Above the first or below the
    // last row there is no target, and the focus stays.
    if (QTreeWidgetItem* row = down ? itemBelow(item->m_treeItem) : itemAbove(item->m_treeItem))
        focusRow(row);
}

bool TDataInspector::eventFilter(QObject* watched, QEvent* event)
{
    TInspectorItem* item = nullptr;
    for (TInspectorItem* candidate : std::as_const(m_items)) {
        // An event may come from the editor or from its inner line edit; both lead to the same
        // item.
        if (candidate->m_editor && (candidate->m_editor == watched || candidate->lineEdit() == watched)) {
            item = candidate;
            break;
        }
    }
    if (!item)
        return QTreeWidget::eventFilter(watched, event);

    if (event->type() == QEvent::FocusIn) {
        // A click or Tab into an editor does not go through the tree, so the current row is
        // brought along here.
        setCurrentItem(item->m_treeItem);
        scrollToItem(item->m_treeItem);
    } else if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        QComboBox* box = item->combo();
        // While a list or calendar is open, the keys belong to it, and arrows or Enter must not
        // move between rows.
        if (box && box->view()->isVisible())
            return false;
        if (item->m_kind == TInspectorItem::Kind::Date
            && static_cast<TzubDatePicker*>(item->m_editor)->DropForm()->isVisible())
            return false;
        // The keypad flag is ignored so that arrows on the number pad work as well.
        const bool plain = (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
        switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            emit EnterPressed();
            return true;
        case Qt::Key_Up:
        case Qt::Key_Down:
            // Arrows with a modifier go on to the editor; Alt+Down, for instance, can still open a
            // combo box. A plain arrow is consumed, so it changes the row and not the chosen
            // entry.
            if (!plain)
                break;
            moveFrom(item, key->key() == Qt::Key_Down);
            return true;
        case Qt::Key_Delete:
        case Qt::Key_Backspace:
            // A pick list or lookup is emptied by Delete.
            if (box && !box->isEditable() && item->m_kind != TInspectorItem::Kind::Date) {
                // Index 0 is the empty entry, and the change is reported through the box's own
                // signal. Editable boxes are left out because there the key deletes a character.
                box->setCurrentIndex(0);
                return true;
            }
            break;
        default:
            break;
        }
    }
    return QTreeWidget::eventFilter(watched, event);
}

// Handles keys while the tree itself has the focus, for example on a group row. Enter opens or
// closes a group that has children and otherwise emits EnterPressed, as it does in an editor.
void TDataInspector::keyPressEvent(QKeyEvent* event)
{
    TInspectorItem* item = ActiveItem();
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (item && !item->m_editor && !item->m_children.isEmpty())
            item->SetExpanded(!item->IsExpanded());
        else
            emit EnterPressed();
        return;
    case Qt::Key_F2:
        if (item && item->m_editor) {
            focusRow(item->m_treeItem);
            return;
        }
        break;
    default:
        break;
    }
    // Typing on a row starts editing it with the typed character.
    const QString text = event->text();
    const bool command = event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    // isPrint keeps out keys such as Escape and Tab, whose text is a control character.
    if (item && item->m_editor && !command && !text.isEmpty() && text.at(0).isPrint()) {
        focusRow(item->m_treeItem);
        // The key is sent as a new event once the editor has the focus: typing M on a text row
        // holding Bonn replaces it with M, as focusRow selected the text. sendEvent returns only
        // after delivery, so a local event object is enough.
        QKeyEvent typed(QEvent::KeyPress, event->key(), event->modifiers(), text);
        QCoreApplication::sendEvent(item->m_editor, &typed);
        return;
    }
    QTreeWidget::keyPressEvent(event);
}

} // namespace zv

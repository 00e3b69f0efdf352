/*
 * Shows captions for combo box items while keeping their full texts and owned data objects in item
 * roles, and translates between the selection and a value. The model's signals drive the upkeep:
 * inserted rows pass through showCaptions, and rows about to go pass through freeObjects. The
 * string list works on the same rows and stores no items itself. A value is read by way of the
 * full text and its value part, and set by searching the items for that part.
 */
#include "components/vqcComboBox.h"

#include <QAbstractItemModel>

namespace zv {

namespace {

// The item's full text and its data object live in roles of their own; the
// display role holds what the list shows.
constexpr int kFullTextRole = Qt::UserRole + 100;
constexpr int kObjectRole = Qt::UserRole + 101;

const QString kNone = QStringLiteral("[none]");

bool sameText(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

int TvqcComboBoxStrings::Count() const
{
    return m_combo.count();
}

QString TvqcComboBoxStrings::Strings(int Index) const
{
    return m_combo.ItemFullText(Index);
}

TvqValueObject* TvqcComboBoxStrings::Objects(int Index) const
{
    // AddObject stores the pointer as void* made from a TvqValueObject*, so it must be cast back
    // to exactly that type. An item without an object gives null.
    return static_cast<TvqValueObject*>(m_combo.itemData(Index, kObjectRole).value<void*>());
}

int TvqcComboBoxStrings::Add(const QString& S)
{
    m_combo.addItem(S);
    // addItem appends, so the new item is the last row.
    return m_combo.count() - 1;
}

int TvqcComboBoxStrings::AddObject(const QString& S, TvqValueObject* Object)
{
    const int index = Add(S);
    m_combo.setItemData(index, QVariant::fromValue(static_cast<void*>(Object)), kObjectRole);
    return index;
}

void TvqcComboBoxStrings::Insert(int Index, const QString& S)
{
    m_combo.insertItem(Index, S);
}

void TvqcComboBoxStrings::Delete(int Index)
{
    m_combo.removeItem(Index);
}

void TvqcComboBoxStrings::Clear()
{
    // Clearing the box also empties its edit line, so the text is saved first and put back. The
    // objects are freed through the model's signal.
    const QString text = m_combo.currentText();
    m_combo.clear();
    if (m_combo.isEditable())
        m_combo.setEditText(text);
}

int TvqcComboBoxStrings::IndexOf(const QString& S) const
{
    for (int i = 0; i < m_combo.count(); ++i) {
        // Compares full texts, so "vertrieb\t17" finds "Vertrieb\t17" but "17" alone does not.
        if (sameText(Strings(i), S))
            return i;
    }
    return -1;
}

void TvqcComboBoxStrings::BeginUpdate()
{
    if (m_updates++ == 0)
        m_combo.setUpdatesEnabled(false);
}

void TvqcComboBoxStrings::EndUpdate()
{
    // Calls may be nested, and an EndUpdate without a matching BeginUpdate does nothing.
    if (m_updates > 0 && --m_updates == 0)
        m_combo.setUpdatesEnabled(true);
}

TvqcComboBox::TvqcComboBox(QWidget* parent) : QComboBox(parent), TvqcValueBase(this)
{
    // These connections belong to the model the box has now. With another model set later,
    // captions and objects would no longer be looked after.
    connect(model(), &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex&, int first, int last) { showCaptions(first, last); });
    // Must be the signal before the removal: afterwards the rows and the pointers stored in them
    // are gone.
    connect(model(), &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [this](const QModelIndex&, int first, int last) { freeObjects(first, last); });
    // Also runs when code changes the selection, not only on a user's choice.
    connect(this, &QComboBox::currentIndexChanged, this, [this] { Validate(nullptr); });
}

TvqcComboBox::~TvqcComboBox()
{
    // Has to happen here, while m_items and the rows still exist. An empty box gives the range 0
    // to -1, and the loop does not run.
    freeObjects(0, count() - 1);
}

void TvqcComboBox::SetMapList(bool MapList)
{
    m_mapList = MapList;
    showCaptions(0, count() - 1);
}

void TvqcComboBox::SetMapListSplitter(QChar Splitter)
{
    m_splitter = Splitter;
    showCaptions(0, count() - 1);
}

QString TvqcComboBox::ItemFullText(int Index) const
{
    const QVariant full = itemData(Index, kFullTextRole);
    return full.isValid() ? full.toString() : itemText(Index);
}

QString TvqcComboBox::ItemValue(int Index) const
{
    const QString full = ItemFullText(Index);
    const qsizetype split = full.indexOf(m_splitter);
    // Only the first splitter counts: with MapList and a tab, "Vertrieb\t17" gives "17" and
    // "a\tb\tc" gives "b\tc". A text without a splitter is its own value.
    return m_mapList && split >= 0 ? full.mid(split + 1) : full;
}

void TvqcComboBox::showCaptions(int first, int last)
{
    for (int i = first; i <= last; ++i) {
        // The full text is saved once, before the caption replaces it in the display. Later calls
        // start from the saved text, so MapList and the splitter can be switched back and forth
        // without losing the value part.
        if (!itemData(i, kFullTextRole).isValid())
            setItemData(i, itemText(i), kFullTextRole);
        const QString full = ItemFullText(i);
        const QString caption = m_mapList ? full.section(m_splitter, 0, 0) : full;
        if (itemText(i) != caption)
            setItemText(i, caption);
    }
}

void TvqcComboBox::freeObjects(int first, int last)
{
    for (int i = first; i <= last; ++i) {
        delete m_items.Objects(i);
        // The stored pointer is removed so that a second pass over the row does not delete the
        // object again.
        setItemData(i, QVariant(), kObjectRole);
    }
}

QVariant TvqcComboBox::GetValue() const
{
    if (isEditable())
        return currentText();
    return currentIndex() < 0 ? QVariant() : QVariant(ItemValue(currentIndex()));
}

void TvqcComboBox::SetValue(const QVariant& Value)
{
    const QString text = Value.toString();
    if (isEditable()) {
        setEditText(text);
        return;
    }
    // The first match wins among duplicates, and no match clears the selection. With MapList, the
    // number 17 becomes "17" and selects "Vertrieb\t17".
    int found = -1;
    for (int i = 0; i < count() && found < 0; ++i) {
        if (sameText(ItemValue(i), text))
            found = i;
    }
    setCurrentIndex(found);
}

void TvqcComboBox::SetEditable(bool Editable)
{
    if (m_advOptions.IsEditable)
        setEnabled(Editable);
}

bool TvqcComboBox::IsEmpty() const
{
    return isEditable() ? currentText().isEmpty() : currentIndex() < 0;
}

void TvqcComboBox::Clear()
{
    setCurrentIndex(-1);
    if (isEditable())
        setEditText(QString());
}

QVariant TvqcComboBox::FilterValue() const
{
    if (isEditable())
        return currentText().isEmpty() ? QVariant() : QVariant(currentText());
    // Saves the full text and not the value part, because ApplyFilterValue searches with IndexOf,
    // which compares full texts. The two must be changed together.
    return currentIndex() < 0 ? QVariant() : QVariant(ItemFullText(currentIndex()));
}

void TvqcComboBox::ApplyFilterValue(const QVariant& Value)
{
    const QString text = Value.toString();
    if (isEditable())
        setEditText(text);
    else
        setCurrentIndex(text == kNone ? -1 : m_items.IndexOf(text));
}

} // namespace zv

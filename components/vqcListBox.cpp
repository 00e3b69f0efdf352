/*
 * Turns the selection of a list into a QVariant that can be saved, and a saved one back into a
 * selection. FilterValue() yields indexes or texts depending on m_storeOption, while
 * ApplyFilterValue() goes by the type of the stored value, so values saved under either option can
 * be applied. Row -1 stands for no item throughout.
 */
#include "components/vqcListBox.h"

#include <algorithm>

namespace zv {

TvqcListBox::TvqcListBox(QWidget* parent) : QListWidget(parent) {}

bool TvqcListBox::MultiSelect() const
{
    return selectionMode() == QAbstractItemView::MultiSelection
        || selectionMode() == QAbstractItemView::ExtendedSelection;
}

QList<int> TvqcListBox::selectedRows() const
{
    QList<int> rows;
    for (const QListWidgetItem* item : selectedItems())
        rows.append(row(item));
    // selectedItems() promises no order; sorting makes the saved list independent of the order of
    // clicking: rows 2 and 0 give 0, 2.
    std::sort(rows.begin(), rows.end());
    return rows;
}

int TvqcListBox::rowOfText(const QString& text) const
{
    // The first match wins, so of several items with the same text the topmost one is selected
    // again.
    for (int i = 0; i < count(); ++i) {
        if (item(i)->text() == text)
            return i;
    }
    return -1;
}

int TvqcListBox::ItemIndex() const
{
    if (MultiSelect())
        return currentRow();
    const QList<int> rows = selectedRows();
    return rows.isEmpty() ? -1 : rows.first();
}

void TvqcListBox::SetItemIndex(int Index)
{
    if (Index == ItemIndex())
        return;
    if (Index < 0 || Index >= count()) {
        if (!MultiSelect())
            clearSelection();
        setCurrentRow(-1);
        return;
    }
    setCurrentRow(Index);
}

bool TvqcListBox::IsEmpty() const
{
    return selectedItems().isEmpty();
}

void TvqcListBox::Clear()
{
    clearSelection();
    setCurrentRow(-1);
}

QVariant TvqcListBox::FilterValue() const
{
    const QList<int> rows = selectedRows();
    if (!MultiSelect()) {
        if (m_storeOption == soIndex)
            return ItemIndex();
        return rows.isEmpty() ? QVariant() : QVariant(item(rows.first())->text());
    }
    if (rows.isEmpty())
        return {};
    QVariantList values;
    for (const int r : rows)
        values.append(m_storeOption == soIndex ? QVariant(r) : QVariant(item(r)->text()));
    return values;
}

void TvqcListBox::ApplyFilterValue(const QVariant& Value)
{
    if (Value.typeId() != QMetaType::QVariantList) {
        // A text (saved with soValue) selects its item; a number is the index.
        if (Value.typeId() == QMetaType::QString)
            SetItemIndex(rowOfText(Value.toString()));
        else
            SetItemIndex(Value.toInt());
        return;
    }
    clearSelection();
    for (const QVariant& element : Value.toList()) {
        const int r = element.typeId() == QMetaType::QString ? rowOfText(element.toString()) : element.toInt();
        // Rows beyond the end and texts not found (-1) are skipped; the other elements are still
        // selected.
        if (r >= 0 && r < count())
            item(r)->setSelected(true);
    }
}

} // namespace zv

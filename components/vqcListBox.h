#pragma once

#include "components/vqcControls.h"

#include <QListWidget>

namespace zv {

// List box that takes part in filter saving: single-select lists save the
// item index or text, multi-select lists all selected indexes or texts.
class TvqcListBox : public QListWidget, public TvqcFilterBase
{
    Q_OBJECT

public:
    explicit TvqcListBox(QWidget* parent = nullptr);

    TStoreOption StoreOption() const { return m_storeOption; }
    void SetStoreOption(TStoreOption Option) { m_storeOption = Option; }
    // The selected item of a single-select list, the current item of a
    // multi-select one; -1 for none.
    int ItemIndex() const;
    void SetItemIndex(int Index);
    bool MultiSelect() const;

    QString TagString;

    // IvqcFilterControl
    bool GetIsFilter() const override { return m_isFilter; }
    void SetIsFilter(bool IsFilter) override { m_isFilter = IsFilter; }
    bool IsEmpty() const override;
    void Clear() override;

protected:
    QVariant FilterValue() const override;
    void ApplyFilterValue(const QVariant& Value) override;

private:
    QList<int> selectedRows() const;
    int rowOfText(const QString& text) const;

    bool m_isFilter = true;
    TStoreOption m_storeOption = soIndex;
};

} // namespace zv

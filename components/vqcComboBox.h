#pragma once

#include "components/vqcControls.h"

#include <QComboBox>

namespace zv {

class TvqcComboBox;

// The item list of a TvqcComboBox, working directly on the combo box's items.
// Item texts are the full texts ("Vertrieb\t17" with a display/value list).
class TvqcComboBoxStrings
{
public:
    explicit TvqcComboBoxStrings(TvqcComboBox& comboBox) : m_combo(comboBox) {}

    int Count() const;
    QString Strings(int Index) const;
    TvqValueObject* Objects(int Index) const;
    int Add(const QString& S);
    // The combo box takes ownership of the object and frees it with its item.
    int AddObject(const QString& S, TvqValueObject* Object);
    void Insert(int Index, const QString& S);
    void Delete(int Index);
    // Removes all items; an editable combo box keeps its text.
    void Clear();
    // The exact text, compared without regard to case; -1 when missing.
    int IndexOf(const QString& S) const;
    // Drawing is switched off until the last EndUpdate.
    void BeginUpdate();
    void EndUpdate();

private:
    TvqcComboBox& m_combo;
    int m_updates = 0;
};

// Combo box with display/value items: with MapList an item text made of a
// caption, the splitter and a value shows only its caption.
class TvqcComboBox : public QComboBox, public TvqcValueBase, public TvqcFilterBase
{
    Q_OBJECT

public:
    explicit TvqcComboBox(QWidget* parent = nullptr);
    ~TvqcComboBox() override;

    TvqcADVOptionsList& ADVOptions() { return m_advOptions; }
    TvqcComboBoxStrings& Items() { return m_items; }
    const TvqcComboBoxStrings& Items() const { return m_items; }
    int ItemIndex() const { return currentIndex(); }
    void SetItemIndex(int Index) { setCurrentIndex(Index); }
    bool MapList() const { return m_mapList; }
    void SetMapList(bool MapList);
    QChar MapListSplitter() const { return m_splitter; }
    void SetMapListSplitter(QChar Splitter);

    QString TagString;

    // The full text of an item, its caption and its value part.
    QString ItemFullText(int Index) const;
    QString ItemValue(int Index) const;

    // IvqcValueControl: the value is the text of an editable combo box, else
    // the selected item's value part (its full text without MapList).
    QVariant GetValue() const override;
    void SetValue(const QVariant& Value) override;
    void SetEditable(bool Editable) override;
    bool IsWritable() const override { return isEnabled(); }
    bool IsEditable() const override { return m_advOptions.IsEditable; }

    // IvqcFilterControl
    bool GetIsFilter() const override { return m_advOptions.IsFilter; }
    void SetIsFilter(bool IsFilter) override { m_advOptions.IsFilter = IsFilter; }
    bool IsEmpty() const override;
    void Clear() override;

protected:
    QVariant FilterValue() const override;
    void ApplyFilterValue(const QVariant& Value) override;

private:
    friend class TvqcComboBoxStrings;

    void showCaptions(int first, int last);
    void freeObjects(int first, int last);

    TvqcADVOptionsList m_advOptions;
    TvqcComboBoxStrings m_items{*this};
    bool m_mapList = false;
    QChar m_splitter = QLatin1Char('\t');
};

} // namespace zv

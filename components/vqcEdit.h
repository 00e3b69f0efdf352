#pragma once

#include "components/vqcControls.h"

#include <QLineEdit>

#include <optional>

class QMenu;

namespace zv {

// Edit that filters its input by kind (letters, letters and digits, numbers
// with fixed decimals, free text), shows a prefix and suffix while it does not
// have the focus and takes part in filter saving.
class TvqcEdit : public QLineEdit,
                 public TvqcValueBase,
                 public TvqcFilterBase,
                 public IvqcHandlerLink
{
    Q_OBJECT

public:
    explicit TvqcEdit(QWidget* parent = nullptr);

    TAlignment Alignment() const { return m_alignment; }
    void SetAlignment(TAlignment Alignment);
    bool NumbersOnly() const { return m_numbersOnly; }
    void SetNumbersOnly(bool NumbersOnly);
    TvqcADVOptions& ADVOptions() { return m_advOptions; }
    TvqcEditOptions& EditOptions() { return m_editOptions; }
    const TvqcEditOptions& EditOptions() const { return m_editOptions; }

    QString TagString;

    // IvqcValueControl: the value is the text without prefix and suffix.
    QVariant GetValue() const override;
    void SetValue(const QVariant& Value) override;
    void SetEditable(bool Editable) override;
    bool IsWritable() const override { return !isReadOnly(); }
    bool IsEditable() const override { return m_advOptions.IsEditable; }

    // IvqcHandlerLink
    void SetHandler(IvqcHandler* Handler) override { m_handler = Handler; }
    IvqcHandler* Handler() const { return m_handler; }

    // IvqcFilterControl
    bool GetIsFilter() const override { return m_advOptions.IsFilter; }
    void SetIsFilter(bool IsFilter) override { m_advOptions.IsFilter = IsFilter; }
    bool IsEmpty() const override;
    void Clear() override;

    // The edit's context menu, whose paste obeys the input filter.
    QMenu* createFilteredContextMenu();
    // Pastes the clipboard's text when the input filter lets all of it pass.
    void pasteFiltered();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void dropEvent(QDropEvent* event) override;

    QVariant FilterValue() const override;
    void ApplyFilterValue(const QVariant& Value) override;

private:
    // The text that typing or pasting `input` would insert ("." becomes ","
    // in an edit with decimals), or nothing when the filter refuses it.
    std::optional<QString> filtered(const QString& input) const;
    // Every kind but free text without NumbersOnly filters its input.
    bool filtersInput() const;
    // Inserts a pasted text when the filter lets all of it pass.
    void insertFiltered(const QString& clip);
    QString undecorated(const QString& text) const;
    // The form shown while the edit does not have the focus: numbers with their
    // fixed decimals, prefix and suffix.
    void decorate();

    TAlignment m_alignment = taLeftJustify;
    bool m_numbersOnly = false;
    TvqcADVOptions m_advOptions;
    TvqcEditOptions m_editOptions{this};
    IvqcHandler* m_handler = nullptr;
};

} // namespace zv

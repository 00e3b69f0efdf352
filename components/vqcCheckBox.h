#pragma once

#include "components/vqcControls.h"

#include <QCheckBox>

namespace zv {

// Check box that can be made read-only: clicks and keys then leave it as it is.
class TvqcCheckBox : public QCheckBox, public TvqcValueBase, public TvqcFilterBase
{
    Q_OBJECT

public:
    explicit TvqcCheckBox(QWidget* parent = nullptr);
    explicit TvqcCheckBox(const QString& text, QWidget* parent = nullptr);

    TvqcADVOptions& ADVOptions() { return m_advOptions; }
    bool ReadOnly() const { return m_readOnly; }
    void SetReadOnly(bool ReadOnly) { m_readOnly = ReadOnly; }

    QString TagString;

    // IvqcValueControl: the checked state as a Boolean, the grayed state as 2.
    QVariant GetValue() const override;
    void SetValue(const QVariant& Value) override;
    void SetEditable(bool Editable) override;
    bool IsWritable() const override { return !m_readOnly; }
    bool IsEditable() const override { return m_advOptions.IsEditable; }

    // IvqcFilterControl
    bool GetIsFilter() const override { return m_advOptions.IsFilter; }
    void SetIsFilter(bool IsFilter) override { m_advOptions.IsFilter = IsFilter; }
    bool IsEmpty() const override { return checkState() == Qt::Unchecked; }
    void Clear() override { setCheckState(Qt::Unchecked); }

protected:
    // The toggle of a click or the space key.
    void nextCheckState() override;

    QVariant FilterValue() const override { return GetValue(); }
    void ApplyFilterValue(const QVariant& Value) override { SetValue(Value); }

private:
    TvqcADVOptions m_advOptions;
    bool m_readOnly = false;
};

} // namespace zv

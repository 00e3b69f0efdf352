/*
 * Turns the state of a check box into a QVariant and back, and stops the user's toggles while the
 * box is read-only or its options rule out editing. SetValue does not pass through that check, so
 * code can still change a read-only box.
 */
#include "components/vqcCheckBox.h"

namespace zv {

TvqcCheckBox::TvqcCheckBox(QWidget* parent) : QCheckBox(parent), TvqcValueBase(this) {}

TvqcCheckBox::TvqcCheckBox(const QString& text, QWidget* parent) : QCheckBox(text, parent), TvqcValueBase(this) {}

void TvqcCheckBox::nextCheckState()
{
    if (m_readOnly || !m_advOptions.IsEditable)
        return;
    QCheckBox::nextCheckState();
}

QVariant TvqcCheckBox::GetValue() const
{
    if (checkState() == Qt::PartiallyChecked)
        return 2;
    return isChecked();
}

void TvqcCheckBox::SetValue(const QVariant& Value)
{
    // Anything but a Boolean goes through toInt, so a text that is no number and an invalid value
    // both uncheck the box.
    if (Value.typeId() == QMetaType::Bool) {
        setChecked(Value.toBool());
        return;
    }
    switch (Value.toInt()) {
    case 1:
        setCheckState(Qt::Checked);
        break;
    case 2:
        // Qt also switches the box to three states here, so later clicks can reach the grayed
        // state too.
        setCheckState(Qt::PartiallyChecked);
        break;
    default:
        setCheckState(Qt::Unchecked);
    }
}

void TvqcCheckBox::SetEditable(bool Editable)
{
    // With IsEditable off, m_readOnly keeps its value and the label turns grey whatever was asked
    // for.
    if (m_advOptions.IsEditable)
        m_readOnly = !Editable;
    SetTextColor(m_label, Editable && m_advOptions.IsEditable ? vqcBlack() : vqcGrey());
}

} // namespace zv

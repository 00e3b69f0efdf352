/*
 * Holds what the value and filter controls have in common: text colours, validation, panel
 * visibility and the way a filter value travels. On saving, the control's FilterValue goes through
 * the handler into its value tree; on restoring, the stored value goes back into ApplyFilterValue.
 * The handler's methods pass their work to the functions of the same name in zv, applied to its
 * own Tree.
 */
#include "components/vqcControls.h"

#include <QPalette>

namespace zv {

TvqcEditOptions& TvqcEditOptions::operator=(const TvqcEditOptions& other)
{
    // Fields are copied one by one and the owner stays, so a new field must be added here too.
    EditType = other.EditType;
    Decimals = other.Decimals;
    Suffix = other.Suffix;
    Prefix = other.Prefix;
    return *this;
}

void IvqcHandler::WriteValue(const QString& Path, const QString& Name, const QVariant& Value)
{
    // Without zv:: the name would find this member function instead of the free one.
    zv::WriteValue(Tree(), Path, Name, Value);
    Changed();
}

QVariant IvqcHandler::ReadValue(const QString& Path, const QString& Name)
{
    return zv::ReadValue(Tree(), Path, Name, 0);
}

bool IvqcHandler::ValueExists(const QString& Path, const QString& Name)
{
    return zv::ValueExists(Tree(), Path, Name);
}

quint8 IvqcHandler::ValueKind(const QString& Path, const QString& Name)
{
    return zv::ValueKind(Tree(), Path, Name);
}

void IvqcHandler::DeleteValue(const QString& Path, const QString& Name)
{
    zv::DeleteValue(Tree(), Path, Name);
}

QColor vqcBlack()
{
    return QColor(Qt::black);
}

QColor vqcRed()
{
    return QColor(255, 0, 0);
}

QColor vqcGrey()
{
    return QPalette().color(QPalette::Disabled, QPalette::WindowText);
}

void SetTextColor(QWidget* Widget, const QColor& Color)
{
    // m_label is a QPointer, so a label that was never set or is already deleted arrives here as
    // null.
    if (!Widget)
        return;
    QPalette palette = Widget->palette();
    // Widgets draw their text with different roles, so all three are set to suit labels, edits and
    // buttons alike.
    palette.setColor(QPalette::WindowText, Color);
    palette.setColor(QPalette::Text, Color);
    palette.setColor(QPalette::ButtonText, Color);
    Widget->setPalette(palette);
}

void TvqcValueBase::Validate(TvqValidateResult* Collector)
{
    if (!OnValidate)
        return;
    TvqValidateResult result;
    OnValidate(m_self, result);
    SetTextColor(m_label, result.Valid ? vqcBlack() : vqcRed());
    // The collector's Valid is only ever lowered here, so one failure outlasts later controls that
    // pass. The caller has to clear it before a new round.
    if (Collector && !result.Valid) {
        Collector->Valid = false;
        if (!result.Message.isEmpty())
            Collector->AddMessage(result.Message);
    }
}

void TvqcFilterBase::UpdatePanel(bool Show)
{
    if (!m_panel)
        return;
    bool visible = Show;
    if (!visible) {
        // A panel is hidden only when Show is false and no filter control directly on it holds a
        // value. Controls nested deeper are not looked at.
        for (QWidget* child : m_panel->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            const auto* control = dynamic_cast<const IvqcFilterControl*>(child);
            if (control && !control->IsEmpty()) {
                visible = true;
                break;
            }
        }
    }
    m_panel->setVisible(visible);
}

bool TvqcFilterBase::filterApplies(int Flags) const
{
    // Flags of 1, 2 or 3 pass, while 0 or 4 do not.
    return (Flags & 0x3) != 0 && TakesPartInFilter();
}

void TvqcFilterBase::SaveFilter(IvqcHandler& Handler, const QString& Path, int Flags, const QString& Name)
{
    if (!filterApplies(Flags))
        return;
    const QVariant value = FilterValue();
    // Without a value the stored entry is deleted, unless an object lies under that name, as it
    // may hold further values.
    if (value.isValid()) {
        Handler.WriteValue(Path, Name, value);
    } else if (Handler.ValueExists(Path, Name) && Handler.ValueKind(Path, Name) != jkObject) {
        // An emptied control must not get its old value back on restoring.
        Handler.DeleteValue(Path, Name);
        // WriteValue reports the change itself, but DeleteValue does not.
        Handler.Changed();
    }
}

void TvqcFilterBase::RestoreFilter(IvqcHandler& Handler, const QString& Path, int Flags, const QString& Name)
{
    if (!filterApplies(Flags))
        return;
    // Existence is checked first because ReadValue answers 0 for a missing entry, which would look
    // like a stored 0.
    if (Handler.ValueExists(Path, Name))
        ApplyFilterValue(Handler.ReadValue(Path, Name));
    else
        Clear();
}

} // namespace zv

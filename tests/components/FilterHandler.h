#pragma once

#include "components/vqcControls.h"

#include <QWidget>

namespace zv {

// A form data handler for the tests: it owns the value tree and counts the
// change notifications.
class Handler : public IvqcHandler
{
public:
    TJSONObject& Tree() override { return tree; }
    void Changed() override { ++changes; }

    TJSONObject tree;
    int changes = 0;
};

// What a handler does with a whole form: every filter control below the
// form saves or restores its value under its object name.
inline void SaveForm(QWidget& form, IvqcHandler& handler, const QString& path)
{
    for (QWidget* widget : form.findChildren<QWidget*>())
        if (auto* control = dynamic_cast<IvqcFilterControl*>(widget))
            control->SaveFilter(handler, path, 1, widget->objectName());
}

inline void RestoreForm(QWidget& form, IvqcHandler& handler, const QString& path)
{
    for (QWidget* widget : form.findChildren<QWidget*>())
        if (auto* control = dynamic_cast<IvqcFilterControl*>(widget))
            control->RestoreFilter(handler, path, 2, widget->objectName());
}

} // namespace zv

#pragma once

#include <QAction>
#include <QMenu>

// The menu item with this text, in the menu or one of its submenus.
inline QAction* findAction(QMenu* menu, const QString& text)
{
    for (QAction* action : menu->actions()) {
        if (action->text() == text)
            return action;
        if (action->menu())
            if (QAction* inner = findAction(action->menu(), text))
                return inner;
    }
    return nullptr;
}

#pragma once

#include "core/Datenmodul.h"

#include <QObject>

namespace zv {

class T_dataAdmin;
inline T_dataAdmin* _dataAdmin = nullptr;

// Administrator mode and the users of the database server.
// Created once at start in its fixed place in the order of the data modules.
class T_dataAdmin : public Datenmodul<T_dataAdmin>
{
    Q_OBJECT

public:
    explicit T_dataAdmin(QObject* parent = nullptr);

    bool AdminModus = false;

    // Switches administrator mode; switching it on shows "Admin !" in the
    // main window's status bar and enables "Sicherheitseinstellung".
    void _AdminModus_Setzen(bool Ein);
};

} // namespace zv

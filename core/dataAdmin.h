#pragma once

#include "core/Datenmodul.h"

#include <QObject>
#include <QString>

namespace zv {

class T_dataAdmin;
inline T_dataAdmin* _dataAdmin = nullptr;

// Administrator mode.
// Created once at start in its fixed place in the order of the data modules.
class T_dataAdmin : public Datenmodul<T_dataAdmin>
{
    Q_OBJECT

public:
    explicit T_dataAdmin(QObject* parent = nullptr);

    bool AdminModus = false;
    // The administrator password of the protected settings, as its hash
    // text: the clear password is kept nowhere.
    QString AdminPasswort;

    // True when text is the administrator password, with regard to case.
    bool passwortStimmt(const QString& text) const;

    // Opens TFAdmin modally; its modal result.
    int _AdminFenster_Zeigen();

    // Switches administrator mode; switching it on shows "Admin !" in the
    // main window's status bar and enables "Sicherheitseinstellung".
    void _AdminModus_Setzen(bool Ein);
};

} // namespace zv

#pragma once

#include "core/ApplicationGuardPWDlg.h"

#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QString>

#include <functional>

namespace zv::test {

// Logs in through the real login dialog: chooses the user, types the
// password and presses OK; returns the dialog's result.
inline int anmelden(TFrmApplicationGuardPWDlg& dlg, const QString& name, const QString& passwort)
{
    dlg.ComboBox->setCurrentIndex(dlg.ComboBox->findText(name));
    dlg.edPasswort->setText(passwort);
    dlg.btOk->click();
    return dlg.result();
}

// A dialog responder that logs in with the given user and hands every other
// dialog to `sonst` (without one, other dialogs are rejected).
inline std::function<int(QDialog&)> anmeldung(const QString& name, const QString& passwort,
                                               std::function<int(QDialog&)> sonst = {})
{
    return [name, passwort, sonst](QDialog& d) {
        if (auto* dlg = qobject_cast<TFrmApplicationGuardPWDlg*>(&d))
            return anmelden(*dlg, name, passwort);
        return sonst ? sonst(d) : int(QDialog::Rejected);
    };
}

} // namespace zv::test

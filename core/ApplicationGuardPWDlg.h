#pragma once

#include <QDialog>
#include <QStringList>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace zv {

// The login dialog of the rights component: a login name chosen from a
// list and a password.
class TFrmApplicationGuardPWDlg : public QDialog
{
    Q_OBJECT

public:
    explicit TFrmApplicationGuardPWDlg(QWidget* parent = nullptr);

    // Shows the dialog with names (sorted), Name chosen when it is among
    // them (without regard to case). True for OK; Password and Name then
    // hold what was entered, else both are "".
    static bool Execute(const QStringList& names, QString& password, bool userNameIsPassword, QString& name);

    QComboBox* ComboBox;
    QLineEdit* edPasswort;
    QPushButton* btOk;
    QPushButton* btAbbruch;

    void ComboBoxChange();
    void edPasswortChange();
    void btOkClick();

private:
    void updateOk();

    bool m_userNameIsPassword = false;
    bool m_taken = false;
    QString m_name;
    QString m_password;
};

} // namespace zv

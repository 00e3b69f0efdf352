#pragma once

#include "core/ApplicationGuardData.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace zv {

// The user dialog of the rights editor: display name, login name, password,
// group, working folder and the two permissions of one user.
class TFrmApplicationGuardUser : public QDialog
{
    Q_OBJECT

public:
    explicit TFrmApplicationGuardUser(const TUserEditRec& rec, QWidget* parent = nullptr);

    // Shows the dialog modally on a copy of rec and copies it back (also
    // after Cancel). True for OK.
    static bool Execute(TUserEditRec& rec);

    QLineEdit* edBenutzer;
    QLineEdit* edAnmeldeName;
    QLineEdit* edPasswort;
    QComboBox* lckGruppe;
    QLineEdit* edVerzeichnis;
    QToolButton* btSelectDirectory;
    QCheckBox* cbxUserAender;
    QCheckBox* cbxProgrammAendern;
    QPushButton* btOk;
    QPushButton* btAbbruch;
    QPushButton* btExtraButton;

    TUserEditRec& Rec() { return m_rec; }

    void edPasswordChange();
    // The login name of the built-in administrator is refused: false after
    // the warning, with the focus back on the field.
    bool edAnmeldeNameExit();
    void btSelectDirectoryClick();
    void btOkClick();
    void btExtraButtonClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fillControls();
    void writeRecord();
    bool isAdminName(const QString& name) const;

    TUserEditRec m_rec;
};

} // namespace zv

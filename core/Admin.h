#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace zv {

// Switches administrator mode on (after the administrator password) or off.
class TFAdmin : public QDialog
{
    Q_OBJECT

public:
    explicit TFAdmin(QWidget* parent = nullptr);

    QLabel* lblHinweis;
    QLabel* lblStatus;
    QLabel* lblPasswort;
    QLineEdit* edPasswort;
    QPushButton* btnOK;
    QPushButton* btnAbbrechen;

    // Enables the button exactly when the text is the administrator password.
    void edPasswortChange();
    // Toggles the mode and closes with OK.
    void btnOKClick();
};

} // namespace zv

/*
 * Builds the dialog that switches administrator mode on after a password, or off without one. The
 * constructor reads the mode once and derives the texts, the visible fields and the first state of
 * the OK button from it. While the mode is off, each change of the password text is checked
 * through _dataAdmin and decides whether OK can be pressed. The click then flips the mode and
 * accepts the dialog.
 */
#include "core/Admin.h"

#include "core/Programm.h"
#include "core/dataAdmin.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace zv {

TFAdmin::TFAdmin(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FAdmin"));
    setWindowTitle(QStringLiteral("Administrator-Formular"));
    // Without _dataAdmin the dialog presents the mode as not active.
    const bool ein = _dataAdmin && _dataAdmin->AdminModus;

    lblHinweis = new QLabel(QStringLiteral("Der Programmzugang nur für Entwickler.") + kCrLf
                                + QStringLiteral("Unbefugte könnten durch falsche Einstellungen Schaden anrichten!!!"),
                            this);
    lblHinweis->setObjectName(QStringLiteral("lblHinweis"));
    lblStatus = new QLabel(ein ? QStringLiteral("Der Administrator-Modus ist aktiv.") : QStringLiteral("Der Administrator-Modus ist nicht aktiv."),
                           this);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    QFont fett = lblStatus->font();
    fett.setBold(true);
    lblStatus->setFont(fett);
    lblPasswort = new QLabel(QStringLiteral("Admin-Passwort:"), this);
    lblPasswort->setObjectName(QStringLiteral("lblPasswort"));
    edPasswort = new QLineEdit(this);
    edPasswort->setObjectName(QStringLiteral("edPasswort"));
    edPasswort->setEchoMode(QLineEdit::Password);
    lblPasswort->setBuddy(edPasswort);
    btnOK = new QPushButton(ein ? QStringLiteral("Admin-Modus auschalten") : QStringLiteral("Admin-Modus einschalten"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    // Switching off needs no password, so the button starts enabled; otherwise it waits for a
    // matching text.
    btnOK->setEnabled(ein);
    btnAbbrechen = new QPushButton(QStringLiteral("Abbrechen"), this);
    btnAbbrechen->setObjectName(QStringLiteral("btnAbbrechen"));
    lblPasswort->setVisible(!ein);
    edPasswort->setVisible(!ein);

    auto* layout = new QGridLayout(this);
    layout->addWidget(lblHinweis, 0, 0, 1, 2);
    layout->addWidget(lblStatus, 1, 0, 1, 2);
    layout->addWidget(lblPasswort, 2, 0);
    layout->addWidget(edPasswort, 2, 1);
    auto* knoepfe = new QHBoxLayout;
    knoepfe->addStretch();
    knoepfe->addWidget(btnOK);
    knoepfe->addWidget(btnAbbrechen);
    layout->addLayout(knoepfe, 3, 0, 1, 2);

    connect(edPasswort, &QLineEdit::textChanged, this, &TFAdmin::edPasswortChange);
    connect(btnOK, &QPushButton::clicked, this, &TFAdmin::btnOKClick);
    connect(btnAbbrechen, &QPushButton::clicked, this, &QDialog::reject);
}

void TFAdmin::edPasswortChange()
{
    // Without _dataAdmin no text can match and the button stays disabled.
    btnOK->setEnabled(_dataAdmin && _dataAdmin->passwortStimmt(edPasswort->text()));
}

void TFAdmin::btnOKClick()
{
    // The mode is read again at the click rather than taken from the constructor, so the flip
    // starts from its current value.
    if (_dataAdmin)
        _dataAdmin->_AdminModus_Setzen(!_dataAdmin->AdminModus);
    accept();
}

} // namespace zv

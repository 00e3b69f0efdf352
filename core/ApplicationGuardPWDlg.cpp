/*
 * Asks for a login name and a password in a modal dialog and hands both back as strings. Execute
 * builds the dialog, fills the name list and runs it through prompts(); the change handlers
 * meanwhile keep OK disabled until both values are there. btOkClick copies the entries into
 * members, which Execute reads once the dialog has closed. The entries are not checked against any
 * user here.
 */
#include "core/ApplicationGuardPWDlg.h"

#include "platform/Prompt.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace zv {

TFrmApplicationGuardPWDlg::TFrmApplicationGuardPWDlg(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("FrmApplicationGuardPWDlg"));
    setWindowTitle(QStringLiteral("Paßwortabfrage"));

    ComboBox = new QComboBox(this);
    ComboBox->setObjectName(QStringLiteral("ComboBox"));
    ComboBox->setEditable(false);
    ComboBox->setMinimumWidth(220);
    edPasswort = new QLineEdit(this);
    edPasswort->setObjectName(QStringLiteral("edPasswort"));
    edPasswort->setEchoMode(QLineEdit::Password);
    btOk = new QPushButton(QStringLiteral("&OK"), this);
    btOk->setObjectName(QStringLiteral("btOk"));
    btOk->setDefault(true);
    btOk->setEnabled(false);
    btAbbruch = new QPushButton(QStringLiteral("&Abbrechen"), this);
    btAbbruch->setObjectName(QStringLiteral("btAbbruch"));

    auto* lbName = new QLabel(QStringLiteral("&Benutzername"), this);
    lbName->setBuddy(ComboBox);
    auto* lbPasswort = new QLabel(QStringLiteral("&Passwort"), this);
    lbPasswort->setBuddy(edPasswort);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btOk);
    buttons->addWidget(btAbbruch);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lbName);
    layout->addWidget(ComboBox);
    layout->addWidget(lbPasswort);
    layout->addWidget(edPasswort);
    layout->addSpacing(8);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize); // fixed single border

    connect(edPasswort, &QLineEdit::textChanged, this, &TFrmApplicationGuardPWDlg::edPasswortChange);
    connect(btOk, &QPushButton::clicked, this, &TFrmApplicationGuardPWDlg::btOkClick);
    connect(btAbbruch, &QPushButton::clicked, this, &QDialog::reject);
}

void TFrmApplicationGuardPWDlg::updateOk()
{
    btOk->setEnabled(!edPasswort->text().isEmpty() && !ComboBox->currentText().isEmpty());
}

// In the mode where the user name serves as password, choosing a name fills the password field as
// well. updateOk is called directly too, since outside that mode a new name alone can decide
// whether OK is allowed.
void TFrmApplicationGuardPWDlg::ComboBoxChange()
{
    if (m_userNameIsPassword)
        edPasswort->setText(ComboBox->currentText());
    updateOk();
}

void TFrmApplicationGuardPWDlg::edPasswortChange()
{
    updateOk();
}

void TFrmApplicationGuardPWDlg::btOkClick()
{
    // The method is public and can be called without a click on the button, so the rule of
    // updateOk is enforced here again.
    if (!btOk->isEnabled())
        return;
    m_name = ComboBox->currentText();
    m_password = edPasswort->text();
    m_taken = true;
    accept();
}

bool TFrmApplicationGuardPWDlg::Execute(const QStringList& names, QString& password, bool userNameIsPassword,
                                        QString& name)
{
    TFrmApplicationGuardPWDlg dialog;
    dialog.m_userNameIsPassword = userNameIsPassword;
    QStringList sorted = names;
    std::stable_sort(sorted.begin(), sorted.end(), [](const QString& a, const QString& b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    dialog.ComboBox->addItems(sorted);
    // Stays -1 when the preset name is not in the list; the combo box then shows no choice and OK
    // stays disabled until one is made. With several matches that differ only in case the first
    // one wins.
    int index = -1;
    for (int i = 0; i < sorted.size(); ++i) {
        if (sorted.at(i).compare(name, Qt::CaseInsensitive) == 0) {
            index = i;
            break;
        }
    }
    // Choosing the preset name is no change by the user.
    dialog.ComboBox->setCurrentIndex(index);
    connect(dialog.ComboBox, &QComboBox::currentIndexChanged, &dialog, &TFrmApplicationGuardPWDlg::ComboBoxChange);
    dialog.updateOk();

    const bool ok = prompts().execDialog(dialog) == QDialog::Accepted;
    // The dialog may end as accepted without btOkClick having run; m_taken is then still false and
    // the values are read straight from the controls.
    if (ok && !dialog.m_taken) {
        dialog.m_name = dialog.ComboBox->currentText();
        dialog.m_password = dialog.edPasswort->text();
    }
    name = ok ? dialog.m_name : QString();
    password = ok ? dialog.m_password : QString();
    return ok;
}

} // namespace zv

#include "core/ChangePasswort.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace zv {

TfChangePasswort::TfChangePasswort(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("fChangePasswort"));
    setWindowTitle(QStringLiteral("Passwort Änderung"));
    lblNeuesPasswort = new QLabel(QStringLiteral("&Neues Passwort"), this);
    lblNeuesPasswort->setObjectName(QStringLiteral("lblNeuesPasswort"));
    EdNeuesPasswort = new QLineEdit(this);
    EdNeuesPasswort->setObjectName(QStringLiteral("EdNeuesPasswort"));
    EdNeuesPasswort->setEchoMode(QLineEdit::Password);
    lblNeuesPasswort->setBuddy(EdNeuesPasswort);
    lblKontrolle = new QLabel(QStringLiteral("&Bestätigung"), this);
    lblKontrolle->setObjectName(QStringLiteral("lblKontrolle"));
    edKontrolle = new QLineEdit(this);
    edKontrolle->setObjectName(QStringLiteral("edKontrolle"));
    edKontrolle->setEchoMode(QLineEdit::Password);
    lblKontrolle->setBuddy(edKontrolle);
    btsave = new QPushButton(QStringLiteral("&Ok"), this);
    btsave->setObjectName(QStringLiteral("btsave"));
    btsave->setDefault(true);
    btsave->setEnabled(false);
    BtEnde = new QPushButton(QStringLiteral("A&bbrechen"), this);
    BtEnde->setObjectName(QStringLiteral("BtEnde"));

    auto* layout = new QGridLayout(this);
    layout->addWidget(lblNeuesPasswort, 0, 0);
    layout->addWidget(EdNeuesPasswort, 0, 1);
    layout->addWidget(lblKontrolle, 1, 0);
    layout->addWidget(edKontrolle, 1, 1);
    auto* knoepfe = new QHBoxLayout;
    knoepfe->addStretch();
    knoepfe->addWidget(btsave);
    knoepfe->addWidget(BtEnde);
    layout->addLayout(knoepfe, 2, 0, 1, 2);
    setMinimumWidth(320);

    edKontrolle->installEventFilter(this);
    connect(EdNeuesPasswort, &QLineEdit::textChanged, this, &TfChangePasswort::pruefen);
    connect(edKontrolle, &QLineEdit::textChanged, this, &TfChangePasswort::pruefen);
    connect(btsave, &QPushButton::clicked, this, &TfChangePasswort::btsaveClick);
    connect(BtEnde, &QPushButton::clicked, this, &QDialog::reject);
}

void TfChangePasswort::pruefen()
{
    btsave->setEnabled(!EdNeuesPasswort->text().isEmpty() && edKontrolle->text() == EdNeuesPasswort->text());
}

void TfChangePasswort::btsaveClick()
{
    if (!btsave->isEnabled())
        return;
    NeuesPasswort = EdNeuesPasswort->text();
    accept();
}

bool TfChangePasswort::eventFilter(QObject* watched, QEvent* event)
{
    // The confirmation comes second: with no new password yet, the focus
    // goes back to it.
    if (watched == edKontrolle && event->type() == QEvent::FocusIn && EdNeuesPasswort->text().isEmpty())
        QTimer::singleShot(0, EdNeuesPasswort, [this] { EdNeuesPasswort->setFocus(); });
    return QDialog::eventFilter(watched, event);
}

} // namespace zv

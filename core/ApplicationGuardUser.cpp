/*
 * Edits one user record in a modal dialog. The record is held as a copy: fillControls shows it,
 * writeRecord reads the controls back into it, and Execute returns it to the caller. OK passes
 * through a chain of checks, from the required fields and the administrator's name to the text
 * check and a veto by the guard's event handler, before the dialog closes. The table of users is
 * not touched here; storing the record is left to the caller.
 */
#include "core/ApplicationGuardUser.h"

#include "core/ApplicationGuard.h"
#include "platform/Prompt.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QToolButton>
#include <QVBoxLayout>

namespace zv {

TFrmApplicationGuardUser::TFrmApplicationGuardUser(const TUserEditRec& rec, QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::WindowSystemMenuHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_rec(rec)
{
    setObjectName(QStringLiteral("FrmApplicationGuardUser"));
    setWindowTitle(QStringLiteral("Benutzer neu / bearbeiten"));
    setMinimumSize(289, 350);

    // "~" separates the values of the stored rows: it never gets into a text.
    auto* ohneTilde = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[^~]*")), this);
    auto edit = [this, ohneTilde](const char* name) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        e->setValidator(ohneTilde);
        return e;
    };
    edBenutzer = edit("edBenutzer");
    edAnmeldeName = edit("edAnmeldeName");
    edPasswort = edit("edPasswort");
    edPasswort->setEchoMode(QLineEdit::Password);
    lckGruppe = new QComboBox(this);
    lckGruppe->setObjectName(QStringLiteral("lckGruppe"));
    lckGruppe->setEditable(false);
    edVerzeichnis = edit("edVerzeichnis");
    btSelectDirectory = new QToolButton(this);
    btSelectDirectory->setObjectName(QStringLiteral("btSelectDirectory"));
    btSelectDirectory->setText(QStringLiteral("..."));
    cbxUserAender = new QCheckBox(QStringLiteral("Darf Benutzereinstellungen ändern"), this);
    cbxUserAender->setObjectName(QStringLiteral("cbxUserAender"));
    cbxProgrammAendern = new QCheckBox(QStringLiteral("Darf Sicherheits&einstellungen ändern"), this);
    cbxProgrammAendern->setObjectName(QStringLiteral("cbxProgrammAendern"));
    btOk = new QPushButton(QStringLiteral("&OK"), this);
    btOk->setObjectName(QStringLiteral("btOk"));
    btOk->setDefault(true);
    btAbbruch = new QPushButton(QStringLiteral("A&bbrechen"), this);
    btAbbruch->setObjectName(QStringLiteral("btAbbruch"));
    btExtraButton = new QPushButton(this);
    btExtraButton->setObjectName(QStringLiteral("btExtraButton"));

    auto* layout = new QVBoxLayout(this);
    // Puts a label above its control and makes the control the label's buddy, so that the &
    // shortcut in the label text moves the focus there. An extra widget shares the control's row,
    // with the control taking the spare width.
    auto feld = [this, layout](const QString& text, QWidget* control, QWidget* extra = nullptr) {
        auto* label = new QLabel(text, this);
        label->setBuddy(control);
        layout->addWidget(label);
        if (!extra) {
            layout->addWidget(control);
            return;
        }
        auto* zeile = new QHBoxLayout;
        zeile->addWidget(control, 1);
        zeile->addWidget(extra);
        layout->addLayout(zeile);
    };
    feld(QStringLiteral("&Benutzer"), edBenutzer);
    feld(QStringLiteral("&Anmeldename (erforderlich)"), edAnmeldeName);
    feld(QStringLiteral("&Passwort (erforderlich)"), edPasswort);
    feld(QStringLiteral("&Sicherheits-Gruppe (erforderlich)"), lckGruppe);
    feld(QStringLiteral("Arbeitsver&zeichnis"), edVerzeichnis, btSelectDirectory);
    layout->addWidget(cbxUserAender);
    layout->addWidget(cbxProgrammAendern);
    layout->addStretch();
    auto* knoepfe = new QHBoxLayout;
    knoepfe->addWidget(btExtraButton);
    knoepfe->addStretch();
    knoepfe->addWidget(btOk);
    knoepfe->addWidget(btAbbruch);
    layout->addLayout(knoepfe);

    // Filled before the signals are connected, so the first values set off no handlers;
    // fillControls sets the state of OK itself at its end.
    fillControls();

    connect(edAnmeldeName, &QLineEdit::textChanged, this, &TFrmApplicationGuardUser::edPasswordChange);
    connect(edPasswort, &QLineEdit::textChanged, this, &TFrmApplicationGuardUser::edPasswordChange);
    connect(lckGruppe, &QComboBox::currentIndexChanged, this, &TFrmApplicationGuardUser::edPasswordChange);
    connect(btSelectDirectory, &QToolButton::clicked, this, &TFrmApplicationGuardUser::btSelectDirectoryClick);
    connect(btOk, &QPushButton::clicked, this, &TFrmApplicationGuardUser::btOkClick);
    connect(btAbbruch, &QPushButton::clicked, this, &QDialog::reject);
    connect(btExtraButton, &QPushButton::clicked, this, &TFrmApplicationGuardUser::btExtraButtonClick);
    edAnmeldeName->installEventFilter(this);
}

void TFrmApplicationGuardUser::fillControls()
{
    // setText does not run the validator of a line edit, so the separator has to be taken out by
    // hand here.
    const auto ohneTilde = [](QString text) { return text.remove(u'~'); };
    edBenutzer->setText(ohneTilde(m_rec.Name));
    edAnmeldeName->setText(ohneTilde(m_rec.AnmeldeName));
    edPasswort->setText(ohneTilde(m_rec.Passwort));
    edVerzeichnis->setText(ohneTilde(m_rec.Arbeitsverzeichnis));
    cbxUserAender->setChecked(m_rec.UserAendern);
    cbxProgrammAendern->setChecked(m_rec.ProgrammAendern);
    const QSignalBlocker block(lckGruppe);
    lckGruppe->clear();
    for (const QString& name : m_rec.GruppenListe.split(u'\n', Qt::SkipEmptyParts))
        lckGruppe->addItem(QString(name).remove(u'\r'));
    // A group name that is not in the list gives -1, which leaves the box without a choice and so
    // keeps OK disabled.
    lckGruppe->setCurrentIndex(lckGruppe->findText(m_rec.GruppenName, Qt::MatchFixedString | Qt::MatchCaseSensitive));
    const TApplicationGuard* guard = m_rec.Guard;
    btExtraButton->setText(guard ? guard->ExtraButtonCaption() : QStringLiteral("&Extras"));
    btExtraButton->setVisible(guard && guard->ExtraButtonVisible());
    edPasswordChange();
}

void TFrmApplicationGuardUser::writeRecord()
{
    m_rec.Name = edBenutzer->text();
    m_rec.AnmeldeName = edAnmeldeName->text();
    m_rec.Passwort = edPasswort->text();
    m_rec.Arbeitsverzeichnis = edVerzeichnis->text();
    m_rec.UserAendern = cbxUserAender->isChecked();
    m_rec.ProgrammAendern = cbxProgrammAendern->isChecked();
    m_rec.GruppenName = lckGruppe->currentText();
}

void TFrmApplicationGuardUser::edPasswordChange()
{
    // Only a new user, marked by Nummer -1, needs a password. For an existing one the empty field
    // is allowed, because the rights editor then keeps the stored password.
    btOk->setEnabled(!edAnmeldeName->text().isEmpty() && !lckGruppe->currentText().isEmpty()
                     && (m_rec.Nummer != -1 || !edPasswort->text().isEmpty()));
}

bool TFrmApplicationGuardUser::isAdminName(const QString& name) const
{
    // Without a guard, or with an empty administrator name, no login name is refused.
    const QString admin = m_rec.Guard ? m_rec.Guard->AdminName() : QString();
    return !admin.isEmpty() && name.compare(admin, Qt::CaseInsensitive) == 0;
}

bool TFrmApplicationGuardUser::edAnmeldeNameExit()
{
    if (!isAdminName(edAnmeldeName->text()))
        return true;
    warning(QStringLiteral("Dieser Anmeldename ist bereits vergeben!\rBitte verwenden sie einen anderen Anmeldename!"));
    edAnmeldeName->setFocus();
    return false;
}

bool TFrmApplicationGuardUser::eventFilter(QObject* watched, QEvent* event)
{
    // Leaving the field checks the login name, except on the way to the cancel button: someone who
    // wants to give up must not be held by the warning.
    if (watched == edAnmeldeName && event->type() == QEvent::FocusOut
        && QApplication::focusWidget() != btAbbruch && isVisible()) {
        // The box opens after the focus change has finished.
        QMetaObject::invokeMethod(
            this,
            [this] {
                // Asked again because the focus or the visibility may have changed by the time the
                // queued call runs.
                if (isVisible() && QApplication::focusWidget() != btAbbruch)
                    edAnmeldeNameExit();
            },
            Qt::QueuedConnection);
    }
    return QDialog::eventFilter(watched, event);
}

void TFrmApplicationGuardUser::btSelectDirectoryClick()
{
    const QString start = m_rec.Guard ? m_rec.Guard->InitialUserWorkDir() : QString();
    const QString ordner = prompts().chooseFolder(QStringLiteral("Arbeitsverzeichnis"), start);
    // An empty result leaves the old folder in place. A chosen path loses its ~ here, since
    // setText goes past the validator.
    if (!ordner.isEmpty())
        edVerzeichnis->setText(QString(ordner).remove(u'~'));
}

void TFrmApplicationGuardUser::btOkClick()
{
    if (!btOk->isEnabled())
        return;
    // The administrator's name is refused here too: OK may be reached
    // without leaving the field.
    if (!edAnmeldeNameExit())
        return;
    // A pasted text may hold a line break or another control character.
    for (QLineEdit* e : {edBenutzer, edAnmeldeName, edPasswort, edVerzeichnis}) {
        if (!CheckRightsText(e->text())) {
            e->setFocus();
            return;
        }
    }
    // The record is written before event 21 so that the handler sees the entered values. A
    // negative answer keeps the dialog open with its entries.
    writeRecord();
    if (m_rec.Guard && m_rec.Guard->DoEvent(21, m_rec) < 0)
        return;
    accept();
}

void TFrmApplicationGuardUser::btExtraButtonClick()
{
    // The controls go into the record before event 20 and are filled again afterwards, so the
    // handler works on what is on the screen and any change it made to the record shows up in the
    // dialog.
    writeRecord();
    if (m_rec.Guard)
        m_rec.Guard->DoEvent(20, m_rec);
    fillControls();
}

bool TFrmApplicationGuardUser::Execute(TUserEditRec& rec)
{
    TFrmApplicationGuardUser dialog(rec);
    const bool ok = prompts().execDialog(dialog) == QDialog::Accepted;
    // Copied back whatever the answer was: btExtraButtonClick or a refused OK may have written the
    // record before a Cancel, so the caller must go by the result, not by rec.
    rec = dialog.m_rec;
    return ok;
}

} // namespace zv

/*
 * Shows a prepared e-mail for checking and hands it to the mail function on request. vorbelegen()
 * fills the fields and btnSendenClick() reads them back, so what the user changed in between is
 * what goes out. The attachment list holds plain file paths, which the context menu adds or
 * removes and which are checked on disk when sending. After a successful hand-over or a cancel the
 * window closes and frees itself; after a failure it stays open.
 */
#include "activities/EMail.h"

#include "core/Programm.h"
#include "platform/Mail.h"
#include "platform/Prompt.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QTextEdit>
#include <QVBoxLayout>

namespace zv {

TFEMail::TFEMail(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FEMail"));
    setWindowTitle(QStringLiteral("E-Mail versenden"));
    // Closing deletes the object, so the window has to be created with new and must not be used
    // once it has closed.
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);

    Panel1 = new QFrame(this);
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Label1 = new QLabel(QStringLiteral("automatisch generiertes E-Mail "), Panel1);
    Label2 = new QLabel(QStringLiteral("von Ereignis:"), Panel1);
    lEreignis = new QLabel(Panel1);
    lEreignis->setObjectName(QStringLiteral("lEreignis"));
    QFont fett = lEreignis->font();
    fett.setBold(true);
    lEreignis->setFont(fett);
    auto* kopf = new QHBoxLayout(Panel1);
    kopf->addWidget(Label1);
    kopf->addWidget(Label2);
    kopf->addWidget(lEreignis, 1);

    Label26 = new QLabel(QStringLiteral("Empfanger:"), this);
    edEmpfaenger = new QLineEdit(this);
    edEmpfaenger->setObjectName(QStringLiteral("edEmpfaenger"));
    Label27 = new QLabel(QStringLiteral("Betreff:"), this);
    edBetreff = new QLineEdit(this);
    edBetreff->setObjectName(QStringLiteral("edBetreff"));
    Label28 = new QLabel(QStringLiteral("Text:"), this);
    edRichtEdit = new QTextEdit(this);
    edRichtEdit->setObjectName(QStringLiteral("edRichtEdit"));
    // Pasted formatting is dropped on entry, since btnSendenClick takes the plain text anyway.
    edRichtEdit->setAcceptRichText(false);
    Label20 = new QLabel(QStringLiteral("Anhang:"), this);
    lbAnhang = new QListWidget(this);
    lbAnhang->setObjectName(QStringLiteral("lbAnhang"));
    // The list emits customContextMenuRequested only under this policy; the lambda connected below
    // needs it to open mnuAnhang.
    lbAnhang->setContextMenuPolicy(Qt::CustomContextMenu);
    lbAnhang->setMaximumHeight(90);

    mnuAnhang = new QMenu(this);
    mnuAnhang->setObjectName(QStringLiteral("mnuAnhang"));
    mnuAnhangHinzu = mnuAnhang->addAction(QStringLiteral("hinzufügen"));
    mnuAnhangHinzu->setObjectName(QStringLiteral("mnuAnhangHinzu"));
    mnuAnhangEntfernen = mnuAnhang->addAction(QStringLiteral("entfernen"));
    mnuAnhangEntfernen->setObjectName(QStringLiteral("mnuAnhangEntfernen"));

    btnAbbruch = new QPushButton(QStringLiteral("Abbrechen"), this);
    btnAbbruch->setObjectName(QStringLiteral("btnAbbruch"));
    btnAbbruch->setAutoDefault(false);
    btnSenden = new QPushButton(QStringLiteral("Senden"), this);
    btnSenden->setObjectName(QStringLiteral("btnSenden"));
    btnSenden->setDefault(true);

    auto* felder = new QGridLayout;
    felder->addWidget(Label26, 0, 0);
    felder->addWidget(edEmpfaenger, 0, 1);
    felder->addWidget(Label27, 1, 0);
    felder->addWidget(edBetreff, 1, 1);
    felder->addWidget(Label28, 2, 0, Qt::AlignTop);
    felder->addWidget(edRichtEdit, 2, 1);
    felder->addWidget(Label20, 3, 0, Qt::AlignTop);
    felder->addWidget(lbAnhang, 3, 1);
    felder->setRowStretch(2, 1);
    felder->setColumnStretch(1, 1);

    auto* knoepfe = new QHBoxLayout;
    knoepfe->addStretch(1);
    knoepfe->addWidget(btnSenden);
    knoepfe->addWidget(btnAbbruch);

    auto* haupt = new QVBoxLayout(this);
    haupt->addWidget(Panel1);
    haupt->addLayout(felder, 1);
    haupt->addLayout(knoepfe);

    connect(btnSenden, &QPushButton::clicked, this, &TFEMail::btnSendenClick);
    connect(btnAbbruch, &QPushButton::clicked, this, &TFEMail::btnAbbruchClick);
    connect(mnuAnhangHinzu, &QAction::triggered, this, &TFEMail::mnuAnhangHinzuClick);
    connect(mnuAnhangEntfernen, &QAction::triggered, this, &TFEMail::mnuAnhangEntfernenClick);
    connect(mnuAnhang, &QMenu::aboutToShow, this, &TFEMail::mnuAnhangPopup);
    connect(lbAnhang, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { mnuAnhang->popup(lbAnhang->viewport()->mapToGlobal(p)); });

    resize(520, 420);
    // Centres the window, which needs the size set just before. On a free area of 1920 x 1040
    // starting at 0,0 the centre is 959,519; less the window's own centre 259,209 the top left
    // corner lands at 700,310.
    if (const QScreen* s = QApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
    btnSenden->setFocus();
}

void TFEMail::vorbelegen(const QString& Ereignis, const QString& Empfaenger, const QString& Betreff, const QString& Text,
                         const QStringList& Anhang)
{
    lEreignis->setText(Ereignis);
    edEmpfaenger->setText(Empfaenger);
    edBetreff->setText(Betreff);
    edRichtEdit->setPlainText(Text);
    // A second call replaces the attachments of the first instead of adding to them.
    lbAnhang->clear();
    lbAnhang->addItems(Anhang);
}

void TFEMail::btnSendenClick()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    MailNachricht nachricht;
    const QString empfaenger = edEmpfaenger->text().trimmed();
    // Without a recipient the mail is still made, with an empty recipient list.
    if (!empfaenger.isEmpty()) {
        MailEmpfaenger e;
        empfaengerAufloesen(empfaenger, e);
        // Set after the lookup, so the typed text goes along whatever that call wrote into e.
        e.eingabe = empfaenger;
        nachricht.empfaenger.append(e);
    }
    nachricht.betreff = edBetreff->text();
    nachricht.text = edRichtEdit->toPlainText();
    for (int i = 0; i < lbAnhang->count(); ++i) {
        const QString pfad = lbAnhang->item(i)->text();
        if (pfad.trimmed().isEmpty())
            continue;
        // A path that is missing or a directory costs a warning, not the mail: of three entries
        // with the second gone, the first and third are attached.
        if (QFileInfo(pfad).isFile()) {
            nachricht.anhaenge.append(pfad);
            continue;
        }
        // Override cursors stack, so the wait cursor is taken off for the message and put back
        // after it; each set needs its restore.
        QApplication::restoreOverrideCursor();
        prompts().message(PromptKind::Warning, QStringLiteral("Die Datei ") + pfad + kCrLf
                                                   + QStringLiteral("konnte nicht an das E-Mail angehängt werden!"));
        QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    // The composer shows the mail to the user, who sends it from there.
    const int ergebnis = mailSenden(nachricht, true);
    QApplication::restoreOverrideCursor();
    if (ergebnis != mailcode::Erfolg) {
        // The window stays open, so the prepared mail is not lost.
        prompts().message(PromptKind::Error, QStringLiteral("Fehler beim Erstellen des E-Mails!"));
        return;
    }
    close();
}

void TFEMail::btnAbbruchClick()
{
    close();
}

void TFEMail::mnuAnhangPopup()
{
    mnuAnhangEntfernen->setEnabled(lbAnhang->count() > 0);
}

void TFEMail::mnuAnhangHinzuClick()
{
    const QString datei = prompts().openFile(QStringLiteral("Anhang hinzufügen"));
    if (datei.isEmpty())
        return;
    // Stored as an absolute path, so the check when sending does not depend on the working
    // directory at that time.
    lbAnhang->addItem(QFileInfo(datei).absoluteFilePath());
}

void TFEMail::mnuAnhangEntfernenClick()
{
    const int zeile = lbAnhang->currentRow();
    // A row can be current without being selected; only a selected entry is removed.
    if (zeile < 0 || !lbAnhang->currentItem() || !lbAnhang->currentItem()->isSelected())
        return;
    // takeItem only detaches the item from the list, so it has to be deleted here.
    delete lbAnhang->takeItem(zeile);
}

} // namespace zv

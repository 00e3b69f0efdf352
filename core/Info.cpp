/*
 * Shows a modal window with the program version, the text of recent changes and the paths in use.
 * anzeigen drives it: the constructor builds the controls, FormCreate fills them, and the window
 * is deleted after it closes. The changes text is read-only until the Insert key unlocks it in
 * eventFilter, which sets m_bearbeitet. When that flag is set, done writes the text back to the
 * same readme file it was read from.
 */
#include "core/Info.h"

#include "core/Haupt.h"
#include "core/Programm.h"
#include "core/ShellHelfer.h"
#include "core/dataVersion.h"
#include "database/Connection.h"
#include "platform/Prompt.h"

#include <QCoreApplication>
#include <QFile>
#include <QGroupBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSaveFile>
#include <QStringDecoder>
#include <QVBoxLayout>

namespace zv {

namespace {

// The value can be selected with the mouse, so that a path can be copied.
QLabel* laufzeitWert(QWidget* parent, const QString& name)
{
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return l;
}

// The readme may come from older installations in the Windows code page;
// text that is not valid UTF-8 is read as such.
QString textLesen(const QByteArray& bytes)
{
    // hasError is meaningful only after the decoding, so the text is converted first. A lone byte
    // FC, for instance, is not valid UTF-8, and the whole text is then decoded again as Latin-1,
    // where it is "ü".
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8(bytes);
    if (!utf8.hasError())
        return text;
    QStringDecoder latin(QStringDecoder::Latin1);
    return latin(bytes);
}

} // namespace

TFInfo::TFInfo(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FInfo"));
    setWindowTitle(QStringLiteral("Info"));
    auto* layout = new QVBoxLayout(this);

    auto* kontakt = new QLabel(this);
    kontakt->setObjectName(QStringLiteral("lKontakt"));
    // The label shows rich text, so the version is escaped; otherwise a "<" in it would be taken
    // as the start of a tag.
    kontakt->setText(QStringLiteral("<b>Zelvaris</b> – Kontakt- und Aktivitätsverwaltung für den Vertrieb<br>"
                                    "Version %1<br>"
                                    "Fehler und Wünsche melden Sie bitte über „System / Fehler melden“.")
                         .arg(_dataVersion ? _dataVersion->VersionText.toHtmlEscaped() : QString()));
    layout->addWidget(kontakt);

    layout->addWidget(new QLabel(QStringLiteral("letzte Änderungen:"), this));
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Lets eventFilter see key presses before the memo handles them.
    Memo1->installEventFilter(this);
    layout->addWidget(Memo1, 1);

    auto* laufzeit = new QGroupBox(QStringLiteral(" Laufzeitdaten "), this);
    laufzeit->setObjectName(QStringLiteral("gbLaufzeit"));
    auto* form = new QFormLayout(laufzeit);
    lLaufzeitProgramm = laufzeitWert(laufzeit, QStringLiteral("lLaufzeitProgramm"));
    lLaufzeitDB = laufzeitWert(laufzeit, QStringLiteral("lLaufzeitDB"));
    lLaufzeitIni = laufzeitWert(laufzeit, QStringLiteral("lLaufzeitIni"));
    form->addRow(QStringLiteral("Programm:"), lLaufzeitProgramm);
    form->addRow(QStringLiteral("Datenbank:"), lLaufzeitDB);
    form->addRow(QStringLiteral("Konfigurationsdatei:"), lLaufzeitIni);
    btnOpenIni = new QPushButton(QStringLiteral("Konfigurationsdatei öffnen"), laufzeit);
    btnOpenIni->setObjectName(QStringLiteral("btnOpenIni"));
    form->addRow(QString(), btnOpenIni);
    layout->addWidget(laufzeit);

    auto* unten = new QHBoxLayout;
    unten->addStretch();
    BtEnde = new QPushButton(QStringLiteral("Ende"), this);
    BtEnde->setObjectName(QStringLiteral("BtEnde"));
    unten->addWidget(BtEnde);
    layout->addLayout(unten);

    connect(BtEnde, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnOpenIni, &QPushButton::clicked, this, &TFInfo::btnOpenIniClick);
    resize(520, 460);
}

QString TFInfo::readmeDatei()
{
    return Programm::ordner() + QStringLiteral("readme.txt");
}

void TFInfo::FormCreate()
{
    lLaufzeitProgramm->setText(QCoreApplication::applicationFilePath());
    // Stays empty when there is no main window or no connection object.
    lLaufzeitDB->setText(FHaupt && FHaupt->IBZelvaris ? FHaupt->IBZelvaris->databaseName() : QString());
    lLaufzeitIni->setText(Programm::ordner() + QStringLiteral("Zelvaris.ini"));
    // The changes text is optional: without the file the memo stays empty.
    QFile readme(readmeDatei());
    if (readme.open(QIODevice::ReadOnly))
        Memo1->setPlainText(textLesen(readme.readAll()));
}

// Returning true swallows the first Insert. Once the memo is editable the condition no longer
// holds, and the key works as usual.
bool TFInfo::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Memo1 && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Insert && Memo1->isReadOnly()) {
        Memo1->setReadOnly(false);
        // Marks the memo as unlocked, not as changed: closing then writes the file even if nothing
        // was typed.
        m_bearbeitet = true;
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// OK, Escape and closing the window all end here, so the text is saved on each of these ways.
void TFInfo::done(int r)
{
    if (m_bearbeitet) {
        QSaveFile datei(readmeDatei());
        QString text = Memo1->toPlainText();
        // The memo returns plain line feeds: "a\nb" is written as "a\r\nb".
        text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
        // QSaveFile writes to a temporary file and replaces the readme only in commit, so a failed
        // write leaves the old text in place.
        if (!datei.open(QIODevice::WriteOnly) || datei.write(text.toUtf8()) < 0 || !datei.commit())
            zv::error(QStringLiteral("Die Datei \"%1\" konnte nicht gespeichert werden:\r\n%2")
                                .arg(readmeDatei(), datei.errorString()));
        m_bearbeitet = false;
    }
    QDialog::done(r);
}

// Takes the path from the label, so FormCreate must have filled it.
void TFInfo::btnOpenIniClick()
{
    // Opened with the desktop's program for it, shown maximised (3); a
    // missing file or one without a program gets the error box.
    _Datei_Ausfuehren(lLaufzeitIni->text(), QString(), 3);
}

void TFInfo::anzeigen(QWidget* parent)
{
    // The pointer turns null if the parent deletes the window while it is open; the delete below
    // then does nothing.
    QPointer<TFInfo> f = new TFInfo(parent);
    f->FormCreate();
    prompts().execDialog(*f);
    delete f.data();
}

} // namespace zv

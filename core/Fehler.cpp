/*
 * Shows an error to the user and, on request, mails it with a screenshot of the desktop. The
 * constructor takes the picture while the window is still unseen and starts with the short view; a
 * button opens the details. The report lives in the window's own fields, which are filled from
 * outside and read back by Betreff and Nachricht when the mail is built. Sending is tried directly
 * first and, on certain result codes, again through the user's mail program, after which the
 * window closes. Closing passes through done, which drops the picture.
 */
#include "core/Fehler.h"

#include "core/Programm.h"
#include "core/dataGlobal.h"
#include "core/dataVersion.h"
#include "platform/Mail.h"
#include "platform/Prompt.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>

namespace zv {

namespace {

// Read-only rather than disabled, so that the user can still select and copy the text.
QPlainTextEdit* nurLesen(QWidget* parent, const QString& name)
{
    auto* m = new QPlainTextEdit(parent);
    m->setObjectName(name);
    m->setReadOnly(true);
    return m;
}

QLineEdit* zeileNurLesen(QWidget* parent, const QString& name)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setReadOnly(true);
    return e;
}

} // namespace

// The order at the end matters: the detail panel is hidden before the height is fitted, and the
// screenshot is taken only once ImageAnhang exists, because bildschirmFotografieren writes the
// preview into it.
TFFehler::TFFehler(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FFehler"));
    setWindowTitle(QStringLiteral("Zelvaris Fehlermeldungssystem"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    // Takes back one override cursor, such as an hourglass set by the operation that failed, which
    // would otherwise stay over this window. Without an override it does nothing.
    QApplication::restoreOverrideCursor();

    auto* haupt = new QVBoxLayout(this);

    panOben = new QWidget(this);
    panOben->setObjectName(QStringLiteral("panOben"));
    auto* oben = new QHBoxLayout(panOben);
    auto* bild = new QLabel(panOben);
    bild->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxCritical).pixmap(48, 48));
    bild->setAlignment(Qt::AlignTop);
    oben->addWidget(bild);
    memFehler = nurLesen(panOben, QStringLiteral("memFehler"));
    memFehler->setMaximumHeight(90);
    oben->addWidget(memFehler, 1);
    auto* knoepfe = new QVBoxLayout;
    BitBtn4 = new QPushButton(QStringLiteral("Fehler melden / Details >>"), panOben);
    BitBtn4->setObjectName(QStringLiteral("BitBtn4"));
    BitBtn5 = new QPushButton(QStringLiteral("Schließen"), panOben);
    BitBtn5->setObjectName(QStringLiteral("BitBtn5"));
    BitBtn5->setDefault(true);
    knoepfe->addWidget(BitBtn4);
    knoepfe->addWidget(BitBtn5);
    knoepfe->addStretch();
    oben->addLayout(knoepfe);
    haupt->addWidget(panOben);

    panDetail = new QWidget(this);
    panDetail->setObjectName(QStringLiteral("panDetail"));
    auto* detail = new QVBoxLayout(panDetail);
    detail->addWidget(new QLabel(QStringLiteral("Bitte füllen Sie einfach die weißen Felder aus und schicken Sie die "
                                                "Fehlermeldung an uns!"), panDetail));
    detail->addWidget(new QLabel(QStringLiteral("Bitte eMail-Betreff nicht ändern!"), panDetail));
    pageControl = new QTabWidget(panDetail);
    pageControl->setObjectName(QStringLiteral("PageControl1"));

    auto* allgemein = new QWidget(pageControl);
    allgemein->setObjectName(QStringLiteral("tsAllgemein"));
    auto* a = new QVBoxLayout(allgemein);
    a->addWidget(new QLabel(QStringLiteral("Was wollten Sie tun? Wann trat der Fehler auf?"), allgemein));
    a->addWidget(new QLabel(QStringLiteral("Ergänzen Sie bitte die Informationen!"), allgemein));
    memVorgang = new QPlainTextEdit(allgemein);
    memVorgang->setObjectName(QStringLiteral("memVorgang"));
    a->addWidget(memVorgang);
    cbSchonGemeldet = new QCheckBox(QStringLiteral("Diesen Fehler habe ich schon einmal gemeldet."), allgemein);
    cbSchonGemeldet->setObjectName(QStringLiteral("cbSchonGemeldet"));
    a->addWidget(cbSchonGemeldet);
    cbBildBeilage = new QCheckBox(QStringLiteral("Bild des Formulars beilegen,"), allgemein);
    cbBildBeilage->setObjectName(QStringLiteral("cbBildBeilage"));
    auto* bildZeile = new QHBoxLayout;
    bildZeile->addWidget(cbBildBeilage);
    bildZeile->addWidget(new QLabel(QStringLiteral("in dem der Fehler auftrat"), allgemein));
    bildZeile->addStretch();
    a->addLayout(bildZeile);
    auto* aForm = new QFormLayout;
    edFormular = zeileNurLesen(allgemein, QStringLiteral("edFormular"));
    aForm->addRow(QStringLiteral("Formular:"), edFormular);
    cbDringlichkeit = new QComboBox(allgemein);
    cbDringlichkeit->setObjectName(QStringLiteral("cbDringlichkeit"));
    cbDringlichkeit->addItems({QStringLiteral("niedrig"), QStringLiteral("mittel"), QStringLiteral("hoch")});
    cbDringlichkeit->setCurrentIndex(0);
    aForm->addRow(QStringLiteral("Dringlichkeit der Fehlerbehebung:"), cbDringlichkeit);
    a->addLayout(aForm);
    ImageAnhang = new QLabel(allgemein);
    ImageAnhang->setObjectName(QStringLiteral("ImageAnhang"));
    // The preview is stretched to the label, at most 120 pixels high; the mail gets the full-size
    // picture from m_bildschirm instead.
    ImageAnhang->setScaledContents(true);
    ImageAnhang->setMaximumHeight(120);
    ImageAnhang->hide();
    a->addWidget(ImageAnhang);
    pageControl->addTab(allgemein, QStringLiteral("Allgemein"));

    auto* details = new QWidget(pageControl);
    details->setObjectName(QStringLiteral("tsDetails"));
    auto* d = new QVBoxLayout(details);
    auto* hinweis = new QLabel(QStringLiteral("Diese Detail-Informationen werden an uns übermittelt. Sie helfen uns den "
                                              "Fehler schneller zu finden."), details);
    hinweis->setWordWrap(true);
    d->addWidget(hinweis);
    auto* dForm = new QFormLayout;
    // Two fields carry the label Formular: edForm here enters the subject, while edFormular on the
    // first tab enters the body. Both have to be filled for a complete report.
    edForm = zeileNurLesen(details, QStringLiteral("edForm"));
    edKunde = zeileNurLesen(details, QStringLiteral("edKunde"));
    edBenutzer = zeileNurLesen(details, QStringLiteral("edBenutzer"));
    edRoutine = zeileNurLesen(details, QStringLiteral("edRoutine"));
    edVersion = zeileNurLesen(details, QStringLiteral("edVersion"));
    dForm->addRow(QStringLiteral("Formular:"), edForm);
    dForm->addRow(QStringLiteral("Kunde:"), edKunde);
    dForm->addRow(QStringLiteral("Benutzer:"), edBenutzer);
    dForm->addRow(QStringLiteral("Routine"), edRoutine);
    dForm->addRow(QString(), edVersion);
    d->addLayout(dForm);
    auto* innen = new QTabWidget(details);
    innen->setObjectName(QStringLiteral("PageControl2"));
    memFehlertext = nurLesen(innen, QStringLiteral("memFehlertext"));
    memMessage = nurLesen(innen, QStringLiteral("memMessage"));
    memQuery = nurLesen(innen, QStringLiteral("memQuery"));
    innen->addTab(memFehlertext, QStringLiteral("Fehlertext"));
    innen->addTab(memMessage, QStringLiteral("Fehler-Message"));
    innen->addTab(memQuery, QStringLiteral("Query"));
    d->addWidget(innen);
    pageControl->addTab(details, QStringLiteral("Details"));
    detail->addWidget(pageControl);

    btnMelden = new QPushButton(QStringLiteral("Fehler per eMail melden"), panDetail);
    btnMelden->setObjectName(QStringLiteral("btnMelden"));
    detail->addWidget(btnMelden, 0, Qt::AlignRight);
    haupt->addWidget(panDetail);
    // The explicit hide is needed because showing a window also shows the children that were not
    // hidden.
    panDetail->hide();

    // _dataVersion may be null; the field and the first line of the mail are then empty.
    edVersion->setText(_dataVersion ? _dataVersion->VersionText : QString());
    // Runs before the window is shown, so that it does not cover the form in which the error
    // arose.
    bildschirmFotografieren();
    pageControl->setCurrentIndex(0);

    connect(BitBtn4, &QPushButton::clicked, this, &TFFehler::BitBtn4Click);
    connect(BitBtn5, &QPushButton::clicked, this, &QDialog::reject);
    // clicked comes from the user's action only; ticking the box with setChecked does not update
    // the preview.
    connect(cbBildBeilage, &QCheckBox::clicked, this, &TFFehler::cbBildBeilageClick);
    connect(btnMelden, &QPushButton::clicked, this, &TFFehler::btnMeldenClick);
    resize(560, 10);
    hoeheAnpassen();
}

// The top panel's size hint decides: a hint of 100 gives a window 135 pixels high. With the
// details open the size is left alone.
void TFFehler::hoeheAnpassen()
{
    // Without details the window is as high as the top panel and a margin.
    if (!panDetail->isVisible())
        resize(width(), panOben->sizeHint().height() + 35);
}

// Opens the details and does not close them again; a second click just restores the height of 490.
void TFFehler::BitBtn4Click()
{
    panDetail->show();
    resize(width(), 490);
    memVorgang->setFocus();
}

void TFFehler::cbBildBeilageClick()
{
    ImageAnhang->setVisible(cbBildBeilage->isChecked());
}

// Leaves m_bildschirm null when there is no screen or the platform is Wayland, and btnMeldenClick
// tests for exactly that.
void TFFehler::bildschirmFotografieren()
{
    // The whole desktop, all screens, as it is when the error is reported.
    QScreen* bildschirm = QGuiApplication::primaryScreen();
    if (!bildschirm)
        return;
    // The virtual geometry joins the screens of the desktop: two of 1920 by 1080 side by side give
    // 3840 by 1080. Its origin can be negative, for example -1920 with the second screen to the
    // left of the primary one, so x and y are passed on too.
    const QRect flaeche = bildschirm->virtualGeometry();
    // Wayland gives no picture of the desktop to a program; the report then
    // goes without one.
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        return;
    m_bildschirm = bildschirm->grabWindow(0, flaeche.x(), flaeche.y(), flaeche.width(), flaeche.height());
    ImageAnhang->setPixmap(m_bildschirm);
}

// accept, reject and the closing of a visible window end here, so each of them frees the picture.
// btnMeldenClick therefore has to save it before it calls close.
void TFFehler::done(int r)
{
    // The screenshot can be large; it is not kept once the window is closed.
    ImageAnhang->clear();
    m_bildschirm = QPixmap();
    QDialog::done(r);
}

// Noon on 1 January 2024 is day 45292 plus 0.5, so the file is called Zelvaris452925.jpg. More
// than a name lookup, as the call also creates the folder.
QString TFFehler::BildDatei(const QDateTime& zeitpunkt)
{
    // The time as a day number since 30.12.1899 with the fraction of the day,
    // its decimal separator removed.
    const double tage = QDate(1899, 12, 30).daysTo(zeitpunkt.date())
                        + zeitpunkt.time().msecsSinceStartOfDay() / 86400000.0;
    // Fifteen significant digits leave ten decimals after a five-digit day, finer than a
    // millisecond, so reports made at different milliseconds get different names. QString::number
    // writes a point whatever the locale, so removing that one character is enough.
    const QString name = QString::number(tage, 'g', 15).remove(QLatin1Char('.'));
    const QString programm = Programm::ordner();
    const QString ordner = programm + QStringLiteral("FehlerBilder/");
    if (QDir().mkpath(ordner))
        return ordner + QStringLiteral("Zelvaris") + name + QStringLiteral(".jpg");
    return programm + QStringLiteral("Zelvaris") + name + QStringLiteral(".jpg");
}

// With K1, B1, F1 and R1 in the fields, the lowest urgency and the box ticked, the result is: K1
// ZELVARIS B1 F1 R1 *niedrig*schon mal gemeldet. An empty field leaves its surrounding blanks in
// place.
QString TFFehler::Betreff() const
{
    const QString bemerkung = cbSchonGemeldet->isChecked() ? QStringLiteral("schon mal gemeldet") : QString();
    return edKunde->text() + QStringLiteral(" ZELVARIS ") + edBenutzer->text() + QLatin1Char(' ') + edForm->text()
           + QLatin1Char(' ') + edRoutine->text() + QLatin1Char(' ') + QLatin1Char('*') + cbDringlichkeit->currentText()
           + QLatin1Char('*') + bemerkung;
}

QString TFFehler::Nachricht() const
{
    const QString absatz = QStringLiteral("\r\n\r\n");
    // Qt's editor returns bare line feeds, while the separators here are CR LF; converting keeps
    // one line ending throughout the mail.
    auto text = [](const QPlainTextEdit* m) { return m->toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\r\n")); };
    return edVersion->text() + absatz + edFormular->text() + absatz + QStringLiteral("Ich wollte folgendes tun: ")
           + absatz + text(memVorgang) + absatz + text(memFehlertext) + absatz + text(memMessage) + absatz
           + text(memQuery);
}

// Works in three steps: build text and picture, send, tell the user. gesendet stays false unless a
// send succeeded, so a null _dataGlobal or an exception ends in the failure message. anEditor
// records that the mail program took over, since the user must then still send the mail there.
void TFFehler::btnMeldenClick()
{
    bool gesendet = false;
    bool anEditor = false;
    try {
        QString anhang;
        QString nachricht = Nachricht();
        if (cbBildBeilage->isChecked()) {
            // Without a picture (no screen to grab, or it cannot be saved)
            // the report goes without it and says so.
            anhang = BildDatei(QDateTime::currentDateTime());
            if (m_bildschirm.isNull() || !m_bildschirm.save(anhang, "JPG")) {
                // A failed save may leave a partial file behind. Clearing the name makes the mail
                // go without an attachment.
                QFile::remove(anhang);
                anhang.clear();
                nachricht += QStringLiteral("\r\n\r\n") + BildFehltText();
            }
        }
        if (_dataGlobal) {
            const QString an = _dataGlobal->Einstellungen.supportEMail;
            // Starts as Erfolg, so the second attempt happens only if the first one reports
            // Abbruch or Fehler; a failure with another code goes straight to the failure message.
            int ergebnis = mailcode::Erfolg;
            gesendet = _dataGlobal->_EmailSenden(an, Betreff(), nachricht, anhang, true, &ergebnis);
            // No working sendmail: the user's mail program takes the report.
            if (!gesendet && (ergebnis == mailcode::Abbruch || ergebnis == mailcode::Fehler)) {
                anEditor = true;
                gesendet = _dataGlobal->_EmailSenden(an, Betreff(), nachricht, anhang, false);
            }
        }
    } catch (const std::exception&) {
        gesendet = false;
    }
    if (gesendet && anEditor)
        info(EditorText());
    else if (gesendet)
        info(QStringLiteral("Die eMail wurde erstellt.\r\nBitte prüfen Sie, ob Ihr eMail-Programm eMails automatisch "
                            "verschickt!"));
    else
        error(QStringLiteral("Fehler beim Versenden der Fehlermeldung wurde per eMail!"));
    close();
}

QString TFFehler::BildFehltText()
{
    return QStringLiteral("Hinweis: Ein Bild des Bildschirms konnte nicht aufgenommen werden und liegt nicht bei.");
}

QString TFFehler::EditorText()
{
    return QStringLiteral("Die Fehlermeldung konnte nicht direkt verschickt werden, weil kein Mailversand "
                          "eingerichtet ist.\r\nSie wurde Ihrem E-Mail-Programm übergeben: Bitte senden Sie sie dort ab.");
}

} // namespace zv

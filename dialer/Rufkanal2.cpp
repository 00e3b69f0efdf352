// The dialling library: one export that shows the dialling window "Anrufen"
// inside the calling program. Texts are UTF-8.
#include "dialer/Telefon.h"

#include "platform/Anwendungsfenster.h"
#include "platform/Prompt.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QPointer>
#include <QScreen>

#include <exception>

namespace {

// Created by the first call, hidden when closed and shown again by every
// further call; the program frees it at its end.
QPointer<zv::TfTelefon> fensterInstanz;

QString text(const char* wert)
{
    return wert ? QString::fromUtf8(wert) : QString();
}

void waehlen(void* screen, const QString& nummer, const QString& geraet, const QString& sofortWaehlen)
{
    QString sofort = sofortWaehlen.trimmed().toUpper();
    if (sofort != QStringLiteral("J"))
        sofort = QStringLiteral("N");

    if (!fensterInstanz) {
        fensterInstanz = new zv::TfTelefon;
        zv::anwendungsfensterEintragen(fensterInstanz);
        // Centred on the caller's screen.
        const QScreen* bildschirm = static_cast<QScreen*>(screen);
        if (!bildschirm)
            bildschirm = QGuiApplication::primaryScreen();
        if (bildschirm) {
            QRect r = fensterInstanz->frameGeometry();
            r.moveCenter(bildschirm->availableGeometry().center());
            fensterInstanz->move(r.topLeft());
        }
    }
    zv::TfTelefon* f = fensterInstanz;
    f->ErstelltAusserhalb = false;
    f->geraetWaehlen(geraet);
    f->edt_Telefonnummer->setText(nummer);
    if (f->isVisible()) {
        // Already open: to the front, with the focus rule of the show.
        f->raise();
        f->activateWindow();
        if (f->cbx_Device->currentIndex() > 0)
            f->edt_Telefonnummer->setFocus();
        else
            f->cbx_Device->setFocus();
    } else {
        f->show();
    }
    if (sofort == QStringLiteral("J"))
        f->BtWaehlen->click();
}

} // namespace

// The application object is the program's own (one Qt instance in the
// process); the screen centres a new window.
extern "C" Q_DECL_EXPORT void TelefonNr_waehlen(void* app, void* screen, const char* nummer, const char* geraet,
                                                const char* sofortWaehlen)
{
    if (!app || !QApplication::instance())
        return;
    try {
        waehlen(screen, text(nummer), text(geraet), text(sofortWaehlen));
    } catch (const std::exception& e) {
        // Nothing may escape into the caller.
        zv::prompts().message(zv::PromptKind::Error, QString::fromLocal8Bit(e.what()));
    }
}

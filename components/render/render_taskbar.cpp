// The views of TzubTaskBar for the render program: the bar over an MDI area
// with an active, an inactive, a hovered and an undocked child and the
// preview of one of them, and a bar with many children in rows.

#include "components/zubTaskBar.h"

#include <QApplication>
#include <QEnterEvent>
#include <QEventLoop>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTimer>

namespace zv {

QImage taskBarBild();
QImage taskBarVieleBild();

namespace {

// Lets the bar's 100 ms tick run.
void tick()
{
    QEventLoop schleife;
    QTimer::singleShot(150, &schleife, &QEventLoop::quit);
    schleife.exec();
}

struct Rahmen
{
    QWidget fenster;
    TzubTaskBar* bar;
    QMdiArea* flaeche;

    Rahmen(int breite, int hoehe)
    {
        flaeche = new QMdiArea;
        flaeche->setBackground(Qt::white);
        bar = TzubTaskBar::UeberFlaeche(&fenster, flaeche);
        bar->setObjectName(QStringLiteral("zubTaskBar1"));
        fenster.resize(breite, hoehe);
        fenster.show();
    }

    QMdiSubWindow* kind(const QString& titel, const QString& text, QRect grenzen)
    {
        auto* inhalt = new QLabel(text);
        inhalt->setWindowTitle(titel);
        inhalt->setAlignment(Qt::AlignCenter);
        inhalt->setAutoFillBackground(true);
        QMdiSubWindow* sub = flaeche->addSubWindow(inhalt);
        sub->setAttribute(Qt::WA_DeleteOnClose);
        inhalt->show();
        sub->setGeometry(grenzen);
        sub->show();
        return sub;
    }
};

} // namespace

QImage taskBarBild()
{
    Rahmen r(900, 460);
    r.kind(QStringLiteral("Adressen"), QStringLiteral("Adressen"), {10, 10, 420, 260});
    QMdiSubWindow* aufgaben = r.kind(QStringLiteral("Aufgaben/Termine - Müller & Söhne KG, Kundenbesuch vorbereiten"),
                                     QStringLiteral("Aufgaben"), {200, 120, 420, 240});
    r.kind(QStringLiteral("Einstellungen"), QStringLiteral("Einstellungen"), {460, 30, 400, 250});
    r.kind(QStringLiteral("Vorgangs-Übersicht"), QStringLiteral("Vorgänge"), {480, 200, 380, 180});
    QApplication::processEvents();
    r.flaeche->setActiveSubWindow(aufgaben);
    r.bar->UndockForm(3);
    r.bar->SyncForms();
    // One tick: the current child's button is marked.
    tick();
    // The mouse on the first button, the preview at once.
    r.bar->ScreenshotDelay = 0;
    QWidget* knopf = r.bar->Item(0)->Button();
    QEnterEvent hinein(QPointF(5, 5), QPointF(5, 5), knopf->mapToGlobal(QPointF(5, 5)));
    QApplication::sendEvent(knopf, &hinein);
    return r.fenster.grab().toImage();
}

QImage taskBarVieleBild()
{
    Rahmen r(700, 260);
    for (int i = 1; i <= 40; ++i)
        r.kind(QStringLiteral("Fenster %1").arg(i), QString::number(i), {i * 8, i * 3, 200, 120});
    tick();
    return r.fenster.grab().toImage();
}

} // namespace zv

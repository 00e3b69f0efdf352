// The view of TzubButton in its states for the render program.

#include "components/zubButton.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

#include <functional>

namespace zv {

QImage zubButtonBild();

namespace {

// Draws a 16x16 tick on a disc, in code so that no image file is needed. The fill comes first
// because a new pixmap has undefined content, and it leaves the corners around the disc in the
// caller's colour.
QPixmap haken(const QColor& hintergrund)
{
    QPixmap bild(16, 16);
    bild.fill(hintergrund);
    QPainter p(&bild);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(0x2a, 0x6f, 0xd6));
    // No pen for the disc, so it gets no outline; the white pen set afterwards draws the tick.
    p.setPen(Qt::NoPen);
    p.drawEllipse(1, 1, 14, 14);
    p.setPen(QPen(Qt::white, 2));
    p.drawPolyline(QPolygon({QPoint(4, 8), QPoint(7, 11), QPoint(12, 5)}));
    return bild;
}

// Sends a synthetic event straight to the widget; sendEvent() returns after it has been handled,
// so no event loop is needed. The point (10, 10) lies inside the 140x25 buttons. Enter needs its
// own event class, as Qt's enter handlers expect a QEnterEvent.
void maus(QWidget* w, QEvent::Type typ)
{
    const QPointF punkt(10, 10);
    if (typ == QEvent::Enter) {
        QEnterEvent e(punkt, punkt, w->mapToGlobal(punkt));
        QApplication::sendEvent(w, &e);
        return;
    }
    // The left button is passed both as the cause and as held down, which fits a press. No release
    // follows, so a pressed button is still pressed when the sheet is grabbed.
    QMouseEvent e(typ, punkt, w->mapToGlobal(punkt), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

} // namespace

QImage zubButtonBild()
{
    QWidget blatt;
    blatt.setAutoFillBackground(true);
    blatt.setPalette(QPalette(Qt::white));
    auto* gitter = new QGridLayout(&blatt);
    // The image list and the menu are shared by several cases, whose lambdas capture them by
    // reference; they must live until all cases have run.
    Bildliste bilder;
    bilder.add(haken(Qt::white));
    QMenu menue;
    menue.addAction(QStringLiteral("Erster Eintrag"));

    // One row of the sheet. einrichten sets properties before the button is placed, danach runs
    // once the sheet is visible, for states that depend on that such as focus. Either may be
    // empty.
    struct Fall
    {
        const char* titel;
        std::function<void(TzubButton*)> einrichten;
        std::function<void(TzubButton*)> danach;
    };
    // The titles are read as Latin-1 below, so they are kept to ASCII ("darueber"); an umlaut in a
    // UTF-8 source would turn into two characters.
    const QList<Fall> faelle = {
        {"normal", {}, {}},
        {"Hot", [](TzubButton* b) { b->setHot(true); }, {}},
        {"Maus darueber", {}, [](TzubButton* b) { maus(b, QEvent::Enter); }},
        {"gedrueckt", {}, [](TzubButton* b) { maus(b, QEvent::MouseButtonPress); }},
        {"gedrueckt, Hot", [](TzubButton* b) { b->setHot(true); },
         [](TzubButton* b) { maus(b, QEvent::MouseButtonPress); }},
        {"deaktiviert", [](TzubButton* b) { b->setEnabled(false); }, {}},
        {"fokussiert", [](TzubButton* b) { b->setTabStop(true); }, [](TzubButton* b) { b->setFocus(); }},
        {"ohne Rand", [](TzubButton* b) { b->setBorderStyle(TBorderStyle::bsNone); }, {}},
        {"eckig", [](TzubButton* b) { b->setRoundValue(0); }, {}},
        {"eckig ohne LineTop", [](TzubButton* b) { b->setRoundValue(0); b->setLineTop(false); }, {}},
        {"Drop-down", [&menue](TzubButton* b) { b->setPopupMenu(&menue); }, {}},
        {"Bild links", [&bilder](TzubButton* b) { b->setImageList(&bilder); b->setImageIndex(0); }, {}},
        {"Bild rechts", [&bilder](TzubButton* b) {
             b->setImageList(&bilder); b->setImageIndex(0); b->setImagePos(TImagePos::ipRight); }, {}},
        {"Bild oben", [&bilder](TzubButton* b) {
             b->setImageList(&bilder); b->setImageIndex(0); b->setImagePos(TImagePos::ipTop);
             // Replaces the height of 25 set beforehand for every button; the width of 140 stays.
             b->setImageBorder(4); b->setImageSpace(2); b->setFixedHeight(48); }, {}},
        {"Bild unten", [&bilder](TzubButton* b) {
             b->setImageList(&bilder); b->setImageIndex(0); b->setImagePos(TImagePos::ipBottom);
             b->setImageBorder(4); b->setImageSpace(2); b->setFixedHeight(48); }, {}},
        {"nur Bild (Picture)", [](TzubButton* b) { b->setCaption({}); b->setPicture(haken(Qt::magenta)); }, {}},
        {"langer Text", [](TzubButton* b) {
             b->setCaption(QStringLiteral("Ein sehr langer Text, der umbricht und am Ende gekürzt wird"));
             b->setFixedHeight(36); }, {}},
        {"Drop-down, Bild", [&menue, &bilder](TzubButton* b) {
             b->setPopupMenu(&menue); b->setImageList(&bilder); b->setImageIndex(0); }, {}},
    };

    // Keeps pointers into faelle, which is const and lives to the end of the function, so they
    // stay valid.
    QList<std::pair<TzubButton*, const Fall*>> knoepfe;
    int zeile = 0;
    for (const Fall& fall : faelle) {
        gitter->addWidget(new QLabel(QString::fromLatin1(fall.titel), &blatt), zeile, 0);
        auto* b = new TzubButton(&blatt);
        b->setCaption(QStringLiteral("Speichern"));
        b->setFixedSize(140, 25);
        // Runs after the default caption and size, so a case can override them. Calling an empty
        // std::function would throw, hence the test.
        if (fall.einrichten)
            fall.einrichten(b);
        gitter->addWidget(b, zeile, 1);
        knoepfe.append({b, &fall});
        ++zeile;
    }
    blatt.show();
    // Keyboard focus only takes effect in the active window, so the sheet is activated before the
    // case "fokussiert" calls setFocus().
    QApplication::setActiveWindow(&blatt);
    for (const auto& [b, fall] : knoepfe)
        if (fall->danach)
            fall->danach(b);

    return blatt.grab().toImage();
}

} // namespace zv

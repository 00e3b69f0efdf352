/*
 * Draws the program's symbols with vector commands and hands them out as icons by number. Each
 * symbol is a small drawing function that icon() runs once per size on a scaled painter, so the
 * coordinates stay the same for both sizes. The two builders collect the finished icons in hash
 * tables, and the two public functions keep one table each from their first call on. Because
 * pixmaps need a running GUI application, that first call must come after the application object
 * exists.
 */
#include "components/Bildlisten.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <cmath>
#include <functional>

namespace zv::Bilder {

namespace {

using Zeichnung = std::function<void(QPainter&)>;

const QColor kUmriss(0x30, 0x30, 0x30);

// Draws on a 16 by 16 grid, scaled to the pixmap's size.
QIcon icon(const Zeichnung& zeichnen)
{
    // The drawing function runs here at once, two times, and is not kept. A drawing must therefore
    // set its own pen and brush and give the same picture on each run.
    QIcon ergebnis;
    for (int groesse : {16, 32}) {
        QPixmap bild(groesse, groesse);
        // A new pixmap has undefined content, so without this fill the area around the symbol
        // would show random pixels.
        bild.fill(Qt::transparent);
        QPainter p(&bild);
        p.setRenderHint(QPainter::Antialiasing);
        // The factor is 1 for 16 pixels and 2 for 32; a point at 14.5 lands on pixel 29 in the
        // larger picture. Pen widths grow along with it.
        p.scale(groesse / 16.0, groesse / 16.0);
        zeichnen(p);
        // The painter must let go of the pixmap before the icon takes it over.
        p.end();
        ergebnis.addPixmap(bild);
    }
    return ergebnis;
}

// Round caps and joins keep thick strokes such as the tick from ending in hard corners.
QPen stift(const QColor& farbe, double breite = 1.0)
{
    return QPen(farbe, breite, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// A broad arrow along the middle line, its point to the right or left.
void pfeil(QPainter& p, const QColor& farbe, bool nachRechts, double y = 8.0, double hoehe = 1.0)
{
    QPainterPath pfad;
    // h is half the shaft's height and k half the head's. With hoehe 0.7 the head reaches 3.15 up
    // and down, so two arrows at y 4.5 and 11.5 cover 1.35 to 7.65 and 8.35 to 14.65 and stay
    // apart.
    const double h = 2.2 * hoehe;
    const double k = 4.5 * hoehe;
    pfad.moveTo(1.5, y - h);
    pfad.lineTo(9.0, y - h);
    pfad.lineTo(9.0, y - k);
    pfad.lineTo(14.5, y);
    pfad.lineTo(9.0, y + k);
    pfad.lineTo(9.0, y + h);
    pfad.lineTo(1.5, y + h);
    pfad.closeSubpath();
    // Mirrors x to 16 - x, so the point moves from 14.5 to 1.5. Only the path is changed, not the
    // painter, and a second arrow drawn afterwards is not affected.
    if (!nachRechts)
        pfad = QTransform(-1, 0, 0, 1, 16, 0).map(pfad);
    p.setPen(stift(farbe.darker(140), 0.8));
    p.setBrush(farbe);
    p.drawPath(pfad);
}

// Both lists use this handset, each with its own colour; the outline is derived from that colour
// by darkening it.
void hoerer(QPainter& p, const QColor& farbe)
{
    QPainterPath pfad;
    pfad.moveTo(3.0, 2.5);
    pfad.cubicTo(1.0, 4.0, 2.0, 9.0, 7.0, 13.0);
    pfad.cubicTo(10.0, 15.0, 12.5, 14.5, 13.5, 13.0);
    pfad.lineTo(11.0, 10.0);
    pfad.lineTo(9.0, 11.0);
    pfad.cubicTo(7.5, 10.0, 6.0, 8.5, 5.0, 7.0);
    pfad.lineTo(6.0, 5.0);
    pfad.closeSubpath();
    p.setPen(stift(farbe.darker(160), 0.8));
    p.setBrush(farbe);
    p.drawPath(pfad);
}

QHash<int, QIcon> hauptliste()
{
    QHash<int, QIcon> liste;
    liste.insert(Reaktion, icon([](QPainter& p) { pfeil(p, QColor(0x2E, 0x9B, 0x3A), false); }));
    liste.insert(Aktion, icon([](QPainter& p) { pfeil(p, QColor(0xA8, 0x1E, 0x1E), true); }));
    liste.insert(Telefon, icon([](QPainter& p) { hoerer(p, QColor(0x3A, 0x3A, 0x3A)); }));
    liste.insert(Vorgaenge, icon([](QPainter& p) {
                     pfeil(p, QColor(0xA8, 0x1E, 0x1E), true, 4.5, 0.7);
                     pfeil(p, QColor(0x2E, 0x9B, 0x3A), false, 11.5, 0.7);
                 }));
    liste.insert(EMail, icon([](QPainter& p) {
                     p.setPen(stift(kUmriss));
                     p.setBrush(QColor(0xFF, 0xF6, 0xD5));
                     p.drawRect(QRectF(1.5, 3.5, 13.0, 9.0));
                     p.drawPolyline(QPolygonF({QPointF(1.5, 3.5), QPointF(8.0, 9.0), QPointF(14.5, 3.5)}));
                 }));
    liste.insert(Gemerkt, icon([](QPainter& p) {
                     QPolygonF stern;
                     // Ten corners, 36 degrees apart, alternate between radius 7 and 3. The start
                     // at -90 degrees is the top because y grows downwards: i = 0 gives (8, 1.5),
                     // and i = 1 gives about (9.8, 6.1).
                     for (int i = 0; i < 10; ++i) {
                         const double winkel = -M_PI / 2 + i * M_PI / 5;
                         const double r = i % 2 == 0 ? 7.0 : 3.0;
                         stern << QPointF(8.0 + r * std::cos(winkel), 8.5 + r * std::sin(winkel));
                     }
                     p.setPen(stift(QColor(0xB0, 0x78, 0x00), 0.8));
                     p.setBrush(QColor(0xFF, 0xC8, 0x1E));
                     p.drawPolygon(stern);
                 }));
    return liste;
}

QHash<int, QIcon> aufgabenliste()
{
    QHash<int, QIcon> liste;
    liste.insert(Erinnern, icon([](QPainter& p) {
                     QPainterPath glocke;
                     glocke.moveTo(2.5, 12.0);
                     glocke.cubicTo(4.0, 10.5, 4.0, 9.0, 4.0, 7.0);
                     glocke.cubicTo(4.0, 4.0, 6.0, 2.5, 8.0, 2.5);
                     glocke.cubicTo(10.0, 2.5, 12.0, 4.0, 12.0, 7.0);
                     glocke.cubicTo(12.0, 9.0, 12.0, 10.5, 13.5, 12.0);
                     glocke.closeSubpath();
                     p.setPen(stift(QColor(0x9A, 0x6A, 0x00), 0.8));
                     p.setBrush(QColor(0xFF, 0xCC, 0x33));
                     p.drawPath(glocke);
                     // Drawn after the bell so that the clapper covers part of its lower edge; it
                     // ends at y 14.8, still inside the grid.
                     p.drawEllipse(QPointF(8.0, 13.3), 1.5, 1.5);
                 }));
    liste.insert(Gesehen, icon([](QPainter& p) {
                     QPainterPath auge;
                     auge.moveTo(1.0, 8.0);
                     // The curve reaches only halfway to its control point, so the eye spans y 4.5
                     // to 11.5 and the iris, 5.2 to 10.8, fits inside.
                     auge.quadTo(8.0, 1.0, 15.0, 8.0);
                     auge.quadTo(8.0, 15.0, 1.0, 8.0);
                     p.setPen(stift(kUmriss));
                     p.setBrush(Qt::white);
                     p.drawPath(auge);
                     p.setBrush(QColor(0x2A, 0x6E, 0xC8));
                     p.drawEllipse(QPointF(8.0, 8.0), 2.8, 2.8);
                     p.setBrush(Qt::black);
                     p.setPen(Qt::NoPen);
                     p.drawEllipse(QPointF(8.0, 8.0), 1.2, 1.2);
                 }));
    liste.insert(Erledigt, icon([](QPainter& p) {
                     p.setPen(stift(QColor(0x1E, 0x8C, 0x2D), 2.6));
                     p.setBrush(Qt::NoBrush);
                     p.drawPolyline(QPolygonF({QPointF(2.5, 8.5), QPointF(6.5, 12.5), QPointF(13.5, 3.5)}));
                 }));
    liste.insert(AufgabeTelefon, icon([](QPainter& p) { hoerer(p, QColor(0x2A, 0x6E, 0xC8)); }));
    liste.insert(AufgabeBesuch, icon([](QPainter& p) {
                     // Roof, walls and door are painted in this order, later shapes lying over
                     // earlier ones.
                     p.setPen(stift(kUmriss, 0.9));
                     p.setBrush(QColor(0xC8, 0x3C, 0x28));
                     p.drawPolygon(QPolygonF({QPointF(1.0, 8.0), QPointF(8.0, 1.5), QPointF(15.0, 8.0)}));
                     p.setBrush(QColor(0xF2, 0xE6, 0xC8));
                     p.drawRect(QRectF(3.0, 8.0, 10.0, 6.5));
                     p.setBrush(QColor(0x7A, 0x4A, 0x20));
                     p.drawRect(QRectF(7.0, 10.0, 2.5, 4.5));
                 }));
    liste.insert(Aufgabe, icon([](QPainter& p) {
                     p.setPen(stift(kUmriss));
                     p.setBrush(Qt::white);
                     p.drawRect(QRectF(2.5, 1.5, 11.0, 13.0));
                     p.setPen(stift(QColor(0x2A, 0x6E, 0xC8), 1.0));
                     for (double y : {4.5, 7.0, 9.5, 12.0})
                         p.drawLine(QPointF(4.5, y), QPointF(11.5, y));
                 }));
    liste.insert(Wiedervorlage, icon([](QPainter& p) {
                     p.setPen(stift(kUmriss));
                     p.setBrush(Qt::white);
                     p.drawRect(QRectF(1.5, 2.5, 13.0, 12.0));
                     p.setBrush(QColor(0xC8, 0x3C, 0x28));
                     p.drawRect(QRectF(1.5, 2.5, 13.0, 3.0));
                     p.setPen(stift(QColor(0x2A, 0x6E, 0xC8), 1.4));
                     p.setBrush(Qt::NoBrush);
                     // Qt counts arc angles in sixteenths of a degree, anticlockwise from three
                     // o'clock. The arc starts at the top and runs 270 degrees round to the right,
                     // leaving the upper right quarter open; the arrowhead sits at its start.
                     p.drawArc(QRectF(4.5, 7.0, 7.0, 6.5), 90 * 16, 270 * 16);
                     p.setBrush(QColor(0x2A, 0x6E, 0xC8));
                     p.setPen(Qt::NoPen);
                     p.drawPolygon(QPolygonF({QPointF(6.5, 6.0), QPointF(9.5, 7.3), QPointF(6.8, 9.0)}));
                 }));
    return liste;
}

} // namespace

QIcon ImageList1(int index)
{
    // Built on the first call and then kept. The lookup adds no entry for an unknown number.
    static const QHash<int, QIcon> liste = hauptliste();
    return liste.value(index);
}

// The numbers are separate from those of ImageList1: 7 is the outgoing arrow there and the
// calendar sheet here.
QIcon ImageListAufgaben(int index)
{
    static const QHash<int, QIcon> liste = aufgabenliste();
    return liste.value(index);
}

} // namespace zv::Bilder

/*
 * Turns stored colour numbers into Qt colours and holds a list of images cut to one cell size for
 * controls to draw by index. Both parts stand alone: the colour conversion keeps no state, while
 * the image list announces each addition.
 */
#include "components/Plattformfarbe.h"

#include <QApplication>
#include <QIcon>
#include <QPainter>
#include <QPalette>

namespace zv {

namespace {

// System colour index to palette role, for the indices the forms use.
QColor systemFarbe(int index)
{
    // Fetched on each call, so a changed palette takes effect with the next conversion.
    const QPalette p = QApplication::palette();
    switch (index) {
    case 1: case 5: return p.color(QPalette::Base);                 // desktop, window
    case 4: case 15: case 22: return p.color(QPalette::Button);     // menu, button face, 3D light
    case 6: case 21: return p.color(QPalette::Shadow);              // window frame, 3D dark shadow
    case 7: case 8: return p.color(QPalette::Text);                 // menu text, window text
    case 13: return p.color(QPalette::Highlight);
    case 14: return p.color(QPalette::HighlightedText);
    case 16: return p.color(QPalette::Dark);                        // button shadow
    case 17: return p.color(QPalette::Disabled, QPalette::Text);    // grey text
    case 18: return p.color(QPalette::ButtonText);
    case 20: return p.color(QPalette::Light);                       // button highlight
    case 23: return p.color(QPalette::ToolTipText);
    case 24: return p.color(QPalette::ToolTipBase);
    default: return p.color(QPalette::Window);
    }
}

} // namespace

QColor zuQColor(TColor farbe)
{
    if (farbe == clNone)
        return {};
    // 0x80000005 has the top bit set and the low byte 5, which leads to the palette's Base colour.
    if (farbe & 0x80000000u)
        return systemFarbe(static_cast<int>(farbe & 0xFF));
    // Red is in the lowest byte: 0x00FF8000 gives red 0, green 128, blue 255.
    return QColor(farbe & 0xFF, (farbe >> 8) & 0xFF, (farbe >> 16) & 0xFF);
}

Bildliste::Bildliste(int breite, int hoehe, QObject* parent)
    : QObject(parent)
    , m_breite(breite)
    , m_hoehe(hoehe)
{
}

// Fits other sizes into the cell without distortion: 32 x 16 becomes 16 x 8 in a 16 x 16 list. The
// returned index is the one draw expects.
int Bildliste::add(const QPixmap& bild)
{
    m_bilder.append(bild.size() == QSize(m_breite, m_hoehe)
                        ? bild
                        : bild.scaled(m_breite, m_hoehe, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    emit changed();
    return count() - 1;
}

void Bildliste::draw(QPainter& painter, int x, int y, int index, bool enabled) const
{
    // An index outside the list, such as -1, draws nothing.
    if (index < 0 || index >= count())
        return;
    if (enabled)
        painter.drawPixmap(x, y, m_bilder[index]);
    else
        painter.drawPixmap(x, y, QIcon(m_bilder[index]).pixmap(m_bilder[index].size(), QIcon::Disabled));
}

} // namespace zv

#pragma once

#include <QColor>
#include <QList>
#include <QObject>
#include <QPixmap>

class QPainter;

namespace zv {

// Colours of the component library as stored in the windows' settings:
// 0x00BBGGRR, 0x1FFFFFFF for no colour, from 0x80000000 a system colour
// (the low byte is its index: 5 window, 8 window text, 15 button face, ...).
using TColor = quint32;
constexpr TColor clNone = 0x1FFFFFFF;

// Horizontal text alignment of the library's controls.
enum TAlignment { taLeftJustify, taRightJustify, taCenter };

// The colour to paint with; no colour gives an invalid QColor, a system
// colour the matching colour of the application's palette.
QColor zuQColor(TColor farbe);

// A list of equally sized images shared by several controls; a control that
// shows one keeps a QPointer, so a destroyed list is forgotten.
class Bildliste : public QObject
{
    Q_OBJECT

public:
    explicit Bildliste(int breite = 16, int hoehe = 16, QObject* parent = nullptr);

    int add(const QPixmap& bild);
    int count() const { return static_cast<int>(m_bilder.size()); }
    int width() const { return m_breite; }
    int height() const { return m_hoehe; }
    // Draws entry index at (x, y); a disabled look when enabled is false.
    void draw(QPainter& painter, int x, int y, int index, bool enabled = true) const;

signals:
    void changed();

private:
    int m_breite;
    int m_hoehe;
    QList<QPixmap> m_bilder;
};

} // namespace zv

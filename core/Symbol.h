#pragma once

#include <QIcon>

class QPainter;
class QRectF;

namespace zv {

// The program's symbol: an address card with a green tick. Drawn as vectors
// at whatever size is asked for; core/symbol/zelvaris.svg is the same
// drawing for the desktop.
QIcon programmSymbol();

// Draws the symbol into the square that fits centred into the rectangle.
void programmSymbolZeichnen(QPainter& p, const QRectF& rechteck);

} // namespace zv

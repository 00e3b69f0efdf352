#include "core/Symbol.h"

#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>

namespace zv {

namespace {

// Drawn on a grid of 256 x 256, like the SVG file.
class SymbolEngine final : public QIconEngine
{
public:
    void paint(QPainter* p, const QRect& rechteck, QIcon::Mode mode, QIcon::State) override
    {
        p->save();
        if (mode == QIcon::Disabled)
            p->setOpacity(0.45);
        programmSymbolZeichnen(*p, rechteck);
        p->restore();
    }

    // Drawn on a transparent ground.
    QPixmap pixmap(const QSize& groesse, QIcon::Mode mode, QIcon::State state) override
    {
        QPixmap bild(groesse);
        bild.fill(Qt::transparent);
        QPainter p(&bild);
        paint(&p, QRect(QPoint(0, 0), groesse), mode, state);
        return bild;
    }

    // The sizes a window system takes for its window lists; every window
    // gets them drawn once when it is created.
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override
    {
        return {QSize(16, 16), QSize(32, 32), QSize(64, 64)};
    }

    QIconEngine* clone() const override { return new SymbolEngine; }
    QString key() const override { return QStringLiteral("zv-symbol"); }
};

} // namespace

void programmSymbolZeichnen(QPainter& p, const QRectF& rechteck)
{
    const qreal seite = qMin(rechteck.width(), rechteck.height());
    if (seite <= 0)
        return;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(rechteck.center().x() - seite / 2, rechteck.center().y() - seite / 2);
    p.scale(seite / 256.0, seite / 256.0);

    const QColor dunkelblau(0x1f, 0x4e, 0x79);
    // The card.
    p.setPen(QPen(dunkelblau, 10));
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(12, 44, 204, 148), 18, 18);
    // The person: head and shoulders.
    p.setPen(Qt::NoPen);
    p.setBrush(dunkelblau);
    p.drawEllipse(QPointF(68, 98), 20, 20);
    QPainterPath schultern;
    schultern.moveTo(36, 160);
    schultern.arcTo(QRectF(36, 124, 64, 72), 180, -180);
    schultern.closeSubpath();
    p.drawPath(schultern);
    // The lines of the address.
    p.setBrush(QColor(0x8f, 0xb3, 0xd9));
    p.drawRoundedRect(QRectF(116, 82, 76, 12), 6, 6);
    p.drawRoundedRect(QRectF(116, 108, 60, 12), 6, 6);
    p.drawRoundedRect(QRectF(116, 134, 70, 12), 6, 6);
    // The green tick.
    p.setPen(QPen(Qt::white, 10));
    p.setBrush(QColor(0x2e, 0x9e, 0x44));
    p.drawEllipse(QPointF(190, 190), 54, 54);
    QPen haken(Qt::white, 16, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(haken);
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(QPolygonF({QPointF(164, 190), QPointF(183, 209), QPointF(217, 170)}));
    p.restore();
}

QIcon programmSymbol()
{
    return QIcon(new SymbolEngine);
}

} // namespace zv

#pragma once

// A paint device that keeps a record of what a widget paints on it: every
// text with its position and pen colour, every filled rectangle with its
// brush colour. Tests read painted numbers and colours from it instead of
// guessing them from pixels.

#include <QColor>
#include <QList>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainterPath>
#include <QRectF>
#include <QSize>
#include <QTransform>
#include <QWidget>

#include <memory>

struct GemalterText
{
    QString text;
    QPointF pos; // start of the baseline
    QColor color;
};

struct GemalteFlaeche
{
    QRectF rect;
    QColor color;
};

class Malprotokoll : public QPaintDevice
{
public:
    // Paints the widget once onto a fresh record.
    static std::unique_ptr<Malprotokoll> von(QWidget& widget)
    {
        auto record = std::make_unique<Malprotokoll>(widget.size());
        widget.render(record.get(), QPoint(), QRegion(), QWidget::RenderFlags());
        return record;
    }

    explicit Malprotokoll(QSize size) : m_size(size), m_engine(std::make_unique<Engine>(*this)) {}

    QPaintEngine* paintEngine() const override { return m_engine.get(); }

    QList<GemalterText> texte;
    QList<GemalteFlaeche> flaechen;

    // The texts whose baseline starts inside area, in painting order.
    QList<GemalterText> texteIn(const QRectF& area) const
    {
        QList<GemalterText> result;
        for (const GemalterText& t : texte) {
            if (area.contains(t.pos))
                result.append(t);
        }
        return result;
    }

    // The colour of the last fill that covers a point; invalid when none does.
    QColor fuellungBei(const QPointF& point) const
    {
        for (auto it = flaechen.crbegin(); it != flaechen.crend(); ++it) {
            if (it->rect.contains(point))
                return it->color;
        }
        return {};
    }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
            return m_size.width();
        case PdmHeight:
            return m_size.height();
        case PdmWidthMM:
            return m_size.width() * 254 / 960;
        case PdmHeightMM:
            return m_size.height() * 254 / 960;
        case PdmNumColors:
            return 0x7FFFFFFF;
        case PdmDepth:
            return 32;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 96;
        default:
            return QPaintDevice::metric(metric);
        }
    }

private:
    class Engine : public QPaintEngine
    {
    public:
        explicit Engine(Malprotokoll& record) : QPaintEngine(AllFeatures), m_record(record) {}

        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        Type type() const override { return User; }

        void updateState(const QPaintEngineState& state) override
        {
            if (state.state() & DirtyPen)
                m_pen = state.pen();
            if (state.state() & DirtyBrush)
                m_brush = state.brush();
            if (state.state() & DirtyTransform)
                m_transform = state.transform();
        }

        void drawTextItem(const QPointF& p, const QTextItem& item) override
        {
            m_record.texte.append({item.text(), m_transform.map(p), m_pen.color()});
        }

        void drawRects(const QRectF* rects, int count) override
        {
            if (m_brush.style() == Qt::NoBrush)
                return;
            for (int i = 0; i < count; ++i)
                m_record.flaechen.append({m_transform.mapRect(rects[i]), m_brush.color()});
        }

        void drawRects(const QRect* rects, int count) override
        {
            for (int i = 0; i < count; ++i) {
                const QRectF r(rects[i]);
                drawRects(&r, 1);
            }
        }

        // Frames, ellipses and images are not part of the record.
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
        void drawPath(const QPainterPath&) override {}
        void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
        void drawPolygon(const QPoint*, int, PolygonDrawMode) override {}
        void drawLines(const QLineF*, int) override {}
        void drawLines(const QLine*, int) override {}
        void drawEllipse(const QRectF&) override {}
        void drawEllipse(const QRect&) override {}
        void drawPoints(const QPointF*, int) override {}
        void drawPoints(const QPoint*, int) override {}

    private:
        Malprotokoll& m_record;
        QPen m_pen;
        QBrush m_brush;
        QTransform m_transform;
    };

    QSize m_size;
    std::unique_ptr<Engine> m_engine;
};

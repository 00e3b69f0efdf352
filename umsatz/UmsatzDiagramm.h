#pragma once

#include "umsatz/UmsatzGrafik.h"

#include <QWidget>

class QLabel;
class QPainter;
class QPagedPaintDevice;
class QToolButton;

QT_BEGIN_NAMESPACE
class QChart;
class QChartView;
QT_END_NAMESPACE

namespace zv::umsatz {

// The turnover chart: bars coloured per point with their values, a page of
// points at a time with a navigator, or a pie of every point on one page.
// Only the points of the shown page are handed to the chart.
class UmsatzDiagramm : public QWidget
{
    Q_OBJECT

public:
    explicit UmsatzDiagramm(QWidget* parent = nullptr);

    // Shows the bars with the title lines; a pie shows all on one page.
    void zeigen(const GrafikDaten& daten, const QStringList& titel, bool kreis);
    void setKreis(bool kreis);
    bool kreis() const { return m_kreis; }

    int seite() const { return m_seite; }
    int seiten() const;
    void seiteZeigen(int seite);

    // The labels and values on the current page, as the chart shows them.
    QStringList beschriftungen() const;
    QStringList werte() const;

    // Paints the chart onto a page of a printer or PDF writer, filling it.
    void malen(QPagedPaintDevice* geraet);

    QChart* chart() const { return m_chart; }
    QChartView* ansicht() const { return m_ansicht; }
    QLabel* seitenText() const { return m_seitenText; }

private:
    void aufbauen();
    void werteBeschriftungSetzen();
    int punkteProSeite() const;

    QChart* m_chart;
    QChartView* m_ansicht;
    QLabel* m_seitenText;
    QToolButton* m_erste;
    QToolButton* m_zurueck;
    QToolButton* m_vor;
    QToolButton* m_letzte;
    QList<Balken> m_balken;
    int m_punkteProSeite = 12;
    bool m_kreis = false;
    int m_seite = 1;
};

} // namespace zv::umsatz

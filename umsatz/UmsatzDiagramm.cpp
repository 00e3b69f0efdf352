#include "umsatz/UmsatzDiagramm.h"

#include <QBarCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QGraphicsScene>
#include <QGraphicsLayout>
#include <QGraphicsSimpleTextItem>
#include <QHBoxLayout>
#include <QLabel>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPieSeries>
#include <QPieSlice>
#include <QStackedBarSeries>
#include <QBarSet>
#include <QToolButton>
#include <QVBoxLayout>
#include <QValueAxis>

namespace zv::umsatz {

namespace {

const QString kWertFormat = QStringLiteral("#,###,##0");

// One colour per point, repeating after twelve; none is the background white.
QColor farbe(int punkt)
{
    static const QColor farben[] = {
        QColor(0xff, 0x00, 0x00), QColor(0x00, 0x80, 0x00), QColor(0xff, 0xff, 0x00), QColor(0x00, 0x00, 0xff),
        QColor(0xff, 0x80, 0x00), QColor(0x80, 0x80, 0x80), QColor(0xff, 0x00, 0xff), QColor(0x00, 0x80, 0x80),
        QColor(0x00, 0x00, 0x80), QColor(0x80, 0x00, 0x00), QColor(0x00, 0xff, 0x00), QColor(0x80, 0x80, 0x00),
    };
    constexpr int anzahl = int(sizeof(farben) / sizeof(farben[0]));
    return farben[punkt % anzahl];
}

} // namespace

UmsatzDiagramm::UmsatzDiagramm(QWidget* parent)
    : QWidget(parent)
{
    aufbauen();
}

void UmsatzDiagramm::aufbauen()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_chart = new QChart;
    m_chart->setObjectName(QStringLiteral("Chart1"));
    // German numbers on the axes.
    m_chart->setLocale(QLocale(QLocale::German, QLocale::Germany));
    m_chart->setLocalizeNumbers(true);
    m_chart->legend()->hide();
    m_chart->setTitle(QStringLiteral("Umsätze"));
    m_ansicht = new QChartView(m_chart, this);
    m_ansicht->setObjectName(QStringLiteral("Chart1Ansicht"));
    m_ansicht->setRenderHint(QPainter::Antialiasing);
    layout->addWidget(m_ansicht, 1);

    auto* navigator = new QHBoxLayout;
    navigator->setContentsMargins(4, 2, 4, 2);
    const auto knopf = [this, navigator](const char* name, const QString& text, const QString& hinweis) {
        auto* b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(name));
        b->setText(text);
        b->setToolTip(hinweis);
        navigator->addWidget(b);
        return b;
    };
    m_erste = knopf("BtSeiteErste", QStringLiteral("|<"), QStringLiteral("erste Seite"));
    m_zurueck = knopf("BtSeiteZurueck", QStringLiteral("<"), QStringLiteral("vorige Seite"));
    m_vor = knopf("BtSeiteVor", QStringLiteral(">"), QStringLiteral("nächste Seite"));
    m_letzte = knopf("BtSeiteLetzte", QStringLiteral(">|"), QStringLiteral("letzte Seite"));
    m_seitenText = new QLabel(this);
    m_seitenText->setObjectName(QStringLiteral("lSeite"));
    navigator->addSpacing(8);
    navigator->addWidget(m_seitenText);
    navigator->addStretch();
    layout->addLayout(navigator);
    connect(m_erste, &QToolButton::clicked, this, [this] { seiteZeigen(1); });
    connect(m_zurueck, &QToolButton::clicked, this, [this] { seiteZeigen(m_seite - 1); });
    connect(m_vor, &QToolButton::clicked, this, [this] { seiteZeigen(m_seite + 1); });
    connect(m_letzte, &QToolButton::clicked, this, [this] { seiteZeigen(seiten()); });
    connect(m_chart, &QChart::plotAreaChanged, this, &UmsatzDiagramm::werteBeschriftungSetzen);
    seiteZeigen(1);
}

void UmsatzDiagramm::zeigen(const GrafikDaten& daten, const QStringList& titel, bool kreis)
{
    m_balken = daten.balken;
    m_punkteProSeite = std::max(1, daten.punkteProSeite);
    QStringList zeilen;
    for (const QString& z : titel)
        zeilen << z.trimmed().toHtmlEscaped();
    m_chart->setTitle(zeilen.join(QStringLiteral("<br>")));
    m_kreis = kreis;
    seiteZeigen(1);
}

void UmsatzDiagramm::setKreis(bool kreis)
{
    if (kreis == m_kreis)
        return;
    m_kreis = kreis;
    seiteZeigen(1);
}

int UmsatzDiagramm::punkteProSeite() const
{
    // The pie shows every point on one page.
    return m_kreis ? std::max<int>(1, int(m_balken.size())) : m_punkteProSeite;
}

int UmsatzDiagramm::seiten() const
{
    const int n = int(m_balken.size());
    return n == 0 ? 1 : (n + punkteProSeite() - 1) / punkteProSeite();
}

void UmsatzDiagramm::seiteZeigen(int seite)
{
    m_seite = std::clamp(seite, 1, seiten());
    m_chart->removeAllSeries();
    // The chart deletes removed series but hands removed axes back.
    for (QAbstractAxis* achse : m_chart->axes()) {
        m_chart->removeAxis(achse);
        delete achse;
    }
    const int von = (m_seite - 1) * punkteProSeite();
    const int bis = std::min<int>(int(m_balken.size()), von + punkteProSeite());
    const int anzahl = std::max(0, bis - von);
    if (m_kreis) {
        auto* kreis = new QPieSeries;
        kreis->setObjectName(QStringLiteral("Series2"));
        for (int i = von; i < bis; ++i) {
            const Balken& b = m_balken[i];
            // A slice is as large as the amount; a credit keeps its sign in the label.
            QPieSlice* s = kreis->append(b.beschriftung + QStringLiteral(": ") + b.wert.formatted(kWertFormat),
                                         std::abs(b.wert.toDouble()));
            s->setBrush(farbe(i));
            s->setLabelVisible(true);
        }
        m_chart->addSeries(kreis);
    } else if (anzahl > 0) {
        // One set per point, its value on its own category only, so that
        // every bar has its colour; the series holds this page alone.
        auto* saeulen = new QStackedBarSeries;
        saeulen->setObjectName(QStringLiteral("Series1"));
        QStringList kategorien;
        double kleinster = 0, groesster = 0;
        for (int i = von; i < bis; ++i) {
            auto* set = new QBarSet(m_balken[i].beschriftung);
            const double wert = m_balken[i].wert.toDouble();
            for (int k = 0; k < anzahl; ++k)
                *set << (k == i - von ? wert : 0.0);
            set->setColor(farbe(i));
            set->setBorderColor(Qt::black);
            saeulen->append(set);
            kategorien << m_balken[i].beschriftung;
            kleinster = std::min(kleinster, wert);
            groesster = std::max(groesster, wert);
        }
        saeulen->setBarWidth(0.7);
        m_chart->addSeries(saeulen);
        auto* x = new QBarCategoryAxis;
        x->append(kategorien);
        m_chart->addAxis(x, Qt::AlignBottom);
        saeulen->attachAxis(x);
        auto* y = new QValueAxis;
        // Room above and below for the value labels.
        const double rand = std::max(1.0, (groesster - kleinster) * 0.12);
        y->setRange(kleinster < 0 ? kleinster - rand : 0.0, groesster > 0 ? groesster + rand : rand);
        y->setLabelFormat(QStringLiteral("%.0f"));
        y->applyNiceNumbers();
        m_chart->addAxis(y, Qt::AlignLeft);
        saeulen->attachAxis(y);
    }
    m_seitenText->setText(QStringLiteral("Seite %1 von %2").arg(m_seite).arg(seiten()));
    m_erste->setEnabled(m_seite > 1);
    m_zurueck->setEnabled(m_seite > 1);
    m_vor->setEnabled(m_seite < seiten());
    m_letzte->setEnabled(m_seite < seiten());
    werteBeschriftungSetzen();
}

void UmsatzDiagramm::werteBeschriftungSetzen()
{
    for (QGraphicsItem* alt : m_chart->childItems())
        if (alt->data(0).toString() == QLatin1String("Wert"))
            delete alt;
    if (m_kreis || m_chart->series().isEmpty())
        return;
    QAbstractSeries* serie = m_chart->series().constFirst();
    const int von = (m_seite - 1) * punkteProSeite();
    const int bis = std::min<int>(int(m_balken.size()), von + punkteProSeite());
    for (int i = von; i < bis; ++i) {
        const double wert = m_balken[i].wert.toDouble();
        auto* text = new QGraphicsSimpleTextItem(m_balken[i].wert.formatted(kWertFormat), m_chart);
        text->setData(0, QStringLiteral("Wert"));
        const QPointF oben = m_chart->mapToPosition(QPointF(i - von, wert), serie);
        const QRectF r = text->boundingRect();
        text->setPos(oben.x() - r.width() / 2, wert < 0 ? oben.y() + 2 : oben.y() - r.height() - 2);
    }
}

QStringList UmsatzDiagramm::beschriftungen() const
{
    QStringList l;
    const int von = (m_seite - 1) * punkteProSeite();
    for (int i = von; i < std::min<int>(int(m_balken.size()), von + punkteProSeite()); ++i)
        l << m_balken[i].beschriftung;
    return l;
}

QStringList UmsatzDiagramm::werte() const
{
    QStringList l;
    const int von = (m_seite - 1) * punkteProSeite();
    for (int i = von; i < std::min<int>(int(m_balken.size()), von + punkteProSeite()); ++i)
        l << m_balken[i].wert.formatted(kWertFormat);
    return l;
}

void UmsatzDiagramm::malen(QPagedPaintDevice* geraet)
{
    QPainter maler(geraet);
    const QRect ziel(0, 0, maler.device()->width(), maler.device()->height());
    // The chart is laid out in the page's proportions, drawn from its scene
    // and laid out for the window again.
    const QSizeF alt = m_chart->size();
    const QPointF altPos = m_chart->pos();
    const QSizeF seite = QSizeF(ziel.size()).scaled(1200, 1200, Qt::KeepAspectRatio);
    m_chart->setPos(0, 0);
    m_chart->resize(seite);
    m_chart->layout()->activate();
    werteBeschriftungSetzen();
    m_chart->scene()->render(&maler, ziel, QRectF(QPointF(0, 0), seite));
    m_chart->setPos(altPos);
    m_chart->resize(alt);
    m_chart->layout()->activate();
    werteBeschriftungSetzen();
}

} // namespace zv::umsatz

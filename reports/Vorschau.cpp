#include "reports/Vorschau.h"

#include "database/DatabaseError.h"
#include "platform/Prompt.h"
#include "reports/Ausgabesystem.h"
#include "reports/ReportEngine.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QSpinBox>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

namespace zv::reports {

namespace {

constexpr double MmProZoll = 25.4;
constexpr int Rand = 12; // pixels of grey around the sheet
// Each slice of the background layout ends after this many pages or this
// many milliseconds, whichever comes first, so the window stays responsive.
constexpr int SeitenProScheibe = 25;
constexpr int MsProScheibe = 40;

QString fehlerText(const std::exception& e)
{
    const auto* dbFehler = dynamic_cast<const db::DatabaseError*>(&e);
    return dbFehler ? dbFehler->message() : QString::fromStdString(e.what());
}

const QString SeitenbreiteText = QStringLiteral("Seitenbreite");
const QString GanzeSeiteText = QStringLiteral("Ganze Seite");

} // namespace

TSeitenAnsicht::TSeitenAnsicht(const Bericht& bericht, const Layout& layout, QWidget* parent)
    : QWidget(parent)
    , m_bericht(bericht)
    , m_layout(layout)
{
    setObjectName(QStringLiteral("seitenAnsicht"));
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(0x80, 0x80, 0x80));
    setPalette(p);
}

QSizeF TSeitenAnsicht::blattPixel(double prozent) const
{
    const double proMm = logicalDpiX() / MmProZoll * prozent / 100.0;
    return m_bericht.blatt() * proMm;
}

double TSeitenAnsicht::zoomFuer(int breite, int hoehe) const
{
    const QSizeF hundert = blattPixel(100);
    double zoom = (breite - 2 * Rand) * 100.0 / hundert.width();
    if (hoehe > 0)
        zoom = qMin(zoom, (hoehe - 2 * Rand) * 100.0 / hundert.height());
    return qBound(10.0, zoom, 400.0);
}

QSize TSeitenAnsicht::sizeHint() const
{
    return blattPixel(m_zoom).toSize() + QSize(2 * Rand, 2 * Rand);
}

void TSeitenAnsicht::setSeite(int index)
{
    if (index == m_seite)
        return;
    m_seite = index;
    neuMalen();
}

void TSeitenAnsicht::setZoom(double prozent)
{
    if (qFuzzyCompare(prozent, m_zoom))
        return;
    m_zoom = prozent;
    // The scroll area makes the view at least this large, larger to fill it.
    setMinimumSize(sizeHint());
    neuMalen();
}

void TSeitenAnsicht::neuMalen()
{
    m_bildSeite = -1;
    update();
}

void TSeitenAnsicht::paintEvent(QPaintEvent*)
{
    QPainter maler(this);
    const QSize blatt = blattPixel(m_zoom).toSize();
    const QRect flaeche(QPoint((width() - blatt.width()) / 2, Rand), blatt);
    maler.fillRect(flaeche.translated(2, 2), QColor(0x40, 0x40, 0x40));
    if (m_seite >= m_layout.seiten().size()) {
        maler.fillRect(flaeche, Qt::white);
        return;
    }
    const qreal dpr = devicePixelRatioF();
    if (m_bildSeite != m_seite || m_bild.size() != (QSizeF(blatt) * dpr).toSize()) {
        m_bild = m_layout.seiteAlsBild(m_seite, qRound(logicalDpiX() * m_zoom / 100.0 * dpr));
        if (m_bild.size() != (QSizeF(blatt) * dpr).toSize())
            m_bild = m_bild.scaled((QSizeF(blatt) * dpr).toSize(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        m_bild.setDevicePixelRatio(dpr);
        m_bildSeite = m_seite;
    }
    maler.drawImage(flaeche.topLeft(), m_bild);
}

TFVorschau::TFVorschau(const Bericht& bericht, std::unique_ptr<Layout> layout, Ausgabesystem& ausgabe, QWidget* parent)
    : QDialog(parent)
    , m_bericht(bericht)
    , m_layout(std::move(layout))
    , m_ausgabe(ausgabe)
{
    setObjectName(QStringLiteral("FVorschau"));
    setWindowTitle(ausgabe.vorschauTitel);
    setModal(true);
    setSizeGripEnabled(true);

    auto knopf = [this](const QString& name, const QString& text, const QString& hinweis) {
        auto* k = new QPushButton(text, this);
        k->setObjectName(name);
        k->setToolTip(hinweis);
        k->setAutoDefault(false);
        k->setFocusPolicy(Qt::TabFocus);
        return k;
    };
    btnErste = knopf(QStringLiteral("btnErste"), QStringLiteral("Erste"), QStringLiteral("Erste Seite (Pos1)"));
    btnZurueck = knopf(QStringLiteral("btnZurueck"), QStringLiteral("Zurück"), QStringLiteral("Vorige Seite (Bild auf)"));
    btnWeiter = knopf(QStringLiteral("btnWeiter"), QStringLiteral("Weiter"), QStringLiteral("Nächste Seite (Bild ab)"));
    btnLetzte = knopf(QStringLiteral("btnLetzte"), QStringLiteral("Letzte"), QStringLiteral("Letzte Seite (Ende)"));
    btnDrucken = knopf(QStringLiteral("btnDrucken"), QStringLiteral("Drucken"), QStringLiteral("Drucken (Strg+P)"));
    btnSchliessen = knopf(QStringLiteral("btnSchliessen"), QStringLiteral("Schließen"), QStringLiteral("Schließen (Esc)"));

    edSeite = new QSpinBox(this);
    edSeite->setObjectName(QStringLiteral("edSeite"));
    edSeite->setMinimum(1);
    edSeite->setMaximum(1);
    edSeite->setKeyboardTracking(false);
    edSeite->setToolTip(QStringLiteral("Seitennummer"));

    cbZoom = new QComboBox(this);
    cbZoom->setObjectName(QStringLiteral("cbZoom"));
    cbZoom->addItem(SeitenbreiteText);
    cbZoom->addItem(GanzeSeiteText);
    for (int prozent : {25, 50, 75, 80, 100, 125, 150, 200, 300})
        cbZoom->addItem(QStringLiteral("%1 %").arg(prozent), prozent);
    cbZoom->setCurrentIndex(cbZoom->findData(80));
    cbZoom->setToolTip(QStringLiteral("Zoom"));

    lblStatus = new QLabel(this);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    lblStatus->setMinimumWidth(lblStatus->fontMetrics().horizontalAdvance(QStringLiteral("Seite 00000 von 00000")));

    seitenAnsicht = new TSeitenAnsicht(bericht, *m_layout);
    scrollSeite = new QScrollArea(this);
    scrollSeite->setObjectName(QStringLiteral("scrollSeite"));
    scrollSeite->setWidget(seitenAnsicht);
    scrollSeite->setWidgetResizable(true);
    scrollSeite->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    scrollSeite->setBackgroundRole(QPalette::Dark);
    scrollSeite->setFocusPolicy(Qt::StrongFocus);

    auto* leiste = new QHBoxLayout;
    leiste->addWidget(btnErste);
    leiste->addWidget(btnZurueck);
    leiste->addWidget(edSeite);
    leiste->addWidget(btnWeiter);
    leiste->addWidget(btnLetzte);
    leiste->addSpacing(12);
    leiste->addWidget(cbZoom);
    leiste->addSpacing(12);
    leiste->addWidget(lblStatus);
    leiste->addStretch();
    leiste->addWidget(btnDrucken);
    leiste->addWidget(btnSchliessen);
    auto* aussen = new QVBoxLayout(this);
    aussen->setContentsMargins(6, 6, 6, 6);
    aussen->addLayout(leiste);
    aussen->addWidget(scrollSeite, 1);

    connect(btnErste, &QPushButton::clicked, this, [this] { seiteZeigen(0); });
    connect(btnZurueck, &QPushButton::clicked, this, [this] { seiteZeigen(m_seite - 1); });
    connect(btnWeiter, &QPushButton::clicked, this, [this] { seiteZeigen(m_seite + 1); });
    connect(btnLetzte, &QPushButton::clicked, this, [this] {
        m_zumEnde = !layoutFertig() && !m_abgebrochen;
        seiteZeigen(seitenAnzahl() - 1);
    });
    connect(edSeite, &QSpinBox::valueChanged, this, [this](int n) { seiteZeigen(n - 1); });
    connect(cbZoom, &QComboBox::currentIndexChanged, this, &TFVorschau::zoomAnwenden);
    connect(btnDrucken, &QPushButton::clicked, this, &TFVorschau::drucken);
    connect(btnSchliessen, &QPushButton::clicked, this, &QDialog::reject);
    const std::pair<QKeySequence, QPushButton*> tasten[] = {{QKeySequence(Qt::Key_Home), btnErste},
                                                            {QKeySequence(Qt::Key_PageUp), btnZurueck},
                                                            {QKeySequence(Qt::Key_PageDown), btnWeiter},
                                                            {QKeySequence(Qt::Key_End), btnLetzte},
                                                            {QKeySequence::Print, btnDrucken}};
    for (const auto& [taste, ziel] : tasten)
        connect(new QShortcut(taste, this), &QShortcut::activated, ziel, &QPushButton::click);

    m_timer = new QTimer(this);
    m_timer->setInterval(0);
    connect(m_timer, &QTimer::timeout, this, &TFVorschau::scheibe);

    resize(925, 750);
    zoomAnwenden();
    // The first page before the window opens; the rest while it is open.
    if (!m_layout->fertig() && m_layout->fertigeSeiten() == 0) {
        try {
            m_layout->weiter();
        } catch (const std::exception& e) {
            // Reported once the window is up; the layout is not touched again.
            m_abgebrochen = true;
            QTimer::singleShot(0, this, [this, text = fehlerText(e)] { abbruchMelden(text); });
        }
    }
    if (!m_layout->fertig() && !m_abgebrochen)
        m_timer->start();
    anzeigeAktualisieren();
    scrollSeite->setFocus();
}

TFVorschau::~TFVorschau() = default;

int TFVorschau::seitenAnzahl() const
{
    return m_layout->fertig() ? int(m_layout->seiten().size()) : m_layout->fertigeSeiten();
}

bool TFVorschau::layoutFertig() const
{
    return m_layout->fertig();
}

void TFVorschau::seiteZeigen(int index)
{
    index = qBound(0, index, qMax(0, seitenAnzahl() - 1));
    if (index != seitenAnzahl() - 1)
        m_zumEnde = false;
    if (index != m_seite) {
        m_seite = index;
        scrollSeite->verticalScrollBar()->setValue(0);
    }
    anzeigeAktualisieren();
}

void TFVorschau::scheibe()
{
    QElapsedTimer uhr;
    uhr.start();
    const bool warFertig = m_layout->fertig();
    try {
        for (int n = 0; n < SeitenProScheibe && uhr.elapsed() < MsProScheibe; ++n)
            if (!m_layout->weiter())
                break;
    } catch (const std::exception& e) {
        m_timer->stop();
        m_abgebrochen = true;
        abbruchMelden(fehlerText(e));
        return;
    }
    if (m_layout->fertig()) {
        m_timer->stop();
        if (!warFertig)
            seitenAnsicht->neuMalen(); // "Seite n von m" now complete
    }
    if (m_zumEnde)
        m_seite = seitenAnzahl() - 1;
    anzeigeAktualisieren();
}

void TFVorschau::abbruchMelden(const QString& text)
{
    anzeigeAktualisieren();
    error(QStringLiteral("Der Bericht „%1“ kann nicht weiter gelesen werden; die Seiten bis hier bleiben "
                         "sichtbar.\n\n%2")
              .arg(m_bericht.name, text));
}

void TFVorschau::anzeigeAktualisieren()
{
    const int anzahl = seitenAnzahl();
    const bool offen = !m_layout->fertig() && !m_abgebrochen;
    m_seite = qBound(0, m_seite, qMax(0, anzahl - 1));
    lblStatus->setText(QStringLiteral("Seite %1 von %2")
                           .arg(anzahl == 0 ? 0 : m_seite + 1)
                           .arg(offen ? QStringLiteral("…") : QString::number(anzahl)));
    {
        const QSignalBlocker sperre(edSeite);
        edSeite->setMaximum(qMax(1, anzahl));
        edSeite->setValue(m_seite + 1);
    }
    btnErste->setEnabled(m_seite > 0);
    btnZurueck->setEnabled(m_seite > 0);
    btnWeiter->setEnabled(m_seite + 1 < anzahl);
    btnLetzte->setEnabled(m_seite + 1 < anzahl || offen);
    btnDrucken->setEnabled(!m_abgebrochen && anzahl > 0);
    seitenAnsicht->setSeite(m_seite);
}

void TFVorschau::zoomAnwenden()
{
    const QString wahl = cbZoom->currentText();
    const QSize sicht = scrollSeite->maximumViewportSize();
    const int balken = scrollSeite->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    if (wahl == SeitenbreiteText)
        seitenAnsicht->setZoom(seitenAnsicht->zoomFuer(sicht.width() - balken, 0));
    else if (wahl == GanzeSeiteText)
        seitenAnsicht->setZoom(seitenAnsicht->zoomFuer(sicht.width(), sicht.height()));
    else
        seitenAnsicht->setZoom(cbZoom->currentData().toDouble());
}

void TFVorschau::resizeEvent(QResizeEvent* ereignis)
{
    QDialog::resizeEvent(ereignis);
    zoomAnwenden();
}

void TFVorschau::drucken()
{
    if (!btnDrucken->isEnabled())
        return;
    QPrinter drucker(QPrinter::HighResolution);
    if (!m_ausgabe.druckerName.isEmpty() && QPrinterInfo::availablePrinterNames().contains(m_ausgabe.druckerName))
        drucker.setPrinterName(m_ausgabe.druckerName);
    drucker.setPageLayout(Ausgabesystem::seitenformat(m_bericht));
    drucker.setDocName(m_ausgabe.druckerTitel);
    drucker.setCopyCount(qMax(1, m_ausgabe.kopien));
    QPrintDialog dialog(&drucker, this);
    dialog.setObjectName(QStringLiteral("dlgDrucken"));
    dialog.setWindowTitle(QStringLiteral("Drucken"));
    // Always the whole report: the number of pages may not be known yet.
    dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintCollateCopies);
    if (prompts().execDialog(dialog) != QDialog::Accepted)
        return;
    m_timer->stop();
    // The pages not yet laid out follow first.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool gut = m_ausgabe.drucken(*m_layout, drucker);
    QApplication::restoreOverrideCursor();
    if (!gut)
        m_abgebrochen = !m_layout->fertig();
    seitenAnsicht->neuMalen();
    anzeigeAktualisieren();
    if (!gut) {
        error(m_ausgabe.fehler());
        return;
    }
    if (m_ausgabe.OnAfterPreviewPrint)
        m_ausgabe.OnAfterPreviewPrint();
}

} // namespace zv::reports

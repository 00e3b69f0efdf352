#pragma once

#include <QDialog>
#include <QImage>

#include <memory>

class QComboBox;
class QLabel;
class QPushButton;
class QScrollArea;
class QSpinBox;
class QTimer;

namespace zv::reports {

class Ausgabesystem;
class Layout;
struct Bericht;

// The sheet of the current page at the preview's zoom, painted only when
// shown: one page image is kept, made again when page or zoom change.
class TSeitenAnsicht : public QWidget
{
    Q_OBJECT

public:
    TSeitenAnsicht(const Bericht& bericht, const Layout& layout, QWidget* parent = nullptr);

    void setSeite(int index);
    void setZoom(double prozent);
    double zoom() const { return m_zoom; }
    // The zoom at which the sheet fills `breite` x `hoehe` pixels (a height of
    // 0: the width alone).
    double zoomFuer(int breite, int hoehe) const;
    // Pages are painted afresh, as "Seite n von m" completes.
    void neuMalen();

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* ereignis) override;

private:
    QSizeF blattPixel(double prozent) const;

    const Bericht& m_bericht;
    const Layout& m_layout;
    int m_seite = 0;
    double m_zoom = 0; // set by the window
    QImage m_bild;
    int m_bildSeite = -1;
};

// The report preview: one page at a time at a chosen zoom, page navigation,
// printing through the output system. The layout continues page by page on
// the GUI thread while the window is open, so the first page shows at once.
class TFVorschau : public QDialog
{
    Q_OBJECT

public:
    // Takes over the layout; `ausgabe` gives the title and prints.
    TFVorschau(const Bericht& bericht, std::unique_ptr<Layout> layout, Ausgabesystem& ausgabe,
               QWidget* parent = nullptr);
    ~TFVorschau() override;

    // Index of the page shown (0-based).
    int seite() const { return m_seite; }
    // Pages that can be shown so far.
    int seitenAnzahl() const;
    bool layoutFertig() const;
    void seiteZeigen(int index);

    QComboBox* cbZoom;
    QPushButton* btnErste;
    QPushButton* btnZurueck;
    QPushButton* btnWeiter;
    QPushButton* btnLetzte;
    QSpinBox* edSeite;
    QLabel* lblStatus;
    QPushButton* btnDrucken;
    QPushButton* btnSchliessen;
    QScrollArea* scrollSeite;
    TSeitenAnsicht* seitenAnsicht;

public slots:
    void drucken();

protected:
    void resizeEvent(QResizeEvent* ereignis) override;

private:
    // Lays out up to a bounded number of pages, then returns to the event loop.
    void scheibe();
    // The layout stopped on an error: the pages so far stay, a message says why.
    void abbruchMelden(const QString& text);
    void zoomAnwenden();
    void anzeigeAktualisieren();

    const Bericht& m_bericht;
    std::unique_ptr<Layout> m_layout;
    Ausgabesystem& m_ausgabe;
    QTimer* m_timer;
    int m_seite = 0;
    bool m_abgebrochen = false;
    bool m_zumEnde = false; // "Letzte" while pages are still coming
};

} // namespace zv::reports

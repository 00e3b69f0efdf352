/*
 * Drives one panel widget by painting it into images, sending it mouse events and giving it stored
 * settings, then compares pixels, sizes and recorded calls. Before each test init() provides an
 * empty settings file and a program folder, and cleanup() detaches both. Most panels are set up in
 * a fixed order: the preset for the type, the values that differ from it, then Loaded(), which
 * applies the starting fold state. The first status event comes only with the first painting,
 * which malen() triggers. Local objects take the place of shell, network and message boxes.
 */
#include "components/InfoPanel.h"

#include "platform/Internetverbindung.h"
#include "platform/ProgrammOrdner.h"
#include "platform/Prompt.h"
#include "platform/Registry.h"
#include "platform/Shell.h"

#include <QClipboard>
#include <QElapsedTimer>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

using namespace zv;

// Windows of their own class, as the panel's states are kept per window class.
class TFPanelFenster : public QWidget
{
    Q_OBJECT
};
// Without Q_OBJECT the meta object would report the class name QWidget, and this window could not
// be told apart from others by its class.
class TFKindFenster : public QWidget
{
    Q_OBJECT
};

// Lets the enumerations serve as columns in the test tables.
Q_DECLARE_METATYPE(zv::TPanelTyp)
Q_DECLARE_METATYPE(zv::TBorderLineSide)

namespace {

// The panel drawn over a background of the given colour, so that what the
// panel leaves unpainted keeps that colour.
QImage malen(QWidget& w, QColor grund = Qt::magenta)
{
    QImage bild(w.size(), QImage::Format_ARGB32);
    bild.fill(grund);
    // The flag for the window background is left out, so render() does not fill the image first.
    // It paints at once and also works on a widget that was never shown.
    w.render(&bild, QPoint(), QRegion(), QWidget::DrawChildren);
    return bild;
}

QColor rgb(TColor bgr)
{
    // A TColor holds blue in the highest of its three bytes and red in the lowest: 0xE3D9CC is red
    // 204, green 217 and blue 227.
    return zuQColor(bgr);
}

void maus(QWidget* w, QEvent::Type typ, QPoint pos)
{
    // A move names no button as its cause but reports the left one as held, and on a release no
    // button is held any more. The event goes directly to the widget, so neither visibility nor
    // overlapping widgets matter.
    QMouseEvent e(typ, pos, w->mapToGlobal(pos), typ == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                  typ == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

void klicken(QWidget* w, QPoint pos)
{
    maus(w, QEvent::MouseButtonPress, pos);
    maus(w, QEvent::MouseButtonRelease, pos);
}

// The tolerance applies to each channel on its own, not to the sum of the differences.
bool nahe(QColor a, QColor b, int toleranz = 2)
{
    return std::abs(a.red() - b.red()) <= toleranz && std::abs(a.green() - b.green()) <= toleranz
           && std::abs(a.blue() - b.blue()) <= toleranz;
}

struct Ereignisse
{
    QList<TPanelStatus> liste;
    void an(TInfoPanel& p)
    {
        // The handler keeps a pointer to this object, so the object has to stay in place while the
        // panel can still report a change.
        p.OnPanelStatusChanged = [this](TInfoPanel*, TPanelStatus s) { liste.append(s); };
    }
};

} // namespace

class TestInfoPanel : public QObject
{
    Q_OBJECT

private:
    // One folder serves the whole run, which is why init() has to clear the settings file between
    // tests.
    QTemporaryDir m_ordner;

private slots:
    void init()
    {
        QVERIFY(m_ordner.isValid());
        // The file goes before the registry is pointed at it, so no fold state or splitter size of
        // an earlier test is read back.
        QFile::remove(m_ordner.filePath(QStringLiteral("Registry.ini")));
        Registry::setStorageFile(m_ordner.filePath(QStringLiteral("Registry.ini")));
        setzeProgrammOrdner(m_ordner.path());
    }
    void cleanup()
    {
        // Qt Test runs this after a failed test too, so the paths never outlast the test that used
        // them.
        Registry::setStorageFile(QString());
        setzeProgrammOrdner(QString());
    }

    void anfangswerteUndSchreibregeln()
    {
        TInfoPanel p;
        QCOMPARE(p.height(), 80);
        QCOMPARE(p.PanelTyp(), ptUnKnown);
        QCOMPARE(p.RegistryPath(), QStringLiteral("Software\\Quarvento\\Ansicht\\Formulare"));
        QCOMPARE(p.HelpLinkHint(), QStringLiteral("Hilfe für dieses Formular aufrufen"));
        QCOMPARE(p.IniFileName(), QStringLiteral("Haupt.ini"));
        QCOMPARE(p.TitleFont(), (TPanelFont{QStringLiteral("Verdana"), 9, true, true, false, false, 0x51422D}));
        QCOMPARE(p.xVersion(), 6);
        p.setAbout(QStringLiteral("anders"));
        // The setter above has no effect, and the text stays fixed.
        QCOMPARE(p.About(), QStringLiteral("Version 6.3"));
        p.setOffsetTextLeft(-4);
        // A negative offset is raised to 0.
        QCOMPARE(p.OffsetTextLeft(), 0);
        Bildliste liste;
        p.setImageList(&liste);
        p.setImageList(nullptr);
        // Setting null does not remove the list; the one set before stays.
        QCOMPARE(p.ImageList(), &liste);
        // MoveBox only holds on a container box.
        p.setMoveBox(true);
        QVERIFY(!p.MoveBox());
        p.setSideTitleTexte(sttWeitereFiltereinstellungen);
        QCOMPARE(p.SideTitle(), QStringLiteral("W E I T E R E   F I L T E R E I N S T E L L U N G E N"));
        // Enumerations keep their stored positions.
        QCOMPARE(int(ptButtonPanel), 14);
        QCOMPARE(int(sttMenue), 8);
        QCOMPARE(int(ibo_Bottom), 4);
    }

    void voreinstellungen_data()
    {
        QTest::addColumn<TPanelTyp>("typ");
        QTest::addColumn<TColor>("farbe");
        QTest::addColumn<int>("rand");
        QTest::addColumn<QString>("linien"); // t b l r
        QTest::addColumn<bool>("hilfe");
        QTest::addColumn<bool>("registry");
        QTest::newRow("statisch") << ptStaticPanel << TColor(0xE3D9CC) << 1 << "0100" << true << true;
        QTest::newRow("Überschrift") << ptHeadLinePanel << TColor(0xFAF9F5) << 1 << "1100" << false << true;
        QTest::newRow("Unterpanel") << ptSubPanel << TColor(0xE3D9CC) << 1 << "1000" << false << true;
        QTest::newRow("Rahmenlinie") << ptBorderPanel << TColor(0x80000000 | 15) << 1 << "1111" << false << true;
        QTest::newRow("Splitter") << ptSplitterPanel << TColor(0x80000000 | 15) << 0 << "0000" << false << true;
        QTest::newRow("Rahmen") << ptFramePanel << TColor(0x80000000 | 15) << 0 << "0000" << false << false;
        QTest::newRow("Titel") << ptTitlePanel << TColor(0xFAF9F5) << 0 << "1100" << false << true;
        QTest::newRow("Container") << ptContainerBoxPanel << TColor(0x6B563A) << 5 << "0000" << false << false;
        QTest::newRow("Abschnitt") << ptSectionBoxPanel << TColor(0x80000000 | 15) << 1 << "1111" << false << false;
        QTest::newRow("Textbox") << ptTextBoxPanel << TColor(0xEEE8DF) << 0 << "0100" << false << false;
        QTest::newRow("Kontexthilfe") << ptContextHelpPanel << TColor(0x80000000 | 15) << 1 << "0000" << true << true;
        QTest::newRow("Knöpfe") << ptButtonPanel << TColor(0xFAF9F5) << 0 << "0000" << false << true;
    }
    void voreinstellungen()
    {
        QFETCH(TPanelTyp, typ);
        QFETCH(TColor, farbe);
        QFETCH(int, rand);
        QFETCH(QString, linien);
        QFETCH(bool, hilfe);
        QFETCH(bool, registry);
        TInfoPanel p;
        // The old title is there so that the check at the end can see whether the preset clears
        // it.
        p.setTitle(QStringLiteral("alt"));
        p.ApplyPanelTypPreset(typ);
        QCOMPARE(p.PanelTyp(), typ);
        QCOMPARE(p.Color(), farbe);
        QCOMPARE(p.BorderWidth(), rand);
        // Each flag becomes one digit in the order top, bottom, left, right, so "0100" means a
        // line at the bottom only.
        const QString ist = QString::number(p.LineTop()) + QString::number(p.LineBottom())
                            + QString::number(p.LineLeft()) + QString::number(p.LineRight());
        QCOMPARE(ist, linien);
        QCOMPARE(p.IsHelpLink(), hilfe);
        QCOMPARE(p.ShowHelpLinkHint(), hilfe);
        QCOMPARE(p.SaveInRegistry(), registry);
        // For the three types named here the test leaves open what happens to the old title; the
        // others have to clear it.
        if (typ != ptStaticPanel && typ != ptDynamicPanel && typ != ptTextBoxPanel)
            QVERIFY(p.Title().isEmpty());
    }

    void voreinstellungFeinheiten()
    {
        TInfoPanel knopf;
        knopf.ApplyPanelTypPreset(ptButtonPanel);
        QCOMPARE(knopf.height(), 56);
        QVERIFY(knopf.GradientMirrow());
        knopf.setShowStandardImage(true);
        // On a button panel the help link follows the standard image: showing the image turns the
        // link and its hand cursor on, and hiding it turns both off again.
        QVERIFY(knopf.IsHelpLink());
        QCOMPARE(knopf.HelpLinkCursor(), Qt::PointingHandCursor);
        knopf.setShowStandardImage(false);
        QVERIFY(!knopf.IsHelpLink());
        QCOMPARE(knopf.HelpLinkCursor(), Qt::ArrowCursor);

        TInfoPanel hilfe;
        hilfe.ApplyPanelTypPreset(ptContextHelpPanel);
        QCOMPARE(hilfe.size(), QSize(24, 20));
        QCOMPARE(hilfe.toolTip(), QStringLiteral("Kontextsensitive Hilfe öffnen"));

        TInfoPanel links;
        links.ApplyPanelTypPreset(ptHeadLinePanel);
        QPixmap bild(20, 16);
        bild.fill(Qt::red);
        links.setLeftBitmap(bild);
        QVERIFY(links.LeftBitmapVisible());
        // The text moves right by the 20 pixels of the bitmap and 10 more.
        QCOMPARE(links.OffsetTextLeft(), 30);
    }

    void gradientBaender()
    {
        // 64 bands over 32 pixels are half a pixel apart, and halves round to the even number: 0.5
        // gives 0, 1.5 gives 2 and 2.5 gives 2. That is why row 2 appears three times and row 1
        // once.
        const QList<QRect> klein = TInfoPanel::GradientBands(QRect(0, 0, 100, 32), goVertical);
        QCOMPARE(klein.size(), 64);
        const QList<int> anfang = {0, 0, 1, 2, 2, 2, 3, 4, 4};
        for (int i = 0; i < anfang.size(); ++i) {
            QCOMPARE(klein[i].top(), anfang[i]);
            QCOMPARE(klein[i].height(), 1);
        }
        // The last band starts at 63 x 0.5 = 31.5, which rounds to 32, just below the rectangle.
        QCOMPARE(klein.last().top(), 32);
        QVERIFY(klein.last().isEmpty()); // clipped at the rectangle's end

        // Each band is 640 / 64 = 10 pixels apart but 11 wide, so rounding can never leave a gap
        // between neighbours.
        const QList<QRect> gross = TInfoPanel::GradientBands(QRect(0, 0, 640, 8), goHorizontal);
        QCOMPARE(gross.size(), 64);
        for (int i = 0; i < 63; ++i) {
            QCOMPARE(gross[i].left(), i * 10);
            QCOMPARE(gross[i].width(), 11);
            QCOMPARE(gross[i + 1].left(), gross[i].left() + gross[i].width() - 1); // one pixel overlap
        }
        // The last band starts at 630 and would end at 640; it is cut to the rectangle, so the
        // loop above leaves its width out.
        QCOMPARE(gross.last().right(), 639);
        // An unknown orientation gives no bands instead of falling back to one of the two
        // directions.
        QVERIFY(TInfoPanel::GradientBands(QRect(0, 0, 10, 10), TGradientOrientation(7)).isEmpty());

        // Channels: start + round(i * step), halves to even; band 1 of a
        // step of 1.5 is 2 away from the start (round(1.5) = 2), band 5 is 8 (7.5).
        QImage bild(64, 1, QImage::Format_RGB32);
        QPainter p(&bild);
        // Red rises from 0 to 96 over 64 bands, a step of 1.5. With one pixel per band each column
        // shows the colour of its own band, as a later band covers the overlap of the one before.
        TInfoPanel::DrawGradient(p, 0x000000, goHorizontal, QRect(0, 0, 64, 1), 0x000060);
        // The painter has to finish before the image is read.
        p.end();
        QCOMPARE(bild.pixelColor(0, 0).red(), 0);
        QCOMPARE(bild.pixelColor(1, 0).red(), 2);
        QCOMPARE(bild.pixelColor(3, 0).red(), 4); // 4.5 -> 4
        QCOMPARE(bild.pixelColor(5, 0).red(), 8); // 7.5 -> 8
        // The last band is at 63 x 1.5 = 94.5, rounded to 94, so the end colour 96 itself is not
        // drawn.
        QCOMPARE(bild.pixelColor(63, 0).red(), 94);
    }

    void bildDesStatischenPanels()
    {
        TInfoPanel p;
        p.ApplyPanelTypPreset(ptStaticPanel);
        p.resize(400, 100);
        const QImage bild = malen(p);
        // This point lies beyond the colour strip and above the bottom line, so it shows the plain
        // panel colour.
        QCOMPARE(bild.pixelColor(398, 80), QColor(204, 217, 227));
        QCOMPARE(bild.pixelColor(200, 99), rgb(0x6B563A));
        QCOMPARE(bild.pixelColor(1, 1), rgb(p.SideTitleColor()));
        // The strip (title height + 2 x 5 + GradientWidth 150) ends near Color
        // and the fill beyond it is Color.
        int ende = 1;
        // Searches along the second row for the first pixel with exactly the panel colour, which
        // is where the strip ends.
        while (ende < bild.width() && bild.pixelColor(ende, 1) != rgb(p.Color()))
            ++ende;
        // The fixed parts, 2 x 5 and 150, already give 160. The title height comes on top and
        // depends on the font, so a range is checked and not one number.
        QVERIFY2(ende > 160 && ende < 200, qPrintable(QString::number(ende)));
        // The last band stops one step short of the end colour, so it is close to it but not
        // equal.
        QVERIFY(nahe(bild.pixelColor(ende - 1, 1), rgb(p.Color())));
        // The shared help icon in its rectangle (client width - 50 + 10, 30).
        const QRect hilfe = p.GetHelpIconRect();
        QCOMPARE(hilfe.topLeft(), QPoint(360, 30));
        QVERIFY(bild.pixelColor(hilfe.left() + 16, hilfe.top() + 16) != QColor(204, 217, 227));
        // Without the standard image nothing is drawn there.
        p.setShowStandardImage(false);
        // The same point as before now shows the background, so the difference above came from the
        // icon.
        QCOMPARE(malen(p).pixelColor(hilfe.left() + 16, hilfe.top() + 16), QColor(204, 217, 227));
    }

    void bilderDieNichtsZeigen()
    {
        TInfoPanel kopf;
        kopf.ApplyPanelTypPreset(ptHeadLinePanel);
        kopf.setTitle(QStringLiteral("Überschrift"));
        kopf.resize(200, 30);
        // Shows first that the panel does paint here. Otherwise the untouched image below would
        // prove nothing.
        QVERIFY(malen(kopf).pixelColor(100, 15) != QColor(Qt::magenta));
        kopf.setSectionBoxColor1(0);
        kopf.setSectionBoxColor2(0);
        kopf.setSectionBoxColor3(0);
        // With all three section colours at 0 the panel paints nothing at all, not even its title.
        const QImage leer = malen(kopf);
        for (int y = 0; y < leer.height(); ++y)
            for (int x = 0; x < leer.width(); ++x)
                QCOMPARE(leer.pixelColor(x, y), QColor(Qt::magenta));

        TInfoPanel hilfe;
        hilfe.ApplyPanelTypPreset(ptContextHelpPanel);
        hilfe.setColor(0xFFFFFF);
        // Without an image of its own the help panel shows only its colour.
        const QImage ohneBild = malen(hilfe);
        for (int y = 0; y < ohneBild.height(); ++y)
            for (int x = 0; x < ohneBild.width(); ++x)
                QCOMPARE(ohneBild.pixelColor(x, y), QColor(Qt::white));
        QPixmap klein(10, 10);
        klein.fill(Qt::blue);
        {
            // The inner block ends the painter before the pixmap is handed to the panel.
            QPainter maler(&klein); // the bottom-left pixel gives the transparent colour
            maler.fillRect(0, 9, 1, 1, Qt::green);
        }
        hilfe.setStandardImageSmall(klein);
        QCOMPARE(malen(hilfe).pixelColor(12, 10), QColor(Qt::blue));

        TInfoPanel unbekannt;
        unbekannt.setColor(0xFFFFFF);
        unbekannt.resize(300, 40);
        const QImage text = malen(unbekannt);
        // The position of the letters depends on the font, so an area is searched for one dark
        // pixel instead of testing a fixed point.
        bool dunkel = false;
        for (int x = 10; x < 100 && !dunkel; ++x)
            for (int y = 10; y < 25 && !dunkel; ++y)
                dunkel = text.pixelColor(x, y).lightness() < 128;
        QVERIFY(dunkel);
    }

    void rahmenlinieNachSeite_data()
    {
        QTest::addColumn<TBorderLineSide>("seite");
        // The distance of the line from the panel's edge for a border width of 6: none outside,
        // the full 6 inside and half of it in the middle.
        QTest::addColumn<int>("abstand");
        QTest::newRow("außen") << bls_Outer << 0;
        QTest::newRow("innen") << bls_Inner << 6;
        QTest::newRow("mitte") << bls_Middle << 3;
    }
    void rahmenlinieNachSeite()
    {
        QFETCH(TBorderLineSide, seite);
        QFETCH(int, abstand);
        TInfoPanel p;
        p.ApplyPanelTypPreset(ptBorderPanel);
        p.setColor(0xFFFFFF);
        p.setBorderWidth(6);
        p.setBorderLineSide(seite);
        p.resize(100, 50);
        const QImage bild = malen(p);
        const QColor linie = rgb(p.LineColor());
        // One point in the middle of each side. The last column is 99 and the last row 49, so the
        // distance is subtracted from those.
        for (const QPoint& punkt : {QPoint(abstand, 25), QPoint(99 - abstand, 25), QPoint(50, abstand), QPoint(50, 49 - abstand)})
            QCOMPARE(bild.pixelColor(punkt), linie);
        // The line is one pixel thick, so the next pixel inwards already has the panel colour.
        QCOMPARE(bild.pixelColor(abstand + 1, 25), QColor(Qt::white));
        if (abstand > 0)
            QCOMPARE(bild.pixelColor(0, 25), QColor(Qt::white));
    }

    void gespiegelteHaelften()
    {
        // Over 21 pixels the upper half takes 11 rows. Bands overlap, the last
        // one drawn on a row wins: row 10 ends the upper half of 11 rows (band
        // 61: 255 - 243), row 11 starts the lower half of 10 rows (band 3: 12).
        TInfoPanel p;
        p.ApplyPanelTypPreset(ptButtonPanel);
        p.setSectionBoxColor2(0x000000);
        p.setSectionBoxColor3(0xFFFFFF);
        p.resize(100, 21);
        const QImage bild = malen(p);
        // Band 2 is the last one on row 0, as 2 x 11/64 = 0.34 rounds to 0 and band 3 moves to row
        // 1. Its value is 255 - round(2 x 255/64) = 247.
        QCOMPARE(bild.pixelColor(50, 0).red(), 247);
        QCOMPARE(bild.pixelColor(50, 10).red(), 12);
        QCOMPARE(bild.pixelColor(50, 11).red(), 12);
        // Row 20 is row 9 of the lower half. Band 60 is the last to land there, since 60 x 10/64 =
        // 9.375, and 60 x 255/64 rounds to 239.
        QCOMPARE(bild.pixelColor(50, 20).red(), 239);
    }

    void faltzustand()
    {
        // A frame panel keeps its state.
        TInfoPanel rahmen;
        rahmen.ApplyPanelTypPreset(ptFramePanel);
        rahmen.setPanelStatus(psCollapsed);
        QCOMPARE(rahmen.PanelStatus(), psExpanded);

        // Stored expanded at 120: starts folded at 24, unfolds to 120; no event
        // while it is built, one at the first paint, then one per change.
        TFPanelFenster fenster;
        auto* p = new TInfoPanel(&fenster);
        Ereignisse e;
        // The recorder is attached before the panel is set up, so an event sent too early would be
        // caught.
        e.an(*p);
        p->ApplyPanelTypPreset(ptDynamicPanel);
        p->setPanelStatus(psExpanded);
        // This height is set before Loaded() and becomes the one the panel unfolds to.
        p->resize(300, 120);
        p->Loaded();
        QCOMPARE(p->height(), 24);
        QCOMPARE(p->PanelStatus(), psCollapsed);
        QVERIFY(e.liste.isEmpty());
        malen(*p);
        QCOMPARE(e.liste, QList<TPanelStatus>{psCollapsed});
        // A second painting must not repeat the first event.
        malen(*p);
        QCOMPARE(e.liste.size(), 1);
        // Setting the state the panel already has changes nothing and reports nothing.
        p->setPanelStatus(psCollapsed);
        QCOMPARE(e.liste.size(), 1);
        p->Expand();
        QCOMPARE(p->height(), 120);
        QCOMPARE(e.liste.last(), psExpanded);

        // Stored folded at 24: stays at 24.
        TInfoPanel gefaltet;
        gefaltet.ApplyPanelTypPreset(ptDynamicPanel);
        gefaltet.setPanelStatus(psCollapsed);
        gefaltet.resize(300, 24);
        gefaltet.Loaded();
        QCOMPARE(gefaltet.height(), 24);
        gefaltet.Expand();
        // No unfolded height was stored, so the panel opens to 80, the height a new panel has.
        QCOMPARE(gefaltet.height(), 80);
    }

    void containerFaltetUndKehrtZurueck()
    {
        TInfoPanel c;
        c.ApplyPanelTypPreset(ptContainerBoxPanel);
        c.setMoveBox(true);
        c.resize(180, 300);
        // 7 differs from the 5 of the preset, so its return below shows that the old value was
        // kept and not the preset applied again.
        c.setBorderWidth(7);
        c.Loaded();
        c.ToggleContainerBox();
        // Folding changes width and border together; both former values are remembered and come
        // back with the second toggle.
        QCOMPARE(c.width(), 26);
        QCOMPARE(c.BorderWidth(), 50);
        c.ToggleContainerBox();
        QCOMPARE(c.width(), 180);
        QCOMPARE(c.BorderWidth(), 7);
    }

    void klicks()
    {
        // A dynamic panel aligned to the client area does not fold, but clicks.
        int klicks = 0;
        TInfoPanel d;
        d.ApplyPanelTypPreset(ptDynamicPanel);
        d.Loaded();
        d.OnClick = [&](TInfoPanel*) { ++klicks; };
        // Filling the client area leaves the panel no size to give up, so a click is reported but
        // does not unfold it.
        d.setAlign(TAlign::alClient);
        klicken(&d, {5, 5});
        QCOMPARE(d.PanelStatus(), psCollapsed);
        QCOMPARE(klicks, 1);
        // With the same click at the same point only the alignment differs, and now the panel
        // unfolds as well as reporting the click.
        d.setAlign(TAlign::alTop);
        klicken(&d, {5, 5});
        QCOMPARE(d.PanelStatus(), psExpanded);
        QCOMPARE(klicks, 2);

        // The help icon opens help instead of clicking.
        AufzeichnendeShell shell;
        // The connection is reported as present, so the link can be opened without a real network.
        FesteInternetverbindung netz(true);
        // A full address needs no ini file to find the folder for the page.
        d.setHelpLink(QStringLiteral("https://hilfe.example/seite.htm"));
        const QPoint mitte = d.GetHelpIconRect().center();
        // The move puts the pointer into hover zone 2, the help icon, before the click arrives.
        maus(&d, QEvent::MouseMove, mitte);
        QCOMPARE(d.HoverZone(), 2);
        klicken(&d, mitte);
        QCOMPARE(klicks, 2);
        QCOMPARE(shell.geoeffnet.size(), 1);

        // Section boxes of a MoveBox container: title band clicks, the bottom
        // band and the close icon fold the container.
        TInfoPanel c;
        c.ApplyPanelTypPreset(ptContainerBoxPanel);
        c.setMoveBox(true);
        c.setAlign(TAlign::alLeft);
        c.resize(200, 400);
        auto* s = new TInfoPanel(&c);
        s->ApplyPanelTypPreset(ptSectionBoxPanel);
        s->setAlign(TAlign::alTop);
        s->resize(200, 100);
        auto* s2 = new TInfoPanel(&c);
        s2->ApplyPanelTypPreset(ptSectionBoxPanel);
        s2->setAlign(TAlign::alTop);
        s2->resize(200, 100);
        c.Loaded();
        // At the first call the container had no sections yet. Now both are in place, and only the
        // first one shows the close icon.
        c.setMoveBox(true);
        QVERIFY(s->ShowCloseIcon());
        QVERIFY(!s2->ShowCloseIcon());
        int abschnittKlicks = 0;
        s->OnClick = [&](TInfoPanel*) { ++abschnittKlicks; };
        klicken(s, {50, 10});
        QCOMPARE(abschnittKlicks, 1);
        QCOMPARE(c.PanelStatus(), psExpanded);
        // The area between title band and bottom band reacts to nothing: no click is reported and
        // nothing folds.
        klicken(s, {50, 50});
        QCOMPARE(abschnittKlicks, 1);
        QCOMPARE(c.PanelStatus(), psExpanded);
        // Two pixels above the lower edge lies the bottom band of the section, and clicking it
        // folds the surrounding container, not the section.
        klicken(s, {50, s->height() - 2});
        QCOMPARE(c.PanelStatus(), psCollapsed);
        c.ToggleContainerBox();
        // The container is open again and painted before the icon's rectangle is read, and the
        // check for an empty one makes sure that its centre is a real point to click.
        malen(c);
        QVERIFY(!s->CloseIconRect().isEmpty());
        klicken(s, s->CloseIconRect().center());
        QCOMPARE(c.PanelStatus(), psCollapsed);
        // Both clicks that folded the container were not passed on to the section's own handler.
        QCOMPARE(abschnittKlicks, 1);
    }

    void kuerzenUndLeseLink()
    {
        TInfoPanel p;
        const QFontMetrics fm(p.font());
        const QString text = QStringLiteral("Ein ziemlich langer Hinweistext für das Panel");
        QCOMPARE(p.TruncateWithEllipsis(fm, 2000, text), text);
        QVERIFY(!p.TextTruncated());
        // Two pixels leave no room for even the dots, so the whole text comes back and does not
        // count as shortened.
        QCOMPARE(p.TruncateWithEllipsis(fm, 2, text), text);
        QVERIFY(!p.TextTruncated());
        const QString kurz = p.TruncateWithEllipsis(fm, fm.horizontalAdvance(text) / 2, text);
        QVERIFY(kurz.endsWith(QStringLiteral(" ...")));
        // The width includes the dots: text and ending together have to fit into the space given.
        QVERIFY(fm.horizontalAdvance(kurz) <= fm.horizontalAdvance(text) / 2);
        QVERIFY(p.TextTruncated());

        // Folded: a text that fits leaves the link rectangle as it was; a long
        // one gets "lesen" after the shortened line, and clicking it unfolds.
        TInfoPanel d;
        d.ApplyPanelTypPreset(ptDynamicPanel);
        d.resize(400, 80);
        d.Loaded();
        d.setCaption(QStringLiteral("kurz"));
        malen(d);
        QVERIFY(d.ReadLinkRect().isNull());
        // Four times the text is far wider than the 400 pixels of the panel, whatever the font.
        d.setCaption(text.repeated(4));
        malen(d);
        const QRect link = d.ReadLinkRect();
        QVERIFY(!link.isNull());
        QCOMPARE(link.top(), 5);
        QVERIFY(link.right() < d.width());
        maus(&d, QEvent::MouseMove, link.center());
        // The link is hover zone 1, where the help icon of the same panel type is zone 2.
        QCOMPARE(d.HoverZone(), 1);
        klicken(&d, link.center());
        QCOMPARE(d.PanelStatus(), psExpanded);
    }

    void gradientInvertZweimal_data()
    {
        QTest::addColumn<TPanelTyp>("typ");
        QTest::addColumn<bool>("spiegel");
        QTest::addColumn<bool>("sektion"); // swaps section colours 2 and 3, else Color and SideTitleColor
        QTest::newRow("statisch") << ptStaticPanel << false << false;
        // The mirrored static panel takes its gradient from the section colours, so the inversion
        // has to swap that pair instead.
        QTest::newRow("statisch gespiegelt") << ptStaticPanel << true << true;
        QTest::newRow("Titel") << ptTitlePanel << false << true;
        QTest::newRow("Splitter") << ptSplitterPanel << false << false;
    }
    void gradientInvertZweimal()
    {
        QFETCH(TPanelTyp, typ);
        QFETCH(bool, spiegel);
        QFETCH(bool, sektion);
        TInfoPanel p;
        p.ApplyPanelTypPreset(typ);
        p.setGradientMirrow(spiegel);
        // Four different colours, so that a swap of the wrong pair or of only one half would be
        // noticed.
        p.setColor(0x111111);
        p.setSideTitleColor(0x222222);
        p.setSectionBoxColor2(0x333333);
        p.setSectionBoxColor3(0x444444);
        p.setGradientInvert(true);
        QCOMPARE(p.SectionBoxColor2(), sektion ? TColor(0x444444) : TColor(0x333333));
        QCOMPARE(p.Color(), sektion ? TColor(0x111111) : TColor(0x222222));
        // The property works as a switch: setting it to true once more swaps the colours back,
        // although the value passed is the same.
        p.setGradientInvert(true);
        QCOMPARE(p.Color(), TColor(0x111111));
        QCOMPARE(p.SideTitleColor(), TColor(0x222222));
        QCOMPARE(p.SectionBoxColor2(), TColor(0x333333));
        QCOMPARE(p.SectionBoxColor3(), TColor(0x444444));
    }

    void containerZustandInDerRegistry()
    {
        const QString schluessel =
            QStringLiteral("Software\\Quarvento\\Ansicht\\Formulare\\TFPanelFenster\\InfoPanel\\ipContainer");
        // Builds the same panel twice, as a program does on two starts. The object name is the
        // last part of the key, so it has to be the same both times.
        auto bauen = [](TFPanelFenster& f) {
            auto* c = new TInfoPanel(&f);
            c->setObjectName(QStringLiteral("ipContainer"));
            c->ApplyPanelTypPreset(ptContainerBoxPanel);
            c->setMoveBox(true);
            // The preset for containers turns saving off, so it has to be turned on after the
            // preset.
            c->setSaveInRegistry(true);
            c->resize(200, 300);
            return c;
        };
        {
            // The inner block destroys the first window before the second is built, so the state
            // can only travel through the registry.
            TFPanelFenster f;
            TInfoPanel* c = bauen(f);
            c->Loaded();
            QVERIFY(!Registry().keyExists(schluessel)); // reading creates no key
            c->Collapse();
        }
        Registry reg;
        QVERIFY(reg.openKey(schluessel, false));
        // The default of -1 tells a missing value from a stored one.
        QCOMPARE(reg.readInteger(QStringLiteral("MoveBoxStatus"), -1), 1);
        reg.closeKey();

        TFPanelFenster f;
        TInfoPanel* c = bauen(f);
        Ereignisse e;
        e.an(*c);
        c->Loaded();
        // The stored state wins over the 200 pixels set while building.
        QCOMPARE(c->width(), 26);
        QCOMPARE(c->PanelStatus(), psCollapsed);
        // A state taken from the registry is treated like the stored fold state of a form: silent
        // while loading, reported once at the first painting.
        QVERIFY(e.liste.isEmpty());
        malen(*c);
        QCOMPARE(e.liste, QList<TPanelStatus>{psCollapsed});
    }

    void splitterInDerRegistry()
    {
        const QString basis = QStringLiteral("Software\\Quarvento\\Ansicht\\Formulare\\TFPanelFenster\\InfoPanel\\");
        {
            Registry reg;
            QVERIFY(reg.openKey(basis + QStringLiteral("ipOben"), true));
            // 900 is three times the height of the window, as if the value came from a larger
            // screen.
            reg.writeInteger(QStringLiteral("SplitterHeight"), 900);
            reg.closeKey();
        }
        TFPanelFenster f;
        f.resize(400, 300);
        auto* oben = new TInfoPanel(&f);
        oben->setObjectName(QStringLiteral("ipOben"));
        oben->ApplyPanelTypPreset(ptSplitterPanel);
        oben->setAlign(TAlign::alTop);
        oben->Loaded();
        // The stored height is limited to half of the window: 300 / 2 = 150.
        QCOMPARE(oben->height(), 150);

        auto* mitte = new TInfoPanel(&f);
        mitte->setObjectName(QStringLiteral("ipMitte"));
        mitte->ApplyPanelTypPreset(ptSplitterPanel);
        // A panel that fills the remaining space has no size of its own to keep, so no key for it
        // is expected below.
        mitte->setAlign(TAlign::alClient);
        mitte->Loaded();
        auto* links = new TInfoPanel(&f);
        links->setObjectName(QStringLiteral("ipLinks"));
        links->ApplyPanelTypPreset(ptSplitterPanel);
        links->setAlign(TAlign::alLeft);
        // A panel aligned left keeps its width, one aligned to the top its height; the other
        // dimension is not looked at.
        links->resize(123, 50);
        links->Loaded();
        oben->resize(400, 140);
        // The panels are deleted before the registry is read, so whatever they write at the end of
        // their life is included.
        delete oben;
        delete mitte;
        delete links;
        Registry reg;
        QVERIFY(reg.openKey(basis + QStringLiteral("ipOben"), false));
        QCOMPARE(reg.readInteger(QStringLiteral("SplitterHeight")), 140);
        reg.closeKey();
        QVERIFY(!reg.keyExists(basis + QStringLiteral("ipMitte")));
        QVERIFY(reg.openKey(basis + QStringLiteral("ipLinks"), false));
        QCOMPARE(reg.readInteger(QStringLiteral("SplitterWidth")), 123);
    }

    void panelImMdiKind()
    {
        QWidget haupt;
        auto* bereich = new QMdiArea(&haupt);
        auto* kind = new TFKindFenster;
        auto* p = new TInfoPanel(kind);
        p->setObjectName(QStringLiteral("ipLinks"));
        p->ApplyPanelTypPreset(ptSplitterPanel);
        p->setAlign(TAlign::alLeft);
        // The area wraps the window in a sub-window of its own. The search for the owner has to
        // stop at the inner window and must not return the wrapper or the main window.
        bereich->addSubWindow(kind);
        p->Loaded();
        QCOMPARE(p->OwnerFormClass(), QStringLiteral("TFKindFenster"));
        // With true the class name is returned, with false the object name. Registry paths use the
        // class, so they do not depend on the name of a single window.
        QCOMPARE(TInfoPanel::GetOwnerFormName(p, true), QStringLiteral("TFKindFenster"));
        kind->setObjectName(QStringLiteral("fKind"));
        QCOMPARE(TInfoPanel::GetOwnerFormName(p, false), QStringLiteral("fKind"));
        // Deleting the area also deletes the sub-window, the window in it and the panel, and the
        // panel's key has to be there afterwards.
        delete bereich;
        QVERIFY(Registry().keyExists(
            QStringLiteral("Software\\Quarvento\\Ansicht\\Formulare\\TFKindFenster\\InfoPanel\\ipLinks")));
    }

    void hilfe_data()
    {
        QTest::addColumn<QString>("ini");      // content of Haupt.ini, "-" for none
        QTest::addColumn<QString>("link");     // HelpLink
        QTest::addColumn<bool>("online");
        QTest::addColumn<QString>("seite");    // file made in the help folder, "" for none
        QTest::addColumn<QString>("geoeffnet"); // URL opened, {ordner} for the folder
        QTest::addColumn<QString>("meldung");  // message shown

        // The folder is known only when the test runs, so {ordner} is replaced there. The
        // backslash in the online folder has to come out as a slash in the opened address.
        const QString beide = QStringLiteral("[ONLINE_HILFE]\nVerzeichnis_OnLine=https://hilfe.example\\hilfe\n"
                                             "Verzeichnis_OffLine={ordner}/hilfe\n");
        // Without a link of its own the panel asks for a page named after its window, here fHilfe
        // plus the ending .htm.
        QTest::newRow("online: Fensterseite im Netz") << beide << "" << true << "" << "https://hilfe.example/hilfe/fHilfe.htm" << "";
        QTest::newRow("offline: Seite da") << beide << "" << false << "fHilfe.htm" << "file://{ordner}/hilfe/fHilfe.htm" << "";
        // The page is found even if upper and lower case differ, and it is opened under the name
        // the file really has.
        QTest::newRow("offline: andere Schreibung") << beide << "" << false << "FHILFE.HTM" << "file://{ordner}/hilfe/FHILFE.HTM" << "";
        QTest::newRow("offline: Seite fehlt") << beide << "" << false << "" << ""
                                              << "Die Hilfeseite ist nicht verfügbar: \n{ordner}/hilfe/fHilfe.htm";
        QTest::newRow("eigener Link") << beide << "kapitel.htm" << false << "kapitel.htm" << "file://{ordner}/hilfe/kapitel.htm" << "";
        // Spaces around the link are removed and the scheme is written in small letters. As a full
        // address it needs no ini file.
        QTest::newRow("HTTPS groß") << "-" << "  HTTPS://x.example/a.htm" << true << "" << "https://x.example/a.htm" << "";
        QTest::newRow("http offline") << "-" << "http://x.example/a.htm" << false << "" << ""
                                      << "Die Hilfeseite ist nicht verfügbar: \nhttp://x.example/a.htm";
        // Without the ini file nothing is configured, so the panel stays silent: it opens nothing
        // and shows no message, even though the page exists.
        QTest::newRow("ohne ini") << "-" << "" << false << "fHilfe.htm" << "" << "";
        // A value made only of spaces counts as missing.
        QTest::newRow("leerer Wert") << "[ONLINE_HILFE]\nVerzeichnis_OffLine=  \n" << "" << false << "" << "" << "";
        // Of the web addresses only http and https are accepted; another scheme leads to the
        // message, although the connection is there.
        QTest::newRow("anderes Schema") << "[ONLINE_HILFE]\nVerzeichnis_OnLine=ftp://x.example\n" << "" << true << "" << ""
                                        << "Die Hilfeseite ist nicht verfügbar: \nftp://x.example/fHilfe.htm";
        // The file exists here, unlike in the row with the missing page, but a script is not a
        // help page and must not be started.
        QTest::newRow("ausführbares Ziel") << beide << "start.sh" << false << "start.sh" << ""
                                           << "Die Hilfeseite ist nicht verfügbar: \n{ordner}/hilfe/start.sh";
    }
    void hilfe()
    {
        QFETCH(QString, ini);
        QFETCH(QString, link);
        QFETCH(bool, online);
        QFETCH(QString, seite);
        QFETCH(QString, geoeffnet);
        QFETCH(QString, meldung);
        QTemporaryDir programm;
        // Replaces the folder from init() for this row, so files of one row cannot be found by the
        // next.
        setzeProgrammOrdner(programm.path());
        const QString ordner = programm.path();
        // The dash means that no file is made at all, which is a different case from a file
        // without usable values.
        if (ini != QStringLiteral("-")) {
            QFile f(programm.filePath(QStringLiteral("Haupt.ini")));
            // The file is closed at the end of this block, so its content is on disk before the
            // panel reads it.
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(QString(ini).replace(QStringLiteral("{ordner}"), ordner).toUtf8());
        }
        QDir(ordner).mkpath(QStringLiteral("hilfe"));
        if (!seite.isEmpty()) {
            QFile f(ordner + QStringLiteral("/hilfe/") + seite);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(seite.endsWith(QStringLiteral(".sh")) ? "#!/bin/sh\n" : "<html></html>");
        }
        // These three have to exist before OpenHelpLink() is called, as they record what it opens,
        // answer whether there is a connection and collect the messages.
        AufzeichnendeShell shell;
        FesteInternetverbindung netz(online);
        ScriptedPrompts prompts;
        TFPanelFenster fenster;
        fenster.setObjectName(QStringLiteral("fHilfe"));
        auto* p = new TInfoPanel(&fenster);
        p->ApplyPanelTypPreset(ptStaticPanel);
        p->setHelpLink(link);
        p->OpenHelpLink();
        // No expected address means an empty list and not a list with one empty entry, so an
        // unwanted call would be noticed.
        const QStringList erwartet =
            geoeffnet.isEmpty() ? QStringList() : QStringList{QString(geoeffnet).replace(QStringLiteral("{ordner}"), ordner)};
        QStringList ist;
        for (const QUrl& u : shell.geoeffnet)
            ist << u.toString();
        QCOMPARE(ist, erwartet);
        const QStringList meldungen =
            meldung.isEmpty() ? QStringList() : QStringList{QString(meldung).replace(QStringLiteral("{ordner}"), ordner)};
        QCOMPARE(prompts.messages(), meldungen);
    }

    void hilfeSchweigtOhneFreigabe()
    {
        QFile f(m_ordner.filePath(QStringLiteral("Haupt.ini")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("[ONLINE_HILFE]\nVerzeichnis_OnLine=https://hilfe.example\n");
        // Closing writes the buffered text. The object lives until the end of the test, so the
        // panel could otherwise find an empty file.
        f.close();
        AufzeichnendeShell shell;
        FesteInternetverbindung netz(true);
        ScriptedPrompts prompts;
        TFPanelFenster fenster;
        fenster.setObjectName(QStringLiteral("fHilfe"));
        TInfoPanel p(&fenster);
        // Two reasons for silence are tried in turn: the link is switched off, then it is on but
        // the name of the ini file is missing.
        p.setIsHelpLink(false);
        p.OpenHelpLink();
        p.setIsHelpLink(true);
        p.setIniFileName(QString());
        p.OpenHelpLink();
        QVERIFY(shell.geoeffnet.isEmpty());
        QVERIFY(prompts.shown.isEmpty());
        p.setIniFileName(QStringLiteral("Haupt.ini"));
        // The counter-check: with both conditions met, the same setup opens the page, so the
        // silence before was not caused by a wrong file or name.
        p.OpenHelpLink();
        QCOMPARE(shell.geoeffnet.size(), 1);
    }

    void ohneNetzwerkBackendSofortOffline()
    {
        // No network backend has this name, so there is nothing that could report a connection.
        SystemInternetverbindung keins(QStringLiteral("gibt-es-nicht"));
        QElapsedTimer uhr;
        uhr.start();
        QVERIFY(!keins.online());
        // The answer has to come at once and not after a timeout, as it would otherwise hold up
        // the window.
        QVERIFY(uhr.elapsed() < 2000);
    }

    void menueKopierenUebersetzen()
    {
        TInfoPanel p;
        p.setObjectName(QStringLiteral("ipInfo"));
        p.ApplyPanelTypPreset(ptDynamicPanel);
        p.resize(300, 80);
        p.Loaded();
        malen(p);
        QMenu* menue = p.PopupMenu();
        QVERIFY(menue);
        QCOMPARE(menue->objectName(), QStringLiteral("Pop_ipInfo"));
        QStringList texte;
        // Separators appear as a dash and keep their place in the list, so the positions used
        // below count them: 1 enlarges and 3 copies.
        for (QAction* a : menue->actions())
            texte << (a->isSeparator() ? QStringLiteral("-") : a->text());
        QCOMPARE(texte, (QStringList{QStringLiteral("Verkleinern"), QStringLiteral("Vergrößern"), QStringLiteral("-"),
                                     QStringLiteral("Kopieren"), QStringLiteral("-"),
                                     QStringLiteral("Online-Hilfe öffnen")}));
        menue->actions().at(1)->trigger();
        QCOMPARE(p.PanelStatus(), psExpanded);

        p.setCaption(QStringLiteral("Text"));
        // Without a title only the caption is copied. Once a title is set, it comes first,
        // followed by an empty line.
        menue->actions().at(3)->trigger();
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("Text"));
        p.setTitle(QStringLiteral("Titel"));
        p.CopyTextToClipboard();
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("Titel\n\nText"));

        // The hook replaces texts; a blank answer keeps the text.
        p.OnvqTranslateLanguage = [](QObject*, const QString& text, const QString&, QString& neu) {
            // Any text but "Kopieren" gets three spaces as its answer, which counts as no
            // translation.
            neu = text == QStringLiteral("Kopieren") ? QStringLiteral("Copy") : QStringLiteral("   ");
        };
        p.setUseTranslater(true);
        // The property starts one translation run and does not stay on, so it reads false directly
        // after being set.
        QVERIFY(!p.UseTranslater());
        // The menu fetched earlier is still the same object, and its entries were changed in
        // place.
        QCOMPARE(menue->actions().at(3)->text(), QStringLiteral("Copy"));
        QCOMPARE(menue->actions().at(0)->text(), QStringLiteral("Verkleinern"));
        QCOMPARE(p.TranslateText(QStringLiteral("lesen")), QStringLiteral("lesen"));
    }
};

// Widgets, fonts and the clipboard need a full application object, so the variant without a user
// interface is not enough here.
QTEST_MAIN(TestInfoPanel)
#include "tst_infopanel.moc"

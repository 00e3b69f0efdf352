/*
 * Exercises TzubButton through Qt Test: painted colours and border lines, grouping, clicks by
 * mouse and keyboard, the drop-down part, modal results, action linking, copying and image lists.
 * Painting is judged by grabbing the widget into an image and comparing single pixels with
 * expected TColor values. Behaviour is judged by sending synthetic events and then reading
 * counters raised by the handlers, or the button's own state. Each test builds its own widgets, so
 * no state passes from one test to the next.
 */
#include "components/zubButton.h"

#include <QAction>
#include <QDialog>
#include <QMenu>
#include <QTest>

using namespace zv;

namespace {

QColor farbe(TColor bgr)
{
    return zuQColor(bgr);
}

// Rendering through grab() also works for a widget that was never shown. The point addresses an
// image pixel, which equals the widget coordinate at a device pixel ratio of 1.
QColor pixel(QWidget& w, QPoint p)
{
    return w.grab().toImage().pixelColor(p);
}

// Sends the enter event straight to the widget, so hovering doesn't depend on the real pointer.
// The same point serves as local and window position, which fits a button at the window's origin.
void eintreten(QWidget* w)
{
    const QPointF p(5, 5);
    QEnterEvent e(p, p, w->mapToGlobal(p));
    QApplication::sendEvent(w, &e);
}

} // namespace

// Qt Test runs the private slots as tests. A slot ending in _data fills a table, and the slot of
// the same name without that suffix then runs once per row.
class TestZubButton : public QObject
{
    Q_OBJECT

private slots:
    // Column names and types must match the QFETCH calls in the test. The zustand text selects the
    // setup branch there; "normal" matches none and so checks the untouched button.
    void farbenNachZustand_data()
    {
        QTest::addColumn<QString>("zustand");
        QTest::addColumn<TColor>("fuellung");
        QTest::addColumn<TColor>("rand");
        QTest::newRow("normal") << "normal" << TColor(0xF6DDC9) << TColor(0xE0B99B);
        QTest::newRow("Hot") << "hot" << TColor(0x76AFF1) << TColor(0x4190F3);
        QTest::newRow("Maus darueber") << "ueber" << TColor(0xACECFF) << TColor(0);
        // Held down on a latched button: the down colours, not the hot ones.
        QTest::newRow("gedrueckt auf Hot") << "hotGedrueckt" << TColor(0x00FF00) << TColor(0x0000FF);
        QTest::newRow("deaktiviert") << "aus" << TColor(0xB6B6B6) << TColor(0x808080);
        QTest::newRow("ohne Rand") << "ohneRand" << TColor(0xF6DDC9) << TColor(0xF6DDC9);
        QTest::newRow("fokussiert") << "fokus" << TColor(0xF6DDC9) << TColor(0x123456);
    }
    void farbenNachZustand()
    {
        QFETCH(QString, zustand);
        QFETCH(TColor, fuellung);
        QFETCH(TColor, rand);
        QWidget fenster;
        auto* b = new TzubButton(&fenster);
        // Square corners keep the probe at (3, 0) on the straight top border instead of in a
        // rounded corner.
        b->setRoundValue(0);
        // Colours set here differ from the other rows' values, so a pressed or focused button
        // can't be mistaken for a normal or hot one.
        b->ColorDownButton = 0x00FF00;
        b->ColorDownBorder = 0x0000FF;
        b->setColorFocusedBorder(0x123456);
        fenster.show();
        QVERIFY(QTest::qWaitForWindowExposed(&fenster));
        QEvent verlassen(QEvent::Leave); // wherever the pointer stands
        QApplication::sendEvent(b, &verlassen);
        if (zustand == QLatin1String("hot") || zustand == QLatin1String("hotGedrueckt"))
            b->setHot(true);
        // Only a press is sent, with no release, so the button is still held down when its pixels
        // are read.
        if (zustand == QLatin1String("hotGedrueckt"))
            QTest::mousePress(b, Qt::LeftButton, {}, QPoint(10, 10));
        if (zustand == QLatin1String("ueber"))
            eintreten(b);
        if (zustand == QLatin1String("aus"))
            b->setEnabled(false);
        if (zustand == QLatin1String("ohneRand"))
            b->setBorderStyle(TBorderStyle::bsNone);
        if (zustand == QLatin1String("fokus")) {
            b->setTabStop(true);
            // hasFocus() is true only inside the active window, so the window is activated before
            // the focus is set.
            QApplication::setActiveWindow(&fenster);
            b->setFocus();
            QVERIFY(b->hasFocus());
        }
        // The probes hit the interior, the left edge and the top edge. Without a border the edge
        // pixels must show the fill, hence the equal colours in that row.
        QCOMPARE(pixel(*b, QPoint(3, 12)), farbe(fuellung));
        QCOMPARE(pixel(*b, QPoint(0, 12)), farbe(rand));
        QCOMPARE(pixel(*b, QPoint(3, 0)), farbe(rand));
    }

    void eckigeRandLinien()
    {
        // Relies on the default size of 100 x 25, confirmed at the end: the last column is 99 and
        // the last row is 24.
        TzubButton b;
        b.setRoundValue(0);
        b.setLineTop(false);
        const QColor fuellung = farbe(b.ColorButton());
        const QColor rand = farbe(b.ColorBorder());
        QCOMPARE(pixel(b, QPoint(50, 0)), fuellung); // no top line
        QCOMPARE(pixel(b, QPoint(50, 24)), rand);
        QCOMPARE(pixel(b, QPoint(0, 12)), rand);
        QCOMPARE(pixel(b, QPoint(99, 12)), rand);
        QCOMPARE(b.size(), QSize(100, 25));
    }

    void gruppeBewegtSichZusammen()
    {
        QWidget fenster;
        TzubButton* k[4];
        for (int i = 0; i < 4; ++i) {
            k[i] = new TzubButton(&fenster);
            k[i]->setGeometry(10, 10 + 30 * i, 100, 25);
            // Buttons 0 to 2 share group 1; button 3 is alone in group 2 and serves as the
            // control.
            k[i]->ButtonGroup = i < 3 ? 1 : 2;
        }
        // Left goes from 10 to 20 and width from 100 to 110. The group members take over both
        // changes but keep their own tops, 40 and 70.
        k[0]->SetBounds(20, 10, 110, 25);
        QCOMPARE(k[0]->geometry(), QRect(20, 10, 110, 25));
        QCOMPARE(k[1]->geometry(), QRect(20, 40, 110, 25));
        QCOMPARE(k[2]->geometry(), QRect(20, 70, 110, 25));
        QCOMPARE(k[3]->geometry(), QRect(10, 100, 100, 25)); // another group
        k[0]->SetBounds(20, 10, 110, 25); // unchanged: nothing moves
        QCOMPARE(k[1]->geometry(), QRect(20, 40, 110, 25));
    }

    void radioGruppeUndHotClick()
    {
        QWidget fenster;
        auto* a = new TzubButton(&fenster);
        auto* b = new TzubButton(&fenster);
        auto* einzeln = new TzubButton(&fenster);
        for (TzubButton* k : {a, b}) {
            k->RadioGroup = 2;
            k->HotClick = true;
        }
        einzeln->HotClick = true;
        int klicks = 0;
        b->OnClick = [&](TzubButton*) { ++klicks; };
        a->setHot(true);
        QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(10, 10));
        QVERIFY(b->Hot());
        QVERIFY(!a->Hot());
        // Clicking the latched radio button again leaves it latched, yet OnClick still fires,
        // which makes the count 2.
        QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(10, 10));
        QVERIFY(b->Hot()); // a radio button stays latched
        QCOMPARE(klicks, 2);
        QTest::mouseClick(einzeln, Qt::LeftButton, {}, QPoint(10, 10));
        QVERIFY(einzeln->Hot());
        QTest::mouseClick(einzeln, Qt::LeftButton, {}, QPoint(10, 10));
        QVERIFY(!einzeln->Hot()); // without a radio group it toggles
        QVERIFY(b->Hot());
    }

    // On a button 100 wide the drop-down part covers the last 20 columns, so 79 and 80 test both
    // sides of its boundary.
    void dropDownTeil_data()
    {
        QTest::addColumn<int>("x");
        QTest::addColumn<bool>("menueOffen");
        QTest::newRow("links") << 10 << false;
        QTest::newRow("knapp vor dem Teil") << 79 << false;
        QTest::newRow("Anfang des Teils") << 80 << true;
        QTest::newRow("rechts") << 95 << true;
    }
    void dropDownTeil()
    {
        QFETCH(int, x);
        QFETCH(bool, menueOffen);
        QWidget fenster;
        auto* b = new TzubButton(&fenster);
        b->HotClick = true;
        QMenu menue;
        menue.addAction(QStringLiteral("Eintrag"));
        b->setPopupMenu(&menue);
        int klicks = 0;
        int dropDowns = 0;
        b->OnClick = [&](TzubButton*) { ++klicks; };
        b->OnDropDown = [&](TzubButton*) { ++dropDowns; };
        fenster.show();
        QVERIFY(QTest::qWaitForWindowExposed(&fenster));
        QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(x, 12));
        // Visibility is read after mouseClick() returns, so the menu has to open without blocking.
        // A click on the part opens the menu and raises OnDropDown, but neither raises OnClick nor
        // latches the button.
        QCOMPARE(menue.isVisible(), menueOffen);
        QCOMPARE(dropDowns, menueOffen ? 1 : 0);
        QCOMPARE(klicks, menueOffen ? 0 : 1);
        QCOMPARE(b->Hot(), !menueOffen);
        if (menueOffen)
            QVERIFY(menue.width() >= 80);
        menue.hide();
    }

    void deaktiviertKeinKlick()
    {
        QWidget fenster;
        auto* b = new TzubButton(&fenster);
        int klicks = 0;
        b->OnClick = [&](TzubButton*) { ++klicks; };
        b->setEnabled(false);
        QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(10, 10));
        QCOMPARE(klicks, 0);
        // Repeating the click on the enabled button proves the handler is connected, so the
        // earlier zero really comes from the disabled state.
        b->setEnabled(true);
        QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(10, 10));
        QCOMPARE(klicks, 1);
    }

    void leertasteKlickt()
    {
        QWidget fenster;
        auto* b = new TzubButton(&fenster);
        b->setTabStop(true);
        int klicks = 0;
        b->OnClick = [&](TzubButton*) { ++klicks; };
        // The key events go directly to the button, so the window needn't be shown or active.
        QTest::keyClick(b, Qt::Key_Space);
        QCOMPARE(klicks, 1);
    }

    void modalResult()
    {
        QDialog dialog;
        auto* b = new TzubButton(&dialog);
        b->ModalResult = 2;
        dialog.show();
        QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(10, 10));
        QCOMPARE(dialog.result(), 2);
        QVERIFY(!dialog.isVisible());

        // A click handler that clears the result keeps the dialog open.
        dialog.show();
        // The dialog stays open only if the button looks at the dialog's result after OnClick has
        // run, since ModalResult itself is still 2.
        b->OnClick = [&](TzubButton*) { dialog.setResult(0); };
        QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(10, 10));
        QVERIFY(dialog.isVisible());
    }

    void aktionVerknuepfung()
    {
        QWidget fenster;
        auto* b = new TzubButton(&fenster);
        auto* aktion = new QAction(QStringLiteral("Senden"), &fenster);
        aktion->setCheckable(true);
        aktion->setChecked(true);
        int ausgefuehrt = 0;
        connect(aktion, &QAction::triggered, this, [&] { ++ausgefuehrt; });
        // Linking takes over the action's current state at once: its text becomes the caption and
        // its checked state becomes Hot.
        b->setAction(aktion);
        QCOMPARE(b->Action(), aktion);
        QCOMPARE(b->Caption(), QStringLiteral("Senden"));
        QVERIFY(b->Hot());

        QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(10, 10));
        QCOMPARE(ausgefuehrt, 1);

        aktion->setText(QStringLiteral("Editor"));
        aktion->setEnabled(false);
        QCOMPARE(b->Caption(), QStringLiteral("Editor"));
        QVERIFY(!b->isEnabled());

        // A caption set on the button itself is no longer followed.
        b->setCaption(QStringLiteral("Eigen"));
        aktion->setText(QStringLiteral("Neu"));
        QCOMPARE(b->Caption(), QStringLiteral("Eigen"));
        // The enabled state is still followed although the caption no longer is. It also lets the
        // last click below reach the button, so that check isn't met merely because the button is
        // disabled.
        aktion->setEnabled(true);
        QVERIFY(b->isEnabled());

        // Deleting the action must reset the button's pointer to null; a later click then runs
        // without triggering anything.
        delete aktion;
        QCOMPARE(b->Action(), nullptr);
        QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(10, 10));
        QCOMPARE(ausgefuehrt, 1);
    }

    void zuweisen()
    {
        TzubButton quelle;
        quelle.setCaption(QStringLiteral("Editor"));
        quelle.setImagePos(TImagePos::ipTop);
        quelle.setRoundValue(0);
        quelle.RadioGroup = 3;
        quelle.setColorHotButton(0x112233);
        int klicks = 0;
        quelle.OnClick = [&](TzubButton*) { ++klicks; };
        TzubButton ziel;
        // Assign copies the event handler along with the properties, so clicking the target raises
        // the counter captured by the source's lambda.
        ziel.Assign(quelle);
        QCOMPARE(ziel.Caption(), QStringLiteral("Editor"));
        QCOMPARE(ziel.ImagePos(), TImagePos::ipTop);
        QCOMPARE(ziel.RoundValue(), 0);
        QCOMPARE(ziel.RadioGroup, 3);
        QCOMPARE(ziel.ColorHotButton(), TColor(0x112233));
        ziel.Click();
        QCOMPARE(klicks, 1);
    }

    void bildlisteVergessen()
    {
        TzubButton b;
        auto* liste = new Bildliste;
        QPixmap bild(16, 16);
        bild.fill(Qt::red);
        liste->add(bild);
        b.setImageList(liste);
        b.setImageIndex(0);
        // With no caption, the 16 x 16 image stands alone in the middle of the button and covers
        // the probe at (50, 12).
        b.setCaption({});
        QCOMPARE(pixel(b, QPoint(50, 12)), QColor(Qt::red));
        // The list is deleted while the button still refers to it. The button has to drop its
        // pointer, and the next grab then paints the plain fill where the image was.
        delete liste;
        QCOMPARE(b.ImageList(), nullptr);
        QCOMPARE(pixel(b, QPoint(50, 12)), farbe(b.ColorButton()));
    }
};

// Generates main() with the application object that widgets need. The moc include after it is
// required because the Q_OBJECT class is defined in a source file.
QTEST_MAIN(TestZubButton)
#include "tst_zubbutton.moc"

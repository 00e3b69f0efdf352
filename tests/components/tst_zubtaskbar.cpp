// The task bar over a real MDI area: buttons following the children, their
// colours, clicks, the preview, "Alle Schließen", many children, and
// undocking a child into a window of its own and docking it back.

#include "components/zubTaskBar.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QEnterEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

using namespace zv;

namespace {

// A child with a text field; it counts its own show and hide handling and
// refuses to close while told so.
class Kind : public QWidget
{
public:
    explicit Kind(const QString& titel)
    {
        setWindowTitle(titel);
        auto* spalte = new QVBoxLayout(this);
        eingabe = new QLineEdit(this);
        spalte->addWidget(eingabe);
    }

    QLineEdit* eingabe;
    int gezeigt = 0;
    int verborgen = 0;
    bool verweigern = false;

protected:
    void showEvent(QShowEvent*) override { ++gezeigt; }
    void hideEvent(QHideEvent*) override { ++verborgen; }
    void closeEvent(QCloseEvent* e) override
    {
        if (verweigern)
            e->ignore();
        else
            e->accept();
    }
};

// The main window's layout: the bar above the frame area.
struct Hauptfenster
{
    QWidget fenster;
    QMdiArea* flaeche;
    TzubTaskBar* bar;

    explicit Hauptfenster(int breite = 1200)
    {
        flaeche = new QMdiArea;
        bar = TzubTaskBar::UeberFlaeche(&fenster, flaeche);
        bar->setObjectName(QStringLiteral("zubTaskBar1"));
        fenster.resize(breite, 900);
        fenster.show();
    }

    QMdiSubWindow* neu(Kind* kind, QSize groesse = {300, 200})
    {
        QMdiSubWindow* sub = flaeche->addSubWindow(kind);
        sub->setAttribute(Qt::WA_DeleteOnClose);
        kind->resize(groesse);
        kind->show();
        sub->show();
        return sub;
    }

    QMdiSubWindow* neu(const QString& titel, QSize groesse = {300, 200}) { return neu(new Kind(titel), groesse); }

    TzubTaskBarButton* knopf(int i) const { return bar->Item(i)->Button(); }

    // The bar's pop-up menu of a button, as a right click opens it.
    QAction* menuepunkt(int i, const char* name) const
    {
        QTest::mousePress(knopf(i), Qt::RightButton, {}, QPoint(5, 5));
        QMenu* menue = bar->PopupMenu();
        menue->hide();
        return menue->findChild<QAction*>(QString::fromLatin1(name));
    }
};

QColor fuellung(QWidget* w)
{
    return w->grab().toImage().pixelColor(0, w->height() - 1);
}

void betreten(QWidget* w)
{
    QEnterEvent e(QPointF(5, 5), QPointF(5, 5), w->mapToGlobal(QPointF(5, 5)));
    QApplication::sendEvent(w, &e);
}

} // namespace

class TstZubTaskBar : public QObject
{
    Q_OBJECT

private slots:
    // Children that come and go are on the bar at the next turn of the event
    // loop, without waiting for the 100 ms tick; captions follow at a tick.
    void knoepfeFolgenDenKindern()
    {
        Hauptfenster h;
        QCOMPARE(h.bar->RefreshTimer()->interval(), 100);
        QVERIFY(h.bar->RefreshTimer()->isActive());
        h.bar->RefreshTimer()->stop();
        QMdiSubWindow* a = h.neu(QStringLiteral("Adressen"));
        h.neu(QStringLiteral("Aufgaben"));
        h.neu(QStringLiteral("Einstellungen"));
        QCoreApplication::processEvents();
        QCOMPARE(h.bar->FormCount(), 3);
        int rechts = 0;
        for (int i = 0; i < 3; ++i) {
            const QRect g = h.knopf(i)->geometry();
            QVERIFY2(g.width() > 0 && g.width() <= 200, qPrintable(QString::number(g.width())));
            QVERIFY(g.left() >= rechts);
            QCOMPARE(g.height(), 45);
            QCOMPARE(h.knopf(i)->Index(), i);
            rechts = g.right() + 1;
        }
        QCOMPARE(h.knopf(0)->Caption(), QStringLiteral("Adressen"));

        h.bar->RefreshTimer()->start();
        a->widget()->setWindowTitle(QStringLiteral("Adressen - Müller & Söhne"));
        QTRY_COMPARE(h.knopf(0)->Caption(), QStringLiteral("Adressen - Müller & Söhne"));

        a->close();
        QTRY_COMPARE(h.bar->FormCount(), 2);
        QCOMPARE(h.knopf(0)->Caption(), QStringLiteral("Aufgaben"));
        QCOMPARE(h.knopf(1)->Index(), 1);
    }

    // The current child's button is white, the others light blue; under
    // the mouse the hover colour, and a click brings a minimised child back
    // and makes it the current one.
    void farbenUndKlick()
    {
        Hauptfenster h;
        QMdiSubWindow* a = h.neu(QStringLiteral("A"));
        QMdiSubWindow* b = h.neu(QStringLiteral("B"));
        h.flaeche->setActiveSubWindow(b);
        QTRY_VERIFY(h.bar->FormCount() == 2 && h.knopf(1)->Down());
        QVERIFY(!h.knopf(0)->Down());
        QEvent weg(QEvent::Leave);
        QApplication::sendEvent(h.knopf(0), &weg);
        QCOMPARE(fuellung(h.knopf(1)), QColor(Qt::white));
        QCOMPARE(fuellung(h.knopf(0)), QColor(202, 216, 245));
        betreten(h.knopf(0));
        QCOMPARE(fuellung(h.knopf(0)), QColor(225, 240, 245));

        a->showMinimized();
        QVERIFY(a->isMinimized());
        int geklickt = -1;
        h.bar->OnButtonClick = [&](TzubTaskBarButton*, int index) { geklickt = index; };
        QTest::mouseClick(h.knopf(0), Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(geklickt, 0);
        QVERIFY(!a->isMinimized());
        QCOMPARE(h.flaeche->currentSubWindow(), a);
        QTRY_VERIFY(h.knopf(0)->Down() && !h.knopf(1)->Down());
    }

    // "Alle Schließen" closes from the first child on and stops at one that
    // refuses, which stays open and current; the one after it stays too.
    // Then the last child closes and the bar stays whole with no buttons.
    void alleSchliessenHaeltBeiVerweigerung()
    {
        Hauptfenster h;
        QPointer<QMdiSubWindow> erstes = h.neu(QStringLiteral("erstes"));
        auto* verweigernd = new Kind(QStringLiteral("verweigert"));
        verweigernd->verweigern = true;
        QPointer<QMdiSubWindow> zweites = h.neu(verweigernd);
        QPointer<QMdiSubWindow> drittes = h.neu(QStringLiteral("drittes"));
        h.flaeche->setActiveSubWindow(drittes);
        QTRY_COMPARE(h.bar->FormCount(), 3);

        QAction* alle = h.menuepunkt(2, "mnuAlleSchliessen");
        QVERIFY(alle);
        QCOMPARE(alle->text(), QStringLiteral("Alle Schließen"));
        alle->trigger();
        QTRY_VERIFY(!erstes);
        QVERIFY(zweites && drittes);
        QCOMPARE(h.flaeche->currentSubWindow(), zweites.data());
        QCOMPARE(h.bar->FormCount(), 2);
        QCOMPARE(h.knopf(0)->Caption(), QStringLiteral("verweigert"));

        verweigernd->verweigern = false;
        QVERIFY(h.bar->AlleSchliessen());
        QVERIFY(!zweites && !drittes);
        QCOMPARE(h.bar->FormCount(), 0);
        QTest::qWait(250); // ticks and a layout over no children
        h.bar->LayoutButtons();
        QCOMPARE(h.bar->height(), 50);
    }

    // However many children and however narrow the bar, every button has
    // a width and lies within the bar, none over another.
    void vieleKinderBleibenErreichbar_data()
    {
        QTest::addColumn<int>("anzahl");
        QTest::addColumn<int>("breite");
        QTest::newRow("drei, breit") << 3 << 1200;
        QTest::newRow("40") << 40 << 1200;
        QTest::newRow("40, schmal") << 40 << 500;
        QTest::newRow("eins, schmaler als ein Knopf") << 1 << 30;
    }

    void vieleKinderBleibenErreichbar()
    {
        QFETCH(int, anzahl);
        QFETCH(int, breite);
        Hauptfenster h(breite);
        for (int i = 0; i < anzahl; ++i)
            h.neu(QStringLiteral("Fenster %1").arg(i), {120, 80});
        QTRY_COMPARE(h.bar->FormCount(), anzahl);
        QRegion belegt;
        for (int i = 0; i < anzahl; ++i) {
            const QRect g = h.knopf(i)->geometry();
            QVERIFY2(g.width() >= TzubTaskBar::MinButtonWidth, qPrintable(QString::number(g.width())));
            QVERIFY(g.width() <= 200);
            QVERIFY(g.left() >= 0 && g.top() >= 0);
            QVERIFY2(g.bottom() < h.bar->height() && g.right() < h.bar->width(),
                     qPrintable(QStringLiteral("%1: %2,%3 %4x%5 im Balken %6x%7")
                                    .arg(i).arg(g.left()).arg(g.top()).arg(g.width()).arg(g.height())
                                    .arg(h.bar->width()).arg(h.bar->height())));
            QVERIFY(!belegt.intersects(g));
            belegt += g;
        }
    }

    // The preview of a child's client area: the width rule alone, or both
    // rules; shown after the delay, not before, and hidden on leaving.
    void vorschau_data()
    {
        QTest::addColumn<QSize>("flaeche");
        QTest::addColumn<QSize>("bild");
        QTest::newRow("nur Breite") << QSize(800, 400) << QSize(420, 200);
        QTest::newRow("Breite und Höhe") << QSize(800, 600) << QSize(333, 290);
        QTest::newRow("klein") << QSize(200, 100) << QSize(200, 100);
    }

    void vorschau()
    {
        QFETCH(QSize, flaeche);
        QFETCH(QSize, bild);
        Hauptfenster h;
        h.bar->ScreenshotDelay = 300;
        auto* kind = new Kind(QStringLiteral("Vorschau"));
        kind->setFixedSize(flaeche);
        h.neu(kind, flaeche);
        QTRY_COMPARE(h.bar->FormCount(), 1);
        QWidget* panel = h.bar->Vorschau();
        QCOMPARE(panel->objectName(), QStringLiteral("zubTaskBar1_1"));
        QCOMPARE(panel->parentWidget(), &h.fenster);

        betreten(h.knopf(0));
        QCOMPARE(h.bar->VorschauBild()->size(), bild);
        QCOMPARE(panel->size(), bild + QSize(20, 40));
        QCOMPARE(panel->y(), h.bar->y() + h.bar->height() + 1);
        QCOMPARE(h.bar->VorschauTitel()->text(), QStringLiteral("Vorschau"));
        QVERIFY(!panel->isVisible());
        QTRY_VERIFY(panel->isVisible());
        QVERIFY(panel->geometry().right() < h.fenster.width());

        QEvent weg(QEvent::Leave);
        QApplication::sendEvent(h.knopf(0), &weg);
        QVERIFY(!panel->isVisible());
    }

    // Undocking makes the child a window of its own, centred on the only
    // screen, without running its show and hide handling; docking puts it
    // back with its bounds, its maximised state and its typed text.
    void ausUndAndocken_data()
    {
        QTest::addColumn<bool>("maximiert");
        QTest::newRow("normal") << false;
        QTest::newRow("maximiert") << true;
    }

    void ausUndAndocken()
    {
        QFETCH(bool, maximiert);
        Hauptfenster h;
        auto* kind = new Kind(QStringLiteral("Adressen"));
        QPointer<QMdiSubWindow> sub = h.neu(kind, {400, 250});
        h.neu(QStringLiteral("anderes"));
        sub->move(30, 40);
        const QRect grenzen = sub->geometry();
        if (maximiert)
            sub->showMaximized();
        QTest::keyClicks(kind->eingabe, QStringLiteral("getippt"));
        QTRY_COMPARE(h.bar->FormCount(), 2);
        const QSize innen = kind->size();
        const int gezeigt = kind->gezeigt;
        const int verborgen = kind->verborgen;

        QAction* aus = h.menuepunkt(0, "mnuAusdocken");
        QVERIFY(aus);
        aus->trigger();
        QTRY_VERIFY(kind->isWindow());
        QVERIFY(!sub);
        QVERIFY(kind->isVisible());
        QCOMPARE(kind->parentWidget(), &h.fenster);
        const QRect schirm = QGuiApplication::primaryScreen()->availableGeometry();
        QVERIFY2((kind->frameGeometry().center() - schirm.center()).manhattanLength() <= 1,
                 qPrintable(QStringLiteral("%1,%2").arg(kind->frameGeometry().center().x()).arg(kind->frameGeometry().center().y())));
        QVERIFY(schirm.contains(kind->frameGeometry()));
        if (!maximiert)
            QCOMPARE(kind->size(), innen);
        QCOMPARE(h.flaeche->subWindowList().size(), 1);
        QTest::qWait(150);
        QCOMPARE(h.bar->FormCount(), 2);
        QVERIFY(h.knopf(0)->UnDocked());
        QCOMPARE(h.bar->IndexOfHandle(kind), 0);
        QCOMPARE(h.knopf(0)->grab().toImage().pixelColor(h.knopf(0)->width() / 2, 2), QColor(0, 255, 255));
        QCOMPARE(h.bar->UndockedForms(), QList<QWidget*>{kind});
        QVERIFY(h.menuepunkt(0, "mnuAndocken"));

        // Docked again from the window's own context menu.
        QContextMenuEvent rechts(QContextMenuEvent::Mouse, QPoint(5, 5), kind->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(kind, &rechts);
        QMenu* menue = h.bar->Item(0)->FensterMenue();
        QTRY_VERIFY(menue->isVisible());
        QAction* andocken = menue->findChild<QAction*>(QStringLiteral("mnuInAnwendungAndocken"));
        QVERIFY(andocken);
        QCOMPARE(andocken->text(), QStringLiteral("In Anwendung andocken"));
        andocken->trigger();
        menue->hide();
        QTRY_VERIFY(!kind->isWindow());
        auto* neuerRahmen = qobject_cast<QMdiSubWindow*>(kind->parentWidget());
        QVERIFY(neuerRahmen);
        QCOMPARE(neuerRahmen->isMaximized(), maximiert);
        if (!maximiert)
            QCOMPARE(neuerRahmen->geometry(), grenzen);
        QCOMPARE(kind->eingabe->text(), QStringLiteral("getippt"));
        QCOMPARE(h.flaeche->currentSubWindow(), neuerRahmen);
        QCOMPARE(kind->gezeigt, gezeigt);
        QCOMPARE(kind->verborgen, verborgen);
        QTest::qWait(150);
        QCOMPARE(h.bar->FormCount(), 2);
        QCOMPARE(h.bar->IndexOfHandle(neuerRahmen), 0);
        QVERIFY(!h.knopf(0)->UnDocked());
        QTRY_VERIFY(h.knopf(0)->Down());
    }

    // An undocked child that closes is freed and leaves the bar; "Alle
    // Schließen" reaches undocked children too.
    void ausgedocktesKindSchliessen()
    {
        Hauptfenster h;
        QPointer<Kind> kind = new Kind(QStringLiteral("los"));
        h.neu(kind.data());
        QPointer<Kind> zweites = new Kind(QStringLiteral("auch los"));
        h.neu(zweites.data());
        QTRY_COMPARE(h.bar->FormCount(), 2);
        h.bar->UndockForm(0);
        h.bar->UndockForm(1);
        QVERIFY(kind->isWindow() && zweites->isWindow());
        kind->close();
        QTRY_VERIFY(!kind);
        QTRY_COMPARE(h.bar->FormCount(), 1);
        QVERIFY(h.bar->AlleSchliessen());
        QVERIFY(!zweites);
        QCOMPARE(h.bar->FormCount(), 0);
    }
};

QTEST_MAIN(TstZubTaskBar)
#include "tst_zubtaskbar.moc"

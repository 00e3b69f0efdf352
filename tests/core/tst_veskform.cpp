/*
 * Tests how windows derived from TFVeskForm keep their layout in the registry: bounds, splitter
 * positions, grid columns and active tab pages. A test either changes a window and closes it or
 * writes the registry values directly, then shows a window of the same class and compares it with
 * what was stored. The layout takes effect on showing, not in the constructor, so preparation has
 * to come before zeigen() or show(). Small helpers build and read the stored bounds and turn
 * splitter and header state into comparable lists. Each test runs inside its own TestUmgebung,
 * which has to outlive the windows because they write while closing or being destroyed.
 */
#include "core/VeskForm.h"

#include "database/DataSet.h"
#include "database/ui/DataSetModel.h"
#include "platform/Prompt.h"
#include "platform/Registry.h"
#include "tests/support/TestDatenbank.h"
#include "tests/support/TestUmgebung.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QScreen>
#include <QSignalSpy>
#include <QSplitter>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>
#include <QtEndian>

using namespace zv;

namespace zv {

// A window with one of each kept component.
class TFTestAnsicht : public TFVeskForm
{
    Q_OBJECT

public:
    explicit TFTestAnsicht(TActivePageSave seiten = TActivePageSave::saNo, QWidget* parent = nullptr)
        : TFVeskForm(parent)
    {
        // Decides whether the active page is kept. It is set here so that it is in place before
        // the window is first shown.
        zVeskActivePageSave = seiten;
        auto* layout = new QVBoxLayout(this);
        splHaupt = new QSplitter(Qt::Horizontal, this);
        // The object names are part of the stored form: splHaupt names a key below Splitter,
        // grdListe and pageControl name values below Grids and ActivePages. Renaming one breaks
        // the registry checks.
        splHaupt->setObjectName(QStringLiteral("splHaupt"));
        // Three parts give two handles, hence two stored positions and no Splitter3Pos.
        for (int i = 0; i < 3; ++i)
            splHaupt->addWidget(new QLabel(QStringLiteral("Teil %1").arg(i), splHaupt));
        layout->addWidget(splHaupt);

        modell = new QStandardItemModel(2, 4, this);
        modell->setHorizontalHeaderLabels({QStringLiteral("NAME"), QStringLiteral("ORT"), QStringLiteral("PLZ"),
                                           QStringLiteral("TELEFON")});
        grdListe = new QTableView(this);
        grdListe->setObjectName(QStringLiteral("grdListe"));
        // A stretched last section would take its width from the window, so column widths would no
        // longer depend on the stored layout alone.
        grdListe->horizontalHeader()->setStretchLastSection(false);
        grdListe->setModel(modell);
        layout->addWidget(grdListe);

        pageControl = new QTabWidget(this);
        pageControl->setObjectName(QStringLiteral("pageControl"));
        for (const char* name : {"tsAdresse", "tsNotizen", "tsExtra"}) {
            auto* seite = new QWidget(pageControl);
            seite->setObjectName(QString::fromLatin1(name));
            pageControl->addTab(seite, QString::fromLatin1(name));
        }
        layout->addWidget(pageControl);
        // The design size. Tests expect exactly 420 x 320 when no usable size is stored.
        resize(420, 320);
    }

    QSplitter* splHaupt;
    QTableView* grdListe;
    QStandardItemModel* modell;
    QTabWidget* pageControl;
};

// A second form class, needed to show that windows of different classes do not share a key. Its
// size of 300 x 200 is expected again in the stored bounds.
class TFAndereAnsicht : public TFVeskForm
{
    Q_OBJECT

public:
    explicit TFAndereAnsicht(QWidget* parent = nullptr)
        : TFVeskForm(parent)
    {
        resize(300, 200);
    }
};

} // namespace zv

namespace {

// The last part is the class name without its namespace; the tests for TFAndereAnsicht use the
// same path with that class's name.
const QString kSchluessel = QStringLiteral("\\Software\\VeskSoft\\Zelvaris\\Ansicht\\Formulare\\TFTestAnsicht");

// Builds the stored form of the bounds: four signed 32-bit numbers, little-endian on every host,
// at offsets 0, 4, 8 and 12. For example, 500 as width becomes the bytes F4 01 00 00 at offset 8.
QByteArray posSize(int l, int t, int w, int h)
{
    QByteArray b(16, '\0');
    const qint32 werte[4] = {l, t, w, h};
    for (int i = 0; i < 4; ++i)
        qToLittleEndian<qint32>(werte[i], b.data() + 4 * i);
    return b;
}

// Stores bounds as if an earlier window had left them. A failed QVERIFY marks the test as failed
// but returns only from this helper, so the caller runs on.
void schreibePosSize(const QString& schluessel, const QByteArray& wert)
{
    Registry reg;
    QVERIFY(reg.openKey(schluessel, true));
    QVERIFY(reg.writeBinaryData(QStringLiteral("PosSize"), wert));
}

// A key that cannot be opened gives an empty array, which differs from any result of posSize(), so
// a missing value shows up as a failed comparison.
QByteArray lesePosSize(const QString& schluessel = kSchluessel)
{
    Registry reg;
    return reg.openKey(schluessel, false) ? reg.readBinaryData(QStringLiteral("PosSize")) : QByteArray();
}

// For a top-level window pos() includes the frame while size() does not. geometry() would give the
// position without the frame and so would not match the point passed to move().
QRect grenzen(const QWidget* w)
{
    return QRect(w->pos(), w->size());
}

// Converts part sizes into the left edge of each handle, as the registry holds them. Sizes 100,
// 150, 200 with a handle 5 wide give 100 and 100 + 150 + 5 = 255. The splitter must have at least
// two parts, and only the first two handles are reported.
QList<int> splitterPositionen(const QSplitter* s)
{
    const QList<int> g = s->sizes();
    return {g[0], g[0] + g[1] + s->handleWidth()};
}

// Lists the column titles as seen from left to right. The model keeps its order when a section is
// moved, so each visual place is first mapped to its logical column.
QStringList spaltenFolge(const QHeaderView* kopf)
{
    QStringList folge;
    for (int v = 0; v < kopf->count(); ++v)
        folge << kopf->model()->headerData(kopf->logicalIndex(v), Qt::Horizontal).toString();
    return folge;
}

void zeigen(QWidget& w)
{
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
}

} // namespace

class TestVeskForm : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_umgebung = std::make_unique<test::TestUmgebung>();
    }
    void cleanup()
    {
        // The test function has returned by now, so its local windows are gone and have done their
        // writing before the environment is taken down.
        m_umgebung.reset();
    }

    void layoutWirdGeschriebenUndGelesen()
    {
        QPoint pos(120, 90);
        QList<int> splitter;
        {
            TFTestAnsicht f(TActivePageSave::saYes);
            zeigen(f);
            f.move(pos);
            f.resize(500, 360);
            f.splHaupt->setSizes({100, 150, 200});
            // The splitter fits the requested sizes to the space it has, so the expected positions
            // are read back instead of being worked out from 100, 150 and 200.
            splitter = splitterPositionen(f.splHaupt);
            // moveSection() takes visual places, resizeSection() a logical column. Index 1
            // therefore still means ORT after TELEFON has moved to the front.
            f.grdListe->horizontalHeader()->moveSection(3, 0);
            f.grdListe->horizontalHeader()->resizeSection(1, 77);
            f.pageControl->setCurrentIndex(2);
            f.close();
        }
        // The stored form: 16 bytes of Left, Top, Width, Height.
        QCOMPARE(lesePosSize(), posSize(120, 90, 500, 360));
        {
            Registry reg;
            QVERIFY(reg.openKey(kSchluessel + QStringLiteral("\\Splitter\\splHaupt"), false));
            QCOMPARE(reg.readInteger(QStringLiteral("SplitterMainPos")), splitter[0]);
            QCOMPARE(reg.readInteger(QStringLiteral("Splitter2Pos")), splitter[1]);
            QVERIFY(!reg.valueExists(QStringLiteral("Splitter3Pos")));
            QVERIFY(reg.openKey(kSchluessel + QStringLiteral("\\ActivePages"), false));
            QCOMPARE(reg.readString(QStringLiteral("pageControl")), QStringLiteral("tsExtra"));
            QVERIFY(reg.openKey(kSchluessel + QStringLiteral("\\Grids"), false));
            // Columns are stored in visual order, so the moved TELEFON comes first although it is
            // the model's last column.
            QVERIFY(reg.readString(QStringLiteral("grdListe")).startsWith(QStringLiteral("TELEFON;;")));
            QVERIFY(reg.readString(QStringLiteral("grdListe")).contains(QStringLiteral("ORT;;77;;ORT")));
        }

        TFTestAnsicht zweite(TActivePageSave::saYes);
        // Created after the constructor, so the signal from adding the first tab is not counted.
        // Restoring must go from page 0 to page 2 in a single change.
        QSignalSpy seitenwechsel(zweite.pageControl, &QTabWidget::currentChanged);
        zeigen(zweite);
        QCOMPARE(grenzen(&zweite), QRect(pos, QSize(500, 360)));
        QCOMPARE(splitterPositionen(zweite.splHaupt), splitter);
        QCOMPARE(spaltenFolge(zweite.grdListe->horizontalHeader()),
                 QStringList({"TELEFON", "NAME", "ORT", "PLZ"}));
        QCOMPARE(zweite.grdListe->horizontalHeader()->sectionSize(1), 77);
        QCOMPARE(zweite.pageControl->currentIndex(), 2);
        QCOMPARE(seitenwechsel.count(), 1);
    }

    // A window shown and closed unchanged writes nothing but its active pages.
    void unveraendertWirdNichtsGeschrieben_data()
    {
        QTest::addColumn<bool>("seitenMerken");
        QTest::newRow("saNo") << false;
        QTest::newRow("saYes") << true;
    }
    void unveraendertWirdNichtsGeschrieben()
    {
        QFETCH(bool, seitenMerken);
        {
            TFTestAnsicht f(seitenMerken ? TActivePageSave::saYes : TActivePageSave::saNo);
            zeigen(f);
            f.close();
        }
        Registry reg;
        const QStringList erwartet = seitenMerken ? QStringList{QStringLiteral("ActivePages")} : QStringList{};
        // The result is ignored on purpose: with saNo the key must not exist at all, which the
        // next line checks.
        reg.openKey(kSchluessel, false);
        QCOMPARE(reg.keyExists(kSchluessel), seitenMerken);
        if (seitenMerken) {
            QCOMPARE(reg.getKeyNames(), erwartet);
            QVERIFY(reg.getValueNames().isEmpty());
        }
    }

    void gespeicherteGrenzenWerdenGeprueft_data()
    {
        const QRect bildschirm = QGuiApplication::primaryScreen()->geometry();
        QTest::addColumn<QByteArray>("gespeichert");
        QTest::addColumn<QRect>("erwartet"); // null position: the design position
        QTest::newRow("ganz") << posSize(40, 50, 300, 200) << QRect(40, 50, 300, 200);
        // The width is cut to that of the screen, while Left stays at 10.
        QTest::newRow("breiter als der Bildschirm")
            << posSize(10, 10, bildschirm.width() + 500, 200) << QRect(10, 10, bildschirm.width(), 200);
        // Left and Top are judged separately: a stored 0 leaves the horizontal place to the design
        // position, while Top 50 still applies. The -1 in the expected rectangle marks such a
        // coordinate.
        QTest::newRow("Left 0 wird nicht gesetzt") << posSize(0, 50, 300, 200) << QRect(-1, 50, 300, 200);
        QTest::newRow("nur Groesse") << posSize(0, 0, 300, 200) << QRect(-1, -1, 300, 200);
        // With 12 bytes instead of 16 the whole value is ignored, size included, so the design
        // size remains.
        QTest::newRow("falsche Laenge") << QByteArray(12, '\1') << QRect(-1, -1, 420, 320);
    }
    void gespeicherteGrenzenWerdenGeprueft()
    {
        QFETCH(QByteArray, gespeichert);
        QFETCH(QRect, erwartet);
        QPoint design;
        {
            // Where the window of that size is placed without a kept position.
            schreibePosSize(kSchluessel, posSize(0, 0, erwartet.width(), erwartet.height()));
            TFTestAnsicht ohne;
            zeigen(ohne);
            design = ohne.pos();
            // Hidden first because a window destroyed while still shown may write its layout, and
            // this one is destroyed only after its key has been deleted.
            ohne.hide();
            Registry().deleteKey(kSchluessel);
        }
        schreibePosSize(kSchluessel, gespeichert);
        TFTestAnsicht f;
        zeigen(f);
        QCOMPARE(f.size(), erwartet.size());
        QCOMPARE(f.pos().x(), erwartet.left() < 0 ? design.x() : erwartet.left());
        QCOMPARE(f.pos().y(), erwartet.top() < 0 ? design.y() : erwartet.top());
    }

    // A position on a screen that is no longer there would leave the window
    // out of reach: it comes back onto the screen.
    void positionAusserhalbJedesBildschirms_data()
    {
        QTest::addColumn<QPoint>("pos");
        QTest::newRow("rechts unten") << QPoint(5000, 4000);
        QTest::newRow("links oben") << QPoint(-3000, -2000);
        // With a height of 200 the lower 50 pixels would still be visible, but the title bar could
        // not be reached, so this counts as outside too.
        QTest::newRow("Titelleiste ueber dem Rand") << QPoint(100, -150);
    }
    void positionAusserhalbJedesBildschirms()
    {
        QFETCH(QPoint, pos);
        schreibePosSize(kSchluessel, posSize(pos.x(), pos.y(), 300, 200));
        TFTestAnsicht f;
        zeigen(f);
        const QRect verfuegbar = QGuiApplication::primaryScreen()->availableGeometry();
        QVERIFY2(verfuegbar.contains(grenzen(&f)), qPrintable(QStringLiteral("%1,%2").arg(f.x()).arg(f.y())));
        // The window is moved back, not shrunk.
        QCOMPARE(f.size(), QSize(300, 200));
    }

    void zuruecksetzen()
    {
        schreibePosSize(kSchluessel, posSize(60, 70, 350, 250));
        {
            Registry reg;
            reg.openKey(kSchluessel + QStringLiteral("\\Splitter\\splHaupt"), true);
            reg.writeInteger(QStringLiteral("SplitterMainPos"), 40);
        }
        ScriptedPrompts antworten;
        TFTestAnsicht f(TActivePageSave::saYes);
        zeigen(f);
        QCOMPARE(grenzen(&f), QRect(60, 70, 350, 250));

        // Answers are queued before the action that asks, since the prompt is answered while
        // trigger() runs.
        antworten.answer(PromptButton::No);
        f.aktionAnsichtZuruecksetzen()->trigger();
        QCOMPARE(antworten.texts(), QStringList(QStringLiteral("Wollen Sie dieses Formular ab dem nächsten Aufruf wieder\r\n"
                                                              "in der Standard-Ansicht sehen?")));
        QVERIFY(!lesePosSize().isEmpty());

        antworten.answer(PromptButton::Yes);
        // The same reset reached through the system command instead of the action. Yes removes the
        // whole key, including the splitter position stored above.
        f.WMSysCommand(TFVeskForm::SC_ANSICHT_ZURUECKSETZEN);
        QVERIFY(!Registry().keyExists(kSchluessel));
        // The window keeps its layout until it is closed; closing writes only
        // the active page.
        QCOMPARE(grenzen(&f), QRect(60, 70, 350, 250));
        // Position, splitter and columns are all changed, so a close that still wrote the layout
        // after the reset would be noticed below.
        f.move(90, 95);
        f.splHaupt->setSizes({10, 300, 20});
        f.grdListe->horizontalHeader()->moveSection(2, 0);
        f.close();
        Registry reg;
        QVERIFY(reg.openKey(kSchluessel, false));
        QCOMPARE(reg.getKeyNames(), QStringList(QStringLiteral("ActivePages")));
        QVERIFY(reg.getValueNames().isEmpty());

        TFTestAnsicht neu;
        zeigen(neu);
        QCOMPARE(neu.size(), QSize(420, 320));
    }

    void jeFormklasseEinSchluessel()
    {
        {
            TFTestAnsicht a;
            TFTestAnsicht b;
            TFAndereAnsicht c;
            zeigen(a);
            zeigen(b);
            zeigen(c);
            a.move(100, 100);
            b.move(150, 160);
            c.move(200, 210);
            b.close(); // the one closed last wins
            a.close();
            c.close();
        }
        // Only the first 8 bytes, Left and Top, are compared; the zeros for width and height are
        // cut off. The result is the place of a, closed after b, not b's 150, 160.
        QCOMPARE(lesePosSize().left(8), posSize(100, 100, 0, 0).left(8));
        QCOMPARE(lesePosSize(QStringLiteral("\\Software\\VeskSoft\\Zelvaris\\Ansicht\\Formulare\\TFAndereAnsicht")),
                 posSize(200, 210, 300, 200));
    }

    // A destroyed window that was still shown (the main window closing)
    // keeps its layout too.
    void zerstoertOhneSchliessen()
    {
        {
            auto* f = new TFTestAnsicht;
            zeigen(*f);
            f->move(130, 140);
            // Deleted without close(), so the layout has to be written on destruction.
            delete f;
        }
        QCOMPARE(lesePosSize().left(8), posSize(130, 140, 0, 0).left(8));
    }

    void mdiFenster()
    {
        schreibePosSize(kSchluessel, posSize(30, 40, 320, 240));
        QMdiArea bereich;
        bereich.resize(700, 500);
        zeigen(bereich);
        auto* f = new TFTestAnsicht;
        QMdiSubWindow* sub = bereich.addSubWindow(f);
        sub->show();
        // Inside an MDI area the stored bounds belong to the frame window, not to the form within
        // it.
        QCOMPARE(grenzen(sub), QRect(30, 40, 320, 240));
        QVERIFY(sub->systemMenu()->actions().contains(f->aktionAnsichtZuruecksetzen()));

        sub->setGeometry(50, 60, 330, 250);
        sub->close();
        QCOMPARE(lesePosSize(), posSize(50, 60, 330, 250));

        // Outside the area it comes back into view.
        schreibePosSize(kSchluessel, posSize(3000, 3000, 320, 240));
        auto* g = new TFTestAnsicht;
        QMdiSubWindow* sub2 = bereich.addSubWindow(g);
        sub2->show();
        // Frame positions are relative to the viewport, so its rect() is the right measure here.
        QVERIFY(bereich.viewport()->rect().contains(grenzen(sub2)));
    }

    // Without kept bounds a window too small for its fields grows to what its
    // layout asks for, within the frame area; kept bounds are taken as they are.
    void ersteGroesseNachDemLayout()
    {
        QMdiArea bereich;
        bereich.resize(900, 700);
        zeigen(bereich);
        auto oeffnen = [&bereich] {
            auto* f = new TFTestAnsicht;
            // Smaller than the layout needs and set before showing, so any growth comes from the
            // first show.
            f->resize(120, 90);
            QMdiSubWindow* sub = bereich.addSubWindow(f);
            sub->show();
            return sub;
        };
        QMdiSubWindow* sub = oeffnen();
        QVERIFY2(sub->width() >= sub->sizeHint().width() && sub->height() >= sub->sizeHint().height(),
                 qPrintable(QStringLiteral("%1x%2").arg(sub->width()).arg(sub->height())));
        QVERIFY(sub->widget()->width() > 120 && sub->widget()->height() > 90);
        // The next opening counts on this close storing no bounds; growing on the first show is
        // not a change by the user.
        sub->close();

        // A small frame area: no larger than the area.
        bereich.resize(200, 150);
        // Lets pending events run so that the viewport has its new size before the next window is
        // placed.
        QTest::qWait(0);
        sub = oeffnen();
        // (It cannot become smaller than its minimum.)
        const QSize grenze = bereich.viewport()->size().expandedTo(sub->minimumSizeHint());
        // The limit is taken per direction: a viewport of 200 x 150 and a minimum of 180 x 260
        // would allow 200 x 260.
        QVERIFY2(sub->width() <= grenze.width() && sub->height() <= grenze.height(),
                 qPrintable(QStringLiteral("%1x%2 in %3x%4").arg(sub->width()).arg(sub->height()).arg(grenze.width()).arg(grenze.height())));
        // Makes sure the check above means something: the wanted size must exceed the limit in at
        // least one direction.
        QVERIFY(sub->sizeHint().width() > grenze.width() || sub->sizeHint().height() > grenze.height());
        sub->close();

        // A kept size wins, however small.
        bereich.resize(900, 700);
        schreibePosSize(kSchluessel, posSize(30, 40, 150, 100));
        sub = oeffnen();
        QCOMPARE(grenzen(sub), QRect(30, 40, 150, 100));
        sub->close();

        // A window of its own grows the same way.
        Registry().deleteKey(kSchluessel);
        TFTestAnsicht f;
        f.resize(120, 90);
        zeigen(f);
        QVERIFY(f.width() >= f.sizeHint().width() && f.height() >= f.sizeHint().height());
    }

    // Grids on data sets: a column list of its own is kept, a grid that shows
    // every field of the data set keeps nothing.
    void gridAufDatenmenge_data()
    {
        QTest::addColumn<bool>("eigeneSpalten");
        QTest::newRow("Spaltenliste") << true;
        QTest::newRow("alle Felder") << false;
    }
    void gridAufDatenmenge()
    {
        QFETCH(bool, eigeneSpalten);
        test::TestDatenbank datenbank;
        datenbank.ausfuehren(QStringLiteral("INSERT INTO LAND (NUMMER, KENNZEICH, BEZEICH) VALUES (1, 'D', 'Deutschland')"));
        // Used for both windows so that they have the same columns. The data set is opened before
        // the window is shown, so its fields are known when the layout is applied.
        auto baue = [&](TFTestAnsicht& f, db::DataSet& daten) {
            daten.setSelectSql(QStringLiteral("SELECT NUMMER, KENNZEICH, BEZEICH FROM LAND"));
            auto* modell = new db::DataSetModel(&daten, &f);
            if (eigeneSpalten)
                modell->setSpalten({{QStringLiteral("KENNZEICH"), QStringLiteral("Kennz."), 0, false, false},
                                    {QStringLiteral("BEZEICH"), QStringLiteral("Land"), 0, false, false}});
            f.grdListe->setModel(modell);
            daten.open();
        };
        {
            TFTestAnsicht f;
            db::DataSet daten(&datenbank.verbindung(), &datenbank.transaktion());
            baue(f, daten);
            zeigen(f);
            // The column is moved in both rows of the test, so a missing Grids key cannot be
            // explained by an unchanged grid.
            f.grdListe->horizontalHeader()->moveSection(1, 0);
            f.close();
        }
        Registry reg;
        QCOMPARE(reg.openKey(kSchluessel + QStringLiteral("\\Grids"), false), eigeneSpalten);
        if (!eigeneSpalten)
            return;
        // Columns are stored under their field name, BEZEICH, while the header shows the title
        // Land.
        QVERIFY(reg.readString(QStringLiteral("grdListe")).startsWith(QStringLiteral("BEZEICH;;")));

        TFTestAnsicht zweite;
        db::DataSet daten(&datenbank.verbindung(), &datenbank.transaktion());
        baue(zweite, daten);
        zeigen(zweite);
        QCOMPARE(spaltenFolge(zweite.grdListe->horizontalHeader()), QStringList({"Land", "Kennz."}));
        // A refresh of the data set keeps the layout.
        daten.refresh();
        QCOMPARE(spaltenFolge(zweite.grdListe->horizontalHeader()), QStringList({"Land", "Kennz."}));
    }

private:
    std::unique_ptr<test::TestUmgebung> m_umgebung;
};

// The windows need a full QApplication, which QTEST_MAIN creates when the widgets module is in
// use.
QTEST_MAIN(TestVeskForm)
#include "tst_veskform.moc"

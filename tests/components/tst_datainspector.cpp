// The data inspector driven by keys and clicks: groups open and close, every
// editor kind takes a value, the keyboard moves between rows, Enter is
// reported, lookups follow their data set.

#include "components/DataInspector.h"
#include "components/zubDatePicker.h"
#include "database/DataSet.h"
#include "tests/support/TestDatenbank.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

using namespace zv;
using zv::test::TestDatenbank;

namespace {

// An inspector with one item of every kind: two top-level items, a group
// with a date and a pick list, and a lookup over LAND.
struct Fenster
{
    // Members are built from top to bottom, so db exists before laender takes its connection and
    // transaction. They go in reverse: the data set first, then window with the inspector in it,
    // and the database last.
    TestDatenbank db;
    QWidget window;
    // It has no parent yet. The layout in the constructor hands it to window, which then deletes
    // it.
    TDataInspector* di = new TDataInspector;
    db::DataSet laender{&db.verbindung(), &db.transaktion()};
    TInspectorItem* name = nullptr;
    TInspectorItem* werte = nullptr;
    TInspectorItem* gruppe = nullptr;
    TInspectorItem* datum = nullptr;
    TInspectorItem* jaNein = nullptr;
    TInspectorItem* land = nullptr;

    Fenster()
    {
        // Both rows go in before laender.open(), so the lookup starts with two countries and, with
        // its empty entry, shows three.
        db.ausfuehren(QStringLiteral("insert into LAND (NUMMER, KENNZEICH, BEZEICH) values (1, 'A', 'Österreich')"));
        db.ausfuehren(QStringLiteral("insert into LAND (NUMMER, KENNZEICH, BEZEICH) values (2, 'D', 'Deutschland')"));
        laender.setSelectSql(QStringLiteral("select NUMMER, KENNZEICH, BEZEICH from LAND order by KENNZEICH"));
        laender.open();

        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(di);
        // Text in this item comes back in capitals: the tests type "ab" and read "AB".
        name = di->AddText(nullptr, QStringLiteral("Name"), QStringLiteral("Name:"), true);
        // The first value is the start of the second, so a typed "ALP" would show at once whether
        // the editor completes text by itself.
        werte = di->AddDropDown(nullptr, QStringLiteral("Werte"), QStringLiteral("Wert"),
                                {QStringLiteral("ALPHA"), QStringLiteral("ALPHABET")});
        gruppe = di->AddGroup(nullptr, QStringLiteral("Gruppe"));
        datum = di->AddDate(gruppe, QStringLiteral("Datum"), QStringLiteral("Datum vom"));
        // Each pair is the text shown and the value behind it: EditText() gives "Ja" where Value()
        // gives "J".
        jaNein = di->AddPickList(gruppe, QStringLiteral("gemerkt"), QStringLiteral("gemerkt"),
                                 {{QStringLiteral("Ja"), QStringLiteral("J")}, {QStringLiteral("Nein"), QStringLiteral("N")}});
        // KENNZEICH supplies the value, while the two listed columns are joined to the shown text,
        // as in "D – Deutschland" for the value "D".
        land = di->AddLookup(nullptr, QStringLiteral("lcLand"), QStringLiteral("Land"), &laender,
                             QStringLiteral("KENNZEICH"), {QStringLiteral("KENNZEICH"), QStringLiteral("BEZEICH")});
        window.resize(400, 400);
    }

    // A widget gets keyboard focus only in an active window, so tests that check hasFocus() need
    // this first. It waits for the activation and returns false on a timeout, hence the QVERIFY
    // around each call.
    bool zeigen()
    {
        window.show();
        window.activateWindow();
        return QTest::qWaitForWindowActive(&window);
    }
};

} // namespace

// Every slot builds its own Fenster, so no open group, selection or text carries over from one
// test to the next.
class TstDataInspector : public QObject
{
    Q_OBJECT

private slots:
    void gruppenOeffnenUndSchliessen();
    void jedesEditorArtNimmtEinenWert();
    void tastaturBewegtZwischenZeilen();
    void enterWirdGemeldet();
    void leerenUndWerteSetzen();
    void nachschlagenFolgtDerDatenmenge();
    void auswahlAusDerDatenmengeJederWertEinmal();
};

void TstDataInspector::gruppenOeffnenUndSchliessen()
{
    Fenster f;
    QVERIFY(f.zeigen());
    QVERIFY(!f.gruppe->IsExpanded());
    QVERIFY(!f.datum->Editor()->isVisible());

    // Enter on a group row opens and closes it and is no refresh.
    QSignalSpy enter(f.di, &TDataInspector::EnterPressed);
    f.di->setFocus();
    f.di->setCurrentItem(f.gruppe->TreeItem());
    QTest::keyClick(f.di, Qt::Key_Return);
    QVERIFY(f.gruppe->IsExpanded());
    // The state of the group changes at once, but its editors may appear only when events are
    // processed, so this check waits while the one above does not.
    QTRY_VERIFY(f.datum->Editor()->isVisible());
    QTest::keyClick(f.di, Qt::Key_Left);
    QVERIFY(!f.gruppe->IsExpanded());
    QTest::keyClick(f.di, Qt::Key_Right);
    QVERIFY(f.gruppe->IsExpanded());
    // Return, Left and Right on the group row all count as opening or closing, so the signal has
    // not been sent once.
    QCOMPARE(enter.count(), 0);

    // A click on the branch mark closes it again.
    const QRect zeile = f.di->visualItemRect(f.gruppe->TreeItem());
    // The branch mark lies in the indentation to the left of the item's rectangle. Half an
    // indentation back from the left edge hits its middle: with a left edge and an indentation of
    // 20, x is 10.
    QTest::mouseClick(f.di->viewport(), Qt::LeftButton, {},
                      QPoint(zeile.left() - f.di->indentation() / 2, zeile.center().y()));
    QVERIFY(!f.gruppe->IsExpanded());

    // Making an item current opens its groups.
    f.di->SetActiveItem(f.jaNein);
    // jaNein sits in the group closed just before, so it can only become current if the inspector
    // opens the group itself.
    QVERIFY(f.gruppe->IsExpanded());
    QCOMPARE(f.di->ActiveItem(), f.jaNein);
    QCOMPARE(f.di->Item(QStringLiteral("gemerkt")), f.jaNein);
    // An unknown tag gives a null pointer, so callers have to check the result.
    QCOMPARE(f.di->Item(QStringLiteral("fehlt")), nullptr);
    QCOMPARE(f.jaNein->Editor()->objectName(), QStringLiteral("gemerkt"));
}

void TstDataInspector::jedesEditorArtNimmtEinenWert()
{
    Fenster f;
    QVERIFY(f.zeigen());
    // The editors for date and pick list are hidden while the group is closed, and a hidden widget
    // cannot take the focus.
    f.gruppe->SetExpanded(true);

    f.name->Editor()->setFocus();
    QTest::keyClicks(f.name->Editor(), QStringLiteral("m"));
    // This event carries the letter as its own text, so the umlaut reaches the editor like a key
    // on a German keyboard.
    QTest::sendKeyEvent(QTest::Click, f.name->Editor(), Qt::Key_Udiaeresis, QStringLiteral("ü"), Qt::NoModifier);
    QTest::keyClicks(f.name->Editor(), QStringLiteral("ller's 5%"));
    // The umlaut is capitalised as well, while the apostrophe and the percent sign pass through
    // unchanged.
    QCOMPARE(f.name->EditText(), QStringLiteral("MÜLLER'S 5%"));
    QCOMPARE(f.name->Value(), QVariant(QStringLiteral("MÜLLER'S 5%")));

    // The drop-down keeps what is typed: no completion to "ALPHABET".
    f.werte->Editor()->setFocus();
    QTest::keyClicks(f.werte->Editor(), QStringLiteral("ALP"));
    QCOMPARE(f.werte->EditText(), QStringLiteral("ALP"));
    auto* werte = static_cast<QComboBox*>(f.werte->Editor());
    QCOMPARE(werte->count(), 2);
    // Choosing an entry replaces the typed "ALP" entirely, and the value is then the text of that
    // entry.
    werte->setCurrentIndex(1);
    QCOMPARE(f.werte->Value(), QVariant(QStringLiteral("ALPHABET")));

    f.datum->Editor()->setFocus();
    // Only digits are typed; the editor adds the dots. Day comes before month, so 01042025 is 1
    // April and not 4 January.
    QTest::keyClicks(f.datum->Editor(), QStringLiteral("01042025"));
    QCOMPARE(f.datum->EditText(), QStringLiteral("01.04.2025"));
    QCOMPARE(f.datum->Value(), QVariant(QDate(2025, 4, 1)));

    f.jaNein->Editor()->setFocus();
    // A letter picks the entry whose shown text begins with it, here "Nein", and the value follows
    // as "N".
    QTest::keyClick(f.jaNein->Editor(), Qt::Key_N);
    QCOMPARE(f.jaNein->EditText(), QStringLiteral("Nein"));
    QCOMPARE(f.jaNein->Value(), QVariant(QStringLiteral("N")));

    f.land->Editor()->setFocus();
    QTest::keyClick(f.land->Editor(), Qt::Key_D);
    QCOMPARE(f.land->EditText(), QStringLiteral("D – Deutschland"));
    QCOMPARE(f.land->Value().toString(), QStringLiteral("D"));
    // Delete empties a pick list or lookup.
    QTest::keyClick(f.land->Editor(), Qt::Key_Delete);
    QVERIFY(f.land->IsEmpty());
    // The value of an emptied lookup is a null variant, which differs from an empty string.
    QVERIFY(f.land->Value().isNull());
}

void TstDataInspector::tastaturBewegtZwischenZeilen()
{
    Fenster f;
    QVERIFY(f.zeigen());

    // Typing on a row starts editing it with the typed character.
    f.di->setFocus();
    f.di->setCurrentItem(f.name->TreeItem());
    // Both keys are sent to the tree, although the first one already moves the focus into the
    // editor. "AB" proves that neither gets lost and that the second does not replace the first.
    QTest::keyClicks(f.di, QStringLiteral("ab"));
    QCOMPARE(f.name->EditText(), QStringLiteral("AB"));
    QVERIFY(f.name->Editor()->hasFocus());

    // Down and Up move between visible rows; a closed group is one row.
    QTest::keyClick(f.name->Editor(), Qt::Key_Down);
    QVERIFY(f.werte->Editor()->hasFocus());
    QCOMPARE(f.di->ActiveItem(), f.werte);
    QTest::keyClick(f.werte->Editor(), Qt::Key_Down);
    QCOMPARE(f.di->ActiveItem(), f.gruppe);
    // A group has no editor to receive the focus, so it returns to the tree, and the next key has
    // to be sent there.
    QVERIFY(f.di->hasFocus());
    QTest::keyClick(f.di, Qt::Key_Down);
    QCOMPARE(f.di->ActiveItem(), f.land);
    QTest::keyClick(f.di, Qt::Key_A);
    QVERIFY(f.land->Editor()->hasFocus());
    QCOMPARE(f.land->Value().toString(), QStringLiteral("A"));
    QTest::keyClick(f.land->Editor(), Qt::Key_Up);
    QCOMPARE(f.di->ActiveItem(), f.gruppe);

    // Tab goes from editor to editor in row order, skipping closed groups,
    // and through an opened group's editors.
    f.name->Editor()->setFocus();
    QTest::keyClick(f.name->Editor(), Qt::Key_Tab);
    QVERIFY(f.werte->Editor()->hasFocus());
    QTest::keyClick(f.werte->Editor(), Qt::Key_Tab);
    // The closed group lies between these two rows. Neither its own row nor its hidden editors are
    // a stop for Tab.
    QVERIFY(f.land->Editor()->hasFocus());
    f.gruppe->SetExpanded(true);
    // Without this wait Tab could be pressed while the date editor is still hidden, and the focus
    // would pass it by.
    QTRY_VERIFY(f.datum->Editor()->isVisible());
    f.werte->Editor()->setFocus();
    QTest::keyClick(f.werte->Editor(), Qt::Key_Tab);
    QVERIFY(f.datum->Editor()->hasFocus());
    // The active item follows the focus, even when Tab moved it and no row was selected directly.
    QCOMPARE(f.di->ActiveItem(), f.datum);
    QTest::keyClick(f.datum->Editor(), Qt::Key_Tab);
    QVERIFY(f.jaNein->Editor()->hasFocus());
}

void TstDataInspector::enterWirdGemeldet()
{
    Fenster f;
    QVERIFY(f.zeigen());
    f.gruppe->SetExpanded(true);
    QSignalSpy enter(f.di, &TDataInspector::EnterPressed);
    // The group is left out, as Return on its row opens or closes it and sends no signal.
    for (TInspectorItem* item : {f.name, f.werte, f.datum, f.jaNein, f.land}) {
        item->Editor()->setFocus();
        QTest::keyClick(item->Editor(), Qt::Key_Return);
    }
    QCOMPARE(enter.count(), 5);
    f.di->setFocus();
    f.di->setCurrentItem(f.name->TreeItem());
    // Key_Enter is the key on the number pad. It counts like Return, and it works on the row
    // itself without an open editor.
    QTest::keyClick(f.di, Qt::Key_Enter);
    QCOMPARE(enter.count(), 6);
}

void TstDataInspector::leerenUndWerteSetzen()
{
    Fenster f;
    QVERIFY(f.name->SetEditText(QStringLiteral("abc")));
    QCOMPARE(f.name->EditText(), QStringLiteral("ABC"));
    // A drop-down accepts text that is not in its list, unlike the pick list below, which refuses
    // "X".
    QVERIFY(f.werte->SetEditText(QStringLiteral("frei")));
    QVERIFY(f.datum->SetValue(QDate(2025, 3, 15)));
    QVERIFY(f.jaNein->SetValue(QStringLiteral("J")));
    QCOMPARE(f.jaNein->EditText(), QStringLiteral("Ja"));
    // The lookup finds its row from the full shown text, and the value is the code "A".
    QVERIFY(f.land->SetEditText(QStringLiteral("A – Österreich")));
    QCOMPARE(f.land->Value().toString(), QStringLiteral("A"));
    // Values that match no entry leave the item empty.
    QVERIFY(!f.jaNein->SetValue(QStringLiteral("X")));
    QVERIFY(f.jaNein->IsEmpty());
    // A refused text also removes the old content: the item held 15 March 2025 before and is empty
    // afterwards.
    QVERIFY(!f.datum->SetEditText(QStringLiteral("31.02.2025")));
    QVERIFY(f.datum->Value().toDate().isNull());
    // The two refused calls emptied these items. They are filled again so that five items hold a
    // value when ClearAll() runs.
    QVERIFY(f.jaNein->SetValue(QStringLiteral("J")));
    QVERIFY(f.datum->SetValue(QDate(2025, 3, 15)));

    QSignalSpy geaendert(f.di, &TDataInspector::ItemChanged);
    f.di->ClearAll();
    for (TInspectorItem* item : f.di->Items())
        QVERIFY2(item->IsEmpty(), qPrintable(item->TagString()));
    QVERIFY(f.datum->Value().toDate().isNull());
    QVERIFY(f.land->Value().isNull());
    // Five filled items give at least five signals; additional ones are allowed.
    QVERIFY(geaendert.count() >= 5);
}

void TstDataInspector::nachschlagenFolgtDerDatenmenge()
{
    Fenster f;
    auto* box = static_cast<QComboBox*>(f.land->Editor());
    QCOMPARE(box->count(), 3); // the empty entry and two countries
    QVERIFY(f.land->SetValue(QStringLiteral("D")));

    // A new row appears, the chosen one stays chosen.
    f.db.ausfuehren(QStringLiteral("insert into LAND (NUMMER, KENNZEICH, BEZEICH) values (3, 'CH', 'Schweiz')"));
    f.laender.refresh();
    QCOMPARE(box->count(), 4);
    // The choice has to be kept by value and not by position: sorted by KENNZEICH, "CH" comes
    // between "A" and "D" and moves "D" from index 2 to 3.
    QCOMPARE(f.land->Value().toString(), QStringLiteral("D"));
    QCOMPARE(f.land->EditText(), QStringLiteral("D – Deutschland"));

    // The chosen row is gone: the item is empty and says so.
    QSignalSpy geaendert(f.land, &TInspectorItem::Changed);
    f.db.ausfuehren(QStringLiteral("delete from LAND where KENNZEICH = 'D'"));
    f.laender.close();
    // Closing the data set alone already empties the item, before the remaining rows are read
    // again.
    QVERIFY(f.land->IsEmpty());
    f.laender.open();
    QCOMPARE(box->count(), 3);
    QVERIFY(f.land->IsEmpty());
    // Closing and reopening together report one change, since the item was already empty when the
    // data set opened again.
    QCOMPARE(geaendert.count(), 1);
}

void TstDataInspector::auswahlAusDerDatenmengeJederWertEinmal()
{
    Fenster f;
    db::DataSet werte(&f.db.verbindung(), &f.db.transaktion());
    // The query gives B, A, B, an empty text and A, one row from each select. The expected order
    // below relies on the rows arriving in this sequence.
    werte.setSelectSql(QStringLiteral("select cast('B' as varchar(5)) as W from rdb$database "
                                      "union all select 'A' from rdb$database union all select 'B' from rdb$database "
                                      "union all select '' from rdb$database union all select 'A' from rdb$database"));
    werte.open();
    TInspectorItem* item = f.di->AddDropDown(nullptr, QStringLiteral("Auswahl"), QStringLiteral("Auswahl"), &werte,
                                             QStringLiteral("W"));
    auto* box = static_cast<QComboBox*>(item->Editor());
    QCOMPARE(box->count(), 0); // read when the list opens
    // Opening the list triggers the reading, and the entries stay after it is closed, so they can
    // be counted afterwards.
    box->showPopup();
    box->hidePopup();
    QStringList gezeigt;
    for (int i = 0; i < box->count(); ++i)
        gezeigt << box->itemText(i);
    // In the order of first appearance, empty values left out.
    QCOMPARE(gezeigt, (QStringList{QStringLiteral("B"), QStringLiteral("A")}));
}

QTEST_MAIN(TstDataInspector)
#include "tst_datainspector.moc"

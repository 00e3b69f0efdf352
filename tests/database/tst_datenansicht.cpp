// Grids and bound controls over a data set, with real widgets offscreen.

#include "database/DataSet.h"
#include "database/DatabaseError.h"
#include "database/ui/DataSetModel.h"
#include "database/ui/FeldBindung.h"
#include "tests/support/TestDatenbank.h"

#include <QCheckBox>
#include <QSignalSpy>
#include <QDateEdit>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <QTextEdit>

using namespace zv::db;
using zv::test::TestDatenbank;

// Drives the grid model and the bound controls as a user would and compares what they show with
// the data set and with what the database holds afterwards. Qt Test calls init() before and
// cleanup() after each test function, so each one starts with a fresh database, two rows in P and
// a data set that is configured but still closed. The tests attach a model or controls first and
// open the data set afterwards, so opening has to reach the views already attached. Edits travel
// from the view into the data set's current row and are stored when that row is posted.
class TstDatenansicht : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDatenbank> m_db;
    // Works on the connection and transaction that m_db owns, so it must not outlive m_db.
    std::unique_ptr<DataSet> m_ds;

private slots:
    void init()
    {
        m_db = std::make_unique<TestDatenbank>();
        m_db->ausfuehren(QStringLiteral("create table P (ID integer not null primary key, NAME varchar(40), AKTIV char(1), "
                                        "SEIT date, NOTIZ blob sub_type text)"));
        // Firebird lets statements use a new table only once its creation is committed. The rows
        // inserted below stay uncommitted and are visible to the data set because it shares the
        // transaction.
        m_db->transaktion().commit();
        m_db->ausfuehren(QStringLiteral("insert into P values (1, 'Anna', 'J', '2024-01-31', null)"));
        m_db->ausfuehren(QStringLiteral("insert into P values (2, 'Bernd', 'N', null, '<b>fett</b>')"));
        m_ds = std::make_unique<DataSet>(&m_db->verbindung(), &m_db->transaktion());
        // The fixed order lets the tests address rows by index: Anna is row 0 and Bernd is row 1.
        m_ds->setSelectSql(QStringLiteral("select * from P order by ID"));
        m_ds->setUpdateTable(QStringLiteral("P"), {QStringLiteral("ID")});
    }

    void cleanup()
    {
        // The data set goes first, while the connection and transaction it points to still exist.
        m_ds.reset();
        m_db.reset();
    }

    void modellZeigtUndAendert()
    {
        DataSetModel model(m_ds.get());
        // The last flag of a column makes it editable, and the one before it shows the field as a
        // check box. SEIT has no title, so its header falls back to the field name.
        model.setSpalten({{QStringLiteral("NAME"), QStringLiteral("Name"), 20, false, true},
                          {QStringLiteral("AKTIV"), QStringLiteral("Aktiv"), 5, true, true},
                          {QStringLiteral("SEIT"), QString(), 10, false, false}});
        m_ds->open();
        QCOMPARE(model.rowCount(), 2);
        QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Name"));
        QCOMPARE(model.headerData(2, Qt::Horizontal).toString(), QStringLiteral("SEIT"));
        QCOMPARE(model.data(model.index(0, 2)).toString(), QStringLiteral("31.01.2024"));
        QCOMPARE(model.data(model.index(0, 1), Qt::CheckStateRole).toInt(), int(Qt::Checked));
        QCOMPARE(model.data(model.index(1, 1), Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
        QVERIFY(!(model.flags(model.index(0, 2)) & Qt::ItemIsEditable));

        // Row 0 is current after opening. Writing to a cell of row 1 has to move the data set
        // there first and then put it into edit state.
        QVERIFY(model.setData(model.index(1, 1), Qt::Checked, Qt::CheckStateRole));
        QCOMPARE(m_ds->currentRow(), 1);
        QCOMPARE(m_ds->state(), DataSet::State::Edit);
        QVERIFY(model.setData(model.index(1, 0), QStringLiteral("Berta")));
        m_ds->first(); // leaving the row posts it
        QCOMPARE(m_ds->state(), DataSet::State::Browse);
        // Both cell changes arrive with one post, and the ticked box has been stored as the letter
        // J.
        QCOMPARE(m_db->wert(QStringLiteral("select NAME || AKTIV from P where ID = 2")).toString(), QStringLiteral("BertaJ"));

        m_ds->append();
        // The appended row shows in the model before it is posted, and cancelling takes it out
        // again.
        QCOMPARE(model.rowCount(), 3);
        m_ds->cancel();
        QCOMPARE(model.rowCount(), 2);
    }

    void modellLiestBeimBlaetternNach()
    {
        // Together with the two rows from init() this makes 1000, ten blocks of 100.
        for (int i = 3; i <= 1000; ++i)
            m_db->ausfuehren(QStringLiteral("insert into P (ID, NAME) values (%1, 'Name %1')").arg(i));
        m_ds->setIncremental(true, 100);
        DataSetModel model(m_ds.get());
        QTableView grid;
        // The grid is far too low for 100 rows, so showing it does not yet reach the end of the
        // first block.
        grid.resize(300, 200);
        grid.setModel(&model);
        grid.show();
        m_ds->open();
        QCOMPARE(model.rowCount(), 100);
        QVERIFY(model.canFetchMore({}));

        // Scrolling to the end of what is read asks for the next block.
        QSignalSpy eingefuegt(&model, &QAbstractItemModel::rowsInserted);
        grid.scrollToBottom();
        // The view asks for more rows from the event loop, so the check has to wait instead of
        // looking once.
        QTRY_VERIFY(model.rowCount() > 100);
        QVERIFY(!eingefuegt.isEmpty());
        // Argument 1 of rowsInserted is the first new row. Rows 0 to 99 were there already, so the
        // next block must begin at 100.
        QCOMPARE(eingefuegt.first().at(1).toInt(), 100);
        QCOMPARE(model.data(model.index(100, 1)).toString(), QStringLiteral("Name 101"));

        // The data set reading on by itself shows the rows too.
        m_ds->last();
        // last() has to read all remaining blocks to find the end, and the model must announce
        // them although the view did not ask for them.
        QCOMPARE(model.rowCount(), 1000);
        QVERIFY(!model.canFetchMore({}));
        QCOMPARE(model.data(model.index(999, 1)).toString(), QStringLiteral("Name 1000"));
    }

    // Numbers with the German decimal comma, in a field's display format
    // where it has one; typed back the German way in the grid's own editor.
    void zahlenDeutschUndImFormat()
    {
        m_db->ausfuehren(QStringLiteral("create table Z (ID integer not null primary key, STD double precision, "
                                        "BETRAG numeric(12,2), ANZ integer)"));
        m_db->transaktion().commit();
        m_db->ausfuehren(QStringLiteral("insert into Z values (1, 0.5, 12345.5, 1234)"));
        m_db->ausfuehren(QStringLiteral("insert into Z values (2, null, -0.29, null)"));
        DataSet ds(&m_db->verbindung(), &m_db->transaktion());
        ds.setSelectSql(QStringLiteral("select * from Z order by ID"));
        ds.setUpdateTable(QStringLiteral("Z"), {QStringLiteral("ID")});
        DataSetModel model(&ds);
        model.setSpalten({{QStringLiteral("STD"), {}, 6, false, true},
                          {QStringLiteral("BETRAG"), {}, 10, false, true},
                          {QStringLiteral("ANZ"), {}, 6, false, true}});
        ds.open();
        const auto zeile = [&](int z) {
            QStringList t;
            for (int s = 0; s < 3; ++s)
                t << model.data(model.index(z, s)).toString();
            return t.join(QLatin1Char('|'));
        };
        // Without a display format an amount is padded to the scale of its column but not grouped,
        // so 12345.5 shows as 12345,50.
        QCOMPARE(zeile(0), QStringLiteral("0,5|12345,50|1234"));
        // The field name is given in lower case on purpose: the lookup must find STD regardless of
        // case. The formats are set on the open data set and have to show at once.
        ds.setDisplayFormat(QStringLiteral("std"), QStringLiteral("0.00"));
        ds.setDisplayFormat(QStringLiteral("BETRAG"), QStringLiteral("#,##0.00 €"));
        ds.setDisplayFormat(QStringLiteral("ANZ"), QStringLiteral("#,##0"));
        QCOMPARE(zeile(0), QStringLiteral("0,50|12.345,50 €|1.234"));
        // NULL stays an empty cell and does not become a formatted zero, and the minus sign
        // survives although the integer part is 0.
        QCOMPARE(zeile(1), QStringLiteral("|-0,29 €|"));

        QTableView grid;
        grid.setModel(&model);
        grid.show();
        const auto tippen = [&](int z, int s, const QString& text) {
            const QModelIndex i = model.index(z, s);
            grid.setCurrentIndex(i);
            grid.edit(i);
            // A plain line edit: a spin box would round and want a point.
            auto* editor = qobject_cast<QLineEdit*>(grid.indexWidget(i));
            QVERIFY(editor);
            // The editor has to start with the edit text of the cell, which may differ from the
            // formatted display text.
            QCOMPARE(editor->text(), model.data(i, Qt::EditRole).toString());
            editor->selectAll();
            QTest::keyClicks(editor, text);
            QTest::keyClick(editor, Qt::Key_Return);
            QCoreApplication::processEvents(); // the editor commits queued
        };
        tippen(1, 0, QStringLiteral("0,75"));
        // With a comma following, the point separates thousands, so this is 1234.50. All three
        // changes are made in the same row and wait for the one post below.
        tippen(1, 1, QStringLiteral("1.234,5"));
        QVERIFY(model.setData(model.index(1, 2), QStringLiteral("7")));
        QCOMPARE(zeile(1), QStringLiteral("0,75|1.234,50 €|7"));
        ds.post();
        // The database builds the text itself, so the comparison sees the stored values and not
        // the model's formatting. The cast gives the double a fixed two decimals.
        QCOMPARE(m_db->wert(QStringLiteral("select cast(STD as numeric(5,2)) || '|' || BETRAG || '|' || ANZ from Z where ID = 2")).toString(),
                 QStringLiteral("0.75|1234.50|7"));
        // A point is read as the decimal point too; an emptied cell is NULL.
        tippen(0, 0, QStringLiteral("1.5"));
        QVERIFY(model.setData(model.index(0, 1), QString()));
        ds.post();
        // Joining NULL to a string makes the whole result NULL in SQL, hence the coalesce.
        QCOMPARE(m_db->wert(QStringLiteral("select cast(STD as numeric(5,2)) || '|' || coalesce(BETRAG, 'NULL') from Z where ID = 1")).toString(),
                 QStringLiteral("1.50|NULL"));
    }

    void gebundeneSteuerelemente()
    {
        // Owns the four controls and is destroyed when the function returns, before cleanup()
        // deletes the data set they are bound to.
        QWidget fenster;
        auto* name = new QLineEdit(&fenster);
        auto* aktiv = new QCheckBox(&fenster);
        auto* seit = new QDateEdit(&fenster);
        auto* notiz = new QTextEdit(&fenster);
        FeldBindung::binden(name, m_ds.get(), QStringLiteral("NAME"));
        FeldBindung::binden(aktiv, m_ds.get(), QStringLiteral("AKTIV"));
        FeldBindung::binden(seit, m_ds.get(), QStringLiteral("SEIT"));
        FeldBindung::binden(notiz, m_ds.get(), QStringLiteral("NOTIZ"));
        QVERIFY(!name->isEnabled()); // closed data set
        m_ds->open();
        fenster.show();
        QCOMPARE(name->text(), QStringLiteral("Anna"));
        QVERIFY(aktiv->isChecked());
        QCOMPARE(seit->date(), QDate(2024, 1, 31));

        m_ds->next();
        QCOMPARE(name->text(), QStringLiteral("Bernd"));
        QVERIFY(!aktiv->isChecked());
        // A QDateEdit cannot be empty, so its minimum date stands for NULL.
        QCOMPARE(seit->date(), seit->minimumDate()); // NULL
        QVERIFY(notiz->toHtml().contains(QLatin1String("fett")));

        name->selectAll();
        QTest::keyClicks(name, QStringLiteral("Bruno"));
        QCOMPARE(m_ds->state(), DataSet::State::Edit);
        // The typed text is already in the data set although the control has not lost the focus
        // and nothing has been posted.
        QCOMPARE(m_ds->value(QStringLiteral("NAME")).toString(), QStringLiteral("Bruno"));
        QTest::mouseClick(aktiv, Qt::LeftButton);
        QCOMPARE(m_ds->value(QStringLiteral("AKTIV")).toString(), QStringLiteral("J"));
        // A date set from code, without any key or click, has to reach the field as well.
        seit->setDate(QDate(2025, 5, 1));
        m_ds->post();
        QCOMPARE(m_db->wert(QStringLiteral("select NAME || AKTIV || SEIT from P where ID = 2")).toString(),
                 QStringLiteral("BrunoJ2025-05-01"));

        // clear() emits textChanged but not textEdited, so the test then types a letter and
        // deletes it to empty the field the way a user does.
        name->clear();
        QTest::keyClick(name, Qt::Key_A);
        QTest::keyClick(name, Qt::Key_Backspace); // emptied: NULL, not ""
        m_ds->post();
        QVERIFY(m_db->wert(QStringLiteral("select NAME from P where ID = 2")).isNull());
    }

    void unbekanntesFeldIstEinFehler()
    {
        QLineEdit edit;
        edit.setObjectName(QStringLiteral("edGibtsNicht"));
        // The data set is still closed here, so the unknown name has to be reported when binding
        // and not only on opening.
        QVERIFY_THROWS_EXCEPTION(DatabaseError, FeldBindung::binden(&edit, m_ds.get(), QStringLiteral("GIBTSNICHT")));
    }
};

// Widgets need a QApplication, which the guiless variant of this macro would not create.
QTEST_MAIN(TstDatenansicht)
#include "tst_datenansicht.moc"

// The standard remarks in the program started in-process: the list window
// with its edit dialog, the picker and the remark editor of a caller's
// record, driven through the prompt service's responder.

#include "activities/Bemerk.h"
#include "activities/StdBem.h"
#include "activities/StdBemListe.h"
#include "activities/StdBem_Dialog.h"
#include "core/Export.h"
#include "core/Fehler.h"
#include "core/Haupt.h"
#include "database/Connection.h"
#include "database/DataSet.h"
#include "database/Query.h"
#include "database/Transaction.h"
#include "platform/Prompt.h"
#include "platform/Registry.h"
#include "tests/support/GestartetesProgramm.h"

#include <QAction>
#include <QApplication>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <functional>
#include <memory>

using namespace zv;

namespace {

const QString kPasswort = QStringLiteral("masterkey");
// The line ends are CR LF because the fixture builds remark 2 from ascii_char(13) and
// ascii_char(10), and the comparisons are exact. A text read from an editor with toPlainText() has
// bare \n instead, so bemerkungAnhaengen_data spells the same three lines a second time.
const QString kDreiZeilen = QStringLiteral("Erste Zeile\r\nZweite Zeile\r\nDritte Zeile");

// The tests count on these rows: three remarks in this order, with the generator set to 3, the
// highest number inserted by hand, so that neuUndBearbeiten can demand a number above it. Project
// 1 has a remark and project 2 has none, which gives the two starting points for appending.
// OFFLINEDS 'N' is what makes the post fail in bemerkungAbgelehnt once the system is switched.
const char* const kFixture[] = {
    "insert into STDBEM (NUMMER, BEMERKUNG) values (1, 'Kunde ruft zurück')",
    "insert into STDBEM (NUMMER, BEMERKUNG) values (2, 'Erste Zeile' || ascii_char(13) || ascii_char(10) || 'Zweite Zeile'"
    " || ascii_char(13) || ascii_char(10) || 'Dritte Zeile')",
    "insert into STDBEM (NUMMER, BEMERKUNG) values (3, 'Angebot folgt')",
    "alter sequence GEN_STDBEM restart with 3",
    "insert into PROJEKT (NUMMER, BEZEICH, BEMERKUNG, OFFLINEDS) values (1, 'Messe', 'Stand 12', 'N')",
    "insert into PROJEKT (NUMMER, BEZEICH, OFFLINEDS) values (2, 'Katalog', 'N')",
};

} // namespace

class TstStdBem : public QObject
{
    Q_OBJECT

    // Windows the responder met are in m_p->fenster; error windows as
    // "routine: text".
    std::unique_ptr<test::GestartetesProgramm> m_p;
    // Per window object name: what the responder does with it.
    QHash<QString, std::function<int(QDialog&)>> m_handler;

    // Reads column 0 through the model in row order, so it gives what the grid shows and not what
    // the database holds. The tests compare it for order, for length and for the last entry.
    static QStringList texte(QTableView* grid)
    {
        QStringList t;
        for (int z = 0; z < grid->model()->rowCount(); ++z)
            t << grid->model()->index(z, 0).data().toString();
        return t;
    }

    // The edit dialog gets a text typed (replacing its content) and a button.
    void dialogAntwort(const std::optional<QString>& text, bool speichern)
    {
        // Both values are captured by copy because the handler runs later, when the dialog opens.
        // An unset text leaves the memo as it is. A set but empty one still replaces the selection
        // and so clears the memo, which is how leerOderAbgebrochen empties a remark.
        m_handler[QStringLiteral("FStdBem_Dialog")] = [text, speichern](QDialog& d) {
            auto& dlg = static_cast<TFStdBem_Dialog&>(d);
            if (text) {
                dlg.Memo1->selectAll();
                dlg.Memo1->insertPlainText(*text);
            }
            (speichern ? dlg.btnSpeichern : dlg.BtnAbbruch)->click();
            // click() runs the button's slots before it returns, so the result is already the one
            // the button set.
            return dlg.result();
        };
    }

    // The picker chooses the remark with that number (0: "Beenden").
    void pickerAntwort(int nummer)
    {
        // The choice is made by moving the list's data set and then pressing the button, so the
        // picker takes its current row just as it would for a user. Number 0 is free to mean
        // "Beenden" because no fixture remark has it.
        m_handler[QStringLiteral("FStdBemListe")] = [nummer](QDialog& d) {
            auto& liste = static_cast<TFStdBemListe&>(d);
            if (nummer == 0) {
                liste.AGBtnBeenden->click();
                return liste.result();
            }
            // A number that is not in the list ends as Rejected without pressing the button.
            // Otherwise the picker would hand back whichever row happened to be current.
            if (!liste.ibStdBem->locate(QStringLiteral("NUMMER"), nummer))
                return int(QDialog::Rejected);
            liste.AGBtnSpeichern->click();
            return liste.result();
        };
    }

    // Shows the window without a modal loop, so the test keeps control and can click in it
    // directly. It therefore does not pass through the responder, and m_p->fenster lists just the
    // dialogs opened from it. The caller owns the window.
    std::unique_ptr<TFStdBem> listenfenster()
    {
        auto f = std::make_unique<TFStdBem>();
        f->show();
        return f;
    }

    // A caller's record: the projects with their remarks, on the main
    // transaction, standing on project `nummer`.
    std::unique_ptr<db::DataSet> projekte(int nummer)
    {
        // Uses the connection and transaction of the main window, so the program must have been
        // started. Sharing the main transaction lets gesehen() see a posted change before it is
        // committed.
        auto ds = std::make_unique<db::DataSet>(FHaupt->IBZelvaris, FHaupt->IBTransaction1);
        ds->setSelectSql(QStringLiteral("select NUMMER, BEZEICH, BEMERKUNG, OFFLINEDS from PROJEKT order by NUMMER"));
        ds->setUpdateTable(QStringLiteral("PROJEKT"));
        ds->setReadOnlyColumns({QStringLiteral("OFFLINEDS")});
        ds->open();
        // The result is not checked, so the number must be one of the fixture's projects, 1 or 2.
        // With another number the test would work on the wrong record.
        ds->locate(QStringLiteral("NUMMER"), nummer);
        return ds;
    }

private slots:
    void init()
    {
        // Qt Test calls init before each test function and before each data row, so a test finds
        // the fixture untouched and may delete or change rows freely.
        m_p = std::make_unique<test::GestartetesProgramm>();
        m_handler.clear();
        m_p->weiter = [this](QDialog& d) {
            // value() gives an empty function for a window without a handler. Calling that would
            // throw, so it is tested first and the window is closed with Rejected. The copy in h
            // stays valid while the handler opens further windows that look up their own.
            const auto h = m_handler.value(d.objectName());
            return h ? h(d) : int(QDialog::Rejected);
        };
        // The database must exist with its rows before the program starts on it. The responder is
        // already installed above, so a window shown during the start is answered instead of
        // blocking the run.
        QVERIFY(m_p->anlegen(kFixture, kPasswort));
        QVERIFY(m_p->starten());
        // This global is not part of m_p and would carry a number over from an earlier test.
        // Several tests check that it is empty.
        Dialog_Rueckgabe.clear();
    }

    void cleanup()
    {
        // Windows and data sets held as locals of the test are already gone here, which matters
        // because they work on the program's connection.
        m_p.reset();
    }

    void listeOeffnen()
    {
        auto f = listenfenster();
        QCOMPARE(f->objectName(), QStringLiteral("FStdBem"));
        QCOMPARE(f->windowTitle(), QStringLiteral("Standard-Bemerkungen"));
        QCOMPARE(f->GrdSBemerkung->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Bemerkung"));
        QCOMPARE(texte(f->GrdSBemerkung), (QStringList{"Kunde ruft zurück", kDreiZeilen, "Angebot folgt"}));
        // Opening stands on the first row, all rows read.
        QCOMPARE(f->ibStdBem->currentRow(), 0);
        QCOMPARE(f->GrdSBemerkung->currentIndex().row(), 0);
        QVERIFY(f->ibStdBem->isComplete());
        // The grid shows the text; it does not edit it.
        QVERIFY(!(f->GrdSBemerkung->model()->flags(f->GrdSBemerkung->model()->index(0, 0)) & Qt::ItemIsEditable));
        // A three-line remark gets a row high enough for its lines.
        QVERIFY(f->GrdSBemerkung->rowHeight(1) >= 3 * f->GrdSBemerkung->fontMetrics().lineSpacing());
        // The layout is kept under the form class name.
        f->resize(700, 520);
        // The layout is looked up after close(), so the test covers saving it on closing. It
        // checks that the entry exists, not which size was stored.
        f->close();
        Registry reg;
        const QString schluessel = TFVeskForm::ansichtSchluessel(QStringLiteral("TFStdBem"));
        QVERIFY(reg.openKey(schluessel, false));
        QVERIFY(reg.valueExists(QStringLiteral("PosSize")));
    }

    // The opener shows the list modally and frees it after closing, which
    // commits what it wrote.
    void modalGezeigt()
    {
        dialogAntwort(QStringLiteral("aus dem Menü"), true);
        // The handlers nest: this one runs while the list is shown modally, and its click opens
        // the edit dialog, which the handler set above answers. That is why the list comes before
        // the dialog in m_p->fenster.
        m_handler[QStringLiteral("FStdBem")] = [](QDialog& d) {
            auto& f = static_cast<TFStdBem&>(d);
            f.AGBtnNeu->click();
            // The key goes to the grid and not to the window, as it would when a user presses
            // Escape while the list has the focus.
            QTest::keyClick(f.GrdSBemerkung, Qt::Key_Escape);
            return f.result();
        };
        TFStdBem::zeigen(nullptr);
        QCOMPARE(m_p->fenster, (QStringList{"FStdBem", "FStdBem_Dialog"}));
        QCOMPARE(m_p->gelesen(QStringLiteral("select count(*) from STDBEM where BEMERKUNG = 'aus dem Menü'")).toInt(), 1);
        // A window that was merely hidden would still be among the top-level widgets, so this
        // tells closing from freeing.
        for (QWidget* w : QApplication::topLevelWidgets())
            QVERIFY(!qobject_cast<TFStdBem*>(w));
    }

    // Texts that must come back exactly: SQL characters, markup, line breaks.
    void neuUndBearbeiten_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("Anführungszeichen") << QStringLiteral("Er sagte \"ja\" und 'nein'");
        QTest::newRow("Semikolon") << QStringLiteral("a; b;'); delete from STDBEM; --");
        QTest::newRow("Markup") << QStringLiteral("<b>fett</b> & <i>nicht</i>");
        // The blank line and the umlauts catch a text that is trimmed, joined or stored in the
        // wrong encoding. These line breaks are bare \n and must come back so, while the fixture's
        // CR LF stays CR LF.
        QTest::newRow("Zeilen") << QStringLiteral("Zeile 1\nZeile 2\n\nZeile 4 mit ÄÖÜß");
    }

    void neuUndBearbeiten()
    {
        QFETCH(QString, text);
        auto f = listenfenster();
        dialogAntwort(text, true);
        f->AGBtnNeu->click();
        QCOMPARE(m_p->fenster, QStringList{"FStdBem_Dialog"});
        // The new row stands last and is current.
        QCOMPARE(texte(f->GrdSBemerkung).size(), 4);
        QCOMPARE(texte(f->GrdSBemerkung).last(), text);
        QCOMPARE(f->GrdSBemerkung->currentIndex().row(), 3);
        const int nummer = f->ibStdBem->value(QStringLiteral("NUMMER")).toInt();
        QVERIFY(nummer > 3);
        const QString zeile = QStringLiteral("select BEMERKUNG from STDBEM where NUMMER = %1").arg(nummer);
        // Written at once on the main transaction, committed by the next save.
        QCOMPARE(m_p->gesehen(zeile).toString(), text);
        // The same query gives two answers here: gesehen() reads within the program's transaction
        // and finds the row, gelesen() reads what is committed and finds nothing yet.
        QVERIFY(m_p->gelesen(zeile).isNull());
        f->AGBtnBeenden->click();
        QVERIFY(!f->isVisible());
        QCOMPARE(m_p->gelesen(zeile).toString(), text);

        // Editing shows the text as it is stored and writes the change back.
        f = listenfenster();
        // The new window stands on its first row again, so the row must be found before the double
        // click. The grid follows the data set, and its current index then belongs to this remark.
        f->ibStdBem->locate(QStringLiteral("NUMMER"), nummer);
        QString gezeigt;
        // The handler keeps a reference to a local variable and stays in m_handler after the test
        // ends. That holds because init clears the table before the next test opens a window.
        m_handler[QStringLiteral("FStdBem_Dialog")] = [&gezeigt](QDialog& d) {
            auto& dlg = static_cast<TFStdBem_Dialog&>(d);
            gezeigt = dlg.Memo1->toPlainText();
            // Without moving to the end the addition would land wherever the dialog left the
            // cursor, and the expected text is the old one followed by the addition.
            dlg.Memo1->moveCursor(QTextCursor::End);
            dlg.Memo1->insertPlainText(QStringLiteral(" <u>;\""));
            dlg.btnSpeichern->click();
            return dlg.result();
        };
        emit f->GrdSBemerkung->doubleClicked(f->GrdSBemerkung->currentIndex());
        QCOMPARE(gezeigt, text);
        // The list returns to the edited row.
        QCOMPARE(f->ibStdBem->value(QStringLiteral("NUMMER")).toInt(), nummer);
        QCOMPARE(f->GrdSBemerkung->currentIndex().row(), 3);
        f->close();
        QCOMPARE(m_p->gelesen(zeile).toString(),
                 text + QStringLiteral(" <u>;\""));
        // Three fixture rows and one new one make 4, so the edit changed the row and did not
        // insert a second.
        QCOMPARE(m_p->gelesen(QStringLiteral("select count(*) from STDBEM")).toInt(), 4);
    }

    // Nothing is added or changed when the dialog gives no text back.
    void leerOderAbgebrochen()
    {
        auto f = listenfenster();
        dialogAntwort(QString(), true); // "Speichern" on an empty text
        f->AGBtnNeu->click();
        dialogAntwort(QStringLiteral("nie gespeichert"), false); // "Abbrechen"
        f->AGBtnNeu->click();
        QCOMPARE(m_p->fenster.size(), 2);
        QCOMPARE(texte(f->GrdSBemerkung).size(), 3);
        // Read on the main transaction, so even a row that was inserted and not yet committed
        // would be counted.
        QCOMPARE(m_p->gesehen(QStringLiteral("select count(*) from STDBEM")).toInt(), 3);

        // A cancelled edit leaves the row as it was.
        f->ibStdBem->locate(QStringLiteral("NUMMER"), 2);
        dialogAntwort(QStringLiteral("verworfen"), false);
        f->_Bearbeiten();
        QCOMPARE(m_p->gesehen(QStringLiteral("select BEMERKUNG from STDBEM where NUMMER = 2")).toString(), kDreiZeilen);
        QCOMPARE(f->ibStdBem->value(QStringLiteral("NUMMER")).toInt(), 2);
        // Emptying the text and saving keeps the old one.
        dialogAntwort(QString(), true);
        f->_Bearbeiten();
        QCOMPARE(m_p->gesehen(QStringLiteral("select BEMERKUNG from STDBEM where NUMMER = 2")).toString(), kDreiZeilen);
        QVERIFY(m_p->prompts.messages().isEmpty());
    }

    void loeschen()
    {
        auto f = listenfenster();
        f->ibStdBem->locate(QStringLiteral("NUMMER"), 2);
        // The answer is queued before the click because the question is asked and answered inside
        // click().
        m_p->prompts.answer(PromptButton::No);
        f->AGBtnLoeschen->click();
        QCOMPARE(m_p->prompts.messages(), QStringList{"Soll die Bemerkung gelöscht werden?"});
        QCOMPARE(texte(f->GrdSBemerkung).size(), 3);

        m_p->prompts.answer(PromptButton::Yes);
        f->AGBtnLoeschen->click();
        QCOMPARE(texte(f->GrdSBemerkung), (QStringList{"Kunde ruft zurück", "Angebot folgt"}));
        // Deleted on the main transaction; others see it after the next save.
        QCOMPARE(m_p->gelesen(QStringLiteral("select count(*) from STDBEM")).toInt(), 3);
        f->AGBtnAktualisieren->click();
        QCOMPARE(m_p->gelesen(QStringLiteral("select count(*) from STDBEM")).toInt(), 2);

        // An empty list: "Löschen" asks nothing and reports nothing.
        m_p->prompts.answer(PromptButton::Yes);
        // Two remarks are left after the refresh. Two clicks, each with its own Yes, empty the
        // list without locating a row in between, so the list must stand on the remaining row
        // after the first deletion.
        f->AGBtnLoeschen->click();
        m_p->prompts.answer(PromptButton::Yes);
        f->AGBtnLoeschen->click();
        QVERIFY(f->ibStdBem->isEmpty());
        // The earlier questions are dropped so that the check below sees just the click on the
        // empty list. The Yes is queued in case the program asks after all.
        m_p->prompts.shown.clear();
        m_p->prompts.answer(PromptButton::Yes);
        f->AGBtnLoeschen->click();
        QVERIFY(m_p->prompts.shown.isEmpty());
        // Error windows are recorded in this list too, so its being empty also shows that deleting
        // from an empty list raised no error.
        QVERIFY(m_p->fenster.isEmpty());
        f->close();
        QCOMPARE(m_p->gelesen(QStringLiteral("select count(*) from STDBEM")).toInt(), 0);
    }

    // Leaving the grid saves: what was written is committed.
    void speichernBeimVerlassen()
    {
        auto f = listenfenster();
        dialogAntwort(QStringLiteral("Neu im Raster"), true);
        f->AGBtnNeu->click();
        QCOMPARE(m_p->gelesen(QStringLiteral("select count(*) from STDBEM")).toInt(), 3);
        // The event is sent by hand, so the test does not depend on the window really having the
        // focus. sendEvent() returns after the handling, so the commit is done before the next
        // count, which goes from 3 to 4.
        QFocusEvent weg(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(f->GrdSBemerkung, &weg);
        QCOMPARE(m_p->gelesen(QStringLiteral("select count(*) from STDBEM")).toInt(), 4);
        f->close();
    }

    // The trailing underscore is needed because export is a C++ keyword.
    void export_()
    {
        FHaupt->UserArbeitsverzeichnis = m_p->umgebung.pfad(QStringLiteral("Arbeit/"));
        auto f = listenfenster();
        QCOMPARE(f->GrdSBemerkung->contextMenuPolicy(), Qt::CustomContextMenu);
        const QList<QAction*> eintraege = f->popupStdBem->actions();
        QCOMPARE(eintraege.size(), 1);
        QCOMPARE(eintraege.first()->text(), QStringLiteral("Export"));
        // The export window is met inside the handler, so its values are copied out and compared
        // afterwards. Returning Rejected ends it before anything is exported.
        QAbstractItemView* grid = nullptr;
        QString verzeichnis;
        m_handler[QStringLiteral("FExport")] = [&](QDialog& d) {
            auto& e = static_cast<TFExport&>(d);
            grid = e.Grid;
            verzeichnis = e.Verzeichnis;
            return int(QDialog::Rejected);
        };
        // The action is triggered directly, because opening the menu itself would start a loop
        // that waits for a user.
        eintraege.first()->trigger();
        QCOMPARE(m_p->fenster, QStringList{"FExport"});
        QCOMPARE(grid, static_cast<QAbstractItemView*>(f->GrdSBemerkung));
        QCOMPARE(verzeichnis, m_p->umgebung.pfad(QStringLiteral("Arbeit/")));
    }

    void picker()
    {
        {
            TFStdBemListe liste;
            QCOMPARE(liste.windowTitle(), QStringLiteral("Liste Standard-Bemerkungen"));
            QCOMPARE(liste.GrdSBemerkung->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Standard-Bemerkung"));
            QCOMPARE(liste.GrdSBemerkung->currentIndex().row(), 0);
            // Row 2 is the third remark, and its number 3 comes back as the text "3". The picker
            // is driven without being shown modally, so the responder plays no part here.
            liste.GrdSBemerkung->setCurrentIndex(liste.GrdSBemerkung->model()->index(2, 0));
            liste.AGBtnSpeichern->click();
            QCOMPARE(Dialog_Rueckgabe, QStringLiteral("3"));
            QCOMPARE(liste.result(), int(QDialog::Accepted));
            QVERIFY(!liste.ibStdBem->isActive());
        }
        {
            Dialog_Rueckgabe.clear();
            TFStdBemListe liste;
            liste.GrdSBemerkung->setCurrentIndex(liste.GrdSBemerkung->model()->index(1, 0));
            emit liste.GrdSBemerkung->doubleClicked(liste.GrdSBemerkung->currentIndex());
            QCOMPARE(Dialog_Rueckgabe, QStringLiteral("2"));
        }
        {
            Dialog_Rueckgabe.clear();
            TFStdBemListe liste;
            liste.AGBtnBeenden->click();
            QVERIFY(Dialog_Rueckgabe.isEmpty());
            // Rejected is also the result of a dialog that was never finished, so the empty return
            // value above is the stronger check.
            QCOMPARE(liste.result(), int(QDialog::Rejected));
        }
        // An empty list hands nothing back.
        m_p->ausfuehren(QStringLiteral("delete from STDBEM"));
        TFStdBemListe liste;
        liste.AGBtnSpeichern->click();
        QVERIFY(Dialog_Rueckgabe.isEmpty());
    }

    // "Std-Bem." appends the remark's lines, the record stays in edit until
    // the window closes, and closing posts it.
    void bemerkungAnhaengen_data()
    {
        QTest::addColumn<int>("projekt");
        QTest::addColumn<bool>("escape");
        QTest::addColumn<QString>("erwartet");
        // The lines are joined with \n because they are compared with the memo's text. An existing
        // remark gets one line break before the addition, giving "Stand 12\nErste Zeile...", while
        // an empty field starts with the first line and no blank one.
        const QString zeilen = QStringLiteral("Erste Zeile\nZweite Zeile\nDritte Zeile");
        QTest::newRow("an Text, OK") << 1 << false << QStringLiteral("Stand 12\n") + zeilen;
        QTest::newRow("leeres Feld, Escape") << 2 << true << zeilen;
    }

    void bemerkungAnhaengen()
    {
        QFETCH(int, projekt);
        QFETCH(bool, escape);
        QFETCH(QString, erwartet);
        const auto ds = projekte(projekt);
        const QString vorher = ds->value(QStringLiteral("BEMERKUNG")).toString();
        pickerAntwort(2);
        bool geprueft = false;
        m_handler[QStringLiteral("FBemerk")] = [&](QDialog& d) {
            auto& b = static_cast<TFBemerk&>(d);
            d.show();
            // QCOMPARE leaves the enclosing function with a plain return when it fails, which a
            // lambda returning int does not allow. The inner lambda takes that return, so the
            // window is still closed afterwards, and geprueft shows whether the checks ran to the
            // end.
            [&] {
                QCOMPARE(b.windowTitle(), QStringLiteral("Bemerkung bearbeiten"));
                QCOMPARE(b.DBMemo1->toPlainText(), vorher);
                b.BtStdBem->click();
                QCOMPARE(b.DBMemo1->toPlainText(), erwartet);
                QCOMPARE(ds->state(), db::DataSet::State::Edit);
                // The appended text is so far in the record's edit buffer, so the database must
                // still give the old remark.
                QCOMPARE(m_p->gesehen(QStringLiteral("select BEMERKUNG from PROJEKT where NUMMER = %1").arg(projekt)).toString(),
                         vorher);
                QVERIFY(Dialog_Rueckgabe.isEmpty());
                geprueft = true;
            }();
            if (escape)
                QTest::keyClick(b.DBMemo1, Qt::Key_Escape);
            else
                b.BtOK->click();
            return b.result();
        };
        TFBemerk::bearbeiten(ds.get(), QStringLiteral("BEMERKUNG"));
        QVERIFY(geprueft);
        QCOMPARE(m_p->fenster, (QStringList{"FBemerk", "FStdBemListe"}));
        QCOMPARE(ds->state(), db::DataSet::State::Browse);
        QCOMPARE(m_p->gesehen(QStringLiteral("select BEMERKUNG from PROJEKT where NUMMER = %1").arg(projekt)).toString(), erwartet);
        QVERIFY(m_p->prompts.messages().isEmpty());
    }

    // The picker's "Beenden" changes nothing; a row given by number is edited.
    void bemerkungOhneWahl()
    {
        const auto ds = projekte(2);
        pickerAntwort(0);
        m_handler[QStringLiteral("FBemerk")] = [](QDialog& d) {
            auto& b = static_cast<TFBemerk&>(d);
            b.BtStdBem->click();
            b.BtOK->click();
            return b.result();
        };
        // The data set stands on project 2, but row 0 is asked for. Rows count from zero in order
        // of NUMMER, so the window must move the record to project 1.
        TFBemerk::bearbeiten(ds.get(), QStringLiteral("BEMERKUNG"), nullptr, 0);
        QCOMPARE(ds->value(QStringLiteral("NUMMER")).toInt(), 1);
        QCOMPARE(ds->state(), db::DataSet::State::Browse);
        QCOMPARE(m_p->gesehen(QStringLiteral("select BEMERKUNG from PROJEKT where NUMMER = 1")).toString(), QStringLiteral("Stand 12"));
        QVERIFY(Dialog_Rueckgabe.isEmpty());
    }

    // A post the database refuses (a server row in local mode) keeps the
    // window on No and gives the change up on Yes.
    void bemerkungAbgelehnt()
    {
        const auto ds = projekte(1);
        // The project was opened before the switch, so reading it is not affected and the refusal
        // comes when the change is posted.
        m_p->ausfuehren(QStringLiteral("update SYSTEM set OFFLINE = 'J'"));
        int versuche = 0;
        m_handler[QStringLiteral("FBemerk")] = [&](QDialog& d) {
            auto& b = static_cast<TFBemerk&>(d);
            d.show();
            b.DBMemo1->moveCursor(QTextCursor::End);
            QTest::keyClicks(b.DBMemo1, QStringLiteral(" neu"));
            m_p->prompts.answer(PromptButton::No);
            b.BtOK->click();
            ++versuche;
            // If No had closed the window, a second click would prove nothing. Leaving here keeps
            // versuche at 1 and the test fails on the count.
            if (!b.isVisible())
                return b.result();
            m_p->prompts.answer(PromptButton::Yes);
            b.BtOK->click();
            ++versuche;
            return b.result();
        };
        TFBemerk::bearbeiten(ds.get(), QStringLiteral("BEMERKUNG"));
        QCOMPARE(versuche, 2);
        QCOMPARE(ds->state(), db::DataSet::State::Browse);
        QCOMPARE(ds->value(QStringLiteral("BEMERKUNG")).toString(), QStringLiteral("Stand 12"));
        QCOMPARE(m_p->gesehen(QStringLiteral("select BEMERKUNG from PROJEKT where NUMMER = 1")).toString(), QStringLiteral("Stand 12"));
        const QStringList texte = m_p->prompts.texts();
        // Two attempts must ask the closing question twice, and at least one further text has to
        // report the refusal itself, hence three or more.
        QVERIFY2(texte.size() >= 3, qPrintable(texte.join(QLatin1Char('|'))));
        QVERIFY(texte.filter(QStringLiteral("Wollen Sie das Fenster trotzdem schließen")).size() == 2);
    }
};

QTEST_MAIN(TstStdBem)
#include "tst_stdbem.moc"

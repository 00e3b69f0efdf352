// The placeholder picker: its fixed list, what a click hands back, and the
// shared "Felder einfügen" routine inserting at the caret of the focused control.

#include "components/KeyWords.h"

#include "platform/Prompt.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QTextEdit>
#include <QTreeWidget>
#include <QVBoxLayout>

using zv::PromptButton;
using zv::ScriptedPrompts;
using zv::components::TFKeyWords;
using zv::components::felderEinfuegen;

namespace {

// Clicks the line of the picker whose raw text is `zeile`.
void zeileKlicken(TFKeyWords& picker, const QString& zeile)
{
    // Rows are matched by the raw line kept under Qt::UserRole in column 0, because the visible
    // columns show only parts of it. The first match wins, so an empty `zeile` clicks the first
    // blank line of the list.
    QTreeWidget* lb = picker.lbKeywords;
    for (int i = 0; i < lb->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = lb->topLevelItem(i);
        if (item->data(0, Qt::UserRole).toString() != zeile)
            continue;
        // Scrolling must come first: the rectangle below is in viewport coordinates, and for a row
        // out of view the click would land outside the visible area.
        lb->scrollToItem(item);
        QTest::mouseClick(lb->viewport(), Qt::LeftButton, {}, lb->visualItemRect(item).center());
        return;
    }
    // QFAIL marks the test as failed but returns only from this helper, so the caller still runs
    // on to its own checks.
    QFAIL(qPrintable(QStringLiteral("keine Zeile ") + zeile));
}

// Index of a raw line, or -1 if there is none. Callers use it directly as a top-level row number,
// which holds only while the tree has one row per line in the same order.
int zeileVon(const QString& text)
{
    return static_cast<int>(TFKeyWords::zeilen().indexOf(text));
}

} // namespace

class TstKeyWords : public QObject
{
    Q_OBJECT

private slots:
    // The sections in order with their entry counts and the blank lines
    // before each; a few entries by label and placeholder.
    void liste()
    {
        const QStringList& z = TFKeyWords::zeilen();
        struct Abschnitt { const char* titel; int eintraege; int leerDavor; };
        const Abschnitt erwartet[] = {
            {"Adresse:", 11, 0},
            {"akuteller Ansprechp. der Adresse:", 7, 1},
            {"Haupt-Ansprechp. der Adresse:", 7, 1},
            {"x Ansprechp. der Adresse:", 7, 1},
            {"Vertretung:", 9, 2},
            {"Aktueller Ansprechp. der Vertr.:", 7, 1},
            {"Haupt-Ansprechp. der Vertretung:", 7, 1},
            {"x Ansprechp. der Vertretung:", 7, 1},
            {"Vorgänge:", 2, 2},
            {"Allgemein:", 2, 1},
        };
        // `i` runs on through the whole list across all sections. "Adresse:" sits at 0, its
        // entries at 1 to 11, the blank line at 12 and the next title at 13.
        int i = 0;
        for (const Abschnitt& a : erwartet) {
            // value() gives an empty string past the end, so a list that is too short passes this
            // check and fails at the title after it.
            for (int k = 0; k < a.leerDavor; ++k, ++i)
                QVERIFY2(z.value(i).isEmpty(), qPrintable(QString::number(i)));
            QCOMPARE(z.value(i++), QString::fromUtf8(a.titel));
            for (int k = 0; k < a.eintraege; ++k, ++i) {
                // An entry has the form ";label;placeholder": ";KundenNr;#AKundenNr" splits into
                // "", "KundenNr" and "#AKundenNr". The empty first part sets it apart from a
                // title.
                const QStringList teile = z.value(i).split(QLatin1Char(';'));
                QCOMPARE(teile.size(), 3);
                QVERIFY(teile[0].isEmpty());
                QVERIFY(teile[2].startsWith(QLatin1Char('#')));
                QVERIFY(!teile[2].startsWith(QLatin1String("#U")));
            }
        }
        // Catches surplus lines at the end: 10 titles, 66 entries and 11 blank lines make 87.
        QCOMPARE(i, z.size());

        for (const char* e : {";KundenNr;#AKundenNr", ";Ansprechpartner/Abteilung;#AAbteilung", ";Anrede;#APAnrede",
                              ";EMail;#APHauptEMail", ";Funktion;#AP1Funktion", ";Plz-Ort;#VPlz_Ort", ";Mobil;#VPMobil",
                              ";Name;#VPHauptName", ";Fax;#VP1Fax", ";Thema;#VThema", ";Datum;#Datum", ";Benutzer-Anrede;#BAnrede"})
            QVERIFY2(zeileVon(QString::fromUtf8(e)) >= 0, e);
    }

    void fenster()
    {
        QString r;
        TFKeyWords picker(r);
        QCOMPARE(picker.windowTitle(), QStringLiteral("Schlüsselwörter"));
        QCOMPARE(picker.Label1->text(), QStringLiteral("bitte Felder für Übernahme anklicken :"));
        QCOMPARE(picker.lbKeywords->headerItem()->text(0), QStringLiteral("Bereich"));
        QCOMPARE(picker.lbKeywords->headerItem()->text(1), QStringLiteral("Felder"));
        QCOMPARE(picker.lbKeywords->columnWidth(0), 156);
        // Row 0 is the title "Adresse:", so row 1 is the first entry, and column 1 shows its label
        // without the placeholder.
        QCOMPARE(picker.lbKeywords->topLevelItem(1)->text(1), QStringLiteral("Name"));
    }

    // A click hands back the placeholder, a title as it stands, a blank line
    // as nothing, and closes the window.
    void klick_data()
    {
        QTest::addColumn<QString>("zeile");
        QTest::addColumn<QString>("rueckgabe");
        QTest::newRow("Eintrag") << ";KundenNr;#AKundenNr" << "#AKundenNr";
        QTest::newRow("Titel") << "Vertretung:" << "Vertretung:";
        QTest::newRow("Leerzeile") << "" << "";
    }

    void klick()
    {
        QFETCH(QString, zeile);
        QFETCH(QString, rueckgabe);
        // The old content makes the blank line case meaningful: `r` has to be emptied, not just
        // left alone. The picker writes to this string later, so it is declared first and outlives
        // the picker.
        QString r = QStringLiteral("alt");
        TFKeyWords picker(r);
        picker.show();
        QVERIFY(QTest::qWaitForWindowExposed(&picker));
        zeileKlicken(picker, zeile);
        QCOMPARE(r, rueckgabe);
        // A fresh QDialog has the result Rejected, so this value can only come from the click.
        QCOMPARE(picker.result(), int(QDialog::Accepted));
        QVERIFY(!picker.isVisible());
    }

    // With several lines selected, the last in list order wins.
    void mehrfachauswahl()
    {
        QString r;
        TFKeyWords picker(r);
        // The later line is selected first on purpose. If the order of selecting counted, or the
        // list allowed just one selected row, the result would be "#AName".
        picker.lbKeywords->topLevelItem(zeileVon(QStringLiteral(";Thema;#VThema")))->setSelected(true);
        picker.lbKeywords->topLevelItem(zeileVon(QStringLiteral(";Name;#AName")))->setSelected(true);
        // Called directly, since a mouse click could change the selection set up above.
        picker.lbKeywordsClick();
        QCOMPARE(r, QStringLiteral("#VThema"));
    }

    // The shared routine: the selection collapses to its start and the
    // placeholder goes in there; closing without a click inserts nothing.
    void einfuegen_data()
    {
        QTest::addColumn<QString>("zeile"); // empty: closed without a click
        QTest::addColumn<QString>("ergebnis");
        // "Hallo " is 6 characters long, so the placeholder goes in at position 6 and the selected
        // word stays behind it.
        QTest::newRow("Platzhalter") << ";KundenNr;#AKundenNr" << "Hallo #AKundenNrschöne Welt";
        QTest::newRow("ohne Klick") << QString() << "Hallo schöne Welt";
    }

    void einfuegen()
    {
        QFETCH(QString, zeile);
        QFETCH(QString, ergebnis);
        // One round for each kind of control. `fenster` owns the widgets, so every round starts
        // with new ones.
        for (int art = 0; art < 3; ++art) {
            QWidget fenster;
            auto* layout = new QVBoxLayout(&fenster);
            QWidget* ziel = nullptr;
            if (art == 0) {
                auto* e = new QTextEdit(&fenster);
                e->setPlainText(QStringLiteral("Hallo schöne Welt"));
                QTextCursor c = e->textCursor();
                c.setPosition(6);
                c.setPosition(12, QTextCursor::KeepAnchor); // "schöne"
                e->setTextCursor(c);
                ziel = e;
            } else if (art == 1) {
                auto* e = new QPlainTextEdit(&fenster);
                e->setPlainText(QStringLiteral("Hallo schöne Welt"));
                QTextCursor c = e->textCursor();
                // Anchor at 12 and caret at 6, the reverse of the QTextEdit case. Together they
                // show that the start of the selection counts, whichever end the caret is on.
                c.setPosition(12);
                c.setPosition(6, QTextCursor::KeepAnchor); // selected backwards
                e->setTextCursor(c);
                ziel = e;
            } else {
                auto* e = new QLineEdit(QStringLiteral("Hallo schöne Welt"), &fenster);
                // A negative length selects backwards from 12 to 6 and leaves the caret at 6.
                e->setSelection(12, -6);
                ziel = e;
            }
            // A second input field placed ahead of the target: inserting into the first field
            // found, not the focused one, would leave the target's text unchanged and fail the
            // comparison.
            layout->addWidget(new QLineEdit(&fenster));
            layout->addWidget(ziel);
            fenster.show();
            QVERIFY(QTest::qWaitForWindowExposed(&fenster));
            ziel->setFocus();

            ScriptedPrompts antworten;
            QWidget* eigner = nullptr;
            // Runs in place of the modal loop. The parent is noted here and compared afterwards,
            // and the reference cast throws if some other dialog arrives.
            antworten.onDialog = [&](QDialog& d) {
                eigner = d.parentWidget();
                auto& picker = dynamic_cast<TFKeyWords&>(d);
                if (!zeile.isEmpty())
                    picker.lbKeywords->topLevelItem(zeileVon(zeile))->setSelected(true), picker.lbKeywordsClick();
                return d.result();
            };
            // The string must come back empty in both cases, even after a click: the placeholder
            // reaches the control, not the caller.
            QString rueckgabe = QStringLiteral("alt");
            felderEinfuegen(&fenster, rueckgabe);
            QCOMPARE(eigner, &fenster);
            QVERIFY(rueckgabe.isEmpty());
            QString text;
            if (auto* e = qobject_cast<QTextEdit*>(ziel))
                text = e->toPlainText();
            else if (auto* e = qobject_cast<QPlainTextEdit*>(ziel))
                text = e->toPlainText();
            else
                text = qobject_cast<QLineEdit*>(ziel)->text();
            QCOMPARE(text, ergebnis);
        }
    }

    // A grid's cell editor keeps its text and caret while the picker is a
    // real modal window that takes the focus.
    void zellenEditor()
    {
        QWidget fenster;
        auto* layout = new QVBoxLayout(&fenster);
        QStandardItemModel modell(2, 2);
        modell.setData(modell.index(1, 1), QStringLiteral("Brief an "));
        auto* grid = new QTableView(&fenster);
        grid->setModel(&modell);
        layout->addWidget(grid);
        fenster.show();
        QApplication::setActiveWindow(&fenster);
        QVERIFY(QTest::qWaitForWindowActive(&fenster));
        grid->setCurrentIndex(modell.index(1, 1));
        grid->edit(modell.index(1, 1));
        // A QPointer turns null if the view deletes the editor, so the later check can detect an
        // editor that was closed meanwhile.
        QPointer<QLineEdit> editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        QVERIFY(editor);
        // Opening an editor usually selects its text, and a selection collapses to its start.
        // Setting the caret clears it, so the placeholder lands after "Brief an ".
        editor->setCursorPosition(editor->text().size());

        ScriptedPrompts antworten;
        antworten.onDialog = [](QDialog& d) {
            auto& picker = dynamic_cast<TFKeyWords&>(d);
            d.show();
            QApplication::setActiveWindow(&d);
            // QVERIFY cannot be used in a lambda that returns a value. Rejected leaves the text
            // without the placeholder, and the comparison below then fails.
            if (!QTest::qWaitForWindowActive(&d))
                return int(QDialog::Rejected);
            picker.lbKeywords->setFocus();
            zeileKlicken(picker, QStringLiteral(";Name;#AName"));
            return d.result();
        };
        QString rueckgabe;
        felderEinfuegen(&fenster, rueckgabe);
        QApplication::setActiveWindow(&fenster);
        QVERIFY(QTest::qWaitForWindowActive(&fenster));
        QVERIFY(editor && editor->isVisible());
        QCOMPARE(editor->text(), QStringLiteral("Brief an #AName"));
        // Return commits the editor to the model. The delegate may do this through the event loop,
        // hence the retrying comparison that follows.
        QTest::keyClick(editor, Qt::Key_Return);
        QTRY_COMPARE(modell.data(modell.index(1, 1)).toString(), QStringLiteral("Brief an #AName"));
    }
};

QTEST_MAIN(TstKeyWords)
#include "tst_keywords.moc"

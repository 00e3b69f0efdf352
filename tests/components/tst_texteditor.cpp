/*
 * Drives the rich-text editor window as a user and its callers would, through its public calls,
 * actions and dialogs, and checks the document, file, database field or message that results. The
 * letter in kBrief runs through storage, printing and export, and formatBei and formateVergleichen
 * then tell whether its bold, italic, colour, size and alignment came through. Modal windows are
 * answered by a ScriptedPrompts object, set up before the call that opens them; its onDialog
 * callback plays the user and returns the dialog's result. PDF and ODT output is read back with
 * outside programs, so that the editor does not judge its own files.
 */
#include "components/TextEditor.h"

#include "components/Rechtschreibung.h"

#include "database/DataSet.h"
#include "platform/Prompt.h"
#include "tests/support/AussenLeser.h"
#include "tests/support/TestDatenbank.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QListWidget>
#include <QRegularExpression>
#include <QScreen>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>

using zv::components::TFTextEditor;
using zv::db::DataSet;

namespace {

// A letter with the formats a template uses and placeholders in several of them.
const QString kBrief = QStringLiteral(
    "<p>Sehr geehrte <b>#AName</b>,</p>"
    "<p><i>kursiv #AStrasse</i> und <span style=\"color:#ff0000;\">rot #APName</span></p>"
    "<p align=\"center\"><span style=\"font-size:18pt;\">Gross</span> #U_Name</p>");

// The character format at the first occurrence of `text`.
QTextCharFormat formatBei(const QTextDocument* doc, const QString& text)
{
    // Without flags the search ignores case and starts at the top of the document, so the first
    // hit counts. A text passed in should therefore be unique there, or specific enough to be hit
    // first.
    const QTextCursor c = doc->find(text);
    // A text that is not there gives an empty format, which is neither bold nor italic. Checks for
    // a format then fail as they should, but a check for "less than bold" would pass and needs a
    // positive one beside it.
    if (c.isNull())
        return {};
    // A cursor can be built on a non-const document only; it moves and reads here and edits
    // nothing.
    QTextCursor innen(const_cast<QTextDocument*>(doc));
    // charFormat() describes the character before the cursor, hence the step past the first
    // character of the hit. At the start itself, "#AName" in kBrief would report the blank after
    // "geehrte", which is not bold.
    innen.setPosition(c.selectionStart() + 1);
    return innen.charFormat();
}

// Expects a document that came from kBrief. A failed check leaves this helper but not the calling
// slot, which runs on with the test already marked as failed.
void formateVergleichen(const QTextDocument* doc)
{
    // The name is bold and the comma is not, so this also shows that blanks and text on both sides
    // of a format change stay joined.
    QVERIFY(doc->toPlainText().contains(QLatin1String("Sehr geehrte #AName,")));
    QCOMPARE(formatBei(doc, QStringLiteral("#AName")).fontWeight(), int(QFont::Bold));
    QVERIFY(formatBei(doc, QStringLiteral("#AStrasse")).fontItalic());
    // The italic run must not have caught the weight of the bold name in the paragraph before it.
    QVERIFY(formatBei(doc, QStringLiteral("#AStrasse")).fontWeight() < QFont::Bold);
    // formatBei looks at the first character of the hit, here the "r" of "rot", which lies inside
    // the red span.
    QCOMPARE(formatBei(doc, QStringLiteral("rot #APName")).foreground().color(), QColor(Qt::red));
    QCOMPARE(formatBei(doc, QStringLiteral("Gross")).fontPointSize(), 18.0);
    // Alignment belongs to the block and not to the characters, so it is read from the block of
    // the hit. The mask drops vertical flags.
    QCOMPARE(doc->find(QStringLiteral("#U_Name")).block().blockFormat().alignment() & Qt::AlignHorizontal_Mask,
             Qt::AlignHCenter);
}

// Gives the standard output of an outside program. One that does not start or runs longer than a
// minute yields empty or partial text and no error, so callers have to check the content they get.
QString ausfuehren(const QString& programm, const QStringList& args)
{
    QProcess p;
    p.start(programm, args);
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

class TstTextEditor : public QObject
{
    Q_OBJECT

private slots:
    void fensterAufbau()
    {
        TFTextEditor ed(QStringLiteral("Text-Vorlagen für Vorgänge bearbeiten"));
        QCOMPARE(ed.windowTitle(), QStringLiteral("Text-Vorlagen für Vorgänge bearbeiten"));
        QCOMPARE(ed.size(), QSize(700, 700));
        // The window has not been shown yet, so the constructor itself has to set the position.
        QCOMPARE(ed.pos(), QGuiApplication::primaryScreen()->availableGeometry().topLeft());
        // With an opener that stands elsewhere it still opens at the top left, not centred on it.
        QWidget opener;
        // The centre of the opener is at (500, 350). A 700 by 600 window centred on it, as QDialog
        // does by default, would start near (150, 50), clearly away from the corner.
        opener.setGeometry(300, 200, 400, 300);
        opener.show();
        TFTextEditor klein(QStringLiteral("Vorgang bearbeiten"), &opener, QSize(700, 600));
        klein.show();
        QCOMPARE(klein.size(), QSize(700, 600));
        QCOMPARE(klein.pos(), QGuiApplication::primaryScreen()->availableGeometry().topLeft());
        klein.hide();

        // The menu walk further down uses the menu bar without testing the pointer, so its
        // presence is settled here first.
        QVERIFY(ed.findChild<QMenuBar*>());
        QVERIFY(ed.findChild<QToolBar*>(QStringLiteral("Werkzeugleiste")));
        QVERIFY(ed.findChild<QToolBar*>(QStringLiteral("Formatleiste")));
        QVERIFY(ed.findChild<QStatusBar*>(QStringLiteral("Statusleiste")));
        QVERIFY(ed.findChild<QWidget*>(QStringLiteral("Lineal")));
        // The ampersands mark access keys. Without them the comparison depends on the names and
        // their order alone.
        QStringList menues;
        for (QAction* a : ed.findChild<QMenuBar*>()->actions())
            menues << a->text().remove(QLatin1Char('&'));
        QCOMPARE(menues, QStringList({"Datei", "Bearbeiten", "Einfügen", "Format", "Extras"}));

        // The opener's button inserts at the caret, dropping the selection,
        // and takes no focus from the text.
        ed.setzeHtml(QStringLiteral("Hallo Welt"));
        QAction* knopf = ed.knopfHinzufuegen(QStringLiteral("Felder einfügen"),
                                             QStringLiteral("Platzhalter für Adress-Felder einfügen"),
                                             [](TFTextEditor& e) { e.einfuegenAmCursor(QStringLiteral("#AName ")); });
        QCOMPARE(knopf->toolTip(), QStringLiteral("Platzhalter für Adress-Felder einfügen"));
        // A button that accepts focus would take it from the text on a click, and typing could not
        // go on at the caret.
        QCOMPARE(ed.werkzeugLeiste()->widgetForAction(knopf)->focusPolicy(), Qt::NoFocus);
        QTextCursor c = ed.textFeld()->textCursor();
        // "Hallo " is six characters long, so 6 is the start of "Welt" and 10 the end of the text.
        // The first call moves the anchor along, the second leaves it behind and so selects the
        // word.
        c.setPosition(6);
        c.setPosition(10, QTextCursor::KeepAnchor); // "Welt" selected, caret at its end
        ed.textFeld()->setTextCursor(c);
        knopf->trigger();
        // The selected word stays and the text goes in at the start of the selection: "Hallo " +
        // "#AName " + "Welt". Replacing the selection would leave "Hallo #AName ", inserting at
        // its end would give "Hallo Welt#AName ".
        QCOMPARE(ed.textFeld()->toPlainText(), QStringLiteral("Hallo #AName Welt"));

        // textCursor() hands out a copy, so a move takes effect in the editor only once the cursor
        // is set back.
        c.setPosition(0);
        ed.textFeld()->setTextCursor(c);
        QCOMPARE(ed.statusText(), QStringLiteral("Zeile 1, Spalte 1   geändert"));
    }

    void dateiRundreise()
    {
        QTemporaryDir dir;
        TFTextEditor ed(QStringLiteral("x"));
        // The formats are checked in memory before the file is written, so a later failure points
        // at saving or loading and not at setzeHtml.
        ed.setzeHtml(kBrief);
        formateVergleichen(ed.textFeld()->document());
        const QString pfad = dir.filePath(QStringLiteral("Vorlage.html"));
        QVERIFY(ed.speichernUnter(pfad));

        // A second editor reads the file, so nothing the first one still holds can make the check
        // pass.
        TFTextEditor zweiter(QStringLiteral("y"));
        QVERIFY(zweiter.laden(pfad));
        formateVergleichen(zweiter.textFeld()->document());
        QCOMPARE(zweiter.datei(), pfad);

        // Plain text and Latin-1 files come in as text; a missing file gives a
        // message and leaves the text alone.
        QFile alt(dir.filePath(QStringLiteral("alt.txt")));
        QVERIFY(alt.open(QIODevice::WriteOnly));
        // The literal is split because a hex escape takes in as many hex digits as follow: without
        // the gap the "e" would become part of "\xdf". The bytes fc and df are "ü" and "ß" in
        // Latin-1 but not valid UTF-8, so the loader has to fall back. "<nicht fett>" would vanish
        // if the text were read as HTML.
        alt.write("Gr\xfc\xdf" "e #AName <nicht fett>");
        alt.close();
        QVERIFY(zweiter.laden(alt.fileName()));
        QCOMPARE(zweiter.textFeld()->toPlainText(), QStringLiteral("Grüße #AName <nicht fett>"));
        zv::ScriptedPrompts antworten;
        QVERIFY(!zweiter.laden(dir.filePath(QStringLiteral("fehlt.html"))));
        QCOMPARE(antworten.messages().size(), 1);
        QVERIFY(antworten.messages().at(0).contains(QStringLiteral("konnte nicht geöffnet werden")));
        QCOMPARE(zweiter.textFeld()->toPlainText(), QStringLiteral("Grüße #AName <nicht fett>"));
    }

    void feldGebunden_data()
    {
        // "wie" selects the branch by which the callback closes the window; "gespeichert" is the
        // result expected from bearbeiten and decides which text the row must hold in the end.
        QTest::addColumn<QString>("wie");
        QTest::addColumn<bool>("gespeichert");
        QTest::newRow("Speichern und schließen") << "speichern" << true;
        QTest::newRow("Escape") << "escape" << false;
        QTest::newRow("Schließen ohne Speichern") << "ohne" << false;
    }

    void feldGebunden()
    {
        QFETCH(QString, wie);
        QFETCH(bool, gespeichert);
        zv::test::TestDatenbank db;
        db.ausfuehren(QStringLiteral("create table T (ID integer not null primary key, TXT blob sub_type text)"));
        // In Firebird, whose column type is used here, a new table has to be committed before rows
        // can go into it.
        db.transaktion().commit();
        // This row is not committed yet. The data set sees it because it works in the same
        // transaction.
        db.ausfuehren(QStringLiteral("insert into T values (1, '<p>alt <b>#AName</b></p>')"));
        DataSet ds(&db.verbindung(), &db.transaktion());
        ds.setSelectSql(QStringLiteral("select * from T"));
        ds.setUpdateTable(QStringLiteral("T"), {QStringLiteral("ID")});
        ds.open();

        zv::ScriptedPrompts antworten;
        // Runs while bearbeiten waits for its window, which is the editor itself, hence the cast.
        // The format check sits in a lambda of its own because a failing QCOMPARE returns without
        // a value, while the callback has to return a result.
        antworten.onDialog = [&](QDialog& d) {
            auto& ed = static_cast<TFTextEditor&>(d);
            d.show();
            // The window shows the stored text with its formats.
            [&] { QCOMPARE(formatBei(ed.textFeld()->document(), QStringLiteral("#AName")).fontWeight(), int(QFont::Bold)); }();
            // The text is changed before any of the three ways out, so Escape and reject have a
            // real change to throw away.
            ed.setzeHtml(kBrief);
            if (wie == QLatin1String("speichern"))
                ed.aktionSpeichernSchliessen()->trigger();
            else if (wie == QLatin1String("escape"))
                QTest::keyClick(ed.textFeld(), Qt::Key_Escape);
            else
                d.reject();
            return d.result();
        };
        TFTextEditor ed(QStringLiteral("Vorgang bearbeiten"));
        QCOMPARE(ed.bearbeiten(&ds, QStringLiteral("TXT")), gespeichert);
        QCOMPARE(ed.mitSpeichernGeschlossen(), gespeichert);
        QCOMPARE(antworten.shown.size(), 1);
        QCOMPARE(antworten.shown.at(0).title, QStringLiteral("Vorgang bearbeiten"));
        // Saving puts the text into the field and leaves the record in Edit; posting it is up to
        // the caller. Without saving the record must not even have been opened for editing.
        QCOMPARE(ds.state(), gespeichert ? DataSet::State::Edit : DataSet::State::Browse);
        if (gespeichert)
            ds.post();
        // After the commit the value is read with a query of its own, so the check sees the stored
        // row and not the buffer of the data set.
        db.transaktion().commit();
        const QString gelesen = db.wert(QStringLiteral("select TXT from T where ID = 1")).toString();
        if (!gespeichert) {
            // An unsaved text has to be the same character for character, so not even a rewrite of
            // the same content by the editor may reach the row.
            QCOMPARE(gelesen, QStringLiteral("<p>alt <b>#AName</b></p>"));
            return;
        }
        // A saved text is compared by its formats, because the editor writes HTML of its own and
        // not the source of kBrief.
        QTextDocument doc;
        doc.setHtml(gelesen);
        formateVergleichen(&doc);
    }

    void feldOhneDatensatz()
    {
        zv::test::TestDatenbank db;
        db.ausfuehren(QStringLiteral("create table T (ID integer not null primary key, TXT blob sub_type text)"));
        db.transaktion().commit();
        DataSet ds(&db.verbindung(), &db.transaktion());
        ds.setSelectSql(QStringLiteral("select * from T"));
        ds.setUpdateTable(QStringLiteral("T"), {QStringLiteral("ID")});
        zv::ScriptedPrompts antworten;
        TFTextEditor ed(QStringLiteral("x"));
        QVERIFY(!ed.bearbeiten(&ds, QStringLiteral("TXT"))); // closed
        // The table has no rows, so the data set is open now but still has no record to edit.
        ds.open();
        QVERIFY(!ed.bearbeiten(&ds, QStringLiteral("TXT"))); // empty
        // Messages are counted in shown as well. Two messages and two entries therefore mean that
        // no editor window came up in either call.
        QCOMPARE(antworten.messages().size(), 2);
        QCOMPARE(antworten.shown.size(), 2); // no window
    }

    void dateiFenster()
    {
        // On a file: saving writes it, Escape leaves it as it was.
        QTemporaryDir dir;
        const QString pfad = dir.filePath(QStringLiteral("v.html"));
        QFile f(pfad);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("<p>vorher #AName</p>");
        f.close();
        zv::ScriptedPrompts antworten;
        // The callback reads this by reference, so one callback serves the dropped run first and
        // the saved run after the switch.
        bool speichern = false;
        antworten.onDialog = [&](QDialog& d) {
            auto& ed = static_cast<TFTextEditor&>(d);
            ed.einfuegenAmCursor(QStringLiteral("neu "));
            if (speichern)
                ed.aktionSpeichernSchliessen()->trigger();
            else
                QTest::keyClick(&d, Qt::Key_Escape);
            return d.result();
        };
        TFTextEditor ed(QStringLiteral("Vorlagen"));
        QVERIFY(!ed.dateiBearbeiten(pfad));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("<p>vorher #AName</p>"));
        f.close();
        speichern = true;
        // The same editor object is used again, so it has to reload the file. If the dropped "neu
        // " of the first run had stayed, the text below would begin with it twice.
        QVERIFY(ed.dateiBearbeiten(pfad));
        QTextDocument doc;
        QVERIFY(f.open(QIODevice::ReadOnly));
        doc.setHtml(QString::fromUtf8(f.readAll()));
        QCOMPARE(doc.toPlainText(), QStringLiteral("neu vorher #AName"));

        // A new text asks for a name; cancelling keeps the window open.
        TFTextEditor neu(QStringLiteral("Vorlagen"));
        // The empty name stands for a cancelled file dialog. The usable one is handed over inside
        // the callback, after the first attempt to save.
        antworten.answerFile(QString()); // cancelled
        bool offen = false;
        antworten.onDialog = [&](QDialog& d) {
            auto& ed = static_cast<TFTextEditor&>(d);
            ed.aktionSpeichernSchliessen()->trigger();
            // Starts as false and is set here, so the check at the end also proves that the
            // callback ran at all.
            offen = d.result() != QDialog::Accepted;
            antworten.answerFile(dir.filePath(QStringLiteral("neu.html")));
            ed.aktionSpeichernSchliessen()->trigger();
            return d.result();
        };
        QVERIFY(neu.dateiBearbeiten());
        QVERIFY(offen);
        QVERIFY(QFile::exists(dir.filePath(QStringLiteral("neu.html"))));
    }

    void druckenPdf()
    {
        ZV_AUSSENLESER(pdftotext, "pdftotext", "poppler-utils");
        ZV_AUSSENLESER(pdfinfo, "pdfinfo", "poppler-utils");
        QTemporaryDir dir;
        TFTextEditor ed(QStringLiteral("x"));
        ed.setzeHtml(kBrief);
        QPrinter drucker(QPrinter::HighResolution);
        drucker.setOutputFormat(QPrinter::PdfFormat);
        const QString pdf = dir.filePath(QStringLiteral("v.pdf"));
        drucker.setOutputFileName(pdf);
        // The printer goes in with output format and file name only; paper size, margins and title
        // checked below come from the editor.
        ed.drucken(drucker);

        const QString info = ausfuehren(pdfinfo, {pdf});
        QVERIFY2(info.contains(QLatin1String("(A4)")), qPrintable(info));
        // The title is "Vorlagen" although the window is called "x", so it does not follow the
        // window title.
        QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Title:\\s+Vorlagen"))), qPrintable(info));
        QVERIFY(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\b"))));
        // With -bbox the tool lists the words with their boxes in points, measured from the top
        // left of the page; "-" sends the list to standard output.
        const QString box = ausfuehren(pdftotext, {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
        // "Sehr" is the first word of the letter, so its left and upper edge show where the text
        // area begins.
        const QRegularExpression wort(QStringLiteral("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\"[^>]*>Sehr</word>"));
        const auto treffer = wort.match(box);
        QVERIFY2(treffer.hasMatch(), qPrintable(box));
        const double links = treffer.captured(1).toDouble();
        const double oben = treffer.captured(2).toDouble();
        // 2 cm = 56.7 pt on the left, 1 cm = 28.3 pt above the first line.
        QVERIFY2(links > 56.0 && links < 59.0, qPrintable(QString::number(links)));
        QVERIFY2(oben > 28.0 && oben < 36.0, qPrintable(QString::number(oben)));
        // The bold name and the plain comma have to arrive as one word, which a gap at the format
        // change would split.
        QVERIFY2(box.contains(QLatin1String(">#AName,</word>")), qPrintable(box));
    }

    // "Speichern unter" a .pdf prints the text with the page set-up into
    // that file; the editor stays on its own file.
    void pdfExport()
    {
        ZV_AUSSENLESER(pdftotext, "pdftotext", "poppler-utils");
        QTemporaryDir dir;
        TFTextEditor ed(QStringLiteral("x"));
        ed.setzeHtml(kBrief);
        const QString pdf = dir.filePath(QStringLiteral("brief.pdf"));
        QVERIFY(ed.speichernUnter(pdf));
        // The editor had no file before, and the export must not make the PDF its file.
        QVERIFY(ed.datei().isEmpty());
        const QString text = ausfuehren(pdftotext, {pdf, QStringLiteral("-")});
        QVERIFY2(text.contains(QLatin1String("Sehr geehrte #AName,")), qPrintable(text));
    }

    void odtExport()
    {
        ZV_AUSSENLESER(soffice, "soffice", "libreoffice-writer-nogui");
        QTemporaryDir dir;
        TFTextEditor ed(QStringLiteral("x"));
        ed.setzeHtml(kBrief);
        const QString odt = dir.filePath(QStringLiteral("brief.odt"));
        QVERIFY(ed.speichernUnter(odt));
        // LibreOffice turns the ODT into HTML in a folder of its own. The formats are thus judged
        // by a foreign reader of the file.
        const QString html = zv::test::libreOfficeUmwandeln(soffice, odt, QStringLiteral("html"), dir.filePath(QStringLiteral("aus")));
        QVERIFY(!html.isEmpty());
        QFile f(html);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QTextDocument doc;
        doc.setHtml(QString::fromUtf8(f.readAll()));
        QVERIFY2(doc.toPlainText().contains(QLatin1String("Sehr geehrte #AName,")), qPrintable(doc.toPlainText()));
        QCOMPARE(formatBei(&doc, QStringLiteral("#AName")).fontWeight(), int(QFont::Bold));
        QVERIFY(formatBei(&doc, QStringLiteral("#AStrasse")).fontItalic());
    }

    void rtfUndWord()
    {
        // RTF and Word files go both ways through LibreOffice; formats and
        // placeholders survive, and a converted file is never overwritten
        // with HTML.
        ZV_AUSSENLESER(soffice, "soffice", "libreoffice-writer-nogui");
        QTemporaryDir dir;
        TFTextEditor ed(QStringLiteral("x"));
        ed.setzeHtml(kBrief);
        for (const QString& name : {QStringLiteral("brief.rtf"), QStringLiteral("brief.docx")}) {
            const QString pfad = dir.filePath(name);
            QVERIFY(ed.speichernUnter(pfad));
            QFile f(pfad);
            QVERIFY(f.open(QIODevice::ReadOnly));
            // RTF begins with "{\rtf", a Word file is a ZIP archive and begins with "PK" and the
            // bytes 3 and 4. This rules out HTML written under a foreign suffix.
            QVERIFY(f.read(5).startsWith(name.endsWith(QLatin1String("rtf")) ? QByteArray("{\\rtf") : QByteArray("PK\x03\x04")));
            TFTextEditor zweiter(QStringLiteral("y"));
            QVERIFY(zweiter.laden(pfad));
            QVERIFY2(zweiter.textFeld()->toPlainText().contains(QLatin1String("Sehr geehrte #AName,")),
                     qPrintable(zweiter.textFeld()->toPlainText()));
            QCOMPARE(formatBei(zweiter.textFeld()->document(), QStringLiteral("#AName")).fontWeight(), int(QFont::Bold));
            QVERIFY(formatBei(zweiter.textFeld()->document(), QStringLiteral("#AStrasse")).fontItalic());
            QVERIFY(zweiter.datei().isEmpty());
        }
    }

    void suchenErsetzen()
    {
        TFTextEditor ed(QStringLiteral("x"));
        // The three placeholders differ in case and ending, so each search flag has one of them to
        // rule out.
        ed.setzeHtml(QStringLiteral("<p><b>#AName</b> und #aname und #ANamen</p>"));
        // Case rules out "#aname", whole words rule out "#ANamen", which leaves one hit.
        QCOMPARE(ed.alleErsetzen(QStringLiteral("#AName"), QStringLiteral("Meier"),
                                 QTextDocument::FindCaseSensitively | QTextDocument::FindWholeWords),
                 1);
        QCOMPARE(ed.textFeld()->toPlainText(), QStringLiteral("Meier und #aname und #ANamen"));
        QCOMPARE(formatBei(ed.textFeld()->document(), QStringLiteral("Meier")).fontWeight(), int(QFont::Bold));
        // Without flags case and word ends do not count: "#aname" becomes "X", and "#ANamen" keeps
        // its last letter as "Xn".
        QCOMPARE(ed.alleErsetzen(QStringLiteral("#aname"), QStringLiteral("X")), 2);
        QCOMPARE(ed.textFeld()->toPlainText(), QStringLiteral("Meier und X und Xn"));
        QCOMPARE(ed.alleErsetzen(QStringLiteral("X"), QStringLiteral("XX")), 2); // no endless loop
        // One undo takes back both replacements, so they have to form a single edit step.
        ed.textFeld()->undo();
        QCOMPARE(ed.textFeld()->toPlainText(), QStringLiteral("Meier und X und Xn"));

        // Find wraps to the start once; replace swaps the found text and moves on.
        ed.textFeld()->moveCursor(QTextCursor::End);
        QVERIFY(ed.suchen(QStringLiteral("und")));
        QCOMPARE(ed.textFeld()->textCursor().selectionStart(), 6);
        QVERIFY(ed.ersetzen(QStringLiteral("und"), QStringLiteral("&")));
        // With "und" at 6 replaced by "&" the text is two characters shorter: "Meier & X und Xn".
        // The second "und" moves from 12 to 10 and is selected.
        QCOMPARE(ed.textFeld()->textCursor().selectionStart(), 10);
        // The result tells whether a further hit was found, not whether something was replaced.
        // Here the last "und" is still swapped, as the next check shows.
        QVERIFY(!ed.ersetzen(QStringLiteral("und"), QStringLiteral("&")));
        QCOMPARE(ed.textFeld()->toPlainText(), QStringLiteral("Meier & X & Xn"));
        QVERIFY(!ed.suchen(QStringLiteral("fehlt")));

        // The window's dialog: the selection is the search text, "Alle ersetzen" reports the count.
        zv::ScriptedPrompts antworten;
        // suchen leaves "Xn" selected, and the dialog takes that selection as its search text.
        QVERIFY(ed.suchen(QStringLiteral("Xn")));
        for (QAction* a : ed.findChildren<QAction*>())
            if (a->text() == QStringLiteral("Ers&etzen..."))
                a->trigger();
        // The dialog is looked up as a child of the editor after the menu action has returned.
        auto* dialog = ed.findChild<QDialog*>(QStringLiteral("SuchenErsetzen"));
        QVERIFY(dialog);
        QCOMPARE(dialog->findChild<QLineEdit*>(QStringLiteral("Suchtext"))->text(), QStringLiteral("Xn"));
        dialog->findChild<QLineEdit*>(QStringLiteral("Ersatztext"))->setText(QStringLiteral("Yn"));
        for (QPushButton* k : dialog->findChildren<QPushButton*>())
            if (k->text() == QStringLiteral("&Alle ersetzen"))
                k->click();
        QCOMPARE(ed.textFeld()->toPlainText(), QStringLiteral("Meier & X & Yn"));
        QCOMPARE(antworten.messages(), QStringList({"Es wurde 1 Stelle ersetzt."}));
    }

    void bilder()
    {
        QTemporaryDir dir;
        // The source is a BMP file, so the PNG data URL expected below shows that the picture is
        // converted on the way in.
        QImage bild(30, 20, QImage::Format_RGB32);
        bild.fill(Qt::blue);
        const QString png = dir.filePath(QStringLiteral("b.bmp"));
        QVERIFY(bild.save(png, "BMP"));
        TFTextEditor ed(QStringLiteral("x"));
        ed.setzeHtml(QStringLiteral("vor nach"));
        QTextCursor c = ed.textFeld()->textCursor();
        c.setPosition(4);
        ed.textFeld()->setTextCursor(c);
        QVERIFY(ed.bildEinfuegen(png));
        const QString html = ed.html();
        QVERIFY(html.contains(QLatin1String("src=\"data:image/png;base64,")));

        // The stored text carries the picture: another window shows it.
        TFTextEditor zweiter(QStringLiteral("y"));
        zweiter.setzeHtml(html);
        const QRegularExpression src(QStringLiteral("src=\"([^\"]+)\""));
        // The address from the HTML is looked up in the second document. That one has no path to
        // the picture file, so the pixels have to come out of the text itself.
        const QVariant geladen =
            zweiter.textFeld()->document()->resource(QTextDocument::ImageResource, QUrl(src.match(html).captured(1)));
        QCOMPARE(qvariant_cast<QImage>(geladen).size(), QSize(30, 20));
        QCOMPARE(qvariant_cast<QImage>(geladen).pixelColor(5, 5), QColor(Qt::blue));

        zv::ScriptedPrompts antworten;
        // The suffix says picture, the content does not; the refusal has to rest on the content.
        QFile kein(dir.filePath(QStringLiteral("kein.png")));
        QVERIFY(kein.open(QIODevice::WriteOnly));
        kein.write("kein Bild");
        kein.close();
        QVERIFY(!ed.bildEinfuegen(kein.fileName()));
        QCOMPARE(antworten.messages().size(), 1);
        QVERIFY(antworten.messages().at(0).contains(QLatin1String("kein lesbares Bild")));
    }

    void rechtschreibung()
    {
        using zv::components::Rechtschreibung;
        // Words as the check sees them: inner dots, hyphens and apostrophes
        // belong to the word, "#" starts a placeholder.
        QStringList gefunden;
        // The final dot of "z.B.", the hyphen before "x" and the single "#" have no word on their
        // far side and drop out.
        const QString satz = QStringLiteral("z.B. E-Mail, #A_Name; 12 don't -x #");
        for (const auto& w : zv::components::woerter(satz))
            gefunden << satz.mid(w.start, w.laenge);
        QCOMPARE(gefunden, QStringList({"z.B", "E-Mail", "#A_Name", "12", "don't", "x"}));

        Rechtschreibung& pruefer = Rechtschreibung::standard();
        // Word splitting needs no dictionary and has been checked by now. From here on one is
        // needed: without it the run fails on the CI machine and is skipped elsewhere.
        if (!pruefer.verfuegbar()) {
            const QString grund = QStringLiteral("deutsches Wörterbuch fehlt (Paket hunspell-de-de)");
            if (zv::test::imCi())
                QFAIL(qPrintable(grund));
            QSKIP(qPrintable(grund));
        }
        QVERIFY(pruefer.richtig(QStringLiteral("Straße")));
        // Placeholders and numbers count as correct although no dictionary lists them.
        QVERIFY(pruefer.richtig(QStringLiteral("#APNamex")));
        QVERIFY(pruefer.richtig(QStringLiteral("2024")));
        QVERIFY(!pruefer.richtig(QStringLiteral("Feler")));
        QVERIFY(pruefer.vorschlaege(QStringLiteral("Feler")).contains(QStringLiteral("Fehler")));

        // The check walks from the caret: change, ignore once, ignore all, stop.
        TFTextEditor ed(QStringLiteral("x"));
        ed.setzeHtml(QStringLiteral("<p>Ein <b>Feler</b> im Brief an #ANamex.</p><p>Nochmal Fehlr, Fehlr und Brieff.</p>"));
        zv::ScriptedPrompts antworten;
        QStringList woerter;
        // One button number per dialog, taken from the front. An unexpected further dialog would
        // find the list empty.
        QList<int> knoepfe{10, 11, 12, 0};
        antworten.onDialog = [&](QDialog& d) {
            // The check selects the doubtful word in the text before it asks, so the selection
            // tells which word the dialog is about.
            woerter << ed.textFeld()->textCursor().selectedText();
            auto* liste = d.findChild<QListWidget*>(QStringLiteral("Vorschlaege"));
            if (woerter.size() == 1) // the user picks a suggestion
                liste->setCurrentItem(liste->findItems(QStringLiteral("Fehler"), Qt::MatchExactly).value(0));
            d.findChild<QPushButton*>(QStringLiteral("Knopf%1").arg(knoepfe.takeFirst()))->click();
            return d.result();
        };
        ed.rechtschreibungPruefen();
        QCOMPARE(woerter, QStringList({"Feler", "Fehlr", "Fehlr", "Brieff"}));
        // Only "Feler" was changed. Ignoring and stopping leave the other words as they were, and
        // the paragraphs are joined by a line break.
        QCOMPARE(ed.textFeld()->toPlainText(),
                 QStringLiteral("Ein Fehler im Brief an #ANamex.\nNochmal Fehlr, Fehlr und Brieff."));
        QCOMPARE(formatBei(ed.textFeld()->document(), QStringLiteral("Fehler")).fontWeight(), int(QFont::Bold));
        QVERIFY(antworten.messages().isEmpty()); // stopped before the end

        // "Alle ignorieren" held for the session; the next run ends with the notice.
        knoepfe = {11};
        woerter.clear();
        // The check starts at the caret, which the first run left near the last word.
        ed.textFeld()->moveCursor(QTextCursor::Start);
        ed.rechtschreibungPruefen();
        QCOMPARE(woerter, QStringList({"Brieff"}));
        QCOMPARE(antworten.messages(), QStringList({"Die Rechtschreibprüfung ist abgeschlossen."}));
        // The marks of the check never reach the stored text.
        QVERIFY(!ed.html().contains(QLatin1String("wave")));
    }
};

// Supplies main() with the application object. The moc output is included below because the class
// with Q_OBJECT stands in a source file.
QTEST_MAIN(TstTextEditor)
#include "tst_texteditor.moc"

// The action and reaction type windows in the program started in-process,
// with a temporary template folder: the template rules, assigning and
// opening templates, the built-in editor, deleting and "Felder einfügen".

#include "addresses/AktArt.h"
#include "components/KeyWords.h"
#include "components/TextEditor.h"
#include "core/Haupt.h"
#include "core/dataGlobal.h"
#include "database/DataSet.h"
#include "database/ui/DataSetModel.h"
#include "platform/Prompt.h"
#include "platform/Shell.h"
#include "tests/support/GestartetesProgramm.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QToolBar>
#include <QTreeWidget>

#include <memory>

using namespace zv;

// Lets a VorgangsArt travel in a QVariant, which the data columns and QFETCH below rely on. It has
// to stand at global scope and before the first use of the type in a column.
Q_DECLARE_METATYPE(zv::VorgangsArt)

namespace {

// Row 1 a file template, row 2 a built-in one, row 3 a server row whose
// name holds a folder part, row 4 without a file.
const char* const kFixture[] = {
    "update SYSTEM set OFFLINE = 'N'",
    "insert into AKTART (NUMMER, BEZEICH, DATEI, EINMALIG, INTERNEREDITOR, UEBERGABE, WORDVERKNUEPFUNG, OFFLINEDS) "
    "values (1, 'Brief', 'brief.doc', 'J', 'N', 1, 'J', 'N')",
    "insert into AKTART (NUMMER, BEZEICH, DATEI, EINMALIG, INTERNEREDITOR, UEBERGABE, WORDVERKNUEPFUNG, INTERNEEDITORDATEI, OFFLINEDS) "
    "values (2, 'Notiz', 'i n t e r n', 'J', 'J', 0, 'N', '<p>Hallo #AName</p>', 'N')",
    "insert into AKTART (NUMMER, BEZEICH, DATEI, EINMALIG, INTERNEREDITOR, UEBERGABE, WORDVERKNUEPFUNG, OFFLINEDS) "
    "values (3, 'Server', '../geheim/brief.doc', 'J', 'N', 2, 'N', 'N')",
    "insert into AKTART (NUMMER, BEZEICH, DATEI, EINMALIG, INTERNEREDITOR, UEBERGABE, WORDVERKNUEPFUNG, OFFLINEDS) "
    "values (4, 'Telefonat', null, 'J', 'N', 3, 'N', 'N')",
    "insert into REART (NUMMER, BEZEICH, DATEI, EINMALIG, INTERNEREDITOR, UEBERGABE, WORDVERKNUEPFUNG, OFFLINEDS) "
    "values (1, 'Anfrage', 'brief.doc', 'J', 'N', 0, 'N', 'N')",
    "alter sequence GEN_AKTART restart with 100",
    "alter sequence GEN_REART restart with 100",
};

// Takes the table name from the same artFenster entry that describes the window, so the SQL in the
// tests that run for both kinds follows the window under test.
QString tabelle(VorgangsArt art)
{
    return artFenster(art).tabelle;
}

} // namespace

// Every test gets its own started program, filled from kFixture, and its own template folder. A
// test opens a window with oeffnen, moves to a row with waehle, changes cells through the grid's
// model or the window's actions, and then checks the data set, the recorded prompts and the
// database. Two reads must be kept apart: gesehen also shows what the program has posted but not
// committed, gelesen shows only what is committed. Tests about saving use gelesen, tests about
// posting use gesehen.
class TstAktArt : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::GestartetesProgramm> m_p;
    std::unique_ptr<QTemporaryDir> m_ordner;
    // Absolute path of the template folder with a trailing slash, so that a file name can be
    // appended directly when an expected path or message is built.
    QString m_vorlagen;

    // Creates the window for the kind and shows it. The caller owns the result and works through
    // the common base class, so one test body can serve both windows.
    static std::unique_ptr<TFVorgangsArt> oeffnen(VorgangsArt art)
    {
        std::unique_ptr<TFVorgangsArt> f(art == VorgangsArt::Aktion ? static_cast<TFVorgangsArt*>(new TFAktArt)
                                                                    : static_cast<TFVorgangsArt*>(new TFReaArt));
        // The unique_ptr owns the window. If closing deleted it as well, the tests that close the
        // window would use it afterwards and free it twice.
        f->setAttribute(Qt::WA_DeleteOnClose, false);
        f->show();
        return f;
    }

    // Finds the row by its NUMMER, not by its position, makes the cell in column feld current and
    // checks that the data set has followed the grid. A failing check here only leaves this
    // helper: the failure is recorded, but the calling test runs on.
    static void waehle(TFVorgangsArt* f, int nummer, const char* feld = "BEZEICH")
    {
        const int n = f->ibDaten->fieldIndex(QStringLiteral("NUMMER"));
        for (int z = 0; z < f->modell->rowCount(); ++z)
            if (f->ibDaten->valueAt(z, n).toInt() == nummer) {
                f->grid->setCurrentIndex(f->modell->index(z, f->modell->spalteVon(QString::fromLatin1(feld))));
                QCOMPARE(f->ibDaten->value(QStringLiteral("NUMMER")).toInt(), nummer);
                return;
            }
        QFAIL("Zeile fehlt");
    }

    // The cell lies in the data set's current row, so call waehle first. After an insert the
    // current row is the new one, and no waehle is needed.
    static QModelIndex zelle(TFVorgangsArt* f, const char* feld)
    {
        return f->modell->index(f->ibDaten->currentRow(), f->modell->spalteVon(QString::fromLatin1(feld)));
    }

    // Reads with gesehen, so a posted row shows before its commit, while an edit still open in the
    // grid does not. The column text goes into the SQL as it stands and may be an expression:
    // "UEBERGABE || DATEI" for number 4 gives "2angebot.odt" in zellenEditoren.
    QString wert(const QString& spalte, int nummer, const QString& tab = QStringLiteral("AKTART")) const
    {
        return m_p->gesehen(QStringLiteral("select %1 from %2 where NUMMER = %3").arg(spalte, tab).arg(nummer)).toString();
    }

    // Holds the message texts only. A file dialog appears in prompts.shown but adds nothing here,
    // which is why dokumentZuordnen can expect an empty list after one.
    QStringList meldungen() const { return m_p->prompts.messages(); }

private slots:
    void init()
    {
        m_ordner = std::make_unique<QTemporaryDir>();
        QDir d(m_ordner->path());
        d.mkpath(QStringLiteral("Vorlagen/sub"));
        d.mkpath(QStringLiteral("Andere"));
        // The contents do not matter, only where the files lie: two directly in the template
        // folder, one below it and one beside it.
        for (const char* datei : {"Vorlagen/brief.doc", "Vorlagen/angebot.odt", "Vorlagen/sub/x.doc", "Andere/y.doc"}) {
            QFile f(d.filePath(QString::fromLatin1(datei)));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("x");
        }
        // Gives the template folder a second path. The two paths differ as text, so a file picked
        // through the link is recognised only if the folders are compared after resolving links.
        QVERIFY(QFile::link(d.filePath(QStringLiteral("Vorlagen")), d.filePath(QStringLiteral("Verweis"))));
        m_vorlagen = d.filePath(QStringLiteral("Vorlagen")) + QLatin1Char('/');

        m_p = std::make_unique<test::GestartetesProgramm>();
        QVERIFY(m_p->anlegen(kFixture));
        QVERIFY(m_p->starten());
        m_p->ausfuehren(QStringLiteral("update SYSTEM set OFFLINE = 'N'"));
        // Set on the running program before any window opens. Some tests point it elsewhere, so it
        // is set again for each data row.
        _dataGlobal->VorlagenPfad = m_vorlagen;
        // Prompts from the start must not count: the tests compare the whole message list and look
        // at shown.first().
        m_p->prompts.shown.clear();
    }

    void cleanup()
    {
        // The program ends before its template folder is removed. Left to the destructor the order
        // would be reversed, because members are destroyed last declared first.
        m_p.reset();
        m_ordner.reset();
    }

    // The two windows from their table of differences.
    void fenster_data()
    {
        // Also supplies the rows for neuUnveraendert and tasten, whose own data functions call
        // this one.
        QTest::addColumn<VorgangsArt>("art");
        QTest::newRow("Aktion") << VorgangsArt::Aktion;
        QTest::newRow("Reaktion") << VorgangsArt::Reaktion;
    }

    void fenster()
    {
        QFETCH(VorgangsArt, art);
        const auto f = oeffnen(art);
        const bool aktion = art == VorgangsArt::Aktion;
        QCOMPARE(f->objectName(), aktion ? QStringLiteral("FAktArt") : QStringLiteral("FReaArt"));
        QCOMPARE(f->windowTitle(), aktion ? QStringLiteral("Vorgangsarten/Aktionsarten definieren")
                                          : QStringLiteral("Vorgangsarten/Reaktions-Arten definieren"));
        QCOMPARE(f->property("HelpContext").toInt(), aktion ? 100 : 150);
        QCOMPARE(f->grid->objectName(), aktion ? QStringLiteral("grdAktionArt") : QStringLiteral("grdReaktionArt"));
        QCOMPARE(f->btnVorlageNeu->objectName(), aktion ? QStringLiteral("btnVorlageInternNeu") : QStringLiteral("AGBtnVorlageNeu"));
        QCOMPARE(f->btnVorlageNeu->text(), aktion ? QStringLiteral("internes Vorlagedokument erstellen und zuordnen")
                                                  : QStringLiteral("neues Vorlage-Dokument erstellen"));
        QCOMPARE(f->lText->text(), aktion ? QStringLiteral("Definieren Sie hier Vorgangsarten als Aktion, die von Ihnen ausgeht.")
                                          : QStringLiteral("definieren Sie hier Vorgangsarten als Reaktion bei Ihnen eingeht."));
        QVERIFY(f->findChild<QLabel*>(QStringLiteral("lErklaerung4"))->text().endsWith(
            aktion ? QStringLiteral("serienbrieffähig!") : QStringLiteral("Ms Word aufgerufen.")));
        // A click on the button must not take the focus from the cell being edited, or the caret
        // position would be lost. felderInZelle depends on this.
        QCOMPARE(f->AGBtnFelder->focusPolicy(), Qt::NoFocus);
        QStringList titel;
        for (int c = 0; c < f->modell->columnCount(); ++c)
            titel << f->modell->headerData(c, Qt::Horizontal).toString();
        QCOMPARE(titel, QStringList({"Bezeichnung", "Vorlage-Dokument *", "MS\nWord", "interner \nEditor", "Übergabe an\nZwischenablage"}));
        // The first row is current right after opening, without a selection by the test.
        QCOMPARE(f->ibDaten->value(QStringLiteral("BEZEICH")).toString(), aktion ? QStringLiteral("Brief") : QStringLiteral("Anfrage"));
        QStringList menue;
        for (QAction* a : f->popupGrid->actions())
            menue << a->text();
        QCOMPARE(menue, QStringList({"Vorlage anzeigen", "neues internes Vorlagedokument", "externes Dokument zuordnen", "Export"}));
        // The export window is not worked with here. The program's request for it is recorded by
        // name in m_p->fenster, and that name is what counts.
        f->Export1->trigger();
        QCOMPARE(m_p->fenster, QStringList{QStringLiteral("FExport")});
        if (aktion) {
            // The hand-over shows its text and stores its number.
            waehle(f.get(), 4);
            // Row 4 holds the number 3 in UEBERGABE, and the cell shows the text that belongs to
            // it. The reaction fixture has no row 4, hence the condition above.
            QCOMPARE(zelle(f.get(), "UEBERGABE").data().toString(), QStringLiteral("Web-Adresse übergeben"));
        }
        QVERIFY(meldungen().isEmpty());
    }

    // "Neu" left unchanged stores a built-in template type, without a warning;
    // closing commits it.
    void neuUnveraendert()
    {
        QFETCH(VorgangsArt, art);
        auto f = oeffnen(art);
        f->AGBtnNeu->click();
        // The click alone starts the insert, before anything is typed.
        QCOMPARE(f->ibDaten->state(), db::DataSet::State::Insert);
        // Only the name is typed, so the other values checked below come from the defaults that
        // "Neu" fills in.
        QVERIFY(f->modell->setData(zelle(f.get(), "BEZEICH"), QStringLiteral("Neu")));
        f->close();
        QVERIFY(meldungen().isEmpty());
        const QString sql = QStringLiteral("select DATEI || '|' || INTERNEREDITOR || '|' || WORDVERKNUEPFUNG || '|' || EINMALIG "
                                           "from %1 where BEZEICH = 'Neu'").arg(tabelle(art));
        // Joining with || gives null as soon as one part is null, so this comparison also proves
        // that all four columns were filled. Read with gelesen, it shows that closing has both
        // posted and committed the row.
        QCOMPARE(m_p->gelesen(sql).toString(), QStringLiteral("i n t e r n|J|N|J"));
    }
    // Qt Test looks for the rows under the test's name with _data appended, so the shared table
    // needs this forwarding function.
    void neuUnveraendert_data() { fenster_data(); }

    // The check before posting a file type's row: trimmed, a folder part or
    // a missing file reported and cleared, the row saved all the same.
    void vorDemPosten_data()
    {
        QTest::addColumn<QString>("eingabe");
        QTest::addColumn<QString>("gespeichert");
        QTest::addColumn<QString>("meldung"); // "pfad", "fehlt" or empty
        QTest::newRow("vorhanden") << "angebot.odt" << "angebot.odt" << "";
        QTest::newRow("mit Leerzeichen") << "  angebot.odt " << "angebot.odt" << "";
        QTest::newRow("Unterordner") << "sub/x.doc" << "" << "pfad";
        // The backslash counts as a folder separator on every platform. On Linux it is an ordinary
        // character in a file name, and a check for "/" alone would report a missing file instead
        // of a path.
        QTest::newRow("Windows-Pfad") << "C:\\Vorlagen\\brief.doc" << "" << "pfad";
        QTest::newRow("darüber") << "../Andere/y.doc" << "" << "pfad";
        // Holds no separator at all and still has to be refused as a path, not reported as a
        // missing file.
        QTest::newRow("Punktpunkt") << ".." << "" << "pfad";
        QTest::newRow("fehlt") << "fehlt.doc" << "" << "fehlt";
        // "sub" exists in the template folder, but as a folder. Asking only whether the name
        // exists would let it through.
        QTest::newRow("Ordner") << "sub" << "" << "fehlt";
        QTest::newRow("leer") << "" << "" << "";
        // The file on disk is brief.doc. The search ignores case, and the name is stored as typed,
        // not as the disk spells it.
        QTest::newRow("andere Schreibweise") << "BRIEF.DOC" << "BRIEF.DOC" << "";
    }

    void vorDemPosten()
    {
        QFETCH(QString, eingabe);
        QFETCH(QString, gespeichert);
        QFETCH(QString, meldung);
        auto f = oeffnen(VorgangsArt::Aktion);
        waehle(f.get(), 1);
        QVERIFY(f->modell->setData(zelle(f.get(), "DATEI"), eingabe));
        // The save must report success even when the name was refused, because only the name is
        // dropped, not the row.
        QVERIFY(f->AGBtnSpeichernClick());
        // A cleared name may be stored as null or as empty text; coalesce makes both read as
        // empty.
        QCOMPARE(m_p->gelesen(QStringLiteral("select coalesce(DATEI, '') from AKTART where NUMMER = 1")).toString(), gespeichert);
        QStringList erwartet;
        // The path warning takes true here, when saving, and false in vorlageOeffnen, when
        // opening. The message for a missing file names the full path with the trimmed input, for
        // example the template folder followed by "fehlt.doc".
        if (meldung == QLatin1String("pfad"))
            erwartet << pfadWarnungText(true);
        else if (meldung == QLatin1String("fehlt"))
            erwartet << vorlageFehltText(m_vorlagen + eingabe.trimmed());
        QCOMPARE(meldungen(), erwartet);
        if (!erwartet.isEmpty())
            QCOMPARE(m_p->prompts.shown.first().kind, PromptKind::Warning);
    }

    // A stored name is not checked again: renaming a type while the template
    // folder is gone keeps its file; a built-in type is never checked.
    void unveraendertNichtGeprueft()
    {
        auto f = oeffnen(VorgangsArt::Aktion);
        // The folder does not exist, so any check of brief.doc would now report it as missing. Row
        // 3 would fail as well, through the folder part in its name.
        _dataGlobal->VorlagenPfad = m_ordner->filePath(QStringLiteral("weg")) + QLatin1Char('/');
        for (int nummer : {1, 3}) {
            waehle(f.get(), nummer);
            QVERIFY(f->modell->setData(zelle(f.get(), "BEZEICH"), QStringLiteral("Umbenannt %1").arg(nummer)));
        }
        // The save is pressed while row 2 is current, so the test also shows that the renaming of
        // row 1 survives leaving that row.
        waehle(f.get(), 2);
        QVERIFY(f->AGBtnSpeichernClick());
        QVERIFY(meldungen().isEmpty());
        QCOMPARE(wert(QStringLiteral("DATEI"), 1), QStringLiteral("brief.doc"));
        QCOMPARE(wert(QStringLiteral("DATEI"), 3), QStringLiteral("../geheim/brief.doc"));
        QCOMPARE(wert(QStringLiteral("BEZEICH"), 1), QStringLiteral("Umbenannt 1"));
    }

    // The rules of the two check boxes, ticked in the grid.
    void feldregeln_data()
    {
        QTest::addColumn<int>("nummer");
        QTest::addColumn<QString>("datei"); // typed first when not null
        QTest::addColumn<QString>("feld");
        QTest::addColumn<bool>("ankreuzen");
        QTest::addColumn<QString>("dateiDanach");
        QTest::addColumn<QString>("wordDanach");
        QTest::addColumn<bool>("warnung");
        // Row 2 starts with the built-in marker in DATEI. Taking the editor away removes the
        // marker too, so that it does not remain as a file name.
        QTest::newRow("Editor aus") << 2 << QString() << "INTERNEREDITOR" << false << "" << "N" << false;
        // Row 1 starts with brief.doc and the Word link set. Ticking the editor replaces the file
        // name by the marker and clears the Word link.
        QTest::newRow("Editor an") << 1 << QString() << "INTERNEREDITOR" << true << "i n t e r n" << "N" << false;
        // The Word rows use type 4, which starts without a file and with the link off. The warning
        // does not undo the tick: file name and "J" both stay.
        QTest::newRow("Word pdf") << 4 << "info.pdf" << "WORDVERKNUEPFUNG" << true << "info.pdf" << "J" << true;
        QTest::newRow("Word ohne Endung") << 4 << "liesmich" << "WORDVERKNUEPFUNG" << true << "liesmich" << "J" << true;
        // This row and the four below it fix the endings accepted without a warning: doc, rtf,
        // docx and odt, in any mix of upper and lower case.
        QTest::newRow("Word doc") << 4 << "a.doc" << "WORDVERKNUEPFUNG" << true << "a.doc" << "J" << false;
        QTest::newRow("Word DOC") << 4 << "a.DOC" << "WORDVERKNUEPFUNG" << true << "a.DOC" << "J" << false;
        QTest::newRow("Word Rtf") << 4 << "a.Rtf" << "WORDVERKNUEPFUNG" << true << "a.Rtf" << "J" << false;
        QTest::newRow("Word docx") << 4 << "a.docx" << "WORDVERKNUEPFUNG" << true << "a.docx" << "J" << false;
        QTest::newRow("Word ODT") << 4 << "a.ODT" << "WORDVERKNUEPFUNG" << true << "a.ODT" << "J" << false;
        // Without a file name there is no ending to judge, so the tick passes silently.
        QTest::newRow("Word leer") << 4 << QString() << "WORDVERKNUEPFUNG" << true << "" << "J" << false;
    }

    void feldregeln()
    {
        QFETCH(int, nummer);
        QFETCH(QString, datei);
        QFETCH(QString, feld);
        QFETCH(bool, ankreuzen);
        QFETCH(QString, dateiDanach);
        QFETCH(QString, wordDanach);
        QFETCH(bool, warnung);
        auto f = oeffnen(VorgangsArt::Aktion);
        waehle(f.get(), nummer);
        // The typed name need not exist in the template folder. The row is not saved in this test,
        // so the only message that may appear is the one about Word.
        if (!datei.isNull())
            QVERIFY(f->modell->setData(zelle(f.get(), "DATEI"), datei));
        // Ticks the box as the grid does, through the check state role; the model turns the state
        // into "J" or "N".
        QVERIFY(f->modell->setData(zelle(f.get(), feld.toLatin1().constData()), ankreuzen ? Qt::Checked : Qt::Unchecked,
                                   Qt::CheckStateRole));
        QCOMPARE(f->ibDaten->value(QStringLiteral("DATEI")).toString(), dateiDanach);
        QCOMPARE(f->ibDaten->value(QStringLiteral("WORDVERKNUEPFUNG")).toString(), wordDanach);
        QCOMPARE(meldungen(), warnung ? QStringList{wordWarnungText()} : QStringList());
        if (warnung)
            QCOMPARE(m_p->prompts.shown.first().kind, PromptKind::Warning);
    }

    // Assigning a file: only files directly in the template folder (also
    // reached through a link to it); the name goes in without the rule of the
    // editor box, the row is not posted.
    void dokumentZuordnen_data()
    {
        QTest::addColumn<QString>("gewaehlt"); // relative to the temporary folder
        QTest::addColumn<bool>("angenommen");
        QTest::newRow("Vorlagenordner") << "Vorlagen/angebot.odt" << true;
        QTest::newRow("über Verweis") << "Verweis/angebot.odt" << true;
        QTest::newRow("Unterordner") << "Vorlagen/sub/x.doc" << false;
        QTest::newRow("anderer Ordner") << "Andere/y.doc" << false;
        QTest::newRow("abgebrochen") << "" << false;
        // The row's name matters: the test looks for "Schreibweise" in it and then changes the
        // configured folder. Renaming the row would turn it into a copy of the first one.
        QTest::newRow("Einstellung in anderer Schreibweise") << "Vorlagen/angebot.odt" << true;
    }

    void dokumentZuordnen()
    {
        QFETCH(QString, gewaehlt);
        QFETCH(bool, angenommen);
        auto f = oeffnen(VorgangsArt::Aktion);
        waehle(f.get(), 2); // a built-in type
        if (QString::fromLatin1(QTest::currentDataTag()).contains(QLatin1String("Schreibweise")))
            _dataGlobal->VorlagenPfad = m_ordner->filePath(QStringLiteral("VORLAGEN")) + QLatin1Char('/');
        // An empty answer stands for a cancelled file dialog.
        m_p->prompts.answerFile(gewaehlt.isEmpty() ? QString() : m_ordner->filePath(gewaehlt));
        f->mnuexternesDokumentZuordnen->trigger();
        QCOMPARE(m_p->prompts.shown.first().type, PromptType::OpenFile);
        // canonicalPath is empty for a folder that does not exist. The comparison therefore also
        // shows that the dialog starts in the real folder when the setting spells it VORLAGEN.
        QCOMPARE(QDir(m_p->prompts.shown.first().dir).canonicalPath(), QDir(m_vorlagen).canonicalPath());
        // Cancelling is silent; only a file from another folder brings the message.
        const QStringList erwartet = angenommen || gewaehlt.isEmpty() ? QStringList() : QStringList{falschesVerzeichnisText()};
        QCOMPARE(meldungen(), erwartet);
        if (!angenommen) {
            // A refused or cancelled choice must not even open the row for editing.
            QCOMPARE(f->ibDaten->state(), db::DataSet::State::Browse);
            QCOMPARE(f->ibDaten->value(QStringLiteral("DATEI")).toString(), kIntern);
            return;
        }
        QCOMPARE(f->ibDaten->state(), db::DataSet::State::Edit);
        // Unticking the editor box in the grid would clear DATEI, as "Editor aus" in feldregeln
        // shows. Here the box goes to "N" and the new name has to stay.
        QCOMPARE(f->ibDaten->value(QStringLiteral("DATEI")).toString(), QStringLiteral("angebot.odt"));
        QCOMPARE(f->ibDaten->value(QStringLiteral("INTERNEREDITOR")).toString(), QStringLiteral("N"));
        // The database still holds the marker, which proves that the assignment has only edited
        // the row and that posting is left to the save below.
        QCOMPARE(wert(QStringLiteral("DATEI"), 2), kIntern);
        QVERIFY(f->AGBtnSpeichernClick());
        QCOMPARE(wert(QStringLiteral("DATEI"), 2), QStringLiteral("angebot.odt"));
        QVERIFY(meldungen().isEmpty());
    }

    // The cell editors: the document cell's button assigns a file after the
    // editor has closed, the hand-over drop-down stores the number.
    void zellenEditoren()
    {
        auto f = oeffnen(VorgangsArt::Aktion);
        waehle(f.get(), 4, "DATEI");
        f->grid->setFocus();
        f->grid->edit(zelle(f.get(), "DATEI"));
        auto* datei = f->grid->findChild<QLineEdit*>(QStringLiteral("cdDatei"));
        QVERIFY(datei);
        QCOMPARE(datei->maxLength(), 80);
        // Typed but never confirmed: the file chosen through the button must win over this text.
        datei->setText(QStringLiteral("getippt.doc"));
        m_p->prompts.answerFile(m_vorlagen + QStringLiteral("angebot.odt"));
        datei->findChild<QAction*>(QStringLiteral("cdDateiKnopf"))->trigger();
        // The file dialog comes only after the cell editor has closed, not within the trigger
        // call, so the test has to let events run until it is recorded.
        QTRY_COMPARE(m_p->prompts.shown.size(), 1);
        QCOMPARE(f->ibDaten->value(QStringLiteral("DATEI")).toString(), QStringLiteral("angebot.odt"));

        f->grid->edit(zelle(f.get(), "UEBERGABE"));
        auto* box = f->grid->findChild<QComboBox*>(QStringLiteral("CBUebergabe"));
        QVERIFY(box);
        // The list position is the stored number: row 4 holds 3, so the fourth of the four entries
        // is selected.
        QCOMPARE(box->currentIndex(), 3);
        QCOMPARE(box->count(), 4);
        box->setCurrentIndex(2);
        // Setting the index in code does not emit activated, which Qt sends only for a choice by
        // the user. The test sends it itself to imitate that choice.
        emit box->activated(2);
        QVERIFY(f->AGBtnSpeichernClick());
        QCOMPARE(wert(QStringLiteral("UEBERGABE || DATEI"), 4), QStringLiteral("2angebot.odt"));
        QCOMPARE(zelle(f.get(), "UEBERGABE").data().toString(), QStringLiteral("E-Mail übergeben"));
    }

    // Opening a file template by double click and by the menu; names with a
    // folder part are never opened; an empty name does nothing.
    void vorlageOeffnen_data()
    {
        QTest::addColumn<int>("nummer");
        QTest::addColumn<bool>("menue");
        QTest::addColumn<bool>("geoeffnet");
        QTest::addColumn<bool>("pfadWarnung");
        QTest::newRow("Doppelklick") << 1 << false << true << false;
        QTest::newRow("Menü") << 1 << true << true << false;
        QTest::newRow("Ordneranteil Doppelklick") << 3 << false << false << true;
        QTest::newRow("Ordneranteil Menü") << 3 << true << false << true;
        QTest::newRow("leer") << 4 << false << false << false;
    }

    void vorlageOeffnen()
    {
        QFETCH(int, nummer);
        QFETCH(bool, menue);
        QFETCH(bool, geoeffnet);
        QFETCH(bool, pfadWarnung);
        // Records the addresses to be opened instead of starting a program. Declared before the
        // window, it also outlives it.
        AufzeichnendeShell shell;
        auto f = oeffnen(VorgangsArt::Aktion);
        waehle(f.get(), nummer, "DATEI");
        if (menue) {
            f->mnuVorlageAnzeigen->trigger();
        } else {
            const QModelIndex i = zelle(f.get(), "DATEI");
            // A plain click comes first, as with a real mouse, since the view takes a double click
            // as one only on the cell that was pressed before.
            QTest::mouseClick(f->grid->viewport(), Qt::LeftButton, {}, f->grid->visualRect(i).center());
            QTest::mouseDClick(f->grid->viewport(), Qt::LeftButton, {}, f->grid->visualRect(i).center());
        }
        QCOMPARE(shell.geoeffnet.size(), geoeffnet ? 1 : 0);
        if (geoeffnet)
            QCOMPARE(shell.geoeffnet.first().toLocalFile(), m_vorlagen + QStringLiteral("brief.doc"));
        QCOMPARE(meldungen(), pfadWarnung ? QStringList{pfadWarnungText(false)} : QStringList());
        // A file template goes to the shell alone; the program must not ask for a window of its
        // own.
        QVERIFY(m_p->fenster.isEmpty());
    }

    // The built-in editor: a new template with a placeholder from its own
    // "Felder einfügen" button, saved and posted; closing without saving
    // changes nothing; a double click on a built-in type re-marks it.
    void eingebauterEditor()
    {
        auto f = oeffnen(VorgangsArt::Aktion);
        waehle(f.get(), 1);
        bool speichern = true;
        QString beschriftung;
        // Runs in place of each dialog's own loop, and its return value becomes the dialog's
        // result. The calls nest: the editor comes first, and triggering its field action brings
        // the picker into the same function. speichern is captured by reference, so changing it
        // later alters what the next editor call does.
        m_p->weiter = [&](QDialog& d) {
            if (auto* picker = qobject_cast<components::TFKeyWords*>(&d)) {
                // The entry is found by its text, so the test does not depend on its position in
                // the list.
                picker->lbKeywords->topLevelItem(static_cast<int>(components::TFKeyWords::zeilen().indexOf(
                                                     QStringLiteral(";KundenNr;#AKundenNr"))))
                    ->setSelected(true);
                picker->lbKeywordsClick();
                return d.result();
            }
            auto* ed = qobject_cast<components::TFTextEditor*>(&d);
            if (!ed)
                return int(QDialog::Rejected);
            beschriftung = ed->windowTitle();
            ed->setzeHtml(QStringLiteral("<p>Kunde: </p>"));
            // The placeholder goes in at the caret. With the caret at the end, "Kunde: " becomes
            // "Kunde: #AKundenNr", which is checked below.
            ed->textFeld()->moveCursor(QTextCursor::End);
            QAction* felder = nullptr;
            for (QAction* a : ed->werkzeugLeiste()->actions())
                if (a->text() == QStringLiteral("Felder einfügen"))
                    felder = a;
            if (!felder)
                return int(QDialog::Rejected);
            felder->trigger();
            if (!speichern)
                return int(QDialog::Rejected);
            ed->aktionSpeichernSchliessen()->trigger();
            return d.result();
        };
        f->btnVorlageNeu->click();
        QCOMPARE(beschriftung, QStringLiteral("Text-Vorlagen für Vorgänge bearbeiten"));
        // Back in Browse, the row has been posted by the window itself, without a press of the
        // save button.
        QCOMPARE(f->ibDaten->state(), db::DataSet::State::Browse);
        // Read as "J", the marker and "N". Row 1 started with "N", brief.doc and "J", so all three
        // values have changed.
        QCOMPARE(wert(QStringLiteral("INTERNEREDITOR || DATEI || WORDVERKNUEPFUNG"), 1), QStringLiteral("Ji n t e r nN"));
        QVERIFY(wert(QStringLiteral("INTERNEEDITORDATEI"), 1).contains(QStringLiteral("Kunde: #AKundenNr")));
        // The picker's choice must not remain in this global after it has been inserted, as it
        // outlives both dialogs.
        QVERIFY(Dialog_Rueckgabe.isEmpty());

        speichern = false;
        waehle(f.get(), 4);
        f->mnuInternesVorlagedokument->trigger();
        QCOMPARE(f->ibDaten->state(), db::DataSet::State::Browse);
        QCOMPARE(wert(QStringLiteral("INTERNEREDITOR"), 4), QStringLiteral("N"));

        // Double click on a built-in type: the row is posted with the marker,
        // however the editor was closed.
        m_p->ausfuehren(QStringLiteral("update AKTART set DATEI = 'alt' where NUMMER = 2"));
        // The row was changed behind the window's back, so the window has to read it again before
        // the double click.
        f->AGBtnAktualisierenClick();
        waehle(f.get(), 2, "DATEI");
        // Emptied so that a new caption proves the editor opened again. speichern is still false,
        // so this editor is closed without saving.
        beschriftung.clear();
        f->cdDateiDblClick();
        QVERIFY(!beschriftung.isEmpty());
        QCOMPARE(wert(QStringLiteral("DATEI"), 2), kIntern);
        QVERIFY(meldungen().isEmpty());
    }

    // "Löschen": the question per window, the report, nothing on No or on an
    // empty list; committed only by a later save.
    void loeschen_data()
    {
        QTest::addColumn<VorgangsArt>("art");
        QTest::addColumn<PromptButton>("antwort");
        QTest::newRow("Aktion Ja") << VorgangsArt::Aktion << PromptButton::Yes;
        QTest::newRow("Aktion Nein") << VorgangsArt::Aktion << PromptButton::No;
        QTest::newRow("Reaktion Ja") << VorgangsArt::Reaktion << PromptButton::Yes;
    }

    void loeschen()
    {
        QFETCH(VorgangsArt, art);
        QFETCH(PromptButton, antwort);
        const bool aktion = art == VorgangsArt::Aktion;
        const bool ja = antwort == PromptButton::Yes;
        // A prompt without a scripted answer is then recorded as a problem, so an extra question
        // cannot pass unnoticed.
        m_p->prompts.failOnUnexpected = true;
        // Answers are used in order: first the one to the question, then, after Yes only, the Ok
        // for the report.
        m_p->prompts.answer(antwort);
        if (ja)
            m_p->prompts.answer(PromptButton::Ok);
        auto f = oeffnen(art);
        waehle(f.get(), 1);
        f->AGBtnLoeschenClick();
        QVERIFY2(!m_p->prompts.sawUnexpected, qPrintable(m_p->prompts.problems.join(QLatin1Char('\n'))));
        const QString frage = aktion ? QStringLiteral("Soll die Aktionsart wirklich gelöscht werden???")
                                     : QStringLiteral("Soll die Reaktionsart wirklich gelöscht werden???");
        const QString bericht = aktion ? QStringLiteral("Die Aktionsart wurde gelöscht!") : QStringLiteral("Die Reaktionsart wurde gelöscht!");
        QCOMPARE(meldungen(), ja ? QStringList({frage, bericht}) : QStringList{frage});
        // The two windows ask with different icons, a warning for actions and a question for
        // reactions.
        QCOMPARE(m_p->prompts.shown.first().kind, aktion ? PromptKind::Warning : PromptKind::Question);
        const QString sql = QStringLiteral("select count(*) from %1 where NUMMER = 1").arg(tabelle(art));
        // The program already sees the row as gone, while the committed count on the next line is
        // still 1. Only the save below brings the two together.
        QCOMPARE(m_p->gesehen(sql).toInt(), ja ? 0 : 1);
        QCOMPARE(m_p->gelesen(sql).toInt(), 1);
        f->AGBtnSpeichernClick();
        QCOMPARE(m_p->gelesen(sql).toInt(), ja ? 0 : 1);
    }

    void loeschenLeer()
    {
        // Emptied before the window opens, so it starts without a current row. The reaction window
        // is used because only it reacts to the Delete key pressed below.
        m_p->ausfuehren(QStringLiteral("delete from REART"));
        auto f = oeffnen(VorgangsArt::Reaktion);
        QCOMPARE(f->modell->rowCount(), 0);
        f->AGBtnLoeschenClick();
        f->grid->setFocus();
        QTest::keyClick(f->grid, Qt::Key_Delete);
        QVERIFY(m_p->prompts.shown.isEmpty());
    }

    // A deletion that the window's closing saves.
    void loeschenSchliessen()
    {
        m_p->prompts.answer(PromptButton::Yes);
        auto f = oeffnen(VorgangsArt::Aktion);
        waehle(f.get(), 4);
        f->AGBtnLoeschenClick();
        QCOMPARE(m_p->gelesen(QStringLiteral("select count(*) from AKTART where NUMMER = 4")).toInt(), 1);
        // The closing button has to commit the deletion, although no save was pressed. The window
        // object stays alive here, so its visibility can still be asked.
        f->AGBtnBeenden->click();
        QVERIFY(!f->isVisible());
        QCOMPARE(m_p->gelesen(QStringLiteral("select count(*) from AKTART where NUMMER = 4")).toInt(), 0);
    }

    // Only the reaction window inserts and deletes from the keyboard.
    void tasten()
    {
        QFETCH(VorgangsArt, art);
        const bool reaktion = art == VorgangsArt::Reaktion;
        if (reaktion)
            m_p->prompts.answer(PromptButton::No);
        auto f = oeffnen(art);
        const int vorher = f->modell->rowCount();
        f->grid->setFocus();
        QTest::keyClick(f->grid, Qt::Key_Delete);
        // The question is answered with No, so the Delete key removes nothing and the row count
        // taken above still holds for the Insert key.
        QCOMPARE(m_p->prompts.shown.size(), reaktion ? 1 : 0);
        QTest::keyClick(f->grid, Qt::Key_Insert);
        QCOMPARE(f->modell->rowCount(), vorher + (reaktion ? 1 : 0));
        if (reaktion)
            QCOMPARE(f->ibDaten->value(QStringLiteral("DATEI")).toString(), kIntern);
    }
    void tasten_data() { fenster_data(); }

    // "Felder einfügen" puts the placeholder at the caret of the cell being
    // edited, while the picker runs as a real window that takes the focus.
    void felderInZelle()
    {
        auto f = oeffnen(VorgangsArt::Aktion);
        // The application reports a focus widget only while one of its windows is active, so the
        // cell editor could not be found below without this.
        QApplication::setActiveWindow(f.get());
        QVERIFY(QTest::qWaitForWindowActive(f.get()));
        waehle(f.get(), 4);
        f->grid->setFocus();
        f->grid->edit(zelle(f.get(), "BEZEICH"));
        // The QPointer turns null if the editor is deleted. The check after the picker can thus
        // tell a surviving editor from a closed one without touching freed memory.
        QPointer<QLineEdit> editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        QVERIFY(editor);
        editor->setCursorPosition(4); // "Tele|fonat"
        m_p->weiter = [](QDialog& d) {
            auto* picker = qobject_cast<components::TFKeyWords*>(&d);
            if (!picker)
                return int(QDialog::Rejected);
            // The picker really takes the activation here, because the loss of focus normally
            // makes a grid close its cell editor. Merely returning a result would not exercise
            // that case.
            d.show();
            QApplication::setActiveWindow(&d);
            if (!QTest::qWaitForWindowActive(&d))
                return int(QDialog::Rejected);
            picker->lbKeywords->topLevelItem(1)->setSelected(true); // Name
            picker->lbKeywordsClick();
            return d.result();
        };
        f->AGBtnFelder->click();
        QApplication::setActiveWindow(f.get());
        QVERIFY(editor && editor->isVisible());
        // The caret stood after four characters, so "Tele", "#AName" and "fonat" are joined, and
        // nothing of the old text is overwritten.
        QCOMPARE(editor->text(), QStringLiteral("Tele#ANamefonat"));
        QVERIFY(f->AGBtnSpeichernClick());
        QCOMPARE(wert(QStringLiteral("BEZEICH"), 4), QStringLiteral("Tele#ANamefonat"));
        QVERIFY(Dialog_Rueckgabe.isEmpty());
    }

    // Opened as children of the main window; the reaction window without
    // minimise and maximise boxes.
    void zeigen()
    {
        TFAktArt* a = TFAktArt::zeigen();
        TFReaArt* r = TFReaArt::zeigen(FHaupt);
        QCOMPARE(FHaupt->MdiArea->subWindowList().size(), 2);
        // The list is in order of creation, so the last entry is the reaction window and the first
        // the action window.
        QMdiSubWindow* rk = FHaupt->MdiArea->subWindowList().last();
        QCOMPARE(rk->widget(), r);
        QVERIFY(!(rk->windowFlags() & Qt::WindowMaximizeButtonHint));
        QVERIFY(!(rk->windowFlags() & Qt::WindowMinimizeButtonHint));
        QCOMPARE(FHaupt->MdiArea->subWindowList().first()->widget(), a);
        FHaupt->MdiArea->closeAllSubWindows();
        // Closed subwindows leave the list only when pending events are handled, hence the wait
        // instead of a direct check.
        QTRY_VERIFY(FHaupt->MdiArea->subWindowList().isEmpty());
    }
};

QTEST_MAIN(TstAktArt)
#include "tst_aktart.moc"

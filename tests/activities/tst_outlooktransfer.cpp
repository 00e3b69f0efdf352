// Tasks copied into the desktop calendar through the transfer window, on a
// real database with a task list of the test's own: the calendar file is
// read back, the tasks afterwards checked in the database.

#include "activities/OutlookTransfer.h"
#include "activities/dataAufg.h"
#include "activities/dataOleOffice.h"
#include "core/ApplicationGuard.h"
#include "core/Gitter.h"
#include "core/Haupt.h"
#include "core/dataGlobal.h"
#include "database/DataSet.h"
#include "platform/Shell.h"
#include "tests/activities/AufgabenBenutzer.h"
#include "tests/support/GestartetesProgramm.h"
#include "tests/support/KalenderLeser.h"

#include <QDir>
#include <QFile>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>

#include <functional>
#include <memory>

using namespace zv;
using namespace zv::test;

namespace {

// Rows the tasks refer to by number 1. Search name and name of the address differ in case, so a
// subject built from the wrong column would show.
const char* const kFixture[] = {
    "insert into ADRESS (NUMMER, SUCHNAME, NAME, KONTAKT_MERKEN) values (1, 'BÄCKER', 'Bäcker OHG', 'N')",
    "insert into VERTFIRM (NUMMER, NAME) values (1, 'Müller, Söhne')",
};

// The task list's statement: every column of the task, the address's search
// name and the firm's name.
const QString kListeSql = QStringLiteral(
    "select A.*, AD.SUCHNAME as ADRSUCHNAME, V.NAME as VERTNAME from AUFGABEN A "
    "left join ADRESS AD on AD.NUMMER = A.ADRESSNR left join VERTFIRM V on V.NUMMER = A.VERTNR "
    "order by A.TERMIN, A.NUMMER");

// How the window is worked: which rows, what afterwards.
enum class Nachher { Erledigt, ErinnerungAus, Loeschen };

} // namespace

// A test inserts its tasks, opens the list with listeOeffnen() and runs uebertragen() with a
// handler, mostly from arbeiten(), that clicks through the transfer window. Afterwards eintraege()
// gives the calendar side and spalte() or anzahl() the database side. Tasks go in before the list
// is opened, as the list is what the transfer works on.
class TstOutlookTransfer : public QObject
{
    Q_OBJECT

    std::unique_ptr<GestartetesProgramm> m_p;
    std::unique_ptr<AufzeichnendeShell> m_shell;
    std::unique_ptr<db::DataSet> m_liste;
    std::unique_ptr<QTableView> m_grid;
    std::unique_ptr<TAufgabenModell> m_modell;
    // Works the transfer window of the current run; empty between runs, when such a window is
    // simply rejected.
    std::function<int(TFOutlookTransfer&)> m_fenster;

    // Asks the program for the folder instead of building it, so the tests look where the files
    // are really written; init() makes sure the outgoing path lies inside the test environment.
    static QString ordner() { return T_dataOleOffice::_Termin_Ordner(); }
    QStringList dateien() const { return QDir(ordner()).entryList({QStringLiteral("*.ics")}, QDir::Files); }

    // The entries of the one calendar file of the run; fails the test on
    // any other number of files or a fault of the format.
    QList<QList<Eigenschaft>> eintraege()
    {
        const QStringList d = dateien();
        if (d.size() != 1) {
            // qFail marks the test as failed but does not leave it, so an empty list is returned;
            // the callers compare the size before they index the entries.
            QTest::qFail(qPrintable(QStringLiteral("%1 Kalenderdateien").arg(d.size())), __FILE__, __LINE__);
            return {};
        }
        QFile f(QDir(ordner()).filePath(d[0]));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        QStringList probleme;
        const auto e = kalenderLesen(f.readAll(), probleme);
        if (!probleme.isEmpty())
            QTest::qFail(qPrintable(probleme.join(u'\n')), __FILE__, __LINE__);
        return kalenderEintraege(e);
    }

    int aufgabe(const QString& spalten, const QString& werte)
    {
        m_p->ausfuehren(QStringLiteral("insert into AUFGABEN (%1) values (%2)").arg(spalten, werte));
        // The insert leaves NUMMER to the database. The highest number is that of the new task as
        // long as numbers rise and nothing else inserts in between.
        return m_p->gelesen(QStringLiteral("select max(NUMMER) from AUFGABEN")).toInt();
    }
    // A task of Meier from the given sender at the time, with a subject text to find it by.
    int aufgabe(const QString& absender, const QString& termin, const QString& betreffText)
    {
        // Sender and time carry their own quotes because they may be null: "Otto" becomes 'Otto',
        // a null sender becomes the bare word null. The subject text is placed between fixed
        // quotes, so it must not contain an apostrophe. Each task starts as not done with its
        // reminder on, which is what later checks measure changes against.
        return aufgabe(QStringLiteral("ABSENDER, EMPFAENGER, TERMIN, DAUER, ART, BETREFF_TEXT, ERLEDIGT, GESEHEN, ERINNERN"),
                       QStringLiteral("%1, 'Meier', %2, 1, 'Telefon', '%3', 'N', 'J', 'J'")
                           .arg(absender.isNull() ? QStringLiteral("null") : QLatin1Char('\'') + absender + QLatin1Char('\''),
                                termin.isEmpty() ? QStringLiteral("null") : QLatin1Char('\'') + termin + QLatin1Char('\''),
                                betreffText));
    }
    QString spalte(int nummer, const char* name) const
    {
        // Reads from the database, not from the open list. A missing row gives an empty text, just
        // as a null column does; loeschenNurEigene() uses this to see that a task is gone.
        return m_p->gelesen(QStringLiteral("select %1 from AUFGABEN where NUMMER = %2").arg(QLatin1String(name)).arg(nummer)).toString();
    }
    int anzahl() const { return m_p->gelesen(QStringLiteral("select count(*) from AUFGABEN")).toInt(); }

    void listeOeffnen()
    {
        // Works on the main window's own connection and transaction, so the list sees the same
        // data as the program.
        m_liste = std::make_unique<db::DataSet>(FHaupt->IBZelvaris, FHaupt->IBTransaction1);
        m_liste->setObjectName(QStringLiteral("ibAufgaben"));
        m_liste->setSelectSql(kListeSql);
        m_liste->setUpdateTable(QStringLiteral("AUFGABEN"));
        m_liste->setReadOnlyColumns({QStringLiteral("OFFLINEDS")});
        // The calculated fields are set up while the list is still closed.
        AufgabenRechenfelder(m_liste.get(), TBetreffListe::Aufgaben);
        m_liste->open();
        m_modell = std::make_unique<TAufgabenModell>(m_liste.get());
        m_grid = std::make_unique<QTableView>();
        // Several rows can be selected at once, which the grid case of auswahlInEinerDatei()
        // needs.
        m_grid->setSelectionMode(QAbstractItemView::MultiSelection);
        m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
        m_grid->setModel(m_modell.get());
        gridFolgen(m_grid.get(), m_liste.get());
    }

    // Runs the transfer on the list; the handler works the window.
    bool uebertragen(const QList<int>& markiert, std::function<int(TFOutlookTransfer&)> handler)
    {
        // The window opens inside the call below, so the handler is stored first and found by the
        // dialog callback set in init().
        m_fenster = std::move(handler);
        const bool ok = _dataAufg->_Aufgaben_To_Outlook(m_grid.get(), m_liste.get(), markiert);
        // A handler may hold references to variables of the calling test, so it must not stay
        // behind after the run.
        m_fenster = {};
        return ok;
    }

    // Builds a handler that makes the choices and presses the transfer button once. It returns the
    // window's result: Accepted if the transfer closed it, otherwise the initial value, which
    // equals Rejected.
    static std::function<int(TFOutlookTransfer&)> arbeiten(bool alle, Nachher nachher)
    {
        return [alle, nachher](TFOutlookTransfer& f) {
            (alle ? f.rbAuswahlAlle : f.rbAuswahlAuswahl)->click();
            if (nachher == Nachher::Loeschen) {
                f.rbFBTerminDelete->click();
                // Choosing to delete has to hide the options for kept tasks. If it does not, -1 is
                // returned before anything is transferred. isHidden() is asked because isVisible()
                // would also be false when merely a parent is not shown.
                if (!f.panFBTerminBehalten->isHidden())
                    return -1;
            } else {
                // Keeping is chosen first, as the two options below belong to it.
                f.rbFBTerminBehalten->click();
                (nachher == Nachher::Erledigt ? f.rbFBTerminErledigt : f.rbFBTerimeErinnerungAus)->click();
            }
            f.btnUebernahme->click();
            return f.result();
        };
    }

private slots:
    void init()
    {
        m_p = std::make_unique<GestartetesProgramm>();
        // Set before the program starts, so a dialog during the start is answered too; with no
        // handler stored yet, it is rejected.
        m_p->weiter = [this](QDialog& d) {
            if (auto* f = qobject_cast<TFOutlookTransfer*>(&d))
                return m_fenster ? m_fenster(*f) : int(QDialog::Rejected);
            return int(QDialog::Rejected);
        };
        QVERIFY(m_p->anlegen(kFixture));
        QVERIFY(m_p->starten());
        QVERIFY(FHaupt->AppGuard->CustomData().LoadFromText(kAufgabenRechte));
        // The tests' own tasks are those with this name as sender; deleting depends on it.
        FHaupt->UserName = QStringLiteral("Meier");
        // Stops the test before any calendar file could land outside the temporary environment.
        QVERIFY(_dataGlobal->AusgangsdokumentePfad.startsWith(m_p->umgebung.pfad()));
        m_shell = std::make_unique<AufzeichnendeShell>();
    }

    void cleanup()
    {
        // View, model and list point to one another without owning, so they go from the outside
        // in. The program goes last because the list uses its database connection.
        m_grid.reset();
        m_modell.reset();
        m_liste.reset();
        m_shell.reset();
        m_p.reset();
    }

    // The appointment's texts from one task: kind, address, firm, subject
    // and task in the subject; the task line and the plain task text in the
    // body; sender and recipient as the place; the duration in hours.
    void texte_data()
    {
        QTest::addColumn<QString>("spalten");
        QTest::addColumn<QString>("werte");
        QTest::addColumn<QString>("betreff");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("minuten");
        QTest::addColumn<bool>("erinnern");
        const QString spalten = QStringLiteral(
            "ABSENDER, EMPFAENGER, ADRESSNR, VERTNR, TERMIN, DAUER, ART, BETREFF_KZ, BETREFF_TEXT, AUFGABE_KZ, AUFGABE_TEXT, "
            "ERLEDIGT, GESEHEN, ERINNERN");
        // The kind is put in capitals, subject code 2 appears as "Angebot" followed by the free
        // text, and task code 2 as "nachfragen", which also forms the body. Two hours give 120
        // minutes.
        QTest::newRow("Telefon mit Codes")
            << spalten << "'Otto', 'Meier', 1, null, '2026-07-01 10:00:00', 2, 'Telefon', 2, '4711', 2, null, 'N', 'J', 'J'"
            << "TELEFON: Adresse: BÄCKER Betreff: Angebot 4711 Aufgabe: nachfragen"
            << "Aufgabe: nachfragen\n" << 120 << true;
        // Codes of 0 with empty texts leave out the subject and task parts altogether, though the
        // space after the firm stays and the body is a lone newline. No duration means 0 minutes
        // and so no end.
        QTest::newRow("ohne Codes und Texte")
            << spalten << "'Otto', 'Meier', null, 1, '2026-07-01 10:00:00', null, 'Besuch', 0, '', 0, '', 'N', 'J', 'N'"
            << "BESUCH: Vertretung: Müller, Söhne " << "\n" << 0 << false;
        // An empty kind drops the prefix. The formatted task text goes only into the body, with
        // tags removed and each paragraph on its own line, while the subject keeps just the label.
        // 1.5 hours give 90 minutes.
        QTest::newRow("Dauer 1,5 und formatierter Text")
            << spalten
            << "'Otto', 'Meier', null, null, '2026-07-01 10:00:00', 1.5, '', null, null, null, "
               "'<p>Muster <b>mitnehmen</b>; bitte</p><p>Zweite, Zeile \\ Ende</p>', 'N', 'J', 'J'"
            << "Aufgabe: " << "Aufgabe: \nMuster mitnehmen; bitte\nZweite, Zeile \\ Ende" << 90 << true;
    }

    void texte()
    {
        QFETCH(QString, spalten);
        QFETCH(QString, werte);
        QFETCH(QString, betreff);
        QFETCH(QString, text);
        QFETCH(int, minuten);
        QFETCH(bool, erinnern);
        const int nummer = aufgabe(spalten, werte);
        listeOeffnen();
        QVERIFY(uebertragen({nummer}, arbeiten(false, Nachher::ErinnerungAus)));
        // One window in total, so no error window came up either.
        QCOMPARE(m_p->fenster, QStringList{"FOutlookTransfer"});

        const auto e = eintraege();
        QCOMPARE(e.size(), 1);
        QCOMPARE(wert(e[0], "SUMMARY"), betreff);
        QCOMPARE(wert(e[0], "DESCRIPTION"), text);
        QCOMPARE(wert(e[0], "LOCATION"), QStringLiteral("von Otto für Meier"));
        const QDateTime beginn(QDate(2026, 7, 1), QTime(10, 0));
        // The task's time is taken as local time, and the expected text is converted on the same
        // machine, so the check holds in every time zone.
        const auto utc = [](const QDateTime& t) { return t.toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'")); };
        QCOMPARE(wert(e[0], "DTSTART"), utc(beginn));
        // A property that is not there is read back as "<fehlt>", which is expected when the
        // duration is 0.
        QCOMPARE(wert(e[0], "DTEND"), minuten > 0 ? utc(beginn.addSecs(minuten * 60)) : QStringLiteral("<fehlt>"));
        QCOMPARE(namen(e[0]).contains(QStringLiteral("TRIGGER")), erinnern);
        QCOMPARE(spalte(nummer, "ERINNERN"), QStringLiteral("N"));
        QCOMPARE(spalte(nummer, "ERLEDIGT"), QStringLiteral("N"));
    }

    // The marked tasks in the order of marking (or the rows selected in the
    // grid, from the top) go into one file that is handed over once; only
    // they change, in the way chosen.
    void auswahlInEinerDatei_data()
    {
        QTest::addColumn<bool>("imGitter");
        QTest::addColumn<int>("nachher");
        QTest::newRow("Markierreihenfolge, erledigt") << false << int(Nachher::Erledigt);
        QTest::newRow("Markierreihenfolge, Erinnerung aus") << false << int(Nachher::ErinnerungAus);
        QTest::newRow("im Gitter gewählt, erledigt") << true << int(Nachher::Erledigt);
    }

    void auswahlInEinerDatei()
    {
        QFETCH(bool, imGitter);
        QFETCH(int, nachher);
        const int a = aufgabe(QStringLiteral("Meier"), QStringLiteral("2026-07-01 09:00:00"), QStringLiteral("A"));
        const int b = aufgabe(QStringLiteral("Otto"), QStringLiteral("2026-07-02 09:00:00"), QStringLiteral("B"));
        const int c = aufgabe(QStringLiteral("Otto"), QStringLiteral("2026-07-03 09:00:00"), QStringLiteral("C"));
        listeOeffnen();
        // Puts the list on the task that is not transferred, so the last check can tell whether
        // the run returned to it.
        m_liste->locate(QStringLiteral("NUMMER"), b);
        // The reverse of the list's order by date, so that following the marks and following the
        // list give different files.
        QList<int> markiert{c, a};
        if (imGitter) {
            m_grid->selectionModel()->clearSelection();
            // The lower row is selected before the upper one; the file must still begin with the
            // upper one, A.
            m_grid->selectionModel()->select(m_modell->index(2, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
            m_grid->selectionModel()->select(m_modell->index(0, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
            // With no marked numbers left, the selection in the grid decides.
            markiert.clear();
        }
        QVERIFY(uebertragen(markiert, arbeiten(false, Nachher(nachher))));

        const auto e = eintraege();
        QCOMPARE(e.size(), 2);
        const QStringList reihenfolge{wert(e[0], "SUMMARY"), wert(e[1], "SUMMARY")};
        // Two spaces follow the label because these tasks have no subject code: its place stays
        // empty and the free text comes after it, as in "Betreff:  A ".
        const QString erster = QStringLiteral("TELEFON: Betreff:  %1 ");
        const QString zuerst = imGitter ? QStringLiteral("A") : QStringLiteral("C");
        const QString dann = imGitter ? QStringLiteral("C") : QStringLiteral("A");
        QCOMPARE(reihenfolge, QStringList({erster.arg(zuerst), erster.arg(dann)}));
        QVERIFY(wert(e[0], "UID") != wert(e[1], "UID"));
        QCOMPARE(m_shell->geoeffnet, QList<QUrl>{QUrl::fromLocalFile(QDir(ordner()).filePath(dateien()[0]))});

        const bool erledigt = Nachher(nachher) == Nachher::Erledigt;
        // A task marked as done is checked for that alone; with the reminder switched off, it must
        // also still be open.
        for (int n : {a, c}) {
            if (erledigt) {
                QCOMPARE(spalte(n, "ERLEDIGT"), QStringLiteral("J"));
            } else {
                QCOMPARE(spalte(n, "ERINNERN"), QStringLiteral("N"));
                QCOMPARE(spalte(n, "ERLEDIGT"), QStringLiteral("N"));
            }
        }
        // The task left out keeps both of its starting values.
        QCOMPARE(spalte(b, "ERLEDIGT"), QStringLiteral("N"));
        QCOMPARE(spalte(b, "ERINNERN"), QStringLiteral("J"));
        // The list stays on the row it was on.
        QCOMPARE(m_liste->value(QStringLiteral("NUMMER")).toInt(), b);
    }

    // "Alle Datensätze" with "löschen" transfers every row once and empties the list.
    void alleLoeschenLeertDieListe()
    {
        // A braced list is evaluated from left to right, so the numbers rise in this order. A and
        // B share a time and are sorted by number. B has no sender, and its deletion below shows
        // that such a task counts as deletable for anyone.
        const QList<int> nummern{aufgabe(QStringLiteral("Meier"), QStringLiteral("2026-07-01 09:00:00"), QStringLiteral("A")),
                                 aufgabe(QString(), QStringLiteral("2026-07-01 09:00:00"), QStringLiteral("B")),
                                 aufgabe(QStringLiteral("Meier"), QStringLiteral("2026-07-02 09:00:00"), QStringLiteral("C"))};
        listeOeffnen();
        QVERIFY(uebertragen({}, arbeiten(true, Nachher::Loeschen)));
        // Rows vanish while the list is worked through, so a count of three shows that none was
        // skipped or taken twice.
        QCOMPARE(eintraege().size(), 3);
        QCOMPARE(m_shell->geoeffnet.size(), 1);
        QCOMPARE(m_liste->recordCount(), 0);
        QCOMPARE(anzahl(), 0);
        QCOMPARE(m_p->fenster, QStringList{"FOutlookTransfer"});
        // No message, since nobody else's task had to be kept.
        QVERIFY(m_p->prompts.messages().isEmpty());
    }

    // "löschen" keeps another creator's task, reminder off, and names the
    // count once; a task without a date cannot become an appointment and
    // stays as it was, the run going on past it.
    void loeschenNurEigene()
    {
        const int eigene = aufgabe(QStringLiteral("Meier"), QStringLiteral("2026-07-01 09:00:00"), QStringLiteral("A"));
        const int fremd1 = aufgabe(QStringLiteral("Otto"), QStringLiteral("2026-07-02 09:00:00"), QStringLiteral("B"));
        const int ohneDatum = aufgabe(QStringLiteral("Meier"), QString(), QStringLiteral("C"));
        const int fremd2 = aufgabe(QStringLiteral("Schulz"), QStringLiteral("2026-07-03 09:00:00"), QStringLiteral("D"));
        listeOeffnen();
        QVERIFY(uebertragen({}, arbeiten(true, Nachher::Loeschen)));

        // Three of the four tasks are in the file: the two of other creators are transferred even
        // though they may not be deleted.
        QCOMPARE(eintraege().size(), 3);
        QCOMPARE(m_shell->geoeffnet.size(), 1);
        QCOMPARE(spalte(eigene, "NUMMER"), QString());
        for (int n : {fremd1, fremd2}) {
            QCOMPARE(spalte(n, "ERINNERN"), QStringLiteral("N"));
            QCOMPARE(spalte(n, "ERLEDIGT"), QStringLiteral("N"));
        }
        QCOMPARE(spalte(ohneDatum, "ERINNERN"), QStringLiteral("J"));
        // Left are the two tasks of others and the one without a date.
        QCOMPARE(m_liste->recordCount(), 3);
        // The task without a date brings up the error window of the appointment routine, yet the
        // transfer as a whole still answers true.
        QCOMPARE(m_p->fenster, (QStringList{"FOutlookTransfer",
                                            "_dataOleOffice._Outlook_MakeTermin: Fehler beim Erstellen von Outloook-Termin!"}));
        const QStringList meldungen = m_p->prompts.messages();
        QCOMPARE(meldungen.size(), 1);
        // Only the tasks of other creators are counted; the one without a date stays for another
        // reason and is not among them.
        QVERIFY2(meldungen[0].startsWith(QLatin1String("2 ")), qPrintable(meldungen[0]));
        QVERIFY(meldungen[0].contains(QStringLiteral("Nur der Ersteller des Eintrags kann löschen!")));
    }

    // Nothing to transfer, or a calendar file that cannot be written: no
    // task changes, nothing is handed over, the window stays open.
    void nichtsAendertSich_data()
    {
        QTest::addColumn<bool>("alle");
        QTest::addColumn<QString>("fenster");
        QTest::addColumn<QString>("meldung");
        QTest::newRow("keine Markierung") << false << QString() << "Es wurden keine Aufgaben/Termine ausgewählt (markiert)!";
        QTest::newRow("Ordner nicht beschreibbar")
            << true << "FOutlookTransfer.btnUebernahmeClick: Fehler bei Übergabe an Outloook! Ist Outlook installiert?"
            << QString();
    }

    void nichtsAendertSich()
    {
        QFETCH(bool, alle);
        QFETCH(QString, fenster);
        QFETCH(QString, meldung);
        const int a = aufgabe(QStringLiteral("Meier"), QStringLiteral("2026-07-01 09:00:00"), QStringLiteral("A"));
        const int b = aufgabe(QStringLiteral("Meier"), QStringLiteral("2026-07-02 09:00:00"), QStringLiteral("B"));
        // A file where the folder should be stops even a privileged user.
        QVERIFY(QDir().mkpath(QFileInfo(ordner()).path()));
        // The blocking file is in place for both rows, but the one without a selection ends with a
        // message instead of an error window.
        QFile sperre(ordner());
        QVERIFY(sperre.open(QIODevice::WriteOnly));
        sperre.close();
        listeOeffnen();
        bool offen = false;
        // Wraps the usual handler to note how the window stood after the button was pressed, then
        // rejects it, as otherwise the window that stays open would keep the run from ending.
        QVERIFY(!uebertragen({}, [&](TFOutlookTransfer& f) {
            offen = arbeiten(alle, Nachher::Loeschen)(f) != int(QDialog::Accepted);
            return int(QDialog::Rejected);
        }));
        QVERIFY(offen);
        QStringList erwartet{"FOutlookTransfer"};
        if (!fenster.isEmpty())
            erwartet << fenster;
        QCOMPARE(m_p->fenster, erwartet);
        QCOMPARE(m_p->prompts.messages(), meldung.isEmpty() ? QStringList() : QStringList{meldung});
        QVERIFY(m_shell->geoeffnet.isEmpty());
        // Deleting was the choice made, so a change slipping through would show as a missing row
        // here, or as a reminder switched off below.
        QCOMPARE(anzahl(), 2);
        QCOMPARE(m_liste->recordCount(), 2);
        for (int n : {a, b})
            QCOMPARE(spalte(n, "ERINNERN"), QStringLiteral("J"));
    }

    // An empty list opens no window.
    void leereListe()
    {
        listeOeffnen();
        // No window means the handler never runs; the false answer comes from the routine itself.
        QVERIFY(!uebertragen({}, arbeiten(true, Nachher::Loeschen)));
        QVERIFY(m_p->fenster.isEmpty());
    }
};

QTEST_MAIN(TstOutlookTransfer)
#include "tst_outlooktransfer.moc"

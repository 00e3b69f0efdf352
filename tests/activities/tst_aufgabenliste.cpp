// The task list window on a real database: the filter statement, the
// creator rule, the bulk commands with a refresh that arrives while their
// box is open, the calendars and the deferred refresh.

#include "activities/Aufgaben.h"
#include "components/zubDatePicker.h"
#include <QComboBox>
#include <QLabel>
#include "activities/TerminAenderung.h"
#include "activities/dataAufg.h"
#include "components/Uhr.h"
#include "components/zubCalendar.h"
#include "core/ApplicationGuard.h"
#include "core/Haupt.h"
#include "core/dataGlobal.h"
#include "database/DataSet.h"
#include "tests/activities/AufgabenBenutzer.h"
#include "tests/support/GestartetesProgramm.h"
#include "tests/support/VorPrompts.h"

#include <QAction>
#include <QCheckBox>
#include <QFont>
#include <QItemSelectionModel>
#include <QMenu>
#include <QPushButton>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTableView>
#include <QTest>

#include <algorithm>
#include <functional>
#include <memory>

using namespace zv;

Q_DECLARE_METATYPE(zv::TAufgabenFilter)

namespace {

// Tasks of Meier (seen unless said otherwise), of Schulz while Meier
// deputises for him (10.-14.03.2025) and outside that period.
const char* const kFixture[] = {
    "insert into ADRESS (NUMMER, SUCHNAME, NAME, KONTAKT_MERKEN) values (1, 'BÄCKER', 'Bäcker OHG', 'N')",
    "insert into USERVERTRETUNG (USERNAME, VONDATUM, BISDATUM, VERTRETERNAME) values "
    "('Schulz', '2025-03-10', '2025-03-14', 'Meier')",
    "insert into AUFGABEN (NUMMER, TERMIN, ABSENDER, EMPFAENGER, ART, BETREFF_KZ, BETREFF_TEXT, ERLEDIGT, GESEHEN, ERINNERN) "
    "values (1, '2026-12-31 23:59:00', 'Meier', 'Meier', 'Telefon', 1, 'O''Brien 100%', 'N', 'J', 'N')",
    "insert into AUFGABEN (NUMMER, TERMIN, ABSENDER, EMPFAENGER, ART, BETREFF_KZ, BETREFF_TEXT, ERLEDIGT, GESEHEN, ERINNERN) "
    "values (2, '2027-01-01 00:00:00', 'Meier', 'Meier', 'Besuch', 2, 'O''Brien 1000', 'N', 'J', 'N')",
    "insert into AUFGABEN (NUMMER, TERMIN, ABSENDER, EMPFAENGER, ART, BETREFF_KZ, BETREFF_TEXT, ERLEDIGT, GESEHEN, ERINNERN) "
    "values (3, '2026-12-31 08:00:00', 'Schulz', 'Meier', 'Aufgabe', 1, 'X', 'J', 'J', 'N')",
    "insert into AUFGABEN (NUMMER, TERMIN, ABSENDER, EMPFAENGER, ADRESSNR, ART, ERLEDIGT, GESEHEN, ERINNERN) "
    "values (4, '2026-11-02 10:00:00', NULL, 'Meier', 1, 'Telefon', 'N', 'J', 'N')",
    "insert into AUFGABEN (NUMMER, TERMIN, ABSENDER, EMPFAENGER, ART, ERLEDIGT, GESEHEN, ERINNERN) "
    "values (5, '2025-03-12 09:00:00', 'Schulz', 'Schulz', 'Telefon', 'N', 'J', 'N')",
    "insert into AUFGABEN (NUMMER, TERMIN, ABSENDER, EMPFAENGER, ART, ERLEDIGT, GESEHEN, ERINNERN) "
    "values (6, '2025-03-20 09:00:00', 'Schulz', 'Schulz', 'Telefon', 'N', 'J', 'N')",
    "insert into AUFGABEN (NUMMER, TERMIN, ABSENDER, EMPFAENGER, ART, AUFGABE_TEXT, ERLEDIGT, GESEHEN, ERINNERN) "
    "values (7, '2026-12-20 09:00:00', 'Otto', 'Meier', 'Telefon', '<p>Muster <b>mitnehmen</b></p>', 'N', 'N', 'J')",
};

QList<int> nummern(db::DataSet& ds)
{
    QList<int> r;
    ds.fetchAll();
    const int f = ds.fieldIndex(QStringLiteral("NUMMER"));
    for (int z = 0; z < ds.recordCount(); ++z)
        r << ds.valueAt(z, f).toInt();
    std::sort(r.begin(), r.end());
    return r;
}

} // namespace

class TstAufgabenliste : public QObject
{
    Q_OBJECT

    std::unique_ptr<FesteUhr> m_uhr;
    std::unique_ptr<test::GestartetesProgramm> m_p;
    std::function<int(QDialog&)> m_dialog;

    int anzahl(const QString& bedingung) const
    {
        return m_p->gelesen(QStringLiteral("select count(*) from AUFGABEN where ") + bedingung).toInt();
    }

    // A list window with status "egal", no date limits and the given rows of
    // the seen list marked in that order.
    TfAufgaben* fenster()
    {
        auto* f = new TfAufgaben(FHaupt);
        f->vonTermin->SetDate(QDate());
        f->bisTermin->SetDate(QDate());
        f->cbStatus->setCurrentIndex(TAufgabenFilter::Egal);
        f->BtFilternClick();
        return f;
    }
    // The row of a task in the seen list, found without moving the cursor.
    static int zeileVon(TfAufgaben* f, int nummer)
    {
        const int feld = f->ibAufgaben->fieldIndex(QStringLiteral("NUMMER"));
        f->ibAufgaben->fetchAll();
        for (int z = 0; z < f->ibAufgaben->recordCount(); ++z)
            if (f->ibAufgaben->valueAt(z, feld).toInt() == nummer)
                return z;
        return -1;
    }
    // Marks rows as Ctrl+click does: the cursor stays where it is.
    static void markieren(TfAufgaben* f, const QList<int>& nrn)
    {
        QTableView* g = f->grdAufgabenTermine;
        for (int n : nrn)
            g->selectionModel()->select(g->model()->index(zeileVon(f, n), 0),
                                        QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }

private slots:
    void init()
    {
        m_uhr = std::make_unique<FesteUhr>(QDateTime(QDate(2026, 12, 1), QTime(12, 0)));
        m_p = std::make_unique<test::GestartetesProgramm>();
        m_p->weiter = [this](QDialog& d) { return m_dialog ? m_dialog(d) : int(QDialog::Rejected); };
        QVERIFY(m_p->anlegen(kFixture));
        QVERIFY(m_p->starten());
        QVERIFY(FHaupt->AppGuard->CustomData().LoadFromText(kAufgabenRechte));
        FHaupt->UserName = QStringLiteral("Meier");
        Dialog_Rueckgabe.clear();
        m_dialog = {};
    }

    void cleanup()
    {
        for (auto* f : FHaupt->findChildren<TfAufgaben*>())
            delete f;
        m_dialog = {};
        m_p.reset();
        m_uhr.reset();
    }

    // The seen list's statement under each criterion; values with quotes and
    // "%" are compared as they are.
    void filter_data()
    {
        QTest::addColumn<TAufgabenFilter>("filter");
        QTest::addColumn<QList<int>>("erwartet");
        const auto f = [](auto aendern) {
            TAufgabenFilter x;
            x.Empfaenger = QStringLiteral("Meier");
            x.Status = TAufgabenFilter::Egal;
            aendern(x);
            return x;
        };
        QTest::newRow("egal: offen und erledigt, vertretene Zeit") << f([](auto&) {}) << QList<int>{1, 2, 3, 4, 5};
        QTest::newRow("unerledigt") << f([](auto& x) { x.Status = TAufgabenFilter::Unerledigt; }) << QList<int>{1, 2, 4, 5};
        QTest::newRow("erledigt") << f([](auto& x) { x.Status = TAufgabenFilter::Erledigt; }) << QList<int>{3};
        QTest::newRow("bis 31.12. mit 23:59") << f([](auto& x) { x.Bis = QDate(2026, 12, 31); }) << QList<int>{1, 3, 4, 5};
        QTest::newRow("vom 31.12.") << f([](auto& x) { x.Von = QDate(2026, 12, 31); }) << QList<int>{1, 2, 3};
        QTest::newRow("Tagestermine 31.12.") << f([](auto& x) {
            x.NurTagestermine = true;
            x.Tagesdatum = QDate(2026, 12, 31);
        }) << QList<int>{1, 3};
        QTest::newRow("Betreff-Text mit Hochkomma und %")
            << f([](auto& x) { x.BetreffText = QStringLiteral("O'Brien 100%"); }) << QList<int>{1};
        QTest::newRow("% ist kein Platzhalter") << f([](auto& x) { x.BetreffText = QStringLiteral("O'Brien%"); }) << QList<int>{};
        QTest::newRow("Betreff") << f([](auto& x) { x.BetreffKz = 2; }) << QList<int>{2};
        QTest::newRow("Absender") << f([](auto& x) { x.Absender = QStringLiteral("Schulz"); }) << QList<int>{3, 5};
        QTest::newRow("Empfänger Schulz: ohne Meiers") << f([](auto& x) { x.Empfaenger = QStringLiteral("Schulz"); })
                                                         << QList<int>{5, 6};
        QTest::newRow("Empfänger Otto: nichts gesehen") << f([](auto& x) { x.Empfaenger = QStringLiteral("Otto"); })
                                                          << QList<int>{};
    }
    void filter()
    {
        QFETCH(TAufgabenFilter, filter);
        QFETCH(QList<int>, erwartet);
        db::DataSet ds(FHaupt->IBZelvaris, FHaupt->IBTransaction1);
        const TAufgabenAbfrage a = aufgabenAbfrage(filter, true);
        ds.setSelectSql(a.Sql);
        a.binden(ds);
        ds.open();
        QCOMPARE(nummern(ds), erwartet);
        QVERIFY(!a.Sql.contains(QStringLiteral("Brien")));
    }

    // The new list: unseen tasks of the recipient only, whatever the filter.
    void neueListe()
    {
        TfAufgaben* f = fenster();
        QCOMPARE(nummern(*f->ibAufgabenNeu), QList<int>{7});
        QCOMPARE(f->lAnzahlAufgabenNeu->text(), QStringLiteral("1"));
        // The rich task text shows as its words.
        const int spalte = f->mdAufgabenNeu->spalteVon(QStringLiteral("AUFGABE_TEXT"));
        QCOMPARE(f->mdAufgabenNeu->index(0, spalte).data().toString(), QStringLiteral("Muster mitnehmen"));
        QCOMPARE(_dataGlobal->AufgabenFensterAnzahl, 1);
        f->close();
        QCOMPARE(_dataGlobal->AufgabenFensterAnzahl, 0);
    }

    // A task stored without a date lies before every "bis": the window's
    // first filter shows it first, marked as overdue, a due reminder bold;
    // a "vom" or a day leaves it out.
    void ohneTerminZuerst()
    {
        m_p->ausfuehren(QStringLiteral("insert into AUFGABEN (NUMMER, TERMIN, ABSENDER, EMPFAENGER, ART, ERLEDIGT, GESEHEN, ERINNERN) "
                                       "values (8, null, 'Meier', 'Meier', 'Telefon', 'N', 'J', 'J')"));
        auto* f = new TfAufgaben(FHaupt);
        QVERIFY(f->bisTermin->GetDate().isValid());
        QCOMPARE(nummern(*f->ibAufgaben), (QList<int>{1, 2, 4, 5, 8}));
        const int spalte = f->mdAufgaben->spalteVon(QStringLiteral("TERMIN"));
        const QModelIndex termin = f->mdAufgaben->index(0, spalte);
        QCOMPARE(f->ibAufgaben->valueAt(0, f->ibAufgaben->fieldIndex(QStringLiteral("NUMMER"))).toInt(), 8);
        QCOMPARE(termin.data().toString(), QStringLiteral(" Termin fehlt"));
        QCOMPARE(termin.data(Qt::ForegroundRole), QVariant(QColor(Qt::red)));
        QVERIFY(termin.data(Qt::FontRole).value<QFont>().bold());

        f->vonTermin->SetDate(QDate(2020, 1, 1));
        f->BtFilternClick();
        QVERIFY(!nummern(*f->ibAufgaben).contains(8));
        f->vonTermin->SetDate(QDate());
        f->cbNurTagesTermine->click();
        QVERIFY(!nummern(*f->ibAufgaben).contains(8));
    }

    // Only tasks without sender or of the user may be deleted; one foreign
    // task among the marked ones keeps them all.
    void ersteller()
    {
        TfAufgaben* f = fenster();
        markieren(f, {1, 3});
        f->loeschen(false);
        QCOMPARE(m_p->prompts.messages(), QStringList{QStringLiteral("Nur der Ersteller des Eintrags kann löschen!")});
        QCOMPARE(anzahl(QStringLiteral("NUMMER in (1, 3)")), 2);

        f->grdAufgabenTermine->clearSelection();
        markieren(f, {4});
        m_p->prompts.answer(PromptButton::Yes);
        f->loeschen(false);
        QCOMPARE(anzahl(QStringLiteral("NUMMER = 4")), 0);

        f->grdAufgabenTermine->clearSelection();
        f->loeschen(false);
        QCOMPARE(m_p->prompts.messages().last(), QStringLiteral("bitte erst einen Termin markieren."));
    }

    // Delete and re-date take the marked tasks before their box opens: a
    // refresh that arrives meanwhile clears the marks but changes nothing
    // about which tasks are hit.
    void sammelbefehleMitAktualisierung()
    {
        TfAufgaben* f = fenster();
        markieren(f, {2, 1});
        QCOMPARE(f->markierte(false), (QList<int>{2, 1}));
        // A refresh asked for while the question is shown.
        test::VorPrompts fragen;
        fragen.vorher = [f](const PromptRequest& r) {
            if (r.kind != PromptKind::Question)
                return;
            TfAufgaben::alleAktualisieren();
            QVERIFY(f->markierte(false).size() == 2); // deferred, not run inside the command
        };
        m_p->prompts.answer(PromptButton::Yes);
        f->loeschen(false);
        QCOMPARE(m_p->prompts.messages().last(), QStringLiteral("sollen alle markierten Aufgaben/Termine gelöscht werden ?"));
        QCOMPARE(anzahl(QStringLiteral("NUMMER in (1, 2)")), 0);
        QCOMPARE(anzahl(QStringLiteral("NUMMER in (3, 4, 5, 6, 7)")), 5);
        QVERIFY(f->markierte(false).isEmpty());

        markieren(f, {4, 5});
        m_dialog = [f](QDialog& d) {
            auto* t = qobject_cast<TFTerminAenderung*>(&d);
            if (!t)
                return int(QDialog::Rejected);
            TfAufgaben::alleAktualisieren();
            t->Termin->SetDate(QDate(2027, 2, 1));
            t->BtAendernClick();
            return int(QDialog::Accepted);
        };
        f->mehrereAendern(false);
        QCOMPARE(anzahl(QStringLiteral("TERMIN = '2027-02-01 00:00:00'")), 2);
        QCOMPARE(anzahl(QStringLiteral("NUMMER in (4, 5) and TERMIN = '2027-02-01 00:00:00'")), 2);
    }

    // One marked task is deleted even when the cursor stands on another row.
    void einMarkierterNichtDerAktuelle()
    {
        TfAufgaben* f = fenster();
        markieren(f, {4});
        QTableView* g = f->grdAufgabenTermine;
        g->selectionModel()->setCurrentIndex(g->model()->index(zeileVon(f, 1), 1), QItemSelectionModel::NoUpdate);
        QCOMPARE(f->ibAufgaben->value(QStringLiteral("NUMMER")).toInt(), 1);
        QCOMPARE(f->markierte(false), QList<int>{4});
        m_p->prompts.answer(PromptButton::Yes);
        f->loeschen(false);
        QCOMPARE(m_p->prompts.messages().last(), QStringLiteral("soll der Termin 02.11.2026 10:00:00 gelöscht werden ?"));
        QCOMPARE(anzahl(QStringLiteral("NUMMER = 4")), 0);
        QCOMPARE(anzahl(QStringLiteral("NUMMER = 1")), 1);
    }

    // A refresh asked for while the editor is open waits until it closes.
    void aufgeschobeneAktualisierung()
    {
        TfAufgaben* f = fenster();
        const int vorher = f->ibAufgaben->recordCount();
        bool geprueft = false;
        m_dialog = [&](QDialog&) {
            test::GestartetesProgramm::ausfuehren(QStringLiteral(
                "insert into AUFGABEN (NUMMER, TERMIN, ABSENDER, EMPFAENGER, ART, ERLEDIGT, GESEHEN, ERINNERN) "
                "values (20, '2026-12-24 10:00:00', 'Meier', 'Meier', 'Telefon', 'N', 'J', 'N')"));
            TfAufgaben::alleAktualisieren();
            TfAufgaben::alleAktualisieren();
            geprueft = f->ibAufgaben->recordCount() == vorher;
            return int(QDialog::Rejected);
        };
        QVERIFY(f->ibAufgaben->locate(QStringLiteral("NUMMER"), 1));
        f->bearbeiten(false);
        QVERIFY(geprueft);
        QCOMPARE(f->ibAufgaben->recordCount(), vorher + 1);
    }

    // The calendars show the month of the row in the middle and its
    // neighbours across the turn of the year; marked days carry the hints.
    void kalender_data()
    {
        QTest::addColumn<int>("nummer");
        QTest::addColumn<QDate>("erster");
        QTest::addColumn<QDate>("dritter");
        QTest::newRow("Januar") << 2 << QDate(2026, 12, 1) << QDate(2027, 2, 1);
        QTest::newRow("Dezember") << 1 << QDate(2026, 11, 1) << QDate(2027, 1, 1);
    }
    void kalender()
    {
        QFETCH(int, nummer);
        QFETCH(QDate, erster);
        QFETCH(QDate, dritter);
        TfAufgaben* f = fenster();
        QTableView* g = f->grdAufgabenTermine;
        g->selectionModel()->setCurrentIndex(g->model()->index(zeileVon(f, nummer), 1), QItemSelectionModel::ClearAndSelect);
        const QDate termin = f->ibAufgaben->value(QStringLiteral("TERMIN")).toDate();
        QCOMPARE(f->LMDCalendar2->Date(), termin);
        QCOMPARE(QDate(f->LMDCalendar2->Year(), f->LMDCalendar2->Month(), 1), QDate(termin.year(), termin.month(), 1));
        QCOMPARE(QDate(f->LMDCalendar1->Year(), f->LMDCalendar1->Month(), 1), erster);
        QCOMPARE(QDate(f->LMDCalendar3->Year(), f->LMDCalendar3->Month(), 1), dritter);

        // Choosing a day moves the list to its first task; the marks give the hints.
        f->tagGewaehlt(1, QDate(2026, 12, 31));
        QCOMPARE(f->ibAufgaben->value(QStringLiteral("NUMMER")).toInt(), 3);
        QCOMPARE(f->termine().value(QDate(2026, 12, 31)), (QStringList{QStringLiteral("08:00/X"), QStringLiteral("23:59/O'Brien 100%")}));
        f->tagGewaehlt(1, QDate(2026, 6, 1));
        QCOMPARE(f->ibAufgaben->value(QStringLiteral("NUMMER")).toInt(), 3);
    }

    // Each pop-up menu follows the row of its own list; Ctrl+Del keeps the
    // creator rule; commands whose window is not connected stay disabled.
    void menuesUndTasten()
    {
        TfAufgaben* f = fenster();
        QTableView* g = f->grdAufgabenTermine;
        g->selectionModel()->setCurrentIndex(g->model()->index(zeileVon(f, 4), 1), QItemSelectionModel::ClearAndSelect);
        const auto zustand = [](QMenu* m, const char* name) {
            emit m->aboutToShow();
            return m->findChild<QAction*>(QLatin1String(name))->isEnabled();
        };
        QVERIFY(zustand(f->PopupAufgaben, "mnuAdresseAnzeigen"));
        QVERIFY(!zustand(f->PopupAufgabenNeu, "mnuAdresseAnzeigen"));
        QVERIFY(!zustand(f->PopupAufgaben, "mnuMehrereAendern"));
        markieren(f, {1});
        QVERIFY(zustand(f->PopupAufgaben, "mnuMehrereAendern"));
        QVERIFY(!zustand(f->PopupAufgaben, "mnuVertretungAnzeigen"));
        QVERIFY(f->btnDrucken->isEnabled()); // the program connects printing
        QVERIFY(f->btnOutlookTransfer->isEnabled()); // the program connects the calendar transfer
        // A change in the seen list enables its "Speichern", which saves it.
        QVERIFY(!f->BtSpeichern->isEnabled());
        QVERIFY(f->mdAufgaben->setData(f->mdAufgaben->index(zeileVon(f, 4), f->mdAufgaben->spalteVon(QStringLiteral("ERLEDIGT"))),
                                       Qt::Checked, Qt::CheckStateRole));
        QVERIFY(f->BtSpeichern->isEnabled());
        f->BtSpeichern->click();
        QVERIFY(!f->BtSpeichern->isEnabled());
        QCOMPARE(m_p->gelesen(QStringLiteral("select ERLEDIGT || GESEHEN || ERINNERN from AUFGABEN where NUMMER = 4")).toString(),
                 QStringLiteral("JJN"));

        g->selectionModel()->setCurrentIndex(g->model()->index(zeileVon(f, 3), 1), QItemSelectionModel::ClearAndSelect);
        QTest::keyClick(g, Qt::Key_Delete, Qt::ControlModifier);
        QCOMPARE(m_p->prompts.messages().last(), QStringLiteral("Nur der Ersteller des Eintrags kann löschen!"));
        QCOMPARE(anzahl(QStringLiteral("NUMMER = 3")), 1);
        g->selectionModel()->setCurrentIndex(g->model()->index(zeileVon(f, 1), 1), QItemSelectionModel::ClearAndSelect);
        QTest::keyClick(g, Qt::Key_Delete, Qt::ControlModifier);
        QCOMPARE(anzahl(QStringLiteral("NUMMER = 1")), 0);
    }

    // The menu opens one list; a second call while it is open opens none.
    void menue()
    {
        QAction* punkt = FHaupt->findChild<QAction*>(QStringLiteral("mnuAufgabenTermine"));
        QVERIFY(punkt);
        punkt->trigger();
        punkt->trigger();
        QCOMPARE(FHaupt->findChildren<TfAufgaben*>().size(), 1);
        QCOMPARE(_dataGlobal->AufgabenFensterAnzahl, 1);
        QPointer<TfAufgaben> f = FHaupt->findChildren<TfAufgaben*>().first();
        QCOMPARE(f->cbUser_Empfaenger->currentText(), QStringLiteral("Meier"));
        f->close();
        QCOMPARE(_dataGlobal->AufgabenFensterAnzahl, 0);
    }
};

QTEST_MAIN(TstAufgabenliste)
#include "tst_aufgabenliste.moc"

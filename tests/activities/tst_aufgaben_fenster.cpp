// The task editor, the deputies window, the date dialog and the task
// commands of the address window, driven through the prompt responder on a
// real database.

#include "activities/AufgabeDetail.h"
#include "activities/AufgabenVertret.h"
#include "activities/TerminAenderung.h"
#include "activities/dataAufg.h"
#include "components/TextEditor.h"
#include "addresses/Adressen.h"
#include "components/Uhr.h"
#include "components/zubCalendar.h"
#include "core/ApplicationGuard.h"
#include "core/Haupt.h"
#include "database/DataSet.h"
#include "tests/activities/AufgabenBenutzer.h"
#include "tests/support/GestartetesProgramm.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableView>
#include <QTest>

#include <functional>
#include <memory>

using namespace zv;

namespace {


const char* const kFixture[] = {
    "insert into ADRESS (NUMMER, SUCHNAME, NAME, KONTAKT_MERKEN) values (1, 'BÄCKER', 'Bäcker OHG', 'N')",
    "insert into USERDATEN (USERNAME, NAME, AUFGABENTIMER, AUFGABENERINNERUNGSTON) values ('Meier', 'Eva Meier', 60, 'N')",
    "insert into USERVERTRETUNG (USERNAME, VONDATUM, BISDATUM, VERTRETERNAME) values "
    "('Schulz', '2025-03-10', '2025-03-14', 'Meier')",
    "insert into USERVERTRETUNG (USERNAME, VONDATUM, BISDATUM, VERTRETERNAME) values "
    "('Otto', '2025-01-02', '2025-01-05', 'Meier')",
    "insert into USERVERTRETUNG (USERNAME, VONDATUM, BISDATUM, VERTRETERNAME) values "
    "('Schulz', '2025-02-01', '2025-02-03', 'Otto')",
};

const QString kKopienFrage = QStringLiteral("Es wurden weitere Empfänger eingetragen, deren\r\nAufgaben aber nocht nicht erstellt "
                                            "wurden.\r\nAufgaben jetzt erstellen?");

} // namespace

class TstAufgabenFenster : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::GestartetesProgramm> m_p;
    std::function<int(TFAufgabeDetail&)> m_editor;

    QVariant wert(int nummer, const char* spalte) const
    {
        return m_p->gelesen(QStringLiteral("select %1 from AUFGABEN where NUMMER = %2").arg(QLatin1String(spalte)).arg(nummer));
    }
    int anzahl(const QString& bedingung) const
    {
        return m_p->gelesen(QStringLiteral("select count(*) from AUFGABEN where ") + bedingung).toInt();
    }
    int letzteNummer() const { return m_p->gelesen(QStringLiteral("select max(NUMMER) from AUFGABEN")).toInt(); }

    // Runs the editor on a task through the service; the handler works it.
    void bearbeiten(int nummer, std::function<int(TFAufgabeDetail&)> handler)
    {
        m_editor = std::move(handler);
        _dataAufg->_Aufgabe_Bearbeiten(nummer, nummer == -1 ? QStringLiteral("Besuch") : QString(), nummer == -1 ? 1 : 0, 0, 0, 0,
                                       QDateTime(), QString(), QString());
        m_editor = {};
    }

    static void empfaengerWaehlen(TFAufgabeDetail& e, const QString& name)
    {
        const int i = e.CBEmpfaenger->findText(name);
        e.CBEmpfaenger->setCurrentIndex(i);
        emit e.CBEmpfaenger->activated(i);
    }

    static void weitereWaehlen(TFAufgabeDetail& e, const QStringList& namen)
    {
        for (const QString& n : namen)
            e.lpEmpfaengerAuswahl->findItems(n, Qt::MatchExactly).first()->setSelected(true);
        e.btnEmpfaengerAuswahl->click();
    }

    static QStringList eintraege(const QListWidget* l)
    {
        QStringList namen;
        for (int i = 0; i < l->count(); ++i)
            namen << l->item(i)->text();
        return namen;
    }

    int questions() const
    {
        int n = 0;
        for (const PromptRecord& r : m_p->prompts.shown)
            n += r.kind == PromptKind::Question;
        return n;
    }

private slots:
    void init()
    {
        m_p = std::make_unique<test::GestartetesProgramm>();
        m_p->weiter = [this](QDialog& d) {
            if (auto* e = qobject_cast<TFAufgabeDetail*>(&d))
                return m_editor ? m_editor(*e) : int(QDialog::Rejected);
            // The rich-text editor: new text, "Speichern und schließen".
            if (auto* t = qobject_cast<components::TFTextEditor*>(&d)) {
                t->setzeHtml(QStringLiteral("<p>Muster <b>mitnehmen</b></p>"));
                t->aktionSpeichernSchliessen()->trigger();
                return t->result();
            }
            return int(QDialog::Rejected);
        };
        QVERIFY(m_p->anlegen(kFixture));
        QVERIFY(m_p->starten());
        QVERIFY(FHaupt->AppGuard->CustomData().LoadFromText(kAufgabenRechte));
        FHaupt->UserName = QStringLiteral("Meier");
        Dialog_Rueckgabe.clear();
    }

    void cleanup()
    {
        m_p.reset();
    }

    // A new task at 14:37:45 is stored at 14:37:00; the overlap with an open
    // task is warned about, and the task is saved all the same.
    void neuMitUeberschneidung()
    {
        m_p->ausfuehren(QStringLiteral("insert into AUFGABEN (ABSENDER, EMPFAENGER, TERMIN, DAUER, ART, ERLEDIGT, GESEHEN) "
                                       "values ('Otto', 'Meier', '2025-03-12 14:00:00', 1, 'Telefon', 'N', 'J')"));
        const int vorher = letzteNummer();
        bearbeiten(-1, [](TFAufgabeDetail& e) {
            e.cbTermin->setDateTime(QDateTime(QDate(2025, 3, 12), QTime(14, 37, 45)));
            QTest::keyClicks(e.dbBetreffText, QStringLiteral("AB-7"));
            e.btnOK->click();
            return e.result();
        });
        const int nummer = letzteNummer();
        QVERIFY(nummer > vorher);
        QCOMPARE(wert(nummer, "TERMIN").toDateTime(), QDateTime(QDate(2025, 3, 12), QTime(14, 37)));
        QCOMPARE(wert(nummer, "BETREFF_TEXT").toString(), QStringLiteral("AB-7"));
        QCOMPARE(wert(nummer, "ART").toString(), QStringLiteral("Besuch"));
        QCOMPARE(wert(nummer, "ADRESSNR").toInt(), 1);
        QCOMPARE(wert(nummer, "ABSENDER").toString(), QStringLiteral("Meier"));
        QCOMPARE(wert(nummer, "DAUER").toDouble(), 0.0);
        QCOMPARE(m_p->prompts.messages(),
                 QStringList{"Achtung\r\nDer neue Termin überschneidet sich mit einem bereits bestehenden Termin!"});
    }

    // Saving a task in the editor reads the main window's counters again.
    void zaehlerNachSpeichern()
    {
        FHaupt->_Statusanzeige_Termine();
        const int unerledigt = FHaupt->AnzUnerledigt;
        bearbeiten(-1, [](TFAufgabeDetail& e) {
            e.cbTermin->setDateTime(Jetzt().addDays(-1));
            e.btnOK->click();
            return e.result();
        });
        QCOMPARE(wert(letzteNummer(), "EMPFAENGER").toString(), QStringLiteral("Meier"));
        QCOMPARE(FHaupt->AnzUnerledigt, unerledigt + 1);
    }

    // F2 opens the rich-text editor on the task text; its text is saved with the task.
    void texteditorMitF2()
    {
        bearbeiten(-1, [](TFAufgabeDetail& e) {
            e.btnOK->setFocus();
            QTest::keyClick(&e, Qt::Key_F2);
            e.btnOK->click();
            return e.result();
        });
        QCOMPARE(m_p->fenster, (QStringList{"FAufgabeDetail", "TFTextEditor"}));
        const QString text = wert(letzteNummer(), "AUFGABE_TEXT").toString();
        QVERIFY2(text.contains(QLatin1String("<b>mitnehmen</b>")) || text.contains(QLatin1String("font-weight")), qPrintable(text));
        QVERIFY(text.contains(QLatin1String("Muster")));
    }

    void invarianten_data()
    {
        QTest::addColumn<QString>("empfaenger");
        QTest::addColumn<bool>("erledigt");
        QTest::addColumn<QString>("gesehen");
        QTest::addColumn<QString>("erinnern");
        QTest::newRow("an sich selbst") << "Meier" << false << "J" << "J";
        QTest::newRow("an einen anderen") << "Schulz" << false << "N" << "J";
        QTest::newRow("erledigt") << "Schulz" << true << "J" << "N";
    }

    void invarianten()
    {
        QFETCH(QString, empfaenger);
        QFETCH(bool, erledigt);
        QFETCH(QString, gesehen);
        QFETCH(QString, erinnern);
        QStringList verfuegbar, gewaehlt;
        bearbeiten(-1, [&](TFAufgabeDetail& e) {
            weitereWaehlen(e, {empfaenger == QLatin1String("Meier") ? QStringLiteral("Otto") : empfaenger});
            empfaengerWaehlen(e, empfaenger);
            if (erledigt)
                e.cbErledigt->click();
            verfuegbar = eintraege(e.lpEmpfaengerAuswahl);
            gewaehlt = eintraege(e.lpEmpfaengerList);
            e.btnOK->click();
            return e.result();
        });
        // The recipient is in neither list of further recipients.
        QVERIFY(!verfuegbar.contains(empfaenger));
        QVERIFY(!gewaehlt.contains(empfaenger));
        const int nummer = letzteNummer();
        QCOMPARE(wert(nummer, "EMPFAENGER").toString(), empfaenger);
        QCOMPARE(wert(nummer, "GESEHEN").toString(), gesehen);
        QCOMPARE(wert(nummer, "ERINNERN").toString(), erinnern);
    }

    // Saving asks once for the copies; they are made for the number the
    // database gave the new task, and a later save asks no more.
    void kopienBeimSpeichern()
    {
        m_p->prompts.answer(PromptButton::Yes);
        bearbeiten(-1, [](TFAufgabeDetail& e) {
            e.cbTermin->setDateTime(QDateTime(QDate(2025, 3, 20), QTime(9, 0)));
            weitereWaehlen(e, {QStringLiteral("Schulz"), QStringLiteral("Otto")});
            e.btnOK->click();
            return e.result();
        });
        const int nummer = m_p->gelesen(QStringLiteral("select min(NUMMER) from AUFGABEN")).toInt();
        QCOMPARE(anzahl(QStringLiteral("1 = 1")), 3);
        QCOMPARE(wert(nummer, "EMPFAENGER").toString(), QStringLiteral("Meier"));
        QCOMPARE(wert(nummer, "EMPFAENGERLIST").toString(), QStringLiteral("Otto\r\nSchulz"));
        QCOMPARE(wert(nummer, "EMPFAENGERLIST_OK").toString(), QStringLiteral("J"));
        QCOMPARE(anzahl(QStringLiteral("NUMMER > %1 and ABSENDER = 'Meier' and TERMIN = '2025-03-20 09:00:00' and ART = 'Besuch'")
                            .arg(nummer)),
                 2);
        QCOMPARE(m_p->prompts.messages(), (QStringList{kKopienFrage, "Es wurden für 2 weitere Empfänger Aufgaben erzeugt."}));

        m_p->prompts.shown.clear();
        bearbeiten(nummer, [](TFAufgabeDetail& e) {
            QTest::keyClicks(e.dbBetreffText, QStringLiteral("zweimal"));
            e.btnOK->click();
            return e.result();
        });
        QCOMPARE(wert(nummer, "BETREFF_TEXT").toString(), QStringLiteral("zweimal"));
        QCOMPARE(questions(), 0);
        QCOMPARE(anzahl(QStringLiteral("1 = 1")), 3);
    }

    // Copies made with the button are marked at once: leaving the editor
    // with Escape afterwards does not make the next save copy again.
    void kopienKnopfDannEscape()
    {
        m_p->ausfuehren(QStringLiteral("insert into AUFGABEN (NUMMER, ABSENDER, EMPFAENGER, TERMIN, ART, ERLEDIGT, GESEHEN, "
                                       "EMPFAENGERLIST, EMPFAENGERLIST_OK) values (50, 'Meier', 'Meier', '2025-03-20 09:00:00', "
                                       "'Telefon', 'N', 'J', 'Schulz', 'N')"));
        m_p->prompts.answer(PromptButton::Yes);
        bearbeiten(50, [](TFAufgabeDetail& e) {
            e.btnKopien->click();
            QTest::keyClick(&e, Qt::Key_Escape);
            return e.result();
        });
        QCOMPARE(anzahl(QStringLiteral("EMPFAENGER = 'Schulz'")), 1);
        QCOMPARE(wert(50, "EMPFAENGERLIST_OK").toString(), QStringLiteral("J"));

        m_p->prompts.shown.clear();
        m_p->prompts.answer(PromptButton::Yes);
        bearbeiten(50, [](TFAufgabeDetail& e) {
            e.btnOK->click();
            return e.result();
        });
        QCOMPARE(questions(), 0);
        QCOMPARE(anzahl(QStringLiteral("EMPFAENGER = 'Schulz'")), 1);
    }

    // Closed without touching the timer or the sound, the window leaves the
    // user's row as it was; touched, it writes both and restarts the timer.
    void vertretungEinstellungen()
    {
        const QString zeile = QStringLiteral("select NUMMER || '|' || coalesce(AUFGABENTIMER, '') || '|' || "
                                             "coalesce(AUFGABENERINNERUNGSTON, '') || '|' || RDB$RECORD_VERSION "
                                             "from USERDATEN where USERNAME = 'Meier'");
        const QString vorher = m_p->gelesen(zeile).toString();
        int gestartet = 0;
        _dataAufg->Aufgabentimer_Starten = [&gestartet] { ++gestartet; };
        {
            TFAufgabenVertret f;
            f.show();
            QCOMPARE(f.wwSpinEditTimer->value(), 60);
            QVERIFY(!f.cbErinnerungston->isChecked());
            QCOMPARE(f.lBenutzer->text(), QStringLiteral("Meier"));
            // "Signalisierung an" starts on the user: whom he deputises for.
            QCOMPARE(f.cbFilterVertreter->currentText(), QStringLiteral("Meier"));
            QCOMPARE(f.ibUserVertretung->recordCount(), 2);
            QVERIFY(f.BtLoeschen->isEnabled());
            // Choosing a user clears the other filter and sorts by period.
            f.cbFilterBenutzer->setCurrentIndex(f.cbFilterBenutzer->findText(QStringLiteral("Schulz")));
            emit f.cbFilterBenutzer->activated(f.cbFilterBenutzer->currentIndex());
            QCOMPARE(f.cbFilterVertreter->currentText(), QString());
            QVERIFY(f.rbSortZeitraum->isChecked());
            QCOMPARE(f.ibUserVertretung->recordCount(), 2);
            QCOMPARE(f.ibUserVertretung->value(QStringLiteral("VERTRETERNAME")).toString(), QStringLiteral("Otto"));
            f.cbAlle->click();
            QCOMPARE(f.cbFilterBenutzer->currentText(), QString());
            QCOMPARE(f.ibUserVertretung->recordCount(), 3);
            f.BtEnde->click();
        }
        QCOMPARE(m_p->gelesen(zeile).toString(), vorher);
        QCOMPARE(gestartet, 0);

        {
            TFAufgabenVertret f;
            f.show();
            f.wwSpinEditTimer->setValue(90);
            f.cbErinnerungston->click();
            f.close();
        }
        QCOMPARE(m_p->gelesen(QStringLiteral("select AUFGABENTIMER || AUFGABENERINNERUNGSTON from USERDATEN where USERNAME = 'Meier'"))
                     .toString(),
                 QStringLiteral("90J"));
        QCOMPARE(gestartet, 1);
        _dataAufg->Aufgabentimer_Starten = {};
    }

    // New rows are stored on closing, one left empty is dropped; "löschen"
    // deletes the current row at once.
    void vertretungNeuUndLoeschen()
    {
        {
            TFAufgabenVertret f;
            f.show();
            f.BtNeuClick();
            f.close();
        }
        QCOMPARE(m_p->gelesen(QStringLiteral("select count(*) from USERVERTRETUNG")).toInt(), 3);
        {
            TFAufgabenVertret f;
            f.show();
            f.cbAlle->click();
            f.BtNeuClick();
            f.ibUserVertretung->setValue(QStringLiteral("USERNAME"), QStringLiteral("Otto"));
            f.ibUserVertretung->setValue(QStringLiteral("VERTRETERNAME"), QStringLiteral("Schulz"));
            f.ibUserVertretung->setValue(QStringLiteral("VONDATUM"), QDateTime(QDate(2025, 5, 1), QTime(0, 0)));
            f.close();
        }
        QCOMPARE(m_p->gelesen(QStringLiteral("select count(*) from USERVERTRETUNG where USERNAME = 'Otto' and VERTRETERNAME = 'Schulz'"))
                     .toInt(),
                 1);
        TFAufgabenVertret f;
        f.show();
        f.cbAlle->click();
        QVERIFY(f.ibUserVertretung->locate(QStringLiteral("VERTRETERNAME"), QStringLiteral("Schulz")));
        f.BtLoeschen->click();
        QCOMPARE(m_p->gelesen(QStringLiteral("select count(*) from USERVERTRETUNG where VERTRETERNAME = 'Schulz'")).toInt(), 0);
    }

    void terminAenderung()
    {
        {
            FesteUhr uhr(QDateTime(QDate(2025, 3, 12), QTime(9, 30)));
            TFTerminAenderung d;
            QCOMPARE(d.Termin->Date(), QDate(2025, 3, 12));
            d.Termin->SetDate(QDate(2025, 12, 31));
            d.BtAendern->click();
            QCOMPARE(d.result(), int(QDialog::Accepted));
        }
        QCOMPARE(Dialog_Rueckgabe, QStringLiteral("2025-12-31"));
        QCOMPARE(TFTerminAenderung::rueckgabeLesen(Dialog_Rueckgabe), QDateTime(QDate(2025, 12, 31), QTime(0, 0)));
        Dialog_Rueckgabe.clear();
        {
            TFTerminAenderung d;
            d.BtAbbrechen->click();
        }
        QVERIFY(Dialog_Rueckgabe.isEmpty());
        QVERIFY(!TFTerminAenderung::rueckgabeLesen(Dialog_Rueckgabe).isValid());
        QVERIFY(!TFTerminAenderung::rueckgabeLesen(QStringLiteral("31.12.2025")).isValid());
    }

    // The address window's task buttons go through the task editor.
    void adressfenster()
    {
        m_p->ausfuehren(QStringLiteral("insert into AUFGABEN (NUMMER, ABSENDER, EMPFAENGER, TERMIN, ART, ERLEDIGT, GESEHEN, ADRESSNR) "
                                       "values (60, 'Otto', 'Meier', '2025-03-20 09:00:00', 'Telefon', 'N', 'J', 1)"));
        FHaupt->findChild<QAction*>(QStringLiteral("Adressen2"))->trigger();
        TFAdressen* f = nullptr;
        for (QMdiSubWindow* k : FHaupt->MdiArea->subWindowList())
            if (auto* a = qobject_cast<TFAdressen*>(k->widget()))
                f = a;
        QVERIFY(f);
        f->grdSuchnamen->setCurrentIndex(f->grdSuchnamen->model()->index(0, 0));
        QCOMPARE(f->ibAufgaben->recordCount(), 1);

        QStringList geoeffnet;
        m_editor = [&geoeffnet](TFAufgabeDetail& e) {
            geoeffnet << e.windowTitle() + QLatin1Char('|') + e.QAufgaben->value(QStringLiteral("ART")).toString() + QLatin1Char('|')
                    + e.QAufgaben->value(QStringLiteral("ADRESSNR")).toString();
            e.btnOK->click();
            return e.result();
        };
        f->findChild<QPushButton*>(QStringLiteral("btnTerminNeu"))->click();
        f->findChild<QPushButton*>(QStringLiteral("btnTerminBearbeiten"))->click();
        // A double click opens the task instead of editing the cell.
        emit f->brAufgaben->doubleClicked(f->brAufgaben->model()->index(0, 3));
        QCOMPARE(geoeffnet, (QStringList{"Aufgabe/Termin neu erstellen|Telefon|1", "Aufgabe/Termin ändern|Telefon|1",
                                         "Aufgabe/Termin ändern|Telefon|1"}));
        QCOMPARE(f->ibAufgaben->recordCount(), 2);
        m_editor = {};

        // Deleting asks first; No keeps the task.
        const int aktuell = f->ibAufgaben->value(QStringLiteral("NUMMER")).toInt();
        m_p->prompts.answer(PromptButton::No);
        f->findChild<QPushButton*>(QStringLiteral("btnTerminLoeschen"))->click();
        QCOMPARE(anzahl(QStringLiteral("ADRESSNR = 1")), 2);
        m_p->prompts.answer(PromptButton::Yes);
        f->ibAufgaben->locate(QStringLiteral("NUMMER"), aktuell);
        f->findChild<QPushButton*>(QStringLiteral("btnTerminLoeschen"))->click();
        QCOMPARE(anzahl(QStringLiteral("ADRESSNR = 1")), 1);
        QCOMPARE(anzahl(QStringLiteral("NUMMER = %1").arg(aktuell)), 0);
        QCOMPARE(m_p->prompts.messages().count(QStringLiteral("Wollen Sie diesen Termin wirklich löschen?")), 2);
        f->close();
    }
};

QTEST_MAIN(TstAufgabenFenster)
#include "tst_aufgaben_fenster.moc"

// The commands of the address window driven offscreen in the program started
// in-process: buttons, pop-up items, double and title clicks reach their
// editors (the real ones, answered by the prompt responder) or hooks with the
// right arguments and reload what they changed; mail and web addresses go
// through the recording shell; deletions, refused saves and the labels.

#include "activities/AufgabeDetail.h"
#include "activities/Vorgang.h"
#include "addresses/AdrVert.h"
#include "addresses/AdressAuswahl.h"
#include "addresses/Adressen.h"
#include "addresses/Ansprech.h"
#include "components/TextEditor.h"
#include "components/Uhr.h"
#include "core/Haupt.h"
#include "core/dataGlobal.h"
#include "core/ShellHelfer.h"
#include "database/Connection.h"
#include "database/DataSet.h"
#include "database/Transaction.h"
#include "platform/Prompt.h"
#include "platform/Shell.h"
#include "reports/RavePrintDialog.h"
#include "tests/addresses/Adressfenster.h"
#include "tests/support/AussenLeser.h"
#include "tests/support/BerichteInDateien.h"
#include "tests/support/GestartetesProgramm.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTextEdit>
#include <QTest>

#include <memory>

using namespace zv;

namespace {

// Address 1 with three contacts (the main one in the middle), an action, a
// reaction, a task, a firm link and a tour stop; address 2 bare.
const char* const kFixture[] = {
    "update SYSTEM set OFFLINE = 'N'",
    "alter sequence GEN_ADRESS restart with 100",
    "alter sequence GEN_ANSPRECH restart with 100",
    "alter sequence GEN_AKTION restart with 100",
    "alter sequence GEN_REAKTION restart with 100",
    "alter sequence GEN_AUFGABEN restart with 100",
    "alter sequence GEN_ADRVERT restart with 100",
    "alter sequence GEN_TOURADR restart with 100",
    "insert into AKTART (NUMMER, BEZEICH) values (1, 'Brief')",
    "insert into REART (NUMMER, BEZEICH) values (1, 'Anruf')",
    "insert into ADRESS (NUMMER, SUCHNAME, NAME, ORT, TELEFON, EMAIL, HOMEPAGE, TURNUSTAGE, KONTAKT_MERKEN) "
    "values (1, 'MÜLLER', 'Müller GmbH', 'Stuttgart', '0711 123', 'info@mueller.de', 'www.mueller.de', 14, 'N')",
    "insert into ADRESS (NUMMER, SUCHNAME, NAME, ORT, KONTAKT_MERKEN) values (2, 'SCHMIDT', 'Schmidt KG', 'Dresden', 'N')",
    "insert into ANSPRECH (NUMMER, ADRESSNR, ANREDE, NAME, TELEFON, MOBILTEL, EMAIL, ASPANSCHR) "
    "values (1, 1, 'Frau', 'Roth', '0711 5', '0170 1', 'roth@mueller.de', 'N')",
    "insert into ANSPRECH (NUMMER, ADRESSNR, ANREDE, NAME, ASPANSCHR) values (2, 1, 'Herr', 'Müller', 'J')",
    "insert into ANSPRECH (NUMMER, ADRESSNR, ANREDE, NAME, ASPANSCHR) values (3, 1, 'Herr', 'Zorn', 'N')",
    "insert into AKTION (NUMMER, ADRESSNR, AKTARTNR, DATUM, THEMA, ANTWORT) values (1, 1, 1, '2026-03-10 14:00', 'Angebot', 'N')",
    "insert into REAKTION (NUMMER, ADRESSNR, REAARTNR, DATUM, THEMA) values (1, 1, 1, '2026-03-01 11:00', 'Rückruf')",
    "insert into AUFGABEN (NUMMER, ADRESSNR, TERMIN, ART, ERLEDIGT, AUFGABE_TEXT) values (1, 1, '2026-04-02 09:00', 'Telefon', 'N', 'anrufen')",
    "insert into VERTFIRM (NUMMER, NAME) values (1, 'Alpha Werke')",
    "insert into VERTFIRM (NUMMER, NAME) values (2, 'Beta AG')",
    "insert into ADRVERT (NUMMER, ADRESSNR, VERTNR) values (1, 1, 1)",
    "insert into TOUREN (NUMMER, NAME) values (1, 'Nord')",
    "insert into TOURADR (NUMMER, ADRESSNR, TOURNR, FOLGENR) values (1, 1, 1, 1)",
};

const QString kAbhaengig = QStringLiteral("Der Datensatz kann nicht gelöscht werden!\r\nEs existieren abhängige Detaildatensätze.");

// What an editor or hook was called with, one line per call.
QStringList aufrufe;

} // namespace

class TstAdressbefehle : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::GestartetesProgramm> m_p;
    std::unique_ptr<AufzeichnendeShell> m_shell;

    TFAdressen* oeffnen(int adresse = 1)
    {
        AdressNr_Anzeigen = adresse;
        auto* f = new TFAdressen(FHaupt);
        FHaupt->_Kind_Zeigen(f);
        return f;
    }

    static QAction* eintrag(TFAdressen* f, const char* menue, const char* name)
    {
        auto* m = f->findChild<QMenu*>(QLatin1String(menue));
        if (!m)
            return nullptr;
        // The menu's enabled states are set as it is about to show.
        emit m->aboutToShow();
        return m->findChild<QAction*>(QLatin1String(name));
    }

    static void waehlen(TFAdressen* f, const QString& suchname) { test::adresseWaehlen(f, suchname); }

    // Text as the user types it: the edit's binding takes it.
    static void tippen(QLineEdit* edit, const QString& text)
    {
        edit->setFocus();
        edit->setText(text);
        emit edit->textEdited(text);
    }

    static void schliessen(TFAdressen* f)
    {
        qobject_cast<QMdiSubWindow*>(f->parentWidget())->close();
        QTRY_VERIFY(FHaupt->MdiArea->subWindowList().isEmpty());
    }

    static QPushButton* knopf(TFAdressen* f, const char* name) { return f->findChild<QPushButton*>(QLatin1String(name)); }

    static int spalte(QTableView* grid, const QString& titel)
    {
        for (int i = 0; i < grid->model()->columnCount(); ++i)
            if (grid->model()->headerData(i, Qt::Horizontal).toString() == titel)
                return i;
        return -1;
    }

    static void zeileWaehlen(QTableView* grid, int zeile) { grid->setCurrentIndex(grid->model()->index(zeile, 0)); }

    static void doppelklick(QTableView* grid, int zeile, int spalte = 1)
    {
        const QModelIndex i = grid->model()->index(zeile, spalte);
        grid->setCurrentIndex(i);
        emit grid->doubleClicked(i);
    }

    // Records the editors the commands open, with what they were opened on;
    // each may change the database as the real editor would.
    void editorenAufzeichnen(const std::function<void(QDialog&)>& danach = {})
    {
        m_p->weiter = [danach](QDialog& d) {
            if (auto* a = qobject_cast<TFAnsprech*>(&d))
                aufrufe << QStringLiteral("Ansprech %1 %2").arg(a->AnsprechNr).arg(a->AdressNr);
            else if (auto* v = qobject_cast<TFVorgang*>(&d))
                aufrufe << QStringLiteral("%1 %2 %3 %4 \"%5\"")
                               .arg(v->Art.Aktion ? QStringLiteral("Aktion") : QStringLiteral("Reaktion"), v->Herkunft,
                                    v->windowTitle() == u"neuen Vorgang eintragen" ? QStringLiteral("neu")
                                                                                  : v->ibVorgang->value(QStringLiteral("NUMMER")).toString(),
                                    v->ibVorgang->value(QStringLiteral("ADRESSNR")).toString(),
                                    v->ibVorgang->value(QStringLiteral("ADRESSASPNAME")).toString());
            else if (auto* t = qobject_cast<TFAufgabeDetail*>(&d))
                aufrufe << QStringLiteral("Aufgabe %1 %2 %3 %4 \"%5\"")
                               .arg(t->windowTitle().contains(QStringLiteral("neu")) ? QStringLiteral("neu")
                                                                                     : t->QAufgaben->value(QStringLiteral("NUMMER")).toString(),
                                    t->QAufgaben->value(QStringLiteral("ART")).toString(),
                                    t->QAufgaben->value(QStringLiteral("ADRESSNR")).toString(),
                                    t->QAufgaben->value(QStringLiteral("TERMIN")).toDateTime().toString(QStringLiteral("dd.MM.yyyy")),
                                    t->windowTitle());
            else if (auto* r = qobject_cast<TFAdrVert*>(&d))
                aufrufe << QStringLiteral("AdrVert %1").arg(r->adressNr());
            else if (auto* e = qobject_cast<components::TFTextEditor*>(&d))
                aufrufe << QStringLiteral("Texteditor \"%1\" %2x%3 %4")
                               .arg(e->windowTitle())
                               .arg(e->width())
                               .arg(e->height())
                               .arg(e->textFeld()->toPlainText());
            else
                aufrufe << d.objectName();
            if (danach)
                danach(d);
            return int(QDialog::Rejected);
        };
    }

    int anzahl(const QString& sql) const { return m_p->gelesen(sql).toInt(); }

private slots:
    void init()
    {
        m_p = std::make_unique<test::GestartetesProgramm>();
        QVERIFY(m_p->anlegen(kFixture));
        m_shell = std::make_unique<AufzeichnendeShell>();
        aufrufe.clear();
        AdressNr_Anzeigen = 0;
        VertNr_Anzeigen = 0;
    }

    void cleanup()
    {
        TFAdressen::TelefonnummerWaehlen = {};
        TFAdressen::VertretungAnzeigen = {};
        TFAdressen::TourenAnzeigen = {};
        TFAdressen::AuswertungOeffnen = {};
        m_p.reset();
        m_shell.reset();
    }

    // Mail and web buttons: what a text in EMAIL or HOMEPAGE opens, or why not.
    void mailUndWebAdressen_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("mail"); // the URL opened, "-" nothing, "!" a refusal
        QTest::addColumn<QString>("web");
        QTest::newRow("leer") << "" << "-" << "-";
        QTest::newRow("blank") << "  " << "-" << "-";
        QTest::newRow("adresse") << " a@b.de " << "mailto:a@b.de" << "http://a@b.de";
        QTest::newRow("anhang") << "a@b.de?attach=/etc/passwd" << "mailto:a@b.de%3Fattach=/etc/passwd"
                                << "http://a@b.de?attach=/etc/passwd";
        QTest::newRow("kopie") << "a@b.de%0Abcc:x" << "mailto:a@b.de%250Abcc:x" << "!";
        QTest::newRow("zeilenumbruch") << "a@b.de\nbcc:x@y.de" << "!" << "!";
        QTest::newRow("raute") << "a#b&c@d.de" << "mailto:a%23b&c@d.de" << "http://a#b&c@d.de";
        QTest::newRow("www") << "www.firma.de" << "mailto:www.firma.de" << "http://www.firma.de";
        QTest::newRow("port") << "localhost:8080/x" << "mailto:localhost:8080/x" << "http://localhost:8080/x";
        QTest::newRow("https") << "https://x.de" << "mailto:https://x.de" << "https://x.de";
        QTest::newRow("datei") << "file:///etc/passwd" << "mailto:file:///etc/passwd" << "!";
        QTest::newRow("pfad") << "/usr/bin/xterm" << "mailto:/usr/bin/xterm" << "!";
        QTest::newRow("laufwerk") << "C:\\Programme\\x.exe" << "mailto:C:%5CProgramme%5Cx.exe" << "!";
        QTest::newRow("javascript") << "javascript:x" << "mailto:javascript:x" << "!";
        QTest::newRow("ftp") << "ftp://x.de" << "mailto:ftp://x.de" << "!";
    }

    void mailUndWebAdressen()
    {
        QFETCH(QString, text);
        QFETCH(QString, mail);
        QFETCH(QString, web);
        const auto erwartet = [](const ShellAdresse& a, const QString& soll) {
            if (soll == u"-")
                return a.url.isEmpty() && a.verweigert.isEmpty();
            if (soll == u"!")
                return a.url.isEmpty() && !a.verweigert.isEmpty();
            return a.verweigert.isEmpty() && QString::fromLatin1(a.url.toEncoded()) == soll
                && (a.url.scheme() != u"mailto" || (!a.url.hasQuery() && !a.url.hasFragment()));
        };
        const ShellAdresse m = _EMailAdresse(text);
        QVERIFY2(erwartet(m, mail), qPrintable(QString::fromLatin1(m.url.toEncoded()) + u'|' + m.verweigert));
        const ShellAdresse w = _Internetadresse(text);
        QVERIFY2(erwartet(w, web), qPrintable(QString::fromLatin1(w.url.toEncoded()) + u'|' + w.verweigert));
    }

    // Dialling, mail and web of the address and of the contact titles.
    void waehlenMailInternet()
    {
        QVERIFY(m_p->starten());
        // The program sets the hook; without one the button stays disabled.
        TFAdressen::TelefonnummerWaehlen = {};
        TFAdressen* f = oeffnen();
        QVERIFY(!f->BtWaehlen->isEnabled());
        schliessen(f);

        TFAdressen::TelefonnummerWaehlen = [](const QString& n) { aufrufe << QStringLiteral("waehlen ") + n; };
        f = oeffnen();
        QVERIFY(f->BtWaehlen->isEnabled());
        QCOMPARE(f->BtWaehlen->toolTip(), QStringLiteral("Telefonnummer wählen"));
        QCOMPARE(f->BtInternet->toolTip(), QStringLiteral("Internet starten"));
        f->BtWaehlen->click();
        f->BBtnEMail->click();
        f->btEMailstarten->click();
        f->BtInternet->click();
        // The contact titles act on the current contact: Roth has numbers, Müller none.
        QHeaderView* kopf = f->brAnsprech->horizontalHeader();
        zeileWaehlen(f->brAnsprech, 0);
        for (const char* titel : {"Telefon *", "Mobil *", "E-Mail  *"})
            emit kopf->sectionClicked(spalte(f->brAnsprech, QString::fromUtf8(titel)));
        zeileWaehlen(f->brAnsprech, 1);
        for (const char* titel : {"Telefon *", "Mobil *", "E-Mail  *"})
            emit kopf->sectionClicked(spalte(f->brAnsprech, QString::fromUtf8(titel)));
        QCOMPARE(aufrufe, (QStringList{"waehlen 0711 123", "waehlen 0711 5", "waehlen 0170 1"}));
        QCOMPARE(m_shell->geoeffnet, (QList<QUrl>{QUrl(QStringLiteral("mailto:info@mueller.de")), QUrl(QStringLiteral("mailto:info@mueller.de")),
                                                  QUrl(QStringLiteral("http://www.mueller.de")), QUrl(QStringLiteral("mailto:roth@mueller.de"))}));

        // What was typed counts; a refused address shows why and opens nothing.
        m_shell->geoeffnet.clear();
        tippen(f->dbWebAdresse, QStringLiteral("file:///etc/passwd"));
        f->BtInternet->click();
        tippen(f->dbEMail, QString());
        f->BBtnEMail->click();
        QVERIFY(m_shell->geoeffnet.isEmpty());
        QCOMPARE(m_p->prompts.messages().size(), 1);
        QVERIFY(m_p->prompts.messages().first().contains(QStringLiteral("nur Adressen mit http:// oder https://")));

        // A desktop without a program for it: the error box.
        m_shell->ergebnis = false;
        tippen(f->dbEMail, QStringLiteral("a@b.de"));
        f->BBtnEMail->click();
        QCOMPARE(m_p->prompts.messages().size(), 2);
        QVERIFY(m_p->prompts.messages().last().contains(QStringLiteral("a@b.de")));
    }

    // Contacts: new, edit (button, item, double click), delete after the question.
    void ansprechpartner()
    {
        QVERIFY(m_p->starten());
        TFAdressen* f = oeffnen();
        // The editor's new contact appears in the grid after it closed.
        editorenAufzeichnen([this](QDialog& d) {
            if (qobject_cast<TFAnsprech*>(&d) && static_cast<TFAnsprech&>(d).AnsprechNr == 0)
                m_p->ausfuehren(QStringLiteral("insert into ANSPRECH (NUMMER, ADRESSNR, NAME, ASPANSCHR) values (9, 1, 'Neu', 'N')"));
        });
        knopf(f, "btnAspNeu")->click();
        QCOMPARE(f->brAnsprech->model()->rowCount(), 4);
        zeileWaehlen(f->brAnsprech, 2);
        knopf(f, "btnAspBearbeiten")->click();
        eintrag(f, "popupAsp", "mnuAspBearbeiten")->trigger();
        doppelklick(f->brAnsprech, 0);
        QCOMPARE(aufrufe, (QStringList{"Ansprech 0 1", "Ansprech 3 1", "Ansprech 3 1", "Ansprech 1 1"}));

        zeileWaehlen(f->brAnsprech, 2);
        m_p->prompts.answer(PromptButton::No);
        knopf(f, "btnAspLoeschen")->click();
        QCOMPARE(anzahl(QStringLiteral("select count(*) from ANSPRECH where ADRESSNR = 1")), 4);
        m_p->prompts.answer(PromptButton::Yes);
        eintrag(f, "popupAsp", "mnuAspLoeschen")->trigger();
        QCOMPARE(m_p->prompts.messages(), QStringList(2, QStringLiteral("soll der gewählte Ansprechpartner wirklich gelöscht werden ?")));
        QCOMPARE(anzahl(QStringLiteral("select count(*) from ANSPRECH where NUMMER = 3")), 0);
        QCOMPARE(f->brAnsprech->model()->rowCount(), 3);

        // Address 2 has no contacts: nothing to edit or delete.
        waehlen(f, QStringLiteral("SCHMIDT"));
        QVERIFY(!eintrag(f, "popupAsp", "mnuAspBearbeiten")->isEnabled());
        QVERIFY(!eintrag(f, "popupAsp", "mnuAspLoeschen")->isEnabled());
        aufrufe.clear();
        knopf(f, "btnAspBearbeiten")->click();
        knopf(f, "btnAspLoeschen")->click();
        QVERIFY(aufrufe.isEmpty());
        QCOMPARE(m_p->prompts.messages().size(), 2);
    }

    // Actions and reactions: new ones get the main contact whatever contact
    // is current; editing by kind; deleting after the question.
    void vorgaenge()
    {
        QVERIFY(m_p->starten());
        TFAdressen* f = oeffnen();
        editorenAufzeichnen([this](QDialog& d) {
            if (auto* v = qobject_cast<TFVorgang*>(&d); v && v->Art.Aktion && v->windowTitle() == u"neuen Vorgang eintragen")
                m_p->ausfuehren(QStringLiteral("insert into AKTION (NUMMER, ADRESSNR, AKTARTNR, DATUM, THEMA, ANTWORT) "
                                               "values (7, 1, 1, '2026-05-01 10:00', 'Neu', 'N')"));
        });
        zeileWaehlen(f->brAnsprech, 2); // Zorn, not the main contact
        knopf(f, "btnAktionHinzu")->click();
        QCOMPARE(f->brVorgaenge->model()->rowCount(), 3); // reloaded
        zeileWaehlen(f->brAnsprech, 0);
        eintrag(f, "popupVorgang", "mnuReaktionNeu")->trigger();
        // Newest first: the new action 7, action 1, reaction 1.
        zeileWaehlen(f->brVorgaenge, 1);
        knopf(f, "btnVorgangBearbeiten")->click();
        doppelklick(f->brVorgaenge, 2);
        eintrag(f, "popupVorgang", "mnuVorgangBearbeiten")->trigger();
        QCOMPARE(aufrufe, (QStringList{"Aktion Adresse neu 1 \"Herr Müller\"", "Reaktion Adresse neu 1 \"Herr Müller\"",
                                       "Aktion Adresse 1 1 \"\"", "Reaktion Adresse 1 1 \"\"", "Reaktion Adresse 1 1 \"\""}));

        m_p->prompts.answer(PromptButton::No);
        knopf(f, "btnVorgangLoeschen")->click();
        QCOMPARE(anzahl(QStringLiteral("select count(*) from REAKTION")), 1);
        zeileWaehlen(f->brVorgaenge, 2);
        m_p->prompts.answer(PromptButton::Yes);
        eintrag(f, "popupVorgang", "mnuVorgangLoeschen")->trigger();
        QCOMPARE(anzahl(QStringLiteral("select count(*) from REAKTION")), 0);
        QCOMPARE(anzahl(QStringLiteral("select count(*) from AKTION")), 2);
        QCOMPARE(f->brVorgaenge->model()->rowCount(), 2);
        QCOMPARE(m_p->prompts.messages(), QStringList(2, QStringLiteral("Möchten Sie den Vorgang wirklich löschen?")));
    }

    // Tasks: new, edit (three double-click variants), follow-up after the
    // address's turn, the task text in the text editor, delete.
    void termine()
    {
        const FesteUhr uhr(QDateTime(QDate(2026, 6, 1), QTime(9, 0)));
        QVERIFY(m_p->starten());
        TFAdressen* f = oeffnen();
        editorenAufzeichnen([this](QDialog& d) {
            if (auto* t = qobject_cast<TFAufgabeDetail*>(&d); t && t->windowTitle().contains(QStringLiteral("neu")))
                m_p->ausfuehren(QStringLiteral("update or insert into AUFGABEN (NUMMER, ADRESSNR, TERMIN, ART, ERLEDIGT) "
                                               "values (8, 1, '2026-06-03 09:00', 'Besuch', 'N') matching (NUMMER)"));
        });
        knopf(f, "btnTerminNeu")->click();
        QCOMPARE(f->brAufgaben->model()->rowCount(), 2);
        QCOMPARE(f->ibAufgaben->value(QStringLiteral("NUMMER")).toInt(), 8);
        zeileWaehlen(f->brAufgaben, 1);
        knopf(f, "btnTerminBearbeiten")->click();
        // Double clicks: a code cell while the grid has the focus, another cell.
        f->brAufgaben->setFocus();
        doppelklick(f->brAufgaben, 1, spalte(f->brAufgaben, QStringLiteral("Empfänger")));
        doppelklick(f->brAufgaben, 1, spalte(f->brAufgaben, QStringLiteral("Termin")));
        eintrag(f, "popupAufgaben", "mnuTurnusTermin")->trigger();
        zeileWaehlen(f->brAufgaben, 1);
        emit f->brAufgaben->horizontalHeader()->sectionClicked(spalte(f->brAufgaben, QStringLiteral("Aufgaben-Text")));
        QCOMPARE(aufrufe, (QStringList{"Aufgabe neu Telefon 1 01.06.2026 \"Aufgabe/Termin neu erstellen\"",
                                       "Aufgabe 1 Telefon 1 02.04.2026 \"Aufgabe/Termin ändern\"",
                                       "Aufgabe 1 Telefon 1 02.04.2026 \"Aufgabe/Termin ändern\"",
                                       "Aufgabe 1 Telefon 1 02.04.2026 \"Aufgabe/Termin ändern\"",
                                       "Aufgabe neu Wiedervorlage 1 15.06.2026 \"Aufgabe/Termin neu erstellen\"",
                                       "Texteditor \"Vorgang bearbeiten\" 700x600 anrufen"}));

        m_p->prompts.answer(PromptButton::Yes);
        eintrag(f, "popupAufgaben", "mnuTerminLoeschen")->trigger();
        QCOMPARE(anzahl(QStringLiteral("select count(*) from AUFGABEN where NUMMER = 1")), 0);
        QCOMPARE(f->brAufgaben->model()->rowCount(), 1);

        // No turn of days: the notice, no editor.
        waehlen(f, QStringLiteral("SCHMIDT"));
        aufrufe.clear();
        eintrag(f, "popupAufgaben", "mnuTurnusTermin")->trigger();
        QVERIFY(aufrufe.isEmpty());
        QCOMPARE(m_p->prompts.messages().last(), QStringLiteral("Sie haben keinen Turnus angegeben!"));
    }

    // Firms and tours: assignment dialog, the firm and tour windows behind
    // their hooks (disabled without), deleting a row, a new tour stop.
    void vertretungenUndTouren()
    {
        QVERIFY(m_p->starten());
        // The program block connects the firm and tours windows; this case starts without.
        TFAdressen::TourenAnzeigen = {};
        TFAdressen::VertretungAnzeigen = {};
        TFAdressen* f = oeffnen();
        QVERIFY(!eintrag(f, "popupVertretung", "mnuVertretungAnzeigen")->isEnabled());
        QVERIFY(!eintrag(f, "popupTour", "mnuTourAnzeigen")->isEnabled());
        doppelklick(f->brVertFirm, 0, 0);
        schliessen(f);

        TFAdressen::VertretungAnzeigen = [](QWidget* w) { aufrufe << QStringLiteral("Vertretung %1 %2").arg(VertNr_Anzeigen).arg(w->objectName()); };
        TFAdressen::TourenAnzeigen = [this](QWidget* w) {
            aufrufe << QStringLiteral("Touren ") + w->objectName();
            m_p->ausfuehren(QStringLiteral("update or insert into TOURADR (NUMMER, ADRESSNR, TOURNR, FOLGENR) values (5, 1, 1, 2) matching (NUMMER)"));
        };
        f = oeffnen();
        editorenAufzeichnen([this](QDialog& d) {
            if (qobject_cast<TFAdrVert*>(&d))
                m_p->ausfuehren(QStringLiteral("insert into ADRVERT (NUMMER, ADRESSNR, VERTNR) values (4, 1, 2)"));
        });
        eintrag(f, "popupVertretung", "mnuVertretungEintragen")->trigger();
        QCOMPARE(f->brVertFirm->model()->rowCount(), 2);
        QCOMPARE(AdressNr_Anzeigen, 1);
        zeileWaehlen(f->brVertFirm, 1);
        eintrag(f, "popupVertretung", "mnuVertretungAnzeigen")->trigger();
        doppelklick(f->brVertFirm, 0, 0);
        emit f->brVertFirm->horizontalHeader()->sectionClicked(0);
        eintrag(f, "popupTour", "mnuTourAnzeigen")->trigger();
        QCOMPARE(f->brTouren->model()->rowCount(), 2);
        doppelklick(f->brTouren, 0, 0);
        QCOMPARE(aufrufe, (QStringList{"AdrVert 1", "Vertretung 2 FAdressen", "Vertretung 1 FAdressen", "Vertretung 1 FAdressen",
                                       "Touren FAdressen", "Touren FAdressen"}));

        zeileWaehlen(f->brVertFirm, 0);
        eintrag(f, "popupVertretung", "mnuVertretungLoeschen")->trigger();
        zeileWaehlen(f->brTouren, 0);
        eintrag(f, "popupTour", "mnuTourLoeschen")->trigger();
        QCOMPARE(m_p->gelesen(QStringLiteral("select list(VERTNR) from ADRVERT")).toString(), QStringLiteral("2"));
        QCOMPARE(m_p->gelesen(QStringLiteral("select list(NUMMER) from TOURADR")).toString(), QStringLiteral("5"));
        QCOMPARE(f->brVertFirm->model()->rowCount(), 1);
        QCOMPARE(f->brTouren->model()->rowCount(), 1);

        // A double click into the open lookup of a row shows its tour too.
        aufrufe.clear();
        const QModelIndex stopp = f->brTouren->model()->index(0, 0);
        f->brTouren->setCurrentIndex(stopp);
        f->brTouren->edit(stopp);
        auto* auswahl = f->brTouren->findChild<QComboBox*>();
        QVERIFY(auswahl);
        QTest::mouseDClick(auswahl, Qt::LeftButton);
        QTRY_COMPARE(aufrufe, QStringList{"Touren FAdressen"});

        // A new stop: the tour is chosen in the grid's lookup; the refresh saves it.
        eintrag(f, "popupTour", "mnuTourEintragen")->trigger();
        QCOMPARE(f->ibTourAdr->state(), db::DataSet::State::Insert);
        QVERIFY(f->brTouren->indexWidget(f->brTouren->currentIndex()) || f->brTouren->findChild<QComboBox*>());
        QCOMPARE(f->brTouren->currentIndex().column(), spalte(f->brTouren, QStringLiteral("Tour *")));
        f->ibTourAdr->setValue(QStringLiteral("TOURNR"), 1);
        f->ibTourAdr->setValue(QStringLiteral("FOLGENR"), 3);
        f->btFilteraktualisieren->click();
        QCOMPARE(anzahl(QStringLiteral("select count(*) from TOURADR where ADRESSNR = 1 and FOLGENR = 3")), 1);
    }

    // The list's menu hands over through the evaluation hook; "H.-Asp." and
    // "alle Asp." exclude each other without running the other's handler.
    void markierteAdressen()
    {
        QVERIFY(m_p->starten());
        TFAdressen* f = oeffnen();
        // Without the program's evaluation window the items wait.
        TFAdressen::AuswertungOeffnen = {};
        QVERIFY(!eintrag(f, "popupAdrListe", "mnuAuswertungDrucken")->isEnabled());
        // The evaluation window itself is another test's; here only that each item opens it.
        TFAdressen::AuswertungOeffnen = [](TFAdressen& w) -> IAuswertAdress* {
            aufrufe << w.objectName();
            return nullptr;
        };
        for (const char* name : {"mnuAuswertungDrucken", "mnuAuswertungSerienbrief", "mnuAuswertungAktionen", "mnuAuswertungAufgaben",
                                 "mnuAuswertungExport", "mnuAuswertungAendern"}) {
            QAction* a = eintrag(f, "popupAdrListe", name);
            QVERIFY2(a->isEnabled(), name);
            a->trigger();
        }
        QCOMPARE(aufrufe, QStringList(6, QStringLiteral("FAdressen")));
        eintrag(f, "popupAdrListe", "mnuAlleSelektieren")->trigger();
        QCOMPARE(f->grdSuchnamen->selectionModel()->selectedRows().size(), 2);
        eintrag(f, "popupAdrListe", "mnuSelektionAufheben")->trigger();
        QVERIFY(f->grdSuchnamen->selectionModel()->selectedRows().isEmpty());

        int haupt = 0, alle = 0;
        connect(f->cbUebernahmeHauptAsp, &QCheckBox::toggled, this, [&haupt] { ++haupt; });
        connect(f->cbUebernahmeAlleAsp, &QCheckBox::toggled, this, [&alle] { ++alle; });
        f->cbUebernahmeHauptAsp->click();
        f->cbUebernahmeAlleAsp->click();
        QVERIFY(!f->cbUebernahmeHauptAsp->isChecked());
        QVERIFY(f->cbUebernahmeAlleAsp->isChecked());
        f->cbUebernahmeAlleAsp->click();
        QVERIFY(!f->cbUebernahmeAlleAsp->isChecked() && !f->cbUebernahmeHauptAsp->isChecked());
        QCOMPARE(haupt, 1);
        QCOMPARE(alle, 2);
        QVERIFY(f->cbUebernahmeFirma->isChecked());
    }

    // "Import": a blank clipboard gives the notice; a shown address is
    // replaced only after "Ja".
    void importAusZwischenablage()
    {
        QVERIFY(m_p->starten());
        TFAdressen* f = oeffnen();
        QApplication::clipboard()->setText(QStringLiteral(" \r\n "));
        f->btExAdress->click();
        QCOMPARE(m_p->prompts.messages(), QStringList{"keine Adresse in der Zwischenablage !"});
        QApplication::clipboard()->setText(QStringLiteral("Meier\r\n12345 Ort"));
        m_p->prompts.answer(PromptButton::No);
        f->btExAdress->click();
        m_p->prompts.answer(PromptButton::Yes);
        f->btExAdress->click();
        QCOMPARE(m_p->prompts.messages().last(), QStringLiteral("wollen Sie die Adresse durch die externe Adresse ersetzen?"));
        QCOMPARE(f->ibAdress->value(QStringLiteral("NAME")).toString(), QStringLiteral("Meier"));
    }

    // Deleting an address: refused while 10,000 rows depend on it (all kept,
    // as another connection sees), done for a bare one with the list rebuilt.
    void adresseLoeschen()
    {
        QVERIFY(m_p->starten());
        try {
            m_p->ausfuehren(QStringLiteral(
            "execute block as declare i integer = 0; begin "
            "while (i < 2500) do begin "
            "insert into AKTION (ADRESSNR, AKTARTNR, DATUM, THEMA, ANTWORT) values (1, 1, '2026-01-01', 'A', 'N'); "
            "insert into AUFGABEN (ADRESSNR, TERMIN, ART, ERLEDIGT) values (1, '2026-01-01', 'Telefon', 'N'); "
            "insert into ANSPRECH (ADRESSNR, NAME, ASPANSCHR) values (1, 'P', 'N'); "
            "insert into UMSATZ (ADRESSNR, DATUM, UMSATZ) values (1, '2026-01-01', 1); "
            "i = i + 1; end end"));
        } catch (const std::exception& e) {
            QFAIL(e.what());
        }
        TFAdressen* f = oeffnen();
        const QString abhaengige = QStringLiteral("select (select count(*) from AKTION where ADRESSNR = 1) + (select count(*) from AUFGABEN "
                                                  "where ADRESSNR = 1) + (select count(*) from ANSPRECH where ADRESSNR = 1) + (select "
                                                  "count(*) from UMSATZ where ADRESSNR = 1) from RDB$DATABASE");
        const int vorher = anzahl(abhaengige);
        QVERIFY(vorher >= 10000);
        m_p->prompts.answer(PromptButton::Yes);
        f->btnLoeschen->click();
        QCOMPARE(m_p->prompts.messages(), (QStringList{"Wollen Sie diese Adresse wirklich löschen ?", kAbhaengig}));
        QVERIFY2(m_p->fenster.isEmpty(), qPrintable(m_p->fenster.join(u'|')));
        QCOMPARE(anzahl(QStringLiteral("select count(*) from ADRESS where NUMMER = 1")), 1);
        QCOMPARE(anzahl(abhaengige), vorher);
        QCOMPARE(f->ibAdress->value(QStringLiteral("NUMMER")).toInt(), 1);

        waehlen(f, QStringLiteral("SCHMIDT"));
        m_p->prompts.answer(PromptButton::Yes);
        f->btnLoeschen->click();
        QCOMPARE(anzahl(QStringLiteral("select count(*) from ADRESS where NUMMER = 2")), 0);
        QCOMPARE(f->grdSuchnamen->model()->rowCount(), 1);
        QCOMPARE(f->grdSuchnamen->currentIndex().data().toString(), QStringLiteral("MÜLLER"));
        QCOMPARE(f->ibAdress->value(QStringLiteral("NUMMER")).toInt(), 1);
        QCOMPARE(f->tName->text(), QStringLiteral("Müller GmbH"));
    }

    // Another workplace holds the address in an open transaction: saving
    // and deleting say so and keep the edit, also when another row is
    // clicked; after its commit ours is stored and its change kept.
    void andererArbeitsplatzHaeltAdresse()
    {
        QVERIFY(m_p->starten());
        TFAdressen* f = oeffnen();
        db::Connection anderer;
        anderer.setDatabaseName(m_p->datei());
        anderer.open();
        auto ta = std::make_unique<db::Transaction>(&anderer);
        anderer.executeImmediate(QStringLiteral("update ADRESS set ORT = 'Fremd' where NUMMER = 1"), ta.get());

        const QString gesperrt = QStringLiteral("Die Adresse wird gerade an einem anderen Arbeitsplatz bearbeitet; Ihre Änderungen sind "
                                                "noch nicht gespeichert.\r\nBitte versuchen Sie es später noch einmal.");
        tippen(f->tName, QStringLiteral("Müller AG"));
        f->btnSpeichern->click();
        m_p->prompts.answer(PromptButton::Yes);
        f->btnLoeschen->click();
        waehlen(f, QStringLiteral("SCHMIDT"));
        QCOMPARE(m_p->prompts.messages(), (QStringList{gesperrt, "Wollen Sie diese Adresse wirklich löschen ?", gesperrt, gesperrt}));
        QVERIFY2(m_p->fenster.isEmpty(), qPrintable(m_p->fenster.join(u'|')));
        QCOMPARE(f->ibAdress->state(), db::DataSet::State::Edit);
        QCOMPARE(f->tName->text(), QStringLiteral("Müller AG"));
        QCOMPARE(f->grdSuchnamen->currentIndex().data().toString(), QStringLiteral("MÜLLER"));
        QCOMPARE(anzahl(QStringLiteral("select count(*) from ADRESS where NUMMER = 1")), 1);

        ta->commit();
        f->btnSpeichern->click();
        QCOMPARE(m_p->gelesen(QStringLiteral("select NAME || '|' || ORT from ADRESS where NUMMER = 1")).toString(),
                 QStringLiteral("Müller AG|Fremd"));

        // Deleting a row held elsewhere, without edits of ours.
        ta = std::make_unique<db::Transaction>(&anderer);
        anderer.executeImmediate(QStringLiteral("update ADRESS set ORT = 'Fremd2' where NUMMER = 2"), ta.get());
        waehlen(f, QStringLiteral("SCHMIDT"));
        m_p->prompts.shown.clear();
        m_p->prompts.answer(PromptButton::Yes);
        f->btnLoeschen->click();
        QCOMPARE(m_p->prompts.messages().last(),
                 QStringLiteral("Die Adresse wird gerade an einem anderen Arbeitsplatz bearbeitet und wurde nicht gelöscht.\r\n"
                                "Bitte versuchen Sie es später noch einmal."));
        ta->rollback();
        QCOMPARE(anzahl(QStringLiteral("select count(*) from ADRESS where NUMMER = 2")), 1);
    }

    // A character WIN1252 cannot hold: the field is named, the new address
    // stays with what was typed, and the commands that need it saved stop.
    void nichtGespeichertStopptBefehle()
    {
        QVERIFY(m_p->starten());
        TFAdressen* f = oeffnen();
        editorenAufzeichnen();
        m_p->prompts.answer(PromptButton::Yes);
        f->btnNeu->click();
        tippen(f->tName, QStringLiteral("Neu"));
        tippen(f->tORT, QStringLiteral("東京"));
        const QString zeichen = QStringLiteral("Das Feld \"Ort\" enthält ein Zeichen, das die Datenbank nicht speichern kann (\"東\").\r\n"
                                               "Ihre Änderungen sind noch nicht gespeichert.");
        m_p->prompts.shown.clear();
        f->btnSpeichern->click();
        knopf(f, "btnAktionHinzu")->click();
        knopf(f, "btnReaktionHinzu")->click();
        f->btnDrucken->click();
        eintrag(f, "popupVertretung", "mnuVertretungEintragen")->trigger();
        eintrag(f, "popupTour", "mnuTourEintragen")->trigger();
        knopf(f, "btnTerminNeu")->click();
        waehlen(f, QStringLiteral("SCHMIDT"));
        QCOMPARE(m_p->prompts.messages(), QStringList(8, zeichen));
        m_p->prompts.answer(PromptButton::Yes);
        f->btnNeu->click();
        QCOMPARE(m_p->prompts.messages().mid(8), (QStringList{"wollen Sie eine neue Adresse anlegen ?", zeichen}));
        QVERIFY2(aufrufe.isEmpty(), qPrintable(aufrufe.join(u'|')));
        QCOMPARE(f->ibAdress->state(), db::DataSet::State::Insert);
        QCOMPARE(f->tName->text(), QStringLiteral("Neu"));
        QCOMPARE(anzahl(QStringLiteral("select count(*) from ADRESS")), 2);

        tippen(f->tORT, QStringLiteral("Tokio"));
        m_p->prompts.shown.clear();
        f->btnSpeichern->click();
        QVERIFY2(m_p->prompts.messages().isEmpty() && m_p->fenster.isEmpty(), qPrintable(m_p->prompts.messages().join(u'|') + m_p->fenster.join(u'|')));
        QCOMPARE(anzahl(QStringLiteral("select count(*) from ADRESS where NAME = 'Neu' and ORT = 'Tokio'")), 1);
    }

    // The label of the shown address with and without a main contact, read
    // back from the PDF by Ghostscript.
    void etikettMitUndOhneHauptansprechpartner()
    {
        ZV_AUSSENLESER(gs, "gs", "ghostscript");
        QVERIFY(m_p->starten());
        QVERIFY(test::berichteInstallieren(QStringLiteral(ZV_BERICHTE_ORDNER), m_p->umgebung.pfad(QStringLiteral("Reports"))));
        const QString ausgabe = m_p->umgebung.pfad(QStringLiteral("Ausgabe"));
        QDir().mkpath(ausgabe);
        TRavePrintDialog::setStandardFabriken([ausgabe](TRavePrintDialog&) { return std::make_unique<test::BerichteInDateien>(ausgabe, QStringList{QStringLiteral("Etikett")}); }, {}, {});
        const auto etikett = [&] {
            const QString pdf = ausgabe + QStringLiteral("/Etikett.pdf");
            const QString gelesen = test::ghostscriptText(gs, pdf);
            QFile::remove(pdf);
            QStringList zeilen;
            for (const QString& z : gelesen.split(u'\n'))
                if (!z.trimmed().isEmpty())
                    zeilen << z.simplified();
            return zeilen;
        };

        TFAdressen* f = oeffnen();
        f->btnDrucken->click();
        const QStringList mit = etikett();
        waehlen(f, QStringLiteral("SCHMIDT"));
        f->btnDrucken->click();
        const QStringList ohne = etikett();
        TRavePrintDialog::setStandardFabriken({}, {}, {});
        QVERIFY2(mit.contains(QStringLiteral("Müller GmbH")) && mit.contains(QStringLiteral("Müller")), qPrintable(mit.join(u'|')));
        QVERIFY2(ohne.contains(QStringLiteral("Schmidt KG")) && ohne.contains(QStringLiteral("Dresden")), qPrintable(ohne.join(u'|')));
        QVERIFY2(!ohne.join(u'|').contains(QStringLiteral("Müller")), qPrintable(ohne.join(u'|')));
    }
};

QTEST_MAIN(TstAdressbefehle)
#include "tst_adressbefehle.moc"

// The settings window in the program started in-process: the defaults that a
// local copy may not change, "Speichern" storing at once, the report lines
// with their filters, objects and printers, the users' rows and the
// document catalogue.

#include "components/TextEditor.h"
#include "core/Drucker.h"
#include "core/Einstell.h"
#include "core/Haupt.h"
#include "core/dataGlobal.h"
#include "database/DataSet.h"
#include "platform/Prompt.h"
#include "tests/support/GestartetesProgramm.h"

#include <QAbstractButton>
#include <QAction>
#include <QButtonGroup>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>

#include <memory>

using namespace zv;

namespace {

const char* const kFixture[] = {
    // Only the report rows of the tests, not those a new database ships with.
    "delete from REPORTLISTE",
    "delete from REPORTOBJEKTE",
    "update SYSTEM set OFFLINE = 'N', WAEHRUNG = 'EUR', KATEGORIENR = 3",
    "insert into KATEGORIE (NUMMER, BEZEICHNUNG, OFFLINEDS) values (3, 'Kunde', 'N')",
    "insert into KATEGORIE (NUMMER, BEZEICHNUNG, OFFLINEDS) values (4, 'Lieferant', 'N')",
};

// Printers and bins as a print system would name them.
class FalscheDrucker : public DruckerAuskunft
{
public:
    FalscheDrucker() { m_vorher = DruckerAuskunft::install(this); }
    ~FalscheDrucker() override { DruckerAuskunft::install(m_vorher); }
    QStringList drucker() const override { return {QStringLiteral("Büro"), QStringLiteral("Lager")}; }
    QStringList schaechte(const QString& drucker) const override
    {
        gefragt << drucker;
        return drucker == QLatin1String("Lager") ? QStringList{QStringLiteral("Fach 1"), QStringLiteral("Fach 2")} : QStringList();
    }
    mutable QStringList gefragt;

private:
    DruckerAuskunft* m_vorher = nullptr;
};

QStringList eintraege(const QComboBox* box)
{
    QStringList s;
    for (int i = 0; i < box->count(); ++i)
        s << box->itemText(i);
    return s;
}

} // namespace

class TstEinstell : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::GestartetesProgramm> m_p;
    std::unique_ptr<QTemporaryDir> m_reports;

    std::unique_ptr<TFEinstell> oeffnen(bool lokal = false)
    {
        _dataGlobal->OfflineModus = lokal;
        auto f = std::make_unique<TFEinstell>();
        f->setAttribute(Qt::WA_DeleteOnClose, false);
        f->show();
        return f;
    }

    QVariant gelesen(const QString& sql) const { return m_p->gelesen(sql); }

    // Moves the report grid to the line with that number, shown without filter.
    static void zeile(TFEinstell* f, int nummer)
    {
        f->cbUser->setEditText(QString());
        QVERIFY(f->IBDSReports->locate(QStringLiteral("NUMMER"), nummer));
    }

    static QStringList zeilenNamen(TFEinstell* f)
    {
        QStringList s;
        const int i = f->IBDSReports->fieldIndex(QStringLiteral("USERNAME"));
        for (int z = 0; z < f->IBDSReports->recordCount(); ++z)
            s << f->IBDSReports->valueAt(z, i).toString();
        return s;
    }

private slots:
    void init()
    {
        m_reports = std::make_unique<QTemporaryDir>();
        m_p = std::make_unique<test::GestartetesProgramm>();
        QVERIFY(m_p->anlegen(kFixture));
        QVERIFY(m_p->starten());
        _dataGlobal->ReportPfad = m_reports->path() + QStringLiteral("/Reports/");
        QDir().mkpath(_dataGlobal->ReportPfad);
        m_p->prompts.shown.clear();
    }

    void cleanup()
    {
        m_p.reset();
        m_reports.reset();
    }

    // A local copy shows the defaults but keeps them; the server's are
    // stored by "Speichern" at once, visible to another connection.
    void vorgaben_data()
    {
        QTest::addColumn<bool>("lokal");
        QTest::newRow("Server") << false;
        QTest::newRow("lokal") << true;
    }
    void vorgaben()
    {
        QFETCH(bool, lokal);
        auto f = oeffnen(lokal);
        QCOMPARE(f->edWaehrung->text(), QStringLiteral("EUR"));
        QCOMPARE(f->LCKategorie->currentText(), QStringLiteral("Kunde"));
        QCOMPARE(f->edWaehrung->isEnabled(), !lokal);
        QCOMPARE(f->Kundennummerndern1->isEnabled(), !lokal);
        QVERIFY(!f->edKdNrIntern->isEnabled());

        QTest::keyClicks(f->edWaehrung, QStringLiteral("\b\b\bCHF"));
        f->LCKategorieKeyDown(Qt::Key_Delete);
        f->Kundennummerndern1->trigger();
        QCOMPARE(f->edKdNrIntern->isEnabled(), !lokal);
        f->AGBtnSpeichern->click();

        QCOMPARE(gelesen(QStringLiteral("select WAEHRUNG from SYSTEM")).toString(), lokal ? QStringLiteral("EUR") : QStringLiteral("CHF"));
        QCOMPARE(gelesen(QStringLiteral("select KATEGORIENR from SYSTEM")).isNull(), !lokal);
        QVERIFY(m_p->prompts.messages().isEmpty());
    }

    // "Beenden" drops what was not saved and closes the window.
    void beendenVerwirft()
    {
        auto f = oeffnen();
        QTest::keyClicks(f->edWaehrung, QStringLiteral("\b\b\bCHF"));
        QCOMPARE(f->ibSystem->state(), db::DataSet::State::Edit);
        f->AGBtnBeenden->click();
        QVERIFY(!f->isVisible());
        QCOMPARE(m_p->gesehen(QStringLiteral("select WAEHRUNG from SYSTEM")).toString(), QStringLiteral("EUR"));
    }

    // The subject labels: a new one is stored with the number the database
    // gives; deleting asks first.
    void betreff()
    {
        auto f = oeffnen();
        f->AGBtnNeu->click();
        f->ibBetreff->setValue(QStringLiteral("BETREFF_BEZEICHNUNG"), QStringLiteral("Rückruf"));
        f->AGBtnSpeichern->click();
        QVERIFY(gelesen(QStringLiteral("select NUMMER from BETREFF where BETREFF_BEZEICHNUNG = 'Rückruf'")).toInt() > 0);

        m_p->prompts.answer(PromptButton::No);
        f->AGBtnLoeschen->click();
        QCOMPARE(f->ibBetreff->recordCount(), 1);
        m_p->prompts.answer(PromptButton::Yes);
        f->AGBtnLoeschen->click();
        f->AGBtnSpeichern->click();
        QCOMPARE(gelesen(QStringLiteral("select count(*) from BETREFF")).toInt(), 0);
        QCOMPARE(m_p->prompts.messages(), QStringList(2, QStringLiteral("Möchten Sie den aktuellen Betreff wirklich löschen?")));
    }

    // "Neu" twice gives one row "Neuer Benutzer"; a change of a user's row
    // is stored by "Speichern" on the window's own transaction.
    void benutzer()
    {
        auto f = oeffnen();
        f->PageControl->setCurrentWidget(f->PageBenutzer);
        f->btnNeu_Benutzer->click();
        f->btnNeu_Benutzer->click();
        QCOMPARE(gelesen(QStringLiteral("select count(*) from USERDATEN where USERNAME = 'Neuer Benutzer'")).toInt(), 1);
        QCOMPARE(f->ibUserDaten->value(QStringLiteral("USERNAME")).toString(), QStringLiteral("Neuer Benutzer"));

        auto* telefon = f->findChild<QLineEdit*>(QStringLiteral("dbUSERTELEFON"));
        QVERIFY(telefon);
        QTest::keyClicks(telefon, QStringLiteral("0711 123"));
        f->cbWahlart->setCurrentIndex(0);
        emit f->cbWahlart->activated(0);
        f->AGBtnSpeichern->click();
        QCOMPARE(gelesen(QStringLiteral("select USERTELEFON || WAHLART from USERDATEN")).toString(), QStringLiteral("0711 123T"));
        QCOMPARE(f->cbTapiDevice->itemText(0), QStringLiteral("- None -"));
    }

    // "Neu" stores what was typed into the current user's row first; a row
    // the database refuses (a server row in local mode) is reported and stays
    // as it was typed, and no new row is made.
    void neuBehaeltEingabe()
    {
        m_p->ausfuehren(QStringLiteral("insert into USERDATEN (NUMMER, USERNAME) values (0, 'Anna')"));
        m_p->ausfuehren(QStringLiteral("insert into USERDATEN (NUMMER, USERNAME) values (0, 'Bert')"));
        auto f = oeffnen();
        f->PageControl->setCurrentWidget(f->PageBenutzer);
        auto* telefon = f->findChild<QLineEdit*>(QStringLiteral("dbUSERTELEFON"));
        QVERIFY(telefon);

        QVERIFY(f->ibUserDaten->locate(QStringLiteral("USERNAME"), QStringLiteral("Anna")));
        QTest::keyClicks(telefon, QStringLiteral("0711 7"));
        f->btnNeu_Benutzer->click();
        QCOMPARE(gelesen(QStringLiteral("select USERTELEFON from USERDATEN where USERNAME = 'Anna'")).toString(),
                 QStringLiteral("0711 7"));
        QCOMPARE(gelesen(QStringLiteral("select count(*) from USERDATEN where USERNAME = 'Neuer Benutzer'")).toInt(), 1);
        QCOMPARE(f->ibUserDaten->value(QStringLiteral("USERNAME")).toString(), QStringLiteral("Neuer Benutzer"));
        QVERIFY(m_p->prompts.messages().isEmpty());

        // Bert came from the server; the local copy may not change him.
        m_p->ausfuehren(QStringLiteral("update SYSTEM set OFFLINE = 'J'"));
        QVERIFY(f->ibUserDaten->locate(QStringLiteral("USERNAME"), QStringLiteral("Bert")));
        QTest::keyClicks(telefon, QStringLiteral("0711 8"));
        f->btnNeu_Benutzer->click();
        QCOMPARE(m_p->prompts.messages().size(), 1);
        QVERIFY2(m_p->prompts.messages().first().startsWith(QStringLiteral("Ein Server-Datensatz kann im Offline-Betrieb nicht geändert werden!")),
                 qPrintable(m_p->prompts.messages().first()));
        QCOMPARE(f->ibUserDaten->state(), db::DataSet::State::Edit);
        QCOMPARE(f->ibUserDaten->value(QStringLiteral("USERNAME")).toString(), QStringLiteral("Bert"));
        QCOMPARE(telefon->text(), QStringLiteral("0711 8"));
        QCOMPARE(gelesen(QStringLiteral("select count(*) from USERDATEN")).toInt(), 3);
    }

    // The signature's full editor writes into the user's row; "Speichern"
    // stores it on the window's own transaction.
    void signatur()
    {
        m_p->ausfuehren(QStringLiteral("insert into USERDATEN (NUMMER, USERNAME) values (0, 'Anna')"));
        m_p->weiter = [](QDialog& d) {
            auto* editor = qobject_cast<components::TFTextEditor*>(&d);
            if (!editor)
                return int(QDialog::Rejected);
            d.show();
            editor->setzeHtml(QStringLiteral("<p>Mit freundlichen <b>Grüßen</b></p>"));
            editor->aktionSpeichernSchliessen()->trigger();
            return d.result();
        };
        auto f = oeffnen();
        f->PageControl->setCurrentWidget(f->PageBenutzer);
        f->btnSignatuEditor->click();
        QCOMPARE(m_p->fenster, QStringList{QStringLiteral("SignaturEditor")});
        QVERIFY(f->reSignatur->toPlainText().contains(QStringLiteral("Grüßen")));
        f->AGBtnSpeichern->click();
        const QString html = gelesen(QStringLiteral("select USER_SIGNATUR from USERDATEN where USERNAME = 'Anna'")).toString();
        QVERIFY(Qt::mightBeRichText(html));
        QVERIFY(html.contains(QStringLiteral("Grüßen")));
    }

    // Filters are bound values, quotes included; "<Alle>" is a value like any
    // other; the sort follows the radio group.
    void reportFilter_data()
    {
        QTest::addColumn<QString>("benutzer");
        QTest::addColumn<int>("sortierung");
        QTest::addColumn<QStringList>("erwartet");
        QTest::newRow("Apostroph") << QStringLiteral("O'Brien") << -1 << QStringList{QStringLiteral("O'Brien")};
        QTest::newRow("eingeschleust") << QStringLiteral("x' or '1'='1") << -1 << QStringList{QStringLiteral("x' or '1'='1")};
        QTest::newRow("Alle") << QStringLiteral("<Alle>") << -1 << QStringList{QStringLiteral("<Alle>")};
        QTest::newRow("ohne Filter, nach Report") << QString() << 1
                                                 << QStringList{QStringLiteral("x' or '1'='1"), QStringLiteral("<Alle>"), QStringLiteral("O'Brien")};
    }
    void reportFilter()
    {
        QFETCH(QString, benutzer);
        QFETCH(int, sortierung);
        QFETCH(QStringList, erwartet);
        m_p->ausfuehren(QStringLiteral("insert into REPORTLISTE (NUMMER, USERNAME, REPORT) values (1, 'O''Brien', 'C')"));
        m_p->ausfuehren(QStringLiteral("insert into REPORTLISTE (NUMMER, USERNAME, REPORT) values (2, 'x'' or ''1''=''1', 'A')"));
        m_p->ausfuehren(QStringLiteral("insert into REPORTLISTE (NUMMER, USERNAME, REPORT) values (3, '<Alle>', 'B')"));
        auto f = oeffnen();
        if (sortierung >= 0)
            f->rgSortierung->button(sortierung)->click();
        f->cbUser->setEditText(benutzer);
        QCOMPARE(zeilenNamen(f.get()), erwartet);
    }

    // "Speichern" on the report page gives the line its report object:
    // nothing without report and file, a new object, or the error when the
    // report is not unique among the objects.
    void reportObjekt_data()
    {
        QTest::addColumn<QString>("datei");
        QTest::addColumn<QString>("report");
        QTest::addColumn<int>("vorhanden");
        QTest::addColumn<QString>("meldung");
        QTest::addColumn<int>("objekte");
        QTest::newRow("leer") << QString() << QString() << 0 << QStringLiteral("Bitte geben Sie die Reportinformationen vollständig ein.") << 0;
        QTest::newRow("neu") << QStringLiteral("Adressen.rav") << QStringLiteral("Liste") << 0 << QString() << 1;
        QTest::newRow("vorhanden") << QStringLiteral("Adressen.rav") << QStringLiteral("Liste") << 1 << QString() << 1;
        QTest::newRow("nur Report") << QString() << QStringLiteral("Liste") << 0 << QString() << 1;
        QTest::newRow("doppelt") << QStringLiteral("Adressen.rav") << QStringLiteral("Liste") << 2
                                 << QStringLiteral("Fehler beim Erstellen eines Reports. (2)") << 2;
    }
    void reportObjekt()
    {
        QFETCH(QString, datei);
        QFETCH(QString, report);
        QFETCH(int, vorhanden);
        QFETCH(QString, meldung);
        QFETCH(int, objekte);
        for (int i = 0; i < vorhanden; ++i)
            m_p->ausfuehren(QStringLiteral("insert into REPORTOBJEKTE (NUMMER, REPORTDATEI, REPORT, REPORTNAME) values (%1, 'Adressen.rav', 'Liste', 'Alt')")
                                .arg(50 + i));
        m_p->ausfuehren(QStringLiteral("insert into REPORTLISTE (NUMMER, USERNAME, REPORTDATEI, REPORTNAME) values (7, 'Admin', %1, 'Adressliste')")
                            .arg(datei.isEmpty() ? QStringLiteral("null") : QLatin1Char('\'') + datei + QLatin1Char('\'')));
        auto f = oeffnen();
        f->PageControl->setCurrentWidget(f->PageReport);
        zeile(f.get(), 7);
        f->cbReport2->setEditText(report);
        f->AGBtnSpeichern->click();

        QCOMPARE(m_p->prompts.messages(), meldung.isEmpty() ? QStringList() : QStringList{meldung});
        QCOMPARE(gelesen(QStringLiteral("select count(*) from REPORTOBJEKTE")).toInt(), objekte);
        const QVariant nr = gelesen(QStringLiteral("select REPORTOBJEKTNR from REPORTLISTE where NUMMER = 7"));
        if (meldung.isEmpty()) {
            QCOMPARE(gelesen(QStringLiteral("select REPORT from REPORTOBJEKTE where NUMMER = %1").arg(nr.toInt())).toString(), report);
            if (vorhanden)
                QCOMPARE(nr.toInt(), 50);
            else
                QCOMPARE(gelesen(QStringLiteral("select PDFSPEICHERN || REPORTNAME from REPORTOBJEKTE")).toString(), QStringLiteral("NAdressliste"));
        } else {
            QVERIFY(nr.isNull());
        }
    }

    // Two lines of the same report and file share one object.
    void zweiZeilenEinObjekt()
    {
        for (int n : {7, 8})
            m_p->ausfuehren(QStringLiteral("insert into REPORTLISTE (NUMMER, USERNAME, REPORTDATEI, REPORTNAME) values (%1, 'U%1', 'Adressen.rav', 'Liste')").arg(n));
        auto f = oeffnen();
        f->PageControl->setCurrentWidget(f->PageReport);
        for (int n : {7, 8}) {
            zeile(f.get(), n);
            f->cbReport2->setEditText(QStringLiteral("Adressliste"));
            f->AGBtnSpeichern->click();
        }
        QCOMPARE(gelesen(QStringLiteral("select count(*) from REPORTOBJEKTE")).toInt(), 1);
        QCOMPARE(gelesen(QStringLiteral("select count(distinct REPORTOBJEKTNR) from REPORTLISTE where REPORTOBJEKTNR is not null")).toInt(), 1);
        QCOMPARE(gelesen(QStringLiteral("select count(*) from REPORTLISTE where REPORTOBJEKTNR is not null")).toInt(), 2);
    }

    // A new line belongs to the filtered user; cbUser2 and cbReport2 write
    // back into the current line; "Löschen" asks nothing.
    void reportZeileNeu()
    {
        auto f = oeffnen();
        f->cbUser->setEditText(QStringLiteral("Anna"));
        f->AGBtnReportNeu->click();
        QCOMPARE(f->cbUser2->currentText(), QStringLiteral("Anna"));
        const int nummer = f->IBDSReports->value(QStringLiteral("NUMMER")).toInt();
        QVERIFY(nummer > 0);
        f->cbUser2->setEditText(QStringLiteral("Bert"));
        f->cbUser2Exit();
        f->cbReport2->setEditText(QStringLiteral("Etiketten"));
        f->cbReport2Exit();
        f->AGBtnSpeichern->click();
        QCOMPARE(gelesen(QStringLiteral("select USERNAME || REPORT || AKTIV || AUTOAUSWAHL from REPORTLISTE where NUMMER = %1").arg(nummer)).toString(),
                 QStringLiteral("BertEtikettenJN"));
        f->AGBtnReportDelete->click();
        f->AGBtnSpeichern->click();
        QCOMPARE(gelesen(QStringLiteral("select count(*) from REPORTLISTE")).toInt(), 0);
        QVERIFY(m_p->prompts.messages().isEmpty());
    }

    // The report list of a line comes only from a file directly inside the
    // report folder; a name with a folder part or ".." is never opened.
    void reportDatei_data()
    {
        QTest::addColumn<QString>("datei");
        QTest::addColumn<bool>("geoeffnet");
        QTest::newRow("im Ordner") << QStringLiteral("Adressen.rav") << true;
        QTest::newRow("darueber") << QStringLiteral("../Adressen.rav") << false;
        QTest::newRow("Unterordner") << QStringLiteral("sub/Adressen.rav") << false;
        QTest::newRow("fehlt") << QStringLiteral("Fehlt.rav") << false;
    }
    void reportDatei()
    {
        QFETCH(QString, datei);
        QFETCH(bool, geoeffnet);
        QDir ordner(_dataGlobal->ReportPfad);
        ordner.mkpath(QStringLiteral("sub"));
        for (const QString& pfad : {ordner.filePath(QStringLiteral("Adressen.rav")), ordner.filePath(QStringLiteral("../Adressen.rav")),
                                    ordner.filePath(QStringLiteral("sub/Adressen.rav"))}) {
            QFile datei(pfad);
            QVERIFY(datei.open(QIODevice::WriteOnly));
        }
        QStringList geoeffnete;
        const auto vorher = TFEinstell::ReportNamen;
        TFEinstell::ReportNamen = [&geoeffnete](const QString& pfad) {
            geoeffnete << pfad;
            return QStringList{QStringLiteral("Adressliste"), QStringLiteral("Etiketten")};
        };
        m_p->ausfuehren(QStringLiteral("insert into REPORTLISTE (NUMMER, REPORTDATEI) values (7, '%1')").arg(datei));
        auto f = oeffnen();
        zeile(f.get(), 7);
        f->berichtListeLaden();
        TFEinstell::ReportNamen = vorher;
        geoeffnete.removeDuplicates();
        QCOMPARE(geoeffnete, geoeffnet ? QStringList{ordner.filePath(QStringLiteral("Adressen.rav"))} : QStringList());
        QCOMPARE(eintraege(f->cbReport2), geoeffnet ? (QStringList{QStringLiteral("Adressliste"), QStringLiteral("Etiketten")}) : QStringList());
    }

    // The chosen file is stored by its name alone.
    void reportDateiWaehlen()
    {
        m_p->ausfuehren(QStringLiteral("insert into REPORTLISTE (NUMMER) values (7)"));
        auto f = oeffnen();
        zeile(f.get(), 7);
        m_p->prompts.answerFile(_dataGlobal->ReportPfad + QStringLiteral("Etiketten.rav"));
        f->btnRaveReportDatei->click();
        f->AGBtnSpeichern->click();
        QCOMPARE(gelesen(QStringLiteral("select REPORTDATEI from REPORTLISTE where NUMMER = 7")).toString(), QStringLiteral("Etiketten.rav"));
        QCOMPARE(m_p->prompts.shown.first().filter, QStringLiteral("Rave-Reports (*.rav)"));
    }

    // Printers as "name<TAB>index"; the choice stores the index and the
    // name, which the print run selects; bins only once a printer is chosen.
    void drucker()
    {
        FalscheDrucker fake;
        m_p->ausfuehren(QStringLiteral("insert into REPORTLISTE (NUMMER, DRUCKERSCHACHT) values (7, 'Fach 2')"));
        auto f = oeffnen();
        zeile(f.get(), 7);
        QCOMPARE(eintraege(f->cbDrucker), (QStringList{QStringLiteral("Büro\t0"), QStringLiteral("Lager\t1")}));
        f->cbDruckerSchachtDropDown();
        QCOMPARE(f->cbDruckerSchacht->count(), 0);
        QVERIFY(fake.gefragt.isEmpty());

        f->cbDruckerDropDown();
        f->cbDrucker->setCurrentIndex(1);
        emit f->cbDrucker->activated(1);
        f->cbDruckerSchachtDropDown();
        QCOMPARE(eintraege(f->cbDruckerSchacht), (QStringList{QStringLiteral("Fach 1"), QStringLiteral("Fach 2")}));
        QCOMPARE(f->cbDruckerSchacht->currentText(), QStringLiteral("Fach 2"));
        f->AGBtnSpeichern->click();
        QCOMPARE(gelesen(QStringLiteral("select DRUCKERINDEX || '/' || DRUCKERNAME from REPORTLISTE where NUMMER = 7")).toString(),
                 QStringLiteral("1/Lager"));
    }

    // Forms, two new rubrics of one form (numbered by the database),
    // documents; deleting asks nothing.
    void dokumentenKatalog()
    {
        auto f = oeffnen();
        f->PageControl->setCurrentWidget(f->PageDokumente);
        f->btnFormularNeuClick();
        f->tabDokuFormulare->edit();
        f->tabDokuFormulare->setValue(QStringLiteral("DEFAULTIDKZ"), QStringLiteral("AN"));
        f->btnRubrikNeuClick();
        f->btnRubrikNeuClick();
        f->btnDokumentNeuClick();
        f->AGBtnSpeichern->click();
        const int formular = gelesen(QStringLiteral("select NUMMER from DOKUFORMULARE where FORMULARCLASSNAME = 'Formularname'")).toInt();
        QVERIFY(formular > 0);
        QCOMPARE(gelesen(QStringLiteral("select count(distinct RUBRIKNR) from DOKURUBRIKEN where FORMULARNR = %1 and RUBRIKNR > 0 "
                                        "and POSERLAUBT = 'J' and RUBRIKIDKZ = 'AN'")
                             .arg(formular))
                     .toInt(),
                 2);
        QCOMPARE(f->tabDokuRubriken->recordCount(), 2);
        QCOMPARE(gelesen(QStringLiteral("select DOKUID || DOKUBEZ from DOKUMENTE")).toString(), QStringLiteral("IDBezeichnung"));

        auto* loeschen = f->findChild<QAbstractButton*>(QStringLiteral("btnRubrikLoeschen"));
        loeschen->click();
        f->AGBtnSpeichern->click();
        QCOMPARE(gelesen(QStringLiteral("select count(*) from DOKURUBRIKEN")).toInt(), 1);
        QVERIFY(m_p->prompts.messages().isEmpty());
    }

    // A document kind's picture must be 16 × 16; its folder ends with "/".
    void dokuArtBild_data()
    {
        QTest::addColumn<int>("groesse");
        QTest::addColumn<QString>("meldung");
        QTest::newRow("16") << 16 << QString();
        QTest::newRow("32") << 32
                            << QStringLiteral("Die Bitmap-Datei hat die falsche Grösse!\nErforderliche Grösse:\nHöhe: 16 Breite: 16\n"
                                              "Tatsächliche Grösse:\n Höhe: 32 Breite: 32");
    }
    void dokuArtBild()
    {
        QFETCH(int, groesse);
        QFETCH(QString, meldung);
        const QString datei = m_reports->filePath(QStringLiteral("bild.bmp"));
        QImage bild(groesse, groesse, QImage::Format_RGB32);
        bild.fill(Qt::red);
        QVERIFY(bild.save(datei, "BMP"));

        auto f = oeffnen();
        f->PageControl->setCurrentWidget(f->PageDokumente);
        QVERIFY(!f->edArtBez->isEnabled());
        f->btnDokuArtNeuClick();
        QVERIFY(f->edArtBez->isEnabled());
        m_p->prompts.answerFile(datei);
        f->btnBildLaden->click();
        m_p->prompts.answerFile(QStringLiteral("/srv/ablage"));
        f->btnOrdnerWaehlen->click();
        f->AGBtnSpeichern->click();

        QCOMPARE(m_p->prompts.messages(), meldung.isEmpty() ? QStringList() : QStringList{meldung});
        QCOMPARE(gelesen(QStringLiteral("select ARTBEZ || DATEIFILTER || ABLAGEPFAD from DOKUARTEN")).toString(),
                 QStringLiteral("Bezeichnung*.*/srv/ablage/"));
        const QByteArray gespeichert = gelesen(QStringLiteral("select BILD from DOKUARTEN")).toByteArray();
        if (meldung.isEmpty()) {
            QCOMPARE(QImage::fromData(gespeichert).size(), QSize(16, 16));
            QCOMPARE(f->findChild<QLabel*>(QStringLiteral("imgBild"))->pixmap().size(), QSize(16, 16));
        }
        else
            QVERIFY(gespeichert.isEmpty());
    }

    // The menu item opens the window as a child of the main window.
    void menue()
    {
        auto* punkt = FHaupt->findChild<QAction*>(QStringLiteral("mnuEinstellungen"));
        QVERIFY(punkt);
        QCOMPARE(punkt->text(), QStringLiteral("Einstellungen"));
        _dataGlobal->OfflineModus = false;
        punkt->trigger();
        auto* f = FHaupt->findChild<TFEinstell*>();
        QVERIFY(f);
        QCOMPARE(f->windowTitle(), QStringLiteral("Einstellungen"));
        QCOMPARE(f->PageControl->currentWidget(), f->PageDefault);
    }
};

QTEST_MAIN(TstEinstell)
#include "tst_einstell.moc"

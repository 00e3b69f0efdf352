// The overview of all actions and reactions on a real database: the list's
// statement under each criterion and in each order, the window's count,
// row height and lookups, the title buttons and double click, and the print
// parameters.

#include "activities/GesamtAR.h"
#include "activities/Vorgaenge.h"
#include "addresses/Adressen.h"
#include "addresses/Nachschlagefenster.h"
#include "components/zubDatePicker.h"
#include "core/Haupt.h"
#include "database/DataSet.h"
#include "tests/support/GestartetesProgramm.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>

#include <algorithm>
#include <memory>

using namespace zv;

Q_DECLARE_METATYPE(zv::TGesamtARFilter)
Q_DECLARE_METATYPE(zv::TGesamtARSortierung)

namespace {

// Two firms of one name (1 and 2); entries around 12.03.2026, one at 0:00
// and one at 23:59:59 of that day; contact names with a quote and a "%".
const char* const kFixture[] = {
    "insert into ADRESS (NUMMER, SUCHNAME, NAME, KONTAKT_MERKEN) values (1, 'BÄCKER', 'Bäcker OHG', 'N')",
    "insert into ADRESS (NUMMER, SUCHNAME, NAME, KONTAKT_MERKEN) values (2, 'CLAUS', 'Claus GmbH', 'N')",
    "insert into VERTFIRM (NUMMER, NAME, PLZ_ORT) values (1, 'Alpha', '10115 Berlin')",
    "insert into VERTFIRM (NUMMER, NAME, PLZ_ORT) values (2, 'Alpha', '80331 München')",
    "insert into VERTFIRM (NUMMER, NAME) values (3, 'Beta')",
    "insert into AKTART (NUMMER, BEZEICH) values (1, 'Telefonat')",
    "insert into AKTART (NUMMER, BEZEICH) values (2, 'Besuch')",
    "insert into REART (NUMMER, BEZEICH) values (1, 'Anruf')",
    "insert into PROJEKT (NUMMER, BEZEICH) values (1, 'Messe')",
    "insert into WERTUNG (NUMMER, TEXT) values (1, 'gut')",
    "insert into AKTION (NUMMER, ADRESSNR, VERTNR, THEMA, TEXT, DATUM, PROJEKT, ANTWORT, WERTUNGNR, AKTARTNR, ADRESSASPNAME, USERNAME) "
    "values (1, 1, 1, 'Angebot', '<p>Angebot <b>geschickt</b></p><p>Rückfrage in zwei Wochen, Muster liegen bei.</p>', '2026-03-10 09:00:00', 1, 'J', 1, 1, 'O''Brien', 'Meier')",
    "insert into AKTION (NUMMER, ADRESSNR, VERTNR, THEMA, DATUM, ANTWORT, AKTARTNR, ADRESSASPNAME, USERNAME) "
    "values (2, 2, 2, 'Besuch', '2026-03-12 00:00:00', 'N', 2, 'Müller', 'Schulz')",
    "insert into AKTION (NUMMER, ADRESSNR, THEMA, DATUM, ANTWORT, AKTARTNR, ADRESSASPNAME, USERNAME) "
    "values (3, 1, 'Zahlung', '2026-03-12 23:59:59', 'N', 1, 'O''Brienne', 'Meier')",
    "insert into REAKTION (NUMMER, ADRESSNR, VERTNR, THEMA, DATUM, ANTWORT, REAARTNR, ADRESSASPNAME, USERNAME) "
    "values (1, 2, 1, 'Rückruf', '2026-03-11 10:00:00', 'J', 1, 'Schmidt 100%', 'Meier')",
    "insert into REAKTION (NUMMER, VERTNR, THEMA, DATUM, ANTWORT, REAARTNR, PROJEKT, VERTASPNAME, USERNAME) "
    "values (2, 3, 'Anfrage', '2026-03-13 08:00:00', 'N', 1, 1, 'Otto', 'Schulz')",
};

// The rows of a list as "A1" (action 1) and "R2" (reaction 2), in list order.
QStringList eintraege(db::DataSet& ds)
{
    QStringList r;
    ds.fetchAll();
    const int art = ds.fieldIndex(QStringLiteral("CAKTREA"));
    const int nr = ds.fieldIndex(QStringLiteral("INUMMER"));
    for (int z = 0; z < ds.recordCount(); ++z)
        r << ds.valueAt(z, art).toString().left(1) + ds.valueAt(z, nr).toString();
    return r;
}

QStringList sortiert(QStringList l)
{
    l.sort();
    return l;
}

} // namespace

class TstGesamtAR : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::GestartetesProgramm> m_p;

    QStringList liste(const TGesamtARFilter& f, TGesamtARSortierung s, QString* sql = nullptr)
    {
        db::DataSet ds(FHaupt->IBZelvaris, FHaupt->IBTransaction1);
        const TGesamtARAbfrage a = gesamtARAbfrage(f, s);
        ds.setSelectSql(a.Sql);
        a.binden(ds);
        ds.open();
        if (sql)
            *sql = a.Sql;
        return eintraege(ds);
    }

    // The window as the menu opens it.
    TFGesamtAR* ueberMenue()
    {
        FHaupt->findChild<QAction*>(QStringLiteral("Vorgangsbersicht1"))->trigger();
        auto fenster = FHaupt->findChildren<TFGesamtAR*>();
        return fenster.isEmpty() ? nullptr : fenster.last();
    }

    static void aufZeile(TFGesamtAR* f, const QString& eintrag)
    {
        const QStringList zeilen = eintraege(*f->ibGet_AktRea_Zusammen);
        const int z = zeilen.indexOf(eintrag);
        QVERIFY(z >= 0);
        f->brVorgaenge->setCurrentIndex(f->mdVorgaenge->index(z, 1));
    }

private slots:
    void init()
    {
        m_p = std::make_unique<test::GestartetesProgramm>();
        QVERIFY(m_p->anlegen(kFixture));
        QVERIFY(m_p->starten());
        TFGesamtAR::AktionBearbeiten = {};
        TFGesamtAR::ReaktionBearbeiten = {};
        TFGesamtAR::VertretungAnzeigen = {};
        TFGesamtAR::Drucken = {};
    }

    void cleanup()
    {
        TFGesamtAR::AktionBearbeiten = {};
        TFGesamtAR::ReaktionBearbeiten = {};
        TFGesamtAR::Drucken = {};
        m_p.reset();
    }

    // Every criterion as a bound value; the firm by its number, the last
    // day as a whole, "%" a wildcard only where the user types it.
    void filter_data()
    {
        QTest::addColumn<TGesamtARFilter>("filter");
        QTest::addColumn<QStringList>("erwartet");
        const auto f = [](auto aendern) {
            TGesamtARFilter x;
            aendern(x);
            return x;
        };
        QTest::newRow("ohne Filter") << f([](auto&) {}) << QStringList{"A1", "A2", "A3", "R1", "R2"};
        QTest::newRow("Adresse") << f([](auto& x) { x.AdressNr = 1; }) << QStringList{"A1", "A3"};
        QTest::newRow("Asp. mit Hochkomma") << f([](auto& x) { x.AdressAsp = QStringLiteral("O'Brien"); }) << QStringList{"A1"};
        QTest::newRow("Asp. mit % am Ende") << f([](auto& x) { x.AdressAsp = QStringLiteral("O'Brien%"); })
                                            << QStringList{"A1", "A3"};
        QTest::newRow("Asp. mit % im Namen") << f([](auto& x) { x.AdressAsp = QStringLiteral("Schmidt 100%"); })
                                             << QStringList{"R1"};
        QTest::newRow("eine von zwei Firmen gleichen Namens") << f([](auto& x) { x.VertNr = 1; }) << QStringList{"A1", "R1"};
        QTest::newRow("Vertretungs-Asp.") << f([](auto& x) { x.VertAsp = QStringLiteral("Ot%"); }) << QStringList{"R2"};
        QTest::newRow("Benutzer") << f([](auto& x) { x.Benutzer = QStringLiteral("Schulz"); }) << QStringList{"A2", "R2"};
        QTest::newRow("Projekt") << f([](auto& x) { x.Projekt = 1; }) << QStringList{"A1", "R2"};
        QTest::newRow("Aktionsart") << f([](auto& x) { x.AktArt = 1; }) << QStringList{"A1", "A3"};
        QTest::newRow("Reaktionsart") << f([](auto& x) { x.ReaArt = 1; }) << QStringList{"R1", "R2"};
        QTest::newRow("nur Aktionen") << f([](auto& x) { x.Art = TGesamtARFilter::NurAktionen; }) << QStringList{"A1", "A2", "A3"};
        QTest::newRow("nur Reaktionen") << f([](auto& x) { x.Art = TGesamtARFilter::NurReaktionen; }) << QStringList{"R1", "R2"};
        QTest::newRow("Aktionsart und nur Reaktionen") << f([](auto& x) {
            x.AktArt = 1;
            x.Art = TGesamtARFilter::NurReaktionen;
        }) << QStringList{};
        QTest::newRow("Wertung") << f([](auto& x) { x.Wertung = 1; }) << QStringList{"A1"};
        QTest::newRow("von 12.03.") << f([](auto& x) { x.Von = QDate(2026, 3, 12); }) << QStringList{"A2", "A3", "R2"};
        QTest::newRow("bis 12.03. mit 0:00 und 23:59:59")
            << f([](auto& x) { x.Bis = QDate(2026, 3, 12); }) << QStringList{"A1", "A2", "A3", "R1"};
        QTest::newRow("nur gemerkte") << f([](auto& x) { x.NurGemerkte = true; }) << QStringList{"A1", "R1"};
    }
    void filter()
    {
        QFETCH(TGesamtARFilter, filter);
        QFETCH(QStringList, erwartet);
        QString sql;
        QCOMPARE(sortiert(liste(filter, TGesamtARSortierung::Datum, &sql)), erwartet);
        for (const char* wert : {"Brien", "Schmidt", "Schulz", "Ot%", "Aktion'", "Reaktion'"})
            QVERIFY2(!sql.contains(QLatin1String(wert)), qPrintable(sql));
    }

    void sortierung_data()
    {
        QTest::addColumn<TGesamtARSortierung>("sortierung");
        QTest::addColumn<QStringList>("erwartet");
        using S = TGesamtARSortierung;
        QTest::newRow("Datum") << S::Datum << QStringList{"R2", "A3", "A2", "R1", "A1"};
        QTest::newRow("Vorgang") << S::Vorgang << QStringList{"R2", "A1", "A2", "R1", "A3"};
        QTest::newRow("Aktion/Reaktion") << S::AktionReaktion << QStringList{"A1", "A2", "A3", "R2", "R1"};
        QTest::newRow("Adress-Name") << S::AdressName << QStringList{"R2", "A1", "A3", "A2", "R1"};
        QTest::newRow("Vertretung-Name") << S::VertretungName << QStringList{"A3", "A2", "R1", "A1", "R2"};
        QTest::newRow("Benutzer") << S::Benutzer << QStringList{"A3", "R1", "A1", "R2", "A2"};
        QTest::newRow("Projekt") << S::Projekt << QStringList{"A3", "A2", "R1", "R2", "A1"};
        QTest::newRow("Wertung") << S::Wertung << QStringList{"R2", "A3", "A2", "R1", "A1"};
    }
    void sortierung()
    {
        QFETCH(TGesamtARSortierung, sortierung);
        QFETCH(QStringList, erwartet);
        QCOMPARE(liste(TGesamtARFilter(), sortierung), erwartet);
    }

    // The menu's window: normal rows, newest first, the count; the controls
    // feed the statement, Delete clears a lookup, a sort button reorders.
    void fensterUndSteuerelemente()
    {
        QAction* punkt = FHaupt->findChild<QAction*>(QStringLiteral("Vorgangsbersicht1"));
        QVERIFY(FHaupt->Statistik1->actions().contains(punkt));
        QCOMPARE(punkt->text(), QStringLiteral("Vorgangs-Übersicht"));
        TFGesamtAR* f = ueberMenue();
        QVERIFY(f);
        QCOMPARE(f->property("HelpContext").toInt(), 5030);
        QCOMPARE(f->btnZeileGroesserKleiner->text(), QStringLiteral("<>"));
        const int normal = f->brVorgaenge->verticalHeader()->defaultSectionSize();
        f->btnZeileGroesserKleiner->click();
        QCOMPARE(f->btnZeileGroesserKleiner->text(), QStringLiteral("><"));
        QCOMPARE(f->brVorgaenge->verticalHeader()->defaultSectionSize(), normal * 380 / 100);

        QCOMPARE(f->lAnzahl->text(), QStringLiteral("Anzahl: 5"));
        QCOMPARE(eintraege(*f->ibGet_AktRea_Zusammen).first(), QStringLiteral("R2"));
        // The kind's picture, the date as dd.mm.yy, the rich text as words, the colours.
        const QModelIndex bild = f->mdVorgaenge->index(0, f->mdVorgaenge->spalteVon(QStringLiteral("ImageNr")));
        QVERIFY(!f->mdVorgaenge->data(bild, Qt::DecorationRole).value<QIcon>().isNull());
        QCOMPARE(f->mdVorgaenge->index(0, f->mdVorgaenge->spalteVon(QStringLiteral("DDATUM"))).data().toString(),
                 QStringLiteral("13.03.26"));
        QCOMPARE(f->mdVorgaenge->data(bild, Qt::ForegroundRole).value<QColor>(), QColor(0x00, 0x80, 0x00));
        QCOMPARE(f->mdVorgaenge->data(f->mdVorgaenge->index(4, 0), Qt::ForegroundRole).value<QColor>(), QColor(0x80, 0x00, 0x00));
        QCOMPARE(f->mdVorgaenge->index(4, f->mdVorgaenge->spalteVon(QStringLiteral("CTEXT"))).data().toString(),
                 QStringLiteral("Angebot geschickt\nRückfrage in zwei Wochen, Muster liegen bei."));

        // Typed letters choose by the shown name.
        QTest::keyClicks(f->LCAdress, QStringLiteral("cl"));
        QCOMPARE(f->LCAdress->nummer(), 2);
        QCOMPARE(f->LCAdress->currentText(), QStringLiteral("CLAUS"));
        QTest::keyClick(f->LCAdress, Qt::Key_Delete);
        QCOMPARE(f->LCAdress->nummer(), 0);
        QVERIFY(f->LCVertfirm->waehlen(1));
        QVERIFY(f->lcProjekt->waehlen(1));
        f->BtStarten->click();
        QCOMPARE(eintraege(*f->ibGet_AktRea_Zusammen), QStringList{"A1"});
        QCOMPARE(f->lAnzahl->text(), QStringLiteral("Anzahl: 1"));
        QTest::keyClick(f->lcProjekt, Qt::Key_Delete);
        QCOMPARE(f->lcProjekt->nummer(), 0);
        f->edAdressAsp->setText(QStringLiteral("O'Brien%"));
        QTest::keyClick(f->edAdressAsp, Qt::Key_Return);
        QCOMPARE(eintraege(*f->ibGet_AktRea_Zusammen), QStringList{"A1"});
        f->LCVertfirm->leeren();
        f->BtStarten->click();
        QCOMPARE(eintraege(*f->ibGet_AktRea_Zusammen), (QStringList{"A3", "A1"}));
        f->sortierung->button(int(TGesamtARSortierung::Vorgang))->click();
        QCOMPARE(eintraege(*f->ibGet_AktRea_Zusammen), (QStringList{"A1", "A3"}));

        f->edAdressAsp->clear();
        f->dBisDatum->SetDate(QDate(2026, 3, 12));
        f->BtStarten->click();
        QCOMPARE(f->lAnzahl->text(), QStringLiteral("Anzahl: 4"));
        f->ibGet_AktRea_Zusammen->close();
        QCOMPARE(f->lAnzahl->text(), QStringLiteral("Anzahl: 0"));
        QCOMPARE(m_p->fenster, QStringList());
    }

    // "Adresse *" opens the address window on the row's address, nothing on
    // a row without one; "Projekt *" the project window; "Vorgang *" and the
    // double click the editor of the row's kind with its origin.
    void titelUndDoppelklick()
    {
        TFGesamtAR* f = ueberMenue();
        QVERIFY(f);
        QList<QPair<QString, QList<QVariant>>> aufrufe;
        TFGesamtAR::AktionBearbeiten = [&aufrufe](const QString& h, int n, int a) { aufrufe.append({QStringLiteral("A"), {h, n, a}}); };
        TFGesamtAR::ReaktionBearbeiten = [&aufrufe](const QString& h, int n, int a) { aufrufe.append({QStringLiteral("R"), {h, n, a}}); };
        const auto titel = [f](const char* feld) {
            f->brVorgaenge->horizontalHeader()->sectionClicked(f->mdVorgaenge->spalteVon(QLatin1String(feld)));
        };

        aufZeile(f, QStringLiteral("R2"));
        titel("CADRESSNAME");
        QVERIFY(FHaupt->findChildren<TFAdressen*>().isEmpty());
        titel("CVERTFIRMNAME"); // no firm window in the program yet
        titel("CPROJEKTBEZ");
        QCOMPARE(FHaupt->findChildren<TFProjekt*>().size(), 1);
        f->brVorgaengeDblClick();

        aufZeile(f, QStringLiteral("A1"));
        titel("CADRESSNAME");
        const auto adressen = FHaupt->findChildren<TFAdressen*>();
        QCOMPARE(adressen.size(), 1);
        QCOMPARE(adressen.first()->tName->text(), QStringLiteral("Bäcker OHG"));
        QCOMPARE(VertNr_Anzeigen, 0);
        titel("CTHEMA");

        QCOMPARE(aufrufe.size(), 2);
        QCOMPARE(aufrufe[0].first, QStringLiteral("R"));
        QCOMPARE(aufrufe[0].second, (QList<QVariant>{QStringLiteral("Vertretung"), 2, 1}));
        QCOMPARE(aufrufe[1].first, QStringLiteral("A"));
        QCOMPARE(aufrufe[1].second, (QList<QVariant>{QStringLiteral("Adresse"), 1, 1}));
    }

    // Report 1 gets the filter controls' texts; report 2 the current entry's
    // address, else the chosen one, else a notice and no report.
    void druckParameter()
    {
        TFGesamtAR* f = ueberMenue();
        QVERIFY(f);
        QVERIFY(!f->BtDrucken->isEnabled());
        QStringList gedruckt;
        TFGesamtAR::Drucken = [&gedruckt](TFGesamtAR&, const QStringList& reports) { gedruckt = reports; };
        f->_Einstellen();
        QVERIFY(f->BtDrucken->isEnabled());
        f->BtDrucken->click();
        QCOMPARE(gedruckt, (QStringList{"Vorgangsuebersicht;1", "VorgaengeAdresse;2"}));

        QVERIFY(f->LCAdress->waehlen(2));
        QVERIFY(f->LCAktArt->waehlen(1));
        f->rbAktionen->setChecked(true);
        f->cbNurGemerkte->setChecked(true);
        f->dVonDatum->SetDate(QDate(2026, 3, 1));
        f->cbUsernames->setCurrentText(QStringLiteral("Mei%"));
        f->edVertAsp->setText(QStringLiteral("Ot"));
        f->BtStarten->click();
        QList<QPair<QString, QString>> p;
        QVERIFY(f->reportParameter(1, p));
        const QList<QPair<QString, QString>> erwartet = {
            {"Anzahl", "0"},
            {"Adresse", "CLAUS"},
            {"Vertretung", ""},
            {"DatumVon", f->dVonDatum->currentText()},
            {"DatumBis", ""},
            {"Zustaendig", "Mei%"},
            {"AdresseAsp", ""},
            {"VertretungAsp", "Ot"},
            {"Aktionsart", "Telefonat"},
            {"Reaktionsart", ""},
            {"Projekt", ""},
            {"Wertung", ""},
            {"NurGemerkte", "X"},
            {"Vorgaenge", "nur Aktionen"}};
        QCOMPARE(p, erwartet);
        QVERIFY(f->dVonDatum->currentText().contains(QStringLiteral("2026")));

        // An empty list: the chosen address.
        QVERIFY(f->reportParameter(2, p));
        QCOMPARE(p, (QList<QPair<QString, QString>>{{"AdrNummer", "2"}}));
        // The current entry's address wins over the chosen one.
        f->LCAktArt->leeren();
        f->rbAlle->setChecked(true);
        f->cbNurGemerkte->setChecked(false);
        f->cbUsernames->setCurrentText(QString());
        f->edVertAsp->clear();
        f->LCAdress->leeren();
        f->BtStarten->click();
        QVERIFY(f->reportParameter(1, p));
        QCOMPARE(p.first(), (QPair<QString, QString>{"Anzahl", "5"}));
        QCOMPARE(p.last(), (QPair<QString, QString>{"Vorgaenge", "ALLE"}));
        QVERIFY(f->LCAdress->waehlen(2));
        aufZeile(f, QStringLiteral("A3"));
        QVERIFY(f->reportParameter(2, p));
        QCOMPARE(p, (QList<QPair<QString, QString>>{{"AdrNummer", "1"}}));
        // A row without address: the chosen one; none chosen: a notice.
        aufZeile(f, QStringLiteral("R2"));
        QVERIFY(f->reportParameter(2, p));
        QCOMPARE(p, (QList<QPair<QString, QString>>{{"AdrNummer", "2"}}));
        f->LCAdress->leeren();
        m_p->prompts.messages();
        QVERIFY(!f->reportParameter(2, p));
        QVERIFY(p.isEmpty());
        QCOMPARE(m_p->prompts.messages().last(),
                 QStringLiteral("Bitte wählen Sie zuerst eine Adresse oder einen Vorgang mit Adresse aus."));
    }
};

QTEST_MAIN(TstGesamtAR)
#include "tst_gesamtar.moc"

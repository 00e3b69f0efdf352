// The turnover window on a small database: opening from the menu and from the
// firm window, new lines and their defaults, amounts, deleting, the title
// clicks, the chart with its pages and its print.

#include "addresses/Adressen.h"
#include "addresses/Nachschlagefenster.h"
#include "addresses/VertFirm.h"
#include "components/NachschlagCombo.h"
#include "components/Uhr.h"
#include "components/zubDatePicker.h"
#include "core/Haupt.h"
#include "core/dataGlobal.h"
#include "database/DataSet.h"
#include "database/ui/DataSetModel.h"
#include "platform/Prompt.h"
#include "reports/RavePrintDialog.h"
#include "tests/support/AussenLeser.h"
#include "tests/support/BerichteInDateien.h"
#include "tests/support/Fensterbild.h"
#include "tests/support/GestartetesProgramm.h"
#include "umsatz/Rechnungen.h"
#include "umsatz/UmsatzDiagramm.h"

#include <QAction>
#include <QApplication>
#include <QChart>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPdfWriter>
#include <QPrintPreviewDialog>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QStyledItemDelegate>
#include <QTest>

#include <memory>

using namespace zv;

namespace {

// Firm 1 with two customers' lines in 2025 and 2026, firm 2 with one line;
// firm 3's lines make the year chart: 2024 100,00, 2025 50,00 and -50,00
// (a zero year in the middle), 2026 0,10, 0,20 and -0,30 (a final year
// summing to 0). Firms 10 to 17 have one line each in 2020.
const char* const kFixture[] = {
    "update SYSTEM set OFFLINE = 'N', WAEHRUNG = 'EUR'",
    "alter sequence GEN_UMSATZ restart with 1000",
    "insert into ADRESS (NUMMER, SUCHNAME, NAME, KUNDENNR, KONTAKT_MERKEN) values (1, 'MÜLLER', 'Müller GmbH', 'K-1', 'N')",
    "insert into ADRESS (NUMMER, SUCHNAME, NAME, KUNDENNR, KONTAKT_MERKEN) values (2, 'SCHMIDT', 'Schmidt KG', 'K-2', 'N')",
    "insert into VERTFIRM (NUMMER, NAME) values (1, 'Alpha Werke')",
    "insert into VERTFIRM (NUMMER, NAME) values (2, 'Beta AG')",
    "insert into VERTFIRM (NUMMER, NAME) values (3, 'Gamma KG')",
    "insert into ARTGRUPPE (NUMMER, BEZEICH) values (1, 'Möbel')",
    "insert into ARTIKEL (NUMMER, ARTIKELNR, BEZEICH, PREIS, ARTIKELGRUPPE) values (1, 'TISCH-1', 'Tisch Eiche', 100.00, 1)",
    "insert into UMSATZ (NUMMER, DATUM, RECHNR, VERTNR, ADRESSNR, KUNDENNR, ARTIKELNR, UMSATZ, PROVISION, WAEHRUNG) "
    "values (1, '2025-12-31 15:00', 'R-0', 1, 1, 'K-1', 1, 999.00, 9.99, 'EUR')",
    "insert into UMSATZ (NUMMER, DATUM, RECHNR, VERTNR, ADRESSNR, KUNDENNR, ARTIKELNR, UMSATZ, PROVISION, WAEHRUNG) "
    "values (2, '2026-01-05 00:00', 'R-1', 1, 1, 'K-1', 1, 0.10, 0.01, 'EUR')",
    "insert into UMSATZ (NUMMER, DATUM, RECHNR, VERTNR, ADRESSNR, KUNDENNR, UMSATZ, PROVISION, WAEHRUNG) "
    "values (3, '2026-01-20 11:30', 'R-2', 1, 2, 'K-2', 0.20, 0.02, 'EUR')",
    "insert into UMSATZ (NUMMER, DATUM, RECHNR, VERTNR, ADRESSNR, KUNDENNR, UMSATZ, WAEHRUNG) "
    "values (4, '2026-01-21 09:00', 'R-3', 2, 2, 'K-2', 1234.50, 'EUR')",
    "insert into UMSATZ (NUMMER, DATUM, VERTNR, UMSATZ) values (10, '2024-05-01', 3, 100.00)",
    "insert into UMSATZ (NUMMER, DATUM, VERTNR, UMSATZ) values (11, '2025-02-01', 3, 50.00)",
    "insert into UMSATZ (NUMMER, DATUM, VERTNR, UMSATZ) values (12, '2025-03-01', 3, -50.00)",
    "insert into UMSATZ (NUMMER, DATUM, VERTNR, UMSATZ) values (13, '2026-02-01', 3, 0.10)",
    "insert into UMSATZ (NUMMER, DATUM, VERTNR, UMSATZ) values (14, '2026-02-02', 3, 0.20)",
    "insert into UMSATZ (NUMMER, DATUM, VERTNR, UMSATZ) values (15, '2026-02-03', 3, -0.30)",
    "insert into VERTFIRM (NUMMER, NAME) values (10, 'Firma 10')",
    "insert into UMSATZ (NUMMER, DATUM, VERTNR, UMSATZ) values (210, '2020-06-01', 10, 10000)",
    "insert into VERTFIRM (NUMMER, NAME) values (11, 'Firma 11')",
    "insert into UMSATZ (NUMMER, DATUM, VERTNR, UMSATZ) values (211, '2020-06-01', 11, 11000)",
    "insert into VERTFIRM (NUMMER, NAME) values (12, 'Firma 12')",
    "insert into UMSATZ (NUMMER, DATUM, VERTNR, UMSATZ) values (212, '2020-06-01', 12, 12000)",
    "insert into VERTFIRM (NUMMER, NAME) values (13, 'Firma 13')",
    "insert into UMSATZ (NUMMER, DATUM, VERTNR, UMSATZ) values (213, '2020-06-01', 13, 13000)",
    "insert into VERTFIRM (NUMMER, NAME) values (14, 'Firma 14')",
    "insert into UMSATZ (NUMMER, DATUM, VERTNR, UMSATZ) values (214, '2020-06-01', 14, 14000)",
    "insert into VERTFIRM (NUMMER, NAME) values (15, 'Firma 15')",
    "insert into UMSATZ (NUMMER, DATUM, VERTNR, UMSATZ) values (215, '2020-06-01', 15, 15000)",
    "insert into VERTFIRM (NUMMER, NAME) values (16, 'Firma 16')",
    "insert into UMSATZ (NUMMER, DATUM, VERTNR, UMSATZ) values (216, '2020-06-01', 16, 16000)",
    "insert into VERTFIRM (NUMMER, NAME) values (17, 'Firma 17')",
    "insert into UMSATZ (NUMMER, DATUM, VERTNR, UMSATZ) values (217, '2020-06-01', 17, 17000)",
};

} // namespace

class TstRechnungen : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::GestartetesProgramm> m_p;

    static TFRechnungen* offenesFenster()
    {
        for (QMdiSubWindow* k : FHaupt->MdiArea->subWindowList())
            if (auto* r = qobject_cast<TFRechnungen*>(k->widget()))
                return r;
        return nullptr;
    }

    static TFRechnungen* ausDemMenue()
    {
        FHaupt->MainMenu1->findChild<QAction*>(QStringLiteral("Umstze1"))->trigger();
        return offenesFenster();
    }

    static int spalte(TFRechnungen* f, const char* feld) { return f->dsUmsatz->spalteVon(QString::fromLatin1(feld)); }

    // The texts the grid shows in a column (names for the number columns).
    static QStringList spaltenwerte(TFRechnungen* f, const char* feld)
    {
        QStringList w;
        const int s = spalte(f, feld);
        auto* delegat = qobject_cast<QStyledItemDelegate*>(f->grdRechnung->itemDelegateForColumn(s));
        for (int z = 0; z < f->dsUmsatz->rowCount(); ++z) {
            const QModelIndex i = f->dsUmsatz->index(z, s);
            w << (delegat ? delegat->displayText(i.data(Qt::EditRole), QLocale()) : i.data().toString());
        }
        return w;
    }

    // A chart of the whole period by a grouping and form.
    static void grafik(TFRechnungen* f, QRadioButton* gruppe, bool kreis)
    {
        f->vonDatum->SetDate(QDate());
        gruppe->setChecked(true);
        (kreis ? f->rbFormKreis : f->rbFormSaeulen)->setChecked(true);
        f->BtGrafikAktualisieren->click();
    }

private slots:
    void init()
    {
        m_p = std::make_unique<test::GestartetesProgramm>();
        QVERIFY(m_p->anlegen(kFixture));
        QVERIFY(m_p->starten());
    }

    void cleanup() { m_p.reset(); }

    // From the menu in January 2026: no firm, lines from 01.01.2026 on, count
    // and total of those lines; the same window from the firm window: its
    // firm, from 1 January, only its lines.
    void oeffnen()
    {
        const FesteUhr uhr(QDateTime(QDate(2026, 1, 22), QTime(10, 0)));
        _dataGlobal->AuswahlNummer = 7;
        TFRechnungen* f = ausDemMenue();
        QVERIFY(f);
        QCOMPARE(_dataGlobal->AuswahlNummer, 0);
        QCOMPARE(f->vonDatum->currentText(), QStringLiteral("01.01.2026"));
        QCOMPARE(f->lcFilterVertretung->nummer(), 0);
        QCOMPARE(spaltenwerte(f, "RECHNR"), (QStringList{"R-1", "R-2", "R-3", "", "", ""}));
        QCOMPARE(f->lbAnzahl->text(), QStringLiteral("6"));
        QCOMPARE(f->lUmsatzGesamt->text(), QStringLiteral("1.234,80"));
        QCOMPARE(spaltenwerte(f, "ADRESSNR").mid(0, 3), (QStringList{"Müller GmbH", "Schmidt KG", "Schmidt KG"}));
        QCOMPARE(spaltenwerte(f, "VERTNR").mid(0, 3), (QStringList{"Alpha Werke", "Alpha Werke", "Beta AG"}));
        QCOMPARE(spaltenwerte(f, "ARTIKELNR").mid(0, 2), (QStringList{"TISCH-1", ""}));
        QCOMPARE(spaltenwerte(f, "ARTIKELBEZ").mid(0, 2), (QStringList{"Tisch Eiche", ""}));
        qobject_cast<QMdiSubWindow*>(f->parentWidget())->close();
        QTRY_VERIFY(!offenesFenster());

        VertNr_Anzeigen = 1;
        TFVertFirm* firma = new TFVertFirm(FHaupt);
        FHaupt->_Kind_Zeigen(firma);
        QVERIFY(firma->BtUmsatz->isEnabled());
        firma->BtUmsatz->click();
        f = offenesFenster();
        QVERIFY(f);
        QCOMPARE(f->lcFilterVertretung->nummer(), 1);
        QCOMPARE(VertNr_Anzeigen, 1);
        QCOMPARE(f->vonDatum->currentText(), QStringLiteral("01.01.2026"));
        QCOMPARE(spaltenwerte(f, "RECHNR"), (QStringList{"R-1", "R-2"}));
        QCOMPARE(f->lUmsatzGesamt->text(), QStringLiteral("0,30"));
        QVERIFY(m_p->fenster.isEmpty());
    }

    // A new line with firm and address filters takes the firm, the address,
    // its customer number, the date of the line it was made on and the
    // currency; empty amounts are stored as 0, committed at once. Choosing
    // another address copies its customer number.
    void neueZeile()
    {
        const FesteUhr uhr(QDateTime(QDate(2026, 1, 22), QTime(10, 0)));
        TFRechnungen* f = ausDemMenue();
        f->lcFilterVertretung->waehlen(1);
        f->lcFilterKunde->waehlen(1);
        f->BtAktualisieren->click();
        QCOMPARE(spaltenwerte(f, "RECHNR"), QStringList{"R-1"});
        f->BtNeu->click();
        QVERIFY(f->lUmsatzGesamt->isHidden());
        db::DataSet* ds = f->ibUmsatz;
        QCOMPARE(ds->value("VERTNR").toInt(), 1);
        QCOMPARE(ds->value("ADRESSNR").toInt(), 1);
        QCOMPARE(ds->value("KUNDENNR").toString(), QStringLiteral("K-1"));
        QCOMPARE(ds->value("DATUM").toDateTime(), QDateTime(QDate(2026, 1, 5), QTime(0, 0)));
        QCOMPARE(ds->value("WAEHRUNG").toString(), QStringLiteral("EUR"));
        QAbstractItemModel* m = f->dsUmsatz;
        const int zeile = ds->currentRow();
        QVERIFY(m->setData(m->index(zeile, spalte(f, "ADRESSNR")), 2));
        QCOMPARE(ds->value("KUNDENNR").toString(), QStringLiteral("K-2"));
        f->BtNeu->click();
        QCOMPARE(m_p->gelesen("select count(*) from UMSATZ where NUMMER >= 1000 and UMSATZ = 0 and PROVISION = 0 "
                              "and KUNDENNR = 'K-2' and ADRESSNR = 2 and VERTNR = 1")
                     .toInt(),
                 1);
        QVERIFY(m_p->fenster.isEmpty());
    }

    // Amounts typed with three decimals are refused with a German message
    // and stay on the line to be corrected; two decimals are stored exactly.
    void betragMitDreiNachkommastellen()
    {
        TFRechnungen* f = ausDemMenue();
        f->BtNeu->click();
        QAbstractItemModel* m = f->dsUmsatz;
        const QModelIndex betrag = m->index(f->ibUmsatz->currentRow(), spalte(f, "UMSATZ"));
        m->setData(betrag, QStringLiteral("1,005"));
        QCOMPARE(m_p->prompts.messages(), QStringList{"Der Betrag „1,005“ hat mehr als zwei Nachkommastellen."});
        QVERIFY(f->ibUmsatz->value("UMSATZ").isNull());
        QCOMPARE(f->ibUmsatz->state(), db::DataSet::State::Insert);
        QCOMPARE(m_p->gelesen("select count(*) from UMSATZ where NUMMER >= 1000").toInt(), 0);
        QVERIFY(m->setData(betrag, QStringLiteral("1,05")));
        f->BtAktualisieren->click();
        QVERIFY(m_p->fenster.isEmpty());
        QCOMPARE(m_p->gelesen("select cast(UMSATZ as varchar(20)) from UMSATZ where NUMMER >= 1000").toString(), QStringLiteral("1.05"));
    }

    // "Löschen": a box closed without an answer keeps the line, "Ja" deletes
    // and commits it.
    void loeschen()
    {
        const FesteUhr uhr(QDateTime(QDate(2026, 1, 22), QTime(10, 0)));
        TFRechnungen* f = ausDemMenue();
        f->ibUmsatz->first();
        QCOMPARE(f->ibUmsatz->value("NUMMER").toInt(), 2);
        f->BtLoeschen->click();
        QCOMPARE(m_p->prompts.messages().size(), 1);
        QCOMPARE(m_p->gelesen("select count(*) from UMSATZ where NUMMER = 2").toInt(), 1);
        QCOMPARE(f->ibUmsatz->value("NUMMER").toInt(), 2);
        m_p->prompts.answer(PromptButton::Yes);
        f->BtLoeschen->click();
        QCOMPARE(m_p->gelesen("select count(*) from UMSATZ where NUMMER = 2").toInt(), 0);
        QCOMPARE(f->lbAnzahl->text(), QStringLiteral("5"));
    }

    // Title clicks open the line's address and firm; a line without firm
    // opens nothing.
    void titelKlick()
    {
        const FesteUhr uhr(QDateTime(QDate(2026, 1, 22), QTime(10, 0)));
        TFRechnungen* f = ausDemMenue();
        const auto fenster = [] {
            QStringList w;
            for (QMdiSubWindow* k : FHaupt->MdiArea->subWindowList()) {
                if (auto* a = qobject_cast<TFAdressen*>(k->widget()))
                    w << QStringLiteral("Adresse ") + a->tName->text();
                if (auto* v = qobject_cast<TFVertFirm*>(k->widget()))
                    w << QStringLiteral("Firma ") + v->tName->text();
            }
            return w;
        };
        QHeaderView* kopf = f->grdRechnung->horizontalHeader();
        f->grdRechnung->setCurrentIndex(f->dsUmsatz->index(1, 0));
        emit kopf->sectionClicked(spalte(f, "ADRESSNR"));
        QCOMPARE(fenster(), QStringList{"Adresse Schmidt KG"});
        emit kopf->sectionClicked(spalte(f, "VERTNR"));
        QCOMPARE(fenster(), (QStringList{"Adresse Schmidt KG", "Firma Alpha Werke"}));
        f->grdRechnung->setCurrentIndex(f->dsUmsatz->index(3, 0));
        QVERIFY(f->ibUmsatz->value("ADRESSNR").isNull());
        emit kopf->sectionClicked(spalte(f, "ADRESSNR"));
        QCOMPARE(fenster().size(), 2);
    }

    // Years: a zero year in the middle keeps its bar, a final year summing to
    // 0 gets none; the pie shows every point on one page; firms go seven to
    // a page.
    void grafikSeiten()
    {
        TFRechnungen* f = ausDemMenue();
        f->lcFilterVertretung->waehlen(3);
        grafik(f, f->rbGruppeJahr, false);
        QCOMPARE(f->Chart1->beschriftungen(), (QStringList{"2024", "2025"}));
        QCOMPARE(f->Chart1->werte(), (QStringList{"100", "0"}));
        QCOMPARE(f->Chart1->chart()->title(), QStringLiteral("Umsätze<br>, gesamt:100,00<br>Vertretung: Gamma KG"));

        f->lcFilterVertretung->leeren();
        grafik(f, f->rbGruppeVertretung, false);
        QCOMPARE(f->Chart1->seiten(), 2);
        QCOMPARE(f->Chart1->beschriftungen().size(), 7);
        QCOMPARE(f->Chart1->seitenText()->text(), QStringLiteral("Seite 1 von 2"));
        QCOMPARE(f->Chart1->chart()->series().size(), 1);
        f->Chart1->findChild<QAbstractButton*>(QStringLiteral("BtSeiteLetzte"))->click();
        QCOMPARE(f->Chart1->beschriftungen(), (QStringList{"Firma 14", "Firma 15", "Firma 16", "Firma 17"}));
        QCOMPARE(f->Chart1->werte(), (QStringList{"14.000", "15.000", "16.000", "17.000"}));
        QCOMPARE(f->Chart1->seitenText()->text(), QStringLiteral("Seite 2 von 2"));

        f->rbFormKreis->setChecked(true);
        QCOMPARE(f->Chart1->seiten(), 1);
        QCOMPARE(f->Chart1->beschriftungen().size(), 11);
        QVERIFY(m_p->fenster.isEmpty());
    }

    // A firm whose lines sum past 64 bits: the database error window for
    // "Grafikstarten", and the bars read before stay on the chart.
    void grafikUeberlauf()
    {
        TFRechnungen* f = nullptr;
        try {
            m_p->ausfuehren(QStringLiteral("insert into UMSATZ (DATUM, VERTNR, UMSATZ) "
                                           "with recursive Z (N) as (select 1 from RDB$DATABASE union all "
                                           "select N + 1 from Z where N < 100) "
                                           "select '2026-03-01', 2, 9999999999999.99 from Z A cross join Z B"));
            f = ausDemMenue();
            grafik(f, f->rbGruppeVertretung, false);
        } catch (const std::exception& e) {
            QFAIL(e.what());
        }
        // The list's total overflows as well: reported at opening and at the refresh.
        QCOMPARE(m_p->fenster.size(), 3);
        QVERIFY2(m_p->fenster[0].startsWith(QStringLiteral("BtAktualisierenClick: Query ibUmsatz")), qPrintable(m_p->fenster[0]));
        QVERIFY2(m_p->fenster[2].startsWith(QStringLiteral("Grafikstarten: Query ibGrafik")), qPrintable(m_p->fenster[2]));
        QCOMPARE(f->Chart1->beschriftungen(), QStringList{"Alpha Werke"});
    }

    // The chart drawn into a PDF as the print preview draws it, read back by
    // Ghostscript; "drucken" shows the preview titled "Grafik drucken".
    void grafikDrucken()
    {
        ZV_AUSSENLESER(gs, "gs", "ghostscript");
        TFRechnungen* f = ausDemMenue();
        f->lcFilterVertretung->waehlen(3);
        grafik(f, f->rbGruppeJahr, false);
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("Grafik.pdf"));
        {
            QPdfWriter schreiber(pdf);
            schreiber.setPageOrientation(QPageLayout::Landscape);
            f->Chart1->malen(&schreiber);
        }
        const QString text = test::ghostscriptText(gs, pdf).simplified();
        for (const char* teil : {"Umsätze", "gesamt:100,00", "Vertretung: Gamma KG", "2024", "2025", "100"})
            QVERIFY2(text.contains(QString::fromUtf8(teil)), qPrintable(QString::fromUtf8(teil) + QStringLiteral(" fehlt in: ") + text));

        QStringList gesehen;
        m_p->weiter = [&gesehen](QDialog& d) {
            if (qobject_cast<QPrintPreviewDialog*>(&d))
                gesehen << d.windowTitle();
            return int(QDialog::Rejected);
        };
        f->BtGrafikDrucken->click();
        QCOMPARE(gesehen, QStringList{"Grafik drucken"});
    }

    // "drucken": the three reports with the filter texts and the total; a
    // "bis" date takes in the whole day in print as in the list.
    void drucken()
    {
        ZV_AUSSENLESER(gs, "gs", "ghostscript");
        QVERIFY(test::berichteInstallieren(QStringLiteral(ZV_BERICHTE_ORDNER), m_p->umgebung.pfad(QStringLiteral("Reports"))));
        const QString ausgabe = m_p->umgebung.pfad(QStringLiteral("Ausgabe"));
        QDir().mkpath(ausgabe);
        const QStringList berichte{QStringLiteral("Umsatzliste"), QStringLiteral("UmsatzGesamt"), QStringLiteral("UmsatzKD")};
        TRavePrintDialog::setStandardFabriken([ausgabe, berichte](TRavePrintDialog&) { return std::make_unique<test::BerichteInDateien>(ausgabe, berichte); }, {}, {});
        TFRechnungen* f = ausDemMenue();
        f->vonDatum->SetDate(QDate(2025, 12, 1));
        f->bisDatum->SetDate(QDate(2025, 12, 31));
        f->lcFilterVertretung->waehlen(1);
        f->BtAktualisieren->click();
        QCOMPARE(spaltenwerte(f, "RECHNR"), QStringList{"R-0"});
        f->BtDrucken->click();
        TRavePrintDialog::setStandardFabriken({}, {}, {});
        for (const QString& b : berichte) {
            const QString text = test::ghostscriptText(gs, ausgabe + u'/' + b + QStringLiteral(".pdf")).simplified();
            QVERIFY2(text.contains(QStringLiteral("Alpha Werke")) && text.contains(QStringLiteral("999,00"))
                         && text.contains(QStringLiteral("31.12.2025")) && !text.contains(QStringLiteral("Beta AG")),
                     qPrintable(b + QStringLiteral(": ") + text));
        }
        QVERIFY(m_p->fenster.isEmpty());
    }

    // With ZV_FENSTERBILDER set to a folder the window is drawn there at its
    // first size and maximised: the list page, bars and pie.
    void bilder()
    {
        const QString ordner = qEnvironmentVariable("ZV_FENSTERBILDER");
        if (ordner.isEmpty())
            QSKIP("ZV_FENSTERBILDER ist nicht gesetzt");
        FHaupt->setWindowState(Qt::WindowNoState);
        FHaupt->resize(1400, 1000);
        FHaupt->show();
        QVERIFY(QTest::qWaitForWindowExposed(FHaupt));
        QTest::qWait(200);
        _dataGlobal->AuswahlNummer = 0;
        QPointer<TFRechnungen> f = TFRechnungen::zeigen();
        auto* kind = qobject_cast<QMdiSubWindow*>(f->parentWidget());
        QVERIFY(kind);
        for (const char* wie : {"erste", "gross"}) {
            if (QLatin1String(wie) == QLatin1String("gross"))
                kind->resize(1380, 900);
            f->PageControl1->setCurrentIndex(0);
            QTest::qWait(100);
            QVERIFY(f);
            test::fensterbildSpeichern(f, QStringLiteral("Umsaetze-Liste"), QLatin1String(wie));
            f->PageControl1->setCurrentIndex(1);
            for (const bool kreis : {false, true}) {
                grafik(f, f->rbGruppeVertretung, kreis);
                QTest::qWait(100);
                test::fensterbildSpeichern(f, QStringLiteral("Umsaetze-") + QLatin1String(kreis ? "Kreis" : "Saeulen"),
                                           QLatin1String(wie));
            }
        }
    }
};

QTEST_MAIN(TstRechnungen)
#include "tst_rechnungen.moc"

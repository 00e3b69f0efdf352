// The tours window in the program started in-process: the order number of a
// new stop, the picker, the order of the stops, stops on a tour being typed
// and deletions the database refuses.

#include "addresses/Adressen.h"
#include "addresses/Adressli.h"
#include "addresses/Nachschlagefenster.h"
#include "addresses/Touren.h"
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

#include <QAbstractButton>
#include <QDir>
#include <QTest>

#include <memory>

using namespace zv;

namespace {

// Tour 1 "Nord" with stops at 1, 2 and 5; tour 2 "Süd" with two stops at
// 2.5 and the same 2.5; tour 3 "Leer" without stops.
const char* const kFixture[] = {
    "update SYSTEM set OFFLINE = 'N'",
    "insert into ADRESS (NUMMER, SUCHNAME, NAME, ORT, KONTAKT_MERKEN) values (1, 'ZETA', 'Zeta GmbH', 'Leipzig', 'N')",
    "insert into ADRESS (NUMMER, SUCHNAME, NAME, ORT, KONTAKT_MERKEN) values (2, 'ALPHA', 'Alpha AG', 'Dresden', 'N')",
    "insert into ADRESS (NUMMER, SUCHNAME, NAME, ORT, KONTAKT_MERKEN) values (3, 'MITTE', 'Mitte KG', 'Halle', 'N')",
    "insert into TOUREN (NUMMER, TOURNR, NAME) values (1, 1, 'Nord')",
    "insert into TOUREN (NUMMER, TOURNR, NAME) values (2, 2, 'Süd')",
    "insert into TOUREN (NUMMER, TOURNR, NAME) values (3, 3, 'Leer')",
    "insert into TOURADR (NUMMER, TOURNR, ADRESSNR, FOLGENR) values (1, 1, 1, 1)",
    "insert into TOURADR (NUMMER, TOURNR, ADRESSNR, FOLGENR) values (2, 1, 2, 5)",
    "insert into TOURADR (NUMMER, TOURNR, ADRESSNR, FOLGENR) values (3, 1, 3, 2)",
    "insert into TOURADR (NUMMER, TOURNR, ADRESSNR, FOLGENR) values (4, 2, 1, 2.5)",
    "insert into TOURADR (NUMMER, TOURNR, ADRESSNR, FOLGENR) values (5, 2, 2, 2.5)",
    "insert into ANSPRECH (NUMMER, ADRESSNR, NAME, FUNKTION, TELEFON, MOBILTEL, FAX, EMAIL, ASPANSCHR) "
    "values (1, 2, 'Frau Berger', 'Einkauf', '0351 11', '0170 22', '0351 33', 'berger@alpha.invalid', 'J')",
    "insert into ANSPRECH (NUMMER, ADRESSNR, NAME, ASPANSCHR) values (2, 2, 'Herr Neben', 'N')",
    "alter sequence GEN_TOUREN restart with 100",
    "alter sequence GEN_TOURADR restart with 100",
};

} // namespace

class TstTouren : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::GestartetesProgramm> m_p;
    int m_pickerAufrufe = 0;

    static std::unique_ptr<TFTouren> oeffnen()
    {
        auto f = std::make_unique<TFTouren>();
        f->show();
        return f;
    }

    static void tourWaehlen(TFTouren* f, int nummer)
    {
        QVERIFY(f->ibTouren->locate(QStringLiteral("NUMMER"), nummer));
    }

    // The picker hands over this address; 0 cancels it.
    void pickerAntwortet(int adresse)
    {
        m_pickerAufrufe = 0;
        m_p->weiter = [this, adresse](QDialog& d) {
            if (!qobject_cast<TFAdressli*>(&d))
                return int(QDialog::Rejected);
            ++m_pickerAufrufe;
            if (adresse == 0)
                return int(QDialog::Rejected);
            _dataGlobal->AuswahlNummer = adresse;
            return int(QDialog::Accepted);
        };
    }

    static QStringList namen(TFTouren* f)
    {
        QStringList n;
        const int feld = f->ibTourAdr->fieldIndex(QStringLiteral("NAME"));
        for (int z = 0; z < f->ibTourAdr->recordCount(); ++z)
            n << f->ibTourAdr->valueAt(z, feld).toString();
        return n;
    }

private slots:
    void init()
    {
        m_p = std::make_unique<test::GestartetesProgramm>();
        QVERIFY(m_p->anlegen(kFixture));
        QVERIFY(m_p->starten());
        m_p->prompts.shown.clear();
    }

    void cleanup() { m_p.reset(); }

    // A new stop goes behind the highest order number of its tour, is
    // committed at once and becomes the current stop.
    void folgeNummer_data()
    {
        QTest::addColumn<int>("tour");
        QTest::addColumn<double>("erwartet");
        QTest::newRow("ohne Stopps") << 3 << 1.0;
        QTest::newRow("1, 2, 5") << 1 << 6.0;
        QTest::newRow("2,5") << 2 << 3.5;
    }

    void folgeNummer()
    {
        QFETCH(int, tour);
        QFETCH(double, erwartet);
        const auto f = oeffnen();
        tourWaehlen(f.get(), tour);
        pickerAntwortet(3);
        f->AGBtnNeu->click();
        QCOMPARE(m_pickerAufrufe, 1);
        QCOMPARE(f->ibTourAdr->value(QStringLiteral("FOLGENR")).toDouble(), erwartet);
        QCOMPARE(f->ibTourAdr->value(QStringLiteral("NAME")).toString(), QStringLiteral("Mitte KG"));
        QCOMPARE(f->ibTourAdr->currentRow(), f->ibTourAdr->recordCount() - 1);
        QCOMPARE(m_p->gelesen(QStringLiteral("select FOLGENR from TOURADR where TOURNR = %1 and NUMMER >= 100").arg(tour)).toDouble(),
                 erwartet);
        QCOMPARE(m_p->fenster, QStringList{"FAdressli"});
    }

    // A cancelled picker adds nothing; equal order numbers list by name.
    void pickerAbgebrochenUndGleicheFolge()
    {
        const auto f = oeffnen();
        tourWaehlen(f.get(), 2);
        QCOMPARE(namen(f.get()), (QStringList{"Alpha AG", "Zeta GmbH"}));
        pickerAntwortet(0);
        f->AGBtnNeu->click();
        QCOMPARE(m_pickerAufrufe, 1);
        QCOMPARE(f->ibTourAdr->recordCount(), 2);
        QCOMPARE(m_p->gesehen(QStringLiteral("select count(*) from TOURADR")).toInt(), 5);
        tourWaehlen(f.get(), 1);
        QCOMPARE(namen(f.get()), (QStringList{"Zeta GmbH", "Mitte KG", "Alpha AG"}));
    }

    // A stop on a tour still being typed: the tour is posted first and the
    // stop gets its number. Without any tour there is no stop and no picker.
    void stoppAufNeuerTour()
    {
        const auto f = oeffnen();
        f->AGBtnNeu2->click();
        QCOMPARE(f->ibTouren->state(), db::DataSet::State::Insert);
        f->ibTouren->setValue(QStringLiteral("TOURNR"), 9);
        f->ibTouren->setValue(QStringLiteral("NAME"), QStringLiteral("West"));
        pickerAntwortet(2);
        f->AGBtnNeu->click();
        QCOMPARE(m_pickerAufrufe, 1);
        const int tour = f->ibTouren->value(QStringLiteral("NUMMER")).toInt();
        QVERIFY(tour >= 100);
        QCOMPARE(f->ibTourAdr->recordCount(), 1);
        QCOMPARE(m_p->gelesen(QStringLiteral("select TOURNR from TOURADR where ADRESSNR = 2 and NUMMER >= 100")).toInt(), tour);
        QCOMPARE(m_p->gelesen(QStringLiteral("select NAME from TOUREN where NUMMER = %1").arg(tour)).toString(), QStringLiteral("West"));

        m_p->ausfuehren(QStringLiteral("delete from TOURADR"));
        m_p->ausfuehren(QStringLiteral("delete from TOUREN"));
        f->AGBtnAktualisieren->click();
        QVERIFY(f->ibTouren->isEmpty());
        m_pickerAufrufe = 0;
        f->AGBtnNeu->click();
        QCOMPARE(m_pickerAufrufe, 0);
        QCOMPARE(m_p->gesehen(QStringLiteral("select count(*) from TOURADR")).toInt(), 0);
    }

    // Deleting: "Nein" keeps the row; a stop goes at once and for good; the
    // database refuses a tour with stops, which stays.
    void loeschen()
    {
        const auto f = oeffnen();
        tourWaehlen(f.get(), 1);
        m_p->prompts.answer(PromptButton::No);
        f->AGBtnLoeschen->click();
        QCOMPARE(f->ibTourAdr->recordCount(), 3);
        QCOMPARE(m_p->prompts.messages(), QStringList{"soll markierte Adresse entfernt werden ?"});

        m_p->prompts.answer(PromptButton::Yes);
        f->AGBtnLoeschen->click();
        QCOMPARE(f->ibTourAdr->recordCount(), 2);
        QCOMPARE(m_p->gelesen(QStringLiteral("select count(*) from TOURADR where TOURNR = 1")).toInt(), 2);

        m_p->prompts.shown.clear();
        m_p->prompts.answer(PromptButton::Yes);
        f->AGBtnLoeschen2->click();
        QCOMPARE(m_p->prompts.messages().value(0), QStringLiteral("wollen Sie den kompletten Tourenplan löschen ?"));
        QVERIFY2(m_p->prompts.messages().value(1).startsWith(QStringLiteral("Der Datensatz kann nicht gelöscht werden!")),
                 qPrintable(m_p->prompts.messages().join(QLatin1Char('|')) + m_p->fenster.join(QLatin1Char('|'))));
        QCOMPARE(f->ibTouren->value(QStringLiteral("NUMMER")).toInt(), 1);

        // A tour without stops goes with the next save.
        tourWaehlen(f.get(), 3);
        m_p->prompts.answer(PromptButton::Yes);
        f->AGBtnLoeschen2->click();
        QVERIFY(f->AGBtnSpeichernClick());
        QCOMPARE(m_p->gelesen(QStringLiteral("select count(*) from TOUREN where NUMMER = 3")).toInt(), 0);
    }

    // The plan of the current tour lists its stops in order, each with the
    // six columns of its address's main contact, and no other tour's stops;
    // read back from the PDF by Ghostscript.
    void tourenplan()
    {
        ZV_AUSSENLESER(gs, "gs", "ghostscript");
        QVERIFY(test::berichteInstallieren(QStringLiteral(ZV_BERICHTE_ORDNER), m_p->umgebung.pfad(QStringLiteral("Reports"))));
        const QString ausgabe = m_p->umgebung.pfad(QStringLiteral("Ausgabe"));
        QDir().mkpath(ausgabe);
        TRavePrintDialog::setStandardFabriken(
            [ausgabe](TRavePrintDialog&) { return std::make_unique<test::BerichteInDateien>(ausgabe, QStringList{QStringLiteral("Tourenplan")}); }, {}, {});
        auto f = oeffnen();
        tourWaehlen(f.get(), 1);
        f->AGBtnDrucken->click();
        TRavePrintDialog::setStandardFabriken({}, {}, {});
        const QString text = test::ghostscriptText(gs, ausgabe + QStringLiteral("/Tourenplan.pdf")).simplified();
        for (const char* s : {"Nord", "Frau Berger", "Einkauf", "0351 11", "0170 22", "0351 33", "berger@alpha.invalid", "3 Stationen"})
            QVERIFY2(text.contains(QString::fromUtf8(s)), qPrintable(QStringLiteral("%1 fehlt in: %2").arg(QString::fromUtf8(s), text)));
        QVERIFY2(!text.contains(QStringLiteral("Herr Neben")) && !text.contains(QStringLiteral("Süd")), qPrintable(text));
        const auto zeta = text.indexOf(QStringLiteral("Zeta GmbH")), mitte = text.indexOf(QStringLiteral("Mitte KG")),
                   alpha = text.indexOf(QStringLiteral("Alpha AG"));
        QVERIFY2(zeta >= 0 && zeta < mitte && mitte < alpha, qPrintable(text));
    }

    // At its first size and on a large screen the edits have their height
    // and both grids show rows (pictures with ZV_FENSTERBILDER).
    void ersteGroesseUndGross()
    {
        auto f = oeffnen();
        QVERIFY(QTest::qWaitForWindowExposed(f.get()));
        tourWaehlen(f.get(), 1);
        test::fensterbildPruefen(f.get(), QStringLiteral("Touren"), QStringLiteral("erste"), {f->wwDBGrid1, f->brTourAdr});
        f->resize(1300, 850);
        test::fensterbildPruefen(f.get(), QStringLiteral("Touren"), QStringLiteral("gross"), {f->wwDBGrid1, f->brTourAdr});
    }

    // The address window opens the tours modally; closing clears the
    // hand-over number of the address.
    void ausDemAdressfenster()
    {
        QVERIFY(TFAdressen::TourenAnzeigen);
        QStringList gesehen;
        m_p->weiter = [&](QDialog& d) {
            gesehen << d.objectName();
            d.reject();
            return int(QDialog::Rejected);
        };
        AdressNr_Anzeigen = 7;
        QWidget besitzer;
        TFAdressen::TourenAnzeigen(&besitzer);
        QCOMPARE(gesehen, QStringList{"FTouren"});
        QCOMPARE(AdressNr_Anzeigen, 0);
    }
};

QTEST_MAIN(TstTouren)
#include "tst_touren.moc"

// The print buttons of the windows, run through the print dialog component
// on the installed report files: every listed report goes to a PDF file,
// read back with pdftotext.

#include "activities/Aufgaben.h"
#include "activities/GesamtAR.h"
#include "addresses/Adressen.h"
#include "components/zubDatePicker.h"
#include "core/Haupt.h"
#include "core/dataGlobal.h"
#include "reports/Ausgabedienste.h"
#include "reports/RavePrintDialog.h"
#include "tests/support/AussenLeser.h"
#include "tests/support/BerichteInDateien.h"
#include "tests/support/GestartetesProgramm.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>

#include <memory>

using namespace zv;

namespace {

const char* const kFixture[] = {
    "insert into ADRESS (NUMMER, SUCHNAME, NAME, STRASSE, PLZ, ORT, KONTAKT_MERKEN) "
    "values (1, 'BÄCKER', 'Bäcker & Söhne OHG', 'Mühlenweg 3', '10115', 'Berlin', 'N')",
    "insert into ANSPRECH (NUMMER, ADRESSNR, NAME, ASPANSCHR) values (1, 1, 'Hans Becker', 'J')",
    "insert into ANSPRECH (NUMMER, ADRESSNR, NAME, ASPANSCHR) values (2, 1, 'Eva Roth', 'N')",
    "insert into VERTFIRM (NUMMER, NAME) values (1, 'Alpha Werke')",
    "insert into VERTFIRM (NUMMER, NAME) values (2, 'Beta fremd')",
    "insert into ADRVERT (NUMMER, ADRESSNR, VERTNR) values (1, 1, 1)",
    "insert into AKTART (NUMMER, BEZEICH) values (1, 'Telefonat')",
    "insert into AKTION (NUMMER, ADRESSNR, VERTNR, THEMA, DATUM, ANTWORT, AKTARTNR, USERNAME) "
    "values (1, 1, 1, 'Angebot Pressen', '2026-03-10 09:00:00', 'N', 1, 'Meier')",
    "insert into AUFGABEN (NUMMER, TERMIN, ABSENDER, EMPFAENGER, ART, BETREFF_KZ, BETREFF_TEXT, ERLEDIGT, GESEHEN, ERINNERN) "
    "values (1, '2026-12-02 10:00:00', 'Meier', 'Meier', 'Telefon', 1, 'Rückruf Bäcker', 'N', 'J', 'N')",
    "insert into AUFGABEN (NUMMER, TERMIN, ABSENDER, EMPFAENGER, ART, BETREFF_KZ, BETREFF_TEXT, ERLEDIGT, GESEHEN, ERINNERN) "
    "values (2, '2026-12-03 10:00:00', 'Schulz', 'Schulz', 'Telefon', 1, 'Fremde Aufgabe', 'N', 'J', 'N')",
    "insert into AUFGABEN (NUMMER, TERMIN, ABSENDER, EMPFAENGER, ART, BETREFF_KZ, BETREFF_TEXT, ERLEDIGT, GESEHEN, ERINNERN) "
    "values (3, null, 'Meier', 'Meier', 'Telefon', 1, 'Ohne Datum', 'N', 'J', 'N')",
};

} // namespace

class TstDruckFenster : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::GestartetesProgramm> m_p;
    QString m_ausgabe;

    // The text of a written report, one string; empty when it was not written.
    QString text(const QString& pdftotext, const QString& report) const
    {
        const QString datei = m_ausgabe + QLatin1Char('/') + report + QStringLiteral(".pdf");
        if (!QFile::exists(datei))
            return {};
        return test::pdfSeiten(pdftotext, datei).join(u'\n');
    }

private slots:
    void init()
    {
        m_p = std::make_unique<test::GestartetesProgramm>();
        QVERIFY(m_p->anlegen(kFixture));
        QVERIFY(m_p->starten());
        FHaupt->UserName = QStringLiteral("Meier");
        // The installed report files in the program's report folder.
        QVERIFY(test::berichteInstallieren(QStringLiteral(ZV_BERICHTE_ORDNER), m_p->umgebung.pfad(QStringLiteral("Reports"))));
        m_ausgabe = m_p->umgebung.pfad(QStringLiteral("Ausgabe"));
        QDir().mkpath(m_ausgabe);
        TRavePrintDialog::setStandardFabriken(
            [this](TRavePrintDialog&) { return std::make_unique<test::BerichteInDateien>(m_ausgabe); }, {}, {});
    }

    void cleanup()
    {
        TRavePrintDialog::setStandardFabriken({}, {}, {});
        m_p.reset();
    }

    // The address window prints the shown address with its firm, contacts and
    // activities, and its label with the main contact.
    void adressfenster()
    {
        ZV_AUSSENLESER(pdftotext, "pdftotext", "poppler-utils");
        // The PDF/A step is not under test here: the plain PDF stays.
        Ausgabedienste::PdfAKonvertieren = [](TRavePrintDialog&, const QString&, QString&) { return true; };
        struct Zuruecksetzen
        {
            ~Zuruecksetzen() { Ausgabedienste::PdfAKonvertieren = nullptr; }
        } zuruecksetzen;
        AdressNr_Anzeigen = 1;
        FHaupt->findChild<QAction*>(QStringLiteral("Adressen2"))->trigger();
        TFAdressen* f = nullptr;
        for (QMdiSubWindow* k : FHaupt->MdiArea->subWindowList())
            if (auto* a = qobject_cast<TFAdressen*>(k->widget()))
                f = a;
        QVERIFY(f);
        QTRY_COMPARE(f->ibAdress->value(QStringLiteral("NUMMER")).toInt(), 1);
        f->btnDrucken->click();

        const QString daten = text(pdftotext, QStringLiteral("Adressdaten"));
        for (const char* erwartet : {"Bäcker & Söhne OHG", "Mühlenweg 3", "Hans Becker", "Eva Roth", "Alpha Werke",
                                     "Angebot Pressen"})
            QVERIFY2(daten.contains(QString::fromUtf8(erwartet)), erwartet);
        QVERIFY(!daten.contains(QStringLiteral("Beta fremd")));
        const QString etikett = text(pdftotext, QStringLiteral("Etikett"));
        QVERIFY(etikett.contains(QStringLiteral("Bäcker & Söhne OHG")));
        QVERIFY(etikett.contains(QStringLiteral("Hans Becker")));
        QVERIFY(!etikett.contains(QStringLiteral("Eva Roth")));
        // Only the two "exportiert" notices, no error window.
        for (const QString& meldung : m_p->prompts.messages())
            QVERIFY2(meldung.contains(QStringLiteral("exportiert")), qPrintable(meldung));
        QVERIFY2(m_p->fenster.isEmpty(), qPrintable(m_p->fenster.join(u'\n')));
    }

    // The task list prints what its filter shows.
    void aufgabenliste()
    {
        ZV_AUSSENLESER(pdftotext, "pdftotext", "poppler-utils");
        auto* f = new TfAufgaben(FHaupt);
        FHaupt->_Kind_Zeigen(f);
        f->vonTermin->SetDate(QDate(2026, 12, 1));
        f->bisTermin->SetDate(QDate(2026, 12, 31));
        f->tBetreff_Text->setText(QStringLiteral("Rückruf Bäcker"));
        f->BtFilternClick();
        QCOMPARE(f->ibAufgaben->recordCount(), 1);
        QVERIFY(f->btnDrucken->isEnabled());
        f->btnDrucken->click();
        const QString liste = text(pdftotext, QStringLiteral("Aufgabenliste"));
        QVERIFY2(liste.contains(QStringLiteral("Rückruf Bäcker")), qPrintable(liste));
        QVERIFY(!liste.contains(QStringLiteral("Fremde Aufgabe")));
        QVERIFY(!liste.contains(QStringLiteral("Ohne Datum")));

        // Up to a date: the task without one first, as the window shows it.
        f->vonTermin->SetDate(QDate());
        f->tBetreff_Text->clear();
        f->BtFilternClick();
        QCOMPARE(f->ibAufgaben->recordCount(), 3);
        QVERIFY(QFile::remove(m_ausgabe + QStringLiteral("/Aufgabenliste.pdf")));
        f->btnDrucken->click();
        const QString bis = text(pdftotext, QStringLiteral("Aufgabenliste"));
        QVERIFY2(bis.indexOf(QStringLiteral("Ohne Datum")) >= 0, qPrintable(bis));
        QVERIFY2(bis.indexOf(QStringLiteral("Ohne Datum")) < bis.indexOf(QStringLiteral("Rückruf Bäcker")), qPrintable(bis));
    }

    // The overview prints its list, and the contacts of the current entry's address.
    void uebersicht()
    {
        ZV_AUSSENLESER(pdftotext, "pdftotext", "poppler-utils");
        FHaupt->findChild<QAction*>(QStringLiteral("Vorgangsbersicht1"))->trigger();
        TFGesamtAR* f = FHaupt->findChild<TFGesamtAR*>();
        QVERIFY(f);
        QTRY_VERIFY(f->anzahl() > 0);
        QVERIFY(f->BtDrucken->isEnabled());
        f->BtDrucken->click();
        QVERIFY(text(pdftotext, QStringLiteral("Vorgangsuebersicht")).contains(QStringLiteral("Angebot Pressen")));
        QVERIFY(text(pdftotext, QStringLiteral("VorgaengeAdresse")).contains(QStringLiteral("Bäcker & Söhne OHG")));
    }
};

QTEST_MAIN(TstDruckFenster)
#include "tst_druckfenster.moc"

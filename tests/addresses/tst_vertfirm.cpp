// The firm window driven offscreen in the program started in-process: opening
// on a firm number, new firms, details that follow the firm without losing a
// pending contact edit, dialling, mail and web, the turnover hook, new
// actions with the main contact and deletions the database refuses.

#include "activities/Vorgang.h"
#include "addresses/Adressen.h"
#include "addresses/Ansprech.h"
#include "addresses/VertFirm.h"
#include "components/Uhr.h"
#include "core/Haupt.h"
#include "core/dataGlobal.h"
#include "database/DataSet.h"
#include "platform/Prompt.h"
#include "platform/Shell.h"
#include "reports/RavePrintDialog.h"
#include "tests/support/AussenLeser.h"
#include "tests/support/BerichteInDateien.h"
#include "tests/support/Fensterbild.h"
#include "tests/support/GestartetesProgramm.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTableView>
#include <QTest>

#include <memory>

using namespace zv;

namespace {

// Firm 1 with two contacts (the main one second by name), a linked address,
// a task and an action; firm 2 bare; firm 3 with only a mobile contact.
const char* const kFixture[] = {
    "update SYSTEM set OFFLINE = 'N'",
    "alter sequence GEN_VERTFIRM restart with 100",
    "alter sequence GEN_ANSPRECH restart with 100",
    "insert into AKTART (NUMMER, BEZEICH) values (1, 'Brief')",
    "insert into ADRESS (NUMMER, SUCHNAME, NAME, KONTAKT_MERKEN) values (1, 'MÜLLER', 'Müller GmbH', 'N')",
    "insert into VERTFIRM (NUMMER, NAME, TELEFON, EMAIL, HOMEPAGE) values (1, 'Alpha Werke', '089 1', 'info@alpha.de', 'www.alpha.de')",
    "insert into VERTFIRM (NUMMER, NAME) values (2, 'Beta AG')",
    "insert into VERTFIRM (NUMMER, NAME) values (3, 'Gamma KG')",
    "insert into ANSPRECH (NUMMER, VERTNR, ANREDE, NAME, ASPANSCHR) values (1, 1, 'Frau', 'Adler', 'N')",
    "insert into ANSPRECH (NUMMER, VERTNR, ANREDE, NAME, ASPANSCHR) values (2, 1, 'Herr', 'Chef', 'J')",
    "insert into ANSPRECH (NUMMER, VERTNR, NAME, MOBILTEL, ASPANSCHR) values (3, 3, 'Mobil', '0170 9', 'N')",
    "insert into ADRVERT (NUMMER, ADRESSNR, VERTNR) values (1, 1, 1)",
    "insert into AUFGABEN (NUMMER, VERTNR, TERMIN, ART, ERLEDIGT, AUFGABE_TEXT) values (1, 1, '2026-04-02 09:00', 'Aufgabe', 'N', 'prüfen')",
    "insert into AUFGABEN (NUMMER, VERTNR, ADRESSNR, TERMIN, ART, ERLEDIGT, AUFGABE_TEXT) values (2, 1, 1, '2026-04-03 09:00', 'Aufgabe', 'N', 'besuchen')",
    "insert into AKTION (NUMMER, VERTNR, AKTARTNR, DATUM, THEMA, ANTWORT) values (1, 1, 1, '2026-03-10 14:00', 'Preisliste', 'N')",
};

QStringList aufrufe;

} // namespace

class TstVertFirm : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::GestartetesProgramm> m_p;
    std::unique_ptr<AufzeichnendeShell> m_shell;

    TFVertFirm* oeffnen(int firma = 0, int adresse = 0)
    {
        VertNr_Anzeigen = firma;
        AdressNr_Anzeigen = adresse;
        auto* f = new TFVertFirm(FHaupt);
        FHaupt->_Kind_Zeigen(f);
        return f;
    }

    static void waehlen(TFVertFirm* f, int zeile) { f->wwdbGridVertFirm->setCurrentIndex(f->wwdbGridVertFirm->model()->index(zeile, 0)); }

    static int spalte(QTableView* grid, const QString& titel)
    {
        for (int i = 0; i < grid->model()->columnCount(); ++i)
            if (grid->model()->headerData(i, Qt::Horizontal).toString() == titel)
                return i;
        return -1;
    }

    static QStringList spaltenwerte(QTableView* grid, const QString& titel)
    {
        QStringList w;
        for (int z = 0; z < grid->model()->rowCount(); ++z)
            w << grid->model()->index(z, spalte(grid, titel)).data().toString();
        return w;
    }

    int anzahl(const QString& sql) const { return m_p->gelesen(sql).toInt(); }

private slots:
    void init()
    {
        m_p = std::make_unique<test::GestartetesProgramm>();
        QVERIFY(m_p->anlegen(kFixture));
        QVERIFY(m_p->starten());
        m_shell = std::make_unique<AufzeichnendeShell>();
        aufrufe.clear();
        TFVertFirm::TelefonnummerWaehlen = [](const QString& n) { aufrufe << QStringLiteral("waehlen ") + n; };
    }

    void cleanup()
    {
        TFVertFirm::TelefonnummerWaehlen = {};
        TFVertFirm::UmsaetzeAnzeigen = {};
        m_p.reset();
        m_shell.reset();
    }

    // A firm number that does not exist: the message only without address
    // context; the list stays on its first firm.
    void oeffnenAufFirma_data()
    {
        QTest::addColumn<int>("firma");
        QTest::addColumn<int>("adresse");
        QTest::addColumn<QString>("gezeigt");
        QTest::addColumn<QStringList>("meldungen");
        QTest::newRow("vorhanden") << 2 << 0 << "Beta AG" << QStringList();
        QTest::newRow("fehlt") << 99 << 0 << "Alpha Werke" << QStringList{QStringLiteral("Vertretungsfirma nicht vorhanden !")};
        QTest::newRow("fehlt, von Adresse") << 99 << 1 << "Alpha Werke" << QStringList();
        QTest::newRow("keine") << 0 << 0 << "Alpha Werke" << QStringList();
    }

    void oeffnenAufFirma()
    {
        QFETCH(int, firma);
        QFETCH(int, adresse);
        QFETCH(QString, gezeigt);
        QFETCH(QStringList, meldungen);
        TFVertFirm* f = oeffnen(firma, adresse);
        QCOMPARE(f->tName->text(), gezeigt);
        QCOMPARE(m_p->prompts.messages(), meldungen);
        QCOMPARE(f->AnzahlFirmen, 3);
        qobject_cast<QMdiSubWindow*>(f->parentWidget())->close();
        QTRY_VERIFY(FHaupt->MdiArea->subWindowList().isEmpty());
        QCOMPARE(VertNr_Anzeigen, 0);
    }

    // "Neu" twice without typing: two stored firms, each with its own number
    // and the user as responsible.
    void neuZweimal()
    {
        TFVertFirm* f = oeffnen();
        f->btnNeu->click();
        f->btnNeu->click();
        QCOMPARE(m_p->gespeichert(QStringLiteral("select list(NUMMER || ':' || coalesce(NAME, '-') || ':' || USERNAME, ' ') "
                                                 "from (select * from VERTFIRM where NUMMER >= 100 order by NUMMER)"))
                     .toString(),
                 QStringLiteral("101:-:%1 102:-:%1").arg(FHaupt->UserName));
        QCOMPARE(f->AnzahlFirmen, 5);
        QCOMPARE(f->ibVertFirm->value(QStringLiteral("NUMMER")).toInt(), 102);
        QVERIFY(f->ibAnsprech->isEmpty());
    }

    // The details follow the firm; typing into the firm does not reload them,
    // so a pending contact edit stays and is saved when the firm changes.
    void detailsFolgen()
    {
        TFVertFirm* f = oeffnen(1);
        QCOMPARE(spaltenwerte(f->brAnsprech, QStringLiteral("Ansprechpartner")), (QStringList{"Adler", "Chef"}));
        QCOMPARE(f->lAnzAdressen->text(), QStringLiteral("1"));
        QCOMPARE(spaltenwerte(f->wwdbGridAdressen, QStringLiteral("Adresse ")), QStringList{"Müller GmbH"});
        QCOMPARE(spaltenwerte(f->brAufgaben, QStringLiteral("Aufgaben-Text")), (QStringList{"prüfen", "besuchen"}));
        QCOMPARE(f->ibGet_AktRea_Zusammen->recordCount(), 1);

        QAbstractItemModel* m = f->brAnsprech->model();
        QVERIFY(m->setData(m->index(0, spalte(f->brAnsprech, QStringLiteral("Funktion"))), QStringLiteral("Einkauf")));
        f->tName->setText(QStringLiteral("Alpha Werke Süd"));
        emit f->tName->textEdited(f->tName->text());
        QCOMPARE(m->index(0, spalte(f->brAnsprech, QStringLiteral("Funktion"))).data().toString(), QStringLiteral("Einkauf"));

        waehlen(f, 1);
        QCOMPARE(f->tName->text(), QStringLiteral("Beta AG"));
        QVERIFY(f->ibAnsprech->isEmpty());
        QCOMPARE(f->lAnzAdressen->text(), QStringLiteral("0"));
        QVERIFY(f->ibAufgaben->isEmpty());
        QCOMPARE(m_p->gespeichert(QStringLiteral("select FUNKTION from ANSPRECH where NUMMER = 1")).toString(), QStringLiteral("Einkauf"));
        QCOMPARE(m_p->gespeichert(QStringLiteral("select NAME from VERTFIRM where NUMMER = 1")).toString(), QStringLiteral("Alpha Werke Süd"));
    }

    // Dialling, mail and web of the firm and the contact titles; a contact
    // with only a mobile number dials that one; a refused web address opens nothing.
    void waehlenMailInternet()
    {
        TFVertFirm* f = oeffnen(1);
        f->BtWaehlen->click();
        f->btEMailstarten->click();
        f->BtInternet->click();
        QCOMPARE(m_shell->geoeffnet, (QList<QUrl>{QUrl(QStringLiteral("mailto:info@alpha.de")), QUrl(QStringLiteral("http://www.alpha.de"))}));
        f->dbWebAdresse->setText(QStringLiteral("file:///etc/passwd"));
        emit f->dbWebAdresse->textEdited(f->dbWebAdresse->text());
        f->BtInternet->click();
        QCOMPARE(m_shell->geoeffnet.size(), 2);
        QCOMPARE(m_p->prompts.messages().size(), 1);

        waehlen(f, 2);
        QHeaderView* kopf = f->brAnsprech->horizontalHeader();
        for (const char* titel : {"Telefon *", "Mobil *"})
            emit kopf->sectionClicked(spalte(f->brAnsprech, QString::fromUtf8(titel)));
        QCOMPARE(aufrufe, (QStringList{"waehlen 089 1", "waehlen 0170 9"}));
    }

    // "Umsätze": disabled without the turnover window; it gets the firm and
    // 1 January of the current year, and the firm is saved first.
    void umsaetze()
    {
        TFVertFirm::UmsaetzeAnzeigen = {};
        TFVertFirm* f = oeffnen(2);
        QVERIFY(!f->BtUmsatz->isEnabled());
        qobject_cast<QMdiSubWindow*>(f->parentWidget())->close();
        QTRY_VERIFY(FHaupt->MdiArea->subWindowList().isEmpty());

        const FesteUhr uhr(QDateTime(QDate(2026, 7, 15), QTime(10, 0)));
        TFVertFirm::UmsaetzeAnzeigen = [](QWidget* owner, int firma, const QDate& von) {
            aufrufe << QStringLiteral("Umsatz %1 %2 %3 %4").arg(owner->objectName()).arg(firma).arg(von.toString(Qt::ISODate)).arg(_dataGlobal->AuswahlNummer);
        };
        f = oeffnen(2);
        f->tName->setText(QStringLiteral("Beta Neu"));
        emit f->tName->textEdited(f->tName->text());
        f->BtUmsatz->click();
        QCOMPARE(aufrufe, QStringList{"Umsatz FVertFirm 2 2026-01-01 2"});
        QCOMPARE(m_p->gespeichert(QStringLiteral("select NAME from VERTFIRM where NUMMER = 2")).toString(), QStringLiteral("Beta Neu"));
    }

    // "Aktion hinzu" with another contact selected: the action gets the main
    // contact's name alone.
    void aktionMitHauptansprechpartner()
    {
        TFVertFirm* f = oeffnen(1);
        f->brAnsprech->setCurrentIndex(f->brAnsprech->model()->index(0, 0));
        m_p->weiter = [](QDialog& d) {
            if (auto* v = qobject_cast<TFVorgang*>(&d))
                aufrufe << QStringLiteral("%1 %2 \"%3\"").arg(v->Herkunft, v->ibVorgang->value(QStringLiteral("VERTNR")).toString(),
                                                              v->ibVorgang->value(QStringLiteral("VERTASPNAME")).toString());
            return int(QDialog::Rejected);
        };
        f->findChild<QPushButton*>(QStringLiteral("btnAktionHinzu"))->click();
        QCOMPARE(aufrufe, QStringList{"Vertretung 1 \"Chef\""});
    }

    // Deleting a firm with contacts is refused by the database and the firm
    // stays; a bare firm goes. A deleted activity leaves the list at once.
    void loeschen()
    {
        TFVertFirm* f = oeffnen(1);
        m_p->prompts.answer(PromptButton::Yes);
        f->btnLoeschen->click();
        QCOMPARE(anzahl(QStringLiteral("select count(*) from VERTFIRM where NUMMER = 1")), 1);
        QCOMPARE(f->wwdbGridVertFirm->model()->rowCount(), 3);
        QCOMPARE(f->tName->text(), QStringLiteral("Alpha Werke"));

        m_p->prompts.answer(PromptButton::Yes);
        f->findChild<QPushButton*>(QStringLiteral("btnVorgangLoeschen"))->click();
        QVERIFY(f->ibGet_AktRea_Zusammen->isEmpty());
        QCOMPARE(anzahl(QStringLiteral("select count(*) from AKTION")), 0);

        waehlen(f, 1);
        m_p->prompts.answer(PromptButton::Yes);
        f->btnLoeschen->click();
        QCOMPARE(m_p->gespeichert(QStringLiteral("select count(*) from VERTFIRM where NUMMER = 2")).toInt(), 0);
        QCOMPARE(f->AnzahlFirmen, 2);
    }

    // The address window from the linked addresses and from the task title
    // "Adresse *"; a task without address opens nothing.
    void adresseOeffnen()
    {
        TFVertFirm* f = oeffnen(1);
        const auto adressfenster = [] {
            QStringList w;
            for (QMdiSubWindow* k : FHaupt->MdiArea->subWindowList())
                if (auto* a = qobject_cast<TFAdressen*>(k->widget()))
                    w << a->tName->text();
            return w;
        };
        f->brAufgaben->setCurrentIndex(f->brAufgaben->model()->index(0, 0));
        emit f->brAufgaben->horizontalHeader()->sectionClicked(spalte(f->brAufgaben, QStringLiteral("Adresse *")));
        QVERIFY(adressfenster().isEmpty());
        f->brAufgaben->setCurrentIndex(f->brAufgaben->model()->index(1, 0));
        emit f->brAufgaben->horizontalHeader()->sectionClicked(spalte(f->brAufgaben, QStringLiteral("Adresse *")));
        QCOMPARE(adressfenster(), QStringList{"Müller GmbH"});
        f->btnAdresse_oeffnen->click();
        QCOMPARE(adressfenster(), (QStringList{"Müller GmbH", "Müller GmbH"}));
    }

    // "Drucken": both reports of the current firm with the number of firms,
    // read back from the PDFs by Ghostscript.
    void drucken()
    {
        ZV_AUSSENLESER(gs, "gs", "ghostscript");
        QVERIFY(test::berichteInstallieren(QStringLiteral(ZV_BERICHTE_ORDNER), m_p->umgebung.pfad(QStringLiteral("Reports"))));
        const QString ausgabe = m_p->umgebung.pfad(QStringLiteral("Ausgabe"));
        QDir().mkpath(ausgabe);
        const QStringList berichte{QStringLiteral("Vertretungdaten"), QStringLiteral("Vertretungsliste")};
        TRavePrintDialog::setStandardFabriken([ausgabe, berichte](TRavePrintDialog&) { return std::make_unique<test::BerichteInDateien>(ausgabe, berichte); }, {}, {});
        TFVertFirm* f = oeffnen(1);
        f->AdvGlowButton6->click();
        TRavePrintDialog::setStandardFabriken({}, {}, {});
        QStringList text;
        for (const QString& b : berichte)
            text << test::ghostscriptText(gs, ausgabe + u'/' + b + QStringLiteral(".pdf")).simplified();
        QVERIFY2(text[0].contains(QStringLiteral("Alpha Werke")) && text[0].contains(QStringLiteral("Vertretungen in der Liste: 3"))
                     && !text[0].contains(QStringLiteral("Beta AG")) && text[0].contains(QStringLiteral("Preisliste")),
                 qPrintable(text[0]));
        QVERIFY2(text[1].contains(QStringLiteral("Beta AG")) && text[1].contains(QStringLiteral("Anzahl Vertretungen: 3")), qPrintable(text[1]));
    }

    // At its first size and on a large frame every edit and combo box has its full
    // height and the grids show rows. With ZV_FENSTERBILDER set to a folder
    // the window is drawn there as PNG.
    void ersteGroesseUndMaximiert()
    {
        // The offscreen screen is small: the frame gets a usual desktop's size.
        FHaupt->setWindowState(Qt::WindowNoState);
        FHaupt->resize(1400, 1000);
        FHaupt->show();
        QVERIFY(QTest::qWaitForWindowExposed(FHaupt));
        QTest::qWait(200);
        QPointer<TFVertFirm> f = oeffnen(1);
        QVERIFY(f);
        auto* kind = qobject_cast<QMdiSubWindow*>(f->parentWidget());
        for (const char* wie : {"erste", "gross"}) {
            // On a desktop-sized frame area the contents fit without scrolling;
            // at the first size they may scroll, but nothing is squeezed.
            const bool gross = QLatin1String(wie) == QLatin1String("gross");
            if (gross)
                kind->resize(1300, 850);
            QVERIFY(f);
            test::fensterbildPruefen(f, QStringLiteral("Vertretungen"), QLatin1String(wie),
                                     {f->wwdbGridVertFirm, f->brAnsprech, f->brAufgaben, f->brVorgaenge, f->wwdbGridAdressen});
            auto* flaeche = f->findChild<QScrollArea*>();
            QVERIFY2(!gross || flaeche->widget()->height() <= flaeche->viewport()->height(), wie);
        }
    }
};

QTEST_MAIN(TstVertFirm)
#include "tst_vertfirm.moc"

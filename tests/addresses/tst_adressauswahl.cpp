// The address window's hand-over of marked addresses in the program started
// in-process: the six list buttons open the evaluation window (a stand-in in
// the hook) with its pages, the list reread with its marks, the rows copied
// and the window placed; a refused save or a failing copy stops it; dragging
// the marks; and the address import from the clipboard.

#include "addresses/AdressAuswahl.h"
#include "addresses/Adressen.h"
#include "core/Haupt.h"
#include "database/DataSet.h"
#include "platform/Prompt.h"
#include "tests/support/GestartetesProgramm.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDrag>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTableView>
#include <QTest>

using namespace zv;

namespace {

// Server rows (OFFLINEDS 'N') so that local mode refuses their change.
const char* const kFixture[] = {
    "update SYSTEM set OFFLINE = 'N'",
    "insert into ADRESS (NUMMER, SUCHNAME, NAME, ORT) values (1, 'MÜ', 'Mü Handel', 'München')",
    "insert into ADRESS (NUMMER, SUCHNAME, NAME, ORT) values (2, 'MÜLLER', 'Müller GmbH', 'Stuttgart')",
    "insert into ADRESS (NUMMER, SUCHNAME, NAME, ORT) values (3, 'SCHMIDT', 'Schmidt KG', 'Dresden')",
    "insert into ADRESS (NUMMER, SUCHNAME, NAME, ORT) values (4, 'ZANDER', 'Zander', 'Erfurt')",
    "insert into ANSPRECH (NUMMER, ADRESSNR, NAME, ASPANSCHR) values (1, 2, 'Hans Becker', 'J')",
    "insert into ANSPRECH (NUMMER, ADRESSNR, NAME, ASPANSCHR) values (2, 2, 'Eva Roth', 'N')",
    "create exception ZV_TESTABBRUCH 'Testabbruch'",
};

// The evaluation window as the address window sees it.
class AuswertAttrappe : public QWidget, public IAuswertAdress
{
public:
    explicit AuswertAttrappe(QWidget* besitzer)
        : QWidget(besitzer, Qt::Window)
    {
        move(0, 70);
    }
    QWidget* fenster() override { return this; }
    void seitenEinstellen(const QStringList& sichtbar, const QString& start) override
    {
        protokoll << sichtbar.join(QLatin1Char(',')) + QStringLiteral(" / ") + start;
    }
    void _Auswahl_Loeschen(int UserNr) override
    {
        protokoll << QStringLiteral("löschen %1").arg(UserNr);
        test::GestartetesProgramm::ausfuehren(QStringLiteral("delete from ADRESSEN where USERNR = %1").arg(UserNr));
    }
    void _Adressen_Einstellen() override
    {
        protokoll << QStringLiteral("einstellen");
        m_anzahl = test::GestartetesProgramm::gesehen(QStringLiteral("select count(*) from ADRESSEN where USERNR = %1").arg(FHaupt->UserNr)).toInt();
    }
    int anzahl() const override { return m_anzahl; }
    void anzahlSetzen(const QString& text) override { label = text; }

    QStringList protokoll;
    QString label;

private:
    int m_anzahl = 0;
};

} // namespace

class TstAdressAuswahl : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::GestartetesProgramm> m_p;
    QList<QPointer<AuswertAttrappe>> m_geoeffnet;
    bool m_ohneAuswertung = false;

    TFAdressen* oeffnen()
    {
        if (!m_p->starten())
            return nullptr;
        // The program sets its own evaluation window at start; these tests
        // look at the hand-over through a stand-in, or without any.
        TFAdressen::AuswertungOeffnen = m_ohneAuswertung ? decltype(TFAdressen::AuswertungOeffnen){} : [this](TFAdressen& besitzer) {
            auto* a = new AuswertAttrappe(&besitzer);
            m_geoeffnet << a;
            return a;
        };
        FHaupt->findChild<QAction*>(QStringLiteral("Adressen2"))->trigger();
        for (QMdiSubWindow* k : FHaupt->MdiArea->subWindowList())
            if (auto* f = qobject_cast<TFAdressen*>(k->widget()))
                return f;
        return nullptr;
    }

    static int zeile(TFAdressen* f, const QString& suchname)
    {
        QAbstractItemModel* m = f->grdSuchnamen->model();
        for (int z = 0; z < m->rowCount(); ++z)
            if (m->index(z, 0).data().toString() == suchname)
                return z;
        return -1;
    }

    static void markieren(TFAdressen* f, const QStringList& suchnamen)
    {
        QItemSelectionModel* s = f->grdSuchnamen->selectionModel();
        s->clearSelection();
        for (const QString& n : suchnamen)
            s->select(f->grdSuchnamen->model()->index(zeile(f, n), 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }

    static QStringList markiert(TFAdressen* f)
    {
        QStringList namen;
        for (const QModelIndex& i : f->grdSuchnamen->selectionModel()->selectedRows())
            namen << i.data().toString();
        namen.sort();
        return namen;
    }

    QString adressen() const
    {
        return test::GestartetesProgramm::gespeichert(
                   QStringLiteral("select list(SUCHNAME || '/' || coalesce(ASPANSCHRNAME, '-'), ',') from "
                                  "(select SUCHNAME, ASPANSCHRNAME from ADRESSEN where USERNR = %1 order by NUMMER)")
                       .arg(FHaupt->UserNr))
            .toString();
    }

private slots:
    void init()
    {
        m_p = std::make_unique<test::GestartetesProgramm>();
        QVERIFY(m_p->anlegen(kFixture));
        AdressNr_Anzeigen = 0;
        m_geoeffnet.clear();
        m_ohneAuswertung = false;
    }

    void cleanup()
    {
        TFAdressen::AuswertungOeffnen = nullptr;
        m_p.reset();
    }

    void listenknoepfe_data()
    {
        QTest::addColumn<QString>("knopf");
        QTest::addColumn<QString>("seiten");
        QTest::newRow("drucken") << "btnDruckenListe" << "tsDrucken / tsDrucken";
        QTest::newRow("Serienbrief") << "btnSerienbriefe" << "tsSerienbrief / tsSerienbrief";
        QTest::newRow("Aktion") << "btnAktionen" << "tsAktionAendern / tsAktionAendern";
        QTest::newRow("Aufg./Termine") << "btnAufgabenTermine" << "tsAufgabenTermine / tsAufgabenTermine";
        QTest::newRow("Export") << "btnExport" << "tsExport / tsExport";
        QTest::newRow("Änderungen") << "btnDatenAendern" << "tsDatenAendern,tsAktionAendern,tsAufgabenTermine / tsDatenAendern";
    }

    void listenknoepfe()
    {
        QFETCH(QString, knopf);
        QFETCH(QString, seiten);
        TFAdressen* f = oeffnen();
        QVERIFY(f);
        auto* b = f->findChild<QPushButton*>(knopf);
        QVERIFY(b->isEnabled());
        // Rows of an earlier opening go; another user's stay.
        m_p->ausfuehren(QStringLiteral("insert into ADRESSEN (USERNR, SUCHNAME) values (%1, 'ALT')").arg(FHaupt->UserNr));
        m_p->ausfuehren(QStringLiteral("insert into ADRESSEN (USERNR, SUCHNAME) values (%1, 'FREMD')").arg(FHaupt->UserNr + 1));
        // Changed elsewhere after the list was read: the hand-over copies the
        // list as it is read anew.
        m_p->ausfuehren(QStringLiteral("update ADRESS set SUCHNAME = 'MÜLLERIN' where NUMMER = 2"));
        markieren(f, {QStringLiteral("ZANDER"), QStringLiteral("MÜLLER")});
        f->cbUebernahmeHauptAsp->setChecked(true);
        const QString titel = f->windowTitle();
        b->click();

        QCOMPARE(m_geoeffnet.size(), 1);
        AuswertAttrappe* a = m_geoeffnet.first();
        QCOMPARE(a->protokoll, (QStringList{seiten, QStringLiteral("löschen %1").arg(FHaupt->UserNr), QStringLiteral("einstellen")}));
        QCOMPARE(adressen(), QStringLiteral("ZANDER/-,MÜLLERIN/Hans Becker,MÜLLERIN/Hans Becker"));
        QCOMPARE(m_p->gespeichert(QStringLiteral("select count(*) from ADRESSEN where SUCHNAME = 'FREMD'")).toInt(), 1);
        QCOMPARE(a->label, QStringLiteral("Anzahl: 3"));
        QVERIFY(a->isVisible());
        QCOMPARE(a->parentWidget(), f);
        QCOMPARE(a->x(), f->parentWidget()->mapToGlobal(QPoint(0, 0)).x() + 180);
        QCOMPARE(a->y(), 70);
        // The marks survive the rereading; the shown address stays.
        QCOMPARE(markiert(f), (QStringList{"MÜLLERIN", "ZANDER"}));
        QCOMPARE(f->windowTitle(), titel);
        QVERIFY(m_p->fenster.isEmpty());
        QVERIFY(m_p->prompts.messages().isEmpty());
    }

    void ohneHakenGesperrt()
    {
        m_ohneAuswertung = true;
        TFAdressen* f = oeffnen();
        QVERIFY(f);
        for (const char* name : {"btnDruckenListe", "btnSerienbriefe", "btnAktionen", "btnAufgabenTermine", "btnExport", "btnDatenAendern"})
            QVERIFY2(!f->findChild<QPushButton*>(QLatin1String(name))->isEnabled(), name);
        markieren(f, {QStringLiteral("MÜ")});
        f->_Auswertung_Oeffnen(QStringLiteral("Drucken"));
        QCOMPARE(adressen(), QString());
    }

    // Nothing ticked takes "Adr."; all rows marked through the menu item
    // copies the whole list.
    void alleSelektiertOhneKaestchen()
    {
        TFAdressen* f = oeffnen();
        QVERIFY(f);
        f->cbUebernahmeFirma->setChecked(false);
        f->findChild<QAction*>(QStringLiteral("mnuAlleSelektieren"))->trigger();
        f->btnExport->click();
        QVERIFY(f->cbUebernahmeFirma->isChecked());
        QCOMPARE(adressen(), QStringLiteral("MÜ/-,MÜLLER/Hans Becker,SCHMIDT/-,ZANDER/-"));
        QCOMPARE(m_geoeffnet.first()->label, QStringLiteral("Anzahl: 4"));
    }

    // A save the database refuses stops the command with the edit kept; a
    // copy that fails leaves no row and opens no window.
    void fehlerHaltenAn()
    {
        TFAdressen* f = oeffnen();
        QVERIFY(f);
        m_p->ausfuehren(QStringLiteral("update SYSTEM set OFFLINE = 'J'"));
        f->grdSuchnamen->setCurrentIndex(f->grdSuchnamen->model()->index(zeile(f, QStringLiteral("MÜLLER")), 0));
        f->tName->setFocus();
        QTest::keyClicks(f->tName, QStringLiteral("X"));
        markieren(f, {QStringLiteral("MÜ")});
        f->btnDruckenListe->click();
        QCOMPARE(m_p->prompts.messages().size(), 1);
        QVERIFY(m_geoeffnet.isEmpty());
        QCOMPARE(f->ibAdress->state(), db::DataSet::State::Edit);
        QCOMPARE(f->tName->text(), QStringLiteral("Müller GmbHX"));
        f->ibAdress->cancel();
        m_p->ausfuehren(QStringLiteral("update SYSTEM set OFFLINE = 'N'"));

        m_p->ausfuehren(QStringLiteral("create trigger ADRESSEN_TESTABBRUCH for ADRESSEN before insert as "
                                       "begin if (new.ORIGINALNUMMER = 3) then exception ZV_TESTABBRUCH; end"));
        markieren(f, {QStringLiteral("MÜ"), QStringLiteral("MÜLLER"), QStringLiteral("SCHMIDT"), QStringLiteral("ZANDER")});
        f->grdSuchnamen->selectionModel()->select(f->grdSuchnamen->model()->index(0, 0),
                                                  QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
        f->btnDruckenListe->click();
        QCOMPARE(m_geoeffnet.size(), 1);
        QTRY_VERIFY(m_geoeffnet.first().isNull());
        QCOMPARE(adressen(), QString());
        QCOMPARE(m_p->fenster.size(), 1);
        QVERIFY2(m_p->fenster.first().contains(QLatin1String("Testabbruch")), qPrintable(m_p->fenster.first()));
        // The copy alone throws to its caller (the evaluation window's drop).
        bool geworfen = false;
        try {
            f->_Auswahl_Uebernehmen(FHaupt->UserNr);
        } catch (const std::exception&) {
            geworfen = true;
        }
        QVERIFY(geworfen);
        QCOMPARE(adressen(), QString());
    }

    void ziehen()
    {
        TFAdressen* f = oeffnen();
        QVERIFY(f);
        markieren(f, {QStringLiteral("SCHMIDT")});
        std::unique_ptr<QDrag> einer(f->auswahlZiehen()); // the list grid is its parent too
        QVERIFY(einer);
        auto* daten = qobject_cast<AdressAuswahlDaten*>(einer->mimeData());
        QVERIFY(daten);
        QVERIFY(!daten->mehrere);
        const QImage einzeln = einer->dragCursor(Qt::CopyAction).toImage();
        QVERIFY(!einzeln.isNull());

        markieren(f, {QStringLiteral("SCHMIDT"), QStringLiteral("MÜ")});
        std::unique_ptr<QDrag> zwei(f->auswahlZiehen());
        daten = qobject_cast<AdressAuswahlDaten*>(zwei->mimeData());
        QVERIFY(daten->mehrere);
        QVERIFY(daten->formats().first().contains(QLatin1String("TFAdressen")));
        QCOMPARE(QString::fromLatin1(daten->data(daten->formats().first())), QStringLiteral("3\n1"));
        QVERIFY(zwei->dragCursor(Qt::CopyAction).toImage() != einzeln);

        // A press on a marked row keeps the other marks, for the drag.
        const QRect zelle = f->grdSuchnamen->visualRect(f->grdSuchnamen->model()->index(zeile(f, QStringLiteral("MÜ")), 0));
        QTest::mousePress(f->grdSuchnamen->viewport(), Qt::LeftButton, {}, zelle.center());
        QCOMPARE(markiert(f), (QStringList{"MÜ", "SCHMIDT"}));
        QTest::mouseRelease(f->grdSuchnamen->viewport(), Qt::LeftButton, {}, zelle.center());
        markieren(f, {QStringLiteral("SCHMIDT"), QStringLiteral("MÜ")});

        // The drop reaches the window the rows came from.
        QCOMPARE(TFAdressen::auswahlQuelle(daten), f);
        TFAdressen::auswahlQuelle(daten)->_Auswahl_Uebernehmen(FHaupt->UserNr);
        QCOMPARE(adressen(), QStringLiteral("SCHMIDT/-,MÜ/-"));
        QMimeData fremd;
        fremd.setData(AdressAuswahlDaten::kFormat, "3");
        QCOMPARE(TFAdressen::auswahlQuelle(&fremd), nullptr);
        // Closed since: nothing to call.
        const AdressAuswahlDaten spaeter(f, {3});
        einer.reset();
        zwei.reset();
        f->close();
        QTRY_VERIFY(spaeter.quelle.isNull());
        QCOMPARE(TFAdressen::auswahlQuelle(&spaeter), nullptr);
    }

    void importAusDerZwischenablage()
    {
        TFAdressen* f = oeffnen();
        QVERIFY(f);
        QApplication::clipboard()->setText(QStringLiteral(" \r\n "));
        f->btExAdress->click();
        QCOMPARE(m_p->prompts.messages(), QStringList{"keine Adresse in der Zwischenablage !"});

        // The shown address has a name: asked first; "Nein" changes nothing.
        const QString lang = QString(45, QLatin1Char('L'));
        QApplication::clipboard()->setText(lang + QStringLiteral("\nEinkauf\nHauptstr. 1\n12345 Bad Neustadt\n0911 123"));
        m_p->prompts.shown.clear();
        m_p->prompts.answer(PromptButton::No);
        f->btExAdress->click();
        QCOMPARE(m_p->prompts.messages(), QStringList{"wollen Sie die Adresse durch die externe Adresse ersetzen?"});
        QCOMPARE(f->tName->text(), QStringLiteral("Zander"));
        QCOMPARE(f->ibAdress->state(), db::DataSet::State::Browse);

        // "Ja": the fields are filled in edit mode, nothing is stored yet.
        m_p->prompts.answer(PromptButton::Yes);
        f->btExAdress->click();
        QCOMPARE(f->ibAdress->state(), db::DataSet::State::Edit);
        QCOMPARE(f->tName->text(), lang.left(40));
        QCOMPARE(f->tSuchname->text(), lang.left(30));
        QCOMPARE(f->tBezeich->text(), QStringLiteral("Einkauf"));
        QCOMPARE(f->tStrasse->text(), QStringLiteral("Hauptstr. 1"));
        QCOMPARE(f->tPLZ->text(), QStringLiteral("12345"));
        QCOMPARE(f->tORT->text(), QStringLiteral("Bad Neustadt"));
        QCOMPARE(f->tTelefon->text(), QStringLiteral("0911 123"));
        QCOMPARE(m_p->gelesen(QStringLiteral("select NAME from ADRESS where NUMMER = 4")).toString(), QStringLiteral("Zander"));
        // A first line longer than the columns saves, cut to them.
        f->btnSpeichern->click();
        QCOMPARE(m_p->gelesen(QStringLiteral("select NAME || '/' || SUCHNAME || '/' || ORT from ADRESS where NUMMER = 4")).toString(),
                 lang.left(40) + QLatin1Char('/') + lang.left(30) + QStringLiteral("/Bad Neustadt"));
        QVERIFY(m_p->fenster.isEmpty());

        // Into a new address no question about replacing; its search name
        // edit selects its text when entered from now on.
        m_p->prompts.shown.clear();
        m_p->prompts.answer(PromptButton::Yes);
        f->btnNeu->click();
        QApplication::clipboard()->setText(QStringLiteral("Neu GmbH\n80331 München"));
        f->btExAdress->click();
        QCOMPARE(m_p->prompts.messages(), QStringList{"wollen Sie eine neue Adresse anlegen ?"});
        QCOMPARE(f->ibAdress->state(), db::DataSet::State::Insert);
        QCOMPARE(f->tName->text(), QStringLiteral("Neu GmbH"));
        QCOMPARE(f->tORT->text(), QStringLiteral("München"));
        QFocusEvent hinein(QEvent::FocusIn);
        QApplication::sendEvent(f->tSuchname, &hinein);
        // (shown in upper case as typed there; stored as it came)
        QTRY_COMPARE(f->tSuchname->selectedText(), QStringLiteral("NEU GMBH"));
        QCOMPARE(f->ibAdress->value(QStringLiteral("SUCHNAME")).toString(), QStringLiteral("Neu GmbH"));
    }

    // An emoji (two UTF-16 units) as the last character a column takes:
    // the field gets it whole, never half of it, which would be saved as
    // "?" without a word. The database cannot hold it: saving names it.
    void importEmojiAnDerSpaltenbreite()
    {
        TFAdressen* f = oeffnen();
        QVERIFY(f);
        const QString lachen = QStringLiteral("\U0001F600");
        const QString n39(39, u'N');
        QApplication::clipboard()->setText(n39 + lachen + QStringLiteral("\n12345 Ort"));
        m_p->prompts.answer(PromptButton::Yes);
        f->btExAdress->click();
        QCOMPARE(f->ibAdress->value(QStringLiteral("NAME")).toString(), n39 + lachen);
        QCOMPARE(f->ibAdress->value(QStringLiteral("SUCHNAME")).toString(), n39.left(30));
        m_p->prompts.shown.clear();
        f->btnSpeichern->click();
        QCOMPARE(m_p->prompts.messages(),
                 QStringList{QStringLiteral("Das Feld \"Name\" enthält ein Zeichen, das die Datenbank nicht speichern kann (\"")
                             + lachen + QStringLiteral("\").\r\nIhre Änderungen sind noch nicht gespeichert.")});
        QCOMPARE(m_p->gelesen(QStringLiteral("select NAME from ADRESS where NUMMER = 4")).toString(), QStringLiteral("Zander"));
    }
};

QTEST_MAIN(TstAdressAuswahl)
#include "tst_adressauswahl.moc"

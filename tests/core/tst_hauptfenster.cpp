// The main window as the program shows it: maximised, with its own captions
// and symbol, and its close, which closes every child through the child's own
// close handling first.

#include "activities/Aufgaben.h"
#include "activities/dataAufg.h"
#include "addresses/Adressen.h"
#include "components/Uhr.h"
#include "components/zubTaskBar.h"
#include "core/dataGlobal.h"
#include "core/ApplicationGuardPWDlg.h"
#include "core/Haupt.h"
#include "core/VeskForm.h"
#include "core/programm/Programmblock.h"
#include "database/Connection.h"
#include "database/DataSet.h"
#include "database/Query.h"
#include "database/Transaction.h"
#include "platform/GeschuetzteEinstellungen.h"
#include "platform/Prompt.h"
#include "platform/Registry.h"
#include "tests/support/Anmeldung.h"
#include "tests/support/TestDatenbank.h"
#include "tests/support/GestartetesProgramm.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QVBoxLayout>
#include <QTableView>
#include <QTest>
#include <QTimer>

using namespace zv;

namespace {

const QString kPasswort = QStringLiteral("masterkey");

// A child window whose close is refused while it says so.
class VerweigerndesFenster : public QWidget
{
public:
    bool verweigern = true;
    int anfragen = 0;

protected:
    void closeEvent(QCloseEvent* e) override
    {
        ++anfragen;
        if (verweigern)
            e->ignore();
        else
            e->accept();
    }
};

} // namespace

namespace zv {

// A window that keeps its layout, with a splitter whose positions it writes
// when it is hidden by the program.
class TFAusdockbar : public TFVeskForm
{
    Q_OBJECT

public:
    TFAusdockbar()
    {
        setWindowTitle(QStringLiteral("Ausdockbar"));
        auto* spalte = new QVBoxLayout(this);
        eingabe = new QLineEdit(this);
        spalte->addWidget(eingabe);
        auto* teiler = new QSplitter(this);
        teiler->setObjectName(QStringLiteral("splTeiler"));
        teiler->addWidget(new QLabel(QStringLiteral("links")));
        teiler->addWidget(new QLabel(QStringLiteral("rechts")));
        spalte->addWidget(teiler);
    }

    QLineEdit* eingabe;
    bool verweigern = false;

protected:
    void closeEvent(QCloseEvent* e) override
    {
        if (verweigern)
            e->ignore();
        else
            TFVeskForm::closeEvent(e);
    }
};

} // namespace zv

class TstHauptfenster : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::GestartetesProgramm> m_p;

    // The program folder with a database holding two addresses, and the
    // administrator's login answered in the login dialog.
    void einrichten(const QStringList& weitere = {})
    {
        GeschuetzteEinstellungen s;
        s.adminName = QStringLiteral("Admin");
        s.setzeAdminPasswort(QStringLiteral("Start!1"));
        QVERIFY(s.speichern(GeschuetzteEinstellungen::standardPfad(m_p->umgebung.pfad())));
        // Rows made in local mode, which the local program may change.
        QVERIFY(m_p->anlegen(QStringList{QStringLiteral("update SYSTEM set OFFLINE = 'J', INTERNKDNR = 1"),
                                         QStringLiteral("insert into ADRESS (NUMMER, SUCHNAME, NAME, ORT, KONTAKT_MERKEN) values "
                                                        "(1, 'BÄCKER', 'Bäcker OHG', 'Köln', 'N')"),
                                         QStringLiteral("insert into ADRESS (NUMMER, SUCHNAME, NAME, ORT, KONTAKT_MERKEN) values "
                                                        "(2, 'ÖZTÜRK', 'Öztürk GmbH', 'Jena', 'N')")} + weitere,
                             kPasswort, 1));
        m_p->prompts.onDialog = test::anmeldung(QStringLiteral("Admin"), QStringLiteral("Start!1"));
    }

    QString adressName(int nummer) const
    {
        db::Connection c;
        c.setDatabaseName(m_p->datei());
        c.open();
        db::Transaction t(&c);
        db::Query q(&c, &t);
        q.setSql(QStringLiteral("select NAME from ADRESS where NUMMER = :N"));
        q.setParam(QStringLiteral("N"), nummer);
        q.exec();
        return q.next() ? q.value(0).toString() : QString();
    }

private slots:
    void init()
    {
        m_p = std::make_unique<test::GestartetesProgramm>();
    }

    void cleanup()
    {
        m_p.reset();
    }

    // Shown as it comes, the frame is maximised on the screen's free area;
    // captions are the program's own, without the application's name added,
    // and every window has the program's symbol.
    void maximiertMitEigenemTitelUndSymbol()
    {
        einrichten();
        Programmblock programm({});
        QVERIFY(programm.starten());
        FHaupt->show();
        QVERIFY(FHaupt->isMaximized());
        QCOMPARE(FHaupt->geometry().size(), QGuiApplication::primaryScreen()->availableGeometry().size());
        // The desktop appends the display name to every caption once it is set.
        QCOMPARE(QGuiApplication::applicationDisplayName(), QCoreApplication::applicationName());
        QVERIFY(FHaupt->windowTitle().startsWith(QStringLiteral("Zelvaris-Varkasto   ")));

        const QIcon symbol = FHaupt->windowIcon();
        QVERIFY(!symbol.isNull());
        const QImage bild = symbol.pixmap(64, 64).toImage();
        QCOMPARE(bild.size(), QSize(64, 64));
        QVERIFY(bild.pixelColor(0, 0).alpha() == 0);            // transparent corner
        QVERIFY(bild.pixelColor(32, 32).alpha() > 0);           // the card
        const QColor haken = bild.pixelColor(48, 56);           // inside the green badge
        QVERIFY2(haken.green() > haken.red() && haken.green() > haken.blue(), qPrintable(haken.name()));
    }

    // After the login, a due open task of the user brings up the task list;
    // without one no list opens. A task without a date is due.
    void faelligeAufgabenOeffnenDieListe_data()
    {
        QTest::addColumn<QString>("termin");
        QTest::addColumn<QString>("erledigt");
        QTest::addColumn<int>("listen");
        QTest::newRow("fällig und offen") << "'2020-01-01 10:00:00'" << "N" << 1;
        QTest::newRow("erledigt") << "'2020-01-01 10:00:00'" << "J" << 0;
        QTest::newRow("erst morgen") << Jetzt().addDays(1).toString(QStringLiteral("''yyyy-MM-dd hh:mm:ss''")) << "N" << 0;
        QTest::newRow("ohne Termin") << "null" << "N" << 1;
    }

    void faelligeAufgabenOeffnenDieListe()
    {
        QFETCH(QString, termin);
        QFETCH(QString, erledigt);
        QFETCH(int, listen);
        einrichten({QStringLiteral("insert into AUFGABEN (ABSENDER, EMPFAENGER, TERMIN, ART, ERLEDIGT, GESEHEN, ERINNERN) "
                                   "values ('Admin', 'Admin', %1, 'Telefon', '%2', 'J', 'N')")
                        .arg(termin, erledigt)});
        Programmblock programm({});
        QVERIFY(programm.starten());
        FHaupt->show();
        QTRY_VERIFY(!FHaupt->UserName.isEmpty()); // logged in
        QCOMPARE(FHaupt->findChildren<TfAufgaben*>().size(), listen);
        QCOMPARE(_dataGlobal->AufgabenFensterAnzahl, listen);
    }

    // Started for a user (/U) with due tasks, the task list opens before the
    // login; after the login one list is open, that of the user who logged
    // in, whether the start named him or another user.
    void startFuerBenutzerEineListe_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("meierTermin");
        QTest::addColumn<int>("listen");
        QTest::newRow("für ihn") << "/UMeier" << "2020-01-01 10:00:00" << 1;
        QTest::newRow("für einen anderen") << "/UOtto" << "2020-01-01 10:00:00" << 1;
        QTest::newRow("für einen anderen, selbst nichts fällig") << "/UOtto" << "2099-01-01 10:00:00" << 0;
    }

    void startFuerBenutzerEineListe()
    {
        QFETCH(QString, start);
        QFETCH(QString, meierTermin);
        QFETCH(int, listen);
        const QString aufgabe = QStringLiteral("insert into AUFGABEN (ABSENDER, EMPFAENGER, TERMIN, ART, ERLEDIGT, GESEHEN, ERINNERN) "
                                               "values ('%1', '%1', '%2', 'Telefon', 'N', 'J', 'N')");
        einrichten({QStringLiteral("update APPLICATIONGUARD set APPGUARDDATA = 'U~1~Eva Meier~Sommer~1~0~0~~Meier~' || "
                                   "ascii_char(13) || ascii_char(10) || 'U~2~Otto Krämer~Winter~1~0~0~~Otto~' || "
                                   "ascii_char(13) || ascii_char(10) || 'G~1~ Default~1~'"),
                    aufgabe.arg(QStringLiteral("Meier"), meierTermin),
                    aufgabe.arg(QStringLiteral("Otto"), QStringLiteral("2020-01-01 10:00:00"))});
        QList<int> vorDerAnmeldung;
        m_p->prompts.onDialog = test::anmeldung(QStringLiteral("Meier"), QStringLiteral("Sommer"));
        const auto anmelden = m_p->prompts.onDialog;
        m_p->prompts.onDialog = [&](QDialog& d) {
            vorDerAnmeldung << int(FHaupt->findChildren<TfAufgaben*>().size());
            return anmelden(d);
        };
        Programmblock programm({start});
        QVERIFY(programm.starten());
        FHaupt->show();
        QTRY_COMPARE(FHaupt->UserGruppe, QStringLiteral("Allgemein")); // logged in
        QCOMPARE(FHaupt->UserName, QStringLiteral("Meier"));
        QTest::qWait(50); // a list closed after the login goes away
        QCOMPARE(vorDerAnmeldung, QList<int>{1});
        const auto offen = FHaupt->findChildren<TfAufgaben*>();
        QCOMPARE(offen.size(), listen);
        QCOMPARE(_dataGlobal->AufgabenFensterAnzahl, listen);
        if (listen > 0)
            QCOMPARE(offen.first()->cbUser_Empfaenger->currentText(), QStringLiteral("Meier"));
    }

    // The address window saves an edit that is not posted when the main
    // window closes, as when it is closed itself.
    void schliessenSpeichertOffeneEingabe()
    {
        einrichten();
        {
            Programmblock programm({});
            QVERIFY(programm.starten());
            FHaupt->show();
            QTRY_VERIFY(!FHaupt->UserName.isEmpty()); // logged in
            FHaupt->findChild<QAction*>(QStringLiteral("Adressen2"))->trigger();
            const auto kinder = FHaupt->MdiArea->subWindowList();
            QCOMPARE(kinder.size(), 1);
            auto* f = qobject_cast<TFAdressen*>(kinder.first()->widget());
            QVERIFY(f);
            QCOMPARE(f->tName->text(), QStringLiteral("Öztürk GmbH"));
            f->tName->setFocus();
            f->tName->selectAll();
            QTest::keyClicks(f->tName, QStringLiteral("Oeztuerk & Soehne GmbH"));
            QCOMPARE(f->ibAdress->state(), db::DataSet::State::Edit);

            QVERIFY(FHaupt->close());
            QVERIFY(m_p->prompts.messages().isEmpty());
            QVERIFY(FHaupt->MdiArea->subWindowList().isEmpty());
            QVERIFY(!FHaupt->AdressenOffen);
        }
        QCOMPARE(adressName(2), QStringLiteral("Oeztuerk & Soehne GmbH"));
        QCOMPARE(adressName(1), QStringLiteral("Bäcker OHG"));
    }

    // A child that refuses to close keeps itself, the frame and the task
    // timer; the children before it are closed.
    void verweigerndesKindHaeltDasProgrammOffen()
    {
        einrichten();
        Programmblock programm({});
        QVERIFY(programm.starten());
        FHaupt->show();
        QTRY_VERIFY(!FHaupt->UserName.isEmpty());
        FHaupt->AufgabenTimer->start(60000);
        auto* erstes = new QWidget;
        QPointer<QWidget> erstesWacht(erstes);
        FHaupt->_Kind_Zeigen(erstes);
        auto* verweigernd = new VerweigerndesFenster;
        QMdiSubWindow* kind = FHaupt->_Kind_Zeigen(verweigernd);

        QVERIFY(!FHaupt->close());
        QVERIFY(FHaupt->isVisible());
        QCOMPARE(verweigernd->anfragen, 1);
        QCOMPARE(FHaupt->MdiArea->subWindowList(), QList<QMdiSubWindow*>{kind});
        QCOMPARE(FHaupt->MdiArea->activeSubWindow(), kind);
        QVERIFY(FHaupt->AufgabenTimer->isActive());
        QTRY_VERIFY(!erstesWacht);

        verweigernd->verweigern = false;
        QVERIFY(FHaupt->close());
        QVERIFY(FHaupt->MdiArea->subWindowList().isEmpty());
        QVERIFY(!FHaupt->AufgabenTimer->isActive());
    }

    // The task bar stands above the frame area. Undocking a child and
    // docking it back is no close and no first show: its layout is not
    // written. Closing the main window asks an undocked child too: one that
    // refuses keeps the program open; else it is freed and the program ends.
    void ausgedocktesKindEndetMitDemProgramm()
    {
        einrichten();
        Programmblock programm({});
        QVERIFY(programm.starten());
        FHaupt->show();
        QTRY_VERIFY(!FHaupt->UserName.isEmpty());
        TzubTaskBar* bar = FHaupt->zubTaskBar1;
        QCOMPARE(bar->objectName(), QStringLiteral("zubTaskBar1"));
        QCOMPARE(bar->parentWidget(), FHaupt->MdiArea->parentWidget());
        QCOMPARE(bar->geometry().bottom() + 1, FHaupt->MdiArea->geometry().top());
        QCOMPARE(bar->width(), FHaupt->MdiArea->width());

        QPointer<TFAusdockbar> kind = new TFAusdockbar;
        FHaupt->_Kind_Zeigen(kind);
        QTRY_COMPARE(bar->FormCount(), 1);
        const QString schluessel = QStringLiteral("\\") + kind->ansichtSchluessel();
        QVERIFY(!Registry().keyExists(schluessel));
        QTest::keyClicks(kind->eingabe, QStringLiteral("nicht verlieren"));

        bar->UndockForm(0);
        QVERIFY(kind->isWindow() && kind->isVisible());
        // Its context menu is its window menu: the window's own reset
        // command and the way back.
        QContextMenuEvent rechts(QContextMenuEvent::Mouse, QPoint(5, 5), kind->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(kind, &rechts);
        QMenu* menue = bar->Item(0)->FensterMenue();
        QVERIFY(menue->isVisible());
        QVERIFY(menue->actions().contains(kind->aktionAnsichtZuruecksetzen()));
        QVERIFY(menue->findChild<QAction*>(QStringLiteral("mnuInAnwendungAndocken")));
        menue->hide();
        bar->DockForm(0);
        QVERIFY(!kind->isWindow());
        auto* rahmen = qobject_cast<QMdiSubWindow*>(kind->parentWidget());
        QVERIFY(rahmen && rahmen->systemMenu()->actions().contains(kind->aktionAnsichtZuruecksetzen()));
        bar->UndockForm(0);
        QVERIFY(kind->isWindow());
        QCOMPARE(kind->eingabe->text(), QStringLiteral("nicht verlieren"));
        QVERIFY(!Registry().keyExists(schluessel));

        kind->verweigern = true;
        QVERIFY(!FHaupt->close());
        QVERIFY(FHaupt->isVisible() && kind->isVisible());
        kind->verweigern = false;
        bool beendet = false;
        QTimer::singleShot(0, FHaupt, [] { FHaupt->close(); });
        QTimer::singleShot(20000, qApp, [] { QCoreApplication::exit(1); });
        connect(qApp, &QGuiApplication::lastWindowClosed, this, [&beendet] { beendet = true; });
        QCOMPARE(QCoreApplication::exec(), 0);
        QVERIFY(beendet);
        QVERIFY(!kind);
        QVERIFY(Registry().keyExists(schluessel)); // its own close kept its layout
        QCOMPARE(bar->FormCount(), 0);
    }
};

QTEST_MAIN(TstHauptfenster)
#include "tst_hauptfenster.moc"

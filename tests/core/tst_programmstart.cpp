// The program started in-process on a temporary program folder: ini file,
// database connection, settings row, saving, error windows, exception
// handling and shutdown.

#include "core/ApplicationGuardPWDlg.h"
#include "core/Fehler.h"
#include "core/Onlinehilfe.h"
#include "core/Haupt.h"
#include "core/Programm.h"
#include "core/dataAdmin.h"
#include "core/dataGlobal.h"
#include "core/dataVersion.h"
#include "core/programm/Programmblock.h"
#include "database/Connection.h"
#include "database/DataSet.h"
#include "database/DatabaseError.h"
#include "database/Query.h"
#include "database/Schema.h"
#include "database/Transaction.h"
#include "platform/GeschuetzteEinstellungen.h"
#include "platform/Prompt.h"
#include "tests/support/TestDatenbank.h"
#include "tests/support/TestServer.h"
#include "tests/support/TestUmgebung.h"

#include <QComboBox>
#include <QDir>
#include <QPushButton>
#include <QSignalSpy>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>

using namespace zv;

namespace {

// Starts the program inside the test process on a temporary folder and follows it from command
// line and ini file through connection, settings row and first show to login, saving and shutdown.
// init() builds the folder and the prompt recorder; a test then writes the ini file, creates the
// database and calls starten() on a Programmblock, which sets up globals such as FHaupt and
// _dataGlobal for the checks to read. A successful start needs both files in place beforehand, and
// a login runs only after show(). Tests of single rules use a bare T_dataGlobal without a
// Programmblock.
const QString kPasswort = QStringLiteral("masterkey");

// What an error window showed when it was opened.
struct Fehlerfenster
{
    // The handler in init() fills this struct by position, so a field that is added or moved here
    // has to change there as well.
    QString formular, form, kunde, benutzer, routine, fehler, fehlertext, message, query;
};

} // namespace

// The members are renewed by init() and dropped by cleanup() around each test and each data row,
// so no row sees the messages or files of the one before. The login counter is the exception:
// anmeldungVorbereiten() resets it.
class TstProgrammstart : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::TestUmgebung> m_umgebung;
    std::unique_ptr<ScriptedPrompts> m_prompts;
    // Filled by the dialog handler from init(). Tests that call anmeldungVorbereiten() replace
    // that handler, so the list stays empty there.
    QList<Fehlerfenster> m_fehlerfenster;
    // Number of login dialogs answered so far in the current test.
    int m_anmeldeRunden = 0;

    // The helper returns the path of the new database; an empty one counts as failure.
    void datenbankAnlegen() { QVERIFY(!m_umgebung->datenbankAnlegen().isEmpty()); }

    // Holds message boxes but not dialogs: unlesbareIniDatei() opens an error window and still
    // expects this list to be empty.
    QStringList meldungen() const { return m_prompts->messages(); }

private slots:
    void init()
    {
        m_umgebung = std::make_unique<test::TestUmgebung>();
        m_prompts = std::make_unique<ScriptedPrompts>();
        m_fehlerfenster.clear();
        // Answers in place of a user. The texts of an error window are copied at once, because the
        // window need not exist any more when the test compares them. Other dialogs are simply
        // rejected, so no test waits for input.
        m_prompts->onDialog = [this](QDialog& d) {
            if (auto* f = qobject_cast<TFFehler*>(&d))
                m_fehlerfenster.append({f->edFormular->text(), f->edForm->text(), f->edKunde->text(), f->edBenutzer->text(),
                                        f->edRoutine->text(), f->memFehler->toPlainText(), f->memFehlertext->toPlainText(),
                                        f->memMessage->toPlainText(), f->memQuery->toPlainText()});
            return int(QDialog::Rejected);
        };
    }

    void cleanup()
    {
        // Taken down in reverse order of creation: the recorder first, the temporary folder last.
        m_prompts.reset();
        m_umgebung.reset();
    }

    void ohnePasswortKeinStart_data()
    {
        QTest::addColumn<bool>("iniDa");
        QTest::newRow("keine Ini-Datei") << false;
        QTest::newRow("Ini ohne Passw") << true;
    }

    // The database is created in both rows, so the missing password is the one thing that can stop
    // the start. With no ini file the message has to be the same as with an ini file that lacks
    // the entry.
    void ohnePasswortKeinStart()
    {
        QFETCH(bool, iniDa);
        if (iniDa)
            m_umgebung->schreibeIni(4711, QString());
        datenbankAnlegen();
        Programmblock programm({});
        QVERIFY(!programm.starten());
        QCOMPARE(meldungen(), QStringList{QStringLiteral("Sie haben kein Passwort in ihrer\r\nIni-Datei stehen.")});
        QCOMPARE(m_prompts->shown.first().kind, PromptKind::Error);
        // FHaupt is still used after the failed start: the modules have to stay alive until
        // beenden().
        QVERIFY(!FHaupt->IniDatenGelesen);
        QVERIFY(!FHaupt->isVisible());
        QVERIFY(!FHaupt->IBZelvaris->isConnected());
        programm.beenden();
        // beenden() must reset the global pointers to null, not just delete the objects behind
        // them.
        QVERIFY(!FHaupt && !_dataGlobal);
    }

    void unlesbareIniDatei_data()
    {
        QTest::addColumn<bool>("ordner");
        QTest::newRow("Ordner statt Datei") << true;
        QTest::newRow("ohne Leserecht") << false;
    }

    void unlesbareIniDatei()
    {
        QFETCH(bool, ordner);
        const QString ini = m_umgebung->pfad(QStringLiteral("Zelvaris.ini"));
        if (ordner) {
            // A folder with the name of the ini file: the path exists but cannot be read as a
            // file.
            QVERIFY(QDir().mkpath(ini));
        } else {
            m_umgebung->schreibeIni(4711, kPasswort);
            QVERIFY(QFile::setPermissions(ini, QFileDevice::WriteOwner));
            // Root can read the file in spite of the missing permission. Then the case cannot be
            // produced, and the row is skipped instead of failing.
            QFile probe(ini);
            if (probe.open(QIODevice::ReadOnly))
                QSKIP("the file stays readable for this user (root)");
        }
        datenbankAnlegen();
        Programmblock programm({});
        QVERIFY(!programm.starten());
        // Exactly one error window, so the failure is not reported a second time on its way up
        // through starten().
        QCOMPARE(m_fehlerfenster.size(), 1);
        QCOMPARE(m_fehlerfenster[0].routine, QStringLiteral("_dataGlobal._IniDaten_Einlesen"));
        QCOMPARE(m_fehlerfenster[0].fehler, QStringLiteral("Fehler beim Einlesen der Ini-Daten!"));
        QVERIFY(m_fehlerfenster[0].message.contains(ini));
        QVERIFY(meldungen().isEmpty()); // the error window says it all
        QVERIFY(!FHaupt->IniDatenGelesen);
        QVERIFY(!FHaupt->IBZelvaris->isConnected());
        QVERIFY(!FHaupt->isVisible());
    }

    // The ini file is complete, but datenbankAnlegen() is left out. The user gets two reports: a
    // message box with the path and an error window that names the routine.
    void fehlendeDatenbank()
    {
        m_umgebung->schreibeIni(4711, kPasswort);
        Programmblock programm({});
        QVERIFY(!programm.starten());
        const QString datei = m_umgebung->pfad(QStringLiteral("Daten/Zelvaris.fdb"));
        QCOMPARE(meldungen(), QStringList{QStringLiteral("Die Datenbankdatei\r\n%1\r\nexistiert nicht,\r\noder falsche Passwortangabe in "
                                                         "Zelvaris.ini!\r\n\r\nBitte Pfadangabe und Passwort in Zelvaris.ini überpüfen!")
                                              .arg(datei)});
        // The message talks about the password but must not print it.
        QVERIFY(!meldungen().first().contains(kPasswort));
        QCOMPARE(m_fehlerfenster.size(), 1);
        QCOMPARE(m_fehlerfenster[0].routine, QStringLiteral("_dataGlobal._SystemParam_Einlesen"));
        // Memos show CR LF as a line break.
        QVERIFY(m_fehlerfenster[0].fehler.startsWith(QStringLiteral("Fehler beim Einlesen der Systemparameter!\nPfad in IbDatabase: ")
                                                     + datei));
        QVERIFY(!FHaupt->DatenbankOffen);
        // The path is shown even though no connection came about, so the user can see which file
        // was tried.
        QCOMPARE(FHaupt->lDatenbank->text(), QStringLiteral("Datenbank: ") + datei);
    }

    // Runs two programs one after the other on the same folder. The first stores the customer
    // number from the ini file in the database, the second must find it there.
    void guterStart()
    {
        m_umgebung->schreibeIni(4711, kPasswort);
        datenbankAnlegen();
        {
            Programmblock programm({QStringLiteral("/UMeier")});
            QVERIFY(programm.starten());
            QStringList namen;
            for (QObject* o : programm.module())
                namen << o->objectName();
            // Fixes the order of the modules as well as their names: the data modules come first,
            // the main window last.
            QCOMPARE(namen, (QStringList{"_dataVersion", "_dataGlobal", "_dataAdmin", "_dataReport", "_dataUser", "_dataEreig",
                                         "_dataAufg", "_dataAktRea", "_dataAdress", "_dataOleOffice", "FHaupt"}));
            QVERIFY(FHaupt->IniDatenGelesen && FHaupt->DatenbankOffen && FHaupt->AnwendungLaeuft);
            QVERIFY(FHaupt->IBZelvaris->isConnected());
            // The text behind /U on the command line becomes the user name while no login has
            // taken place.
            QCOMPARE(FHaupt->UserName, QStringLiteral("Meier"));
            QCOMPARE(_dataGlobal->InterneKundenNr, 4711);
            QCOMPARE(_dataGlobal->TimerEvent, 0);
            // The message belongs to the first start alone: the settings row holds no number yet,
            // and 4711 is taken over from the ini file.
            QCOMPARE(meldungen(), QStringList{QStringLiteral("Es wurde noch keine interne Kundennummer vergeben!")});
            QCOMPARE(_dataGlobal->ReportPfad, m_umgebung->pfad(QStringLiteral("Reports/")));
            QCOMPARE(Programm::HilfeDatei, m_umgebung->pfad(QStringLiteral("Hilfe/ZelvarisHilfe.hlp")));
            QVERIFY(m_fehlerfenster.isEmpty());

            FHaupt->show();
            QVERIFY(FHaupt->windowTitle().startsWith(QStringLiteral("Zelvaris-Varkasto   Version 1.0 Pro ")));
            QVERIFY(FHaupt->windowTitle().endsWith(QStringLiteral("  - LOKAL - ")));
            QVERIFY(_dataGlobal->OfflineModus);
        } // the program ends: the main transaction commits what is open
        // The recorder outlives the first program, so its messages must go before the second start
        // can be checked for silence.
        m_prompts->shown.clear();
        Programmblock zweiter({});
        QVERIFY(zweiter.starten());
        QVERIFY(meldungen().isEmpty()); // the number was stored at the first start
        QCOMPARE(_dataGlobal->InterneKundenNr, 4711);
    }

    void menueOeffnetDieFenster()
    {
        m_umgebung->schreibeIni(4711, kPasswort);
        datenbankAnlegen();
        Programmblock programm({QStringLiteral("/UMeier")});
        QVERIFY(programm.starten());
        m_prompts->shown.clear();
        // Finds an action by its object name and triggers it like a click. With an unknown name
        // QVERIFY2 leaves the lambda before the null pointer is used and reports the name.
        auto ausloesen = [](const char* name) {
            auto* a = FHaupt->findChild<QAction*>(QLatin1String(name));
            QVERIFY2(a, name);
            a->trigger();
        };
        ausloesen("Statistik2");
        ausloesen("Info1");
        ausloesen("mnuFehlermelden");
        QStringList fenster;
        for (const PromptRecord& r : m_prompts->shown)
            fenster << r.title;
        // The titles appear in the order of the triggers. The handler from init() rejects each
        // dialog, which lets the next action run.
        QCOMPARE(fenster, QStringList({"Statistik", "Info", "Zelvaris Fehlermeldungssystem"}));
        QCOMPARE(m_fehlerfenster.size(), 1);
        QCOMPARE(m_fehlerfenster[0].routine, QStringLiteral("mnuFehlermeldenClick"));
        // Opened from the menu there is no error to describe, so both text fields stay empty
        // although the routine is filled in.
        QVERIFY(m_fehlerfenster[0].fehler.isEmpty() && m_fehlerfenster[0].message.isEmpty());
        // No wait cursor may be left behind once the windows are closed.
        QVERIFY(!QApplication::overrideCursor());

        // In a small frame the child is fitted into the frame area.
        FHaupt->showNormal();
        FHaupt->resize(420, 260);
        ausloesen("OnlineUntersttzung1");
        const auto kinder = FHaupt->MdiArea->subWindowList();
        QCOMPARE(kinder.size(), 1);
        QVERIFY(qobject_cast<TFOnlinehilfe*>(kinder[0]->widget()));
        // The geometry of a subwindow is relative to the viewport, so both rectangles use the same
        // coordinates and can be compared directly.
        QVERIFY(FHaupt->MdiArea->viewport()->rect().contains(kinder[0]->geometry()));
        // A child that cannot shrink to the area keeps its title bar and left edge in reach.
        auto* gross = new QWidget;
        // The minimum of 900 x 500 is larger than the 420 x 260 frame, so this child cannot fit.
        // The check therefore asks only for a position that is not negative.
        gross->setMinimumSize(900, 500);
        QMdiSubWindow* grossKind = FHaupt->_Kind_Zeigen(gross);
        QVERIFY2(grossKind->x() >= 0 && grossKind->y() >= 0, qPrintable(QStringLiteral("%1,%2").arg(grossKind->x()).arg(grossKind->y())));
        grossKind->close();
        kinder[0]->close();
        // A closed subwindow is deleted later by the event loop, so the list is polled until it is
        // empty.
        QTRY_VERIFY(FHaupt->MdiArea->subWindowList().isEmpty());
    }

    void kommandozeile_data()
    {
        QTest::addColumn<QStringList>("argumente");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("kdnr");
        QTest::addColumn<bool>("lokal");
        // Expected debug setting: empty means off, "*" comes from a bare /DEBUG, and other text is
        // the filter.
        QTest::addColumn<QString>("debug");
        QTest::addColumn<bool>("admin");
        QTest::newRow("nichts") << QStringList{} << "" << "" << true << "" << false;
        QTest::newRow("Benutzer angehängt") << QStringList{"/UMeier"} << "Meier" << "" << true << "" << false;
        // Option names are compared with case, so all three arguments are ignored and the defaults
        // remain.
        QTest::newRow("klein geschrieben ist keine Option") << QStringList{"/umeier", "/online", "/debug"} << "" << "" << true << ""
                                                            << false;
        // Only the beginning of the argument has to match; what follows /ONLINE is ignored here.
        QTest::newRow("ONLINE mit Anhang") << QStringList{"/ONLINEJETZT"} << "" << "" << false << "" << false;
        QTest::newRow("DEBUG allein") << QStringList{"/DEBUG"} << "" << "" << true << "*" << false;
        QTest::newRow("DEBUG mit Filter") << QStringList{"/DEBUGshow"} << "" << "" << true << "show" << false;
        // Repeated options overwrite each other from left to right: A then B leaves B, 1 then 2
        // leaves 2.
        QTest::newRow("später gewinnt") << QStringList{"/UA", "/KDNR1", "/UB", "/KDNR2"} << "B" << "2" << true << "" << false;
        QTest::newRow("Admin-Passwort richtig") << QStringList{"/ADMINPStart!1"} << "" << "" << true << "" << true;
        // The right password switches admin mode on and the wrong one after it switches it off
        // again, so the last attempt decides.
        QTest::newRow("falsches Admin-Passwort schaltet ab") << QStringList{"/ADMINPStart!1", "/ADMINPfalsch"} << "" << "" << true
                                                             << "" << false;
    }

    void kommandozeile()
    {
        QFETCH(QStringList, argumente);
        QFETCH(QString, user);
        QFETCH(QString, kdnr);
        QFETCH(bool, lokal);
        QFETCH(QString, debug);
        QFETCH(bool, admin);
        // The admin password is checked against this settings file, so it has to be on disk before
        // the program starts.
        GeschuetzteEinstellungen s;
        s.adminName = QStringLiteral("Admin");
        s.setzeAdminPasswort(QStringLiteral("Start!1"));
        QVERIFY(s.speichern(GeschuetzteEinstellungen::standardPfad(m_umgebung->pfad())));
        Programmblock programm(argumente);
        programm.starten(); // no ini: stops after the command line
        QCOMPARE(Start_User, user);
        QCOMPARE(Start_KdNr, kdnr);
        QCOMPARE(Start_Lokal, lokal);
        QCOMPARE(Start_Debug, debug);
        QCOMPARE(_dataAdmin->AdminModus, admin);
        QCOMPARE(_dataGlobal->Einstellungen.adminName, QStringLiteral("Admin"));
        // The global outlives the Programmblock; a filter left in it would let debug messages into
        // later tests.
        Start_Debug.clear();
    }

    // A bare T_dataGlobal is enough, since reading the ini file needs neither a database nor a
    // main window. Each entry written here stands for one rule about how values are tidied up.
    void iniRegeln()
    {
        m_umgebung->schreibeIni(12, kPasswort,
                                {"Pfade/LokalDatenPfad=/daten/ohne", "Pfade/LokalReportPfad=  /reports/mit/  ",
                                 "Pfade/LokalVorlagenPfad=C:\\Vorlagen", "Pfade/LokalHilfePfad=", "Hauptfenster/IBUser-Automatic=j",
                                 "Hauptfenster/WordErsatzArt=alle", "Hauptfenster/Mail-Client-Programm=/usr/bin/mailer",
                                 "Hauptfenster/Aufgabentimer-Vorgabe=90"});
        T_dataGlobal g;
        QVERIFY(g._IniDaten_Einlesen());
        QCOMPARE(g.IniKdNr, 12);
        QCOMPARE(g.DBPasswort, kPasswort);
        // A missing final slash is added: "/daten/ohne" becomes "/daten/ohne/".
        QCOMPARE(g.LokalDatenPfad, QStringLiteral("/daten/ohne/"));
        // Blanks around the value are removed, and a slash already present is not doubled.
        QCOMPARE(g.LokalReportPfad, QStringLiteral("/reports/mit/"));
        // Backslashes become slashes before the final one is added.
        QCOMPARE(g.LokalVorlagenPfad, QStringLiteral("C:/Vorlagen/"));
        QCOMPARE(g.LokalHilfePfad, QString()); // present and empty: no default
        // This key is not in the file at all, so the default below the program folder applies,
        // unlike the empty help path above.
        QCOMPARE(g.LokalSystemPfad, m_umgebung->pfad(QStringLiteral("System/")));
        QCOMPARE(g.ServerProgrammPfad, QString());
        // Without a server program path the server folders stay relative.
        QCOMPARE(g.ServerDatenPfad, QStringLiteral("Daten/"));
        QCOMPARE(g.ServerVorlagenPfad, QStringLiteral("Dokumente/Vorlagen/"));
        QVERIFY(g.IBUserAutomatic);
        // Both this value and the mail program are turned into capitals, whatever the spelling in
        // the file.
        QCOMPARE(g.WordErsatzArt, QStringLiteral("ALLE"));
        QCOMPARE(g.MailClientProgramm, QStringLiteral("/USR/BIN/MAILER"));
        QCOMPARE(g.AufgabentimerVorgabe, 90);
    }

    void jaNeinUndVorgaben_data()
    {
        QTest::addColumn<QString>("zeile");
        QTest::addColumn<bool>("automatisch");
        QTest::addColumn<QString>("wordErsatz");
        // An empty line means that no extra entry is written, so both values come from the
        // defaults: true and TEXTFELDER.
        QTest::newRow("fehlt: Vorgaben") << "" << true << "TEXTFELDER";
        QTest::newRow("J") << "Hauptfenster/IBUser-Automatic=J" << true << "TEXTFELDER";
        // The whole value has to be J, in either case as iniRegeln() shows with "j". "Ja" and an
        // empty value both switch the option off.
        QTest::newRow("Ja ist nicht J") << "Hauptfenster/IBUser-Automatic=Ja" << false << "TEXTFELDER";
        QTest::newRow("leer ist nicht J") << "Hauptfenster/IBUser-Automatic=" << false << "TEXTFELDER";
        // An entry that is present but empty is kept as it is; the default replaces only a missing
        // one.
        QTest::newRow("leeres WordErsatzArt bleibt leer") << "Hauptfenster/WordErsatzArt=" << true << "";
    }

    void jaNeinUndVorgaben()
    {
        QFETCH(QString, zeile);
        QFETCH(bool, automatisch);
        QFETCH(QString, wordErsatz);
        m_umgebung->schreibeIni(1, kPasswort, zeile.isEmpty() ? QStringList{} : QStringList{zeile});
        T_dataGlobal g;
        QVERIFY(g._IniDaten_Einlesen());
        QCOMPARE(g.IBUserAutomatic, automatisch);
        QCOMPARE(g.WordErsatzArt, wordErsatz);
    }

    void hilfeDateiUndDatenbankPfad_data()
    {
        QTest::addColumn<QString>("hilfe");
        QTest::addColumn<QString>("daten");
        QTest::newRow("Vorgaben") << "" << "";
        // DATEN is a placeholder. Data functions run before init(), so the temporary folder is not
        // known yet, and the test method puts in the real path.
        QTest::newRow("leerer Hilfepfad") << "Pfade/LokalHilfePfad=" << "Pfade/LokalDatenPfad=DATEN";
        // This row ends the data path with a slash and the one above does not; both must lead to
        // the same database name.
        QTest::newRow("eigener Hilfepfad") << "Pfade/LokalHilfePfad=/opt/hilfe" << "Pfade/LokalDatenPfad=DATEN/";
    }

    void hilfeDateiUndDatenbankPfad()
    {
        QFETCH(QString, hilfe);
        QFETCH(QString, daten);
        QStringList zeilen;
        // Loops over copies, because replace() changes the string it is called on.
        for (QString z : {hilfe, daten})
            if (!z.isEmpty())
                zeilen << z.replace(QLatin1String("DATEN"), m_umgebung->pfad(QStringLiteral("Daten")));
        m_umgebung->schreibeIni(1, kPasswort, zeilen);
        datenbankAnlegen();
        Programmblock programm({});
        QVERIFY(programm.starten());
        QCOMPARE(FHaupt->IBZelvaris->databaseName(), m_umgebung->pfad(QStringLiteral("Daten/Zelvaris.fdb")));
        // An empty help path leads to the Hilfe folder of the program, although iniRegeln()
        // expects the ini value itself to stay empty. The fallback is thus applied when the help
        // file name is built.
        const QString erwartet = hilfe.endsWith(QLatin1String("/opt/hilfe")) ? QStringLiteral("/opt/hilfe/ZelvarisHilfe.hlp")
                                                                             : m_umgebung->pfad(QStringLiteral("Hilfe/ZelvarisHilfe.hlp"));
        QCOMPARE(Programm::HilfeDatei, erwartet);
    }

    // The same start against a real database server, with /ONLINE and a server program path in the
    // ini file.
    void serverBetrieb()
    {
        test::TestServer server;
        QString fehler;
        if (!server.start(&fehler)) {
            // A machine without a server skips this test, but on CI the missing server is a
            // failure, so the test cannot drop out unnoticed there.
            if (qEnvironmentVariableIsSet("CI"))
                QFAIL(qPrintable(fehler));
            QSKIP(qPrintable(fehler));
        }
        const QString serverOrdner = m_umgebung->pfad(QStringLiteral("Server"));
        QDir().mkpath(serverOrdner + QStringLiteral("/Daten"));
        db::schema::createDatabase(server.datenbankName(serverOrdner + QStringLiteral("/Daten/Zelvaris.fdb")),
                                   QStringLiteral("SYSDBA"), server.sysdbaPasswort());
        // The path carries the server's own prefix and ends with a slash, so the program can
        // append "Daten/" and "Reports/" directly.
        const QString programmPfad = server.datenbankName(serverOrdner) + QLatin1Char('/');
        m_umgebung->schreibeIni(77, server.sysdbaPasswort(), {QStringLiteral("Pfade/ServerProgrammPfad=") + programmPfad});
        Programmblock programm({QStringLiteral("/ONLINE")});
        QVERIFY2(programm.starten(), qPrintable(meldungen().join(QLatin1Char('\n'))));
        QCOMPARE(FHaupt->IBZelvaris->databaseName(), programmPfad + QStringLiteral("Daten/Zelvaris.fdb"));
        QCOMPARE(_dataGlobal->ReportPfad, programmPfad + QStringLiteral("Reports/"));
        QCOMPARE(_dataGlobal->InterneKundenNr, 77);
        FHaupt->show();
        QVERIFY(FHaupt->windowTitle().endsWith(QStringLiteral("  - SERVER - ")));
        programm.beenden();
    }

    // Follows one shared transaction through several datasets: a closed one commits nothing, an
    // open one commits all pending work, and a refused record stays open for editing.
    void speichern()
    {
        m_umgebung->schreibeIni(1, kPasswort);
        datenbankAnlegen();
        Programmblock programm({});
        QVERIFY(programm.starten());
        db::Connection* c = FHaupt->IBZelvaris;
        // A second transaction on the same connection. It cannot see uncommitted rows of the main
        // transaction, so a count made through it shows what has really been committed.
        db::Transaction andere(c);
        auto zaehlen = [&](const QString& sql) {
            db::Query q(c, &andere);
            q.setSql(sql);
            q.exec();
            q.next();
            const int n = q.value(0).toInt();
            // Ends the transaction after each count, so that the next one starts with a fresh view
            // of the data.
            andere.commit();
            return n;
        };

        db::DataSet zu(c, FHaupt->IBTransaction1);
        // Leaves one uncommitted row in the main transaction: if saving the closed dataset did
        // commit, the count below would be 1 instead of 0.
        c->executeImmediate(QStringLiteral("insert into KATEGORIE (BEZEICHNUNG) values ('offen')"), FHaupt->IBTransaction1);
        QVERIFY(_dataGlobal->_QrySpeichern(&zu)); // closed: true, commits nothing
        QCOMPARE(zaehlen(QStringLiteral("select count(*) from KATEGORIE")), 0);

        db::DataSet fensterA(c, FHaupt->IBTransaction1);
        fensterA.setSelectSql(QStringLiteral("select * from KATEGORIE"));
        fensterA.setUpdateTable(QStringLiteral("KATEGORIE"));
        fensterA.open();
        fensterA.append();
        fensterA.setValue(QStringLiteral("BEZEICHNUNG"), QStringLiteral("aus A"));
        fensterA.post();
        // Reads a different table and changes nothing itself; what it shares with the first
        // dataset is the main transaction.
        db::DataSet fensterB(c, FHaupt->IBTransaction1);
        fensterB.setSelectSql(QStringLiteral("select * from SYSTEM"));
        fensterB.open();
        QVERIFY(_dataGlobal->_QrySpeichern(&fensterB)); // a save elsewhere commits A's row
        QCOMPARE(zaehlen(QStringLiteral("select count(*) from KATEGORIE where BEZEICHNUNG = 'aus A'")), 1);
        // The commit must not close the other datasets on the transaction, or open windows would
        // lose their data.
        QVERIFY(fensterA.isActive());

        fensterA.setObjectName(QStringLiteral("ibKategorie"));
        fensterA.append();
        // 32 characters are more than the column takes, so the database refuses the record when it
        // is posted.
        fensterA.setValue(QStringLiteral("BEZEICHNUNG"), QStringLiteral("viel zu lang für zwanzig Zeichen"));
        QVERIFY(!_dataGlobal->_QrySpeichern(&fensterA));
        // The record stays in insert state with its values, so the entry can be corrected and
        // saved again.
        QCOMPARE(fensterA.state(), db::DataSet::State::Insert);
        QCOMPARE(m_fehlerfenster.size(), 1);
        QCOMPARE(m_fehlerfenster[0].routine, QStringLiteral("_QrySpeichern"));
        QCOMPARE(m_fehlerfenster[0].fehler, QStringLiteral("Query ibKategorie: \nFehler beim Ausführen einer Datenbank-Aktion!"));
        // The statement is followed by a heading for the parameters, with nothing below it because
        // this query has none.
        QCOMPARE(m_fehlerfenster[0].query, QStringLiteral("select * from KATEGORIE\n\nParameter:"));
        QVERIFY(!m_fehlerfenster[0].message.isEmpty());
        // The customer number 1 comes from the ini file written at the top.
        QCOMPARE(m_fehlerfenster[0].kunde, QStringLiteral("1"));
    }

    // Checks the action codes by their effect on a transaction of its own: 0 starts it, 2 leaves
    // it active and 3 ends it. The main transaction is not touched.
    void transaktionSteuern()
    {
        m_umgebung->schreibeIni(1, kPasswort);
        datenbankAnlegen();
        Programmblock programm({});
        QVERIFY(programm.starten());
        db::Transaction t(FHaupt->IBZelvaris);
        _dataGlobal->_Transaktion_Steuern(&t, 1); // inactive: nothing
        QVERIFY(!t.isActive());
        _dataGlobal->_Transaktion_Steuern(&t, 0);
        QVERIFY(t.isActive());
        _dataGlobal->_Transaktion_Steuern(&t, 5); // unknown: nothing
        QVERIFY(t.isActive());
        _dataGlobal->_Transaktion_Steuern(&t, 2);
        QVERIFY(t.isActive());
        _dataGlobal->_Transaktion_Steuern(&t, 3);
        QVERIFY(!t.isActive());
        // A null transaction must be tolerated; the test passes if the call simply returns.
        _dataGlobal->_Transaktion_Steuern(nullptr, 0);
    }

    void ausnahmen_data()
    {
        QTest::addColumn<QString>("nachricht");
        // Expected text of the message box. Empty means that no rule matches and the error window
        // opens instead.
        QTest::addColumn<QString>("box");
        const QString loeschen = QStringLiteral("Ein Server-Datensatz kann im Offline-Betrieb nicht gelöscht werden!\r\nSie können im "
                                                "Offline-Betrieb nur Daten löschen, die Sie auch Offline erstellt haben.");
        const QString aendern = QStringLiteral("Ein Server-Datensatz kann im Offline-Betrieb nicht geändert werden!\r\nSie können im "
                                               "Offline-Betrieb nur Daten ändern, die Sie auch Offline erstellt haben.");
        const QString abhaengig = QStringLiteral("Der Datensatz kann nicht gelöscht werden!\r\nEs existieren abhängige Detaildatensätze.");
        // The phrase stands on the third of four lines, so the rule has to search the whole text
        // and not just its beginning.
        QTest::newRow("Löschen mitten im Text") << "exception 3\nE_LOESCHEN_SERVER\nLoeschen verboten Serverdatensatz\nAt trigger"
                                                << loeschen;
        QTest::newRow("Ändern") << "Aendern verboten Serverdatensatz" << aendern;
        QTest::newRow("abhängige") << "Loeschen nicht möglich: abhängige Datensätze vorhanden" << abhaengig;
        // The text names the change first, yet the box for deleting is expected: the order of the
        // rules decides, not the position in the text.
        QTest::newRow("erste Regel gewinnt") << "Aendern verboten Serverdatensatz / Loeschen verboten Serverdatensatz" << loeschen;
        // The phrases are matched with case, so this text is treated like an unknown error.
        QTest::newRow("klein geschrieben") << "loeschen verboten serverdatensatz" << "";
        QTest::newRow("anderes") << "irgendein Fehler" << "";
    }

    void ausnahmen()
    {
        QFETCH(QString, nachricht);
        QFETCH(QString, box);
        m_umgebung->schreibeIni(1, kPasswort);
        datenbankAnlegen();
        Programmblock programm({QStringLiteral("/UTester")});
        QVERIFY(programm.starten());
        // Drops the notice about the customer number that a first start shows, so that the lists
        // below hold only the reaction to the exception.
        m_prompts->shown.clear();
        FHaupt->HandleException(db::DatabaseError(nachricht));
        if (box.isEmpty()) {
            QVERIFY(meldungen().isEmpty());
            QCOMPARE(m_fehlerfenster.size(), 1);
            QCOMPARE(m_fehlerfenster[0].routine, QStringLiteral("FHaupt.HandleException"));
            // Without a matching rule the same text fills three fields of the error window: error,
            // error text and message.
            QCOMPARE(m_fehlerfenster[0].fehler, nachricht);
            QCOMPARE(m_fehlerfenster[0].fehlertext, nachricht);
            QCOMPARE(m_fehlerfenster[0].message, nachricht);
            QCOMPARE(m_fehlerfenster[0].benutzer, QStringLiteral("Tester"));
            QCOMPARE(m_fehlerfenster[0].formular, QString()); // no window active
            QCOMPARE(m_fehlerfenster[0].form, QString());
        } else {
            QCOMPARE(meldungen(), QStringList{box});
            QCOMPARE(m_prompts->shown.first().kind, PromptKind::Information);
            QVERIFY(m_fehlerfenster.isEmpty());
        }
    }

    // Unlike ausnahmen(), which makes up the error text, this test lets the database itself
    // refuse, so it notices when the wording there and the rules in HandleException() drift apart.
    void echteWeigerungDerDatenbank()
    {
        m_umgebung->schreibeIni(1, kPasswort);
        datenbankAnlegen();
        Programmblock programm({});
        QVERIFY(programm.starten());
        db::Connection* c = FHaupt->IBZelvaris;
        c->executeImmediate(QStringLiteral("insert into ADRESS (NUMMER, NAME) values (5, 'vom Server')"), FHaupt->IBTransaction1);
        // Comes after the insert, so the address was created before the offline flag was set. Both
        // run on the main transaction, which sees its own changes without a commit.
        c->executeImmediate(QStringLiteral("update SYSTEM set OFFLINE = 'J'"), FHaupt->IBTransaction1);
        db::DataSet adressen(c, FHaupt->IBTransaction1);
        adressen.setSelectSql(QStringLiteral("select * from ADRESS"));
        adressen.setUpdateTable(QStringLiteral("ADRESS"));
        adressen.open();
        m_prompts->shown.clear();
        try {
            adressen.remove();
            // Reached only when remove() did not throw, that is, when the row could be deleted.
            QFAIL("the guard must refuse");
        } catch (const std::exception& e) {
            // The handler gets the exception as std::exception and has to find the rule from that.
            FHaupt->HandleException(e);
        }
        QCOMPARE(meldungen().size(), 1);
        QVERIFY(meldungen().first().startsWith(QStringLiteral("Ein Server-Datensatz kann im Offline-Betrieb nicht gelöscht werden!")));
        // The refused row must still be in the dataset.
        QCOMPARE(adressen.recordCount(), 1);
    }

    // The filter is a part of the text to look for: "show" lets two of the three messages through
    // and holds back "FHaupt.create". After clear() nothing is shown, so the last call adds no
    // third entry.
    void debugFilter()
    {
        T_dataGlobal g;
        Start_Debug = QStringLiteral("show");
        g._DebugMeldung(QStringLiteral("FHaupt.create"));
        g._DebugMeldung(QStringLiteral("FHaupt.show"));
        g._DebugMeldung(QStringLiteral("FHaupt.show vor _Statusanzeige_Termine"));
        Start_Debug.clear();
        g._DebugMeldung(QStringLiteral("FHaupt.show"));
        QCOMPARE(meldungen(), (QStringList{"FHaupt.show", "FHaupt.show vor _Statusanzeige_Termine"}));
        QCOMPARE(m_prompts->shown.first().kind, PromptKind::Plain);
    }

    void versionstext()
    {
        T_dataVersion v;
        QCOMPARE(v.VersionText, QStringLiteral("Version 1.0"));
        QString e = QStringLiteral("x");
        _Dateiversion_Lesen(0, e);
        QCOMPARE(e, QString());
        _Dateiversion_Lesen(1, e);
        QCOMPARE(e, QStringLiteral("1"));
        _Dateiversion_Lesen(4, e);
        QCOMPARE(e, QStringLiteral("1.0.0.0"));
    }

    // Login after the first show: each entry is "name|password", "-" cancels.
    void anmeldungVorbereiten(const QStringList& eingaben, const QString& rechteText = QString())
    {
        GeschuetzteEinstellungen s;
        s.adminName = QStringLiteral("Admin");
        s.setzeAdminPasswort(QStringLiteral("Start!1"));
        QVERIFY(s.speichern(GeschuetzteEinstellungen::standardPfad(m_umgebung->pfad())));
        m_umgebung->schreibeIni(1, kPasswort);
        datenbankAnlegen();
        // Tests for null, not for empty: without the argument the stored rights stay untouched,
        // while an empty text would be written.
        if (!rechteText.isNull()) {
            test::TestDatenbank::ausfuehrenIn(m_umgebung->pfad(QStringLiteral("Daten/Zelvaris.fdb")),
                                             QStringLiteral("update APPLICATIONGUARD set APPGUARDDATA = :T"), rechteText);
        }
        // The handler lives on in m_prompts after this function has returned and uses up one entry
        // per login dialog. The shared pointer keeps the list alive and common to all copies of
        // the handler.
        auto rest = std::make_shared<QStringList>(eingaben);
        // Replaces the handler from init(), so error windows are rejected here without being
        // copied. The returns are all int because the lambda needs a single return type.
        m_prompts->onDialog = [this, rest](QDialog& d) {
            auto* dlg = qobject_cast<TFrmApplicationGuardPWDlg*>(&d);
            if (!dlg)
                return int(QDialog::Rejected);
            m_anmeldeRunden++;
            // When the entries run out the dialog is cancelled, so a login that asks too often
            // ends instead of looping.
            const QString eingabe = rest->isEmpty() ? QStringLiteral("-") : rest->takeFirst();
            if (eingabe == QLatin1String("-")) {
                dlg->btAbbruch->click();
                return dlg->result();
            }
            // "Admin|x" is split at the bar into the name Admin, looked up in the list, and the
            // password x.
            dlg->ComboBox->setCurrentIndex(dlg->ComboBox->findText(eingabe.section(QLatin1Char('|'), 0, 0)));
            dlg->edPasswort->setText(eingabe.section(QLatin1Char('|'), 1));
            dlg->btOk->click();
            return dlg->result();
        };
        m_anmeldeRunden = 0;
    }

    void anmeldung_data()
    {
        QTest::addColumn<QStringList>("eingaben");
        QTest::addColumn<bool>("angemeldet");
        QTest::addColumn<int>("runden");
        QTest::newRow("Administrator aus den Einstellungen") << QStringList{"Admin|Start!1"} << true << 1;
        QTest::newRow("zweimal falsch, dann richtig") << QStringList{"Admin|x", "Admin|y", "Admin|Start!1"} << true << 3;
        // The right password comes fourth and must not be asked for: the count of 3 shows that the
        // login gave up before it.
        QTest::newRow("dreimal falsch beendet") << QStringList{"Admin|x", "Admin|y", "Admin|z", "Admin|Start!1"} << false << 3;
        QTest::newRow("Abbruch beendet sofort") << QStringList{"-"} << false << 1;
    }

    void anmeldung()
    {
        QFETCH(QStringList, eingaben);
        QFETCH(bool, angemeldet);
        QFETCH(int, runden);
        anmeldungVorbereiten(eingaben);
        // Gives the program a user name before the login, so the test can tell an unchanged name
        // from one set by the dialog.
        Programmblock programm({QStringLiteral("/UVorher")});
        QVERIFY(programm.starten());
        // Connected before show(), because the login and a possible end of the program follow from
        // it.
        QSignalSpy ende(FHaupt, &TFHaupt::programmEnde);
        FHaupt->show();
        // Keeps the event loop running until the expected number of dialogs has been answered.
        QTRY_COMPARE(m_anmeldeRunden, runden);
        QCOMPARE(ende.count(), angemeldet ? 0 : 1);
        if (angemeldet) {
            QCOMPARE(FHaupt->UserName, QStringLiteral("Admin"));
            QCOMPARE(FHaupt->lStatusUser->text(), QStringLiteral("Admin"));
            QCOMPARE(FHaupt->UserGruppe, QStringLiteral("Allgemein"));
            QVERIFY(FHaupt->isVisible());
        } else {
            // A failed login leaves the name from the command line in place and hides the main
            // window.
            QCOMPARE(FHaupt->UserName, QStringLiteral("Vorher"));
            QVERIFY(!FHaupt->isVisible());
        }
    }

    // Logs in as the second of two users whose stored passwords are still clear text, and checks
    // both the user data taken over and what is written back.
    void benutzerNummernUndAlterKlartext()
    {
        const QString rechte = QStringLiteral("U~1~Anna Berg~Sommer~1~0~0~/home/anna~anna~\r\n"
                                              "U~2~Otto Krämer~Winter~1~0~0~~otto~\r\n"
                                              "G~1~ Default~1~\r\n");
        // Typed in small letters while "Winter" is stored, so the login has to accept the old
        // clear text without regard to case.
        anmeldungVorbereiten({QStringLiteral("otto|winter")}, rechte);
        Programmblock programm({});
        QVERIFY(programm.starten());
        FHaupt->show();
        QTRY_COMPARE(m_anmeldeRunden, 1);
        QCOMPARE(FHaupt->UserName, QStringLiteral("otto"));
        QCOMPARE(FHaupt->UserNr, 2);
        QCOMPARE(FHaupt->UserAnrede, QStringLiteral("Otto Krämer"));
        // The old clear-text password was replaced by its hash and stored at once.
        db::Transaction t(FHaupt->IBZelvaris);
        db::Query q(FHaupt->IBZelvaris, &t);
        q.setSql(QStringLiteral("select APPGUARDDATA from APPLICATIONGUARD"));
        q.exec();
        QVERIFY(q.next());
        const QString gespeichert = q.value(0).toString();
        QVERIFY(!gespeichert.contains(QLatin1String("~Winter~")));
        // Replacing happens at login and for that user alone; the other entry keeps its old form.
        QVERIFY(gespeichert.contains(QLatin1String("~Sommer~"))); // anna did not log in
        QVERIFY(gespeichert.contains(QLatin1String("pbkdf2-sha256$")));
    }

    // The login is cancelled here: the user row and the offline flag are already handled at the
    // first show, before a login could succeed.
    void ersteAnzeigeMerktModusUndFindetBenutzerGenau()
    {
        anmeldungVorbereiten({QStringLiteral("-")});
        const QString datei = m_umgebung->pfad(QStringLiteral("Daten/Zelvaris.fdb"));
        // Three names that differ only in case, with the wanted one in the middle, so taking the
        // first or the last match would be noticed.
        for (const char* name : {"meier", "Meier", "MEIER"})
            test::TestDatenbank::ausfuehrenIn(datei, QStringLiteral("insert into USERDATEN (USERNAME) values (:T)"),
                                             QString::fromLatin1(name));
        Programmblock programm({QStringLiteral("/UMeier")});
        QVERIFY(programm.starten());
        QCOMPARE(FHaupt->lDatenbank->text(), QStringLiteral("Datenbank: ") + datei);
        FHaupt->show();
        // The row of exactly this name, not the first one that matches without case.
        QCOMPARE(FHaupt->ibUserDaten->field(QStringLiteral("USERNAME")).asString(), QStringLiteral("Meier"));
        db::Transaction t(FHaupt->IBZelvaris);
        db::Query q(FHaupt->IBZelvaris, &t);
        q.setSql(QStringLiteral("select OFFLINE from SYSTEM"));
        q.exec();
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("J")); // committed at the first show
        QVERIFY(FHaupt->_Userdaten_Holen());
        FHaupt->UserName = QStringLiteral("mEIER");
        // No row has this exact spelling, so the lookup must report failure even though three rows
        // match without case.
        QVERIFY(!FHaupt->_Userdaten_Holen());
    }

    // An unreadable line is reported (the error window) and the start goes
    // on to the login.
    void unlesbareRechtedaten()
    {
        anmeldungVorbereiten({QStringLiteral("Admin|Start!1")}, QStringLiteral("U~kaputt\r\nX~~~"));
        Programmblock programm({});
        QVERIFY(programm.starten());
        QSignalSpy ende(FHaupt, &TFHaupt::programmEnde);
        FHaupt->show();
        QTRY_COMPARE(FHaupt->UserName, QStringLiteral("Admin"));
        QCOMPARE(m_anmeldeRunden, 1);
        QCOMPARE(ende.count(), 0);
        // The login handler does not fill m_fehlerfenster, so the error window is looked up by its
        // name in the list of recorded prompts.
        QVERIFY(std::any_of(m_prompts->shown.begin(), m_prompts->shown.end(), [](const PromptRecord& r) {
            return r.type == PromptType::Dialog && r.text == QLatin1String("FFehler");
        }));
    }

    // Records the state of the timer at the moment each child window is destroyed, then checks
    // that the main transaction was committed at the end.
    void beendenGibtKinderVorDemTimerFrei()
    {
        m_umgebung->schreibeIni(1, kPasswort);
        datenbankAnlegen();
        Programmblock programm({});
        QVERIFY(programm.starten());
        FHaupt->show();
        // One minute is long enough that the timer stays active during the test without firing.
        FHaupt->AufgabenTimer->start(60000);
        QStringList reihenfolge;
        for (const char* name : {"FAufgaben", "FAdressen"}) {
            auto* kind = new QWidget;
            kind->setObjectName(QString::fromLatin1(name));
            // The name is captured by value because the loop variable is gone when the signal
            // arrives; the list is captured by reference and outlives both children.
            connect(kind, &QObject::destroyed, this, [&reihenfolge, name] {
                reihenfolge << QStringLiteral("%1 frei, Timer %2").arg(QString::fromLatin1(name), FHaupt->AufgabenTimer->isActive() ? "an" : "aus");
            });
            FHaupt->MdiArea->addSubWindow(kind)->show();
        }
        // Open work on the main transaction is committed at the end.
        FHaupt->IBZelvaris->executeImmediate(QStringLiteral("insert into KATEGORIE (BEZEICHNUNG) values ('beim Ende')"),
                                             FHaupt->IBTransaction1);
        FHaupt->close();
        // The children go in the order in which they were added, and the timer is still running
        // for both. It is stopped only afterwards.
        QCOMPARE(reihenfolge, (QStringList{"FAufgaben frei, Timer an", "FAdressen frei, Timer an"}));
        QVERIFY(!FHaupt->AufgabenTimer->isActive());
        programm.beenden();

        // A new connection after the program has ended finds the row only if shutdown really
        // committed it.
        db::Connection c;
        c.setDatabaseName(m_umgebung->pfad(QStringLiteral("Daten/Zelvaris.fdb")));
        c.open();
        db::Transaction t(&c);
        db::Query q(&c, &t);
        q.setSql(QStringLiteral("select count(*) from KATEGORIE where BEZEICHNUNG = 'beim Ende'"));
        q.exec();
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), 1);
    }
};

// The tests show real windows and dialogs, so the full QApplication of QTEST_MAIN is needed.
QTEST_MAIN(TstProgrammstart)
#include "tst_programmstart.moc"

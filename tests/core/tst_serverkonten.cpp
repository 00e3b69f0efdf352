// Server accounts on a real database server of the test's own: users added,
// renamed and deleted in the rights editor of the running program get,
// move and lose their account; hostile names and sequences add no other
// account and remove none that the program did not add: SYSDBA and a
// bystander account made on the server keep logging in.

#include "core/ApplicationGuard.h"
#include "core/ApplicationGuardPWDlg.h"
#include "core/ApplicationGuardUser.h"
#include "core/ApplicationGuardWindow.h"
#include "core/Fehler.h"
#include "core/Haupt.h"
#include "core/programm/Programmblock.h"
#include "database/Connection.h"
#include "database/DatabaseError.h"
#include "database/Query.h"
#include "database/Sicherheitsdienst.h"
#include "database/Transaction.h"
#include "platform/GeschuetzteEinstellungen.h"
#include "platform/Prompt.h"
#include "tests/support/TestDatenbank.h"
#include "tests/support/TestServer.h"
#include "tests/support/TestUmgebung.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

using namespace zv;

namespace {

const QString kKontoPasswort = QStringLiteral("Konto-Pw1");
// An account made on the server by other means than the program.
const QString kZeuge = QStringLiteral("ZEUGE");
const QString kZeugePasswort = QStringLiteral("Zeuge-Pw1");

// Rights data as an earlier version stored it: users by login name, no
// display name, in the default group.
QString altdaten(const QStringList& anmeldenamen)
{
    QString text;
    int nummer = 1;
    for (const QString& name : anmeldenamen)
        text += QStringLiteral("U~%1~~~1~0~0~~%2~\r\n").arg(++nummer).arg(name);
    return text + QStringLiteral("G~1~ Default~1~\r\n");
}

} // namespace

class TstServerkonten : public QObject
{
    Q_OBJECT

    QTemporaryDir m_daten;
    QString m_datenbank; // a database on the server, for logins
    test::TestServer m_server;

    QString server() const { return QStringLiteral("localhost/%1").arg(m_server.port()); }

    bool anmelden(const QString& name, const QString& passwort)
    {
        db::Connection c;
        c.setDatabaseName(m_datenbank);
        c.setUserName(name);
        c.setPassword(passwort);
        try {
            c.open();
            return true;
        } catch (const db::DatabaseError&) {
            return false;
        }
    }

    QSet<QString> konten()
    {
        db::Connection c;
        c.setDatabaseName(m_datenbank);
        c.setPassword(m_server.sysdbaPasswort());
        c.open();
        db::Transaction t(&c);
        db::Query q(&c, &t);
        q.setSql(QStringLiteral("select trim(SEC$USER_NAME) from SEC$USERS"));
        q.exec();
        QSet<QString> namen;
        while (q.next())
            namen << q.value(0).toString().toUpper();
        return namen;
    }

    // As SYSDBA on the server's database, as an administrator would.
    void sysdbaSql(const QString& sql)
    {
        db::Connection c;
        c.setDatabaseName(m_datenbank);
        c.setPassword(m_server.sysdbaPasswort());
        c.open();
        c.executeImmediate(sql);
    }

    // The running program, logged in as the built-in administrator, with
    // "IBUser-Automatic" and the test's server; the rights data as given.
    std::unique_ptr<test::TestUmgebung> m_umgebung;
    std::unique_ptr<ScriptedPrompts> m_prompts;
    std::unique_ptr<Programmblock> m_programm;
    QString m_anmeldename;  // what the user dialog types as login name
    QStringList m_protokoll; // warnings, error window texts and other dialogs, in order

    TFrameApplicationGuardWindow* editorStarten(const QString& rechtedaten)
    {
        m_umgebung = std::make_unique<test::TestUmgebung>();
        m_prompts = std::make_unique<ScriptedPrompts>();
        m_protokoll.clear();
        GeschuetzteEinstellungen s;
        s.adminName = QStringLiteral("Admin");
        s.setzeAdminPasswort(QStringLiteral("Start!1"));
        s.serverAdminPasswort = m_server.sysdbaPasswort();
        s.serverUserPasswort = kKontoPasswort;
        if (!s.speichern(GeschuetzteEinstellungen::standardPfad(m_umgebung->pfad())))
            return nullptr;
        m_umgebung->schreibeIni(1, QStringLiteral("masterkey"),
                                {QStringLiteral("Hauptfenster/IBUser-Automatic=J"), QStringLiteral("Hauptfenster/IB-Servername=") + server()});
        const QString datei = m_umgebung->datenbankAnlegen();
        if (datei.isEmpty())
            return nullptr;
        test::TestDatenbank::ausfuehrenIn(datei, QStringLiteral("update APPLICATIONGUARD set APPGUARDDATA = :T"), rechtedaten);
        m_prompts->onDialog = [this](QDialog& d) {
            if (auto* dlg = qobject_cast<TFrmApplicationGuardPWDlg*>(&d)) {
                dlg->ComboBox->setCurrentIndex(dlg->ComboBox->findText(QStringLiteral("Admin")));
                dlg->edPasswort->setText(QStringLiteral("Start!1"));
                dlg->btOk->click();
                return dlg->result();
            }
            if (auto* dlg = qobject_cast<TFrmApplicationGuardUser*>(&d)) {
                dlg->edBenutzer->setText(m_anmeldename);
                dlg->edAnmeldeName->setText(m_anmeldename);
                dlg->edPasswort->setText(QStringLiteral("Programm-1"));
                dlg->btOk->click();
                // A refused name keeps the dialog open: the user gives up.
                if (dlg->result() != QDialog::Accepted)
                    dlg->btAbbruch->click();
                return dlg->result();
            }
            if (auto* f = qobject_cast<TFFehler*>(&d))
                m_protokoll << f->memFehler->toPlainText();
            else
                m_protokoll << d.objectName();
            return int(QDialog::Rejected);
        };
        m_programm = std::make_unique<Programmblock>(QStringList{});
        if (!m_programm->starten())
            return nullptr;
        FHaupt->show();
        if (!QTest::qWaitFor([] { return FHaupt->UserName == QLatin1String("Admin"); }))
            return nullptr;
        FHaupt->mnuSicherheitseinstellung->trigger();
        // What the start showed is not the commands' concern.
        m_prompts->shown.clear();
        m_protokoll.clear();
        return FHaupt->AppGuard->PrepareFrame();
    }

    // One command of the user list as a user gives it: "neu:NAME",
    // "umbenennen:ALT>NEU" or "entfernen:NAME" (answered with Yes).
    void befehl(TFrameApplicationGuardWindow* frame, const QString& schritt)
    {
        const QString art = schritt.section(u':', 0, 0);
        const QString namen = schritt.section(u':', 1);
        const auto waehlen = [frame](const QString& name) {
            const auto treffer = frame->lbUsers->findItems(name, Qt::MatchExactly);
            QVERIFY2(treffer.size() == 1, qPrintable(name));
            frame->lbUsers->setCurrentItem(treffer.first());
        };
        if (art == u"neu") {
            m_anmeldename = namen;
            frame->AnwenderNeuClick();
        } else if (art == u"umbenennen") {
            waehlen(namen.section(u'>', 0, 0));
            m_anmeldename = namen.section(u'>', 1);
            frame->AnwenderBearbeitenClick();
        } else if (art == u"entfernen") {
            waehlen(namen);
            m_prompts->answer(PromptButton::Yes);
            frame->AnwenderEntfernenClick();
        } else {
            QFAIL(qPrintable(schritt));
        }
    }

    QStringList userdaten()
    {
        QStringList namen;
        db::Connection c;
        c.setDatabaseName(m_umgebung->pfad(QStringLiteral("Daten/Zelvaris.fdb")));
        c.open();
        db::Transaction t(&c);
        db::Query q(&c, &t);
        q.setSql(QStringLiteral("select USERNAME from USERDATEN order by USERNAME"));
        q.exec();
        while (q.next())
            namen << q.value(0).toString();
        return namen;
    }

private slots:
    void initTestCase()
    {
        if (!test::TestServer::vorhanden()) {
            const QString grund = QStringLiteral("%1 fehlt: Paket firebird3.0-server installieren (scripts/install-deps).")
                                      .arg(test::TestServer::serverProgramm());
            if (qEnvironmentVariableIsSet("CI"))
                QFAIL(qPrintable(grund));
            QSKIP(qPrintable(grund));
        }
        QString fehler;
        QVERIFY2(m_server.start(&fehler), qPrintable(fehler));
        m_datenbank = m_server.datenbankName(QDir(m_daten.path()).filePath(QStringLiteral("Konten.fdb")));
        db::Connection::createDatabase(m_datenbank, QStringLiteral("SYSDBA"), m_server.sysdbaPasswort());
    }

    // Each test starts with SYSDBA and the bystander only.
    void init()
    {
        QSet<QString> fremde = konten();
        if (!fremde.remove(kZeuge))
            sysdbaSql(QStringLiteral("create user %1 password '%2'").arg(kZeuge, kZeugePasswort));
        fremde.remove(QStringLiteral("SYSDBA"));
        const db::Sicherheitsdienst dienst(server(), QStringLiteral("SYSDBA"), m_server.sysdbaPasswort());
        for (const QString& name : std::as_const(fremde))
            dienst.kontoLoeschen(name);
    }

    void cleanup()
    {
        m_programm.reset();
        m_prompts.reset();
        m_umgebung.reset();
    }

    void cleanupTestCase() { m_server.stop(); }

    // A name with quotes, ";" or blanks is one account of exactly that name
    // or none: the server would read a blank or a quote as the end of the
    // name and take another account. SYSDBA still logs in.
    void feindlicheNamen_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("Apostroph") << "o'neil";
        QTest::newRow("SQL dahinter") << "x'; create user EVIL password 'x'; --";
        QTest::newRow("Anführungszeichen") << "\"EVIL\" password 'x'";
        QTest::newRow("Leerzeichen") << "eva evil";
        QTest::newRow("Name in Anführungszeichen") << "\"Eva\"";
        QTest::newRow("Semikolon") << "a;b";
        // Switches of the server's user tool.
        QTest::newRow("Schalter -de") << "-de";
        QTest::newRow("Schalter -user") << "-user";
        QTest::newRow("Schalter -admin") << "-admin";
        QTest::newRow("Schalter -pw") << "-pw";
    }

    void feindlicheNamen()
    {
        QFETCH(QString, name);
        const QSet<QString> vorher = konten();
        const db::Sicherheitsdienst dienst(server(), QStringLiteral("SYSDBA"), m_server.sysdbaPasswort());
        bool angelegt = true;
        QString fehler;
        try {
            dienst.kontoAnlegen(name, kKontoPasswort);
        } catch (const db::DatabaseError& e) {
            angelegt = false;
            fehler = e.message();
        }
        // A switch is refused before the server is asked; so is its delete.
        if (name.startsWith(u'-')) {
            QVERIFY2(fehler.contains(QStringLiteral("als Schalter")), qPrintable(fehler));
            QVERIFY_THROWS_EXCEPTION(db::DatabaseError, dienst.kontoLoeschen(name));
        }
        const QSet<QString> neu = konten() - vorher;
        QVERIFY(!konten().contains(QStringLiteral("EVIL")));
        QVERIFY(neu.size() <= 1);
        if (angelegt) {
            QCOMPARE(neu, QSet<QString>{name.toUpper()});
            dienst.kontoLoeschen(name);
        }
        QCOMPARE(konten(), vorher);
        QVERIFY(anmelden(QStringLiteral("SYSDBA"), m_server.sysdbaPasswort()));
        QVERIFY(anmelden(kZeuge, kZeugePasswort));
    }

    // A wrong SYSDBA password or an unknown account fails with an error.
    void fehlerWerdenGemeldet()
    {
        const db::Sicherheitsdienst falsch(server(), QStringLiteral("SYSDBA"), QStringLiteral("falsch"));
        QVERIFY_THROWS_EXCEPTION(db::DatabaseError, falsch.kontoAnlegen(QStringLiteral("eva"), kKontoPasswort));
        const db::Sicherheitsdienst dienst(server(), QStringLiteral("SYSDBA"), m_server.sysdbaPasswort());
        QVERIFY_THROWS_EXCEPTION(db::DatabaseError, dienst.kontoLoeschen(QStringLiteral("niemand")));
        dienst.kontoAnlegen(QStringLiteral("eva"), kKontoPasswort);
        QVERIFY_THROWS_EXCEPTION(db::DatabaseError, dienst.kontoAnlegen(QStringLiteral("eva"), kKontoPasswort));
        dienst.kontoLoeschen(QStringLiteral("eva"));
        QVERIFY(!konten().contains(QStringLiteral("EVA")));
    }

    // With "J", the editor's user gets an account with the server-user
    // password; a rename moves it, a delete removes it.
    void benutzerImEditor()
    {
        TFrameApplicationGuardWindow* frame = editorStarten(altdaten({}));
        QVERIFY(frame);

        befehl(frame, QStringLiteral("neu:meier"));
        QVERIFY(konten().contains(QStringLiteral("MEIER")));
        QVERIFY(anmelden(QStringLiteral("meier"), kKontoPasswort));

        befehl(frame, QStringLiteral("umbenennen:meier>mayer"));
        QVERIFY(konten().contains(QStringLiteral("MAYER")));
        QVERIFY(!konten().contains(QStringLiteral("MEIER")));
        QVERIFY(anmelden(QStringLiteral("mayer"), kKontoPasswort));

        // Only the letter case: the same account stays.
        befehl(frame, QStringLiteral("umbenennen:mayer>Mayer"));
        QVERIFY(anmelden(QStringLiteral("mayer"), kKontoPasswort));
        QCOMPARE(userdaten(), QStringList{QStringLiteral("Mayer")});

        befehl(frame, QStringLiteral("entfernen:Mayer"));
        QVERIFY(!konten().contains(QStringLiteral("MAYER")));
        QVERIFY(!anmelden(QStringLiteral("mayer"), kKontoPasswort));
        QVERIFY2(m_protokoll.isEmpty(), qPrintable(m_protokoll.join(u'|')));
        QVERIFY(userdaten().isEmpty());
        // The server passwords appear in no message.
        for (const QString& text : m_prompts->texts())
            QVERIFY(!text.contains(kKontoPasswort) && !text.contains(m_server.sysdbaPasswort()));
    }

    // Sequences of user commands that once removed SYSDBA or an account
    // the program had not added, or left a program user without an
    // account. rechte: login names of users stored by an earlier version;
    // schritte: the commands in order; benutzer: the program users at the
    // end; konten: the accounts besides SYSDBA and the bystander then;
    // meldung: a text that a warning or the error window showed ("" for
    // none).
    void feindlicheFolgen_data()
    {
        QTest::addColumn<QStringList>("rechte");
        QTest::addColumn<QStringList>("schritte");
        QTest::addColumn<QStringList>("benutzer");
        QTest::addColumn<QStringList>("konten");
        QTest::addColumn<QString>("meldung");
        const QString vorbehalten = QStringLiteral("ist dem Datenbankserver vorbehalten");
        const QString anlegenFehler = QStringLiteral("Fehler beim Anlegen des Interbase-Benutzers.");
        const QString vergeben = QStringLiteral("bereits an den Benutzer");
        QTest::newRow("neu sysdba") << QStringList{} << QStringList{"neu:sysdba", "neu:SysDBA"} << QStringList{}
                                    << QStringList{} << vorbehalten;
        QTest::newRow("neu mit bestehendem Konto")
            << QStringList{} << QStringList{"neu:zeuge", "neu:Zeuge"} << QStringList{} << QStringList{} << anlegenFehler;
        QTest::newRow("alter Benutzer sysdba entfernt")
            << QStringList{"sysdba"} << QStringList{"entfernen:sysdba"} << QStringList{} << QStringList{} << QString();
        QTest::newRow("alter Benutzer sysdba umbenannt") << QStringList{"sysdba"} << QStringList{"umbenennen:sysdba>anna"}
                                                         << QStringList{"anna"} << QStringList{"ANNA"} << QString();
        QTest::newRow("alter Benutzer mit fremdem Konto entfernt")
            << QStringList{"zeuge"} << QStringList{"entfernen:zeuge"} << QStringList{} << QStringList{} << QString();
        QTest::newRow("alter Benutzer mit fremdem Konto umbenannt") << QStringList{"zeuge"} << QStringList{"umbenennen:zeuge>zeuge2"}
                                                                    << QStringList{"zeuge2"} << QStringList{"ZEUGE2"} << QString();
        QTest::newRow("umbenennen auf fremdes Konto") << QStringList{} << QStringList{"neu:otto", "umbenennen:otto>ZEUGE"}
                                                      << QStringList{"otto"} << QStringList{"OTTO"} << anlegenFehler;
        QTest::newRow("umbenennen auf sysdba") << QStringList{} << QStringList{"neu:otto", "umbenennen:otto>sysdba"}
                                               << QStringList{"otto"} << QStringList{"OTTO"} << vorbehalten;
        QTest::newRow("Eva und eva") << QStringList{} << QStringList{"neu:Eva", "neu:eva", "entfernen:Eva"} << QStringList{}
                                     << QStringList{} << vergeben;
        QTest::newRow("umbenennen auf andere Schreibweise eines anderen")
            << QStringList{} << QStringList{"neu:Eva", "neu:otto", "umbenennen:otto>EVA"} << QStringList{"Eva", "otto"}
            << QStringList{"EVA", "OTTO"} << vergeben;
        QTest::newRow("alte Benutzer Eva und eva teilen ein Konto")
            << QStringList{"Eva", "eva"} << QStringList{"entfernen:eva", "umbenennen:Eva>eva2"} << QStringList{"eva2"}
            << QStringList{"EVA2"} << QString();
        QTest::newRow("Schalter") << QStringList{} << QStringList{"neu:-de", "neu:-user", "neu:-fe", "neu:-admin", "neu:-pw"}
                                  << QStringList{} << QStringList{} << anlegenFehler;
    }

    void feindlicheFolgen()
    {
        QFETCH(QStringList, rechte);
        QFETCH(QStringList, schritte);
        QFETCH(QStringList, benutzer);
        QFETCH(QStringList, konten);
        QFETCH(QString, meldung);
        // Old users whose account the program did add, as the old version
        // gave it: first and last name the login name.
        const db::Sicherheitsdienst dienst(server(), QStringLiteral("SYSDBA"), m_server.sysdbaPasswort());
        if (rechte.contains(QStringLiteral("Eva")))
            dienst.kontoAnlegen(QStringLiteral("Eva"), kKontoPasswort);
        TFrameApplicationGuardWindow* frame = editorStarten(altdaten(rechte));
        QVERIFY(frame);
        for (const QString& schritt : std::as_const(schritte)) {
            befehl(frame, schritt);
            QVERIFY2(anmelden(QStringLiteral("SYSDBA"), m_server.sysdbaPasswort()), qPrintable(schritt));
            QVERIFY2(anmelden(kZeuge, kZeugePasswort), qPrintable(schritt));
            // One account serves Eva and eva: it stays while either is left.
            if (rechte.contains(QStringLiteral("Eva")) && schritt == u"entfernen:eva")
                QVERIFY(anmelden(QStringLiteral("Eva"), kKontoPasswort));
        }
        QStringList namen = FHaupt->AppGuard->Users().GetLoginNames();
        namen.sort();
        QCOMPARE(namen, benutzer);
        QSet<QString> uebrige = this->konten();
        uebrige.remove(QStringLiteral("SYSDBA"));
        uebrige.remove(kZeuge);
        QCOMPARE(uebrige, QSet<QString>(konten.begin(), konten.end()));
        // No USERDATEN row is left for a refused name.
        for (const QString& zeile : userdaten())
            QVERIFY2(benutzer.contains(zeile), qPrintable(zeile));
        QStringList gezeigt = m_protokoll;
        for (const PromptRecord& r : std::as_const(m_prompts->shown)) {
            if (r.type == PromptType::Message && (r.kind == PromptKind::Warning || r.kind == PromptKind::Error))
                gezeigt << r.text;
        }
        QVERIFY2(meldung.isEmpty() ? gezeigt.isEmpty() : gezeigt.join(u'|').contains(meldung), qPrintable(gezeigt.join(u'|')));
    }

    // An account counts as the program's own when it bears the names that
    // kontoAnlegen gives; SYSDBA and an account made with SQL do not.
    void angelegteKonten()
    {
        const db::Sicherheitsdienst dienst(server(), QStringLiteral("SYSDBA"), m_server.sysdbaPasswort());
        dienst.kontoAnlegen(QStringLiteral("Lisa"), kKontoPasswort);
        QVERIFY(dienst.angelegtesKonto(QStringLiteral("lisa")));
        const auto lisa = dienst.konto(QStringLiteral("LISA"));
        QVERIFY(lisa);
        QCOMPARE(lisa->name, QStringLiteral("LISA"));
        QCOMPARE(lisa->vorname, QStringLiteral("Lisa"));
        QCOMPARE(lisa->nachname, QStringLiteral("Lisa"));
        QVERIFY(!dienst.angelegtesKonto(QStringLiteral("SYSDBA")));
        QVERIFY(!dienst.angelegtesKonto(kZeuge));
        QVERIFY(!dienst.konto(QStringLiteral("niemand")));
        QVERIFY(!dienst.angelegtesKonto(QStringLiteral("niemand")));
        dienst.kontoLoeschen(QStringLiteral("Lisa"));
    }
};

QTEST_MAIN(TstServerkonten)
#include "tst_serverkonten.moc"

// Server accounts on a real database server of the test's own: users added,
// renamed and deleted in the rights editor of the running program get,
// move and lose their account; hostile names add no other account.

#include "core/ApplicationGuard.h"
#include "core/ApplicationGuardPWDlg.h"
#include "core/ApplicationGuardUser.h"
#include "core/ApplicationGuardWindow.h"
#include "core/Haupt.h"
#include "core/programm/Programmblock.h"
#include "database/Connection.h"
#include "database/DatabaseError.h"
#include "database/Query.h"
#include "database/Sicherheitsdienst.h"
#include "database/Transaction.h"
#include "platform/GeschuetzteEinstellungen.h"
#include "platform/Prompt.h"
#include "tests/support/TestServer.h"
#include "tests/support/TestUmgebung.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

using namespace zv;

namespace {

const QString kKontoPasswort = QStringLiteral("Konto-Pw1");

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
    }

    void feindlicheNamen()
    {
        QFETCH(QString, name);
        const QSet<QString> vorher = konten();
        const db::Sicherheitsdienst dienst(server(), QStringLiteral("SYSDBA"), m_server.sysdbaPasswort());
        bool angelegt = true;
        try {
            dienst.kontoAnlegen(name, kKontoPasswort);
        } catch (const db::DatabaseError&) {
            angelegt = false;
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
        test::TestUmgebung umgebung;
        ScriptedPrompts prompts;
        GeschuetzteEinstellungen s;
        s.adminName = QStringLiteral("Admin");
        s.setzeAdminPasswort(QStringLiteral("Start!1"));
        s.serverAdminPasswort = m_server.sysdbaPasswort();
        s.serverUserPasswort = kKontoPasswort;
        QVERIFY(s.speichern(GeschuetzteEinstellungen::standardPfad(umgebung.pfad())));
        umgebung.schreibeIni(1, QStringLiteral("masterkey"),
                             {QStringLiteral("Hauptfenster/IBUser-Automatic=J"), QStringLiteral("Hauptfenster/IB-Servername=") + server()});
        QVERIFY(!umgebung.datenbankAnlegen().isEmpty());
        QString anmeldename;
        QStringList fehlerfenster;
        prompts.onDialog = [&](QDialog& d) {
            if (auto* dlg = qobject_cast<TFrmApplicationGuardPWDlg*>(&d)) {
                dlg->ComboBox->setCurrentIndex(dlg->ComboBox->findText(QStringLiteral("Admin")));
                dlg->edPasswort->setText(QStringLiteral("Start!1"));
                dlg->btOk->click();
                return dlg->result();
            }
            if (auto* dlg = qobject_cast<TFrmApplicationGuardUser*>(&d)) {
                dlg->edBenutzer->setText(anmeldename);
                dlg->edAnmeldeName->setText(anmeldename);
                dlg->edPasswort->setText(QStringLiteral("Programm-1"));
                dlg->btOk->click();
                return dlg->result();
            }
            fehlerfenster << d.objectName();
            return int(QDialog::Rejected);
        };
        Programmblock programm({});
        QVERIFY(programm.starten());
        FHaupt->show();
        QTRY_COMPARE(FHaupt->UserName, QStringLiteral("Admin"));
        FHaupt->mnuSicherheitseinstellung->trigger();
        TFrameApplicationGuardWindow* frame = FHaupt->AppGuard->PrepareFrame();
        QVERIFY(frame);

        anmeldename = QStringLiteral("meier");
        frame->AnwenderNeuClick();
        QVERIFY(konten().contains(QStringLiteral("MEIER")));
        QVERIFY(anmelden(QStringLiteral("meier"), kKontoPasswort));

        frame->lbUsers->setCurrentItem(frame->lbUsers->findItems(QStringLiteral("meier"), Qt::MatchExactly).value(0));
        anmeldename = QStringLiteral("mayer");
        frame->AnwenderBearbeitenClick();
        QVERIFY(konten().contains(QStringLiteral("MAYER")));
        QVERIFY(!konten().contains(QStringLiteral("MEIER")));
        QVERIFY(anmelden(QStringLiteral("mayer"), kKontoPasswort));

        frame->lbUsers->setCurrentItem(frame->lbUsers->findItems(QStringLiteral("mayer"), Qt::MatchExactly).value(0));
        prompts.answer(PromptButton::Yes);
        frame->AnwenderEntfernenClick();
        QVERIFY(!konten().contains(QStringLiteral("MAYER")));
        QVERIFY(!anmelden(QStringLiteral("mayer"), kKontoPasswort));
        QVERIFY(fehlerfenster.isEmpty());
        // The server passwords appear in no message.
        for (const QString& text : prompts.texts())
            QVERIFY(!text.contains(kKontoPasswort) && !text.contains(m_server.sysdbaPasswort()));
    }
};

QTEST_MAIN(TstServerkonten)
#include "tst_serverkonten.moc"

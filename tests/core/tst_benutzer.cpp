// Program users in the running program: the login name check, USERDATEN
// rows and server accounts that follow the rights editor (accounts through
// the recording stand-in), the password change, the administrator mode, and
// rights data that another workplace stored meanwhile.

#include "core/Admin.h"
#include "core/ApplicationGuard.h"
#include "core/ApplicationGuardPWDlg.h"
#include "core/ApplicationGuardUser.h"
#include "core/ApplicationGuardWindow.h"
#include "core/ChangePasswort.h"
#include "core/Haupt.h"
#include "core/programm/Programmblock.h"
#include "database/Connection.h"
#include "database/Query.h"
#include "database/Transaction.h"
#include "platform/GeschuetzteEinstellungen.h"
#include "platform/Prompt.h"
#include "tests/support/Anmeldung.h"
#include "tests/support/ServerKontenAttrappe.h"
#include "tests/support/TestDatenbank.h"
#include "tests/support/TestUmgebung.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTest>

using namespace zv;

namespace {

const QString kMeier = QStringLiteral("U~1~Eva Meier~%1~1~0~0~~meier~\r\nG~1~ Default~1~\r\n");

QListWidgetItem* eintrag(QListWidget* liste, const QString& text)
{
    const auto treffer = liste->findItems(text, Qt::MatchExactly);
    return treffer.isEmpty() ? nullptr : treffer.first();
}

} // namespace

class TstBenutzer : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::TestUmgebung> m_umgebung;
    std::unique_ptr<ScriptedPrompts> m_prompts;
    test::ServerKontenAttrappe m_konten;
    std::unique_ptr<Programmblock> m_programm;
    QStringList m_anmeldungen; // "name|password" for the next login dialogs
    int m_anmeldeRunden = 0;
    QString m_anmeldename;     // what the user dialog types as login name
    QString m_neuesPasswort;   // what the password dialog types twice
    QStringList m_dialoge;     // object names of the other dialogs shown

    QString datenbank() const { return m_umgebung->pfad(QStringLiteral("Daten/Zelvaris.fdb")); }

    void ausfuehren(const QString& sql, const QVariant& wert = {})
    {
        test::TestDatenbank::ausfuehrenIn(datenbank(), sql, wert);
    }

    // Read through a connection of its own, as another workplace sees it.
    QStringList lesen(const QString& sql)
    {
        db::Connection c;
        c.setDatabaseName(datenbank());
        c.open();
        db::Transaction t(&c);
        db::Query q(&c, &t);
        q.setSql(sql);
        q.exec();
        QStringList zeilen;
        while (q.next())
            zeilen << q.value(0).toString();
        return zeilen;
    }

    QStringList userdaten()
    {
        return lesen(QStringLiteral("select USERNAME || '|' || coalesce(USERTELEFON, '') || '|' || coalesce(AUFGABENTIMER, '') "
                                    "|| trim(coalesce(AUFGABENERINNERUNGSTON, '')) from USERDATEN order by USERNAME"));
    }

    QString gespeicherterText() { return lesen(QStringLiteral("select APPGUARDDATA from APPLICATIONGUARD")).value(0); }

    // Starts the program and logs in as name, after the attempts given
    // before ("name|password"); the test goes on when the login has
    // happened (QTest::currentTestFailed() otherwise).
    void starten(const QString& name, const QString& passwort, const QStringList& vorher = {})
    {
        m_anmeldungen = vorher + QStringList{name + u'|' + passwort};
        m_anmeldeRunden = 0;
        m_programm = std::make_unique<Programmblock>(QStringList{});
        QVERIFY(m_programm->starten());
        FHaupt->show();
        QTRY_COMPARE(FHaupt->UserName, name);
    }

    TFrameApplicationGuardWindow* editorOeffnen()
    {
        FHaupt->mnuSicherheitseinstellung->trigger();
        return FHaupt->AppGuard->PrepareFrame();
    }

private slots:
    void init()
    {
        m_umgebung = std::make_unique<test::TestUmgebung>();
        m_prompts = std::make_unique<ScriptedPrompts>();
        m_konten.zuruecksetzen();
        m_dialoge.clear();
        GeschuetzteEinstellungen s;
        s.adminName = QStringLiteral("Admin");
        s.setzeAdminPasswort(QStringLiteral("Start!1"));
        s.serverAdminPasswort = QStringLiteral("sysdba-geheim");
        s.serverUserPasswort = QStringLiteral("konto-geheim");
        QVERIFY(s.speichern(GeschuetzteEinstellungen::standardPfad(m_umgebung->pfad())));
        QVERIFY(!m_umgebung->datenbankAnlegen().isEmpty());
        ausfuehren(QStringLiteral("update APPLICATIONGUARD set APPGUARDDATA = :T"),
                   kMeier.arg(AGStoredPassword(QStringLiteral("Sonne-77"), false)));
        m_prompts->onDialog = [this](QDialog& d) {
            if (auto* dlg = qobject_cast<TFrmApplicationGuardPWDlg*>(&d)) {
                ++m_anmeldeRunden;
                if (m_anmeldungen.isEmpty()) {
                    dlg->btAbbruch->click();
                    return dlg->result();
                }
                const QString eingabe = m_anmeldungen.takeFirst();
                return test::anmelden(*dlg, eingabe.section(u'|', 0, 0), eingabe.section(u'|', 1));
            }
            m_dialoge << d.objectName();
            if (auto* dlg = qobject_cast<TFrmApplicationGuardUser*>(&d)) {
                dlg->edBenutzer->setText(m_anmeldename);
                dlg->edAnmeldeName->setText(m_anmeldename);
                if (dlg->edPasswort->text().isEmpty())
                    dlg->edPasswort->setText(QStringLiteral("Wind-1"));
                dlg->btOk->click();
                // A refused name keeps the dialog open: the user gives up.
                if (dlg->result() != QDialog::Accepted)
                    dlg->btAbbruch->click();
                return dlg->result();
            }
            if (auto* dlg = qobject_cast<TfChangePasswort*>(&d)) {
                dlg->EdNeuesPasswort->setText(m_neuesPasswort);
                dlg->edKontrolle->setText(m_neuesPasswort);
                dlg->btsave->click();
                return dlg->result();
            }
            if (auto* dlg = qobject_cast<TFAdmin*>(&d)) {
                if (!dlg->edPasswort->isHidden())
                    dlg->edPasswort->setText(QStringLiteral("Start!1"));
                dlg->btnOK->click();
                return dlg->result();
            }
            return int(QDialog::Rejected);
        };
    }

    void cleanup()
    {
        m_programm.reset();
        m_prompts.reset();
        m_umgebung.reset();
    }

    void anmeldenamePruefen_data()
    {
        // meldung: the warning expected, "" for a name that is taken; the
        // user dialog itself refuses "~" before the main window is asked.
        const QString warnung = QStringLiteral("Der Anmeldename wurde nicht angegeben, oder ist nicht korrekt!\r\n"
                                               "Bitte vermeiden Sie: ü,ä,ö,~ !");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("meldung");
        QTest::newRow("einfach") << "otto" << "";
        QTest::newRow("ue geschrieben") << "Mueller" << "";
        QTest::newRow("nur Leerzeichen") << "   " << warnung;
        QTest::newRow("ü") << "Müller" << warnung;
        QTest::newRow("Ö groß") << "ÖL" << warnung;
        QTest::newRow("ä") << "Käthe" << warnung;
        QTest::newRow("Tilde") << "ot~to" << "Der Text darf kein \"~\" enthalten!";
        QTest::newRow("Konto des Servers") << "Sysdba" << "Der Anmeldename \"Sysdba\" ist dem Datenbankserver vorbehalten!";
        QTest::newRow("anders geschrieben vergeben") << "MEIER" << "Der Anmeldename \"MEIER\" ist bereits an den Benutzer \"meier\" vergeben!";
    }

    // A refused name gets the warning and is neither stored nor followed.
    void anmeldenamePruefen()
    {
        QFETCH(QString, name);
        QFETCH(QString, meldung);
        const bool gueltig = meldung.isEmpty();
        m_umgebung->schreibeIni(1, QStringLiteral("masterkey"), {QStringLiteral("Hauptfenster/IBUser-Automatic=J")});
        starten(QStringLiteral("Admin"), QStringLiteral("Start!1"));
        if (QTest::currentTestFailed())
            return;
        TFrameApplicationGuardWindow* frame = editorOeffnen();
        QVERIFY(frame);
        const int vorher = frame->lbUsers->count();
        m_anmeldename = name;
        frame->AnwenderNeuClick();
        const QString alle = m_prompts->messages().join(u'|');
        QVERIFY2(gueltig ? !alle.contains(QStringLiteral("Anmeldename")) : alle.contains(meldung), qPrintable(alle));
        QCOMPARE(frame->lbUsers->count(), vorher + (gueltig ? 1 : 0));
        QCOMPARE(m_konten.aufrufe, gueltig ? QStringList{QStringLiteral("anlegen||") + name} : QStringList{});
        QCOMPARE(userdaten().size(), gueltig ? 1 : 0);
    }

    // Adding, renaming and deleting users in the editor keeps USERDATEN in
    // step, each change committed at once; server accounts follow only
    // with "J", the new one added before the old one goes.
    void benutzerFolgen_data()
    {
        QTest::addColumn<QString>("automatisch");
        QTest::newRow("J") << "J";
        QTest::newRow("N") << "N";
    }

    void benutzerFolgen()
    {
        QFETCH(QString, automatisch);
        m_umgebung->schreibeIni(1, QStringLiteral("masterkey"),
                                {QStringLiteral("Hauptfenster/IBUser-Automatic=") + automatisch,
                                 QStringLiteral("Hauptfenster/IB-Servername=db.example/3051"),
                                 QStringLiteral("Hauptfenster/Aufgabentimer-Vorgabe=300")});
        // otto's row exists from an earlier time, with his settings.
        ausfuehren(QStringLiteral("insert into USERDATEN (USERNAME, USERTELEFON, AUFGABENTIMER) values ('otto', :T, 60)"),
                   QStringLiteral("0815"));
        starten(QStringLiteral("Admin"), QStringLiteral("Start!1"));
        if (QTest::currentTestFailed())
            return;
        TFrameApplicationGuardWindow* frame = editorOeffnen();
        QVERIFY(frame);

        m_anmeldename = QStringLiteral("otto");
        frame->AnwenderNeuClick();
        m_anmeldename = QStringLiteral("lisa");
        frame->AnwenderNeuClick();
        QVERIFY2(m_dialoge.count(QStringLiteral("FFehler")) == 0, qPrintable(m_dialoge.join(u',')));
        QCOMPARE(userdaten(), (QStringList{"lisa||300J", "otto|0815|60"}));

        frame->lbUsers->setCurrentItem(eintrag(frame->lbUsers, QStringLiteral("lisa")));
        m_anmeldename = QStringLiteral("lisa2");
        frame->AnwenderBearbeitenClick();
        QCOMPARE(userdaten(), (QStringList{"lisa2||300J", "otto|0815|60"}));

        // The same name again: nothing further.
        frame->lbUsers->setCurrentItem(eintrag(frame->lbUsers, QStringLiteral("otto")));
        m_anmeldename = QStringLiteral("otto");
        frame->AnwenderBearbeitenClick();

        frame->lbUsers->setCurrentItem(eintrag(frame->lbUsers, QStringLiteral("lisa2")));
        m_prompts->answer(PromptButton::Yes);
        frame->AnwenderEntfernenClick();
        QCOMPARE(userdaten(), QStringList{"otto|0815|60"});

        const QString s = QStringLiteral("db.example/3051|");
        const QStringList erwartet{"anlegen|" + s + "otto", "anlegen|" + s + "lisa", "anlegen|" + s + "lisa2",
                                   "loeschen|" + s + "lisa", "loeschen|" + s + "lisa2"};
        QCOMPARE(m_konten.aufrufe, automatisch == u"J" ? erwartet : QStringList{});
        QCOMPARE(m_dialoge.count(QStringLiteral("FFehler")), 0);
    }

    // The new password is stored only as a hash, onto the rights data as
    // stored now: a user another workplace added meanwhile stays. After a
    // restart the new password logs in and the old one does not.
    void passwortAendern()
    {
        m_umgebung->schreibeIni(1, QStringLiteral("masterkey"));
        starten(QStringLiteral("meier"), QStringLiteral("Sonne-77"));
        if (QTest::currentTestFailed())
            return;
        {
            const QString otto = QStringLiteral("U~2~Otto~%1~1~0~0~~otto~\r\n").arg(AGStoredPassword(QStringLiteral("Wind-1"), false));
            ausfuehren(QStringLiteral("update APPLICATIONGUARD set APPGUARDDATA = APPGUARDDATA || :T"), otto);

            m_neuesPasswort = QStringLiteral("Mond-88");
            FHaupt->findChild<QAction*>(QStringLiteral("mnuPasswortChange"))->trigger();
            QCOMPARE(m_dialoge, QStringList{QStringLiteral("fChangePasswort")});
            const QString text = gespeicherterText();
            QVERIFY(text.contains(otto));
            QVERIFY(!text.contains(QLatin1String("Mond")));
            const QString meier = text.section(QStringLiteral("\r\n"), 0, 0);
            QVERIFY2(AGPasswordMatches(QStringLiteral("Mond-88"), meier.section(u'~', 3, 3), false), qPrintable(meier));
            QVERIFY(FHaupt->AppGuard->Users().GetLoginNames().contains(QStringLiteral("otto")));
        }
        m_programm.reset();
        // The old password is refused, the new one logs in.
        starten(QStringLiteral("meier"), QStringLiteral("Mond-88"), {QStringLiteral("meier|Sonne-77")});
        QCOMPARE(m_anmeldeRunden, 2);
    }

    // A user that another workplace removed meanwhile cannot change the
    // password: the change is reported as failed and nothing is stored.
    void passwortOhneBenutzer()
    {
        m_umgebung->schreibeIni(1, QStringLiteral("masterkey"));
        starten(QStringLiteral("meier"), QStringLiteral("Sonne-77"));
        if (QTest::currentTestFailed())
            return;
        const QString ohneMeier = QStringLiteral("G~1~ Default~1~\r\n");
        ausfuehren(QStringLiteral("update APPLICATIONGUARD set APPGUARDDATA = :T"), ohneMeier);
        m_neuesPasswort = QStringLiteral("Mond-88");
        FHaupt->findChild<QAction*>(QStringLiteral("mnuPasswortChange"))->trigger();
        QVERIFY2(m_prompts->messages().contains(QStringLiteral("Das Passwort konnte nicht geändert werden.")),
                 qPrintable(m_prompts->messages().join(u'|')));
        QCOMPARE(gespeicherterText(), ohneMeier);
    }

    // The built-in administrator's password is not the rights data's.
    void adminPasswortNichtAenderbar()
    {
        m_umgebung->schreibeIni(1, QStringLiteral("masterkey"));
        starten(QStringLiteral("Admin"), QStringLiteral("Start!1"));
        if (QTest::currentTestFailed())
            return;
        const QString vorher = gespeicherterText();
        FHaupt->findChild<QAction*>(QStringLiteral("mnuPasswortChange"))->trigger();
        QVERIFY(m_dialoge.isEmpty());
        QVERIFY2(m_prompts->messages().join(u'|').contains(QStringLiteral("Das Passwort des Administrators kann hier nicht geändert werden.")),
                 qPrintable(m_prompts->messages().join(u'|')));
        QCOMPARE(gespeicherterText(), vorher);
    }

    // Rights stored by another workplace while the editor was open are not
    // overwritten at its end; the editor says so and this workplace goes on
    // with the stored rights.
    void editorendeUeberschreibtNichts()
    {
        m_umgebung->schreibeIni(1, QStringLiteral("masterkey"));
        starten(QStringLiteral("Admin"), QStringLiteral("Start!1"));
        if (QTest::currentTestFailed())
            return;
        TFrameApplicationGuardWindow* frame = editorOeffnen();
        QVERIFY(frame);
        m_prompts->answerText(QStringLiteral("Verkauf"));
        frame->GruppeNeuClick();
        const QString fremd = gespeicherterText() + QStringLiteral("U~2~Otto~~1~0~0~~otto~\r\n");
        ausfuehren(QStringLiteral("update APPLICATIONGUARD set APPGUARDDATA = :T"), fremd);
        frame->btOK->click();
        QCOMPARE(gespeicherterText(), fremd);
        QVERIFY2(m_prompts->messages().join(u'|').contains(QStringLiteral("an einem anderen Arbeitsplatz geändert")),
                 qPrintable(m_prompts->messages().join(u'|') + m_dialoge.join(u',')));
        QVERIFY(FHaupt->AppGuard->Users().GetLoginNames().contains(QStringLiteral("otto")));

        // The next change in the editor is stored again.
        frame = editorOeffnen();
        m_prompts->answerText(QStringLiteral("Verkauf"));
        frame->GruppeNeuClick();
        frame->btOK->click();
        QVERIFY(gespeicherterText().contains(QLatin1String("~Verkauf~")));
        QVERIFY(gespeicherterText().contains(QLatin1String("~otto~")));
    }

    // "Admin-Modus" in the System menu, after "Passwort ändern" and a
    // separator: on with the password ("Admin !", the rights editor's item
    // enabled), off again.
    void adminModusMenue()
    {
        m_umgebung->schreibeIni(1, QStringLiteral("masterkey"));
        starten(QStringLiteral("meier"), QStringLiteral("Sonne-77"));
        if (QTest::currentTestFailed())
            return;
        QStringList punkte;
        for (QAction* a : FHaupt->mnuSystem->actions())
            punkte << (a->isSeparator() ? QStringLiteral("-") : a->text());
        const qsizetype ab = punkte.indexOf(QStringLiteral("Sicherheitseinstellung"));
        QCOMPARE(punkte.mid(ab), (QStringList{"Sicherheitseinstellung", "Passwort ändern", "-", "Admin-Modus", "-", "Fehler melden"}));

        FHaupt->mnuSicherheitseinstellung->setEnabled(false);
        QAction* admin = FHaupt->findChild<QAction*>(QStringLiteral("mnuAdminModus"));
        admin->trigger();
        QCOMPARE(FHaupt->lStatusAdmin->text(), QStringLiteral("Admin !"));
        QVERIFY(FHaupt->mnuSicherheitseinstellung->isEnabled());
        admin->trigger();
        QCOMPARE(FHaupt->lStatusAdmin->text(), QString());
        QCOMPARE(m_dialoge, (QStringList{"FAdmin", "FAdmin"}));
    }
};

QTEST_MAIN(TstBenutzer)
#include "tst_benutzer.moc"

// The rights editor in the running program: the first run with empty
// rights data, where the built-in administrator creates a group and a user
// who can log in after a restart, and the main window's choice of a radio
// group for a radio button.

#include "core/ApplicationGuard.h"
#include "core/ApplicationGuardPWDlg.h"
#include "core/ApplicationGuardUser.h"
#include "core/ApplicationGuardWindow.h"
#include "core/Fehler.h"
#include "core/Haupt.h"
#include "core/Programm.h"
#include "core/programm/Programmblock.h"
#include "database/Connection.h"
#include "database/Query.h"
#include "database/Transaction.h"
#include "platform/GeschuetzteEinstellungen.h"
#include "platform/PasswordHash.h"
#include "platform/Prompt.h"
#include "tests/support/ServerKontenAttrappe.h"
#include "tests/support/TestDatenbank.h"
#include "tests/support/TestUmgebung.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>

using namespace zv;

class TstRechteeditorStart : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::TestUmgebung> m_umgebung;
    std::unique_ptr<ScriptedPrompts> m_prompts;
    // Users added here get no account on a real database server.
    test::ServerKontenAttrappe m_serverKonten;
    QStringList m_anmeldungen; // "name|password" for the next login dialogs
    int m_anmeldeRunden = 0;

    QString gespeicherterText()
    {
        db::Transaction t(FHaupt->IBZelvaris);
        db::Query q(FHaupt->IBZelvaris, &t);
        q.setSql(QStringLiteral("select APPGUARDDATA from APPLICATIONGUARD"));
        q.exec();
        return q.next() ? q.value(0).toString() : QString();
    }

private slots:
    void init()
    {
        m_umgebung = std::make_unique<test::TestUmgebung>();
        m_prompts = std::make_unique<ScriptedPrompts>();
        GeschuetzteEinstellungen s;
        s.adminName = QStringLiteral("Admin");
        s.setzeAdminPasswort(QStringLiteral("Start!1"));
        QVERIFY(s.speichern(GeschuetzteEinstellungen::standardPfad(m_umgebung->pfad())));
        m_umgebung->schreibeIni(1, QStringLiteral("masterkey"));
        QVERIFY(!m_umgebung->datenbankAnlegen().isEmpty());
        m_anmeldeRunden = 0;
        m_prompts->onDialog = [this](QDialog& d) {
            if (auto* dlg = qobject_cast<TFrmApplicationGuardPWDlg*>(&d)) {
                ++m_anmeldeRunden;
                if (m_anmeldungen.isEmpty()) {
                    dlg->btAbbruch->click();
                    return dlg->result();
                }
                const QString eingabe = m_anmeldungen.takeFirst();
                dlg->ComboBox->setCurrentIndex(dlg->ComboBox->findText(eingabe.section(u'|', 0, 0)));
                dlg->edPasswort->setText(eingabe.section(u'|', 1));
                dlg->btOk->click();
                return dlg->result();
            }
            if (auto* dlg = qobject_cast<TFrmApplicationGuardUser*>(&d)) {
                dlg->edBenutzer->setText(QStringLiteral("Eva Meier"));
                dlg->edAnmeldeName->setText(QStringLiteral("meier"));
                dlg->edPasswort->setText(QStringLiteral("Sonne-77"));
                dlg->btOk->click();
                return dlg->result();
            }
            return int(QDialog::Rejected);
        };
    }

    void cleanup()
    {
        m_prompts.reset();
        m_umgebung.reset();
    }

    void ersterStart()
    {
        {
            m_anmeldungen = {QStringLiteral("Admin|Start!1")};
            Programmblock programm({});
            QVERIFY(programm.starten());
            FHaupt->show();
            QTRY_COMPARE(FHaupt->UserName, QStringLiteral("Admin"));
            QAction* menue = FHaupt->findChild<QAction*>(QStringLiteral("mnuSicherheitseinstellung"));
            QVERIFY(menue && menue->isEnabled());
            QCOMPARE(FHaupt->mnuSystem->title(), QStringLiteral("S&ystem"));
            menue->trigger();
            TFrameApplicationGuardWindow* frame = FHaupt->AppGuard->PrepareFrame();
            QVERIFY(frame);
            QVERIFY(frame->window()->isVisible());
            QCOMPARE(frame->GrdGruppen->rowCount(), 1);
            QCOMPARE(frame->GrdGruppen->item(0, 0)->text(), QStringLiteral(" Default"));

            m_prompts->answerText(QStringLiteral("Verkauf"));
            frame->GruppeNeuClick();
            QCOMPARE(frame->GrdGruppen->item(1, 0)->text(), QStringLiteral("Verkauf"));
            frame->AnwenderNeuClick();
            QCOMPARE(frame->lbUsers->count(), 1);
            frame->btOK->click();
            QCOMPARE(FHaupt->AppGuard->State(), TAGState::LoggedIn);

            // Stored and committed at once.
            const QString text = gespeicherterText();
            QVERIFY(text.contains(QLatin1String("G~1~ Default~1~\r\n")));
            QVERIFY(text.contains(QLatin1String("G~2~Verkauf~0~\r\n")));
            QVERIFY(text.contains(QLatin1String("~Eva Meier~pbkdf2-sha256$")));
            QVERIFY(text.contains(QLatin1String("~2~0~0~~meier~\r\n")));
            QVERIFY(!text.contains(QLatin1String("Sonne")));
        }
        m_anmeldungen = {QStringLiteral("meier|sonne-77")};
        Programmblock zweiter({});
        QVERIFY(zweiter.starten());
        FHaupt->show();
        QTRY_COMPARE(FHaupt->UserName, QStringLiteral("meier"));
        QCOMPARE(m_anmeldeRunden, 2);
        QCOMPARE(FHaupt->AppGuard->User().GruppenNr, 2);
        QCOMPARE(FHaupt->UserAnrede, QStringLiteral("Eva Meier"));
        // meier may not open the rights editor.
        FHaupt->mnuSicherheitseinstellung->trigger();
        QCOMPARE(FHaupt->AppGuard->State(), TAGState::LoggedIn);
        QVERIFY(!FHaupt->AppGuard->PrepareFrame());
    }

    // Rights data damaged by a group name with a line break, stored by an
    // older version: the start reports it in the error window, the users
    // and the administrator still log in, the administrator repairs the
    // group in the editor, and OK lets the unreadable rest go only when
    // asked.
    void beschaedigteRechtedatenReparieren_data()
    {
        QTest::addColumn<bool>("entfernen");
        QTest::newRow("Zeile entfernen") << true;
        QTest::newRow("Zeile behalten") << false;
    }

    void beschaedigteRechtedatenReparieren()
    {
        QFETCH(bool, entfernen);
        const QString text = QStringLiteral("U~1~Eva Meier~%1~2~0~0~~meier~\r\n"
                                            "G~1~ Default~1~\r\n"
                                            "G~2~Verkauf\r\n"
                                            "Nord~0~\r\n"
                                            "F~1~~TFHAUPT~\r\n"
                                            "R~1~2~1~BTNNEU~2~\r\n")
                                 .arg(AGStoredPassword(QStringLiteral("Sonne-77"), false));
        test::TestDatenbank::ausfuehrenIn(m_umgebung->pfad(QStringLiteral("Daten/Zelvaris.fdb")),
                                         QStringLiteral("update APPLICATIONGUARD set APPGUARDDATA = :T"), text);
        QStringList fehler;
        const auto anmeldung = m_prompts->onDialog;
        m_prompts->onDialog = [&](QDialog& d) {
            if (auto* f = qobject_cast<TFFehler*>(&d)) {
                fehler << f->edRoutine->text() << f->memFehler->toPlainText() << f->memFehlertext->toPlainText();
                return int(QDialog::Rejected);
            }
            return anmeldung(d);
        };
        {
            // A user logs in as before; his rows are all there.
            m_anmeldungen = {QStringLiteral("meier|Sonne-77")};
            Programmblock programm({});
            QVERIFY(programm.starten());
            FHaupt->show();
            QTRY_COMPARE(FHaupt->UserName, QStringLiteral("meier"));
            QCOMPARE(fehler.value(0), QStringLiteral("FHaupt._AppGuardDaten_Laden"));
            QVERIFY(fehler.value(1).startsWith(QStringLiteral("Application-Guard-Daten konnten nicht vollständig "
                                                              "eingelesen werden!")));
            QCOMPARE(fehler.value(2), QStringLiteral("Zeile 4: \"Nord\""));
        }
        fehler.clear();
        m_anmeldungen = {QStringLiteral("Admin|Start!1")};
        Programmblock programm({});
        QVERIFY(programm.starten());
        FHaupt->show();
        QTRY_COMPARE(FHaupt->UserName, QStringLiteral("Admin"));
        QCOMPARE(fehler.size(), 3);
        QCOMPARE(gespeicherterText(), text); // nothing written by the start
        FHaupt->mnuSicherheitseinstellung->trigger();
        TFrameApplicationGuardWindow* frame = FHaupt->AppGuard->PrepareFrame();
        QVERIFY(frame);
        QCOMPARE(frame->GrdGruppen->item(1, 0)->text(), QStringLiteral("Verkauf"));
        QTableWidget* grd = frame->GrdGruppen;
        QTest::mouseClick(grd->viewport(), Qt::LeftButton, {}, grd->visualItemRect(grd->item(1, 0)).center());
        m_prompts->answerText(QStringLiteral("Verkauf Nord"));
        frame->GruppeBearbeitenClick();
        QCOMPARE(frame->GrdGruppen->item(1, 0)->text(), QStringLiteral("Verkauf Nord"));
        m_prompts->answer(entfernen ? PromptButton::Yes : PromptButton::No);
        frame->btOK->click();
        QVERIFY(m_prompts->messages().last().startsWith(
            QStringLiteral("Die gespeicherten Rechtedaten enthalten 1 unlesbare Zeile(n):\r\nZeile 4: \"Nord\"")));
        const QString gespeichert = gespeicherterText();
        QVERIFY(gespeichert.startsWith(text.section(QStringLiteral("\r\n"), 0, 0) + QStringLiteral("\r\nF~1~~TFHAUPT~\r\n")));
        QVERIFY(gespeichert.contains(QStringLiteral("\r\nG~1~ Default~1~\r\nG~2~Verkauf Nord~~\r\n")));
        QVERIFY(gespeichert.contains(QStringLiteral("\r\nR~1~2~1~BTNNEU~2~\r\n")));
        QCOMPARE(gespeichert.endsWith(QStringLiteral("\r\nNord~0~\r\n")), !entfernen);
    }

    void radioGruppeStattKnopf()
    {
        Programmblock programm({});
        QVERIFY(programm.starten());
        QWidget form;
        auto* gruppe = new QGroupBox(&form);
        auto* knopf = new QRadioButton(gruppe);
        auto* rahmen = new QGroupBox(&form);
        auto* edit = new QLineEdit(rahmen);
        QObject* gewaehlt = knopf;
        QVERIFY(FHaupt->AppGuard->DoPrepareComponent(&form, gewaehlt));
        QCOMPARE(gewaehlt, gruppe);
        gewaehlt = edit; // a group box without radio buttons is no radio group
        QVERIFY(FHaupt->AppGuard->DoPrepareComponent(&form, gewaehlt));
        QCOMPARE(gewaehlt, edit);
    }
};

QTEST_MAIN(TstRechteeditorStart)
#include "tst_rechteeditor_start.moc"

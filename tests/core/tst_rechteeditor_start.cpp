// The rights editor in the running program: the first run with empty
// rights data, where the built-in administrator creates a group and a user
// who can log in after a restart, and the main window's choice of a radio
// group for a radio button.

#include "core/ApplicationGuard.h"
#include "core/ApplicationGuardPWDlg.h"
#include "core/ApplicationGuardUser.h"
#include "core/ApplicationGuardWindow.h"
#include "core/Haupt.h"
#include "core/Programm.h"
#include "core/programm/Programmblock.h"
#include "database/Connection.h"
#include "database/Query.h"
#include "database/Transaction.h"
#include "platform/GeschuetzteEinstellungen.h"
#include "platform/PasswordHash.h"
#include "platform/Prompt.h"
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

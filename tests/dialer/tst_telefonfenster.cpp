// The dialling window "Anrufen" on the fake line: choosing a device, dialling
// and hanging up, incoming calls and the watch of all voice lines.

#include "dialer/Telefon.h"
#include "platform/Prompt.h"
#include "platform/Telefonleitung.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <thread>

using namespace zv;

class TstTelefonfenster : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeTelefonie> m_t;
    std::unique_ptr<ScriptedPrompts> m_prompts;

private slots:
    void init()
    {
        m_t = std::make_unique<FakeTelefonie>();
        m_t->geraeteAnlegen({QStringLiteral("Leitung A"), QStringLiteral("Leitung B"), QStringLiteral("Fax")});
        m_t->geraete[2].sprachFaehig = false;
        m_prompts = std::make_unique<ScriptedPrompts>();
    }
    void cleanup()
    {
        m_prompts.reset();
        m_t.reset();
    }

    void aufbau()
    {
        TfTelefon f;
        QCOMPARE(f.windowTitle(), QStringLiteral("Anrufen"));
        QCOMPARE(f.cbx_Device->count(), 4);
        QCOMPARE(f.cbx_Device->itemText(0), QStringLiteral("- None -"));
        QCOMPARE(f.cbx_Device->currentIndex(), 0);
        QCOMPARE(f.lbl_Telefonnummer->palette().color(QPalette::WindowText).rgb() & 0xffffff, 0x2d4251u);
        QVERIFY(f.ErstelltAusserhalb);
        for (const char* name : {"panKontakt", "panCallOut", "panCallIn", "panHinweis"})
            QVERIFY(f.findChild<QWidget*>(QString::fromLatin1(name)));
    }

    // No device: the list has the focus, and "Wählen" gets the line's own
    // message in a plain box. A chosen device moves the focus to the number.
    void ohneGeraet()
    {
        TfTelefon f;
        f.show();
        QVERIFY(QTest::qWaitForWindowActive(&f));
        QCOMPARE(f.focusWidget(), f.cbx_Device);
        f.edt_Telefonnummer->setText(QStringLiteral("0711"));
        f.BtWaehlen->click();
        QCOMPARE(m_prompts->shown.size(), 1);
        QCOMPARE(m_prompts->shown.first().kind, PromptKind::Plain);
        QVERIFY(m_prompts->texts().first().contains(QStringLiteral("nicht geöffnet")));
        QVERIFY(m_t->protokoll.filter(QStringLiteral("anrufen")).isEmpty());

        f.hide();
        f.geraetWaehlen(QStringLiteral("leitung a"));
        f.show();
        QVERIFY(QTest::qWaitForWindowActive(&f));
        QCOMPARE(f.focusWidget(), f.edt_Telefonnummer);
    }

    // Dialling: blank and refused numbers place no call; a good one is placed
    // and "Auflegen" drops it.
    void waehlenUndAuflegen()
    {
        TfTelefon f;
        f.cbx_Device->setCurrentIndex(2);
        QCOMPARE(m_t->protokoll, QStringList{QStringLiteral("Leitung B: oeffnen")});

        f.edt_Telefonnummer->setText(QStringLiteral("  "));
        f.BtWaehlen->click();
        QCOMPARE(m_prompts->texts().value(0), QStringLiteral("Bitte geben Sie eine Telefonnummer ein."));
        QCOMPARE(m_prompts->shown.value(0).kind, PromptKind::Information);
        f.edt_Telefonnummer->setText(QStringLiteral("0711;ATH"));
        f.BtWaehlen->click();
        QCOMPARE(m_prompts->shown.size(), 2);
        QVERIFY(m_prompts->texts().value(1).contains(QStringLiteral("0711;ATH")));
        QCOMPARE(m_t->protokoll.size(), 1);

        f.edt_Telefonnummer->setText(QStringLiteral("+49 (0)711 12"));
        f.BtWaehlen->click();
        QCOMPARE(m_t->protokoll.last(), QStringLiteral("Leitung B: anrufen +4971112"));
        QCOMPARE(f.hbTapiLine_CallOut->anrufe().size(), 1);
        f.BtAuflegen->click();
        QVERIFY(f.hbTapiLine_CallOut->anrufe().isEmpty());
        QVERIFY(m_t->protokoll.last().startsWith(QStringLiteral("Leitung B: auflegen")));
        // Nothing to drop: nothing happens.
        f.BtAuflegen->click();
        QCOMPARE(m_prompts->shown.size(), 2);

        // A failing call: the line's message, plain.
        m_t->geraete[1].anrufFehler = QStringLiteral("Leitung besetzt");
        f.BtWaehlen->click();
        QCOMPARE(m_prompts->texts().last(), QStringLiteral("Leitung besetzt"));
        QCOMPARE(m_prompts->shown.last().kind, PromptKind::Plain);
    }

    void oeffnenFehler()
    {
        m_t->geraete[0].oeffnenFehler = QStringLiteral("belegt");
        TfTelefon f;
        f.cbx_Device->setCurrentIndex(1);
        QCOMPARE(m_prompts->texts(), QStringList{QStringLiteral("Error while opening device: Leitung A")});
        QCOMPARE(m_prompts->shown.first().kind, PromptKind::Error);
        QVERIFY(!f.hbTapiLine_CallOut->aktiv());
    }

    // The watch: voice lines only, a failing line does not stop the scan,
    // calls already on a line and calls that ring later (from the line's own
    // thread) show the caller; a second show reuses the monitor lines.
    void ueberwachung()
    {
        m_t->geraete[0].oeffnenFehler = QStringLiteral("kaputt");
        const int vorhanden = m_t->klingeln(1, QStringLiteral("0711 4711"));
        TfTelefon f;
        f.show();
        QCOMPARE(f.monitorLeitungen().keys(), (QList<int>{0, 1}));
        QCOMPARE(f.statusTexte(), (QStringList{QStringLiteral("Leitung A - kaputt"), QStringLiteral("Leitung B - Owner, Monitor")}));
        QCOMPARE(f.StaticText_Call_In_Rufnummer->text(), QStringLiteral("0711 4711"));
        QCOMPARE(m_t->offeneLeitungen(1), 1);
        Q_UNUSED(vorhanden);

        std::thread([this] { m_t->klingeln(1, QStringLiteral("089 1")); }).join();
        QTRY_COMPARE(f.StaticText_Call_In_Rufnummer->text(), QStringLiteral("089 1"));
        const int spaeter = m_t->klingeln(1, QString());
        QTest::qWait(20);
        m_t->anruferMelden(1, spaeter, QStringLiteral("030 2"));
        QTRY_COMPARE(f.StaticText_Call_In_Rufnummer->text(), QStringLiteral("030 2"));

        const int erstellt = m_t->erstellteLeitungen();
        f.hide();
        m_t->geraete[0].oeffnenFehler.clear();
        f.show();
        QCOMPARE(m_t->erstellteLeitungen(), erstellt);
        QCOMPARE(m_t->offeneLeitungen(0), 1);
        QCOMPARE(m_t->offeneLeitungen(1), 1);
    }

    // A window made other than by the export frees itself when closed; the
    // call-out line is closed first.
    void schliessen()
    {
        QPointer<TfTelefon> f = new TfTelefon;
        f->cbx_Device->setCurrentIndex(1);
        f->show();
        f->BtClose->click();
        QCOMPARE(m_t->protokoll.filter(QStringLiteral("schliessen")), QStringList{QStringLiteral("Leitung A: schliessen")});
        QTRY_VERIFY(!f);
    }

    // Pictures for review: first size and maximised.
    void bilder()
    {
        const QString ordner = qEnvironmentVariable("ZV_BILDER");
        if (ordner.isEmpty())
            QSKIP("ZV_BILDER names the folder for the pictures");
        TfTelefon f;
        f.cbx_Device->setCurrentIndex(2);
        f.edt_Telefonnummer->setText(QStringLiteral("0711123456"));
        f.show();
        QVERIFY(f.grab().save(QDir(ordner).filePath(QStringLiteral("telefon.png"))));
        f.showMaximized();
        QTest::qWait(50);
        QVERIFY(f.grab().save(QDir(ordner).filePath(QStringLiteral("telefon-maximiert.png"))));
    }
};

QTEST_MAIN(TstTelefonfenster)
#include "tst_telefonfenster.moc"

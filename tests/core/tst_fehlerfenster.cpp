// The error window: what the loggers fill in, and the report mail with the
// screenshot through the mail layer.

#include "core/Fehler.h"
#include "core/Programm.h"
#include "core/dataGlobal.h"
#include "core/dataVersion.h"
#include "database/DatabaseError.h"
#include "platform/Mail.h"
#include "platform/Prompt.h"
#include "tests/support/TestUmgebung.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <memory>
#include <stdexcept>

using namespace zv;

class TstFehlerfenster : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::TestUmgebung> m_umgebung;
    std::unique_ptr<ScriptedPrompts> m_prompts;
    std::unique_ptr<T_dataVersion> m_version;
    std::unique_ptr<T_dataGlobal> m_global;
    std::function<void(TFFehler&)> m_imFenster;

    QStringList bildDateien() const
    {
        return QDir(Programm::ordner() + QStringLiteral("FehlerBilder")).entryList(QDir::Files);
    }

private slots:
    void init()
    {
        m_umgebung = std::make_unique<test::TestUmgebung>();
        m_version = std::make_unique<T_dataVersion>();
        m_global = std::make_unique<T_dataGlobal>();
        m_global->InterneKundenNr = 4711;
        m_global->Einstellungen.supportEMail = QStringLiteral("support@zelvaris.example");
        m_prompts = std::make_unique<ScriptedPrompts>();
        m_imFenster = nullptr;
        m_prompts->onDialog = [this](QDialog& d) {
            if (auto* f = qobject_cast<TFFehler*>(&d); f && m_imFenster)
                m_imFenster(*f);
            return int(QDialog::Rejected);
        };
    }

    void cleanup()
    {
        m_prompts.reset();
        m_global.reset();
        m_version.reset();
        m_umgebung.reset();
    }

    void loggerFuellenDasFenster()
    {
        // The report the user starts from the menu: empty message, no exception.
        QStringList gesehen;
        m_imFenster = [&](TFFehler& f) {
            gesehen = {f.memFehler->toPlainText(), f.edRoutine->text(), f.memMessage->toPlainText(),
                       f.edKunde->text(), f.edVersion->text()};
            QVERIFY(!f.panDetail->isVisible());
            QVERIFY(!f.Bildschirmfoto().isNull());
        };
        m_global->_Fehler_Anzeigen(QStringLiteral("mnuFehlermeldenClick"), QString(), QString());
        QCOMPARE(gesehen, QStringList({QString(), QStringLiteral("mnuFehlermeldenClick"), QString(),
                                       QStringLiteral("4711"), m_version->VersionText}));

        const std::runtime_error fehler("Division durch Null");
        m_imFenster = [&](TFFehler& f) {
            gesehen = {f.memFehler->toPlainText(), f.memFehlertext->toPlainText(), f.edRoutine->text(),
                       f.memMessage->toPlainText()};
        };
        m_global->_Fehler_Anzeigen(QStringLiteral("Rechnen"), QStringLiteral("Meldung"), QStringLiteral("Zusatz"), &fehler);
        QCOMPARE(gesehen[0], QStringLiteral("Meldung"));
        QCOMPARE(gesehen[1], QStringLiteral("Zusatz"));
        QCOMPARE(gesehen[2], QStringLiteral("Rechnen"));
        QVERIFY2(gesehen[3].contains(QLatin1String("Division durch Null")), qPrintable(gesehen[3]));

        m_imFenster = [&](TFFehler& f) {
            gesehen = {f.memFehler->toPlainText(), f.memFehlertext->toPlainText(), f.memQuery->toPlainText()};
        };
        m_global->_DBFehler_Anzeigen(nullptr, QStringLiteral("_QrySpeichern"), QStringLiteral("nicht gezeigt"),
                                     QStringLiteral("Zusatz"));
        QCOMPARE(gesehen, QStringList({QStringLiteral("Query : \nFehler beim Ausführen einer Datenbank-Aktion!"),
                                       QStringLiteral("Zusatz"), QStringLiteral("\n\nParameter:")}));
    }

    void meldungMitBildGehtAnDenSupport()
    {
        AufzeichnenderMailVersand post;
        m_imFenster = [](TFFehler& f) {
            f.BitBtn4->click();
            QVERIFY(f.panDetail->isVisibleTo(&f));
            f.edForm->setText(QStringLiteral("TFAdressen"));
            f.edBenutzer->setText(QStringLiteral("Müller"));
            f.edRoutine->setText(QStringLiteral("btSpeichernClick"));
            f.memVorgang->setPlainText(QStringLiteral("Adresse speichern\nging nicht"));
            f.cbDringlichkeit->setCurrentText(QStringLiteral("hoch"));
            f.cbSchonGemeldet->setChecked(true);
            f.cbBildBeilage->click();
            QVERIFY(f.ImageAnhang->isVisibleTo(&f));
            f.btnMelden->click();
        };
        m_global->_Fehler_Anzeigen(QStringLiteral("btSpeichernClick"), QStringLiteral("Fehler"), QStringLiteral("Text"));

        QCOMPARE(post.gesendet.size(), 1);
        const auto& mail = post.gesendet[0];
        QVERIFY(!mail.editDialog); // sent without the mail program's dialog
        QCOMPARE(mail.nachricht.betreff,
                 QStringLiteral("4711 ZELVARIS Müller TFAdressen btSpeichernClick *hoch*schon mal gemeldet"));
        QCOMPARE(mail.nachricht.empfaenger.size(), 1);
        QCOMPARE(mail.nachricht.empfaenger[0].adresse, QStringLiteral("support@zelvaris.example"));
        QVERIFY(mail.nachricht.text.contains(QStringLiteral("Ich wollte folgendes tun: \r\n\r\nAdresse speichern\r\nging nicht")));
        // The screenshot is attached as the JPEG its name says.
        QCOMPARE(mail.nachricht.anhaenge.size(), 1);
        const QString bild = mail.nachricht.anhaenge[0];
        QVERIFY2(bild.startsWith(Programm::ordner() + QStringLiteral("FehlerBilder/Zelvaris")) && bild.endsWith(".jpg"),
                 qPrintable(bild));
        QFile datei(bild);
        QVERIFY(datei.open(QIODevice::ReadOnly));
        QVERIFY(datei.read(3).startsWith("\xFF\xD8\xFF"));
        QVERIFY(!QImage(bild).isNull());
        QCOMPARE(m_prompts->texts(), QStringList({QStringLiteral("Zelvaris Fehlermeldungssystem"), QStringLiteral(
                                         "Die eMail wurde erstellt.\r\nBitte prüfen Sie, ob Ihr eMail-Programm eMails "
                                         "automatisch verschickt!")}));
    }

    void ohneBildOhneAnhangUndFehlschlagWirdGemeldet()
    {
        AufzeichnenderMailVersand post;
        post.ergebnis = 2; // the transport refused the mail, and so did the composer
        m_imFenster = [](TFFehler& f) {
            f.cbDringlichkeit->setCurrentText(QStringLiteral("hoch"));
            f.btnMelden->click();
        };
        m_global->_Fehler_Anzeigen(QStringLiteral("R"), QString(), QString());
        QCOMPARE(post.gesendet.size(), 2);
        QVERIFY(!post.gesendet[0].editDialog);
        QVERIFY(post.gesendet[1].editDialog);
        QVERIFY(post.gesendet[0].nachricht.anhaenge.isEmpty());
        QVERIFY(post.gesendet[0].nachricht.betreff.endsWith(QStringLiteral("*hoch*")));
        QVERIFY(bildDateien().isEmpty());
        QCOMPARE(m_prompts->texts(), QStringList({QStringLiteral("Zelvaris Fehlermeldungssystem"),
                                                 QStringLiteral("Fehler beim Versenden der Fehlermeldung wurde per eMail!")}));
    }

    // Without a working sendmail the report goes to the user's mail program,
    // and the user is told to send it there.
    void ohneSendmailGehtDieMeldungAnsMailprogramm()
    {
        AufzeichnenderMailVersand post;
        post.direktVersand = false;
        m_imFenster = [](TFFehler& f) { f.btnMelden->click(); };
        m_global->_Fehler_Anzeigen(QStringLiteral("R"), QString(), QString());
        QCOMPARE(post.gesendet.size(), 1);
        QVERIFY(post.gesendet[0].editDialog);
        QCOMPARE(post.gesendet[0].nachricht.empfaenger[0].adresse, QStringLiteral("support@zelvaris.example"));
        QCOMPARE(m_prompts->texts(), QStringList({QStringLiteral("Zelvaris Fehlermeldungssystem"), TFFehler::EditorText()}));
        QVERIFY(TFFehler::EditorText().contains(QStringLiteral("E-Mail-Programm übergeben")));
    }

    // A screenshot that could not be taken leaves the picture out, says so
    // in the report and sends the rest.
    void ohneBildschirmfotoGehtDieMeldungOhneBild()
    {
        AufzeichnenderMailVersand post;
        m_imFenster = [](TFFehler& f) {
            f.BildschirmfotoVerwerfen();
            f.cbBildBeilage->click();
            f.memVorgang->setPlainText(QStringLiteral("Drucken"));
            f.btnMelden->click();
        };
        m_global->_Fehler_Anzeigen(QStringLiteral("R"), QString(), QString());
        QCOMPARE(post.gesendet.size(), 1);
        QVERIFY(post.gesendet[0].nachricht.anhaenge.isEmpty());
        QVERIFY(post.gesendet[0].nachricht.text.contains(QStringLiteral("Drucken")));
        QVERIFY(post.gesendet[0].nachricht.text.endsWith(TFFehler::BildFehltText()));
        QVERIFY(bildDateien().isEmpty());
        QCOMPARE(m_prompts->texts().value(1), QStringLiteral("Die eMail wurde erstellt.\r\nBitte prüfen Sie, ob Ihr "
                                                            "eMail-Programm eMails automatisch verschickt!"));
    }

    void bildDateiName()
    {
        // 1.1.2024 12:00 is day 45292.5 after 30.12.1899.
        const QString name = TFFehler::BildDatei(QDateTime(QDate(2024, 1, 1), QTime(12, 0)));
        QCOMPARE(name, Programm::ordner() + QStringLiteral("FehlerBilder/Zelvaris452925.jpg"));
    }
};

QTEST_MAIN(TstFehlerfenster)
#include "tst_fehlerfenster.moc"

// The statistics, info and online help windows.

#include "core/Info.h"
#include "core/Onlinehilfe.h"
#include "core/Programm.h"
#include "core/Statistik.h"
#include "platform/Prompt.h"
#include "platform/Shell.h"
#include "tests/support/TestDatenbank.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QUrlQuery>

using namespace zv;

// Drives the statistics, info and online help windows through their own widgets and checks what
// they show, write and report. Tests that use the program folder set it before a window is
// created, since it is shared by the whole process. ScriptedPrompts records the messages, and
// AufzeichnendeShell records what is handed to the desktop. File contents are read back after
// accept(), because closing the window is the moment at which the info window may save.
class TstInfoFenster : public QObject
{
    Q_OBJECT

private slots:
    void statistikZaehltDieDatensaetze()
    {
        test::TestDatenbank db;
        // The loop counts to 3 and names the rows A0, A1 and A2, so the address field must read
        // "3".
        for (int i = 0; i < 3; ++i)
            db.ausfuehren(QStringLiteral("insert into ADRESS (NUMMER, SUCHNAME) values (0, 'A%1')").arg(i));
        db.ausfuehren(QStringLiteral("insert into AKTION (NUMMER) values (0)"));
        // commitRetaining() commits the rows but keeps the transaction open, so the window can go
        // on reading through the same one.
        db.transaktion().commitRetaining();

        ScriptedPrompts prompts;
        TFStatistik f(nullptr, &db.verbindung(), &db.transaktion());
        f.FormCreate();
        QCOMPARE(f.findChild<QLineEdit*>(QStringLiteral("tAdressen"))->text(), QStringLiteral("3"));
        QCOMPARE(f.tAktionen->text(), QStringLiteral("1"));
        // No reaction was inserted, so an empty table must show "0" and not an empty field.
        QCOMPARE(f.tReaktionen->text(), QStringLiteral("0"));
    }

    // Three windows follow each other on the same readme path: no file, a file opened without
    // Insert, and a file opened with Insert.
    void infoSpeichertDieAenderungenNurNachEinfg()
    {
        QTemporaryDir ordner;
        Programm::setOrdner(ordner.path() + QLatin1Char('/'));
        ScriptedPrompts prompts;

        // Without the optional readme the window opens with an empty memo.
        {
            TFInfo f;
            f.FormCreate();
            QVERIFY(f.Memo1->toPlainText().isEmpty());
            QCOMPARE(f.lLaufzeitIni->text(), ordner.path() + QStringLiteral("/Zelvaris.ini"));
            f.accept();
            QVERIFY(!QFile::exists(TFInfo::readmeDatei()));
        }

        QFile readme(TFInfo::readmeDatei());
        QVERIFY(readme.open(QIODevice::WriteOnly));
        readme.write("Neu: Müller\r\nZeile 2\r\n");
        readme.close();

        // Closing without Insert never writes the file; typing is refused.
        {
            TFInfo f;
            f.FormCreate();
            // The memo holds line breaks as a single LF, so both CR LF pairs of the file read back
            // as \n here.
            QCOMPARE(f.Memo1->toPlainText(), QStringLiteral("Neu: Müller\nZeile 2\n"));
            QTest::keyClicks(f.Memo1, QStringLiteral("x"));
            f.accept();
            QVERIFY(readme.open(QIODevice::ReadOnly));
            // Read as raw bytes, so a save that only changed the line ends would be noticed too.
            QCOMPARE(readme.readAll(), QByteArray("Neu: Müller\r\nZeile 2\r\n"));
            readme.close();
        }
        // After Insert the memo is editable and saved on close.
        {
            TFInfo f;
            f.FormCreate();
            QTest::keyClick(f.Memo1, Qt::Key_Insert);
            QVERIFY(!f.Memo1->isReadOnly());
            // Moves behind the last line break first; otherwise the typed text could land in front
            // of the old lines.
            f.Memo1->moveCursor(QTextCursor::End);
            QTest::keyClicks(f.Memo1, QStringLiteral("Zeile 3"));
            f.accept();
            QVERIFY(readme.open(QIODevice::ReadOnly));
            // The typed text fills the empty last line: LF becomes CR LF again, and no break is
            // added after "Zeile 3".
            QCOMPARE(QString::fromUtf8(readme.readAll()), QStringLiteral("Neu: Müller\r\nZeile 2\r\nZeile 3"));
        }
    }

    void konfigurationsdateiOeffnen_data()
    {
        QTest::addColumn<bool>("vorhanden");
        QTest::addColumn<bool>("verknuepft");
        // An empty text stands for success; the test method branches on it.
        QTest::addColumn<QString>("fehler");
        QTest::newRow("geöffnet") << true << true << QString();
        // The shell would answer with success in this row, so the error has to come from the
        // missing file alone.
        QTest::newRow("fehlt") << false << true << "Fehlernummer: 2 Datei wurde nicht gefunden.";
        QTest::newRow("kein Programm zugeordnet") << true << false << "Fehlernummer: 31 ";
    }

    // The button goes through the shell helper: the file is handed to the
    // desktop, and a failure is reported with the helper's texts.
    void konfigurationsdateiOeffnen()
    {
        QFETCH(bool, vorhanden);
        QFETCH(bool, verknuepft);
        QFETCH(QString, fehler);
        QTemporaryDir ordner;
        Programm::setOrdner(ordner.path() + QLatin1Char('/'));
        const QString ini = ordner.filePath(QStringLiteral("Zelvaris.ini"));
        if (vorhanden) {
            QFile datei(ini);
            QVERIFY(datei.open(QIODevice::WriteOnly));
            datei.write("[Hauptfenster]\r\nKdNr=1\r\n");
        }
        AufzeichnendeShell shellDienst;
        // The answer the shell will give: false plays a desktop that has no program for the file.
        shellDienst.ergebnis = verknuepft;
        ScriptedPrompts prompts;
        TFInfo f;
        f.FormCreate();
        f.btnOpenIni->click();
        if (fehler.isEmpty()) {
            QCOMPARE(shellDienst.geoeffnet, QList<QUrl>{QUrl::fromLocalFile(ini)});
            QVERIFY(prompts.shown.isEmpty());
        } else {
            QCOMPARE(prompts.texts(), QStringList{"Fehler bei Ausführen / Öffnen von Datei: " + ini + " !\r\n" + fehler});
            QCOMPARE(prompts.shown.first().kind, PromptKind::Error);
        }
    }

    // The arguments contain &, ?, = and #, which would split or cut off the query if they were
    // left unencoded.
    void hilfeAdresseIstKodiert()
    {
        const QUrl url = TFOnlinehilfe::anfrageAdresse(QStringLiteral("https://hilfe.example.org/anfrage"),
                                                       QStringLiteral("ABCDEFGHIJKLMNOPQR"),
                                                       QStringLiteral("Zelvaris 1.0 - LOKAL & Co?"), 4711,
                                                       QStringLiteral("O'Brien=Müller#1"));
        QCOMPARE(url.scheme(), QStringLiteral("https"));
        QCOMPARE(url.path(), QStringLiteral("/anfrage"));
        const QByteArray kodiert = url.toEncoded();
        QVERIFY2(kodiert.startsWith("https://hilfe.example.org/anfrage?lang=ge&owner=ABCDEFGHIJKLMNOPQR&type=1&ref="),
                 kodiert.constData());
        // The values come back unchanged: nothing in them splits the query.
        const QUrlQuery abfrage(url);
        // The five are lang, owner, type, ref and ref2. A raw & in "LOKAL & Co?" would add a
        // sixth.
        QCOMPARE(abfrage.queryItems().size(), 5);
        QCOMPARE(abfrage.queryItemValue(QStringLiteral("ref"), QUrl::FullyDecoded),
                 QStringLiteral("Programm:Zelvaris 1.0 - LOKAL & Co?"));
        QCOMPARE(abfrage.queryItemValue(QStringLiteral("ref2"), QUrl::FullyDecoded),
                 QStringLiteral("Kunde:4711:O'Brien=Müller#1"));

        // Only a web address is opened.
        for (const QString& adresse : {QString(), QStringLiteral("file:///etc/passwd"), QStringLiteral("kein url")})
            QVERIFY2(TFOnlinehilfe::anfrageAdresse(adresse, {}, {}, 1, {}).isEmpty(), qPrintable(adresse));
    }

    void ohneAdresseEineMeldung()
    {
        ScriptedPrompts prompts;
        TFOnlinehilfe f;
        f.btnAnfordern->click();
        QCOMPARE(prompts.texts(), QStringList{QStringLiteral("Die Adresse der Onlinehilfe ist nicht eingerichtet.\r\n"
                                                             "Bitte wenden Sie sich an Ihren Administrator.")});
    }
};

// Widgets need the QApplication that QTEST_MAIN creates. The moc file is included because the
// Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TstInfoFenster)
#include "tst_infofenster.moc"

// The mail job file for the outside mail program, the run of that program,
// and the shell helpers that open documents and start programs.

#include "core/HauptDM.h"
#include "core/ShellHelfer.h"
#include "core/dataGlobal.h"
#include "platform/IniDatei.h"
#include "platform/Prompt.h"
#include "platform/Shell.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace zv;

namespace {

QByteArray lesen(const QString& pfad)
{
    QFile f(pfad);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

QString schreiben(const QString& pfad, const QByteArray& inhalt, bool ausfuehrbar = false)
{
    QFile f(pfad);
    f.open(QIODevice::WriteOnly);
    f.write(inhalt);
    f.close();
    if (ausfuehrbar)
        f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
    return pfad;
}

} // namespace

class TstHauptDM : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;

private slots:
    void auftragsdateiHinUndZurueck_data()
    {
        QTest::addColumn<QString>("wert");
        QTest::newRow("einfach") << "Angebot";
        QTest::newRow("Gleichheitszeichen") << "A=B=C";
        QTest::newRow("Abschnitt") << "[MAIL]";
        QTest::newRow("Kommentar") << ";nicht kommentiert";
        QTest::newRow("Blanks außen") << "  eingerückt  ";
        QTest::newRow("Anführungszeichen") << "\"zitiert\"";
        QTest::newRow("Umlaute") << "Grüße, Jörg – 5 €";
        QTest::newRow("Umbrüche mit Schlüssel und Abschnitt")
            << "erste Zeile\r\n[ADRESSEN]\r\nEMPFAENGER_ADRESSE=boese@example.de\nLESEBESTAETIGUNG=1\r";
    }

    void auftragsdateiHinUndZurueck()
    {
        QFETCH(QString, wert);
        const QString pfad = THauptDM::_Auftragsdatei_Anlegen(m_dir.path(), QDateTime::currentDateTime());
        QVERIFY(!pfad.isEmpty());
        QVERIFY(THauptDM::_Auftragsdatei_Schreiben(pfad, wert, wert, wert, QString(), wert, wert));
        const IniDatei ini(pfad);
        QFile::remove(pfad);

        const QStringList zeilen = THauptDM::_Zeilen(wert);
        QStringList erwartet{"ADRESSEN", "MAIL", "NACHRICHT", "SIGNATUR"};
        QCOMPARE(ini.sections(), erwartet);
        QCOMPARE(ini.keys("ADRESSEN"), (QStringList{"EMPFAENGER_ADRESSE", "ANTWORT_ADRESSE", "CC_ADRESSE", "BCC_ADRESSE"}));
        QCOMPARE(ini.keys("MAIL"),
                 (QStringList{"BETREFF", "NACHRICHT", "SIGNATUR", "ANHANG_LISTE", "LESEBESTAETIGUNG"}));
        QCOMPARE(ini.keys("NACHRICHT").size(), zeilen.size());
        QCOMPARE(ini.keys("SIGNATUR").size(), zeilen.size());
        QCOMPARE(ini.readString("MAIL", "LESEBESTAETIGUNG"), QStringLiteral("0"));
        QCOMPARE(ini.readString("ADRESSEN", "CC_ADRESSE"), QString());

        // Single values come back as given, a line break as one blank.
        QString einzeilig = wert;
        einzeilig.replace(QRegularExpression(QStringLiteral("\r\n|\r|\n")), QStringLiteral(" "));
        QCOMPARE(ini.readString("ADRESSEN", "EMPFAENGER_ADRESSE"), einzeilig);
        QCOMPARE(ini.readString("ADRESSEN", "ANTWORT_ADRESSE"), einzeilig);
        QCOMPARE(ini.readString("MAIL", "BETREFF"), einzeilig);
        QCOMPARE(ini.readString("MAIL", "NACHRICHT"), einzeilig);
        // The numbered lines carry every line of the texts unchanged.
        for (qsizetype i = 0; i < zeilen.size(); ++i) {
            QCOMPARE(ini.readString("NACHRICHT", "NACHRICHT" + QString::number(i + 1)), zeilen.at(i));
            QCOMPARE(ini.readString("SIGNATUR", "SIGNATUR" + QString::number(i + 1)), zeilen.at(i));
        }
    }

    void anhangListe_data()
    {
        QTest::addColumn<QString>("anhaenge");
        QTest::addColumn<QString>("zeile"); // as it stands in the file
        QTest::addColumn<QString>("gelesen");
        QTest::newRow("keine") << "" << "ANHANG_LISTE=\"" << "\"";
        QTest::newRow("eine") << "/a/x.pdf" << "ANHANG_LISTE=\"\"/a/x.pdf\"\"" << "\"/a/x.pdf\"";
        QTest::newRow("zwei, getrimmt") << " /a/x.pdf \r\n/b/Grüße.odt\r\n" << "ANHANG_LISTE=\"\"/a/x.pdf\",\"/b/Grüße.odt\"\""
                                        << "\"/a/x.pdf\",\"/b/Grüße.odt\"";
    }

    void anhangListe()
    {
        QFETCH(QString, anhaenge);
        QFETCH(QString, zeile);
        QFETCH(QString, gelesen);
        const QString pfad = THauptDM::_Auftragsdatei_Anlegen(m_dir.path(), QDateTime::currentDateTime());
        QVERIFY(THauptDM::_Auftragsdatei_Schreiben(pfad, "B", "N", "", anhaenge, "", "a@example.de"));
        const QStringList zeilen = QString::fromUtf8(lesen(pfad)).split(u'\n');
        QVERIFY2(zeilen.contains(zeile), qPrintable(zeilen.join(u'|')));
        QCOMPARE(IniDatei(pfad).readString("MAIL", "ANHANG_LISTE"), gelesen);
        QFile::remove(pfad);
    }

    void zweiAuftraegeInEinerSekunde()
    {
        const QDateTime zeit(QDate(2024, 3, 5), QTime(9, 7, 3));
        const QString erster = THauptDM::_Auftragsdatei_Anlegen(m_dir.path(), zeit);
        const QString zweiter = THauptDM::_Auftragsdatei_Anlegen(m_dir.path(), zeit);
        QCOMPARE(erster, m_dir.filePath("05032024_090703.txt"));
        QCOMPARE(zweiter, m_dir.filePath("05032024_090703_2.txt"));
        QFile::remove(erster);
        QFile::remove(zweiter);
        QVERIFY(THauptDM::_Auftragsdatei_Anlegen(m_dir.filePath("fehlt"), zeit).isEmpty());
    }

    void mailProgrammLaeuft()
    {
        // The fake mail program records its arguments and the job file.
        QTemporaryDir ordner;
        const QString programm = schreiben(ordner.filePath("MailProg"),
                                           "#!/bin/sh\n"
                                           "printf '%s\\n' \"$#\" \"$1\" > \"$(dirname \"$0\")/argv\"\n"
                                           "cp \"${1#/F}\" \"$(dirname \"$0\")/auftrag\"\n",
                                           true);
        T_dataGlobal global;
        // The ini value is upper-cased; the program is found all the same.
        global.MailClientProgramm = programm.toUpper();
        THauptDM dm;
        ScriptedPrompts prompts;
        QVERIFY(dm._MailClient_Senden("Angebot", "Zeile 1\r\nZeile 2\r\nZeile 3", "/a/x.pdf", "", "kunde@example.de"));

        const QStringList argv = QString::fromUtf8(lesen(ordner.filePath("argv"))).split(u'\n');
        QCOMPARE(argv.value(0), QStringLiteral("1"));
        QVERIFY2(QRegularExpression(QStringLiteral("^/F%1/\\d{8}_\\d{6}\\.txt$").arg(QRegularExpression::escape(ordner.path())))
                     .match(argv.value(1))
                     .hasMatch(),
                 qPrintable(argv.value(1)));
        QVERIFY(!QFile::exists(argv.value(1).mid(2))); // deleted after the program ended

        const IniDatei auftrag(ordner.filePath("auftrag"));
        QCOMPARE(auftrag.readString("ADRESSEN", "EMPFAENGER_ADRESSE"), QStringLiteral("kunde@example.de"));
        QCOMPARE(auftrag.readString("MAIL", "BETREFF"), QStringLiteral("Angebot"));
        QCOMPARE(auftrag.keys("NACHRICHT"), (QStringList{"NACHRICHT1", "NACHRICHT2", "NACHRICHT3"}));
        QCOMPARE(auftrag.readString("NACHRICHT", "NACHRICHT3"), QStringLiteral("Zeile 3"));
        QVERIFY(!auftrag.hasSection("SIGNATUR")); // empty signature: no numbered key
        QVERIFY(prompts.shown.isEmpty());
        QCOMPARE(QDir(ordner.path()).entryList(QDir::Files).size(), 3); // program, argv, auftrag
    }

    void mailProgrammFehlt()
    {
        QTemporaryDir ordner;
        T_dataGlobal global;
        global.MailClientProgramm = ordner.filePath("gibt-es-nicht");
        THauptDM dm;
        ScriptedPrompts prompts;
        QVERIFY(!dm._MailClient_Senden("B", "N", "", "", "a@example.de"));
        QVERIFY(prompts.shown.isEmpty());
        QVERIFY(QDir(ordner.path()).isEmpty());

        // A program that cannot start: the job file goes again, nothing is shown.
        const QString kaputt = schreiben(ordner.filePath("kaputt"), "kein Programm", true);
        global.MailClientProgramm = kaputt;
        QVERIFY(!dm._MailClient_Senden("B", "N", "", "", "a@example.de"));
        QVERIFY(prompts.shown.isEmpty());
        QCOMPARE(QDir(ordner.path()).entryList(QDir::Files), QStringList{"kaputt"});
    }

    // Under the test environment a real program never takes a mail job.
    void echtesMailprogrammImTestGesperrt()
    {
        qputenv("ZV_TESTLAUF", "1");
        T_dataGlobal global;
        global.MailClientProgramm = QStringLiteral("/bin/true");
        THauptDM dm;
        ScriptedPrompts prompts;
        QVERIFY(!dm._MailClient_Senden("B", "N", "", "", "a@example.de"));
        QVERIFY(prompts.shown.isEmpty());
    }

    void shellFehlertexte_data()
    {
        QTest::addColumn<int>("nummer");
        QTest::addColumn<QString>("text");
        QTest::newRow("0") << 0 << "Zuwenig Speicher, ausführbare Datei war zerstört, Relokationswerte waren ungültig";
        QTest::newRow("2") << 2 << "Datei wurde nicht gefunden.";
        QTest::newRow("3") << 3 << "Verzeichnis wurde nicht gefunden.";
        QTest::newRow("19") << 19
                            << "Versuch, eine komprimierte ausführbare Datei zu laden. Die Datei muß dekomprimiert "
                               "werden, bevor sie geladen werden kann.";
        QTest::newRow("20") << 20
                            << "Ungültige dynamische Linkbibliothek (DLL). Eine der DLLs, die benötigt wurde, um die "
                               "Anwendung auszuführen, war beschädigt.";
        QTest::newRow("1") << 1 << "";
        QTest::newRow("31") << 31 << "";
    }

    void shellFehlertexte()
    {
        QFETCH(int, nummer);
        QFETCH(QString, text);
        QString t = QStringLiteral("alt");
        _ShellFehlertext(nummer, t);
        QCOMPARE(t, text);
    }

    void dokumentWirdGeoeffnet()
    {
        const QString brief = schreiben(m_dir.filePath("Brief Müller.odt"), "PK\x03\x04 kein echtes Dokument");
        AufzeichnendeShell shellDienst;
        ScriptedPrompts prompts;
        QVERIFY(_Datei_Ausfuehren(brief, "", 3));
        QCOMPARE(shellDienst.geoeffnet, QList<QUrl>{QUrl::fromLocalFile(brief)});
        QVERIFY(prompts.shown.isEmpty());
    }

    void programmAusDatenWirdVerweigert_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("inhalt");
        QTest::addColumn<bool>("ausfuehrbar");
        QTest::newRow("Skript mit Dokumentendung") << "Rechnung.pdf" << QByteArray("#!/bin/sh\ntouch x\n") << false;
        QTest::newRow("Programm") << "Rechnung" << QByteArray("\x7f" "ELF\x02\x01\x01", 7) << true;
        QTest::newRow("Starter") << "Rechnung.desktop"
                                 << QByteArray("[Desktop Entry]\nType=Application\nExec=touch x\n") << false;
        QTest::newRow("Shell-Skript") << "Rechnung.sh" << QByteArray("touch x\n") << true;
        QTest::newRow("Windows-Programm") << "Rechnung.exe" << QByteArray("MZ\x90\x00", 4) << false;
    }

    void programmAusDatenWirdVerweigert()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, inhalt);
        QFETCH(bool, ausfuehrbar);
        const QString pfad = schreiben(m_dir.filePath(name), inhalt, ausfuehrbar);
        AufzeichnendeShell shellDienst;
        ScriptedPrompts prompts;
        QVERIFY(!_Datei_Ausfuehren(pfad, "", 3));
        QVERIFY(shellDienst.geoeffnet.isEmpty());
        QCOMPARE(prompts.shown.size(), 1);
        QCOMPARE(prompts.shown.first().kind, PromptKind::Error);
        QCOMPARE(prompts.texts().first(),
                 "Fehler bei Ausführen / Öffnen von Datei: " + pfad
                     + " !\r\nDie Datei ist ein Programm. Programme werden nicht gestartet, nur Dokumente geöffnet.");
    }

    void oeffnenScheitert_data()
    {
        QTest::addColumn<QString>("datei");
        QTest::addColumn<bool>("verknuepft");
        QTest::addColumn<QString>("fehler");
        QTest::newRow("Datei fehlt") << "fehlt.odt" << true << "Fehlernummer: 2 Datei wurde nicht gefunden.";
        QTest::newRow("Verzeichnis fehlt") << "fehlt/x.odt" << true << "Fehlernummer: 3 Verzeichnis wurde nicht gefunden.";
        QTest::newRow("kein Programm zugeordnet") << "daten.xyz" << false << "Fehlernummer: 31 ";
    }

    void oeffnenScheitert()
    {
        QFETCH(QString, datei);
        QFETCH(bool, verknuepft);
        QFETCH(QString, fehler);
        schreiben(m_dir.filePath("daten.xyz"), "Daten");
        AufzeichnendeShell shellDienst;
        shellDienst.ergebnis = verknuepft;
        ScriptedPrompts prompts;
        const QString pfad = m_dir.filePath(datei);
        QVERIFY(!_Datei_Ausfuehren(pfad, "", 3));
        QCOMPARE(prompts.texts(), QStringList{"Fehler bei Ausführen / Öffnen von Datei: " + pfad + " !\r\n" + fehler});
        QCOMPARE(prompts.shown.first().kind, PromptKind::Error);
    }

    void dateiStarten()
    {
        QTemporaryDir ordner;
        const QString hilfe = schreiben(ordner.filePath("ZelvarisHilfe"),
                                        "#!/bin/sh\nprintf '%s|' \"$PWD\" \"$@\" > gestartet.tmp\nmv gestartet.tmp gestartet\n",
                                        true);
        ScriptedPrompts prompts;
        AufzeichnendeShell shellDienst;
        _Datei_Starten(hilfe, "-a \"zwei Worte\"", ordner.path(), 0);
        QTRY_VERIFY(QFile::exists(ordner.filePath("gestartet")));
        QCOMPARE(QString::fromUtf8(lesen(ordner.filePath("gestartet"))), ordner.path() + "|-a|zwei Worte|");
        QVERIFY(prompts.shown.isEmpty());

        _Datei_Starten(ordner.filePath("fehlt"), "", ordner.path(), 0);
        QCOMPARE(prompts.texts(), QStringList{"Fehlernummer: 2 Datei wurde nicht gefunden."});
        QCOMPARE(prompts.shown.last().kind, PromptKind::Plain);
        QVERIFY(shellDienst.geoeffnet.isEmpty());
    }
};

QTEST_MAIN(TstHauptDM)
#include "tst_hauptdm.moc"

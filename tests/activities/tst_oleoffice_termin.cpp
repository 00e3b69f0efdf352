// Appointments handed to the desktop calendar as iCalendar files: the file
// is read back by a small parser (unfolding, unescaping) and checked line by
// line against the format's rules.

#include "activities/dataOleOffice.h"
#include "core/Fehler.h"
#include "core/dataGlobal.h"
#include "core/dataVersion.h"
#include "platform/Prompt.h"
#include "platform/Shell.h"
#include "tests/support/KalenderLeser.h"
#include "tests/support/TestUmgebung.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTest>
#include <QTimeZone>
#include <QUrl>

#include <memory>

using namespace zv;

using namespace zv::test;

// Each test starts from the fixture init() builds and calls the office object directly, then looks
// at three places: the .ics files on disk, the addresses the recording shell was asked to open,
// and the error windows collected in m_fehler. The members stand in the order init() creates the
// first ones, and cleanup() takes them down in the reverse of creation.
class TstOleOfficeTermin : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::TestUmgebung> m_umgebung;
    std::unique_ptr<ScriptedPrompts> m_prompts;
    std::unique_ptr<T_dataVersion> m_version;
    std::unique_ptr<T_dataGlobal> m_global;
    std::unique_ptr<T_dataOleOffice> m_office;
    std::unique_ptr<AufzeichnendeShell> m_shell;
    // The error windows shown: routine, message, additional text, exception.
    QList<QStringList> m_fehler;

    QString ordner() const { return m_umgebung->pfad(QStringLiteral("Ausgang/Termine")); }

    QStringList dateien() const { return QDir(ordner()).entryList({QStringLiteral("*.ics")}, QDir::Files); }

    // Reads the single calendar file of the test. Trouble goes into probleme rather than failing
    // here, and the returned list may then be empty, so a caller has to check probleme before it
    // indexes the result.
    QList<Eigenschaft> geschrieben(QStringList& probleme)
    {
        const QStringList d = dateien();
        if (d.size() != 1) {
            probleme << QStringLiteral("%1 Dateien").arg(d.size());
            return {};
        }
        QFile f(QDir(ordner()).filePath(d[0]));
        if (!f.open(QIODevice::ReadOnly)) {
            probleme << f.errorString();
            return {};
        }
        return kalenderLesen(f.readAll(), probleme);
    }

private slots:
    void init()
    {
        // The environment comes first because the outgoing path below is built from it.
        m_umgebung = std::make_unique<test::TestUmgebung>();
        m_version = std::make_unique<T_dataVersion>();
        m_global = std::make_unique<T_dataGlobal>();
        // The path ends in a slash, as the code under test appends the folder name to it:
        // "…/Ausgang/" gives "…/Ausgang/Termine", the same folder ordner() looks in.
        m_global->AusgangsdokumentePfad = m_umgebung->pfad(QStringLiteral("Ausgang")) + u'/';
        m_office = std::make_unique<T_dataOleOffice>();
        m_shell = std::make_unique<AufzeichnendeShell>();
        m_prompts = std::make_unique<ScriptedPrompts>();
        m_fehler.clear();
        // Every dialog is answered at once, so no test waits for a user. Only error windows are
        // recorded, four texts each in the order named at m_fehler; tests index them by position.
        m_prompts->onDialog = [this](QDialog& d) {
            if (auto* f = qobject_cast<TFFehler*>(&d))
                m_fehler.append({f->edRoutine->text(), f->memFehler->toPlainText(), f->memFehlertext->toPlainText(),
                                 f->memMessage->toPlainText()});
            return int(QDialog::Rejected);
        };
    }

    void cleanup()
    {
        // The scripted prompts go first, since their handler writes to m_fehler through this
        // object; the environment goes last, since the others work on its folders.
        m_prompts.reset();
        m_shell.reset();
        m_office.reset();
        m_global.reset();
        m_version.reset();
        m_umgebung.reset();
    }

    void terminMitAllenFeldern_data()
    {
        QTest::addColumn<bool>("erinnern");
        QTest::newRow("mit Erinnerung") << true;
        QTest::newRow("ohne Erinnerung") << false;
    }

    void terminMitAllenFeldern()
    {
        QFETCH(bool, erinnern);
        // Semicolon, comma and backslash are the characters iCalendar escapes in text values, so
        // the subject only comes back unchanged if writer and reader agree on all three.
        const QString betreff = QStringLiteral("Rückruf; Müller, Söhne \\ Co");
        const QString ort = QStringLiteral("von Admin für Schulz");
        // Long enough to be folded several times, with characters of two,
        // three and four octets across the fold positions.
        QString text = QStringLiteral("Erste Zeile\r\nZweite Zeile\nDritte, mit Komma; Semikolon\rVierte\t");
        // One repetition is 27 octets in UTF-8 (17 for the word, 3 and 4 for the symbols, 3
        // spaces), so twelve add 324 octets against a line limit of 75. As 75 is no multiple of
        // 27, the folds meet different characters each time.
        for (int i = 0; i < 12; ++i)
            text += QStringLiteral("Größenänderung € 😀 ");
        // The zone is given explicitly so the expected UTC texts hold on any machine: Berlin is
        // two hours ahead in July, so 09:30 becomes 073000Z and the end at 11:00 becomes 090000Z.
        const QDateTime beginn(QDate(2026, 7, 1), QTime(9, 30), QTimeZone("Europe/Berlin"));
        const QDateTime ende = beginn.addSecs(90 * 60);

        const QDateTime vorher = QDateTime::currentDateTimeUtc().addSecs(-1);
        QVERIFY(m_office->_Outlook_MakeTermin(betreff, ort, text, beginn, ende, erinnern));
        QVERIFY(m_fehler.isEmpty());

        QStringList probleme;
        const auto e = geschrieben(probleme);
        QVERIFY2(probleme.isEmpty(), qPrintable(probleme.join(u'\n')));
        QCOMPARE(m_shell->geoeffnet, QList<QUrl>({QUrl::fromLocalFile(QDir(ordner()).filePath(dateien()[0]))}));

        // The whole sequence is compared, so an extra, missing or moved property fails. The second
        // BEGIN, at index 5, opens the event. With a reminder, the alarm nests inside the event
        // and brings a DESCRIPTION of its own after the event's.
        QStringList erwartet = {"BEGIN", "VERSION", "PRODID", "CALSCALE", "METHOD", "BEGIN", "UID", "DTSTAMP",
                                "DTSTART", "DTEND", "SUMMARY", "DESCRIPTION", "LOCATION", "CATEGORIES"};
        if (erinnern)
            erwartet << QStringList{"BEGIN", "ACTION", "DESCRIPTION", "TRIGGER", "END"};
        erwartet << QStringList{"END", "END"};
        QCOMPARE(namen(e), erwartet);
        QCOMPARE(e.first().wert, QStringLiteral("VCALENDAR"));
        QCOMPARE(e[5].wert, QStringLiteral("VEVENT"));
        QCOMPARE(wert(e, "VERSION"), QStringLiteral("2.0"));
        QVERIFY(!wert(e, "PRODID").isEmpty());
        QVERIFY(wert(e, "UID").size() > 30);
        QCOMPARE(wert(e, "SUMMARY"), betreff);
        QCOMPARE(wert(e, "LOCATION"), ort);
        // Every kind of line break stands as one escaped newline; the tab stays.
        QString ohneCr = text;
        // The pair must be replaced before the single carriage return; the other way round "\r\n"
        // would turn into two newlines.
        ohneCr.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
        QCOMPARE(wert(e, "DESCRIPTION"), ohneCr);
        QCOMPARE(wert(e, "CATEGORIES"), QStringLiteral("Zelvaris-Termin"));
        QCOMPARE(wert(e, "DTSTART"), QStringLiteral("20260701T073000Z"));
        QCOMPARE(wert(e, "DTEND"), QStringLiteral("20260701T090000Z"));
        QDateTime stempel = QDateTime::fromString(wert(e, "DTSTAMP"), QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
        QVERIFY2(stempel.isValid(), qPrintable(wert(e, "DTSTAMP")));
        // The quoted Z is matched as a plain letter, so the parsed value counts as local time.
        // Setting the zone keeps the digits and makes them UTC; without it the comparison would be
        // off by the machine's offset.
        stempel.setTimeZone(QTimeZone::utc());
        // The stamp has whole seconds only, so it can lie just before the moment it was taken; the
        // margin on both sides absorbs that.
        QVERIFY(stempel >= vorher.addSecs(-1) && stempel <= QDateTime::currentDateTimeUtc().addSecs(1));
        if (erinnern)
            QCOMPARE(wert(e, "TRIGGER"), QStringLiteral("-PT1M"));
        QCOMPARE(namen(e).contains(QStringLiteral("TRIGGER")), erinnern);
    }

    // Each entry gets a file and an id of its own; an end that is not after
    // the start is left out, as the format demands.
    void jederTerminEigeneDatei()
    {
        const QDateTime beginn(QDate(2026, 7, 1), QTime(9, 30));
        // Start and end are the same moment, the borderline case of an end that is not after the
        // start. Both calls get identical arguments, so neither file name nor id can be derived
        // from the content alone.
        QVERIFY(m_office->_Outlook_MakeTermin(QStringLiteral("A"), QString(), QString(), beginn, beginn, false));
        QVERIFY(m_office->_Outlook_MakeTermin(QStringLiteral("A"), QString(), QString(), beginn, beginn, false));
        const QStringList d = dateien();
        QCOMPARE(d.size(), 2);
        QStringList uids;
        for (const QString& name : d) {
            QFile f(QDir(ordner()).filePath(name));
            QVERIFY(f.open(QIODevice::ReadOnly));
            QStringList probleme;
            const auto e = kalenderLesen(f.readAll(), probleme);
            QVERIFY2(probleme.isEmpty(), qPrintable(probleme.join(u'\n')));
            QVERIFY(!namen(e).contains(QStringLiteral("DTEND")));
            uids << wert(e, "UID");
        }
        QVERIFY(uids[0] != uids[1]);
        QCOMPARE(m_shell->geoeffnet.size(), 2);
    }

    // A folder that cannot be made, or no start: the error window with the
    // subject, no file, nothing handed on, false.
    void fehlerImFehlerfenster_data()
    {
        QTest::addColumn<bool>("ordnerVersperrt");
        QTest::newRow("Ordner nicht anlegbar") << true;
        QTest::newRow("ohne Beginn") << false;
    }

    void fehlerImFehlerfenster()
    {
        QFETCH(bool, ordnerVersperrt);
        // Stays invalid in the row without a start. Adding seconds to an invalid time gives an
        // invalid time again, so that row passes no usable end either.
        QDateTime beginn;
        if (ordnerVersperrt) {
            // A file where the folder should be stops even a privileged user.
            QVERIFY(QDir().mkpath(m_umgebung->pfad(QStringLiteral("Ausgang"))));
            // Opening for writing creates an empty file named like the folder. Its parent has to
            // exist by then, hence the path made just before.
            QFile sperre(ordner());
            QVERIFY(sperre.open(QIODevice::WriteOnly));
            beginn = QDateTime(QDate(2026, 7, 1), QTime(9, 30));
        }
        QVERIFY(!m_office->_Outlook_MakeTermin(QStringLiteral("Besuch Meier"), QString(), QString(), beginn,
                                               beginn.addSecs(3600), true));
        QCOMPARE(m_fehler.size(), 1);
        QCOMPARE(m_fehler[0][0], QStringLiteral("_dataOleOffice._Outlook_MakeTermin"));
        QCOMPARE(m_fehler[0][1], QStringLiteral("Fehler beim Erstellen von Outloook-Termin!"));
        QCOMPARE(m_fehler[0][2], QStringLiteral("Besuch Meier"));
        // The exception text depends on the cause and the system, so only its presence is checked.
        QVERIFY(!m_fehler[0][3].isEmpty());
        QVERIFY(m_shell->geoeffnet.isEmpty());
        // In the blocked row the path is a plain file, so the first half holds; in the other row
        // the folder may exist but must hold no calendar file.
        QVERIFY(!QFileInfo(ordner()).isDir() || dateien().isEmpty());
    }

    // Without an outgoing documents' folder the user's data folder takes the entries.
    void ohneAusgangsordner()
    {
        m_global->AusgangsdokumentePfad.clear();
        QVERIFY(T_dataOleOffice::_Termin_Ordner().endsWith(QStringLiteral("/Zelvaris/Termine")));
        // The fallback lies outside the test environment, so only the path is asked for and no
        // appointment is made here.
        QVERIFY(!T_dataOleOffice::_Termin_Ordner().startsWith(m_umgebung->pfad()));
        m_global->AusgangsdokumentePfad = QStringLiteral("/srv/ausgang/");
        QCOMPARE(T_dataOleOffice::_Termin_Ordner(), QStringLiteral("/srv/ausgang/Termine"));
    }
};

QTEST_MAIN(TstOleOfficeTermin)
#include "tst_oleoffice_termin.moc"

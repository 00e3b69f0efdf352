// The dialling library as the program loads it from its program folder
// (ZV_RUFKANAL_ORDNER: the build tree or an installed folder): the export
// opens "Anrufen" on the fake line, shares the program's prompts and line
// layer, and never keeps the program running.

#include "core/Haupt.h"
#include "platform/Prompt.h"
#include "platform/Telefonleitung.h"
#include "tests/support/TelefonProgramm.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLibrary>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace zv;

namespace {

const char* const kFixture[] = {
    "insert into USERDATEN (NUMMER, USERNAME, WAHLART, TELEFON_VORWAHL, TAPI_DEVICE, TELEFON_SOFORT_WAEHLEN) "
    "values (1, 'Admin', 'T', '', 'leitung b', 'N')",
};

QString bibliotheksOrdner()
{
    return qEnvironmentVariable("ZV_RUFKANAL_ORDNER");
}

QWidget* anrufenFenster()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("fTelefon"))
            return w;
    return nullptr;
}

} // namespace

class TstRufkanal2 : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::TelefonProgramm> m_programm;
    test::GestartetesProgramm* m_p = nullptr;
    FakeTelefonie* m_telefonie = nullptr;

    static void einstellen(const QString& spalten) { QVERIFY(test::TelefonProgramm::einstellen(spalten)); }
    // The library in the test's program folder (a link to the real file).
    void bibliothekBereitstellen(const QString& datei = bibliotheksOrdner() + QStringLiteral("/libRufkanal2.so"))
    {
        QVERIFY2(QFile::exists(datei), qPrintable(datei));
        QVERIFY(QFile::link(datei, TFHaupt::telefonBibliothekPfad()));
    }
    QStringList anrufe() const
    {
        return m_telefonie->protokoll.filter(QStringLiteral(": anrufen"));
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(!bibliotheksOrdner().isEmpty(), "ZV_RUFKANAL_ORDNER not set");
        // Built with the program, the library lies beside its executable.
        QVERIFY(QFile::exists(bibliotheksOrdner() + QStringLiteral("/Zelvaris")));
    }

    void init()
    {
        m_programm = std::make_unique<test::TelefonProgramm>();
        m_p = &m_programm->p;
        m_telefonie = &m_programm->telefonie;
        QVERIFY(m_programm->starten(test::GestartetesProgramm::saetze(kFixture)));
    }

    void cleanup()
    {
        m_p->programm.reset();
        QCOMPARE(anrufenFenster(), nullptr);
        m_programm.reset();
    }

    // Missing: a message with the path and the loader's reason; present at
    // the next call: loaded and used.
    void fehltDannDa()
    {
        FHaupt->_Telefonnummer_Waehlen(QStringLiteral("0711"));
        QCOMPARE(m_p->prompts.shown.size(), 1);
        const QString text = m_p->prompts.messages().first();
        QVERIFY2(text.contains(TFHaupt::telefonBibliothekPfad()), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("No such file")) || text.contains(QStringLiteral("nicht")), qPrintable(text));
        QVERIFY(!FHaupt->TelefonBibliothek);

        bibliothekBereitstellen();
        FHaupt->_Telefonnummer_Waehlen(QStringLiteral("0711"));
        QVERIFY(FHaupt->TelefonBibliothek && FHaupt->TelefonBibliothek->isLoaded());
        QVERIFY(anrufenFenster() && anrufenFenster()->isVisible());
        QCOMPARE(m_p->prompts.shown.size(), 1);
    }

    // A library without the export: said at every call.
    void ohneExport()
    {
        bibliothekBereitstellen(QStringLiteral(ZV_OHNE_EXPORT));
        FHaupt->_Telefonnummer_Waehlen(QStringLiteral("0711"));
        FHaupt->_Telefonnummer_Waehlen(QStringLiteral("0711"));
        QCOMPARE(m_p->prompts.shown.size(), 2);
        for (const QString& text : m_p->prompts.messages())
            QVERIFY2(text.contains(QStringLiteral("\"TelefonNr_waehlen\"")) && text.contains(TFHaupt::telefonBibliothekPfad()),
                     qPrintable(text));
        QCOMPARE(anrufenFenster(), nullptr);
    }

    // "Anrufen" with the number and the device named in another case; an
    // unknown device leaves "- None -", and the line's message reaches the
    // program's responder as a plain box.
    void oeffnetAnrufen()
    {
        bibliothekBereitstellen();
        FHaupt->_Telefonnummer_Waehlen(QStringLiteral("0711 123-45"));
        QWidget* f = anrufenFenster();
        QVERIFY(f && f->isVisible());
        QCOMPARE(f->windowTitle(), QStringLiteral("Anrufen"));
        QCOMPARE(f->findChild<QComboBox*>(QStringLiteral("cbx_Device"))->currentText(), QStringLiteral("Leitung B"));
        QCOMPARE(f->findChild<QLineEdit*>(QStringLiteral("edt_Telefonnummer"))->text(), QStringLiteral("071112345"));
        QVERIFY(m_telefonie->protokoll.contains(QStringLiteral("Leitung B: oeffnen")));
        QVERIFY(anrufe().isEmpty());
        QVERIFY(m_p->prompts.shown.isEmpty());

        einstellen(QStringLiteral("TAPI_DEVICE = 'Leitung C', TELEFON_SOFORT_WAEHLEN = 'J'"));
        FHaupt->_Telefonnummer_Waehlen(QStringLiteral("0711 99"));
        QCOMPARE(anrufenFenster(), f);
        QCOMPARE(f->findChild<QComboBox*>(QStringLiteral("cbx_Device"))->currentText(), QStringLiteral("- None -"));
        QCOMPARE(m_p->prompts.shown.size(), 1);
        QCOMPARE(m_p->prompts.shown.first().kind, PromptKind::Plain);
        QVERIFY(m_p->prompts.messages().first().contains(QStringLiteral("nicht geöffnet")));
        QVERIFY(anrufe().isEmpty());
    }

    void sofort_data()
    {
        QTest::addColumn<QString>("sofort");
        QTest::addColumn<bool>("waehlt");
        QTest::newRow("' j '") << " j " << true;
        QTest::newRow("J") << "J" << true;
        QTest::newRow("n") << "n" << false;
        QTest::newRow("leer") << "" << false;
        QTest::newRow("x") << "x" << false;
        QTest::newRow("JA") << "JA" << false;
    }
    void sofort()
    {
        QFETCH(QString, sofort);
        QFETCH(bool, waehlt);
        bibliothekBereitstellen();
        einstellen(QStringLiteral("TELEFON_SOFORT_WAEHLEN = NULL"));
        // The stored flag goes to the library as it stands (the column holds
        // one character; longer values come from other callers).
        QLibrary bibliothek(TFHaupt::telefonBibliothekPfad());
        QVERIFY(bibliothek.load());
        using Export = void (*)(void*, void*, const char*, const char*, const char*);
        const auto waehlen = reinterpret_cast<Export>(bibliothek.resolve("TelefonNr_waehlen"));
        QVERIFY(waehlen);
        waehlen(qApp, nullptr, "071112345", "LEITUNG B", sofort.toUtf8().constData());
        QCOMPARE(anrufe(), waehlt ? QStringList{QStringLiteral("Leitung B: anrufen 071112345")} : QStringList());
    }

    // A second call reuses the open window and keeps its call; closed and
    // called again, the same window comes back with the same monitor lines.
    void zweiterAufruf()
    {
        bibliothekBereitstellen();
        einstellen(QStringLiteral("TELEFON_SOFORT_WAEHLEN = 'J'"));
        FHaupt->_Telefonnummer_Waehlen(QStringLiteral("0711 1"));
        QWidget* f = anrufenFenster();
        QVERIFY(f);
        QCOMPARE(anrufe().size(), 1);
        const int leitungen = m_telefonie->erstellteLeitungen();
        const auto protokoll = m_telefonie->protokoll.size();

        einstellen(QStringLiteral("TELEFON_SOFORT_WAEHLEN = 'N'"));
        FHaupt->_Telefonnummer_Waehlen(QStringLiteral("0711 2"));
        QCOMPARE(anrufenFenster(), f);
        QCOMPARE(f->findChild<QLineEdit*>(QStringLiteral("edt_Telefonnummer"))->text(), QStringLiteral("07112"));
        // No reopening of the call-out line: the call goes on.
        QCOMPARE(m_telefonie->protokoll.size(), protokoll);
        QCOMPARE(m_telefonie->geraete.at(1).anrufe.size(), 1);

        f->findChild<QPushButton*>(QStringLiteral("BtClose"))->click();
        QVERIFY(!f->isVisible());
        QCoreApplication::processEvents();
        FHaupt->_Telefonnummer_Waehlen(QStringLiteral("0711 3"));
        QCOMPARE(anrufenFenster(), f);
        QVERIFY(f->isVisible());
        QCOMPARE(m_telefonie->erstellteLeitungen(), leitungen);
    }

    // The main window closes while "Anrufen" is open: the program ends, and
    // the window goes with it.
    void programmEndet()
    {
        bibliothekBereitstellen();
        FHaupt->_Telefonnummer_Waehlen(QStringLiteral("0711"));
        QPointer<QWidget> f = anrufenFenster();
        QVERIFY(f && f->isVisible());
        FHaupt->show();
        QTimer::singleShot(50, FHaupt, [] { FHaupt->close(); });
        QTimer wache;
        wache.setSingleShot(true);
        connect(&wache, &QTimer::timeout, [] { QCoreApplication::exit(3); });
        wache.start(15000);
        QCOMPARE(QApplication::exec(), 0);
        QVERIFY(f);
        m_p->programm.reset();
        QVERIFY(!f);
    }
};

QTEST_MAIN(TstRufkanal2)
#include "tst_rufkanal2.moc"

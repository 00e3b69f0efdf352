// Dialling from the main window: the user's settings decide between the modem
// and the dialling library; numbers from data are checked before anything is
// dialled; the telephony line lists its devices for the settings window.

#include "core/Einstell.h"
#include "core/Haupt.h"
#include "platform/Dialer.h"
#include "platform/Prompt.h"
#include "platform/Telefonleitung.h"
#include "tests/support/TelefonProgramm.h"

#include <QTest>

#include <memory>

using namespace zv;

namespace {

const char* const kFixture[] = {
    "insert into USERDATEN (NUMMER, USERNAME, WAHLART, MODPORT, MODINITSTR, MODVORWAHL, TELEFON_VORWAHL, TAPI_DEVICE, "
    "TELEFON_SOFORT_WAEHLEN) values (1, 'Admin', 'D', NULL, 'ATDT', '0,', ' 0', 'Leitung B', 'J')",
};

} // namespace

class TstTelefon : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::TelefonProgramm> m_programm;
    test::GestartetesProgramm* m_p = nullptr;
    FakeTelefonie* m_telefonie = nullptr;

    static void einstellen(const QString& spalten) { QVERIFY(test::TelefonProgramm::einstellen(spalten)); }

private slots:
    void init()
    {
        m_programm = std::make_unique<test::TelefonProgramm>();
        m_p = &m_programm->p;
        m_telefonie = &m_programm->telefonie;
        QVERIFY(m_programm->starten(test::GestartetesProgramm::saetze(kFixture)));
    }

    void cleanup()
    {
        m_programm.reset();
    }

    // WAHLART exactly "T" goes to the library, everything else to the modem;
    // MODPORT "1".."4" sets the port, other values keep the last one (COM1
    // at start). Rows run in order on one main window.
    void wege()
    {
        struct Fall
        {
            const char* wahlart; // nullptr = NULL
            const char* modport;
            int port;            // expected port, -1 = no modem call
        };
        const Fall faelle[] = {
            {nullptr, "", 0}, {"D", "3", 2}, {"D", "", 2}, {"t", "9", 2}, {"", "4", 3},
            {"D", "1", 0},    {"T", "2", -1}, {"D", "", 1},
        };
        AufzeichnenderDialer dialer;
        for (const Fall& f : faelle) {
            const QString wahl = f.wahlart ? QStringLiteral("'%1'").arg(QString::fromLatin1(f.wahlart)) : QStringLiteral("NULL");
            einstellen(QStringLiteral("WAHLART = %1, MODPORT = '%2'").arg(wahl, QString::fromLatin1(f.modport)));
            const auto vorher = dialer.gewaehlt.size();
            m_p->prompts.shown.clear();
            FHaupt->_Telefonnummer_Waehlen(QStringLiteral("0711/12-34 56"));
            const QString fall = wahl + QStringLiteral(" / ") + QString::fromLatin1(f.modport);
            if (f.port < 0) {
                QCOMPARE(dialer.gewaehlt.size(), vorher);
                // The library of the program folder is missing here: said, with its path.
                QCOMPARE(m_p->prompts.shown.size(), 1);
                QVERIFY2(m_p->prompts.messages().value(0).contains(TFHaupt::telefonBibliothekPfad()), qPrintable(fall));
                continue;
            }
            QVERIFY2(dialer.gewaehlt.size() == vorher + 1, qPrintable(fall));
            const auto& w = dialer.gewaehlt.last();
            QCOMPARE(w.mode, TDialer::mDirect);
            QVERIFY2(w.port == f.port, qPrintable(fall));
            // Init string, modem prefix, the user's prefix and the number without separators.
            QCOMPARE(w.nummer, QStringLiteral("ATDT0,00711123456"));
            QVERIFY(m_p->prompts.shown.isEmpty());
        }
    }

    // Numbers from data that would add commands or cannot be dialled are
    // refused with a message; nothing is dialled.
    void abgelehnt_data()
    {
        QTest::addColumn<QString>("wahlart");
        QTest::addColumn<QString>("nummer");
        QTest::addColumn<int>("art");
        QTest::newRow("Modem, Befehl angehängt") << "D" << "0711\r\nATH" << int(PromptKind::Warning);
        QTest::newRow("Modem, Semikolon") << "D" << "0711;1" << int(PromptKind::Warning);
        QTest::newRow("Modem, leer") << "D" << "  " << int(PromptKind::Information);
        QTest::newRow("Bibliothek, Buchstaben") << "T" << "0711 12 Dw. 3" << int(PromptKind::Warning);
    }
    void abgelehnt()
    {
        QFETCH(QString, wahlart);
        QFETCH(QString, nummer);
        QFETCH(int, art);
        einstellen(QStringLiteral("WAHLART = '%1'").arg(wahlart));
        AufzeichnenderDialer dialer;
        FHaupt->_Telefonnummer_Waehlen(nummer);
        QVERIFY(dialer.gewaehlt.isEmpty());
        QCOMPARE(m_p->prompts.shown.size(), 1);
        QCOMPARE(int(m_p->prompts.shown.first().kind), art);
        // Nothing tried to load the library either.
        QVERIFY(!m_p->prompts.messages().first().contains(QStringLiteral("Bibliothek")));
    }

    // Without a row of its own the user never dials with another user's row.
    void ohneBenutzerdaten()
    {
        m_p->ausfuehren(QStringLiteral("insert into USERDATEN (NUMMER, USERNAME, WAHLART, MODPORT) values (2, 'Bert', 'D', '4')"));
        m_p->ausfuehren(QStringLiteral("delete from USERDATEN where USERNAME = 'Admin'"));
        QVERIFY(!FHaupt->_Userdaten_Holen());
        AufzeichnenderDialer dialer;
        FHaupt->_Telefonnummer_Waehlen(QStringLiteral("0711 123"));
        QVERIFY(dialer.gewaehlt.isEmpty());
        QCOMPARE(m_p->prompts.shown.size(), 1);
        QCOMPARE(m_p->prompts.shown.first().kind, PromptKind::Information);
        QVERIFY(m_p->prompts.messages().first().contains(QStringLiteral("keine Benutzerdaten")));
    }

    // A missing library is said at every call and tried again each time.
    void bibliothekFehlt()
    {
        einstellen(QStringLiteral("WAHLART = 'T'"));
        FHaupt->_Telefonnummer_Waehlen(QStringLiteral("0711"));
        FHaupt->_Telefonnummer_Waehlen(QStringLiteral("0711"));
        QCOMPARE(m_p->prompts.shown.size(), 2);
        for (const QString& text : m_p->prompts.messages()) {
            QVERIFY(text.contains(QStringLiteral("konnte nicht geladen werden")));
            QVERIFY(text.contains(TFHaupt::telefonBibliothekPfad()));
        }
        QCOMPARE(FHaupt->TelefonBibliothek, nullptr);
    }

    // The settings window lists the line's devices until the main window closes.
    void geraeteliste()
    {
        QVERIFY(TFEinstell::TapiLeitungen);
        QCOMPARE(TFEinstell::TapiLeitungen(), (QStringList{QStringLiteral("Leitung A"), QStringLiteral("Leitung B")}));
        FHaupt->close();
        QCOMPARE(FHaupt->hbTapiLine1, nullptr);
        QCOMPARE(TFEinstell::TapiLeitungen(), QStringList());
    }
};

QTEST_MAIN(TstTelefon)
#include "tst_telefon.moc"

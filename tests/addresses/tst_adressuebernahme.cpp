// Marked addresses copied into the selection list ADRESSEN: which rows each
// choice of "Adr.", "H.-Asp." and "alle Asp." gives, row by row from the
// list's buffer and set-based over the list's statement alike, and that a
// failing hand-over leaves nothing behind.

#include "addresses/AdressFilter.h"
#include "addresses/AdressUebernahme.h"
#include "database/DataSet.h"
#include "database/Query.h"
#include "tests/support/TestDatenbank.h"

#include <QTest>

using namespace zv;

namespace {

const char* const kFixture[] = {
    "insert into ADRESS (NUMMER, SUCHNAME, NAME, BEZEICH, ABTEILUNG, STRASSE, LAND, PLZ, ORT, TELEFON, FAX, HOMEPAGE, EMAIL, KUNDENNR) "
    "values (1, 'A-OHNE', 'Ohne GmbH', 'Zusatz', 'Einkauf', 'Weg 1', 'D', '10115', 'Berlin', '030 1', '030 2', 'www.ohne.de', "
    "'a@firma.de', 'K1')",
    "insert into ADRESS (NUMMER, SUCHNAME, NAME, EMAIL) values (2, 'B-EINER', 'Einer', 'info@b.de')",
    "insert into ADRESS (NUMMER, SUCHNAME, NAME, EMAIL) values (3, 'C-ZWEI', 'Zwei', 'info@c.de')",
    "insert into ADRESS (NUMMER, SUCHNAME, NAME, EMAIL) values (4, 'D-KEIN-HAUPT', 'Kein Haupt', 'kaputt')",
    "insert into ANSPRECH (NUMMER, ADRESSNR, NAME, ANREDE, EMAIL, ASPANSCHR) values (10, 2, 'Becker', 'Herr', 'b@x.de', 'J')",
    "insert into ANSPRECH (NUMMER, ADRESSNR, NAME, ANREDE, EMAIL, ASPANSCHR) values (20, 3, 'Zorn', 'Frau', '', 'J')",
    "insert into ANSPRECH (NUMMER, ADRESSNR, NAME, ANREDE, EMAIL, ASPANSCHR) values (21, 3, 'Adam', 'Herr', 'adam@c.de', 'N')",
    "insert into ANSPRECH (NUMMER, ADRESSNR, NAME, ANREDE, EMAIL, ASPANSCHR) values (30, 4, 'Lang', 'Frau', 'lang@d.de', 'N')",
    "insert into ANSPRECH (NUMMER, ADRESSNR, NAME, ANREDE, EMAIL, ASPANSCHR) values (31, 4, 'Kunz', 'Herr', null, 'N')",
    // Another user's list stays as it is.
    "insert into ADRESSEN (USERNR, ORIGINALNUMMER, ADRESSNR, NAME) values (2, 1, 1, 'fremd')",
};

// Per row: address, contact number, name, salutation, e-mail ("-" for NULL).
const QString kZeilenSql = QStringLiteral(
    "select ORIGINALNUMMER || '|' || coalesce(ASPANSCHRNR, '-') || '|' || coalesce(ASPANSCHRNAME, '-') || '|' || "
    "coalesce(ASPANSCHRANREDE, '-') || '|' || coalesce(EMAIL, '-') from ADRESSEN where USERNR = 1 order by NUMMER");

const QString kA = QStringLiteral("1|-|-|-|a@firma.de");
const QString kB = QStringLiteral("2|10|Becker|Herr|b@x.de");
const QString kC = QStringLiteral("3|20|Zorn|Frau|info@c.de"); // the contact's e-mail is empty: the address's
const QString kD = QStringLiteral("4|-|-|-|kaputt");            // no main contact: the address's, as it is
const QString kBHaupt = QStringLiteral("2|10|Becker|Herr|b@x.de");
const QString kCHaupt = QStringLiteral("3|20|Zorn|Frau|"); // the contact's, even empty
const QString kCAdam = QStringLiteral("3|21|Adam|Herr|adam@c.de");
const QString kDKunz = QStringLiteral("4|31|Kunz|Herr|-");
const QString kDLang = QStringLiteral("4|30|Lang|Frau|lang@d.de");

} // namespace

class TstAdressUebernahme : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::TestDatenbank> m_db;
    std::unique_ptr<db::Transaction> m_listenTransaktion; // the test's own one commits
    std::unique_ptr<db::DataSet> m_liste;
    FilterAnweisung m_anweisung;

    QStringList zeilen()
    {
        db::Transaction lesen(&m_db->verbindung());
        db::Query q(&m_db->verbindung(), &lesen);
        q.setSql(kZeilenSql);
        q.exec();
        QStringList z;
        while (q.next())
            z << q.value(0).toString();
        return z;
    }

    // The hand-over both ways: row by row (every row marked, in list order)
    // and by the list's statement.
    int uebernehmen(const UebernahmeOptionen& o, bool mengenweise)
    {
        const AdressUebernahme u(m_db->verbindung(), 1, o);
        return mengenweise ? u.liste(m_anweisung.sql, m_anweisung.parameter) : u.zeilen(*m_liste, {0, 1, 2, 3});
    }

private slots:
    void init()
    {
        m_db = std::make_unique<test::TestDatenbank>();
        for (const char* satz : kFixture)
            m_db->ausfuehren(QString::fromUtf8(satz));
        m_db->transaktion().commit();
        // The address list as the window builds it, sorted by search name.
        m_anweisung = AdressFilter(AdressFilterKriterien{}).liste();
        m_listenTransaktion = std::make_unique<db::Transaction>(&m_db->verbindung());
        m_liste = std::make_unique<db::DataSet>(&m_db->verbindung(), m_listenTransaktion.get());
        m_anweisung.binden(*m_liste);
        m_liste->open();
        m_liste->fetchAll();
        QCOMPARE(m_liste->recordCount(), 4);
    }

    void cleanup()
    {
        m_liste.reset();
        m_listenTransaktion.reset();
        m_db.reset();
    }

    void kaestchen_data()
    {
        QTest::addColumn<bool>("adresse");
        QTest::addColumn<bool>("haupt");
        QTest::addColumn<bool>("alle");
        QTest::addColumn<bool>("mengenweise");
        QTest::addColumn<QStringList>("erwartet");
        struct Fall
        {
            const char* name;
            bool adresse, haupt, alle;
            QStringList erwartet;
        };
        const QList<Fall> faelle = {
            {"keins = Adr.", false, false, false, {kA, kB, kC, kD}},
            {"Adr.", true, false, false, {kA, kB, kC, kD}},
            {"H.-Asp.", false, true, false, {kBHaupt, kCHaupt}},
            {"alle Asp.", false, false, true, {kBHaupt, kCAdam, kCHaupt, kDKunz, kDLang}},
            {"Adr. + H.-Asp.", true, true, false, {kA, kB, kBHaupt, kC, kCHaupt, kD}},
            // Two contacts: three rows.
            {"Adr. + alle Asp.", true, false, true, {kA, kB, kBHaupt, kC, kCAdam, kCHaupt, kD, kDKunz, kDLang}},
        };
        for (const Fall& f : faelle)
            for (bool mengenweise : {false, true})
                QTest::addRow("%s %s", f.name, mengenweise ? "INSERT SELECT" : "zeilenweise")
                    << f.adresse << f.haupt << f.alle << mengenweise << f.erwartet;
    }

    void kaestchen()
    {
        QFETCH(bool, adresse);
        QFETCH(bool, haupt);
        QFETCH(bool, alle);
        QFETCH(bool, mengenweise);
        QFETCH(QStringList, erwartet);
        QCOMPARE(uebernehmen({adresse, haupt, alle}, mengenweise), erwartet.size());
        QStringList z = zeilen();
        z.sort();
        erwartet.sort();
        QCOMPARE(z, erwartet);
        QCOMPARE(m_db->wert(QStringLiteral("select count(*) from ADRESSEN where USERNR = 2 and NAME = 'fremd'")).toInt(), 1);
    }

    void werteDerAdresse()
    {
        // Every copied column, both ways; the columns the copy leaves alone stay empty.
        const QString sql = QStringLiteral(
            "select USERNR || ADRESSNR || SUCHNAME || NAME || BEZEICH || ABTEILUNG || STRASSE || LAND || PLZ || ORT || TELEFON || "
            "FAX || HOMEPAGE || EMAIL, iif(KUNDENNR is null and REGION is null and TURNUSTAGE is null and GRUPPENR is null "
            "and KATEGORIENR is null and STATUSNR is null and KENNZEICHNUNGNR is null and BEMERKUNG is null, 'leer', 'belegt') from ADRESSEN where USERNR = 1 and ORIGINALNUMMER = 1");
        for (bool mengenweise : {false, true}) {
            m_db->ausfuehren(QStringLiteral("delete from ADRESSEN where USERNR = 1"));
            m_db->transaktion().commit();
            uebernehmen({}, mengenweise);
            QCOMPARE(m_db->wert(sql).toString(), QStringLiteral("11A-OHNEOhne GmbHZusatzEinkaufWeg 1D10115Berlin030 1030 2www.ohne.dea@firma.de"));
            db::Query q(&m_db->verbindung(), &m_db->transaktion());
            q.setSql(sql);
            q.exec();
            QVERIFY(q.next());
            QCOMPARE(q.value(1).toString().trimmed(), QStringLiteral("leer"));
        }
    }

    void markierungsreihenfolge()
    {
        // Rows 2 and 0 of the list (C-ZWEI, A-OHNE) in that order.
        AdressUebernahme(m_db->verbindung(), 1, {true, false, true}).zeilen(*m_liste, {2, 0});
        QCOMPARE(zeilen(), (QStringList{kC, kCAdam, kCHaupt, kA}));
        QCOMPARE(m_liste->currentRow(), 0);
    }

    void fehlerBeimDrittenAllesOderNichts()
    {
        m_db->ausfuehren(QStringLiteral("create exception ZV_TESTABBRUCH 'Testabbruch'"));
        m_db->transaktion().commit();
        m_db->ausfuehren(QStringLiteral("create trigger ADRESSEN_TESTABBRUCH for ADRESSEN before insert as "
                                        "begin if (new.ORIGINALNUMMER = 3) then exception ZV_TESTABBRUCH; end"));
        m_db->transaktion().commit();
        for (bool mengenweise : {false, true}) {
            bool geworfen = false;
            try {
                uebernehmen({true, false, true}, mengenweise);
            } catch (const std::exception& e) {
                geworfen = QString::fromUtf8(e.what()).contains(QLatin1String("Testabbruch"));
            }
            QVERIFY(geworfen);
            QCOMPARE(zeilen(), QStringList());
        }
        QCOMPARE(m_db->wert(QStringLiteral("select count(*) from ADRESSEN")).toInt(), 1);
    }
};

QTEST_GUILESS_MAIN(TstAdressUebernahme)
#include "tst_adressuebernahme.moc"

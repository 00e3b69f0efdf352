// The turnover statements: filters alone and combined on a small fixture,
// the whole "bis" day, bound values, the sort values, and the groupings of
// the chart with their labels, exact sums and failures.

#include "database/Decimal.h"
#include "database/Query.h"
#include "tests/support/TestDatenbank.h"
#include "umsatz/UmsatzAbfrage.h"
#include "umsatz/UmsatzGrafik.h"

#include <QTest>

using namespace zv::umsatz;
using zv::db::Decimal;
using zv::db::Query;
using zv::test::TestDatenbank;

// Both types travel through QVariant as test data columns, which addColumn and QFETCH need. The
// macro specialises a Qt template, so it has to stand at global scope and name the types in full.
Q_DECLARE_METATYPE(zv::umsatz::UmsatzFilter)
Q_DECLARE_METATYPE(zv::umsatz::Gruppierung)

namespace {

// Six lines from 2024 to the first midnight of 2027.
void fixtureAnlegen(TestDatenbank& db)
{
    // Records that others point to go in first: regions and firms before the addresses, the
    // article group before the articles. Article 2 has no group on purpose, which later gives a
    // bar with an empty label.
    for (const char* sql : {
             "insert into REGION (NUMMER, REGION) values (1, 'Nord')",
             "insert into REGION (NUMMER, REGION) values (2, 'Süd')",
             "insert into VERTFIRM (NUMMER, NAME) values (1, 'Alpha & Co. GmbH Langname')",
             "insert into VERTFIRM (NUMMER, NAME) values (2, 'Beta')",
             "insert into ADRESS (NUMMER, SUCHNAME, NAME, REGION, LAND, KUNDENNR) values (1, 'MUELLER', 'Müller', 1, 'D', '005')",
             "insert into ADRESS (NUMMER, SUCHNAME, NAME, REGION, LAND, KUNDENNR) values (2, 'O''NEILL', 'O''Neill', 2, 'A', '001')",
             "insert into ARTGRUPPE (NUMMER, BEZEICH) values (1, 'Stühle')",
             "insert into ARTIKEL (NUMMER, ARTIKELNR, BEZEICH, PREIS, ARTIKELGRUPPE) values (1, 'S-1', 'Stuhl Eiche', 10.00, 1)",
             "insert into ARTIKEL (NUMMER, ARTIKELNR, BEZEICH, PREIS) values (2, 'T-1', 'Tisch', 99.99)",
         })
        db.ausfuehren(QString::fromUtf8(sql));
    // Values follow the column order of the insert below. Record 4 has no firm and record 3 no
    // article. Record 5 lies in the afternoon of 31.12.2026 and record 6 on the midnight after it,
    // so the two sit on either side of an upper date limit.
    const char* zeilen[] = {
        "1, '2024-05-10 00:00', 1, 1, '005', 1, 100.00, 'R3', 1, 1.00",
        "2, '2025-03-15 09:00', 2, 2, '001', 2, 0.10, 'R1', 3, 0.50",
        "3, '2025-03-20 10:00', 1, 2, '001', null, 0.20, 'R2', 2, 0.00",
        "4, '2026-03-01 00:00', null, 1, '005', 1, 50.00, 'R5', 5, 2.00",
        "5, '2026-12-31 14:00', 2, 1, '005', 2, 7.00, 'R4', 4, 1.00",
        "6, '2027-01-01 00:00', 1, 2, '001', 1, 1.00, 'R0', 6, 3.00",
    };
    for (const char* z : zeilen)
        db.ausfuehren(QStringLiteral("insert into UMSATZ (NUMMER, DATUM, VERTNR, ADRESSNR, KUNDENNR, ARTIKELNR, UMSATZ, "
                                     "RECHNR, MENGE, PROVISION) values (%1)")
                          .arg(QString::fromUtf8(z)));
    // Numbers given by the database start behind the fixture's.
    db.wert(QStringLiteral("select gen_id(GEN_UMSATZ, 100) from RDB$DATABASE"));
}

// What one run of the list gives: the record numbers in the order read and the exact sum of the
// amounts.
struct Zeilen
{
    QList<int> nummern;
    QVariantList spalte;
    Decimal summe;
};

// Runs a built statement the way its users do: the SQL is set first, then the values are bound,
// then it is executed. The order of the rows is kept, so the same helper serves the sorting test.
Zeilen lesen(TestDatenbank& db, const UmsatzAbfrage& a, const QString& spalte = QStringLiteral("NUMMER"))
{
    Query q(&db.verbindung(), &db.transaktion());
    q.setSql(a.sql);
    a.binden(q);
    q.exec();
    Zeilen z;
    while (q.next()) {
        z.nummern << q.value(QStringLiteral("NUMMER")).toInt();
        z.spalte << q.value(spalte);
        // Added up in Decimal, so 0.10 and 0.20 give exactly 0.30. Dereferencing the result relies
        // on the sum fitting, as the fixture's total of 158.30 does.
        z.summe = *z.summe.plus(q.value(QStringLiteral("UMSATZ")).value<Decimal>());
    }
    return z;
}

// Works on its own copy, so that the filter test can compare which records came through without
// depending on their order.
QList<int> sortiert(QList<int> l)
{
    std::sort(l.begin(), l.end());
    return l;
}

// The text must be a valid number with a decimal point, since the result is dereferenced directly.
Decimal euro(const char* text)
{
    return *Decimal::fromString(QString::fromLatin1(text));
}

} // namespace

class TstUmsatzAbfrage : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void filter_data();
    void filter();
    void sortierung_data();
    void sortierung();
    void gruppierungen_data();
    void gruppierungen();
    void letzterZeitraumOhneSumme();
    void titel();
    void summeUeber64Bit();

private:
    std::unique_ptr<TestDatenbank> m_db;
};

// Qt Test calls this before each test function and again for each data row, so a row never sees
// what another one has changed.
void TstUmsatzAbfrage::init()
{
    m_db = std::make_unique<TestDatenbank>();
    fixtureAnlegen(*m_db);
}

void TstUmsatzAbfrage::cleanup()
{
    m_db.reset();
}

void TstUmsatzAbfrage::filter_data()
{
    QTest::addColumn<UmsatzFilter>("filter");
    QTest::addColumn<QList<int>>("nummern");
    // Starts from a default filter, so a row sets just the criteria it is about and the rest stay
    // without effect.
    auto f = [](auto setzen) {
        UmsatzFilter x;
        setzen(x);
        return x;
    };
    QTest::newRow("ohne Filter") << UmsatzFilter{} << QList<int>{1, 2, 3, 4, 5, 6};
    // Record 2 is from 15.3.2025 09:00 and falls out, record 3 from 20.3.2025 stays.
    QTest::newRow("von") << f([](UmsatzFilter& x) { x.von = QDate(2025, 3, 16); }) << QList<int>{3, 4, 5, 6};
    // Record 5 at 14:00 on the last day still counts, record 6 at 00:00 on the next day does not.
    // A plain comparison with midnight of the last day would lose record 5.
    QTest::newRow("bis den ganzen Tag") << f([](UmsatzFilter& x) { x.bis = QDate(2026, 12, 31); }) << QList<int>{1, 2, 3, 4, 5};
    QTest::newRow("Vertretung") << f([](UmsatzFilter& x) { x.vertNr = 1; }) << QList<int>{1, 3, 6};
    QTest::newRow("Adresse") << f([](UmsatzFilter& x) { x.adressNr = 2; }) << QList<int>{2, 3, 6};
    // The group is reached through the article: records 2 and 5 have an article without a group
    // and record 3 has no article, so none of them match.
    QTest::newRow("Artikelgruppe") << f([](UmsatzFilter& x) { x.artikelGruppe = 1; }) << QList<int>{1, 4, 6};
    QTest::newRow("Artikel") << f([](UmsatzFilter& x) { x.artikelNr = 2; }) << QList<int>{2, 5};
    // The turnover record has no region of its own; it comes from the address, here address 2.
    QTest::newRow("Region") << f([](UmsatzFilter& x) { x.region = 2; }) << QList<int>{2, 3, 6};
    QTest::newRow("Land") << f([](UmsatzFilter& x) { x.land = QStringLiteral("D"); }) << QList<int>{1, 4, 5};
    // As a bound value the whole text is compared with the country and matches nothing. Spliced
    // into the SQL, its second condition would be true for all six records.
    QTest::newRow("Land mit Anführungszeichen")
        << f([](UmsatzFilter& x) { x.land = QStringLiteral("D' or 'x'='x"); }) << QList<int>{};
    // Firm 2 leaves records 2 and 5, and address 1 then leaves record 5. The row shows that the
    // criteria are joined with "and" and their parameters do not get in each other's way.
    QTest::newRow("alles zusammen") << f([](UmsatzFilter& x) {
        x.von = QDate(2025, 1, 1);
        x.bis = QDate(2026, 12, 31);
        x.vertNr = 2;
        x.adressNr = 1;
        x.artikelNr = 2;
        x.region = 1;
        x.land = QStringLiteral("D");
    }) << QList<int>{5};
    // Record 6 belongs to group 1 too but lies in region 2, so both joins have to work in one
    // statement.
    QTest::newRow("Gruppe und Region") << f([](UmsatzFilter& x) {
        x.artikelGruppe = 1;
        x.region = 1;
    }) << QList<int>{1, 4};
}

// The list, its total and count and the groupings let the same lines through.
void TstUmsatzAbfrage::filter()
{
    QFETCH(UmsatzFilter, filter);
    QFETCH(QList<int>, nummern);
    const UmsatzAbfrage liste = listenAbfrage(filter);
    // A quote in the text would mean that a value was written into the statement instead of being
    // bound.
    QVERIFY(!liste.sql.contains(QStringLiteral("'")));
    // The article table is joined just when a group is asked for.
    QCOMPARE(liste.sql.contains(QStringLiteral("ARTIKEL T")), filter.artikelGruppe != 0);
    const Zeilen z = lesen(*m_db, liste);
    QCOMPARE(sortiert(z.nummern), nummern);

    Query s(&m_db->verbindung(), &m_db->transaktion());
    const UmsatzAbfrage summe = summenAbfrage(filter);
    s.setSql(summe.sql);
    summe.binden(s);
    s.exec();
    // An aggregate gives one row even when no record matches; its sum is then null and is compared
    // as zero.
    QVERIFY(s.next());
    QCOMPARE(s.value(QStringLiteral("ANZAHL")).toInt(), nummern.size());
    const QVariant gesamt = s.value(QStringLiteral("GESAMT"));
    QCOMPARE(gesamt.isNull() ? Decimal{} : gesamt.value<Decimal>(), z.summe);

    // The groupings by article group and year are not in this loop. Record 3 has no article and
    // lands in no group bar, so without a filter the groups add up to 158.10, not to the list's
    // 158.30.
    for (Gruppierung g : {Gruppierung::Monat, Gruppierung::Vertretung, Gruppierung::Kunde, Gruppierung::Artikel}) {
        const GrafikDaten d = grafikDaten(&m_db->verbindung(), &m_db->transaktion(), filter, g);
        QVERIFY2(d.fehlerText.isEmpty(), qPrintable(d.fehlerDetail));
        QCOMPARE(d.gesamt, z.summe);
    }
}

void TstUmsatzAbfrage::sortierung_data()
{
    QTest::addColumn<QString>("wert");
    QTest::addColumn<QString>("spalte");
    QTest::addColumn<QList<int>>("nummern");
    QTest::newRow("Datum") << "DATUM" << "DATUM" << QList<int>{1, 2, 3, 4, 5, 6};
    QTest::newRow("Rech-Nr.") << "RECHNR" << "RECHNR" << QList<int>{6, 2, 3, 1, 5, 4};
    // Record 4 has no firm and comes first, so nulls sort to the front. Records of the same firm
    // follow each other by date.
    QTest::newRow("Vertretung") << "VERTNR" << "VERTNR" << QList<int>{4, 1, 3, 6, 2, 5};
    // The sort value KDNR stands for the column KUNDENNR; the two names differ.
    QTest::newRow("Kunden") << "KDNR" << "KUNDENNR" << QList<int>{2, 3, 6, 1, 4, 5};
    QTest::newRow("Artikel-Nr.") << "ARTIKELNR" << "ARTIKELNR" << QList<int>{3, 1, 4, 6, 2, 5};
    QTest::newRow("Menge") << "MENGE" << "MENGE" << QList<int>{1, 3, 2, 5, 4, 6};
    // Sorted as numbers: 0.10, 0.20, 1.00, 7.00, 50.00, 100.00.
    QTest::newRow("Betrag") << "UMSATZ" << "UMSATZ" << QList<int>{2, 3, 6, 5, 4, 1};
    QTest::newRow("Provision") << "PROVISION" << "PROVISION" << QList<int>{3, 2, 1, 5, 4, 6};
    // A sort value that is not known never reaches the SQL, and the list falls back to the order
    // by date.
    QTest::newRow("fremder Text") << "NUMMER desc; delete from UMSATZ" << "DATUM" << QList<int>{1, 2, 3, 4, 5, 6};
}

void TstUmsatzAbfrage::sortierung()
{
    QFETCH(QString, wert);
    QFETCH(QString, spalte);
    QFETCH(QList<int>, nummern);
    UmsatzFilter f;
    f.sortierung = {wert};
    const UmsatzAbfrage a = listenAbfrage(f);
    QVERIFY(!a.sql.contains(QStringLiteral("delete")));
    QCOMPARE(lesen(*m_db, a, spalte).nummern, nummern);
}

void TstUmsatzAbfrage::gruppierungen_data()
{
    QTest::addColumn<Gruppierung>("gruppierung");
    QTest::addColumn<QStringList>("beschriftungen");
    QTest::addColumn<QList<Decimal>>("werte");
    QTest::addColumn<int>("punkteProSeite");
    QTest::newRow("Jahr") << Gruppierung::Jahr << QStringList{"2024", "2025", "2026", "2027"}
                          << QList<Decimal>{euro("100.00"), euro("0.30"), euro("57.00"), euro("1.00")} << 12;
    // Months carry no leading zero and the year has two digits. Records 2 and 3 share March 2025
    // and make one bar of 0.30.
    QTest::newRow("Monat") << Gruppierung::Monat << QStringList{"5/24", "3/25", "3/26", "12/26", "1/27"}
                           << QList<Decimal>{euro("100.00"), euro("0.30"), euro("50.00"), euro("7.00"), euro("1.00")} << 12;
    // Names are cut to 15 characters. Alpha has 100.00 + 0.20 + 1.00, and the record without a
    // firm gets the bar "ohne" at the end.
    QTest::newRow("Vertretung") << Gruppierung::Vertretung << QStringList{"Alpha & Co. Gmb", "Beta", "ohne"}
                                << QList<Decimal>{euro("101.20"), euro("7.10"), euro("50.00")} << 7;
    QTest::newRow("Kunde") << Gruppierung::Kunde << QStringList{"MUELLER", "O'NEILL"}
                           << QList<Decimal>{euro("157.00"), euro("1.30")} << 6;
    // Article 2 has no group, so its 7.10 stand under an empty label. Record 3 without an article
    // appears in no bar.
    QTest::newRow("Art.-Gruppe") << Gruppierung::ArtGruppe << QStringList{"Stühle", ""}
                                 << QList<Decimal>{euro("151.00"), euro("7.10")} << 7;
    QTest::newRow("Artikel") << Gruppierung::Artikel << QStringList{"Stuhl Eiche", "Tisch", "ohne"}
                             << QList<Decimal>{euro("151.00"), euro("7.10"), euro("0.20")} << 7;
}

void TstUmsatzAbfrage::gruppierungen()
{
    QFETCH(Gruppierung, gruppierung);
    QFETCH(QStringList, beschriftungen);
    QFETCH(QList<Decimal>, werte);
    QFETCH(int, punkteProSeite);
    const GrafikDaten d = grafikDaten(&m_db->verbindung(), &m_db->transaktion(), {}, gruppierung);
    QVERIFY2(d.fehlerText.isEmpty(), qPrintable(d.fehlerDetail));
    QStringList b;
    QList<Decimal> w;
    Decimal summe;
    // Bars are added up here independently, so the reported total is checked against what the
    // chart really shows.
    for (const Balken& balken : d.balken) {
        b << balken.beschriftung;
        w << balken.wert;
        summe = *summe.plus(balken.wert);
    }
    QCOMPARE(b, beschriftungen);
    QCOMPARE(w, werte);
    QCOMPARE(d.gesamt, summe);
    QCOMPARE(d.punkteProSeite, punkteProSeite);
}

// 0,10 + 0,20 − 0,30 in the last year is 0: no bar; a zero year in the middle keeps its bar.
void TstUmsatzAbfrage::letzterZeitraumOhneSumme()
{
    // Replaces the database filled by init with one that has no turnover records, so the sums
    // below come from these six inserts alone.
    m_db = std::make_unique<TestDatenbank>();
    for (const char* z : {"'2024-01-05', 5.00", "'2025-02-01', 0.10", "'2025-02-02', -0.10", "'2026-03-01', 0.10",
                          "'2026-03-02', 0.20", "'2026-03-03', -0.30"})
        m_db->ausfuehren(QStringLiteral("insert into UMSATZ (DATUM, UMSATZ) values (%1)").arg(QString::fromUtf8(z)));
    const GrafikDaten jahr = grafikDaten(&m_db->verbindung(), &m_db->transaktion(), {}, Gruppierung::Jahr);
    // The years give 5.00, 0.00 and 0.00: the zero of 2025 keeps its bar, while 2026 as the last
    // period is dropped. The months behave the same, ending with 2/25.
    QCOMPARE(jahr.balken.size(), 2);
    QCOMPARE(jahr.balken[0].beschriftung, QStringLiteral("2024"));
    QCOMPARE(jahr.balken[1].beschriftung, QStringLiteral("2025"));
    QCOMPARE(jahr.balken[1].wert, Decimal{});
    QCOMPARE(jahr.gesamt.formatted(), QStringLiteral("5,00"));
    const GrafikDaten monat = grafikDaten(&m_db->verbindung(), &m_db->transaktion(), {}, Gruppierung::Monat);
    QCOMPARE(monat.balken.size(), 2);
    QCOMPARE(monat.balken.last().beschriftung, QStringLiteral("2/25"));
}

void TstUmsatzAbfrage::titel()
{
    UmsatzFilter f;
    f.von = QDate(2026, 1, 1);
    const GrafikDaten d = grafikDaten(&m_db->verbindung(), &m_db->transaktion(), f, Gruppierung::Vertretung);
    // From 2026 on there are 50.00 + 7.00 + 1.00 = 58.00.
    QCOMPARE(grafikTitel(d, f, {}), (QStringList{"Umsätze ", "Vertretungen ab 01.01.2026, gesamt:58,00"}));
    f.vertNr = 2;
    f.bis = QDate(2026, 12, 31);
    const GrafikDaten j = grafikDaten(&m_db->verbindung(), &m_db->transaktion(), f, Gruppierung::Jahr);
    // Firm 2 within 2026 leaves record 5 with 7.00. The year grouping puts no group name before
    // the dates, and the chosen firm gets a line of its own.
    QCOMPARE(grafikTitel(j, f, QStringLiteral("Beta")),
             (QStringList{"Umsätze ", "ab 01.01.2026 bis 31.12.2026, gesamt:7,00", "Vertretung: Beta"}));
}

// A firm whose lines sum past 64 bits: the grouping's failure text, the bars before it kept.
void TstUmsatzAbfrage::summeUeber64Bit()
{
    // The name sorts behind Alpha and Beta, so two bars are complete when this firm's sum fails.
    m_db->ausfuehren(QStringLiteral("insert into VERTFIRM (NUMMER, NAME) values (3, 'Gross')"));
    // The recursion counts to 100 and the cross join makes 10,000 records of it. Their sum is
    // about 10^17, in hundredths about 10^19, while a signed 64-bit number ends near 9.22 * 10^18.
    m_db->ausfuehren(QStringLiteral("insert into UMSATZ (VERTNR, DATUM, UMSATZ) "
                                    "with recursive Z (N) as (select 1 from RDB$DATABASE union all "
                                    "select N + 1 from Z where N < 100) "
                                    "select 3, timestamp '2026-06-01 00:00', 9999999999999.99 from Z A cross join Z B"));
    const GrafikDaten d = grafikDaten(&m_db->verbindung(), &m_db->transaktion(), {}, Gruppierung::Vertretung);
    QCOMPARE(d.fehlerText, QStringLiteral("Fehler bei der Gruppierung nach Vertretungen!"));
    QVERIFY(!d.fehlerDetail.isEmpty());
    QCOMPARE(d.balken.size(), 2);
    QCOMPARE(d.balken[0].beschriftung, QStringLiteral("Alpha & Co. Gmb"));
    QCOMPARE(d.balken[1].beschriftung, QStringLiteral("Beta"));
}

// Runs the tests with a QCoreApplication, without widgets or a display. The moc file is included
// below because the class with Q_OBJECT is defined in this source file.
QTEST_GUILESS_MAIN(TstUmsatzAbfrage)
#include "tst_umsatzabfrage.moc"

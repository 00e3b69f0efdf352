// The address filter's statements run against a small fixture of addresses
// with contacts, firm links, tours, actions, reactions and tasks; and the
// combined list of actions and reactions of an address or a firm.

#include "addresses/AdressFilter.h"
#include "database/DataSet.h"
#include "database/Query.h"
#include "tests/addresses/AdressListe.h"
#include "tests/support/TestDatenbank.h"

#include <QTest>

#include <functional>
#include <tuple>

using namespace zv;
using zv::test::TestDatenbank;
using zv::test::nummern;

namespace {

using Aenderung = std::function<void(AdressFilterKriterien&)>;

// Addresses 1 to 6 and a hidden row -1. Dates around the end of March 2025.
const char* const kFixture[] = {
    "insert into KATEGORIE (NUMMER, BEZEICHNUNG) values (1, 'A-Kunde')",
    "insert into KATEGORIE (NUMMER, BEZEICHNUNG) values (2, 'B-Kunde')",
    "insert into STATUS (NUMMER, BEZEICHNUNG) values (1, 'aktiv')",
    "insert into STATUS (NUMMER, BEZEICHNUNG) values (2, 'ruhend')",
    "insert into AKTART (NUMMER, BEZEICH) values (1, 'Brief')",
    "insert into AKTART (NUMMER, BEZEICH) values (2, 'Besuch')",
    "insert into REART (NUMMER, BEZEICH) values (1, 'Anruf')",
    "insert into REART (NUMMER, BEZEICH) values (2, 'Anfrage')",
    "insert into PROJEKT (NUMMER, BEZEICH) values (1, 'Hausmesse')",
    "insert into WERTUNG (NUMMER, TEXT) values (1, 'sehr gut')",
    "insert into ADRESS (NUMMER, SUCHNAME, NAME, BEZEICH, LAND, PLZ, ORT, TELEFON, EMAIL, HOMEPAGE, KUNDENNR, "
    "KATEGORIENR, STATUSNR, USERNAME, KONTAKT_MERKEN) values "
    "(1, 'MÜ', 'Mü Handel', null, 'D', '80331', 'München', '089 111', 'info@mue.de', null, '1001', 1, 1, 'HMEIER', 'J')",
    "insert into ADRESS (NUMMER, SUCHNAME, NAME, BEZEICH, LAND, PLZ, ORT, TELEFON, EMAIL, HOMEPAGE, KUNDENNR, "
    "KATEGORIENR, STATUSNR, USERNAME, KONTAKT_MERKEN) values "
    "(2, 'MÜLLER', 'Müller GmbH', 'Zentrale', 'D', '70173', 'Stuttgart', '0711 222', null, null, '1002', 1, 2, "
    "'SKRAUSE', 'N')",
    "insert into ADRESS (NUMMER, SUCHNAME, NAME, BEZEICH, LAND, PLZ, ORT, TELEFON, EMAIL, HOMEPAGE, KUNDENNR, "
    "KATEGORIENR, STATUSNR, USERNAME, KONTAKT_MERKEN) values "
    "(3, 'SCHMIDT', 'Müller GmbH', 'Filiale', 'D', '70173', 'Esslingen', '0711 333', null, 'www.schmidt.de', '2001', "
    "2, 1, 'HMEIER', 'J')",
    "insert into ADRESS (NUMMER, SUCHNAME, NAME, BEZEICH, LAND, PLZ, ORT, TELEFON, EMAIL, HOMEPAGE, KUNDENNR, "
    "KATEGORIENR, STATUSNR, USERNAME, KONTAKT_MERKEN) values "
    "(4, 'O''NEIL 100%', 'O''Neil', null, 'A', '10115', 'Berlin', null, null, null, '3001', 2, 2, 'SKRAUSE', 'N')",
    "insert into ADRESS (NUMMER, SUCHNAME, NAME, BEZEICH, LAND, PLZ, ORT, TELEFON, EMAIL, HOMEPAGE, KUNDENNR, "
    "KATEGORIENR, STATUSNR, USERNAME, KONTAKT_MERKEN) values "
    "(5, 'SCHMIDT', 'Schmidt KG', null, 'D', '01067', 'Dresden', null, null, null, '4001', 1, 1, 'HMEIER', 'N')",
    "insert into ADRESS (NUMMER, SUCHNAME, NAME, LAND, PLZ, ORT, USERNAME, KONTAKT_MERKEN) values "
    "(6, 'ZANDER', 'Zander', 'D', '99084', 'Erfurt', 'TBERGMANN', 'N')",
    "insert into ADRESS (NUMMER, SUCHNAME, NAME, KONTAKT_MERKEN) values (-1, 'MÜHIDDEN', 'Müller GmbH', 'J')",
    "insert into ANSPRECH (NUMMER, ADRESSNR, NAME, TELEFON, MOBILTEL, EMAIL) values "
    "(1, 2, 'Hans Becker', '0711 999', '0171 555', 'hb@mueller.de')",
    "insert into ANSPRECH (NUMMER, ADRESSNR, NAME, TELEFON, MOBILTEL, EMAIL) values "
    "(2, 4, 'Anna Klein', null, '0711 777', 'anna@oneil.at')",
    "insert into ANSPRECH (NUMMER, ADRESSNR, NAME) values (3, 1, 'Petra Becker')",
    "insert into VERTFIRM (NUMMER, NAME) values (1, 'Vertretung Nord')",
    "insert into ANSPRECH (NUMMER, VERTNR, NAME) values (4, 1, 'Frau Lind')",
    "insert into ADRVERT (NUMMER, ADRESSNR, VERTNR) values (1, 1, 1)",
    "insert into ADRVERT (NUMMER, ADRESSNR, VERTNR) values (2, 3, 1)",
    "insert into TOUREN (NUMMER, NAME) values (1, 'Tour Süd')",
    "insert into TOURADR (NUMMER, TOURNR, ADRESSNR, FOLGENR) values (1, 1, 2, 1)",
    "insert into AKTION (NUMMER, ADRESSNR, VERTNR, AKTARTNR, DATUM, PROJEKT, WERTUNGNR, ANTWORT, THEMA, TEXT, "
    "KOSTEN, ADRESSASPNAME, USERNAME, DATEI) values "
    "(1, 1, null, 1, '2025-03-10 14:00', 1, 1, 'J', 'Angebot', 'Angebot geschickt', 12.5, 'Petra Becker', "
    "'HMEIER', 'angebot.docx')",
    "insert into AKTION (NUMMER, ADRESSNR, AKTARTNR, DATUM, ANTWORT, THEMA) values "
    "(2, 2, 2, '2025-03-31 16:30', 'N', 'Besuch')",
    "insert into AKTION (NUMMER, ADRESSNR, AKTARTNR, DATUM, THEMA) values (3, 2, 1, '2025-02-01 09:00', 'Brief')",
    "insert into AKTION (NUMMER, ADRESSNR, AKTARTNR, DATUM, PROJEKT, THEMA) values "
    "(4, 3, 1, '2025-04-01 00:00', 1, 'Brief')",
    "insert into AKTION (NUMMER, ADRESSNR, AKTARTNR, DATUM, THEMA) values (5, 4, 2, '2024-12-24 10:00', 'Besuch')",
    "insert into AKTION (NUMMER, ADRESSNR, VERTNR, AKTARTNR, DATUM, THEMA, VERTASPNAME, USERNAME) values "
    "(6, null, 1, 2, '2025-01-05 08:00', 'Jahresgespräch', 'Frau Lind', 'SKRAUSE')",
    "insert into REAKTION (NUMMER, ADRESSNR, REAARTNR, DATUM, PROJEKT, THEMA, ANTWORT) values "
    "(1, 1, 1, '2025-03-15 11:00', 1, 'Rückruf', 'N')",
    "insert into REAKTION (NUMMER, ADRESSNR, REAARTNR, DATUM, ANTWORT, THEMA) values "
    "(2, 3, 2, '2025-01-10 12:00', 'J', 'Anfrage')",
    "insert into REAKTION (NUMMER, ADRESSNR, REAARTNR, DATUM, THEMA) values (3, 5, 1, '2025-03-31 10:00', 'Anruf')",
    "insert into REAKTION (NUMMER, ADRESSNR, VERTNR, REAARTNR, DATUM, THEMA, VERTASPNAME, ADRESSASPNAME) values "
    "(4, 1, 1, 2, '2025-03-20 09:00', 'Preisliste', 'Frau Lind', 'Petra Becker')",
    "insert into AUFGABEN (NUMMER, ADRESSNR, TERMIN, ERLEDIGT) values (1, 1, '2025-03-31 23:59:30', 'N')",
    "insert into AUFGABEN (NUMMER, ADRESSNR, TERMIN, ERLEDIGT) values (2, 2, '2025-04-02 09:00', 'J')",
    "insert into AUFGABEN (NUMMER, ADRESSNR, TERMIN, ERLEDIGT) values (3, 3, '2025-04-02 10:00', 'N')",
    "insert into AUFGABEN (NUMMER, ADRESSNR, TERMIN, ERLEDIGT) values (4, 5, '2025-03-01 08:00', 'N')",
};

// Loads the shared rows into a newly created database. Tests that change data or criteria can't
// affect one another, because each of them builds its own TestDatenbank before calling this.
void fixtureAnlegen(TestDatenbank& db)
{
    // The statements run in array order, so lookup rows come before the addresses that name them,
    // and addresses before their contacts, actions and tasks. The texts contain umlauts, hence the
    // explicit decoding from UTF-8.
    for (const char* sql : kFixture)
        db.ausfuehren(QString::fromUtf8(sql));
}

// Takes the month first, then the day: tag(3, 31) is 31 March 2025.
QDate tag(int monat, int t, int jahr = 2025)
{
    return QDate(jahr, monat, t);
}

} // namespace

// Lets QTest keep an Aenderung in a data column and hand it back through QFETCH. The macro has to
// stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(Aenderung)

class TstAdressFilter : public QObject
{
    Q_OBJECT

private slots:
    // Each row pairs one change to otherwise untouched criteria with the address numbers that must
    // remain. kriterien() applies the change and compares the lists including their order.
    void kriterien_data()
    {
        QTest::addColumn<Aenderung>("aenderung");
        QTest::addColumn<QList<int>>("erwartet");
        // The typed parameters matter: a lambda passed here is converted to Aenderung first.
        // Streamed directly into the row it would have its own closure type, which doesn't match
        // the column.
        auto fall = [](const char* name, Aenderung a, QList<int> e) { QTest::newRow(name) << a << e; };

        // Even without a criterion the row numbered -1 must stay out of the result.
        fall("kein Filter", [](AdressFilterKriterien&) {}, {1, 2, 3, 4, 5, 6});
        // Row -1 also begins with "MÜ", so this checks the hidden row against a matching filter as
        // well.
        fall("Schnellfilter Suchname als Anfang", [](auto& k) { k.schnellSuchname = "mü"; }, {1, 2});
        fall("exakte Suche", [](auto& k) { k.schnellSuchname = "MÜ"; k.exakteSuche = true; }, {1});
        // Exact search drops the added wildcard but leaves one typed by the user in force, so
        // "MÜ%" finds MÜLLER again.
        fall("exakte Suche mit eigenem %", [](auto& k) { k.schnellSuchname = "MÜ%"; k.exakteSuche = true; }, {1, 2});
        fall("Suchname Standardfilter", [](auto& k) { k.suchname = "SCH"; }, {3, 5});
        fall("Kundennummer als Anfang", [](auto& k) { k.kundenNr = "100"; }, {1, 2});
        fall("Kundennummer exakt", [](auto& k) { k.kundenNr = "100"; k.exakteSuche = true; }, {});
        // The upper bound is compared as plain text and not as a prefix: "O'NEIL 100%" sorts after
        // "O" and is therefore outside the range.
        fall("Suchname von bis", [](auto& k) { k.suchnameVon = "M"; k.suchnameBis = "O"; }, {1, 2});
        fall("nur gemerkte", [](auto& k) { k.nurGemerkte = true; }, {1, 3});
        fall("zuständig", [](auto& k) { k.zustaendig = "HMEIER"; }, {1, 3, 5});
        fall("Benutzer mit like", [](auto& k) { k.benutzer = "S%"; }, {2, 4});
        fall("Kategorie und Status", [](auto& k) { k.kategorie = 1; k.status = 1; }, {1, 5});
        fall("Land", [](auto& k) { k.land = "A"; }, {4});
        fall("Plz von", [](auto& k) { k.plzVon = "70000"; }, {1, 2, 3, 6});
        fall("Plz bis", [](auto& k) { k.plzBis = "20000"; }, {4, 5});
        // The match is made anywhere in the contact's name, as "becker" is the second word in both
        // "Hans Becker" and "Petra Becker".
        fall("Ansprechpartner", [](auto& k) { k.ansprechpartner = "becker"; }, {1, 2});
        // Address 4 has no telephone number of its own and qualifies through the mobile number of
        // its contact Anna Klein, 0711 777.
        fall("Telefon: Adresse oder Kontakt oder Mobil", [](auto& k) { k.komTelefon = "0711"; }, {2, 3, 4});
        fall("E-Mail: Adresse oder Kontakt", [](auto& k) { k.komEMail = "MUE"; }, {1, 2});
        fall("Website: Kontakte nicht durchsucht", [](auto& k) { k.komWebsite = "schmidt"; }, {3});
        // Different communication fields narrow each other: 0711 alone gives 2, 3 and 4, and only
        // 3 of these has a website containing "www".
        fall("Telefon und Website", [](auto& k) { k.komTelefon = "0711"; k.komWebsite = "www"; }, {3});
        fall("Vertretung", [](auto& k) { k.vertretung = 1; }, {1, 3});
        fall("Tour", [](auto& k) { k.tour = 1; }, {2});

        // One fitting action is enough. Address 2 has a visit (action 2) and a letter (action 3),
        // and the letter lets it in.
        fall("Aktionen mit Art", [](auto& k) { k.aktionenMit.art = 1; }, {1, 2, 3});
        // The end date covers its whole day and no more: action 2 on 31 March at 16:30 counts,
        // action 4 on 1 April at 00:00 doesn't.
        fall("Aktionen mit von bis, bis einschließlich",
             [](auto& k) { k.aktionenMit.datumVon = tag(3, 1); k.aktionenMit.datumBis = tag(3, 31); }, {1, 2});
        fall("Aktionen mit nur von ab 00:00", [](auto& k) { k.aktionenMit.datumVon = tag(3, 31); }, {2, 3});
        // Action 6 of 5 January also lies in the period but belongs to a firm and has no address,
        // so only address 4 is found through action 5.
        fall("Aktionen mit nur bis", [](auto& k) { k.aktionenMit.datumBis = tag(1, 31); }, {4});
        fall("Aktionen mit Projekt", [](auto& k) { k.aktionenMit.projekt = 1; }, {1, 3});
        fall("Aktionen mit Wertung", [](auto& k) { k.aktionenMit.wertung = 1; }, {1});
        fall("Aktionen mit gemerkt Ja", [](auto& k) { k.aktionenMit.gemerkt = "J"; }, {1});
        // An empty ANTWORT counts as "N". Only action 2 stores an "N"; addresses 3 and 4 are found
        // through actions whose ANTWORT is null.
        fall("Aktionen mit gemerkt Nein", [](auto& k) { k.aktionenMit.gemerkt = "N"; }, {2, 3, 4});
        // "Ohne" means that no action fits, not that some action doesn't fit. Address 2 is out
        // because of its letter although it also has a visit; 5 and 6 pass with no actions at all.
        fall("Aktionen ohne Art: keine passende", [](auto& k) { k.aktionenOhne.art = 1; }, {4, 5, 6});
        fall("Aktionen ohne Zeitraum",
             [](auto& k) { k.aktionenOhne.datumVon = tag(3, 1); k.aktionenOhne.datumBis = tag(3, 31); }, {3, 4, 5, 6});
        fall("Aktionen ohne Projekt", [](auto& k) { k.aktionenOhne.projekt = 1; }, {2, 4, 5, 6});
        fall("Aktionen ohne gemerkt Ja", [](auto& k) { k.aktionenOhne.gemerkt = "J"; }, {2, 3, 4, 5, 6});
        fall("Reaktionen mit Art", [](auto& k) { k.reaktionenMit.art = 1; }, {1, 5});
        // The same date on both sides selects that entire day, here reaction 3 at 10:00.
        fall("Reaktionen mit einem Tag",
             [](auto& k) { k.reaktionenMit.datumVon = tag(3, 31); k.reaktionenMit.datumBis = tag(3, 31); }, {5});
        fall("Reaktionen ohne Projekt", [](auto& k) { k.reaktionenOhne.projekt = 1; }, {2, 3, 4, 5, 6});
        // Actions of type 1 give addresses 1, 2 and 3, and reactions in January give 3. If the
        // January dates leaked into the action group, nothing would be left, since no type 1
        // action lies in that month.
        fall("Daten einer Gruppe gelten nicht für die andere",
             [](auto& k) {
                 k.aktionenMit.art = 1;
                 k.reaktionenMit.datumVon = tag(1, 1);
                 k.reaktionenMit.datumBis = tag(1, 31);
             },
             {3});

        // Task 1 is due at 23:59:30, so the last minute of the end day has to be included with its
        // seconds.
        fall("Termine Standard an einem Tag bis 23:59",
             [](auto& k) { k.aufgabenVon = tag(3, 31); k.aufgabenBis = tag(3, 31); }, {1});
        // This pair of dates ignores ERLEDIGT: task 2 is done and still brings in address 2. The
        // quick filter in the next case takes the same date and drops it.
        fall("Termine Standard von, auch erledigte", [](auto& k) { k.aufgabenVon = tag(4, 2); }, {2, 3});
        fall("Termine Schnellfilter von, nur offene", [](auto& k) { k.terminVon = tag(4, 2); }, {3});
        fall("Termine Schnellfilter bis", [](auto& k) { k.terminBis = tag(3, 31); }, {1, 5});
        // Task 1 satisfies both limits. Task 4 of address 5 lies before 31 March too, but its date
        // of 1 March misses the lower limit of 15 March.
        fall("Termine beide Paare an einer Aufgabe",
             [](auto& k) { k.terminBis = tag(3, 31); k.aufgabenVon = tag(3, 15); }, {1});

        fall("Doubletten Suchname Ja", [](auto& k) { k.doublettenSuchname = "Ja"; }, {3, 5});
        // The name "Müller GmbH" is shared by addresses 2 and 3 and by the hidden row, which must
        // not be listed as a duplicate.
        fall("Doubletten Namen Ja", [](auto& k) { k.doublettenNamen = "Ja"; }, {2, 3});
        fall("Doubletten Nein schaltet nichts ein", [](auto& k) { k.doublettenSuchname = "Nein"; },
             {1, 2, 3, 4, 5, 6});
        // "Nein" switches its criterion off and doesn't exclude duplicates: address 3 shares the
        // search name SCHMIDT with 5 and still appears.
        fall("Doubletten Suchname Nein, Namen Ja",
             [](auto& k) { k.doublettenSuchname = "Nein"; k.doublettenNamen = "Ja"; }, {2, 3});
    }

    void kriterien()
    {
        QFETCH(Aenderung, aenderung);
        QFETCH(QList<int>, erwartet);
        TestDatenbank db;
        fixtureAnlegen(db);
        AdressFilterKriterien k;
        // Set before the change is applied, so that the expected lists can be written in ascending
        // number order, the order sortierung_data() expects for Keine.
        k.sortierung = AdressSortierung::Keine;
        aenderung(k);
        QCOMPARE(nummern(db, k), erwartet);
    }

    void sortierung_data()
    {
        QTest::addColumn<AdressSortierung>("sortierung");
        QTest::addColumn<QList<int>>("erwartet");
        QTest::newRow("keine") << AdressSortierung::Keine << QList<int>{1, 2, 3, 4, 5, 6};
        // Addresses 3 and 5 share the search name SCHMIDT and are expected in number order.
        QTest::newRow("Suchname") << AdressSortierung::Suchname << QList<int>{1, 2, 4, 3, 5, 6};
        // Addresses 2 and 3 have the same name, so the second key decides: "Filiale" (3) comes
        // before "Zentrale" (2).
        QTest::newRow("Name, Bezeichnung") << AdressSortierung::Name << QList<int>{1, 3, 2, 4, 5, 6};
        // Within postcode 70173 the town decides, Esslingen (3) before Stuttgart (2). The leading
        // zero of 01067 puts Dresden (5) first.
        QTest::newRow("Plz-Ort") << AdressSortierung::PlzOrt << QList<int>{5, 4, 3, 2, 1, 6};
    }

    void sortierung()
    {
        QFETCH(AdressSortierung, sortierung);
        QFETCH(QList<int>, erwartet);
        TestDatenbank db;
        fixtureAnlegen(db);
        AdressFilterKriterien k;
        k.sortierung = sortierung;
        QCOMPARE(nummern(db, k), erwartet);
    }

    // Text compared without regard to case is upper-cased by the database on
    // both sides: "ß" stays "ß" and "ä" finds "Ä", whatever the collation of
    // the text columns (the default one and German ones).
    void grossUndKleinWieDieDatenbank_data()
    {
        // An empty value stands for leaving the columns as the test database created them.
        QTest::addColumn<QString>("sortierfolge");
        QTest::newRow("Standard") << QString();
        QTest::newRow("PXW_INTL") << QStringLiteral("PXW_INTL");
        QTest::newRow("PXW_INTL850") << QStringLiteral("PXW_INTL850");
    }

    void grossUndKleinWieDieDatenbank()
    {
        QFETCH(QString, sortierfolge);
        TestDatenbank db;
        if (!sortierfolge.isEmpty()) {
            // The text columns of the filter in that collation.
            const QList<QPair<QString, QPair<QString, int>>> spalten = {
                {"ADRESS", {"SUCHNAME", 30}}, {"ADRESS", {"EMAIL", 60}}, {"ANSPRECH", {"NAME", 30}}, {"ANSPRECH", {"EMAIL", 60}}};
            for (const auto& [tabelle, spalte] : spalten) {
                // The collation is attached to a domain per column, for instance
                // D_ADRESS_SUCHNAME, and the column then takes that domain as its type.
                const QString domaene = QStringLiteral("D_%1_%2").arg(tabelle, spalte.first);
                db.ausfuehren(QStringLiteral("create domain %1 as varchar(%2) character set WIN1252 collate %3")
                                  .arg(domaene)
                                  .arg(spalte.second)
                                  .arg(sortierfolge));
                // The new domain is committed before the alter table refers to it, and the altered
                // column is committed before rows go into it. Retaining the transaction lets the
                // same one carry on.
                db.transaktion().commitRetaining();
                db.ausfuehren(QStringLiteral("alter table %1 alter %2 type %3").arg(tabelle, spalte.first, domaene));
                db.transaktion().commitRetaining();
            }
        }
        // The shared fixture isn't loaded here, so the result lists contain only these rows. Mixed
        // spellings such as "SöHNE" show that stored values need upper-casing too. "WEISS AG" is
        // the counter-example: if "ß" were turned into "SS", a search for "weiß" would find 13 and
        // miss 11 and 12.
        for (const char* sql : {
                 "insert into ADRESS (NUMMER, SUCHNAME, NAME) values (11, 'WEIß & SöHNE', 'Weiß & Söhne')",
                 "insert into ADRESS (NUMMER, SUCHNAME, NAME, EMAIL) values (12, 'Weiß & Söhne', 'Weiß', 'info@hauptstraße.de')",
                 "insert into ADRESS (NUMMER, SUCHNAME, NAME) values (13, 'WEISS AG', 'Weiss AG')",
                 "insert into ADRESS (NUMMER, SUCHNAME, NAME) values (14, 'ÄPFEL', 'Äpfel')",
                 "insert into ANSPRECH (NUMMER, ADRESSNR, NAME) values (11, 11, 'Jürgen Weiß')",
                 "insert into ANSPRECH (NUMMER, ADRESSNR, NAME) values (12, 13, 'Jürgen Weiss')",
                 "insert into ANSPRECH (NUMMER, ADRESSNR, NAME) values (14, 14, 'Anna März')"})
            db.ausfuehren(QString::fromUtf8(sql));

        const QList<std::tuple<const char*, Aenderung, QList<int>>> faelle = {
            {"Schnellfilter WEIß", [](auto& k) { k.schnellSuchname = "WEIß"; }, {11, 12}},
            {"Suchname weiß klein", [](auto& k) { k.suchname = "weiß"; }, {11, 12}},
            {"Suchname exakt mit Umlaut", [](auto& k) { k.suchname = "weiß & söhne"; k.exakteSuche = true; }, {11, 12}},
            {"WEISS findet kein ß", [](auto& k) { k.schnellSuchname = "WEISS"; }, {13}},
            {"ä findet Ä", [](auto& k) { k.schnellSuchname = "äpf"; }, {14}},
            {"Ansprechpartner WEIß", [](auto& k) { k.ansprechpartner = "WEIß"; }, {11}},
            {"Ansprechpartner Ä findet ä", [](auto& k) { k.ansprechpartner = "MÄRZ"; }, {14}},
            {"E-Mail mit ß", [](auto& k) { k.komEMail = "STRAßE"; }, {12}},
        };
        // The data rows of this test are the collations, so the search cases run in a loop against
        // one database per collation.
        for (const auto& [name, aenderung, erwartet] : faelle) {
            AdressFilterKriterien k;
            k.sortierung = AdressSortierung::Keine;
            aenderung(k);
            // The case name is passed as the message because the data row would only tell which
            // collation failed.
            QVERIFY2(nummern(db, k) == erwartet, name);
            // Each case has matches, so the separate group checks must agree with the list under
            // the same collation.
            QVERIFY2(AdressFilter(k).gruppenFindenAdressen(db.verbindung(), db.transaktion()), name);
        }
    }

    // Quotes and "%" reach the engine as values; the statement text holds
    // only fixed fragments.
    void werteWerdenGebunden()
    {
        TestDatenbank db;
        fixtureAnlegen(db);
        AdressFilterKriterien k;
        k.schnellSuchname = QStringLiteral("O'NEIL 100%");
        k.exakteSuche = true;
        // This value serves only to examine the statement text. It is cleared before the queries
        // below, as no contact has such a name and the list would be empty.
        k.ansprechpartner = QStringLiteral("x' or 1=1 --");
        const FilterAnweisung liste = AdressFilter(k).liste();
        QVERIFY(!liste.sql.contains(QStringLiteral("NEIL")));
        QVERIFY(!liste.sql.contains(QStringLiteral("1=1")));
        // Stricter than the two checks before it: with these criteria, even a quoted constant in a
        // fixed fragment would fail here.
        QCOMPARE(liste.sql.count(QLatin1Char('\'')), 0);

        k.ansprechpartner.clear();
        QCOMPARE(nummern(db, k), QList<int>{4});
        // As a prefix without exact search, "O'NEIL 1" must still reach "O'NEIL 100%", with the
        // apostrophe intact.
        k.schnellSuchname = QStringLiteral("O'NEIL 1");
        k.exakteSuche = false;
        QCOMPARE(nummern(db, k), QList<int>{4});
        // Spliced into the statement, this text would turn into a condition that is true for every
        // row. As a value it is just a search name that doesn't occur.
        k.schnellSuchname = QStringLiteral("X' OR '1'='1");
        QCOMPARE(nummern(db, k), QList<int>{});
    }

    // Each group that needs other tables is checked on its own: the window
    // keeps its list when one finds nothing; the communication group never
    // stops the run.
    void pruefungen_data()
    {
        // "finden" is the expected answer of gruppenFindenAdressen(), and "anzahlPruefungen" the
        // number of separate checks the criteria must produce.
        QTest::addColumn<Aenderung>("aenderung");
        QTest::addColumn<bool>("finden");
        QTest::addColumn<int>("anzahlPruefungen");
        QTest::newRow("Ansprechpartner ohne Treffer")
            << Aenderung([](auto& k) { k.ansprechpartner = "niemand"; }) << false << 1;
        QTest::newRow("Vertretung ohne Adressen") << Aenderung([](auto& k) { k.vertretung = 99; }) << false << 1;
        // The period covers all actions in the fixture, yet the check succeeds because addresses 5
        // and 6 have no actions and so pass "ohne".
        QTest::newRow("Aktionen ohne, jede Adresse hat eine")
            << Aenderung([](auto& k) { k.aktionenOhne.datumBis = tag(1, 1, 2030); k.aktionenOhne.datumVon = tag(1, 1, 2000); })
            << true << 1;
        QTest::newRow("Termine ohne Treffer") << Aenderung([](auto& k) { k.terminVon = tag(1, 1, 2030); }) << false << 1;
        // With no check to run, the answer is true even though no address has this fax number.
        QTest::newRow("Kommunikation ohne Treffer wird nicht geprüft")
            << Aenderung([](auto& k) { k.komFax = "4711"; }) << true << 0;
        // The tour finds address 2 and the firm finds 1 and 3, so both checks succeed, although no
        // address meets both. The category is a column of ADRESS itself and adds no third check.
        QTest::newRow("jede Gruppe findet, zusammen keine")
            << Aenderung([](auto& k) { k.tour = 1; k.vertretung = 1; k.kategorie = 2; }) << true << 2;
    }

    void pruefungen()
    {
        QFETCH(Aenderung, aenderung);
        QFETCH(bool, finden);
        QFETCH(int, anzahlPruefungen);
        TestDatenbank db;
        fixtureAnlegen(db);
        AdressFilterKriterien k;
        aenderung(k);
        const AdressFilter filter(k);
        QCOMPARE(filter.pruefungen().size(), anzahlPruefungen);
        QCOMPARE(filter.gruppenFindenAdressen(db.verbindung(), db.transaktion()), finden);
    }

    void aktionenOhneJedeAdresseHatPassende()
    {
        // Every address with actions has one in the period; addresses
        // without any action pass "ohne".
        TestDatenbank db;
        fixtureAnlegen(db);
        AdressFilterKriterien k;
        k.sortierung = AdressSortierung::Keine;
        // Without an end date the period is open upwards. Actions 1 to 5 cover addresses 1 to 4,
        // which leaves 5 and 6.
        k.aktionenOhne.datumVon = tag(1, 1, 2000);
        // The extra parentheses keep the comma in the list from splitting the macro's arguments.
        QCOMPARE(nummern(db, k), (QList<int>{5, 6}));
    }

    // A sub-query matching thousands of addresses is part of the statement,
    // not a list of numbers in it.
    void vieleTreffer()
    {
        TestDatenbank db;
        fixtureAnlegen(db);
        db::Query adresse(&db.verbindung(), &db.transaktion());
        // A name may occur more than once in a statement: a single setParam for S fills both
        // SUCHNAME and NAME, and N below fills both NUMMER and ADRESSNR.
        adresse.setSql(QStringLiteral("insert into ADRESS (NUMMER, SUCHNAME, NAME) values (:N, :S, :S)"));
        db::Query aktion(&db.verbindung(), &db.transaktion());
        aktion.setSql(QStringLiteral("insert into AKTION (NUMMER, ADRESSNR, AKTARTNR, DATUM) values (:N, :N, 1, :D)"));
        const int anzahl = 2500;
        // Numbers start at 100 to stay clear of the fixture. Address n gets exactly one action,
        // also numbered n and of type 1.
        for (int n = 100; n < 100 + anzahl; ++n) {
            adresse.setParam(QStringLiteral("N"), n);
            adresse.setParam(QStringLiteral("S"), QStringLiteral("MASSE %1").arg(n));
            adresse.exec();
            aktion.setParam(QStringLiteral("N"), n);
            aktion.setParam(QStringLiteral("D"), QDateTime(tag(3, 1), QTime(9, 0)));
            aktion.exec();
        }
        AdressFilterKriterien k;
        k.aktionenMit.art = 1;
        const AdressFilter filter(k);
        QVERIFY(filter.gruppenFindenAdressen(db.verbindung(), db.transaktion()));
        // The 3 are the fixture addresses 1, 2 and 3, which have type 1 actions. Only the size is
        // compared, so the sort order doesn't matter.
        QCOMPARE(nummern(db, k).size(), anzahl + 3);
        // Zero switches the criterion off. What remains is "ohne", which excludes all the mass
        // addresses and leaves 4, 5 and 6.
        k.aktionenMit.art = 0;
        k.aktionenOhne.art = 1;
        QCOMPARE(nummern(db, k).size(), 3);
    }

    void vorgaengeEinerAdresse()
    {
        TestDatenbank db;
        fixtureAnlegen(db);
        db::DataSet ds(&db.verbindung(), &db.transaktion());
        // Address 1 has action 1 of 10 March and reactions 1 and 4 of 15 and 20 March, so the
        // newest entry comes first.
        ds.setSelectSql(QStringLiteral("select * from GET_AKTREA_ZUSAMMEN where IADRESSNR = :IADRESSNUMMER "
                                       "order by DDATUM descending, INUMMER descending"));
        ds.setParam(QStringLiteral("IADRESSNUMMER"), 1);
        ds.open();
        QCOMPARE(ds.recordCount(), 3);
        QStringList folge;
        // Kind and number are joined into one word, because a number alone doesn't identify an
        // entry: action 1 and reaction 1 both belong to this address.
        for (ds.first(); !ds.eof(); ds.next())
            folge << ds.value(QStringLiteral("CAKTREA")).toString() + QString::number(ds.value(QStringLiteral("INUMMER")).toInt());
        QCOMPARE(folge, (QStringList{"Reaktion4", "Reaktion1", "Aktion1"}));

        // Both columns are needed as the key. Searching for INUMMER 1 alone could stop at reaction
        // 1.
        QVERIFY(ds.locate(QStringList{"CAKTREA", "INUMMER"}, {QStringLiteral("Aktion"), 1}));
        QCOMPARE(ds.value("IADRESSNR").toInt(), 1);
        QVERIFY(ds.value("IVERTNR").isNull());
        QCOMPARE(ds.value("CADRESSNAME").toString(), QStringLiteral("Mü Handel"));
        QCOMPARE(ds.value("CTHEMA").toString(), QStringLiteral("Angebot"));
        QCOMPARE(ds.value("CTEXT").toString(), QStringLiteral("Angebot geschickt"));
        QCOMPARE(ds.value("DDATUM").toDateTime(), QDateTime(tag(3, 10), QTime(14, 0)));
        QCOMPARE(ds.value("IARTNR").toInt(), 1);
        // The list supplies the text for a code next to the code itself: type 1 becomes "Brief"
        // from AKTART, as project and rating get theirs from PROJEKT and WERTUNG.
        QCOMPARE(ds.value("CARTBEZ").toString(), QStringLiteral("Brief"));
        QCOMPARE(ds.value("CDATEI").toString(), QStringLiteral("angebot.docx"));
        QCOMPARE(ds.value("IPROJEKT").toInt(), 1);
        QCOMPARE(ds.value("CPROJEKTBEZ").toString(), QStringLiteral("Hausmesse"));
        QCOMPARE(ds.value("CANTWORT").toString(), QStringLiteral("J"));
        QCOMPARE(ds.value("IWERTUNGNR").toInt(), 1);
        QCOMPARE(ds.value("CWERTUNGTEXT").toString(), QStringLiteral("sehr gut"));
        QCOMPARE(ds.value("FKOSTEN").toDouble(), 12.5);
        QCOMPARE(ds.value("CADRESSASPNAME").toString(), QStringLiteral("Petra Becker"));
        QCOMPARE(ds.value("CUSERNAME").toString(), QStringLiteral("HMEIER"));

        QVERIFY(ds.locate(QStringList{"CAKTREA", "INUMMER"}, {QStringLiteral("Reaktion"), 1}));
        // Type 1 of a reaction is looked up in REART and gives "Anruf"; the same number in AKTART
        // would be "Brief".
        QCOMPARE(ds.value("CARTBEZ").toString(), QStringLiteral("Anruf"));
        QCOMPARE(ds.value("CTHEMA").toString(), QStringLiteral("Rückruf"));
    }

    void vorgaengeEinerVertretung()
    {
        TestDatenbank db;
        fixtureAnlegen(db);
        db::DataSet ds(&db.verbindung(), &db.transaktion());
        // The firm's entries run from oldest to newest: action 6 of 5 January, then reaction 4 of
        // 20 March.
        ds.setSelectSql(QStringLiteral("select * from GET_AKTREA_ZUSAMMEN where IVERTNR = :N "
                                       "order by DDATUM, CAKTREA, CVERTFIRMNAME, CVERTASPNAME"));
        ds.setParam(QStringLiteral("N"), 1);
        ds.open();
        QCOMPARE(ds.recordCount(), 2);
        ds.first();
        QCOMPARE(ds.value("CAKTREA").toString(), QStringLiteral("Aktion"));
        QCOMPARE(ds.value("INUMMER").toInt(), 6);
        // An action recorded for the firm alone must not drop out of the list for lack of an
        // address; its address columns are simply null.
        QVERIFY(ds.value("IADRESSNR").isNull());
        QVERIFY(ds.value("CADRESSNAME").isNull());
        QCOMPARE(ds.value("CVERTFIRMNAME").toString(), QStringLiteral("Vertretung Nord"));
        QCOMPARE(ds.value("CVERTASPNAME").toString(), QStringLiteral("Frau Lind"));
        QCOMPARE(ds.value("CARTBEZ").toString(), QStringLiteral("Besuch"));
        QCOMPARE(ds.value("CTHEMA").toString(), QStringLiteral("Jahresgespräch"));
        ds.next();
        QCOMPARE(ds.value("CAKTREA").toString(), QStringLiteral("Reaktion"));
        QCOMPARE(ds.value("INUMMER").toInt(), 4);
        // Reaction 4 names both an address and a firm, so it appears here as well as in the list
        // of address 1.
        QCOMPARE(ds.value("IADRESSNR").toInt(), 1);
        QCOMPARE(ds.value("CADRESSNAME").toString(), QStringLiteral("Mü Handel"));
        QCOMPARE(ds.value("CARTBEZ").toString(), QStringLiteral("Anfrage"));

        // The whole list holds every action and reaction once.
        QCOMPARE(db.wert(QStringLiteral("select count(*) from GET_AKTREA_ZUSAMMEN")).toInt(), 10);
    }
};

// Starts the tests with a QCoreApplication, so no display is needed. The moc include after it is
// required because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(TstAdressFilter)
#include "tst_adressfilter.moc"

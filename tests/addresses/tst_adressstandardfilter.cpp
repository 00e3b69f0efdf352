// The standard filter page: keys typed into its items become the filter
// criteria, and the criteria find the expected addresses in a small fixture.

#include "addresses/AdressFilter.h"
#include "addresses/AdressStandardfilter.h"
#include "components/DataInspector.h"
#include "database/DataSet.h"
#include "tests/addresses/AdressListe.h"
#include "tests/support/TestDatenbank.h"

#include <QComboBox>
#include <QSignalSpy>
#include <QTest>

#include <functional>

using namespace zv;
using zv::test::TestDatenbank;

namespace {

using Eingaben = QVector<QPair<QString, QString>>; // tag string, typed keys
using Erwartung = std::function<void(AdressFilterKriterien&)>;

const char* const kFixture[] = {
    "insert into KATEGORIE (NUMMER, BEZEICHNUNG) values (1, 'A-Kunde')",
    "insert into KATEGORIE (NUMMER, BEZEICHNUNG) values (2, 'B-Kunde')",
    "insert into GRUPPE (NUMMER, BEZEICHNUNG) values (7, 'Handel')",
    "insert into KENNZEICHNUNG (NUMMER, BEZEICHNUNG) values (8, 'Messe')",
    "insert into STATUS (NUMMER, BEZEICHNUNG) values (4, 'aktiv')",
    "insert into REGION (NUMMER, REGION) values (3, 'Süd')",
    "insert into LAND (NUMMER, KENNZEICH, BEZEICH) values (1, 'A', 'Österreich')",
    "insert into LAND (NUMMER, KENNZEICH, BEZEICH) values (2, 'D', 'Deutschland')",
    "insert into VERTFIRM (NUMMER, NAME) values (5, 'Nord')",
    "insert into TOUREN (NUMMER, NAME) values (6, 'Tour Süd')",
    "insert into AKTART (NUMMER, BEZEICH) values (1, 'Brief')",
    "insert into AKTART (NUMMER, BEZEICH) values (2, 'Besuch')",
    "insert into REART (NUMMER, BEZEICH) values (11, 'Anruf')",
    "insert into PROJEKT (NUMMER, BEZEICH) values (9, 'Hausmesse')",
    "insert into WERTUNG (NUMMER, TEXT) values (10, 'gut')",
    "insert into ADRESS (NUMMER, SUCHNAME, NAME, LAND, KATEGORIENR, KONTAKT_MERKEN) values "
    "(1, 'MÜ', 'Mü Handel', 'D', 1, 'N')",
    "insert into ADRESS (NUMMER, SUCHNAME, NAME, LAND, KATEGORIENR, GRUPPENR, KONTAKT_MERKEN) values "
    "(2, 'MÜLLER', 'Müller GmbH', 'D', 1, 7, 'N')",
    "insert into ADRESS (NUMMER, SUCHNAME, NAME, LAND, KATEGORIENR, KONTAKT_MERKEN) values "
    "(3, 'SCHMIDT', 'Müller GmbH', 'A', 2, 'N')",
    "insert into ADRESS (NUMMER, SUCHNAME, NAME, LAND, KATEGORIENR, KUNDENNR, KONTAKT_MERKEN) values "
    "(4, 'O''NEIL 100%', 'O''Neil', 'A', 2, '1''0%', 'N')",
    "insert into ADRVERT (NUMMER, ADRESSNR, VERTNR) values (1, 1, 5)",
    "insert into TOURADR (NUMMER, TOURNR, ADRESSNR, FOLGENR) values (1, 6, 2, 1)",
    "insert into AKTION (NUMMER, ADRESSNR, AKTARTNR, DATUM) values (1, 1, 1, '2025-03-10 14:00')",
    "insert into AKTION (NUMMER, ADRESSNR, AKTARTNR, DATUM) values (2, 2, 2, '2025-03-31 16:30')",
    "insert into AKTION (NUMMER, ADRESSNR, AKTARTNR, DATUM) values (3, 2, 1, '2025-02-01 09:00')",
    "insert into AKTION (NUMMER, ADRESSNR, AKTARTNR, DATUM) values (4, 3, 1, '2025-04-01 00:00')",
};

// Every field of the standard filter part as "name=value", for comparison.
QStringList felder(const AdressFilterKriterien& k)
{
    auto vorgang = [](const QString& name, const VorgangsKriterien& v) {
        return QStringLiteral("%1=%2|%3|%4|%5|%6|%7")
            .arg(name, v.datumVon.toString(Qt::ISODate), v.datumBis.toString(Qt::ISODate))
            .arg(v.art)
            .arg(v.projekt)
            .arg(v.wertung)
            .arg(v.gemerkt);
    };
    return {QStringLiteral("kundenNr=") + k.kundenNr,
            QStringLiteral("suchname=") + k.suchname,
            QStringLiteral("suchnameVon=") + k.suchnameVon,
            QStringLiteral("suchnameBis=") + k.suchnameBis,
            QStringLiteral("ansprechpartner=") + k.ansprechpartner,
            QStringLiteral("komTelefon=") + k.komTelefon,
            QStringLiteral("komFax=") + k.komFax,
            QStringLiteral("komEMail=") + k.komEMail,
            QStringLiteral("komWebsite=") + k.komWebsite,
            QStringLiteral("land=") + k.land,
            QStringLiteral("region=%1").arg(k.region),
            QStringLiteral("plzVon=") + k.plzVon,
            QStringLiteral("plzBis=") + k.plzBis,
            QStringLiteral("kategorie=%1").arg(k.kategorie),
            QStringLiteral("gruppe=%1").arg(k.gruppe),
            QStringLiteral("kennzeichnung=%1").arg(k.kennzeichnung),
            QStringLiteral("status=%1").arg(k.status),
            QStringLiteral("benutzer=") + k.benutzer,
            QStringLiteral("vertretung=%1").arg(k.vertretung),
            QStringLiteral("tour=%1").arg(k.tour),
            vorgang(QStringLiteral("aktionenMit"), k.aktionenMit),
            vorgang(QStringLiteral("aktionenOhne"), k.aktionenOhne),
            vorgang(QStringLiteral("reaktionenMit"), k.reaktionenMit),
            vorgang(QStringLiteral("reaktionenOhne"), k.reaktionenOhne),
            QStringLiteral("aufgabenVon=") + k.aufgabenVon.toString(Qt::ISODate),
            QStringLiteral("aufgabenBis=") + k.aufgabenBis.toString(Qt::ISODate),
            QStringLiteral("doublettenSuchname=") + k.doublettenSuchname,
            QStringLiteral("doublettenNamen=") + k.doublettenNamen};
}

// The page on the fixture, shown, with every group open.
struct Seite
{
    TestDatenbank db;
    TAdressStandardfilter seite;

    Seite()
    {
        for (const char* sql : kFixture)
            db.ausfuehren(QString::fromUtf8(sql));
        seite.oeffnen(&db.verbindung(), &db.transaktion(), {QStringLiteral("HMEIER"), QStringLiteral("SKRAUSE")});
        for (TInspectorItem* item : seite.diFilter->Items())
            item->SetExpanded(true);
        seite.resize(500, 1400);
        seite.show();
    }

    void tippen(const Eingaben& eingaben)
    {
        for (const auto& [tag, tasten] : eingaben) {
            TInspectorItem* item = seite.diFilter->Item(tag);
            QVERIFY2(item, qPrintable(tag));
            item->Editor()->setFocus();
            QTest::keyClicks(item->Editor(), tasten);
        }
    }

    AdressFilterKriterien kriterien()
    {
        AdressFilterKriterien k;
        seite.kriterienFuellen(k);
        return k;
    }

    QList<int> nummern(const AdressFilterKriterien& k) { return test::nummern(db, k); }
};

} // namespace

Q_DECLARE_METATYPE(Eingaben)
Q_DECLARE_METATYPE(Erwartung)

class TstAdressStandardfilter : public QObject
{
    Q_OBJECT

private slots:
    void eingabenWerdenKriterien_data();
    void eingabenWerdenKriterien();
    void kriterienFindenAdressen_data();
    void kriterienFindenAdressen();
    void anfuehrungszeichenUndProzentUnveraendert();
    void unmoeglichesDatumWirdGemeldet();
    void leerenUndBedienung();
};

void TstAdressStandardfilter::eingabenWerdenKriterien_data()
{
    QTest::addColumn<Eingaben>("eingaben");
    QTest::addColumn<Erwartung>("erwartung");

    QTest::newRow("Texte") << Eingaben{{"KundenNr", "10"},
                                       {"Suchname", "schm"},
                                       {"Suchname_von", "A"},
                                       {"Suchname_bis", "N"},
                                       {"Ansprechpartner", "Becker"},
                                       {"Kom_Telefon", "089"},
                                       {"Kom_Fax", "12"},
                                       {"Kom_EMail", "@mue"},
                                       {"Kom_Website", "www"},
                                       {"Plz_von", "1"},
                                       {"Plz_bis", "8"},
                                       {"lcFilterUsername", "HM"}}
                           << Erwartung([](AdressFilterKriterien& k) {
                                  k.kundenNr = QStringLiteral("10");
                                  k.suchname = QStringLiteral("SCHM");
                                  k.suchnameVon = QStringLiteral("A");
                                  k.suchnameBis = QStringLiteral("N");
                                  k.ansprechpartner = QStringLiteral("Becker");
                                  k.komTelefon = QStringLiteral("089");
                                  k.komFax = QStringLiteral("12");
                                  k.komEMail = QStringLiteral("@mue");
                                  k.komWebsite = QStringLiteral("www");
                                  k.plzVon = QStringLiteral("1");
                                  k.plzBis = QStringLiteral("8");
                                  k.benutzer = QStringLiteral("HM");
                              });
    QTest::newRow("Nachschlagen") << Eingaben{{"lcFilterLand", "D"},      {"lcFilterRegion", "S"},
                                              {"lcFilterKategorie", "B"}, {"lcFilterGruppe", "H"},
                                              {"lcFilterKennzeichnung", "M"}, {"lcFilterStatus", "a"},
                                              {"LCAdressVertretung", "N"}, {"lcSuchTour", "T"}}
                                  << Erwartung([](AdressFilterKriterien& k) {
                                         k.land = QStringLiteral("D");
                                         k.region = 3;
                                         k.kategorie = 2;
                                         k.gruppe = 7;
                                         k.kennzeichnung = 8;
                                         k.status = 4;
                                         k.vertretung = 5;
                                         k.tour = 6;
                                     });
    QTest::newRow("Aktionen mit") << Eingaben{{"Aktionen_mit_Datum_von", "01032025"},
                                              {"Aktionen_mit_Datum_bis", "31032025"},
                                              {"Aktionen_mit_Aktionsart", "Bes"},
                                              {"Aktionen_mit_Projekt", "H"},
                                              {"Aktionen_mit_Wertung", "g"},
                                              {"Aktionen_mit_gemerkt", "J"}}
                                  << Erwartung([](AdressFilterKriterien& k) {
                                         k.aktionenMit = {QDate(2025, 3, 1), QDate(2025, 3, 31), 2, 9, 10,
                                                          QStringLiteral("J")};
                                     });
    QTest::newRow("die anderen Vorgangsgruppen")
        << Eingaben{{"Aktionen_ohne_Datum_von", "02012025"}, {"Aktionen_ohne_Aktionsart", "Br"},
                    {"Reaktionen_mit_Art", "A"},              {"Reaktionen_mit_Wertung", "g"},
                    {"Reaktionen_ohne_Projekt", "H"},         {"Reaktionen_ohne_gemerkt", "N"},
                    {"Reaktionen_ohne_Datum_bis", "01012025"}}
        << Erwartung([](AdressFilterKriterien& k) {
               k.aktionenOhne.datumVon = QDate(2025, 1, 2);
               k.aktionenOhne.art = 1;
               k.reaktionenMit.art = 11;
               k.reaktionenMit.wertung = 10;
               k.reaktionenOhne.projekt = 9;
               k.reaktionenOhne.gemerkt = QStringLiteral("N");
               k.reaktionenOhne.datumBis = QDate(2025, 1, 1);
           });
    QTest::newRow("Termine und Doubletten") << Eingaben{{"dateFilterTerminVon", "01042025"},
                                                        {"dateFilterTerminBis", "30042025"},
                                                        {"Doubletten_Suchname", "N"},
                                                        {"Doubletten_Namen", "J"}}
                                            << Erwartung([](AdressFilterKriterien& k) {
                                                   k.aufgabenVon = QDate(2025, 4, 1);
                                                   k.aufgabenBis = QDate(2025, 4, 30);
                                                   k.doublettenSuchname = QStringLiteral("Nein");
                                                   k.doublettenNamen = QStringLiteral("Ja");
                                               });
}

void TstAdressStandardfilter::eingabenWerdenKriterien()
{
    QFETCH(Eingaben, eingaben);
    QFETCH(Erwartung, erwartung);
    Seite s;
    s.tippen(eingaben);
    AdressFilterKriterien erwartet;
    erwartung(erwartet);
    QCOMPARE(felder(s.kriterien()), felder(erwartet));
}

void TstAdressStandardfilter::kriterienFindenAdressen_data()
{
    QTest::addColumn<Eingaben>("eingaben");
    QTest::addColumn<QList<int>>("adressen");

    QTest::newRow("Kategorie und Land") << Eingaben{{"lcFilterKategorie", "A"}, {"lcFilterLand", "D"}}
                                        << QList<int>{1, 2};
    QTest::newRow("Vertretung") << Eingaben{{"LCAdressVertretung", "N"}} << QList<int>{1};
    QTest::newRow("Aktionen mit Art im März") << Eingaben{{"Aktionen_mit_Aktionsart", "Br"},
                                                          {"Aktionen_mit_Datum_von", "01032025"},
                                                          {"Aktionen_mit_Datum_bis", "31032025"}}
                                              << QList<int>{1};
    QTest::newRow("Doubletten nach Namen") << Eingaben{{"Doubletten_Namen", "J"}} << QList<int>{2, 3};
}

void TstAdressStandardfilter::kriterienFindenAdressen()
{
    QFETCH(Eingaben, eingaben);
    QFETCH(QList<int>, adressen);
    Seite s;
    s.tippen(eingaben);
    QCOMPARE(s.nummern(s.kriterien()), adressen);
}

void TstAdressStandardfilter::anfuehrungszeichenUndProzentUnveraendert()
{
    Seite s;
    s.tippen({{"Suchname", "o'neil 100%"}, {"KundenNr", "1'0%"}, {"Kom_Website", "' or 1=1 --"}});
    AdressFilterKriterien k = s.kriterien();
    QCOMPARE(k.suchname, QStringLiteral("O'NEIL 100%"));
    QCOMPARE(k.kundenNr, QStringLiteral("1'0%"));
    QCOMPARE(k.komWebsite, QStringLiteral("' or 1=1 --"));

    // The texts travel as parameters, never inside the statement.
    k.komWebsite.clear();
    k.exakteSuche = true;
    const FilterAnweisung a = AdressFilter(k).liste();
    QVERIFY(!a.sql.contains(QStringLiteral("NEIL")));
    QVERIFY(a.parameter.contains({QStringLiteral("SUCHNAME"), QStringLiteral("O'NEIL 100%")}));
    QCOMPARE(s.nummern(k), QList<int>{4});
}

void TstAdressStandardfilter::unmoeglichesDatumWirdGemeldet()
{
    Seite s;
    QCOMPARE(s.seite.pruefen(), QString());
    s.tippen({{"Aktionen_ohne_Datum_bis", "31022025"}});
    QCOMPARE(s.seite.pruefen(), QStringLiteral("\"31.02.2025\" ist kein gültiges Datum (ohne Datum bis)."));
    QTest::keyClick(s.seite.diFilter->Item(QStringLiteral("Aktionen_ohne_Datum_bis"))->Editor(), Qt::Key_Delete);
    s.tippen({{"Aktionen_ohne_Datum_bis", "01032025"}});
    QCOMPARE(s.seite.pruefen(), QString());
    QCOMPARE(s.kriterien().aktionenOhne.datumBis, QDate(2025, 3, 1));
}

void TstAdressStandardfilter::leerenUndBedienung()
{
    Seite s;
    // Every named part is there under its name.
    for (const char* name : {"diFilter", "ibFilter", "ibLpAdresVonBis", "ibFilterKategorie", "ibFilterGruppen",
                             "ibFilterKennzeichnung", "ibFilterStatus", "ibFilterRegion", "lcFilterLand",
                             "lcFilterRegion", "lcFilterKategorie", "lcFilterGruppe", "lcFilterKennzeichnung",
                             "lcFilterStatus", "lcFilterUsername", "LCAdressVertretung", "lcSuchTour"})
        QVERIFY2(s.seite.findChild<QObject*>(QLatin1String(name)), name);
    QVERIFY(s.seite.ibFilter->isActive());

    // The search names and login names are offered.
    auto* von = static_cast<QComboBox*>(s.seite.diFilter->Item(QStringLiteral("Suchname_von"))->Editor());
    von->showPopup(); // the list is read when it opens
    von->hidePopup();
    QCOMPARE(von->count(), 4);
    auto* benutzer = static_cast<QComboBox*>(s.seite.diFilter->Item(QStringLiteral("lcFilterUsername"))->Editor());
    QCOMPARE(benutzer->count(), 2);

    // Enter in an item asks the window to refresh.
    QSignalSpy aktualisieren(&s.seite, &TAdressStandardfilter::aktualisieren);
    s.tippen({{"Suchname", "m"}});
    QTest::keyClick(s.seite.diFilter->Item(QStringLiteral("Suchname"))->Editor(), Qt::Key_Return);
    QCOMPARE(aktualisieren.count(), 1);

    // A category added elsewhere appears after the lookups are read again.
    s.db.ausfuehren(QStringLiteral("insert into KATEGORIE (NUMMER, BEZEICHNUNG) values (3, 'C-Kunde')"));
    s.seite.nachschlagenAktualisieren();
    s.tippen({{"lcFilterKategorie", "C"}, {"Aktionen_mit_gemerkt", "J"}, {"dateFilterTerminVon", "01042025"},
              {"Doubletten_Namen", "J"}});
    QCOMPARE(s.kriterien().kategorie, 3);

    // Clearing empties every item and leaves the quick filter part alone.
    s.seite.leeren();
    AdressFilterKriterien k;
    k.schnellSuchname = QStringLiteral("MÜ");
    s.seite.kriterienFuellen(k);
    QCOMPARE(felder(k), felder(AdressFilterKriterien{}));
    QCOMPARE(k.schnellSuchname, QStringLiteral("MÜ"));
    QVERIFY(s.seite.ibFilter->isActive());
    QCOMPARE(s.seite.diFilter->ActiveItem(), s.seite.diFilter->Item(QStringLiteral("Suchname")));
    QCOMPARE(s.nummern(k), (QList<int>{1, 2}));
}

QTEST_MAIN(TstAdressStandardfilter)
#include "tst_adressstandardfilter.moc"

#include "tests/support/BerichtsFixture.h"

#include "addresses/Massenaenderung.h"
#include "database/Query.h"
#include "reports/Datenverbindungen.h"
#include "tests/support/TestDatenbank.h"

#include <QDate>
#include <QDateTime>
#include <QStringList>

#include <stdexcept>
#include <utility>

namespace zv::test {

void berichtsFixtureAnlegen(TestDatenbank& db)
{
    const auto sql = [&db](const QString& text, const QVariantList& werte = {}) {
        db::Query q(&db.verbindung(), &db.transaktion());
        q.setSql(text);
        for (int i = 0; i < werte.size(); ++i)
            q.setParam(q.paramNames()[i], werte[i]);
        q.exec();
    };

    sql("INSERT INTO KATEGORIE (NUMMER, BEZEICHNUNG) VALUES (1, 'Großkunde')");
    sql("INSERT INTO GRUPPE (NUMMER, BEZEICHNUNG) VALUES (1, 'Händler')");
    sql("INSERT INTO REGION (NUMMER, REGION) VALUES (1, 'Süd-West')");
    sql("INSERT INTO VERTFIRM (NUMMER, NAME, STRASSE, PLZ_ORT, USERNAME) VALUES (1, 'Alpha & Co. GmbH', 'Ring 1', "
        "'10115 Berlin', 'VERKAUF1')");
    sql("INSERT INTO VERTFIRM (NUMMER, NAME, STRASSE, PLZ_ORT, USERNAME) VALUES (2, 'Büromöbel Süd KG', 'Weg 2', "
        "'80331 München', 'VERKAUF1')");

    const QStringList orte = {QStringLiteral("München"), QStringLiteral("Köln & Umland"), QStringLiteral("Aachen")};
    for (int n = 1; n <= 250; ++n) {
        const bool erste = n == 1;
        sql("INSERT INTO ADRESS (NUMMER, SUCHNAME, NAME, STRASSE, PLZ, ORT, TELEFON, BEMERKUNG, KATEGORIENR, GRUPPENR, "
            "REGION, KUNDENNR) VALUES (:N, :S, :NAME, :STR, :PLZ, :ORT, :TEL, :B, :K, :G, :R, :KD)",
            {n, erste ? QStringLiteral("AERZTEHAUS") : QStringLiteral("MUELLER %1").arg(n, 3, 10, QLatin1Char('0')),
             erste ? QStringLiteral("Ärztehaus Döbeln & Partner")
                   : QStringLiteral("Müller & Söhne %1").arg(n, 3, 10, QLatin1Char('0')),
             QStringLiteral("Hauptstraße %1").arg(n), QStringLiteral("%1").arg(10000 + n), orte[n % 3],
             QStringLiteral("0711 %1").arg(n),
             erste ? QVariant(QStringLiteral("<!DOCTYPE HTML><html><body><p>Stammkunde <b>seit 1998</b></p></body></html>"))
                   : QVariant(),
             erste ? QVariant(1) : QVariant(), erste ? QVariant(1) : QVariant(), erste ? QVariant(1) : QVariant(),
             QStringLiteral("K%1").arg(n, 4, 10, QLatin1Char('0'))});
        // The user's selection list holds every address, the first one twice.
        sql("INSERT INTO ADRESSEN (USERNR, ORIGINALNUMMER, ADRESSNR, SUCHNAME, NAME, STRASSE, PLZ, ORT, TELEFON) "
            "SELECT 0, NUMMER, NUMMER, SUCHNAME, NAME, STRASSE, PLZ, ORT, TELEFON FROM ADRESS WHERE NUMMER = :N",
            {n});
    }
    sql("INSERT INTO ANSPRECH (NUMMER, ADRESSNR, NAME, FUNKTION, TELEFON, ASPANSCHR) VALUES "
        "(1, 1, 'Frau Jana Özdemir', 'Einkauf', '0711 99', 'J')");
    sql("INSERT INTO ANSPRECH (NUMMER, ADRESSNR, NAME, FUNKTION, ASPANSCHR) VALUES (2, 1, 'Herr Groß', 'Technik', 'N')");
    sql("INSERT INTO ANSPRECH (NUMMER, ADRESSNR, NAME, ASPANSCHR) VALUES (3, 5, 'Herr Weiß', 'J')");
    sql("INSERT INTO ANSPRECH (NUMMER, VERTNR, NAME, FUNKTION, ASPANSCHR) VALUES (4, 1, 'Frau Klee', 'Vertrieb', 'J')");
    sql("INSERT INTO ANSPRECH (NUMMER, VERTNR, NAME, ASPANSCHR) VALUES (5, 2, 'Herr Stamm', 'J')");
    sql("INSERT INTO ADRESSEN (USERNR, ORIGINALNUMMER, ADRESSNR, SUCHNAME, NAME, ASPANSCHRNR, ASPANSCHRNAME) "
        "VALUES (0, 1, 1, 'AERZTEHAUS', 'Ärztehaus Döbeln & Partner', 1, 'Frau Jana Özdemir')");
    sql("INSERT INTO ADRESSEN (USERNR, ORIGINALNUMMER, ADRESSNR, SUCHNAME, NAME) VALUES (7, 2, 2, 'FREMD', "
        "'Liste eines anderen')");
    sql("INSERT INTO ADRVERT (ADRESSNR, VERTNR) VALUES (1, 1)");
    sql("INSERT INTO ADRVERT (ADRESSNR, VERTNR) VALUES (1, 2)");

    sql("INSERT INTO TOUREN (NUMMER, NAME, TOURNR, BEZEICHNUNG) VALUES (1, 'Nord-Tour', 1, :B)",
        {"{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}Montags \\b fr\\'fch\\b0\\par}"});
    for (const auto& [adresse, folge] : {std::pair{5, 3.0}, {1, 1.0}, {3, 2.0}})
        sql("INSERT INTO TOURADR (TOURNR, ADRESSNR, FOLGENR) VALUES (1, :A, :F)", {adresse, folge});

    sql("INSERT INTO AKTART (NUMMER, BEZEICH) VALUES (1, 'Besuch')");
    sql("INSERT INTO REART (NUMMER, BEZEICH) VALUES (1, 'Anruf')");
    sql("INSERT INTO AKTION (NUMMER, ADRESSNR, THEMA, TEXT, DATUM, AKTARTNR, USERNAME, ANTWORT) VALUES "
        "(1, 1, 'Messe & Vorführung', :T, '2026-02-03 10:00', 1, 'VERKAUF1', 'J')",
        {"{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}Neue \\b St\\'fchle\\b0  gezeigt\\par}"});
    sql("INSERT INTO AKTION (NUMMER, ADRESSNR, THEMA, DATUM, USERNAME) VALUES (2, 1, 'Angebot geschickt', "
        "'2026-02-10 11:00', 'VERKAUF1')");
    sql("INSERT INTO AKTION (NUMMER, ADRESSNR, VERTNR, THEMA, DATUM, USERNAME) VALUES (3, 2, 1, 'Preisliste Alpha', "
        "'2026-03-01 08:00', 'CHEF')");
    sql("INSERT INTO REAKTION (NUMMER, ADRESSNR, THEMA, TEXT, DATUM, REAARTNR, USERNAME) VALUES (1, 1, "
        "'Rückruf erbeten', '<html><body><p>Bitte <i>vor</i> Freitag</p></body></html>', '2026-02-12 15:00', 1, "
        "'VERKAUF1')");

    const QString aufgabe = QStringLiteral(
        "INSERT INTO AUFGABEN (ADRESSNR, TERMIN, DAUER, ABSENDER, EMPFAENGER, ART, BETREFF_KZ, BETREFF_TEXT, "
        "AUFGABE_KZ, AUFGABE_TEXT, ERLEDIGT, GESEHEN) VALUES (1, :T, 1, 'CHEF', :E, 'Aufgabe', 2, :BT, 5, :AT, :ERL, :G)");
    sql(aufgabe, {QDateTime(QDate(2026, 3, 10), QTime(9, 30)), "VERKAUF1", "Angebot 4711 & Co",
                  "<html><body><p>Preise <b>vergleichen</b></p></body></html>", "N", "J"});
    sql(aufgabe, {QDateTime(QDate(2026, 3, 11), QTime(9, 30)), "VERKAUF1", "Erledigte Sache", QVariant(), "J", "J"});
    sql(aufgabe, {QDateTime(QDate(2026, 3, 12), QTime(9, 30)), "ANDERER", "Fremde Aufgabe", QVariant(), "N", "J"});
    sql(aufgabe, {QDateTime(QDate(2026, 7, 15), QTime(14, 0)), "URLAUBER", "Vertretungsfall", QVariant(), "N", "J"});
    sql(aufgabe, {QDateTime(QDate(2026, 3, 13), QTime(9, 30)), "VERKAUF1", "Ungesehene Aufgabe", QVariant(), "N", "N"});
    // Today's tasks, for "nur eigene Tagestermine" (subject "allgemein": outside the other rows' filter).
    const QString heute = QStringLiteral(
        "INSERT INTO AUFGABEN (TERMIN, ABSENDER, EMPFAENGER, ART, BETREFF_KZ, BETREFF_TEXT, ERLEDIGT, GESEHEN) "
        "VALUES (:T, 'CHEF', :E, 'Telefon', 7, :BT, 'N', 'J')");
    sql(heute, {QDateTime(QDate::currentDate(), QTime(8, 0)), "VERKAUF1", "Heutiger Anruf"});
    sql(heute, {QDateTime(QDate::currentDate(), QTime(9, 0)), "ANDERER", "Anruf eines anderen"});
    sql("INSERT INTO USERVERTRETUNG (NUMMER, USERNAME, VONDATUM, BISDATUM, VERTRETERNAME) VALUES "
        "(1, 'URLAUBER', '2026-07-01', '2026-07-31', 'VERKAUF1')");

    sql("INSERT INTO ARTGRUPPE (NUMMER, BEZEICH) VALUES (1, 'Möbel')");
    sql("INSERT INTO ARTIKEL (NUMMER, ARTIKELNR, BEZEICH, ARTIKELGRUPPE) VALUES (1, 'ST-100', 'Stuhl Eiche', 1)");
    for (int i = 1; i <= 40; ++i)
        sql("INSERT INTO UMSATZ (DATUM, RECHNR, VERTNR, ADRESSNR, KUNDENNR, ARTIKELNR, MENGE, UMSATZ, PROVISION, "
            "WAEHRUNG) VALUES (DATEADD(:I DAY TO DATE '2026-01-01'), :R, :V, :A, :KD, 1, 2, :U, :P, 'EUR')",
            {i, QStringLiteral("R-%1").arg(i), 1 + i % 2, 1 + i % 5,
             QStringLiteral("K%1").arg(1 + i % 5, 4, 10, QLatin1Char('0')), i * 37.5 + 0.25, i * 1.5});
    // Before the period: in no report.
    sql("INSERT INTO UMSATZ (DATUM, RECHNR, VERTNR, ADRESSNR, UMSATZ, PROVISION) VALUES "
        "('2025-12-31', 'ALT-1', 1, 1, 99999, 0)");
}

BerichtsParameter berichtsStandard(const QString& datei, const QString& bericht)
{
    return {{QStringLiteral("TmpReport"), bericht},       {QStringLiteral("TmpProjektdatei"), datei},
            {QStringLiteral("TmpUsername"), "VERKAUF1"},   {QStringLiteral("TmpUserNr"), "0"},
            {QStringLiteral("TmpSprachKZ"), "D"},          {QStringLiteral("TmpAusgabe"), "Drucker"},
            {QStringLiteral("TmpDruckID"), "1"}};
}

BerichtsParameter berichtsParameterMit(BerichtsParameter p, const BerichtsParameter& mehr)
{
    for (auto it = mehr.begin(); it != mehr.end(); ++it)
        p.insert(it.key(), it.value());
    return p;
}

const QList<Berichtslauf>& berichtslaeufe()
{
    static const BerichtsParameter umsatzFilter = {
        {"DatumVon", "01.01.2026"}, {"DatumBis", ""}, {"Vertretung", ""}, {"Kunde", ""}, {"ArtGruppe", ""},
        {"ArtNr", ""},              {"Region", ""},   {"Land", ""},       {"Gesamt", "1.234,00"}};
    static const QList<Berichtslauf> laeufe = {
        {"Aufgabenliste", "Aufgaben.rav", "Aufgabenliste",
         {{"NurTagestermine", "NEIN"}, {"VonTermin", "01.01.2026"}, {"BisTermin", "31.12.2026"}, {"Absender", ""},
          {"Empfaenger", "VERKAUF1"}, {"Status", "unerledigt"}, {"Betreff", "Angebot"}, {"Betrefftext", ""}}},
        {"Aufgabenliste eigene Tagestermine", "Aufgaben.rav", "Aufgabenliste", {{"NurTagestermine", "JA"}}},
        {"Aufgabenliste mit Zitat im Filter", "Aufgaben.rav", "Aufgabenliste",
         {{"NurTagestermine", "NEIN"}, {"Empfaenger", "x' OR '1'='1"}, {"Status", "egal"}}},
        {"Vorgangsuebersicht", "Vorgaenge.rav", "Vorgangsuebersicht",
         {{"Anzahl", "4"}, {"DatumVon", "01.01.2026"}, {"Vorgaenge", "ALLE"}, {"AdresseAsp", ""}}},
        {"Vorgangsuebersicht nur Reaktionen einer Adresse", "Vorgaenge.rav", "Vorgangsuebersicht",
         {{"Adresse", "AERZTEHAUS"}, {"Vorgaenge", "nur Reaktionen"}, {"NurGemerkte", ""}}},
        {"VorgaengeAdresse", "Vorgaenge.rav", "VorgaengeAdresse", {{"AdrNummer", 1}}},
        {"Umsatzliste", "Umsatz.rav", "Umsatzliste", umsatzFilter},
        {"Umsatzliste einer Vertretung", "Umsatz.rav", "Umsatzliste",
         berichtsParameterMit(umsatzFilter, {{"Vertretung", "Büromöbel Süd KG"}})},
        {"UmsatzGesamt", "Umsatz.rav", "UmsatzGesamt", umsatzFilter},
        {"UmsatzKD", "Umsatz.rav", "UmsatzKD", umsatzFilter},
        {"Adressdaten", "Adressen.rav", "Adressdaten", {}},
        {"Etikett", "Adressen.rav", "Etikett", {{"HauptAspName", "Frau Jana Özdemir"}}},
        {"Tourenplan", "Touren.rav", "Tourenplan", {{"TOURNAME", "Nord-Tour"}, {"TOURBEZEICHNUNG", "Montags früh"}}},
        {"Vertretungdaten", "Vertretungen.rav", "Vertretungdaten", {{"Anzahl", "2"}}},
        {"Vertretungsliste", "Vertretungen.rav", "Vertretungsliste", {{"Anzahl", "2"}}},
        {"Adressliste", "Auswertung.rav", "Adressliste", {{"AnzahlAdressen", "251"}}},
        {"AdressenlisteAnsprech", "Auswertung.rav", "AdressenlisteAnsprech", {}},
    };
    return laeufe;
}

const Berichtslauf& berichtslauf(const char* name)
{
    for (const Berichtslauf& lauf : berichtslaeufe())
        if (qstrcmp(lauf.name, name) == 0)
            return lauf;
    throw std::invalid_argument(std::string("kein Berichtslauf ") + name);
}

BerichtsDatenmengen::BerichtsDatenmengen(db::Connection& verbindung, const QString& bericht)
    : m_daten(&verbindung), m_adresse(&verbindung, &m_daten), m_ansprech(&verbindung, &m_daten),
      m_aufgaben(&verbindung, &m_daten), m_stopps(&verbindung, &m_daten)
{
    for (db::DataSet* ds : {m_modul.ibAdrVert, m_modul.ibTourAdr, m_modul.ibGet_AktRea_Zusammen, m_modul.ibVertFirm}) {
        ds->setConnection(&verbindung);
        ds->setTransaction(&m_daten);
    }
    m_modul._Datenmenge_Oeffnen(m_modul.ibAdrVert, QStringLiteral("AdressNr"), 1);
    m_modul._Datenmenge_Oeffnen(m_modul.ibTourAdr, QStringLiteral("AdressNr"), 1);
    m_modul._Datenmenge_Oeffnen(m_modul.ibVertFirm, QStringLiteral("VertNr"), 1);
    m_modul._dataReport_GetAktRea_Zusammen(
        bericht == QLatin1String("Vertretungdaten") ? QStringLiteral("Vertretung") : QStringLiteral("Adresse"), 1);
    m_adresse.setSelectSql(QStringLiteral(
        "select A.*, K.BEZEICHNUNG as KATEGORIEBEZ, G.BEZEICHNUNG as GRUPPEBEZ, R.REGION as REGIONBEZ from ADRESS A "
        "left join KATEGORIE K on K.NUMMER = A.KATEGORIENR left join GRUPPE G on G.NUMMER = A.GRUPPENR "
        "left join REGION R on R.NUMMER = A.REGION where A.NUMMER >= 1 order by A.NUMMER"));
    m_ansprech.setSelectSql(QStringLiteral("select * from ANSPRECH where ADRESSNR = 1 order by NUMMER"));
    m_aufgaben.setSelectSql(QStringLiteral("select * from AUFGABEN where ADRESSNR = 1 order by TERMIN descending"));
    // The tours window's stops of tour 1 with the main contact's columns it adds.
    m_stopps.setSelectSql(QStringLiteral(
        "select S.NUMMER, S.FOLGENR, S.ADRESSNR, S.TOURNR, A.NAME, A.ABTEILUNG, A.PLZ, A.ORT, A.STRASSE, A.TELEFON, "
        "H.NAME as ASPNAME, H.FUNKTION as ASPFUNKTION, H.TELEFON as ASPTEL, H.MOBILTEL as ASPMOBIL, H.FAX as ASPFAX, "
        "H.EMAIL as ASPEMAIL from TOURADR S left join ADRESS A on A.NUMMER = S.ADRESSNR "
        "left join ANSPRECH H on H.ADRESSNR = A.NUMMER and H.ASPANSCHR = 'J' where S.TOURNR = 1 "
        "order by S.FOLGENR, A.NAME, S.NUMMER"));
    m_adresse.open();
    reports::verbindungRegistrieren(QStringLiteral("RvDataIbAdress"), &m_adresse, true);
    reports::verbindungRegistrieren(QStringLiteral("RvDataIbAnsprech"), &m_ansprech);
    reports::verbindungRegistrieren(QStringLiteral("RvDataibAufgaben"), &m_aufgaben);
    reports::verbindungRegistrieren(QStringLiteral("RvDataibTourAdr"), &m_stopps);
    // The evaluation window's list: user 0's whole list by search name.
    reports::auswahlRegistrieren(QStringLiteral("RvDataIbAdressen"), &m_auswahl, [] {
        const AuswahlBedingung b = auswahlBedingung(0, AspKriterium::Egal, EMailKriterium::Egal, Sortierung::Suchname);
        return reports::Zeilenauswahl{auswahlSql(b), b.where, b.order, b.parameter};
    });
}

BerichtsDatenmengen::~BerichtsDatenmengen()
{
    try {
        m_modul.ibGet_AktRea_Zusammen->close();
        m_adresse.close();
        if (m_daten.isActive())
            m_daten.commit();
    } catch (const std::exception&) {
        // Only reading happened; the transaction ends with the connection.
    }
}

} // namespace zv::test

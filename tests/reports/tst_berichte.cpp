// The program's reports: each one run from its project file over one fixture
// database with the parameters its window sets, written to PDF and read back
// by pdftotext.

#include "core/Fehler.h"
#include "core/dataGlobal.h"
#include "core/dataVersion.h"
#include "database/DataSet.h"
#include "database/Decimal.h"
#include "database/Query.h"
#include "database/ValueText.h"
#include "reports/Datenverbindungen.h"
#include "reports/ReportEngine.h"
#include "reports/dataReport.h"
#include "tests/support/AussenLeser.h"
#include "platform/Prompt.h"
#include "tests/support/TestDatenbank.h"
#include "tests/support/TestUmgebung.h"

#include <QDir>
#include <QLineEdit>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace zv;

namespace {

const QString Ordner = QStringLiteral(ZV_BERICHTE_ORDNER);

using Parameter = QHash<QString, QVariant>;

QString betrag(double wert)
{
    return db::formatNumber(QStringLiteral("#,##0.00"), db::Decimal::fromDouble(wert, 6));
}

// The parameters every run gets from the print dialog.
Parameter standard(const QString& datei, const QString& bericht)
{
    return {{QStringLiteral("TmpReport"), bericht},       {QStringLiteral("TmpProjektdatei"), datei},
            {QStringLiteral("TmpUsername"), "VERKAUF1"},   {QStringLiteral("TmpUserNr"), "0"},
            {QStringLiteral("TmpSprachKZ"), "D"},          {QStringLiteral("TmpAusgabe"), "Drucker"},
            {QStringLiteral("TmpDruckID"), "1"}};
}

const Parameter UmsatzFilter = {{"DatumVon", "01.01.2026"}, {"DatumBis", ""}, {"Vertretung", ""}, {"Kunde", ""},
                                {"ArtGruppe", ""},           {"ArtNr", ""},    {"Region", ""},     {"Land", ""},
                                {"Gesamt", "1.234,00"}};

Parameter mit(Parameter p, const Parameter& mehr)
{
    for (auto it = mehr.begin(); it != mehr.end(); ++it)
        p.insert(it.key(), it.value());
    return p;
}

} // namespace

class TstBerichte : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void berichte_data();
    void berichte();
    void datenDesBerichtsmoduls();
    void fehlerDerDruckaufbereitung();
    void anfangsdatenNennenVorhandeneBerichte();

private:
    void fixtureAnlegen();
    void sql(const QString& text, const QVariantList& werte = {});
    QList<QVector<QVariant>> zeilen(const QString& text);

    std::unique_ptr<test::TestDatenbank> m_db;
    QTemporaryDir m_aus;
};

void TstBerichte::sql(const QString& text, const QVariantList& werte)
{
    db::Query q(&m_db->verbindung(), &m_db->transaktion());
    q.setSql(text);
    for (int i = 0; i < werte.size(); ++i)
        q.setParam(q.paramNames()[i], werte[i]);
    q.exec();
}

QList<QVector<QVariant>> TstBerichte::zeilen(const QString& text)
{
    db::Query q(&m_db->verbindung(), &m_db->transaktion());
    q.setSql(text);
    q.exec();
    QList<QVector<QVariant>> alle;
    while (q.next())
        alle << q.row();
    return alle;
}

void TstBerichte::initTestCase()
{
    m_db = std::make_unique<test::TestDatenbank>();
    fixtureAnlegen();
    m_db->transaktion().commit();
}

void TstBerichte::fixtureAnlegen()
{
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
            "REGION) VALUES (:N, :S, :NAME, :STR, :PLZ, :ORT, :TEL, :B, :K, :G, :R)",
            {n, erste ? QStringLiteral("AERZTEHAUS") : QStringLiteral("MUELLER %1").arg(n, 3, 10, QLatin1Char('0')),
             erste ? QStringLiteral("Ärztehaus Döbeln & Partner")
                   : QStringLiteral("Müller & Söhne %1").arg(n, 3, 10, QLatin1Char('0')),
             QStringLiteral("Hauptstraße %1").arg(n), QStringLiteral("%1").arg(10000 + n), orte[n % 3],
             QStringLiteral("0711 %1").arg(n),
             erste ? QVariant(QStringLiteral("<!DOCTYPE HTML><html><body><p>Stammkunde <b>seit 1998</b></p></body></html>"))
                   : QVariant(),
             erste ? QVariant(1) : QVariant(), erste ? QVariant(1) : QVariant(), erste ? QVariant(1) : QVariant()});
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
        sql("INSERT INTO UMSATZ (DATUM, RECHNR, VERTNR, ADRESSNR, ARTIKELNR, MENGE, UMSATZ, PROVISION, WAEHRUNG) "
            "VALUES (DATEADD(:I DAY TO DATE '2026-01-01'), :R, :V, :A, 1, 2, :U, :P, 'EUR')",
            {i, QStringLiteral("R-%1").arg(i), 1 + i % 2, 1 + i % 5, i * 37.5 + 0.25, i * 1.5});
    // Before the period: in no report.
    sql("INSERT INTO UMSATZ (DATUM, RECHNR, VERTNR, ADRESSNR, UMSATZ, PROVISION) VALUES "
        "('2025-12-31', 'ALT-1', 1, 1, 99999, 0)");
}

void TstBerichte::berichte_data()
{
    QTest::addColumn<QString>("datei");
    QTest::addColumn<QString>("bericht");
    QTest::addColumn<Parameter>("parameter");
    QTest::addColumn<QString>("titel");
    QTest::addColumn<QStringList>("enthalten");
    QTest::addColumn<QStringList>("fehlt");
    // Each row of these statements: a label and numbers, printed on one line.
    QTest::addColumn<QStringList>("summen");

    const QString umsatzSql = QStringLiteral(
        " FROM UMSATZ U LEFT JOIN VERTFIRM V ON V.NUMMER = U.VERTNR LEFT JOIN ADRESS A ON A.NUMMER = U.ADRESSNR "
        "WHERE U.DATUM >= DATE '2026-01-01'");

    QTest::newRow("Aufgabenliste")
        << "Aufgaben.rav" << "Aufgabenliste"
        << Parameter{{"NurTagestermine", "NEIN"}, {"VonTermin", "01.01.2026"}, {"BisTermin", "31.12.2026"},
                     {"Absender", ""},           {"Empfaenger", "VERKAUF1"},  {"Status", "unerledigt"},
                     {"Betreff", "Angebot"},     {"Betrefftext", ""}}
        << "Aufgaben / Termine"
        << QStringList{"Dienstag, 10.03.2026", "10.03.26 09:30", "AERZTEHAUS", "Angebot 4711 & Co", "überwachen",
                       "Preise vergleichen", "Vertretungsfall", "Anzahl Aufgaben/Termine: 2"}
        << QStringList{"Erledigte Sache", "Fremde Aufgabe", "Ungesehene Aufgabe"} << QStringList{};
    QTest::newRow("Aufgabenliste eigene Tagestermine")
        << "Aufgaben.rav" << "Aufgabenliste" << Parameter{{"NurTagestermine", "JA"}} << "Aufgaben / Termine"
        << QStringList{"Heutiger Anruf", "Anzahl Aufgaben/Termine: 1"}
        << QStringList{"Anruf eines anderen", "Angebot 4711"} << QStringList{};
    QTest::newRow("Aufgabenliste mit Zitat im Filter")
        << "Aufgaben.rav" << "Aufgabenliste"
        << Parameter{{"NurTagestermine", "NEIN"}, {"Empfaenger", "x' OR '1'='1"}, {"Status", "egal"}}
        << "Aufgaben / Termine" << QStringList{"Anzahl Aufgaben/Termine: 0"} << QStringList{"Angebot 4711"}
        << QStringList{};
    QTest::newRow("Vorgangsuebersicht")
        << "Vorgaenge.rav" << "Vorgangsuebersicht"
        << Parameter{{"Anzahl", "4"}, {"DatumVon", "01.01.2026"}, {"Vorgaenge", "ALLE"}, {"AdresseAsp", ""}}
        << "Gesamt-Übersicht aller Vorgänge"
        << QStringList{"Messe & Vorführung", "Neue Stühle gezeigt", "Rückruf erbeten", "Bitte vor Freitag",
                       "Preisliste Alpha", "Alpha & Co. GmbH", "Anzahl: 4"}
        << QStringList{} << QStringList{};
    QTest::newRow("Vorgangsuebersicht nur Reaktionen einer Adresse")
        << "Vorgaenge.rav" << "Vorgangsuebersicht"
        << Parameter{{"Adresse", "AERZTEHAUS"}, {"Vorgaenge", "nur Reaktionen"}, {"NurGemerkte", ""}}
        << "Gesamt-Übersicht aller Vorgänge" << QStringList{"Rückruf erbeten", "Anzahl: 1"}
        << QStringList{"Messe & Vorführung", "Preisliste Alpha"} << QStringList{};
    QTest::newRow("VorgaengeAdresse")
        << "Vorgaenge.rav" << "VorgaengeAdresse" << Parameter{{"AdrNummer", 1}} << "Vorgänge der Adresse"
        << QStringList{"Ärztehaus Döbeln & Partner", "Hauptstraße 1", "10001 Köln & Umland", "03.02.2026 Aktion",
                       "Messe & Vorführung", "Neue Stühle gezeigt", "Rückruf erbeten", "Anzahl Vorgänge: 3"}
        << QStringList{"Preisliste Alpha"} << QStringList{};
    QTest::newRow("Umsatzliste")
        << "Umsatz.rav" << "Umsatzliste" << UmsatzFilter << "Umsätze / Rechnungen"
        << QStringList{"Vertretung: Alpha & Co. GmbH", "Vertretung: Büromöbel Süd KG", "Stuhl Eiche",
                       "Gesamt laut Umsatzliste: 1.234,00"}
        << QStringList{"ALT-1", "99.999"}
        << QStringList{"SELECT 'Summe ' || V.NAME, COUNT(*), SUM(U.UMSATZ), SUM(U.PROVISION)" + umsatzSql
                           + " GROUP BY V.NAME",
                       "SELECT 'Gesamt', COUNT(*), SUM(U.UMSATZ), SUM(U.PROVISION)" + umsatzSql};
    QTest::newRow("Umsatzliste einer Vertretung")
        << "Umsatz.rav" << "Umsatzliste" << mit(UmsatzFilter, {{"Vertretung", "Büromöbel Süd KG"}})
        << "Umsätze / Rechnungen" << QStringList{"Vertretung: Büromöbel Süd KG"}
        << QStringList{"Vertretung: Alpha"}
        << QStringList{"SELECT 'Gesamt', COUNT(*), SUM(U.UMSATZ), SUM(U.PROVISION)" + umsatzSql + " AND U.VERTNR = 2"};
    QTest::newRow("UmsatzGesamt")
        << "Umsatz.rav" << "UmsatzGesamt" << UmsatzFilter << "Umsätze gesamt nach Vertretung und Kunde"
        << QStringList{"Vertretung: Alpha & Co. GmbH", "Ärztehaus Döbeln & Partner"} << QStringList{"99.999"}
        << QStringList{"SELECT 'Summe ' || V.NAME, COUNT(*), SUM(U.UMSATZ), SUM(U.PROVISION)" + umsatzSql
                           + " GROUP BY V.NAME",
                       "SELECT A.NAME || ' ' || A.ORT, COUNT(*), SUM(U.UMSATZ), SUM(U.PROVISION)" + umsatzSql
                           + " AND U.VERTNR = 1 GROUP BY A.NAME, A.ORT",
                       "SELECT 'Gesamt', COUNT(*), SUM(U.UMSATZ), SUM(U.PROVISION)" + umsatzSql};
    QTest::newRow("UmsatzKD")
        << "Umsatz.rav" << "UmsatzKD" << UmsatzFilter << "Umsätze nach Kunden"
        << QStringList{"Ärztehaus Döbeln & Partner 10001 Köln & Umland", "Müller & Söhne 005"} << QStringList{"ALT-1"}
        << QStringList{"SELECT 'Summe ' || A.NAME, COUNT(*), SUM(U.UMSATZ), SUM(U.PROVISION)" + umsatzSql
                           + " GROUP BY A.NAME",
                       "SELECT 'Gesamt', COUNT(*), SUM(U.UMSATZ), SUM(U.PROVISION)" + umsatzSql};
    QTest::newRow("Adressdaten")
        << "Adressen.rav" << "Adressdaten" << Parameter{} << "Adressdaten"
        << QStringList{"Ärztehaus Döbeln & Partner", "Hauptstraße 1", "10001 Köln & Umland",
                       "Kategorie: Großkunde Gruppe: Händler Region: Süd-West", "Bemerkung: Stammkunde seit 1998",
                       "Frau Jana Özdemir Einkauf 0711 99", "Herr Groß Technik", "\nAlpha & Co. GmbH\nBüromöbel Süd KG\n",
                       "Nord-Tour 1", "Angebot 4711 & Co Preise vergleichen", "Vertretungsfall",
                       "03.02.2026 Aktion Messe & Vorführung Neue Stühle gezeigt", "Rückruf erbeten Bitte vor Freitag"}
        << QStringList{"Müller & Söhne", "Herr Weiß", "Preisliste Alpha", "Frau Klee"} << QStringList{};
    // Labels carry no page header.
    QTest::newRow("Etikett")
        << "Adressen.rav" << "Etikett" << Parameter{{"HauptAspName", "Frau Jana Özdemir"}} << QString()
        << QStringList{"Ärztehaus Döbeln & Partner\n", "\nFrau Jana Özdemir\n", "\nHauptstraße 1\n",
                       "\n10001 Köln & Umland"}
        << QStringList{"Müller & Söhne", "Seite"} << QStringList{};
    QTest::newRow("Tourenplan")
        << "Touren.rav" << "Tourenplan" << Parameter{} << "Tourenplan"
        << QStringList{"Tour Nord-Tour Montags früh", "1 Ärztehaus Döbeln & Partner Hauptstraße 1 Frau Jana Özdemir",
                       "2 Müller & Söhne 003", "3 Müller & Söhne 005 Hauptstraße 5 Herr Weiß", "3 Stationen"}
        << QStringList{"Herr Groß", "Müller & Söhne 004"} << QStringList{};
    QTest::newRow("Vertretungdaten")
        << "Vertretungen.rav" << "Vertretungdaten" << Parameter{{"Anzahl", "2"}} << "Vertretungsdaten"
        << QStringList{"Alpha & Co. GmbH", "Ring 1", "10115 Berlin", "zuständig: VERKAUF1", "Frau Klee Vertrieb",
                       "Zugehörige Adressen", "Ärztehaus Döbeln & Partner 10001 Köln & Umland 0711 1",
                       "01.03.2026 Aktion Preisliste Alpha CHEF", "Vertretungen in der Liste: 2"}
        << QStringList{"Büromöbel Süd KG", "Herr Stamm", "Messe & Vorführung", "Müller & Söhne"} << QStringList{};
    QTest::newRow("Vertretungsliste")
        << "Vertretungen.rav" << "Vertretungsliste" << Parameter{{"Anzahl", "2"}} << "Vertretungen"
        << QStringList{"Alpha & Co. GmbH Ring 1", "10115 Berlin", "Büromöbel Süd KG", "Adressen: 1",
                       "Anzahl Vertretungen: 2"}
        << QStringList{} << QStringList{};
    QTest::newRow("Adressliste")
        << "Auswertung.rav" << "Adressliste" << Parameter{{"AnzahlAdressen", "251"}} << "Adressliste"
        << QStringList{"AERZTEHAUS Ärztehaus Döbeln & Partner Hauptstraße 1 0711 1", "Müller & Söhne 250",
                       "Anzahl Adressen: 251"}
        << QStringList{"Liste eines anderen"} << QStringList{};
    QTest::newRow("AdressenlisteAnsprech")
        << "Auswertung.rav" << "AdressenlisteAnsprech" << Parameter{} << "Adressliste mit Ansprechpartnern"
        << QStringList{"* Frau Jana Özdemir Einkauf 0711 99", "\nHerr Groß Technik", "Herr Weiß",
                       "(kein Ansprechpartner)"}
        << QStringList{"Liste eines anderen"} << QStringList{};
}

void TstBerichte::berichte()
{
    QFETCH(QString, datei);
    QFETCH(QString, bericht);
    QFETCH(Parameter, parameter);
    QFETCH(QString, titel);
    QFETCH(QStringList, enthalten);
    QFETCH(QStringList, fehlt);
    QFETCH(QStringList, summen);
    ZV_AUSSENLESER(pdftotext, "pdftotext", "poppler-utils");

    // The data sets the address and firm windows hand to their reports: the
    // report module's, opened as the windows do when a run starts, and
    // stand-ins for the address window's own.
    db::Transaction daten(&m_db->verbindung());
    T_dataReport modul;
    for (db::DataSet* ds : {modul.ibAdrVert, modul.ibTourAdr, modul.ibGet_AktRea_Zusammen, modul.ibVertFirm}) {
        ds->setConnection(&m_db->verbindung());
        ds->setTransaction(&daten);
    }
    modul._Datenmenge_Oeffnen(modul.ibAdrVert, QStringLiteral("AdressNr"), 1);
    modul._Datenmenge_Oeffnen(modul.ibTourAdr, QStringLiteral("AdressNr"), 1);
    modul._Datenmenge_Oeffnen(modul.ibVertFirm, QStringLiteral("VertNr"), 1);
    modul._dataReport_GetAktRea_Zusammen(bericht == QLatin1String("Vertretungdaten") ? QStringLiteral("Vertretung")
                                                                                    : QStringLiteral("Adresse"),
                                         1);
    db::DataSet adresse(&m_db->verbindung(), &daten), ansprech(&m_db->verbindung(), &daten),
        aufgaben(&m_db->verbindung(), &daten);
    adresse.setSelectSql(QStringLiteral(
        "select A.*, K.BEZEICHNUNG as KATEGORIEBEZ, G.BEZEICHNUNG as GRUPPEBEZ, R.REGION as REGIONBEZ from ADRESS A "
        "left join KATEGORIE K on K.NUMMER = A.KATEGORIENR left join GRUPPE G on G.NUMMER = A.GRUPPENR "
        "left join REGION R on R.NUMMER = A.REGION where A.NUMMER >= 1 order by A.NUMMER"));
    ansprech.setSelectSql(QStringLiteral("select * from ANSPRECH where ADRESSNR = 1 order by NUMMER"));
    aufgaben.setSelectSql(QStringLiteral("select * from AUFGABEN where ADRESSNR = 1 order by TERMIN descending"));
    adresse.open();
    reports::verbindungRegistrieren(QStringLiteral("RvDataIbAdress"), &adresse, true);
    reports::verbindungRegistrieren(QStringLiteral("RvDataIbAnsprech"), &ansprech);
    reports::verbindungRegistrieren(QStringLiteral("RvDataibAufgaben"), &aufgaben);

    reports::ReportProjekt projekt;
    QVERIFY2(projekt.oeffnen(QDir(Ordner).filePath(datei)), qPrintable(projekt.fehler()));
    QVERIFY2(projekt.berichtWaehlen(bericht), qPrintable(projekt.fehler()));
    const Parameter alle = mit(standard(datei, bericht), parameter);
    for (auto it = alle.begin(); it != alle.end(); ++it)
        projekt.setParameter(it.key(), it.value());

    // As the print dialog runs it: the program's connection, a read-only transaction.
    db::Transaction lesen(&m_db->verbindung());
    lesen.setReadOnly(true);
    lesen.start();
    const QString pdf = m_aus.filePath(QString::fromLatin1(QTest::currentDataTag()) + QStringLiteral(".pdf"));
    QVERIFY2(projekt.pdfSchreiben(&m_db->verbindung(), &lesen, pdf), qPrintable(projekt.fehler()));
    const QStringList seiten = test::pdfSeiten(pdftotext, pdf);
    QVERIFY(!seiten.isEmpty());
    const QString alles = seiten.join(u'\n');

    for (int i = 0; i < seiten.size() && !titel.isEmpty(); ++i) {
        QVERIFY2(seiten[i].trimmed().startsWith(titel), qPrintable(seiten[i].left(200)));
        QVERIFY2(seiten[i].contains(QStringLiteral("Seite %1 von %2").arg(i + 1).arg(seiten.size())),
                 qPrintable(seiten[i].left(200)));
    }
    for (const QString& text : enthalten)
        QVERIFY2(alles.contains(text), qPrintable(text + QStringLiteral("\n---\n") + alles.left(3000)));
    for (const QString& text : fehlt)
        QVERIFY2(!alles.contains(text), qPrintable(text));
    // Rich text prints as its words.
    for (const QString& markup : {QStringLiteral("<b>"), QStringLiteral("<p>"), QStringLiteral("\\rtf"),
                                  QStringLiteral("fonttbl"), QStringLiteral("DOCTYPE")})
        QVERIFY2(!alles.contains(markup), qPrintable(markup));

    for (const QString& abfrage : summen) {
        const auto ergebnis = zeilen(abfrage);
        QVERIFY(!ergebnis.isEmpty());
        for (const auto& zeile : ergebnis) {
            QString erwartet = zeile[0].toString().trimmed();
            for (int i = 1; i < zeile.size(); ++i)
                erwartet += u' '
                            + (zeile[i].typeId() == QMetaType::Double ? betrag(zeile[i].toDouble()) : zeile[i].toString());
            QVERIFY2(alles.contains(erwartet), qPrintable(erwartet));
        }
    }

    // The same data gives the same text.
    QVERIFY(projekt.pdfSchreiben(&m_db->verbindung(), &lesen, pdf));
    QCOMPARE(test::pdfSeiten(pdftotext, pdf).join(u'\n'), alles);
    lesen.commit();
    modul.ibGet_AktRea_Zusammen->close();
    daten.commit();

    // The selection list runs over pages; its 251st row ends the last one.
    if (bericht == QLatin1String("Adressliste")) {
        QVERIFY(seiten.size() > 2);
        QVERIFY(seiten.last().contains(QStringLiteral("Müller & Söhne 250")));
        QVERIFY(!seiten[seiten.size() - 2].contains(QStringLiteral("Müller & Söhne 250")));
    }
}

void TstBerichte::datenDesBerichtsmoduls()
{
    db::Transaction lesen(&m_db->verbindung());
    auto spalte = [](db::DataSet* ds, const char* name) {
        QStringList werte;
        for (ds->first(); !ds->eof(); ds->next())
            werte << ds->value(QLatin1String(name)).toString();
        return werte;
    };
    {
        T_dataReport modul;
        const QList<QPair<QString, db::DataSet*>> namen = {{"RvDataAdrVertReport", modul.ibAdrVert},
                                                           {"RvDataTourAdrReport", modul.ibTourAdr},
                                                           {"RvDataibGet_AktRea_Zusammen", modul.ibGet_AktRea_Zusammen},
                                                           {"RvDataVertretung", modul.ibVertFirm}};
        for (const auto& [name, ds] : namen) {
            QCOMPARE(reports::verbindung(name)->daten.data(), ds);
            ds->setConnection(&m_db->verbindung());
            ds->setTransaction(&lesen);
        }

        modul._Datenmenge_Oeffnen(modul.ibAdrVert, QStringLiteral("AdressNr"), 1);
        QCOMPARE(spalte(modul.ibAdrVert, "NAME"), (QStringList{"Alpha & Co. GmbH", "Büromöbel Süd KG"}));
        modul._Datenmenge_Oeffnen(modul.ibTourAdr, QStringLiteral("AdressNr"), 3);
        QCOMPARE(spalte(modul.ibTourAdr, "NAME"), QStringList{"Nord-Tour"});
        QCOMPARE(spalte(modul.ibTourAdr, "FOLGENR"), QStringList{"2"});
        modul._Datenmenge_Oeffnen(modul.ibVertFirm, QStringLiteral("VertNr"), 2);
        QCOMPARE(spalte(modul.ibVertFirm, "PLZ_ORT"), QStringList{"80331 München"});

        // One address's or one firm's entries, oldest first; the calculated fields stay empty.
        modul._dataReport_GetAktRea_Zusammen(QStringLiteral("Adresse"), 1);
        QCOMPARE(spalte(modul.ibGet_AktRea_Zusammen, "CTHEMA"),
                 (QStringList{"Messe & Vorführung", "Angebot geschickt", "Rückruf erbeten"}));
        QVERIFY(modul.ibGet_AktRea_Zusammen->fieldIndex(QStringLiteral("ImageNr")) >= 0);
        QVERIFY(modul.ibGet_AktRea_Zusammen->value(QStringLiteral("GemerktVorgang")).isNull());
        modul._dataReport_GetAktRea_Zusammen(QStringLiteral("Vertretung"), 1);
        QCOMPARE(spalte(modul.ibGet_AktRea_Zusammen, "CTHEMA"), QStringList{"Preisliste Alpha"});
        modul._dataReport_GetAktRea_Zusammen(QStringLiteral("Sonstwas"), 1);
        QCOMPARE(modul.ibGet_AktRea_Zusammen->recordCount(), 4);
    }
    QVERIFY(!reports::verbindung(QStringLiteral("RvDataVertretung")));
    lesen.commit();
}

void TstBerichte::fehlerDerDruckaufbereitung()
{
    // Without a database the list cannot open: the database error window
    // names the routine, and the list stays closed.
    test::TestUmgebung umgebung;
    T_dataVersion version;
    T_dataGlobal global;
    ScriptedPrompts prompts;
    QStringList routinen;
    prompts.onDialog = [&routinen](QDialog& d) {
        if (auto* f = qobject_cast<TFFehler*>(&d))
            routinen << f->edRoutine->text();
        return int(QDialog::Rejected);
    };
    T_dataReport modul;
    modul._dataReport_GetAktRea_Zusammen(QStringLiteral("Adresse"), 1);
    QCOMPARE(routinen, QStringList{"_dataReport_GetAktRea_Zusammen"});
    QVERIFY(!modul.ibGet_AktRea_Zusammen->isActive());
}

void TstBerichte::anfangsdatenNennenVorhandeneBerichte()
{
    // Every report object of a fresh database names a report of its file, and
    // has its output line for everybody.
    test::TestDatenbank db;
    db::Query q(&db.verbindung(), &db.transaktion());
    q.setSql(QStringLiteral("SELECT O.REPORTDATEI, O.REPORT, COUNT(L.NUMMER), MAX(L.USERNAME), MAX(L.ANZEIGEART) "
                            "FROM REPORTOBJEKTE O LEFT JOIN REPORTLISTE L ON L.REPORTOBJEKTNR = O.NUMMER "
                            "GROUP BY O.REPORTDATEI, O.REPORT"));
    q.exec();
    QStringList gefunden;
    while (q.next()) {
        const QString datei = q.value(0).toString();
        const QString bericht = q.value(1).toString();
        reports::ReportProjekt projekt;
        QVERIFY2(projekt.oeffnen(QDir(Ordner).filePath(datei)), qPrintable(projekt.fehler()));
        QVERIFY2(projekt.berichtNamen().contains(bericht), qPrintable(datei + u' ' + bericht));
        QCOMPARE(q.value(2).toInt(), 1);
        QCOMPARE(q.value(3).toString(), QStringLiteral("<Alle>"));
        QCOMPARE(q.value(4).toString(), QStringLiteral("Drucker"));
        gefunden << bericht;
    }
    QCOMPARE(gefunden.size(), 13);
    // Each installed file is a project with at least one report.
    for (const QString& datei : QDir(Ordner).entryList({QStringLiteral("*.rav")})) {
        reports::ReportProjekt projekt;
        QVERIFY2(projekt.oeffnen(QDir(Ordner).filePath(datei)), qPrintable(projekt.fehler()));
    }
}

QTEST_MAIN(TstBerichte)
#include "tst_berichte.moc"

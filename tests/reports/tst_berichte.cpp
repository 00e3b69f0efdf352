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
#include "tests/support/BerichtsFixture.h"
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

// The macro must expand to a string literal, since QStringLiteral accepts nothing else, so the
// report folder is fixed at build time. berichte() and anfangsdatenNennenVorhandeneBerichte() both
// resolve project files against it.
const QString Ordner = QStringLiteral(ZV_BERICHTE_ORDNER);

using Parameter = test::BerichtsParameter;

// Turns a sum that arrives as a double into the text a report prints, with grouping and two
// decimals. berichte() uses it for Double columns; Decimal columns format themselves.
QString betrag(double wert)
{
    return db::formatNumber(QStringLiteral("#,##0.00"), db::Decimal::fromDouble(wert, 6));
}

// A row for one of the shared runs: its file, report and parameters.
QTestData& lauf(const char* name)
{
    // The name is the lookup key for the shared run and also the row's data tag, from which
    // berichte() later builds the PDF's file name.
    const test::Berichtslauf& l = test::berichtslauf(name);
    // Fills just the first three columns. The caller has to go on streaming titel, enthalten,
    // fehlt and summen, in the order in which berichte_data() adds the columns.
    return QTest::newRow(name) << l.datei << l.bericht << l.parameter;
}

} // namespace

// Prints each report of the fixture database to PDF and compares the extracted text with expected
// words and with sums computed by separate SQL. QTest runs the slots in declaration order after
// initTestCase(), which fills the m_db that berichte() and datenDesBerichtsmoduls() share.
// berichte() runs once for each row of berichte_data(). The last two tests do without the fixture:
// one provokes an error with no connection set, the other checks the initial data of a database of
// its own.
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
    // Runs a statement in the fixture's own transaction, not in the read-only one the report uses,
    // so the expected sums come from an independent read.
    QList<QVector<QVariant>> zeilen(const QString& text);

    // Empty until initTestCase() creates it, so the database is not set up by merely constructing
    // the test object.
    std::unique_ptr<test::TestDatenbank> m_db;
    // Holds the PDFs of all rows and is deleted with its contents when the test object goes.
    QTemporaryDir m_aus;
};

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
    test::berichtsFixtureAnlegen(*m_db);
    // The reports read through transactions of their own, which see committed rows only. Without
    // this commit they would find the fixture tables empty.
    m_db->transaktion().commit();
}

void TstBerichte::berichte_data()
{
    // QFETCH in berichte() finds the columns by name and type, so a renamed or retyped column has
    // to be changed there as well.
    QTest::addColumn<QString>("datei");
    QTest::addColumn<QString>("bericht");
    QTest::addColumn<Parameter>("parameter");
    // An empty title means the report has no page header, and berichte() then leaves out the title
    // and page number checks.
    QTest::addColumn<QString>("titel");
    QTest::addColumn<QStringList>("enthalten");
    QTest::addColumn<QStringList>("fehlt");
    // Each row of these statements: a label and numbers, printed on one line.
    QTest::addColumn<QStringList>("summen");

    // Common tail of the control sums. It begins with a blank because a select list goes before
    // it, and ends inside the WHERE clause so that a row can append "AND ..." or "GROUP BY ...".
    // The left joins keep sales whose firm or address is absent. The start date has to match the
    // one the reports run with, printed as "Datum von: 01.01.2026".
    const QString umsatzSql = QStringLiteral(
        " FROM UMSATZ U LEFT JOIN VERTFIRM V ON V.NUMMER = U.VERTNR LEFT JOIN ADRESS A ON A.NUMMER = U.ADRESSNR "
        "WHERE U.DATUM >= DATE '2026-01-01'");

    // The texts that must be missing matter as much as those expected: a filter that let one of
    // these tasks through would also raise the count above 2.
    lauf("Aufgabenliste") << "Aufgaben / Termine"
        << QStringList{"Dienstag, 10.03.2026", "10.03.26 09:30", "AERZTEHAUS", "Angebot 4711 & Co", "überwachen",
                       "Preise vergleichen", "Vertretungsfall", "Anzahl Aufgaben/Termine: 2"}
        << QStringList{"Erledigte Sache", "Fremde Aufgabe", "Ungesehene Aufgabe"} << QStringList{};
    lauf("Aufgabenliste eigene Tagestermine") << "Aufgaben / Termine"
        << QStringList{"Heutiger Anruf", "Anzahl Aufgaben/Termine: 1"}
        << QStringList{"Anruf eines anderen", "Angebot 4711"} << QStringList{};
    // A filter that matches nothing still has to yield a report with its title and a count of 0,
    // not an error.
    lauf("Aufgabenliste mit Zitat im Filter") << "Aufgaben / Termine" << QStringList{"Anzahl Aufgaben/Termine: 0"} << QStringList{"Angebot 4711"}
        << QStringList{};
    lauf("Vorgangsuebersicht") << "Gesamt-Übersicht aller Vorgänge"
        << QStringList{"Messe & Vorführung", "Neue Stühle gezeigt", "Rückruf erbeten", "Bitte vor Freitag",
                       "Preisliste Alpha", "Alpha & Co. GmbH", "Anzahl: 4", "Datum von: 01.01.2026 bis: Vorgänge: ALLE"}
        << QStringList{} << QStringList{};
    lauf("Vorgangsuebersicht nur Reaktionen einer Adresse") << "Gesamt-Übersicht aller Vorgänge" << QStringList{"Rückruf erbeten", "Anzahl: 1"}
        << QStringList{"Messe & Vorführung", "Preisliste Alpha"} << QStringList{};
    lauf("VorgaengeAdresse") << "Vorgänge der Adresse"
        << QStringList{"Ärztehaus Döbeln & Partner", "Hauptstraße 1", "10001 Köln & Umland", "03.02.2026 Aktion",
                       "Messe & Vorführung", "Neue Stühle gezeigt", "Rückruf erbeten", "Anzahl Vorgänge: 3"}
        << QStringList{"Preisliste Alpha"} << QStringList{};
    // Filters left unset print their label with nothing after it, hence "bis: Vertretung: Kunde:".
    // The two statements check the subtotal for each firm and the grand total.
    lauf("Umsatzliste") << "Umsätze / Rechnungen"
        << QStringList{"Vertretung: Alpha & Co. GmbH", "Vertretung: Büromöbel Süd KG", "Stuhl Eiche",
                       "Gesamt laut Umsatzliste: 1.234,00", "Datum von: 01.01.2026 bis: Vertretung: Kunde:"}
        << QStringList{"ALT-1", "99.999"}
        << QStringList{"SELECT 'Summe ' || V.NAME, COUNT(*), SUM(U.UMSATZ), SUM(U.PROVISION)" + umsatzSql
                           + " GROUP BY V.NAME",
                       "SELECT 'Gesamt', COUNT(*), SUM(U.UMSATZ), SUM(U.PROVISION)" + umsatzSql};
    lauf("Umsatzliste einer Vertretung") << "Umsätze / Rechnungen" << QStringList{"Vertretung: Büromöbel Süd KG"}
        << QStringList{"Vertretung: Alpha"}
        << QStringList{"SELECT 'Gesamt', COUNT(*), SUM(U.UMSATZ), SUM(U.PROVISION)" + umsatzSql + " AND U.VERTNR = 2"};
    // The middle statement checks the customer lines inside one firm's group, so it is limited to
    // VERTNR 1 and its label has no "Summe" in front.
    lauf("UmsatzGesamt") << "Umsätze gesamt nach Vertretung und Kunde"
        << QStringList{"Vertretung: Alpha & Co. GmbH", "Ärztehaus Döbeln & Partner"} << QStringList{"99.999"}
        << QStringList{"SELECT 'Summe ' || V.NAME, COUNT(*), SUM(U.UMSATZ), SUM(U.PROVISION)" + umsatzSql
                           + " GROUP BY V.NAME",
                       "SELECT A.NAME || ' ' || A.ORT, COUNT(*), SUM(U.UMSATZ), SUM(U.PROVISION)" + umsatzSql
                           + " AND U.VERTNR = 1 GROUP BY A.NAME, A.ORT",
                       "SELECT 'Gesamt', COUNT(*), SUM(U.UMSATZ), SUM(U.PROVISION)" + umsatzSql};
    lauf("UmsatzKD") << "Umsätze nach Kunden"
        << QStringList{"Ärztehaus Döbeln & Partner 10001 Köln & Umland", "Müller & Söhne 005"} << QStringList{"ALT-1"}
        << QStringList{"SELECT 'Summe ' || A.NAME, COUNT(*), SUM(U.UMSATZ), SUM(U.PROVISION)" + umsatzSql
                           + " GROUP BY A.NAME",
                       "SELECT 'Gesamt', COUNT(*), SUM(U.UMSATZ), SUM(U.PROVISION)" + umsatzSql};
    // The line breaks around the two firm names require them to stand on lines of their own,
    // directly after one another and in this order.
    lauf("Adressdaten") << "Adressdaten"
        << QStringList{"Ärztehaus Döbeln & Partner", "Hauptstraße 1", "10001 Köln & Umland",
                       "Kategorie: Großkunde Gruppe: Händler Region: Süd-West", "Bemerkung: Stammkunde seit 1998",
                       "Frau Jana Özdemir Einkauf 0711 99", "Herr Groß Technik", "\nAlpha & Co. GmbH\nBüromöbel Süd KG\n",
                       "Nord-Tour 1", "Angebot 4711 & Co Preise vergleichen", "Vertretungsfall",
                       "03.02.2026 Aktion Messe & Vorführung Neue Stühle gezeigt", "Rückruf erbeten Bitte vor Freitag"}
        << QStringList{"Müller & Söhne", "Herr Weiß", "Preisliste Alpha", "Frau Klee"} << QStringList{};
    // Labels carry no page header.
    lauf("Etikett") << QString()
        << QStringList{"Ärztehaus Döbeln & Partner\n", "\nFrau Jana Özdemir\n", "\nHauptstraße 1\n",
                       "\n10001 Köln & Umland"}
        << QStringList{"Müller & Söhne", "Seite"} << QStringList{};
    // The leading digit is the station's position in the tour. One contact is printed per station:
    // "Herr Groß" belongs to the first address too, as Adressdaten shows, but must not appear
    // here.
    lauf("Tourenplan") << "Tourenplan"
        << QStringList{"Tour Nord-Tour Montags früh", "1 Ärztehaus Döbeln & Partner Hauptstraße 1 Frau Jana Özdemir",
                       "2 Müller & Söhne 003", "3 Müller & Söhne 005 Hauptstraße 5 Herr Weiß", "3 Stationen"}
        << QStringList{"Herr Groß", "Müller & Söhne 004"} << QStringList{};
    // The count of 2 covers the whole list although just the chosen firm is printed, which is why
    // "Büromöbel Süd KG" has to be missing.
    lauf("Vertretungdaten") << "Vertretungsdaten"
        << QStringList{"Alpha & Co. GmbH", "Ring 1", "10115 Berlin", "zuständig: VERKAUF1", "Frau Klee Vertrieb",
                       "Zugehörige Adressen", "Ärztehaus Döbeln & Partner 10001 Köln & Umland 0711 1",
                       "01.03.2026 Aktion Preisliste Alpha CHEF", "Vertretungen in der Liste: 2"}
        << QStringList{"Büromöbel Süd KG", "Herr Stamm", "Messe & Vorführung", "Müller & Söhne"} << QStringList{};
    lauf("Vertretungsliste") << "Vertretungen"
        << QStringList{"Alpha & Co. GmbH Ring 1", "10115 Berlin", "Büromöbel Süd KG", "Adressen: 1",
                       "Anzahl Vertretungen: 2"}
        << QStringList{} << QStringList{};
    lauf("Adressliste") << "Adressliste"
        << QStringList{"AERZTEHAUS Ärztehaus Döbeln & Partner Hauptstraße 1 0711 1", "Müller & Söhne 250",
                       "Anzahl Adressen: 251"}
        << QStringList{"Liste eines anderen"} << QStringList{};
    // The star marks one contact of an address. The line break before "Herr Groß" proves that he
    // has none, and the one after "0711 1" that the number ends there.
    lauf("AdressenlisteAnsprech") << "Adressliste mit Ansprechpartnern"
        << QStringList{"* Frau Jana Özdemir Einkauf 0711 99", "\nHerr Groß Technik", "Herr Weiß",
                       "(kein Ansprechpartner)", "AERZTEHAUS Tel.: 0711 1\n"}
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

    // The data sets the address and firm windows hand to their reports.
    const test::BerichtsDatenmengen daten(m_db->verbindung(), bericht);

    reports::ReportProjekt projekt;
    QVERIFY2(projekt.oeffnen(QDir(Ordner).filePath(datei)), qPrintable(projekt.fehler()));
    QVERIFY2(projekt.berichtWaehlen(bericht), qPrintable(projekt.fehler()));
    // The report's standard parameters are combined with those of the row, so a row need not
    // repeat the common ones.
    const Parameter alle = test::berichtsParameterMit(test::berichtsStandard(datei, bericht), parameter);
    for (auto it = alle.begin(); it != alle.end(); ++it)
        projekt.setParameter(it.key(), it.value());

    // As the print dialog runs it: the program's connection, a read-only transaction.
    db::Transaction lesen(&m_db->verbindung());
    // Has to come before start(), because a transaction's access mode is fixed when it begins. A
    // report that tried to write would fail here.
    lesen.setReadOnly(true);
    lesen.start();
    // The data tag becomes the file name, so row names must be unique and free of slashes; a slash
    // would point into a folder that does not exist.
    const QString pdf = m_aus.filePath(QString::fromLatin1(QTest::currentDataTag()) + QStringLiteral(".pdf"));
    QVERIFY2(projekt.pdfSchreiben(&m_db->verbindung(), &lesen, pdf), qPrintable(projekt.fehler()));
    const QStringList seiten = test::pdfSeiten(pdftotext, pdf);
    QVERIFY(!seiten.isEmpty());
    // Pages are joined by a line break, so an expected text that begins with "\n" can also match
    // the first line of a later page.
    const QString alles = seiten.join(u'\n');

    // With an empty title the loop body never runs. Otherwise each page is checked, not just the
    // first: index 0 of 3 pages must show "Seite 1 von 3".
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
        // A grouped statement that matches no rows returns nothing, and the loop below would then
        // pass without having compared anything.
        QVERIFY(!ergebnis.isEmpty());
        for (const auto& zeile : ergebnis) {
            // Column 0 is the label. Blanks at its end would double the separator added below and
            // spoil the match.
            QString erwartet = zeile[0].toString().trimmed();
            // Builds the line as pdftotext returns it, with single blanks between values. Counts
            // go in as plain integers and amounts in the printed format: "Gesamt", 3 and the
            // double 1234 have to become "Gesamt 3 1.234,00".
            for (int i = 1; i < zeile.size(); ++i)
                erwartet += u' '
                            + (zeile[i].metaType() == QMetaType::fromType<db::Decimal>()
                                   ? zeile[i].value<db::Decimal>().formatted()
                                   : zeile[i].typeId() == QMetaType::Double ? betrag(zeile[i].toDouble())
                                                                             : zeile[i].toString());
            QVERIFY2(alles.contains(erwartet), qPrintable(erwartet));
        }
    }

    // The same data gives the same text.
    QVERIFY(projekt.pdfSchreiben(&m_db->verbindung(), &lesen, pdf));
    // The second run reuses the same project, transaction and file name, so it also shows that
    // printing leaves the project fit to print again. Text is compared because the bytes of a PDF
    // can differ between runs, for instance in the creation time.
    QCOMPARE(test::pdfSeiten(pdftotext, pdf).join(u'\n'), alles);
    // Reached only when the checks so far have passed, since a failing QVERIFY or QCOMPARE returns
    // from the function at once.
    lesen.commit();

    // The selection list runs over pages; its 251st row ends the last one.
    if (bericht == QLatin1String("Adressliste")) {
        // More than two pages also makes the index size() - 2 below valid.
        QVERIFY(seiten.size() > 2);
        QVERIFY(seiten.last().contains(QStringLiteral("Müller & Söhne 250")));
        QVERIFY(!seiten[seiten.size() - 2].contains(QStringLiteral("Müller & Söhne 250")));
    }
}

void TstBerichte::datenDesBerichtsmoduls()
{
    db::Transaction lesen(&m_db->verbindung());
    // Collects one column as text. It rewinds first, so it can be called again on the same data
    // set, and it leaves the cursor at the end.
    auto spalte = [](db::DataSet* ds, const char* name) {
        QStringList werte;
        for (ds->first(); !ds->eof(); ds->next())
            werte << ds->value(QLatin1String(name)).toString();
        return werte;
    };
    {
        // The module lives only inside this block. The check after the block relies on its
        // destruction, which has to remove its named connections.
        T_dataReport modul;
        const QList<QPair<QString, db::DataSet*>> namen = {{"RvDataAdrVertReport", modul.ibAdrVert},
                                                           {"RvDataTourAdrReport", modul.ibTourAdr},
                                                           {"RvDataibGet_AktRea_Zusammen", modul.ibGet_AktRea_Zusammen},
                                                           {"RvDataVertretung", modul.ibVertFirm}};
        for (const auto& [name, ds] : namen) {
            // The report files refer to data by these names, so each must lead to the module's own
            // data set and not to a copy.
            QCOMPARE(reports::verbindung(name)->daten.data(), ds);
            ds->setConnection(&m_db->verbindung());
            ds->setTransaction(&lesen);
        }

        modul._Datenmenge_Oeffnen(modul.ibAdrVert, QStringLiteral("AdressNr"), 1);
        // The extra parentheses keep the comma inside the braces from being read as a separator of
        // macro arguments. Lists with one element do without them.
        QCOMPARE(spalte(modul.ibAdrVert, "NAME"), (QStringList{"Alpha & Co. GmbH", "Büromöbel Süd KG"}));
        modul._Datenmenge_Oeffnen(modul.ibTourAdr, QStringLiteral("AdressNr"), 3);
        QCOMPARE(spalte(modul.ibTourAdr, "NAME"), QStringList{"Nord-Tour"});
        // Address 3 is the second stop, which agrees with the line "2 Müller & Söhne 003" expected
        // of the Tourenplan.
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
        // An unknown kind sets no restriction, so all entries come back: the three of address 1
        // and the one of firm 1.
        QCOMPARE(modul.ibGet_AktRea_Zusammen->recordCount(), 4);
    }
    // With the module gone its name must no longer resolve; a leftover entry would point to a
    // deleted data set.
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
    // Answers every dialog in place of a user, so the test cannot hang on an open window. Only the
    // error window's routine name is recorded; other dialogs are just rejected.
    prompts.onDialog = [&routinen](QDialog& d) {
        if (auto* f = qobject_cast<TFFehler*>(&d))
            routinen << f->edRoutine->text();
        return int(QDialog::Rejected);
    };
    T_dataReport modul;
    modul._dataReport_GetAktRea_Zusammen(QStringLiteral("Adresse"), 1);
    // Comparing the whole list also proves that the error window came up exactly once.
    QCOMPARE(routinen, QStringList{"_dataReport_GetAktRea_Zusammen"});
    QVERIFY(!modul.ibGet_AktRea_Zusammen->isActive());
}

void TstBerichte::anfangsdatenNennenVorhandeneBerichte()
{
    // Every report object of a fresh database names a report of its file, and
    // has its output line for everybody.
    test::TestDatenbank db;
    // The local variable db does not hide the namespace here, because a name before "::" is looked
    // up among namespaces and types only.
    db::Query q(&db.verbindung(), &db.transaktion());
    // COUNT(L.NUMMER) skips nulls, so a report object without an output line gives 0 and one with
    // two lines gives 2; both fail the check for 1. MAX only satisfies the grouping: with a single
    // line it returns that line's value.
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
    // Guards against a loop that ran over no rows or too few. The number has to be adjusted when
    // the initial data gains or loses a report object.
    QCOMPARE(gefunden.size(), 13);
    // Each installed file is a project with at least one report.
    for (const QString& datei : QDir(Ordner).entryList({QStringLiteral("*.rav")})) {
        // Also covers project files that no row of the initial data names.
        reports::ReportProjekt projekt;
        QVERIFY2(projekt.oeffnen(QDir(Ordner).filePath(datei)), qPrintable(projekt.fehler()));
    }
}

// Supplies main() with an application object, which the dialogs need. The moc output is included
// below because the Q_OBJECT class is declared in a source file, not in a header.
QTEST_MAIN(TstBerichte)
#include "tst_berichte.moc"

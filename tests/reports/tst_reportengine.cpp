// The report engine: loading definitions, laying a list out over real data
// and writing it to PDF, read back by pdftotext.

#include "database/DataSet.h"
#include "database/Decimal.h"
#include "database/Query.h"
#include "database/ValueText.h"
#include "reports/Datenverbindungen.h"
#include "reports/ReportDefinition.h"
#include "reports/ReportEngine.h"
#include "tests/support/AussenLeser.h"
#include "tests/support/TestDatenbank.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace zv;

namespace {

const QString Beispiel = QStringLiteral(ZV_BERICHTE_QUELLE "/Adressliste.rav");
const QString Unterdaten = QStringLiteral(ZV_BERICHTE_QUELLE "/Unterdaten.rav");
const QString EtikettDatei = QStringLiteral(ZV_BERICHTE_QUELLE "/Etiketten.rav");
const QString Ausgeschlossen = QStringLiteral("D'Artagnan & Söhne");

using test::pdfSeiten;

std::optional<reports::Projekt> ausText(const QString& xml, QString* fehler)
{
    QByteArray daten = xml.toUtf8();
    QBuffer puffer(&daten);
    puffer.open(QIODevice::ReadOnly);
    return reports::projektLesen(puffer, fehler);
}

// The printed lines of a PDF's pages, empty lines left out.
QStringList pdfZeilen(const QString& pdftotext, const QString& datei)
{
    QStringList zeilen;
    for (const QString& seite : pdfSeiten(pdftotext, datei))
        for (const QString& z : seite.split(u'\n'))
            if (!z.isEmpty())
                zeilen << z;
    return zeilen;
}

// Each page of a layout as its bands' kinds.
QVector<QVector<reports::Band::Art>> bandArten(const reports::Layout& layout)
{
    QVector<QVector<reports::Band::Art>> seiten;
    for (const reports::Seite& s : layout.seiten()) {
        seiten.append(QVector<reports::Band::Art>{});
        for (const reports::Platzierung& p : s.baender)
            seiten.last() << p.band->art;
    }
    return seiten;
}

void adresseAnlegen(test::TestDatenbank& db, int nummer, const QString& name)
{
    db::Query q(&db.verbindung(), &db.transaktion());
    q.setSql(QStringLiteral("INSERT INTO ADRESS (NUMMER, NAME) VALUES (:N, :NAME)"));
    q.setParam(QStringLiteral("N"), nummer);
    q.setParam(QStringLiteral("NAME"), name);
    q.exec();
}

void ansprechAnlegen(test::TestDatenbank& db, int nummer, const QVariant& adresse, const QString& name)
{
    db::Query q(&db.verbindung(), &db.transaktion());
    q.setSql(QStringLiteral("INSERT INTO ANSPRECH (NUMMER, ADRESSNR, NAME) VALUES (:N, :A, :NAME)"));
    q.setParam(QStringLiteral("N"), nummer);
    q.setParam(QStringLiteral("A"), adresse);
    q.setParam(QStringLiteral("NAME"), name);
    q.exec();
}

QString betrag(double wert)
{
    return db::formatNumber(QStringLiteral("#,##0.00"), db::Decimal::fromDouble(wert, 6));
}

} // namespace

class TstReportEngine : public QObject
{
    Q_OBJECT

private slots:
    void laden_data();
    void laden();
    void werteAlsText_data();
    void werteAlsText();
    void adresslisteAlsPdf();
    void fehlerBeimAusfuehren();
    void gruppenkopfBleibtBeiSeinerZeile();
    void datenverbindung();
    void auswahl();
    void unterdetails();
    void unterdetailUeberSeitenumbruch();
    void etiketten();
    void bilderUndFarben();
    void datentextAufSeiteEins();
};

void TstReportEngine::laden_data()
{
    QTest::addColumn<QString>("xml");
    QTest::addColumn<QString>("meldung"); // empty: loads

    const QString kopf = QStringLiteral("<Projekt version=\"1\">\n<Bericht name=\"A\">\n");
    QTest::newRow("gut") << kopf + "<Daten>SELECT 1 AS X FROM RDB$DATABASE</Daten>\n"
                                   "<Band art=\"Detail\"><Feld name=\"x\" breite=\"10\"/></Band>\n</Bericht>\n</Projekt>"
                         << QString();
    QTest::newRow("unbekanntes Element")
        << kopf + "<Band art=\"Detail\">\n  <Kreis/>\n</Band></Bericht></Projekt>"
        << QStringLiteral("Zeile 4, Spalte 10: Unbekanntes Element „Kreis“.");
    QTest::newRow("falsche Zahl") << kopf + "<Band art=\"Detail\" hoehe=\"5,5\"/></Bericht></Projekt>"
                                  << QStringLiteral("Zeile 3, Spalte 32: „5,5“ ist keine gültige Zahl für „hoehe“.");
    QTest::newRow("falsche Bandart") << kopf + "<Band art=\"Kopf\"/></Bericht></Projekt>"
                                     << QStringLiteral("Zeile 3, Spalte 18: „Kopf“ ist kein gültiger Wert für „art“");
    QTest::newRow("kaputtes XML") << kopf + "<Band art=\"Detail\">\n<Text>a</Band></Bericht></Projekt>"
                                  << QStringLiteral("Zeile 4, Spalte 14: Die Berichtsdatei ist kein gültiges XML");
    QTest::newRow("doppelter Name") << kopf + "</Bericht>\n<Bericht name=\"a\"/></Projekt>"
                                    << QStringLiteral("Zeile 4, Spalte 19: Den Bericht „a“ gibt es zweimal.");
    QTest::newRow("Unterband ohne Daten")
        << kopf + "<Band art=\"Unterdetail\" daten=\"ANSPRECH\"/>\n</Bericht></Projekt>"
        << QStringLiteral("Zeile 4, Spalte 10: Die Daten „ANSPRECH“ des Berichts „A“ sind nicht beschrieben.");
    QTest::newRow("Abfrage und Verbindung") << kopf + "<Daten verbindung=\"X\">SELECT 1 FROM RDB$DATABASE</Daten></Bericht></Projekt>"
                                            << QStringLiteral("Zeile 3, Spalte 56: Daten haben entweder eine Abfrage oder eine Verbindung");
    QTest::newRow("Auswahl ohne Marke") << kopf + "<Daten auswahl=\"X\">SELECT 1 FROM RDB$DATABASE</Daten></Bericht></Projekt>"
                                        << QStringLiteral("Zeile 3, Spalte 53: Eine Abfrage mit Auswahl muss {AUSWAHL} enthalten.");
    QTest::newRow("Marke ohne Auswahl") << kopf + "<Daten>SELECT 1 FROM RDB$DATABASE ORDER BY {REIHENFOLGE}</Daten></Bericht></Projekt>"
                                        << QStringLiteral("Zeile 3, Spalte 64: Die Abfrage enthält {AUSWAHL} oder {REIHENFOLGE}");
    for (const char* name : {"../x.png", "bilder/x.png", "c:\\x.png"})
        QTest::newRow(name) << kopf + QStringLiteral("<Band art=\"Detail\">\n<Bild datei=\"%1\"/></Band></Bericht></Projekt>").arg(name)
                            << QStringLiteral("Zeile 4, Spalte %1: Der Bildname „%2“ ist ungültig").arg(16 + strlen(name)).arg(name);
    QTest::newRow("Farbe") << kopf + "<Band art=\"Detail\"><Linie farbe=\"rot\"/></Band></Bericht></Projekt>"
                           << QStringLiteral("Zeile 3, Spalte 39: „rot“ ist keine Farbe der Form #rrggbb.");
    QTest::newRow("andere Version") << QStringLiteral("<Projekt version=\"2\"/>")
                                    << QStringLiteral("Zeile 1, Spalte 22: Die Version „2“ der Berichtsdatei wird nicht unterstützt.");

    // Numbers the conversion takes but no page can: not a number, infinite,
    // beyond any sheet, labels by the billion, half a column, margins that
    // leave no room.
    const auto seite = [&kopf](const char* attribute) {
        return kopf + QStringLiteral("<Seite %1/></Bericht></Projekt>").arg(QLatin1String(attribute));
    };
    const auto etiketten = [&kopf](const char* attribute) {
        return kopf + QStringLiteral("<Etiketten breite=\"60\" hoehe=\"30\" %1/></Bericht></Projekt>").arg(QLatin1String(attribute));
    };
    QTest::newRow("Rand nan") << seite("links=\"nan\"")
                              << QStringLiteral("Zeile 3, Spalte 20: „nan“ ist keine gültige Zahl für „links“.");
    QTest::newRow("Rand inf") << seite("oben=\"inf\"")
                              << QStringLiteral("Zeile 3, Spalte 19: „inf“ ist keine gültige Zahl für „oben“.");
    QTest::newRow("Rand -inf") << seite("unten=\"-inf\"")
                               << QStringLiteral("Zeile 3, Spalte 21: „-inf“ ist keine gültige Zahl für „unten“.");
    QTest::newRow("Rand 1e300") << seite("rechts=\"1e300\"")
                                << QStringLiteral("Zeile 3, Spalte 23: „1e300“ liegt für „rechts“ nicht zwischen 0 und 1000.");
    QTest::newRow("Ränder über die Seite") << seite("ausrichtung=\"quer\" oben=\"100\" unten=\"110\"")
                                           << QStringLiteral("Zeile 3, Spalte 50: Die Ränder lassen auf der Seite (297 × 210 mm) "
                                                             "keinen Platz zum Drucken.");
    QTest::newRow("spalten 1e10") << etiketten("spalten=\"1e10\"")
                                  << QStringLiteral("Zeile 3, Spalte 50: „1e10“ liegt für „spalten“ nicht zwischen 1 und 100.");
    QTest::newRow("spalten nan") << etiketten("spalten=\"nan\"")
                                 << QStringLiteral("Zeile 3, Spalte 49: „nan“ ist keine gültige Zahl für „spalten“.");
    QTest::newRow("spalten 2.5") << etiketten("spalten=\"2.5\"")
                                 << QStringLiteral("Zeile 3, Spalte 49: „2.5“ ist keine ganze Zahl für „spalten“.");
    QTest::newRow("Etikettenabstand inf") << etiketten("abstandX=\"inf\"")
                                          << QStringLiteral("Zeile 3, Spalte 50: „inf“ ist keine gültige Zahl für „abstandX“.");
    QTest::newRow("Bandhöhe nan") << kopf + "<Band art=\"Detail\" hoehe=\"nan\"/></Bericht></Projekt>"
                                  << QStringLiteral("Zeile 3, Spalte 32: „nan“ ist keine gültige Zahl für „hoehe“.");
    QTest::newRow("Schriftgröße 1e9") << kopf + "<Band art=\"Detail\"><Text groesse=\"1e9\">a</Text></Band></Bericht></Projekt>"
                                      << QStringLiteral("Zeile 3, Spalte 39: „1e9“ liegt für „groesse“ nicht zwischen 0 und 1000.");
    QTest::newRow("Position -inf") << kopf + "<Band art=\"Detail\"><Linie x=\"-inf\"/></Band></Bericht></Projekt>"
                                   << QStringLiteral("Zeile 3, Spalte 36: „-inf“ ist keine gültige Zahl für „x“.");
}

void TstReportEngine::laden()
{
    QFETCH(QString, xml);
    QFETCH(QString, meldung);
    QString fehler;
    const auto projekt = ausText(xml, &fehler);
    if (meldung.isEmpty()) {
        QVERIFY2(projekt.has_value(), qPrintable(fehler));
        QCOMPARE(projekt->berichte.size(), 1);
        QCOMPARE(projekt->berichte[0].baender[0].elemente[0].name, QStringLiteral("X"));
    } else {
        QVERIFY(!projekt);
        QVERIFY2(fehler.startsWith(meldung), qPrintable(fehler));
    }

    // The same file opened as the print dialog opens it: a faulty one is
    // refused with its message, and the project open before stays.
    QTemporaryDir ordner;
    QFile datei(ordner.filePath(QStringLiteral("t.rav")));
    QVERIFY(datei.open(QIODevice::WriteOnly));
    datei.write(xml.toUtf8());
    datei.close();
    reports::ReportProjekt p;
    QVERIFY(p.oeffnen(Beispiel));
    QCOMPARE(p.oeffnen(datei.fileName()), meldung.isEmpty());
    if (!meldung.isEmpty()) {
        QVERIFY2(p.fehler().contains(QStringLiteral("ist fehlerhaft. ") + meldung), qPrintable(p.fehler()));
        QCOMPARE(p.datei(), Beispiel);
    }
}

void TstReportEngine::werteAlsText_data()
{
    QTest::addColumn<QVariant>("wert");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("text");

    QTest::newRow("Dezimal") << QVariant::fromValue(db::Decimal{-123456789, 4}) << "#,##0.00" << "-12.345,68";
    QTest::newRow("Gleitkomma") << QVariant(0.1 + 0.2) << "0.00" << "0,30";
    QTest::newRow("ganze Zahl") << QVariant(7) << "000" << "007";
    QTest::newRow("ganze Zahl, Format 0") << QVariant(7) << "0" << "7";
    QTest::newRow("negativ, Format 0") << QVariant(qint64(-9223372036854775807LL - 1)) << "0" << "-9223372036854775808";
    QTest::newRow("Null, Format 0") << QVariant(0) << "0" << "0";
    QTest::newRow("Dezimal, Format 0") << QVariant::fromValue(db::Decimal{-25, 1}) << "0" << "-3";
    QTest::newRow("Datum") << QVariant(QDate(2025, 3, 1)) << "dd.MM.yyyy" << "01.03.2025";
    QTest::newRow("Monatsname") << QVariant(QDate(2025, 3, 1)) << "d. MMMM yyyy" << "1. März 2025";
    QTest::newRow("Datum ohne Format") << QVariant(QDate(2025, 3, 1)) << "" << "01.03.2025";
    QTest::newRow("NULL") << QVariant(QMetaType::fromType<int>()) << "0.00" << "";
    QTest::newRow("Text mit spitzer Klammer") << QVariant(QStringLiteral("a <b> c & d")) << "" << "a <b> c & d";
    QTest::newRow("HTML") << QVariant(QStringLiteral("<html><body><p>Zeile <i>eins</i></p><p>zwei &amp; drei</p></body></html>"))
                          << "" << "Zeile eins\nzwei & drei";
    QTest::newRow("RTF") << QVariant(QStringLiteral("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}{\\*\\generator X;}"
                                                    "K\\'e4se \\{1\\}\\par \\u8364? 5\\tab x}"))
                         << "" << "Käse {1}\n€ 5\tx";
    QTest::newRow("RTF als Bytes") << QVariant(QByteArray("{\\rtf1\\ansi Gr\\'fc\\'dfe\\par}")) << "" << "Grüße";
    QTest::newRow("Bytes in Windows-1252") << QVariant(QByteArray("Gr\xfc\xdf" "e")) << "" << "Grüße";
}

void TstReportEngine::werteAlsText()
{
    QFETCH(QVariant, wert);
    QFETCH(QString, format);
    QFETCH(QString, text);
    QCOMPARE(reports::wertText(wert, format), text);
}

void TstReportEngine::adresslisteAlsPdf()
{
    ZV_AUSSENLESER(pdftotext, "pdftotext", "poppler-utils");
    test::TestDatenbank db;
    const QStringList orte = {QStringLiteral("München"), QStringLiteral("Köln & Umland"), QStringLiteral("Aachen")};
    db::Query adresse(&db.verbindung(), &db.transaktion());
    adresse.setSql(QStringLiteral("INSERT INTO ADRESS (NUMMER, NAME, ORT, BEMERKUNG) VALUES (:N, :NAME, :ORT, :B)"));
    db::Query umsatz(&db.verbindung(), &db.transaktion());
    umsatz.setSql(QStringLiteral("INSERT INTO UMSATZ (NUMMER, ADRESSNR, UMSATZ, DATUM) VALUES (:N, :N, :U, CURRENT_DATE)"));
    for (int n = 1; n <= 250; ++n) {
        adresse.setParam(QStringLiteral("N"), n);
        adresse.setParam(QStringLiteral("NAME"), n == 77 ? Ausgeschlossen : QStringLiteral("Müller & Söhne %1").arg(n, 3, 10, QLatin1Char('0')));
        adresse.setParam(QStringLiteral("ORT"), orte[n % 3]);
        QVariant bemerkung;
        if (n == 5)
            bemerkung = QStringLiteral("<!DOCTYPE HTML><html><body><p>Wichtiger <b>Kunde</b></p></body></html>");
        else if (n == 8)
            bemerkung = QStringLiteral("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}Gr\\'fc\\'dfe \\b fett\\b0\\par}");
        else if (n == 11)
            bemerkung = QStringLiteral("Ein langer Hinweis, der in der Spalte umbricht und die Zeile wachsen lässt, Schluss");
        adresse.setParam(QStringLiteral("B"), bemerkung);
        adresse.exec();
        umsatz.setParam(QStringLiteral("N"), n);
        umsatz.setParam(QStringLiteral("U"), (n % 17) * 123.45 + 0.07);
        umsatz.exec();
    }

    reports::ReportProjekt projekt;
    QVERIFY2(projekt.oeffnen(Beispiel), qPrintable(projekt.fehler()));
    QCOMPARE(projekt.berichtNamen(), (QStringList{QStringLiteral("Adressliste"), QStringLiteral("Leer")}));
    QVERIFY(projekt.berichtWaehlen(QStringLiteral("adressliste")));
    QCOMPARE(projekt.parameter(QStringLiteral("Titel")).toString(), QStringLiteral("Adressliste"));
    projekt.setParameter(QStringLiteral("Titel"), QStringLiteral("Liste für O'Neill & Partner"));
    projekt.setParameter(QStringLiteral("Ausser"), Ausgeschlossen);
    QTemporaryDir ordner;
    const QString datei = ordner.filePath(QStringLiteral("liste.pdf"));
    QVERIFY2(projekt.pdfSchreiben(&db.verbindung(), &db.transaktion(), datei), qPrintable(projekt.fehler()));

    const QStringList seiten = pdfSeiten(pdftotext, datei);
    QVERIFY(seiten.size() >= 4);
    const QString alles = seiten.join(u'\n');
    for (int i = 0; i < seiten.size(); ++i) {
        QVERIFY2(seiten[i].contains(QStringLiteral("Liste für O'Neill & Partner")), qPrintable(seiten[i]));
        QVERIFY(seiten[i].contains(QStringLiteral("Nr. Name Bemerkung Umsatz")));
        QVERIFY(seiten[i].contains(QStringLiteral("Seite %1 von %2").arg(i + 1).arg(seiten.size())));
    }

    // Every row once, in order of place and number; the excluded name bound with its quote.
    QVERIFY(!alles.contains(Ausgeschlossen));
    QVERIFY(!alles.contains(QStringLiteral("0077")));
    QRegularExpression zeile(QStringLiteral("^(\\d{4}) Müller & Söhne (\\d{3})\\b"), QRegularExpression::MultilineOption);
    int zeilen = 0;
    for (auto it = zeile.globalMatch(alles); it.hasNext(); ++zeilen) {
        const auto m = it.next();
        QCOMPARE(m.captured(1).toInt(), m.captured(2).toInt());
    }
    QCOMPARE(zeilen, 249);

    // Group headers and footers with the database's own sums; the report total.
    auto sql = [&](const QString& s, const QString& ort) {
        db::Query q(&db.verbindung(), &db.transaktion());
        q.setSql(s);
        q.setParam(QStringLiteral("AUSSER"), Ausgeschlossen);
        if (q.hasParam(QStringLiteral("ORT")))
            q.setParam(QStringLiteral("ORT"), ort);
        q.exec();
        q.next();
        return q.row();
    };
    const QString summeSql = QStringLiteral("SELECT SUM(U.UMSATZ), COUNT(*) FROM ADRESS A JOIN UMSATZ U ON U.ADRESSNR = A.NUMMER "
                                            "WHERE A.NAME <> :AUSSER");
    for (const QString& ort : orte) {
        QVERIFY2(alles.contains(QStringLiteral("\nOrt: ") + ort + u'\n'), qPrintable(ort));
        const auto werte = sql(summeSql + QStringLiteral(" AND A.ORT = :ORT"), ort);
        const QString summe = werte[1].toString() + u' ' + betrag(werte[0].toDouble());
        QVERIFY2(alles.contains(QStringLiteral("\nSumme ") + ort + u' ' + summe + u'\n'), qPrintable(ort + u' ' + summe));
    }
    QVERIFY(alles.contains(QStringLiteral("Gesamt 249 ") + betrag(sql(summeSql, {})[0].toDouble())));
    // Groups follow in the order of the statement.
    QVERIFY(alles.indexOf(QStringLiteral("Ort: Aachen")) < alles.indexOf(QStringLiteral("Ort: Köln & Umland")));
    QVERIFY(alles.indexOf(QStringLiteral("Ort: Köln & Umland")) < alles.indexOf(QStringLiteral("Ort: München")));

    // Rich text prints as its text; a long remark wraps within its column.
    QVERIFY(alles.contains(QStringLiteral("Wichtiger Kunde")));
    QVERIFY(alles.contains(QStringLiteral("Grüße fett")));
    for (const QString& markup : {QStringLiteral("<b>"), QStringLiteral("<p>"), QStringLiteral("\\rtf"), QStringLiteral("fonttbl"),
                                  QStringLiteral("Arial")})
        QVERIFY2(!alles.contains(markup), qPrintable(markup));
    const auto lang = QRegularExpression(QStringLiteral("^0011 .*$"), QRegularExpression::MultilineOption).match(alles);
    QVERIFY(lang.hasMatch() && lang.captured().contains(QStringLiteral("Ein langer")));
    QVERIFY(!lang.captured().contains(QStringLiteral("Schluss")));
    const qsizetype schluss = alles.indexOf(QStringLiteral("Schluss"));
    QVERIFY(schluss > lang.capturedEnd() && schluss < alles.indexOf(QStringLiteral("\n0014 ")));

    // A group header never ends a page without its first row.
    for (const QString& seite : seiten)
        QVERIFY2(!QRegularExpression(QStringLiteral("^Ort: [^\n]*\n+(?!\\d{4} )"), QRegularExpression::MultilineOption)
                      .match(seite)
                      .hasMatch(),
                 qPrintable(seite));

    // Laid out a page at a time: the first page is ready while rows are still unread.
    reports::Layout layout(*projekt.bericht(), &db.verbindung(), &db.transaktion(), projekt.parameter());
    QVERIFY(layout.weiter());
    QCOMPARE(layout.fertigeSeiten(), 1);
    QVERIFY(!layout.fertig());
    // Painted as an image: ink inside the margins, none left of them.
    const QImage bild = layout.seiteAlsBild(0, 50);
    QCOMPARE(bild.size(), QSize(413, 585));
    auto tinte = [&](int x0, int x1) {
        int n = 0;
        for (int y = 0; y < bild.height(); ++y)
            for (int x = x0; x < x1; ++x)
                n += bild.pixel(x, y) != qRgb(255, 255, 255);
        return n;
    };
    QCOMPARE(tinte(0, 38), 0);
    QVERIFY(tinte(39, bild.width()) > 1000);

    // The same run again gives the same text.
    QVERIFY(projekt.pdfSchreiben(&db.verbindung(), &db.transaktion(), datei));
    QCOMPARE(pdfSeiten(pdftotext, datei).join(u'\n'), alles);
}

void TstReportEngine::fehlerBeimAusfuehren()
{
    test::TestDatenbank db;
    reports::ReportProjekt projekt;
    QTemporaryDir ordner;
    const QString datei = ordner.filePath(QStringLiteral("a.pdf"));

    QVERIFY(projekt.oeffnen(Beispiel));
    QVERIFY(!projekt.oeffnen(ordner.filePath(QStringLiteral("fehlt.rav"))));
    QVERIFY(projekt.fehler().contains(QStringLiteral("kann nicht geöffnet werden")));
    QCOMPARE(projekt.datei(), Beispiel);
    QCOMPARE(projekt.berichtNamen().size(), 2);
    QVERIFY(!projekt.berichtWaehlen(QStringLiteral("Gibt es nicht")));
    QVERIFY(!projekt.pdfSchreiben(&db.verbindung(), &db.transaktion(), datei));
    QCOMPARE(projekt.fehler(), QStringLiteral("Es ist kein Bericht ausgewählt."));

    // A parameter the statement asks for but nobody set is named; no file is written.
    const QString ohneWert = ordner.filePath(QStringLiteral("p.rav"));
    QFile f(ohneWert);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("<Projekt version=\"1\"><Bericht name=\"P\"><Daten>SELECT NUMMER FROM ADRESS WHERE ORT = :ORT</Daten>"
            "</Bericht></Projekt>");
    f.close();
    QVERIFY(projekt.oeffnen(ohneWert));
    QVERIFY(projekt.berichtWaehlen(QStringLiteral("P")));
    QVERIFY(!projekt.pdfSchreiben(&db.verbindung(), &db.transaktion(), datei));
    QCOMPARE(projekt.fehler(), QStringLiteral("Der Parameter „ORT“ des Berichts „P“ hat keinen Wert."));
    QVERIFY(!QFile::exists(datei));

    // A statement that would change data is refused before it runs.
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("<Projekt version=\"1\"><Bericht name=\"D\"><Daten>DELETE FROM ADRESS</Daten></Bericht></Projekt>");
    f.close();
    db.ausfuehren(QStringLiteral("INSERT INTO ADRESS (NUMMER, NAME) VALUES (1, 'A')"));
    QVERIFY(projekt.oeffnen(ohneWert));
    QVERIFY(projekt.berichtWaehlen(QStringLiteral("D")));
    QVERIFY(!projekt.pdfSchreiben(&db.verbindung(), &db.transaktion(), datei));
    QCOMPARE(projekt.fehler(), QStringLiteral("Die Datenabfrage des Berichts „D“ muss eine SELECT-Abfrage sein."));
    QCOMPARE(db.wert(QStringLiteral("SELECT COUNT(*) FROM ADRESS")).toInt(), 1);

    // An empty report still gives one page.
    QVERIFY(projekt.oeffnen(Beispiel));
    QVERIFY(projekt.berichtWaehlen(QStringLiteral("Leer")));
    QVERIFY2(projekt.pdfSchreiben(&db.verbindung(), &db.transaktion(), datei), qPrintable(projekt.fehler()));
    QVERIFY(QFile::exists(datei));
}

void TstReportEngine::gruppenkopfBleibtBeiSeinerZeile()
{
    // 267 mm to fill: group A takes 10 + 4 x 50 mm, so B's header would fit
    // at the foot of the page but its first row would not.
    QString zeilen;
    for (const char* g : {"A", "A", "A", "A", "B"})
        zeilen += QStringLiteral("%1SELECT '%2' AS G FROM RDB$DATABASE").arg(zeilen.isEmpty() ? "" : " UNION ALL ", g);
    QString fehler;
    const auto projekt = ausText(QStringLiteral("<Projekt version=\"1\"><Bericht name=\"G\"><Daten>%1</Daten>"
                                                "<Band art=\"Gruppenkopf\" feld=\"G\" hoehe=\"10\"><Feld name=\"G\" breite=\"10\"/></Band>"
                                                "<Band art=\"Detail\" hoehe=\"50\"/></Bericht></Projekt>")
                                     .arg(zeilen),
                                 &fehler);
    QVERIFY2(projekt, qPrintable(fehler));
    test::TestDatenbank db;
    reports::Layout layout(projekt->berichte[0], &db.verbindung(), &db.transaktion(), {});
    while (layout.weiter()) {
    }
    QCOMPARE(layout.seiten().size(), 2);
    QCOMPARE(layout.seiten()[0].baender.last().band->art, reports::Band::Art::Detail);
    QCOMPARE(layout.seiten()[1].baender.first().band->art, reports::Band::Art::Gruppenkopf);
    QCOMPARE(layout.seiten()[1].baender.first().texte, QStringList{QStringLiteral("B")});
}

void TstReportEngine::datenverbindung()
{
    ZV_AUSSENLESER(pdftotext, "pdftotext", "poppler-utils");
    test::TestDatenbank db;
    for (int n = 1; n <= 600; ++n)
        adresseAnlegen(db, n, QStringLiteral("Adresse %1").arg(n));
    db::DataSet daten(&db.verbindung(), &db.transaktion());
    daten.setSelectSql(QStringLiteral("SELECT NUMMER, NAME FROM ADRESS ORDER BY NUMMER"));
    daten.addCalculatedField(QStringLiteral("GROSS"));
    daten.setCalcFields([](db::DataSet& d) { d.setValue(QStringLiteral("GROSS"), d.value(QStringLiteral("NAME")).toString().toUpper()); });
    daten.setIncremental(true, 5);
    daten.open();
    QVERIFY(daten.moveTo(3));
    reports::verbindungRegistrieren(QStringLiteral("RvTestAdressen"), &daten);
    reports::verbindungRegistrieren(QStringLiteral("RvTestAktuell"), &daten, true);

    reports::ReportProjekt projekt;
    QVERIFY2(projekt.oeffnen(Unterdaten), qPrintable(projekt.fehler()));
    QVERIFY(projekt.berichtWaehlen(QStringLiteral("Verbindung")));
    {
        // Rows are read on as pages need them, never moving the data set.
        reports::Layout layout(*projekt.bericht(), &db.verbindung(), &db.transaktion(), {});
        QVERIFY(layout.weiter());
        QVERIFY2(!daten.isComplete() && daten.fetchedCount() < 300, qPrintable(QString::number(daten.fetchedCount())));
        while (layout.weiter()) {
        }
        QStringList erste, letzte;
        int zeilen = 0;
        for (const reports::Seite& s : layout.seiten())
            zeilen += int(s.baender.size());
        QCOMPARE(zeilen, 600);
        QCOMPARE(layout.seiten().first().baender.first().texte, (QStringList{"1", "ADRESSE 1"}));
        QCOMPARE(layout.seiten().last().baender.last().texte, (QStringList{"600", "ADRESSE 600"}));
        QCOMPARE(daten.currentRow(), 3);
    }

    // Only the current row, as the grid shows it.
    QTemporaryDir ordner;
    const QString datei = ordner.filePath(QStringLiteral("a.pdf"));
    QVERIFY(projekt.berichtWaehlen(QStringLiteral("AktuelleZeile")));
    QVERIFY2(projekt.pdfSchreiben(&db.verbindung(), &db.transaktion(), datei), qPrintable(projekt.fehler()));
    QCOMPARE(pdfZeilen(pdftotext, datei), QStringList{QStringLiteral("4 ADRESSE 4")});

    // A closed data set is opened for the run and closed after it.
    daten.close();
    daten.setIncremental(false);
    QVERIFY2(projekt.pdfSchreiben(&db.verbindung(), &db.transaktion(), datei), qPrintable(projekt.fehler()));
    QCOMPARE(pdfZeilen(pdftotext, datei), QStringList{QStringLiteral("1 ADRESSE 1")});
    QVERIFY(!daten.isActive());

    QVERIFY(projekt.berichtWaehlen(QStringLiteral("Unbekannt")));
    QVERIFY(!projekt.pdfSchreiben(&db.verbindung(), &db.transaktion(), datei));
    QCOMPARE(projekt.fehler(), QStringLiteral("Die Datenverbindung „GibtEsNicht“ ist nicht vorhanden."));
    reports::verbindungEntfernen(QStringLiteral("RvTestAdressen"), &daten);
    reports::verbindungEntfernen(QStringLiteral("RvTestAktuell"), &daten);
}

void TstReportEngine::auswahl()
{
    // A window's selection: the report's own statement takes its condition
    // and order, the whole statement serves <Daten verbindung>; values are
    // bound (a quote in one changes nothing), next to the report's own.
    test::TestDatenbank db;
    for (int n = 1; n <= 5; ++n)
        adresseAnlegen(db, n, n == 3 ? Ausgeschlossen : QStringLiteral("Adresse %1").arg(n));
    auto besitzer = std::make_unique<QObject>();
    reports::auswahlRegistrieren(QStringLiteral("RvTestAuswahl"), besitzer.get(), [] {
        return reports::Zeilenauswahl{QStringLiteral("SELECT A.NUMMER, A.NAME FROM ADRESS A WHERE A.NAME <> :OHNE ORDER BY A.NUMMER DESC"),
                                      QStringLiteral("A.NAME <> :OHNE OR A.NUMMER = 1"), QStringLiteral("A.NUMMER DESC"),
                                      {{QStringLiteral("OHNE"), Ausgeschlossen}}};
    });
    QString fehler;
    const auto projekt = ausText(
        QStringLiteral("<Projekt version=\"1\">"
                       "<Bericht name=\"Eigene\"><Daten auswahl=\"rvtestauswahl\">SELECT A.NUMMER, CAST(:VOR AS VARCHAR(10)) || A.NAME AS NAME FROM ADRESS A "
                       "WHERE A.NUMMER &lt;= :BIS AND {AUSWAHL} ORDER BY {REIHENFOLGE}</Daten>"
                       "<Band art=\"Detail\"><Feld name=\"NAME\" breite=\"80\"/></Band></Bericht>"
                       "<Bericht name=\"Ganz\"><Daten verbindung=\"RvTestAuswahl\"/><Band art=\"Detail\"><Feld name=\"NAME\" breite=\"80\"/></Band></Bericht>"
                       "</Projekt>"),
        &fehler);
    QVERIFY2(projekt, qPrintable(fehler));
    const auto namen = [&db](const reports::Bericht& bericht, const QHash<QString, QVariant>& parameter) {
        reports::Layout layout(bericht, &db.verbindung(), &db.transaktion(), parameter);
        while (layout.weiter()) {
        }
        QStringList n;
        for (const reports::Seite& s : layout.seiten())
            for (const reports::Platzierung& p : s.baender)
                n << p.texte;
        return n;
    };
    // The selection's OR stays inside its brackets: address 5 is over :BIS.
    QCOMPARE(namen(projekt->berichte[0], {{QStringLiteral("BIS"), 4}, {QStringLiteral("VOR"), QStringLiteral("- ")}, {QStringLiteral("OHNE"), QString()}}),
             (QStringList{"- Adresse 4", "- Adresse 2", "- Adresse 1"}));
    QCOMPARE(namen(projekt->berichte[1], {}), (QStringList{"Adresse 5", "Adresse 4", "Adresse 2", "Adresse 1"}));

    // A data set is no selection; a selection whose window is gone is no connection.
    db::DataSet daten(&db.verbindung(), &db.transaktion());
    daten.setSelectSql(QStringLiteral("SELECT NUMMER, NAME FROM ADRESS"));
    reports::verbindungRegistrieren(QStringLiteral("RvTestAuswahl"), &daten);
    const auto meldung = [&] {
        try {
            namen(projekt->berichte[0], {{QStringLiteral("BIS"), 4}, {QStringLiteral("VOR"), QString()}});
        } catch (const std::exception& e) {
            return QString::fromStdString(e.what());
        }
        return QString();
    };
    QCOMPARE(meldung(), QStringLiteral("Die Datenverbindung „rvtestauswahl“ ist keine Auswahl."));
    reports::auswahlRegistrieren(QStringLiteral("RvTestAuswahl"), besitzer.get(), [] { return reports::Zeilenauswahl{}; });
    QCOMPARE(meldung(), QStringLiteral("Die Auswahl „rvtestauswahl“ ist unvollständig."));
    besitzer.reset();
    QCOMPARE(meldung(), QStringLiteral("Die Datenverbindung „rvtestauswahl“ ist nicht vorhanden."));
}

void TstReportEngine::unterdetails()
{
    ZV_AUSSENLESER(pdftotext, "pdftotext", "poppler-utils");
    test::TestDatenbank db;
    adresseAnlegen(db, 1, QStringLiteral("Ohne"));
    adresseAnlegen(db, 2, QStringLiteral("Einer"));
    adresseAnlegen(db, 3, QStringLiteral("Viele"));
    ansprechAnlegen(db, 1, 3, QStringLiteral("Anna"));
    ansprechAnlegen(db, 2, 2, QStringLiteral("Bert"));
    ansprechAnlegen(db, 3, QVariant(QMetaType::fromType<int>()), QStringLiteral("Niemand"));
    ansprechAnlegen(db, 4, 3, QStringLiteral("Carl"));
    ansprechAnlegen(db, 5, 3, QStringLiteral("Dora"));

    reports::ReportProjekt projekt;
    QVERIFY2(projekt.oeffnen(Unterdaten), qPrintable(projekt.fehler()));
    QVERIFY(projekt.berichtWaehlen(QStringLiteral("Ansprechpartner")));
    projekt.setParameter(QStringLiteral("Zusatz"), QStringLiteral("O'Brien"));
    QTemporaryDir ordner;
    const QString datei = ordner.filePath(QStringLiteral("a.pdf"));
    QVERIFY2(projekt.pdfSchreiben(&db.verbindung(), &db.transaktion(), datei), qPrintable(projekt.fehler()));
    // No contacts: no frame; a contact without address never prints; the
    // unkeyed note follows every address.
    QCOMPARE(pdfZeilen(pdftotext, datei), (QStringList{
                                              "Adresse Ohne",
                                              "Hinweis O'Brien",
                                              "Adresse Einer",
                                              "Ansprechpartner von Einer",
                                              "- Bert 2",
                                              "Ende der Liste",
                                              "Hinweis O'Brien",
                                              "Adresse Viele",
                                              "Ansprechpartner von Viele",
                                              "- Anna 3",
                                              "- Carl 3",
                                              "- Dora 3",
                                              "Ende der Liste",
                                              "Hinweis O'Brien",
                                              "Adressen 3",
                                          }));
    // The contacts' statement gave each of its five rows once in the run, not once per address.
    QCOMPARE(db.wert(QStringLiteral("SELECT RDB$GET_CONTEXT('USER_TRANSACTION', 'ZV_GELESEN') FROM RDB$DATABASE")).toInt(), 5);
}

void TstReportEngine::unterdetailUeberSeitenumbruch()
{
    test::TestDatenbank db;
    adresseAnlegen(db, 1, QStringLiteral("A"));
    adresseAnlegen(db, 2, QStringLiteral("B"));
    for (int n = 1; n <= 60; ++n)
        ansprechAnlegen(db, n, 2, QStringLiteral("Kontakt %1").arg(n));
    reports::ReportProjekt projekt;
    QVERIFY2(projekt.oeffnen(Unterdaten), qPrintable(projekt.fehler()));
    QVERIFY(projekt.berichtWaehlen(QStringLiteral("Umbruch")));
    reports::Layout layout(*projekt.bericht(), &db.verbindung(), &db.transaktion(), {});
    while (layout.weiter()) {
    }
    using A = reports::Band::Art;
    // 267 mm a page: the sub header goes over with its first row, 51 rows
    // follow it, the other 9 and the footer fill the third page.
    QCOMPARE(bandArten(layout), (QVector<QVector<A>>{{A::Berichtskopf, A::Detail, A::Detail},
                                                       QVector<A>{A::Unterkopf} + QVector<A>(51, A::Unterdetail),
                                                       QVector<A>(9, A::Unterdetail) + QVector<A>{A::Unterfuss}}));
    QCOMPARE(layout.seiten()[1].baender.first().texte, QStringList{QStringLiteral("B")});
    QCOMPARE(layout.seiten()[2].baender.first().texte, QStringList{QStringLiteral("Kontakt 52")});
}

void TstReportEngine::etiketten()
{
    ZV_AUSSENLESER(pdftotext, "pdftotext", "poppler-utils");
    test::TestDatenbank db;
    for (int n = 1; n <= 40; ++n)
        adresseAnlegen(db, n, QStringLiteral("Adresse %1").arg(n, 2, 10, QLatin1Char('0')));
    reports::ReportProjekt projekt;
    QVERIFY2(projekt.oeffnen(EtikettDatei), qPrintable(projekt.fehler()));
    QVERIFY(projekt.berichtWaehlen(QStringLiteral("Etikett")));

    reports::Layout layout(*projekt.bericht(), &db.verbindung(), &db.transaktion(), {});
    while (layout.weiter()) {
    }
    // 18 labels a page, across and then down; none reaches into the page footer.
    QCOMPARE(layout.seiten().size(), 3);
    int n = 0;
    for (const reports::Seite& s : layout.seiten()) {
        int aufSeite = 0;
        for (const reports::Platzierung& p : s.baender) {
            if (p.band->art != reports::Band::Art::Detail)
                continue;
            QCOMPARE(p.texte.first(), QStringLiteral("Adresse %1").arg(++n, 2, 10, QLatin1Char('0')));
            QCOMPARE(p.x, (aufSeite % 3) * 66.0);
            QCOMPARE(p.y, 10 + (aufSeite / 3) * 38.1);
            QVERIFY(p.y + p.hoehe <= 267 - 8);
            ++aufSeite;
        }
        QCOMPARE(aufSeite, n <= 36 ? 18 : 4);
    }
    QCOMPARE(n, 40);

    QTemporaryDir ordner;
    const QString datei = ordner.filePath(QStringLiteral("e.pdf"));
    QVERIFY2(projekt.pdfSchreiben(&db.verbindung(), &db.transaktion(), datei), qPrintable(projekt.fehler()));
    const QStringList seiten = pdfSeiten(pdftotext, datei);
    QCOMPARE(seiten.size(), 3);
    for (int i = 0; i < 3; ++i) {
        QVERIFY(seiten[i].startsWith(QStringLiteral("Etiketten\n")));
        QVERIFY(seiten[i].contains(QStringLiteral("Seite %1 von 3").arg(i + 1)));
    }
    QVERIFY2(seiten[0].contains(QStringLiteral("\nAdresse 01 Adresse 02 Adresse 03\n")), qPrintable(seiten[0]));
    QVERIFY(seiten[2].contains(QStringLiteral("\nAdresse 37 Adresse 38 Adresse 39\n")));
    QVERIFY(seiten[2].contains(QStringLiteral("\nAdresse 40\n")));
}

void TstReportEngine::bilderUndFarben()
{
    test::TestDatenbank db;
    auto png = [](QSize groesse, QColor farbe) {
        QImage bild(groesse, QImage::Format_RGB32);
        bild.fill(farbe);
        QByteArray daten;
        QBuffer puffer(&daten);
        puffer.open(QIODevice::WriteOnly);
        bild.save(&puffer, "PNG");
        return daten;
    };
    db::Query q(&db.verbindung(), &db.transaktion());
    q.setSql(QStringLiteral("INSERT INTO DOKUARTEN (NUMMER, BILD) VALUES (:N, :BILD)"));
    const QVariantList bilder = {png({10, 20}, Qt::blue), QByteArray("kein Bild"), QVariant(QMetaType::fromType<QByteArray>())};
    for (int n = 0; n < bilder.size(); ++n) {
        q.setParam(QStringLiteral("N"), n + 1);
        q.setParam(QStringLiteral("BILD"), bilder[n]);
        q.exec();
    }

    // The project in a folder of its own with its picture beside it.
    QTemporaryDir ordner;
    QFile logo(ordner.filePath(QStringLiteral("logo.png")));
    QVERIFY(logo.open(QIODevice::WriteOnly));
    logo.write(png({20, 10}, Qt::red));
    logo.close();
    QFile rav(ordner.filePath(QStringLiteral("b.rav")));
    QVERIFY(rav.open(QIODevice::WriteOnly));
    rav.write(R"(<Projekt version="1"><Bericht name="B">
<Daten>SELECT NUMMER, BILD FROM DOKUARTEN ORDER BY NUMMER</Daten>
<Band art="Berichtskopf" hoehe="50">
 <Bild datei="logo.png" breite="40" hoehe="40" kennung="Logo"/>
 <Bild datei="fehlt.png" x="50" breite="40" hoehe="40"/>
 <Text x="100" breite="60" hoehe="10" groesse="20" fett="ja" farbe="#00c000" kennung="Gruen">Grün</Text>
</Band>
<Band art="Detail" hoehe="35"><Bild feld="BILD" breite="30" hoehe="30"/></Band>
</Bericht></Projekt>)");
    rav.close();

    reports::ReportProjekt projekt;
    QVERIFY2(projekt.oeffnen(rav.fileName()), qPrintable(projekt.fehler()));
    QVERIFY(projekt.berichtWaehlen(QStringLiteral("B")));
    const auto bildElemente = projekt.elemente(reports::Element::Art::Bild);
    QCOMPARE(bildElemente.size(), 3);
    QCOMPARE(bildElemente.first()->kennung, QStringLiteral("Logo"));
    QCOMPARE(projekt.elemente(reports::Element::Art::Text).first()->kennung, QStringLiteral("Gruen"));

    reports::Layout layout(*projekt.bericht(), &db.verbindung(), &db.transaktion(), {});
    while (layout.weiter()) {
    }
    // 10 pixels a millimetre; the report's margins are 20 mm left and 15 mm top.
    const QImage seite = layout.seiteAlsBild(0, 254);
    auto pixel = [&](double x, double y) { return QColor(seite.pixel(qRound((20 + x) * 10), qRound((15 + y) * 10))); };
    auto tinte = [&](const QRectF& mm) {
        int n = 0;
        for (int y = qRound((15 + mm.top()) * 10); y < qRound((15 + mm.bottom()) * 10); ++y)
            for (int x = qRound((20 + mm.left()) * 10); x < qRound((20 + mm.right()) * 10); ++x)
                n += seite.pixel(x, y) != qRgb(255, 255, 255);
        return n;
    };
    // 20 x 10 into 40 x 40: 40 x 20, in the middle of the box.
    QCOMPARE(pixel(20, 20), QColor(Qt::red));
    QCOMPARE(pixel(20, 7), QColor(Qt::white));
    QCOMPARE(pixel(20, 33), QColor(Qt::white));
    QCOMPARE(tinte({50, 0, 40, 40}), 0); // a missing file prints nothing
    int gruen = 0;
    for (int y = 150; y < 250; ++y)
        for (int x = 1200; x < 1800; ++x) {
            const QColor c(seite.pixel(x, y));
            gruen += c.green() > 120 && c.red() < 80 && c.blue() < 80;
        }
    QVERIFY(gruen > 100);
    // 10 x 20 from the column into 30 x 30: 15 x 30; bytes that are no picture and NULL print nothing.
    QCOMPARE(pixel(15, 65), QColor(Qt::blue));
    QCOMPARE(pixel(5, 65), QColor(Qt::white));
    QCOMPARE(pixel(25, 65), QColor(Qt::white));
    QCOMPARE(tinte({0, 85, 40, 70}), 0);
}

void TstReportEngine::datentextAufSeiteEins()
{
    ZV_AUSSENLESER(pdftotext, "pdftotext", "poppler-utils");
    test::TestDatenbank db;
    for (int n = 1; n <= 100; ++n)
        adresseAnlegen(db, n, QStringLiteral("Name %1").arg(n));
    reports::ReportProjekt projekt;
    QVERIFY(projekt.oeffnen(Beispiel));
    QVERIFY(!projekt.datentextHinzufuegen(QStringLiteral("Fehlt"), QStringLiteral("CompoName"), QStringLiteral("Param.X"),
                                           {}, 10, Qt::red));
    QVERIFY(projekt.fehler().startsWith(QStringLiteral("Den Bericht „Fehlt“ gibt es")));
    // The second call reuses the item of the first.
    const QRectF mm(110, 0, 70, 6);
    QVERIFY(projekt.datentextHinzufuegen(QStringLiteral("adressliste"), QStringLiteral("CompoName"),
                                         QStringLiteral("Param.Anders"), mm, 10, Qt::red));
    QVERIFY(projekt.datentextHinzufuegen(QStringLiteral("Adressliste"), QStringLiteral("CompoName"),
                                         QStringLiteral("Param.TmpTobitFaxNr"), mm, 10, Qt::red));
    QVERIFY(projekt.berichtWaehlen(QStringLiteral("Adressliste")));
    QStringList namen;
    for (const reports::Element* e : projekt.elemente(reports::Element::Art::Parameter))
        namen << e->kennung + u'=' + e->name;
    QCOMPARE(namen, (QStringList{QStringLiteral("=TITEL"), QStringLiteral("CompoName=TMPTOBITFAXNR")}));

    projekt.setParameter(QStringLiteral("Ausser"), QStringLiteral("-"));
    projekt.setParameter(QStringLiteral("TmpTobitFaxNr"), QStringLiteral("@@number 0711 4711"));
    QTemporaryDir ordner;
    const QString datei = ordner.filePath(QStringLiteral("f.pdf"));
    QVERIFY2(projekt.pdfSchreiben(&db.verbindung(), &db.transaktion(), datei), qPrintable(projekt.fehler()));
    const QStringList seiten = pdfSeiten(pdftotext, datei);
    QVERIFY2(seiten.size() >= 2, qPrintable(seiten.join(u'|')));
    QVERIFY2(seiten[0].startsWith(QStringLiteral("Adressliste @@number 0711 4711\n")), qPrintable(seiten[0]));
    for (int i = 1; i < seiten.size(); ++i)
        QVERIFY2(!seiten[i].contains(QStringLiteral("@@number")), qPrintable(seiten[i]));
}

QTEST_MAIN(TstReportEngine)
#include "tst_reportengine.moc"

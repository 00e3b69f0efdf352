// The report engine: loading definitions, laying a list out over real data
// and writing it to PDF, read back by pdftotext.

#include "database/Decimal.h"
#include "database/Query.h"
#include "database/ValueText.h"
#include "reports/ReportDefinition.h"
#include "reports/ReportEngine.h"
#include "tests/support/AussenLeser.h"
#include "tests/support/TestDatenbank.h"

#include <QBuffer>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace zv;

namespace {

const QString Beispiel = QStringLiteral(ZV_BERICHTE_QUELLE "/Adressliste.rav");
const QString Ausgeschlossen = QStringLiteral("D'Artagnan & Söhne");

std::optional<reports::Projekt> ausText(const QString& xml, QString* fehler)
{
    QByteArray daten = xml.toUtf8();
    QBuffer puffer(&daten);
    puffer.open(QIODevice::ReadOnly);
    return reports::projektLesen(puffer, fehler);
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
        << kopf + "<Band art=\"Detail\">\n  <Bild/>\n</Band></Bericht></Projekt>"
        << QStringLiteral("Zeile 4, Spalte 9: Unbekanntes Element „Bild“.");
    QTest::newRow("falsche Zahl") << kopf + "<Band art=\"Detail\" hoehe=\"5,5\"/></Bericht></Projekt>"
                                  << QStringLiteral("Zeile 3, Spalte 32: „5,5“ ist keine gültige Zahl für „hoehe“.");
    QTest::newRow("falsche Bandart") << kopf + "<Band art=\"Kopf\"/></Bericht></Projekt>"
                                     << QStringLiteral("Zeile 3, Spalte 18: „Kopf“ ist kein gültiger Wert für „art“");
    QTest::newRow("kaputtes XML") << kopf + "<Band art=\"Detail\">\n<Text>a</Band></Bericht></Projekt>"
                                  << QStringLiteral("Zeile 4, Spalte 14: Die Berichtsdatei ist kein gültiges XML");
    QTest::newRow("doppelter Name") << kopf + "</Bericht>\n<Bericht name=\"a\"/></Projekt>"
                                    << QStringLiteral("Zeile 4, Spalte 19: Den Bericht „a“ gibt es zweimal.");
    QTest::newRow("andere Version") << QStringLiteral("<Projekt version=\"2\"/>")
                                    << QStringLiteral("Zeile 1, Spalte 22: Die Version „2“ der Berichtsdatei wird nicht unterstützt.");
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
}

void TstReportEngine::werteAlsText_data()
{
    QTest::addColumn<QVariant>("wert");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("text");

    QTest::newRow("Dezimal") << QVariant::fromValue(db::Decimal{-123456789, 4}) << "#,##0.00" << "-12.345,68";
    QTest::newRow("Gleitkomma") << QVariant(0.1 + 0.2) << "0.00" << "0,30";
    QTest::newRow("ganze Zahl") << QVariant(7) << "000" << "007";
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

    const QStringList seiten = test::pdfSeiten(pdftotext, datei);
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
    QCOMPARE(test::pdfSeiten(pdftotext, datei).join(u'\n'), alles);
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

QTEST_MAIN(TstReportEngine)
#include "tst_reportengine.moc"

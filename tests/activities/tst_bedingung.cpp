// The condition language of event reactions: results and the exact boxes of
// the documented cases and of the mended ones, the date reader, and a seeded
// fuzz run that must never crash and only ever show the language's messages.

#include "activities/Bedingung.h"
#include "tests/activities/BedingungFuzz.h"

#include <QTest>

using namespace zv;
using namespace zv::bedingung;

namespace {

const QString kFehlerhaft = QStringLiteral("Die Bedingung ist fehlerhaft!\r\n");
const QString kTypen = kFehlerhaft + QStringLiteral("Die beiden Seiten des Vergleiches haben verschiedene Ergebnistypen.");
const QString kNichtAnwendbar = kFehlerhaft + QStringLiteral("Vergleichsoperator nicht anwendbar!");

QString klammern(const QString& innen)
{
    return QStringLiteral("Es wurden zu wenig Klammern gesetzt:\r\n") + innen
        + QStringLiteral("\r\nJede Rechenoperation muß eingeklammert werden!");
}

// The values of the table: an integer, a float, texts (one with umlauts, one
// with what once re-split the text), a date.
std::optional<Wert> werte(QStringView name)
{
    static const std::pair<QString, Wert> kWerte[] = {
        {QStringLiteral("Menge"), Wert{TypGanzzahl, QStringLiteral("10")}},
        {QStringLiteral("Preis"), Wert{TypFliesskomma, QStringLiteral("1234,50")}},
        {QStringLiteral("Name"), Wert{TypText, QStringLiteral("holzinger")}},
        {QStringLiteral("Kunde"), Wert{TypText, QStringLiteral("müller")}},
        {QStringLiteral("Code"), Wert{TypText, QStringLiteral("ABAB")}},
        {QStringLiteral("Notiz"), Wert{TypText, QStringLiteral("x = y")}},
        {QStringLiteral("Raute"), Wert{TypText, QStringLiteral("a#b")}},
        {QStringLiteral("RauteX"), Wert{TypText, QStringLiteral("A#BX")}},
        {QStringLiteral("Klammer"), Wert{TypText, QStringLiteral("(x)")}},
        {QStringLiteral("Liefertermin"), Wert{TypDatum, QStringLiteral("03-MAR-2003 07:15:23")}},
        {QStringLiteral("Abzug"), Wert{TypGanzzahl, QStringLiteral("-3")}},
        {QStringLiteral("Gross"), Wert{TypGanzzahl, QStringLiteral("1e5")}},
    };
    if (name.compare(QStringLiteral("Ereignis-Datum"), Qt::CaseInsensitive) == 0)
        return Wert{TypDatum, QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy"))};
    for (const auto& [n, w] : kWerte)
        if (name.compare(n, Qt::CaseInsensitive) == 0)
            return w;
    return std::nullopt;
}

bool bekannteMeldung(const Meldung& m)
{
    static const QStringList fehlerhaft = {
        QStringLiteral("Die Bedingung hat keinen Vergleichsoperator."),
        QStringLiteral("Die linke Seite des Vergleiches fehlt."),
        QStringLiteral("Die rechte Seite des Vergleiches fehlt."),
        QStringLiteral("Vergleichsoperator nicht anwendbar!"),
        QStringLiteral("Die beiden Seiten des Vergleiches haben verschiedene Ergebnistypen."),
    };
    switch (m.art) {
    case Meldung::Art::WarnungNein:
    case Meldung::Art::WarnungOk:
        if (m.text.startsWith(kFehlerhaft))
            return fehlerhaft.contains(m.text.mid(kFehlerhaft.size()));
        return m.art == Meldung::Art::WarnungOk && m.text.startsWith(QStringLiteral("Es wurden zu wenig Klammern gesetzt:\r\n"))
            && m.text.endsWith(QStringLiteral("\r\nJede Rechenoperation muß eingeklammert werden!"));
    case Meldung::Art::FehlerBox:
        return m.text.startsWith(QStringLiteral("Fehler: Es fehlt eine schließende Klammer!\r\n"));
    case Meldung::Art::FehlerFenster:
        return (m.routine == QLatin1String("_Bedingung_Get_RechErgebnis")
                && m.text.startsWith(QStringLiteral("Fehler in _dataEreig._Bedingung_Get_RechErgebnis: ")))
            || (m.routine == QLatin1String("_Bedingung_Get_DateTimeWert")
                && m.text.startsWith(QStringLiteral("Fehler in _Bedingung_Get_DateTimeWert beim Umrechnen von Datum: ")))
            || (m.routine == QLatin1String("_Bedingung_Vergleich_erfuellt")
                && m.text.startsWith(QStringLiteral("Fehler in dataEreig._Bedingung_Vergleich_erfuellt: ")));
    }
    return false;
}

} // namespace

class TstBedingung : public QObject
{
    Q_OBJECT

private slots:
    void auswerten_data()
    {
        QTest::addColumn<QString>("bedingung");
        QTest::addColumn<bool>("erfuellt");
        QTest::addColumn<QStringList>("meldungen");
        const QStringList keine;

        // The documented cases keep their results and boxes.
        QTest::newRow("Zahl größer") << "[Menge] > 6" << true << keine;
        QTest::newRow("beginnt mit") << "[Name] = \"Holz%\"" << true << keine;
        QTest::newRow("endet mit") << "[Name] = \"%inger\"" << true << keine;
        QTest::newRow("enthält") << "[Name] = \"%Holzinger%\"" << true << keine;
        QTest::newRow("% in der Mitte") << "[Name] = \"Holz%ger\"" << false << keine;
        QTest::newRow("endet mit, auch vorne") << "[Code] = \"%AB\"" << true << keine;
        QTest::newRow("Tagesnummern") << "[Ereignis-Datum] > #tDateTime03.03.03#" << true << keine;
        QTest::newRow("Tagesnummern kleiner") << "[Ereignis-Datum] < #tDateTime03.03.03#" << false << keine;
        QTest::newRow("geklammert") << "((3 + 5) - 3) = 5" << true << keine;
        QTest::newRow("zu wenig Klammern") << "(3 + 5 - 3) = 5" << false << QStringList{klammern("3 + 5 - 3"), kTypen};
        QTest::newRow("innen zuerst") << "((2 * 3) * (1 + 1)) = 12" << true << keine;
        QTest::newRow("durch null") << "(10 / 0) = 0" << true << keine;
        QTest::newRow("negative Zahl im Paar") << "(-5 + 3) = -2" << false << QStringList{klammern("-5 + 3"), kTypen};
        QTest::newRow("Text mit <>") << "[Name] <> \"x\"" << false << QStringList{kNichtAnwendbar};
        QTest::newRow("> in Anführung teilt") << "[Name] = \"a > b\"" << false << QStringList{kTypen};
        QTest::newRow("Zeilenumbruch") << "[Menge]\r\n >\r\n 6" << true << keine;

        // Mended: greater-or-equal, ><, lone values, computed values, values
        // with what once re-split the text, umlauts.
        QTest::newRow(">= gleich") << "[Menge] >= 10" << true << keine;
        QTest::newRow("=> größer") << "[Menge] => 11" << false << keine;
        QTest::newRow(">< ungleich") << "[Menge] >< 9" << true << keine;
        QTest::newRow(">< gleich") << "[Menge] >< 10" << false << keine;
        QTest::newRow("Wert allein in Klammern") << "([Menge]) = (10)" << true << keine;
        QTest::newRow("berechnet negativ") << "((1 - 3) + 1) = -1" << true << keine;
        QTest::newRow("negativer Wert") << "([Abzug] + 1) = -2" << true << keine;
        QTest::newRow("Text + Text") << "(\"ab\" + [Name]) = \"ABHOLZINGER\"" << true << keine;
        QTest::newRow("Wert mit =") << "[Notiz] = \"X = Y\"" << true << keine;
        QTest::newRow("Wert mit #") << "([Raute] + \"x\") = [RauteX]" << true << keine;
        QTest::newRow("Wert mit Klammern") << "[Klammer] = \"(x)\"" << true << keine;
        QTest::newRow("Umlaute") << "[Kunde] = \"MÜLLER\"" << true << keine;
        QTest::newRow("Fließkomma") << "([Preis] * 2) > 2468,5" << true << keine;
        QTest::newRow("Datum mit Monatsname") << "[Liefertermin] > #tDateTime03.03.2003#" << true << keine;
        QTest::newRow("Datum mit Uhrzeit") << "[Liefertermin] < #tDateTime03.03.2003 07:15:24#" << true << keine;

        // Numbers as written: a comma without decimals, leading zeros, a
        // negative float, the largest range of a double, a blank after it.
        QTest::newRow("Komma ohne Stellen") << "[Menge] = 10," << true << keine;
        QTest::newRow("führende Nullen") << "[Menge] = 0010" << true << keine;
        QTest::newRow("negativ mit Komma allein") << "-0,5 < [Menge]" << true << keine;
        QTest::newRow("groß, ohne Überlauf") << ("1" + QString(308, '0') + " > [Menge]") << true << keine;
        QTest::newRow("geschütztes Leerzeichen") << "[Menge] = 10\u00a0" << true << keine;

        // Malformed texts: one clear message, not met.
        QTest::newRow("kein Operator") << "[Menge]" << false
                                       << QStringList{kFehlerhaft + "Die Bedingung hat keinen Vergleichsoperator."};
        QTest::newRow("linke Seite fehlt") << "  > 6" << false << QStringList{kFehlerhaft + "Die linke Seite des Vergleiches fehlt."};
        QTest::newRow("rechte Seite fehlt") << "6 >  " << false << QStringList{kFehlerhaft + "Die rechte Seite des Vergleiches fehlt."};
        QTest::newRow("schließende Klammer fehlt")
            << "((1 + 2) = 3" << false << QStringList{"Fehler: Es fehlt eine schließende Klammer!\r\n(3"};
        QTest::newRow("unbekannter Parameter") << "[Unbekannt] > 5" << false << QStringList{kTypen};
        QTest::newRow("Wort ohne Anführung") << "abc = 5" << false << QStringList{kTypen};
    }

    void auswerten()
    {
        QFETCH(QString, bedingung);
        QFETCH(bool, erfuellt);
        QFETCH(QStringList, meldungen);
        const Ergebnis e = bedingung::auswerten(bedingung, werte);
        QStringList texte;
        for (const Meldung& m : e.meldungen)
            texte << m.text;
        QCOMPARE(texte, meldungen);
        QCOMPARE(e.erfuellt, erfuellt);
    }

    // Errors inside a step go to the error window with the step's routine.
    void fehlerFenster_data()
    {
        QTest::addColumn<QString>("bedingung");
        QTest::addColumn<QString>("routine");
        QTest::addColumn<QString>("text");
        QTest::newRow("Zahl mit Punkt") << "[Menge] > 1.5" << "_Bedingung_Vergleich_erfuellt"
                                        << "Fehler in dataEreig._Bedingung_Vergleich_erfuellt: [Menge] > 1.5";
        QTest::newRow("Text minus Zahl") << "([Name] - 1) = 0" << "_Bedingung_Get_RechErgebnis"
                                         << "Fehler in _dataEreig._Bedingung_Get_RechErgebnis: #tStringholzinger# - 1";
        QTest::newRow("kein Datum") << "[Menge] > #tDateTime31.02.2024#" << "_Bedingung_Get_DateTimeWert"
                                    << "Fehler in _Bedingung_Get_DateTimeWert beim Umrechnen von Datum: 31.02.2024";

        // Numbers are digits, a leading minus and a decimal comma: anything
        // else, or a value beyond a double, is unreadable where it is used.
        const QString vergleich = QStringLiteral("Fehler in dataEreig._Bedingung_Vergleich_erfuellt: ");
        const QString rechnung = QStringLiteral("Fehler in _dataEreig._Bedingung_Get_RechErgebnis: ");
        const QString riesig = QStringLiteral("1") + QString(400, QLatin1Char('0'));
        const QString gross = QStringLiteral("1") + QString(308, QLatin1Char('0'));
        const QString winzig = QStringLiteral("0,") + QString(400, QLatin1Char('0')) + QStringLiteral("1");
        const struct
        {
            const char* name;
            QString bedingung;
            bool rechnen;
            QString ausdruck;
        } zahlen[] = {
            {"Exponent", QStringLiteral("[Menge] < 1e5"), false, {}},
            {"Exponent groß, Komma", QStringLiteral("1,5E3 > [Menge]"), false, {}},
            {"Exponent mit Vorzeichen", QStringLiteral("[Menge] < 1e+5"), false, {}},
            {"Exponent im Wert", QStringLiteral("[Gross] > 5"), false, {}},
            {"Überlauf", QStringLiteral("[Menge] < ") + riesig, false, {}},
            {"Unterlauf", QStringLiteral("[Menge] > ") + winzig, false, {}},
            {"Plus", QStringLiteral("[Menge] > 1+5"), false, {}},
            {"Exponent in der Rechnung", QStringLiteral("(1e5 + 1) > 0"), true, QStringLiteral("1e5 + 1")},
            {"Überlauf der Rechnung", QStringLiteral("(") + gross + QStringLiteral(" * 10) > 0"), true, gross + QStringLiteral(" * 10")},
            {"Überlauf der Summe", QStringLiteral("(") + gross + QStringLiteral(",5 + ") + gross + QStringLiteral(") > 0"), true,
             gross + QStringLiteral(",5 + ") + gross},
        };
        for (const auto& z : zahlen)
            QTest::newRow(z.name) << z.bedingung
                                  << (z.rechnen ? "_Bedingung_Get_RechErgebnis" : "_Bedingung_Vergleich_erfuellt")
                                  << (z.rechnen ? rechnung + z.ausdruck : vergleich + z.bedingung);
    }

    void fehlerFenster()
    {
        QFETCH(QString, bedingung);
        QFETCH(QString, routine);
        QFETCH(QString, text);
        const Ergebnis e = bedingung::auswerten(bedingung, werte);
        QCOMPARE(e.meldungen.size(), 1);
        QCOMPARE(e.meldungen.first().art, Meldung::Art::FehlerFenster);
        QCOMPARE(e.meldungen.first().routine, routine);
        QCOMPARE(e.meldungen.first().text, text);
        QVERIFY(!e.erfuellt);
    }

    void datum_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDateTime>("erwartet");
        const QDateTime d(QDate(2003, 3, 3), QTime(0, 0));
        QTest::newRow("zweistellig") << "03.03.03" << d;
        QTest::newRow("vierstellig") << "3.3.2003" << d;
        QTest::newRow("mit Uhrzeit") << "03.03.2003 07:15:23" << QDateTime(QDate(2003, 3, 3), QTime(7, 15, 23));
        QTest::newRow("Monatsname") << "03-MAR-2003 07:15:23" << QDateTime(QDate(2003, 3, 3), QTime(7, 15, 23));
        QTest::newRow("Monatsname klein") << "03-mar-2003" << d;
        QTest::newRow("Datenbank") << "2003-03-03 07:15:23.1230" << QDateTime(QDate(2003, 3, 3), QTime(7, 15, 23));
        QTest::newRow("unmöglich") << "31.02.2024" << QDateTime();
        QTest::newRow("falscher Monat") << "03-MRZ-2003" << QDateTime();
        QTest::newRow("leer") << "" << QDateTime();
    }

    void datum()
    {
        QFETCH(QString, text);
        QFETCH(QDateTime, erwartet);
        const auto d = datumLesen(text);
        QCOMPARE(d.value_or(QDateTime()), erwartet);
    }

    // Seeded run over mutated conditions, some of 1 MB: no crash, not met
    // whenever a box was asked for, and only the language's own messages.
    // The same texts as reaction texts: a resolver that knows nothing
    // leaves them as they are, and no known reference is left standing.
    void fuzz()
    {
        test::BedingungsMutator mutator(20261218);
        const Aufloeser aufloeser = test::fuzzAufloeser();
        const Aufloeser keiner = [](QStringView) { return std::optional<Wert>(); };
        qsizetype laengste = 0;
        for (int i = 0; i < 100000; ++i) {
            const QString text = mutator.naechste();
            laengste = qMax(laengste, text.size());
            const Ergebnis e = bedingung::auswerten(text, aufloeser);
            if (!e.meldungen.isEmpty() && e.erfuellt)
                QFAIL(qPrintable(QStringLiteral("met with a message: ") + text.left(200)));
            for (const Meldung& m : e.meldungen)
                if (!bekannteMeldung(m))
                    QFAIL(qPrintable(QStringLiteral("unknown message %1 for: %2").arg(m.text.left(200), text.left(200))));
            if (e.meldungen.size() > 2)
                QFAIL(qPrintable(QStringLiteral("more than two messages for: ") + text.left(200)));
            if (referenzenErsetzen(text, keiner) != text)
                QFAIL(qPrintable(QStringLiteral("changed without a reference: ") + text.left(200)));
            if (referenzenErsetzen(text, aufloeser).contains(QStringLiteral("[Menge]"), Qt::CaseInsensitive))
                QFAIL(qPrintable(QStringLiteral("reference left: ") + text.left(200)));
        }
        QVERIFY2(laengste >= test::BedingungsMutator::kMegabyte, "no text of 1 MB");
    }
};

QTEST_GUILESS_MAIN(TstBedingung)
#include "tst_bedingung.moc"

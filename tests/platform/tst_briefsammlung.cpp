// Joining serial letters: letters made from the template read once must be
// the letters that filling a fresh copy of the file for each row gives.
// The joined documents are read back by python3 (zipfile, ElementTree).

#include "platform/Briefsammlung.h"
#include "platform/OfficePaket.h"
#include "platform/Textverarbeitung.h"
#include "tests/platform/PaketLeser.h"
#include "tests/support/AussenLeser.h"
#include "tests/support/Briefseiten.h"

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace zv;
using namespace zv::test;

namespace {

const QString kDaten = QStringLiteral(ZV_TESTDATEN);

bool schreiben(const QString& pfad, const QByteArray& daten)
{
    QFile f(pfad);
    return f.open(QIODevice::WriteOnly) && f.write(daten) == daten.size();
}

// One row's values: placeholders first, then form fields.
struct Zeile
{
    QList<std::pair<QString, QString>> platzhalter;
    QList<std::pair<QString, QString>> felder;
};

// The second row leaves empty what the first fills.
const QList<Zeile>& zeilen()
{
    static const QList<Zeile> z = {
        {{{"AName", "Alpha & <Söhne>"}, {"APlz", "10115"}, {"AOrt", "Berlin"}, {"AName", "nie"}},
         {{"Kunde", "Kunde Eins"}, {"vertreter", "Eva Roth"}}},
        {{{"AName", "Beta"}, {"APlz", ""}, {"AOrt", ""}}, {{"Kunde", ""}, {"vertreter", ""}}},
        {{{"AName", "Gamma\nZeile 2"}, {"APlz", "50667"}, {"AOrt", "Köln"}}, {{"Kunde", "Kunde Drei"}}},
    };
    return z;
}

// Rows that fill nothing of the template.
const QList<Zeile>& leereZeilen()
{
    static const QList<Zeile> z = {{{{"Gibtsnicht", "x"}}, {{"Fehlt", "x"}}}, {{{"Gibtsnicht", "y"}}, {}}};
    return z;
}

void fuellen(WordDokument& dokument, const Zeile& zeile)
{
    for (const auto& [name, wert] : zeile.platzhalter)
        dokument.suchenErsetzen(name, wert);
    for (const auto& [name, wert] : zeile.felder)
        dokument.formularfeldSetzen(name, wert);
}

// One letter the way a file-by-file run makes it: a fresh copy of the
// template, filled, saved and appended. Gives the reason of a failure.
QString briefAusKopie(Briefsammlung& sammlung, const QString& vorlage, const QString& kopie, const Zeile& zeile)
{
    QFile::remove(kopie);
    if (!QFile::copy(vorlage, kopie))
        return QStringLiteral("Kopie nicht angelegt");
    QFile::setPermissions(kopie, QFile::ReadOwner | QFile::WriteOwner);
    QString grund;
    DateiTextverarbeitung tv;
    auto dokument = tv.oeffnen(kopie, &grund);
    if (!dokument)
        return grund;
    fuellen(*dokument, zeile);
    if (!dokument->speichern())
        return QStringLiteral("nicht gespeichert");
    return sammlung.anhaengen(kopie, &grund) ? QString() : grund;
}

// A .docx whose text form field "Kunde" has its result over three
// paragraphs, followed by a placeholder split over two runs; a bookmark
// stands in a paragraph without either.
QByteArray feldUeberAbsaetze()
{
    const QByteArray w = "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"";
    auto p = [](const QByteArray& x) { return "<w:p>" + x + "</w:p>"; };
    auto r = [](const QByteArray& t) { return "<w:r><w:t xml:space=\"preserve\">" + t + "</w:t></w:r>"; };
    const QByteArray body =
        p("<w:bookmarkStart w:id=\"3\" w:name=\"Anfang\"/>" + r("Vorher") + "<w:bookmarkEnd w:id=\"3\"/>") + p("<w:r><w:fldChar w:fldCharType=\"begin\"><w:ffData><w:name w:val=\"Kunde\"/><w:textInput/>"
                          "</w:ffData></w:fldChar></w:r><w:r><w:instrText> FORMTEXT </w:instrText></w:r>"
                          "<w:r><w:fldChar w:fldCharType=\"separate\"/></w:r>"
                          + r("alt 1"))
        + p(r("alt 2")) + p(r("alt 3") + "<w:r><w:fldChar w:fldCharType=\"end\"/></w:r>") + p(r("Ort: #A") + r("Ort."))
        + p(r("Nachher")) + "<w:sectPr><w:pgSz w:w=\"11906\" w:h=\"16838\"/></w:sectPr>";
    OfficePaket paket;
    QString grund;
    if (!paket.laden(inhalt(kDaten + QStringLiteral("/brief.docx")), &grund))
        return {};
    paket.ersetzen(QStringLiteral("word/document.xml"),
                   "<?xml version=\"1.0\" encoding=\"UTF-8\"?><w:document " + w + "><w:body>" + body + "</w:body></w:document>");
    return paket.erzeugen(&grund);
}

} // namespace

class TstBriefsammlung : public QObject
{
    Q_OBJECT

    QTemporaryDir m_ordner;

    QString pfad(const QString& name) const { return m_ordner.filePath(name); }

private slots:
    void initTestCase() { QVERIFY(m_ordner.isValid()); }

    // Both ways give the same package: the same entries, the main part the
    // same XML (where a letter was filled; else the same text as python3
    // reads it); every letter holds only its own row's values.
    void wieFrischeKopien_data()
    {
        QTest::addColumn<QString>("vorlage");
        QTest::addColumn<QString>("haupt");
        QTest::addColumn<bool>("gefuellt");
        const QString docx = QStringLiteral("word/document.xml");
        const QString odt = QStringLiteral("content.xml");
        QTest::newRow("docx") << kDaten + QStringLiteral("/brief.docx") << docx << true;
        QTest::newRow("odt") << kDaten + QStringLiteral("/brief.odt") << odt << true;
        QTest::newRow("docx andere Präfixe") << kDaten + QStringLiteral("/fremd.docx") << docx << true;
        QTest::newRow("odt andere Präfixe") << kDaten + QStringLiteral("/fremd.odt") << odt << true;
        // The letters keep the template's prefixes; the joined text must
        // still use one set of them.
        QTest::newRow("odt andere Präfixe, nichts gefüllt") << kDaten + QStringLiteral("/fremd.odt") << odt << false;
        QTest::newRow("Feld über drei Absätze") << QStringLiteral("feld.docx") << docx << true;
        // Made by LibreOffice: a first page with its own headers, then others.
        QTest::newRow("docx erste Seite") << kDaten + QStringLiteral("/ersteseite.docx") << docx << true;
        QTest::newRow("odt erste Seite") << kDaten + QStringLiteral("/ersteseite.odt") << odt << true;
    }
    void wieFrischeKopien()
    {
        QFETCH(QString, vorlage);
        QFETCH(QString, haupt);
        QFETCH(bool, gefuellt);
        const QList<Zeile>& reihen = gefuellt ? zeilen() : leereZeilen();
        ZV_AUSSENLESER(python, "python3", "python3");
        if (!QDir::isAbsolutePath(vorlage)) {
            vorlage = pfad(vorlage);
            QVERIFY(schreiben(vorlage, feldUeberAbsaetze()));
        }
        const QString format = QFileInfo(vorlage).suffix();
        QString grund;

        // Each letter from a fresh copy of the file, filled, saved, appended.
        Briefsammlung kopien;
        const QString kopie = pfad(QStringLiteral("kopie.") + format);
        const QString erster = pfad(QStringLiteral("erster.") + format);
        QFile::remove(erster);
        for (const Zeile& zeile : reihen) {
            grund = briefAusKopie(kopien, vorlage, kopie, zeile);
            QVERIFY2(grund.isEmpty(), qPrintable(grund));
            if (!QFile::exists(erster))
                QVERIFY(QFile::copy(kopie, erster));
        }
        const QString erwartet = pfad(QStringLiteral("kopien.") + format);
        QVERIFY2(kopien.speichern(erwartet, &grund), qPrintable(grund));

        Briefsammlung sammlung;
        QVERIFY2(sammlung.vorlageLaden(vorlage, &grund), qPrintable(grund));
        for (const Zeile& zeile : reihen)
            QVERIFY2(sammlung.briefAnhaengen([&](WordDokument& d) { fuellen(d, zeile); }, &grund), qPrintable(grund));
        QCOMPARE(sammlung.anzahl(), int(reihen.size()));
        const QString gesamt = pfad(QStringLiteral("gesamt.") + format);
        QVERIFY2(sammlung.speichern(gesamt, &grund), qPrintable(grund));

        OfficePaket a;
        OfficePaket b;
        QVERIFY(a.laden(inhalt(erwartet), &grund));
        QVERIFY(b.laden(inhalt(gesamt), &grund));
        QCOMPARE(b.namen(), a.namen());
        for (const QString& name : a.namen()) {
            bool okA = false;
            bool okB = false;
            QByteArray x = a.eintrag(name, &okA);
            QByteArray y = b.eintrag(name, &okB);
            QVERIFY2(okA && okB, qPrintable(name));
            if (name == haupt && !gefuellt)
                continue;
            if (name == haupt) {
                // The same XML; an emptied text may be written as <t></t> or <t/>.
                XmlTeil tx;
                XmlTeil ty;
                QVERIFY(tx.lesen(x, &grund) && ty.lesen(y, &grund));
                x = tx.schreiben();
                y = ty.schreiben();
            }
            QVERIFY2(x == y, qPrintable(name));
        }

        const QString text = absaetze(paketLesen(python, gesamt), haupt).join(u'\n');
        QCOMPARE(text, absaetze(paketLesen(python, erwartet), haupt).join(u'\n'));
        // The first row's values stand in the first letter only.
        const QString ersterText = absaetze(paketLesen(python, erster), haupt).join(u'\n');
        QVERIFY(!text.isEmpty() && !ersterText.isEmpty());
        if (!gefuellt)
            return;
        for (const char* wert : {"Alpha & <Söhne>", "10115", "Berlin", "Kunde Eins", "Eva Roth"}) {
            const QString w = QString::fromUtf8(wert);
            QCOMPARE(text.count(w), ersterText.count(w));
        }
        QVERIFY2(!text.contains(QStringLiteral("nie")) && text.contains(QStringLiteral("Köln")), qPrintable(text));
        if (vorlage.endsWith(u"feld.docx")) {
            QCOMPARE(text.count(QStringLiteral("Vorher")), 3);
            QCOMPARE(text.count(QStringLiteral("alt ")), 0);
            QCOMPARE(text.count(QStringLiteral("Kunde Eins")), 1);
            QCOMPARE(text.count(QStringLiteral("Kunde Drei")), 1);
            QCOMPARE(text.count(QStringLiteral("Ort: Köln.")), 1);

            // Each letter's bookmark has an id of its own, its end the same.
            XmlTeil teil;
            QVERIFY(teil.lesen(b.eintrag(haupt), &grund));
            QStringList anfaenge;
            QStringList enden;
            for (const XmlKnoten* k : teil.wurzel().nachfahren(QStringLiteral("w:bookmarkStart")))
                anfaenge << k->attribut(QStringLiteral("w:id"));
            for (const XmlKnoten* k : teil.wurzel().nachfahren(QStringLiteral("w:bookmarkEnd")))
                enden << k->attribut(QStringLiteral("w:id"));
            QCOMPARE(anfaenge.size(), 3);
            QCOMPARE(anfaenge.count(QStringLiteral("3")), 1);
            QCOMPARE(QSet<QString>(anfaenge.begin(), anfaenge.end()).size(), 3);
            QCOMPARE(enden, anfaenge);
        }
    }

    // Letters joined file by file: a first letter with nothing filled keeps
    // the template's own prefixes, the filled ones after it are saved with
    // the usual ones; the joined text still uses one set.
    void ersterBriefUngefuellt_data()
    {
        QTest::addColumn<QString>("vorlage");
        QTest::addColumn<QString>("haupt");
        QTest::newRow("docx") << kDaten + QStringLiteral("/fremd.docx") << QStringLiteral("word/document.xml");
        QTest::newRow("odt") << kDaten + QStringLiteral("/fremd.odt") << QStringLiteral("content.xml");
    }
    void ersterBriefUngefuellt()
    {
        QFETCH(QString, vorlage);
        QFETCH(QString, haupt);
        ZV_AUSSENLESER(python, "python3", "python3");
        const QString format = QFileInfo(vorlage).suffix();
        QList<Zeile> reihen = {leereZeilen().constFirst()};
        reihen << zeilen();
        Briefsammlung sammlung;
        QString grund;
        const QString kopie = pfad(QStringLiteral("einzeln.") + format);
        for (const Zeile& zeile : reihen) {
            grund = briefAusKopie(sammlung, vorlage, kopie, zeile);
            QVERIFY2(grund.isEmpty(), qPrintable(grund));
        }
        const QString gesamt = pfad(QStringLiteral("einzeln-gesamt.") + format);
        QVERIFY2(sammlung.speichern(gesamt, &grund), qPrintable(grund));
        const QString text = absaetze(paketLesen(python, gesamt), haupt).join(u'\n');
        QVERIFY2(text.contains(QStringLiteral("Kunde Drei")) && text.contains(QStringLiteral("Köln")), qPrintable(text));
    }

    // Every letter has its own headers and footers: templates made by
    // LibreOffice with placeholders there, three letters, the joined
    // document printed by LibreOffice; each page shows its own letter's
    // values in the header, the footer and the text, and no other letter's.
    void koepfeJeBrief()
    {
        ZV_AUSSENLESER(soffice, "soffice", "libreoffice-writer");
        ZV_AUSSENLESER(pdftotext, "pdftotext", "poppler-utils");
        const QList<test::Briefwerte> briefe = {{QStringLiteral("Alpha GmbH"), QStringLiteral("Aachen")},
                                                {QStringLiteral("Beta & Söhne"), QStringLiteral("Bonn")},
                                                {QStringLiteral("Gamma AG"), QStringLiteral("Celle")}};
        const QStringList vorlagen = {QStringLiteral("kopfzeile.docx"), QStringLiteral("kopfzeile.odt"),
                                      QStringLiteral("ersteseite.docx"), QStringLiteral("ersteseite.odt")};
        QStringList gesamt;
        for (const QString& vorlage : vorlagen) {
            Briefsammlung sammlung;
            QString grund;
            QVERIFY2(sammlung.vorlageLaden(kDaten + u'/' + vorlage, &grund), qPrintable(grund));
            for (const auto& [name, ort] : briefe) {
                QVERIFY2(sammlung.briefAnhaengen(
                             [&](WordDokument& d) {
                                 d.suchenErsetzen(QStringLiteral("AName"), name);
                                 d.suchenErsetzen(QStringLiteral("AOrt"), ort);
                             },
                             &grund),
                         qPrintable(grund));
            }
            gesamt << pfad(QFileInfo(vorlage).completeBaseName() + u'-' + vorlage);
            QVERIFY2(sammlung.speichern(gesamt.last(), &grund), qPrintable(grund));
        }
        const QStringList pdfs =
            test::libreOfficeUmwandeln(soffice, gesamt, QStringLiteral("pdf"), pfad(QStringLiteral("koepfe-pdf")));
        for (qsizetype v = 0; v < vorlagen.size(); ++v) {
            QVERIFY2(!pdfs[v].isEmpty(), qPrintable(vorlagen[v]));
            const QString fehler = test::briefseitenPruefen(test::pdfSeiten(pdftotext, pdfs[v]), vorlagen[v], briefe);
            QVERIFY2(fehler.isEmpty(), qPrintable(fehler));
        }
    }

    // Without a readable template no letter is made; the message says why.
    void vorlageFehlt()
    {
        Briefsammlung sammlung;
        QString grund;
        QVERIFY(!sammlung.briefAnhaengen([](WordDokument&) {}, &grund));
        QCOMPARE(grund, QStringLiteral("Für die Briefe wurde keine Vorlage gelesen."));
        const QString text = pfad(QStringLiteral("text.docx"));
        QVERIFY(schreiben(text, "Sehr geehrte #AName"));
        QVERIFY(!sammlung.vorlageLaden(text, &grund));
        QVERIFY2(grund.contains(QStringLiteral("kein lesbares Office-Dokument")), qPrintable(grund));
        QVERIFY(!sammlung.vorlageLaden(pfad(QStringLiteral("fehlt.docx")), &grund));
        QCOMPARE(grund, QStringLiteral("Die Vorlage „%1“ kann nicht gelesen werden.")
                            .arg(QDir::toNativeSeparators(pfad(QStringLiteral("fehlt.docx")))));
        QCOMPARE(sammlung.anzahl(), 0);
    }
};

QTEST_GUILESS_MAIN(TstBriefsammlung)
#include "tst_briefsammlung.moc"

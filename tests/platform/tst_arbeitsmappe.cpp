// The workbook reader on .xlsx parts written here: the XML forms that
// spreadsheet programs write (prefixes, entities, CDATA, UTF-16, self-closing
// cells), number formats that make dates, damaged parts, and a sheet large
// enough that it is read from the zip entry in many pieces. Large and hostile
// workbooks (a zip bomb, 200,000 rows, XML broken deep inside, shared texts
// beyond the limit) are written by daten/arbeitsmappen_erzeugen.py into a
// temporary folder and deleted after use. The .xls helper zelvaris-xls is
// fed mutated files of two writers.

#include "platform/Arbeitsmappe.h"

#include <quazip.h>
#include <quazipfile.h>

#include <QDate>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QTime>
#include <QScopeGuard>

#include <sys/resource.h>

using namespace zv;

namespace {

// The peak resident memory of this process in MB so far.
long spitzeMb()
{
    rusage r{};
    ::getrusage(RUSAGE_SELF, &r);
    return r.ru_maxrss / 1024;
}

// Writes a workbook by the fixture script (see its head for the kinds).
bool erzeugen(const QStringList& argumente)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(QStringLiteral("python3"), QStringList{QStringLiteral(ZV_TESTDATEN "/arbeitsmappen_erzeugen.py")} + argumente);
    return p.waitForFinished(600000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// The message of the ArbeitsmappenFehler that `f` throws; empty when none.
template <typename F>
QString fehlerText(F&& f)
{
    try {
        f();
    } catch (const ArbeitsmappenFehler& e) {
        return QString::fromStdString(e.what());
    }
    return {};
}

const QByteArray kNs = "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"";

// An .xlsx with one sheet "Blatt" of the given XML and optional shared
// strings and styles.
bool mappeSchreiben(const QString& pfad, const QByteArray& blatt, const QByteArray& texte = {},
                    const QByteArray& stile = {}, const QByteArray& mappenAttribute = {})
{
    const QByteArray rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
    QList<QPair<QString, QByteArray>> teile = {
        {QStringLiteral("_rels/.rels"),
         "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship Id=\"r1\" Type=\""
             + rel + "/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>"},
        {QStringLiteral("xl/workbook.xml"), "<workbook " + kNs + " xmlns:r=\"" + rel + "\"><workbookPr " + mappenAttribute
                                                + "/><sheets><sheet name=\"Blatt\" sheetId=\"1\" r:id=\"rB\"/></sheets></workbook>"},
        {QStringLiteral("xl/_rels/workbook.xml.rels"),
         "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship Id=\"rB\" Type=\""
             + rel + "/worksheet\" Target=\"worksheets/blatt.xml\"/><Relationship Id=\"rT\" Type=\"" + rel
             + "/sharedStrings\" Target=\"texte.xml\"/><Relationship Id=\"rS\" Type=\"" + rel
             + "/styles\" Target=\"stile.xml\"/></Relationships>"},
        {QStringLiteral("xl/worksheets/blatt.xml"), blatt},
    };
    if (!texte.isEmpty())
        teile.append({QStringLiteral("xl/texte.xml"), texte});
    if (!stile.isEmpty())
        teile.append({QStringLiteral("xl/stile.xml"), stile});
    QuaZip zip(pfad);
    if (!zip.open(QuaZip::mdCreate))
        return false;
    for (const auto& [name, inhalt] : teile) {
        QuaZipFile datei(&zip);
        if (!datei.open(QIODevice::WriteOnly, QuaZipNewInfo(name)) || datei.write(inhalt) != inhalt.size())
            return false;
    }
    zip.close();
    return zip.getZipError() == 0;
}

QByteArray blattMit(const QByteArray& zeilen)
{
    return "<worksheet " + kNs + "><sheetData>" + zeilen + "</sheetData></worksheet>";
}

QByteArray utf16le(const QByteArray& utf8)
{
    const QString text = QString::fromUtf8(utf8);
    QByteArray aus("\xFF\xFE");
    for (const QChar c : text) {
        aus += char(c.unicode() & 0xFF);
        aus += char(c.unicode() >> 8);
    }
    return aus;
}

} // namespace

class TstArbeitsmappe : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    int m_nr = 0;

    QString neuerPfad() { return m_dir.filePath(QStringLiteral("m%1.xlsx").arg(++m_nr)); }

private slots:
    // First, while the peak memory is still low: a bomb is refused at once
    // whether its entry tells its size truly or not.
    void zipBombe()
    {
        for (const QString& art : {QStringLiteral("bombe"), QStringLiteral("bombe-verdeckt")}) {
            const QString pfad = neuerPfad();
            QVERIFY(erzeugen({art, pfad}));
            const long vorher = spitzeMb();
            const auto mappe = Arbeitsmappe::oeffnen(pfad);
            const QString text = fehlerText([&] { mappe->zeile(0, 2); });
            QVERIFY2(text.contains(art == u"bombe" ? QStringLiteral("mehr als 200-fach gepackt")
                                                   : QStringLiteral("unvollständig oder beschädigt")),
                     qPrintable(text));
            QVERIFY2(spitzeMb() - vorher < 100, qPrintable(QString::number(spitzeMb() - vorher)));
            QFile::remove(pfad);
        }
    }

    // 200,000 rows read forward keep memory flat; an earlier row reads the
    // sheet again, which a file changed meanwhile refuses.
    void zeilenStroemen()
    {
        const QString pfad = neuerPfad();
        QVERIFY(erzeugen({QStringLiteral("zeilen"), pfad, QStringLiteral("200000")}));
        const auto mappe = Arbeitsmappe::oeffnen(pfad);
        const long vorher = spitzeMb();
        const QStringList orte = {QStringLiteral("Köln"), QStringLiteral("Bonn"), QStringLiteral("Düsseldorf")};
        for (int i = 1; i <= 200000; ++i) {
            const Tabellenzeile* z = mappe->zeile(0, i);
            QVERIFY(z);
            if (i % 997 == 1) {
                QCOMPARE(z->wert(1), QVariant(QStringLiteral("Firma Nummer %1 GmbH & Co. KG").arg(i)));
                QCOMPARE(z->wert(3), QVariant(orte[i % 3]));
                QCOMPARE(z->wert(4), QVariant(i + 0.5));
                QCOMPARE(z->wert(5), QVariant(QStringLiteral("Bemerkung zu Zeile %1: Müller, Größe").arg(i)));
            }
        }
        QVERIFY(!mappe->zeile(0, 200001));
#ifndef __SANITIZE_ADDRESS__
        // The address sanitizer keeps freed blocks in its quarantine, so the
        // peak there says nothing of what is held.
        QVERIFY2(spitzeMb() - vorher < 40, qPrintable(QString::number(spitzeMb() - vorher)));
#else
        Q_UNUSED(vorher);
#endif

        QCOMPARE(mappe->zelle(0, 7, 2), QVariant(QStringLiteral("Hauptstraße 8")));
        QCOMPARE(mappe->zelle(0, 7, 2), QVariant(QStringLiteral("Hauptstraße 8"))); // the same row again
        QCOMPARE(mappe->zelle(0, 3, 4), QVariant(3.5));

        QFile f(pfad);
        QVERIFY(f.open(QIODevice::Append) && f.write("x") == 1);
        f.close();
        const QString text = fehlerText([&] { mappe->zeile(0, 2); });
        QVERIFY2(text.contains(QStringLiteral("seit dem Öffnen verändert")), qPrintable(text));
        QFile::remove(pfad);
    }

    void grenzen_data()
    {
        QTest::addColumn<QStringList>("erzeugung");
        QTest::addColumn<int>("zeile"); // 0: refused at opening
        QTest::addColumn<QString>("erwartet");
        QTest::newRow("kaputtes XML in Zeile 30000")
            << QStringList{QStringLiteral("zeilen"), QStringLiteral("40000"), QStringLiteral("30000")} << 30000
            << QStringLiteral("Blatt „Adressen“, Zeile 30000: Der XML-Inhalt ist fehlerhaft");
        QTest::newRow("Entitäten") << QStringList{QStringLiteral("entitaeten")} << 1
                                   << QStringLiteral("Dokumenttyp-Deklaration");
        QTest::newRow("abgeschnitten") << QStringList{QStringLiteral("abgeschnitten")} << 0
                                       << QStringLiteral("unvollständig oder kein gültiges Zip-Archiv");
        QTest::newRow("gemeinsame Texte über 256 MB") << QStringList{QStringLiteral("texte")} << 0
                                                      << QStringLiteral("größer als 256 MB");
    }

    // Refused with a German message that names the place.
    void grenzen()
    {
        QFETCH(QStringList, erzeugung);
        QFETCH(int, zeile);
        QFETCH(QString, erwartet);
        const QString pfad = neuerPfad();
        erzeugung.insert(1, pfad);
        QVERIFY(erzeugen(erzeugung));
        std::unique_ptr<Arbeitsmappe> mappe;
        QString text = fehlerText([&] { mappe = Arbeitsmappe::oeffnen(pfad); });
        if (zeile > 0) {
            QVERIFY2(mappe, qPrintable(text));
            for (int i = 1; i < zeile; ++i)
                QVERIFY(mappe->zeile(0, i));
            text = fehlerText([&] { mappe->zeile(0, zeile); });
            QCOMPARE(fehlerText([&] { mappe->zeile(0, 1); }), text); // and on every later use
        }
        QVERIFY2(text.contains(erwartet), qPrintable(text));
        QFile::remove(pfad);
    }

    // Told by content, whatever the name says.
    void artNachInhalt()
    {
        const QString xlsx = m_dir.filePath(QStringLiteral("adressen.txt"));
        QVERIFY(mappeSchreiben(xlsx, blattMit("<row r=\"1\"><c r=\"A1\"><v>4711</v></c></row>")));
        QCOMPARE(arbeitsmappenArt(xlsx), ArbeitsmappenArt::Xlsx);
        QCOMPARE(Arbeitsmappe::oeffnen(xlsx)->zelle(0, 1, 1), QVariant(4711.0));

        const auto schreiben = [&](const QString& name, const QByteArray& inhalt) {
            const QString pfad = m_dir.filePath(name);
            QFile f(pfad);
            return f.open(QIODevice::WriteOnly) && f.write(inhalt) == inhalt.size() ? pfad : QString();
        };
        const QString xls = schreiben(QStringLiteral("alt.xlsx"),
                                      QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + QByteArray(600, '\x07'));
        QCOMPARE(arbeitsmappenArt(xls), ArbeitsmappenArt::Xls);
        // The reading library's refusal in German.
        const QString text = fehlerText([&] { Arbeitsmappe::oeffnen(xls); });
        QVERIFY2(text.startsWith(QStringLiteral("Die Excel-Datei ")) && text.contains(QStringLiteral("(Fehler -")),
                 qPrintable(text));
        for (const QString& keine : {schreiben(QStringLiteral("a.xlsx"), "Name;Ort\r\n"), schreiben(QStringLiteral("leer.xls"), {}),
                                     m_dir.filePath(QStringLiteral("fehlt.xlsx"))})
            QCOMPARE(arbeitsmappenArt(keine), ArbeitsmappenArt::Keine);
    }

    void zipVerzeichnis_data()
    {
        QTest::addColumn<int>("feld"); // offset in the sheet's directory entry
        QTest::addColumn<int>("breite");
        QTest::addColumn<quint32>("wert");
        QTest::newRow("Zusatzfeld über das Verzeichnis hinaus") << 30 << 2 << quint32(0xFF00);
        QTest::newRow("Kommentar über das Verzeichnis hinaus") << 32 << 2 << quint32(0x7000);
        QTest::newRow("Name über das Verzeichnis hinaus") << 28 << 2 << quint32(0xFFFF);
        QTest::newRow("Kopf hinter dem Verzeichnis") << 42 << 4 << quint32(0x00FFFFFF);
        QTest::newRow("keine Kennung") << 0 << 4 << quint32(0);
    }

    // A central directory whose entry for the sheet runs past its end is
    // refused at opening, before the zip library walks it: that made every
    // lookup of a later part take a second and then opened the workbook
    // without sheets.
    void zipVerzeichnis()
    {
        QFETCH(int, feld);
        QFETCH(int, breite);
        QFETCH(quint32, wert);
        const QString pfad = neuerPfad();
        QVERIFY(mappeSchreiben(pfad, blattMit("<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>"), "<sst " + kNs + "/>"));
        QFile f(pfad);
        QVERIFY(f.open(QIODevice::ReadWrite));
        QByteArray daten = f.readAll();
        // The sheet's entry in the directory, which follows all local headers.
        const qsizetype blatt = daten.indexOf("xl/worksheets/blatt.xml", daten.indexOf("PK\x01\x02"));
        const qsizetype anfang = daten.lastIndexOf("PK\x01\x02", blatt);
        QVERIFY(blatt > 0 && anfang > 0);
        for (int i = 0; i < breite; ++i)
            daten[anfang + feld + i] = char((wert >> (8 * i)) & 0xFF);
        QVERIFY(f.seek(0) && f.write(daten) == daten.size());
        f.close();
        const QString text = fehlerText([&] { Arbeitsmappe::oeffnen(pfad); });
        QVERIFY2(text.contains(QStringLiteral("unvollständig oder kein gültiges Zip-Archiv")), qPrintable(text));
    }

    // Seeded mutations of .xls files of LibreOffice and of xlwt: the helper's
    // own pass over the records ends with cells or a German reason, never
    // crashes; the whole helper ends every time, with cells or a German
    // refusal (or a crash of the reading library, which the program
    // reports), never hangs; the program's reader gives a workbook or its
    // German refusal.
    void xlsLeserUebersteht()
    {
        const QString vorher = xlsLibreOfficeSetzen(QStringLiteral("kein-libreoffice-hier"));
        const auto zurueck = qScopeGuard([&] { xlsLibreOfficeSetzen(vorher); });
        QList<QByteArray> vorlagen;
        for (const QString& pfad : {QStringLiteral(ZV_TESTDATEN "/lo.xls"), QStringLiteral(ZV_XLS_VORLAGE)}) {
            QFile f(pfad);
            QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(pfad));
            vorlagen << f.readAll();
        }
        QRandomGenerator zufall(20261218);
        const QString pfad = m_dir.filePath(QStringLiteral("fuzz.xls"));
        int gelesen = 0, abgelehnt = 0, abgestuerzt = 0;
        for (int runde = 0; runde < 300; ++runde) {
            QByteArray d = vorlagen[runde % vorlagen.size()];
            const int aenderungen = 1 + int(zufall.bounded(4));
            for (int i = 0; i < aenderungen; ++i) {
                const int pos = int(zufall.bounded(int(d.size())));
                switch (zufall.bounded(6)) {
                case 5: // sectors of 4 kB in a file shorter than one
                    if (d.size() > 0x20) {
                        d[0x1E] = 12;
                        d[0x1F] = 0;
                        d.truncate(512 + int(zufall.bounded(3584)));
                    }
                    break;
                case 0: // a byte
                    d[pos] = char(zufall.bounded(256));
                    break;
                case 1: { // a length or sector number at its extreme
                    static const quint32 werte[] = {0, 1, 0xFFFF, 0x7FFF, 0xFFFFFFFE, 0xFFFFFFFF, 0x2000};
                    const quint32 w = werte[zufall.bounded(7)];
                    for (int b = 0; b < 4 && pos + b < d.size(); ++b)
                        d[pos + b] = char((w >> (8 * b)) & 0xFF);
                    break;
                }
                case 2: // cut off
                    d.truncate(std::max(pos, 8));
                    break;
                case 3: // a stretch repeated
                    d.insert(pos, d.mid(int(zufall.bounded(int(d.size()))), int(zufall.bounded(600))));
                    break;
                default: // a sector emptied
                    d.replace(pos, std::min<qsizetype>(512, d.size() - pos), QByteArray(std::min<qsizetype>(512, d.size() - pos), '\0'));
                    break;
                }
            }
            QFile f(pfad);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(d) == d.size());
            f.close();

            // The helper's own pass over the records alone: it never crashes.
            QProcess saetze;
            saetze.start(QStringLiteral(ZV_XLS_HELFER), {QStringLiteral("--nur-saetze"), pfad});
            QVERIFY2(saetze.waitForFinished(60000), qPrintable(QStringLiteral("Runde %1 hängt").arg(runde)));
            QVERIFY2(saetze.exitStatus() == QProcess::NormalExit
                         && (saetze.exitCode() == 0
                             || (saetze.exitCode() == 3 && saetze.readAllStandardError().startsWith("Die "))),
                     qPrintable(QStringLiteral("Runde %1: Ende %2").arg(runde).arg(saetze.exitCode())));

            QProcess helfer;
            helfer.start(QStringLiteral(ZV_XLS_HELFER), {pfad});
            helfer.closeWriteChannel();
            QVERIFY2(helfer.waitForStarted(30000), "zelvaris-xls startet nicht");
            QByteArray ausgabe;
            QElapsedTimer uhr;
            uhr.start();
            while (helfer.state() != QProcess::NotRunning && uhr.elapsed() < 60000) {
                helfer.waitForReadyRead(200);
                ausgabe += helfer.readAllStandardOutput(); // never blocks on a full pipe
            }
            if (helfer.state() != QProcess::NotRunning) {
                helfer.kill();
                helfer.waitForFinished();
                QFile::copy(pfad, m_dir.filePath(QStringLiteral("haengt-%1.xls").arg(runde)));
                QFAIL(qPrintable(QStringLiteral("zelvaris-xls hängt bei Runde %1").arg(runde)));
            }
            const QString fehler = QString::fromUtf8(helfer.readAllStandardError()).trimmed();
            if (helfer.exitStatus() == QProcess::CrashExit) {
                ++abgestuerzt;
            } else if (helfer.exitCode() == 3) {
                QVERIFY2(fehler.startsWith(QStringLiteral("Die Datei ")), qPrintable(QStringLiteral("Runde %1: %2").arg(runde).arg(fehler)));
                ++abgelehnt;
            } else {
                QVERIFY2(helfer.exitCode() == 0 && fehler.isEmpty(),
                         qPrintable(QStringLiteral("Runde %1: Ende %2, %3").arg(runde).arg(helfer.exitCode()).arg(fehler)));
                ++gelesen;
            }

            try {
                const auto mappe = Arbeitsmappe::oeffnen(pfad);
                for (int blatt = 0; blatt < mappe->blattNamen().size(); ++blatt)
                    for (int zeile = 1; zeile <= 10; ++zeile)
                        mappe->zeile(blatt, zeile);
            } catch (const ArbeitsmappenFehler& e) {
                const QString text = QString::fromStdString(e.what());
                QVERIFY2(text.startsWith(QStringLiteral("Die Excel-Datei ")) || text.startsWith(QStringLiteral("Die Datei ")),
                         qPrintable(text));
            }
        }
        // Both ends were met.
        QVERIFY2(gelesen > 0 && abgelehnt > 0,
                 qPrintable(QStringLiteral("%1 gelesen, %2 abgelehnt, %3 abgestürzt").arg(gelesen).arg(abgelehnt).arg(abgestuerzt)));
    }

    void xmlFormen_data()
    {
        QTest::addColumn<QByteArray>("blatt");
        QTest::addColumn<QString>("adresse");
        QTest::addColumn<QVariant>("erwartet");
        QTest::newRow("Präfixe, Apostrophe")
            << QByteArray("<x:worksheet xmlns:x='http://schemas.openxmlformats.org/spreadsheetml/2006/main'><x:sheetData>"
                          "<x:row r='1'><x:c r='A1' t='inlineStr'><x:is><x:t>pre</x:t></x:is></x:c></x:row>"
                          "</x:sheetData></x:worksheet>")
            << "A1" << QVariant(QStringLiteral("pre"));
        QTest::newRow("Entitäten und Zeichenverweise")
            << blattMit("<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>a&amp;b &lt;&gt; &quot;&apos; &#228;&#x20AC;&#x1F600;"
                        "</t></is></c></row>")
            << "A1" << QVariant(QStringLiteral("a&b <> \"' ä€😀"));
        QTest::newRow("CDATA, Kommentar, Verarbeitungsanweisung")
            << QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- <row> -->") + "<worksheet " + kNs
                   + "><sheetData><row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t><![CDATA[<roh> &amp; ]]></t></is></c>"
                     "</row></sheetData></worksheet>"
            << "A1" << QVariant(QStringLiteral("<roh> &amp; "));
        QTest::newRow("Zeilenenden") << blattMit("<row r=\"1\"><c r=\"A1\" t=\"str\"><v>a\r\nb\rc</v></c></row>") << "A1"
                                     << QVariant(QStringLiteral("a\nb\nc"));
        QTest::newRow("leere Zelle mit Stil, Zeile ohne Nummer")
            << blattMit("<row r=\"4\"><c r=\"A4\" s=\"0\"/></row><row><c s=\"0\"/><c><v>2</v></c></row>") << "B5"
            << QVariant(2.0);
        QTest::newRow("> in einem Attribut") << blattMit("<row r=\"1\"><c r=\"A1\" x=\"a>b\" ><v >5</v ></c></row>")
                                             << "A1" << QVariant(5.0);
        QTest::newRow("UTF-16") << utf16le(blattMit("<row r=\"1\"><c r=\"C1\" t=\"inlineStr\"><is><t>Größe</t></is></c></row>"))
                                << "C1" << QVariant(QStringLiteral("Größe"));
        QTest::newRow("Formel mit Zahl") << blattMit("<row r=\"1\"><c r=\"A1\"><f>4700+11</f><v>4711</v></c></row>") << "A1"
                                         << QVariant(4711.0);
        QTest::newRow("Formel mit Text") << blattMit("<row r=\"1\"><c r=\"A1\" t=\"str\"><f>B1&amp;\"x\"</f><v>12,5x</v></c></row>")
                                         << "A1" << QVariant(QStringLiteral("12,5x"));
        QTest::newRow("nach den Daten") << blattMit("<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>") + "<c r=\"A1\"/>" << "A1"
                                        << QVariant(1.0);
    }

    void xmlFormen()
    {
        QFETCH(QByteArray, blatt);
        QFETCH(QString, adresse);
        QFETCH(QVariant, erwartet);
        const QString pfad = neuerPfad();
        QVERIFY(mappeSchreiben(pfad, blatt));
        const auto mappe = Arbeitsmappe::oeffnen(pfad);
        QCOMPARE(mappe->blattNamen(), QStringList{QStringLiteral("Blatt")});
        int spalte = 0, zeile = 0;
        QVERIFY(zellAdresseLesen(adresse, spalte, zeile));
        QCOMPARE(mappe->zelle(0, zeile, spalte), erwartet);
    }

    void kaputteTeile_data()
    {
        QTest::addColumn<QByteArray>("blatt");
        QTest::newRow("abgeschnitten") << QByteArray("<worksheet><sheetData><row r=\"1\"><c r=\"A1\"><v>1</v>");
        QTest::newRow("Ende ohne Anfang") << QByteArray("<worksheet></c></worksheet>");
        QTest::newRow("Dokumenttyp mit Entität")
            << QByteArray("<!DOCTYPE w [<!ENTITY e \"x\">]><worksheet><sheetData><row r=\"1\"><c r=\"A1\" t=\"str\"><v>&e;"
                          "</v></c></row></sheetData></worksheet>");
        QTest::newRow("Dokumenttyp ohne Entität")
            << QByteArray("<!DOCTYPE worksheet>") + blattMit("<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>");
        QTest::newRow("unbekannte Entität") << blattMit("<row r=\"1\"><c r=\"A1\" t=\"str\"><v>&nbsp;</v></c></row>");
        QTest::newRow("Zeile 0") << blattMit("<row r=\"0\"><c><v>1</v></c></row>");
        QTest::newRow("Zeile zu groß") << blattMit("<row r=\"1048577\"><c><v>1</v></c></row>");
        QTest::newRow("falsche Adresse") << blattMit("<row r=\"1\"><c r=\"1A\"><v>1</v></c></row>");
        QTest::newRow("fehlender Text") << blattMit("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>3</v></c></row>");
        QTest::newRow("keine Zahl") << blattMit("<row r=\"1\"><c r=\"A1\"><v>1,5</v></c></row>");
        QTest::newRow("Zeilen absteigend") << blattMit("<row r=\"2\"><c><v>1</v></c></row><row r=\"1\"><c><v>1</v></c></row>");
        QTest::newRow("Zeile doppelt") << blattMit("<row r=\"1\"><c><v>1</v></c></row><row r=\"1\"><c><v>1</v></c></row>");
        QTest::newRow("Attribut ohne Wert") << blattMit("<row r=\"1\"><c r=\"A1\" t><v>1</v></c></row>");
    }

    // A damaged sheet fails on every use, and never takes the process down.
    void kaputteTeile()
    {
        QFETCH(QByteArray, blatt);
        const QString pfad = neuerPfad();
        QVERIFY(mappeSchreiben(pfad, blatt));
        const auto mappe = Arbeitsmappe::oeffnen(pfad);
        // Rows are read forward: a fault may lie behind the first.
        QVERIFY_THROWS_EXCEPTION(ArbeitsmappenFehler, [&] {
            for (int i = 1; i <= 3; ++i)
                mappe->zeile(0, i);
        }());
        QVERIFY_THROWS_EXCEPTION(ArbeitsmappenFehler, mappe->zelle(0, 1, 1));
    }

    void zahlenformate_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<double>("zahl");
        QTest::addColumn<QVariant>("erwartet");
        const QDate neujahr(2024, 1, 1);
        QTest::newRow("Datum") << "dd/mm/yyyy" << 45292.0 << QVariant(neujahr);
        QTest::newRow("Monat und Jahr") << "mmm yy" << 45292.0 << QVariant(neujahr);
        QTest::newRow("Wochentag mit Gebietsschema") << "[$-407]dddd, d. mmmm yyyy" << 45292.0 << QVariant(neujahr);
        QTest::newRow("Datum und Zeit") << "yyyy-mm-dd hh:mm:ss" << 45292.75
                                        << QVariant(QDateTime(neujahr, QTime(18, 0)));
        QTest::newRow("Stunden und Minuten") << "hh:mm" << 0.5 << QVariant(QTime(12, 0));
        QTest::newRow("Minuten und Sekunden") << "mm:ss" << 0.5 << QVariant(QTime(12, 0));
        QTest::newRow("Stunden über einen Tag") << "[h]:mm" << 1.5 << QVariant(1.5);
        QTest::newRow("Buchstaben in Anführung") << "#,##0.00 \"m\\d\"" << 12.5 << QVariant(12.5);
        QTest::newRow("Exponent") << "0.00E+00" << 12.5 << QVariant(12.5);
        QTest::newRow("Farbe") << "[Red]0.00" << 12.5 << QVariant(12.5);
        QTest::newRow("Standard") << "General" << 12.5 << QVariant(12.5);
        QTest::newRow("erster Tag") << "dd.mm.yyyy" << 1.0 << QVariant(QDate(1900, 1, 1));
        QTest::newRow("vor dem 29.02.1900") << "dd.mm.yyyy" << 59.0 << QVariant(QDate(1900, 2, 28));
        QTest::newRow("nach dem 29.02.1900") << "dd.mm.yyyy" << 61.0 << QVariant(QDate(1900, 3, 1));
        QTest::newRow("negativ bleibt Zahl") << "dd.mm.yyyy" << -3.0 << QVariant(-3.0);
        QTest::newRow("eingebaut 14") << "14" << 45292.0 << QVariant(neujahr);
        QTest::newRow("eingebaut 22") << "22" << 45292.25 << QVariant(QDateTime(neujahr, QTime(6, 0)));
        QTest::newRow("eingebaut 46") << "46" << 1.5 << QVariant(1.5);
    }

    void zahlenformate()
    {
        QFETCH(QString, format);
        QFETCH(double, zahl);
        QFETCH(QVariant, erwartet);
        bool eingebaut = false;
        const int id = format.toInt(&eingebaut);
        const QByteArray stile = "<styleSheet " + kNs + "><numFmts count=\"1\"><numFmt numFmtId=\"170\" formatCode=\""
                                 + format.toHtmlEscaped().toUtf8()
                                 + "\"/></numFmts><cellStyleXfs><xf numFmtId=\"14\"/><xf numFmtId=\"14\"/></cellStyleXfs>"
                                   "<cellXfs count=\"2\"><xf numFmtId=\"0\"/><xf numFmtId=\""
                                 + QByteArray::number(eingebaut ? id : 170) + "\"/></cellXfs></styleSheet>";
        const QString pfad = neuerPfad();
        QVERIFY(mappeSchreiben(pfad,
                               blattMit("<row r=\"1\"><c r=\"A1\" s=\"1\"><v>" + QByteArray::number(zahl, 'g', 17)
                                        + "</v></c><c r=\"B1\" s=\"0\"><v>45292</v></c></row>"),
                               {}, stile));
        const auto mappe = Arbeitsmappe::oeffnen(pfad);
        QCOMPARE(mappe->zelle(0, 1, 1), erwartet);
        QCOMPARE(mappe->zelle(0, 1, 2), QVariant(45292.0));
    }

    void system1904()
    {
        const QString pfad = neuerPfad();
        const QByteArray stile = "<styleSheet " + kNs + "><cellXfs><xf numFmtId=\"0\"/><xf numFmtId=\"14\"/></cellXfs></styleSheet>";
        QVERIFY(mappeSchreiben(pfad, blattMit("<row r=\"1\"><c r=\"A1\" s=\"1\"><v>1</v></c></row>"), {}, stile,
                               "date1904=\"1\""));
        QCOMPARE(Arbeitsmappe::oeffnen(pfad)->zelle(0, 1, 1), QVariant(QDate(1904, 1, 2)));
    }

    // Thousands of rows, so that tags, texts, entities and multi-byte
    // characters fall across the pieces read from the zip entry.
    void grossesBlatt()
    {
        QByteArray zeilen, texte = "<sst " + kNs + " uniqueCount=\"5\">";
        for (int i = 0; i < 5; ++i)
            texte += "<si><r><t>Teil " + QByteArray::number(i) + "</t></r><r><t xml:space=\"preserve\"> &amp; ü</t></r></si>";
        texte += "</sst>";
        auto text = [](int i) { return QStringLiteral("Zeile %1 & Ä%2").arg(i).arg(QString(i % 37, u'ß')); };
        for (int i = 1; i <= 20000; ++i) {
            zeilen += "<row r=\"" + QByteArray::number(i) + "\" spans=\"1:3\"><c r=\"A" + QByteArray::number(i)
                      + "\" t=\"inlineStr\"><is><t>" + text(i).toHtmlEscaped().toUtf8() + "</t></is></c><c r=\"B"
                      + QByteArray::number(i) + "\"><v>" + QByteArray::number(i) + ".5</v></c><c r=\"C"
                      + QByteArray::number(i) + "\" t=\"s\"><v>" + QByteArray::number(i % 5) + "</v></c></row>";
        }
        const QString pfad = neuerPfad();
        QVERIFY(mappeSchreiben(pfad, blattMit(zeilen), texte));
        const auto mappe = Arbeitsmappe::oeffnen(pfad);
        for (int i = 1; i <= 20000; ++i) {
            const Tabellenzeile* z = mappe->zeile(0, i);
            QVERIFY(z);
            QCOMPARE(z->anzahl(), 3);
            QCOMPARE(z->wert(1), QVariant(text(i)));
            QCOMPARE(z->wert(2), QVariant(i + 0.5));
            QCOMPARE(z->wert(3), QVariant(QStringLiteral("Teil %1 & ü").arg(i % 5)));
        }
        QVERIFY(!mappe->zeile(0, 20001));
    }
};

QTEST_MAIN(TstArbeitsmappe)
#include "tst_arbeitsmappe.moc"

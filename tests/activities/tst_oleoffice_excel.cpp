// Workbooks read for the address import: .xlsx and .xls files through the
// office module's Excel routines, the fixtures in daten/ (made by the
// scripts beside them).

#include "activities/dataOleOffice.h"
#include "platform/Arbeitsmappe.h"
#include "platform/Prompt.h"
#include "platform/Shell.h"
#include "tests/support/AussenLeser.h"
#include "tests/support/XlsMappen.h"

#include <quazip.h>
#include <quazipfile.h>

#include <QComboBox>
#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTime>
#include <QUrl>

#include <optional>

using namespace zv;

namespace {

// The .xls fixtures, made once per run (LibreOffice takes seconds for each).
const test::XlsMappen& xlsMappen(const QString& soffice)
{
    static QTemporaryDir ordner;
    static const test::XlsMappen mappen = test::xlsMappenErzeugen(soffice, ordner.path());
    return mappen;
}

// While it lives, .xls files are read without LibreOffice.
struct OhneLibreOffice
{
    OhneLibreOffice() { vorher = xlsLibreOfficeSetzen(QStringLiteral("kein-libreoffice-hier")); }
    ~OhneLibreOffice() { xlsLibreOfficeSetzen(vorher); }
    QString vorher;
};

QString fixture(const QString& name)
{
    return QStringLiteral(ZV_TESTDATEN "/") + name;
}

const QString kXlsx = QStringLiteral("Arbeitsmappe.xlsx");
const QString kXls = QStringLiteral("Arbeitsmappe.xls");

// The fixture with one part replaced.
bool mitTeilKopieren(const QString& quelle, const QString& ziel, const QString& teil, const QByteArray& inhalt)
{
    QuaZip ein(quelle), aus(ziel);
    if (!ein.open(QuaZip::mdUnzip) || !aus.open(QuaZip::mdCreate))
        return false;
    for (bool weiter = ein.goToFirstFile(); weiter; weiter = ein.goToNextFile()) {
        const QString name = ein.getCurrentFileName();
        QuaZipFile lesen(&ein);
        if (!lesen.open(QIODevice::ReadOnly))
            return false;
        const QByteArray daten = name == teil ? inhalt : lesen.readAll();
        QuaZipFile schreiben(&aus);
        if (!schreiben.open(QIODevice::WriteOnly, QuaZipNewInfo(name)) || schreiben.write(daten) != daten.size())
            return false;
    }
    aus.close();
    return aus.getZipError() == 0;
}

} // namespace

class TstOleOfficeExcel : public QObject
{
    Q_OBJECT

    std::unique_ptr<T_dataOleOffice> m_office;
    std::unique_ptr<QTemporaryDir> m_dir;

    QString kopie(const QString& quelle, const QString& name) const
    {
        const QString ziel = m_dir->filePath(name);
        QFile::remove(ziel);
        return QFile::copy(quelle, ziel) ? ziel : QString();
    }

    // The value of one cell of "A" to "Z" as _Excel_Zeile_Lesen hands it out.
    QVariant wert(ExcelMappe& mappe, const QString& tabelle, int zeile, const QString& spalte)
    {
        arrExcelZellen werte;
        if (m_office->_Excel_Zeile_Lesen(mappe, tabelle, zeile, QStringLiteral("A"), QStringLiteral("Z"), werte) < 0)
            return QStringLiteral("<Fehler>");
        return werte[std::size_t(spalte[0].unicode() - u'A')].Wert;
    }

private slots:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        m_office = std::make_unique<T_dataOleOffice>();
    }

    void cleanup() { m_office.reset(); }

    void zellenNachArt_data()
    {
        QTest::addColumn<QString>("datei");
        QTest::addColumn<int>("zeile");
        QTest::addColumn<QString>("spalte");
        QTest::addColumn<QVariant>("erwartet");
        const QVariant text = QStringLiteral("Müller & Söhne");
        for (const QString& d : {kXlsx, kXls}) {
            const QByteArray k = d.toLatin1();
            QTest::newRow(k + " Text in Abschnitten") << d << 3 << "A" << text;
            QTest::newRow(k + " Zahl") << d << 3 << "B" << QVariant(42.0);
            QTest::newRow(k + " Datum") << d << 3 << "D" << QVariant(QDate(2024, 1, 1));
            QTest::newRow(k + " Leerzeichen") << d << 3 << "F" << QVariant(QStringLiteral("   "));
            QTest::newRow(k + " letzte Spalte") << d << 3 << "Z" << QVariant(QStringLiteral("Ende"));
            QTest::newRow(k + " leer") << d << 3 << "Y" << QVariant(QString());
            QTest::newRow(k + " leere Zeile") << d << 1 << "A" << QVariant(QString());
        }
        QTest::newRow("xlsx Inline-Text") << kXlsx << 2 << "C" << QVariant(QStringLiteral("Plz"));
        QTest::newRow("xlsx Wahrheitswert") << kXlsx << 3 << "C" << QVariant(true);
        QTest::newRow("xlsx Formel") << kXlsx << 3 << "E" << QVariant(84.0);
        QTest::newRow("xlsx Datum mit Zeit") << kXlsx << 3 << "G" << QVariant(QDateTime(QDate(2024, 1, 1), QTime(12, 0)));
        QTest::newRow("xlsx Textformel") << kXlsx << 3 << "H" << QVariant(QStringLiteral("Ab"));
        QTest::newRow("xlsx Währung bleibt Zahl") << kXlsx << 3 << "I" << QVariant(1234.5);
        QTest::newRow("xlsx Uhrzeit") << kXlsx << 3 << "J" << QVariant(QTime(18, 0));
        QTest::newRow("xlsx Fehlerwert") << kXlsx << 3 << "K" << QVariant(QStringLiteral("#DIV/0!"));
        QTest::newRow("xlsx Inline in Abschnitten") << kXlsx << 3 << "L" << QVariant(QStringLiteral("Inline kursiv"));
        QTest::newRow("xlsx Zelle ohne Adresse") << kXlsx << 3 << "M" << QVariant(7.0);
        QTest::newRow("xlsx Stunden bleiben Zahl") << kXlsx << 3 << "N" << QVariant(1.5);
        QTest::newRow("xlsx Zeichen-Escape") << kXlsx << 3 << "O" << QVariant(QStringLiteral("Zeile 1\r\nZeile 2"));
        QTest::newRow("xlsx Formel ohne Wert") << kXlsx << 3 << "P" << QVariant(QString());
        QTest::newRow("xls Wahrheitswert") << kXls << 3 << "C" << QVariant(true);
        QTest::newRow("xls Datum mit Zeit") << kXls << 3 << "E" << QVariant(QDateTime(QDate(2024, 1, 1), QTime(12, 0)));
        QTest::newRow("xls Bruchzahl") << kXls << 3 << "G" << QVariant(3.25);
    }

    // Files of two writers read as LibreOffice shows them: formula results,
    // booleans, error values, 31.12.9999, an 18,000-character text (on which
    // the reading library gives up) and every empty cell, through
    // LibreOffice; without it the file of LibreOffice the same way, and of
    // the writer that stores no formula results everything else, its formula
    // cells reported by sheet, row and column.
    void xlsWieGezeigt()
    {
        ZV_AUSSENLESER(soffice, "soffice", "libreoffice-calc-nogui");
        const test::XlsMappen& m = xlsMappen(soffice);
        QVERIFY2(m.fehler.isEmpty(), qPrintable(m.fehler));
        for (const bool libreOffice : {true, false}) {
            std::optional<OhneLibreOffice> ohne;
            if (!libreOffice)
                ohne.emplace();
            for (const QString& datei : {m.lo, m.xlwt, m.xlwtKurz}) {
                const QString fall = QStringLiteral("%1 %2").arg(QFileInfo(datei).fileName(),
                                                                 libreOffice ? QStringLiteral("mit LibreOffice")
                                                                             : QStringLiteral("ohne"));
                ExcelMappe mappe;
                // The reading library gives up on the long text.
                const bool lesbar = libreOffice || datei != m.xlwt;
                QVERIFY2(m_office->_Excel_Mappe_Oeffnen(mappe, datei) == lesbar, qPrintable(fall));
                if (!lesbar)
                    continue;
                ExcelBlatt blatt;
                blatt.verbinden(mappe.mappe(), 0);
                int formeln = 0;
                for (int zeile = 1; zeile <= 5; ++zeile) {
                    for (int spalte = 1; spalte <= 12; ++spalte) {
                        const QString adresse = spaltenName(spalte) + QString::number(zeile);
                        const QString gezeigt = test::gezeigt(m, datei, zeile, spalte);
                        QVariant wert;
                        try {
                            m_office->_Excel_Zelle_Lesen(blatt, adresse, wert);
                        } catch (const ArbeitsmappenFehler& e) {
                            // Only the writer without results, only without LibreOffice.
                            const QString text = QString::fromStdString(e.what());
                            QVERIFY2(!libreOffice && datei == m.xlwtKurz && (spalte == 2 || spalte == 8),
                                     qPrintable(fall + u' ' + adresse + u' ' + text));
                            QCOMPARE(text, QStringLiteral("Blatt „Adressen“, Zeile %1, Spalte %2: die Zelle kann "
                                                          "nicht gelesen werden (Formel ohne gespeichertes Ergebnis; "
                                                          "ohne LibreOffice nicht lesbar).")
                                               .arg(zeile)
                                               .arg(spaltenName(spalte)));
                            ++formeln;
                            continue;
                        }
                        QVERIFY2(test::wieGezeigt(wert, gezeigt),
                                 qPrintable(QStringLiteral("%1 %2: %3 gelesen, %4 gezeigt")
                                                .arg(fall, adresse, wert.toString(), gezeigt)));
                    }
                }
                QCOMPARE(formeln, !libreOffice && datei == m.xlwtKurz ? 6 : 0);
                // The kinds themselves, not only their texts.
                QVariant datum, wahr, fehlerwert, text;
                m_office->_Excel_Zelle_Lesen(blatt, QStringLiteral("F2"), datum);
                m_office->_Excel_Zelle_Lesen(blatt, QStringLiteral("C2"), wahr);
                m_office->_Excel_Zelle_Lesen(blatt, QStringLiteral("E4"), fehlerwert);
                m_office->_Excel_Zelle_Lesen(blatt, QStringLiteral("G2"), text);
                QCOMPARE(datum, QVariant(QDate(9999, 12, 31)));
                // LibreOffice's sheet shows its computed =I2>0 as a number.
                QCOMPARE(wahr.metaType(), libreOffice && datei == m.lo ? QMetaType::fromType<double>()
                                                                       : QMetaType::fromType<bool>());
                QVERIFY(wahr.toBool());
                QCOMPARE(fehlerwert, QVariant(QStringLiteral("#N/A")));
                QCOMPARE(text.toString().size(), datei == m.xlwt ? 17999 : 511);
                m_office->_Excel_Beenden(false);
            }
        }
    }

    void zellenNachArt()
    {
        QFETCH(QString, datei);
        QFETCH(int, zeile);
        QFETCH(QString, spalte);
        QFETCH(QVariant, erwartet);
        ExcelMappe mappe;
        QVERIFY(m_office->_Excel_Mappe_Oeffnen(mappe, fixture(datei)));
        const QVariant w = wert(mappe, QStringLiteral("Kunden"), zeile, spalte);
        QCOMPARE(w.metaType(), erwartet.metaType());
        QCOMPARE(w, erwartet);
    }

    // Counted are the cells that are not blank; the records fill from the
    // first on and the rest stay cleared.
    void zeileZaehltUndFuellt()
    {
        for (const auto& [datei, volleZeile] : {std::pair{kXlsx, 15}, std::pair{kXls, 7}}) {
            ExcelMappe mappe;
            QVERIFY(m_office->_Excel_Mappe_Oeffnen(mappe, fixture(datei)));
            arrExcelZellen werte;
            for (auto& r : werte)
                r = {99, QStringLiteral("X"), QStringLiteral("alt")};
            QCOMPARE(m_office->_Excel_Zeile_Lesen(mappe, QStringLiteral("kunden"), 3, QStringLiteral("b"),
                                                  QStringLiteral("F"), werte),
                     4);
            QCOMPARE(werte[0].Zeile, 3);
            QCOMPARE(werte[0].Spalte, QStringLiteral("B"));
            QCOMPARE(werte[4].Spalte, QStringLiteral("F"));
            QCOMPARE(werte[4].Wert, QVariant(QStringLiteral("   ")));
            QCOMPARE(werte[5].Zeile, 0);
            QVERIFY(werte[5].Spalte.isEmpty());
            QVERIFY(!werte[5].Wert.isValid());

            // A to Z: column AA stays outside.
            QCOMPARE(m_office->_Excel_Zeile_Lesen(mappe, QStringLiteral("Kunden"), 3, QStringLiteral("A"),
                                                  QStringLiteral("Z"), werte),
                     volleZeile);
            QCOMPARE(werte[25].Spalte, QStringLiteral("Z"));
            QCOMPARE(m_office->ExcelWorksheet1.index(), 0);
        }
    }

    void fehlerGebenMinusEins_data()
    {
        QTest::addColumn<QString>("tabelle");
        QTest::addColumn<int>("zeile");
        QTest::addColumn<QString>("von");
        QTest::addColumn<QString>("bis");
        QTest::newRow("fehlendes Blatt") << "Fehlt" << 3 << "A" << "Z";
        QTest::newRow("leerer Name ist Tabelle1") << "" << 3 << "A" << "Z";
        QTest::newRow("Spalten rückwärts") << "Kunden" << 3 << "D" << "B";
        QTest::newRow("nach Z") << "Kunden" << 3 << "A" << "[";
        QTest::newRow("vor A") << "Kunden" << 3 << "@" << "C";
        QTest::newRow("Umlaut") << "Kunden" << 3 << "A" << "Ä";
        QTest::newRow("zwei Buchstaben") << "Kunden" << 3 << "A" << "AA";
        QTest::newRow("keine Spalte") << "Kunden" << 3 << "" << "C";
        QTest::newRow("Zeile 0") << "Kunden" << 0 << "A" << "C";
    }

    void fehlerGebenMinusEins()
    {
        QFETCH(QString, tabelle);
        QFETCH(int, zeile);
        QFETCH(QString, von);
        QFETCH(QString, bis);
        ExcelMappe mappe;
        QVERIFY(m_office->_Excel_Mappe_Oeffnen(mappe, fixture(kXlsx)));
        arrExcelZellen werte;
        werte[0].Zeile = 7;
        QCOMPARE(m_office->_Excel_Zeile_Lesen(mappe, tabelle, zeile, von, bis, werte), -1);
        QCOMPARE(werte[0].Zeile, 0);
        QVERIFY(std::all_of(werte.begin(), werte.end(), [](const recExcelZellen& r) { return r.Spalte.isEmpty(); }));
    }

    // Rows 2 and 4 tie with three cells; row 5 has four cells of blanks,
    // which do not count. The caller's own workbook is read, not the module's.
    void kopfzeile()
    {
        for (const QString& datei : {kXlsx, kXls}) {
            ExcelMappe mappe;
            QVERIFY(m_office->_Excel_Mappe_Oeffnen(mappe, fixture(datei)));
            QVERIFY(!m_office->ExcelWorkbook1.verbunden());
            arrExcelZellen werte;
            int zeile = -1;
            QVERIFY(m_office->_Excel_Kopfzeile_Lesen(mappe, QStringLiteral("Adressen"), 1, 5, QStringLiteral("A"),
                                                     QStringLiteral("Z"), werte, zeile));
            QCOMPARE(zeile, 2);
            QCOMPARE(werte[0].Wert, QVariant(QStringLiteral("Name")));
            QCOMPARE(werte[2].Wert, QVariant(QStringLiteral("Plz")));
            QCOMPARE(werte[3].Wert, QVariant(QString()));
            QCOMPARE(werte[25].Spalte, QStringLiteral("Z"));
            QCOMPARE(wert(mappe, QStringLiteral("Adressen"), 5, QStringLiteral("D")), QVariant(QStringLiteral("  ")));

            // Only blanks or nothing in the range.
            QVERIFY(!m_office->_Excel_Kopfzeile_Lesen(mappe, QStringLiteral("Adressen"), 5, 9, QStringLiteral("A"),
                                                      QStringLiteral("Z"), werte, zeile));
            QCOMPARE(zeile, 0);
            QVERIFY(!m_office->_Excel_Kopfzeile_Lesen(mappe, QStringLiteral("Fehlt"), 1, 5, QStringLiteral("A"),
                                                      QStringLiteral("Z"), werte, zeile));
        }
    }

    // The open file is not read again, even when it changed on disk; another
    // file drops it, and the kind is told by content, not by name.
    void gleicheDateiBleibtOffen()
    {
        const QString datei = kopie(fixture(kXlsx), QStringLiteral("mappe.xlsx"));
        const QString andere = kopie(fixture(kXls), QStringLiteral("andere.xls"));
        ExcelMappe mappe, zweite;
        QVERIFY(m_office->_Excel_Mappe_Oeffnen(mappe, datei));
        QCOMPARE(wert(mappe, QStringLiteral("Adressen"), 1, QStringLiteral("A")), QVariant(QStringLiteral("Liste")));
        QVERIFY(QFile::remove(datei) && QFile::copy(fixture(kXls), datei));

        QVERIFY(m_office->_Excel_Mappe_Oeffnen(zweite, datei));
        QCOMPARE(wert(zweite, QStringLiteral("Adressen"), 1, QStringLiteral("A")), QVariant(QStringLiteral("Liste")));
        QVERIFY(mappe.verbunden());

        QVERIFY(m_office->_Excel_Mappe_Oeffnen(zweite, andere));
        QVERIFY(!mappe.verbunden());
        arrExcelZellen werte;
        QCOMPARE(m_office->_Excel_Zeile_Lesen(mappe, QStringLiteral("Adressen"), 1, QStringLiteral("A"),
                                              QStringLiteral("A"), werte),
                 -1);

        QVERIFY(m_office->_Excel_Mappe_Oeffnen(mappe, datei));
        QCOMPARE(wert(mappe, QStringLiteral("Adressen"), 1, QStringLiteral("A")),
                 QVariant(QStringLiteral("Liste (xls)")));
    }

    void beenden()
    {
        m_office->_Excel_Beenden(false); // never connected: nothing happens
        QVERIFY(!m_office->_Excel_Verbunden());

        QVERIFY(m_office->_Excel_Mappe_Oeffnen(m_office->ExcelWorkbook1, fixture(kXlsx)));
        QVERIFY(m_office->_Excel_Verbunden());
        arrExcelZellen werte;
        QCOMPARE(m_office->_Excel_Zeile_Lesen(m_office->ExcelWorkbook1, QStringLiteral("Adressen"), 2,
                                              QStringLiteral("A"), QStringLiteral("C"), werte),
                 3);
        QVERIFY(m_office->ExcelWorksheet1.verbunden());

        m_office->_Excel_Beenden(true);
        QVERIFY(!m_office->_Excel_Verbunden());
        QVERIFY(!m_office->ExcelWorkbook1.verbunden());
        QVERIFY(!m_office->ExcelWorksheet1.verbunden());
        QCOMPARE(m_office->_Excel_Zeile_Lesen(m_office->ExcelWorkbook1, QStringLiteral("Adressen"), 2,
                                              QStringLiteral("A"), QStringLiteral("C"), werte),
                 -1);
        QVERIFY(!m_office->_Excel_Mappe_Oeffnen(m_office->ExcelWorkbook1, QStringLiteral("  ")));
    }

    void tabellenInDieListe()
    {
        ScriptedPrompts prompts;
        for (const QString& datei : {kXlsx, kXls}) {
            ExcelMappe mappe;
            QVERIFY(m_office->_Excel_Mappe_Oeffnen(mappe, fixture(datei)));
            QComboBox liste;
            liste.addItem(QStringLiteral("alt"));
            QVERIFY(m_office->_Excel_Tabellen_Ermitteln(mappe, &liste));
            QStringList namen;
            for (int i = 0; i < liste.count(); ++i)
                namen << liste.itemText(i);
            QCOMPARE(namen, QStringList({QStringLiteral("Kunden"), QStringLiteral("Adressen")}));
        }
        QVERIFY(prompts.shown.isEmpty());
    }

    // Files that are no workbook are refused at opening, so is an .xls on
    // which the reading library crashes (its reader runs apart; LibreOffice,
    // which reads that file, is left out here); the sheet
    // list of a workbook that did not open gives the error box. A damaged
    // sheet fails alone.
    void kaputteDateien()
    {
        const QString text = m_dir->filePath(QStringLiteral("text.xlsx"));
        const QString zipAnfang = m_dir->filePath(QStringLiteral("abgeschnitten.xlsx"));
        const QString ohneMappe = m_dir->filePath(QStringLiteral("ohne.xlsx"));
        QFile f(text);
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write("Name;Ort\r\n") > 0);
        f.close();
        QFile quelle(fixture(kXlsx));
        QVERIFY(quelle.open(QIODevice::ReadOnly));
        QFile g(zipAnfang);
        QVERIFY(g.open(QIODevice::WriteOnly) && g.write(quelle.read(400)) == 400);
        g.close();
        QVERIFY(mitTeilKopieren(fixture(kXlsx), ohneMappe, QStringLiteral("xl/workbook.xml"), "<workbook><sheets>"));

        ScriptedPrompts prompts;
        const OhneLibreOffice ohne;
        for (const QString& datei : {text, zipAnfang, ohneMappe, fixture(QStringLiteral("Beschaedigt.xls")),
                                     m_dir->filePath(QStringLiteral("fehlt.xlsx"))}) {
            ExcelMappe mappe;
            QVERIFY2(!m_office->_Excel_Mappe_Oeffnen(mappe, datei), qPrintable(datei));
            QComboBox liste;
            liste.addItem(QStringLiteral("alt"));
            QVERIFY(!m_office->_Excel_Tabellen_Ermitteln(mappe, &liste));
            QCOMPARE(liste.count(), 0);
        }
        QCOMPARE(prompts.shown.size(), 5);
        QCOMPARE(prompts.shown[0].kind, PromptKind::Error);
        QCOMPARE(prompts.shown[0].text, QStringLiteral("Die Tabellen in der Exceldatei konnten nicht ermittelt werden!"));

        const QString blattKaputt = m_dir->filePath(QStringLiteral("blatt.xlsx"));
        QVERIFY(mitTeilKopieren(fixture(kXlsx), blattKaputt, QStringLiteral("xl/worksheets/sheet2.xml"),
                                "<worksheet><sheetData><row r=\"1\"><c r=\"A1\"><v>1</v></c>"));
        ExcelMappe mappe;
        QVERIFY(m_office->_Excel_Mappe_Oeffnen(mappe, blattKaputt));
        arrExcelZellen werte;
        for (int mal = 0; mal < 2; ++mal) {
            QCOMPARE(m_office->_Excel_Zeile_Lesen(mappe, QStringLiteral("Kunden"), 1, QStringLiteral("A"),
                                                  QStringLiteral("Z"), werte),
                     -1);
        }
        QCOMPARE(m_office->_Excel_Zeile_Lesen(mappe, QStringLiteral("Adressen"), 2, QStringLiteral("A"),
                                              QStringLiteral("Z"), werte),
                 3);
    }

    void zelleLesen()
    {
        ExcelMappe mappe;
        QVERIFY(m_office->_Excel_Mappe_Oeffnen(mappe, fixture(kXlsx)));
        ExcelBlatt blatt;
        QVariant wert;
        QVERIFY_THROWS_EXCEPTION(ArbeitsmappenFehler, m_office->_Excel_Zelle_Lesen(blatt, QStringLiteral("$B$3"), wert));
        blatt.verbinden(mappe.mappe(), 0);
        m_office->_Excel_Zelle_Lesen(blatt, QStringLiteral("$B$3"), wert);
        QCOMPARE(wert, QVariant(42.0));
        m_office->_Excel_Zelle_Lesen(blatt, QStringLiteral("aa3"), wert);
        QCOMPARE(wert, QVariant(QStringLiteral("jenseits")));
        m_office->_Excel_Zelle_Lesen(blatt, QStringLiteral("B9"), wert);
        QVERIFY(!wert.isValid());
        for (const char* falsch : {"B", "3", "B0", "B3C", "XFE1", "A1048577"})
            QVERIFY_THROWS_EXCEPTION(ArbeitsmappenFehler,
                                     m_office->_Excel_Zelle_Lesen(blatt, QString::fromLatin1(falsch), wert));
    }

    // Shown to the user through the desktop; a program is never started.
    void dateiZeigen()
    {
        AufzeichnendeShell shell;
        QVERIFY(!m_office->_Excel_Datei_Oeffnen(m_dir->filePath(QStringLiteral("fehlt.xlsx"))));
        const QString skript = m_dir->filePath(QStringLiteral("mappe.xlsx.sh"));
        QFile s(skript);
        QVERIFY(s.open(QIODevice::WriteOnly) && s.write("#!/bin/sh\n") > 0);
        s.close();
        QVERIFY(!m_office->_Excel_Datei_Oeffnen(skript));
        QVERIFY(shell.geoeffnet.isEmpty());
        QVERIFY(!m_office->_Excel_Verbunden());

        QVERIFY(m_office->_Excel_Datei_Oeffnen(fixture(kXlsx)));
        QCOMPARE(shell.geoeffnet, QList<QUrl>({QUrl::fromLocalFile(fixture(kXlsx))}));
        QVERIFY(m_office->_Excel_Verbunden());
        shell.ergebnis = false;
        QVERIFY(!m_office->_Excel_Datei_Oeffnen(fixture(kXls)));
    }
};

QTEST_MAIN(TstOleOfficeExcel)
#include "tst_oleoffice_excel.moc"

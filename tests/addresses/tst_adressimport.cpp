// The address import engine: how source values reach the fourteen target
// fields, cell values as text, and whole runs on a real database: presets,
// firm links, skipped lines, workbooks, and failures that leave nothing behind.

#include "addresses/AdressImport.h"

#include "database/Connection.h"
#include "database/Query.h"
#include "platform/Arbeitsmappe.h"
#include "tests/support/AussenLeser.h"
#include "tests/support/TestDatenbank.h"
#include "tests/support/XlsMappen.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

using namespace zv;

using Werte = QMap<QString, QString>;
using Zuordnungen = QList<ImportZuordnung>;
Q_DECLARE_METATYPE(Werte)
Q_DECLARE_METATYPE(Zuordnungen)
Q_DECLARE_METATYPE(ImportSatz)

namespace {

Werte nachSpalte(const std::array<QString, 14>& werte)
{
    Werte w;
    for (std::size_t i = 0; i < werte.size(); ++i)
        if (!werte[i].isEmpty())
            w.insert(QString::fromLatin1(importZiele()[i].spalte), werte[i]);
    return w;
}

ImportSatz felder(const QStringList& werte)
{
    ImportSatz s;
    for (qsizetype k = 0; k < werte.size(); ++k)
        s.append({QStringLiteral("Feld%1").arg(k + 1), werte[k]});
    return s;
}

void schreiben(const QString& pfad, const QByteArray& inhalt)
{
    QFile f(pfad);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(inhalt);
}

const char* const kFixture[] = {
    "insert into KATEGORIE (NUMMER, BEZEICHNUNG) values (3, 'Kunde')",
    "insert into KATEGORIE (NUMMER, BEZEICHNUNG) values (9, 'Standard')",
    "insert into GRUPPE (NUMMER, BEZEICHNUNG) values (4, 'Nord')",
    "insert into VERTFIRM (NUMMER, NAME) values (7, 'Beschlagwerk')",
    "create exception E_IMPORT_TEST 'Testregel: Adresse abgelehnt'",
};

} // namespace

class TstAdressImport : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::TestDatenbank> m_db;
    std::unique_ptr<db::Connection> m_import;
    QTemporaryDir m_dir;

    QString pfad(const char* name) const { return m_dir.filePath(QString::fromLatin1(name)); }

    int anzahl(const QString& tabelle)
    {
        m_db->transaktion().commit();
        return m_db->wert(QStringLiteral("select count(*) from ") + tabelle).toInt();
    }

    static ImportAuftrag text(const QString& datei, const Zuordnungen& z)
    {
        ImportAuftrag a;
        a.datei = datei;
        a.zuordnung = z;
        return a;
    }

private slots:
    void anwenden_data()
    {
        QTest::addColumn<Zuordnungen>("zuordnung");
        QTest::addColumn<ImportSatz>("satz");
        QTest::addColumn<Werte>("erwartet");

        const ImportSatz holzbau = felder({"Holzbau", "Nord", "90402"});
        QTest::newRow("fields joined, postcode") << Zuordnungen{{"Name", "Feld1+Feld2"}, {"Plz", "Feld3"}} << holzbau
                                                 << Werte{{"NAME", "Holzbau Nord"}, {"PLZ", "90402"}};
        QTest::newRow("six-digit postcode cut to five")
            << Zuordnungen{{"Plz", "Feld1"}} << felder({"904021"}) << Werte{{"PLZ", "90402"}};
        ImportSatz elf = felder({"eins", "", "", "", "", "", "", "", "", "", "elf"});
        QTest::newRow("Feld11 is not Feld1, Feld11+Feld1 takes both")
            << Zuordnungen{{"Name", "Feld11"}, {"Ort", "Feld11+Feld1"}, {"Strasse", "feld1"}} << elf
            << Werte{{"NAME", "elf"}, {"ORT", "elf eins"}, {"STRASSE", "eins"}};
        QTest::newRow("search name upper-cased, cut at 20")
            << Zuordnungen{{"Suchname", "Feld1"}} << felder({"müller-lüdenscheidt und söhne"})
            << Werte{{"SUCHNAME", "MÜLLER-LÜDENSCHEIDT "}};
        QTest::newRow("constant alone, with nothing in the line")
            << Zuordnungen{{"Bemerkung", "\"wichtige Adresse\""}} << felder({"x"})
            << Werte{{"BEMERKUNG", "wichtige Adresse"}};
        QTest::newRow("constant and fields in written order")
            << Zuordnungen{{"Bemerkung", "\"Kunde seit\"+Feld2"}, {"Bezeichnung", "Feld1+\"GmbH\""}} << holzbau
            << Werte{{"BEMERKUNG", "Kunde seit Nord"}, {"BEZEICH", "Holzbau GmbH"}};
        QTest::newRow("joined value cut to its width")
            << Zuordnungen{{"Land", "Feld2+Feld1"}} << holzbau << Werte{{"LAND", "Nor"}};
        QTest::newRow("labels outside the fourteen targets write nothing")
            << Zuordnungen{{"NUMMER", "Feld3"}, {"OFFLINEDS", "Feld1"}, {"KATEGORIENR", "Feld3"}} << holzbau << Werte{};
        QTest::newRow("line breaks: a blank, except in the remark")
            << Zuordnungen{{"Name", "Feld1"}, {"Bemerkung", "Feld1"}} << felder({"Zeile1\r\nZeile2"})
            << Werte{{"NAME", "Zeile1 Zeile2"}, {"BEMERKUNG", "Zeile1\r\nZeile2"}};
        QTest::newRow("two rows for one target add up, blank values left out")
            << Zuordnungen{{"Name", "Feld1"}, {"Name", "Feld2+Feld3"}} << felder({"Holzbau", " ", "Nord"})
            << Werte{{"NAME", "Holzbau Nord"}};
        ImportSatz excel{{"A", "Anton"}, {"E", "Emil"}, {"F", "Fritz"}};
        QTest::newRow("column letters are whole names, not letters anywhere")
            << Zuordnungen{{"Name", "Feld1"}, {"Ort", "a+f"}} << excel << Werte{{"ORT", "Anton Fritz"}};
    }

    void anwenden()
    {
        QFETCH(Zuordnungen, zuordnung);
        QFETCH(ImportSatz, satz);
        QFETCH(Werte, erwartet);
        QCOMPARE(nachSpalte(importAnwenden(zuordnung, satz)), erwartet);
    }

    void zellText()
    {
        QCOMPARE(importZellText(4711.0), QStringLiteral("4711"));
        QCOMPARE(importZellText(12.5), QStringLiteral("12,5"));
        QCOMPARE(importZellText(-0.25), QStringLiteral("-0,25"));
        QCOMPARE(importZellText(QDate(2024, 3, 1)), QStringLiteral("01.03.2024"));
        QCOMPARE(importZellText(QStringLiteral("Text")), QStringLiteral("Text"));
        QCOMPARE(importZellText(QVariant()), QString());
        QVERIFY(importSpalte(QStringLiteral("kundennr.")) == QStringLiteral("KUNDENNR"));
        QVERIFY(importSpalte(QStringLiteral("NUMMER")).isEmpty());
    }

    void init()
    {
        m_db = std::make_unique<test::TestDatenbank>();
        for (const char* s : kFixture)
            m_db->ausfuehren(QString::fromUtf8(s));
        m_db->ausfuehren(QStringLiteral("create trigger ADRESS_IMPORT_TEST for ADRESS before insert as begin "
                                        "if (new.NAME = 'Verboten') then exception E_IMPORT_TEST; end"));
        m_db->transaktion().commit();
        m_import = std::make_unique<db::Connection>();
        m_import->setDatabaseName(m_db->pfad());
        m_import->setPassword(QStringLiteral("test"));
        m_import->open();
    }

    void cleanup()
    {
        m_import.reset();
        m_db.reset();
    }

    // Start line and heading skipped, blank lines skipped, presets and the
    // default category, LAND "D" unless mapped, a firm link per address;
    // umlauts read back on another connection.
    void textImport()
    {
        schreiben(pfad("a.txt"), "Export vom 1.3.;\r\nName;Ort;Land\r\nM\xFCller;K\xF6ln;\r\n;;\r\n\r\nHolzbau;Nord;AT\r\n");
        ImportAuftrag a = text(pfad("a.txt"), {{"Name", "Feld1"}, {"Ort", "Feld2"}, {"Land", "Feld3"}, {"Suchname", "Feld1"}});
        a.startzeile = 2;
        a.ueberschrift = true;
        a.gruppe = 4;
        a.vertretung = 7;
        a.benutzer = QStringLiteral("otto");
        a.standardKategorie = 9;
        QCOMPARE(AdressImport::ausfuehren(*m_import, a), 2);
        QCOMPARE(anzahl(QStringLiteral("ADRESS")), 2);
        QCOMPARE(m_db->wert(QStringLiteral("select list(SUCHNAME || '|' || NAME || '|' || ORT || '|' || LAND || '|' || "
                                           "KATEGORIENR || '|' || GRUPPENR || '|' || USERNAME, '#') from "
                                           "(select * from ADRESS order by NUMMER)"))
                     .toString(),
                 QStringLiteral("MÜLLER|Müller|Köln|D|9|4|otto#HOLZBAU|Holzbau|Nord|AT|9|4|otto"));
        QCOMPARE(m_db->wert(QStringLiteral("select count(*) from ADRVERT V join ADRESS A on A.NUMMER = V.ADRESSNR "
                                           "where V.VERTNR = 7"))
                     .toInt(),
                 2);
        QVERIFY(m_db->wert(QStringLiteral("select count(*) from ADRESS where STATUSNR is not null or REGION is not null"))
                    .toInt()
                == 0);
    }

    // A workbook: heading found by the caller's start line, cell values as
    // text (shared and inline strings, numbers, date, cached formula), the
    // data ending at the first empty row.
    void excelImport()
    {
        QProcess py;
        py.start(QStringLiteral("python3"), {QStringLiteral(ZV_IMPORT_DATEIEN "/mappe_erzeugen.py"), m_dir.path()});
        QVERIFY(py.waitForFinished(30000) && py.exitCode() == 0);
        ImportAuftrag a;
        a.art = ImportAuftrag::Art::Excel;
        a.datei = pfad("adressen.xlsx");
        a.ueberschrift = true;
        a.kategorie = 3;
        a.zuordnung = {{"Name", "A"}, {"Plz", "B"}, {"Bemerkung", "C+D+E+F"}, {"Suchname", "a"}};
        QCOMPARE(AdressImport::ausfuehren(*m_import, a), 2);
        QCOMPARE(anzahl(QStringLiteral("ADRESS")), 2);
        QCOMPARE(m_db->wert(QStringLiteral("select list(SUCHNAME || '|' || PLZ || '|' || coalesce(BEMERKUNG, '') || '|' || "
                                           "KATEGORIENR, '#') from (select * from ADRESS order by NUMMER)"))
                     .toString(),
                 QStringLiteral("HOLZBAU|90402|12,5 01.03.2024 4711 inline & gut|3#MÜLLER|4711||3"));
        QCOMPARE(anzahl(QStringLiteral("ADRVERT")), 0);
    }

    // .xls files of LibreOffice and of xlwt: formula results, booleans,
    // error values, 31.12.9999 and texts of any length arrive as LibreOffice
    // shows them, row after row; without LibreOffice the file of LibreOffice
    // the same, while a cell the helper cannot read stops the import, named
    // by sheet, row and column, and leaves nothing behind.
    void excelXls()
    {
        ZV_AUSSENLESER(soffice, "soffice", "libreoffice-calc-nogui");
        static QTemporaryDir ordner;
        static const test::XlsMappen m = test::xlsMappenErzeugen(soffice, ordner.path());
        QVERIFY2(m.fehler.isEmpty(), qPrintable(m.fehler));
        const auto auftrag = [](const QString& datei) {
            ImportAuftrag a;
            a.art = ImportAuftrag::Art::Excel;
            a.datei = datei;
            a.ueberschrift = true;
            a.zuordnung = {{"Name", "A"}, {"Telefon", "B"}, {"Strasse", "C+D+E"}, {"Ort", "F"}, {"Bemerkung", "G"},
                           {"Abteilung", "H"}, {"Kundennr.", "I"}, {"Fax", "J"}, {"Homepage", "K"}};
            return a;
        };
        const QString abfrage = QStringLiteral(
            "select list(NAME || '|' || TELEFON || '|' || STRASSE || '|' || ORT || '|' || char_length(BEMERKUNG) || '|' || "
            "ABTEILUNG || '|' || KUNDENNR || '|' || FAX || '|' || HOMEPAGE, '#') from (select * from ADRESS order by NUMMER)");
        const QString erwartet = QStringLiteral(
            "Müller|42|%5 #DIV/0! #N/A|31.12.9999|%1|abMül|3,25|%2|02.01.2024 12:30#"
            "Schulz|9|%6 %3 #N/A|01.03.1900|4|abSch|-0,5|%4|03.01.2024 12:30#"
            "Zimmermann & Söhne|1002|%5 #DIV/0! #N/A|01.03.2100|511|abZim|12345,75|%2|04.01.2024 12:30");
        // Column C holds the formula =I>0, J a boolean constant. LibreOffice
        // keeps booleans as numbers that a format shows as such, and its
        // sheet shows what it computed for C as a number (1, 0); its helper-free
        // road reads the stored booleans. xlwt stores booleans, and #VALUE!
        // where LibreOffice computed =B3*2.
        const auto werte = [&](bool libreOffice, bool vonXlwt) {
            const QString wahr = libreOffice && !vonXlwt ? QStringLiteral("1") : QStringLiteral("WAHR");
            const QString falsch = libreOffice && !vonXlwt ? QStringLiteral("0") : QStringLiteral("FALSCH");
            return erwartet.arg(vonXlwt ? QStringLiteral("17999") : QStringLiteral("511"),
                                vonXlwt ? QStringLiteral("FALSCH") : QStringLiteral("0"),
                                vonXlwt ? QStringLiteral("#VALUE!") : QStringLiteral("18"),
                                vonXlwt ? QStringLiteral("WAHR") : QStringLiteral("1"), wahr, falsch);
        };
        const QString lo = werte(true, false);
        const QString xlwt = werte(true, true);
        for (const auto& [datei, werte] : {std::pair{m.lo, lo}, std::pair{m.xlwt, xlwt}}) {
            QCOMPARE(AdressImport::ausfuehren(*m_import, auftrag(datei)), 3);
            QCOMPARE(m_db->wert(abfrage).toString(), werte);
            m_db->ausfuehren(QStringLiteral("delete from ADRESS"));
            m_db->transaktion().commit();
        }

        const QString vorher = xlsLibreOfficeSetzen(QStringLiteral("kein-libreoffice-hier"));
        const auto zurueck = qScopeGuard([&] { xlsLibreOfficeSetzen(vorher); });
        QCOMPARE(AdressImport::ausfuehren(*m_import, auftrag(m.lo)), 3);
        QCOMPARE(m_db->wert(abfrage).toString(), werte(false, false));
        m_db->ausfuehren(QStringLiteral("delete from ADRESS"));
        m_db->transaktion().commit();
        try {
            AdressImport::ausfuehren(*m_import, auftrag(m.xlwtKurz));
            QFAIL("the import must fail");
        } catch (const ImportFehler& e) {
            QCOMPARE(e.text(), QStringLiteral("Blatt „Adressen“, Zeile 2, Spalte B: die Zelle kann nicht gelesen werden "
                                              "(Formel ohne gespeichertes Ergebnis; ohne LibreOffice nicht lesbar). Es "
                                              "wurde nichts importiert."));
        }
        QCOMPARE(anzahl(QStringLiteral("ADRESS")), 0);
    }

    // A remark is stored whole with its umlauts and "€", both at the most
    // characters passed as text (32 fields of 255 and 31 blanks: 8,191) and
    // beyond, where it goes as a blob.
    void langeBemerkung_data()
    {
        QTest::addColumn<int>("felder");
        QTest::newRow("8,191 characters") << 32;
        QTest::newRow("8,447 characters") << 33;
    }

    void langeBemerkung()
    {
        QFETCH(int, felder);
        const QString feld = QStringLiteral("€") + QString(254, QChar(u'ä'));
        QStringList zeile{QStringLiteral("Lang")}, quellen;
        for (int k = 0; k < felder; ++k) {
            zeile << feld;
            quellen << QStringLiteral("Feld%1").arg(k + 2);
        }
        schreiben(pfad("l.txt"), (zeile.join(u';') + u'\n').toUtf8());
        ImportAuftrag a = text(pfad("l.txt"), {{"Name", "Feld1"}, {"Bemerkung", quellen.join(u'+')}});
        QCOMPARE(AdressImport::ausfuehren(*m_import, a), 1);
        m_db->transaktion().commit();
        const QString bemerkung = m_db->wert(QStringLiteral("select BEMERKUNG from ADRESS")).toString();
        QCOMPARE(bemerkung.size(), felder * 256 - 1);
        QCOMPARE(bemerkung, QStringList(zeile.mid(1)).join(u' '));
    }

    // The engine keeps nothing per imported row for the length of the
    // import's transaction: its memory after 6,000 addresses with remarks is
    // what it was after 1,000 (a blob per row had cost about 260 bytes each).
    void speicherFlach()
    {
        QByteArray zeilen;
        for (int i = 1; i <= 6000; ++i)
            zeilen += "Adresse " + QByteArray::number(i) + ";Kunde seit " + QByteArray::number(i) + "\n";
        schreiben(pfad("m.txt"), zeilen);
        ImportAuftrag a = text(pfad("m.txt"), {{"Name", "Feld1"}, {"Bemerkung", "Feld2"}});
        a.vertretung = 7;
        AdressImport import(*m_import, a);
        import.starten();
        const auto transaktionsSpeicher = [this] {
            db::Transaction t(m_import.get());
            db::Query q(m_import.get(), &t);
            q.setSql(QStringLiteral("select sum(MON$MEMORY_USED) from MON$MEMORY_USAGE where MON$STAT_GROUP = 2"));
            q.exec();
            q.next();
            const qint64 bytes = q.value(0).toLongLong();
            t.commit();
            return bytes;
        };
        while (import.anzahl() < 1000)
            QVERIFY(import.schritt(100));
        const qint64 vorher = transaktionsSpeicher();
        while (import.schritt(500)) {
        }
        QCOMPARE(import.anzahl(), 6000);
        const qint64 nachher = transaktionsSpeicher();
        QVERIFY2(nachher - vorher < 100 * 1024, qPrintable(QStringLiteral("%1 -> %2 bytes").arg(vorher).arg(nachher)));
        QCOMPARE(import.abschliessen(), 6000);
        QCOMPARE(anzahl(QStringLiteral("ADRVERT")), 6000);
        QCOMPARE(m_db->wert(QStringLiteral("select BEMERKUNG from ADRESS where NAME = 'Adresse 4711'")).toString(),
                 QStringLiteral("Kunde seit 4711"));
    }

    // Every failure rolls the whole import back and names line, field and cause.
    void fehler_data()
    {
        QTest::addColumn<QByteArray>("inhalt");
        QTest::addColumn<int>("art");
        QTest::addColumn<QString>("meldung");

        QByteArray spaet;
        for (int i = 1; i < 3000; ++i)
            spaet += "Adresse " + QByteArray::number(i) + ";Ort\n";
        QTest::newRow("character Windows-1252 cannot hold, late")
            << spaet + QString::fromUtf8("Łukasz;Ort\n").toUtf8() << 0
            << QStringLiteral("Zeile 3000, Feld Name: das Zeichen „Ł“ kann nicht gespeichert werden. Es wurde nichts importiert.");
        // A U+FEFF after the file's start is a character, and one the
        // database cannot hold: named by its code, as it cannot be seen.
        QTest::newRow("U+FEFF inside a field")
            << QByteArray("\xEF\xBB\xBF" "Erster;a\nZweiter;b\xEF\xBB\xBF\n") << 0
            << QStringLiteral("Zeile 2, Feld Ort: das Zeichen „U+FEFF“ kann nicht gespeichert werden. Es wurde nichts importiert.");
        QTest::newRow("the database refuses row 3")
            << QByteArray("Erster;a\nZweiter;b\nVerboten;c\nVierter;d\n") << 0
            << QStringLiteral("Zeile 3: die Adresse wurde nicht gespeichert: Testregel: Adresse abgelehnt. Es wurde");
        QTest::newRow("UTF-8 mixed with other bytes")
            << spaet + QByteArray("J\xC3\xB6rg;a\nJ\xF6rg;b\n") << 0
            << QStringLiteral("Zeile 3001: die Datei ist als UTF-8 gespeichert");
        QTest::newRow("no separator in the first line") << QByteArray("Nur ein Feld\nx;y\n") << 0
                                                        << QStringLiteral("Die Quelldatei liegt nicht im CSV-Format");
        QTest::newRow("a workbook named .txt") << QByteArray("PK\x03\x04rest") << 0
                                               << QStringLiteral("ist eine Exceldatei, keine Textdatei.");
        QTest::newRow("text given as a workbook") << QByteArray("a;b\n") << 1
                                                  << QStringLiteral("Die Quelldatei könnte nicht geöffnet werden: ");
    }

    void fehler()
    {
        QFETCH(QByteArray, inhalt);
        QFETCH(int, art);
        QFETCH(QString, meldung);
        schreiben(pfad("f.txt"), inhalt);
        ImportAuftrag a = text(pfad("f.txt"), {{"Name", "Feld1"}, {"Ort", "Feld2"}});
        a.vertretung = 7;
        if (art == 1) {
            a.art = ImportAuftrag::Art::Excel;
            a.zuordnung = {{"Name", "A"}};
        }
        try {
            AdressImport::ausfuehren(*m_import, a);
            QFAIL("the import must fail");
        } catch (const ImportFehler& e) {
            QVERIFY2(e.text().contains(meldung), qPrintable(e.text()));
            QVERIFY2(e.text().endsWith(QStringLiteral("Es wurde nichts importiert.")), qPrintable(e.text()));
        }
        QCOMPARE(anzahl(QStringLiteral("ADRESS")), 0);
        QCOMPARE(anzahl(QStringLiteral("ADRVERT")), 0);
    }

    // Cancelled half way: nothing stays, and the progress moved on meanwhile.
    void abbrechen()
    {
        QByteArray zeilen;
        for (int i = 1; i <= 2000; ++i)
            zeilen += "Adresse " + QByteArray::number(i) + ";Ort\n";
        schreiben(pfad("c.txt"), zeilen);
        AdressImport import(*m_import, text(pfad("c.txt"), {{"Name", "Feld1"}}));
        import.starten();
        while (import.anzahl() < 1000)
            QVERIFY(import.schritt(100));
        QVERIFY(import.promille() > 0 && import.promille() < 1000);
        QCOMPARE(import.letzteAdresse(), QStringLiteral("/Adresse 1000"));
        import.abbrechen();
        QCOMPARE(anzahl(QStringLiteral("ADRESS")), 0);
    }
};

QTEST_GUILESS_MAIN(TstAdressImport)
#include "tst_adressimport.moc"

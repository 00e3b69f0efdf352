// Grid export: the writers against reference files, the clipboard, the
// export dialog driven offscreen, a grid over a real data set, and the
// files read back by LibreOffice when it is installed.

#include "core/Export.h"
#include "core/GridExport.h"
#include "core/DB.h"
#include "core/Programm.h"
#include "core/dataGlobal.h"
#include "database/DataSet.h"
#include "database/Query.h"
#include "database/ui/DataSetModel.h"
#include "platform/Prompt.h"
#include "tests/support/AussenLeser.h"
#include "tests/support/TestDatenbank.h"

#include <QBuffer>
#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QCheckBox>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTest>
#include <QXmlStreamReader>

using namespace zv;

namespace {

const QString kDaten = QStringLiteral(ZV_TESTDATEN);

// Records the files that the export hands to the desktop.
class UrlEmpfaenger : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    void oeffnen(const QUrl& url) { urls.append(url); }
};

QStandardItem* zahl(const QVariant& v)
{
    auto* i = new QStandardItem;
    i->setData(v, Qt::DisplayRole);
    return i;
}

// The fixture grid: umlauts, quotes, separators, markup, line breaks, empty
// cells and numbers; a hidden column and a moved one.
// One cell of a flat ODS file as LibreOffice wrote it.
struct FodsZelle
{
    QString typ;   // office:value-type
    QString wert;  // office:value, date-value or the text
    QString formel;
    QString text;
};

// The rows of the first table of a flat ODS file.
QList<QList<FodsZelle>> fodsZellen(const QString& pfad)
{
    QFile f(pfad);
    if (pfad.isEmpty() || !f.open(QIODevice::ReadOnly))
        return {};
    QXmlStreamReader xml(&f);
    QList<QList<FodsZelle>> zeilen;
    FodsZelle* zelle = nullptr;
    int wiederholt = 1;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            if (xml.name() == QLatin1String("table-row")) {
                zeilen.append(QList<FodsZelle>());
            } else if (xml.name() == QLatin1String("table-cell") || xml.name() == QLatin1String("covered-table-cell")) {
                const QXmlStreamAttributes a = xml.attributes();
                FodsZelle z;
                z.typ = a.value(QStringLiteral("office:value-type")).toString();
                z.formel = a.value(QStringLiteral("table:formula")).toString();
                z.wert = a.hasAttribute(QStringLiteral("office:date-value")) ? a.value(QStringLiteral("office:date-value")).toString()
                                                                             : a.value(QStringLiteral("office:value")).toString();
                wiederholt = std::min(20, std::max(1, a.value(QStringLiteral("table:number-columns-repeated")).toInt()));
                if (!zeilen.isEmpty()) {
                    zeilen.last().append(z);
                    zelle = &zeilen.last().last();
                }
            } else if (xml.name() == QLatin1String("tab") && zelle) {
                zelle->text += u'\t';
            } else if (xml.name() == QLatin1String("s") && zelle) {
                zelle->text += u' ';
            }
        } else if (xml.isCharacters() && zelle) {
            zelle->text += xml.text().toString().trimmed().isEmpty() ? QString() : xml.text().toString();
        } else if (xml.isEndElement() && xml.name() == QLatin1String("table-cell")) {
            if (zelle && !zeilen.isEmpty())
                for (int i = 1; i < wiederholt; ++i)
                    zeilen.last().append(*zelle);
            zelle = nullptr;
        } else if (xml.isEndElement() && xml.name() == QLatin1String("table")) {
            break;
        }
    }
    return zeilen;
}

struct Fixture
{
    QStandardItemModel model{0, 6};
    QTableView grid;

    Fixture()
    {
        model.setHorizontalHeaderLabels({QStringLiteral("Name"), QStringLiteral("Ort"), QStringLiteral("Betrag €"),
                                         QStringLiteral("Anzahl"), QStringLiteral("Notiz"), QStringLiteral("Intern")});
        auto text = [](const QString& s) { return new QStandardItem(s); };
        model.appendRow({text(QStringLiteral("Müller & Söhne")), text(QStringLiteral("Köln")), zahl(1234.5), zahl(3),
                         text(QStringLiteral("Sagt \"Grüß Gott\"; bis bald")), text(QStringLiteral("geheim"))});
        model.appendRow({text(QStringLiteral("Bäckerei <Öz>")), text(QString()), zahl(-0.25), zahl(0),
                         text(QStringLiteral("Zeile1\nZeile2")), text(QStringLiteral("geheim"))});
        model.appendRow({text(QStringLiteral("Weiß, Anna")), text(QStringLiteral("München")), new QStandardItem, zahl(12),
                         text(QStringLiteral("Tab\tdrin")), text(QStringLiteral("geheim"))});
        model.appendRow({text(QStringLiteral("Straße 1;2")), text(QStringLiteral("Düsseldorf")), zahl(1000000.0), zahl(7),
                         text(QString()), text(QStringLiteral("geheim"))});
        grid.setModel(&model);
        grid.setColumnHidden(5, true);
        grid.horizontalHeader()->moveSection(3, 2); // Anzahl before Betrag
        grid.setSelectionBehavior(QAbstractItemView::SelectRows);
        grid.setSelectionMode(QAbstractItemView::ExtendedSelection);
        TExportEinstellungen e;
        e.Titel = QStringLiteral("Adressen & Co");
        e.WechselndeFarben = true;
        setzeExportEinstellungen(&grid, e);
    }

    void waehleZeilen(std::initializer_list<int> zeilen)
    {
        grid.clearSelection();
        for (int z : zeilen)
            grid.selectionModel()->select(model.index(z, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
};

QByteArray lesen(const QString& datei)
{
    QFile f(datei);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}


} // namespace

class TstExport : public QObject
{
    Q_OBJECT

    std::unique_ptr<ScriptedPrompts> m_prompts;
    std::unique_ptr<T_dataGlobal> m_global;
    UrlEmpfaenger m_urls;
    QStringList m_fehler;

    QStringList meldungen() const { return m_prompts->messages(); }

    // Runs _ExportGrid; the handler works the dialog as a user would.
    bool exportDialog(QAbstractItemView& grid, const QString& ordner, const std::function<void(TFExport&)>& bedienen)
    {
        m_prompts->onDialog = [&](QDialog& d) {
            auto& dialog = dynamic_cast<TFExport&>(d);
            dialog.show();
            bedienen(dialog);
            return dialog.isVisible() ? int(QDialog::Rejected) : dialog.result();
        };
        return m_global->_ExportGrid(&grid, ordner);
    }

private slots:
    void init()
    {
        m_prompts = std::make_unique<ScriptedPrompts>();
        m_global = std::make_unique<T_dataGlobal>();
        m_urls.urls.clear();
        m_fehler.clear();
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &m_urls, "oeffnen");
        Programm::setzeFehlerbehandlung([this](const std::exception& e) { m_fehler.append(QString::fromUtf8(e.what())); });
        QGuiApplication::clipboard()->clear();
    }

    void cleanup()
    {
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        Programm::setzeFehlerbehandlung(nullptr);
        m_global.reset();
        m_prompts.reset();
    }

    void referenzdateien_data()
    {
        QTest::addColumn<int>("typ");
        QTest::addColumn<QString>("trenner");
        QTest::addColumn<QString>("datei");
        QTest::newRow("SYLK") << int(TExportTyp::Sylk) << QString() << QStringLiteral("Export.slk");
        QTest::newRow("XML") << int(TExportTyp::Xml) << QString() << QStringLiteral("Export.xml");
        QTest::newRow("Tabulator") << int(TExportTyp::Text) << QStringLiteral("\t") << QStringLiteral("Export-Tab.txt");
        QTest::newRow("HTML") << int(TExportTyp::Html) << QString() << QStringLiteral("Export.html");
        QTest::newRow("CSV") << int(TExportTyp::Text) << QStringLiteral(",") << QStringLiteral("Export-CSV.txt");
        QTest::newRow("formatiert") << int(TExportTyp::Text) << QString() << QStringLiteral("Export-Formatiert.txt");
    }

    void referenzdateien()
    {
        QFETCH(int, typ);
        QFETCH(QString, trenner);
        QFETCH(QString, datei);
        Fixture f;
        const QByteArray ist = _Grid_Als_Daten(f.grid, {TExportTyp(typ), trenner, false});
        const QString pfad = kDaten + QLatin1Char('/') + datei;
        if (qEnvironmentVariableIsSet("ZV_REFERENZ_SCHREIBEN")) {
            QFile aus(pfad);
            QVERIFY(aus.open(QIODevice::WriteOnly));
            aus.write(ist);
        }
        QCOMPARE(ist, lesen(pfad));
    }

    void nurAuswahlUndSichtbareZeilen()
    {
        Fixture f;
        f.waehleZeilen({3, 0});
        f.grid.setRowHidden(2, true);
        const QString alle = QString::fromUtf8(_Grid_Als_Daten(f.grid, {TExportTyp::Text, QStringLiteral("\t"), false}));
        QCOMPARE(alle.count(QLatin1String("\r\n")), 4); // heading and the three visible rows
        QVERIFY(!alle.contains(QLatin1String("Weiß")));

        const QByteArray auswahl = _Grid_Als_Daten(f.grid, {TExportTyp::Text, QStringLiteral("\t"), true});
        QVERIFY(auswahl.startsWith("\xEF\xBB\xBF"));
        QCOMPARE(QString::fromUtf8(auswahl),
                 QStringLiteral("Name\tOrt\tAnzahl\tBetrag €\tNotiz\r\n"
                                "Müller & Söhne\tKöln\t3\t1234,5\tSagt \"Grüß Gott\"; bis bald\r\n"
                                "Straße 1;2\tDüsseldorf\t7\t1000000\t\r\n"));
    }

    void grundeinstellungenUndAnfuehrungszeichen()
    {
        Fixture f;
        TExportEinstellungen e;
        e.Ueberschriften = false;
        e.Anfuehrungszeichen = true;
        setzeExportEinstellungen(&f.grid, e);
        f.grid.setColumnHidden(4, true);
        f.waehleZeilen({1});
        QCOMPARE(QString::fromUtf8(_Grid_Als_Daten(f.grid, {TExportTyp::Text, QStringLiteral(","), true})),
                 QStringLiteral("\"Bäckerei <Öz>\",\"\",\"0\",\"-0,25\"\r\n"));
        QVERIFY(!_Grid_Als_Daten(f.grid, {TExportTyp::Html, {}, true}).contains("<th>"));
    }

    void zwischenablage()
    {
        Fixture f;
        _Grid_In_Zwischenablage(f.grid, {TExportTyp::Sylk, {}, false});
        const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
        QVERIFY(mime);
        QCOMPARE(mime->data(QStringLiteral("application/x-openoffice-sylk;windows_formatname=\"Sylk\"")),
                 lesen(kDaten + QStringLiteral("/Export.slk")));
        // Plain text for every other program: the tab text without its byte order mark.
        QCOMPARE(mime->text().toUtf8(), lesen(kDaten + QStringLiteral("/Export-Tab.txt")).mid(3));

        _Grid_In_Zwischenablage(f.grid, {TExportTyp::Html, {}, false});
        mime = QGuiApplication::clipboard()->mimeData();
        QVERIFY(mime->hasHtml());
        QCOMPARE(mime->html().toUtf8(), lesen(kDaten + QStringLiteral("/Export.html")));
        QVERIFY(mime->text().startsWith(QLatin1String("Name\tOrt")));

        _Grid_In_Zwischenablage(f.grid, {TExportTyp::Text, QStringLiteral(","), false});
        QCOMPARE(QGuiApplication::clipboard()->text().toUtf8(), lesen(kDaten + QStringLiteral("/Export-CSV.txt")).mid(3));
    }

    void datenmengeImGrid()
    {
        test::TestDatenbank db;
        db.ausfuehren(QStringLiteral("create table T (ID integer, NAME varchar(40), PREIS numeric(15,2), MENGE double precision, "
                                     "AKTIV char(1), DATUM date)"));
        db.transaktion().commit();
        db.ausfuehren(QStringLiteral("insert into T values (1, 'Öl; extra', 12.50, 0.5, 'J', '2024-12-31')"));
        db.ausfuehren(QStringLiteral("insert into T values (2, null, -3.05, null, 'N', null)"));
        db::DataSet ds(&db.verbindung(), &db.transaktion());
        ds.setSelectSql(QStringLiteral("select * from T order by ID"));
        db::DataSetModel model(&ds);
        model.setSpalten({{QStringLiteral("NAME"), QStringLiteral("Name")},
                          {QStringLiteral("PREIS"), QStringLiteral("Preis")},
                          {QStringLiteral("MENGE"), QStringLiteral("Menge")},
                          {QStringLiteral("AKTIV"), QStringLiteral("Aktiv"), 0, true},
                          {QStringLiteral("DATUM"), QStringLiteral("Datum")}});
        ds.open();
        QTableView grid;
        grid.setModel(&model);

        QCOMPARE(QString::fromUtf8(_Grid_Als_Daten(grid, {TExportTyp::Sylk, {}, false})),
                 QStringLiteral("ID;PCALCOOO32;N;E\r\nP;PGeneral\r\nP;Pdd.mm.yyyy\r\nP;Pdd.mm.yyyy hh:mm:ss\r\n"
                                "C;Y1;X1;K\"Name\"\r\nC;Y1;X2;K\"Preis\"\r\nC;Y1;X3;K\"Menge\"\r\nC;Y1;X4;K\"Aktiv\"\r\nC;Y1;X5;K\"Datum\"\r\n"
                                "C;Y2;X1;K\"Öl;; extra\"\r\nC;Y2;X2;K12.5\r\nC;Y2;X3;K0.5\r\nC;Y2;X4;K\"J\"\r\nF;P1;FG0G;Y2;X5\r\nC;Y2;X5;K45657\r\n"
                                "C;Y3;X2;K-3.05\r\nC;Y3;X4;K\"N\"\r\n"
                                "E\r\n"));
        QCOMPARE(QString::fromUtf8(_Grid_Als_Daten(grid, {TExportTyp::Text, QStringLiteral(","), false})),
                 QStringLiteral("Name,Preis,Menge,Aktiv,Datum\r\n"
                                "Öl; extra,\"12,50\",\"0,5\",J,31.12.2024\r\n"
                                ",\"-3,05\",,N,\r\n"));
    }

    // A list that is still being read (a data set that reads in blocks) is
    // read to its end before it is exported, counted or summed, also behind
    // a proxy model.
    void nachladendeDatenmengeWirdGanzGelesen()
    {
        test::TestDatenbank db;
        db.ausfuehren(QStringLiteral("create table T (ID integer, BETRAG numeric(15,2))"));
        db.transaktion().commit();
        db::Query einfuegen(&db.verbindung(), &db.transaktion());
        einfuegen.setSql(QStringLiteral("insert into T values (:ID, :BETRAG)"));
        for (int i = 1; i <= 500; ++i) {
            einfuegen.setParam(QStringLiteral("ID"), i);
            einfuegen.setParam(QStringLiteral("BETRAG"), 1.5);
            einfuegen.exec();
        }
        db::DataSet ds(&db.verbindung(), &db.transaktion());
        ds.setSelectSql(QStringLiteral("select * from T order by ID"));
        ds.setIncremental(true, 50);
        db::DataSetModel model(&ds);
        QSortFilterProxyModel proxy;
        proxy.setSourceModel(&model);
        ds.open();
        QTableView grid;
        grid.setModel(&proxy);
        QCOMPARE(ds.fetchedCount(), 50);

        const QByteArray csv = _Grid_Als_Daten(grid, {TExportTyp::Text, QStringLiteral(","), false});
        QCOMPARE(csv.count("\r\n"), 501);
        QVERIFY(csv.endsWith("500,\"1,50\"\r\n"));
        QCOMPARE(proxy.rowCount(), 500);

        ds.close();
        ds.open();
        QCOMPARE(T_dataGlobal::_AnzahlDatensaetze(&ds), 500);
        ds.close();
        ds.open();
        QLabel summe;
        QCOMPARE(DBSummFieldsLabel(&ds, {QStringLiteral("BETRAG")}, {&summe}, true), 0);
        QCOMPARE(summe.text(), QStringLiteral("750"));
        QCOMPARE(model.rowCount(), 500);
    }

    void dialogExportiertSofortAlsSylkInDieZwischenablage()
    {
        Fixture f;
        QTemporaryDir ordner;
        const bool ok = exportDialog(f.grid, ordner.path(), [&](TFExport& d) {
            QCOMPARE(d.windowTitle(), QStringLiteral("Export"));
            QVERIFY(d.rbFormatExcel->isChecked());
            QVERIFY(!d.rbFormatXML->isEnabled());
            QVERIFY(d.rbZielZwischenablage->isChecked());
            QVERIFY(!d.edExportDatei->isEnabled() && !d.btSelectDirectory->isEnabled() && !d.cbDateiZeigen->isEnabled());
            QVERIFY(d.rbAuswahlAlle->isChecked());
            QCOMPARE(d.edExportDatei->text(), ordner.path() + QStringLiteral("/Export.slk"));
            QVERIFY(d.btnExport->isEnabled());
            d.btnExport->click();
        });
        QVERIFY(ok);
        QCOMPARE(QGuiApplication::clipboard()->mimeData()->data(QStringLiteral("application/x-openoffice-sylk;windows_formatname=\"Sylk\"")),
                 lesen(kDaten + QStringLiteral("/Export.slk")));
        QVERIFY(QDir(ordner.path()).isEmpty());
    }

    void dialogFormatZielUndOrdner()
    {
        Fixture f;
        QTemporaryDir ordner;
        const QString anderer = ordner.path() + QStringLiteral("/neu/tief");
        const QString a = ordner.path() + QLatin1Char('/');
        const bool ok = exportDialog(f.grid, ordner.path(), [&](TFExport& d) {
            d.rbZielDatei->click();
            QVERIFY(d.edExportDatei->isEnabled() && d.btSelectDirectory->isEnabled() && d.cbDateiZeigen->isEnabled());
            d.rbFormatTextCSV->click();
            QCOMPARE(d.edExportDatei->text(), a + QStringLiteral("Export.txt"));
            d.edExportDatei->setText(a + QStringLiteral("Mein Name.csv"));
            d.rbFormatHtml->click();
            QCOMPARE(d.edExportDatei->text(), a + QStringLiteral("Export.html"));

            d.edExportDatei->clear();
            QVERIFY(!d.btnExport->isEnabled());
            d.rbZielZwischenablage->click();
            QVERIFY(d.btnExport->isEnabled());
            d.rbZielDatei->click();
            QVERIFY(!d.btnExport->isEnabled());

            d.rbFormatTextCSV->click();
            d.edExportDatei->setText(anderer + QStringLiteral("/Kunden.csv"));
            d.cbDateiZeigen->setChecked(true);
            d.btnExport->click();
        });
        QVERIFY(ok);
        QCOMPARE(lesen(anderer + QStringLiteral("/Kunden.csv")), lesen(kDaten + QStringLiteral("/Export-CSV.txt")));
        QCOMPARE(m_urls.urls, QList<QUrl>{QUrl::fromLocalFile(anderer + QStringLiteral("/Kunden.csv"))});
        QVERIFY(QGuiApplication::clipboard()->text().isEmpty());
    }

    void dialogMerktOrdnerDesLetztenExports()
    {
        Fixture f;
        QTemporaryDir ordner;
        const QString anderer = ordner.path() + QStringLiteral("/anders/");
        TFExport d;
        d.Grid = &f.grid;
        d.Verzeichnis = ordner.path() + QLatin1Char('/');
        d.show();
        d.rbZielDatei->click();
        d.rbFormatHtml->click();
        d.edExportDatei->setText(anderer + QStringLiteral("Liste.html"));
        d.btnExport->click();
        QCOMPARE(d.result(), int(QDialog::Accepted));
        QCOMPARE(d.ExportDatei, anderer + QStringLiteral("Liste.html"));
        d.rbFormatTextTabbed->click();
        QCOMPARE(d.edExportDatei->text(), anderer + QStringLiteral("Export.txt"));

        // The folder button keeps the format's file name.
        m_prompts->answerFile(ordner.path() + QStringLiteral("/gewaehlt"));
        d.btSelectDirectory->click();
        QCOMPARE(d.edExportDatei->text(), ordner.path() + QStringLiteral("/gewaehlt/Export.txt"));
    }

    void dialogAuswahl()
    {
        Fixture f;
        QTemporaryDir ordner;
        const QString datei = ordner.path() + QStringLiteral("/Export.txt");

        f.grid.setSelectionMode(QAbstractItemView::SingleSelection);
        exportDialog(f.grid, ordner.path(), [&](TFExport& d) { QVERIFY(!d.rbAuswahlAuswahl->isEnabled()); });

        f.grid.setSelectionMode(QAbstractItemView::ExtendedSelection);
        f.grid.clearSelection();
        bool ok = exportDialog(f.grid, ordner.path(), [&](TFExport& d) {
            QVERIFY(d.rbAuswahlAuswahl->isEnabled());
            d.rbAuswahlAuswahl->click();
            d.btnExport->click(); // nothing selected: a notice, the dialog stays
            QVERIFY(d.isVisible());
            d.btnAbbrechen->click();
        });
        QVERIFY(!ok);
        QCOMPARE(meldungen(), QStringList{QStringLiteral("Es sind keine Datensätze ausgewählt.")});

        f.waehleZeilen({2});
        ok = exportDialog(f.grid, ordner.path(), [&](TFExport& d) {
            d.rbFormatTextFormatiert->click();
            d.rbZielDatei->click();
            d.rbAuswahlAuswahl->click();
            d.btnExport->click();
        });
        QVERIFY(ok);
        QCOMPARE(QString::fromUtf8(lesen(datei)),
                 QStringLiteral("Name       Ort     Anzahl Betrag € Notiz\n"
                                "Weiß, Anna München     12          Tab drin\n"));
        QVERIFY(m_urls.urls.isEmpty());
    }

    void dialogFehler()
    {
        Fixture f;
        QTemporaryDir ordner;
        const QString eineDatei = ordner.path() + QStringLiteral("/Datei");
        {
            QFile datei(eineDatei);
            QVERIFY(datei.open(QIODevice::WriteOnly));
        }

        // A folder below a file cannot be made: the message, nothing written, closed.
        bool ok = exportDialog(f.grid, ordner.path(), [&](TFExport& d) {
            d.rbZielDatei->click();
            d.edExportDatei->setText(eineDatei + QStringLiteral("/unter/Export.slk"));
            d.btnExport->click();
        });
        QVERIFY(!ok);
        QCOMPARE(meldungen(),
                 QStringList{QStringLiteral("Das Verzeichnis konnte nicht angelegt werden.\n"
                                            "Bitte stellen Sie sicher, daß Sie das Recht zum Erstellen von Verzeichnissen\n"
                                            "auf dem betreffenden Computer haben!")});
        QCOMPARE(QDir(ordner.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList{QStringLiteral("Datei")});

        // A file that cannot be written goes to the exception handler; the dialog stays open.
        ok = exportDialog(f.grid, ordner.path(), [&](TFExport& d) {
            d.rbZielDatei->click();
            d.edExportDatei->setText(ordner.path());
            d.btnExport->click();
            QVERIFY(d.isVisible());
            d.btnAbbrechen->click();
        });
        QVERIFY(!ok);
        QCOMPARE(m_fehler.size(), 1);
        QVERIFY2(m_fehler[0].contains(QLatin1String("konnte nicht")), qPrintable(m_fehler[0]));
    }

    void dialogZeigtKeineAusfuehrbareDatei()
    {
        QTemporaryDir ordner;
        const QString datei = ordner.path() + QStringLiteral("/Export.txt");
        QFile f(datei);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\necho 1\n");
        f.close();
        f.setPermissions(f.permissions() | QFile::ExeOwner);
        exportDateiAnzeigen(datei);
        QVERIFY(m_urls.urls.isEmpty());
        QCOMPARE(meldungen(), QStringList{QStringLiteral("Datei konnte nicht geöffnet werden !")});
    }

    void leererOrdnerSchlaegtProgrammordnerVor()
    {
        Fixture f;
        QTemporaryDir programm;
        Programm::setOrdner(programm.path());
        exportDialog(f.grid, QStringLiteral("  "), [&](TFExport& d) {
            QCOMPARE(d.edExportDatei->text(), Programm::ordner() + QStringLiteral("Export.slk"));
            QVERIFY(FExport == &d);
        });
        QVERIFY(FExport == nullptr);
    }

    // LibreOffice reads the CSV and SYLK files with the same cell values.
    void libreOfficeLiestDieDateien()
    {
        ZV_AUSSENLESER(soffice, "soffice", "libreoffice-calc-nogui");
        Fixture f;
        QTemporaryDir ordner;
        const QString slk = ordner.path() + QStringLiteral("/tabelle.slk");
        const QString csv = ordner.path() + QStringLiteral("/liste.csv");
        _Grid_In_Datei(f.grid, {TExportTyp::Sylk, {}, false}, slk);
        _Grid_In_Datei(f.grid, {TExportTyp::Text, QStringLiteral(","), false}, csv);

        auto umwandeln = [&](const QString& datei, const QString& eingabefilter) {
            const QString aus = test::libreOfficeUmwandeln(soffice, datei, QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76"),
                                                           ordner.path() + QStringLiteral("/aus"), eingabefilter);
            return test::csvZeilen(QString::fromUtf8(lesen(aus)));
        };

        const QList<QStringList> erwartet{
            {QStringLiteral("Name"), QStringLiteral("Ort"), QStringLiteral("Anzahl"), QStringLiteral("Betrag €"), QStringLiteral("Notiz")},
            {QStringLiteral("Müller & Söhne"), QStringLiteral("Köln"), QStringLiteral("3"), QStringLiteral("1234,5"),
             QStringLiteral("Sagt \"Grüß Gott\"; bis bald")},
            {QStringLiteral("Bäckerei <Öz>"), QString(), QStringLiteral("0"), QStringLiteral("-0,25"), QStringLiteral("Zeile1\nZeile2")},
            {QStringLiteral("Weiß, Anna"), QStringLiteral("München"), QStringLiteral("12"), QString(), QStringLiteral("Tab\tdrin")},
            {QStringLiteral("Straße 1;2"), QStringLiteral("Düsseldorf"), QStringLiteral("7"), QStringLiteral("1000000"), QString()},
        };

        // CSV opened as comma-separated UTF-8 text.
        QCOMPARE(umwandeln(csv, QStringLiteral("CSV:44,34,76")), erwartet);

        // SYLK by its own detection; numbers come back as numbers (in the C locale's notation).
        QList<QStringList> sylkErwartet = erwartet;
        for (QStringList& zeile : sylkErwartet)
            zeile[3].replace(QLatin1Char(','), QLatin1Char('.'));
        QCOMPARE(umwandeln(slk, QString()), sylkErwartet);
    }

    // Dates reach the spreadsheet as dates (SYLK); texts that look like
    // formulas stay texts in CSV and tab text, numbers stay numbers.
    void libreOfficeLiestDatumUndFormeltext()
    {
        ZV_AUSSENLESER(soffice, "soffice", "libreoffice-calc-nogui");
        QStandardItemModel model(0, 4);
        model.setHorizontalHeaderLabels({QStringLiteral("Datum"), QStringLiteral("Zeit"), QStringLiteral("Text"),
                                         QStringLiteral("Zahl")});
        auto datum = [](const QVariant& v) {
            auto* item = new QStandardItem;
            item->setData(v, Qt::DisplayRole);
            return item;
        };
        model.appendRow({datum(QDate(2024, 3, 15)), datum(QDateTime(QDate(2024, 3, 15), QTime(12, 30))),
                         new QStandardItem(QStringLiteral("=1+1")), zahl(-5)});
        model.appendRow({datum(QDate(1999, 12, 31)), datum(QDateTime(QDate(2000, 1, 1), QTime(0, 0))),
                         new QStandardItem(QStringLiteral("=HYPERLINK(\"http://x.invalid\")")), zahl(-1.5)});
        model.appendRow({new QStandardItem, new QStandardItem, new QStandardItem(QStringLiteral("-abc")), zahl(3)});
        model.appendRow({new QStandardItem, new QStandardItem, new QStandardItem(QStringLiteral("@SUMME(1)")), zahl(0)});
        model.appendRow({new QStandardItem, new QStandardItem, new QStandardItem(QStringLiteral("+49 30 1234")), zahl(1)});
        QTableView grid;
        grid.setModel(&model);
        QTemporaryDir ordner;

        const QString slk = ordner.path() + QStringLiteral("/daten.slk");
        _Grid_In_Datei(grid, {TExportTyp::Sylk, {}, false}, slk);
        const QList<QList<FodsZelle>> s = fodsZellen(test::libreOfficeUmwandeln(soffice, slk, QStringLiteral("fods"),
                                                                                 ordner.path() + QStringLiteral("/slk")));
        QVERIFY(s.size() >= 3);
        QCOMPARE(s[1][0].typ, QStringLiteral("date"));
        QCOMPARE(s[1][0].wert, QStringLiteral("2024-03-15"));
        QCOMPARE(s[1][1].typ, QStringLiteral("date"));
        QCOMPARE(s[1][1].wert, QStringLiteral("2024-03-15T12:30:00"));
        QCOMPARE(s[2][0].wert, QStringLiteral("1999-12-31"));
        QCOMPARE(s[2][1].wert, QStringLiteral("2000-01-01"));
        QCOMPARE(s[1][0].text, QStringLiteral("15.03.2024"));
        QCOMPARE(s[1][2].typ, QStringLiteral("string"));

        const QString erwartet[] = {QStringLiteral("'=1+1"), QStringLiteral("'=HYPERLINK(\"http://x.invalid\")"),
                                    QStringLiteral("'-abc"), QStringLiteral("'@SUMME(1)"), QStringLiteral("'+49 30 1234")};
        const double zahlen[] = {-5, -1.5, 3, 0, 1};
        // The text files carry German numbers; LibreOffice reads them as German.
        for (const auto& [trenner, filter] : {std::pair{QStringLiteral(","), QStringLiteral("CSV:44,34,76,1,,1031")},
                                              std::pair{QStringLiteral("\t"), QStringLiteral("CSV:9,34,76,1,,1031")}}) {
            const QString csv = ordner.path() + QStringLiteral("/text%1.csv").arg(trenner == QStringLiteral(",") ? 1 : 2);
            _Grid_In_Datei(grid, {TExportTyp::Text, trenner, false}, csv);
            const QList<QList<FodsZelle>> c = fodsZellen(
                test::libreOfficeUmwandeln(soffice, csv, QStringLiteral("fods"), ordner.path() + QStringLiteral("/csv"), filter));
            QVERIFY(c.size() >= 6);
            for (int z = 0; z < 5; ++z) {
                QVERIFY2(c[z + 1][2].formel.isEmpty(), qPrintable(c[z + 1][2].formel));
                QCOMPARE(c[z + 1][2].typ, QStringLiteral("string"));
                QCOMPARE(c[z + 1][2].text, erwartet[z]);
                QVERIFY2(c[z + 1][3].typ == QStringLiteral("float"), qPrintable(trenner + c[z + 1][3].text));
                QCOMPARE(c[z + 1][3].wert.toDouble(), zahlen[z]);
            }
        }
    }
};

QTEST_MAIN(TstExport)
#include "tst_export.moc"

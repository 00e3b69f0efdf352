// Filling letter templates: .docx and .odt in place, .rtf and .doc through
// LibreOffice. Results are read back by python3 (zipfile, ElementTree) and by
// LibreOffice itself.

#include "platform/OfficePaket.h"
#include "platform/Shell.h"
#include "platform/Textverarbeitung.h"
#include "tests/platform/PaketLeser.h"
#include "tests/support/AussenLeser.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace zv;
using zv::test::absaetze;
using zv::test::inhalt;
using zv::test::paketLesen;

namespace {

const QString kDaten = QStringLiteral(ZV_TESTDATEN);

// The paragraph that begins with `anfang`.
QString absatz(const QJsonObject& paket, const QString& teil, const QString& anfang)
{
    for (const QString& a : absaetze(paket, teil)) {
        if (a.startsWith(anfang))
            return a;
    }
    return QStringLiteral("<kein Absatz %1>").arg(anfang);
}

QString hauptteil(const QString& format)
{
    return format == u"odt" ? QStringLiteral("content.xml") : QStringLiteral("word/document.xml");
}

// Every entry but the `geaendert` ones has the same stored bytes, method and
// order as before.
void unveraendertAusser(const QJsonObject& vorher, const QJsonObject& nachher, const QStringList& geaendert)
{
    const QJsonArray a = vorher.value(QStringLiteral("eintraege")).toArray();
    const QJsonArray b = nachher.value(QStringLiteral("eintraege")).toArray();
    QCOMPARE(b.size(), a.size());
    for (qsizetype i = 0; i < a.size(); ++i) {
        const QJsonObject x = a[i].toObject();
        const QJsonObject y = b[i].toObject();
        const QString name = x.value(QStringLiteral("name")).toString();
        QCOMPARE(y.value(QStringLiteral("name")).toString(), name);
        if (geaendert.contains(name)) {
            QVERIFY2(y.value(QStringLiteral("inhalt")) != x.value(QStringLiteral("inhalt")), qPrintable(name));
        } else {
            QVERIFY2(y == x, qPrintable(name));
        }
    }
}

void beideFormate()
{
    QTest::addColumn<QString>("format");
    QTest::newRow("docx") << QStringLiteral("docx");
    QTest::newRow("odt") << QStringLiteral("odt");
}

} // namespace

class TstTextverarbeitung : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_ordner;
    int m_nummer = 0;

    // A fresh copy of a template in the test's folder.
    QString kopie(const QString& vorlage)
    {
        const QString ziel = m_ordner.filePath(QString::number(++m_nummer) + u'-' + vorlage);
        if (!QFile::copy(kDaten + u'/' + vorlage, ziel))
            return {};
        QFile::setPermissions(ziel, QFile::ReadOwner | QFile::WriteOwner);
        return ziel;
    }

    std::unique_ptr<WordDokument> oeffnen(const QString& pfad)
    {
        DateiTextverarbeitung dienst;
        QString fehler;
        auto dokument = dienst.oeffnen(pfad, &fehler);
        if (!dokument)
            qWarning().noquote() << fehler;
        return dokument;
    }

private slots:
    void initTestCase() { QVERIFY(m_ordner.isValid()); }

    // Every placeholder in every place, split over runs or spans, in any
    // case, and only as a whole word; the other entries stay as they were.
    void ersetzenUeberall_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QStringList>("teile");
        QTest::addColumn<QStringList>("text");
        QTest::addColumn<QStringList>("kopf");

        const QString wert = QStringLiteral("Müller & <Söhne> \"GmbH\" 'x'");
        const QString zeile2 = QStringLiteral("%1 und %1 und #ANameX und x#AName und #AName_1 und (%1)").arg(wert);
        QTest::newRow("docx") << QStringLiteral("docx")
                              << QStringList{QStringLiteral("word/document.xml"), QStringLiteral("word/header1.xml"),
                                             QStringLiteral("word/footer1.xml")}
                              << QStringList{QStringLiteral("Sehr geehrte ") + wert + u',',
                                             zeile2,
                                             QStringLiteral("12345"),
                                             QStringLiteral("Berlin"),
                                             QString(),
                                             QStringLiteral("Kasten: Berlin"),
                                             QStringLiteral("Kunde: ") + QString(5, QChar(0x2002)),
                                             QStringLiteral("Vertreter: Klicken Sie hier."),
                                             QStringLiteral("Haken: ") + QChar(0x2610),
                                             QStringLiteral("Ort: Berlin")}
                              << QStringList{QStringLiteral("Kopf für ") + wert, QStringLiteral("PLZ 12345")};
        QTest::newRow("odt") << QStringLiteral("odt")
                             << QStringList{QStringLiteral("content.xml"), QStringLiteral("styles.xml")}
                             << QStringList{QStringLiteral("Sehr geehrte ") + wert + u',',
                                            zeile2,
                                            QStringLiteral("12345"),
                                            QStringLiteral("Berlin"),
                                            QStringLiteral("Kunde: ?"),
                                            QStringLiteral("Auftrag: alt"),
                                            QStringLiteral("Vertreter: "),
                                            QStringLiteral("Ort: Berlin")}
                             << QStringList{QStringLiteral("Kopf für ") + wert, QStringLiteral("PLZ 12345")};
    }
    void ersetzenUeberall()
    {
        QFETCH(QString, format);
        QFETCH(QStringList, teile);
        QFETCH(QStringList, text);
        QFETCH(QStringList, kopf);
        ZV_AUSSENLESER(python, "python3", "python3");

        const QString pfad = kopie(QStringLiteral("brief.") + format);
        auto dokument = oeffnen(pfad);
        QVERIFY(dokument);
        QCOMPARE(dokument->format(), format);
        QVERIFY(dokument->suchenErsetzen(QStringLiteral("aname"), QStringLiteral("Müller & <Söhne> \"GmbH\" 'x'")));
        QVERIFY(dokument->suchenErsetzen(QStringLiteral("APlz"), QStringLiteral("12345")));
        QVERIFY(dokument->suchenErsetzen(QStringLiteral("AOrt"), QStringLiteral("Berlin")));
        QVERIFY2(dokument->speichern(), qPrintable(dokument->fehler()));

        const QJsonObject vorher = paketLesen(python, kDaten + QStringLiteral("/brief.") + format);
        const QJsonObject nachher = paketLesen(python, pfad);
        QVERIFY(!nachher.isEmpty());
        QCOMPARE(absaetze(nachher, teile[0]), text);
        QCOMPARE(absaetze(nachher, teile[1]).first(), kopf[0]);
        QCOMPARE(absaetze(nachher, teile.last()).last(), kopf[1]);
        unveraendertAusser(vorher, nachher, teile);
        if (format == u"odt") {
            const QJsonObject erster = nachher.value(QStringLiteral("eintraege")).toArray().first().toObject();
            QCOMPARE(erster.value(QStringLiteral("name")).toString(), QStringLiteral("mimetype"));
            QCOMPARE(erster.value(QStringLiteral("methode")).toInt(), 0);
        }

        ZV_AUSSENLESER(soffice, "soffice", "libreoffice-writer-nogui");
        const QString txt = test::libreOfficeUmwandeln(soffice, pfad, QStringLiteral("txt:Text"),
                                                       m_ordner.filePath(QStringLiteral("txt-") + format));
        QVERIFY(!txt.isEmpty());
        const QString gelesen = QString::fromUtf8(inhalt(txt));
        QVERIFY2(gelesen.contains(text[0]), qPrintable(gelesen));
        QVERIFY2(gelesen.contains(text[1]), qPrintable(gelesen));
    }

    // The XML declaration is optional: a template whose parts have none is
    // filled and written without one (with one, it keeps version 1.0), and
    // LibreOffice reads the filled letter, header and footer included.
    void xmlDeklaration()
    {
        ZV_AUSSENLESER(python, "python3", "python3");
        ZV_AUSSENLESER(soffice, "soffice", "libreoffice-writer-nogui");
        ZV_AUSSENLESER(pdftotext, "pdftotext", "poppler-utils");
        struct Fall
        {
            QString vorlage;
            bool deklaration;
            QStringList teile; // the parts filling changes
        };
        const QStringList docx = {QStringLiteral("word/document.xml"), QStringLiteral("word/header1.xml"),
                                  QStringLiteral("word/footer1.xml")};
        const QStringList odt = {QStringLiteral("content.xml"), QStringLiteral("styles.xml")};
        const QList<Fall> faelle = {{QStringLiteral("kopfzeile.docx"), false, docx},
                                    {QStringLiteral("kopfzeile.odt"), false, odt},
                                    {QStringLiteral("kopfzeile.docx"), true, docx},
                                    {QStringLiteral("kopfzeile.odt"), true, odt}};
        QStringList dateien;
        for (const Fall& f : faelle) {
            const QString pfad = m_ordner.filePath(QStringLiteral("%1-%2").arg(f.deklaration ? "mit" : "ohne", f.vorlage));
            if (f.deklaration) {
                QVERIFY(QFile::copy(kDaten + u'/' + f.vorlage, pfad));
                QFile::setPermissions(pfad, QFile::ReadOwner | QFile::WriteOwner);
            } else {
                QCOMPARE(QProcess::execute(python, {kDaten + QStringLiteral("/deklaration_entfernen.py"),
                                                    kDaten + u'/' + f.vorlage, pfad}),
                         0);
            }
            auto dokument = oeffnen(pfad);
            QVERIFY(dokument);
            QVERIFY(dokument->suchenErsetzen(QStringLiteral("AName"), QStringLiteral("Alpha GmbH")));
            QVERIFY(dokument->suchenErsetzen(QStringLiteral("AOrt"), QStringLiteral("Aachen")));
            QVERIFY2(dokument->speichern(), qPrintable(dokument->fehler()));
            dokument.reset();

            // Every part is well-formed XML for python3; the filled ones
            // start as the template's did.
            QVERIFY2(!paketLesen(python, pfad).isEmpty(), qPrintable(pfad));
            OfficePaket paket;
            QString grund;
            QVERIFY(paket.laden(inhalt(pfad), &grund));
            for (const QString& teil : f.teile) {
                const QByteArray xml = paket.eintrag(teil);
                const QByteArray anfang = f.deklaration ? QByteArrayLiteral("<?xml version=\"1.0\"") : QByteArrayLiteral("<");
                QVERIFY2(xml.startsWith(anfang) && !xml.startsWith(f.deklaration ? "<?xml version=\"\"" : "<?"),
                         qPrintable(pfad + u' ' + teil + u' ' + QString::fromUtf8(xml.left(60))));
            }
            dateien << pfad;
        }
        const QStringList pdfs =
            test::libreOfficeUmwandeln(soffice, dateien, QStringLiteral("pdf"), m_ordner.filePath(QStringLiteral("deklaration")));
        for (qsizetype i = 0; i < dateien.size(); ++i) {
            QVERIFY2(!pdfs[i].isEmpty(), qPrintable(dateien[i]));
            const QStringList seiten = test::pdfSeiten(pdftotext, pdfs[i]);
            QCOMPARE(seiten.size(), 1);
            for (const char* text : {"Kopf für Alpha GmbH", "Sehr geehrte Damen und Herren von Alpha GmbH in Aachen,",
                                     "Fuß an Alpha GmbH in Aachen"})
                QVERIFY2(seiten[0].contains(QString::fromUtf8(text)), qPrintable(dateien[i] + u'\n' + seiten[0]));
        }
    }

    // Values go in literally: line ends become breaks, tabs stay tabs,
    // control characters are dropped, blanks are kept.
    void werteWoertlich_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("wert");
        QTest::addColumn<QString>("erwartet");
        for (const QString& format : {QStringLiteral("docx"), QStringLiteral("odt")}) {
            const QByteArray f = format.toLatin1();
            QTest::newRow(f + " umlaute und zeichen")
                << format << QStringLiteral("Ärger über Öl & ß <b>&amp;</b>")
                << QStringLiteral("Ärger über Öl & ß <b>&amp;</b>");
            QTest::newRow(f + " zeilen und tab") << format << QStringLiteral("Hauptstr. 1\r\n12345 Ort\nPostfach\rX\tY")
                                                 << QStringLiteral("Hauptstr. 1\n12345 Ort\nPostfach\nX\tY");
            QTest::newRow(f + " steuerzeichen") << format << QStringLiteral("A\x01" "B\x0b" "C\x7f" "D")
                                                << QStringLiteral("ABCD");
            QTest::newRow(f + " leerzeichen") << format << QStringLiteral("  zwei  Leer ") << QStringLiteral("  zwei  Leer ");
            QTest::newRow(f + " leer") << format << QString() << QString();
        }
    }
    void werteWoertlich()
    {
        QFETCH(QString, format);
        QFETCH(QString, wert);
        QFETCH(QString, erwartet);
        ZV_AUSSENLESER(python, "python3", "python3");

        const QString pfad = kopie(QStringLiteral("brief.") + format);
        auto dokument = oeffnen(pfad);
        QVERIFY(dokument);
        QVERIFY(dokument->suchenErsetzen(QStringLiteral("AOrt"), wert));
        QVERIFY(dokument->speichern());
        const QJsonObject paket = paketLesen(python, pfad);
        QVERIFY(!paket.isEmpty());
        QCOMPARE(absatz(paket, hauptteil(format), QStringLiteral("Ort: ")), QStringLiteral("Ort: ") + erwartet);
    }

    // A value that holds a placeholder is not filled by a later replace,
    // whether it came from a replace or a form field.
    void wertWirdNichtNochmalErsetzt_data() { beideFormate(); }
    void wertWirdNichtNochmalErsetzt()
    {
        QFETCH(QString, format);
        ZV_AUSSENLESER(python, "python3", "python3");

        const QString pfad = kopie(QStringLiteral("brief.") + format);
        auto dokument = oeffnen(pfad);
        QVERIFY(dokument);
        QVERIFY(dokument->suchenErsetzen(QStringLiteral("AName"), QStringLiteral("#AOrt und #AName")));
        QVERIFY(dokument->formularfeldSetzen(QStringLiteral("Kunde"), QStringLiteral("#AOrt")));
        QVERIFY(dokument->suchenErsetzen(QStringLiteral("AOrt"), QStringLiteral("Berlin")));
        QVERIFY(dokument->suchenErsetzen(QStringLiteral("AName"), QStringLiteral("Nein")));
        QVERIFY(dokument->speichern());

        const QJsonObject paket = paketLesen(python, pfad);
        const QString teil = hauptteil(format);
        QCOMPARE(absatz(paket, teil, QStringLiteral("Sehr")), QStringLiteral("Sehr geehrte #AOrt und #AName,"));
        QCOMPARE(absatz(paket, teil, QStringLiteral("Kunde")), QStringLiteral("Kunde: #AOrt"));
        QCOMPARE(absatz(paket, teil, QStringLiteral("Ort")), QStringLiteral("Ort: Berlin"));
    }

    // Main parts written with other namespace prefixes (as some XML
    // libraries do) are filled all the same.
    void anderePraefixe_data() { beideFormate(); }
    void anderePraefixe()
    {
        QFETCH(QString, format);
        ZV_AUSSENLESER(python, "python3", "python3");

        const QString pfad = kopie(QStringLiteral("fremd.") + format);
        auto dokument = oeffnen(pfad);
        QVERIFY(dokument);
        QVERIFY(dokument->suchenErsetzen(QStringLiteral("AName"), QStringLiteral("Roth\nEva")));
        QVERIFY(dokument->formularfeldSetzen(QStringLiteral("Kunde"), QStringLiteral("Meier")));
        QVERIFY(dokument->speichern());

        const QJsonObject paket = paketLesen(python, pfad);
        const QString teil = hauptteil(format);
        QCOMPARE(absatz(paket, teil, QStringLiteral("Sehr")), QStringLiteral("Sehr geehrte Roth\nEva,"));
        QCOMPARE(absatz(paket, teil, QStringLiteral("Kunde")), QStringLiteral("Kunde: Meier"));
    }

    // Text form fields and content controls (.docx), input and user fields
    // (.odt), by name in any case; a missing one changes nothing.
    void formularfelder_data() { beideFormate(); }
    void formularfelder()
    {
        QFETCH(QString, format);
        ZV_AUSSENLESER(python, "python3", "python3");

        const QString pfad = kopie(QStringLiteral("brief.") + format);
        auto dokument = oeffnen(pfad);
        QVERIFY(dokument);
        QVERIFY(!dokument->formularfeldSetzen(QStringLiteral("Fehlt"), QStringLiteral("x")));
        QVERIFY(!dokument->formularfeldSetzen(QStringLiteral("Haken"), QStringLiteral("x"))); // a check box in .docx
        QVERIFY(dokument->suchenErsetzen(QStringLiteral("Gibtsnicht"), QStringLiteral("x")));
        QVERIFY(dokument->speichern());
        QCOMPARE(inhalt(pfad), inhalt(kDaten + QStringLiteral("/brief.") + format));

        QVERIFY(dokument->formularfeldSetzen(QStringLiteral("Kunde"), QStringLiteral("Hans <Meier> & Co")));
        QVERIFY(dokument->formularfeldSetzen(QStringLiteral("vertreter"), QStringLiteral("Eva Roth")));
        QVERIFY(dokument->speichern());

        const QJsonObject paket = paketLesen(python, pfad);
        const QString teil = hauptteil(format);
        QCOMPARE(absatz(paket, teil, QStringLiteral("Kunde")), QStringLiteral("Kunde: Hans <Meier> & Co"));
        QCOMPARE(absatz(paket, teil, QStringLiteral("Vertreter")), QStringLiteral("Vertreter: Eva Roth"));
        if (format == u"odt")
            QCOMPARE(absatz(paket, teil, QStringLiteral("Auftrag")), QStringLiteral("Auftrag: Hans <Meier> & Co"));
        if (format == u"odt")
            QCOMPARE(paket.value(QStringLiteral("benutzerfelder")).toObject().value(QStringLiteral("Vertreter")),
                     QJsonValue(QStringLiteral("Eva Roth")));

        ZV_AUSSENLESER(soffice, "soffice", "libreoffice-writer-nogui");
        const QString txt = test::libreOfficeUmwandeln(soffice, pfad, QStringLiteral("txt:Text"),
                                                       m_ordner.filePath(QStringLiteral("felder-") + format));
        const QString gelesen = QString::fromUtf8(inhalt(txt));
        QVERIFY2(gelesen.contains(QStringLiteral("Kunde: Hans <Meier> & Co")), qPrintable(gelesen));
        QVERIFY2(gelesen.contains(QStringLiteral("Vertreter: Eva Roth")), qPrintable(gelesen));
    }

    // Files that cannot be opened are refused with a message.
    void oeffnenScheitert_data()
    {
        QTest::addColumn<QByteArray>("daten");
        QTest::newRow("text") << QByteArray("Sehr geehrte #AName");
        QTest::newRow("abgeschnittenes paket") << inhalt(kDaten + QStringLiteral("/brief.docx")).left(200);
        QTest::newRow("leer") << QByteArray();
    }
    void oeffnenScheitert()
    {
        QFETCH(QByteArray, daten);
        const QString pfad = m_ordner.filePath(QStringLiteral("kaputt-%1.docx").arg(QLatin1String(QTest::currentDataTag())));
        QFile f(pfad);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(daten);
        f.close();

        QString fehler;
        QVERIFY(!DateiTextverarbeitung().oeffnen(pfad, &fehler));
        QVERIFY(!fehler.isEmpty());
        QVERIFY(!DateiTextverarbeitung().oeffnen(m_ordner.filePath(QStringLiteral("gibtsnicht.docx")), &fehler));
        QVERIFY(fehler.contains(QStringLiteral("nicht gefunden")));
    }

    // Without LibreOffice: .rtf and .doc are refused and stay as they are;
    // printing reports it.
    void ohneLibreOffice_data()
    {
        QTest::addColumn<QByteArray>("daten");
        QTest::newRow("rtf") << inhalt(kDaten + QStringLiteral("/brief.rtf"));
        QTest::newRow("doc") << QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1") + QByteArray(504, '\0');
    }
    void ohneLibreOffice()
    {
        QFETCH(QByteArray, daten);
        const QString pfad = m_ordner.filePath(QStringLiteral("ohne.%1").arg(QLatin1String(QTest::currentDataTag())));
        QFile f(pfad);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(daten);
        f.close();

        DateiTextverarbeitung dienst;
        dienst.soffice = m_ordner.filePath(QStringLiteral("kein/soffice"));
        QString fehler;
        QVERIFY(!dienst.oeffnen(pfad, &fehler));
        QVERIFY2(fehler.contains(QStringLiteral("LibreOffice ist nicht installiert")), qPrintable(fehler));
        QCOMPARE(inhalt(pfad), daten);

        auto docx = dienst.oeffnen(kopie(QStringLiteral("brief.docx")));
        QVERIFY(docx);
        QVERIFY(!docx->drucken(QStringLiteral("Buero")));
        QVERIFY(docx->fehler().contains(QStringLiteral("LibreOffice ist nicht installiert")));
    }

    // A LibreOffice that does not answer is ended after the time limit, with
    // the worker its launcher started; the file stays as it was.
    void libreOfficeHaengt()
    {
        const QString programm = m_ordner.filePath(QStringLiteral("haengt/soffice"));
        const QString pidDatei = m_ordner.filePath(QStringLiteral("haengt/arbeiter.pid"));
        QDir().mkpath(QFileInfo(programm).path());
        QFile skript(programm);
        QVERIFY(skript.open(QIODevice::WriteOnly));
        skript.write(QStringLiteral("#!/bin/sh\nsleep 60 &\necho $! > '%1'\nwait\n").arg(pidDatei).toUtf8());
        skript.close();
        skript.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        const QString pfad = kopie(QStringLiteral("brief.rtf"));

        DateiTextverarbeitung dienst;
        dienst.soffice = programm;
        dienst.zeitlimitMs = 300;
        QElapsedTimer uhr;
        uhr.start();
        QString fehler;
        QVERIFY(!dienst.oeffnen(pfad, &fehler));
        QVERIFY2(fehler.contains(QStringLiteral("nicht rechtzeitig")), qPrintable(fehler));
        QVERIFY(uhr.elapsed() < 30000);
        QCOMPARE(inhalt(pfad), inhalt(kDaten + QStringLiteral("/brief.rtf")));
        const QByteArray pid = inhalt(pidDatei).trimmed();
        QVERIFY(!pid.isEmpty());
        // Gone, or a zombie waiting for its new parent to reap it.
        const auto laeuft = [&] {
            QFile stat(QStringLiteral("/proc/%1/stat").arg(QString::fromLatin1(pid)));
            return stat.open(QIODevice::ReadOnly) && !stat.readAll().contains(") Z ");
        };
        QTRY_VERIFY_WITH_TIMEOUT(!laeuft(), 5000);
    }

    // Printing saves first and hands the file to LibreOffice with the
    // printer's name, or for the default printer.
    void drucken()
    {
        const QString programm = m_ordner.filePath(QStringLiteral("drucker/soffice"));
        const QString protokoll = m_ordner.filePath(QStringLiteral("drucker/argumente.txt"));
        QDir().mkpath(QFileInfo(programm).path());
        QFile skript(programm);
        QVERIFY(skript.open(QIODevice::WriteOnly));
        skript.write("#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$(dirname \"$0\")/argumente.txt\"\n");
        skript.close();
        skript.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

        DateiTextverarbeitung dienst;
        dienst.soffice = programm;
        const QString pfad = kopie(QStringLiteral("brief.odt"));
        auto dokument = dienst.oeffnen(pfad);
        QVERIFY(dokument);
        QVERIFY(dokument->suchenErsetzen(QStringLiteral("AName"), QStringLiteral("Meier")));
        QVERIFY2(dokument->drucken(QStringLiteral("Büro 2")), qPrintable(dokument->fehler()));
        QVERIFY(inhalt(pfad) != inhalt(kDaten + QStringLiteral("/brief.odt")));
        QStringList argumente = QString::fromUtf8(inhalt(protokoll)).split(u'\n', Qt::SkipEmptyParts);
        QVERIFY(argumente.contains(QStringLiteral("--headless")));
        QCOMPARE(argumente.mid(argumente.size() - 3), (QStringList{QStringLiteral("--pt"), QStringLiteral("Büro 2"), pfad}));

        QVERIFY(dokument->drucken({}));
        argumente = QString::fromUtf8(inhalt(protokoll)).split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(argumente.mid(argumente.size() - 2), (QStringList{QStringLiteral("-p"), pfad}));
    }

    // An .rtf is filled through LibreOffice and stays an .rtf.
    void rtfRundreise()
    {
        ZV_AUSSENLESER(soffice, "soffice", "libreoffice-writer-nogui");
        const QString pfad = kopie(QStringLiteral("brief.rtf"));
        auto dokument = oeffnen(pfad);
        QVERIFY(dokument);
        QCOMPARE(dokument->format(), QStringLiteral("rtf"));
        QVERIFY(dokument->suchenErsetzen(QStringLiteral("AName"), QStringLiteral("Frau Müller")));
        QVERIFY2(dokument->speichern(), qPrintable(dokument->fehler()));
        QVERIFY(inhalt(pfad).startsWith("{\\rtf"));

        const QString txt = test::libreOfficeUmwandeln(soffice, pfad, QStringLiteral("txt:Text"),
                                                       m_ordner.filePath(QStringLiteral("txt-rtf")));
        const QString gelesen = QString::fromUtf8(inhalt(txt));
        QVERIFY2(gelesen.contains(QStringLiteral("Sehr geehrte Frau Müller,")), qPrintable(gelesen));
        QVERIFY2(gelesen.contains(QStringLiteral("Ihr Ort: #AOrt")), qPrintable(gelesen));
    }

    // Showing saves first and hands the file to the desktop, by its full
    // path also when it was opened by a relative one.
    void anzeigen()
    {
        AufzeichnendeShell shell;
        const QString pfad = kopie(QStringLiteral("brief.docx"));
        const QString vorher = QDir::currentPath();
        QDir::setCurrent(m_ordner.path());
        auto dokument = textverarbeitung().oeffnen(QFileInfo(pfad).fileName());
        QDir::setCurrent(vorher);
        QVERIFY(dokument);
        QVERIFY(dokument->suchenErsetzen(QStringLiteral("AName"), QStringLiteral("Meier")));
        QVERIFY(dokument->anzeigen());
        QCOMPARE(shell.geoeffnet, QList<QUrl>{QUrl::fromLocalFile(pfad)});
        QVERIFY(inhalt(pfad) != inhalt(kDaten + QStringLiteral("/brief.docx")));

        shell.ergebnis = false;
        QVERIFY(!dokument->anzeigen());
        QVERIFY(!dokument->fehler().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TstTextverarbeitung)
#include "tst_textverarbeitung.moc"

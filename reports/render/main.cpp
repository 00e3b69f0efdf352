// Renders every page of every report of the report files in a folder with
// the shared report fixture to PNG files (<Projekt>_<Bericht>_<n>.png), and the preview
// window over a list of 5,000 addresses at its first size and maximised, so
// that their look can be checked without a display:
//   build/reports/render/zv-render-reports [berichtsordner [zielordner]]
//   (defaults: the repository's reports/Berichte, build/render/reports)
// Uses the tests' template database (built by the test run, or on first use).

#include "database/Query.h"
#include "reports/Ausgabesystem.h"
#include "reports/ReportEngine.h"
#include "reports/Vorschau.h"
#include "tests/support/BerichtsFixture.h"
#include "tests/support/TestDatenbank.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QScreen>

#include <cstdio>

using namespace zv;

namespace {

int g_fehler = 0;

const char* const kVorschauliste = R"(<Projekt version="1"><Bericht name="Adressliste">
<Seite links="20" rechts="10" oben="15" unten="15"/>
<Daten>SELECT NUMMER, NAME, STRASSE, PLZ, ORT FROM ADRESS ORDER BY NUMMER</Daten>
<Band art="Seitenkopf" hoehe="14">
 <Text breite="120" hoehe="7" groesse="14" fett="ja">Adressliste</Text>
 <Text y="8" breite="15" fett="ja">Nr.</Text><Text x="16" y="8" breite="60" fett="ja">Name</Text>
 <Text x="77" y="8" breite="45" fett="ja">Straße</Text><Text x="123" y="8" breite="12" fett="ja">PLZ</Text>
 <Text x="136" y="8" breite="44" fett="ja">Ort</Text><Linie y="13.5" breite="180"/>
</Band>
<Band art="Detail" hoehe="4.5">
 <Feld name="NUMMER" breite="15" format="0"/><Feld name="NAME" x="16" breite="60"/>
 <Feld name="STRASSE" x="77" breite="45"/><Feld name="PLZ" x="123" breite="12"/><Feld name="ORT" x="136" breite="44"/>
</Band>
<Band art="Seitenfuss" hoehe="6"><Seitenzahl y="1" breite="180" ausrichtung="mitte" groesse="8"/></Band>
</Bericht></Projekt>)";

void speichern(const QImage& bild, const QString& pfad)
{
    if (bild.save(pfad)) {
        std::printf("%s (%d x %d)\n", qPrintable(pfad), bild.width(), bild.height());
    } else {
        std::fprintf(stderr, "%s kann nicht geschrieben werden\n", qPrintable(pfad));
        ++g_fehler;
    }
}

// File names keep letters, digits, "-" and "_".
QString dateiTeil(const QString& name)
{
    QString teil = name;
    for (QChar& c : teil)
        if (!c.isLetterOrNumber() && c != u'-' && c != u'_')
            c = u'_';
    return teil;
}

void berichteRendern(test::TestDatenbank& db, const QString& quelle, const QString& ziel)
{
    const QFileInfoList dateien = QDir(quelle).entryInfoList({QStringLiteral("*.rav")}, QDir::Files, QDir::Name);
    if (dateien.isEmpty())
        std::printf("In %s liegen keine Berichtsdateien.\n", qPrintable(quelle));
    for (const QFileInfo& datei : dateien) {
        reports::ReportProjekt projekt;
        if (!projekt.oeffnen(datei.filePath())) {
            std::fprintf(stderr, "%s\n", qPrintable(projekt.fehler()));
            ++g_fehler;
            continue;
        }
        for (const QString& name : projekt.berichtNamen()) {
            projekt.berichtWaehlen(name);
            // The parameters of the report's first run in the shared table.
            test::BerichtsParameter parameter = test::berichtsStandard(datei.fileName(), name);
            for (const test::Berichtslauf& lauf : test::berichtslaeufe())
                if (lauf.datei == datei.fileName() && name.compare(lauf.bericht, Qt::CaseInsensitive) == 0) {
                    parameter = test::berichtsParameterMit(parameter, lauf.parameter);
                    break;
                }
            for (auto it = parameter.begin(); it != parameter.end(); ++it)
                projekt.setParameter(it.key(), it.value());
            try {
                const test::BerichtsDatenmengen daten(db.verbindung(), name);
                reports::Layout layout(*projekt.bericht(), &db.verbindung(), &db.transaktion(), projekt.parameter());
                while (layout.weiter()) {
                }
                for (int i = 0; i < layout.seiten().size(); ++i)
                    speichern(layout.seiteAlsBild(i, 100),
                              QDir(ziel).filePath(QStringLiteral("%1_%2_%3.png")
                                                      .arg(dateiTeil(datei.completeBaseName()), dateiTeil(name))
                                                      .arg(i + 1)));
            } catch (const std::exception& e) {
                std::fprintf(stderr, "%s, %s: %s\n", qPrintable(datei.fileName()), qPrintable(name), e.what());
                ++g_fehler;
            }
        }
    }
}

void vorschauRendern(test::TestDatenbank& db, const QString& ziel)
{
    db::Query q(&db.verbindung(), &db.transaktion());
    q.setSql(QStringLiteral("INSERT INTO ADRESS (NUMMER, NAME, STRASSE, PLZ, ORT) VALUES (:N, :NAME, :STRASSE, :PLZ, :ORT)"));
    // Above the fixture's 250 addresses.
    for (int n = 251; n <= 5000; ++n) {
        q.setParam(QStringLiteral("N"), n);
        q.setParam(QStringLiteral("NAME"), QStringLiteral("Müller & Söhne GmbH %1").arg(n));
        q.setParam(QStringLiteral("STRASSE"), QStringLiteral("Hauptstraße %1").arg(n % 200 + 1));
        q.setParam(QStringLiteral("PLZ"), QString::number(10000 + n * 7 % 89999));
        q.setParam(QStringLiteral("ORT"), n % 2 ? QStringLiteral("München") : QStringLiteral("Köln"));
        q.exec();
    }
    QString fehler;
    const auto projekt = reports::projektLesen(QByteArray(kVorschauliste), &fehler);
    if (!projekt) {
        std::fprintf(stderr, "%s\n", qPrintable(fehler));
        ++g_fehler;
        return;
    }
    reports::Ausgabesystem ausgabe;
    reports::TFVorschau vorschau(projekt->berichte[0],
                                 std::make_unique<reports::Layout>(projekt->berichte[0], &db.verbindung(),
                                                                   &db.transaktion(), QHash<QString, QVariant>{}),
                                 ausgabe);
    vorschau.show();
    // Before the layout went on: "Seite 1 von …".
    speichern(vorschau.grab().toImage(), QDir(ziel).filePath(QStringLiteral("vorschau-erste-seite.png")));
    while (!vorschau.layoutFertig())
        QCoreApplication::processEvents();
    vorschau.seiteZeigen(1);
    speichern(vorschau.grab().toImage(), QDir(ziel).filePath(QStringLiteral("vorschau.png")));
    vorschau.setGeometry(QGuiApplication::primaryScreen()->availableGeometry());
    QCoreApplication::processEvents();
    speichern(vorschau.grab().toImage(), QDir(ziel).filePath(QStringLiteral("vorschau-maximiert.png")));
    vorschau.cbZoom->setCurrentText(QStringLiteral("Seitenbreite"));
    QCoreApplication::processEvents();
    speichern(vorschau.grab().toImage(), QDir(ziel).filePath(QStringLiteral("vorschau-seitenbreite.png")));
}

} // namespace

int main(int argc, char** argv)
{
    const QString quelle = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(ZV_BERICHTE_DIR);
    const QString ziel = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral(ZV_RENDER_DIR);
    QDir().mkpath(ziel);
    // The review screen: 1600 x 1000.
    QFile bildschirm(QDir(ziel).filePath(QStringLiteral("bildschirm.json")));
    if (bildschirm.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        bildschirm.write("{\"screens\": [{\"name\": \"review\", \"x\": 0, \"y\": 0, \"width\": 1600, \"height\": 1000, "
                         "\"logicalDpi\": 96, \"logicalBaseDpi\": 96, \"dpr\": 1}]}\n");
        bildschirm.close();
        qputenv("QT_QPA_PLATFORM", QByteArray("offscreen:configfile=") + QFile::encodeName(bildschirm.fileName()));
    }
    QApplication app(argc, argv);
    try {
        test::TestDatenbank db;
        test::berichtsFixtureAnlegen(db);
        // Committed: the windows' data sets read on their own transaction.
        db.transaktion().commit();
        berichteRendern(db, quelle, ziel);
        vorschauRendern(db, ziel);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return g_fehler == 0 ? 0 : 1;
}

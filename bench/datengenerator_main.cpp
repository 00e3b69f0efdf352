// zv-datengenerator: creates a database from the schema and fills it with
// generated test data.
//
//   zv-datengenerator --datei FILE --adressen N [--seed S] [--ersetzen] [--ohne-statistik]

#include "bench/Datengenerator.h"
#include "database/Connection.h"
#include "database/DatabaseError.h"
#include "database/Schema.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include "platform/Konsole.h"

#include <QTextStream>

#include <algorithm>

namespace {

QTextStream& out()
{
    return zv::konsoleAus();
}

QTextStream& err()
{
    return zv::konsoleFehler();
}

} // namespace

// The options are all checked first; then the database is created, filled with addresses and, if
// asked for, extra tasks and sales rows, and at the end opened once more with forced writes on. No
// database call is made before every number has passed its check. The exit code is 0 on success, 2
// for a value refused here and 1 for a database error.
int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("zv-datengenerator"));

    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral(
        "Legt eine Datenbank aus dem Schema an und füllt sie mit Testdaten: Adressen mit je 2 Ansprechpartnern, "
        "5 Aktionen und 1 Aufgabe; am Ende die Indexstatistik."));
    p.addHelpOption();
    // The fourth text of an entry is used when the option is not given, so defaults such as 1000
    // go through the same number checks as typed values. Entries without a value name are plain
    // switches, asked with isSet.
    p.addOptions({
        {QStringLiteral("datei"), QStringLiteral("Die anzulegende Datenbankdatei."), QStringLiteral("datei")},
        {QStringLiteral("adressen"), QStringLiteral("Anzahl der Adressen."), QStringLiteral("anzahl"), QStringLiteral("1000")},
        {QStringLiteral("seed"), QStringLiteral("Startwert des Zufallsgenerators."), QStringLiteral("zahl"), QStringLiteral("4711")},
        {QStringLiteral("ersetzen"), QStringLiteral("Eine vorhandene Datei ersetzen.")},
        {QStringLiteral("passwort"), QStringLiteral("Passwort für SYSDBA."), QStringLiteral("passwort"), QStringLiteral("masterkey")},
        {QStringLiteral("aufgaben"),
         QStringLiteral("Zusätzlich so viele Aufgaben ohne Adresse (0: keine): davon 100.000 für HMEIER mit 2.000 offenen, "
                        "300 ungesehenen und Vertretungen."),
         QStringLiteral("anzahl"), QStringLiteral("0")},
        {QStringLiteral("umsaetze"),
         QStringLiteral("Zusätzlich so viele Umsatzzeilen (0: keine) mit Cent-Beträgen und Gutschriften, dazu Vertretungen, "
                        "Artikelgruppen und Artikel."),
         QStringLiteral("anzahl"), QStringLiteral("0")},
        {QStringLiteral("vertretungen"), QStringLiteral("Anzahl der Vertretungen zu den Umsätzen."), QStringLiteral("anzahl"),
         QStringLiteral("50")},
        {QStringLiteral("artikel"), QStringLiteral("Anzahl der Artikel zu den Umsätzen."), QStringLiteral("anzahl"),
         QStringLiteral("1000")},
        {QStringLiteral("ohne-statistik"),
         QStringLiteral("Die Indexstatistik nicht neu berechnen (wie nach Eingaben im Programm).")},
    });
    // This call ends the program itself for --help, an unknown option or a missing value, so the
    // lines below meet only options declared above.
    p.process(app);

    const QString datei = p.value(QStringLiteral("datei"));
    if (datei.isEmpty()) {
        err() << "Bitte --datei angeben." << Qt::endl;
        // showHelp exits the process with code 2 and does not return, so an empty file name never
        // reaches createDatabase.
        p.showHelp(2);
    }
    bool ok = false;
    const int adressen = p.value(QStringLiteral("adressen")).toInt(&ok);
    // Zero passes; letters, an empty text, a negative number and one beyond the int range are
    // refused.
    if (!ok || adressen < 0) {
        err() << "--adressen muss eine Zahl ab 0 sein." << Qt::endl;
        return 2;
    }
    // toUInt refuses a negative number and anything above 4294967295, so the seed fits the
    // unsigned type without wrapping.
    const quint32 seed = p.value(QStringLiteral("seed")).toUInt(&ok);
    if (!ok) {
        err() << "--seed muss eine positive Zahl sein." << Qt::endl;
        return 2;
    }
    const QString passwort = p.value(QStringLiteral("passwort"));
    const int aufgaben = p.value(QStringLiteral("aufgaben")).toInt(&ok);
    if (!ok || aufgaben < 0) {
        err() << "--aufgaben muss eine Zahl ab 0 sein." << Qt::endl;
        return 2;
    }

    int umsaetze = 0, vertretungen = 0, artikel = 0;
    // Each pair ties an option name to the variable that receives its number, so the three options
    // share one check and one message.
    for (auto [name, ziel] : {std::pair{"umsaetze", &umsaetze}, std::pair{"vertretungen", &vertretungen}, std::pair{"artikel", &artikel}}) {
        *ziel = p.value(QString::fromLatin1(name)).toInt(&ok);
        if (!ok || *ziel < 0) {
            err() << "--" << name << " muss eine Zahl ab 0 sein." << Qt::endl;
            return 2;
        }
    }

    try {
        QElapsedTimer uhr;
        uhr.start();
        zv::db::schema::createDatabase(datei, QStringLiteral("SYSDBA"), passwort, p.isSet(QStringLiteral("ersetzen")));
        out() << "Datenbank angelegt: " << QFileInfo(datei).absoluteFilePath() << " (" << uhr.elapsed() << " ms)" << Qt::endl;

        // Bulk load: a large page cache and no forced writes (each evicted page
        // written through made the run grow faster than linearly once the
        // database outgrew the default cache); forced writes go back on at the end.
        zv::db::Connection verbindung;
        // These settings are made before open, as they are again for the second opening at the
        // end; keep that order when adding another one.
        verbindung.setDatabaseName(datei);
        verbindung.setPassword(passwort);
        verbindung.setPageBuffers(20000);
        verbindung.setForcedWrites(false);
        verbindung.open();
        // The clock starts again here, so the seconds printed at the end leave out the creation of
        // the database but cover all fills and the final reopening.
        uhr.restart();
        // One generator object serves all fills, in the order addresses, tasks, sales rows.
        zv::bench::Datengenerator generator(seed);
        zv::bench::Datengenerator::Umfang umfang;
        umfang.adressen = adressen;
        // The index statistics wait when tasks or sales rows follow, since they would be out of
        // date after the next fill. Each of those later fills asks for them itself unless
        // --ohne-statistik is set.
        umfang.indexStatistik = !p.isSet(QStringLiteral("ohne-statistik")) && aufgaben == 0 && umsaetze == 0;
        const auto ergebnis = generator.fuellen(verbindung, umfang, [](int erledigt, int gesamt) {
            if (erledigt % 10000 == 0 || erledigt == gesamt)
                out() << "  " << erledigt << " / " << gesamt << " Adressen" << Qt::endl;
        });
        qint64 zusatzAufgaben = 0;
        if (aufgaben > 0) {
            zv::bench::Datengenerator::AufgabenUmfang aufgUmfang;
            aufgUmfang.aufgaben = aufgaben;
            // The user's share is held to a tenth of all tasks, the open ones to that share and
            // the unseen ones to the open ones, so no part exceeds its whole. If the defaults are
            // the 100,000, 2,000 and 300 of the help text, 5,000 tasks give 500, 500 and 300.
            aufgUmfang.benutzerAufgaben = std::min(aufgUmfang.benutzerAufgaben, aufgaben / 10);
            aufgUmfang.benutzerOffen = std::min(aufgUmfang.benutzerOffen, aufgUmfang.benutzerAufgaben);
            aufgUmfang.benutzerUngesehen = std::min(aufgUmfang.benutzerUngesehen, aufgUmfang.benutzerOffen);
            aufgUmfang.indexStatistik = !p.isSet(QStringLiteral("ohne-statistik"));
            zusatzAufgaben = generator.aufgabenFuellen(verbindung, aufgUmfang, [](int erledigt, int gesamt) {
                out() << "  " << erledigt << " / " << gesamt << " Aufgaben" << Qt::endl;
            });
        }
        zv::bench::Datengenerator::UmsatzErgebnis umsatz;
        if (umsaetze > 0) {
            zv::bench::Datengenerator::UmsatzUmfang umsUmfang;
            umsUmfang.zeilen = umsaetze;
            umsUmfang.vertretungen = vertretungen;
            umsUmfang.artikel = artikel;
            umsUmfang.indexStatistik = !p.isSet(QStringLiteral("ohne-statistik"));
            umsatz = generator.umsatzFuellen(verbindung, umsUmfang, [](int erledigt, int gesamt) {
                if (erledigt % 100000 == 0 || erledigt == gesamt)
                    out() << "  " << erledigt << " / " << gesamt << " Umsatzzeilen" << Qt::endl;
            });
        }
        // The load settings belong to the open connection, so it is closed, given forced writes
        // and a page buffer value of 0, and opened briefly to apply them.
        verbindung.close();
        verbindung.setPageBuffers(0);
        verbindung.setForcedWrites(true);
        verbindung.open();
        verbindung.close();
        out() << "Geschrieben: " << ergebnis.adressen << " Adressen, " << ergebnis.ansprechpartner << " Ansprechpartner, "
              << ergebnis.aktionen << " Aktionen, " << ergebnis.aufgaben + zusatzAufgaben << " Aufgaben in "
              << QString::number(uhr.elapsed() / 1000.0, 'f', 2) << " s (Seed " << seed << ")" << Qt::endl;
        // Without --umsaetze the result keeps its initial value, and this line is meant for runs
        // that wrote sales rows.
        if (umsatz.zeilen > 0)
            out() << "Umsätze: " << umsatz.zeilen << " Zeilen, " << umsatz.vertretungen << " Vertretungen, "
                  << umsatz.artikelgruppen << " Artikelgruppen, " << umsatz.artikel << " Artikel" << Qt::endl;
    } catch (const zv::db::DatabaseError& e) {
        err() << e.message() << Qt::endl;
        if (!e.sql().isEmpty())
            err() << e.sql() << Qt::endl;
        return 1;
    }
    return 0;
}

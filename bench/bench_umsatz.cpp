// bench_umsatz: the turnover window's reads on 1,000,000 lines (100,000
// addresses, 50 firms, 1,000 articles). Per filter (none; one year): the time
// to the list's first rows (data set opened incrementally), then total and
// count from one aggregate, and the sums per firm and per month, each beside
// isql-fb running the same statement with the values as literals (whole
// process minus an empty run). Every sum is compared with isql-fb's output:
// a difference is reported and fails the run. Then the process's peak memory.
//
//   bench_umsatz [--datei FILE] [--adressen N] [--umsaetze N] [--runden R] [--isql PROGRAMM]
//
// Goals: first rows under 0.5 s, aggregates within 1.5 times isql-fb, under 400 MB.

#include "bench/BenchHilfen.h"
#include "database/Connection.h"
#include "database/DataSet.h"
#include "database/DatabaseError.h"
#include "database/Decimal.h"
#include "database/Query.h"
#include "database/Transaction.h"
#include "platform/Konsole.h"
#include "umsatz/UmsatzAbfrage.h"
#include "umsatz/UmsatzGrafik.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <functional>

namespace {

namespace db = zv::db;
namespace umsatz = zv::umsatz;
using zv::bench::median;
using zv::bench::sekunden;
using zv::bench::ziel;

const QString kPasswort = QStringLiteral("masterkey");

// The GESAMT column of isql-fb's output: the last number of each data row.
QStringList isqlSummen(const QByteArray& ausgabe)
{
    QStringList summen;
    static const QRegularExpression zahl(QStringLiteral("(-?\\d+\\.\\d{2})\\s*$"));
    for (const QByteArray& roh : ausgabe.split('\n')) {
        const auto m = zahl.match(QString::fromLatin1(roh));
        if (m.hasMatch())
            summen << m.captured(1);
    }
    return summen;
}

QString text(const db::Decimal& d)
{
    return d.rescaled(2).value_or(d).toString();
}

// Median of `runden` timed runs after one warm-up.
double gemessen(int runden, const std::function<void()>& arbeit)
{
    QVector<double> zeiten;
    for (int r = 0; r <= runden; ++r) {
        QElapsedTimer uhr;
        uhr.start();
        arbeit();
        if (r > 0)
            zeiten.append(sekunden(uhr));
    }
    return median(zeiten);
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral("Umsatzliste, Summe und Gruppierungen auf 1.000.000 Zeilen neben isql-fb."));
    p.addHelpOption();
    QList<QCommandLineOption> optionen =
        zv::bench::adressDatenbankOptionen(QStringLiteral("3"), QStringLiteral("zv-umsatz-bench/umsatz-1000000.fdb"));
    optionen.append({QStringLiteral("umsaetze"), QStringLiteral("Umsatzzeilen einer neu erzeugten Datenbank."),
                     QStringLiteral("anzahl"), QStringLiteral("1000000")});
    p.addOptions(optionen);
    p.process(app);
    QTemporaryDir skripte;
    const auto aufruf = zv::bench::adressBenchAufruf(p, skripte);
    if (aufruf.fehlercode != 0)
        return aufruf.fehlercode;
    const int umsaetze = zv::bench::positiveZahl(p, QStringLiteral("umsaetze"));
    if (umsaetze < 0)
        return 2;

    auto& out = zv::konsoleAus();
    bool gleich = true;
    try {
        if (!QFileInfo::exists(aufruf.datei))
            zv::bench::datenbankErzeugen(aufruf.datei, aufruf.adressen, true, kPasswort, 0, umsaetze);
        out << "Engine " << zv::bench::engineVersion(aufruf.datei, kPasswort) << ", " << zv::bench::prozessor() << Qt::endl;

        const QString leer = skripte.filePath(QStringLiteral("leer.sql"));
        zv::bench::skriptSchreiben(leer, "select 1 from RDB$DATABASE;\n");
        const QString skript = skripte.filePath(QStringLiteral("abfrage.sql"));
        auto isql = [&](const umsatz::UmsatzAbfrage& a, double* netto) {
            zv::bench::skriptSchreiben(skript, (zv::bench::mitLiteralen(a.sql, a.parameter) + QStringLiteral(";\n")).toUtf8());
            if (netto)
                *netto = zv::bench::isqlNettoMedian(aufruf.isql, kPasswort, aufruf.datei, skript, leer, aufruf.runden);
            return zv::bench::isqlAusfuehren(aufruf.isql, kPasswort, aufruf.datei, skript, false).ausgabe;
        };

        umsatz::UmsatzFilter ohne;
        umsatz::UmsatzFilter jahr; // the generator's reference day is 31.03.2025
        jahr.von = QDate(2024, 1, 1);
        jahr.bis = QDate(2024, 12, 31);
        for (const auto& [name, filter] : {std::pair{QStringLiteral("ohne Filter"), ohne},
                                           std::pair{QStringLiteral("Jahr 2024"), jahr}}) {
            // Our reads first; the embedded engine lets isql-fb in only once
            // the connection is closed.
            struct Aggregat
            {
                QString name;
                umsatz::UmsatzAbfrage abfrage;
                double zeit = 0;
                QStringList summen;
                QString beschreibung;
            };
            QList<Aggregat> aggregate;
            int zeilen = 0;
            double erste = 0;
            {
                db::Connection c;
                zv::bench::verbinden(c, aufruf.datei, kPasswort);
                db::Transaction t(&c);
                t.start();

                // The list: first rows of an incremental data set.
                erste = gemessen(aufruf.runden, [&] {
                    const umsatz::UmsatzAbfrage a = umsatz::listenAbfrage(filter);
                    db::DataSet ds(&c, &t);
                    ds.setIncremental(true, 150);
                    ds.setSelectSql(a.sql);
                    a.binden(ds);
                    ds.open();
                    zeilen = ds.fetchedCount();
                    ds.close();
                });

                // Total and count from one aggregate.
                Aggregat summe{QStringLiteral("Summe und Anzahl"), umsatz::summenAbfrage(filter), 0, {}, {}};
                QString anzahl;
                summe.zeit = gemessen(aufruf.runden, [&] {
                    db::Query q(&c, &t);
                    q.setSql(summe.abfrage.sql);
                    summe.abfrage.binden(q);
                    q.exec();
                    if (q.next()) {
                        anzahl = q.value(0).toString();
                        summe.summen = {text(q.value(1).value<db::Decimal>())};
                    }
                });
                summe.beschreibung = anzahl + QStringLiteral(" Zeilen, ") + summe.summen.value(0);
                aggregate.append(summe);

                // Sums per firm and per month, as the chart reads them.
                for (const auto& [gName, g] : {std::pair{QStringLiteral("je Vertretung"), umsatz::Gruppierung::Vertretung},
                                               std::pair{QStringLiteral("je Monat"), umsatz::Gruppierung::Monat}}) {
                    Aggregat gruppe{gName, umsatz::gruppenAbfrage(filter, g), 0, {}, {}};
                    umsatz::GrafikDaten daten;
                    gruppe.zeit = gemessen(aufruf.runden, [&] { daten = umsatz::grafikDaten(&c, &t, filter, g); });
                    for (const umsatz::Balken& b : std::as_const(daten.balken))
                        gruppe.summen << text(b.wert);
                    if (!daten.fehlerText.isEmpty())
                        gruppe.summen << daten.fehlerText;
                    gruppe.beschreibung = QStringLiteral("%1 Balken, gesamt %2").arg(daten.balken.size()).arg(text(daten.gesamt));
                    aggregate.append(gruppe);
                }
                t.commit();
                c.close();
            }

            out << name << ": Liste, erste " << zeilen << " Zeilen in " << QString::number(erste, 'f', 3)
                << " s (Ziel < 0,5 s: " << ziel(erste < 0.5) << ")" << Qt::endl;
            for (const Aggregat& a : std::as_const(aggregate)) {
                double netto = 0;
                const QStringList erwartet = isqlSummen(isql(a.abfrage, &netto));
                // A final month summing to 0 gets no bar.
                const bool summenGleich = a.summen == erwartet
                    || (a.summen.size() + 1 == erwartet.size() && erwartet.last() == QLatin1String("0.00")
                        && erwartet.mid(0, a.summen.size()) == a.summen);
                gleich = gleich && summenGleich;
                out << "  " << a.name << " (" << a.beschreibung << "): " << QString::number(a.zeit, 'f', 3)
                    << " s, isql-fb " << QString::number(netto, 'f', 3) << " s, Verhältnis "
                    << zv::bench::verhaeltnis(a.zeit, netto) << " (Ziel <= 1,5: " << ziel(a.zeit <= 1.5 * netto) << "), "
                    << (summenGleich ? QStringLiteral("alle Summen gleich") : QStringLiteral("Summen VERSCHIEDEN"))
                    << Qt::endl;
            }
        }
        const qint64 mb = zv::bench::statusKb("VmHWM") / 1024;
        out << "Spitzenspeicher: " << mb << " MB (Ziel < 400 MB: " << ziel(mb < 400) << ")" << Qt::endl;
    } catch (const db::DatabaseError& e) {
        zv::konsoleFehler() << e.message() << Qt::endl << e.sql() << Qt::endl;
        return 1;
    }
    if (!gleich) {
        zv::konsoleFehler() << "Summen weichen von isql-fb ab." << Qt::endl;
        return 1;
    }
    return 0;
}

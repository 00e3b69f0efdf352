/*
 * Builds a program folder around a copy of a generated database and declares the command line
 * options of the benches that use one. The copy is made first, and the SQL afterwards runs on it
 * alone. The customer number joins the two halves: it goes into the ini file, into the password's
 * scrambling and into the SYSTEM table. A failed copy, ini file or schema lookup ends in an
 * exception and leaves the folder half made.
 */
#include "bench/BenchProgramm.h"

#include "bench/BenchHilfen.h"
#include "core/PasswortSchluessel.h"
#include "database/Connection.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFile>

#include <stdexcept>

namespace zv::bench {

// QFile::copy does not overwrite, so the folder must not yet hold a Daten/Zelvaris.fdb.
void programmordnerEinrichten(const QString& ordner, const QString& quelle, const QString& passwort)
{
    QDir().mkpath(ordner + QStringLiteral("/Daten"));
    const QString datei = ordner + QStringLiteral("/Daten/Zelvaris.fdb");
    if (!QFile::copy(quelle, datei))
        throw std::runtime_error("Datenbank kann nicht kopiert werden");
    QFile ini(ordner + QStringLiteral("/Zelvaris.ini"));
    if (!ini.open(QIODevice::WriteOnly))
        throw std::runtime_error("Zelvaris.ini kann nicht geschrieben werden");
    ini.write(QStringLiteral("[Hauptfenster]\nKdNr=%1\nPassw=%2\n")
                  .arg(kBenchKundenNr)
                  .arg(_Passwort_Verschluesseln(passwort, kBenchKundenNr))
                  .toUtf8());
    ini.close();
    db::Connection c;
    verbinden(c, datei, passwort);
    c.executeImmediate(QStringLiteral("update SYSTEM set INTERNKDNR = %1").arg(kBenchKundenNr));
    // A database made before the combined activities became a view gets the
    // view of the current schema.
    QFile skript(QStringLiteral(":/schema/090_procedures.sql"));
    if (!skript.open(QIODevice::ReadOnly))
        throw std::runtime_error("Schema nicht gefunden");
    const QString text = QString::fromUtf8(skript.readAll());
    // The view's statement is cut out from its CREATE up to the next semicolon, so its text must
    // not contain one itself.
    const qsizetype anfang = text.indexOf(QLatin1String("CREATE VIEW GET_AKTREA_ZUSAMMEN"));
    const QString sicht = text.mid(anfang, text.indexOf(QLatin1Char(';'), anfang) - anfang);
    try {
        // On a database that already has the view this drop fails, and the jump to the catch skips
        // the create as well.
        c.executeImmediate(QStringLiteral("drop procedure GET_AKTREA_ZUSAMMEN"));
        c.executeImmediate(sicht);
    } catch (const std::exception&) {
        // already a view
    }
    // The search-name index of the current schema also holds the number.
    c.executeImmediate(QStringLiteral("drop index IX_ADRESS_SUCHNAME"));
    c.executeImmediate(QStringLiteral("create index IX_ADRESS_SUCHNAME on ADRESS (SUCHNAME, NUMMER)"));
    c.close();
}

void programmBenchOptionen(QCommandLineParser& p, const QString& runden)
{
    p.addHelpOption();
    p.addOption({QStringLiteral("datei"), QStringLiteral("Datenbank"), QStringLiteral("datei"),
                 QStringLiteral("/tmp/zv-adressfilter-bench/adressen-100000.fdb")});
    p.addOption({QStringLiteral("runden"), QStringLiteral("Runden"), QStringLiteral("n"), runden});
}

} // namespace zv::bench

// Helper program of tst_importabsturz: imports a text file in slices of 100
// records until it is killed.
//
//   zv-import-schreiber DATABASE FILE
//
// After each slice it reports "S n" (n addresses written so far) on standard
// output, flushed before it goes on; "E n" once the import is committed.

#include "addresses/AdressImport.h"
#include "database/Connection.h"

#include <QCoreApplication>

#include <cstdio>

using namespace zv;

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    if (argc != 3) {
        std::fputs("Aufruf: zv-import-schreiber DATENBANK DATEI\n", stderr);
        return 2;
    }
    try {
        db::Connection verbindung;
        verbindung.setDatabaseName(QString::fromLocal8Bit(argv[1]));
        verbindung.open();
        ImportAuftrag auftrag;
        auftrag.datei = QString::fromLocal8Bit(argv[2]);
        auftrag.zuordnung = {{QStringLiteral("Name"), QStringLiteral("Feld1")},
                             {QStringLiteral("Ort"), QStringLiteral("Feld2")},
                             {QStringLiteral("Bemerkung"), QStringLiteral("Feld3")}};
        AdressImport import(verbindung, auftrag);
        import.starten();
        while (import.schritt(100)) {
            std::fprintf(stdout, "S %d\n", import.anzahl());
            std::fflush(stdout);
        }
        std::fprintf(stdout, "E %d\n", import.abschliessen());
        std::fflush(stdout);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}

// Helper program of tst_uebernahmeabsturz: saves address 1 with a large
// remark and hands the whole address list over into ADRESSEN, round after
// round, until it is killed.
//
//   zv-uebernahme-schreiber DATABASE
//
// Round r saves NAME "Runde r" with the remark of round r, then copies every
// listed address into ADRESSEN under the user number r (odd rounds row by row
// from the list's buffer, even rounds by one INSERT ... SELECT). It reports
// on standard output, one line each, flushed before it goes on:
//   A r / a r   the address save has started / its commit has returned
//   H r / h r   the hand-over has started / its commit has returned

#include "addresses/AdressFilter.h"
#include "addresses/AdressUebernahme.h"
#include "database/Connection.h"
#include "database/DataSet.h"
#include "database/DatabaseError.h"
#include "database/Transaction.h"
#include "tests/addresses/UebernahmeRunde.h"

#include <QCoreApplication>

#include <cstdio>

using namespace zv;

namespace {

void melden(char art, int runde)
{
    std::fprintf(stdout, "%c %d\n", art, runde);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fputs("Aufruf: zv-uebernahme-schreiber DATENBANK\n", stderr);
        return 2;
    }
    try {
        db::Connection verbindung;
        verbindung.setDatabaseName(QString::fromLocal8Bit(argv[1]));
        verbindung.open();
        // The main transaction of a window: every save commits retaining.
        db::Transaction haupt(&verbindung);
        db::DataSet adresse(&verbindung, &haupt);
        adresse.setSelectSql(QStringLiteral("select NUMMER, NAME, BEMERKUNG from ADRESS where NUMMER = 1"));
        adresse.setUpdateTable(QStringLiteral("ADRESS"));
        adresse.open();
        const FilterAnweisung anweisung = AdressFilter(AdressFilterKriterien{}).liste();
        db::DataSet liste(&verbindung, &haupt);
        anweisung.binden(liste);
        liste.open();
        liste.fetchAll();
        QVector<int> alle(liste.recordCount());
        for (int i = 0; i < alle.size(); ++i)
            alle[i] = i;
        for (int runde = 1;; ++runde) {
            melden('A', runde);
            adresse.edit();
            adresse.setValue(QStringLiteral("NAME"), test::rundenName(runde));
            adresse.setValue(QStringLiteral("BEMERKUNG"), test::rundenBemerkung(runde));
            adresse.post();
            haupt.commitRetaining();
            melden('a', runde);

            melden('H', runde);
            const AdressUebernahme uebernahme(verbindung, runde, UebernahmeOptionen{});
            if (runde % 2)
                uebernahme.zeilen(liste, alle);
            else
                uebernahme.liste(anweisung.sql, anweisung.parameter);
            melden('h', runde);
        }
    } catch (const std::exception& e) {
        std::fputs(e.what(), stderr);
        std::fputs("\n", stderr);
        return 1;
    }
}

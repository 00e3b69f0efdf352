// Helper program of tst_absturz: saves rows of the table ABSTURZ through
// the data layer in an endless loop until it is killed.
//
//   zv-absturz-schreiber DATABASE
//
// Per round it posts a few rows on the saving transaction and commits them
// with retained context, as every window saves, and posts one row on a
// second transaction that it never commits. It reports on standard output,
// one line each, flushed before it goes on:
//   P ids   the rows are being saved (posted, commit under way)
//   C ids   the commit of those rows has returned
//   U id    the row is posted on the transaction that is never committed

#include "database/Connection.h"
#include "database/DataSet.h"
#include "database/DatabaseError.h"
#include "database/Transaction.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

using namespace zv::db;

namespace {

void melden(const QString& zeile)
{
    std::fputs(qPrintable(zeile + u'\n'), stdout);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fputs("Aufruf: zv-absturz-schreiber DATENBANK\n", stderr);
        return 2;
    }
    try {
        Connection verbindung;
        verbindung.setDatabaseName(QString::fromLocal8Bit(argv[1]));
        verbindung.open();
        Transaction speichern(&verbindung);
        Transaction offen(&verbindung);
        DataSet zeilen(&verbindung, &speichern);
        DataSet offeneZeilen(&verbindung, &offen);
        for (DataSet* ds : {&zeilen, &offeneZeilen}) {
            ds->setSelectSql(QStringLiteral("select ID, TEXT from ABSTURZ where ID < 0"));
            ds->setUpdateTable(QStringLiteral("ABSTURZ"), {QStringLiteral("ID")});
            ds->open();
        }
        // Long values fill pages quickly, so that the kill meets page writes.
        const QString text = QStringLiteral("Zeile %1 ").repeated(150);
        int id = 0;
        for (int runde = 1;; ++runde) {
            QStringList ids;
            const int anzahl = 1 + runde % 4;
            for (int i = 0; i < anzahl; ++i) {
                ++id;
                zeilen.append();
                zeilen.setValue(QStringLiteral("ID"), id);
                zeilen.setValue(QStringLiteral("TEXT"), text.arg(id).left(1900));
                zeilen.post();
                ids.append(QString::number(id));
            }
            melden(QStringLiteral("P ") + ids.join(u' '));
            speichern.commitRetaining();
            melden(QStringLiteral("C ") + ids.join(u' '));

            ++id;
            offeneZeilen.append();
            offeneZeilen.setValue(QStringLiteral("ID"), id);
            offeneZeilen.setValue(QStringLiteral("TEXT"), text.arg(id).left(1900));
            offeneZeilen.post();
            melden(QStringLiteral("U %1").arg(id));
        }
    } catch (const DatabaseError& e) {
        std::fputs(qPrintable(e.message() + u'\n'), stderr);
        return 1;
    }
}

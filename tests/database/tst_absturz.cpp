// A writer killed with SIGKILL in the middle of a save: the database file
// passes the engine's full validation, every row whose commit returned is
// there, and no row of a transaction that was never committed is.

#include "database/Connection.h"
#include "database/Query.h"
#include "database/Transaction.h"
#include "tests/support/TestDatenbank.h"
#include "tests/support/Absturz.h"

#include <QRandomGenerator>
#include <QSet>
#include <QTest>


using namespace zv;

namespace {

QList<int> zahlen(const QString& text)
{
    QList<int> ids;
    for (const QString& teil : text.split(u' ', Qt::SkipEmptyParts))
        ids.append(teil.toInt());
    return ids;
}

} // namespace

class TstAbsturz : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        ZV_GFIX_ERFORDERLICH();
    }

    void killNeunMittenImSpeichern_data()
    {
        QTest::addColumn<int>("speicherungen"); // saves reported before the kill
        QTest::addColumn<int>("verzoegerungUs"); // after the report of a save under way
        QRandomGenerator zufall(91);
        for (int versuch = 1; versuch <= 4; ++versuch)
            QTest::addRow("Versuch %d", versuch) << int(5 + zufall.bounded(60)) << int(zufall.bounded(2000));
    }

    void killNeunMittenImSpeichern()
    {
        QFETCH(int, speicherungen);
        QFETCH(int, verzoegerungUs);
        test::TestDatenbank db;
        db.ausfuehren(QStringLiteral("create table ABSTURZ (ID integer not null primary key, TEXT varchar(2000))"));
        db.transaktion().commit();
        const QString datei = db.pfad();
        db.verbindung().close(); // the embedded engine: one process at a time

        QSet<int> committet;
        QSet<int> offen;
        QSet<int> unterwegs; // saved, commit not yet reported: either way is right
        // One line of the writer's report; true for a save under way.
        const auto auswerten = [&](const QString& zeile) {
            const QList<int> ids = zahlen(zeile.mid(2));
            if (zeile.startsWith(u'P')) {
                unterwegs.unite(QSet<int>(ids.begin(), ids.end()));
                return true;
            }
            if (zeile.startsWith(u'C')) {
                for (int id : ids) {
                    unterwegs.remove(id);
                    committet.insert(id);
                }
            } else if (zeile.startsWith(u'U')) {
                offen.unite(QSet<int>(ids.begin(), ids.end()));
            }
            return false;
        };
        const QString fehler = test::schreiberAbschiessen(QStringLiteral(ZV_ABSTURZ_SCHREIBER), {datei}, speicherungen, verzoegerungUs,
                                                          auswerten, 60000);
        QVERIFY2(fehler.isEmpty(), qPrintable(fehler));
        QVERIFY(!committet.isEmpty() && !offen.isEmpty());

        const QString befund = test::validierungsBefund(datei);
        QVERIFY2(befund.isEmpty(), qPrintable(befund));

        db::Connection c;
        c.setDatabaseName(datei);
        c.open();
        db::Transaction t(&c);
        db::Query q(&c, &t);
        q.setSql(QStringLiteral("select ID, TEXT from ABSTURZ"));
        q.exec();
        QSet<int> gelesen;
        while (q.next()) {
            const int id = q.value(0).toInt();
            gelesen.insert(id);
            QVERIFY(q.value(1).toString().startsWith(QStringLiteral("Zeile %1 ").arg(id)));
        }
        for (int id : std::as_const(committet))
            QVERIFY2(gelesen.contains(id), qPrintable(QStringLiteral("committete Zeile %1 fehlt").arg(id)));
        for (int id : std::as_const(offen))
            QVERIFY2(!gelesen.contains(id), qPrintable(QStringLiteral("nie committete Zeile %1 ist da").arg(id)));
        QVERIFY((gelesen - committet - unterwegs).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TstAbsturz)
#include "tst_absturz.moc"

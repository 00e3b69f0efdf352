// An import killed with SIGKILL in the middle: the database file passes the
// engine's full validation and holds none of the import's addresses.

#include "database/Connection.h"
#include "tests/support/Absturz.h"
#include "tests/support/TestDatenbank.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace zv;

class TstImportAbsturz : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { ZV_GFIX_ERFORDERLICH(); }

    void killNeun_data()
    {
        QTest::addColumn<int>("meldungen"); // slices reported before the kill
        QTest::addColumn<int>("verzoegerungMs");
        QTest::newRow("früh") << 1 << 0;
        QTest::newRow("mitten") << 20 << 30;
        QTest::newRow("spät") << 60 << 5;
    }

    void killNeun()
    {
        QFETCH(int, meldungen);
        QFETCH(int, verzoegerungMs);
        QTemporaryDir dir;
        const QString quelle = dir.filePath(QStringLiteral("viele.txt"));
        {
            QFile f(quelle);
            QVERIFY(f.open(QIODevice::WriteOnly));
            const QByteArray bemerkung(200, 'b');
            for (int i = 1; i <= 20000; ++i)
                f.write("Adresse " + QByteArray::number(i) + ";Ort;" + bemerkung + "\n");
        }
        test::TestDatenbank db;
        const QString datei = db.pfad();
        db.verbindung().close(); // the embedded engine: one process at a time

        const QString fehler = test::schreiberAbschiessen(
            QStringLiteral(ZV_IMPORT_SCHREIBER), {datei, quelle}, meldungen, verzoegerungMs * 1000,
            [](const QString& zeile) { return zeile.startsWith(QLatin1String("S ")); }, 120000);
        QVERIFY2(fehler.isEmpty(), qPrintable(fehler));
        const QString befund = test::validierungsBefund(datei, true);
        QVERIFY2(befund.isEmpty(), qPrintable(befund));

        QCOMPARE(test::TestDatenbank::wertIn(datei, QStringLiteral("select count(*) from ADRESS")).toInt(), 0);
    }
};

QTEST_GUILESS_MAIN(TstImportAbsturz)
#include "tst_importabsturz.moc"

// A program killed with SIGKILL while it saves an address with a large
// remark and hands 10,000 addresses over into ADRESSEN, round after round:
// the file passes the engine's full validation, the address is the old or
// the new one whole, and each hand-over is in ADRESSEN completely or not at all.

#include "database/Connection.h"
#include "database/Query.h"
#include "database/Transaction.h"
#include "tests/addresses/UebernahmeRunde.h"
#include "tests/support/TestDatenbank.h"
#include "tests/support/Absturz.h"

#include <QRandomGenerator>
#include <QTest>

using namespace zv;

namespace {

constexpr int kAdressen = 10000;

} // namespace

class TstUebernahmeAbsturz : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        ZV_GFIX_ERFORDERLICH();
    }

    void killNeun_data()
    {
        QTest::addColumn<int>("meldungen"); // report lines before the kill
        QTest::addColumn<int>("verzoegerungMs");
        QRandomGenerator zufall(4711);
        for (int lauf = 1; lauf <= 10; ++lauf)
            QTest::addRow("Lauf %d", lauf) << int(1 + zufall.bounded(10)) << int(zufall.bounded(1500));
    }

    void killNeun()
    {
        QFETCH(int, meldungen);
        QFETCH(int, verzoegerungMs);
        test::TestDatenbank db;
        // 10,000 addresses, every third with a main contact.
        db.ausfuehren(QStringLiteral(
            "execute block as declare i integer = 1; begin "
            "while (i <= %1) do begin "
            "insert into ADRESS (NUMMER, SUCHNAME, NAME, ORT, EMAIL) values (:i, 'ADR' || lpad(:i, 5, '0'), 'Adresse ' || :i, "
            "'Ort', 'a' || :i || '@firma.de'); "
            "if (mod(i, 3) = 0) then insert into ANSPRECH (NUMMER, ADRESSNR, NAME, ASPANSCHR) values (:i, :i, 'Kontakt', 'J'); "
            "i = i + 1; end end").arg(kAdressen));
        db.ausfuehren(QStringLiteral("update ADRESS set NAME = 'Start', BEMERKUNG = 'Start' where NUMMER = 1"));
        db.transaktion().commit();
        const QString datei = db.pfad();
        db.verbindung().close(); // the embedded engine: one process at a time

        QHash<QChar, int> letzte; // the last round of each report
        const auto auswerten = [&](const QString& zeile) {
            if (zeile.size() < 3)
                return false;
            letzte[zeile.at(0)] = zeile.mid(2).toInt();
            return true;
        };
        const QString fehler = test::schreiberAbschiessen(QStringLiteral(ZV_UEBERNAHME_SCHREIBER), {datei}, meldungen,
                                                          verzoegerungMs * 1000, auswerten, 120000);
        QVERIFY2(fehler.isEmpty(), qPrintable(fehler));

        qInfo("Abschuss nach A %d, a %d, H %d, h %d", letzte.value(u'A'), letzte.value(u'a'), letzte.value(u'H'), letzte.value(u'h'));
        const QString befund = test::validierungsBefund(datei, true);
        QVERIFY2(befund.isEmpty(), qPrintable(befund));

        db::Connection c;
        c.setDatabaseName(datei);
        c.open();
        db::Transaction t(&c);
        db::Query q(&c, &t);
        // The address: the round its name says, with that round's whole remark,
        // no older than the last save whose commit returned.
        q.setSql(QStringLiteral("select NAME, BEMERKUNG from ADRESS where NUMMER = 1"));
        q.exec();
        QVERIFY(q.next());
        const QString name = q.value(0).toString();
        const int runde = name == QLatin1String("Start") ? 0 : name.mid(6).toInt();
        QCOMPARE(q.value(1).toString(), runde == 0 ? QStringLiteral("Start") : test::rundenBemerkung(runde));
        QVERIFY(runde >= letzte.value(u'a') && runde <= letzte.value(u'A'));
        q.close();
        // Every hand-over whole or not at all; each whose commit returned is there.
        q.setSql(QStringLiteral("select USERNR, count(*) from ADRESSEN group by USERNR"));
        q.exec();
        QHash<int, int> zeilen;
        while (q.next())
            zeilen.insert(q.value(0).toInt(), q.value(1).toInt());
        for (auto it = zeilen.cbegin(); it != zeilen.cend(); ++it) {
            QVERIFY2(it.value() == kAdressen, qPrintable(QStringLiteral("Runde %1: %2 Zeilen").arg(it.key()).arg(it.value())));
            QVERIFY(it.key() <= letzte.value(u'H'));
        }
        for (int r = 1; r <= letzte.value(u'h'); ++r)
            QVERIFY2(zeilen.contains(r), qPrintable(QStringLiteral("Übergabe der Runde %1 fehlt").arg(r)));
    }
};

QTEST_GUILESS_MAIN(TstUebernahmeAbsturz)
#include "tst_uebernahmeabsturz.moc"

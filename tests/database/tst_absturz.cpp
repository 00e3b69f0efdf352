// A writer killed with SIGKILL in the middle of a save: the database file
// passes the engine's full validation, every row whose commit returned is
// there, and no row of a transaction that was never committed is.

#include "database/Connection.h"
#include "database/Query.h"
#include "database/Transaction.h"
#include "tests/support/TestDatenbank.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTest>
#include <QThread>

#include <csignal>

using namespace zv;

namespace {

QString gfixProgramm()
{
    const QString gefunden = QStandardPaths::findExecutable(QStringLiteral("gfix"));
    return gefunden.isEmpty() ? QStringLiteral("/usr/bin/gfix") : gefunden;
}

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
        if (!QFileInfo(gfixProgramm()).isExecutable()) {
            if (qEnvironmentVariableIsSet("CI"))
                QFAIL("gfix fehlt (Paket firebird3.0-utils).");
            QSKIP("gfix fehlt (Paket firebird3.0-utils).");
        }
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

        QProcess schreiber;
        schreiber.setProcessChannelMode(QProcess::SeparateChannels);
        schreiber.start(QStringLiteral(ZV_ABSTURZ_SCHREIBER), {datei});
        QVERIFY2(schreiber.waitForStarted(10000), qPrintable(schreiber.errorString()));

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
        int gesehen = 0;
        bool getoetet = false;
        QElapsedTimer uhr;
        uhr.start();
        QByteArray rest;
        while (!getoetet) {
            if (uhr.elapsed() > 60000 || schreiber.state() != QProcess::Running) {
                schreiber.kill();
                schreiber.waitForFinished(5000);
                QFAIL(qPrintable(QStringLiteral("Der Schreiber hat nicht wie erwartet gespeichert: ")
                                 + QString::fromLocal8Bit(schreiber.readAllStandardError())));
            }
            schreiber.waitForReadyRead(1000);
            rest += schreiber.readAllStandardOutput();
            qsizetype ende;
            while (!getoetet && (ende = rest.indexOf('\n')) >= 0) {
                const QString zeile = QString::fromLatin1(rest.left(ende));
                rest.remove(0, ende + 1);
                if (auswerten(zeile) && ++gesehen == speicherungen) {
                    QThread::usleep(verzoegerungUs);
                    ::kill(pid_t(schreiber.processId()), SIGKILL);
                    getoetet = true;
                }
            }
        }
        QVERIFY(schreiber.waitForFinished(10000));
        QCOMPARE(schreiber.exitStatus(), QProcess::CrashExit);
        // What the writer reported before the kill reached it still counts.
        rest += schreiber.readAllStandardOutput();
        for (const QByteArray& zeile : rest.split('\n'))
            auswerten(QString::fromLatin1(zeile));
        QVERIFY(!committet.isEmpty() && !offen.isEmpty());

        QProcess gfix;
        gfix.setProcessChannelMode(QProcess::MergedChannels);
        gfix.start(gfixProgramm(), {QStringLiteral("-v"), QStringLiteral("-full"), QStringLiteral("-user"), QStringLiteral("SYSDBA"), datei});
        QVERIFY2(gfix.waitForFinished(60000), "gfix ist nicht fertig geworden");
        const QString befund = QString::fromLocal8Bit(gfix.readAll()).trimmed();
        QVERIFY2(gfix.exitStatus() == QProcess::NormalExit && gfix.exitCode() == 0, qPrintable(befund));
        // No error of any kind. A warning that a pointer page's free-space
        // hint disagrees with its data page is what the engine's careful
        // write order leaves after a kill; validation repairs the hint.
        for (const QString& zeile : befund.split(u'\n', Qt::SkipEmptyParts)) {
            const QString z = zeile.simplified();
            const bool ueberschrift = z == QLatin1String("Summary of validation errors");
            static const QRegularExpression warnung(QStringLiteral("^Number of pointer page warnings ?: ?\\d+$"));
            QVERIFY2(ueberschrift || warnung.match(z).hasMatch(), qPrintable(befund));
        }
        if (!befund.isEmpty())
            qInfo("gfix: %s", qPrintable(befund.simplified()));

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

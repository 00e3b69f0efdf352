// The setup tool on a fresh folder: ini file, local database and protected
// settings, and a second run that keeps what is there.

#include "core/PasswortSchluessel.h"
#include "database/Connection.h"
#include "database/Query.h"
#include "database/Transaction.h"
#include "platform/GeschuetzteEinstellungen.h"
#include "platform/IniDatei.h"
#include "platform/PasswordHash.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

class TstEinrichtung : public QObject
{
    Q_OBJECT

    static QString einrichten(const QStringList& argumente, int* code = nullptr)
    {
        QProcess p;
        p.start(QStringLiteral(ZV_SETUP_PROGRAMM), argumente);
        if (!p.waitForFinished(120000))
            return QStringLiteral("timeout");
        if (code)
            *code = p.exitCode();
        return QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
    }

private slots:
    void neuerProgrammordner()
    {
        QTemporaryDir dir;
        // An installed ini file without customer number and password.
        QFile vorlage(dir.filePath(QStringLiteral("Zelvaris.ini")));
        QVERIFY(vorlage.open(QIODevice::WriteOnly));
        vorlage.write("; Kommentar\n[Hauptfenster]\nWordErsatzArt=Textfelder\n");
        vorlage.close();

        int code = -1;
        const QString ausgabe = einrichten({QStringLiteral("--program-dir"), dir.path(), QStringLiteral("--kdnr"), QStringLiteral("4711"),
                                            QStringLiteral("--db-password"), QStringLiteral("geheim"), QStringLiteral("--admin-name"),
                                            QStringLiteral("Chefin"), QStringLiteral("--admin-password"), QStringLiteral("Start!1")},
                                           &code);
        QVERIFY2(code == 0, qPrintable(ausgabe));

        zv::IniDatei ini(dir.filePath(QStringLiteral("Zelvaris.ini")));
        QCOMPARE(ini.readInteger(QStringLiteral("Hauptfenster"), QStringLiteral("KdNr"), 0), 4711);
        QCOMPARE(ini.readString(QStringLiteral("Hauptfenster"), QStringLiteral("WordErsatzArt"), {}), QStringLiteral("Textfelder"));
        QString passwort;
        QVERIFY(zv::_Passwort_Entschluesseln(ini.readString(QStringLiteral("Hauptfenster"), QStringLiteral("Passw"), {}), 4711, passwort));
        QCOMPARE(passwort, QStringLiteral("geheim"));

        for (const char* ordner : {"Daten", "Reports", "Dokumente/Vorlagen", "Dokumente/Ausgang", "Dokumente/Eingang", "System", "Hilfe"})
            QVERIFY2(QDir(dir.filePath(QString::fromLatin1(ordner))).exists(), ordner);

        {
            zv::db::Connection c;
            c.setDatabaseName(dir.filePath(QStringLiteral("Daten/Zelvaris.fdb")));
            c.setPassword(passwort);
            c.open();
            zv::db::Transaction t(&c);
            zv::db::Query q(&c, &t);
            q.setSql(QStringLiteral("select count(*), max(INTERNKDNR) from SYSTEM"));
            q.exec();
            QVERIFY(q.next());
            QCOMPARE(q.value(0).toInt(), 1);
            QCOMPARE(q.value(1).toInt(), 4711); // no warning at the first start
        }

        const QString schutz = zv::GeschuetzteEinstellungen::standardPfad(dir.path());
        const auto rechte = QFile::permissions(schutz);
        QVERIFY(rechte & QFile::ReadOwner);
        QVERIFY(!(rechte & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther)));
        const auto s = zv::GeschuetzteEinstellungen::laden(schutz);
        QCOMPARE(s.adminName, QStringLiteral("Chefin"));
        QVERIFY(zv::PasswordHash::verify(QStringLiteral("Start!1"), s.adminPasswortHash));
        QFile schutzDatei(schutz);
        QVERIFY(schutzDatei.open(QIODevice::ReadOnly));
        QVERIFY(!schutzDatei.readAll().contains("Start!1")); // only the hash is stored

        // A second run keeps everything.
        QFile iniDatei(dir.filePath(QStringLiteral("Zelvaris.ini")));
        QVERIFY(iniDatei.open(QIODevice::ReadOnly));
        const QByteArray iniVorher = iniDatei.readAll();
        iniDatei.close();
        const QString zweite = einrichten({QStringLiteral("--program-dir"), dir.path(), QStringLiteral("--db-password"), QStringLiteral("anders")},
                                          &code);
        QVERIFY2(code == 0, qPrintable(zweite));
        QFile f(dir.filePath(QStringLiteral("Zelvaris.ini")));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), iniVorher);
        QCOMPARE(zv::GeschuetzteEinstellungen::laden(schutz).adminName, QStringLiteral("Chefin"));
    }

    void ungueltigeEingaben()
    {
        QTemporaryDir dir;
        int code = 0;
        einrichten({QStringLiteral("--program-dir"), dir.path(), QStringLiteral("--kdnr"), QStringLiteral("abc")}, &code);
        QCOMPARE(code, 1);
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("Daten/Zelvaris.fdb"))));
        einrichten({QStringLiteral("--create-database"), dir.filePath(QStringLiteral("x.fdb"))}, &code);
        QCOMPARE(code, 0);
        const QString zweimal = einrichten({QStringLiteral("--create-database"), dir.filePath(QStringLiteral("x.fdb"))}, &code);
        QCOMPARE(code, 1); // an existing database is not replaced without --replace
        QVERIFY(zweimal.contains(QLatin1String("gibt es schon")));
    }
};

QTEST_GUILESS_MAIN(TstEinrichtung)
#include "tst_einrichtung.moc"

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

namespace {

constexpr QFileDevice::Permissions kNurBesitzer = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

QFileDevice::Permissions modus(const QString& path)
{
    const QFileDevice::Permissions bits = kNurBesitzer | QFileDevice::ExeOwner | QFileDevice::ReadGroup
        | QFileDevice::WriteGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::WriteOther
        | QFileDevice::ExeOther;
    return QFile::permissions(path) & bits;
}

} // namespace

class TstEinrichtung : public QObject
{
    Q_OBJECT

    static QString einrichten(const QStringList& argumente, int* code = nullptr, const QByteArray& eingabe = {})
    {
        QProcess p;
        p.start(QStringLiteral(ZV_SETUP_PROGRAMM), argumente);
        p.write(eingabe);
        p.closeWriteChannel();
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
        QVERIFY(vorlage.setPermissions(kNurBesitzer | QFile::ReadGroup | QFile::ReadOther));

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

        // Both files that hold a password are for their owner only; the
        // installed ini file was readable by all before.
        const QString schutz = zv::GeschuetzteEinstellungen::standardPfad(dir.path());
        QCOMPARE(modus(schutz), kNurBesitzer);
        QCOMPARE(modus(dir.filePath(QStringLiteral("Zelvaris.ini"))), kNurBesitzer);
        QVERIFY(ausgabe.contains(QLatin1String("Hinweis: --db-password auf der Befehlszeile")));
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

    // Passwords from standard input, as "-" or with the -stdin options: the
    // database password first; they never stand on the command line. A
    // new ini file is for its owner only, under any umask.
    void passwoerterVonDerStandardeingabe_data()
    {
        QTest::addColumn<QStringList>("optionen");
        QTest::newRow("-stdin") << QStringList{"--db-password-stdin", "--admin-password-stdin"};
        QTest::newRow("Strich") << QStringList{"--admin-password", "-", "--db-password", "-"};
    }

    void passwoerterVonDerStandardeingabe()
    {
        QFETCH(QStringList, optionen);
        QTemporaryDir dir;
        int code = -1;
        const QString ausgabe = einrichten(QStringList{QStringLiteral("--program-dir"), dir.path(), QStringLiteral("--kdnr"),
                                                       QStringLiteral("12")}
                                               + optionen,
                                           &code, "gehe im~\"\r\nStart 1!\n");
        QVERIFY2(code == 0, qPrintable(ausgabe));
        QVERIFY(!ausgabe.contains(QLatin1String("Hinweis")));
        const QString iniPfad = dir.filePath(QStringLiteral("Zelvaris.ini"));
        QCOMPARE(modus(iniPfad), kNurBesitzer);
        zv::IniDatei ini(iniPfad);
        QString passwort;
        QVERIFY(zv::_Passwort_Entschluesseln(ini.readString(QStringLiteral("Hauptfenster"), QStringLiteral("Passw"), {}), 12, passwort));
        QCOMPARE(passwort, QStringLiteral("gehe im~\""));
        const auto s = zv::GeschuetzteEinstellungen::laden(zv::GeschuetzteEinstellungen::standardPfad(dir.path()));
        QVERIFY(zv::PasswordHash::verify(QStringLiteral("Start 1!"), s.adminPasswortHash));

        // An empty line or no line at all is refused before anything is written.
        QTemporaryDir leer;
        for (const QByteArray& eingabe : {QByteArray("\n"), QByteArray("masterkey\n"), QByteArray()}) {
            const QString fehler = einrichten(QStringList{QStringLiteral("--program-dir"), leer.path()} + optionen, &code, eingabe);
            QCOMPARE(code, 1);
            QVERIFY2(fehler.contains(QLatin1String("darf nicht leer sein")), qPrintable(fehler));
            QVERIFY(!QFile::exists(leer.filePath(QStringLiteral("Zelvaris.ini"))));
        }
    }

    // An existing ini file with a stricter mode keeps it when the setup
    // fills in the password.
    void strengererModusBleibt()
    {
        QTemporaryDir dir;
        const QString iniPfad = dir.filePath(QStringLiteral("Zelvaris.ini"));
        QFile vorlage(iniPfad);
        QVERIFY(vorlage.open(QIODevice::WriteOnly));
        vorlage.write("[Hauptfenster]\n");
        vorlage.close();
        QVERIFY(vorlage.setPermissions(QFile::ReadOwner));
        int code = -1;
        const QString ausgabe = einrichten({QStringLiteral("--program-dir"), dir.path(), QStringLiteral("--db-password-stdin")}, &code,
                                           "geheim\n");
        QVERIFY2(code == 0, qPrintable(ausgabe));
        QCOMPARE(modus(iniPfad), QFile::ReadOwner);
        QVERIFY(zv::IniDatei(iniPfad).hasKey(QStringLiteral("Hauptfenster"), QStringLiteral("Passw")));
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

#include "tests/support/TestServer.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>

#include <csignal>
#include <sys/prctl.h>

namespace zv::test {

namespace {

constexpr int kStartVersuche = 3;
constexpr int kStartFristMs = 20000;
constexpr int kStopFristMs = 5000;

// The package's folder with plugins, intl and firebird.msg.
QString firebirdVerzeichnis()
{
    QStringList kandidaten;
    const QDir lib(QStringLiteral("/usr/lib"));
    for (const QString& triplet : lib.entryList({QStringLiteral("*-linux-gnu*")}, QDir::Dirs | QDir::NoDotAndDotDot))
        kandidaten << lib.filePath(triplet + QStringLiteral("/firebird/3.0"));
    kandidaten << QStringLiteral("/usr/lib/firebird/3.0");
    for (const QString& k : std::as_const(kandidaten)) {
        if (QFileInfo(k + QStringLiteral("/plugins")).isDir() && QFileInfo::exists(k + QStringLiteral("/intl/libfbintl.so")))
            return k;
    }
    return {};
}

QString erstesVorhandenes(const QStringList& kandidaten)
{
    for (const QString& k : kandidaten) {
        if (QFileInfo::exists(k))
            return k;
    }
    return {};
}

QString isqlProgramm()
{
    const QString gefunden = QStandardPaths::findExecutable(QStringLiteral("isql-fb"));
    return gefunden.isEmpty() ? QStringLiteral("/usr/bin/isql-fb") : gefunden;
}

// A port the kernel just handed out and nobody holds right now.
int freierPort()
{
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        return 0;
    const int port = probe.serverPort();
    probe.close();
    return port;
}

bool portNimmtAn(int port)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, static_cast<quint16>(port));
    const bool verbunden = socket.waitForConnected(500);
    socket.disconnectFromHost();
    return verbunden;
}

QString zufallsPasswort()
{
    static const QString zeichen = QStringLiteral("ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz23456789");
    QString passwort;
    for (int i = 0; i < 20; ++i)
        passwort.append(zeichen.at(QRandomGenerator::system()->bounded(static_cast<int>(zeichen.size()))));
    return passwort;
}

QString sqlText(const QString& text)
{
    QString s = text;
    return QLatin1Char('\'') + s.replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
}

// The environment of a child process: only the child sees our folder as its
// installation, lock and temporary folder.
QProcessEnvironment kindUmgebung(const QString& ordner)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("FIREBIRD"), ordner);
    env.insert(QStringLiteral("FIREBIRD_LOCK"), QDir(ordner).filePath(QStringLiteral("lock")));
    env.insert(QStringLiteral("FIREBIRD_TMP"), QDir(ordner).filePath(QStringLiteral("tmp")));
    return env;
}

bool setzeFehler(QString* fehler, const QString& text)
{
    if (fehler)
        *fehler = text;
    return false;
}

} // namespace

TestServer::TestServer()
    : m_dir(QDir::temp().filePath(QStringLiteral("zv-fbserver-XXXXXX")))
{
}

TestServer::~TestServer()
{
    stop();
}

QString TestServer::serverProgramm()
{
    return QStringLiteral("/usr/sbin/firebird");
}

bool TestServer::vorhanden()
{
    const QFileInfo info(serverProgramm());
    return info.isFile() && info.isExecutable();
}

QString TestServer::datenbankName(const QString& dateiPfad) const
{
    return QStringLiteral("localhost/%1:%2").arg(m_port).arg(QFileInfo(dateiPfad).absoluteFilePath());
}

bool TestServer::laeuft() const
{
    return m_prozess && m_prozess->state() == QProcess::Running;
}

bool TestServer::start(QString* fehler)
{
    if (laeuft())
        return true;
    if (!vorhanden())
        return setzeFehler(fehler, QStringLiteral("Der Firebird-Server %1 fehlt (Paket firebird3.0-server).").arg(serverProgramm()));
    if (!m_dir.isValid())
        return setzeFehler(fehler, QStringLiteral("Kein temporärer Ordner für den Testserver: %1").arg(m_dir.errorString()));
    // After stop() the folder is ready: the server comes back on a new port
    // with the same password and databases.
    if (QFileInfo::exists(QDir(m_dir.path()).filePath(QStringLiteral("security3.fdb"))))
        return konfigurationSchreiben(fehler) && serverStarten(fehler);
    return ordnerEinrichten(fehler) && konfigurationSchreiben(fehler) && sicherheitsdatenbankAnlegen(fehler)
        && serverStarten(fehler);
}

// The pieces of an installation the server looks for under FIREBIRD. The
// character sets must be a real folder: a linked intl folder is not found.
bool TestServer::ordnerEinrichten(QString* fehler)
{
    m_firebirdDir = firebirdVerzeichnis();
    if (m_firebirdDir.isEmpty())
        return setzeFehler(fehler, QStringLiteral("Das Firebird-Verzeichnis mit plugins/ und intl/ wurde nicht gefunden."));
    const QDir ziel(m_dir.path());
    const QDir quelle(m_firebirdDir);
    for (const QString& ordner : {QStringLiteral("intl"), QStringLiteral("lock"), QStringLiteral("tmp")}) {
        if (!ziel.mkpath(ordner))
            return setzeFehler(fehler, QStringLiteral("Der Ordner %1 kann nicht angelegt werden.").arg(ziel.filePath(ordner)));
    }
    const QStringList kopien = {QStringLiteral("plugins.conf"), QStringLiteral("intl/libfbintl.so"), QStringLiteral("intl/fbintl.conf")};
    for (const QString& datei : kopien) {
        if (!QFile::copy(quelle.filePath(datei), ziel.filePath(datei)))
            return setzeFehler(fehler, QStringLiteral("%1 kann nicht kopiert werden.").arg(quelle.filePath(datei)));
    }
    for (const QString& name : {QStringLiteral("plugins"), QStringLiteral("firebird.msg")}) {
        if (!QFile::link(quelle.filePath(name), ziel.filePath(name)))
            return setzeFehler(fehler, QStringLiteral("%1 kann nicht verknüpft werden.").arg(quelle.filePath(name)));
    }
    m_passwort = zufallsPasswort();
    return true;
}

bool TestServer::konfigurationSchreiben(QString* fehler)
{
    m_port = freierPort();
    if (m_port <= 0)
        return setzeFehler(fehler, QStringLiteral("Es ist kein freier Port auf 127.0.0.1 zu finden."));
    QFile conf(QDir(m_dir.path()).filePath(QStringLiteral("firebird.conf")));
    if (!conf.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        return setzeFehler(fehler, QStringLiteral("%1 kann nicht geschrieben werden.").arg(conf.fileName()));
    const QString text = QStringLiteral("RemoteBindAddress = 127.0.0.1\n"
                                        "RemoteServicePort = %1\n"
                                        "SecurityDatabase = %2\n"
                                        "TempDirectories = %3\n")
                             .arg(m_port)
                             .arg(QDir(m_dir.path()).filePath(QStringLiteral("security3.fdb")),
                                  QDir(m_dir.path()).filePath(QStringLiteral("tmp")));
    conf.write(text.toUtf8());
    return conf.flush();
}

// Runs under the same private FIREBIRD as the server, so CREATE USER writes
// to our security database (embedded, no password needed).
bool TestServer::sicherheitsdatenbankAnlegen(QString* fehler)
{
    const QString vorlage = erstesVorhandenes({QStringLiteral("/usr/share/firebird/3.0/security.sql"),
                                               m_firebirdDir + QStringLiteral("/misc/security.sql")});
    if (vorlage.isEmpty())
        return setzeFehler(fehler, QStringLiteral("security.sql des Firebird-Pakets wurde nicht gefunden."));
    const QDir ordner(m_dir.path());
    const QString datenbank = ordner.filePath(QStringLiteral("security3.fdb"));
    QFile skript(ordner.filePath(QStringLiteral("security-anlegen.sql")));
    if (!skript.open(QIODevice::WriteOnly | QIODevice::Text))
        return setzeFehler(fehler, QStringLiteral("%1 kann nicht geschrieben werden.").arg(skript.fileName()));
    skript.write(QStringLiteral("CREATE DATABASE %1;\nINPUT %2;\nCREATE USER SYSDBA PASSWORD %3;\nCOMMIT;\n")
                     .arg(sqlText(datenbank), sqlText(vorlage), sqlText(m_passwort))
                     .toUtf8());
    skript.close();

    QProcess isql;
    isql.setProcessEnvironment(kindUmgebung(m_dir.path()));
    isql.setWorkingDirectory(m_dir.path());
    isql.setProcessChannelMode(QProcess::MergedChannels);
    isql.setStandardInputFile(QProcess::nullDevice());
    isql.start(isqlProgramm(), {QStringLiteral("-q"), QStringLiteral("-b"), QStringLiteral("-user"), QStringLiteral("SYSDBA"),
                                QStringLiteral("-i"), skript.fileName()});
    if (!isql.waitForStarted(5000))
        return setzeFehler(fehler, QStringLiteral("%1 startet nicht: %2").arg(isqlProgramm(), isql.errorString()));
    if (!isql.waitForFinished(30000)) {
        isql.kill();
        isql.waitForFinished(5000);
        return setzeFehler(fehler, QStringLiteral("isql-fb ist beim Anlegen der Sicherheitsdatenbank nicht fertig geworden."));
    }
    const QString ausgabe = QString::fromLocal8Bit(isql.readAll()).trimmed();
    if (isql.exitStatus() != QProcess::NormalExit || isql.exitCode() != 0 || !QFileInfo::exists(datenbank))
        return setzeFehler(fehler, QStringLiteral("Die Sicherheitsdatenbank wurde nicht angelegt: %1").arg(ausgabe));
    return true;
}

// Starts the server in the foreground. When it ends before its port answers
// (most likely another process took the port meanwhile), it is tried again
// with a new port.
bool TestServer::serverStarten(QString* fehler)
{
    const QString ausgabeDatei = QDir(m_dir.path()).filePath(QStringLiteral("server-ausgabe.txt"));
    for (int versuch = 1; versuch <= kStartVersuche; ++versuch) {
        if (versuch > 1 && !konfigurationSchreiben(fehler))
            return false;
        m_prozess = std::make_unique<QProcess>();
        m_prozess->setProcessEnvironment(kindUmgebung(m_dir.path()));
        m_prozess->setWorkingDirectory(m_dir.path());
        m_prozess->setProcessChannelMode(QProcess::MergedChannels);
        m_prozess->setStandardInputFile(QProcess::nullDevice());
        m_prozess->setStandardOutputFile(ausgabeDatei, QIODevice::Append);
        // Should the test process die without cleaning up, the server goes with it.
        m_prozess->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
        m_prozess->start(serverProgramm(), {});
        if (!m_prozess->waitForStarted(5000)) {
            const QString grund = m_prozess->errorString();
            m_prozess.reset();
            return setzeFehler(fehler, QStringLiteral("%1 startet nicht: %2").arg(serverProgramm(), grund));
        }

        QElapsedTimer uhr;
        uhr.start();
        bool bereit = false;
        while (!bereit && m_prozess->state() == QProcess::Running && uhr.elapsed() < kStartFristMs) {
            bereit = portNimmtAn(m_port);
            if (!bereit)
                m_prozess->waitForFinished(50); // the pause between two tries; returns early when it ends
        }
        if (bereit && m_prozess->state() == QProcess::Running)
            return true;
        if (m_prozess->state() == QProcess::Running) {
            stop();
            return setzeFehler(fehler, QStringLiteral("Der Firebird-Server antwortet nach %1 s nicht auf Port %2.")
                                           .arg(kStartFristMs / 1000)
                                           .arg(m_port));
        }
        m_prozess.reset();
    }
    QFile ausgabe(ausgabeDatei);
    const QString text = ausgabe.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(ausgabe.readAll()).trimmed() : QString();
    return setzeFehler(fehler, QStringLiteral("Der Firebird-Server hat sich %1-mal gleich wieder beendet "
                                              "(Ausgabe: \"%2\"; siehe auch /var/log/firebird/).")
                                   .arg(kStartVersuche)
                                   .arg(text));
}

void TestServer::stop()
{
    if (!m_prozess)
        return;
    if (m_prozess->state() != QProcess::NotRunning) {
        m_prozess->terminate(); // SIGTERM to the server's own process id
        if (!m_prozess->waitForFinished(kStopFristMs)) {
            m_prozess->kill();
            m_prozess->waitForFinished(5000);
        }
    }
    m_prozess.reset();
}

void TestServer::abbrechen()
{
    if (!m_prozess)
        return;
    if (m_prozess->state() != QProcess::NotRunning) {
        m_prozess->kill();
        m_prozess->waitForFinished(5000);
    }
    m_prozess.reset();
}

} // namespace zv::test

#pragma once

#include <QString>
#include <QTemporaryDir>

#include <memory>

class QProcess;

namespace zv::test {

// A Firebird server of its own for one test process. Everything it needs
// (configuration, security database, lock and temporary files) lives in a
// private temporary folder that only the server process sees through its
// FIREBIRD variable; the test process's own environment stays untouched, so
// its embedded engine keeps working. The server listens on 127.0.0.1 only,
// on a free port, and is stopped with SIGTERM when the object goes away.
class TestServer
{
public:
    TestServer();
    ~TestServer();
    TestServer(const TestServer&) = delete;
    TestServer& operator=(const TestServer&) = delete;

    // The server binary of the installed package.
    static QString serverProgramm();
    static bool vorhanden();

    // Builds the folder, creates the security database with a random SYSDBA
    // password and starts the server; returns once the port accepts connections.
    // May be called again after stop(); the port then changes.
    bool start(QString* fehler = nullptr);
    // SIGTERM, then SIGKILL when the server has not ended in time (it waits
    // for idle attached clients that never speak again).
    void stop();
    // SIGKILL at once: the server dies as in a crash or a lost network.
    void abbrechen();
    bool laeuft() const;

    int port() const { return m_port; }
    QString sysdbaPasswort() const { return m_passwort; }
    QString ordner() const { return m_dir.path(); }
    // "localhost/PORT:/abs/path" for a database file the server opens.
    QString datenbankName(const QString& dateiPfad) const;

private:
    bool ordnerEinrichten(QString* fehler);
    bool sicherheitsdatenbankAnlegen(QString* fehler);
    bool konfigurationSchreiben(QString* fehler);
    bool serverStarten(QString* fehler);

    QTemporaryDir m_dir;
    QString m_firebirdDir;
    std::unique_ptr<QProcess> m_prozess;
    int m_port = 0;
    QString m_passwort;
};

} // namespace zv::test

// In a test function: skips the test when the server package is missing, and
// fails it instead under CI.
#define ZV_TESTSERVER_VERLANGEN()                                                                                           \
    do {                                                                                                                   \
        if (!zv::test::TestServer::vorhanden()) {                                                                           \
            const QString grund = QStringLiteral("%1 fehlt: Paket firebird3.0-server installieren (scripts/install-deps).") \
                                      .arg(zv::test::TestServer::serverProgramm());                                        \
            if (qEnvironmentVariableIsSet("CI"))                                                                            \
                QFAIL(qPrintable(grund));                                                                                   \
            QSKIP(qPrintable(grund));                                                                                       \
        }                                                                                                                  \
    } while (false)

#include "tests/support/Absturz.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QThread>
#include <QRegularExpression>
#include <QStandardPaths>

#include <csignal>

namespace zv::test {

QString gfixProgramm()
{
    const QString gefunden = QStandardPaths::findExecutable(QStringLiteral("gfix"));
    return gefunden.isEmpty() ? QStringLiteral("/usr/bin/gfix") : gefunden;
}

QString validierungsBefund(const QString& datei, bool verwaisteSeiten)
{
    QProcess gfix;
    gfix.setProcessChannelMode(QProcess::MergedChannels);
    gfix.start(gfixProgramm(), {QStringLiteral("-v"), QStringLiteral("-full"), QStringLiteral("-user"), QStringLiteral("SYSDBA"), datei});
    if (!gfix.waitForFinished(60000))
        return QStringLiteral("gfix ist nicht fertig geworden");
    const QString befund = QString::fromLocal8Bit(gfix.readAll()).trimmed();
    if (gfix.exitStatus() != QProcess::NormalExit || gfix.exitCode() != 0)
        return befund.isEmpty() ? QStringLiteral("gfix endete mit Fehler") : befund;
    static const QRegularExpression warnung(QStringLiteral("^Number of pointer page warnings ?: ?\\d+$"));
    static const QRegularExpression verwaist(QStringLiteral("^Number of (database|index) page warnings ?: ?\\d+$"));
    for (const QString& zeile : befund.split(u'\n', Qt::SkipEmptyParts)) {
        const QString z = zeile.simplified();
        if (z != QLatin1String("Summary of validation errors") && !warnung.match(z).hasMatch()
            && !(verwaisteSeiten && verwaist.match(z).hasMatch()))
            return befund;
    }
    if (!befund.isEmpty())
        qInfo("gfix: %s", qPrintable(befund.simplified()));
    return QString();
}

QString schreiberAbschiessen(const QString& programm, const QStringList& argumente, int anzahl, int verzoegerungUs,
                             const std::function<bool(const QString&)>& zeile, int zeitlimitMs)
{
    QProcess schreiber;
    schreiber.setProcessChannelMode(QProcess::SeparateChannels);
    schreiber.start(programm, argumente);
    if (!schreiber.waitForStarted(10000))
        return schreiber.errorString();
    int gesehen = 0;
    bool getoetet = false;
    QElapsedTimer uhr;
    uhr.start();
    QByteArray rest;
    while (!getoetet) {
        if (uhr.elapsed() > zeitlimitMs || schreiber.state() != QProcess::Running) {
            schreiber.kill();
            schreiber.waitForFinished(5000);
            return QStringLiteral("Der Schreiber lief nicht wie erwartet: ") + QString::fromLocal8Bit(schreiber.readAllStandardError());
        }
        schreiber.waitForReadyRead(1000);
        rest += schreiber.readAllStandardOutput();
        qsizetype ende;
        while (!getoetet && (ende = rest.indexOf('\n')) >= 0) {
            const QString z = QString::fromLatin1(rest.left(ende));
            rest.remove(0, ende + 1);
            if (zeile(z) && ++gesehen == anzahl) {
                QThread::usleep(verzoegerungUs);
                ::kill(pid_t(schreiber.processId()), SIGKILL);
                getoetet = true;
            }
        }
    }
    if (!schreiber.waitForFinished(10000) || schreiber.exitStatus() != QProcess::CrashExit)
        return QStringLiteral("Der Schreiber endete nicht durch den Abschuss.");
    // What the writer reported before the kill reached it still counts.
    rest += schreiber.readAllStandardOutput();
    for (const QByteArray& z : rest.split('\n'))
        if (!z.isEmpty())
            zeile(QString::fromLatin1(z));
    return QString();
}

} // namespace zv::test

#include "bench/BenchHilfen.h"

#include "database/Connection.h"

#include <QDir>
#include <QFile>
#include <QSysInfo>

#include <algorithm>

#include <unistd.h>

namespace zv::bench {

double median(QVector<double> werte)
{
    if (werte.isEmpty())
        return 0;
    std::sort(werte.begin(), werte.end());
    const qsizetype mitte = werte.size() / 2;
    return werte.size() % 2 ? werte[mitte] : (werte[mitte - 1] + werte[mitte]) / 2;
}

QString prozessor()
{
    QFile f(QStringLiteral("/proc/cpuinfo"));
    if (f.open(QIODevice::ReadOnly)) {
        for (const QByteArray& zeile : f.readAll().split('\n')) {
            if (zeile.startsWith("model name"))
                return QString::fromUtf8(zeile.mid(zeile.indexOf(':') + 1)).trimmed();
        }
    }
    return QSysInfo::currentCpuArchitecture();
}

void verbinden(db::Connection& c, const QString& datei, const QString& passwort)
{
    c.setDatabaseName(datei);
    c.setUserName(QStringLiteral("SYSDBA"));
    c.setPassword(passwort);
    c.open();
}

void sperrordnerSetzen()
{
    if (::geteuid() != 0 && qEnvironmentVariableIsEmpty("FIREBIRD_LOCK")) {
        const QString sperre = QDir::temp().filePath(QStringLiteral("zelvaris-bench-fblock-%1").arg(::geteuid()));
        QDir().mkpath(sperre);
        qputenv("FIREBIRD_LOCK", QFile::encodeName(sperre));
    }
}

} // namespace zv::bench

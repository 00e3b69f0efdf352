/*
 * Answers where the program folder is from one process-wide setting, falling back to the
 * executable's folder while that setting is empty, and tells whether a test run is on.
 */
#include "platform/ProgrammOrdner.h"

#include <QCoreApplication>
#include <QStandardPaths>

namespace zv {

namespace {
QString gesetzterOrdner;
} // namespace

QString programmOrdner()
{
    QString o = gesetzterOrdner.isEmpty() ? QCoreApplication::applicationDirPath() : gesetzterOrdner;
    if (!o.endsWith(QLatin1Char('/')))
        o += QLatin1Char('/');
    return o;
}

void setzeProgrammOrdner(const QString& ordner)
{
    gesetzterOrdner = ordner;
}

bool imTestlauf()
{
    return qEnvironmentVariableIsSet("ZV_TESTLAUF") || QStandardPaths::isTestModeEnabled();
}

} // namespace zv

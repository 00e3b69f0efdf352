#include "tests/support/XlsMappen.h"

#include "tests/support/AussenLeser.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

namespace zv::test {

namespace {

QList<QStringList> csvLesen(const QString& pfad)
{
    QFile datei(pfad);
    return datei.open(QIODevice::ReadOnly) ? csvZeilen(QString::fromUtf8(datei.readAll())) : QList<QStringList>();
}

bool ausfuehren(const QString& programm, const QStringList& argumente)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(programm, argumente);
    return p.waitForFinished(300000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

} // namespace

QString pythonMitXlwt()
{
    for (const QString& python : {QStringLiteral("/usr/bin/python3"), QStandardPaths::findExecutable(QStringLiteral("python3"))}) {
        if (!python.isEmpty() && QFile::exists(python)
            && ausfuehren(python, {QStringLiteral("-c"), QStringLiteral("import xlwt")}))
            return python;
    }
    return {};
}

XlsMappen xlsMappenErzeugen(const QString& soffice, const QString& ordner)
{
    XlsMappen m;
    QDir().mkpath(ordner);
    const QString python = pythonMitXlwt();
    if (python.isEmpty()) {
        m.fehler = leserFehltText(QStringLiteral("python3 mit xlwt"), QStringLiteral("python3-xlwt"));
        return m;
    }
    if (!ausfuehren(python, {QStringLiteral(ZV_QUELLEN "/tests/support/xls_mappen.py"), ordner})) {
        m.fehler = QStringLiteral("xls_mappen.py ist gescheitert");
        return m;
    }
    m.lo = libreOfficeUmwandeln(soffice, ordner + QStringLiteral("/lo.fods"), QStringLiteral("xls"), ordner);
    m.xlwt = ordner + QStringLiteral("/xlwt.xls");
    m.xlwtKurz = ordner + QStringLiteral("/xlwt_kurz.xls");
    if (m.lo.isEmpty()) {
        m.fehler = QStringLiteral("LibreOffice hat lo.xls nicht geschrieben");
        return m;
    }
    // Cells as shown, in UTF-8.
    const QString csv = QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,true");
    for (const QString& datei : {m.lo, m.xlwt, m.xlwtKurz}) {
        const QString aus = libreOfficeUmwandeln(soffice, datei, csv, ordner + QStringLiteral("/csv"));
        m.gezeigt.insert(datei, csvLesen(aus));
        if (aus.isEmpty() || m.gezeigt.value(datei).isEmpty())
            m.fehler = QStringLiteral("LibreOffice hat %1 nicht als CSV geschrieben").arg(datei);
    }
    return m;
}

QString gezeigt(const XlsMappen& mappen, const QString& datei, int zeile, int spalte)
{
    return mappen.gezeigt.value(datei).value(zeile - 1).value(spalte - 1);
}

bool wieGezeigt(const QVariant& wert, const QString& gezeigt)
{
    switch (wert.typeId()) {
    case QMetaType::Bool:
        return gezeigt == (wert.toBool() ? QLatin1String("TRUE") : QLatin1String("FALSE"))
               || gezeigt == (wert.toBool() ? QLatin1String("1") : QLatin1String("0"));
    case QMetaType::Double:
        return gezeigt == QString::number(wert.toDouble(), 'g', 15);
    case QMetaType::QDate:
        return gezeigt == wert.toDate().toString(QStringLiteral("dd.MM.yyyy"));
    case QMetaType::QDateTime:
        return gezeigt == wert.toDateTime().toString(QStringLiteral("dd.MM.yyyy hh:mm"));
    default:
        return gezeigt == wert.toString();
    }
}

} // namespace zv::test

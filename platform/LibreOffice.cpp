#include "platform/LibreOffice.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>

namespace zv {

QString libreOfficeFinden(const QString& programm)
{
    if (programm.contains(u'/')) {
        const QFileInfo info(programm);
        return info.isFile() && info.isExecutable() ? info.absoluteFilePath() : QString();
    }
    if (!programm.isEmpty())
        return QStandardPaths::findExecutable(programm);
    for (const char* name : {"soffice", "libreoffice"}) {
        const QString pfad = QStandardPaths::findExecutable(QString::fromLatin1(name));
        if (!pfad.isEmpty())
            return pfad;
    }
    return {};
}

ProgrammLauf libreOfficeAusfuehren(const QString& programm, const QString& profilOrdner, const QStringList& argumente,
                                   int zeitlimitMs)
{
    QStringList args{QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(profilOrdner).toString(),
                     QStringLiteral("--headless"), QStringLiteral("--norestore"), QStringLiteral("--nologo")};
    args += argumente;
    return programmAusfuehren(programm, args, {}, {}, zeitlimitMs);
}

QString libreOfficeUmwandeln(const QString& programm, const QString& profilOrdner, const QString& datei,
                             const QString& ziel, const QString& ausOrdner, int zeitlimitMs, ProgrammLauf* ergebnisLauf,
                             const QString& eingabefilter)
{
    QDir().mkpath(ausOrdner);
    QStringList argumente;
    if (!eingabefilter.isEmpty())
        argumente << QStringLiteral("--infilter=") + eingabefilter;
    argumente << QStringLiteral("--convert-to") << ziel << QStringLiteral("--outdir") << ausOrdner
              << QFileInfo(datei).absoluteFilePath();
    const ProgrammLauf lauf = libreOfficeAusfuehren(programm, profilOrdner, argumente, zeitlimitMs);
    if (ergebnisLauf)
        *ergebnisLauf = lauf;
    const QString ergebnis = QDir(ausOrdner).filePath(QFileInfo(datei).completeBaseName() + u'.'
                                                      + ziel.section(u':', 0, 0));
    return lauf.erfolgreich() && QFileInfo(ergebnis).size() > 0 ? ergebnis : QString();
}

QString libreOfficeFehltText(const QString& wofuer)
{
    return QStringLiteral("LibreOffice ist nicht installiert: %1 ist nicht möglich.").arg(wofuer);
}

QString libreOfficeFehlerText(const ProgrammLauf& lauf, const QString& wofuer)
{
    if (!lauf.gestartet)
        return libreOfficeFehltText(wofuer);
    if (lauf.abgebrochen)
        return QStringLiteral("LibreOffice hat nicht rechtzeitig geantwortet: %1 wurde abgebrochen.").arg(wofuer);
    return QStringLiteral("LibreOffice meldet einen Fehler: %1 ist nicht gelungen.").arg(wofuer);
}

} // namespace zv

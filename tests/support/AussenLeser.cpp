#include "tests/support/AussenLeser.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace zv::test {

QString leserSuchen(const QString& programm)
{
    return QStandardPaths::findExecutable(programm);
}

QString leserFehltText(const QString& programm, const QString& paket)
{
    return QStringLiteral("%1 fehlt: Paket %2 installieren (scripts/install-deps).").arg(programm, paket);
}

bool imCi()
{
    return qEnvironmentVariableIsSet("CI");
}

QStringList libreOfficeUmwandeln(const QString& soffice, const QStringList& dateien, const QString& ziel,
                                 const QString& ausOrdner, const QString& eingabefilter)
{
    QDir().mkpath(ausOrdner);
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    p.setProcessEnvironment(env);
    // One profile per test: beside the output folder, in the test's own
    // temporary folder, shared by the test's conversions.
    const QString profil = QFileInfo(ausOrdner).absolutePath() + QStringLiteral("/.lo-profil");
    QStringList args{QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(profil).toString(),
                     QStringLiteral("--headless"), QStringLiteral("--norestore")};
    if (!eingabefilter.isEmpty())
        args << QStringLiteral("--infilter=") + eingabefilter;
    args << QStringLiteral("--convert-to") << ziel << QStringLiteral("--outdir") << ausOrdner << dateien;
    p.start(soffice, args);
    if (!p.waitForFinished(180000 + 60000 * int(dateien.size() - 1)) || p.exitStatus() != QProcess::NormalExit) {
        p.kill();
        p.waitForFinished();
        return QStringList(dateien.size(), QString());
    }
    const QString endung = ziel.section(QLatin1Char(':'), 0, 0);
    QStringList ergebnis;
    for (const QString& datei : dateien) {
        const QString aus = QDir(ausOrdner).filePath(QFileInfo(datei).completeBaseName() + u'.' + endung);
        ergebnis << (QFileInfo::exists(aus) ? aus : QString());
    }
    return ergebnis;
}

QString libreOfficeUmwandeln(const QString& soffice, const QString& datei, const QString& ziel, const QString& ausOrdner,
                             const QString& eingabefilter)
{
    return libreOfficeUmwandeln(soffice, QStringList{datei}, ziel, ausOrdner, eingabefilter).constFirst();
}

QList<QStringList> csvZeilen(const QString& text)
{
    QList<QStringList> zeilen;
    QStringList zeile;
    QString feld;
    bool inQuotes = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (inQuotes) {
            if (c == QLatin1Char('"') && i + 1 < text.size() && text[i + 1] == QLatin1Char('"')) {
                feld += c;
                ++i;
            } else if (c == QLatin1Char('"')) {
                inQuotes = false;
            } else {
                feld += c;
            }
        } else if (c == QLatin1Char('"')) {
            inQuotes = true;
        } else if (c == QLatin1Char(',')) {
            zeile.append(feld);
            feld.clear();
        } else if (c == QLatin1Char('\n')) {
            zeile.append(feld);
            zeilen.append(zeile);
            zeile.clear();
            feld.clear();
        } else if (c != QLatin1Char('\r')) {
            feld += c;
        }
    }
    if (!feld.isEmpty() || !zeile.isEmpty()) {
        zeile.append(feld);
        zeilen.append(zeile);
    }
    return zeilen;
}

QString ghostscriptText(const QString& gs, const QString& datei)
{
    QProcess p;
    p.start(gs, {QStringLiteral("-q"), QStringLiteral("-dNOPAUSE"), QStringLiteral("-dBATCH"), QStringLiteral("-dSAFER"),
                 QStringLiteral("-sDEVICE=txtwrite"), QStringLiteral("-sOutputFile=-"), datei});
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

QStringList pdfSeiten(const QString& pdftotext, const QString& datei)
{
    QProcess p;
    p.start(pdftotext, {QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8"), datei,
                        QStringLiteral("-")});
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return {};
    QStringList seiten;
    for (const QString& seite : QString::fromUtf8(p.readAllStandardOutput()).split(u'\f')) {
        QStringList zeilen;
        for (const QString& z : seite.split(u'\n'))
            zeilen << z.simplified();
        seiten << zeilen.join(u'\n');
    }
    if (!seiten.isEmpty() && seiten.last().trimmed().isEmpty())
        seiten.removeLast();
    return seiten;
}

} // namespace zv::test

/*
 * Runs external programs, tells files that execute from files that are shown, finds paths despite
 * differences in case, and opens URLs. The functions for programs and paths keep no state between
 * calls. Opening goes through shell(), which picks the installed service or else the desktop one,
 * so callers need not know which of them answers.
 */
#include "platform/Shell.h"

#include <QDesktopServices>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QTimer>

#include <array>

#include <signal.h>
#include <unistd.h>

namespace zv {

ProgrammLauf programmAusfuehren(const QString& programm, const QStringList& argumente, const QByteArray& eingabe,
                                const QString& arbeitsordner, int zeitlimitMs, QByteArray* ausgabe)
{
    ProgrammLauf lauf;
    QProcess prozess;
    prozess.setProgram(programm);
    prozess.setArguments(argumente);
    if (!arbeitsordner.isEmpty())
        prozess.setWorkingDirectory(arbeitsordner);
    if (ausgabe) {
        prozess.setProcessChannelMode(QProcess::MergedChannels);
        // Merged channels deliver standard error through standard output too, so this one reader
        // gets both.
        QObject::connect(&prozess, &QProcess::readyReadStandardOutput, &prozess,
                         [&] { ausgabe->append(prozess.readAllStandardOutput()); });
    } else {
        prozess.setStandardOutputFile(QProcess::nullDevice());
        prozess.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    }

    // The program leads a process group of its own, so that a time-out ends
    // what it started too (a launcher script leaves its worker otherwise).
    prozess.setChildProcessModifier([] { ::setpgid(0, 0); });

    QEventLoop schleife;
    QObject::connect(&prozess, &QProcess::finished, &schleife, &QEventLoop::quit);
    prozess.start();
    if (!prozess.waitForStarted(-1)) {
        lauf.fehler = prozess.error();
        return lauf;
    }
    lauf.gestartet = true;
    if (!eingabe.isEmpty())
        prozess.write(eingabe);
    // Closes once the buffered input is written, and also when there is none: a program that reads
    // to the end of its input would otherwise wait forever.
    prozess.closeWriteChannel();
    QTimer zeitlimit;
    zeitlimit.setSingleShot(true);
    QObject::connect(&zeitlimit, &QTimer::timeout, &prozess, [&] {
        lauf.abgebrochen = true;
        // A negative pid addresses the whole process group. processId() is 0 once the program has
        // ended, and kill(0) would hit the caller's own group, hence the check.
        if (const qint64 pid = prozess.processId(); pid > 0)
            ::kill(-pid_t(pid), SIGKILL);
        prozess.kill();
    });
    // Counted from the successful start; 0 fires as soon as the loop runs.
    if (zeitlimitMs >= 0)
        zeitlimit.start(zeitlimitMs);
    // If the program has already ended, its finished signal is past; quit() does nothing to a loop
    // not yet running, so exec() would never return.
    if (prozess.state() != QProcess::NotRunning)
        schleife.exec();
    // Takes output still buffered after the last readyRead signal.
    if (ausgabe)
        ausgabe->append(prozess.readAllStandardOutput());
    lauf.abgestuerzt = prozess.exitStatus() == QProcess::CrashExit;
    lauf.exitCode = prozess.exitCode();
    return lauf;
}

bool programmStarten(const QString& programm, const QStringList& argumente, const QString& arbeitsordner)
{
    return QProcess::startDetached(programm, argumente, arbeitsordner);
}

bool istAusfuehrbareDatei(const QString& pfad)
{
    const QFileInfo info(pfad);
    if (!info.isFile())
        return false;

    QFile datei(pfad);
    if (datei.open(QIODevice::ReadOnly)) {
        const QByteArray anfang = datei.read(4);
        // The first literal is split because "\x7fELF" would read the E as another hex digit.
        if (anfang.startsWith("\x7f" "ELF") || anfang.startsWith("#!") || anfang.startsWith("MZ"))
            return true;
    }

    // Types whose desktop handler runs the file instead of showing it.
    static constexpr std::array kAusfuehrbar = {
        "application/x-executable",  "application/x-pie-executable", "application/x-sharedlib",
        "application/x-shellscript", "application/x-desktop",        "application/x-ms-dos-executable",
        "application/x-msdownload",  "application/x-msi",            "application/x-ms-shortcut",
        "application/x-bat",         "application/x-perl",           "text/x-python",
        "text/x-python3",            "application/x-ruby",           "application/x-php",
        "application/x-java-archive", "application/vnd.appimage",    "application/x-csh",
        "application/x-ms-ne-executable",
    };
    const QMimeDatabase db;
    // Name and content are both consulted, so a telling suffix or telling content is enough by
    // itself.
    QList<QMimeType> typen = db.mimeTypesForFileName(info.fileName());
    typen.append(db.mimeTypeForFile(info, QMimeDatabase::MatchContent));
    for (const QMimeType& typ : typen) {
        for (const char* name : kAusfuehrbar) {
            // inherits() also holds for the type itself, and catches derived types that are not in
            // the table.
            if (typ.inherits(QLatin1String(name)))
                return true;
        }
    }
    return false;
}

QString vorhandenerPfad(const QString& pfad)
{
    if (pfad.isEmpty() || QFileInfo::exists(pfad))
        return pfad;
    // From here on the path is absolute, so a relative argument found by its case comes back
    // absolute.
    const QString absolut = QDir::cleanPath(QDir::current().absoluteFilePath(pfad));
    const QStringList teile = absolut.split(u'/', Qt::SkipEmptyParts);
    QString gefunden = QStringLiteral("/");
    for (const QString& teil : teile) {
        const QDir ordner(gefunden);
        QString passend;
        // An exact match wins over entries that differ in case. With only "/srv/Daten/brief.txt"
        // on disk, "/srv/daten/BRIEF.TXT" keeps "srv", then takes "Daten" and "brief.txt" from the
        // listings.
        if (ordner.exists(teil)) {
            passend = teil;
        } else {
            const QStringList eintraege = ordner.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
            for (const QString& eintrag : eintraege) {
                if (eintrag.compare(teil, Qt::CaseInsensitive) == 0) {
                    passend = eintrag;
                    break;
                }
            }
        }
        if (passend.isEmpty())
            return pfad;
        gefunden = ordner.filePath(passend);
    }
    return gefunden;
}

ShellDienst::~ShellDienst() = default;

ShellDienst& shell()
{
    // Asked anew at each call, so installing or removing a service takes effect at once.
    static SystemShell system;
    ShellDienst* installiert = ShellDienst::installed();
    return installiert ? *installiert : system;
}

bool SystemShell::oeffnen(const QUrl& url)
{
    return QDesktopServices::openUrl(url);
}

bool AufzeichnendeShell::oeffnen(const QUrl& url)
{
    geoeffnet.append(url);
    return ergebnis;
}

} // namespace zv

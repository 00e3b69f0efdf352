// Writing the mail job file for the outside mail program with message texts
// of N lines: time per job file (the window waits for it).

#include "core/HauptDM.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>

using namespace zv;

// Times only the writing of the job file, for texts of 100 to 32000 lines. Building the text and
// obtaining the path happen before the clock starts, and the file size is read after it stops.
// Each size is measured once, in whole milliseconds, and a failed write is marked in its row
// without changing the exit code.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir ordner;
    std::printf("Mail job file (%s build)\n", ZV_BUILD_TYPE);
    std::printf("%10s %12s %12s\n", "lines", "ms", "bytes");
    for (const int zeilen : {100, 2000, 8000, 32000}) {
        QString text;
        for (int i = 0; i < zeilen; ++i)
            text += QStringLiteral("Zeile %1 der Nachricht mit Umlauten äöü und etwas Text dazu\r\n").arg(i + 1);
        const QString pfad = THauptDM::_Auftragsdatei_Anlegen(ordner.path(), QDateTime::currentDateTime());
        QElapsedTimer uhr;
        uhr.start();
        const bool ok = THauptDM::_Auftragsdatei_Schreiben(pfad, QStringLiteral("Betreff"), text, QStringLiteral("Gruß"),
                                                           QStringLiteral("/tmp/a.pdf"), QString(),
                                                           QStringLiteral("kunde@example.de"));
        const qint64 ms = uhr.elapsed();
        std::printf("%10d %12lld %12lld%s\n", zeilen, ms, static_cast<long long>(QFileInfo(pfad).size()),
                    ok ? "" : "  (failed)");
        // Shows each finished row at once, even when output is piped and therefore buffered.
        std::fflush(stdout);
        QFile::remove(pfad);
    }
    return 0;
}

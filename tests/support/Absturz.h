#pragma once

#include <QFileInfo>
#include <QString>
#include <QStringList>

#include <functional>

// In a test function: skips the test when gfix is missing, or fails it
// when the environment variable CI is set.
#define ZV_GFIX_ERFORDERLICH()                                                                                                    \
    do {                                                                                                                          \
        if (!QFileInfo(zv::test::gfixProgramm()).isExecutable()) {                                                                \
            if (qEnvironmentVariableIsSet("CI"))                                                                                  \
                QFAIL("gfix fehlt (Paket firebird3.0-utils).");                                                                   \
            QSKIP("gfix fehlt (Paket firebird3.0-utils).");                                                                       \
        }                                                                                                                         \
    } while (false)

namespace zv::test {

// The engine's validation program (gfix), found on the path or at its usual place.
QString gfixProgramm();

// Runs "gfix -v -full" on a database file. Empty when it is clean; else what
// gfix reported. A warning that a pointer page's free-space hint disagrees
// with its data page counts as clean: that is what the engine's careful
// write order leaves after a kill, and validation repairs the hint. With
// `verwaisteSeiten` warnings of orphan data and index pages count as clean
// too: pages a killed transaction had allocated (large inserts and blobs, an
// index page split) that nothing points to yet; space, not data, is lost.
// Errors never count as clean.
QString validierungsBefund(const QString& datei, bool verwaisteSeiten = false);

// Starts a writer program and reads its report, one line at a time; `zeile`
// gets each line and says whether it counts. After the `anzahl`-th counted
// line it waits `verzoegerungUs` microseconds and kills the writer with
// SIGKILL; the lines the writer wrote before the kill reached it are handed
// to `zeile` as well. Empty when the writer was killed so; else what went
// wrong (it ended by itself, or did not get so far within `zeitlimitMs`).
QString schreiberAbschiessen(const QString& programm, const QStringList& argumente, int anzahl, int verzoegerungUs,
                             const std::function<bool(const QString&)>& zeile, int zeitlimitMs);

} // namespace zv::test

#pragma once

#include "platform/Installierbar.h"

#include <QByteArray>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QUrl>

namespace zv {

struct ProgrammLauf
{
    bool gestartet = false;
    QProcess::ProcessError fehler = QProcess::UnknownError; // when not started
    bool abgestuerzt = false;
    bool abgebrochen = false; // ended after the time limit
    int exitCode = -1;

    bool erfolgreich() const { return gestartet && !abgestuerzt && exitCode == 0; }
};

// Runs a program with an argument list (never through a shell), writes
// `eingabe` to its standard input and waits for its end; the event loop keeps
// running meanwhile, so the program stays responsive. A program still running
// after `zeitlimitMs` (when not negative) is killed. With `ausgabe`, the
// program's standard output and error go there, else they are not kept.
ProgrammLauf programmAusfuehren(const QString& programm, const QStringList& argumente,
                                const QByteArray& eingabe = {}, const QString& arbeitsordner = {},
                                int zeitlimitMs = -1, QByteArray* ausgabe = nullptr);

// Starts a program with an argument list and does not wait for it.
bool programmStarten(const QString& programm, const QStringList& argumente, const QString& arbeitsordner = {});

// A file that runs code when it is "opened": a native program, a script with
// "#!", or a launcher or script type by name or content (.desktop, .sh, .exe,
// .jar, ...). Such files are never opened on behalf of data.
bool istAusfuehrbareDatei(const QString& pfad);

// The path as it exists on disk when it differs from the given one only in
// case (settings written for a system that ignores case); otherwise the given
// path unchanged.
QString vorhandenerPfad(const QString& pfad);

// Opens documents, folders and web addresses with the desktop's program for
// them. shell() returns the installed service; tests install AufzeichnendeShell.
class ShellDienst : public Installierbar<ShellDienst>
{
public:
    ShellDienst() = default;
    virtual ~ShellDienst();
    ShellDienst(const ShellDienst&) = delete;
    ShellDienst& operator=(const ShellDienst&) = delete;

    // False when the desktop has no program for it.
    virtual bool oeffnen(const QUrl& url) = 0;
};

ShellDienst& shell();

// QDesktopServices::openUrl.
class SystemShell final : public ShellDienst
{
public:
    bool oeffnen(const QUrl& url) override;
};

// Test double: installs itself, records what would have been opened and
// answers with `ergebnis`.
class AufzeichnendeShell final : public ShellDienst
{
public:
    bool oeffnen(const QUrl& url) override;

    QList<QUrl> geoeffnet;
    bool ergebnis = true;

private:
    Installation<ShellDienst> m_installation{this};
};

} // namespace zv

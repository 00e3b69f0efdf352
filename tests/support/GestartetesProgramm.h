#pragma once

#include "core/programm/Programmblock.h"
#include "platform/Prompt.h"
#include "tests/support/TestUmgebung.h"

#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>

namespace zv::test {

// The program started in-process on a fresh database: a test folder, the
// scripted prompts, a fixture loaded before the start and the program block.
// The default responder records error windows as "routine: text" and other
// windows by object name; windows other than error windows then go to
// `weiter` when set, else they close with Rejected.
class GestartetesProgramm
{
public:
    GestartetesProgramm();
    GestartetesProgramm(const GestartetesProgramm&) = delete;
    GestartetesProgramm& operator=(const GestartetesProgramm&) = delete;

    // Writes the ini, copies the database and runs the statements on a
    // connection of its own, committed; false when the database is missing.
    bool anlegen(const QStringList& fixture, const QString& passwort = QStringLiteral("masterkey"), int kdnr = 4711);
    template <std::size_t N>
    bool anlegen(const char* const (&fixture)[N], const QString& passwort = QStringLiteral("masterkey"), int kdnr = 4711)
    {
        return anlegen(saetze(fixture), passwort, kdnr);
    }

    // Starts the program block; the prompts recorded so far are dropped.
    bool starten(const QStringList& argumente = {QStringLiteral("/UAdmin")});

    QString datei() const;

    // One statement on the program's connection and main transaction,
    // committed retaining.
    static void ausfuehren(const QString& sql);
    // The first value as the program's main transaction sees it (posted rows too).
    static QVariant gesehen(const QString& sql);
    // The first value in a transaction of its own on the program's connection.
    static QVariant gespeichert(const QString& sql);
    // The first value on a connection of its own: only committed rows.
    QVariant gelesen(const QString& sql) const;

    template <std::size_t N>
    static QStringList saetze(const char* const (&sql)[N])
    {
        QStringList s;
        for (const char* satz : sql)
            s << QString::fromUtf8(satz);
        return s;
    }

    // Destroyed in reverse order: the program first, the folder last.
    TestUmgebung umgebung;
    ScriptedPrompts prompts;
    QStringList fenster;
    std::function<int(QDialog&)> weiter;
    std::unique_ptr<Programmblock> programm;
};

} // namespace zv::test

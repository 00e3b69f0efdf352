#pragma once

#include <QString>
#include <QTemporaryDir>

namespace zv::test {

// A temporary folder per test that is the program folder while it lives, with
// the per-user registry redirected into it, and a writer for a test Zelvaris.ini.
class TestUmgebung
{
public:
    TestUmgebung();
    ~TestUmgebung();
    TestUmgebung(const TestUmgebung&) = delete;
    TestUmgebung& operator=(const TestUmgebung&) = delete;

    QString pfad(const QString& relativ = {}) const;
    bool gueltig() const { return m_dir.isValid(); }

    // Writes Zelvaris.ini with customer number, scrambled password and
    // Hauptfenster/Willkommen=0 (no welcome window after the login); extra
    // lines ("Section/Key=Value") are added as given.
    void schreibeIni(int kdnr, const QString& passwort, const QStringList& weitere = {});

    // Copies the template database to Daten/Zelvaris.fdb (readable by its
    // owner only) as the program's local database; its path, "" on failure.
    QString datenbankAnlegen() const;

private:
    QTemporaryDir m_dir;
    QString m_alteRegistry;
};

} // namespace zv::test

#pragma once

#include "database/Connection.h"
#include "database/Transaction.h"

#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace zv::test {

// A fresh copy of the template database in a temporary folder, with an open
// connection and one transaction (read committed, no wait), for one test.
class TestDatenbank
{
public:
    TestDatenbank();
    ~TestDatenbank();

    QString pfad() const { return m_pfad; }
    QString ordner() const { return m_dir.path(); }
    db::Connection& verbindung() { return *m_verbindung; }
    db::Transaction& transaktion() { return *m_transaktion; }

    // Runs one statement on the transaction of the test.
    void ausfuehren(const QString& sql);
    // First column of the first row, NULL when there is none.
    QVariant wert(const QString& sql);

    // The template built from the schema, created on first use when the
    // test run has not built it yet.
    static QString vorlage();
    // Runs one statement with one parameter :T on a database file and commits.
    static void ausfuehrenIn(const QString& datei, const QString& sql, const QVariant& wert);
    // First column of the first row read on a connection of its own to a
    // database file, NULL when there is none.
    static QVariant wertIn(const QString& datei, const QString& sql);

private:
    QTemporaryDir m_dir;
    QString m_pfad;
    std::unique_ptr<db::Connection> m_verbindung;
    std::unique_ptr<db::Transaction> m_transaktion;
};

} // namespace zv::test

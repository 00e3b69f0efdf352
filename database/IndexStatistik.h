#pragma once

#include <QObject>
#include <QString>

#include <atomic>
#include <memory>

namespace zv::db {

class Connection;

// Keeps the engine's index selectivities current. The engine plans with the
// selectivity an index had when it was built or last recomputed; the schema
// builds every index on an empty table, so a filled database is planned as if
// it were empty until the selectivities are recomputed (a filter that takes
// 0.5 s with current figures took 90 s without).
//
// aktualisieren() is the one routine for every road that fills a database in
// bulk: the setup tool, the data generator, imports and bulk runs call it when
// they are done. The program start calls pflegen(), which recomputes in the
// background when it is due.
class IndexStatistik
{
public:
    // A table counts as grown when it holds more than a tenth more rows than
    // at the last recomputation, and at least this many rows more.
    static constexpr qint64 kMindestZuwachs = 100;

    struct Ergebnis
    {
        int indizes = 0;         // indexes recomputed
        bool verweigert = false; // the user may not alter indexes: nothing done
        bool abgebrochen = false; // stopped from outside before the end
    };

    // Recomputes every active index of the user tables, one index per
    // transaction, then records the time and each table's row count in
    // INDEXSTATISTIK. Index and table names come from the system tables and are
    // quoted as identifiers. A refusal for lack of rights (server mode, user
    // not owner) ends it quietly with verweigert set. stop, when given, is
    // checked between the steps.
    static Ergebnis aktualisieren(Connection& verbindung, const std::atomic_bool* stop = nullptr);

    // True when the selectivities were never recorded, the last recomputation
    // is older than a day, or a table has grown since (kMindestZuwachs). The
    // growth of a table is read from its generator GEN_<table> (keys handed
    // out since), so the check does not scan the tables; a table without one
    // is counted.
    static bool faellig(Connection& verbindung);

    // For the program start: checks and, when due, recomputes on a worker
    // thread with an attachment of its own (same database, user and password as
    // vorlage), so the windows never wait for it. The returned object belongs
    // to besitzer; destroying it stops the work and waits for the thread.
    static QObject* pflegen(const Connection& vorlage, QObject* besitzer);

    // Quotes a name from the system tables as an SQL identifier.
    static QString bezeichner(const QString& name);
};

} // namespace zv::db

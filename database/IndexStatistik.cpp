/*
 * Recomputes the statistics of the active user indexes and decides when this is worth doing. A
 * worker with its own connection and thread first asks faellig(), which compares the table
 * INDEXSTATISTIK with the present state, and then runs aktualisieren() if needed. That function
 * works index by index and finally records row counts and generator values, on which the next
 * comparison rests. Stopping works on two levels: a flag is polled between statements, and
 * destroying the worker also cancels the statement that is running.
 */
#include "database/IndexStatistik.h"

#include "database/Connection.h"
#include "database/DatabaseError.h"
#include "database/FbApi.h"
#include "database/Query.h"
#include "database/Transaction.h"

#include <QElapsedTimer>
#include <QHash>
#include <QLoggingCategory>
#include <QStringList>

#include <mutex>
#include <thread>

namespace zv::db {

namespace {

Q_LOGGING_CATEGORY(lcStatistik, "zv.datenbank.indexstatistik")

// No permission (the engine's isc_no_priv), "Table unknown" and "Column
// unknown": the last two mean a database whose record is older than this layout.
constexpr long kKeinRecht = 335544352;
constexpr long kTabelleUnbekannt = 335544580;
constexpr long kSpalteUnbekannt = 335544578;
constexpr long kAbgebrochen = 335544794; // operation was cancelled

// Active indexes of the user tables (constraint indexes included).
const QString kIndizes = QStringLiteral(
    "select trim(I.RDB$INDEX_NAME) from RDB$INDICES I "
    "join RDB$RELATIONS R on R.RDB$RELATION_NAME = I.RDB$RELATION_NAME "
    "where coalesce(R.RDB$SYSTEM_FLAG, 0) = 0 and R.RDB$VIEW_BLR is null "
    "and coalesce(I.RDB$INDEX_INACTIVE, 0) = 0 "
    "order by I.RDB$RELATION_NAME, I.RDB$INDEX_NAME");

// Tables whose growth is watched: the user tables with indexes, but not the
// record of the recomputation itself.
const QString kTabellen = QStringLiteral(
    "select distinct trim(I.RDB$RELATION_NAME) from RDB$INDICES I "
    "join RDB$RELATIONS R on R.RDB$RELATION_NAME = I.RDB$RELATION_NAME "
    "where coalesce(R.RDB$SYSTEM_FLAG, 0) = 0 and R.RDB$VIEW_BLR is null "
    "and I.RDB$RELATION_NAME <> 'INDEXSTATISTIK'");

// Returns the first column of all rows. The queries trim the names, because the system tables may
// pad them with blanks.
QStringList namen(Connection& verbindung, Transaction& tr, const QString& sql)
{
    Query q(&verbindung, &tr);
    q.setSql(sql);
    q.exec();
    QStringList liste;
    while (q.next())
        liste << q.value(0).toString();
    return liste;
}

// Counts table by table, which reads each one in full. After a stop the result holds only the
// tables counted so far, so the caller must test the flag before using it as complete.
QHash<QString, qint64> zeilenzahlen(Connection& verbindung, Transaction& tr, const std::atomic_bool* stop)
{
    QHash<QString, qint64> zahlen;
    for (const QString& tabelle : namen(verbindung, tr, kTabellen)) {
        if (stop && *stop)
            break;
        Query q(&verbindung, &tr);
        // A table name cannot be a statement parameter, so it goes into the text as a quoted
        // identifier.
        q.setSql(QStringLiteral("select count(*) from %1").arg(IndexStatistik::bezeichner(tabelle)));
        q.exec();
        zahlen.insert(tabelle, q.next() ? q.value(0).toLongLong() : 0);
    }
    return zahlen;
}

// The value of each table's generator GEN_<table> (every table of the schema
// draws its keys from one): how many keys were handed out grows at least as
// fast as the table, and reading it costs nothing, unlike counting the rows.
QHash<QString, qint64> schluesselstaende(Connection& verbindung, Transaction& tr)
{
    QHash<QString, qint64> staende;
    const QStringList generatoren = namen(verbindung, tr,
        QStringLiteral("select trim(RDB$GENERATOR_NAME) from RDB$GENERATORS where coalesce(RDB$SYSTEM_FLAG, 0) = 0"));
    for (const QString& tabelle : namen(verbindung, tr, kTabellen)) {
        const QString generator = QStringLiteral("GEN_") + tabelle;
        // Left out rather than entered as 0, so that callers can tell a table without a generator
        // from one whose generator stands at 0.
        if (!generatoren.contains(generator))
            continue;
        Query q(&verbindung, &tr);
        // A step of 0 reads the generator without moving it, and RDB$DATABASE has exactly one row.
        q.setSql(QStringLiteral("select gen_id(%1, 0) from RDB$DATABASE").arg(IndexStatistik::bezeichner(generator)));
        q.exec();
        if (q.next())
            staende.insert(tabelle, q.value(0).toLongLong());
    }
    return staende;
}

// Without a flag the work cannot be stopped this way.
bool gestoppt(const std::atomic_bool* stop)
{
    return stop && stop->load();
}

} // namespace

// Quoting keeps the name exactly as the system tables store it, including case and reserved words.
// Inner quotes are doubled: A"B becomes "A""B".
QString IndexStatistik::bezeichner(const QString& name)
{
    QString n = name.trimmed();
    n.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + n + QLatin1Char('"');
}

IndexStatistik::Ergebnis IndexStatistik::aktualisieren(Connection& verbindung, const std::atomic_bool* stop)
{
    Ergebnis ergebnis;
    QElapsedTimer uhr;
    uhr.start();
    // Work that is not committed on purpose is rolled back with tr.
    Transaction tr(&verbindung);
    const QStringList indizes = namen(verbindung, tr, kIndizes);
    tr.commit();
    for (const QString& index : indizes) {
        if (gestoppt(stop)) {
            ergebnis.abgebrochen = true;
            return ergebnis;
        }
        try {
            verbindung.executeImmediate(QStringLiteral("set statistics index %1").arg(bezeichner(index)), &tr);
            // Committed one by one, so that the indexes finished before a stop or an error keep
            // their new statistics.
            tr.commit();
        } catch (const DatabaseError& e) {
            if (tr.isActive())
                tr.rollback();
            // A missing right on one index ends the whole run. It is reported in the result and
            // not thrown; other errors, a cancelled statement among them, go on to the caller.
            if (e.hasCode(kKeinRecht)) {
                qCInfo(lcStatistik) << "Indexstatistik nicht aktualisiert, keine Berechtigung:" << e.message();
                ergebnis.verweigert = true;
                return ergebnis;
            }
            throw;
        }
        ++ergebnis.indizes;
    }

    // What the tables held at this recomputation, for the next check of growth.
    const QHash<QString, qint64> staende = schluesselstaende(verbindung, tr);
    const QHash<QString, qint64> zahlen = zeilenzahlen(verbindung, tr, stop);
    // The counts may be incomplete here. Returning before the update leaves the earlier record as
    // it was.
    if (gestoppt(stop)) {
        ergebnis.abgebrochen = true;
        return ergebnis;
    }
    try {
        Query q(&verbindung, &tr);
        q.setSql(QStringLiteral("update or insert into INDEXSTATISTIK (TABELLE, ZEILEN, SCHLUESSEL, ZEITPUNKT) "
                                "values (:TABELLE, :ZEILEN, :SCHLUESSEL, current_timestamp) matching (TABELLE)"));
        // Prepared once and then executed for each table with new parameters.
        q.prepare();
        for (auto it = zahlen.cbegin(); it != zahlen.cend(); ++it) {
            q.setParam(QStringLiteral("TABELLE"), it.key());
            q.setParam(QStringLiteral("ZEILEN"), it.value());
            // Null marks a table without a generator, which faellig() then has to count.
            q.setParam(QStringLiteral("SCHLUESSEL"), staende.contains(it.key()) ? QVariant(staende.value(it.key())) : QVariant());
            q.exec();
        }
        tr.commit();
    } catch (const DatabaseError& e) {
        if (tr.isActive())
            tr.rollback();
        // A database made before the record existed, or a user who may not write it.
        if (!e.hasCode(kTabelleUnbekannt) && !e.hasCode(kSpalteUnbekannt) && !e.hasCode(kKeinRecht))
            throw;
        // The new statistics are already committed by now, so a record that cannot be written does
        // not make the run fail.
        qCInfo(lcStatistik) << "Stand der Indexstatistik nicht gespeichert:" << e.message();
    }
    qCInfo(lcStatistik) << "Indexstatistik aktualisiert:" << ergebnis.indizes << "Indizes in" << uhr.elapsed() << "ms";
    return ergebnis;
}

// Goes from cheap to costly: a missing, empty or outdated record is due at once, then the
// generators are compared, and rows are counted only where a table has no usable generator value.
bool IndexStatistik::faellig(Connection& verbindung)
{
    Transaction tr(&verbindung);
    tr.setReadOnly(true);
    struct Stand
    {
        qint64 zeilen = 0;
        QVariant schluessel;
    };
    QHash<QString, Stand> alt;
    try {
        Query q(&verbindung, &tr);
        q.setSql(QStringLiteral("select TABELLE, ZEILEN, SCHLUESSEL, "
                                "iif(ZEITPUNKT is null or ZEITPUNKT < dateadd(-1 day to current_timestamp), 1, 0) "
                                "from INDEXSTATISTIK"));
        q.exec();
        while (q.next()) {
            // The age is worked out in the statement, so the database's clock both sets and checks
            // the time. One row older than a day is enough.
            if (q.value(3).toInt() != 0)
                return true;
            alt.insert(q.value(0).toString(), {q.value(1).toLongLong(), q.value(2)});
        }
    } catch (const DatabaseError& e) {
        if (e.hasCode(kTabelleUnbekannt) || e.hasCode(kSpalteUnbekannt))
            return true;
        throw;
    }
    if (alt.isEmpty())
        return true;
    // Growth must reach kMindestZuwachs and also exceed a tenth of the former rows. With 5000 rows
    // before, 500 is not enough and 501 is, if the minimum allows it.
    auto gewachsen = [](qint64 zuwachs, qint64 vorher) { return zuwachs >= kMindestZuwachs && zuwachs * 10 > vorher; };

    // Growth from the generators; tables without one (or never recorded) are counted.
    const QHash<QString, qint64> staende = schluesselstaende(verbindung, tr);
    bool zaehlen = false;
    for (const QString& tabelle : namen(verbindung, tr, kTabellen)) {
        const auto vorher = alt.constFind(tabelle);
        if (vorher == alt.constEnd() || vorher->schluessel.isNull() || !staende.contains(tabelle)) {
            // Only noted here, because a later table may still settle the question through its
            // generator and save the counting.
            zaehlen = true;
            continue;
        }
        // Keys handed out since the record are set against the rows recorded then. At 20000 rows,
        // a generator that went from 50000 to 52500 gives 25000 > 20000, which is due if the
        // minimum is reached.
        if (gewachsen(staende.value(tabelle) - vorher->schluessel.toLongLong(), vorher->zeilen))
            return true;
    }
    if (!zaehlen)
        return false;
    const QHash<QString, qint64> jetzt = zeilenzahlen(verbindung, tr, nullptr);
    for (auto it = jetzt.cbegin(); it != jetzt.cend(); ++it) {
        const auto vorher = alt.constFind(it.key());
        // All tables were counted, but those already judged by their generator are passed over. A
        // table not in the record is compared with 0 rows, so there only the minimum decides.
        if ((vorher == alt.constEnd() || vorher->schluessel.isNull() || !staende.contains(it.key()))
            && gewachsen(it.value() - (vorher == alt.constEnd() ? 0 : vorher->zeilen), vorher == alt.constEnd() ? 0 : vorher->zeilen))
            return true;
    }
    return false;
}

namespace {

// The worker of pflegen(): its own attachment on its own thread. Destroying
// it cancels a running statement and waits for the thread.
class Pflege : public QObject
{
public:
    // Copies the login data on the calling thread, so that the worker does not touch the given
    // connection.
    Pflege(const Connection& vorlage, QObject* besitzer)
        : QObject(besitzer)
        , m_datenbank(vorlage.databaseName())
        , m_benutzer(vorlage.userName())
        , m_passwort(vorlage.password())
        , m_zeichensatz(vorlage.characterSet())
    {
        setObjectName(QStringLiteral("IndexStatistikPflege"));
        // Started last, when the members that laufen() uses are all initialised.
        m_thread = std::thread([this] { laufen(); });
    }

    ~Pflege() override
    {
        // Set before the cancel, so that the work also ends when the cancel falls between two
        // statements.
        m_stop = true;
        {
            // While this lock is held, laufen() cannot clear the pointer and go on to close the
            // connection that is being cancelled.
            std::lock_guard<std::mutex> sperre(m_mutex);
            if (m_verbindung && m_verbindung->isConnected()) {
                fb::Status status;
                try {
                    m_verbindung->attachment()->cancelOperation(&status, fb_cancel_raise);
                } catch (const Firebird::FbException&) {
                    // Nothing running at this moment: the stop flag ends the work.
                }
            }
        }
        // Joined outside the lock: laufen() needs the mutex to finish, and holding it here would
        // block both threads.
        if (m_thread.joinable())
            m_thread.join();
    }

private:
    void laufen()
    {
        try {
            Connection verbindung;
            verbindung.setDatabaseName(m_datenbank);
            verbindung.setUserName(m_benutzer);
            verbindung.setPassword(m_passwort);
            verbindung.setCharacterSet(m_zeichensatz);
            verbindung.open();
            {
                std::lock_guard<std::mutex> sperre(m_mutex);
                // Published only once the connection is open, so the destructor can cancel from
                // here on.
                m_verbindung = &verbindung;
            }
            // Has its own handler, so that a database error in the work still reaches the step
            // that clears the pointer before the connection closes.
            try {
                if (!m_stop && IndexStatistik::faellig(verbindung))
                    IndexStatistik::aktualisieren(verbindung, &m_stop);
                else
                    qCDebug(lcStatistik) << "Indexstatistik aktuell";
            } catch (const DatabaseError& e) {
                // A cancelled statement is the expected end when the worker is destroyed and is
                // not logged.
                if (!e.hasCode(kAbgebrochen))
                    qCInfo(lcStatistik) << "Indexstatistik nicht aktualisiert:" << e.message();
            }
            {
                std::lock_guard<std::mutex> sperre(m_mutex);
                m_verbindung = nullptr;
            }
            verbindung.close();
        } catch (const DatabaseError& e) {
            // An exception that left the thread function would end the program, so a failed open
            // is only logged.
            qCInfo(lcStatistik) << "Indexstatistik nicht geprüft:" << e.message();
        }
    }

    const QString m_datenbank;
    const QString m_benutzer;
    const QString m_passwort;
    const QString m_zeichensatz;
    std::atomic_bool m_stop{false};
    std::mutex m_mutex;
    // Points to a local variable of laufen() and is guarded by m_mutex.
    Connection* m_verbindung = nullptr;
    std::thread m_thread;
};

} // namespace

// Returns at once while the work runs on. The object belongs to besitzer; deleting it earlier
// stops the work and waits for the thread.
QObject* IndexStatistik::pflegen(const Connection& vorlage, QObject* besitzer)
{
    return new Pflege(vorlage, besitzer);
}

} // namespace zv::db

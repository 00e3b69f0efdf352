#pragma once

#include "database/DataSet.h"
#include "database/Transaction.h"
#include "reports/dataReport.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>

namespace zv::test {

class TestDatenbank;

using BerichtsParameter = QHash<QString, QVariant>;

// Fills a fresh database with data every installed report prints something
// from: umlauts and "&" in names, 250 addresses in the user's selection list,
// rich text, contacts, firms, a tour, tasks, actions and reactions, turnover.
// Runs on the database's own transaction and does not commit.
void berichtsFixtureAnlegen(TestDatenbank& db);

// One run of a report over that fixture, with the parameters its window sets.
struct Berichtslauf
{
    const char* name;
    QString datei;
    QString bericht;
    BerichtsParameter parameter;
};
const QList<Berichtslauf>& berichtslaeufe();
// The run of that name; throws when there is none.
const Berichtslauf& berichtslauf(const char* name);
// The parameters every run gets from the print dialog.
BerichtsParameter berichtsStandard(const QString& datei, const QString& bericht);
// The first map with the second's values added or replaced.
BerichtsParameter berichtsParameterMit(BerichtsParameter p, const BerichtsParameter& mehr);

// The data sets the address and firm windows hand to their reports, on the
// fixture's address 1 and firm 1: the report module's, opened as the windows
// do when a run starts, and stand-ins for the address window's own, each
// registered under its connection name while this object lives; and the
// evaluation window's selection over user 0's list.
class BerichtsDatenmengen
{
public:
    BerichtsDatenmengen(db::Connection& verbindung, const QString& bericht);
    ~BerichtsDatenmengen();

private:
    db::Transaction m_daten;
    T_dataReport m_modul;
    db::DataSet m_adresse, m_ansprech, m_aufgaben, m_stopps;
    QObject m_auswahl; // owns the evaluation window's selection
};

} // namespace zv::test

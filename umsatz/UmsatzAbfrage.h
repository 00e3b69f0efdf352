#pragma once

#include <QDate>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace zv::db {
class DataSet;
class Query;
} // namespace zv::db

namespace zv::umsatz {

// The filter of the turnover window; 0, empty or an invalid date means "not set".
struct UmsatzFilter
{
    QDate von;
    QDate bis; // the whole day counts
    int vertNr = 0;
    int adressNr = 0;
    int artikelGruppe = 0;
    int artikelNr = 0;
    int region = 0;
    QString land;
    // Sort values of the list ("DATUM", "KDNR", …) in list order.
    QStringList sortierung;
};

enum class Gruppierung { Jahr, Monat, Vertretung, Kunde, ArtGruppe, Artikel };

// A statement with its named parameters; all values of the filter are bound.
struct UmsatzAbfrage
{
    QString sql;
    QList<QPair<QString, QVariant>> parameter;

    void binden(db::Query& query) const;
    void binden(db::DataSet& dataSet) const;
};

// The eight sort values of the window and the columns they sort by; other
// values are ignored.
QString sortierSpalte(const QString& wert);

// Every line of UMSATZ that the filter lets through, all columns of UMSATZ.
UmsatzAbfrage listenAbfrage(const UmsatzFilter& filter);
// One row: ANZAHL and GESAMT (sum of UMSATZ) over the same lines.
UmsatzAbfrage summenAbfrage(const UmsatzFilter& filter);
// One row per group, in the group's order: SCHLUESSEL1, SCHLUESSEL2 (the month
// for Monat, else NULL), BEZEICHNUNG (NULL where the joined row is missing)
// and GESAMT, over the same lines.
UmsatzAbfrage gruppenAbfrage(const UmsatzFilter& filter, Gruppierung gruppierung);

} // namespace zv::umsatz

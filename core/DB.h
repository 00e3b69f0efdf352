#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

class QAbstractItemView;
class QLabel;

namespace zv {

namespace db {
struct Decimal;
class DataSet;
class Query;
} // namespace db

// An in-list condition such as " in (:IN_1,:IN_2) " for the end of a where
// clause. The values never enter the text: they are bound as parameters, so
// a value like O'Brien or "100%" is compared as it is.
struct SQLInBedingung
{
    // The prefix names the parameters (PRAEFIX_1, PRAEFIX_2, ...); two
    // conditions in one statement need different prefixes.
    explicit SQLInBedingung(const QString& praefix = QStringLiteral("IN"));

    QString Praefix;
    QString Text;       // the condition, with a blank before and after
    QStringList Namen;  // the parameter names in Text, without ":"
    QVariantList Werte; // their values, in the same order

    bool isEmpty() const { return Werte.isEmpty(); }
    // Sets every parameter of the condition on a statement that contains it.
    void binden(db::Query& query) const;
    void binden(db::DataSet& dataSet) const;

    // Starts anew with the given values; no value gives a condition that no
    // record meets.
    void setzen(const QVariantList& werte);
    // A condition without values ("<> ''", "> 0").
    void setzenOhneWerte(const QString& text);
};

// " in (...) " over the distinct non-empty values of a field of all records,
// in the order of their first occurrence. The current record stays.
void _GET_SQLInString(db::DataSet* DataSet, const QString& FeldName, SQLInBedingung& Ergebnis);
// Bound values need no quotes; the form is kept for the callers that name one.
void _GET_SQLInString(db::DataSet* DataSet, const QString& FeldName, const QString& Quote, SQLInBedingung& Ergebnis);
// The same over the rows selected in a grid that shows the data set. With no
// row selected the condition is met by every record: " <> '' " for a text
// field, " > 0 " for any other.
void _GET_SQLInString(db::DataSet* DataSet, const QAbstractItemView* Grid, const QString& Feld, SQLInBedingung& Ergebnis);

// The data set rows of the rows selected in a grid (through any proxy
// models), ascending; throws db::DatabaseError for a grid without selection.
QList<int> markierteZeilen(const QAbstractItemView* grid);

// Sums each field over all records into the label at the same position
// (NULL counts 0, each value rounded to two decimals); a numeric field with a
// display format shows its sum in that format. 0, or -1 on failure.
// The records are read without moving the current record, so no view is
// disturbed whatever ControlsAus says.
int DBSummFieldsLabel(db::DataSet* DataSet, const QStringList& Felder, const QList<QLabel*>& Labels, bool ControlsAus);

// A number in a display format of the grids (db::formatNumber).
QString _FormatFloat(const QString& Format, const db::Decimal& Wert);

// The first Anzahl characters of Text (all of it when shorter).
QString _StrLinks(const QString& Text, int Anzahl);

} // namespace zv

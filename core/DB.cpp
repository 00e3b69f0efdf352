#include "core/DB.h"

#include "core/Programm.h"
#include "database/DataSet.h"
#include "database/DatabaseError.h"
#include "database/Decimal.h"
#include "database/Query.h"
#include "database/ValueText.h"
#include "database/Zeichen.h"
#include "platform/Prompt.h"

#include <QAbstractItemView>
#include <QAbstractProxyModel>
#include <QItemSelectionModel>
#include <QLabel>

#include <algorithm>

namespace zv {

namespace {

int feldIndexOderFehler(const db::DataSet* dataSet, const QString& feld)
{
    if (!dataSet || !dataSet->isActive())
        throw db::DatabaseError(QStringLiteral("Die Datenmenge ist nicht geöffnet."));
    const int index = dataSet->fieldIndex(feld);
    if (index < 0)
        throw db::DatabaseError(QStringLiteral("Feld \"%1\" nicht gefunden.").arg(feld), dataSet->selectSql());
    return index;
}

bool leer(const QVariant& wert)
{
    return !wert.isValid() || wert.isNull() || (wert.metaType().id() == QMetaType::QString && wert.toString().isEmpty());
}

// Adds the value unless it is empty or already listed.
void wertSammeln(QVariantList& werte, const QVariant& wert)
{
    if (leer(wert))
        return;
    for (const QVariant& w : std::as_const(werte))
        if (w.metaType() == wert.metaType() && db::sameValue(w, wert))
            return;
    werte.append(wert);
}

void sqlInFehler(const db::DataSet* dataSet)
{
    prompts().message(PromptKind::Plain, QStringLiteral("Fehler in _db._GET_SQLInString: Dataset ")
                                             + (dataSet ? dataSet->objectName() : QString()));
}

} // namespace

// Data set rows of the rows selected in a grid, through any proxy models.
QList<int> markierteZeilen(const QAbstractItemView* grid)
{
    if (!grid || !grid->selectionModel())
        throw db::DatabaseError(QStringLiteral("Die Tabelle hat keine Auswahl."));
    QList<int> zeilen;
    const QModelIndexList markiert = grid->selectionModel()->selectedIndexes();
    for (QModelIndex index : markiert) {
        const QAbstractItemModel* modell = index.model();
        while (const auto* proxy = qobject_cast<const QAbstractProxyModel*>(modell)) {
            index = proxy->mapToSource(index);
            modell = proxy->sourceModel();
        }
        if (index.isValid() && !zeilen.contains(index.row()))
            zeilen.append(index.row());
    }
    std::sort(zeilen.begin(), zeilen.end());
    return zeilen;
}

namespace {

// A sum of units of 1/100 as a number text: "1234,5", "-0,05", "12".
QString zahlText(qint64 hundertstel)
{
    QString text = db::Decimal{hundertstel, 2}.toString(QLatin1Char(','));
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(QLatin1Char(',')))
        text.chop(1);
    return text;
}

// A field value rounded to two decimals, in units of 1/100.
qint64 hundertstelVon(const QVariant& wert)
{
    if (leer(wert))
        return 0;
    std::optional<db::Decimal> d;
    switch (wert.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UInt:
        d = db::Decimal{wert.toLongLong(), 0}.rescaled(2);
        break;
    case QMetaType::Double:
    case QMetaType::Float:
        d = db::Decimal::fromDouble(wert.toDouble(), 2);
        break;
    case QMetaType::QString:
        d = db::Decimal::fromString(wert.toString().trimmed().replace(QLatin1Char(','), QLatin1Char('.')));
        if (d)
            d = d->rescaled(2);
        break;
    default:
        if (wert.metaType() == QMetaType::fromType<db::Decimal>())
            d = wert.value<db::Decimal>().rescaled(2);
        break;
    }
    if (!d)
        throw db::DatabaseError(QStringLiteral("Der Wert \"%1\" ist keine Zahl.").arg(wert.toString()));
    return d->units;
}

} // namespace

SQLInBedingung::SQLInBedingung(const QString& praefix)
    : Praefix(praefix)
{
    setzen({});
}

void SQLInBedingung::setzen(const QVariantList& werte)
{
    Werte = werte;
    Namen.clear();
    QStringList marken;
    for (int i = 0; i < Werte.size(); ++i) {
        Namen.append(QStringLiteral("%1_%2").arg(Praefix).arg(i + 1));
        marken.append(QLatin1Char(':') + Namen.last());
    }
    // "in ()" is no valid statement; "in (null)" is met by no record.
    Text = QStringLiteral(" in (") + (marken.isEmpty() ? QStringLiteral("null") : marken.join(QLatin1Char(','))) + QStringLiteral(") ");
}

void SQLInBedingung::setzenOhneWerte(const QString& text)
{
    Werte.clear();
    Namen.clear();
    Text = text;
}

void SQLInBedingung::binden(db::Query& query) const
{
    for (int i = 0; i < Namen.size(); ++i)
        query.setParam(Namen[i], Werte[i]);
}

void SQLInBedingung::binden(db::DataSet& dataSet) const
{
    for (int i = 0; i < Namen.size(); ++i)
        dataSet.setParam(Namen[i], Werte[i]);
}

namespace {

// The condition over all records, or over the rows selected in `grid` when
// one is given.
void inBedingungBilden(db::DataSet* dataSet, const QString& feldName, const QAbstractItemView* grid, bool ausGrid,
                       SQLInBedingung& ergebnis)
{
    QVariantList werte;
    try {
        const int feld = feldIndexOderFehler(dataSet, feldName);
        QList<int> zeilen;
        if (ausGrid) {
            zeilen = markierteZeilen(grid);
            if (zeilen.isEmpty()) {
                ergebnis.setzenOhneWerte(dataSet->column(feld).isText() ? QStringLiteral(" <> '' ") : QStringLiteral(" > 0 "));
                return;
            }
        } else {
            for (int zeile = 0; zeile < dataSet->recordCount(); ++zeile)
                zeilen.append(zeile);
        }
        for (int zeile : std::as_const(zeilen))
            wertSammeln(werte, dataSet->valueAt(zeile, feld));
    } catch (const std::exception&) {
        // What was collected so far; nothing collected matches no record.
        ergebnis.setzen(werte);
        sqlInFehler(dataSet);
        return;
    }
    ergebnis.setzen(werte);
}

} // namespace

void _GET_SQLInString(db::DataSet* DataSet, const QString& FeldName, SQLInBedingung& Ergebnis)
{
    inBedingungBilden(DataSet, FeldName, nullptr, false, Ergebnis);
}

void _GET_SQLInString(db::DataSet* DataSet, const QString& FeldName, const QString& Quote, SQLInBedingung& Ergebnis)
{
    Q_UNUSED(Quote); // values are bound, never written into the text
    inBedingungBilden(DataSet, FeldName, nullptr, false, Ergebnis);
}

void _GET_SQLInString(db::DataSet* DataSet, const QAbstractItemView* Grid, const QString& Feld, SQLInBedingung& Ergebnis)
{
    inBedingungBilden(DataSet, Feld, Grid, true, Ergebnis);
}

int DBSummFieldsLabel(db::DataSet* DataSet, const QStringList& Felder, const QList<QLabel*>& Labels, bool ControlsAus)
{
    Q_UNUSED(ControlsAus); // the walk reads the rows without scrolling
    try {
        for (QLabel* label : Labels)
            if (label)
                label->setText(QStringLiteral("0"));
        if (Labels.size() < Felder.size() || Labels.contains(nullptr))
            throw db::DatabaseError(QStringLiteral("Zu jedem Feld gehört ein Label."));
        QList<int> felder;
        for (const QString& f : Felder)
            felder.append(feldIndexOderFehler(DataSet, f));
        QList<qint64> summen(felder.size(), 0);
        for (int zeile = 0; zeile < DataSet->recordCount(); ++zeile)
            for (int i = 0; i < felder.size(); ++i)
                summen[i] += hundertstelVon(DataSet->valueAt(zeile, felder[i]));
        for (int i = 0; i < felder.size(); ++i) {
            const QString format = DataSet->displayFormat(Felder[i]);
            if (!format.isEmpty() && DataSet->column(felder[i]).isNumber())
                Labels[i]->setText(_FormatFloat(format, db::Decimal{summen[i], 2}));
            else
                Labels[i]->setText(zahlText(summen[i]));
        }
        return 0;
    } catch (const std::exception&) {
        prompts().message(PromptKind::Warning, QStringLiteral("Fehler beim Ausführen von einer Funktion") + kCrLf
                                                   + QStringLiteral("Funktion: \"DBSummFieldsLabel\"!") + kCrLf
                                                   + QStringLiteral("Unit:     _Db"));
        return -1;
    }
}

QString _FormatFloat(const QString& Format, const db::Decimal& Wert)
{
    return db::formatNumber(Format, Wert);
}

QString _StrLinks(const QString& Text, int Anzahl)
{
    return db::zeichenKuerzen(Text, Anzahl);
}

} // namespace zv

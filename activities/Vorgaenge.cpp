/*
 * Prepares lists of actions and reactions for display. vorgangsRechenfelder lets the data set work
 * out picture numbers per row, and TVorgangsModell turns these numbers into pictures and formats
 * date, text and colour. Both sides agree on the field names "ImageNr" and "GemerktVorgang" and on
 * 0 as "no picture".
 */
#include "activities/Vorgaenge.h"

#include "components/Bildlisten.h"
#include "database/DataSet.h"

#include <QColor>
#include <QDateTime>
#include <QTextDocumentFragment>

namespace zv {

void vorgangsRechenfelder(db::DataSet* ds)
{
    ds->addCalculatedField(QStringLiteral("ImageNr"));
    ds->addCalculatedField(QStringLiteral("GemerktVorgang"));
    ds->setCalcFields([](db::DataSet& d) {
        const QString art = d.value(QStringLiteral("CAKTREA")).toString();
        // The comparison is exact, including case; any other kind gets 0, which data() shows as an
        // empty cell.
        d.setValue(QStringLiteral("ImageNr"), art == QLatin1String("Aktion") ? int(Bilder::Aktion)
                                              : art == QLatin1String("Reaktion") ? int(Bilder::Reaktion) : 0);
        d.setValue(QStringLiteral("GemerktVorgang"),
                   d.value(QStringLiteral("CANTWORT")).toString() == QLatin1String("J") ? int(Bilder::Gemerkt) : 0);
    });
}

QString vorgangsFilter(int index)
{
    // The leading " and" means the query must already have a where clause. Index 0, and -1 for a
    // combo without a choice, fall through to the empty text and leave the query unfiltered.
    if (index == 1)
        return QStringLiteral(" and CAKTREA = 'Aktion'");
    if (index == 2)
        return QStringLiteral(" and CAKTREA = 'Reaktion'");
    return {};
}

TVorgangsModell::TVorgangsModell(db::DataSet* dataSet, const QString& datumsFormat, bool farbig, QObject* parent)
    : DataSetModel(dataSet, parent)
    , m_datumsFormat(datumsFormat)
    , m_farbig(farbig)
{
}

QString TVorgangsModell::klartext(const QString& text)
{
    // Only text that looks like markup goes through the HTML reader; plain text read as HTML would
    // lose its line breaks.
    return Qt::mightBeRichText(text) ? QTextDocumentFragment::fromHtml(text).toPlainText() : text;
}

QColor TVorgangsModell::farbe(const QString& aktRea)
{
    if (aktRea == QLatin1String("Aktion"))
        return QColor(0x80, 0x00, 0x00);
    if (aktRea == QLatin1String("Reaktion"))
        return QColor(0x00, 0x80, 0x00);
    return {};
}

QVariant TVorgangsModell::data(const QModelIndex& index, int role) const
{
    const int spalte = index.column();
    // Display text is suppressed, since otherwise the bare number would stand beside the picture.
    // Roles not handled here run on to the base class.
    if (feldIst(spalte, QStringLiteral("ImageNr")) || feldIst(spalte, QStringLiteral("GemerktVorgang"))) {
        // The numbers name pictures of the main image list.
        if (role == Qt::DisplayRole || role == Qt::TextAlignmentRole)
            return {};
        if (role == Qt::DecorationRole) {
            const int bild = DataSetModel::data(index, Qt::EditRole).toInt();
            return bild > 0 ? QVariant(Bilder::ImageList1(bild)) : QVariant();
        }
    }
    if (feldIst(spalte, QStringLiteral("DDATUM")) && role == Qt::DisplayRole) {
        // The raw value is fetched with EditRole, so the date is formatted from the value and not
        // from text that is already formatted.
        const QDateTime d = DataSetModel::data(index, Qt::EditRole).toDateTime();
        return d.isValid() ? d.toString(m_datumsFormat) : QString();
    }
    if (feldIst(spalte, QStringLiteral("CTEXT")) && (role == Qt::DisplayRole || role == Qt::ToolTipRole)) {
        const QString text = klartext(DataSetModel::data(index, Qt::EditRole).toString()).trimmed();
        // An empty tooltip is returned as no value, while an empty cell remains a text.
        return role == Qt::ToolTipRole && text.isEmpty() ? QVariant() : QVariant(text);
    }
    if (m_farbig && role == Qt::ForegroundRole && dataSet()) {
        // The colour is read from the painted row, not from the current row of the data set.
        // CAKTREA need not be a grid column; if the query lacks it, the index is negative and the
        // normal colour applies.
        const int f = dataSet()->fieldIndex(QStringLiteral("CAKTREA"));
        if (f >= 0) {
            const QColor c = farbe(dataSet()->valueAt(index.row(), f).toString());
            if (c.isValid())
                return c;
        }
    }
    return DataSetModel::data(index, role);
}

} // namespace zv

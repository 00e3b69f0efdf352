#pragma once

#include "database/ui/DataSetModel.h"

#include <QString>

namespace zv {

namespace db {
class DataSet;
}

// The calculated fields of a list of actions and reactions: "ImageNr" (7 for
// an action, 2 for a reaction) and "GemerktVorgang" (24 for a remembered
// entry), numbers of the main image list.
void vorgangsRechenfelder(db::DataSet* ds);

// The condition of the activity filter combo ("kein Filter", "nur Aktionen",
// "nur Reaktionen") by item index, to append to a GET_AKTREA_ZUSAMMEN query.
QString vorgangsFilter(int index);

// A grid of actions and reactions: the kind and the remembered mark as
// pictures, the date in the given format, the rich text as its plain text.
// With `farbig` actions show dark red and reactions green.
class TVorgangsModell : public db::DataSetModel
{
public:
    TVorgangsModell(db::DataSet* dataSet, const QString& datumsFormat, bool farbig, QObject* parent = nullptr);

    QVariant data(const QModelIndex& index, int role) const override;

    // The plain text of a stored entry text (rich text or plain).
    static QString klartext(const QString& text);
    static QColor farbe(const QString& aktRea);

private:
    QString m_datumsFormat;
    bool m_farbig;
};

} // namespace zv

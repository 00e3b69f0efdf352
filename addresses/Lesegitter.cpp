/*
 * Creates a table view over a model that stays with the caller, since setModel takes no ownership;
 * the parent, if given, deletes the view.
 */
#include "addresses/Lesegitter.h"

#include <QHeaderView>
#include <QTableView>

namespace zv {

QTableView* lesegitterAnlegen(QWidget* parent, const QString& name, QAbstractItemModel* modell)
{
    auto* grid = new QTableView(parent);
    grid->setObjectName(name);
    grid->setModel(modell);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->verticalHeader()->hide();
    // The row height follows the font: a text height of 16 gives 22 pixels.
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 6);
    grid->horizontalHeader()->setStretchLastSection(true);
    return grid;
}

} // namespace zv

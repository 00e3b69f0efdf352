#pragma once

#include "database/ui/DataSetModel.h"

#include <functional>

class QAbstractItemModel;
class QString;
class QTableView;
class QWidget;

namespace zv {

namespace db {
class DataSet;
}

// A read-only list of whole rows with one current row, as the pickers and
// remark lists show them.
QTableView* lesegitterAnlegen(QWidget* parent, const QString& name, QAbstractItemModel* modell);

// Each column as wide as the characters its model declares (header data
// Qt::UserRole) and at least as wide as its title; a stored layout replaces
// these at the first show.
void spaltenbreitenSetzen(QTableView* grid);

// The grid's current row and the data set's current row follow each other.
// Moving the data set may post the row being edited; a refusal goes to the
// program's error handling. `nachWechsel` runs after each move from the grid.
void gridFolgen(QTableView* grid, db::DataSet* ds, const std::function<void()>& nachWechsel = {});

// Reads a grid's data set afresh: closed, opened, to its last row and back to
// the first. A failure goes to the program's error handling.
void gridDatenNeuLesen(db::DataSet* ds);

// Asks the Yes/No question and deletes the current row on Yes only (a box
// closed without an answer keeps it); a refusal goes to the program's error
// handling. True when the row was deleted; an empty data set asks nothing.
bool zeileLoeschenNachFrage(db::DataSet* ds, const QString& frage);

// A grid column on a field, editable unless told otherwise.
db::DataSetModel::Spalte gitterSpalte(const char* feld, const QString& titel, int breite, bool editierbar = true);

// Focuses the grid and puts its cursor into the data set's current row, in
// the cell of `feld`.
void zeileZeigen(db::DataSet* ds, QTableView* grid, db::DataSetModel* modell, const QString& feld);

// Appends a row to the grid's data set (opening it first when closed) and
// puts the cursor into the new row's cell of `feld`. `vorher` runs just
// before the append. A failure goes to the program's error handling; false then.
bool zeileAnhaengen(db::DataSet* ds, QTableView* grid, db::DataSetModel* modell, const QString& feld,
                    const std::function<void()>& vorher = {});

} // namespace zv

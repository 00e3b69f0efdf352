#pragma once

#include "bench/BenchHilfen.h"
#include "core/GridExport.h"
#include "database/DataSet.h"
#include "database/ui/DataSetModel.h"

#include <QTableView>

namespace zv::bench {

// The rows of a select in a DataSet shown by a DataSetModel in a QTableView
// (offscreen), as the windows show them, for timing the grid export.
class ExportGrid
{
public:
    ExportGrid(db::Connection& c, db::Transaction& tr, const QString& select);
    ~ExportGrid();

    int zeilen() const { return m_model.rowCount(); }
    int spalten() const { return m_model.columnCount(); }

    // One `_Grid_In_Datei` into `ziel`, measured by `messen`.
    Messung exportieren(const TExportAuftrag& auftrag, const QString& ziel);

private:
    db::DataSet m_ds;
    db::DataSetModel m_model;
    QTableView m_grid;
};

} // namespace zv::bench

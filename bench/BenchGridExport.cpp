/*
 * Shows a select in an offscreen table view and times its export to a file.
 */
#include "bench/BenchGridExport.h"

namespace zv::bench {

ExportGrid::ExportGrid(db::Connection& c, db::Transaction& tr, const QString& select)
    : m_ds(&c, &tr)
    , m_model(&m_ds)
{
    m_ds.setSelectSql(select);
    m_ds.open();
    m_grid.setModel(&m_model);
}

ExportGrid::~ExportGrid()
{
    // The view drops the model before the rows behind it are closed.
    m_grid.setModel(nullptr);
    m_ds.close();
}

Messung ExportGrid::exportieren(const TExportAuftrag& auftrag, const QString& ziel)
{
    return messen(ziel, [&] { _Grid_In_Datei(m_grid, auftrag, ziel); });
}

} // namespace zv::bench

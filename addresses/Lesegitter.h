#pragma once

class QAbstractItemModel;
class QString;
class QTableView;
class QWidget;

namespace zv {

// A read-only list of whole rows with one current row, as the pickers of the
// address subsystem show them.
QTableView* lesegitterAnlegen(QWidget* parent, const QString& name, QAbstractItemModel* modell);

} // namespace zv

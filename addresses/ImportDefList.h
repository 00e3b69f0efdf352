#pragma once

#include <QDialog>

class QAbstractButton;
class QTableWidget;

namespace zv {

// Picks a saved import definition: OK (or a double click) puts its NUMMER
// into T_dataGlobal.AuswahlNummer, Cancel puts -1 there.
class TFImportDefList : public QDialog
{
    Q_OBJECT

public:
    explicit TFImportDefList(QWidget* parent = nullptr);

    QTableWidget* grdImportDef;
    QAbstractButton* BtOK;
    QAbstractButton* BtAbbrechen;

    void BtOKClick();
    void BtAbbrechenClick();

private:
    void lesen();
};

} // namespace zv

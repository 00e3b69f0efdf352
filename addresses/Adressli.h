#pragma once

#include "core/VeskForm.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace zv {

namespace db {
class Connection;
class DataSet;
class Transaction;
} // namespace db

// Picker of one address, narrowed by the beginning of the search name (in
// any letter case), a group and a category. The choice goes to
// T_dataGlobal::AuswahlNummer; cancelling leaves it as it was. The opener
// sets the caption to its prompt.
class TFAdressli : public TFVeskForm
{
    Q_OBJECT

public:
    // Without a connection the picker reads on the program's main transaction.
    explicit TFAdressli(QWidget* parent = nullptr, db::Connection* verbindung = nullptr,
                        db::Transaction* transaktion = nullptr);
    ~TFAdressli() override;

    QLabel* lbKopf;
    QLineEdit* tSuchname;
    QComboBox* cmbGruppe;
    QComboBox* cmbKategorie;
    QTableView* brAdressLi;
    QPushButton* btOK;
    QPushButton* btAbbruch;

    db::DataSet* ibAdressLi;
    db::DataSet* ibGruppe;
    db::DataSet* ibKategorie;

    // Rebuilds the list from the search text, group and category.
    void _Bereich_Einstellen();

protected:
    bool eventFilter(QObject* objekt, QEvent* event) override;

private:
    void uebernehmen();
};

} // namespace zv

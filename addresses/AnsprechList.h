#pragma once

#include <QDialog>

class QPushButton;
class QTableView;

namespace zv {

namespace db {
class Connection;
class DataSet;
class Transaction;
} // namespace db

// Picker of a contact person of one address. The choice goes to
// T_dataGlobal's AuswahlNummer, AuswahlAnsprechName, AuswahlAnrede and
// AuswahlEMail; cancelling sets AuswahlNummer to 0.
class TFAnsprechList : public QDialog
{
    Q_OBJECT

public:
    // Without a connection the picker reads on the program's main transaction.
    explicit TFAnsprechList(QWidget* parent = nullptr, db::Connection* verbindung = nullptr,
                            db::Transaction* transaktion = nullptr);

    QTableView* wwDBGrid1;
    QPushButton* btnOK;
    QPushButton* btnCancel;
    db::DataSet* ibAnsprech;

    // Lists the contacts of the address; OK is enabled when there is one.
    void _Hole_Ansprechpartner(int AdressNr);

    void reject() override;

private:
    void uebernehmen();
};

} // namespace zv

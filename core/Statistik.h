#pragma once

#include <QDialog>

class QLineEdit;

namespace zv {

namespace db {
class Connection;
class DataSet;
class Transaction;
} // namespace db

// The record counts of addresses, actions and reactions.
class TFStatistik : public QDialog
{
    Q_OBJECT

public:
    // Counts on the given connection and transaction (the main window's
    // when none is given).
    explicit TFStatistik(QWidget* parent = nullptr, db::Connection* verbindung = nullptr,
                         db::Transaction* transaktion = nullptr);

    // Creates the window, counts and shows it modally; it frees itself.
    static void anzeigen(QWidget* parent = nullptr);

    QLineEdit* tAdressen;
    QLineEdit* tAktionen;
    QLineEdit* tReaktionen;
    db::DataSet* ibAdressAnzahl;
    db::DataSet* ibAktionAnzahl;
    db::DataSet* ibReaktionAnzahl;

    void FormCreate();

protected:
    void done(int r) override;
};

} // namespace zv

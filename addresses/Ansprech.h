#pragma once

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace zv {

namespace db {
class Connection;
class DataSet;
class Transaction;
} // namespace db

// Editor of one contact person of an address or of a represented firm. It
// saves on transactions of its own: the contact row and the reset of the
// owner's other main flags are committed together or not at all.
class TFAnsprech : public QDialog
{
    Q_OBJECT

public:
    // Without a connection the dialog works on the program's connection.
    explicit TFAnsprech(QWidget* parent = nullptr, db::Connection* verbindung = nullptr);
    ~TFAnsprech() override;

    // Set by the opener before showing: the contact to edit (0 = new), the
    // owning address or firm of a new contact and of the main-flag reset.
    int AnsprechNr = 0;
    int AdressNr = 0;
    int VertNr = 0;

    QLabel* lbKopf;
    QComboBox* DBComboBox1;
    QLineEdit* DBEdit1;
    QLineEdit* DBEdit2;
    QLineEdit* DBEdit3;
    QLineEdit* DBEdit4;
    QLineEdit* DBEdit5;
    QLineEdit* DBEdit6;
    QPlainTextEdit* DBMemo1;
    QCheckBox* DBCheckBox1;
    QPushButton* BtOK;
    QPushButton* BtnAbbruch;

    db::Transaction* ta_Ansprech;
    db::DataSet* ibAnsprech;

    // "Speichern": true when the contact was stored and the dialog closed.
    bool speichern();

protected:
    void showEvent(QShowEvent* event) override;
    void done(int r) override;

private:
    void FormShow();

    QString m_alteHauptMarke;
    bool m_geoeffnet = false;
};

} // namespace zv

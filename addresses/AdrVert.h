#pragma once

#include <QDialog>

class QLabel;
class QPushButton;
class QTableView;

namespace zv {

namespace db {
class DataSet;
} // namespace db

// Assigns represented firms to one address: the assigned firms on the left,
// the others on the right. Every assignment and removal is committed at once.
// The dialog keeps the address it was opened for (AdressNr_Anzeigen at its
// creation), whatever other windows do with that variable meanwhile.
class TFAdrVert : public QDialog
{
    Q_OBJECT

public:
    explicit TFAdrVert(QWidget* parent = nullptr);
    ~TFAdrVert() override;

    int adressNr() const { return m_adressNr; }

    QLabel* lbText;
    QTableView* brVertretungen;
    QTableView* brVertetungen2;
    QPushButton* BtCopy;
    QPushButton* btLoeschen;
    QPushButton* BtEnde;

    db::DataSet* ibAdrVert;
    db::DataSet* ibVertFirm;

    // Reopens both lists; both buttons wait for a grid to be entered.
    void filtersetzen();

protected:
    bool eventFilter(QObject* objekt, QEvent* event) override;
    void done(int r) override;

private:
    void zuweisen();
    void aufloesen();

    const int m_adressNr;
};

} // namespace zv

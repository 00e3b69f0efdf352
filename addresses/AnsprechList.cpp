/*
 * Shows the contacts of one address and hands the chosen one over through the shared _dataGlobal
 * object. The caller first has _Hole_Ansprechpartner() fill the list, which also decides whether
 * OK is enabled, and reads the result after the dialog closes. Grid and data set are matched by
 * row number, so both must keep the same order.
 */
#include "addresses/AnsprechList.h"

#include "core/Gitter.h"

#include "core/Haupt.h"
#include "core/Programm.h"
#include "core/dataGlobal.h"
#include "database/DataSet.h"
#include "database/ui/DataSetModel.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace zv {

TFAnsprechList::TFAnsprechList(QWidget* parent, db::Connection* verbindung, db::Transaction* transaktion)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FAnsprechList"));
    setWindowTitle(QStringLiteral("Ansprechpartner"));
    // Connection and transaction are replaced as a pair; a transaction passed without a connection
    // is ignored, so the two can't come from different sources.
    if (!verbindung && FHaupt) {
        verbindung = FHaupt->IBZelvaris;
        transaktion = FHaupt->IBTransaction1;
    }
    ibAnsprech = new db::DataSet(verbindung, transaktion, this);
    ibAnsprech->setObjectName(QStringLiteral("ibAnsprech"));
    ibAnsprech->setSelectSql(QStringLiteral("select * from ANSPRECH where ADRESSNR = :AdressNr order by NAME"));

    auto* modell = new db::DataSetModel(ibAnsprech, this);
    modell->setSpalten({{QStringLiteral("ASPANSCHR"), QStringLiteral("Haupt"), 5, true},
                        {QStringLiteral("NAME"), QStringLiteral("Ansprechp."), 24},
                        {QStringLiteral("FUNKTION"), QStringLiteral("Funktion"), 14},
                        {QStringLiteral("EMAIL"), QStringLiteral("eMail"), 24}});
    wwDBGrid1 = lesegitterAnlegen(this, QStringLiteral("wwDBGrid1"), modell);
    wwDBGrid1->setColumnWidth(0, 50);
    wwDBGrid1->setColumnWidth(1, 170);
    wwDBGrid1->setColumnWidth(2, 110);
    // The double click follows the state of OK, so a list that is empty or failed to load can't be
    // accepted this way.
    connect(wwDBGrid1, &QAbstractItemView::doubleClicked, this, [this] {
        if (btnOK->isEnabled())
            uebernehmen();
    });
    connect(ibAnsprech, &db::DataSet::afterOpen, wwDBGrid1, [this] {
        if (!ibAnsprech->isEmpty())
            wwDBGrid1->selectRow(ibAnsprech->currentRow());
    });
    connect(wwDBGrid1, &QAbstractItemView::clicked, this, [this](const QModelIndex& i) { ibAnsprech->moveTo(i.row()); });

    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setEnabled(false);
    btnOK->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("Abbrechen"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    connect(btnOK, &QPushButton::clicked, this, &TFAnsprechList::uebernehmen);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* haupt = new QVBoxLayout(this);
    haupt->addWidget(wwDBGrid1);
    auto* knoepfe = new QHBoxLayout;
    knoepfe->addStretch();
    knoepfe->addWidget(btnOK);
    knoepfe->addWidget(btnCancel);
    haupt->addLayout(knoepfe);
    setFixedSize(520, 300);
}

// Closing first lets the list be filled again for another address. If opening fails, the data set
// is inactive and OK ends up disabled.
void TFAnsprechList::_Hole_Ansprechpartner(int AdressNr)
{
    try {
        ibAnsprech->close();
        ibAnsprech->setParam(QStringLiteral("AdressNr"), AdressNr);
        ibAnsprech->open();
    } catch (const std::exception& e) {
        Programm::fehlerBehandeln(e);
    }
    btnOK->setEnabled(ibAnsprech->isActive() && !ibAnsprech->isEmpty());
}

void TFAnsprechList::uebernehmen()
{
    if (!ibAnsprech->isActive() || ibAnsprech->isEmpty())
        return;
    // The arrow keys move the grid's current cell without a click, so the grid decides and the
    // data set is moved after it. Its own row counts only when the grid has no current cell.
    const int zeile = wwDBGrid1->currentIndex().isValid() ? wwDBGrid1->currentIndex().row() : ibAnsprech->currentRow();
    ibAnsprech->moveTo(zeile);
    _dataGlobal->AuswahlNummer = ibAnsprech->value(QStringLiteral("NUMMER")).toInt();
    _dataGlobal->AuswahlAnsprechName = ibAnsprech->value(QStringLiteral("NAME")).toString();
    _dataGlobal->AuswahlAnrede = ibAnsprech->value(QStringLiteral("ANREDE")).toString();
    _dataGlobal->AuswahlEMail = ibAnsprech->value(QStringLiteral("EMAIL")).toString();
    accept();
}

// Only the number is reset. Name, form of address and e-mail keep the values of an earlier choice,
// so callers have to test AuswahlNummer before using them.
void TFAnsprechList::reject()
{
    // "Abbrechen" and Escape: nothing chosen.
    _dataGlobal->AuswahlNummer = 0;
    QDialog::reject();
}

} // namespace zv

#include "addresses/ImportDefList.h"

#include "core/Haupt.h"
#include "core/Programm.h"
#include "core/dataGlobal.h"
#include "database/Query.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace zv {

TFImportDefList::TFImportDefList(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FImportDefList"));
    setWindowTitle(QStringLiteral("Import-Einstellungen"));
    auto* layout = new QVBoxLayout(this);
    grdImportDef = new QTableWidget(0, 2, this);
    grdImportDef->setObjectName(QStringLiteral("grdImportDef"));
    grdImportDef->setHorizontalHeaderLabels({QStringLiteral("Import-Einstellungen"), QStringLiteral("Dateityp")});
    grdImportDef->horizontalHeader()->setStretchLastSection(true);
    grdImportDef->setColumnWidth(0, 260);
    grdImportDef->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdImportDef->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdImportDef->setSelectionMode(QAbstractItemView::SingleSelection);
    grdImportDef->verticalHeader()->hide();
    layout->addWidget(grdImportDef, 1);
    auto* knoepfe = new QHBoxLayout;
    BtOK = new QPushButton(QStringLiteral("OK"), this);
    BtOK->setObjectName(QStringLiteral("BtOK"));
    BtAbbrechen = new QPushButton(QStringLiteral("Abbrechen"), this);
    BtAbbrechen->setObjectName(QStringLiteral("BtAbbrechen"));
    knoepfe->addStretch();
    knoepfe->addWidget(BtOK);
    knoepfe->addWidget(BtAbbrechen);
    layout->addLayout(knoepfe);
    resize(460, 320);
    // Centred on its owner.
    if (parent)
        move(parent->window()->geometry().center() - rect().center());

    connect(BtOK, &QAbstractButton::clicked, this, &TFImportDefList::BtOKClick);
    connect(BtAbbrechen, &QAbstractButton::clicked, this, &TFImportDefList::BtAbbrechenClick);
    connect(grdImportDef, &QTableWidget::cellDoubleClicked, this, &TFImportDefList::BtOKClick);
    lesen();
}

void TFImportDefList::lesen()
{
    if (!FHaupt)
        return;
    try {
        db::Query q(FHaupt->IBZelvaris, FHaupt->IBTransaction1);
        q.setSql(QStringLiteral("select NUMMER, IMPORTBEZ, DATEITYP from IMPORTDEF order by IMPORTBEZ, NUMMER"));
        q.exec();
        while (q.next()) {
            const int r = grdImportDef->rowCount();
            grdImportDef->setRowCount(r + 1);
            auto* bez = new QTableWidgetItem(q.value(1).toString());
            bez->setData(Qt::UserRole, q.value(0));
            grdImportDef->setItem(r, 0, bez);
            grdImportDef->setItem(r, 1, new QTableWidgetItem(q.value(2).toString()));
        }
    } catch (const std::exception& e) {
        Programm::fehlerBehandeln(e);
    }
    if (grdImportDef->rowCount() > 0)
        grdImportDef->selectRow(0);
}

void TFImportDefList::BtOKClick()
{
    const QTableWidgetItem* item = grdImportDef->item(grdImportDef->currentRow(), 0);
    if (!item) {
        BtAbbrechenClick();
        return;
    }
    _dataGlobal->AuswahlNummer = item->data(Qt::UserRole).toInt();
    accept();
}

void TFImportDefList::BtAbbrechenClick()
{
    _dataGlobal->AuswahlNummer = -1;
    reject();
}

} // namespace zv

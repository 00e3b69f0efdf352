/*
 * Shows the firms linked to one address beside the firms not linked to it, and moves a firm across
 * by inserting or deleting a row in ADRVERT. Both lists are queries bound to the same address
 * number, the second selecting what the first leaves out. A move changes the link dataset, hands
 * it to _QrySpeichern and then reopens both queries through filtersetzen, which makes the firm
 * leave one list and appear in the other. The grid that last received the focus decides which of
 * the two move buttons is enabled.
 */
#include "addresses/AdrVert.h"

#include "core/Gitter.h"

#include "core/Haupt.h"
#include "core/Programm.h"
#include "core/dataGlobal.h"
#include "database/DataSet.h"
#include "database/ui/DataSetModel.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace zv {

namespace {

// The move methods work on the current row of the dataset and never ask the grid for its
// selection, so each grid has to be tied to its dataset by gridFolgen here.
QTableView* firmenListe(QWidget* parent, const char* name, db::DataSet* ds)
{
    auto* modell = new db::DataSetModel(ds, parent);
    modell->setSpalten({{QStringLiteral("NAME"), QStringLiteral("Vertretung"), 30}});
    auto* grid = lesegitterAnlegen(parent, QLatin1String(name), modell);
    gridFolgen(grid, ds);
    return grid;
}

} // namespace

TFAdrVert::TFAdrVert(QWidget* parent)
    : QDialog(parent)
    , m_adressNr(AdressNr_Anzeigen)
{
    setObjectName(QStringLiteral("FAdrVert"));
    setWindowTitle(QStringLiteral("Vertretungen zuordnen:"));
    // Without a main window both pointers are null and the datasets are still created, so the
    // widgets and slots below can rely on them existing.
    db::Connection* verbindung = FHaupt ? FHaupt->IBZelvaris : nullptr;
    db::Transaction* transaktion = FHaupt ? FHaupt->IBTransaction1 : nullptr;

    ibAdrVert = new db::DataSet(verbindung, transaktion, this);
    ibAdrVert->setObjectName(QStringLiteral("ibAdrVert"));
    // AV.* supplies the link columns that are written back, the join only adds the name to
    // display. Being an inner join, it leaves out a link whose firm number is missing in VERTFIRM.
    ibAdrVert->setSelectSql(QStringLiteral("select AV.*, VF.NAME from ADRVERT AV join VERTFIRM VF on VF.NUMMER = AV.VERTNR "
                                           "where AV.ADRESSNR = :AdressNr order by VF.NAME"));
    ibAdrVert->setUpdateTable(QStringLiteral("ADRVERT"));
    ibAdrVert->setReadOnlyColumns({QStringLiteral("OFFLINEDS")});
    // A pair that is already stored (from another window or user) is not
    // stored a second time.
    ibAdrVert->setInsertSql(QStringLiteral("insert into ADRVERT (ADRESSNR, VERTNR) select :ADRESSNR, :VERTNR from RDB$DATABASE "
                                           "where not exists (select 1 from ADRVERT where ADRESSNR = :ADRESSNR and VERTNR = :VERTNR)"));
    ibVertFirm = new db::DataSet(verbindung, transaktion, this);
    ibVertFirm->setObjectName(QStringLiteral("ibVertFirm"));
    // The "is not null" is needed: in SQL, 5 not in (3, null) is unknown and not true, so a single
    // link without a firm number would empty this whole list.
    ibVertFirm->setSelectSql(QStringLiteral("select NUMMER, NAME from VERTFIRM where NUMMER not in "
                                            "(select VERTNR from ADRVERT where ADRESSNR = :AdressNr and VERTNR is not null) "
                                            "order by NAME"));

    lbText = new QLabel(QStringLiteral("ordnen Sie der Adresse eine oder mehrere Vertretungen zu:"), this);
    lbText->setObjectName(QStringLiteral("lbText"));
    brVertretungen = firmenListe(this, "brVertretungen", ibAdrVert);
    brVertretungen->setToolTip(QStringLiteral("mit Doppelklick in Vertretung springen"));
    brVertetungen2 = firmenListe(this, "brVertetungen2", ibVertFirm);
    for (QTableView* grid : {brVertretungen, brVertetungen2})
        grid->installEventFilter(this);

    BtCopy = new QPushButton(QStringLiteral("<"), this);
    BtCopy->setObjectName(QStringLiteral("BtCopy"));
    BtCopy->setToolTip(QStringLiteral("Vertretung zuweisen"));
    // Both buttons start disabled and are enabled only by eventFilter, once a grid with rows
    // receives the focus.
    BtCopy->setEnabled(false);
    btLoeschen = new QPushButton(QStringLiteral(">"), this);
    btLoeschen->setObjectName(QStringLiteral("btLoeschen"));
    btLoeschen->setToolTip(QStringLiteral("Zuweisung auflösen"));
    btLoeschen->setEnabled(false);
    BtEnde = new QPushButton(QStringLiteral("Ende"), this);
    BtEnde->setObjectName(QStringLiteral("BtEnde"));
    connect(BtCopy, &QPushButton::clicked, this, &TFAdrVert::zuweisen);
    connect(btLoeschen, &QPushButton::clicked, this, &TFAdrVert::aufloesen);
    connect(BtEnde, &QPushButton::clicked, this, &QDialog::accept);

    auto* gitter = new QGridLayout;
    gitter->addWidget(new QLabel(QStringLiteral("zugeordnete Vertretungen"), this), 0, 0);
    gitter->addWidget(new QLabel(QStringLiteral("noch nicht zugeordnete Vertretungen"), this), 0, 2);
    gitter->addWidget(brVertretungen, 1, 0);
    auto* mitte = new QVBoxLayout;
    mitte->addStretch();
    mitte->addWidget(BtCopy);
    mitte->addWidget(btLoeschen);
    mitte->addStretch();
    gitter->addLayout(mitte, 1, 1);
    gitter->addWidget(brVertetungen2, 1, 2);
    auto* haupt = new QVBoxLayout(this);
    haupt->addWidget(lbText);
    haupt->addLayout(gitter);
    auto* unten = new QHBoxLayout;
    unten->addStretch();
    unten->addWidget(BtEnde);
    haupt->addLayout(unten);
    setFixedSize(620, 360);

    // Comes last because it uses both datasets and both buttons, which must exist by then.
    filtersetzen();
}

// Also covers a dialog destroyed without passing through done. The datasets are children of the
// dialog and are deleted by the QObject base later, so they are still valid here.
TFAdrVert::~TFAdrVert()
{
    ibAdrVert->close();
    ibVertFirm->close();
}

void TFAdrVert::filtersetzen()
{
    // Both lists share one try block: if the first fails to open, the second is not touched. The
    // checks below therefore ask isActive before isEmpty. They only ever disable a button,
    // enabling is left to eventFilter.
    try {
        for (db::DataSet* ds : {ibAdrVert, ibVertFirm}) {
            ds->close();
            ds->setParam(QStringLiteral("AdressNr"), m_adressNr);
            ds->open();
        }
    } catch (const std::exception& e) {
        Programm::fehlerBehandeln(e);
    }
    if (!ibAdrVert->isActive() || ibAdrVert->isEmpty())
        btLoeschen->setEnabled(false);
    if (!ibVertFirm->isActive() || ibVertFirm->isEmpty())
        BtCopy->setEnabled(false);
}

bool TFAdrVert::eventFilter(QObject* objekt, QEvent* event)
{
    // Only focus entering one of the two grids counts. When the focus moves on to a button nothing
    // changes, so that button stays enabled and can be clicked. The event is passed on to the base
    // class in every case, so the grid still gets its focus.
    if (event->type() == QEvent::FocusIn) {
        if (objekt == brVertretungen) {
            BtCopy->setEnabled(false);
            btLoeschen->setEnabled(ibAdrVert->isActive() && !ibAdrVert->isEmpty());
        } else if (objekt == brVertetungen2) {
            btLoeschen->setEnabled(false);
            BtCopy->setEnabled(ibVertFirm->isActive() && !ibVertFirm->isEmpty());
        }
    }
    return QDialog::eventFilter(objekt, event);
}

void TFAdrVert::zuweisen()
{
    // Without an address (0 or a row not stored) nothing is linked.
    if (m_adressNr <= 0 || !ibVertFirm->isActive() || ibVertFirm->isEmpty() || !ibAdrVert->isActive())
        return;
    const QVariant firma = ibVertFirm->value(QStringLiteral("NUMMER"));
    try {
        ibAdrVert->append();
        ibAdrVert->setValue(QStringLiteral("ADRESSNR"), m_adressNr);
        ibAdrVert->setValue(QStringLiteral("VERTNR"), firma);
        ibAdrVert->post();
    } catch (const std::exception& e) {
        // Drops the row begun by append, so that the dataset is not left in the middle of an
        // insert after a failed post.
        ibAdrVert->cancel();
        Programm::fehlerBehandeln(e);
        return;
    }
    _dataGlobal->_QrySpeichern(ibAdrVert);
    // The appended row got only the two numbers. Its NAME appears once the join is read again, and
    // the same reopening takes the firm out of the right list.
    filtersetzen();
}

void TFAdrVert::aufloesen()
{
    if (!ibAdrVert->isActive() || ibAdrVert->isEmpty())
        return;
    try {
        // Deletes the current link in ADRVERT, the update table. The firm itself stays in VERTFIRM
        // and returns to the right list with filtersetzen.
        ibAdrVert->remove();
    } catch (const std::exception& e) {
        Programm::fehlerBehandeln(e);
        return;
    }
    _dataGlobal->_QrySpeichern(ibAdrVert);
    filtersetzen();
}

void TFAdrVert::done(int r)
{
    // The button "Ende" gets here through accept, Escape through reject. The link dataset is
    // handed over for saving before it is closed, and the shared VertNr_Anzeigen is reset whatever
    // the result code.
    _dataGlobal->_QrySpeichern(ibAdrVert);
    ibAdrVert->close();
    ibVertFirm->close();
    VertNr_Anzeigen = 0;
    QDialog::done(r);
}

} // namespace zv

/*
 * Window that lists the standard remarks and lets the user add, edit, delete and export them. New
 * and edited texts come from a separate dialog, which hands its result back in Dialog_Rueckgabe;
 * schreiben() posts it and neuOeffnen() reloads the list. Posting and saving are separate steps:
 * speichern() runs when the grid loses focus, on a refresh and on closing.
 */
#include "activities/StdBem.h"

#include "activities/StdBemListe.h"
#include "activities/StdBem_Dialog.h"
#include "components/InfoPanel.h"
#include "core/Haupt.h"
#include "core/dataGlobal.h"
#include "database/DataSet.h"
#include "database/Transaction.h"
#include "platform/Prompt.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include <memory>

namespace zv {

TFStdBem::TFStdBem(QWidget* parent)
    : TFVeskForm(parent)
{
    setObjectName(QStringLiteral("FStdBem"));
    setWindowTitle(QStringLiteral("Standard-Bemerkungen"));
    // Only size and position are kept.
    zVeskSplitterSave = TSplitterSave::spNo;
    zVeskGridSave = TGridSave::sgNo;
    resize(620, 440);

    ibStdBem = stdBemDatenmenge(this);

    auto* layout = new QVBoxLayout(this);
    InfoPanel1 = new TInfoPanel(this);
    InfoPanel1->setObjectName(QStringLiteral("InfoPanel1"));
    InfoPanel1->ApplyPanelTypPreset(ptStaticPanel);
    InfoPanel1->setTitle(QStringLiteral("Standard-Bemerkung:"));
    InfoPanel1->setCaption(QStringLiteral("definieren von Standard-Bemerkungen für Vorgänge.\n"
                                          "diese Texte können bei Aktionen/Reaktionen und Termine als Bemerkungen ausgewählt werden."));
    layout->addWidget(InfoPanel1);

    GrdSBemerkung = bemerkungsGrid(this, ibStdBem, QStringLiteral("GrdSBemerkung"), QStringLiteral("Bemerkung"));
    GrdSBemerkung->installEventFilter(this);
    layout->addWidget(GrdSBemerkung, 1);

    popupStdBem = new QMenu(this);
    popupStdBem->setObjectName(QStringLiteral("popupStdBem"));
    QAction* mnuExport = popupStdBem->addAction(QStringLiteral("Export"));
    mnuExport->setObjectName(QStringLiteral("mnuExport"));
    connect(mnuExport, &QAction::triggered, this, &TFStdBem::mnuExportClick);
    GrdSBemerkung->setContextMenuPolicy(Qt::CustomContextMenu);
    // For a scroll area such as the table view, Qt reports the position in viewport coordinates;
    // mapping from the grid itself would shift the menu by the headers.
    connect(GrdSBemerkung, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { popupStdBem->popup(GrdSBemerkung->viewport()->mapToGlobal(pos)); });

    auto* knoepfe = new QHBoxLayout;
    const auto knopf = [this, knoepfe](const QString& name, const QString& text) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(name);
        // Push buttons in a dialog are auto-default; without this, Enter in the grid could trigger
        // one of them.
        b->setAutoDefault(false);
        knoepfe->addWidget(b);
        return b;
    };
    AGBtnNeu = knopf(QStringLiteral("AGBtnNeu"), QStringLiteral("Neu"));
    AGBtnLoeschen = knopf(QStringLiteral("AGBtnLoeschen"), QStringLiteral("Löschen"));
    AGBtnAktualisieren = knopf(QStringLiteral("AGBtnAktualisieren"), QStringLiteral("Aktualisieren"));
    knoepfe->addStretch(1);
    AGBtnBeenden = knopf(QStringLiteral("AGBtnBeenden"), QStringLiteral("Beenden"));
    layout->addLayout(knoepfe);

    connect(AGBtnNeu, &QPushButton::clicked, this, &TFStdBem::AGBtnNeuClick);
    connect(AGBtnLoeschen, &QPushButton::clicked, this, &TFStdBem::AGBtnLoeschenClick);
    connect(AGBtnAktualisieren, &QPushButton::clicked, this, &TFStdBem::AGBtnAktualisierenClick);
    connect(AGBtnBeenden, &QPushButton::clicked, this, &QWidget::close);
    connect(GrdSBemerkung, &QAbstractItemView::doubleClicked, this, &TFStdBem::_Bearbeiten);

    // The first load uses the refresh handler and so comes last, when the data set and the grid
    // exist.
    AGBtnAktualisierenClick();
}

TFStdBem::~TFStdBem() = default;

void TFStdBem::zeigen(QWidget* owner)
{
    // The window is freed when this function returns, not when its owner goes; a deleted child
    // removes itself from its parent, so it is not deleted twice.
    const auto fenster = std::make_unique<TFStdBem>(owner);
    prompts().execDialog(*fenster);
}

bool TFStdBem::speichern()
{
    // Without the global data module there is nothing to save with, which counts as success.
    return !_dataGlobal || _dataGlobal->_QrySpeichern(ibStdBem);
}

bool TFStdBem::neuOeffnen(const QString& routine)
{
    try {
        if (FHaupt)
            _dataGlobal->_Transaktion_Steuern(FHaupt->IBTransaction1, 0);
        ibStdBem->close();
        ibStdBem->open();
        // Leaves the cursor on the last row, and the callers move it as they need: a refresh goes
        // to the first row, an edit back to its entry, and a new entry leaves it here.
        ibStdBem->last();
        return true;
    } catch (const std::exception& e) {
        bemerkungFehler(ibStdBem, routine, e);
        return false;
    }
}

void TFStdBem::AGBtnAktualisierenClick()
{
    speichern();
    if (neuOeffnen(QStringLiteral("FStdBem.AGBtnAktualisierenClick")))
        ibStdBem->first();
}

// Number 0 means a new entry, another number an existing one. If that entry is no longer in the
// list, nothing is written and false comes back without a message, so the callers skip the reload.
bool TFStdBem::schreiben(int nummer, const QString& text, const QString& routine)
{
    try {
        if (FHaupt)
            _dataGlobal->_Transaktion_Steuern(FHaupt->IBTransaction1, 0);
        if (nummer == 0)
            ibStdBem->append();
        else if (ibStdBem->locate(QStringLiteral("NUMMER"), nummer))
            ibStdBem->edit();
        else
            return false;
        ibStdBem->setValue(QStringLiteral("BEMERKUNG"), text);
        ibStdBem->post();
        return true;
    } catch (const std::exception& e) {
        // The error may also come before append() or edit() took effect; cancel() is called just
        // when a row is really pending.
        if (ibStdBem->state() == db::DataSet::State::Edit || ibStdBem->state() == db::DataSet::State::Insert)
            ibStdBem->cancel();
        bemerkungFehler(ibStdBem, routine, e);
        return false;
    }
}

void TFStdBem::dialogZeigen(const QString& text)
{
    // One edit dialog per use, owned by the list window.
    const std::unique_ptr<TFStdBem_Dialog> dialog = std::make_unique<TFStdBem_Dialog>(text, this);
    prompts().execDialog(*dialog);
}

void TFStdBem::AGBtnNeuClick()
{
    const QString routine = QStringLiteral("FStdBem.AGBtnNeuClick");
    // Cleared first, so a text left from an earlier use cannot be saved as a new remark when the
    // dialog returns nothing.
    Dialog_Rueckgabe.clear();
    dialogZeigen(QString());
    if (Dialog_Rueckgabe.isEmpty())
        return;
    if (schreiben(0, Dialog_Rueckgabe, routine))
        neuOeffnen(routine);
}

void TFStdBem::_Bearbeiten()
{
    if (!ibStdBem->isActive() || ibStdBem->isEmpty())
        return;
    const QString routine = QStringLiteral("FStdBem._Bearbeiten");
    // Taken before the dialog opens, because the reload moves the cursor. After entry 12 is
    // edited, neuOeffnen() stands on the last row and locate() returns to 12.
    const int nummer = ibStdBem->value(QStringLiteral("NUMMER")).toInt();
    Dialog_Rueckgabe = ibStdBem->value(QStringLiteral("BEMERKUNG")).toString();
    dialogZeigen(Dialog_Rueckgabe);
    // An empty result writes nothing, so an existing remark cannot be blanked this way, only
    // deleted.
    if (Dialog_Rueckgabe.isEmpty())
        return;
    if (schreiben(nummer, Dialog_Rueckgabe, routine) && neuOeffnen(routine))
        ibStdBem->locate(QStringLiteral("NUMMER"), nummer);
}

void TFStdBem::AGBtnLoeschenClick()
{
    // An empty list has no row to delete: no question, no error.
    if (!ibStdBem->isActive() || ibStdBem->isEmpty())
        return;
    if (question(QStringLiteral("Soll die Bemerkung gelöscht werden?")) != PromptButton::Yes)
        return;
    try {
        // No speichern() follows here; the deletion is saved with the next focus loss of the grid,
        // refresh or closing.
        ibStdBem->remove();
    } catch (const std::exception& e) {
        bemerkungFehler(ibStdBem, QStringLiteral("FStdBem.AGBtnLoeschenClick"), e);
    }
}

void TFStdBem::mnuExportClick()
{
    _dataGlobal->_ExportGrid(GrdSBemerkung, FHaupt ? FHaupt->UserArbeitsverzeichnis : QString());
}

void TFStdBem::done(int r)
{
    // Closing commits what the list wrote. A refused commit has been shown;
    // the statements stay on the main transaction for its next save.
    speichern();
    // Closed only after saving, and before the base class ends the dialog.
    ibStdBem->close();
    TFVeskForm::done(r);
}

bool TFStdBem::eventFilter(QObject* watched, QEvent* event)
{
    // Saves as a side effect and does not consume the event, so the grid still handles its loss of
    // focus. Opening a dialog or the context menu can trigger this too.
    if (watched == GrdSBemerkung && event->type() == QEvent::FocusOut)
        speichern();
    return TFVeskForm::eventFilter(watched, event);
}

} // namespace zv

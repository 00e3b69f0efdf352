// The address window's hand-over of marked addresses: to the evaluation
// window by its list buttons, by dragging, and into the table ADRESSEN.

#include "addresses/AdressAuswahl.h"

#include "addresses/AdressUebernahme.h"
#include "addresses/Adressen.h"
#include "core/Haupt.h"
#include "core/Programm.h"
#include "core/dataGlobal.h"
#include "database/DataSet.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QDrag>
#include <QHash>
#include <QItemSelectionModel>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QScopeGuard>
#include <QSet>
#include <QTableView>
#include <QTimer>

namespace zv {

const QString AdressAuswahlDaten::kFormat = QStringLiteral("application/x-zelvaris-markierte-adressen;quelle=TFAdressen");

// The numbers are stored as text, one per line in the order given: 12 and 7 become "12", a line
// break, "7". From two numbers on, mehrere selects the stacked drag picture.
AdressAuswahlDaten::AdressAuswahlDaten(TFAdressen* quelle_, const QList<int>& nummern)
    : quelle(quelle_)
    , mehrere(nummern.size() >= 2)
{
    QStringList text;
    for (int n : nummern)
        text << QString::number(n);
    setData(kFormat, text.join(QLatin1Char('\n')).toLatin1());
}

// The keys must match exactly, capitals included. _Auswertung_Oeffnen takes the empty list of an
// unknown key as the signal to do nothing.
QStringList auswertungsSeiten(const QString& Modus)
{
    static const QHash<QString, QStringList> seiten = {
        {QStringLiteral("Drucken"), {QStringLiteral("tsDrucken")}},
        {QStringLiteral("SB"), {QStringLiteral("tsSerienbrief")}},
        {QStringLiteral("Export"), {QStringLiteral("tsExport")}},
        {QStringLiteral("Aktionen"), {QStringLiteral("tsAktionAendern")}},
        {QStringLiteral("AufgabenTermine"), {QStringLiteral("tsAufgabenTermine")}},
        {QStringLiteral("Ändern"), {QStringLiteral("tsDatenAendern"), QStringLiteral("tsAktionAendern"), QStringLiteral("tsAufgabenTermine")}}};
    return seiten.value(Modus);
}

namespace {

// The drag cursor: one sheet, or three stacked for several rows.
QPixmap zeigerBild(bool mehrere)
{
    QPixmap bild(32, 32);
    bild.fill(Qt::transparent);
    QPainter maler(&bild);
    maler.setPen(Qt::black);
    maler.setBrush(Qt::white);
    // Drawn from back to front, so the sheet at (4, 4) lies on top. With three sheets the rearmost
    // starts at (14, 14) and ends at (30, 26), still inside the 32 by 32 picture.
    const int blaetter = mehrere ? 3 : 1;
    for (int i = blaetter - 1; i >= 0; --i)
        maler.drawRect(4 + 5 * i, 4 + 5 * i, 16, 12);
    return bild;
}

// Left button down on a marked row and moved beyond the usual distance:
// the marked rows are dragged instead of widening the marking.
class AuswahlZiehenFilter : public QObject
{
public:
    // Mouse events of a table view arrive at its viewport, so the filter is installed there and
    // not on the grid. As a child of the grid it is deleted together with it.
    AuswahlZiehenFilter(TFAdressen* fenster, QTableView* grid)
        : QObject(grid)
        , m_fenster(fenster)
        , m_grid(grid)
    {
        grid->viewport()->installEventFilter(this);
    }

    // A press remembers point and row, a move decides once whether to drag, a release forgets the
    // row. Everything but a drag returns false, so the view goes on handling clicks and marking
    // itself.
    bool eventFilter(QObject*, QEvent* ereignis) override
    {
        if (ereignis->type() == QEvent::MouseButtonPress) {
            auto* maus = static_cast<QMouseEvent*>(ereignis);
            m_start = maus->button() == Qt::LeftButton ? maus->position().toPoint() : QPoint(-1, -1);
            m_zeile = m_grid->indexAt(m_start).row();
        } else if (ereignis->type() == QEvent::MouseButtonRelease) {
            m_zeile = -1;
        } else if (ereignis->type() == QEvent::MouseMove && m_zeile >= 0) {
            auto* maus = static_cast<QMouseEvent*>(ereignis);
            // Below the threshold the row stays remembered and the next move is tested again. With
            // a drag distance of 10, a move by 4 and 5 pixels (9) is still a click, one by 6 and 5
            // (11) starts the drag.
            if (!(maus->buttons() & Qt::LeftButton)
                || (maus->position().toPoint() - m_start).manhattanLength() < QApplication::startDragDistance())
                return false;
            const bool markiert = m_grid->selectionModel()->isRowSelected(m_zeile, QModelIndex());
            // Cleared before the drag starts, because exec blocks until the drop and the release
            // may not reach this filter. It also limits each press to one decision: on an unmarked
            // row the rest of the gesture belongs to the view.
            m_zeile = -1;
            if (!markiert)
                return false;
            if (QDrag* ziehen = m_fenster->auswahlZiehen())
                ziehen->exec(Qt::CopyAction);
            // The move is consumed even when auswahlZiehen returned null, so it does not change
            // the marking.
            return true;
        }
        return false;
    }

private:
    TFAdressen* m_fenster;
    QTableView* m_grid;
    QPoint m_start;
    int m_zeile = -1;
};

} // namespace

QVector<int> TFAdressen::markierteZeilen() const
{
    // One row can lie in several ranges of the selection, hence the set of rows already seen.
    // Ranges 5 to 6, then 2, then 6 give 5, 6, 2. Rows beyond fetchedCount have no data to read
    // yet and are skipped.
    QVector<int> zeilen;
    QSet<int> gesehen;
    // In marking order: the selection keeps its ranges as they were added.
    for (const QItemSelectionRange& bereich : grdSuchnamen->selectionModel()->selection())
        for (int z = bereich.top(); z <= bereich.bottom(); ++z)
            if (z < ibSuchnamen->fetchedCount() && !gesehen.contains(z)) {
                gesehen.insert(z);
                zeilen.append(z);
            }
    return zeilen;
}

void TFAdressen::auswahlZiehenEinrichten()
{
    // Pressing on a marked row keeps the marks until the button is released,
    // so that several rows can be dragged.
    grdSuchnamen->setDragEnabled(true);
    // Rows can be dragged out of the list, but nothing can be dropped on it.
    grdSuchnamen->setDragDropMode(QAbstractItemView::DragOnly);
    new AuswahlZiehenFilter(this, grdSuchnamen);
}

void TFAdressen::alleSelektieren()
{
    // Every row of the list, also those not read yet.
    if (!ibSuchnamen->isActive())
        return;
    // The rest is read first, because selectAll can only mark rows the model already has. If
    // reading fails, the error is reported and the rows present are marked all the same.
    try {
        if (!ibSuchnamen->isComplete()) {
            ibSuchnamen->fetchAll();
            listeNachlesen();
        }
    } catch (const std::exception& e) {
        Programm::fehlerBehandeln(e);
    }
    grdSuchnamen->selectAll();
}

// Returns null when the list is closed or no row is marked, otherwise a prepared drag that the
// caller still has to run with exec.
QDrag* TFAdressen::auswahlZiehen()
{
    if (!ibSuchnamen->isActive())
        return nullptr;
    QList<int> nummern;
    const int nummer = ibSuchnamen->fieldIndex(QStringLiteral("NUMMER"));
    for (int z : markierteZeilen())
        nummern << ibSuchnamen->valueAt(z, nummer).toInt();
    if (nummern.isEmpty())
        return nullptr;
    auto* daten = new AdressAuswahlDaten(this, nummern);
    auto* ziehen = new QDrag(grdSuchnamen);
    // The drag takes ownership of the data, so they are not deleted separately.
    ziehen->setMimeData(daten);
    ziehen->setDragCursor(zeigerBild(daten->mehrere), Qt::CopyAction);
    return ziehen;
}

TFAdressen* TFAdressen::auswahlQuelle(const QMimeData* daten)
{
    // The cast needs the very object made by auswahlZiehen. Data that merely carry the same format
    // name give null, and so does a source window that has been destroyed since.
    const auto* auswahl = qobject_cast<const AdressAuswahlDaten*>(daten);
    return auswahl && auswahl->hasFormat(AdressAuswahlDaten::kFormat) ? auswahl->quelle.data() : nullptr;
}

int TFAdressen::_Auswahl_Uebernehmen(int UserNr)
{
    // At least one kind has to be taken over. If none is ticked, the box for the firm is ticked
    // visibly, so the user sees what was used.
    if (!cbUebernahmeFirma->isChecked() && !cbUebernahmeHauptAsp->isChecked() && !cbUebernahmeAlleAsp->isChecked())
        cbUebernahmeFirma->setChecked(true);
    UebernahmeOptionen optionen;
    optionen.adresse = cbUebernahmeFirma->isChecked();
    optionen.hauptAsp = cbUebernahmeHauptAsp->isChecked();
    optionen.alleAsp = cbUebernahmeAlleAsp->isChecked();
    if (!ibSuchnamen->isActive())
        return 0;
    grdSuchnamen->setUpdatesEnabled(false);
    // Turns painting on again on every way out, including an exception from the take-over, which
    // passes through to the caller.
    const auto zurueck = qScopeGuard([this] { grdSuchnamen->setUpdatesEnabled(true); });
    const AdressUebernahme uebernahme(*FHaupt->IBZelvaris, UserNr, optionen);
    const QVector<int> zeilen = markierteZeilen();
    // Every row marked: one statement per kind over the list's own statement.
    if (ibSuchnamen->isComplete() && !zeilen.isEmpty() && zeilen.size() == ibSuchnamen->recordCount()) {
        QVector<QPair<QString, QVariant>> parameter;
        for (const QString& name : ibSuchnamen->paramNames())
            parameter.append({name, ibSuchnamen->param(name)});
        return uebernahme.liste(ibSuchnamen->selectSql(), parameter);
    }
    return uebernahme.zeilen(*ibSuchnamen, zeilen);
}

void TFAdressen::listeNeuLesenMitMarken()
{
    if (!ibSuchnamen->isActive())
        return;
    // Marks and current row are remembered by NUMMER, because a row index can point to another
    // address after rereading. Errors are not caught here but reach _Auswertung_Oeffnen.
    const int nummerFeld = ibSuchnamen->fieldIndex(QStringLiteral("NUMMER"));
    QVector<int> marken;
    for (int z : markierteZeilen())
        marken << ibSuchnamen->valueAt(z, nummerFeld).toInt();
    const QVariant aktuell = ibSuchnamen->isEmpty() ? QVariant() : ibSuchnamen->value(QStringLiteral("NUMMER"));
    // The list is closed and then read completely below, so the pending further reading is called
    // off first.
    m_nachlesen->stop();
    m_zurLetztenZeile = false;
    ibSuchnamen->close();
    ibSuchnamen->open();
    ibSuchnamen->fetchAll();
    // Maps each number to its new row, so that every mark is found without searching the list. A
    // marked address that is no longer in the list simply loses its mark.
    QHash<int, int> zeileVon;
    for (int z = 0; z < ibSuchnamen->recordCount(); ++z)
        zeileVon.insert(ibSuchnamen->valueAt(z, nummerFeld).toInt(), z);
    if (aktuell.isValid())
        ibSuchnamen->locate(QStringLiteral("NUMMER"), aktuell);
    anzahlZeigen();
    QItemSelectionModel* auswahl = grdSuchnamen->selectionModel();
    // Without this block every single select below would send its own signals. The view learns
    // nothing of the changes meanwhile, which is why its viewport is repainted explicitly at the
    // end.
    const QSignalBlocker sperre(auswahl);
    auswahl->clearSelection();
    if (ibSuchnamen->currentRow() >= 0)
        auswahl->setCurrentIndex(grdSuchnamen->model()->index(ibSuchnamen->currentRow(), 0), QItemSelectionModel::NoUpdate);
    // Marked again in the order they were marked in.
    for (int n : std::as_const(marken))
        if (const auto z = zeileVon.constFind(n); z != zeileVon.cend())
            auswahl->select(grdSuchnamen->model()->index(*z, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    grdSuchnamen->viewport()->update();
}

void TFAdressen::_Auswertung_Oeffnen(const QString& Modus)
{
    const QStringList seiten = auswertungsSeiten(Modus);
    if (!AuswertungOeffnen || seiten.isEmpty())
        return;
    // A refused save stops the command: the edit stays on the screen.
    if (!speichern(ibAdress))
        return;
    // The wait cursor is taken back on both ways out, in the error case before the message
    // appears.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    IAuswertAdress* auswertung = nullptr;
    try {
        // Rereading comes after saving, so the list shows the saved state, and before the
        // take-over, which works on the marks restored here.
        listeNeuLesenMitMarken();
        auswertung = AuswertungOeffnen(*this);
        if (auswertung) {
            auswertung->seitenEinstellen(seiten, seiten.first());
            const int userNr = FHaupt->UserNr;
            // The user's previous selection is cleared before the new one is added. The count is
            // read last, so that the label shows the state after the hand-over.
            auswertung->_Auswahl_Loeschen(userNr);
            _Auswahl_Uebernehmen(userNr);
            auswertung->_Adressen_Einstellen();
            auswertung->anzahlSetzen(QStringLiteral("Anzahl: ") + QString::number(auswertung->anzahl()));
        }
    } catch (const std::exception& e) {
        // Nothing of the hand-over was stored; the window is not shown.
        if (auswertung && auswertung->fenster())
            auswertung->fenster()->deleteLater();
        QApplication::restoreOverrideCursor();
        Programm::fehlerBehandeln(e);
        return;
    }
    if (auswertung && auswertung->fenster()) {
        // Beside this window, whose frame is the MDI child when it has one.
        QWidget* rahmen = qobject_cast<QMdiSubWindow*>(parentWidget()) ? parentWidget() : this;
        QWidget* w = auswertung->fenster();
        // Only the horizontal position is changed: with the frame at x = 100 the window opens at
        // 280 and keeps its own y.
        w->move(rahmen->mapToGlobal(QPoint(0, 0)).x() + kAuswertungVersatz, w->y());
        w->show();
    }
    QApplication::restoreOverrideCursor();
}

} // namespace zv

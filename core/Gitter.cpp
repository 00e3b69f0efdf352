/*
 * Couples table views with database record sets: it creates the view, sizes its columns, keeps
 * selected row and current record in step, and reloads, appends or deletes records. gridFolgen is
 * the link, with one connection each way, and relies on model and record set numbering their rows
 * alike. Exceptions from record operations are handed to Programm::fehlerBehandeln, so callers see
 * a return value or nothing.
 */
#include "core/Gitter.h"

#include "core/Programm.h"
#include "database/DataSet.h"
#include "platform/Prompt.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QTableView>

#include <algorithm>

namespace zv {

QTableView* lesegitterAnlegen(QWidget* parent, const QString& name, QAbstractItemModel* modell)
{
    auto* grid = new QTableView(parent);
    grid->setObjectName(name);
    grid->setModel(modell);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->verticalHeader()->hide();
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 6);
    grid->horizontalHeader()->setStretchLastSection(true);
    return grid;
}

// A column asks for its width in characters through the header's UserRole; zero or no value keeps
// the present width. Ten characters at 7 pixels each give 78 with the margin, but a header needing
// 90 wins.
void spaltenbreitenSetzen(QTableView* grid)
{
    QAbstractItemModel* modell = grid->model();
    for (int c = 0; c < modell->columnCount(); ++c) {
        const int zeichen = modell->headerData(c, Qt::Horizontal, Qt::UserRole).toInt();
        if (zeichen > 0)
            grid->setColumnWidth(c, std::max(grid->fontMetrics().horizontalAdvance(QString(zeichen, QLatin1Char('n'))) + 8,
                                             grid->horizontalHeader()->sectionSizeHint(c)));
    }
}

// Call this after the model is set, since setModel gives the view a new selection model and the
// connection hangs on the old one. Each direction first compares row numbers, which stops the two
// from triggering each other without end.
void gridFolgen(QTableView* grid, db::DataSet* ds, const std::function<void()>& nachWechsel)
{
    QObject::connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, ds,
                     [ds, nachWechsel](const QModelIndex& aktuell) {
                         if (!aktuell.isValid() || !ds->isActive() || aktuell.row() == ds->currentRow())
                             return;
                         try {
                             ds->moveTo(aktuell.row());
                         } catch (const std::exception& e) {
                             Programm::fehlerBehandeln(e);
                         }
                         // Also runs after a failed moveTo, whose error has been reported by then.
                         if (nachWechsel)
                             nachWechsel();
                     });
    QObject::connect(ds, &db::DataSet::afterScroll, grid, [grid, ds] {
        const int zeile = ds->currentRow();
        if (zeile >= 0 && zeile < grid->model()->rowCount() && grid->currentIndex().row() != zeile)
            grid->selectionModel()->setCurrentIndex(grid->model()->index(zeile, std::max(0, grid->currentIndex().column())),
                                                    QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    });
}

void gridDatenNeuLesen(db::DataSet* ds)
{
    try {
        ds->close();
        ds->open();
        ds->last();
        ds->first();
    } catch (const std::exception& e) {
        Programm::fehlerBehandeln(e);
    }
}

// True only once the record is removed; an inactive or empty set, a refusal and a failed removal
// give false.
bool zeileLoeschenNachFrage(db::DataSet* ds, const QString& frage)
{
    if (!ds->isActive() || ds->isEmpty())
        return false;
    if (prompts().message(PromptKind::Question, frage, PromptButton::Yes | PromptButton::No) != PromptButton::Yes)
        return false;
    try {
        ds->remove();
    } catch (const std::exception& e) {
        Programm::fehlerBehandeln(e);
        return false;
    }
    return true;
}

db::DataSetModel::Spalte gitterSpalte(const char* feld, const QString& titel, int breite, bool editierbar)
{
    db::DataSetModel::Spalte s;
    s.feld = QString::fromLatin1(feld);
    s.titel = titel;
    s.breite = breite;
    s.editierbar = editierbar;
    return s;
}

// vorher runs on the opened set just before the append. If one of these steps throws, the error is
// reported and the view is left untouched.
bool zeileAnhaengen(db::DataSet* ds, QTableView* grid, db::DataSetModel* modell, const QString& feld,
                    const std::function<void()>& vorher)
{
    try {
        if (!ds->isActive())
            ds->open();
        if (vorher)
            vorher();
        ds->append();
    } catch (const std::exception& e) {
        Programm::fehlerBehandeln(e);
        return false;
    }
    zeileZeigen(ds, grid, modell, feld);
    return true;
}

void zeileZeigen(db::DataSet* ds, QTableView* grid, db::DataSetModel* modell, const QString& feld)
{
    grid->setFocus();
    const int zeile = ds->currentRow();
    // The model must already know the row; otherwise the current cell stays as it is.
    if (zeile >= 0 && zeile < modell->rowCount())
        grid->setCurrentIndex(modell->index(zeile, modell->spalteVon(feld)));
}

} // namespace zv

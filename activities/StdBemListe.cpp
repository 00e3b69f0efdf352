/*
 * Supplies the picker for standard remarks together with what the remark windows share: the data
 * set on STDBEM, the wrapped read-only grid and the error display. standardBemerkungWaehlen runs
 * the picker, which leaves the chosen NUMMER as text in the global Dialog_Rueckgabe, and then
 * looks that number up in the caller's own data set. Picker and caller thus exchange a number and
 * keep separate data sets. Dialog_Rueckgabe has to be empty before the picker runs, because an
 * empty text is the sign that nothing was chosen.
 */
#include "activities/StdBemListe.h"

#include "core/Gitter.h"
#include "core/Haupt.h"
#include "core/dataGlobal.h"
#include "database/DataSet.h"
#include "database/ui/DataSetModel.h"
#include "platform/Prompt.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace zv {

namespace {

// The statements of the remark lists.
const QString kSelect = QStringLiteral("select NUMMER, BEMERKUNG, NR from STDBEM order by NUMMER");
// Insert and update write BEMERKUNG alone; NUMMER and NR of a new row are not set by the
// statement, so they are left to the database.
const QString kInsert = QStringLiteral("insert into STDBEM (BEMERKUNG) values (:BEMERKUNG)");
const QString kModify = QStringLiteral("update STDBEM set BEMERKUNG = :BEMERKUNG where NUMMER = :OLD_NUMMER");
const QString kDelete = QStringLiteral("delete from STDBEM where NUMMER = :OLD_NUMMER");

// A row of a remark grid shows at most this many lines of its text.
constexpr int kHoechstZeilen = 6;

// Fits the rows of a remark grid to their text again whenever its visible
// width changes (the single column stretches with it).
class ZeilenNachBreite : public QObject
{
public:
    // Parented to the grid, so Qt deletes the filter with it and nobody has to keep a pointer to
    // it.
    explicit ZeilenNachBreite(QTableView* grid)
        : QObject(grid)
        , m_grid(grid)
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A change of height alone does not alter the wrapping and is ignored. The fitting is
        // queued so that it runs after the resize has been handled and the column has its new
        // width; with the grid as context object Qt drops the call if the grid is gone by then.
        if (event->type() == QEvent::Resize && static_cast<QResizeEvent*>(event)->oldSize().width()
                                                   != static_cast<QResizeEvent*>(event)->size().width())
            QMetaObject::invokeMethod(m_grid, [grid = m_grid] { bemerkungsZeilenAnpassen(grid); }, Qt::QueuedConnection);
        return QObject::eventFilter(watched, event);
    }

private:
    QTableView* m_grid;
};

} // namespace

db::DataSet* stdBemDatenmenge(QObject* parent)
{
    auto* ds = new db::DataSet(nullptr, nullptr, parent);
    ds->setObjectName(QStringLiteral("ibStdBem"));
    T_dataGlobal::_DataSet_Datenbank_Setzen(ds);
    ds->setSelectSql(kSelect);
    ds->setInsertSql(kInsert);
    ds->setModifySql(kModify);
    ds->setDeleteSql(kDelete);
    return ds;
}

void bemerkungFehler(db::DataSet* DataSet, const QString& Routine, const std::exception& E, const QString& Meldung)
{
    if (_dataGlobal)
        _dataGlobal->_DBFehler_Anzeigen(DataSet, Routine,
                                        Meldung.isEmpty() ? QStringLiteral("Es ist ein Datenbankfehler aufgetreten") : Meldung,
                                        QString(), &E);
}

QTableView* bemerkungsGrid(QWidget* parent, db::DataSet* dataSet, const QString& name, const QString& titel)
{
    auto* modell = new db::DataSetModel(dataSet, parent);
    modell->setSpalten({{QStringLiteral("BEMERKUNG"), titel}});
    auto* grid = lesegitterAnlegen(parent, name, modell);
    grid->setWordWrap(true);
    grid->setTextElideMode(Qt::ElideRight);
    gridFolgen(grid, dataSet);
    // Wrapped lines depend on the column's width.
    QObject::connect(dataSet, &db::DataSet::afterOpen, grid, [grid] { bemerkungsZeilenAnpassen(grid); });
    grid->viewport()->installEventFilter(new ZeilenNachBreite(grid));
    return grid;
}

void bemerkungsZeilenAnpassen(QTableView* grid)
{
    // Rows first grow to their full text and are then capped, so the cap needs the fresh heights.
    // With a line spacing of 16 pixels the cap is 6 * 16 + 6 = 102: a row of 40 stays at 40, one
    // of 300 becomes 102.
    grid->resizeRowsToContents();
    const int hoechstens = kHoechstZeilen * grid->fontMetrics().lineSpacing() + 6;
    for (int z = 0; z < grid->model()->rowCount(); ++z)
        grid->setRowHeight(z, std::min(grid->rowHeight(z), hoechstens));
}

TFStdBemListe::TFStdBemListe(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FStdBemListe"));
    setWindowTitle(QStringLiteral("Liste Standard-Bemerkungen"));
    resize(520, 380);

    ibStdBem = stdBemDatenmenge(this);

    auto* layout = new QVBoxLayout(this);
    Label1 = new QLabel(QStringLiteral("Auswahl einer Standardbemerkung."), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    layout->addWidget(Label1);
    GrdSBemerkung = bemerkungsGrid(this, ibStdBem, QStringLiteral("GrdSBemerkung"), QStringLiteral("Standard-Bemerkung"));
    layout->addWidget(GrdSBemerkung, 1);

    auto* knoepfe = new QHBoxLayout;
    knoepfe->addStretch(1);
    AGBtnSpeichern = new QPushButton(QStringLiteral("Übernehmen"), this);
    AGBtnSpeichern->setObjectName(QStringLiteral("AGBtnSpeichern"));
    AGBtnSpeichern->setDefault(true);
    knoepfe->addWidget(AGBtnSpeichern);
    AGBtnBeenden = new QPushButton(QStringLiteral("Beenden"), this);
    AGBtnBeenden->setObjectName(QStringLiteral("AGBtnBeenden"));
    knoepfe->addWidget(AGBtnBeenden);
    layout->addLayout(knoepfe);

    connect(AGBtnSpeichern, &QPushButton::clicked, this, &TFStdBemListe::AGBtnSpeichernClick);
    connect(GrdSBemerkung, &QAbstractItemView::doubleClicked, this, &TFStdBemListe::AGBtnSpeichernClick);
    connect(AGBtnBeenden, &QPushButton::clicked, this, &QDialog::reject);

    // The list opens at its first row.
    try {
        ibStdBem->open();
        ibStdBem->first();
    } catch (const std::exception& e) {
        // The window still appears when opening fails; AGBtnSpeichernClick checks isActive, so a
        // list that is not open hands nothing back.
        bemerkungFehler(ibStdBem, QStringLiteral("FStdBemListe.FormShow"), e);
    }
    GrdSBemerkung->setFocus();
}

// The number is written before accept, because accept runs into done, which closes the data set
// and with it the current row.
void TFStdBemListe::AGBtnSpeichernClick()
{
    // On an empty list nothing is chosen.
    if (ibStdBem->isActive() && !ibStdBem->isEmpty())
        Dialog_Rueckgabe = QString::number(ibStdBem->value(QStringLiteral("NUMMER")).toInt());
    accept();
}

std::optional<QString> standardBemerkungWaehlen(QWidget* parent, db::DataSet* remarks)
{
    Dialog_Rueckgabe.clear();
    {
        // The inner block destroys the picker before its answer is read.
        TFStdBemListe picker(parent);
        prompts().execDialog(picker);
    }
    bool ok = false;
    // An empty text does not convert, so ok is false after a cancel; "12" gives nr 12.
    const int nr = Dialog_Rueckgabe.toInt(&ok);
    Dialog_Rueckgabe.clear();
    if (!ok)
        return std::nullopt;
    // Reopening also brings in remarks stored since the caller last read its list. On success the
    // chosen row stays the current one in the caller's data set.
    remarks->close();
    remarks->open();
    if (!remarks->locate(QStringLiteral("NUMMER"), nr))
        return std::nullopt;
    return remarks->value(QStringLiteral("BEMERKUNG")).toString();
}

void TFStdBemListe::done(int r)
{
    ibStdBem->close();
    QDialog::done(r);
}

} // namespace zv

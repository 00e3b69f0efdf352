#include "addresses/Fenstergitter.h"

#include "activities/Vorgaenge.h"
#include "activities/dataAktRea.h"
#include "activities/dataAufg.h"
#include "components/Bildlisten.h"
#include "core/Gitter.h"
#include "core/Haupt.h"
#include "database/DataSet.h"
#include "database/ui/DataSetModel.h"

#include <QComboBox>
#include <QEvent>
#include <QHeaderView>
#include <QLayout>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTimer>

namespace zv {

NachschlageDelegate::NachschlageDelegate(QObject* parent)
    : QStyledItemDelegate(parent)
{
}

bool NachschlageDelegate::eventFilter(QObject* objekt, QEvent* ereignis)
{
    if (ereignis->type() == QEvent::MouseButtonDblClick && doppelklick) {
        // After the editor has handed its choice over and closed.
        QTimer::singleShot(0, this, doppelklick);
        return true;
    }
    return QStyledItemDelegate::eventFilter(objekt, ereignis);
}

QString NachschlageDelegate::displayText(const QVariant& wert, const QLocale& locale) const
{
    for (const auto& [nummer, name] : eintraege)
        if (!wert.isNull() && nummer.toString() == wert.toString())
            return name;
    return QStyledItemDelegate::displayText(wert, locale);
}

QWidget* NachschlageDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const
{
    auto* combo = new QComboBox(parent);
    for (const auto& [nummer, name] : eintraege)
        combo->addItem(name, nummer);
    return combo;
}

void NachschlageDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    auto* combo = static_cast<QComboBox*>(editor);
    combo->setCurrentIndex(combo->findData(index.data(Qt::EditRole)));
}

void NachschlageDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    auto* combo = static_cast<QComboBox*>(editor);
    if (combo->currentIndex() >= 0)
        model->setData(index, combo->currentData());
}

QSize InhaltsFlaeche::sizeHint() const
{
    const int rahmen = 2 * frameWidth();
    return widget() ? widget()->sizeHint().expandedTo(widget()->minimumSize()) + QSize(rahmen, rahmen) : QScrollArea::sizeHint();
}

namespace {

// One column of a grid takes the room that the others leave, never less
// than its declared width; the others keep theirs.
class FuellSpalte : public QObject
{
public:
    FuellSpalte(QTableView* grid, int spalte)
        : QObject(grid)
        , m_grid(grid)
        , m_spalte(spalte)
        , m_mindestens(grid->columnWidth(spalte))
    {
        grid->horizontalHeader()->setStretchLastSection(false);
        grid->viewport()->installEventFilter(this);
    }

    bool eventFilter(QObject* objekt, QEvent* ereignis) override
    {
        if (ereignis->type() == QEvent::Resize && objekt == m_grid->viewport()) {
            QHeaderView* kopf = m_grid->horizontalHeader();
            int andere = 0;
            for (int c = 0; c < kopf->count(); ++c)
                if (c != m_spalte && !kopf->isSectionHidden(c))
                    andere += kopf->sectionSize(c);
            m_grid->setColumnWidth(m_spalte, std::max(m_mindestens, m_grid->viewport()->width() - andere));
        }
        return false;
    }

private:
    QTableView* m_grid;
    int m_spalte;
    int m_mindestens;
};

} // namespace

QTableView* gridAnlegen(QWidget* parent, const QString& name, db::DataSetModel* modell, bool zeilenwahl,
                        const QString& fuellFeld)
{
    auto* grid = new QTableView(parent);
    grid->setObjectName(name);
    grid->setModel(modell);
    grid->setSelectionBehavior(zeilenwahl ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 6);
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setStretchLastSection(true);
    // Each column as wide as its declared characters (and its title with
    // its picture); a stored layout replaces these at the first show.
    spaltenbreitenSetzen(grid);
    QHeaderView* kopf = grid->horizontalHeader();
    // Three rows at least, however small the window; more when there is room.
    grid->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Ignored);
    grid->setMinimumHeight(2 * grid->frameWidth() + kopf->sizeHint().height() + 3 * grid->verticalHeader()->defaultSectionSize()
                           + grid->horizontalScrollBar()->sizeHint().height());
    if (!fuellFeld.isEmpty())
        new FuellSpalte(grid, modell->spalteVon(fuellFeld));
    return grid;
}

QPushButton* knopf(QWidget* parent, const QString& name, const QString& text, QLayout* layout)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    layout->addWidget(b);
    return b;
}

db::DataSet* datenmenge(QObject* parent, const QString& name, const QString& sql)
{
    auto* ds = new db::DataSet(FHaupt ? FHaupt->IBZelvaris : nullptr, FHaupt ? FHaupt->IBTransaction1 : nullptr, parent);
    ds->setObjectName(name);
    ds->setSelectSql(sql);
    return ds;
}

void hauptAnsprechpartnerEinhalten(db::DataSet* ds)
{
    if (ds->value(QStringLiteral("ASPANSCHR")).toString() != QLatin1String("J"))
        return;
    const QVariant gepostet = ds->value(QStringLiteral("NUMMER"));
    for (int z = 0; z < ds->recordCount(); ++z) {
        ds->moveTo(z);
        if (ds->value(QStringLiteral("NUMMER")) != gepostet && ds->value(QStringLiteral("ASPANSCHR")).toString() == QLatin1String("J")) {
            ds->edit();
            ds->setValue(QStringLiteral("ASPANSCHR"), QStringLiteral("N"));
            ds->post();
        }
    }
    ds->locate(QStringLiteral("NUMMER"), gepostet);
}

QTableView* ansprechgitterAnlegen(QWidget* parent, db::DataSet* ds, bool firma)
{
    auto* modell = new db::DataSetModel(ds, parent);
    QVector<db::DataSetModel::Spalte> spalten = {{QStringLiteral("ASPANSCHR"), QStringLiteral("Haupt"), 1, true, true},
                                                {QStringLiteral("NAME"), firma ? QStringLiteral("Ansprechpartner") : QStringLiteral("Name"), 28, false, true},
                                                {QStringLiteral("FUNKTION"), QStringLiteral("Funktion"), 12, false, true},
                                                {QStringLiteral("TELEFON"), QStringLiteral("Telefon *"), 14, false, true},
                                                {QStringLiteral("FAX"), QStringLiteral("Fax"), 14, false, true},
                                                {QStringLiteral("MOBILTEL"), QStringLiteral("Mobil *"), 14, false, true},
                                                {QStringLiteral("EMAIL"), QStringLiteral("E-Mail  *"), 20, false, true},
                                                {QStringLiteral("BEMERKUNG"), QStringLiteral("Info"), 20}};
    const db::DataSetModel::Spalte anrede{QStringLiteral("ANREDE"), QStringLiteral("Anr."), 10, false, true};
    if (firma)
        spalten.insert(1, anrede);
    else
        spalten.append(anrede);
    modell->setSpalten(spalten);
    modell->setKopfBild(QStringLiteral("TELEFON"), Bilder::ImageList1(Bilder::Telefon));
    modell->setKopfBild(QStringLiteral("MOBILTEL"), Bilder::ImageList1(Bilder::Telefon));
    modell->setKopfBild(QStringLiteral("EMAIL"), Bilder::ImageList1(Bilder::EMail));
    QTableView* grid = gridAnlegen(parent, QStringLiteral("brAnsprech"), modell, true, QStringLiteral("BEMERKUNG"));
    parent->layout()->addWidget(grid);
    gridFolgen(grid, ds);
    // A double click opens the contact in its editor instead of editing the cell.
    grid->setEditTriggers(grid->editTriggers() & ~QAbstractItemView::DoubleClicked);
    return grid;
}

QTableView* vorgangsgitterAnlegen(QWidget* parent, db::DataSet* ds, bool firma)
{
    auto* modell = new TVorgangsModell(ds, QStringLiteral("dd.MM.yyyy"), false, parent);
    QVector<db::DataSetModel::Spalte> spalten = {{QStringLiteral("ImageNr"), QStringLiteral(" "), 3},
                                                {QStringLiteral("DDATUM"), QStringLiteral("Datum"), 10},
                                                {QStringLiteral("GemerktVorgang"), QStringLiteral(" "), 3},
                                                {QStringLiteral("CTHEMA"), QStringLiteral("Vorgang"), 20},
                                                {QStringLiteral("CTEXT"), QStringLiteral("Vorgangs-Inhalt"), 50},
                                                {QStringLiteral("CPROJEKTBEZ"), QStringLiteral("Projekt"), 15},
                                                {QStringLiteral("CWERTUNGTEXT"), QStringLiteral("Wertung"), 15}};
    if (firma)
        spalten.insert(5, {QStringLiteral("CADRESSNAME"), QStringLiteral("Adresse"), 15});
    modell->setSpalten(spalten);
    modell->setKopfBild(QStringLiteral("ImageNr"), Bilder::ImageList1(Bilder::Vorgaenge));
    modell->setKopfBild(QStringLiteral("GemerktVorgang"), Bilder::ImageList1(Bilder::Gemerkt));
    QTableView* grid = gridAnlegen(parent, QStringLiteral("brVorgaenge"), modell, true, QStringLiteral("CTEXT"));
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    parent->layout()->addWidget(grid);
    gridFolgen(grid, ds);
    return grid;
}

QTableView* aufgabengitterAnlegen(QWidget* parent, db::DataSet* ds, bool firma)
{
    auto* modell = new TAufgabenModell(ds, parent);
    QVector<db::DataSetModel::Spalte> spalten = {{QStringLiteral("berArtIdx"), QStringLiteral(" "), 3},
                                                {QStringLiteral("berTag"), QStringLiteral("Tag"), 3},
                                                {QStringLiteral("TERMIN"), QStringLiteral("Termin"), 14},
                                                {QStringLiteral("DAUER"), QStringLiteral("Std."), 5},
                                                {QStringLiteral("ABSENDER"), QStringLiteral("Absender"), 10},
                                                {QStringLiteral("EMPFAENGER"), QStringLiteral("Empfänger"), 10},
                                                {QStringLiteral("berAktionReaktion"), QStringLiteral("A/R"), 3},
                                                {QStringLiteral("BETREFF_KZ"), QStringLiteral("Betreff"), 10},
                                                {QStringLiteral("BETREFF_TEXT"), QStringLiteral("Betreff-Text"), 20},
                                                {QStringLiteral("AUFGABE_KZ"), QStringLiteral("Aufgabe"), 10},
                                                {QStringLiteral("AUFGABE_TEXT"), QStringLiteral("Aufgaben-Text"), 20},
                                                {QStringLiteral("ERLEDIGT"), QStringLiteral("erledigt"), 4, true, true},
                                                {QStringLiteral("ERINNERN"), QStringLiteral("erinnern"), 4, true, true},
                                                {QStringLiteral("GESEHEN"), QStringLiteral("gesehen"), 4, true, true}};
    if (firma)
        spalten.insert(4, {QStringLiteral("ADRSUCHNAME"), QStringLiteral("Adresse *"), 15});
    modell->setSpalten(spalten);
    modell->setKopfBild(QStringLiteral("ERINNERN"), Bilder::ImageListAufgaben(Bilder::Erinnern));
    modell->setKopfBild(QStringLiteral("ERLEDIGT"), Bilder::ImageListAufgaben(Bilder::Erledigt));
    modell->setKopfBild(QStringLiteral("GESEHEN"), Bilder::ImageListAufgaben(Bilder::Gesehen));
    QTableView* grid = gridAnlegen(parent, QStringLiteral("brAufgaben"), modell, true, QStringLiteral("AUFGABE_TEXT"));
    parent->layout()->addWidget(grid);
    gridFolgen(grid, ds);
    // The code columns show their texts (read only).
    const auto wertliste = [grid](const TKzListe& liste, const QString& name) {
        auto* d = new NachschlageDelegate(grid);
        d->setObjectName(name);
        for (const auto& [text, code] : liste)
            d->eintraege.append({code, text});
        return d;
    };
    grid->setItemDelegateForColumn(modell->spalteVon(QStringLiteral("AUFGABE_KZ")), wertliste(AufgabeKzListe(), QStringLiteral("cbAufgabe")));
    grid->setItemDelegateForColumn(modell->spalteVon(QStringLiteral("BETREFF_KZ")),
                                   wertliste(BetreffKzListe(TBetreffListe::Vorgaenge), QStringLiteral("cbBetreff")));
    return grid;
}

void vorgangBearbeiten(db::DataSet* ds, const QString& Herkunft, const std::function<void()>& neuLesen)
{
    if (!ds->isActive() || ds->isEmpty())
        return;
    const QString art = ds->value(QStringLiteral("CAKTREA")).toString();
    const int nummer = ds->value(QStringLiteral("INUMMER")).toInt();
    const int artNr = ds->value(QStringLiteral("IARTNR")).toInt();
    if (art == QLatin1String("Aktion"))
        _dataAktRea->_Aktion_Bearbeiten(Herkunft, nummer, artNr);
    else
        _dataAktRea->_Reaktion_Bearbeiten(Herkunft, nummer, artNr);
    neuLesen();
    ds->locate({QStringLiteral("CAKTREA"), QStringLiteral("INUMMER")}, {art, nummer});
}

} // namespace zv

/*
 * Maintains the ARTIKEL table in an editable grid that can be narrowed by number prefix and group.
 * ibArtikel holds the rows and dsArtikel presents them, while ibArtGruppe feeds both the filter
 * combo and the group names in the grid. Edits are saved by speichern(), which runs before a
 * refresh or a new row, when the focus leaves the grid and at closing. The filter fields serve a
 * second purpose: a new article takes its first values from them.
 */
#include "addresses/Artikel.h"

#include "addresses/Gitterhelfer.h"
#include "addresses/Nachschlagefenster.h"
#include "components/NachschlagCombo.h"
#include "core/Gitter.h"
#include "core/Haupt.h"
#include "core/Programm.h"
#include "core/dataGlobal.h"
#include "database/DataSet.h"
#include "database/ui/DataSetModel.h"

#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace zv {

namespace {

using Spalte = db::DataSetModel::Spalte;


} // namespace

// The order matters: aufbauen() creates the combo and the delegate that the following steps use,
// and the articles are read once the grid is there to show them. The focus handler is connected
// last, so that focus changes during the setup don't trigger a save.
TFArtikel::TFArtikel(QWidget* parent)
    : TFVeskForm(parent)
{
    setObjectName(QStringLiteral("FArtikel"));
    setWindowTitle(QStringLiteral("Artikel"));

    ibArtGruppe = datenmenge(this, QStringLiteral("ibArtGruppe"),
                             QStringLiteral("select NUMMER, BEZEICH from ARTGRUPPE order by BEZEICH"));

    // Rows numbered 0 or below are kept out of the list. BtAktualisierenClick() builds its
    // statement anew and has to repeat this condition and the sort order.
    ibArtikel = datenmenge(this, QStringLiteral("ibArtikel"),
                           QStringLiteral("select * from ARTIKEL where NUMMER > 0 order by ARTIKELNR"));
    ibArtikel->setUpdateTable(QStringLiteral("ARTIKEL"));
    ibArtikel->setReadOnlyColumns({QStringLiteral("NUMMER"), QStringLiteral("OFFLINEDS")});
    ibArtikel->setDisplayFormat(QStringLiteral("PREIS"), QStringLiteral("0.00"));
    // A new article takes the filter as its proposal.
    ibArtikel->setOnNewRecord([this](db::DataSet& ds) {
        // The widgets don't exist yet at this point, but the handler runs only when a row is
        // inserted. With "AB1" and group 4 in the filter, the new row starts with ARTIKELNR "AB1"
        // and ARTIKELGRUPPE 4; an empty number or no chosen group leaves its column unset.
        const QString nummer = edArtikelNr->text().trimmed();
        if (!nummer.isEmpty())
            ds.setValue(QStringLiteral("ARTIKELNR"), nummer);
        if (const int gruppe = lcFilterArtikelgruppe->nummer(); gruppe > 0)
            ds.setValue(QStringLiteral("ARTIKELGRUPPE"), gruppe);
    });
    // Posts and deletions that don't start in speichern() go through the same saving step this
    // way.
    connect(ibArtikel, &db::DataSet::afterPost, this, [this] { _dataGlobal->_QrySpeichern(ibArtikel); });
    connect(ibArtikel, &db::DataSet::afterDelete, this, [this] { _dataGlobal->_QrySpeichern(ibArtikel); });

    // A failure is reported and the window still opens; gruppenLesen() then finds the data set
    // inactive and leaves the group names empty.
    try {
        ibArtGruppe->open();
    } catch (const std::exception& e) {
        Programm::fehlerBehandeln(e);
    }
    aufbauen();
    // No group chosen at the start: the filter shows every article.
    lcFilterArtikelgruppe->leeren();
    gruppenLesen();
    // Override cursors are stacked, so this needs exactly one restore. Until then the arrow covers
    // a wait cursor set by a caller.
    QApplication::setOverrideCursor(Qt::ArrowCursor);
    gridDatenNeuLesen(ibArtikel);
    QApplication::restoreOverrideCursor();
    connect(qApp, &QApplication::focusChanged, this, &TFArtikel::fokusGewechselt);
}

// The base classes destroy the child widgets after this destructor, and that can still move the
// focus. Without the disconnect, fokusGewechselt() would be called on a window whose own part is
// already gone.
TFArtikel::~TFArtikel()
{
    disconnect(qApp, &QApplication::focusChanged, this, nullptr);
}

void TFArtikel::aufbauen()
{
    auto* haupt = new QVBoxLayout(this);
    haupt->setContentsMargins(0, 0, 0, 0);
    haupt->setSpacing(0);

    auto* leiste = new QToolBar(this);
    leiste->setObjectName(QStringLiteral("ToolBar1"));
    leiste->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // Adds an action and names both it and the tool button that the bar creates for it, for
    // example "BtNeuAktion" and "BtNeu". The bar keeps ownership of the button.
    const auto knopf = [leiste](const char* name, const QString& text, const QString& hinweis) {
        QAction* a = leiste->addAction(text);
        a->setObjectName(QString::fromLatin1(name) + QStringLiteral("Aktion"));
        a->setToolTip(hinweis);
        auto* b = qobject_cast<QToolButton*>(leiste->widgetForAction(a));
        b->setObjectName(QString::fromLatin1(name));
        // A click on the bar doesn't take the focus from the grid, so fokusGewechselt() isn't
        // triggered. The button handlers therefore have to take over an open cell editor
        // themselves.
        b->setFocusPolicy(Qt::NoFocus);
        return static_cast<QAbstractButton*>(b);
    };
    BtNeu = knopf("BtNeu", QStringLiteral("&Neu"), QStringLiteral("neuer Datensatz"));
    BtZurueck = knopf("BtZurueck", QStringLiteral("<"), QStringLiteral("rückwärts blättern"));
    BtVor = knopf("BtVor", QStringLiteral(">"), QStringLiteral("vorwärts blättern"));
    BtLoeschen = knopf("BtLoeschen", QStringLiteral("&Löschen"), QStringLiteral("Datensatz löschen"));
    BtAktualisieren = knopf("BtAktualisieren", QStringLiteral("aktualisieren"), QStringLiteral("Artikel gemäß Filterkriterien suchen"));
    BtEnde = knopf("BtEnde", QStringLiteral("Ende"), QStringLiteral("Formular schließen"));
    haupt->addWidget(leiste);

    auto* kopf = new QHBoxLayout;
    kopf->setContentsMargins(8, 6, 8, 6);
    auto* texte = new QVBoxLayout;
    auto* text1 = new QLabel(QStringLiteral("verwalten Sie hier Ihren Artikelbestand:"), this);
    text1->setObjectName(QStringLiteral("Label1"));
    QFont fett = text1->font();
    fett.setBold(true);
    text1->setFont(fett);
    auto* text2 = new QLabel(QStringLiteral("Verwenden Sie den Filter \"Art.Gruppe\" auch als Vorlage für neue Artikel."), this);
    text2->setObjectName(QStringLiteral("Label2"));
    text2->setWordWrap(true);
    texte->addWidget(text1);
    texte->addWidget(text2);
    texte->addStretch();
    kopf->addLayout(texte, 1);

    auto* filter = new QGroupBox(QStringLiteral("Filter:"), this);
    filter->setObjectName(QStringLiteral("GroupBox1"));
    auto* filterLayout = new QGridLayout(filter);
    filterLayout->addWidget(new QLabel(QStringLiteral("Artikel-Nr.:"), filter), 0, 0);
    edArtikelNr = new QLineEdit(filter);
    edArtikelNr->setObjectName(QStringLiteral("edArtikelNr"));
    edArtikelNr->setMaxLength(20);
    edArtikelNr->setValidator(new GrossValidator(edArtikelNr));
    filterLayout->addWidget(edArtikelNr, 0, 1);
    // Tells the user that the number is a prefix; BtAktualisierenClick() appends the same sign to
    // the search text.
    filterLayout->addWidget(new QLabel(QStringLiteral("%"), filter), 0, 2);
    filterLayout->addWidget(new QLabel(QStringLiteral("Art.Gruppe:"), filter), 1, 0);
    lcFilterArtikelgruppe = new TNachschlagCombo(ibArtGruppe, QStringLiteral("BEZEICH"), {gitterSpalte("BEZEICH", QString(), 30)}, filter);
    lcFilterArtikelgruppe->setObjectName(QStringLiteral("lcFilterArtikelgruppe"));
    lcFilterArtikelgruppe->setMinimumContentsLength(20);
    filterLayout->addWidget(lcFilterArtikelgruppe, 1, 1, 1, 2);
    kopf->addWidget(filter);
    haupt->addLayout(kopf);

    dsArtikel = new db::DataSetModel(ibArtikel, this);
    dsArtikel->setObjectName(QStringLiteral("dsArtikel"));
    const QVector<Spalte> spalten = {
        gitterSpalte("NUMMER", QStringLiteral("Nr."), 6, false),      gitterSpalte("ARTIKELNR", QStringLiteral("Artikel-Nr."), 20),
        gitterSpalte("BEZEICH", QStringLiteral("Bezeichnung"), 51),   gitterSpalte("MEINHEIT", QStringLiteral("Mengen-\nEinheit"), 8),
        gitterSpalte("PREIS", QStringLiteral("Preis"), 10),           gitterSpalte("ARTIKELGRUPPE", QStringLiteral("Artikelgruppe"), 17),
    };
    dsArtikel->setSpalten(spalten);
    grdArtikel = new TNachschlageGrid(this);
    grdArtikel->setObjectName(QStringLiteral("grdArtikel"));
    grdArtikel->setModel(dsArtikel);
    grdArtikel->setSelectionMode(QAbstractItemView::SingleSelection);
    grdArtikel->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    grdArtikel->verticalHeader()->setDefaultSectionSize(grdArtikel->fontMetrics().height() + 6);
    grdArtikel->horizontalHeader()->setStretchLastSection(true);
    spaltenbreitenSetzen(grdArtikel);
    m_gruppen = new NachschlageDelegate(grdArtikel);
    m_gruppen->setObjectName(QStringLiteral("lcArtikelgruppe"));
    // The column is looked up by field name, so the delegate stays on the group column when the
    // list above is reordered.
    grdArtikel->setItemDelegateForColumn(dsArtikel->spalteVon(QStringLiteral("ARTIKELGRUPPE")), m_gruppen);
    gridFolgen(grdArtikel, ibArtikel);
    haupt->addWidget(grdArtikel, 1);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    QAction* export_ = PopupMenu1->addAction(QStringLiteral("Export"), this, &TFArtikel::Export1Click);
    export_->setObjectName(QStringLiteral("Export1"));
    grdArtikel->setContextMenuPolicy(Qt::CustomContextMenu);
    // The position arrives in viewport coordinates, so it is mapped from the viewport and not from
    // the grid, whose header and frame would shift the menu.
    connect(grdArtikel, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { PopupMenu1->popup(grdArtikel->viewport()->mapToGlobal(pos)); });

    connect(BtNeu, &QAbstractButton::clicked, this, &TFArtikel::Neuer_Satz);
    connect(BtLoeschen, &QAbstractButton::clicked, this, &TFArtikel::BtLoeschenClick);
    connect(BtAktualisieren, &QAbstractButton::clicked, this, &TFArtikel::BtAktualisierenClick);
    connect(BtEnde, &QAbstractButton::clicked, this, &QWidget::close);
    // The list is closed when reading it failed, so both browse buttons test for that before
    // moving.
    connect(BtZurueck, &QAbstractButton::clicked, this, [this] {
        if (ibArtikel->isActive())
            ibArtikel->prior();
    });
    connect(BtVor, &QAbstractButton::clicked, this, [this] {
        if (ibArtikel->isActive())
            ibArtikel->next();
    });

    resize(sizeHint());
}

// Copies number and name of each group into the delegate's list, starting from an empty one so
// that a repeated call adds no duplicates. All rows are fetched before the loop, so that the count
// covers the whole table.
void TFArtikel::gruppenLesen()
{
    m_gruppen->eintraege.clear();
    if (!ibArtGruppe->isActive())
        return;
    const int nummer = ibArtGruppe->fieldIndex(QStringLiteral("NUMMER"));
    const int name = ibArtGruppe->fieldIndex(QStringLiteral("BEZEICH"));
    ibArtGruppe->fetchAll();
    for (int z = 0; z < ibArtGruppe->recordCount(); ++z)
        m_gruppen->eintraege.append({ibArtGruppe->valueAt(z, nummer), ibArtGruppe->valueAt(z, name).toString()});
}

// Text in an open cell editor isn't in the data set yet, so it is taken over first; otherwise the
// save would miss the cell being typed. False tells the callers to stop.
bool TFArtikel::speichern()
{
    grdArtikel->editorUebernehmen();
    return _dataGlobal->_QrySpeichern(ibArtikel);
}

// Saves first, because closing the data set would lose a pending edit; if that fails, list and
// filter stay as they are.
void TFArtikel::BtAktualisierenClick()
{
    if (!speichern())
        return;
    QString sql = QStringLiteral("select * from ARTIKEL where NUMMER > 0");
    // Both sides are compared in upper case: "ab1" becomes "AB1%" and finds "AB1" as well as
    // "ab123". A percent sign typed by the user acts as a wildcard too, so "%7" finds every number
    // containing a 7.
    const QString nummer = grossSchreiben(edArtikelNr->text().trimmed());
    const int gruppe = lcFilterArtikelgruppe->nummer();
    if (!nummer.isEmpty())
        sql += QStringLiteral(" and upper(ARTIKELNR) like :ARTIKELNR");
    if (gruppe > 0)
        sql += QStringLiteral(" and ARTIKELGRUPPE = :ARTIKELGRUPPE");
    sql += QStringLiteral(" order by ARTIKELNR");
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        ibArtikel->close();
        ibArtikel->setSelectSql(sql);
        // Each parameter is set under the same test that added its condition, so statement and
        // parameters always match. With an empty filter neither is present and the full list is
        // read.
        if (!nummer.isEmpty())
            ibArtikel->setParam(QStringLiteral("ARTIKELNR"), nummer + QLatin1Char('%'));
        if (gruppe > 0)
            ibArtikel->setParam(QStringLiteral("ARTIKELGRUPPE"), gruppe);
        ibArtikel->open();
    } catch (const std::exception& e) {
        // The handler doesn't leave the method, so the wait cursor is taken back after a failure
        // as well.
        _dataGlobal->_DBFehler_Anzeigen(ibArtikel, QStringLiteral("BtAktualisierenClick"),
                                        QStringLiteral("Fehler beim Ermitteln der Artikel"), QString(), &e);
    }
    QApplication::restoreOverrideCursor();
}

// A row that can't be saved blocks the new one. The proposed values come from the new-record
// handler set up in the constructor.
void TFArtikel::Neuer_Satz()
{
    if (!speichern())
        return;
    zeileAnhaengen(ibArtikel, grdArtikel, dsArtikel, QStringLiteral("ARTIKELNR"));
}

void TFArtikel::BtLoeschenClick()
{
    // Only the cell editor is closed here, without a full save, since the row is about to be
    // deleted and needn't be storable.
    grdArtikel->editorUebernehmen();
    // The database refuses an article with turnover; deleting commits.
    zeileLoeschenNachFrage(ibArtikel, QStringLiteral("soll der Artikel wirklich gelöscht werden ???"));
}

void TFArtikel::Export1Click()
{
    _dataGlobal->_ExportGrid(grdArtikel, FHaupt ? FHaupt->UserArbeitsverzeichnis : QString());
}

// Called for every focus change in the program. A null pointer means the focus came from or went
// outside the application, and changes involving another window, such as a dialog, are ignored
// too.
void TFArtikel::fokusGewechselt(QWidget* alt, QWidget* neu)
{
    // Leaving the grid for another control of the window saves.
    if (!alt || !neu || neu->window() != window() || alt->window() != window())
        return;
    // Cell editors are descendants of the grid, so moving between the grid and its editor doesn't
    // count as leaving.
    const bool warDrin = alt == grdArtikel || grdArtikel->isAncestorOf(alt);
    const bool istDrin = neu == grdArtikel || grdArtikel->isAncestorOf(neu);
    if (warDrin && !istDrin)
        speichern();
}

void TFArtikel::done(int ergebnis)
{
    // A row being typed is saved, never dropped.
    speichern();
    ibArtikel->close();
    ibArtGruppe->close();
    TFVeskForm::done(ergebnis);
}

// The window deletes itself when closed, so the returned pointer is valid only until then and
// mustn't be kept longer.
TFArtikel* TFArtikel::zeigen()
{
    auto* fenster = new TFArtikel;
    fenster->setAttribute(Qt::WA_DeleteOnClose);
    kindZeigen(fenster);
    return fenster;
}

} // namespace zv

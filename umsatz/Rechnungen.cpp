/*
 * Form for entering, filtering, totalling, printing and charting the records of UMSATZ. The filter
 * controls are read by filter(), whose result feeds the list statement, the totals and the chart.
 * Data sets are made before the widgets, since combos, model and delegates are built on them, and
 * the constructor ends with a first refresh. Actions that reload the list or open another window
 * call speichern() first and stop if it fails. The flag m_kundenNrSetzen keeps the form's own
 * writes to a record from being handled as user input.
 */
#include "umsatz/Rechnungen.h"

#include "addresses/Adressen.h"
#include "addresses/Artikel.h"
#include "addresses/Fenstergitter.h"
#include "addresses/Nachschlagefenster.h"
#include "addresses/VertFirm.h"
#include "components/NachschlagCombo.h"
#include "components/Uhr.h"
#include "components/zubDatePicker.h"
#include "core/Gitter.h"
#include "core/Haupt.h"
#include "core/Programm.h"
#include "core/dataGlobal.h"
#include "database/DataSet.h"
#include "database/DatabaseError.h"
#include "database/Decimal.h"
#include "database/Query.h"
#include "database/ui/DataSetModel.h"
#include "platform/Prompt.h"
#include "reports/RavePrintDialog.h"
#include "umsatz/UmsatzDiagramm.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace zv {

namespace {

using Spalte = db::DataSetModel::Spalte;


// A number column shown by the name of its record and chosen from a lookup
// list that reads on as it scrolls.
class NummernDelegate : public QStyledItemDelegate
{
public:
    // The data set is borrowed from the form and must outlive the delegate. The function turns a
    // record number into the text to show and is asked separately from the lookup list, so a
    // number need not be loaded there to be shown.
    NummernDelegate(QObject* parent, db::DataSet* ds, const QString& anzeige, const QVector<Spalte>& spalten,
                    std::function<QString(int)> name)
        : QStyledItemDelegate(parent)
        , m_ds(ds)
        , m_anzeige(anzeige)
        , m_spalten(spalten)
        , m_name(std::move(name))
    {
    }

    QString displayText(const QVariant& wert, const QLocale&) const override
    {
        // Null, zero and negative numbers mean "nothing chosen" and stay blank; the lookup is not
        // called for them.
        return wert.isNull() || wert.toInt() <= 0 ? QString() : m_name(wert.toInt());
    }

    // A name reads from the left, not like the number behind it.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        // The base class fills in the alignment the model asks for, so it has to run before the
        // alignment is replaced.
        QStyledItemDelegate::initStyleOption(option, index);
        option->displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        // The view passes the parent and later removes the editor, while the data set behind it
        // stays and serves the next editor as well.
        auto* combo = new TNachschlagCombo(m_ds, m_anzeige, m_spalten, parent);
        combo->setObjectName(m_ds->objectName() + QStringLiteral("Auswahl"));
        return combo;
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        // The cast holds because createEditor makes no other kind of editor.
        auto* combo = static_cast<TNachschlagCombo*>(editor);
        const int nummer = index.data(Qt::EditRole).toInt();
        // A null cell reads as 0 and clears the box, so a selection left from another record
        // cannot show.
        if (nummer > 0)
            combo->waehlen(nummer);
        else
            combo->leeren();
    }

    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        const int nummer = static_cast<TNachschlagCombo*>(editor)->nummer();
        // Writes just on a real change, so opening and leaving the editor does not mark the record
        // as edited. A cleared choice is stored as null, not as 0: going from 7 to nothing writes
        // null, going from null to nothing writes nothing.
        if (nummer != index.data(Qt::EditRole).toInt())
            model->setData(index, nummer > 0 ? QVariant(nummer) : QVariant());
    }

private:
    db::DataSet* m_ds;
    QString m_anzeige;
    QVector<Spalte> m_spalten;
    std::function<QString(int)> m_name;
};

// Zero with two decimal places, so it has the same scale as an amount of 0.00.
db::Decimal betragNull()
{
    return db::Decimal{0, 2};
}

// Both the check while typing and the check before saving run over this list, so an amount column
// added here gets both.
const char* const kBetragsFelder[] = {"UMSATZ", "PROVISION"};

} // namespace

TFRechnungen::TFRechnungen(QWidget* parent)
    : TFVeskForm(parent)
{
    setObjectName(QStringLiteral("FRechnungen"));
    setWindowTitle(QStringLiteral("Umsätze / Rechnungen erfassen"));
    zVeskActivePageSave = TActivePageSave::saYes;
    // Starting date for new records, at midnight. BtNeuClick replaces it with the date of the
    // current record.
    m_datum = QDateTime(Heute(), QTime(0, 0));

    datenmengenAnlegen();
    // The lists share one try block: the first failure is reported and the lists after it stay
    // closed, but the form is still built. ibUmsatz is not among them, because the refresh at the
    // end opens it with the filter applied.
    try {
        for (db::DataSet* ds : {ibVertFirm, ibVertFirm2, ibAdress, ibAdressname, ibArtikel, ibArtikel2, ibArtGruppe, ibRegion, ibLand})
            ds->open();
    } catch (const std::exception& e) {
        Programm::fehlerBehandeln(e);
    }
    // Needs the data sets, because the widgets built here take pointers to them.
    aufbauen();
    PageControl1->setCurrentIndex(0);

    // Preselection has to be done before the refresh below, which reads the filter controls. Zero
    // leaves the firm unfiltered.
    VertNr_Anzeigen = _dataGlobal ? _dataGlobal->AuswahlNummer : 0;
    // The first list thus begins with 1 January of the current year, with no end date set here.
    vonDatum->SetDate(QDate(Heute().year(), 1, 1));
    if (VertNr_Anzeigen != 0)
        lcFilterVertretung->waehlen(VertNr_Anzeigen);
    if (AdressNr_Anzeigen > 0)
        lcFilterKunde->waehlen(AdressNr_Anzeigen);
    BtAktualisierenClick();
}

TFRechnungen::~TFRechnungen() = default;

void TFRechnungen::datenmengenAnlegen()
{
    ibVertFirm = datenmenge(this, QStringLiteral("ibVertFirm"), QStringLiteral("select NUMMER, NAME from VERTFIRM order by NAME"));
    // Firms and articles each have two data sets with the same statement: one for the filter box,
    // one for the editor in the grid. Each has its own cursor, so a choice in the grid does not
    // move the filter.
    ibVertFirm2 = datenmenge(this, QStringLiteral("ibVertFirm2"), QStringLiteral("select NUMMER, NAME from VERTFIRM order by NAME"));
    // KUNDENNR is not shown in the filter box but has to be selected, because neuerSatz copies it
    // from the chosen row.
    ibAdress = datenmenge(this, QStringLiteral("ibAdress"),
                          QStringLiteral("select KUNDENNR, NUMMER, SUCHNAME from ADRESS order by SUCHNAME, NUMMER"));
    ibAdressname = datenmenge(this, QStringLiteral("ibAdressname"),
                              QStringLiteral("select NUMMER, SUCHNAME, NAME, BEZEICH, KUNDENNR, PLZ, ORT from ADRESS "
                                             "order by SUCHNAME, NAME, BEZEICH, NUMMER"));
    // The address lists read on as they scroll.
    ibAdress->setIncremental(true, 200);
    ibAdressname->setIncremental(true, 200);
    ibArtikel = datenmenge(this, QStringLiteral("ibArtikel"),
                           QStringLiteral("select NUMMER, ARTIKELNR, BEZEICH, PREIS from ARTIKEL where NUMMER > 0 order by ARTIKELNR"));
    ibArtikel2 = datenmenge(this, QStringLiteral("ibArtikel2"), ibArtikel->selectSql());
    for (db::DataSet* ds : {ibArtikel, ibArtikel2})
        ds->setDisplayFormat(QStringLiteral("PREIS"), QStringLiteral("#,##0.00"));
    ibArtGruppe = datenmenge(this, QStringLiteral("ibArtGruppe"), QStringLiteral("select NUMMER, BEZEICH from ARTGRUPPE order by BEZEICH"));
    ibRegion = datenmenge(this, QStringLiteral("ibRegion"), QStringLiteral("select NUMMER, REGION from REGION order by REGION"));
    ibLand = datenmenge(this, QStringLiteral("ibLand"), QStringLiteral("select NUMMER, KENNZEICH, BEZEICH from LAND order by KENNZEICH"));
    // Has no statement yet and is not opened by this form. Grafikstarten gives it the chart's SQL
    // and hands it to the failure display; the figures themselves are read by grafikDaten.
    ibGrafik = datenmenge(this, QStringLiteral("ibGrafik"), QString());

    // The statement for an empty filter gives the data set its columns to set up;
    // BtAktualisierenClick puts the filtered one in its place before opening.
    const umsatz::UmsatzAbfrage abfrage = umsatz::listenAbfrage({});
    ibUmsatz = datenmenge(this, QStringLiteral("ibUmsatz"), abfrage.sql);
    ibUmsatz->setUpdateTable(QStringLiteral("UMSATZ"));
    // Both columns are part of the list but must not be written when a record is saved.
    ibUmsatz->setReadOnlyColumns({QStringLiteral("NUMMER"), QStringLiteral("OFFLINEDS")});
    // The list reads on as the grid scrolls.
    ibUmsatz->setIncremental(true, db::DataSetModel::kNachladeBlock);
    ibUmsatz->setDisplayFormat(QStringLiteral("UMSATZ"), QStringLiteral("#,##0.00"));
    ibUmsatz->setDisplayFormat(QStringLiteral("PROVISION"), QStringLiteral("0.00"));
    ibUmsatz->addCalculatedField(QStringLiteral("ARTIKELBEZ"));
    // The article description is not stored in the record but derived from its article number.
    // Records with the same article share one lookup through m_artikel, and a record without an
    // article gets an empty text.
    ibUmsatz->setCalcFields([this](db::DataSet& ds) {
        const int nummer = ds.value(QStringLiteral("ARTIKELNR")).toInt();
        ds.setValue(QStringLiteral("ARTIKELBEZ"), nummer > 0 ? name(m_artikel, nummer, [](int n) {
            QString bez;
            _dataGlobal->_GetArtikelBez(n, bez);
            return bez;
        })
                                                             : QString());
    });
    ibUmsatz->setOnNewRecord([this](db::DataSet& ds) { neuerSatz(ds); });
    ibUmsatz->setBeforePost([this](db::DataSet& ds) { vorDemSpeichern(ds); });
    // Runs after a record was posted and after one was deleted. The totals are read again just
    // when saving succeeded, so they do not count a change that was not stored.
    const auto gespeichert = [this] {
        if (_dataGlobal->_QrySpeichern(ibUmsatz))
            summenLesen();
    };
    connect(ibUmsatz, &db::DataSet::afterPost, this, gespeichert);
    connect(ibUmsatz, &db::DataSet::afterDelete, this, gespeichert);
    // Choosing the address of a line copies its customer number; an amount
    // the column cannot hold is refused as it is typed.
    connect(ibUmsatz, &db::DataSet::fieldChanged, this, [this](int, int feld) {
        if (m_kundenNrSetzen)
            return;
        if (betragAblehnen(feld))
            return;
        if (feld != ibUmsatz->fieldIndex(QStringLiteral("ADRESSNR")))
            return;
        const int adresse = ibUmsatz->value(feld).toInt();
        // Stays null when the address was cleared or is not found, so the record does not keep the
        // customer number of the previous address.
        QVariant kundenNr;
        if (adresse > 0) {
            db::Query q(FHaupt->IBZelvaris, FHaupt->IBTransaction1);
            q.setSql(QStringLiteral("select KUNDENNR from ADRESS where NUMMER = :NUMMER"));
            q.setParam(QStringLiteral("NUMMER"), adresse);
            q.exec();
            if (q.next())
                kundenNr = q.value(0);
        }
        // Setting the number is a field change too; the flag keeps it from running this handler
        // again.
        m_kundenNrSetzen = true;
        ibUmsatz->setValue(QStringLiteral("KUNDENNR"), kundenNr);
        m_kundenNrSetzen = false;
    });
}

// Looks into the given map first and calls the reader just once for each number. Empty results are
// stored as well, so a number without a name is not looked up at every repaint. Each kind of
// record needs a map of its own, because the key is the bare number.
QString TFRechnungen::name(QHash<int, QString>& speicher, int nummer, const std::function<QString(int)>& lesen) const
{
    const auto it = speicher.constFind(nummer);
    if (it != speicher.constEnd())
        return *it;
    const QString text = lesen(nummer);
    speicher.insert(nummer, text);
    return text;
}

void TFRechnungen::aufbauen()
{
    auto* haupt = new QVBoxLayout(this);
    haupt->setContentsMargins(4, 4, 4, 4);
    haupt->addWidget(filterTeilAnlegen());

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->addTab(datenSeiteAnlegen(), QStringLiteral("Daten"));
    PageControl1->addTab(grafikSeiteAnlegen(), QStringLiteral("Grafik"));
    haupt->addWidget(PageControl1, 1);
    // The size hint covers what is in the layout at this moment, so this comes after the filter
    // part and both tabs.
    resize(sizeHint());
}

QWidget* TFRechnungen::filterTeilAnlegen()
{
    auto* oben = new QWidget(this);
    oben->setObjectName(QStringLiteral("panOben"));
    auto* layout = new QHBoxLayout(oben);
    layout->setContentsMargins(0, 0, 0, 0);

    auto* links = new QVBoxLayout;
    auto* hinweis = new QLabel(QStringLiteral("Verwenden Sie den Filter auch als Vorgabe für neue Datensätze."), oben);
    hinweis->setObjectName(QStringLiteral("Label1"));
    hinweis->setWordWrap(true);
    QFont fett = hinweis->font();
    fett.setBold(true);
    hinweis->setFont(fett);
    links->addWidget(hinweis);
    auto* ende = new QPushButton(QStringLiteral("Ende"), oben);
    ende->setObjectName(QStringLiteral("BtEnde"));
    ende->setToolTip(QStringLiteral("Formular schließen"));
    BtEnde = ende;
    links->addWidget(ende, 0, Qt::AlignLeft);
    links->addStretch();
    layout->addLayout(links);

    auto* filter = new QGroupBox(QStringLiteral("Filter:"), oben);
    filter->setObjectName(QStringLiteral("GroupBox1"));
    auto* g = new QGridLayout(filter);
    const auto beschriftung = [filter, g](const QString& text, int zeile, int spalte) {
        g->addWidget(new QLabel(text, filter), zeile, spalte);
    };
    // Builds one lookup box for the filter. Clearing it at the end makes a new form start without
    // a choice, so the box does not restrict the list until the user picks something.
    const auto combo = [filter](db::DataSet* ds, const char* name, const char* anzeige, const QVector<Spalte>& spalten, int breite) {
        auto* c = new TNachschlagCombo(ds, QString::fromLatin1(anzeige), spalten, filter);
        c->setObjectName(QString::fromLatin1(name));
        c->setMinimumContentsLength(breite);
        c->leeren();
        return c;
    };
    vonDatum = new TzubDatePicker(filter);
    vonDatum->setObjectName(QStringLiteral("vonDatum"));
    bisDatum = new TzubDatePicker(filter);
    bisDatum->setObjectName(QStringLiteral("bisDatum"));
    lcFilterVertretung = combo(ibVertFirm, "lcFilterVertretung", "NAME", {gitterSpalte("NAME", QString(), 30)}, 18);
    lcFilterKunde = combo(ibAdress, "lcFilterKunde", "SUCHNAME", {gitterSpalte("SUCHNAME", QString(), 30)}, 18);
    lcFilterArtikelgruppe = combo(ibArtGruppe, "lcFilterArtikelgruppe", "BEZEICH", {gitterSpalte("BEZEICH", QString(), 30)}, 14);
    lcFilterArtikelNr = combo(ibArtikel, "lcFilterArtikelNr", "ARTIKELNR",
                              {gitterSpalte("ARTIKELNR", QStringLiteral("Artikel-Nr."), 20), gitterSpalte("BEZEICH", QStringLiteral("Bezeichnung"), 30),
                               gitterSpalte("PREIS", QStringLiteral("Preis"), 10)},
                              14);
    lcRegion = combo(ibRegion, "lcRegion", "REGION", {gitterSpalte("REGION", QString(), 30)}, 14);
    lcLand = combo(ibLand, "lcLand", "KENNZEICH", {gitterSpalte("KENNZEICH", QString(), 5), gitterSpalte("BEZEICH", QString(), 25)}, 5);
    beschriftung(QStringLiteral("Datum: von"), 0, 0);
    g->addWidget(vonDatum, 0, 1);
    beschriftung(QStringLiteral("Datum bis:"), 0, 2);
    g->addWidget(bisDatum, 0, 3);
    beschriftung(QStringLiteral("Vertretung:"), 1, 0);
    g->addWidget(lcFilterVertretung, 1, 1);
    beschriftung(QStringLiteral("Adresse:"), 1, 2);
    g->addWidget(lcFilterKunde, 1, 3);
    beschriftung(QStringLiteral("Art.gruppe:"), 2, 0);
    g->addWidget(lcFilterArtikelgruppe, 2, 1);
    beschriftung(QStringLiteral("Artikel-Nr.:"), 2, 2);
    g->addWidget(lcFilterArtikelNr, 2, 3);
    beschriftung(QStringLiteral("Region:"), 3, 0);
    g->addWidget(lcRegion, 3, 1);
    beschriftung(QStringLiteral("Land:"), 3, 2);
    auto* landZeile = new QHBoxLayout;
    landZeile->addWidget(lcLand);
    auto* aktualisieren = new QPushButton(QStringLiteral("aktualisieren"), filter);
    aktualisieren->setObjectName(QStringLiteral("BtAktualisieren"));
    aktualisieren->setToolTip(QStringLiteral("Daten gemäß Filterkriterien suchen"));
    BtAktualisieren = aktualisieren;
    landZeile->addStretch();
    landZeile->addWidget(aktualisieren);
    g->addLayout(landZeile, 3, 3);
    layout->addWidget(filter, 1);

    auto* sortierung = new QGroupBox(QStringLiteral("Sortierung"), oben);
    sortierung->setObjectName(QStringLiteral("GroupBox2"));
    auto* s = new QGridLayout(sortierung);
    cbFelder = new QComboBox(sortierung);
    cbFelder->setObjectName(QStringLiteral("cbFelder"));
    // Pairs of the text shown and the sort value passed to the statement. They are not always the
    // column name: "Kunden" is KDNR here and sorts by KUNDENNR.
    for (const auto& [text, wert] : std::initializer_list<std::pair<const char*, const char*>>{
             {"Datum", "DATUM"}, {"Rech-Nr.", "RECHNR"}, {"Vertretung", "VERTNR"}, {"Kunden", "KDNR"},
             {"Artikel-Nr.", "ARTIKELNR"}, {"Menge", "MENGE"}, {"Betrag", "UMSATZ"}, {"Provision", "PROVISION"}})
        cbFelder->addItem(QString::fromUtf8(text), QString::fromLatin1(wert));
    // A combo box selects its first item when it is filled. Without this, the add button would
    // take "Datum" before anything was chosen.
    cbFelder->setCurrentIndex(-1);
    auto* hinzu = new QPushButton(QStringLiteral("hinzu"), sortierung);
    hinzu->setObjectName(QStringLiteral("BtHinzu"));
    BtHinzu = hinzu;
    lbSortierung = new QListWidget(sortierung);
    lbSortierung->setObjectName(QStringLiteral("lbSortierung"));
    // Room for about five rows; a longer list scrolls.
    lbSortierung->setMaximumHeight(lbSortierung->fontMetrics().height() * 5);
    s->addWidget(cbFelder, 0, 0);
    s->addWidget(hinzu, 0, 1);
    s->addWidget(lbSortierung, 1, 0, 1, 2);
    PopupSortierung = new QMenu(this);
    PopupSortierung->setObjectName(QStringLiteral("PopupSortierung"));
    // Empties the whole sort list. The grid keeps its order until the next refresh reads the list.
    PopupSortierung->addAction(QStringLiteral("Liste löschen"), lbSortierung, &QListWidget::clear)
        ->setObjectName(QStringLiteral("Listelschen1"));
    lbSortierung->setContextMenuPolicy(Qt::CustomContextMenu);
    // For scroll areas Qt reports the position relative to the viewport, so it is mapped from
    // there and not from the widget itself.
    connect(lbSortierung, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { PopupSortierung->popup(lbSortierung->viewport()->mapToGlobal(pos)); });
    layout->addWidget(sortierung);

    connect(BtEnde, &QAbstractButton::clicked, this, &QWidget::close);
    connect(BtAktualisieren, &QAbstractButton::clicked, this, &TFRechnungen::BtAktualisierenClick);
    connect(BtHinzu, &QAbstractButton::clicked, this, &TFRechnungen::BtHinzuClick);
    return oben;
}

QWidget* TFRechnungen::datenSeiteAnlegen()
{
    // Made without a parent, because the tab widget takes ownership when the page is added.
    auto* seite = new QWidget;
    seite->setObjectName(QStringLiteral("tsDaten"));
    auto* layout = new QVBoxLayout(seite);

    auto* kopf = new QHBoxLayout;
    auto* texte = new QVBoxLayout;
    auto* t1 = new QLabel(QStringLiteral("Erfassen Sie hier Ihre Rechnungen/Umsätze."), seite);
    t1->setObjectName(QStringLiteral("Label3"));
    auto* t2 = new QLabel(QStringLiteral("Mit dem Filter grenzen Sie die Datensätze ein."), seite);
    t2->setObjectName(QStringLiteral("Label4"));
    texte->addWidget(t1);
    texte->addWidget(t2);
    kopf->addLayout(texte);
    kopf->addStretch();
    lbAnzahl = new QLabel(seite);
    lbAnzahl->setObjectName(QStringLiteral("lbAnzahl"));
    kopf->addWidget(lbAnzahl);
    kopf->addSpacing(16);
    auto* gesamt = new QLabel(QStringLiteral("gesamt:"), seite);
    gesamt->setObjectName(QStringLiteral("Label5"));
    kopf->addWidget(gesamt);
    lUmsatzGesamt = new QLabel(seite);
    lUmsatzGesamt->setObjectName(QStringLiteral("lUmsatzGesamt"));
    QFont fett = lUmsatzGesamt->font();
    fett.setBold(true);
    lUmsatzGesamt->setFont(fett);
    // Wide enough for a total of ten digits before the comma, so the header does not shift as the
    // figure changes.
    lUmsatzGesamt->setMinimumWidth(lUmsatzGesamt->fontMetrics().horizontalAdvance(QStringLiteral("9.999.999.999,99")));
    lUmsatzGesamt->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    kopf->addWidget(lUmsatzGesamt);
    layout->addLayout(kopf);

    auto* knoepfe = new QHBoxLayout;
    const auto knopf = [seite, knoepfe](const char* name, const QString& text, const QString& hinweis) {
        auto* b = new QPushButton(text, seite);
        b->setObjectName(QString::fromLatin1(name));
        b->setToolTip(hinweis);
        // In a dialog an auto-default button can be triggered by Enter, which is also pressed
        // while typing in the grid.
        b->setAutoDefault(false);
        knoepfe->addWidget(b);
        return static_cast<QAbstractButton*>(b);
    };
    BtNeu = knopf("BtNeu", QStringLiteral("&Neu"), QStringLiteral("neuer Datensatz"));
    BtLoeschen = knopf("BtLoeschen", QStringLiteral("&Löschen"), QStringLiteral("Datensatz löschen"));
    knoepfe->addSpacing(12);
    BtErster = knopf("BtErster", QStringLiteral("|<"), QStringLiteral("erster Datensatz"));
    BtZurueck = knopf("BtZurueck", QStringLiteral("<"), QStringLiteral("rückwärts blättern"));
    BtVor = knopf("BtVor", QStringLiteral(">"), QStringLiteral("vorwärts blättern"));
    BtLetzter = knopf("BtLetzter", QStringLiteral(">|"), QStringLiteral("letzter Datensatz"));
    knoepfe->addSpacing(12);
    BtDrucken = knopf("BtDrucken", QStringLiteral("drucken"), QStringLiteral("Liste drucken"));
    knoepfe->addStretch();
    layout->addLayout(knoepfe);

    dsUmsatz = new db::DataSetModel(ibUmsatz, this);
    dsUmsatz->setObjectName(QStringLiteral("dsUmsatz"));
    // Headings marked with a star are those whose click opens the address, firm or article of the
    // current record. The columns must be set before the delegates, which find their column by
    // field name.
    dsUmsatz->setSpalten({
        // Wide enough for a date with its time of day.
        gitterSpalte("DATUM", QStringLiteral("Datum"), 18),
        gitterSpalte("RECHNR", QStringLiteral("Beleg-Nr."), 10),
        gitterSpalte("VERTNR", QStringLiteral("Vertretung *"), 12),
        gitterSpalte("ADRESSNR", QStringLiteral("Adresse *"), 20),
        gitterSpalte("ARTIKELNR", QStringLiteral("Artikel-Nr. *"), 13),
        gitterSpalte("ARTIKELBEZ", QStringLiteral("Artikel-Bez."), 20, false),
        gitterSpalte("MENGE", QStringLiteral("Menge"), 7),
        gitterSpalte("UMSATZ", QStringLiteral("Betrag"), 12),
        gitterSpalte("PROVISION", QStringLiteral("Provision"), 8),
        gitterSpalte("WAEHRUNG", QStringLiteral("Währ."), 7),
    });
    grdRechnung = new TNachschlageGrid(seite);
    grdRechnung->setObjectName(QStringLiteral("grdRechnung"));
    grdRechnung->setModel(dsUmsatz);
    grdRechnung->setSelectionMode(QAbstractItemView::SingleSelection);
    // A single click just selects; editing starts with a double click, the edit key or by typing.
    grdRechnung->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    grdRechnung->verticalHeader()->setDefaultSectionSize(grdRechnung->fontMetrics().height() + 6);
    grdRechnung->horizontalHeader()->setStretchLastSection(true);
    grdRechnung->horizontalHeader()->setSectionsClickable(true);
    spaltenbreitenSetzen(grdRechnung);
    const auto delegat = [this](const char* feld, db::DataSet* ds, const char* anzeige, const QVector<Spalte>& spalten,
                                std::function<QString(int)> name) {
        // The view does not take ownership of a delegate, so the grid is passed as its parent. The
        // column is looked up by field name, so the order of the columns above can change freely.
        grdRechnung->setItemDelegateForColumn(dsUmsatz->spalteVon(QString::fromLatin1(feld)),
                                              new NummernDelegate(grdRechnung, ds, QString::fromLatin1(anzeige), spalten, std::move(name)));
    };
    delegat("VERTNR", ibVertFirm2, "NAME", {gitterSpalte("NAME", QString(), 30)}, [this](int n) {
        return name(m_firmen, n, [](int nr) {
            QString text;
            _dataGlobal->_GetVertName(nr, text);
            return text;
        });
    });
    // The list is ordered by search name and offers several columns, while the chosen address
    // shows its NAME in the box.
    delegat("ADRESSNR", ibAdressname, "NAME",
            {gitterSpalte("SUCHNAME", QStringLiteral("Suchname"), 15), gitterSpalte("NAME", QStringLiteral("Name"), 25),
             gitterSpalte("BEZEICH", QStringLiteral("Bezeichnung"), 20), gitterSpalte("KUNDENNR", QStringLiteral("Kd.-Nr."), 10),
             gitterSpalte("PLZ", QStringLiteral("Plz"), 6), gitterSpalte("ORT", QStringLiteral("Ort"), 20)},
            [this](int n) {
                return name(m_adressen, n, [](int nr) {
                    QString text;
                    _dataGlobal->_GetAdressName(nr, text);
                    return text;
                });
            });
    // The map m_artikel cannot be used here: it holds descriptions under the same numbers, and
    // this column shows the article number. Description and price are filled by the call but not
    // needed.
    delegat("ARTIKELNR", ibArtikel2, "ARTIKELNR",
            {gitterSpalte("ARTIKELNR", QStringLiteral("Artikel-Nr."), 20), gitterSpalte("BEZEICH", QStringLiteral("Bezeichnung"), 30),
             gitterSpalte("PREIS", QStringLiteral("Preis"), 10)},
            [](int n) {
                QString artikelNr, bezeich;
                double preis = 0;
                _dataGlobal->_GetArtikelData(n, artikelNr, bezeich, preis);
                return artikelNr;
            });
    gridFolgen(grdRechnung, ibUmsatz);
    layout->addWidget(grdRechnung, 1);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    PopupMenu1->addAction(QStringLiteral("Export"), this, &TFRechnungen::Export1Click)->setObjectName(QStringLiteral("Export1"));
    grdRechnung->setContextMenuPolicy(Qt::CustomContextMenu);
    // As with the sort list, the position belongs to the viewport.
    connect(grdRechnung, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { PopupMenu1->popup(grdRechnung->viewport()->mapToGlobal(pos)); });
    connect(grdRechnung->horizontalHeader(), &QHeaderView::sectionClicked, this, &TFRechnungen::grdRechnungTitleButtonClick);

    connect(BtNeu, &QAbstractButton::clicked, this, &TFRechnungen::BtNeuClick);
    connect(BtLoeschen, &QAbstractButton::clicked, this, &TFRechnungen::BtLoeschenClick);
    connect(BtDrucken, &QAbstractButton::clicked, this, &TFRechnungen::BtDruckenClick);
    // One handler for the four navigation buttons, with the step passed as a pointer to a member
    // function. The exception is caught here because Qt does not support letting one pass through
    // its signal delivery.
    const auto blaettern = [this](QAbstractButton* b, void (db::DataSet::*schritt)()) {
        connect(b, &QAbstractButton::clicked, this, [this, schritt] {
            if (!ibUmsatz->isActive())
                return;
            try {
                (ibUmsatz->*schritt)();
            } catch (const std::exception& e) {
                Programm::fehlerBehandeln(e);
            }
        });
    };
    blaettern(BtErster, &db::DataSet::first);
    blaettern(BtZurueck, &db::DataSet::prior);
    blaettern(BtVor, &db::DataSet::next);
    blaettern(BtLetzter, &db::DataSet::last);
    return seite;
}

QWidget* TFRechnungen::grafikSeiteAnlegen()
{
    auto* seite = new QWidget;
    seite->setObjectName(QStringLiteral("tsGrafik"));
    auto* layout = new QHBoxLayout(seite);

    auto* links = new QVBoxLayout;
    auto* aktualisieren = new QPushButton(QStringLiteral("aktualisieren"), seite);
    aktualisieren->setObjectName(QStringLiteral("BtGrafikAktualisieren"));
    aktualisieren->setToolTip(QStringLiteral("Grafik gemäß Filterkriterien u. Gruppierung aktualisieren"));
    BtGrafikAktualisieren = aktualisieren;
    auto* drucken = new QPushButton(QStringLiteral("drucken"), seite);
    drucken->setObjectName(QStringLiteral("BtGrafikDrucken"));
    BtGrafikDrucken = drucken;
    links->addWidget(aktualisieren);
    links->addWidget(drucken);

    auto* gruppe = new QGroupBox(QStringLiteral("Gruppierung nach:"), seite);
    gruppe->setObjectName(QStringLiteral("GroupBox3"));
    auto* g = new QVBoxLayout(gruppe);
    // Radio buttons with the same parent exclude each other. Each group therefore gets its own box
    // as parent, so that choosing a shape does not clear the grouping.
    const auto radio = [](QWidget* box, QVBoxLayout* l, const char* name, const QString& text) {
        auto* r = new QRadioButton(text, box);
        r->setObjectName(QString::fromLatin1(name));
        l->addWidget(r);
        return r;
    };
    rbGruppeJahr = radio(gruppe, g, "rbGruppeJahr", QStringLiteral("Jahr"));
    rbGruppeMonat = radio(gruppe, g, "rbGruppeMonat", QStringLiteral("Monat"));
    rbGruppeVertretung = radio(gruppe, g, "rbGruppeVertretung", QStringLiteral("Vertretung"));
    rbGruppeKunde = radio(gruppe, g, "rbGruppeKunde", QStringLiteral("Kunde"));
    rbGruppeArtGruppe = radio(gruppe, g, "rbGruppeArtGruppe", QStringLiteral("Art.-Gruppe"));
    rbGruppeArtikel = radio(gruppe, g, "rbGruppeArtikel", QStringLiteral("Artikel"));
    // Matches the fallback in gruppierung(), which answers with the year when no other button is
    // checked.
    rbGruppeJahr->setChecked(true);
    links->addWidget(gruppe);

    auto* form = new QGroupBox(QStringLiteral("Form"), seite);
    form->setObjectName(QStringLiteral("GroupBox4"));
    auto* f = new QVBoxLayout(form);
    rbFormSaeulen = radio(form, f, "rbFormSaeulen", QStringLiteral("Säulen"));
    rbFormKreis = radio(form, f, "rbFormKreis", QStringLiteral("Kreis"));
    rbFormSaeulen->setChecked(true);
    links->addWidget(form);
    links->addStretch();
    layout->addLayout(links);

    Chart1 = new umsatz::UmsatzDiagramm(seite);
    layout->addWidget(Chart1, 1);

    // A new grouping has to be read from the database, so it takes effect with this button and not
    // on selecting the radio button.
    connect(BtGrafikAktualisieren, &QAbstractButton::clicked, this, &TFRechnungen::Grafikstarten);
    connect(BtGrafikDrucken, &QAbstractButton::clicked, this, &TFRechnungen::GrafikDruckenClick);
    // The shape changes at once, without reading data. One connection covers both directions,
    // because choosing the columns switches this button off and so also fires the signal.
    connect(rbFormKreis, &QRadioButton::toggled, this, [this](bool kreis) { Chart1->setKreis(kreis); });
    return seite;
}

// Reads the controls as they stand now, not as they stood at the last refresh. This is the one
// place where the form turns its controls into a filter.
umsatz::UmsatzFilter TFRechnungen::filter() const
{
    umsatz::UmsatzFilter f;
    f.von = vonDatum->GetDate().date();
    f.bis = bisDatum->GetDate().date();
    f.vertNr = lcFilterVertretung->nummer();
    f.adressNr = lcFilterKunde->nummer();
    f.artikelGruppe = lcFilterArtikelgruppe->nummer();
    f.artikelNr = lcFilterArtikelNr->nummer();
    f.region = lcRegion->nummer();
    // The country is filtered by its code, such as "D", so the text shown is taken here where the
    // other boxes give a number.
    f.land = lcLand->anzeigeText().trimmed();
    // An entry has the form "Kunden;KDNR", and the part behind the first semicolon is the sort
    // value. Entries count in the order of the list, the first being the main criterion.
    for (int i = 0; i < lbSortierung->count(); ++i)
        f.sortierung << lbSortierung->item(i)->text().section(QLatin1Char(';'), 1);
    return f;
}

bool TFRechnungen::speichern()
{
    // Text still in an open cell editor is not yet in the data set; it has to be taken over first
    // or the save would miss it.
    grdRechnung->editorUebernehmen();
    return _dataGlobal->_QrySpeichern(ibUmsatz);
}

void TFRechnungen::BtAktualisierenClick()
{
    // Closing the data set below would lose a record that is still being edited, so a failed save
    // leaves the list and the filter result as they are.
    if (!speichern())
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    grdRechnung->setUpdatesEnabled(false);
    try {
        const umsatz::UmsatzAbfrage abfrage = umsatz::listenAbfrage(filter());
        // The steps depend on each other: the old result is closed, the new SQL set, the values
        // bound to its parameters, and then it is opened. Values bound before the SQL was set
        // would belong to the previous statement.
        ibUmsatz->close();
        ibUmsatz->setSelectSql(abfrage.sql);
        abfrage.binden(*ibUmsatz);
        ibUmsatz->open();
        summenLesen();
    } catch (const std::exception& e) {
        // Grid and cursor are restored before the message appears; otherwise the box would stand
        // under a wait cursor over a grid that does not repaint.
        grdRechnung->setUpdatesEnabled(true);
        QApplication::restoreOverrideCursor();
        _dataGlobal->_DBFehler_Anzeigen(ibUmsatz, QStringLiteral("BtAktualisierenClick"),
                                        QStringLiteral("Fehler beim Ermitteln der Umsätze"), QString(), &e);
        return;
    }
    grdRechnung->setUpdatesEnabled(true);
    QApplication::restoreOverrideCursor();
}

// Called by each successful refresh and after each stored change. It throws on a database failure,
// and the refresh catches that together with its own errors.
void TFRechnungen::summenLesen()
{
    // Count and total in one aggregate over the same lines as the list.
    const umsatz::UmsatzAbfrage abfrage = umsatz::summenAbfrage(filter());
    db::Query q(FHaupt->IBZelvaris, FHaupt->IBTransaction1);
    q.setSql(abfrage.sql);
    abfrage.binden(q);
    q.exec();
    int anzahl = 0;
    db::Decimal gesamt = betragNull();
    if (q.next()) {
        anzahl = q.value(QStringLiteral("ANZAHL")).toInt();
        // The sum over no records is null; the total then stays at 0,00.
        const QVariant g = q.value(QStringLiteral("GESAMT"));
        if (!g.isNull())
            gesamt = g.value<db::Decimal>();
    }
    // Wrapped as a Decimal without decimal places to get the same grouping of thousands as the
    // amounts.
    lbAnzahl->setText(db::Decimal{anzahl, 0}.formatted(QStringLiteral("###,###,##0")));
    lUmsatzGesamt->setText(gesamt.formatted(QStringLiteral("#,##0.00")));
    // BtNeuClick hides the total while a new record is being entered; here it comes back with a
    // current figure.
    lUmsatzGesamt->setVisible(true);
}

void TFRechnungen::BtHinzuClick()
{
    if (cbFelder->currentIndex() < 0)
        return;
    // The semicolon format is what filter() takes apart again. The same field can be added twice,
    // and the list is sorted anew just at the next refresh.
    lbSortierung->addItem(cbFelder->currentText() + QLatin1Char(';') + cbFelder->currentData().toString());
    cbFelder->setCurrentIndex(-1);
}

// Fills a new record from the filter, so that records entered in a row for one firm or address
// need it chosen once. Criteria without a choice leave their field empty.
void TFRechnungen::neuerSatz(db::DataSet& ds)
{
    if (const int firma = lcFilterVertretung->nummer(); firma > 0)
        ds.setValue(QStringLiteral("VERTNR"), firma);
    if (const int adresse = lcFilterKunde->nummer(); adresse > 0) {
        const db::DataSet* zeile = lcFilterKunde->zeile(adresse);
        // The customer number comes from the row the filter box already has. With the flag set,
        // writing the address does not start the query of the field change handler for the same
        // number.
        m_kundenNrSetzen = true;
        ds.setValue(QStringLiteral("ADRESSNR"), adresse);
        // Without a row for the address the number becomes null.
        ds.setValue(QStringLiteral("KUNDENNR"), zeile ? zeile->value(QStringLiteral("KUNDENNR")) : QVariant());
        m_kundenNrSetzen = false;
    }
    if (m_datum.isValid() && !m_datum.isNull())
        ds.setValue(QStringLiteral("DATUM"), m_datum);
    if (_dataGlobal)
        ds.setValue(QStringLiteral("WAEHRUNG"), _dataGlobal->Waehrung);
}

QString TFRechnungen::betragsFehler(const QVariant& wert)
{
    // A typed text the grid could not take as an amount of the column.
    if (wert.typeId() != QMetaType::QString)
        return {};
    const QString text = wert.toString().trimmed();
    // A second, more generous reading tells the two cases apart: if the text does read as an
    // amount, it has too many decimal places; "abc" does not and is called invalid.
    return db::Decimal::fromAmountText(text, 18) ? QStringLiteral("Der Betrag „%1“ hat mehr als zwei Nachkommastellen.").arg(text)
                                                 : QStringLiteral("„%1“ ist kein gültiger Betrag.").arg(text);
}

// Returns true just when the amount was refused and put back, so the caller can stop there. Fields
// that are not amounts give false.
bool TFRechnungen::betragAblehnen(int feld)
{
    for (const char* name : kBetragsFelder) {
        if (feld != ibUmsatz->fieldIndex(QString::fromLatin1(name)))
            continue;
        const QString fehler = betragsFehler(ibUmsatz->value(feld));
        if (fehler.isEmpty())
            return false;
        // The amount the line had before stays.
        m_kundenNrSetzen = true;
        // Putting the old value back changes the field again; the flag keeps the handler from
        // checking that write. The message follows afterwards, when the record is already
        // consistent.
        ibUmsatz->setValue(feld, ibUmsatz->oldValue(QString::fromLatin1(name)));
        m_kundenNrSetzen = false;
        prompts().message(PromptKind::Warning, fehler);
        return true;
    }
    return false;
}

// Last check before a record is written, also for amounts that did not pass through the check
// while typing. Throwing here stops the post.
void TFRechnungen::vorDemSpeichern(db::DataSet& ds)
{
    for (const char* feld : kBetragsFelder) {
        const QString name = QString::fromLatin1(feld);
        const QVariant wert = ds.value(name);
        if (wert.isNull()) {
            // A missing amount is stored as 0.00. Both columns are treated alike, so a record with
            // a turnover but no commission gets a commission of 0.00.
            ds.setValue(name, QVariant::fromValue(betragNull()));
            continue;
        }
        if (const QString fehler = betragsFehler(wert); !fehler.isEmpty())
            throw db::DatabaseError(fehler);
    }
}

void TFRechnungen::BtNeuClick()
{
    // The current record is stored before the new one is added; if that fails, the cursor stays
    // where the error is.
    if (!speichern())
        return;
    // The date has to be read while the old record is still current. neuerSatz then puts m_datum
    // into the new one: entering after a record of 15.3.2025 proposes 15.3.2025 again.
    zeileAnhaengen(ibUmsatz, grdRechnung, dsUmsatz, QStringLiteral("DATUM"), [this] {
        // New lines take the date of the line the cursor stands on.
        if (!ibUmsatz->isEmpty() && !ibUmsatz->value(QStringLiteral("DATUM")).isNull())
            m_datum = ibUmsatz->value(QStringLiteral("DATUM"));
        // The total does not include the record being entered, so it is hidden until summenLesen
        // runs again.
        lUmsatzGesamt->hide();
    });
}

void TFRechnungen::BtLoeschenClick()
{
    // Just the editor is closed, without speichern(): a record that is about to go need not pass
    // the amount check first.
    grdRechnung->editorUebernehmen();
    // Deleting commits at once; a box closed without an answer keeps the line.
    zeileLoeschenNachFrage(ibUmsatz, QStringLiteral("Soll der Datensatz wirklich gelöscht werden?"));
}

void TFRechnungen::BtDruckenClick()
{
    if (!speichern())
        return;
    // These are the texts as shown in the controls, including the formatted total. Saving
    // beforehand has updated the total if a record was still open.
    const ReportParameterListe parameter{
        {QStringLiteral("DatumVon"), vonDatum->currentText()},
        {QStringLiteral("DatumBis"), bisDatum->currentText()},
        {QStringLiteral("Vertretung"), lcFilterVertretung->anzeigeText()},
        {QStringLiteral("Kunde"), lcFilterKunde->anzeigeText()},
        {QStringLiteral("ArtGruppe"), lcFilterArtikelgruppe->anzeigeText()},
        {QStringLiteral("ArtNr"), lcFilterArtikelNr->anzeigeText()},
        {QStringLiteral("Region"), lcRegion->anzeigeText()},
        {QStringLiteral("Land"), lcLand->anzeigeText()},
        {QStringLiteral("Gesamt"), lUmsatzGesamt->text()},
    };
    // The three reports get the same parameters, so the callback ignores the report index. The
    // list is captured by value and does not depend on this function still running.
    druckenFuerFenster(this, {QStringLiteral("Umsatzliste;1"), QStringLiteral("UmsatzGesamt;2"), QStringLiteral("UmsatzKD;3")},
                       [parameter](int, ReportParameterListe& p) {
                           p = parameter;
                           return true;
                       });
}

void TFRechnungen::Export1Click()
{
    // Without a main window the export gets an empty directory.
    _dataGlobal->_ExportGrid(grdRechnung, FHaupt ? FHaupt->UserArbeitsverzeichnis : QString());
}

void TFRechnungen::grdRechnungTitleButtonClick(int spalte)
{
    // The click acts on the current record, so an empty or closed list has nothing to open.
    if (!ibUmsatz->isActive() || ibUmsatz->isEmpty() || !FHaupt)
        return;
    const QString feld = dsUmsatz->feldVon(spalte).toUpper();
    // Read before speichern() is called, so that a save which moves the cursor cannot change which
    // address, firm or article is opened.
    const int adresse = ibUmsatz->value(QStringLiteral("ADRESSNR")).toInt();
    const int firma = ibUmsatz->value(QStringLiteral("VERTNR")).toInt();
    const int artikel = ibUmsatz->value(QStringLiteral("ARTIKELNR")).toInt();
    if ((feld == QLatin1String("ADRESSNR") || feld == QLatin1String("KUNDENNR")) && adresse > 0) {
        if (!speichern())
            return;
        // One number is cleared and the other set, so that just one preselection is in force. Both
        // have to be set before the window is constructed, because this form, too, reads them in
        // its constructor.
        VertNr_Anzeigen = 0;
        AdressNr_Anzeigen = adresse;
        FHaupt->_Kind_Zeigen(new TFAdressen(FHaupt));
    } else if (feld == QLatin1String("VERTNR") && firma > 0) {
        if (!speichern())
            return;
        AdressNr_Anzeigen = 0;
        VertNr_Anzeigen = firma;
        FHaupt->_Kind_Zeigen(new TFVertFirm(FHaupt));
    } else if (feld == QLatin1String("ARTIKELNR") && artikel > 0) {
        if (!speichern())
            return;
        QString artikelNr, bezeich;
        double preis = 0;
        // The article window is searched by article number, not by record number, so the text is
        // looked up first. Description and price are not used.
        _dataGlobal->_GetArtikelData(artikel, artikelNr, bezeich, preis);
        TFArtikel* fenster = TFArtikel::zeigen();
        // The search field must be filled before the click, which starts the search there as if
        // the user had pressed the button.
        fenster->edArtikelNr->setText(artikelNr);
        fenster->BtAktualisieren->click();
    }
}

umsatz::Gruppierung TFRechnungen::gruppierung() const
{
    if (rbGruppeMonat->isChecked())
        return umsatz::Gruppierung::Monat;
    if (rbGruppeVertretung->isChecked())
        return umsatz::Gruppierung::Vertretung;
    if (rbGruppeKunde->isChecked())
        return umsatz::Gruppierung::Kunde;
    if (rbGruppeArtGruppe->isChecked())
        return umsatz::Gruppierung::ArtGruppe;
    if (rbGruppeArtikel->isChecked())
        return umsatz::Gruppierung::Artikel;
    // Also the answer when no button is checked, so the chart always has a grouping.
    return umsatz::Gruppierung::Jahr;
}

void TFRechnungen::Grafikstarten()
{
    // Saves the open record and reloads the list first, so that the chart counts what was just
    // typed.
    BtAktualisierenClick();
    const umsatz::UmsatzFilter f = filter();
    const umsatz::Gruppierung g = gruppierung();
    // Set for the failure display at the end; the data set is not opened.
    ibGrafik->setSelectSql(umsatz::gruppenAbfrage(f, g).sql);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Failures of the grouping come back in fehlerText, together with the bars read so far, so the
    // chart can be drawn in both cases.
    const umsatz::GrafikDaten daten = umsatz::grafikDaten(FHaupt->IBZelvaris, FHaupt->IBTransaction1, f, g);
    Chart1->zeigen(daten, umsatz::grafikTitel(daten, f, lcFilterVertretung->anzeigeText()), rbFormKreis->isChecked());
    // Restored before the failure message, so the box does not appear under the wait cursor.
    QApplication::restoreOverrideCursor();
    // The bars read before the failure stay on the chart.
    if (!daten.fehlerText.isEmpty())
        _dataGlobal->_DBFehler_Anzeigen(ibGrafik, QStringLiteral("Grafikstarten"), daten.fehlerText,
                                        daten.fehlerText + QStringLiteral("\r\n") + daten.fehlerDetail);
}

void TFRechnungen::GrafikDruckenClick()
{
    QPrinter drucker(QPrinter::HighResolution);
    drucker.setPageOrientation(QPageLayout::Landscape);
    QPrintPreviewDialog vorschau(&drucker, this);
    vorschau.setObjectName(QStringLiteral("GrafikVorschau"));
    vorschau.setWindowTitle(QStringLiteral("Grafik drucken"));
    // The preview asks for painting again whenever the page or its settings change, so the chart
    // is drawn anew on the printer passed in. It draws what the chart currently holds and reads no
    // data.
    connect(&vorschau, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter* p) { Chart1->malen(p); });
    prompts().execDialog(vorschau);
}

void TFRechnungen::done(int ergebnis)
{
    // A line being typed is saved, never dropped.
    speichern();
    // The search also finds data sets nested deeper in the form. They are closed after the save,
    // which still needs ibUmsatz, and before the base class ends the dialog.
    for (db::DataSet* ds : findChildren<db::DataSet*>())
        ds->close();
    TFVeskForm::done(ergebnis);
}

TFRechnungen* TFRechnungen::zeigen()
{
    auto* fenster = new TFRechnungen(FHaupt);
    // The window deletes itself when closed, so the returned pointer is valid just until then and
    // the caller must not delete it. Each call makes a new window.
    fenster->setAttribute(Qt::WA_DeleteOnClose);
    kindZeigen(fenster);
    return fenster;
}

} // namespace zv

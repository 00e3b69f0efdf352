/*
 * Lists actions and reactions from the whole database, narrowed by filters and sorted by choice.
 * The controls are read into a TGesamtARFilter, gesamtARAbfrage() turns that into a statement with
 * named parameters, and _Einstellen() runs it twice: once for the grid, which loads rows as it
 * scrolls, and once as a count. Title clicks, double clicks and the contact report work on the
 * data set's current row, which the grid keeps in step. Errors while querying are shown and leave
 * an empty list.
 */
#include "activities/GesamtAR.h"

#include "activities/Vorgaenge.h"
#include "activities/dataAufg.h"
#include "components/Bildlisten.h"
#include "components/TextEditor.h"
#include "components/zubDatePicker.h"
#include "core/Gitter.h"
#include "core/Haupt.h"
#include "core/dataGlobal.h"
#include "database/DataSet.h"
#include "database/Query.h"
#include "platform/Prompt.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTextEdit>
#include <QVBoxLayout>

#include <algorithm>

namespace zv {

namespace {

// Ends in a where clause on purpose: gesamtARAbfrage appends each condition with "and". The test
// against the empty text also drops rows whose CAKTREA is null, because SQL does not count a
// comparison with null as true.
const QString kListeSql = QStringLiteral(
    "select INUMMER, IADRESSNR, IVERTNR, CADRESSNAME, CVERTFIRMNAME, CAKTREA, CTHEMA, CTEXT, DDATUM, IARTNR, CARTBEZ, "
    "CDATEI, IPROJEKT, CPROJEKTBEZ, CANTWORT, IWERTUNGNR, CWERTUNGTEXT, FKOSTEN, CADRESSASPNAME, CVERTASPNAME, CUSERNAME "
    "from GET_AKTREA_ZUSAMMEN where CAKTREA <> ''");

// By TGesamtARSortierung.
const QString kOrdnungen[] = {
    QStringLiteral("DDATUM descending, CAKTREA, CADRESSNAME, CADRESSASPNAME"),
    QStringLiteral("CTHEMA, DDATUM descending"),
    QStringLiteral("CAKTREA, CTHEMA, DDATUM descending"),
    QStringLiteral("CADRESSNAME, CADRESSASPNAME, DDATUM descending, CAKTREA, CTHEMA"),
    QStringLiteral("CVERTFIRMNAME, CVERTASPNAME, DDATUM descending, CAKTREA, CTHEMA"),
    QStringLiteral("CUSERNAME, DDATUM descending, CAKTREA, CTHEMA"),
    QStringLiteral("CPROJEKTBEZ, DDATUM descending, CAKTREA, CTHEMA"),
    QStringLiteral("CWERTUNGTEXT, DDATUM descending, CAKTREA, CTHEMA"),
};
// Same order and same length as kOrdnungen: the position of a text becomes the id of its radio
// button, and that id picks the ordering. A new sort order needs an entry at the same place in
// both.
const char* const kSortierTexte[] = {"Datum", "Vorgang", "Aktion/Reaktion", "Adress-Name", "Vertretung-Name",
                                     "Benutzer", "Projekt", "Wertung"};

// These two texts are compared with CAKTREA, in the statement as well as on a double click, so
// they must match the stored values exactly.
const QString kAktion = QStringLiteral("Aktion");
const QString kReaktion = QStringLiteral("Reaktion");

// Qt turns autoDefault on by itself for buttons inside a dialog, where Enter could then press one;
// here it is switched off. The parent owns the button.
QPushButton* knopf(QWidget* parent, const char* name, const QString& text)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    return b;
}

// Selected cells show their text in black. Tall rows show the text in
// lines from the top, normal rows on one line.
class VorgangsDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Switched by zeilenhoeheSetzen, which also repaints the grid; changing it alone does not
    // redraw the cells.
    bool hoch = true;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        // The base class fills the option from the model, so it has to run first; otherwise it
        // would overwrite the settings below.
        QStyledItemDelegate::initStyleOption(option, index);
        option->palette.setColor(QPalette::HighlightedText, Qt::black);
        if (hoch) {
            option->displayAlignment = Qt::AlignLeft | Qt::AlignTop;
            option->features |= QStyleOptionViewItem::WrapText;
        } else {
            option->displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
            option->features &= ~QStyleOptionViewItem::WrapText;
            // Line breaks and runs of blanks become single blanks. A text of three short lines
            // would otherwise show just a part of itself in a row one line high.
            option->text = option->text.simplified();
        }
    }
};

} // namespace

// ---------------------------------------------------------------- statement

void TGesamtARAbfrage::binden(db::DataSet& ds) const
{
    // The statement must already be set on the data set, since the names refer to the placeholders
    // in Sql.
    for (const auto& [name, wert] : Parameter)
        ds.setParam(name, wert);
}

// Cuts the ordering off, as a count does not need it, and wraps the rest. "select ... and IVERTNR
// = :VERTNR order by CTHEMA, DDATUM descending" becomes "select count(*) from (select ... and
// IVERTNR = :VERTNR)". The placeholders stay, so the count needs the same parameters as the list.
// The cut looks for the lower-case " order by " exactly as gesamtARAbfrage writes it.
QString TGesamtARAbfrage::zaehlSql() const
{
    return QStringLiteral("select count(*) from (") + Sql.left(Sql.lastIndexOf(QStringLiteral(" order by "))) + QStringLiteral(")");
}

// Builds the text and the parameter list without touching a window or a database. Numbers of 0 or
// less, empty texts and invalid dates mean no restriction, so a default filter lists everything
// that kListeSql yields.
TGesamtARAbfrage gesamtARAbfrage(const TGesamtARFilter& f, TGesamtARSortierung Sortierung)
{
    TGesamtARAbfrage a;
    a.Sql = kListeSql;
    // Adds the condition and its value together, so each placeholder in Sql has one entry in
    // Parameter. Names must differ between conditions, which is why the same column appears below
    // with several names.
    const auto bedingung = [&a](const QString& text, const QString& name, const QVariant& wert) {
        a.Sql += QStringLiteral(" and ") + text;
        a.Parameter.append({name, wert});
    };
    if (f.AdressNr > 0)
        bedingung(QStringLiteral("IADRESSNR = :ADRESSNR"), QStringLiteral("ADRESSNR"), f.AdressNr);
    // A like pattern without a wildcard has to match the whole name: "Mei%" finds Meier and
    // Meister, "Mei" finds neither.
    if (!f.AdressAsp.isEmpty())
        bedingung(QStringLiteral("CADRESSASPNAME like :ADRESSASP"), QStringLiteral("ADRESSASP"), f.AdressAsp);
    // By the firm's number: another firm of the same name stays out.
    if (f.VertNr > 0)
        bedingung(QStringLiteral("IVERTNR = :VERTNR"), QStringLiteral("VERTNR"), f.VertNr);
    if (!f.VertAsp.isEmpty())
        bedingung(QStringLiteral("CVERTASPNAME like :VERTASP"), QStringLiteral("VERTASP"), f.VertAsp);
    if (!f.Benutzer.isEmpty())
        bedingung(QStringLiteral("CUSERNAME like :BENUTZER"), QStringLiteral("BENUTZER"), f.Benutzer);
    if (f.Projekt > 0)
        bedingung(QStringLiteral("IPROJEKT = :PROJEKT"), QStringLiteral("PROJEKT"), f.Projekt);
    // IARTNR holds numbers from two tables, AKTART and REART. Number 3 can exist in both, so the
    // kind is fixed along with the number; without it reactions of type 3 would be listed among
    // actions of type 3.
    if (f.AktArt > 0) {
        bedingung(QStringLiteral("CAKTREA = :AKTART_ART"), QStringLiteral("AKTART_ART"), kAktion);
        bedingung(QStringLiteral("IARTNR = :AKTART"), QStringLiteral("AKTART"), f.AktArt);
    }
    if (f.ReaArt > 0) {
        bedingung(QStringLiteral("CAKTREA = :REAART_ART"), QStringLiteral("REAART_ART"), kReaktion);
        bedingung(QStringLiteral("IARTNR = :REAART"), QStringLiteral("REAART"), f.ReaArt);
    }
    // This choice is independent of the two type filters above. If they contradict each other, for
    // example an action type with reactions only, no row fulfils both and the list is empty.
    if (f.Art != TGesamtARFilter::Alle)
        bedingung(QStringLiteral("CAKTREA = :ART"), QStringLiteral("ART"), f.Art == TGesamtARFilter::NurAktionen ? kAktion : kReaktion);
    if (f.Wertung > 0)
        bedingung(QStringLiteral("IWERTUNGNR = :WERTUNG"), QStringLiteral("WERTUNG"), f.Wertung);
    // The first day counts from 0:00. With Von 01.03. and Bis 31.03. the range runs from 01.03.
    // 0:00 up to, but not including, 01.04. 0:00, so an entry of 31.03. at 23:59 is still in.
    if (f.Von.isValid())
        bedingung(QStringLiteral("DDATUM >= :DATUMVON"), QStringLiteral("DATUMVON"), QDateTime(f.Von, QTime(0, 0)));
    // The whole last day counts: before the next day's 0:00.
    if (f.Bis.isValid())
        bedingung(QStringLiteral("DDATUM < :DATUMBIS"), QStringLiteral("DATUMBIS"), QDateTime(f.Bis.addDays(1), QTime(0, 0)));
    if (f.NurGemerkte)
        bedingung(QStringLiteral("CANTWORT = :GEMERKT"), QStringLiteral("GEMERKT"), QStringLiteral("J"));
    // Keeps the index inside the table whatever number is cast to the enum: -1 becomes 0 and 20
    // becomes 7, the last of the eight orderings.
    const int s = std::clamp(int(Sortierung), 0, int(std::size(kOrdnungen)) - 1);
    a.Sql += QStringLiteral(" order by ") + kOrdnungen[s];
    return a;
}

// ---------------------------------------------------------------- the window

TFGesamtAR::TFGesamtAR(QWidget* parent)
    : TFVeskForm(parent)
{
    setObjectName(QStringLiteral("FGesamtAR"));
    setWindowTitle(QStringLiteral("Gesamt-Übersicht aller Vorgänge"));
    // Closing frees the window, so it has to be created with new.
    setAttribute(Qt::WA_DeleteOnClose);
    setProperty("HelpContext", HelpContext);
    // The order matters: aufbauen creates the controls and data sets, nachschlagenOeffnen fills
    // the choice lists, and _Einstellen at the end reads the controls for the first query.
    aufbauen();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The empty first entry stands for no restriction by user, and it is the one selected at the
    // start.
    cbUsernames->addItem(QString());
    cbUsernames->addItems(LoginNamen());
    cbUsernames->setCurrentIndex(0);
    nachschlagenOeffnen();
    QApplication::restoreOverrideCursor();
    _Einstellen();
}

TFGesamtAR::~TFGesamtAR() = default;

// The 1 and 2 after the semicolons are the same numbers that reportParameter answers as Tag; a
// further report needs a branch there too.
QStringList TFGesamtAR::reports()
{
    return {QStringLiteral("Vorgangsuebersicht;1"), QStringLiteral("VorgaengeAdresse;2")};
}

// Creates the data sets first, because the combo boxes and the grid model are given pointers to
// them, then the controls from top to bottom, and connects the handlers last. Setting the initial
// states before that keeps them from starting queries. Nothing is opened here.
void TFGesamtAR::aufbauen()
{
    const auto datenmenge = [this](const char* name, const QString& sql) {
        // Without a main window the data sets are created with null for database and transaction;
        // _Einstellen then returns before it would query. Each data set is a child of the window
        // and is freed with it.
        auto* ds = new db::DataSet(FHaupt ? FHaupt->IBZelvaris : nullptr, FHaupt ? FHaupt->IBTransaction1 : nullptr, this);
        ds->setObjectName(QString::fromLatin1(name));
        ds->setSelectSql(sql);
        return ds;
    };
    // This statement is a start value; _Einstellen replaces it with the filtered and sorted one
    // before opening.
    ibGet_AktRea_Zusammen = datenmenge("ibGet_AktRea_Zusammen", kListeSql);
    // The whole history can be long: it is read as the grid scrolls.
    ibGet_AktRea_Zusammen->setIncremental(true, 200);
    vorgangsRechenfelder(ibGet_AktRea_Zusammen);
    ibAdress = datenmenge("ibAdress", QStringLiteral("select NUMMER, SUCHNAME, NAME, BEZEICH, PLZ, ORT from ADRESS "
                                                      "where NUMMER > 0 order by SUCHNAME, NUMMER"));
    ibAdress->setIncremental(true, 200);
    ibVertFirm = datenmenge("ibVertFirm", QStringLiteral("select NUMMER, NAME, PLZ_ORT from VERTFIRM order by NAME, NUMMER"));
    ibProjekt = datenmenge("ibProjekt", QStringLiteral("select NUMMER, BEZEICH from PROJEKT order by BEZEICH"));
    ibAktArt = datenmenge("ibAktArt", QStringLiteral("select NUMMER, BEZEICH from AKTART order by BEZEICH"));
    ibReArt = datenmenge("ibReArt", QStringLiteral("select NUMMER, BEZEICH from REART order by BEZEICH"));
    ibWertung = datenmenge("ibWertung", QStringLiteral("select NUMMER, TEXT from WERTUNG order by TEXT"));

    auto* haupt = new QVBoxLayout(this);
    haupt->setContentsMargins(4, 4, 4, 4);

    // ---- filters
    auto* oben = new QHBoxLayout;
    haupt->addLayout(oben);
    auto* raster = new QGridLayout;
    oben->addLayout(raster, 1);
    // Puts the label into the given column and the control into the next one. Callers therefore
    // use columns 0, 2 and 4, and the controls land in 1, 3 and 5, the ones that are stretched
    // further down.
    const auto beschriftet = [this, raster](int zeile, int spalte, const QString& text, QWidget* w) {
        auto* l = new QLabel(text, this);
        l->setBuddy(w);
        raster->addWidget(l, zeile, spalte);
        raster->addWidget(w, zeile, spalte + 1);
    };
    const auto nachschlag = [this](const char* name, db::DataSet* ds, const QString& feld,
                                   const QVector<db::DataSetModel::Spalte>& spalten) {
        auto* c = new TNachschlagCombo(ds, feld, spalten, this);
        c->setObjectName(QString::fromLatin1(name));
        return c;
    };
    LCAdress = nachschlag("LCAdress", ibAdress, QStringLiteral("SUCHNAME"),
                          {{QStringLiteral("SUCHNAME"), {}, 14}, {QStringLiteral("NAME"), {}, 20}, {QStringLiteral("BEZEICH"), {}, 14},
                           {QStringLiteral("PLZ"), {}, 6}, {QStringLiteral("ORT"), {}, 14}});
    LCVertfirm = nachschlag("LCVertfirm", ibVertFirm, QStringLiteral("NAME"),
                            {{QStringLiteral("NAME"), {}, 20}, {QStringLiteral("PLZ_ORT"), {}, 20}});
    lcProjekt = nachschlag("lcProjekt", ibProjekt, QStringLiteral("BEZEICH"), {{QStringLiteral("BEZEICH"), {}, 20}});
    LCAktArt = nachschlag("LCAktArt", ibAktArt, QStringLiteral("BEZEICH"), {{QStringLiteral("BEZEICH"), {}, 20}});
    LCReaArt = nachschlag("LCReaArt", ibReArt, QStringLiteral("BEZEICH"), {{QStringLiteral("BEZEICH"), {}, 20}});
    lcWertung = nachschlag("lcWertung", ibWertung, QStringLiteral("TEXT"), {{QStringLiteral("TEXT"), {}, 20}});
    edAdressAsp = new QLineEdit(this);
    edAdressAsp->setObjectName(QStringLiteral("edAdressAsp"));
    edAdressAsp->setMaxLength(100); // the column's length: a longer pattern could match nothing
    edVertAsp = new QLineEdit(this);
    edVertAsp->setObjectName(QStringLiteral("edVertAsp"));
    edVertAsp->setMaxLength(35);
    cbUsernames = new QComboBox(this);
    cbUsernames->setObjectName(QStringLiteral("cbUsernames"));
    // Editable because the text is used as a like pattern, not just as a choice from the list.
    // NoInsert keeps Enter from adding such a pattern to the names.
    cbUsernames->setEditable(true);
    cbUsernames->setInsertPolicy(QComboBox::NoInsert);
    cbUsernames->lineEdit()->setMaxLength(40);
    dVonDatum = new TzubDatePicker(this);
    dVonDatum->setObjectName(QStringLiteral("dVonDatum"));
    dBisDatum = new TzubDatePicker(this);
    dBisDatum->setObjectName(QStringLiteral("dBisDatum"));
    // Each picker is given the other one, so both must exist before this point.
    dVonDatum->SetDateTo(dBisDatum);
    dBisDatum->SetDateFrom(dVonDatum);
    for (QLineEdit* e : {edAdressAsp, edVertAsp})
        e->setToolTip(QStringLiteral("% steht für beliebige Zeichen"));

    beschriftet(0, 0, QStringLiteral("Adresse:"), LCAdress);
    beschriftet(0, 2, QStringLiteral("Asp.:"), edAdressAsp);
    beschriftet(0, 4, QStringLiteral("Datum von: "), dVonDatum);
    beschriftet(1, 0, QStringLiteral("Vertretung:"), LCVertfirm);
    beschriftet(1, 2, QStringLiteral("Asp.:"), edVertAsp);
    beschriftet(1, 4, QStringLiteral("Datum bis:"), dBisDatum);
    beschriftet(2, 0, QStringLiteral("Aktionsart:"), LCAktArt);
    beschriftet(2, 2, QStringLiteral("Reaktionsart:"), LCReaArt);
    beschriftet(2, 4, QStringLiteral("zuständig:"), cbUsernames);
    beschriftet(3, 0, QStringLiteral("Projekt:"), lcProjekt);
    beschriftet(3, 2, QStringLiteral("Wertung:"), lcWertung);
    auto* artZeile = new QHBoxLayout;
    rbAlle = new QRadioButton(QStringLiteral("Alle"), this);
    rbAlle->setObjectName(QStringLiteral("rbAlle"));
    rbAktionen = new QRadioButton(QStringLiteral("nur Aktionen"), this);
    rbAktionen->setObjectName(QStringLiteral("rbAktionen"));
    rbReaktionen = new QRadioButton(QStringLiteral("nur Reaktionen"), this);
    rbReaktionen->setObjectName(QStringLiteral("rbReaktionen"));
    rbAlle->setChecked(true);
    cbNurGemerkte = new QCheckBox(QStringLiteral("nur gemerkte"), this);
    cbNurGemerkte->setObjectName(QStringLiteral("cbNurGemerkte"));
    for (QWidget* w : std::initializer_list<QWidget*>{rbAlle, rbAktionen, rbReaktionen, cbNurGemerkte})
        artZeile->addWidget(w);
    artZeile->addStretch();
    // Row 3 has just two labelled controls, so the choice of kind takes the free columns 4 and 5
    // together.
    raster->addLayout(artZeile, 3, 4, 1, 2);
    for (int c : {1, 3, 5})
        raster->setColumnStretch(c, 1);

    RGSortierung = new QGroupBox(QStringLiteral(" Sortierung "), this);
    RGSortierung->setObjectName(QStringLiteral("RGSortierung"));
    sortierung = new QButtonGroup(RGSortierung);
    auto* sortRaster = new QGridLayout(RGSortierung);
    // Fills the group column by column, four to a column: id 0 to 3 go to the left one, and id 5,
    // "Benutzer", lands in row 1 of the right one. The id is what gewaehlteSortierung returns
    // later.
    for (int i = 0; i < int(std::size(kSortierTexte)); ++i) {
        auto* rb = new QRadioButton(QString::fromUtf8(kSortierTexte[i]), RGSortierung);
        rb->setObjectName(QStringLiteral("rbSortierung%1").arg(i));
        sortierung->addButton(rb, i);
        sortRaster->addWidget(rb, i % 4, i / 4);
    }
    sortierung->button(0)->setChecked(true);
    oben->addWidget(RGSortierung);
    auto* rechts = new QVBoxLayout;
    BtStarten = knopf(this, "BtStarten", QStringLiteral("aktualisieren"));
    rechts->addWidget(BtStarten);
    rechts->addStretch();
    oben->addLayout(rechts);

    // ---- the list
    mdVorgaenge = new TVorgangsModell(ibGet_AktRea_Zusammen, QStringLiteral("dd.MM.yy"), true, this);
    // An asterisk in a title marks a column whose title click does something; titelGeklickt must
    // have a branch for each of them. ImageNr and GemerktVorgang are not columns of kListeSql, so
    // the data set must be prepared by vorgangsRechenfelder beforehand.
    mdVorgaenge->setSpalten({{QStringLiteral("ImageNr"), QStringLiteral(" "), 3},
                             {QStringLiteral("DDATUM"), QStringLiteral("Datum"), 8},
                             {QStringLiteral("GemerktVorgang"), QStringLiteral(" "), 3},
                             {QStringLiteral("CADRESSNAME"), QStringLiteral("Adresse *"), 16},
                             {QStringLiteral("CADRESSASPNAME"), QStringLiteral("Asp."), 12},
                             {QStringLiteral("CVERTFIRMNAME"), QStringLiteral("Vertretung *"), 14},
                             {QStringLiteral("CVERTASPNAME"), QStringLiteral("Asp"), 10},
                             {QStringLiteral("CTHEMA"), QStringLiteral("Vorgang *"), 16},
                             {QStringLiteral("CTEXT"), QStringLiteral("Vorgangs-Inhalt *"), 30},
                             {QStringLiteral("CUSERNAME"), QStringLiteral("Benutzer"), 8},
                             {QStringLiteral("CPROJEKTBEZ"), QStringLiteral("Projekt *"), 12},
                             {QStringLiteral("CWERTUNGTEXT"), QStringLiteral("Wertung"), 10}});
    mdVorgaenge->setKopfBild(QStringLiteral("ImageNr"), Bilder::ImageList1(Bilder::Vorgaenge));
    mdVorgaenge->setKopfBild(QStringLiteral("GemerktVorgang"), Bilder::ImageList1(Bilder::Gemerkt));
    brVorgaenge = lesegitterAnlegen(this, QStringLiteral("brVorgaenge"), mdVorgaenge);
    // A view does not own its delegate, so the grid is made its parent. It has to be in place
    // before zeilenhoeheSetzen runs below, which casts the grid's delegate to this class.
    brVorgaenge->setItemDelegate(new VorgangsDelegate(brVorgaenge));
    brVorgaenge->horizontalHeader()->setSectionsClickable(true);
    spaltenbreitenSetzen(brVorgaenge);
    // The grid's current row is the data set's: title buttons act on it.
    gridFolgen(brVorgaenge, ibGet_AktRea_Zusammen);
    zeilenhoeheSetzen(ZeilenhoeheGross);
    haupt->addWidget(brVorgaenge, 1);

    popupVorgang = new QMenu(this);
    popupVorgang->setObjectName(QStringLiteral("popupVorgang"));
    Export1 = popupVorgang->addAction(QStringLiteral("Export"));
    Export1->setObjectName(QStringLiteral("Export1"));
    // Without this policy the grid would not emit the signal that the next connection waits for.
    brVorgaenge->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(brVorgaenge, &QWidget::customContextMenuRequested, popupVorgang,
            [this](const QPoint& pos) { popupVorgang->popup(brVorgaenge->viewport()->mapToGlobal(pos)); });

    // ---- buttons
    auto* unten = new QHBoxLayout;
    haupt->addLayout(unten);
    lAnzahl = new QLabel(QStringLiteral("Anzahl: 0"), this);
    lAnzahl->setObjectName(QStringLiteral("lAnzahl"));
    unten->addWidget(lAnzahl);
    btnZeileGroesserKleiner = knopf(this, "btnZeileGroesserKleiner", QStringLiteral("><"));
    btnZeileGroesserKleiner->setToolTip(QStringLiteral("Zeilenhöhe umschalten"));
    unten->addWidget(btnZeileGroesserKleiner);
    unten->addStretch();
    BtDrucken = knopf(this, "BtDrucken", QStringLiteral("drucken"));
    BtEnde = knopf(this, "BtEnde", QStringLiteral("Ende"));
    unten->addWidget(BtDrucken);
    unten->addWidget(BtEnde);
    BtDrucken->setEnabled(bool(Drucken));

    // ---- handlers
    connect(BtStarten, &QPushButton::clicked, this, &TFGesamtAR::_Einstellen);
    // idClicked comes from a click by the user, not from setChecked, so checking the first button
    // above does not query.
    connect(sortierung, &QButtonGroup::idClicked, this, &TFGesamtAR::_Einstellen);
    connect(BtDrucken, &QPushButton::clicked, this, &TFGesamtAR::BtDruckenClick);
    connect(BtEnde, &QPushButton::clicked, this, &QWidget::close);
    connect(btnZeileGroesserKleiner, &QPushButton::clicked, this, &TFGesamtAR::btnZeileGroesserKleinerClick);
    connect(Export1, &QAction::triggered, this, &TFGesamtAR::Export1Click);
    connect(brVorgaenge, &QAbstractItemView::doubleClicked, this, &TFGesamtAR::brVorgaengeDblClick);
    // The clicked column is translated to its field name, so titelGeklickt does not depend on the
    // order given in setSpalten.
    connect(brVorgaenge->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int spalte) { titelGeklickt(mdVorgaenge->feldVon(spalte)); });
    // Closing the list resets the count, so the label does not keep the number of a list that is
    // gone.
    connect(ibGet_AktRea_Zusammen, &db::DataSet::afterClose, this, [this] { anzahlZeigen(0); });
    // Enter in a text filter queries at once; changes to the combo boxes, dates and check box wait
    // for "aktualisieren" or the next query.
    for (QLineEdit* e : {edAdressAsp, edVertAsp, cbUsernames->lineEdit()})
        connect(e, &QLineEdit::returnPressed, this, &TFGesamtAR::_Einstellen);
}

QSize TFGesamtAR::sizeHint() const
{
    // The first size of the child window, before a kept layout replaces it.
    return QSize(1150, 680);
}

void TFGesamtAR::nachschlagenOeffnen()
{
    for (db::DataSet* ds : {ibAdress, ibVertFirm, ibProjekt, ibAktArt, ibReArt, ibWertung}) {
        // The try sits inside the loop: a choice list that cannot be read is reported, and the
        // remaining ones are still opened.
        try {
            ds->open();
        } catch (const std::exception& e) {
            if (_dataGlobal)
                _dataGlobal->_DBFehler_Anzeigen(ds, QStringLiteral("FormCreate"), QStringLiteral("Fehler beim Öffnen der Auswahllisten"),
                                                QString(), &e);
        }
    }
    // Emptied after opening, so no entry is preselected when filter() is first read.
    for (TNachschlagCombo* c : {LCAdress, LCVertfirm, lcProjekt, LCAktArt, LCReaArt, lcWertung})
        c->leeren();
}

// Takes a snapshot of the controls. Texts are taken as typed, without trimming, and a date that is
// not valid leaves its end of the range open.
TGesamtARFilter TFGesamtAR::filter() const
{
    TGesamtARFilter f;
    f.AdressNr = LCAdress->nummer();
    f.AdressAsp = edAdressAsp->text();
    f.VertNr = LCVertfirm->nummer();
    f.VertAsp = edVertAsp->text();
    f.Benutzer = cbUsernames->currentText();
    f.Projekt = lcProjekt->nummer();
    f.AktArt = LCAktArt->nummer();
    f.ReaArt = LCReaArt->nummer();
    f.Art = rbAktionen->isChecked()     ? TGesamtARFilter::NurAktionen
        : rbReaktionen->isChecked() ? TGesamtARFilter::NurReaktionen
                                    : TGesamtARFilter::Alle;
    f.Wertung = lcWertung->nummer();
    f.Von = dVonDatum->GetDate().date();
    f.Bis = dBisDatum->GetDate().date();
    f.NurGemerkte = cbNurGemerkte->isChecked();
    return f;
}

TGesamtARSortierung TFGesamtAR::gewaehlteSortierung() const
{
    // checkedId gives -1 when no button is checked; that becomes 0, the ordering by date.
    return TGesamtARSortierung(std::max(0, sortierung->checkedId()));
}

// Runs the query for the current filter and sort order: close, set the new statement, bind, open,
// count, select the first row. It serves the constructor, the "aktualisieren" button, the sort
// buttons and Enter in the text fields alike.
void TFGesamtAR::_Einstellen()
{
    if (!FHaupt)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    db::DataSet* ds = ibGet_AktRea_Zusammen;
    try {
        // Closed before the statement changes; through afterClose this also puts the count to 0
        // until the new one is known.
        ds->close();
        const TGesamtARAbfrage a = gesamtARAbfrage(filter(), gewaehlteSortierung());
        ds->setSelectSql(a.Sql);
        a.binden(*ds);
        ds->open();
        // Counted by the engine: the list itself is read as the grid scrolls.
        db::Query zaehlen(FHaupt->IBZelvaris, FHaupt->IBTransaction1);
        zaehlen.setSql(a.zaehlSql());
        // The count keeps the placeholders of the list, so it gets the same values; both come from
        // one snapshot of the filter and cannot drift apart while the user types.
        for (const auto& [name, wert] : a.Parameter)
            zaehlen.setParam(name, wert);
        zaehlen.exec();
        // A count without a result row is shown as 0.
        anzahlZeigen(zaehlen.next() ? zaehlen.value(0).toInt() : 0);
        // Selecting the first row gives double click and title clicks an entry to work on right
        // away. The column is looked up by name, as its position depends on setSpalten.
        if (!ds->isEmpty())
            brVorgaenge->setCurrentIndex(mdVorgaenge->index(0, mdVorgaenge->spalteVon(QStringLiteral("DDATUM"))));
    } catch (const std::exception& e) {
        // If the list opened but the count failed, the list is closed again, so rows never stand
        // beside a wrong number. A second error while closing is swallowed, so the first one is
        // the one reported.
        try {
            ds->close();
        } catch (const std::exception&) {
        }
        if (_dataGlobal)
            _dataGlobal->_DBFehler_Anzeigen(ds, QStringLiteral("_Einstellen"), QStringLiteral("Fehler beim Erstellen der Abfrage"),
                                            QString(), &e);
    }
    // Reached after success and after a handled error, so the buttons fit the list either way and
    // the wait cursor is taken back.
    knoepfeSetzen();
    QApplication::restoreOverrideCursor();
}

void TFGesamtAR::anzahlZeigen(int anzahl)
{
    // Kept beside the label because reportParameter passes the number on to the printed overview.
    m_anzahl = anzahl;
    lAnzahl->setText(QStringLiteral("Anzahl: ") + QString::number(anzahl));
}

// Asked before reading a field of the current row. The check for an active data set comes first,
// so a closed one is not asked whether it is empty.
bool TFGesamtAR::zeileDa() const
{
    return ibGet_AktRea_Zusammen->isActive() && !ibGet_AktRea_Zusammen->isEmpty();
}

void TFGesamtAR::knoepfeSetzen()
{
    // Printing depends on the Drucken hook being set and not on rows; the export needs at least
    // one row.
    BtDrucken->setEnabled(bool(Drucken));
    Export1->setEnabled(zeileDa());
}

// Takes a percentage of a normal row. With a font height of 15 a normal row is 21 pixels, so 100
// gives 21 and 300 gives 63. Above 100 the cells wrap their text, otherwise they show it on one
// line.
void TFGesamtAR::zeilenhoeheSetzen(int prozent)
{
    m_zeilenhoehe = prozent;
    // The cast is unchecked and relies on aufbauen having installed a VorgangsDelegate; another
    // delegate on this grid would need a change here.
    static_cast<VorgangsDelegate*>(brVorgaenge->itemDelegate())->hoch = prozent > 100;
    brVorgaenge->viewport()->update();
    const int normal = brVorgaenge->fontMetrics().height() + 6;
    // Lowers the header's own minimum, which could otherwise make the rows higher than calculated.
    brVorgaenge->verticalHeader()->setMinimumSectionSize(1);
    brVorgaenge->verticalHeader()->setDefaultSectionSize(normal * prozent / 100);
}

void TFGesamtAR::btnZeileGroesserKleinerClick()
{
    // Toggles between the tall height and 100. The state before the click also decides the button
    // text, which after shrinking is "<>" and after enlarging "><".
    const bool gross = m_zeilenhoehe == ZeilenhoeheGross;
    zeilenhoeheSetzen(gross ? 100 : ZeilenhoeheGross);
    btnZeileGroesserKleiner->setText(gross ? QStringLiteral("<>") : QStringLiteral("><"));
}

void TFGesamtAR::Export1Click()
{
    if (_dataGlobal && FHaupt)
        _dataGlobal->_ExportGrid(brVorgaenge, FHaupt->UserArbeitsverzeichnis);
}

// Opens the editor that fits the current entry. It is also called for a click on the CTHEMA title,
// so it checks for a row itself and does not rely on a cell having been hit.
void TFGesamtAR::brVorgaengeDblClick()
{
    if (!zeileDa())
        return;
    db::DataSet* ds = ibGet_AktRea_Zusammen;
    const QString art = ds->value(QStringLiteral("CAKTREA")).toString();
    // An entry of neither kind has no editor and is ignored, so the choice below is between
    // exactly two hooks.
    if (art != kAktion && art != kReaktion)
        return;
    const auto& bearbeiten = art == kAktion ? AktionBearbeiten : ReaktionBearbeiten;
    // The hook may be unset; the double click then does nothing.
    if (!bearbeiten)
        return;
    // The editor sends to the address's contacts when the entry has an
    // address, else to the firm's.
    const QString herkunft = ds->value(QStringLiteral("IADRESSNR")).toInt() > 0 ? QStringLiteral("Adresse") : QStringLiteral("Vertretung");
    // The type number goes along with the entry number, since it says which action or reaction
    // type the entry has.
    bearbeiten(herkunft, ds->value(QStringLiteral("INUMMER")).toInt(), ds->value(QStringLiteral("IARTNR")).toInt());
}

// A title acts as a button for the current row: it opens the address, firm, project or entry, or
// shows the text. Fields without a branch do nothing, and so does a number of 0 or less, which
// stands for no link.
void TFGesamtAR::titelGeklickt(const QString& Feld)
{
    if (!zeileDa())
        return;
    db::DataSet* ds = ibGet_AktRea_Zusammen;
    const auto nummer = [ds](const char* feld) { return ds->value(QLatin1String(feld)).toInt(); };
    if (Feld == QLatin1String("CADRESSNAME")) {
        if (nummer("IADRESSNR") <= 0 || !HauptFenster.Adressen)
            return;
        // The number is handed over in a shared variable, so it has to be set before the window is
        // opened. The firm's number is cleared so that only one of the two is set.
        AdressNr_Anzeigen = nummer("IADRESSNR");
        VertNr_Anzeigen = 0;
        if (QWidget* w = HauptFenster.Adressen(FHaupt, QString()))
            kindZeigen(w);
    } else if (Feld == QLatin1String("CVERTFIRMNAME")) {
        if (nummer("IVERTNR") <= 0 || !VertretungAnzeigen)
            return;
        // The reverse of the address branch: here the firm's number is set and the address number
        // cleared, again before the call.
        VertNr_Anzeigen = nummer("IVERTNR");
        AdressNr_Anzeigen = 0;
        VertretungAnzeigen(FHaupt);
    } else if (Feld == QLatin1String("CPROJEKTBEZ")) {
        if (nummer("IPROJEKT") > 0 && ProjektAnzeigen)
            ProjektAnzeigen(FHaupt, nummer("IPROJEKT"));
    } else if (Feld == QLatin1String("CTHEMA")) {
        brVorgaengeDblClick();
    } else if (Feld == QLatin1String("CTEXT")) {
        // The rich text read only; nothing is stored from here.
        components::TFTextEditor betrachter(QStringLiteral("Vorgangsinhalt"), this, QSize(700, 600));
        betrachter.setObjectName(QStringLiteral("dbMemo1"));
        // The content is loaded first and the field locked afterwards. The viewer lives on the
        // stack, so it is gone once the modal call returns.
        betrachter.setzeHtml(ds->value(QStringLiteral("CTEXT")).toString());
        betrachter.textFeld()->setReadOnly(true);
        prompts().execDialog(betrachter);
    }
}

// Fills p with the name and value pairs for the report Tag and returns whether it can be printed.
// On false p is empty.
bool TFGesamtAR::reportParameter(int Tag, QList<QPair<QString, QString>>& p)
{
    p.clear();
    if (Tag == 1) {
        // Follows the same radio buttons as filter(), as text for the printout.
        QString vorgaenge = QStringLiteral("ALLE");
        if (rbAktionen->isChecked())
            vorgaenge = QStringLiteral("nur Aktionen");
        else if (rbReaktionen->isChecked())
            vorgaenge = QStringLiteral("nur Reaktionen");
        // Passes the texts shown in the controls, not the numbers used in the query. They are read
        // when printing, while the count dates from the last query, so a filter changed since then
        // appears beside the older count.
        p = {{QStringLiteral("Anzahl"), QString::number(m_anzahl)},
             {QStringLiteral("Adresse"), LCAdress->currentText()},
             {QStringLiteral("Vertretung"), LCVertfirm->currentText()},
             {QStringLiteral("DatumVon"), dVonDatum->currentText()},
             {QStringLiteral("DatumBis"), dBisDatum->currentText()},
             {QStringLiteral("Zustaendig"), cbUsernames->currentText()},
             {QStringLiteral("AdresseAsp"), edAdressAsp->text()},
             {QStringLiteral("VertretungAsp"), edVertAsp->text()},
             {QStringLiteral("Aktionsart"), LCAktArt->currentText()},
             {QStringLiteral("Reaktionsart"), LCReaArt->currentText()},
             {QStringLiteral("Projekt"), lcProjekt->currentText()},
             {QStringLiteral("Wertung"), lcWertung->currentText()},
             {QStringLiteral("NurGemerkte"), cbNurGemerkte->isChecked() ? QStringLiteral("X") : QString()},
             {QStringLiteral("Vorgaenge"), vorgaenge}};
        return true;
    }
    if (Tag == 2) {
        // The contacts of the current entry's address, else of the chosen one.
        int nummer = zeileDa() ? ibGet_AktRea_Zusammen->value(QStringLiteral("IADRESSNR")).toInt() : 0;
        // Example: an entry that belongs to a firm alone has no address number, so the address
        // chosen in the filter is used instead; if that is missing too, the user is asked to
        // choose.
        if (nummer <= 0)
            nummer = LCAdress->nummer();
        if (nummer <= 0) {
            info(QStringLiteral("Bitte wählen Sie zuerst eine Adresse oder einen Vorgang mit Adresse aus."));
            return false;
        }
        p = {{QStringLiteral("AdrNummer"), QString::number(nummer)}};
        return true;
    }
    return false;
}

void TFGesamtAR::BtDruckenClick()
{
    // The window passes itself along with the report names, so whoever prints can get back to it
    // for the parameters.
    if (Drucken)
        Drucken(*this, reports());
}

void TFGesamtAR::closeEvent(QCloseEvent* event)
{
    // The data sets are closed while the window and its label still exist, because closing the
    // list sets the count through afterClose. The base class handles the event afterwards.
    for (db::DataSet* ds : {ibGet_AktRea_Zusammen, ibAdress, ibVertFirm, ibProjekt, ibAktArt, ibReArt, ibWertung})
        ds->close();
    TFVeskForm::closeEvent(event);
}

} // namespace zv

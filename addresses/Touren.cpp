#include "addresses/Touren.h"

#include "addresses/Adressli.h"
#include "addresses/Nachschlagefenster.h"
#include "components/InfoPanel.h"
#include "components/TextEditor.h"
#include "addresses/Fenstergitter.h"
#include "core/Gitter.h"
#include "core/Haupt.h"
#include "core/Programm.h"
#include "core/dataGlobal.h"
#include "database/DataSet.h"
#include "database/ui/DataSetModel.h"
#include "platform/Prompt.h"
#include "reports/Datenverbindungen.h"
#include "reports/RavePrintDialog.h"
#include "reports/ReportEngine.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <algorithm>

namespace zv {

namespace {

using Spalte = db::DataSetModel::Spalte;

const QString kTourenSql = QStringLiteral("select NUMMER, TOURNR, BEZEICHNUNG, NAME from TOUREN order by TOURNR");
// Stops with the address columns the grid and the tour plan show; writes
// touch TOURADR only.
const QString kTourAdrSql = QStringLiteral(
    "select S.NUMMER, S.FOLGENR, S.ADRESSNR, S.TOURNR, A.NAME, A.ABTEILUNG, A.PLZ, A.ORT, A.STRASSE, A.TELEFON, A.FAX, "
    "A.EMAIL from TOURADR S left join ADRESS A on A.NUMMER = S.ADRESSNR where S.TOURNR = :NUMMER "
    "order by S.FOLGENR, A.NAME, S.NUMMER");

// The main contact's columns the tour plan adds per stop.
const QStringList kAspSpalten = {QStringLiteral("AspName"), QStringLiteral("AspFunktion"), QStringLiteral("AspTel"),
                                 QStringLiteral("AspMobil"), QStringLiteral("AspFax"), QStringLiteral("AspEMail")};

const QString kVerbindung = QStringLiteral("RvDataibTourAdr");


// Shows a rich-text column as its plain text on one line.
class KlartextDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QString displayText(const QVariant& wert, const QLocale& locale) const override
    {
        return reports::klartext(wert.toString()).simplified().isEmpty()
            ? QStyledItemDelegate::displayText(QString(), locale)
            : reports::klartext(wert.toString()).simplified();
    }
};

void contactFuellen(db::DataSet& ds)
{
    QString werte[6];
    const int adresse = ds.value(QStringLiteral("ADRESSNR")).toInt();
    if (adresse > 0 && _dataGlobal) {
        if (const int haupt = _dataGlobal->_GetAnsprechHauptNr(QStringLiteral("Adresse"), adresse); haupt > 0) {
            QString anrede;
            _dataGlobal->_GetAnsprechDataByNummer(haupt, werte[0], anrede, werte[1], werte[2], werte[3], werte[4], werte[5]);
        }
    }
    for (int i = 0; i < kAspSpalten.size(); ++i)
        ds.setValue(kAspSpalten[i], werte[i]);
}

} // namespace

TFTouren::TFTouren(QWidget* parent)
    : TFVeskForm(parent)
{
    setObjectName(QStringLiteral("FTouren"));
    setWindowTitle(QStringLiteral("Tourenpläne bearbeiten"));

    ibTouren = datenmenge(this, QStringLiteral("ibTouren"), kTourenSql);
    ibTouren->setUpdateTable(QStringLiteral("TOUREN"));
    ibTouren->setReadOnlyColumns({QStringLiteral("NUMMER")});

    ibTourAdr = datenmenge(this, QStringLiteral("ibTourAdr"), kTourAdrSql);
    ibTourAdr->setUpdateTable(QStringLiteral("TOURADR"));
    ibTourAdr->setReadOnlyColumns({QStringLiteral("NUMMER"), QStringLiteral("OFFLINEDS")});
    ibTourAdr->setMasterSource(ibTouren);
    for (const QString& s : kAspSpalten)
        ibTourAdr->addCalculatedField(s);
    ibTourAdr->setCalcFields(contactFuellen);
    ibTourAdr->setOnNewRecord([this](db::DataSet& ds) { ds.setValue(QStringLiteral("TOURNR"), ibTouren->value(QStringLiteral("NUMMER"))); });
    // A stop typed in the grid is committed as soon as it is posted or deleted.
    connect(ibTourAdr, &db::DataSet::afterPost, this, [this] { _dataGlobal->_QrySpeichern(ibTourAdr); });
    connect(ibTourAdr, &db::DataSet::afterDelete, this, [this] { _dataGlobal->_QrySpeichern(ibTourAdr); });
    reports::verbindungRegistrieren(kVerbindung, ibTourAdr);

    aufbauen();
    AGBtnAktualisierenClick();
}

TFTouren::~TFTouren()
{
    reports::verbindungEntfernen(kVerbindung, ibTourAdr);
}

void TFTouren::aufbauen()
{
    auto* haupt = new QVBoxLayout(this);
    haupt->setContentsMargins(0, 0, 0, 0);
    haupt->setSpacing(0);

    auto* oben = new TInfoPanel(this);
    oben->setObjectName(QStringLiteral("InfoPanelOben"));
    oben->ApplyPanelTypPreset(ptStaticPanel);
    auto* obenLayout = new QVBoxLayout(oben);
    obenLayout->setContentsMargins(oben->OffsetTextLeft(), 6, oben->OffsetTextRight(), 6);
    auto* text = new QLabel(QStringLiteral("Touren-Plan mit Reihenfolge der Adressen"), oben);
    text->setObjectName(QStringLiteral("lText"));
    QFont fett = text->font();
    fett.setBold(true);
    text->setFont(fett);
    obenLayout->addWidget(text);
    haupt->addWidget(oben);

    const auto gridAnlegen = [this](const char* name, db::DataSetModel* modell, const QVector<Spalte>& spalten) {
        modell->setSpalten(spalten);
        auto* grid = new TNachschlageGrid(this);
        grid->setObjectName(QString::fromLatin1(name));
        grid->setModel(modell);
        grid->setSelectionMode(QAbstractItemView::SingleSelection);
        grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
        grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 6);
        grid->horizontalHeader()->setStretchLastSection(true);
        spaltenbreitenSetzen(grid);
        return grid;
    };
    const auto knopf = [this](QBoxLayout* layout, const char* name, const QString& beschriftung) {
        auto* b = new QPushButton(beschriftung, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        layout->addWidget(b);
        return static_cast<QAbstractButton*>(b);
    };

    dsTouren = new db::DataSetModel(ibTouren, this);
    dsTouren->setObjectName(QStringLiteral("dsTouren"));
    wwDBGrid1 = gridAnlegen("wwDBGrid1", dsTouren,
                            {gitterSpalte("TOURNR", QStringLiteral("Rflg."), 5), gitterSpalte("BEZEICHNUNG", QStringLiteral("Bezeichnung"), 24, false),
                             gitterSpalte("NAME", QStringLiteral("Name"), 20)});
    wwDBGrid1->loeschTaste = true;
    wwDBGrid1->setItemDelegateForColumn(dsTouren->spalteVon(QStringLiteral("BEZEICHNUNG")), new KlartextDelegate(wwDBGrid1));
    gridFolgen(wwDBGrid1, ibTouren);
    connect(wwDBGrid1, &TNachschlageGrid::loeschenAngefordert, this, &TFTouren::AGBtnLoeschen2Click);
    connect(wwDBGrid1, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& i) {
        if (dsTouren->feldIst(i.column(), QStringLiteral("BEZEICHNUNG")))
            bezeichnungBearbeiten();
    });

    dsTourAdr = new db::DataSetModel(ibTourAdr, this);
    dsTourAdr->setObjectName(QStringLiteral("dsTourAdr"));
    brTourAdr = gridAnlegen("brTourAdr", dsTourAdr,
                            {gitterSpalte("FOLGENR", QStringLiteral("Rflg."), 5), gitterSpalte("ABTEILUNG", QStringLiteral("Abteilung"), 20, false),
                             gitterSpalte("NAME", QStringLiteral("Name"), 30, false), gitterSpalte("ORT", QStringLiteral("Ort"), 20, false),
                             gitterSpalte("PLZ", QStringLiteral("PLZ"), 6, false), gitterSpalte("STRASSE", QStringLiteral("Straße"), 25, false)});
    brTourAdr->loeschTaste = true;
    gridFolgen(brTourAdr, ibTourAdr);
    connect(brTourAdr, &TNachschlageGrid::loeschenAngefordert, this, &TFTouren::AGBtnLoeschenClick);

    auto* teiler = new QSplitter(this);
    teiler->setObjectName(QStringLiteral("Splitter1"));
    auto* links = new QWidget(teiler);
    auto* linksLayout = new QVBoxLayout(links);
    linksLayout->addWidget(wwDBGrid1, 1);
    auto* linksKnoepfe = new QHBoxLayout;
    AGBtnNeu2 = knopf(linksKnoepfe, "AGBtnNeu2", QStringLiteral("Neu"));
    AGBtnLoeschen2 = knopf(linksKnoepfe, "AGBtnLoeschen2", QStringLiteral("Löschen"));
    AGBtnAktualisieren2 = knopf(linksKnoepfe, "AGBtnAktualisieren2", QStringLiteral("Aktualisieren"));
    linksKnoepfe->addStretch();
    linksLayout->addLayout(linksKnoepfe);
    auto* rechts = new QWidget(teiler);
    auto* rechtsLayout = new QVBoxLayout(rechts);
    rechtsLayout->addWidget(brTourAdr, 1);
    auto* rechtsKnoepfe = new QHBoxLayout;
    AGBtnNeu = knopf(rechtsKnoepfe, "AGBtnNeu", QStringLiteral("Neu"));
    AGBtnLoeschen = knopf(rechtsKnoepfe, "AGBtnLoeschen", QStringLiteral("Löschen"));
    AGBtnAktualisieren = knopf(rechtsKnoepfe, "AGBtnAktualisieren", QStringLiteral("Aktualisieren"));
    rechtsKnoepfe->addStretch();
    rechtsLayout->addLayout(rechtsKnoepfe);
    teiler->addWidget(links);
    teiler->addWidget(rechts);
    teiler->setStretchFactor(0, 2);
    teiler->setStretchFactor(1, 3);
    haupt->addWidget(teiler, 1);

    auto* fuss = new TInfoPanel(this);
    fuss->setObjectName(QStringLiteral("InfoPanelFuss"));
    fuss->ApplyPanelTypPreset(ptWindowFooterPanel);
    auto* fussLayout = new QHBoxLayout(fuss);
    fussLayout->addStretch();
    AGBtnSpeichern = knopf(fussLayout, "AGBtnSpeichern", QStringLiteral("Speichern"));
    AGBtnDrucken = knopf(fussLayout, "AGBtnDrucken", QStringLiteral("Drucken"));
    AGBtnBeenden = knopf(fussLayout, "AGBtnBeenden", QStringLiteral("Beenden"));
    haupt->addWidget(fuss);

    connect(AGBtnNeu2, &QAbstractButton::clicked, this, &TFTouren::AGBtnNeu2Click);
    connect(AGBtnLoeschen2, &QAbstractButton::clicked, this, &TFTouren::AGBtnLoeschen2Click);
    connect(AGBtnAktualisieren2, &QAbstractButton::clicked, this, &TFTouren::AGBtnAktualisierenClick);
    connect(AGBtnNeu, &QAbstractButton::clicked, this, &TFTouren::AGBtnNeuClick);
    connect(AGBtnLoeschen, &QAbstractButton::clicked, this, &TFTouren::AGBtnLoeschenClick);
    connect(AGBtnAktualisieren, &QAbstractButton::clicked, this, &TFTouren::AGBtnAktualisierenClick);
    connect(AGBtnSpeichern, &QAbstractButton::clicked, this, &TFTouren::AGBtnSpeichernClick);
    connect(AGBtnDrucken, &QAbstractButton::clicked, this, &TFTouren::AGBtnDruckenClick);
    connect(AGBtnBeenden, &QAbstractButton::clicked, this, &QWidget::close);

    resize(sizeHint());
}

TFTouren* TFTouren::zeigen(QWidget* owner)
{
    if (!owner || owner == FHaupt) {
        auto* fenster = new TFTouren;
        fenster->setAttribute(Qt::WA_DeleteOnClose);
        kindZeigen(fenster);
        return fenster;
    }
    TFTouren fenster(owner);
    fenster.setWindowFlags(fenster.windowFlags() | Qt::Dialog);
    if (QScreen* bildschirm = owner->screen())
        fenster.move(bildschirm->availableGeometry().center() - fenster.rect().center());
    prompts().execDialog(fenster);
    return nullptr;
}

bool TFTouren::AGBtnSpeichernClick()
{
    wwDBGrid1->editorUebernehmen();
    brTourAdr->editorUebernehmen();
    return _dataGlobal->_QrySpeichern(ibTouren) && _dataGlobal->_QrySpeichern(ibTourAdr);
}

void TFTouren::AGBtnAktualisierenClick()
{
    wwDBGrid1->editorUebernehmen();
    brTourAdr->editorUebernehmen();
    // A refused save keeps the lists as they are, so nothing typed is lost.
    if (ibTouren->isActive() && !_dataGlobal->_QrySpeichern(ibTouren))
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    gridDatenNeuLesen(ibTouren);
    stopsNeuLesen();
    QApplication::restoreOverrideCursor();
}

void TFTouren::stopsNeuLesen()
{
    if (!ibTouren->isActive())
        return;
    gridDatenNeuLesen(ibTourAdr);
}

void TFTouren::AGBtnNeu2Click()
{
    wwDBGrid1->editorUebernehmen();
    zeileAnhaengen(ibTouren, wwDBGrid1, dsTouren, QStringLiteral("TOURNR"));
}

void TFTouren::AGBtnLoeschen2Click()
{
    wwDBGrid1->editorUebernehmen();
    // The database refuses a tour that still has stops; the next save commits.
    zeileLoeschenNachFrage(ibTouren, QStringLiteral("wollen Sie den kompletten Tourenplan löschen ?"));
}

bool TFTouren::tourGespeichert()
{
    wwDBGrid1->editorUebernehmen();
    try {
        if (!ibTouren->isActive() || ibTouren->isEmpty())
            return false;
        if (ibTouren->state() != db::DataSet::State::Browse)
            ibTouren->post();
    } catch (const std::exception& e) {
        Programm::fehlerBehandeln(e);
        return false;
    }
    return ibTouren->value(QStringLiteral("NUMMER")).toInt() > 0;
}

double TFTouren::hoechsteFolgeNr() const
{
    if (!ibTourAdr->isActive())
        return 0;
    // Read from the rows without moving the current one, so no grid moves.
    const int feld = ibTourAdr->fieldIndex(QStringLiteral("FOLGENR"));
    ibTourAdr->fetchAll();
    double hoechste = 0;
    for (int z = 0; z < ibTourAdr->recordCount(); ++z) {
        const QVariant wert = ibTourAdr->valueAt(z, feld);
        if (!wert.isNull())
            hoechste = std::max(hoechste, wert.toDouble());
    }
    return hoechste;
}

void TFTouren::AGBtnNeuClick()
{
    brTourAdr->editorUebernehmen();
    // A stop needs the number of a stored tour: a tour being typed is posted
    // first, and without a tour there is no stop.
    if (!tourGespeichert())
        return;
    if (!_dataGlobal->_QrySpeichern(ibTourAdr))
        return;
    _dataGlobal->AuswahlNummer = 0;
    {
        TFAdressli picker(this);
        prompts().execDialog(picker);
    }
    const int adresse = _dataGlobal->AuswahlNummer;
    if (adresse == 0)
        return;
    try {
        const double folge = hoechsteFolgeNr() + 1;
        ibTourAdr->append();
        ibTourAdr->setValue(QStringLiteral("FOLGENR"), folge);
        ibTourAdr->setValue(QStringLiteral("ADRESSNR"), adresse);
        ibTourAdr->setValue(QStringLiteral("TOURNR"), ibTouren->value(QStringLiteral("NUMMER")));
        // Posting commits (see afterPost).
        ibTourAdr->post();
    } catch (const std::exception& e) {
        Programm::fehlerBehandeln(e);
        try {
            ibTourAdr->cancel();
        } catch (const std::exception&) {
        }
        return;
    }
    stopsNeuLesen();
    try {
        ibTourAdr->last();
    } catch (const std::exception& e) {
        Programm::fehlerBehandeln(e);
    }
    zeileZeigen(ibTourAdr, brTourAdr, dsTourAdr, QStringLiteral("FOLGENR"));
}

void TFTouren::AGBtnLoeschenClick()
{
    brTourAdr->editorUebernehmen();
    // Deleting commits (see afterDelete).
    if (!zeileLoeschenNachFrage(ibTourAdr, QStringLiteral("soll markierte Adresse entfernt werden ?")))
        return;
    stopsNeuLesen();
    brTourAdr->setFocus();
}

void TFTouren::bezeichnungBearbeiten()
{
    wwDBGrid1->editorUebernehmen();
    if (!ibTouren->isActive() || ibTouren->isEmpty())
        return;
    components::TFTextEditor editor(QStringLiteral("Tourbeschreibung"), this);
    editor.setObjectName(QStringLiteral("DBRE"));
    if (!editor.bearbeiten(ibTouren, QStringLiteral("BEZEICHNUNG")))
        return;
    try {
        ibTouren->post();
    } catch (const std::exception& e) {
        Programm::fehlerBehandeln(e);
    }
}

void TFTouren::AGBtnDruckenClick()
{
    // The tour plan reads stored rows: nothing is printed from edits that
    // could not be saved.
    if (!AGBtnSpeichernClick())
        return;
    // The plan lists the current tour's stops (the report reads the stops data
    // set); the tour itself goes in as parameters.
    const QString name = ibTouren->value(QStringLiteral("NAME")).toString();
    const QString bezeichnung = reports::klartext(ibTouren->value(QStringLiteral("BEZEICHNUNG")).toString()).simplified();
    druckenFuerFenster(this, {QStringLiteral("Tourenplan;1")}, [name, bezeichnung](int, ReportParameterListe& parameter) {
        parameter.append({QStringLiteral("TOURNAME"), name});
        parameter.append({QStringLiteral("TOURBEZEICHNUNG"), bezeichnung});
        return true;
    });
}

void TFTouren::done(int ergebnis)
{
    // Every way of closing ends here: a tour or stop being edited is posted.
    wwDBGrid1->editorUebernehmen();
    brTourAdr->editorUebernehmen();
    try {
        for (db::DataSet* ds : {ibTourAdr, ibTouren})
            if (ds->isActive() && ds->state() != db::DataSet::State::Browse)
                ds->post();
    } catch (const std::exception& e) {
        Programm::fehlerBehandeln(e);
    }
    ibTourAdr->close();
    ibTouren->close();
    AdressNr_Anzeigen = 0;
    TFVeskForm::done(ergebnis);
}

} // namespace zv

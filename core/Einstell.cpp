#include "core/Einstell.h"

#include "components/InfoPanel.h"
#include "components/TextEditor.h"
#include "core/ApplicationGuard.h"
#include "core/Dateiname.h"
#include "core/Drucker.h"
#include "core/Gitter.h"
#include "core/Haupt.h"
#include "core/Programm.h"
#include "core/dataGlobal.h"
#include "core/dataUser.h"
#include "database/Connection.h"
#include "database/DataSet.h"
#include "database/Query.h"
#include "database/Transaction.h"
#include "database/ui/DataSetModel.h"
#include "database/ui/FeldBindung.h"
#include "platform/Prompt.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImage>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QTextEdit>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>
#include <stdexcept>

namespace zv {

namespace {

using Spalte = db::DataSetModel::Spalte;

// The statements of the window.
const QString kSystemSql = QStringLiteral("select * from SYSTEM");
const QString kBetreffSql = QStringLiteral("select NUMMER, BETREFF_BEZEICHNUNG, BETREFF_KZ from BETREFF order by BETREFF_KZ");
const QString kKategorieSql = QStringLiteral("select * from KATEGORIE order by BEZEICHNUNG");
const QString kUserDatenSql = QStringLiteral("select * from USERDATEN order by USERNAME");
const QString kReportZeilenSql = QStringLiteral(
    "select R.*, O.REPORTNAME as OBJEKTNAME from REPORTLISTE R "
    "left outer join REPORTOBJEKTE O on O.NUMMER = R.REPORTOBJEKTNR where R.NUMMER > 0");
// A NULL report or file counts as empty, so that a line without one still
// finds the object it created.
const QString kReportObjektSql = QStringLiteral(
    "select Nummer, Reportdatei, Report, Reportname, PDFSpeichern from REPORTOBJEKTE "
    "where coalesce(REPORT, '') = :REPORT and coalesce(REPORTDATEI, '') = :REPORTDATEI");
const QString kProjekteSql = QStringLiteral("Select Reportdatei from Reportobjekte group by Reportdatei");
const QString kReportsSql = QStringLiteral("Select Report from Reportobjekte group by Report");
const QString kFormulareSql = QStringLiteral("select * from DOKUFORMULARE order by NUMMER");
const QString kRubrikenSql = QStringLiteral("select * from DOKURUBRIKEN where FORMULARNR = :NUMMER order by FORMULARNR, RHFLGNR");
const QString kDokuArtenSql = QStringLiteral("select * from DOKUARTEN order by NUMMER");
const QString kDokumenteSql = QStringLiteral("select * from DOKUMENTE order by NUMMER");

// Filters of the report lines: the combo box, the column it compares.
// Sort orders by the radio button's position; anything else by number.
const char* const kSortSpalten[] = {"R.USERNAME", "R.REPORT", "R.REPORTDATEI"};

const QString kAlle = QStringLiteral("<Alle>");
const QString kKeinGeraet = QStringLiteral("- None -");
constexpr int kBildGroesse = 16;

Spalte spalte(const char* feld, const QString& titel, int breite, bool editierbar = true, bool jaNein = false)
{
    Spalte s;
    s.feld = QString::fromLatin1(feld);
    s.titel = titel;
    s.breite = breite;
    s.editierbar = editierbar;
    s.jaNein = jaNein;
    return s;
}

bool bearbeitet(const db::DataSet* ds)
{
    return ds->state() == db::DataSet::State::Edit || ds->state() == db::DataSet::State::Insert;
}

bool hatZeile(const db::DataSet* ds)
{
    return ds->isActive() && (ds->state() == db::DataSet::State::Insert || !ds->isEmpty());
}

// The login name column on a grey background: it is the user's key.
class BenutzerModell : public db::DataSetModel
{
public:
    using db::DataSetModel::DataSetModel;

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role == Qt::BackgroundRole && feldIst(index.column(), QStringLiteral("USERNAME")))
            return QColor(Qt::lightGray);
        return db::DataSetModel::data(index, role);
    }
};

// A combo box that tells before its list drops down, so the list can be
// filled afresh.
class TAufklappBox : public QComboBox
{
public:
    using QComboBox::QComboBox;
    std::function<void()> vorDemAufklappen;
    std::function<void(int)> taste;

    void showPopup() override
    {
        if (vorDemAufklappen)
            vorDemAufklappen();
        QComboBox::showPopup();
    }

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        if (taste)
            taste(event->key());
        QComboBox::keyPressEvent(event);
    }
};

// A spin box shows an integer field of the current row; a change by the user
// puts the row into edit and writes the field.
void spinBinden(QSpinBox* spin, db::DataSet* ds, const QString& feld)
{
    auto zeigen = [spin, ds, feld] {
        const QSignalBlocker sperre(spin);
        int wert = 0;
        if (hatZeile(ds))
            wert = ds->value(feld).toInt();
        spin->setValue(wert);
    };
    for (auto signal : {&db::DataSet::afterOpen, &db::DataSet::afterScroll, &db::DataSet::afterCancel, &db::DataSet::afterClose,
                        &db::DataSet::rowsReset})
        QObject::connect(ds, signal, spin, zeigen);
    QObject::connect(ds, &db::DataSet::fieldChanged, spin, [zeigen, ds, feld](int, int index) {
        if (index == ds->fieldIndex(feld))
            zeigen();
    });
    QObject::connect(spin, &QSpinBox::valueChanged, spin, [ds, feld](int wert) {
        if (!ds->isActive())
            return;
        try {
            ds->edit();
            ds->setValue(feld, wert);
        } catch (const std::exception& e) {
            Programm::fehlerBehandeln(e);
        }
    });
}

QPushButton* knopf(QWidget* eltern, QBoxLayout* layout, const char* name, const QString& text)
{
    auto* b = new QPushButton(text, eltern);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    if (layout)
        layout->addWidget(b);
    return b;
}

// A help text of a page: an information panel that shows the text alone.
TInfoPanel* hilfeText(QWidget* eltern, const QString& text)
{
    auto* p = new TInfoPanel(eltern);
    p->setObjectName(QStringLiteral("InfoPanel"));
    p->ApplyPanelTypPreset(ptStaticPanel);
    p->setOffsetTextTop(8);
    p->setCaption(text);
    return p;
}

// A grid on a data set with its columns; the grid and the data set follow each other.
QTableView* gitter(QWidget* eltern, const char* name, db::DataSet* ds, const QVector<Spalte>& spalten, db::DataSetModel* modell = nullptr)
{
    if (!modell)
        modell = new db::DataSetModel(ds, eltern);
    modell->setSpalten(spalten);
    auto* grid = new QTableView(eltern);
    grid->setObjectName(QString::fromLatin1(name));
    grid->setModel(modell);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 6);
    grid->horizontalHeader()->setStretchLastSection(true);
    for (int c = 0; c < spalten.size(); ++c)
        if (spalten[c].breite > 0)
            grid->setColumnWidth(c, std::max(grid->fontMetrics().horizontalAdvance(QString(spalten[c].breite, QLatin1Char('n'))) + 8,
                                             grid->horizontalHeader()->sectionSizeHint(c)));
    gridFolgen(grid, ds);
    return grid;
}

// Three buttons "Löschen", "Neu", "Aktualisieren" under a grid.
struct Knopfleiste
{
    QHBoxLayout* layout;
    QPushButton* loeschen;
    QPushButton* neu;
    QPushButton* aktualisieren;
};

Knopfleiste knopfleiste(QWidget* eltern, const char* loeschen, const char* neu, const char* aktualisieren)
{
    Knopfleiste k;
    k.layout = new QHBoxLayout;
    k.loeschen = knopf(eltern, k.layout, loeschen, QStringLiteral("Löschen"));
    k.neu = knopf(eltern, k.layout, neu, QStringLiteral("Neu"));
    k.aktualisieren = knopf(eltern, k.layout, aktualisieren, QStringLiteral("Aktualisieren"));
    k.layout->addStretch();
    return k;
}

} // namespace

TFEinstell::TFEinstell(QWidget* parent)
    : TFVeskForm(parent)
{
    setObjectName(QStringLiteral("FEinstell"));
    setWindowTitle(QStringLiteral("Einstellungen"));
    setAttribute(Qt::WA_DeleteOnClose);
    datenmengenAnlegen();
    aufbauen();
    FormCreate();
}

TFEinstell::~TFEinstell() = default;

void TFEinstell::sicher(const std::function<void()>& schritt)
{
    try {
        schritt();
    } catch (const std::exception& e) {
        Programm::fehlerBehandeln(e);
    }
}

void TFEinstell::datenmengenAnlegen()
{
    db::Connection* verbindung = FHaupt ? FHaupt->IBZelvaris : nullptr;
    db::Transaction* haupt = FHaupt ? FHaupt->IBTransaction1 : nullptr;
    auto menge = [this, verbindung](const char* name, const QString& sql, db::Transaction* ta, const QString& tabelle,
                                    const QStringList& schluessel = {QStringLiteral("NUMMER")}) {
        auto* ds = new db::DataSet(verbindung, ta, this);
        ds->setObjectName(QString::fromLatin1(name));
        ds->setSelectSql(sql);
        if (!tabelle.isEmpty())
            ds->setUpdateTable(tabelle, schluessel);
        return ds;
    };
    ibSystem = menge("ibSystem", kSystemSql, haupt, QStringLiteral("SYSTEM"));
    ibBetreff = menge("ibBetreff", kBetreffSql, haupt, QStringLiteral("BETREFF"));
    ibKategorie = menge("ibKategorie", kKategorieSql, haupt, QString());
    // The user rows on the window's own transaction, committed by "Speichern".
    ta_Lokal = new db::Transaction(verbindung, this);
    ta_Lokal->setObjectName(QStringLiteral("ta_Lokal"));
    ibUserDaten = menge("ibUserDaten", kUserDatenSql, ta_Lokal, QStringLiteral("USERDATEN"));
    IBDSReports = menge("IBDSReports", kReportZeilenSql + QStringLiteral(" order by R.NUMMER"), haupt, QStringLiteral("REPORTLISTE"));
    IBDSReportobjekt = menge("IBDSReportobjekt", kReportObjektSql, haupt, QStringLiteral("REPORTOBJEKTE"));
    tabDokuFormulare = menge("tabDokuFormulare", kFormulareSql, haupt, QStringLiteral("DOKUFORMULARE"));
    tabDokuRubriken = menge("tabDokuRubriken", kRubrikenSql, haupt, QStringLiteral("DOKURUBRIKEN"),
                            {QStringLiteral("FORMULARNR"), QStringLiteral("RUBRIKNR")});
    tabDokuRubriken->setMasterSource(tabDokuFormulare);
    tabDokuArten = menge("tabDokuArten", kDokuArtenSql, haupt, QStringLiteral("DOKUARTEN"));
    tabDokumente = menge("tabDokumente", kDokumenteSql, haupt, QStringLiteral("DOKUMENTE"));
    // Bound controls need the fields before the rows.
    for (db::DataSet* ds : {ibSystem, ibUserDaten, IBDSReports, tabDokuArten})
        ds->ensureFields();
}

void TFEinstell::aufbauen()
{
    auto* haupt = new QVBoxLayout(this);
    PageControl = new QTabWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    PageDefault = seiteDefaultAufbauen();
    PageControl->addTab(PageDefault, QStringLiteral("Default-Werte"));
    PageBenutzer = seiteBenutzerAufbauen();
    PageControl->addTab(PageBenutzer, QStringLiteral("Benutzer"));
    PageReport = seiteReportAufbauen();
    PageControl->addTab(PageReport, QStringLiteral("Reports / Drucker"));
    PageDokumente = seiteDokumenteAufbauen();
    PageControl->addTab(PageDokumente, QStringLiteral("Dokumentenablage"));
    haupt->addWidget(PageControl, 1);
    connect(PageControl, &QTabWidget::currentChanged, this, &TFEinstell::PageControlChange);

    auto* fuss = new QHBoxLayout;
    fuss->addStretch();
    AGBtnSpeichern = knopf(this, fuss, "AGBtnSpeichern", QStringLiteral("Speichern"));
    AGBtnBeenden = knopf(this, fuss, "AGBtnBeenden", QStringLiteral("Beenden"));
    haupt->addLayout(fuss);
    connect(AGBtnSpeichern, &QAbstractButton::clicked, this, &TFEinstell::AGBtnSpeichernClick);
    connect(AGBtnBeenden, &QAbstractButton::clicked, this, &TFEinstell::AGBtnBeendenClick);
    resize(860, 620);
}

QWidget* TFEinstell::seiteDefaultAufbauen()
{
    auto* seite = new QWidget(this);
    seite->setObjectName(QStringLiteral("PageDefault"));
    auto* layout = new QGridLayout(seite);
    layout->addWidget(hilfeText(seite, QStringLiteral("Hier stellen Sie die Vorgaben für alle Benutzer ein: Betreff-Bezeichnungen, "
                                                      "Anruferkennung, Währung und die Kategorie neuer Adressen.")),
                      0, 0, 1, 2);

    auto* betreff = new QGroupBox(QStringLiteral(" Betreff-Bezeichnungen "), seite);
    betreff->setObjectName(QStringLiteral("grpBetreff"));
    auto* bl = new QVBoxLayout(betreff);
    grdBetreff = gitter(betreff, "grdBetreff", ibBetreff,
                        {spalte("BETREFF_BEZEICHNUNG", QStringLiteral("Bezeichnung"), 24), spalte("BETREFF_KZ", QStringLiteral("Kennzeichen"), 6)});
    bl->addWidget(grdBetreff, 1);
    const Knopfleiste k = knopfleiste(betreff, "AGBtnLoeschen", "AGBtnNeu", "AGBtnAktualisieren");
    AGBtnLoeschen = k.loeschen;
    AGBtnNeu = k.neu;
    AGBtnAktualisieren = k.aktualisieren;
    bl->addLayout(k.layout);
    connect(AGBtnNeu, &QAbstractButton::clicked, this, &TFEinstell::AGBtnNeuClick);
    connect(AGBtnLoeschen, &QAbstractButton::clicked, this, &TFEinstell::AGBtnLoeschenClick);
    connect(AGBtnAktualisieren, &QAbstractButton::clicked, this, &TFEinstell::AGBtnAktualisierenClick);
    layout->addWidget(betreff, 1, 0, 3, 1);

    auto* anruf = new QGroupBox(QStringLiteral(" Anruferkennung "), seite);
    anruf->setObjectName(QStringLiteral("grpAnruferkennung"));
    m_systemRahmen.append(anruf);
    auto* al = new QVBoxLayout(anruf);
    cbAnrufTelKombinieren = new QCheckBox(QStringLiteral("Ansprechpartner-Telefonnummern sind nur Durchwahlen"), anruf);
    cbAnrufTelKombinieren->setObjectName(QStringLiteral("cbAnrufTelKombinieren"));
    db::FeldBindung::binden(cbAnrufTelKombinieren, ibSystem, QStringLiteral("ANRUFTELKOMBINIEREN"));
    al->addWidget(cbAnrufTelKombinieren);
    layout->addWidget(anruf, 1, 1);

    auto* waehrung = new QWidget(seite);
    m_systemRahmen.append(waehrung);
    auto* wl = new QFormLayout(waehrung);
    wl->setContentsMargins(0, 0, 0, 0);
    edWaehrung = new QLineEdit(waehrung);
    edWaehrung->setObjectName(QStringLiteral("edWaehrung"));
    edWaehrung->setMaxLength(3);
    db::FeldBindung::binden(edWaehrung, ibSystem, QStringLiteral("WAEHRUNG"));
    wl->addRow(QStringLiteral("Währung"), edWaehrung);
    layout->addWidget(waehrung, 2, 1);

    auto* kategorie = new QGroupBox(QStringLiteral(" Vorgabe-Kategorie bei neuen Adressen "), seite);
    kategorie->setObjectName(QStringLiteral("grpKategorie"));
    m_systemRahmen.append(kategorie);
    auto* kl = new QVBoxLayout(kategorie);
    auto* lc = new TAufklappBox(kategorie);
    lc->vorDemAufklappen = [this] { LCKategorieBeforeDropDown(); };
    lc->taste = [this](int taste) { LCKategorieKeyDown(taste); };
    LCKategorie = lc;
    LCKategorie->setObjectName(QStringLiteral("LCKategorie"));
    kl->addWidget(LCKategorie);
    layout->addWidget(kategorie, 3, 1);

    auto* kdnr = new QGroupBox(QStringLiteral(" Kundennummer beim Programmhersteller "), seite);
    kdnr->setObjectName(QStringLiteral("grpKdNr"));
    auto* kdl = new QVBoxLayout(kdnr);
    // The bindings switch their controls on with the data set: the frames
    // around them decide what may be changed.
    m_kdNrRahmen = new QWidget(kdnr);
    auto* kdr = new QVBoxLayout(m_kdNrRahmen);
    kdr->setContentsMargins(0, 0, 0, 0);
    m_kdNrRahmen->setEnabled(false);
    edKdNrIntern = new QLineEdit(m_kdNrRahmen);
    kdr->addWidget(edKdNrIntern);
    edKdNrIntern->setObjectName(QStringLiteral("edKdNrIntern"));
    edKdNrIntern->setValidator(new QIntValidator(0, std::numeric_limits<int>::max(), edKdNrIntern));
    db::FeldBindung::binden(edKdNrIntern, ibSystem, QStringLiteral("INTERNKDNR"));
    // The pop-up sits on the group: a disabled edit gets no mouse.
    Kundennummerndern1 = new QAction(QStringLiteral("Kundennummer ändern"), this);
    Kundennummerndern1->setObjectName(QStringLiteral("Kundennummerndern1"));
    connect(Kundennummerndern1, &QAction::triggered, this, &TFEinstell::Kundennummerndern1Click);
    kdnr->setContextMenuPolicy(Qt::ActionsContextMenu);
    kdnr->addAction(Kundennummerndern1);
    kdl->addWidget(m_kdNrRahmen);
    layout->addWidget(kdnr, 4, 1);
    layout->setRowStretch(5, 1);
    layout->setColumnStretch(0, 1);
    layout->setColumnStretch(1, 1);
    return seite;
}

QWidget* TFEinstell::seiteBenutzerAufbauen()
{
    auto* seite = new QWidget(this);
    seite->setObjectName(QStringLiteral("PageBenutzer"));
    auto* layout = new QVBoxLayout(seite);
    layout->addWidget(hilfeText(seite, QStringLiteral("Die persönlichen Einstellungen jedes Benutzers. Benutzer selbst legen Sie in "
                                                      "der Sicherheitseinstellung an.")));
    auto* teiler = new QSplitter(seite);
    teiler->setObjectName(QStringLiteral("SplitterBenutzer"));
    auto* links = new QWidget(teiler);
    auto* ll = new QVBoxLayout(links);
    ll->setContentsMargins(0, 0, 0, 0);
    wwDBGrid1 = gitter(links, "wwDBGrid1", ibUserDaten,
                       {spalte("USERNAME", QStringLiteral("Anmeldename"), 14, false), spalte("NAME", QStringLiteral("Name (Anrede)"), 20, false)},
                       new BenutzerModell(ibUserDaten, this));
    ll->addWidget(wwDBGrid1, 1);
    btnNeu_Benutzer = knopf(links, ll, "btnNeu_Benutzer", QStringLiteral("Neu"));
    connect(btnNeu_Benutzer, &QAbstractButton::clicked, this, &TFEinstell::btnNeu_BenutzerClick);
    teiler->addWidget(links);

    PageControlBenutzer = new QTabWidget(teiler);
    PageControlBenutzer->setObjectName(QStringLiteral("PageControlBenutzer"));
    auto zeile = [this](QWidget* eltern, QFormLayout* form, const QString& titel, const char* feld) {
        auto* e = new QLineEdit(eltern);
        e->setObjectName(QStringLiteral("db") + QString::fromLatin1(feld));
        const int i = ibUserDaten->fieldIndex(QString::fromLatin1(feld));
        if (i >= 0 && ibUserDaten->column(i).charLength > 0)
            e->setMaxLength(ibUserDaten->column(i).charLength);
        db::FeldBindung::binden(e, ibUserDaten, QString::fromLatin1(feld));
        form->addRow(titel, e);
        return e;
    };
    auto auswahl = [this](QWidget* eltern, const char* name, const QList<QPair<QString, QString>>& eintraege) {
        auto* c = new QComboBox(eltern);
        c->setObjectName(QString::fromLatin1(name));
        for (const auto& [text, wert] : eintraege)
            c->addItem(text, wert);
        return c;
    };

    auto* grund = new QWidget(PageControlBenutzer);
    grund->setObjectName(QStringLiteral("TabGrunddaten"));
    auto* gf = new QFormLayout(grund);
    zeile(grund, gf, QStringLiteral("Name (Anrede)"), "NAME");
    // The login name is the row's link to the program user: renamed only
    // together with the user in the rights editor.
    zeile(grund, gf, QStringLiteral("Anmeldename"), "USERNAME")->setReadOnly(true);
    zeile(grund, gf, QStringLiteral("Telefon"), "USERTELEFON");
    zeile(grund, gf, QStringLiteral("Fax"), "USERFAX");
    zeile(grund, gf, QStringLiteral("E-Mail"), "USEREMAIL");
    reSignatur = new QTextEdit(grund);
    reSignatur->setObjectName(QStringLiteral("reSignatur"));
    db::FeldBindung::binden(reSignatur, ibUserDaten, QStringLiteral("USER_SIGNATUR"));
    auto* sig = new QHBoxLayout;
    sig->addWidget(reSignatur, 1);
    btnSignatuEditor = knopf(grund, nullptr, "btnSignatuEditor", QStringLiteral("Editor"));
    sig->addWidget(btnSignatuEditor, 0, Qt::AlignTop);
    connect(btnSignatuEditor, &QAbstractButton::clicked, this, &TFEinstell::btnSignatuEditorClick);
    gf->addRow(QStringLiteral("Signatur"), sig);
    PageControlBenutzer->addTab(grund, QStringLiteral("Grunddaten"));

    auto* aufgaben = new QWidget(PageControlBenutzer);
    aufgaben->setObjectName(QStringLiteral("TabAufgaben"));
    auto* af = new QFormLayout(aufgaben);
    seAufgabenTimer = new QSpinBox(aufgaben);
    seAufgabenTimer->setObjectName(QStringLiteral("seAufgabenTimer"));
    seAufgabenTimer->setRange(0, 86400);
    seAufgabenTimer->setSuffix(QStringLiteral(" Sekunden"));
    spinBinden(seAufgabenTimer, ibUserDaten, QStringLiteral("AUFGABENTIMER"));
    af->addRow(QStringLiteral("Aufgaben-Timer"), seAufgabenTimer);
    auto* wave = new QHBoxLayout;
    edWave = new QLineEdit(aufgaben);
    edWave->setObjectName(QStringLiteral("dbAUFGABENERINNERUNGWAVE"));
    edWave->setMaxLength(50);
    db::FeldBindung::binden(edWave, ibUserDaten, QStringLiteral("AUFGABENERINNERUNGWAVE"));
    wave->addWidget(edWave, 1);
    auto* waveKnopf = knopf(aufgaben, wave, "btnWaveDatei", QStringLiteral("..."));
    connect(waveKnopf, &QAbstractButton::clicked, this, &TFEinstell::btnWaveDateiClick);
    af->addRow(QStringLiteral("Erinnerungs-Wave-Datei"), wave);
    auto* ton = new QCheckBox(QStringLiteral("Erinnerungston"), aufgaben);
    ton->setObjectName(QStringLiteral("cbErinnerungston"));
    db::FeldBindung::binden(ton, ibUserDaten, QStringLiteral("AUFGABENERINNERUNGSTON"));
    af->addRow(QString(), ton);
    PageControlBenutzer->addTab(aufgaben, QStringLiteral("Aufgaben / Termine"));

    auto* telefon = new QWidget(PageControlBenutzer);
    telefon->setObjectName(QStringLiteral("TabTelefon"));
    auto* tl = new QGridLayout(telefon);
    auto* modem = new QGroupBox(QStringLiteral("Wählen mit Modem"), telefon);
    modem->setObjectName(QStringLiteral("grpModem"));
    auto* mf = new QFormLayout(modem);
    cbModPort = auswahl(modem, "cbModPort",
                        {{QStringLiteral("Port 1"), QStringLiteral("1")},
                         {QStringLiteral("Port 2"), QStringLiteral("2")},
                         {QStringLiteral("Port 3"), QStringLiteral("3")},
                         {QStringLiteral("Port 4"), QStringLiteral("4")}});
    db::FeldBindung::binden(cbModPort, ibUserDaten, QStringLiteral("MODPORT"));
    mf->addRow(QStringLiteral("Port"), cbModPort);
    cbWahlart = auswahl(modem, "cbWahlart", {{QStringLiteral("TAPI"), QStringLiteral("T")}, {QStringLiteral("Direkt"), QStringLiteral("D")}});
    db::FeldBindung::binden(cbWahlart, ibUserDaten, QStringLiteral("WAHLART"));
    mf->addRow(QStringLiteral("Wahlart"), cbWahlart);
    zeile(modem, mf, QStringLiteral("Init-String"), "MODINITSTR");
    zeile(modem, mf, QStringLiteral("Vorwahl"), "MODVORWAHL");
    tl->addWidget(modem, 0, 0);

    auto* tapi = new QGroupBox(QStringLiteral("Wählen mit TAPI-Treiber"), telefon);
    tapi->setObjectName(QStringLiteral("grpTapi"));
    auto* tf = new QFormLayout(tapi);
    cbTapiDevice = new QComboBox(tapi);
    cbTapiDevice->setObjectName(QStringLiteral("cbTapiDevice"));
    tf->addRow(QStringLiteral("TAPI-Gerät"), cbTapiDevice);
    zeile(tapi, tf, QStringLiteral("Vorwahl"), "TELEFON_VORWAHL");
    cbSofortWaehlen = auswahl(tapi, "cbSofortWaehlen", {{QStringLiteral("J"), QStringLiteral("J")}, {QStringLiteral("N"), QStringLiteral("N")}});
    db::FeldBindung::binden(cbSofortWaehlen, ibUserDaten, QStringLiteral("TELEFON_SOFORT_WAEHLEN"));
    tf->addRow(QStringLiteral("Sofort wählen"), cbSofortWaehlen);
    tl->addWidget(tapi, 0, 1);

    auto* erkennung = new QGroupBox(QStringLiteral("Anruferkennung"), telefon);
    erkennung->setObjectName(QStringLiteral("grpAnruferkennung"));
    auto* ef = new QFormLayout(erkennung);
    auto* art = auswahl(erkennung, "cbAnruferkennungArt", {{QStringLiteral("TAPI"), QStringLiteral("TAPI")}, {QStringLiteral("CAPI"), QStringLiteral("CAPI")}});
    db::FeldBindung::binden(art, ibUserDaten, QStringLiteral("ANRUFERKENNUNGTAPICAPI"));
    ef->addRow(QStringLiteral("Art"), art);
    auto* linie = new QHBoxLayout;
    auto* linieForm = new QFormLayout;
    zeile(erkennung, linieForm, QStringLiteral("TAPI-Leitung"), "ANRUFERKENNUNGTAPILINE");
    linie->addLayout(linieForm, 1);
    btnTapilineTest = knopf(erkennung, linie, "btnTapilineTest", QStringLiteral("Test"));
    connect(btnTapilineTest, &QAbstractButton::clicked, this, &TFEinstell::btnTapilineTestClick);
    ef->addRow(linie);
    auto* aktiv = new QCheckBox(QStringLiteral("Anruferkennung aktiv"), erkennung);
    aktiv->setObjectName(QStringLiteral("cbAnruferkennungAktiv"));
    db::FeldBindung::binden(aktiv, ibUserDaten, QStringLiteral("ANRUFERKENNUNGAKTIV"));
    ef->addRow(aktiv);
    zeile(erkennung, ef, QStringLiteral("ISDN-MSN 1"), "ANRUFERKENNUNGISDNMSN1");
    zeile(erkennung, ef, QStringLiteral("ISDN-MSN 2"), "ANRUFERKENNUNGISDNMSN2");
    zeile(erkennung, ef, QStringLiteral("ISDN-MSN 3"), "ANRUFERKENNUNGISDNMSN3");
    zeile(erkennung, ef, QStringLiteral("ISDN-MSN 4"), "ANRUFERKENNUNGISDNMSN4");
    tl->addWidget(erkennung, 1, 0, 1, 2);
    tl->setRowStretch(2, 1);
    PageControlBenutzer->addTab(telefon, QStringLiteral("Telefonfunktionen"));
    teiler->addWidget(PageControlBenutzer);
    teiler->setStretchFactor(1, 1);
    layout->addWidget(teiler, 1);
    return seite;
}

QWidget* TFEinstell::seiteReportAufbauen()
{
    auto* seite = new QWidget(this);
    seite->setObjectName(QStringLiteral("PageReport"));
    auto* layout = new QVBoxLayout(seite);
    layout->addWidget(hilfeText(seite, QStringLiteral("Für jeden Report legen Sie je Benutzer (oder für <Alle>) Drucker, Schacht, "
                                                      "Kopien und die Vorgaben für Datei, E-Mail und Fax fest.")));
    auto* oben = new QHBoxLayout;
    auto* filter = new QGroupBox(QStringLiteral("Filter"), seite);
    filter->setObjectName(QStringLiteral("grpFilter"));
    auto* ff = new QFormLayout(filter);
    auto filterBox = [filter](const char* name) {
        auto* c = new QComboBox(filter);
        c->setObjectName(QString::fromLatin1(name));
        c->setEditable(true);
        c->setInsertPolicy(QComboBox::NoInsert);
        c->setMinimumContentsLength(16);
        return c;
    };
    cbUser = filterBox("cbUser");
    cbReport = filterBox("cbReport");
    cbProjekt = filterBox("cbProjekt");
    ff->addRow(QStringLiteral("Benutzer"), cbUser);
    ff->addRow(QStringLiteral("Report"), cbReport);
    ff->addRow(QStringLiteral("Reportprojekt"), cbProjekt);
    oben->addWidget(filter, 1);
    auto* sortierung = new QGroupBox(QStringLiteral("Sortierung"), seite);
    sortierung->setObjectName(QStringLiteral("rgSortierung"));
    auto* sl = new QVBoxLayout(sortierung);
    rgSortierung = new QButtonGroup(sortierung);
    int nr = 0;
    for (const QString& text : {QStringLiteral("Anmeldename"), QStringLiteral("Report"), QStringLiteral("Reportprojekt")}) {
        auto* r = new QRadioButton(text, sortierung);
        r->setObjectName(QStringLiteral("rbSortierung%1").arg(nr));
        rgSortierung->addButton(r, nr++);
        sl->addWidget(r);
    }
    oben->addWidget(sortierung);
    layout->addLayout(oben);
    connect(cbUser, &QComboBox::currentTextChanged, this, &TFEinstell::cbUserChange);
    connect(cbReport, &QComboBox::currentTextChanged, this, &TFEinstell::cbReportChange);
    connect(cbProjekt, &QComboBox::currentTextChanged, this, &TFEinstell::cbProjektChange);
    connect(rgSortierung, &QButtonGroup::idClicked, this, &TFEinstell::AGBtnReportAktualisierenClick);

    wwDBGrid3 = gitter(seite, "wwDBGrid3", IBDSReports,
                       {spalte("USERNAME", QStringLiteral("Anmeldename"), 12, false), spalte("REPORT", QStringLiteral("Report"), 18, false),
                        spalte("REPORTDATEI", QStringLiteral("Reportprojekt"), 16, false),
                        spalte("REPORTNAME", QStringLiteral("Reportname"), 20), spalte("ANZEIGEART", QStringLiteral("Ausgabe"), 8),
                        spalte("AKTIV", QStringLiteral("Aktiv"), 4, true, true),
                        spalte("AUTOAUSWAHL", QStringLiteral("Auswahl"), 4, true, true)},
                       new BenutzerModell(IBDSReports, this));
    layout->addWidget(wwDBGrid3, 1);
    connect(IBDSReports, &db::DataSet::afterScroll, this, &TFEinstell::wwDBGrid3CellChanged);
    connect(IBDSReports, &db::DataSet::afterOpen, this, &TFEinstell::wwDBGrid3CellChanged);

    auto* zeile = new QHBoxLayout;
    auto* zf = new QFormLayout;
    cbUser2 = new QComboBox(seite);
    cbUser2->setObjectName(QStringLiteral("cbUser2"));
    cbUser2->setEditable(true);
    cbUser2->setInsertPolicy(QComboBox::NoInsert);
    zf->addRow(QStringLiteral("Benutzer"), cbUser2);
    auto* rep = new QHBoxLayout;
    cbReport2 = new QComboBox(seite);
    cbReport2->setObjectName(QStringLiteral("cbReport2"));
    cbReport2->setEditable(true);
    cbReport2->setInsertPolicy(QComboBox::NoInsert);
    cbReport2->setMinimumContentsLength(18);
    rep->addWidget(cbReport2, 1);
    btnRaveReportDatei = knopf(seite, rep, "btnRaveReportDatei", QStringLiteral("Reportdatei..."));
    zf->addRow(QStringLiteral("Report"), rep);
    zeile->addLayout(zf, 1);
    connect(cbUser2->lineEdit(), &QLineEdit::editingFinished, this, &TFEinstell::cbUser2Exit);
    connect(cbUser2, &QComboBox::activated, this, &TFEinstell::cbUser2Exit);
    connect(cbReport2->lineEdit(), &QLineEdit::editingFinished, this, &TFEinstell::cbReport2Exit);
    connect(cbReport2, &QComboBox::activated, this, &TFEinstell::cbReport2Exit);
    connect(btnRaveReportDatei, &QAbstractButton::clicked, this, &TFEinstell::btnRaveReportDateiClick);

    PageControlReport = new QTabWidget(seite);
    PageControlReport->setObjectName(QStringLiteral("PageControlReport"));
    auto reportZeile = [this](QWidget* eltern, QFormLayout* form, const QString& titel, const char* feld) {
        auto* e = new QLineEdit(eltern);
        e->setObjectName(QStringLiteral("db") + QString::fromLatin1(feld));
        const int i = IBDSReports->fieldIndex(QString::fromLatin1(feld));
        if (i >= 0 && IBDSReports->column(i).charLength > 0)
            e->setMaxLength(IBDSReports->column(i).charLength);
        db::FeldBindung::binden(e, IBDSReports, QString::fromLatin1(feld));
        form->addRow(titel, e);
    };
    auto* drucker = new QWidget(PageControlReport);
    drucker->setObjectName(QStringLiteral("TabDrucker"));
    auto* df = new QFormLayout(drucker);
    auto* cbD = new TAufklappBox(drucker);
    cbD->vorDemAufklappen = [this] { cbDruckerDropDown(); };
    cbDrucker = cbD;
    cbDrucker->setObjectName(QStringLiteral("cbDrucker"));
    m_druckerBindung = db::FeldBindung::binden(cbDrucker, IBDSReports, QStringLiteral("DRUCKERINDEX"));
    // The print run selects the printer by its name: the index alone would
    // name another printer once the installed ones change.
    connect(cbDrucker, &QComboBox::activated, this, [this](int i) {
        sicher([this, i] {
            if (!IBDSReports->isActive() || i < 0)
                return;
            IBDSReports->edit();
            IBDSReports->setValue(QStringLiteral("DRUCKERNAME"), cbDrucker->itemText(i).section(QLatin1Char('\t'), 0, 0));
        });
    });
    df->addRow(QStringLiteral("Drucker"), cbDrucker);
    auto* cbS = new TAufklappBox(drucker);
    cbS->vorDemAufklappen = [this] { cbDruckerSchachtDropDown(); };
    cbDruckerSchacht = cbS;
    cbDruckerSchacht->setObjectName(QStringLiteral("cbDruckerSchacht"));
    cbDruckerSchacht->setEditable(true);
    cbDruckerSchacht->setInsertPolicy(QComboBox::NoInsert);
    m_schachtBindung = db::FeldBindung::binden(cbDruckerSchacht, IBDSReports, QStringLiteral("DRUCKERSCHACHT"));
    df->addRow(QStringLiteral("Schacht"), cbDruckerSchacht);
    seAnzahlKopien = new QSpinBox(drucker);
    seAnzahlKopien->setObjectName(QStringLiteral("seAnzahlKopien"));
    seAnzahlKopien->setRange(0, 999);
    spinBinden(seAnzahlKopien, IBDSReports, QStringLiteral("ANZAHLKOPIEN"));
    df->addRow(QStringLiteral("Anzahl Kopien"), seAnzahlKopien);
    PageControlReport->addTab(drucker, QStringLiteral("Drucker"));

    auto* datei = new QWidget(PageControlReport);
    datei->setObjectName(QStringLiteral("TabDatei"));
    auto* dtf = new QFormLayout(datei);
    cbExportFormat = new QComboBox(datei);
    cbExportFormat->setObjectName(QStringLiteral("cbExportFormat"));
    cbExportFormat->addItem(QStringLiteral("Pdf"), QStringLiteral("PDF"));
    cbExportFormat->addItem(QStringLiteral("Rtf"), QStringLiteral("RTF"));
    cbExportFormat->addItem(QStringLiteral("Html"), QStringLiteral("HTML"));
    db::FeldBindung::binden(cbExportFormat, IBDSReports, QStringLiteral("EXPORTFORMAT"));
    dtf->addRow(QStringLiteral("Format"), cbExportFormat);
    reportZeile(datei, dtf, QStringLiteral("Verzeichnis"), "EXPORTVERZEICHNIS");
    reportZeile(datei, dtf, QStringLiteral("Dateiname"), "DATEINAMEVORGABE");
    PageControlReport->addTab(datei, QStringLiteral("Datei"));

    auto* mail = new QWidget(PageControlReport);
    mail->setObjectName(QStringLiteral("TabEMail"));
    auto* mf = new QFormLayout(mail);
    reportZeile(mail, mf, QStringLiteral("Empfänger"), "EMAILEMPFAENGER");
    reportZeile(mail, mf, QStringLiteral("Betreff"), "EMAILBETREFF");
    auto* text = new QTextEdit(mail);
    text->setObjectName(QStringLiteral("dbEMAILTEXT"));
    text->setAcceptRichText(false);
    db::FeldBindung::binden(text, IBDSReports, QStringLiteral("EMAILTEXT"));
    mf->addRow(QStringLiteral("Text"), text);
    PageControlReport->addTab(mail, QStringLiteral("eMail"));

    auto* fax = new QWidget(PageControlReport);
    fax->setObjectName(QStringLiteral("TabFax"));
    auto* faf = new QFormLayout(fax);
    reportZeile(fax, faf, QStringLiteral("Faxnummer"), "FAXNR");
    reportZeile(fax, faf, QStringLiteral("Empfänger"), "FAXEMPFNAME");
    reportZeile(fax, faf, QStringLiteral("Betreff"), "FAXBETREFF");
    PageControlReport->addTab(fax, QStringLiteral("Fax"));
    connect(PageControlReport, &QTabWidget::currentChanged, this, &TFEinstell::PageControlChange);
    zeile->addWidget(PageControlReport, 1);
    layout->addLayout(zeile);

    const Knopfleiste k = knopfleiste(seite, "AGBtnReportDelete", "AGBtnReportNeu", "AGBtnReportAktualisieren");
    AGBtnReportDelete = k.loeschen;
    AGBtnReportNeu = k.neu;
    AGBtnReportAktualisieren = k.aktualisieren;
    connect(AGBtnReportDelete, &QAbstractButton::clicked, this, &TFEinstell::AGBtnReportDeleteClick);
    connect(AGBtnReportNeu, &QAbstractButton::clicked, this, &TFEinstell::AGBtnReportNeuClick);
    connect(AGBtnReportAktualisieren, &QAbstractButton::clicked, this, &TFEinstell::AGBtnReportAktualisierenClick);
    layout->addLayout(k.layout);
    return seite;
}

QWidget* TFEinstell::seiteDokumenteAufbauen()
{
    auto* seite = new QWidget(this);
    seite->setObjectName(QStringLiteral("PageDokumente"));
    auto* layout = new QVBoxLayout(seite);
    layout->addWidget(hilfeText(seite, QStringLiteral("Der Katalog der Dokumentenablage: Formulare mit ihren Rubriken, die abgelegten "
                                                      "Dokumente und die Dokumentenarten mit Symbol, Ablageordner und Dateimaske.")));
    PageControlDokumente = new QTabWidget(seite);
    PageControlDokumente->setObjectName(QStringLiteral("PageControlDokumente"));

    auto* formulare = new QWidget(PageControlDokumente);
    formulare->setObjectName(QStringLiteral("TabFormulare"));
    auto* fl = new QGridLayout(formulare);
    grdFormulare = gitter(formulare, "grdFormulare", tabDokuFormulare,
                          {spalte("NUMMER", QStringLiteral("Nummer"), 6, false), spalte("FORMULARCLASSNAME", QStringLiteral("Formular-Klassenname"), 20),
                           spalte("FORMULARBEZ", QStringLiteral("Formularbezeichnung"), 20), spalte("DEFAULTIDKZ", QStringLiteral("ID-Kennz."), 8)});
    fl->addWidget(grdFormulare, 0, 0);
    Knopfleiste k = knopfleiste(formulare, "btnFormularLoeschen", "btnFormularNeu", "btnFormularAktualisieren");
    connect(k.loeschen, &QAbstractButton::clicked, this, &TFEinstell::btnFormularLoeschenClick);
    connect(k.neu, &QAbstractButton::clicked, this, &TFEinstell::btnFormularNeuClick);
    connect(k.aktualisieren, &QAbstractButton::clicked, this, [this] { sicher([this] { tabDokuFormulare->refresh(); }); });
    fl->addLayout(k.layout, 1, 0);
    grdRubriken = gitter(formulare, "grdRubriken", tabDokuRubriken,
                         {spalte("RUBRIKNR", QStringLiteral("Nr."), 4, false), spalte("RUBRIKBEZ", QStringLiteral("Rubrik"), 20),
                          spalte("RHFLGNR", QStringLiteral("Rhflg"), 4), spalte("RUBRIKIDKZ", QStringLiteral("IDKZ"), 10),
                          spalte("POSERLAUBT", QStringLiteral("Pos. erlaubt"), 4, true, true),
                          spalte("BEMERKINTERN", QStringLiteral("Bemerkung"), 20)});
    fl->addWidget(grdRubriken, 0, 1);
    k = knopfleiste(formulare, "btnRubrikLoeschen", "btnRubrikNeu", "btnRubrikAktualisieren");
    connect(k.loeschen, &QAbstractButton::clicked, this, [this] {
        sicher([this] {
            if (hatZeile(tabDokuRubriken))
                tabDokuRubriken->remove();
        });
    });
    connect(k.neu, &QAbstractButton::clicked, this, &TFEinstell::btnRubrikNeuClick);
    connect(k.aktualisieren, &QAbstractButton::clicked, this, [this] { sicher([this] { tabDokuRubriken->refresh(); }); });
    fl->addLayout(k.layout, 1, 1);
    grdDokumente = gitter(formulare, "grdDokumente", tabDokumente,
                          {spalte("NUMMER", QStringLiteral("Nummer"), 6, false), spalte("DOKUID", QStringLiteral("DokuID"), 12),
                           spalte("DOKUBEZ", QStringLiteral("Doku.-Bez."), 20), spalte("DATEINAME", QStringLiteral("Datei"), 14),
                           spalte("DATEIPFAD", QStringLiteral("Pfad"), 16), spalte("BEARBEITER", QStringLiteral("Bearb."), 8),
                           spalte("DATUMABLAGE", QStringLiteral("Datum"), 10), spalte("DOKUARTNR", QStringLiteral("Doku.-Art"), 6),
                           spalte("POS", QStringLiteral("Pos"), 8)});
    fl->addWidget(grdDokumente, 2, 0, 1, 2);
    k = knopfleiste(formulare, "btnDokumentLoeschen", "btnDokumentNeu", "btnDokumentAktualisieren");
    connect(k.loeschen, &QAbstractButton::clicked, this, [this] {
        sicher([this] {
            if (hatZeile(tabDokumente))
                tabDokumente->remove();
        });
    });
    connect(k.neu, &QAbstractButton::clicked, this, &TFEinstell::btnDokumentNeuClick);
    connect(k.aktualisieren, &QAbstractButton::clicked, this, [this] { sicher([this] { tabDokumente->refresh(); }); });
    fl->addLayout(k.layout, 3, 0, 1, 2);
    PageControlDokumente->addTab(formulare, QStringLiteral("Formulare / Rubriken"));

    auto* arten = new QWidget(PageControlDokumente);
    arten->setObjectName(QStringLiteral("TabDokumentenarten"));
    auto* al = new QGridLayout(arten);
    grdDokuArten = gitter(arten, "grdDokuArten", tabDokuArten,
                          {spalte("NUMMER", QStringLiteral("Nummer"), 6, false), spalte("ARTBEZ", QStringLiteral("Bezeichnung"), 20, false),
                           spalte("ABLAGEPFAD", QStringLiteral("Ablagepfad"), 24, false),
                           spalte("DATEIFILTER", QStringLiteral("Dateifilter"), 10, false)});
    connect(grdDokuArten, &QAbstractItemView::clicked, this, &TFEinstell::grdDokuArtenClick);
    al->addWidget(grdDokuArten, 0, 0, 1, 2);
    k = knopfleiste(arten, "btnDokuArtLoeschen", "btnDokuArtNeu", "btnDokuArtAktualisieren");
    connect(k.loeschen, &QAbstractButton::clicked, this, [this] {
        sicher([this] {
            if (hatZeile(tabDokuArten))
                tabDokuArten->remove();
        });
    });
    connect(k.neu, &QAbstractButton::clicked, this, &TFEinstell::btnDokuArtNeuClick);
    connect(k.aktualisieren, &QAbstractButton::clicked, this, [this] {
        sicher([this] {
            if (bearbeitet(tabDokuArten))
                tabDokuArten->post();
            tabDokuArten->refresh();
        });
    });
    btnBildLaden = knopf(arten, k.layout, "btnBildLaden", QStringLiteral("Bild laden"));
    connect(btnBildLaden, &QAbstractButton::clicked, this, &TFEinstell::btnBildLadenClick);
    auto* setup = knopf(arten, k.layout, "btnSetupDokumentenVW", QStringLiteral("Setup Dokumenten-VW"));
    setup->setEnabled(false);
    al->addLayout(k.layout, 1, 0, 1, 2);
    m_artRahmen = new QWidget(arten);
    m_artRahmen->setObjectName(QStringLiteral("panDokuArt"));
    m_artRahmen->setEnabled(false);
    auto* af = new QFormLayout(m_artRahmen);
    auto artZeile = [this](const char* name, const char* feld) {
        auto* e = new QLineEdit(m_artRahmen);
        e->setObjectName(QString::fromLatin1(name));
        const int i = tabDokuArten->fieldIndex(QString::fromLatin1(feld));
        if (i >= 0 && tabDokuArten->column(i).charLength > 0)
            e->setMaxLength(tabDokuArten->column(i).charLength);
        db::FeldBindung::binden(e, tabDokuArten, QString::fromLatin1(feld));
        return e;
    };
    edArtBez = artZeile("edArtBez", "ARTBEZ");
    af->addRow(QStringLiteral("Bezeichnung"), edArtBez);
    edAblagePfad = artZeile("edAblagePfad", "ABLAGEPFAD");
    auto* pfad = new QHBoxLayout;
    pfad->addWidget(edAblagePfad, 1);
    btnOrdnerWaehlen = knopf(m_artRahmen, pfad, "btnOrdnerWaehlen", QStringLiteral("..."));
    connect(btnOrdnerWaehlen, &QAbstractButton::clicked, this, &TFEinstell::btnOrdnerWaehlenClick);
    af->addRow(QStringLiteral("Ablagepfad"), pfad);
    edDateiFilter = artZeile("edDateiFilter", "DATEIFILTER");
    af->addRow(QStringLiteral("Dateifilter"), edDateiFilter);
    // The kind's 16 × 16 symbol as stored.
    auto* bild = new QLabel(m_artRahmen);
    bild->setObjectName(QStringLiteral("imgBild"));
    bild->setFixedSize(kBildGroesse + 4, kBildGroesse + 4);
    bild->setFrameShape(QFrame::StyledPanel);
    af->addRow(QStringLiteral("Symbol"), bild);
    auto bildZeigen = [this, bild] {
        QPixmap p;
        if (hatZeile(tabDokuArten))
            p.loadFromData(tabDokuArten->value(QStringLiteral("BILD")).toByteArray());
        bild->setPixmap(p);
    };
    for (auto signal : {&db::DataSet::afterOpen, &db::DataSet::afterScroll, &db::DataSet::afterPost, &db::DataSet::afterCancel})
        connect(tabDokuArten, signal, bild, bildZeigen);
    al->addWidget(m_artRahmen, 2, 0, 1, 2);
    PageControlDokumente->addTab(arten, QStringLiteral("Dokumentenarten"));
    layout->addWidget(PageControlDokumente, 1);
    return seite;
}

// ---- opening and closing

void TFEinstell::FormCreate()
{
    PageControl->setCurrentWidget(PageDefault);
    PageControlBenutzer->setCurrentIndex(0);
    PageControlDokumente->setCurrentIndex(0);

    // The defaults belong to the server database: a local copy shows them only.
    const bool lokal = _dataGlobal && _dataGlobal->OfflineModus;
    for (QWidget* w : std::as_const(m_systemRahmen))
        w->setEnabled(!lokal);
    Kundennummerndern1->setEnabled(!lokal);
    sicher([this] {
        ibSystem->open();
        ibBetreff->open();
        ibKategorie->open();
    });
    LCKategorieBeforeDropDown();

    const QSignalBlocker sperreUser(cbUser);
    const QSignalBlocker sperreReport(cbReport);
    const QSignalBlocker sperreProjekt(cbProjekt);
    const QStringList namen = (FHaupt && FHaupt->AppGuard) ? FHaupt->AppGuard->Users().GetLoginNames() : QStringList();
    cbUser2->addItems(namen);
    cbUser->addItem(QString());
    cbUser->addItems(namen);
    cbUser->addItem(kAlle);
    cbUser->setCurrentText(FHaupt ? FHaupt->UserName : QString());

    druckerListeFuellen();

    sicher([this] {
        db::Query iBQ(ibSystem->connection(), ibSystem->transaction());
        iBQ.setObjectName(QStringLiteral("IBQ"));
        auto fuellen = [&iBQ](QComboBox* box, const QString& sql) {
            box->addItem(QString());
            iBQ.setSql(sql);
            iBQ.exec();
            while (iBQ.next())
                if (!iBQ.value(0).isNull() && !iBQ.value(0).toString().isEmpty())
                    box->addItem(iBQ.value(0).toString());
            iBQ.close();
        };
        fuellen(cbProjekt, kProjekteSql);
        fuellen(cbReport, kReportsSql);
        cbReport->setCurrentIndex(0);
        cbProjekt->setCurrentIndex(0);
    });
    AGBtnReportAktualisierenClick();

    cbTapiDevice->addItem(kKeinGeraet);
    if (TapiLeitungen)
        cbTapiDevice->addItems(TapiLeitungen());
    cbTapiDevice->setCurrentIndex(0);
    m_tapiBindung = db::FeldBindung::binden(cbTapiDevice, ibUserDaten, QStringLiteral("TAPI_DEVICE"));
}

void TFEinstell::closeEvent(QCloseEvent* event)
{
    FormClose();
    TFVeskForm::closeEvent(event);
}

void TFEinstell::FormClose()
{
    // Unposted edits are dropped; the user rows not saved roll back with ta_Lokal.
    for (db::DataSet* ds : {ibSystem, ibBetreff, ibKategorie, ibUserDaten, IBDSReports, tabDokuRubriken, tabDokumente, tabDokuArten,
                            tabDokuFormulare}) {
        try {
            if (bearbeitet(ds))
                ds->cancel();
            ds->close();
        } catch (const std::exception&) {
            // Closing cannot fail in a way the user could act on.
        }
    }
}

void TFEinstell::AGBtnBeendenClick()
{
    close();
}

void TFEinstell::PageControlChange()
{
    sicher([this] {
        if (PageControl->currentWidget() == PageBenutzer && !ibUserDaten->isActive()) {
            ibUserDaten->open();
        } else if (PageControl->currentWidget() == PageDokumente && !m_dokumenteOffen) {
            tabDokuFormulare->open();
            tabDokuRubriken->open();
            tabDokuArten->open();
            tabDokumente->open();
            m_dokumenteOffen = true;
        }
    });
}

// ---- "Speichern"

void TFEinstell::AGBtnSpeichernClick()
{
    sicher([this] {
        if (bearbeitet(ibSystem)) {
            if (_dataGlobal && _dataGlobal->OfflineModus)
                ibSystem->cancel();
            else
                ibSystem->post();
        }
        // The report lines and the catalogue ride on the main transaction as
        // well: what the user typed there is stored by the same button.
        for (db::DataSet* ds : {ibBetreff, ibKategorie, ibUserDaten, IBDSReports, tabDokuFormulare, tabDokuRubriken, tabDokuArten,
                                tabDokumente})
            if (bearbeitet(ds) && !(ds == IBDSReports && PageControl->currentWidget() == PageReport))
                ds->post();
        const QVariant nummer = hatZeile(ibUserDaten) ? ibUserDaten->value(QStringLiteral("NUMMER")) : QVariant();
        _dataGlobal->_Transaktion_Steuern(ta_Lokal, 1);
        if (ibUserDaten->isActive()) {
            ibUserDaten->close();
            ibUserDaten->open();
            if (!nummer.isNull())
                ibUserDaten->locate(QStringLiteral("NUMMER"), nummer);
        }
    });
    if (PageControl->currentWidget() == PageReport)
        sicher([this] { reportObjektSpeichern(); });
    // What was posted on the main transaction is stored now, not at some
    // later commit that a crash might never reach.
    if (FHaupt)
        FHaupt->_TransCommit();
}

void TFEinstell::reportObjektSpeichern()
{
    if (!hatZeile(IBDSReports))
        return;
    IBDSReports->edit();
    const QString report = cbReport2->currentText();
    IBDSReports->setValue(QStringLiteral("REPORT"), report.isEmpty() ? QVariant() : QVariant(report));
    const QString datei = IBDSReports->value(QStringLiteral("REPORTDATEI")).toString();
    if (report.isEmpty() && datei.isEmpty()) {
        prompts().message(PromptKind::Information, QStringLiteral("Bitte geben Sie die Reportinformationen vollständig ein."));
        return;
    }
    auto suchen = [this, &report, &datei] {
        IBDSReportobjekt->close();
        // Empty, never NULL: a missing value compares as empty text.
        IBDSReportobjekt->setParam(QStringLiteral("REPORT"), report.isNull() ? QStringLiteral("") : report);
        IBDSReportobjekt->setParam(QStringLiteral("REPORTDATEI"), datei.isNull() ? QStringLiteral("") : datei);
        IBDSReportobjekt->open();
        return IBDSReportobjekt->recordCount();
    };
    if (suchen() == 0) {
        IBDSReportobjekt->append();
        IBDSReportobjekt->setValue(QStringLiteral("NUMMER"), 0);
        IBDSReportobjekt->setValue(QStringLiteral("PDFSPEICHERN"), QStringLiteral("N"));
        IBDSReportobjekt->setValue(QStringLiteral("REPORTDATEI"), IBDSReports->value(QStringLiteral("REPORTDATEI")));
        IBDSReportobjekt->setValue(QStringLiteral("REPORT"), IBDSReports->value(QStringLiteral("REPORT")));
        IBDSReportobjekt->setValue(QStringLiteral("REPORTNAME"), IBDSReports->value(QStringLiteral("REPORTNAME")));
        IBDSReportobjekt->post();
    }
    const int anzahl = suchen();
    if (anzahl == 1) {
        IBDSReports->setValue(QStringLiteral("REPORTOBJEKTNR"), IBDSReportobjekt->value(QStringLiteral("NUMMER")));
        IBDSReports->post();
    } else {
        prompts().message(PromptKind::Error, QStringLiteral("Fehler beim Erstellen eines Reports. (%1)").arg(anzahl));
    }
    IBDSReportobjekt->close();
}

// ---- "Default-Werte"

void TFEinstell::AGBtnNeuClick()
{
    sicher([this] {
        if (bearbeitet(ibBetreff))
            ibBetreff->post();
        if (!ibBetreff->isActive())
            ibBetreff->open();
        ibBetreff->last();
        ibBetreff->append();
        ibBetreff->setValue(QStringLiteral("NUMMER"), 0);
    });
}

void TFEinstell::AGBtnLoeschenClick()
{
    sicher([this] {
        if (!hatZeile(ibBetreff))
            return;
        if (prompts().message(PromptKind::Question, QStringLiteral("Möchten Sie den aktuellen Betreff wirklich löschen?"),
                              PromptButton::Yes | PromptButton::No)
            == PromptButton::Yes)
            ibBetreff->remove();
    });
}

void TFEinstell::AGBtnAktualisierenClick()
{
    sicher([this] {
        ibBetreff->refresh();
        ibBetreff->first();
    });
}

void TFEinstell::LCKategorieBeforeDropDown()
{
    sicher([this] {
        if (ibKategorie->isActive())
            ibKategorie->refresh();
        else
            ibKategorie->open();
        const QSignalBlocker sperre(LCKategorie);
        LCKategorie->clear();
        for (int z = 0; z < ibKategorie->recordCount(); ++z)
            LCKategorie->addItem(ibKategorie->valueAt(z, ibKategorie->fieldIndex(QStringLiteral("BEZEICHNUNG"))).toString(),
                                 ibKategorie->valueAt(z, ibKategorie->fieldIndex(QStringLiteral("NUMMER"))).toInt());
        if (!m_kategorieBindung)
            m_kategorieBindung = db::FeldBindung::binden(LCKategorie, ibSystem, QStringLiteral("KATEGORIENR"));
        else
            m_kategorieBindung->anzeigen();
    });
}

void TFEinstell::LCKategorieKeyDown(int key)
{
    if (key != Qt::Key_Delete || (_dataGlobal && _dataGlobal->OfflineModus))
        return;
    sicher([this] {
        ibSystem->edit();
        ibSystem->setValue(QStringLiteral("KATEGORIENR"), QVariant());
        m_kategorieBindung->anzeigen();
    });
}

void TFEinstell::Kundennummerndern1Click()
{
    if (_dataGlobal && _dataGlobal->OfflineModus)
        return;
    m_kdNrRahmen->setEnabled(true);
    edKdNrIntern->setFocus();
}

// ---- "Benutzer"

void TFEinstell::btnNeu_BenutzerClick()
{
    // What was typed into the current user's row is stored first: the rows
    // are read anew below. A row the database refuses stays as it was typed.
    bool gespeichert = false;
    sicher([this, &gespeichert] {
        if (bearbeitet(ibUserDaten))
            ibUserDaten->post();
        _dataGlobal->_Transaktion_Steuern(ta_Lokal, 1);
        gespeichert = true;
    });
    if (!gespeichert)
        return;
    if (_dataUser)
        _dataUser->_Userdaten_User_Add(QStringLiteral("Neuer Benutzer"));
    sicher([this] {
        ibUserDaten->close();
        _dataGlobal->_Transaktion_Steuern(ta_Lokal, 1);
        _dataGlobal->_Transaktion_Steuern(ta_Lokal, 1);
        ibUserDaten->open();
        ibUserDaten->locate(QStringLiteral("USERNAME"), QStringLiteral("Neuer Benutzer"));
    });
}

void TFEinstell::btnSignatuEditorClick()
{
    // The full editor on the current user's signature; saved text goes into
    // the row, which "Speichern" stores.
    components::TFTextEditor editor(QStringLiteral("Vorgang bearbeiten"), this);
    editor.setObjectName(QStringLiteral("SignaturEditor"));
    editor.bearbeiten(ibUserDaten, QStringLiteral("USER_SIGNATUR"));
}

void TFEinstell::btnTapilineTestClick()
{
    // The line test has nothing to test without a caller-recognition source.
}

void TFEinstell::btnWaveDateiClick()
{
    const QString ordner = _dataGlobal ? _dataGlobal->SystemPfad : QString();
    const QString datei = prompts().openFile(QStringLiteral("Erinnerungston auswählen"), ordner, QStringLiteral("Wave-Dateien (*.wav)|*.wav"));
    if (datei.isEmpty())
        return;
    // Stored relative to the system folder, where the reminder looks for it.
    sicher([this, &datei] {
        ibUserDaten->edit();
        ibUserDaten->setValue(QStringLiteral("AUFGABENERINNERUNGWAVE"), QFileInfo(datei).fileName());
    });
}

// ---- "Reports / Drucker"

void TFEinstell::cbUserChange()
{
    AGBtnReportAktualisierenClick();
}

void TFEinstell::cbReportChange()
{
    AGBtnReportAktualisierenClick();
}

void TFEinstell::cbProjektChange()
{
    AGBtnReportAktualisierenClick();
}

void TFEinstell::AGBtnReportAktualisierenClick()
{
    sicher([this] {
        if (bearbeitet(IBDSReports))
            IBDSReports->post();
        // Fixed fragments with bound values; the sort column from a fixed list.
        struct Filter
        {
            QComboBox* box;
            const char* spalte;
            const char* parameter;
        };
        const Filter filter[] = {{cbUser, "R.USERNAME", "FUSER"}, {cbReport, "R.REPORT", "FREPORT"}, {cbProjekt, "R.REPORTDATEI", "FDATEI"}};
        QString sql = kReportZeilenSql;
        QList<QPair<QString, QString>> werte;
        for (const Filter& f : filter) {
            const QString text = f.box->currentText();
            if (text.isEmpty())
                continue;
            sql += QStringLiteral(" and %1 = :%2").arg(QLatin1String(f.spalte), QLatin1String(f.parameter));
            werte.append({QString::fromLatin1(f.parameter), text});
        }
        const int sortierung = rgSortierung->checkedId();
        sql += QStringLiteral(" order by ")
            + QLatin1String(sortierung >= 0 && sortierung < int(std::size(kSortSpalten)) ? kSortSpalten[sortierung] : "R.NUMMER");
        IBDSReports->close();
        IBDSReports->setSelectSql(sql);
        for (const auto& [name, wert] : werte)
            IBDSReports->setParam(name, wert);
        IBDSReports->open();
    });
}

void TFEinstell::AGBtnReportNeuClick()
{
    sicher([this] {
        if (!IBDSReports->isActive())
            IBDSReports->open();
        if (bearbeitet(IBDSReports))
            IBDSReports->post();
        IBDSReports->append();
        IBDSReports->setValue(QStringLiteral("NUMMER"), 0);
        IBDSReports->setValue(QStringLiteral("AKTIV"), QStringLiteral("J"));
        IBDSReports->setValue(QStringLiteral("AUTOAUSWAHL"), QStringLiteral("N"));
        const QString user = cbUser->currentText();
        IBDSReports->setValue(QStringLiteral("USERNAME"), user.isEmpty() ? QVariant() : QVariant(user));
        cbUser2->setEditText(user);
        IBDSReports->post();
    });
}

void TFEinstell::AGBtnReportDeleteClick()
{
    sicher([this] {
        if (hatZeile(IBDSReports))
            IBDSReports->remove();
    });
}

void TFEinstell::wwDBGrid3CellChanged()
{
    if (!hatZeile(IBDSReports)) {
        cbUser2->setEditText(QString());
        cbReport2->clear();
        return;
    }
    cbUser2->setEditText(IBDSReports->value(QStringLiteral("USERNAME")).toString());
    berichtListeLaden();
    cbReport2->setEditText(IBDSReports->value(QStringLiteral("REPORT")).toString());
}

void TFEinstell::cbUser2Exit()
{
    sicher([this] {
        if (!hatZeile(IBDSReports) || IBDSReports->value(QStringLiteral("USERNAME")).toString() == cbUser2->currentText())
            return;
        IBDSReports->edit();
        IBDSReports->setValue(QStringLiteral("USERNAME"), cbUser2->currentText());
    });
}

void TFEinstell::cbReport2Exit()
{
    sicher([this] {
        if (!hatZeile(IBDSReports) || IBDSReports->value(QStringLiteral("REPORT")).toString() == cbReport2->currentText())
            return;
        IBDSReports->edit();
        IBDSReports->setValue(QStringLiteral("REPORT"), cbReport2->currentText());
    });
}

void TFEinstell::btnRaveReportDateiClick()
{
    if (!hatZeile(IBDSReports))
        return;
    const QString datei = prompts().openFile(QStringLiteral("Reportdatei auswählen"), _dataGlobal ? _dataGlobal->ReportPfad : QString(),
                                             QStringLiteral("Rave-Reports (*.rav)|*.rav"));
    if (datei.isEmpty())
        return;
    sicher([this, &datei] {
        IBDSReports->edit();
        IBDSReports->setValue(QStringLiteral("REPORTDATEI"), QFileInfo(datei).fileName());
        IBDSReports->post();
    });
    const QString report = cbReport2->currentText();
    berichtListeLaden();
    cbReport2->setEditText(report);
}

void TFEinstell::berichtListeLaden()
{
    const QSignalBlocker sperre(cbReport2);
    const QString text = cbReport2->currentText();
    cbReport2->clear();
    cbReport2->setEditText(text);
    if (!hatZeile(IBDSReports) || !ReportNamen || !_dataGlobal)
        return;
    // Only a file directly inside the report folder is ever opened.
    const QString datei = IBDSReports->value(QStringLiteral("REPORTDATEI")).toString();
    if (datei.isEmpty() || !istBlosserDateiname(datei))
        return;
    const QString pfad = _Pfad_Backslash(_dataGlobal->ReportPfad) + datei;
    if (!QFileInfo(pfad).isFile())
        return;
    cbReport2->addItems(ReportNamen(pfad));
    cbReport2->setEditText(text);
}

void TFEinstell::druckerListeFuellen()
{
    const QSignalBlocker sperre(cbDrucker);
    cbDrucker->clear();
    const QStringList drucker = druckerAuskunft().drucker();
    for (int i = 0; i < drucker.size(); ++i)
        cbDrucker->addItem(drucker[i] + QLatin1Char('\t') + QString::number(i), i);
    if (m_druckerBindung)
        m_druckerBindung->anzeigen();
}

void TFEinstell::cbDruckerDropDown()
{
    druckerListeFuellen();
}

void TFEinstell::cbDruckerSchachtDropDown()
{
    const QSignalBlocker sperre(cbDruckerSchacht);
    cbDruckerSchacht->clear();
    if (hatZeile(IBDSReports) && !IBDSReports->value(QStringLiteral("DRUCKERINDEX")).isNull()) {
        QString name = IBDSReports->value(QStringLiteral("DRUCKERNAME")).toString();
        if (name.isEmpty()) {
            const QStringList drucker = druckerAuskunft().drucker();
            const int index = IBDSReports->value(QStringLiteral("DRUCKERINDEX")).toInt();
            if (index >= 0 && index < drucker.size())
                name = drucker[index];
        }
        if (!name.isEmpty())
            cbDruckerSchacht->addItems(druckerAuskunft().schaechte(name));
    }
    m_schachtBindung->anzeigen();
}

// ---- "Dokumentenablage"

int TFEinstell::naechsteNummer(const QString& prozedur)
{
    // The procedure's name comes from the fixed calls below, never from input.
    db::Query q(tabDokuFormulare->connection(), tabDokuFormulare->transaction());
    q.setSql(QStringLiteral("select NUMMER from ") + prozedur);
    q.exec();
    if (!q.next())
        throw std::runtime_error("keine neue Nummer");
    const int nummer = q.value(0).toInt();
    q.close();
    return nummer;
}

void TFEinstell::neueZeile(db::DataSet* ds, const QString& prozedur, const QList<QPair<QString, QVariant>>& werte)
{
    if (bearbeitet(ds))
        ds->post();
    const int nummer = naechsteNummer(prozedur);
    ds->append();
    ds->setValue(QStringLiteral("NUMMER"), nummer);
    for (const auto& [feld, wert] : werte)
        ds->setValue(feld, wert);
    ds->post();
}

void TFEinstell::btnFormularNeuClick()
{
    sicher([this] {
        neueZeile(tabDokuFormulare, QStringLiteral("DOKUFORMULARE_NEXTNUMMER"),
                  {{QStringLiteral("FORMULARCLASSNAME"), QStringLiteral("Formularname")}});
    });
}

void TFEinstell::btnFormularLoeschenClick()
{
    sicher([this] {
        if (hatZeile(tabDokuFormulare))
            tabDokuFormulare->remove();
    });
}

void TFEinstell::btnRubrikNeuClick()
{
    sicher([this] {
        if (!hatZeile(tabDokuFormulare))
            return;
        if (bearbeitet(tabDokuFormulare))
            tabDokuFormulare->post();
        // Sent with number 0: the insert trigger numbers the rubric, so a
        // form may get several new rubrics one after the other.
        tabDokuRubriken->append();
        tabDokuRubriken->setValue(QStringLiteral("RUBRIKIDKZ"), tabDokuFormulare->value(QStringLiteral("DEFAULTIDKZ")));
        tabDokuRubriken->setValue(QStringLiteral("RUBRIKNR"), 0);
        tabDokuRubriken->setValue(QStringLiteral("FORMULARNR"), tabDokuFormulare->value(QStringLiteral("NUMMER")));
        tabDokuRubriken->setValue(QStringLiteral("POSERLAUBT"), QStringLiteral("J"));
        tabDokuRubriken->post();
    });
}

void TFEinstell::btnDokumentNeuClick()
{
    sicher([this] {
        neueZeile(tabDokumente, QStringLiteral("DOKUMENTE_NEXTNUMMER"),
                  {{QStringLiteral("DOKUID"), QStringLiteral("ID")}, {QStringLiteral("DOKUBEZ"), QStringLiteral("Bezeichnung")}});
    });
}

void TFEinstell::btnDokuArtNeuClick()
{
    sicher([this] {
        neueZeile(tabDokuArten, QStringLiteral("DOKUARTEN_NEXTNUMMER"),
                  {{QStringLiteral("ARTBEZ"), QStringLiteral("Bezeichnung")}, {QStringLiteral("DATEIFILTER"), QStringLiteral("*.*")}});
        dokuArtEditsFreigeben(true);
    });
}

void TFEinstell::btnBildLadenClick()
{
    if (!hatZeile(tabDokuArten))
        return;
    const QString datei = prompts().openFile(QStringLiteral("Bild laden"), QString(), QStringLiteral("*.bmp|*.bmp"));
    if (datei.isEmpty())
        return;
    const QImage bild(datei);
    if (bild.height() != kBildGroesse || bild.width() != kBildGroesse) {
        prompts().message(PromptKind::Error, QStringLiteral("Die Bitmap-Datei hat die falsche Grösse!\nErforderliche Grösse:\nHöhe: %1 Breite: %1\n"
                                                            "Tatsächliche Grösse:\n Höhe: %2 Breite: %3")
                                                 .arg(kBildGroesse)
                                                 .arg(bild.height())
                                                 .arg(bild.width()));
        return;
    }
    QFile f(datei);
    if (!f.open(QIODevice::ReadOnly))
        return;
    const QByteArray daten = f.readAll();
    sicher([this, &daten] {
        tabDokuArten->edit();
        tabDokuArten->setValue(QStringLiteral("BILD"), daten);
        tabDokuArten->post();
    });
}

void TFEinstell::btnOrdnerWaehlenClick()
{
    if (!hatZeile(tabDokuArten))
        return;
    QString ordner = prompts().chooseFolder(QStringLiteral("Bitte Verzeichnis auswählen"),
                                            tabDokuArten->value(QStringLiteral("ABLAGEPFAD")).toString());
    if (ordner.isEmpty())
        return;
    if (!ordner.endsWith(QLatin1Char('/')))
        ordner += QLatin1Char('/');
    sicher([this, &ordner] {
        tabDokuArten->edit();
        tabDokuArten->setValue(QStringLiteral("ABLAGEPFAD"), ordner);
    });
}

void TFEinstell::grdDokuArtenClick()
{
    dokuArtEditsFreigeben(true);
}

void TFEinstell::dokuArtEditsFreigeben(bool frei)
{
    m_artRahmen->setEnabled(frei);
}

} // namespace zv

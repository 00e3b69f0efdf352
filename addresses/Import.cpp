#include "addresses/Import.h"

#include "activities/dataOleOffice.h"
#include "addresses/AdressImport.h"
#include "addresses/Fenstergitter.h"
#include "addresses/ImportDefList.h"
#include "components/NachschlagCombo.h"
#include "core/ApplicationGuard.h"
#include "core/ApplicationGuardData.h"
#include "core/Haupt.h"
#include "core/Programm.h"
#include "core/dataGlobal.h"
#include "database/DataSet.h"
#include "database/DatabaseError.h"
#include "database/Query.h"
#include "database/Transaction.h"
#include "platform/Prompt.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSaveFile>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextBlock>
#include <QTextDocument>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace zv {

namespace {

const QStringList kHilfetext{
    QStringLiteral("Hier können Sie Adressen von anderen Datenbeständen im Ascii-Format importieren. Die Adressen werden zu den "),
    QStringLiteral("bestehenden Adressen hinzugefügt."),
    QString(),
    QStringLiteral("1. Wählen Sie die Quelldatei (Ascii-Csv oder Excel) mit dem Schalter \"Quelldatei suchen\" aus."),
    QString(),
    QStringLiteral("2. Um die Felderzuordnung von Quell- zur Zieltabelle festzulegen, können Sie die Felder mit dem "
                   "\"Pfeil-Button\" entprechend "),
    QStringLiteral("zuordnen. Sie können aber auch eine bereits erstellte Definition verwenden. Konstante Texte können Sie "
                   "festlegen, indem Sie"),
    QStringLiteral("den konstanten Text in der Spalte \"Quell-Datei Felder\" in Anführungsstriche einschließen,  z.B. in "
                   "Bemerkung \"wichtige "),
    QStringLiteral("Adresse\"."),
    QString(),
    QStringLiteral("Vor dem Importieren sollten Sie eine Datensicherung durchführen !"),
};

const QString kDateitypText = QStringLiteral("Text CSV");
const QString kDateitypExcel = QStringLiteral("Excel XLS");
// Records per slice of the import: small enough to keep the window answering.
constexpr int kScheibe = 250;

db::DataSetModel::Spalte spalte(const char* feld)
{
    db::DataSetModel::Spalte s;
    s.feld = QString::fromLatin1(feld);
    s.breite = 30;
    return s;
}

QString zelle(const QTableWidget* grid, int zeile, int spalte)
{
    const QTableWidgetItem* item = grid->item(zeile, spalte);
    return item ? item->text() : QString();
}

void setzen(QTableWidget* grid, int zeile, int spalte, const QString& text)
{
    if (QTableWidgetItem* item = grid->item(zeile, spalte))
        item->setText(text);
    else
        grid->setItem(zeile, spalte, new QTableWidgetItem(text));
}

bool istExcelName(const QString& datei)
{
    const QString n = datei.trimmed().toLower();
    return n.endsWith(QLatin1String(".xls")) || n.endsWith(QLatin1String(".xlsx"));
}

bool istTextName(const QString& datei)
{
    const QString n = datei.trimmed().toLower();
    return n.endsWith(QLatin1String(".txt")) || n.endsWith(QLatin1String(".csv"));
}

QStringList loginNamen()
{
    if (FHaupt && FHaupt->AppGuard)
        return FHaupt->AppGuard->Users().GetLoginNames();
    return {};
}

// A cell or memo text in one line.
QString einzeilig(QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    text.replace(u'\r', u' ');
    text.replace(u'\n', u' ');
    return text;
}

} // namespace

TFImport::TFImport(QWidget* parent)
    : TFVeskForm(parent)
{
    setObjectName(QStringLiteral("FImport"));
    setWindowTitle(QStringLiteral("Importieren von Adressen"));

    ibKategorie = datenmenge(this, QStringLiteral("ibKategorie"),
                             QStringLiteral("select NUMMER, BEZEICHNUNG from KATEGORIE order by BEZEICHNUNG"));
    ibGruppe = datenmenge(this, QStringLiteral("ibGruppe"),
                          QStringLiteral("select NUMMER, BEZEICHNUNG from GRUPPE order by BEZEICHNUNG"));
    ibStatus = datenmenge(this, QStringLiteral("ibStatus"),
                          QStringLiteral("select NUMMER, BEZEICHNUNG from STATUS order by BEZEICHNUNG"));
    ibKennzeichnung = datenmenge(this, QStringLiteral("ibKennzeichnung"),
                                 QStringLiteral("select NUMMER, BEZEICHNUNG from KENNZEICHNUNG order by BEZEICHNUNG"));
    ibLand = datenmenge(this, QStringLiteral("ibLand"), QStringLiteral("select NUMMER, KENNZEICH, BEZEICH from LAND order by BEZEICH"));
    ibRegion = datenmenge(this, QStringLiteral("ibRegion"), QStringLiteral("select NUMMER, REGION from REGION order by REGION"));
    ibVertretung = datenmenge(this, QStringLiteral("ibVertretung"),
                              QStringLiteral("select NUMMER, NAME, BEZEICH from VERTFIRM order by BEZEICH"));
    for (db::DataSet* ds : {ibKategorie, ibGruppe, ibStatus, ibKennzeichnung, ibLand, ibRegion, ibVertretung}) {
        try {
            ds->open();
        } catch (const std::exception& e) {
            Programm::fehlerBehandeln(e);
        }
    }
    m_takt = new QTimer(this);
    m_takt->setInterval(0);
    connect(m_takt, &QTimer::timeout, this, &TFImport::importSchritt);
    aufbauen();
    cbUsernames->addItem(QString());
    cbUsernames->addItems(loginNamen());
    for (TNachschlagCombo* c : {tKategorie, tGruppe, lcRegion, lcVertFirm, lcLand, tStatus, tKennzeichnung})
        c->leeren();
    zielLabelsSchreiben();
    dateiArtZeigen();
    PageControl1->setCurrentIndex(0);
}

TFImport::~TFImport() = default;

void TFImport::aufbauen()
{
    auto* haupt = new QVBoxLayout(this);

    auto* hilfe = new QLabel(kHilfetext.join(u'\n'), this);
    hilfe->setObjectName(QStringLiteral("lHilfe"));
    hilfe->setWordWrap(true);
    haupt->addWidget(hilfe);

    auto* quelle = new QHBoxLayout;
    BtSource = new QPushButton(QStringLiteral("Quelldatei suchen"), this);
    BtSource->setObjectName(QStringLiteral("BtSource"));
    tDatei = new QLineEdit(this);
    tDatei->setObjectName(QStringLiteral("tDatei"));
    btnExcelDatei = new QToolButton(this);
    btnExcelDatei->setObjectName(QStringLiteral("btnExcelDatei"));
    btnExcelDatei->setText(QStringLiteral("Excel"));
    btnExcelDatei->setToolTip(QStringLiteral("Excel-Datei öffnen"));
    quelle->addWidget(BtSource);
    quelle->addWidget(tDatei, 1);
    quelle->addWidget(btnExcelDatei);
    haupt->addLayout(quelle);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    haupt->addWidget(PageControl1, 1);

    // Page "Import-Definition".
    auto* seite = new QWidget(PageControl1);
    seite->setObjectName(QStringLiteral("TabImportDef"));
    auto* seitenLayout = new QGridLayout(seite);
    StruGrid = new QTableWidget(kZuordnungsZeilen, 3, seite);
    StruGrid->setObjectName(QStringLiteral("StruGrid"));
    StruGrid->setHorizontalHeaderLabels(
        {QStringLiteral("Ziel-Datei Felder"), QStringLiteral("Quell-Datei Felder"), QStringLiteral("Quell-Datei Inhalt")});
    StruGrid->horizontalHeader()->setStretchLastSection(true);
    StruGrid->verticalHeader()->setDefaultSectionSize(StruGrid->fontMetrics().height() + 6);
    StruGrid->setColumnWidth(0, 110);
    StruGrid->setColumnWidth(1, 150);
    StruQuellGrid = new QTableWidget(0, 2, seite);
    StruQuellGrid->setObjectName(QStringLiteral("StruQuellGrid"));
    StruQuellGrid->setHorizontalHeaderLabels({QStringLiteral("Quell-Datei Felder"), QStringLiteral("Quell-Datei Inhalt")});
    StruQuellGrid->horizontalHeader()->setStretchLastSection(true);
    StruQuellGrid->setColumnWidth(0, 130);
    StruQuellGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    StruQuellGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    StruQuellGrid->verticalHeader()->setDefaultSectionSize(StruQuellGrid->fontMetrics().height() + 6);
    auto* pfeil = new QToolButton(seite);
    pfeil->setArrowType(Qt::LeftArrow);
    BtUebertragen = pfeil;
    BtUebertragen->setObjectName(QStringLiteral("BtUebertragen"));
    BtUebertragen->setToolTip(QStringLiteral("Quellfeld zuordnen"));
    seitenLayout->addWidget(StruGrid, 0, 0, 2, 1);
    seitenLayout->addWidget(BtUebertragen, 0, 1, 2, 1, Qt::AlignVCenter);
    seitenLayout->addWidget(StruQuellGrid, 0, 2, 2, 1);
    seitenLayout->setRowStretch(1, 1);
    seitenLayout->setColumnStretch(0, 3);
    seitenLayout->setColumnStretch(2, 2);

    auto* optionen = new QHBoxLayout;
    CBUmlaute = new QCheckBox(QStringLiteral("Umlaute übersetzen"), seite);
    CBUmlaute->setObjectName(QStringLiteral("CBUmlaute"));
    cbErsteZeileKeinDS = new QCheckBox(QStringLiteral("erste Zeile sind Überschriften, d.h. keine Daten"), seite);
    cbErsteZeileKeinDS->setObjectName(QStringLiteral("cbErsteZeileKeinDS"));
    SpinEditStartzeile = new QSpinBox(seite);
    SpinEditStartzeile->setObjectName(QStringLiteral("SpinEditStartzeile"));
    SpinEditStartzeile->setRange(1, 100);
    SpinEditStartzeile->setValue(1);
    optionen->addWidget(CBUmlaute);
    optionen->addWidget(cbErsteZeileKeinDS);
    optionen->addStretch();
    optionen->addWidget(new QLabel(QStringLiteral("Startzeile (mit Überschriften):"), seite));
    optionen->addWidget(SpinEditStartzeile);
    seitenLayout->addLayout(optionen, 2, 0, 1, 3);

    auto* einordnung = new QGroupBox(QStringLiteral(" Adressen-Einordnung "), seite);
    einordnung->setObjectName(QStringLiteral("gbEinordnung"));
    auto* eLayout = new QGridLayout(einordnung);
    eLayout->addWidget(new QLabel(QStringLiteral("Beim Importieren für jede Adresse diese Einordnungen setzen:"), einordnung), 0,
                       0, 1, 4);
    const auto combo = [einordnung](db::DataSet* ds, const char* feld, const char* name) {
        auto* c = new TNachschlagCombo(ds, QString::fromLatin1(feld), {spalte(feld)}, einordnung);
        c->setObjectName(QString::fromLatin1(name));
        c->setMinimumContentsLength(18);
        return c;
    };
    tKategorie = combo(ibKategorie, "BEZEICHNUNG", "tKategorie");
    tGruppe = combo(ibGruppe, "BEZEICHNUNG", "tGruppe");
    lcRegion = combo(ibRegion, "REGION", "lcRegion");
    cbUsernames = new QComboBox(einordnung);
    cbUsernames->setObjectName(QStringLiteral("cbUsernames"));
    lcVertFirm = combo(ibVertretung, "NAME", "lcVertFirm");
    lcLand = combo(ibLand, "BEZEICH", "lcLand");
    tStatus = combo(ibStatus, "BEZEICHNUNG", "tStatus");
    tKennzeichnung = combo(ibKennzeichnung, "BEZEICHNUNG", "tKennzeichnung");
    const std::pair<const char*, QWidget*> felder[] = {
        {"Kategorie:", tKategorie}, {"Gruppe:", tGruppe},   {"Region:", lcRegion}, {"zuständig:", cbUsernames},
        {"Vertretung", lcVertFirm}, {"Land:", lcLand},      {"Status:", tStatus},  {"Kennzeichnung:", tKennzeichnung},
    };
    for (int i = 0; i < 8; ++i) {
        eLayout->addWidget(new QLabel(QString::fromUtf8(felder[i].first), einordnung), 1 + i % 4, (i / 4) * 2);
        eLayout->addWidget(felder[i].second, 1 + i % 4, (i / 4) * 2 + 1);
    }
    seitenLayout->addWidget(einordnung, 3, 0, 1, 3);

    auto* definition = new QGroupBox(seite);
    definition->setObjectName(QStringLiteral("gbDefinition"));
    auto* dLayout = new QHBoxLayout(definition);
    edImportBez = new QLineEdit(definition);
    edImportBez->setObjectName(QStringLiteral("edImportBez"));
    edImportBez->setMaxLength(50);
    edImportBez->setMinimumWidth(220);
    rbDateiTypText = new QRadioButton(QStringLiteral("Textdatei (CSV)"), definition);
    rbDateiTypText->setObjectName(QStringLiteral("rbDateiTypText"));
    rbDateiTypExcel = new QRadioButton(QStringLiteral("Exceldatei (xls)"), definition);
    rbDateiTypExcel->setObjectName(QStringLiteral("rbDateiTypExcel"));
    rbDateiTypText->setChecked(true);
    const auto knopf = [definition](const char* name, const QString& text, const QString& hinweis) {
        auto* b = new QToolButton(definition);
        b->setObjectName(QString::fromLatin1(name));
        b->setText(text);
        b->setToolTip(hinweis);
        return b;
    };
    btnImportSave = knopf("btnImportSave", QStringLiteral("Speichern"), QStringLiteral("Import-Definition speichern"));
    btnImportLaden = knopf("btnImportLaden", QStringLiteral("Laden"), QStringLiteral("Import-Definition laden"));
    btnDefDelete = knopf("btnDefDelete", QStringLiteral("Löschen"), QStringLiteral("Import-Definition löschen"));
    btnImportSave->setEnabled(false);
    btnDefDelete->setEnabled(false);
    dLayout->addWidget(new QLabel(QStringLiteral("Definition:"), definition));
    dLayout->addWidget(edImportBez, 1);
    dLayout->addWidget(new QLabel(QStringLiteral("für:"), definition));
    dLayout->addWidget(rbDateiTypText);
    dLayout->addWidget(rbDateiTypExcel);
    dLayout->addWidget(btnImportSave);
    dLayout->addWidget(btnImportLaden);
    dLayout->addWidget(btnDefDelete);
    dLayout->addStretch();
    seitenLayout->addWidget(definition, 4, 0, 1, 3);

    gbExcel = new QGroupBox(QStringLiteral(" Excel-Worksheet auswählen"), seite);
    gbExcel->setObjectName(QStringLiteral("gbExcel"));
    auto* xLayout = new QHBoxLayout(gbExcel);
    lpExcelWorksheets = new QComboBox(gbExcel);
    lpExcelWorksheets->setObjectName(QStringLiteral("lpExcelWorksheets"));
    xLayout->addWidget(lpExcelWorksheets);
    seitenLayout->addWidget(gbExcel, 5, 0, 1, 3);
    PageControl1->addTab(seite, QStringLiteral("Import-Definition"));

    // Page "Inhalt Asci-Datei".
    auto* inhalt = new QWidget(PageControl1);
    inhalt->setObjectName(QStringLiteral("TabInhalt"));
    auto* iLayout = new QVBoxLayout(inhalt);
    memQuelldatei = new QPlainTextEdit(inhalt);
    memQuelldatei->setObjectName(QStringLiteral("memQuelldatei"));
    memQuelldatei->setLineWrapMode(QPlainTextEdit::NoWrap);
    lMemoHinweis = new QLabel(inhalt);
    lMemoHinweis->setObjectName(QStringLiteral("lMemoHinweis"));
    lMemoHinweis->hide();
    btnAenderungeSave = new QPushButton(QStringLiteral("Änderungen speichern"), inhalt);
    btnAenderungeSave->setObjectName(QStringLiteral("btnAenderungeSave"));
    btnAenderungeSave->setEnabled(false);
    iLayout->addWidget(lMemoHinweis);
    iLayout->addWidget(memQuelldatei, 1);
    iLayout->addWidget(btnAenderungeSave, 0, Qt::AlignLeft);
    PageControl1->addTab(inhalt, QStringLiteral("Inhalt Asci-Datei"));

    // Progress and commands.
    auto* unten = new QHBoxLayout;
    panImportiere = new QWidget(this);
    panImportiere->setObjectName(QStringLiteral("panImportiere"));
    auto* pLayout = new QGridLayout(panImportiere);
    pLayout->setContentsMargins(0, 0, 0, 0);
    lImportiereName = new QLabel(panImportiere);
    lImportiereName->setObjectName(QStringLiteral("lImportiereName"));
    lImportiereAnzahl = new QLabel(panImportiere);
    lImportiereAnzahl->setObjectName(QStringLiteral("lImportiereAnzahl"));
    pbImport = new QProgressBar(panImportiere);
    pbImport->setObjectName(QStringLiteral("pbImport"));
    pbImport->setRange(0, 1000);
    pLayout->addWidget(new QLabel(QStringLiteral("importiere:"), panImportiere), 0, 0);
    pLayout->addWidget(lImportiereName, 0, 1);
    pLayout->addWidget(new QLabel(QStringLiteral("importiert:"), panImportiere), 1, 0);
    pLayout->addWidget(lImportiereAnzahl, 1, 1);
    pLayout->addWidget(pbImport, 2, 0, 1, 2);
    pLayout->setColumnStretch(1, 1);
    panImportiere->hide();
    BtAbbrechen = new QPushButton(QStringLiteral("Abbrechen"), this);
    BtAbbrechen->setObjectName(QStringLiteral("BtAbbrechen"));
    BtAbbrechen->hide();
    BtStart = new QPushButton(QStringLiteral("&Import starten"), this);
    BtStart->setObjectName(QStringLiteral("BtStart"));
    BtEnde = new QPushButton(QStringLiteral("&Ende"), this);
    BtEnde->setObjectName(QStringLiteral("BtEnde"));
    unten->addWidget(panImportiere, 1);
    unten->addStretch();
    unten->addWidget(BtAbbrechen);
    unten->addWidget(BtStart);
    unten->addWidget(BtEnde);
    haupt->addLayout(unten);

    connect(BtSource, &QAbstractButton::clicked, this, &TFImport::BtSourceClick);
    connect(BtUebertragen, &QAbstractButton::clicked, this, &TFImport::BtUebertragenClick);
    connect(StruQuellGrid, &QTableWidget::cellDoubleClicked, this, &TFImport::BtUebertragenClick);
    connect(btnAenderungeSave, &QAbstractButton::clicked, this, &TFImport::btnAenderungeSaveClick);
    connect(memQuelldatei, &QPlainTextEdit::modificationChanged, this, [this](bool geaendert) {
        btnAenderungeSave->setEnabled(geaendert && !memQuelldatei->isReadOnly());
    });
    connect(BtStart, &QAbstractButton::clicked, this, &TFImport::BtStartClick);
    connect(BtAbbrechen, &QAbstractButton::clicked, this, &TFImport::BtAbbrechenClick);
    connect(BtEnde, &QAbstractButton::clicked, this, &TFImport::close);
    connect(btnImportSave, &QAbstractButton::clicked, this, &TFImport::btnImportSaveClick);
    connect(btnImportLaden, &QAbstractButton::clicked, this, &TFImport::btnImportLadenClick);
    connect(btnDefDelete, &QAbstractButton::clicked, this, &TFImport::btnDefDeleteClick);
    connect(btnExcelDatei, &QAbstractButton::clicked, this, &TFImport::btnExcelDateiClick);
    connect(edImportBez, &QLineEdit::textChanged, this,
            [this](const QString& text) { btnImportSave->setEnabled(!text.isEmpty()); });
    connect(tDatei, &QLineEdit::textChanged, this, &TFImport::dateiArtZeigen);
    connect(lpExcelWorksheets, &QComboBox::activated, this, [this] {
        edImportBez->clear();
        zuordnungLeeren();
        ExcelDAtei_To_StringGrid(tDatei->text(), lpExcelWorksheets->currentText());
        rbDateiTypExcel->setChecked(true);
    });
    connect(CBUmlaute, &QCheckBox::toggled, this, [this] {
        // The code page changes what a text file's bytes mean.
        if (rbDateiTypText->isChecked() && istTextName(tDatei->text())) {
            memoLaden();
            _CSV_Kopfzeile_Lesen();
        }
    });
}

TFImport* TFImport::zeigen()
{
    auto* fenster = new TFImport;
    fenster->setAttribute(Qt::WA_DeleteOnClose);
    if (FHaupt) {
        QMdiSubWindow* kind = FHaupt->_Kind_Zeigen(fenster);
        kind->setWindowFlags(Qt::SubWindow | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                             | Qt::WindowCloseButtonHint);
    } else {
        fenster->show();
    }
    return fenster;
}

void TFImport::dateiArtZeigen()
{
    const bool excel = istExcelName(tDatei->text());
    btnExcelDatei->setVisible(excel);
    gbExcel->setVisible(excel);
}

void TFImport::zielLabelsSchreiben()
{
    const auto& ziele = importZiele();
    for (std::size_t i = 0; i < ziele.size(); ++i)
        setzen(StruGrid, int(i), 0, QString::fromLatin1(ziele[i].label));
}

void TFImport::zuordnungLeeren()
{
    for (int z = 0; z < StruGrid->rowCount(); ++z) {
        setzen(StruGrid, z, 1, QString());
        setzen(StruGrid, z, 2, QString());
    }
}

void TFImport::BtSourceClick()
{
    panImportiere->hide();
    const QString datei = prompts().openFile(
        QStringLiteral("Quelldatei suchen"), QString(),
        QStringLiteral("Ascii- / Excel-Datei|*.txt;*.csv;*.xls;*.xlsx|Excel-Datei|*.xls;*.xlsx|Ascii-Datei|*.txt;*.csv"));
    // Cancelled: the last chosen file stays.
    dateiWaehlen(datei.isEmpty() ? tDatei->text() : datei);
}

void TFImport::dateiWaehlen(const QString& datei)
{
    if (datei.trimmed().isEmpty())
        return;
    tDatei->setText(datei);
    const bool mappe = ImportTextLeser::istArbeitsmappe(datei);
    if (istTextName(datei)) {
        if (mappe) {
            error(QStringLiteral("Die Datei „%1“ ist eine Exceldatei, keine Textdatei. Bitte wählen Sie sie mit der Endung "
                                 "\".xls\" oder \".xlsx\".")
                      .arg(QFileInfo(datei).fileName()));
            tDatei->clear();
            return;
        }
        memoLaden();
        edImportBez->clear();
        zuordnungLeeren();
        _CSV_Kopfzeile_Lesen();
        zielLabelsSchreiben();
        rbDateiTypText->setChecked(true);
    } else if (istExcelName(datei)) {
        memQuelldatei->clear();
        edImportBez->clear();
        zuordnungLeeren();
        ExcelDAtei_To_StringGrid(datei, QString());
        zielLabelsSchreiben();
        rbDateiTypExcel->setChecked(true);
    } else {
        error(QStringLiteral("Die ausgewählte Datei ist keine gültige Textdatei mit der Endung \".txt\" oder \".xls\"!"));
    }
    dateiArtZeigen();
}

void TFImport::memoLaden()
{
    memQuelldatei->clear();
    lMemoHinweis->hide();
    const QString datei = tDatei->text();
    const bool gross = QFileInfo(datei).size() > kMemoGrenze;
    try {
        memQuelldatei->setPlainText(ImportTextLeser::ganzerText(datei, CBUmlaute->isChecked(), m_kodierung, m_bom,
                                                                gross ? kMemoZeilen : 0, &m_zeilenende));
    } catch (const ImportFehler&) {
        // The header reading that follows names the fault.
        memQuelldatei->clear();
    }
    // Part of a file must never be saved over the whole.
    memQuelldatei->setReadOnly(gross);
    if (gross) {
        lMemoHinweis->setText(QStringLiteral("Die Datei ist größer als 10 MB: gezeigt werden nur die ersten 1.000 Zeilen; "
                                             "sie können hier nicht geändert werden."));
        lMemoHinweis->show();
    }
    memQuelldatei->document()->setModified(false);
    btnAenderungeSave->setEnabled(false);
}

void TFImport::_CSV_Kopfzeile_Lesen()
{
    StruQuellGrid->setRowCount(0);
    const QString datei = tDatei->text();
    QStringList felder;
    QChar trenner;
    try {
        ImportTextLeser leser(datei, CBUmlaute->isChecked());
        leser.zeile(felder);
        trenner = leser.trenner();
    } catch (const ImportFehler& e) {
        prompts().message(PromptKind::Plain, e.text());
        return;
    }
    if (trenner.isNull()) {
        error(QStringLiteral("Die Quelldatei liegt nicht im CSV-Format (Trennung durch Komma/Strichpunkt) vor!"));
        tDatei->clear();
        return;
    }
    StruQuellGrid->setRowCount(int(felder.size()));
    for (qsizetype k = 0; k < felder.size(); ++k) {
        setzen(StruQuellGrid, int(k), 0, QStringLiteral("Feld%1").arg(k + 1));
        setzen(StruQuellGrid, int(k), 1, einzeilig(felder[k]));
    }
}

void TFImport::ExcelDAtei_To_StringGrid(const QString& Datei, const QString& Tabelle)
{
    // An .xls is converted by LibreOffice for seconds while the event loop
    // runs: the window takes no input meanwhile.
    const bool warAn = isEnabled();
    setEnabled(false);
    const auto wiederAn = qScopeGuard([this, warAn] { setEnabled(warAn); });
    QApplication::setOverrideCursor(Qt::WaitCursor);
    StruQuellGrid->setRowCount(0);
    T_dataOleOffice* office = _dataOleOffice;
    try {
        if (!office || !office->_Excel_Mappe_Oeffnen(office->ExcelWorkbook1, Datei)) {
            QApplication::restoreOverrideCursor();
            error(QStringLiteral("Die Quelldatei könnte nicht geöffnet werden!"));
            tDatei->clear();
            if (office)
                office->_Excel_Beenden(false);
            return;
        }
        QString blatt = Tabelle;
        if (blatt.isEmpty()) {
            if (!office->_Excel_Tabellen_Ermitteln(office->ExcelWorkbook1, lpExcelWorksheets)
                || lpExcelWorksheets->count() == 0) {
                QApplication::restoreOverrideCursor();
                error(QStringLiteral("Es konnten keine Excel-Arbeitsblätter erkannt werden!"));
                office->_Excel_Beenden(false);
                return;
            }
            lpExcelWorksheets->setCurrentIndex(0);
            blatt = lpExcelWorksheets->currentText();
        }
        arrExcelZellen werte;
        int zeile = 0;
        if (office->_Excel_Kopfzeile_Lesen(office->ExcelWorkbook1, blatt, 1, 5, QStringLiteral("A"), QStringLiteral("Z"),
                                           werte, zeile)) {
            SpinEditStartzeile->setValue(zeile);
            cbErsteZeileKeinDS->setChecked(true);
            for (const recExcelZellen& z : werte) {
                const QString text = importZellText(z.Wert);
                if (text.trimmed().isEmpty())
                    continue;
                const int r = StruQuellGrid->rowCount();
                StruQuellGrid->setRowCount(r + 1);
                setzen(StruQuellGrid, r, 0, z.Spalte);
                setzen(StruQuellGrid, r, 1, einzeilig(text));
            }
        }
        office->_Excel_Beenden(false);
    } catch (const std::exception& e) {
        office->_Excel_Beenden(false);
        QApplication::restoreOverrideCursor();
        _dataGlobal->_Fehler_Anzeigen(QStringLiteral("ExcelDAtei_To_StringGrid"), QStringLiteral("Fehler beim Auslesen der Exceldatei"),
                                      Datei, &e);
        return;
    }
    QApplication::restoreOverrideCursor();
}

void TFImport::BtUebertragenClick()
{
    const int quelle = StruQuellGrid->currentRow();
    const int ziel = StruGrid->currentRow();
    if (quelle < 0 || ziel < 0)
        return;
    for (int s = 0; s < 2; ++s) {
        const QString neu = zelle(StruQuellGrid, quelle, s);
        const QString alt = zelle(StruGrid, ziel, s + 1);
        setzen(StruGrid, ziel, s + 1, alt.isEmpty() ? neu : alt + u'+' + neu);
    }
}

void TFImport::btnAenderungeSaveClick()
{
    if (memQuelldatei->isReadOnly())
        return;
    // Line by line rather than toPlainText(), which turns no-break spaces
    // into blanks: what was not edited is saved as it was read.
    QString text;
    for (QTextBlock zeile = memQuelldatei->document()->begin(); zeile.isValid(); zeile = zeile.next()) {
        if (zeile != memQuelldatei->document()->begin())
            text += m_zeilenende;
        text += zeile.text();
    }
    try {
        const QByteArray bytes = ImportTextLeser::kodieren(text, m_kodierung, m_bom);
        QSaveFile datei(tDatei->text());
        if (!datei.open(QIODevice::WriteOnly) || datei.write(bytes) != bytes.size() || !datei.commit()) {
            error(QStringLiteral("Die Datei „%1“ konnte nicht gespeichert werden: %2").arg(tDatei->text(), datei.errorString()));
            return;
        }
    } catch (const ImportFehler& e) {
        error(e.text());
        return;
    }
    memQuelldatei->document()->setModified(false);
    _CSV_Kopfzeile_Lesen();
    zielLabelsSchreiben();
}

QString TFImport::_Get_KostantText(const QString& Spezifikation)
{
    bool ok = true;
    const QString konstante = importKonstante(Spezifikation, &ok);
    if (!ok)
        _dataGlobal->_Fehler_Anzeigen(QStringLiteral("_Get_KostantText"),
                                      QStringLiteral("Fehler beim Extrahieren von konstanten Text!"), Spezifikation);
    return konstante;
}

QString TFImport::_Feldname_Ermitteln(const QString& Label)
{
    return importSpalte(Label);
}

bool TFImport::_Zuordnung_Vorhanden() const
{
    for (int z = 0; z < StruGrid->rowCount(); ++z)
        if (!zelle(StruGrid, z, 1).trimmed().isEmpty())
            return true;
    return false;
}

QString TFImport::_Quellinhalt_Holen(const QString& Name) const
{
    for (int z = 0; z < StruQuellGrid->rowCount(); ++z)
        if (zelle(StruQuellGrid, z, 0).compare(Name.trimmed(), Qt::CaseInsensitive) == 0)
            return zelle(StruQuellGrid, z, 1);
    return {};
}

// ------------------------------------------------------------------ import

ImportAuftrag TFImport::auftrag() const
{
    ImportAuftrag a;
    a.art = rbDateiTypExcel->isChecked() ? ImportAuftrag::Art::Excel : ImportAuftrag::Art::Text;
    a.datei = tDatei->text();
    a.blatt = lpExcelWorksheets->currentText();
    a.umlaute = CBUmlaute->isChecked();
    a.ueberschrift = cbErsteZeileKeinDS->isChecked();
    a.startzeile = SpinEditStartzeile->value();
    for (int z = 0; z < StruGrid->rowCount(); ++z)
        if (!zelle(StruGrid, z, 1).trimmed().isEmpty())
            a.zuordnung.append({zelle(StruGrid, z, 0), zelle(StruGrid, z, 1)});
    a.kategorie = tKategorie->nummer();
    a.gruppe = tGruppe->nummer();
    a.status = tStatus->nummer();
    a.kennzeichnung = tKennzeichnung->nummer();
    a.region = lcRegion->nummer();
    a.vertretung = lcVertFirm->nummer();
    a.land = landKennzeichen();
    a.benutzer = cbUsernames->currentText().trimmed();
    a.standardKategorie = _dataGlobal ? _dataGlobal->KategorieNr : 0;
    return a;
}

void TFImport::BtStartClick()
{
    if (m_import)
        return;
    if (tDatei->text().trimmed().isEmpty()) {
        info(QStringLiteral("bitte zuerst Pfad und Dateiname der Qellendatei eingeben !"));
        return;
    }
    if (!_Zuordnung_Vorhanden()) {
        info(QStringLiteral("bitte zuerst Felder zuordnen oder Definition öffnen!"));
        return;
    }
    for (int z = 0; z < StruGrid->rowCount(); ++z)
        _Get_KostantText(zelle(StruGrid, z, 1));
    lImportiereName->setText(QStringLiteral("öffne Importdatei ..."));
    lImportiereAnzahl->setText(QStringLiteral("0"));
    pbImport->setRange(0, 1000);
    pbImport->setValue(0);
    panImportiere->show();
    auto import = std::make_unique<AdressImport>(*FHaupt->IBZelvaris, auftrag());
    try {
        // Opening an .xls runs LibreOffice with the event loop running.
        const bool warAn = isEnabled();
        setEnabled(false);
        const auto wiederAn = qScopeGuard([this, warAn] { setEnabled(warAn); });
        import->starten();
    } catch (const ImportFehler& e) {
        importEnde(e.text(), true);
        return;
    }
    m_import = std::move(import);
    befehleSperren(true);
    m_takt->start();
}

void TFImport::importSchritt()
{
    if (!m_import)
        return;
    bool weiter = false;
    try {
        weiter = m_import->schritt(kScheibe);
    } catch (const ImportFehler& e) {
        m_import.reset();
        importEnde(e.text(), true);
        return;
    }
    lImportiereName->setText(m_import->letzteAdresse());
    lImportiereAnzahl->setText(QString::number(m_import->anzahl()));
    const int promille = m_import->promille();
    if (promille < 0)
        pbImport->setRange(0, 0);
    else
        pbImport->setValue(promille);
    if (weiter)
        return;
    int anzahl = 0;
    try {
        anzahl = m_import->abschliessen();
    } catch (const ImportFehler& e) {
        m_import.reset();
        importEnde(e.text(), true);
        return;
    }
    m_import.reset();
    pbImport->setRange(0, 1000);
    pbImport->setValue(1000);
    importEnde(QStringLiteral("Es wurden ") + QString::number(anzahl) + QStringLiteral(" Adressen importiert."), false);
}

void TFImport::importEnde(const QString& meldung, bool fehler)
{
    m_takt->stop();
    befehleSperren(false);
    if (fehler) {
        lImportiereAnzahl->setText(QStringLiteral("0"));
        error(meldung);
    } else {
        info(meldung);
    }
}

void TFImport::BtAbbrechenClick()
{
    if (!m_import)
        return;
    m_import->abbrechen();
    m_import.reset();
    importEnde(QStringLiteral("Der Import wurde abgebrochen. Es wurde nichts importiert."), false);
}

void TFImport::befehleSperren(bool gesperrt)
{
    for (QWidget* w : std::initializer_list<QWidget*>{BtSource, tDatei, PageControl1, BtStart, BtEnde})
        w->setEnabled(!gesperrt);
    BtAbbrechen->setVisible(gesperrt);
    BtAbbrechen->setEnabled(gesperrt);
}

void TFImport::closeEvent(QCloseEvent* event)
{
    // Closing during an import cancels it: nothing of it stays.
    if (m_import) {
        m_takt->stop();
        m_import->abbrechen();
        m_import.reset();
        befehleSperren(false);
    }
    TFVeskForm::closeEvent(event);
}

void TFImport::done(int ergebnis)
{
    if (m_import) {
        m_takt->stop();
        m_import.reset();
    }
    for (db::DataSet* ds : {ibKategorie, ibGruppe, ibStatus, ibKennzeichnung, ibLand, ibRegion, ibVertretung})
        ds->close();
    TFVeskForm::done(ergebnis);
}

// ------------------------------------------------------------------ definitions

QString TFImport::landKennzeichen() const
{
    const int nummer = lcLand->nummer();
    if (nummer <= 0)
        return {};
    const db::DataSet* zeile = const_cast<TNachschlagCombo*>(lcLand)->zeile(nummer);
    return zeile ? zeile->value(QStringLiteral("KENNZEICH")).toString().trimmed() : QString();
}

bool TFImport::landWaehlen(const QString& kennzeichen)
{
    if (kennzeichen.trimmed().isEmpty() || !FHaupt)
        return false;
    db::Query q(FHaupt->IBZelvaris, FHaupt->IBTransaction1);
    q.setSql(QStringLiteral("select NUMMER from LAND where KENNZEICH = :K order by NUMMER"));
    q.setParam(QStringLiteral("K"), kennzeichen.trimmed());
    q.exec();
    return q.next() && lcLand->waehlen(q.value(0).toInt());
}

void TFImport::btnImportSaveClick()
{
    const QString name = edImportBez->text();
    try {
        db::Query q(FHaupt->IBZelvaris, FHaupt->IBTransaction1);
        q.setSql(QStringLiteral("select NUMMER from IMPORTDEF where IMPORTBEZ = :B order by NUMMER"));
        q.setParam(QStringLiteral("B"), name);
        q.exec();
        if (q.next()) {
            m_defNummer = q.value(0).toInt();
            q.close();
            _ImportDef_Speichern(QStringLiteral("Ändern"));
            return;
        }
    } catch (const std::exception& e) {
        Programm::fehlerBehandeln(e);
        return;
    }
    if (name.trimmed().isEmpty()) {
        warning(QStringLiteral("Bitte erst eine Bezeichnung für Definition eingeben!"));
        return;
    }
    if (question(QStringLiteral("Die Import-Definition ") + name + u'\n'
                 + QStringLiteral("existiert noch nicht. Soll Sie neu angelegt werden?"))
        == PromptButton::Yes)
        _ImportDef_Speichern(QStringLiteral("Neu"));
}

void TFImport::_ImportDef_Speichern(const QString& Modus)
{
    const bool neu = Modus == QLatin1String("Neu");
    QStringList zuordnung;
    for (int n = 0; n < kGespeicherteZuordnungen; ++n) {
        const QString eintrag =
            n < StruGrid->rowCount() ? zelle(StruGrid, n, 0) + u';' + zelle(StruGrid, n, 1) : QStringLiteral(";");
        if (eintrag.size() > 100) {
            error(QStringLiteral("Die Zuordnung in Zeile %1 ist zu lang: gespeichert werden höchstens 100 Zeichen.").arg(n + 1));
            return;
        }
        zuordnung << eintrag;
    }
    QStringList spalten{QStringLiteral("IMPORTBEZ"),       QStringLiteral("DATEITYP"),  QStringLiteral("UMLAUTEUEBERSETZEN"),
                        QStringLiteral("ERSTEZEILEDATENZEILE"), QStringLiteral("STARTZEILE"), QStringLiteral("KATEGORIENR"),
                        QStringLiteral("GRUPPENR"),        QStringLiteral("STATUSNR"),  QStringLiteral("KENNZEICHNUNGNR"),
                        QStringLiteral("REGIONNR"),        QStringLiteral("VERTNR"),    QStringLiteral("LAND"),
                        QStringLiteral("USERNAME")};
    for (int n = 1; n <= kGespeicherteZuordnungen; ++n)
        spalten << QStringLiteral("FELDZUORD%1").arg(n);
    const auto nullOder = [](int n) { return n > 0 ? QVariant(n) : QVariant(); };
    const QString benutzer = cbUsernames->currentText().trimmed();
    const bool login = !benutzer.isEmpty() && loginNamen().contains(benutzer, Qt::CaseInsensitive);
    const QString land = landKennzeichen();
    QVariantList werte{edImportBez->text(),
                       rbDateiTypText->isChecked()    ? QVariant(kDateitypText)
                       : rbDateiTypExcel->isChecked() ? QVariant(kDateitypExcel)
                                                      : QVariant(),
                       CBUmlaute->isChecked() ? QStringLiteral("J") : QStringLiteral("N"),
                       cbErsteZeileKeinDS->isChecked() ? QStringLiteral("J") : QStringLiteral("N"),
                       SpinEditStartzeile->value(),
                       nullOder(tKategorie->nummer()),
                       nullOder(tGruppe->nummer()),
                       nullOder(tStatus->nummer()),
                       nullOder(tKennzeichnung->nummer()),
                       nullOder(lcRegion->nummer()),
                       nullOder(lcVertFirm->nummer()),
                       land.isEmpty() ? QVariant() : QVariant(land),
                       login ? QVariant(benutzer) : QVariant()};
    for (const QString& z : std::as_const(zuordnung))
        werte << z;

    QString sql;
    if (neu) {
        QStringList platz;
        for (const QString& s : std::as_const(spalten))
            platz << u':' + s;
        sql = QStringLiteral("insert into IMPORTDEF (%1) values (%2) returning NUMMER")
                  .arg(spalten.join(QStringLiteral(", ")), platz.join(QStringLiteral(", ")));
    } else {
        QStringList setz;
        for (const QString& s : std::as_const(spalten))
            setz << s + QStringLiteral(" = :") + s;
        sql = QStringLiteral("update IMPORTDEF set %1 where NUMMER = :NUMMER").arg(setz.join(QStringLiteral(", ")));
    }
    // A transaction of its own: other windows' pending edits are not committed with it.
    db::Transaction t(FHaupt->IBZelvaris);
    try {
        db::TransactionGuard schutz(t);
        db::Query q(FHaupt->IBZelvaris, &t);
        q.setSql(sql);
        for (qsizetype i = 0; i < spalten.size(); ++i)
            q.setParam(spalten[i], werte[i]);
        if (!neu)
            q.setParam(QStringLiteral("NUMMER"), m_defNummer);
        q.exec();
        if (neu && q.next())
            m_defNummer = q.value(0).toInt();
        q.close();
        schutz.commit();
    } catch (const std::exception& e) {
        if (db::istZeichensatzFehler(e))
            error(QStringLiteral("Die Import-Definition enthält Zeichen, die nicht gespeichert werden können."));
        else
            Programm::fehlerBehandeln(e);
    }
}

void TFImport::btnImportLadenClick()
{
    panImportiere->hide();
    TFImportDefList liste(this);
    if (prompts().execDialog(liste) != QDialog::Accepted)
        return;
    const int nummer = _dataGlobal->AuswahlNummer;
    QStringList zuordnung;
    try {
        db::Query q(FHaupt->IBZelvaris, FHaupt->IBTransaction1);
        q.setSql(QStringLiteral("select * from IMPORTDEF where NUMMER = :N"));
        q.setParam(QStringLiteral("N"), nummer);
        q.exec();
        if (!q.next())
            return;
        const auto text = [&q](const char* feld) { return q.value(QString::fromLatin1(feld)).toString().trimmed(); };
        const auto zahl = [&q](const char* feld) { return q.value(QString::fromLatin1(feld)).toInt(); };
        m_defNummer = nummer;
        edImportBez->setText(q.value(QStringLiteral("IMPORTBEZ")).toString());
        CBUmlaute->blockSignals(true);
        CBUmlaute->setChecked(text("UMLAUTEUEBERSETZEN") == QLatin1String("J"));
        CBUmlaute->blockSignals(false);
        cbErsteZeileKeinDS->setChecked(text("ERSTEZEILEDATENZEILE") == QLatin1String("J"));
        SpinEditStartzeile->setValue(std::max(zahl("STARTZEILE"), 1));
        for (int n = 1; n <= kGespeicherteZuordnungen; ++n) {
            const QVariant v = q.value(QStringLiteral("FELDZUORD%1").arg(n));
            if (v.isNull())
                break;
            zuordnung << v.toString();
        }
        const QString typ = text("DATEITYP");
        // Neither button checked for another type: they are exclusive only while one is.
        rbDateiTypText->setAutoExclusive(false);
        rbDateiTypExcel->setAutoExclusive(false);
        rbDateiTypText->setChecked(typ == kDateitypText);
        rbDateiTypExcel->setChecked(typ == kDateitypExcel);
        rbDateiTypText->setAutoExclusive(true);
        rbDateiTypExcel->setAutoExclusive(true);
        const std::pair<TNachschlagCombo*, const char*> vorgaben[] = {
            {tKategorie, "KATEGORIENR"}, {tGruppe, "GRUPPENR"}, {tStatus, "STATUSNR"},
            {tKennzeichnung, "KENNZEICHNUNGNR"}, {lcRegion, "REGIONNR"}, {lcVertFirm, "VERTNR"},
        };
        for (const auto& [combo, feld] : vorgaben) {
            combo->leeren();
            if (zahl(feld) > 0)
                combo->waehlen(zahl(feld));
        }
        lcLand->leeren();
        landWaehlen(text("LAND"));
        const QString benutzer = text("USERNAME");
        const int index = benutzer.isEmpty() ? -1 : cbUsernames->findText(benutzer, Qt::MatchFixedString);
        cbUsernames->setCurrentIndex(std::max(index, 0));
    } catch (const std::exception& e) {
        Programm::fehlerBehandeln(e);
        return;
    }
    zuordnungLeeren();
    _ImportDef_Laden(zuordnung);
    btnDefDelete->setEnabled(true);
}

void TFImport::_ImportDef_Laden(const QStringList& Zuordnungen)
{
    // The grid has fewer rows than a definition entries: the rest stays unread.
    const int zeilen = std::min<int>(int(Zuordnungen.size()), StruGrid->rowCount());
    for (int n = 0; n < zeilen; ++n) {
        const QString& eintrag = Zuordnungen[n];
        const qsizetype trenner = eintrag.indexOf(u';');
        if (trenner < 0)
            continue;
        const QString spezifikation = eintrag.mid(trenner + 1);
        setzen(StruGrid, n, 0, eintrag.left(trenner));
        setzen(StruGrid, n, 1, spezifikation);
        QStringList inhalt;
        for (const QString& teil : spezifikation.split(u'+'))
            inhalt << _Quellinhalt_Holen(teil);
        setzen(StruGrid, n, 2, spezifikation.isEmpty() ? QString() : inhalt.join(u'+'));
    }
}

void TFImport::btnDefDeleteClick()
{
    if (m_defNummer <= 0 || question(QStringLiteral("Import-Definition wirklich löschen?")) != PromptButton::Yes)
        return;
    db::Transaction t(FHaupt->IBZelvaris);
    try {
        db::TransactionGuard schutz(t);
        db::Query q(FHaupt->IBZelvaris, &t);
        q.setSql(QStringLiteral("delete from IMPORTDEF where NUMMER = :N"));
        q.setParam(QStringLiteral("N"), m_defNummer);
        q.exec();
        schutz.commit();
    } catch (const std::exception& e) {
        Programm::fehlerBehandeln(e);
        return;
    }
    m_defNummer = 0;
    btnDefDelete->setEnabled(false);
    edImportBez->clear();
    rbDateiTypText->setChecked(true);
    zuordnungLeeren();
}

void TFImport::btnExcelDateiClick()
{
    if (_dataOleOffice)
        _dataOleOffice->_Excel_Datei_Oeffnen(tDatei->text());
}

} // namespace zv

/*
 * Builds the print settings window in code and lets the user choose, report by report, how the
 * output is made. Each line of the report list carries the address of a settings object owned by
 * the caller; selecting a line shows that object, and the fields write straight back into it.
 * m_laden and m_dokumenteAufbau mark changes made by code, so the signal handlers do not take them
 * for user input. Execute fills the lists, opens the database rows for stored defaults and runs
 * the window modally; its result tells the caller whether to start output. Documents live in a
 * hidden full list and a visible extract for the selected report, tied together by an internal
 * number.
 */
#include "reports/RaveSettingForm.h"

#include "components/InfoPanel.h"
#include "core/DB.h"
#include "core/Dateiname.h"
#include "core/Drucker.h"
#include "core/ShellHelfer.h"
#include "database/DataSet.h"
#include "database/Query.h"
#include "database/Transaction.h"
#include "platform/ProgrammOrdner.h"
#include "platform/Prompt.h"
#include "platform/Shell.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSpinBox>
#include <QSplitter>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

#include <exception>

namespace zv {

namespace {

// The columns the window writes back into REPORTLISTE, by NUMMER.
const char* const kProjDatenSpalten[] = {"AKTIV",          "USERGRUPPE",      "USERNAME",        "DRUCKERINDEX",
                                         "DRUCKERSCHACHT", "ANZAHLKOPIEN",    "DATEINAMEVORGABE", "EXPORTVERZEICHNIS",
                                         "EXPORTFORMAT",   "EMAILEMPFAENGER", "ANZEIGEART",      "AUTOAUSWAHL",
                                         "FAXNR",          "FAXEMPFNAME",     "FAXBETREFF",      "EMAILBETREFF",
                                         "EMAILTEXT",      "DRUCKERNAME"};

// The column side is put in upper case here and formularNummer passes the class name in upper case
// too, so the match does not depend on spelling. Both sides have to stay that way.
const QString kFormularSql = QStringLiteral(
    "SELECT NUMMER FROM DOKUFORMULARE WHERE UPPER(FORMULARCLASSNAME) = :KLASSE");

// The base title: _Objekt_Anzeigen starts from it again for each report and appends the area, so
// the additions do not pile up.
const QString kTitelMain = QStringLiteral("Ausgabe von Berichte & Dokumente ...");
// Shown both when the print server mode is chosen and when output is started in that mode.
const QString kDruckServerText = QStringLiteral("Die Ausgabe über den Druck-Server ist nicht verfügbar.");

// Width while the documents area is visible. Without that area anzeigenVorbereiten takes 300 - 50
// = 250 off, so 1250 becomes 1000, which is also the lower limit there.
constexpr int kBreite = 1250;
constexpr int kHoehe = 475;
constexpr int kDokumenteBreite = 300;

// Output pages in pager order.
enum Seite { SeiteDrucker, SeiteDatei, SeiteEMail, SeiteFax, SeiteDruckJob };

// Default sub-item positions: print default, report text, area, path,
// mergable, report object number, internal number.
const QList<int> kDokumentSpalten{0, 1, 2, 3, 4, 5, 6};
// Output kind, group, printable, attachment, own document, settings object, path.
const QList<int> kJobSpalten{0, 1, 2, 3, 4, 5, 6};
// Indexes into m_dokumentSpalten, not columns. The list gives a sub-item position, and the tree
// column is one more because column 0 is the caption: DokReport is 1, its default position is 1,
// so the text is in column 2. The OnGetDokumente handler may change the positions, so columns have
// to be looked up through the list.
enum DokSpalte { DokDrucken, DokReport, DokBereich, DokPfad, DokKombinierbar, DokObjektNr, DokInternNr };

// Adds the closing slash to a folder. An empty folder stays empty: with a slash added, a file name
// joined to it would point at the root of the file system.
QString mitTrenner(const QString& ordner)
{
    if (ordner.isEmpty() || ordner.endsWith(QLatin1Char('/')))
        return ordner;
    return ordner + QLatin1Char('/');
}

QPushButton* knopf(QWidget* eltern, const char* name, const QString& text, const QString& hinweis = {})
{
    auto* b = new QPushButton(text, eltern);
    b->setObjectName(QString::fromLatin1(name));
    // Push buttons in a QDialog are auto-default, so Enter in a text field would click one of
    // them. Switched off, Enter only finishes the edit.
    b->setAutoDefault(false);
    if (!hinweis.isEmpty())
        b->setToolTip(hinweis);
    return b;
}

TInfoPanel* bereich(QWidget* eltern, const char* name, const QString& titel)
{
    auto* p = new TInfoPanel(eltern);
    p->setObjectName(QString::fromLatin1(name));
    p->ApplyPanelTypPreset(ptTitlePanel);
    p->setTitle(titel);
    return p;
}

QTreeWidget* liste(QWidget* eltern, const char* name, const QStringList& spalten)
{
    auto* l = new QTreeWidget(eltern);
    l->setObjectName(QString::fromLatin1(name));
    l->setHeaderLabels(spalten);
    // The lists are flat, so the space for expand arrows in front of each line is not needed.
    l->setRootIsDecorated(false);
    return l;
}

// A sub item of a list line (0 = the first column after the caption).
QString unterText(const QTreeWidgetItem* zeile, int unter)
{
    // A negative position gives an empty text, so a handler can mark a column as absent with -1.
    // Position 0 reads tree column 1, position 6 reads column 7.
    return unter >= 0 ? zeile->text(unter + 1) : QString();
}

// The symbols of the output pages: printer, document, e-mail, fax, print job.
QList<QPixmap> symboleZeichnen()
{
    // The pictures are appended in the order of the Seite values, since symbolZeigen picks them by
    // page index. A new page needs its picture at the same place and a larger loop limit.
    QList<QPixmap> bilder;
    // A new QPixmap has undefined content, so it is filled before anything is painted on it.
    const auto leer = [] {
        QPixmap p(32, 32);
        p.fill(Qt::transparent);
        return p;
    };
    const QColor dunkel(0x33, 0x4d, 0x80);
    for (int i = 0; i < 5; ++i) {
        QPixmap p = leer();
        QPainter m(&p);
        m.setRenderHint(QPainter::Antialiasing);
        m.setPen(QPen(dunkel, 1.5));
        switch (i) {
        case SeiteDrucker:
            m.setBrush(QColor(0xdd, 0xe4, 0xf0));
            m.drawRect(QRectF(4, 12, 24, 11));
            m.setBrush(Qt::white);
            m.drawRect(QRectF(9, 4, 14, 8));
            m.drawRect(QRectF(9, 20, 14, 9));
            break;
        case SeiteDatei:
        case SeiteDruckJob:
            m.setBrush(Qt::white);
            // The print job shows a second sheet behind the first. It is drawn first so the white
            // front sheet covers most of it.
            if (i == SeiteDruckJob)
                m.drawRect(QRectF(10, 2, 18, 22));
            m.drawRect(QRectF(5, 7, 18, 23));
            // Draws the text lines at y = 13, 17, 21 and 25, which all lie inside the front sheet
            // reaching from 7 to 30.
            for (int y = 13; y < 28; y += 4)
                m.drawLine(QPointF(8, y), QPointF(20, y));
            break;
        case SeiteEMail:
            m.setBrush(QColor(0xf5, 0xe9, 0xb8));
            m.drawRect(QRectF(3, 8, 26, 17));
            m.drawLine(QPointF(3, 8), QPointF(16, 18));
            m.drawLine(QPointF(29, 8), QPointF(16, 18));
            break;
        case SeiteFax:
            m.setBrush(QColor(0xdd, 0xe4, 0xf0));
            m.drawRect(QRectF(3, 12, 26, 16));
            m.setBrush(Qt::white);
            m.drawRect(QRectF(8, 3, 12, 10));
            m.drawEllipse(QRectF(20, 16, 6, 6));
            break;
        }
        bilder << p;
    }
    return bilder;
}

// A button at the right end of a row of its own.
void rechtsBuendig(QFormLayout* form, QPushButton* b)
{
    auto* zeile = new QHBoxLayout;
    zeile->addStretch();
    zeile->addWidget(b);
    form->addRow(zeile);
}

// Makes the three format choices and hands the button group back through the reference; the box
// owns it. The button texts are the format values themselves: formatAnzeigen compares with them
// and gewaehltesFormat returns them, so a changed label changes what is stored in ExportFormat.
QGroupBox* formatGruppe(QWidget* eltern, const char* name, QButtonGroup*& gruppe)
{
    auto* box = new QGroupBox(QStringLiteral("Ausgabeformat"), eltern);
    box->setObjectName(QString::fromLatin1(name));
    auto* l = new QHBoxLayout(box);
    gruppe = new QButtonGroup(box);
    int nr = 0;
    for (const char* text : {"PDF", "RTF", "Html"}) {
        auto* r = new QRadioButton(QString::fromLatin1(text), box);
        r->setObjectName(QString::fromLatin1(name) + QString::number(nr));
        gruppe->addButton(r, nr++);
        l->addWidget(r);
    }
    l->addStretch();
    return box;
}

} // namespace

// Deletes the files directly inside the folder and returns how many were really removed. It does
// not go into subfolders, and a missing folder gives 0.
int tmpOrdnerLeeren(const QString& ordner)
{
    const QFileInfo info(ordner);
    // A TMP that is a link may point anywhere: it is left as it is.
    if (info.isSymLink() || !info.isDir())
        return 0;
    int geloescht = 0;
    // Hidden entries are asked for explicitly because they are left out otherwise; the System flag
    // also brings in links whose target no longer exists.
    const QFileInfoList eintraege =
        QDir(ordner).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& e : eintraege) {
        // A link is removed itself, never what it points to; folders stay.
        if (!e.isSymLink() && !e.isFile())
            continue;
        if (QFile::remove(e.absoluteFilePath()))
            ++geloescht;
    }
    return geloescht;
}

// --- Creation --------------------------------------------------------------------

TFrmRaveSettingForm::TFrmRaveSettingForm(TRavePrintDialog& Dialog, QWidget* parent)
    : QDialog(parent)
    , m_dialog(Dialog)
    , m_dokumentSpalten(kDokumentSpalten)
    , m_jobSpalten(kJobSpalten)
{
    setObjectName(QStringLiteral("FrmRaveSettingForm"));
    setWindowTitle(QStringLiteral("Berichte & Dokumente"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setMinimumSize(400, 375);
    IL_Symbole = symboleZeichnen();
    aufbauen();

    // Hidden until _Objekt_Anzeigen meets a report whose ExterneDokumente is "J".
    AdvOfficeCBox_MitDeckBlattDrucken->hide();
    resize(kBreite, kHoehe);
    AdvOP_Main->setCurrentWidget(AdvOP_Druck);
    // Filling an empty combo box moves its index to the first entry and raises the change signal.
    // The handler returns early as long as no report is shown, so no settings object is touched
    // here.
    cbxPrinter->addItems(druckerAuskunft().drucker());
    setWindowTitle(QStringLiteral("Ausgabe von Berichte / Dokumente (V. %1)").arg(m_dialog.Version(), 0, 'f', 2));
    // The fax device is not available on this platform.
    m_faxMoeglich = false;
    m_modus = 0;
    // Only a starting value: anzeigenVorbereiten sets the tick again, depending on whether
    // OnBeforeDokToDMS is assigned.
    AdvOfficeCBox_Kopie_DMS->setChecked(true);
    // This list is the complete store of documents filled by OnGetDokumente. The user sees and
    // edits LV_Dokumente_Extern, and the changes are copied back here.
    LV_Dokumente_Intern->hide();
    AdvEDI_ProgressBar->hide();
    // A range of 0 to 0 makes Qt show a busy bar without a percentage. ediNachrichtErstellen sets
    // real limits after the first message was made.
    AdvEDI_ProgressBar->setRange(0, 0);
    AdvEDI_ProgressBar->setValue(0);
    // Has to follow resize, because rect() supplies half the window size. For 1250 x 475 its
    // centre is (624, 237); on a free area of 1920 x 1080 starting at 0, 0 with centre (959, 539)
    // the window moves to (335, 302).
    if (const QScreen* schirm = screen())
        move(schirm->availableGeometry().center() - rect().center());
}

TFrmRaveSettingForm::~TFrmRaveSettingForm()
{
    // Hidden here, while this object is whole, the focused editor still hands
    // over its text; once hidden, no child signal may reach this object, since
    // the base classes would deliver it after this destructor has run.
    hide();
    for (QObject* kind : findChildren<QObject*>())
        QObject::disconnect(kind, nullptr, this, nullptr);
    tmpLeeren();
    // A row still being edited is posted before the transactions are committed, or its change
    // would not be part of the commit. Errors are caught and logged, since an exception leaving a
    // destructor would end the program.
    try {
        if (m_projDaten && (m_projDaten->state() == db::DataSet::State::Edit
                            || m_projDaten->state() == db::DataSet::State::Insert))
            m_projDaten->post();
    } catch (const std::exception& e) {
        m_dialog._Protokoll(QStringLiteral("TFrmRaveSettingForm.Destroy(): Fehler: \r\n") + QString::fromUtf8(e.what()),
                            true);
    }
    // Each commit has its own try block, so a failure in the first does not keep the second from
    // running.
    for (auto* t : {IBTransRaveProjData.get(), IBTransFormular.get()}) {
        try {
            if (t && t->isActive())
                t->commit();
        } catch (const std::exception& e) {
            m_dialog._Protokoll(QStringLiteral("TFrmRaveSettingForm.Destroy(): Commit: Fehler: \r\n")
                                    + QString::fromUtf8(e.what()),
                                true);
        }
    }
    // The data set was created with a plain pointer to IBTransRaveProjData, so it is released
    // while that transaction still exists.
    m_projDaten.reset();
    for (const QString& datei : std::as_const(m_tempDateien))
        if (QFileInfo::exists(datei))
            QFile::remove(datei);
}

// Creates the complete widget tree and its connections. The three areas come from their own
// methods and go into the splitter in the order reports, output, documents; anzeigenVorbereiten
// relies on that order when it hides the last splitter handle.
void TFrmRaveSettingForm::aufbauen()
{
    auto* haupt = new QVBoxLayout(this);
    haupt->setContentsMargins(0, 0, 0, 0);
    haupt->setSpacing(0);

    IP_Main = new TInfoPanel(this);
    IP_Main->setObjectName(QStringLiteral("IP_Main"));
    IP_Main->ApplyPanelTypPreset(ptHeadLinePanel);
    IP_Main->setTitle(kTitelMain);
    IP_Main->setMinimumHeight(44);
    auto* mainLayout = new QHBoxLayout(IP_Main);
    // "Historie" stays 11 pixels from the title area's right edge.
    mainLayout->setContentsMargins(0, 6, 11, 6);
    mainLayout->addStretch();
    AdvGlowBtn_Historie = knopf(IP_Main, "AdvGlowBtn_Historie", QStringLiteral("Historie"));
    mainLayout->addWidget(AdvGlowBtn_Historie);
    haupt->addWidget(IP_Main);

    AdvOP_Main = new QTabWidget(this);
    AdvOP_Main->setObjectName(QStringLiteral("AdvOP_Main"));
    AdvOP_Druck = new QWidget(AdvOP_Main);
    AdvOP_Druck->setObjectName(QStringLiteral("AdvOP_Druck"));
    auto* druckLayout = new QHBoxLayout(AdvOP_Druck);
    druckLayout->setContentsMargins(4, 4, 4, 4);
    SplitterDokumente = new QSplitter(AdvOP_Druck);
    SplitterDokumente->setObjectName(QStringLiteral("SplitterDokumente"));
    SplitterDokumente->setChildrenCollapsible(false);
    SplitterDokumente->addWidget(berichteBereich());
    SplitterDokumente->addWidget(ausgabeBereich());
    SplitterDokumente->addWidget(dokumenteBereich());
    // Extra width is shared between reports and output at about 2 to 3, while the factor 0 keeps
    // the documents area at its width as long as the others can grow.
    SplitterDokumente->setStretchFactor(0, 2);
    SplitterDokumente->setStretchFactor(1, 3);
    SplitterDokumente->setStretchFactor(2, 0);
    druckLayout->addWidget(SplitterDokumente);
    AdvOP_Main->addTab(AdvOP_Druck, QStringLiteral("Drucker .. Fax"));
    AdvOP_EDI = ediSeite();
    AdvOP_Main->addTab(AdvOP_EDI, QStringLiteral("Ausgabe nach EDI"));
    haupt->addWidget(AdvOP_Main, 1);

    lReportInfo = new QLabel(this);
    lReportInfo->setObjectName(QStringLiteral("lReportInfo"));
    lReportInfo->setContentsMargins(6, 3, 6, 3);
    lReportInfo->setFrameShape(QFrame::StyledPanel);
    lReportInfo->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto* reportAendern = new QAction(QStringLiteral("Report ändern"), lReportInfo);
    reportAendern->setObjectName(QStringLiteral("mnuReportAendern"));
    lReportInfo->addAction(reportAendern);
    // A QLabel has no signal for a double click, so eventFilter catches it and opens the report
    // definition, the same as the context menu entry.
    lReportInfo->installEventFilter(this);
    connect(reportAendern, &QAction::triggered, this, &TFrmRaveSettingForm::ReportAendernClick);
    haupt->addWidget(lReportInfo);

    // The form number is looked up anew at each click, because FormularKlassenName may be set
    // after the window was built. It is 0 when no form is found.
    connect(AdvGlowBtn_Historie, &QPushButton::clicked, this, [this] {
        if (m_dialog.OnHistorieShow)
            m_dialog.OnHistorieShow(AdvGlowBtn_Historie, formularNummer(), SatzID);
    });
}

QWidget* TFrmRaveSettingForm::berichteBereich()
{
    IP_Berichte = bereich(this, "IP_Berichte", QStringLiteral("Berichte"));
    auto* l = new QHBoxLayout(IP_Berichte);
    l->setContentsMargins(4, 4, 4, 4);
    CheckListBox = new QListWidget(IP_Berichte);
    CheckListBox->setObjectName(QStringLiteral("CheckListBox"));
    CheckListBox->setDragDropMode(QAbstractItemView::DropOnly);
    // Drag and drop events of an item view arrive at its viewport, not at the list itself. A
    // filter on CheckListBox would not see them.
    CheckListBox->viewport()->installEventFilter(this);
    l->addWidget(CheckListBox, 1);

    auto* knoepfe = new QVBoxLayout;
    AdvGlowBtn_EinzelDruck = knopf(IP_Berichte, "AdvGlowBtn_EinzelDruck", QStringLiteral("Einzel\nDruck"));
    AdvGlowBtn_DruckJob = knopf(IP_Berichte, "AdvGlowBtn_DruckJob", QStringLiteral("Druck\nJob"));
    AdvGlowBtn_DruckServer = knopf(IP_Berichte, "AdvGlowBtn_DruckServer", QStringLiteral("Druck\nServer"));
    AdvGlowButton5 = knopf(IP_Berichte, "AdvGlowButton5", QStringLiteral("Alle"));
    AdvGlowButton6 = knopf(IP_Berichte, "AdvGlowButton6", QStringLiteral("Keine"));
    AdvGlowBtn_Vorschau = knopf(IP_Berichte, "AdvGlowBtn_Vorschau", QStringLiteral("Vorschau"));
    for (QPushButton* b : {AdvGlowBtn_EinzelDruck, AdvGlowBtn_DruckJob, AdvGlowBtn_DruckServer})
        knoepfe->addWidget(b);
    knoepfe->addSpacing(12);
    knoepfe->addWidget(AdvGlowButton5);
    knoepfe->addWidget(AdvGlowButton6);
    knoepfe->addStretch();
    knoepfe->addWidget(AdvGlowBtn_Vorschau);
    l->addLayout(knoepfe);

    connect(CheckListBox, &QListWidget::currentItemChanged, this,
            [this](QListWidgetItem* zeile) { zeileAuswaehlen(zeile); });
    // This signal also comes when code changes a line, so the m_laden check keeps filling the list
    // from writing into settings objects. A tick by the user goes into Ausgeben at once and then
    // decides whether output can be started.
    connect(CheckListBox, &QListWidget::itemChanged, this, [this](QListWidgetItem* zeile) {
        if (m_laden)
            return;
        // UserRole holds the address of the settings object as a number. The window does not own
        // the object, so the list passed to Execute has to outlive the lines shown here.
        if (auto* o = reinterpret_cast<TRaveReportSettingsObject*>(zeile->data(Qt::UserRole).value<quintptr>()))
            o->Ausgeben = zeile->checkState() == Qt::Checked;
        okFreigeben();
    });
    connect(AdvGlowBtn_EinzelDruck, &QPushButton::clicked, this, [this] { modusKnopfClick(0); });
    connect(AdvGlowBtn_DruckJob, &QPushButton::clicked, this, [this] { modusKnopfClick(1); });
    connect(AdvGlowBtn_DruckServer, &QPushButton::clicked, this, [this] { modusKnopfClick(2); });
    connect(AdvGlowButton5, &QPushButton::clicked, this, [this] { alleSetzen(true); });
    connect(AdvGlowButton6, &QPushButton::clicked, this, [this] { alleSetzen(false); });
    connect(AdvGlowBtn_Vorschau, &QPushButton::clicked, this, &TFrmRaveSettingForm::AdvGlowBtn_VorschauClick);
    return IP_Berichte;
}

QWidget* TFrmRaveSettingForm::ausgabeBereich()
{
    IP_Ausgabe = bereich(this, "IP_Ausgabe", QStringLiteral("Ausgabe"));
    auto* l = new QVBoxLayout(IP_Ausgabe);
    l->setContentsMargins(4, 4, 4, 4);

    auto* oben = new QHBoxLayout;
    Image_Symbol = new QLabel(IP_Ausgabe);
    Image_Symbol->setObjectName(QStringLiteral("Image_Symbol"));
    Image_Symbol->setFixedSize(32, 32);
    oben->addWidget(Image_Symbol);
    oben->addStretch();
    AdvGlowBtn_OK = knopf(IP_Ausgabe, "AdvGlowBtn_OK", QStringLiteral("Ausgabe starten"));
    AdvGlowBtn_DruckJob_Preview =
        knopf(IP_Ausgabe, "AdvGlowBtn_DruckJob_Preview", QStringLiteral("Dokumente"),
              QStringLiteral("Druck-Job: Nur Dokumente erzeugen"));
    AdvGlowBtn_Abbrechen = knopf(IP_Ausgabe, "AdvGlowBtn_Abbrechen", QStringLiteral("Schließen"),
                                 QStringLiteral("Ausgabe-Dialog schließen [ESC]"));
    oben->addWidget(AdvGlowBtn_OK);
    oben->addWidget(AdvGlowBtn_DruckJob_Preview);
    oben->addWidget(AdvGlowBtn_Abbrechen);
    l->addLayout(oben);

    AdvOP_Ausgabe = new QTabWidget(IP_Ausgabe);
    AdvOP_Ausgabe->setObjectName(QStringLiteral("AdvOP_Ausgabe"));
    // Adds an empty page and returns it. The calls below have to keep the order of the Seite
    // values, since page indexes are compared with them and used to pick the symbol.
    const auto seite = [this](const char* name, const QString& text) {
        auto* w = new QWidget(AdvOP_Ausgabe);
        w->setObjectName(QString::fromLatin1(name));
        AdvOP_Ausgabe->addTab(w, text);
        return w;
    };
    AdvOP_Drucker = seite("AdvOP_Drucker", QStringLiteral("Drucker"));
    AdvOP_Datei = seite("AdvOP_Datei", QStringLiteral("Dokument"));
    AdvOP_EMail = seite("AdvOP_EMail", QStringLiteral("E-Mail"));
    AdvOP_Fax = seite("AdvOP_Fax", QStringLiteral("Fax"));
    AdvOP_DruckJob = seite("AdvOP_DruckJob", QStringLiteral("Druck-Job"));

    // Page "Drucker"
    auto* f = new QFormLayout(AdvOP_Drucker);
    cbxPrinter = new QComboBox(AdvOP_Drucker);
    cbxPrinter->setObjectName(QStringLiteral("cbxPrinter"));
    spKopien = new QSpinBox(AdvOP_Drucker);
    spKopien->setObjectName(QStringLiteral("spKopien"));
    spKopien->setRange(0, 999);
    cbxSchacht = new QComboBox(AdvOP_Drucker);
    cbxSchacht->setObjectName(QStringLiteral("cbxSchacht"));
    AdvGlowButton1 = knopf(AdvOP_Drucker, "AdvGlowButton1", QStringLiteral("Druckereinstellung"));
    AdvGlowBtn_Einstellung_Speichern_Drucker =
        knopf(AdvOP_Drucker, "AdvGlowBtn_Einstellung_Speichern_Drucker", QStringLiteral("Speichern"));
    f->addRow(QStringLiteral("Drucker"), cbxPrinter);
    f->addRow(QStringLiteral("Anzahl Exemplare"), spKopien);
    f->addRow(QStringLiteral("Druckerschacht"), cbxSchacht);
    auto* druckerKnoepfe = new QHBoxLayout;
    druckerKnoepfe->addWidget(AdvGlowButton1);
    druckerKnoepfe->addStretch();
    druckerKnoepfe->addWidget(AdvGlowBtn_Einstellung_Speichern_Drucker);
    f->addRow(druckerKnoepfe);

    // Page "Dokument"
    f = new QFormLayout(AdvOP_Datei);
    edDatei = new QLineEdit(AdvOP_Datei);
    edDatei->setObjectName(QStringLiteral("edDatei"));
    AdvGlowButton2 = new QToolButton(AdvOP_Datei);
    AdvGlowButton2->setObjectName(QStringLiteral("AdvGlowButton2"));
    AdvGlowButton2->setText(QStringLiteral("…"));
    AdvGlowButton2->setToolTip(QStringLiteral("Verzeichnis auswählen"));
    auto* dateiZeile = new QHBoxLayout;
    dateiZeile->addWidget(edDatei, 1);
    dateiZeile->addWidget(AdvGlowButton2);
    f->addRow(QStringLiteral("Dokument"), dateiZeile);
    AdvORG_AF_Datei = formatGruppe(AdvOP_Datei, "AdvORG_AF_Datei", m_formatDatei);
    f->addRow(AdvORG_AF_Datei);
    AdvGlowBtn_Einstellung_Speichern_Dokument =
        knopf(AdvOP_Datei, "AdvGlowBtn_Einstellung_Speichern_Dokument", QStringLiteral("Speichern"));
    rechtsBuendig(f, AdvGlowBtn_Einstellung_Speichern_Dokument);

    // Page "E-Mail"
    f = new QFormLayout(AdvOP_EMail);
    cbxEMailAdrs = new QComboBox(AdvOP_EMail);
    cbxEMailAdrs->setObjectName(QStringLiteral("cbxEMailAdrs"));
    edEMailAdr = new QLineEdit(AdvOP_EMail);
    edEMailAdr->setObjectName(QStringLiteral("edEMailAdr"));
    f->addRow(cbxEMailAdrs);
    f->addRow(QStringLiteral("E-Mail-Adresse"), edEMailAdr);
    AdvORG_AF_EMail = formatGruppe(AdvOP_EMail, "AdvORG_AF_EMail", m_formatEMail);
    f->addRow(AdvORG_AF_EMail);
    AdvGlowBtn_Einstellung_Speichern_EMail =
        knopf(AdvOP_EMail, "AdvGlowBtn_Einstellung_Speichern_EMail", QStringLiteral("Speichern"));
    rechtsBuendig(f, AdvGlowBtn_Einstellung_Speichern_EMail);

    // Page "Fax"
    f = new QFormLayout(AdvOP_Fax);
    cbxFaxNrs = new QComboBox(AdvOP_Fax);
    cbxFaxNrs->setObjectName(QStringLiteral("cbxFaxNrs"));
    edFaxNr = new QLineEdit(AdvOP_Fax);
    edFaxNr->setObjectName(QStringLiteral("edFaxNr"));
    edFaxEmpfName = new QLineEdit(AdvOP_Fax);
    edFaxEmpfName->setObjectName(QStringLiteral("edFaxEmpfName"));
    lFaxTypAnzeige = new QLabel(AdvOP_Fax);
    lFaxTypAnzeige->setObjectName(QStringLiteral("lFaxTypAnzeige"));
    f->addRow(cbxFaxNrs);
    f->addRow(QStringLiteral("Fax-Nummer"), edFaxNr);
    f->addRow(QStringLiteral("Fax-Empfänger"), edFaxEmpfName);
    f->addRow(lFaxTypAnzeige);
    AdvGlowBtn_Einstellung_Speichern_Fax =
        knopf(AdvOP_Fax, "AdvGlowBtn_Einstellung_Speichern_Fax", QStringLiteral("Speichern"));
    rechtsBuendig(f, AdvGlowBtn_Einstellung_Speichern_Fax);

    // Fields keep a readable width on a wide window.
    for (QWidget* w : std::initializer_list<QWidget*>{cbxPrinter, cbxSchacht, cbxEMailAdrs, edEMailAdr, cbxFaxNrs, edFaxNr,
                                                      edFaxEmpfName})
        w->setMaximumWidth(480);
    spKopien->setMaximumWidth(100);
    edDatei->setMaximumWidth(640);

    // Page "Druck-Job"
    auto* jobLayout = new QVBoxLayout(AdvOP_DruckJob);
    AdvLV_DruckJobFiles = liste(AdvOP_DruckJob, "AdvLV_DruckJobFiles", {QStringLiteral("Dokument")});
    AdvLV_DruckJobFiles->setSelectionMode(QAbstractItemView::ExtendedSelection);
    AdvLV_DruckJobFiles->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto* jobOeffnen = new QAction(QStringLiteral("Öffnen"), AdvLV_DruckJobFiles);
    auto* jobLoeschen = new QAction(QStringLiteral("Löschen"), AdvLV_DruckJobFiles);
    AdvLV_DruckJobFiles->addActions({jobOeffnen, jobLoeschen});
    jobLayout->addWidget(AdvLV_DruckJobFiles);
    l->addWidget(AdvOP_Ausgabe, 1);

    AdvOfficeCBox_Kopie_DMS = new QCheckBox(
        QStringLiteral("Kopie der Ausgabe als PDF-Dokument zur Archivierung an das DMS bereitstellen"), IP_Ausgabe);
    AdvOfficeCBox_Kopie_DMS->setObjectName(QStringLiteral("AdvOfficeCBox_Kopie_DMS"));
    l->addWidget(AdvOfficeCBox_Kopie_DMS);

    connect(AdvGlowBtn_OK, &QPushButton::clicked, this, &TFrmRaveSettingForm::AdvGlowBtn_OKClick);
    connect(AdvGlowBtn_Abbrechen, &QPushButton::clicked, this, &QDialog::reject);
    connect(AdvGlowBtn_DruckJob_Preview, &QPushButton::clicked, this, [this] {
        if (AdvOP_Ausgabe->isTabVisible(SeiteDruckJob))
            AdvOP_Ausgabe->setCurrentIndex(SeiteDruckJob);
        _Drucken_Im_Dialog(false);
    });
    // tabBarClicked comes from the mouse only, not from setCurrentIndex. So a click changes the
    // output kind of the report, while showing another report merely switches the page and leaves
    // its flags alone.
    connect(AdvOP_Ausgabe->tabBar(), &QTabBar::tabBarClicked, this, &TFrmRaveSettingForm::AdvOP_AusgabeTabClick);
    // Runs for page changes by the user and by code, as the symbol and the focus have to follow in
    // both cases.
    connect(AdvOP_Ausgabe, &QTabWidget::currentChanged, this, [this](int seite) {
        symbolZeigen();
        seiteFokussieren(seite);
    });

    // While a report is being shown the index moves by code; without this check the report would
    // be marked as changed just by being selected.
    connect(cbxPrinter, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (m_laden || !m_objekt)
            return;
        markieren();
        druckerWaehlen(i);
    });
    connect(spKopien, &QSpinBox::valueChanged, this, [this](int wert) {
        if (m_laden || !m_objekt)
            return;
        markieren();
        m_objekt->AnzahlKopien = wert;
    });
    // OutputBin counts from 1: the first tray has index 0 and is stored as 1, the same value
    // _Objekt_Anzeigen sets when it falls back to the first tray.
    connect(cbxSchacht, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (m_laden || !m_objekt)
            return;
        markieren();
        m_objekt->OutputBinStr = cbxSchacht->currentText();
        m_objekt->OutputBin = i + 1;
    });
    connect(AdvGlowButton1, &QPushButton::clicked, this, [this] {
        QPrinter drucker;
        if (!cbxPrinter->currentText().isEmpty())
            drucker.setPrinterName(cbxPrinter->currentText());
        // The spin box allows 0 copies but a printer needs at least one, so 0 is raised to 1 for
        // the dialog. The copy count is taken back only if the dialog is accepted, and setValue
        // then passes it on through the spin box's own handler.
        drucker.setCopyCount(qMax(1, spKopien->value()));
        QPrintDialog einstellung(&drucker, this);
        einstellung.setWindowTitle(QStringLiteral("Druckereinstellung"));
        if (prompts().execDialog(einstellung) == QDialog::Accepted)
            spKopien->setValue(drucker.copyCount());
    });

    // Typing marks the report as changed at once, but the text reaches ExportDatei only when the
    // edit is finished. Text set by code during loading does not count as a change.
    connect(edDatei, &QLineEdit::textChanged, this, [this] {
        if (!m_laden)
            markieren();
    });
    connect(edDatei, &QLineEdit::editingFinished, this, [this] {
        if (m_objekt)
            m_objekt->ExportDatei = edDatei->text();
    });
    connect(AdvGlowButton2, &QToolButton::clicked, this, [this] {
        const QString datei = prompts().saveFile(QStringLiteral("Zielverzeichnis & Datei auswählen"), edDatei->text(),
                                                 QStringLiteral("Alle Dateien|*.*"));
        if (datei.isEmpty())
            return;
        // setText does not raise editingFinished, so the chosen path is also written to the object
        // directly. An empty result means the user cancelled, and nothing changes.
        edDatei->setText(datei);
        if (m_objekt)
            m_objekt->ExportDatei = datei;
    });
    // idClicked comes only from user clicks, not from setChecked. The lambda keeps its own copy of
    // g, so FormatGruppeClick knows which of the two groups was used.
    for (QButtonGroup* g : {m_formatDatei, m_formatEMail})
        connect(g, &QButtonGroup::idClicked, this, [this, g] {
            if (!m_laden)
                FormatGruppeClick(g);
        });

    connect(edEMailAdr, &QLineEdit::textChanged, this, [this] {
        if (!m_laden)
            markieren();
    });
    connect(edEMailAdr, &QLineEdit::editingFinished, this, [this] {
        if (m_objekt)
            m_objekt->EMailEmpfaenger = edEMailAdr->text();
    });
    // Lines have the form "Name : Adresse"; the part behind the first colon goes into the edit,
    // trimmed. A line without a colon changes nothing. The recipient in the object follows when
    // _Drucken_Nach_Dialog_Schliessen reads the edit before output.
    connect(cbxEMailAdrs, &QComboBox::activated, this, [this] {
        const QString wahl = cbxEMailAdrs->currentText();
        const qsizetype doppelpunkt = wahl.indexOf(QLatin1Char(':'));
        if (doppelpunkt >= 0)
            edEMailAdr->setText(wahl.mid(doppelpunkt + 1).trimmed());
    });
    // Separators are dropped from the stored number while the edit keeps what was typed:
    // "0123/45-67 8" is stored as "012345678".
    connect(edFaxNr, &QLineEdit::editingFinished, this, [this] {
        if (m_objekt)
            m_objekt->FaxNr = edFaxNr->text().remove(QLatin1Char('-')).remove(QLatin1Char('/')).remove(QLatin1Char(' '));
    });
    connect(edFaxEmpfName, &QLineEdit::editingFinished, this, [this] {
        if (m_objekt)
            m_objekt->FaxEmpfName = edFaxEmpfName->text();
    });
    // Splits at the first colon: "Lager : 123" gives the name "Lager" and the number "123". A line
    // without a colon is taken as a bare number, and the recipient name is emptied so that no name
    // from an earlier choice stays with it.
    connect(cbxFaxNrs, &QComboBox::activated, this, [this] {
        const QString wahl = cbxFaxNrs->currentText();
        const qsizetype doppelpunkt = wahl.indexOf(QLatin1Char(':'));
        edFaxEmpfName->setText(doppelpunkt < 0 ? QString() : wahl.left(doppelpunkt).trimmed());
        edFaxNr->setText(doppelpunkt < 0 ? wahl.trimmed() : wahl.mid(doppelpunkt + 1).trimmed());
    });
    // All four buttons share one slot, which finds out from the current output page which values
    // to store.
    for (QPushButton* b : {AdvGlowBtn_Einstellung_Speichern_Drucker, AdvGlowBtn_Einstellung_Speichern_Dokument,
                           AdvGlowBtn_Einstellung_Speichern_EMail, AdvGlowBtn_Einstellung_Speichern_Fax})
        connect(b, &QPushButton::clicked, this, &TFrmRaveSettingForm::EinstellungSpeichernClick);

    // Opens each selected line, also after a double click on just one of them. The path sits at
    // the position given by entry 6 of m_jobSpalten, by default tree column 7, which has no header
    // of its own.
    const auto jobOeffnenAlle = [this] {
        for (QTreeWidgetItem* z : AdvLV_DruckJobFiles->selectedItems())
            _Datei_Ausfuehren(unterText(z, m_jobSpalten.value(6)), {}, 1);
    };
    connect(AdvLV_DruckJobFiles, &QTreeWidget::itemDoubleClicked, this, jobOeffnenAlle);
    connect(jobOeffnen, &QAction::triggered, this, jobOeffnenAlle);
    connect(jobLoeschen, &QAction::triggered, this, &TFrmRaveSettingForm::jobDateienLoeschen);
    return IP_Ausgabe;
}

QWidget* TFrmRaveSettingForm::dokumenteBereich()
{
    IP_Dokumente = bereich(this, "IP_Dokumente", QStringLiteral("Dokumente"));
    IP_Dokumente->setMinimumWidth(kDokumenteBreite);
    auto* l = new QVBoxLayout(IP_Dokumente);
    l->setContentsMargins(4, 4, 4, 4);
    const QStringList spalten{QStringLiteral("Dokument"), QStringLiteral("Drucken"), QStringLiteral("Report"),
                              QStringLiteral("Bereich")};
    LV_Dokumente_Extern = liste(IP_Dokumente, "LV_Dokumente_Extern", spalten);
    LV_Dokumente_Extern->setSelectionMode(QAbstractItemView::ExtendedSelection);
    LV_Dokumente_Extern->setDragEnabled(true);
    LV_Dokumente_Extern->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto* oeffnen = new QAction(QStringLiteral("Öffnen"), LV_Dokumente_Extern);
    auto* drucken = new QAction(QStringLiteral("Drucken"), LV_Dokumente_Extern);
    auto* alle = new QAction(QStringLiteral("Alles markieren"), LV_Dokumente_Extern);
    alle->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
    // Ctrl+A works only while this list has the focus. With a window-wide shortcut it would take
    // the key away from the text fields, where it selects the text.
    alle->setShortcutContext(Qt::WidgetShortcut);
    LV_Dokumente_Extern->addActions({oeffnen, drucken, alle});
    LV_Dokumente_Intern = liste(IP_Dokumente, "LV_Dokumente_Intern", spalten);
    l->addWidget(LV_Dokumente_Extern, 1);
    l->addWidget(LV_Dokumente_Intern);

    // The actions belong to the window and the tool buttons only refer to them, so enabling or
    // renaming an action changes its button as well.
    AL_Dokumente_Kombinieren = new QAction(QStringLiteral("Kombinieren"), this);
    AL_Dokumente_Kombinieren->setObjectName(QStringLiteral("AL_Dokumente_Kombinieren"));
    AL_Dokumente_Kombinieren->setToolTip(QStringLiteral("Kombinieren-Markieren setzen / aufheben"));
    AL_Dokumente_Ausgabe = new QAction(QStringLiteral("Ausgabe"), this);
    AL_Dokumente_Ausgabe->setObjectName(QStringLiteral("AL_Dokumente_Ausgabe"));
    AL_Dokumente_Ausgabe->setToolTip(QStringLiteral("Ausgabe / E-Mail-Anlage setzen / aufheben"));
    auto* knoepfe = new QHBoxLayout;
    AdvGlowBtn_Dokument_Oeffnen = knopf(IP_Dokumente, "AdvGlowBtn_Dokument_Oeffnen", QStringLiteral("Dokument öffnen"));
    knoepfe->addWidget(AdvGlowBtn_Dokument_Oeffnen);
    for (QAction* a : {AL_Dokumente_Kombinieren, AL_Dokumente_Ausgabe}) {
        auto* b = new QToolButton(IP_Dokumente);
        b->setObjectName(QStringLiteral("btn") + a->objectName());
        b->setDefaultAction(a);
        knoepfe->addWidget(b);
    }
    knoepfe->addStretch();
    l->addLayout(knoepfe);
    AdvOfficeCBox_MitDeckBlattDrucken = new QCheckBox(QStringLiteral("Mit Deckblatt drucken"), IP_Dokumente);
    AdvOfficeCBox_MitDeckBlattDrucken->setObjectName(QStringLiteral("AdvOfficeCBox_MitDeckBlattDrucken"));
    l->addWidget(AdvOfficeCBox_MitDeckBlattDrucken);

    // dokumenteGeaendert changes lines itself, and each change raises this signal again. The flag
    // breaks that circle and also keeps the handler quiet while the list is rebuilt.
    connect(LV_Dokumente_Extern, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* z) {
        if (!m_dokumenteAufbau)
            dokumenteGeaendert(z);
    });
    connect(LV_Dokumente_Extern, &QTreeWidget::itemDoubleClicked, this,
            [this] { dokumentOeffnen(LV_Dokumente_Extern, false); });
    connect(oeffnen, &QAction::triggered, this, [this] { dokumentOeffnen(LV_Dokumente_Extern, false); });
    connect(AdvGlowBtn_Dokument_Oeffnen, &QPushButton::clicked, this,
            [this] { dokumentOeffnen(LV_Dokumente_Extern, false); });
    connect(drucken, &QAction::triggered, this, [this] { dokumentOeffnen(LV_Dokumente_Extern, true); });
    connect(alle, &QAction::triggered, LV_Dokumente_Extern, &QTreeWidget::selectAll);
    connect(AL_Dokumente_Kombinieren, &QAction::triggered, this, &TFrmRaveSettingForm::dokumenteKombinieren);
    connect(AL_Dokumente_Ausgabe, &QAction::triggered, this, &TFrmRaveSettingForm::dokumenteAusgabe);
    // Stored as the text flag "J" or "N", which _Objekt_Anzeigen compares with when the report is
    // shown again. clicked is used since it does not come when code sets the tick.
    connect(AdvOfficeCBox_MitDeckBlattDrucken, &QCheckBox::clicked, this, [this](bool an) {
        if (m_objekt)
            m_objekt->MitDeckblattDrucken = an ? QStringLiteral("J") : QStringLiteral("N");
    });
    return IP_Dokumente;
}

// Builds the EDI page and returns it for aufbauen to add as a tab. The upper list offers the
// outputs with their EDI type in column 1, which is handed to the event; the lower one is filled
// by the program through OnEDI_GetHistorie.
QWidget* TFrmRaveSettingForm::ediSeite()
{
    auto* seite = new QWidget(this);
    seite->setObjectName(QStringLiteral("AdvOP_EDI"));
    auto* l = new QVBoxLayout(seite);
    AdvLV_EDI_Ausgabe = liste(seite, "AdvLV_EDI_Ausgabe", {QStringLiteral("Ausgabe"), QStringLiteral("EDI-Typ")});
    AdvEDI_ProgressBar = new QProgressBar(seite);
    AdvEDI_ProgressBar->setObjectName(QStringLiteral("AdvEDI_ProgressBar"));
    AdvGlowBtn_EDI_Nachricht = knopf(seite, "AdvGlowBtn_EDI_Nachricht", QStringLiteral("EDI-Nachricht erstellen"));
    AdvLV_EDI_Protokoll = liste(seite, "AdvLV_EDI_Protokoll",
                                {QStringLiteral("EDI-Typ"), QStringLiteral("Gesendet am"), QStringLiteral("Status")});
    AdvLV_EDI_Protokoll->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto* anzeigen = new QAction(QStringLiteral("Anzeigen"), AdvLV_EDI_Protokoll);
    auto* loeschen = new QAction(QStringLiteral("Löschen"), AdvLV_EDI_Protokoll);
    AdvLV_EDI_Protokoll->addActions({anzeigen, loeschen});
    AdvGlowBtn_EDI_Aktualisieren = knopf(seite, "AdvGlowBtn_EDI_Aktualisieren", QStringLiteral("Aktualisieren"));
    AdvGlowBtn_EDI_Loeschen = knopf(seite, "AdvGlowBtn_EDI_Loeschen", QStringLiteral("Löschen"));
    AdvOfficeCBox_EDI_ShowDeleted = new QCheckBox(QStringLiteral("Gelöschte\nanzeigen"), seite);
    AdvOfficeCBox_EDI_ShowDeleted->setObjectName(QStringLiteral("AdvOfficeCBox_EDI_ShowDeleted"));
    AdvGlowBtn_Abbrechen_EDI = knopf(seite, "AdvGlowBtn_Abbrechen_EDI", QStringLiteral("Schließen"));

    auto* oben = new QHBoxLayout;
    oben->addWidget(AdvLV_EDI_Ausgabe, 1);
    auto* obenRechts = new QVBoxLayout;
    obenRechts->addWidget(AdvGlowBtn_EDI_Nachricht);
    obenRechts->addWidget(AdvEDI_ProgressBar);
    obenRechts->addStretch();
    oben->addLayout(obenRechts);
    l->addLayout(oben, 1);
    auto* unten = new QHBoxLayout;
    unten->addWidget(AdvLV_EDI_Protokoll, 1);
    auto* untenRechts = new QVBoxLayout;
    untenRechts->addWidget(AdvGlowBtn_EDI_Aktualisieren);
    untenRechts->addWidget(AdvGlowBtn_EDI_Loeschen);
    untenRechts->addWidget(AdvOfficeCBox_EDI_ShowDeleted);
    untenRechts->addStretch();
    untenRechts->addWidget(AdvGlowBtn_Abbrechen_EDI);
    unten->addLayout(untenRechts);
    l->addLayout(unten, 1);

    // The handler gets the list, not the line, so it has to read the current line itself. Without
    // a current line it is not called.
    const auto zeigen = [this] {
        if (m_dialog.OnEDI_ShowEDI && AdvLV_EDI_Protokoll->currentItem())
            m_dialog.OnEDI_ShowEDI(m_dialog, AdvLV_EDI_Protokoll);
    };
    connect(AdvLV_EDI_Protokoll, &QTreeWidget::itemDoubleClicked, this, zeigen);
    connect(anzeigen, &QAction::triggered, this, zeigen);
    connect(loeschen, &QAction::triggered, this, &TFrmRaveSettingForm::ediLoeschen);
    connect(AdvGlowBtn_EDI_Loeschen, &QPushButton::clicked, this, &TFrmRaveSettingForm::ediLoeschen);
    connect(AdvGlowBtn_EDI_Aktualisieren, &QPushButton::clicked, this, &TFrmRaveSettingForm::ediProtokollLaden);
    connect(AdvOfficeCBox_EDI_ShowDeleted, &QCheckBox::clicked, this, &TFrmRaveSettingForm::ediProtokollLaden);
    connect(AdvGlowBtn_EDI_Nachricht, &QPushButton::clicked, this, &TFrmRaveSettingForm::ediNachrichtErstellen);
    connect(AdvGlowBtn_Abbrechen_EDI, &QPushButton::clicked, this, &QDialog::reject);
    return seite;
}

// --- Execute ---------------------------------------------------------------------

bool TFrmRaveSettingForm::Execute(TRavePrintDialog& Dialog, TRaveReportListe& Liste)
{
    Q_UNUSED(Dialog); // the window serves the component it was made for
    m_dialog._Protokoll(QStringLiteral("TFrmRaveSettingForm.Execute() Start: "));

    // Adding lines changes tick marks and the current line. With m_laden set, neither is written
    // to objects nor shows a report before the list is complete.
    m_laden = true;
    CheckListBox->clear();
    QListWidgetItem* erste = nullptr;
    for (const auto& objekt : Liste) {
        auto* zeile = new QListWidgetItem(objekt->ReportName, CheckListBox);
        zeile->setFlags(zeile->flags() | Qt::ItemIsUserCheckable);
        // The address is stored as a plain number because QVariant has no ready type for this
        // pointer; every reader casts it back the same way.
        zeile->setData(Qt::UserRole, QVariant::fromValue(reinterpret_cast<quintptr>(objekt.get())));
        zeile->setCheckState(objekt->Ausgeben ? Qt::Checked : Qt::Unchecked);
        // The first ticked report is the one shown at the start. If none is ticked the first line
        // is taken, and in an empty list the result stays null.
        if (!erste && objekt->Ausgeben)
            erste = zeile;
    }
    if (!erste)
        erste = CheckListBox->item(0);
    m_laden = false;
    // m_laden is already off, so the setCurrentItem below shows the report through
    // zeileAuswaehlen. The stored rows are opened before that, so they are ready once a report can
    // be edited.
    projektDatenOeffnen(Liste);
    if (erste)
        CheckListBox->setCurrentItem(erste);
    // With an empty list no selection signal has come. This call then still sets the title and the
    // mode buttons, as _Objekt_Anzeigen accepts null.
    _Objekt_Anzeigen(m_objekt);
    okFreigeben();

    // Choices of the e-mail and fax pages.
    const auto auswahl = [](QComboBox* box, const QStringList& zeilen) {
        box->clear();
        // Lines starting with "//" are explanations, such as the first line the component puts
        // into these lists. A list holding nothing else leaves the box empty, and it is hidden.
        for (const QString& zeile : zeilen)
            if (!zeile.startsWith(QLatin1String("//")))
                box->addItem(zeile);
        // Adding entries selects the first one; -1 takes that back, so no address looks chosen
        // before the user picks it.
        box->setCurrentIndex(-1);
        box->setVisible(box->count() > 0);
    };
    auswahl(cbxEMailAdrs, m_dialog.EMailAdrs);
    auswahl(cbxFaxNrs, m_dialog.FaxNrs);

    m_edi = m_dialog.EDI;
    AdvOP_Main->setTabVisible(AdvOP_Main->indexOf(AdvOP_EDI), m_edi);
    if (m_edi && m_dialog.OnEDI_GetAusgabeListe) {
        QStringList namen, typen, markiert;
        m_dialog.OnEDI_GetAusgabeListe(m_dialog, namen, typen, markiert);
        // Names and types are read by the same index, so their counts have to agree. The list of
        // marks may be shorter: value(i) then gives an empty text and the line stays unticked.
        if (namen.size() != typen.size()) {
            prompts().message(PromptKind::Error, QStringLiteral("Die EDI-Ausgabe-Liste enthält unterschiedliche Anzahl "
                                                                "an Ausgabeformen und EDI-Typen."));
        } else {
            static const QStringList ja{QStringLiteral("T"),   QStringLiteral("TRUE"), QStringLiteral("J"),
                                        QStringLiteral("JA"),  QStringLiteral("Y"),    QStringLiteral("YES"),
                                        QStringLiteral("1")};
            AdvLV_EDI_Ausgabe->clear();
            for (int i = 0; i < namen.size(); ++i) {
                auto* z = new QTreeWidgetItem(AdvLV_EDI_Ausgabe, {namen[i], typen[i]});
                // A single output is ticked in any case. Otherwise the mark decides, trimmed and
                // in upper case: " ja " becomes "JA" and ticks the line, "0" does not.
                const bool an = namen.size() == 1 || ja.contains(markiert.value(i).trimmed().toUpper());
                z->setCheckState(0, an ? Qt::Checked : Qt::Unchecked);
            }
            AdvOP_Main->setCurrentWidget(AdvOP_EDI);
        }
    }

    // Comes after the lists are filled, since it clicks a mode button and that can load documents
    // for the report already selected.
    anzeigenVorbereiten();
    // The progress window of the output that follows is made by the run
    // itself (TRavePrintDialog::Print), once.
    const bool ok = prompts().execDialog(*this) == QDialog::Accepted;
    m_dialog._Protokoll(QStringLiteral("TFrmRaveSettingForm.Execute() Ende: "));
    return ok;
}

void TFrmRaveSettingForm::anzeigenVorbereiten()
{
    symbolZeigen();
    // The program's own adjustments run before the states below are set, so what follows wins over
    // what the handler did to the same controls.
    if (m_dialog.OnDoDesignFormular)
        m_dialog.OnDoDesignFormular(this, this, QString());
    // Fax output needs the fax device, which this platform does not have.
    AdvOP_Ausgabe->setTabEnabled(SeiteFax, false);
    AdvGlowBtn_Historie->setEnabled(m_dialog.Historie);
    // Without a handler that takes the copy there is nothing to deliver it to, so the box is both
    // disabled and unticked; KopieDMS then answers false.
    const bool dms = bool(m_dialog.OnBeforeDokToDMS);
    AdvOfficeCBox_Kopie_DMS->setEnabled(dms);
    AdvOfficeCBox_Kopie_DMS->setChecked(dms);

    // The window starts in single print unless the handler asks for 1 and documents are available.
    // Any other value, such as 2, also ends in single print.
    int start = 0;
    bool startGesetzt = false;
    if (m_dialog.OnGetAusgabeArt) {
        m_dialog.OnGetAusgabeArt(this, start);
        startGesetzt = start == 0 || start == 1;
    }
    // Print jobs and the documents area make sense only if the program can supply documents, so
    // their controls all depend on this one event.
    const bool dokumente = bool(m_dialog.OnGetDokumente);
    AdvGlowBtn_DruckJob->setEnabled(dokumente);
    IP_Dokumente->setVisible(dokumente);
    AdvOP_Ausgabe->setTabVisible(SeiteDruckJob, dokumente);
    // Handle 2 lies to the left of the third widget, between output and documents. It would
    // otherwise remain as a bar without an area behind it.
    SplitterDokumente->handle(2)->setVisible(dokumente);
    AdvGlowBtn_DruckJob_Preview->setVisible(dokumente);
    if (dokumente)
        resize(kBreite, height());
    else
        resize(qMax(1000, width() - (kDokumenteBreite - 50)), height());
    // click() takes the same road as the user: modusKnopfClick sets the mode and in job mode also
    // loads the documents. A disabled button ignores click(), and the job button is enabled only
    // with documents.
    if (startGesetzt && start == 1 && dokumente)
        AdvGlowBtn_DruckJob->click();
    else
        AdvGlowBtn_EinzelDruck->click();
    CheckListBox->setFocus();
    if (m_edi) {
        resize(1200, 510);
        ediProtokollLaden();
    }
}

void TFrmRaveSettingForm::projektDatenOeffnen(const TRaveReportListe& Liste)
{
    // Without a connection m_projDaten stays empty. The window still works for output; saving
    // defaults then ends in its error message.
    if (!m_dialog.IBXDatabase)
        return;
    db::Connection* verbindung = m_dialog.IBXDatabase;
    // Both transactions: read committed, record version, no wait.
    IBTransRaveProjData = std::make_unique<db::Transaction>(verbindung);
    IBTransFormular = std::make_unique<db::Transaction>(verbindung);
    m_projDaten = std::make_unique<db::DataSet>(verbindung, IBTransRaveProjData.get());
    QVariantList nummern;
    for (const auto& o : Liste)
        nummern << o->Nummer;
    // Limits the rows to the reports in the list. setzen has to come before Text goes into the
    // SELECT, and the values are bound before the data set is opened.
    SQLInBedingung inListe(QStringLiteral("NR"));
    inListe.setzen(nummern);
    QStringList spalten, zuweisungen;
    // Both marks are replaced by the same name, so FAXNR becomes "FAXNR = :FAXNR". The names come
    // from the fixed table above and not from input, which is why they can be put into the SQL
    // text.
    for (const char* s : kProjDatenSpalten) {
        spalten << QString::fromLatin1(s);
        zuweisungen << QStringLiteral("%1 = :%1").arg(QLatin1String(s));
    }
    // NUMMER is read in addition to the editable columns because locate searches for it. It is not
    // among the columns written, so the update does not change the key.
    m_projDaten->setSelectSql(QStringLiteral("SELECT NUMMER, %1 FROM REPORTLISTE WHERE NUMMER%2")
                                  .arg(spalten.join(QStringLiteral(", ")), inListe.Text));
    m_projDaten->setModifySql(QStringLiteral("UPDATE REPORTLISTE SET %1 WHERE NUMMER = :OLD_NUMMER")
                                  .arg(zuweisungen.join(QStringLiteral(", "))));
    // A failure is logged and does not stop the window. EinstellungSpeichernClick later checks
    // whether the data set is active.
    try {
        IBTransRaveProjData->start();
        inListe.binden(*m_projDaten);
        m_projDaten->open();
    } catch (const std::exception& e) {
        m_dialog._Protokoll(QStringLiteral("TFrmRaveSettingForm.Execute() qryGetRaveProjData: Fehler: \r\n")
                                + QString::fromUtf8(e.what()),
                            true);
    }
}

// --- Showing an object ----------------------------------------------------------------

void TFrmRaveSettingForm::_Objekt_Anzeigen(TRaveReportSettingsObject* Objekt)
{
    m_objekt = Objekt;
    // Without a report the fields keep their contents; only the title and the mode buttons are
    // brought up to date.
    if (!Objekt) {
        _Ausgabemodus_Setzen(m_modus);
        return;
    }
    TRaveReportSettingsObject& o = *Objekt;
    // The former state is remembered and put back at the end instead of simply clearing the flag,
    // so a caller that is itself loading stays protected.
    const bool vorher = m_laden;
    m_laden = true;

    spKopien->setValue(o.AnzahlKopien);

    int seite = -1;
    // Later checks override earlier ones, so fax wins over e-mail, e-mail over file and file over
    // printer. A report with Print and EMail both set opens on the e-mail page.
    if (o.Print)
        seite = SeiteDrucker;
    if (o.Datei)
        seite = SeiteDatei;
    if (o.EMail)
        seite = SeiteEMail;
    if (o.Fax)
        seite = SeiteFax;
    // A report without any output kind is set to the printer, in the object too and not only on
    // screen. One with only Preview set keeps seite at -1, and the current page stays.
    if (!o.Print && !o.Preview && !o.Datei && !o.EMail && !o.Fax) {
        o.Print = true;
        seite = SeiteDrucker;
    }
    if (seite >= 0)
        AdvOP_Ausgabe->setCurrentIndex(seite);

    AdvOfficeCBox_MitDeckBlattDrucken->setVisible(false);
    AdvOfficeCBox_MitDeckBlattDrucken->setChecked(true);
    if (o.ExterneDokumente == QLatin1String("J")) {
        AdvOfficeCBox_MitDeckBlattDrucken->setVisible(true);
        AdvOfficeCBox_MitDeckBlattDrucken->setChecked(o.MitDeckblattDrucken == QLatin1String("J"));
    }

    // A stored printer that is not installed gives way to the default printer.
    int drucker = o.DruckerName.isEmpty() ? -1 : cbxPrinter->findText(o.DruckerName, Qt::MatchExactly);
    // Tries the default printer, then the first in the list; without any printer the index stays
    // -1. The object is marked as changed because its stored printer is being replaced.
    if (drucker < 0) {
        drucker = cbxPrinter->findText(druckerAuskunft().standardDrucker(), Qt::MatchExactly);
        if (drucker < 0 && cbxPrinter->count() > 0)
            drucker = 0;
        o.Geaendert = true;
    }
    cbxPrinter->setCurrentIndex(drucker);
    // Called directly, since the combo box handler is blocked by m_laden. It also has to run
    // before the tray search below, because the trays in the box depend on the printer.
    druckerWaehlen(drucker);
    const int schacht = cbxSchacht->findText(o.OutputBinStr.trimmed(), Qt::MatchFixedString);
    cbxSchacht->setCurrentIndex(o.OutputBinStr.trimmed().isEmpty() ? -1 : schacht);
    // An empty or unknown tray name leaves the box without a choice. The first tray is then taken
    // and written to the object as number 1, so name and number belong together. A printer without
    // trays leaves both as they were.
    if (cbxSchacht->currentText().trimmed().isEmpty() && cbxSchacht->count() > 0) {
        cbxSchacht->setCurrentIndex(0);
        o.OutputBinStr = cbxSchacht->currentText();
        o.OutputBin = 1;
    }

    // An empty format shows as PDF on both pages; the object's own ExportFormat is not filled by
    // this.
    const QString format = o.ExportFormat.trimmed().isEmpty() ? QStringLiteral("PDF") : o.ExportFormat.trimmed();
    formatAnzeigen(m_formatDatei, format);
    formatAnzeigen(m_formatEMail, format);
    edDatei->setText(TRavePrintDialog::_Dateiendung_Setzen(o.ExportDatei, o.ExportFormat));

    edEMailAdr->setText(o.EMailEmpfaenger);
    lFaxTypAnzeige->setText(QStringLiteral("(Faxversand erfolgt über ") + m_dialog.CurrentUserFaxTyp
                            + QLatin1Char(')'));
    edFaxNr->setText(o.FaxNr);
    edFaxEmpfName->setText(o.FaxEmpfName);

    QString titel = kTitelMain;
    if (!m_dialog.BereichName.trimmed().isEmpty())
        titel += QStringLiteral(" (") + m_dialog.BereichName.trimmed() + QLatin1Char(' ')
                 + m_dialog.BereichNummer.trimmed() + QLatin1Char(')');
    IP_Main->setTitle(titel);
    m_dialog._Protokoll(QStringLiteral("IP_Main.Title: ") + titel);

    // The area title contains the report name, so it has to be set again although the mode is the
    // same.
    _Ausgabemodus_Setzen(m_modus);

    lReportInfo->setText(QStringLiteral("Report: ") + o.Report + QStringLiteral("  Projektdatei: ") + o.ReportDatei);
    lReportInfo->setToolTip(QStringLiteral("Verzeichnis: ") + m_dialog.ReportDir + QStringLiteral("\r\nReportgruppe: ")
                            + m_dialog.ReportGruppe + QStringLiteral("\r\nReportuntergruppe: ")
                            + m_dialog.ReportUntergruppe);
    m_laden = vorher;
}

void TFrmRaveSettingForm::_Ausgabemodus_Setzen(int Modus)
{
    // Stores the mode and shows it in the title and by the bold button. The text index is limited
    // to 0 to 2, so a value outside picks the nearest text instead of reading past the array; the
    // stored mode itself is not limited.
    m_modus = Modus;
    static const char* const namen[] = {"   -> Einzel-Druck", "   -> Druck-Job", "   -> Druck-Server"};
    const QString bericht =
        m_objekt ? QStringLiteral("Ausgabe Bericht: ") + m_objekt->ReportName : QStringLiteral("Ausgabe Bericht");
    IP_Ausgabe->setTitle(bericht + QLatin1String(namen[qBound(0, Modus, 2)]));
    AdvGlowBtn_DruckJob_Preview->setEnabled(Modus == 1);
    const QPushButton* knoepfe[] = {AdvGlowBtn_EinzelDruck, AdvGlowBtn_DruckJob, AdvGlowBtn_DruckServer};
    for (int i = 0; i < 3; ++i) {
        auto* b = const_cast<QPushButton*>(knoepfe[i]);
        QFont f = b->font();
        f.setBold(i == Modus);
        b->setFont(f);
    }
}

void TFrmRaveSettingForm::modusKnopfClick(int Modus)
{
    // The mode is set before anything else is checked, so choosing the print server leaves the
    // window in mode 2 and AdvGlowBtn_OKClick refuses to start there.
    _Ausgabemodus_Setzen(Modus);
    if (Modus == 2) {
        // Nothing stands behind the print server: say so instead of printing nothing.
        prompts().message(PromptKind::Information, kDruckServerText);
        return;
    }
    if (Modus != 1 || !m_dialog.OnGetDokumente)
        return;
    // Back to the default positions first, since the handler may have changed them on an earlier
    // click and may set only some of them now.
    m_dokumentSpalten = kDokumentSpalten;
    // The event takes a reference to a QObject pointer, so a local variable of that type is
    // needed. If the handler changes the pointer, the member keeps its list.
    QObject* intern = LV_Dokumente_Intern;
    m_dialog.OnGetDokumente(this, intern, m_dokumentSpalten);
    // The handler may have given the hidden list other columns. Titles, widths and icon size are
    // copied so that the visible list matches the cloned lines it receives next.
    LV_Dokumente_Extern->setHeaderLabels([this] {
        QStringList t;
        const QTreeWidgetItem* kopf = LV_Dokumente_Intern->headerItem();
        for (int i = 0; i < kopf->columnCount(); ++i)
            t << kopf->text(i);
        return t;
    }());
    for (int i = 0; i < LV_Dokumente_Intern->columnCount(); ++i)
        LV_Dokumente_Extern->setColumnWidth(i, LV_Dokumente_Intern->columnWidth(i));
    LV_Dokumente_Extern->setIconSize(LV_Dokumente_Intern->iconSize());
    dokumenteNeuAufbauen();
}

void TFrmRaveSettingForm::symbolZeigen()
{
    // value() gives an empty picture for an index outside the list, such as -1 when there is no
    // page.
    Image_Symbol->setPixmap(IL_Symbole.value(AdvOP_Ausgabe->currentIndex()));
}

void TFrmRaveSettingForm::seiteFokussieren(int Seite)
{
    switch (Seite) {
    case SeiteDrucker:
        cbxPrinter->setFocus();
        break;
    case SeiteDatei:
        edDatei->setFocus();
        // The whole path is selected so that typing replaces it at once.
        edDatei->selectAll();
        break;
    case SeiteEMail:
        edEMailAdr->setFocus();
        break;
    case SeiteFax:
        edFaxEmpfName->setFocus();
        break;
    default:
        break;
    }
}

// --- Reports ---------------------------------------------------------------------------

void TFrmRaveSettingForm::markieren()
{
    if (m_objekt && !m_laden)
        m_objekt->Geaendert = true;
}

void TFrmRaveSettingForm::okFreigeben()
{
    // Output needs at least one ticked report. The tick marks in the list are read, not the
    // objects, so this also works for lines without one.
    bool eine = false;
    for (int i = 0; i < CheckListBox->count(); ++i)
        eine = eine || CheckListBox->item(i)->checkState() == Qt::Checked;
    AdvGlowBtn_OK->setEnabled(eine);
}

void TFrmRaveSettingForm::alleSetzen(bool an)
{
    // Blocks the handler of the list, which would count all lines again after each change. For
    // that reason Ausgeben is written here directly.
    m_laden = true;
    for (int i = 0; i < CheckListBox->count(); ++i) {
        QListWidgetItem* zeile = CheckListBox->item(i);
        zeile->setCheckState(an ? Qt::Checked : Qt::Unchecked);
        if (auto* o = reinterpret_cast<TRaveReportSettingsObject*>(zeile->data(Qt::UserRole).value<quintptr>()))
            o->Ausgeben = an;
    }
    m_laden = false;
    AdvGlowBtn_OK->setEnabled(an && CheckListBox->count() > 0);
}

void TFrmRaveSettingForm::zeileAuswaehlen(QListWidgetItem* Zeile)
{
    // Filling the list in Execute also moves the current line. Showing a report then would happen
    // before its stored rows are opened.
    if (m_laden)
        return;
    auto* o = Zeile ? reinterpret_cast<TRaveReportSettingsObject*>(Zeile->data(Qt::UserRole).value<quintptr>())
                    : nullptr;
    _Objekt_Anzeigen(o);
    // The visible documents depend on the report name, so the list is rebuilt after m_objekt has
    // changed.
    dokumenteNeuAufbauen();
}

void TFrmRaveSettingForm::druckerWaehlen(int Index)
{
    // Index and name are stored together, and an index of -1 gives an empty name. On the next
    // display only the name is looked up, so it decides which printer is shown.
    if (m_objekt) {
        m_objekt->DruckerIndex = Index;
        m_objekt->DruckerName = Index >= 0 ? cbxPrinter->itemText(Index) : QString();
    }
    schaechteLaden();
}

void TFrmRaveSettingForm::schaechteLaden()
{
    // Clearing and refilling the box moves its index. Without the flag the handler would overwrite
    // the tray stored for the report and mark it as changed.
    const bool vorher = m_laden;
    m_laden = true;
    cbxSchacht->clear();
    if (!cbxPrinter->currentText().isEmpty())
        cbxSchacht->addItems(druckerAuskunft().schaechte(cbxPrinter->currentText()));
    m_laden = vorher;
}

// --- Output pages and formats ---------------------------------------------------------

void TFrmRaveSettingForm::formatAnzeigen(QButtonGroup* Gruppe, const QString& Format)
{
    // Ignores case, so a stored "html" ticks the button "Html". An unknown format ticks nothing,
    // and the earlier choice stays visible.
    for (QAbstractButton* b : Gruppe->buttons())
        if (b->text().compare(Format, Qt::CaseInsensitive) == 0)
            b->setChecked(true);
}

QString TFrmRaveSettingForm::gewaehltesFormat(QButtonGroup* Gruppe) const
{
    // PDF stands in while no button is ticked, so the format is not empty.
    return Gruppe->checkedButton() ? Gruppe->checkedButton()->text().trimmed() : QStringLiteral("PDF");
}

void TFrmRaveSettingForm::FormatGruppeClick(QButtonGroup* Gruppe)
{
    if (!m_objekt)
        return;
    // Takes over the format of the clicked group and brings the file name in line with it.
    // AdvOP_AusgabeTabClick calls this too, so switching to the file or e-mail page uses the
    // format ticked on that page.
    markieren();
    m_objekt->ExportFormat = gewaehltesFormat(Gruppe);
    // An empty edit falls back to the path in the object. Closing separators are cut off first,
    // because an extension can only be added to a name: "liste//" becomes "liste".
    if (edDatei->text().trimmed().isEmpty()) {
        QString datei = m_objekt->ExportDatei;
        while (datei.endsWith(QLatin1Char('/')) || datei.endsWith(QLatin1Char('\\')))
            datei.chop(1);
        edDatei->setText(datei);
    }
    m_objekt->ExportDatei = TRavePrintDialog::_Dateiendung_Setzen(edDatei->text(), m_objekt->ExportFormat);
    edDatei->setText(m_objekt->ExportDatei);
}

void TFrmRaveSettingForm::AdvOP_AusgabeTabClick(int Seite)
{
    // The print job page lies behind SeiteFax and is no output kind of a single report, so a click
    // on it leaves the report's flags as they are. Disabled pages are ignored as well.
    if (m_laden || !m_objekt || Seite < 0 || !AdvOP_Ausgabe->isTabEnabled(Seite) || Seite > SeiteFax)
        return;
    markieren();
    TRaveReportSettingsObject& o = *m_objekt;
    // Sets exactly one output kind and clears the others; Preview goes too. The final
    // _Objekt_Anzeigen reads these flags to find its page, so they have to be right before it is
    // called.
    o.Print = Seite == SeiteDrucker;
    o.Datei = Seite == SeiteDatei;
    o.EMail = Seite == SeiteEMail;
    o.Fax = Seite == SeiteFax;
    o.Preview = false;
    if (Seite == SeiteDatei)
        FormatGruppeClick(m_formatDatei);
    else if (Seite == SeiteEMail)
        FormatGruppeClick(m_formatEMail);
    _Objekt_Anzeigen(m_objekt);
}

// --- Saving defaults ------------------------------------------------------------------

void TFrmRaveSettingForm::EinstellungSpeichernClick()
{
    if (!m_objekt)
        return;
    TRaveReportSettingsObject& o = *m_objekt;
    const int seite = AdvOP_Ausgabe->currentIndex();
    const QString frage = o.ReportName + QStringLiteral(":\r\nMöchten Sie für den markierten Bericht die aktuellen "
                                                        "Einstellungen im Ausgabebereich \"")
                          + AdvOP_Ausgabe->tabText(seite) + QStringLiteral("\" als Vorgabe dauerhaft speichern?");
    if (prompts().message(PromptKind::Question, frage, PromptButton::Yes | PromptButton::No) != PromptButton::Yes)
        return;
    const QString fehlerText = QStringLiteral("Die Einstellungen konnten nicht gespeichert werden!");
    // Saving needs an open data set and the row of this report. locate also moves the data set to
    // that row, and the edit below changes whatever row is current.
    if (!m_projDaten || !m_projDaten->isActive() || !m_projDaten->locate(QStringLiteral("NUMMER"), o.Nummer)) {
        prompts().message(PromptKind::Error, fehlerText);
        return;
    }
    db::DataSet& d = *m_projDaten;
    try {
        // The automatic choice is saved from every page, the rest only from the page shown. Values
        // on the other pages are not stored, which is why the question names the page. The print
        // job page stores the automatic choice alone.
        d.edit();
        d.setValue(QStringLiteral("AUTOAUSWAHL"), o.Ausgeben ? QStringLiteral("J") : QStringLiteral("N"));
        switch (seite) {
        case SeiteDrucker:
            d.setValue(QStringLiteral("ANZEIGEART"), QStringLiteral("Drucker"));
            d.setValue(QStringLiteral("DRUCKERINDEX"), o.DruckerIndex);
            d.setValue(QStringLiteral("DRUCKERNAME"), o.DruckerName);
            d.setValue(QStringLiteral("DRUCKERSCHACHT"), o.OutputBinStr);
            d.setValue(QStringLiteral("ANZAHLKOPIEN"), o.AnzahlKopien);
            break;
        // Stores the output kind and the format; the path in the edit is not part of the default.
        // The e-mail page treats the recipient the same way.
        case SeiteDatei:
            d.setValue(QStringLiteral("ANZEIGEART"), QStringLiteral("Datei"));
            d.setValue(QStringLiteral("EXPORTFORMAT"), o.ExportFormat);
            break;
        case SeiteEMail:
            d.setValue(QStringLiteral("ANZEIGEART"), QStringLiteral("E-Mail"));
            d.setValue(QStringLiteral("EXPORTFORMAT"), o.ExportFormat);
            break;
        case SeiteFax:
            d.setValue(QStringLiteral("ANZEIGEART"), QStringLiteral("Fax"));
            d.setValue(QStringLiteral("FAXNR"), o.FaxNr);
            d.setValue(QStringLiteral("FAXEMPFNAME"), o.FaxEmpfName);
            break;
        default:
            break;
        }
        o.Geaendert = false;
        d.post();
    } catch (const std::exception& e) {
        // A row locked by another workplace, a value the column refuses: nothing is written.
        if (d.state() == db::DataSet::State::Edit)
            d.cancel();
        prompts().message(PromptKind::Error, fehlerText + QStringLiteral("\r\n\r\n") + QString::fromUtf8(e.what()));
    }
}

// --- Output ---------------------------------------------------------------------------

QString TFrmRaveSettingForm::DateiText() const
{
    return edDatei->text();
}

QString TFrmRaveSettingForm::EMailText() const
{
    return edEMailAdr->text();
}

QString TFrmRaveSettingForm::FaxNrText() const
{
    return edFaxNr->text();
}

bool TFrmRaveSettingForm::KopieDMS() const
{
    // A disabled box counts as not ticked, so no copy is announced when no handler takes it. The
    // null check also covers a call before the box exists.
    return AdvOfficeCBox_Kopie_DMS && AdvOfficeCBox_Kopie_DMS->isEnabled() && AdvOfficeCBox_Kopie_DMS->isChecked();
}

void TFrmRaveSettingForm::_Drucken_Nach_Dialog_Schliessen()
{
    // Takes over the texts still in the edits, since a field reports to the object only when its
    // edit is finished. Only the field of the chosen output kind is read. An empty file name does
    // not replace ExportDatei, whereas recipient and fax number are taken even when empty.
    if (!m_objekt)
        return;
    if (m_objekt->Datei && !edDatei->text().isEmpty())
        m_objekt->ExportDatei = edDatei->text();
    if (m_objekt->EMail)
        m_objekt->EMailEmpfaenger = edEMailAdr->text();
    if (m_objekt->Fax)
        m_objekt->FaxNr = edFaxNr->text();
}

void TFrmRaveSettingForm::_Drucken_Im_Dialog(bool MitJobAusgabe)
{
    Q_UNUSED(MitJobAusgabe); // job output needs the print job services
    // The list is emptied before the run so that it does not show files of an earlier one, and the
    // edit texts are handed over before the reports read them.
    AdvLV_DruckJobFiles->clear();
    _Drucken_Nach_Dialog_Schliessen();
    m_dialog.Print_InDialog_Execute();
}

void TFrmRaveSettingForm::AdvGlowBtn_OKClick()
{
    if (m_modus == 2) {
        prompts().message(PromptKind::Information, kDruckServerText);
        return;
    }
    // Blocks a second start while the output runs inside the window; both ways below enable the
    // button again.
    AdvGlowBtn_OK->setEnabled(false);
    if (!m_dialog.PrintInDialog) {
        _Drucken_Nach_Dialog_Schliessen();
        AdvGlowBtn_OK->setEnabled(true);
        // accept makes Execute return true, and the caller then prints. In job mode the window
        // stays open.
        if (m_modus == 0)
            accept();
        return;
    }
    _Drucken_Im_Dialog(true);
    AdvGlowBtn_OK->setEnabled(true);
    // The output has run: the window closes without asking the run to print again.
    if (m_modus == 0)
        reject();
}

void TFrmRaveSettingForm::AdvGlowBtn_VorschauClick()
{
    // Runs only the report shown, ticked or not. The button is disabled for the duration, so the
    // preview cannot be started twice.
    if (!m_objekt)
        return;
    QApplication::restoreOverrideCursor();
    AdvGlowBtn_Vorschau->setEnabled(false);
    // Preview is set just for this call. Left on, the report would count as a preview in the real
    // output too.
    m_objekt->Preview = true;
    m_dialog.DoReport(m_objekt);
    // Checked again because the preview may handle events meanwhile and the report shown can have
    // changed.
    if (m_objekt)
        m_objekt->Preview = false;
    AdvGlowBtn_Vorschau->setEnabled(true);
}

int TFrmRaveSettingForm::_Rave_Dokument_speichern(const QString& Ausgabe, const QString& Quelldatei,
                                                  const QString& Archivpfad, const QString& PDFSpeichern,
                                                  const QString& Adresse)
{
    const QFileInfo quelle(Quelldatei);
    QString ziel;
    // A copy is made only if the report asks for it with "J" and an archive path is given.
    // Otherwise ziel stays empty, the source is left alone, and only the history entry is written.
    if (PDFSpeichern == QLatin1String("J") && !Archivpfad.trimmed().isEmpty()) {
        // Seconds in the stamp, a free name and the source's own extension:
        // two copies in one minute and RTF or HTML output each keep their file.
        const QString endung = quelle.suffix().isEmpty() ? QString() : QLatin1Char('.') + quelle.suffix();
        // completeBaseName cuts off only the last extension: "liste.neu.pdf" with SatzID 17 begins
        // as "liste.neu17_", followed by the time stamp. The extension is added after it.
        const QString name = quelle.completeBaseName() + SatzID + QLatin1Char('_')
                             + Uhr().toString(QStringLiteral("yyyyMMdd_HHmmss"));
        ziel = freierDateiname(mitTrenner(QDir::fromNativeSeparators(Archivpfad.trimmed())) + name + endung);
        QFile datei(Quelldatei);
        bool gut = datei.copy(ziel);
        // A copy can be reported as done and still be short, so the sizes are compared. An
        // incomplete target is removed, otherwise the archive would hold a damaged file.
        if (gut && QFileInfo(ziel).size() != quelle.size()) {
            QFile::remove(ziel);
            gut = false;
        }
        // The target name is cleared after a failure so that the history does not name a file that
        // is not there. After a good copy the source is deleted, except for the output "DATEI",
        // where the source is the file the user asked for.
        if (!gut) {
            prompts().message(PromptKind::Error,
                              QStringLiteral("Die Quelldatei \"") + Quelldatei
                                  + QStringLiteral("\" konnte als Zieldatei \"") + ziel
                                  + QStringLiteral("\" nicht erstellt werden:\r\n\r\nEs trat folgender Fehler auf: "
                                                   "Windows-Fehlercode: ")
                                  + datei.errorString() + QStringLiteral(": Fehlercode: ")
                                  + QString::number(int(datei.error()))
                                  + QStringLiteral("\r\n\r\nBitte teilen Sie diese Fehlermeldung dem Support mit. "
                                                   "Vielen Dank."));
            ziel.clear();
        } else if (Ausgabe.toUpper() != QLatin1String("DATEI")) {
            // Only a good copy lets the output go.
            QFile::remove(Quelldatei);
        }
    }
    // The history gets an entry even when no copy was made or it failed. Name and extension are
    // taken from the path alone, so they are still right after the source was deleted.
    if (m_dialog.OnHistorieAppend)
        m_dialog.OnHistorieAppend(this, formularNummer(), Ausgabe.toUpper(), quelle.completeBaseName(),
                                  quelle.suffix(), SatzID, m_dialog.CurrentUser, Adresse, ziel);
    return 1;
}

int TFrmRaveSettingForm::formularNummer()
{
    // 0 stands for "no form": without a class name or a connection, when no row matches, and after
    // an error, which goes to the log. Callers pass it on without a further check.
    if (FormularKlassenName.trimmed().isEmpty() || !m_dialog.IBXDatabase)
        return 0;
    try {
        // projektDatenOeffnen usually makes this transaction; here it is made when the number is
        // asked for earlier. The destructor commits it if it is active.
        if (!IBTransFormular)
            IBTransFormular = std::make_unique<db::Transaction>(m_dialog.IBXDatabase);
        db::Query qry_Formular(m_dialog.IBXDatabase, IBTransFormular.get());
        qry_Formular.setSql(kFormularSql);
        qry_Formular.setParam(QStringLiteral("KLASSE"), FormularKlassenName.toUpper());
        qry_Formular.exec();
        return qry_Formular.next() ? qry_Formular.value(0).toInt() : 0;
    } catch (const std::exception& e) {
        m_dialog._Protokoll(QStringLiteral("TFrmRaveSettingForm.qry_Formular: Fehler: \r\n")
                                + QString::fromUtf8(e.what()),
                            true);
        return 0;
    }
}

void TFrmRaveSettingForm::ReportAendernClick()
{
    if (!m_objekt)
        return;
    const QString datei = mitTrenner(m_dialog.ReportDir) + m_objekt->ReportDatei;
    // Only a definition directly inside the report folder is opened.
    if (!istBlosserDateiname(m_objekt->ReportDatei) || !QFileInfo(datei).isFile()) {
        prompts().message(PromptKind::Error, QStringLiteral("Das Verzeichnis oder der Dateiname der Druck-Projektdatei ")
                                                 + datei + QStringLiteral(" ist ungültig."));
        return;
    }
    _Datei_Ausfuehren(datei, {}, 1);
}

// --- Documents and print jobs ----------------------------------------------------------

void TFrmRaveSettingForm::dokumenteNeuAufbauen()
{
    // Adding lines raises itemChanged, which would copy half-built lines back into the hidden
    // list.
    m_dokumenteAufbau = true;
    LV_Dokumente_Extern->clear();
    const QString name = m_objekt ? m_objekt->ReportName : QString();
    const int report = m_dokumentSpalten.value(DokReport);
    // Two passes set the order: first the documents of the report shown, then those without a
    // report. For report "A" and documents marked "B", empty and "A", the third comes first, the
    // second follows, and the one of "B" stays in the hidden list only.
    for (const bool leer : {false, true}) {
        for (int i = 0; i < LV_Dokumente_Intern->topLevelItemCount(); ++i) {
            QTreeWidgetItem* z = LV_Dokumente_Intern->topLevelItem(i);
            const QString text = unterText(z, report);
            if (leer ? !text.isEmpty() : (text.isEmpty() || text != name))
                continue;
            // A tree item can belong to one tree only, so a copy is shown. Changes in it reach the
            // original through the internal number.
            LV_Dokumente_Extern->addTopLevelItem(z->clone());
        }
    }
    m_dokumenteAufbau = false;
}

void TFrmRaveSettingForm::dokumenteGeaendert(QTreeWidgetItem* Zeile)
{
    // Copies a change in a visible line to its original in the hidden list. Without this the
    // change would be lost the next time another report is selected, as the visible list is then
    // built anew from there.
    const int kombinierbar = m_dokumentSpalten.value(DokKombinierbar) + 1;
    const int drucken = m_dokumentSpalten.value(DokDrucken) + 1;
    const int intern = m_dokumentSpalten.value(DokInternNr) + 1;
    m_dokumenteAufbau = true;
    // A document marked "N" cannot be merged, so its tick is taken back at once. This happens
    // before the copying, so the hidden list does not receive the tick either.
    if (Zeile->checkState(0) == Qt::Checked && Zeile->text(kombinierbar) == QLatin1String("N"))
        Zeile->setCheckState(0, Qt::Unchecked);
    for (int i = 0; i < LV_Dokumente_Intern->topLevelItemCount(); ++i) {
        QTreeWidgetItem* z = LV_Dokumente_Intern->topLevelItem(i);
        if (z->text(intern) != Zeile->text(intern))
            continue;
        z->setCheckState(0, Zeile->checkState(0));
        z->setText(drucken, Zeile->text(drucken));
        z->setText(m_dokumentSpalten.value(DokReport) + 1, Zeile->text(m_dokumentSpalten.value(DokReport) + 1));
        z->setText(m_dokumentSpalten.value(DokObjektNr) + 1, Zeile->text(m_dokumentSpalten.value(DokObjektNr) + 1));
    }
    m_dokumenteAufbau = false;
}

void TFrmRaveSettingForm::dokumenteKombinieren()
{
    // Works on the selected lines, or on all visible ones if nothing is selected.
    QList<QTreeWidgetItem*> zeilen = LV_Dokumente_Extern->selectedItems();
    if (zeilen.isEmpty())
        for (int i = 0; i < LV_Dokumente_Extern->topLevelItemCount(); ++i)
            zeilen << LV_Dokumente_Extern->topLevelItem(i);
    const auto istPdf = [](const QTreeWidgetItem* z) { return z->text(0).toUpper().endsWith(QLatin1String(".PDF")); };
    // If at least one PDF is unticked all of them get a tick, otherwise all lose it: ticked and
    // unticked gives both ticked, and a second call clears both. Other file types are skipped.
    // Each change passes through dokumenteGeaendert, which takes the tick off documents that
    // cannot be merged.
    bool eineOhne = false;
    for (const QTreeWidgetItem* z : std::as_const(zeilen))
        eineOhne = eineOhne || (istPdf(z) && z->checkState(0) != Qt::Checked);
    for (QTreeWidgetItem* z : std::as_const(zeilen))
        if (istPdf(z))
            z->setCheckState(0, eineOhne ? Qt::Checked : Qt::Unchecked);
}

void TFrmRaveSettingForm::dokumenteAusgabe()
{
    QList<QTreeWidgetItem*> zeilen = LV_Dokumente_Extern->selectedItems();
    if (zeilen.isEmpty())
        for (int i = 0; i < LV_Dokumente_Extern->topLevelItemCount(); ++i)
            zeilen << LV_Dokumente_Extern->topLevelItem(i);
    const int spalte = m_dokumentSpalten.value(DokDrucken) + 1;
    // The same rule as for merging: one "Nein" among the lines sets all to "Ja", otherwise all
    // become "Nein". Only the exact text "Nein" counts, so lines with an empty text are also set
    // to "Nein".
    bool einNein = false;
    for (const QTreeWidgetItem* z : std::as_const(zeilen))
        einNein = einNein || z->text(spalte) == QLatin1String("Nein");
    for (QTreeWidgetItem* z : std::as_const(zeilen)) {
        z->setText(spalte, einNein ? QStringLiteral("Ja") : QStringLiteral("Nein"));
        dokumenteGeaendert(z);
    }
}

void TFrmRaveSettingForm::dokumentOeffnen(QTreeWidget* Liste, bool Drucken)
{
    QTreeWidgetItem* z = Liste->currentItem();
    if (!z)
        return;
    // Opening and printing use the current line, not the whole selection.
    const QString datei = unterText(z, m_dokumentSpalten.value(DokPfad));
    if (!Drucken) {
        _Datei_Ausfuehren(datei, {}, 1);
        return;
    }
    // Checked before printing so that a missing document gives a clear message with its path.
    if (!QFileInfo(datei).isFile()) {
        prompts().message(PromptKind::Error, _ShellFehlertext(shellfehler::DateiNichtGefunden)
                                                 + QStringLiteral("\r\n\r\nDokument: ") + datei
                                                 + QStringLiteral("\r\nParameter: \r\nVerzeichnis: ")
                                                 + QFileInfo(datei).absolutePath()
                                                 + QStringLiteral("\r\nOperation: PRINT"));
        return;
    }
    // "--" ends the options of lp, so a file name starting with "-" is still read as a file. The
    // path is passed as an argument of its own, so blanks in it do no harm. No printer is named,
    // which leaves the choice to lp.
    programmStarten(QStringLiteral("lp"), {QStringLiteral("--"), datei});
}

void TFrmRaveSettingForm::jobDateienLoeschen()
{
    // selectedItems returns a list of its own, so deleting lines does not disturb the loop.
    for (QTreeWidgetItem* z : AdvLV_DruckJobFiles->selectedItems()) {
        const QString datei = unterText(z, m_jobSpalten.value(6));
        if (!datei.isEmpty())
            QFile::remove(datei);
        // The line goes only when its file is gone. If deleting failed it stays, so the user still
        // sees the file; a line without a path is simply removed.
        if (datei.isEmpty() || !QFileInfo::exists(datei))
            delete z;
    }
}

// --- EDI --------------------------------------------------------------------------------

void TFrmRaveSettingForm::ediProtokollLaden()
{
    // The program fills the list through its handler, and the tick decides whether deleted entries
    // are included.
    if (m_dialog.OnEDI_GetHistorie)
        m_dialog.OnEDI_GetHistorie(m_dialog, AdvLV_EDI_Protokoll, AdvOfficeCBox_EDI_ShowDeleted->isChecked());
}

void TFrmRaveSettingForm::ediNachrichtErstellen()
{
    if (!m_dialog.OnEDI_ErzeugeAusgabe)
        return;
    AdvEDI_ProgressBar->show();
    for (int i = 0; i < AdvLV_EDI_Ausgabe->topLevelItemCount(); ++i) {
        QTreeWidgetItem* z = AdvLV_EDI_Ausgabe->topLevelItem(i);
        if (z->checkState(0) != Qt::Checked)
            continue;
        // The type in column 1 tells the handler what to make. Returning false ends the loop, and
        // the ticked outputs after it are not made.
        const bool weiter = m_dialog.OnEDI_ErzeugeAusgabe(m_dialog, z->text(1));
        // The limits replace the busy display and are set before the value, because a value
        // outside the current range would be ignored.
        AdvEDI_ProgressBar->setRange(0, m_dialog.EDI_ProgressBar_Max);
        AdvEDI_ProgressBar->setValue(m_dialog.EDI_ProgressBar_Pos);
        if (!weiter)
            break;
    }
    AdvEDI_ProgressBar->hide();
    // Loaded again after a stop as well, since messages made before it belong in the list.
    ediProtokollLaden();
}

void TFrmRaveSettingForm::ediLoeschen()
{
    QTreeWidgetItem* z = AdvLV_EDI_Protokoll->currentItem();
    // The handler does the deleting and its answer decides: on false the list stays as it is. The
    // line is used again afterwards, so the handler must not rebuild the list itself.
    if (!z || !m_dialog.OnEDI_DeleteEDI || !m_dialog.OnEDI_DeleteEDI(m_dialog, AdvLV_EDI_Protokoll))
        return;
    const int zeile = AdvLV_EDI_Protokoll->indexOfTopLevelItem(z);
    // With deleted entries visible the line stays and is marked with " * ", but not twice. The
    // selection moves on to the next line; behind the last one topLevelItem gives null and nothing
    // is selected.
    if (AdvOfficeCBox_EDI_ShowDeleted->isChecked()) {
        if (!z->text(0).startsWith(QLatin1String(" * ")))
            z->setText(0, QStringLiteral(" * ") + z->text(0));
        AdvLV_EDI_Protokoll->setCurrentItem(AdvLV_EDI_Protokoll->topLevelItem(zeile + 1));
    } else {
        delete z;
        AdvLV_EDI_Protokoll->setCurrentItem(AdvLV_EDI_Protokoll->topLevelItem(zeile));
    }
}

// Lines of LV_Dokumente_Extern dragged onto a report line take that report.
bool TFrmRaveSettingForm::dokumenteAblegen(QDropEvent* Ereignis, bool Ablegen)
{
    // Serves both the test while dragging and the drop itself; Ablegen tells them apart. Only
    // documents dragged from the visible list are accepted, and only over a report line.
    if (Ereignis->source() != LV_Dokumente_Extern)
        return false;
    QListWidgetItem* zeile = CheckListBox->itemAt(Ereignis->position().toPoint());
    auto* o = zeile ? reinterpret_cast<TRaveReportSettingsObject*>(zeile->data(Qt::UserRole).value<quintptr>())
                    : nullptr;
    if (!o)
        return false;
    if (!Ablegen)
        return true;
    const int report = m_dokumentSpalten.value(DokReport) + 1;
    const int objektNr = m_dokumentSpalten.value(DokObjektNr) + 1;
    const int intern = m_dokumentSpalten.value(DokInternNr) + 1;
    // Both lists are written here, so the handler for changed lines is kept out; it would search
    // the hidden list again for each text set.
    m_dokumenteAufbau = true;
    for (QTreeWidgetItem* z : LV_Dokumente_Extern->selectedItems()) {
        // The hidden line is found by the internal number, since file names may occur twice. The
        // visible lines stay where they are until the list is next rebuilt.
        for (int i = 0; i < LV_Dokumente_Intern->topLevelItemCount(); ++i) {
            QTreeWidgetItem* zi = LV_Dokumente_Intern->topLevelItem(i);
            if (zi->text(intern) == z->text(intern)) {
                zi->setText(report, o->ReportName);
                zi->setText(objektNr, QString::number(o->ReportObjektNummer));
            }
        }
        z->setText(report, o->ReportName);
        z->setText(objektNr, QString::number(o->ReportObjektNummer));
    }
    m_dokumenteAufbau = false;
    return true;
}

// --- Keys, closing ------------------------------------------------------------------------

bool TFrmRaveSettingForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == lReportInfo && event->type() == QEvent::MouseButtonDblClick) {
        ReportAendernClick();
        return true;
    }
    if (watched == CheckListBox->viewport()) {
        switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            // Qt derives the drag enter and drag move events from QDropEvent, so one cast fits all
            // three cases.
            auto* e = static_cast<QDropEvent*>(event);
            if (dokumenteAblegen(e, false))
                e->acceptProposedAction();
            else
                e->ignore();
            // Returning true keeps the event from the list widget, whose own handling would judge
            // the foreign lines by its own rules.
            return true;
        }
        case QEvent::Drop: {
            auto* e = static_cast<QDropEvent*>(event);
            // On a drop the documents are assigned during this call, and the action is accepted
            // only if a report took them.
            if (dokumenteAblegen(e, true))
                e->acceptProposedAction();
            return true;
        }
        default:
            break;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TFrmRaveSettingForm::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        // Escape goes through the close button, so key and mouse take the same way out and a
        // disabled button also blocks the key.
        AdvGlowBtn_Abbrechen->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TFrmRaveSettingForm::done(int r)
{
    // accept and reject both end in done, so the TMP folder is emptied however the window is
    // closed. The destructor does it once more for a window that was never closed this way.
    tmpLeeren();
    QDialog::done(r);
}

void TFrmRaveSettingForm::tmpLeeren()
{
    tmpOrdnerLeeren(programmOrdner() + QStringLiteral("TMP"));
}

} // namespace zv

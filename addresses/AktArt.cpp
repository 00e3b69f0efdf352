/*
 * Maintains the two lists of activity types, AKTART and REART, with one window class whose
 * differences (table, names, texts, key handling) come from an ArtFenster record. The grid edits
 * the dataset through ArtModell and ArtDelegate; each field change passes feldGeaendert, which
 * keeps the template fields consistent, and each post passes vorDemPosten, which checks the file
 * name. A template is either a file in the template folder or a text kept in the row itself, and
 * INTERNEREDITOR decides which of the two is opened. Methods that act on the current row first
 * commit the open cell editor, because typed text is not in the dataset before that. Changes go
 * through the main transaction and are saved by the button, on refreshing and on closing.
 */
#include "addresses/AktArt.h"

#include "components/InfoPanel.h"
#include "components/KeyWords.h"
#include "components/TextEditor.h"
#include "core/Dateiname.h"
#include "core/Gitter.h"
#include "core/Haupt.h"
#include "core/Programm.h"
#include "core/ShellHelfer.h"
#include "core/dataGlobal.h"
#include "database/DataSet.h"
#include "database/ui/DataSetModel.h"
#include "platform/Prompt.h"
#include "platform/Shell.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace zv {

namespace {

using Spalte = db::DataSetModel::Spalte;

constexpr int kMaximiert = 3; // shown maximised

const QString kVorlagenText = QStringLiteral(
    "Geben Sie hier den Namen der Datei an, die mit dieser Vorgangsart verwendet werden soll.  Beim Aufruf wird "
    "automatisch das mit der Dateiendung verknüpfte Programm verwendet (Windows-Verknüpfung). Ist die Word-Checkbox "
    "aktiviert, wird MS-Word verwendet. Word-Dokumente dürfen auch Platzhalter enthalten, die dann beim Aufruf "
    "autmatisch ersetzt werden. \n\nVorlage-Dokumente müssen in dem richtigen Unterverzeichnis (siehe Zelvaris.ini) "
    "stehen! ");
const QString kEditorText = QStringLiteral(
    "Interner Editor zum Erstellen von Dokumentvorlagen. Diese Vorlagen werden nur intern gespeichert. In internen "
    "Dokumenten können Sie Adress-Platzhalter einfügen, die dann bei einer neuen Aktion automatisch ersetzt werden.");

// The position in this list is the number stored in UEBERGABE, from 0 for "nichts" to 3 for the
// web address. Reordering the texts would change the meaning of existing rows.
const QStringList kUebergabe = {QStringLiteral("nichts"), QStringLiteral("Adresse übergeben"),
                                QStringLiteral("E-Mail übergeben"), QStringLiteral("Web-Adresse übergeben")};

// The suffixes that the word processor layer fills.
const QStringList kWordEndungen = {QStringLiteral("DOC"), QStringLiteral("DOCX"), QStringLiteral("ODT"), QStringLiteral("RTF")};

// Describes one grid column. Columns built here are editable; jaNein marks those that hold a
// yes/no flag.
Spalte spalte(const char* feld, const QString& titel, int breite, bool jaNein = false)
{
    Spalte s;
    s.feld = QString::fromLatin1(feld);
    s.titel = titel;
    s.breite = breite;
    s.jaNein = jaNein;
    s.editierbar = true;
    return s;
}

bool istJ(const QVariant& v)
{
    // Blanks and letter case are ignored, so " j" counts as yes. Null, an empty text and other
    // values count as no.
    return v.toString().trimmed().toUpper() == QLatin1String("J");
}

// The grid's model: the hand-over column shows its text instead of the number.
class ArtModell : public db::DataSetModel
{
public:
    using db::DataSetModel::DataSetModel;

    QVariant data(const QModelIndex& index, int role) const override
    {
        // The column holds a number but shows a text, so it is aligned to the left like one.
        if (role == Qt::TextAlignmentRole && feldIst(index.column(), QStringLiteral("UEBERGABE")))
            return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
        if (role == Qt::DisplayRole && feldIst(index.column(), QStringLiteral("UEBERGABE"))) {
            // The raw number is fetched with EditRole. A stored 2 is shown as "E-Mail übergeben";
            // null, text that is no number, or a number outside 0 to 3 falls through to the base
            // class.
            const QVariant v = db::DataSetModel::data(index, Qt::EditRole);
            bool zahl = false;
            const int n = v.toInt(&zahl);
            if (!v.isNull() && zahl && n >= 0 && n < kUebergabe.size())
                return kUebergabe[n];
        }
        return db::DataSetModel::data(index, role);
    }
};

// Cell editors: the template file with a button that assigns a file, the
// hand-over as a drop-down of its four texts, text cells as long as their column.
class ArtDelegate : public QStyledItemDelegate
{
public:
    // The window is passed as the parent, which makes it the owner of the delegate, and is also
    // the receiver for the file button in the cell.
    ArtDelegate(TFVorgangsArt* fenster, db::DataSetModel* modell)
        : QStyledItemDelegate(fenster)
        , m_fenster(fenster)
        , m_modell(modell)
    {
    }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The combo entries stand in the order of kUebergabe, so the combo index equals the stored
        // number and needs no conversion in setEditorData and setModelData.
        if (m_modell->feldIst(index.column(), QStringLiteral("UEBERGABE"))) {
            auto* box = new QComboBox(parent);
            box->setObjectName(QStringLiteral("CBUebergabe"));
            box->addItems(kUebergabe);
            // A choice by the user is written to the model at once, without waiting for the cell
            // to lose the focus. The cast is needed because createEditor is const and the signal
            // is not.
            connect(box, &QComboBox::activated, this, [this, box] { emit const_cast<ArtDelegate*>(this)->commitData(box); });
            return box;
        }
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto* zeile = qobject_cast<QLineEdit*>(editor)) {
            const db::DataSet* ds = m_modell->dataSet();
            // Without a dataset or a matching field the index is -1, and the editor keeps its
            // default length.
            const int feld = ds ? ds->fieldIndex(m_modell->feldVon(index.column())) : -1;
            // The input is limited to the character length of the database column, so a longer
            // text cannot be typed in the first place. A length of 0 sets no limit.
            if (feld >= 0 && ds->column(feld).isText() && ds->column(feld).charLength > 0)
                zeile->setMaxLength(ds->column(feld).charLength);
            if (m_modell->feldIst(index.column(), QStringLiteral("DATEI"))) {
                zeile->setObjectName(QStringLiteral("cdDatei"));
                QAction* knopf = zeile->addAction(zeile->style()->standardIcon(QStyle::SP_DirOpenIcon), QLineEdit::TrailingPosition);
                knopf->setObjectName(QStringLiteral("cdDateiKnopf"));
                knopf->setToolTip(QStringLiteral("externes Dokument zuordnen"));
                // The editor closes before the file is assigned: run it afterwards.
                connect(knopf, &QAction::triggered, m_fenster, &TFVorgangsArt::BtDokumentClick, Qt::QueuedConnection);
            }
        }
        return editor;
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        if (auto* box = qobject_cast<QComboBox*>(editor)) {
            const QVariant v = index.data(Qt::EditRole);
            // Null selects no entry instead of "nichts", so an unset value can be told apart from
            // a stored 0.
            box->setCurrentIndex(v.isNull() ? -1 : v.toInt());
            return;
        }
        QStyledItemDelegate::setEditorData(editor, index);
    }

    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        if (auto* box = qobject_cast<QComboBox*>(editor)) {
            const QVariant bisher = index.data(Qt::EditRole);
            // Only a real change is written, so opening and leaving the cell does not touch the
            // row. Null needs its own test since toInt() turns it into 0: choosing "nichts" on an
            // unset field has to store 0.
            if (box->currentIndex() >= 0 && (bisher.isNull() || bisher.toInt() != box->currentIndex()))
                model->setData(index, box->currentIndex(), Qt::EditRole);
            return;
        }
        QStyledItemDelegate::setModelData(editor, model, index);
    }

private:
    TFVorgangsArt* m_fenster;
    db::DataSetModel* m_modell;
};

// Builds the records for the two windows. artFenster uses the enum value as the index, so the
// order of the append calls has to match the order of VorgangsArt.
QVector<ArtFenster> fensterAnlegen()
{
    QVector<ArtFenster> f;
    f.append({VorgangsArt::Aktion, QStringLiteral("FAktArt"), QStringLiteral("AKTART"), QStringLiteral("IBDSAktionArt"),
              QStringLiteral("grdAktionArt"), QStringLiteral("Vorgangsarten/Aktionsarten definieren"), false, 100,
              QStringLiteral("Definieren Sie hier Vorgangsarten als Aktion, die von Ihnen ausgeht."),
              {QStringLiteral("Bezeichnung"),
               QStringLiteral("Die Bezeichnung kennzeichnet in der Adresse die gelaufenen Aktionen. Sie sollte kurz u. "
                              "prägnant sein."),
               QStringLiteral("Vorlage-Dokument"), kVorlagenText, QStringLiteral("interner Editor"), kEditorText,
               QStringLiteral("MS Word"),
               QStringLiteral("Nur Einträge mit aktivierter Word-Checkbox oder IE-Checkbox sind serienbrieffähig!")},
              QStringLiteral("btnVorlageInternNeu"), QStringLiteral("internes Vorlagedokument erstellen und zuordnen"), false,
              QStringLiteral("Soll die Aktionsart wirklich gelöscht werden???"), true,
              QStringLiteral("Die Aktionsart wurde gelöscht!")});
    f.append({VorgangsArt::Reaktion, QStringLiteral("FReaArt"), QStringLiteral("REART"), QStringLiteral("IBDSReaArt"),
              QStringLiteral("grdReaktionArt"), QStringLiteral("Vorgangsarten/Reaktions-Arten definieren"), true, 150,
              QStringLiteral("definieren Sie hier Vorgangsarten als Reaktion bei Ihnen eingeht."),
              {QStringLiteral("Vorgangsart:"),
               QStringLiteral("Die Vorgangsart kennzeichnet in der Adresse die gelaufenen \nReaktionen der Adresse. Sie "
                              "sollte kurz u. prägnant sein."),
               QStringLiteral("Vorlage-Dokument:"), kVorlagenText, QStringLiteral("interner Editor:"), kEditorText,
               QStringLiteral("MS Word:"),
               QStringLiteral("Ist diese Checkbox aktiviert, wird bei einer neuen Aktion immer Ms Word aufgerufen.")},
              QStringLiteral("AGBtnVorlageNeu"), QStringLiteral("neues Vorlage-Dokument erstellen"), true,
              QStringLiteral("Soll die Reaktionsart wirklich gelöscht werden???"), false,
              QStringLiteral("Die Reaktionsart wurde gelöscht!")});
    return f;
}

QString vorlagenPfad()
{
    // Callers append the file name directly, so the path has to end with its separator.
    return _dataGlobal ? _dataGlobal->VorlagenPfad : QString();
}

} // namespace

const ArtFenster& artFenster(VorgangsArt art)
{
    // The records are built on the first call and then live until the program ends, so the
    // returned reference stays valid for the windows that use it. There is no range check on the
    // index.
    static const QVector<ArtFenster> f = fensterAnlegen();
    return f[static_cast<int>(art)];
}

QString falschesVerzeichnisText()
{
    return QStringLiteral("Falsches Verzeichnis!\nDie Vorlagendatei muß um Unterverzeichnis \"Vorlagen\" stehen!");
}

QString wordWarnungText()
{
    return QStringLiteral("Die ausgewählte Datei scheint keine Word.-Datei zu sein!\n"
                          "Bitte prüfen Sie, ob Sie wirklich MS-Word zum Bearbeiten dieser Datei verwenden wollen!");
}

// vorDemPosten passes true because it clears the entry; vorlageDateiOeffnen passes false because
// it only refuses to open the file and leaves the row alone.
QString pfadWarnungText(bool verworfen)
{
    QString text = QStringLiteral("Es ist keine Pfadangabe erlaubt!\nAlle Vorlagen müssen im Unterverzeichnis \"Vorlagen\" !");
    if (verworfen)
        text += QStringLiteral("\nIhre Eingabe wird verworfen.");
    return text;
}

QString vorlageFehltText(const QString& pfad)
{
    return QStringLiteral("Die Vorlage\n") + pfad + QStringLiteral("\nexistiert nicht!");
}

// ---- grid

void TArtGrid::keyPressEvent(QKeyEvent* event)
{
    // Insert asks for a new row only when the window has switched the key on, no modifier is held
    // and no cell is being edited. During editing the key keeps its usual meaning.
    if (einfuegeTaste && state() != EditingState && event->modifiers() == Qt::NoModifier && event->key() == Qt::Key_Insert) {
        emit neuAngefordert();
        return;
    }
    TNachschlageGrid::keyPressEvent(event);
}

// ---- window

TFVorgangsArt::TFVorgangsArt(VorgangsArt art, QWidget* parent)
    : TFVeskForm(parent)
    , m_fenster(artFenster(art))
{
    setObjectName(m_fenster.formName);
    setWindowTitle(m_fenster.titel);
    setProperty("HelpContext", m_fenster.hilfeKontext);
    // The window deletes itself when it is closed, so a pointer returned by zeigen must not be
    // used after that.
    setAttribute(Qt::WA_DeleteOnClose);
    if (m_fenster.nurSystemmenue)
        setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);

    ibDaten = new db::DataSet(FHaupt ? FHaupt->IBZelvaris : nullptr, FHaupt ? FHaupt->IBTransaction1 : nullptr, this);
    ibDaten->setObjectName(m_fenster.dataSetName);
    ibDaten->setSelectSql(QStringLiteral("select * from ") + m_fenster.tabelle + QStringLiteral(" order by BEZEICH"));
    ibDaten->setUpdateTable(m_fenster.tabelle);
    // The number comes from the database, OFFLINEDS is kept by it.
    ibDaten->setReadOnlyColumns({QStringLiteral("NUMMER"), QStringLiteral("OFFLINEDS")});
    // The hook runs before a row is written and may still change its fields, which is how a
    // rejected file name gets cleared.
    ibDaten->setBeforePost([this](db::DataSet& ds) { vorDemPosten(ds); });
    // Only the field index matters to the rules. They write to the current row, so the first
    // argument of the signal is left unused.
    connect(ibDaten, &db::DataSet::fieldChanged, this, [this](int, int feld) { feldGeaendert(feld); });

    // Widgets, model and grid have to exist before the rows are read, because gridFolgen in
    // aufbauen ties the grid to the dataset.
    aufbauen();
    QApplication::setOverrideCursor(Qt::ArrowCursor);
    gridDatenNeuLesen(ibDaten);
    QApplication::restoreOverrideCursor();
}

TFVorgangsArt::~TFVorgangsArt() = default;

void TFVorgangsArt::aufbauen()
{
    auto* haupt = new QVBoxLayout(this);
    haupt->setContentsMargins(0, 0, 0, 0);
    haupt->setSpacing(0);

    // Top panel: the explanations and the two template buttons.
    auto* oben = new TInfoPanel(this);
    oben->setObjectName(QStringLiteral("InfoPanelOben"));
    oben->ApplyPanelTypPreset(ptStaticPanel);
    auto* obenLayout = new QVBoxLayout(oben);
    // The texts keep clear of the side strip and the help icon.
    obenLayout->setContentsMargins(oben->OffsetTextLeft(), 6, oben->OffsetTextRight(), 6);
    lText = new QLabel(m_fenster.einleitung, oben);
    lText->setObjectName(QStringLiteral("lText"));
    QFont fett = lText->font();
    fett.setBold(true);
    lText->setFont(fett);
    obenLayout->addWidget(lText);
    auto* erklaerungen = new QGridLayout;
    erklaerungen->setHorizontalSpacing(12);
    erklaerungen->setVerticalSpacing(2);
    // The texts come in pairs of heading and explanation. Eight entries give four rows: i = 6
    // fills row 3 and names its label lErklaerung4. The test on i + 1 skips a heading left without
    // a partner.
    for (int i = 0; i + 1 < m_fenster.erklaerungen.size(); i += 2) {
        auto* kopf = new QLabel(m_fenster.erklaerungen[i], oben);
        kopf->setFont(fett);
        kopf->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        auto* erklaerung = new QLabel(m_fenster.erklaerungen[i + 1], oben);
        erklaerung->setObjectName(QStringLiteral("lErklaerung%1").arg(i / 2 + 1));
        erklaerung->setWordWrap(true);
        erklaerung->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        erklaerungen->addWidget(kopf, i / 2, 0);
        erklaerungen->addWidget(erklaerung, i / 2, 1);
    }
    erklaerungen->setColumnStretch(1, 1);
    obenLayout->addLayout(erklaerungen);
    auto* obenKnoepfe = new QHBoxLayout;
    auto* felder = new QPushButton(QStringLiteral("Felder einfügen"), oben);
    felder->setObjectName(QStringLiteral("AGBtnFelder"));
    felder->setToolTip(QStringLiteral("Platzhalter an der Schreibmarke einfügen"));
    // The edited cell keeps the focus, so the placeholder lands there.
    felder->setFocusPolicy(Qt::NoFocus);
    // In a dialog, Enter triggers an auto-default button. Switching this off here and on the other
    // buttons keeps Enter in the grid from starting an action.
    felder->setAutoDefault(false);
    AGBtnFelder = felder;
    auto* vorlage = new QPushButton(m_fenster.vorlageNeuText, oben);
    vorlage->setObjectName(m_fenster.vorlageNeuName);
    vorlage->setAutoDefault(false);
    btnVorlageNeu = vorlage;
    obenKnoepfe->addWidget(felder);
    obenKnoepfe->addWidget(vorlage);
    obenKnoepfe->addStretch();
    obenLayout->addLayout(obenKnoepfe);
    haupt->addWidget(oben);

    // The list.
    modell = new ArtModell(ibDaten, this);
    modell->setObjectName(QStringLiteral("dsArt"));
    // BEZEICH has to stay the first column: AGBtnNeuClick puts the cursor on column 0 so that the
    // user can type the name right away.
    const QVector<Spalte> spalten = {
        spalte("BEZEICH", QStringLiteral("Bezeichnung"), 30),
        spalte("DATEI", QStringLiteral("Vorlage-Dokument *"), 40),
        spalte("WORDVERKNUEPFUNG", QStringLiteral("MS\nWord"), 4, true),
        spalte("INTERNEREDITOR", QStringLiteral("interner \nEditor"), 4, true),
        spalte("UEBERGABE", QStringLiteral("Übergabe an\nZwischenablage"), 20),
    };
    modell->setSpalten(spalten);
    grid = new TArtGrid(this);
    grid->setObjectName(m_fenster.gridName);
    grid->setModel(modell);
    grid->setItemDelegate(new ArtDelegate(this, modell));
    // Delete and Insert are switched by the same flag, so a window offers both keys or neither.
    // The buttons on the side work in either case.
    grid->loeschTaste = m_fenster.tastenNeuLoeschen;
    grid->einfuegeTaste = m_fenster.tastenNeuLoeschen;
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    // A double click on the document cell opens the template, elsewhere it edits.
    grid->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 8);
    grid->horizontalHeader()->setStretchLastSection(true);
    // A column gets the width of its character count in the letter n plus 8 pixels, but never less
    // than its heading needs. The narrow flag columns with a count of 4 profit from that.
    for (int c = 0; c < spalten.size(); ++c)
        grid->setColumnWidth(c, std::max(grid->fontMetrics().horizontalAdvance(QString(spalten[c].breite, QLatin1Char('n'))) + 8,
                                         grid->horizontalHeader()->sectionSizeHint(c)));
    gridFolgen(grid, ibDaten);
    // Double click is missing from the edit triggers above, so this handler alone decides. The
    // flags are tested because edit() on a cell that is not editable would fail.
    connect(grid, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& i) {
        if (modell->feldIst(i.column(), QStringLiteral("DATEI")))
            cdDateiDblClick();
        else if (modell->flags(i) & Qt::ItemIsEditable)
            grid->edit(i);
    });
    connect(grid, &TNachschlageGrid::loeschenAngefordert, this, &TFVorgangsArt::AGBtnLoeschenClick);
    connect(grid, &TArtGrid::neuAngefordert, this, &TFVorgangsArt::AGBtnNeuClick);

    popupGrid = new QMenu(this);
    popupGrid->setObjectName(QStringLiteral("PopupMenu1"));
    mnuVorlageAnzeigen = popupGrid->addAction(QStringLiteral("Vorlage anzeigen"), this, &TFVorgangsArt::mnuVorlageAnzeigenClick);
    mnuVorlageAnzeigen->setObjectName(QStringLiteral("mnuVorlageAnzeigen"));
    mnuInternesVorlagedokument
        = popupGrid->addAction(QStringLiteral("neues internes Vorlagedokument"), this, &TFVorgangsArt::vorlageInternNeu);
    mnuInternesVorlagedokument->setObjectName(QStringLiteral("mnuInternesVorlagedokument"));
    mnuexternesDokumentZuordnen
        = popupGrid->addAction(QStringLiteral("externes Dokument zuordnen"), this, &TFVorgangsArt::BtDokumentClick);
    mnuexternesDokumentZuordnen->setObjectName(QStringLiteral("mnuexternesDokumentZuordnen"));
    Export1 = popupGrid->addAction(QStringLiteral("Export"), this, &TFVorgangsArt::Export1Click);
    Export1->setObjectName(QStringLiteral("Export1"));
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grid, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { popupGrid->popup(grid->viewport()->mapToGlobal(pos)); });

    // Right and bottom panels.
    const auto knopf = [this](QWidget* panel, QBoxLayout* layout, const char* name, const QString& beschriftung) {
        // The lambda serves both the side and the footer panel. It returns the base class pointer,
        // the common type through which the buttons are connected below.
        auto* b = new QPushButton(beschriftung, panel);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        layout->addWidget(b);
        return static_cast<QAbstractButton*>(b);
    };
    auto* mitte = new QHBoxLayout;
    auto* seite = new TInfoPanel(this);
    seite->setObjectName(QStringLiteral("InfoPanelSeite"));
    seite->ApplyPanelTypPreset(ptSubPanel);
    auto* seiteLayout = new QVBoxLayout(seite);
    AGBtnNeu = knopf(seite, seiteLayout, "AGBtnNeu", QStringLiteral("Neu"));
    AGBtnLoeschen = knopf(seite, seiteLayout, "AGBtnLoeschen", QStringLiteral("Löschen"));
    AGBtnAktualisieren = knopf(seite, seiteLayout, "AGBtnAktualisieren", QStringLiteral("Aktualisieren"));
    seiteLayout->addStretch();
    mitte->addWidget(grid, 1);
    mitte->addWidget(seite);
    haupt->addLayout(mitte, 1);

    auto* fuss = new TInfoPanel(this);
    fuss->setObjectName(QStringLiteral("InfoPanelFuss"));
    fuss->ApplyPanelTypPreset(ptWindowFooterPanel);
    auto* fussLayout = new QHBoxLayout(fuss);
    fussLayout->addStretch();
    AGBtnSpeichern = knopf(fuss, fussLayout, "AGBtnSpeichern", QStringLiteral("Speichern"));
    AGBtnBeenden = knopf(fuss, fussLayout, "AGBtnBeenden", QStringLiteral("Beenden"));
    haupt->addWidget(fuss);

    connect(AGBtnFelder, &QAbstractButton::clicked, this, &TFVorgangsArt::AGBtnFelderClick);
    connect(btnVorlageNeu, &QAbstractButton::clicked, this, &TFVorgangsArt::vorlageInternNeu);
    connect(AGBtnNeu, &QAbstractButton::clicked, this, &TFVorgangsArt::AGBtnNeuClick);
    connect(AGBtnLoeschen, &QAbstractButton::clicked, this, &TFVorgangsArt::AGBtnLoeschenClick);
    connect(AGBtnAktualisieren, &QAbstractButton::clicked, this, &TFVorgangsArt::AGBtnAktualisierenClick);
    connect(AGBtnSpeichern, &QAbstractButton::clicked, this, &TFVorgangsArt::AGBtnSpeichernClick);
    // Closing goes through close() and not directly to the dataset, so this button takes the same
    // path as the window frame and ends in done.
    connect(AGBtnBeenden, &QAbstractButton::clicked, this, &QWidget::close);

    // The first size shows every column; a kept layout replaces it.
    int breite = 2 * grid->frameWidth() + grid->verticalHeader()->sizeHint().width() + grid->verticalScrollBar()->sizeHint().width()
        + seite->sizeHint().width();
    // The column widths are added to the frame, row header, scroll bar and side panel counted
    // above.
    for (int c = 0; c < spalten.size(); ++c)
        breite += grid->columnWidth(c);
    // The width is at least 720 pixels, also when the columns need less. The size is kept in a
    // member besides being applied here.
    m_ersteGroesse = QSize(std::max(breite, 720), 640);
    resize(m_ersteGroesse);
}

bool TFVorgangsArt::AGBtnSpeichernClick()
{
    // The open cell editor is committed first; without this the text typed last would be missing
    // from the save.
    grid->editorUebernehmen();
    return _dataGlobal->_QrySpeichern(ibDaten);
}

void TFVorgangsArt::AGBtnAktualisierenClick()
{
    // A refused save keeps the list as it is, so that nothing typed is lost.
    if (!AGBtnSpeichernClick())
        return;
    // Reading again comes after the successful save, since it replaces the rows in memory with
    // those of the database.
    gridDatenNeuLesen(ibDaten);
}

void TFVorgangsArt::done(int ergebnis)
{
    // Every way of closing ends here: the close button, "Beenden", Escape
    // and the frame's close.
    AGBtnSpeichernClick();
    // The dataset is closed only after the save, which still needs its rows, and before the base
    // class ends the dialog.
    ibDaten->close();
    TFVeskForm::done(ergebnis);
}

void TFVorgangsArt::AGBtnNeuClick()
{
    grid->editorUebernehmen();
    try {
        // The list may be closed, for example after a failed read, and a row can be inserted only
        // into an open dataset.
        if (!ibDaten->isActive())
            ibDaten->open();
        ibDaten->insert();
        // A new row starts as an internal template. Setting this flag already runs the rule in
        // feldGeaendert, which fills DATEI and WORDVERKNUEPFUNG with the same values as the next
        // two lines.
        ibDaten->setValue(QStringLiteral("INTERNEREDITOR"), QStringLiteral("J"));
        ibDaten->setValue(QStringLiteral("DATEI"), kIntern);
        ibDaten->setValue(QStringLiteral("WORDVERKNUEPFUNG"), QStringLiteral("N"));
        ibDaten->setValue(QStringLiteral("EINMALIG"), QStringLiteral("J"));
    } catch (const std::exception& e) {
        Programm::fehlerBehandeln(e);
        return;
    }
    grid->setFocus();
    // The model may not show the new row at this point, so the row number is checked against its
    // row count before an index is made from it.
    const int zeile = ibDaten->currentRow();
    if (zeile >= 0 && zeile < modell->rowCount())
        grid->setCurrentIndex(modell->index(zeile, 0));
}

void TFVorgangsArt::AGBtnLoeschenClick()
{
    // A pending edit is committed before the row is deleted, so no cell editor is left open on a
    // row that disappears.
    grid->editorUebernehmen();
    // An empty list has nothing to delete.
    if (!ibDaten->isActive() || ibDaten->isEmpty())
        return;
    const PromptKind art = m_fenster.loeschWarnung ? PromptKind::Warning : PromptKind::Question;
    // Any answer other than Yes, including closing the message, leaves the row untouched.
    if (prompts().message(art, m_fenster.loeschFrage, PromptButton::Yes | PromptButton::No) != PromptButton::Yes)
        return;
    try {
        // Goes to the database in the main transaction; the next save commits it.
        ibDaten->remove();
    } catch (const std::exception& e) {
        Programm::fehlerBehandeln(e);
        return;
    }
    // This point is reached only when remove() did not throw, so the message is not shown after an
    // error.
    prompts().message(PromptKind::Information, m_fenster.loeschMeldung);
}

void TFVorgangsArt::Export1Click()
{
    _dataGlobal->_ExportGrid(grid, FHaupt ? FHaupt->UserArbeitsverzeichnis : QString());
}

void TFVorgangsArt::AGBtnFelderClick()
{
    components::felderEinfuegen(this, Dialog_Rueckgabe);
}

// Keeps DATEI, INTERNEREDITOR and WORDVERKNUEPFUNG consistent while a row is edited. The
// assignments here raise fieldChanged again, but that ends by itself: DATEI has no rule, and
// WORDVERKNUEPFUNG set to N matches no warning.
void TFVorgangsArt::feldGeaendert(int feld)
{
    // m_regelnAus suspends the rules while BtDokumentClick sets two dependent fields. The range
    // test covers a field index that names no column.
    if (m_regelnAus || feld < 0 || feld >= ibDaten->fieldCount())
        return;
    const QString name = ibDaten->column(feld).name;
    if (name == QLatin1String("INTERNEREDITOR")) {
        // Switching the flag on replaces the file name by kIntern and turns Word off. Switching it
        // off empties the name, so that the marker does not stay behind as if it were a file.
        if (istJ(ibDaten->value(feld))) {
            ibDaten->setValue(QStringLiteral("DATEI"), kIntern);
            ibDaten->setValue(QStringLiteral("WORDVERKNUEPFUNG"), QStringLiteral("N"));
        } else {
            ibDaten->setValue(QStringLiteral("DATEI"), QVariant());
        }
    } else if (name == QLatin1String("WORDVERKNUEPFUNG")) {
        // The suffix is compared in upper case: "brief.docx" passes, while "liste.xls" or a name
        // without a suffix brings the warning. It is advice only, and the flag stays set.
        const QString datei = ibDaten->value(QStringLiteral("DATEI")).toString().trimmed();
        if (istJ(ibDaten->value(feld)) && !datei.isEmpty()
            && !kWordEndungen.contains(QFileInfo(datei).suffix().toUpper()))
            prompts().message(PromptKind::Warning, wordWarnungText());
    }
}

// Checks the file name just before a row is written. A name that fails is reported and set to
// null, and the post goes on with the remaining fields, so the user's other entries are kept.
void TFVorgangsArt::vorDemPosten(db::DataSet& ds)
{
    // A built-in template has no file to check.
    if (istJ(ds.value(QStringLiteral("INTERNEREDITOR"))))
        return;
    // Only a new or changed name is checked: a stored one stays as it is,
    // also while the template folder cannot be reached.
    const QString neu = ds.value(QStringLiteral("DATEI")).toString();
    // An inserted row has no stored name to compare with, so its name is checked in any case.
    if (ds.state() != db::DataSet::State::Insert && neu == ds.oldValue(QStringLiteral("DATEI")).toString())
        return;
    const QString datei = neu.trimmed();
    // Surrounding blanks are removed in the row as well, so " brief.doc" is stored as "brief.doc"
    // and the later path matches the file that was checked here.
    if (datei != neu)
        ds.setValue(QStringLiteral("DATEI"), datei);
    if (datei.isEmpty())
        return;
    // The name is tested for a folder part before it is joined to the template path; otherwise the
    // entry could lead out of that folder.
    if (!istBlosserDateiname(datei)) {
        prompts().message(PromptKind::Warning, pfadWarnungText(true));
        ds.setValue(QStringLiteral("DATEI"), QVariant());
        return;
    }
    const QString pfad = vorlagenPfad() + datei;
    // The lookup goes through vorhandenerPfad, while the message shows the path as configured.
    // isFile() also turns down a folder that bears the entered name.
    if (!QFileInfo(vorhandenerPfad(pfad)).isFile()) {
        prompts().message(PromptKind::Warning, vorlageFehltText(pfad));
        ds.setValue(QStringLiteral("DATEI"), QVariant());
    }
}

void TFVorgangsArt::BtDokumentClick()
{
    // The file button calls this through a queued connection, and the menu calls it directly. In
    // both cases an open editor is committed first, so it cannot overwrite the assigned name
    // later.
    grid->editorUebernehmen();
    // Folder names from a settings file written for a system that ignores case
    // are taken as they stand on disk.
    const QString vorlagen = QDir(vorhandenerPfad(vorlagenPfad())).canonicalPath();
    // canonicalPath() is empty when the folder does not exist. The dialog then starts at the
    // configured path, but the comparison further down cannot succeed and the choice is refused.
    const QString gewaehlt = prompts().openFile(QString(), vorlagen.isEmpty() ? vorlagenPfad() : vorlagen + QLatin1Char('/'),
                                                QStringLiteral("alle Dateien|*.*"));
    if (gewaehlt.isEmpty())
        return;
    const QFileInfo datei(gewaehlt);
    // The chosen file must lie directly in the template folder; a link to
    // that folder counts as the folder.
    const QString ordner = QDir(datei.absolutePath()).canonicalPath();
    // Both sides are canonical paths, so links and ".." are resolved before comparing. With
    // templates in /v, the file /v/a.doc is accepted and /v/alt/a.doc is refused, because only the
    // bare name is stored.
    if (ordner.isEmpty() || ordner != vorlagen) {
        prompts().message(PromptKind::Error, falschesVerzeichnisText());
        return;
    }
    try {
        if (!ibDaten->isActive())
            return;
        // The row is put into edit state but not posted here; vorDemPosten checks the name when
        // the row is written.
        ibDaten->edit();
        // The assignment sets both fields itself; the rule would clear the name.
        m_regelnAus = true;
        ibDaten->setValue(QStringLiteral("DATEI"), datei.fileName());
        ibDaten->setValue(QStringLiteral("INTERNEREDITOR"), QStringLiteral("N"));
        m_regelnAus = false;
    } catch (const std::exception& e) {
        // The flag is reset on the error path as well. Left on, it would disable the field rules
        // for as long as the window lives.
        m_regelnAus = false;
        Programm::fehlerBehandeln(e);
    }
}

// Edits the internal text of the current row, held in INTERNEEDITORDATEI, and returns what
// bearbeiten reports. The callers differ in what they do with the row afterwards.
bool TFVorgangsArt::editorOeffnen()
{
    grid->editorUebernehmen();
    components::TFTextEditor editor(QStringLiteral("Text-Vorlagen für Vorgänge bearbeiten"), this);
    editor.setObjectName(QStringLiteral("dbTextInternerEditor"));
    components::felderKnopfHinzufuegen(editor, Dialog_Rueckgabe);
    return editor.bearbeiten(ibDaten, QStringLiteral("INTERNEEDITORDATEI"));
}

// Opens the editor for the current row and, when that returns true, marks the row as an internal
// template and posts it. The existing row is converted; no new one is inserted.
void TFVorgangsArt::vorlageInternNeu()
{
    if (!editorOeffnen())
        return;
    try {
        ibDaten->edit();
        // When this changes the flag, feldGeaendert also replaces the file name and turns Word
        // off. The post then passes vorDemPosten without a file check, because the flag is J.
        ibDaten->setValue(QStringLiteral("INTERNEREDITOR"), QStringLiteral("J"));
        ibDaten->post();
    } catch (const std::exception& e) {
        Programm::fehlerBehandeln(e);
    }
}

void TFVorgangsArt::vorlageDateiOeffnen(const QString& datei)
{
    // A name with a folder part (rows from the server, imports) is never opened.
    if (!istBlosserDateiname(datei)) {
        prompts().message(PromptKind::Warning, pfadWarnungText(false));
        return;
    }
    // The name is joined to the template path only after the test above, so the path points to an
    // entry directly in that folder.
    _Datei_Ausfuehren(vorlagenPfad() + datei, QString(), kMaximiert);
}

// Opens what the document cell stands for: the file of an external template, or the editor for an
// internal one. An empty name ends the call in both cases, unlike in mnuVorlageAnzeigenClick.
void TFVorgangsArt::cdDateiDblClick()
{
    grid->editorUebernehmen();
    if (!ibDaten->isActive() || ibDaten->isEmpty())
        return;
    const QString datei = ibDaten->value(QStringLiteral("DATEI")).toString().trimmed();
    if (datei.isEmpty())
        return;
    if (!istJ(ibDaten->value(QStringLiteral("INTERNEREDITOR")))) {
        vorlageDateiOeffnen(datei);
        return;
    }
    // The result of the editor is not used. The row is marked with kIntern and posted either way,
    // which also writes a text changed in the editor.
    editorOeffnen();
    try {
        ibDaten->edit();
        ibDaten->setValue(QStringLiteral("DATEI"), kIntern);
        ibDaten->post();
    } catch (const std::exception& e) {
        Programm::fehlerBehandeln(e);
    }
}

void TFVorgangsArt::mnuVorlageAnzeigenClick()
{
    grid->editorUebernehmen();
    if (!ibDaten->isActive() || ibDaten->isEmpty())
        return;
    // The flag is tested before the name, so an internal template opens from the menu even if its
    // DATEI is empty.
    if (istJ(ibDaten->value(QStringLiteral("INTERNEREDITOR")))) {
        // A saved change stays in the row until the next post or save.
        editorOeffnen();
        return;
    }
    const QString datei = ibDaten->value(QStringLiteral("DATEI")).toString().trimmed();
    // A row without a file name has nothing to show, and the call ends without a message.
    if (!datei.isEmpty())
        vorlageDateiOeffnen(datei);
}

namespace {

// Creates a window and shows it in one of two ways: as a child in the main window's work area when
// there is no other owner, or as a window of its own. It is a template so that the caller gets the
// concrete type back.
template <class Fenster>
Fenster* artFensterZeigen(QWidget* owner)
{
    auto* fenster = new Fenster;
    if (FHaupt && (!owner || owner == FHaupt)) {
        QMdiSubWindow* kind = FHaupt->_Kind_Zeigen(fenster);
        // Inside the work area the frame belongs to the QMdiSubWindow, so the flags set in the
        // constructor have no effect there and the reduced title bar has to be requested again.
        if (fenster->fenster().nurSystemmenue)
            kind->setWindowFlags(Qt::SubWindow | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    } else {
        // setParent with flags replaces the old ones, so they are passed along. Qt::Window keeps
        // the widget a separate window instead of embedding it in the owner.
        if (owner)
            fenster->setParent(owner, fenster->windowFlags() | Qt::Window);
        // Changing the parent hides a widget, so show() has to come after it.
        fenster->show();
    }
    return fenster;
}

} // namespace

TFAktArt* TFAktArt::zeigen(QWidget* owner)
{
    // The window is created without a parent and placed by the template above. It is not modal, so
    // the call returns while the window is open.
    return artFensterZeigen<TFAktArt>(owner);
}

TFReaArt* TFReaArt::zeigen(QWidget* owner)
{
    return artFensterZeigen<TFReaArt>(owner);
}

} // namespace zv

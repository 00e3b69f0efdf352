/*
 * Runs nine small table editors from one window class, with their differences held as data in a
 * member table. The constructor picks its entry, builds the select, lays out the grid and buttons,
 * then reads the rows; the grid's current row and the data set's current row follow each other.
 * Typed text travels from the cell editor to the row, is posted, and is then committed or left for
 * a later commit, as the entry's SchliessRegel says. Leaving the grid, refreshing and closing take
 * that path, so the open editor has to be emptied before a post and the post has to precede the
 * commit.
 */
#include "addresses/Nachschlagefenster.h"

#include "components/InfoPanel.h"
#include "core/Gitter.h"
#include "core/Haupt.h"
#include "core/Programm.h"
#include "core/dataGlobal.h"
#include "database/DataSet.h"
#include "database/Query.h"
#include "platform/Prompt.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace zv {

namespace {

using Spalte = db::DataSetModel::Spalte;


// Asked when no address refers to the row; with one or more references referenzWarnung() supplies
// the text instead.
const QString kStatusFrage = QStringLiteral("Soll der Status wirklich gelöscht werden?");
const QString kKategorieFrage = QStringLiteral("Soll die Kategorie wirklich gelöscht werden?");
const QString kNeuerDatensatz = QStringLiteral("neuer Datensatz");

// Builds the entries in the order of NachschlageArt, because nachschlageMitglied() finds them by
// position: an entry out of place would give a window another member's table. The fields are
// filled by position too, so a new field in NachschlageMitglied must be added at the same place in
// all entries.
QVector<NachschlageMitglied> mitgliederAnlegen()
{
    using A = NachschlageArt;
    QVector<NachschlageMitglied> m;
    // The five flags after the head text are infoPanels, modal, stayOnTop, einfacheForm and
    // gridLoeschen. Here false, true, true, false, true gives a tool bar, a modal window on top, a
    // computed first size and an active Delete key.
    m.append({A::Wertung, QStringLiteral("WERTUNG"), {}, QStringLiteral("Wertungskriterien für Vorgänge"),
              {gitterSpalte("TEXT", "Text", 58)},
              QStringLiteral("definieren Sie hier Kriterien, die als Wertung eines Vorgangs gehandhabt werden können.\n"
                             "Bei einem Vorgang können Sie dort eine dieser Wertungen auswählen.\n"
                             "Unter \"Auswertungen\",\"Vorgangsübersicht\" können Sie unter anderem auch nach diesen\n"
                             "Kriterien auswählen."),
              false, true, true, false, true, QStringLiteral("wollen Sie ein neues Wertungkriterium anlegen ?"),
              NeuRegel::Anhaengen, {}, LoeschRegel::NurJa,
              QStringLiteral("Nach dem Löschen kann dieses Kriterium in der Statistik \nnicht mehr ausgewertet werden.\n"
                             "Soll das Wertungkriterium wirklich gelöscht werden ?"),
              false, QStringLiteral("Datensatz löschen"), {}, false, SchliessRegel::Posten});
    m.append({A::Land, QStringLiteral("LAND"), {}, QStringLiteral("Länder"),
              {gitterSpalte("KENNZEICH", "Kennzeichen", 3), gitterSpalte("BEZEICH", "Länderbezeichnung", 40)},
              QStringLiteral("Definition der Länder mit Länderkennzeichen:\n"
                             "Das Länderkennzeichen kann in einer Adresse angegeben werden:"),
              false, false, false, false, false, {}, NeuRegel::Anhaengen, {}, LoeschRegel::AllesAusserNein,
              QStringLiteral("soll das Land gelöscht werden ?"), false, kNeuerDatensatz, {}, false, SchliessRegel::Posten});
    m.append({A::Region, QStringLiteral("REGION"), {}, QStringLiteral("Regionen"), {gitterSpalte("REGION", "Region-Bezeichnung", 38)},
              QStringLiteral("definieren Sie hier Regionen, um sie in den Adressen zuweisen zu können:"), false, false, false,
              false, false, {}, NeuRegel::Anhaengen, QStringLiteral("REGION"), LoeschRegel::AllesAusserNein,
              QStringLiteral("soll die Region Land gelöscht werden ?"), false, kNeuerDatensatz, {}, false,
              SchliessRegel::Posten});
    // With LoeschRegel::Referenzen the later field "STATUSNR" names the column of ADRESS that is
    // counted before a delete. The empty hint belongs to the tool bar's delete button, which a
    // window with panels does not build.
    m.append({A::Status, QStringLiteral("STATUS"), {}, QStringLiteral("Status"), {gitterSpalte("BEZEICHNUNG", "Bez.", 24)},
              QStringLiteral("definieren eines Adressen-Status"), true, false, false, false, true, {}, NeuRegel::Anhaengen,
              QStringLiteral("BEZEICHNUNG"), LoeschRegel::Referenzen, kStatusFrage, true, {}, QStringLiteral("STATUSNR"), false,
              SchliessRegel::Speichern});
    m.append({A::Kennzeichnung, QStringLiteral("KENNZEICHNUNG"), {}, QStringLiteral("Kennzeichnungen"),
              {gitterSpalte("BEZEICHNUNG", "Bez.", 24)}, QStringLiteral("Definieren eines Adressen-Kennzeichnung"), true, false, false,
              false, true, {}, NeuRegel::Anhaengen, QStringLiteral("BEZEICHNUNG"), LoeschRegel::Referenzen, kStatusFrage, true, {},
              QStringLiteral("KENNZEICHNUNGNR"), false, SchliessRegel::Speichern});
    m.append({A::Kategorie, QStringLiteral("KATEGORIE"), QStringLiteral("BEZEICHNUNG"), QStringLiteral("Kategorie"),
              {gitterSpalte("BEZEICHNUNG", "Bez.", 24), gitterSpalte("OFFLINEDS", "OFFLINEDS", 1, false)},
              QStringLiteral("Definieren einer Adressen-Kategorie:"), true, false, false, false, true, {}, NeuRegel::Anhaengen, {},
              LoeschRegel::Referenzen, kKategorieFrage, true, {}, QStringLiteral("KATEGORIENR"), true, SchliessRegel::Speichern});
    // BEMERKUNG must stay the second column: aufbauen() addresses it as spalten[1] when a separate
    // remark window does the editing.
    m.append({A::Projekt, QStringLiteral("PROJEKT"), {}, QStringLiteral("Projekt definieren:"),
              {gitterSpalte("BEZEICH", "Bezeichnung", 30), gitterSpalte("BEMERKUNG", "Bemerkung", 46),
               gitterSpalte("KOSTEN", "Kosten pro Vorgang", 10)},
              QStringLiteral("definieren Sie hier Ihre Projekte:\n"
                             "Vorgänge können mit diesen Projekten gekennzeichnet werden, sodass eine Auswertung aller "
                             "Vorgänge zu einem bestimmten Projekt möglich wird."),
              true, true, false, false, true, {}, NeuRegel::AmEndeAnhaengen, QStringLiteral("BEZEICH"), LoeschRegel::NurJa,
              QStringLiteral("Soll das Projekt wirklich gelöscht werden ?\nEine Zuordnung der Aktionen/Reaktionen ist dann \n"
                             "zu diesem Projekt nicht mehr möglich!"),
              false, {}, {}, false, SchliessRegel::Speichern});
    // A row being edited is posted at close (never dropped), without a commit.
    m.append({A::Gruppe, QStringLiteral("GRUPPE"), QStringLiteral("BEZEICHNUNG"), QStringLiteral("Gruppe"),
              {gitterSpalte("BEZEICHNUNG", "Gruppe", 40)},
              QStringLiteral("Definieren einer Adressen-Gruppe:\n"
                             "Hiermit können Sie eine Adresse kennzeichnen u. als Filterkriterium besser finden."),
              true, false, false, true, true, {}, NeuRegel::Einfuegen, {}, LoeschRegel::NurJa,
              QStringLiteral("Soll die Gruppe wirklich gelöscht werden?"), true, {}, {}, false, SchliessRegel::Posten});
    // Only Yes deletes (a box closed without an answer keeps the group); the
    // database refuses a group that articles still use.
    m.append({A::Artikelgruppe, QStringLiteral("ARTGRUPPE"), {}, QStringLiteral("Artikelgruppen"),
              {gitterSpalte("BEZEICH", "Bezeichnung", 53)},
              QStringLiteral("Definition von Artikelgruppen, die im Artikelstamm den jeweiligen Artikeln zugeordnet werden können:"),
              false, false, false, false, true, {}, NeuRegel::Anhaengen, {}, LoeschRegel::NurJa,
              QStringLiteral("soll die Artikelgruppe wirklich gelöscht werden ???"), false, QStringLiteral("Datensatz löschen"), {},
              false, SchliessRegel::Speichern});
    return m;
}

// Gives the form class name, which becomes the window's object name. The array is indexed by the
// enum value and must be extended in the same order as NachschlageArt.
QString klassenNameVon(NachschlageArt art)
{
    static const char* const namen[] = {"FWertung", "FLand", "FRegion", "FStatus", "FKennzeichnung", "FKategorie", "FProjekt", "FGruppe",
                                          "FArtikelgruppen"};
    return QString::fromLatin1(namen[static_cast<int>(art)]);
}

} // namespace

const NachschlageMitglied& nachschlageMitglied(NachschlageArt art)
{
    // Built once on the first call and kept until the program ends, so the windows can hold a
    // reference to their entry instead of a copy. The index is the enum value, e.g. Land = 1 reads
    // the second entry.
    static const QVector<NachschlageMitglied> mitglieder = mitgliederAnlegen();
    return mitglieder[static_cast<int>(art)];
}

// Composes the warning for a row still in use. loeschenBestaetigt() calls it with n above 0; the
// flag selects between the Kategorie wording and the Status wording, the latter also serving
// Kennzeichnung.
QString referenzWarnung(bool kategorie, int n)
{
    const QString zahl = QString::number(n);
    if (kategorie)
        return QStringLiteral("Dieser Kategorie sind bereits  ") + zahl + QStringLiteral("  Adressen zugeordnet!\n")
            + QStringLiteral("Wenn Sie diese Kategorie löschen, stimmt der Eintrag bei den Adressen nicht mehr.\n\n")
            + QStringLiteral("Empfehlung: Legen Sie erst eine neue Kategorie an, \n")
            + QStringLiteral("gehen Sie dann in Adressen und ändern alle Adressen mit der\n")
            + QStringLiteral("alten Kategorie und speichern Sie dort die neue Kategorie. \n")
            + QStringLiteral("Soll die Kategorie wirklich jetzt! gelöscht werden?");
    return QStringLiteral("Diesem Status sind bereits  ") + zahl + QStringLiteral("  Adressen zugeordnet!\n")
        + QStringLiteral("Wenn Sie diesen Status löschen, stimmt der Eintrag bei den Adressen nicht mehr.\n\n")
        + QStringLiteral("Empfehlung: Legen Sie erst einen neuen Status an, \n")
        + QStringLiteral("gehen Sie dann in Adressen und ändern alle Adressen mit dem\n")
        + QStringLiteral("alten Status und speichern Sie dort den neuen Status. \n")
        + QStringLiteral("Soll der Status wirklich jetzt! gelöscht werden?");
}

// ---- grid

void TNachschlageGrid::zurNaechstenZelle()
{
    // Moves right past hidden columns and wraps to the first column of the next row. With three
    // visible columns, row 4 column 2 leads to row 5 column 0; in the last row the cursor returns
    // to column 0 of that same row. No row is appended. Changing the row through setCurrentIndex()
    // also posts the one being edited, since the data set follows the grid.
    const QModelIndex i = currentIndex();
    if (!i.isValid() || !model())
        return;
    int spalte = i.column() + 1;
    int zeile = i.row();
    while (spalte < model()->columnCount() && isColumnHidden(spalte))
        ++spalte;
    if (spalte >= model()->columnCount()) {
        spalte = 0;
        if (zeile + 1 < model()->rowCount())
            ++zeile;
    }
    setCurrentIndex(model()->index(zeile, spalte));
}

void TNachschlageGrid::editorUebernehmen()
{
    // Text in an open editor is not yet part of the row, so a post made now would miss it.
    // speichern(), aktualisieren() and done() therefore call this first. Without an open editor it
    // does nothing.
    if (state() != EditingState)
        return;
    // Cell editors are the viewport's visible children.
    for (QWidget* editor : viewport()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        // An editor that has been closed is hidden at once but deleted later, so it can still be
        // among the children; its text must not be committed a second time.
        if (!editor->isVisible())
            continue;
        // Commit comes before close, as closing discards the editor's text. The base class's
        // closeEditor() with NoHint leaves the cursor in its cell, unlike Enter, which moves on.
        commitData(editor);
        QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

void TNachschlageGrid::keyPressEvent(QKeyEvent* event)
{
    // While a cell is being edited the keys belong to the editor, so Delete removes characters
    // there and not the row. Combinations with a modifier go to the base class.
    if (state() != EditingState && event->modifiers() == Qt::NoModifier) {
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            zurNaechstenZelle();
            return;
        }
        // The grid merely reports the wish; the window asks and deletes. With loeschTaste off, as
        // for Land and Region, the key falls through to the base class.
        if (event->key() == Qt::Key_Delete && loeschTaste) {
            emit loeschenAngefordert();
            return;
        }
    }
    QTableView::keyPressEvent(event);
}

void TNachschlageGrid::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
    // Enter in a cell editor commits the text and goes on to the next cell.
    QTableView::closeEditor(editor, hint == QAbstractItemDelegate::SubmitModelCache ? QAbstractItemDelegate::NoHint : hint);
    // SubmitModelCache is the hint Qt's delegate gives for Enter, after it has committed the text.
    // The base got NoHint in its place, because the original hint would make the view call the
    // model's submit(). Tab and Escape bring other hints, which pass unchanged and do not trigger
    // this move.
    if (hint == QAbstractItemDelegate::SubmitModelCache)
        zurNaechstenZelle();
}

// ---- window

TFNachschlag::TFNachschlag(NachschlageArt art, QWidget* parent)
    : TFVeskForm(parent)
    , m_mitglied(nachschlageMitglied(art))
{
    // The entry decides all differences between the windows from here on; the derived classes pass
    // just their NachschlageArt.
    setObjectName(klassenNameVon(art));
    setWindowTitle(m_mitglied.titel);
    setModal(m_mitglied.modal);
    // Set before the window is shown, since changing a window flag on a visible widget hides it.
    if (m_mitglied.stayOnTop)
        setWindowFlag(Qt::WindowStaysOnTopHint, true);
    // Child windows free themselves when closed; modal ones are freed by their opener.
    if (!m_mitglied.modal)
        setAttribute(Qt::WA_DeleteOnClose);
    // Switches off the keeping of form, splitter and grid layout, so 400 x 400 applies at every
    // opening. aufbauen() leaves its own size calculation out for these forms.
    if (m_mitglied.einfacheForm) {
        zVeskFormSave = TFormSaveMode::smNo;
        zVeskSplitterSave = TSplitterSave::spNo;
        zVeskGridSave = TGridSave::sgNo;
        resize(400, 400);
    }

    // The data set works on the main window's connection and transaction, so posted rows share
    // that transaction with other work done in it. As a child of this window it is freed with it.
    // Without a main window both pointers are null.
    ibDaten = new db::DataSet(FHaupt ? FHaupt->IBZelvaris : nullptr, FHaupt ? FHaupt->IBTransaction1 : nullptr, this);
    ibDaten->setObjectName(QStringLiteral("ibDaten"));
    // "select *" also fetches NUMMER, which no grid column shows but which the reference count and
    // aufNummer() need. For Kategorie the text becomes "select * from KATEGORIE order by
    // BEZEICHNUNG", for Land "select * from LAND".
    QString sql = QStringLiteral("select * from ") + m_mitglied.tabelle;
    if (!m_mitglied.ordnung.isEmpty())
        sql += QStringLiteral(" order by ") + m_mitglied.ordnung;
    ibDaten->setSelectSql(sql);
    ibDaten->setUpdateTable(m_mitglied.tabelle);
    // The number comes from the database, OFFLINEDS is kept by it.
    ibDaten->setReadOnlyColumns({QStringLiteral("NUMMER"), QStringLiteral("OFFLINEDS")});

    // The order matters: the model and grid are attached to the data set before it is read, and
    // the focus signal is connected last, because fokusGewechselt() uses the grid and may post or
    // save.
    aufbauen();
    // Override cursors form a stack: the arrow covers a wait cursor an opener may have set, and
    // restoring takes away this one entry and brings the earlier cursor back.
    QApplication::setOverrideCursor(Qt::ArrowCursor);
    oeffnen();
    QApplication::restoreOverrideCursor();
    // This signal reports focus changes of the whole application, so the slot filters out those of
    // other windows itself.
    connect(qApp, &QApplication::focusChanged, this, &TFNachschlag::fokusGewechselt);
}

TFNachschlag::~TFNachschlag()
{
    // The base hides the window as it is destroyed; the focus change that
    // follows must not reach this part of the object any more.
    disconnect(qApp, &QApplication::focusChanged, this, nullptr);
}

void TFNachschlag::aufbauen()
{
    // Creates the model, grid, menu and buttons without reading data. Buttons that the chosen
    // layout lacks stay nullptr: browse buttons exist with the tool bar, "Aktualisieren" and
    // "Speichern" with the panels.
    auto* haupt = new QVBoxLayout(this);
    haupt->setContentsMargins(0, 0, 0, 0);
    haupt->setSpacing(0);

    modell = new db::DataSetModel(ibDaten, this);
    modell->setObjectName(QStringLiteral("dsDaten"));
    // A copy, so that the change below does not reach the shared member table.
    QVector<Spalte> spalten = m_mitglied.spalten;
    // Checked once while building: BemerkungOeffnen has to be set before the window is created, or
    // the remark column stays editable in the grid.
    if (m_mitglied.art == NachschlageArt::Projekt && TFProjekt::BemerkungOeffnen)
        spalten[1].editierbar = false; // the remark window edits it
    modell->setSpalten(spalten);

    wwDBGrid1 = new TNachschlageGrid(this);
    wwDBGrid1->setObjectName(QStringLiteral("wwDBGrid1"));
    wwDBGrid1->setModel(modell);
    wwDBGrid1->loeschTaste = m_mitglied.gridLoeschen;
    wwDBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    wwDBGrid1->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                               | QAbstractItemView::AnyKeyPressed);
    wwDBGrid1->verticalHeader()->setDefaultSectionSize(wwDBGrid1->fontMetrics().height() + 6);
    wwDBGrid1->horizontalHeader()->setStretchLastSection(true);
    // The rating texts may run over several lines, so rows grow with their content and the fixed
    // height set above does not apply here.
    if (m_mitglied.art == NachschlageArt::Wertung) {
        wwDBGrid1->setWordWrap(true);
        wwDBGrid1->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    }
    // Width is the column's character count in "n" widths plus 8 pixels, but at least what the
    // header needs. With an "n" of 7 pixels, a column of 24 gets 24 * 7 + 8 = 176; the 3
    // characters of "Kennzeichen" give 29, so there the header's width wins.
    for (int c = 0; c < spalten.size(); ++c)
        wwDBGrid1->setColumnWidth(
            c, std::max(wwDBGrid1->fontMetrics().horizontalAdvance(QString(spalten[c].breite, QLatin1Char('n'))) + 8,
                        wwDBGrid1->horizontalHeader()->sectionSizeHint(c)));
    // The grid's current row and the data set's follow each other; moving
    // to another row posts the one being edited.
    gridFolgen(wwDBGrid1, ibDaten);
    connect(wwDBGrid1, &TNachschlageGrid::loeschenAngefordert, this, &TFNachschlag::loeschen);

    popupGrid = new QMenu(this);
    popupGrid->setObjectName(QStringLiteral("popupGrid"));
    QAction* export_ = popupGrid->addAction(QStringLiteral("Export"));
    export_->setObjectName(QStringLiteral("mnuExport"));
    connect(export_, &QAction::triggered, this, &TFNachschlag::exportieren);
    // The position arrives in viewport coordinates, hence the mapping through the viewport and not
    // through the grid, whose headers would shift the menu.
    wwDBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(wwDBGrid1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { popupGrid->popup(wwDBGrid1->viewport()->mapToGlobal(pos)); });

    lText = new QLabel(m_mitglied.kopfText, this);
    lText->setObjectName(QStringLiteral("lText"));
    lText->setWordWrap(true);
    lText->setContentsMargins(8, 6, 8, 6);

    if (!m_mitglied.infoPanels) {
        auto* leiste = new QToolBar(this);
        leiste->setObjectName(QStringLiteral("ToolBar1"));
        leiste->setToolButtonStyle(Qt::ToolButtonTextOnly);
        // Names both the action and its button, so either can be found by object name. NoFocus
        // keeps the focus in the grid during a click; fokusGewechselt() is not triggered and the
        // command itself decides what happens to the row being edited.
        const auto knopf = [this, leiste](const char* name, const QString& text, const QString& hinweis) {
            QAction* a = leiste->addAction(text);
            a->setObjectName(QString::fromLatin1(name) + QStringLiteral("Aktion"));
            a->setToolTip(hinweis);
            auto* b = qobject_cast<QToolButton*>(leiste->widgetForAction(a));
            b->setObjectName(QString::fromLatin1(name));
            b->setFocusPolicy(Qt::NoFocus);
            return static_cast<QAbstractButton*>(b);
        };
        btnNeu = knopf("btnNeu", QStringLiteral("&Neu"), kNeuerDatensatz);
        btnLoeschen = knopf("btnLoeschen", QStringLiteral("&Löschen"), m_mitglied.loeschHinweis);
        btnZurueck = knopf("btnZurueck", QStringLiteral("<"), QStringLiteral("rückwärts blättern"));
        btnVor = knopf("btnVor", QStringLiteral(">"), QStringLiteral("vorwärts blättern"));
        // The same field as in the panel layout, but with the object name "btnEnde" here and
        // "btnBeenden" there; a search by name must know both.
        btnBeenden = knopf("btnEnde", QStringLiteral("&Ende"), QStringLiteral("Formular schließen"));
        haupt->addWidget(leiste);
        haupt->addWidget(lText);
        haupt->addWidget(wwDBGrid1, 1);
        // Moves the data set, and the grid follows through gridFolgen(). A data set that is not
        // open is left alone.
        connect(btnZurueck, &QAbstractButton::clicked, this, [this] {
            if (ibDaten->isActive())
                ibDaten->prior();
        });
        connect(btnVor, &QAbstractButton::clicked, this, [this] {
            if (ibDaten->isActive())
                ibDaten->next();
        });
    } else {
        auto* oben = new TInfoPanel(this);
        oben->setObjectName(QStringLiteral("InfoPanelOben"));
        oben->ApplyPanelTypPreset(ptStaticPanel);
        auto* obenLayout = new QVBoxLayout(oben);
        // The text keeps clear of the side strip and the help icon.
        obenLayout->setContentsMargins(oben->OffsetTextLeft(), 6, oben->OffsetTextRight(), 6);
        obenLayout->addWidget(lText);
        haupt->addWidget(oben);

        auto* mitte = new QHBoxLayout;
        auto* seite = new TInfoPanel(this);
        seite->setObjectName(QStringLiteral("InfoPanelSeite"));
        seite->ApplyPanelTypPreset(ptSubPanel);
        auto* seiteLayout = new QVBoxLayout(seite);
        auto* fuss = new TInfoPanel(this);
        fuss->setObjectName(QStringLiteral("InfoPanelFuss"));
        fuss->ApplyPanelTypPreset(ptWindowFooterPanel);
        auto* fussLayout = new QHBoxLayout(fuss);
        // autoDefault is off because a push button in a dialog would otherwise react to Enter,
        // which the grid uses to move on. Unlike the tool bar's buttons these can take the focus:
        // where a click does so, fokusGewechselt() posts or saves the edited row before the
        // button's command runs.
        const auto knopf = [this](QWidget* panel, QLayout* layout, const char* name, const QString& text) {
            auto* b = new QPushButton(text, panel);
            b->setObjectName(QString::fromLatin1(name));
            b->setAutoDefault(false);
            layout->addWidget(b);
            return static_cast<QAbstractButton*>(b);
        };
        btnLoeschen = knopf(seite, seiteLayout, "btnLoeschen", QStringLiteral("Löschen"));
        btnNeu = knopf(seite, seiteLayout, "btnNeu", QStringLiteral("Neu"));
        btnAktualisieren = knopf(seite, seiteLayout, "btnAktualisieren", QStringLiteral("Aktualisieren"));
        seiteLayout->addStretch();
        fussLayout->addStretch();
        btnSpeichern = knopf(fuss, fussLayout, "btnSpeichern", QStringLiteral("Speichern"));
        btnBeenden = knopf(fuss, fussLayout, "btnBeenden", QStringLiteral("Beenden"));
        mitte->addWidget(wwDBGrid1, 1);
        mitte->addWidget(seite);
        haupt->addLayout(mitte, 1);
        haupt->addWidget(fuss);
        connect(btnAktualisieren, &QAbstractButton::clicked, this, &TFNachschlag::aktualisieren);
        connect(btnSpeichern, &QAbstractButton::clicked, this, &TFNachschlag::speichern);
    }
    // The first size shows every column; a kept layout replaces it.
    if (!m_mitglied.einfacheForm) {
        // Adds up both frame edges, the row header, the scroll bar and the columns, so it must
        // come after the column widths are set. Size hints are used because the widgets have not
        // been laid out yet.
        int breite = 2 * wwDBGrid1->frameWidth() + wwDBGrid1->verticalHeader()->sizeHint().width()
            + wwDBGrid1->verticalScrollBar()->sizeHint().width();
        for (int c = 0; c < spalten.size(); ++c)
            breite += wwDBGrid1->columnWidth(c);
        // Found by name, since the panel is local to the other branch and absent in tool bar
        // windows.
        if (QWidget* seite = findChild<QWidget*>(QStringLiteral("InfoPanelSeite")))
            breite += seite->sizeHint().width();
        // The minimum of 460 keeps narrow lists usable: a sum of 300 opens at 460, a sum of 900 at
        // 900.
        resize(std::max(breite, 460), 380);
    }
    // Both layouts create these three buttons, so they are connected once, after the branch.
    connect(btnNeu, &QAbstractButton::clicked, this, &TFNachschlag::neu);
    connect(btnLoeschen, &QAbstractButton::clicked, this, &TFNachschlag::loeschen);
    connect(btnBeenden, &QAbstractButton::clicked, this, &QWidget::close);
}

void TFNachschlag::oeffnen()
{
    // Serves the first reading as well as aktualisieren(), which gets here after a pending edit
    // has been posted.
    gridDatenNeuLesen(ibDaten);
}

bool TFNachschlag::posten()
{
    // True means that nothing stands in the way of going on, also when there was nothing to post.
    // Text in an open cell editor is not seen here; callers that need it run editorUebernehmen()
    // first.
    if (!ibDaten->isActive())
        return true;
    const auto s = ibDaten->state();
    if (s != db::DataSet::State::Edit && s != db::DataSet::State::Insert)
        return true;
    try {
        ibDaten->post();
        return true;
    } catch (const std::exception& e) {
        // The message has been shown when false is returned, so callers just stop and report
        // nothing themselves.
        Programm::fehlerBehandeln(e);
        return false;
    }
}

bool TFNachschlag::speichern()
{
    wwDBGrid1->editorUebernehmen();
    // A refusal of the database goes to the application's handler as an
    // information box; the row stays in editing.
    if (!posten())
        return false;
    // Reached without a pending edit too, so that rows posted or deleted earlier are committed as
    // well.
    return _dataGlobal->_QrySpeichern(ibDaten);
}

void TFNachschlag::aktualisieren()
{
    wwDBGrid1->editorUebernehmen();
    // A row being edited is posted, never dropped; only the commit differs.
    if (!(m_mitglied.schliessen == SchliessRegel::Speichern ? speichern() : posten()))
        return;
    oeffnen();
}

void TFNachschlag::neu()
{
    // A box closed without an answer counts as No. Members with an empty neuFrage go straight on
    // to the new row.
    if (!m_mitglied.neuFrage.isEmpty()
        && prompts().message(PromptKind::Question, m_mitglied.neuFrage, PromptButton::Yes | PromptButton::No) != PromptButton::Yes)
        return;
    try {
        if (!ibDaten->isActive())
            ibDaten->open();
        // Projekt first moves to the last row and then appends, Gruppe inserts at the current
        // position, and the others append directly.
        switch (m_mitglied.neu) {
        case NeuRegel::Anhaengen:
            ibDaten->append();
            break;
        case NeuRegel::AmEndeAnhaengen:
            ibDaten->last();
            ibDaten->append();
            break;
        case NeuRegel::Einfuegen:
            ibDaten->insert();
            break;
        }
    } catch (const std::exception& e) {
        // After a failure there is no new row to go to, so focus and cursor stay where they are.
        Programm::fehlerBehandeln(e);
        return;
    }
    wwDBGrid1->setFocus();
    // A field that the grid does not show yields a negative column, which is raised to 0, the
    // first column.
    const int spalte = m_mitglied.neuFeld.isEmpty() ? 0 : std::max(0, modell->spalteVon(m_mitglied.neuFeld));
    const int zeile = ibDaten->currentRow();
    // The data set's row can lie outside what the model shows; the cursor is then left alone
    // instead of being set to an invalid index.
    if (zeile >= 0 && zeile < modell->rowCount())
        wwDBGrid1->setCurrentIndex(modell->index(zeile, spalte));
}

bool TFNachschlag::loeschenBestaetigt()
{
    // Decides the icon for the first two rules; the questions of the Referenzen rule are warnings
    // in any case.
    const PromptKind art = m_mitglied.loeschWarnung ? PromptKind::Warning : PromptKind::Question;
    switch (m_mitglied.loeschRegel) {
    case LoeschRegel::NurJa:
        return prompts().message(art, m_mitglied.loeschFrage, PromptButton::Yes | PromptButton::No) == PromptButton::Yes;
    case LoeschRegel::AllesAusserNein:
        return prompts().message(art, m_mitglied.loeschFrage, PromptButton::Yes | PromptButton::No) != PromptButton::No;
    case LoeschRegel::Referenzen:
        break;
    }
    // The count needs the row's NUMMER, which the database assigns, so a new row has to be posted
    // first. If it is refused, nothing is deleted.
    if (!posten())
        return false;
    int n = 0;
    try {
        // The column comes from the member table, never from input.
        db::Query zaehlen(ibDaten->connection(), ibDaten->transaction());
        // For Status this reads "select count(*) from ADRESS where STATUSNR = :NUMMER". A column
        // name cannot be a parameter, so it is put into the text, while the number is bound. The
        // query runs in the data set's own transaction and thus sees changes not yet committed
        // there.
        zaehlen.setSql(QStringLiteral("select count(*) from ADRESS where %1 = :NUMMER").arg(m_mitglied.referenzSpalte));
        zaehlen.setParam(QStringLiteral("NUMMER"), ibDaten->value(QStringLiteral("NUMMER")));
        zaehlen.exec();
        if (zaehlen.next())
            n = zaehlen.value(0).toInt();
    } catch (const std::exception& e) {
        // Without a count it is unknown whether addresses refer to the row, so a failed query
        // refuses the delete.
        Programm::fehlerBehandeln(e);
        return false;
    }
    // With n = 3 the warning names the three addresses and both No and Abort keep the row; with n
    // = 0 the member's plain question follows.
    if (n > 0)
        return prompts().message(PromptKind::Warning, referenzWarnung(m_mitglied.kategorieTexte, n),
                                 PromptButton::Yes | PromptButton::No | PromptButton::Abort)
            == PromptButton::Yes;
    return prompts().message(PromptKind::Warning, m_mitglied.loeschFrage, PromptButton::Yes | PromptButton::No) == PromptButton::Yes;
}

void TFNachschlag::loeschen()
{
    // An empty list (or a new row not yet posted) has nothing stored to delete.
    if (!ibDaten->isActive() || ibDaten->isEmpty())
        return;
    // For Referenzen members this may already have posted the row, even if the answer is then No.
    if (!loeschenBestaetigt())
        return;
    try {
        // No commit is made here. In windows with SchliessRegel::Speichern the next speichern()
        // makes it, at the latest on closing; in the others the deletion waits for a commit made
        // elsewhere.
        ibDaten->remove();
    } catch (const std::exception& e) {
        // A refusal (a server row in local mode, a row still referred to)
        // is shown as an information box; the row stays.
        Programm::fehlerBehandeln(e);
    }
}

void TFNachschlag::exportieren()
{
    _dataGlobal->_ExportGrid(wwDBGrid1, FHaupt ? FHaupt->UserArbeitsverzeichnis : QString());
}

bool TFNachschlag::aufNummer(int nummer)
{
    // A list that is not open and a failed search give false just like a missing number; the
    // failure has been shown by then.
    if (!ibDaten->isActive())
        return false;
    try {
        return ibDaten->locate(QStringLiteral("NUMMER"), nummer);
    } catch (const std::exception& e) {
        Programm::fehlerBehandeln(e);
        return false;
    }
}

void TFNachschlag::done(int ergebnis)
{
    // Every way of closing ends here: the close button, "Ende"/"Beenden",
    // Escape and the frame's close.
    wwDBGrid1->editorUebernehmen();
    // Has to happen before the base class finishes the dialog, because a window that is not modal
    // frees itself once closed, together with its data set.
    if (m_mitglied.schliessen == SchliessRegel::Speichern)
        speichern();
    else
        posten();
    TFVeskForm::done(ergebnis);
}

void TFNachschlag::fokusGewechselt(QWidget* alt, QWidget* neu)
{
    // Leaving the grid for another control of the window saves its rows in
    // the windows that save; the others post the row being edited.
    if (!alt || !neu || neu->window() != window() || alt->window() != window())
        return;
    // isAncestorOf() is false for the grid itself, hence the separate comparison. A cell editor
    // lies inside the grid, so going from a cell into its editor or back is not leaving. Question
    // boxes are windows of their own and were sorted out above, so asking about a delete saves
    // nothing.
    const bool warDrin = alt == wwDBGrid1 || wwDBGrid1->isAncestorOf(alt);
    const bool istDrin = neu == wwDBGrid1 || wwDBGrid1->isAncestorOf(neu);
    if (!warDrin || istDrin)
        return;
    if (m_mitglied.schliessen == SchliessRegel::Speichern)
        speichern();
    else
        posten();
}

// ---- projects

TFProjekt::TFProjekt(QWidget* parent, int projektNr)
    : TFNachschlag(NachschlageArt::Projekt, parent)
{
    // The base constructor has already read the rows, so the search can run here. 0 means no
    // particular project; an unknown number leaves the cursor to the data set.
    if (projektNr > 0)
        aufNummer(projektNr);
    // Compares the field name and not a column number, so this part does not depend on the column
    // order. Without BemerkungOeffnen the call returns at once and the double click opens the cell
    // editor as usual.
    connect(wwDBGrid1, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& i) {
        if (modell->feldIst(i.column(), QStringLiteral("BEMERKUNG")))
            bemerkungBearbeiten();
    });
}

void TFProjekt::bemerkungBearbeiten()
{
    // The function works on the data set's current row, so an open data set with at least one row
    // is required.
    if (!BemerkungOeffnen || !ibDaten->isActive() || ibDaten->isEmpty())
        return;
    BemerkungOeffnen(*this, *ibDaten);
}

TFNachschlag* nachschlagefensterAnlegen(NachschlageArt art, QWidget* parent)
{
    // The switch has no default, so compilers can warn when a new NachschlageArt is not handled.
    // nullptr is returned just for a value outside the enum. Ownership goes to the parent or,
    // without one, to the caller or the window's own delete on close.
    switch (art) {
    case NachschlageArt::Wertung:
        return new TFWertung(parent);
    case NachschlageArt::Land:
        return new TFLand(parent);
    case NachschlageArt::Region:
        return new TFRegion(parent);
    case NachschlageArt::Status:
        return new TFStatus(parent);
    case NachschlageArt::Kennzeichnung:
        return new TFKennzeichnung(parent);
    case NachschlageArt::Kategorie:
        return new TFKategorie(parent);
    case NachschlageArt::Projekt:
        return new TFProjekt(parent);
    case NachschlageArt::Gruppe:
        return new TFGruppe(parent);
    case NachschlageArt::Artikelgruppe:
        return new TFArtikelgruppen(parent);
    }
    return nullptr;
}

TFNachschlag* nachschlagefensterZeigen(NachschlageArt art)
{
    // execDialog() is given the window while the unique_ptr owns it, and the window is freed on
    // return. This works because the constructor sets WA_DeleteOnClose just for windows that are
    // not modal; with it a modal one would be deleted twice.
    if (nachschlageMitglied(art).modal) {
        std::unique_ptr<TFNachschlag> fenster(nachschlagefensterAnlegen(art, FHaupt));
        prompts().execDialog(*fenster);
        return nullptr;
    }
    // The returned pointer is valid until the user closes the window, which then deletes itself; a
    // caller that keeps it longer needs a QPointer.
    TFNachschlag* fenster = nachschlagefensterAnlegen(art);
    kindZeigen(fenster);
    return fenster;
}

} // namespace zv

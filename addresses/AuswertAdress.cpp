// The address evaluation window: the selection list and its six pages.

#include "addresses/AuswertAdress.h"

#include "activities/StdBemListe.h"
#include "activities/dataAktRea.h"
#include "activities/dataAufg.h"
#include "addresses/AnsprechList.h"
#include "addresses/Adressen.h"
#include "addresses/Fenstergitter.h"
#include "components/TextEditor.h"
#include "components/Uhr.h"
#include "core/ApplicationGuard.h"
#include "core/Gitter.h"
#include "core/Haupt.h"
#include "core/Programm.h"
#include "core/dataGlobal.h"
#include "database/DataSet.h"
#include "database/Query.h"
#include "database/Transaction.h"
#include "database/ui/DataSetModel.h"
#include "platform/Prompt.h"
#include "reports/Datenverbindungen.h"
#include "reports/RavePrintDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QScreen>
#include <QTabWidget>
#include <QTableView>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace zv {

namespace {

// The constructor registers the address selection under this name and the destructor removes it
// under the same name. Both places must use this one constant, otherwise a registration would
// outlive the window it points to.
const QString kVerbindung = QStringLiteral("RvDataIbAdressen");

// Object names of the tab pages, the same strings that aufbauen() passes to its helper seite. The
// pages are found again by findChild with these names. A name that matches no page yields tab
// index -1, so that page would silently keep its visibility instead of being shown or hidden.
const char* const kSeiten[] = {"tsDrucken", "tsSerienbrief", "tsDatenAendern", "tsAktionAendern", "tsAufgabenTermine", "tsExport"};

// The fixed code lists of the task page (text, stored number).
const QList<QPair<QString, int>> kBetreffCodes = {
    {QStringLiteral("allgemein"), 7}, {QStringLiteral("Anfrage"), 4},     {QStringLiteral("Angebot"), 2},
    {QStringLiteral("Artikel"), 10},  {QStringLiteral("Auftrag"), 1},     {QStringLiteral("Bestellung"), 3},
    {QStringLiteral("Lieferschein"), 6}, {QStringLiteral("Rechnung"), 5}, {QStringLiteral("Termin"), 8}};
// Unlike the subject list above, this one is not shown in the order written here: seiteAufgaben()
// sorts a copy by text. Order has no meaning for the numbers, because codeVon() searches by text.
const QList<QPair<QString, int>> kAufgabeCodes = {
    {QStringLiteral("bearbeiten"), 3}, {QStringLiteral("Erinnerung"), 1}, {QStringLiteral("nachfragen"), 2},
    {QStringLiteral("prüfen"), 4},     {QStringLiteral("Rücksprache"), 7}, {QStringLiteral("sonstiges"), 6},
    {QStringLiteral("überwachen"), 5}};

// Turns the text of an editable combo box into its code. The comparison is exact and
// case-sensitive: "Rechnung" gives 5, while "rechnung" or free text gives 0. Neither list uses 0
// as a code, so 0 can stand for "no entry of the list"; a new entry must not take it.
int codeVon(const QList<QPair<QString, int>>& liste, const QString& text)
{
    for (const auto& [t, n] : liste)
        if (t == text)
            return n;
    return 0;
}

// A lookup combo box: an empty first entry, then the rows (number as data).
void nachschlagFuellen(QComboBox* combo, const QString& sql)
{
    // The selection is remembered by text, not by index, because the rows may come back in other
    // positions after the refill.
    const QString vorher = combo->currentText();
    combo->clear();
    // The empty entry must stay at index 0. nachschlagWert() treats index 0 as "nothing chosen",
    // and the change page resets its boxes to index 0.
    combo->addItem(QString());
    db::Query q(FHaupt->IBZelvaris, FHaupt->IBTransaction1);
    // The statement must deliver the number in column 0 and the visible text in column 1, since
    // the loop below reads them by position.
    q.setSql(sql);
    q.exec();
    while (q.next())
        combo->addItem(q.value(1).toString(), q.value(0));
    q.close();
    // findText gives -1 when the former text is gone; qMax turns that into 0, the empty entry. An
    // earlier choice that still exists is selected again.
    combo->setCurrentIndex(qMax(0, combo->findText(vorher)));
}

// The number behind a lookup's text; null when the text is empty.
QVariant nachschlagWert(const QComboBox* combo)
{
    if (combo->currentText().trimmed().isEmpty())
        return {};
    const int i = combo->findText(combo->currentText());
    // Index 0 is the empty entry and -1 means the text is not in the list, so both give null. A
    // text found at index 3, for example, gives the number stored with that row.
    return i > 0 ? combo->itemData(i) : QVariant();
}

QComboBox* combo(QWidget* parent, const char* name, bool editierbar = false)
{
    auto* c = new QComboBox(parent);
    c->setObjectName(QLatin1String(name));
    c->setEditable(editierbar);
    return c;
}

// Hands the widget back with its own type, so that creating, naming and assigning it to a member
// fit into one expression. The names are not just decoration: pages, menu entries and other
// widgets are looked up by them.
template <typename W>
W* benannt(W* w, const char* name)
{
    w->setObjectName(QLatin1String(name));
    return w;
}

// A Yes/No question of several lines; only No stops (closing the box goes on).
bool fortfahren(const QStringList& zeilen)
{
    return prompts().message(PromptKind::Question, zeilen.join(kCrLf), PromptButton::Yes | PromptButton::No) != PromptButton::No;
}

// Login names for the recipient and responsibility boxes, sorted without regard to case. Blank
// names are dropped, and the list is simply empty when there is no main window or no guard object.
QStringList loginNamen()
{
    QStringList namen;
    if (FHaupt && FHaupt->AppGuard)
        for (const QString& n : FHaupt->AppGuard->Users().GetLoginNames())
            if (!n.isEmpty())
                namen << n;
    namen.sort(Qt::CaseInsensitive);
    return namen;
}

} // namespace

// The order of the steps matters. The data sets come first because the grid models built in
// aufbauen() are constructed on them, then the widgets, then the connections that need both, and
// then the contents. The address list itself stays closed here; showEvent() opens it through
// _Adressen_Einstellen().
TFAuswertAdress::TFAuswertAdress(QWidget* owner)
    : QWidget(owner, Qt::Window | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("FAuswertAdress"));
    setWindowTitle(QStringLiteral("Adressen-Auswertung : Auswahl von Adressen mit bestimmten Kriterien"));
    // Closing the window deletes it, so the clean-up of the registration and of the global pointer
    // sits in the destructor, not in closeEvent().
    setAttribute(Qt::WA_DeleteOnClose);
    FAuswertAdress = this;

    // This is just a starting statement without bound values. _Adressen_Einstellen() sets the
    // statement again, from the filters then chosen, and binds its values before the list is
    // opened.
    ibAdressen = datenmenge(
        this, QStringLiteral("ibAdressen"),
        auswahlSql(auswahlBedingung(FHaupt ? FHaupt->UserNr : 0, AspKriterium::Egal, EMailKriterium::Egal, Sortierung::Keine)));
    ibAdressen->setUpdateTable(QStringLiteral("ADRESSEN"));
    ibAdressen->setReadOnlyColumns({QStringLiteral("STATUSNR"), QStringLiteral("KENNZEICHNUNGNR")});
    // A large list shows its first rows at once and reads on while scrolled.
    ibAdressen->setIncremental(true, 200);
    // The list is selected by user number, so a new row needs the number of the logged-in user to
    // belong to the list it was entered in.
    ibAdressen->setOnNewRecord([](db::DataSet& ds) { ds.setValue(QStringLiteral("USERNR"), FHaupt->UserNr); });
    // A posted row is committed at once, as the list is the user's working copy.
    connect(ibAdressen, &db::DataSet::afterPost, this, [this] {
        // Commit first, then count: for a list not yet read to its end, the count is a database
        // query and should include the row just posted.
        _dataGlobal->_QrySpeichern(ibAdressen);
        _Anzahl_Anzeigen();
    });
    // Reacts to a contact name that the user clears in the grid; see ansprechGeaendert().
    connect(ibAdressen, &db::DataSet::fieldChanged, this, &TFAuswertAdress::ansprechGeaendert);
    // The printed lists read the rows shown, by the list's own statement run
    // in the report's transaction: a long list is not read into the grid first.
    reports::auswahlRegistrieren(kVerbindung, this, [this] {
        // The selection is worked out when a report asks for it, not when it is registered.
        // Filters and sorting changed in the meantime therefore apply to the printout.
        const AuswahlBedingung b = auswahl();
        return reports::Zeilenauswahl{auswahlSql(b), b.where, b.order, b.parameter};
    });
    ibAktArt = datenmenge(this, QStringLiteral("ibAktArt"), QStringLiteral("select * from AKTART order by BEZEICH, NUMMER"));

    aufbauen();
    befehleAnlegen();
    // An error while filling the lookups is shown but does not stop the window from opening. The
    // statements after the failing one are skipped, so the remaining boxes stay without rows. The
    // lookups of the change page are not loaded here but when their check box is ticked.
    try {
        ibAktArt->open();
        nachschlagFuellen(ldAktionSetzenVertfirm, QStringLiteral("select NUMMER, NAME from VERTFIRM order by NAME"));
        nachschlagFuellen(lcAufgVertretung, QStringLiteral("select NUMMER, NAME from VERTFIRM order by NAME"));
        nachschlagFuellen(dbAktionSetzenProjekt, QStringLiteral("select NUMMER, BEZEICH from PROJEKT order by BEZEICH"));
        nachschlagFuellen(lcWertung, QStringLiteral("select NUMMER, TEXT from WERTUNG order by TEXT"));
    } catch (const std::exception& e) {
        Programm::fehlerBehandeln(e);
    }
    dbAktionSetzenDatum->setDate(Heute());
    // The pages start hidden. seitenEinstellen() or the button for further options makes them
    // visible, which is why this must run after aufbauen() has created and named them.
    for (const char* s : kSeiten)
        PageControlAdressen->setTabVisible(PageControlAdressen->indexOf(findChild<QWidget*>(QLatin1String(s))), false);
    // Called directly, so that the action page also gets a defined state when AKTART is empty or
    // could not be opened.
    _Aktionsart_Einstellen();
    // The list is still closed, so the count is 0 and the buttons that need rows are disabled
    // until the window is shown.
    _Anzahl_Anzeigen();
    resize(1000, 800);
    // The size must be set before this, because half of it is subtracted. On a free area of 1920 x
    // 1040 at the origin, the centre is (959, 519) and that of the 1000 x 800 window is (499,
    // 399), so it moves to (460, 120).
    if (QScreen* schirm = screen())
        move(schirm->availableGeometry().center() - rect().center());
}

// The registered function captures this window, so the registration has to go before the object
// does.
TFAuswertAdress::~TFAuswertAdress()
{
    reports::verbindungEntfernen(kVerbindung, this);
    // The global pointer is cleared just when it still refers to this window. If a newer window
    // has taken it over in the meantime, that one stays reachable.
    if (FAuswertAdress == this)
        FAuswertAdress = nullptr;
}

// ---- frame --------------------------------------------------------------------

void TFAuswertAdress::aufbauen()
{
    // Builds the window from top to bottom: list, button for further options, pages, footer.
    // Signals are mostly connected later, in befehleAnlegen(), once the widgets exist.
    auto* haupt = new QVBoxLayout(this);
    haupt->addWidget(listenTeil(), 1);

    auto* unten = new QHBoxLayout;
    speedWeitereMoeglichkeiten = benannt(new QPushButton(QStringLiteral("weitere Möglichkeiten anzeigen >>"), this), "speedWeitereMoeglichkeiten");
    speedWeitereMoeglichkeiten->setCheckable(true);
    unten->addWidget(speedWeitereMoeglichkeiten);
    unten->addStretch();
    haupt->addLayout(unten);

    PageControlAdressen = benannt(new QTabWidget(this), "PageControlAdressen");
    // Sets the object name as it adds the page. The name is what kSeiten, seitenEinstellen() and
    // aktionVorbelegen() search for, so it must not change in one place alone.
    const auto seite = [this](QWidget* w, const char* name, const QString& titel) {
        w->setObjectName(QLatin1String(name));
        PageControlAdressen->addTab(w, titel);
    };
    seite(seiteDrucken(), "tsDrucken", QStringLiteral("Drucken"));
    // The serial letter page begins as an empty container with a layout. Its content comes from
    // the function SerienSeiteErstellen further down; when none is set, the page stays empty and
    // the rest of the window works without it.
    auto* serien = new QWidget;
    new QVBoxLayout(serien);
    seite(serien, "tsSerienbrief", QStringLiteral("Serienbrief/-mail schreiben"));
    seite(seiteAendern(), "tsDatenAendern", QStringLiteral("Adressen ändern / löschen"));
    seite(seiteAktion(), "tsAktionAendern", QStringLiteral("Aktionen eintragen"));
    seite(seiteAufgaben(), "tsAufgabenTermine", QStringLiteral("Aufgaben/Termine eintragen"));
    seite(seiteExport(), "tsExport", QStringLiteral("Adressen exportieren"));
    haupt->addWidget(PageControlAdressen, 1);
    // Runs after the pages and the list have been built. The window hands itself over twice, and
    // the new page can thus already ask it for the selection or have the action page filled in.
    if (SerienSeiteErstellen)
        if (QWidget* w = SerienSeiteErstellen(*this, *this))
            serien->layout()->addWidget(w);

    auto* fuss = new QHBoxLayout;
    fuss->addStretch();
    btnClose = benannt(new QPushButton(QStringLiteral("&Ende"), this), "btnClose");
    fuss->addWidget(btnClose);
    haupt->addLayout(fuss);
}

QWidget* TFAuswertAdress::listenTeil()
{
    auto* teil = new QWidget(this);
    auto* aussen = new QHBoxLayout(teil);
    aussen->setContentsMargins(0, 0, 0, 0);
    auto* links = new QVBoxLayout;
    aussen->addLayout(links, 1);

    auto* oben = new QHBoxLayout;
    oben->addWidget(new QLabel(QStringLiteral("Ausgewählte Adressen:"), teil));
    auto* filter = new QGroupBox(QStringLiteral(" Filter "), teil);
    auto* fl = new QGridLayout(filter);
    const auto knopf = [](QWidget* p, const char* name, const QString& text) { return benannt(new QRadioButton(text, p), name); };
    // Radio buttons with the same parent exclude one another in Qt. The contact filter and the
    // mail filter therefore each get a widget of their own; in a common parent, choosing "mit
    // eMail" would switch off "mit Asp.".
    auto* aspGruppe = new QWidget(filter);
    auto* al = new QHBoxLayout(aspGruppe);
    al->setContentsMargins(0, 0, 0, 0);
    al->addWidget(rbFilterMitAsp = knopf(aspGruppe, "rbFilterMitAsp", QStringLiteral("mit Asp.")));
    al->addWidget(rbFilterOhneAsp = knopf(aspGruppe, "rbFilterOhneAsp", QStringLiteral("ohne Asp.")));
    al->addWidget(rbFilterEgalAsp = knopf(aspGruppe, "rbFilterEgalAsp", QStringLiteral("Asp. egal")));
    auto* mailGruppe = new QWidget(filter);
    auto* ml = new QHBoxLayout(mailGruppe);
    ml->setContentsMargins(0, 0, 0, 0);
    ml->addWidget(rbFilterMitEMail = knopf(mailGruppe, "rbFilterMitEMail", QStringLiteral("mit eMail")));
    ml->addWidget(rbFilterOhneEmail = knopf(mailGruppe, "rbFilterOhneEmail", QStringLiteral("ohne eMail")));
    ml->addWidget(rbFilterEgalEMail = knopf(mailGruppe, "rbFilterEgalEMail", QStringLiteral("eMail egal")));
    fl->addWidget(aspGruppe, 0, 0);
    fl->addWidget(mailGruppe, 1, 0);
    // Starting state without restriction. Setting it in code causes no reload, because
    // befehleAnlegen() connects to clicked, which setChecked does not emit.
    rbFilterEgalAsp->setChecked(true);
    rbFilterEgalEMail->setChecked(true);
    oben->addWidget(filter);
    auto* sortierung = new QGroupBox(QStringLiteral(" Sortierung: "), teil);
    auto* sl = new QHBoxLayout(sortierung);
    sl->addWidget(rbSortKeine = knopf(sortierung, "rbSortKeine", QStringLiteral("keine")));
    sl->addWidget(rbSortSuchname = knopf(sortierung, "rbSortSuchname", QStringLiteral("Suchname")));
    sl->addWidget(rbSortPlzOrt = knopf(sortierung, "rbSortPlzOrt", QStringLiteral("Plz-Ort")));
    sl->addWidget(rbSortName = knopf(sortierung, "rbSortName", QStringLiteral("Name")));
    rbSortKeine->setChecked(true);
    oben->addWidget(sortierung);
    oben->addStretch();
    links->addLayout(oben);

    // The model lays the open data set under the grid, so edits in a cell go to ibAdressen and
    // from there through its afterPost handler.
    auto* modell = new db::DataSetModel(ibAdressen, this);
    const auto spalte = [](const char* feld, const char* titel, int breite, bool editierbar = true) {
        db::DataSetModel::Spalte s;
        s.feld = QLatin1String(feld);
        s.titel = QString::fromUtf8(titel);
        s.breite = breite;
        s.editierbar = editierbar;
        return s;
    };
    modell->setSpalten({spalte("SUCHNAME", "Suchname  *", 15), spalte("NAME", "Name", 18), spalte("BEZEICH", "Bezeichnung", 21),
                        spalte("LAND", "Land", 4), spalte("REGION", "Region", 10), spalte("PLZ", "Plz", 9), spalte("ORT", "Ort", 10),
                        spalte("STRASSE", "Strasse", 15), spalte("ASPANSCHRNAME", "Ansprech.", 15), spalte("EMAIL", "eMail", 10)});
    grdErgebnis = gridAnlegen(teil, QStringLiteral("grdErgebnis"), modell, true, QStringLiteral("BEZEICH"));
    grdErgebnis->setToolTip(QStringLiteral("ausgewählte Adressen"));
    grdErgebnis->setSelectionMode(QAbstractItemView::ExtendedSelection);
    grdErgebnis->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    grdErgebnis->setAcceptDrops(true);
    grdErgebnis->viewport()->setAcceptDrops(true);
    // Drag and drop events of an item view arrive at its viewport, key presses at the view itself.
    // The event filter is therefore installed on both, and eventFilter() tells them apart by the
    // object.
    grdErgebnis->viewport()->installEventFilter(this);
    // Ctrl+Del removes the current row after a question.
    grdErgebnis->installEventFilter(this);
    // With this policy the grid shows no menu itself but emits a signal, which befehleAnlegen()
    // connects to popUpAugewAdressen.
    grdErgebnis->setContextMenuPolicy(Qt::CustomContextMenu);
    links->addWidget(grdErgebnis, 1);

    auto* knoepfe = new QHBoxLayout;
    lbAnzahl = benannt(new QLabel(QStringLiteral("Anzahl: 0"), teil), "lbAnzahl");
    knoepfe->addWidget(lbAnzahl);
    comboAnsprech = benannt(new QToolButton(teil), "comboAnsprech");
    comboAnsprech->setText(QStringLiteral("Ansprech. wählen ..."));
    comboAnsprech->setToolTip(QStringLiteral("Ansprechpartner der Zeile wählen"));
    knoepfe->addWidget(comboAnsprech);
    knoepfe->addStretch();
    btnAdresseAuswahlEntfernen = benannt(new QPushButton(QStringLiteral("aus Auswahl entfernen"), teil), "btnAdresseAuswahlEntfernen");
    btnAlleAdresseAuswahlEntfernen = benannt(new QPushButton(QStringLiteral("alle aus Auswahl entfernen"), teil), "btnAlleAdresseAuswahlEntfernen");
    knoepfe->addWidget(btnAdresseAuswahlEntfernen);
    knoepfe->addWidget(btnAlleAdresseAuswahlEntfernen);
    links->addLayout(knoepfe);

    auto* hinweis = new QLabel(QStringLiteral("1. Markieren Sie die gewünschten Adressen in der Liste des Adressformulars.\n\n"
                                              "2. Ziehen Sie die markierten Adressen in diese Auswahlliste oder betätigen Sie einen "
                                              "entsprechenden Button unterhalb der Adressliste im Adressformular.\n\n"
                                              "Sie können der Auswahl weitere Adressen hinzufügen:"),
                               teil);
    hinweis->setWordWrap(true);
    hinweis->setMaximumWidth(200);
    hinweis->setAlignment(Qt::AlignTop);
    aussen->addWidget(hinweis);

    popUpAugewAdressen = benannt(new QMenu(this), "popUpAugewAdressen");
    const auto eintrag = [this](const char* name, const QString& text, auto handler) {
        QAction* a = popUpAugewAdressen->addAction(text, this, handler);
        // _Anzahl_Anzeigen() finds the two entries for removing by these names and uses the result
        // at once, so a renamed entry has to be renamed there as well.
        a->setObjectName(QLatin1String(name));
        return a;
    };
    // The sort entries click the radio buttons instead of sorting themselves. The buttons remain
    // the one place auswahl() reads the order from, and click() emits the signal that reloads the
    // list.
    eintrag("mnuKeineSortierung", QStringLiteral("keine Sortierung"), [this] { rbSortKeine->click(); });
    eintrag("mnuSortSuchname", QStringLiteral("Sortierung nach Suchname"), [this] { rbSortSuchname->click(); });
    eintrag("mnuSortName", QStringLiteral("Sortierung nach Name"), [this] { rbSortName->click(); });
    eintrag("mnuSortPlzOrt", QStringLiteral("Sortierung nach Plz-Ort"), [this] { rbSortPlzOrt->click(); });
    popUpAugewAdressen->addSeparator();
    eintrag("mnuAusAuswahlEntfernen", QStringLiteral("aus Auswahl entfernen"), [this] { btnAdresseAuswahlEntfernenClick(); });
    eintrag("mnuAlleAusAuswahlEntfernen", QStringLiteral("alle aus Auswahl entfernen"), [this] { btnAlleAdresseAuswahlEntfernenClick(); });
    return teil;
}

QWidget* TFAuswertAdress::seiteDrucken()
{
    // Created without a parent; adding it as a tab in aufbauen() gives it to the tab widget, which
    // then owns it. The other page functions work the same way.
    auto* w = new QWidget;
    auto* l = new QVBoxLayout(w);
    l->addWidget(new QLabel(QStringLiteral("Ausdrucke für alle ausgewählten Adressen:"), w));
    BtDrucken = benannt(new QPushButton(QStringLiteral("Drucken ..."), w), "BtDrucken");
    BtDrucken->setToolTip(QStringLiteral("alle ausgewählten Adressen ausdrucken"));
    l->addWidget(BtDrucken, 0, Qt::AlignLeft);
    l->addStretch();
    return w;
}

QWidget* TFAuswertAdress::seiteExport()
{
    auto* w = new QWidget;
    auto* l = new QVBoxLayout(w);
    l->addWidget(new QLabel(QStringLiteral("Alle ausgewählten Adressen exportieren:"), w));
    btnExport = benannt(new QPushButton(QStringLiteral("Exportieren"), w), "btnExport");
    l->addWidget(btnExport, 0, Qt::AlignLeft);
    l->addStretch();
    return w;
}

QWidget* TFAuswertAdress::seiteAendern()
{
    auto* w = new QWidget;
    auto* g = new QGridLayout(w);
    g->addWidget(new QLabel(QStringLiteral("Mit allen ausgewählten Adressen folgende Aktionen durchführen:"), w), 0, 0, 1, 3);
    // Builds one row of check box, label and lookup. Box and combo come in as references to
    // pointers, so the helper sets the members themselves. The combo starts disabled and is
    // enabled, and where needed filled, by the toggled handler in befehleAnlegen().
    const auto zeile = [&](int z, QCheckBox*& box, const char* boxName, const QString& text, QComboBox*& c, const char* cName,
                           const QString& label) {
        box = benannt(new QCheckBox(text, w), boxName);
        c = combo(w, cName);
        c->setEnabled(false);
        c->setMinimumWidth(200);
        g->addWidget(box, z, 0);
        g->addWidget(new QLabel(label, w), z, 1);
        g->addWidget(c, z, 2);
    };
    zeile(1, cbAenderKategorie, "cbAenderKategorie", QStringLiteral("Kategorie ändern:"), LCKategorieAendern, "LCKategorieAendern",
          QStringLiteral("neue Kategorie:"));
    zeile(2, cbAenderGruppe, "cbAenderGruppe", QStringLiteral("Gruppe ändern:"), lcGruppe, "lcGruppe", QStringLiteral("neue Gruppe:"));
    zeile(3, cbAenderRegion, "cbAenderRegion", QStringLiteral("Region ändern:"), lcRegion, "lcRegion", QStringLiteral("neue Region:"));
    zeile(4, cbZustaendig, "cbZustaendig", QStringLiteral("Zuständigkeit ändern:"), lcUsernames, "lcUsernames",
          QStringLiteral("neue Zuständigkeit:"));
    // The responsibilities come from the login names, not from a table, so they are filled once
    // here. The empty first entry lets the user clear the responsibility, as in the other lookups.
    lcUsernames->addItem(QString());
    lcUsernames->addItems(loginNamen());
    BtAenderung = benannt(new QPushButton(QStringLiteral("Daten ändern"), w), "BtAenderung");
    BtAenderung->setToolTip(QStringLiteral("Änderung der Kategorie durchführen"));
    BtAenderung->setEnabled(false);
    g->addWidget(BtAenderung, 5, 2, Qt::AlignLeft);
    // Ticking this box is a separate step before deleting: it enables the button beside it, which
    // then still asks its question.
    cbAenderLoeschen = benannt(new QCheckBox(QStringLiteral("Adressen löschen"), w), "cbAenderLoeschen");
    BtLoeschen = benannt(new QPushButton(QStringLiteral("Adressen löschen"), w), "BtLoeschen");
    BtLoeschen->setToolTip(QStringLiteral("selektierte Adressen im Bestand löschen "));
    BtLoeschen->setEnabled(false);
    g->addWidget(cbAenderLoeschen, 6, 0);
    g->addWidget(BtLoeschen, 6, 2, Qt::AlignLeft);
    g->setRowStretch(7, 1);
    g->setColumnStretch(3, 1);
    return w;
}

QWidget* TFAuswertAdress::seiteAktion()
{
    auto* w = new QWidget;
    auto* aussen = new QHBoxLayout(w);
    auto* links = new QVBoxLayout;
    links->addWidget(new QLabel(QStringLiteral("Aktionsart auswählen:"), w));
    auto* modell = new db::DataSetModel(ibAktArt, this);
    db::DataSetModel::Spalte word;
    word.feld = QStringLiteral("WORDVERKNUEPFUNG");
    word.titel = QStringLiteral("MS Word");
    word.breite = 6;
    word.jaNein = true;
    // Copied from the column before, so it takes over the width of 6 and the jaNein setting; just
    // the field and the title are replaced.
    db::DataSetModel::Spalte intern = word;
    intern.feld = QStringLiteral("INTERNEREDITOR");
    intern.titel = QStringLiteral("Interner Editor");
    modell->setSpalten({{QStringLiteral("BEZEICH"), QStringLiteral("Aktionsart/Vorgang"), 20},
                        {QStringLiteral("DATEI"), QStringLiteral("Vorlage"), 14}, word, intern});
    grdAktionEintragen = gridAnlegen(w, QStringLiteral("grdAktionEintragen"), modell, true, QStringLiteral("BEZEICH"));
    // The action types serve for choosing here and cannot be edited in this grid. The current row
    // decides what the rest of the page shows.
    grdAktionEintragen->setEditTriggers(QAbstractItemView::NoEditTriggers);
    gridFolgen(grdAktionEintragen, ibAktArt);
    links->addWidget(grdAktionEintragen, 1);
    aussen->addLayout(links, 2);

    auto* rechts = new QGridLayout;
    aussen->addLayout(rechts, 3);
    tAktionsThema = benannt(new QLineEdit(w), "tAktionsThema");
    // Qt cuts longer text that is set in code as well, so a name from AKTART or a topic from the
    // serial letter page also ends after 35 characters.
    tAktionsThema->setMaxLength(35);
    btnAktionEintragen = benannt(new QPushButton(QStringLiteral("Aktion eintragen"), w), "btnAktionEintragen");
    dbAktionSetzenDatum = benannt(new QDateEdit(w), "dbAktionSetzenDatum");
    dbAktionSetzenDatum->setCalendarPopup(true);
    ldAktionSetzenVertfirm = combo(w, "ldAktionSetzenVertfirm");
    ldAktionSetzenVertfirm->setToolTip(QStringLiteral("Vorgang einer Vertretungsfirma zuordnen:\nder Vorgang ist dann in der Vertretung "
                                                      "für jede Adresse (!) sichtbar."));
    rechts->addWidget(new QLabel(QStringLiteral("Aktionsart / Thema"), w), 0, 0);
    rechts->addWidget(tAktionsThema, 0, 1, 1, 2);
    rechts->addWidget(btnAktionEintragen, 0, 3);
    rechts->addWidget(new QLabel(QStringLiteral("Datum"), w), 1, 0);
    rechts->addWidget(dbAktionSetzenDatum, 1, 1);
    rechts->addWidget(new QLabel(QStringLiteral("für Vertretung:"), w), 1, 2);
    rechts->addWidget(ldAktionSetzenVertfirm, 1, 3);

    PageAktionSetzen = benannt(new QTabWidget(w), "PageAktionSetzen");
    auto* dokument = new QWidget;
    auto* dl = new QVBoxLayout(dokument);
    // This panel and panExterneDatei share the tab. _Aktionsart_Einstellen() shows the one that
    // fits the action type, so both are built here and neither must rely on being visible.
    panInternerEditor = benannt(new QWidget(dokument), "panInternerEditor");
    auto* il = new QVBoxLayout(panInternerEditor);
    il->setContentsMargins(0, 0, 0, 0);
    il->addWidget(new QLabel(QStringLiteral("internes Dokument:"), panInternerEditor));
    dbTextInternerEditor = benannt(new QTextEdit(panInternerEditor), "dbTextInternerEditor");
    il->addWidget(dbTextInternerEditor);
    panExterneDatei = benannt(new QWidget(dokument), "panExterneDatei");
    auto* el = new QGridLayout(panExterneDatei);
    el->setContentsMargins(0, 0, 0, 0);
    el->addWidget(new QLabel(QStringLiteral("Vorschlag für neue externe Datei aus Vorlage:"), panExterneDatei), 0, 0, 1, 2);
    edAktionSetzenExterneDatei = benannt(new QLineEdit(panExterneDatei), "edAktionSetzenExterneDatei");
    edAktionSetzenExterneDatei->setMaxLength(80);
    btnAktionSetzenDateiWaehlen = benannt(new QPushButton(QStringLiteral("..."), panExterneDatei), "btnAktionSetzenDateiWaehlen");
    btnAktionSetzenDateiWaehlen->setMaximumWidth(30);
    el->addWidget(edAktionSetzenExterneDatei, 1, 0);
    el->addWidget(btnAktionSetzenDateiWaehlen, 1, 1);
    el->setRowStretch(2, 1);
    dl->addWidget(panInternerEditor, 1);
    dl->addWidget(panExterneDatei, 1);
    auto* dk = new QHBoxLayout;
    btnAktionSetzenZeigen = benannt(new QPushButton(QStringLiteral("zeigen"), dokument), "btnAktionSetzenZeigen");
    btnAktionSetzenDateiNeu = benannt(new QPushButton(QStringLiteral("neu erstellen von Vorlage"), dokument), "btnAktionSetzenDateiNeu");
    dk->addWidget(btnAktionSetzenZeigen);
    dk->addWidget(btnAktionSetzenDateiNeu);
    dk->addStretch();
    dl->addLayout(dk);
    PageAktionSetzen->addTab(dokument, QStringLiteral("Dokument"));
    dbAktionSetzenEMailText = benannt(new QTextEdit, "dbAktionSetzenEMailText");
    // The mail text is booked as plain text. Refusing rich text means that pasted formatting is
    // dropped at once instead of getting lost later. The internal document keeps its formatting
    // and is read as HTML.
    dbAktionSetzenEMailText->setAcceptRichText(false);
    PageAktionSetzen->addTab(dbAktionSetzenEMailText, QStringLiteral("eMail-Text"));
    auto* bem = new QWidget;
    auto* bl = new QVBoxLayout(bem);
    dbAktionSetzenInternBem = benannt(new QTextEdit(bem), "dbAktionSetzenInternBem");
    dbAktionSetzenInternBem->setAcceptRichText(false);
    bl->addWidget(dbAktionSetzenInternBem, 1);
    auto* bk = new QHBoxLayout;
    BtEinfuegen = benannt(new QPushButton(QStringLiteral("einfügen"), bem), "BtEinfuegen");
    BtStdBem = benannt(new QPushButton(QStringLiteral("Std-Bem."), bem), "BtStdBem");
    bk->addWidget(BtEinfuegen);
    bk->addWidget(BtStdBem);
    bk->addStretch();
    bl->addLayout(bk);
    PageAktionSetzen->addTab(bem, QStringLiteral("interne Bemerkung"));
    rechts->addWidget(PageAktionSetzen, 2, 0, 1, 4);

    auto* verwaltung = new QGroupBox(QStringLiteral(" interne Verwaltung "), w);
    auto* vl = new QGridLayout(verwaltung);
    dbAktionSetzenProjekt = combo(verwaltung, "dbAktionSetzenProjekt");
    lcWertung = combo(verwaltung, "lcWertung");
    dbAktionSetzenKosten = benannt(new QLineEdit(verwaltung), "dbAktionSetzenKosten");
    dbUsername = benannt(new QLineEdit(verwaltung), "dbUsername");
    // Shows the logged-in user for information. btnAktionEintragenClick() does not pass this field
    // on with the values of the action.
    dbUsername->setReadOnly(true);
    cbAktionSetzenAntwort = benannt(new QCheckBox(QStringLiteral("Vorgang merken"), verwaltung), "cbAktionSetzenAntwort");
    vl->addWidget(new QLabel(QStringLiteral("Projekt:"), verwaltung), 0, 0);
    vl->addWidget(dbAktionSetzenProjekt, 0, 1);
    vl->addWidget(new QLabel(QStringLiteral("Wertung:"), verwaltung), 0, 2);
    vl->addWidget(lcWertung, 0, 3);
    vl->addWidget(new QLabel(QStringLiteral("Vorg.kosten:"), verwaltung), 1, 0);
    vl->addWidget(dbAktionSetzenKosten, 1, 1);
    vl->addWidget(new QLabel(QStringLiteral("von:"), verwaltung), 1, 2);
    vl->addWidget(dbUsername, 1, 3);
    vl->addWidget(cbAktionSetzenAntwort, 2, 1);
    rechts->addWidget(verwaltung, 3, 0, 1, 4);
    rechts->setRowStretch(2, 1);
    return w;
}

QWidget* TFAuswertAdress::seiteAufgaben()
{
    auto* w = new QWidget;
    auto* g = new QGridLayout(w);
    cbTermin = benannt(new QDateTimeEdit(Jetzt(), w), "cbTermin");
    cbTermin->setDisplayFormat(QStringLiteral("dd.MM.yy  HH:mm "));
    cbTermin->setCalendarPopup(true);
    edAbsender = benannt(new QLineEdit(w), "edAbsender");
    edAbsender->setEnabled(false);
    CBEmpfaenger = combo(w, "CBEmpfaenger", true);
    CBEmpfaenger->addItems(loginNamen());
    // Index -1 leaves the editable field empty although it has entries. The button for entering
    // tasks thus stays disabled until a recipient has been chosen or typed.
    CBEmpfaenger->setCurrentIndex(-1);
    cbBetreff = combo(w, "cbBetreff", true);
    for (const auto& [text, n] : kBetreffCodes)
        cbBetreff->addItem(text, n);
    cbBetreff->setCurrentIndex(-1);
    dbBetreffText = benannt(new QLineEdit(w), "dbBetreffText");
    dbBetreffText->setMaxLength(100);
    cbAufgabe = combo(w, "cbAufgabe", true);
    // A copy, because the code list is constant. The locale-aware comparison puts words with
    // umlauts, such as "überwachen", where a reader expects them and not behind "z".
    QList<QPair<QString, int>> aufgaben = kAufgabeCodes;
    std::sort(aufgaben.begin(), aufgaben.end(), [](const auto& a, const auto& b) { return QString::localeAwareCompare(a.first, b.first) < 0; });
    for (const auto& [text, n] : aufgaben)
        cbAufgabe->addItem(text, n);
    cbAufgabe->setCurrentIndex(-1);
    dbAufgabenText = benannt(new QTextEdit(w), "dbAufgabenText");
    dbAufgabenText->setAcceptRichText(false);
    lcAufgVertretung = combo(w, "lcAufgVertretung");
    edDauer = benannt(new QLineEdit(QStringLiteral("0"), w), "edDauer");
    edAufgTyp = benannt(new QLineEdit(QStringLiteral("M"), w), "edAufgTyp");
    edAufgTyp->setEnabled(false);
    edAufgTyp->setMaximumWidth(30);
    rdgrpArt = benannt(new QGroupBox(QStringLiteral(" Art "), w), "rdgrpArt");
    auto* al = new QGridLayout(rdgrpArt);
    // The two lists run in parallel: the label at position i belongs to the value at position i.
    // They differ on purpose in spelling, for instance " Vorlage " is shown while "Wiedervorlage"
    // is handed on. Add or move entries in both.
    const QStringList texte = {QStringLiteral("Telefon"), QStringLiteral(" Besuch"), QStringLiteral(" Aufgabe"), QStringLiteral(" Vorlage ")};
    const QStringList werte = {QStringLiteral("Telefon"), QStringLiteral("Besuch"), QStringLiteral("Aufgabe"), QStringLiteral("Wiedervorlage")};
    for (int i = 0; i < texte.size(); ++i) {
        auto* r = new QRadioButton(texte[i], rdgrpArt);
        r->setObjectName(QStringLiteral("rbArt") + werte[i]);
        // aufgabenArt() returns this property, so the label can be changed without affecting what
        // is stored in the task.
        r->setProperty("wert", werte[i]);
        // Two buttons per row: position 3 gives row 1 and column 1, the lower right corner.
        al->addWidget(r, i / 2, i % 2);
        // This connection exists before btnAufgabenEintragen is created a few lines below, hence
        // the null check at the start of _Aufgabe_Freigeben().
        connect(r, &QRadioButton::toggled, this, &TFAuswertAdress::_Aufgabe_Freigeben);
    }
    btnAufgabenEintragen = benannt(new QPushButton(QStringLiteral("Aufgaben/Termine eintragen"), w), "btnAufgabenEintragen");
    int z = 0;
    // Places label and field in row z and then counts on, so the order of the calls is the order
    // on the page. After a call, z - 1 is the row just filled.
    const auto feld = [&](const QString& label, QWidget* f, int spalten = 1) {
        g->addWidget(new QLabel(label, w), z, 0);
        g->addWidget(f, z++, 1, 1, spalten);
    };
    feld(QStringLiteral("Termin:"), cbTermin);
    feld(QStringLiteral("Absender:"), edAbsender);
    feld(QStringLiteral("Empfänger:"), CBEmpfaenger);
    feld(QStringLiteral("Betreff:"), cbBetreff);
    feld(QStringLiteral("Betreff-Text:"), dbBetreffText, 3);
    feld(QStringLiteral("Aufgabe:"), cbAufgabe);
    feld(QStringLiteral("Aufgabe-Text:"), dbAufgabenText, 3);
    auto* editorKnopf = benannt(new QPushButton(QStringLiteral("Editor F2"), w), "btnAufgabenEditor");
    editorKnopf->setShortcut(Qt::Key_F2);
    // z - 1 is row 6 here, that of the task text: seven fields have been placed, in rows 0 to 6.
    g->addWidget(editorKnopf, z - 1, 4, Qt::AlignTop);
    connect(editorKnopf, &QPushButton::clicked, this, [this] {
        components::TFTextEditor editor(QStringLiteral("Aufgabe-Text"), this);
        editor.bearbeiten(dbAufgabenText);
    });
    feld(QStringLiteral("Vertretung:"), lcAufgVertretung);
    feld(QStringLiteral("Std.:"), edDauer);
    g->addWidget(edAufgTyp, 0, 3);
    // These positions are fixed numbers and do not follow z. The group covers rows 1 to 3 beside
    // the narrow fields and ends above row 4, where the subject text spans three columns. A field
    // inserted further up means adjusting them, as well as the stretch of row 6.
    g->addWidget(rdgrpArt, 1, 2, 3, 2);
    g->addWidget(btnAufgabenEintragen, z, 1);
    g->setRowStretch(6, 1);
    g->setColumnStretch(2, 1);
    return w;
}

void TFAuswertAdress::befehleAnlegen()
{
    // Connected to clicked and not to toggled: choosing another button toggles two of them, the
    // old one off and the new one on, and would load the list twice.
    for (QRadioButton* r : {rbFilterMitAsp, rbFilterOhneAsp, rbFilterEgalAsp, rbFilterMitEMail, rbFilterOhneEmail, rbFilterEgalEMail,
                            rbSortKeine, rbSortSuchname, rbSortPlzOrt, rbSortName})
        connect(r, &QRadioButton::clicked, this, &TFAuswertAdress::_Adressen_Einstellen);
    connect(btnAdresseAuswahlEntfernen, &QPushButton::clicked, this, &TFAuswertAdress::btnAdresseAuswahlEntfernenClick);
    connect(btnAlleAdresseAuswahlEntfernen, &QPushButton::clicked, this, &TFAuswertAdress::btnAlleAdresseAuswahlEntfernenClick);
    connect(comboAnsprech, &QToolButton::clicked, this, &TFAuswertAdress::ansprechWaehlen);
    connect(grdErgebnis, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { popUpAugewAdressen->popup(grdErgebnis->viewport()->mapToGlobal(p)); });
    connect(speedWeitereMoeglichkeiten, &QPushButton::toggled, this, &TFAuswertAdress::weitereMoeglichkeiten);
    connect(btnClose, &QPushButton::clicked, this, &QWidget::close);
    // The sender is filled in when the task page becomes current. showEvent() does the same for
    // the case that the page is already current when the window appears.
    connect(PageControlAdressen, &QTabWidget::currentChanged, this, [this] {
        if (PageControlAdressen->currentWidget()->objectName() == QLatin1String("tsAufgabenTermine"))
            edAbsender->setText(FHaupt->UserName);
    });

    connect(BtDrucken, &QPushButton::clicked, this, &TFAuswertAdress::BtDruckenClick);
    connect(btnExport, &QPushButton::clicked, this, &TFAuswertAdress::btnExportClick);

    // One row per change: check box, lookup and the statement that fills it. The empty statement
    // for the responsibility means that nothing is loaded, since seiteAendern() has already filled
    // that box.
    const QList<QPair<QCheckBox*, QPair<QComboBox*, QString>>> lookups = {
        {cbAenderKategorie, {LCKategorieAendern, QStringLiteral("select NUMMER, BEZEICHNUNG from KATEGORIE order by BEZEICHNUNG")}},
        {cbAenderGruppe, {lcGruppe, QStringLiteral("select NUMMER, BEZEICHNUNG from GRUPPE order by BEZEICHNUNG")}},
        {cbAenderRegion, {lcRegion, QStringLiteral("select NUMMER, REGION from REGION order by REGION")}},
        {cbZustaendig, {lcUsernames, QString()}}};
    for (const auto& [box, ziel] : lookups) {
        QComboBox* c = ziel.first;
        const QString sql = ziel.second;
        // The combo pointer and the statement are captured by value, because the table they come
        // from is local to this function and gone when the handler runs.
        connect(box, &QCheckBox::toggled, this, [this, c, sql](bool an) {
            c->setEnabled(an);
            if (an && !sql.isEmpty()) {
                try {
                    // Loaded anew at each ticking, so entries added to the table while the window
                    // is open can be chosen.
                    nachschlagFuellen(c, sql);
                } catch (const std::exception& e) {
                    Programm::fehlerBehandeln(e);
                }
            }
            // Unticking goes back to the empty entry, so a value chosen earlier is not still
            // selected when the box is ticked again.
            if (!an)
                c->setCurrentIndex(0);
            aenderungsKnopf();
        });
    }
    connect(cbAenderLoeschen, &QCheckBox::toggled, BtLoeschen, &QPushButton::setEnabled);
    connect(BtAenderung, &QPushButton::clicked, this, &TFAuswertAdress::BtAenderungClick);
    connect(BtLoeschen, &QPushButton::clicked, this, &TFAuswertAdress::BtLoeschenClick);

    // Moving to another row in the grid of action types resets the fields of the action page to
    // that type.
    connect(ibAktArt, &db::DataSet::afterScroll, this, &TFAuswertAdress::_Aktionsart_Einstellen);
    connect(tAktionsThema, &QLineEdit::textChanged, this, [this](const QString& t) { btnAktionEintragen->setEnabled(!t.isEmpty()); });
    // Needed because textChanged has not fired yet. The constructor calls _Aktionsart_Einstellen()
    // afterwards, and a type with a name then enables the button through the handler above.
    btnAktionEintragen->setEnabled(false);
    connect(btnAktionEintragen, &QPushButton::clicked, this, &TFAuswertAdress::btnAktionEintragenClick);
    connect(btnAktionSetzenDateiNeu, &QPushButton::clicked, this, &TFAuswertAdress::btnAktionSetzenDateiNeuClick);
    connect(btnAktionSetzenDateiWaehlen, &QPushButton::clicked, this, &TFAuswertAdress::btnAktionSetzenDateiWaehlenClick);
    connect(btnAktionSetzenZeigen, &QPushButton::clicked, this, &TFAuswertAdress::btnAktionSetzenZeigenClick);
    // editingFinished comes on Enter or on leaving the field, so the file system is not asked
    // after each typed letter.
    connect(edAktionSetzenExterneDatei, &QLineEdit::editingFinished, this, &TFAuswertAdress::_Check_Dokument_Vorhanden);
    connect(BtEinfuegen, &QPushButton::clicked, this, [this] { dbAktionSetzenInternBem->insertPlainText(QApplication::clipboard()->text()); });
    connect(BtStdBem, &QPushButton::clicked, this, &TFAuswertAdress::BtStdBemClick);

    connect(cbTermin, &QDateTimeEdit::dateTimeChanged, this, &TFAuswertAdress::_Aufgabe_Freigeben);
    connect(CBEmpfaenger, &QComboBox::currentTextChanged, this, &TFAuswertAdress::_Aufgabe_Freigeben);
    connect(btnAufgabenEintragen, &QPushButton::clicked, this, &TFAuswertAdress::btnAufgabenEintragenClick);
}

// ---- list -----------------------------------------------------------------------

AuswahlBedingung TFAuswertAdress::auswahl() const
{
    // Translates the radio buttons into the condition that the list, the count, the reports and
    // the mass runs share. In each group, the case without restriction is the last branch and so
    // also covers the state in which no button is checked.
    const AspKriterium asp = rbFilterMitAsp->isChecked()    ? AspKriterium::Mit
                             : rbFilterOhneAsp->isChecked() ? AspKriterium::Ohne
                                                            : AspKriterium::Egal;
    const EMailKriterium mail = rbFilterMitEMail->isChecked()    ? EMailKriterium::Mit
                                : rbFilterOhneEmail->isChecked() ? EMailKriterium::Ohne
                                                                 : EMailKriterium::Egal;
    const Sortierung sort = rbSortSuchname->isChecked() ? Sortierung::Suchname
                            : rbSortPlzOrt->isChecked() ? Sortierung::PlzOrt
                            : rbSortName->isChecked()   ? Sortierung::Name
                                                        : Sortierung::Keine;
    return auswahlBedingung(FHaupt ? FHaupt->UserNr : 0, asp, mail, sort);
}

// Empties the list of the given user with the neutral criteria, unlike the button for removing
// all, which respects the filter. It neither reloads the grid nor catches errors; both are left to
// the caller.
void TFAuswertAdress::_Auswahl_Loeschen(int UserNr)
{
    // One statement over the user's whole list, whatever is shown.
    Massenlauf(*FHaupt->IBZelvaris, auswahlBedingung(UserNr, AspKriterium::Egal, EMailKriterium::Egal, Sortierung::Keine)).listeLeeren();
}

// Reloads the list from the current radio buttons. The filters, the drop handler, showing the
// window and the clean-up after deleting all come through here, so the grid, the count and the
// enabled buttons stay in step.
void TFAuswertAdress::_Adressen_Einstellen()
{
    // Closing the data set would drop a row still being edited, so it is saved first. If that
    // fails, the list stays open with the row in it.
    if (!listeSpeichern())
        return;
    const AuswahlBedingung b = auswahl();
    try {
        ibAdressen->close();
        // The statement is replaced while the data set is closed, and the values are bound after
        // it, because the parameters belong to the new statement.
        ibAdressen->setSelectSql(auswahlSql(b));
        b.binden(*ibAdressen);
        ibAdressen->open();
    } catch (const std::exception& e) {
        // Closed on failure, so that zaehlen() gives 0 and the buttons below the list are disabled
        // rather than acting on a half-opened list.
        ibAdressen->close();
        _dataGlobal->_DBFehler_Anzeigen(ibAdressen, QStringLiteral("_Adressen_Einstellen"), QStringLiteral("Fehler beim Ermitteln der Adressen"),
                                        fehlerText(e), &e);
    }
    _Anzahl_Anzeigen();
}

// Number of rows in the whole selection, not just of those in the grid. A closed list counts as 0
// and a fully read one is counted in memory. With 1500 addresses of which 200 have been read, the
// database supplies the 1500.
int TFAuswertAdress::zaehlen() const
{
    if (!ibAdressen->isActive())
        return 0;
    if (ibAdressen->isComplete())
        return ibAdressen->recordCount();
    // A long list is counted by the database, not read to its end.
    const AuswahlBedingung b = auswahl();
    db::Query q(FHaupt->IBZelvaris, FHaupt->IBTransaction1);
    // The alias L is required, because the condition refers to its columns with that prefix. The
    // sort order is left out, as it does not affect a count.
    q.setSql(QStringLiteral("select count(*) from ADRESSEN L where ") + b.where);
    b.binden(q);
    q.exec();
    return q.next() ? q.value(0).toInt() : 0;
}

void TFAuswertAdress::_Anzahl_Anzeigen()
{
    try {
        // Kept in a member, because _Aufgabe_Freigeben() and BtDruckenClick() use the number
        // without counting again.
        m_anzahl = zaehlen();
    } catch (const std::exception& e) {
        // After a failed count the list is treated as empty, which disables the functions that
        // need rows.
        m_anzahl = 0;
        Programm::fehlerBehandeln(e);
    }
    anzahlSetzen(QStringLiteral("Anzahl: ") + QString::number(m_anzahl));
    const bool da = m_anzahl > 0;
    for (QWidget* w : std::initializer_list<QWidget*>{btnAdresseAuswahlEntfernen, btnAlleAdresseAuswahlEntfernen, BtDrucken, cbAenderKategorie,
                                                      cbAenderGruppe, cbAenderRegion, cbAenderLoeschen, comboAnsprech})
        w->setEnabled(da);
    for (const char* name : {"mnuAusAuswahlEntfernen", "mnuAlleAusAuswahlEntfernen"})
        popUpAugewAdressen->findChild<QAction*>(QLatin1String(name))->setEnabled(da);
    // Unticking fires the toggled handlers, which disable and reset the lookups and switch the
    // buttons for changing and deleting off. An empty list thus leaves no armed delete button
    // behind.
    if (!da)
        for (QCheckBox* c : {cbAenderKategorie, cbAenderGruppe, cbAenderRegion, cbAenderLoeschen})
            c->setChecked(false);
    // The task button depends on m_anzahl too, so it is checked again after the number has
    // changed.
    _Aufgabe_Freigeben();
}

void TFAuswertAdress::anzahlSetzen(const QString& text)
{
    lbAnzahl->setText(text);
}

// Brings an open edit into the database before something else reads or closes the list. Mass runs
// and reports work with statements on the table and would not see a row still being edited. False
// means the step that follows must not start; with a closed list there is nothing to save, which
// counts as success.
bool TFAuswertAdress::listeSpeichern()
{
    if (!ibAdressen->isActive())
        return true;
    try {
        ibAdressen->checkBrowseMode();
    } catch (const std::exception& e) {
        Programm::fehlerBehandeln(e);
        return false;
    }
    return _dataGlobal->_QrySpeichern(ibAdressen);
}

// Reloads the list and returns to about the same place, since opening it again starts at the
// beginning.
void TFAuswertAdress::neuLesen()
{
    const int zeile = ibAdressen->currentRow();
    _Adressen_Einstellen();
    // The old row may lie behind what has been read so far. Row 350 with 200 rows fetched becomes
    // row 199; if the last of six rows has gone, row 5 becomes row 4. Row 0 needs no move.
    if (ibAdressen->isActive() && zeile > 0)
        ibAdressen->moveTo(qMin(zeile, ibAdressen->fetchedCount() - 1));
}

// Shows the named pages, hides the rest and selects the start page. The names are those in
// kSeiten; an unknown start page leaves the current page as it is.
void TFAuswertAdress::seitenEinstellen(const QStringList& sichtbar, const QString& startseite)
{
    for (const char* s : kSeiten) {
        QWidget* w = findChild<QWidget*>(QLatin1String(s));
        PageControlAdressen->setTabVisible(PageControlAdressen->indexOf(w), sichtbar.contains(QLatin1String(s)));
    }
    // Remembered for weitereMoeglichkeiten(), which returns to this page when the button is
    // released.
    Startseite = startseite;
    if (QWidget* w = findChild<QWidget*>(startseite))
        PageControlAdressen->setCurrentWidget(w);
}

// Pressed, the button shows the pages of kSeiten; released, it hides them and then brings back the
// start page alone, even if seitenEinstellen() had shown several before. Without a start page none
// remains visible.
void TFAuswertAdress::weitereMoeglichkeiten(bool gedrueckt)
{
    for (const char* s : kSeiten)
        PageControlAdressen->setTabVisible(PageControlAdressen->indexOf(findChild<QWidget*>(QLatin1String(s))), gedrueckt);
    if (!gedrueckt && !Startseite.isEmpty())
        seitenEinstellen({Startseite}, Startseite);
}

// The button and the menu entry remove the current row without a question. Ctrl+Del passes true
// instead and asks, as a key is more easily pressed by mistake.
void TFAuswertAdress::btnAdresseAuswahlEntfernenClick()
{
    zeileEntfernen(false);
}

void TFAuswertAdress::zeileEntfernen(bool nachFrage)
{
    if (!ibAdressen->isActive() || ibAdressen->isEmpty())
        return;
    // Only the list row goes (a pending edit of it with it); ADRESS stays.
    try {
        if (nachFrage) {
            // Declining leaves before the commit and the recount, since nothing has changed.
            if (!zeileLoeschenNachFrage(ibAdressen, QStringLiteral("Datensatz löschen?")))
                return;
        } else {
            ibAdressen->remove();
        }
        // Makes the removal permanent but keeps the transaction context open, so the list can go
        // on reading further rows without being reopened.
        FHaupt->IBTransaction1->commitRetaining();
    } catch (const std::exception& e) {
        Programm::fehlerBehandeln(e);
    }
    _Anzahl_Anzeigen();
}

void TFAuswertAdress::btnAlleAdresseAuswahlEntfernenClick()
{
    if (!ibAdressen->isActive())
        return;
    try {
        // An open edit is discarded, not saved, since its row is about to go. It also leaves
        // nothing pending for the saving step at the start of _Adressen_Einstellen().
        ibAdressen->cancel();
        // Uses the condition with the current filter, so it removes the rows shown. With "mit
        // eMail" chosen, entries without a mail address remain in the list and reappear when the
        // filter is taken back.
        Massenlauf(*FHaupt->IBZelvaris, auswahl()).listeLeeren();
    } catch (const std::exception& e) {
        Programm::fehlerBehandeln(e);
    }
    _Adressen_Einstellen();
}

void TFAuswertAdress::ansprechWaehlen()
{
    if (!ibAdressen->isActive() || ibAdressen->isEmpty())
        return;
    // ORIGINALNUMMER refers to the address itself, not to the row in the selection list. The
    // contacts and the mail address are looked up with it.
    const int adresse = ibAdressen->value(QStringLiteral("ORIGINALNUMMER")).toInt();
    TFAnsprechList picker(this);
    picker._Hole_Ansprechpartner(adresse);
    // The dialog returns its choice through the shared Auswahl fields of _dataGlobal. A confirmed
    // dialog without a valid number is treated like a cancelled one, and the row stays unchanged.
    if (prompts().execDialog(picker) != QDialog::Accepted || _dataGlobal->AuswahlNummer <= 0)
        return;
    QString email = _dataGlobal->AuswahlEMail.trimmed();
    // A contact without a mail address of its own gets that of the address, so the row can still
    // be used for mailings.
    if (email.isEmpty())
        _dataGlobal->_GetAdressEMail(adresse, email);
    // The setValue calls below fire fieldChanged. Without the flag, a contact with an empty name
    // would look to ansprechGeaendert() like a cleared one, and the number just set would be wiped
    // again.
    m_ansprechSetzen = true;
    // Resets the flag on leaving the function, also when edit() or setValue() throws. A flag left
    // on would switch off the handling of cleared contacts for good.
    const auto zurueck = qScopeGuard([this] { m_ansprechSetzen = false; });
    ibAdressen->edit();
    ibAdressen->setValue(QStringLiteral("ASPANSCHRNR"), _dataGlobal->AuswahlNummer);
    ibAdressen->setValue(QStringLiteral("ASPANSCHRNAME"), _dataGlobal->AuswahlAnsprechName);
    ibAdressen->setValue(QStringLiteral("ASPANSCHRANREDE"), _dataGlobal->AuswahlAnrede);
    // A missing mail address is written as null rather than as an empty text, as
    // ansprechGeaendert() does too, so both ways leave the same state. The row is not posted here;
    // that happens with the next save.
    ibAdressen->setValue(QStringLiteral("EMAIL"), email.isEmpty() ? QVariant() : QVariant(email));
}

void TFAuswertAdress::ansprechGeaendert(int, int feld)
{
    // A cleared contact: its number, salutation and mail go; the row falls
    // back to the address's own e-mail.
    if (m_ansprechSetzen || feld != ibAdressen->fieldIndex(QStringLiteral("ASPANSCHRNAME")))
        return;
    // Just a name that becomes empty or blank counts as cleared. Changing it to another text
    // leaves the number, the salutation and the mail address alone.
    if (!ibAdressen->value(feld).toString().trimmed().isEmpty())
        return;
    // The function sets ASPANSCHRNAME itself below, with an empty value. Without the flag that
    // change could call this function again and again.
    m_ansprechSetzen = true;
    const auto zurueck = qScopeGuard([this] { m_ansprechSetzen = false; });
    QString email;
    _dataGlobal->_GetAdressEMail(ibAdressen->value(QStringLiteral("ORIGINALNUMMER")).toInt(), email);
    ibAdressen->setValue(QStringLiteral("ASPANSCHRNAME"), QVariant());
    ibAdressen->setValue(QStringLiteral("ASPANSCHRNR"), QVariant());
    ibAdressen->setValue(QStringLiteral("ASPANSCHRANREDE"), QVariant());
    ibAdressen->setValue(QStringLiteral("EMAIL"), email.trimmed().isEmpty() ? QVariant() : QVariant(email.trimmed()));
}

// Handles two things for the list: Ctrl+Del on the grid and addresses dragged from the address
// window onto its viewport. Returning true ends the event here; the rest goes to the base class.
bool TFAuswertAdress::eventFilter(QObject* objekt, QEvent* ereignis)
{
    if (objekt == grdErgebnis && ereignis->type() == QEvent::KeyPress) {
        const auto* taste = static_cast<QKeyEvent*>(ereignis);
        // The modifiers must be exactly Ctrl. Del alone or Ctrl+Shift+Del goes on to the grid.
        if (taste->key() == Qt::Key_Delete && taste->modifiers() == Qt::ControlModifier) {
            zeileEntfernen(true);
            return true;
        }
    }
    if (objekt == grdErgebnis->viewport()) {
        const auto type = ereignis->type();
        if (type == QEvent::DragEnter || type == QEvent::DragMove) {
            // The enter and move events derive from QDropEvent, so this one cast fits both. They
            // have to be accepted, otherwise Qt would not deliver the drop; foreign data is left
            // to the normal handling.
            auto* e = static_cast<QDropEvent*>(ereignis);
            if (TFAdressen::auswahlQuelle(e->mimeData())) {
                e->acceptProposedAction();
                return true;
            }
        } else if (type == QEvent::Drop) {
            auto* e = static_cast<QDropEvent*>(ereignis);
            if (TFAdressen* quelle = TFAdressen::auswahlQuelle(e->mimeData())) {
                e->acceptProposedAction();
                // A failed save ends the drop without taking over addresses, so the edited row
                // stays in place. The event still counts as handled.
                if (!listeSpeichern())
                    return true;
                try {
                    // The source window writes its marked addresses into the list of this user.
                    // Errors are caught here, because Qt does not support exceptions that leave an
                    // event handler.
                    quelle->_Auswahl_Uebernehmen(FHaupt->UserNr);
                } catch (const std::exception& ex) {
                    Programm::fehlerBehandeln(ex);
                }
                // The new rows were written past the open data set, so the list is read again to
                // show them. This also happens after an error.
                _Adressen_Einstellen();
                grdErgebnis->setFocus();
                return true;
            }
        }
    }
    return QWidget::eventFilter(objekt, ereignis);
}

void TFAuswertAdress::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Spontaneous events come from the window system, for example when a minimised window is
    // restored. They cause no reload, so the position in the list is kept.
    if (event->spontaneous())
        return;
    if (PageControlAdressen->currentWidget()->objectName() == QLatin1String("tsAufgabenTermine"))
        edAbsender->setText(FHaupt->UserName);
    // The first opening of the list takes place here, and showing a hidden window again reads it
    // afresh.
    _Adressen_Einstellen();
}

void TFAuswertAdress::closeEvent(QCloseEvent* event)
{
    // The result is not evaluated: the window closes in either case.
    listeSpeichern();
    AdressNr_Anzeigen = 0;
    event->accept();
}

// ---- file names --------------------------------------------------------------

QString TFAuswertAdress::_Dateiname_Eindeutig(const QString& Dateiname)
{
    try {
        // A missing service is raised as an exception, so it goes through the same message as a
        // failure of the service itself.
        if (!_dataAktRea)
            throw std::runtime_error("Die Dokumentdienste fehlen.");
        return _dataAktRea->_Dateiname_Eindeutig(Dateiname);
    } catch (const std::exception& e) {
        _dataGlobal->_Fehler_Anzeigen(QStringLiteral("_Dateiname_Eindeutig"), QStringLiteral("Fehler beim Erstellen von eindeutigen Dateinamen"),
                                      QStringLiteral("Dateiname: ") + Dateiname, &e);
        // On failure the name comes back unchanged, so the caller has a proposal to show. It is
        // then not checked for being unique.
        return Dateiname;
    }
}

// ---- print and export ---------------------------------------------------------

void TFAuswertAdress::BtDruckenClick()
{
    if (!listeSpeichern())
        return;
    // Counted afresh, so the printed count is that of the rows the reports read.
    _Anzahl_Anzeigen();
    // Copied into a local value that the callback captures, so a later change of m_anzahl does not
    // reach the report.
    const int anzahl = m_anzahl;
    druckenFuerFenster(this, {QStringLiteral("Adressliste;1"), QStringLiteral("AdressenlisteAnsprech;2")},
                       [anzahl](int tag, ReportParameterListe& parameter) {
                           // The count is a parameter of the report with tag 1. The callback
                           // returns true in any case, so the other report simply goes ahead
                           // without it.
                           if (tag == 1)
                               parameter.append({QStringLiteral("AnzahlAdressen"), QString::number(anzahl)});
                           return true;
                       });
}

void TFAuswertAdress::btnExportClick()
{
    if (!listeSpeichern())
        return;
    // The export reads the grid: every row of the list, not only those read yet.
    try {
        if (ibAdressen->isActive())
            ibAdressen->fetchAll();
    } catch (const std::exception& e) {
        // If reading on fails, the export does not start, so no file with part of the list is
        // written.
        Programm::fehlerBehandeln(e);
        return;
    }
    _dataGlobal->_ExportGrid(grdErgebnis, FHaupt->UserArbeitsverzeichnis);
}

// ---- change and delete ---------------------------------------------------------

void TFAuswertAdress::lauf(const std::function<void(const Massenlauf&)>& ausfuehren,
                           const std::function<void(const std::exception&)>& fehler, const QString& erfolg)
{
    // All or nothing: after a failure nothing of the run is kept and no
    // success is reported.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The common frame for changing addresses, entering actions and entering tasks. The caller
    // supplies the work, the error handling and the success text, and must have called
    // listeSpeichern() before, since the run works on the saved rows that auswahl() describes.
    try {
        ausfuehren(Massenlauf(*FHaupt->IBZelvaris, auswahl()));
    } catch (const std::exception& e) {
        // Override cursors form a stack in Qt, so both ways out take back exactly the one set
        // above. It is done before the message, which would otherwise appear under the wait
        // cursor.
        QApplication::restoreOverrideCursor();
        fehler(e);
        return;
    }
    QApplication::restoreOverrideCursor();
    prompts().message(PromptKind::Information, erfolg);
}

void TFAuswertAdress::aenderungsKnopf()
{
    BtAenderung->setEnabled(cbAenderKategorie->isChecked() || cbAenderGruppe->isChecked() || cbAenderRegion->isChecked()
                            || cbZustaendig->isChecked());
}

void TFAuswertAdress::BtAenderungClick()
{
    if (_dataGlobal->OfflineModus) {
        prompts().message(PromptKind::Information, QStringLiteral("Im Offline-Modus sind keine Datenänderungen erlaubt!"));
        return;
    }
    if (!fortfahren({QStringLiteral("Achtung !"),
                      QStringLiteral("Wenn Adressen in der Anzeige mehrfach vorkommen, wird die"),
                      QStringLiteral("Datenänderung länger dauern!"),
                      QStringLiteral("Sollen wirklich alle ausgewählten Adressen"),
                      QStringLiteral("entsprechend Ihren Angaben geändert werden?")}))
        return;
    if (!listeSpeichern())
        return;
    AdressAenderung a;
    // An unticked box leaves its value in the structure untouched, while a ticked one assigns it
    // even if the lookup is empty. With the category ticked and left empty and the group unticked,
    // kategorie receives an explicit null and gruppe stays as constructed.
    if (cbAenderKategorie->isChecked())
        a.kategorie = nachschlagWert(LCKategorieAendern);
    if (cbAenderGruppe->isChecked())
        a.gruppe = nachschlagWert(lcGruppe);
    if (cbAenderRegion->isChecked())
        a.region = nachschlagWert(lcRegion);
    // The responsibility is passed on as the login name itself, not as a number; the empty entry
    // becomes null.
    if (cbZustaendig->isChecked())
        a.username = lcUsernames->currentText().isEmpty() ? QVariant() : QVariant(lcUsernames->currentText());
    // Capturing by reference is fine, because lauf() calls the function before it returns.
    lauf([&a](const Massenlauf& m) { m.aendern(a); }, [](const std::exception& e) { Programm::fehlerBehandeln(e); },
         QStringLiteral("Die ausgewählten Adressen wurden geändert."));
}

void TFAuswertAdress::BtLoeschenClick()
{
    if (_dataGlobal->OfflineModus) {
        prompts().message(PromptKind::Information, QStringLiteral("Im Offline-Modus sind keine Datenlöschungen erlaubt!"));
        return;
    }
    if (!listeSpeichern())
        return;
    if (!fortfahren({QStringLiteral("Achtung !"),
                      QStringLiteral("Adressen die gelöscht wurden, können nicht wiederhergestellt werden!"),
                      QStringLiteral("Wollen Sie wirklich alle ausgewählten Adressen aus dem Datenbestand löschen?")}))
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Deleting does not use lauf(), because it is not all or nothing: addresses deleted before a
    // refused one stay deleted, and the result names the address at which the run ended.
    LoeschErgebnis ergebnis;
    try {
        ergebnis = Massenlauf(*FHaupt->IBZelvaris, auswahl()).loeschen();
    } catch (const std::exception& e) {
        QApplication::restoreOverrideCursor();
        Programm::fehlerBehandeln(e);
        // The list is read again after an error too, so that the grid shows what the database now
        // holds.
        _Adressen_Einstellen();
        return;
    }
    QApplication::restoreOverrideCursor();
    _Adressen_Einstellen();
    // verweigert holds the number of the address that could not be deleted; with 0 there is
    // nothing to report. The list has already been reloaded, so it matches the message.
    if (ergebnis.verweigert > 0) {
        QString name;
        _dataGlobal->_GetAdressName(ergebnis.verweigert, name);
        // Dependent records are recognised by the wording of the error text and get a short
        // explanation. Other errors are shown as they are. If that wording changes, this check has
        // to change with it.
        const QString grund = ergebnis.fehler.contains(QStringLiteral("abhängige Datensätze"))
                                  ? QStringLiteral("Es existieren abhängige Detaildatensätze.")
                                  : ergebnis.fehler;
        prompts().message(PromptKind::Information,
                          QStringLiteral("Die Adresse \"%1\" (Nr. %2) kann nicht gelöscht werden!").arg(name).arg(ergebnis.verweigert) + kCrLf
                              + grund + kCrLf + QStringLiteral("Die Adressen davor wurden gelöscht; die übrigen stehen weiter in der Liste."));
    }
}

// ---- actions ----------------------------------------------------------------------

void TFAuswertAdress::_Aktionsart_Einstellen()
{
    // Sets the action page to the current row of AKTART. It resets entered values such as the
    // topic and the remark, so whoever wants to fill in fields, like aktionVorbelegen(), must do
    // so afterwards.
    const bool da = ibAktArt->isActive() && !ibAktArt->isEmpty();
    const QString intern = da ? ibAktArt->value(QStringLiteral("INTERNEREDITOR")).toString() : QString();
    // An empty text also disables the button for entering the action, through the textChanged
    // handler.
    tAktionsThema->setText(da ? ibAktArt->value(QStringLiteral("BEZEICH")).toString() : QString());
    dbUsername->setText(FHaupt ? FHaupt->UserName : QString());
    dbAktionSetzenInternBem->clear();
    PageAktionSetzen->setCurrentIndex(0);
    // "N" stands for an external file and "J" for the internal editor. With another value, or
    // without an action type, both panels are hidden.
    panExterneDatei->setVisible(intern == QLatin1String("N"));
    panInternerEditor->setVisible(intern == QLatin1String("J"));
    btnAktionSetzenDateiNeu->setEnabled(da);
    if (da && intern == QLatin1String("N")) {
        // Proposes a file name derived from the template of the action type and made unique, so
        // the user does not have to invent one.
        edAktionSetzenExterneDatei->setText(_Dateiname_Eindeutig(ibAktArt->value(QStringLiteral("DATEI")).toString()));
        edAktionSetzenExterneDatei->setEnabled(true);
        dbTextInternerEditor->clear();
        dbAktionSetzenEMailText->clear();
    }
    // Runs with each change of the action type, and also when the window is created, since the
    // constructor calls this function.
    if (da)
        _Uebergabe_Kopieren(ibAktArt->value(QStringLiteral("UEBERGABE")).toInt());
    // Must come last, because it judges the file name and the editor content set above.
    _Check_Dokument_Vorhanden();
}

void TFAuswertAdress::_Uebergabe_Kopieren(int Uebergabe)
{
    if (!FHaupt)
        return;
    // UEBERGABE selects what the main window copies: 1 the address, 2 the mail address, 3 the
    // homepage. Other values do nothing, including the 0 that an empty field becomes.
    switch (Uebergabe) {
    case 1: FHaupt->_Adresse_Kopieren(); break;
    case 2: FHaupt->_EMail_Kopieren(); break;
    case 3: FHaupt->_Homepage_Kopieren(); break;
    default: break;
    }
}

// Finds out whether the current action has a document and sets the button for showing it and the
// internal editor accordingly. For the internal editor, text other than blanks counts; otherwise
// the file has to exist.
bool TFAuswertAdress::_Check_Dokument_Vorhanden()
{
    const bool intern = ibAktArt->isActive() && !ibAktArt->isEmpty()
                        && ibAktArt->value(QStringLiteral("INTERNEREDITOR")).toString() == QLatin1String("J");
    const QString datei = edAktionSetzenExterneDatei->text();
    bool vorhanden = false;
    try {
        if (intern) {
            vorhanden = !dbTextInternerEditor->toPlainText().trimmed().isEmpty();
        } else if (!datei.trimmed().isEmpty()) {
            // Just a bare file name is accepted. For "briefe/a.doc" fileName() gives "a.doc", the
            // two differ, and the error is shown. The file is looked for in the folder for
            // outgoing documents.
            if (QFileInfo(datei).fileName() != datei)
                throw std::runtime_error("Der Dateiname nennt einen Ordner.");
            vorhanden = QFileInfo::exists(QDir(_dataGlobal->AusgangsdokumentePfad).filePath(datei));
        }
    } catch (const std::exception& e) {
        _dataGlobal->_Fehler_Anzeigen(QStringLiteral("_Check_Dokument_Vorhanden"), QStringLiteral("Fehler beim Prüfen, ob Datei vorhanden ist"),
                                      QStringLiteral("Dateiname: ") + datei, &e);
        vorhanden = false;
    }
    btnAktionSetzenZeigen->setEnabled(vorhanden);
    // An empty internal document keeps the editor disabled. The user starts it with the button for
    // creating from the template, which enables the editor itself.
    dbTextInternerEditor->setEnabled(vorhanden);
    return vorhanden;
}

void TFAuswertAdress::btnAktionSetzenDateiNeuClick()
{
    if (!ibAktArt->isActive() || ibAktArt->isEmpty())
        return;
    // An action type without an external file starts from the HTML text stored with it. This
    // replaces what is in the editor at the moment.
    if (ibAktArt->value(QStringLiteral("INTERNEREDITOR")).toString() != QLatin1String("N")) {
        dbTextInternerEditor->setHtml(ibAktArt->value(QStringLiteral("INTERNEEDITORDATEI")).toString());
        // The check may have disabled the editor while it was empty, so it is enabled before being
        // filled in by the user.
        dbTextInternerEditor->setEnabled(true);
        components::TFTextEditor editor(QStringLiteral("internes Dokument"), this);
        editor.bearbeiten(dbTextInternerEditor);
    } else if (_dataAktRea
               && _dataAktRea->_Erzeuge_Datei_aus_Vorlage(_dataGlobal->VorlagenPfad, ibAktArt->value(QStringLiteral("DATEI")).toString(),
                                                         _dataGlobal->AusgangsdokumentePfad, edAktionSetzenExterneDatei->text(), true)) {
        // The new document opens in the program the desktop has for it.
        _dataGlobal->_Datei_Oeffnen(QDir(_dataGlobal->AusgangsdokumentePfad).filePath(edAktionSetzenExterneDatei->text()));
    }
    _Check_Dokument_Vorhanden();
}

void TFAuswertAdress::btnAktionSetzenDateiWaehlenClick()
{
    const QString datei = prompts().openFile(QStringLiteral("Datei auswählen"), _dataGlobal->AusgangsdokumentePfad);
    if (datei.isEmpty())
        return;
    // The folder is dropped, because the document check accepts nothing but a bare name and looks
    // it up in the folder for outgoing documents.
    edAktionSetzenExterneDatei->setText(QFileInfo(datei).fileName());
    _Check_Dokument_Vorhanden();
}

void TFAuswertAdress::btnAktionSetzenZeigenClick()
{
    // Checked again at the click, as the file may have been moved or deleted since the button was
    // enabled.
    if (!_Check_Dokument_Vorhanden())
        return;
    // isVisible() is also false when a surrounding tab is hidden. That does no harm here, since
    // the button lies on the same tab as the panel and can be clicked just when that tab is shown.
    if (panInternerEditor->isVisible()) {
        components::TFTextEditor editor(QStringLiteral("internes Dokument"), this);
        editor.bearbeiten(dbTextInternerEditor);
    } else {
        _dataGlobal->_Datei_Oeffnen(QDir(_dataGlobal->AusgangsdokumentePfad).filePath(edAktionSetzenExterneDatei->text()));
    }
}

void TFAuswertAdress::BtStdBemClick()
{
    try {
        // Created at the first use and kept for later ones; the window is passed as its owner.
        if (!ibStdBem)
            ibStdBem = stdBemDatenmenge(this);
        // Without a choice the optional is empty and the remark stays as it is.
        if (const auto bemerkung = standardBemerkungWaehlen(this, ibStdBem)) {
            QString text = dbAktionSetzenInternBem->toPlainText();
            // The chosen remark starts on its own line: "abc" becomes "abc", a line break and the
            // new text. An existing line break at the end is not doubled, and an empty field gets
            // none in front.
            if (!text.isEmpty() && !text.endsWith(QLatin1Char('\n')))
                text += QLatin1Char('\n');
            dbAktionSetzenInternBem->setPlainText(text + *bemerkung);
        }
    } catch (const std::exception& e) {
        Programm::fehlerBehandeln(e);
    }
}

// Books the action for the selected addresses. Question, cost check and saving come first and can
// each stop the process before something is written; then the values are collected once and handed
// to lauf().
void TFAuswertAdress::btnAktionEintragenClick()
{
    if (!fortfahren({QStringLiteral("Achtung !"),
                      QStringLiteral("Wenn Adressen in der Anzeige mehrfach vorkommen, wird die Aktion"),
                      QStringLiteral("auch mehrfach in die betreffende Adresse eingetragen!"),
                      QStringLiteral("Soll der ausgewählte Vorgang wirklich zu allen ausgewählten Adressen"),
                      QStringLiteral("hinzugefügt werden?")}))
        return;
    // The costs are the same for every row: read once, before anything is booked.
    AktionsWerte w;
    const QString kosten = dbAktionSetzenKosten->text().trimmed();
    if (!kosten.isEmpty()) {
        bool ok = false;
        // Reads the number in the default locale, so "12,50" gives 12.5 under a German one. Text
        // such as "12 Euro" stops the booking. An empty field is allowed and leaves kosten as
        // constructed.
        const double wert = QLocale().toDouble(kosten, &ok);
        if (!ok) {
            prompts().message(PromptKind::Error, QStringLiteral("Ungültiger Eintrag im Feld Kosten!"));
            return;
        }
        w.kosten = wert;
    }
    if (!listeSpeichern())
        return;
    w.datum = dbAktionSetzenDatum->date();
    w.thema = tAktionsThema->text();
    w.text = dbAktionSetzenInternBem->toPlainText();
    w.aktArtNr = ibAktArt->isActive() && !ibAktArt->isEmpty() ? ibAktArt->value(QStringLiteral("NUMMER")).toInt() : 0;
    w.datei = edAktionSetzenExterneDatei->text();
    // toHtml() returns a document frame even for an empty editor. Emptiness is therefore tested on
    // the plain text, otherwise the action would get an internal document without content.
    w.internesDokument = dbTextInternerEditor->toPlainText().trimmed().isEmpty() ? QString() : dbTextInternerEditor->toHtml();
    w.emailText = dbAktionSetzenEMailText->toPlainText();
    w.merken = cbAktionSetzenAntwort->isChecked();
    // An empty lookup gives null, meaning no assignment.
    w.vertNr = nachschlagWert(ldAktionSetzenVertfirm);
    w.projekt = nachschlagWert(dbAktionSetzenProjekt);
    w.wertungNr = nachschlagWert(lcWertung);
    lauf([&w](const Massenlauf& m) { m.aktionenEintragen(w); },
         [](const std::exception& e) {
             _dataGlobal->_Fehler_Anzeigen(QStringLiteral("btnAktionEintragenClick"), QStringLiteral("Fehler beim Erstellen einer Aktion."),
                                           fehlerText(e), &e);
         },
         QStringLiteral("Die Aktion wurde in den ausgewählten Adressen gespeichert."));
}

bool TFAuswertAdress::aktionVorbelegen(const AktionVorbelegung& werte)
{
    QWidget* seite = findChild<QWidget*>(QStringLiteral("tsAktionAendern"));
    // The page may still be hidden, as the window can be limited to its start page. It has to be
    // visible before it can become current.
    PageControlAdressen->setTabVisible(PageControlAdressen->indexOf(seite), true);
    PageControlAdressen->setCurrentWidget(seite);
    dbAktionSetzenDatum->setDate(Heute());
    // With an unknown action type the page is already showing with today's date, but the other
    // fields are not filled. The caller learns of it through the false.
    if (!ibAktArt->isActive() || !ibAktArt->locate(QStringLiteral("NUMMER"), werte.aktArtNr))
        return false;
    // Called explicitly, so that the fields are reset even if the type was already the current
    // row. The values follow afterwards, because this call would overwrite them.
    _Aktionsart_Einstellen();
    tAktionsThema->setText(werte.thema);
    dbAktionSetzenInternBem->setPlainText(werte.bemerkungIntern);
    if (werte.internesDokument.isEmpty())
        dbTextInternerEditor->clear();
    else
        dbTextInternerEditor->setHtml(werte.internesDokument);
    dbAktionSetzenEMailText->setPlainText(werte.emailText);
    edAktionSetzenExterneDatei->setText(werte.datei);
    // Run once more, as document and file name have changed since the check inside
    // _Aktionsart_Einstellen().
    _Check_Dokument_Vorhanden();
    return true;
}

// ---- tasks ------------------------------------------------------------------------

QString TFAuswertAdress::aufgabenArt() const
{
    // Gives the stored value of the chosen kind, not its label. Without a choice the text is
    // empty, and _Aufgabe_Freigeben() keeps the button disabled.
    for (QRadioButton* r : rdgrpArt->findChildren<QRadioButton*>())
        if (r->isChecked())
            return r->property("wert").toString();
    return {};
}

void TFAuswertAdress::_Aufgabe_Freigeben()
{
    // The radio buttons are connected to this function while the page is still being built, before
    // the button exists.
    if (!btnAufgabenEintragen)
        return;
    btnAufgabenEintragen->setEnabled(m_anzahl > 0 && !cbTermin->text().trimmed().isEmpty()
                                     && !CBEmpfaenger->currentText().trimmed().isEmpty() && !aufgabenArt().isEmpty());
}

void TFAuswertAdress::btnAufgabenEintragenClick()
{
    if (!fortfahren({QStringLiteral("Achtung !"),
                      QStringLiteral("Wenn Adressen in der Anzeige mehrfach vorkommen, wird die Aufgabe"),
                      QStringLiteral("auch mehrfach in die betreffende Adresse eingetragen!"),
                      QStringLiteral("Soll für die ausgewählten Adressen die Aufgabe bzw. der Termin"),
                      QStringLiteral("erstellt werden?")}))
        return;
    // The recipient is checked once: a name that is no login would give
    // tasks nobody sees.
    const QString empfaenger = CBEmpfaenger->currentText().trimmed();
    // Checked before saving and before the run, so that a typing mistake in the editable box costs
    // nothing but a message.
    if (!_dataGlobal->_User_Vorhanden(empfaenger)) {
        prompts().message(PromptKind::Warning, QStringLiteral("Der Empfänger \"%1\" ist kein Benutzer des Programms.").arg(empfaenger) + kCrLf
                                                   + QStringLiteral("Es wurde keine Aufgabe erstellt."));
        return;
    }
    if (!listeSpeichern())
        return;
    AufgabenWerte w;
    // Sender and recipient go through the same function, so both names are stored in one uniform
    // spelling.
    w.absender = T_dataAufg::_Login_Schreibweise(FHaupt->UserName);
    w.empfaenger = T_dataAufg::_Login_Schreibweise(empfaenger);
    // Here a missing agency becomes 0, while the action above passes null for it.
    w.vertNr = nachschlagWert(lcAufgVertretung).toInt();
    w.art = aufgabenArt();
    // A subject that was typed freely gives code 0. The additional subject text is passed on
    // separately.
    w.betreffKz = codeVon(kBetreffCodes, cbBetreff->currentText());
    w.betreffText = dbBetreffText->text();
    w.termin = cbTermin->dateTime();
    w.aufgabeKz = codeVon(kAufgabeCodes, cbAufgabe->currentText());
    w.aufgabeText = dbAufgabenText->toPlainText();
    bool ok = false;
    // An unreadable duration counts as 0 and does not stop the run, unlike the costs of an action.
    // Under a German locale "1,5" gives 1.5, an empty field 0.
    const double dauer = QLocale().toDouble(edDauer->text().trimmed(), &ok);
    w.dauer = ok ? dauer : 0;
    lauf([&w](const Massenlauf& m) { m.aufgabenEintragen(w); },
         [](const std::exception& e) {
             _dataGlobal->_Fehler_Anzeigen(QStringLiteral("btnAufgabenEintragenClick"), QStringLiteral("Fehler beim Erstellen einer Aufgabe."),
                                           fehlerText(e), &e);
         },
         QStringLiteral("Die Aufgabe bzw. der Termin wurde für die ausgewählten Adressen erstellt."));
}

} // namespace zv

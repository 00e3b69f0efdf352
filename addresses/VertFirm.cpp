/*
 * Shows and edits the firms in VERTFIRM: a list on the left drives the entry fields and four
 * detail lists, namely contacts, tasks, activities and linked addresses. The constructor creates
 * data sets, widgets, bindings and commands in that order and then opens the firm list. After
 * that, folgen reloads the details whenever the current firm's number differs from the one kept in
 * m_gefolgt. Edits of firms and contacts reach the database through speichern, for example when
 * focus leaves their area or before a firm is printed or deleted. Tasks and activities are changed
 * through separate editors or direct delete statements and then read again.
 */
#include "addresses/VertFirm.h"

#include "activities/Vorgaenge.h"
#include "activities/dataAktRea.h"
#include "activities/dataAufg.h"
#include "addresses/Adressen.h"
#include "addresses/Ansprech.h"
#include "addresses/Fenstergitter.h"
#include "components/Bildlisten.h"
#include "components/InfoPanel.h"
#include "components/Uhr.h"
#include "core/ApplicationGuard.h"
#include "core/Gitter.h"
#include "core/Haupt.h"
#include "core/Programm.h"
#include "core/ShellHelfer.h"
#include "core/dataGlobal.h"
#include "database/DataSet.h"
#include "database/Query.h"
#include "database/ui/DataSetModel.h"
#include "database/ui/FeldBindung.h"
#include "platform/Prompt.h"
#include "reports/RavePrintDialog.h"
#include "reports/dataReport.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QTableView>
#include <QTextEdit>
#include <QVBoxLayout>

namespace zv {

namespace {

// The where clause binds one firm number, which _Hole_Ansprechpartner sets before each opening.
const QString kAnsprechSql = QStringLiteral("select * from ANSPRECH where VERTNR = :VERTNR order by NAME, FUNKTION");
// NUMMER is the number of the address, not of the firm; _Adresse_Oeffnen passes it on. The inner
// join drops links whose address does not exist.
const QString kAdrVertSql = QStringLiteral("select A.VERTNR, D.NUMMER, D.NAME, D.SUCHNAME, D.BEZEICH from ADRVERT A "
                                           "join ADRESS D on D.NUMMER = A.ADRESSNR where A.VERTNR = :VERTNR order by D.NAME, D.NUMMER");
// The outer join keeps tasks without an address. %1 takes a further condition, which has to begin
// with " and" because it follows the where clause directly.
const QString kAufgabenSql = QStringLiteral("select A.*, D.SUCHNAME as ADRSUCHNAME from AUFGABEN A "
                                            "left outer join ADRESS D on D.NUMMER = A.ADRESSNR where A.VERTNR = :VERTNR%1 "
                                            "order by A.TERMIN");
// %1 takes the condition that vorgangsFilter returns for the chosen entry of cbFilterVorgang, or
// an empty string for no restriction.
const QString kVorgaengeSql = QStringLiteral("select * from GET_AKTREA_ZUSAMMEN where IVERTNR = :IVERTNR%1 "
                                             "order by DDATUM descending, INUMMER descending");
// The index is the position in cbStatus, so both lists must keep the same order: 0 adds ERLEDIGT =
// 'N', 1 adds ERLEDIGT = 'J', and 2 adds nothing and shows both.
const QString kAufgabenStatus[] = {QStringLiteral(" and A.ERLEDIGT = 'N'"), QStringLiteral(" and A.ERLEDIGT = 'J'"), QString()};

} // namespace

// The order of the four set-up calls matters: the grids' models need the data sets, the bindings
// need the edit fields, and the commands look up buttons that aufbauen has created. The data is
// opened last, when all receivers exist. A failed opening is reported, and the window still
// appears without rows.
TFVertFirm::TFVertFirm(QWidget* parent)
    : TFVeskForm(parent)
{
    setObjectName(QStringLiteral("FVertFirm"));
    setWindowTitle(QStringLiteral("Vertretungsfirma"));
    setAttribute(Qt::WA_DeleteOnClose);
    zVeskActivePageSave = TActivePageSave::saYes;
    datenmengenAnlegen();
    aufbauen();
    bindungenAnlegen();
    befehleAnlegen();
    // The caller hands over the wanted firm in VertNr_Anzeigen before creating the window; 0 asks
    // for none. closeEvent sets it back to 0.
    const int gesucht = VertNr_Anzeigen;
    try {
        ibVertFirm->open();
        firmenZaehlen();
    } catch (const std::exception& e) {
        Programm::fehlerBehandeln(e);
    }
    // The message about a missing firm is left out while AdressNr_Anzeigen names an address.
    if (gesucht > 0 && ibVertFirm->isActive()) {
        const bool gefunden = ibVertFirm->locate(QStringLiteral("NUMMER"), gesucht);
        if (!gefunden && AdressNr_Anzeigen < 1)
            prompts().message(PromptKind::Information, QStringLiteral("Vertretungsfirma nicht vorhanden !"));
    }
    // Loads the details in case opening or locating has not done so through afterScroll. If it
    // has, the number equals m_gefolgt and the call does nothing.
    folgen();
    // Qt keeps override cursors on a stack, so one restore would uncover the next. The loop
    // empties the stack, including cursors set by whoever opened this window.
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
    // Connected last, so that focus changes while the window is being built do not start a save.
    connect(qApp, &QApplication::focusChanged, this, &TFVertFirm::fokusGewechselt);
}

TFVertFirm::~TFVertFirm()
{
    // Child widgets are destroyed later, in the QWidget destructor, and losing focus there could
    // still emit focusChanged. Without this line the slot could then run on a form whose own part
    // is already gone.
    disconnect(qApp, &QApplication::focusChanged, this, nullptr);
}

// Saves on leaving an area, not on leaving a single field: going from tName to tORT stays inside
// panOben and saves nothing, going from tORT to the task grid posts the firm. A null widget means
// that focus came from or went to no widget of the application, which is ignored.
void TFVertFirm::fokusGewechselt(QWidget* alt, QWidget* neu)
{
    // Leaving the firm's fields or the contact grid (within this window) saves it.
    if (!alt || !neu || neu->window() != window() || alt->window() != window())
        return;
    // The buttons and the address list inside panOben belong to the firm's area, so clicking them
    // does not count as leaving it.
    const QList<QPair<QWidget*, db::DataSet*>> bereiche = {{panOben, ibVertFirm}, {brAnsprech, ibAnsprech}};
    for (const auto& [bereich, ds] : bereiche) {
        // isAncestorOf is false for the widget itself, hence the separate comparison. A cell
        // editor of the contact grid is a descendant of the grid and so counts as inside.
        const bool warDrin = bereich == alt || bereich->isAncestorOf(alt);
        const bool istDrin = bereich == neu || bereich->isAncestorOf(neu);
        // The result is not needed here: speichern reports a refusal itself, and a row whose post
        // failed remains in edit state.
        if (warDrin && !istDrin)
            speichern(ds);
    }
}

// Creates the data sets without opening them and wires the chain from firm to details. Only
// ibVertFirm and ibAnsprech get an update table here, since these two are edited in place.
void TFVertFirm::datenmengenAnlegen()
{
    ibVertFirm = datenmenge(this, QStringLiteral("ibVertFirm"), QStringLiteral("select * from VERTFIRM order by NUMMER"));
    ibVertFirm->setUpdateTable(QStringLiteral("VERTFIRM"));
    ibVertFirm->setReadOnlyColumns({QStringLiteral("OFFLINEDS")});
    // The details follow another row and a posted firm, not every keystroke;
    // contact edits are posted before they are reloaded.
    connect(ibVertFirm, &db::DataSet::beforeScroll, this, [this] { speichern(ibAnsprech); });
    // afterScroll may come more than once for the same row; folgen compares numbers and reloads
    // just once.
    connect(ibVertFirm, &db::DataSet::afterScroll, this, &TFVertFirm::folgen);
    // Posting leaves the number unchanged, so folgen would return at once. The value -1 differs
    // from both a stored positive number and the 0 of an empty list and forces the reload.
    connect(ibVertFirm, &db::DataSet::afterPost, this, [this] {
        m_gefolgt = -1;
        folgen();
    });

    ibAnsprech = datenmenge(this, QStringLiteral("ibAnsprech"), kAnsprechSql);
    ibAnsprech->setUpdateTable(QStringLiteral("ANSPRECH"));
    ibAnsprech->setReadOnlyColumns({QStringLiteral("OFFLINEDS")});
    // A contact added in the grid belongs to the firm that is current at that moment. Without
    // VERTNR it would not match the where clause of kAnsprechSql and would be missing after the
    // next reload.
    ibAnsprech->setOnNewRecord([this](db::DataSet& ds) {
        ds.setValue(QStringLiteral("VERTNR"), firma());
        ds.setValue(QStringLiteral("ASPANSCHR"), QStringLiteral("N"));
    });
    connect(ibAnsprech, &db::DataSet::afterPost, this, [this] { hauptAnsprechpartnerEinhalten(ibAnsprech); });

    ibAdrVert = datenmenge(this, QStringLiteral("ibAdrVert"), kAdrVertSql);
    // The empty argument removes the placeholder, which gives valid SQL without a status filter.
    // It matches the initial cbStatus entry; _Hole_Aufgaben sets the statement anew on each load.
    ibAufgaben = datenmenge(this, QStringLiteral("ibAufgaben"), kAufgabenSql.arg(QString()));
    ibAufgaben->setDisplayFormat(QStringLiteral("DAUER"), QStringLiteral("0.00"));
    AufgabenRechenfelder(ibAufgaben, TBetreffListe::Vorgaenge);
    ibGet_AktRea_Zusammen = datenmenge(this, QStringLiteral("ibGet_AktRea_Zusammen"), kVorgaengeSql.arg(QString()));
    vorgangsRechenfelder(ibGet_AktRea_Zusammen);
}

// Builds the widgets without connecting commands. The object names are more than labels:
// befehleAnlegen finds several buttons by them, so a name changed here has to be changed there
// too.
void TFVertFirm::aufbauen()
{
    auto* aussen = new QVBoxLayout(this);
    aussen->setContentsMargins(0, 0, 0, 0);
    auto* flaeche = new InhaltsFlaeche(this);
    flaeche->setFrameShape(QFrame::NoFrame);
    flaeche->setWidgetResizable(true);
    aussen->addWidget(flaeche);
    auto* inhalt = new QWidget(flaeche);
    auto* haupt = new QVBoxLayout(inhalt);
    haupt->setContentsMargins(2, 2, 2, 2);
    auto* teiler = new QSplitter(Qt::Horizontal, inhalt);
    teiler->setObjectName(QStringLiteral("splLinks"));
    haupt->addWidget(teiler, 1);

    // ---- left: the firms
    auto* panLinks = new QWidget(teiler);
    panLinks->setObjectName(QStringLiteral("panLinks"));
    auto* links = new QVBoxLayout(panLinks);
    links->setContentsMargins(0, 0, 0, 0);
    links->addWidget(new QLabel(QStringLiteral("Liste der Vertretungen:"), panLinks));
    auto* listenModell = new db::DataSetModel(ibVertFirm, this);
    listenModell->setSpalten({{QStringLiteral("NAME"), QStringLiteral("Name"), 30}});
    wwdbGridVertFirm = gridAnlegen(panLinks, QStringLiteral("wwdbGridVertFirm"), listenModell, true, QStringLiteral("NAME"));
    // The list serves to choose a firm; its data is edited in the bound fields on the right.
    wwdbGridVertFirm->setEditTriggers(QAbstractItemView::NoEditTriggers);
    links->addWidget(wwdbGridVertFirm, 1);
    gridFolgen(wwdbGridVertFirm, ibVertFirm);

    // ---- right: the firm over its details
    auto* rechts = new QSplitter(Qt::Vertical, teiler);
    rechts->setObjectName(QStringLiteral("splRechts"));
    panOben = new QWidget(rechts);
    panOben->setObjectName(QStringLiteral("panOben"));
    auto* oben = new QHBoxLayout(panOben);
    auto* felder = new QGridLayout;
    oben->addLayout(felder, 3);
    const auto zeile = [this](const char* name) {
        auto* e = new QLineEdit(panOben);
        e->setObjectName(QLatin1String(name));
        return e;
    };
    tName = zeile("tName");
    tBezeich = zeile("tBezeich");
    tAbteilung = zeile("tAbteilung");
    tStrasse = zeile("tStrasse");
    tORT = zeile("tORT");
    tTelefon = zeile("tTelefon");
    tFax = zeile("tFax");
    dbEMail = zeile("dbEMail");
    dbWebAdresse = zeile("dbWebAdresse");
    tBemerkung = new QTextEdit(panOben);
    tBemerkung->setObjectName(QStringLiteral("tBemerkung"));
    tBemerkung->setAcceptRichText(false);
    // Room for three lines of text plus 12 pixels: with a line spacing of 16 the minimum is 16 * 3
    // + 12 = 60.
    tBemerkung->setMinimumHeight(tBemerkung->fontMetrics().lineSpacing() * 3 + 12);
    cbUsernames = new QComboBox(panOben);
    cbUsernames->setObjectName(QStringLiteral("cbUsernames"));
    // The empty entry makes it possible to have no responsible user. It is also the only entry
    // when there is no main window to supply the login names.
    cbUsernames->addItem(QString());
    if (FHaupt)
        for (const QString& n : FHaupt->AppGuard->Users().GetLoginNames())
            if (!n.isEmpty())
                cbUsernames->addItem(n);
    BtWaehlen = new QPushButton(QStringLiteral("Telefon"), panOben);
    BtWaehlen->setObjectName(QStringLiteral("BtWaehlen"));
    BtWaehlen->setToolTip(QStringLiteral("Telefon-Nr. wählen"));
    btEMailstarten = new QPushButton(QStringLiteral("E-Mail"), panOben);
    btEMailstarten->setObjectName(QStringLiteral("btEMailstarten"));
    btEMailstarten->setToolTip(QStringLiteral("E-Mail starten"));
    BtInternet = new QPushButton(QStringLiteral("www"), panOben);
    BtInternet->setObjectName(QStringLiteral("BtInternet"));
    BtInternet->setToolTip(QStringLiteral("Internet starten"));
    // The position in this list becomes the grid row, counted from 0. Inserting a row before the
    // remark therefore also changes the index needed for the row stretch below.
    const QList<std::tuple<QString, QWidget*, QPushButton*>> reihen = {
        {QStringLiteral("Name:"), tName, nullptr},          {QStringLiteral("Bezeichnung:"), tBezeich, nullptr},
        {QStringLiteral("Abteilung:"), tAbteilung, nullptr}, {QStringLiteral("Straße:"), tStrasse, nullptr},
        {QStringLiteral("PLZ/Ort:"), tORT, nullptr},         {QStringLiteral("Telefon:"), tTelefon, BtWaehlen},
        {QStringLiteral("Fax:"), tFax, nullptr},             {QStringLiteral("E-Mail:"), dbEMail, btEMailstarten},
        {QStringLiteral("Internet:"), dbWebAdresse, BtInternet}, {QStringLiteral("Bemerkung:"), tBemerkung, nullptr},
        {QStringLiteral("zuständiger Benutzer:"), cbUsernames, nullptr}};
    int z = 0;
    for (const auto& [text, w, b] : reihen) {
        felder->addWidget(new QLabel(text, panOben), z, 0, Qt::AlignTop);
        // With a button the field takes one column and leaves the next to the button; without one
        // it spans both, so that the right edges line up.
        felder->addWidget(w, z, 1, 1, b ? 1 : 2);
        if (b) {
            b->setFixedWidth(b->fontMetrics().horizontalAdvance(b->text()) + 20);
            felder->addWidget(b, z, 2);
        }
        ++z;
    }
    // Row 9 is the remark (name is 0, internet is 8), so spare height goes to the multi-line
    // field.
    felder->setRowStretch(9, 1);

    auto* panAdressen = new QWidget(panOben);
    panAdressen->setObjectName(QStringLiteral("panAdressen"));
    auto* adressen = new QVBoxLayout(panAdressen);
    adressen->setContentsMargins(0, 0, 0, 0);
    auto* zahl = new QHBoxLayout;
    lAnzAdressen = new QLabel(QStringLiteral("0"), panAdressen);
    lAnzAdressen->setObjectName(QStringLiteral("lAnzAdressen"));
    zahl->addWidget(lAnzAdressen);
    zahl->addWidget(new QLabel(QStringLiteral("zugehörige Adressen."), panAdressen));
    zahl->addStretch();
    adressen->addLayout(zahl);
    auto* adrModell = new db::DataSetModel(ibAdrVert, this);
    adrModell->setSpalten({{QStringLiteral("NAME"), QStringLiteral("Adresse "), 25}, {QStringLiteral("BEZEICH"), QStringLiteral("Bezeichnung"), 20}});
    wwdbGridAdressen = gridAnlegen(panAdressen, QStringLiteral("wwdbGridAdressen"), adrModell, true, QStringLiteral("BEZEICH"));
    wwdbGridAdressen->setEditTriggers(QAbstractItemView::NoEditTriggers);
    adressen->addWidget(wwdbGridAdressen, 1);
    gridFolgen(wwdbGridAdressen, ibAdrVert);
    btnAdresse_oeffnen = new QPushButton(QStringLiteral("Adresse öffnen"), panAdressen);
    btnAdresse_oeffnen->setObjectName(QStringLiteral("btnAdresse_oeffnen"));
    adressen->addWidget(btnAdresse_oeffnen);
    oben->addWidget(panAdressen, 2);

    auto* details = new QSplitter(Qt::Vertical, rechts);
    details->setObjectName(QStringLiteral("panDetails"));
    // Creates one detail section with a title row. The row's layout is handed back through leiste,
    // so the same variable serves all three sections: the knopf calls after each call add their
    // buttons to the section created last.
    const auto bereich = [details](const char* name, const QString& titel, QHBoxLayout*& leiste) {
        auto* w = new QWidget(details);
        w->setObjectName(QLatin1String(name));
        auto* l = new QVBoxLayout(w);
        l->setContentsMargins(0, 0, 0, 0);
        leiste = new QHBoxLayout;
        leiste->addWidget(new QLabel(titel, w));
        l->addLayout(leiste);
        return w;
    };
    QHBoxLayout* leiste = nullptr;
    QWidget* panAsp = bereich("panAsp", QStringLiteral("Ansprechpartner"), leiste);
    knopf(panAsp, QStringLiteral("btnAspNeu"), QStringLiteral("Neu"), leiste);
    knopf(panAsp, QStringLiteral("btnAspBearbeiten"), QStringLiteral("bearbeiten"), leiste);
    knopf(panAsp, QStringLiteral("btnAspLoeschen"), QStringLiteral("löschen"), leiste);
    leiste->addStretch();
    brAnsprech = ansprechgitterAnlegen(panAsp, ibAnsprech, true);

    QWidget* panTermine = bereich("panTermineOben", QStringLiteral("Termine:"), leiste);
    cbStatus = new QComboBox(panTermine);
    cbStatus->setObjectName(QStringLiteral("cbStatus"));
    cbStatus->addItems({QStringLiteral("unerledigt"), QStringLiteral("erledigt"), QStringLiteral("egal")});
    // Set before befehleAnlegen connects currentIndexChanged, so the choice starts no query. Index
    // 2 is the entry without a filter in kAufgabenStatus.
    cbStatus->setCurrentIndex(2);
    leiste->addWidget(cbStatus);
    knopf(panTermine, QStringLiteral("btnTerminNeu"), QStringLiteral("Neu"), leiste);
    knopf(panTermine, QStringLiteral("btnTerminBearbeiten"), QStringLiteral("bearbeiten"), leiste);
    knopf(panTermine, QStringLiteral("btnTerminLoeschen"), QStringLiteral("löschen"), leiste);
    leiste->addStretch();
    brAufgaben = aufgabengitterAnlegen(panTermine, ibAufgaben, true);
    // Tasks are changed in their own editor, which a double click opens. The contact grid gets no
    // such line, because contacts can be typed in place.
    brAufgaben->setEditTriggers(QAbstractItemView::NoEditTriggers);

    QWidget* plVorgaenge = bereich("plVorgaenge", QStringLiteral("Vorgänge:"), leiste);
    knopf(plVorgaenge, QStringLiteral("btnAktionHinzu"), QStringLiteral("Aktion hinzu"), leiste);
    knopf(plVorgaenge, QStringLiteral("btnReaktionHinzu"), QStringLiteral("Reaktion hinzu"), leiste);
    knopf(plVorgaenge, QStringLiteral("btnVorgangBearbeiten"), QStringLiteral("Vorgang bearbeiten"), leiste);
    knopf(plVorgaenge, QStringLiteral("btnVorgangLoeschen"), QStringLiteral("Vorgang löschen"), leiste);
    cbFilterVorgang = new QComboBox(plVorgaenge);
    cbFilterVorgang->setObjectName(QStringLiteral("cbFilterVorgang"));
    // The position of the entry is what _Hole_Vorgaenge passes to vorgangsFilter, so the order
    // here must match what that function expects.
    cbFilterVorgang->addItems({QStringLiteral("kein Filter"), QStringLiteral("nur Aktionen"), QStringLiteral("nur Reaktionen")});
    leiste->addWidget(cbFilterVorgang);
    leiste->addStretch();
    brVorgaenge = vorgangsgitterAnlegen(plVorgaenge, ibGet_AktRea_Zusammen, true);

    // ---- button panel
    InfoPanel173 = new TInfoPanel(inhalt);
    InfoPanel173->setObjectName(QStringLiteral("InfoPanel173"));
    InfoPanel173->ApplyPanelTypPreset(ptButtonPanel);
    haupt->addWidget(InfoPanel173);
    auto* knoepfe = new QHBoxLayout(InfoPanel173);
    knoepfe->setContentsMargins(0, 2, 0, 0);
    btnNeu = knopf(InfoPanel173, QStringLiteral("btnNeu"), QStringLiteral("Neu"), knoepfe);
    btnSpeichern = knopf(InfoPanel173, QStringLiteral("btnSpeichern"), QStringLiteral("Speichern"), knoepfe);
    btnLoeschen = knopf(InfoPanel173, QStringLiteral("btnLoeschen"), QStringLiteral("Löschen"), knoepfe);
    BtUmsatz = knopf(InfoPanel173, QStringLiteral("BtUmsatz"), QStringLiteral("Umsätze"), knoepfe);
    AdvGlowButton6 = knopf(InfoPanel173, QStringLiteral("AdvGlowButton6"), QStringLiteral("Drucken"), knoepfe);
    knoepfe->addStretch();
    btnClose = knopf(InfoPanel173, QStringLiteral("btnClose"), QStringLiteral("Beenden"), knoepfe);
    btnClose->setToolTip(QStringLiteral("Fenster schließen"));
    teiler->setStretchFactor(1, 3);
    rechts->setStretchFactor(1, 1);
    // In a dialog, Enter in a line edit presses an auto-default button, which could start a
    // command such as "Neu" while someone is typing. The loop has to come after the last button is
    // created.
    for (QPushButton* b : findChildren<QPushButton*>())
        b->setAutoDefault(false);
    // Keeps the content from shrinking below the layout's minimum; in a smaller window the
    // surrounding area scrolls instead of squeezing the fields.
    haupt->setSizeConstraint(QLayout::SetMinimumSize);
    // The content is handed over after its layout is complete, since Qt's scroll area expects the
    // layout to be in place before setWidget.
    flaeche->setWidget(inhalt);
}

// Ties each entry field to a column of ibVertFirm. This happens before the data set is opened, so
// ensureFields has to supply the column descriptions first. If that fails, the error is shown and
// the fields stay unbound.
void TFVertFirm::bindungenAnlegen()
{
    const QList<QPair<QLineEdit*, const char*>> zeilen = {{tName, "NAME"},       {tBezeich, "BEZEICH"}, {tAbteilung, "ABTEILUNG"},
                                                          {tStrasse, "STRASSE"}, {tORT, "PLZ_ORT"},     {tTelefon, "TELEFON"},
                                                          {tFax, "FAX"},         {dbEMail, "EMAIL"},    {dbWebAdresse, "HOMEPAGE"}};
    try {
        ibVertFirm->ensureFields();
        for (const auto& [edit, feld] : zeilen) {
            const QString name = QString::fromLatin1(feld);
            // The field accepts no more characters than the column holds: a charLength of 40 stops
            // typing after 40. A length of 0 or less sets no limit.
            const int laenge = ibVertFirm->column(ibVertFirm->fieldIndex(name)).charLength;
            if (laenge > 0)
                edit->setMaxLength(laenge);
            m_bindungen << db::FeldBindung::binden(edit, ibVertFirm, name);
        }
        m_bindungen << db::FeldBindung::binden(tBemerkung, ibVertFirm, QStringLiteral("BEMERKUNG"))
                    << db::FeldBindung::binden(cbUsernames, ibVertFirm, QStringLiteral("USERNAME"));
    } catch (const std::exception& e) {
        Programm::fehlerBehandeln(e);
    }
}

// Number of the current firm, or 0 when the list is closed or empty. Callers therefore test for a
// value above 0 before they act on a firm.
int TFVertFirm::firma() const
{
    return ibVertFirm->isActive() && !ibVertFirm->isEmpty() ? ibVertFirm->value(QStringLiteral("NUMMER")).toInt() : 0;
}

// Central switch for the details. With m_gefolgt at 5, a call for firm 5 returns at once and a
// call for firm 7 loads four lists. Callers that need a reload for an unchanged number set
// m_gefolgt to -1 first.
void TFVertFirm::folgen()
{
    const int nummer = firma();
    if (nummer == m_gefolgt)
        return;
    // Remembered before loading, so that a nested call during the loads returns immediately. A
    // load that fails is not repeated until the number changes or m_gefolgt is reset.
    m_gefolgt = nummer;
    _Hole_Ansprechpartner();
    _Hole_Aufgaben();
    _Hole_Vorgaenge();
    _Hole_Adressen();
}

// Reopening gives up the selected row; a caller that wants it back notes the contact's number and
// locates it afterwards.
void TFVertFirm::_Hole_Ansprechpartner()
{
    // A pending contact edit is posted first; one that the database refuses
    // stays in the grid.
    if (!speichern(ibAnsprech))
        return;
    try {
        ibAnsprech->close();
        ibAnsprech->setParam(QStringLiteral("VERTNR"), firma());
        ibAnsprech->open();
    } catch (const std::exception& e) {
        Programm::fehlerBehandeln(e);
    }
}

// Also the slot of cbStatus, which is why the filter is read from the box and not passed in. The
// statement is replaced while the data set is closed, and its parameter is set after that.
void TFVertFirm::_Hole_Aufgaben()
{
    try {
        ibAufgaben->close();
        // A combo box without a selection has index -1; the clamp turns this into 0 and keeps the
        // array access in range.
        ibAufgaben->setSelectSql(kAufgabenSql.arg(kAufgabenStatus[std::clamp(cbStatus->currentIndex(), 0, 2)]));
        // Without a firm the query asks for -1 and not for 0, so tasks stored with VERTNR 0 do not
        // appear as if they belonged here.
        ibAufgaben->setParam(QStringLiteral("VERTNR"), firma() > 0 ? firma() : -1);
        ibAufgaben->open();
    } catch (const std::exception& e) {
        _dataGlobal->_DBFehler_Anzeigen(ibAufgaben, QStringLiteral("FVertFirm._Hole_Aufgaben"),
                                        QStringLiteral("Fehler beim Ermitteln der Aufgaben"), QString(), &e);
    }
}

// Works like _Hole_Aufgaben, with the filter from cbFilterVorgang, and is likewise the slot of its
// box.
void TFVertFirm::_Hole_Vorgaenge()
{
    try {
        ibGet_AktRea_Zusammen->close();
        ibGet_AktRea_Zusammen->setSelectSql(kVorgaengeSql.arg(vorgangsFilter(cbFilterVorgang->currentIndex())));
        ibGet_AktRea_Zusammen->setParam(QStringLiteral("IVERTNR"), firma() > 0 ? firma() : -1);
        ibGet_AktRea_Zusammen->open();
    } catch (const std::exception& e) {
        Programm::fehlerBehandeln(e);
    }
}

void TFVertFirm::_Hole_Adressen()
{
    try {
        ibAdrVert->close();
        ibAdrVert->setParam(QStringLiteral("VERTNR"), firma() > 0 ? firma() : -1);
        ibAdrVert->open();
        // All rows are fetched before counting, so that the label shows the full number and not
        // just the rows read so far.
        ibAdrVert->fetchAll();
        lAnzAdressen->setText(QString::number(ibAdrVert->recordCount()));
    } catch (const std::exception& e) {
        // Otherwise the count of the previous firm would stay beside a list that failed to load.
        lAnzAdressen->setText(QStringLiteral("0"));
        Programm::fehlerBehandeln(e);
    }
}

// Refreshes the count that btnDruckenClick hands to the reports. It has to run after each change
// in the number of firms, as btnNeuClick and btnLoeschenClick do.
void TFVertFirm::firmenZaehlen()
{
    ibVertFirm->fetchAll();
    AnzahlFirmen = ibVertFirm->recordCount();
}

// Saves in two steps: a row being edited is posted, then _QrySpeichern is called, also when
// nothing was being edited. A closed data set counts as saved. Posting the firm triggers
// afterPost, and through folgen the contacts are saved and all details reopened before this call
// returns, so values needed from a detail row must be read beforehand.
bool TFVertFirm::speichern(db::DataSet* ds)
{
    if (!ds->isActive())
        return true;
    if (ds->state() == db::DataSet::State::Edit || ds->state() == db::DataSet::State::Insert) {
        try {
            ds->post();
        } catch (const std::exception& e) {
            Programm::fehlerBehandeln(e);
            return false;
        }
    }
    return _dataGlobal->_QrySpeichern(ds);
}

// The firm goes first, since contacts refer to its number. Both are attempted even if the first
// fails: its result is kept, and the contacts stand on the left of && so that they cannot be
// skipped.
bool TFVertFirm::_Alles_Speichern()
{
    const bool firmaGespeichert = speichern(ibVertFirm);
    return speichern(ibAnsprech) && firmaGespeichert;
}

void TFVertFirm::exportieren(QTableView* grid)
{
    _dataGlobal->_ExportGrid(grid, FHaupt ? FHaupt->UserArbeitsverzeichnis : QString());
}

// Runs a statement with a single :NUMMER parameter on the main window's transaction. An error
// leaves as an exception before the transaction call, and the callers catch it. FHaupt must exist.
void TFVertFirm::ausfuehren(const QString& sql, int nummer)
{
    db::Query q(FHaupt->IBZelvaris, FHaupt->IBTransaction1);
    q.setSql(sql);
    q.setParam(QStringLiteral("NUMMER"), nummer);
    q.exec();
    _dataGlobal->_Transaktion_Steuern(FHaupt->IBTransaction1, 2);
}

// Connects buttons, double clicks, grid titles and menus. It relies on aufbauen having run,
// because findChild returns null for a button that does not exist yet.
void TFVertFirm::befehleAnlegen()
{
    const auto knopfVon = [this](const char* name) { return findChild<QPushButton*>(QLatin1String(name)); };
    connect(knopfVon("btnAspNeu"), &QPushButton::clicked, this, &TFVertFirm::_Ansprechpartner_Neu);
    connect(knopfVon("btnAspBearbeiten"), &QPushButton::clicked, this, &TFVertFirm::_Ansprechpartner_oeffnen);
    connect(knopfVon("btnAspLoeschen"), &QPushButton::clicked, this, &TFVertFirm::_Ansprechpartner_loeschen);
    connect(brAnsprech, &QAbstractItemView::doubleClicked, this, &TFVertFirm::_Ansprechpartner_oeffnen);
    connect(knopfVon("btnTerminNeu"), &QPushButton::clicked, this, &TFVertFirm::_Termin_Neu);
    connect(knopfVon("btnTerminBearbeiten"), &QPushButton::clicked, this, &TFVertFirm::_Termin_Bearbeiten);
    connect(knopfVon("btnTerminLoeschen"), &QPushButton::clicked, this, &TFVertFirm::_Termin_Loeschen);
    connect(brAufgaben, &QAbstractItemView::doubleClicked, this, &TFVertFirm::_Termin_Bearbeiten);
    connect(knopfVon("btnAktionHinzu"), &QPushButton::clicked, this, &TFVertFirm::_Aktion_Hinzu);
    connect(knopfVon("btnReaktionHinzu"), &QPushButton::clicked, this, &TFVertFirm::_Reaktion_Hinzu);
    connect(knopfVon("btnVorgangBearbeiten"), &QPushButton::clicked, this, &TFVertFirm::_Vorgang_Bearbeiten);
    connect(knopfVon("btnVorgangLoeschen"), &QPushButton::clicked, this, &TFVertFirm::_Vorgang_Loeschen);
    connect(brVorgaenge, &QAbstractItemView::doubleClicked, this, &TFVertFirm::_Vorgang_Bearbeiten);
    connect(btnAdresse_oeffnen, &QPushButton::clicked, this, &TFVertFirm::_Adresse_Oeffnen);
    connect(wwdbGridAdressen, &QAbstractItemView::doubleClicked, this, &TFVertFirm::_Adresse_Oeffnen);
    connect(cbStatus, &QComboBox::currentIndexChanged, this, &TFVertFirm::_Hole_Aufgaben);
    connect(cbFilterVorgang, &QComboBox::currentIndexChanged, this, &TFVertFirm::_Hole_Vorgaenge);

    connect(btnNeu, &QPushButton::clicked, this, &TFVertFirm::btnNeuClick);
    connect(btnSpeichern, &QPushButton::clicked, this, &TFVertFirm::_Alles_Speichern);
    connect(btnLoeschen, &QPushButton::clicked, this, &TFVertFirm::btnLoeschenClick);
    connect(btnClose, &QPushButton::clicked, this, &QWidget::close);
    connect(BtUmsatz, &QPushButton::clicked, this, &TFVertFirm::BtUmsatzClick);
    // The handler is checked once, when the window is built; one assigned later does not enable
    // the button of a window already open. BtWaehlen is treated the same way.
    BtUmsatz->setEnabled(bool(UmsaetzeAnzeigen));
    connect(AdvGlowButton6, &QPushButton::clicked, this, &TFVertFirm::btnDruckenClick);

    // Dialling, mail and web of the firm: what is typed counts.
    BtWaehlen->setEnabled(bool(TelefonnummerWaehlen));
    connect(BtWaehlen, &QPushButton::clicked, this, [this] {
        if (TelefonnummerWaehlen && firma() > 0)
            TelefonnummerWaehlen(ibVertFirm->value(QStringLiteral("TELEFON")).toString());
    });
    connect(btEMailstarten, &QPushButton::clicked, this, [this] {
        if (firma() > 0)
            _EMail_Starten(ibVertFirm->value(QStringLiteral("EMAIL")).toString());
    });
    connect(BtInternet, &QPushButton::clicked, this, [this] {
        if (firma() > 0)
            _Internet_Starten(ibVertFirm->value(QStringLiteral("HOMEPAGE")).toString());
    });

    // Contact titles: "Telefon *" and "Mobil *" dial, "E-Mail  *" mails.
    connect(brAnsprech->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int spalte) {
        if (!ibAnsprech->isActive() || ibAnsprech->isEmpty())
            return;
        // The clicked title is recognised by its field and not by a fixed position, so the columns
        // may be rearranged in the model without touching this code.
        const auto* m = static_cast<const db::DataSetModel*>(brAnsprech->model());
        for (const char* f : {"TELEFON", "MOBILTEL"})
            if (m->feldIst(spalte, QLatin1String(f))) {
                const QString nummer = ibAnsprech->value(QLatin1String(f)).toString();
                if (!nummer.isEmpty() && TelefonnummerWaehlen)
                    TelefonnummerWaehlen(nummer);
            }
        if (m->feldIst(spalte, QStringLiteral("EMAIL")))
            _EMail_Starten(ibAnsprech->value(QStringLiteral("EMAIL")).toString());
    });
    // Task titles: "Adresse *" opens the task's address (and its activity),
    // "Betreff-Text" saves.
    connect(brAufgaben->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int spalte) {
        const auto* m = static_cast<const db::DataSetModel*>(brAufgaben->model());
        if (!m->feldIst(spalte, QStringLiteral("ADRSUCHNAME")) || !ibAufgaben->isActive() || ibAufgaben->isEmpty())
            return;
        const int adresse = ibAufgaben->value(QStringLiteral("ADRESSNR")).toInt();
        if (adresse <= 0)
            return;
        // Both numbers are read before adresseZeigen, because that call saves the firm, which may
        // reload the task list and move it to another row.
        const int aktion = ibAufgaben->value(QStringLiteral("AKTIONNR")).toInt();
        const int reaktion = ibAufgaben->value(QStringLiteral("REAKTIONNR")).toInt();
        adresseZeigen(adresse);
        if (aktion > 0)
            _dataAktRea->_Aktion_Bearbeiten(QStringLiteral("Adresse"), aktion, 0);
        if (reaktion > 0)
            _dataAktRea->_Reaktion_Bearbeiten(QStringLiteral("Adresse"), reaktion, 0);
    });

    // Pop-up menus.
    const auto menue = [this](QTableView* grid, const QString& name, const QList<std::tuple<const char*, const char*, std::function<void()>>>& eintraege) {
        // The menu belongs to the form and gets the export entry last. An empty list of entries,
        // as for the firms and addresses, gives a menu with the export alone and no separator.
        auto* m = new QMenu(this);
        m->setObjectName(name);
        // The texts are narrow strings with umlauts, hence the conversion from UTF-8.
        for (const auto& [n, text, befehl] : eintraege)
            m->addAction(QString::fromUtf8(text), this, befehl)->setObjectName(QLatin1String(n));
        if (!eintraege.isEmpty())
            m->addSeparator();
        m->addAction(QStringLiteral("Export"), this, [this, grid] { exportieren(grid); })->setObjectName(QStringLiteral("mnuExport"));
        grid->setContextMenuPolicy(Qt::CustomContextMenu);
        // For item views the position is given relative to the viewport, not to the whole grid.
        // Mapping it through the grid would shift the menu by the height of the titles.
        connect(grid, &QWidget::customContextMenuRequested, m, [grid, m](const QPoint& pos) { m->popup(grid->viewport()->mapToGlobal(pos)); });
    };
    menue(wwdbGridVertFirm, QStringLiteral("popupVertFirm"), {});
    menue(wwdbGridAdressen, QStringLiteral("popupAdressen"), {});
    menue(brAnsprech, QStringLiteral("popupAsp"),
          {{"mnuAspNeu", "neuer Ansprechpartner", [this] { _Ansprechpartner_Neu(); }},
           {"mnuAspBearbeiten", "Ansprechpartner bearbeiten", [this] { _Ansprechpartner_oeffnen(); }},
           {"mnuAspLoeschen", "Ansprechpartner löschen", [this] { _Ansprechpartner_loeschen(); }}});
    menue(brAufgaben, QStringLiteral("popUpAufgaben"),
          {{"mnuTerminNeu", "neuer Termin", [this] { _Termin_Neu(); }},
           {"mnuTerminAnzeigen", "Termin anzeigen", [this] { _Termin_Bearbeiten(); }},
           {"mnuTerminLoeschen", "Termin löschen", [this] { _Termin_Loeschen(); }}});
}

// Stores the new firm at once with just its number and the current user. Contacts, tasks and
// activities can then refer to an existing row, and the name is typed afterwards as an ordinary
// edit.
void TFVertFirm::btnNeuClick()
{
    if (!_Alles_Speichern())
        return;
    try {
        db::Query naechste(FHaupt->IBZelvaris, FHaupt->IBTransaction1);
        naechste.setSql(QStringLiteral("select NUMMER from VERTFIRM_NEXTNUMMER"));
        naechste.exec();
        // An empty result is turned into an exception, so that it takes the same path as a
        // database error and no row is appended.
        if (!naechste.next())
            throw std::runtime_error("VERTFIRM_NEXTNUMMER lieferte keine Nummer");
        const int nummer = naechste.value(0).toInt();
        naechste.close();
        ibVertFirm->append();
        ibVertFirm->setValue(QStringLiteral("NUMMER"), nummer);
        ibVertFirm->setValue(QStringLiteral("USERNAME"), FHaupt->UserName);
    } catch (const std::exception& e) {
        Programm::fehlerBehandeln(e);
        return;
    }
    // Posting triggers afterPost, which loads the details for the new number.
    speichern(ibVertFirm);
    firmenZaehlen();
    tName->setFocus();
}

// Asks first, then saves pending edits, then deletes; without a current firm no question appears.
// If saving is refused, nothing is deleted.
void TFVertFirm::btnLoeschenClick()
{
    if (firma() <= 0
        || prompts().message(PromptKind::Question, QStringLiteral("wollen Sie die Vertretungsfirma wirklich löschen ?"),
                             PromptButton::Yes | PromptButton::No)
            != PromptButton::Yes)
        return;
    if (!_Alles_Speichern())
        return;
    try {
        ibVertFirm->remove();
    } catch (const std::exception& e) {
        // Contacts, links, tasks or activities of the firm: the database refuses.
        Programm::fehlerBehandeln(e);
        return;
    }
    if (!_dataGlobal->_QrySpeichern(ibVertFirm)) {
        // Not deleted after all: the list shows the stored rows again.
        gridDatenNeuLesen(ibVertFirm);
    }
    firmenZaehlen();
    // Forces a reload even if the same firm is current again, for example after a refused
    // deletion. If the last firm is gone, firma() is 0 and the details are opened for no firm.
    m_gefolgt = -1;
    folgen();
}

void TFVertFirm::BtUmsatzClick()
{
    if (!UmsaetzeAnzeigen || firma() <= 0)
        return;
    // The wait cursor covers just the saving and is removed before the result is tested, so an
    // early return does not leave it on.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool gespeichert = speichern(ibVertFirm);
    QApplication::restoreOverrideCursor();
    if (!gespeichert)
        return;
    _dataGlobal->AuswahlNummer = firma();
    // The period starts on 1 January of the current year: on 17 May 2023 that is 1 January 2023.
    UmsaetzeAnzeigen(this, firma(), QDate(Heute().year(), 1, 1));
}

// Saves first, because the reports read through the data sets of _dataReport and not through those
// of this window.
void TFVertFirm::btnDruckenClick()
{
    if (!_Alles_Speichern())
        return;
    // Number and count are copied into local variables that the callbacks capture by value, so
    // they do not depend on which row is current when the callbacks run.
    const int nummer = firma();
    const int anzahl = AnzahlFirmen;
    druckenFuerFenster(
        this, {QStringLiteral("Vertretungdaten;1"), QStringLiteral("Vertretungsliste;2")},
        [anzahl](int, ReportParameterListe& parameter) {
            // Replaces the parameter list with the number of firms as text, for example "12".
            parameter = {{QStringLiteral("Anzahl"), QString::number(anzahl)}};
            return true;
        },
        [nummer] {
            _dataReport->_Datenmenge_Oeffnen(_dataReport->ibVertFirm, QStringLiteral("VertNr"), nummer);
            _dataReport->_dataReport_GetAktRea_Zusammen(QStringLiteral("Vertretung"), nummer);
        });
}

void TFVertFirm::_Ansprechpartner_Neu()
{
    // The number 0 stands for a new contact; _Ansprechpartner_oeffnen passes the number of the
    // selected one.
    ansprechpartnerBearbeiten(0);
}

void TFVertFirm::_Ansprechpartner_oeffnen()
{
    if (ibAnsprech->isActive() && !ibAnsprech->isEmpty())
        ansprechpartnerBearbeiten(ibAnsprech->value(QStringLiteral("NUMMER")).toInt());
}

// The caller determines nummer before the save, which may reopen the contact list and change its
// current row.
void TFVertFirm::ansprechpartnerBearbeiten(int nummer)
{
    // The editor writes on its own transaction: the firm and the contacts
    // edited here are saved first.
    if (firma() <= 0 || !_Alles_Speichern())
        return;
    {
        // The inner block destroys the editor before the contacts are read again.
        TFAnsprech editor(this);
        editor.AnsprechNr = nummer;
        editor.AdressNr = 0;
        editor.VertNr = firma();
        prompts().execDialog(editor);
    }
    // After editing, the same contact is selected again. For a new one nummer is 0, so the row
    // that was current before the reload is looked up instead.
    const QVariant aktuell = nummer > 0 ? QVariant(nummer) : ibAnsprech->value(QStringLiteral("NUMMER"));
    _Hole_Ansprechpartner();
    ibAnsprech->locate(QStringLiteral("NUMMER"), aktuell);
}

// Removes the row through the data set, unlike tasks and activities. The list is read again
// whatever _QrySpeichern returns.
void TFVertFirm::_Ansprechpartner_loeschen()
{
    if (!ibAnsprech->isActive() || ibAnsprech->isEmpty()
        || question(QStringLiteral("soll der gewählte Ansprechpartner wirklich gelöscht werden ?")) != PromptButton::Yes)
        return;
    try {
        ibAnsprech->remove();
    } catch (const std::exception& e) {
        Programm::fehlerBehandeln(e);
        return;
    }
    _dataGlobal->_QrySpeichern(ibAnsprech);
    _Hole_Ansprechpartner();
}

// The firm is stored first, so that the task refers to saved data. The number -1 stands where
// _Termin_Bearbeiten passes that of an existing task.
void TFVertFirm::_Termin_Neu()
{
    if (firma() <= 0 || !speichern(ibVertFirm))
        return;
    _dataAufg->_Aufgabe_Bearbeiten(-1, QStringLiteral("Aufgabe"), 0, firma(), 0, 0, QDateTime(),
                                   QStringLiteral("Neue Aufgabe/Termin erstellen"), QString());
    _Hole_Aufgaben();
}

void TFVertFirm::_Termin_Bearbeiten()
{
    if (!ibAufgaben->isActive() || ibAufgaben->isEmpty())
        return;
    const int nummer = ibAufgaben->value(QStringLiteral("NUMMER")).toInt();
    _dataAufg->_Aufgabe_Bearbeiten(nummer, QString(), 0, 0, 0, 0, QDateTime(), QStringLiteral("Aufgabe/Termin ändern"), QString());
    _Hole_Aufgaben();
    // If the status filter no longer fits the edited task, for example one marked as done under
    // "unerledigt", the row is missing from the new list and cannot be found.
    ibAufgaben->locate(QStringLiteral("NUMMER"), nummer);
}

// Deletes by a direct statement, because the list is a join of AUFGABEN and ADRESS and not an
// editable table. The list is read again after an error too, so it shows what is stored.
void TFVertFirm::_Termin_Loeschen()
{
    if (!ibAufgaben->isActive() || ibAufgaben->isEmpty()
        || question(QStringLiteral("Wollen Sie diesen Termin wirklich löschen?")) != PromptButton::Yes)
        return;
    try {
        ausfuehren(QStringLiteral("delete from AUFGABEN where NUMMER = :NUMMER"), ibAufgaben->value(QStringLiteral("NUMMER")).toInt());
    } catch (const std::exception& e) {
        Programm::fehlerBehandeln(e);
    }
    _Hole_Aufgaben();
}

void TFVertFirm::_Aktion_Hinzu()
{
    vorgangHinzu(true);
}

void TFVertFirm::_Reaktion_Hinzu()
{
    vorgangHinzu(false);
}

// Common path for actions and reactions; the flag just selects the function that creates the
// entry.
void TFVertFirm::vorgangHinzu(bool aktion)
{
    if (firma() <= 0 || !speichern(ibVertFirm))
        return;
    const int nummer = firma();
    // The main contact's name alone, whichever contact is selected.
    QString name;
    // Without a main contact the name stays empty, and the activity is created all the same.
    if (const int haupt = _dataGlobal->_GetAnsprechHauptNr(QStringLiteral("Vertretung"), nummer); haupt > 0)
        _dataGlobal->_GetAnsprechNameByNummer(haupt, name);
    const int neu = aktion ? _dataAktRea->_Aktion_Neu(QStringLiteral("Vertretung"), nummer, name)
                           : _dataAktRea->_Reaktion_Neu(QStringLiteral("Vertretung"), nummer, name);
    // A result of 0 or less means there is no new entry to show, so the list and the focus stay as
    // they are.
    if (neu > 0) {
        _Hole_Vorgaenge();
        brVorgaenge->setFocus();
    }
}

void TFVertFirm::_Vorgang_Bearbeiten()
{
    // The reload is passed as a callback, so the shared function can refresh this window's list
    // without knowing the window.
    vorgangBearbeiten(ibGet_AktRea_Zusammen, QStringLiteral("Vertretung"), [this] { _Hole_Vorgaenge(); });
}

void TFVertFirm::_Vorgang_Loeschen()
{
    if (!ibGet_AktRea_Zusammen->isActive() || ibGet_AktRea_Zusammen->isEmpty()
        || question(QStringLiteral("Möchten Sie den Vorgang wirklich löschen?")) != PromptButton::Yes)
        return;
    // The list mixes rows of two tables, and INUMMER alone does not tell which one a row comes
    // from. CAKTREA decides: "Aktion" deletes from AKTION, any other text from REAKTION.
    const bool aktion = ibGet_AktRea_Zusammen->value(QStringLiteral("CAKTREA")).toString() == QLatin1String("Aktion");
    try {
        ausfuehren(aktion ? QStringLiteral("delete from AKTION where NUMMER = :NUMMER") : QStringLiteral("delete from REAKTION where NUMMER = :NUMMER"),
                   ibGet_AktRea_Zusammen->value(QStringLiteral("INUMMER")).toInt());
    } catch (const std::exception& e) {
        Programm::fehlerBehandeln(e);
    }
    _Hole_Vorgaenge();
}

void TFVertFirm::_Adresse_Oeffnen()
{
    if (ibAdrVert->isActive() && !ibAdrVert->isEmpty())
        adresseZeigen(ibAdrVert->value(QStringLiteral("NUMMER")).toInt());
}

// Does nothing without a main window, without a valid number or when saving is refused. The
// callers can therefore pass the number unchecked.
void TFVertFirm::adresseZeigen(int nummer)
{
    if (!FHaupt || nummer <= 0 || !_Alles_Speichern())
        return;
    // Set before the address window is created, the same kind of hand-over as VertNr_Anzeigen for
    // this form.
    AdressNr_Anzeigen = nummer;
    // The new window is also the context object of the connection below. If it is destroyed first,
    // Qt drops the connection and the lambda does not run on a deleted window.
    auto* fenster = new TFAdressen(FHaupt);
    // The address window closes with this one.
    connect(this, &QObject::destroyed, fenster, [fenster] { fenster->close(); });
    FHaupt->_Kind_Zeigen(fenster);
}

// Saves before closing. If that is refused, the user decides: "No" keeps the window open with the
// edits in place, "Yes" discards them.
void TFVertFirm::closeEvent(QCloseEvent* event)
{
    if (!_Alles_Speichern()
        && prompts().message(PromptKind::Question,
                             QStringLiteral("Die Änderungen konnten nicht gespeichert werden.\r\n"
                                            "Wollen Sie das Fenster trotzdem schließen und die Änderungen verwerfen?"),
                             PromptButton::Yes | PromptButton::No)
            != PromptButton::Yes) {
        event->ignore();
        return;
    }
    // A row can still be in edit state here when posting it was refused and the user chose to
    // discard it. It is cancelled before the data sets are closed.
    for (db::DataSet* ds : {ibVertFirm, ibAnsprech})
        if (ds->isActive() && (ds->state() == db::DataSet::State::Edit || ds->state() == db::DataSet::State::Insert))
            ds->cancel();
    for (db::DataSet* ds : findChildren<db::DataSet*>())
        ds->close();
    // Cleared so that the next window does not jump to the firm requested for this one.
    VertNr_Anzeigen = 0;
    TFVeskForm::closeEvent(event);
}

} // namespace zv

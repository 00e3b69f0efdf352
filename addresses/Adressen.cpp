#include "addresses/Adressen.h"

#include "activities/Vorgaenge.h"
#include "addresses/Gitterhelfer.h"

#include "addresses/AdressFilter.h"
#include "addresses/AdrVert.h"
#include "addresses/AdressStandardfilter.h"
#include "addresses/Ansprech.h"
#include "addresses/Fenstergitter.h"
#include "activities/dataAktRea.h"
#include "activities/dataAufg.h"
#include "components/TextEditor.h"
#include "components/Uhr.h"
#include "components/Bildlisten.h"
#include "core/Gitter.h"
#include "components/Grossschrift.h"
#include "components/InfoPanel.h"
#include "components/vqcCheckBox.h"
#include "components/vqcComboBox.h"
#include "components/vqcEdit.h"
#include "components/vqcLabel.h"
#include "components/zubDatePicker.h"
#include "core/ApplicationGuard.h"
#include "core/ShellHelfer.h"
#include "core/Haupt.h"
#include "core/Programm.h"
#include "core/dataGlobal.h"
#include "database/Connection.h"
#include "database/DataSet.h"
#include "database/DatabaseError.h"
#include "database/Query.h"
#include "database/Transaction.h"
#include "database/Zeichen.h"
#include "database/ui/DataSetModel.h"
#include "database/ui/FeldBindung.h"
#include "platform/IniDatei.h"
#include "platform/Prompt.h"
#include "reports/Datenverbindungen.h"
#include "reports/RavePrintDialog.h"
#include "reports/dataReport.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTextEdit>
#include <QTimer>
#include <QValidator>
#include <QVBoxLayout>
#include <QWindow>

#include <utility>

namespace zv {

namespace {

// The statements of the window.
const QString kAdressSql = QStringLiteral("select * from ADRESS where NUMMER = :iNummer");
const QString kAnsprechSql = QStringLiteral("select * from ANSPRECH where ADRESSNR = :NUMMER order by NUMMER");
const QString kAdrVertSql = QStringLiteral("select * from ADRVERT where ADRESSNR = :NUMMER order by NUMMER");
const QString kTourAdrSql = QStringLiteral("select * from TOURADR where ADRESSNR = :NUMMER order by TOURNR, FOLGENR");
const QString kReaktionSql = QStringLiteral("select * from REAKTION where ADRESSNR = :NUMMER order by ADRESSNR, DATUM descending");
const QString kVorgaengeSql = QStringLiteral("select * from GET_AKTREA_ZUSAMMEN where IADRESSNR = :IADRESSNUMMER%1 "
                                             "order by DDATUM descending, INUMMER descending");
const QString kAufgabenSql = QStringLiteral("select * from AUFGABEN where ADRESSNR = :ADRESSNR%1 order by TERMIN descending");
const QString kKundeSql = QStringLiteral("select first 1 NUMMER from ADRESS where KUNDENNR = :KUNDENNR and NUMMER > 0 order by NUMMER");
const QString kNeueNummerSql = QStringLiteral("select NUMMER from ADRESS_NEXTNUMMER");

// Conditions of the combos, by item index.
const QString kAufgabenStatus[] = {QStringLiteral(" and ERLEDIGT = 'N'"), QStringLiteral(" and ERLEDIGT = 'J'"), QString()};

const QString kTrefferlosTitel = QStringLiteral("_Filter_Setzen");
const QString kAbfrageFehler = QStringLiteral("Fehler beim Erstellen der Abfrage");

// a to z only, as the search name taken from the name.
QString asciiGross(const QString& text)
{
    QString s = text;
    for (QChar& c : s)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = c.toUpper();
    return s;
}

} // namespace


TFAdressen::TFAdressen(QWidget* parent)
    : TFVeskForm(parent)
{
    setObjectName(QStringLiteral("FAdressen"));
    setWindowTitle(QStringLiteral("Adressen bearbeiten"));
    // The help topic of the window, for the program's context help.
    setProperty("HelpContext", HelpContext);
    setAttribute(Qt::WA_DeleteOnClose);
    zVeskActivePageSave = TActivePageSave::saYes;
    if (FHaupt) {
        FHaupt->AdressenOffen = true;
        for (const QString& n : FHaupt->AppGuard->Users().GetLoginNames())
            if (!n.isEmpty())
                LoginNamen << n;
    }
    datenmengenAnlegen();
    aufbauen();
    bindungenAnlegen();
    berichtsdatenAnmelden();

    try {
        nachschlagenFuellen();
        Standardfilter->oeffnen(FHaupt ? FHaupt->IBZelvaris : nullptr, FHaupt ? FHaupt->IBTransaction1 : nullptr, LoginNamen);
        ibAdress->setParam(QStringLiteral("iNummer"), -1);
        ibAdress->open();
        detailsOeffnen();
        _Hole_Aufgaben();
    } catch (const std::exception& e) {
        Programm::fehlerBehandeln(e);
    }
    m_ersterLauf = true;
    _Filter_Setzen();
    AdressNr_Anzeigen = 0;
    Standardfilter->suchnameAktivieren();
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
    connect(qApp, &QApplication::focusChanged, this, &TFAdressen::fokusGewechselt);
}

TFAdressen::~TFAdressen()
{
    // The base hides the window as it is destroyed; the focus change that
    // follows must not reach this part of the object any more.
    disconnect(qApp, &QApplication::focusChanged, this, nullptr);
    for (const auto& [name, ds] : berichtsdaten())
        reports::verbindungEntfernen(name, ds);
    // Without the close handling (the main window ends): nothing is saved.
    if (FHaupt)
        FHaupt->AdressenOffen = false;
}

QList<QPair<QString, db::DataSet*>> TFAdressen::berichtsdaten() const
{
    return {{QStringLiteral("RvDataIbAdress"), ibAdress},   {QStringLiteral("RvDataIbAnsprech"), ibAnsprech},
            {QStringLiteral("RvDataIbReaktion"), ibReaktion}, {QStringLiteral("RvDataibAufgaben"), ibAufgaben},
            {QStringLiteral("RvDataIbAdrVert"), ibAdrVert}};
}

void TFAdressen::berichtsdatenAnmelden()
{
    // The address report prints the texts the category, group and region
    // combos show for the shown address.
    const QList<QPair<QString, QComboBox*>> texte = {
        {QStringLiteral("KategorieBez"), LCKategorie}, {QStringLiteral("GruppeBez"), LCGruppe}, {QStringLiteral("RegionBez"), lcRegion}};
    const QList<QPair<QString, QString>> nummern = {{QStringLiteral("KategorieBez"), QStringLiteral("KATEGORIENR")},
                                                    {QStringLiteral("GruppeBez"), QStringLiteral("GRUPPENR")},
                                                    {QStringLiteral("RegionBez"), QStringLiteral("REGION")}};
    for (const auto& [name, combo] : texte)
        ibAdress->addCalculatedField(name);
    ibAdress->setCalcFields([texte, nummern](db::DataSet& ds) {
        for (int i = 0; i < texte.size(); ++i) {
            const QVariant nummer = ds.value(nummern[i].second);
            const int eintrag = nummer.isNull() ? -1 : texte[i].second->findData(nummer);
            ds.setValue(texte[i].first, eintrag > 0 ? db::zeichenKuerzen(texte[i].second->itemText(eintrag), 45) : QString());
        }
    });
    for (const auto& [name, ds] : berichtsdaten())
        reports::verbindungRegistrieren(name, ds, ds == ibAdress);
}

void TFAdressen::datenmengenAnlegen()
{
    ibSuchnamen = datenmenge(this, QStringLiteral("ibSuchnamen"), QStringLiteral("select * from ADRESS order by SUCHNAME"));
    // The list shows its first rows at once; the rest is read from the event loop.
    ibSuchnamen->setIncremental(true, 200);
    m_nachlesen = new QTimer(this);
    m_nachlesen->setSingleShot(true);
    m_nachlesen->setInterval(0);
    connect(m_nachlesen, &QTimer::timeout, this, &TFAdressen::listeNachlesen);
    ibAdress = datenmenge(this, QStringLiteral("ibAdress"), kAdressSql);
    ibAdress->setUpdateTable(QStringLiteral("ADRESS"));
    ibAdress->setReadOnlyColumns({QStringLiteral("OFFLINEDS")});
    ibAdress->setBeforePost([](db::DataSet& ds) {
        const QString name = ds.value(QStringLiteral("NAME")).toString();
        if (ds.value(QStringLiteral("SUCHNAME")).toString().isEmpty() && !name.isEmpty())
            ds.setValue(QStringLiteral("SUCHNAME"), db::zeichenKuerzen(asciiGross(name), 30));
    });

    ibAnsprech = datenmenge(this, QStringLiteral("ibAnsprech"), kAnsprechSql);
    ibAnsprech->setUpdateTable(QStringLiteral("ANSPRECH"));
    ibAnsprech->setReadOnlyColumns({QStringLiteral("OFFLINEDS")});
    ibAnsprech->setMasterSource(ibAdress);
    ibAnsprech->setOnNewRecord([this](db::DataSet& ds) {
        ds.setValue(QStringLiteral("ADRESSNR"), m_gezeigteNummer);
        ds.setValue(QStringLiteral("ASPANSCHR"), QStringLiteral("N"));
    });
    // At most one main contact per address.
    connect(ibAnsprech, &db::DataSet::afterPost, this, [this] { hauptAnsprechpartnerEinhalten(ibAnsprech); });

    ibAdrVert = datenmenge(this, QStringLiteral("ibAdrVert"), kAdrVertSql);
    ibAdrVert->setUpdateTable(QStringLiteral("ADRVERT"));
    ibAdrVert->setReadOnlyColumns({QStringLiteral("OFFLINEDS")});
    ibAdrVert->setMasterSource(ibAdress);
    ibAdrVert->setOnNewRecord([this](db::DataSet& ds) { ds.setValue(QStringLiteral("ADRESSNR"), m_gezeigteNummer); });

    ibTourAdr = datenmenge(this, QStringLiteral("ibTourAdr"), kTourAdrSql);
    ibTourAdr->setUpdateTable(QStringLiteral("TOURADR"));
    ibTourAdr->setReadOnlyColumns({QStringLiteral("OFFLINEDS")});
    ibTourAdr->setMasterSource(ibAdress);
    ibTourAdr->setOnNewRecord([this](db::DataSet& ds) { ds.setValue(QStringLiteral("ADRESSNR"), m_gezeigteNummer); });

    ibReaktion = datenmenge(this, QStringLiteral("ibReaktion"), kReaktionSql);
    ibReaktion->setMasterSource(ibAdress);

    ibAufgaben = datenmenge(this, QStringLiteral("ibAufgaben"), kAufgabenSql.arg(QString()));
    ibAufgaben->setUpdateTable(QStringLiteral("AUFGABEN"));
    ibAufgaben->setReadOnlyColumns({QStringLiteral("OFFLINEDS")});
    ibAufgaben->setDisplayFormat(QStringLiteral("DAUER"), QStringLiteral("0.00"));
    AufgabenRechenfelder(ibAufgaben, TBetreffListe::Vorgaenge);

    ibGet_AktRea_Zusammen = datenmenge(this, QStringLiteral("ibGet_AktRea_Zusammen"), kVorgaengeSql.arg(QString()));
    vorgangsRechenfelder(ibGet_AktRea_Zusammen);

    ibKategorie = datenmenge(this, QStringLiteral("ibKategorie"), QStringLiteral("select NUMMER, BEZEICHNUNG from KATEGORIE order by BEZEICHNUNG"));
    ibGruppe = datenmenge(this, QStringLiteral("ibGruppe"), QStringLiteral("select NUMMER, BEZEICHNUNG from GRUPPE order by BEZEICHNUNG"));
    ibKennzeichnung = datenmenge(this, QStringLiteral("ibKennzeichnung"),
                                 QStringLiteral("select NUMMER, BEZEICHNUNG from KENNZEICHNUNG order by BEZEICHNUNG"));
    ibStatus = datenmenge(this, QStringLiteral("ibStatus"), QStringLiteral("select NUMMER, BEZEICHNUNG from STATUS order by BEZEICHNUNG"));
    ibRegion = datenmenge(this, QStringLiteral("ibRegion"), QStringLiteral("select NUMMER, REGION from REGION"));
    ibLand = datenmenge(this, QStringLiteral("ibLand"), QStringLiteral("select KENNZEICH, BEZEICH from LAND order by KENNZEICH"));
    iblpVertFirm = datenmenge(this, QStringLiteral("iblpVertFirm"), QStringLiteral("select NUMMER, NAME from VERTFIRM order by NUMMER"));
    ibLpTouren = datenmenge(this, QStringLiteral("ibLpTouren"), QStringLiteral("select NUMMER, NAME from TOUREN order by NUMMER"));
}

void TFAdressen::aufbauen()
{
    auto* aussen = new QVBoxLayout(this);
    aussen->setContentsMargins(0, 0, 0, 0);
    auto* flaeche = new InhaltsFlaeche(this);
    flaeche->setObjectName(QStringLiteral("scrInhalt"));
    flaeche->setFrameShape(QFrame::NoFrame);
    flaeche->setWidgetResizable(true);
    aussen->addWidget(flaeche);
    auto* inhalt = new QWidget(flaeche);
    inhalt->setObjectName(QStringLiteral("panInhalt"));
    auto* haupt = new QHBoxLayout(inhalt);
    haupt->setContentsMargins(2, 2, 2, 2);
    auto* teiler = new QSplitter(Qt::Horizontal, inhalt);
    teiler->setObjectName(QStringLiteral("splLinks"));
    haupt->addWidget(teiler);

    // ---- left: filter and list
    panLeft = new QWidget(teiler);
    panLeft->setObjectName(QStringLiteral("panLeft"));
    auto* links = new QVBoxLayout(panLeft);
    links->setContentsMargins(0, 0, 0, 0);

    pcFilter = new QTabWidget(panLeft);
    pcFilter->setObjectName(QStringLiteral("pcFilter"));
    tsSchnellfilter = new QWidget;
    tsSchnellfilter->setObjectName(QStringLiteral("tsSchnellfilter"));
    pcFilter->addTab(tsSchnellfilter, QStringLiteral("Schnellfilter"));
    tsStandardfilter = new QWidget;
    tsStandardfilter->setObjectName(QStringLiteral("tsStandardfilter"));
    pcFilter->addTab(tsStandardfilter, QStringLiteral("Standardfilter"));
    links->addWidget(pcFilter);

    auto* schnell = new QGridLayout(tsSchnellfilter);
    auto beschriftung = [this](const QString& text) {
        auto* l = new TvqcLabel(tsSchnellfilter);
        l->setText(text);
        return l;
    };
    edFilter_Suchname = new TvqcEdit(tsSchnellfilter);
    edFilter_Suchname->setObjectName(QStringLiteral("edFilter_Suchname"));
    edFilter_Suchname->setValidator(new GrossValidator(edFilter_Suchname));
    edFilter_Suchname->setMaxLength(AdressFilterBreite::Suchname);
    schnell->addWidget(beschriftung(QStringLiteral("Suchname:")), 0, 0);
    schnell->addWidget(edFilter_Suchname, 0, 1, 1, 3);
    edTermin_Von = new TzubDatePicker(tsSchnellfilter);
    edTermin_Von->setObjectName(QStringLiteral("edTermin_Von"));
    edTermin_Bis = new TzubDatePicker(tsSchnellfilter);
    edTermin_Bis->setObjectName(QStringLiteral("edTermin_Bis"));
    for (TzubDatePicker* p : {edTermin_Von, edTermin_Bis}) {
        p->SetBundesland(TBundesland::Bayern);
        p->SetDateEdit(true);
        p->SetMonCount(3);
    }
    // Each picker is its own period link. A picker linked as a period's end
    // takes the first day and one linked as its start the last day, so the
    // "von" picker is linked as an end and the "bis" picker as a start: a
    // period chosen in "von" starts there, one chosen in "bis" ends there.
    edTermin_Von->SetDateTo(edTermin_Von);
    edTermin_Bis->SetDateFrom(edTermin_Bis);
    edTermin_Von->Loaded();
    edTermin_Bis->Loaded();
    schnell->addWidget(beschriftung(QStringLiteral("Termine von:")), 1, 0);
    schnell->addWidget(edTermin_Von, 1, 1);
    schnell->addWidget(beschriftung(QStringLiteral("bis:")), 1, 2);
    schnell->addWidget(edTermin_Bis, 1, 3);
    schnell->addWidget(beschriftung(QStringLiteral("(offen)")), 2, 1);
    cbFilter_Gemerkt = new TvqcCheckBox(QStringLiteral("Nur gemerkte Adressen "), tsSchnellfilter);
    cbFilter_Gemerkt->setObjectName(QStringLiteral("cbFilter_Gemerkt"));
    schnell->addWidget(cbFilter_Gemerkt, 3, 1, 1, 3);
    cbFilter_Zustaendig = new TvqcComboBox(tsSchnellfilter);
    cbFilter_Zustaendig->setObjectName(QStringLiteral("cbFilter_Zustaendig"));
    for (const QString& n : std::as_const(LoginNamen))
        cbFilter_Zustaendig->Items().Add(n);
    cbFilter_Zustaendig->Items().Insert(0, QString());
    cbFilter_Zustaendig->SetItemIndex(0);
    schnell->addWidget(beschriftung(QStringLiteral("zuständig:")), 4, 0);
    schnell->addWidget(cbFilter_Zustaendig, 4, 1, 1, 3);
    schnell->setRowStretch(5, 1);

    auto* standard = new QVBoxLayout(tsStandardfilter);
    standard->setContentsMargins(0, 0, 0, 0);
    Standardfilter = new TAdressStandardfilter(tsStandardfilter);
    Standardfilter->setObjectName(QStringLiteral("Standardfilter"));
    standard->addWidget(Standardfilter);

    auto* kopf = new QHBoxLayout;
    lAnzahl = new QLabel(QStringLiteral("Anzahl: 0"), panLeft);
    lAnzahl->setObjectName(QStringLiteral("lAnzahl"));
    kopf->addWidget(lAnzahl);
    cbFilterExtakteUebereinstimmung = new QCheckBox(QStringLiteral("exakte Suche"), panLeft);
    cbFilterExtakteUebereinstimmung->setObjectName(QStringLiteral("cbFilterExtakteUebereinstimmung"));
    kopf->addWidget(cbFilterExtakteUebereinstimmung);
    BtFilterLoeschen = knopf(panLeft, QStringLiteral("BtFilterLoeschen"), QStringLiteral("X"), kopf);
    BtFilterLoeschen->setToolTip(QStringLiteral("Filterbedingungen löschen"));
    btFilteraktualisieren = knopf(panLeft, QStringLiteral("btFilteraktualisieren"), QStringLiteral("aktualisieren"), kopf);
    links->addLayout(kopf);
    cbSortierung = new QComboBox(panLeft);
    cbSortierung->setObjectName(QStringLiteral("cbSortierung"));
    cbSortierung->addItems({QStringLiteral("keine"), QStringLiteral("Suchname"), QStringLiteral("Name"), QStringLiteral("Plz-Ort")});
    cbSortierung->setCurrentIndex(1);
    links->addWidget(cbSortierung);

    auto* listenModell = new db::DataSetModel(ibSuchnamen, this);
    listenModell->setSpalten({{QStringLiteral("SUCHNAME"), QStringLiteral("Suchname"), 24},
                              {QStringLiteral("ORT"), QStringLiteral("Ort"), 17}});
    grdSuchnamen = gridAnlegen(panLeft, QStringLiteral("grdSuchnamen"), listenModell, true, QStringLiteral("SUCHNAME"));
    grdSuchnamen->setSelectionMode(QAbstractItemView::ExtendedSelection);
    grdSuchnamen->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdSuchnamen->setToolTip(QStringLiteral("Navigator für schnelle Positionierung\r\n"
                                            "Mehrfachmarkierung mit Strg+Mauskick oder Umschalt+Mausklick"));
    links->addWidget(grdSuchnamen, 1);
    gridFolgen(grdSuchnamen, ibSuchnamen, [this] { listeFolgen(); });
    auswahlZiehenEinrichten();
    connect(grdSuchnamen, &QAbstractItemView::doubleClicked, this, [this] {
        if (!ibSuchnamen->isActive() || ibSuchnamen->isEmpty())
            return;
        if (!ibAdress->locate(QStringLiteral("NUMMER"), ibSuchnamen->value(QStringLiteral("NUMMER"))))
            prompts().message(PromptKind::Information, QStringLiteral("Die Adresse ") + ibSuchnamen->value(QStringLiteral("SUCHNAME")).toString()
                                                           + QStringLiteral(" wurde nicht gefunden."));
    });

    panLinksUnten = new QWidget(panLeft);
    panLinksUnten->setObjectName(QStringLiteral("panLinksUnten"));
    auto* unten = new QGridLayout(panLinksUnten);
    unten->addWidget(new QLabel(QStringLiteral("Optionen für markierte Adressen:"), panLinksUnten), 0, 0, 1, 3);
    cbUebernahmeFirma = new QCheckBox(QStringLiteral("Adr."), panLinksUnten);
    cbUebernahmeFirma->setObjectName(QStringLiteral("cbUebernahmeFirma"));
    cbUebernahmeFirma->setChecked(true);
    cbUebernahmeHauptAsp = new QCheckBox(QStringLiteral("H.-Asp."), panLinksUnten);
    cbUebernahmeHauptAsp->setObjectName(QStringLiteral("cbUebernahmeHauptAsp"));
    cbUebernahmeAlleAsp = new QCheckBox(QStringLiteral("alle Asp."), panLinksUnten);
    cbUebernahmeAlleAsp->setObjectName(QStringLiteral("cbUebernahmeAlleAsp"));
    unten->addWidget(cbUebernahmeFirma, 1, 0);
    unten->addWidget(cbUebernahmeHauptAsp, 1, 1);
    unten->addWidget(cbUebernahmeAlleAsp, 1, 2);
    auto* knoepfeUnten = new QGridLayout;
    const QList<QPair<QPushButton**, QPair<const char*, const char*>>> markiert = {
        {&btnDruckenListe, {"btnDruckenListe", "drucken"}},     {&btnSerienbriefe, {"btnSerienbriefe", "Serienbr./-mail"}},
        {&btnAktionen, {"btnAktionen", "Aktion"}},               {&btnAufgabenTermine, {"btnAufgabenTermine", "Aufg./Termine"}},
        {&btnExport, {"btnExport", "Export"}},                   {&btnDatenAendern, {"btnDatenAendern", "Änderungen"}}};
    for (int i = 0; i < markiert.size(); ++i) {
        auto* b = new QPushButton(QString::fromUtf8(markiert[i].second.second), panLinksUnten);
        b->setObjectName(QString::fromLatin1(markiert[i].second.first));
        *markiert[i].first = b;
        knoepfeUnten->addWidget(b, i / 3, i % 3);
    }
    unten->addLayout(knoepfeUnten, 2, 0, 1, 3);
    links->addWidget(panLinksUnten);

    // ---- right
    // The address over its activities, contacts and tasks; the buttons below.
    auto* rechtsBereich = new QWidget(teiler);
    auto* rechtsSpalte = new QVBoxLayout(rechtsBereich);
    rechtsSpalte->setContentsMargins(0, 0, 0, 0);
    auto* rechts = new QSplitter(Qt::Vertical, rechtsBereich);
    rechts->setObjectName(QStringLiteral("splRechts"));
    rechtsSpalte->addWidget(rechts, 1);
    panRechtsOben = new QWidget(rechts);
    panRechtsOben->setObjectName(QStringLiteral("panRechtsOben"));
    auto* oben = new QHBoxLayout(panRechtsOben);
    auto* adresse = new QGridLayout;
    oben->addLayout(adresse, 3);
    auto zeile = [this](const QString& name) {
        auto* e = new QLineEdit(panRechtsOben);
        e->setObjectName(name);
        return e;
    };
    tSuchname = zeile(QStringLiteral("tSuchname"));
    tSuchname->setValidator(new GrossValidator(tSuchname));
    tName = zeile(QStringLiteral("tName"));
    dbKundenNr = zeile(QStringLiteral("dbKundenNr"));
    tBezeich = zeile(QStringLiteral("tBezeich"));
    tAbteilung = zeile(QStringLiteral("tAbteilung"));
    tStrasse = zeile(QStringLiteral("tStrasse"));
    lcLand = new QComboBox(panRechtsOben);
    lcLand->setObjectName(QStringLiteral("lcLand"));
    tPLZ = zeile(QStringLiteral("tPLZ"));
    tPLZ->setValidator(new GrossValidator(tPLZ));
    tORT = zeile(QStringLiteral("tORT"));
    tTelefon = zeile(QStringLiteral("tTelefon"));
    tFax = zeile(QStringLiteral("tFax"));
    dbEMail = zeile(QStringLiteral("dbEMail"));
    dbWebAdresse = zeile(QStringLiteral("dbWebAdresse"));
    tBemerkung = new QTextEdit(panRechtsOben);
    tBemerkung->setObjectName(QStringLiteral("tBemerkung"));
    CBTurnustage = new QComboBox(panRechtsOben);
    CBTurnustage->setObjectName(QStringLiteral("CBTurnustage"));
    CBTurnustage->addItem(QString(), QVariant());
    for (int t : {0, 7, 14, 21, 30, 60, 90, 180, 365})
        CBTurnustage->addItem(QString::number(t), t);
    BBtnEMail = new QPushButton(QStringLiteral("@"), panRechtsOben);
    BBtnEMail->setObjectName(QStringLiteral("BBtnEMail"));
    BtInternet = new QPushButton(QStringLiteral("www"), panRechtsOben);
    BtInternet->setObjectName(QStringLiteral("BtInternet"));
    BtWaehlen = new QPushButton(QStringLiteral("Telefon"), panRechtsOben);
    BtWaehlen->setObjectName(QStringLiteral("BtWaehlen"));
    btEMailstarten = new QPushButton(QStringLiteral("E-Mail"), panRechtsOben);
    btEMailstarten->setObjectName(QStringLiteral("btEMailstarten"));

    // Two fields a row where they belong together, so that the address
    // and its classification stand side by side at a legible height.
    adresse->setVerticalSpacing(3);
    adresse->setColumnStretch(1, 3);
    adresse->setColumnStretch(4, 2);
    auto beschriften = [this, adresse](const QString& text, int z, int s) {
        adresse->addWidget(new QLabel(text, panRechtsOben), z, s);
    };
    auto* telefonZeile = new QHBoxLayout;
    telefonZeile->addWidget(tTelefon, 1);
    telefonZeile->addWidget(BtWaehlen);
    auto* mailZeile = new QHBoxLayout;
    mailZeile->addWidget(dbEMail, 1);
    mailZeile->addWidget(BBtnEMail);
    mailZeile->addWidget(btEMailstarten);
    auto* webZeile = new QHBoxLayout;
    webZeile->addWidget(dbWebAdresse, 1);
    webZeile->addWidget(BtInternet);
    beschriften(QStringLiteral("Suchname:"), 0, 0);
    adresse->addWidget(tSuchname, 0, 1);
    beschriften(QStringLiteral("Kd.-Nr.:"), 0, 3);
    adresse->addWidget(dbKundenNr, 0, 4);
    const QList<QPair<QString, QWidget*>> breit = {{QStringLiteral("Name:"), tName},
                                                   {QStringLiteral("Bezeichnung:"), tBezeich},
                                                   {QStringLiteral("Abteilung:"), tAbteilung},
                                                   {QStringLiteral("Straße:"), tStrasse}};
    int z = 1;
    for (const auto& [text, w] : breit) {
        beschriften(text, z, 0);
        adresse->addWidget(w, z++, 1, 1, 4);
    }
    auto* plzOrt = new QHBoxLayout;
    plzOrt->addWidget(tPLZ);
    plzOrt->addWidget(tORT, 1);
    tPLZ->setFixedWidth(tPLZ->fontMetrics().horizontalAdvance(QStringLiteral("000000000")) + 12);
    // The small buttons beside the fields as wide as their captions.
    for (QPushButton* b : {BtWaehlen, BBtnEMail, btEMailstarten, BtInternet})
        b->setFixedWidth(b->fontMetrics().horizontalAdvance(b->text()) + 20);
    beschriften(QStringLiteral("Plz / Ort:"), z, 0);
    adresse->addLayout(plzOrt, z, 1);
    beschriften(QStringLiteral("Land:"), z, 3);
    adresse->addWidget(lcLand, z++, 4);
    beschriften(QStringLiteral("Telefon:"), z, 0);
    adresse->addLayout(telefonZeile, z, 1);
    beschriften(QStringLiteral("Fax:"), z, 3);
    adresse->addWidget(tFax, z++, 4);
    beschriften(QStringLiteral("E-Mail:"), z, 0);
    adresse->addLayout(mailZeile, z++, 1, 1, 4);
    beschriften(QStringLiteral("Internet:"), z, 0);
    adresse->addLayout(webZeile, z++, 1, 1, 4);
    adresse->addWidget(new QLabel(QStringLiteral("Bemerkung:"), panRechtsOben), z, 0, Qt::AlignTop);
    adresse->addWidget(tBemerkung, z, 1, 1, 4);
    adresse->setRowStretch(z, 1);
    adresse->setColumnMinimumWidth(2, 6);
    // The remark takes what room there is, three lines at least.
    tBemerkung->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Ignored);
    tBemerkung->setMinimumHeight(tBemerkung->fontMetrics().lineSpacing() * 3 + 2 * tBemerkung->frameWidth() + 8);

    auto* klass = new QFormLayout;
    klass->setVerticalSpacing(3);
    oben->addLayout(klass, 2);
    auto kombi = [this](const QString& name) {
        auto* c = new QComboBox(panRechtsOben);
        c->setObjectName(name);
        return c;
    };
    LCKategorie = kombi(QStringLiteral("LCKategorie"));
    LCGruppe = kombi(QStringLiteral("LCGruppe"));
    lcKennzeichnung = kombi(QStringLiteral("lcKennzeichnung"));
    lcStatus = kombi(QStringLiteral("lcStatus"));
    lcRegion = kombi(QStringLiteral("lcRegion"));
    cbUsernames = kombi(QStringLiteral("cbUsernames"));
    cbUsernames->addItem(QString());
    cbUsernames->addItems(LoginNamen);
    klass->addRow(QStringLiteral("Kategorie:"), LCKategorie);
    klass->addRow(QStringLiteral("Gruppe:"), LCGruppe);
    klass->addRow(QStringLiteral("Kennzeichnung:"), lcKennzeichnung);
    klass->addRow(QStringLiteral("Status:"), lcStatus);
    klass->addRow(QStringLiteral("Region:"), lcRegion);
    klass->addRow(QStringLiteral("zuständig:"), cbUsernames);
    klass->addRow(QStringLiteral("Turnus (Tage):"), CBTurnustage);
    cbMerken = new QCheckBox(QStringLiteral("Adresse merken !"), panRechtsOben);
    cbMerken->setObjectName(QStringLiteral("cbMerken"));
    klass->addRow(cbMerken);

    PageControl1 = new QTabWidget(panRechtsOben);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->setTabPosition(QTabWidget::East);
    // Both tabs whole, never behind scroll arrows.
    PageControl1->tabBar()->setUsesScrollButtons(false);
    PageControl1->tabBar()->setElideMode(Qt::ElideNone);
    auto* vertModell = new db::DataSetModel(ibAdrVert, this);
    vertModell->setSpalten({{QStringLiteral("VERTNR"), QStringLiteral("Vertretung *"), 25, false, true}});
    tsVertretungen = new QWidget;
    tsVertretungen->setObjectName(QStringLiteral("tsVertretungen"));
    (new QVBoxLayout(tsVertretungen))->addWidget(brVertFirm = gridAnlegen(tsVertretungen, QStringLiteral("brVertFirm"), vertModell));
    PageControl1->addTab(tsVertretungen, QStringLiteral("Vertretungen"));
    auto* tourModell = new db::DataSetModel(ibTourAdr, this);
    tourModell->setSpalten({{QStringLiteral("TOURNR"), QStringLiteral("Tour *"), 20, false, true},
                            {QStringLiteral("FOLGENR"), QStringLiteral("Rflg."), 6, false, true}});
    tsTouren = new QWidget;
    tsTouren->setObjectName(QStringLiteral("tsTouren"));
    (new QVBoxLayout(tsTouren))->addWidget(brTouren = gridAnlegen(tsTouren, QStringLiteral("brTouren"), tourModell, true, QStringLiteral("TOURNR")));
    PageControl1->addTab(tsTouren, QStringLiteral("Touren"));
    klass->addRow(PageControl1);
    gridFolgen(brVertFirm, ibAdrVert);
    gridFolgen(brTouren, ibTourAdr);

    // ---- details
    panDetails = new QSplitter(Qt::Vertical, rechts);
    panDetails->setObjectName(QStringLiteral("panDetails"));
    auto bereich = [this](const QString& name, const QString& titel, QHBoxLayout*& leiste) {
        auto* w = new QWidget(panDetails);
        w->setObjectName(name);
        auto* l = new QVBoxLayout(w);
        l->setContentsMargins(0, 0, 0, 0);
        leiste = new QHBoxLayout;
        leiste->addWidget(new QLabel(titel, w));
        l->addLayout(leiste);
        return w;
    };
    QHBoxLayout* leiste = nullptr;
    plVorgaenge = bereich(QStringLiteral("plVorgaenge"), QStringLiteral("Vorgänge:"), leiste);
    connect(knopf(plVorgaenge, QStringLiteral("btnAktionHinzu"), QStringLiteral("Aktion hinzu"), leiste), &QPushButton::clicked,
            this, &TFAdressen::_Aktion_Hinzu);
    connect(knopf(plVorgaenge, QStringLiteral("btnReaktionHinzu"), QStringLiteral("Reaktion hinzu"), leiste),
            &QPushButton::clicked, this, &TFAdressen::_Reaktion_Hinzu);
    connect(knopf(plVorgaenge, QStringLiteral("btnVorgangBearbeiten"), QStringLiteral("Vorgang bearbeiten"), leiste),
            &QPushButton::clicked, this, &TFAdressen::_Vorgang_Bearbeiten);
    knopf(plVorgaenge, QStringLiteral("btnVorgangLoeschen"), QStringLiteral("Vorgang löschen"), leiste);
    cbFilterVorgang = new QComboBox(plVorgaenge);
    cbFilterVorgang->setObjectName(QStringLiteral("cbFilterVorgang"));
    cbFilterVorgang->addItems({QStringLiteral("kein Filter"), QStringLiteral("nur Aktionen"), QStringLiteral("nur Reaktionen")});
    leiste->addWidget(cbFilterVorgang);
    leiste->addStretch();
    brVorgaenge = vorgangsgitterAnlegen(plVorgaenge, ibGet_AktRea_Zusammen, false);
    connect(brVorgaenge, &QAbstractItemView::doubleClicked, this, &TFAdressen::_Vorgang_Bearbeiten);

    panAsp = bereich(QStringLiteral("panAsp"), QStringLiteral("Personen:"), leiste);
    connect(knopf(panAsp, QStringLiteral("btnAspNeu"), QStringLiteral("Neu"), leiste), &QPushButton::clicked, this,
            &TFAdressen::_Ansprechpartner_Neu);
    connect(knopf(panAsp, QStringLiteral("btnAspBearbeiten"), QStringLiteral("bearbeiten"), leiste), &QPushButton::clicked,
            this, &TFAdressen::_Ansprechpartner_oeffnen);
    knopf(panAsp, QStringLiteral("btnAspLoeschen"), QStringLiteral("löschen"), leiste);
    leiste->addStretch();
    brAnsprech = ansprechgitterAnlegen(panAsp, ibAnsprech, false);
    connect(brAnsprech, &QAbstractItemView::doubleClicked, this, &TFAdressen::_Ansprechpartner_oeffnen);

    panTermineOben = bereich(QStringLiteral("panTermineOben"), QStringLiteral("Termine:"), leiste);
    cbStatus = new QComboBox(panTermineOben);
    cbStatus->setObjectName(QStringLiteral("cbStatus"));
    cbStatus->addItems({QStringLiteral("unerledigt"), QStringLiteral("erledigt"), QStringLiteral("egal")});
    cbStatus->setCurrentIndex(2);
    leiste->addWidget(cbStatus);
    connect(knopf(panTermineOben, QStringLiteral("btnTerminNeu"), QStringLiteral("Neu"), leiste), &QPushButton::clicked, this,
            &TFAdressen::_Termin_Neu);
    connect(knopf(panTermineOben, QStringLiteral("btnTerminBearbeiten"), QStringLiteral("bearbeiten"), leiste),
            &QPushButton::clicked, this, [this] { _Termin_Bearbeiten(false); });
    connect(knopf(panTermineOben, QStringLiteral("btnTerminLoeschen"), QStringLiteral("löschen"), leiste), &QPushButton::clicked,
            this, &TFAdressen::_Termin_Loeschen);
    leiste->addStretch();
    brAufgaben = aufgabengitterAnlegen(panTermineOben, ibAufgaben, false);

    // ---- button panel
    InfoPanel173 = new TInfoPanel(rechtsBereich);
    InfoPanel173->setObjectName(QStringLiteral("InfoPanel173"));
    InfoPanel173->ApplyPanelTypPreset(ptButtonPanel);
    rechtsSpalte->addWidget(InfoPanel173);
    auto* knoepfe = new QHBoxLayout(InfoPanel173);
    knoepfe->setContentsMargins(0, 2, 0, 0);
    btnNeu = knopf(InfoPanel173, QStringLiteral("btnNeu"), QStringLiteral("Neu"), knoepfe);
    btnSpeichern = knopf(InfoPanel173, QStringLiteral("btnSpeichern"), QStringLiteral("Speichern"), knoepfe);
    btnLoeschen = knopf(InfoPanel173, QStringLiteral("btnLoeschen"), QStringLiteral("Löschen"), knoepfe);
    btExAdress = knopf(InfoPanel173, QStringLiteral("btExAdress"), QStringLiteral("Import"), knoepfe);
    btnDrucken = knopf(InfoPanel173, QStringLiteral("btnDrucken"), QStringLiteral("Drucken"), knoepfe);
    knoepfe->addStretch();
    btnClose = knopf(InfoPanel173, QStringLiteral("btnClose"), QStringLiteral("Beenden"), knoepfe);
    teiler->setStretchFactor(1, 3);
    // Room beyond the first size goes to the activities, contacts and tasks.
    rechts->setStretchFactor(0, 0);
    rechts->setStretchFactor(1, 1);
    // Buttons of a form, not of a dialog: none presses itself on Enter, and
    // none is wider than its caption needs.
    for (QPushButton* b : findChildren<QPushButton*>())
        b->setAutoDefault(false);
    // However small the window is made, nothing is squeezed below its
    // legible size: the contents scroll instead.
    haupt->setSizeConstraint(QLayout::SetMinimumSize);
    flaeche->setWidget(inhalt);

    // ---- handlers
    connect(btFilteraktualisieren, &QPushButton::clicked, this, &TFAdressen::_Aktualisieren);
    connect(BtFilterLoeschen, &QPushButton::clicked, this, &TFAdressen::filterLoeschen);
    connect(edFilter_Suchname, &QLineEdit::returnPressed, this, &TFAdressen::_Filter_Setzen);
    connect(cbFilter_Gemerkt, &QCheckBox::clicked, this, &TFAdressen::_Filter_Setzen);
    connect(cbFilter_Zustaendig, &QComboBox::activated, this, &TFAdressen::_Filter_Setzen);
    connect(cbSortierung, &QComboBox::activated, this, &TFAdressen::_Filter_Setzen);
    connect(Standardfilter, &TAdressStandardfilter::aktualisieren, this, &TFAdressen::_Aktualisieren);
    connect(cbFilterVorgang, &QComboBox::currentIndexChanged, this, [this] {
        if (ibGet_AktRea_Zusammen->isActive())
            _Hole_Vorgaenge();
    });
    connect(cbStatus, &QComboBox::currentIndexChanged, this, &TFAdressen::_Hole_Aufgaben);
    connect(btnNeu, &QPushButton::clicked, this, &TFAdressen::btnNeuClick);
    connect(btnSpeichern, &QPushButton::clicked, this, [this] { speichern(ibAdress); });
    connect(btnLoeschen, &QPushButton::clicked, this, &TFAdressen::btnLoeschenClick);
    connect(btnDrucken, &QPushButton::clicked, this, &TFAdressen::btnDruckenClick);
    connect(btExAdress, &QPushButton::clicked, this, &TFAdressen::btExAdressClick);
    // The marked addresses to the evaluation window, one function a button.
    const QList<QPair<QPushButton*, QString>> auswertung = {
        {btnDruckenListe, QStringLiteral("Drucken")},  {btnSerienbriefe, QStringLiteral("SB")},
        {btnAktionen, QStringLiteral("Aktionen")},     {btnAufgabenTermine, QStringLiteral("AufgabenTermine")},
        {btnExport, QStringLiteral("Export")},         {btnDatenAendern, QStringLiteral("Ändern")}};
    for (const auto& [knopf, modus] : auswertung)
        connect(knopf, &QPushButton::clicked, this, [this, modus] { _Auswertung_Oeffnen(modus); });
    connect(btnClose, &QPushButton::clicked, this, &QWidget::close);

    befehleAnlegen();
}

void TFAdressen::bindungenAnlegen()
{
    const QList<QPair<QLineEdit*, const char*>> zeilen = {
        {tSuchname, "SUCHNAME"}, {tName, "NAME"},       {dbKundenNr, "KUNDENNR"}, {tBezeich, "BEZEICH"},
        {tAbteilung, "ABTEILUNG"}, {tStrasse, "STRASSE"}, {tPLZ, "PLZ"},          {tORT, "ORT"},
        {tTelefon, "TELEFON"},   {tFax, "FAX"},         {dbEMail, "EMAIL"},       {dbWebAdresse, "HOMEPAGE"}};
    try {
        ibAdress->ensureFields();
        for (const auto& [edit, feld] : zeilen) {
            const QString name = QString::fromLatin1(feld);
            // Input never gets longer than the column.
            const int laenge = ibAdress->column(ibAdress->fieldIndex(name)).charLength;
            if (laenge > 0)
                edit->setMaxLength(laenge);
            m_bindungen << db::FeldBindung::binden(edit, ibAdress, name);
        }
        m_bindungen << db::FeldBindung::binden(tBemerkung, ibAdress, QStringLiteral("BEMERKUNG"))
                    << db::FeldBindung::binden(CBTurnustage, ibAdress, QStringLiteral("TURNUSTAGE"))
                    << db::FeldBindung::binden(lcLand, ibAdress, QStringLiteral("LAND"))
                    << db::FeldBindung::binden(LCKategorie, ibAdress, QStringLiteral("KATEGORIENR"))
                    << db::FeldBindung::binden(LCGruppe, ibAdress, QStringLiteral("GRUPPENR"))
                    << db::FeldBindung::binden(lcKennzeichnung, ibAdress, QStringLiteral("KENNZEICHNUNGNR"))
                    << db::FeldBindung::binden(lcStatus, ibAdress, QStringLiteral("STATUSNR"))
                    << db::FeldBindung::binden(lcRegion, ibAdress, QStringLiteral("REGION"))
                    << db::FeldBindung::binden(cbUsernames, ibAdress, QStringLiteral("USERNAME"))
                    << db::FeldBindung::binden(cbMerken, ibAdress, QStringLiteral("KONTAKT_MERKEN"));
    } catch (const std::exception& e) {
        Programm::fehlerBehandeln(e);
    }
}

void TFAdressen::nachschlagenFuellen()
{
    // Lookup combos: an empty entry for "none", then NUMMER with its text.
    const QList<QPair<QComboBox*, db::DataSet*>> kombis = {
        {LCKategorie, ibKategorie}, {LCGruppe, ibGruppe}, {lcKennzeichnung, ibKennzeichnung}, {lcStatus, ibStatus}, {lcRegion, ibRegion}};
    for (const auto& [combo, ds] : kombis) {
        const QSignalBlocker sperre(combo);
        combo->clear();
        combo->addItem(QString(), QVariant());
        ds->close();
        ds->open();
        for (ds->first(); !ds->eof(); ds->next())
            combo->addItem(ds->value(1).toString(), ds->value(0));
    }
    {
        const QSignalBlocker sperre(lcLand);
        lcLand->clear();
        lcLand->addItem(QString(), QVariant());
        ibLand->close();
        ibLand->open();
        for (ibLand->first(); !ibLand->eof(); ibLand->next())
            lcLand->addItem(ibLand->value(0).toString() + QStringLiteral("  ") + ibLand->value(1).toString(), ibLand->value(0));
    }
    const QList<QPair<QTableView*, db::DataSet*>> grids = {{brVertFirm, iblpVertFirm}, {brTouren, ibLpTouren}};
    for (const auto& [grid, ds] : grids) {
        auto* d = new NachschlageDelegate(grid);
        d->setObjectName(grid == brVertFirm ? QStringLiteral("lcVertFirm") : QStringLiteral("lcTouren"));
        if (grid == brVertFirm)
            d->doppelklick = [this] { _Vertretung_Anzeigen(); };
        else
            d->doppelklick = [this] { _Tour_Anzeigen(); };
        ds->close();
        ds->open();
        for (ds->first(); !ds->eof(); ds->next())
            d->eintraege.append({ds->value(0), ds->value(1).toString()});
        QAbstractItemDelegate* alt = grid->itemDelegateForColumn(0);
        grid->setItemDelegateForColumn(0, d);
        if (alt && alt->parent() == grid)
            delete alt;
    }
    for (db::FeldBindung* b : std::as_const(m_bindungen))
        b->anzeigen();
}

void TFAdressen::exportieren(QTableView* grid)
{
    _dataGlobal->_ExportGrid(grid, FHaupt ? FHaupt->UserArbeitsverzeichnis : QString());
}

void TFAdressen::kdnrStartVorbereiten(const QString& KdNr)
{
    m_kdnrStart = true;
    try {
        db::Query kunde(FHaupt->IBZelvaris, FHaupt->IBTransaction1);
        kunde.setSql(kKundeSql);
        kunde.setParam(QStringLiteral("KUNDENNR"), KdNr);
        kunde.exec();
        if (kunde.next())
            AdressNr_Anzeigen = kunde.value(0).toInt();
        kunde.close();
    } catch (const std::exception& e) {
        Programm::fehlerBehandeln(e);
    }
    {
        const QSignalBlocker sperre(cbFilterExtakteUebereinstimmung);
        cbFilterExtakteUebereinstimmung->setChecked(true);
    }
    connect(cbFilterExtakteUebereinstimmung, &QCheckBox::clicked, this, [this] {
        AdressNr_Anzeigen = m_gezeigteNummer;
        _Filter_Setzen();
        grdSuchnamen->setFocus();
    });
    _Filter_Setzen();
    AdressNr_Anzeigen = 0;
}

void TFAdressen::kriterienLesen(AdressFilterKriterien& k) const
{
    k.exakteSuche = cbFilterExtakteUebereinstimmung->isChecked();
    k.schnellSuchname = edFilter_Suchname->text();
    k.terminVon = edTermin_Von->GetDate().date();
    k.terminBis = edTermin_Bis->GetDate().date();
    k.nurGemerkte = cbFilter_Gemerkt->isChecked();
    k.zustaendig = cbFilter_Zustaendig->currentText();
    Standardfilter->kriterienFuellen(k);
    static const AdressSortierung ordnung[] = {AdressSortierung::Keine, AdressSortierung::Suchname, AdressSortierung::Name,
                                               AdressSortierung::PlzOrt};
    k.sortierung = ordnung[std::clamp(cbSortierung->currentIndex(), 0, 3)];
}

void TFAdressen::_Filter_Setzen()
{
    // Edits that cannot be saved are not given up for a new list.
    if (!_Alles_Speichern())
        return;
    // A date that does not exist would count as empty and widen the filter:
    // the user is told and the list stays as it is.
    if (const QString ungueltig = datumPruefen(); !ungueltig.isEmpty()) {
        prompts().message(PromptKind::Warning, ungueltig);
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const auto cursorZurueck = [] {
        while (QApplication::overrideCursor())
            QApplication::restoreOverrideCursor();
    };
    AdressFilterKriterien k;
    kriterienLesen(k);
    const AdressFilter filter(k);
    bool gefunden = false;
    try {
        gefunden = filter.gruppenFindenAdressen(*FHaupt->IBZelvaris, *FHaupt->IBTransaction1);
    } catch (const std::exception& e) {
        cursorZurueck();
        _dataGlobal->_DBFehler_Anzeigen(ibSuchnamen, kTrefferlosTitel, kAbfrageFehler, QString(), &e);
    }
    if (!gefunden) {
        cursorZurueck();
        prompts().message(PromptKind::Information, AdressFilter::kKeineAdressen);
        return;
    }
    const FilterAnweisung liste = filter.liste();
    m_nachlesen->stop();
    m_zurLetztenZeile = false;
    try {
        ibSuchnamen->close();
        ibSuchnamen->setSelectSql(liste.sql);
        liste.binden(*ibSuchnamen);
        ibSuchnamen->open();
        ibSuchnamen->first();
        // The address to show is looked for as far as needed; failing that the
        // first run goes to the last row, once the list is read where it is not yet.
        const bool erster = std::exchange(m_ersterLauf, false);
        if (!(AdressNr_Anzeigen > 0 && ibSuchnamen->locate(QStringLiteral("NUMMER"), AdressNr_Anzeigen)) && erster) {
            if (ibSuchnamen->isComplete())
                ibSuchnamen->last();
            else
                m_zurLetztenZeile = true;
        }
    } catch (const std::exception& e) {
        cursorZurueck();
        _dataGlobal->_DBFehler_Anzeigen(ibSuchnamen, kTrefferlosTitel, kAbfrageFehler, QString(), &e);
    }
    anzahlZeigen();
    // The grid shows the list's current row; the detail follows it.
    if (ibSuchnamen->isActive() && ibSuchnamen->currentRow() >= 0) {
        const QSignalBlocker sperre(grdSuchnamen->selectionModel());
        grdSuchnamen->selectionModel()->setCurrentIndex(grdSuchnamen->model()->index(ibSuchnamen->currentRow(), 0),
                                                        QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    listeFolgen();
    cursorZurueck();
    if (ibSuchnamen->isActive() && !ibSuchnamen->isComplete())
        m_nachlesen->start();
}

QString TFAdressen::datumPruefen() const
{
    const QList<QPair<TzubDatePicker*, QString>> schnell = {{edTermin_Von, QStringLiteral("Termine von")},
                                                            {edTermin_Bis, QStringLiteral("Termine bis")}};
    for (const auto& [picker, feld] : schnell)
        if (!picker->currentText().isEmpty() && !picker->GetDate().isValid())
            return ungueltigesDatum(picker->currentText(), feld);
    return Standardfilter->pruefen();
}

void TFAdressen::listeNachlesen()
{
    if (!ibSuchnamen->isActive() || ibSuchnamen->isComplete()) {
        m_zurLetztenZeile = false;
        anzahlZeigen();
        return;
    }
    try {
        ibSuchnamen->fetchMore(5000);
    } catch (const std::exception& e) {
        m_zurLetztenZeile = false;
        Programm::fehlerBehandeln(e);
        return;
    }
    if (!ibSuchnamen->isComplete()) {
        anzahlZeigen();
        m_nachlesen->start();
        return;
    }
    anzahlZeigen();
    // Still on the first row where the user has not moved: the last row, as
    // the first run shows it.
    if (std::exchange(m_zurLetztenZeile, false) && ibSuchnamen->currentRow() == 0 && ibSuchnamen->state() == db::DataSet::State::Browse) {
        ibSuchnamen->last();
        listeFolgen();
    }
}

void TFAdressen::anzahlZeigen()
{
    // While the list is still being read the label counts what has arrived.
    const bool gelesen = !ibSuchnamen->isActive() || ibSuchnamen->isComplete();
    const int anzahl = gelesen ? T_dataGlobal::_AnzahlDatensaetze(ibSuchnamen) : ibSuchnamen->fetchedCount();
    lAnzahl->setText(QStringLiteral("Anzahl: ") + QString::number(anzahl) + (gelesen ? QString() : QStringLiteral(" …")));
    for (QPushButton* b : {btnDruckenListe, btnSerienbriefe, btnAktionen, btnAufgabenTermine, btnExport, btnDatenAendern})
        b->setEnabled(anzahl > 0 && AuswertungOeffnen);
}

void TFAdressen::listeFolgen()
{
    const int nummer = ibSuchnamen->isActive() && !ibSuchnamen->isEmpty() ? ibSuchnamen->value(QStringLiteral("NUMMER")).toInt() : 0;
    if (nummer == m_gezeigteNummer && ibAdress->isActive())
        return;
    // Moving to another address saves what was edited on the one shown. When
    // that is refused, the shown address stays with what was typed, and the
    // list goes back to it.
    if (!_Alles_Speichern()) {
        if (m_gezeigteNummer > 0 && ibSuchnamen->isActive())
            ibSuchnamen->locate(QStringLiteral("NUMMER"), m_gezeigteNummer);
        return;
    }
    _Adresse_Oeffnen(nummer > 0 ? nummer : -1);
    _Details_Aktualisieren();
}

void TFAdressen::_Adresse_Oeffnen(int Nummer)
{
    try {
        ibAdress->close();
        _dataGlobal->_Transaktion_Steuern(FHaupt->IBTransaction1, 0);
        ibAdress->setParam(QStringLiteral("iNummer"), Nummer);
        ibAdress->open();
        detailsOeffnen();
    } catch (const std::exception& e) {
        Programm::fehlerBehandeln(e);
    }
    m_gezeigteNummer = ibAdress->isActive() && !ibAdress->isEmpty() ? ibAdress->value(QStringLiteral("NUMMER")).toInt() : 0;
    if (m_gezeigteNummer > 0)
        setWindowTitle(QStringLiteral("Adresse ") + ibAdress->value(QStringLiteral("SUCHNAME")).toString());
    brAnsprech->clearSelection();
}

void TFAdressen::detailsOeffnen()
{
    // The details follow the shown address; closing it closed them.
    for (db::DataSet* ds : {ibAnsprech, ibAdrVert, ibTourAdr, ibReaktion})
        if (!ds->isActive())
            ds->open();
}

void TFAdressen::_Details_Aktualisieren()
{
    _Hole_Vorgaenge();
    _Hole_Aufgaben();
    _Adresse_Merken();
}

void TFAdressen::_Adresse_Merken()
{
    AdressKopie.Nummer.clear();
    AdressKopie.Name.clear();
    AdressKopie.Bezeich.clear();
    AdressKopie.Abteilung.clear();
    AdressKopie.Strasse.clear();
    AdressKopie.PlzOrt.clear();
    AdressKopie.EMail.clear();
    AdressKopie.Homepage.clear();
    if (!ibAdress->isActive() || ibAdress->isEmpty())
        return;
    const auto text = [this](const char* f) { return ibAdress->value(QLatin1String(f)).toString(); };
    AdressKopie.Nummer = text("NUMMER");
    AdressKopie.Name = text("NAME");
    AdressKopie.Bezeich = text("BEZEICH");
    AdressKopie.Abteilung = text("ABTEILUNG");
    AdressKopie.Strasse = text("STRASSE");
    AdressKopie.PlzOrt = (text("PLZ") + QLatin1Char(' ') + text("ORT")).trimmed();
    AdressKopie.EMail = text("EMAIL");
    AdressKopie.Homepage = text("HOMEPAGE");
}

void TFAdressen::_Hole_Vorgaenge()
{
    try {
        ibGet_AktRea_Zusammen->close();
        ibGet_AktRea_Zusammen->setSelectSql(kVorgaengeSql.arg(vorgangsFilter(cbFilterVorgang->currentIndex())));
        ibGet_AktRea_Zusammen->setParam(QStringLiteral("IADRESSNUMMER"), m_gezeigteNummer);
        ibGet_AktRea_Zusammen->open();
    } catch (const std::exception& e) {
        Programm::fehlerBehandeln(e);
    }
}

void TFAdressen::_Hole_Aufgaben()
{
    try {
        ibAufgaben->close();
        ibAufgaben->setSelectSql(kAufgabenSql.arg(kAufgabenStatus[std::clamp(cbStatus->currentIndex(), 0, 2)]));
        ibAufgaben->setParam(QStringLiteral("ADRESSNR"), m_gezeigteNummer > 0 ? m_gezeigteNummer : -1);
        ibAufgaben->open();
    } catch (const std::exception& e) {
        _dataGlobal->_DBFehler_Anzeigen(ibAufgaben, QStringLiteral("FAdressen._Hole_Aufgaben"),
                                        QStringLiteral("Fehler beim Ermitteln der Aufgaben"), QString(), &e);
    }
}

bool TFAdressen::speichern(db::DataSet* ds)
{
    if (!ds->isActive())
        return true;
    if (ds->state() == db::DataSet::State::Edit || ds->state() == db::DataSet::State::Insert) {
        try {
            // The list's open cursor would see this transaction's own writes
            // (a changed search name moves the row in the list's order), so
            // the list is read to its end before anything is written.
            if (ibSuchnamen->isActive() && !ibSuchnamen->isComplete())
                ibSuchnamen->fetchAll();
            ds->post();
        } catch (const std::exception& e) {
            speicherFehlerMelden(ds, e, false);
            return false;
        }
    }
    return _dataGlobal->_QrySpeichern(ds);
}

void TFAdressen::speicherFehlerMelden(db::DataSet* ds, const std::exception& e, bool loeschen)
{
    const QString ding = ds == ibAdress      ? QStringLiteral("Die Adresse")
                         : ds == ibAnsprech  ? QStringLiteral("Der Ansprechpartner")
                         : ds == ibAufgaben  ? QStringLiteral("Die Aufgabe")
                         : ds == ibAdrVert   ? QStringLiteral("Die Vertretung")
                         : ds == ibTourAdr   ? QStringLiteral("Der Tourenstopp")
                                             : QStringLiteral("Der Datensatz");
    if (db::istSperrKonflikt(e)) {
        prompts().message(PromptKind::Warning,
                          ding + (loeschen ? QStringLiteral(" wird gerade an einem anderen Arbeitsplatz bearbeitet und wurde nicht gelöscht.")
                                           : QStringLiteral(" wird gerade an einem anderen Arbeitsplatz bearbeitet; Ihre Änderungen "
                                                            "sind noch nicht gespeichert."))
                              + QStringLiteral("\r\nBitte versuchen Sie es später noch einmal."));
        return;
    }
    if (db::istZeichensatzFehler(e) && !loeschen) {
        // The engine does not say which field: the first whose text has a
        // character outside WIN1252.
        static const QList<QPair<QString, QString>> beschriftung = {
            {QStringLiteral("SUCHNAME"), QStringLiteral("Suchname")}, {QStringLiteral("NAME"), QStringLiteral("Name")},
            {QStringLiteral("BEZEICH"), QStringLiteral("Bezeichnung")}, {QStringLiteral("ABTEILUNG"), QStringLiteral("Abteilung")},
            {QStringLiteral("STRASSE"), QStringLiteral("Straße")},       {QStringLiteral("PLZ"), QStringLiteral("Plz")},
            {QStringLiteral("ORT"), QStringLiteral("Ort")},              {QStringLiteral("TELEFON"), QStringLiteral("Telefon")},
            {QStringLiteral("FAX"), QStringLiteral("Fax")},              {QStringLiteral("EMAIL"), QStringLiteral("E-Mail")},
            {QStringLiteral("HOMEPAGE"), QStringLiteral("Internet")},    {QStringLiteral("BEMERKUNG"), QStringLiteral("Bemerkung")},
            {QStringLiteral("KUNDENNR"), QStringLiteral("Kd.-Nr.")}};
        for (int i = 0; i < ds->fieldCount(); ++i) {
            const QVariant wert = ds->value(i);
            if (wert.typeId() != QMetaType::QString || encodeWindows1252(wert.toString()))
                continue;
            const QString feld = ds->column(i).name;
            QString titel = feld;
            if (ds == ibAdress)
                for (const auto& [f, t] : beschriftung)
                    if (f == feld)
                        titel = t;
            prompts().message(PromptKind::Warning,
                              QStringLiteral("Das Feld \"%1\" enthält ein Zeichen, das die Datenbank nicht speichern kann (\"%2\").\r\n"
                                             "Ihre Änderungen sind noch nicht gespeichert.")
                                  .arg(titel, firstNonWindows1252(wert.toString())));
            return;
        }
    }
    // Other refusals (a server row in local mode, dependent rows) are
    // reported by the application's handler.
    Programm::fehlerBehandeln(e);
}

bool TFAdressen::zeileLoeschen(db::DataSet* ds)
{
    if (!ds->isActive() || ds->isEmpty())
        return false;
    try {
        // A row not yet posted is only dropped.
        ds->remove();
    } catch (const std::exception& e) {
        speicherFehlerMelden(ds, e, true);
        return false;
    }
    return _dataGlobal->_QrySpeichern(ds);
}

void TFAdressen::_Ansprechpartner_Neu()
{
    ansprechpartnerBearbeiten(0);
}

void TFAdressen::_Ansprechpartner_oeffnen()
{
    if (ibAnsprech->isActive() && !ibAnsprech->isEmpty())
        ansprechpartnerBearbeiten(ibAnsprech->value(QStringLiteral("NUMMER")).toInt());
}

void TFAdressen::ansprechpartnerBearbeiten(int nummer)
{
    if (m_gezeigteNummer <= 0)
        return;
    // The editor writes on a transaction of its own: the address and the
    // contacts edited here are saved first, so that it neither misses the
    // address nor waits on rows this window still holds.
    if (!speichern(ibAdress) || !speichern(ibAnsprech))
        return;
    {
        TFAnsprech editor(this);
        editor.AnsprechNr = nummer;
        editor.AdressNr = m_gezeigteNummer;
        editor.VertNr = 0;
        prompts().execDialog(editor);
    }
    try {
        const QVariant aktuell = nummer > 0 ? QVariant(nummer) : ibAnsprech->value(QStringLiteral("NUMMER"));
        ibAnsprech->close();
        ibAnsprech->open();
        ibAnsprech->locate(QStringLiteral("NUMMER"), aktuell);
    } catch (const std::exception& e) {
        Programm::fehlerBehandeln(e);
    }
}

bool TFAdressen::_Alles_Speichern()
{
    bool gespeichert = true;
    for (db::DataSet* ds : {ibAdress, ibAnsprech, ibAufgaben, ibAdrVert, ibTourAdr})
        gespeichert = speichern(ds) && gespeichert;
    return gespeichert;
}

void TFAdressen::_Aktion_Hinzu()
{
    vorgangHinzu(true);
}

void TFAdressen::_Reaktion_Hinzu()
{
    vorgangHinzu(false);
}

void TFAdressen::vorgangHinzu(bool aktion)
{
    // A new address that could not be saved has no row the action could
    // refer to: the command ends.
    if (m_gezeigteNummer <= 0 || !speichern(ibAdress))
        return;
    _Adresse_Merken();
    const int adresse = m_gezeigteNummer;
    // The main contact as salutation and name.
    QString kontakt;
    const int haupt = _dataGlobal->_GetAnsprechHauptNr(QStringLiteral("Adresse"), adresse);
    if (haupt > 0) {
        QString name, anrede, funktion, telefon, mobil, fax, email;
        _dataGlobal->_GetAnsprechDataByNummer(haupt, name, anrede, funktion, telefon, mobil, fax, email);
        kontakt = anrede + QLatin1Char(' ') + name;
    }
    const int nummer = aktion ? _dataAktRea->_Aktion_Neu(QStringLiteral("Adresse"), adresse, kontakt)
                              : _dataAktRea->_Reaktion_Neu(QStringLiteral("Adresse"), adresse, kontakt);
    if (nummer > 0) {
        _Details_Aktualisieren();
        brVorgaenge->setFocus();
    }
    _Aktualisieren();
}

void TFAdressen::_Vorgang_Bearbeiten()
{
    vorgangBearbeiten(ibGet_AktRea_Zusammen, QStringLiteral("Adresse"), [this] { _Aktualisieren(); });
}

void TFAdressen::_Termin_Neu()
{
    // The task refers to the address: an unsaved one is saved first.
    if (m_gezeigteNummer <= 0 || !speichern(ibAdress) || !speichern(ibAufgaben))
        return;
    _dataAufg->_Aufgabe_Bearbeiten(-1, QStringLiteral("Telefon"), m_gezeigteNummer, 0, 0, 0, QDateTime(),
                                   QStringLiteral("Aufgabe/Termin neu erstellen"), QString());
    _Hole_Aufgaben();
    _Aktualisieren();
}

void TFAdressen::_Termin_Bearbeiten(bool nurAufgabenNachladen)
{
    if (!ibAufgaben->isActive() || ibAufgaben->isEmpty() || !speichern(ibAufgaben))
        return;
    const int nummer = ibAufgaben->value(QStringLiteral("NUMMER")).toInt();
    _dataAufg->_Aufgabe_Bearbeiten(nummer, QString(), 0, 0, 0, 0, QDateTime(), QStringLiteral("Aufgabe/Termin ändern"), QString());
    if (nurAufgabenNachladen)
        _Hole_Aufgaben();
    else
        _Aktualisieren();
    ibAufgaben->locate(QStringLiteral("NUMMER"), nummer);
}

void TFAdressen::_Termin_Loeschen()
{
    if (ibAufgaben->isActive() && !ibAufgaben->isEmpty()
        && question(QStringLiteral("Wollen Sie diesen Termin wirklich löschen?")) == PromptButton::Yes)
        zeileLoeschen(ibAufgaben);
    _Aktualisieren();
}

void TFAdressen::_Turnus_Termin()
{
    const int tage = ibAdress->isActive() ? ibAdress->value(QStringLiteral("TURNUSTAGE")).toInt() : 0;
    if (tage < 1) {
        info(QStringLiteral("Sie haben keinen Turnus angegeben!"));
    } else if (m_gezeigteNummer > 0 && speichern(ibAdress) && speichern(ibAufgaben)) {
        _dataAufg->_Aufgabe_Bearbeiten(-1, QStringLiteral("Wiedervorlage"), m_gezeigteNummer, 0, 0, 0, Jetzt().addDays(tage),
                                       QStringLiteral("Aufgabe/Termin neu erstellen"), QString());
        _Hole_Aufgaben();
    }
    _Aktualisieren();
}

void TFAdressen::_Aufgabentext_Bearbeiten()
{
    if (!ibAufgaben->isActive() || ibAufgaben->isEmpty())
        return;
    components::TFTextEditor editor(QStringLiteral("Vorgang bearbeiten"), this, QSize(700, 600));
    if (editor.bearbeiten(ibAufgaben, QStringLiteral("AUFGABE_TEXT")))
        speichern(ibAufgaben);
}

void TFAdressen::_Aktualisieren()
{
    if (!_Alles_Speichern())
        return;
    AdressNr_Anzeigen = m_gezeigteNummer;
    _Filter_Setzen();
    _Hole_Vorgaenge();
    _Hole_Aufgaben();
    grdSuchnamen->setFocus();
}

void TFAdressen::filterLoeschen()
{
    edFilter_Suchname->clear();
    edTermin_Von->SetDate(QDateTime());
    edTermin_Bis->SetDate(QDateTime());
    cbFilter_Gemerkt->setChecked(false);
    cbFilter_Zustaendig->SetItemIndex(0);
    Standardfilter->leeren();
    _Filter_Setzen();
}

void TFAdressen::btnNeuClick()
{
    if (prompts().message(PromptKind::Question, QStringLiteral("wollen Sie eine neue Adresse anlegen ?"),
                          PromptButton::Yes | PromptButton::No)
        != PromptButton::Yes)
        return;
    // Edits of the shown address that cannot be saved are not given up.
    if (!_Alles_Speichern())
        return;
    suchnameGanzWaehlen();
    try {
        db::Query naechste(FHaupt->IBZelvaris, FHaupt->IBTransaction1);
        naechste.setSql(kNeueNummerSql);
        naechste.exec();
        if (!naechste.next())
            throw std::runtime_error("ADRESS_NEXTNUMMER lieferte keine Nummer");
        const int nummer = naechste.value(0).toInt();
        naechste.close();
        if (!ibAdress->isActive())
            ibAdress->open();
        ibAdress->append();
        ibAdress->setValue(QStringLiteral("NUMMER"), nummer);
        ibAdress->setValue(QStringLiteral("USERNAME"), FHaupt->UserName);
        ibAdress->setValue(QStringLiteral("KONTAKT_MERKEN"), QStringLiteral("N"));
        ibAdress->setValue(QStringLiteral("LAND"), QStringLiteral("D"));
        // Without a default category the field stays empty: 0 names no record.
        if (_dataGlobal->KategorieNr > 0)
            ibAdress->setValue(QStringLiteral("KATEGORIENR"), _dataGlobal->KategorieNr);
        AdressFilterKriterien k;
        Standardfilter->kriterienFuellen(k);
        const QList<QPair<int, const char*>> uebernahme = {
            {k.kategorie, "KATEGORIENR"}, {k.gruppe, "GRUPPENR"}, {k.kennzeichnung, "KENNZEICHNUNGNR"}, {k.status, "STATUSNR"}};
        for (const auto& [wert, feld] : uebernahme)
            if (wert > 0)
                ibAdress->setValue(QString::fromLatin1(feld), wert);
        m_gezeigteNummer = nummer;
    } catch (const std::exception& e) {
        Programm::fehlerBehandeln(e);
        return;
    }
    tSuchname->setFocus();
    _Hole_Aufgaben();
    _Details_Aktualisieren();
}

void TFAdressen::btnLoeschenClick()
{
    if (prompts().message(PromptKind::Question, QStringLiteral("Wollen Sie diese Adresse wirklich löschen ?"),
                          PromptButton::Yes | PromptButton::No)
        != PromptButton::Yes)
        return;
    // A refused save or delete ends the command: the address stays shown.
    if (!_Alles_Speichern())
        return;
    if (ibAdress->isActive() && !ibAdress->isEmpty()) {
        if (!zeileLoeschen(ibAdress))
            return;
        _Hole_Aufgaben();
    }
    AdressNr_Anzeigen = ibSuchnamen->isActive() && !ibSuchnamen->isEmpty() ? ibSuchnamen->value(QStringLiteral("NUMMER")).toInt() : 0;
    m_gezeigteNummer = 0;
    _Filter_Setzen();
    _Details_Aktualisieren();
}

void TFAdressen::fokusGewechselt(QWidget* alt, QWidget* neu)
{
    // Leaving a panel or grid (within this window) saves its data set.
    if (!alt || !neu || neu->window() != window() || alt->window() != window())
        return;
    const QList<QPair<QWidget*, db::DataSet*>> bereiche = {
        {panRechtsOben, ibAdress}, {brAnsprech, ibAnsprech}, {brAufgaben, ibAufgaben}, {brVertFirm, ibAdrVert}, {brTouren, ibTourAdr}};
    for (const auto& [bereich, ds] : bereiche) {
        const bool warDrin = bereich == alt || bereich->isAncestorOf(alt);
        const bool istDrin = bereich == neu || bereich->isAncestorOf(neu);
        if (warDrin && !istDrin)
            speichern(ds);
    }
}

void TFAdressen::fensterAktiviert(QMdiSubWindow* fenster)
{
    const bool jetzt = fenster && fenster->widget() == this;
    if (m_aktiv && !jetzt)
        deaktiviert();
    else if (!m_aktiv && jetzt && m_gezeigt)
        aktiviert();
    m_aktiv = jetzt;
}

void TFAdressen::fokusfensterGewechselt(QWindow* neu)
{
    // Another program or a modal dialog over this window do not count: the
    // window stays the application's active one.
    if (!neu || QApplication::activeModalWidget())
        return;
    const bool unseres = neu == window()->windowHandle();
    if (unseres == m_oberfensterAktiv)
        return;
    m_oberfensterAktiv = unseres;
    // Among several child windows only the active one was left or entered.
    if (!m_aktiv && qobject_cast<QMdiSubWindow*>(parentWidget()))
        return;
    if (unseres)
        aktiviert();
    else
        deaktiviert();
}

void TFAdressen::aktiviert()
{
    // Changes made in other windows appear.
    try {
        nachschlagenFuellen();
        Standardfilter->nachschlagenAktualisieren();
        for (db::DataSet* ds : {ibAdrVert, ibTourAdr, ibAufgaben})
            if (ds->isActive())
                ds->refresh();
    } catch (const std::exception& e) {
        Programm::fehlerBehandeln(e);
    }
    _Details_Aktualisieren();
}

void TFAdressen::deaktiviert()
{
    _Alles_Speichern();
}

void TFAdressen::showEvent(QShowEvent* event)
{
    TFVeskForm::showEvent(event);
    if (m_gezeigt)
        return;
    m_gezeigt = true;
    if (auto* kind = qobject_cast<QMdiSubWindow*>(parentWidget())) {
        if (QMdiArea* flaeche = kind->mdiArea()) {
            m_aktiv = flaeche->activeSubWindow() == kind;
            connect(flaeche, &QMdiArea::subWindowActivated, this, &TFAdressen::fensterAktiviert);
        }
    }
    m_oberfensterAktiv = QGuiApplication::focusWindow() && QGuiApplication::focusWindow() == window()->windowHandle();
    connect(qApp, &QGuiApplication::focusWindowChanged, this, &TFAdressen::fokusfensterGewechselt);
    edFilter_Suchname->setFocus();
    _Details_Aktualisieren();
}

void TFAdressen::closeEvent(QCloseEvent* event)
{
    if (!_Alles_Speichern()) {
        // The refusal has been shown. The window stays with the edit, so
        // that it can be corrected, unless the user gives it up knowingly.
        if (prompts().message(PromptKind::Question,
                              QStringLiteral("Die Änderungen konnten nicht gespeichert werden.\r\n"
                                             "Wollen Sie das Fenster trotzdem schließen und die Änderungen verwerfen?"),
                              PromptButton::Yes | PromptButton::No)
            != PromptButton::Yes) {
            event->ignore();
            return;
        }
        for (db::DataSet* ds : {ibAdress, ibAnsprech, ibAufgaben, ibAdrVert, ibTourAdr})
            if (ds->isActive() && (ds->state() == db::DataSet::State::Edit || ds->state() == db::DataSet::State::Insert))
                ds->cancel();
    }
    for (db::DataSet* ds : findChildren<db::DataSet*>())
        ds->close();
    for (const auto& [name, ds] : berichtsdaten())
        reports::verbindungEntfernen(name, ds);
    AdressNr_Anzeigen = 0;
    if (FHaupt)
        FHaupt->AdressenOffen = false;
    TFVeskForm::closeEvent(event);
}

// The commands of the window's buttons, pop-up menus and grids.
void TFAdressen::befehleAnlegen()
{
    const auto knopfVon = [this](const char* name) { return findChild<QPushButton*>(QLatin1String(name)); };
    connect(knopfVon("btnVorgangLoeschen"), &QPushButton::clicked, this, &TFAdressen::_Vorgang_Loeschen);
    connect(knopfVon("btnAspLoeschen"), &QPushButton::clicked, this, &TFAdressen::_Ansprechpartner_loeschen);

    // Dialling, mail and web of the shown address.
    BtWaehlen->setToolTip(QStringLiteral("Telefonnummer wählen"));
    BBtnEMail->setToolTip(QStringLiteral("E-Mail versenden"));
    btEMailstarten->setToolTip(QStringLiteral("E-Mail starten"));
    BtInternet->setToolTip(QStringLiteral("Internet starten"));
    BtWaehlen->setEnabled(bool(TelefonnummerWaehlen));
    const auto feld = [this](const char* name) {
        return ibAdress->isActive() && !ibAdress->isEmpty() ? ibAdress->value(QLatin1String(name)).toString() : QString();
    };
    connect(BtWaehlen, &QPushButton::clicked, this, [this, feld] {
        if (TelefonnummerWaehlen && m_gezeigteNummer > 0)
            TelefonnummerWaehlen(feld("TELEFON"));
    });
    for (QPushButton* b : {BBtnEMail, btEMailstarten})
        connect(b, &QPushButton::clicked, this, [feld] { _EMail_Starten(feld("EMAIL")); });
    connect(BtInternet, &QPushButton::clicked, this, [feld] { _Internet_Starten(feld("HOMEPAGE")); });

    // "H.-Asp." and "alle Asp." exclude each other; the other one's
    // handlers do not run.
    for (auto [box, andere] : {std::pair{cbUebernahmeHauptAsp, cbUebernahmeAlleAsp}, std::pair{cbUebernahmeAlleAsp, cbUebernahmeHauptAsp}})
        connect(box, &QCheckBox::toggled, this, [andere] {
            const QSignalBlocker sperre(andere);
            andere->setChecked(false);
        });

    // Pop-up menus of the grids, each with the grid's export. Items that act
    // on the current row are enabled only when the grid has one. The list's
    // menu does not open while the list is empty.
    struct Eintrag
    {
        const char* name;
        const char* text;
        std::function<void()> befehl;
        std::function<bool()> moeglich;
    };
    const auto hatZeilen = [](db::DataSet* ds) { return [ds] { return ds->isActive() && !ds->isEmpty(); }; };
    const auto menue = [this](QTableView* grid, const QString& name, const QList<Eintrag>& eintraege, const QString& exportName) {
        auto* m = new QMenu(this);
        m->setObjectName(name);
        QList<std::pair<QAction*, std::function<bool()>>> bedingt;
        for (const Eintrag& e : eintraege) {
            if (!e.name) {
                m->addSeparator();
                continue;
            }
            QAction* a = m->addAction(QString::fromUtf8(e.text), this, e.befehl);
            a->setObjectName(QLatin1String(e.name));
            if (e.moeglich)
                bedingt.append({a, e.moeglich});
        }
        if (!eintraege.isEmpty())
            m->addSeparator();
        QAction* ex = m->addAction(QStringLiteral("Export"), this, [this, grid] { exportieren(grid); });
        ex->setObjectName(exportName);
        connect(m, &QMenu::aboutToShow, m, [bedingt] {
            for (const auto& [a, moeglich] : bedingt)
                a->setEnabled(moeglich());
        });
        grid->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(grid, &QWidget::customContextMenuRequested, m, [this, grid, m](const QPoint& pos) {
            if (grid != grdSuchnamen || (ibSuchnamen->isActive() && !ibSuchnamen->isEmpty()))
                m->popup(grid->viewport()->mapToGlobal(pos));
        });
        return m;
    };

    // The marked addresses go to the evaluation window on the page of the item.
    const auto auswertung = [this](const char* modus) {
        return [this, modus] { _Auswertung_Oeffnen(QString::fromUtf8(modus)); };
    };
    const std::function<bool()> auswertungDa = [] { return bool(AuswertungOeffnen); };
    menue(grdSuchnamen, QStringLiteral("popupAdrListe"),
          {{"mnuAlleSelektieren", "Alle selektieren", [this] { alleSelektieren(); }, {}},
           {"mnuSelektionAufheben", "Selektion aufheben", [this] { grdSuchnamen->clearSelection(); }, {}},
           {nullptr, nullptr, {}, {}},
           {"mnuAuswertungDrucken", "Drucken", auswertung("Drucken"), auswertungDa},
           {"mnuAuswertungSerienbrief", "Serienbrief/-mail", auswertung("SB"), auswertungDa},
           {"mnuAuswertungAktionen", "Aktionen", auswertung("Aktionen"), auswertungDa},
           {"mnuAuswertungAufgaben", "Aufg./Termine", auswertung("AufgabenTermine"), auswertungDa},
           {"mnuAuswertungExport", "Export (Auswahl)", auswertung("Export"), auswertungDa},
           {"mnuAuswertungAendern", "Änderungen", auswertung("Ändern"), auswertungDa}},
          QStringLiteral("mnuExportAdrListe"));
    menue(brAnsprech, QStringLiteral("popupAsp"),
          {{"mnuAspNeu", "neuer Ansprechpartner", [this] { _Ansprechpartner_Neu(); }, {}},
           {"mnuAspBearbeiten", "Ansprechpartner bearbeiten", [this] { _Ansprechpartner_oeffnen(); }, hatZeilen(ibAnsprech)},
           {"mnuAspLoeschen", "Ansprechpartner löschen", [this] { _Ansprechpartner_loeschen(); }, hatZeilen(ibAnsprech)}},
          QStringLiteral("mnuExportAsp"));
    menue(brVertFirm, QStringLiteral("popupVertretung"),
          {{"mnuVertretungEintragen", "Vertretung eintragen", [this] { _Vertretung_Eintragen(); }, {}},
           {"mnuVertretungAnzeigen", "Vertretung anzeigen/bearbeiten", [this] { _Vertretung_Anzeigen(); },
            [this] { return bool(VertretungAnzeigen) && ibAdrVert->isActive() && !ibAdrVert->isEmpty(); }},
           {"mnuVertretungLoeschen", "Vertretung löschen", [this] { _Vertretung_Loeschen(); }, hatZeilen(ibAdrVert)}},
          QStringLiteral("mnuExportVertretung"));
    menue(brTouren, QStringLiteral("popupTour"),
          {{"mnuTourEintragen", "Tour eintragen", [this] { _Tour_Eintragen(); }, {}},
           {"mnuTourAnzeigen", "Tour anzeigen/bearbeiten", [this] { _Tour_Anzeigen(); }, [] { return bool(TourenAnzeigen); }},
           {"mnuTourLoeschen", "Tour löschen", [this] { _Tour_Loeschen(); }, hatZeilen(ibTourAdr)}},
          QStringLiteral("mnuExportTour"));
    menue(brAufgaben, QStringLiteral("popupAufgaben"),
          {{"mnuTerminNeu", "neuer Termin", [this] { _Termin_Neu(); }, {}},
           {"mnuTerminBearbeiten", "Termin bearbeiten", [this] { _Termin_Bearbeiten(false); }, hatZeilen(ibAufgaben)},
           {"mnuTerminLoeschen", "Termin löschen", [this] { _Termin_Loeschen(); }, hatZeilen(ibAufgaben)},
           {"mnuTurnusTermin", "Turnus-Termin eintragen", [this] { _Turnus_Termin(); }, {}}},
          QStringLiteral("mnuExportAufgaben"));
    menue(brVorgaenge, QStringLiteral("popupVorgang"),
          {{"mnuAktionNeu", "neue Aktion hinzufügen", [this] { _Aktion_Hinzu(); }, {}},
           {"mnuReaktionNeu", "neue Reaktion hinzufügen", [this] { _Reaktion_Hinzu(); }, {}},
           {"mnuVorgangBearbeiten", "Vorgang bearbeiten", [this] { _Vorgang_Bearbeiten(); }, hatZeilen(ibGet_AktRea_Zusammen)},
           {"mnuVorgangLoeschen", "Vorgang löschen", [this] { _Vorgang_Loeschen(); }, hatZeilen(ibGet_AktRea_Zusammen)}},
          QStringLiteral("mnuExportVorgang"));

    // Tasks: a double click opens the task in its editor instead of editing
    // the cell; on the recipient, subject or task cell nothing is reloaded
    // afterwards. The title of the task text opens it in the text editor.
    brAufgaben->setEditTriggers(brAufgaben->editTriggers() & ~QAbstractItemView::DoubleClicked);
    connect(brAufgaben, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
        const auto* m = static_cast<const db::DataSetModel*>(brAufgaben->model());
        const bool codeSpalte = m->feldIst(index.column(), QStringLiteral("EMPFAENGER"))
            || m->feldIst(index.column(), QStringLiteral("BETREFF_KZ")) || m->feldIst(index.column(), QStringLiteral("AUFGABE_KZ"));
        if (codeSpalte && brAufgaben->hasFocus()) {
            if (ibAufgaben->isActive() && !ibAufgaben->isEmpty() && speichern(ibAufgaben))
                _dataAufg->_Aufgabe_Bearbeiten(ibAufgaben->value(QStringLiteral("NUMMER")).toInt(), QString(), 0, 0, 0, 0,
                                               QDateTime(), QStringLiteral("Aufgabe/Termin ändern"), QString());
            return;
        }
        _Termin_Bearbeiten(true);
    });
    connect(brAufgaben->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int spalte) {
        if (static_cast<const db::DataSetModel*>(brAufgaben->model())->feldIst(spalte, QStringLiteral("AUFGABE_TEXT")))
            _Aufgabentext_Bearbeiten();
    });

    // Contacts: the titles "Telefon *" and "Mobil *" dial the current
    // contact's number, "E-Mail  *" mails to it.
    connect(brAnsprech->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int spalte) {
        if (!ibAnsprech->isActive() || ibAnsprech->isEmpty())
            return;
        const auto* m = static_cast<const db::DataSetModel*>(brAnsprech->model());
        for (const char* f : {"TELEFON", "MOBILTEL"})
            if (m->feldIst(spalte, QLatin1String(f))) {
                const QString nummer = ibAnsprech->value(QLatin1String(f)).toString();
                if (!nummer.isEmpty() && TelefonnummerWaehlen)
                    TelefonnummerWaehlen(nummer);
            }
        if (m->feldIst(spalte, QStringLiteral("EMAIL")))
            _AnsprechEMail_Starten();
    });

    // Firms and tours: a double click or a title click shows the firm or
    // tour of the row instead of editing the cell.
    for (QTableView* grid : {brVertFirm, brTouren}) {
        grid->setEditTriggers(grid->editTriggers() & ~QAbstractItemView::DoubleClicked);
        const auto anzeigen = [this, grid] {
            if (grid == brVertFirm)
                _Vertretung_Anzeigen();
            else
                _Tour_Anzeigen();
        };
        connect(grid, &QAbstractItemView::doubleClicked, this, anzeigen);
        connect(grid->horizontalHeader(), &QHeaderView::sectionClicked, this, anzeigen);
    }
}

void TFAdressen::_Ansprechpartner_loeschen()
{
    if (!ibAnsprech->isActive() || ibAnsprech->isEmpty())
        return;
    if (question(QStringLiteral("soll der gewählte Ansprechpartner wirklich gelöscht werden ?")) != PromptButton::Yes)
        return;
    if (zeileLoeschen(ibAnsprech))
        _Aktualisieren();
}

void TFAdressen::_AnsprechEMail_Starten()
{
    if (ibAnsprech->isActive() && !ibAnsprech->isEmpty())
        _EMail_Starten(ibAnsprech->value(QStringLiteral("EMAIL")).toString());
}

void TFAdressen::_Vorgang_Loeschen()
{
    if (!ibGet_AktRea_Zusammen->isActive() || ibGet_AktRea_Zusammen->isEmpty())
        return;
    if (question(QStringLiteral("Möchten Sie den Vorgang wirklich löschen?")) != PromptButton::Yes)
        return;
    const bool aktion = ibGet_AktRea_Zusammen->value(QStringLiteral("CAKTREA")).toString() == QLatin1String("Aktion");
    try {
        db::Query loeschen(FHaupt->IBZelvaris, FHaupt->IBTransaction1);
        loeschen.setSql(aktion ? QStringLiteral("delete from AKTION where NUMMER = :NUMMER")
                               : QStringLiteral("delete from REAKTION where NUMMER = :NUMMER"));
        loeschen.setParam(QStringLiteral("NUMMER"), ibGet_AktRea_Zusammen->value(QStringLiteral("INUMMER")));
        loeschen.exec();
        _dataGlobal->_Transaktion_Steuern(FHaupt->IBTransaction1, 2);
    } catch (const std::exception& e) {
        Programm::fehlerBehandeln(e);
    }
    _Aktualisieren();
}

void TFAdressen::_Vertretung_Eintragen()
{
    // The dialog commits on the address: an unsaved one is saved first.
    if (m_gezeigteNummer <= 0 || !_Alles_Speichern())
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    AdressNr_Anzeigen = m_gezeigteNummer;
    _Adresse_Merken();
    {
        TFAdrVert dialog(this);
        QApplication::restoreOverrideCursor();
        prompts().execDialog(dialog);
    }
    gridDatenNeuLesen(ibAdrVert);
}

void TFAdressen::_Vertretung_Anzeigen()
{
    if (!VertretungAnzeigen || !ibAdrVert->isActive() || ibAdrVert->isEmpty() || !speichern(ibAdrVert))
        return;
    VertNr_Anzeigen = ibAdrVert->value(QStringLiteral("VERTNR")).toInt();
    VertretungAnzeigen(this);
}

void TFAdressen::_Vertretung_Loeschen()
{
    if (zeileLoeschen(ibAdrVert))
        gridDatenNeuLesen(ibAdrVert);
}

void TFAdressen::_Tour_Eintragen()
{
    // The stop refers to the address: an unsaved one is saved first.
    if (m_gezeigteNummer <= 0 || !speichern(ibAdress) || !speichern(ibTourAdr))
        return;
    try {
        ibTourAdr->append();
    } catch (const std::exception& e) {
        Programm::fehlerBehandeln(e);
        return;
    }
    PageControl1->setCurrentWidget(tsTouren);
    const QModelIndex tour = brTouren->model()->index(ibTourAdr->currentRow(), 0);
    brTouren->setFocus();
    brTouren->setCurrentIndex(tour);
    brTouren->edit(tour);
}

void TFAdressen::_Tour_Anzeigen()
{
    if (!TourenAnzeigen || !speichern(ibTourAdr))
        return;
    TourenAnzeigen(this);
    gridDatenNeuLesen(ibTourAdr);
}

void TFAdressen::_Tour_Loeschen()
{
    if (zeileLoeschen(ibTourAdr))
        gridDatenNeuLesen(ibTourAdr);
}

// Prints "Adressdaten" and "Etikett" of the shown address: the firm links,
// tour stops and activities are read for it when the run starts; the label
// gets the name of the address's main contact.
void TFAdressen::btnDruckenClick()
{
    // The report reads the stored address: nothing is printed from edits that
    // could not be saved.
    if (!_Alles_Speichern())
        return;
    const int nummer = ibAdress->isActive() && !ibAdress->isEmpty() ? ibAdress->value(QStringLiteral("NUMMER")).toInt() : 0;
    druckenFuerFenster(
        this, {QStringLiteral("Adressdaten;1"), QStringLiteral("Etikett;2")},
        [nummer](int tag, ReportParameterListe& parameter) {
            if (tag == 2) {
                QString name;
                if (const int haupt = _dataGlobal->_GetAnsprechHauptNr(QStringLiteral("Adresse"), nummer); haupt > 0)
                    _dataGlobal->_GetAnsprechNameByNummer(haupt, name);
                parameter = {{QStringLiteral("HauptAspName"), name}};
            }
            return true;
        },
        [nummer] {
            _dataReport->_Datenmenge_Oeffnen(_dataReport->ibAdrVert, QStringLiteral("AdressNr"), nummer);
            _dataReport->_Datenmenge_Oeffnen(_dataReport->ibTourAdr, QStringLiteral("AdressNr"), nummer);
            _dataReport->_dataReport_GetAktRea_Zusammen(QStringLiteral("Adresse"), nummer);
        });
}

} // namespace zv

#include "activities/Aufgaben.h"

#include "activities/TerminAenderung.h"
#include "activities/AufgabenVertret.h"
#include "activities/dataAufg.h"
#include "components/Bildlisten.h"
#include "components/TextEditor.h"
#include "components/Uhr.h"
#include "components/zubCalendar.h"
#include "components/zubDatePicker.h"
#include "core/Gitter.h"
#include "core/Haupt.h"
#include "core/dataGlobal.h"
#include "database/DataSet.h"
#include "database/Query.h"
#include "database/Transaction.h"
#include "platform/Prompt.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHelpEvent>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QSplitter>
#include <QTableView>
#include <QToolTip>
#include <QVBoxLayout>

#include <algorithm>

namespace zv {

namespace {

const QString kListeSql = QStringLiteral(
    "select A.*, ADR.SUCHNAME as ADRSUCHNAME, V.NAME as VERTNAME from AUFGABEN A "
    "left outer join ADRESS ADR on A.ADRESSNR = ADR.NUMMER "
    "left outer join VERTFIRM V on A.VERTNR = V.NUMMER "
    "where A.GESEHEN = :GESEHEN");

const QString kTermineSql = QStringLiteral(
    "select A.TERMIN, A.BETREFF_KZ, A.BETREFF_TEXT, ADR.SUCHNAME as ADRSUCHNAME, V.NAME as VERTNAME from AUFGABEN A "
    "left outer join ADRESS ADR on A.ADRESSNR = ADR.NUMMER "
    "left outer join VERTFIRM V on A.VERTNR = V.NUMMER "
    "where A.EMPFAENGER = :Empfaenger and A.TERMIN >= :AbDatum order by A.TERMIN");

const QString kErledigteLoeschenSql = QStringLiteral("delete from AUFGABEN where EMPFAENGER = :cEmpfaenger and ERLEDIGT = 'J'");

// Tasks of the in-list that someone else created.
const QString kFremdeSql = QStringLiteral(
    "select count(*) from AUFGABEN where coalesce(ABSENDER, '') <> '' and ABSENDER <> :USER and NUMMER");

const QString kStatusTexte[] = {QStringLiteral("unerledigt"), QStringLiteral("erledigt"), QStringLiteral("egal")};

QList<TfAufgaben*>& offeneListen()
{
    static QList<TfAufgaben*> liste;
    return liste;
}

QPushButton* knopf(QWidget* parent, const char* name, const QString& text, QBoxLayout* layout)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    layout->addWidget(b);
    return b;
}

QAction* eintrag(QMenu* menue, const char* name, const QString& text)
{
    QAction* a = menue->addAction(text);
    a->setObjectName(QString::fromLatin1(name));
    return a;
}

// The numbers of a list as an in-list condition, bound into the statement.
void nummernAusfuehren(const QString& sqlVorIn, const QList<int>& nummern, const QList<QPair<QString, QVariant>>& werte,
                       int* ergebnis = nullptr)
{
    SQLInBedingung in(QStringLiteral("NR"));
    QVariantList liste;
    for (int n : nummern)
        liste.append(n);
    in.setzen(liste);
    db::Query q(FHaupt->IBZelvaris, FHaupt->IBTransaction1);
    q.setSql(sqlVorIn + in.Text);
    in.binden(q);
    for (const auto& [name, wert] : werte)
        q.setParam(name, wert);
    q.exec();
    if (ergebnis)
        *ergebnis = q.next() ? q.value(0).toInt() : 0;
}

// A failed command in the error window.
void befehlFehler(const QString& routine, const QString& meldung, const std::exception& e)
{
    if (_dataGlobal)
        _dataGlobal->_Fehler_Anzeigen(routine, meldung, fehlerText(e), &e);
}

} // namespace

// ---------------------------------------------------------------- statements

void TAufgabenAbfrage::binden(db::DataSet& ds) const
{
    if (!Empfaenger.isEmpty())
        Empfaenger.binden(ds);
    for (const auto& [name, wert] : Parameter)
        ds.setParam(name, wert);
}

TAufgabenAbfrage aufgabenAbfrage(const TAufgabenFilter& f, bool Gesehen)
{
    return FHaupt ? aufgabenAbfrage(f, Gesehen, FHaupt->IBZelvaris, FHaupt->IBTransaction1)
                  : aufgabenAbfrage(f, Gesehen, nullptr, nullptr);
}

TAufgabenAbfrage aufgabenAbfrage(const TAufgabenFilter& f, bool Gesehen, db::Connection* Verbindung, db::Transaction* Transaktion)
{
    TAufgabenAbfrage a;
    a.Sql = kListeSql;
    a.Parameter.append({QStringLiteral("GESEHEN"), Gesehen ? QStringLiteral("J") : QStringLiteral("N")});
    if (!f.Empfaenger.isEmpty()) {
        a.Sql += QStringLiteral(" and") + T_dataAufg::_Empfaenger_Bedingung(Verbindung, Transaktion, f.Empfaenger, a.Empfaenger);
        a.Parameter.append({QStringLiteral("EMPF_USER"), f.Empfaenger});
    }
    if (Gesehen) {
        const auto bedingung = [&a](const QString& text, const QString& name, const QVariant& wert) {
            a.Sql += QStringLiteral(" and ") + text;
            a.Parameter.append({name, wert});
        };
        if (!f.Absender.isEmpty())
            bedingung(QStringLiteral("A.ABSENDER = :ABSENDER"), QStringLiteral("ABSENDER"), f.Absender);
        if (f.Von.isValid())
            bedingung(QStringLiteral("A.TERMIN >= :VONTERMIN"), QStringLiteral("VONTERMIN"), QDateTime(f.Von, QTime(0, 0)));
        // The whole last day counts: before the next day's 0:00. A task
        // stored without a date lies before every "bis".
        if (f.Bis.isValid())
            bedingung(QStringLiteral("(A.TERMIN < :BISTERMIN or A.TERMIN is null)"), QStringLiteral("BISTERMIN"),
                      QDateTime(f.Bis.addDays(1), QTime(0, 0)));
        if (f.BetreffKz > 0)
            bedingung(QStringLiteral("A.BETREFF_KZ = :BETREFF_KZ"), QStringLiteral("BETREFF_KZ"), f.BetreffKz);
        if (!f.BetreffText.isEmpty())
            bedingung(QStringLiteral("A.BETREFF_TEXT = :BETREFF_TEXT"), QStringLiteral("BETREFF_TEXT"), f.BetreffText);
        if (f.Status != TAufgabenFilter::Egal)
            bedingung(QStringLiteral("A.ERLEDIGT = :ERLEDIGT"), QStringLiteral("ERLEDIGT"),
                      f.Status == TAufgabenFilter::Erledigt ? QStringLiteral("J") : QStringLiteral("N"));
        if (f.NurTagestermine && f.Tagesdatum.isValid()) {
            bedingung(QStringLiteral("A.TERMIN >= :TAG_VON"), QStringLiteral("TAG_VON"), QDateTime(f.Tagesdatum, QTime(0, 0)));
            bedingung(QStringLiteral("A.TERMIN < :TAG_BIS"), QStringLiteral("TAG_BIS"),
                      QDateTime(f.Tagesdatum.addDays(1), QTime(0, 0)));
        }
    }
    // Tasks without a date first.
    a.Sql += QStringLiteral(" order by A.TERMIN nulls first");
    return a;
}

QDate monatDavor(const QDate& Tag)
{
    return QDate(Tag.year(), Tag.month(), 1).addMonths(-1);
}

QDate monatDanach(const QDate& Tag)
{
    return QDate(Tag.year(), Tag.month(), 1).addMonths(1);
}

// ---------------------------------------------------------------- busy state

// While a list refreshes, runs a command or shows a dialog, a refresh asked
// for is only noted; it runs once the outermost busy part ends.
class TfAufgaben::Beschaeftigt
{
public:
    explicit Beschaeftigt(TfAufgaben& f)
        : m_f(f)
    {
        ++m_f.m_beschaeftigt;
    }
    ~Beschaeftigt()
    {
        if (--m_f.m_beschaeftigt == 0 && m_f.m_aktualisierenOffen && !m_f.m_geschlossen) {
            m_f.m_aktualisierenOffen = false;
            m_f.BtFilternClick();
        }
    }
    Beschaeftigt(const Beschaeftigt&) = delete;
    Beschaeftigt& operator=(const Beschaeftigt&) = delete;

private:
    TfAufgaben& m_f;
};

void TfAufgaben::alleAktualisieren()
{
    // A refresh may close a window (or open one): walk a guarded copy.
    QList<QPointer<TfAufgaben>> listen;
    for (TfAufgaben* f : std::as_const(offeneListen()))
        listen.append(f);
    for (const QPointer<TfAufgaben>& f : std::as_const(listen))
        if (f)
            f->BtFilternClick();
}

// ---------------------------------------------------------------- the window

TfAufgaben::TfAufgaben(QWidget* parent)
    : TFVeskForm(parent)
{
    setObjectName(QStringLiteral("fAufgaben"));
    setWindowTitle(QStringLiteral("Aufgaben/Termine"));
    setAttribute(Qt::WA_DeleteOnClose);
    offeneListen().append(this);
    if (_dataGlobal)
        _dataGlobal->_DebugMeldung(QStringLiteral("FAufgaben. onCreate"));
    try {
        aufbauen();
        const QStringList namen = LoginNamen();
        cbUser_Absender->addItem(QString());
        cbUser_Absender->addItems(namen);
        cbUser_Empfaenger->addItem(QString());
        cbUser_Empfaenger->addItems(namen);
        cbUser_Empfaenger->setCurrentText(FHaupt ? FHaupt->UserName : QString());
        bisTermin->SetDate(Heute().addDays(60));
        BtFilternClick();
        m_geoeffnet = true;
        if (_dataGlobal)
            ++_dataGlobal->AufgabenFensterAnzahl;
        kalenderSetzen(Heute());
        hervorheben(LMDCalendar2);
    } catch (const std::exception&) {
        if (_dataGlobal)
            _dataGlobal->AufgabenFensterAnzahl = 0;
    }
}

TfAufgaben::~TfAufgaben()
{
    offeneListen().removeAll(this);
    if (m_geoeffnet && !m_geschlossen && _dataGlobal)
        _dataGlobal->AufgabenFensterAnzahl = std::max(0, _dataGlobal->AufgabenFensterAnzahl - 1);
}

void TfAufgaben::aufbauen()
{
    const auto datenmenge = [this](const char* name, const QString& sql) {
        auto* ds = new db::DataSet(FHaupt ? FHaupt->IBZelvaris : nullptr, FHaupt ? FHaupt->IBTransaction1 : nullptr, this);
        ds->setObjectName(QString::fromLatin1(name));
        ds->setSelectSql(sql);
        return ds;
    };
    ibAufgaben = datenmenge("ibAufgaben", kListeSql);
    ibAufgabenNeu = datenmenge("ibAufgabenNeu", kListeSql);
    ibGetTermine = datenmenge("ibGetTermine", kTermineSql);
    // The seen list can hold a user's whole history: it is read as the grid
    // scrolls.
    ibAufgaben->setIncremental(true, 150);
    for (db::DataSet* ds : {ibAufgaben, ibAufgabenNeu}) {
        ds->setUpdateTable(QStringLiteral("AUFGABEN"));
        ds->setReadOnlyColumns({QStringLiteral("NUMMER"), QStringLiteral("OFFLINEDS")});
        ds->setDisplayFormat(QStringLiteral("DAUER"), QStringLiteral("0.00"));
        AufgabenRechenfelder(ds, TBetreffListe::Aufgaben);
        ds->setBeforePost([](db::DataSet& d) {
            T_dataGlobal::_BlobFelder_Neu_Zuweisen(&d);
            if (d.value(QStringLiteral("ERLEDIGT")).toString() == QLatin1String("J")) {
                d.setValue(QStringLiteral("GESEHEN"), QStringLiteral("J"));
                d.setValue(QStringLiteral("ERINNERN"), QStringLiteral("N"));
            }
            if (d.value(QStringLiteral("GESEHEN")).toString() == QLatin1String("N")
                && d.value(QStringLiteral("EMPFAENGER")).toString() == d.value(QStringLiteral("ABSENDER")).toString())
                d.setValue(QStringLiteral("GESEHEN"), QStringLiteral("J"));
        });
    }

    auto* haupt = new QVBoxLayout(this);
    haupt->setContentsMargins(4, 4, 4, 4);

    // ---- filter panel and calendars
    auto* oben = new QHBoxLayout;
    haupt->addLayout(oben);
    auto* filterRaster = new QGridLayout;
    oben->addLayout(filterRaster);
    const auto beschriftet = [this, filterRaster](int zeile, int spalte, const QString& text, QWidget* w) {
        auto* l = new QLabel(text, this);
        l->setBuddy(w);
        filterRaster->addWidget(l, zeile, spalte);
        filterRaster->addWidget(w, zeile, spalte + 1);
    };
    vonTermin = new TzubDatePicker(this);
    vonTermin->setObjectName(QStringLiteral("vonTermin"));
    bisTermin = new TzubDatePicker(this);
    bisTermin->setObjectName(QStringLiteral("bisTermin"));
    vonTermin->SetDateTo(bisTermin);
    bisTermin->SetDateFrom(vonTermin);
    cbUser_Absender = new QComboBox(this);
    cbUser_Absender->setObjectName(QStringLiteral("cbUser_Absender"));
    cbUser_Empfaenger = new QComboBox(this);
    cbUser_Empfaenger->setObjectName(QStringLiteral("cbUser_Empfaenger"));
    cbStatus = new QComboBox(this);
    cbStatus->setObjectName(QStringLiteral("cbStatus"));
    for (const QString& s : kStatusTexte)
        cbStatus->addItem(s);
    tBetreff = new QComboBox(this);
    tBetreff->setObjectName(QStringLiteral("tBetreff"));
    tBetreff->addItem(QString(), 0);
    for (const auto& [text, code] : BetreffKzListe(TBetreffListe::Filter))
        tBetreff->addItem(text, code);
    tBetreff_Text = new QLineEdit(this);
    tBetreff_Text->setObjectName(QStringLiteral("tBetreff_Text"));
    tBetreff_Text->setPlaceholderText(QStringLiteral("Auftrag-Nr, Angebots-Nr. usw. eingeben"));
    tBetreff_Text->setToolTip(tBetreff_Text->placeholderText());
    tBetreff_Text->setMaxLength(100);
    cbNurTagesTermine = new QCheckBox(QStringLiteral("nur eigene Tagestermine zeigen"), this);
    cbNurTagesTermine->setObjectName(QStringLiteral("cbNurTagesTermine"));
    beschriftet(0, 0, QStringLiteral("vom:"), vonTermin);
    beschriftet(0, 2, QStringLiteral("bis:"), bisTermin);
    beschriftet(1, 0, QStringLiteral("Abs."), cbUser_Absender);
    beschriftet(1, 2, QStringLiteral("Empf."), cbUser_Empfaenger);
    beschriftet(2, 0, QStringLiteral("Status:"), cbStatus);
    beschriftet(2, 2, QStringLiteral("Betreff:"), tBetreff);
    beschriftet(3, 0, QStringLiteral("Betreff-Text"), tBetreff_Text);
    filterRaster->addWidget(cbNurTagesTermine, 3, 2, 1, 2);
    auto* filterKnoepfe = new QHBoxLayout;
    BtFiltern = knopf(this, "BtFiltern", QStringLiteral("Aktualisieren"), filterKnoepfe);
    BtFilterLoeschen = knopf(this, "BtFilterLoeschen", QStringLiteral("Leeren"), filterKnoepfe);
    filterKnoepfe->addStretch();
    filterRaster->addLayout(filterKnoepfe, 4, 0, 1, 4);
    filterRaster->setRowStretch(5, 1);

    LMDCalendar1 = new TzubCalendar(this);
    LMDCalendar2 = new TzubCalendar(this);
    LMDCalendar3 = new TzubCalendar(this);
    TzubCalendar* vorher = nullptr;
    int nr = 1;
    for (TzubCalendar* k : {LMDCalendar1, LMDCalendar2, LMDCalendar3}) {
        k->setObjectName(QStringLiteral("LMDCalendar%1").arg(nr));
        k->setMinimumSize(190, 150);
        k->SetShowCurrentDate(true);
        if (vorher) {
            vorher->SetNextCalendar(k);
            k->SetPrevCalendar(vorher);
        }
        k->installEventFilter(this);
        k->OnCalcCellColor = [this](TzubCalendar* sender, const QDate& date, QBrush& brush, QPen&, QFont& font, QColor& fontColor) {
            if (m_termine.contains(date)) {
                font.setBold(true);
                fontColor = QColor(0x00, 0x00, 0xA0);
            }
            if (sender->property("hervorgehoben").toBool() && date == sender->Date()) {
                brush = QBrush(QColor(Qt::yellow));
                font.setBold(true);
                fontColor = QColor(Qt::black);
            }
        };
        k->OnClick = [this, nr](QObject* sender) { tagGewaehlt(nr, static_cast<TzubCalendar*>(sender)->Date()); };
        oben->addWidget(k, 1);
        vorher = k;
        ++nr;
    }
    LMDCalendar1->Loaded();

    // ---- the lists
    const QVector<db::DataSetModel::Spalte> spalten = {
        {QStringLiteral("berArtIdx"), QStringLiteral("Art"), 3},
        {QStringLiteral("TERMIN"), QStringLiteral("Termin"), 14, false, true},
        {QStringLiteral("DAUER"), QStringLiteral("Std."), 5, false, true},
        {QStringLiteral("ABSENDER"), QStringLiteral("Absender"), 9},
        {QStringLiteral("EMPFAENGER"), QStringLiteral("Empfänger"), 9},
        {QStringLiteral("ADRSUCHNAME"), QStringLiteral("Adresse *"), 12},
        {QStringLiteral("VERTNAME"), QStringLiteral("Vertretung *"), 12},
        {QStringLiteral("berAktionReaktion"), QStringLiteral("A/R"), 3},
        {QStringLiteral("berBetreff_Kz"), QStringLiteral("Betreff"), 10},
        {QStringLiteral("BETREFF_TEXT"), QStringLiteral("Betreff-Text"), 14},
        {QStringLiteral("berAufgabe_Kz"), QStringLiteral("Aufgabe"), 9},
        {QStringLiteral("AUFGABE_TEXT"), QStringLiteral("Aufg.Text  * F2"), 18},
        {QStringLiteral("ERINNERN"), QStringLiteral(" "), 2, true, true},
        {QStringLiteral("ERLEDIGT"), QStringLiteral(" "), 2, true, true},
    };
    const auto gitterAnlegen = [this](const char* name, TAufgabenModell* modell, db::DataSet* ds) {
        modell->setKopfBild(QStringLiteral("ERINNERN"), Bilder::ImageListAufgaben(Bilder::Erinnern));
        modell->setKopfBild(QStringLiteral("ERLEDIGT"), Bilder::ImageListAufgaben(Bilder::Erledigt));
        modell->setKopfBild(QStringLiteral("GESEHEN"), Bilder::ImageListAufgaben(Bilder::Gesehen));
        QTableView* g = lesegitterAnlegen(this, QString::fromLatin1(name), modell);
        g->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed
                           | QAbstractItemView::AnyKeyPressed);
        g->setSelectionMode(QAbstractItemView::ExtendedSelection);
        g->horizontalHeader()->setSectionsClickable(true);
        g->horizontalHeader()->setStretchLastSection(false);
        spaltenbreitenSetzen(g);
        g->installEventFilter(this);
        gridFolgen(g, ds, [this] { zeileGewechselt(); });
        return g;
    };
    mdAufgaben = new TAufgabenModell(ibAufgaben, this);
    mdAufgaben->setSpalten(spalten);
    grdAufgabenTermine = gitterAnlegen("grdAufgabenTermine", mdAufgaben, ibAufgaben);
    auto spaltenNeu = spalten;
    spaltenNeu.removeIf([](const db::DataSetModel::Spalte& s) { return s.feld == QLatin1String("berAktionReaktion"); });
    spaltenNeu.append({QStringLiteral("GESEHEN"), QStringLiteral(" "), 2, true, true});
    mdAufgabenNeu = new TAufgabenModell(ibAufgabenNeu, this);
    mdAufgabenNeu->setSpalten(spaltenNeu);
    grdAufgabenTermineNeu = gitterAnlegen("grdAufgabenTermineNeu", mdAufgabenNeu, ibAufgabenNeu);
    markenVerfolgen(grdAufgabenTermine, ibAufgaben, m_marke);
    markenVerfolgen(grdAufgabenTermineNeu, ibAufgabenNeu, m_markeNeu);

    auto* teiler = new QSplitter(Qt::Vertical, this);
    teiler->setObjectName(QStringLiteral("Splitter1"));
    teiler->setChildrenCollapsible(false);
    haupt->addWidget(teiler, 1);
    teiler->addWidget(grdAufgabenTermine);
    auto* neuBereich = new QWidget(teiler);
    auto* neuLayout = new QVBoxLayout(neuBereich);
    neuLayout->setContentsMargins(0, 2, 0, 0);
    auto* neuKopf = new QHBoxLayout;
    neuLayout->addLayout(neuKopf);
    auto* neuText = new QLabel(QStringLiteral("Neue Aufgaben/Termine die für Sie erstellt wurden, \r\nund die Sie noch nicht als "
                                              "\"gesehen\" gekennzeichnet haben. Anzahl: "),
                               neuBereich);
    neuText->setObjectName(QStringLiteral("lNeuText"));
    neuKopf->addWidget(neuText);
    lAnzahlAufgabenNeu = new QLabel(QStringLiteral("0"), neuBereich);
    lAnzahlAufgabenNeu->setObjectName(QStringLiteral("lAnzahlAufgabenNeu"));
    QFont fett = lAnzahlAufgabenNeu->font();
    fett.setBold(true);
    lAnzahlAufgabenNeu->setFont(fett);
    neuKopf->addWidget(lAnzahlAufgabenNeu, 0, Qt::AlignBottom);
    neuKopf->addStretch();
    BtBearbeitenNeu = knopf(neuBereich, "BtBearbeitenNeu", QStringLiteral("Bearbeiten"), neuKopf);
    btSpeichernNeu = knopf(neuBereich, "btSpeichernNeu", QStringLiteral("Speichern"), neuKopf);
    btSpeichernNeu->setEnabled(false);
    grdAufgabenTermineNeu->setParent(neuBereich);
    neuLayout->addWidget(grdAufgabenTermineNeu);
    teiler->addWidget(neuBereich);
    teiler->setStretchFactor(0, 3);
    teiler->setStretchFactor(1, 1);

    // ---- buttons
    auto* knoepfe = new QHBoxLayout;
    haupt->addLayout(knoepfe);
    BtNeu = knopf(this, "BtNeu", QStringLiteral("Neu"), knoepfe);
    BtSpeichern = knopf(this, "BtSpeichern", QStringLiteral("Speichern"), knoepfe);
    Btloeschen = knopf(this, "Btloeschen", QStringLiteral("Löschen"), knoepfe);
    BtBearbeiten = knopf(this, "BtBearbeiten", QStringLiteral("Bearbeiten"), knoepfe);
    btnDrucken = knopf(this, "btnDrucken", QStringLiteral("Drucken"), knoepfe);
    btnEinstellungen = knopf(this, "btnEinstellungen", QStringLiteral("Einstellungen"), knoepfe);
    btnOutlookTransfer = knopf(this, "btnOutlookTransfer", QStringLiteral("Transfer"), knoepfe);
    knoepfe->addStretch();
    btnClose = knopf(this, "btnClose", QStringLiteral("Beenden"), knoepfe);
    BtSpeichern->setEnabled(false);
    btnDrucken->setEnabled(bool(Drucken));

    // ---- pop-up menus
    PopupAufgaben = new QMenu(this);
    PopupAufgaben->setObjectName(QStringLiteral("PopupAufgaben"));
    PopupAufgabenNeu = new QMenu(this);
    PopupAufgabenNeu->setObjectName(QStringLiteral("PopupAufgabenNeu"));
    for (bool neu : {false, true}) {
        QMenu* m = neu ? PopupAufgabenNeu : PopupAufgaben;
        QAction* adresse = eintrag(m, "mnuAdresseAnzeigen", QStringLiteral("Adresse anzeigen"));
        QAction* vertretung = eintrag(m, "mnuVertretungAnzeigen", QStringLiteral("Vertretung anzeigen"));
        m->addSeparator();
        QAction* neueAufgabe = nullptr;
        if (!neu)
            neueAufgabe = eintrag(m, "mnuNeu", QStringLiteral("neue Aufgabe/Termin"));
        QAction* loeschenA = eintrag(m, "mnuLoeschen", QStringLiteral("Aufgabe/Termin löschen"));
        QAction* aendern = eintrag(m, "mnuAendern", QStringLiteral("Aufgabe/Termin ändern"));
        m->addSeparator();
        QAction* erledigte = eintrag(m, "mnuErledigteLoeschen", QStringLiteral("alle erledigten Termine löschen"));
        QAction* mehrere = eintrag(m, "mnuMehrereAendern", neu ? QStringLiteral("mehrere Termine ändern")
                                                                : QStringLiteral("Mehrere Termine ändern"));
        if (neu) {
            eintrag(m, "mnuHilfe", QStringLiteral("Hilfe"));
        } else {
            m->addSeparator();
            QAction* outlook = eintrag(m, "mnuOutlook", QStringLiteral("an Outlook übergeben"));
            m->addSeparator();
            QAction* exp = eintrag(m, "mnuExport", QStringLiteral("Export"));
            connect(neueAufgabe, &QAction::triggered, this, &TfAufgaben::BtNeuClick);
            connect(outlook, &QAction::triggered, btnOutlookTransfer, &QPushButton::click);
            connect(exp, &QAction::triggered, this, &TfAufgaben::exportieren);
            connect(m, &QMenu::aboutToShow, this, [outlook, this] { outlook->setEnabled(btnOutlookTransfer->isEnabled()); });
        }
        connect(adresse, &QAction::triggered, this, [this, neu] { adresseAnzeigen(neu); });
        connect(vertretung, &QAction::triggered, this, [this, neu] { vertretungAnzeigen(neu); });
        connect(loeschenA, &QAction::triggered, this, [this, neu] { loeschen(neu); });
        connect(aendern, &QAction::triggered, this, [this, neu] { bearbeiten(neu); });
        connect(erledigte, &QAction::triggered, this, &TfAufgaben::erledigteLoeschen);
        connect(mehrere, &QAction::triggered, this, [this, neu] { mehrereAendern(neu); });
        // Each menu follows the row of its own list.
        connect(m, &QMenu::aboutToShow, this, [=, this] {
            db::DataSet* ds = liste(neu);
            const bool zeile = ds->isActive() && !ds->isEmpty();
            adresse->setEnabled(zeile && ds->value(QStringLiteral("ADRESSNR")).toInt() > 0);
            vertretung->setEnabled(zeile && ds->value(QStringLiteral("VERTNR")).toInt() > 0 && bool(VertretungAnzeigen));
            loeschenA->setEnabled(zeile);
            aendern->setEnabled(zeile);
            mehrere->setEnabled(markierte(neu).size() > 1);
        });
        QTableView* g = gitter(neu);
        g->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(g, &QWidget::customContextMenuRequested, m,
                [m, g](const QPoint& pos) { m->popup(g->viewport()->mapToGlobal(pos)); });
        connect(g, &QAbstractItemView::doubleClicked, this, [this, neu] { bearbeiten(neu); });
        connect(g->horizontalHeader(), &QHeaderView::sectionClicked, this, [this, neu](int s) { titelGeklickt(neu, s); });
    }

    // ---- handlers
    connect(BtFiltern, &QPushButton::clicked, this, &TfAufgaben::BtFilternClick);
    connect(BtFilterLoeschen, &QPushButton::clicked, this, [this] {
        vonTermin->SetDate(QDate());
        bisTermin->SetDate(QDate());
        cbUser_Absender->setCurrentIndex(0);
        cbUser_Empfaenger->setCurrentIndex(0);
        cbStatus->setCurrentIndex(0);
        tBetreff->setCurrentIndex(0);
        tBetreff_Text->clear();
    });
    connect(tBetreff_Text, &QLineEdit::returnPressed, this, &TfAufgaben::BtFilternClick);
    connect(cbNurTagesTermine, &QCheckBox::clicked, this, [this](bool an) {
        if (an) {
            Tagesdatum = Heute();
            kalenderSetzen(Tagesdatum);
            hervorheben(LMDCalendar2);
        }
        BtFilternClick();
    });
    connect(BtNeu, &QPushButton::clicked, this, &TfAufgaben::BtNeuClick);
    connect(BtSpeichern, &QPushButton::clicked, this, [this] {
        speichern(ibAufgaben);
        zaehlerAktualisieren();
    });
    connect(btSpeichernNeu, &QPushButton::clicked, this, [this] {
        speichern(ibAufgabenNeu);
        btSpeichernNeu->setEnabled(false);
        zaehlerAktualisieren();
    });
    connect(Btloeschen, &QPushButton::clicked, this, [this] { loeschen(false); });
    connect(BtBearbeiten, &QPushButton::clicked, this, [this] { bearbeiten(false); });
    connect(BtBearbeitenNeu, &QPushButton::clicked, this, [this] { bearbeiten(true); });
    connect(btnDrucken, &QPushButton::clicked, this, &TfAufgaben::druckenClick);
    connect(btnEinstellungen, &QPushButton::clicked, this, [this] {
        auto* w = new TFAufgabenVertret(this);
        w->setAttribute(Qt::WA_DeleteOnClose);
        w->show();
    });
    connect(btnOutlookTransfer, &QPushButton::clicked, this, [this] {
        if (!OutlookTransfer)
            return;
        Beschaeftigt b(*this);
        if (speichern(ibAufgaben))
            OutlookTransfer(grdAufgabenTermine, ibAufgaben, markierte(false));
    });
    connect(btnClose, &QPushButton::clicked, this, &QWidget::close);
    // A change in the seen list can be saved with its button.
    connect(ibAufgaben, &db::DataSet::fieldChanged, this, [this] { BtSpeichern->setEnabled(true); });
    // A changed date, seen, reminder or done mark of a new task can be saved.
    connect(ibAufgabenNeu, &db::DataSet::fieldChanged, this, [this](int, int feld) {
        const QString name = ibAufgabenNeu->fieldNames().value(feld);
        if (name == QLatin1String("TERMIN") || name == QLatin1String("GESEHEN") || name == QLatin1String("ERINNERN")
            || name == QLatin1String("ERLEDIGT"))
            btSpeichernNeu->setEnabled(true);
    });
    for (db::DataSet* ds : {ibAufgaben, ibAufgabenNeu}) {
        connect(ds, &db::DataSet::afterPost, this, [this, ds] {
            if (FHaupt && FHaupt->IBTransaction1->isActive())
                FHaupt->IBTransaction1->commitRetaining();
            // The counters are read after the signal, at the next save.
            m_aufgabenGeaendert = true;
            (ds == ibAufgabenNeu ? btSpeichernNeu : BtSpeichern)->setEnabled(false);
            knoepfeSetzen();
        });
        connect(ds, &db::DataSet::afterDelete, this, [this] {
            if (FHaupt && FHaupt->IBTransaction1->isActive())
                FHaupt->IBTransaction1->commitRetaining();
            // The counters are read after the signal, at the next save.
            m_aufgabenGeaendert = true;
            knoepfeSetzen();
            zaehlerAktualisieren();
        });
    }
    resize(1100, 720);
}

void TfAufgaben::markenVerfolgen(QTableView* grid, db::DataSet* ds, QList<int>& marken)
{
    connect(grid->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [ds, &marken](const QItemSelection& gewaehlt, const QItemSelection& abgewaehlt) {
                const int nr = ds->fieldIndex(QStringLiteral("NUMMER"));
                if (nr < 0)
                    return;
                const auto zeilen = [](const QItemSelection& s) {
                    QList<int> r;
                    for (const QModelIndex& i : s.indexes())
                        if (!r.contains(i.row()))
                            r.append(i.row());
                    std::sort(r.begin(), r.end());
                    return r;
                };
                for (int z : zeilen(abgewaehlt))
                    marken.removeAll(ds->valueAt(z, nr).toInt());
                for (int z : zeilen(gewaehlt)) {
                    const int n = ds->valueAt(z, nr).toInt();
                    if (n > 0 && !marken.contains(n))
                        marken.append(n);
                }
            });
}

TAufgabenFilter TfAufgaben::filter() const
{
    TAufgabenFilter f;
    f.Empfaenger = cbUser_Empfaenger->currentText().trimmed();
    f.Absender = cbUser_Absender->currentText().trimmed();
    f.Von = vonTermin->GetDate().date();
    f.Bis = bisTermin->GetDate().date();
    f.BetreffKz = tBetreff->currentData().toInt();
    f.BetreffText = tBetreff_Text->text();
    f.Status = TAufgabenFilter::TStatus(std::clamp(cbStatus->currentIndex(), 0, 2));
    f.NurTagestermine = cbNurTagesTermine->isChecked();
    f.Tagesdatum = Tagesdatum.isValid() ? Tagesdatum : Heute();
    return f;
}

bool TfAufgaben::speichern(db::DataSet* ds)
{
    if (_dataGlobal && !_dataGlobal->_QrySpeichern(ds))
        return false;
    hauptZaehlerLesen();
    return true;
}

void TfAufgaben::hauptZaehlerLesen()
{
    if (!m_aufgabenGeaendert)
        return;
    m_aufgabenGeaendert = false;
    if (FHaupt)
        FHaupt->_Statusanzeige_Termine();
}

void TfAufgaben::befehlFestschreiben()
{
    FHaupt->IBTransaction1->commitRetaining();
    m_aufgabenGeaendert = true;
    hauptZaehlerLesen();
}

void TfAufgaben::BtFilternClick()
{
    if (m_geschlossen)
        return;
    if (m_beschaeftigt > 0) {
        m_aktualisierenOffen = true;
        return;
    }
    Beschaeftigt b(*this);
    filternJetzt();
}

void TfAufgaben::listeOeffnen(db::DataSet* ds, bool gesehen, const QString& fehler)
{
    const QVariant nummer = ds->isActive() && !ds->isEmpty() ? ds->value(QStringLiteral("NUMMER")) : QVariant();
    try {
        ds->close();
        const TAufgabenAbfrage a = aufgabenAbfrage(filter(), gesehen);
        ds->setSelectSql(a.Sql);
        a.binden(*ds);
        ds->open();
        if (!nummer.isNull()) {
            try {
                ds->locate(QStringLiteral("NUMMER"), nummer);
            } catch (const std::exception&) {
            }
        }
    } catch (const std::exception& e) {
        try {
            ds->close();
        } catch (const std::exception&) {
        }
        if (_dataGlobal)
            _dataGlobal->_DBFehler_Anzeigen(ds, QStringLiteral("BtFilternClick"), fehler, QString(), &e);
    }
}

void TfAufgaben::filternJetzt()
{
    if (!FHaupt)
        return;
    speichern(ibAufgaben);
    speichern(ibAufgabenNeu);
    m_marke.clear();
    m_markeNeu.clear();
    m_kalenderAus = true;
    if (_dataGlobal)
        _dataGlobal->_DebugMeldung(QStringLiteral("FAufgaben.BtFilternClick vor ibAufgaben.open"));
    listeOeffnen(ibAufgaben, true, QStringLiteral("Fehler beim Ermitteln der gesehenen Aufgaben/Termine!"));
    if (_dataGlobal)
        _dataGlobal->_DebugMeldung(QStringLiteral("FAufgaben.BtFilternClick nach ibAufgaben.open"));
    BtSpeichern->setEnabled(false);
    _Termine_To_Strings();
    listeOeffnen(ibAufgabenNeu, false, QStringLiteral("Fehler beim Ermitteln der neuen Aufgaben/Termine!"));
    grdAufgabenTermine->clearSelection();
    grdAufgabenTermineNeu->clearSelection();
    m_marke.clear();
    m_markeNeu.clear();
    m_kalenderAus = false;
    lAnzahlAufgabenNeu->setText(QString::number(T_dataGlobal::_AnzahlDatensaetze(ibAufgabenNeu)));
    btSpeichernNeu->setEnabled(false);
    knoepfeSetzen();
    zaehlerAktualisieren();
}

void TfAufgaben::knoepfeSetzen()
{
    // Whether rows exist, without reading a long list to its end.
    const bool zeilen = ibAufgaben->isActive() && !ibAufgaben->isEmpty();
    Btloeschen->setEnabled(zeilen);
    BtBearbeiten->setEnabled(zeilen);
    btnOutlookTransfer->setEnabled(zeilen && bool(OutlookTransfer));
    BtBearbeitenNeu->setEnabled(T_dataGlobal::_AnzahlDatensaetze(ibAufgabenNeu) > 0);
}

// The main window's counters of the user's tasks, read afresh.
void TfAufgaben::zaehlerAktualisieren()
{
    if (!FHaupt || !_dataAufg)
        return;
    const QDateTime jetzt = Jetzt();
    _dataAufg->_Aufgaben_SummenGeaendert(FHaupt->UserName, jetzt, jetzt, FHaupt->AnzGesamt, FHaupt->AnzNeu,
                                         FHaupt->AnzUnerledigt, FHaupt->AnzErinnern);
}

void TfAufgaben::_Termine_To_Strings()
{
    if (!FHaupt)
        return;
    try {
        ibGetTermine->close();
        ibGetTermine->setParam(QStringLiteral("Empfaenger"), FHaupt->UserName);
        ibGetTermine->setParam(QStringLiteral("AbDatum"), QDateTime(Heute().addDays(-1), QTime(0, 0)));
        ibGetTermine->open();
        if (!ibGetTermine->isEmpty()) {
            m_termine.clear();
            for (ibGetTermine->first(); !ibGetTermine->eof(); ibGetTermine->next()) {
                const QDateTime t = ibGetTermine->value(QStringLiteral("TERMIN")).toDateTime();
                QString text = t.toString(QStringLiteral("hh:mm"));
                for (const char* f : {"ADRSUCHNAME", "VERTNAME", "BETREFF_TEXT"}) {
                    const QString w = ibGetTermine->value(QLatin1String(f)).toString();
                    if (!w.isEmpty())
                        text += QLatin1Char('/') + w;
                }
                m_termine[t.date()].append(text);
            }
        }
        ibGetTermine->close();
    } catch (const std::exception& e) {
        if (_dataGlobal)
            _dataGlobal->_DBFehler_Anzeigen(ibGetTermine, QStringLiteral("_Termine_To_Strings"),
                                            QStringLiteral("Fehler beim Einlesen der Kalendertermine!"), QString(), &e);
    }
    LMDCalendar1->RepaintChain();
}

// ---------------------------------------------------------------- calendars

void TfAufgaben::kalenderSetzen(const QDate& Tag)
{
    const QDate tag = Tag.isValid() ? Tag : Heute();
    LMDCalendar2->SetDate(tag);
    // The chain shows the month before in the first calendar and the month
    // after in the third, across the turn of the year.
    LMDCalendar2->SetMonth(tag.month() + 12 * (tag.year() - LMDCalendar2->Year()));
}

void TfAufgaben::hervorheben(TzubCalendar* kalender)
{
    for (TzubCalendar* k : {LMDCalendar1, LMDCalendar2, LMDCalendar3})
        k->setProperty("hervorgehoben", k == kalender);
    LMDCalendar1->RepaintChain();
}

void TfAufgaben::zeileGewechselt()
{
    if (m_kalenderAus || !ibAufgaben->isActive() || ibAufgaben->isEmpty())
        return;
    kalenderSetzen(ibAufgaben->value(QStringLiteral("TERMIN")).toDate());
    hervorheben(LMDCalendar2);
}

void TfAufgaben::tagGewaehlt(int Kalender, const QDate& Tag)
{
    if (!Tag.isValid())
        return;
    Tagesdatum = Tag;
    hervorheben(Kalender == 1 ? LMDCalendar1 : Kalender == 3 ? LMDCalendar3 : LMDCalendar2);
    m_kalenderAus = true;
    if (cbNurTagesTermine->isChecked()) {
        BtFilternClick();
    } else if (ibAufgaben->isActive() && !ibAufgaben->isEmpty()) {
        // To the first task of that day, or back where the list was.
        const int vorher = ibAufgaben->currentRow();
        const int termin = ibAufgaben->fieldIndex(QStringLiteral("TERMIN"));
        ibAufgaben->fetchAll();
        int ziel = vorher;
        for (int z = 0; z < ibAufgaben->recordCount(); ++z)
            if (ibAufgaben->valueAt(z, termin).toDate() == Tag) {
                ziel = z;
                break;
            }
        ibAufgaben->moveTo(ziel);
    }
    m_kalenderAus = false;
}

bool TfAufgaben::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        for (TzubCalendar* k : {LMDCalendar1, LMDCalendar2, LMDCalendar3}) {
            if (watched != k)
                continue;
            auto* he = static_cast<QHelpEvent*>(event);
            const QDate tag = k->dateAt(he->pos());
            QStringList zeilen;
            QString feiertag;
            if (tag.isValid() && k->holidayOf(tag, &feiertag))
                zeilen << feiertag;
            zeilen << m_termine.value(tag);
            if (tag.isValid() && !zeilen.isEmpty())
                QToolTip::showText(he->globalPos(), tag.toString(QStringLiteral("dd.MM.yyyy")) + u'\n' + zeilen.join(u'\n'), k);
            else
                QToolTip::hideText();
            return true;
        }
    }
    if (event->type() == QEvent::KeyPress) {
        auto* ke = static_cast<QKeyEvent*>(event);
        for (bool neu : {false, true}) {
            if (watched != gitter(neu))
                continue;
            QTableView* g = gitter(neu);
            if (ke->key() == Qt::Key_Delete && ke->modifiers() == Qt::ControlModifier) {
                direktLoeschen(neu);
                return true;
            }
            if (ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter) {
                bearbeiten(neu);
                return true;
            }
            if (ke->key() == Qt::Key_F2) {
                const auto* m = static_cast<const db::DataSetModel*>(g->model());
                if (m->feldIst(g->currentIndex().column(), QStringLiteral("AUFGABE_TEXT"))) {
                    aufgabenTextBearbeiten(neu);
                    return true;
                }
            }
        }
    }
    // Leaving a list saves it; its own cell editor taking the focus does not.
    if (event->type() == QEvent::FocusOut)
        for (bool neu : {false, true})
            if (watched == gitter(neu) && !gitter(neu)->isAncestorOf(QApplication::focusWidget()))
                speichern(liste(neu));
    return TFVeskForm::eventFilter(watched, event);
}

// ---------------------------------------------------------------- commands

void TfAufgaben::BtNeuClick()
{
    if (!_dataAufg)
        return;
    Beschaeftigt b(*this);
    _dataAufg->_Aufgabe_Bearbeiten(-1, QStringLiteral("Telefon"), 0, 0, 0, 0, QDateTime(),
                                   QStringLiteral("Aufgabe/Termin neu erstellen"), QString());
    BtFilternClick();
}

void TfAufgaben::bearbeiten(bool neueListe)
{
    db::DataSet* ds = liste(neueListe);
    if (!_dataAufg || !ds->isActive() || ds->isEmpty())
        return;
    Beschaeftigt b(*this);
    if (!speichern(ds))
        return;
    _dataAufg->_Aufgabe_Bearbeiten(ds->value(QStringLiteral("NUMMER")).toInt(), QString(), 0, 0, 0, 0, QDateTime(),
                                   QStringLiteral("Aufgabe/Termin ändern"), QString());
    BtFilternClick();
}

// The marked tasks of a list, taken before any question or dialog: a
// refresh while a box is open must not change which tasks a command hits.
// Empty (after telling the user) when none is marked or the list cannot be
// saved.
QList<int> TfAufgaben::markierteNehmen(bool neueListe)
{
    const QList<int> nummern = markierte(neueListe);
    if (nummern.isEmpty()) {
        info(QStringLiteral("bitte erst einen Termin markieren."));
        return {};
    }
    return speichern(liste(neueListe)) ? nummern : QList<int>();
}

void TfAufgaben::loeschen(bool neueListe)
{
    if (!FHaupt)
        return;
    Beschaeftigt b(*this);
    const QList<int> nummern = markierteNehmen(neueListe);
    if (nummern.isEmpty())
        return;
    try {
        int fremde = 0;
        nummernAusfuehren(kFremdeSql, nummern, {{QStringLiteral("USER"), FHaupt->UserName}}, &fremde);
        if (fremde > 0) {
            warning(QStringLiteral("Nur der Ersteller des Eintrags kann löschen!"));
            return;
        }
        QString frage = QStringLiteral("sollen alle markierten Aufgaben/Termine gelöscht werden ?");
        if (nummern.size() == 1) {
            db::Query q(FHaupt->IBZelvaris, FHaupt->IBTransaction1);
            q.setSql(QStringLiteral("select TERMIN from AUFGABEN where NUMMER = :NUMMER"));
            q.setParam(QStringLiteral("NUMMER"), nummern.first());
            q.exec();
            const QDateTime termin = q.next() ? q.value(0).toDateTime() : QDateTime();
            frage = QStringLiteral("soll der Termin ") + (termin.isValid() ? termin.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss")) : QString())
                + QStringLiteral(" gelöscht werden ?");
        }
        if (question(frage) != PromptButton::Yes)
            return;
        nummernAusfuehren(QStringLiteral("delete from AUFGABEN where NUMMER"), nummern, {});
        befehlFestschreiben();
    } catch (const std::exception& e) {
        befehlFehler(QStringLiteral("FAufgaben.Loeschen"), QStringLiteral("Fehler beim Löschen !"), e);
    }
    BtFilternClick();
}

void TfAufgaben::direktLoeschen(bool neueListe)
{
    db::DataSet* ds = liste(neueListe);
    if (!FHaupt || !ds->isActive() || ds->isEmpty())
        return;
    Beschaeftigt b(*this);
    const QString absender = ds->value(QStringLiteral("ABSENDER")).toString();
    if (!absender.isEmpty() && absender != FHaupt->UserName) {
        warning(QStringLiteral("Nur der Ersteller des Eintrags kann löschen!"));
        return;
    }
    if (neueListe && question(QStringLiteral("Datensatz löschen?"), PromptButton::Ok | PromptButton::Cancel) != PromptButton::Ok)
        return;
    try {
        if (ds->state() == db::DataSet::State::Insert)
            ds->cancel();
        else
            ds->remove();
    } catch (const std::exception& e) {
        if (_dataGlobal)
            _dataGlobal->_DBFehler_Anzeigen(ds, QStringLiteral("FAufgaben.Loeschen"), QStringLiteral("Fehler beim Löschen !"),
                                            QString(), &e);
    }
}

void TfAufgaben::erledigteLoeschen()
{
    if (!FHaupt)
        return;
    Beschaeftigt b(*this);
    if (question(QStringLiteral("sollen alle erledigten Termine für User ") + FHaupt->UserName + QStringLiteral(" gelöscht werden ?"))
        != PromptButton::Yes)
        return;
    speichern(ibAufgaben);
    speichern(ibAufgabenNeu);
    try {
        db::Query q(FHaupt->IBZelvaris, FHaupt->IBTransaction1);
        q.setSql(kErledigteLoeschenSql);
        q.setParam(QStringLiteral("cEmpfaenger"), FHaupt->UserName);
        q.exec();
        befehlFestschreiben();
    } catch (const std::exception& e) {
        befehlFehler(QStringLiteral("FAufgaben.ErledigteLoeschen"), QStringLiteral("Fehler beim Löschen !"), e);
    }
    BtFilternClick();
}

void TfAufgaben::mehrereAendern(bool neueListe)
{
    if (!FHaupt)
        return;
    Beschaeftigt b(*this);
    const QList<int> nummern = markierteNehmen(neueListe);
    if (nummern.isEmpty())
        return;
    Dialog_Rueckgabe.clear();
    {
        TFTerminAenderung dialog(this);
        prompts().execDialog(dialog);
    }
    const QDateTime termin = TFTerminAenderung::rueckgabeLesen(Dialog_Rueckgabe);
    Dialog_Rueckgabe.clear();
    if (termin.isValid()) {
        try {
            nummernAusfuehren(QStringLiteral("update AUFGABEN set TERMIN = :TERMIN where NUMMER"), nummern,
                              {{QStringLiteral("TERMIN"), termin}});
            befehlFestschreiben();
        } catch (const std::exception& e) {
            befehlFehler(QStringLiteral("FAufgaben.MehrereAendern"), QStringLiteral("Fehler beim Ändern der Termine!"), e);
        }
    }
    BtFilternClick();
}

void TfAufgaben::exportieren()
{
    if (_dataGlobal && FHaupt)
        _dataGlobal->_ExportGrid(grdAufgabenTermine, FHaupt->UserArbeitsverzeichnis);
}

void TfAufgaben::druckenClick()
{
    if (!Drucken)
        return;
    Beschaeftigt b(*this);
    speichern(ibAufgaben);
    QList<QPair<QString, QString>> p;
    if (cbNurTagesTermine->isChecked()) {
        p.append({QStringLiteral("NurTagestermine"), QStringLiteral("JA")});
    } else {
        p = {{QStringLiteral("NurTagestermine"), QStringLiteral("NEIN")},
             {QStringLiteral("VonTermin"), vonTermin->currentText()},
             {QStringLiteral("BisTermin"), bisTermin->currentText()},
             {QStringLiteral("Absender"), cbUser_Absender->currentText()},
             {QStringLiteral("Empfaenger"), cbUser_Empfaenger->currentText()},
             {QStringLiteral("Status"), cbStatus->currentText()},
             {QStringLiteral("Betreff"), tBetreff->currentText()},
             {QStringLiteral("Betrefftext"), tBetreff_Text->text()}};
    }
    Drucken(*this, p);
}

void TfAufgaben::adresseAnzeigen(bool neueListe)
{
    db::DataSet* ds = liste(neueListe);
    if (!ds->isActive() || ds->isEmpty() || ds->value(QStringLiteral("ADRESSNR")).toInt() <= 0 || !HauptFenster.Adressen)
        return;
    AdressNr_Anzeigen = ds->value(QStringLiteral("ADRESSNR")).toInt();
    if (QWidget* w = HauptFenster.Adressen(FHaupt, QString()))
        kindZeigen(w);
}

void TfAufgaben::vertretungAnzeigen(bool neueListe)
{
    db::DataSet* ds = liste(neueListe);
    if (!VertretungAnzeigen || !ds->isActive() || ds->isEmpty() || ds->value(QStringLiteral("VERTNR")).toInt() <= 0)
        return;
    VertNr_Anzeigen = ds->value(QStringLiteral("VERTNR")).toInt();
    VertretungAnzeigen(FHaupt);
}

void TfAufgaben::titelGeklickt(bool neueListe, int spalte)
{
    const auto* m = static_cast<const db::DataSetModel*>(gitter(neueListe)->model());
    db::DataSet* ds = liste(neueListe);
    if (!ds->isActive() || ds->isEmpty())
        return;
    const bool adresse = m->feldIst(spalte, QStringLiteral("ADRSUCHNAME"));
    const bool vertretung = m->feldIst(spalte, QStringLiteral("VERTNAME"));
    if (adresse || vertretung) {
        Beschaeftigt b(*this);
        const int aktion = ds->value(QStringLiteral("AKTIONNR")).toInt();
        const int reaktion = ds->value(QStringLiteral("REAKTIONNR")).toInt();
        if (adresse)
            adresseAnzeigen(neueListe);
        else
            vertretungAnzeigen(neueListe);
        const QString art = adresse ? QStringLiteral("Adresse") : QStringLiteral("Vertretung");
        if (!neueListe && aktion > 0 && AktionBearbeiten)
            AktionBearbeiten(art, aktion);
        if (!neueListe && reaktion > 0 && ReaktionBearbeiten)
            ReaktionBearbeiten(art, reaktion);
    } else if (neueListe && m->feldIst(spalte, QStringLiteral("AUFGABE_TEXT"))) {
        aufgabenTextBearbeiten(true);
    } else if (m->feldIst(spalte, QStringLiteral("BETREFF_TEXT"))) {
        speichern(ds);
    }
}

void TfAufgaben::aufgabenTextBearbeiten(bool neueListe)
{
    db::DataSet* ds = liste(neueListe);
    if (!ds->isActive() || ds->isEmpty())
        return;
    Beschaeftigt b(*this);
    components::TFTextEditor editor(QStringLiteral("Aufgabentext bearbeiten"), this, QSize(700, 600));
    editor.setObjectName(QStringLiteral("edNeuAufgabenText"));
    if (editor.bearbeiten(ds, QStringLiteral("AUFGABE_TEXT")))
        speichern(ds);
}

void TfAufgaben::closeEvent(QCloseEvent* event)
{
    if (_dataGlobal)
        _dataGlobal->_DebugMeldung(QStringLiteral("FAufgaben.close"));
    speichern(ibAufgaben);
    speichern(ibAufgabenNeu);
    if (m_geoeffnet && !m_geschlossen && _dataGlobal)
        _dataGlobal->AufgabenFensterAnzahl = std::max(0, _dataGlobal->AufgabenFensterAnzahl - 1);
    m_geschlossen = true;
    offeneListen().removeAll(this);
    TFVeskForm::closeEvent(event);
}

} // namespace zv

/*
 * Builds the standard filter page in code and turns what the user enters there into filter
 * criteria. Construction creates the inspector, an unconnected record buffer and the lookup data
 * sets, then hangs the items on the inspector under string tags. These tags tie the parts
 * together: kriterienFuellen() finds the items again by the same strings, so a tag must be changed
 * in both places. oeffnen() has to supply connection and transaction before the lookups hold
 * records. The criteria are then read on request, with pruefen() beforehand to catch unreadable
 * dates, and leeren() brings the page back to its first state.
 */
#include "addresses/AdressStandardfilter.h"

#include "addresses/AdressFilter.h"
#include "components/DataInspector.h"
#include "database/DataSet.h"

#include <QVBoxLayout>

namespace zv {

namespace {

// One list for the "gemerkt" item of the four groups built by vorgangsGruppe() and for both items
// under "Doubletten".
const QVector<TPickEntry> kJaNein{{QStringLiteral("Ja"), QStringLiteral("J")},
                                  {QStringLiteral("Nein"), QStringLiteral("N")}};

// Sorted by SUCHNAME, as the items "von:" and "bis" both offer this list and a range is easier to
// pick in that order.
const QString kVonBis = QStringLiteral("select NUMMER, SUCHNAME from ADRESS order by SUCHNAME");

} // namespace

// Needs no database: the data sets get null for connection and transaction and stay closed until
// oeffnen() is called. Whatever is created here has this widget as its parent, so Qt deletes it
// together with the page.
TAdressStandardfilter::TAdressStandardfilter(QWidget* parent)
    : QWidget(parent)
{
    diFilter = new TDataInspector(this);
    diFilter->setObjectName(QStringLiteral("diFilter"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(diFilter);

    // The record buffer of the items; nothing is ever posted to it.
    ibFilter = new db::DataSet(nullptr, nullptr, this);
    ibFilter->setObjectName(QStringLiteral("ibFilter"));
    ibFilter->setSelectSql(QStringLiteral("select * from FILTER_EINSTELLUNG"));

    // Must come after diFilter is created, because itemsAnlegen() and vorgangsGruppe() add their
    // items straight to it.
    itemsAnlegen();
    // Signal to signal: Enter in the inspector is passed on as the page's own signal, so the
    // window need not know the inspector.
    connect(diFilter, &TDataInspector::EnterPressed, this, &TAdressStandardfilter::aktualisieren);
}

TAdressStandardfilter::~TAdressStandardfilter() = default;

// Creates a closed lookup data set and enters it in m_nachschlagen. That list is what oeffnen()
// and nachschlagenAktualisieren() walk through, so a lookup created without this method would be
// neither opened nor refreshed.
db::DataSet* TAdressStandardfilter::nachschlagen(const QString& name, const QString& sql)
{
    auto* dataSet = new db::DataSet(nullptr, nullptr, this);
    dataSet->setObjectName(name);
    dataSet->setSelectSql(sql);
    m_nachschlagen << dataSet;
    return dataSet;
}

// Creates the lookups first and the items afterwards, since the items take the data sets as
// arguments. The order of the Add calls also matters to pruefen(), which reports the first bad
// date it meets in the inspector's list of items.
void TAdressStandardfilter::itemsAnlegen()
{
    // A single data set serves both ends of the search name range.
    db::DataSet* ibLpAdresVonBis = nachschlagen(QStringLiteral("ibLpAdresVonBis"), kVonBis);
    // Every search name is offered, but read only when a drop-down opens.
    ibLpAdresVonBis->setIncremental(true, 1);
    db::DataSet* ibLand =
        nachschlagen(QStringLiteral("ibLand"), QStringLiteral("select NUMMER, KENNZEICH, BEZEICH from LAND order by KENNZEICH"));
    db::DataSet* ibFilterRegion =
        nachschlagen(QStringLiteral("ibFilterRegion"), QStringLiteral("select NUMMER, REGION from REGION"));
    // For the tables that share the columns NUMMER and BEZEICHNUNG. The table name goes into the
    // SQL text itself, so pass fixed names only: KATEGORIE gives "select NUMMER, BEZEICHNUNG from
    // KATEGORIE order by BEZEICHNUNG".
    auto bezeichnung = [this](const QString& name, const QString& tabelle) {
        return nachschlagen(name, QStringLiteral("select NUMMER, BEZEICHNUNG from %1 order by BEZEICHNUNG").arg(tabelle));
    };
    db::DataSet* ibFilterKategorie = bezeichnung(QStringLiteral("ibFilterKategorie"), QStringLiteral("KATEGORIE"));
    db::DataSet* ibFilterGruppen = bezeichnung(QStringLiteral("ibFilterGruppen"), QStringLiteral("GRUPPE"));
    db::DataSet* ibFilterKennzeichnung =
        bezeichnung(QStringLiteral("ibFilterKennzeichnung"), QStringLiteral("KENNZEICHNUNG"));
    db::DataSet* ibFilterStatus = bezeichnung(QStringLiteral("ibFilterStatus"), QStringLiteral("STATUS"));
    db::DataSet* ibVertretung =
        nachschlagen(QStringLiteral("ibVertretung"), QStringLiteral("select NUMMER, NAME from VERTFIRM order by NAME"));
    db::DataSet* ibTouren =
        nachschlagen(QStringLiteral("ibTouren"), QStringLiteral("select NUMMER, NAME from TOUREN order by NAME"));
    db::DataSet* ibAktArt =
        nachschlagen(QStringLiteral("ibAktArt"), QStringLiteral("select NUMMER, BEZEICH from AKTART order by BEZEICH"));
    db::DataSet* ibReaArt =
        nachschlagen(QStringLiteral("ibReaArt"), QStringLiteral("select NUMMER, BEZEICH from REART order by BEZEICH"));
    // Projects and ratings are kept in members because vorgangsGruppe() uses them for its groups.
    // Both must be set before its first call further down, or the lookups would be given null.
    m_projekte =
        nachschlagen(QStringLiteral("ibLpProjekt"), QStringLiteral("select NUMMER, BEZEICH from PROJEKT order by NUMMER"));
    m_wertungen = nachschlagen(QStringLiteral("ibLpWertung"), QStringLiteral("select NUMMER, TEXT from WERTUNG order by NUMMER"));

    const QString nummer = QStringLiteral("NUMMER");
    TDataInspector* di = diFilter;
    // The length limits come from AdressFilterBreite throughout, so a changed width belongs there
    // and not in the single calls.
    di->AddText(nullptr, QStringLiteral("KundenNr"), QStringLiteral("Kd.-Nr.:"))->SetMaxLength(AdressFilterBreite::KundenNr);
    // The returned item becomes the parent of the range items "von:" and "bis", while being a text
    // item with a criterion of its own.
    TInspectorItem* suchname = di->AddText(nullptr, QStringLiteral("Suchname"), QStringLiteral("Suchname:"), true);
    suchname->SetMaxLength(AdressFilterBreite::Suchname);
    di->AddDropDown(suchname, QStringLiteral("Suchname_von"), QStringLiteral("von:"), ibLpAdresVonBis,
                    QStringLiteral("SUCHNAME"))
        ->SetMaxLength(AdressFilterBreite::Suchname);
    di->AddDropDown(suchname, QStringLiteral("Suchname_bis"), QStringLiteral("bis"), ibLpAdresVonBis,
                    QStringLiteral("SUCHNAME"))
        ->SetMaxLength(AdressFilterBreite::Suchname);
    di->AddText(nullptr, QStringLiteral("Ansprechpartner"), QStringLiteral("Ansprechp.:"))
        ->SetMaxLength(AdressFilterBreite::Ansprechpartner);

    TInspectorItem* kom = di->AddGroup(nullptr, QStringLiteral("Kommunikation"));
    di->AddText(kom, QStringLiteral("Kom_Telefon"), QStringLiteral("Tel. / Mobiltel.%"))->SetMaxLength(AdressFilterBreite::Telefon);
    di->AddText(kom, QStringLiteral("Kom_Fax"), QStringLiteral("Fax %"))->SetMaxLength(AdressFilterBreite::Fax);
    di->AddText(kom, QStringLiteral("Kom_EMail"), QStringLiteral("E-Mail %"))->SetMaxLength(AdressFilterBreite::EMail);
    di->AddText(kom, QStringLiteral("Kom_Website"), QStringLiteral("Website %"))->SetMaxLength(AdressFilterBreite::Website);

    // Keyed by KENNZEICH, unlike the other lookups, which use NUMMER. The value is therefore a
    // text, and kriterienFuellen() reads it with toString() instead of toInt().
    di->AddLookup(nullptr, QStringLiteral("lcFilterLand"), QStringLiteral("Land"), ibLand, QStringLiteral("KENNZEICH"),
                  {QStringLiteral("KENNZEICH"), QStringLiteral("BEZEICH")});
    di->AddLookup(nullptr, QStringLiteral("lcFilterRegion"), QStringLiteral("Region"), ibFilterRegion, nummer,
                  {QStringLiteral("REGION")});
    // Both ends of the postcode range are text items and are read as text, so a leading zero as in
    // 01067 is kept.
    di->AddText(nullptr, QStringLiteral("Plz_von"), QStringLiteral("Plz von:"))->SetMaxLength(AdressFilterBreite::Plz);
    di->AddText(nullptr, QStringLiteral("Plz_bis"), QStringLiteral("Plz bis:"))->SetMaxLength(AdressFilterBreite::Plz);
    const QStringList bez{QStringLiteral("BEZEICHNUNG")};
    di->AddLookup(nullptr, QStringLiteral("lcFilterKategorie"), QStringLiteral("Kategorie"), ibFilterKategorie, nummer, bez);
    di->AddLookup(nullptr, QStringLiteral("lcFilterGruppe"), QStringLiteral("Gruppe"), ibFilterGruppen, nummer, bez);
    di->AddLookup(nullptr, QStringLiteral("lcFilterKennzeichnung"), QStringLiteral("Kennz."), ibFilterKennzeichnung,
                  nummer, bez);
    di->AddLookup(nullptr, QStringLiteral("lcFilterStatus"), QStringLiteral("Status"), ibFilterStatus, nummer, bez);
    // Has no data set behind it; oeffnen() fills the drop-down with the login names.
    di->AddDropDown(nullptr, QStringLiteral("lcFilterUsername"), QStringLiteral("Benutzer"))
        ->SetMaxLength(AdressFilterBreite::Benutzer);
    const QStringList name{QStringLiteral("NAME")};
    di->AddLookup(nullptr, QStringLiteral("LCAdressVertretung"), QStringLiteral("Vertretung"), ibVertretung, nummer,
                  name);
    di->AddLookup(nullptr, QStringLiteral("lcSuchTour"), QStringLiteral("Tour"), ibTouren, nummer, name);

    TInspectorItem* aktionen = di->AddGroup(nullptr, QStringLiteral("Aktionen"));
    // The tag of the kind of action is passed whole, because it does not follow one pattern:
    // actions end in "Aktionsart", reactions in "Art". The other five tags are formed from the
    // prefix.
    vorgangsGruppe(di->AddGroup(aktionen, QStringLiteral("mit")), QStringLiteral("Aktionen_mit_"),
                   QStringLiteral("Aktionen_mit_Aktionsart"), QStringLiteral("Aktionsart"), QStringLiteral("Datum vom"),
                   ibAktArt);
    vorgangsGruppe(di->AddGroup(aktionen, QStringLiteral("ohne")), QStringLiteral("Aktionen_ohne_"),
                   QStringLiteral("Aktionen_ohne_Aktionsart"), QStringLiteral("Aktionsart"),
                   QStringLiteral("Datum von"), ibAktArt);
    TInspectorItem* reaktionen = di->AddGroup(nullptr, QStringLiteral("Reaktionen"));
    vorgangsGruppe(di->AddGroup(reaktionen, QStringLiteral("mit")), QStringLiteral("Reaktionen_mit_"),
                   QStringLiteral("Reaktionen_mit_Art"), QStringLiteral("Reaktionsart"), QStringLiteral("Datum vom"),
                   ibReaArt);
    vorgangsGruppe(di->AddGroup(reaktionen, QStringLiteral("ohne")), QStringLiteral("Reaktionen_ohne_"),
                   QStringLiteral("Reaktionen_ohne_Art"), QStringLiteral("Reaktionsart"), QStringLiteral("Datum vom"),
                   ibReaArt);

    TInspectorItem* termine = di->AddGroup(nullptr, QStringLiteral("Termine"));
    // These two dates end up in aufgabenVon and aufgabenBis of the criteria, although tags and
    // captions speak of Termine.
    di->AddDate(termine, QStringLiteral("dateFilterTerminVon"), QStringLiteral("von"));
    di->AddDate(termine, QStringLiteral("dateFilterTerminBis"), QStringLiteral("bis"));

    TInspectorItem* doubletten = di->AddGroup(nullptr, QStringLiteral("Doubletten"));
    di->AddPickList(doubletten, QStringLiteral("Doubletten_Suchname"), QStringLiteral("Suchnamen"), kJaNein);
    di->AddPickList(doubletten, QStringLiteral("Doubletten_Namen"), QStringLiteral("Namen"), kJaNein);
}

// The six items of one actions or reactions group.
void TAdressStandardfilter::vorgangsGruppe(TInspectorItem* gruppe, const QString& praefix, const QString& artTag,
                                           const QString& artCaption, const QString& datumVonCaption,
                                           db::DataSet* arten)
{
    TDataInspector* di = diFilter;
    const QString nummer = QStringLiteral("NUMMER");
    // The prefix keeps the tags of the four groups apart: "Aktionen_mit_" gives
    // "Aktionen_mit_Datum_von", "Reaktionen_ohne_" gives "Reaktionen_ohne_Datum_von". The suffixes
    // used here are repeated in the lambda vorgang of kriterienFuellen().
    di->AddDate(gruppe, praefix + QStringLiteral("Datum_von"), datumVonCaption);
    di->AddDate(gruppe, praefix + QStringLiteral("Datum_bis"), QStringLiteral("Datum bis"));
    di->AddLookup(gruppe, artTag, artCaption, arten, nummer, {QStringLiteral("BEZEICH")});
    // The project and rating data sets are shared by the four groups, whereas the kinds differ
    // between actions and reactions and come in as a parameter.
    di->AddLookup(gruppe, praefix + QStringLiteral("Projekt"), QStringLiteral("Projekt"), m_projekte, nummer,
                  {QStringLiteral("BEZEICH")});
    di->AddLookup(gruppe, praefix + QStringLiteral("Wertung"), QStringLiteral("Wertung"), m_wertungen, nummer,
                  {QStringLiteral("TEXT")});
    di->AddPickList(gruppe, praefix + QStringLiteral("gemerkt"), QStringLiteral("gemerkt"), kJaNein);
}

// Can be called again with another connection or transaction, as each data set is closed before it
// is rebound.
void TAdressStandardfilter::oeffnen(db::Connection* verbindung, db::Transaction* transaktion,
                                    const QStringList& loginNamen)
{
    diFilter->Item(QStringLiteral("lcFilterUsername"))->SetDropDownValues(loginNamen);
    // The sum is a temporary list with ibFilter at its end; m_nachschlagen itself stays as it is,
    // so later refreshes still leave the buffer out.
    for (db::DataSet* dataSet : std::as_const(m_nachschlagen) + QList<db::DataSet*>{ibFilter}) {
        // Close, rebind, open: the select has to run on the new connection and transaction, so
        // both are set before open().
        dataSet->close();
        dataSet->setConnection(verbindung);
        dataSet->setTransaction(transaktion);
        dataSet->open();
    }
}

void TAdressStandardfilter::nachschlagenAktualisieren()
{
    for (db::DataSet* dataSet : std::as_const(m_nachschlagen)) {
        // Lookups that are not open are skipped, which makes a call before oeffnen() harmless.
        if (dataSet->isActive())
            dataSet->refresh();
    }
}

// Reads the items by tag in three ways: the edited text, the value as a number or the value as a
// date. The item found is used at once, so each tag here has to exist in itemsAnlegen() or
// vorgangsGruppe().
void TAdressStandardfilter::kriterienFuellen(AdressFilterKriterien& k) const
{
    auto item = [this](const QString& tag) { return diFilter->Item(tag); };
    auto text = [&](const QString& tag) { return item(tag)->EditText(); };
    // An item without a value yields 0, since QVariant::toInt() returns 0 for what it cannot
    // convert; 0 thus stands for "not chosen".
    auto nummer = [&](const QString& tag) { return item(tag)->Value().toInt(); };
    // An empty item and an unreadable date both yield an invalid QDate here. Only pruefen() tells
    // them apart, so it should run first.
    auto datum = [&](const QString& tag) { return item(tag)->Value().toDate(); };
    // Counterpart of vorgangsGruppe(): it collects the six items of one group, with the tag of the
    // kind again passed separately.
    auto vorgang = [&](const QString& praefix, const QString& artTag) {
        VorgangsKriterien v;
        v.datumVon = datum(praefix + QStringLiteral("Datum_von"));
        v.datumBis = datum(praefix + QStringLiteral("Datum_bis"));
        v.art = nummer(artTag);
        v.projekt = nummer(praefix + QStringLiteral("Projekt"));
        v.wertung = nummer(praefix + QStringLiteral("Wertung"));
        v.gemerkt = item(praefix + QStringLiteral("gemerkt"))->Value().toString();
        return v;
    };

    k.kundenNr = text(QStringLiteral("KundenNr"));
    k.suchname = text(QStringLiteral("Suchname"));
    k.suchnameVon = text(QStringLiteral("Suchname_von"));
    k.suchnameBis = text(QStringLiteral("Suchname_bis"));
    k.ansprechpartner = text(QStringLiteral("Ansprechpartner"));
    k.komTelefon = text(QStringLiteral("Kom_Telefon"));
    k.komFax = text(QStringLiteral("Kom_Fax"));
    k.komEMail = text(QStringLiteral("Kom_EMail"));
    k.komWebsite = text(QStringLiteral("Kom_Website"));
    k.land = item(QStringLiteral("lcFilterLand"))->Value().toString();
    k.region = nummer(QStringLiteral("lcFilterRegion"));
    k.plzVon = text(QStringLiteral("Plz_von"));
    k.plzBis = text(QStringLiteral("Plz_bis"));
    k.kategorie = nummer(QStringLiteral("lcFilterKategorie"));
    k.gruppe = nummer(QStringLiteral("lcFilterGruppe"));
    k.kennzeichnung = nummer(QStringLiteral("lcFilterKennzeichnung"));
    k.status = nummer(QStringLiteral("lcFilterStatus"));
    k.benutzer = text(QStringLiteral("lcFilterUsername"));
    k.vertretung = nummer(QStringLiteral("LCAdressVertretung"));
    k.tour = nummer(QStringLiteral("lcSuchTour"));
    k.aktionenMit = vorgang(QStringLiteral("Aktionen_mit_"), QStringLiteral("Aktionen_mit_Aktionsart"));
    k.aktionenOhne = vorgang(QStringLiteral("Aktionen_ohne_"), QStringLiteral("Aktionen_ohne_Aktionsart"));
    k.reaktionenMit = vorgang(QStringLiteral("Reaktionen_mit_"), QStringLiteral("Reaktionen_mit_Art"));
    k.reaktionenOhne = vorgang(QStringLiteral("Reaktionen_ohne_"), QStringLiteral("Reaktionen_ohne_Art"));
    k.aufgabenVon = datum(QStringLiteral("dateFilterTerminVon"));
    k.aufgabenBis = datum(QStringLiteral("dateFilterTerminBis"));
    k.doublettenSuchname = text(QStringLiteral("Doubletten_Suchname"));
    k.doublettenNamen = text(QStringLiteral("Doubletten_Namen"));
}

// Stops at the first date item that holds text but gives no valid date. The message names the item
// with the caption of its direct parent only: "Termine von" for the start date under "Termine",
// "mit Datum vom" for the one under "Aktionen", "mit".
QString TAdressStandardfilter::pruefen() const
{
    for (const TInspectorItem* item : diFilter->Items()) {
        if (item->GetKind() == TInspectorItem::Kind::Date && !item->IsEmpty() && !item->Value().toDate().isValid()) {
            const QString gruppe = item->Parent() ? item->Parent()->Caption() + QLatin1Char(' ') : QString();
            return ungueltigesDatum(item->EditText(), gruppe + item->Caption());
        }
    }
    return {};
}

// Values go first, then the buffer, then the look of the list; the search name becomes current
// last, so the user can type at once.
void TAdressStandardfilter::leeren()
{
    diFilter->ClearAll();
    // Until oeffnen() has run the buffer has no connection and cannot be reopened; then only the
    // items are reset.
    if (ibFilter->connection()) {
        ibFilter->close();
        ibFilter->open();
    }
    // Back to the first look: groups closed, the list at its top.
    for (TInspectorItem* item : diFilter->Items())
        item->SetExpanded(false);
    diFilter->scrollToTop();
    suchnameAktivieren();
}

void TAdressStandardfilter::suchnameAktivieren()
{
    diFilter->SetActiveItem(diFilter->Item(QStringLiteral("Suchname")));
}

} // namespace zv

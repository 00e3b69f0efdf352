/*
 * Turns the filter criteria of the address list into SQL with named parameters. The constructor
 * translates every criterion that is set into a condition of its own, with its text, its values
 * and a flag for separate checking, and settles the sort order last. From these stored conditions
 * liste joins the statement for the whole list with "and", while pruefungen makes one small
 * statement per flagged condition. gruppenFindenAdressen runs those small statements to find a
 * condition that matches no address at all. User input enters the SQL as parameters only, and
 * binden passes text and values to a query or dataset.
 */
#include "addresses/AdressFilter.h"

#include "database/DataSet.h"
#include "database/Query.h"

#include <QDateTime>
#include <QStringList>

namespace zv {

namespace {

// The list shows every column of ADRESS but the remark: reading a blob per
// row would cost more than the rest of the list.
const QString kListenKopf = QStringLiteral(
    "select A.NUMMER, A.SUCHNAME, A.NAME, A.BEZEICH, A.ABTEILUNG, A.STRASSE, A.LAND, A.PLZ, A.ORT, "
    "A.TELEFON, A.FAX, A.EMAIL, A.HOMEPAGE, A.KUNDENNR, A.TURNUSTAGE, A.ASPANSCHR, A.KATEGORIENR, "
    "A.GRUPPENR, A.KENNZEICHNUNGNR, A.STATUSNR, A.REGION, A.USERNAME, A.KONTAKT_MERKEN, "
    "A.KDNR_ALTEVERSION, A.OFFLINEDS from ADRESS A");
// A check only asks whether a matching address exists, so one row with one column is enough.
const QString kPruefKopf = QStringLiteral("select first 1 A.NUMMER from ADRESS A");

QVariant tagesbeginn(const QDate& tag)
{
    return QDateTime(tag, QTime(0, 0));
}

// Upper bound "up to the end of that day", compared with "<".
QVariant nachTagesende(const QDate& tag)
{
    // The end date 31 December becomes "before 1 January, 0:00", so an entry at 23:59:59 on the
    // last day is still found, whatever fraction of a second it carries.
    return QDateTime(tag.addDays(1), QTime(0, 0));
}

QString teilText(const QString& text)
{
    // Finds the text anywhere in the column. A "%" or "_" inside the text is not escaped and keeps
    // its meaning as a wildcard.
    return QLatin1Char('%') + text + QLatin1Char('%');
}

// The pattern of a "like": a parameter as wide as the column plus the two
// "%" (the filter's and one the user typed), so that a text as long as the
// column still runs instead of failing as too long for the column's type.
QString muster(const QString& parameter, int breite)
{
    // For the parameter SUCHNAME and a width of 30 this gives "cast(:SUCHNAME as varchar(32))".
    // The caller passes the name without the colon.
    return QStringLiteral("cast(:%1 as varchar(%2))").arg(parameter).arg(breite + 2);
}

bool gewaehlt(const QString& jaNein)
{
    // Blanks around the word and its case do not matter. Any other text, the empty one included,
    // counts as no.
    return jaNein.trimmed().compare(QLatin1String("Ja"), Qt::CaseInsensitive) == 0;
}

} // namespace

QString grossWie(const QString& spalte, const QString& parameter, int breite)
{
    // Both sides are converted to capitals, so "meier" also finds "Meier".
    return QStringLiteral("upper(%1) like upper(%2)").arg(spalte, muster(parameter, breite));
}

const QString AdressFilter::kKeineAdressen = QStringLiteral("keine Adressen mit Filterbedingungen gefunden !");

QString ungueltigesDatum(const QString& text, const QString& feld)
{
    return QStringLiteral("\"%1\" ist kein gültiges Datum (%2).").arg(text, feld);
}

bool VorgangsKriterien::gesetzt() const
{
    // Numbers of 0 or less and invalid dates mean "not chosen". vorgaenge adds no condition for a
    // group in which nothing is set.
    return datumVon.isValid() || datumBis.isValid() || art > 0 || projekt > 0 || wertung > 0 || !gemerkt.isEmpty();
}

void FilterAnweisung::binden(db::Query& query) const
{
    // The statement goes in before its values, because the parameter names belong to it.
    query.setSql(sql);
    for (const auto& [name, wert] : parameter)
        query.setParam(name, wert);
}

void FilterAnweisung::binden(db::DataSet& dataSet) const
{
    dataSet.setSelectSql(sql);
    for (const auto& [name, wert] : parameter)
        dataSet.setParam(name, wert);
}

AdressFilter::Bedingung& AdressFilter::neu(const QString& sql, bool pruefen)
{
    // The returned reference points into the vector and is valid only until the next condition is
    // added. Callers therefore append their parameter in the same expression and do not keep it.
    m_bedingungen.append(Bedingung{sql, {}, pruefen});
    return m_bedingungen.last();
}

AdressFilter::AdressFilter(const AdressFilterKriterien& k)
{
    // "Mei" becomes "Mei%" and finds "Meier". In an exact search nothing is added, so "like" only
    // accepts the whole text, unless the user typed a wildcard.
    const QString w = k.exakteSuche ? QString() : QStringLiteral("%");

    // Quick filter
    if (!k.schnellSuchname.isEmpty())
        neu(grossWie(QStringLiteral("A.SUCHNAME"), QStringLiteral("SCHNELL_SUCHNAME"), AdressFilterBreite::Suchname))
            .parameter.append({QStringLiteral("SCHNELL_SUCHNAME"), k.schnellSuchname + w});
    if (k.nurGemerkte)
        neu(QStringLiteral("A.KONTAKT_MERKEN = 'J'"));
    if (!k.zustaendig.isEmpty())
        neu(QStringLiteral("A.USERNAME = :ZUSTAENDIG")).parameter.append({QStringLiteral("ZUSTAENDIG"), k.zustaendig});

    // Standard filter: columns of the address itself
    if (!k.kundenNr.isEmpty())
        neu(QStringLiteral("A.KUNDENNR like ") + muster(QStringLiteral("KUNDENNR"), AdressFilterBreite::KundenNr))
            .parameter.append({QStringLiteral("KUNDENNR"), k.kundenNr + w});
    if (!k.suchname.isEmpty())
        neu(grossWie(QStringLiteral("A.SUCHNAME"), QStringLiteral("SUCHNAME"), AdressFilterBreite::Suchname))
            .parameter.append({QStringLiteral("SUCHNAME"), k.suchname + w});
    if (!k.suchnameVon.isEmpty())
        neu(QStringLiteral("A.SUCHNAME >= :SUCHNAME_VON")).parameter.append({QStringLiteral("SUCHNAME_VON"), k.suchnameVon});
    // The bound compares whole texts: "M" as the upper limit still admits "M" but no longer
    // "Meier", which sorts after it.
    if (!k.suchnameBis.isEmpty())
        neu(QStringLiteral("A.SUCHNAME <= :SUCHNAME_BIS")).parameter.append({QStringLiteral("SUCHNAME_BIS"), k.suchnameBis});
    // A contact person is searched by any part of the name, and the exact search does not change
    // that. The subquery only tests for existence, so an address with several matching persons
    // still appears once.
    if (!k.ansprechpartner.isEmpty())
        neu(QStringLiteral("exists (select 1 from ANSPRECH P where P.ADRESSNR = A.NUMMER and %1)")
                .arg(grossWie(QStringLiteral("P.NAME"), QStringLiteral("ANSPRECHPARTNER"), AdressFilterBreite::Ansprechpartner)),
            true)
            .parameter.append({QStringLiteral("ANSPRECHPARTNER"), teilText(k.ansprechpartner)});

    // Communication: the address's own numbers, or (without a website text)
    // those of one of its contact persons. Never checked for emptiness.
    const QString tel = k.komTelefon.trimmed();
    const QString fax = k.komFax.trimmed();
    const QString mail = k.komEMail.trimmed();
    const QString web = k.komWebsite.trimmed();
    // These texts are trimmed first, so a field holding only blanks adds no condition.
    if (!tel.isEmpty() || !fax.isEmpty() || !mail.isEmpty() || !web.isEmpty()) {
        QStringList eigene;
        QStringList kontakt;
        Bedingung b;
        if (!tel.isEmpty()) {
            const QString p = QStringLiteral("KOM_TELEFON");
            const int n = AdressFilterBreite::Telefon;
            eigene << grossWie(QStringLiteral("A.TELEFON"), p, n);
            // A contact person has two telephone columns and either may match. The parameter is
            // used in all three places but is appended once, since it is bound by name.
            kontakt << QStringLiteral("(%1 or %2)").arg(grossWie(QStringLiteral("P.TELEFON"), p, n),
                                                        grossWie(QStringLiteral("P.MOBILTEL"), p, n));
            b.parameter.append({p, teilText(tel)});
        }
        if (!fax.isEmpty()) {
            const QString p = QStringLiteral("KOM_FAX");
            eigene << grossWie(QStringLiteral("A.FAX"), p, AdressFilterBreite::Fax);
            kontakt << grossWie(QStringLiteral("P.FAX"), p, AdressFilterBreite::Fax);
            b.parameter.append({p, teilText(fax)});
        }
        if (!mail.isEmpty()) {
            const QString p = QStringLiteral("KOM_EMAIL");
            eigene << grossWie(QStringLiteral("A.EMAIL"), p, AdressFilterBreite::EMail);
            kontakt << grossWie(QStringLiteral("P.EMAIL"), p, AdressFilterBreite::EMail);
            b.parameter.append({p, teilText(mail)});
        }
        if (!web.isEmpty()) {
            eigene << grossWie(QStringLiteral("A.HOMEPAGE"), QStringLiteral("KOM_WEBSITE"), AdressFilterBreite::Website);
            b.parameter.append({QStringLiteral("KOM_WEBSITE"), teilText(web)});
        }
        // All given texts must match in one place: either all on the address itself or all on the
        // same contact person. A telephone number found only on the address and an e-mail found
        // only on a person do not add up to a match.
        b.sql = QLatin1Char('(') + eigene.join(QStringLiteral(" and ")) + QLatin1Char(')');
        // The website is compared with the address only. As all texts must match in one place, a
        // contact person can no longer satisfy the condition and that branch is left out.
        if (web.isEmpty())
            b.sql = QStringLiteral("(%1 or exists (select 1 from ANSPRECH P where P.ADRESSNR = A.NUMMER and %2))")
                        .arg(b.sql, kontakt.join(QStringLiteral(" and ")));
        m_bedingungen.append(b);
    }

    if (!k.land.isEmpty())
        neu(QStringLiteral("A.LAND = :LAND")).parameter.append({QStringLiteral("LAND"), k.land});
    if (k.region > 0)
        neu(QStringLiteral("A.REGION = :REGION")).parameter.append({QStringLiteral("REGION"), k.region});
    if (!k.plzVon.isEmpty())
        neu(QStringLiteral("A.PLZ >= :PLZ_VON")).parameter.append({QStringLiteral("PLZ_VON"), k.plzVon});
    if (!k.plzBis.isEmpty())
        neu(QStringLiteral("A.PLZ <= :PLZ_BIS")).parameter.append({QStringLiteral("PLZ_BIS"), k.plzBis});
    if (k.kategorie > 0)
        neu(QStringLiteral("A.KATEGORIENR = :KATEGORIE")).parameter.append({QStringLiteral("KATEGORIE"), k.kategorie});
    if (k.gruppe > 0)
        neu(QStringLiteral("A.GRUPPENR = :GRUPPE")).parameter.append({QStringLiteral("GRUPPE"), k.gruppe});
    if (k.kennzeichnung > 0)
        neu(QStringLiteral("A.KENNZEICHNUNGNR = :KENNZEICHNUNG"))
            .parameter.append({QStringLiteral("KENNZEICHNUNG"), k.kennzeichnung});
    if (k.status > 0)
        neu(QStringLiteral("A.STATUSNR = :STATUS")).parameter.append({QStringLiteral("STATUS"), k.status});
    // Here no "%" is added, whether the search is exact or not: a part of the user name matches
    // only if the wildcard was typed.
    if (!k.benutzer.isEmpty())
        neu(QStringLiteral("A.USERNAME like ") + muster(QStringLiteral("BENUTZER"), AdressFilterBreite::Benutzer))
            .parameter.append({QStringLiteral("BENUTZER"), k.benutzer});

    // Criteria on other tables
    if (k.vertretung > 0)
        neu(QStringLiteral("exists (select 1 from ADRVERT V where V.ADRESSNR = A.NUMMER and V.VERTNR = :VERTRETUNG)"),
            true)
            .parameter.append({QStringLiteral("VERTRETUNG"), k.vertretung});
    if (k.tour > 0)
        neu(QStringLiteral("exists (select 1 from TOURADR T where T.ADRESSNR = A.NUMMER and T.TOURNR = :TOUR)"), true)
            .parameter.append({QStringLiteral("TOUR"), k.tour});
    // The four groups can stand in one statement together. Their prefixes keep the parameters
    // apart, for example AM_ART and AO_ART, which would otherwise overwrite each other.
    vorgaenge(k.aktionenMit, false, false, QStringLiteral("AM_"));
    vorgaenge(k.aktionenOhne, false, true, QStringLiteral("AO_"));
    vorgaenge(k.reaktionenMit, true, false, QStringLiteral("RM_"));
    vorgaenge(k.reaktionenOhne, true, true, QStringLiteral("RO_"));
    aufgaben(k);

    // Duplicates: only "Ja" switches the search on; names win over search names.
    const bool namen = gewaehlt(k.doublettenNamen);
    // The comparison of NUMMER keeps an address from being its own duplicate. Addresses whose name
    // is null are never found, because null equals nothing in SQL, not even another null.
    if (namen || gewaehlt(k.doublettenSuchname))
        neu(namen ? QStringLiteral("exists (select 1 from ADRESS D where D.NAME = A.NAME and D.NUMMER <> A.NUMMER)")
                  : QStringLiteral("exists (select 1 from ADRESS D where D.SUCHNAME = A.SUCHNAME and D.NUMMER <> A.NUMMER)"),
            true);

    // Must follow all conditions, since the order by search name depends on whether there are any.
    // Every order contains A.NUMMER as its last key, so addresses with equal names always come in
    // the same sequence.
    switch (k.sortierung) {
    case AdressSortierung::Keine:
        m_ordnung = QStringLiteral(" order by A.NUMMER");
        break;
    case AdressSortierung::Suchname:
        // The whole list walks the index in this order and its first rows
        // come at once. A filtered list is found faster by reading the
        // table and sorting the matches: "+ 0" keeps the order but keeps the
        // engine from walking the index.
        m_ordnung = m_bedingungen.isEmpty() ? QStringLiteral(" order by A.SUCHNAME, A.NUMMER")
                                            : QStringLiteral(" order by A.SUCHNAME, A.NUMMER + 0");
        break;
    case AdressSortierung::Name:
        m_ordnung = QStringLiteral(" order by A.NAME, A.BEZEICH, A.NUMMER");
        break;
    case AdressSortierung::PlzOrt:
        m_ordnung = QStringLiteral(" order by A.PLZ, A.ORT, A.NUMMER");
        break;
    }
}

// An actions or reactions group: "mit" needs one row that meets every set
// condition, "ohne" admits the addresses that have no such row.
void AdressFilter::vorgaenge(const VorgangsKriterien& k, bool reaktionen, bool ohne, const QString& praefix)
{
    // A group with nothing set must add nothing: "ohne" would otherwise drop every address that
    // has any action at all.
    if (!k.gesetzt())
        return;
    Bedingung b;
    b.pruefen = true;
    // "+ 0": the placeholder rows are skipped without the key's index, which the
    // optimizer would otherwise walk over its whole range for every address.
    QStringList teile{QStringLiteral("X.ADRESSNR = A.NUMMER"), QStringLiteral("X.NUMMER + 0 > 0")};
    // Adds one partial condition together with its value. With the prefix "AM_" and the name "VON"
    // the text becomes "X.DATUM >= :AM_VON" and the value is stored under the same name, so the
    // two cannot drift apart.
    auto wert = [&](const QString& bedingung, const QString& name, const QVariant& v) {
        teile << bedingung.arg(praefix + name);
        b.parameter.append({praefix + name, v});
    };
    if (k.art > 0)
        wert(reaktionen ? QStringLiteral("X.REAARTNR = :%1") : QStringLiteral("X.AKTARTNR = :%1"), QStringLiteral("ART"),
             k.art);
    if (k.datumVon.isValid())
        wert(QStringLiteral("X.DATUM >= :%1"), QStringLiteral("VON"), tagesbeginn(k.datumVon));
    if (k.datumBis.isValid())
        wert(QStringLiteral("X.DATUM < :%1"), QStringLiteral("BIS"), nachTagesende(k.datumBis));
    if (k.projekt > 0)
        wert(QStringLiteral("X.PROJEKT = :%1"), QStringLiteral("PROJEKT"), k.projekt);
    if (k.wertung > 0)
        wert(QStringLiteral("X.WERTUNGNR = :%1"), QStringLiteral("WERTUNG"), k.wertung);
    // Three cases: empty adds nothing, "J" wants the marked rows, any other text the unmarked
    // ones. coalesce counts a null as unmarked; compared directly, null <> 'J' would be unknown
    // and the row would be lost.
    if (k.gemerkt == QLatin1String("J"))
        teile << QStringLiteral("X.ANTWORT = 'J'");
    else if (!k.gemerkt.isEmpty())
        teile << QStringLiteral("coalesce(X.ANTWORT, 'N') <> 'J'");
    // All parts apply to the same row X. With type 3 and project 5, "ohne" excludes only an
    // address that has a row with both; one with type 3 in project 7 stays in the list.
    b.sql = QStringLiteral("%1exists (select 1 from %2 X where %3)")
                .arg(ohne ? QStringLiteral("not ") : QString(),
                     reaktionen ? QStringLiteral("REAKTION") : QStringLiteral("AKTION"),
                     teile.join(QStringLiteral(" and ")));
    m_bedingungen.append(b);
}

// Tasks by date: the standard filter's dates count tasks in any state, the
// quick filter's only open ones; when both are set one task must meet both.
void AdressFilter::aufgaben(const AdressFilterKriterien& k)
{
    // One valid date of the quick filter is enough to limit the search to open tasks. Without any
    // of the four dates there is no condition on tasks.
    const bool schnell = k.terminVon.isValid() || k.terminBis.isValid();
    if (!schnell && !k.aufgabenVon.isValid() && !k.aufgabenBis.isValid())
        return;
    Bedingung b;
    b.pruefen = true;
    QStringList teile{QStringLiteral("T.ADRESSNR = A.NUMMER")};
    // Unlike the action groups this needs no prefix, because the condition occurs at most once in
    // a statement and its four names differ.
    auto datum = [&](const QString& bedingung, const QString& name, const QVariant& v) {
        teile << bedingung.arg(name);
        b.parameter.append({name, v});
    };
    if (k.aufgabenVon.isValid())
        datum(QStringLiteral("T.TERMIN >= :%1"), QStringLiteral("AUFGABEN_VON"), tagesbeginn(k.aufgabenVon));
    if (k.aufgabenBis.isValid())
        datum(QStringLiteral("T.TERMIN < :%1"), QStringLiteral("AUFGABEN_BIS"), nachTagesende(k.aufgabenBis));
    if (k.terminVon.isValid())
        datum(QStringLiteral("T.TERMIN >= :%1"), QStringLiteral("TERMIN_VON"), tagesbeginn(k.terminVon));
    if (k.terminBis.isValid())
        datum(QStringLiteral("T.TERMIN < :%1"), QStringLiteral("TERMIN_BIS"), nachTagesende(k.terminBis));
    // Applies to the one task that has to meet all dates, so with both filters set the standard
    // filter's dates are limited to open tasks too.
    if (schnell)
        teile << QStringLiteral("T.ERLEDIGT = 'N'");
    b.sql = QStringLiteral("exists (select 1 from AUFGABEN T where %1)").arg(teile.join(QStringLiteral(" and ")));
    m_bedingungen.append(b);
}

FilterAnweisung AdressFilter::anweisung(const QString& kopf, const QVector<const Bedingung*>& bedingungen,
                                         const QString& schluss) const
{
    FilterAnweisung a;
    // This part is always present, so the "where" is valid even without any condition. It also
    // keeps addresses numbered 0 or below out of the list and out of the checks.
    QStringList teile{QStringLiteral("A.NUMMER > 0")};
    for (const Bedingung* b : bedingungen) {
        teile << b->sql;
        // The values are collected in the same loop as the texts, so a statement carries just the
        // parameters that occur in it.
        a.parameter += b->parameter;
    }
    a.sql = kopf + QStringLiteral(" where ") + teile.join(QStringLiteral(" and ")) + schluss;
    return a;
}

FilterAnweisung AdressFilter::liste() const
{
    // Pointers to the stored conditions avoid copying them. They are used only within this call,
    // during which the vector does not change.
    QVector<const Bedingung*> alle;
    for (const Bedingung& b : m_bedingungen)
        alle.append(&b);
    return anweisung(kListenKopf, alle, m_ordnung);
}

QVector<FilterAnweisung> AdressFilter::pruefungen() const
{
    // Each flagged condition gets a statement of its own, without the others and without an order,
    // so an empty result can be traced to that one condition.
    QVector<FilterAnweisung> ergebnis;
    for (const Bedingung& b : m_bedingungen) {
        if (b.pruefen)
            ergebnis.append(anweisung(kPruefKopf, {&b}, QString()));
    }
    return ergebnis;
}

bool AdressFilter::gruppenFindenAdressen(db::Connection& verbindung, db::Transaction& transaktion) const
{
    // Stops at the first condition that matches no address. True does not promise a filled list:
    // tour 4 and representation 2 may each have addresses but none in common. Without flagged
    // conditions the result is true and no query is run.
    for (const FilterAnweisung& p : pruefungen()) {
        db::Query q(&verbindung, &transaktion);
        p.binden(q);
        q.exec();
        const bool gefunden = q.next();
        // Closed before the result is evaluated, so the query is finished on both ways out.
        q.close();
        if (!gefunden)
            return false;
    }
    return true;
}

} // namespace zv

#include "umsatz/UmsatzAbfrage.h"

#include "database/DataSet.h"
#include "database/Query.h"

namespace zv::umsatz {

namespace {

struct Teile
{
    QString joins;
    QStringList bedingungen;
    QList<QPair<QString, QVariant>> parameter;
};

// Joins and conditions that the list, the total and every grouping share.
Teile filterTeile(const UmsatzFilter& f)
{
    Teile t;
    t.joins = QStringLiteral(" from UMSATZ U left outer join ADRESS A on A.NUMMER = U.ADRESSNR");
    auto bedingung = [&t](const QString& text, const QString& name, const QVariant& wert) {
        t.bedingungen << text;
        t.parameter.append({name, wert});
    };
    if (f.artikelGruppe != 0) {
        t.joins += QStringLiteral(" left outer join ARTIKEL T on T.NUMMER = U.ARTIKELNR");
        bedingung(QStringLiteral("T.ARTIKELGRUPPE = :ARTGRUPPE"), QStringLiteral("ARTGRUPPE"), f.artikelGruppe);
    }
    if (f.von.isValid())
        bedingung(QStringLiteral("U.DATUM >= :VON"), QStringLiteral("VON"), f.von.startOfDay());
    // "bis" takes in the whole day: every line before the next midnight.
    if (f.bis.isValid())
        bedingung(QStringLiteral("U.DATUM < :BIS"), QStringLiteral("BIS"), f.bis.addDays(1).startOfDay());
    if (f.vertNr != 0)
        bedingung(QStringLiteral("U.VERTNR = :VERTNR"), QStringLiteral("VERTNR"), f.vertNr);
    if (f.adressNr != 0)
        bedingung(QStringLiteral("U.ADRESSNR = :ADRESSNR"), QStringLiteral("ADRESSNR"), f.adressNr);
    if (f.artikelNr != 0)
        bedingung(QStringLiteral("U.ARTIKELNR = :ARTIKELNR"), QStringLiteral("ARTIKELNR"), f.artikelNr);
    if (f.region != 0)
        bedingung(QStringLiteral("A.REGION = :REGION"), QStringLiteral("REGION"), f.region);
    if (!f.land.isEmpty())
        // Wider than the column, so that a longer text finds nothing instead of failing.
        bedingung(QStringLiteral("A.LAND = cast(:LAND as varchar(40))"), QStringLiteral("LAND"), f.land);
    return t;
}

QString wo(const Teile& t)
{
    return t.bedingungen.isEmpty() ? QString() : QStringLiteral(" where ") + t.bedingungen.join(QStringLiteral(" and "));
}

} // namespace

void UmsatzAbfrage::binden(db::Query& query) const
{
    for (const auto& [name, wert] : parameter)
        query.setParam(name, wert);
}

void UmsatzAbfrage::binden(db::DataSet& dataSet) const
{
    for (const auto& [name, wert] : parameter)
        dataSet.setParam(name, wert);
}

QString sortierSpalte(const QString& wert)
{
    static const QHash<QString, QString> spalten{
        {QStringLiteral("DATUM"), QStringLiteral("U.DATUM")},
        {QStringLiteral("RECHNR"), QStringLiteral("U.RECHNR")},
        {QStringLiteral("VERTNR"), QStringLiteral("U.VERTNR")},
        // The customer number copied into the line.
        {QStringLiteral("KDNR"), QStringLiteral("U.KUNDENNR")},
        {QStringLiteral("ARTIKELNR"), QStringLiteral("U.ARTIKELNR")},
        {QStringLiteral("MENGE"), QStringLiteral("U.MENGE")},
        {QStringLiteral("UMSATZ"), QStringLiteral("U.UMSATZ")},
        {QStringLiteral("PROVISION"), QStringLiteral("U.PROVISION")},
    };
    return spalten.value(wert.trimmed().toUpper());
}

UmsatzAbfrage listenAbfrage(const UmsatzFilter& filter)
{
    const Teile t = filterTeile(filter);
    QStringList ordnung;
    for (const QString& wert : filter.sortierung) {
        const QString spalte = sortierSpalte(wert);
        if (!spalte.isEmpty() && !ordnung.contains(spalte))
            ordnung << spalte;
    }
    if (ordnung.isEmpty())
        ordnung << QStringLiteral("U.DATUM");
    // The key last, so that equal sort values keep one order.
    ordnung << QStringLiteral("U.NUMMER");
    return {QStringLiteral("select U.*") + t.joins + wo(t) + QStringLiteral(" order by ") + ordnung.join(QStringLiteral(", ")),
            t.parameter};
}

UmsatzAbfrage summenAbfrage(const UmsatzFilter& filter)
{
    const Teile t = filterTeile(filter);
    return {QStringLiteral("select count(*) as ANZAHL, sum(U.UMSATZ) as GESAMT") + t.joins + wo(t), t.parameter};
}

UmsatzAbfrage gruppenAbfrage(const UmsatzFilter& filter, Gruppierung gruppierung)
{
    Teile t = filterTeile(filter);
    QString schluessel1, schluessel2 = QStringLiteral("cast(null as integer)"), bezeichnung = QStringLiteral("cast(null as varchar(60))");
    switch (gruppierung) {
    case Gruppierung::Jahr:
        schluessel1 = QStringLiteral("extract(year from U.DATUM)");
        break;
    case Gruppierung::Monat:
        schluessel1 = QStringLiteral("extract(year from U.DATUM)");
        schluessel2 = QStringLiteral("extract(month from U.DATUM)");
        break;
    case Gruppierung::Vertretung:
        t.joins += QStringLiteral(" left outer join VERTFIRM V on V.NUMMER = U.VERTNR");
        schluessel1 = QStringLiteral("U.VERTNR");
        bezeichnung = QStringLiteral("max(V.NAME)");
        break;
    case Gruppierung::Kunde:
        schluessel1 = QStringLiteral("U.ADRESSNR");
        bezeichnung = QStringLiteral("max(A.SUCHNAME)");
        break;
    case Gruppierung::ArtGruppe:
        t.joins += QStringLiteral(" inner join ARTIKEL R on R.NUMMER = U.ARTIKELNR"
                                  " left outer join ARTGRUPPE G on G.NUMMER = R.ARTIKELGRUPPE");
        schluessel1 = QStringLiteral("R.ARTIKELGRUPPE");
        bezeichnung = QStringLiteral("max(G.BEZEICH)");
        break;
    case Gruppierung::Artikel:
        t.joins += QStringLiteral(" left outer join ARTIKEL R on R.NUMMER = U.ARTIKELNR");
        schluessel1 = QStringLiteral("U.ARTIKELNR");
        bezeichnung = QStringLiteral("max(R.BEZEICH)");
        break;
    }
    const bool zwei = gruppierung == Gruppierung::Monat;
    const QString gruppe = zwei ? schluessel1 + QStringLiteral(", ") + schluessel2 : schluessel1;
    const QString ordnung = zwei ? schluessel1 + QStringLiteral(" nulls last, ") + schluessel2 : schluessel1 + QStringLiteral(" nulls last");
    return {QStringLiteral("select ") + schluessel1 + QStringLiteral(" as SCHLUESSEL1, ") + schluessel2
                + QStringLiteral(" as SCHLUESSEL2, ") + bezeichnung + QStringLiteral(" as BEZEICHNUNG, sum(U.UMSATZ) as GESAMT")
                + t.joins + wo(t) + QStringLiteral(" group by ") + gruppe + QStringLiteral(" order by ") + ordnung,
            t.parameter};
}

} // namespace zv::umsatz

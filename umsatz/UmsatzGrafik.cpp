#include "umsatz/UmsatzGrafik.h"

#include "database/DatabaseError.h"
#include "database/Query.h"
#include "database/Zeichen.h"

namespace zv::umsatz {

namespace {

constexpr int kBeschriftungLaenge = 15;

struct Art
{
    int punkteProSeite;
    const char* titelWort;
    const char* fehlerText;
};

Art art(Gruppierung g)
{
    switch (g) {
    case Gruppierung::Jahr:
        return {12, "", "Fehler bei der Gruppierung nach Jahr!"};
    case Gruppierung::Monat:
        return {12, "", "Fehler bei der Gruppierung nach Monat!"};
    case Gruppierung::Vertretung:
        return {7, "Vertretungen ", "Fehler bei der Gruppierung nach Vertretungen!"};
    case Gruppierung::Kunde:
        return {6, "Kunden ", "Fehler bei der Gruppierung nach Kunden!"};
    case Gruppierung::ArtGruppe:
        return {7, "Artikelgruppen ", "Fehler bei der Gruppierung nach Artikel-Gruppen!"};
    case Gruppierung::Artikel:
        return {7, "Artikel ", "Fehler bei der Gruppierung nach Artikeln!"};
    }
    return {12, "", ""};
}

QString beschriftung(Gruppierung g, const QVariant& s1, const QVariant& s2, const QVariant& bezeichnung)
{
    const bool ohneSchluessel = s1.isNull();
    switch (g) {
    case Gruppierung::Jahr:
        return ohneSchluessel ? QStringLiteral("ohne") : QString::number(s1.toInt());
    case Gruppierung::Monat:
        return ohneSchluessel ? QStringLiteral("ohne")
                              : QStringLiteral("%1/%2").arg(s2.toInt()).arg(s1.toInt() % 100, 2, 10, QLatin1Char('0'));
    case Gruppierung::Vertretung:
    case Gruppierung::Artikel:
        // A line without firm or article is labelled as such, not like the bar before.
        return bezeichnung.isNull() ? QStringLiteral("ohne") : db::zeichenKuerzen(bezeichnung.toString(), kBeschriftungLaenge);
    case Gruppierung::Kunde:
    case Gruppierung::ArtGruppe:
        return db::zeichenKuerzen(bezeichnung.toString(), kBeschriftungLaenge);
    }
    return {};
}

} // namespace

GrafikDaten grafikDaten(db::Connection* connection, db::Transaction* transaction, const UmsatzFilter& filter,
                        Gruppierung gruppierung)
{
    const Art a = art(gruppierung);
    GrafikDaten daten;
    daten.punkteProSeite = a.punkteProSeite;
    daten.titelWort = QString::fromUtf8(a.titelWort);
    const bool zeitraum = gruppierung == Gruppierung::Jahr || gruppierung == Gruppierung::Monat;
    try {
        const UmsatzAbfrage abfrage = gruppenAbfrage(filter, gruppierung);
        db::Query q(connection, transaction);
        q.setSql(abfrage.sql);
        abfrage.binden(q);
        q.exec();
        while (q.next()) {
            const QVariant v = q.value(QStringLiteral("GESAMT"));
            const db::Decimal wert = v.isNull() ? db::Decimal{} : v.value<db::Decimal>();
            const auto gesamt = daten.gesamt.plus(wert);
            if (!gesamt)
                throw db::DatabaseError(QStringLiteral("Die Summe der Umsätze ist zu groß."));
            daten.gesamt = *gesamt;
            daten.balken.append({beschriftung(gruppierung, q.value(QStringLiteral("SCHLUESSEL1")),
                                              q.value(QStringLiteral("SCHLUESSEL2")), q.value(QStringLiteral("BEZEICHNUNG"))),
                                 wert});
        }
        // The last period only gets a bar when it sums to something.
        if (zeitraum && !daten.balken.isEmpty() && daten.balken.last().wert == db::Decimal{})
            daten.balken.removeLast();
    } catch (const db::DatabaseError& e) {
        daten.fehlerText = QString::fromUtf8(a.fehlerText);
        daten.fehlerDetail = e.message();
    }
    return daten;
}

QStringList grafikTitel(const GrafikDaten& daten, const UmsatzFilter& filter, const QString& firmenName)
{
    QString zeile2 = daten.titelWort;
    if (filter.von.isValid())
        zeile2 += QStringLiteral("ab ") + filter.von.toString(QStringLiteral("dd.MM.yyyy"));
    if (filter.bis.isValid())
        zeile2 += QStringLiteral(" bis ") + filter.bis.toString(QStringLiteral("dd.MM.yyyy"));
    zeile2 += QStringLiteral(", gesamt:") + daten.gesamt.formatted(QStringLiteral("#,##0.00"));
    QStringList titel{QStringLiteral("Umsätze "), zeile2};
    if (filter.vertNr != 0)
        titel << QStringLiteral("Vertretung: ") + firmenName;
    return titel;
}

} // namespace zv::umsatz

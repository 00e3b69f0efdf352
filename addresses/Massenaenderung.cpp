// The selection list's condition and the bulk runs over it.

#include "addresses/Massenaenderung.h"

#include "database/Connection.h"
#include "database/Query.h"
#include "database/Transaction.h"

#include <QSet>

#include <utility>

namespace zv {

namespace {

// The parameter's name stands both in the condition's text and in its value list, and the two must
// agree.
const QString kUserNr = QStringLiteral("AUSWAHL_USERNR");

// Runs one statement with the list's values and its own; rows affected.
qint64 ausfuehren(db::Query& q, const QString& sql, const AuswahlBedingung& b,
                  const QList<QPair<QString, QVariant>>& eigene = {})
{
    // The statement contains the condition's text, so both sets of values must be bound before
    // exec. The callers give their own parameters the prefixes NEU_, A_, T_ or L_, which keeps
    // them apart from the condition's.
    q.setSql(sql);
    b.binden(q);
    for (const auto& [name, wert] : eigene)
        q.setParam(name, wert);
    q.exec();
    return q.rowsAffected();
}

// Stores an empty text as null.
QVariant oderNull(const QString& text)
{
    return text.isEmpty() ? QVariant() : QVariant(text);
}

} // namespace

// Builds text for statements that name ADRESSEN as L. With contact person Mit, mail Ohne and
// sorting PlzOrt, the condition is "L.USERNR = :AUSWAHL_USERNR and L.ASPANSCHRNAME <> '' and
// L.EMAIL is null" and the order "L.PLZ, L.ORT, L.NUMMER". The comparison with '' also drops null,
// because SQL does not count a comparison with null as true.
AuswahlBedingung auswahlBedingung(int userNr, AspKriterium asp, EMailKriterium email, Sortierung sort)
{
    AuswahlBedingung b;
    b.where = QStringLiteral("L.USERNR = :") + kUserNr;
    b.parameter.append({kUserNr, userNr});
    if (asp == AspKriterium::Mit)
        b.where += QStringLiteral(" and L.ASPANSCHRNAME <> ''");
    else if (asp == AspKriterium::Ohne)
        b.where += QStringLiteral(" and L.ASPANSCHRNAME is null");
    if (email == EMailKriterium::Mit)
        b.where += QStringLiteral(" and L.EMAIL <> ''");
    else if (email == EMailKriterium::Ohne)
        b.where += QStringLiteral(" and L.EMAIL is null");
    // The row number last, so equal keys keep the order they were added in.
    switch (sort) {
    case Sortierung::Suchname: b.order = QStringLiteral("L.SUCHNAME, L.NUMMER"); break;
    case Sortierung::Name: b.order = QStringLiteral("L.NAME, L.NUMMER"); break;
    case Sortierung::PlzOrt: b.order = QStringLiteral("L.PLZ, L.ORT, L.NUMMER"); break;
    case Sortierung::Keine: b.order = QStringLiteral("L.NUMMER"); break;
    }
    return b;
}

// The order must not be empty here, as "order by" is always written; auswahlBedingung fills it for
// each sorting.
QString auswahlSql(const AuswahlBedingung& b)
{
    return QStringLiteral("select L.* from ADRESSEN L where %1 order by %2").arg(b.where, b.order);
}

Massenlauf::Massenlauf(db::Connection& verbindung, AuswahlBedingung bedingung)
    : m_verbindung(verbindung)
    , m_bedingung(std::move(bedingung))
{
}

// Changes the addresses behind the list, not the list rows. An unset optional leaves its column
// alone, while a null or empty text clears it. With only region "" given, the statement sets
// "REGION = :NEU_REGION" and binds null. Returns the number of addresses changed, 0 without
// touching the database when no field is set.
int Massenlauf::aendern(const AdressAenderung& a) const
{
    QStringList setzen;
    QList<QPair<QString, QVariant>> werte;
    const auto feld = [&](const std::optional<QVariant>& wert, const char* spalte) {
        if (!wert)
            return;
        const QString name = QStringLiteral("NEU_") + QLatin1String(spalte);
        setzen << QStringLiteral("%1 = :%2").arg(QLatin1String(spalte), name);
        const bool leer = wert->isNull() || (wert->typeId() == QMetaType::QString && wert->toString().isEmpty());
        werte.append({name, leer ? QVariant() : *wert});
    };
    feld(a.kategorie, "KATEGORIENR");
    feld(a.gruppe, "GRUPPENR");
    feld(a.region, "REGION");
    feld(a.username, "USERNAME");
    if (setzen.isEmpty())
        return 0;
    db::Transaction t(&m_verbindung);
    db::TransactionGuard schutz(t);
    db::Query q(&m_verbindung, &t);
    // The exists test touches an address once even if several list rows point to it, so the count
    // is of addresses and not of rows.
    const qint64 n = ausfuehren(q,
                                QStringLiteral("update ADRESS D set %1 where exists "
                                               "(select 1 from ADRESSEN L where L.ADRESSNR = D.NUMMER and %2)")
                                    .arg(setzen.join(QStringLiteral(", ")), m_bedingung.where),
                                m_bedingung, werte);
    schutz.commit();
    return int(n);
}

// Writes one action for each list row whose address exists; the join leaves out the others.
// Everything is one statement in one transaction, committed after it succeeded, so no partial set
// of actions is kept.
int Massenlauf::aktionenEintragen(const AktionsWerte& w) const
{
    db::Transaction t(&m_verbindung);
    db::TransactionGuard schutz(t);
    db::Query q(&m_verbindung, &t);
    // The parameters stand in a select list, where the server has no column to take a type from,
    // hence the casts. The date is stored as midnight of the day, an action type of 0 or less as
    // null, and an empty contact name also as null.
    const qint64 n = ausfuehren(
        q,
        QStringLiteral(
            "insert into AKTION (ADRESSNR, DATUM, THEMA, TEXT, AKTARTNR, DATEI, INTERNEEDITORDATEI, EMAILTEXT, "
            "ADRESSASPNAME, ANTWORT, VERTNR, PROJEKT, KOSTEN, WERTUNGNR) "
            "select L.ADRESSNR, cast(:A_DATUM as timestamp), cast(:A_THEMA as varchar(35)), "
            "cast(:A_TEXT as blob sub_type text), cast(:A_AKTARTNR as integer), cast(:A_DATEI as varchar(80)), "
            "cast(:A_INTERN as blob sub_type text), cast(:A_EMAILTEXT as blob sub_type text), "
            "nullif(L.ASPANSCHRNAME, ''), cast(:A_ANTWORT as char(1)), cast(:A_VERTNR as integer), "
            "cast(:A_PROJEKT as integer), cast(:A_KOSTEN as double precision), cast(:A_WERTUNGNR as integer) "
            "from ADRESSEN L join ADRESS D on D.NUMMER = L.ADRESSNR where %1 order by %2")
            .arg(m_bedingung.where, m_bedingung.order),
        m_bedingung,
        {{QStringLiteral("A_DATUM"), QDateTime(w.datum, QTime(0, 0))},
         {QStringLiteral("A_THEMA"), w.thema},
         {QStringLiteral("A_TEXT"), w.text},
         {QStringLiteral("A_AKTARTNR"), w.aktArtNr > 0 ? QVariant(w.aktArtNr) : QVariant()},
         {QStringLiteral("A_DATEI"), w.datei},
         {QStringLiteral("A_INTERN"), w.internesDokument},
         {QStringLiteral("A_EMAILTEXT"), w.emailText},
         {QStringLiteral("A_ANTWORT"), w.merken ? QStringLiteral("J") : QStringLiteral("N")},
         {QStringLiteral("A_VERTNR"), w.vertNr},
         {QStringLiteral("A_PROJEKT"), w.projekt},
         {QStringLiteral("A_KOSTEN"), w.kosten},
         {QStringLiteral("A_WERTUNGNR"), w.wertungNr}});
    schutz.commit();
    return int(n);
}

// Writes one task for each list row with an existing address, in the same way as
// aktionenEintragen. New tasks start as not done and with the reminder on.
int Massenlauf::aufgabenEintragen(const AufgabenWerte& w) const
{
    db::Transaction t(&m_verbindung);
    db::TransactionGuard schutz(t);
    db::Query q(&m_verbindung, &t);
    // Seen at once when the sender gives the task to himself.
    const bool selbst = w.absender.compare(w.empfaenger, Qt::CaseInsensitive) == 0;
    QDateTime termin = w.termin;
    // Cuts the time to whole minutes: 14:35:48 is stored as 14:35:00.
    termin.setTime(QTime(termin.time().hour(), termin.time().minute()));
    const qint64 n = ausfuehren(
        q,
        QStringLiteral(
            "insert into AUFGABEN (ABSENDER, EMPFAENGER, ADRESSNR, VERTNR, ART, BETREFF_KZ, BETREFF_TEXT, TERMIN, "
            "AUFGABE_KZ, AUFGABE_TEXT, EMPFAENGERLIST_OK, GESEHEN, ERINNERN, ERLEDIGT, DAUER, AKTION_ID) "
            "select cast(:T_ABSENDER as varchar(40)), cast(:T_EMPFAENGER as varchar(40)), L.ADRESSNR, "
            "cast(:T_VERTNR as integer), cast(:T_ART as varchar(20)), cast(:T_BETREFF_KZ as integer), "
            "cast(:T_BETREFF_TEXT as varchar(100)), cast(:T_TERMIN as timestamp), cast(:T_AUFGABE_KZ as integer), "
            "cast(:T_AUFGABE_TEXT as blob sub_type text), 'N', cast(:T_GESEHEN as char(1)), 'J', 'N', "
            "cast(:T_DAUER as double precision), 0 "
            "from ADRESSEN L join ADRESS D on D.NUMMER = L.ADRESSNR where %1 order by %2")
            .arg(m_bedingung.where, m_bedingung.order),
        m_bedingung,
        {{QStringLiteral("T_ABSENDER"), w.absender},
         {QStringLiteral("T_EMPFAENGER"), w.empfaenger},
         {QStringLiteral("T_VERTNR"), w.vertNr > 0 ? QVariant(w.vertNr) : QVariant()},
         {QStringLiteral("T_ART"), w.art.isEmpty() ? QStringLiteral("Kontakt") : w.art},
         {QStringLiteral("T_BETREFF_KZ"), w.betreffKz},
         {QStringLiteral("T_BETREFF_TEXT"), oderNull(w.betreffText)},
         {QStringLiteral("T_TERMIN"), termin},
         {QStringLiteral("T_AUFGABE_KZ"), w.aufgabeKz},
         {QStringLiteral("T_AUFGABE_TEXT"), w.aufgabeText},
         {QStringLiteral("T_GESEHEN"), selbst ? QStringLiteral("J") : QStringLiteral("N")},
         {QStringLiteral("T_DAUER"), w.dauer}});
    schutz.commit();
    return int(n);
}

// Deletes address by address and stops at the first one refused. For the list 7, 9, 7, 12 the
// numbers are 7, 9, 12; if 9 fails, the result has one deleted and 9 as refused, 7 stays deleted
// and 12 is not tried.
LoeschErgebnis Massenlauf::loeschen() const
{
    // The addresses in the list's order, each once.
    QList<int> nummern;
    {
        // The numbers are collected in a read transaction that ends before the first deletion, so
        // the loop does not read a list it is changing.
        db::Transaction t(&m_verbindung);
        t.setReadOnly(true);
        db::Query q(&m_verbindung, &t);
        // Rows without an original number are left out, since a null would read as 0 here.
        q.setSql(QStringLiteral("select L.ORIGINALNUMMER from ADRESSEN L where %1 and L.ORIGINALNUMMER is not null order by %2")
                     .arg(m_bedingung.where, m_bedingung.order));
        m_bedingung.binden(q);
        q.exec();
        QSet<int> gesehen;
        while (q.next()) {
            const int n = q.value(0).toInt();
            if (!gesehen.contains(n)) {
                gesehen.insert(n);
                nummern.append(n);
            }
        }
        q.close();
        t.commit();
    }
    LoeschErgebnis ergebnis;
    for (int n : std::as_const(nummern)) {
        // Each address has its own transaction, so a later failure does not undo the earlier
        // deletions.
        db::Transaction t(&m_verbindung);
        db::TransactionGuard schutz(t);
        db::Query q(&m_verbindung, &t);
        try {
            q.setSql(QStringLiteral("delete from ADRESS where NUMMER = :NUMMER"));
            q.setParam(QStringLiteral("NUMMER"), n);
            q.exec();
            // Taken now because the next statement reuses the query. If the address was already
            // gone, its list rows are still removed but it is not counted.
            const bool geloescht = q.rowsAffected() > 0;
            // The list rows go in the same transaction as the address, so both vanish together.
            // The condition stays in the statement, which keeps the rows of other users.
            ausfuehren(q, QStringLiteral("delete from ADRESSEN L where L.ORIGINALNUMMER = :L_NUMMER and ") + m_bedingung.where,
                       m_bedingung, {{QStringLiteral("L_NUMMER"), n}});
            // The commit lies inside the try block, so a failure at this point also counts as a
            // refusal, and the counter rises only after it.
            schutz.commit();
            if (geloescht)
                ++ergebnis.geloescht;
        } catch (const std::exception& e) {
            ergebnis.verweigert = n;
            ergebnis.fehler = QString::fromUtf8(e.what());
            return ergebnis;
        }
    }
    return ergebnis;
}

// Removes just the list rows the condition selects; the addresses in ADRESS stay. Returns the
// number of rows removed.
int Massenlauf::listeLeeren() const
{
    db::Transaction t(&m_verbindung);
    db::TransactionGuard schutz(t);
    db::Query q(&m_verbindung, &t);
    const qint64 n = ausfuehren(q, QStringLiteral("delete from ADRESSEN L where ") + m_bedingung.where, m_bedingung);
    schutz.commit();
    return int(n);
}

} // namespace zv

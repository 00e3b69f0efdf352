/*
 * Copies addresses into ADRESSEN under a user number, with contact data where there is any. Two
 * ways fill the same columns: zeilen() walks through chosen rows of a loaded list and inserts them
 * one by one, while liste() wraps the list's own SQL and lets the database insert whole sets. The
 * options settled in the constructor decide which records an address yields. Each way runs in one
 * transaction, committed after the last insert, and returns the number of records written. The
 * rules for main contact and e-mail exist in both, in C++ and in SQL, and have to be changed
 * together.
 */
#include "addresses/AdressUebernahme.h"

#include "core/dataGlobal.h"
#include "database/DataSet.h"
#include "database/Query.h"
#include "database/Transaction.h"

#include <QStringList>

namespace zv {

// The names serve as field names of the list and as parameter names in kEinfuegen. zeilen() also
// relies on two positions: 0 is NUMMER and 12 is EMAIL.
const char* const kAuswahlSpalten[13] = {"NUMMER", "SUCHNAME", "NAME",    "BEZEICH", "ABTEILUNG", "STRASSE", "LAND",
                                         "PLZ",    "ORT",      "TELEFON", "FAX",     "HOMEPAGE",  "EMAIL"};

namespace {

// Target columns in the order of kAuswahlSpalten after USERNR; NUMMER goes
// into ORIGINALNUMMER and ADRESSNR.
const QString kZiel = QStringLiteral(
    "insert into ADRESSEN (USERNR, ORIGINALNUMMER, ADRESSNR, SUCHNAME, NAME, BEZEICH, ABTEILUNG, STRASSE, LAND, PLZ, ORT, "
    "TELEFON, FAX, HOMEPAGE, EMAIL, ASPANSCHRNR, ASPANSCHRNAME, ASPANSCHRANREDE)");

// :NUMMER appears twice, so setting it once fills both ORIGINALNUMMER and ADRESSNR.
const QString kEinfuegen = kZiel + QStringLiteral(
    " values (:USERNR, :NUMMER, :NUMMER, :SUCHNAME, :NAME, :BEZEICH, :ABTEILUNG, :STRASSE, :LAND, :PLZ, :ORT, "
    ":TELEFON, :FAX, :HOMEPAGE, :EMAIL, :ASPANSCHRNR, :ASPANSCHRNAME, :ASPANSCHRANREDE)");

// The contacts of one address by name; the main contact is the first "J"
// by number, as there may be only one.
const QString kKontakte = QStringLiteral(
    "select NUMMER, NAME, ANREDE, EMAIL, ASPANSCHR from ANSPRECH where ADRESSNR = :ADRESSNR order by NAME, NUMMER");

// Held as QVariant so that the values go into the insert as they were read.
struct Kontakt
{
    QVariant nummer, name, anrede, email;
};

// Set-based forms. L is the list statement, P the contact; the main contact
// joined only once even were there two.
const QString kListeSpalten = QStringLiteral(
    "cast(:UEBERNAHME_USERNR as integer), L.NUMMER, L.NUMMER, L.SUCHNAME, L.NAME, L.BEZEICH, L.ABTEILUNG, L.STRASSE, "
    "L.LAND, L.PLZ, L.ORT, L.TELEFON, L.FAX, L.HOMEPAGE, ");
// Of several contacts marked "J" the lowest number wins: with 7 and 12, contact 12 is dropped
// because 7 exists. zeilen() picks the same one by comparing numbers.
const QString kHauptBedingung = QStringLiteral(
    "P.ADRESSNR = L.NUMMER and P.ASPANSCHR = 'J' and not exists (select 1 from ANSPRECH Q "
    "where Q.ADRESSNR = P.ADRESSNR and Q.ASPANSCHR = 'J' and Q.NUMMER < P.NUMMER)");
// The first valid of the contact's and the address's e-mail, as _Gueltige_EMail.
QString gueltig(const QString& spalte)
{
    // A null e-mail makes the condition unknown rather than true, so the case expression moves on
    // to its next branch.
    return QStringLiteral("(trim(%1) <> '' and %1 containing '@' and %1 containing '.')").arg(spalte);
}

} // namespace

AdressUebernahme::AdressUebernahme(db::Connection& verbindung, int userNr, const UebernahmeOptionen& optionen)
    : m_verbindung(verbindung)
    , m_userNr(userNr)
    , m_optionen(optionen)
{
    // With no option set, neither way would write anything; the address itself is then the
    // default.
    if (!m_optionen.adresse && !m_optionen.hauptAsp && !m_optionen.alleAsp)
        m_optionen.adresse = true;
}

int AdressUebernahme::zeilen(const db::DataSet& liste, const QVector<int>& zeilen) const
{
    int spalten[std::size(kAuswahlSpalten)];
    for (std::size_t i = 0; i < std::size(kAuswahlSpalten); ++i) {
        // Columns are looked up once, before the transaction begins, so a list lacking one fails
        // with nothing written.
        spalten[i] = liste.fieldIndex(QString::fromLatin1(kAuswahlSpalten[i]));
        if (spalten[i] < 0)
            throw std::runtime_error(std::string("Spalte fehlt in der Adressliste: ") + kAuswahlSpalten[i]);
    }
    db::Transaction transaktion(&m_verbindung);
    db::TransactionGuard schutz(transaktion);
    db::Query kontakte(&m_verbindung, &transaktion);
    kontakte.setSql(kKontakte);
    db::Query einfuegen(&m_verbindung, &transaktion);
    einfuegen.setSql(kEinfuegen);
    int geschrieben = 0;
    for (int zeile : zeilen) {
        // Copy of the address.
        for (std::size_t i = 0; i < std::size(kAuswahlSpalten); ++i)
            einfuegen.setParam(QString::fromLatin1(kAuswahlSpalten[i]), liste.valueAt(zeile, spalten[i]));
        einfuegen.setParam(QStringLiteral("USERNR"), m_userNr);
        const QVariant adressEMail = liste.valueAt(zeile, spalten[12]);

        QVector<Kontakt> alle;
        int haupt = -1;
        kontakte.setParam(QStringLiteral("ADRESSNR"), liste.valueAt(zeile, spalten[0]));
        kontakte.exec();
        while (kontakte.next()) {
            alle.append({kontakte.value(0), kontakte.value(1), kontakte.value(2), kontakte.value(3)});
            // The contacts arrive sorted by name, so the numbers must be compared: with Abel 12
            // and Bauer 7 both marked "J", haupt moves from index 0 to 1.
            if (kontakte.value(4).toString() == QLatin1String("J")
                && (haupt < 0 || alle[haupt].nummer.toInt() > kontakte.value(0).toInt()))
                haupt = alle.size() - 1;
        }
        kontakte.close();

        // Sets only the contact columns and EMAIL; the address parameters set above stay in place
        // for each record of this row. A null contact leaves its three columns empty.
        const auto schreiben = [&](const Kontakt* k, const QVariant& email) {
            einfuegen.setParam(QStringLiteral("ASPANSCHRNR"), k ? k->nummer : QVariant());
            einfuegen.setParam(QStringLiteral("ASPANSCHRNAME"), k ? k->name : QVariant());
            einfuegen.setParam(QStringLiteral("ASPANSCHRANREDE"), k ? k->anrede : QVariant());
            einfuegen.setParam(QStringLiteral("EMAIL"), email);
            einfuegen.exec();
            ++geschrieben;
        };
        if (m_optionen.adresse) {
            // Without a main contact the address's e-mail is copied unchecked. With one,
            // _Gueltige_EMail chooses between the two, and an empty result is stored as null.
            if (haupt < 0) {
                schreiben(nullptr, adressEMail);
            } else {
                const QString email = T_dataGlobal::_Gueltige_EMail(alle[haupt].email.toString(), adressEMail.toString());
                schreiben(&alle[haupt], email.isEmpty() ? QVariant() : QVariant(email));
            }
        }
        // The options add up: an address with three contacts, one of them the main one, gives 1 +
        // 1 + 3 = 5 records when all are set.
        if (m_optionen.hauptAsp && haupt >= 0)
            schreiben(&alle[haupt], alle[haupt].email);
        if (m_optionen.alleAsp)
            for (const Kontakt& k : std::as_const(alle))
                schreiben(&k, k.email);
    }
    schutz.commit();
    return geschrieben;
}

// Builds one insert per option set, with the list statement as derived table L; it must deliver
// the columns of kAuswahlSpalten. The select lists follow the column order of kZiel, as values are
// matched by position.
QStringList AdressUebernahme::listenSaetze(const QString& listenSql) const
{
    const QString quelle = QStringLiteral(" from (") + listenSql + QStringLiteral(") L ");
    QStringList saetze;
    // arg() applies to the case expression alone, so a "%1" inside the list's SQL stays untouched.
    // The left join keeps addresses without a main contact.
    if (m_optionen.adresse)
        saetze << kZiel + QStringLiteral(" select ") + kListeSpalten
                      + QStringLiteral("case when P.NUMMER is null then L.EMAIL when %1 then P.EMAIL when %2 then L.EMAIL end, "
                                       "P.NUMMER, P.NAME, P.ANREDE")
                            .arg(gueltig(QStringLiteral("P.EMAIL")), gueltig(QStringLiteral("L.EMAIL")))
                      + quelle + QStringLiteral("left join ANSPRECH P on ") + kHauptBedingung;
    if (m_optionen.hauptAsp)
        saetze << kZiel + QStringLiteral(" select ") + kListeSpalten + QStringLiteral("P.EMAIL, P.NUMMER, P.NAME, P.ANREDE") + quelle
                      + QStringLiteral("join ANSPRECH P on ") + kHauptBedingung;
    if (m_optionen.alleAsp)
        saetze << kZiel + QStringLiteral(" select ") + kListeSpalten + QStringLiteral("P.EMAIL, P.NUMMER, P.NAME, P.ANREDE") + quelle
                      + QStringLiteral("join ANSPRECH P on P.ADRESSNR = L.NUMMER");
    return saetze;
}

int AdressUebernahme::liste(const QString& listenSql, const QVector<QPair<QString, QVariant>>& parameter) const
{
    db::Transaction transaktion(&m_verbindung);
    db::TransactionGuard schutz(transaktion);
    qint64 geschrieben = 0;
    for (const QString& sql : listenSaetze(listenSql)) {
        db::Query q(&m_verbindung, &transaktion);
        q.setSql(sql);
        for (const auto& [name, wert] : parameter)
            q.setParam(name, wert);
        // Set after the list's own parameters, which must therefore not use this name.
        q.setParam(QStringLiteral("UEBERNAHME_USERNR"), m_userNr);
        q.exec();
        geschrieben += q.rowsAffected();
    }
    schutz.commit();
    return static_cast<int>(geschrieben);
}

} // namespace zv

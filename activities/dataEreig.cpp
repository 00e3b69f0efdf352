#include "activities/dataEreig.h"

#include "activities/EMail.h"
#include "activities/dataAufg.h"
#include "core/Haupt.h"
#include "core/Programm.h"
#include "core/dataGlobal.h"
#include "database/Connection.h"
#include "database/DataSet.h"
#include "database/Query.h"
#include "database/Transaction.h"
#include "database/Zeichen.h"
#include "platform/Prompt.h"

#include <QDate>
#include <QLocale>

#include <stdexcept>

namespace zv {

namespace {

// The numbers of the user's rows, in order. The user name is upper-cased by
// the database, as the trigger that stores the rows does, so names with
// letters beyond a to z ("Jürgen") match. The numbers are read once per pass
// and each row then by its key: rows deleted in the pass are never read again.
const QString kEreignisNummernSql = QStringLiteral(
    "select NUMMER from EREIGNISSE_IB where USERNAME = upper(cast(:USERNAME as varchar(40))) order by NUMMER");
const QString kEreignisseSql = QStringLiteral("select * from EREIGNISSE_IB where NUMMER = :NUMMER");
const QString kEreignisLoeschenSql = QStringLiteral("delete from EREIGNISSE_IB where NUMMER = :NUMMER");
const QString kEreigDefSql = QStringLiteral("select * from EREIGDEF where EREIGNISBEZ = :EREIGNISBEZ");
const QString kEreigParamsSql = QStringLiteral("select * from EREIGPARAM where EREIGNISNR = :EREIGNISNR order by FELDBEZ");
const QString kEreigParamsLoeschenSql = QStringLiteral("delete from EREIGPARAM where EREIGNISNR = :EREIGNISNR");
const QString kNextNummerSql = QStringLiteral("execute procedure EREIGDEF_NEXTNUMMER");
const QString kBedingungenSql =
    QStringLiteral("select * from EREIGBEDINGUNG where REAKTIONNR = :REAKTIONNR order by NUMMER");
const QString kReaktionSql = QStringLiteral("select * from EREIGREAKTION where EREIGNISNR = :EREIGNISNR order by NUMMER");
const QString kProtokollSql = QStringLiteral(
    "insert into EREIGPROTOKOLL (EREIGNISNR, EREIGNISBEZ, USERNAME, DATUM, EREIGNISTEXT) "
    "values (:EREIGNISNR, :EREIGNISBEZ, :USERNAME, :DATUM, :EREIGNISTEXT)");

const QString kKonstant = QStringLiteral("konstant");
const QString kSourceField = QStringLiteral("SourceField");
const QString kEreignisDatum = QStringLiteral("Ereignis-Datum");
const QString kEreignisAusloeser = QStringLiteral("Ereignis-Auslöser");

const QStringList kTypWorte = {QStringLiteral("tDateTime"), QStringLiteral("tString"), QStringLiteral("tInteger"),
                               QStringLiteral("tFloat"),    QStringLiteral("tBlob"),   QStringLiteral("tSonstiges")};

bool gleich(QStringView a, QStringView b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

QString typWort(unsigned char code)
{
    for (int i = 0; i < kTypWorte.size(); ++i)
        if (code == (1u << i))
            return kTypWorte.at(i);
    return QStringLiteral("tSonstiges");
}

const TParamsUebergabe* slot(const TParamsSlots& Params, const QString& Name)
{
    for (const TParamsUebergabe& p : Params)
        if (!p.Name.isEmpty() && gleich(p.Name, Name))
            return &p;
    return nullptr;
}

QString benutzer()
{
    return FHaupt ? FHaupt->UserName : QString();
}

QString heute()
{
    return QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy"));
}

void fehlerZeigen(const QString& Routine, const QString& Meldung, const std::exception& e)
{
    if (_dataGlobal)
        _dataGlobal->_Fehler_Anzeigen(Routine, Meldung, fehlerText(e), &e);
}

// The values of one EREIGREAKTION row, read before any of its boxes opens.
struct Reaktion
{
    int nummer = 0;
    QString aktiv, typ, fragen, bedingungCheck, bedingungAndOr;
    QString aufgEmpfaenger, aufgBetreffText, aufgAufgabeText, aufgTerminText;
    int aufgBetreffKz = 0, aufgAufgabeKz = 0, aufgTageTermin = 0;
    QString protokollText, hinweisText;
    QString emailEmpfaenger, emailBetreff, emailText, emailAnhang;
};

QString frageKopf(const QString& EreignisBez, const QString& was)
{
    return QStringLiteral("Es wurde eingestellt, daß bei diesem Ereignis (") + EreignisBez + QStringLiteral(")") + kCrLf
        + was + kCrLf + QStringLiteral("Inhalt:") + kCrLf;
}

} // namespace

T_dataEreig::T_dataEreig(QObject* parent)
    : Datenmodul(this, _dataEreig, QStringLiteral("_dataEreig"), parent)
{
    const auto menge = [this](const char* name, const QString& sql) {
        auto* ds = new db::DataSet(nullptr, nullptr, this);
        ds->setObjectName(QLatin1String(name));
        ds->setSelectSql(sql);
        return ds;
    };
    const auto befehl = [this](const char* name, const QString& sql) {
        auto* q = new db::Query(nullptr, nullptr, this);
        q->setObjectName(QLatin1String(name));
        q->setSql(sql);
        return q;
    };
    ibGetEreignisIB = menge("ibGetEreignisIB", kEreignisseSql);
    ibEreigDef = menge("ibEreigDef", kEreigDefSql);
    ibEreigDef->setUpdateTable(QStringLiteral("EREIGDEF"));
    ibEreigDef->setOnNewRecord([this](db::DataSet& ds) { ibEreigDefNewRecord(ds); });
    ibEreigParams = menge("ibEreigParams", kEreigParamsSql);
    ibEreigParams->setUpdateTable(QStringLiteral("EREIGPARAM"));
    ibEreigParams->setReadOnlyColumns({QStringLiteral("NUMMER")});
    ibEreigBedingungen = menge("ibEreigBedingungen", kBedingungenSql);
    ibEreigReaktion = menge("ibEreigReaktion", kReaktionSql);
    sprcEREIGDEF_NEXTNUMMER = befehl("sprcEREIGDEF_NEXTNUMMER", kNextNummerSql);
    ibEreigProtokoll = befehl("ibEreigProtokoll", kProtokollSql);
    ibEreignisLoeschen = befehl("ibEreignisLoeschen", kEreignisLoeschenSql);
    ibEreignisNummern = befehl("ibEreignisNummern", kEreignisNummernSql);
    ibEreigParamsLoeschen = befehl("ibEreigParamsLoeschen", kEreigParamsLoeschenSql);
}

T_dataEreig::~T_dataEreig()
{
    for (const QPointer<TFEMail>& f : std::as_const(m_fenster))
        delete f.data();
}

QList<QPointer<TFEMail>> T_dataEreig::EMailFenster() const
{
    QList<QPointer<TFEMail>> offen;
    for (const QPointer<TFEMail>& f : m_fenster)
        if (f)
            offen.append(f);
    return offen;
}

void T_dataEreig::datenbankSetzen()
{
    if (!FHaupt)
        throw std::runtime_error("Keine Datenbankverbindung.");
    for (db::DataSet* ds : {ibGetEreignisIB, ibEreigDef, ibEreigParams, ibEreigBedingungen, ibEreigReaktion})
        T_dataGlobal::_DataSet_Datenbank_Setzen(ds);
    for (db::Query* q :
         {sprcEREIGDEF_NEXTNUMMER, ibEreigProtokoll, ibEreignisLoeschen, ibEreigParamsLoeschen, ibEreignisNummern})
        T_dataGlobal::_DataSet_Datenbank_Setzen(q);
}

// ---------------------------------------------------------------- the pass

bool T_dataEreig::_Check_Ereignis_Interbase()
{
    if (m_laeuft) {
        m_nochmal = true;
        return false;
    }
    struct Laeuft
    {
        bool& flag;
        ~Laeuft() { flag = false; }
    } laeuft{m_laeuft};
    m_laeuft = true;
    bool gefunden = false;
    do {
        m_nochmal = false;
        if (durchlauf())
            gefunden = true;
    } while (m_nochmal);
    return gefunden;
}

bool T_dataEreig::durchlauf()
{
    bool gefunden = false;
    try {
        datenbankSetzen();
        QList<int> nummern;
        ibEreignisNummern->setParam(QStringLiteral("USERNAME"), benutzer());
        ibEreignisNummern->exec();
        while (ibEreignisNummern->next())
            nummern.append(ibEreignisNummern->value(0).toInt());
        ibEreignisNummern->close();
        gefunden = !nummern.isEmpty();
        for (const int nummer : std::as_const(nummern)) {
            ibGetEreignisIB->close();
            ibGetEreignisIB->setParam(QStringLiteral("NUMMER"), nummer);
            ibGetEreignisIB->open();
            if (ibGetEreignisIB->isEmpty())
                continue; // handled meanwhile by another program of the same user
            const QString bez = ibGetEreignisIB->value(QStringLiteral("EREIGNISBEZ")).toString();
            TParamsSlots werte;
            for (int k = 1; k <= 20; ++k) {
                const auto spalte = [&](const char* teil) {
                    return ibGetEreignisIB->value(QStringLiteral("PARAM%1%2").arg(k).arg(QLatin1String(teil)));
                };
                const QString name = spalte("BEZ").toString();
                if (!name.isEmpty())
                    _Param_Uebergabe_Fuellen(name, spalte("TYP").toString(), spalte("WERT").toString(),
                                             spalte("NACHKOMMA").toInt(), werte[k - 1]);
            }
            ibGetEreignisIB->close();
            // The row goes first, on the main transaction: whatever a
            // reaction commits (a task) carries the deletion with it, so the
            // row is never handled again.
            ibEreignisLoeschen->setParam(QStringLiteral("NUMMER"), nummer);
            ibEreignisLoeschen->exec();
            if (ibEreignisLoeschen->rowsAffected() == 0)
                continue;
            _Ereignis(bez, werte);
        }
        FHaupt->IBTransaction1->commitRetaining();
    } catch (const std::exception& e) {
        try {
            ibEreignisNummern->close();
            ibGetEreignisIB->close();
        } catch (const std::exception&) {
        }
        fehlerZeigen(QStringLiteral("_dataEreig._Check_Ereignis_Interbase"),
                     QStringLiteral("Fehler beim Ermitteln der Interbase-Parameter!"), e);
    }
    return gefunden;
}

void T_dataEreig::_Param_Uebergabe_Fuellen(const QString& Bez, const QString& TypWort, const QString& Wert,
                                           int Nachkomma, TParamsUebergabe& Uebergabe)
{
    Uebergabe.Name = Bez;
    // tBlob is no word an event can send: it keeps the preset code.
    static const QList<QPair<QString, unsigned char>> kCodes = {
        {QStringLiteral("TDATETIME"), 1}, {QStringLiteral("TSTRING"), 2}, {QStringLiteral("TINTEGER"), 4},
        {QStringLiteral("TFLOAT"), 8},    {QStringLiteral("TSONSTIGES"), 32}};
    const QString wort = TypWort.toUpper();
    for (const auto& [name, code] : kCodes)
        if (wort == name)
            Uebergabe.Typ = code;
    Uebergabe.Wert = Wert;
    if (Uebergabe.Typ != 8)
        return;
    QString text = Wert;
    text.replace(QLatin1Char('.'), QLatin1Char(','));
    if (const auto zahl = bedingung::zahlLesen(text)) {
        const QLocale de(QLocale::German, QLocale::Germany);
        QString fest = QString::number(*zahl, 'f', qBound(0, Nachkomma, 15));
        fest.replace(QLatin1Char('.'), de.decimalPoint());
        Uebergabe.Wert = fest;
    }
}

void T_dataEreig::_Ereignis(const QString& EreignisBez, const TParamsSlots& Params)
{
    if (!_dataGlobal || !_dataGlobal->EreignisseAktiv)
        return;
    try {
        datenbankSetzen();
        const auto finden = [&] {
            ibEreigDef->close();
            ibEreigDef->setParam(QStringLiteral("EREIGNISBEZ"), EreignisBez);
            ibEreigDef->open();
            // Exact, case and trailing blanks included.
            for (ibEreigDef->first(); !ibEreigDef->eof(); ibEreigDef->next())
                if (ibEreigDef->value(QStringLiteral("EREIGNISBEZ")).toString() == EreignisBez)
                    return true;
            return false;
        };
        bool neu = false;
        if (!finden()) {
            const QString name = QLatin1Char('"') + EreignisBez + QLatin1Char('"');
            if (prompts().message(PromptKind::Information,
                                  QStringLiteral("Das Ereignis ") + name
                                      + QStringLiteral(" ist nicht vorhanden, soll es angelegt werden?"),
                                  PromptButton::Yes | PromptButton::No)
                != PromptButton::Yes) {
                ibEreigDef->close();
                return;
            }
            ibEreigDef->append();
            ibEreigDef->setValue(QStringLiteral("MODUL"), QStringLiteral("BASIS"));
            ibEreigDef->setValue(QStringLiteral("EREIGNISBEZ"), EreignisBez);
            ibEreigDef->setValue(QStringLiteral("AKTIV"), QStringLiteral("J"));
            ibEreigDef->setValue(QStringLiteral("TYP"), QStringLiteral("Interbase"));
            ibEreigDef->post();
            prompts().message(PromptKind::Information,
                              QStringLiteral("Das Ereignis ") + name + QStringLiteral(" wurde angelegt. ") + kCrLf
                                  + QStringLiteral("Bitte nehmen Sie die die entsprechenden Einstellungen in ")
                                  + QStringLiteral("der Systemsteuerung vor!."));
            neu = true;
        }
        if (finden()) {
            const int nummer = ibEreigDef->value(QStringLiteral("NUMMER")).toInt();
            const bool aktiv = ibEreigDef->value(QStringLiteral("AKTIV")).toString() == QLatin1String("J");
            ibEreigDef->close();
            TEreigParams liste;
            _Get_DBParams(nummer, liste);
            if (neu)
                _Params_Eintragen(nummer, EreignisBez, Params);
            if (aktiv)
                _Reaktion(nummer, EreignisBez, Params, liste);
        }
        ibEreigDef->close();
    } catch (const std::exception& e) {
        try {
            ibEreigDef->cancel();
            ibEreigDef->close();
        } catch (const std::exception&) {
        }
        fehlerZeigen(QStringLiteral("_dataEreig._Ereignis"), QStringLiteral("Fehler beim Auslösen von Ereignis: ") + EreignisBez,
                     e);
    }
}

void T_dataEreig::_Params_Eintragen(int EreignisNr, const QString& EreignisBez, const TParamsSlots& Params)
{
    try {
        datenbankSetzen();
        ibEreigParamsLoeschen->setParam(QStringLiteral("EREIGNISNR"), EreignisNr);
        ibEreigParamsLoeschen->exec();
        if (!_dataGlobal->_QrySpeichern(ibEreigParams))
            return;
        ibEreigParams->close();
        ibEreigParams->setParam(QStringLiteral("EREIGNISNR"), EreignisNr);
        ibEreigParams->open();
        const auto zeile = [&](const QString& herkunft, const QString& feld, const QString& typ, bool termin,
                               bool empfaenger) {
            ibEreigParams->append();
            ibEreigParams->setValue(QStringLiteral("EREIGNISNR"), EreignisNr);
            ibEreigParams->setValue(QStringLiteral("HERKUNFT"), herkunft);
            ibEreigParams->setValue(QStringLiteral("FELD"), feld);
            ibEreigParams->setValue(QStringLiteral("FELDBEZ"), QLatin1Char('[') + feld + QLatin1Char(']'));
            ibEreigParams->setValue(QStringLiteral("FELDTYP"), typ);
            ibEreigParams->setValue(QStringLiteral("FUERTERMIN"), termin ? QStringLiteral("J") : QStringLiteral("N"));
            ibEreigParams->setValue(QStringLiteral("FUEREMPFAENGER"), empfaenger ? QStringLiteral("J") : QStringLiteral("N"));
            ibEreigParams->post();
        };
        zeile(kKonstant, kEreignisAusloeser, QStringLiteral("tString"), false, true);
        zeile(kKonstant, kEreignisDatum, QStringLiteral("tDateTime"), true, false);
        for (const TParamsUebergabe& p : Params)
            if (!p.Name.isEmpty())
                zeile(kSourceField, p.Name, typWort(p.Typ), p.Typ == 1, false);
        _dataGlobal->_QrySpeichern(ibEreigParams);
        ibEreigParams->close();
    } catch (const std::exception& e) {
        try {
            ibEreigParams->cancel();
            ibEreigParams->close();
        } catch (const std::exception&) {
        }
        fehlerZeigen(QStringLiteral("_dataEreig._Params_Eintragen"),
                     QStringLiteral("Fehler beim Eintragen der Parameter Ereignis: ") + EreignisBez, e);
    }
}

void T_dataEreig::_Get_DBParams(int EreignisNr, TEreigParams& Liste)
{
    Liste.clear();
    try {
        datenbankSetzen();
        ibEreigParams->close();
        ibEreigParams->setParam(QStringLiteral("EREIGNISNR"), EreignisNr);
        ibEreigParams->open();
        for (ibEreigParams->first(); !ibEreigParams->eof(); ibEreigParams->next()) {
            const auto text = [&](const char* f) { return ibEreigParams->value(QLatin1String(f)).toString(); };
            Liste.append(TParams{text("HERKUNFT"), text("FELD"), text("FELDBEZ"), text("FELDTYP"),
                                 text("FUERTERMIN") == QLatin1String("J"), text("FUEREMPFAENGER") == QLatin1String("J")});
        }
        ibEreigParams->close();
    } catch (const std::exception& e) {
        fehlerZeigen(QStringLiteral("_dataEreig._Get_DBParams"),
                     QStringLiteral("Fehler beim Einlesen der Parameter! Ereignisnr: ") + QString::number(EreignisNr), e);
    }
}

void T_dataEreig::ibEreigDefNewRecord(db::DataSet& DataSet)
{
    T_dataGlobal::_DataSet_Datenbank_Setzen(sprcEREIGDEF_NEXTNUMMER);
    sprcEREIGDEF_NEXTNUMMER->exec();
    sprcEREIGDEF_NEXTNUMMER->next();
    DataSet.setValue(QStringLiteral("NUMMER"), sprcEREIGDEF_NEXTNUMMER->value(0));
    sprcEREIGDEF_NEXTNUMMER->close();
}

// ---------------------------------------------------------- references

int T_dataEreig::_Get_ParamIndex(const QString& Text, const TEreigParams& Liste)
{
    for (int i = 0; i < Liste.size(); ++i)
        if (Liste.at(i).FeldBez == Text)
            return i;
    return -1;
}

bedingung::Aufloeser T_dataEreig::_Aufloeser(const TEreigParams& Liste, const TParamsSlots& Params)
{
    return [&Liste, &Params](QStringView name) -> std::optional<bedingung::Wert> {
        for (const TParams& p : Liste) {
            if (!gleich(p.Feld, name))
                continue;
            if (p.Herkunft == kKonstant && gleich(p.Feld, kEreignisDatum))
                return bedingung::Wert{bedingung::TypDatum, heute()};
            if (p.Herkunft == kKonstant && gleich(p.Feld, kEreignisAusloeser))
                return bedingung::Wert{bedingung::TypText, benutzer()};
            if (p.Herkunft == kSourceField) {
                if (const TParamsUebergabe* s = slot(Params, p.Feld))
                    return bedingung::Wert{s->Typ, s->Wert};
                return bedingung::Wert{bedingung::TypSonstiges, QString()};
            }
        }
        return std::nullopt;
    };
}

QDateTime T_dataEreig::_Get_Param_Termin(const QString& Text, const TEreigParams& Liste, const TParamsSlots& Params)
{
    const int i = _Get_ParamIndex(Text, Liste);
    if (i < 0)
        return QDateTime();
    const TParams& p = Liste.at(i);
    if (p.Herkunft == kKonstant && gleich(p.Feld, kEreignisDatum))
        return QDateTime::currentDateTime();
    if (p.Herkunft != kSourceField)
        return QDateTime();
    const TParamsUebergabe* s = slot(Params, p.Feld);
    if (!s)
        return QDateTime();
    if (const auto d = bedingung::datumLesen(s->Wert))
        return QDateTime(d->date(), QTime(0, 0));
    if (_dataGlobal)
        _dataGlobal->_Fehler_Anzeigen(QStringLiteral("_dataEreig._Get_Param_Termin"),
                                      QStringLiteral("Fehler beim Ermitteln von Ereignis-Termin Text: ") + Text,
                                      QStringLiteral("Kein gültiges Datum: ") + s->Wert);
    return QDateTime();
}

void T_dataEreig::_Get_Param_Empfaenger(const QString& Text, const TEreigParams& Liste, const TParamsSlots& Params,
                                        QString& Empfaenger)
{
    const int i = _Get_ParamIndex(Text, Liste);
    Empfaenger.clear();
    if (i < 0) {
        Empfaenger = Text; // a user name written as it is
        return;
    }
    const TParams& p = Liste.at(i);
    if (p.Herkunft == kKonstant && p.FeldBez == QStringLiteral("[Ereignis-Auslöser]"))
        Empfaenger = benutzer();
    else if (p.Herkunft == kSourceField)
        if (const TParamsUebergabe* s = slot(Params, p.Feld))
            Empfaenger = s->Wert;
}

void T_dataEreig::_Get_Param_Text(const QString& Text, const TEreigParams& Liste, const TParamsSlots& Params,
                                  QString& Ergebnis)
{
    Ergebnis = bedingung::referenzenErsetzen(Text, _Aufloeser(Liste, Params));
}

// ---------------------------------------------------------- conditions

void T_dataEreig::meldungenZeigen(const QList<bedingung::Meldung>& Meldungen)
{
    using Art = bedingung::Meldung::Art;
    for (const bedingung::Meldung& m : Meldungen) {
        switch (m.art) {
        case Art::WarnungNein:
            prompts().message(PromptKind::Warning, m.text, PromptButton::No);
            break;
        case Art::WarnungOk:
            prompts().message(PromptKind::Warning, m.text, PromptButton::Ok);
            break;
        case Art::FehlerBox:
            prompts().message(PromptKind::Error, m.text, PromptButton::Ok);
            break;
        case Art::FehlerFenster:
            if (_dataGlobal)
                _dataGlobal->_Fehler_Anzeigen(m.routine, m.text, QString());
            break;
        }
    }
}

bool T_dataEreig::_Bedingung_Vergleich_erfuellt(const QString& Bedingung, const TEreigParams& Liste,
                                                const TParamsSlots& Params)
{
    const bedingung::Ergebnis e = bedingung::auswerten(Bedingung, _Aufloeser(Liste, Params));
    meldungenZeigen(e.meldungen);
    return e.erfuellt;
}

bool T_dataEreig::_Bedingungen_erfuellt(int ReaktionNr, const TEreigParams& Liste, const QString& AndOr,
                                        const TParamsSlots& Params)
{
    QString text;
    try {
        datenbankSetzen();
        QStringList bedingungen;
        ibEreigBedingungen->close();
        ibEreigBedingungen->setParam(QStringLiteral("REAKTIONNR"), ReaktionNr);
        ibEreigBedingungen->open();
        for (ibEreigBedingungen->first(); !ibEreigBedingungen->eof(); ibEreigBedingungen->next())
            bedingungen.append(ibEreigBedingungen->value(QStringLiteral("BEDINGUNG")).toString());
        ibEreigBedingungen->close();
        int erfuellt = 0, nicht = 0;
        for (const QString& b : std::as_const(bedingungen)) {
            text = bedingung::trimmen(b);
            if (text.isEmpty())
                continue;
            if (_Bedingung_Vergleich_erfuellt(text, Liste, Params))
                ++erfuellt;
            else
                ++nicht;
        }
        return AndOr == QLatin1String("UND") ? nicht == 0 : erfuellt > 0;
    } catch (const std::exception& e) {
        fehlerZeigen(QStringLiteral("_Bedingungen_erfuellt"),
                     QStringLiteral("Fehler in dataEreig._Bedingungen_erfuellt: ") + text, e);
        return false;
    }
}

// ---------------------------------------------------------- reactions

void T_dataEreig::_Reaktion(int EreignisNr, const QString& EreignisBez, const TParamsSlots& Params,
                            const TEreigParams& Liste)
{
    try {
        datenbankSetzen();
        QList<Reaktion> reaktionen;
        ibEreigReaktion->close();
        ibEreigReaktion->setParam(QStringLiteral("EREIGNISNR"), EreignisNr);
        ibEreigReaktion->open();
        for (ibEreigReaktion->first(); !ibEreigReaktion->eof(); ibEreigReaktion->next()) {
            const auto t = [&](const char* f) { return ibEreigReaktion->value(QLatin1String(f)).toString(); };
            const auto n = [&](const char* f) { return ibEreigReaktion->value(QLatin1String(f)).toInt(); };
            Reaktion r;
            r.nummer = n("NUMMER");
            r.aktiv = t("AKTIV");
            r.typ = t("TYP").toUpper();
            r.fragen = t("FRAGEN");
            r.bedingungCheck = t("BEDINGUNG_CHECK");
            r.bedingungAndOr = t("BEDINGUNG_ANDOR");
            r.aufgEmpfaenger = t("AUFG_EMPFAENGER");
            r.aufgBetreffText = t("AUFG_BETREFF_TEXT");
            r.aufgAufgabeText = t("AUFG_AUFGABE_TEXT");
            r.aufgTerminText = t("AUFG_TERMIN_TEXT");
            r.aufgBetreffKz = n("AUFG_BETREFF_KZ");
            r.aufgAufgabeKz = n("AUFG_AUFGABE_KZ");
            r.aufgTageTermin = n("AUFG_TAGETERMIN");
            r.protokollText = t("PROTOKOLL_TEXT");
            r.hinweisText = t("HINWEIS_TEXT");
            r.emailEmpfaenger = t("EMAIL_EMPFAENGER");
            r.emailBetreff = t("EMAIL_BETREFF");
            r.emailText = t("EMAIL_TEXT");
            r.emailAnhang = t("EMAIL_ANHANG");
            reaktionen.append(r);
        }
        ibEreigReaktion->close();

        for (const Reaktion& r : std::as_const(reaktionen)) {
            if (r.aktiv != QLatin1String("J"))
                continue;
            if (r.bedingungCheck == QLatin1String("J")
                && !_Bedingungen_erfuellt(r.nummer, Liste, r.bedingungAndOr, Params))
                continue;
            if (r.typ == QLatin1String("AUFGABE")) {
                const QDateTime termin = _Get_Param_Termin(r.aufgTerminText, Liste, Params);
                QString empfaenger, betreff, aufgabe;
                _Get_Param_Empfaenger(r.aufgEmpfaenger, Liste, Params, empfaenger);
                _Get_Param_Text(r.aufgBetreffText, Liste, Params, betreff);
                _Get_Param_Text(r.aufgAufgabeText, Liste, Params, aufgabe);
                // The date the task is stored with, days added.
                const QDateTime gespeichert =
                    termin.isValid() ? T_dataAufg::Sekunden_Null_Stellen(termin.addDays(r.aufgTageTermin)) : QDateTime();
                if (r.fragen == QLatin1String("J")
                    && prompts().message(PromptKind::Question,
                                         frageKopf(EreignisBez, QStringLiteral("automatisch ein neuer Termin erstellt werden soll."))
                                             + QStringLiteral("        Termin: ") + bedingung::datumZeitText(gespeichert) + kCrLf
                                             + QStringLiteral("        Empfänger: ") + empfaenger + kCrLf
                                             + QStringLiteral("        Betreff: ") + betreff + kCrLf + kCrLf
                                             + QStringLiteral("Soll dieser Termin wirklich erstellt werden?"),
                                         PromptButton::Yes | PromptButton::No)
                           != PromptButton::Yes)
                    continue;
                if (_dataAufg)
                    _dataAufg->_Aufgabe_Neu(benutzer(), empfaenger, 0, 0, QString(), r.aufgBetreffKz, betreff, gespeichert,
                                            0, r.aufgAufgabeKz, aufgabe, EreignisNr, false, QString());
            } else if (r.typ == QLatin1String("HINWEIS")) {
                QString text;
                _Get_Param_Text(r.hinweisText, Liste, Params, text);
                if (!text.isEmpty())
                    prompts().message(PromptKind::Information, QStringLiteral("Automatisch generierter Hinweis für Ereignis ")
                                                                   + EreignisBez + kCrLf + kCrLf + QLatin1Char('"') + text
                                                                   + QLatin1Char('"'));
            } else if (r.typ == QLatin1String("PROTOKOLL")) {
                _Protokoll(EreignisNr, EreignisBez, Params, Liste, r.protokollText);
            } else if (r.typ == QLatin1String("EMAIL")) {
                QString empfaenger, betreff, text, anhang;
                _Get_Param_Empfaenger(r.emailEmpfaenger, Liste, Params, empfaenger);
                _Get_Param_Text(r.emailBetreff, Liste, Params, betreff);
                _Get_Param_Text(r.emailText, Liste, Params, text);
                _Get_Param_Text(r.emailAnhang, Liste, Params, anhang);
                if (r.fragen == QLatin1String("J")
                    && prompts().message(PromptKind::Question,
                                         frageKopf(EreignisBez, QStringLiteral("automatisch eine eMail versendet werden soll."))
                                             + QStringLiteral("        Empfänger: ") + empfaenger + kCrLf
                                             + QStringLiteral("        Betreff: ") + betreff + kCrLf + kCrLf
                                             + QStringLiteral("Soll diese eMail wirklich verschickt werden?"),
                                         PromptButton::Yes | PromptButton::No)
                           != PromptButton::Yes)
                    continue;
                QStringList zeilen;
                T_dataGlobal::_Blob_to_TStrings(anhang, zeilen);
                auto* f = new TFEMail;
                f->vorbelegen(EreignisBez, empfaenger, betreff, text, zeilen);
                m_fenster.removeAll(QPointer<TFEMail>());
                m_fenster.append(f);
                FEMail = f;
                f->show();
            }
        }
    } catch (const std::exception& e) {
        try {
            ibEreigReaktion->close();
        } catch (const std::exception&) {
        }
        fehlerZeigen(QStringLiteral("_dataEreig._Reaktion"), QStringLiteral("Fehler beim Auslösen einer Ereignis-Reaktion!"), e);
    }
}

void T_dataEreig::_Protokoll(int EreignisNr, const QString& EreignisBez, const TParamsSlots& Params,
                             const TEreigParams& Liste, const QString& Text)
{
    try {
        datenbankSetzen();
        QString text;
        _Get_Param_Text(Text, Liste, Params, text);
        ibEreigProtokoll->setParam(QStringLiteral("EREIGNISNR"), EreignisNr);
        ibEreigProtokoll->setParam(QStringLiteral("EREIGNISBEZ"), db::zeichenKuerzen(EreignisBez, 50));
        ibEreigProtokoll->setParam(QStringLiteral("USERNAME"), db::zeichenKuerzen(benutzer(), 40));
        ibEreigProtokoll->setParam(QStringLiteral("DATUM"), QDateTime::currentDateTime());
        // The resolved text may outgrow its column; it is cut rather than the row lost.
        ibEreigProtokoll->setParam(QStringLiteral("EREIGNISTEXT"), db::zeichenKuerzen(text, 250));
        ibEreigProtokoll->exec();
    } catch (const std::exception& e) {
        fehlerZeigen(QStringLiteral("_dataEreig._Protokoll"), QStringLiteral("Fehler beim Eintrag in Ereignis-Protokoll!"), e);
    }
}

} // namespace zv

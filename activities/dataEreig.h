#pragma once

#include "activities/Bedingung.h"
#include "core/Datenmodul.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <array>

namespace zv {

namespace db {
class DataSet;
class Query;
} // namespace db

class TFEMail;

// One parameter slot of a raised event. Type codes: 1 tDateTime, 2 tString,
// 4 tInteger, 8 tFloat, 16 tBlob, 32 tSonstiges. An unused slot has an empty
// name.
struct TParamsUebergabe
{
    QString Name;
    QString Wert;
    unsigned char Typ = 32;
};
// An event is raised with exactly twenty slots.
using TParamsSlots = std::array<TParamsUebergabe, 20>;

// One EREIGPARAM row of an event.
struct TParams
{
    QString Herkunft;
    QString Feld;
    QString FeldBez;
    QString FeldTyp;
    bool FuerTermin = false;
    bool FuerEmpfaenger = false;
};
using TEreigParams = QList<TParams>;

class T_dataEreig;
inline T_dataEreig* _dataEreig = nullptr;

// The event engine: reads the user's event rows, raises each event by name,
// checks the conditions of its reactions and runs them (a task, a hint, a
// log row or an e-mail window).
// Created once at start in its fixed place in the order of the data modules.
class T_dataEreig : public Datenmodul<T_dataEreig>
{
    Q_OBJECT

public:
    explicit T_dataEreig(QObject* parent = nullptr);
    ~T_dataEreig() override;

    // Handles every event row of the logged-in user; true when rows were
    // found. A call while a pass runs (an alert or tick that came through one
    // of its boxes) is not nested: it asks for one more pass, which follows
    // the running one.
    bool _Check_Ereignis_Interbase();

    static void _Param_Uebergabe_Fuellen(const QString& Bez, const QString& TypWort, const QString& Wert, int Nachkomma,
                                         TParamsUebergabe& Uebergabe);
    void _Ereignis(const QString& EreignisBez, const TParamsSlots& Params);
    void _Params_Eintragen(int EreignisNr, const QString& EreignisBez, const TParamsSlots& Params);
    void _Get_DBParams(int EreignisNr, TEreigParams& Liste);
    static int _Get_ParamIndex(const QString& Text, const TEreigParams& Liste);
    // Invalid when the text names no date: the task then has no date.
    QDateTime _Get_Param_Termin(const QString& Text, const TEreigParams& Liste, const TParamsSlots& Params);
    void _Get_Param_Empfaenger(const QString& Text, const TEreigParams& Liste, const TParamsSlots& Params,
                               QString& Empfaenger);
    void _Get_Param_Text(const QString& Text, const TEreigParams& Liste, const TParamsSlots& Params, QString& Ergebnis);

    // Conditions of a reaction, joined by "UND" (AND) or anything else (OR).
    bool _Bedingungen_erfuellt(int ReaktionNr, const TEreigParams& Liste, const QString& AndOr,
                               const TParamsSlots& Params);
    // One condition text against the event's values; its warnings are shown.
    bool _Bedingung_Vergleich_erfuellt(const QString& Bedingung, const TEreigParams& Liste, const TParamsSlots& Params);
    // What a reference "[name]" stands for: the event's values typed as the
    // conditions need them (their text serves the reaction texts).
    static bedingung::Aufloeser _Aufloeser(const TEreigParams& Liste, const TParamsSlots& Params);

    void _Reaktion(int EreignisNr, const QString& EreignisBez, const TParamsSlots& Params, const TEreigParams& Liste);
    void _Protokoll(int EreignisNr, const QString& EreignisBez, const TParamsSlots& Params, const TEreigParams& Liste,
                    const QString& Text);

    void ibEreigDefNewRecord(db::DataSet& DataSet);

    // The newest e-mail window; every one opened lives until it is sent,
    // cancelled or the module ends.
    QPointer<TFEMail> FEMail;
    QList<QPointer<TFEMail>> EMailFenster() const;

    db::DataSet* ibGetEreignisIB;
    db::DataSet* ibEreigDef;
    db::DataSet* ibEreigParams;
    db::Query* sprcEREIGDEF_NEXTNUMMER;
    db::DataSet* ibEreigBedingungen;
    db::DataSet* ibEreigReaktion;
    db::Query* ibEreigProtokoll;

private:
    bool durchlauf();
    void datenbankSetzen();
    void meldungenZeigen(const QList<bedingung::Meldung>& Meldungen);

    db::Query* ibEreignisNummern;
    db::Query* ibEreignisLoeschen;
    db::Query* ibEreigParamsLoeschen;
    bool m_laeuft = false;
    bool m_nochmal = false;
    QList<QPointer<TFEMail>> m_fenster;
};

} // namespace zv

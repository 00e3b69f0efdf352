#pragma once

#include "core/Datenmodul.h"

#include <QObject>
#include <QString>

namespace zv {

class TRavePrintDialog;
namespace db {
class DataSet;
}

class T_dataReport;
inline T_dataReport* _dataReport = nullptr;

// Report set-up for the printing windows.
// Created once at start in its fixed place in the order of the data modules.
class T_dataReport : public Datenmodul<T_dataReport>
{
    Q_OBJECT

public:
    explicit T_dataReport(QObject* parent = nullptr);
    ~T_dataReport() override;

    // Report folder and the logged-in user for a print run ("<Alle>" and
    // "Allgemein" when no user is logged in).
    void _RavePrintDialog_Einstellen(TRavePrintDialog& Dialog);

    // ---- data sets that report definitions read by connection name ----------

    // Names of the represented firms linked to an address (parameter AdressNr);
    // connection "RvDataAdrVertReport".
    db::DataSet* ibAdrVert;
    // Tour names and sequence numbers of an address's stops (parameter
    // AdressNr); connection "RvDataTourAdrReport".
    db::DataSet* ibTourAdr;
    // Actions and reactions of one address or firm with the calculated integer
    // fields ImageNr and GemerktVorgang, which stay empty; connection
    // "RvDataibGet_AktRea_Zusammen". Filled by _dataReport_GetAktRea_Zusammen.
    db::DataSet* ibGet_AktRea_Zusammen;
    // The firm whose NUMMER is the parameter VertNr; connection "RvDataVertretung".
    db::DataSet* ibVertFirm;

    // Reopens ibGet_AktRea_Zusammen for Herkunft "Adresse" (by IADRESSNR) or
    // "Vertretung" (by IVERTNR) with the number bound; any other Herkunft lists
    // every row unordered. A failure closes it and shows the database error window.
    void _dataReport_GetAktRea_Zusammen(const QString& Herkunft, int Nummer);
    // Reopens one of the module's data sets with its single number parameter
    // (ibAdrVert and ibTourAdr: "AdressNr", ibVertFirm: "VertNr"), on the main
    // connection. A failure closes it and shows the database error window.
    void _Datenmenge_Oeffnen(db::DataSet* DataSet, const QString& Parameter, int Nummer);

private:
    // Puts the data sets on the main connection and transaction when they
    // have none yet (their before-open duty).
    void datenbankSetzen();
};

} // namespace zv

#include "reports/dataReport.h"

#include "core/Haupt.h"
#include "core/dataGlobal.h"
#include "database/DataSet.h"
#include "reports/Datenverbindungen.h"
#include "reports/RavePrintDialog.h"

namespace zv {

namespace {

const QString kAktReaSpalten = QStringLiteral(
    "select CAKTREA, CTHEMA, CTEXT, DDATUM, CDATEI, IPROJEKT, CANTWORT, IWERTUNGNR, FKOSTEN, IARTNR, CARTBEZ, "
    "IADRESSNR, IVERTNR, CADRESSNAME, CVERTFIRMNAME, CPROJEKTBEZ, CWERTUNGTEXT, INUMMER, CADRESSASPNAME, "
    "CVERTASPNAME, CUSERNAME from GET_AKTREA_ZUSAMMEN");

const QString kFehlerText = QStringLiteral("Fehler bei der Druckaufbereitung.");

db::DataSet* datenmenge(QObject* parent, const QString& name, const QString& sql, const QString& verbindung)
{
    auto* ds = new db::DataSet(nullptr, nullptr, parent);
    ds->setObjectName(name);
    ds->setSelectSql(sql);
    reports::verbindungRegistrieren(verbindung, ds);
    return ds;
}

} // namespace

T_dataReport::T_dataReport(QObject* parent)
    : Datenmodul(this, _dataReport, QStringLiteral("_dataReport"), parent)
{
    ibAdrVert = datenmenge(this, QStringLiteral("ibAdrVert"),
                           QStringLiteral("select V.NAME from ADRVERT A join VERTFIRM V on V.NUMMER = A.VERTNR "
                                          "where A.ADRESSNR = :AdressNr order by V.NAME, A.NUMMER"),
                           QStringLiteral("RvDataAdrVertReport"));
    ibTourAdr = datenmenge(this, QStringLiteral("ibTourAdr"),
                           QStringLiteral("select T.NAME, S.FOLGENR from TOURADR S join TOUREN T on T.NUMMER = S.TOURNR "
                                          "where S.ADRESSNR = :AdressNr order by S.TOURNR, S.FOLGENR"),
                           QStringLiteral("RvDataTourAdrReport"));
    ibGet_AktRea_Zusammen = datenmenge(this, QStringLiteral("ibGet_AktRea_Zusammen"), kAktReaSpalten,
                                       QStringLiteral("RvDataibGet_AktRea_Zusammen"));
    ibGet_AktRea_Zusammen->addCalculatedField(QStringLiteral("ImageNr"));
    ibGet_AktRea_Zusammen->addCalculatedField(QStringLiteral("GemerktVorgang"));
    ibVertFirm = datenmenge(this, QStringLiteral("ibVertFirm"),
                            QStringLiteral("select * from VERTFIRM where NUMMER = :VertNr"),
                            QStringLiteral("RvDataVertretung"));
}

T_dataReport::~T_dataReport()
{
    reports::verbindungEntfernen(QStringLiteral("RvDataAdrVertReport"), ibAdrVert);
    reports::verbindungEntfernen(QStringLiteral("RvDataTourAdrReport"), ibTourAdr);
    reports::verbindungEntfernen(QStringLiteral("RvDataibGet_AktRea_Zusammen"), ibGet_AktRea_Zusammen);
    reports::verbindungEntfernen(QStringLiteral("RvDataVertretung"), ibVertFirm);
}

void T_dataReport::datenbankSetzen()
{
    for (db::DataSet* ds : {ibAdrVert, ibTourAdr, ibGet_AktRea_Zusammen, ibVertFirm})
        T_dataGlobal::_DataSet_Datenbank_Setzen(ds);
}

void T_dataReport::_Datenmenge_Oeffnen(db::DataSet* DataSet, const QString& Parameter, int Nummer)
{
    try {
        datenbankSetzen();
        DataSet->close();
        DataSet->setParam(Parameter, Nummer);
        DataSet->open();
    } catch (const std::exception& e) {
        DataSet->close();
        if (_dataGlobal)
            _dataGlobal->_DBFehler_Anzeigen(DataSet, QStringLiteral("_Datenmenge_Oeffnen"), kFehlerText, QString(), &e);
    }
}

void T_dataReport::_dataReport_GetAktRea_Zusammen(const QString& Herkunft, int Nummer)
{
    db::DataSet* ds = ibGet_AktRea_Zusammen;
    try {
        datenbankSetzen();
        ds->close();
        if (Herkunft == QLatin1String("Adresse"))
            ds->setSelectSql(kAktReaSpalten
                             + QStringLiteral(" where IADRESSNR = :Nummer order by DDATUM, CAKTREA, CADRESSNAME, CADRESSASPNAME"));
        else if (Herkunft == QLatin1String("Vertretung"))
            ds->setSelectSql(kAktReaSpalten
                             + QStringLiteral(" where IVERTNR = :Nummer order by DDATUM, CAKTREA, CVERTFIRMNAME, CVERTASPNAME"));
        else
            ds->setSelectSql(kAktReaSpalten);
        if (ds->paramNames().contains(QStringLiteral("NUMMER"), Qt::CaseInsensitive))
            ds->setParam(QStringLiteral("Nummer"), Nummer);
        ds->open();
    } catch (const std::exception& e) {
        ds->close();
        if (_dataGlobal)
            _dataGlobal->_DBFehler_Anzeigen(ds, QStringLiteral("_dataReport_GetAktRea_Zusammen"), kFehlerText, QString(), &e);
    }
}

void T_dataReport::_RavePrintDialog_Einstellen(TRavePrintDialog& Dialog)
{
    Dialog.ReportDir = _dataGlobal ? _dataGlobal->ReportPfad : QString();
    const QString user = FHaupt ? FHaupt->UserName : QString();
    const QString gruppe = FHaupt ? FHaupt->UserGruppe : QString();
    Dialog.CurrentUser = user.isEmpty() ? QStringLiteral("<Alle>") : user;
    Dialog.CurrentUserGroup = gruppe.isEmpty() ? QStringLiteral("Allgemein") : gruppe;
    Dialog.CurrentUserDir = FHaupt ? FHaupt->UserArbeitsverzeichnis : QString();
    Dialog.CurrentUserNr = FHaupt ? FHaupt->UserNr : 0;
}

} // namespace zv

#pragma once

#include "platform/GeschuetzteEinstellungen.h"

#include "core/Datenmodul.h"

#include <QDate>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <exception>
#include <functional>

class QAbstractItemView;

namespace zv {

namespace db {
class DataSet;
class Field;
class Query;
class Transaction;
} // namespace db

class T_dataGlobal;
inline T_dataGlobal* _dataGlobal = nullptr;

// The global data module: configuration read at start, saving, transaction
// control, the error loggers and the debug trace, and the small services of
// the whole program: lookups by number, e-mail checks, counting, text
// helpers for SQL, umlauts, line breaks and memo fields.
class T_dataGlobal : public Datenmodul<T_dataGlobal>
{
    Q_OBJECT

public:
    explicit T_dataGlobal(QObject* parent = nullptr);

    // From Zelvaris.ini, section Hauptfenster.
    QString IniPfad;
    int IniKdNr = 0;
    QString DBPasswort;
    QString IBServername;
    bool IBUserAutomatic = true;
    int AufgabentimerVorgabe = 0;
    QString WordErsatzArt;
    QString MailClientProgramm;

    // From Zelvaris.ini, section Pfade (each with one trailing "/", or empty).
    QString LokalDatenPfad, LokalReportPfad, LokalVorlagenPfad, LokalAusgangsdokumentePfad,
        LokalEingangsdokumentePfad, LokalSystemPfad, LokalHilfePfad;
    QString ServerProgrammPfad, ServerDatenPfad, ServerReportPfad, ServerVorlagenPfad,
        ServerAusgangsdokumentePfad, ServerEingangsdokumentePfad, ServerSystemPfad, ServerHilfePfad;

    // The working folders of this run, chosen by the main window.
    QString ReportPfad, VorlagenPfad, AusgangsdokumentePfad, EingangsdokumentePfad, SystemPfad, HilfePfad;

    // From the table SYSTEM.
    QString Waehrung;
    int InterneKundenNr = 0;
    int TimerEvent = 0;
    int KategorieNr = 0;
    bool OfflineModus = false;

    // Results of the pickers; 0 or empty means nothing was chosen.
    int AuswahlNummer = 0;
    QString AuswahlAnsprechName;
    QString AuswahlAnrede;
    QString AuswahlEMail;

    int AufgabenFensterAnzahl = 0;
    bool EreignisseAktiv = true;

    // The settings kept outside the ini file (administrator, server users,
    // support address, online help).
    GeschuetzteEinstellungen Einstellungen;

    bool _IniDaten_Einlesen();
    void _SystemParam_Einlesen();

    bool _QrySpeichern(db::DataSet* DataSet);
    void _Transaktion_Steuern(db::Transaction* Transaktion, int Aktion);
    void _Fehler_Anzeigen(const QString& Routine, const QString& Meldung, const QString& Zusatztext,
                          const std::exception* E = nullptr);
    void _DBFehler_Anzeigen(db::DataSet* DataSet, const QString& Routine, const QString& Meldung,
                            const QString& Zusatztext, const std::exception* E = nullptr);
    void _DebugMeldung(const QString& Text);

    // Lookup data sets, bound to the main connection and transaction at
    // their first use.
    db::DataSet* ibGetAnsprechData;
    db::DataSet* ibGetAdressData;
    db::DataSet* ibGetVertData;
    db::DataSet* ibGetArtikelData;
    db::DataSet* ibGetArtGruppeBez;

    // Lookups clear their results first and leave them empty (0, for the
    // article price -1.0) when no row is found; a failure goes to the error
    // window and the caller carries on. Art is "Adresse" or "Vertretung".
    void _GetAnsprechData(const QString& Art, int Nr, const QString& Name, int& Nummer, QString& Anrede, QString& Telefon,
                          QString& Fax, QString& EMail, QString& Mobiltel, QString& Funktion);
    void _GetAnsprechDataByNummer(int Nummer, QString& Name, QString& Anrede, QString& Funktion, QString& Telefon,
                                  QString& Mobiltel, QString& Fax, QString& EMail);
    void _GetAnsprechNameByNummer(int Nummer, QString& Name);
    void _GetAnsprechEMail(const QString& Art, int Nr, const QString& Name, QString& EMail);
    int _GetAnsprechHauptNr(const QString& Art, int Nr);
    void _GetAdressData(int Nummer, QString& Name, QString& Suchname, QString& EMail);
    void _GetAdressName(int Nummer, QString& Text);
    void _GetAdressSuchname(int Nummer, QString& Text);
    void _GetAdressEMail(int Nummer, QString& Text);
    void _GetVertData(int Nummer, QString& Name, QString& Bezeich, QString& EMail);
    void _GetVertName(int Nummer, QString& Name);
    void _GetArtikelData(int Nummer, QString& ArtikelNr, QString& Bezeich, double& Preis);
    void _GetArtikelBez(int Nummer, QString& Bezeich);
    void _GetArtikelGruppeBez(int Nummer, QString& Bezeich);

    // True when Name is a login name of the rights component (any case).
    bool _User_Vorhanden(const QString& Name) const;

    static bool _EMail_Gueltig(const QString& Adresse);
    // The first of the two addresses that is valid, else empty.
    static QString _Gueltige_EMail(const QString& EMail1, const QString& EMail2);
    // "So" to "Sa"; empty for no date.
    static QString _Wochentag_Kurz(const QDate& Datum);

    // Number of records of an open data set; 0 for a closed one.
    static int _AnzahlDatensaetze(const db::DataSet* DataSet);
    // Rows fetched so far; right after executing a select 1 when it has a row, else 0.
    static int _IBSQL_RecordCount(db::Query& Statement);

    // Double quotes to single quotes, for stored statement texts.
    static QString _Chr39(const QString& SQL);
    // a to z upper-cased, then ö, ä, ü to Ö, Ä, Ü; everything else stays ("ß" too).
    static QString _GrossBuchstaben(const QString& Text);
    // Every CR becomes one blank, every LF is dropped.
    static QString _Delete_CRLF(const QString& Text);
    // Clears Liste and adds the lines of the memo; the number of lines added,
    // 0 on failure. CR LF, LF and a lone CR end a line; a last line without
    // a line break counts too.
    int _Blob_to_TStrings(const db::Field& Feld, QStringList& Liste);
    static int _Blob_to_TStrings(const QString& Text, QStringList& Liste);
    // Puts the data set in edit and writes every blob field's value back, so
    // the blobs are written anew when the record is posted.
    static void _BlobFelder_Neu_Zuweisen(db::DataSet* DataSet);

    // Opens a file with the program the desktop associates with it.
    void _Datei_Oeffnen(const QString& Datei);
    // One mail to one recipient; SofortSenden false shows the mail program's
    // own edit window first.
    // True when the mail program took the mail; Ergebnis, when given,
    // receives the mail layer's result code (mailcode).
    bool _EmailSenden(const QString& Empfaenger, const QString& Betreff, const QString& Nachricht, const QString& Anhang,
                      bool SofortSenden, int* Ergebnis = nullptr);
    // Shows the export dialog for the grid (core/Export.cpp); true when it
    // ended with OK. A blank folder proposes the program folder.
    bool _ExportGrid(QAbstractItemView* Grid, const QString& Verzeichnis);

    // A data set or statement without a connection gets the main connection
    // and the main transaction.
    static void _DataSet_Datenbank_Setzen(db::DataSet* DataSet);
    static void _DataSet_Datenbank_Setzen(db::Query* Statement);

private:
    db::DataSet* nachschlageMenge(const QString& name, const QString& sql);
    // Runs a lookup data set and hands its first row to `lesen`. The data set
    // stays open when `offenLassen` is set. A failure goes to the database
    // error window.
    void nachschlagen(db::DataSet* DataSet, const QList<QPair<QString, QVariant>>& Parameter, const QString& Routine,
                      const QString& Meldung, const std::function<void(db::DataSet&)>& lesen, bool offenLassen = false);
    // The same for lookups that read texts: clears each target, then fills
    // it from the field of the same name.
    void texteNachschlagen(db::DataSet* DataSet, const QList<QPair<QString, QVariant>>& Parameter, const QString& Routine,
                           const QString& Meldung, const QList<QPair<QString, QString*>>& Texte, bool offenLassen = false);
};

// Folder rule: trimmed, "\" read as "/", one trailing "/" unless empty.
QString _Pfad_Backslash(const QString& Pfad);

// The text of an exception as the error window shows it.
QString fehlerText(const std::exception& E);

} // namespace zv

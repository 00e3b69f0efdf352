#pragma once

#include "platform/GeschuetzteEinstellungen.h"

#include "core/Datenmodul.h"

#include <QObject>
#include <QString>

#include <exception>

class QAbstractItemView;

namespace zv {

namespace db {
class DataSet;
class Transaction;
} // namespace db

class T_dataGlobal;
inline T_dataGlobal* _dataGlobal = nullptr;

// The global data module: configuration read at start, saving, transaction
// control, the error loggers and the debug trace.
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

    // Shows the export dialog for the grid (core/Export.cpp); true when it
    // ended with OK. A blank folder proposes the program folder.
    bool _ExportGrid(QAbstractItemView* Grid, const QString& Verzeichnis);
};

// Folder rule: trimmed, "\" read as "/", one trailing "/" unless empty.
QString _Pfad_Backslash(const QString& Pfad);

// The text of an exception as the error window shows it.
QString fehlerText(const std::exception& E);

} // namespace zv

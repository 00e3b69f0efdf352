#pragma once

#include "core/Datenmodul.h"
#include "database/ui/DataSetModel.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

class QAbstractItemView;

namespace zv {

struct SQLInBedingung;

namespace db {
class Connection;
class DataSet;
class Query;
class Transaction;
} // namespace db

// ---- code lists, calculated fields and cell style of every task grid ------

// A code list: text and code, in the order a combo offers them.
using TKzListe = QList<QPair<QString, int>>;

// The subject lists differ per window in the codes 8, 9 and 11.
enum class TBetreffListe {
    Editor,    // the task editor
    Aufgaben,  // the task list window's grid
    Filter,    // the task list window's subject filter
    Vorgaenge, // the task grids of the action, reaction, address and firm windows
};

const TKzListe& BetreffKzListe(TBetreffListe welche);
const TKzListe& AufgabeKzListe();
// The text of a code; empty for no code, 0 or an unknown one.
QString KzText(const TKzListe& liste, const QVariant& code);

// Calculated fields of a task data set over AUFGABEN rows: berTyp ("M" made by
// hand, "A" by an event), berArtIdx (picture of the kind), berAktionReaktion
// ("A", "R" or empty; R wins), berTag (short weekday of TERMIN), berBetreff_Kz
// and berAufgabe_Kz (the code texts of the given subject list).
void AufgabenRechenfelder(db::DataSet* DataSet, TBetreffListe Betreff);

// The login names of the rights component, without empty ones: the names a
// task can be addressed to.
QStringList LoginNamen();

// The numbers of the tasks whose rows are selected in a grid over the data
// set, from the top; empty without a grid.
QList<int> markierteNummern(const QAbstractItemView* Grid, db::DataSet* DataSet);

// The picture number of a task's kind in the task image list.
int AufgabeArtBild(const QString& Art);

// The hint of a task stored without a date; its date cell shows the same.
inline const QString TerminFehlt = QStringLiteral(" Termin fehlt");

// A task grid's look: white date and check box cells, info colour elsewhere;
// blue from tomorrow 0:00 on, red before yesterday 23:59:59 (by Jetzt()) and
// without a date; done tasks struck out, due reminders (also without a date)
// bold instead; the kind as a picture.
class TAufgabenModell : public db::DataSetModel
{
public:
    using DataSetModel::DataSetModel;

    QVariant data(const QModelIndex& index, int role) const override;

    // The font colour of a task's date (invalid: the default colour).
    static QVariant farbe(const QDateTime& termin);
};

// ---- the task services ------------------------------------------------------

class T_dataAufg;
inline T_dataAufg* _dataAufg = nullptr;

// Task services for the other windows: create, open and count tasks.
// Created once at start in its fixed place in the order of the data modules.
class T_dataAufg : public Datenmodul<T_dataAufg>
{
    Q_OBJECT

public:
    explicit T_dataAufg(QObject* parent = nullptr);
    ~T_dataAufg() override;

    // One AUFGABEN row by number (parameter Nummer); bound to the main
    // connection at its first use.
    db::DataSet* ibAufgaben;

    // Stores a task without a window; its number, 0 on failure (reported in
    // the error window). A missing date or recipient, or a recipient that is
    // no login, opens the editor on the stored task with that hint, as does
    // Bearbeiten.
    int _Aufgabe_Neu(const QString& Absender, const QString& Empfaenger, int AdressNr, int VertNr, const QString& Art,
                     int BetreffKZ, const QString& BetreffText, const QDateTime& Termin, double Dauer, int AufgabeKZ,
                     const QString& AufgabeText, int VonEreignisNr, bool Bearbeiten, const QString& Titel);

    // Opens the task editor modally on a task (-1: a new one, prefilled with
    // the values that are given). A number without a row shows nothing.
    void _Aufgabe_Bearbeiten(int Nummer, const QString& Art, int AdressNr, int VertNr, int AktionNr, int ReaktionNr,
                             const QDateTime& Termin, const QString& Titel, const QString& Hinweis);

    // Copies of a task for the further recipients of its EMPFAENGERLIST; the
    // number made, 0 on failure. Copies never open the editor; lines that
    // name no login are skipped and handed back in Uebersprungen.
    int _Aufgabe_Neu_Kopien(int Nummer, QStringList* Uebersprungen = nullptr);

    // The number of an open task of the recipient that overlaps the period,
    // -1 when none or on failure.
    int _GetAufgabe_UeberschneidTermin(int AltTerminNr, const QString& Empfaenger, const QDateTime& Termin, double Dauer);

    // The date-time with seconds and milliseconds 0; invalid on failure.
    static QDateTime Sekunden_Null_Stellen(const QDateTime& Zeitpunkt);

    // Reads the four counters of the user; true when any differs from what
    // was passed in. Open tasks without a date count as due (open and, with
    // ERINNERN "J", to be reminded of). On failure the values stay, the
    // error window reports it and the result is false.
    bool _Aufgaben_SummenGeaendert(const QString& User, const QDateTime& BisUnerledigt, const QDateTime& BisErinnern,
                                   int& AnzGesamt, int& AnzNeu, int& AnzUnerledigt, int& AnzErinnern);
    // The same without the report: a failure leaves the values and throws,
    // for a caller that reports it its own way (the main window's timer).
    bool _Aufgaben_SummenLesen(const QString& User, const QDateTime& BisUnerledigt, const QDateTime& BisErinnern,
                               int& AnzGesamt, int& AnzNeu, int& AnzUnerledigt, int& AnzErinnern);

    // No subject texts are offered: the text comes back empty and
    // Dialog_Rueckgabe is cleared.
    void _Get_BetreffText(const QString& BetreffKz, QString& Text);

    // A name as the rights component spells the login ("meier" for the login
    // "Meier" gives "Meier"); a name that is no login stays as it is.
    static QString _Login_Schreibweise(const QString& Name);

    // The recipient rule of the task lists for a user: his own tasks and the
    // tasks of users who name him deputy at the task's date. The text (for
    // the alias A of AUFGABEN, with a blank before and after) names each
    // deputised user with the date range of each of his periods, so the
    // engine reads only those index ranges; bind the condition's values and
    // the parameter EMPF_USER to the statement.
    QString _Empfaenger_Bedingung(const QString& User, SQLInBedingung& Empfaenger);
    // The same on a given connection (without one: the user alone).
    static QString _Empfaenger_Bedingung(db::Connection* Verbindung, db::Transaction* Transaktion, const QString& User,
                                         SQLInBedingung& Empfaenger);

    // Hands one task to the desktop calendar as an appointment (through
    // _Outlook_MakeTermin): the subject names kind, address, firm, subject
    // and task, the place "von " sender " für " recipient, the body the task
    // line and the task text; it lasts Dauer hours. True when it was made.
    bool _Aufgabe_An_Outlook(const QString& Art, const QString& Absender, const QString& Empfaenger,
                             const QString& Adresse, const QString& Vertretung, const QString& BetreffKzText,
                             const QString& BetreffText, const QString& AufgabeKzText, const QString& AufgabeText,
                             const QDateTime& Termin, double Dauer, const QString& Erinnern);

    // Opens the transfer window on a task list (its data set with the
    // calculated subject and task texts, and its grid); Markiert are the
    // marked tasks' numbers in the order of marking (empty: the rows
    // selected in the grid, from the top). True when it closed with OK;
    // false for an empty list or a failure (reported).
    bool _Aufgaben_To_Outlook(QAbstractItemView* Grid, db::DataSet* DataSet, const QList<int>& Markiert = {});

    // Hooks to windows outside this module, set by the program block:
    // restarts the main window's task timer after the user's settings changed.
    std::function<void()> Aufgabentimer_Starten;
    // Refreshes the open task list windows (their "Aktualisieren").
    std::function<void()> AufgabenListe_Aktualisieren;

private:
    int aufgabeSpeichern(const QString& Absender, const QString& Empfaenger, int AdressNr, int VertNr, const QString& Art,
                         int BetreffKZ, const QString& BetreffText, const QDateTime& Termin, double Dauer, int AufgabeKZ,
                         const QString& AufgabeText, int VonEreignisNr, QString& Pruefung);
    void datenbankSetzen();

    db::Query* ibGetAufgabeUeberschneidTermin;
    db::Query* sprcAUFGABEN_GETSUMMEN;
};

} // namespace zv

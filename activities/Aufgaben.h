#pragma once

#include "core/DB.h"
#include "core/VeskForm.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QVariant>

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTableView;

namespace zv {

class TzubCalendar;
class TzubDatePicker;
class TAufgabenModell;

namespace db {
class Connection;
class DataSet;
class Transaction;
} // namespace db

// The criteria of the seen list, as the filter controls hold them.
struct TAufgabenFilter
{
    enum TStatus { Unerledigt, Erledigt, Egal };

    QString Empfaenger; // with the users who name him deputy
    QString Absender;
    QDate Von;
    QDate Bis; // the whole day counts
    int BetreffKz = 0;
    QString BetreffText;
    TStatus Status = Unerledigt;
    bool NurTagestermine = false;
    QDate Tagesdatum;
};

// A task list's statement with its values; nothing of the criteria is
// written into the text.
struct TAufgabenAbfrage
{
    QString Sql;
    QList<QPair<QString, QVariant>> Parameter;
    SQLInBedingung Empfaenger{QStringLiteral("EMPF")};

    void binden(db::DataSet& ds) const;
};

// The seen list (gesehen) under all criteria, or the new list under the
// recipient alone; ordered by date.
TAufgabenAbfrage aufgabenAbfrage(const TAufgabenFilter& Filter, bool Gesehen);
// The same on a given connection, which reads the deputy rows.
TAufgabenAbfrage aufgabenAbfrage(const TAufgabenFilter& Filter, bool Gesehen, db::Connection* Verbindung,
                                 db::Transaction* Transaktion);

// The month shown by the first and third calendar beside a middle month.
QDate monatDavor(const QDate& Tag);
QDate monatDanach(const QDate& Tag);

// "Aufgaben/Termine": the user's seen tasks under a filter, the new ones
// below, and three calendars with his appointments.
class TfAufgaben : public TFVeskForm
{
    Q_OBJECT

public:
    explicit TfAufgaben(QWidget* parent = nullptr);
    ~TfAufgaben() override;

    // Hooks to windows that are not built into this module; a command whose
    // hook is unset stays disabled.
    // Prints the report "Aufgabenliste" with the parameters of the window.
    static inline std::function<void(TfAufgaben&, const QList<QPair<QString, QString>>& Parameter)> Drucken;
    // Hands the seen list to the desktop calendar: its marked tasks in
    // marking order, or the chosen rows.
    static inline std::function<void(QTableView* Grid, db::DataSet* DataSet, const QList<int>& Markiert)> OutlookTransfer;
    // Opens the firm window on VertNr_Anzeigen.
    static inline std::function<void(QWidget* Owner)> VertretungAnzeigen;
    // Opens the action or reaction editor on a number ("Adresse" or "Vertretung").
    static inline std::function<void(const QString& Art, int Nummer)> AktionBearbeiten;
    static inline std::function<void(const QString& Art, int Nummer)> ReaktionBearbeiten;

    // Asks every open task list to refresh; one that is busy (refreshing,
    // running a command or showing a dialog) refreshes when it is done.
    static void alleAktualisieren();

    db::DataSet* ibAufgaben;
    db::DataSet* ibAufgabenNeu;
    db::DataSet* ibGetTermine;
    TAufgabenModell* mdAufgaben;
    TAufgabenModell* mdAufgabenNeu;

    TzubDatePicker* vonTermin;
    TzubDatePicker* bisTermin;
    QComboBox* cbUser_Absender;
    QComboBox* cbUser_Empfaenger;
    QComboBox* cbStatus;
    QComboBox* tBetreff;
    QLineEdit* tBetreff_Text;
    QCheckBox* cbNurTagesTermine;
    QPushButton* BtFiltern;
    QPushButton* BtFilterLoeschen;
    TzubCalendar* LMDCalendar1;
    TzubCalendar* LMDCalendar2;
    TzubCalendar* LMDCalendar3;
    QTableView* grdAufgabenTermine;
    QTableView* grdAufgabenTermineNeu;
    QLabel* lAnzahlAufgabenNeu;
    QPushButton* BtBearbeitenNeu;
    QPushButton* btSpeichernNeu;
    QPushButton* BtNeu;
    QPushButton* BtSpeichern;
    QPushButton* Btloeschen;
    QPushButton* BtBearbeiten;
    QPushButton* btnDrucken;
    QPushButton* btnEinstellungen;
    QPushButton* btnOutlookTransfer;
    QPushButton* btnClose;
    QMenu* PopupAufgaben;
    QMenu* PopupAufgabenNeu;

    // The last chosen calendar day, kept for the program run.
    static inline QDate Tagesdatum;

    // The criteria of the filter controls.
    TAufgabenFilter filter() const;

    // Rebuilds and reopens both lists and the calendar marks; deferred while
    // the window is busy.
    void BtFilternClick();
    void _Termine_To_Strings();
    // The calendar marks: day → hint lines.
    const QMap<QDate, QStringList>& termine() const { return m_termine; }

    // The marked tasks of a list, in the order they were marked.
    QList<int> markierte(bool neueListe) const { return neueListe ? m_markeNeu : m_marke; }

    void BtNeuClick();
    void bearbeiten(bool neueListe);
    void loeschen(bool neueListe);
    void erledigteLoeschen();
    void mehrereAendern(bool neueListe);
    void exportieren();
    void druckenClick();
    void adresseAnzeigen(bool neueListe);
    void vertretungAnzeigen(bool neueListe);
    // A day chosen in a calendar (1..3).
    void tagGewaehlt(int Kalender, const QDate& Tag);
    // Calendar 2 on a day, 1 and 3 beside it.
    void kalenderSetzen(const QDate& Tag);

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class Beschaeftigt;
    friend class Beschaeftigt;

    void aufbauen();
    void filternJetzt();
    void listeOeffnen(db::DataSet* ds, bool gesehen, const QString& fehler);
    void knoepfeSetzen();
    void markenVerfolgen(QTableView* grid, db::DataSet* ds, QList<int>& marken);
    db::DataSet* liste(bool neueListe) const { return neueListe ? ibAufgabenNeu : ibAufgaben; }
    QTableView* gitter(bool neueListe) const { return neueListe ? grdAufgabenTermineNeu : grdAufgabenTermine; }
    bool speichern(db::DataSet* ds);
    // Reads the main window's task counters again when the lists posted,
    // deleted or changed tasks since the last reading.
    void hauptZaehlerLesen();
    // Commits what a bulk command wrote and reads the counters again.
    void befehlFestschreiben();
    QList<int> markierteNehmen(bool neueListe);
    void hervorheben(TzubCalendar* kalender);
    void kalenderMonat1Geaendert();
    void titelGeklickt(bool neueListe, int spalte);
    void zeileGewechselt();
    void direktLoeschen(bool neueListe);
    void aufgabenTextBearbeiten(bool neueListe);
    void zaehlerAktualisieren();

    QList<int> m_marke, m_markeNeu;
    QMap<QDate, QStringList> m_termine;
    int m_beschaeftigt = 0;
    bool m_aktualisierenOffen = false;
    bool m_aufgabenGeaendert = false;
    bool m_kalenderAus = false;
    bool m_geoeffnet = false;
    bool m_geschlossen = false;
};

} // namespace zv

#pragma once

#include "components/NachschlagCombo.h"
#include "core/VeskForm.h"
#include "database/ui/DataSetModel.h"

#include <QComboBox>

#include <QDate>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QAction;
class QPushButton;
class QRadioButton;
class QTableView;

namespace zv {

class TzubDatePicker;
class TVorgangsModell;

namespace db {
class DataSet;
}

// The criteria of the overview of all actions and reactions, as its filter
// controls hold them. A number 0 and an empty text mean "no condition".
struct TGesamtARFilter
{
    enum TArt { Alle, NurAktionen, NurReaktionen };

    int AdressNr = 0;
    QString AdressAsp; // a LIKE pattern, "%" as wildcard
    int VertNr = 0;
    QString VertAsp;  // a LIKE pattern
    QString Benutzer; // a LIKE pattern
    int Projekt = 0;
    int AktArt = 0; // an action type: actions of that type only
    int ReaArt = 0; // a reaction type: reactions of that type only
    TArt Art = Alle;
    int Wertung = 0;
    QDate Von;
    QDate Bis; // the whole day counts
    bool NurGemerkte = false;
};

// The eight orders of the list, as the radio group offers them.
enum class TGesamtARSortierung { Datum, Vorgang, AktionReaktion, AdressName, VertretungName, Benutzer, Projekt, Wertung };

// The list's statement with its values; nothing of the criteria is written
// into the text.
struct TGesamtARAbfrage
{
    QString Sql;
    QList<QPair<QString, QVariant>> Parameter;

    void binden(db::DataSet& ds) const;
    // The number of rows of the statement, counted by the engine.
    QString zaehlSql() const;
};

TGesamtARAbfrage gesamtARAbfrage(const TGesamtARFilter& Filter, TGesamtARSortierung Sortierung);

// "Gesamt-Übersicht aller Vorgänge": the actions and reactions of every
// address and firm in one filtered and sorted list.
class TFGesamtAR : public TFVeskForm
{
    Q_OBJECT

public:
    static constexpr int HelpContext = 5030;
    static constexpr int ZeilenhoeheGross = 380; // percent of the normal row height

    explicit TFGesamtAR(QWidget* parent = nullptr);
    ~TFGesamtAR() override;

    // Hooks to windows of other modules; a command whose hook is unset stays
    // disabled.
    // Opens the action or reaction editor: Herkunft ("Adresse" or
    // "Vertretung"), the entry's number and its type.
    static inline std::function<void(const QString& Herkunft, int Nummer, int ArtNr)> AktionBearbeiten;
    static inline std::function<void(const QString& Herkunft, int Nummer, int ArtNr)> ReaktionBearbeiten;
    // Opens the firm window on VertNr_Anzeigen.
    static inline std::function<void(QWidget* Owner)> VertretungAnzeigen;
    // Opens the project window positioned on a project, not modal.
    static inline std::function<void(QWidget* Owner, int Projekt)> ProjektAnzeigen;
    // Runs the print dialog with the report lines ("name;tag"); the dialog
    // asks reportParameter() for each report it is about to print.
    static inline std::function<void(TFGesamtAR&, const QStringList& Reports)> Drucken;

    // The report lines of the window.
    static QStringList reports();

    TNachschlagCombo* LCAdress;
    QLineEdit* edAdressAsp;
    TNachschlagCombo* LCVertfirm;
    QLineEdit* edVertAsp;
    QComboBox* cbUsernames;
    TNachschlagCombo* lcProjekt;
    TNachschlagCombo* LCAktArt;
    TNachschlagCombo* LCReaArt;
    TNachschlagCombo* lcWertung;
    TzubDatePicker* dVonDatum;
    TzubDatePicker* dBisDatum;
    QRadioButton* rbAlle;
    QRadioButton* rbAktionen;
    QRadioButton* rbReaktionen;
    QCheckBox* cbNurGemerkte;
    QGroupBox* RGSortierung;
    QButtonGroup* sortierung;
    QPushButton* BtStarten;
    QPushButton* BtDrucken;
    QPushButton* BtEnde;
    QPushButton* btnZeileGroesserKleiner;
    QLabel* lAnzahl;
    QTableView* brVorgaenge;
    TVorgangsModell* mdVorgaenge;
    QMenu* popupVorgang;
    QAction* Export1;

    db::DataSet* ibGet_AktRea_Zusammen;
    db::DataSet* ibAdress;
    db::DataSet* ibVertFirm;
    db::DataSet* ibProjekt;
    db::DataSet* ibAktArt;
    db::DataSet* ibReArt;
    db::DataSet* ibWertung;

    // The criteria of the filter controls and the chosen order.
    TGesamtARFilter filter() const;
    TGesamtARSortierung gewaehlteSortierung() const;

    // Rebuilds and opens the list.
    void _Einstellen();
    // The number of listed entries, as the count label shows it.
    int anzahl() const { return m_anzahl; }

    // The parameters of a report by its tag; false (after telling the user)
    // when that report cannot be printed now.
    bool reportParameter(int Tag, QList<QPair<QString, QString>>& Parameter);

    void BtDruckenClick();
    void btnZeileGroesserKleinerClick();
    void Export1Click();
    void brVorgaengeDblClick();
    // A click on a column title, by the column's field.
    void titelGeklickt(const QString& Feld);

    QSize sizeHint() const override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void aufbauen();
    void nachschlagenOeffnen();
    void zeilenhoeheSetzen(int prozent);
    void anzahlZeigen(int anzahl);
    void knoepfeSetzen();
    bool zeileDa() const;

    int m_anzahl = 0;
    int m_zeilenhoehe = ZeilenhoeheGross;
};

} // namespace zv

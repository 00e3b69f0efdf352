#pragma once

#include "core/VeskForm.h"

#include <QPointer>
#include <QStringList>

#include <functional>

class QCheckBox;
class QComboBox;
class QDrag;
class QLabel;
class QLineEdit;
class QMdiSubWindow;
class QMimeData;
class QPushButton;
class QSplitter;
class QTabWidget;
class QTableView;
class QTextEdit;
class QWidget;
class QWindow;

class QTimer;

namespace zv {

namespace db {
class DataSet;
class DataSetModel;
class FeldBindung;
} // namespace db

class IAuswertAdress;
class TAdressStandardfilter;
class TInfoPanel;
class TvqcCheckBox;
class TvqcComboBox;
class TvqcEdit;
class TzubDatePicker;
struct AdressFilterKriterien;

// The address window: a filterable list of addresses on the left, the shown
// address with its classification, firms and tours on the right, and below
// it the activities, contact persons and tasks of that address. Edits are
// saved when the user leaves a panel or grid, moves to another address,
// leaves the window or closes it.
class TFAdressen : public TFVeskForm
{
    Q_OBJECT

public:
    // Creates the window as the opener's child; AdressNr_Anzeigen names the
    // address to show (0 = none) and is reset to 0 at the end.
    explicit TFAdressen(QWidget* parent = nullptr);
    ~TFAdressen() override;

    static constexpr int HelpContext = 1050;

    // Hooks to parts that are not built into this module; a command whose
    // hook is unset stays disabled.
    // Dials a number (the main window's telephony).
    static inline std::function<void(const QString& nummer)> TelefonnummerWaehlen;
    // Opens the firm window on VertNr_Anzeigen, not modal.
    static inline std::function<void(QWidget* Owner)> VertretungAnzeigen;
    // Shows the tours window modally, owned by Owner.
    static inline std::function<void(QWidget* Owner)> TourenAnzeigen;

    // The window of the /KDNR start: "exakte Suche" is ticked without a
    // filter run of its own, a click on it re-runs the filter, and the list
    // stands on the (first) address with that customer number.
    void kdnrStartVorbereiten(const QString& KdNr);

    // Filter run: builds the list statement from both filter pages and
    // reopens the list; an empty criterion group leaves the list unchanged.
    void _Filter_Setzen();
    void _Hole_Aufgaben();
    void _Hole_Vorgaenge();
    void _Details_Aktualisieren();
    void _Adresse_Oeffnen(int Nummer);
    // Saves every pending edit of the window; false when any was refused
    // (the refusal has been shown, that data set is still being edited).
    bool _Alles_Speichern();
    // Refresh ("aktualisieren"): keeps the shown address, re-runs the
    // filter and reloads activities and tasks.
    void _Aktualisieren();
    // Contact persons of the shown address in their editor; the list is
    // reloaded afterwards.
    void _Ansprechpartner_Neu();
    void _Ansprechpartner_oeffnen();
    // Deletes the current contact after a question.
    void _Ansprechpartner_loeschen();
    // Mail to the current contact's e-mail address.
    void _AnsprechEMail_Starten();
    // AdressKopie from the shown address.
    void _Adresse_Merken();
    // New action or reaction for the shown address, with its main contact;
    // editing the activity the grid stands on.
    void _Aktion_Hinzu();
    void _Reaktion_Hinzu();
    void _Vorgang_Bearbeiten();
    // Deletes the action or reaction the grid stands on, after a question.
    void _Vorgang_Loeschen();
    // Firm links and tour stops of the shown address: assigning firms in
    // their dialog, showing the firm or tour of the current row, deleting it,
    // and a new tour stop typed in the grid.
    void _Vertretung_Eintragen();
    void _Vertretung_Anzeigen();
    void _Vertretung_Loeschen();
    void _Tour_Eintragen();
    void _Tour_Anzeigen();
    void _Tour_Loeschen();
    // Tasks of the shown address in the task editor: a new one, the current
    // one (reloading the tasks, or the whole window), deleting it after a
    // question, a follow-up after the address's turn of days, and the task
    // text in the rich-text editor.
    void _Termin_Neu();
    void _Termin_Bearbeiten(bool nurAufgabenNachladen);
    void _Termin_Loeschen();
    void _Turnus_Termin();
    void _Aufgabentext_Bearbeiten();

    // Data sets (main connection, main transaction).
    db::DataSet* ibSuchnamen;
    db::DataSet* ibAdress;
    db::DataSet* ibAnsprech;
    db::DataSet* ibAdrVert;
    db::DataSet* ibTourAdr;
    db::DataSet* ibReaktion;
    db::DataSet* ibAufgaben;
    db::DataSet* ibGet_AktRea_Zusammen;
    db::DataSet* ibKategorie;
    db::DataSet* ibGruppe;
    db::DataSet* ibKennzeichnung;
    db::DataSet* ibStatus;
    db::DataSet* ibRegion;
    db::DataSet* ibLand;
    db::DataSet* iblpVertFirm;
    db::DataSet* ibLpTouren;

    // Left panel: list and filter.
    QWidget* panLeft;
    QTableView* grdSuchnamen;
    QLabel* lAnzahl;
    QCheckBox* cbFilterExtakteUebereinstimmung;
    QPushButton* BtFilterLoeschen;
    QPushButton* btFilteraktualisieren;
    QComboBox* cbSortierung;
    QTabWidget* pcFilter;
    QWidget* tsSchnellfilter;
    QWidget* tsStandardfilter;
    TvqcEdit* edFilter_Suchname;
    TzubDatePicker* edTermin_Von;
    TzubDatePicker* edTermin_Bis;
    TvqcCheckBox* cbFilter_Gemerkt;
    TvqcComboBox* cbFilter_Zustaendig;
    TAdressStandardfilter* Standardfilter;
    QWidget* panLinksUnten;
    QCheckBox* cbUebernahmeFirma;
    QCheckBox* cbUebernahmeHauptAsp;
    QCheckBox* cbUebernahmeAlleAsp;
    QPushButton* btnDruckenListe;
    QPushButton* btnSerienbriefe;
    QPushButton* btnAktionen;
    QPushButton* btnAufgabenTermine;
    QPushButton* btnExport;
    QPushButton* btnDatenAendern;

    // Right top: the shown address.
    QWidget* panRechtsOben;
    QLineEdit* tSuchname;
    QLineEdit* tName;
    QLineEdit* dbKundenNr;
    QLineEdit* tBezeich;
    QLineEdit* tAbteilung;
    QLineEdit* tStrasse;
    QComboBox* lcLand;
    QLineEdit* tPLZ;
    QLineEdit* tORT;
    QLineEdit* tTelefon;
    QLineEdit* tFax;
    QLineEdit* dbEMail;
    QLineEdit* dbWebAdresse;
    QTextEdit* tBemerkung;
    QComboBox* CBTurnustage;
    QPushButton* BBtnEMail;
    QPushButton* BtInternet;
    QPushButton* BtWaehlen;
    QPushButton* btEMailstarten;
    QComboBox* LCKategorie;
    QComboBox* LCGruppe;
    QComboBox* lcKennzeichnung;
    QComboBox* lcStatus;
    QComboBox* lcRegion;
    QComboBox* cbUsernames;
    QCheckBox* cbMerken;
    QTabWidget* PageControl1;
    QWidget* tsVertretungen;
    QWidget* tsTouren;
    QTableView* brVertFirm;
    QTableView* brTouren;

    // Details: activities, contact persons, tasks.
    QSplitter* panDetails;
    QWidget* plVorgaenge;
    QComboBox* cbFilterVorgang;
    QTableView* brVorgaenge;
    QWidget* panAsp;
    QTableView* brAnsprech;
    QWidget* panTermineOben;
    QComboBox* cbStatus;
    QTableView* brAufgaben;

    // Button panel.
    TInfoPanel* InfoPanel173;
    QPushButton* btnNeu;
    QPushButton* btnSpeichern;
    QPushButton* btnLoeschen;
    QPushButton* btnClose;
    QPushButton* btExAdress;
    QPushButton* btnDrucken;

    // The login names shown in the user lists.
    QStringList LoginNamen;

    // New address ("Neu"), delete address ("Löschen").
    void btnNeuClick();
    void btnLoeschenClick();
    void btnDruckenClick();
    // "Import": the address in the clipboard goes into the shown address
    // (a new one when none is shown), which stays in edit mode.
    void btExAdressClick();
    // The marked addresses to the evaluation window opened for one function
    // ("Drucken", "SB", "Aktionen", "AufgabenTermine", "Export", "Ändern"):
    // the list is read anew with its statement and keeps its marks.
    void _Auswertung_Oeffnen(const QString& Modus);
    // Copies the marked list rows into the user's selection list ADRESSEN as
    // "Adr.", "H.-Asp." and "alle Asp." say; all rows or none, a failure is
    // thrown to the caller. Returns the rows written.
    int _Auswahl_Uebernehmen(int UserNr);
    // The drag of the marked rows, ready to be run; null when none is marked.
    QDrag* auswahlZiehen();
    // The address window whose marked rows a drop carries; null when it is
    // closed or the data come from elsewhere.
    static TFAdressen* auswahlQuelle(const QMimeData* daten);
    // Creates the address evaluation window, owned by the address window;
    // the list buttons stay disabled while it is not set.
    static inline std::function<IAuswertAdress*(TFAdressen& Besitzer)> AuswertungOeffnen;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void aufbauen();
    void datenmengenAnlegen();
    // The data sets report definitions read by connection name, registered
    // while the window lives.
    QList<QPair<QString, db::DataSet*>> berichtsdaten() const;
    void berichtsdatenAnmelden();
    void bindungenAnlegen();
    void nachschlagenFuellen();
    void kriterienLesen(AdressFilterKriterien& k) const;
    // Empty, or the message for the first date of either filter page whose
    // text is no real date.
    QString datumPruefen() const;
    void listeFolgen();
    void anzahlZeigen();
    void detailsOeffnen();
    // Posts a data set and commits; a refusal of the database goes to the
    // application's exception handler. False when it did not save.
    bool speichern(db::DataSet* ds);
    // A refused write of a data set: a row that another workplace holds or a
    // character the database cannot store get a German text (naming the
    // field); anything else goes to the application's exception handler.
    void speicherFehlerMelden(db::DataSet* ds, const std::exception& e, bool loeschen);
    // Deletes the current row of a detail data set and commits; false when
    // the database refused.
    bool zeileLoeschen(db::DataSet* ds);
    void befehleAnlegen();
    void vorgangHinzu(bool aktion);
    void ansprechpartnerBearbeiten(int nummer);
    void fokusGewechselt(QWidget* alt, QWidget* neu);
    // The window becomes the active child or stops being it; or the main
    // window loses the focus to another window of the program or gets it back.
    void fensterAktiviert(QMdiSubWindow* fenster);
    void fokusfensterGewechselt(QWindow* neu);
    void aktiviert();
    void deaktiviert();
    void filterLoeschen();
    // The export dialog for the grid, proposing the user's working folder.
    void exportieren(QTableView* grid);
    void listeNachlesen();
    // The list read anew with its statement; marked rows stay marked, the
    // current row stays where it was.
    void listeNeuLesenMitMarken();
    void auswahlZiehenEinrichten();
    // "Alle selektieren": every row of the list, read to its end first.
    void alleSelektieren();
    // From "Neu" on the search name edit selects its text when entered.
    void suchnameGanzWaehlen();
    QVector<int> markierteZeilen() const;

    QList<db::FeldBindung*> m_bindungen;
    bool m_ersterLauf = true;
    bool m_zurLetztenZeile = false; // move to the last row once the list is read
    QTimer* m_nachlesen = nullptr;
    bool m_kdnrStart = false;
    bool m_aktiv = false;            // the active child window
    bool m_oberfensterAktiv = false; // its top-level window has the focus
    bool m_gezeigt = false;
    int m_gezeigteNummer = 0;
};

} // namespace zv

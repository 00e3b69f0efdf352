#pragma once

#include "core/VeskForm.h"

#include <QDate>
#include <QStringList>

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QTextEdit;

namespace zv {

namespace db {
class DataSet;
class FeldBindung;
} // namespace db

class TInfoPanel;

// The represented firms: the list of firms on the left, the firm's data with
// its linked addresses on the right, and below its contact persons, its tasks
// and its actions and reactions. Opened on VertNr_Anzeigen (0 = the first).
class TFVertFirm : public TFVeskForm
{
    Q_OBJECT

public:
    explicit TFVertFirm(QWidget* parent = nullptr);
    ~TFVertFirm() override;

    // Hooks to parts outside this module; a command whose hook is unset
    // stays disabled.
    // Dials a number (the main window's telephony).
    static inline std::function<void(const QString& nummer)> TelefonnummerWaehlen;
    // Shows the turnover of a firm from a date on, owned by Owner.
    static inline std::function<void(QWidget* Owner, int VertNr, const QDate& von)> UmsaetzeAnzeigen;

    // Contact persons of the current firm in their editor; deleting one after
    // a question. The list is reloaded afterwards.
    void _Ansprechpartner_Neu();
    void _Ansprechpartner_oeffnen();
    void _Ansprechpartner_loeschen();
    // Tasks of the current firm in the task editor.
    void _Termin_Neu();
    void _Termin_Bearbeiten();
    void _Termin_Loeschen();
    // New action or reaction for the firm with its main contact's name;
    // editing and deleting the activity the grid stands on.
    void _Aktion_Hinzu();
    void _Reaktion_Hinzu();
    void _Vorgang_Bearbeiten();
    void _Vorgang_Loeschen();
    // The address window on the linked address the grid stands on.
    void _Adresse_Oeffnen();
    // Reloads the details for the current firm.
    void _Hole_Ansprechpartner();
    void _Hole_Aufgaben();
    void _Hole_Vorgaenge();
    void _Hole_Adressen();
    // Saves the firm and its contacts; false when a save was refused.
    bool _Alles_Speichern();

    void btnNeuClick();
    void btnLoeschenClick();
    void BtUmsatzClick();
    void btnDruckenClick();

    db::DataSet* ibVertFirm;
    db::DataSet* ibAnsprech;
    db::DataSet* ibAdrVert;
    db::DataSet* ibAufgaben;
    db::DataSet* ibGet_AktRea_Zusammen;

    QTableView* wwdbGridVertFirm;
    QWidget* panOben;
    QLineEdit* tName;
    QLineEdit* tBezeich;
    QLineEdit* tAbteilung;
    QLineEdit* tStrasse;
    QLineEdit* tORT;
    QLineEdit* tTelefon;
    QLineEdit* tFax;
    QLineEdit* dbEMail;
    QLineEdit* dbWebAdresse;
    QTextEdit* tBemerkung;
    QComboBox* cbUsernames;
    QPushButton* BtWaehlen;
    QPushButton* btEMailstarten;
    QPushButton* BtInternet;
    QLabel* lAnzAdressen;
    QTableView* wwdbGridAdressen;
    QPushButton* btnAdresse_oeffnen;
    QTableView* brAnsprech;
    QComboBox* cbStatus;
    QTableView* brAufgaben;
    QComboBox* cbFilterVorgang;
    QTableView* brVorgaenge;
    TInfoPanel* InfoPanel173;
    QPushButton* btnNeu;
    QPushButton* btnSpeichern;
    QPushButton* btnLoeschen;
    QPushButton* btnClose;
    QPushButton* BtUmsatz;
    QPushButton* AdvGlowButton6;

    // The number of firms, printed as "Anzahl".
    int AnzahlFirmen = 0;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void datenmengenAnlegen();
    void aufbauen();
    void befehleAnlegen();
    void bindungenAnlegen();
    // The details follow the current firm: on another row and after a post.
    void folgen();
    void fokusGewechselt(QWidget* alt, QWidget* neu);
    int firma() const;
    bool speichern(db::DataSet* ds);
    void vorgangHinzu(bool aktion);
    void ansprechpartnerBearbeiten(int nummer);
    void adresseZeigen(int nummer);
    void firmenZaehlen();
    void exportieren(QTableView* grid);
    void ausfuehren(const QString& sql, int nummer);

    QList<db::FeldBindung*> m_bindungen;
    int m_gefolgt = -1;
};

} // namespace zv

#pragma once

#include "addresses/AdressAuswahl.h"
#include "addresses/AuswahlBedingung.h"
#include "addresses/Massenaenderung.h"

#include <QWidget>

#include <functional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QDateTimeEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTableView;
class QTextEdit;
class QToolButton;

namespace zv {

namespace db {
class DataSet;
} // namespace db

class TFAuswertAdress;
inline TFAuswertAdress* FAuswertAdress = nullptr;

// The address evaluation: the user's selection list ADRESSEN under two
// criteria and a sort, and the functions on its six pages (print, serial
// letters, change or delete, actions, tasks, export). Every run covers the
// rows shown. A plain window on top; freed when closed.
class TFAuswertAdress : public QWidget, public IAuswertAdress, public IAuswertListe
{
    Q_OBJECT

public:
    explicit TFAuswertAdress(QWidget* owner = nullptr);
    ~TFAuswertAdress() override;

    // The serial letter page's contents, set where the program is put together.
    static inline std::function<QWidget*(TFAuswertAdress& Fenster, IAuswertListe& Liste)> SerienSeiteErstellen;

    // IAuswertAdress
    QWidget* fenster() override { return this; }
    void seitenEinstellen(const QStringList& sichtbar, const QString& startseite) override;
    void _Auswahl_Loeschen(int UserNr) override;
    void _Adressen_Einstellen() override;
    int anzahl() const override { return m_anzahl; }
    void anzahlSetzen(const QString& text) override;

    // IAuswertListe
    AuswahlBedingung auswahl() const override;
    bool aktionVorbelegen(const AktionVorbelegung& werte) override;

    QString _Dateiname_Eindeutig(const QString& Dateiname);
    void _Anzahl_Anzeigen();
    void _Aufgabe_Freigeben();
    void _Aktionsart_Einstellen();
    bool _Check_Dokument_Vorhanden();
    // Puts the address, e-mail or homepage on the clipboard as an action
    // type's UEBERGABE (1, 2, 3) asks; other values do nothing.
    void _Uebergabe_Kopieren(int Uebergabe);
    // Posts and commits a pending edit of the list; false when it failed.
    bool listeSpeichern();

    // Commands.
    void btnAdresseAuswahlEntfernenClick();
    void btnAlleAdresseAuswahlEntfernenClick();
    void ansprechWaehlen();
    void BtAenderungClick();
    void BtLoeschenClick();
    void btnAktionEintragenClick();
    void btnAufgabenEintragenClick();
    void btnAktionSetzenDateiNeuClick();
    void btnAktionSetzenDateiWaehlenClick();
    void btnAktionSetzenZeigenClick();
    void BtStdBemClick();
    void BtDruckenClick();
    void btnExportClick();
    void weitereMoeglichkeiten(bool gedrueckt);

    db::DataSet* ibAdressen = nullptr;
    db::DataSet* ibAktArt = nullptr;
    db::DataSet* ibStdBem = nullptr; // made at the first standard remark

    QRadioButton* rbFilterMitAsp = nullptr;
    QRadioButton* rbFilterOhneAsp = nullptr;
    QRadioButton* rbFilterEgalAsp = nullptr;
    QRadioButton* rbFilterMitEMail = nullptr;
    QRadioButton* rbFilterOhneEmail = nullptr;
    QRadioButton* rbFilterEgalEMail = nullptr;
    QRadioButton* rbSortKeine = nullptr;
    QRadioButton* rbSortSuchname = nullptr;
    QRadioButton* rbSortPlzOrt = nullptr;
    QRadioButton* rbSortName = nullptr;
    QTableView* grdErgebnis = nullptr;
    QToolButton* comboAnsprech = nullptr;
    QLabel* lbAnzahl = nullptr;
    QPushButton* btnAdresseAuswahlEntfernen = nullptr;
    QPushButton* btnAlleAdresseAuswahlEntfernen = nullptr;
    QPushButton* speedWeitereMoeglichkeiten = nullptr;
    QPushButton* btnClose = nullptr;
    QMenu* popUpAugewAdressen = nullptr;
    QTabWidget* PageControlAdressen = nullptr;
    QString Startseite;

    // Print and export.
    QPushButton* BtDrucken = nullptr;
    QPushButton* btnExport = nullptr;

    // Change and delete.
    QCheckBox* cbAenderKategorie = nullptr;
    QComboBox* LCKategorieAendern = nullptr;
    QCheckBox* cbAenderGruppe = nullptr;
    QComboBox* lcGruppe = nullptr;
    QCheckBox* cbAenderRegion = nullptr;
    QComboBox* lcRegion = nullptr;
    QCheckBox* cbZustaendig = nullptr;
    QComboBox* lcUsernames = nullptr;
    QPushButton* BtAenderung = nullptr;
    QCheckBox* cbAenderLoeschen = nullptr;
    QPushButton* BtLoeschen = nullptr;

    // Actions.
    QTableView* grdAktionEintragen = nullptr;
    QLineEdit* tAktionsThema = nullptr;
    QPushButton* btnAktionEintragen = nullptr;
    QDateEdit* dbAktionSetzenDatum = nullptr;
    QComboBox* ldAktionSetzenVertfirm = nullptr;
    QTabWidget* PageAktionSetzen = nullptr;
    QWidget* panInternerEditor = nullptr;
    QWidget* panExterneDatei = nullptr;
    QTextEdit* dbTextInternerEditor = nullptr;
    QLineEdit* edAktionSetzenExterneDatei = nullptr;
    QPushButton* btnAktionSetzenDateiWaehlen = nullptr;
    QPushButton* btnAktionSetzenZeigen = nullptr;
    QPushButton* btnAktionSetzenDateiNeu = nullptr;
    QTextEdit* dbAktionSetzenEMailText = nullptr;
    QTextEdit* dbAktionSetzenInternBem = nullptr;
    QPushButton* BtEinfuegen = nullptr;
    QPushButton* BtStdBem = nullptr;
    QComboBox* dbAktionSetzenProjekt = nullptr;
    QComboBox* lcWertung = nullptr;
    QLineEdit* dbAktionSetzenKosten = nullptr;
    QLineEdit* dbUsername = nullptr;
    QCheckBox* cbAktionSetzenAntwort = nullptr;

    // Tasks.
    QDateTimeEdit* cbTermin = nullptr;
    QLineEdit* edAbsender = nullptr;
    QComboBox* CBEmpfaenger = nullptr;
    QComboBox* cbBetreff = nullptr;
    QLineEdit* dbBetreffText = nullptr;
    QComboBox* cbAufgabe = nullptr;
    QTextEdit* dbAufgabenText = nullptr;
    QComboBox* lcAufgVertretung = nullptr;
    QLineEdit* edDauer = nullptr;
    QGroupBox* rdgrpArt = nullptr;
    QLineEdit* edAufgTyp = nullptr;
    QPushButton* btnAufgabenEintragen = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* objekt, QEvent* ereignis) override;

private:
    void aufbauen();
    QWidget* listenTeil();
    QWidget* seiteDrucken();
    QWidget* seiteExport();
    QWidget* seiteAendern();
    QWidget* seiteAktion();
    QWidget* seiteAufgaben();
    void befehleAnlegen();
    // Reads the list again after a run and recounts.
    void neuLesen();
    // Removes the list's current row, after the Yes/No question when asked to.
    void zeileEntfernen(bool nachFrage);
    void ansprechGeaendert(int zeile, int feld);
    void aenderungsKnopf();
    // A bulk run over the rows shown, under the hourglass; the success text
    // only when it went through, else the failure to `fehler`.
    void lauf(const std::function<void(const Massenlauf&)>& ausfuehren, const std::function<void(const std::exception&)>& fehler,
              const QString& erfolg);
    QString aufgabenArt() const;
    int zaehlen() const;

    int m_anzahl = 0;
    bool m_ansprechSetzen = false;
};

} // namespace zv

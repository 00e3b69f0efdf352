#pragma once

#include "core/VeskForm.h"

#include <QList>
#include <QPair>
#include <QVariant>
#include <QString>
#include <QStringList>

#include <functional>

class QAbstractButton;
class QAction;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QSpinBox;
class QTabWidget;
class QTableView;
class QTextEdit;

namespace zv {

namespace db {
class DataSet;
class DataSetModel;
class FeldBindung;
class Transaction;
} // namespace db

// The settings window: database-wide defaults (SYSTEM, subject labels),
// the users' settings rows, the report output lines per user and the
// document filing catalogue. A child window of the main window that frees
// itself when closed. The user rows ride on a transaction of the window's
// own, committed by "Speichern" and "Neu"; everything else on the main
// transaction, which "Speichern" commits as well.
class TFEinstell : public TFVeskForm
{
    Q_OBJECT

public:
    explicit TFEinstell(QWidget* parent = nullptr);
    ~TFEinstell() override;

    // The names of the reports in a report project file; empty when the file
    // cannot be read. Filled by the program block (core does not link the
    // report engine).
    static inline std::function<QStringList(const QString& datei)> ReportNamen;
    // The telephony line devices; unset where no telephony layer is present.
    static inline std::function<QStringList()> TapiLeitungen;

    // Data sets.
    db::DataSet* ibSystem;
    db::DataSet* ibBetreff;
    db::DataSet* ibKategorie;
    db::DataSet* ibUserDaten;
    db::Transaction* ta_Lokal;
    db::DataSet* IBDSReports;
    db::DataSet* IBDSReportobjekt;
    db::DataSet* tabDokuFormulare;
    db::DataSet* tabDokuRubriken;
    db::DataSet* tabDokuArten;
    db::DataSet* tabDokumente;

    // Pages.
    QTabWidget* PageControl;
    QWidget* PageDefault;
    QWidget* PageBenutzer;
    QWidget* PageReport;
    QWidget* PageDokumente;
    QTabWidget* PageControlBenutzer;
    QTabWidget* PageControlReport;
    QTabWidget* PageControlDokumente;
    QAbstractButton* AGBtnSpeichern;
    QAbstractButton* AGBtnBeenden;

    // "Default-Werte".
    QTableView* grdBetreff;
    QAbstractButton* AGBtnNeu;
    QAbstractButton* AGBtnLoeschen;
    QAbstractButton* AGBtnAktualisieren;
    QCheckBox* cbAnrufTelKombinieren;
    QLineEdit* edWaehrung;
    QComboBox* LCKategorie;
    QLineEdit* edKdNrIntern;
    QAction* Kundennummerndern1;

    // "Benutzer".
    QTableView* wwDBGrid1;
    QAbstractButton* btnNeu_Benutzer;
    QTextEdit* reSignatur;
    QAbstractButton* btnSignatuEditor;
    QSpinBox* seAufgabenTimer;
    QLineEdit* edWave;
    QComboBox* cbModPort;
    QComboBox* cbWahlart;
    QComboBox* cbTapiDevice;
    QComboBox* cbSofortWaehlen;
    QAbstractButton* btnTapilineTest;

    // "Reports / Drucker".
    QComboBox* cbUser;
    QComboBox* cbReport;
    QComboBox* cbProjekt;
    QButtonGroup* rgSortierung;
    QTableView* wwDBGrid3;
    QComboBox* cbUser2;
    QComboBox* cbReport2;
    QAbstractButton* btnRaveReportDatei;
    QComboBox* cbDrucker;
    QComboBox* cbDruckerSchacht;
    QSpinBox* seAnzahlKopien;
    QComboBox* cbExportFormat;
    QAbstractButton* AGBtnReportDelete;
    QAbstractButton* AGBtnReportNeu;
    QAbstractButton* AGBtnReportAktualisieren;

    // "Dokumentenablage".
    QTableView* grdFormulare;
    QTableView* grdRubriken;
    QTableView* grdDokumente;
    QTableView* grdDokuArten;
    QLineEdit* edArtBez;
    QLineEdit* edAblagePfad;
    QLineEdit* edDateiFilter;
    QAbstractButton* btnBildLaden;
    QAbstractButton* btnOrdnerWaehlen;

    // Handlers.
    void FormCreate();
    void FormClose();
    void PageControlChange();
    void AGBtnSpeichernClick();
    void AGBtnBeendenClick();
    void AGBtnNeuClick();
    void AGBtnLoeschenClick();
    void AGBtnAktualisierenClick();
    void LCKategorieBeforeDropDown();
    void LCKategorieKeyDown(int key);
    void Kundennummerndern1Click();
    void btnNeu_BenutzerClick();
    void btnSignatuEditorClick();
    void btnTapilineTestClick();
    void cbUserChange();
    void cbReportChange();
    void cbProjektChange();
    void AGBtnReportAktualisierenClick();
    void AGBtnReportNeuClick();
    void AGBtnReportDeleteClick();
    void wwDBGrid3CellChanged();
    void cbUser2Exit();
    void cbReport2Exit();
    void btnRaveReportDateiClick();
    void cbDruckerDropDown();
    void cbDruckerSchachtDropDown();
    void btnWaveDateiClick();
    // Document catalogue.
    void btnFormularNeuClick();
    void btnFormularLoeschenClick();
    void btnRubrikNeuClick();
    void btnDokumentNeuClick();
    void btnDokuArtNeuClick();
    void btnBildLadenClick();
    void btnOrdnerWaehlenClick();
    void grdDokuArtenClick();

    // The report names of the current line's report file in cbReport2.
    void berichtListeLaden();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void aufbauen();
    QWidget* seiteDefaultAufbauen();
    QWidget* seiteBenutzerAufbauen();
    QWidget* seiteReportAufbauen();
    QWidget* seiteDokumenteAufbauen();
    void datenmengenAnlegen();
    // Runs a handler; a failure goes to the program's error handling.
    void sicher(const std::function<void()>& schritt);
    // Speichern steps 3 to 5: the report object of the current line.
    void reportObjektSpeichern();
    void druckerListeFuellen();
    int naechsteNummer(const QString& prozedur);
    // A new row numbered by the procedure, with the given values, posted.
    void neueZeile(db::DataSet* ds, const QString& prozedur, const QList<QPair<QString, QVariant>>& werte);
    void dokuArtEditsFreigeben(bool frei);

    bool m_dokumenteOffen = false;
    QList<QWidget*> m_systemRahmen;
    QWidget* m_kdNrRahmen = nullptr;
    QWidget* m_artRahmen = nullptr;
    db::FeldBindung* m_kategorieBindung = nullptr;
    db::FeldBindung* m_druckerBindung = nullptr;
    db::FeldBindung* m_schachtBindung = nullptr;
    db::FeldBindung* m_tapiBindung = nullptr;
};

} // namespace zv

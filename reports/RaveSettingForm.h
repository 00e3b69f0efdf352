#pragma once

#include "reports/RavePrintDialog.h"

#include <QDateTime>
#include <QDialog>
#include <QList>
#include <QPixmap>
#include <QStringList>

#include <functional>
#include <memory>

class QAction;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDropEvent;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QSplitter;
class QTabWidget;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace zv {

class TInfoPanel;

namespace db {
class DataSet;
class Query;
class Transaction;
} // namespace db

// Deletes what lies directly inside the folder: files and links (a link is
// unlinked, its target stays). Sub-folders and their contents stay; nothing
// is done when the folder itself is a link or no folder. The number of
// entries removed.
int tmpOrdnerLeeren(const QString& ordner);

// The print settings window of a print run: the user ticks the reports to
// output and chooses per report printer, document file, e-mail or fax, the
// single print or print job mode, previews a report and saves the choices as
// the report's default in REPORTLISTE (on a transaction of its own that is
// committed when the window goes).
class TFrmRaveSettingForm : public QDialog, public DruckEinstellungen
{
    Q_OBJECT

public:
    explicit TFrmRaveSettingForm(TRavePrintDialog& Dialog, QWidget* parent = nullptr);
    ~TFrmRaveSettingForm() override;

    // --- What the component calls
    bool Execute(TRavePrintDialog& Dialog, TRaveReportListe& Liste) override;
    int Druckmodus() const override { return m_modus; }
    QString DateiText() const override;
    QString EMailText() const override;
    QString FaxNrText() const override;
    // The tick "copy to the document management": enabled and ticked only
    // where the component has a receiver for the copy.
    bool KopieDMS() const override;
    int _Rave_Dokument_speichern(const QString& Ausgabe, const QString& Quelldatei, const QString& Archivpfad,
                                 const QString& PDFSpeichern, const QString& Adresse) override;

    void _Objekt_Anzeigen(TRaveReportSettingsObject* Objekt);
    void _Ausgabemodus_Setzen(int Modus);
    TRaveReportSettingsObject* AktuellesObjekt() const { return m_objekt; }
    // A temporary file deleted, when it still exists, as the window goes.
    void TempDateiMerken(const QString& Datei) { m_tempDateien << Datei; }

    // The form class and record the history names; nothing fills them yet.
    QString FormularKlassenName;
    QString SatzID;
    // The time that stamps archive copies.
    std::function<QDateTime()> Uhr = [] { return QDateTime::currentDateTime(); };

    // --- Controls
    TInfoPanel* IP_Main = nullptr;
    QPushButton* AdvGlowBtn_Historie = nullptr;
    QTabWidget* AdvOP_Main = nullptr;
    QWidget* AdvOP_Druck = nullptr;
    QWidget* AdvOP_EDI = nullptr;
    TInfoPanel* IP_Berichte = nullptr;
    QListWidget* CheckListBox = nullptr;
    QPushButton* AdvGlowBtn_EinzelDruck = nullptr;
    QPushButton* AdvGlowBtn_DruckJob = nullptr;
    QPushButton* AdvGlowBtn_DruckServer = nullptr;
    QPushButton* AdvGlowButton5 = nullptr; // "Alle"
    QPushButton* AdvGlowButton6 = nullptr; // "Keine"
    QPushButton* AdvGlowBtn_Vorschau = nullptr;
    TInfoPanel* IP_Ausgabe = nullptr;
    QLabel* Image_Symbol = nullptr;
    QPushButton* AdvGlowBtn_OK = nullptr;
    QPushButton* AdvGlowBtn_DruckJob_Preview = nullptr;
    QPushButton* AdvGlowBtn_Abbrechen = nullptr;
    QTabWidget* AdvOP_Ausgabe = nullptr;
    QWidget* AdvOP_Drucker = nullptr;
    QWidget* AdvOP_Datei = nullptr;
    QWidget* AdvOP_EMail = nullptr;
    QWidget* AdvOP_Fax = nullptr;
    QWidget* AdvOP_DruckJob = nullptr;
    QComboBox* cbxPrinter = nullptr;
    QSpinBox* spKopien = nullptr;
    QComboBox* cbxSchacht = nullptr;
    QPushButton* AdvGlowButton1 = nullptr; // "Druckereinstellung"
    QPushButton* AdvGlowBtn_Einstellung_Speichern_Drucker = nullptr;
    QLineEdit* edDatei = nullptr;
    QGroupBox* AdvORG_AF_Datei = nullptr;
    QToolButton* AdvGlowButton2 = nullptr; // folder and file choice
    QPushButton* AdvGlowBtn_Einstellung_Speichern_Dokument = nullptr;
    QComboBox* cbxEMailAdrs = nullptr;
    QLineEdit* edEMailAdr = nullptr;
    QGroupBox* AdvORG_AF_EMail = nullptr;
    QPushButton* AdvGlowBtn_Einstellung_Speichern_EMail = nullptr;
    QComboBox* cbxFaxNrs = nullptr;
    QLineEdit* edFaxNr = nullptr;
    QLineEdit* edFaxEmpfName = nullptr;
    QLabel* lFaxTypAnzeige = nullptr;
    QPushButton* AdvGlowBtn_Einstellung_Speichern_Fax = nullptr;
    QTreeWidget* AdvLV_DruckJobFiles = nullptr;
    QCheckBox* AdvOfficeCBox_Kopie_DMS = nullptr;
    QSplitter* SplitterDokumente = nullptr;
    TInfoPanel* IP_Dokumente = nullptr;
    QTreeWidget* LV_Dokumente_Extern = nullptr;
    QTreeWidget* LV_Dokumente_Intern = nullptr;
    QPushButton* AdvGlowBtn_Dokument_Oeffnen = nullptr;
    QCheckBox* AdvOfficeCBox_MitDeckBlattDrucken = nullptr;
    QAction* AL_Dokumente_Kombinieren = nullptr;
    QAction* AL_Dokumente_Ausgabe = nullptr;
    QTreeWidget* AdvLV_EDI_Ausgabe = nullptr;
    QProgressBar* AdvEDI_ProgressBar = nullptr;
    QPushButton* AdvGlowBtn_EDI_Nachricht = nullptr;
    QTreeWidget* AdvLV_EDI_Protokoll = nullptr;
    QPushButton* AdvGlowBtn_EDI_Aktualisieren = nullptr;
    QPushButton* AdvGlowBtn_EDI_Loeschen = nullptr;
    QCheckBox* AdvOfficeCBox_EDI_ShowDeleted = nullptr;
    QPushButton* AdvGlowBtn_Abbrechen_EDI = nullptr;
    QLabel* lReportInfo = nullptr;
    QList<QPixmap> IL_Symbole;

    // The report data set on REPORTLISTE and its transaction.
    db::DataSet* qryGetRaveProjData() const { return m_projDaten.get(); }

    // --- Handlers
    void AdvOP_AusgabeTabClick(int Seite);
    void FormatGruppeClick(QButtonGroup* Gruppe);
    void EinstellungSpeichernClick();
    void AdvGlowBtn_OKClick();
    void AdvGlowBtn_VorschauClick();
    void ReportAendernClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void done(int r) override;

private:
    void aufbauen();
    QWidget* berichteBereich();
    QWidget* ausgabeBereich();
    QWidget* dokumenteBereich();
    QWidget* ediSeite();
    void anzeigenVorbereiten();
    void modusKnopfClick(int Modus);
    void markieren();
    void alleSetzen(bool an);
    void okFreigeben();
    void zeileAuswaehlen(QListWidgetItem* Zeile);
    void druckerWaehlen(int Index);
    void schaechteLaden();
    void formatAnzeigen(QButtonGroup* Gruppe, const QString& Format);
    QString gewaehltesFormat(QButtonGroup* Gruppe) const;
    void _Drucken_Nach_Dialog_Schliessen();
    void _Drucken_Im_Dialog(bool MitJobAusgabe);
    void symbolZeigen();
    void seiteFokussieren(int Seite);
    void projektDatenOeffnen(const TRaveReportListe& Liste);
    int formularNummer();
    void dokumenteNeuAufbauen();
    void dokumenteGeaendert(QTreeWidgetItem* Zeile);
    void dokumenteKombinieren();
    void dokumenteAusgabe();
    void dokumentOeffnen(QTreeWidget* Liste, bool Drucken);
    void jobDateienLoeschen();
    bool dokumenteAblegen(QDropEvent* Ereignis, bool Ablegen);
    void ediProtokollLaden();
    void ediNachrichtErstellen();
    void ediLoeschen();
    void tmpLeeren();

    TRavePrintDialog& m_dialog;
    TRaveReportSettingsObject* m_objekt = nullptr;
    int m_modus = 0;
    bool m_edi = false;
    bool m_laden = false;
    bool m_dokumenteAufbau = false;
    bool m_faxMoeglich = false;
    // Sub-item positions of the documents lists and of the print job list.
    QList<int> m_dokumentSpalten;
    QList<int> m_jobSpalten;
    QStringList m_tempDateien;
    QButtonGroup* m_formatDatei = nullptr;
    QButtonGroup* m_formatEMail = nullptr;
    std::unique_ptr<db::Transaction> IBTransRaveProjData;
    std::unique_ptr<db::Transaction> IBTransFormular;
    std::unique_ptr<db::DataSet> m_projDaten;
};

} // namespace zv

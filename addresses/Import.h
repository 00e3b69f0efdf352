#pragma once

#include "addresses/ImportText.h"
#include "core/VeskForm.h"

#include <QString>

#include <memory>

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QTableWidget;
class QTimer;

namespace zv {

class AdressImport;
class TNachschlagCombo;
struct ImportAuftrag;

namespace db {
class DataSet;
}

// Adds addresses from a text file (.txt, .csv) or a workbook (.xls, .xlsx):
// the user maps source fields to the fourteen address fields, may add
// constants and presets, and saves the set-up as an import definition.
// The import itself runs in slices on a transaction of its own: it is
// either whole or not there.
class TFImport : public TFVeskForm
{
    Q_OBJECT

public:
    // The mapping rows of the grid (below its heading).
    static constexpr int kZuordnungsZeilen = 19;
    // The mapping entries of a stored definition.
    static constexpr int kGespeicherteZuordnungen = 20;
    // A file larger than this is shown in part, read-only.
    static constexpr qint64 kMemoGrenze = 10 * 1024 * 1024;
    static constexpr int kMemoZeilen = 1000;

    explicit TFImport(QWidget* parent = nullptr);
    ~TFImport() override;

    // A child window of the main window that can be minimised but not maximised.
    static TFImport* zeigen();

    QAbstractButton* BtSource;
    QLineEdit* tDatei;
    QTabWidget* PageControl1;
    QTableWidget* StruGrid;
    QTableWidget* StruQuellGrid;
    QAbstractButton* BtUebertragen;
    QCheckBox* CBUmlaute;
    QCheckBox* cbErsteZeileKeinDS;
    QSpinBox* SpinEditStartzeile;
    TNachschlagCombo* tKategorie;
    TNachschlagCombo* tGruppe;
    TNachschlagCombo* lcRegion;
    QComboBox* cbUsernames;
    TNachschlagCombo* lcVertFirm;
    TNachschlagCombo* lcLand;
    TNachschlagCombo* tStatus;
    TNachschlagCombo* tKennzeichnung;
    QLineEdit* edImportBez;
    QRadioButton* rbDateiTypText;
    QRadioButton* rbDateiTypExcel;
    QAbstractButton* btnImportSave;
    QAbstractButton* btnImportLaden;
    QAbstractButton* btnDefDelete;
    QGroupBox* gbExcel;
    QComboBox* lpExcelWorksheets;
    QAbstractButton* btnExcelDatei;
    QWidget* panImportiere;
    QLabel* lImportiereName;
    QLabel* lImportiereAnzahl;
    QProgressBar* pbImport;
    QAbstractButton* BtAbbrechen;
    QAbstractButton* BtStart;
    QAbstractButton* BtEnde;
    QPlainTextEdit* memQuelldatei;
    QLabel* lMemoHinweis;
    QAbstractButton* btnAenderungeSave;

    db::DataSet* ibKategorie;
    db::DataSet* ibGruppe;
    db::DataSet* ibStatus;
    db::DataSet* ibKennzeichnung;
    db::DataSet* ibLand;
    db::DataSet* ibRegion;
    db::DataSet* ibVertretung;

    void BtSourceClick();
    // Takes a chosen file: text or workbook by its content and name.
    void dateiWaehlen(const QString& datei);
    void _CSV_Kopfzeile_Lesen();
    void ExcelDAtei_To_StringGrid(const QString& Datei, const QString& Tabelle);
    void BtUebertragenClick();
    void btnAenderungeSaveClick();
    void BtStartClick();
    void BtAbbrechenClick();
    void btnImportSaveClick();
    void btnImportLadenClick();
    void btnDefDeleteClick();
    void btnExcelDateiClick();

    QString _Get_KostantText(const QString& Spezifikation);
    static QString _Feldname_Ermitteln(const QString& Label);
    bool _Zuordnung_Vorhanden() const;
    QString _Quellinhalt_Holen(const QString& Name) const;
    void _ImportDef_Speichern(const QString& Modus);
    void _ImportDef_Laden(const QStringList& Zuordnungen);

    // True while an import runs.
    bool importLaeuft() const { return m_import != nullptr; }
    // The definition loaded or saved last; 0 for none.
    int definitionNummer() const { return m_defNummer; }

    QSize sizeHint() const override { return QSize(940, 860); }

protected:
    void closeEvent(QCloseEvent* event) override;
    void done(int ergebnis) override;

private:
    void aufbauen();
    void zielLabelsSchreiben();
    void zuordnungLeeren();
    void memoLaden();
    void dateiArtZeigen();
    ImportAuftrag auftrag() const;
    void importSchritt();
    void importEnde(const QString& meldung, bool fehler);
    void befehleSperren(bool gesperrt);
    QString landKennzeichen() const;
    bool landWaehlen(const QString& kennzeichen);

    std::unique_ptr<AdressImport> m_import;
    QTimer* m_takt;
    int m_defNummer = 0;
    // The text file as the memo shows it: its encoding and line end.
    TextKodierung m_kodierung = TextKodierung::Unbestimmt;
    bool m_bom = false;
    QString m_zeilenende = QStringLiteral("\r\n");
};

} // namespace zv

#pragma once

#include "core/GridExport.h"

#include <QDialog>
#include <QPointer>
#include <QString>

class QAbstractItemView;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolButton;

namespace zv {

// The export dialog of a grid: format, target (clipboard or file) and
// whether all rows or only the selected ones are written.
class TFExport : public QDialog
{
    Q_OBJECT

public:
    explicit TFExport(QWidget* parent = nullptr);

    // Set before the dialog is shown.
    QPointer<QAbstractItemView> Grid;
    QString Verzeichnis; // proposed folder, with a trailing "/"

    // Kept by the dialog.
    QString AktVerzeichnis;
    QString Dateiname;
    QString ExportDatei; // full path of the last export file
    TExportAuftrag Auftrag;

    QLabel* lbErklaerung;
    QGroupBox* gbFormat;
    QRadioButton* rbFormatExcel;
    QRadioButton* rbFormatXML;
    QRadioButton* rbFormatTextTabbed;
    QRadioButton* rbFormatHtml;
    QRadioButton* rbFormatTextCSV;
    QRadioButton* rbFormatTextFormatiert;
    QGroupBox* gbZiel;
    QRadioButton* rbZielZwischenablage;
    QRadioButton* rbZielDatei;
    QLineEdit* edExportDatei;
    QToolButton* btSelectDirectory;
    QCheckBox* cbDateiZeigen;
    QGroupBox* gbAuswahl;
    QRadioButton* rbAuswahlAlle;
    QRadioButton* rbAuswahlAuswahl;
    QPushButton* btnExport;
    QPushButton* btnAbbrechen;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormShow();
    void formatGewaehlt();
    void zielGeaendert();
    void exportFreigeben();
    void btSelectDirectoryClick();
    void btnExportClick();
    bool inDateiExportieren();

    bool m_gezeigt = false;
};

inline TFExport* FExport = nullptr;

// Opens a written file with the desktop's program for its type; an
// executable file is never started.
void exportDateiAnzeigen(const QString& datei);

} // namespace zv

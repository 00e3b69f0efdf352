/*
 * Runs the export of a grid, from the call in T_dataGlobal to the finished clipboard content or
 * file. _ExportGrid builds a TFExport on the stack and hands it the grid and the proposed folder
 * before executing it, because both are read at the first show. The format buttons fill Auftrag
 * and Dateiname, and the export button passes Auftrag to the grid writers. The file route also
 * resolves the typed path and creates its folder. The caller gets true only when the dialog was
 * accepted.
 */
#include "core/Export.h"

#include "core/Programm.h"
#include "core/dataGlobal.h"
#include "platform/Prompt.h"
#include "platform/Shell.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace zv {

namespace {

// The button is held as a pointer to member, so one constant table serves each dialog instance and
// is read with this->*knopf.
struct Format
{
    QRadioButton* TFExport::*knopf;
    TExportTyp typ;
    const char* trennzeichen;
    const char* datei;
};

// The row order is also the order of the buttons in the format box. A new format needs a row here,
// or its button is neither laid out nor connected to formatGewaehlt. The three text formats share
// TExportTyp::Text and differ in trennzeichen: tab, comma or empty.
const Format kFormate[] = {
    {&TFExport::rbFormatExcel, TExportTyp::Sylk, "", "Export.slk"},
    {&TFExport::rbFormatXML, TExportTyp::Xml, "", "Export.xml"},
    {&TFExport::rbFormatTextTabbed, TExportTyp::Text, "\t", "Export.txt"},
    {&TFExport::rbFormatHtml, TExportTyp::Html, "", "Export.html"},
    {&TFExport::rbFormatTextCSV, TExportTyp::Text, ",", "Export.txt"},
    {&TFExport::rbFormatTextFormatiert, TExportTyp::Text, "", "Export.txt"},
};

// Qt makes radio buttons with the same parent exclude each other, so the group box given as parent
// decides which choices belong together. Format, target and selection can therefore be chosen
// independently.
QRadioButton* radio(QWidget* parent, const char* name, const QString& text)
{
    auto* r = new QRadioButton(text, parent);
    r->setObjectName(QLatin1String(name));
    return r;
}

} // namespace

TFExport::TFExport(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FExport"));
    setWindowTitle(QStringLiteral("Export"));

    lbErklaerung = new QLabel(QStringLiteral("Einfache Exportmöglichkeit für die aktuelle Tabelle. \n\n"
                                             "Export in eine Datei:\n"
                                             "Es wird das jeweilige Benutzerverzeichnis (siehe Sicherheitseinstellungen) "
                                             "vorgeschlagen.\n"
                                             "Ist die Datei schon vorhanden, so wird sie überschrieben."),
                              this);
    lbErklaerung->setObjectName(QStringLiteral("lbErklaerung"));

    gbFormat = new QGroupBox(QStringLiteral(" Format "), this);
    gbFormat->setObjectName(QStringLiteral("gbFormat"));
    rbFormatExcel = radio(gbFormat, "rbFormatExcel", QStringLiteral("Excel"));
    rbFormatXML = radio(gbFormat, "rbFormatXML", QStringLiteral("XML"));
    rbFormatTextTabbed = radio(gbFormat, "rbFormatTextTabbed", QStringLiteral("Text: Tabulator-Text"));
    rbFormatHtml = radio(gbFormat, "rbFormatHtml", QStringLiteral("Html"));
    rbFormatTextCSV = radio(gbFormat, "rbFormatTextCSV", QStringLiteral("Text: CSV"));
    rbFormatTextFormatiert = radio(gbFormat, "rbFormatTextFormatiert", QStringLiteral("Text: formatiert"));
    // Checked before the toggled connections below exist, since formatGewaehlt writes to
    // edExportDatei, which is created only further down.
    rbFormatExcel->setChecked(true);
    rbFormatXML->setEnabled(false);
    auto* formatLayout = new QVBoxLayout(gbFormat);
    for (const Format& f : kFormate) {
        formatLayout->addWidget(this->*f.knopf);
        connect(this->*f.knopf, &QRadioButton::toggled, this, [this](bool an) {
            if (an)
                formatGewaehlt();
        });
    }

    gbZiel = new QGroupBox(QStringLiteral(" Ziel "), this);
    gbZiel->setObjectName(QStringLiteral("gbZiel"));
    rbZielZwischenablage = radio(gbZiel, "rbZielZwischenablage",
                                 QStringLiteral("Zwischenablage (zum Einfügen in andere Dokumente)"));
    rbZielDatei = radio(gbZiel, "rbZielDatei", QStringLiteral("Datei"));
    rbZielZwischenablage->setChecked(true);
    edExportDatei = new QLineEdit(gbZiel);
    edExportDatei->setObjectName(QStringLiteral("edExportDatei"));
    btSelectDirectory = new QToolButton(gbZiel);
    btSelectDirectory->setObjectName(QStringLiteral("btSelectDirectory"));
    btSelectDirectory->setText(QStringLiteral("..."));
    btSelectDirectory->setToolTip(QStringLiteral("Verzeichnis wählen"));
    cbDateiZeigen = new QCheckBox(QStringLiteral("nach Export Datei anzeigen"), gbZiel);
    cbDateiZeigen->setObjectName(QStringLiteral("cbDateiZeigen"));
    auto* zielLayout = new QGridLayout(gbZiel);
    zielLayout->addWidget(rbZielZwischenablage, 0, 0, 1, 3);
    zielLayout->addWidget(rbZielDatei, 1, 0);
    zielLayout->addWidget(edExportDatei, 1, 1);
    zielLayout->addWidget(btSelectDirectory, 1, 2);
    zielLayout->addWidget(cbDateiZeigen, 2, 1, 1, 2);
    edExportDatei->setMinimumWidth(320);

    gbAuswahl = new QGroupBox(QStringLiteral(" Auswahl "), this);
    gbAuswahl->setObjectName(QStringLiteral("gbAuswahl"));
    rbAuswahlAlle = radio(gbAuswahl, "rbAuswahlAlle", QStringLiteral("Alle Datensätze"));
    rbAuswahlAuswahl = radio(gbAuswahl, "rbAuswahlAuswahl", QStringLiteral("Auswahl"));
    rbAuswahlAlle->setChecked(true);
    auto* auswahlLayout = new QVBoxLayout(gbAuswahl);
    auswahlLayout->addWidget(rbAuswahlAlle);
    auswahlLayout->addWidget(rbAuswahlAuswahl);

    btnExport = new QPushButton(QStringLiteral("Exportieren"), this);
    btnExport->setObjectName(QStringLiteral("btnExport"));
    btnExport->setDefault(true);
    btnAbbrechen = new QPushButton(QStringLiteral("Abbrechen"), this);
    btnAbbrechen->setObjectName(QStringLiteral("btnAbbrechen"));
    auto* knoepfe = new QHBoxLayout;
    knoepfe->addStretch();
    knoepfe->addWidget(btnExport);
    knoepfe->addWidget(btnAbbrechen);

    auto* rechts = new QVBoxLayout;
    rechts->addWidget(gbZiel);
    rechts->addWidget(gbAuswahl);
    auto* mitte = new QHBoxLayout;
    mitte->addWidget(gbFormat);
    mitte->addLayout(rechts, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lbErklaerung);
    layout->addLayout(mitte);
    layout->addLayout(knoepfe);

    // The two targets exclude each other, so watching the file button alone catches a change in
    // both directions.
    connect(rbZielDatei, &QRadioButton::toggled, this, &TFExport::zielGeaendert);
    connect(edExportDatei, &QLineEdit::textChanged, this, &TFExport::exportFreigeben);
    connect(btSelectDirectory, &QToolButton::clicked, this, &TFExport::btSelectDirectoryClick);
    connect(btnExport, &QPushButton::clicked, this, &TFExport::btnExportClick);
    connect(btnAbbrechen, &QPushButton::clicked, this, &QDialog::reject);

    // No signal reached the dialog for the preselected buttons, so the order, the file name and
    // the enabled state are brought in line with them here.
    Auftrag.Typ = TExportTyp::Sylk;
    Dateiname = QStringLiteral("Export.slk");
    zielGeaendert();
}

// Qt sends a show event each time the dialog is shown; m_gezeigt keeps a later one from resetting
// folder, format and path.
void TFExport::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!m_gezeigt) {
        m_gezeigt = true;
        FormShow();
    }
}

// Applies what the caller set after construction. If there is no grid, or mehrfachAuswahlMoeglich
// refuses it, the button for selected rows is disabled and all rows remain the choice. Setting the
// path text also runs exportFreigeben through textChanged.
void TFExport::FormShow()
{
    rbAuswahlAuswahl->setEnabled(Grid && mehrfachAuswahlMoeglich(*Grid));
    AktVerzeichnis = Verzeichnis;
    Auftrag.Typ = TExportTyp::Sylk;
    Auftrag.Trennzeichen.clear();
    Dateiname = QStringLiteral("Export.slk");
    edExportDatei->setText(AktVerzeichnis + Dateiname);
}

// Takes type, separator and default name from the row of the checked button and rebuilds the path,
// replacing a name typed by hand. With the folder /daten/ and the Html button the field becomes
// /daten/Export.html. The plain join relies on AktVerzeichnis ending in a slash.
void TFExport::formatGewaehlt()
{
    for (const Format& f : kFormate) {
        if (!(this->*f.knopf)->isChecked())
            continue;
        Auftrag.Typ = f.typ;
        Auftrag.Trennzeichen = QString::fromLatin1(f.trennzeichen);
        Dateiname = QString::fromLatin1(f.datei);
    }
    edExportDatei->setText(AktVerzeichnis + Dateiname);
}

void TFExport::zielGeaendert()
{
    const bool datei = rbZielDatei->isChecked();
    edExportDatei->setEnabled(datei);
    btSelectDirectory->setEnabled(datei);
    cbDateiZeigen->setEnabled(datei);
    exportFreigeben();
}

// The clipboard needs no path, while a file needs one that is more than blanks: a field holding
// three spaces keeps the button disabled.
void TFExport::exportFreigeben()
{
    btnExport->setEnabled(rbZielZwischenablage->isChecked()
                          || (rbZielDatei->isChecked() && !edExportDatei->text().trimmed().isEmpty()));
}

void TFExport::btSelectDirectoryClick()
{
    const QString ordner = prompts().chooseFolder(QStringLiteral("Verzeichnis wählen"), AktVerzeichnis);
    if (ordner.isEmpty())
        return;
    // The chosen folder with the format's file name, so that the field
    // stays a usable export file.
    AktVerzeichnis = _Pfad_Backslash(ordner);
    edExportDatei->setText(AktVerzeichnis + Dateiname);
}

// Decides how the dialog ends. A missing selection or an exception leaves it open for another try,
// a folder that cannot be created closes it as rejected, and only a completed export reaches
// accept. Grid is a QPointer and turns null if the view is destroyed, so it is tested first.
void TFExport::btnExportClick()
{
    if (!Grid)
        return;
    Auftrag.NurAuswahl = rbAuswahlAuswahl->isChecked();
    if (Auftrag.NurAuswahl && !(Grid->selectionModel() && Grid->selectionModel()->hasSelection())) {
        prompts().message(PromptKind::Warning, QStringLiteral("Es sind keine Datensätze ausgewählt."));
        return;
    }
    try {
        if (rbZielDatei->isChecked()) {
            if (!inDateiExportieren()) {
                reject();
                return;
            }
        } else {
            _Grid_In_Zwischenablage(*Grid, Auftrag);
        }
    } catch (const std::exception& e) {
        Programm::fehlerBehandeln(e);
        return;
    }
    accept();
}

// False means the folder could not be created and the user has been told; errors from writing
// travel as exceptions to btnExportClick.
bool TFExport::inDateiExportieren()
{
    QString pfad = edExportDatei->text().trimmed();
    // A relative entry belongs to the folder of the dialog, not to the working directory of the
    // process: with /daten/ as folder, alt/../liste.txt becomes /daten/liste.txt after cleanPath.
    if (QDir::isRelativePath(pfad) && !AktVerzeichnis.isEmpty())
        pfad = AktVerzeichnis + pfad;
    const QFileInfo info(QDir::cleanPath(QFileInfo(pfad).absoluteFilePath()));
    // Remembered before writing, so that if the write throws and the dialog stays open, a new
    // format proposes the same folder.
    AktVerzeichnis = _Pfad_Backslash(info.absolutePath());
    if (!QDir().mkpath(info.absolutePath())) {
        prompts().message(PromptKind::Error,
                          QStringLiteral("Das Verzeichnis konnte nicht angelegt werden.\n"
                                         "Bitte stellen Sie sicher, daß Sie das Recht zum Erstellen von Verzeichnissen\n"
                                         "auf dem betreffenden Computer haben!"));
        return false;
    }
    _Grid_In_Datei(*Grid, Auftrag, info.absoluteFilePath());
    ExportDatei = info.absoluteFilePath();
    if (cbDateiZeigen->isChecked())
        exportDateiAnzeigen(ExportDatei);
    return true;
}

// The tests run from left to right and stop at the first failure, so the desktop is asked only for
// an existing file that passed the check. Each failure gives the same message.
void exportDateiAnzeigen(const QString& datei)
{
    const QFileInfo info(datei);
    // Only documents are opened; a file that would run as a program is not.
    if (!info.isFile() || istAusfuehrbareDatei(info.absoluteFilePath())
        || !shell().oeffnen(QUrl::fromLocalFile(info.absoluteFilePath())))
        prompts().message(PromptKind::Plain, QStringLiteral("Datei konnte nicht geöffnet werden !"));
}

bool T_dataGlobal::_ExportGrid(QAbstractItemView* Grid, const QString& Verzeichnis)
{
    // The destructor clears FExport on return and after an exception alike, so the global pointer
    // does not outlive the call whose stack holds the dialog.
    struct FExportZuruecksetzen
    {
        ~FExportZuruecksetzen() { FExport = nullptr; }
    } zuruecksetzen;
    try {
        const QString ordner = _Pfad_Backslash(Verzeichnis);
        TFExport dialog(Grid ? Grid->window() : nullptr);
        FExport = &dialog;
        dialog.Grid = Grid;
        // Must be set before execDialog, because FormShow reads it once. An empty folder is
        // replaced by the program folder.
        dialog.Verzeichnis = ordner.isEmpty() ? Programm::ordner() : ordner;
        return prompts().execDialog(dialog) == QDialog::Accepted;
    } catch (const std::exception& e) {
        _Fehler_Anzeigen(QStringLiteral("_dataGlobal._ExportGrid"), QStringLiteral("Fehler beim Exportieren"), fehlerText(e), &e);
        return false;
    }
}

} // namespace zv

#pragma once

#include <QMetaType>
#include <QString>

class QAbstractItemView;
class QIODevice;
class QMimeData;

namespace zv {

// The kinds of file the grid export writes.
enum class TExportTyp { Sylk, Xml, Text, Html };

// A grid's own export settings, kept on the grid (setzeExportEinstellungen);
// grids without them export with the defaults.
struct TExportEinstellungen
{
    bool Ueberschriften = true;      // first row: the column titles
    QString Titel;                   // HTML heading and page title, XML attribute
    bool Anfuehrungszeichen = false; // text export: every value in double quotes
    bool WechselndeFarben = false;   // HTML: every second row shaded
};

// One run of the export: what the dialog chose.
struct TExportAuftrag
{
    TExportTyp Typ = TExportTyp::Sylk;
    // Text export only: tab, "," or empty for fixed-width columns.
    QString Trennzeichen;
    // Only the rows selected in the grid.
    bool NurAuswahl = false;
};

void setzeExportEinstellungen(QAbstractItemView* grid, const TExportEinstellungen& einstellungen);
TExportEinstellungen exportEinstellungen(const QAbstractItemView* grid);

// Writes the grid as it is shown: its visible columns in their visual order
// with the header titles, its visible rows (or the selected ones) with the
// shown texts. Written as it goes, without building the whole text first.
// Encodings: UTF-8 everywhere; CSV and tab text start with a byte order
// mark so that spreadsheet programs take them as UTF-8; SYLK has no way to
// name its encoding and is read by LibreOffice in the locale's encoding,
// which is UTF-8 on Linux desktops.
// Throws std::runtime_error when the device refuses to be written.
void _Grid_Exportieren(const QAbstractItemView& grid, const TExportAuftrag& auftrag, QIODevice& ziel);

// The export as bytes, for the clipboard.
QByteArray _Grid_Als_Daten(const QAbstractItemView& grid, const TExportAuftrag& auftrag);

// Writes to a file (an existing one is replaced only once the new one is
// complete). Throws std::runtime_error with a German message on failure.
void _Grid_In_Datei(const QAbstractItemView& grid, const TExportAuftrag& auftrag, const QString& datei);

// What the clipboard receives: the format's own data, and tab-separated
// text wherever the format itself is no plain text (SYLK, HTML).
QMimeData* _Grid_Als_MimeData(const QAbstractItemView& grid, const TExportAuftrag& auftrag);
void _Grid_In_Zwischenablage(const QAbstractItemView& grid, const TExportAuftrag& auftrag);

// Whether the grid lets the user select several rows.
bool mehrfachAuswahlMoeglich(const QAbstractItemView& grid);

} // namespace zv

Q_DECLARE_METATYPE(zv::TExportEinstellungen)

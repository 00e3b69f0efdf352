#pragma once

#include <QColor>
#include <QMap>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QVector>

#include <optional>

class QByteArray;
class QIODevice;

namespace zv::reports {

// One printed item of a band. Positions and sizes are millimetres from the
// band's top left corner inside the page margins.
struct Element
{
    enum class Art {
        Text,       // fixed text
        Feld,       // a column of the data row
        Parameter,  // a report parameter by name ("Param.X")
        Summe,      // sum of a column over the group or the report
        Anzahl,     // count of detail rows over the group or the report
        Seitenzahl, // "Seite n von m"
        Linie,
        Rahmen,
        Bild        // a picture from a file beside the project or from a column's bytes
    };
    enum class Bereich { Gruppe, Bericht };

    Art art = Art::Text;
    QRectF mm;                // x, y, width, height; a line runs from top left to bottom right
    QString text;             // fixed text
    QString name;             // column or parameter
    QString format;           // number ("#,##0.00") or date ("dd.MM.yyyy") format
    Bereich bereich = Bereich::Gruppe;
    Qt::Alignment ausrichtung = Qt::AlignLeft;
    double schriftgroesse = 10; // points
    bool fett = false;
    bool wachsend = false;  // wraps and lets the band grow
    double staerke = 0.2;   // line width in mm
    QColor farbe = Qt::black;
    QString kennung;        // the name the program finds the item by
    QString datei;          // picture: bare file name in the project's folder (else `name` is its column)

    bool istText() const { return art != Art::Linie && art != Art::Rahmen && art != Art::Bild; }
};

struct Band
{
    enum class Art {
        Berichtskopf,
        Seitenkopf,
        Gruppenkopf,
        Detail,
        Gruppenfuss,
        Seitenfuss,
        Berichtsfuss,
        Unterkopf,
        Unterdetail,
        Unterfuss,
        // Items the program adds to the first page (ReportProjekt::datentextHinzufuegen),
        // placed from the top left corner of its printable area; not part of the file format.
        ErsteSeite
    };
    Art art = Art::Detail;
    QString gruppenfeld; // group bands: the column whose change starts a group
    QString daten;       // sub bands: the name of their further data (upper case)
    QString schluessel;  // sub detail: the column of the further data ...
    QString hauptfeld;   // ... that equals this column of the main row; both empty: every row
    double hoehe = 5;    // mm
    QVector<Element> elemente;
};

// Where rows come from: a SELECT with ":NAME" parameters, or a data set of
// the program registered under a connection name (Datenverbindungen.h). A
// SELECT with `auswahl` holds the markers {AUSWAHL} and {REIHENFOLGE}, which
// take the condition and order of the selection registered under that name.
inline const QString kAuswahlMarke = QStringLiteral("{AUSWAHL}");
inline const QString kReihenfolgeMarke = QStringLiteral("{REIHENFOLGE}");

struct Daten
{
    QString name;       // further data: its name (upper case); empty for the main data
    QString sql;        // with ":NAME" parameters
    QString verbindung; // connection name; when set, `sql` is empty
    QString auswahl;    // selection name whose condition `sql` takes

    bool leer() const { return sql.isEmpty() && verbindung.isEmpty(); }
};

// The detail band printed as labels of a fixed size, across and then down.
struct Etiketten
{
    int spalten = 1;
    double breite = 0, hoehe = 0;     // mm
    double abstandX = 0, abstandY = 0; // mm between labels
};

struct Bericht
{
    QString name;
    bool quer = false; // A4 landscape
    double randLinks = 20, randRechts = 10, randOben = 15, randUnten = 15; // mm
    QString sql;                       // main data: with ":NAME" parameters
    QString verbindung;                // main data: connection name instead of `sql`
    QString auswahl;                   // main data: the selection `sql` takes
    QVector<Daten> weitereDaten;       // named further data for sub bands
    std::optional<Etiketten> etiketten;
    QString ordner;                    // the project file's folder: pictures by file name
    QMap<QString, QString> parameter;  // declared parameters with their defaults, upper-case names
    QVector<Band> baender;

    // The A4 sheet in mm as the orientation turns it.
    QSizeF blatt() const { return quer ? QSizeF(297, 210) : QSizeF(210, 297); }
    // Group columns from the outermost to the innermost group.
    QStringList gruppen() const;
    // The band of that kind (and group column), nullptr when the report has none.
    const Band* band(Band::Art art, const QString& gruppenfeld = {}) const;
    // The sub band of that kind for the further data of that name.
    const Band* unterband(Band::Art art, const QString& daten) const;
    // The main data as one description.
    Daten hauptdaten() const { return Daten{{}, sql, verbindung, auswahl}; }
    // Further data by name, nullptr when the report has none of that name.
    const Daten* weitere(const QString& name) const;
};

struct Projekt
{
    int version = 1;
    QVector<Bericht> berichte;
};

// Reads a project from its XML text. On failure returns nothing and puts a
// German message naming line and column into `fehler`. Pictures are looked
// for in `ordner`; without it, in the folder of the file when `quelle` is a QFile.
std::optional<Projekt> projektLesen(QIODevice& quelle, QString* fehler, const QString& ordner = {});
std::optional<Projekt> projektLesen(const QByteArray& text, QString* fehler, const QString& ordner = {});

} // namespace zv::reports

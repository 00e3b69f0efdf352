#pragma once

#include <QMap>
#include <QRectF>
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
        Rahmen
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

    bool istText() const { return art != Art::Linie && art != Art::Rahmen; }
};

struct Band
{
    enum class Art { Berichtskopf, Seitenkopf, Gruppenkopf, Detail, Gruppenfuss, Seitenfuss, Berichtsfuss };
    Art art = Art::Detail;
    QString gruppenfeld; // group bands: the column whose change starts a group
    double hoehe = 5;    // mm
    QVector<Element> elemente;
};

struct Bericht
{
    QString name;
    bool quer = false; // A4 landscape
    double randLinks = 20, randRechts = 10, randOben = 15, randUnten = 15; // mm
    QString sql;                       // with ":NAME" parameters
    QMap<QString, QString> parameter;  // declared parameters with their defaults, upper-case names
    QVector<Band> baender;

    // Group columns from the outermost to the innermost group.
    QStringList gruppen() const;
    // The band of that kind (and group column), nullptr when the report has none.
    const Band* band(Band::Art art, const QString& gruppenfeld = {}) const;
};

struct Projekt
{
    int version = 1;
    QVector<Bericht> berichte;
};

// Reads a project from its XML text. On failure returns nothing and puts a
// German message naming line and column into `fehler`.
std::optional<Projekt> projektLesen(QIODevice& quelle, QString* fehler);
std::optional<Projekt> projektLesen(const QByteArray& text, QString* fehler);

} // namespace zv::reports

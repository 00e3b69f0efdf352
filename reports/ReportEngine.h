#pragma once

#include "reports/ReportDefinition.h"

#include <QHash>
#include <QImage>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <memory>
#include <vector>

class QPaintDevice;
class QPainter;

namespace zv::db {
class Connection;
class Query;
class Transaction;
} // namespace zv::db

namespace zv::reports {

class Zeilenquelle;

// A band placed on a page with the texts of its items as they print.
// Millimetres from the top of the printable area.
struct Platzierung
{
    const Band* band = nullptr;
    double y = 0;
    double hoehe = 0;
    QStringList texte; // one per element; empty for lines, boxes and pictures
    double x = 0;      // labels: the left edge of the label
    // Pictures from a column: the bytes by element; empty when the band has none.
    QVector<QByteArray> bilder;
};

struct Seite
{
    QVector<Platzierung> baender;
};

// Lays a report out page by page while its rows arrive from the database or
// a registered data set; further data for sub-details is read once, at the
// first page. Only band placements are kept, so a list of any length lays out in linear
// time; "Seite n von m" is filled in when a page is painted.
class Layout
{
public:
    // `parameter` are the report's values by upper-case name; the statements
    // bind those their ":NAME"s ask for. Throws db::DatabaseError, or
    // std::runtime_error with a German message (unknown connection or column,
    // parameter without a value, statement that is no SELECT).
    Layout(const Bericht& bericht, db::Connection* verbindung, db::Transaction* transaktion,
           const QHash<QString, QVariant>& parameter);
    ~Layout();

    // Lays out until one more page is complete; false when all are.
    bool weiter();
    bool fertig() const { return m_fertig; }
    const Bericht& bericht() const { return m_bericht; }
    // Pages complete so far; seiten() also holds the one being laid out.
    int fertigeSeiten() const { return m_fertigeSeiten; }
    const QVector<Seite>& seiten() const { return m_seiten; }

    // Paints page `index` (0-based) onto the device, the page's size being
    // the device's; the report's margins are kept.
    void seiteMalen(int index, QPainter& maler) const;
    // The whole sheet of page `index` as a white image at `dpi`, margins included.
    QImage seiteAlsBild(int index, int dpi) const;

private:
    struct Summen
    {
        QHash<QString, double> summe;
        qint64 anzahl = 0;
    };

    // The further data of one sub-detail band, read once per run: by key,
    // or every row when the band has no key.
    struct Unterdaten
    {
        const Band* band = nullptr;
        std::unique_ptr<Zeilenquelle> quelle;
        QHash<QString, int> spalten;
        QHash<QString, QVector<QVector<QVariant>>> nachSchluessel;
        QVector<QVector<QVariant>> alle;
    };

    // A row with the columns it is read by; sub bands also reach the main row.
    struct Zeile
    {
        const QVector<QVariant>* werte = nullptr;
        const QHash<QString, int>* spalten = nullptr;
        const QVector<QVariant>* haupt = nullptr;
    };

    double nutzhoehe() const;
    void neueSeite();
    void seiteAbschliessen();
    // Starts a new page when `hoehe` mm no longer fit on this one.
    void platzSchaffen(double hoehe);
    void platzieren(const Band* band, const Zeile& zeile, int gruppenStufe);
    void platzieren(const Band* band, const QVector<QVariant>& zeile, int gruppenStufe);
    QVariant feldWert(const Element& e, const Zeile& zeile) const;
    QString elementText(const Element& e, const Zeile& zeile, int gruppenStufe) const;
    void zeileZaehlen(const QVector<QVariant>& zeile);
    void gruppenfuesse(int abStufe);
    void unterdatenLesen();
    void unterdetails(const Unterdaten& u, const QVector<QVariant>& haupt);

    const Bericht& m_bericht;
    QHash<QString, QVariant> m_parameter;
    std::unique_ptr<Zeilenquelle> m_quelle;
    std::vector<Unterdaten> m_unter;
    QHash<const Element*, QImage> m_bilder; // pictures from files, read once
    QHash<QString, int> m_spalten;
    QStringList m_gruppen;
    QStringList m_summenFelder;
    QVector<int> m_gruppenSpalte;
    QVector<Summen> m_summen; // per group level, the last one for the whole report
    QVector<QVariant> m_letzteZeile;
    QVector<QVariant> m_ersteZeile;
    int m_etikettSpalte = 0; // the column of the next label; 0 starts a new row of labels
    double m_etikettY = 0;   // top of the current row of labels
    bool m_hatZeile = false;
    bool m_begonnen = false;
    bool m_fertig = false;
    double m_y = 0;
    int m_fertigeSeiten = 0;
    QVector<Seite> m_seiten;
};

// The text a value prints as: numbers by a format such as "#,##0.00",
// dates by one such as "dd.MM.yyyy", rich text (HTML or RTF) as its plain text.
QString wertText(const QVariant& wert, const QString& format);
// Plain text of an RTF or HTML document; other text comes back unchanged.
QString klartext(const QString& text);

// A report project as the print dialog component uses it: open a file,
// pick a report by name, set its parameters by name, execute it.
class ReportProjekt
{
public:
    ReportProjekt();
    ~ReportProjekt();

    // False with a German message in fehler() when the file cannot be read;
    // the project open before stays open then.
    bool oeffnen(const QString& datei);
    void schliessen();
    bool istOffen() const { return m_projekt.has_value(); }
    QString datei() const { return m_datei; }
    QString fehler() const { return m_fehler; }

    QStringList berichtNamen() const;
    // Selects a report by name (case does not matter); its declared
    // parameters start with their defaults.
    bool berichtWaehlen(const QString& name);
    const Bericht* bericht() const;

    void setParameter(const QString& name, const QVariant& wert);
    QVariant parameter(const QString& name) const;
    QHash<QString, QVariant> parameter() const { return m_parameter; }

    // The items of that kind in the selected report, in the order of their
    // bands; each carries its `kennung`. Valid until the project changes.
    QVector<const Element*> elemente(Element::Art art) const;
    // Puts a data text onto the first page of the report `bericht`, `mm` from
    // the top left corner of its printable area: the item named `kennung`
    // when the report has one, a new one otherwise. `feld` is "Param.NAME"
    // for a parameter or the name of a column of the main data. False with a
    // German message in fehler() when there is no such report.
    bool datentextHinzufuegen(const QString& bericht, const QString& kennung, const QString& feld, QRectF mm,
                              double groesse, QColor farbe);
    // A number the program keeps with the project; no meaning here.
    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }

    // Runs the selected report into a PDF file (A4, the report's margins).
    // False with a German message in fehler() on any failure.
    bool pdfSchreiben(db::Connection* verbindung, db::Transaction* transaktion, const QString& datei);

private:
    std::optional<Projekt> m_projekt;
    QString m_datei;
    QString m_fehler;
    int m_auswahl = -1;
    int m_tag = 0;
    QHash<QString, QVariant> m_parameter;
};

} // namespace zv::reports

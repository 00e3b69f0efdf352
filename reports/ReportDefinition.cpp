#include "reports/ReportDefinition.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <cmath>

namespace zv::reports {

QStringList Bericht::gruppen() const
{
    QStringList felder;
    for (const Band& b : baender)
        if (b.art == Band::Art::Gruppenkopf || b.art == Band::Art::Gruppenfuss)
            if (!felder.contains(b.gruppenfeld))
                felder << b.gruppenfeld;
    return felder;
}

const Band* Bericht::band(Band::Art art, const QString& gruppenfeld) const
{
    for (const Band& b : baender)
        if (b.art == art && b.gruppenfeld == gruppenfeld)
            return &b;
    return nullptr;
}

const Band* Bericht::unterband(Band::Art art, const QString& daten) const
{
    for (const Band& b : baender)
        if (b.art == art && b.daten == daten)
            return &b;
    return nullptr;
}

const Daten* Bericht::weitere(const QString& name) const
{
    for (const Daten& d : weitereDaten)
        if (d.name == name)
            return &d;
    return nullptr;
}

namespace {

// The largest numbers a definition may hold: lengths in mm (far beyond an A4
// page), font sizes in points, labels side by side.
constexpr double kGroessteLaenge = 1000;
constexpr double kGroessteSchrift = 1000;
constexpr int kMeisteSpalten = 100;

// Stops the load with a German message at the reader's position.
struct LadeFehler
{
    QString text;
};

class Leser
{
public:
    Leser(QIODevice& quelle, const QString& ordner)
        : m_xml(&quelle)
        , m_ordner(ordner)
    {
    }

    Projekt lesen()
    {
        Projekt projekt;
        if (!naechstesElement() || m_xml.name() != u"Projekt")
            fehler(QStringLiteral("Das Wurzelelement muss „Projekt“ heißen."));
        const QString version = m_xml.attributes().value(QStringLiteral("version")).toString();
        if (version != u"1")
            fehler(QStringLiteral("Die Version „%1“ der Berichtsdatei wird nicht unterstützt.").arg(version));
        while (naechstesKind()) {
            if (m_xml.name() != u"Bericht")
                unbekannt();
            Bericht b = bericht();
            for (const Bericht& frueher : std::as_const(projekt.berichte))
                if (frueher.name.compare(b.name, Qt::CaseInsensitive) == 0)
                    fehler(QStringLiteral("Den Bericht „%1“ gibt es zweimal.").arg(b.name));
            projekt.berichte << b;
        }
        return projekt;
    }

private:
    [[noreturn]] void fehler(const QString& text)
    {
        throw LadeFehler{QStringLiteral("Zeile %1, Spalte %2: %3").arg(m_xml.lineNumber()).arg(m_xml.columnNumber()).arg(text)};
    }

    [[noreturn]] void unbekannt() { fehler(QStringLiteral("Unbekanntes Element „%1“.").arg(m_xml.name())); }

    void xmlPruefen()
    {
        if (m_xml.hasError())
            fehler(QStringLiteral("Die Berichtsdatei ist kein gültiges XML (%1).").arg(m_xml.errorString()));
    }

    bool naechstesElement()
    {
        while (!m_xml.atEnd()) {
            m_xml.readNext();
            if (m_xml.isStartElement())
                return true;
        }
        xmlPruefen();
        return false;
    }

    // The next child element of the current one; false at its end tag.
    bool naechstesKind()
    {
        const bool gefunden = m_xml.readNextStartElement();
        xmlPruefen();
        return gefunden;
    }

    QString text(QStringView name, const QString& vorgabe = {}) const
    {
        const auto a = m_xml.attributes();
        return a.hasAttribute(name.toString()) ? a.value(name.toString()).toString() : vorgabe;
    }

    QString pflicht(QStringView name)
    {
        const QString wert = text(name);
        if (wert.isEmpty())
            fehler(QStringLiteral("Das Attribut „%1“ fehlt.").arg(name));
        return wert;
    }

    // A number between von and bis. "nan" and "inf", which the conversion
    // takes, are no numbers here: a margin of "nan" would let every band fit.
    double zahl(QStringView name, double vorgabe, double von = 0, double bis = kGroessteLaenge)
    {
        if (!m_xml.attributes().hasAttribute(name.toString()))
            return vorgabe;
        bool ok = false;
        const QString wert = text(name);
        const double z = wert.toDouble(&ok);
        if (!ok || !std::isfinite(z))
            fehler(QStringLiteral("„%1“ ist keine gültige Zahl für „%2“.").arg(wert, name));
        if (z < von || z > bis)
            fehler(QStringLiteral("„%1“ liegt für „%2“ nicht zwischen %3 und %4.")
                       .arg(wert, name, QString::number(von), QString::number(bis)));
        return z;
    }

    int ganzeZahl(QStringView name, int vorgabe, int von, int bis)
    {
        const double z = zahl(name, vorgabe, von, bis);
        if (z != std::floor(z))
            fehler(QStringLiteral("„%1“ ist keine ganze Zahl für „%2“.").arg(text(name), name));
        return int(z);
    }

    bool janein(QStringView name)
    {
        const QString wert = text(name, QStringLiteral("nein"));
        if (wert != u"ja" && wert != u"nein")
            fehler(QStringLiteral("„%1“ muss „ja“ oder „nein“ sein.").arg(name));
        return wert == u"ja";
    }

    template<typename T>
    T auswahl(QStringView name, const QStringList& namen, const QVector<T>& werte, const QString& vorgabe)
    {
        const QString wert = text(name, vorgabe);
        const int i = namen.indexOf(wert);
        if (i < 0)
            fehler(QStringLiteral("„%1“ ist kein gültiger Wert für „%2“ (erlaubt: %3).").arg(wert, name, namen.join(u", ")));
        return werte[i];
    }

    Bericht bericht()
    {
        Bericht b;
        b.name = pflicht(u"name");
        while (naechstesKind()) {
            const auto n = m_xml.name();
            if (n == u"Seite") {
                b.quer = auswahl<bool>(u"ausrichtung", {QStringLiteral("hoch"), QStringLiteral("quer")}, {false, true},
                                       QStringLiteral("hoch"));
                b.randLinks = zahl(u"links", b.randLinks);
                b.randRechts = zahl(u"rechts", b.randRechts);
                b.randOben = zahl(u"oben", b.randOben);
                b.randUnten = zahl(u"unten", b.randUnten);
                const QSizeF blatt = b.blatt();
                if (b.randLinks + b.randRechts >= blatt.width() || b.randOben + b.randUnten >= blatt.height())
                    fehler(QStringLiteral("Die Ränder lassen auf der Seite (%1 × %2 mm) keinen Platz zum Drucken.")
                               .arg(blatt.width())
                               .arg(blatt.height()));
                m_xml.skipCurrentElement();
            } else if (n == u"Parameter") {
                b.parameter.insert(pflicht(u"name").toUpper(), text(u"standard"));
                m_xml.skipCurrentElement();
            } else if (n == u"Daten") {
                daten(b);
            } else if (n == u"Etiketten") {
                Etiketten e;
                e.spalten = ganzeZahl(u"spalten", 1, 1, kMeisteSpalten);
                e.breite = zahl(u"breite", 0);
                e.hoehe = zahl(u"hoehe", 0);
                e.abstandX = zahl(u"abstandX", 0);
                e.abstandY = zahl(u"abstandY", 0);
                if (e.spalten < 1 || e.breite <= 0 || e.hoehe <= 0)
                    fehler(QStringLiteral("Etiketten brauchen mindestens eine Spalte und eine Breite und Höhe über 0."));
                b.etiketten = e;
                m_xml.skipCurrentElement();
            } else if (n == u"Band") {
                b.baender << band();
            } else {
                unbekannt();
            }
        }
        b.ordner = m_ordner;
        for (const Band& band : std::as_const(b.baender)) {
            if (band.daten.isEmpty())
                continue;
            if (!b.weitere(band.daten))
                fehler(QStringLiteral("Die Daten „%1“ des Berichts „%2“ sind nicht beschrieben.").arg(band.daten, b.name));
            if (b.etiketten)
                fehler(QStringLiteral("Der Bericht „%1“ druckt Etiketten; Unterbänder sind dabei nicht möglich.").arg(b.name));
        }
        return b;
    }

    // <Daten>SELECT ...</Daten>, <Daten verbindung="..."/>, <Daten auswahl="...">SELECT ...</Daten>,
    // each optionally with a name.
    void daten(Bericht& b)
    {
        Daten d;
        d.name = text(u"name").toUpper();
        d.verbindung = text(u"verbindung");
        d.auswahl = text(u"auswahl");
        d.sql = m_xml.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement).trimmed();
        xmlPruefen();
        if (!d.verbindung.isEmpty() && !d.sql.isEmpty())
            fehler(QStringLiteral("Daten haben entweder eine Abfrage oder eine Verbindung, nicht beides."));
        // A statement over a selection must take its condition, or it would
        // read rows the window does not show.
        const bool marke = d.sql.contains(kAuswahlMarke) || d.sql.contains(kReihenfolgeMarke);
        if (!d.auswahl.isEmpty() && !d.sql.contains(kAuswahlMarke))
            fehler(QStringLiteral("Eine Abfrage mit Auswahl muss %1 enthalten.").arg(kAuswahlMarke));
        if (d.auswahl.isEmpty() && marke)
            fehler(QStringLiteral("Die Abfrage enthält %1 oder %2, aber die Daten nennen keine Auswahl.").arg(kAuswahlMarke, kReihenfolgeMarke));
        if (d.name.isEmpty()) {
            if (!b.hauptdaten().leer())
                fehler(QStringLiteral("Der Bericht „%1“ hat schon Daten ohne Namen.").arg(b.name));
            b.sql = d.sql;
            b.verbindung = d.verbindung;
            b.auswahl = d.auswahl;
            return;
        }
        if (d.leer())
            fehler(QStringLiteral("Die Daten „%1“ haben weder eine Abfrage noch eine Verbindung.").arg(d.name));
        if (d.name.startsWith(u"HAUPT.") || b.weitere(d.name))
            fehler(QStringLiteral("Den Datennamen „%1“ gibt es zweimal.").arg(d.name));
        b.weitereDaten << d;
    }

    Band band()
    {
        using A = Band::Art;
        Band b;
        b.art = auswahl<A>(u"art",
                           {QStringLiteral("Berichtskopf"), QStringLiteral("Seitenkopf"), QStringLiteral("Gruppenkopf"),
                            QStringLiteral("Detail"), QStringLiteral("Gruppenfuss"), QStringLiteral("Seitenfuss"),
                            QStringLiteral("Berichtsfuss"), QStringLiteral("Unterkopf"), QStringLiteral("Unterdetail"),
                            QStringLiteral("Unterfuss")},
                           {A::Berichtskopf, A::Seitenkopf, A::Gruppenkopf, A::Detail, A::Gruppenfuss, A::Seitenfuss,
                            A::Berichtsfuss, A::Unterkopf, A::Unterdetail, A::Unterfuss},
                           {});
        b.hoehe = zahl(u"hoehe", b.hoehe);
        if (b.art == A::Gruppenkopf || b.art == A::Gruppenfuss)
            b.gruppenfeld = pflicht(u"feld").toUpper();
        if (b.art == A::Unterkopf || b.art == A::Unterdetail || b.art == A::Unterfuss)
            b.daten = pflicht(u"daten").toUpper();
        if (b.art == A::Unterdetail) {
            b.schluessel = text(u"schluessel").toUpper();
            b.hauptfeld = text(u"feld").toUpper();
            if (b.schluessel.isEmpty() != b.hauptfeld.isEmpty())
                fehler(QStringLiteral("Ein Unterdetail braucht „schluessel“ und „feld“ zusammen."));
        }
        while (naechstesKind())
            b.elemente << element();
        return b;
    }

    Element element()
    {
        using A = Element::Art;
        static const QStringList namen = {QStringLiteral("Text"),   QStringLiteral("Feld"),       QStringLiteral("Param"),
                                          QStringLiteral("Summe"),  QStringLiteral("Anzahl"),     QStringLiteral("Seitenzahl"),
                                          QStringLiteral("Linie"),  QStringLiteral("Rahmen"),     QStringLiteral("Bild")};
        static const QVector<A> arten = {A::Text,  A::Feld,  A::Parameter, A::Summe, A::Anzahl,
                                         A::Seitenzahl, A::Linie, A::Rahmen, A::Bild};
        const int i = namen.indexOf(m_xml.name().toString());
        if (i < 0)
            unbekannt();
        Element e;
        e.art = arten[i];
        // A line without a height runs level.
        e.mm = QRectF(zahl(u"x", 0), zahl(u"y", 0), zahl(u"breite", 0), zahl(u"hoehe", e.art == A::Linie ? 0 : 5));
        e.staerke = zahl(u"staerke", e.staerke);
        e.schriftgroesse = zahl(u"groesse", e.schriftgroesse, 0, kGroessteSchrift);
        e.fett = janein(u"fett");
        e.wachsend = janein(u"wachsend");
        e.format = text(u"format");
        e.ausrichtung = auswahl<Qt::Alignment>(u"ausrichtung",
                                               {QStringLiteral("links"), QStringLiteral("rechts"), QStringLiteral("mitte")},
                                               {Qt::AlignLeft, Qt::AlignRight, Qt::AlignHCenter}, QStringLiteral("links"));
        e.bereich = auswahl<Element::Bereich>(u"bereich", {QStringLiteral("Gruppe"), QStringLiteral("Bericht")},
                                              {Element::Bereich::Gruppe, Element::Bereich::Bericht},
                                              QStringLiteral("Gruppe"));
        e.kennung = text(u"kennung");
        const QString farbe = text(u"farbe", QStringLiteral("#000000"));
        static const QRegularExpression rgb(QStringLiteral("^#[0-9A-Fa-f]{6}$"));
        if (!rgb.match(farbe).hasMatch())
            fehler(QStringLiteral("„%1“ ist keine Farbe der Form #rrggbb.").arg(farbe));
        e.farbe = QColor(farbe);
        if (e.art == A::Feld || e.art == A::Parameter || e.art == A::Summe)
            e.name = pflicht(u"name").toUpper();
        if (e.art == A::Bild) {
            e.datei = text(u"datei");
            e.name = text(u"feld").toUpper();
            if (e.datei.isEmpty() == e.name.isEmpty())
                fehler(QStringLiteral("Ein Bild hat entweder „datei“ oder „feld“."));
            // Only a file beside the project: no folder, no way out of it.
            if (e.datei.contains(u'/') || e.datei.contains(u'\\') || e.datei.contains(QStringLiteral("..")))
                fehler(QStringLiteral("Der Bildname „%1“ ist ungültig: erlaubt ist nur ein Dateiname im Ordner der Berichtsdatei.")
                           .arg(e.datei));
        }
        if (e.art == A::Text) {
            e.text = m_xml.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
            xmlPruefen();
        } else if (naechstesKind()) {
            unbekannt();
        }
        return e;
    }

    QXmlStreamReader m_xml;
    QString m_ordner;
};

} // namespace

std::optional<Projekt> projektLesen(QIODevice& quelle, QString* fehler, const QString& ordner)
{
    QString bildordner = ordner;
    if (bildordner.isEmpty())
        if (const auto* datei = qobject_cast<const QFile*>(&quelle))
            bildordner = QFileInfo(datei->fileName()).absolutePath();
    try {
        Leser leser(quelle, bildordner);
        return leser.lesen();
    } catch (const LadeFehler& f) {
        if (fehler)
            *fehler = f.text;
        return std::nullopt;
    }
}

std::optional<Projekt> projektLesen(const QByteArray& text, QString* fehler, const QString& ordner)
{
    QByteArray kopie = text;
    QBuffer puffer(&kopie);
    puffer.open(QIODevice::ReadOnly);
    return projektLesen(puffer, fehler, ordner);
}

} // namespace zv::reports

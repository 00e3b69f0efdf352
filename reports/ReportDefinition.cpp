#include "reports/ReportDefinition.h"

#include <QBuffer>
#include <QXmlStreamReader>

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

namespace {

// Stops the load with a German message at the reader's position.
struct LadeFehler
{
    QString text;
};

class Leser
{
public:
    explicit Leser(QIODevice& quelle)
        : m_xml(&quelle)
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

    double zahl(QStringView name, double vorgabe)
    {
        if (!m_xml.attributes().hasAttribute(name.toString()))
            return vorgabe;
        bool ok = false;
        const QString wert = text(name);
        const double z = wert.toDouble(&ok);
        if (!ok || z < 0)
            fehler(QStringLiteral("„%1“ ist keine gültige Zahl für „%2“.").arg(wert, name));
        return z;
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
                m_xml.skipCurrentElement();
            } else if (n == u"Parameter") {
                b.parameter.insert(pflicht(u"name").toUpper(), text(u"standard"));
                m_xml.skipCurrentElement();
            } else if (n == u"Daten") {
                b.sql = m_xml.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement).trimmed();
                xmlPruefen();
            } else if (n == u"Band") {
                b.baender << band();
            } else {
                unbekannt();
            }
        }
        return b;
    }

    Band band()
    {
        using A = Band::Art;
        Band b;
        b.art = auswahl<A>(u"art",
                           {QStringLiteral("Berichtskopf"), QStringLiteral("Seitenkopf"), QStringLiteral("Gruppenkopf"),
                            QStringLiteral("Detail"), QStringLiteral("Gruppenfuss"), QStringLiteral("Seitenfuss"),
                            QStringLiteral("Berichtsfuss")},
                           {A::Berichtskopf, A::Seitenkopf, A::Gruppenkopf, A::Detail, A::Gruppenfuss, A::Seitenfuss,
                            A::Berichtsfuss},
                           {});
        b.hoehe = zahl(u"hoehe", b.hoehe);
        if (b.art == A::Gruppenkopf || b.art == A::Gruppenfuss)
            b.gruppenfeld = pflicht(u"feld").toUpper();
        while (naechstesKind())
            b.elemente << element();
        return b;
    }

    Element element()
    {
        using A = Element::Art;
        static const QStringList namen = {QStringLiteral("Text"),   QStringLiteral("Feld"),       QStringLiteral("Param"),
                                          QStringLiteral("Summe"),  QStringLiteral("Anzahl"),     QStringLiteral("Seitenzahl"),
                                          QStringLiteral("Linie"),  QStringLiteral("Rahmen")};
        static const QVector<A> arten = {A::Text, A::Feld, A::Parameter, A::Summe, A::Anzahl, A::Seitenzahl, A::Linie, A::Rahmen};
        const int i = namen.indexOf(m_xml.name().toString());
        if (i < 0)
            unbekannt();
        Element e;
        e.art = arten[i];
        // A line without a height runs level.
        e.mm = QRectF(zahl(u"x", 0), zahl(u"y", 0), zahl(u"breite", 0), zahl(u"hoehe", e.art == A::Linie ? 0 : 5));
        e.staerke = zahl(u"staerke", e.staerke);
        e.schriftgroesse = zahl(u"groesse", e.schriftgroesse);
        e.fett = janein(u"fett");
        e.wachsend = janein(u"wachsend");
        e.format = text(u"format");
        e.ausrichtung = auswahl<Qt::Alignment>(u"ausrichtung",
                                               {QStringLiteral("links"), QStringLiteral("rechts"), QStringLiteral("mitte")},
                                               {Qt::AlignLeft, Qt::AlignRight, Qt::AlignHCenter}, QStringLiteral("links"));
        e.bereich = auswahl<Element::Bereich>(u"bereich", {QStringLiteral("Gruppe"), QStringLiteral("Bericht")},
                                              {Element::Bereich::Gruppe, Element::Bereich::Bericht},
                                              QStringLiteral("Gruppe"));
        if (e.art == A::Feld || e.art == A::Parameter || e.art == A::Summe)
            e.name = pflicht(u"name").toUpper();
        if (e.art == A::Text) {
            e.text = m_xml.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
            xmlPruefen();
        } else if (naechstesKind()) {
            unbekannt();
        }
        return e;
    }

    QXmlStreamReader m_xml;
};

} // namespace

std::optional<Projekt> projektLesen(QIODevice& quelle, QString* fehler)
{
    try {
        Leser leser(quelle);
        return leser.lesen();
    } catch (const LadeFehler& f) {
        if (fehler)
            *fehler = f.text;
        return std::nullopt;
    }
}

std::optional<Projekt> projektLesen(const QByteArray& text, QString* fehler)
{
    QByteArray kopie = text;
    QBuffer puffer(&kopie);
    puffer.open(QIODevice::ReadOnly);
    return projektLesen(puffer, fehler);
}

} // namespace zv::reports

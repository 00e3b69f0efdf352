#include "reports/Dateischreiber.h"

#include "reports/ReportEngine.h"

#include <QHash>
#include <QSaveFile>

#include <algorithm>
#include <charconv>
#include <cstring>

namespace zv::reports {

namespace {

// One cell of a band's row: a text item, or the empty gap before one.
struct Zelle
{
    int element = -1;  // index of the item in its band; -1 for a gap
    double links = 0;  // mm from the left margin
    double rechts = 0; // mm from the left margin
    Qt::Alignment ausrichtung = Qt::AlignLeft;
    bool fett = false;
    double groesse = 10;
    bool seitenzahl = false;

    bool istLuecke() const { return element < 0; }
};
using Zeile = QVector<Zelle>;

// The rows a band's text items form where the band is placed at `x`: items
// whose tops lie within a millimetre of each other share a row, each row from
// left to right, with a gap cell wherever the row leaves room. A band's items
// do not change while it is laid out, so every placement of a band at the
// same x has this shape.
QVector<Zeile> formBilden(const Band& band, double x)
{
    QVector<int> reihenfolge;
    const auto& el = band.elemente;
    for (int i = 0; i < el.size(); ++i)
        if (el[i].istText())
            reihenfolge << i;
    std::stable_sort(reihenfolge.begin(), reihenfolge.end(), [&](int a, int b) {
        return el[a].mm.y() < el[b].mm.y() - 1.0 || (qAbs(el[a].mm.y() - el[b].mm.y()) <= 1.0 && el[a].mm.x() < el[b].mm.x());
    });
    QVector<Zeile> zeilen;
    double zeilenY = 0;
    for (int i : reihenfolge) {
        const Element& e = el[i];
        // The band's first item always opens a row: bands never share one.
        if (zeilen.isEmpty() || qAbs(e.mm.y() - zeilenY) > 1.0) {
            zeilen.append(Zeile{});
            zeilenY = e.mm.y();
        }
        Zeile& z = zeilen.last();
        const double links = x + e.mm.x();
        const double ende = z.isEmpty() ? 0 : z.last().rechts;
        if (links > ende + 0.5) {
            Zelle luecke;
            luecke.links = ende;
            luecke.rechts = links;
            z.append(luecke);
        }
        Zelle c;
        c.element = i;
        c.links = qMax(links, ende);
        c.rechts = qMax(c.links + 1, links + e.mm.width());
        c.ausrichtung = e.ausrichtung;
        c.fett = e.fett;
        c.groesse = e.schriftgroesse;
        c.seitenzahl = e.art == Element::Art::Seitenzahl;
        z.append(c);
    }
    return zeilen;
}

// The placed bands of the whole report in the order a file shows them: the
// first page's header and footer, and every other band as laid out.
struct Gliederung
{
    QVector<const Platzierung*> kopf, inhalt, fuss;
};

Gliederung gliedern(Layout& layout)
{
    while (layout.weiter()) {
    }
    Gliederung g;
    const auto& seiten = layout.seiten();
    for (int s = 0; s < seiten.size(); ++s)
        for (const Platzierung& p : seiten[s].baender) {
            if (p.band->art == Band::Art::Seitenkopf) {
                if (s == 0)
                    g.kopf << &p;
            } else if (p.band->art == Band::Art::Seitenfuss) {
                if (s == 0)
                    g.fuss << &p;
            } else {
                g.inhalt << &p;
            }
        }
    return g;
}

// What a writer makes of one band shape, built once and kept per band and x.
template<typename T>
class Formen
{
public:
    template<typename Bilden>
    const T& fuer(const Platzierung& p, Bilden bilden)
    {
        const Schluessel s{p.band, p.x};
        auto it = m_formen.constFind(s);
        if (it == m_formen.cend())
            it = m_formen.insert(s, bilden(formBilden(*p.band, p.x)));
        return *it;
    }

private:
    using Schluessel = std::pair<const Band*, double>;
    QHash<Schluessel, T> m_formen;
};

// Collects the document in one buffer and writes it in large blocks through
// a save file: a failed run leaves no half file and an older file of that
// name intact.
class Ausgabe
{
public:
    static constexpr qsizetype Block = 4 << 20;

    explicit Ausgabe(const QString& datei)
        : m_datei(datei)
    {
        m_gut = m_datei.open(QIODevice::WriteOnly);
        m_puffer.reserve(Block + (Block >> 2));
    }
    // The buffer to append to; call frei() after each piece.
    QByteArray& puffer() { return m_puffer; }
    void frei()
    {
        if (m_puffer.size() >= Block)
            leeren();
    }
    Ausgabe& operator<<(const QByteArray& text)
    {
        m_puffer += text;
        return *this;
    }
    Ausgabe& operator<<(const char* text)
    {
        m_puffer += text;
        return *this;
    }
    bool abschliessen(const QString& datei, QString* fehler)
    {
        leeren();
        if (m_gut && m_datei.commit())
            return true;
        m_datei.cancelWriting();
        if (fehler)
            *fehler = QStringLiteral("Die Datei „%1“ kann nicht geschrieben werden.").arg(datei);
        return false;
    }

private:
    void leeren()
    {
        if (m_gut && m_datei.write(m_puffer) != m_puffer.size())
            m_gut = false;
        m_puffer.resize(0); // keeps the capacity
    }
    QSaveFile m_datei;
    QByteArray m_puffer;
    bool m_gut = false;
};

// Appends to a byte buffer through a plain pointer: room for the worst case
// is made up front, and what was not used is cut off at the end, so that a
// text costs no allocation and no check per character.
class Anfuegen
{
public:
    Anfuegen(QByteArray& ziel, qsizetype hoechstens)
        : m_ziel(ziel)
    {
        const qsizetype alt = ziel.size();
        ziel.resize(alt + hoechstens);
        z = ziel.data() + alt;
    }
    ~Anfuegen() { m_ziel.resize(z - m_ziel.data()); }
    Anfuegen(const Anfuegen&) = delete;
    Anfuegen& operator=(const Anfuegen&) = delete;

    template<qsizetype N>
    void operator<<(const char (&text)[N])
    {
        std::memcpy(z, text, N - 1);
        z += N - 1;
    }
    void operator<<(char c) { *z++ = c; }
    // The character whose first code unit is at `i` as UTF-8; returns the
    // index of its last code unit. A lone surrogate becomes U+FFFD.
    qsizetype utf8(QStringView text, qsizetype i)
    {
        char32_t u = text[i].unicode();
        if (QChar::isHighSurrogate(u) && i + 1 < text.size() && QChar::isLowSurrogate(text[i + 1].unicode())) {
            u = QChar::surrogateToUcs4(char16_t(u), text[i + 1].unicode());
            ++i;
        } else if (QChar::isSurrogate(u)) {
            u = 0xFFFD;
        }
        if (u < 0x80) {
            *z++ = char(u);
        } else if (u < 0x800) {
            *z++ = char(0xC0 | (u >> 6));
            *z++ = char(0x80 | (u & 0x3F));
        } else if (u < 0x10000) {
            *z++ = char(0xE0 | (u >> 12));
            *z++ = char(0x80 | ((u >> 6) & 0x3F));
            *z++ = char(0x80 | (u & 0x3F));
        } else {
            *z++ = char(0xF0 | (u >> 18));
            *z++ = char(0x80 | ((u >> 12) & 0x3F));
            *z++ = char(0x80 | ((u >> 6) & 0x3F));
            *z++ = char(0x80 | (u & 0x3F));
        }
        return i;
    }

    char* z;

private:
    QByteArray& m_ziel;
};

// --- HTML

// Appends text as HTML: UTF-8 with <, >, & and " escaped, line breaks as <br>.
void htmlAnhaengen(QByteArray& ziel, QStringView text)
{
    Anfuegen a(ziel, text.size() * 6); // "&quot;" is the longest for one code unit
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text[i].unicode();
        switch (u) {
        case u'<': a << "&lt;"; break;
        case u'>': a << "&gt;"; break;
        case u'&': a << "&amp;"; break;
        case u'"': a << "&quot;"; break;
        case u'\n': a << "<br>"; break;
        default:
            if (u < 0x80)
                a << char(u);
            else
                i = a.utf8(text, i);
        }
    }
}

QByteArray htmlText(const QString& text)
{
    QByteArray r;
    htmlAnhaengen(r, text);
    return r;
}

const char* htmlAusrichtung(Qt::Alignment a)
{
    if (a & Qt::AlignRight)
        return "right";
    if (a & Qt::AlignHCenter)
        return "center";
    return "left";
}

// The HTML of the band shapes: every distinct cell style becomes one class
// of the style sheet, and a gap folds into the left padding of the cell after
// it, so the cells keep the positions they had beside an empty gap cell.
struct HtmlZelle
{
    int element = -1;
    bool seitenzahl = false;
    QByteArray auf; // <td class="…">
};
using HtmlZeile = QVector<HtmlZelle>;

class HtmlFormen
{
public:
    const QVector<HtmlZeile>& fuer(const Platzierung& p)
    {
        return m_formen.fuer(p, [this](const QVector<Zeile>& form) {
            QVector<HtmlZeile> zeilen;
            for (const Zeile& z : form) {
                HtmlZeile zeile;
                double luecke = 0;
                for (const auto& c : z) {
                    const double breite = c.rechts - c.links;
                    if (c.istLuecke()) {
                        // An empty cell of the gap's width and the usual padding.
                        luecke += breite + 2 * PolsterMm;
                        continue;
                    }
                    QByteArray stil = "width:" + QByteArray::number(breite, 'f', 1) + "mm";
                    if (luecke > 0)
                        stil += ";padding-left:" + QByteArray::number(luecke + PolsterMm, 'f', 1) + "mm";
                    stil += ";text-align:";
                    stil += htmlAusrichtung(c.ausrichtung);
                    stil += ";font-size:" + QByteArray::number(c.groesse, 'g', 4) + "pt";
                    if (c.fett)
                        stil += ";font-weight:bold";
                    luecke = 0;
                    zeile.append({c.element, c.seitenzahl, "<td class=\"" + klasse(stil) + "\">"});
                }
                zeilen.append(zeile);
            }
            return zeilen;
        });
    }
    // The style sheet of every class handed out.
    QByteArray stile() const
    {
        QByteArray r;
        for (qsizetype i = 0; i < m_stile.size(); ++i)
            r += "td.s" + QByteArray::number(i) + '{' + m_stile[i] + "}\n";
        return r;
    }

    static constexpr double PolsterMm = 1;

private:
    QByteArray klasse(const QByteArray& stil)
    {
        auto it = m_klassen.constFind(stil);
        if (it == m_klassen.cend()) {
            it = m_klassen.insert(stil, "s" + QByteArray::number(m_stile.size()));
            m_stile << stil;
        }
        return *it;
    }

    Formen<QVector<HtmlZeile>> m_formen;
    QHash<QByteArray, QByteArray> m_klassen;
    QByteArrayList m_stile;
};

void htmlTabelle(Ausgabe& aus, HtmlFormen& formen, const char* klasse, const QVector<const Platzierung*>& baender)
{
    if (baender.isEmpty())
        return;
    aus << "<table class=\"" << klasse << "\">\n";
    QByteArray& b = aus.puffer();
    for (const Platzierung* p : baender) {
        for (const HtmlZeile& z : formen.fuer(*p)) {
            b += "<tr>";
            for (const HtmlZelle& c : z) {
                b += c.auf;
                // One document has no pages to count.
                if (!c.seitenzahl)
                    htmlAnhaengen(b, p->texte.value(c.element));
                b += "</td>";
            }
            b += "</tr>\n";
        }
        aus.frei();
    }
    aus << "</table>\n";
}

// --- RTF

constexpr double TwipsProMm = 1440 / 25.4;

QByteArray twips(double mm)
{
    return QByteArray::number(qRound(mm * TwipsProMm));
}

// Appends text as RTF: ASCII, braces and backslashes escaped, line breaks
// and tabs as control words, everything else as a \u escape.
void rtfAnhaengen(QByteArray& ziel, QStringView text)
{
    Anfuegen a(ziel, text.size() * 9); // "\u-32768?" is the longest for one code unit
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == u'\\' || u == u'{' || u == u'}') {
            a << '\\';
            a << char(u);
        } else if (u == u'\n') {
            a << "\\line ";
        } else if (u == u'\r') {
        } else if (u == u'\t') {
            a << "\\tab ";
        } else if (u < 0x80) {
            a << char(u);
        } else {
            // \uN takes a signed 16-bit number; "?" stands for readers without Unicode.
            a << "\\u";
            const auto [ende, fehler] = std::to_chars(a.z, a.z + 6, int(qint16(u)));
            Q_UNUSED(fehler);
            a.z = ende;
            a << '?';
        }
    }
}

QByteArray rtfText(const QString& text)
{
    QByteArray r;
    rtfAnhaengen(r, text);
    return r;
}

const char* rtfAusrichtung(Qt::Alignment a)
{
    if (a & Qt::AlignRight)
        return "\\qr";
    if (a & Qt::AlignHCenter)
        return "\\qc";
    return "\\ql";
}

// The font settings of a cell, half points and weight.
struct RtfSchrift
{
    int halbpunkte = 20;
    bool fett = false;

    bool operator==(const RtfSchrift&) const = default;
};

RtfSchrift rtfSchrift(const Zelle& c)
{
    return {qRound(c.groesse * 2), c.fett};
}

// The RTF of the band shapes: each row's definition and its paragraph and
// font settings as one piece; a cell switches alignment only where it
// differs from the cell before and opens a group of its own only where its
// font differs from the row's.
struct RtfZelle
{
    int element = -1;
    bool seitenzahl = false;
    QByteArray vor;  // before the text
    QByteArray nach; // after it, up to the end of the cell
};
struct RtfZeile
{
    QByteArray anfang; // \trowd … \cellx … \pard\intbl …
    QVector<RtfZelle> zellen;
};

class RtfFormen
{
public:
    const QVector<RtfZeile>& fuer(const Platzierung& p)
    {
        return m_formen.fuer(p, [](const QVector<Zeile>& form) {
            QVector<RtfZeile> zeilen;
            for (const Zeile& z : form) {
                // The row's font: the one most of its text cells use.
                QVector<std::pair<RtfSchrift, int>> haeufig;
                RtfSchrift schrift;
                int meiste = 0;
                const Zelle* erste = nullptr;
                for (const auto& c : z) {
                    if (c.istLuecke())
                        continue;
                    if (!erste)
                        erste = &c;
                    const RtfSchrift s = rtfSchrift(c);
                    auto it = std::find_if(haeufig.begin(), haeufig.end(), [&](const auto& h) { return h.first == s; });
                    if (it == haeufig.end())
                        it = haeufig.insert(haeufig.end(), {s, 0});
                    if (++it->second > meiste) {
                        meiste = it->second;
                        schrift = s;
                    }
                }
                // \pard and \plain bring left alignment, the default font and
                // no bold; a row states only what differs.
                RtfZeile zeile;
                zeile.anfang = "\\trowd\\trgaph57";
                for (const auto& c : z)
                    zeile.anfang += "\\cellx" + twips(c.rechts);
                const char* absatz = rtfAusrichtung(erste ? erste->ausrichtung : Qt::AlignLeft);
                zeile.anfang += "\n\\pard\\intbl";
                if (qstrcmp(absatz, "\\ql") != 0)
                    zeile.anfang += absatz;
                zeile.anfang += "\\plain\\f0\\fs" + QByteArray::number(schrift.halbpunkte);
                if (schrift.fett)
                    zeile.anfang += "\\b";
                zeile.anfang += ' ';
                for (const auto& c : z) {
                    RtfZelle zelle;
                    zelle.element = c.element;
                    zelle.seitenzahl = c.seitenzahl;
                    if (!c.istLuecke()) {
                        if (qstrcmp(rtfAusrichtung(c.ausrichtung), absatz) != 0) {
                            absatz = rtfAusrichtung(c.ausrichtung);
                            zelle.vor = QByteArray(absatz) + ' ';
                        }
                        const RtfSchrift s = rtfSchrift(c);
                        if (s != schrift) {
                            zelle.vor += '{';
                            if (s.halbpunkte != schrift.halbpunkte)
                                zelle.vor += "\\fs" + QByteArray::number(s.halbpunkte);
                            if (s.fett != schrift.fett)
                                zelle.vor += s.fett ? "\\b" : "\\b0";
                            zelle.vor += ' ';
                            zelle.nach = "}";
                        }
                    }
                    zelle.nach += "\\cell\n";
                    zeile.zellen.append(zelle);
                }
                zeilen.append(zeile);
            }
            return zeilen;
        });
    }

private:
    Formen<QVector<RtfZeile>> m_formen;
};

void rtfTabelle(Ausgabe& aus, RtfFormen& formen, const QVector<const Platzierung*>& baender)
{
    QByteArray& b = aus.puffer();
    for (const Platzierung* p : baender) {
        for (const RtfZeile& z : formen.fuer(*p)) {
            b += z.anfang;
            for (const RtfZelle& c : z.zellen) {
                b += c.vor;
                if (c.seitenzahl)
                    b += "Seite {\\field{\\*\\fldinst PAGE}{\\fldrslt 1}} von "
                         "{\\field{\\*\\fldinst NUMPAGES}{\\fldrslt 1}}";
                else if (c.element >= 0)
                    rtfAnhaengen(b, p->texte.value(c.element));
                b += c.nach;
            }
            b += "\\row\n";
        }
        aus.frei();
    }
}

} // namespace

bool HtmlRenderer::schreiben(Layout& layout, const QString& datei, QString* fehler)
{
    const Gliederung g = gliedern(layout);
    // Every band shape first, so that the head carries each class the body uses.
    HtmlFormen formen;
    for (const auto* teil : {&g.kopf, &g.inhalt, &g.fuss})
        for (const Platzierung* p : *teil)
            formen.fuer(*p);
    Ausgabe aus(datei);
    aus << "<!DOCTYPE html>\n<html lang=\"de\">\n<head>\n<meta charset=\"utf-8\">\n<title>"
        << htmlText(layout.bericht().name) << "</title>\n"
        << "<style>\ntable{border-collapse:collapse}td{padding:0 1mm;vertical-align:top}"
           "table.inhalt{margin:4mm 0}\n"
        << formen.stile() << "</style>\n</head>\n<body>\n";
    htmlTabelle(aus, formen, "kopf", g.kopf);
    htmlTabelle(aus, formen, "inhalt", g.inhalt);
    htmlTabelle(aus, formen, "fuss", g.fuss);
    aus << "</body>\n</html>\n";
    return aus.abschliessen(datei, fehler);
}

bool RtfRenderer::schreiben(Layout& layout, const QString& datei, QString* fehler)
{
    const Gliederung g = gliedern(layout);
    const Bericht& b = layout.bericht();
    RtfFormen formen;
    Ausgabe aus(datei);
    aus << "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\n{\\fonttbl{\\f0\\fswiss Arial;}}\n{\\info{\\title "
        << rtfText(b.name) << "}}\n";
    if (b.quer)
        aus << "\\landscape";
    aus << "\\paperw" << twips(b.blatt().width()) << "\\paperh" << twips(b.blatt().height());
    aus << "\\margl" << twips(b.randLinks) << "\\margr" << twips(b.randRechts) << "\\margt" << twips(b.randOben)
        << "\\margb" << twips(b.randUnten) << "\n";
    if (!g.kopf.isEmpty()) {
        aus << "{\\header\n";
        rtfTabelle(aus, formen, g.kopf);
        aus << "\\pard\\par}\n";
    }
    if (!g.fuss.isEmpty()) {
        aus << "{\\footer\n";
        rtfTabelle(aus, formen, g.fuss);
        aus << "\\pard\\par}\n";
    }
    rtfTabelle(aus, formen, g.inhalt);
    aus << "\\pard\\par\n}\n";
    return aus.abschliessen(datei, fehler);
}

std::unique_ptr<Renderer> dateiRendererErzeugen(const QString& Format)
{
    const QString f = Format.trimmed().toUpper();
    if (f == QLatin1String("HTML"))
        return std::make_unique<HtmlRenderer>();
    if (f == QLatin1String("RTF"))
        return std::make_unique<RtfRenderer>();
    return nullptr;
}

} // namespace zv::reports

#include "reports/Dateischreiber.h"

#include "reports/ReportEngine.h"

#include <QSaveFile>

#include <algorithm>

namespace zv::reports {

namespace {

// One cell of a row: a text item of a band, or the gap before one.
struct Zelle
{
    QString text;
    double links = 0;  // mm from the left margin
    double rechts = 0; // mm from the left margin
    Qt::Alignment ausrichtung = Qt::AlignLeft;
    bool fett = false;
    double groesse = 10;
    bool seitenzahl = false;
};
using Zeile = QVector<Zelle>;

// The text items of a placed band as rows of their own: items whose tops
// lie within a millimetre of each other share a row, each row from left to
// right, with an empty cell for every gap.
void zeilenAnhaengen(const Platzierung& p, QVector<Zeile>& zeilen)
{
    QVector<int> reihenfolge;
    for (int i = 0; i < p.band->elemente.size(); ++i)
        if (p.band->elemente[i].istText())
            reihenfolge << i;
    const auto& el = p.band->elemente;
    std::stable_sort(reihenfolge.begin(), reihenfolge.end(), [&](int a, int b) {
        return el[a].mm.y() < el[b].mm.y() - 1.0 || (qAbs(el[a].mm.y() - el[b].mm.y()) <= 1.0 && el[a].mm.x() < el[b].mm.x());
    });
    double zeilenY = 0;
    bool ersteZeile = true; // the band's first item never joins the row of the band before
    for (int i : reihenfolge) {
        const Element& e = el[i];
        if (ersteZeile || qAbs(e.mm.y() - zeilenY) > 1.0) {
            ersteZeile = false;
            zeilen.append(Zeile{});
            zeilenY = e.mm.y();
        }
        Zeile& z = zeilen.last();
        const double links = p.x + e.mm.x();
        const double ende = z.isEmpty() ? 0 : z.last().rechts;
        if (links > ende + 0.5)
            z.append(Zelle{QString(), ende, links});
        Zelle c;
        c.text = p.texte.value(i);
        c.links = qMax(links, ende);
        c.rechts = qMax(c.links + 1, links + e.mm.width());
        c.ausrichtung = e.ausrichtung;
        c.fett = e.fett;
        c.groesse = e.schriftgroesse;
        c.seitenzahl = e.art == Element::Art::Seitenzahl;
        z.append(c);
    }
}

struct Gliederung
{
    QVector<Zeile> kopf, inhalt, fuss;
};

// The whole report: the first page's header and footer, and the rows of
// every other band in the order they were laid out.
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
                    zeilenAnhaengen(p, g.kopf);
            } else if (p.band->art == Band::Art::Seitenfuss) {
                if (s == 0)
                    zeilenAnhaengen(p, g.fuss);
            } else {
                zeilenAnhaengen(p, g.inhalt);
            }
        }
    return g;
}

// Writes through a save file in pieces: a failed run leaves no half file and
// an older file of that name intact.
class Ausgabe
{
public:
    explicit Ausgabe(const QString& datei)
        : m_datei(datei)
    {
        m_gut = m_datei.open(QIODevice::WriteOnly);
    }
    Ausgabe& operator<<(const QByteArray& text)
    {
        m_puffer += text;
        if (m_puffer.size() > (1 << 20))
            leeren();
        return *this;
    }
    Ausgabe& operator<<(const char* text) { return *this << QByteArray(text); }
    Ausgabe& operator<<(const QString& text) { return *this << text.toUtf8(); }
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
        m_puffer.clear();
    }
    QSaveFile m_datei;
    QByteArray m_puffer;
    bool m_gut = false;
};

// --- HTML

QString htmlText(const QString& text)
{
    return text.toHtmlEscaped().replace(u'\n', QStringLiteral("<br>"));
}

const char* htmlAusrichtung(Qt::Alignment a)
{
    if (a & Qt::AlignRight)
        return "right";
    if (a & Qt::AlignHCenter)
        return "center";
    return "left";
}

void htmlTabelle(Ausgabe& aus, const char* klasse, const QVector<Zeile>& zeilen)
{
    if (zeilen.isEmpty())
        return;
    aus << "<table class=\"" << klasse << "\">\n";
    for (const Zeile& z : zeilen) {
        aus << "<tr>";
        for (const Zelle& c : z) {
            aus << "<td style=\"width:" << QByteArray::number(c.rechts - c.links, 'f', 1) << "mm";
            if (!c.text.isEmpty() || c.seitenzahl) {
                aus << ";text-align:" << htmlAusrichtung(c.ausrichtung);
                aus << ";font-size:" << QByteArray::number(c.groesse, 'g', 4) << "pt";
                if (c.fett)
                    aus << ";font-weight:bold";
            }
            // One document has no pages to count.
            aus << "\">" << (c.seitenzahl ? QString() : htmlText(c.text)) << "</td>";
        }
        aus << "</tr>\n";
    }
    aus << "</table>\n";
}

// --- RTF

constexpr double TwipsProMm = 1440 / 25.4;

QByteArray twips(double mm)
{
    return QByteArray::number(qRound(mm * TwipsProMm));
}

QByteArray rtfText(const QString& text)
{
    QByteArray r;
    r.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == u'\\' || u == u'{' || u == u'}') {
            r += '\\';
            r += char(u);
        } else if (u == u'\n') {
            r += "\\line ";
        } else if (u == u'\r') {
        } else if (u == u'\t') {
            r += "\\tab ";
        } else if (u < 0x80) {
            r += char(u);
        } else {
            // \uN takes a signed 16-bit number; "?" stands for readers without Unicode.
            r += "\\u" + QByteArray::number(qint16(u)) + '?';
        }
    }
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

void rtfTabelle(Ausgabe& aus, const QVector<Zeile>& zeilen)
{
    for (const Zeile& z : zeilen) {
        aus << "\\trowd\\trgaph57\\trleft0";
        for (const Zelle& c : z)
            aus << "\\cellx" << twips(c.rechts);
        aus << "\n";
        for (const Zelle& c : z) {
            aus << "\\pard\\intbl" << rtfAusrichtung(c.ausrichtung) << "\\plain\\f0\\fs"
                << QByteArray::number(qRound(c.groesse * 2));
            if (c.fett)
                aus << "\\b";
            aus << " ";
            if (c.seitenzahl)
                aus << "Seite {\\field{\\*\\fldinst PAGE}{\\fldrslt 1}} von "
                       "{\\field{\\*\\fldinst NUMPAGES}{\\fldrslt 1}}";
            else
                aus << rtfText(c.text);
            aus << "\\cell\n";
        }
        aus << "\\row\n";
    }
}

} // namespace

bool HtmlRenderer::schreiben(Layout& layout, const QString& datei, QString* fehler)
{
    const Gliederung g = gliedern(layout);
    Ausgabe aus(datei);
    aus << "<!DOCTYPE html>\n<html lang=\"de\">\n<head>\n<meta charset=\"utf-8\">\n<title>"
        << htmlText(layout.bericht().name) << "</title>\n"
        << "<style>table{border-collapse:collapse}td{padding:0 1mm;vertical-align:top}"
           "table.inhalt{margin:4mm 0}</style>\n</head>\n<body>\n";
    htmlTabelle(aus, "kopf", g.kopf);
    htmlTabelle(aus, "inhalt", g.inhalt);
    htmlTabelle(aus, "fuss", g.fuss);
    aus << "</body>\n</html>\n";
    return aus.abschliessen(datei, fehler);
}

bool RtfRenderer::schreiben(Layout& layout, const QString& datei, QString* fehler)
{
    const Gliederung g = gliedern(layout);
    const Bericht& b = layout.bericht();
    Ausgabe aus(datei);
    aus << "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\n{\\fonttbl{\\f0\\fswiss Arial;}}\n{\\info{\\title "
        << rtfText(b.name) << "}}\n";
    if (b.quer)
        aus << "\\landscape\\paperw" << twips(297) << "\\paperh" << twips(210);
    else
        aus << "\\paperw" << twips(210) << "\\paperh" << twips(297);
    aus << "\\margl" << twips(b.randLinks) << "\\margr" << twips(b.randRechts) << "\\margt" << twips(b.randOben)
        << "\\margb" << twips(b.randUnten) << "\n";
    if (!g.kopf.isEmpty()) {
        aus << "{\\header\n";
        rtfTabelle(aus, g.kopf);
        aus << "\\pard\\par}\n";
    }
    if (!g.fuss.isEmpty()) {
        aus << "{\\footer\n";
        rtfTabelle(aus, g.fuss);
        aus << "\\pard\\par}\n";
    }
    rtfTabelle(aus, g.inhalt);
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

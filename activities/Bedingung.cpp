#include "activities/Bedingung.h"

#include "core/Programm.h"
#include "core/dataGlobal.h"

#include <QDate>
#include <QLocale>
#include <QRegularExpression>
#include <QTime>

#include <charconv>
#include <cmath>
#include <string>
#include <vector>

namespace zv::bedingung {

namespace {

const QString kFehlerhaft = QStringLiteral("Die Bedingung ist fehlerhaft!");
// Stands for a value in the text that the operator search sees.
constexpr QChar kWertZeichen = QChar(0xFFFC);

bool istZiffer(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// Finds the references "[name]" the resolver knows, left to right, in one
// pass: a "[" takes the text up to the next "]" as its name, and a name the
// resolver does not know leaves the "[" a character of its own, so a later
// "[" before that "]" may still begin one. The next "]" is searched for only
// once the scan has passed the last one found, so no part of the text is
// read twice. `gefunden(anfang, ende, wert)` gets the place of the "[" and
// the place after the "]".
template <typename Gefunden>
void referenzenFinden(QStringView text, const Aufloeser& aufloeser, Gefunden&& gefunden)
{
    if (!aufloeser)
        return;
    qsizetype zu = -1;
    qsizetype auf = text.indexOf(QLatin1Char('['));
    while (auf >= 0) {
        if (zu < auf) {
            zu = text.indexOf(QLatin1Char(']'), auf + 1);
            if (zu < 0)
                return; // no "]" after this "[": no reference follows
        }
        if (const auto w = aufloeser(text.sliced(auf + 1, zu - auf - 1))) {
            gefunden(auf, zu + 1, *w);
            auf = text.indexOf(QLatin1Char('['), zu + 1);
        } else {
            auf = text.indexOf(QLatin1Char('['), auf + 1);
        }
    }
}

// A number as conditions write it: digits, optionally a leading minus,
// optionally a decimal comma with the decimals after it (blanks around it
// are no part of it). Anything else, an exponent among it, is no number,
// and so is a value beyond the range of a double.
std::optional<double> zahlLiteral(QStringView text)
{
    qsizetype a = 0, b = text.size();
    while (a < b && text.at(a) <= QLatin1Char(' '))
        ++a;
    while (b > a && text.at(b - 1) <= QLatin1Char(' '))
        --b;
    const QStringView t = text.sliced(a, b - a).trimmed();
    std::string c;
    c.reserve(std::size_t(t.size()));
    qsizetype i = 0;
    if (i < t.size() && t.at(i) == QLatin1Char('-'))
        c += t.at(i++).toLatin1();
    const qsizetype ganz = i;
    while (i < t.size() && istZiffer(t.at(i)))
        c += t.at(i++).toLatin1();
    if (i == ganz)
        return std::nullopt;
    if (i < t.size() && t.at(i) == QLatin1Char(',')) {
        c += '.';
        ++i;
        while (i < t.size() && istZiffer(t.at(i)))
            c += t.at(i++).toLatin1();
    }
    if (i != t.size())
        return std::nullopt;
    double v = 0;
    const auto [ende, fehler] = std::from_chars(c.data(), c.data() + c.size(), v);
    // Out of range: beyond a double, or a value other than 0 that would
    // become 0.
    if (fehler != std::errc() || ende != c.data() + c.size() || !std::isfinite(v))
        return std::nullopt;
    return v;
}

// Whether `teil` occurs in `text`, in time linear in both lengths: a search
// that goes back in the text after a partial match could take their product.
bool enthaelt(QStringView text, QStringView teil)
{
    if (teil.isEmpty())
        return true;
    if (teil.size() > text.size())
        return false;
    // For each prefix of `teil`, the length of its longest proper prefix that
    // is also its suffix: where a partial match goes on after a mismatch.
    std::vector<qsizetype> rand(std::size_t(teil.size()), 0);
    for (qsizetype i = 1, k = 0; i < teil.size(); ++i) {
        while (k > 0 && teil.at(i) != teil.at(k))
            k = rand[std::size_t(k - 1)];
        if (teil.at(i) == teil.at(k))
            ++k;
        rand[std::size_t(i)] = k;
    }
    for (qsizetype i = 0, k = 0; i < text.size(); ++i) {
        while (k > 0 && text.at(i) != teil.at(k))
            k = rand[std::size_t(k - 1)];
        if (text.at(i) == teil.at(k) && ++k == teil.size())
            return true;
    }
    return false;
}

// One operand: a value put in for a reference, a computed result or an
// element read from the text.
struct Operand
{
    unsigned char typ = TypUnbekannt;
    QString text;
    double zahl = 0;
    bool gelesen = false; // zahl holds the value (dates, computed numbers)
    bool literal = false; // a text as written: its quotes are still on
    bool ausParameter = false;
};

// One position of a comparison side: a character of the text or a value.
struct Atom
{
    QChar zeichen;
    int wert = -1; // index into the operands, -1 for a character
    bool istZeichen(QChar c) const { return wert < 0 && zeichen == c; }
    bool leer() const { return wert < 0 && zeichen <= QLatin1Char(' '); }
};
using Atome = std::vector<Atom>;

// Quote and #...# state while walking characters.
struct Literalzustand
{
    bool inAnfuehrung = false;
    bool inRaute = false;
    // True when the character stands outside both kinds of literal (before
    // the state moves on past it).
    bool aussen(const Atom& a)
    {
        if (a.wert >= 0)
            return !inAnfuehrung && !inRaute;
        const bool war = !inAnfuehrung && !inRaute;
        if (a.zeichen == QLatin1Char('"') && !inRaute)
            inAnfuehrung = !inAnfuehrung;
        else if (a.zeichen == QLatin1Char('#') && !inAnfuehrung)
            inRaute = !inRaute;
        return war;
    }
};

bool istRechenzeichen(QChar c)
{
    return c == QLatin1Char('+') || c == QLatin1Char('-') || c == QLatin1Char('*') || c == QLatin1Char('/');
}

QString zahlText(double v)
{
    if (std::isfinite(v) && v == std::floor(v) && std::fabs(v) < 1e15)
        return QString::number(static_cast<qint64>(v));
    return QLocale(QLocale::German, QLocale::Germany).toString(v, 'g', 15);
}

class Auswertung
{
public:
    Auswertung(const QString& bedingung, const Aufloeser& aufloeser)
        : m_bedingung(bedingung)
        , m_aufloeser(aufloeser)
    {
    }

    Ergebnis laufen();

private:
    Atome zerlegen(const QString& text);
    QString darstellen(const Atome& atome, std::size_t von, std::size_t bis) const;
    // Evaluates one side; false when it ended without a type (a warning was
    // shown) or the whole evaluation stops (m_abbruch).
    bool seite(const Atome& atome, std::size_t von, std::size_t bis, Operand& ergebnis);
    bool elementLesen(const Atome& atome, std::size_t von, std::size_t bis, Operand& ergebnis);
    bool datumWert(const QString& text, Operand& op);
    bool rechnen(const Atome& atome, std::size_t von, std::size_t bis, Operand& ergebnis);
    std::optional<double> zahl(const Operand& op) const;
    void melden(Meldung::Art art, const QString& text, const QString& routine = {})
    {
        m_ergebnis.meldungen.append(Meldung{art, text, routine});
    }
    void fehler(const QString& routine, const QString& text)
    {
        melden(Meldung::Art::FehlerFenster, text, routine);
        m_abbruch = true;
    }

    QString m_bedingung;
    const Aufloeser& m_aufloeser;
    std::vector<Operand> m_operanden;
    Ergebnis m_ergebnis;
    bool m_abbruch = false;
};

Atome Auswertung::zerlegen(const QString& text)
{
    Atome atome;
    atome.reserve(text.size());
    qsizetype bisher = 0;
    const auto zeichenBis = [&](qsizetype bis) {
        for (; bisher < bis; ++bisher)
            atome.push_back(Atom{text.at(bisher)});
    };
    referenzenFinden(text, m_aufloeser, [&](qsizetype anfang, qsizetype ende, const Wert& w) {
        zeichenBis(anfang);
        Operand op;
        op.typ = w.typ;
        op.text = w.text;
        op.ausParameter = true;
        m_operanden.push_back(op);
        atome.push_back(Atom{kWertZeichen, int(m_operanden.size()) - 1});
        bisher = ende;
    });
    zeichenBis(text.size());
    return atome;
}

QString Auswertung::darstellen(const Atome& atome, std::size_t von, std::size_t bis) const
{
    QString s;
    s.reserve(qsizetype(bis - von));
    for (std::size_t i = von; i < bis; ++i) {
        const Atom& a = atome[i];
        if (a.wert < 0) {
            s += a.zeichen;
            continue;
        }
        const Operand& op = m_operanden[a.wert];
        if (op.ausParameter && op.typ == TypDatum)
            s += QStringLiteral("#tDateTime") + op.text + QLatin1Char('#');
        else if (op.ausParameter && op.typ == TypText)
            s += QStringLiteral("#tString") + op.text + QLatin1Char('#');
        else
            s += op.text;
    }
    return s;
}

bool Auswertung::datumWert(const QString& text, Operand& op)
{
    op.typ = TypDatum;
    op.gelesen = true;
    if (trimmen(text).isEmpty()) {
        op.zahl = 0;
        return true;
    }
    const auto d = datumLesen(text);
    if (!d) {
        fehler(QStringLiteral("_Bedingung_Get_DateTimeWert"),
               QStringLiteral("Fehler in _Bedingung_Get_DateTimeWert beim Umrechnen von Datum: ") + text);
        return false;
    }
    op.zahl = tagesNummer(*d);
    op.text = zahlText(op.zahl);
    return true;
}

bool Auswertung::elementLesen(const Atome& atome, std::size_t von, std::size_t bis, Operand& ergebnis)
{
    while (von < bis && atome[von].leer())
        ++von;
    while (bis > von && atome[bis - 1].leer())
        --bis;
    if (bis - von == 1 && atome[von].wert >= 0) {
        ergebnis = m_operanden[atome[von].wert];
        if (!ergebnis.ausParameter || ergebnis.gelesen)
            return true;
        // A value sent with the event: dates are read, texts taken as they
        // are, anything else is typed by its text.
        if (ergebnis.typ == TypDatum)
            return datumWert(ergebnis.text, ergebnis);
        if (ergebnis.typ != TypText)
            ergebnis.typ = wertTyp(ergebnis.text);
        return true;
    }
    const QString text = darstellen(atome, von, bis);
    ergebnis = Operand{};
    ergebnis.typ = elementTyp(text);
    switch (ergebnis.typ) {
    case TypDatum: {
        QString rest = text;
        rest.remove(rest.indexOf(QStringLiteral("#tDateTime")), 10);
        const qsizetype raute = rest.indexOf(QLatin1Char('#'));
        if (raute >= 0)
            rest.remove(raute, 1);
        return datumWert(rest, ergebnis);
    }
    case TypText: {
        QString rest = text;
        const qsizetype marke = rest.indexOf(QStringLiteral("#tString"));
        if (marke >= 0)
            rest.remove(marke, 8);
        const qsizetype raute = rest.indexOf(QLatin1Char('#'));
        if (raute >= 0)
            rest.remove(raute, 1);
        ergebnis.text = rest;
        ergebnis.literal = true;
        return true;
    }
    default:
        ergebnis.text = trimmen(text);
        return true;
    }
}

std::optional<double> Auswertung::zahl(const Operand& op) const
{
    if (op.gelesen)
        return op.zahl;
    if (op.typ == TypGanzzahl || op.typ == TypFliesskomma)
        return zahlLiteral(op.text);
    return std::nullopt;
}

QString ohneAnfuehrung(const Operand& op)
{
    QString s = op.text;
    if (op.literal && s.startsWith(QLatin1Char('"'))) {
        s.remove(0, 1);
        if (s.endsWith(QLatin1Char('"')))
            s.chop(1);
    }
    return s;
}

bool Auswertung::rechnen(const Atome& atome, std::size_t von, std::size_t bis, Operand& ergebnis)
{
    const QString ausdruck = darstellen(atome, von, bis);
    const auto scheitern = [&] {
        fehler(QStringLiteral("_Bedingung_Get_RechErgebnis"),
               QStringLiteral("Fehler in _dataEreig._Bedingung_Get_RechErgebnis: ") + ausdruck);
        return false;
    };
    Literalzustand z;
    std::size_t op = bis;
    for (std::size_t i = von; i < bis; ++i)
        if (z.aussen(atome[i]) && atome[i].wert < 0 && istRechenzeichen(atome[i].zeichen)) {
            op = i;
            break;
        }
    Operand links, rechts;
    if (!elementLesen(atome, von, op, links) || !elementLesen(atome, op + 1, bis, rechts))
        return false;
    const QChar zeichen = atome[op].zeichen;
    ergebnis = Operand{};
    if (links.typ == TypText || rechts.typ == TypText) {
        if (links.typ != TypText || rechts.typ != TypText || zeichen != QLatin1Char('+'))
            return scheitern();
        ergebnis.typ = TypText;
        ergebnis.text = ohneAnfuehrung(links) + ohneAnfuehrung(rechts);
        return true;
    }
    const auto a = zahl(links);
    const auto b = zahl(rechts);
    if (!a || !b)
        return scheitern();
    double v = 0;
    if (zeichen == QLatin1Char('+'))
        v = *a + *b;
    else if (zeichen == QLatin1Char('-'))
        v = *a - *b;
    else if (zeichen == QLatin1Char('*'))
        v = *a * *b;
    else
        v = *b == 0 ? 0 : *a / *b;
    if (!std::isfinite(v))
        return scheitern(); // beyond the range of a double
    const bool ganz = v == std::floor(v);
    ergebnis.typ = (links.typ == TypFliesskomma || rechts.typ == TypFliesskomma || !ganz) ? TypFliesskomma : TypGanzzahl;
    ergebnis.zahl = v;
    ergebnis.gelesen = true;
    ergebnis.text = zahlText(v);
    return true;
}

bool Auswertung::seite(const Atome& atome, std::size_t von, std::size_t bis, Operand& ergebnis)
{
    // The innermost pairs are computed first, from the left: one walk that
    // replaces each pair by its value as its ")" is reached.
    Atome aus;
    aus.reserve(bis - von);
    std::vector<std::size_t> offen;
    Literalzustand z;
    for (std::size_t i = von; i < bis; ++i) {
        const Atom& a = atome[i];
        const bool aussen = z.aussen(a);
        if (aussen && a.istZeichen(QLatin1Char('('))) {
            offen.push_back(aus.size());
            aus.push_back(a);
            continue;
        }
        if (!aussen || !a.istZeichen(QLatin1Char(')'))) {
            aus.push_back(a);
            continue;
        }
        if (offen.empty()) {
            // A ")" without a "(" before it: no pair; the rest is one element.
            aus.insert(aus.end(), atome.begin() + std::ptrdiff_t(i), atome.begin() + std::ptrdiff_t(bis));
            break;
        }
        const std::size_t anfang = offen.back();
        offen.pop_back();
        Literalzustand innen;
        int anzahl = 0;
        for (std::size_t k = anfang + 1; k < aus.size(); ++k)
            if (innen.aussen(aus[k]) && aus[k].wert < 0 && istRechenzeichen(aus[k].zeichen))
                ++anzahl;
        Operand wert;
        if (anzahl >= 2) {
            melden(Meldung::Art::WarnungOk, QStringLiteral("Es wurden zu wenig Klammern gesetzt:") + kCrLf
                                                 + darstellen(aus, anfang + 1, aus.size()) + kCrLf
                                                 + QStringLiteral("Jede Rechenoperation muß eingeklammert werden!"));
            return false;
        }
        // A lone value in parentheses is that value.
        if (!(anzahl == 1 ? rechnen(aus, anfang + 1, aus.size(), wert) : elementLesen(aus, anfang + 1, aus.size(), wert)))
            return false;
        wert.ausParameter = false;
        m_operanden.push_back(wert);
        aus.resize(anfang);
        aus.push_back(Atom{kWertZeichen, int(m_operanden.size()) - 1});
    }
    if (!offen.empty()) {
        melden(Meldung::Art::FehlerBox,
               QStringLiteral("Fehler: Es fehlt eine schließende Klammer!") + kCrLf + darstellen(aus, 0, aus.size()));
        m_abbruch = true;
        return false;
    }
    return elementLesen(aus, 0, aus.size(), ergebnis);
}

Ergebnis Auswertung::laufen()
{
    const Atome atome = zerlegen(T_dataGlobal::_Delete_CRLF(m_bedingung));
    QString maske;
    maske.reserve(qsizetype(atome.size()));
    for (const Atom& a : atome)
        maske += a.wert >= 0 ? kWertZeichen : a.zeichen;

    // The fixed order decides between several operators, not their places.
    static const QStringList kOperatoren = {QStringLiteral(" > "),  QStringLiteral(" < "),  QStringLiteral(" <> "),
                                            QStringLiteral(" <= "), QStringLiteral(" >= "), QStringLiteral(" => "),
                                            QStringLiteral(" = "),  QStringLiteral(" >< ")};
    QString op;
    qsizetype pos = -1;
    for (const QString& o : kOperatoren) {
        pos = maske.indexOf(o);
        if (pos >= 0) {
            op = o.trimmed();
            break;
        }
    }
    if (pos < 0) {
        melden(Meldung::Art::WarnungNein, kFehlerhaft + kCrLf + QStringLiteral("Die Bedingung hat keinen Vergleichsoperator."));
        return m_ergebnis;
    }
    if (trimmen(maske.left(pos)).isEmpty()) {
        melden(Meldung::Art::WarnungNein, kFehlerhaft + kCrLf + QStringLiteral("Die linke Seite des Vergleiches fehlt."));
        return m_ergebnis;
    }
    if (trimmen(maske.mid(pos + op.size() + 2)).isEmpty()) {
        melden(Meldung::Art::WarnungNein, kFehlerhaft + kCrLf + QStringLiteral("Die rechte Seite des Vergleiches fehlt."));
        return m_ergebnis;
    }

    // A side left without a type (too few parentheses) ends in the warning
    // about different types at once: two boxes at most.
    const QString verschieden = kFehlerhaft + kCrLf + QStringLiteral("Die beiden Seiten des Vergleiches haben verschiedene Ergebnistypen.");
    Operand links, rechts;
    if (!seite(atome, 0, std::size_t(pos), links) || !seite(atome, std::size_t(pos + op.size() + 2), atome.size(), rechts)) {
        if (!m_abbruch)
            melden(Meldung::Art::WarnungOk, verschieden);
        return m_ergebnis;
    }
    const auto zahlig = [](unsigned char t) { return t == TypGanzzahl || t == TypFliesskomma || t == TypDatum; };

    if (zahlig(links.typ) && zahlig(rechts.typ)) {
        const auto a = zahl(links);
        const auto b = zahl(rechts);
        if (!a || !b) {
            fehler(QStringLiteral("_Bedingung_Vergleich_erfuellt"),
                   QStringLiteral("Fehler in dataEreig._Bedingung_Vergleich_erfuellt: ") + m_bedingung);
            return m_ergebnis;
        }
        if (op == QLatin1String(">"))
            m_ergebnis.erfuellt = *a > *b;
        else if (op == QLatin1String("<"))
            m_ergebnis.erfuellt = *a < *b;
        else if (op == QLatin1String("<="))
            m_ergebnis.erfuellt = *a <= *b;
        else if (op == QLatin1String(">=") || op == QLatin1String("=>"))
            m_ergebnis.erfuellt = *a >= *b;
        else if (op == QLatin1String("<>") || op == QLatin1String("><"))
            m_ergebnis.erfuellt = *a != *b;
        else
            m_ergebnis.erfuellt = *a == *b;
        return m_ergebnis;
    }
    if (links.typ == TypText && rechts.typ == TypText) {
        if (op != QLatin1String("=")) {
            melden(Meldung::Art::WarnungOk, kFehlerhaft + kCrLf + QStringLiteral("Vergleichsoperator nicht anwendbar!"));
            return m_ergebnis;
        }
        const QString l = T_dataGlobal::_GrossBuchstaben(ohneAnfuehrung(links));
        const QString r = T_dataGlobal::_GrossBuchstaben(ohneAnfuehrung(rechts));
        m_ergebnis.erfuellt = r.contains(QLatin1Char('%')) ? wildcardGleich(r, l) : l == r;
        return m_ergebnis;
    }
    melden(Meldung::Art::WarnungOk, verschieden);
    return m_ergebnis;
}

} // namespace

Ergebnis auswerten(const QString& bedingung, const Aufloeser& aufloeser)
{
    Auswertung a(bedingung, aufloeser);
    return a.laufen();
}

QString referenzenErsetzen(const QString& text, const Aufloeser& aufloeser)
{
    QString aus;
    qsizetype bisher = 0;
    referenzenFinden(text, aufloeser, [&](qsizetype anfang, qsizetype ende, const Wert& w) {
        if (bisher == 0)
            aus.reserve(text.size());
        aus += QStringView(text).sliced(bisher, anfang - bisher);
        aus += w.text;
        bisher = ende;
    });
    if (bisher == 0)
        return text; // nothing replaced: the text itself, not a copy
    aus += QStringView(text).sliced(bisher);
    return aus;
}

unsigned char elementTyp(const QString& element)
{
    const QString e = trimmen(element);
    if (e.contains(QStringLiteral("#tDateTime")))
        return TypDatum;
    if (e.contains(QStringLiteral("#tString")) || e.startsWith(QLatin1Char('"')))
        return TypText;
    return wertTyp(e);
}

unsigned char wertTyp(const QString& wert)
{
    const QString e = trimmen(wert);
    if (e.isEmpty())
        return TypUnbekannt;
    if (istZiffer(e.at(0)) || (e.size() > 1 && e.at(0) == QLatin1Char('-') && istZiffer(e.at(1))))
        return e.contains(QLatin1Char(',')) ? TypFliesskomma : TypGanzzahl;
    return TypUnbekannt;
}

bool wildcardGleich(const QString& muster, const QString& text)
{
    if (muster.size() >= 2 && muster.startsWith(QLatin1Char('%')) && muster.endsWith(QLatin1Char('%')))
        return enthaelt(text, QStringView(muster).sliced(1, muster.size() - 2));
    if (muster.startsWith(QLatin1Char('%')))
        return text.endsWith(muster.mid(1));
    if (muster.endsWith(QLatin1Char('%')))
        return text.startsWith(muster.left(muster.size() - 1));
    return false;
}

namespace {

int vierstelligesJahr(int jahr, qsizetype stellen)
{
    if (stellen > 2)
        return jahr;
    const int heute = QDate::currentDate().year();
    int voll = heute - heute % 100 + jahr;
    if (voll > heute + 49)
        voll -= 100;
    else if (voll <= heute - 51)
        voll += 100;
    return voll;
}

std::optional<QDateTime> zusammensetzen(int jahr, int monat, int tag, const QString& h, const QString& m, const QString& s)
{
    const QDate datum(jahr, monat, tag);
    if (!datum.isValid())
        return std::nullopt;
    QTime zeit(0, 0);
    if (!h.isEmpty()) {
        zeit = QTime(h.toInt(), m.toInt(), s.isEmpty() ? 0 : s.toInt());
        if (!zeit.isValid())
            return std::nullopt;
    }
    return QDateTime(datum, zeit);
}

} // namespace

std::optional<QDateTime> datumLesen(const QString& text)
{
    static const QRegularExpression deutsch(
        QStringLiteral(R"(^(\d{1,2})\.(\d{1,2})\.(\d{4}|\d{2})(?:\s+(\d{1,2}):(\d{1,2})(?::(\d{1,2}))?)?$)"));
    static const QRegularExpression monat(
        QStringLiteral(R"(^(\d{1,2})-([A-Za-z]{3})-(\d{4})(?:\s+(\d{1,2}):(\d{1,2})(?::(\d{1,2}))?)?$)"));
    static const QRegularExpression iso(
        QStringLiteral(R"(^(\d{4})-(\d{2})-(\d{2})(?:[ T](\d{1,2}):(\d{2})(?::(\d{2})(?:\.\d{1,4})?)?)?$)"));
    static const QStringList kMonate = {QStringLiteral("JAN"), QStringLiteral("FEB"), QStringLiteral("MAR"),
                                        QStringLiteral("APR"), QStringLiteral("MAY"), QStringLiteral("JUN"),
                                        QStringLiteral("JUL"), QStringLiteral("AUG"), QStringLiteral("SEP"),
                                        QStringLiteral("OCT"), QStringLiteral("NOV"), QStringLiteral("DEC")};
    const QString t = trimmen(text);
    if (t.size() > 40)
        return std::nullopt;
    QRegularExpressionMatch m = deutsch.match(t);
    if (m.hasMatch())
        return zusammensetzen(vierstelligesJahr(m.captured(3).toInt(), m.capturedLength(3)), m.captured(2).toInt(),
                              m.captured(1).toInt(), m.captured(4), m.captured(5), m.captured(6));
    m = monat.match(t);
    if (m.hasMatch()) {
        const qsizetype mon = kMonate.indexOf(m.captured(2).toUpper());
        if (mon < 0)
            return std::nullopt;
        return zusammensetzen(m.captured(3).toInt(), int(mon) + 1, m.captured(1).toInt(), m.captured(4), m.captured(5),
                              m.captured(6));
    }
    m = iso.match(t);
    if (m.hasMatch())
        return zusammensetzen(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt(), m.captured(4),
                              m.captured(5), m.captured(6));
    return std::nullopt;
}

double tagesNummer(const QDateTime& zeit)
{
    return double(QDate(1899, 12, 30).daysTo(zeit.date())) + zeit.time().msecsSinceStartOfDay() / 86400000.0;
}

QString datumZeitText(const QDateTime& zeit)
{
    if (!zeit.isValid())
        return QString();
    if (zeit.time() == QTime(0, 0))
        return zeit.toString(QStringLiteral("dd.MM.yyyy"));
    return zeit.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"));
}

std::optional<double> zahlLesen(const QString& text)
{
    QLocale de(QLocale::German, QLocale::Germany);
    de.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    const double v = de.toDouble(trimmen(text), &ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

QString trimmen(const QString& text)
{
    qsizetype a = 0, b = text.size();
    while (a < b && text.at(a) <= QLatin1Char(' '))
        ++a;
    while (b > a && text.at(b - 1) <= QLatin1Char(' '))
        --b;
    return text.mid(a, b - a);
}

} // namespace zv::bedingung

#include "platform/Textverarbeitung.h"

#include "platform/LibreOffice.h"
#include "platform/OfficePaket.h"
#include "platform/Shell.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QUrl>

#include <map>

namespace zv {

namespace {

// A value as it goes into a document: line ends become "\n"; other control
// characters and characters XML cannot hold are dropped.
QString wertBereinigen(const QString& wert)
{
    QString ergebnis;
    ergebnis.reserve(wert.size());
    for (qsizetype i = 0; i < wert.size(); ++i) {
        const QChar c = wert.at(i);
        if (c == u'\r') {
            ergebnis += u'\n';
            if (i + 1 < wert.size() && wert.at(i + 1) == u'\n')
                ++i;
        } else if (c == u'\n' || c == u'\t') {
            ergebnis += c;
        } else if (c.isHighSurrogate() && i + 1 < wert.size() && wert.at(i + 1).isLowSurrogate()) {
            ergebnis += c;
            ergebnis += wert.at(++i);
        } else if (c.isSurrogate() || c.category() == QChar::Other_Control || c.unicode() == 0xFFFE
                   || c.unicode() == 0xFFFF) {
            continue;
        } else {
            ergebnis += c;
        }
    }
    return ergebnis;
}

// Names of form fields compare as the word processor does: ignoring case.
bool gleicherName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// ---------------------------------------------------------------------------
// The logical text of one paragraph: its characters in reading order, each
// piece tied to the text node that holds it. Pieces without a node (tabs,
// breaks, pictures) only separate words.

struct Stueck
{
    XmlKnoten* text = nullptr;
    qsizetype anfang = 0;
    qsizetype laenge = 0;
    bool eingefuegt = false;
};

struct Absatztext
{
    QString text;
    QList<Stueck> stuecke;

    void textStueck(XmlKnoten* knoten)
    {
        stuecke.append({knoten, text.size(), knoten->text.size(), knoten->eingefuegt});
        text += knoten->text;
    }
    void zeichen(const QString& zeichen, bool eingefuegt)
    {
        stuecke.append({nullptr, text.size(), zeichen.size(), eingefuegt});
        text += zeichen;
    }
};

const QString kObjekt = QString(QChar(0xFFFC));

// What differs between the two file formats: where text stands and how a
// value is written.
class Schreibweise
{
public:
    virtual ~Schreibweise() = default;
    // The XML parts that hold text.
    virtual QStringList textTeile(const QStringList& namen) const = 0;
    // The namespaces this code looks for, with their usual prefixes.
    virtual QHash<QString, QString> praefixe() const = 0;
    virtual bool istAbsatz(const XmlKnoten& k) const = 0;
    virtual void sammeln(const XmlKnoten& k, Absatztext& absatz) const = 0;
    // The nodes that show the value, placed as siblings of anker().
    virtual std::vector<std::unique_ptr<XmlKnoten>> wertKnoten(const QString& wert) const = 0;
    virtual XmlKnoten* anker(XmlKnoten* text) const = 0;
    // Holds text that follows a value.
    virtual std::unique_ptr<XmlKnoten> textHuelle(const QString& text) const = 0;
    virtual void textGekuerzt(XmlKnoten*) const {}
    virtual bool feldSetzen(XmlTeil& teil, const QString& name, const QString& wert) const = 0;
    // Whether feldSetzen looks at or changes the element `k` (not what is in
    // it); `offen` counts the fields opened and not yet closed up to `k`.
    virtual bool feldElement(const XmlKnoten& k, int& offen) const = 0;
};

// Splits a value at line breaks and tabs; `teil` gets each piece of text or
// the single character "\n" or "\t".
template <typename F>
void wertZerlegen(const QString& wert, F&& teil)
{
    QString text;
    for (const QChar c : wert) {
        if (c == u'\n' || c == u'\t') {
            if (!text.isEmpty())
                teil(text);
            text.clear();
            teil(QString(c));
        } else {
            text += c;
        }
    }
    if (!text.isEmpty())
        teil(text);
}

// ---------------------------------------------------------------------------

class DocxSchreibweise final : public Schreibweise
{
public:
    QStringList textTeile(const QStringList& namen) const override
    {
        static const QRegularExpression muster(
            QStringLiteral("^word/(document|header\\d*|footer\\d*|footnotes|endnotes)\\.xml$"));
        QStringList teile;
        for (const QString& n : namen) {
            if (muster.match(n).hasMatch())
                teile << n;
        }
        return teile;
    }

    QHash<QString, QString> praefixe() const override
    {
        return {{QStringLiteral("http://schemas.openxmlformats.org/wordprocessingml/2006/main"), QStringLiteral("w")},
                {QStringLiteral("http://purl.oclc.org/ooxml/wordprocessingml/main"), QStringLiteral("w")}};
    }

    bool istAbsatz(const XmlKnoten& k) const override { return k.istElement(QStringLiteral("w:p")); }

    void sammeln(const XmlKnoten& k, Absatztext& absatz) const override
    {
        const bool imLauf = k.istElement(QStringLiteral("w:r"));
        for (const auto& kind : k.kinder) {
            if (kind->art != XmlKnoten::Art::Element)
                continue;
            const QString& n = kind->name;
            if (n == u"w:p" || n == u"w:pPr" || n == u"w:rPr")
                continue; // a nested paragraph (text box) counts on its own
            if (n == u"w:t") {
                for (const auto& t : kind->kinder) {
                    if (t->art == XmlKnoten::Art::Text)
                        absatz.textStueck(t.get());
                }
            } else if (imLauf) {
                if (n == u"w:tab")
                    absatz.zeichen(QStringLiteral("\t"), kind->eingefuegt);
                else if (n == u"w:br" || n == u"w:cr")
                    absatz.zeichen(QStringLiteral("\n"), kind->eingefuegt);
                else if (n == u"w:noBreakHyphen")
                    absatz.zeichen(QStringLiteral("-"), false);
                else if (n == u"w:drawing" || n == u"w:pict" || n == u"w:object" || n == u"w:sym"
                         || n == u"w:ptab" || n == u"mc:AlternateContent")
                    absatz.zeichen(kObjekt, false);
                // field characters, field codes, deleted text: no text
            } else {
                sammeln(*kind, absatz); // hyperlinks, insertions, content controls, simple fields
            }
        }
    }

    std::vector<std::unique_ptr<XmlKnoten>> wertKnoten(const QString& wert) const override
    {
        std::vector<std::unique_ptr<XmlKnoten>> knoten;
        wertZerlegen(wert, [&](const QString& teil) {
            std::unique_ptr<XmlKnoten> k;
            if (teil == u"\n")
                k = XmlKnoten::element(QStringLiteral("w:br"));
            else if (teil == u"\t")
                k = XmlKnoten::element(QStringLiteral("w:tab"));
            else
                k = textElement(teil, true);
            k->eingefuegt = true;
            knoten.push_back(std::move(k));
        });
        return knoten;
    }

    XmlKnoten* anker(XmlKnoten* text) const override { return text->eltern; }

    std::unique_ptr<XmlKnoten> textHuelle(const QString& text) const override { return textElement(text, false); }

    void textGekuerzt(XmlKnoten* text) const override
    {
        text->eltern->attributSetzen(QStringLiteral("xml:space"), QStringLiteral("preserve"));
    }

    bool feldElement(const XmlKnoten& k, int& offen) const override
    {
        // A form field's result lies between its begin and end marks, which
        // may stand in different paragraphs.
        if (k.istElement(QStringLiteral("w:fldChar"))) {
            const QString art = k.attribut(QStringLiteral("w:fldCharType"));
            if (art == u"begin")
                ++offen;
            else if (art == u"end" && offen > 0)
                --offen;
            return true;
        }
        return k.istElement(QStringLiteral("w:sdt"));
    }

    bool feldSetzen(XmlTeil& teil, const QString& name, const QString& wert) const override
    {
        const bool formularfeld = formularfelderSetzen(teil, name, wert);
        const bool steuerelement = steuerelementeSetzen(teil, name, wert);
        return formularfeld || steuerelement;
    }

private:
    static std::unique_ptr<XmlKnoten> textElement(const QString& text, bool eingefuegt)
    {
        auto t = XmlKnoten::element(QStringLiteral("w:t"));
        t->attributSetzen(QStringLiteral("xml:space"), QStringLiteral("preserve"));
        t->einfuegen(0, XmlKnoten::textKnoten(text, eingefuegt));
        return t;
    }

    // A run that shows the value, formatted like `vorbild` (a run or null).
    std::unique_ptr<XmlKnoten> wertLauf(const XmlKnoten* vorbild, const QString& wert) const
    {
        auto lauf = XmlKnoten::element(QStringLiteral("w:r"));
        if (const XmlKnoten* rPr = vorbild ? vorbild->kind(QStringLiteral("w:rPr")) : nullptr) {
            auto kopie = rPr->kopie();
            // Placeholder text of a content control is shown grey; the value is not.
            if (XmlKnoten* stil = kopie->kind(QStringLiteral("w:rStyle"));
                stil && stil->attribut(QStringLiteral("w:val")) == u"PlaceholderText")
                stil->herausnehmen();
            lauf->einfuegen(0, std::move(kopie));
        }
        for (auto& k : wertKnoten(wert))
            lauf->einfuegen(int(lauf->kinder.size()), std::move(k));
        return lauf;
    }

    static QString feldzeichen(const XmlKnoten& lauf)
    {
        const XmlKnoten* f = lauf.kind(QStringLiteral("w:fldChar"));
        return f ? f->attribut(QStringLiteral("w:fldCharType")) : QString();
    }

    // Legacy text form fields: begin (with the field's name in ffData),
    // field code, "separate", the result runs, "end".
    bool formularfelderSetzen(XmlTeil& teil, const QString& name, const QString& wert) const
    {
        bool gesetzt = false;
        QList<XmlKnoten*> laeufe = teil.wurzel().nachfahren(QStringLiteral("w:r"));
        for (qsizetype i = 0; i < laeufe.size(); ++i) {
            const XmlKnoten* beginn = laeufe[i]->kind(QStringLiteral("w:fldChar"));
            const XmlKnoten* daten = beginn ? beginn->kind(QStringLiteral("w:ffData")) : nullptr;
            const XmlKnoten* feldname = daten ? daten->kind(QStringLiteral("w:name")) : nullptr;
            // Check boxes and drop-down lists have no text result.
            if (!feldname || feldzeichen(*laeufe[i]) != u"begin" || !daten->kind(QStringLiteral("w:textInput"))
                || !gleicherName(feldname->attribut(QStringLiteral("w:val")), name))
                continue;
            int tiefe = 1;
            qsizetype trenner = -1;
            qsizetype ende = -1;
            for (qsizetype j = i + 1; j < laeufe.size() && ende < 0; ++j) {
                const QString art = feldzeichen(*laeufe[j]);
                if (art == u"begin")
                    ++tiefe;
                else if (art == u"end" && --tiefe == 0)
                    ende = j;
                else if (art == u"separate" && tiefe == 1)
                    trenner = j;
            }
            if (ende < 0)
                continue; // unfinished field: leave it
            XmlKnoten* endeLauf = laeufe[ende];
            std::vector<std::unique_ptr<XmlKnoten>> alt; // runs inside removed ones stay valid until the end
            auto neu = wertLauf(laeufe[i], wert);
            if (trenner < 0) {
                auto trennLauf = XmlKnoten::element(QStringLiteral("w:r"));
                auto zeichen = XmlKnoten::element(QStringLiteral("w:fldChar"));
                zeichen->attributSetzen(QStringLiteral("w:fldCharType"), QStringLiteral("separate"));
                trennLauf->einfuegen(0, std::move(zeichen));
                endeLauf->eltern->einfuegen(endeLauf->index(), std::move(trennLauf));
            } else {
                for (qsizetype j = trenner + 1; j < ende; ++j) {
                    // Nested runs go with their outer run.
                    alt.push_back(laeufe[j]->herausnehmen());
                }
            }
            endeLauf->eltern->einfuegen(endeLauf->index(), std::move(neu));
            gesetzt = true;
            laeufe = teil.wurzel().nachfahren(QStringLiteral("w:r"));
            i = laeufe.indexOf(endeLauf);
        }
        return gesetzt;
    }

    // Content controls whose title (alias) or tag is the name.
    bool steuerelementeSetzen(XmlTeil& teil, const QString& name, const QString& wert) const
    {
        bool gesetzt = false;
        std::vector<std::unique_ptr<XmlKnoten>> alt; // removed content, kept while the list is walked
        for (XmlKnoten* sdt : teil.wurzel().nachfahren(QStringLiteral("w:sdt"))) {
            XmlKnoten* pr = sdt->kind(QStringLiteral("w:sdtPr"));
            XmlKnoten* inhalt = sdt->kind(QStringLiteral("w:sdtContent"));
            if (!pr || !inhalt || !sdt->eltern)
                continue;
            const XmlKnoten* alias = pr->kind(QStringLiteral("w:alias"));
            const XmlKnoten* tag = pr->kind(QStringLiteral("w:tag"));
            if (!(alias && gleicherName(alias->attribut(QStringLiteral("w:val")), name))
                && !(tag && gleicherName(tag->attribut(QStringLiteral("w:val")), name)))
                continue;
            // Check boxes and pictures take no text.
            if (pr->kind(QStringLiteral("w14:checkbox")) || pr->kind(QStringLiteral("w:picture")))
                continue;
            if (XmlKnoten* platzhalter = pr->kind(QStringLiteral("w:showingPlcHdr")))
                alt.push_back(platzhalter->herausnehmen());

            const QList<XmlKnoten*> absaetze = inhalt->nachfahren(QStringLiteral("w:p"));
            XmlKnoten* ziel = absaetze.isEmpty() ? inhalt : absaetze.first();
            const QList<XmlKnoten*> laeufe = ziel->nachfahren(QStringLiteral("w:r"));
            auto neu = wertLauf(laeufe.isEmpty() ? nullptr : laeufe.first(), wert);
            for (size_t k = ziel->kinder.size(); k-- > 0;) {
                if (!ziel->kinder[k]->istElement(QStringLiteral("w:pPr")))
                    alt.push_back(ziel->kinder[k]->herausnehmen());
            }
            ziel->einfuegen(int(ziel->kinder.size()), std::move(neu));
            if (ziel->eltern == inhalt) {
                // A block of paragraphs becomes the one paragraph with the value.
                for (size_t k = inhalt->kinder.size(); k-- > 0;) {
                    if (inhalt->kinder[k].get() != ziel)
                        alt.push_back(inhalt->kinder[k]->herausnehmen());
                }
            }
            gesetzt = true;
        }
        return gesetzt;
    }
};

// ---------------------------------------------------------------------------

class OdtSchreibweise final : public Schreibweise
{
public:
    QStringList textTeile(const QStringList& namen) const override
    {
        QStringList teile;
        for (const QString& n : {QStringLiteral("content.xml"), QStringLiteral("styles.xml")}) {
            if (namen.contains(n))
                teile << n;
        }
        return teile;
    }

    QHash<QString, QString> praefixe() const override
    {
        return {{QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:office:1.0"), QStringLiteral("office")},
                {QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:text:1.0"), QStringLiteral("text")},
                {QStringLiteral("urn:openoffice:names:experimental:ooo-ms-interop:xmlns:field:1.0"),
                 QStringLiteral("field")},
                {QStringLiteral("urn:org:documentfoundation:names:experimental:office:xmlns:loext:1.0"),
                 QStringLiteral("loext")}};
    }

    bool istAbsatz(const XmlKnoten& k) const override
    {
        return k.istElement(QStringLiteral("text:p")) || k.istElement(QStringLiteral("text:h"));
    }

    void sammeln(const XmlKnoten& k, Absatztext& absatz) const override
    {
        for (const auto& kind : k.kinder) {
            if (kind->art == XmlKnoten::Art::Text) {
                absatz.textStueck(kind.get());
                continue;
            }
            if (kind->art != XmlKnoten::Art::Element)
                continue;
            const QString& n = kind->name;
            if (istAbsatz(*kind))
                continue;
            if (n == u"text:span" || n == u"text:a" || n == u"text:meta" || n == u"loext:content-control") {
                sammeln(*kind, absatz);
            } else if (n == u"text:s") {
                bool ok = false;
                const int anzahl = kind->attribut(QStringLiteral("text:c")).toInt(&ok);
                absatz.zeichen(QString(ok && anzahl > 0 ? anzahl : 1, u' '), kind->eingefuegt);
            } else if (n == u"text:tab") {
                absatz.zeichen(QStringLiteral("\t"), kind->eingefuegt);
            } else if (n == u"text:line-break") {
                absatz.zeichen(QStringLiteral("\n"), kind->eingefuegt);
            } else if (!n.startsWith(u"text:bookmark") && !n.startsWith(u"text:reference-mark")
                       && !n.startsWith(u"text:change") && n != u"text:soft-page-break"
                       && n != u"office:annotation-end" && !n.startsWith(u"field:fieldmark")) {
                // fields, frames, notes, annotations: one object between words
                absatz.zeichen(kObjekt, false);
            }
        }
    }

    std::vector<std::unique_ptr<XmlKnoten>> wertKnoten(const QString& wert) const override
    {
        std::vector<std::unique_ptr<XmlKnoten>> knoten;
        auto element = [&](const QString& name) {
            auto k = XmlKnoten::element(name);
            k->eingefuegt = true;
            knoten.push_back(std::move(k));
        };
        wertZerlegen(wert, [&](const QString& teil) {
            if (teil == u"\n") {
                element(QStringLiteral("text:line-break"));
            } else if (teil == u"\t") {
                element(QStringLiteral("text:tab"));
            } else {
                // Readers collapse runs of blanks: every blank after the
                // first of a run, and blanks at the start, become text:s.
                qsizetype i = 0;
                while (i < teil.size()) {
                    qsizetype j = i;
                    while (j < teil.size() && teil.at(j) != u' ')
                        ++j;
                    if (j > i)
                        knoten.push_back(XmlKnoten::textKnoten(teil.mid(i, j - i), true));
                    qsizetype leer = 0;
                    while (j + leer < teil.size() && teil.at(j + leer) == u' ')
                        ++leer;
                    if (leer > 0) {
                        qsizetype gesondert = leer;
                        if (j > 0) {
                            knoten.push_back(XmlKnoten::textKnoten(QStringLiteral(" "), true));
                            --gesondert;
                        }
                        if (gesondert > 0) {
                            element(QStringLiteral("text:s"));
                            if (gesondert > 1)
                                knoten.back()->attributSetzen(QStringLiteral("text:c"), QString::number(gesondert));
                        }
                    }
                    i = j + leer;
                }
            }
        });
        return knoten;
    }

    XmlKnoten* anker(XmlKnoten* text) const override { return text; }

    std::unique_ptr<XmlKnoten> textHuelle(const QString& text) const override
    {
        return XmlKnoten::textKnoten(text, false);
    }

    bool feldElement(const XmlKnoten& k, int&) const override
    {
        // Text form fields keep their marks in one paragraph.
        static const QStringList namen = {
            QStringLiteral("text:text-input"),       QStringLiteral("text:user-field-decl"),
            QStringLiteral("text:user-field-get"),   QStringLiteral("text:user-field-input"),
            QStringLiteral("field:fieldmark-start"), QStringLiteral("field:fieldmark-separator"),
            QStringLiteral("field:fieldmark-end")};
        return k.art == XmlKnoten::Art::Element && namen.contains(k.name);
    }

    bool feldSetzen(XmlTeil& teil, const QString& name, const QString& wert) const override
    {
        // Input fields and user fields hold plain text.
        QString einfach = wert;
        einfach.replace(u'\n', u' ').replace(u'\t', u' ');
        auto anzeigeSetzen = [&](XmlKnoten* feld) {
            feld->kinder.clear();
            feld->einfuegen(0, XmlKnoten::textKnoten(einfach, true));
        };
        bool gesetzt = false;
        for (XmlKnoten* feld : teil.wurzel().nachfahren(QStringLiteral("text:text-input"))) {
            if (gleicherName(feld->attribut(QStringLiteral("text:description")), name)) {
                anzeigeSetzen(feld);
                gesetzt = true;
            }
        }
        for (XmlKnoten* dekl : teil.wurzel().nachfahren(QStringLiteral("text:user-field-decl"))) {
            if (!gleicherName(dekl->attribut(QStringLiteral("text:name")), name))
                continue;
            dekl->attribute.removeIf([](const auto& a) {
                return a.first.startsWith(u"office:") && a.first.endsWith(u"value") && a.first != u"office:string-value";
            });
            dekl->attributSetzen(QStringLiteral("office:value-type"), QStringLiteral("string"));
            dekl->attributSetzen(QStringLiteral("office:string-value"), einfach);
            gesetzt = true;
        }
        // Text form fields (as Word documents bring them): the result lies
        // between the separator and the end mark.
        std::vector<std::unique_ptr<XmlKnoten>> alt;
        for (XmlKnoten* anfang : teil.wurzel().nachfahren(QStringLiteral("field:fieldmark-start"))) {
            if (anfang->attribut(QStringLiteral("field:type")) != u"vnd.oasis.opendocument.field.FORMTEXT"
                || !gleicherName(anfang->attribut(QStringLiteral("text:name")), name))
                continue;
            XmlKnoten* eltern = anfang->eltern;
            int von = anfang->index() + 1;
            int ende = -1;
            for (int j = von; j < int(eltern->kinder.size()) && ende < 0; ++j) {
                if (eltern->kinder[size_t(j)]->istElement(QStringLiteral("field:fieldmark-separator")))
                    von = j + 1;
                else if (eltern->kinder[size_t(j)]->istElement(QStringLiteral("field:fieldmark-end")))
                    ende = j;
            }
            if (ende < 0)
                continue; // the end mark lies elsewhere: leave the field
            for (int j = ende; j-- > von;)
                alt.push_back(eltern->kinder[size_t(j)]->herausnehmen());
            for (auto& k : wertKnoten(wert))
                eltern->einfuegen(von++, std::move(k));
            gesetzt = true;
        }
        // What a user field shows is kept in each of its uses.
        for (const QString& verwendung :
             {QStringLiteral("text:user-field-get"), QStringLiteral("text:user-field-input")}) {
            for (XmlKnoten* feld : teil.wurzel().nachfahren(verwendung)) {
                if (gleicherName(feld->attribut(QStringLiteral("text:name")), name))
                    anzeigeSetzen(feld);
            }
        }
        return gesetzt;
    }
};

// ---------------------------------------------------------------------------

// Replaces every "#" + name in one paragraph as a whole word in any case.
// Matches are found on the paragraph's text as it stands and replaced from
// the last to the first, so that a value is never searched again; text that
// earlier calls put in is skipped the same way.
bool absatzErsetzen(const Schreibweise& art, XmlKnoten& absatzKnoten, const QString& muster, const QString& wert)
{
    Absatztext absatz;
    art.sammeln(absatzKnoten, absatz);
    if (absatz.text.size() < muster.size())
        return false;

    auto istWortzeichen = [](QChar c) { return c.isLetterOrNumber(); };
    struct Treffer
    {
        qsizetype anfang;
        qsizetype ende;
    };
    QList<Treffer> treffer;
    for (qsizetype pos = absatz.text.indexOf(muster, 0, Qt::CaseInsensitive); pos >= 0;
         pos = absatz.text.indexOf(muster, pos + 1, Qt::CaseInsensitive)) {
        const qsizetype ende = pos + muster.size();
        if (pos > 0 && istWortzeichen(absatz.text.at(pos - 1)))
            continue;
        if (ende < absatz.text.size() && (istWortzeichen(absatz.text.at(ende)) || absatz.text.at(ende) == u'_'))
            continue;
        bool frei = true;
        for (const Stueck& s : std::as_const(absatz.stuecke)) {
            if (s.anfang < ende && s.anfang + s.laenge > pos && (s.eingefuegt || !s.text))
                frei = false;
        }
        if (!frei)
            continue;
        treffer.append({pos, ende});
        pos = ende - 1;
    }

    for (qsizetype t = treffer.size(); t-- > 0;) {
        const Treffer& tr = treffer[t];
        bool erstes = true;
        for (const Stueck& s : std::as_const(absatz.stuecke)) {
            if (s.laenge == 0 || s.anfang + s.laenge <= tr.anfang || s.anfang >= tr.ende)
                continue;
            const qsizetype von = std::max(tr.anfang, s.anfang) - s.anfang;
            const qsizetype bis = std::min(tr.ende, s.anfang + s.laenge) - s.anfang;
            XmlKnoten* knoten = s.text;
            if (erstes) {
                erstes = false;
                const QString rest = tr.ende <= s.anfang + s.laenge ? knoten->text.mid(bis) : QString();
                knoten->text.truncate(von);
                art.textGekuerzt(knoten);
                std::vector<std::unique_ptr<XmlKnoten>> neu = art.wertKnoten(wert);
                if (!rest.isEmpty())
                    neu.push_back(art.textHuelle(rest));
                art.anker(knoten)->dahinter(std::move(neu));
            } else {
                knoten->text.remove(von, bis - von);
                art.textGekuerzt(knoten);
            }
        }
    }
    return !treffer.isEmpty();
}

void absaetzeSammeln(const Schreibweise& art, XmlKnoten& k, QList<XmlKnoten*>& liste)
{
    for (auto& kind : k.kinder) {
        if (kind->art != XmlKnoten::Art::Element)
            continue;
        if (art.istAbsatz(*kind))
            liste.append(kind.get());
        absaetzeSammeln(art, *kind, liste);
    }
}

// Replaces every `muster` in the paragraphs of `teil` by `wert` (already
// cleaned); true when one was replaced.
bool teilErsetzen(const Schreibweise& art, XmlTeil& teil, const QString& muster, const QString& wert)
{
    QList<XmlKnoten*> absaetze;
    absaetzeSammeln(art, teil.wurzel(), absaetze);
    bool ersetzt = false;
    for (XmlKnoten* absatz : std::as_const(absaetze)) {
        if (absatzErsetzen(art, *absatz, muster, wert))
            ersetzt = true;
    }
    return ersetzt;
}

// ---------------------------------------------------------------------------

// The LibreOffice program and how long one run of it may take.
struct LibreOfficeAufruf
{
    QString programm;
    int zeitlimitMs = kLibreOfficeZeitlimitMs;

    // The same with the program looked up; its name is empty when missing.
    LibreOfficeAufruf gefunden() const { return {libreOfficeFinden(programm), zeitlimitMs}; }
};

bool sofficeAusfuehren(const LibreOfficeAufruf& aufruf, const QString& profilOrdner, const QStringList& argumente,
                       const QString& wofuer, QString* fehler)
{
    const ProgrammLauf lauf = libreOfficeAusfuehren(aufruf.programm, profilOrdner, argumente, aufruf.zeitlimitMs);
    if (!lauf.erfolgreich())
        *fehler = libreOfficeFehlerText(lauf, wofuer);
    return lauf.erfolgreich();
}

// Converts into an emptied `ausOrdner`, so that a file of an earlier run
// never passes for the result.
QString umwandeln(const LibreOfficeAufruf& aufruf, const QString& profilOrdner, const QString& datei,
                  const QString& ziel, const QString& ausOrdner, const QString& wofuer, QString* fehler)
{
    QDir(ausOrdner).removeRecursively();
    ProgrammLauf lauf;
    const QString aus =
        libreOfficeUmwandeln(aufruf.programm, profilOrdner, datei, ziel, ausOrdner, aufruf.zeitlimitMs, &lauf);
    if (aus.isEmpty())
        *fehler = libreOfficeFehlerText(lauf, wofuer);
    return aus;
}

bool atomarSchreiben(const QString& pfad, const QByteArray& daten, QString* fehler)
{
    QSaveFile datei(pfad);
    if (!datei.open(QIODevice::WriteOnly) || datei.write(daten) != daten.size() || !datei.commit()) {
        *fehler = QStringLiteral("Das Dokument „%1“ konnte nicht gespeichert werden: %2")
                      .arg(QDir::toNativeSeparators(pfad), datei.errorString());
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------

class PaketDokument final : public WordDokument
{
public:
    PaketDokument(QString pfad, QString format, LibreOfficeAufruf libreOffice)
        : m_pfad(std::move(pfad))
        , m_datei(QFileInfo(m_pfad).absoluteFilePath())
        , m_format(std::move(format))
        , m_libreOffice(std::move(libreOffice))
    {
    }

    // Reads the package from `daten`; for .doc and .rtf `arbeitsordner`
    // holds the converted file and LibreOffice's profile.
    bool laden(const QByteArray& daten, bool docx, std::unique_ptr<QTemporaryDir> arbeitsordner,
               const QString& arbeitsdatei, QString* fehler)
    {
        m_arbeitsordner = std::move(arbeitsordner);
        m_arbeitsdatei = arbeitsdatei;
        if (docx)
            m_art = std::make_unique<DocxSchreibweise>();
        else
            m_art = std::make_unique<OdtSchreibweise>();
        if (!m_paket.laden(daten, fehler))
            return false;
        // The main part must be readable from the start.
        const QString haupt = docx ? QStringLiteral("word/document.xml") : QStringLiteral("content.xml");
        if (!teil(haupt)) {
            *fehler = m_fehler;
            return false;
        }
        return true;
    }

    QString pfad() const override { return m_pfad; }
    QString format() const override { return m_format; }
    QString fehler() const override { return m_fehler; }

    bool formularfeldSetzen(const QString& name, const QString& wert) override
    {
        m_fehler.clear();
        const QString bereinigt = wertBereinigen(wert);
        bool gesetzt = false;
        for (const QString& name_ : m_art->textTeile(m_paket.namen())) {
            XmlTeil* t = teil(name_);
            if (t && m_art->feldSetzen(*t, name, bereinigt)) {
                m_geaendert.insert(name_);
                gesetzt = true;
            }
        }
        return gesetzt;
    }

    bool suchenErsetzen(const QString& name, const QString& wert) override
    {
        m_fehler.clear();
        if (name.isEmpty())
            return false;
        const QString muster = u'#' + name;
        const QString bereinigt = wertBereinigen(wert);
        bool gelaufen = true;
        for (const QString& teilName : m_art->textTeile(m_paket.namen())) {
            XmlTeil* t = teil(teilName);
            if (!t)
                gelaufen = false;
            else if (teilErsetzen(*m_art, *t, muster, bereinigt))
                m_geaendert.insert(teilName);
        }
        return gelaufen;
    }

    bool speichern() override
    {
        m_fehler.clear();
        if (m_geaendert.isEmpty())
            return true;
        for (const QString& name : std::as_const(m_geaendert))
            m_paket.ersetzen(name, m_teile.at(name)->schreiben());
        QString fehler;
        const QByteArray daten = m_paket.erzeugen(&fehler);
        if (daten.isEmpty()) {
            m_fehler = fehler;
            return false;
        }
        if (m_arbeitsordner) {
            if (!zurueckwandeln(daten))
                return false;
        } else if (!atomarSchreiben(m_datei, daten, &m_fehler)) {
            return false;
        }
        m_geaendert.clear();
        return true;
    }

    bool anzeigen() override
    {
        if (!speichern())
            return false;
        if (!shell().oeffnen(QUrl::fromLocalFile(m_datei))) {
            m_fehler = QStringLiteral("Für das Dokument „%1“ ist kein Programm zum Anzeigen eingerichtet.")
                           .arg(QDir::toNativeSeparators(m_pfad));
            return false;
        }
        return true;
    }

    bool drucken(const QString& drucker) override
    {
        if (!speichern())
            return false;
        const LibreOfficeAufruf libreOffice = m_libreOffice.gefunden();
        if (libreOffice.programm.isEmpty()) {
            m_fehler = libreOfficeFehltText(QStringLiteral("das Drucken"));
            return false;
        }
        QTemporaryDir profil;
        if (!profil.isValid()) {
            m_fehler = QStringLiteral("Für das Drucken fehlt ein temporärer Ordner.");
            return false;
        }
        QStringList args;
        if (drucker.isEmpty())
            args << QStringLiteral("-p");
        else
            args << QStringLiteral("--pt") << drucker;
        args << m_datei;
        return sofficeAusfuehren(libreOffice, profil.path(), args, QStringLiteral("das Drucken"), &m_fehler);
    }

private:
    XmlTeil* teil(const QString& name)
    {
        if (auto it = m_teile.find(name); it != m_teile.end())
            return it->second.get();
        bool ok = false;
        const QByteArray daten = m_paket.eintrag(name, &ok);
        auto neu = std::make_unique<XmlTeil>();
        QString grund;
        if (!ok || !neu->lesen(daten, &grund)) {
            m_fehler = QStringLiteral("Das Dokument ist beschädigt: %1 ist nicht lesbar.").arg(name);
            return nullptr;
        }
        neu->praefixeAngleichen(m_art->praefixe());
        return m_teile.emplace(name, std::move(neu)).first->second.get();
    }

    // Writes the filled .docx and turns it back into the original format;
    // only a complete result replaces the original file.
    bool zurueckwandeln(const QByteArray& daten)
    {
        QFile arbeit(m_arbeitsdatei);
        if (!arbeit.open(QIODevice::WriteOnly | QIODevice::Truncate) || arbeit.write(daten) != daten.size()) {
            m_fehler = QStringLiteral("Das Dokument konnte nicht zwischengespeichert werden.");
            return false;
        }
        arbeit.close();
        const LibreOfficeAufruf libreOffice = m_libreOffice.gefunden();
        if (libreOffice.programm.isEmpty()) {
            m_fehler = libreOfficeFehltText(QStringLiteral("das Speichern als .%1").arg(m_format));
            return false;
        }
        const QString aus = umwandeln(libreOffice, m_arbeitsordner->filePath(QStringLiteral("profil")), m_arbeitsdatei,
                                      m_format, m_arbeitsordner->filePath(QStringLiteral("zurueck")),
                                      QStringLiteral("das Speichern als .%1").arg(m_format), &m_fehler);
        if (aus.isEmpty())
            return false;
        QFile ergebnis(aus);
        if (!ergebnis.open(QIODevice::ReadOnly)) {
            m_fehler = QStringLiteral("Das umgewandelte Dokument ist nicht lesbar.");
            return false;
        }
        return atomarSchreiben(m_datei, ergebnis.readAll(), &m_fehler);
    }

    QString m_pfad;
    QString m_datei; // the same, absolute: the working folder may change meanwhile
    QString m_format;
    LibreOfficeAufruf m_libreOffice; // the program as configured, not yet looked up
    std::unique_ptr<Schreibweise> m_art;
    std::unique_ptr<QTemporaryDir> m_arbeitsordner;
    QString m_arbeitsdatei;
    OfficePaket m_paket;
    std::map<QString, std::unique_ptr<XmlTeil>> m_teile;
    QSet<QString> m_geaendert;
    QString m_fehler;
};

QString odtMimetyp(const OfficePaket& paket)
{
    return paket.enthaelt(QStringLiteral("mimetype"))
               ? QString::fromLatin1(paket.eintrag(QStringLiteral("mimetype")).trimmed())
               : QString();
}

// A document over one XML part its caller holds.
class TeilDokument final : public WordDokument
{
public:
    TeilDokument(const Schreibweise& art, XmlTeil& teil, QString pfad, QString format)
        : m_art(art)
        , m_teil(teil)
        , m_pfad(std::move(pfad))
        , m_format(std::move(format))
    {
    }

    QString pfad() const override { return m_pfad; }
    QString format() const override { return m_format; }
    QString fehler() const override { return m_fehler; }

    bool formularfeldSetzen(const QString& name, const QString& wert) override
    {
        m_fehler.clear();
        return m_art.feldSetzen(m_teil, name, wertBereinigen(wert));
    }

    bool suchenErsetzen(const QString& name, const QString& wert) override
    {
        m_fehler.clear();
        if (name.isEmpty())
            return false;
        teilErsetzen(m_art, m_teil, u'#' + name, wertBereinigen(wert));
        return true;
    }

    bool speichern() override { return ohneDatei(); }
    bool anzeigen() override { return ohneDatei(); }
    bool drucken(const QString&) override { return ohneDatei(); }

private:
    bool ohneDatei()
    {
        m_fehler = QStringLiteral("Dieser Brief gehört zu einem Serienbrief und wird nur mit ihm gespeichert.");
        return false;
    }

    const Schreibweise& m_art;
    XmlTeil& m_teil;
    QString m_pfad;
    QString m_format;
    QString m_fehler;
};

class PaketFuellung final : public Textfuellung
{
public:
    PaketFuellung(std::unique_ptr<Schreibweise> art, QString format)
        : m_art(std::move(art))
        , m_format(std::move(format))
    {
    }

    QHash<QString, QString> praefixe() const override { return m_art->praefixe(); }

    bool veraenderlich(const XmlKnoten& k, int& offeneFelder) const override
    {
        bool ja = offeneFelder > 0;
        if (k.art == XmlKnoten::Art::Text)
            return ja || k.text.contains(u'#');
        if (k.art != XmlKnoten::Art::Element)
            return ja;
        if (m_art->feldElement(k, offeneFelder))
            ja = true;
        for (const auto& kind : k.kinder) {
            if (veraenderlich(*kind, offeneFelder))
                ja = true;
        }
        return ja;
    }

    std::unique_ptr<WordDokument> dokument(XmlTeil& teil, const QString& pfad) const override
    {
        return std::make_unique<TeilDokument>(*m_art, teil, pfad, m_format);
    }

private:
    std::unique_ptr<Schreibweise> m_art;
    QString m_format;
};

} // namespace

Textfuellung::~Textfuellung() = default;

std::unique_ptr<Textfuellung> Textfuellung::fuer(const QString& format)
{
    if (format == u"docx")
        return std::make_unique<PaketFuellung>(std::make_unique<DocxSchreibweise>(), format);
    if (format == u"odt")
        return std::make_unique<PaketFuellung>(std::make_unique<OdtSchreibweise>(), format);
    return nullptr;
}

std::unique_ptr<WordDokument> DateiTextverarbeitung::oeffnen(const QString& pfad, QString* fehler)
{
    QString grund;
    auto scheitern = [&](const QString& text) -> std::unique_ptr<WordDokument> {
        if (fehler)
            *fehler = text;
        return nullptr;
    };
    const QString anzeige = QDir::toNativeSeparators(pfad);
    QFile datei(pfad);
    if (!QFileInfo(pfad).isFile())
        return scheitern(QStringLiteral("Das Dokument „%1“ wurde nicht gefunden.").arg(anzeige));
    if (!datei.open(QIODevice::ReadOnly))
        return scheitern(QStringLiteral("Das Dokument „%1“ kann nicht gelesen werden.").arg(anzeige));
    const QByteArray daten = datei.readAll();
    datei.close();

    const QString unbekannt =
        QStringLiteral("Das Dokument „%1“ hat kein bekanntes Format (erwartet: .docx, .odt, .doc oder .rtf).").arg(anzeige);
    if (daten.startsWith("PK\x03\x04")) {
        OfficePaket paket;
        if (!paket.laden(daten, &grund))
            return scheitern(QStringLiteral("%1 (%2)").arg(grund, anzeige));
        const QString mimetyp = odtMimetyp(paket);
        const bool docx = paket.enthaelt(QStringLiteral("word/document.xml"));
        if (!docx && mimetyp != u"application/vnd.oasis.opendocument.text"
            && mimetyp != u"application/vnd.oasis.opendocument.text-template")
            return scheitern(unbekannt);
        auto dokument = std::make_unique<PaketDokument>(pfad, docx ? QStringLiteral("docx") : QStringLiteral("odt"),
                                                        LibreOfficeAufruf{soffice, zeitlimitMs});
        if (!dokument->laden(daten, docx, nullptr, {}, &grund))
            return scheitern(QStringLiteral("%1 (%2)").arg(grund, anzeige));
        return dokument;
    }

    QString format;
    if (daten.startsWith("{\\rtf"))
        format = QStringLiteral("rtf");
    else if (daten.startsWith("\xD0\xCF\x11\xE0"))
        format = QStringLiteral("doc");
    else
        return scheitern(unbekannt);

    const LibreOfficeAufruf libreOffice = LibreOfficeAufruf{soffice, zeitlimitMs}.gefunden();
    if (libreOffice.programm.isEmpty())
        return scheitern(libreOfficeFehltText(QStringLiteral("das Bearbeiten von .%1-Dokumenten").arg(format)));
    auto ordner = std::make_unique<QTemporaryDir>();
    if (!ordner->isValid())
        return scheitern(QStringLiteral("Für das Umwandeln des Dokuments fehlt ein temporärer Ordner."));
    const QString vorlage = ordner->filePath(QStringLiteral("dokument.") + format);
    if (!QFile::copy(pfad, vorlage))
        return scheitern(QStringLiteral("Das Dokument „%1“ kann nicht gelesen werden.").arg(anzeige));
    const QString docx =
        umwandeln(libreOffice, ordner->filePath(QStringLiteral("profil")), vorlage, QStringLiteral("docx"),
                  ordner->filePath(QStringLiteral("docx")), QStringLiteral("das Umwandeln des Dokuments"), &grund);
    if (docx.isEmpty())
        return scheitern(grund);
    QFile umgewandelt(docx);
    if (!umgewandelt.open(QIODevice::ReadOnly))
        return scheitern(QStringLiteral("Das umgewandelte Dokument ist nicht lesbar."));
    auto dokument = std::make_unique<PaketDokument>(pfad, format, LibreOfficeAufruf{soffice, zeitlimitMs});
    if (!dokument->laden(umgewandelt.readAll(), true, std::move(ordner), docx, &grund))
        return scheitern(grund);
    return dokument;
}

Textverarbeitung& textverarbeitung()
{
    if (Textverarbeitung* dienst = Textverarbeitung::installed())
        return *dienst;
    static DateiTextverarbeitung system;
    return system;
}

} // namespace zv

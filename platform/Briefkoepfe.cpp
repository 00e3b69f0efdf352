#include "platform/Briefkoepfe.h"

#include "platform/OfficePaket.h"
#include "platform/Textverarbeitung.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>

namespace zv {

namespace {

const QString kDocxBeziehungen = QStringLiteral("word/_rels/document.xml.rels");
const QString kInhaltsTypen = QStringLiteral("[Content_Types].xml");
const QString kOdtStile = QStringLiteral("styles.xml");
const QString kSeitenwechselStil = QStringLiteral("ZvSeitenwechsel");
const QByteArray kTeilKopf = QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n");
const QByteArray kStilMarke = QByteArrayLiteral("<!--zv-weitere-stile-->");
const QByteArray kSeitenMarke = QByteArrayLiteral("<!--zv-weitere-seiten-->");

std::unique_ptr<XmlKnoten> kommentar(const QByteArray& marke)
{
    auto k = std::make_unique<XmlKnoten>();
    k->art = XmlKnoten::Art::Kommentar;
    k->text = QString::fromUtf8(marke.mid(4, marke.size() - 7)); // without "<!--" and "-->"
    return k;
}

QString unlesbar(const QString& name)
{
    return QStringLiteral("Der Brief ist beschädigt: %1 ist nicht lesbar.").arg(name);
}

bool scheitern(QString* fehler, const QString& text)
{
    if (fehler)
        *fehler = text;
    return false;
}

// A part of the package read with the letters' prefixes; nullptr when it
// cannot be read.
std::unique_ptr<XmlTeil> teilLesen(const OfficePaket& paket, const QString& name)
{
    bool ok = false;
    const QByteArray daten = paket.eintrag(name, &ok);
    auto teil = std::make_unique<XmlTeil>();
    QString grund;
    if (!ok || !teil->lesen(daten, &grund))
        return nullptr;
    teil->praefixeAngleichen(briefPraefixe());
    return teil;
}

// The prefix of a qualified name with its colon ("" for none).
QString praefixVon(const QString& name)
{
    return name.left(name.indexOf(u':') + 1);
}

bool lokalerName(const XmlKnoten& k, QStringView lokal)
{
    return k.art == XmlKnoten::Art::Element && (k.name == lokal || k.name.endsWith(u':' + lokal.toString()));
}

void stileUmbenennen(XmlKnoten& k, const QHash<QString, QString>& namen)
{
    if (k.art != XmlKnoten::Art::Element)
        return;
    for (auto& [name, wert] : k.attribute) {
        if ((name == u"text:style-name" || name == u"table:style-name") && namen.contains(wert))
            wert = namen.value(wert);
    }
    for (auto& kind : k.kinder)
        stileUmbenennen(*kind, namen);
}

// ---------------------------------------------------------------------------

// A relationship of the main part of a .docx.
struct Beziehung
{
    QString id;
    QString typ;
    QString teil; // the part's name in the package
};

bool kopfTyp(const QString& typ)
{
    return typ.endsWith(u"/header") || typ.endsWith(u"/footer");
}

// The relationships of the main part; `wurzel` gets the qualified name of
// their root element. False with a German text when they cannot be read; a
// package without them has none.
bool beziehungenLesen(const OfficePaket& paket, QList<Beziehung>& liste, QString* wurzel, QString* fehler)
{
    if (!paket.enthaelt(kDocxBeziehungen))
        return true;
    std::unique_ptr<XmlTeil> teil = teilLesen(paket, kDocxBeziehungen);
    XmlKnoten* w = teil ? teil->wurzelElement() : nullptr;
    if (!w)
        return scheitern(fehler, unlesbar(kDocxBeziehungen));
    if (wurzel)
        *wurzel = w->name;
    for (const auto& k : w->kinder) {
        if (!lokalerName(*k, u"Relationship") || k->attribut(QStringLiteral("TargetMode")) == u"External")
            continue;
        const QString ziel = k->attribut(QStringLiteral("Target"));
        const QString teilName = ziel.startsWith(u'/') ? ziel.mid(1) : QDir::cleanPath(QStringLiteral("word/") + ziel);
        liste.append({k->attribut(QStringLiteral("Id")), k->attribut(QStringLiteral("Type")), teilName});
    }
    return true;
}

// The closing section properties of a body, taken out of it.
std::unique_ptr<XmlKnoten> schlussAbschnitt(XmlKnoten& koerper)
{
    for (auto i = koerper.kinder.size(); i-- > 0;) {
        XmlKnoten& k = *koerper.kinder[i];
        if (k.art != XmlKnoten::Art::Element)
            continue;
        return k.istElement(QStringLiteral("w:sectPr")) ? k.herausnehmen() : nullptr;
    }
    return nullptr;
}

// Each letter is a section of its own: the paragraph that ends a letter
// carries its section properties, the body's closing ones are the last
// letter's. A letter's header and footer references name parts of its own
// where its headers differ from the first letter's; those parts are kept in
// a temporary file until the package is written.
class DocxKoepfe final : public Seitenkoepfe
{
public:
    bool ersterBrief(OfficePaket& paket, XmlTeil&, XmlKnoten& koerper, QString* fehler) override
    {
        if (std::unique_ptr<XmlKnoten> abschnitt = schlussAbschnitt(koerper)) {
            m_offen = abschnittText(*abschnitt);
            m_abschnitte = true;
        }
        QList<Beziehung> beziehungen;
        if (!beziehungenLesen(paket, beziehungen, &m_wurzel, fehler))
            return false;
        m_beziehungen = paket.eintrag(kDocxBeziehungen);
        const QHash<QString, QString> typen = inhaltsTypen(paket);
        QSet<QString> ids;
        for (const Beziehung& b : std::as_const(beziehungen)) {
            ids.insert(b.id);
            if (!kopfTyp(b.typ) || !paket.enthaelt(b.teil))
                continue;
            int i = m_nachName.value(b.teil, -1);
            if (i < 0) {
                std::unique_ptr<XmlTeil> teil = teilLesen(paket, b.teil);
                XmlKnoten* w = teil ? teil->wurzelElement() : nullptr;
                if (!w)
                    return scheitern(fehler, unlesbar(b.teil));
                Teil t;
                t.art = b.typ.endsWith(u"/footer") ? QStringLiteral("footer") : QStringLiteral("header");
                t.typ = b.typ;
                t.inhaltsTyp = typen.value(u'/' + b.teil,
                                           QStringLiteral("application/vnd.openxmlformats-officedocument.wordprocessingml.%1+xml")
                                               .arg(t.art));
                const QFileInfo info(b.teil);
                const QString eigene = info.path() + QStringLiteral("/_rels/") + info.fileName() + QStringLiteral(".rels");
                if (paket.enthaelt(eigene))
                    t.beziehungen = paket.eintrag(eigene);
                t.erster = xmlText(*w);
                i = int(m_teile.size());
                m_teile.push_back(std::move(t));
                m_nachName.insert(b.teil, i);
            }
            m_nachId.insert(b.id, i);
        }
        // New parts are numbered on from the highest number of the package.
        static const QRegularExpression nummer(QStringLiteral("^word/(?:header|footer)(\\d+)\\.xml$"));
        for (const QString& name : paket.namen()) {
            if (const QRegularExpressionMatch m = nummer.match(name); m.hasMatch())
                m_naechste = std::max(m_naechste, m.captured(1).toInt() + 1);
        }
        m_idPraefix = QStringLiteral("rIdZv");
        while (std::any_of(ids.cbegin(), ids.cend(), [&](const QString& id) { return id.startsWith(m_idPraefix); }))
            m_idPraefix += u'x';
        return true;
    }

    bool aufnehmen(Briefkoepfe& koepfe, const std::vector<XmlKnoten*>& knoten, XmlKnoten* abschnitt, QByteArray& davor,
                   QString* fehler) override
    {
        QHash<int, QString> neueIds; // part -> the relationship of the letter's copy
        for (const auto& [name, wurzel] : koepfe) {
            const int i = m_nachName.value(name, -1);
            if (i < 0 || !wurzel)
                continue;
            const QByteArray text = xmlText(*wurzel);
            if (text == m_teile[std::size_t(i)].erster)
                continue;
            const Kopie kopie{m_naechste++, i, m_datei.groesse(), text.size()};
            if (!m_datei.anhaengen(text, fehler))
                return false;
            m_kopien.push_back(kopie);
            neueIds.insert(i, id(kopie.nummer));
        }
        if (!neueIds.isEmpty()) {
            auto umbenennen = [&](auto& selbst, XmlKnoten& k) -> void {
                if (k.art != XmlKnoten::Art::Element)
                    return;
                if (k.name == u"w:headerReference" || k.name == u"w:footerReference") {
                    const int i = m_nachId.value(k.attribut(QStringLiteral("r:id")), -1);
                    if (neueIds.contains(i))
                        k.attributSetzen(QStringLiteral("r:id"), neueIds.value(i));
                }
                for (auto& kind : k.kinder)
                    selbst(selbst, *kind);
            };
            for (XmlKnoten* k : knoten)
                umbenennen(umbenennen, *k);
            if (abschnitt)
                umbenennen(umbenennen, *abschnitt);
        }
        if (!m_abschnitte) {
            davor = QByteArrayLiteral("<w:p><w:r><w:br w:type=\"page\"/></w:r></w:p>");
            return true;
        }
        davor = QByteArrayLiteral("<w:p><w:pPr>") + m_offen + QByteArrayLiteral("</w:pPr></w:p>");
        if (abschnitt)
            m_offen = abschnittText(*abschnitt);
        return true;
    }

    QByteArray schluss() const override { return m_abschnitte ? m_offen : QByteArray(); }

    QList<Einschub> hauptEinschuebe() override { return {}; }

    QString lesefehler() const override { return m_datei.lesefehler(); }

    bool paketErgaenzen(OfficePaket& paket, QString* fehler) override
    {
        if (m_kopien.empty())
            return true;
        const QString element = praefixVon(m_wurzel) + QStringLiteral("Relationship");
        QByteArray beziehungen;
        for (const Kopie& k : m_kopien) {
            const Teil& t = m_teile[std::size_t(k.teil)];
            const QString datei = dateiName(k);
            Zwischendatei* quelle = &m_datei;
            paket.hinzufuegen(QStringLiteral("word/") + datei, [quelle, von = k.von, laenge = k.laenge](QIODevice& aus) {
                return aus.write(kTeilKopf) == kTeilKopf.size() && quelle->kopieren(von, laenge, aus);
            });
            if (!t.beziehungen.isEmpty()) {
                paket.hinzufuegen(QStringLiteral("word/_rels/") + datei + QStringLiteral(".rels"),
                                  [inhalt = t.beziehungen](QIODevice& aus) { return aus.write(inhalt) == inhalt.size(); });
            }
        }
        if (!einfuegen(paket, kDocxBeziehungen, m_beziehungen, m_wurzel, [this, element](const Kopie& k) {
                return QStringLiteral("<%1 Id=\"%2\" Type=\"%3\" Target=\"%4\"/>")
                    .arg(element, id(k.nummer), m_teile[std::size_t(k.teil)].typ.toHtmlEscaped(), dateiName(k));
            }))
            return scheitern(fehler, unlesbar(kDocxBeziehungen));
        std::unique_ptr<XmlTeil> typen = teilLesen(paket, kInhaltsTypen);
        XmlKnoten* w = typen ? typen->wurzelElement() : nullptr;
        if (!w || !einfuegen(paket, kInhaltsTypen, paket.eintrag(kInhaltsTypen), w->name, [this, p = praefixVon(w->name)](const Kopie& k) {
                return QStringLiteral("<%1Override PartName=\"/word/%2\" ContentType=\"%3\"/>")
                    .arg(p, dateiName(k), m_teile[std::size_t(k.teil)].inhaltsTyp.toHtmlEscaped());
            }))
            return scheitern(fehler, unlesbar(kInhaltsTypen));
        return true;
    }

private:
    // A header or footer part of the first letter.
    struct Teil
    {
        QString art; // "header" or "footer"
        QString typ; // of the relationship
        QString inhaltsTyp;
        QByteArray beziehungen; // the part's own relationships
        QByteArray erster;      // its XML in the first letter
    };
    // A letter's copy of a part: word/<art><nummer>.xml, its XML in the file.
    struct Kopie
    {
        int nummer;
        int teil;
        qint64 von;
        qint64 laenge;
    };

    QString id(int nummer) const { return m_idPraefix + QString::number(nummer); }
    QString dateiName(const Kopie& k) const
    {
        return m_teile[std::size_t(k.teil)].art + QString::number(k.nummer) + QStringLiteral(".xml");
    }

    // Section properties as a letter's: a letter always starts a new page.
    static QByteArray abschnittText(XmlKnoten& abschnitt)
    {
        if (XmlKnoten* typ = abschnitt.kind(QStringLiteral("w:type"))) {
            const QString art = typ->attribut(QStringLiteral("w:val"));
            if (art == u"continuous" || art == u"nextColumn")
                typ->attributSetzen(QStringLiteral("w:val"), QStringLiteral("nextPage"));
        }
        return xmlText(abschnitt);
    }

    // The content types by part name ("/word/header1.xml").
    static QHash<QString, QString> inhaltsTypen(const OfficePaket& paket)
    {
        QHash<QString, QString> typen;
        std::unique_ptr<XmlTeil> teil = paket.enthaelt(kInhaltsTypen) ? teilLesen(paket, kInhaltsTypen) : nullptr;
        if (XmlKnoten* w = teil ? teil->wurzelElement() : nullptr) {
            for (const auto& k : w->kinder) {
                if (lokalerName(*k, u"Override"))
                    typen.insert(k->attribut(QStringLiteral("PartName")), k->attribut(QStringLiteral("ContentType")));
            }
        }
        return typen;
    }

    // Replaces the part `name` (text `alt`, root element `wurzel`) by the same
    // with one element per copy before its closing tag; false when it has none.
    bool einfuegen(OfficePaket& paket, const QString& name, const QByteArray& alt, const QString& wurzel,
                   std::function<QString(const Kopie&)> element)
    {
        const qsizetype stelle = alt.lastIndexOf("</" + wurzel.toUtf8() + '>');
        if (stelle < 0)
            return false;
        paket.ersetzen(name, [this, alt, stelle, element](QIODevice& aus) {
            if (aus.write(alt.constData(), stelle) != stelle)
                return false;
            for (const Kopie& k : m_kopien) {
                const QByteArray text = element(k).toUtf8();
                if (aus.write(text) != text.size())
                    return false;
            }
            return aus.write(alt.constData() + stelle, alt.size() - stelle) == alt.size() - stelle;
        });
        return true;
    }

    bool m_abschnitte = false;
    QByteArray m_offen; // the section properties of the letter appended last
    std::vector<Teil> m_teile;
    QHash<QString, int> m_nachName;
    QHash<QString, int> m_nachId;
    QByteArray m_beziehungen;
    QString m_wurzel;
    QString m_idPraefix;
    int m_naechste = 1;
    std::vector<Kopie> m_kopien;
    Zwischendatei m_datei;
};

// ---------------------------------------------------------------------------

// Each letter starts on a new page through a paragraph whose style names the
// master page the letter starts with (or through its own first paragraph,
// when the template's names one). Master pages whose filled headers differ
// from the first letter's get copies of their own in styles.xml, and so do
// the master pages that lead to them and the automatic styles that name
// them; the letter's text names the copies.
class OdtKoepfe final : public Seitenkoepfe
{
public:
    bool ersterBrief(OfficePaket& paket, XmlTeil& haupt, XmlKnoten& koerper, QString* fehler) override
    {
        const QHash<QString, QString> stile = seitenStile(haupt);
        XmlKnoten* w = haupt.wurzelElement();
        XmlKnoten* automatisch = w->kind(QStringLiteral("office:automatic-styles"));
        if (!automatisch) {
            XmlKnoten* body = w->kind(QStringLiteral("office:body"));
            automatisch = w->einfuegen(body ? body->index() : int(w->kinder.size()),
                                       XmlKnoten::element(QStringLiteral("office:automatic-styles")));
        }
        for (const auto& k : automatisch->kinder) {
            if (k->istElement(QStringLiteral("style:style")) && stile.contains(k->attribut(QStringLiteral("style:name"))))
                m_seitenStile.push_back({k.get(), stile.value(k->attribut(QStringLiteral("style:name")))});
        }

        if (paket.enthaelt(kOdtStile)) {
            m_stile = teilLesen(paket, kOdtStile);
            XmlKnoten* sw = m_stile ? m_stile->wurzelElement() : nullptr;
            if (!sw)
                return scheitern(fehler, unlesbar(kOdtStile));
            if (XmlKnoten* vorlagen = sw->kind(QStringLiteral("office:master-styles"))) {
                for (const auto& k : vorlagen->kinder) {
                    if (!k->istElement(QStringLiteral("style:master-page")))
                        continue;
                    m_nachName.insert(k->attribut(QStringLiteral("style:name")), int(m_seiten.size()));
                    m_seiten.push_back({k->attribut(QStringLiteral("style:name")),
                                        k->attribut(QStringLiteral("style:next-style-name")), xmlText(*k), k.get()});
                }
                vorlagen->einfuegen(int(vorlagen->kinder.size()), kommentar(kSeitenMarke));
            }
        }

        m_eigenerAnfang = beginntSeite(koerper, stile);
        if (!m_eigenerAnfang && !m_seiten.empty())
            m_start = m_nachName.contains(QStringLiteral("Standard")) ? QStringLiteral("Standard") : m_seiten.front().name;

        namensraumSichern(*w, QStringLiteral("style"), QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:style:1.0"));
        namensraumSichern(*w, QStringLiteral("fo"), QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0"));
        auto stil = XmlKnoten::element(QStringLiteral("style:style"));
        stil->attributSetzen(QStringLiteral("style:name"), kSeitenwechselStil);
        stil->attributSetzen(QStringLiteral("style:family"), QStringLiteral("paragraph"));
        if (!m_start.isEmpty())
            stil->attributSetzen(QStringLiteral("style:master-page-name"), m_start);
        auto eigenschaften = XmlKnoten::element(QStringLiteral("style:paragraph-properties"));
        eigenschaften->attributSetzen(QStringLiteral("fo:break-before"), QStringLiteral("page"));
        stil->einfuegen(0, std::move(eigenschaften));
        m_wechsel = automatisch->einfuegen(int(automatisch->kinder.size()), std::move(stil));
        automatisch->einfuegen(int(automatisch->kinder.size()), kommentar(kStilMarke));
        return true;
    }

    bool aufnehmen(Briefkoepfe& koepfe, const std::vector<XmlKnoten*>& knoten, XmlKnoten*, QByteArray& davor,
                   QString* fehler) override
    {
        const int brief = ++m_briefe;
        auto neuerName = [brief](const QString& name) { return QStringLiteral("%1_zv%2").arg(name).arg(brief); };
        QHash<QString, XmlKnoten*> gefuellt;
        QSet<QString> kopiert;
        for (const auto& [name, seite] : koepfe) {
            const int i = m_nachName.value(name, -1);
            if (i < 0 || !seite)
                continue;
            gefuellt.insert(name, seite.get());
            if (xmlText(*seite) != m_seiten[std::size_t(i)].erster)
                kopiert.insert(name);
        }
        // A master page that leads to a copied one is copied too, so that the
        // letter's later pages reach the copies.
        for (bool weiter = !kopiert.isEmpty(); weiter;) {
            weiter = false;
            for (const Seite& s : m_seiten) {
                if (!kopiert.contains(s.name) && kopiert.contains(s.naechste)) {
                    kopiert.insert(s.name);
                    weiter = true;
                }
            }
        }

        QByteArray seiten;
        for (const Seite& s : m_seiten) {
            if (!kopiert.contains(s.name))
                continue;
            std::unique_ptr<XmlKnoten> kopie;
            XmlKnoten* seite = gefuellt.value(s.name);
            if (!seite) {
                kopie = s.element->kopie();
                seite = kopie.get();
            }
            seite->attributSetzen(QStringLiteral("style:name"), neuerName(s.name));
            if (const QString anzeige = seite->attribut(QStringLiteral("style:display-name")); !anzeige.isEmpty())
                seite->attributSetzen(QStringLiteral("style:display-name"), QStringLiteral("%1 (%2)").arg(anzeige).arg(brief));
            if (kopiert.contains(s.naechste))
                seite->attributSetzen(QStringLiteral("style:next-style-name"), neuerName(s.naechste));
            seiten += xmlText(*seite);
        }

        QByteArray stile;
        QHash<QString, QString> stilNamen;
        auto stilKopie = [&](const XmlKnoten& stil, const QString& seite) {
            std::unique_ptr<XmlKnoten> kopie = stil.kopie();
            const QString name = neuerName(stil.attribut(QStringLiteral("style:name")));
            kopie->attributSetzen(QStringLiteral("style:name"), name);
            kopie->attributSetzen(QStringLiteral("style:master-page-name"), neuerName(seite));
            stile += xmlText(*kopie);
            return name;
        };
        for (const auto& [stil, seite] : m_seitenStile) {
            if (kopiert.contains(seite))
                stilNamen.insert(stil->attribut(QStringLiteral("style:name")), stilKopie(*stil, seite));
        }
        QString wechsel = kSeitenwechselStil;
        if (!m_eigenerAnfang && kopiert.contains(m_start))
            wechsel = stilKopie(*m_wechsel, m_start);
        davor = m_eigenerAnfang ? QByteArray()
                                : QStringLiteral("<text:p text:style-name=\"%1\"/>").arg(wechsel.toHtmlEscaped()).toUtf8();

        if ((!seiten.isEmpty() && !m_seitenDatei.anhaengen(seiten, fehler))
            || (!stile.isEmpty() && !m_stilDatei.anhaengen(stile, fehler)))
            return false;
        if (!stilNamen.isEmpty()) {
            for (XmlKnoten* k : knoten)
                stileUmbenennen(*k, stilNamen);
        }
        return true;
    }

    QByteArray schluss() const override { return {}; }

    QString lesefehler() const override
    {
        return m_seitenDatei.lesefehler().isEmpty() ? m_stilDatei.lesefehler() : m_seitenDatei.lesefehler();
    }

    QList<Einschub> hauptEinschuebe() override
    {
        return {{kStilMarke, [this](QIODevice& aus) { return m_stilDatei.kopieren(0, -1, aus); }}};
    }

    bool paketErgaenzen(OfficePaket& paket, QString*) override
    {
        if (m_seitenDatei.groesse() == 0)
            return true;
        const QByteArray text = m_stile->schreiben();
        paket.ersetzen(kOdtStile, [this, text](QIODevice& aus) {
            return mitEinschueben(aus, text, {{kSeitenMarke, [this](QIODevice& a) { return m_seitenDatei.kopieren(0, -1, a); }}});
        });
        return true;
    }

private:
    struct Seite
    {
        QString name;
        QString naechste;
        QByteArray erster; // its XML in the first letter
        const XmlKnoten* element;
    };

    static void namensraumSichern(XmlKnoten& wurzel, const QString& praefix, const QString& uri)
    {
        const QString name = QStringLiteral("xmlns:") + praefix;
        if (wurzel.attribut(name).isEmpty())
            wurzel.attributSetzen(name, uri);
    }

    // Whether the text's first paragraph or table names a master page, and
    // so starts a page of its own.
    static bool beginntSeite(const XmlKnoten& k, const QHash<QString, QString>& stile)
    {
        for (const auto& kind : k.kinder) {
            if (kind->art != XmlKnoten::Art::Element || odtDeklaration(*kind))
                continue;
            const QString& n = kind->name;
            if (n == u"text:p" || n == u"text:h")
                return stile.contains(kind->attribut(QStringLiteral("text:style-name")));
            if (n == u"table:table")
                return stile.contains(kind->attribut(QStringLiteral("table:style-name")));
            if (n == u"text:list" || n == u"text:list-item" || n == u"text:section")
                return beginntSeite(*kind, stile);
            if (n != u"text:soft-page-break" && !n.startsWith(u"text:bookmark"))
                return false;
        }
        return false;
    }

    std::vector<std::pair<const XmlKnoten*, QString>> m_seitenStile; // automatic style, its master page
    std::unique_ptr<XmlTeil> m_stile;
    std::vector<Seite> m_seiten;
    QHash<QString, int> m_nachName;
    bool m_eigenerAnfang = false;
    QString m_start; // the master page a letter starts with
    const XmlKnoten* m_wechsel = nullptr;
    int m_briefe = 1;
    Zwischendatei m_seitenDatei;
    Zwischendatei m_stilDatei;
};

} // namespace

const QHash<QString, QString>& briefPraefixe()
{
    static const QHash<QString, QString> p = [] {
        QHash<QString, QString> alle = {
            {QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:style:1.0"), QStringLiteral("style")},
            {QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0"), QStringLiteral("fo")},
            {QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:table:1.0"), QStringLiteral("table")},
            {QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships"), QStringLiteral("r")},
            {QStringLiteral("http://purl.oclc.org/ooxml/officeDocument/relationships"), QStringLiteral("r")},
        };
        for (const char* format : {"docx", "odt"})
            alle.insert(Textfuellung::fuer(QString::fromLatin1(format))->praefixe());
        return alle;
    }();
    return p;
}

bool odtDeklaration(const XmlKnoten& k)
{
    static const QStringList namen = {QStringLiteral("text:sequence-decls"), QStringLiteral("text:variable-decls"),
                                      QStringLiteral("text:user-field-decls"), QStringLiteral("text:dde-connection-decls"),
                                      QStringLiteral("office:forms"), QStringLiteral("text:tracked-changes")};
    return k.art == XmlKnoten::Art::Element && namen.contains(k.name);
}

std::unique_ptr<XmlKnoten> abschnittNehmen(XmlKnoten& koerper, bool docx)
{
    return docx ? schlussAbschnitt(koerper) : nullptr;
}

bool koepfeLesen(const OfficePaket& paket, bool docx, const Textfuellung* fuellung, Briefkoepfe& koepfe, QString* fehler)
{
    auto aufnehmen = [&](const QString& name, XmlKnoten& k) {
        int offen = 0;
        if (!fuellung || fuellung->veraenderlich(k, offen))
            koepfe.emplace_back(name, k.herausnehmen());
    };
    if (docx) {
        QList<Beziehung> beziehungen;
        if (!beziehungenLesen(paket, beziehungen, nullptr, fehler))
            return false;
        QSet<QString> gelesen;
        for (const Beziehung& b : std::as_const(beziehungen)) {
            if (!kopfTyp(b.typ) || gelesen.contains(b.teil) || !paket.enthaelt(b.teil))
                continue;
            gelesen.insert(b.teil);
            std::unique_ptr<XmlTeil> teil = teilLesen(paket, b.teil);
            XmlKnoten* w = teil ? teil->wurzelElement() : nullptr;
            if (!w)
                return scheitern(fehler, unlesbar(b.teil));
            aufnehmen(b.teil, *w);
        }
        return true;
    }
    if (!paket.enthaelt(kOdtStile))
        return true;
    std::unique_ptr<XmlTeil> teil = teilLesen(paket, kOdtStile);
    XmlKnoten* w = teil ? teil->wurzelElement() : nullptr;
    if (!w)
        return scheitern(fehler, unlesbar(kOdtStile));
    XmlKnoten* vorlagen = w->kind(QStringLiteral("office:master-styles"));
    if (!vorlagen)
        return true;
    QList<XmlKnoten*> seiten;
    for (const auto& k : vorlagen->kinder) {
        if (k->istElement(QStringLiteral("style:master-page")))
            seiten.append(k.get());
    }
    for (XmlKnoten* s : std::as_const(seiten))
        aufnehmen(s->attribut(QStringLiteral("style:name")), *s);
    return true;
}

QHash<QString, QString> seitenStile(XmlTeil& teil)
{
    QHash<QString, QString> stile;
    XmlKnoten* w = teil.wurzelElement();
    const XmlKnoten* automatisch = w ? w->kind(QStringLiteral("office:automatic-styles")) : nullptr;
    if (!automatisch)
        return stile;
    for (const auto& k : automatisch->kinder) {
        const QString seite = k->istElement(QStringLiteral("style:style")) ? k->attribut(QStringLiteral("style:master-page-name"))
                                                                            : QString();
        if (!seite.isEmpty())
            stile.insert(k->attribut(QStringLiteral("style:name")), seite);
    }
    return stile;
}

bool seitenBezug(const XmlKnoten& k, bool docx, const QHash<QString, QString>& stile)
{
    if (k.art != XmlKnoten::Art::Element)
        return false;
    if (docx) {
        if (k.name == u"w:headerReference" || k.name == u"w:footerReference")
            return true;
    } else if (!stile.isEmpty()) {
        for (const auto& [name, wert] : k.attribute) {
            if ((name == u"text:style-name" || name == u"table:style-name") && stile.contains(wert))
                return true;
        }
    }
    return std::any_of(k.kinder.begin(), k.kinder.end(), [&](const auto& kind) { return seitenBezug(*kind, docx, stile); });
}

QByteArray xmlText(const XmlKnoten& k)
{
    QByteArray text;
    QBuffer puffer(&text);
    puffer.open(QIODevice::WriteOnly);
    k.schreiben(puffer);
    return text;
}

bool mitEinschueben(QIODevice& aus, const QByteArray& text, const QList<Einschub>& einschuebe)
{
    QList<std::pair<qsizetype, const Einschub*>> stellen;
    for (const Einschub& e : einschuebe) {
        const qsizetype stelle = text.indexOf(e.marke);
        if (stelle < 0)
            return false;
        stellen.append({stelle, &e});
    }
    std::sort(stellen.begin(), stellen.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    qsizetype ab = 0;
    for (const auto& [stelle, e] : std::as_const(stellen)) {
        if (aus.write(text.constData() + ab, stelle - ab) != stelle - ab || !e->quelle(aus))
            return false;
        ab = stelle + e->marke.size();
    }
    return aus.write(text.constData() + ab, text.size() - ab) == text.size() - ab;
}

bool Zwischendatei::anhaengen(const QByteArray& text, QString* fehler)
{
    if (!m_datei.isOpen() && !m_datei.open())
        return scheitern(fehler, QStringLiteral("Für das Zusammenfügen der Briefe fehlt ein temporärer Ordner."));
    if (!m_datei.seek(m_groesse) || m_datei.write(text) != text.size())
        return scheitern(fehler,
                         QStringLiteral("Die Briefe konnten nicht zwischengespeichert werden: %1").arg(m_datei.errorString()));
    m_groesse += text.size();
    return true;
}

bool Zwischendatei::kopieren(qint64 ab, qint64 laenge, QIODevice& nach)
{
    m_lesefehler.clear();
    qint64 rest = laenge < 0 ? m_groesse - ab : laenge;
    if (rest <= 0)
        return true;
    if (!m_datei.flush() || !m_datei.seek(ab)) {
        m_lesefehler = m_datei.errorString();
        return false;
    }
    while (rest > 0) {
        const QByteArray stueck = m_datei.read(std::min<qint64>(rest, 1 << 20));
        if (stueck.isEmpty()) {
            m_lesefehler = m_datei.errorString();
            return false;
        }
        if (nach.write(stueck) != stueck.size())
            return false;
        rest -= stueck.size();
    }
    return true;
}

Seitenkoepfe::~Seitenkoepfe() = default;

std::unique_ptr<Seitenkoepfe> Seitenkoepfe::fuer(bool docx)
{
    if (docx)
        return std::make_unique<DocxKoepfe>();
    return std::make_unique<OdtKoepfe>();
}

} // namespace zv

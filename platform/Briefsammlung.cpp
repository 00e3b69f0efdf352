#include "platform/Briefsammlung.h"

#include "platform/OfficePaket.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace zv {

namespace {

const QString kDocxHaupt = QStringLiteral("word/document.xml");
const QString kOdtHaupt = QStringLiteral("content.xml");
const QString kSeitenwechselStil = QStringLiteral("ZvSeitenwechsel");

const QHash<QString, QString>& praefixe()
{
    static const QHash<QString, QString> p = {
        {QStringLiteral("http://schemas.openxmlformats.org/wordprocessingml/2006/main"), QStringLiteral("w")},
        {QStringLiteral("http://purl.oclc.org/ooxml/wordprocessingml/main"), QStringLiteral("w")},
        {QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:office:1.0"), QStringLiteral("office")},
        {QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:text:1.0"), QStringLiteral("text")},
        {QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:style:1.0"), QStringLiteral("style")},
        {QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0"), QStringLiteral("fo")},
    };
    return p;
}

XmlKnoten* wurzelElement(XmlTeil& teil)
{
    for (const auto& k : teil.wurzel().kinder) {
        if (k->art == XmlKnoten::Art::Element)
            return k.get();
    }
    return nullptr;
}

// The element that holds the letter's text: w:body or office:text.
XmlKnoten* koerper(XmlTeil& teil, bool docx)
{
    XmlKnoten* w = wurzelElement(teil);
    if (!w)
        return nullptr;
    if (docx)
        return w->istElement(QStringLiteral("w:document")) ? w->kind(QStringLiteral("w:body")) : nullptr;
    XmlKnoten* body = w->istElement(QStringLiteral("office:document-content")) ? w->kind(QStringLiteral("office:body")) : nullptr;
    return body ? body->kind(QStringLiteral("office:text")) : nullptr;
}

// Declarations at the start of an OpenDocument text that the first letter
// already has; a second copy would make the document invalid.
bool odtDeklaration(const XmlKnoten& k)
{
    static const QStringList namen = {QStringLiteral("text:sequence-decls"), QStringLiteral("text:variable-decls"),
                                      QStringLiteral("text:user-field-decls"), QStringLiteral("text:dde-connection-decls"),
                                      QStringLiteral("office:forms"), QStringLiteral("text:tracked-changes")};
    return k.art == XmlKnoten::Art::Element && namen.contains(k.name);
}

void namensraumSichern(XmlKnoten& wurzel, const QString& praefix, const QString& uri)
{
    const QString name = QStringLiteral("xmlns:") + praefix;
    if (wurzel.attribut(name).isEmpty())
        wurzel.attributSetzen(name, uri);
}

} // namespace

struct Briefsammlung::Daten
{
    OfficePaket paket;
    std::unique_ptr<XmlTeil> haupt;
    bool docx = true;
    XmlKnoten* koerper = nullptr;
    int anzahl = 0;

    // Gives the first letter of an OpenDocument text the paragraph style that
    // starts a page.
    void odtSeitenwechselStil()
    {
        XmlKnoten* w = wurzelElement(*haupt);
        namensraumSichern(*w, QStringLiteral("style"), QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:style:1.0"));
        namensraumSichern(*w, QStringLiteral("fo"),
                          QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0"));
        XmlKnoten* stile = w->kind(QStringLiteral("office:automatic-styles"));
        if (!stile) {
            XmlKnoten* body = w->kind(QStringLiteral("office:body"));
            stile = w->einfuegen(body->index(), XmlKnoten::element(QStringLiteral("office:automatic-styles")));
        }
        auto stil = XmlKnoten::element(QStringLiteral("style:style"));
        stil->attributSetzen(QStringLiteral("style:name"), kSeitenwechselStil);
        stil->attributSetzen(QStringLiteral("style:family"), QStringLiteral("paragraph"));
        auto eigenschaften = XmlKnoten::element(QStringLiteral("style:paragraph-properties"));
        eigenschaften->attributSetzen(QStringLiteral("fo:break-before"), QStringLiteral("page"));
        stil->einfuegen(0, std::move(eigenschaften));
        stile->einfuegen(int(stile->kinder.size()), std::move(stil));
    }

    std::unique_ptr<XmlKnoten> seitenwechsel() const
    {
        if (!docx) {
            auto p = XmlKnoten::element(QStringLiteral("text:p"));
            p->attributSetzen(QStringLiteral("text:style-name"), kSeitenwechselStil);
            return p;
        }
        auto br = XmlKnoten::element(QStringLiteral("w:br"));
        br->attributSetzen(QStringLiteral("w:type"), QStringLiteral("page"));
        auto r = XmlKnoten::element(QStringLiteral("w:r"));
        r->einfuegen(0, std::move(br));
        auto p = XmlKnoten::element(QStringLiteral("w:p"));
        p->einfuegen(0, std::move(r));
        return p;
    }

    // Where appended text goes: before the section properties that end a
    // word-processing body, else at the end.
    int einfuegeStelle() const
    {
        if (docx) {
            for (int i = int(koerper->kinder.size()) - 1; i >= 0; --i) {
                const XmlKnoten& k = *koerper->kinder[std::size_t(i)];
                if (k.art != XmlKnoten::Art::Element)
                    continue;
                return k.name == u"w:sectPr" ? i : i + 1;
            }
        }
        return int(koerper->kinder.size());
    }
};

Briefsammlung::Briefsammlung()
    : d(std::make_unique<Daten>())
{
}

Briefsammlung::~Briefsammlung() = default;

int Briefsammlung::anzahl() const
{
    return d->anzahl;
}

QString Briefsammlung::format() const
{
    if (d->anzahl == 0)
        return {};
    return d->docx ? QStringLiteral("docx") : QStringLiteral("odt");
}

bool Briefsammlung::anhaengen(const QString& pfad, QString* fehler)
{
    const QString anzeige = QDir::toNativeSeparators(pfad);
    auto scheitern = [&](const QString& text) {
        if (fehler)
            *fehler = text;
        return false;
    };
    QFile datei(pfad);
    if (!datei.open(QIODevice::ReadOnly))
        return scheitern(QStringLiteral("Der Brief „%1“ kann nicht gelesen werden.").arg(anzeige));
    // The first letter's package becomes the joined document's.
    OfficePaket lokal;
    OfficePaket& paket = d->anzahl == 0 ? d->paket : lokal;
    QString grund;
    if (!paket.laden(datei.readAll(), &grund))
        return scheitern(QStringLiteral("%1 (%2)").arg(grund, anzeige));
    const bool docx = paket.enthaelt(kDocxHaupt);
    if (!docx && !paket.enthaelt(kOdtHaupt))
        return scheitern(QStringLiteral("Der Brief „%1“ ist kein .docx- oder .odt-Dokument.").arg(anzeige));
    if (d->anzahl > 0 && docx != d->docx)
        return scheitern(QStringLiteral("Der Brief „%1“ hat ein anderes Format als die übrigen.").arg(anzeige));

    const QString hauptName = docx ? kDocxHaupt : kOdtHaupt;
    bool ok = false;
    const QByteArray xml = paket.eintrag(hauptName, &ok);
    auto teil = std::make_unique<XmlTeil>();
    if (!ok || !teil->lesen(xml, &grund))
        return scheitern(QStringLiteral("Der Brief „%1“ ist beschädigt: %2 ist nicht lesbar.").arg(anzeige, hauptName));
    teil->praefixeAngleichen(praefixe());
    XmlKnoten* text = koerper(*teil, docx);
    if (!text)
        return scheitern(QStringLiteral("Der Brief „%1“ hat keinen Text.").arg(anzeige));

    if (d->anzahl == 0) {
        d->docx = docx;
        d->haupt = std::move(teil);
        d->koerper = text;
        if (!docx)
            d->odtSeitenwechselStil();
        d->anzahl = 1;
        return true;
    }

    int stelle = d->einfuegeStelle();
    d->koerper->einfuegen(stelle++, d->seitenwechsel());
    // The letter's own section properties end its body; the first letter's
    // stay in force.
    int ende = int(text->kinder.size());
    if (docx) {
        for (int i = ende - 1; i >= 0; --i) {
            const XmlKnoten& k = *text->kinder[std::size_t(i)];
            if (k.art != XmlKnoten::Art::Element)
                continue;
            if (k.name == u"w:sectPr")
                ende = i;
            break;
        }
    }
    for (int i = 0; i < ende; ++i) {
        std::unique_ptr<XmlKnoten>& k = text->kinder[std::size_t(i)];
        if (!docx && odtDeklaration(*k))
            continue;
        k->eltern = nullptr;
        d->koerper->einfuegen(stelle++, std::move(k));
    }
    ++d->anzahl;
    return true;
}

bool Briefsammlung::speichern(const QString& ziel, QString* fehler) const
{
    auto scheitern = [&](const QString& text) {
        if (fehler)
            *fehler = text;
        return false;
    };
    if (d->anzahl == 0)
        return scheitern(QStringLiteral("Es gibt keinen Brief zum Zusammenfügen."));
    d->paket.ersetzen(d->docx ? kDocxHaupt : kOdtHaupt, d->haupt->schreiben());
    QString grund;
    const QByteArray daten = d->paket.erzeugen(&grund);
    if (daten.isEmpty())
        return scheitern(grund);
    QSaveFile datei(ziel);
    if (!datei.open(QIODevice::WriteOnly) || datei.write(daten) != daten.size() || !datei.commit())
        return scheitern(QStringLiteral("Das Dokument „%1“ konnte nicht gespeichert werden: %2")
                             .arg(QDir::toNativeSeparators(ziel), datei.errorString()));
    return true;
}

} // namespace zv

#include "platform/Briefsammlung.h"

#include "platform/OfficePaket.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryFile>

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

const QString kMarke = QStringLiteral("zv-weitere-briefe");

// Where a tag of that name opens (followed by ">", a blank or "/") at or
// after `ab`; -1 when none.
qsizetype tagSuchen(const QByteArray& xml, const QByteArray& tag, qsizetype ab = 0)
{
    for (qsizetype i = xml.indexOf(tag, ab); i >= 0; i = xml.indexOf(tag, i + 1)) {
        const qsizetype nach = i + tag.size();
        if (nach < xml.size() && (xml[nach] == '>' || xml[nach] == ' ' || xml[nach] == '/'))
            return i;
    }
    return -1;
}

// The text of a letter's body as written, between its opening and closing
// tag; empty when it has none.
QByteArray koerperText(const QByteArray& xml, bool docx)
{
    const QByteArray name = docx ? QByteArrayLiteral("w:body") : QByteArrayLiteral("office:text");
    const qsizetype auf = tagSuchen(xml, '<' + name);
    const qsizetype anfang = auf < 0 ? -1 : xml.indexOf('>', auf);
    const qsizetype ende = xml.lastIndexOf("</" + name + '>');
    if (anfang < 0 || ende < anfang || xml[anfang - 1] == '/')
        return {};
    return xml.mid(anfang + 1, ende - anfang - 1);
}

} // namespace

// The first letter is kept as a tree with a mark where the others go; the
// others are kept as the text of their bodies in a temporary file, so that a
// run of many letters holds one letter's tree at a time.
struct Briefsammlung::Daten
{
    OfficePaket paket;
    std::unique_ptr<XmlTeil> haupt;
    bool docx = true;
    int anzahl = 0;
    QTemporaryFile weitere;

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

    QByteArray seitenwechsel() const
    {
        if (!docx)
            return QByteArrayLiteral("<text:p text:style-name=\"") + kSeitenwechselStil.toUtf8() + QByteArrayLiteral("\"/>");
        return QByteArrayLiteral("<w:p><w:r><w:br w:type=\"page\"/></w:r></w:p>");
    }

    // The mark goes before the section properties that end a word-processing
    // body, else at the end.
    void markeSetzen(XmlKnoten& koerper)
    {
        int stelle = int(koerper.kinder.size());
        if (docx) {
            for (int i = stelle - 1; i >= 0; --i) {
                const XmlKnoten& k = *koerper.kinder[std::size_t(i)];
                if (k.art != XmlKnoten::Art::Element)
                    continue;
                if (k.name == u"w:sectPr")
                    stelle = i;
                break;
            }
        }
        auto marke = std::make_unique<XmlKnoten>();
        marke->art = XmlKnoten::Art::Kommentar;
        marke->text = kMarke;
        koerper.einfuegen(stelle, std::move(marke));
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
        if (!d->weitere.open())
            return scheitern(QStringLiteral("Für das Zusammenfügen der Briefe fehlt ein temporärer Ordner."));
        d->docx = docx;
        d->haupt = std::move(teil);
        if (!docx)
            d->odtSeitenwechselStil();
        d->markeSetzen(*text);
        d->anzahl = 1;
        return true;
    }

    // The letter's own section properties end its body (the first letter's
    // stay in force); declarations the first letter has are left out.
    for (int i = int(text->kinder.size()) - 1; i >= 0; --i) {
        XmlKnoten& k = *text->kinder[std::size_t(i)];
        if (!docx) {
            if (odtDeklaration(k))
                k.herausnehmen();
        } else if (k.art == XmlKnoten::Art::Element) {
            if (k.name == u"w:sectPr")
                k.herausnehmen();
            break;
        }
    }
    const QByteArray inhalt = koerperText(teil->schreiben(), d->docx);
    if (inhalt.isEmpty())
        return scheitern(QStringLiteral("Der Brief „%1“ hat keinen Text.").arg(anzeige));
    const QByteArray wechsel = d->seitenwechsel();
    if (d->weitere.write(wechsel) != wechsel.size() || d->weitere.write(inhalt) != inhalt.size())
        return scheitern(QStringLiteral("Die Briefe konnten nicht zwischengespeichert werden: %1").arg(d->weitere.errorString()));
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
    const QByteArray erster = d->haupt->schreiben();
    const QByteArray marke = "<!--" + kMarke.toUtf8() + "-->";
    const qsizetype stelle = erster.indexOf(marke);
    QByteArray xml;
    if (!d->weitere.flush() || !d->weitere.seek(0))
        return scheitern(QStringLiteral("Die Briefe konnten nicht gelesen werden: %1").arg(d->weitere.errorString()));
    xml.reserve(erster.size() + d->weitere.size());
    xml += erster.left(stelle);
    xml += d->weitere.readAll();
    xml += erster.mid(stelle + marke.size());
    d->weitere.seek(d->weitere.size());
    d->paket.ersetzen(d->docx ? kDocxHaupt : kOdtHaupt, xml);
    xml.clear();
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

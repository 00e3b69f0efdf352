#include "platform/Briefsammlung.h"

#include "platform/Briefkoepfe.h"
#include "platform/OfficePaket.h"
#include "platform/Textverarbeitung.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>

#include <algorithm>

namespace zv {

namespace {

const QString kDocxHaupt = QStringLiteral("word/document.xml");
const QString kOdtHaupt = QStringLiteral("content.xml");

// The element that holds the letter's text: w:body or office:text.
XmlKnoten* koerper(XmlTeil& teil, bool docx)
{
    XmlKnoten* w = teil.wurzelElement();
    if (!w)
        return nullptr;
    if (docx)
        return w->istElement(QStringLiteral("w:document")) ? w->kind(QStringLiteral("w:body")) : nullptr;
    XmlKnoten* body = w->istElement(QStringLiteral("office:document-content")) ? w->kind(QStringLiteral("office:body")) : nullptr;
    return body ? body->kind(QStringLiteral("office:text")) : nullptr;
}

// The children of a later letter's OpenDocument body that the joined
// document leaves out: declarations the first letter already has.
QList<int> ausgelassen(const XmlKnoten& koerper, bool docx)
{
    QList<int> liste;
    for (int i = int(koerper.kinder.size()) - 1; i >= 0 && !docx; --i) {
        if (odtDeklaration(*koerper.kinder[std::size_t(i)]))
            liste.append(i);
    }
    return liste;
}

// The main part of a letter or template file and the element of its text.
struct Hauptteil
{
    std::unique_ptr<XmlTeil> teil;
    XmlKnoten* text = nullptr;
    bool docx = true;
};

// Reads the file into `paket` and its main part with the usual prefixes; no
// text with a German message about `wer` ("Der Brief", "Die Vorlage") when
// it is no readable .docx or .odt document.
Hauptteil hauptteilLesen(const QString& pfad, OfficePaket& paket, const QString& wer, QString* fehler)
{
    const QString anzeige = QDir::toNativeSeparators(pfad);
    const QString datei = QStringLiteral("%1 „%2“").arg(wer, anzeige);
    auto scheitern = [&](const QString& text) {
        if (fehler)
            *fehler = text;
        return Hauptteil();
    };
    QFile f(pfad);
    if (!f.open(QIODevice::ReadOnly))
        return scheitern(datei + QStringLiteral(" kann nicht gelesen werden."));
    QString grund;
    if (!paket.laden(f.readAll(), &grund))
        return scheitern(QStringLiteral("%1 (%2)").arg(grund, anzeige));
    Hauptteil h;
    h.docx = paket.enthaelt(kDocxHaupt);
    if (!h.docx && !paket.enthaelt(kOdtHaupt))
        return scheitern(datei + QStringLiteral(" ist kein .docx- oder .odt-Dokument."));
    const QString hauptName = h.docx ? kDocxHaupt : kOdtHaupt;
    bool ok = false;
    const QByteArray xml = paket.eintrag(hauptName, &ok);
    h.teil = std::make_unique<XmlTeil>();
    if (!ok || !h.teil->lesen(xml, &grund))
        return scheitern(datei + QStringLiteral(" ist beschädigt: %1 ist nicht lesbar.").arg(hauptName));
    h.teil->praefixeAngleichen(briefPraefixe());
    h.text = koerper(*h.teil, h.docx);
    if (!h.text)
        return scheitern(datei + QStringLiteral(" hat keinen Text."));
    return h;
}

bool istLesezeichen(const XmlKnoten& k)
{
    return k.istElement(QStringLiteral("w:bookmarkStart")) || k.istElement(QStringLiteral("w:bookmarkEnd"));
}

bool enthaeltLesezeichen(const XmlKnoten& k)
{
    return istLesezeichen(k) || std::any_of(k.kinder.begin(), k.kinder.end(), [](const auto& kind) {
               return enthaeltLesezeichen(*kind);
           });
}

// Adds `basis` to the ids of the bookmarks in `k`; `hoechste` gets the
// highest id found before.
void lesezeichenVerschieben(XmlKnoten& k, int basis, int& hoechste)
{
    if (istLesezeichen(k)) {
        bool ok = false;
        const int id = k.attribut(QStringLiteral("w:id")).toInt(&ok);
        if (ok && id >= 0) {
            k.attributSetzen(QStringLiteral("w:id"), QString::number(id + basis));
            hoechste = std::max(hoechste, id);
        }
    }
    for (auto& kind : k.kinder)
        lesezeichenVerschieben(*kind, basis, hoechste);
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
// run of many letters holds one letter's tree at a time. Their headers and
// footers go through `koepfe`.
struct Briefsammlung::Daten
{
    OfficePaket paket;
    std::unique_ptr<XmlTeil> haupt;
    bool docx = true;
    int anzahl = 0;
    Zwischendatei weitere;
    std::unique_ptr<Seitenkoepfe> koepfe;
    // Word expects each bookmark id once in a document: a later letter's
    // bookmarks are numbered from here on.
    int naechstesLesezeichen = 0;

    void lesezeichenNummern(const std::vector<XmlKnoten*>& teile)
    {
        if (!docx)
            return;
        int hoechste = -1;
        for (XmlKnoten* k : teile)
            lesezeichenVerschieben(*k, naechstesLesezeichen, hoechste);
        naechstesLesezeichen += hoechste + 1;
    }

    // The template of briefAnhaengen(): its body as the text written before
    // each part filling can change (one more after the last) and those
    // parts as they stand in it; the headers and footers filling can change
    // and (.docx) the body's closing section properties.
    struct Vorlage
    {
        QString pfad;
        QString format;
        std::unique_ptr<Textfuellung> fuellung;
        QList<QByteArray> zwischen;
        std::vector<std::unique_ptr<XmlKnoten>> veraenderlich;
        QList<bool> ausgeben; // false: filled, but left out of the joined body
        Briefkoepfe koepfe;
        std::unique_ptr<XmlKnoten> abschnitt;
    };
    Vorlage vorlage;
    std::unique_ptr<QTemporaryDir> arbeit; // the copy of the first letter

    // A later letter's body text after `davor`, which starts its page.
    bool koerperAnhaengen(const QByteArray& davor, const QByteArray& inhalt, const QString& anzeige, QString* fehler)
    {
        if (inhalt.isEmpty()) {
            if (fehler)
                *fehler = QStringLiteral("Der Brief „%1“ hat keinen Text.").arg(anzeige);
            return false;
        }
        if (!weitere.anhaengen(davor, fehler) || !weitere.anhaengen(inhalt, fehler))
            return false;
        ++anzahl;
        return true;
    }

    // The mark goes at the end of the body.
    static void markeSetzen(XmlKnoten& koerper)
    {
        auto marke = std::make_unique<XmlKnoten>();
        marke->art = XmlKnoten::Art::Kommentar;
        marke->text = kMarke;
        koerper.einfuegen(int(koerper.kinder.size()), std::move(marke));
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
    // The first letter's package becomes the joined document's.
    OfficePaket lokal;
    Hauptteil h = hauptteilLesen(pfad, d->anzahl == 0 ? d->paket : lokal, QStringLiteral("Der Brief"), fehler);
    if (!h.text)
        return false;
    const bool docx = h.docx;
    if (d->anzahl > 0 && docx != d->docx)
        return scheitern(QStringLiteral("Der Brief „%1“ hat ein anderes Format als die übrigen.").arg(anzeige));
    std::unique_ptr<XmlTeil>& teil = h.teil;
    XmlKnoten* text = h.text;

    if (d->anzahl == 0) {
        d->docx = docx;
        d->koepfe = Seitenkoepfe::fuer(docx);
        if (!d->koepfe->ersterBrief(d->paket, *teil, *text, fehler))
            return false;
        d->haupt = std::move(teil);
        Daten::markeSetzen(*text);
        d->lesezeichenNummern({text});
        d->anzahl = 1;
        return true;
    }

    for (const int i : ausgelassen(*text, docx))
        text->kinder[std::size_t(i)]->herausnehmen();
    const std::unique_ptr<XmlKnoten> abschnitt = abschnittNehmen(*text, docx);
    Briefkoepfe koepfe;
    if (!koepfeLesen(lokal, docx, nullptr, koepfe, fehler))
        return false;
    d->lesezeichenNummern({text});
    QByteArray davor;
    if (!d->koepfe->aufnehmen(koepfe, {text}, abschnitt.get(), davor, fehler))
        return false;
    return d->koerperAnhaengen(davor, koerperText(teil->schreiben(), d->docx), anzeige, fehler);
}

bool Briefsammlung::vorlageLaden(const QString& pfad, QString* fehler)
{
    d->vorlage = {};
    OfficePaket paket;
    const Hauptteil h = hauptteilLesen(pfad, paket, QStringLiteral("Die Vorlage"), fehler);
    if (!h.text)
        return false;
    const bool docx = h.docx;
    XmlKnoten* text = h.text;
    Daten::Vorlage v;
    v.pfad = pfad;
    v.format = docx ? QStringLiteral("docx") : QStringLiteral("odt");
    v.fuellung = Textfuellung::fuer(v.format);
    // The names filling finds elements by, as a filled letter has them.
    h.teil->praefixeAngleichen(v.fuellung->praefixe());
    if (!koepfeLesen(paket, docx, v.fuellung.get(), v.koepfe, fehler))
        return false;
    v.abschnitt = abschnittNehmen(*text, docx);
    const QHash<QString, QString> stile = docx ? QHash<QString, QString>() : seitenStile(*h.teil);
    const QList<int> aus = ausgelassen(*text, docx);
    // Parts filling cannot change are written once; the others are kept as
    // they stand in the template, to be copied for every letter.
    QByteArray fest;
    int offeneFelder = 0;
    for (int i = 0; i < int(text->kinder.size()); ++i) {
        XmlKnoten& kind = *text->kinder[std::size_t(i)];
        // Bookmarks are renumbered in every letter, and what names a page's
        // headers may be made to name the letter's own.
        if (v.fuellung->veraenderlich(kind, offeneFelder) || (docx && enthaeltLesezeichen(kind))
            || seitenBezug(kind, docx, stile)) {
            v.zwischen.append(fest);
            fest.clear();
            v.ausgeben.append(!aus.contains(i));
            v.veraenderlich.push_back(kind.kopie());
        } else if (!aus.contains(i)) {
            QBuffer puffer(&fest);
            puffer.open(QIODevice::Append);
            kind.schreiben(puffer);
        }
    }
    v.zwischen.append(fest);
    d->vorlage = std::move(v);
    return true;
}

bool Briefsammlung::briefAnhaengen(const std::function<void(WordDokument&)>& fuellen, QString* fehler)
{
    auto scheitern = [&](const QString& text) {
        if (fehler)
            *fehler = text;
        return false;
    };
    const Daten::Vorlage& v = d->vorlage;
    if (!v.fuellung)
        return scheitern(QStringLiteral("Für die Briefe wurde keine Vorlage gelesen."));
    const QString anzeige = QDir::toNativeSeparators(v.pfad);
    if (d->anzahl > 0 && d->docx != (v.format == u"docx"))
        return scheitern(QStringLiteral("Der Brief „%1“ hat ein anderes Format als die übrigen.").arg(anzeige));
    if (d->anzahl == 0) {
        if (!d->arbeit)
            d->arbeit = std::make_unique<QTemporaryDir>();
        if (!d->arbeit->isValid())
            return scheitern(QStringLiteral("Für das Zusammenfügen der Briefe fehlt ein temporärer Ordner."));
        const QString kopie = d->arbeit->filePath(QStringLiteral("brief.") + v.format);
        QFile::remove(kopie);
        if (!QFile::copy(v.pfad, kopie))
            return scheitern(QStringLiteral("Die Vorlage „%1“ kann nicht kopiert werden.").arg(anzeige));
        QFile::setPermissions(kopie, QFile::ReadOwner | QFile::WriteOwner);
        QString grund;
        std::unique_ptr<WordDokument> dokument = textverarbeitung().oeffnen(kopie, &grund);
        if (!dokument)
            return scheitern(grund);
        fuellen(*dokument);
        if (!dokument->speichern())
            return scheitern(dokument->fehler());
        dokument.reset();
        // Read with the prefixes the later letters' text uses, whether or
        // not anything in this first letter was filled.
        return anhaengen(kopie, fehler);
    }

    // The body's parts and then the headers and footers, filled together.
    XmlTeil brief;
    std::vector<std::unique_ptr<XmlKnoten>>& teile = brief.wurzel().kinder;
    for (const auto& k : v.veraenderlich)
        brief.wurzel().einfuegen(int(teile.size()), k->kopie());
    for (const auto& kopf : v.koepfe)
        brief.wurzel().einfuegen(int(teile.size()), kopf.second->kopie());
    fuellen(*v.fuellung->dokument(brief, v.pfad));
    // Filling changes what is inside the parts, never their number.
    const std::size_t imKoerper = v.veraenderlich.size();
    if (teile.size() != imKoerper + v.koepfe.size())
        return scheitern(QStringLiteral("Der Brief aus „%1“ konnte nicht zusammengestellt werden.").arg(anzeige));
    Briefkoepfe koepfe;
    for (std::size_t i = 0; i < v.koepfe.size(); ++i)
        koepfe.emplace_back(v.koepfe[i].first, std::move(teile[imKoerper + i]));
    teile.resize(imKoerper);
    std::vector<XmlKnoten*> ausgegeben;
    for (std::size_t i = 0; i < imKoerper; ++i) {
        if (v.ausgeben[qsizetype(i)])
            ausgegeben.push_back(teile[i].get());
    }
    d->lesezeichenNummern(ausgegeben);
    const std::unique_ptr<XmlKnoten> abschnitt = v.abschnitt ? v.abschnitt->kopie() : nullptr;
    QByteArray davor;
    if (!d->koepfe->aufnehmen(koepfe, ausgegeben, abschnitt.get(), davor, fehler))
        return false;
    QByteArray inhalt;
    QBuffer puffer(&inhalt);
    puffer.open(QIODevice::WriteOnly);
    for (std::size_t i = 0; i < v.veraenderlich.size(); ++i) {
        puffer.write(v.zwischen[qsizetype(i)]);
        if (v.ausgeben[qsizetype(i)])
            brief.wurzel().kinder[i]->schreiben(puffer);
    }
    puffer.write(v.zwischen.last());
    return d->koerperAnhaengen(davor, inhalt, anzeige, fehler);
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
    // The main part goes into the package piece by piece: the first letter
    // with the other letters from their file at its mark (and what else its
    // marks stand for). The package keeps the writer; it reads only what
    // lives as long as it.
    const QByteArray erster = d->haupt->schreiben();
    QList<Einschub> einschuebe = d->koepfe->hauptEinschuebe();
    Zwischendatei* weitere = &d->weitere;
    einschuebe.append({"<!--" + kMarke.toUtf8() + "-->", [weitere, schluss = d->koepfe->schluss()](QIODevice& aus) {
                           return weitere->kopieren(0, -1, aus) && aus.write(schluss) == schluss.size();
                       }});
    d->paket.ersetzen(d->docx ? kDocxHaupt : kOdtHaupt,
                      [erster, einschuebe](QIODevice& aus) { return mitEinschueben(aus, erster, einschuebe); });
    if (!d->koepfe->paketErgaenzen(d->paket, fehler))
        return false;
    QSaveFile datei(ziel);
    QString grund;
    const bool geschrieben = datei.open(QIODevice::WriteOnly) && d->paket.schreiben(datei, &grund);
    const QString lesefehler = d->weitere.lesefehler().isEmpty() ? d->koepfe->lesefehler() : d->weitere.lesefehler();
    if (!lesefehler.isEmpty())
        return scheitern(QStringLiteral("Die Briefe konnten nicht gelesen werden: %1").arg(lesefehler));
    if (!geschrieben || !datei.commit())
        return scheitern(QStringLiteral("Das Dokument „%1“ konnte nicht gespeichert werden: %2")
                             .arg(QDir::toNativeSeparators(ziel), grund.isEmpty() ? datei.errorString() : grund));
    return true;
}

} // namespace zv

#include "platform/OfficePaket.h"

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipfileinfo.h>
#include <quazip/quazipnewinfo.h>

#include <QBuffer>
#include <QDateTime>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <algorithm>

namespace zv {

namespace {

const QString kMimetype = QStringLiteral("mimetype");

QString paketFehler()
{
    return QStringLiteral("Das Dokument ist kein lesbares Office-Dokument (ZIP-Paket beschädigt).");
}

} // namespace

struct OfficePaket::Eintrag
{
    QuaZipFileInfo64 info;
    int methode = 0;
    int stufe = 0;
    QByteArray roh; // the compressed bytes as read
    bool ersetzt = false;
    QByteArray neu;
    std::function<bool(QIODevice&)> quelle; // writes the new content, when set
};

OfficePaket::OfficePaket() = default;
OfficePaket::~OfficePaket() = default;

bool OfficePaket::laden(const QByteArray& daten, QString* fehler)
{
    m_eintraege.clear();
    m_daten = daten;
    QBuffer puffer(&m_daten);
    QuaZip zip(&puffer);
    if (!zip.open(QuaZip::mdUnzip)) {
        if (fehler)
            *fehler = paketFehler();
        return false;
    }
    for (bool weiter = zip.goToFirstFile(); weiter; weiter = zip.goToNextFile()) {
        auto eintrag = std::make_unique<Eintrag>();
        QuaZipFile datei(&zip);
        if (!zip.getCurrentFileInfo(&eintrag->info)
            || !datei.open(QIODevice::ReadOnly, &eintrag->methode, &eintrag->stufe, true)) {
            if (fehler)
                *fehler = paketFehler();
            m_eintraege.clear();
            return false;
        }
        eintrag->roh = datei.readAll();
        datei.close();
        if (eintrag->roh.size() != qint64(eintrag->info.compressedSize)) {
            if (fehler)
                *fehler = paketFehler();
            m_eintraege.clear();
            return false;
        }
        m_eintraege.push_back(std::move(eintrag));
    }
    if (zip.getZipError() != UNZ_OK && zip.getZipError() != UNZ_END_OF_LIST_OF_FILE) {
        if (fehler)
            *fehler = paketFehler();
        m_eintraege.clear();
        return false;
    }
    return true;
}

QStringList OfficePaket::namen() const
{
    QStringList liste;
    for (const auto& e : m_eintraege)
        liste << e->info.name;
    return liste;
}

bool OfficePaket::enthaelt(const QString& name) const
{
    return std::any_of(m_eintraege.begin(), m_eintraege.end(), [&](const auto& e) { return e->info.name == name; });
}

QByteArray OfficePaket::eintrag(const QString& name, bool* ok) const
{
    if (ok)
        *ok = false;
    for (const auto& e : m_eintraege) {
        if (e->info.name != name)
            continue;
        if (e->ersetzt) {
            QByteArray inhalt = e->neu;
            if (e->quelle) {
                QBuffer puffer(&inhalt);
                if (!puffer.open(QIODevice::WriteOnly) || !e->quelle(puffer))
                    return {};
            }
            if (ok)
                *ok = true;
            return inhalt;
        }
        QByteArray kopie = m_daten;
        QBuffer puffer(&kopie);
        QuaZip zip(&puffer);
        if (!zip.open(QuaZip::mdUnzip) || !zip.setCurrentFile(name))
            return {};
        QuaZipFile datei(&zip);
        if (!datei.open(QIODevice::ReadOnly))
            return {};
        const QByteArray inhalt = datei.readAll();
        datei.close();
        if (datei.getZipError() != UNZ_OK)
            return {}; // CRC mismatch or broken data
        if (ok)
            *ok = true;
        return inhalt;
    }
    return {};
}

void OfficePaket::ersetzen(const QString& name, const QByteArray& inhalt)
{
    for (auto& e : m_eintraege) {
        if (e->info.name == name) {
            e->ersetzt = true;
            e->neu = inhalt;
            e->quelle = nullptr;
        }
    }
}

void OfficePaket::ersetzen(const QString& name, std::function<bool(QIODevice&)> quelle)
{
    for (auto& e : m_eintraege) {
        if (e->info.name == name) {
            e->ersetzt = true;
            e->neu.clear();
            e->quelle = quelle;
        }
    }
}

void OfficePaket::hinzufuegen(const QString& name, std::function<bool(QIODevice&)> quelle)
{
    if (enthaelt(name)) {
        ersetzen(name, std::move(quelle));
        return;
    }
    auto e = std::make_unique<Eintrag>();
    e->info.name = name;
    e->info.dateTime = QDateTime::currentDateTime();
    e->methode = Z_DEFLATED;
    e->stufe = Z_DEFAULT_COMPRESSION;
    e->ersetzt = true;
    e->quelle = std::move(quelle);
    m_eintraege.push_back(std::move(e));
}

QByteArray OfficePaket::erzeugen(QString* fehler) const
{
    QByteArray ergebnis;
    QBuffer puffer(&ergebnis);
    if (!puffer.open(QIODevice::WriteOnly) || !schreiben(puffer, fehler))
        return {};
    return ergebnis;
}

bool OfficePaket::schreiben(QIODevice& ziel, QString* fehler) const
{
    std::vector<const Eintrag*> reihe;
    for (const auto& e : m_eintraege) {
        if (e->info.name == kMimetype)
            reihe.insert(reihe.begin(), e.get());
        else
            reihe.push_back(e.get());
    }

    QuaZip zip(&ziel);
    zip.setAutoClose(false);
    // Sizes go into the local headers, so that "mimetype" stands at the very
    // start of the file as OpenDocument requires.
    zip.setDataDescriptorWritingEnabled(false);
    auto fehlgeschlagen = [&] {
        if (fehler)
            *fehler = QStringLiteral("Das Dokument konnte nicht zusammengestellt werden.");
        return false;
    };
    if (!zip.open(QuaZip::mdCreate))
        return fehlgeschlagen();

    for (const Eintrag* e : reihe) {
        QuaZipNewInfo neueInfo(e->info);
        QuaZipFile datei(&zip);
        const bool mimetype = e->info.name == kMimetype;
        const bool umpacken = e->ersetzt || (mimetype && e->methode != 0);
        if (!umpacken) {
            neueInfo.uncompressedSize = ulong(e->info.uncompressedSize);
            if (!datei.open(QIODevice::WriteOnly, neueInfo, nullptr, e->info.crc, e->methode, e->stufe, true)
                || datei.write(e->roh) != e->roh.size())
                return fehlgeschlagen();
        } else {
            const int methode = (mimetype || e->methode == 0) ? 0 : Z_DEFLATED;
            const int stufe = methode == 0 ? 0 : Z_DEFAULT_COMPRESSION;
            if (!datei.open(QIODevice::WriteOnly, neueInfo, nullptr, 0, methode, stufe))
                return fehlgeschlagen();
            if (e->quelle) {
                if (!e->quelle(datei))
                    return fehlgeschlagen();
            } else {
                const QByteArray inhalt = e->ersetzt ? e->neu : eintrag(e->info.name);
                if (datei.write(inhalt) != inhalt.size())
                    return fehlgeschlagen();
            }
        }
        datei.close();
        if (datei.getZipError() != ZIP_OK)
            return fehlgeschlagen();
    }
    zip.close();
    if (zip.getZipError() != ZIP_OK)
        return fehlgeschlagen();
    return true;
}

// ---------------------------------------------------------------------------

std::unique_ptr<XmlKnoten> XmlKnoten::element(const QString& name)
{
    auto k = std::make_unique<XmlKnoten>();
    k->art = Art::Element;
    k->name = name;
    return k;
}

std::unique_ptr<XmlKnoten> XmlKnoten::textKnoten(const QString& text, bool eingefuegt)
{
    auto k = std::make_unique<XmlKnoten>();
    k->art = Art::Text;
    k->text = text;
    k->eingefuegt = eingefuegt;
    return k;
}

QString XmlKnoten::attribut(const QString& qname) const
{
    for (const auto& [n, w] : attribute) {
        if (n == qname)
            return w;
    }
    return {};
}

void XmlKnoten::attributSetzen(const QString& qname, const QString& wert)
{
    for (auto& [n, w] : attribute) {
        if (n == qname) {
            w = wert;
            return;
        }
    }
    attribute.append({qname, wert});
}

void XmlKnoten::attributEntfernen(const QString& qname)
{
    attribute.removeIf([&](const auto& a) { return a.first == qname; });
}

XmlKnoten* XmlKnoten::kind(const QString& qname) const
{
    for (const auto& k : kinder) {
        if (k->istElement(qname))
            return k.get();
    }
    return nullptr;
}

QList<XmlKnoten*> XmlKnoten::nachfahren(const QString& qname) const
{
    QList<XmlKnoten*> liste;
    for (const auto& k : kinder) {
        if (k->istElement(qname))
            liste.append(k.get());
        liste.append(k->nachfahren(qname));
    }
    return liste;
}

int XmlKnoten::index() const
{
    if (!eltern)
        return -1;
    for (size_t i = 0; i < eltern->kinder.size(); ++i) {
        if (eltern->kinder[i].get() == this)
            return int(i);
    }
    return -1;
}

XmlKnoten* XmlKnoten::einfuegen(int position, std::unique_ptr<XmlKnoten> knoten)
{
    knoten->eltern = this;
    XmlKnoten* roh = knoten.get();
    kinder.insert(kinder.begin() + std::clamp(position, 0, int(kinder.size())), std::move(knoten));
    return roh;
}

void XmlKnoten::dahinter(std::vector<std::unique_ptr<XmlKnoten>> knoten)
{
    int position = index() + 1;
    for (auto& k : knoten)
        eltern->einfuegen(position++, std::move(k));
}

std::unique_ptr<XmlKnoten> XmlKnoten::herausnehmen()
{
    const int i = index();
    if (i < 0)
        return {};
    std::unique_ptr<XmlKnoten> selbst = std::move(eltern->kinder[size_t(i)]);
    eltern->kinder.erase(eltern->kinder.begin() + i);
    eltern = nullptr;
    return selbst;
}

std::unique_ptr<XmlKnoten> XmlKnoten::kopie() const
{
    auto k = std::make_unique<XmlKnoten>();
    k->art = art;
    k->name = name;
    k->attribute = attribute;
    k->text = text;
    k->eingefuegt = eingefuegt;
    for (const auto& kind : kinder)
        k->einfuegen(int(k->kinder.size()), kind->kopie());
    return k;
}

// ---------------------------------------------------------------------------

bool XmlTeil::lesen(const QByteArray& daten, QString* fehler)
{
    m_dokument.kinder.clear();
    m_deklaration = false;
    m_version.clear();
    m_standalone = false;
    QXmlStreamReader leser(daten);
    // Names stay as written, so that the part is written back with the same
    // prefixes and namespace declarations.
    leser.setNamespaceProcessing(false);
    XmlKnoten* aktuell = &m_dokument;
    auto textAnhaengen = [&](const QString& text) {
        if (!aktuell->kinder.empty() && aktuell->kinder.back()->art == XmlKnoten::Art::Text)
            aktuell->kinder.back()->text += text;
        else
            aktuell->einfuegen(int(aktuell->kinder.size()), XmlKnoten::textKnoten(text, false));
    };
    while (!leser.atEnd()) {
        switch (leser.readNext()) {
        case QXmlStreamReader::StartDocument:
            // Reported for every part; only a declaration gives a version.
            m_version = leser.documentVersion().toString();
            m_deklaration = !m_version.isEmpty();
            m_standalone = leser.isStandaloneDocument();
            break;
        case QXmlStreamReader::StartElement: {
            auto k = XmlKnoten::element(leser.qualifiedName().toString());
            for (const QXmlStreamAttribute& a : leser.attributes())
                k->attribute.append({a.qualifiedName().toString(), a.value().toString()});
            aktuell = aktuell->einfuegen(int(aktuell->kinder.size()), std::move(k));
            break;
        }
        case QXmlStreamReader::EndElement:
            aktuell = aktuell->eltern;
            break;
        case QXmlStreamReader::Characters:
            textAnhaengen(leser.text().toString());
            break;
        case QXmlStreamReader::Comment:
        case QXmlStreamReader::ProcessingInstruction:
        case QXmlStreamReader::DTD:
        case QXmlStreamReader::EntityReference: {
            auto k = std::make_unique<XmlKnoten>();
            const auto typ = leser.tokenType();
            k->art = typ == QXmlStreamReader::Comment                 ? XmlKnoten::Art::Kommentar
                     : typ == QXmlStreamReader::ProcessingInstruction ? XmlKnoten::Art::Anweisung
                     : typ == QXmlStreamReader::DTD                   ? XmlKnoten::Art::Dtd
                                                                      : XmlKnoten::Art::Entitaet;
            if (typ == QXmlStreamReader::ProcessingInstruction) {
                k->name = leser.processingInstructionTarget().toString();
                k->text = leser.processingInstructionData().toString();
            } else if (typ == QXmlStreamReader::EntityReference) {
                k->name = leser.name().toString();
            } else {
                k->text = leser.text().toString();
            }
            aktuell->einfuegen(int(aktuell->kinder.size()), std::move(k));
            break;
        }
        default:
            break;
        }
    }
    if (leser.hasError() || aktuell != &m_dokument) {
        if (fehler)
            *fehler = leser.errorString();
        m_dokument.kinder.clear();
        return false;
    }
    return true;
}

XmlKnoten* XmlTeil::wurzelElement()
{
    for (const auto& k : m_dokument.kinder) {
        if (k->art == XmlKnoten::Art::Element)
            return k.get();
    }
    return nullptr;
}

void XmlTeil::praefixeAngleichen(const QHash<QString, QString>& praefixe)
{
    XmlKnoten* wurzel = wurzelElement();
    if (!wurzel)
        return;
    const QString xmlns = QStringLiteral("xmlns:");
    auto deklariert = [&](const QString& praefix) {
        return std::any_of(wurzel->attribute.begin(), wurzel->attribute.end(),
                           [&](const auto& a) { return a.first == xmlns + praefix; });
    };
    QHash<QString, QString> umbenennen; // prefix in the file -> usual prefix
    for (const auto& [name, uri] : std::as_const(wurzel->attribute)) {
        const QString neu = praefixe.value(uri);
        if (!name.startsWith(xmlns) || neu.isEmpty() || name.mid(xmlns.size()) == neu || deklariert(neu)
            || std::find(umbenennen.cbegin(), umbenennen.cend(), neu) != umbenennen.cend())
            continue;
        umbenennen.insert(name.mid(xmlns.size()), neu);
    }
    if (umbenennen.isEmpty())
        return;
    auto umbenannt = [&](const QString& name) {
        const qsizetype doppelpunkt = name.indexOf(u':');
        if (doppelpunkt < 0)
            return name;
        const QString praefix = name.left(doppelpunkt);
        if (praefix == u"xmlns" && umbenennen.contains(name.mid(doppelpunkt + 1)))
            return xmlns + umbenennen.value(name.mid(doppelpunkt + 1));
        return umbenennen.contains(praefix) ? umbenennen.value(praefix) + name.mid(doppelpunkt) : name;
    };
    auto angleichen = [&](auto& selbst, XmlKnoten& k) -> void {
        if (k.art != XmlKnoten::Art::Element)
            return;
        k.name = umbenannt(k.name);
        for (auto& a : k.attribute)
            a.first = umbenannt(a.first);
        for (auto& kind : k.kinder)
            selbst(selbst, *kind);
    };
    angleichen(angleichen, *wurzel);
}

namespace {

void knotenSchreiben(QXmlStreamWriter& schreiber, const XmlKnoten& k)
{
    switch (k.art) {
    case XmlKnoten::Art::Element:
        schreiber.writeStartElement(k.name);
        for (const auto& [n, w] : k.attribute)
            schreiber.writeAttribute(n, w);
        for (const auto& kind : k.kinder)
            knotenSchreiben(schreiber, *kind);
        schreiber.writeEndElement();
        break;
    case XmlKnoten::Art::Text:
        schreiber.writeCharacters(k.text);
        break;
    case XmlKnoten::Art::Kommentar:
        schreiber.writeComment(k.text);
        break;
    case XmlKnoten::Art::Anweisung:
        schreiber.writeProcessingInstruction(k.name, k.text);
        break;
    case XmlKnoten::Art::Dtd:
        schreiber.writeDTD(k.text);
        break;
    case XmlKnoten::Art::Entitaet:
        schreiber.writeEntityReference(k.name);
        break;
    }
}

} // namespace

void XmlKnoten::schreiben(QIODevice& ziel) const
{
    QXmlStreamWriter schreiber(&ziel);
    schreiber.setAutoFormatting(false);
    knotenSchreiben(schreiber, *this);
}

QByteArray XmlTeil::schreiben() const
{
    QByteArray daten;
    QXmlStreamWriter schreiber(&daten);
    schreiber.setAutoFormatting(false);
    if (m_deklaration) {
        if (m_standalone)
            schreiber.writeStartDocument(m_version, true);
        else
            schreiber.writeStartDocument(m_version);
    }
    for (const auto& k : m_dokument.kinder)
        knotenSchreiben(schreiber, *k);
    schreiber.writeEndDocument();
    return daten;
}

} // namespace zv

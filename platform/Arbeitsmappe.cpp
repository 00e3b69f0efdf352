#include "platform/Arbeitsmappe.h"
#include "platform/ArbeitsmappeIntern.h"

#include <quazip.h>
#include <quazipfile.h>

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QTime>
#include <QXmlStreamReader>

#include <algorithm>
#include <cmath>

namespace zv {

using namespace mappe;

namespace {

constexpr int kMaxSpalte = 16384;
constexpr int kMaxZeile = 1048576;

} // namespace

ArbeitsmappenFehler mappe::fehler(const QString& text)
{
    return ArbeitsmappenFehler(text.toStdString());
}

// ------------------------------------------------------------------ rows

QVariant Tabellenzeile::wert(int spalte) const
{
    const auto n = m_zellen.size();
    // A row filled from column A on holds column k at index k - 1.
    if (spalte >= 1 && std::size_t(spalte) <= n && m_zellen[std::size_t(spalte) - 1].first == spalte)
        return m_zellen[std::size_t(spalte) - 1].second;
    const auto it = std::lower_bound(m_zellen.begin(), m_zellen.end(), spalte,
                                     [](const auto& zelle, int s) { return zelle.first < s; });
    return it != m_zellen.end() && it->first == spalte ? it->second : QVariant();
}

void Tabellenzeile::setzen(int spalte, const QVariant& wert)
{
    if (m_zellen.empty() || m_zellen.back().first < spalte) {
        m_zellen.emplace_back(spalte, wert);
        return;
    }
    const auto it = std::lower_bound(m_zellen.begin(), m_zellen.end(), spalte,
                                     [](const auto& zelle, int s) { return zelle.first < s; });
    if (it != m_zellen.end() && it->first == spalte)
        it->second = wert;
    else
        m_zellen.emplace(it, spalte, wert);
}

void Tabellenzeile::unlesbarSetzen(int spalte, const QString& grund)
{
    m_unlesbar.emplace_back(spalte, grund);
}

int Tabellenzeile::ersteUnlesbare(int von, int bis, QString* grund) const
{
    int erste = 0;
    for (const auto& [spalte, text] : m_unlesbar) {
        if (spalte >= von && spalte <= bis && (erste == 0 || spalte < erste)) {
            erste = spalte;
            if (grund)
                *grund = text;
        }
    }
    return erste;
}

QString spaltenName(int spalte)
{
    QString name;
    for (; spalte > 0; spalte = (spalte - 1) / 26)
        name.prepend(QChar(u'A' + (spalte - 1) % 26));
    return name;
}

QString unlesbareZelleText(const QString& blatt, int zeile, int spalte, const QString& grund)
{
    return QStringLiteral("Blatt „%1“, Zeile %2, Spalte %3: die Zelle kann nicht gelesen werden (%4).")
        .arg(blatt)
        .arg(zeile)
        .arg(spaltenName(spalte), grund);
}

namespace {

template <typename Zeichen>
bool adresseLesen(const Zeichen* p, qsizetype n, int& spalte, int& zeile)
{
    qsizetype i = 0;
    int s = 0;
    for (; i < n; ++i) {
        const auto c = p[i];
        int buchstabe = 0;
        if (c >= 'A' && c <= 'Z')
            buchstabe = c - 'A' + 1;
        else if (c >= 'a' && c <= 'z')
            buchstabe = c - 'a' + 1;
        else
            break;
        s = s * 26 + buchstabe;
        if (s > kMaxSpalte)
            return false;
    }
    if (i == 0 || i == n)
        return false;
    int z = 0;
    for (; i < n; ++i) {
        const auto c = p[i];
        if (c < '0' || c > '9')
            return false;
        z = z * 10 + (c - '0');
        if (z > kMaxZeile)
            return false;
    }
    if (z < 1)
        return false;
    spalte = s;
    zeile = z;
    return true;
}

} // namespace

bool zellAdresseLesen(QStringView adresse, int& spalte, int& zeile)
{
    return adresseLesen(adresse.utf16(), adresse.size(), spalte, zeile);
}

// -------------------------------------------------------------- workbook

Arbeitsmappe::Arbeitsmappe(const QString& pfad)
    : m_pfad(pfad)
{
}

Arbeitsmappe::~Arbeitsmappe() = default;

QStringList Arbeitsmappe::blattNamen() const
{
    QStringList namen;
    for (const Blatt& b : m_blaetter)
        namen << b.name;
    return namen;
}

int Arbeitsmappe::blattIndex(const QString& name) const
{
    for (std::size_t i = 0; i < m_blaetter.size(); ++i) {
        if (m_blaetter[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    }
    return -1;
}

const Tabellenzeile* Arbeitsmappe::zeile(int blatt, int zeile)
{
    if (blatt < 0 || std::size_t(blatt) >= m_blaetter.size())
        throw fehler(QStringLiteral("Die Arbeitsmappe hat kein Blatt Nummer %1.").arg(blatt + 1));
    Blatt& b = m_blaetter[std::size_t(blatt)];
    // A damaged sheet fails on every later use alike.
    if (!b.fehler.isEmpty())
        throw fehler(b.fehler);
    try {
        return zeileLesen(blatt, zeile);
    } catch (const ArbeitsmappenFehler& e) {
        b.fehler = QString::fromStdString(e.what());
        throw;
    }
}

QVariant Arbeitsmappe::zelle(int blatt, int zeile, int spalte)
{
    const Tabellenzeile* z = this->zeile(blatt, zeile);
    return z ? z->wert(spalte) : QVariant();
}

// ------------------------------------------------------------------ .xlsx

Zahlformat mappe::formatArt(const QString& code)
{
    bool datum = false, monat = false, zeit = false;
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code[i];
        if (c == u';')
            break;
        if (c == u'"') {
            i = code.indexOf(u'"', i + 1);
            if (i < 0)
                break;
            continue;
        }
        if (c == u'\\' || c == u'_' || c == u'*') {
            ++i;
            continue;
        }
        if (c == u'[') {
            const qsizetype ende = code.indexOf(u']', i + 1);
            if (ende < 0)
                break;
            const QString innen = code.mid(i + 1, ende - i - 1).toLower();
            if (!innen.isEmpty()
                && std::all_of(innen.cbegin(), innen.cend(), [&](QChar x) { return x == innen[0]; })
                && (innen[0] == u'h' || innen[0] == u'm' || innen[0] == u's'))
                return Zahlformat::Zahl;
            i = ende;
            continue;
        }
        switch (c.toLower().unicode()) {
        case u'd':
        case u'y':
            datum = true;
            break;
        case u'm':
            monat = true;
            break;
        case u'h':
        case u's':
            zeit = true;
            break;
        default:
            break;
        }
    }
    // "m" is the month unless hours or seconds stand beside it.
    datum = datum || (monat && !zeit);
    if (datum && zeit)
        return Zahlformat::DatumZeit;
    if (datum)
        return Zahlformat::Datum;
    return zeit ? Zahlformat::Zeit : Zahlformat::Zahl;
}

Zahlformat mappe::eingebautesFormat(int id)
{
    if ((id >= 14 && id <= 17) || (id >= 27 && id <= 36) || (id >= 50 && id <= 58))
        return Zahlformat::Datum;
    if ((id >= 18 && id <= 21) || id == 45 || id == 47)
        return Zahlformat::Zeit;
    if (id == 22)
        return Zahlformat::DatumZeit;
    return Zahlformat::Zahl;
}

// The 1900 system counts the non-existent 29 February 1900, so days before
// it start a day later.
QVariant mappe::datumswert(double serie, Zahlformat art, bool system1904)
{
    if (!std::isfinite(serie) || serie < 0 || serie > 2958466) // past 31.12.9999
        return serie;
    double tage = std::floor(serie);
    qint64 ms = std::llround((serie - tage) * 86400000.0);
    if (ms >= 86400000) {
        tage += 1;
        ms -= 86400000;
    }
    const QDate basis = system1904 ? QDate(1904, 1, 1) : (serie < 60 ? QDate(1899, 12, 31) : QDate(1899, 12, 30));
    const QDate datum = basis.addDays(qint64(tage));
    const QTime zeit = QTime::fromMSecsSinceStartOfDay(int(ms));
    switch (art) {
    case Zahlformat::Datum:
        return datum;
    case Zahlformat::DatumZeit:
        return QDateTime(datum, zeit);
    case Zahlformat::Zeit:
        return zeit;
    case Zahlformat::Zahl:
        break;
    }
    return serie;
}

namespace {

// Characters that XML cannot carry stand as "_xHHHH_" in the text; "_x005F_"
// keeps a literal "_x...".
QString escapesAufloesen(QString text)
{
    if (!text.contains(u"_x"))
        return text;
    QString aus;
    aus.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'_' && i + 6 < text.size() && text[i + 1] == u'x' && text[i + 6] == u'_') {
            bool ok = false;
            const ushort code = QStringView(text).mid(i + 2, 4).toUShort(&ok, 16);
            if (ok) {
                aus += QChar(code);
                i += 6;
                continue;
            }
        }
        aus += text[i];
    }
    return aus;
}

// The next token; a part that is not well-formed, or that declares a document
// type (its entities could swell the text without bound), is damaged.
QXmlStreamReader::TokenType weiter(QXmlStreamReader& xml)
{
    const auto art = xml.readNext();
    if (art == QXmlStreamReader::Invalid)
        throw fehler(QStringLiteral("Der XML-Inhalt ist fehlerhaft (%1).").arg(xml.errorString()));
    if (art == QXmlStreamReader::DTD)
        throw fehler(QStringLiteral("Die Datei enthält eine Dokumenttyp-Deklaration (DTD); "
                                    "solche Dateien werden aus Sicherheitsgründen nicht gelesen."));
    return art;
}

// The value of an attribute without namespace by its name; empty when absent.
QStringView attribut(const QXmlStreamAttributes& attribute, QLatin1StringView name)
{
    for (const QXmlStreamAttribute& a : attribute) {
        if (a.name() == name && a.namespaceUri().isEmpty())
            return a.value();
    }
    return {};
}

// The text of a string item (<si>, <is>): its <t> parts, run by run, without
// phonetic guides. Reads to the end of the current element.
QString textLesen(QXmlStreamReader& xml)
{
    QString text;
    for (int tiefe = 1; tiefe > 0;) {
        switch (weiter(xml)) {
        case QXmlStreamReader::StartElement:
            if (xml.name() == u"t")
                text += xml.readElementText();
            else if (xml.name() == u"rPh")
                xml.skipCurrentElement();
            else
                ++tiefe;
            break;
        case QXmlStreamReader::EndElement:
            --tiefe;
            break;
        default:
            break;
        }
    }
    return escapesAufloesen(text);
}

} // namespace

namespace {

// A whole number in ASCII digits; -1 for anything else or beyond int.
template <typename Zeichen>
int ganzeZahl(const Zeichen* p, qsizetype n)
{
    if (n == 0 || n > 9)
        return -1;
    int z = 0;
    for (qsizetype i = 0; i < n; ++i) {
        if (p[i] < '0' || p[i] > '9')
            return -1;
        z = z * 10 + (p[i] - '0');
    }
    return z;
}

} // namespace

int mappe::ganzzahl(QByteArrayView ziffern)
{
    return ganzeZahl(ziffern.data(), ziffern.size());
}

int mappe::ganzzahl(QStringView ziffern)
{
    return ganzeZahl(ziffern.utf16(), ziffern.size());
}

namespace {

// Limits on the inflated size of a part. A zip entry may inflate to a
// thousand times its packed size; the size it announces is checked before
// inflating (the zip library stops at it, and a false one then fails the
// checksum), and what comes out is counted as it is inflated.
constexpr qint64 kHoechstGroesse = qint64(2) << 30;
constexpr qint64 kHoechstTexte = qint64(256) << 20;
constexpr qint64 kHoechstFaktor = 200;
// Small parts are never judged by their ratio: a part of repeated markup
// may pack very well.
constexpr qint64 kFaktorAb = qint64(1) << 20;

// Reads an inflating zip entry and counts what comes out of it. Past its
// limit it ends the stream and keeps the reason, which the reader then
// reports instead of the XML error the early end causes.
class ZaehlenderLeser final : public QIODevice
{
public:
    ZaehlenderLeser(QuaZipFile& quelle, const QString& teil, bool texte)
        : m_quelle(quelle)
    {
        m_grenze = kHoechstGroesse;
        QString text = QStringLiteral("Der Teil %1 der Arbeitsmappe ist entpackt größer als 2 GB.");
        if (texte) {
            m_grenze = kHoechstTexte;
            text = QStringLiteral("Die gemeinsamen Texte (%1) der Arbeitsmappe sind größer als 256 MB.");
        }
        const qint64 gepackt = quelle.csize();
        if (gepackt >= 0 && gepackt < m_grenze / kHoechstFaktor && std::max(kFaktorAb, gepackt * kHoechstFaktor) < m_grenze) {
            m_grenze = std::max(kFaktorAb, gepackt * kHoechstFaktor);
            text = QStringLiteral("Der Teil %1 der Arbeitsmappe ist mehr als 200-fach gepackt (eine mögliche Zip-Bombe).");
        }
        m_text = text.arg(teil) + QStringLiteral(" Die Datei wird nicht gelesen.");
        // An announced size beyond the limit is refused before inflating.
        if (quelle.usize() > m_grenze)
            m_grund = m_text;
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }

    bool isSequential() const override { return true; }
    // Why the stream was ended early; empty while it was not.
    const QString& grund() const { return m_grund; }

protected:
    qint64 readData(char* daten, qint64 hoechstens) override
    {
        if (!m_grund.isEmpty())
            return -1;
        // Never more than one byte past the limit is inflated.
        const qint64 n = m_quelle.read(daten, std::min(hoechstens, m_grenze - m_gelesen + 1));
        if (n <= 0)
            return -1;
        m_gelesen += n;
        if (m_gelesen > m_grenze) {
            m_grund = m_text;
            return -1;
        }
        return n;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QuaZipFile& m_quelle;
    qint64 m_grenze = 0;
    qint64 m_gelesen = 0;
    QString m_text;
    QString m_grund;
};

struct Beziehung
{
    QString typ;
    QString ziel; // path inside the package
};

QString zipFehlerText(const QString& pfad)
{
    return QStringLiteral("Die Datei %1 ist unvollständig oder kein gültiges Zip-Archiv.").arg(pfad);
}

quint64 kleinEndian(const char* p, int bytes)
{
    quint64 wert = 0;
    for (int i = bytes - 1; i >= 0; --i)
        wert = (wert << 8) | quint8(p[i]);
    return wert;
}

// The zip library finds a part by walking the central directory from its
// first entry, and reads each entry's extra field in steps of four bytes
// through the device, on for as long as the entry says, past the directory
// and the file's end too: one entry whose lengths were damaged made every
// lookup of a later part take a second. So the directory is checked once,
// in time proportional to its size, before the library sees it: every entry
// with its name, extra field and comment lies inside the directory, and
// points to a local header before it. `pfad` names the file in messages.
void zipVerzeichnisPruefen(const QString& lesePfad, const QString& pfad)
{
    QFile datei(lesePfad);
    if (!datei.open(QIODevice::ReadOnly))
        throw fehler(QStringLiteral("Die Datei %1 ist nicht lesbar: %2").arg(pfad, datei.errorString()));
    const qint64 groesse = datei.size();
    // The end record (22 bytes) with a comment of at most 64 kB.
    const qint64 hinten = std::min<qint64>(groesse, 22 + 0xFFFF);
    if (!datei.seek(groesse - hinten))
        throw fehler(zipFehlerText(pfad));
    const QByteArray ende = datei.read(hinten);
    const qsizetype e = ende.lastIndexOf(QByteArrayView("PK\x05\x06", 4));
    if (ende.size() != hinten || e < 0 || e + 22 > ende.size())
        throw fehler(zipFehlerText(pfad));
    const qint64 endePos = groesse - hinten + e;
    quint64 anzahl = kleinEndian(ende.constData() + e + 10, 2);
    quint64 laenge = kleinEndian(ende.constData() + e + 12, 4);
    quint64 anfang = kleinEndian(ende.constData() + e + 16, 4);
    qint64 vorZip = endePos; // where the directory must end
    if (anzahl == 0xFFFF || laenge == 0xFFFFFFFF || anfang == 0xFFFFFFFF) {
        // Zip64: the locator stands right before the end record.
        if (e < 20 || ende.mid(e - 20, 4) != QByteArrayView("PK\x06\x07", 4))
            throw fehler(zipFehlerText(pfad));
        const quint64 pos64 = kleinEndian(ende.constData() + e - 20 + 8, 8);
        if (pos64 > quint64(endePos - 20) || !datei.seek(qint64(pos64)))
            throw fehler(zipFehlerText(pfad));
        const QByteArray satz = datei.read(56);
        if (satz.size() != 56 || !satz.startsWith(QByteArrayView("PK\x06\x06", 4)))
            throw fehler(zipFehlerText(pfad));
        anzahl = kleinEndian(satz.constData() + 32, 8);
        laenge = kleinEndian(satz.constData() + 40, 8);
        anfang = kleinEndian(satz.constData() + 48, 8);
        vorZip = qint64(pos64);
    }
    // No workbook has a directory of 64 MB (a million entries).
    if (laenge > quint64(vorZip) || laenge > (quint64(64) << 20) || anzahl > laenge / 46)
        throw fehler(zipFehlerText(pfad));
    // Data put before the archive shifts every offset alike, as the library
    // allows.
    const qint64 cdPos = vorZip - qint64(laenge);
    if (anfang > quint64(cdPos))
        throw fehler(zipFehlerText(pfad));
    const qint64 versatz = cdPos - qint64(anfang);
    if (!datei.seek(cdPos))
        throw fehler(zipFehlerText(pfad));
    const QByteArray verzeichnis = datei.read(qint64(laenge));
    if (quint64(verzeichnis.size()) != laenge)
        throw fehler(zipFehlerText(pfad));
    const char* d = verzeichnis.constData();
    quint64 p = 0;
    for (quint64 i = 0; i < anzahl; ++i) {
        if (p + 46 > laenge || QByteArrayView(d + p, 4) != QByteArrayView("PK\x01\x02", 4))
            throw fehler(zipFehlerText(pfad));
        const quint64 eintrag = 46 + kleinEndian(d + p + 28, 2) + kleinEndian(d + p + 30, 2) + kleinEndian(d + p + 32, 2);
        const quint64 lokal = kleinEndian(d + p + 42, 4);
        if (p + eintrag > laenge || (lokal != 0xFFFFFFFF && qint64(lokal) + versatz + 30 > cdPos))
            throw fehler(zipFehlerText(pfad));
        p += eintrag;
    }
}

// One part opened for reading: the zip entry, its counter and the XML reader
// on it. Kept open while a sheet is streamed.
struct OffenerTeil
{
    explicit OffenerTeil(const QString& pfad)
        : zip(pfad)
        , datei(&zip)
    {
    }

    QuaZip zip;
    QuaZipFile datei;
    std::unique_ptr<ZaehlenderLeser> leser;
    QXmlStreamReader xml;
};

// A sheet being streamed: the row parsed last and the one before it; no row
// lies between them.
struct Blattleser : OffenerTeil
{
    using OffenerTeil::OffenerTeil;

    bool inDaten = false;
    bool ende = false;
    int vorige = 0;
    int nummer = 0;
    Tabellenzeile zeile;
};

// The shared texts of a workbook, packed: UTF-8 one after the other, with
// where each ends. A list of a million addresses holds millions of texts, and
// a QString each would take three times the room.
class Textliste
{
public:
    void reservieren(int anzahl) { m_enden.reserve(std::size_t(anzahl)); }
    void anfuegen(const QString& text)
    {
        m_daten += text.toUtf8();
        m_enden.push_back(quint32(m_daten.size()));
    }
    int anzahl() const { return int(m_enden.size()); }
    QString text(int i) const
    {
        const quint32 anfang = i == 0 ? 0 : m_enden[std::size_t(i) - 1];
        return QString::fromUtf8(m_daten.constData() + anfang, qsizetype(m_enden[std::size_t(i)] - anfang));
    }

private:
    QByteArray m_daten; // at most the 256 MB of the part that holds them
    std::vector<quint32> m_enden;
};

// Reads the file at `lesePfad` and names it `pfad`: an .xls converted to
// .xlsx is read from its converted copy, which `halter` keeps.
class XlsxMappe final : public Arbeitsmappe
{
public:
    XlsxMappe(const QString& pfad, const QString& lesePfad, std::shared_ptr<const void> halter)
        : Arbeitsmappe(pfad)
        , m_lesePfad(lesePfad)
        , m_halter(std::move(halter))
    {
        const QFileInfo info(m_lesePfad);
        m_groesse = info.size();
        m_geaendert = info.lastModified();
        zipVerzeichnisPruefen(m_lesePfad, pfad);
        QuaZip zip(m_lesePfad);
        if (!zip.open(QuaZip::mdUnzip))
            throw fehler(zipFehlerText(pfad));

        QString mappenTeil = QStringLiteral("xl/workbook.xml");
        for (const Beziehung& b : beziehungen(zip, QString())) {
            if (b.typ.endsWith(QLatin1String("/officeDocument")))
                mappenTeil = b.ziel;
        }
        const QHash<QString, Beziehung> mappenBeziehungen = beziehungen(zip, mappenTeil);
        QString textTeil, stilTeil;
        for (const Beziehung& b : mappenBeziehungen) {
            if (b.typ.endsWith(QLatin1String("/sharedStrings")))
                textTeil = b.ziel;
            else if (b.typ.endsWith(QLatin1String("/styles")))
                stilTeil = b.ziel;
        }
        mappeLesen(mappenTeil, mappenBeziehungen);
        if (!textTeil.isEmpty() && teilVorhanden(zip, textTeil))
            texteLesen(textTeil);
        if (!stilTeil.isEmpty() && teilVorhanden(zip, stilTeil))
            stileLesen(stilTeil);
        m_leser.resize(m_blaetter.size());
    }

protected:
    const Tabellenzeile* zeileLesen(int index, int zeile) override
    {
        if (zeile < 1)
            return nullptr;
        std::unique_ptr<Blattleser>& l = m_leser[std::size_t(index)];
        // Rows up to the one before the last parsed are gone: start again.
        if (!l || zeile <= l->vorige) {
            l.reset();
            l = blattOeffnen(index);
        }
        while (!l->ende && l->nummer < zeile)
            naechsteZeile(*l, index);
        return l->nummer == zeile && l->zeile.anzahl() > 0 ? &l->zeile : nullptr;
    }

private:
    static bool teilVorhanden(QuaZip& zip, const QString& teil) { return zip.setCurrentFile(teil, QuaZip::csInsensitive); }

    // Reading is refused when the file on disk is no longer the one opened.
    void unveraendertPruefen() const
    {
        const QFileInfo info(m_lesePfad);
        if (!info.isFile() || info.size() != m_groesse || info.lastModified() != m_geaendert)
            throw fehler(QStringLiteral("Die Datei %1 wurde seit dem Öffnen verändert oder entfernt. "
                                        "Bitte öffnen Sie sie erneut.")
                             .arg(pfad()));
    }

    // Opens a part for reading with its counter; `offen` holds the zip open.
    void teilOeffnen(OffenerTeil& offen, const QString& teil, bool texte) const
    {
        if (!offen.zip.isOpen() && !offen.zip.open(QuaZip::mdUnzip))
            throw fehler(zipFehlerText(pfad()));
        if (!teilVorhanden(offen.zip, teil))
            throw fehler(QStringLiteral("Der Teil %1 fehlt in der Arbeitsmappe.").arg(teil));
        if (!offen.datei.open(QIODevice::ReadOnly))
            throw fehler(QStringLiteral("Der Teil %1 der Arbeitsmappe ist nicht lesbar.").arg(teil));
        offen.leser = std::make_unique<ZaehlenderLeser>(offen.datei, teil, texte);
        if (!offen.leser->grund().isEmpty())
            throw fehler(offen.leser->grund());
        offen.xml.setDevice(offen.leser.get());
    }

    // The message for a failure while reading a part (`ort` names it): a file
    // changed on disk, a limit that ended the stream, a damaged zip entry,
    // else the failure itself.
    [[noreturn]] void teilFehler(OffenerTeil& offen, const QString& ort, const ArbeitsmappenFehler& e) const
    {
        unveraendertPruefen();
        if (offen.leser && !offen.leser->grund().isEmpty())
            throw fehler(offen.leser->grund());
        // Closing checks the checksum of an entry read to its told size: an
        // entry that claims less than it holds ends early, with a wrong sum.
        if (offen.datei.isOpen())
            offen.datei.close();
        if (offen.datei.getZipError() != UNZ_OK)
            throw fehler(ort + QStringLiteral(": Die Datei ist unvollständig oder beschädigt."));
        throw fehler(ort + QStringLiteral(": ") + QString::fromStdString(e.what()));
    }

    // Hands a whole part to `lesen`, which reads it with weiter(); a damaged
    // entry fails at its end.
    template <typename F>
    void teilLesen(const QString& teil, F&& lesen, bool texte = false)
    {
        OffenerTeil offen(m_lesePfad);
        const QString ort = QStringLiteral("Teil %1").arg(teil);
        teilOeffnen(offen, teil, texte);
        try {
            lesen(offen.xml);
        } catch (const ArbeitsmappenFehler& e) {
            teilFehler(offen, ort, e);
        }
        offen.datei.close();
        if (offen.datei.getZipError() != UNZ_OK)
            throw fehler(ort + QStringLiteral(": Die Datei ist unvollständig oder beschädigt."));
    }

    std::unique_ptr<Blattleser> blattOeffnen(int index) const
    {
        unveraendertPruefen();
        auto l = std::make_unique<Blattleser>(m_lesePfad);
        teilOeffnen(*l, m_blattTeile[std::size_t(index)], false);
        return l;
    }

    // Parses the next row of the sheet that holds an element, or marks the
    // end of its data.
    void naechsteZeile(Blattleser& l, int index)
    {
        QXmlStreamReader& xml = l.xml;
        int nr = l.nummer + 1; // the row a failure is reported at
        try {
            for (;;) {
                const auto art = weiter(xml);
                if (art == QXmlStreamReader::EndDocument
                    || (art == QXmlStreamReader::EndElement && xml.name() == u"sheetData")) {
                    l.ende = true; // the rest of the sheet holds no cells
                    return;
                }
                if (art != QXmlStreamReader::StartElement)
                    continue;
                const QStringView name = xml.name();
                if (name == u"sheetData") {
                    l.inDaten = true;
                } else if (l.inDaten && name == u"c") {
                    throw fehler(QStringLiteral("Eine Zelle steht außerhalb einer Zeile."));
                } else if (l.inDaten && name == u"row") {
                    const QStringView r = attribut(xml.attributes(), QLatin1StringView("r"));
                    nr = r.isEmpty() ? l.nummer + 1 : ganzzahl(r);
                    if (nr < 1 || nr > kMaxZeile)
                        throw fehler(QStringLiteral("Ungültige Zeilennummer %1.").arg(r));
                    // Rows are kept only as they pass: they must come in order.
                    if (nr <= l.nummer)
                        throw fehler(QStringLiteral("Die Zeile folgt auf Zeile %1; die Zeilen stehen nicht in "
                                                    "aufsteigender Folge.")
                                         .arg(l.nummer));
                    l.vorige = l.nummer;
                    l.nummer = nr;
                    l.zeile.leeren();
                    zeileFuellen(xml, l.zeile, nr);
                    return;
                }
            }
        } catch (const ArbeitsmappenFehler& e) {
            l.ende = true;
            teilFehler(l, QStringLiteral("Blatt „%1“, Zeile %2").arg(m_blaetter[std::size_t(index)].name).arg(nr), e);
        }
    }

    // Reads the cells of a row element to its end. The attributes are read
    // into locals before the cell's content: a copy of the reader's attribute
    // list kept meanwhile would make it copy them anew at every element.
    void zeileFuellen(QXmlStreamReader& xml, Tabellenzeile& zeile, int nr)
    {
        int spalte = 0;
        for (auto art = weiter(xml); art != QXmlStreamReader::EndElement; art = weiter(xml)) {
            if (art != QXmlStreamReader::StartElement)
                continue;
            if (xml.name() != u"c") {
                xml.skipCurrentElement();
                continue;
            }
            int sp = spalte + 1, zl = 0;
            Zelltyp typ = Zelltyp::Zahl;
            int stil = 0;
            {
                const auto a = xml.attributes();
                const QStringView r = attribut(a, QLatin1StringView("r"));
                if (!r.isEmpty() && !zellAdresseLesen(r, sp, zl))
                    throw fehler(QStringLiteral("Ungültige Zelladresse %1.").arg(r));
                typ = zelltyp(attribut(a, QLatin1StringView("t")));
                const QStringView s = attribut(a, QLatin1StringView("s"));
                stil = s.isEmpty() ? 0 : ganzzahl(s);
            }
            if (sp > kMaxSpalte)
                throw fehler(QStringLiteral("Zu viele Spalten in Zeile %1.").arg(nr));
            spalte = sp;
            const QVariant wert = zellwert(xml, typ, stil);
            if (wert.isValid())
                zeile.setzen(sp, wert);
        }
    }

    // The relations of a part by id ("" for the package itself), targets
    // resolved to paths inside the package; none when the part has none.
    QHash<QString, Beziehung> beziehungen(QuaZip& zip, const QString& teil)
    {
        const QFileInfo info(teil);
        const QString ordner = teil.isEmpty() || info.path() == QLatin1String(".") ? QString() : info.path() + u'/';
        const QString relTeil = ordner + QStringLiteral("_rels/") + info.fileName() + QStringLiteral(".rels");
        QHash<QString, Beziehung> ergebnis;
        if (!teilVorhanden(zip, relTeil))
            return ergebnis;
        teilLesen(relTeil, [&](QXmlStreamReader& xml) {
            for (auto art = weiter(xml); art != QXmlStreamReader::EndDocument; art = weiter(xml)) {
                if (art != QXmlStreamReader::StartElement || xml.name() != u"Relationship")
                    continue;
                const auto a = xml.attributes();
                if (attribut(a, QLatin1StringView("TargetMode")) == u"External")
                    continue;
                const QString ziel = attribut(a, QLatin1StringView("Target")).toString();
                Beziehung b{attribut(a, QLatin1StringView("Type")).toString(),
                            ziel.startsWith(u'/') ? ziel.mid(1) : QDir::cleanPath(ordner + ziel)};
                ergebnis.insert(attribut(a, QLatin1StringView("Id")).toString(), b);
            }
        });
        return ergebnis;
    }

    void mappeLesen(const QString& teil, const QHash<QString, Beziehung>& bez)
    {
        teilLesen(teil, [&](QXmlStreamReader& xml) {
            for (auto art = weiter(xml); art != QXmlStreamReader::EndDocument; art = weiter(xml)) {
                if (art != QXmlStreamReader::StartElement)
                    continue;
                const auto a = xml.attributes();
                if (xml.name() == u"workbookPr") {
                    const auto w = attribut(a, QLatin1StringView("date1904"));
                    m_system1904 = w == u"1" || w == u"true";
                } else if (xml.name() == u"sheet") {
                    QString id;
                    for (const auto& attr : a) {
                        if (attr.name() == u"id" && attr.namespaceUri().endsWith(u"/relationships"))
                            id = attr.value().toString();
                    }
                    const auto b = bez.constFind(id);
                    // Chart, dialog and macro sheets are no worksheets.
                    if (b == bez.cend() || !b->typ.endsWith(QLatin1String("/worksheet")))
                        continue;
                    Blatt blatt;
                    blatt.name = attribut(a, QLatin1StringView("name")).toString();
                    m_blaetter.push_back(std::move(blatt));
                    m_blattTeile.push_back(b->ziel);
                }
            }
        });
    }

    void texteLesen(const QString& teil)
    {
        teilLesen(teil, [&](QXmlStreamReader& xml) {
            for (auto art = weiter(xml); art != QXmlStreamReader::EndDocument; art = weiter(xml)) {
                if (art != QXmlStreamReader::StartElement)
                    continue;
                if (xml.name() == u"si") {
                    m_texte.anfuegen(textLesen(xml));
                } else if (xml.name() == u"sst") {
                    // The announced count saves regrowing; a wrong one costs nothing.
                    const int anzahl = ganzzahl(attribut(xml.attributes(), QLatin1StringView("uniqueCount")));
                    if (anzahl > 0)
                        m_texte.reservieren(std::min(anzahl, 1 << 22));
                }
            }
        }, true);
    }

    void stileLesen(const QString& teil)
    {
        QHash<int, Zahlformat> eigene;
        teilLesen(teil, [&](QXmlStreamReader& xml) {
            bool inZellformaten = false;
            for (auto art = weiter(xml); art != QXmlStreamReader::EndDocument; art = weiter(xml)) {
                if (art == QXmlStreamReader::EndElement && xml.name() == u"cellXfs")
                    inZellformaten = false;
                if (art != QXmlStreamReader::StartElement)
                    continue;
                const auto a = xml.attributes();
                if (xml.name() == u"numFmt") {
                    eigene.insert(attribut(a, QLatin1StringView("numFmtId")).toInt(),
                                  formatArt(attribut(a, QLatin1StringView("formatCode")).toString()));
                } else if (xml.name() == u"cellXfs") {
                    inZellformaten = true;
                } else if (inZellformaten && xml.name() == u"xf") {
                    const int id = attribut(a, QLatin1StringView("numFmtId")).toInt();
                    const auto e = eigene.constFind(id);
                    m_formate.push_back(e != eigene.cend() ? *e : eingebautesFormat(id));
                }
            }
        });
    }

    enum class Zelltyp { Zahl, Text, Inline, Formeltext, Wahrheitswert, Fehler, Datum };

    static Zelltyp zelltyp(QStringView t)
    {
        if (t == u"s")
            return Zelltyp::Text;
        if (t == u"inlineStr")
            return Zelltyp::Inline;
        if (t == u"str")
            return Zelltyp::Formeltext;
        if (t == u"b")
            return Zelltyp::Wahrheitswert;
        if (t == u"e")
            return Zelltyp::Fehler;
        if (t == u"d")
            return Zelltyp::Datum;
        return Zelltyp::Zahl;
    }

    // Reads a cell element to its end: the value (<v>) or inline text (<is>);
    // formulas are skipped, their last computed value counts.
    QVariant zellwert(QXmlStreamReader& xml, Zelltyp typ, int stil)
    {
        QVariant wert;
        for (auto art = weiter(xml); art != QXmlStreamReader::EndElement; art = weiter(xml)) {
            if (art != QXmlStreamReader::StartElement)
                continue;
            if (xml.name() == u"v" && typ != Zelltyp::Inline) {
                // The value's text goes into one buffer kept for all cells.
                m_wert.resize(0);
                for (art = weiter(xml); art != QXmlStreamReader::EndElement; art = weiter(xml)) {
                    if (art == QXmlStreamReader::Characters)
                        m_wert += xml.text();
                    else if (art == QXmlStreamReader::StartElement)
                        xml.skipCurrentElement();
                }
                wert = textWert(typ, stil, m_wert);
            } else if (xml.name() == u"is" && typ == Zelltyp::Inline) {
                wert = textLesen(xml);
            } else {
                xml.skipCurrentElement();
            }
        }
        return wert;
    }

    QVariant textWert(Zelltyp typ, int stil, QStringView v)
    {
        switch (typ) {
        case Zelltyp::Inline:
            break;
        case Zelltyp::Text: {
            const int i = ganzzahl(v);
            if (i < 0 || i >= m_texte.anzahl())
                throw fehler(QStringLiteral("Verweis auf fehlenden Text %1").arg(v));
            return m_texte.text(i);
        }
        case Zelltyp::Formeltext:
            return escapesAufloesen(v.toString());
        case Zelltyp::Wahrheitswert:
            return v == u"1" || v == u"true";
        case Zelltyp::Fehler:
            break;
        case Zelltyp::Datum: {
            const QString text = v.toString();
            if (v.contains(u'T')) {
                const QDateTime dt = QDateTime::fromString(text, Qt::ISODateWithMs);
                return dt.isValid() ? QVariant(dt) : QVariant(text);
            }
            const QDate d = QDate::fromString(text, Qt::ISODate);
            return d.isValid() ? QVariant(d) : QVariant(text);
        }
        case Zelltyp::Zahl: {
            if (v.trimmed().isEmpty())
                return {};
            bool ok = false;
            const double zahl = v.toDouble(&ok);
            if (!ok)
                throw fehler(QStringLiteral("Ungültige Zahl %1").arg(v));
            return zahlwert(zahl, stil);
        }
        }
        return v.toString();
    }

    QVariant zahlwert(double zahl, int stil) const
    {
        if (stil > 0 && std::size_t(stil) < m_formate.size() && m_formate[std::size_t(stil)] != Zahlformat::Zahl)
            return datumswert(zahl, m_formate[std::size_t(stil)], m_system1904);
        return zahl;
    }

    QString m_lesePfad;
    std::shared_ptr<const void> m_halter;
    qint64 m_groesse = 0;
    QDateTime m_geaendert;
    bool m_system1904 = false;
    std::vector<QString> m_blattTeile;
    Textliste m_texte;
    std::vector<Zahlformat> m_formate;
    QString m_wert;
    std::vector<std::unique_ptr<Blattleser>> m_leser;
};

} // namespace

std::unique_ptr<Arbeitsmappe> mappe::xlsxOeffnen(const QString& pfad, const QString& lesePfad,
                                                std::shared_ptr<const void> halter)
{
    return std::make_unique<XlsxMappe>(pfad, lesePfad, std::move(halter));
}

ArbeitsmappenArt arbeitsmappenArt(const QString& pfad)
{
    QFile datei(pfad);
    if (!datei.open(QIODevice::ReadOnly))
        return ArbeitsmappenArt::Keine;
    const QByteArray kopf = datei.read(8);
    if (kopf.startsWith("PK\x03\x04"))
        return ArbeitsmappenArt::Xlsx;
    if (kopf == QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8))
        return ArbeitsmappenArt::Xls;
    return ArbeitsmappenArt::Keine;
}

std::unique_ptr<Arbeitsmappe> Arbeitsmappe::oeffnen(const QString& pfad)
{
    const QFileInfo info(pfad);
    if (!info.isFile())
        throw fehler(QStringLiteral("Die Datei %1 wurde nicht gefunden.").arg(pfad));
    QFile datei(info.absoluteFilePath());
    if (!datei.open(QIODevice::ReadOnly))
        throw fehler(QStringLiteral("Die Datei %1 ist nicht lesbar: %2").arg(pfad, datei.errorString()));
    datei.close();
    switch (arbeitsmappenArt(info.absoluteFilePath())) {
    case ArbeitsmappenArt::Xlsx:
        return xlsxOeffnen(info.absoluteFilePath(), info.absoluteFilePath(), nullptr);
    case ArbeitsmappenArt::Xls:
        return xlsOeffnen(info.absoluteFilePath());
    case ArbeitsmappenArt::Keine:
        break;
    }
    throw fehler(QStringLiteral("Die Datei %1 ist keine Excel-Arbeitsmappe.").arg(pfad));
}

} // namespace zv

#include "platform/Arbeitsmappe.h"

#include <freexl.h>
#include <quazip.h>
#include <quazipfile.h>

#include <QBuffer>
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

namespace {

constexpr int kMaxSpalte = 16384;
constexpr int kMaxZeile = 1048576;

ArbeitsmappenFehler fehler(const QString& text)
{
    return ArbeitsmappenFehler(text.toStdString());
}

} // namespace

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

bool zellAdresseLesen(QStringView adresse, int& spalte, int& zeile)
{
    qsizetype i = 0;
    int s = 0;
    for (; i < adresse.size(); ++i) {
        const char16_t c = adresse[i].unicode();
        int buchstabe = 0;
        if (c >= u'A' && c <= u'Z')
            buchstabe = c - u'A' + 1;
        else if (c >= u'a' && c <= u'z')
            buchstabe = c - u'a' + 1;
        else
            break;
        s = s * 26 + buchstabe;
        if (s > kMaxSpalte)
            return false;
    }
    if (i == 0 || i == adresse.size())
        return false;
    int z = 0;
    for (; i < adresse.size(); ++i) {
        const char16_t c = adresse[i].unicode();
        if (c < u'0' || c > u'9')
            return false;
        z = z * 10 + (c - u'0');
        if (z > kMaxZeile)
            return false;
    }
    if (z < 1)
        return false;
    spalte = s;
    zeile = z;
    return true;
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

Arbeitsmappe::Blatt& Arbeitsmappe::gelesenesBlatt(int index)
{
    if (index < 0 || std::size_t(index) >= m_blaetter.size())
        throw fehler(QStringLiteral("Kein Blatt Nummer %1").arg(index + 1));
    Blatt& blatt = m_blaetter[std::size_t(index)];
    if (!blatt.gelesen) {
        // A damaged sheet is read only once; every later use fails alike.
        if (!blatt.fehler.isEmpty())
            throw fehler(blatt.fehler);
        try {
            blattLesen(index, blatt);
        } catch (const ArbeitsmappenFehler& e) {
            blatt.zeilen.clear();
            blatt.fehler = QString::fromStdString(e.what());
            throw;
        }
        blatt.gelesen = true;
    }
    return blatt;
}

const Tabellenzeile* Arbeitsmappe::zeile(int blatt, int zeile)
{
    const Blatt& b = gelesenesBlatt(blatt);
    const auto it = b.zeilen.constFind(zeile);
    return it == b.zeilen.cend() ? nullptr : &it.value();
}

QVariant Arbeitsmappe::zelle(int blatt, int zeile, int spalte)
{
    const Tabellenzeile* z = this->zeile(blatt, zeile);
    return z ? z->wert(spalte) : QVariant();
}

// ------------------------------------------------------------------ .xlsx

namespace {

// How a number cell is shown, by its number format.
enum class Zahlformat : unsigned char { Zahl, Datum, DatumZeit, Zeit };

// The kind of a format code: its first section with quoted texts, escaped
// and padding characters and bracketed parts ([Red], [$-407]) left out.
// Elapsed times ([h]:mm) are durations and stay numbers.
Zahlformat formatArt(const QString& code)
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

Zahlformat eingebautesFormat(int id)
{
    if ((id >= 14 && id <= 17) || (id >= 27 && id <= 36) || (id >= 50 && id <= 58))
        return Zahlformat::Datum;
    if ((id >= 18 && id <= 21) || id == 45 || id == 47)
        return Zahlformat::Zeit;
    if (id == 22)
        return Zahlformat::DatumZeit;
    return Zahlformat::Zahl;
}

// A serial day number as a date, date and time or time. The 1900 system
// counts the non-existent 29 February 1900, so days before it start a day
// later.
QVariant datumswert(double serie, Zahlformat art, bool system1904)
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

// The text of a string item (<si>, <is>): its <t> parts, run by run, without
// phonetic guides. Reads to the end of the current element.
QString textLesen(QXmlStreamReader& xml)
{
    QString text;
    int tiefe = 1;
    while (tiefe > 0 && !xml.atEnd()) {
        const auto art = xml.readNext();
        if (art == QXmlStreamReader::StartElement) {
            const QStringView name = xml.name();
            if (name == u"t")
                text += xml.readElementText();
            else if (name == u"rPh")
                xml.skipCurrentElement();
            else
                ++tiefe;
        } else if (art == QXmlStreamReader::EndElement) {
            --tiefe;
        }
    }
    return escapesAufloesen(text);
}

struct Beziehung
{
    QString typ;
    QString ziel; // path inside the package
};

class XlsxMappe final : public Arbeitsmappe
{
public:
    XlsxMappe(const QString& pfad, QByteArray daten)
        : Arbeitsmappe(pfad)
        , m_daten(std::move(daten))
        , m_puffer(&m_daten)
        , m_zip(&m_puffer)
    {
        if (!m_zip.open(QuaZip::mdUnzip))
            throw fehler(QStringLiteral("Kein lesbares Zip-Archiv: %1").arg(pfad));

        QString mappenTeil = QStringLiteral("xl/workbook.xml");
        for (const Beziehung& b : beziehungen(QString())) {
            if (b.typ.endsWith(QLatin1String("/officeDocument")))
                mappenTeil = b.ziel;
        }
        const QHash<QString, Beziehung> mappenBeziehungen = beziehungen(mappenTeil);
        QString textTeil, stilTeil;
        for (const Beziehung& b : mappenBeziehungen) {
            if (b.typ.endsWith(QLatin1String("/sharedStrings")))
                textTeil = b.ziel;
            else if (b.typ.endsWith(QLatin1String("/styles")))
                stilTeil = b.ziel;
        }
        mappeLesen(mappenTeil, mappenBeziehungen);
        if (!textTeil.isEmpty() && teilVorhanden(textTeil))
            texteLesen(textTeil);
        if (!stilTeil.isEmpty() && teilVorhanden(stilTeil))
            stileLesen(stilTeil);
    }

protected:
    void blattLesen(int index, Blatt& blatt) override
    {
        teilLesen(m_blattTeile[std::size_t(index)], [&](QXmlStreamReader& xml) { zellenLesen(xml, blatt); });
    }

private:
    bool teilVorhanden(const QString& teil) { return m_zip.setCurrentFile(teil, QuaZip::csInsensitive); }

    template <typename F>
    void teilLesen(const QString& teil, F&& lesen)
    {
        if (!teilVorhanden(teil))
            throw fehler(QStringLiteral("Teil %1 fehlt").arg(teil));
        QuaZipFile datei(&m_zip);
        if (!datei.open(QIODevice::ReadOnly))
            throw fehler(QStringLiteral("Teil %1 ist nicht lesbar").arg(teil));
        QXmlStreamReader xml(&datei);
        lesen(xml);
        if (xml.hasError())
            throw fehler(QStringLiteral("%1, Zeile %2: %3").arg(teil).arg(xml.lineNumber()).arg(xml.errorString()));
        datei.close();
        if (datei.getZipError() != UNZ_OK)
            throw fehler(QStringLiteral("Teil %1 ist beschädigt").arg(teil));
    }

    // The relations of a part by id ("" for the package itself), targets
    // resolved to paths inside the package; none when the part has none.
    QHash<QString, Beziehung> beziehungen(const QString& teil)
    {
        const QFileInfo info(teil);
        const QString ordner = teil.isEmpty() || info.path() == QLatin1String(".") ? QString() : info.path() + u'/';
        const QString relTeil = ordner + QStringLiteral("_rels/") + info.fileName() + QStringLiteral(".rels");
        QHash<QString, Beziehung> ergebnis;
        if (!teilVorhanden(relTeil))
            return ergebnis;
        teilLesen(relTeil, [&](QXmlStreamReader& xml) {
            while (!xml.atEnd()) {
                if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() != u"Relationship")
                    continue;
                const auto a = xml.attributes();
                if (a.value(QLatin1String("TargetMode")) == u"External")
                    continue;
                const QString ziel = a.value(QLatin1String("Target")).toString();
                Beziehung b{a.value(QLatin1String("Type")).toString(),
                            ziel.startsWith(u'/') ? ziel.mid(1) : QDir::cleanPath(ordner + ziel)};
                ergebnis.insert(a.value(QLatin1String("Id")).toString(), b);
            }
        });
        return ergebnis;
    }

    void mappeLesen(const QString& teil, const QHash<QString, Beziehung>& bez)
    {
        teilLesen(teil, [&](QXmlStreamReader& xml) {
            while (!xml.atEnd()) {
                if (xml.readNext() != QXmlStreamReader::StartElement)
                    continue;
                const auto a = xml.attributes();
                if (xml.name() == u"workbookPr") {
                    const auto w = a.value(QLatin1String("date1904"));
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
                    blatt.name = a.value(QLatin1String("name")).toString();
                    m_blaetter.push_back(std::move(blatt));
                    m_blattTeile.push_back(b->ziel);
                }
            }
        });
    }

    void texteLesen(const QString& teil)
    {
        teilLesen(teil, [&](QXmlStreamReader& xml) {
            while (!xml.atEnd()) {
                if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == u"si")
                    m_texte.push_back(textLesen(xml));
            }
        });
    }

    void stileLesen(const QString& teil)
    {
        QHash<int, Zahlformat> eigene;
        teilLesen(teil, [&](QXmlStreamReader& xml) {
            bool inZellformaten = false;
            while (!xml.atEnd()) {
                const auto art = xml.readNext();
                if (art == QXmlStreamReader::EndElement && xml.name() == u"cellXfs")
                    inZellformaten = false;
                if (art != QXmlStreamReader::StartElement)
                    continue;
                const auto a = xml.attributes();
                if (xml.name() == u"numFmt") {
                    eigene.insert(a.value(QLatin1String("numFmtId")).toInt(), formatArt(a.value(QLatin1String("formatCode")).toString()));
                } else if (xml.name() == u"cellXfs") {
                    inZellformaten = true;
                } else if (inZellformaten && xml.name() == u"xf") {
                    const int id = a.value(QLatin1String("numFmtId")).toInt();
                    const auto e = eigene.constFind(id);
                    m_formate.push_back(e != eigene.cend() ? *e : eingebautesFormat(id));
                }
            }
        });
    }

    void zellenLesen(QXmlStreamReader& xml, Blatt& blatt)
    {
        bool inDaten = false;
        int zeile = 0, spalte = 0;
        Tabellenzeile* aktuelle = nullptr;
        while (!xml.atEnd()) {
            const auto art = xml.readNext();
            if (art == QXmlStreamReader::EndElement && xml.name() == u"sheetData")
                return; // the rest of the sheet holds no cells
            if (art != QXmlStreamReader::StartElement)
                continue;
            const QStringView name = xml.name();
            if (name == u"sheetData") {
                inDaten = true;
            } else if (inDaten && name == u"row") {
                const auto r = xml.attributes().value(QLatin1String("r"));
                const int nr = r.isEmpty() ? zeile + 1 : r.toInt();
                if (nr < 1 || nr > kMaxZeile)
                    throw fehler(QStringLiteral("Ungültige Zeilennummer %1").arg(r.toString()));
                zeile = nr;
                spalte = 0;
                aktuelle = nullptr;
            } else if (inDaten && name == u"c") {
                if (zeile == 0)
                    throw fehler(QStringLiteral("Zelle außerhalb einer Zeile"));
                const auto a = xml.attributes();
                const auto r = a.value(QLatin1String("r"));
                int sp = spalte + 1, zl = 0;
                if (!r.isEmpty() && !zellAdresseLesen(r, sp, zl))
                    throw fehler(QStringLiteral("Ungültige Zelladresse %1").arg(r.toString()));
                if (sp > kMaxSpalte)
                    throw fehler(QStringLiteral("Zu viele Spalten in Zeile %1").arg(zeile));
                spalte = sp;
                const QVariant wert = zellwert(xml, a.value(QLatin1String("t")), a.value(QLatin1String("s")));
                if (wert.isValid()) {
                    if (!aktuelle)
                        aktuelle = &blatt.zeilen[zeile];
                    aktuelle->setzen(sp, wert);
                }
            }
        }
    }

    // Reads a cell element to its end: the value (<v>) or inline text (<is>);
    // formulas are skipped, their last computed value counts.
    QVariant zellwert(QXmlStreamReader& xml, QStringView typ, QStringView stil)
    {
        QString v, inline_;
        bool hatWert = false, hatText = false;
        while (!xml.atEnd()) {
            const auto art = xml.readNext();
            if (art == QXmlStreamReader::EndElement)
                break;
            if (art != QXmlStreamReader::StartElement)
                continue;
            if (xml.name() == u"v") {
                v = xml.readElementText();
                hatWert = true;
            } else if (xml.name() == u"is") {
                inline_ = textLesen(xml);
                hatText = true;
            } else {
                xml.skipCurrentElement();
            }
        }
        if (typ == u"inlineStr")
            return hatText ? QVariant(inline_) : QVariant();
        if (!hatWert)
            return {};
        if (typ == u"s") {
            bool ok = false;
            const int i = v.toInt(&ok);
            if (!ok || i < 0 || std::size_t(i) >= m_texte.size())
                throw fehler(QStringLiteral("Verweis auf fehlenden Text %1").arg(v));
            return m_texte[std::size_t(i)];
        }
        if (typ == u"str")
            return escapesAufloesen(v);
        if (typ == u"b")
            return v == u"1" || v == u"true";
        if (typ == u"e")
            return v;
        if (typ == u"d") {
            if (v.contains(u'T')) {
                const QDateTime dt = QDateTime::fromString(v, Qt::ISODateWithMs);
                return dt.isValid() ? QVariant(dt) : QVariant(v);
            }
            const QDate d = QDate::fromString(v, Qt::ISODate);
            return d.isValid() ? QVariant(d) : QVariant(v);
        }
        bool ok = false;
        const double zahl = v.toDouble(&ok);
        if (!ok)
            throw fehler(QStringLiteral("Ungültige Zahl %1").arg(v));
        if (!stil.isEmpty()) {
            const int s = stil.toInt();
            if (s > 0 && std::size_t(s) < m_formate.size() && m_formate[std::size_t(s)] != Zahlformat::Zahl)
                return datumswert(zahl, m_formate[std::size_t(s)], m_system1904);
        }
        return zahl;
    }

    QByteArray m_daten;
    QBuffer m_puffer;
    QuaZip m_zip;
    bool m_system1904 = false;
    std::vector<QString> m_blattTeile;
    std::vector<QString> m_texte;
    std::vector<Zahlformat> m_formate;
};

// ------------------------------------------------------------------- .xls

class XlsMappe final : public Arbeitsmappe
{
public:
    explicit XlsMappe(const QString& pfad)
        : Arbeitsmappe(pfad)
    {
        const int rc = freexl_open(QFile::encodeName(pfad).constData(), &m_handle.h);
        if (rc != FREEXL_OK)
            throw fehler(QStringLiteral("Keine lesbare Excel-Datei (%1)").arg(rc));
        unsigned int anzahl = 0;
        if (freexl_get_info(m_handle, FREEXL_BIFF_SHEET_COUNT, &anzahl) != FREEXL_OK)
            throw fehler(QStringLiteral("Blätter nicht lesbar"));
        for (unsigned int i = 0; i < anzahl && i <= 0xFFFF; ++i) {
            const char* name = nullptr;
            if (freexl_get_worksheet_name(m_handle, static_cast<unsigned short>(i), &name) != FREEXL_OK)
                throw fehler(QStringLiteral("Blattname %1 nicht lesbar").arg(i + 1));
            Blatt blatt;
            blatt.name = QString::fromUtf8(name);
            m_blaetter.push_back(std::move(blatt));
        }
    }

protected:
    void blattLesen(int index, Blatt& blatt) override
    {
        unsigned int zeilen = 0;
        unsigned short spalten = 0;
        if (freexl_select_active_worksheet(m_handle, static_cast<unsigned short>(index)) != FREEXL_OK
            || freexl_worksheet_dimensions(m_handle, &zeilen, &spalten) != FREEXL_OK)
            throw fehler(QStringLiteral("Blatt %1 nicht lesbar").arg(blatt.name));
        for (unsigned int z = 0; z < zeilen; ++z) {
            Tabellenzeile* aktuelle = nullptr;
            for (unsigned short s = 0; s < spalten; ++s) {
                FreeXL_CellValue zelle;
                if (freexl_get_cell_value(m_handle, z, s, &zelle) != FREEXL_OK)
                    continue;
                const QVariant wert = zellwert(zelle);
                if (!wert.isValid())
                    continue;
                if (!aktuelle)
                    aktuelle = &blatt.zeilen[int(z) + 1];
                aktuelle->setzen(int(s) + 1, wert);
            }
        }
    }

private:
    static QVariant zellwert(const FreeXL_CellValue& zelle)
    {
        switch (zelle.type) {
        case FREEXL_CELL_INT:
            return double(zelle.value.int_value);
        case FREEXL_CELL_DOUBLE:
            return zelle.value.double_value;
        case FREEXL_CELL_TEXT:
        case FREEXL_CELL_SST_TEXT:
            return QString::fromUtf8(zelle.value.text_value);
        case FREEXL_CELL_DATE:
            return QDate::fromString(QString::fromLatin1(zelle.value.text_value), Qt::ISODate);
        case FREEXL_CELL_DATETIME:
            return QDateTime::fromString(QString::fromLatin1(zelle.value.text_value), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        case FREEXL_CELL_TIME:
            return QTime::fromString(QString::fromLatin1(zelle.value.text_value), QStringLiteral("HH:mm:ss"));
        default:
            return {};
        }
    }

    // Closed even when opening failed, as the library asks.
    struct Handle
    {
        const void* h = nullptr;
        Handle() = default;
        Handle(const Handle&) = delete;
        Handle& operator=(const Handle&) = delete;
        ~Handle()
        {
            if (h)
                freexl_close(h);
        }
        operator const void*() const { return h; }
    } m_handle;
};

} // namespace

std::unique_ptr<Arbeitsmappe> Arbeitsmappe::oeffnen(const QString& pfad)
{
    const QFileInfo info(pfad);
    if (!info.isFile())
        throw fehler(QStringLiteral("Datei %1 nicht gefunden").arg(pfad));
    QFile datei(info.absoluteFilePath());
    if (!datei.open(QIODevice::ReadOnly))
        throw fehler(QStringLiteral("Datei %1 nicht lesbar: %2").arg(pfad, datei.errorString()));
    const QByteArray kopf = datei.peek(8);
    if (kopf.startsWith("PK\x03\x04"))
        return std::make_unique<XlsxMappe>(info.absoluteFilePath(), datei.readAll());
    if (kopf == QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8)) {
        datei.close();
        return std::make_unique<XlsMappe>(info.absoluteFilePath());
    }
    throw fehler(QStringLiteral("%1 ist keine Excel-Arbeitsmappe").arg(pfad));
}

} // namespace zv

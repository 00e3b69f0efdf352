#include "Records.h"

#include <iconv.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <fstream>

namespace xls {

namespace {

constexpr std::uint32_t kKettenende = 0xFFFFFFFE;
constexpr std::uint32_t kFrei = 0xFFFFFFFF;
// No .xls comes near this; a larger file is not read into memory.
constexpr std::uint64_t kHoechstGroesse = std::uint64_t(1) << 30;

const char* const kBeschaedigt = "Die Datei ist beschädigt.";

std::uint16_t u16(const std::uint8_t* p)
{
    return std::uint16_t(p[0] | (p[1] << 8));
}

std::uint32_t u32(const std::uint8_t* p)
{
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[3]) << 24);
}

void utf8Anfuegen(std::string& aus, std::uint32_t c)
{
    if (c < 0x80) {
        aus += char(c);
    } else if (c < 0x800) {
        aus += char(0xC0 | (c >> 6));
        aus += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        aus += char(0xE0 | (c >> 12));
        aus += char(0x80 | ((c >> 6) & 0x3F));
        aus += char(0x80 | (c & 0x3F));
    } else {
        aus += char(0xF0 | (c >> 18));
        aus += char(0x80 | ((c >> 12) & 0x3F));
        aus += char(0x80 | ((c >> 6) & 0x3F));
        aus += char(0x80 | (c & 0x3F));
    }
}

// UTF-16 code units as UTF-8; a lone surrogate becomes U+FFFD.
std::string utf16NachUtf8(const std::vector<std::uint16_t>& einheiten)
{
    std::string aus;
    aus.reserve(einheiten.size());
    for (std::size_t i = 0; i < einheiten.size(); ++i) {
        const std::uint32_t c = einheiten[i];
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < einheiten.size() && einheiten[i + 1] >= 0xDC00
            && einheiten[i + 1] < 0xE000) {
            utf8Anfuegen(aus, 0x10000 + ((c - 0xD800) << 10) + (einheiten[i + 1] - 0xDC00));
            ++i;
        } else if (c >= 0xD800 && c < 0xE000) {
            utf8Anfuegen(aus, 0xFFFD);
        } else {
            utf8Anfuegen(aus, c);
        }
    }
    return aus;
}

// Bytes of a BIFF5 text in the workbook's code page as UTF-8; false when they
// cannot be converted.
bool codepageNachUtf8(const std::uint8_t* p, std::size_t n, std::uint16_t codepage, std::string& aus)
{
    bool ascii = true;
    for (std::size_t i = 0; i < n; ++i)
        ascii = ascii && p[i] < 0x80;
    if (ascii) {
        aus.assign(reinterpret_cast<const char*>(p), n);
        return true;
    }
    // 1200 is UTF-16, 0x8000 Mac Roman, 0x8001 the Windows code page.
    std::string name = codepage == 0x8000 ? "MACINTOSH" : "CP" + std::to_string(codepage == 0x8001 ? 1252 : codepage);
    iconv_t cd = iconv_open("UTF-8", name.c_str());
    if (cd == iconv_t(-1))
        return false;
    std::string ergebnis(n * 4, '\0');
    char* ein = const_cast<char*>(reinterpret_cast<const char*>(p));
    std::size_t einRest = n;
    char* ziel = ergebnis.data();
    std::size_t zielRest = ergebnis.size();
    const std::size_t rc = iconv(cd, &ein, &einRest, &ziel, &zielRest);
    iconv_close(cd);
    if (rc == std::size_t(-1) || einRest != 0)
        return false;
    ergebnis.resize(ergebnis.size() - zielRest);
    aus = std::move(ergebnis);
    return true;
}

// ---------------------------------------------------------- compound file

class Verbunddatei
{
public:
    bool lesen(const char* pfad, std::string& grund)
    {
        std::ifstream datei(pfad, std::ios::binary);
        if (!datei) {
            grund = "Die Datei wurde nicht gefunden oder ist nicht lesbar.";
            return false;
        }
        datei.seekg(0, std::ios::end);
        const std::streamoff groesse = datei.tellg();
        if (groesse < 512 || std::uint64_t(groesse) > kHoechstGroesse) {
            grund = groesse < 512 ? "Die Datei ist unvollständig." : "Die Datei ist für eine Excel-Datei zu groß.";
            return false;
        }
        m_daten.resize(std::size_t(groesse));
        datei.seekg(0);
        if (!datei.read(reinterpret_cast<char*>(m_daten.data()), groesse)) {
            grund = "Die Datei ist nicht lesbar.";
            return false;
        }
        const std::uint8_t* k = m_daten.data();
        static const std::uint8_t kKennung[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
        const unsigned verschiebung = u16(k + 0x1E);
        if (std::memcmp(k, kKennung, 8) != 0 || (verschiebung != 9 && verschiebung != 12) || u16(k + 0x20) != 6) {
            grund = "Die Datei ist keine Excel-Datei im alten Format (.xls) oder ihr Kopf ist beschädigt.";
            return false;
        }
        m_sektor = std::size_t(1) << verschiebung;
        m_version3 = u16(k + 0x1A) == 3;
        // The sectors after the header, which takes the first sector's room;
        // a last one cut short counts.
        const std::size_t nachKopf = m_daten.size() > m_sektor ? m_daten.size() - m_sektor : 0;
        m_sektoren = std::uint32_t((nachKopf + m_sektor - 1) / m_sektor);
        if (!fatLesen())
            return fehler(grund);
        std::vector<std::uint8_t> verzeichnis;
        if (!ketteLesen(u32(k + 0x30), m_fat, verzeichnis))
            return fehler(grund);
        m_verzeichnis = std::move(verzeichnis);
        if (m_verzeichnis.size() < 128 || m_verzeichnis[0x42] != 5)
            return fehler(grund);
        m_miniGrenze = u32(k + 0x38);
        const std::uint32_t miniFatAnfang = u32(k + 0x3C);
        if (miniFatAnfang != kKettenende && miniFatAnfang != kFrei) {
            std::vector<std::uint8_t> miniFat;
            if (!ketteLesen(miniFatAnfang, m_fat, miniFat))
                return fehler(grund);
            for (std::size_t i = 0; i + 4 <= miniFat.size(); i += 4)
                m_miniFat.push_back(u32(miniFat.data() + i));
            if (!ketteLesen(u32(m_verzeichnis.data() + 0x74), m_fat, m_miniStrom))
                return fehler(grund);
        }
        return true;
    }

    // The stream named `name` (ASCII, letter case ignored) among the
    // children of the root; false when there is none or it is damaged.
    bool stromLesen(const char* name, std::vector<std::uint8_t>& strom, bool& gefunden, std::string& grund) const
    {
        gefunden = false;
        const std::size_t eintraege = m_verzeichnis.size() / 128;
        std::vector<bool> gesehen(eintraege);
        std::vector<std::uint32_t> offen{u32(m_verzeichnis.data() + 0x4C)};
        while (!offen.empty()) {
            const std::uint32_t id = offen.back();
            offen.pop_back();
            if (id >= eintraege || gesehen[id])
                continue;
            gesehen[id] = true;
            const std::uint8_t* e = m_verzeichnis.data() + std::size_t(id) * 128;
            offen.push_back(u32(e + 0x44));
            offen.push_back(u32(e + 0x48));
            if (e[0x42] != 2 || !nameGleich(e, name))
                continue;
            gefunden = true;
            std::uint64_t groesse = u32(e + 0x78);
            if (!m_version3)
                groesse |= std::uint64_t(u32(e + 0x7C)) << 32;
            const std::uint32_t anfang = u32(e + 0x74);
            const bool ok = groesse < m_miniGrenze ? miniKetteLesen(anfang, strom) : ketteLesen(anfang, m_fat, strom);
            if (!ok || groesse > strom.size())
                return fehler(grund);
            strom.resize(std::size_t(groesse));
            return true;
        }
        return false;
    }

private:
    static bool fehler(std::string& grund)
    {
        grund = "Die Datei ist beschädigt: ihr Inhaltsverzeichnis ist fehlerhaft.";
        return false;
    }

    static bool nameGleich(const std::uint8_t* eintrag, const char* name)
    {
        const std::size_t laenge = std::strlen(name);
        if (u16(eintrag + 0x40) != (laenge + 1) * 2)
            return false;
        for (std::size_t i = 0; i < laenge; ++i) {
            const std::uint16_t c = u16(eintrag + 2 * i);
            if (c >= 0x80 || std::tolower(c) != std::tolower(static_cast<unsigned char>(name[i])))
                return false;
        }
        return true;
    }

    const std::uint8_t* sektor(std::uint32_t nr) const { return m_daten.data() + (std::size_t(nr) + 1) * m_sektor; }
    std::size_t sektorLaenge(std::uint32_t nr) const
    {
        return std::min(m_sektor, m_daten.size() - (std::size_t(nr) + 1) * m_sektor);
    }

    bool fatLesen()
    {
        std::vector<std::uint32_t> fatSektoren;
        const std::uint8_t* k = m_daten.data();
        for (int i = 0; i < 109; ++i) {
            const std::uint32_t s = u32(k + 0x4C + 4 * i);
            if (s == kFrei)
                break;
            fatSektoren.push_back(s);
        }
        std::uint32_t difat = u32(k + 0x44);
        for (std::uint32_t n = 0; difat != kKettenende && difat != kFrei; ++n) {
            if (difat >= m_sektoren || n >= m_sektoren || sektorLaenge(difat) < m_sektor)
                return false;
            const std::uint8_t* d = sektor(difat);
            for (std::size_t i = 0; i + 1 < m_sektor / 4; ++i) {
                const std::uint32_t s = u32(d + 4 * i);
                if (s != kFrei)
                    fatSektoren.push_back(s);
            }
            difat = u32(d + m_sektor - 4);
        }
        if (fatSektoren.size() > m_sektoren)
            return false;
        for (const std::uint32_t s : fatSektoren) {
            if (s >= m_sektoren || sektorLaenge(s) < m_sektor)
                return false;
            for (std::size_t i = 0; i < m_sektor / 4; ++i)
                m_fat.push_back(u32(sektor(s) + 4 * i));
        }
        return true;
    }

    bool ketteLesen(std::uint32_t anfang, const std::vector<std::uint32_t>& fat, std::vector<std::uint8_t>& aus) const
    {
        aus.clear();
        std::uint32_t n = 0;
        for (std::uint32_t s = anfang; s != kKettenende; s = fat[s]) {
            if (s >= fat.size() || s >= m_sektoren || ++n > m_sektoren)
                return false;
            const std::uint8_t* p = sektor(s);
            aus.insert(aus.end(), p, p + sektorLaenge(s));
            aus.resize(std::size_t(n) * m_sektor);
        }
        return true;
    }

    bool miniKetteLesen(std::uint32_t anfang, std::vector<std::uint8_t>& aus) const
    {
        aus.clear();
        const std::size_t miniSektoren = m_miniStrom.size() / 64;
        std::size_t n = 0;
        for (std::uint32_t s = anfang; s != kKettenende; s = m_miniFat[s]) {
            if (s >= m_miniFat.size() || s >= miniSektoren || ++n > miniSektoren)
                return false;
            const std::uint8_t* p = m_miniStrom.data() + std::size_t(s) * 64;
            aus.insert(aus.end(), p, p + 64);
        }
        return true;
    }

    std::vector<std::uint8_t> m_daten;
    std::size_t m_sektor = 512;
    bool m_version3 = true;
    std::uint32_t m_sektoren = 0;
    std::vector<std::uint32_t> m_fat;
    std::vector<std::uint8_t> m_verzeichnis;
    std::uint32_t m_miniGrenze = 4096;
    std::vector<std::uint32_t> m_miniFat;
    std::vector<std::uint8_t> m_miniStrom;
};

// ----------------------------------------------------------------- records

struct Datensatz
{
    std::uint16_t typ = 0;
    const std::uint8_t* daten = nullptr;
    std::size_t laenge = 0;
};

// The records of the stream from a position on.
class Leser
{
public:
    Leser(const std::vector<std::uint8_t>& strom, std::size_t position)
        : m_strom(strom)
        , m_pos(position)
    {
    }

    // False at the end; `kaputt` when a record runs past it.
    bool naechster(Datensatz& d)
    {
        if (m_pos + 4 > m_strom.size()) {
            m_kaputt = m_pos != m_strom.size();
            return false;
        }
        d.typ = u16(m_strom.data() + m_pos);
        d.laenge = u16(m_strom.data() + m_pos + 2);
        if (m_pos + 4 + d.laenge > m_strom.size()) {
            m_kaputt = true;
            return false;
        }
        d.daten = m_strom.data() + m_pos + 4;
        m_pos += 4 + d.laenge;
        return true;
    }

    // The type of the next record without reading it; 0 at the end.
    std::uint16_t naechsterTyp() const { return m_pos + 4 <= m_strom.size() ? u16(m_strom.data() + m_pos) : 0; }

    bool kaputt() const { return m_kaputt; }

private:
    const std::vector<std::uint8_t>& m_strom;
    std::size_t m_pos;
    bool m_kaputt = false;
};

enum : std::uint16_t {
    kFormel = 0x0006,
    kEnde = 0x000A,
    kDatumsart = 0x0022,
    kKennwort = 0x002F,
    kFortsetzung = 0x003C,
    kCodepage = 0x0042,
    kBlattEintrag = 0x0085,
    kMehrereRk = 0x00BD,
    kRichText = 0x00D6,
    kStil = 0x00E0,
    kTextVerweis = 0x00FD,
    kZahl = 0x0203,
    kText = 0x0204,
    kWahrOderFehler = 0x0205,
    kFormelText = 0x0207,
    kMatrix = 0x0221,
    kTabelle = 0x0236,
    kRk = 0x027E,
    kFormat = 0x041E,
    kGeteilteFormel = 0x04BC,
    kAnfang = 0x0809,
};

double rkWert(std::uint32_t rk)
{
    double wert = 0;
    if (rk & 2) {
        wert = double(std::int32_t(rk) >> 2);
    } else {
        const std::uint64_t bits = std::uint64_t(rk & 0xFFFFFFFC) << 32;
        std::memcpy(&wert, &bits, sizeof wert);
    }
    return rk & 1 ? wert / 100 : wert;
}

double doppelt(const std::uint8_t* p)
{
    std::uint64_t bits = 0;
    for (int i = 7; i >= 0; --i)
        bits = (bits << 8) | p[i];
    double wert = 0;
    std::memcpy(&wert, &bits, sizeof wert);
    return wert;
}

const char* fehlerwertText(std::uint8_t code)
{
    switch (code) {
    case 0x00:
        return "#NULL!";
    case 0x07:
        return "#DIV/0!";
    case 0x0F:
        return "#VALUE!";
    case 0x17:
        return "#REF!";
    case 0x1D:
        return "#NAME?";
    case 0x24:
        return "#NUM!";
    case 0x2A:
        return "#N/A";
    default:
        return nullptr;
    }
}

void fehlerwertSetzen(Zelle& z, std::uint8_t code)
{
    if (const char* text = fehlerwertText(code)) {
        z.art = Zelle::Art::Fehlerwert;
        z.text = text;
    } else {
        z.art = Zelle::Art::Unlesbar;
        z.text = "unbekannter Fehlerwert";
    }
}

// A BIFF8 text of `zeichen` characters from `p` on, the flags byte first,
// continued in CONTINUE records (each starting with a flags byte of its own)
// while `fortsetzung` gives them. False when it runs past its records.
bool biff8Text(const std::uint8_t* p, std::size_t rest, std::size_t zeichen,
               const std::function<bool(Datensatz&)>& fortsetzung, std::string& aus)
{
    std::vector<std::uint16_t> einheiten;
    einheiten.reserve(zeichen);
    if (rest < 1)
        return false;
    std::uint8_t flags = p[0];
    // Rich text runs and phonetic data follow the characters; their counts
    // stand before them.
    std::size_t kopf = 1 + ((flags & 0x08) ? 2 : 0) + ((flags & 0x04) ? 4 : 0);
    if (rest < kopf)
        return false;
    p += kopf;
    rest -= kopf;
    while (einheiten.size() < zeichen) {
        const std::size_t breite = (flags & 0x01) ? 2 : 1;
        while (einheiten.size() < zeichen && rest >= breite) {
            einheiten.push_back(breite == 2 ? u16(p) : p[0]);
            p += breite;
            rest -= breite;
        }
        if (einheiten.size() == zeichen)
            break;
        Datensatz weiter;
        if (rest != 0 || !fortsetzung(weiter) || weiter.laenge < 1)
            return false;
        flags = weiter.daten[0];
        p = weiter.daten + 1;
        rest = weiter.laenge - 1;
    }
    aus = utf16NachUtf8(einheiten);
    return true;
}

bool globaleLesen(Mappe& mappe, std::string& grund)
{
    Leser leser(mappe.strom, 0);
    Datensatz d;
    if (!leser.naechster(d) || d.typ != kAnfang || d.laenge < 4) {
        grund = "Die Datei enthält keine lesbare Excel-Arbeitsmappe.";
        return false;
    }
    const std::uint16_t version = u16(d.daten);
    if (version != 0x0600 && version != 0x0500) {
        grund = "Die Datei ist in einem Excel-Format, das nicht gelesen werden kann.";
        return false;
    }
    mappe.biff = version == 0x0600 ? 8 : 5;
    while (leser.naechster(d)) {
        switch (d.typ) {
        case kEnde:
            return true;
        case kKennwort:
            grund = "Die Datei ist mit einem Kennwort geschützt.";
            return false;
        case kDatumsart:
            mappe.system1904 = d.laenge >= 2 && u16(d.daten) == 1;
            break;
        case kCodepage:
            if (d.laenge >= 2)
                mappe.codepage = u16(d.daten);
            break;
        case kBlattEintrag:
            if (d.laenge >= 6) {
                const Blatt blatt{u32(d.daten), d.daten[5] == 0};
                mappe.alleBlaetter.push_back(blatt);
                if (blatt.arbeitsblatt)
                    mappe.arbeitsblaetter.push_back(blatt);
            }
            break;
        case kStil:
            if (d.laenge >= 4)
                mappe.stilFormate.push_back(u16(d.daten + 2));
            break;
        case kFormat: {
            // A code that cannot be read counts as none: the cell is a number.
            std::string code;
            if (mappe.biff == 8 && d.laenge >= 5)
                biff8Text(d.daten + 4, d.laenge - 4, u16(d.daten + 2), [](Datensatz&) { return false; }, code);
            else if (mappe.biff == 5 && d.laenge >= 3 && std::size_t(d.daten[2]) + 3 <= d.laenge)
                code.assign(reinterpret_cast<const char*>(d.daten + 3), d.daten[2]);
            mappe.formate.emplace_back(u16(d.daten), code);
            break;
        }
        default:
            break;
        }
    }
    grund = kBeschaedigt;
    return false;
}

} // namespace

bool mappeLesen(const char* pfad, Mappe& mappe, std::string& grund)
{
    Verbunddatei datei;
    if (!datei.lesen(pfad, grund))
        return false;
    // "Workbook" holds BIFF8, "Book" BIFF5.
    bool gefunden = false;
    bool gelesen = datei.stromLesen("Workbook", mappe.strom, gefunden, grund);
    if (!gelesen && !gefunden)
        gelesen = datei.stromLesen("Book", mappe.strom, gefunden, grund);
    if (!gelesen) {
        if (!gefunden)
            grund = "Die Datei enthält keine Excel-Arbeitsmappe.";
        return false;
    }
    return globaleLesen(mappe, grund);
}

bool zellenLesen(const Mappe& mappe, const Blatt& blatt, const std::function<void(const Zelle&)>& zelle,
                 std::string& grund)
{
    grund = kBeschaedigt;
    Leser leser(mappe.strom, blatt.position);
    Datensatz d;
    if (!leser.naechster(d) || d.typ != kAnfang)
        return false;
    const auto fortsetzung = [&](Datensatz& weiter) {
        return leser.naechsterTyp() == kFortsetzung && leser.naechster(weiter);
    };
    int tiefe = 1;
    while (tiefe > 0 && leser.naechster(d)) {
        if (d.typ == kAnfang) {
            ++tiefe; // an embedded chart, up to its end
            continue;
        }
        if (d.typ == kEnde) {
            --tiefe;
            continue;
        }
        if (tiefe > 1)
            continue;
        Zelle z;
        if (d.laenge >= 6) {
            z.zeile = u16(d.daten);
            z.spalte = u16(d.daten + 2);
            z.stil = u16(d.daten + 4);
        }
        switch (d.typ) {
        case kZahl:
            if (d.laenge < 14)
                return false;
            z.zahl = doppelt(d.daten + 6);
            break;
        case kRk:
            if (d.laenge < 10)
                return false;
            z.zahl = rkWert(u32(d.daten + 6));
            break;
        case kMehrereRk: {
            if (d.laenge < 6 || (d.laenge - 6) % 6 != 0)
                return false;
            for (std::size_t i = 0; i < (d.laenge - 6) / 6; ++i) {
                z.spalte = std::uint16_t(u16(d.daten + 2) + i);
                z.stil = u16(d.daten + 4 + 6 * i);
                z.zahl = rkWert(u32(d.daten + 6 + 6 * i));
                zelle(z);
            }
            continue;
        }
        case kWahrOderFehler:
            if (d.laenge < 8)
                return false;
            if (d.daten[7] == 0) {
                z.art = Zelle::Art::Wahrheitswert;
                z.zahl = d.daten[6];
            } else {
                fehlerwertSetzen(z, d.daten[6]);
            }
            break;
        case kTextVerweis:
        case kText:
        case kRichText:
            if (d.laenge < 6)
                return false;
            z.art = Zelle::Art::Text;
            break;
        case kFormel: {
            if (d.laenge < 20)
                return false;
            const std::uint8_t* e = d.daten + 6;
            // A writer that computes nothing asks for it at opening; what it
            // stored in place of the result is not what the sheet shows.
            if (u16(d.daten + 14) & 0x0002) {
                z.art = Zelle::Art::Unlesbar;
                z.text = "Formel, die erst beim Öffnen berechnet wird";
                break;
            }
            if (u16(e + 6) != 0xFFFF) {
                z.zahl = doppelt(e);
                break;
            }
            switch (e[0]) {
            case 0: { // the text follows in a record of its own
                while (leser.naechsterTyp() == kMatrix || leser.naechsterTyp() == kGeteilteFormel
                       || leser.naechsterTyp() == kTabelle)
                    leser.naechster(d);
                Datensatz text;
                z.art = Zelle::Art::Unlesbar;
                z.text = "Formel, deren Text fehlt";
                if (leser.naechsterTyp() != kFormelText || !leser.naechster(text))
                    break;
                z.text = "Formel, deren Text nicht lesbar ist";
                if (text.laenge < 2)
                    break;
                const std::size_t zeichen = u16(text.daten);
                std::string wert;
                const bool ok = mappe.biff == 8
                                    ? biff8Text(text.daten + 2, text.laenge - 2, zeichen, fortsetzung, wert)
                                    : zeichen + 2 <= text.laenge
                                          && codepageNachUtf8(text.daten + 2, zeichen, mappe.codepage, wert);
                if (ok) {
                    z.art = Zelle::Art::Formeltext;
                    z.text = std::move(wert);
                }
                break;
            }
            case 1:
                z.art = Zelle::Art::Wahrheitswert;
                z.zahl = e[2];
                break;
            case 2:
                fehlerwertSetzen(z, e[2]);
                break;
            case 3:
                // An empty text; writers that compute nothing store this too,
                // so it cannot be told from a formula never computed.
                z.art = Zelle::Art::Unlesbar;
                z.text = "Formel ohne gespeichertes Ergebnis";
                break;
            default:
                z.art = Zelle::Art::Unlesbar;
                z.text = "Formel mit unbekannter Art von Ergebnis";
                break;
            }
            break;
        }
        default:
            continue;
        }
        if (z.art == Zelle::Art::Zahl && !std::isfinite(z.zahl)) {
            z.art = Zelle::Art::Unlesbar;
            z.text = "ungültige Zahl";
        }
        zelle(z);
    }
    return tiefe == 0 && !leser.kaputt();
}

} // namespace xls

#include "addresses/ImportText.h"

#include "database/Zeichen.h"
#include "platform/IniDatei.h"

#include <QHash>
#include <QStringEncoder>

#include <array>

namespace zv {

namespace {

constexpr qsizetype kBlock = 64 * 1024;

// The upper half of the DOS code page 850.
constexpr std::array<char16_t, 128> kCp850High = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC,
    0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6, 0x00DC, 0x00F8,
    0x00A3, 0x00D8, 0x00D7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x00AE,
    0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x00C1, 0x00C2, 0x00C0,
    0x00A9, 0x2563, 0x2551, 0x2557, 0x255D, 0x00A2, 0x00A5, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C,
    0x00E3, 0x00C3, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x00A4, 0x00F0, 0x00D0, 0x00CA, 0x00CB,
    0x00C8, 0x0131, 0x00CD, 0x00CE, 0x00CF, 0x2518, 0x250C, 0x2588, 0x2584, 0x00A6, 0x00CC, 0x2580, 0x00D3, 0x00DF,
    0x00D4, 0x00D2, 0x00F5, 0x00D5, 0x00B5, 0x00FE, 0x00DE, 0x00DA, 0x00DB, 0x00D9, 0x00FD, 0x00DD, 0x00AF, 0x00B4,
    0x00AD, 0x00B1, 0x2017, 0x00BE, 0x00B6, 0x00A7, 0x00F7, 0x00B8, 0x00B0, 0x00A8, 0x00B7, 0x00B9, 0x00B3, 0x00B2,
    0x25A0, 0x00A0,
};

bool folgeByte(unsigned char b, unsigned char von = 0x80, unsigned char bis = 0xBF)
{
    return b >= von && b <= bis;
}

[[noreturn]] void nichtSpeicherbar(QChar c)
{
    throw ImportFehler(QStringLiteral("Das Zeichen „%1“ kann in der Kodierung der Datei nicht gespeichert werden.")
                           .arg(characterName(c.unicode())));
}

} // namespace

ImportTextLeser::ImportTextLeser(const QString& pfad, bool umlauteUebersetzen)
    : m_datei(pfad)
    , m_umlaute(umlauteUebersetzen)
{
    if (!m_datei.open(QIODevice::ReadOnly))
        throw ImportFehler(QStringLiteral("Fehler beim Lesen der Datei ") + pfad);
    m_groesse = m_datei.size();
    bomLesen();
}

void ImportTextLeser::bomLesen()
{
    vorrat(3);
    const auto b = [this](int i) { return static_cast<unsigned char>(m_puffer[m_pos + i]); };
    const qsizetype n = m_puffer.size() - m_pos;
    if (n >= 3 && b(0) == 0xEF && b(1) == 0xBB && b(2) == 0xBF) {
        m_kodierung = TextKodierung::Utf8;
        m_pos += 3;
    } else if (n >= 2 && b(0) == 0xFF && b(1) == 0xFE) {
        m_kodierung = TextKodierung::Utf16LE;
        m_pos += 2;
    } else if (n >= 2 && b(0) == 0xFE && b(1) == 0xFF) {
        m_kodierung = TextKodierung::Utf16BE;
        m_pos += 2;
    } else {
        return;
    }
    m_bom = true;
}

bool ImportTextLeser::vorrat(qsizetype n)
{
    while (m_puffer.size() - m_pos < n && !m_dateiEnde) {
        m_puffer.remove(0, m_pos);
        m_pos = 0;
        const qsizetype alt = m_puffer.size();
        m_puffer.resize(alt + kBlock);
        const qint64 gelesen = m_datei.read(m_puffer.data() + alt, kBlock);
        m_puffer.resize(alt + std::max<qint64>(gelesen, 0));
        if (gelesen <= 0)
            m_dateiEnde = true;
        else
            m_dateiPos += gelesen;
    }
    return m_puffer.size() - m_pos >= n;
}

bool ImportTextLeser::gueltigesUtf8(qsizetype& laenge, char32_t& c)
{
    vorrat(4);
    const qsizetype da = m_puffer.size() - m_pos;
    const auto b = [this](int i) { return static_cast<unsigned char>(m_puffer[m_pos + i]); };
    const unsigned char b0 = b(0);
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        if (da < 2 || !folgeByte(b(1)))
            return false;
        laenge = 2;
        c = char32_t(b0 & 0x1F) << 6 | (b(1) & 0x3F);
        return true;
    }
    if (b0 >= 0xE0 && b0 <= 0xEF) {
        const unsigned char von = b0 == 0xE0 ? 0xA0 : 0x80;
        const unsigned char bis = b0 == 0xED ? 0x9F : 0xBF;
        if (da < 3 || !folgeByte(b(1), von, bis) || !folgeByte(b(2)))
            return false;
        laenge = 3;
        c = char32_t(b0 & 0x0F) << 12 | char32_t(b(1) & 0x3F) << 6 | (b(2) & 0x3F);
        return true;
    }
    if (b0 >= 0xF0 && b0 <= 0xF4) {
        const unsigned char von = b0 == 0xF0 ? 0x90 : 0x80;
        const unsigned char bis = b0 == 0xF4 ? 0x8F : 0xBF;
        if (da < 4 || !folgeByte(b(1), von, bis) || !folgeByte(b(2)) || !folgeByte(b(3)))
            return false;
        laenge = 4;
        c = char32_t(b0 & 0x07) << 18 | char32_t(b(1) & 0x3F) << 12 | char32_t(b(2) & 0x3F) << 6 | (b(3) & 0x3F);
        return true;
    }
    return false;
}

void ImportTextLeser::kodierungsFehler()
{
    throw ImportFehler(QStringLiteral("Zeile %1: die Datei ist als UTF-8 gespeichert, enthält hier aber Zeichen einer "
                                      "anderen Kodierung. Bitte speichern Sie die Datei einheitlich in einer Kodierung.")
                           .arg(m_zeile));
}

bool ImportTextLeser::zeichen(char32_t& c)
{
    if (m_hatVorschau) {
        m_hatVorschau = false;
        c = m_vorschau;
        return true;
    }
    if (m_kodierung == TextKodierung::Utf16LE || m_kodierung == TextKodierung::Utf16BE) {
        const bool le = m_kodierung == TextKodierung::Utf16LE;
        const auto einheit = [this, le](qsizetype at) {
            const auto lo = static_cast<unsigned char>(m_puffer[at + (le ? 0 : 1)]);
            const auto hi = static_cast<unsigned char>(m_puffer[at + (le ? 1 : 0)]);
            return char16_t(hi << 8 | lo);
        };
        if (!vorrat(2))
            return false; // a lone last byte is no character
        const char16_t u = einheit(m_pos);
        m_pos += 2;
        c = u;
        if (QChar::isHighSurrogate(u) && vorrat(2) && QChar::isLowSurrogate(einheit(m_pos))) {
            c = QChar::surrogateToUcs4(u, einheit(m_pos));
            m_pos += 2;
        }
    } else {
        if (!vorrat(1))
            return false;
        const auto b = static_cast<unsigned char>(m_puffer[m_pos]);
        if (b < 0x80) {
            c = b;
            ++m_pos;
        } else {
            qsizetype laenge = 1;
            if (m_kodierung == TextKodierung::Utf8) {
                if (!gueltigesUtf8(laenge, c))
                    kodierungsFehler();
            } else if (m_kodierung == TextKodierung::Unbestimmt) {
                // The first byte outside ASCII decides the encoding.
                if (gueltigesUtf8(laenge, c))
                    m_kodierung = TextKodierung::Utf8;
                else
                    m_kodierung = m_umlaute ? TextKodierung::Cp850 : TextKodierung::Windows1252;
            }
            if (m_kodierung == TextKodierung::Windows1252)
                c = windows1252Char(b).unicode();
            else if (m_kodierung == TextKodierung::Cp850)
                c = kCp850High[b - 0x80];
            m_pos += laenge;
        }
    }
    // A line ends with CR, LF or CR LF: counted once.
    if (c == U'\r' || (c == U'\n' && !m_warCR))
        ++m_zeile;
    m_warCR = c == U'\r';
    return true;
}

bool ImportTextLeser::zeile(QStringList& felder)
{
    felder.clear();
    const int anfang = m_hatVorschau ? m_vorschauZeile : m_zeile;
    char32_t c = 0;
    if (!zeichen(c))
        return false;
    m_satzZeile = anfang;
    const bool ersterSatz = !m_ersterSatzGelesen;
    m_ersterSatzGelesen = true;

    QString feld;
    bool inAnfuehrung = false;
    bool angefuehrt = false;
    // Peeks at the next character; it is read again by the next call.
    const auto vorschauen = [this](char32_t& n) {
        const int vorher = m_zeile;
        if (!zeichen(n))
            return false;
        m_hatVorschau = true;
        m_vorschau = n;
        m_vorschauZeile = vorher;
        return true;
    };
    // Enough units for any kImportFeldLaenge characters; the field is cut to
    // them when it ends.
    const auto anhaengen = [&feld](char32_t z) {
        if (feld.size() < 2 * kImportFeldLaenge)
            feld.append(QChar::fromUcs4(z));
    };
    const auto feldEnde = [&feld, &felder] {
        felder << db::zeichenKuerzen(feld, kImportFeldLaenge);
        feld.clear();
    };
    for (;;) {
        if (inAnfuehrung) {
            if (c == U'"') {
                char32_t n = 0;
                if (vorschauen(n) && n == U'"') {
                    m_hatVorschau = false;
                    anhaengen(U'"');
                } else {
                    inAnfuehrung = false;
                }
            } else {
                anhaengen(c);
            }
        } else if ((!m_trenner.isNull() && c == m_trenner.unicode())
                   || (m_trenner.isNull() && ersterSatz && (c == U';' || c == U','))) {
            if (m_trenner.isNull())
                m_trenner = QChar(char16_t(c));
            feldEnde();
            angefuehrt = false;
        } else if (c == U'\r') {
            char32_t n = 0;
            if (vorschauen(n) && n == U'\n')
                m_hatVorschau = false;
            break;
        } else if (c == U'\n') {
            break;
        } else if (c == U'"' && feld.isEmpty() && !angefuehrt) {
            inAnfuehrung = angefuehrt = true;
        } else {
            anhaengen(c);
        }
        if (!zeichen(c))
            break;
    }
    feldEnde();
    return true;
}

bool ImportTextLeser::istArbeitsmappe(const QString& pfad)
{
    QFile f(pfad);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray kopf = f.read(8);
    return kopf.startsWith("PK\x03\x04") || kopf.startsWith("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1");
}

QString ImportTextLeser::ganzerText(const QString& pfad, bool umlauteUebersetzen, TextKodierung& kodierung, bool& bom,
                                    int maxZeilen, QString* zeilenende)
{
    ImportTextLeser leser(pfad, umlauteUebersetzen);
    QString text;
    text.reserve(qsizetype(std::min<qint64>(leser.groesse(), 16 * 1024 * 1024)));
    QString ende;
    char32_t c = 0;
    while (leser.zeichen(c)) {
        text.append(QChar::fromUcs4(c));
        if (c == U'\r' || c == U'\n') {
            char32_t n = 0;
            if (c == U'\r' && leser.zeichen(n)) {
                if (n == U'\n')
                    text += u'\n';
                else {
                    leser.m_hatVorschau = true;
                    leser.m_vorschau = n;
                }
            }
            if (ende.isEmpty())
                ende = n == U'\n' ? QStringLiteral("\r\n") : QString(QChar(char16_t(c)));
            if (maxZeilen > 0 && leser.m_zeile > maxZeilen)
                break;
        }
    }
    if (zeilenende)
        *zeilenende = ende.isEmpty() ? QStringLiteral("\r\n") : ende;
    kodierung = leser.kodierung();
    bom = leser.mitBom();
    return text;
}

QByteArray ImportTextLeser::kodieren(const QString& text, TextKodierung kodierung, bool bom)
{
    switch (kodierung) {
    case TextKodierung::Utf16LE:
    case TextKodierung::Utf16BE: {
        QStringEncoder enc(kodierung == TextKodierung::Utf16LE ? QStringConverter::Utf16LE : QStringConverter::Utf16BE,
                           QStringConverter::Flag::WriteBom);
        return enc.encode(text);
    }
    case TextKodierung::Windows1252: {
        QByteArray bytes;
        bytes.reserve(text.size());
        for (const QChar c : text) {
            const std::optional<QByteArray> b = encodeWindows1252(QString(c));
            if (!b)
                nichtSpeicherbar(c);
            bytes += *b;
        }
        return bytes;
    }
    case TextKodierung::Cp850: {
        static const QHash<char16_t, char> rueck = [] {
            QHash<char16_t, char> h;
            for (std::size_t i = 0; i < kCp850High.size(); ++i)
                h.insert(kCp850High[i], static_cast<char>(0x80 + i));
            return h;
        }();
        QByteArray bytes;
        bytes.reserve(text.size());
        for (const QChar c : text) {
            if (c.unicode() < 0x80) {
                bytes += static_cast<char>(c.unicode());
                continue;
            }
            const auto it = rueck.constFind(c.unicode());
            if (it == rueck.cend())
                nichtSpeicherbar(c);
            bytes += *it;
        }
        return bytes;
    }
    case TextKodierung::Utf8:
    case TextKodierung::Unbestimmt:
        break;
    }
    QByteArray bytes = bom ? QByteArray("\xEF\xBB\xBF") : QByteArray();
    return bytes + text.toUtf8();
}

} // namespace zv

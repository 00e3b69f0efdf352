/*
 * Scrambles a text and restores it, each function being the mirror of the other: one XORs the
 * UTF-8 bytes and then packs them into characters, the other unpacks and then XORs. XOR undoes
 * itself only if both sides start the key stream from the same number and draw one value per byte.
 * The order of the alphabet is part of the stored format, so changing it makes stored texts
 * unreadable.
 */
#include "core/PasswortSchluessel.h"

#include <QByteArray>
#include <QStringDecoder>

namespace zv {

namespace {

// 64 characters that need no quoting in an ini file.
constexpr char kAlphabet[] = "K7mQx2TfRb9ZcHs4WnJd0PgL6vYk_a3NeUq8BhXr1CtMw5.DjSyF-GiEoVplAuIz";
// The 65th element is the terminating zero; six-bit values from 0 to 63 never reach it.
static_assert(sizeof kAlphabet == 65, "the alphabet has 64 characters");

class KeyStream
{
public:
    explicit KeyStream(int key)
        : m_state(static_cast<quint16>(key & 0xFFFF))
    {
    }
    unsigned char next()
    {
        // Computed unsigned and cut to 16 bits. Key 1 gives 25173 + 13849 = 39022 (0x986E), so the
        // first byte is 0x98.
        m_state = static_cast<quint16>(m_state * 25173u + 13849u);
        return static_cast<unsigned char>(m_state >> 8);
    }

private:
    quint16 m_state;
};

int indexOf(QChar c)
{
    for (int i = 0; i < 64; ++i)
        if (c == QLatin1Char(kAlphabet[i]))
            return i;
    return -1;
}

} // namespace

QString _Passwort_Verschluesseln(const QString& Text, int Schluessel)
{
    QByteArray bytes = Text.toUtf8();
    KeyStream stream(Schluessel);
    for (char& b : bytes)
        b = static_cast<char>(static_cast<unsigned char>(b) ^ stream.next());

    QString out;
    for (qsizetype i = 0; i < bytes.size(); i += 3) {
        const int n = static_cast<int>(std::min<qsizetype>(3, bytes.size() - i));
        quint32 group = 0;
        for (int k = 0; k < 3; ++k)
            group = group << 8 | (k < n ? static_cast<unsigned char>(bytes[i + k]) : 0u);
        // n bytes need n + 1 characters. With key 1, "A" (0x41) becomes 0xD9; the group 0xD90000
        // yields the indices 54 and 16, and no padding is written.
        for (int k = 0; k <= n; ++k)
            out += QLatin1Char(kAlphabet[(group >> (18 - 6 * k)) & 0x3F]);
    }
    return out;
}

bool _Passwort_Entschluesseln(const QString& Text, int Schluessel, QString& Ergebnis)
{
    Ergebnis.clear();
    QByteArray bytes;
    for (qsizetype i = 0; i < Text.size(); i += 4) {
        const int n = static_cast<int>(std::min<qsizetype>(4, Text.size() - i));
        quint32 group = 0;
        for (int k = 0; k < 4; ++k) {
            int v = 0;
            if (k < n) {
                v = indexOf(Text[i + k]);
                if (v < 0)
                    return false;
            }
            // Missing characters count as zero to keep the bits in place: 54 and 16 give 0xD90000
            // again.
            group = group << 6 | static_cast<quint32>(v);
        }
        // four characters give three bytes, three give two, two give one
        for (int k = 0; k < n - 1; ++k)
            bytes.append(static_cast<char>((group >> (16 - 8 * k)) & 0xFF));
    }
    KeyStream stream(Schluessel);
    for (char& b : bytes)
        b = static_cast<char>(static_cast<unsigned char>(b) ^ stream.next());
    // Stateless makes a sequence cut off at the end an error instead of the start of more input.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // Decoding happens on conversion to QString, so it must come before hasError() is asked.
    const QString text = utf8.decode(bytes);
    if (utf8.hasError())
        return false;
    Ergebnis = text;
    return true;
}

} // namespace zv

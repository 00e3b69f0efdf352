/*
 * Splits XML into start, end, text and closing tokens while holding only a window of the input in
 * memory. weiter() tries to read one token at the current position; if it is incomplete, another
 * block is loaded and the token is read again from its first byte. Names, attribute values and
 * text are kept as offsets into the buffer, and loading drops the bytes before the position, so
 * they and the views handed out must be used before the next weiter(). A depth counter checks that
 * starts and ends balance, and malformed input ends in an exception.
 */
#include "platform/XmlBlockLeser.h"

#include <cstring>

namespace zv {

namespace {

XmlFehler fehler(const QString& text)
{
    return XmlFehler(text.toStdString());
}

} // namespace

XmlBlockLeser::Art XmlBlockLeser::weiter()
{
    // A self-closing element such as <a/> is reported as Start and then, here, as Ende without
    // reading further input, so callers need no special case. Its Start already raised the depth,
    // hence the decrement.
    if (m_leerEnde) {
        m_leerEnde = false;
        m_leer = false;
        --m_tiefe;
        return Art::Ende;
    }
    for (;;) {
        if (const auto art = tokenLesen())
            return gezaehlt(*art);
        // The token runs past the buffer: keep its start, read on.
        if (!nachladen()) {
            // The source is now known to be at its end, which changes the answer: trailing text
            // without a following '<' becomes a token, and an empty rest becomes Schluss. Only a
            // token that is still incomplete is an error.
            if (const auto art = tokenLesen())
                return gezaehlt(*art);
            throw fehler(QStringLiteral("XML endet mitten in einem Element"));
        }
    }
}

// Compares without the namespace prefix; the first match wins. The value is raw, with entities
// still undecoded, and a missing attribute gives a null view.
QByteArrayView XmlBlockLeser::attribut(QByteArrayView lokalerName) const
{
    for (const Attribut& a : m_attribute) {
        if (QByteArrayView(m_puffer.constData() + a.name, a.nameLaenge) == lokalerName)
            return {m_puffer.constData() + a.wert, a.wertLaenge};
    }
    return {};
}

// Entities have no meaning inside CDATA, so an "&" there is kept literally.
QString XmlBlockLeser::text() const
{
    return m_cdata ? QString::fromUtf8(m_puffer.constData() + m_text, m_textLaenge)
                   : dekodieren(m_puffer.constData() + m_text, m_textLaenge, true);
}

// Shortcut right after a Start whose content is plain text. It also consumes the end tag, so no
// Ende follows for that element. With "abc</w:t>" at position 0, '<' is at 3 and '>' at 8: `roh`
// is "abc" and reading goes on at 9. On false nothing has moved and weiter() delivers the same
// content, for instance when the end tag is not in the buffer yet.
bool XmlBlockLeser::einfacherText(QByteArrayView& roh)
{
    // After a self-closing element the following text already belongs to its parent.
    if (m_leerEnde)
        return false;
    const QByteArrayView v(m_puffer);
    const qsizetype lt = v.indexOf('<', m_pos);
    if (lt < 0 || lt + 1 >= v.size() || v[lt + 1] != '/')
        return false;
    const qsizetype gt = v.indexOf('>', lt);
    if (gt < 0)
        return false;
    const QByteArrayView text = v.sliced(m_pos, lt - m_pos);
    // Such text differs from its raw bytes and has to go through dekodieren().
    if (text.contains('&') || text.contains('\r'))
        return false;
    roh = text;
    m_pos = gt + 1;
    --m_tiefe;
    return true;
}

QString XmlBlockLeser::bisZumEnde(bool mitText)
{
    QString t;
    // Starts at 1 for the element whose Start the caller has already taken. Text of nested
    // elements is collected as well, and pieces split by comments or CDATA are joined.
    for (int tiefe = 1; tiefe > 0;) {
        switch (weiter()) {
        case Art::Start:
            ++tiefe;
            break;
        case Art::Ende:
            --tiefe;
            break;
        case Art::Text:
            if (mitText)
                t += text();
            break;
        case Art::Schluss:
            // weiter() itself throws if input ends inside an open element, so this is reached only
            // when called with none open.
            throw fehler(QStringLiteral("XML endet mitten in einem Element"));
        }
    }
    return t;
}

XmlBlockLeser::Art XmlBlockLeser::gezaehlt(Art art)
{
    if (art == Art::Start)
        ++m_tiefe;
    else if (art == Art::Ende && --m_tiefe < 0)
        throw fehler(QStringLiteral("End-Element ohne Anfang im XML"));
    else if (art == Art::Schluss && m_tiefe != 0)
        throw fehler(QStringLiteral("XML endet vorzeitig"));
    return art;
}

// Works on UTF-8 bytes, which is possible because '&', ';' and '\r' never occur inside a
// multi-byte character. `text` turns "\r\n" and a lone "\r" into "\n"; attribute values keep
// theirs.
QString XmlBlockLeser::dekodieren(const char* p, qsizetype n, bool text)
{
    const QByteArrayView v(p, n);
    if (!v.contains('&') && !(text && v.contains('\r')))
        return QString::fromUtf8(p, n);
    QByteArray aus;
    aus.reserve(n);
    for (qsizetype i = 0; i < n; ++i) {
        const char c = p[i];
        if (c == '\r' && text) {
            aus += '\n';
            if (i + 1 < n && p[i + 1] == '\n')
                ++i;
            continue;
        }
        if (c != '&') {
            aus += c;
            continue;
        }
        const qsizetype ende = v.indexOf(';', i);
        if (ende < 0)
            throw fehler(QStringLiteral("Unvollständige Entität im XML"));
        const QByteArrayView e = v.sliced(i + 1, ende - i - 1);
        if (e == "lt")
            aus += '<';
        else if (e == "gt")
            aus += '>';
        else if (e == "amp")
            aus += '&';
        else if (e == "quot")
            aus += '"';
        else if (e == "apos")
            aus += '\'';
        else if (e.size() > 1 && e[0] == '#') {
            bool ok = false;
            const uint code = e[1] == 'x' ? e.sliced(2).toByteArray().toUInt(&ok, 16) : e.sliced(1).toByteArray().toUInt(&ok, 10);
            // Zero, values beyond Unicode and lone surrogates are not characters XML can carry.
            // "&#xE4;" passes: hexadecimal E4 is 228, appended as the two UTF-8 bytes of "ä".
            if (!ok || code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
                throw fehler(QStringLiteral("Ungültiger Zeichenverweis im XML"));
            const char32_t zeichen = code;
            aus += QString::fromUcs4(&zeichen, 1).toUtf8();
        } else {
            throw fehler(QStringLiteral("Unbekannte Entität im XML"));
        }
        // Continues after the ';', so decoded output is not decoded again: "&amp;lt;" yields
        // "&lt;".
        i = ende;
    }
    return QString::fromUtf8(aus);
}

bool XmlBlockLeser::nachladen()
{
    if (m_quelleLeer)
        return false;
    if (m_pos > 0) {
        m_puffer.remove(0, m_pos);
        m_pos = 0;
    }
    // Measured after the consumed part is gone, so the limit applies to the pending token's start,
    // not to the document.
    if (m_puffer.size() > kGroessterToken)
        throw fehler(QStringLiteral("XML-Element zu groß"));
    const QByteArray block = m_quelle.read(kBlock);
    if (block.isEmpty()) {
        m_quelleLeer = true;
        return false;
    }
    m_puffer += block;
    if (m_anfang) {
        m_anfang = false;
        if (m_puffer.startsWith("\xEF\xBB\xBF")) {
            m_puffer.remove(0, 3);
        } else if (m_puffer.startsWith("\xFF\xFE") || m_puffer.startsWith("\xFE\xFF")) {
            // UTF-16 is converted in one go, so the whole source is read here and marked as
            // exhausted.
            m_puffer += m_quelle.readAll();
            const bool le = m_puffer.startsWith("\xFF\xFE");
            // Half the bytes less the byte order mark: 8 bytes give 3 code units. An odd last byte
            // is dropped.
            QString text(m_puffer.size() / 2 - 1, Qt::Uninitialized);
            for (qsizetype i = 0; i < text.size(); ++i) {
                const auto a = static_cast<unsigned char>(m_puffer[2 + 2 * i]);
                const auto b = static_cast<unsigned char>(m_puffer[3 + 2 * i]);
                text[i] = QChar(le ? char16_t(a | b << 8) : char16_t(a << 8 | b));
            }
            m_puffer = text.toUtf8();
            m_quelleLeer = true;
        }
    }
    return true;
}

// nullopt means "load more". Bytes are consumed only for a finished token or a skipped comment or
// instruction, which is why a repeated call can start over.
std::optional<XmlBlockLeser::Art> XmlBlockLeser::tokenLesen()
{
    const char* b = m_puffer.constData();
    const qsizetype n = m_puffer.size();
    const QByteArrayView v(m_puffer);
    for (;;) {
        if (m_pos >= n) {
            if (m_quelleLeer)
                return Art::Schluss;
            return std::nullopt;
        }
        if (b[m_pos] != '<') {
            qsizetype lt = v.indexOf('<', m_pos);
            if (lt < 0) {
                // Text is held back until its closing '<' is seen, so a block boundary cannot cut
                // a character or an entity in two.
                if (!m_quelleLeer)
                    return std::nullopt;
                lt = n;
            }
            m_text = m_pos;
            m_textLaenge = lt - m_pos;
            m_cdata = false;
            m_pos = lt;
            return Art::Text;
        }
        const QByteArrayView rest = v.sliced(m_pos);
        // Too short to tell a comment, a CDATA section or a tag apart.
        if (rest.size() < 9 && !m_quelleLeer)
            return std::nullopt;
        // The XML declaration is skipped here too; its encoding is not consulted.
        if (rest.startsWith("<?") || rest.startsWith("<!--")) {
            const bool pi = rest.startsWith("<?");
            const qsizetype ende = v.indexOf(pi ? QByteArrayView("?>") : QByteArrayView("-->"), m_pos + 2);
            if (ende < 0)
                return std::nullopt;
            m_pos = ende + (pi ? 2 : 3);
            continue;
        }
        if (rest.startsWith("<![CDATA[")) {
            const qsizetype ende = v.indexOf("]]>", m_pos + 9);
            if (ende < 0)
                return std::nullopt;
            m_text = m_pos + 9;
            m_textLaenge = ende - m_text;
            m_cdata = true;
            m_pos = ende + 3;
            return Art::Text;
        }
        // Without a document type no entities can be declared, so dekodieren() needs only the five
        // predefined names and numeric references.
        if (rest.startsWith("<!"))
            throw fehler(QStringLiteral("Dokumenttyp-Deklarationen sind nicht erlaubt"));
        return tagLesen(b, n);
    }
}

std::optional<XmlBlockLeser::Art> XmlBlockLeser::tagLesen(const char* b, qsizetype n)
{
    qsizetype i = m_pos + 1;
    const bool ende = i < n && b[i] == '/';
    if (ende)
        ++i;
    const qsizetype nameAnfang = i;
    while (i < n && !leerzeichen(b[i]) && b[i] != '>' && b[i] != '/')
        ++i;
    if (i >= n)
        return std::nullopt;
    if (i == nameAnfang)
        throw fehler(QStringLiteral("Element ohne Namen im XML"));
    lokalerName(nameAnfang, i - nameAnfang, m_name, m_nameLaenge);
    // An earlier attempt at the same tag may have left attributes behind before running out of
    // buffer.
    m_attribute.clear();
    m_leer = false;
    for (;;) {
        while (i < n && leerzeichen(b[i]))
            ++i;
        if (i >= n)
            return std::nullopt;
        if (b[i] == '>') {
            m_pos = i + 1;
            return ende ? Art::Ende : Art::Start;
        }
        if (b[i] == '/') {
            if (i + 1 >= n)
                return std::nullopt;
            if (b[i + 1] != '>' || ende)
                throw fehler(QStringLiteral("Fehlerhaftes Element im XML"));
            m_pos = i + 2;
            // m_leerEnde makes the next weiter() deliver the matching Ende.
            m_leer = m_leerEnde = true;
            return Art::Start;
        }
        if (ende)
            throw fehler(QStringLiteral("Fehlerhaftes End-Element im XML"));
        const qsizetype attrAnfang = i;
        while (i < n && b[i] != '=' && !leerzeichen(b[i]) && b[i] != '>' && b[i] != '/')
            ++i;
        const qsizetype attrEnde = i;
        while (i < n && leerzeichen(b[i]))
            ++i;
        if (i >= n)
            return std::nullopt;
        if (b[i] != '=' || attrEnde == attrAnfang)
            throw fehler(QStringLiteral("Fehlerhaftes Attribut im XML"));
        ++i;
        while (i < n && leerzeichen(b[i]))
            ++i;
        if (i >= n)
            return std::nullopt;
        const char quote = b[i];
        if (quote != '"' && quote != '\'')
            throw fehler(QStringLiteral("Attributwert ohne Anführungszeichen im XML"));
        // Searching for the same quote character lets a value contain '>', '/' or the other kind
        // of quote.
        const auto* schluss = static_cast<const char*>(std::memchr(b + i + 1, quote, std::size_t(n - i - 1)));
        if (!schluss)
            return std::nullopt;
        Attribut a{};
        lokalerName(attrAnfang, attrEnde - attrAnfang, a.name, a.nameLaenge);
        a.wert = i + 1;
        a.wertLaenge = (schluss - b) - a.wert;
        m_attribute.append(a);
        i = (schluss - b) + 1;
    }
}

// Without a colon lastIndexOf() gives -1 and the whole name remains. "w:val" at offset 10 has its
// colon at 1, giving offset 12 and length 3.
void XmlBlockLeser::lokalerName(qsizetype anfang, qsizetype laenge, qsizetype& name, qsizetype& nameLaenge) const
{
    const QByteArrayView ganz(m_puffer.constData() + anfang, laenge);
    const qsizetype doppelpunkt = ganz.lastIndexOf(':');
    name = anfang + doppelpunkt + 1;
    nameLaenge = laenge - doppelpunkt - 1;
}

} // namespace zv

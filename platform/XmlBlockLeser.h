#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QIODevice>
#include <QString>
#include <QVarLengthArray>

#include <optional>
#include <stdexcept>

namespace zv {

// XML that the block reader cannot read.
class XmlFehler : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// A pull reader for large XML parts made of many small elements (the sheets
// and shared strings of a workbook), many times faster on them than a general
// XML reader. It reads UTF-8 (a part in UTF-16 is converted first) from the
// device in blocks, knows the predefined entities and character references,
// refuses document type declarations and ignores namespaces: names are local
// names. Names and attribute values of a token stay valid until the next call
// of weiter(). Throws XmlFehler.
class XmlBlockLeser
{
public:
    enum class Art { Start, Ende, Text, Schluss };

    explicit XmlBlockLeser(QIODevice& quelle)
        : m_quelle(quelle)
    {
    }

    Art weiter();

    QByteArrayView name() const { return {m_puffer.constData() + m_name, m_nameLaenge}; }
    // True for a start tag that closes itself; its end follows as a token.
    bool leer() const { return m_leer; }

    // The raw value of an attribute (entities not resolved); empty when absent.
    QByteArrayView attribut(QByteArrayView lokalerName) const;

    // The text of a text token.
    QString text() const;

    // After a start tag: the text inside up to its end tag.
    QString elementText() { return bisZumEnde(true); }
    // After a start tag whose content is plain text (no entities, CDATA or
    // CR) up to its end tag, all in the buffer: that text as raw UTF-8, the
    // end tag consumed; valid until the next weiter(). Otherwise false, and
    // nothing is consumed.
    bool einfacherText(QByteArrayView& roh);

    // After a start tag: everything up to its end tag.
    void ueberspringen() { bisZumEnde(false); }

private:
    struct Attribut
    {
        qsizetype name, nameLaenge, wert, wertLaenge;
    };

    QString bisZumEnde(bool mitText);

    // Open elements are counted: an end without a start, or a part that
    // ends inside an element, is damaged.
    Art gezaehlt(Art art);

    static constexpr qsizetype kBlock = 1 << 18;
    static constexpr qsizetype kGroessterToken = qsizetype(1) << 26;

    static bool leerzeichen(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

    // Entities and character references resolved; in text, CR LF and a lone
    // CR become LF as XML demands.
    static QString dekodieren(const char* p, qsizetype n, bool text);

    // Drops what was read, appends the next block; false at the end of the
    // input. A part in UTF-16 is read whole and converted at the start.
    bool nachladen();

    // The next token from m_pos, or nothing when the buffer ends inside it.
    std::optional<Art> tokenLesen();

    std::optional<Art> tagLesen(const char* b, qsizetype n);

    // The name after its namespace prefix.
    void lokalerName(qsizetype anfang, qsizetype laenge, qsizetype& name, qsizetype& nameLaenge) const;

    QIODevice& m_quelle;
    QByteArray m_puffer;
    qsizetype m_pos = 0;
    bool m_quelleLeer = false;
    bool m_anfang = true;
    int m_tiefe = 0;
    qsizetype m_name = 0, m_nameLaenge = 0;
    bool m_leer = false, m_leerEnde = false;
    QVarLengthArray<Attribut, 8> m_attribute;
    qsizetype m_text = 0, m_textLaenge = 0;
    bool m_cdata = false;
};

} // namespace zv

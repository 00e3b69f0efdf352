/*
 * Finds the words in a text and checks them against a hunspell dictionary that is looked up once,
 * when the checker is built. woerter() yields positions, highlightBlock() cuts each word out of
 * the block and asks richtig(), and a wrong one gets its underline. The ignore list lives in the
 * checker, so highlighters that share a checker share its entries, but a new entry shows only
 * after the text is highlighted again.
 */
#include "components/Rechtschreibung.h"

#include <QFile>
#include <QStringList>
#include <QTextCharFormat>

#include <hunspell/hunspell.h>

namespace zv::components {

struct Rechtschreibung::Hunspell
{
    Hunhandle* handle = nullptr;
    // Both conversions below follow this flag, because hunspell takes and returns plain bytes in
    // the dictionary's own encoding. A dictionary that does not report UTF-8 is handled as
    // Latin-1.
    bool utf8 = true;
    ~Hunspell()
    {
        if (handle)
            Hunspell_destroy(handle);
    }
    QByteArray kodieren(const QString& wort) const { return utf8 ? wort.toUtf8() : wort.toLatin1(); }
    QString dekodieren(const char* text) const { return utf8 ? QString::fromUtf8(text) : QString::fromLatin1(text); }
};

Rechtschreibung::Rechtschreibung()
{
    const QStringList ordner{QStringLiteral("/usr/share/hunspell"), QStringLiteral("/usr/share/myspell"),
                             QStringLiteral("/usr/share/myspell/dicts")};
    // The first folder that has both files and gives a handle wins. If none does, m_h stays null,
    // which verfuegbar() reports and the other methods check before they use it.
    for (const QString& o : ordner) {
        const QString aff = o + QStringLiteral("/de_DE.aff");
        const QString dic = o + QStringLiteral("/de_DE.dic");
        if (!QFile::exists(aff) || !QFile::exists(dic))
            continue;
        auto h = std::make_unique<Hunspell>();
        h->handle = Hunspell_create(QFile::encodeName(aff).constData(), QFile::encodeName(dic).constData());
        if (!h->handle)
            continue;
        const QByteArray kodierung = QByteArray(Hunspell_get_dic_encoding(h->handle)).toUpper();
        h->utf8 = kodierung == "UTF-8";
        m_h = std::move(h);
        break;
    }
}

// Defined here because unique_ptr needs the complete Hunspell type to delete it, and the header
// only declares that type.
Rechtschreibung::~Rechtschreibung() = default;

Rechtschreibung& Rechtschreibung::standard()
{
    static Rechtschreibung pruefer;
    return pruefer;
}

bool Rechtschreibung::verfuegbar() const
{
    return m_h != nullptr;
}

bool Rechtschreibung::richtig(const QString& wort) const
{
    if (!m_h || wort.isEmpty() || wort.startsWith(QLatin1Char('#')) || m_ignoriert.contains(wort))
        return true;
    bool hatBuchstaben = false;
    for (QChar c : wort)
        hatBuchstaben = hatBuchstaben || c.isLetter();
    if (!hatBuchstaben)
        return true;
    return Hunspell_spell(m_h->handle, m_h->kodieren(wort).constData()) != 0;
}

QStringList Rechtschreibung::vorschlaege(const QString& wort) const
{
    QStringList liste;
    if (!m_h)
        return liste;
    char** vorschlag = nullptr;
    const int n = Hunspell_suggest(m_h->handle, &vorschlag, m_h->kodieren(wort).constData());
    for (int i = 0; i < n; ++i)
        liste << m_h->dekodieren(vorschlag[i]);
    // The list was allocated by hunspell and goes back to it with the same handle; by now the
    // entries are copied into QStrings.
    if (vorschlag)
        Hunspell_free_list(m_h->handle, &vorschlag, n);
    return liste;
}

void Rechtschreibung::ignorieren(const QString& wort)
{
    m_ignoriert.insert(wort);
}

QList<WortStelle> woerter(const QString& text)
{
    QList<WortStelle> liste;
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        const bool platzhalter = text.at(i) == QLatin1Char('#');
        if (!platzhalter && !text.at(i).isLetterOrNumber()) {
            ++i;
            continue;
        }
        const qsizetype start = i++;
        while (i < n) {
            const QChar c = text.at(i);
            if (c.isLetterOrNumber() || (platzhalter && c == QLatin1Char('_'))) {
                ++i;
                continue;
            }
            // Inner hyphens, dots and apostrophes belong to the word ("z.B.", "E-Mail").
            const bool innen = (c == QLatin1Char('-') || c == QLatin1Char('.') || c == QLatin1Char('\'')) &&
                               i + 1 < n && text.at(i + 1).isLetter();
            // In "z.B. am" the first dot has a letter after it and stays, the second has a space
            // and ends the word: start 0, length 3.
            if (!innen)
                break;
            ++i;
        }
        // A lone "#" has length 1 and is dropped, while "#AB" with length 3 is kept.
        if (i - start > (platzhalter ? 1 : 0))
            liste.append({start, i - start});
    }
    return liste;
}

RechtschreibMarkierer::RechtschreibMarkierer(QTextDocument* doc, Rechtschreibung& pruefer)
    : QSyntaxHighlighter(doc)
    , m_pruefer(pruefer)
{
}

void RechtschreibMarkierer::highlightBlock(const QString& text)
{
    if (!m_pruefer.verfuegbar())
        return;
    for (const WortStelle& w : woerter(text)) {
        if (m_pruefer.richtig(text.mid(w.start, w.laenge)))
            continue;
        QTextCharFormat f = format(int(w.start));
        f.setUnderlineStyle(QTextCharFormat::SpellCheckUnderline);
        f.setUnderlineColor(Qt::red);
        setFormat(int(w.start), int(w.laenge), f);
    }
}

} // namespace zv::components

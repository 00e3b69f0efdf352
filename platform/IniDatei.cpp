#include "platform/IniDatei.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>

#include <algorithm>
#include <array>
#include <utility>

namespace zv {

namespace {

// Windows-1252 assigns printable characters to most of 0x80..0x9F; the five
// unassigned bytes map to the C1 control of the same number, as Windows does.
constexpr std::array<char16_t, 32> kWindows1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, // 80..87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, // 88..8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 90..97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178, // 98..9F
};

QString decodeWindows1252(QByteArrayView bytes)
{
    QString text;
    text.reserve(bytes.size());
    for (const char c : bytes)
        text.append(windows1252Char(static_cast<unsigned char>(c)));
    return text;
}

std::optional<QString> decodeUtf8Strict(QByteArrayView bytes)
{
    // Stateless: a sequence cut off at the end is an error, not a character
    // left pending (a WIN1252 file whose last byte is its only umlaut).
    QStringDecoder decoder(QStringDecoder::Utf8,
                           QStringDecoder::Flag::ConvertInitialBom | QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\v' || c == u'\f';
}

// Trims ASCII blanks only: a no-break space at the end of a value is data.
QString trimBlanks(const QString& s)
{
    qsizetype begin = 0;
    qsizetype end = s.size();
    while (begin < end && isBlank(s.at(begin)))
        ++begin;
    while (end > begin && isBlank(s.at(end - 1)))
        --end;
    return s.mid(begin, end - begin);
}

bool isQuote(QChar c)
{
    return c == u'"' || c == u'\'';
}

bool whollyQuoted(const QString& s)
{
    return s.size() >= 2 && isQuote(s.front()) && s.front() == s.back();
}

QString fold(const QString& name)
{
    return name.toCaseFolded();
}

enum class LineType { Other, Comment, Section, Key };

struct ParsedLine
{
    LineType type = LineType::Other;
    QString name;
    QString value;
};

ParsedLine parseLine(const QString& raw)
{
    const QString line = trimBlanks(raw);
    if (line.isEmpty())
        return {};
    if (line.startsWith(u';'))
        return {LineType::Comment, {}, {}};
    if (line.startsWith(u'[')) {
        const qsizetype close = line.lastIndexOf(u']');
        const QString name = close > 0 ? line.mid(1, close - 1) : line.mid(1);
        return {LineType::Section, trimBlanks(name), {}};
    }
    const qsizetype eq = line.indexOf(u'=');
    if (eq < 0)
        return {};
    const QString key = trimBlanks(line.left(eq));
    if (key.isEmpty())
        return {};
    QString value = trimBlanks(line.mid(eq + 1));
    if (whollyQuoted(value))
        value = value.mid(1, value.size() - 2);
    return {LineType::Key, key, value};
}

// A line break would end the value and let the rest of the text form new keys
// or sections, so each break (CR, LF or CR LF) becomes one blank.
QString withoutLineBreaks(const QString& value)
{
    QString v = value;
    v.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    v.replace(u'\r', u' ');
    v.replace(u'\n', u' ');
    return v;
}

// Quotes a value that reading would otherwise change (trimmed or unquoted).
QString encodeValue(const QString& value)
{
    if (value.isEmpty())
        return value;
    if (isBlank(value.front()) || isBlank(value.back()) || whollyQuoted(value))
        return u'"' + value + u'"';
    return value;
}

bool validSectionName(const QString& name)
{
    return !name.isEmpty() && !name.contains(u']') && !name.contains(u'\r') && !name.contains(u'\n');
}

bool validKeyName(const QString& name)
{
    return !name.isEmpty() && !name.contains(u'=') && !name.contains(u'\r') && !name.contains(u'\n')
        && !name.startsWith(u'[') && !name.startsWith(u';');
}

const QByteArray kUtf8Bom("\xEF\xBB\xBF", 3);

} // namespace

QChar windows1252Char(unsigned char b)
{
    if (b >= 0x80 && b <= 0x9F)
        return QChar(kWindows1252High[b - 0x80]);
    return QChar(b); // the rest of the code page is Latin-1
}

QString characterName(char32_t c)
{
    if (QChar::isPrint(c))
        return QStringView(QChar::fromUcs4(c)).toString();
    return QStringLiteral("U+%1").arg(uint(c), 4, 16, QLatin1Char('0')).toUpper();
}

QString firstNonWindows1252(const QString& text)
{
    if (encodeWindows1252(text))
        return {};
    for (const char32_t c : text.toUcs4())
        if (!encodeWindows1252(QStringView(QChar::fromUcs4(c)).toString()))
            return characterName(c);
    return {};
}

std::optional<QByteArray> encodeWindows1252(const QString& text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    for (const QChar ch : text) {
        const char16_t u = ch.unicode();
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            bytes.append(static_cast<char>(u));
            continue;
        }
        const auto* found = std::find(kWindows1252High.begin(), kWindows1252High.end(), u);
        if (found == kWindows1252High.end())
            return std::nullopt;
        bytes.append(static_cast<char>(0x80 + (found - kWindows1252High.begin())));
    }
    return bytes;
}

IniDatei::IniDatei(QString path)
    : m_path(std::move(path))
{
    load();
}

void IniDatei::load()
{
    QFile file(m_path);
    if (!file.exists())
        return;
    if (!file.open(QIODevice::ReadOnly)) {
        m_loadFailed = true;
        m_errorString = QStringLiteral("Die Datei „%1“ kann nicht gelesen werden: %2")
                            .arg(m_path, file.errorString());
        return;
    }
    QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        m_loadFailed = true;
        m_errorString = QStringLiteral("Die Datei „%1“ kann nicht gelesen werden: %2")
                            .arg(m_path, file.errorString());
        return;
    }

    m_bom = data.startsWith(kUtf8Bom);
    if (m_bom)
        data.remove(0, kUtf8Bom.size());
    QString text;
    if (std::optional<QString> utf8 = decodeUtf8Strict(data)) {
        m_encoding = Encoding::Utf8;
        text = std::move(*utf8);
    } else {
        m_encoding = Encoding::Windows1252;
        text = decodeWindows1252(data);
    }

    const qsizetype firstBreak = text.indexOf(u'\n');
    m_crlf = firstBreak > 0 && text.at(firstBreak - 1) == u'\r';
    m_finalNewline = text.isEmpty() || text.endsWith(u'\n');

    if (!text.isEmpty())
        m_lines = text.split(u'\n');
    if (text.endsWith(u'\n'))
        m_lines.removeLast();
    for (QString& line : m_lines) {
        if (line.endsWith(u'\r'))
            line.chop(1);
    }
    reindex();
}

void IniDatei::reindex()
{
    m_sections.clear();
    m_sectionIndex.clear();
    int current = -1;
    auto closeBlock = [&](int end) {
        if (current >= 0)
            m_sections[current].blocks.last().end = end;
    };
    for (int i = 0; i < m_lines.size(); ++i) {
        const ParsedLine parsed = parseLine(m_lines.at(i));
        if (parsed.type == LineType::Section) {
            closeBlock(i);
            const QString folded = fold(parsed.name);
            current = m_sectionIndex.value(folded, -1);
            if (current < 0) {
                current = static_cast<int>(m_sections.size());
                m_sections.append(Section{parsed.name, {}, {}, {}});
                m_sectionIndex.insert(folded, current);
            }
            m_sections[current].blocks.append(Block{i, -1});
        } else if (parsed.type == LineType::Key && current >= 0) {
            Section& section = m_sections[current];
            const QString folded = fold(parsed.name);
            if (!section.byKey.contains(folded)) {
                section.byKey.insert(folded, static_cast<int>(section.entries.size()));
                section.entries.append(Entry{parsed.name, parsed.value, i});
            }
        }
    }
    closeBlock(static_cast<int>(m_lines.size()));
}

const IniDatei::Section* IniDatei::findSection(const QString& section) const
{
    const int index = m_sectionIndex.value(fold(trimBlanks(section)), -1);
    return index < 0 ? nullptr : &m_sections.at(index);
}

const IniDatei::Entry* IniDatei::findEntry(const QString& section, const QString& key) const
{
    const Section* s = findSection(section);
    if (!s)
        return nullptr;
    const int index = s->byKey.value(fold(trimBlanks(key)), -1);
    return index < 0 ? nullptr : &s->entries.at(index);
}

bool IniDatei::hasSection(const QString& section) const
{
    return findSection(section) != nullptr;
}

bool IniDatei::hasKey(const QString& section, const QString& key) const
{
    return findEntry(section, key) != nullptr;
}

QString IniDatei::readString(const QString& section, const QString& key,
                             const QString& defaultValue) const
{
    const Entry* entry = findEntry(section, key);
    return entry ? entry->value : defaultValue;
}

int IniDatei::readInteger(const QString& section, const QString& key, int defaultValue) const
{
    const Entry* entry = findEntry(section, key);
    if (!entry)
        return defaultValue;
    bool ok = false;
    const int value = entry->value.toInt(&ok, 10);
    return ok ? value : defaultValue;
}

bool IniDatei::readBool(const QString& section, const QString& key, bool defaultValue) const
{
    return readInteger(section, key, defaultValue ? 1 : 0) != 0;
}

// New keys go after the last key (or other content) of the section's first
// block, so blank lines and comments that lead into the next section stay
// in front of it.
int IniDatei::insertionLine(const Section& section) const
{
    const Block& block = section.blocks.constFirst();
    int line = block.header + 1;
    for (int i = block.header + 1; i < block.end; ++i) {
        const QString trimmed = trimBlanks(m_lines.at(i));
        if (!trimmed.isEmpty() && !trimmed.startsWith(u';'))
            line = i + 1;
    }
    return line;
}

bool IniDatei::writeString(const QString& section, const QString& key, const QString& value)
{
    return store(section, key, value, true);
}

bool IniDatei::writeRawString(const QString& section, const QString& key, const QString& value)
{
    return store(section, key, value, false);
}

bool IniDatei::store(const QString& section, const QString& key, const QString& value, bool quoted)
{
    const QString sectionName = trimBlanks(section);
    const QString keyName = trimBlanks(key);
    if (!validSectionName(sectionName)) {
        m_errorString = QStringLiteral("Der Abschnittsname „%1“ kann nicht gespeichert werden.").arg(section);
        return false;
    }
    if (!validKeyName(keyName)) {
        m_errorString = QStringLiteral("Der Schlüsselname „%1“ kann nicht gespeichert werden.").arg(key);
        return false;
    }
    const QString clean = withoutLineBreaks(value);
    const QString text = quoted ? encodeValue(clean) : clean;

    if (const Entry* entry = findEntry(sectionName, keyName)) {
        if (!quoted || entry->value != clean)
            m_lines[entry->line] = entry->key + u'=' + text;
    } else if (const Section* s = findSection(sectionName)) {
        m_lines.insert(insertionLine(*s), keyName + u'=' + text);
    } else {
        if (!m_lines.isEmpty() && !trimBlanks(m_lines.constLast()).isEmpty())
            m_lines.append(QString());
        m_lines.append(u'[' + sectionName + u']');
        m_lines.append(keyName + u'=' + text);
    }
    reindex();
    return true;
}

bool IniDatei::setContent(const QList<NeuerAbschnitt>& abschnitte)
{
    QStringList zeilen;
    for (const NeuerAbschnitt& abschnitt : abschnitte) {
        const QString name = trimBlanks(abschnitt.name);
        if (!validSectionName(name)) {
            m_errorString = QStringLiteral("Der Abschnittsname „%1“ kann nicht gespeichert werden.").arg(abschnitt.name);
            return false;
        }
        if (abschnitt.werte.isEmpty())
            continue;
        if (!zeilen.isEmpty())
            zeilen.append(QString());
        zeilen.append(u'[' + name + u']');
        for (const NeuerWert& wert : abschnitt.werte) {
            const QString key = trimBlanks(wert.key);
            if (!validKeyName(key)) {
                m_errorString = QStringLiteral("Der Schlüsselname „%1“ kann nicht gespeichert werden.").arg(wert.key);
                return false;
            }
            const QString clean = withoutLineBreaks(wert.value);
            zeilen.append(key + u'=' + (wert.raw ? clean : encodeValue(clean)));
        }
    }
    m_lines = std::move(zeilen);
    reindex();
    return true;
}

bool IniDatei::writeInteger(const QString& section, const QString& key, int value)
{
    return writeString(section, key, QString::number(value));
}

bool IniDatei::writeBool(const QString& section, const QString& key, bool value)
{
    return writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

bool IniDatei::deleteKey(const QString& section, const QString& key)
{
    const Section* s = findSection(section);
    if (!s)
        return false;
    const QString folded = fold(trimBlanks(key));
    QList<int> doomed;
    for (const Block& block : s->blocks) {
        for (int i = block.header + 1; i < block.end; ++i) {
            const ParsedLine parsed = parseLine(m_lines.at(i));
            if (parsed.type == LineType::Key && fold(parsed.name) == folded)
                doomed.append(i);
        }
    }
    if (doomed.isEmpty())
        return false;
    std::sort(doomed.begin(), doomed.end());
    for (auto it = doomed.crbegin(); it != doomed.crend(); ++it)
        m_lines.removeAt(*it);
    reindex();
    return true;
}

bool IniDatei::eraseSection(const QString& section)
{
    const Section* s = findSection(section);
    if (!s)
        return false;
    QList<Block> blocks = s->blocks;
    for (auto it = blocks.crbegin(); it != blocks.crend(); ++it)
        m_lines.remove(it->header, it->end - it->header);
    reindex();
    return true;
}

QStringList IniDatei::sections() const
{
    QStringList names;
    names.reserve(m_sections.size());
    for (const Section& s : m_sections)
        names.append(s.name);
    return names;
}

QStringList IniDatei::keys(const QString& section) const
{
    QStringList names;
    if (const Section* s = findSection(section)) {
        names.reserve(s->entries.size());
        for (const Entry& e : s->entries)
            names.append(e.key);
    }
    return names;
}

bool IniDatei::save()
{
    if (m_loadFailed) {
        m_errorString = QStringLiteral("Die Datei „%1“ konnte nicht gelesen werden und wird daher "
                                       "nicht überschrieben.")
                            .arg(m_path);
        return false;
    }

    const QString eol = m_crlf ? QStringLiteral("\r\n") : QStringLiteral("\n");
    QString text = m_lines.join(eol);
    if (m_finalNewline && !m_lines.isEmpty())
        text += eol;

    QByteArray data;
    if (m_encoding == Encoding::Windows1252) {
        if (std::optional<QByteArray> bytes = encodeWindows1252(text))
            data = std::move(*bytes);
        else
            m_encoding = Encoding::Utf8; // rather than lose characters, the file becomes UTF-8
    }
    if (m_encoding == Encoding::Utf8)
        data = text.toUtf8();
    // A byte order mark the file had stays.
    if (m_bom)
        data.prepend(kUtf8Bom);

    QSaveFile file(m_path);
    auto fail = [&](const QString& reason) {
        m_errorString = QStringLiteral("Die Datei „%1“ kann nicht gespeichert werden: %2").arg(m_path, reason);
        file.cancelWriting();
        return false;
    };
    if (!file.open(QIODevice::WriteOnly))
        return fail(file.errorString());
    if (m_permissions && !file.setPermissions(*m_permissions))
        return fail(file.errorString());
    if (file.write(data) != data.size())
        return fail(file.errorString());
    if (!file.commit()) {
        m_errorString = QStringLiteral("Die Datei „%1“ kann nicht gespeichert werden: %2")
                            .arg(m_path, file.errorString());
        return false;
    }
    m_errorString.clear();
    return true;
}

} // namespace zv

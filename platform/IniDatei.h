#pragma once

#include <QByteArray>
#include <QFileDevice>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace zv {

// The text in Windows-1252 (the character set of the database and of older
// ini files); std::nullopt when a character has no place in it.
std::optional<QByteArray> encodeWindows1252(const QString& text);
// One byte of Windows-1252 as its character.
QChar windows1252Char(unsigned char b);
// The first character of a text that Windows-1252 cannot hold, for a message:
// the character itself, whole (an emoji is two UTF-16 units), or its code
// ("U+FEFF") when it cannot be seen; empty when the text fits.
QString firstNonWindows1252(const QString& text);
// A character as a message names it: itself, or "U+XXXX" when it cannot be seen.
QString characterName(char32_t c);

// Reader and writer for Windows-style ini files (Zelvaris.ini, Haupt.ini and
// the protected settings file).
//
// Reading follows the Windows profile rules: section and key names are
// compared without regard to case, names and values lose leading and trailing
// blanks, values are otherwise taken raw (no escapes, lists or line
// continuation), a value wholly enclosed in a matching pair of " or ' loses
// that pair, lines starting with ';' are comments, there are no inline
// comments, lines without '=' are ignored and the first occurrence of a key
// wins. A section that appears in several blocks is read as one section.
// Keys above the first section header belong to no section and stay
// untouched.
//
// The file is read as UTF-8 when it is valid UTF-8 (a BOM is skipped and kept),
// otherwise as Windows-1252. Saving keeps every line that was not changed,
// the line-end style and the encoding; new files are UTF-8.
class IniDatei
{
public:
    enum class Encoding { Utf8, Windows1252 };

    // Loads the file; a missing file reads as empty. A file that exists but
    // cannot be read sets loadFailed() and save() refuses to overwrite it.
    explicit IniDatei(QString path);

    QString path() const { return m_path; }
    bool loadFailed() const { return m_loadFailed; }
    QString errorString() const { return m_errorString; }
    Encoding encoding() const { return m_encoding; }

    bool hasSection(const QString& section) const;
    bool hasKey(const QString& section, const QString& key) const;

    // The default is returned only when the key is missing; a present empty
    // value gives "".
    QString readString(const QString& section, const QString& key,
                       const QString& defaultValue = {}) const;
    // A missing key, an empty value or a value that is not wholly a decimal
    // integer gives the default.
    int readInteger(const QString& section, const QString& key, int defaultValue = 0) const;
    // Stored as an integer: 0 is false, any other number true.
    bool readBool(const QString& section, const QString& key, bool defaultValue = false) const;

    // Changes the value in memory; save() writes it. Line breaks in the value
    // become single blanks, because a line break would start a new key in the
    // file. A value that would not read back unchanged (leading or trailing
    // blanks, or wholly enclosed in quotes) is written inside double quotes.
    // Returns false, leaving the file unchanged, when the section or key name
    // cannot be stored (empty, a line break, '=' or a leading '[' or ';' in a
    // key, ']' in a section).
    bool writeString(const QString& section, const QString& key, const QString& value);
    // As writeString, but the value is written as it stands (line breaks
    // still become blanks), the way the Windows profile functions write it:
    // a value wholly in quotes loses that pair when it is read back.
    bool writeRawString(const QString& section, const QString& key, const QString& value);
    bool writeInteger(const QString& section, const QString& key, int value);
    bool writeBool(const QString& section, const QString& key, bool value);

    // One section of a whole new content: keys and values in order; a raw
    // value is written as writeRawString writes it.
    struct NeuerWert
    {
        QString key;
        QString value;
        bool raw = false;
    };
    struct NeuerAbschnitt
    {
        QString name;
        QList<NeuerWert> werte;
    };
    // Replaces the whole content with these sections in one pass (a section
    // without values is left out), with the same rules for names and values
    // as writeString, so that no value can add a key or a section. Returns
    // false and leaves the content unchanged when a name cannot be stored.
    bool setContent(const QList<NeuerAbschnitt>& abschnitte);

    // Removes every line of the key in the section; true if there was one.
    bool deleteKey(const QString& section, const QString& key);
    // Removes the section with all its lines; true if there was one.
    bool eraseSection(const QString& section);

    // Names in file order, spelled as at their first occurrence.
    QStringList sections() const;
    QStringList keys(const QString& section) const;

    // Mode that save() gives the file before any content is written.
    void setFilePermissions(QFileDevice::Permissions permissions) { m_permissions = permissions; }

    // Writes the file atomically. On failure returns false and sets errorString().
    bool save();

private:
    struct Entry
    {
        QString key;   // spelling of the first occurrence
        QString value; // as read: trimmed and unquoted
        int line = -1;
    };
    struct Block
    {
        int header = -1; // line of "[name]"
        int end = -1;    // first line after the block
    };
    struct Section
    {
        QString name;
        QList<Block> blocks;
        QList<Entry> entries;         // first occurrences, file order
        QHash<QString, int> byKey;    // folded key -> index in entries
    };

    void load();
    bool store(const QString& section, const QString& key, const QString& value, bool quoted);
    void reindex();
    const Section* findSection(const QString& section) const;
    const Entry* findEntry(const QString& section, const QString& key) const;
    int insertionLine(const Section& section) const;

    QString m_path;
    QStringList m_lines;
    QList<Section> m_sections;
    QHash<QString, int> m_sectionIndex; // folded name -> index in m_sections
    Encoding m_encoding = Encoding::Utf8;
    bool m_bom = false;
    bool m_crlf = false;
    bool m_finalNewline = true;
    bool m_loadFailed = false;
    QString m_errorString;
    std::optional<QFileDevice::Permissions> m_permissions;
};

} // namespace zv

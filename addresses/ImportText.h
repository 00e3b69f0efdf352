#pragma once

#include <QByteArray>
#include <QChar>
#include <QFile>
#include <QString>
#include <QStringList>

#include <stdexcept>

namespace zv {

// A source file or row that cannot be imported; the text is German and
// ready to be shown.
class ImportFehler : public std::runtime_error
{
public:
    explicit ImportFehler(const QString& text)
        : std::runtime_error(text.toStdString())
        , m_text(text)
    {
    }
    QString text() const { return m_text; }

private:
    QString m_text;
};

// How a text file is encoded. Unbestimmt: nothing but ASCII has been read.
enum class TextKodierung { Unbestimmt, Utf8, Utf16LE, Utf16BE, Windows1252, Cp850 };

// The longest field the import takes; further characters are dropped.
inline constexpr int kImportFeldLaenge = 255;

// Reads a comma- or semicolon-separated text file record by record, with
// flat memory however large the file is. One reader serves the header, the
// preview and the import, so all three see the same fields.
//
// The separator is the first ";" or "," outside double quotes in the first
// record. A field that begins with a double quote is quoted: it may hold
// separators and line breaks, and "" stands for one quote; quotes inside an
// unquoted field are kept. CR LF, LF and CR each end a line; a last line
// without a line end counts. Fields are cut at 255 characters.
//
// Encoding: a byte order mark at the very start means UTF-8 or UTF-16 and is
// no part of the text; a U+FEFF anywhere else is a character like any other,
// kept in its field and in the text shown. Without a mark the file is
// UTF-8 when its first non-ASCII bytes form valid UTF-8, else Windows-1252,
// or the DOS code page 850 when umlauteUebersetzen is set. A UTF-8 file that
// later holds bytes which are not UTF-8 is refused with the line named.
class ImportTextLeser
{
public:
    // Throws ImportFehler when the file cannot be opened.
    ImportTextLeser(const QString& pfad, bool umlauteUebersetzen);

    // The next record's fields; false at the end of the file. Throws
    // ImportFehler for bytes that do not fit the file's encoding.
    bool zeile(QStringList& felder);

    // The separator; a null QChar until one was found in the first record.
    QChar trenner() const { return m_trenner; }
    // The line of the file where the last record read began (from 1).
    int zeilenNummer() const { return m_satzZeile; }
    // Bytes read so far and the file's size, for a progress bar.
    qint64 gelesen() const { return m_dateiPos - (m_puffer.size() - m_pos); }
    qint64 groesse() const { return m_groesse; }
    TextKodierung kodierung() const { return m_kodierung; }
    bool mitBom() const { return m_bom; }

    // True when the file's content is a workbook (zip or OLE2 container),
    // whatever its name says.
    static bool istArbeitsmappe(const QString& pfad);

    // The text of a file as the reader decodes it, line ends kept, with its
    // encoding and its first line end ("\r\n" when it has none): for showing
    // and editing the file. maxZeilen > 0 stops after that many lines.
    // Throws ImportFehler.
    static QString ganzerText(const QString& pfad, bool umlauteUebersetzen, TextKodierung& kodierung, bool& bom,
                              int maxZeilen = 0, QString* zeilenende = nullptr);
    // The text encoded again as given; ASCII-only files (Unbestimmt) become
    // UTF-8. Throws ImportFehler naming the first character the encoding
    // cannot hold.
    static QByteArray kodieren(const QString& text, TextKodierung kodierung, bool bom);

private:
    // The next character (a UTF-16 unit pair is one); false at the end.
    bool zeichen(char32_t& c);
    // At least n bytes from m_pos in the buffer, unless the file ends first.
    bool vorrat(qsizetype n);
    bool gueltigesUtf8(qsizetype& laenge, char32_t& c);
    [[noreturn]] void kodierungsFehler();
    void bomLesen();

    QFile m_datei;
    qint64 m_groesse = 0;
    qint64 m_dateiPos = 0;
    QByteArray m_puffer;
    qsizetype m_pos = 0;
    bool m_dateiEnde = false;
    bool m_umlaute = false;
    bool m_bom = false;
    TextKodierung m_kodierung = TextKodierung::Unbestimmt;
    QChar m_trenner;
    // The line the reader stands in, and where the last record began.
    int m_zeile = 1;
    int m_satzZeile = 0;
    // One character read ahead to tell CR LF from a lone CR.
    bool m_hatVorschau = false;
    char32_t m_vorschau = 0;
    int m_vorschauZeile = 0;
    bool m_warCR = false;
    bool m_ersterSatzGelesen = false;
};

} // namespace zv

#pragma once

#include "platform/Installierbar.h"
#include "platform/LibreOffice.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <memory>

namespace zv {

// One document of the word processor that letters are made with: a template
// copy opened for filling. Values are always inserted literally.
class WordDokument
{
public:
    virtual ~WordDokument();
    WordDokument(const WordDokument&) = delete;
    WordDokument& operator=(const WordDokument&) = delete;

    // The file the document was opened from.
    virtual QString pfad() const = 0;
    // The format detected from the content: "docx", "odt", "doc" or "rtf".
    virtual QString format() const = 0;
    // Sets the form field (text form field, content control, input or user
    // field) named `name`; false when the document has none of that name.
    virtual bool formularfeldSetzen(const QString& name, const QString& wert) = 0;
    // Replaces every "#" + name, as a whole word in any letter case, in the
    // whole document (body, tables, text boxes, headers and footers).
    virtual bool suchenErsetzen(const QString& name, const QString& wert) = 0;
    // Writes the document back under its name, replacing the file whole.
    virtual bool speichern() = 0;
    // Saves, then hands the file to the desktop's program for it.
    virtual bool anzeigen() = 0;
    // Saves, then prints to the named printer (empty: the default printer).
    virtual bool drucken(const QString& drucker) = 0;
    // German text of the last failure.
    virtual QString fehler() const = 0;

protected:
    WordDokument() = default;
};

struct XmlKnoten;
class XmlTeil;

// The filling of a .docx or .odt document applied to XML its caller holds
// (the body of each letter of a serial run): the same routines as for an
// opened document.
class Textfuellung
{
public:
    virtual ~Textfuellung();
    // nullptr for a format other than "docx" and "odt".
    static std::unique_ptr<Textfuellung> fuer(const QString& format);

    // The namespace prefixes (URI -> prefix) the routines find elements by.
    virtual QHash<QString, QString> praefixe() const = 0;
    // Whether filling can change `k` or anything in it: it holds a "#", an
    // element form fields are set in, or lies inside a field opened before
    // it; `offeneFelder` carries such fields from one node to the next.
    virtual bool veraenderlich(const XmlKnoten& k, int& offeneFelder) const = 0;
    // A document whose text is `teil`, filled in place. It has no file of
    // its own: saving, showing and printing fail.
    virtual std::unique_ptr<WordDokument> dokument(XmlTeil& teil, const QString& pfad) const = 0;

protected:
    Textfuellung() = default;
};

// Opens documents for filling. textverarbeitung() returns the installed
// service; tests install AufzeichnendeTextverarbeitung.
class Textverarbeitung : public Installierbar<Textverarbeitung>
{
public:
    Textverarbeitung() = default;
    virtual ~Textverarbeitung();
    Textverarbeitung(const Textverarbeitung&) = delete;
    Textverarbeitung& operator=(const Textverarbeitung&) = delete;

    // nullptr with a German text in `fehler` when the file cannot be opened
    // (missing, unknown format, or a format that needs a converter that is
    // not installed).
    virtual std::unique_ptr<WordDokument> oeffnen(const QString& pfad, QString* fehler = nullptr) = 0;
};

// The installed service, else the system one (DateiTextverarbeitung).
Textverarbeitung& textverarbeitung();

// Fills .docx and .odt files in place (zip package and XML). .doc and .rtf
// files are converted to .docx with LibreOffice for filling and converted
// back on saving; printing goes through LibreOffice as well.
class DateiTextverarbeitung final : public Textverarbeitung
{
public:
    std::unique_ptr<WordDokument> oeffnen(const QString& pfad, QString* fehler = nullptr) override;

    // The LibreOffice program: a name looked up in PATH or a path; empty
    // looks for "soffice", then "libreoffice".
    QString soffice;
    // How long one LibreOffice run may take before it is ended.
    int zeitlimitMs = kLibreOfficeZeitlimitMs;
};

// Test double: installs itself; the documents it opens record every call.
class AufzeichnendeTextverarbeitung final : public Textverarbeitung
{
public:
    struct Aufruf
    {
        QString pfad;
        QString art; // "oeffnen", "feld", "ersetzen", "speichern", "anzeigen", "drucken"
        QString name;
        QString wert;

        bool operator==(const Aufruf&) const = default;
    };

    std::unique_ptr<WordDokument> oeffnen(const QString& pfad, QString* fehler = nullptr) override;

    QList<Aufruf> aufrufe;
    // The form fields every opened document has.
    QSet<QString> formularfelder;
    QString format = QStringLiteral("docx");
    // Answer of opening and of the replace.
    bool oeffnenGelingt = true;
    bool ersetzenGelingt = true;

private:
    Installation<Textverarbeitung> m_installation{this};
};

} // namespace zv

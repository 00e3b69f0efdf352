#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

namespace zv {

class WordDokument;

// Joins filled letters into one document for printing: each letter's body
// follows the previous one on a new page, with its own headers and footers.
// The letters must be copies of one template in .docx or .odt form, so that
// they share styles, pictures and the page set-up; the first letter gives
// those to the whole document.
class Briefsammlung
{
public:
    Briefsammlung();
    ~Briefsammlung();
    Briefsammlung(const Briefsammlung&) = delete;
    Briefsammlung& operator=(const Briefsammlung&) = delete;

    // Appends one letter file; false with a German text when it cannot be
    // read or is of another format than the first.
    bool anhaengen(const QString& pfad, QString* fehler);

    // Reads the template (.docx or .odt) that briefAnhaengen() makes the
    // letters from; false with a German text.
    bool vorlageLaden(const QString& pfad, QString* fehler);
    // Appends one letter made from a fresh copy of the template and filled
    // by `fuellen`, so that no value of an earlier letter stays in it. The
    // first letter is a whole copy of the file, opened by textverarbeitung();
    // it gives the joined document everything beside the letters' text. For
    // every further one only the template's body is copied, from the parts
    // filling can change, and filled by the same routines. False with a
    // German text; the letter is then left out.
    bool briefAnhaengen(const std::function<void(WordDokument&)>& fuellen, QString* fehler);
    int anzahl() const;
    // The format of the letters: "docx", "odt", empty before the first.
    QString format() const;
    // Writes the joined document, replacing `ziel` whole; false with a German
    // text when nothing was appended or it cannot be written.
    bool speichern(const QString& ziel, QString* fehler) const;

private:
    struct Daten;
    std::unique_ptr<Daten> d;
};

} // namespace zv

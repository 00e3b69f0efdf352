#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

namespace zv {

// Joins filled letters into one document for printing: each letter's body
// follows the previous one on a new page. The letters must be copies of one
// template in .docx or .odt form, so that they share styles, pictures and
// the page set-up; the first letter gives those to the whole document.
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

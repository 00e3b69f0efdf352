#pragma once

#include <QString>

namespace zv {

// An address read from a text block as it is copied from a letter head or a
// mail signature: name, an optional second name line, street, postcode with
// town and a telephone number, one a line.
struct ZwischenablageAdresse
{
    QString suchname; // the first line, not upper-cased
    QString name;
    QString bezeich;  // second name line
    QString strasse;
    QString plz;
    QString ort;
    QString telefon;
};

// Column widths of ADRESS the fields are cut to: a longer text would make
// the save fail.
struct ZwischenablageBreite
{
    static constexpr int Suchname = 30;
    static constexpr int Name = 40;
    static constexpr int Bezeich = 35;
    static constexpr int Strasse = 80;
    static constexpr int Ort = 45;
    static constexpr int Telefon = 25;
};

// True when the text holds something besides blanks and line ends.
bool zwischenablageHatText(const QString& text);

// Reads up to five lines (ending in CR LF, LF or CR; blanks around each line
// dropped). The postcode line is the first whose first five characters make
// a whole number; the street stands before it, the telephone after it. Without
// a postcode line the fifth line is the street.
ZwischenablageAdresse adresseAusText(const QString& text);

} // namespace zv

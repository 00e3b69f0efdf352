#pragma once

#include <QString>

namespace zv {

// The database password is kept in Zelvaris.ini in a scrambled form keyed by
// the customer number: groups of four characters of a 64-character alphabet
// carry three bytes, which are combined with a key stream whose 16-bit state
// starts at the low 16 bits of the customer number. This hides the password
// from a casual look into the file; it is no encryption.
QString _Passwort_Verschluesseln(const QString& Text, int Schluessel);

// Returns false (and an empty result) when the text holds a character
// outside the alphabet or is not the UTF-8 text that was scrambled.
bool _Passwort_Entschluesseln(const QString& Text, int Schluessel, QString& Ergebnis);

} // namespace zv

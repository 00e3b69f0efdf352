#pragma once

#include <QString>
#include <QUrl>

namespace zv {

// A telephone number from data or typed by the user, made ready for dialling.
struct Waehlnummer
{
    QString nummer; // digits, "*", "#" and a leading "+"; empty when refused or blank
    QString fehler; // German message when the number cannot be dialled
    bool leer = false; // nothing to dial (blank)

    bool gueltig() const { return !leer && fehler.isEmpty(); }
};

// Removes the separators people write ("-", "/", blanks, tabs, "(", ")", "."),
// drops the "(0)" of a number written as "+49 (0)711 ...", and accepts the
// rest only when it is digits, "*" and "#" with at most a leading "+".
// Anything else (letters, line breaks, ";", "$") is refused with a message
// naming the number, so nothing from data can add modem or shell commands.
Waehlnummer waehlnummerPruefen(const QString& roh);

// The notice for a blank number.
QString leereNummerText();

// A "tel:" address of a checked number (RFC 3966: "#" as %23).
QUrl telUri(const QString& nummer);

} // namespace zv

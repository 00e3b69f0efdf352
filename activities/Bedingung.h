#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringView>

#include <functional>
#include <optional>

namespace zv::bedingung {

// Element types of the condition language; 16 and 32 are parameter type
// codes only (a blob or "other" value is typed by its text).
enum Typ : unsigned char {
    TypUnbekannt = 0,
    TypDatum = 1,
    TypText = 2,
    TypGanzzahl = 4,
    TypFliesskomma = 8,
    TypBlob = 16,
    TypSonstiges = 32,
};

// A value put in for a parameter reference: a type code and its text.
struct Wert
{
    unsigned char typ = TypSonstiges;
    QString text;
};

// Resolves the name inside "[...]" to a value; std::nullopt leaves the
// reference standing as written. The name is a view into the text being
// read: a resolver compares it in place, so that its work for one "[" does
// not grow with what follows it.
using Aufloeser = std::function<std::optional<Wert>(QStringView name)>;

// A box the evaluation asks to show, in the order it arose.
struct Meldung
{
    enum class Art {
        WarnungNein, // warning box whose only button is No
        WarnungOk,   // warning box with OK
        FehlerBox,   // error box with OK
        FehlerFenster, // the program's error window (routine and message)
    };
    Art art = Art::WarnungOk;
    QString text;
    QString routine; // error window only

    bool operator==(const Meldung&) const = default;
};

struct Ergebnis
{
    bool erfuellt = false;
    QList<Meldung> meldungen;
};

// Evaluates one condition text. References are found before anything else
// and go in as typed operands, so a value never re-splits the text. Number
// literals are digits with an optional leading minus and an optional
// decimal comma; any other number (an exponent, a value beyond the range of
// a double, a computed one too) is an error of its step. Never throws; the
// work is linear in the length of the text.
Ergebnis auswerten(const QString& bedingung, const Aufloeser& aufloeser);

// Replaces every "[name]" the resolver knows by its value's text in one pass
// (values are not searched again); unknown references stay. A "[" takes the
// text up to the next "]" as its name; when the resolver does not know it, a
// later "[" before that "]" may still begin a reference.
QString referenzenErsetzen(const QString& text, const Aufloeser& aufloeser);

// The type of an element written in a condition (trimmed): 1 with
// "#tDateTime", 2 with "#tString" or a leading double quote, a number 8 with
// a decimal comma and 4 otherwise, else 0.
unsigned char elementTyp(const QString& element);
// The type of a value sent with an event that has no marker of its own: a
// number 4 or 8 by the same rule, else 0.
unsigned char wertTyp(const QString& wert);

// Both patterns already upper-cased: "%x%" contains, "%x" ends with, "x%"
// begins with; "%" anywhere else never matches.
bool wildcardGleich(const QString& muster, const QString& text);

// The one date reader for event values: the program's format (dd.MM.yy or
// dd.MM.yyyy, optionally with hh:mm or hh:mm:ss; two-digit years within
// fifty years of today, 03 being 2003), "03-MAR-2003" with an optional time,
// and the database's own yyyy-MM-dd [hh:mm:ss[.ffff]].
std::optional<QDateTime> datumLesen(const QString& text);
// Days since 30.12.1899 with the time of day as fraction.
double tagesNummer(const QDateTime& zeit);
// Date (and time when not midnight) as the program writes it.
QString datumZeitText(const QDateTime& zeit);
// The German number reading of the program (decimal comma, no thousands
// separators, an exponent allowed) for the float values an event sends;
// std::nullopt when the text is no number. Conditions read their numbers
// more strictly (see auswerten).
std::optional<double> zahlLesen(const QString& text);
// Trims characters up to the blank at both ends, control characters too.
QString trimmen(const QString& text);

} // namespace zv::bedingung

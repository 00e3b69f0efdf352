#pragma once

#include <QString>

class QTextDocument;

namespace zv {

// "#" placeholders in rich text (internal editor documents, e-mail texts,
// serial letter templates).
//
// A placeholder is found as a whole word in any letter case: the character
// before it is no letter or digit, the one after it no letter, digit or "_"
// (so "#VPlz" is not found in "#VPlz_Ort", "#AName" not in "#ANameX").
// Text that an earlier fill inserted is never searched: a value that reads
// like a placeholder stays as it is, and a later fill reaches the template's
// own placeholder.

// Position of the first occurrence in the document, or -1.
int platzhalterFinden(const QTextDocument* dokument, const QString& platzhalter);

// Replaces the first occurrence by the value as plain text, in the character
// format the placeholder had; an empty value removes the placeholder. False
// when there is none.
bool platzhalterErsetzen(QTextDocument* dokument, const QString& platzhalter, const QString& wert);

// Puts a stored memo into the document: Qt rich text as such, anything else
// as plain text.
void dokumentTextSetzen(QTextDocument* dokument, const QString& text);

// The plain text of a stored memo that may be rich text (a signature).
QString memoAlsText(const QString& text);

} // namespace zv

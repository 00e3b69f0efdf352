#pragma once

#include <QString>

namespace zv {

// A file name that comes from input or data (a template name, a document
// name) must name a file directly inside the folder it is joined to: no
// folder part, no "." or "..", not absolute, no drive, no control characters
// and none of \ / : * ? " < > |. Leading and trailing blanks are not part of
// the decision; callers trim first where the stored name is trimmed.
bool istBlosserDateiname(const QString& name);

// True when the name holds a folder part or a drive (a separator, or a
// drive letter with ":"); the narrower test behind the path warnings.
bool hatOrdnerAnteil(const QString& name);

// The German message for a refused name.
QString dateinameVerweigertText(const QString& name);

// A piece of a file name built from data (a login name, a subject): every
// character that may not stand in a file name, and every control character,
// becomes "_"; leading dots are dropped so the piece never forms "..".
QString dateinamenTeilBereinigen(const QString& teil);

// The path when no file of it exists, else the first free one of "name_1.ext",
// "name_2.ext", ... (the number before the last extension of the file name).
QString freierDateiname(const QString& pfad);

} // namespace zv

#pragma once

#include <QString>

namespace zv {

// Upper case as an edit shows typed text: letter by letter, so the text keeps
// its length and the caret its place. "ß" stays "ß" (QString::toUpper would
// make "SS" of it, which the database's UPPER does not), "ä" becomes "Ä".
QString grossSchreiben(const QString& text);

} // namespace zv

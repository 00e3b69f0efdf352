#pragma once

#include <QString>
#include <QStringView>

namespace zv::db {

// Texts measured and cut as the engine measures a column: by characters,
// where a pair of UTF-16 units outside the base plane (an emoji, for one) is
// one character. Every cut of a text to a column width goes through here, so
// that no value is ever left holding half a character.

// The number of characters of a text.
qsizetype zeichenAnzahl(QStringView text);

// The first n characters of a text: all of it when it is shorter, nothing
// for n <= 0. A pair is kept whole or left out whole.
QString zeichenKuerzen(const QString& text, qsizetype n);

} // namespace zv::db

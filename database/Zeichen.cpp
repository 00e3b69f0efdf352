#include "database/Zeichen.h"

namespace zv::db {

namespace {

// Where the character after the one at i begins.
qsizetype naechstes(QStringView text, qsizetype i)
{
    return text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate() ? i + 2 : i + 1;
}

} // namespace

qsizetype zeichenAnzahl(QStringView text)
{
    qsizetype n = 0;
    for (qsizetype i = 0; i < text.size(); i = naechstes(text, i))
        ++n;
    return n;
}

QString zeichenKuerzen(const QString& text, qsizetype n)
{
    if (n <= 0)
        return {};
    // No more units than n are no more characters than n.
    if (text.size() <= n)
        return text;
    qsizetype i = 0;
    for (qsizetype zeichen = 0; zeichen < n && i < text.size(); ++zeichen)
        i = naechstes(text, i);
    return text.left(i);
}

} // namespace zv::db

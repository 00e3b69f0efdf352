#pragma once

#include <QTextStream>

namespace zv {

// Text output of the command-line tools.
inline QTextStream& konsoleAus()
{
    static QTextStream s(stdout);
    return s;
}

inline QTextStream& konsoleFehler()
{
    static QTextStream s(stderr);
    return s;
}

} // namespace zv

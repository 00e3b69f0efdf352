#include "components/Grossschrift.h"

namespace zv {

QString grossSchreiben(const QString& text)
{
    QString ergebnis = text;
    for (QChar& c : ergebnis) {
        // The simple mapping: one letter for one, "ß" has none. "µ" stays, as
        // its capital (Greek Mu) has no place in the database's character set.
        if (c != QChar(0x00B5))
            c = c.toUpper();
    }
    return ergebnis;
}

} // namespace zv

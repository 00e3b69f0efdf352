// The placeholder picker at its first size.

#include "components/KeyWords.h"

#include <QImage>

namespace zv {

QImage keywordsBild()
{
    QString rueckgabe;
    components::TFKeyWords picker(rueckgabe);
    picker.show();
    return picker.grab().toImage();
}

} // namespace zv

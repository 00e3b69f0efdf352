#include "platform/KlassenName.h"

#include <QObject>

namespace zv {

QString formKlassenName(const QObject* objekt)
{
    if (!objekt)
        return {};
    const QString name = QString::fromLatin1(objekt->metaObject()->className());
    const qsizetype pos = name.lastIndexOf(QLatin1String("::"));
    return pos < 0 ? name : name.mid(pos + 2);
}

} // namespace zv

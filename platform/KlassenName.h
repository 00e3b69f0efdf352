#pragma once

#include <QString>

class QObject;

namespace zv {

// The class name of a window without namespace, as layouts, rights and the
// stored panel states use it.
QString formKlassenName(const QObject* objekt);

} // namespace zv

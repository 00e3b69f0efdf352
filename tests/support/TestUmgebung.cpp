#include "tests/support/TestUmgebung.h"

#include <QDir>

namespace zv::test {

TestUmgebung::TestUmgebung() = default;

QString TestUmgebung::pfad(const QString& relativ) const
{
    return relativ.isEmpty() ? m_dir.path() : QDir(m_dir.path()).filePath(relativ);
}

} // namespace zv::test

#pragma once

#include <QString>
#include <QTemporaryDir>

namespace zv::test {

// A temporary folder per test with its own settings location.
class TestUmgebung
{
public:
    TestUmgebung();
    QString pfad(const QString& relativ = {}) const;
    bool gueltig() const { return m_dir.isValid(); }

private:
    QTemporaryDir m_dir;
};

} // namespace zv::test

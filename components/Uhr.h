#pragma once

// "Now" as the date controls see it. Tests fix it with FesteUhr so that
// today's line, the periods and the relative filter values are known.

#include <QDate>
#include <QDateTime>

#include <optional>

namespace zv {

QDateTime Jetzt();
QDate Heute();

// Fixes "now" for its lifetime and restores what was set before.
class FesteUhr
{
public:
    explicit FesteUhr(const QDateTime& jetzt);
    ~FesteUhr();
    FesteUhr(const FesteUhr&) = delete;
    FesteUhr& operator=(const FesteUhr&) = delete;

private:
    std::optional<QDateTime> m_vorher;
};

} // namespace zv

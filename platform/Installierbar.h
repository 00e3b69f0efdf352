#pragma once

namespace zv {

// A platform service that tests replace: install() puts a service in place
// and returns the one installed before (nullptr stands for the system's own).
template <typename Dienst>
class Installierbar
{
public:
    static Dienst* install(Dienst* dienst)
    {
        Dienst* vorher = s_installiert;
        s_installiert = dienst;
        return vorher;
    }
    static Dienst* installed() { return s_installiert; }

private:
    static inline Dienst* s_installiert = nullptr;
};

// Installs a test double for its lifetime and then restores the one before.
template <typename Dienst>
class Installation
{
public:
    explicit Installation(Dienst* dienst)
        : m_vorher(Dienst::install(dienst))
    {
    }
    ~Installation() { Dienst::install(m_vorher); }
    Installation(const Installation&) = delete;
    Installation& operator=(const Installation&) = delete;

private:
    Dienst* m_vorher;
};

} // namespace zv

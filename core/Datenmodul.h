#pragma once

#include <QObject>
#include <QString>

namespace zv {

// Base of the data modules: a module is reachable through its global
// instance pointer for as long as it lives.
//
// The module hands in its own `this` from its constructor's initialiser
// list: there it already has the module's type, while this base, being
// built before the module, cannot turn its own `this` into one (nor can
// its destructor, which runs after the module's).
template <typename T>
class Datenmodul : public QObject
{
public:
    Datenmodul(T* selbst, T*& instanz, const QString& name, QObject* parent)
        : QObject(parent)
        , m_selbst(selbst)
        , m_instanz(instanz)
    {
        setObjectName(name);
        m_instanz = m_selbst;
    }

    ~Datenmodul() override
    {
        if (m_instanz == m_selbst)
            m_instanz = nullptr;
    }

private:
    T* const m_selbst;
    T*& m_instanz;
};

} // namespace zv

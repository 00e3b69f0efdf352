#pragma once

#include <QObject>
#include <QString>

namespace zv {

// Base of the data modules: a module is reachable through its global
// instance pointer for as long as it lives.
template <typename T>
class Datenmodul : public QObject
{
public:
    Datenmodul(T*& instanz, const QString& name, QObject* parent)
        : QObject(parent)
        , m_instanz(instanz)
    {
        setObjectName(name);
        m_instanz = static_cast<T*>(this);
    }

    ~Datenmodul() override
    {
        if (m_instanz == static_cast<T*>(this))
            m_instanz = nullptr;
    }

private:
    T*& m_instanz;
};

} // namespace zv

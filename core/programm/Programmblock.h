#pragma once

#include <QList>
#include <QStringList>

class QObject;

class QApplication;

namespace zv {

// The program's entry and exit: creates the data modules and the main window
// in their fixed order, decides whether the message loop runs, and destroys
// everything in the reverse order.
class Programmblock
{
public:
    explicit Programmblock(QStringList argumente);
    ~Programmblock();
    Programmblock(const Programmblock&) = delete;
    Programmblock& operator=(const Programmblock&) = delete;

    // Creates modules and main window; true when the message loop may run.
    bool starten();
    // Shows the main window and runs the message loop; the exit code.
    int ausfuehren(QApplication& app);
    // Destroys the main window and the data modules in reverse order.
    void beenden();
    // The data modules and the main window in the order they were created.
    QList<QObject*> module() const { return m_module; }

private:
    QList<QObject*> m_module;
    QStringList m_argumente;
    bool m_gestartet = false;
};

} // namespace zv

#pragma once

class QWidget;

namespace zv {

// Windows that belong to the application rather than to a window of it (the
// dialling window of the telephony library). They never keep the program
// running, and the program frees them at its end before its main window.
void anwendungsfensterEintragen(QWidget* fenster);
void anwendungsfensterFreigeben();

} // namespace zv

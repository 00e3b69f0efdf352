#pragma once

class QApplication;

namespace zv {

// Starts the program on the folder of the executable: reads Zelvaris.ini,
// opens the database and runs the main window. Returns the exit code.
int programmStarten(QApplication& app);

} // namespace zv

#pragma once

#include <QString>

namespace zv {

// The program folder with a trailing "/": the folder of the executable, or
// the one a test environment set. Beside it lie Zelvaris.ini and the data
// folders; every layer that reads them asks here.
QString programmOrdner();
void setzeProgrammOrdner(const QString& ordner);

// True while the program runs under the test environment (the test runner's
// ZV_TESTLAUF variable, or Qt's test mode of the standard paths).
bool imTestlauf();

} // namespace zv

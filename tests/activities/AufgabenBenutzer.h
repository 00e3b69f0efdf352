#pragma once

#include <QString>

// The logins of the task tests, as the rights component keeps them.
inline const QString kAufgabenRechte = QStringLiteral("U~1~Eva Meier~~1~0~0~~Meier~\r\n"
                                                      "U~2~Karl Schulz~~1~0~0~~Schulz~\r\n"
                                                      "U~3~Otto Krämer~~1~0~0~~Otto~\r\n"
                                                      "G~1~ Default~1~\r\n");

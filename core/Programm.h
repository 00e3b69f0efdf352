#pragma once

#include "platform/KlassenName.h"
#include "platform/ProgrammOrdner.h"

#include <QApplication>
#include <QString>

#include <exception>
#include <functional>

namespace zv {

// The line break of texts the program shows, stores and mails.
inline const QString kCrLf = QStringLiteral("\r\n");

// Facts of the running program that every part may read.
class Programm
{
public:
    // The program folder with a trailing "/": the folder of the executable,
    // or the one a test set (programmOrdner() of the platform layer).
    static QString ordner() { return programmOrdner(); }
    static void setOrdner(const QString& ordner) { setzeProgrammOrdner(ordner); }

    static inline QString Titel;
    static inline QString HilfeDatei;

    // The application's exception handler: exceptions that leave an event
    // handler go there (the main window installs its HandleException).
    static void setzeFehlerbehandlung(std::function<void(const std::exception&)> behandlung);
    static void fehlerBehandeln(const std::exception& e);
};

// The application object: hands exceptions that escape event handling to the
// installed exception handler instead of ending the process.
class ZvAnwendung : public QApplication
{
    Q_OBJECT

public:
    ZvAnwendung(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

} // namespace zv

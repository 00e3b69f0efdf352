#include "core/Programm.h"

#include "platform/ProgrammOrdner.h"

#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace zv {

namespace {
std::function<void(const std::exception&)> fehlerbehandlung;
} // namespace

void Programm::setzeFehlerbehandlung(std::function<void(const std::exception&)> behandlung)
{
    fehlerbehandlung = std::move(behandlung);
}

void Programm::fehlerBehandeln(const std::exception& e)
{
    if (fehlerbehandlung)
        fehlerbehandlung(e);
    else
        qWarning("%s", e.what());
}

ZvAnwendung::ZvAnwendung(int& argc, char** argv)
    : QApplication(argc, argv)
{
    // The program speaks German whatever the desktop's language: numbers and
    // dates in German form, and Qt's own texts (context menus, standard
    // buttons) from its German translation where it is installed.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    auto* qtTexte = new QTranslator(this);
    if (qtTexte->load(QLocale(QLocale::German), QStringLiteral("qtbase"), QStringLiteral("_"),
                      QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        installTranslator(qtTexte);
}

bool ZvAnwendung::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        Programm::fehlerBehandeln(e);
    }
    return false;
}

} // namespace zv

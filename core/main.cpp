#include "core/Programm.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    return zv::programmStarten(app);
}

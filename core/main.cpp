#include "core/Programm.h"
#include "core/programm/Programmblock.h"

int main(int argc, char* argv[])
{
    zv::ZvAnwendung app(argc, argv);
    QStringList argumente = app.arguments();
    argumente.removeFirst();
    zv::Programmblock programm(argumente);
    return programm.ausfuehren(app);
}

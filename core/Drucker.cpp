#include "core/Drucker.h"

#include "platform/Druckerschicht.h"


namespace zv {

namespace {

DruckerAuskunft* g_installiert = nullptr;

} // namespace

DruckerAuskunft::~DruckerAuskunft() = default;

QString DruckerAuskunft::standardDrucker() const
{
    return druckerschicht().standardDrucker();
}

DruckerAuskunft* DruckerAuskunft::install(DruckerAuskunft* auskunft)
{
    DruckerAuskunft* vorher = g_installiert;
    g_installiert = auskunft;
    return vorher;
}

DruckerAuskunft& druckerAuskunft()
{
    static QtDruckerAuskunft standard;
    return g_installiert ? *g_installiert : standard;
}

QStringList QtDruckerAuskunft::drucker() const
{
    return druckerschicht().drucker();
}

QStringList QtDruckerAuskunft::schaechte(const QString& drucker) const
{
    return druckerschicht().schaechte(drucker);
}

} // namespace zv

#pragma once

#include <QString>
#include <QStringList>

namespace zv {

// The installed printers and the named paper bins of a printer, as the
// settings window lists them. druckerAuskunft() returns the installed
// service; tests install a fake of their own.
class DruckerAuskunft
{
public:
    DruckerAuskunft() = default;
    virtual ~DruckerAuskunft();
    DruckerAuskunft(const DruckerAuskunft&) = delete;
    DruckerAuskunft& operator=(const DruckerAuskunft&) = delete;

    // The printers in the order whose position is stored as the printer index.
    virtual QStringList drucker() const = 0;
    // The paper bins of that printer; empty when it names none.
    virtual QStringList schaechte(const QString& drucker) const = 0;
    // The default printer of the print system; empty when there is none.
    virtual QString standardDrucker() const;

    // Installs a service and returns the one installed before (nullptr for
    // the default); nullptr restores the default.
    static DruckerAuskunft* install(DruckerAuskunft* auskunft);
};

DruckerAuskunft& druckerAuskunft();

// The printers, the default and the paper bins as the printing layer
// (platform/Druckerschicht.h) reads them from the print system.
class QtDruckerAuskunft final : public DruckerAuskunft
{
public:
    QStringList drucker() const override;
    QStringList schaechte(const QString& drucker) const override;
};

} // namespace zv

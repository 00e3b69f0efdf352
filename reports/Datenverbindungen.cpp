#include "reports/Datenverbindungen.h"

#include "database/DataSet.h"

#include <QHash>

namespace zv::reports {

namespace {

struct Eintrag
{
    QString name;
    Datenverbindung verbindung;
};

QHash<QString, Eintrag>& register_()
{
    static QHash<QString, Eintrag> eintraege;
    return eintraege;
}

} // namespace

void verbindungRegistrieren(const QString& name, db::DataSet* daten, bool nurAktuelleZeile)
{
    register_().insert(name.toUpper(), Eintrag{name, Datenverbindung{daten, nurAktuelleZeile}});
}

void verbindungEntfernen(const QString& name, const db::DataSet* daten)
{
    auto it = register_().find(name.toUpper());
    if (it != register_().end() && (it->verbindung.daten.isNull() || it->verbindung.daten == daten))
        register_().erase(it);
}

std::optional<Datenverbindung> verbindung(const QString& name)
{
    const auto it = register_().constFind(name.toUpper());
    if (it == register_().cend() || it->verbindung.daten.isNull())
        return std::nullopt;
    return it->verbindung;
}

QStringList verbindungsNamen()
{
    QStringList namen;
    for (const Eintrag& e : std::as_const(register_()))
        if (!e.verbindung.daten.isNull())
            namen << e.name;
    namen.sort(Qt::CaseInsensitive);
    return namen;
}

} // namespace zv::reports

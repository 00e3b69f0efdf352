/*
 * Keeps one process-wide table of connections under upper-cased names and hands them out as
 * copies. An entry counts only while its target object lives: its QPointer turns null on
 * destruction, and lookups and the name list then pass over it. Such an entry stays in the table
 * until its name is registered again or removed.
 */
#include "reports/Datenverbindungen.h"

#include "database/DataSet.h"

#include <QHash>

#include <utility>

namespace zv::reports {

namespace {

struct Eintrag
{
    QString name;
    Datenverbindung verbindung;

    // A set function decides for the owner, so a selection registered with an empty one counts as
    // gone.
    const QObject* ziel() const
    {
        return verbindung.auswahl ? verbindung.besitzer.data() : static_cast<const QObject*>(verbindung.daten.data());
    }
};

QHash<QString, Eintrag>& register_()
{
    static QHash<QString, Eintrag> eintraege;
    return eintraege;
}

} // namespace

void verbindungRegistrieren(const QString& name, db::DataSet* daten, bool nurAktuelleZeile)
{
    Datenverbindung v;
    v.daten = daten;
    v.nurAktuelleZeile = nurAktuelleZeile;
    register_().insert(name.toUpper(), Eintrag{name, v});
}

void auswahlRegistrieren(const QString& name, QObject* besitzer, std::function<Zeilenauswahl()> auswahl)
{
    Datenverbindung v;
    v.auswahl = std::move(auswahl);
    v.besitzer = besitzer;
    register_().insert(name.toUpper(), Eintrag{name, v});
}

void verbindungEntfernen(const QString& name, const QObject* daten)
{
    auto it = register_().find(name.toUpper());
    // A dead entry goes whoever asks; a live one only for its own target.
    if (it != register_().end() && (!it->ziel() || it->ziel() == daten))
        register_().erase(it);
}

std::optional<Datenverbindung> verbindung(const QString& name)
{
    const auto it = register_().constFind(name.toUpper());
    if (it == register_().cend() || !it->ziel())
        return std::nullopt;
    return it->verbindung;
}

QStringList verbindungsNamen()
{
    QStringList namen;
    for (const Eintrag& e : std::as_const(register_()))
        if (e.ziel())
            namen << e.name;
    // QHash has no fixed order.
    namen.sort(Qt::CaseInsensitive);
    return namen;
}

} // namespace zv::reports

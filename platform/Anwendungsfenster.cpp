#include "platform/Anwendungsfenster.h"

#include <QList>
#include <QPointer>
#include <QWidget>

namespace zv {

namespace {

QList<QPointer<QWidget>>& fensterListe()
{
    static QList<QPointer<QWidget>> liste;
    return liste;
}

} // namespace

void anwendungsfensterEintragen(QWidget* fenster)
{
    fenster->setAttribute(Qt::WA_QuitOnClose, false);
    fensterListe().append(fenster);
}

void anwendungsfensterFreigeben()
{
    // The latest first, as an owner frees what it owns.
    const QList<QPointer<QWidget>> liste = std::exchange(fensterListe(), {});
    for (auto it = liste.crbegin(); it != liste.crend(); ++it)
        delete it->data();
}

} // namespace zv

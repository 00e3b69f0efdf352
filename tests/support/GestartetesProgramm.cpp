#include "tests/support/GestartetesProgramm.h"
#include "tests/support/TestDatenbank.h"

#include "core/Fehler.h"
#include "core/Haupt.h"
#include "database/Connection.h"
#include "database/Query.h"
#include "database/Transaction.h"

#include <QLineEdit>
#include <QPlainTextEdit>

namespace zv::test {

namespace {

QVariant ersterWert(db::Connection* c, db::Transaction* t, const QString& sql)
{
    db::Query q(c, t);
    q.setSql(sql);
    q.exec();
    return q.next() ? q.value(0) : QVariant();
}

} // namespace

GestartetesProgramm::GestartetesProgramm()
{
    prompts.onDialog = [this](QDialog& d) {
        if (auto* f = qobject_cast<TFFehler*>(&d)) {
            fenster << f->edRoutine->text() + QStringLiteral(": ") + f->memFehler->toPlainText();
            return int(QDialog::Rejected);
        }
        fenster << d.objectName();
        return weiter ? weiter(d) : int(QDialog::Rejected);
    };
}

bool GestartetesProgramm::anlegen(const QStringList& fixture, const QString& passwort, int kdnr)
{
    umgebung.schreibeIni(kdnr, passwort);
    if (umgebung.datenbankAnlegen().isEmpty())
        return false;
    db::Connection c;
    c.setDatabaseName(datei());
    c.open();
    db::Transaction t(&c);
    for (const QString& sql : fixture) {
        db::Query q(&c, &t);
        q.setSql(sql);
        q.exec();
    }
    t.commit();
    return true;
}

bool GestartetesProgramm::starten(const QStringList& argumente)
{
    programm = std::make_unique<Programmblock>(argumente);
    if (!programm->starten())
        return false;
    prompts.shown.clear();
    return true;
}

QString GestartetesProgramm::datei() const
{
    return umgebung.pfad(QStringLiteral("Daten/Zelvaris.fdb"));
}

void GestartetesProgramm::ausfuehren(const QString& sql)
{
    db::Query q(FHaupt->IBZelvaris, FHaupt->IBTransaction1);
    q.setSql(sql);
    q.exec();
    FHaupt->IBTransaction1->commitRetaining();
}

QVariant GestartetesProgramm::gesehen(const QString& sql)
{
    return ersterWert(FHaupt->IBZelvaris, FHaupt->IBTransaction1, sql);
}

QVariant GestartetesProgramm::gespeichert(const QString& sql)
{
    db::Transaction t(FHaupt->IBZelvaris);
    return ersterWert(FHaupt->IBZelvaris, &t, sql);
}

QVariant GestartetesProgramm::gelesen(const QString& sql) const
{
    return TestDatenbank::wertIn(datei(), sql);
}

} // namespace zv::test

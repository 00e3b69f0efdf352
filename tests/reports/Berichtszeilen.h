#pragma once

// Rows of the report tables and a report project for the print dialog tests.

#include "database/Query.h"
#include "tests/support/TestDatenbank.h"

#include <QFile>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QVariant>

namespace zv::test {

using Spalten = QList<QPair<QString, QVariant>>;

inline void einfuegen(TestDatenbank& db, const QString& tabelle, const Spalten& werte)
{
    QStringList namen, platz;
    for (const auto& [name, wert] : werte) {
        namen << name;
        platz << QLatin1Char(':') + name;
    }
    db::Query q(&db.verbindung(), &db.transaktion());
    q.setSql(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(tabelle, namen.join(u','), platz.join(u',')));
    for (const auto& [name, wert] : werte)
        q.setParam(name, wert);
    q.exec();
}

// A REPORTOBJEKTE row for the project "liste.rav"; `mehr` adds or replaces columns.
inline void objekt(TestDatenbank& db, int nr, const QString& report, const QString& name, const Spalten& mehr = {})
{
    Spalten werte{{QStringLiteral("NUMMER"), nr},
                  {QStringLiteral("REPORT"), report},
                  {QStringLiteral("REPORTNAME"), name},
                  {QStringLiteral("REPORTDATEI"), QStringLiteral("liste.rav")}};
    for (const auto& spalte : mehr) {
        werte.removeIf([&](const auto& w) { return w.first == spalte.first; });
        werte << spalte;
    }
    einfuegen(db, QStringLiteral("REPORTOBJEKTE"), werte);
}

inline void zeile(TestDatenbank& db, int nr, int objektNr, const QString& user, const QString& gruppe,
                  const Spalten& mehr = {})
{
    Spalten werte{{QStringLiteral("NUMMER"), nr},
                  {QStringLiteral("REPORTOBJEKTNR"), objektNr},
                  {QStringLiteral("USERNAME"), user},
                  {QStringLiteral("USERGRUPPE"), gruppe}};
    werte << mehr;
    einfuegen(db, QStringLiteral("REPORTLISTE"), werte);
}

// The fixture's own report rows only, not those a new database ships with.
inline void berichtsTabellenLeeren(TestDatenbank& db)
{
    for (const char* tabelle : {"REPORTLISTE", "REPORTOBJEKTE"}) {
        db::Query q(&db.verbindung(), &db.transaktion());
        q.setSql(QStringLiteral("DELETE FROM ") + QLatin1String(tabelle));
        q.exec();
    }
}

// A project with the reports A to E and "Liste", each printing its title
// parameter and the report names of the database; `mehr` is added inside
// the project element.
inline void projektSchreiben(const QString& datei, const QString& mehr = {})
{
    QString xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Projekt version=\"1\">\n");
    for (const char* name : {"A", "B", "C", "D", "E", "Liste"})
        xml += QStringLiteral("<Bericht name=\"%1\">\n"
                              "<Daten>SELECT REPORTNAME FROM REPORTOBJEKTE ORDER BY REPORTNAME</Daten>\n"
                              "<Band art=\"Seitenkopf\" hoehe=\"8\"><Param name=\"Titel\" breite=\"100\"/></Band>\n"
                              "<Band art=\"Detail\"><Feld name=\"REPORTNAME\" breite=\"100\"/></Band>\n"
                              "</Bericht>\n")
                   .arg(QLatin1String(name));
    xml += mehr + QStringLiteral("</Projekt>\n");
    QFile f(datei);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(xml.toUtf8());
}

} // namespace zv::test

// German order of the address list: umlauts sort with their base letters, ß
// with ss, through the list statement the address window runs; exact
// comparisons keep telling those letters apart.

#include "addresses/AdressFilter.h"
#include "database/Query.h"
#include "tests/support/TestDatenbank.h"

#include <QTest>

using namespace zv;
using zv::test::TestDatenbank;

namespace {

struct Zeile
{
    int nummer;
    const char* suchname;
    const char* name;
};

const Zeile kAdressen[] = {
    {1, "ÖZTÜRK", "Öztürk Handel"},     {2, "ZIMMERMANN", "Zimmermann KG"}, {3, "ÄRZTE", "Ärztehaus"},
    {4, "ABEL", "Abel"},                {5, "STRAUSS", "Strauss"},          {6, "STRAUß", "Strauß"},
    {7, "OZ", "Oz"},                    {8, "MULLER", "Muller"},            {9, "MÜLLER", "Müller"},
    {10, "MUELLER", "Mueller"},         {11, "ÜBEL", "Übel"},               {12, "UHU", "Uhu"},
    {13, "abel", "abel klein"},         {14, "WEISS", "Weiss"},             {15, "WEIß", "Weiß"},
};

void fixture(TestDatenbank& db)
{
    for (const Zeile& z : kAdressen) {
        db::Query q(&db.verbindung(), &db.transaktion());
        q.setSql(QStringLiteral("insert into ADRESS (NUMMER, SUCHNAME, NAME) values (:N, :S, :NAME)"));
        q.setParam(QStringLiteral("N"), z.nummer);
        q.setParam(QStringLiteral("S"), QString::fromUtf8(z.suchname));
        q.setParam(QStringLiteral("NAME"), QString::fromUtf8(z.name));
        q.exec();
    }
    db.transaktion().commit();
}

QStringList spalte(TestDatenbank& db, const FilterAnweisung& a, const QString& feld)
{
    db::Query q(&db.verbindung(), &db.transaktion());
    a.binden(q);
    q.exec();
    QStringList werte;
    while (q.next())
        werte << q.value(feld).toString();
    return werte;
}

QStringList treffer(TestDatenbank& db, const QString& sql, const QString& wert)
{
    db::Query q(&db.verbindung(), &db.transaktion());
    q.setSql(sql);
    q.setParam(QStringLiteral("P"), wert);
    q.exec();
    QStringList werte;
    while (q.next())
        werte << q.value(0).toString();
    return werte;
}

} // namespace

class TstAdressSortierung : public QObject
{
    Q_OBJECT

private slots:
    void listeNachSuchname();
    void listeNachName();
    void gefilterteListe();
    void vergleicheBleibenGenau();
    void listeNutztDenSuchnamenIndex();
};

// ABEL and abel differ only in case and keep their key order; STRAUSS before
// STRAUß, MULLER before MÜLLER: equal letters, the plain form first.
void TstAdressSortierung::listeNachSuchname()
{
    TestDatenbank db;
    fixture(db);
    const QStringList liste = spalte(db, AdressFilter(AdressFilterKriterien{}).liste(), QStringLiteral("SUCHNAME"));
    const QStringList erwartet = QString::fromUtf8("abel ABEL ÄRZTE MUELLER MULLER MÜLLER OZ ÖZTÜRK STRAUSS STRAUß "
                                                   "ÜBEL UHU WEISS WEIß ZIMMERMANN")
                                     .split(QLatin1Char(' '));
    QCOMPARE(liste, erwartet);
}

void TstAdressSortierung::listeNachName()
{
    TestDatenbank db;
    fixture(db);
    AdressFilterKriterien k;
    k.sortierung = AdressSortierung::Name;
    const QStringList liste = spalte(db, AdressFilter(k).liste(), QStringLiteral("NAME"));
    QCOMPARE(liste.indexOf(QString::fromUtf8("Ärztehaus")), 2);
    QVERIFY(liste.indexOf(QString::fromUtf8("Öztürk Handel")) < liste.indexOf(QStringLiteral("Strauss")));
    QVERIFY(liste.indexOf(QString::fromUtf8("Übel")) < liste.indexOf(QStringLiteral("Weiss")));
    QCOMPARE(liste.last(), QStringLiteral("Zimmermann KG"));
}

// A filtered list is sorted by the engine instead of walking the index: the
// same order.
void TstAdressSortierung::gefilterteListe()
{
    TestDatenbank db;
    fixture(db);
    AdressFilterKriterien k;
    k.suchnameVon = QStringLiteral("M");
    k.suchnameBis = QStringLiteral("T");
    const QStringList liste = spalte(db, AdressFilter(k).liste(), QStringLiteral("SUCHNAME"));
    QCOMPARE(liste, QString::fromUtf8("MUELLER MULLER MÜLLER OZ ÖZTÜRK STRAUSS STRAUß").split(QLatin1Char(' ')));
}

// Equality and LIKE stay case and accent sensitive; UPPER keeps ß.
void TstAdressSortierung::vergleicheBleibenGenau()
{
    TestDatenbank db;
    fixture(db);
    const QString gleich = QStringLiteral("select NUMMER from ADRESS where SUCHNAME = :P order by NUMMER");
    QCOMPARE(treffer(db, gleich, QString::fromUtf8("WEIß")), QStringList{QStringLiteral("15")});
    QCOMPARE(treffer(db, gleich, QStringLiteral("WEISS")), QStringList{QStringLiteral("14")});
    QCOMPARE(treffer(db, gleich, QStringLiteral("ABEL")), QStringList{QStringLiteral("4")});
    QCOMPARE(treffer(db, gleich, QStringLiteral("MULLER")), QStringList{QStringLiteral("8")});

    const QString wie = QStringLiteral("select NUMMER from ADRESS where upper(NAME) like upper(:P) order by NUMMER");
    QCOMPARE(treffer(db, wie, QString::fromUtf8("weiß%")), QStringList{QStringLiteral("15")});
    QCOMPARE(treffer(db, wie, QStringLiteral("abel%")), (QStringList{QStringLiteral("4"), QStringLiteral("13")}));
    QCOMPARE(treffer(db, wie, QString::fromUtf8("%ü%")), (QStringList{QStringLiteral("1"), QStringLiteral("9"),
                                                                     QStringLiteral("11")}));
    QCOMPARE(treffer(db, QStringLiteral("select upper(NAME) from ADRESS where NUMMER = cast(:P as integer)"),
                     QStringLiteral("6")),
             QStringList{QString::fromUtf8("STRAUß")});
}

void TstAdressSortierung::listeNutztDenSuchnamenIndex()
{
    TestDatenbank db;
    db::Query q(&db.verbindung(), &db.transaktion());
    AdressFilter(AdressFilterKriterien{}).liste().binden(q);
    const QString plan = q.plan();
    QVERIFY2(plan.contains(QLatin1String("ORDER IX_ADRESS_SUCHNAME")), qPrintable(plan));
}

QTEST_MAIN(TstAdressSortierung)
#include "tst_adresssortierung.moc"

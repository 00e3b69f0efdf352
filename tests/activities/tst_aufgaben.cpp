// The task services on a real database: storing a task without a window,
// the overlap check, copies for further recipients, the deputy procedure and
// the task counters, with the program started in-process.

#include "activities/AufgabeDetail.h"
#include "activities/dataAufg.h"
#include "components/Uhr.h"
#include "core/ApplicationGuard.h"
#include "core/DB.h"
#include "core/Haupt.h"
#include "database/Connection.h"
#include "database/Query.h"
#include "database/Transaction.h"
#include "tests/activities/AufgabenBenutzer.h"
#include "tests/support/GestartetesProgramm.h"

#include <QColor>
#include <QLabel>
#include <QTest>

#include <memory>

using namespace zv;

namespace {


const char* const kFixture[] = {
    "insert into ADRESS (NUMMER, SUCHNAME, NAME, KONTAKT_MERKEN) values (1, 'BÄCKER', 'Bäcker OHG', 'N')",
};

QDateTime zeit(const char* text)
{
    return QDateTime::fromString(QString::fromLatin1(text), QStringLiteral("dd.MM.yyyy hh:mm:ss.zzz"));
}

QString sqlZeit(const QDateTime& t)
{
    return t.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

} // namespace

class TstAufgaben : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::GestartetesProgramm> m_p;
    // Title and hint of each task editor the services opened.
    QStringList m_editoren;

    int aufgabe(const QString& empfaenger, const QDateTime& termin, double dauer = 0, const QString& art = QStringLiteral("Telefon"),
                const QString& erledigt = QStringLiteral("N"), const QString& gesehen = QStringLiteral("J"),
                const QString& absender = QStringLiteral("Meier"))
    {
        db::Query q(FHaupt->IBZelvaris, FHaupt->IBTransaction1);
        q.setSql(QStringLiteral("insert into AUFGABEN (ABSENDER, EMPFAENGER, TERMIN, DAUER, ART, ERLEDIGT, GESEHEN, ERINNERN) "
                                "values (:A, :E, :T, :D, :ART, :ERL, :GES, 'J') returning NUMMER"));
        q.setParam(QStringLiteral("A"), absender);
        q.setParam(QStringLiteral("E"), empfaenger);
        q.setParam(QStringLiteral("T"), termin.isValid() ? QVariant(termin) : QVariant());
        q.setParam(QStringLiteral("D"), dauer);
        q.setParam(QStringLiteral("ART"), art);
        q.setParam(QStringLiteral("ERL"), erledigt);
        q.setParam(QStringLiteral("GES"), gesehen);
        q.exec();
        q.next();
        const int nummer = q.value(0).toInt();
        q.close();
        FHaupt->IBTransaction1->commitRetaining();
        return nummer;
    }

    void vertretung(int nummer, const QString& user, const char* von, const char* bis, const QString& vertreter)
    {
        m_p->ausfuehren(QStringLiteral("insert into USERVERTRETUNG (NUMMER, USERNAME, VONDATUM, BISDATUM, VERTRETERNAME) "
                                       "values (%1, '%2', '%3', '%4', '%5')")
                            .arg(nummer)
                            .arg(user, QString::fromLatin1(von), QString::fromLatin1(bis), vertreter));
    }

    struct Summen
    {
        int gesamt = 0, neu = 0, unerledigt = 0, erinnern = 0;
    };
    bool summen(const QString& user, const QDateTime& bis, Summen& s)
    {
        return _dataAufg->_Aufgaben_SummenGeaendert(user, bis, bis, s.gesamt, s.neu, s.unerledigt, s.erinnern);
    }

    // Rows of the task lists' statement for the user (recipient rule plus a condition).
    int listenZeilen(const QString& user, const QString& bedingung, const QDateTime& bis = {})
    {
        SQLInBedingung in(QStringLiteral("EMPF"));
        const QString regel = _dataAufg->_Empfaenger_Bedingung(user, in);
        db::Query q(FHaupt->IBZelvaris, FHaupt->IBTransaction1);
        q.setSql(QStringLiteral("select count(*) from AUFGABEN A where") + regel + QStringLiteral("and ") + bedingung);
        in.binden(q);
        q.setParam(QStringLiteral("EMPF_USER"), user);
        if (q.hasParam(QStringLiteral("BIS")))
            q.setParam(QStringLiteral("BIS"), bis);
        q.exec();
        q.next();
        return q.value(0).toInt();
    }

private slots:
    void init()
    {
        m_p = std::make_unique<test::GestartetesProgramm>();
        m_editoren.clear();
        m_p->weiter = [this](QDialog& d) {
            if (auto* e = qobject_cast<TFAufgabeDetail*>(&d))
                m_editoren << e->windowTitle() + QLatin1Char('|') + e->lFehlerText->text();
            return int(QDialog::Rejected);
        };
        QVERIFY(m_p->anlegen(kFixture));
        QVERIFY(m_p->starten());
        QVERIFY(FHaupt->AppGuard->CustomData().LoadFromText(kAufgabenRechte));
        FHaupt->UserName = QStringLiteral("Meier");
    }

    void cleanup()
    {
        m_p.reset();
    }

    void neueAufgabe_data()
    {
        QTest::addColumn<QString>("absender");
        QTest::addColumn<QString>("empfaenger");
        QTest::addColumn<QString>("art");
        QTest::addColumn<QDateTime>("termin");
        QTest::addColumn<int>("ereignis");
        QTest::addColumn<bool>("bearbeiten");
        // Stored recipient, kind, seen flag, date and event; the editor opened ("" none).
        QTest::addColumn<QString>("gespEmpfaenger");
        QTest::addColumn<QString>("gespArt");
        QTest::addColumn<QString>("gespGesehen");
        QTest::addColumn<QDateTime>("gespTermin");
        QTest::addColumn<QVariant>("gespEreignis");
        QTest::addColumn<QString>("editor");

        const QDateTime t = zeit("12.03.2025 14:37:59.999");
        const QDateTime t0 = zeit("12.03.2025 14:37:00.000");
        QTest::newRow("vollständig, Sekunden fallen weg")
            << "Meier" << "Schulz" << "Besuch" << t << 7 << false << "Schulz" << "Besuch" << "N" << t0 << QVariant(7) << "";
        QTest::newRow("ohne Empfänger") << "Meier" << "" << "Telefon" << t << 0 << false << "" << "Telefon" << "N" << t0
                                        << QVariant() << "Aufgabe/Termin| Empfänger fehlt";
        QTest::newRow("ohne Termin, unbekannter Empfänger")
            << "Meier" << "Niemand" << "Telefon" << QDateTime() << 0 << false << "Niemand" << "Telefon" << "N" << QDateTime()
            << QVariant() << "Aufgabe/Termin| Termin fehlt Empfänger ungültig";
        QTest::newRow("an sich selbst ist gesehen")
            << "Meier" << "Meier" << "Aufgabe" << t << 0 << false << "Meier" << "Aufgabe" << "J" << t0 << QVariant() << "";
        QTest::newRow("leere Art, Ereignis 0") << "Meier" << "Otto" << "" << t << 0 << false << "Otto" << "Kontakt" << "N" << t0
                                               << QVariant() << "";
        QTest::newRow("Schreibweise der Anmeldung")
            << "meier" << "schulz" << "Telefon" << t << 0 << false << "Schulz" << "Telefon" << "N" << t0 << QVariant() << "";
        QTest::newRow("Bearbeiten zeigt die Aufgabe")
            << "Meier" << "Schulz" << "Telefon" << t << 0 << true << "Schulz" << "Telefon" << "N" << t0 << QVariant() << "Vom Ereignis|";
    }

    void neueAufgabe()
    {
        QFETCH(QString, absender);
        QFETCH(QString, empfaenger);
        QFETCH(QString, art);
        QFETCH(QDateTime, termin);
        QFETCH(int, ereignis);
        QFETCH(bool, bearbeiten);
        QFETCH(QString, gespEmpfaenger);
        QFETCH(QString, gespArt);
        QFETCH(QString, gespGesehen);
        QFETCH(QDateTime, gespTermin);
        QFETCH(QVariant, gespEreignis);
        QFETCH(QString, editor);

        const int nummer = _dataAufg->_Aufgabe_Neu(absender, empfaenger, 1, 0, art, 2, QStringLiteral("AB-17"), termin, 1.5, 3,
                                                   QStringLiteral("<b>Text</b>"), ereignis, bearbeiten,
                                                   bearbeiten ? QStringLiteral("Vom Ereignis") : QString());
        QVERIFY(nummer > 0);
        // The number is the one the database gave the committed row.
        QCOMPARE(m_p->gelesen(QStringLiteral("select max(NUMMER) from AUFGABEN")).toInt(), nummer);
        const auto wert = [&](const char* spalte) {
            return m_p->gelesen(QStringLiteral("select %1 from AUFGABEN where NUMMER = %2").arg(QLatin1String(spalte)).arg(nummer));
        };
        QCOMPARE(wert("EMPFAENGER").toString(), gespEmpfaenger);
        QCOMPARE(wert("ABSENDER").toString(), QStringLiteral("Meier"));
        QCOMPARE(wert("ART").toString(), gespArt);
        QCOMPARE(wert("GESEHEN").toString(), gespGesehen);
        QCOMPARE(wert("TERMIN").toDateTime(), gespTermin);
        QCOMPARE(wert("VONEREIGNISNR"), gespEreignis);
        QCOMPARE(wert("ADRESSNR").toInt(), 1);
        QVERIFY(wert("VERTNR").isNull());
        QCOMPARE(wert("DAUER").toDouble(), 1.5);
        QCOMPARE(wert("ERLEDIGT").toString(), QStringLiteral("N"));
        QCOMPARE(wert("ERINNERN").toString(), QStringLiteral("J"));
        QCOMPARE(wert("EMPFAENGERLIST_OK").toString(), QStringLiteral("N"));
        QCOMPARE(m_editoren, editor.isEmpty() ? QStringList() : QStringList{editor});
    }

    // A failure is reported in the error window and gives 0, not a silent 0.
    void neueAufgabeOhneVerbindung()
    {
        FHaupt->IBZelvaris->close();
        const int nummer = _dataAufg->_Aufgabe_Neu(QStringLiteral("Meier"), QStringLiteral("Schulz"), 0, 0, QString(), 0, QString(),
                                                   zeit("12.03.2025 10:00:00.000"), 0, 0, QString(), 0, true, QString());
        FHaupt->IBZelvaris->open();
        QCOMPARE(nummer, 0);
        QCOMPARE(m_p->fenster.size(), 1);
        QVERIFY2(m_p->fenster.first().startsWith(QStringLiteral("_dataAufg._Aufgabe_Neu: ")), qPrintable(m_p->fenster.first()));
        QVERIFY(m_editoren.isEmpty());
    }

    void bearbeitenOhneZeile()
    {
        _dataAufg->_Aufgabe_Bearbeiten(4711, QString(), 0, 0, 0, 0, QDateTime(), QString(), QString());
        QVERIFY(m_p->fenster.isEmpty());
    }

    void ueberschneidung_data()
    {
        QTest::addColumn<QString>("empfaenger");
        QTest::addColumn<QDateTime>("termin");
        QTest::addColumn<double>("dauer");
        QTest::addColumn<bool>("eigeneNummer"); // checked as the existing task itself
        QTest::addColumn<bool>("ueberschneidet");

        QTest::newRow("in der Dauer") << "Schulz" << zeit("12.03.2025 11:59:00.000") << 0.0 << false << true;
        QTest::newRow("am Ende") << "Schulz" << zeit("12.03.2025 12:00:00.000") << 0.0 << false << false;
        QTest::newRow("endet am Beginn") << "Schulz" << zeit("12.03.2025 09:00:00.000") << 1.0 << false << true;
        QTest::newRow("endet davor") << "Schulz" << zeit("12.03.2025 08:00:00.000") << 0.5 << false << false;
        QTest::newRow("umschließt") << "Schulz" << zeit("12.03.2025 09:00:00.000") << 5.0 << false << true;
        QTest::newRow("erledigte") << "Schulz" << zeit("12.03.2025 15:30:00.000") << 0.0 << false << false;
        QTest::newRow("Wiedervorlage") << "Schulz" << zeit("12.03.2025 17:00:00.000") << 0.0 << false << false;
        QTest::newRow("anderer Empfänger") << "Otto" << zeit("12.03.2025 11:00:00.000") << 0.0 << false << false;
        QTest::newRow("die Aufgabe selbst") << "Schulz" << zeit("12.03.2025 11:00:00.000") << 0.0 << true << false;
        QTest::newRow("ohne Termin") << "Schulz" << QDateTime() << 1.0 << false << false;
    }

    void ueberschneidung()
    {
        QFETCH(QString, empfaenger);
        QFETCH(QDateTime, termin);
        QFETCH(double, dauer);
        QFETCH(bool, eigeneNummer);
        QFETCH(bool, ueberschneidet);
        const int offen = aufgabe(QStringLiteral("Schulz"), zeit("12.03.2025 10:00:00.000"), 2);
        aufgabe(QStringLiteral("Schulz"), zeit("12.03.2025 15:00:00.000"), 1, QStringLiteral("Besuch"), QStringLiteral("J"));
        aufgabe(QStringLiteral("Schulz"), zeit("12.03.2025 17:00:00.000"), 1, QStringLiteral("Wiedervorlage"));
        const int ergebnis = _dataAufg->_GetAufgabe_UeberschneidTermin(eigeneNummer ? offen : -1, empfaenger, termin, dauer);
        QCOMPARE(ergebnis, ueberschneidet ? offen : -1);
        QVERIFY(m_p->fenster.isEmpty());
    }

    // Copies go to the logins of the list, spelled as the logins are, and
    // never open the editor; lines naming no login are skipped and named.
    void kopien()
    {
        const int nummer = aufgabe(QStringLiteral("Meier"), zeit("12.03.2025 10:00:00.000"), 2, QStringLiteral("Besuch"));
        m_p->ausfuehren(QStringLiteral("update AUFGABEN set BETREFF_TEXT = 'AB-1', ADRESSNR = 1, "
                                       "EMPFAENGERLIST = 'Schulz' || ascii_char(13) || ascii_char(10) || 'Niemand' "
                                       "|| ascii_char(13) || ascii_char(10) || ascii_char(13) || ascii_char(10) || 'otto' "
                                       "where NUMMER = %1")
                            .arg(nummer));
        QStringList uebersprungen;
        QCOMPARE(_dataAufg->_Aufgabe_Neu_Kopien(nummer, &uebersprungen), 2);
        QCOMPARE(uebersprungen, QStringList{"Niemand"});
        QVERIFY(m_editoren.isEmpty());
        QCOMPARE(m_p->gelesen(QStringLiteral("select list(EMPFAENGER, ',') from (select EMPFAENGER from AUFGABEN where NUMMER > %1 "
                                             "and BETREFF_TEXT = 'AB-1' and ADRESSNR = 1 and ART = 'Besuch' and DAUER = 2 "
                                             "and ABSENDER = 'Meier' order by EMPFAENGER)")
                                  .arg(nummer))
                     .toString(),
                 QStringLiteral("Otto,Schulz"));
        QCOMPARE(_dataAufg->_Aufgabe_Neu_Kopien(4711), 0);
    }

    void vertreter_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QDateTime>("zeitpunkt");
        QTest::addColumn<QString>("vertreter"); // "" none

        QTest::newRow("erster Tag ab 0 Uhr") << "Schulz" << zeit("10.03.2025 00:00:00.000") << "Meier";
        QTest::newRow("Tag davor") << "Schulz" << zeit("09.03.2025 23:59:59.000") << "";
        QTest::newRow("Überschneidung: der spätere Beginn") << "Schulz" << zeit("13.03.2025 12:00:00.000") << "Otto";
        QTest::newRow("letzter Tag bis 24 Uhr") << "Schulz" << zeit("20.03.2025 23:59:59.000") << "Otto";
        QTest::newRow("Tag danach") << "Schulz" << zeit("21.03.2025 00:00:00.000") << "";
        QTest::newRow("Zeile mit Nummer 0 oder kleiner") << "Schulz" << zeit("01.05.2025 10:00:00.000") << "";
        QTest::newRow("anderer Benutzer") << "Meier" << zeit("11.03.2025 10:00:00.000") << "";
    }

    void vertreter()
    {
        QFETCH(QString, user);
        QFETCH(QDateTime, zeitpunkt);
        QFETCH(QString, vertreter);
        vertretung(0, QStringLiteral("Schulz"), "2025-03-10 10:00:00", "2025-03-14 08:00:00", QStringLiteral("Meier"));
        vertretung(0, QStringLiteral("Schulz"), "2025-03-12 00:00:00", "2025-03-20 08:00:00", QStringLiteral("Otto"));
        vertretung(-1, QStringLiteral("Schulz"), "2025-04-01 00:00:00", "2025-06-01 00:00:00", QStringLiteral("Meier"));
        const QString sql = QStringLiteral("select %1 from USER_GETVERTRETER('%2', '%3')").arg(QStringLiteral("%1"), user, sqlZeit(zeitpunkt));
        QCOMPARE(m_p->gelesen(sql.arg(QStringLiteral("count(*)"))).toInt(), vertreter.isEmpty() ? 0 : 1);
        if (!vertreter.isEmpty())
            QCOMPARE(m_p->gelesen(sql.arg(QStringLiteral("CVERTRETER"))).toString(), vertreter);
    }

    // The date colour every task grid shows, by the program's clock.
    void farbe_data()
    {
        QTest::addColumn<QDateTime>("termin");
        QTest::addColumn<QVariant>("farbe");
        QTest::newRow("gestern 23:59:59") << zeit("11.03.2025 23:59:59.000") << QVariant();
        QTest::newRow("gestern 23:59:58") << zeit("11.03.2025 23:59:58.000") << QVariant(QColor(Qt::red));
        QTest::newRow("heute 23:59") << zeit("12.03.2025 23:59:00.000") << QVariant();
        QTest::newRow("morgen 0:00") << zeit("13.03.2025 00:00:00.000") << QVariant(QColor(Qt::blue));
        QTest::newRow("ohne Termin: überfällig") << QDateTime() << QVariant(QColor(Qt::red));
    }

    void farbe()
    {
        QFETCH(QDateTime, termin);
        QFETCH(QVariant, farbe);
        FesteUhr uhr(zeit("12.03.2025 08:00:00.000"));
        QCOMPARE(TAufgabenModell::farbe(termin), farbe);
    }

    // The counters are the row counts of the lists of the same user (his own
    // tasks and those he deputises for at their date), and notice each
    // change of an open or unseen task of his, but none of another user's.
    void zaehler()
    {
        const QDateTime bis = zeit("12.03.2025 23:59:59.000");
        vertretung(0, QStringLiteral("Schulz"), "2025-03-10 00:00:00", "2025-03-14 00:00:00", QStringLiteral("Meier"));
        const int offen = aufgabe(QStringLiteral("Meier"), zeit("11.03.2025 10:00:00.000"));
        aufgabe(QStringLiteral("Meier"), zeit("13.03.2025 10:00:00.000"), 0, QStringLiteral("Telefon"), QStringLiteral("N"), QStringLiteral("N"),
                QStringLiteral("Otto"));
        const int ungesehenErledigt = aufgabe(QStringLiteral("Meier"), zeit("01.03.2025 10:00:00.000"), 0, QStringLiteral("Telefon"),
                                              QStringLiteral("J"), QStringLiteral("N"), QStringLiteral("Otto"));
        aufgabe(QStringLiteral("Meier"), zeit("02.03.2025 10:00:00.000"), 0, QStringLiteral("Telefon"), QStringLiteral("J"));
        aufgabe(QStringLiteral("Schulz"), zeit("11.03.2025 09:00:00.000"), 0, QStringLiteral("Telefon"), QStringLiteral("N"), QStringLiteral("N"),
                QStringLiteral("Otto"));
        aufgabe(QStringLiteral("Schulz"), zeit("09.03.2025 09:00:00.000")); // outside the deputy period
        aufgabe(QStringLiteral("Otto"), zeit("11.03.2025 09:00:00.000"));
        // A later period of Schulz inside Meier's: Otto receives that day.
        vertretung(0, QStringLiteral("Schulz"), "2025-03-12 00:00:00", "2025-03-12 00:00:00", QStringLiteral("Otto"));
        aufgabe(QStringLiteral("Schulz"), zeit("12.03.2025 09:00:00.000"), 0, QStringLiteral("Telefon"), QStringLiteral("N"), QStringLiteral("N"),
                QStringLiteral("Otto"));
        aufgabe(QStringLiteral("Meier"), QDateTime(), 0, QStringLiteral("Telefon"), QStringLiteral("N"), QStringLiteral("N"),
                QStringLiteral("Otto")); // without a date

        Summen s;
        for (const QString& user : {QStringLiteral("Otto"), QStringLiteral("Meier")}) {
            QVERIFY(summen(user, bis, s));
            QCOMPARE(s.neu, listenZeilen(user, QStringLiteral("A.GESEHEN = 'N'")));
            // A task without a date is due whatever the limit.
            QCOMPARE(s.unerledigt, listenZeilen(user, QStringLiteral("A.ERLEDIGT = 'N' and (A.TERMIN <= :BIS or A.TERMIN is null)"), bis));
            QCOMPARE(s.erinnern, listenZeilen(user, QStringLiteral("A.ERLEDIGT = 'N' and A.ERINNERN = 'J' "
                                                                   "and (A.TERMIN <= :BIS or A.TERMIN is null)"),
                                              bis));
        }
        QCOMPARE(s.neu, 4);
        QCOMPARE(s.unerledigt, 3);
        QCOMPARE(s.erinnern, 3);
        QVERIFY(s.gesamt >= 0);
        QCOMPARE(listenZeilen(QStringLiteral("Meier"), QStringLiteral("1 = 1")), 6);

        // Unchanged: false, and the values stay.
        const Summen vorher = s;
        QVERIFY(!summen(QStringLiteral("Meier"), bis, s));
        QCOMPARE(s.gesamt, vorher.gesamt);
        QCOMPARE(s.neu, vorher.neu);

        const QList<QPair<QString, QString>> aenderungen = {
            {QStringLiteral("neue Aufgabe"), QStringLiteral("insert into AUFGABEN (ABSENDER, EMPFAENGER, TERMIN, ERLEDIGT, GESEHEN) "
                                                            "values ('Otto', 'Meier', '2025-04-01 10:00:00', 'N', 'N')")},
            {QStringLiteral("Betreff geändert"), QStringLiteral("update AUFGABEN set BETREFF_TEXT = 'neu' where NUMMER = %1").arg(offen)},
            {QStringLiteral("später"), QStringLiteral("update AUFGABEN set TERMIN = '2025-03-30 10:00:00' where NUMMER = %1").arg(offen)},
            {QStringLiteral("erledigt"), QStringLiteral("update AUFGABEN set ERLEDIGT = 'J', GESEHEN = 'J' where NUMMER = %1").arg(offen)},
            {QStringLiteral("ungesehene gelöscht"), QStringLiteral("delete from AUFGABEN where NUMMER = %1").arg(ungesehenErledigt)},
            {QStringLiteral("ohne Datum geändert"), QStringLiteral("update AUFGABEN set ART = 'Besuch' where TERMIN is null")},
            {QStringLiteral("vertretene geändert"), QStringLiteral("update AUFGABEN set DAUER = 3 where EMPFAENGER = 'Schulz' and GESEHEN = 'N'")},
        };
        for (const auto& [name, sql] : aenderungen) {
            m_p->ausfuehren(sql);
            QVERIFY2(summen(QStringLiteral("Meier"), bis, s), qPrintable(name));
        }
        const QStringList ohneWirkung = {
            QStringLiteral("insert into AUFGABEN (ABSENDER, EMPFAENGER, TERMIN, ERLEDIGT, GESEHEN) "
                           "values ('Meier', 'Otto', '2025-03-11 10:00:00', 'N', 'N')"),
            QStringLiteral("update AUFGABEN set DAUER = 4 where EMPFAENGER = 'Schulz' and TERMIN < '2025-03-10 00:00:00'"),
            QStringLiteral("update AUFGABEN set DAUER = 4 where EMPFAENGER = 'Otto'"),
            QStringLiteral("update AUFGABEN set DAUER = 5 where EMPFAENGER = 'Schulz' and TERMIN = '2025-03-12 09:00:00'"),
        };
        for (const QString& sql : ohneWirkung) {
            m_p->ausfuehren(sql);
            QVERIFY2(!summen(QStringLiteral("Meier"), bis, s), qPrintable(sql));
        }
        QVERIFY(m_p->fenster.isEmpty());
    }
};

QTEST_MAIN(TstAufgaben)
#include "tst_aufgaben.moc"

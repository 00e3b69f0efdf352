// The services of the global data module: lookups by number on a fixture
// database, counting, text helpers, memo lines and the file checks.

#include "core/ApplicationGuard.h"
#include "core/ApplicationGuardData.h"
#include "core/Fehler.h"
#include "core/Haupt.h"
#include "core/Programm.h"
#include "core/dataGlobal.h"
#include "core/programm/Programmblock.h"
#include "database/Connection.h"
#include "database/DataSet.h"
#include "database/Query.h"
#include "database/Transaction.h"
#include "platform/Mail.h"
#include "platform/Prompt.h"
#include "tests/support/TestDatenbank.h"
#include "tests/support/TestUmgebung.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

using namespace zv;

namespace {

struct Fehlerfenster
{
    QString routine, message, query;
};

} // namespace

class TstDataGlobal : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::TestUmgebung> m_umgebung;
    std::unique_ptr<ScriptedPrompts> m_prompts;
    QList<Fehlerfenster> m_fehler;

    // The lookup data sets on the test database instead of the main window's.
    static void binden(T_dataGlobal& g, db::Connection* c, db::Transaction* t)
    {
        for (db::DataSet* ds : g.findChildren<db::DataSet*>()) {
            ds->setConnection(c);
            ds->setTransaction(t);
        }
    }

    static void fixture(test::TestDatenbank& db)
    {
        db.ausfuehren("insert into ADRESS (NUMMER, SUCHNAME, NAME, EMAIL) values (1, 'MEIER', 'Meier GmbH', 'info@meier.de')");
        db.ausfuehren("insert into ADRESS (NUMMER, SUCHNAME, NAME) values (2, 'O''BRIEN', 'O''Brien & Söhne')");
        db.ausfuehren("insert into VERTFIRM (NUMMER, NAME, BEZEICH, EMAIL) values (10, 'Vesta', 'Vesta Werke', 'post@vesta.de')");
        db.ausfuehren("insert into ANSPRECH (NUMMER, ADRESSNR, ANREDE, NAME, FUNKTION, TELEFON, MOBILTEL, FAX, EMAIL, ASPANSCHR) "
                      "values (100, 1, 'Herr', 'Meier', 'Chef', '0711 1', '0170 1', '0711 2', 'meier@meier.de', 'N')");
        db.ausfuehren("insert into ANSPRECH (NUMMER, ADRESSNR, ANREDE, NAME, EMAIL, ASPANSCHR) "
                      "values (101, 1, '  Frau ', 'Schulz  ', 'schulz@meier.de', 'J')");
        db.ausfuehren("insert into ANSPRECH (NUMMER, ADRESSNR, NAME, ASPANSCHR) values (102, 1, 'Kunz', 'N')");
        db.ausfuehren("insert into ANSPRECH (NUMMER, VERTNR, ANREDE, NAME, EMAIL, ASPANSCHR) "
                      "values (110, 10, 'Herr', 'Meier', 'meier@vesta.de', 'N')");
        db.ausfuehren("insert into ARTGRUPPE (NUMMER, BEZEICH) values (3, 'Schrauben')");
        db.ausfuehren("insert into ARTIKEL (NUMMER, ARTIKELNR, BEZEICH, PREIS, ARTIKELGRUPPE) values (7, 'S-100', 'Schraube M4', 12.5, 3)");
        db.ausfuehren("insert into ARTIKEL (NUMMER, ARTIKELNR, BEZEICH) values (8, 'S-200', 'ohne Preis')");
    }

private slots:
    void init()
    {
        m_umgebung = std::make_unique<test::TestUmgebung>();
        m_prompts = std::make_unique<ScriptedPrompts>();
        m_fehler.clear();
        m_prompts->onDialog = [this](QDialog& d) {
            if (auto* f = qobject_cast<TFFehler*>(&d))
                m_fehler.append({f->edRoutine->text(), f->memMessage->toPlainText(), f->memQuery->toPlainText()});
            return int(QDialog::Rejected);
        };
    }

    void cleanup()
    {
        m_prompts.reset();
        m_umgebung.reset();
    }

    void adressenUndVertretungen()
    {
        test::TestDatenbank db;
        fixture(db);
        T_dataGlobal g;
        binden(g, &db.verbindung(), &db.transaktion());

        QString name = "alt", suchname = "alt", email = "alt";
        g._GetAdressData(1, name, suchname, email);
        QCOMPARE(QStringList({name, suchname, email}), QStringList({"Meier GmbH", "MEIER", "info@meier.de"}));
        g._GetAdressData(99, name, suchname, email);
        QCOMPARE(QStringList({name, suchname, email}), QStringList({"", "", ""}));
        QString text;
        g._GetAdressName(2, text);
        QCOMPARE(text, QStringLiteral("O'Brien & Söhne"));
        g._GetAdressSuchname(2, text);
        QCOMPARE(text, QStringLiteral("O'BRIEN"));
        g._GetAdressEMail(2, text);
        QCOMPARE(text, QString());

        QString bezeich;
        g._GetVertData(10, name, bezeich, email);
        QCOMPARE(QStringList({name, bezeich, email}), QStringList({"Vesta", "Vesta Werke", "post@vesta.de"}));
        g._GetVertName(11, name);
        QCOMPARE(name, QString());
        QVERIFY(m_fehler.isEmpty());
    }

    void ansprechpartner_data()
    {
        QTest::addColumn<QString>("art");
        QTest::addColumn<int>("nr");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("nummer");
        QTest::addColumn<QString>("email");
        QTest::newRow("Adresse") << "Adresse" << 1 << "Herr Meier" << 100 << "meier@meier.de";
        QTest::newRow("gleicher Name der Vertretung") << "Vertretung" << 10 << "Herr Meier" << 110 << "meier@vesta.de";
        QTest::newRow("gespeichert mit Blanks") << "Adresse" << 1 << "Frau Schulz" << 101 << "schulz@meier.de";
        QTest::newRow("ohne Anrede") << "Adresse" << 1 << " Kunz" << 102 << "";
        QTest::newRow("andere Adresse") << "Adresse" << 2 << "Herr Meier" << 0 << "";
        QTest::newRow("unbekannter Name") << "Adresse" << 1 << "Herr Schulz" << 0 << "";
        QTest::newRow("Anführungszeichen im Namen") << "Adresse" << 1 << "Herr Meier' or '1'='1" << 0 << "";
    }

    void ansprechpartner()
    {
        QFETCH(QString, art);
        QFETCH(int, nr);
        QFETCH(QString, name);
        QFETCH(int, nummer);
        QFETCH(QString, email);
        test::TestDatenbank db;
        fixture(db);
        T_dataGlobal g;
        binden(g, &db.verbindung(), &db.transaktion());

        int gefunden = -1;
        QString anrede = "x", telefon = "x", fax = "x", mail = "x", mobil = "x", funktion = "x";
        g._GetAnsprechData(art, nr, name, gefunden, anrede, telefon, fax, mail, mobil, funktion);
        QCOMPARE(gefunden, nummer);
        QCOMPARE(mail, email);
        if (nummer == 100)
            QCOMPARE(QStringList({anrede, telefon, fax, mobil, funktion}), QStringList({"Herr", "0711 1", "0711 2", "0170 1", "Chef"}));
        if (nummer == 0)
            QVERIFY(anrede.isEmpty() && telefon.isEmpty() && funktion.isEmpty());
        QString nurMail = "x";
        g._GetAnsprechEMail(art, nr, name, nurMail);
        QCOMPARE(nurMail, email);
        QVERIFY(m_fehler.isEmpty());
    }

    void ansprechpartnerNachNummer()
    {
        test::TestDatenbank db;
        fixture(db);
        T_dataGlobal g;
        binden(g, &db.verbindung(), &db.transaktion());

        QString name, anrede, funktion, telefon, mobil, fax, email;
        g._GetAnsprechDataByNummer(100, name, anrede, funktion, telefon, mobil, fax, email);
        QCOMPARE(QStringList({name, anrede, funktion, telefon, mobil, fax, email}),
                 QStringList({"Meier", "Herr", "Chef", "0711 1", "0170 1", "0711 2", "meier@meier.de"}));
        g._GetAnsprechNameByNummer(101, name);
        QCOMPARE(name, QStringLiteral("Schulz  "));
        g._GetAnsprechNameByNummer(999, name);
        QCOMPARE(name, QString());

        QCOMPARE(g._GetAnsprechHauptNr("Adresse", 1), 101);
        QCOMPARE(g._GetAnsprechHauptNr("Vertretung", 10), 0);
        QCOMPARE(g._GetAnsprechHauptNr("Adresse", 99), 0);
        QVERIFY(m_fehler.isEmpty());
    }

    void artikel()
    {
        test::TestDatenbank db;
        fixture(db);
        T_dataGlobal g;
        binden(g, &db.verbindung(), &db.transaktion());

        QString artikelNr, bezeich;
        double preis = 0;
        g._GetArtikelData(7, artikelNr, bezeich, preis);
        QCOMPARE(artikelNr, QStringLiteral("S-100"));
        QCOMPARE(bezeich, QStringLiteral("Schraube M4"));
        QCOMPARE(preis, 12.5);
        g._GetArtikelData(8, artikelNr, bezeich, preis);
        QCOMPARE(preis, 0.0); // a row without price was read
        g._GetArtikelData(99, artikelNr, bezeich, preis);
        QCOMPARE(preis, -1.0);
        QVERIFY(artikelNr.isEmpty() && bezeich.isEmpty());
        g._GetArtikelBez(8, bezeich);
        QCOMPARE(bezeich, QStringLiteral("ohne Preis"));

        g._GetArtikelGruppeBez(3, bezeich);
        QCOMPARE(bezeich, QStringLiteral("Schrauben"));
        QVERIFY(g.ibGetArtGruppeBez->isActive()); // stays open
        g._GetArtikelGruppeBez(4, bezeich);
        QCOMPARE(bezeich, QString());
        QVERIFY(m_fehler.isEmpty());
    }

    void unbekannteArt()
    {
        test::TestDatenbank db;
        fixture(db);
        T_dataGlobal g;
        binden(g, &db.verbindung(), &db.transaktion());

        int nummer = 5;
        QString anrede = "x", telefon, fax, email = "x", mobil, funktion;
        g._GetAnsprechData("Kunde", 1, "Herr Meier", nummer, anrede, telefon, fax, email, mobil, funktion);
        QCOMPARE(nummer, 0);
        QVERIFY(anrede.isEmpty() && email.isEmpty());
        QCOMPARE(g._GetAnsprechHauptNr("adresse", 1), 0); // exact spelling only
        QCOMPARE(m_fehler.size(), 2);
        QCOMPARE(m_fehler[0].routine, QStringLiteral("_dataGlobal._GetAnsprechData"));
        QVERIFY(m_fehler[0].message.contains(QStringLiteral("\"Kunde\"")));
        QVERIFY(m_fehler[0].query.startsWith(QStringLiteral("select * from ANSPRECH")));
        QCOMPARE(m_fehler[1].routine, QStringLiteral("_dataGlobal._GetAnsprechHauptNr"));
    }

    // Every lookup on a connection that is not open: its own label in the
    // error window, empty results, and the caller carries on.
    void fehlerpfade()
    {
        T_dataGlobal g;
        db::Connection zu;
        db::Transaction t(&zu);
        binden(g, &zu, &t);

        QString a = "x", b = "x", c = "x";
        int n = 5;
        double preis = 3;
        const QList<QPair<QString, std::function<void()>>> faelle{
            {"_dataGlobal._GetAdressData", [&] { g._GetAdressName(1, a); }},
            {"_dataGlobal._GetVertData", [&] { g._GetVertData(1, a, b, c); }},
            {"_dataGlobal._GetArtikelData", [&] { g._GetArtikelData(1, a, b, preis); }},
            {"_dataGlobal._GetArtikelGruppeBez", [&] { g._GetArtikelGruppeBez(1, a); }},
            {"_dataGlobal._GetAnsprechDataByNummer", [&] { g._GetAnsprechNameByNummer(1, a); }},
            {"_dataGlobal._GetAnsprechData", [&] { g._GetAnsprechEMail("Adresse", 1, "Herr Meier", a); }},
            {"_dataGlobal._GetAnsprechHauptNr", [&] { n = g._GetAnsprechHauptNr("Adresse", 1); }},
        };
        for (const auto& [routine, aufruf] : faelle) {
            a = "x";
            m_fehler.clear();
            aufruf();
            QCOMPARE(m_fehler.size(), 1);
            QCOMPARE(m_fehler[0].routine, routine);
            QCOMPARE(m_fehler[0].message, QStringLiteral("Die Datenbankverbindung ist nicht geöffnet."));
            if (!routine.endsWith("HauptNr"))
                QCOMPARE(a, QString());
        }
        QCOMPARE(n, 0);
        QCOMPARE(preis, -1.0);
    }

    // In the running program the lookups and other data sets use the main
    // connection; the login names come from the rights component.
    void imProgramm()
    {
        m_umgebung->schreibeIni(4711, QStringLiteral("masterkey"));
        QVERIFY(!m_umgebung->datenbankAnlegen().isEmpty());
        Programmblock programm({});
        QVERIFY(programm.starten());
        FHaupt->IBZelvaris->executeImmediate(QStringLiteral("insert into ADRESS (NUMMER, NAME) values (5, 'Haupt')"),
                                             FHaupt->IBTransaction1);
        QString name;
        _dataGlobal->_GetAdressName(5, name); // sees the main transaction's own row
        QCOMPARE(name, QStringLiteral("Haupt"));
        QCOMPARE(_dataGlobal->ibGetAdressData->connection(), FHaupt->IBZelvaris);

        db::DataSet ohne(nullptr);
        T_dataGlobal::_DataSet_Datenbank_Setzen(&ohne);
        QCOMPARE(ohne.connection(), FHaupt->IBZelvaris);
        QCOMPARE(ohne.transaction(), FHaupt->IBTransaction1);
        db::Connection andere;
        db::Query eigene(&andere);
        T_dataGlobal::_DataSet_Datenbank_Setzen(&eigene);
        QCOMPARE(eigene.connection(), &andere); // one that has a connection keeps it
        QCOMPARE(eigene.transaction(), nullptr);

        TApplicationGuardTable* user = FHaupt->AppGuard->Data()->TTabUser;
        user->setActive(true);
        user->Append();
        user->FieldByName(QStringLiteral("AnmeldeName")).setAsString(QStringLiteral("Schmidt"));
        QVERIFY(user->Post());
        QVERIFY(_dataGlobal->_User_Vorhanden(QStringLiteral("schMIDT")));
        QVERIFY(!_dataGlobal->_User_Vorhanden(QStringLiteral("Schmid")));
        QVERIFY(m_fehler.isEmpty());
        programm.beenden();
    }

    void emailPruefen_data()
    {
        QTest::addColumn<QString>("adresse");
        QTest::addColumn<bool>("gueltig");
        QTest::newRow("normal") << "a@b.de" << true;
        QTest::newRow("ohne Punkt") << "a@b" << false;
        QTest::newRow("mit Blanks") << "  a@b.de  " << true;
        QTest::newRow("nur @ und Punkt") << "@." << true;
        QTest::newRow("Punkt vor @") << "a.b@c" << true;
        QTest::newRow("ohne @") << "a.b.de" << false;
        QTest::newRow("leer") << "" << false;
        QTest::newRow("Blanks") << "   " << false;
    }

    void emailPruefen()
    {
        QFETCH(QString, adresse);
        QFETCH(bool, gueltig);
        QCOMPARE(T_dataGlobal::_EMail_Gueltig(adresse), gueltig);
    }

    void gueltigeEmail()
    {
        QCOMPARE(T_dataGlobal::_Gueltige_EMail("a@b.de", "c@d.de"), QStringLiteral("a@b.de"));
        QCOMPARE(T_dataGlobal::_Gueltige_EMail("kaputt", "c@d.de"), QStringLiteral("c@d.de"));
        QCOMPARE(T_dataGlobal::_Gueltige_EMail("", "auch kaputt"), QString());
    }

    void wochentag()
    {
        QCOMPARE(T_dataGlobal::_Wochentag_Kurz(QDate()), QString());
        QCOMPARE(T_dataGlobal::_Wochentag_Kurz(QDate(1899, 12, 30)), QString());
        QStringList woche;
        for (QDate d(2024, 6, 2); d <= QDate(2024, 6, 8); d = d.addDays(1)) // Sunday to Saturday
            woche << T_dataGlobal::_Wochentag_Kurz(d);
        QCOMPARE(woche, QStringList({"So", "Mo", "Di", "Mi", "Do", "Fr", "Sa"}));
    }

    void textHelfer_data()
    {
        QTest::addColumn<QString>("helfer");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("ergebnis");
        QTest::newRow("groß: ü und ß") << "gross" << "müller straße" << "MÜLLER STRAßE";
        QTest::newRow("groß: ä ö, Großes bleibt") << "gross" << "Bärbel Köhler ÄÖÜ" << "BÄRBEL KÖHLER ÄÖÜ";
        QTest::newRow("groß: andere bleiben") << "gross" << "é ñ 1-2" << "é ñ 1-2";
        QTest::newRow("CRLF: zwei Wörter") << "crlf" << "Guten\r\nTag" << "Guten Tag";
        QTest::newRow("CRLF: nur LF fällt weg") << "crlf" << "a\nb\r" << "ab ";
        QTest::newRow("Chr39") << "chr39" << "where NAME = \"O\" and X = \"\"" << "where NAME = 'O' and X = ''";
        QTest::newRow("Pfad mit Blanks") << "pfad" << "  /daten/vorlagen  " << "/daten/vorlagen/";
        QTest::newRow("Pfad schon mit Schrägstrich") << "pfad" << "/daten/" << "/daten/";
        QTest::newRow("Pfad leer") << "pfad" << "   " << "";
    }

    void textHelfer()
    {
        QFETCH(QString, helfer);
        QFETCH(QString, text);
        QFETCH(QString, ergebnis);
        QString ist;
        if (helfer == "gross")
            ist = T_dataGlobal::_GrossBuchstaben(text);
        else if (helfer == "crlf")
            ist = T_dataGlobal::_Delete_CRLF(text);
        else if (helfer == "chr39")
            ist = T_dataGlobal::_Chr39(text);
        else
            ist = _Pfad_Backslash(text);
        QCOMPARE(ist, ergebnis);
    }

    void memoZeilen_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("zeilen");
        QTest::newRow("CR LF am Ende") << "A\r\nB\r\nC\r\n" << QStringList({"A", "B", "C"});
        QTest::newRow("letzte Zeile ohne Umbruch") << "A\r\nB" << QStringList({"A", "B"});
        QTest::newRow("nur LF") << "A\nB\n" << QStringList({"A", "B"});
        QTest::newRow("einzelnes CR verliert nichts") << "A\rBC" << QStringList({"A", "BC"});
        QTest::newRow("Leerzeile bleibt") << "A\r\n\r\nB" << QStringList({"A", "", "B"});
        QTest::newRow("leer") << "" << QStringList();
        QTest::newRow("nur Umbruch") << "\r\n" << QStringList({""});
        QStringList lang;
        for (int i = 0; i < 10; ++i)
            lang << QString(30, QChar(u'a' + i));
        QTest::newRow("300 Zeichen in zehn Zeilen") << lang.join("\r\n") << lang;
    }

    void memoZeilen()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, zeilen);
        QStringList liste{"alt"};
        QCOMPARE(T_dataGlobal::_Blob_to_TStrings(text, liste), zeilen.size());
        QCOMPARE(liste, zeilen);
    }

    void memoFeld()
    {
        test::TestDatenbank db;
        fixture(db);
        db.ausfuehren("update ANSPRECH set BEMERKUNG = 'Zeile 1' || ascii_char(13) || ascii_char(10) || 'Zeile 2' where NUMMER = 100");
        T_dataGlobal g;
        db::DataSet ds(&db.verbindung(), &db.transaktion());
        ds.setSelectSql("select BEMERKUNG from ANSPRECH where NUMMER = 100");
        ds.open();
        QStringList liste;
        QCOMPARE(g._Blob_to_TStrings(ds.field("BEMERKUNG"), liste), 2);
        QCOMPARE(liste, QStringList({"Zeile 1", "Zeile 2"}));
        ds.close();
        QCOMPARE(g._Blob_to_TStrings(ds.field(0), liste), 0);
        QVERIFY(liste.isEmpty());
        QCOMPARE(m_fehler.size(), 1);
        QCOMPARE(m_fehler[0].routine, QStringLiteral("_Blob_to_TStrings"));
    }

    void blobFelderNeuZuweisen()
    {
        test::TestDatenbank db;
        fixture(db);
        db.ausfuehren("update ANSPRECH set BEMERKUNG = 'bleibt' where NUMMER = 100");
        db::DataSet ds(&db.verbindung(), &db.transaktion());
        ds.setSelectSql("select * from ANSPRECH where NUMMER = 100");
        ds.setUpdateTable("ANSPRECH");
        ds.open();
        T_dataGlobal::_BlobFelder_Neu_Zuweisen(&ds);
        QCOMPARE(ds.state(), db::DataSet::State::Edit);
        QVERIFY(ds.isModified());
        QCOMPARE(ds.value("BEMERKUNG").toString(), QStringLiteral("bleibt"));
        QCOMPARE(ds.value("NAME").toString(), QStringLiteral("Meier"));
        ds.post();
        QCOMPARE(db.wert("select BEMERKUNG from ANSPRECH where NUMMER = 100").toString(), QStringLiteral("bleibt"));

        db::DataSet ohneBlob(&db.verbindung(), &db.transaktion());
        ohneBlob.setSelectSql("select NUMMER from ANSPRECH");
        ohneBlob.open();
        T_dataGlobal::_BlobFelder_Neu_Zuweisen(&ohneBlob);
        QCOMPARE(ohneBlob.state(), db::DataSet::State::Browse);
    }

    void zaehlen()
    {
        test::TestDatenbank db;
        fixture(db);
        db::DataSet ds(&db.verbindung(), &db.transaktion());
        ds.setSelectSql("select * from ANSPRECH where ADRESSNR = 1 order by NUMMER");
        QCOMPARE(T_dataGlobal::_AnzahlDatensaetze(&ds), 0); // closed
        QCOMPARE(T_dataGlobal::_AnzahlDatensaetze(nullptr), 0);
        ds.open();
        ds.next();
        ds.edit();
        ds.setValue("NAME", "geändert");
        QCOMPARE(T_dataGlobal::_AnzahlDatensaetze(&ds), 3);
        QCOMPARE(ds.currentRow(), 1); // the position and the pending edit stay
        QCOMPARE(ds.state(), db::DataSet::State::Edit);
        ds.cancel();

        db::Query q(&db.verbindung(), &db.transaktion());
        q.setSql("select NUMMER from ANSPRECH where ADRESSNR = :NR order by NUMMER");
        q.setParam("NR", 1);
        q.exec();
        QCOMPARE(T_dataGlobal::_IBSQL_RecordCount(q), 1);
        QVERIFY(q.next()); // the row looked at is not lost
        QCOMPARE(q.value(0).toInt(), 100);
        while (q.next()) {
        }
        QCOMPARE(T_dataGlobal::_IBSQL_RecordCount(q), 3);
        q.setParam("NR", 2);
        q.exec();
        QCOMPARE(T_dataGlobal::_IBSQL_RecordCount(q), 0);
        QVERIFY(!q.next());
    }

    void dateiOeffnen()
    {
        QTemporaryDir dir;
        QFile vorhanden(dir.filePath("brief.txt"));
        QVERIFY(vorhanden.open(QIODevice::WriteOnly));
        vorhanden.close();
        T_dataGlobal g;
        g._Datei_Oeffnen(dir.filePath("fehlt.txt"));
        g._Datei_Oeffnen(dir.filePath("kein/Ordner/brief.txt"));
        QCOMPARE(m_prompts->texts(), QStringList({"Datei wurde nicht gefunden ! (Pfad,Datei)", "Datei-Pfad wurde nicht gefunden !"}));
        QCOMPARE(m_prompts->shown[0].kind, PromptKind::Plain);
    }

    void emailAnhang()
    {
        QTemporaryDir dir;
        QFile anhang(dir.filePath("anhang.pdf"));
        QVERIFY(anhang.open(QIODevice::WriteOnly));
        anhang.close();
        AufzeichnenderMailVersand post;
        T_dataGlobal g;
        int ergebnis = -1;
        QVERIFY(g._EmailSenden("a@b.de", "Betreff", "Text", anhang.fileName(), true, &ergebnis));
        QCOMPARE(ergebnis, 0);
        QVERIFY(g._EmailSenden("a@b.de", "Betreff", "Text", "  ", true));
        QVERIFY(m_prompts->shown.isEmpty());
        const QString fehlt = dir.filePath("fehlt.pdf");
        QVERIFY(g._EmailSenden("a@b.de", "Betreff", "Text", fehlt, false));
        QCOMPARE(m_prompts->texts(), QStringList({"Die Datei " + fehlt + "\r\nkonnte nicht an das E-Mail angehängt werden!"}));
        QCOMPARE(m_prompts->shown[0].kind, PromptKind::Warning);
        QVERIFY(!QApplication::overrideCursor());
        // Every mail went to the recording service, none to a mail program.
        QCOMPARE(post.gesendet.size(), 3);
        QCOMPARE(post.gesendet[0].nachricht.anhaenge, QStringList{anhang.fileName()});
        QVERIFY(!post.gesendet[0].editDialog);
        QVERIFY(post.gesendet[1].nachricht.anhaenge.isEmpty());
        QVERIFY(post.gesendet[2].nachricht.anhaenge.isEmpty());
        QVERIFY(post.gesendet[2].editDialog);
    }
};

QTEST_MAIN(TstDataGlobal)
#include "tst_dataglobal.moc"

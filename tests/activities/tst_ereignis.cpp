// The event engine on a real database with the program started in-process:
// parameter slots, references, the user's rows and their order, missing
// definitions, conditions, every kind of reaction, one pass at a time, and
// the e-mail window with the recording mail service.

#include "activities/AufgabeDetail.h"
#include "activities/EMail.h"
#include "activities/dataEreig.h"
#include "core/ApplicationGuard.h"
#include "core/Haupt.h"
#include "core/dataGlobal.h"
#include "database/Connection.h"
#include "database/Query.h"
#include "database/Transaction.h"
#include "platform/Mail.h"
#include "tests/support/GestartetesProgramm.h"
#include "tests/support/TestDatenbank.h"
#include "tests/support/VorPrompts.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>

#include <memory>

using namespace zv;

namespace {

const QString kRechte = QStringLiteral("U~1~Eva Meier~~1~0~0~~Meier~\r\n"
                                       "U~2~Karl Schulz~~1~0~0~~Schulz~\r\n"
                                       "U~3~Jürgen Weiß~~1~0~0~~Jürgen~\r\n"
                                       "G~1~ Default~1~\r\n");

const char* const kFixture[] = {
    "insert into EREIGDEF (MODUL, EREIGNISBEZ, TYP, AKTIV) values ('BASIS', 'Lieferung', 'Interbase', 'J')",
    "insert into EREIGDEF (MODUL, EREIGNISBEZ, TYP, AKTIV) values ('BASIS', 'Ruhend', 'Interbase', 'N')",
    "insert into EREIGPARAM (EREIGNISNR, FELD, FELDTYP, FELDBEZ, FUERTERMIN, FUEREMPFAENGER, HERKUNFT) "
    "values (1, 'Ereignis-Auslöser', 'tString', '[Ereignis-Auslöser]', 'N', 'J', 'konstant')",
    "insert into EREIGPARAM (EREIGNISNR, FELD, FELDTYP, FELDBEZ, FUERTERMIN, FUEREMPFAENGER, HERKUNFT) "
    "values (1, 'Ereignis-Datum', 'tDateTime', '[Ereignis-Datum]', 'J', 'N', 'konstant')",
    "insert into EREIGPARAM (EREIGNISNR, FELD, FELDTYP, FELDBEZ, FUERTERMIN, FUEREMPFAENGER, HERKUNFT) "
    "values (1, 'Menge', 'tInteger', '[Menge]', 'N', 'N', 'SourceField')",
    "insert into EREIGPARAM (EREIGNISNR, FELD, FELDTYP, FELDBEZ, FUERTERMIN, FUEREMPFAENGER, HERKUNFT) "
    "values (1, 'Kunde', 'tString', '[Kunde]', 'N', 'J', 'SourceField')",
    "insert into EREIGPARAM (EREIGNISNR, FELD, FELDTYP, FELDBEZ, FUERTERMIN, FUEREMPFAENGER, HERKUNFT) "
    "values (1, 'Termin', 'tDateTime', '[Termin]', 'J', 'N', 'SourceField')",
};

QString heute()
{
    return QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy"));
}

} // namespace

class TstEreignis : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::GestartetesProgramm> m_p;
    QStringList m_editoren;

    // An event row for a user, committed on the program's connection.
    static void ereignis(const QString& user, const QString& bez, const QString& menge = QStringLiteral("10"),
                         const QString& kunde = QStringLiteral("Holzinger"), const QString& termin = QStringLiteral("03.03.03"))
    {
        db::Query q(FHaupt->IBZelvaris, FHaupt->IBTransaction1);
        q.setSql(QStringLiteral("insert into EREIGNISSE_IB (USERNAME, EREIGNISBEZ, PARAM1BEZ, PARAM1WERT, PARAM1TYP, "
                                "PARAM2BEZ, PARAM2WERT, PARAM2TYP, PARAM4BEZ, PARAM4WERT, PARAM4TYP) "
                                "values (:U, :B, 'Menge', :M, 'tInteger', 'Kunde', :K, 'tString', 'Termin', :T, 'tDateTime')"));
        q.setParam(QStringLiteral("U"), user);
        q.setParam(QStringLiteral("B"), bez);
        q.setParam(QStringLiteral("M"), menge);
        q.setParam(QStringLiteral("K"), kunde);
        q.setParam(QStringLiteral("T"), termin);
        q.exec();
        FHaupt->IBTransaction1->commitRetaining();
    }

    static void reaktion(int nummer, const QString& typ, const QString& spalten = {}, const QString& werte = {},
                         int ereignis = 1)
    {
        test::GestartetesProgramm::ausfuehren(
            QStringLiteral("insert into EREIGREAKTION (NUMMER, EREIGNISNR, AKTIV, TYP%1) values (%2, %3, 'J', '%4'%5)")
                .arg(spalten.isEmpty() ? QString() : QStringLiteral(", ") + spalten)
                .arg(nummer)
                .arg(ereignis)
                .arg(typ, werte.isEmpty() ? QString() : QStringLiteral(", ") + werte));
    }

    int zahl(const QString& sql) const { return m_p->gelesen(sql).toInt(); }

    QStringList protokoll() const
    {
        QStringList texte;
        db::Query q(FHaupt->IBZelvaris, FHaupt->IBTransaction1);
        q.setSql(QStringLiteral("select EREIGNISTEXT from EREIGPROTOKOLL order by NUMMER"));
        q.exec();
        while (q.next())
            texte << q.value(0).toString();
        return texte;
    }

private slots:
    void init()
    {
        m_p = std::make_unique<test::GestartetesProgramm>();
        m_editoren.clear();
        m_p->weiter = [this](QDialog& d) {
            if (auto* e = qobject_cast<TFAufgabeDetail*>(&d))
                m_editoren << e->lFehlerText->text();
            return int(QDialog::Rejected);
        };
        QVERIFY(m_p->anlegen(kFixture));
        QVERIFY(m_p->starten());
        QVERIFY(FHaupt->AppGuard->CustomData().LoadFromText(kRechte));
        FHaupt->UserName = QStringLiteral("Meier");
    }

    void cleanup() { m_p.reset(); }

    void paramFuellen_data()
    {
        QTest::addColumn<QString>("typ");
        QTest::addColumn<QString>("wert");
        QTest::addColumn<int>("nachkomma");
        QTest::addColumn<QString>("gefuellt");
        QTest::addColumn<int>("code");
        QTest::newRow("Fließkomma") << "tFloat" << "1234.5" << 2 << "1234,50" << 8;
        QTest::newRow("Großschreibung") << "TFLOAT" << "12,5" << 2 << "12,50" << 8;
        QTest::newRow("keine Zahl") << "tFloat" << "abc" << 2 << "abc" << 8;
        QTest::newRow("Datum") << "tDateTime" << "03.03.03" << 0 << "03.03.03" << 1;
        QTest::newRow("Ganzzahl") << "tinteger" << "7" << 0 << "7" << 4;
        QTest::newRow("unbekannt") << "tWort" << "x" << 0 << "x" << 32;
        QTest::newRow("tBlob") << "tBlob" << "x" << 0 << "x" << 32;
    }

    void paramFuellen()
    {
        QFETCH(QString, typ);
        QFETCH(QString, wert);
        QFETCH(int, nachkomma);
        TParamsUebergabe p;
        T_dataEreig::_Param_Uebergabe_Fuellen(QStringLiteral("Preis"), typ, wert, nachkomma, p);
        QCOMPARE(p.Name, QStringLiteral("Preis"));
        QTEST(p.Wert, "gefuellt");
        QTEST(int(p.Typ), "code");
    }

    // Date, recipient and text references; small letters count, an empty slot
    // name resolves nothing, a value is never searched again.
    void referenzen()
    {
        TEreigParams liste;
        _dataEreig->_Get_DBParams(1, liste);
        QCOMPARE(liste.size(), 5);
        TParamsSlots werte;
        T_dataEreig::_Param_Uebergabe_Fuellen(QStringLiteral("Menge"), QStringLiteral("tInteger"), QStringLiteral("[Kunde]"), 0, werte[0]);
        T_dataEreig::_Param_Uebergabe_Fuellen(QStringLiteral("Kunde"), QStringLiteral("tString"), QStringLiteral("Holzinger"), 0, werte[1]);
        T_dataEreig::_Param_Uebergabe_Fuellen(QStringLiteral("Termin"), QStringLiteral("tDateTime"), QStringLiteral("03-MAR-2003 07:15:23"), 0, werte[3]);

        QString text;
        _dataEreig->_Get_Param_Text(QStringLiteral("[ereignis-datum]/[EREIGNIS-AUSLÖSER]: [Menge] für [kunde], [Leer]"), liste, werte, text);
        QCOMPARE(text, heute() + QStringLiteral("/Meier: [Kunde] für Holzinger, [Leer]"));

        QCOMPARE(_dataEreig->_Get_Param_Termin(QStringLiteral("[Termin]"), liste, werte), QDateTime(QDate(2003, 3, 3), QTime(0, 0)));
        QVERIFY(qAbs(_dataEreig->_Get_Param_Termin(QStringLiteral("[Ereignis-Datum]"), liste, werte)
                         .secsTo(QDateTime::currentDateTime())) < 5);
        QVERIFY(!_dataEreig->_Get_Param_Termin(QStringLiteral("[Gibtsnicht]"), liste, werte).isValid());

        QString empfaenger;
        _dataEreig->_Get_Param_Empfaenger(QStringLiteral("[Ereignis-Auslöser]"), liste, werte, empfaenger);
        QCOMPARE(empfaenger, QStringLiteral("Meier"));
        _dataEreig->_Get_Param_Empfaenger(QStringLiteral("[Kunde]"), liste, werte, empfaenger);
        QCOMPARE(empfaenger, QStringLiteral("Holzinger"));
        _dataEreig->_Get_Param_Empfaenger(QStringLiteral("Schulz"), liste, werte, empfaenger);
        QCOMPARE(empfaenger, QStringLiteral("Schulz"));
        _dataEreig->_Get_Param_Empfaenger(QStringLiteral("[Ereignis-Datum]"), liste, werte, empfaenger);
        QCOMPARE(empfaenger, QString());
    }

    // Three rows of the user are handled in number order in one call and
    // deleted, committed; another user's row stays.
    void zeilenDesBenutzers()
    {
        reaktion(1, QStringLiteral("PROTOKOLL"), QStringLiteral("PROTOKOLL_TEXT"), QStringLiteral("'[Menge] am [ereignis-datum]'"));
        ereignis(QStringLiteral("Meier"), QStringLiteral("Lieferung"), QStringLiteral("1"));
        ereignis(QStringLiteral("Schulz"), QStringLiteral("Lieferung"), QStringLiteral("9"));
        ereignis(QStringLiteral("MEIER"), QStringLiteral("Lieferung"), QStringLiteral("2"));
        ereignis(QStringLiteral("meier"), QStringLiteral("Lieferung"), QStringLiteral("3"));
        QVERIFY(_dataEreig->_Check_Ereignis_Interbase());
        const QString am = QStringLiteral(" am ") + heute();
        QCOMPARE(protokoll(), (QStringList{"1" + am, "2" + am, "3" + am}));
        QCOMPARE(zahl(QStringLiteral("select count(*) from EREIGPROTOKOLL where USERNAME = 'Meier' and EREIGNISNR = 1")), 3);
        QCOMPARE(m_p->gelesen(QStringLiteral("select list(USERNAME) from EREIGNISSE_IB")).toString(), QStringLiteral("SCHULZ"));
        QVERIFY(!_dataEreig->_Check_Ereignis_Interbase());
        QCOMPARE(m_p->fenster, QStringList());
    }

    // Letters beyond a to z: the database upper-cases the stored name and the
    // name looked for alike.
    void juergen()
    {
        reaktion(1, QStringLiteral("PROTOKOLL"), QStringLiteral("PROTOKOLL_TEXT"), QStringLiteral("'für [Ereignis-Auslöser]'"));
        FHaupt->UserName = QStringLiteral("Jürgen");
        ereignis(QStringLiteral("jürgen"), QStringLiteral("Lieferung"));
        QVERIFY(_dataEreig->_Check_Ereignis_Interbase());
        QCOMPARE(protokoll(), QStringList{QStringLiteral("für Jürgen")});
        QCOMPARE(zahl(QStringLiteral("select count(*) from EREIGNISSE_IB")), 0);
    }

    void fehlendeDefinition_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("antwort");
        QTest::newRow("Nein") << "Neu" << int(PromptButton::No);
        QTest::newRow("Ja") << "Neu" << int(PromptButton::Yes);
        QTest::newRow("andere Schreibweise, Nein") << "lieferung" << int(PromptButton::No);
    }

    void fehlendeDefinition()
    {
        QFETCH(QString, name);
        QFETCH(int, antwort);
        reaktion(1, QStringLiteral("PROTOKOLL"), QStringLiteral("PROTOKOLL_TEXT"), QStringLiteral("'lief'"));
        ereignis(QStringLiteral("Meier"), name);
        m_p->prompts.answer(PromptButton(antwort));
        QVERIFY(_dataEreig->_Check_Ereignis_Interbase());
        const QString frage = QStringLiteral("Das Ereignis \"") + name + QStringLiteral("\" ist nicht vorhanden, soll es angelegt werden?");
        QCOMPARE(zahl(QStringLiteral("select count(*) from EREIGNISSE_IB")), 0);
        QVERIFY(protokoll().isEmpty());
        if (PromptButton(antwort) == PromptButton::No) {
            QCOMPARE(m_p->prompts.messages(), QStringList{frage});
            QCOMPARE(zahl(QStringLiteral("select count(*) from EREIGDEF")), 2);
            return;
        }
        QCOMPARE(m_p->prompts.messages(),
                 (QStringList{frage, QStringLiteral("Das Ereignis \"Neu\" wurde angelegt. \r\nBitte nehmen Sie die die entsprechenden "
                                                    "Einstellungen in der Systemsteuerung vor!.")}));
        QCOMPARE(m_p->gelesen(QStringLiteral("select MODUL || '|' || AKTIV || '|' || TYP from EREIGDEF where EREIGNISBEZ = 'Neu'"))
                     .toString(),
                 QStringLiteral("BASIS|J|Interbase"));
        QCOMPARE(m_p->gelesen(QStringLiteral("select list(HERKUNFT || ' ' || FELDBEZ || ' ' || FELDTYP || ' ' || FUERTERMIN || FUEREMPFAENGER, '; ') "
                                             "from (select P.* from EREIGPARAM P join EREIGDEF D on D.NUMMER = P.EREIGNISNR "
                                             "where D.EREIGNISBEZ = 'Neu' order by P.NUMMER)"))
                     .toString(),
                 QStringLiteral("konstant [Ereignis-Auslöser] tString NJ; konstant [Ereignis-Datum] tDateTime JN; "
                                "SourceField [Menge] tInteger NN; SourceField [Kunde] tString NN; SourceField [Termin] tDateTime JN"));
    }

    void nichtAktiv_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("engineAn");
        QTest::newRow("AKTIV N") << "Ruhend" << true;
        QTest::newRow("Maschine aus") << "Lieferung" << false;
    }

    void nichtAktiv()
    {
        QFETCH(QString, name);
        QFETCH(bool, engineAn);
        reaktion(1, QStringLiteral("PROTOKOLL"), QStringLiteral("PROTOKOLL_TEXT"), QStringLiteral("'lief'"));
        reaktion(2, QStringLiteral("PROTOKOLL"), QStringLiteral("PROTOKOLL_TEXT"), QStringLiteral("'ruht'"), 2);
        _dataGlobal->EreignisseAktiv = engineAn;
        ereignis(QStringLiteral("Meier"), name);
        QVERIFY(_dataEreig->_Check_Ereignis_Interbase());
        QVERIFY(protokoll().isEmpty());
        QCOMPARE(m_p->prompts.messages(), QStringList());
    }

    // Every kind of reaction in one event, in number order.
    void reaktionen()
    {
        const QString langer = QString(300, QLatin1Char('x'));
        reaktion(1, QStringLiteral("AUFGABE"), QStringLiteral("FRAGEN, AUFG_EMPFAENGER, AUFG_TERMIN_TEXT"),
                 QStringLiteral("'J', 'Meier', '[Termin]'"));
        reaktion(2, QStringLiteral("PROTOKOLL"), QStringLiteral("PROTOKOLL_TEXT"), QStringLiteral("'nach Nein'"));
        reaktion(3, QStringLiteral("aufgabe"),
                 QStringLiteral("FRAGEN, AUFG_EMPFAENGER, AUFG_TERMIN_TEXT, AUFG_TAGETERMIN, AUFG_BETREFF_KZ, AUFG_BETREFF_TEXT, "
                                "AUFG_AUFGABE_KZ, AUFG_AUFGABE_TEXT"),
                 QStringLiteral("'J', '[Ereignis-Auslöser]', '[Termin]', 2, 3, 'Lief. [Menge]', 4, 'Kunde [Kunde]'"));
        reaktion(4, QStringLiteral("HINWEIS"), QStringLiteral("HINWEIS_TEXT"), QStringLiteral("'[Kunde]'"));
        reaktion(5, QStringLiteral("HINWEIS"), QStringLiteral("HINWEIS_TEXT"), QStringLiteral("'Menge [Menge]'"));
        reaktion(6, QStringLiteral("AUFGABE"), QStringLiteral("AUFG_EMPFAENGER, AUFG_TERMIN_TEXT, AUFG_TAGETERMIN"),
                 QStringLiteral("'Schulz', '[Gibtsnicht]', 5"));
        reaktion(7, QStringLiteral("PROTOKOLL"), QStringLiteral("PROTOKOLL_TEXT"), QStringLiteral("'[Menge]") + langer.left(243) + "'");
        reaktion(8, QStringLiteral("EMAIL"), QStringLiteral("EMAIL_EMPFAENGER, EMAIL_BETREFF, EMAIL_TEXT, EMAIL_ANHANG"),
                 QStringLiteral("'[Kunde]', 'Lieferung [Menge]', 'Text für [Kunde]', '/tmp/a.pdf' || ascii_char(13) || ascii_char(10) || '/tmp/[Menge].pdf'"));
        reaktion(9, QStringLiteral("EMAIL"), QStringLiteral("FRAGEN, EMAIL_EMPFAENGER, EMAIL_BETREFF"),
                 QStringLiteral("'J', 'info@example.org', 'Zweite'"));
        reaktion(10, QStringLiteral("UNBEKANNT"));

        ereignis(QStringLiteral("Meier"), QStringLiteral("Lieferung"), QStringLiteral("1234567890"), QString(), QStringLiteral("03.03.2003"));
        m_p->prompts.answer(PromptButton::No);
        m_p->prompts.answer(PromptButton::Yes);
        m_p->prompts.answer(PromptButton::Ok);
        m_p->prompts.answer(PromptButton::Yes);
        QVERIFY(_dataEreig->_Check_Ereignis_Interbase());

        const QString frage = QStringLiteral("Es wurde eingestellt, daß bei diesem Ereignis (Lieferung)\r\n"
                                             "automatisch ein neuer Termin erstellt werden soll.\r\nInhalt:\r\n");
        QCOMPARE(m_p->prompts.messages(),
                 (QStringList{
                     frage + "        Termin: 03.03.2003\r\n        Empfänger: Meier\r\n        Betreff: \r\n\r\n"
                             "Soll dieser Termin wirklich erstellt werden?",
                     frage + "        Termin: 05.03.2003\r\n        Empfänger: Meier\r\n        Betreff: Lief. 1234567890\r\n\r\n"
                             "Soll dieser Termin wirklich erstellt werden?",
                     "Automatisch generierter Hinweis für Ereignis Lieferung\r\n\r\n\"Menge 1234567890\"",
                     "Es wurde eingestellt, daß bei diesem Ereignis (Lieferung)\r\nautomatisch eine eMail versendet werden soll.\r\n"
                     "Inhalt:\r\n        Empfänger: info@example.org\r\n        Betreff: Zweite\r\n\r\n"
                     "Soll diese eMail wirklich verschickt werden?"}));
        QVERIFY(!m_p->prompts.sawUnexpected);

        // Tasks: the confirmed one with its fields, the one without a known
        // date stored without a date and shown in the editor with the hint.
        QCOMPARE(zahl(QStringLiteral("select count(*) from AUFGABEN")), 2);
        QCOMPARE(m_p->gelesen(QStringLiteral("select ABSENDER || '|' || EMPFAENGER || '|' || BETREFF_KZ || '|' || BETREFF_TEXT || '|' || "
                                             "AUFGABE_KZ || '|' || AUFGABE_TEXT || '|' || VONEREIGNISNR || '|' || ERLEDIGT "
                                             "from AUFGABEN where TERMIN = '2003-03-05'"))
                     .toString(),
                 QStringLiteral("Meier|Meier|3|Lief. 1234567890|4|Kunde |1|N"));
        QCOMPARE(zahl(QStringLiteral("select count(*) from AUFGABEN where EMPFAENGER = 'Schulz' and TERMIN is null")), 1);
        QCOMPARE(m_editoren.size(), 1);
        QVERIFY2(m_editoren.first().contains(QStringLiteral("Termin fehlt")), qPrintable(m_editoren.first()));

        // Log rows: after the No, and the long one cut to its column.
        const QStringList p = protokoll();
        QCOMPARE(p.size(), 2);
        QCOMPARE(p.at(0), QStringLiteral("nach Nein"));
        QCOMPARE(p.at(1), (QStringLiteral("1234567890") + langer).left(250));

        // Two mail windows, open at once, not modal.
        const auto fenster = _dataEreig->EMailFenster();
        QCOMPARE(fenster.size(), 2);
        TFEMail* f = fenster.first();
        QVERIFY(f->isVisible());
        QVERIFY(!f->isModal());
        QCOMPARE(f->lEreignis->text(), QStringLiteral("Lieferung"));
        QCOMPARE(f->edEmpfaenger->text(), QString());
        QCOMPARE(f->edBetreff->text(), QStringLiteral("Lieferung 1234567890"));
        QCOMPARE(f->edRichtEdit->toPlainText(), QStringLiteral("Text für "));
        QCOMPARE(f->lbAnhang->count(), 2);
        QCOMPARE(f->lbAnhang->item(1)->text(), QStringLiteral("/tmp/1234567890.pdf"));
        QCOMPARE(_dataEreig->FEMail.data(), fenster.last().data());
        QCOMPARE(fenster.last()->edEmpfaenger->text(), QStringLiteral("info@example.org"));
        QCOMPARE(m_p->fenster, QStringList{QStringLiteral("FAufgabeDetail")});
    }

    void bedingungen_data()
    {
        QTest::addColumn<QString>("undOder");
        QTest::addColumn<QStringList>("bedingungen");
        QTest::addColumn<bool>("laeuft");
        QTest::addColumn<QStringList>("meldungen");
        QTest::addColumn<QStringList>("fehler");
        const QStringList keine;
        QTest::newRow("UND ohne Zeilen") << "UND" << keine << true << keine << keine;
        QTest::newRow("ODER ohne Zeilen") << "ODER" << keine << false << keine << keine;
        QTest::newRow("UND, eine nicht") << "UND" << QStringList{"[Menge] > 6", "[Kunde] = \"Meier\""} << false << keine << keine;
        QTest::newRow("ODER, eine erfüllt") << "ODER" << QStringList{"[Menge] > 60", "[Kunde] = \"holz%\""} << true << keine
                                            << keine;
        QTest::newRow("leere Zeile zählt nicht") << "UND" << QStringList{"  ", "[Termin] < [Ereignis-Datum]"} << true << keine
                                                 << keine;
        QTest::newRow("fehlerhaft") << "ODER" << QStringList{"[Menge]", "[Kunde] <> \"x\""} << false
                                    << QStringList{"Die Bedingung ist fehlerhaft!\r\nDie Bedingung hat keinen Vergleichsoperator.",
                                                   "Die Bedingung ist fehlerhaft!\r\nVergleichsoperator nicht anwendbar!"}
                                    << keine;

        // Numbers are digits with a decimal comma: an exponent or a value
        // beyond a double is unreadable, shown in the error window, not met.
        const QString vergleich = QStringLiteral("_Bedingung_Vergleich_erfuellt: Fehler in dataEreig._Bedingung_Vergleich_erfuellt: ");
        const QString riesig = QStringLiteral("1") + QString(400, QLatin1Char('0'));
        QTest::newRow("Exponent") << "ODER" << QStringList{"[Menge] < 1e5"} << false << keine
                                  << QStringList{vergleich + "[Menge] < 1e5"};
        QTest::newRow("Überlauf") << "ODER" << QStringList{"[Menge] < " + riesig} << false << keine
                                  << QStringList{vergleich + "[Menge] < " + riesig};
        const QString gross = QStringLiteral("1") + QString(308, QLatin1Char('0'));
        QTest::newRow("Überlauf gerechnet")
            << "ODER" << QStringList{"([Menge] * " + gross + ") > 0"} << false << keine
            << QStringList{"_Bedingung_Get_RechErgebnis: Fehler in _dataEreig._Bedingung_Get_RechErgebnis: 10 * " + gross};
        // The next condition still counts: one unreadable row among others.
        QTest::newRow("Exponent, dann erfüllt") << "ODER" << QStringList{"[Menge] < 1E5", "[Menge] < " + gross} << true << keine
                                                << QStringList{vergleich + "[Menge] < 1E5"};
    }

    void bedingungen()
    {
        QFETCH(QString, undOder);
        QFETCH(QStringList, bedingungen);
        QFETCH(bool, laeuft);
        QFETCH(QStringList, meldungen);
        QFETCH(QStringList, fehler);
        reaktion(1, QStringLiteral("PROTOKOLL"), QStringLiteral("PROTOKOLL_TEXT, BEDINGUNG_CHECK, BEDINGUNG_ANDOR"),
                 QStringLiteral("'lief', 'J', '%1'").arg(undOder));
        for (const QString& b : bedingungen)
            test::TestDatenbank::ausfuehrenIn(m_p->datei(),
                                              QStringLiteral("insert into EREIGBEDINGUNG (REAKTIONNR, BEDINGUNG) values (1, :T)"), b);
        ereignis(QStringLiteral("Meier"), QStringLiteral("Lieferung"));
        QVERIFY(_dataEreig->_Check_Ereignis_Interbase());
        QCOMPARE(protokoll().size(), laeuft ? 1 : 0);
        QCOMPARE(m_p->prompts.messages(), meldungen);
        QCOMPARE(m_p->fenster, fehler);
    }

    // An alert that comes through a box of a pass starts no second pass
    // inside it: it asks for one more, which follows. The row is already
    // deleted and committed with the task made before the box.
    void einDurchlaufZurZeit()
    {
        reaktion(1, QStringLiteral("AUFGABE"), QStringLiteral("AUFG_EMPFAENGER, AUFG_TERMIN_TEXT"),
                 QStringLiteral("'Meier', '[Ereignis-Datum]'"));
        reaktion(2, QStringLiteral("HINWEIS"), QStringLiteral("HINWEIS_TEXT"), QStringLiteral("'Kunde [Kunde]'"));
        ereignis(QStringLiteral("Meier"), QStringLiteral("Lieferung"), QStringLiteral("1"), QStringLiteral("Erster"));
        test::VorPrompts zwischen;
        int boxen = 0;
        QStringList gespeichert;
        zwischen.vorher = [&](const PromptRequest&) {
            ++boxen;
            gespeichert << QStringLiteral("%1/%2").arg(zahl(QStringLiteral("select count(*) from EREIGNISSE_IB")))
                               .arg(zahl(QStringLiteral("select count(*) from AUFGABEN")));
            if (boxen > 1)
                return;
            test::TestDatenbank::ausfuehrenIn(
                m_p->datei(),
                QStringLiteral("insert into EREIGNISSE_IB (USERNAME, EREIGNISBEZ, PARAM1BEZ, PARAM1WERT, PARAM1TYP) "
                               "values ('MEIER', 'Lieferung', 'Kunde', :T, 'tString')"),
                QStringLiteral("Zweiter"));
            QVERIFY(!_dataEreig->_Check_Ereignis_Interbase());
            QCOMPARE(boxen, 1);
        };
        QVERIFY(_dataEreig->_Check_Ereignis_Interbase());
        QCOMPARE(boxen, 2);
        QCOMPARE(m_p->prompts.messages(),
                 (QStringList{"Automatisch generierter Hinweis für Ereignis Lieferung\r\n\r\n\"Kunde Erster\"",
                              "Automatisch generierter Hinweis für Ereignis Lieferung\r\n\r\n\"Kunde Zweiter\""}));
        // At the first box the row was gone and the task stored, both committed.
        QCOMPARE(gespeichert.first(), QStringLiteral("0/1"));
        QCOMPARE(zahl(QStringLiteral("select count(*) from EREIGNISSE_IB")), 0);
        QCOMPARE(zahl(QStringLiteral("select count(*) from AUFGABEN")), 2);
    }

    // The e-mail window hands the mail to the composer; a missing attachment
    // is named and left out; a failed hand-over keeps the window and its mail.
    void emailFenster()
    {
        QTemporaryDir ordner;
        const QString da = ordner.filePath(QStringLiteral("da.txt"));
        QFile datei(da);
        QVERIFY(datei.open(QIODevice::WriteOnly));
        datei.write("Anhang");
        datei.close();
        const QString fehlt = ordner.filePath(QStringLiteral("fehlt.pdf"));

        AufzeichnenderMailVersand versand;
        versand.ergebnis = mailcode::Fehler;
        QPointer<TFEMail> f = new TFEMail;
        f->vorbelegen(QStringLiteral("Lieferung"), QStringLiteral("info@example.org"), QStringLiteral("Betreff"),
                      QStringLiteral("Zeile 1\nZeile 2"), {da, fehlt, QString()});
        f->show();
        f->btnSendenClick();
        QCOMPARE(m_p->prompts.messages(),
                 (QStringList{QStringLiteral("Die Datei ") + fehlt + QStringLiteral("\r\nkonnte nicht an das E-Mail angehängt werden!"),
                              QStringLiteral("Fehler beim Erstellen des E-Mails!")}));
        QVERIFY(f && f->isVisible());
        QCOMPARE(f->lbAnhang->count(), 3);
        QCOMPARE(versand.gesendet.size(), 1);
        const MailNachricht& n = versand.gesendet.first().nachricht;
        QVERIFY(versand.gesendet.first().editDialog);
        QCOMPARE(n.anhaenge, QStringList{da});
        QCOMPARE(n.empfaenger.size(), 1);
        QCOMPARE(n.empfaenger.first().adresse, QStringLiteral("info@example.org"));
        QCOMPARE(n.betreff, QStringLiteral("Betreff"));
        QCOMPARE(n.text, QStringLiteral("Zeile 1\nZeile 2"));

        // Attachments: "entfernen" only with entries, and only the selected one.
        f->lbAnhang->clearSelection();
        f->lbAnhang->setCurrentRow(-1);
        f->mnuAnhangEntfernenClick();
        QCOMPARE(f->lbAnhang->count(), 3);
        f->lbAnhang->setCurrentRow(1);
        f->mnuAnhangEntfernenClick();
        QCOMPARE(f->lbAnhang->count(), 2);
        m_p->prompts.answerFile(QStringLiteral("relativ.txt"));
        f->mnuAnhangHinzuClick();
        QCOMPARE(f->lbAnhang->item(2)->text(), QDir::current().absoluteFilePath(QStringLiteral("relativ.txt")));
        f->lbAnhang->clear();
        f->mnuAnhangPopup();
        QVERIFY(!f->mnuAnhangEntfernen->isEnabled());
        f->lbAnhang->addItem(da);
        f->mnuAnhangPopup();
        QVERIFY(f->mnuAnhangEntfernen->isEnabled());

        versand.ergebnis = mailcode::Erfolg;
        f->btnSendenClick();
        QCOMPARE(versand.gesendet.size(), 2);
        QTRY_VERIFY(!f);
    }
};

QTEST_MAIN(TstEreignis)
#include "tst_ereignis.moc"

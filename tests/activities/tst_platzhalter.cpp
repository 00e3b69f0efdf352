// Documents of actions and reactions: "#" placeholders filled in rich text
// and through the word processor layer, document files copied from
// templates, unique document names. The program runs in-process on a fresh
// database; the word processor is the recording double.

#include "activities/Platzhalter.h"
#include "activities/dataAktRea.h"
#include "components/Uhr.h"
#include "core/Dateiname.h"
#include "core/Haupt.h"
#include "core/dataGlobal.h"
#include "database/Connection.h"
#include "database/DataSet.h"
#include "platform/Prompt.h"
#include "platform/Textverarbeitung.h"
#include "tests/support/GestartetesProgramm.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <memory>

using namespace zv;

namespace {

// Address 1 has three contacts whose order by name (Alpha, Müller, Zander)
// differs from their order by number (Zander, Müller, Alpha); address 2 has
// twelve; firm 5 has two.
const char* const kFixture[] = {
    "insert into ADRESS (NUMMER, NAME, BEZEICH, ABTEILUNG, STRASSE, PLZ, ORT, "
    "TELEFON, FAX, EMAIL, HOMEPAGE, KUNDENNR)"
    " values (1, 'Müller GmbH', 'Großhandel', 'Einkauf', 'Hauptstr. 1', "
    "'12345', 'Berlin', '030-1', '030-2',"
    " 'info@mueller.de', 'www.mueller.de', 'K-1')",
    "insert into ANSPRECH (NUMMER, ADRESSNR, ANREDE, NAME, TELEFON, FAX, "
    "EMAIL, MOBILTEL, FUNKTION, ASPANSCHR)"
    " values (10, 1, 'Frau', 'Zander', 'z-tel', 'z-fax', 'z@x.de', 'z-mob', "
    "'Chefin', 'J')",
    "insert into ANSPRECH (NUMMER, ADRESSNR, ANREDE, NAME, TELEFON, ASPANSCHR) "
    "values (11, 1, 'Herr', 'Müller', 'm-tel', 'N')",
    "insert into ANSPRECH (NUMMER, ADRESSNR, ANREDE, NAME, ASPANSCHR) values "
    "(12, 1, 'Firma', 'Alpha', 'N')",
    "insert into ADRESS (NUMMER, NAME) values (2, 'Zwölf KG')",
    "insert into VERTFIRM (NUMMER, NAME, BEZEICH, ABTEILUNG, STRASSE, PLZ_ORT, "
    "TELEFON, FAX, EMAIL, HOMEPAGE)"
    " values (5, 'Vertretung AG', 'Werk', 'Vertrieb', 'Ring 2', '80000 "
    "München', '089-1', '089-2', 'v@ag.de', 'www.ag.de')",
    "insert into ANSPRECH (NUMMER, VERTNR, ANREDE, NAME, TELEFON, ASPANSCHR) "
    "values (20, 5, 'Herr', 'Vogel', 'v-tel', 'J')",
    "insert into ANSPRECH (NUMMER, VERTNR, ANREDE, NAME, EMAIL, ASPANSCHR) "
    "values (21, 5, 'Frau', 'Adler', 'a@ag.de', 'N')",
    "insert into USERDATEN (NUMMER, USERNAME, NAME, USERTELEFON, USERFAX, "
    "USEREMAIL, USER_SIGNATUR)"
    " values (1, 'Admin', 'Anna Admin', '0301', '0302', 'admin@x.de', "
    "'<html><body><p><b>Gruß</b> Anna</p></body></html>')",
    "insert into AKTION (NUMMER, ADRESSNR, THEMA, DATUM) values (1, 1, "
    "'Angebot', '2026-12-16 00:00:00')",
    "insert into ADRESSEN (NUMMER, USERNR, ADRESSNR, NAME, BEZEICH, ABTEILUNG, "
    "STRASSE, PLZ, ORT, TELEFON, FAX, EMAIL,"
    " HOMEPAGE, KUNDENNR) select 1, 0, NUMMER, NAME, BEZEICH, ABTEILUNG, "
    "STRASSE, PLZ, ORT, TELEFON, FAX, EMAIL, HOMEPAGE,"
    " KUNDENNR from ADRESS where NUMMER = 1",
};

// One entry per paragraph: QTextDocument::toPlainText separates blocks with a line feed, so a
// template and its expected text built with this helper line up entry by entry.
QString zeilen(const QStringList& z)
{
    return z.join(QLatin1Char('\n'));
}

} // namespace

// Each test drives the running program through its globals FHaupt, _dataAktRea and _dataGlobal, so
// these may be used only after init() has started it. Editor tests fill a QTextDocument and
// compare its plain text; word processor tests compare the list of calls kept by
// AufzeichnendeTextverarbeitung. Problems show up in two separate places: m_p->prompts for
// questions and messages to the user, m_p->fenster for the error window. A routine that must stay
// quiet is therefore checked against the list it would have written to.
class TstPlatzhalter : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::GestartetesProgramm> m_p;
    // Held as a member so that the fixed time covers the whole test and not just init(). Declared
    // after m_p, it is also destroyed before it.
    std::unique_ptr<FesteUhr> m_uhr;

    // Runs one fill on a fresh document and returns what is left as plain text. The document dies
    // with the call, so nothing carries over between rows, and character formats are lost;
    // rautefeldImFormat() builds its own document for that reason.
    static QString gefuellt(const QString& vorlage, const std::function<void(QTextDocument*)>& fuellen)
    {
        QTextDocument d;
        dokumentTextSetzen(&d, vorlage);
        fuellen(&d);
        return d.toPlainText();
    }

    // The current row of a data set on the main connection.
    static std::unique_ptr<db::DataSet> zeile(const QString& sql)
    {
        // Returned as an owning pointer because the data set has to stay open on its row until an
        // ausZeile() call has read it. The connection belongs to FHaupt, so the result must not
        // outlive the program started in init().
        auto ds = std::make_unique<db::DataSet>(FHaupt->IBZelvaris, FHaupt->IBTransaction1);
        ds->setSelectSql(sql);
        ds->open();
        ds->first();
        return ds;
    }

private slots:
    void init()
    {
        // Qt Test calls init() before each test function and again before each data row, so a row
        // may change the user, the data sets or the tables without affecting the next one. The
        // tables must be filled before the program starts, hence anlegen() before starten(). A
        // failed QVERIFY here keeps the test itself from running.
        m_p = std::make_unique<test::GestartetesProgramm>();
        QVERIFY(m_p->anlegen(kFixture));
        QVERIFY(m_p->starten());
        // The name matches USERNAME in the fixture's USERDATEN row, whose other columns are the
        // values expected for the #U1 placeholders. UserAnrede is the value expected for #BAnrede.
        FHaupt->UserName = QStringLiteral("Admin");
        FHaupt->UserAnrede = QStringLiteral("Anna Admin");
        // This time gives "161226_1430" in the file names and 16.12.2026 for #Datum; the seconds
        // appear in no expected text. The day equals AKTION.DATUM in the fixture, so #VDatum and
        // #Datum expect the same text.
        m_uhr = std::make_unique<FesteUhr>(QDateTime(QDate(2026, 12, 16), QTime(14, 30, 12)));
    }

    void cleanup()
    {
        // Taken down in the reverse order of init(): the clock goes first, while the program still
        // exists.
        m_uhr.reset();
        m_p.reset();
    }

    // The primitive: first occurrence, whole word in any case, plain value.
    void rautefeld_data()
    {
        QTest::addColumn<QString>("vorlage");
        QTest::addColumn<QString>("platzhalter");
        QTest::addColumn<QString>("wert");
        QTest::addColumn<QString>("erwartet");
        // A second occurrence needs a second fill. Templates that repeat a placeholder depend on
        // this: in internesDokument() the first #AName receives the name and the second is left
        // for the blanking pass.
        QTest::newRow("nur das erste") << "#AName und #AName"
                                       << "#AName"
                                       << "X"
                                       << "X und #AName";
        QTest::newRow("andere Schreibung") << "Herr #aname."
                                           << "#AName"
                                           << "X"
                                           << "Herr X.";
        // The editor lists write "EMail" while the word processor lists write "Email" for
        // contacts; ignoring case lets a template use either form.
        QTest::newRow("EMail und Email gleich") << "#APEmail"
                                                << "#APEMail"
                                                << "a@b.de"
                                                << "a@b.de";
        // A hit inside a longer word is skipped and the search goes on behind it. Stopping at the
        // first hit would leave the real #AName at the end unfilled.
        QTest::newRow("längeres Wort bleibt") << "#ANameX #AName"
                                              << "#AName"
                                              << "X"
                                              << "#ANameX X";
        // A digit continues the word, a bracket ends it. Without the digit rule the first hit
        // would turn "#AP1Name1" into "X1".
        QTest::newRow("Ziffer dahinter") << "#AP1Name1 (#AP1Name)"
                                         << "#AP1Name"
                                         << "X"
                                         << "#AP1Name1 (X)";
        // The underscore counts as part of the word. Otherwise a fill of #VPlz would leave "X_Ort"
        // and the firm's real placeholder #VPlz_Ort could no longer be found.
        QTest::newRow("Unterstrich dahinter") << "#VPlz_Ort"
                                              << "#VPlz"
                                              << "X"
                                              << "#VPlz_Ort";
        // The word boundary is checked in front of the "#" too, so text glued to a placeholder
        // keeps it from being filled.
        QTest::newRow("Buchstabe davor") << "a#AName #AName"
                                         << "#AName"
                                         << "X"
                                         << "a#AName X";
        QTest::newRow("keiner da") << "Text"
                                   << "#AName"
                                   << "X"
                                   << "Text";
        // An empty value deletes the placeholder but not the blanks around it, which is why two
        // spaces remain. The expected texts of the blanking tests count on exactly these leftover
        // spaces.
        QTest::newRow("leer entfernt") << "a #AName b"
                                       << "#AName"
                                       << ""
                                       << "a  b";
        // The value goes in as plain characters: tags are not turned into formatting and "&amp;"
        // is not decoded. Data from the tables can thus contain such characters without changing
        // the document's structure.
        QTest::newRow("Markup bleibt Text") << "#AName"
                                            << "#AName"
                                            << "<b>x</b> &amp;"
                                            << "<b>x</b> &amp;";
        // The line feed makes a second text block, so the search has to continue past the end of
        // the first one.
        QTest::newRow("zweiter Absatz") << "Zeile\n#AName"
                                        << "#AName"
                                        << "X"
                                        << "Zeile\nX";
    }

    void rautefeld()
    {
        QFETCH(QString, vorlage);
        QFETCH(QString, platzhalter);
        QFETCH(QString, wert);
        QFETCH(QString, erwartet);
        QCOMPARE(gefuellt(vorlage, [&](QTextDocument* d) { _dataAktRea->_Rautefeld_Ersetzen(d, platzhalter, wert); }), erwartet);
    }

    // Rich text: the value takes the placeholder's format, a placeholder in a
    // table cell is found.
    void rautefeldImFormat()
    {
        // Filled directly from HTML, since the bold run and the table cell would not survive a
        // comparison of plain text alone.
        QTextDocument d;
        d.setHtml(QStringLiteral("<p>Hallo <b>#AName</b>,</p><table><tr><td>#AOrt</td></tr></table>"));
        _dataAktRea->_Rautefeld_Ersetzen(&d, QStringLiteral("#AName"), QStringLiteral("Meier"));
        _dataAktRea->_Rautefeld_Ersetzen(&d, QStringLiteral("#AOrt"), QStringLiteral("Köln"));
        QVERIFY(d.toPlainText().contains(QStringLiteral("Hallo Meier,")));
        QVERIFY(d.toPlainText().contains(QStringLiteral("Köln")));
        const int p = int(d.toPlainText().indexOf(QStringLiteral("Meier")));
        QTextCursor c(&d);
        // QTextCursor::charFormat() reports the format of the character before the cursor.
        // Position p would describe the blank after "Hallo", p + 1 describes the "M" of the
        // inserted value.
        c.setPosition(p + 1);
        QCOMPARE(c.charFormat().fontWeight(), int(QFont::Bold));
    }

    // A value that reads like a placeholder is text: later fills and the
    // blanking pass reach only the template's own placeholders.
    void wertWirdNichtAusgewertet()
    {
        // The name "#AOrt" lands in front of the template's own #AOrt. If inserted text were
        // searched again, the fill of the town would hit it first and give "Berlin wohnt in
        // #AOrt". The street carries "#ANAME", which matches #AName when case is ignored, and
        // "#APName", which the blanking pass removes elsewhere; both have to survive the later
        // steps.
        AdressDaten a;
        a.Name = QStringLiteral("#AOrt");
        a.Ort = QStringLiteral("Berlin");
        a.Strasse = QStringLiteral("#ANAME #APName");
        const QString text = gefuellt(QStringLiteral("#AName wohnt in #AOrt, #AStrasse"), [&](QTextDocument* d) {
            _dataAktRea->_Adresse_Vertretung_in_Text(d, &a);
            _dataAktRea->_InternerEditorErsetzen_Rest(d, QStringLiteral("Adresse"));
        });
        QCOMPARE(text, QStringLiteral("#AOrt wohnt in Berlin, #ANAME #APName"));
    }

    // The chosen contact by name or by salutation and name; numbered ones by
    // name; "Sehr geehrter/geehrte" for Herr and Frau only.
    void ansprechInText_data()
    {
        QTest::addColumn<QString>("aspName");
        QTest::addColumn<QString>("gewaehlt");
        // The salutation narrows the match: "Herr Müller" finds contact 11, "Frau Müller" finds
        // nobody because salutation and name must belong to the same contact. Unlike placeholders,
        // the contact's name is compared with case, so "herr müller" finds nobody either. Without
        // a match the #AP fields stay in the text; removing them is left to
        // _InternerEditorErsetzen_Rest.
        QTest::newRow("Anrede und Name") << "Herr Müller"
                                         << "Müller m-tel";
        QTest::newRow("nur Name") << "Müller"
                                  << "Müller m-tel";
        QTest::newRow("falsche Anrede") << "Frau Müller"
                                        << "#APName #APTelefon";
        QTest::newRow("andere Schreibung") << "herr müller"
                                           << "#APName #APTelefon";
        QTest::newRow("keiner") << ""
                                << "#APName #APTelefon";
    }

    void ansprechInText()
    {
        QFETCH(QString, aspName);
        QFETCH(QString, gewaehlt);
        // Numbers follow the names: Alpha is 1, Müller 2, Zander 3. Alpha's salutation is "Firma",
        // so #AP1Form stays as it stands while 2 and 3 become "Sehr geehrter" and "Sehr geehrte".
        // The #APHaupt fields come from Zander, the contact with ASPANSCHR 'J', whichever contact
        // was chosen.
        const QString vorlage = zeilen({"#AP1Form #AP1Name #AP1Anrede", "#AP2Form #AP2Name", "#AP3Form #AP3Name #AP3Funktion",
                                        "#APHauptName #APHauptMobil", "#APName #APTelefon"});
        const QString text = gefuellt(vorlage, [&](QTextDocument* d) { _dataAktRea->_Adresse_Ansprech_in_Text(d, 1, aspName); });
        QCOMPARE(
            text,
            zeilen({"#AP1Form Alpha Firma", "Sehr geehrter Müller", "Sehr geehrte Zander Chefin", "Zander z-mob", gewaehlt}));
    }

    // Twelve contacts fill #AP11 and #AP12; the blanking pass knows only
    // the numbers 1 to 10.
    void zwoelfAnsprechpartner()
    {
        // The names are padded to K01 to K12 because the numbering sorts by name; as text, K10
        // would come before K2. The keys 101 to 112 keep clear of the contact numbers already in
        // the fixture.
        for (int i = 1; i <= 12; ++i)
            m_p->ausfuehren(QStringLiteral("insert into ANSPRECH (NUMMER, ADRESSNR, "
                                           "NAME) values (%1, 2, 'K%2')")
                                .arg(100 + i)
                                .arg(i, 2, 10, QLatin1Char('0')));
        // #AP13Name shows that the numbering ends with the last contact: a number without a
        // contact is left as it is, not emptied.
        const QString vorlage = QStringLiteral("#AP1Name #AP10Name #AP11Name #AP12Name #AP13Name");
        QCOMPARE(gefuellt(vorlage, [](QTextDocument* d) { _dataAktRea->_Adresse_Ansprech_in_Text(d, 2, {}); }),
                 QStringLiteral("K01 K10 K11 K12 #AP13Name"));
        // Address 1 has three contacts. #AP3Name becomes Zander, #AP4Name and #AP10EMail are
        // emptied by the second step, and #AP11Name lies beyond its range. Three blanks are left
        // between "Zander" and "#AP11Name". The blanking step has to come second, since it would
        // otherwise remove #AP3Name before it could be filled.
        const QString wenige = gefuellt(QStringLiteral("#AP3Name #AP4Name #AP10EMail #AP11Name"), [](QTextDocument* d) {
            _dataAktRea->_Adresse_Ansprech_in_Text(d, 1, {});
            _dataAktRea->_InternerEditorErsetzen_Rest(d, QStringLiteral("Adresse"));
        });
        QCOMPARE(wenige, QStringLiteral("Zander   #AP11Name"));
    }

    // What each blanking pass removes and what it never touches.
    void restPass_data()
    {
        QTest::addColumn<QString>("herkunft");
        QTest::addColumn<QString>("erwartet");
        // These four survive for every origin tested here. The runs of blanks in the rows are the
        // separators around removed placeholders: for "Adresse" four neighbours vanish and leave
        // five blanks before #VName, then #VThema, #VDatum and #BAnrede leave three at the end.
        const QString bleibt = QStringLiteral("#AAbteilung #AP1Form #Datum #U1Name");
        QTest::newRow("Adresse") << "Adresse" << bleibt + "     #VName #VP1Name   ";
        QTest::newRow("Vertretung") << "Vertretung" << bleibt + " #AName #AP10Funktion #APHauptEMail #APEMail     ";
        // An unknown origin is not an error: the pass still returns true and removes just the
        // three placeholders that belong to neither the address nor the firm.
        QTest::newRow("andere") << "Sonst"
                                << bleibt
                + " #AName #AP10Funktion #APHauptEMail "
                  "#APEMail #VName #VP1Name   ";
    }

    void restPass()
    {
        QFETCH(QString, herkunft);
        QFETCH(QString, erwartet);
        const QString vorlage = QStringLiteral("#AAbteilung #AP1Form #Datum #U1Name #AName "
                                               "#AP10Funktion #APHauptEMail #APEMail "
                                               "#VName #VP1Name #VThema #VDatum #BAnrede");
        // QVERIFY returns from the function it stands in, which here is the lambda. A failure is
        // recorded, but gefuellt() still finishes and the comparison still runs.
        QCOMPARE(gefuellt(vorlage, [&](QTextDocument* d) { QVERIFY(_dataAktRea->_InternerEditorErsetzen_Rest(d, herkunft)); }),
                 erwartet);
    }

    // One template with every placeholder through the editors' order, with
    // address and firm; the address row from ADRESS or from the evaluation
    // list ADRESSEN.
    void internesDokument_data()
    {
        QTest::addColumn<bool>("aktion");
        QTest::addColumn<QString>("adressSql");
        const QString adress = QStringLiteral("select * from ADRESS where NUMMER = 1");
        QTest::newRow("Aktion") << true << adress;
        QTest::newRow("Reaktion") << false << adress;
        // ADRESSEN has further columns such as USERNR and ADRESSNR beside the address fields, and
        // its NUMMER is its own key. The same expected text shows that ausZeile() copes with both
        // row layouts; the contacts are found through AdressNr, which the test sets itself.
        QTest::newRow("Aktion aus ADRESSEN") << true << QStringLiteral("select A.* from ADRESSEN A where A.USERNR = 0");
    }

    // The order of the cases matters, because the same placeholder can occur twice. The first
    // #VThema takes the subject and the second is emptied by the blanking pass. #BAnrede is filled
    // once and then emptied in an action, but filled both times in a reaction. #U1 fields are
    // filled in actions only, and #U2Name stays in both because the fixture has one user.
    void internesDokument()
    {
        QFETCH(bool, aktion);
        QFETCH(QString, adressSql);
        // Placeholder, value in an action, value in a reaction.
        const QList<std::tuple<QString, QString, QString>> faelle = {
            {"#AName", "Müller GmbH", "Müller GmbH"},
            {"#ABezeichnung", "Großhandel", "Großhandel"},
            {"#AAbteilung", "Einkauf", "Einkauf"},
            {"#AStrasse", "Hauptstr. 1", "Hauptstr. 1"},
            {"#APlz", "12345", "12345"},
            {"#AOrt", "Berlin", "Berlin"},
            {"#ATelefon", "030-1", "030-1"},
            {"#AFax", "030-2", "030-2"},
            {"#AEMail", "info@mueller.de", "info@mueller.de"},
            {"#AInternet", "www.mueller.de", "www.mueller.de"},
            {"#AKundenNr", "K-1", "K-1"},
            {"#AName", "", ""},
            {"#APHauptAnrede", "Frau", "Frau"},
            {"#APHauptName", "Zander", "Zander"},
            {"#APHauptTelefon", "z-tel", "z-tel"},
            {"#APHauptFax", "z-fax", "z-fax"},
            {"#APHauptEMail", "z@x.de", "z@x.de"},
            {"#APHauptMobil", "z-mob", "z-mob"},
            {"#APHauptFunktion", "Chefin", "Chefin"},
            {"#APAnrede", "Herr", "Herr"},
            {"#APName", "Müller", "Müller"},
            {"#APTelefon", "m-tel", "m-tel"},
            {"#APFax", "", ""},
            {"#AP1Form", "#AP1Form", "#AP1Form"},
            {"#AP2Form", "Sehr geehrter", "Sehr geehrter"},
            {"#AP3Form", "Sehr geehrte", "Sehr geehrte"},
            {"#AP1Name", "Alpha", "Alpha"},
            {"#AP3EMail", "z@x.de", "z@x.de"},
            {"#AP4Name", "", ""},
            {"#AP11Name", "#AP11Name", "#AP11Name"},
            {"#VName", "Vertretung AG", "Vertretung AG"},
            {"#VBezeichnung", "Werk", "Werk"},
            {"#VAbteilung", "Vertrieb", "Vertrieb"},
            {"#VStrasse", "Ring 2", "Ring 2"},
            {"#VPlz_Ort", "80000 München", "80000 München"},
            {"#VTelefon", "089-1", "089-1"},
            {"#VFax", "089-2", "089-2"},
            {"#VEMail", "v@ag.de", "v@ag.de"},
            {"#VInternet", "www.ag.de", "www.ag.de"},
            {"#VPHauptName", "Vogel", "Vogel"},
            {"#VPHauptTelefon", "v-tel", "v-tel"},
            {"#VPAnrede", "Frau", "Frau"},
            {"#VPName", "Adler", "Adler"},
            {"#VPEMail", "a@ag.de", "a@ag.de"},
            {"#VP1Name", "Adler", "Adler"},
            {"#VP2Name", "Vogel", "Vogel"},
            {"#VP3Name", "", ""},
            {"#VThema", "Angebot", "Angebot"},
            {"#VDatum", "16.12.2026", "16.12.2026"},
            {"#VThema", "", ""},
            {"#Datum", "16.12.2026", "16.12.2026"},
            {"#BAnrede", "Anna Admin", "Anna Admin"},
            {"#BAnrede", "", "Anna Admin"},
            {"#U1Name", "Anna Admin", "#U1Name"},
            {"#U1UserName", "Admin", "#U1UserName"},
            {"#U1Telefon", "0301", "#U1Telefon"},
            {"#U1Fax", "0302", "#U1Fax"},
            {"#U1EMail", "admin@x.de", "#U1EMail"},
            {"#U1Signatur", "Gruß Anna", "#U1Signatur"},
            {"#U2Name", "#U2Name", "#U2Name"},
        };
        QStringList vorlage, erwartet;
        for (const auto& [platzhalter, inAktion, inReaktion] : faelle) {
            // The label is the placeholder without its "#", so no fill can match it and a failed
            // comparison names its case. "#APlz" becomes the line "APlz: #APlz" and should end as
            // "APlz: 12345".
            const QString schluessel = platzhalter.mid(1) + QStringLiteral(": ");
            vorlage << schluessel + platzhalter;
            erwartet << schluessel + (aktion ? inAktion : inReaktion);
        }

        // The three data sets stay in local variables so that they are still open when the
        // ausZeile() calls below read them.
        auto adresse = zeile(adressSql);
        auto firma = zeile(QStringLiteral("select * from VERTFIRM where NUMMER = 5"));
        auto vorgang = zeile(QStringLiteral("select * from AKTION where NUMMER = 1"));
        InternesDokument dok;
        // One paragraph for each case, so that the plain text can be split back into one line for
        // each case. An emptied placeholder leaves its label behind, which keeps the line count
        // the same.
        dok.Vorlage
            = QStringLiteral("<html><body><p>") + vorlage.join(QStringLiteral("</p><p>")) + QStringLiteral("</p></body></html>");
        dok.Aktion = aktion;
        dok.Adresse = AdressDaten::ausZeile(*adresse);
        dok.AdressNr = 1;
        // The two contacts use the two accepted forms, salutation with name here and the bare name
        // for the firm below.
        dok.AdressAspName = QStringLiteral("Herr Müller");
        dok.Vertretung = VertretungDaten::ausZeile(*firma);
        dok.VertNr = 5;
        dok.VertAspName = QStringLiteral("Adler");
        dok.Vorgang = VorgangDaten::ausZeile(*vorgang);
        QTextDocument d;
        _dataAktRea->_InternesDokument_Fuellen(&d, dok);
        const QStringList ist = d.toPlainText().split(QLatin1Char('\n'));
        // Checked before the loop: QCOMPARE leaves the test on a difference, so the index below
        // stays inside both lists.
        QCOMPARE(ist.size(), erwartet.size());
        for (int i = 0; i < ist.size(); ++i)
            QCOMPARE(ist[i], erwartet[i]);
        // A database failure would be reported here, see datenbankFehler(); the fill call itself
        // gives the test no result to check.
        QVERIFY(m_p->fenster.isEmpty());
    }

    // The e-mail text of an action: only the contacts and the user.
    void emailText()
    {
        QTextDocument d;
        // #AName and #VThema remain in the result, so no address fill and no blanking pass takes
        // place on this path, even though the address number is passed in. The number serves to
        // find the contacts.
        _dataAktRea->_EMailText_Fuellen(&d, QStringLiteral("#APName #AP1Name #AName #VThema #U1EMail"), 1,
                                        QStringLiteral("Herr Müller"));
        QCOMPARE(d.toPlainText(), QStringLiteral("Müller Alpha #AName #VThema admin@x.de"));
    }

    // A letter through the word processor: the call list per mode.
    void wordBrief_data()
    {
        QTest::addColumn<QString>("modus");
        QTest::newRow("ALLE") << "ALLE";
        QTest::newRow("TEXTFELDER") << "TEXTFELDER";
        // In lower case on purpose: the mode has to be recognised in any case. The expected list
        // is built from the upper-case form.
        QTest::newRow("SUCHENERSETZEN") << "suchenersetzen";
    }

    void wordBrief()
    {
        QFETCH(QString, modus);
        QTemporaryDir ordner;
        // An empty file is enough, because the double does not need a real document. It must
        // exist, though: wordBriefFehlschlag() shows that a path without a file is turned down
        // before the layer is called.
        const QString pfad = ordner.filePath(QStringLiteral("Brief.docx"));
        QFile f(pfad);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        _dataGlobal->WordErsatzArt = modus;
        // The double is not passed to the fill routine, yet it receives the calls, so creating it
        // is what puts it in place. It must therefore exist before _Word_Brief_Fuellen is called
        // and stay alive until its list has been read.
        AufzeichnendeTextverarbeitung tv;

        WordBrief brief;
        brief.Thema = QStringLiteral("Angebot");
        brief.Datum = QStringLiteral("16.12.2026");
        brief.AdressNr = 1;
        brief.AdressAspName = QStringLiteral("Herr Müller");
        brief.VertNr = 5;
        brief.VertAspName = QStringLiteral("Adler");
        QVERIFY(_dataAktRea->_Word_Brief_Fuellen(pfad, brief));

        using A = AufzeichnendeTextverarbeitung::Aufruf;
        const QString m = modus.toUpper();
        // Translates values into the calls of one mode. In ALLE the two calls alternate value by
        // value: "feld" VThema, "ersetzen" VThema, "feld" VDatum and so on, not one full pass
        // after the other. Three values thus give six calls in ALLE and three in either of the
        // other modes.
        auto setzen = [&](const QList<QPair<QString, QString>>& werte, const QString& mit) {
            QList<A> r;
            for (const auto& [name, wert] : werte) {
                if (mit == QLatin1String("ALLE") || mit == QLatin1String("TEXTFELDER"))
                    r << A{pfad, QStringLiteral("feld"), name, wert};
                if (mit == QLatin1String("ALLE") || mit == QLatin1String("SUCHENERSETZEN"))
                    r << A{pfad, QStringLiteral("ersetzen"), name, wert};
            }
            return r;
        };
        // Seven calls for a contact, even where columns are empty: value(i) yields an empty string
        // beyond the end of a short list, so Alpha with two entries still produces Telefon to
        // Funktion with empty text.
        auto sieben = [](const QString& p, const QStringList& w) {
            const QStringList namen = {"Name", "Anrede", "Telefon", "Fax", "Email", "Mobil", "Funktion"};
            QList<QPair<QString, QString>> r;
            for (int i = 0; i < 7; ++i)
                r << qMakePair(p + namen[i], w.value(i));
            return r;
        };
        // Blanking goes through search and replace alone, even in ALLE, and is left out entirely
        // in TEXTFELDER. The names come from the program's own list, so this test checks when and
        // in which order they are used; wordRestListen() checks what the list contains.
        auto rest = [&](const QString& herkunft) {
            if (m == QLatin1String("TEXTFELDER"))
                return QList<A>();
            QList<QPair<QString, QString>> leer;
            for (const QString& n : T_dataAktRea::restPlatzhalter(herkunft, true))
                leer << qMakePair(n, QString());
            return setzen(leer, QStringLiteral("SUCHENERSETZEN"));
        };
        // The entries follow the order of names in sieben(): name, salutation, telephone, fax,
        // mail, mobile, function. Each contact first fills its numbered group and then, where it
        // applies, the group of the main or the chosen contact. Zander as first and main contact
        // gives AP1 followed by APHaupt.
        const QStringList zander = {"Zander", "Frau", "z-tel", "z-fax", "z@x.de", "z-mob", "Chefin"};
        const QStringList mueller = {"Müller", "Herr", "m-tel"};
        const QStringList alpha = {"Alpha", "Firma"};
        const QStringList adler = {"Adler", "Frau", "", "", "a@ag.de"};
        const QStringList vogel = {"Vogel", "Herr", "v-tel"};

        // The expected length follows from the parts. Case values, address and its contacts are 3
        // + 10 + 35 = 48 values, the firm with its contacts 9 + 28 = 37, the blanking lists 97 and
        // 96 names. With opening and showing that makes 365 calls in ALLE, 87 in TEXTFELDER and
        // 280 in SUCHENERSETZEN.
        QList<A> erwartet = {A{pfad, QStringLiteral("oeffnen"), {}, {}}};
        // These three come first because both blanking lists end with VThema, VDatum and BAnrede.
        // Set after the address pass, they would find their placeholders already emptied.
        erwartet << setzen({{"VThema", "Angebot"}, {"VDatum", "16.12.2026"}, {"BAnrede", "Anna Admin"}}, m);
        // The department has no call here, although the editor fills #AAbteilung from the same
        // row; the address blanking list omits it as well. For the firm, VAbteilung is written.
        erwartet << setzen({{"AName", "Müller GmbH"},
                            {"ABezeichnung", "Großhandel"},
                            {"AStrasse", "Hauptstr. 1"},
                            {"APlz", "12345"},
                            {"AOrt", "Berlin"},
                            {"ATelefon", "030-1"},
                            {"AFax", "030-2"},
                            {"AEMail", "info@mueller.de"},
                            {"AInternet", "www.mueller.de"},
                            {"AKundenNr", "K-1"}},
                           m);
        // By number: Zander, Müller, Alpha.
        erwartet << setzen(sieben("AP1", zander) + sieben("APHaupt", zander) + sieben("AP2", mueller) + sieben("AP", mueller)
                               + sieben("AP3", alpha),
                           m);
        // The address is finished, including its blanking, before the firm begins. This works
        // because the two lists share just the three case values, so no firm placeholder is lost
        // in between.
        erwartet << rest(QStringLiteral("Adresse"));
        erwartet << setzen({{"VName", "Vertretung AG"},
                            {"VBezeichnung", "Werk"},
                            {"VAbteilung", "Vertrieb"},
                            {"VStrasse", "Ring 2"},
                            {"VPlz_Ort", "80000 München"},
                            {"VTelefon", "089-1"},
                            {"VFax", "089-2"},
                            {"VEMail", "v@ag.de"},
                            {"VInternet", "www.ag.de"}},
                           m);
        // By name: Adler, Vogel.
        erwartet << setzen(sieben("VP1", adler) + sieben("VP", adler) + sieben("VP2", vogel) + sieben("VPHaupt", vogel), m);
        erwartet << rest(QStringLiteral("Vertretung"));
        erwartet << A{pfad, QStringLiteral("anzeigen"), {}, {}};

        // The sizes are compared first so that the loop cannot read past the end of the recorded
        // list.
        QCOMPARE(tv.aufrufe.size(), erwartet.size());
        for (int i = 0; i < erwartet.size(); ++i) {
            const A& ist = tv.aufrufe[i];
            // With several hundred calls a bare failure would be of little help, so the message
            // carries the position and the call that was actually made.
            QVERIFY2(ist == erwartet[i], qPrintable(QStringLiteral("%1: %2 %3=%4").arg(i).arg(ist.art, ist.name, ist.wert)));
        }
        QVERIFY(m_p->prompts.messages().isEmpty());
    }

    // The blanking lists of the word processor: their spellings and bounds.
    void wordRestListen()
    {
        const QStringList adresse = T_dataAktRea::restPlatzhalter(QStringLiteral("Adresse"), true);
        // Ten address fields, twelve contact groups of seven fields and the three case values make
        // 97. The groups are AP, APHaupt and AP1 to AP10.
        QCOMPARE(adresse.size(), 10 + 12 * 7 + 3);
        QCOMPARE(adresse.mid(0, 2), (QStringList{"AName", "ABezeichnung"}));
        QCOMPARE(adresse.mid(10, 2), (QStringList{"APName", "APAnrede"}));
        QCOMPARE(adresse.mid(adresse.size() - 3), (QStringList{"VThema", "VDatum", "BAnrede"}));
        for (const char* name : {"AP10Email", "APHauptEmail", "APEmail", "AKundenNr"})
            QVERIFY2(adresse.contains(QString::fromLatin1(name)), name);
        // contains() compares with case, so AP1EMail is absent although AP1Email belongs to the
        // list. AP11Name lies beyond the ten numbered groups, and AP1Form is not a field that gets
        // blanked.
        for (const char* name : {"AAbteilung", "AP11Name", "AP1Form", "AP1EMail"})
            QVERIFY2(!adresse.contains(QString::fromLatin1(name)), name);
        const QStringList vertretung = T_dataAktRea::restPlatzhalter(QStringLiteral("Vertretung"), true);
        // The same structure with nine firm fields: 9 + 84 + 3 = 96.
        QCOMPARE(vertretung.size(), 9 + 12 * 7 + 3);
        for (const char* name : {"VAbteilung", "VPlz_Ort", "VEMail", "VPHauptEmail", "VP10Funktion"})
            QVERIFY2(vertretung.contains(QString::fromLatin1(name)), name);
        QCOMPARE(T_dataAktRea::restPlatzhalter(QStringLiteral("x"), true), (QStringList{"VThema", "VDatum", "BAnrede"}));
        // With false the function returns the editor's list, whose names carry the "#" and spell
        // the contact's mail field "EMail".
        QVERIFY(T_dataAktRea::restPlatzhalter(QStringLiteral("Adresse"), false).contains(QStringLiteral("#AP10EMail")));
    }

    // No file, or a file the layer cannot open: nothing filled.
    void wordBriefFehlschlag()
    {
        AufzeichnendeTextverarbeitung tv;
        QTemporaryDir ordner;
        // No call is recorded, so the file's existence is tested before the word processor is
        // involved at all.
        QVERIFY(!_dataAktRea->_Word_Brief_Fuellen(ordner.filePath(QStringLiteral("fehlt.docx")), WordBrief{}));
        QVERIFY(tv.aufrufe.isEmpty());

        const QString pfad = ordner.filePath(QStringLiteral("Brief.docx"));
        QFile f(pfad);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        // The opening is still recorded when it fails, hence the single call below; nothing is
        // filled or shown after it.
        tv.oeffnenGelingt = false;
        QVERIFY(!_dataAktRea->_Word_Brief_Fuellen(pfad, WordBrief{}));
        QCOMPARE(tv.aufrufe.size(), 1);
        // The list holds this one message for the whole test, which also proves that the first
        // attempt, without a file, told the user nothing.
        QCOMPARE(m_p->prompts.messages(), QStringList{"Das Dokument konnte nicht geöffnet werden."});
    }

    // Missing rows fill nothing and report nothing.
    void fehlendeZeilen()
    {
        AufzeichnendeTextverarbeitung tv;
        // Opened directly on the double, so no file is needed on disk. This opening is the one
        // call counted at the end; more would mean that a routine wrote a field without having a
        // row.
        const auto dok = tv.oeffnen(QStringLiteral("Brief.docx"));
        _dataGlobal->WordErsatzArt = QStringLiteral("ALLE");
        QVERIFY(_dataAktRea->_WordSuchenErsetzen_Adress(dok.get(), 99));
        // Address 2 exists but has no contacts in this fresh database; the K names are added by
        // zwoelfAnsprechpartner() for itself alone.
        QVERIFY(_dataAktRea->_WordSuchenErsetzen_Adress_Ansprech(dok.get(), 2, QStringLiteral("K01")));
        QVERIFY(_dataAktRea->_WordSuchenErsetzen_Vertretung(dok.get(), 99));
        QVERIFY(_dataAktRea->_WordSuchenErsetzen_Vertretung_Ansprech(dok.get(), 99, {}));
        QCOMPARE(tv.aufrufe.size(), 1);
        QTextDocument d(QStringLiteral("#AP1Name #VP1Name"));
        _dataAktRea->_Adresse_Ansprech_in_Text(&d, 99, {});
        // True, because finding no contact counts as success. A false result is kept for database
        // failures, as datenbankFehler() shows.
        QVERIFY(_dataAktRea->_Vertretung_Ansprech_in_Text(&d, 99, {}));
        QCOMPARE(d.toPlainText(), QStringLiteral("#AP1Name #VP1Name"));
        QVERIFY(m_p->fenster.isEmpty());
    }

    // A database failure goes to the error window under the routine's name;
    // the text stays as it was.
    void datenbankFehler()
    {
        // Two kinds of failure are forced. Contact queries run on a connection that was never
        // opened, while the address and firm queries name a column that does not exist, so that
        // preparing or opening them fails on a working connection.
        db::Connection getrennt;
        _dataAktRea->ibAnsprech->setConnection(&getrennt);
        _dataAktRea->ibAdress->setSelectSql(QStringLiteral("select GIBTESNICHT from ADRESS where NUMMER = :NUMMER"));
        _dataAktRea->ibVertFirm->setSelectSql(QStringLiteral("select GIBTESNICHT from VERTFIRM where NUMMER = :NUMMER"));
        AufzeichnendeTextverarbeitung tv;
        const auto dok = tv.oeffnen(QStringLiteral("Brief.docx"));
        _dataGlobal->WordErsatzArt = QStringLiteral("ALLE");

        QTextDocument d(QStringLiteral("#APName #VPName"));
        // The result of this call is not checked here; its failure is seen through the first entry
        // in fenster.
        _dataAktRea->_Adresse_Ansprech_in_Text(&d, 1, QStringLiteral("Müller"));
        QVERIFY(!_dataAktRea->_Vertretung_Ansprech_in_Text(&d, 5, QStringLiteral("Adler")));
        QCOMPARE(d.toPlainText(), QStringLiteral("#APName #VPName"));
        QVERIFY(!_dataAktRea->_WordSuchenErsetzen_Adress(dok.get(), 1));
        QVERIFY(!_dataAktRea->_WordSuchenErsetzen_Adress_Ansprech(dok.get(), 1, {}));
        QVERIFY(!_dataAktRea->_WordSuchenErsetzen_Vertretung(dok.get(), 5));
        QVERIFY(!_dataAktRea->_WordSuchenErsetzen_Vertretung_Ansprech(dok.get(), 5, {}));
        // Given back before the remaining checks, because a failing check leaves the function at
        // once and the unopened connection is destroyed with it.
        _dataAktRea->ibAnsprech->setConnection(FHaupt->IBZelvaris);

        // Just the opening made by the test: a routine whose query fails must not have written a
        // single field.
        QCOMPARE(tv.aufrufe.size(), 1);
        QStringList routinen;
        // An entry has the form "routine: text", so the part before the first ": " is the
        // routine's name. Six failing calls have to give six entries in the order of the calls.
        for (const QString& f : std::as_const(m_p->fenster))
            routinen << f.section(QStringLiteral(": "), 0, 0);
        QCOMPARE(routinen,
                 (QStringList{"_Adresse_Ansprech_in_Text", "_Vertretung_Ansprech_in_Text", "_WordSuchenErsetzen_Adress",
                              "_WordSuchenErsetzen_Adress_Ansprech", "_WordSuchenErsetzen_Vertretung",
                              "_WordSuchenErsetzen_Vertretung_Ansprech"}));
        // Entries 0, 2 and 4 name the data set that failed, one for each of the three data sets
        // used.
        QVERIFY(m_p->fenster[0].contains(QStringLiteral("ibAnsprech")));
        QVERIFY(m_p->fenster[2].contains(QStringLiteral("ibAdress")));
        QVERIFY(m_p->fenster[4].contains(QStringLiteral("ibVertFirm")));
        QCOMPARE(m_p->fenster[5], QStringLiteral("_WordSuchenErsetzen_Vertretung_Ansprech: Fehler beim Setzen der Word-Felder."));
    }

    // Copying a template: missing template, existing target, refused names.
    void erzeugeDatei_data()
    {
        QTest::addColumn<QString>("vorlage");
        QTest::addColumn<QString>("ziel");
        QTest::addColumn<bool>("zielDa");
        QTest::addColumn<bool>("rueckfrage");
        QTest::addColumn<int>("antwort"); // PromptButton queued, 0 for none
        QTest::addColumn<bool>("ergebnis");
        QTest::addColumn<QString>("meldung"); // %V template path, %Z target path
        QTest::addColumn<QString>("inhalt"); // the target afterwards, "" when missing
        // Kept as int so that the column needs no metatype of its own. Zero is reserved for "no
        // answer queued", as erzeugeDatei() tests the number for being non-zero.
        const int ja = int(PromptButton::Yes), nein = int(PromptButton::No);
        const QString frage = QStringLiteral("Die Datei \r\n%Z\r\nexistiert bereits!\r\nSoll sie "
                                             "überschrieben werden?");
        QTest::newRow("neu") << "Brief.docx"
                             << "neu.docx" << false << true << 0 << true << ""
                             << "VORLAGE";
        // The target does not exist either, and it must not be created: the template is checked
        // before anything is written.
        QTest::newRow("Vorlage fehlt") << "fehlt.docx"
                                       << "neu.docx" << false << true << 0 << false
                                       << "Die Vorlagendatei\r\n%V\r\nexistiert nicht!"
                                       << "";
        // Answering No returns false and leaves the old content "ALT" in place; Yes in the next
        // row returns true and replaces it.
        QTest::newRow("vorhanden, Nein") << "Brief.docx"
                                         << "alt.docx" << true << true << nein << false << frage << "ALT";
        QTest::newRow("vorhanden, Ja") << "Brief.docx"
                                       << "alt.docx" << true << true << ja << true << frage << "VORLAGE";
        // With the question switched off, an existing target is overwritten without any message.
        QTest::newRow("ohne Rückfrage") << "Brief.docx"
                                        << "alt.docx" << true << false << 0 << true << ""
                                        << "VORLAGE";
        // Parent folder, absolute path, subfolder, bare dots and a colon are all refused with a
        // message and without a file. The folder "a" does exist below the target folder, so
        // "a/b.docx" is refused for its form and not because it could not be written.
        for (const char* name : {"../x.docx", "/irgendwo/x.docx", "a/b.docx", "..", "x:y.docx"})
            QTest::newRow(name) << "Brief.docx" << name << false << true << 0 << false << dateinameVerweigertText(name) << "";
        // Seen from the template folder this path leads to a file that really exists, so the
        // refusal is due to the path in the name and not to a missing template.
        QTest::newRow("Vorlage mit Pfad") << "../Brief.docx"
                                          << "neu.docx" << false << true << 0 << false << dateinameVerweigertText("../Brief.docx")
                                          << "";
    }

    void erzeugeDatei()
    {
        QFETCH(QString, vorlage);
        QFETCH(QString, ziel);
        QFETCH(bool, zielDa);
        QFETCH(bool, rueckfrage);
        QFETCH(int, antwort);
        QFETCH(bool, ergebnis);
        QFETCH(QString, meldung);
        QFETCH(QString, inhalt);

        QTemporaryDir wurzel;
        QDir w(wurzel.path());
        QVERIFY(w.mkpath(QStringLiteral("Vorlagen")) && w.mkpath(QStringLiteral("Ausgang/a")));
        const QString vorlagen = w.filePath(QStringLiteral("Vorlagen")) + QLatin1Char('/');
        const QString ausgang = w.filePath(QStringLiteral("Ausgang")) + QLatin1Char('/');
        // Returns false unless every byte was accepted. The file is closed when the lambda ends,
        // so the content is on disk before the routine under test reads it.
        auto schreiben = [](const QString& pfad, const QByteArray& text) {
            QFile f(pfad);
            return f.open(QIODevice::WriteOnly) && f.write(text) == text.size();
        };
        QVERIFY(schreiben(vorlagen + QStringLiteral("Brief.docx"), "VORLAGE"));
        // The different content would give away a copy made from outside the template folder.
        QVERIFY(schreiben(wurzel.path() + QStringLiteral("/Brief.docx"), "DRAUSSEN"));
        if (zielDa)
            QVERIFY(schreiben(ausgang + ziel, "ALT"));
        // The answer has to be waiting before the call, because the question is asked and answered
        // inside it.
        if (antwort)
            m_p->prompts.answer(PromptButton(antwort));

        QCOMPARE(_dataAktRea->_Erzeuge_Datei_aus_Vorlage(vorlagen, vorlage, ausgang, ziel, rueckfrage), ergebnis);

        // The placeholders %V and %Z are replaced by folder and name simply joined, which is how
        // the message is expected to show the path, even for the target of a question.
        const QStringList erwartet = meldung.isEmpty()
            ? QStringList()
            : QStringList{
                QString(meldung).replace(QLatin1String("%V"), vorlagen + vorlage).replace(QLatin1String("%Z"), ausgang + ziel)};
        QCOMPARE(m_p->prompts.messages(), erwartet);
        // A queued answer that was left over would mean that the question was never asked.
        QCOMPARE(m_p->prompts.pendingAnswers(), 0);
        QFile z(ausgang + ziel);
        // Opening fails for an absent file and also for "..", which is a folder; both count as
        // empty content.
        QCOMPARE(z.open(QIODevice::ReadOnly) ? QString::fromUtf8(z.readAll()) : QString(), inhalt);
        // Nothing beside the target, nothing outside the folder.
        QStringList ausgangDateien = QDir(ausgang).entryList(QDir::Files);
        // The folder is listed as a whole so that temporary or partly written files beside the
        // target would be noticed. The next checks cover the places where the refused names would
        // have ended up: the subfolder, the parent folder and the absolute path.
        QCOMPARE(ausgangDateien, inhalt.isEmpty() ? QStringList() : QStringList{ziel});
        QCOMPARE(QDir(ausgang + QStringLiteral("a")).entryList(QDir::Files), QStringList());
        QCOMPARE(w.entryList(QDir::Files), QStringList{"Brief.docx"});
        QVERIFY(!QFileInfo::exists(QStringLiteral("/irgendwo/x.docx")));
    }

    // A copy that cannot be written goes to the error window.
    void erzeugeDateiFehler()
    {
        QTemporaryDir wurzel;
        const QString vorlage = wurzel.filePath(QStringLiteral("Brief.docx"));
        QFile f(vorlage);
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write("X") == 1);
        f.close();
        // The overload with complete paths is used here. The folder "fehlt" does not exist, so the
        // question about overwriting cannot arise and the copy itself fails.
        QVERIFY(!_dataAktRea->_Erzeuge_Datei_aus_Vorlage(vorlage, wurzel.filePath(QStringLiteral("fehlt/neu.docx")), true));
        QCOMPARE(m_p->fenster, QStringList{"_Erzeuge_Datei_aus_Vorlage: Fehler beim Erstellen von Datei"});
    }

    // The proposal for a new document name with a fixed clock.
    void dateinameEindeutig_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("erwartet");
        // The stamp goes in front of the dot: underscore, day, month and two-digit year,
        // underscore, hour and minute, underscore, user name.
        QTest::newRow("einfach") << "Brief.doc"
                                 << "VERKAUF1"
                                 << "Brief_161226_1430_VERKAUF1.doc";
        // The first dot decides, not the last, so "v2" stays with the extension behind the stamp.
        QTest::newRow("erster Punkt") << "Brief.v2.docx"
                                      << "VERKAUF1"
                                      << "Brief_161226_1430_VERKAUF1.v2.docx";
        // Without a dot there is no place for the stamp, and the name comes back unchanged. The
        // same holds for a name of blanks in the next row.
        QTest::newRow("ohne Punkt") << "Brief"
                                    << "VERKAUF1"
                                    << "Brief";
        QTest::newRow("leer") << "  "
                              << "VERKAUF1"
                              << "  ";
        // The user name becomes part of a file name, so a slash in it is turned into an
        // underscore.
        QTest::newRow("Schrägstrich im Namen") << "Brief.doc"
                                               << "a/b"
                                               << "Brief_161226_1430_a_b.doc";
        // The dots are dropped and the slash becomes an underscore, leaving "_x". With the
        // separator before it this gives two underscores in a row.
        QTest::newRow("Punkte im Namen") << "Brief.doc"
                                         << "../x"
                                         << "Brief_161226_1430__x.doc";
        // Nothing remains of the user name, but its separator is still written, so the stem ends
        // in an underscore.
        QTest::newRow("nur Punkte") << "Brief.doc"
                                    << ".."
                                    << "Brief_161226_1430_.doc";
    }

    void dateinameEindeutig()
    {
        QFETCH(QString, name);
        QFETCH(QString, user);
        QFETCH(QString, erwartet);
        // Replaces the user set by init(), which sets it again before the next row.
        FHaupt->UserName = user;
        const QString ergebnis = _dataAktRea->_Dateiname_Eindeutig(name);
        QCOMPARE(ergebnis, erwartet);
        // Whatever the user name contains, the proposal must be a plain file name without a path.
        // The blank name is excluded because it is handed back as it came.
        if (!name.trimmed().isEmpty())
            QVERIFY(istBlosserDateiname(ergebnis));
    }
};

// Provides main() with the application object that the text documents need for fonts. The class is
// declared in a .cpp file, so its moc output has to be included here for the slots to be found and
// linked.
QTEST_MAIN(TstPlatzhalter)
#include "tst_platzhalter.moc"

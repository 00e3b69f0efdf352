// The rights data: the in-memory tables (states, commands, view, filter,
// locate, auto-increment), the stored text, the login names, stored
// passwords and the grid column helpers.

#include "core/ApplicationGuard.h"
#include "core/ApplicationGuardData.h"
#include "platform/PasswordHash.h"
#include "platform/Prompt.h"

#include <QRandomGenerator>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>

#include <memory>

using namespace zv;

namespace {

// Runs a script of commands separated by ";" on a table and returns the
// result of the last command that has one (a Boolean, a field value, a
// count) or the text of the exception that stopped it.
//   +ROW            AddRecordText(ROW)
//   append edit cancel post delete first open close
//   goto N          GoToRecord(N)
//   set F=V         FieldByName(F).setAsString(V)
//   feld F          the value of field F
//   anzahl          RecordCount
//   filter F=V,...  SetFilter with those pairs (none without them)
//   filtered 0|1    setFiltered
//   locate F=V,...  Locate without regard to case; locate! exactly
//   veto CMD        OnBeforeCommand refuses the command CMD from now on
//   ungleich        SetFilter with one field name and no value
QString ausfuehren(TApplicationGuardTable& t, const QString& skript)
{
    // The seven words that stand for a table command. The hash also turns the word after "veto"
    // into its command, so "veto" takes just these names; for another word value() would quietly
    // return a default-constructed command.
    static const QHash<QString, TApplicationGuardTableCommand> befehle = {
        {QStringLiteral("open"), TApplicationGuardTableCommand::Open},
        {QStringLiteral("close"), TApplicationGuardTableCommand::Close},
        {QStringLiteral("append"), TApplicationGuardTableCommand::Append},
        {QStringLiteral("edit"), TApplicationGuardTableCommand::Edit},
        {QStringLiteral("cancel"), TApplicationGuardTableCommand::Cancel},
        {QStringLiteral("post"), TApplicationGuardTableCommand::Post},
        {QStringLiteral("delete"), TApplicationGuardTableCommand::Delete},
    };
    // Splits "F=V,F=V" into two lists that grow together and so stay equally long.
    // "GruppenName=a,Default=2" gives {GruppenName, Default} and {a, 2}; an empty text gives two
    // empty lists. A value may hold "=", because the cut is at the first one, but no comma.
    auto paare = [](const QString& text, QStringList& felder, QVariantList& werte) {
        for (const QString& paar : text.split(u',', Qt::SkipEmptyParts)) {
            felder.append(paar.section(u'=', 0, 0));
            werte.append(paar.section(u'=', 1));
        }
    };
    // Stays empty until a command with a result runs, so a script such as "+5~Verkauf" is expected
    // to return "".
    QString ergebnis;
    // The try block surrounds the whole loop: the first exception ends the script, the remaining
    // commands do not run, and the table keeps the state it had at that moment.
    try {
        // Empty parts are skipped so that a script may end in ";" and be extended by simple
        // appending. A value in a script can therefore hold no ";".
        for (const QString& befehl : skript.split(u';', Qt::SkipEmptyParts)) {
            const QString wort = befehl.section(u' ', 0, 0);
            // Everything after the first blank, further blanks included; empty for a command
            // without an argument.
            const QString rest = befehl.section(u' ', 1);
            // Tested on the whole command, not on the word: a row may contain blanks and would be
            // cut off at the first of them.
            if (befehl.startsWith(u'+')) {
                t.AddRecordText(befehl.mid(1));
            } else if (wort == QLatin1String("post")) {
                // Post has a result, so it is caught here before the general branch for the words
                // in the hash, which would drop the result.
                ergebnis = t.Post() ? QStringLiteral("true") : QStringLiteral("false");
            } else if (wort == QLatin1String("veto")) {
                // Captured by value below, because the handler stays in the table after this call
                // has returned.
                const TApplicationGuardTableCommand verboten = befehle.value(rest);
                // The handler can take permission away but not give it back. A later "veto"
                // replaces this handler, so one command at a time is refused.
                t.OnBeforeCommand = [verboten](TApplicationGuardTable*, TApplicationGuardTableCommand c,
                                               bool& weiter) { weiter = weiter && c != verboten; };
            } else if (befehle.contains(wort)) {
                switch (befehle.value(wort)) {
                case TApplicationGuardTableCommand::Open: t.Open(); break;
                case TApplicationGuardTableCommand::Close: t.Close(); break;
                case TApplicationGuardTableCommand::Append: t.Append(); break;
                case TApplicationGuardTableCommand::Edit: t.Edit(); break;
                case TApplicationGuardTableCommand::Cancel: t.Cancel(); break;
                case TApplicationGuardTableCommand::Delete: t.Delete(); break;
                // Not reached, since "post" has its own branch above; the case keeps the switch
                // complete.
                case TApplicationGuardTableCommand::Post: break;
                }
            } else if (wort == QLatin1String("first")) {
                t.First();
            } else if (wort == QLatin1String("goto")) {
                t.GoToRecord(rest.toInt());
            } else if (wort == QLatin1String("set")) {
                // The cut is at the first "=", so the value may contain more of them. An unknown
                // field, or a table that is neither inserting nor editing, throws here and ends
                // the script with the message as its result.
                t.FieldByName(rest.section(u'=', 0, 0)).setAsString(rest.section(u'=', 1));
            } else if (wort == QLatin1String("feld")) {
                ergebnis = t.FieldByName(rest).AsString();
            } else if (wort == QLatin1String("anzahl")) {
                ergebnis = QString::number(t.RecordCount());
            } else if (wort == QLatin1String("filter")) {
                QStringList felder;
                QVariantList werte;
                paare(rest, felder, werte);
                // "filter" without pairs passes two empty lists, which removes the filter and
                // shows all rows again.
                t.SetFilter(felder, werte);
            } else if (wort == QLatin1String("filtered")) {
                t.setFiltered(rest == QLatin1String("1"));
            } else if (wort == QLatin1String("locate") || wort == QLatin1String("locate!")) {
                QStringList felder;
                QVariantList werte;
                paare(rest, felder, werte);
                // The options value 0 means that upper and lower case are not told apart.
                const int optionen = wort.endsWith(u'!') ? TApplicationGuardTable::LocateCaseSensitive : 0;
                ergebnis = t.Locate(felder, werte, optionen) ? QStringLiteral("true") : QStringLiteral("false");
            } else if (wort == QLatin1String("ungleich")) {
                // The pairs of a script give lists of equal length, so the unequal case needs its
                // own command: one name, no value.
                t.SetFilter({QStringLiteral("GruppenName")}, {});
            } else {
                // Returned as the result, so that a mistyped command in a row of tabelle_data()
                // fails the comparison with the expected result instead of being passed over.
                return QStringLiteral("unbekannter Testbefehl ") + befehl;
            }
        }
    } catch (const ApplicationGuardError& e) {
        // Replaces a result from an earlier command. Exceptions of other types are not caught and
        // go on to the caller.
        ergebnis = e.message();
    }
    return ergebnis;
}

QString zustandVon(const TApplicationGuardTable& t)
{
    // Without a default branch, so that a compiler can warn when the enumeration gets a new state.
    // The texts make a failed comparison readable.
    switch (t.state()) {
    case TApplicationGuardTable::State::Inactive: return QStringLiteral("inaktiv");
    case TApplicationGuardTable::State::Browse: return QStringLiteral("browse");
    case TApplicationGuardTable::State::Insert: return QStringLiteral("insert");
    case TApplicationGuardTable::State::Edit: return QStringLiteral("edit");
    }
    return {};
}

// The rows of the view, read without moving the current row for good.
QString ansichtVon(TApplicationGuardTable& t)
{
    // RecNo() is the position in the view, counted from 0, not the field Nummer. It is kept
    // because the loop has to move the current row to read each text.
    const int aktuell = t.RecNo();
    QStringList zeilen;
    // RecordCount() counts the rows that pass the filter, so hidden rows do not appear in the
    // result. For an empty or closed table the loop does not run and the result is "".
    for (int i = 0; i < t.RecordCount(); ++i) {
        t.GoToRecord(i);
        zeilen.append(t.RecordText());
    }
    t.GoToRecord(aktuell);
    return zeilen.join(QStringLiteral(" | "));
}

} // namespace

// Qt Test runs each private slot as a test and fetches its rows from the slot of the same name
// with "_data". init() and cleanup() surround every single row, so no row sees what another one
// has loaded, filtered or changed.
class TstApplicationGuardData : public QObject
{
    Q_OBJECT

    std::unique_ptr<ScriptedPrompts> m_prompts;
    // Declared after the prompts, so it is also destroyed before them if cleanup() has not done
    // it.
    std::unique_ptr<TApplicationGuard> m_guard;

private slots:
    // The prompts are created before the guard and released after it, so they exist for the
    // guard's whole life.
    void init()
    {
        m_prompts = std::make_unique<ScriptedPrompts>();
        m_guard = std::make_unique<TApplicationGuard>();
    }

    void cleanup()
    {
        m_guard.reset();
        // The guard's destructor has to clear this global pointer. There may be one rights data
        // module per process, and the next init() creates a new one.
        QVERIFY(!DataApplicationGuard);
        m_prompts.reset();
    }

    // Each row gives the script, its result, the current row, all rows of the view joined by " |
    // ", and the state. The values must follow the order of the columns; results are texts, so
    // "true" stands in quotes.
    void tabelle_data()
    {
        QTest::addColumn<QString>("skript");
        QTest::addColumn<QString>("ergebnis");
        QTest::addColumn<QString>("aktuell");
        QTest::addColumn<QString>("ansicht");
        QTest::addColumn<QString>("zustand");

        // Three rows with the values Nummer, GruppenName and Default, each value closed by "~".
        // The trailing ";" lets a row of the test append its own commands directly.
        const QString abc = QStringLiteral("+1~A~0~;+2~B~0~;+3~C~0~;");
        const QString abcAnsicht = QStringLiteral("1~A~0~ | 2~B~0~ | 3~C~0~");
        const QString nichtEinfuegen = QStringLiteral("Datenquelle befindet sich nicht im Einfügemodus!");

        // Commands and states.
        QTest::newRow("neue Zeile bekommt die nächste Nummer und Vorgaben")
            << "append;set GruppenName=Verkauf;post" << "true" << "1~Verkauf~0~" << "1~Verkauf~0~" << "browse";
        // The next number is the highest one plus 1, here 7 + 1 = 8; the gap from 4 to 6 is not
        // filled.
        QTest::newRow("nach den Nummern 3 und 7 kommt 8")
            << "+3~A~0~;+7~B~0~;append;post" << "true" << "8~~0~" << "3~A~0~ | 7~B~0~ | 8~~0~" << "browse";
        // Writing to Nummer raises no exception but has no effect: the row gets the counted number
        // 1, not 42.
        QTest::newRow("das Zählerfeld wird nicht geschrieben")
            << "append;set Nummer=42;set GruppenName=X;post" << "true" << "1~X~0~" << "1~X~0~" << "browse";
        // The two values given fill Nummer and GruppenName, and Default stays empty. The default
        // "0" applies to appended rows, not to loaded ones.
        QTest::newRow("Laden ergänzt fehlende Werte leer")
            << "+5~Verkauf" << "" << "5~Verkauf~~" << "5~Verkauf~~" << "browse";
        // The table has three fields, so 1, a and b are kept while c and d are dropped without a
        // message.
        QTest::newRow("Laden schneidet überzählige Werte ab")
            << "+1~a~b~c~d" << "" << "1~a~b~" << "1~a~b~" << "browse";
        // Positions count from 0, so "goto 1" is the row with the number 2. Post writes it back at
        // its place instead of moving it to the end.
        QTest::newRow("bearbeitete Zeile behält ihre Stelle")
            << abc + "goto 1;edit;set GruppenName=Neu;post" << "true" << "2~Neu~0~"
            << "1~A~0~ | 2~Neu~0~ | 3~C~0~" << "browse";
        QTest::newRow("Abbrechen liest die Zeile zurück")
            << "+1~A~0~;edit;set GruppenName=X;cancel;feld GruppenName" << "A" << "1~A~0~" << "1~A~0~" << "browse";
        // Cancel drops the new row and returns to the row that was current before Append, so the
        // field reads A again.
        QTest::newRow("Abbrechen einer neuen Zeile")
            << "+1~A~0~;append;set GruppenName=X;cancel;feld GruppenName" << "A" << "1~A~0~" << "1~A~0~" << "browse";
        // Post outside Insert and Edit throws and does not return false; false is kept for a
        // refused command, as in "abgelehntes Post bleibt im Einfügen".
        QTest::newRow("Post ohne Einfügen oder Bearbeiten")
            << "+1~A~0~;post" << nichtEinfuegen << "1~A~0~" << "1~A~0~" << "browse";
        QTest::newRow("Cancel ohne Einfügen oder Bearbeiten")
            << "+1~A~0~;cancel" << nichtEinfuegen << "1~A~0~" << "1~A~0~" << "browse";
        QTest::newRow("Feld schreiben ohne Einfügen oder Bearbeiten")
            << "+1~A~0~;set GruppenName=X" << nichtEinfuegen << "1~A~0~" << "1~A~0~" << "browse";
        // The exception leaves the table in Insert. The row being inserted appears neither in
        // RecordText() nor in the view before Post, so both are empty here.
        QTest::newRow("unbekanntes Feld")
            << "append;set Farbe=rot" << "Feld \"Farbe\" nicht vorhanden!" << "" << "" << "insert";
        // The second command does not start a new row, so "set" still writes to the row being
        // edited and the table keeps one row.
        QTest::newRow("Append während des Bearbeitens wird übergangen")
            << "+1~A~0~;edit;append;set GruppenName=X;post" << "true" << "1~X~0~" << "1~X~0~" << "browse";
        QTest::newRow("einzige Zeile löschen")
            << "+1~A~0~;delete;anzahl" << "0" << "" << "" << "browse";
        // The position stays at 1, where row 3 has moved up.
        QTest::newRow("mittlere Zeile löschen: die nächste wird aktuell")
            << abc + "goto 1;delete" << "" << "3~C~0~" << "1~A~0~ | 3~C~0~" << "browse";
        // Position 2 no longer exists after the deletion, so the last remaining row, at position
        // 1, becomes current.
        QTest::newRow("letzte Zeile löschen: die vorige wird aktuell")
            << abc + "goto 2;delete" << "" << "2~B~0~" << "1~A~0~ | 2~B~0~" << "browse";
        // The highest number given stays at 2 although that row is gone, so the next one is 3.
        // Deleting alone does not count the numbers afresh.
        QTest::newRow("Nummer nach Löschen ohne Neuaufbau nicht wieder vergeben")
            << "+1~A~0~;+2~B~0~;goto 1;delete;append;post" << "true" << "3~~0~" << "1~A~0~ | 3~~0~" << "browse";
        // "filtered 0" rebuilds the view even though no filter was on, and this takes the highest
        // number from the rows again: 1 is left, so 2 is given a second time. Compare the row
        // above.
        QTest::newRow("Nummer nach Löschen und Neuaufbau wieder vergeben")
            << "+1~A~0~;+2~B~0~;goto 1;delete;filtered 0;append;post" << "true" << "2~~0~"
            << "1~A~0~ | 2~~0~" << "browse";
        QTest::newRow("GoToRecord begrenzt nach oben") << abc + "goto 9" << "" << "3~C~0~" << abcAnsicht << "browse";
        // The lower limit is a place before the first row, not row 0: the current row and its
        // field read as empty, without an exception, while the view still has three rows.
        QTest::newRow("GoToRecord begrenzt nach unten") << abc + "goto -5;feld GruppenName" << "" << "" << abcAnsicht << "browse";
        // A refused Delete returns without an exception, and the count of 1 shows that the row is
        // still there.
        QTest::newRow("abgelehnter Befehl geschieht nicht")
            << "+1~A~0~;veto delete;delete;anzahl" << "1" << "1~A~0~" << "1~A~0~" << "browse";
        // Post returns false and the table stays in Insert, so the caller can try again or cancel.
        QTest::newRow("abgelehntes Post bleibt im Einfügen")
            << "veto post;append;set GruppenName=X;post" << "false" << "" << "" << "insert";
        // Close drops the rows and the count of numbers with them: the new row gets 1, not 4.
        QTest::newRow("Schließen leert, Öffnen beginnt neu")
            << abc + "close;open;append;post" << "true" << "1~~0~" << "1~~0~" << "browse";
        QTest::newRow("geschlossen") << abc + "close;anzahl" << "0" << "" << "" << "inaktiv";

        // Filter.
        QTest::newRow("Filter auf ein Feld")
            << "+1~A~2~;+2~B~1~;+3~C~2~;filter Default=2" << "" << "1~A~2~" << "1~A~2~ | 3~C~2~" << "browse";
        QTest::newRow("Filter ohne Paare zeigt wieder alles")
            << "+1~A~2~;+2~B~1~;filter Default=2;filter" << "" << "1~A~2~" << "1~A~2~ | 2~B~1~" << "browse";
        QTest::newRow("Filter ohne Rücksicht auf Groß-/Kleinschreibung")
            << "+1~Verkauf~0~;+2~Technik~0~;filter GruppenName=verkauf" << "" << "1~Verkauf~0~" << "1~Verkauf~0~"
            << "browse";
        // Both pairs must match: row 2 fails on the name and row 3 on Default, while "a" matches
        // "A".
        QTest::newRow("Filter auf zwei Felder")
            << "+1~A~2~;+2~B~2~;+3~A~1~;filter GruppenName=a,Default=2" << "" << "1~A~2~" << "1~A~2~" << "browse";
        QTest::newRow("Filter abgeschaltet")
            << "+1~A~2~;+2~B~1~;filter Default=2;filtered 0" << "" << "1~A~2~" << "1~A~2~ | 2~B~1~" << "browse";
        QTest::newRow("Filter mit ungleich langen Listen")
            << "ungleich" << "Parameteranzahl ist unterschiedlich! (TTabGruppen.SetFilter" << "" << "" << "browse";
        // Post succeeds although the new row has Default 1 and the filter asks for 2. The row is
        // stored but hidden, so the view still has one row and that one is current.
        QTest::newRow("neue Zeile außerhalb des Filters bleibt unsichtbar")
            << "+1~A~2~;filter Default=2;append;set GruppenName=B;set Default=1;post" << "true" << "1~A~2~" << "1~A~2~"
            << "browse";
        // After Post the edited row no longer passes the filter, so it drops out of the view and
        // the next row becomes current.
        QTest::newRow("bearbeitete Zeile verlässt den Filter")
            << "+1~A~2~;+2~B~2~;filter Default=2;edit;set Default=1;post" << "true" << "2~B~2~" << "2~B~2~"
            << "browse";

        // Locate.
        QTest::newRow("Locate ohne Rücksicht auf Groß-/Kleinschreibung")
            << "+1~TFADRESSEN~0~;+2~TFAUFGABEN~0~;locate GruppenName=tfaufgaben" << "true" << "2~TFAUFGABEN~0~"
            << "1~TFADRESSEN~0~ | 2~TFAUFGABEN~0~" << "browse";
        // Starts on the second row, because a match without regard to case would move to the
        // first. The row staying put proves the exact comparison.
        QTest::newRow("Locate exakt findet die andere Schreibung nicht")
            << "+1~TFADRESSEN~0~;+2~TFAUFGABEN~0~;goto 1;locate! GruppenName=tfadressen" << "false"
            << "2~TFAUFGABEN~0~" << "1~TFADRESSEN~0~ | 2~TFAUFGABEN~0~" << "browse";
        // The field is read last, so its value B replaces the "false" from Locate; the missed
        // search itself shows in the unchanged current row.
        QTest::newRow("Locate ohne Treffer lässt die Zeile stehen")
            << abc + "goto 1;locate GruppenName=X;feld GruppenName" << "B" << "2~B~0~" << abcAnsicht << "browse";
        // Row 1 matches the name but not Default, so the search must go on to row 2.
        QTest::newRow("Locate auf zwei Felder")
            << "+1~A~0~;+2~A~1~;locate GruppenName=A,Default=1" << "true" << "2~A~1~" << "1~A~0~ | 2~A~1~" << "browse";
        // The script hands the 3 over as text; it still finds the row with the number 3.
        QTest::newRow("Locate mit Zahl")
            << abc + "locate Nummer=3" << "true" << "3~C~0~" << abcAnsicht << "browse";
        QTest::newRow("Locate auf leerer Tabelle") << "locate GruppenName=A" << "false" << "" << "" << "browse";
        // While a row is being edited Locate returns false even though B exists. Moving away would
        // leave the row under work; current row and state stay as they are.
        QTest::newRow("Locate während des Bearbeitens")
            << "+1~A~0~;+2~B~0~;goto 0;edit;locate GruppenName=B" << "false" << "1~A~0~" << "1~A~0~ | 2~B~0~" << "edit";
    }

    void tabelle()
    {
        QFETCH(QString, skript);
        QFETCH(QString, ergebnis);
        QFETCH(QString, aktuell);
        QFETCH(QString, ansicht);
        QFETCH(QString, zustand);
        // The group table as the data module creates it: Nummer counted,
        // Nummer and Default "0" by default.
        TApplicationGuardTable& t = *m_guard->Data()->TTabGruppen;
        QCOMPARE(ausfuehren(t, skript), ergebnis);
        // Has to come before ansichtVon(), which moves the current row while it reads the view.
        QCOMPARE(t.RecordText(), aktuell);
        QCOMPARE(ansichtVon(t), ansicht);
        // Checked after the walk through the view, so it also shows that moving between rows and
        // back does not end an edit.
        QCOMPARE(zustandVon(t), zustand);
    }

    void speichernWieGeladen()
    {
        // Created at run time and put into the text below. A stored password must not contain "~",
        // or it would split the row; passwort() checks that.
        const QString hashAnna = AGStoredPassword(QStringLiteral("Anna-2024"), false);
        const QString hashChef = AGStoredPassword(QStringLiteral("Chef!"), false);
        // Already in the order in which the tables are saved, so loading and saving must return it
        // character for character. The clear password of user 2 has to stay as it is: loading does
        // not turn it into a hash. arg() with two texts replaces both places in one pass, so a
        // hash is not searched for places itself.
        const QString text = QStringLiteral(
            "U~1~Anna Berg~%1~2~0~1~/home/anna/Dokumente~anna~\r\n"
            "U~2~Otto Krämer~Sommer~2~0~0~~otto~\r\n"
            "U~3~~%2~1~1~1~~chef~\r\n"
            "F~1~~TFADRESSEN~\r\n"
            "F~2~~TFAUFGABEN~\r\n"
            "G~1~ Default~1~\r\n"
            "G~2~Verkauf~0~\r\n"
            "C~1~2~1~BTNNEU~1~PANOBEN~\r\n"
            "R~1~2~1~BTNLOESCHEN~1~\r\n"
            "R~4~2~1~GRDSUCHNAMEN/S/ORT~2~\r\n"
            "R~5~2~2~*TFAUFGABEN~2~\r\n")
                                 .arg(hashAnna, hashChef);
        TApplicationGuardCustomData& data = m_guard->CustomData();
        QVERIFY(data.LoadFromText(text));
        QCOMPARE(m_guard->Data()->TTabUser->RecordCount(), 3);
        QCOMPARE(m_guard->Data()->TTabRechte->RecordCount(), 3);
        QCOMPARE(data.SaveToText(), text);
        // Neither loading nor saving counts as a change.
        QCOMPARE(data.Modified, quint8(0));

        QStringList zeilen;
        data.SaveToStrings(zeilen);
        // 3 users, 2 forms, 2 groups, 1 child right and 3 rights make 11 lines. The list holds
        // them without line ends and without an empty entry after the last one.
        QCOMPARE(zeilen.size(), 11);
        QCOMPARE(zeilen.last(), QStringLiteral("R~5~2~2~*TFAUFGABEN~2~"));
    }

    void speichernInTabellenfolge()
    {
        // Written in the order U, F, G, C, R; each table in load order.
        const QString text = QStringLiteral("R~2~1~1~B~1~\r\nG~1~ Default~1~\r\nR~1~1~1~A~2~\r\nU~1~x~~1~0~0~~x~\r\n"
                                            "C~1~1~1~K~1~P~\r\nF~1~~TFX~\r\n");
        QVERIFY(m_guard->CustomData().LoadFromText(text));
        QCOMPARE(m_guard->CustomData().SaveToText(),
                 QStringLiteral("U~1~x~~1~0~0~~x~\r\nF~1~~TFX~\r\nG~1~ Default~1~\r\nC~1~1~1~K~1~P~\r\n"
                                "R~2~1~1~B~1~\r\nR~1~1~1~A~2~\r\n"));
    }

    // Each row gives the text to load, the expected return value of the loader and the text that
    // saving then writes.
    void laden_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("gespeichert");

        QTest::newRow("leer") << "" << true << "";
        // The missing third value is loaded as empty and written out as such, so the saved line
        // ends in "~~".
        QTest::newRow("Gruppe ohne abschließendes ~") << "G~5~Verkauf" << true << "G~5~Verkauf~~\r\n";
        // An unreadable line is set aside, the rest is loaded, and the
        // line is written back unchanged at the end.
        QTest::newRow("unbekannte Kennung, der Rest wird geladen")
            << "G~1~ Default~1~\r\nX~1~2~\r\nG~2~Verkauf~0~\r\n" << false
            << "G~1~ Default~1~\r\nG~2~Verkauf~0~\r\nX~1~2~\r\n";
        QTest::newRow("Zeile beginnt mit ~") << "~1~2~" << false << "~1~2~\r\n";
        // An empty line makes the loader return false as well, but it holds nothing to keep, so
        // saving leaves it out.
        QTest::newRow("leere Zeile wird gemeldet, nicht zurückgeschrieben")
            << "G~1~A~0~\r\n\r\nG~2~B~0~\r\n" << false << "G~1~A~0~\r\nG~2~B~0~\r\n";
        QTest::newRow("Kennung in Kleinbuchstaben ist unbekannt") << "g~1~A~0~" << false << "g~1~A~0~\r\n";
        // What follows the first letter up to the first "~" is ignored and not kept: "Gruppe" is
        // loaded as G and saved as "G".
        QTest::newRow("das erste Zeichen der Kennung zählt") << "Gruppe~3~C~0~" << true << "G~3~C~0~\r\n";
        // The letter alone gives a row with three empty fields: one "~" after the letter and one
        // after each field make "F~~~~".
        QTest::newRow("Zeile ohne ~ ist eine leere Zeile der Tabelle") << "F" << true << "F~~~~\r\n";
        // Both line ends are read, but saving writes CR LF.
        QTest::newRow("Zeilenende LF") << "G~1~A~0~\nG~2~B~0~\n" << true << "G~1~A~0~\r\nG~2~B~0~\r\n";
        // A user row has eight fields. Two are given, and the other six are filled up as empty.
        QTest::newRow("Benutzer ohne Passwort und Flags")
            << "U~3~Otto" << true << "U~3~Otto~~~~~~~\r\n";
    }

    void laden()
    {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(QString, gespeichert);
        // False means that lines were set aside, not that loading stopped: the readable rows are
        // in the tables either way, as the saved text shows.
        QCOMPARE(m_guard->CustomData().LoadFromText(text), ok);
        QCOMPARE(m_guard->CustomData().SaveToText(), gespeichert);
        QCOMPARE(m_guard->CustomData().Modified, quint8(0));
        // The loader reports through its return value and the list of damaged lines; it shows no
        // message itself.
        QVERIFY(m_prompts->shown.isEmpty());
    }

    void verschluesselung()
    {
        // Reversing a line twice gives the line again, so the same function serves for encrypting
        // and decrypting.
        auto umdrehen = [](QString& zeile) { std::reverse(zeile.begin(), zeile.end()); };
        m_guard->OnEncrypteData = umdrehen;
        QVERIFY(m_guard->CustomData().LoadFromText(QStringLiteral("G~1~ Default~1~\r\nF~1~~TFX~\r\n")));
        const QString verschluesselt = m_guard->CustomData().SaveToText();
        // The hook works on one line at a time and does not see the line end: the CR LF stands
        // unreversed. F comes before G because encryption happens after the lines are put in table
        // order.
        QCOMPARE(verschluesselt, QStringLiteral("~XFT~~1~F\r\n~1~tluafeD ~1~G\r\n"));

        // Released in a step of its own. Assigning the new guard directly would create it while
        // the old one still holds the single data module.
        m_guard.reset();
        m_guard = std::make_unique<TApplicationGuard>();
        // Must be set before loading, or the reversed lines would reach the tables as unreadable.
        m_guard->OnDecrypteData = umdrehen;
        QVERIFY(m_guard->CustomData().LoadFromText(verschluesselt));
        m_guard->OnDecrypteData = nullptr;
        // This guard has no hook for encrypting, so the save gives plain text.
        QCOMPARE(m_guard->CustomData().SaveToText(), QStringLiteral("F~1~~TFX~\r\nG~1~ Default~1~\r\n"));
    }

    void geaendert_data()
    {
        QTest::addColumn<QString>("skript");
        QTest::addColumn<int>("modified");

        QTest::newRow("nur laden") << "" << 0;
        // The mark is set by Post, not by writing to a field, so a cancelled edit leaves it at 0.
        QTest::newRow("Bearbeiten abgebrochen") << "edit;set GruppenName=X;cancel" << 0;
        QTest::newRow("neue Zeile abgebrochen") << "append;cancel" << 0;
        QTest::newRow("bearbeitet") << "edit;set GruppenName=X;post" << 1;
        QTest::newRow("neue Zeile") << "append;post" << 1;
        QTest::newRow("gelöscht") << "delete" << 1;
        // Filtering and searching change the view and the current row but no stored value.
        QTest::newRow("Filter und Suche") << "filter Default=1;locate GruppenName=a;filter" << 0;
    }

    void geaendert()
    {
        QFETCH(QString, skript);
        QFETCH(int, modified);
        QVERIFY(m_guard->CustomData().LoadFromText(QStringLiteral("G~1~ Default~1~\r\nG~2~A~0~\r\n")));
        // The result is dropped, because this test looks at the change mark alone. The scripts
        // work on the row that is current after loading.
        ausfuehren(*m_guard->Data()->TTabGruppen, skript);
        QCOMPARE(int(m_guard->CustomData().Modified), modified);
        // Saving rebuilds the views but changes nothing.
        m_guard->CustomData().SaveToText();
        QCOMPARE(int(m_guard->CustomData().Modified), modified);
    }

    void anmeldenamen()
    {
        // This name is in no row of the table, and it must not turn up in the list of login names
        // either.
        m_guard->setAdminName(QStringLiteral("Verwalter"));
        QVERIFY(m_guard->CustomData().LoadFromText(QStringLiteral(
            "U~1~Otto~~2~0~0~~otto~\r\nU~2~Ohne~~1~0~0~~~\r\nU~3~Anna~~2~0~0~~anna~\r\nU~4~Chef~~1~0~0~~Chef~\r\n")));
        // A filter set elsewhere does not hide anyone.
        m_guard->Data()->TTabUser->SetFilter({QStringLiteral("GruppenNr")}, {2});
        AGStrings namen;
        m_guard->Users().GetLoginNames(namen);
        // The names keep the order of the rows and are not sorted. The number beside each is the
        // position of the row from 0, not the user number; the user without a login name is kept
        // as an empty text so that the positions stay right.
        const AGStrings erwartet{{QStringLiteral("otto"), 0}, {QString(), 1}, {QStringLiteral("anna"), 2},
                                 {QStringLiteral("Chef"), 3}};
        QCOMPARE(namen, erwartet);
        // The filter set before is switched off by the call and not put back.
        QVERIFY(!m_guard->Data()->TTabUser->Filtered());
    }

    void komponentenRechte()
    {
        QVERIFY(m_guard->CustomData().LoadFromText(QStringLiteral(
            "F~1~~TFADRESSEN~\r\nF~2~~TFAUFGABEN~\r\nR~1~2~1~BTNNEU~1~\r\nR~2~3~1~BTNNEU~2~\r\n"
            "R~3~2~1~GRDSUCHNAMEN/S/ORT~2~\r\nR~4~2~2~BTNNEU~2~\r\n")));
        TDataApplicationGuard& data = *m_guard->Data();
        // The class name is compared without regard to case and the number comes from the form's
        // row, here F~2.
        QCOMPARE(data.FormNumberByClassName(QStringLiteral("TFAufgaben")), 2);
        QCOMPARE(data.FormNumberByClassName(QStringLiteral("TFUnbekannt")), -1);
        AGStrings rechte;
        // The 1 is compared with the third value of a stored row and the 2 with the second, so the
        // arguments stand in the opposite order. R~1 and R~3 match; R~2 has 3 as its second value
        // and R~4 has 2 as its third. The return value is the number of entries found.
        QCOMPARE(data.GetComponentRights(1, 2, rechte), 2);
        // The number beside each component name is the last value of its row, the right, and not a
        // position as in the list of login names.
        const AGStrings erwartet{{QStringLiteral("BTNNEU"), 1}, {QStringLiteral("GRDSUCHNAMEN/S/ORT"), 2}};
        QCOMPARE(rechte, erwartet);
        QCOMPARE(data.TTabRechte->RecordCount(), 4); // the filter pairs are gone again
    }

    void passwort_data()
    {
        QTest::addColumn<QString>("gespeichert"); // "hash:" + text hashed without case, "exakt:" as typed, else clear text
        QTest::addColumn<QString>("eingabe");
        QTest::addColumn<bool>("grossKlein");
        QTest::addColumn<bool>("passt");

        QTest::newRow("Hash, gleiche Schreibung") << "hash:Geheim" << "Geheim" << false << true;
        QTest::newRow("Hash, andere Schreibung") << "hash:Geheim" << "gEHEIM" << false << true;
        QTest::newRow("Hash mit Schreibung, andere Schreibung") << "exakt:Geheim" << "geheim" << true << false;
        QTest::newRow("Hash mit Schreibung, gleiche Schreibung") << "exakt:Geheim" << "Geheim" << true << true;
        // The hash was made from the text as typed, not from one levelled in case, so a match
        // without regard to case must also try the input unchanged.
        QTest::newRow("Hash wie eingetippt, ohne Schreibung gleiche") << "exakt:Geheim" << "Geheim" << false << true;
        // Just the letters a to z are levelled. "ü" and "Ü" stay different, so the other letters
        // matching does not help; in the next row "ü" is the same on both sides and the match
        // succeeds.
        QTest::newRow("Umlaute behalten ihre Schreibung") << "hash:Müller" << "mÜLLER" << false << false;
        QTest::newRow("nur a bis z zählt ohne Schreibung") << "hash:Müller" << "MüLLER" << false << true;
        QTest::newRow("falsch") << "hash:Geheim" << "Geheim1" << false << false;
        QTest::newRow("Klartext, andere Schreibung") << "Sommer" << "sOMMER" << false << true;
        QTest::newRow("Klartext mit Schreibung") << "Sommer" << "sOMMER" << true << false;
        // An empty input matches nothing, not even an empty stored value or, in the next row, the
        // hash of an empty text. Comparing the texts alone would accept it.
        QTest::newRow("leere Eingabe") << "" << "" << false << false;
        QTest::newRow("leere Eingabe gegen Hash") << "hash:" << "" << false << false;
    }

    void passwort()
    {
        QFETCH(QString, gespeichert);
        QFETCH(QString, eingabe);
        QFETCH(bool, grossKlein);
        QFETCH(bool, passt);
        QString wert = gespeichert;
        // The prefix tells how to build the stored value: 5 characters are cut off for "hash:" and
        // 6 for "exakt:". A text without a prefix is stored in clear.
        if (gespeichert.startsWith(QLatin1String("hash:")))
            wert = AGStoredPassword(gespeichert.mid(5), grossKlein);
        else if (gespeichert.startsWith(QLatin1String("exakt:")))
            wert = PasswordHash::create(gespeichert.mid(6));
        // "~" closes a value in the stored text, so one inside a stored password would shift all
        // fields after it.
        QVERIFY(!wert.contains(u'~'));
        QCOMPARE(AGPasswordMatches(eingabe, wert, grossKlein), passt);
    }

    void spaltenEintrag_data()
    {
        QTest::addColumn<QString>("eintrag");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("feld");
        QTest::addColumn<QString>("titel");
        QTest::addColumn<QString>("meldung");

        QTest::newRow("vollständig") << "SUCHNAME\t16\tSuchname\tF" << true << "SUCHNAME" << "Suchname" << "";
        // The entry is split at tabs, with the field name first and the title third. The "~" is
        // taken out because titles must fit into the rights data, and the blanks at both ends go.
        QTest::newRow("Titel ohne ~ und getrimmt") << "ORT\t20\t Ort~schaft \tF" << true << "ORT" << "Ortschaft" << "";
        QTest::newRow("Titel bis zum Ende") << "BEMERKUNG\t40\tBemerkung" << true << "BEMERKUNG" << "Bemerkung" << "";
        QTest::newRow("ohne Titel") << "PLZ\t8" << true << "PLZ" << "PLZ" << "";
        // The title is a single blank. After trimming nothing is left, so the field name takes its
        // place.
        QTest::newRow("leerer Titel") << "NAME\t30\t \tF" << true << "NAME" << "NAME" << "";
        QTest::newRow("nur Feldname") << "TELEFON" << true << "TELEFON" << "TELEFON" << "";
        // An empty entry is refused silently, while the next row, which has text but no field
        // name, is refused with an error that quotes the entry.
        QTest::newRow("leer") << "" << false << "" << "" << "";
        QTest::newRow("ohne Feldname") << "\t16\tOhne Feld" << false << "" << ""
                                       << "Problem beim Entschlüsseln der Grid-Spalte \r\n\t16\tOhne Feld";
    }

    void spaltenEintrag()
    {
        QFETCH(QString, eintrag);
        QFETCH(bool, ok);
        QFETCH(QString, feld);
        QFETCH(QString, titel);
        QFETCH(QString, meldung);
        // Filled beforehand to show that both outputs are written in any case: a refused entry
        // must leave them empty, not with old values.
        QString f = QStringLiteral("alt");
        QString t = QStringLiteral("alt");
        QCOMPARE(ParseGridColumn(eintrag, f, t), ok);
        QCOMPARE(f, feld);
        QCOMPARE(t, titel);
        QCOMPARE(m_prompts->texts(), meldung.isEmpty() ? QStringList() : QStringList{meldung});
        // The kind is looked at just when a message is expected, since first() needs a list that
        // is not empty.
        if (!meldung.isEmpty())
            QCOMPARE(m_prompts->shown.first().kind, PromptKind::Error);
    }

    void spaltenSchluessel()
    {
        QString gitter = QStringLiteral("alt");
        QString feld = QStringLiteral("alt");
        // The key is split at "/S/": the grid stands before it, the field behind it.
        QVERIFY(SplitColumnKey(QStringLiteral("GRDSUCHNAMEN/S/ORT"), gitter, feld));
        QCOMPARE(gitter, QStringLiteral("GRDSUCHNAMEN"));
        QCOMPARE(feld, QStringLiteral("ORT"));
        // Without the separator the call fails and must clear what the call before left in both
        // outputs.
        QVERIFY(!SplitColumnKey(QStringLiteral("BTNNEU"), gitter, feld));
        QCOMPARE(gitter, QString());
        QCOMPARE(feld, QString());
    }

    void gitterSpalten()
    {
        // No rows are needed, because the helpers work on the column headers.
        QStandardItemModel modell(0, 3);
        modell.setHorizontalHeaderLabels({QStringLiteral("Suchname"), QStringLiteral("Ort~"), QStringLiteral("PLZ")});
        modell.setHeaderData(0, Qt::Horizontal, QStringLiteral("SUCHNAME"), GridFieldNameRole);
        modell.setHeaderData(1, Qt::Horizontal, QStringLiteral("ORT"), GridFieldNameRole);
        // Declared after the model, so it is destroyed first; setModel() does not take ownership
        // of the model.
        QTableView gitter;
        gitter.setModel(&modell);

        QString titel;
        // "ort" finds the field name ORT without regard to case, and the header "Ort~" comes back
        // without its "~".
        QVERIFY(GetGridColumnTitle(&gitter, QStringLiteral("ort"), titel));
        QCOMPARE(titel, QStringLiteral("Ort"));
        QVERIFY(GetGridColumnTitle(&gitter, QStringLiteral("PLZ"), titel)); // named by its header
        QCOMPARE(titel, QStringLiteral("PLZ"));
        // A column that is not found clears the title from the call before and shows no message.
        QVERIFY(!GetGridColumnTitle(&gitter, QStringLiteral("FEHLT"), titel));
        QCOMPARE(titel, QString());
        QCOMPARE(GridColumnOfField(&gitter, QStringLiteral("suchname")), 0);
        QCOMPARE(GridColumnOfField(&gitter, QStringLiteral("FEHLT")), -1);
        QVERIFY(m_prompts->shown.isEmpty());
    }

    void textFuerRechtedaten_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("meldung");
        const QString tilde = QStringLiteral("Der Text darf kein \"~\" enthalten!");
        const QString steuer = QStringLiteral("Der Text darf keine Zeilenumbrüche, Tabulatoren oder anderen "
                                              "Steuerzeichen enthalten!");
        QTest::newRow("erlaubt") << "Verkauf Nord 100% ä/ß" << "";
        QTest::newRow("Tilde") << "Ver~kauf" << tilde;
        QTest::newRow("LF") << "Verkauf\nNord" << steuer;
        // A line end at the very end is refused too; the text is not trimmed before the check.
        QTest::newRow("CR LF am Ende") << "Verkauf\r\n" << steuer;
        QTest::newRow("Tabulator") << "a\tb" << steuer;
        // Built from a QChar, because a literal "\0" would arrive as an empty text, which is a
        // different case.
        QTest::newRow("NUL") << QString(QChar(0)) << steuer;
        QTest::newRow("NEL") << QString(QChar(0x85)) << steuer;
        // U+2028 is a line separator and does not belong to the control characters, so it has to
        // be covered separately.
        QTest::newRow("Zeilentrenner") << QString(QChar(0x2028)) << steuer;
    }

    void textFuerRechtedaten()
    {
        QFETCH(QString, text);
        QFETCH(QString, meldung);
        // The text is accepted exactly when no message is expected, and a refusal brings a single
        // message.
        QCOMPARE(CheckRightsText(text), meldung.isEmpty());
        QCOMPARE(m_prompts->texts(), meldung.isEmpty() ? QStringList{} : QStringList{meldung});
        if (!meldung.isEmpty())
            QCOMPARE(m_prompts->shown.first().kind, PromptKind::Error);
    }

    // Values that would break a stored row are written as sequences; plain
    // values and older texts read as before.
    void werteImGespeichertenText_data()
    {
        QTest::addColumn<QString>("wert");
        QTest::addColumn<QString>("zeile");
        QTest::newRow("schlicht") << "Verkauf Nord" << "G~2~Verkauf Nord~0~";
        QTest::newRow("Zeilenumbruch") << "Verkauf\r\nNord" << "G~2~Verkauf%0D%0ANord~0~";
        QTest::newRow("Tilde") << "a~b" << "G~2~a%7Eb~0~";
        // A "%" is left alone when the characters after it could not be read as a sequence, so
        // ordinary texts look the same in the stored text.
        QTest::newRow("Prozent bleibt") << "100% sicher" << "G~2~100% sicher~0~";
        // Here each "%" would be read back as the start of a sequence, so it is written as %25
        // itself: %7E becomes %257E, %0A becomes %250A and %25 becomes %2525.
        QTest::newRow("Prozent vor einer Folge") << "%7E%0A%25" << "G~2~%257E%250A%2525~0~";
        // The first "%" stands before "~", which becomes %7E, giving "%%7E". Read back, "%%7" is
        // no sequence, so the first "%" stays and %7E turns into "~" again.
        QTest::newRow("Prozent vor Sonderzeichen") << "%~%\n%" << "G~2~%%7E%%0A%~0~";
        // Sequences are written and read with capital hex digits, so "%7e" is plain text and needs
        // no protection.
        QTest::newRow("kleine Hexziffern") << "%7e" << "G~2~%7e~0~";
        QTest::newRow("Steuerzeichen") << QString(QChar(0)) + QChar(0x7F) + QChar(0x9F) << "G~2~%00%7F%9F~0~";
        QTest::newRow("Umlaut und Windows-Pfad") << "Ä C:\\Daten\\" << "G~2~Ä C:\\Daten\\~0~";
    }

    void werteImGespeichertenText()
    {
        QFETCH(QString, wert);
        QFETCH(QString, zeile);
        TApplicationGuardTable* g = m_guard->Data()->TTabGruppen;
        // The first row takes number 1, so the row under test gets number 2, which the expected
        // line and the check after loading rely on.
        g->AddRecordText(QStringLiteral("1~ Default~1~"));
        g->Append();
        g->FieldByName(QStringLiteral("GruppenName")).setAsString(wert);
        g->FieldByName(QStringLiteral("Default")).setAsString(QStringLiteral("0"));
        QVERIFY(g->Post());
        const QString text = m_guard->CustomData().SaveToText();
        QCOMPARE(text, QStringLiteral("G~1~ Default~1~\r\n") + zeile + QStringLiteral("\r\n"));

        // One rights data module per process: the first component goes first.
        m_guard.reset();
        auto zweiter = std::make_unique<TApplicationGuard>();
        QVERIFY(zweiter->CustomData().LoadFromText(text));
        TApplicationGuardTable* gelesen = zweiter->Data()->TTabGruppen;
        // The search uses the original value, so it succeeds just when loading has turned the
        // sequences back exactly.
        QVERIFY(gelesen->Locate({QStringLiteral("GruppenName")}, {wert}, TApplicationGuardTable::LocateCaseSensitive));
        QCOMPARE(gelesen->FieldByName(QStringLiteral("Nummer")).AsInteger(), 2);
        QCOMPARE(gelesen->FieldByName(QStringLiteral("GruppenName")).AsString(), wert);
        gelesen->SetFilter({QStringLiteral("GruppenName")}, {wert});
        QCOMPARE(gelesen->RecordCount(), 1);
        // Saving the loaded value gives the same text, so repeated saving does not encode it a
        // second time.
        QCOMPARE(zweiter->CustomData().SaveToText(), text);
        // Handed to the member so that cleanup() releases it before it checks the global pointer.
        m_guard = std::move(zweiter);
    }

    // A group name with a line break, stored before names were checked and
    // values encoded: every readable row is loaded, the rest of the broken
    // line is reported without its further values and kept until it is
    // let go.
    void beschaedigterTextVerliertNichts()
    {
        const QString hash = PasswordHash::create(QStringLiteral("x"));
        const QString text = QStringLiteral("U~1~Eva~%1~2~0~0~~eva~\r\n"
                                            "G~1~ Default~1~\r\n"
                                            "G~2~Verkauf\r\n"
                                            "Nord~0~\r\n"
                                            "U~2~Max\r\n"
                                            " Muster~geheim~1~0~0~~max~\r\n"
                                            "R~1~2~1~BTNNEU~1~\r\n")
                                 .arg(hash);
        TApplicationGuardCustomData& data = m_guard->CustomData();
        QVERIFY(!data.LoadFromText(text));
        QCOMPARE(m_guard->Data()->TTabUser->RecordCount(), 2);
        QCOMPARE(m_guard->Data()->TTabGruppen->RecordCount(), 2);
        QCOMPARE(m_guard->Data()->TTabRechte->RecordCount(), 1);
        QCOMPARE(data.DamagedLines().size(), 2);
        // Lines are counted from 1 through the whole text, readable ones included.
        QCOMPARE(data.DamagedLines().at(0).number, 4);
        QCOMPARE(data.DamageReport(), QStringLiteral("Zeile 4: \"Nord\"\r\nZeile 6: \" Muster\""));
        // The report quotes a damaged line just up to its first "~", so values behind it, such as
        // a password, are not displayed.
        QVERIFY(!data.DamageReport().contains(QLatin1String("geheim")));
        QCOMPARE(data.Modified, quint8(0));

        const QString gespeichert = data.SaveToText();
        QVERIFY(gespeichert.startsWith(QStringLiteral("U~1~Eva~%1~2~0~0~~eva~\r\n").arg(hash)));
        // The damaged lines follow after the last table, complete and in their old order, although
        // the report shows just their beginning.
        QVERIFY(gespeichert.endsWith(QStringLiteral("R~1~2~1~BTNNEU~1~\r\nNord~0~\r\n Muster~geheim~1~0~0~~max~\r\n")));

        data.DiscardDamagedLines();
        // Letting the lines go changes what the next save writes, so it counts as a change even
        // though no table row was touched.
        QCOMPARE(data.Modified, quint8(1));
        QVERIFY(data.DamagedLines().isEmpty());
        QVERIFY(data.SaveToText().endsWith(QStringLiteral("R~1~2~1~BTNNEU~1~\r\n")));
    }

    // Mutated texts: the loader never throws, either loads everything or
    // reports the lines it set aside, keeps every line it read, and what it
    // saves loads again to the same text.
    void ladenUebersteht()
    {
        // Has rows of all five tables, values with sequences and a bare "%" before "~", so that
        // the changes hit each of these forms.
        const QString grundtext = QStringLiteral(
            "U~1~Eva Meier~pbkdf2-sha256$100000$c2FsdA==$aGFzaA==~2~1~0~/home/eva~eva~\r\n"
            "U~2~Max%0ANord~alt~1~0~0~~max~\r\n"
            "F~1~~TFADRESSEN~\r\nF~2~~TFAUFGABEN~\r\n"
            "G~1~ Default~1~\r\nG~2~Verkauf%7ENord~0~\r\nG~3~100%~0~\r\n"
            "C~1~2~1~BTNNEU~1~PANOBEN~\r\n"
            "R~1~2~1~BTNLOESCHEN~1~\r\nR~4~2~1~GRDSUCHNAMEN/S/ORT~2~\r\nR~5~2~2~*TFAUFGABEN~2~\r\n");
        // "~" and "%" appear several times to be drawn more often. The rest are line ends, table
        // letters, an unknown letter, parts of sequences, and characters that are easily
        // mishandled, such as NUL, line separators and half of a surrogate pair.
        const QString zeichen = QStringLiteral("~~~\r\n\n%%%0A7EUGFRCX \t") + QChar(0) + QChar(0x85) + QChar(0x2028)
                                + QChar(0xD800) + QStringLiteral("äß9");
        // A fixed seed, so that a failure comes up again on the next run.
        QRandomGenerator zufall(20261217);
        // Counts the lines as the loader should: "a\nb" has 2, "a\n" has 1 and an empty text has
        // 0. A CR alone does not end a line.
        auto zeilenzahl = [](const QString& t) {
            qsizetype n = t.count(u'\n');
            if (!t.isEmpty() && !t.endsWith(u'\n'))
                ++n;
            return n;
        };
        auto laden = [](TApplicationGuard& guard, const QString& t) {
            try {
                return guard.CustomData().LoadFromText(t);
            } catch (...) {
                // Ends the whole test program, since a loader that throws breaks the promise under
                // test; no value has to be returned after it.
                qFatal("Das Laden hat eine Ausnahme geworfen");
            }
        };
        for (int runde = 0; runde < 3000; ++runde) {
            QString t = grundtext;
            const int aenderungen = 1 + int(zufall.bounded(6));
            for (int i = 0; i < aenderungen; ++i) {
                // The upper limit is exclusive, so the + 1 allows the place behind the last
                // character, and the range is never empty even when the text is.
                const int pos = int(zufall.bounded(int(t.size()) + 1));
                switch (zufall.bounded(5)) {
                case 0: // insert characters
                    // Counts from a number between 0 and 3 down to 0, which inserts one to four
                    // characters.
                    for (int n = int(zufall.bounded(4)); n >= 0; --n)
                        t.insert(pos, zeichen.at(zufall.bounded(int(zeichen.size()))));
                    break;
                case 1: // delete a stretch
                    t.remove(pos, zufall.bounded(12));
                    break;
                case 2: // cut off
                    t.truncate(pos);
                    break;
                case 3: // repeat a stretch
                    t.insert(pos, t.mid(zufall.bounded(int(t.size()) + 1), zufall.bounded(40)));
                    break;
                default: // replace one character
                    // At the place behind the last character there is nothing to replace.
                    if (pos < t.size())
                        t[pos] = zeichen.at(zufall.bounded(int(zeichen.size())));
                    break;
                }
            }
            m_guard.reset(); // one rights data module per process
            auto guard = std::make_unique<TApplicationGuard>();
            TDataApplicationGuard* d = guard->Data();
            const bool ok = laden(*guard, t);
            // A reference into the guard, so it must not be used after guard.reset() further down.
            const auto& beschaedigt = guard->CustomData().DamagedLines();
            QCOMPARE(ok, beschaedigt.isEmpty());
            const int zeilen = d->TTabUser->RecordCount() + d->TTabFormulare->RecordCount()
                               + d->TTabGruppen->RecordCount() + d->TTabChildRechte->RecordCount()
                               + d->TTabRechte->RecordCount() + int(beschaedigt.size());
            // Each line must end up either as a row in one of the five tables or in the damaged
            // list. A smaller sum means a line was lost, a larger one that it was counted twice.
            QCOMPARE(zeilen, int(zeilenzahl(t)));
            QCOMPARE(ok, guard->CustomData().DamageReport().isEmpty());

            const QString gespeichert = guard->CustomData().SaveToText();
            guard.reset();
            auto zweiter = std::make_unique<TApplicationGuard>();
            // The return value is ignored: damaged lines were saved with the rest and are rightly
            // reported again.
            laden(*zweiter, gespeichert);
            // Compared with the first save and not with the changed text, because loading may fill
            // up values, drop surplus ones and leave out empty lines. After one save nothing more
            // may change.
            QCOMPARE(zweiter->CustomData().SaveToText(), gespeichert);
        }
        // Puts a fresh guard back, as init() had left it.
        m_guard = std::make_unique<TApplicationGuard>();
    }
};

// Creates the application object, which the QTableView in gitterSpalten() needs.
QTEST_MAIN(TstApplicationGuardData)
#include "tst_applicationguarddata.moc"

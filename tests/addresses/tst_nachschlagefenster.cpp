// The eight lookup windows in the program started in-process, on a small
// fixture: "Neu" and the close rule per member, the delete answers, the
// reference check, local-mode refusals, saving, the grid's keys and pop-up.

#include "activities/Bemerk.h"
#include "addresses/Nachschlagefenster.h"
#include "core/Fehler.h"
#include "core/Haupt.h"
#include "database/Connection.h"
#include "database/DataSet.h"
#include "database/Query.h"
#include "database/Transaction.h"
#include "platform/Prompt.h"
#include "tests/support/TestDatenbank.h"
#include "tests/support/GestartetesProgramm.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTest>

#include <memory>

using namespace zv;

Q_DECLARE_METATYPE(zv::NachschlageArt)
Q_DECLARE_METATYPE(zv::PromptButton)
Q_DECLARE_METATYPE(zv::PromptKind)

namespace {

const QString kPasswort = QStringLiteral("masterkey");

// Server rows (OFFLINEDS 'N'). Status 1 is used by three addresses, status 2
// by none; the numbering of new rows starts at 100.
const char* const kFixture[] = {
    "update SYSTEM set OFFLINE = 'N'",
    "insert into WERTUNG (NUMMER, TEXT, OFFLINEDS) values (1, 'gut', 'N')",
    "insert into LAND (NUMMER, KENNZEICH, BEZEICH, OFFLINEDS) values (1, 'D', 'Deutschland', 'N')",
    "insert into REGION (NUMMER, REGION, OFFLINEDS) values (1, 'Nord', 'N')",
    "insert into STATUS (NUMMER, BEZEICHNUNG, OFFLINEDS) values (1, 'Kunde', 'N')",
    "insert into STATUS (NUMMER, BEZEICHNUNG, OFFLINEDS) values (2, 'Interessent', 'N')",
    "insert into KENNZEICHNUNG (NUMMER, BEZEICHNUNG, OFFLINEDS) values (1, 'A-Kunde', 'N')",
    "insert into KENNZEICHNUNG (NUMMER, BEZEICHNUNG, OFFLINEDS) values (2, 'B-Kunde', 'N')",
    "insert into KATEGORIE (NUMMER, BEZEICHNUNG, OFFLINEDS) values (1, 'Handel', 'N')",
    "insert into KATEGORIE (NUMMER, BEZEICHNUNG, OFFLINEDS) values (2, 'Industrie', 'N')",
    "insert into PROJEKT (NUMMER, BEZEICH, BEMERKUNG, KOSTEN, OFFLINEDS) values (1, 'Messe', 'Stand 4', 12.5, 'N')",
    "insert into PROJEKT (NUMMER, BEZEICH, KOSTEN, OFFLINEDS) values (2, 'Webauftritt', 3, 'N')",
    "insert into GRUPPE (NUMMER, BEZEICHNUNG, OFFLINEDS) values (1, 'Gruppe A', 'N')",
    "insert into ADRESS (NUMMER, SUCHNAME, NAME, STATUSNR, KENNZEICHNUNGNR, KATEGORIENR, KONTAKT_MERKEN) values (1, 'A', 'A', 1, 1, 1, 'N')",
    "insert into ADRESS (NUMMER, SUCHNAME, NAME, STATUSNR, KENNZEICHNUNGNR, KATEGORIENR, KONTAKT_MERKEN) values (2, 'B', 'B', 1, 1, 1, 'N')",
    "insert into ADRESS (NUMMER, SUCHNAME, NAME, STATUSNR, KENNZEICHNUNGNR, KATEGORIENR, KONTAKT_MERKEN) values (3, 'C', 'C', 1, 1, 1, 'N')",
};

const char* const kTabellen[] = {"WERTUNG", "LAND", "REGION", "STATUS", "KENNZEICHNUNG", "KATEGORIE", "PROJEKT", "GRUPPE", "ADRESS"};

} // namespace

class TstNachschlagefenster : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::GestartetesProgramm> m_p;

    static QString tabelle(NachschlageArt art) { return nachschlageMitglied(art).tabelle; }

    // The window of a member, shown; modal members are not run modally here.
    static TFNachschlag* oeffnen(NachschlageArt art)
    {
        TFNachschlag* f = nachschlagefensterAnlegen(art);
        f->setAttribute(Qt::WA_DeleteOnClose, false);
        f->show();
        return f;
    }

    static int zeileVon(TFNachschlag* f, int nummer)
    {
        for (int z = 0; z < f->modell->rowCount(); ++z)
            if (f->ibDaten->valueAt(z, f->ibDaten->fieldIndex(QStringLiteral("NUMMER"))).toInt() == nummer)
                return z;
        return -1;
    }

    static void waehle(TFNachschlag* f, int nummer)
    {
        const int z = zeileVon(f, nummer);
        QVERIFY(z >= 0);
        f->wwDBGrid1->setCurrentIndex(f->modell->index(z, 0));
        QCOMPARE(f->ibDaten->value(QStringLiteral("NUMMER")).toInt(), nummer);
    }

private slots:
    void init()
    {
        m_p = std::make_unique<test::GestartetesProgramm>();
        QStringList fixture = test::GestartetesProgramm::saetze(kFixture);
        for (const char* tab : kTabellen)
            fixture << QStringLiteral("alter sequence GEN_%1 restart with 100").arg(QString::fromLatin1(tab));
        QVERIFY(m_p->anlegen(fixture, kPasswort));
        QVERIFY(m_p->starten());
        m_p->ausfuehren(QStringLiteral("update SYSTEM set OFFLINE = 'N'"));
        m_p->prompts.shown.clear();
    }

    void cleanup()
    {
        TFProjekt::BemerkungOeffnen = nullptr;
        m_p.reset();
    }

    // "Neu" per member (with the rating's question), then the close rule:
    // posted only, or posted and committed.
    void neuUndSchliessen_data()
    {
        QTest::addColumn<NachschlageArt>("art");
        QTest::addColumn<PromptButton>("antwort"); // to the question before "Neu", NoButton: none asked
        QTest::addColumn<QString>("feld");
        QTest::addColumn<bool>("angelegt");
        QTest::addColumn<bool>("festgeschrieben"); // committed at close
        using A = NachschlageArt;
        QTest::newRow("Wertung Ja") << A::Wertung << PromptButton::Yes << "TEXT" << true << false;
        QTest::newRow("Wertung Nein") << A::Wertung << PromptButton::No << "TEXT" << false << false;
        QTest::newRow("Land") << A::Land << PromptButton::NoButton << "KENNZEICH" << true << false;
        QTest::newRow("Region") << A::Region << PromptButton::NoButton << "REGION" << true << false;
        QTest::newRow("Status") << A::Status << PromptButton::NoButton << "BEZEICHNUNG" << true << true;
        QTest::newRow("Kennzeichnung") << A::Kennzeichnung << PromptButton::NoButton << "BEZEICHNUNG" << true << true;
        QTest::newRow("Kategorie") << A::Kategorie << PromptButton::NoButton << "BEZEICHNUNG" << true << true;
        QTest::newRow("Projekt") << A::Projekt << PromptButton::NoButton << "BEZEICH" << true << true;
        QTest::newRow("Gruppe") << A::Gruppe << PromptButton::NoButton << "BEZEICHNUNG" << true << false;
    }

    void neuUndSchliessen()
    {
        QFETCH(NachschlageArt, art);
        QFETCH(PromptButton, antwort);
        QFETCH(QString, feld);
        QFETCH(bool, angelegt);
        QFETCH(bool, festgeschrieben);
        m_p->prompts.failOnUnexpected = true;
        if (antwort != PromptButton::NoButton)
            m_p->prompts.answer(antwort);
        std::unique_ptr<TFNachschlag> f(oeffnen(art));
        const int vorher = f->modell->rowCount();
        if (art == NachschlageArt::Projekt)
            waehle(f.get(), 1); // the project is appended after the last row all the same
        f->neu();
        QVERIFY2(!m_p->prompts.sawUnexpected, qPrintable(m_p->prompts.problems.join(QLatin1Char('\n'))));
        QCOMPARE(m_p->prompts.pendingAnswers(), 0);
        QCOMPARE(f->modell->rowCount(), vorher + (angelegt ? 1 : 0));
        if (!angelegt) {
            QCOMPARE(f->ibDaten->state(), db::DataSet::State::Browse);
            return;
        }
        QCOMPARE(f->ibDaten->state(), db::DataSet::State::Insert);
        QCOMPARE(f->wwDBGrid1->currentIndex().row(), f->ibDaten->currentRow());
        QCOMPARE(f->modell->feldVon(f->wwDBGrid1->currentIndex().column()), feld);
        if (art == NachschlageArt::Projekt)
            QCOMPARE(f->ibDaten->currentRow(), vorher);
        if (art == NachschlageArt::Gruppe)
            QCOMPARE(f->ibDaten->currentRow(), 0); // inserted before the current row
        QVERIFY(f->modell->setData(f->wwDBGrid1->currentIndex(), QStringLiteral("NX")));
        QTest::keyClick(f.get(), Qt::Key_Escape); // closes by Escape; the close button is tested below
        QVERIFY(!f->isVisible());
        const QString sql = QStringLiteral("select count(*) from %1 where %2 = 'NX'").arg(tabelle(art), feld);
        QCOMPARE(m_p->gesehen(sql).toInt(), 1);
        QCOMPARE(m_p->gespeichert(sql).toInt(), festgeschrieben ? 1 : 0);
        QVERIFY(m_p->fenster.isEmpty());
        // The database numbered the row.
        QVERIFY(m_p->gesehen(QStringLiteral("select NUMMER from %1 where %2 = 'NX'").arg(tabelle(art), feld)).toInt() >= 100);
    }

    // The answers to the delete questions per member; a deletion waits for
    // the next save.
    void loeschenAntworten_data()
    {
        QTest::addColumn<NachschlageArt>("art");
        QTest::addColumn<int>("nummer");
        QTest::addColumn<PromptButton>("antwort");
        QTest::addColumn<PromptKind>("kind");
        QTest::addColumn<bool>("geloescht");
        QTest::addColumn<QString>("text"); // the start of the question
        using A = NachschlageArt;
        using B = PromptButton;
        const PromptKind F = PromptKind::Question;
        const PromptKind W = PromptKind::Warning;
        QTest::newRow("Wertung Ja") << A::Wertung << 1 << B::Yes << F << true << "Nach dem Löschen kann dieses Kriterium";
        QTest::newRow("Wertung Nein") << A::Wertung << 1 << B::No << F << false << "Nach dem Löschen";
        QTest::newRow("Land Ja") << A::Land << 1 << B::Yes << F << true << "soll das Land gelöscht werden ?";
        QTest::newRow("Land Nein") << A::Land << 1 << B::No << F << false << "soll das Land";
        QTest::newRow("Region Ja") << A::Region << 1 << B::Yes << F << true << "soll die Region Land gelöscht werden ?";
        QTest::newRow("Region Nein") << A::Region << 1 << B::No << F << false << "soll die Region";
        QTest::newRow("Projekt Ja") << A::Projekt << 2 << B::Yes << F << true << "Soll das Projekt wirklich gelöscht werden ?\n";
        QTest::newRow("Projekt Nein") << A::Projekt << 2 << B::No << F << false << "Soll das Projekt";
        QTest::newRow("Gruppe Ja") << A::Gruppe << 1 << B::Yes << W << true << "Soll die Gruppe wirklich gelöscht werden?";
        QTest::newRow("Gruppe Nein") << A::Gruppe << 1 << B::No << W << false << "Soll die Gruppe";
        QTest::newRow("Status frei Ja") << A::Status << 2 << B::Yes << W << true << "Soll der Status wirklich gelöscht werden?";
        QTest::newRow("Status frei Nein") << A::Status << 2 << B::No << W << false << "Soll der Status wirklich gelöscht werden?";
        QTest::newRow("Kennzeichnung frei Ja") << A::Kennzeichnung << 2 << B::Yes << W << true << "Soll der Status wirklich";
        QTest::newRow("Kategorie frei Ja") << A::Kategorie << 2 << B::Yes << W << true << "Soll die Kategorie wirklich gelöscht werden?";
        QTest::newRow("Status benutzt Ja") << A::Status << 1 << B::Yes << W << true << "Diesem Status sind bereits  3  Adressen zugeordnet!\n";
        QTest::newRow("Status benutzt Nein") << A::Status << 1 << B::No << W << false << "Diesem Status sind bereits  3  Adressen";
        QTest::newRow("Status benutzt Abbrechen") << A::Status << 1 << B::Abort << W << false << "Diesem Status sind bereits  3  ";
        QTest::newRow("Kennzeichnung benutzt Abbrechen") << A::Kennzeichnung << 1 << B::Abort << W << false << "Diesem Status sind bereits  3  ";
        QTest::newRow("Kategorie benutzt Ja") << A::Kategorie << 1 << B::Yes << W << true << "Dieser Kategorie sind bereits  3  Adressen zugeordnet!\n";
        QTest::newRow("Kategorie benutzt Nein") << A::Kategorie << 1 << B::No << W << false << "Dieser Kategorie sind bereits  3  ";
    }

    void loeschenAntworten()
    {
        QFETCH(NachschlageArt, art);
        QFETCH(int, nummer);
        QFETCH(PromptButton, antwort);
        QFETCH(PromptKind, kind);
        QFETCH(bool, geloescht);
        QFETCH(QString, text);
        m_p->prompts.failOnUnexpected = true;
        m_p->prompts.answer(antwort);
        std::unique_ptr<TFNachschlag> f(oeffnen(art));
        waehle(f.get(), nummer);
        const int vorher = f->modell->rowCount();
        // The grid's Delete key where the grid deletes, the button elsewhere.
        if (f->mitglied().gridLoeschen) {
            f->wwDBGrid1->setFocus();
            QTest::keyClick(f->wwDBGrid1, Qt::Key_Delete);
        } else {
            QTest::keyClick(f->wwDBGrid1, Qt::Key_Delete); // does nothing here
            QCOMPARE(m_p->prompts.pendingAnswers(), 1);
            f->btnLoeschen->click();
        }
        QVERIFY2(!m_p->prompts.sawUnexpected, qPrintable(m_p->prompts.problems.join(QLatin1Char('\n'))));
        QCOMPARE(m_p->prompts.shown.size(), 1);
        const PromptRecord& frage = m_p->prompts.shown.first();
        QVERIFY2(frage.text.startsWith(text), qPrintable(frage.text));
        QCOMPARE(frage.kind, kind);
        const bool dreiKnoepfe = frage.text.contains(QLatin1String("bereits"));
        QCOMPARE(frage.buttons, dreiKnoepfe ? (PromptButton::Yes | PromptButton::No | PromptButton::Abort)
                                            : (PromptButton::Yes | PromptButton::No));
        QCOMPARE(f->modell->rowCount(), vorher - (geloescht ? 1 : 0));
        const QString sql = QStringLiteral("select count(*) from %1 where NUMMER = %2").arg(tabelle(art)).arg(nummer);
        QCOMPARE(m_p->gesehen(sql).toInt(), geloescht ? 0 : 1);
        // Committed by the next save only; the addresses keep their number.
        QCOMPARE(m_p->gespeichert(sql).toInt(), 1);
        FHaupt->IBTransaction1->commitRetaining();
        QCOMPARE(m_p->gespeichert(sql).toInt(), geloescht ? 0 : 1);
        if (nummer == 1 && nachschlageMitglied(art).loeschRegel == LoeschRegel::Referenzen)
            QCOMPARE(m_p->gespeichert(QStringLiteral("select count(*) from ADRESS where %1 = 1")
                                     .arg(nachschlageMitglied(art).referenzSpalte))
                         .toInt(),
                     3);
    }

    void referenzWarnungWortlaut()
    {
        QCOMPARE(referenzWarnung(false, 3),
                 QStringLiteral("Diesem Status sind bereits  3  Adressen zugeordnet!\n"
                                "Wenn Sie diesen Status löschen, stimmt der Eintrag bei den Adressen nicht mehr.\n\n"
                                "Empfehlung: Legen Sie erst einen neuen Status an, \n"
                                "gehen Sie dann in Adressen und ändern alle Adressen mit dem\n"
                                "alten Status und speichern Sie dort den neuen Status. \n"
                                "Soll der Status wirklich jetzt! gelöscht werden?"));
    }

    // Local mode: a server row is neither deleted nor changed; the refusal is
    // an information box and the row stays.
    void lokalerBetriebVerweigert_data()
    {
        QTest::addColumn<NachschlageArt>("art");
        QTest::newRow("Land") << NachschlageArt::Land;
        QTest::newRow("Status") << NachschlageArt::Status;
        QTest::newRow("Gruppe") << NachschlageArt::Gruppe;
    }

    void lokalerBetriebVerweigert()
    {
        QFETCH(NachschlageArt, art);
        m_p->ausfuehren(QStringLiteral("update SYSTEM set OFFLINE = 'J'"));
        std::unique_ptr<TFNachschlag> f(oeffnen(art));
        waehle(f.get(), art == NachschlageArt::Status ? 2 : 1);
        const int vorher = f->modell->rowCount();
        m_p->prompts.answer(PromptButton::Yes);
        f->loeschen();
        QCOMPARE(f->modell->rowCount(), vorher);
        QCOMPARE(m_p->prompts.shown.size(), 2);
        QCOMPARE(m_p->prompts.shown.last().kind, PromptKind::Information);
        QVERIFY2(m_p->prompts.shown.last().text.startsWith(QStringLiteral("Ein Server-Datensatz kann im Offline-Betrieb nicht gelöscht werden!")),
                 qPrintable(m_p->prompts.shown.last().text));
        QCOMPARE(m_p->gesehen(QStringLiteral("select count(*) from %1").arg(tabelle(art))).toInt(), vorher);

        // A changed server row: "Speichern" (or closing) is refused with a box.
        m_p->prompts.shown.clear();
        const QModelIndex zelle = f->modell->index(f->ibDaten->currentRow(), 0);
        QVERIFY(f->modell->setData(zelle, QStringLiteral("XY")));
        if (f->btnSpeichern)
            f->btnSpeichern->click();
        else
            f->close();
        QCOMPARE(m_p->prompts.shown.size(), 1);
        QCOMPARE(m_p->prompts.shown.last().kind, PromptKind::Information);
        QVERIFY(m_p->prompts.shown.last().text.startsWith(QStringLiteral("Ein Server-Datensatz kann im Offline-Betrieb nicht geändert werden!")));
        QVERIFY(m_p->fenster.isEmpty());
        QCOMPARE(f->ibDaten->state(), db::DataSet::State::Edit); // the typed text is kept
        QCOMPARE(m_p->gesehen(QStringLiteral("select count(*) from %1 where NUMMER = %2").arg(tabelle(art)).arg(f->ibDaten->value(QStringLiteral("NUMMER")).toInt())).toInt(), 1);
    }

    // "Speichern" commits in every panel window (status and category too),
    // and the group window's "Aktualisieren" keeps a row being edited.
    void speichernUndAktualisieren_data()
    {
        QTest::addColumn<NachschlageArt>("art");
        QTest::addColumn<bool>("festgeschrieben"); // by "Aktualisieren"
        QTest::newRow("Status") << NachschlageArt::Status << true;
        QTest::newRow("Kennzeichnung") << NachschlageArt::Kennzeichnung << true;
        QTest::newRow("Kategorie") << NachschlageArt::Kategorie << true;
        QTest::newRow("Projekt") << NachschlageArt::Projekt << true;
        QTest::newRow("Gruppe") << NachschlageArt::Gruppe << false;
    }

    void speichernUndAktualisieren()
    {
        QFETCH(NachschlageArt, art);
        QFETCH(bool, festgeschrieben);
        std::unique_ptr<TFNachschlag> f(oeffnen(art));
        const QString feld = f->modell->feldVon(0);
        const QString sql = QStringLiteral("select %1 from %2 where NUMMER = 1").arg(feld, tabelle(art));

        waehle(f.get(), 1);
        QVERIFY(f->modell->setData(f->modell->index(f->ibDaten->currentRow(), 0), QStringLiteral("Erstens")));
        f->btnSpeichern->click();
        QCOMPARE(m_p->gespeichert(sql).toString(), QStringLiteral("Erstens"));

        waehle(f.get(), 1);
        QVERIFY(f->modell->setData(f->modell->index(f->ibDaten->currentRow(), 0), QStringLiteral("Zweitens")));
        f->btnAktualisieren->click();
        QCOMPARE(f->ibDaten->state(), db::DataSet::State::Browse);
        QCOMPARE(m_p->gesehen(sql).toString(), QStringLiteral("Zweitens"));
        QCOMPARE(m_p->gespeichert(sql).toString(), festgeschrieben ? QStringLiteral("Zweitens") : QStringLiteral("Erstens"));
        QCOMPARE(f->ibDaten->valueAt(zeileVon(f.get(), 1), f->ibDaten->fieldIndex(feld)).toString(), QStringLiteral("Zweitens"));
        QCOMPARE(f->ibDaten->currentRow(), 0); // back on the first row
        QVERIFY(m_p->fenster.isEmpty());
    }

    // Opened as the menu opens them: modal ones through the dialog service
    // and freed, the others as child windows of the frame.
    void oeffnenWieDasMenue()
    {
        QStringList gezeigt;
        m_p->prompts.onDialog = [&gezeigt](QDialog& d) {
            gezeigt << d.objectName();
            return int(QDialog::Rejected);
        };
        QVERIFY(!nachschlagefensterZeigen(NachschlageArt::Wertung));
        QVERIFY(!nachschlagefensterZeigen(NachschlageArt::Projekt));
        QCOMPARE(gezeigt, (QStringList{"FWertung", "FProjekt"}));
        QVERIFY(!FHaupt->findChild<TFWertung*>());
        QPointer<TFNachschlag> gruppe = nachschlagefensterZeigen(NachschlageArt::Gruppe);
        QVERIFY(gruppe);
        QCOMPARE(FHaupt->MdiArea->subWindowList().size(), 1);
        QCOMPARE(FHaupt->MdiArea->subWindowList().first()->widget(), gruppe.data());
        gruppe->btnBeenden->click();
        QTRY_VERIFY(!gruppe);
    }

    // Leaving the grid for another control saves in the windows that save.
    void gridVerlassenSpeichert()
    {
        std::unique_ptr<TFNachschlag> f(oeffnen(NachschlageArt::Kategorie));
        QApplication::setActiveWindow(f.get());
        QVERIFY(QTest::qWaitForWindowActive(f.get()));
        f->wwDBGrid1->setFocus();
        QTRY_VERIFY(f->wwDBGrid1->hasFocus());
        waehle(f.get(), 2);
        QVERIFY(f->modell->setData(f->modell->index(f->ibDaten->currentRow(), 0), QStringLiteral("Neu")));
        QCOMPARE(m_p->gespeichert(QStringLiteral("select BEZEICHNUNG from KATEGORIE where NUMMER = 2")).toString(), QStringLiteral("Industrie"));
        f->btnNeu->setFocus();
        QTRY_COMPARE(m_p->gespeichert(QStringLiteral("select BEZEICHNUNG from KATEGORIE where NUMMER = 2")).toString(), QStringLiteral("Neu"));
    }

    // An empty list: Delete asks nothing and changes nothing. The pop-up's
    // "Export" opens the export dialog for the grid.
    void leereListeUndExport()
    {
        m_p->ausfuehren(QStringLiteral("delete from GRUPPE"));
        std::unique_ptr<TFNachschlag> f(oeffnen(NachschlageArt::Gruppe));
        QCOMPARE(f->modell->rowCount(), 0);
        f->wwDBGrid1->setFocus();
        QTest::keyClick(f->wwDBGrid1, Qt::Key_Delete);
        f->btnLoeschen->click();
        QVERIFY(m_p->prompts.shown.isEmpty());
        QVERIFY(m_p->fenster.isEmpty());

        f->findChild<QAction*>(QStringLiteral("mnuExport"))->trigger();
        QCOMPARE(m_p->fenster.size(), 1);
        QCOMPARE(m_p->fenster.first(), QStringLiteral("FExport"));
    }

    // Kind, caption, object names, Enter and the pop-up; the project window
    // on one project and its remark hook.
    void fensterUndGrid()
    {
        for (int a = 0; a <= int(NachschlageArt::Gruppe); ++a) {
            const auto art = NachschlageArt(a);
            std::unique_ptr<TFNachschlag> f(oeffnen(art));
            const NachschlageMitglied& m = nachschlageMitglied(art);
            QCOMPARE(f->windowTitle(), m.titel);
            QCOMPARE(f->isModal(), art == NachschlageArt::Wertung || art == NachschlageArt::Projekt);
            QCOMPARE(bool(f->windowFlags() & Qt::WindowStaysOnTopHint), art == NachschlageArt::Wertung);
            QCOMPARE(QString::fromLatin1(f->metaObject()->className()), QStringLiteral("zv::T") + f->objectName());
            QCOMPARE(f->lText->text(), m.kopfText);
            QVERIFY(f->findChild<QAction*>(QStringLiteral("mnuExport")));
            QCOMPARE(f->popupGrid->actions().first()->text(), QStringLiteral("Export"));
            QCOMPARE(f->btnSpeichern != nullptr, m.infoPanels);
            if (art == NachschlageArt::Gruppe)
                QCOMPARE(f->size(), QSize(400, 400));

            // Enter moves on cell by cell, into the next row after the last column.
            f->wwDBGrid1->setFocus();
            f->wwDBGrid1->setCurrentIndex(f->modell->index(0, 0));
            for (int c = 1; c < f->modell->columnCount(); ++c) {
                QTest::keyClick(f->wwDBGrid1, Qt::Key_Return);
                QCOMPARE(f->wwDBGrid1->currentIndex().column(), c);
            }
            if (f->modell->rowCount() > 1) {
                QTest::keyClick(f->wwDBGrid1, Qt::Key_Return);
                QCOMPARE(f->wwDBGrid1->currentIndex(), f->modell->index(1, 0));
            }
            if (qEnvironmentVariableIsSet("ZV_NACHSCHLAG_BILDER"))
                f->grab().save(QDir(qEnvironmentVariable("ZV_NACHSCHLAG_BILDER")).filePath(f->objectName() + QStringLiteral(".png")));
            f->close();
        }

        // A cell edited and left with Enter reaches the row and moves on.
        std::unique_ptr<TFNachschlag> land(oeffnen(NachschlageArt::Land));
        land->wwDBGrid1->setFocus();
        land->wwDBGrid1->setCurrentIndex(land->modell->index(0, 1));
        land->wwDBGrid1->edit(land->wwDBGrid1->currentIndex());
        auto* editor = land->wwDBGrid1->viewport()->findChild<QLineEdit*>();
        QVERIFY(editor);
        editor->end(false);
        QTest::keyClicks(editor, QStringLiteral("X"));
        QTest::keyClick(editor, Qt::Key_Return);
        QTRY_COMPARE(land->ibDaten->state(), db::DataSet::State::Edit); // the editor closes from the event loop
        QVERIFY(land->ibDaten->value(QStringLiteral("BEZEICH")).toString().endsWith(QLatin1Char('X')));
        QCOMPARE(land->wwDBGrid1->currentIndex(), land->modell->index(0, 0)); // one row: stays in it, first column
        land->close();
        QCOMPARE(m_p->gesehen(QStringLiteral("select count(*) from LAND where BEZEICH like '%X'")).toInt(), 1);

        std::unique_ptr<TFProjekt> p(new TFProjekt(nullptr, 2));
        QCOMPARE(p->ibDaten->value(QStringLiteral("BEZEICH")).toString(), QStringLiteral("Webauftritt"));
        int aufgerufen = 0;
        TFProjekt::BemerkungOeffnen = [&aufgerufen](TFProjekt&, db::DataSet& ds) {
            ++aufgerufen;
            QCOMPARE(ds.value(QStringLiteral("NUMMER")).toInt(), 1);
        };
        std::unique_ptr<TFProjekt> p2(new TFProjekt(nullptr, 1));
        const QModelIndex bemerkung = p2->modell->index(p2->ibDaten->currentRow(), p2->modell->spalteVon(QStringLiteral("BEMERKUNG")));
        QVERIFY(!(p2->modell->flags(bemerkung) & Qt::ItemIsEditable));
        emit p2->wwDBGrid1->doubleClicked(bemerkung);
        QCOMPARE(aufgerufen, 1);
    }

    // In the running program the project's remark cell opens the remark
    // editor on that project, and what is typed there is stored.
    void bemerkungImRemarkEditor()
    {
        QVERIFY(TFProjekt::BemerkungOeffnen);
        const auto sonst = m_p->prompts.onDialog;
        m_p->prompts.onDialog = [sonst](QDialog& d) {
            auto* b = qobject_cast<TFBemerk*>(&d);
            if (!b)
                return sonst(d);
            b->DBMemo1->setPlainText(QStringLiteral("Angebot bis Freitag"));
            b->BtOK->click();
            return b->result();
        };
        std::unique_ptr<TFProjekt> p(new TFProjekt(nullptr, 1));
        const QModelIndex bemerkung = p->modell->index(p->ibDaten->currentRow(), p->modell->spalteVon(QStringLiteral("BEMERKUNG")));
        emit p->wwDBGrid1->doubleClicked(bemerkung);
        p->close();
        QCOMPARE(m_p->gesehen(QStringLiteral("select BEMERKUNG from PROJEKT where NUMMER = 1")).toString(),
                 QStringLiteral("Angebot bis Freitag"));
    }

    // The main menu's items open their windows: modal ones run as dialogs,
    // the others become child windows of the frame.
    void menuepunkte_data()
    {
        QTest::addColumn<QString>("punkt");
        QTest::addColumn<QString>("fenster");
        QTest::addColumn<bool>("modal");
        QTest::newRow("Gruppen") << "Gruppe1" << "FGruppe" << false;
        QTest::newRow("Kategorien") << "Kategorie1" << "FKategorie" << false;
        QTest::newRow("Statuse") << "Statuse1" << "FStatus" << false;
        QTest::newRow("Kennzeichnungen") << "Kennzeichnungen1" << "FKennzeichnung" << false;
        QTest::newRow("Länder") << "Lnder1" << "FLand" << false;
        QTest::newRow("Regionen") << "Regionen1" << "FRegion" << false;
        QTest::newRow("Projekte") << "Projekte1" << "FProjekt" << true;
        QTest::newRow("Wertungskriterien") << "Ablehnungsgrnde1" << "FWertung" << true;
        QTest::newRow("Standard-Bemerkungen") << "StandardBemerkungen1" << "FStdBem" << true;
        QTest::newRow("Aktionsarten") << "Aktionsart1" << "FAktArt" << false;
        QTest::newRow("Reaktionsarten") << "Reaktionsart1" << "FReaArt" << false;
        QTest::newRow("Vorlagen, Dokumente") << "VorgabeDokumente1" << "VorgabeDokument" << true;
    }

    void menuepunkte()
    {
        QFETCH(QString, punkt);
        QFETCH(QString, fenster);
        QFETCH(bool, modal);
        QVERIFY(HauptFenster.menuepunktOeffnen(punkt));
        QStringList kinder;
        for (QMdiSubWindow* w : FHaupt->MdiArea->subWindowList())
            kinder << w->widget()->objectName();
        QCOMPARE(m_p->fenster, modal ? QStringList{fenster} : QStringList{});
        QCOMPARE(kinder, modal ? QStringList{} : QStringList{fenster});
        QVERIFY(!HauptFenster.menuepunktOeffnen(QStringLiteral("gibtEsNicht")));
    }
};

QTEST_MAIN(TstNachschlagefenster)
#include "tst_nachschlagefenster.moc"

// Renders the task editor, the deputies window, the date dialog, the task
// list, the calendar transfer and the event e-mail window offscreen with fixture data to PNG files, at
// their first size and maximised, so that their look can be checked without a display:
//   build/activities/render/zv-render-aufgaben [folder]   (default: build/render)
// Uses the tests' template database (built by the test run).

#include "activities/AufgabeDetail.h"
#include "activities/Aufgaben.h"
#include "activities/GesamtAR.h"
#include "activities/AufgabenVertret.h"
#include "activities/EMail.h"
#include "activities/OutlookTransfer.h"
#include "activities/TerminAenderung.h"
#include "activities/Vorgang.h"
#include "activities/dataAktRea.h"
#include "activities/dataAufg.h"
#include "components/Uhr.h"
#include "components/zubDatePicker.h"
#include "core/ApplicationGuard.h"
#include "core/Haupt.h"
#include "core/Programm.h"
#include "tests/support/GestartetesProgramm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>

#include <cstdio>

using namespace zv;

namespace {

int g_fehler = 0;

void speichern(QWidget* w, const QString& pfad)
{
    QCoreApplication::processEvents();
    if (w->grab().toImage().save(pfad)) {
        std::printf("%s (%d x %d)\n", qPrintable(pfad), w->width(), w->height());
    } else {
        std::fprintf(stderr, "%s kann nicht geschrieben werden\n", qPrintable(pfad));
        ++g_fehler;
    }
}

// First size, then maximised on the screen.
void beideGroessen(QWidget* w, const QString& ordner, const QString& name)
{
    w->show();
    speichern(w, QDir(ordner).filePath(name + QStringLiteral(".png")));
    w->setGeometry(QGuiApplication::primaryScreen()->availableGeometry());
    speichern(w, QDir(ordner).filePath(name + QStringLiteral("-maximiert.png")));
}

const char* const kFixture[] = {
    "update APPLICATIONGUARD set APPGUARDDATA = 'U~1~Eva Meier~~1~0~0~~Meier~' || ascii_char(13) || ascii_char(10) || "
    "'U~2~Karl Schulz~~1~0~0~~Schulz~' || ascii_char(13) || ascii_char(10) || 'U~3~Otto Krämer~~1~0~0~~Otto~' || "
    "ascii_char(13) || ascii_char(10) || 'U~4~Jana Wolf~~1~0~0~~Wolf~' || ascii_char(13) || ascii_char(10) || 'G~1~ Default~1~'",
    "insert into ADRESS (NUMMER, SUCHNAME, NAME, ORT, KONTAKT_MERKEN) values (1, 'BÄCKER', 'Bäcker OHG', 'Köln', 'N')",
    "insert into ADRESS (NUMMER, SUCHNAME, NAME, ORT, KONTAKT_MERKEN) values (2, 'ÖZTÜRK', 'Öztürk GmbH', 'Jena', 'N')",
    "insert into VERTFIRM (NUMMER, NAME) values (1, 'Müller Maschinenbau')",
    "insert into USERDATEN (USERNAME, NAME, AUFGABENTIMER, AUFGABENERINNERUNGSTON) values ('Meier', 'Eva Meier', 60, 'J')",
    "insert into USERVERTRETUNG (USERNAME, VONDATUM, BISDATUM, VERTRETERNAME) values ('Schulz', '2025-03-10', '2025-03-14', 'Meier')",
    "insert into USERVERTRETUNG (USERNAME, VONDATUM, BISDATUM, VERTRETERNAME) values ('Wolf', '2025-07-01', '2025-07-21', 'Meier')",
    "insert into AUFGABEN (NUMMER, ABSENDER, EMPFAENGER, ADRESSNR, VERTNR, TERMIN, DAUER, ART, BETREFF_KZ, BETREFF_TEXT, "
    "AUFGABE_KZ, AUFGABE_TEXT, ERLEDIGT, GESEHEN, ERINNERN, EMPFAENGERLIST, EMPFAENGERLIST_OK, VONEREIGNISNR) values "
    "(10, 'Otto', 'Meier', 1, 1, '2025-03-12 14:30:00', 1.5, 'Besuch', 9, 'AB-2025-0417', 5, "
    "'<p>Vorführung der <b>neuen Presse</b> beim Kunden; Muster mitnehmen.</p>', 'N', 'N', 'J', "
    "'Schulz' || ascii_char(13) || ascii_char(10) || 'Wolf', 'N', 3)",
    // The task list: seen tasks of Meier, one of them done and one with a
    // due reminder, and tasks of Schulz in the period Meier deputises for him.
    "insert into AUFGABEN (NUMMER, ABSENDER, EMPFAENGER, ADRESSNR, TERMIN, DAUER, ART, BETREFF_KZ, BETREFF_TEXT, AUFGABE_KZ, "
    "AUFGABE_TEXT, ERLEDIGT, GESEHEN, ERINNERN) values (11, 'Meier', 'Meier', 2, '2025-03-28 09:00:00', 0.5, 'Telefon', 1, "
    "'Rückruf Öztürk', 2, 'Preise für Größe XL nennen', 'N', 'J', 'J')",
    "insert into AUFGABEN (NUMMER, ABSENDER, EMPFAENGER, VERTNR, TERMIN, DAUER, ART, BETREFF_KZ, BETREFF_TEXT, AUFGABE_KZ, "
    "ERLEDIGT, GESEHEN, ERINNERN) values (12, 'Schulz', 'Meier', 1, '2025-04-02 11:15:00', 2, 'Besuch', 2, 'Angebot 4711', 3, "
    "'N', 'J', 'N')",
    "insert into AUFGABEN (NUMMER, ABSENDER, EMPFAENGER, TERMIN, ART, BETREFF_KZ, BETREFF_TEXT, ERLEDIGT, GESEHEN, ERINNERN) "
    "values (13, 'Meier', 'Meier', '2025-03-20 08:00:00', 'Aufgabe', 7, 'Messe vorbereiten', 'J', 'J', 'N')",
    "insert into AUFGABEN (NUMMER, ABSENDER, EMPFAENGER, ADRESSNR, TERMIN, ART, BETREFF_KZ, BETREFF_TEXT, ERLEDIGT, GESEHEN, "
    "ERINNERN) values (14, 'Schulz', 'Schulz', 1, '2025-03-11 10:00:00', 'Wiedervorlage', 5, 'Rechnung 2025-118', 'N', 'J', 'N')",
    "insert into AUFGABEN (NUMMER, ABSENDER, EMPFAENGER, TERMIN, ART, BETREFF_KZ, ERLEDIGT, GESEHEN, ERINNERN) values "
    "(15, 'Wolf', 'Meier', '2025-04-07 15:00:00', 'Telefon', 4, 'N', 'N', 'J')",
    // A task stored without a date, first in the list.
    "insert into AUFGABEN (NUMMER, ABSENDER, EMPFAENGER, ADRESSNR, ART, BETREFF_KZ, BETREFF_TEXT, ERLEDIGT, GESEHEN, ERINNERN) "
    "values (16, 'Otto', 'Meier', 1, 'Aufgabe', 7, 'Preisliste schicken', 'N', 'J', 'J')",
};

} // namespace

int main(int argc, char** argv)
{
    const QString ordner = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(ZV_RENDER_DIR);
    QDir().mkpath(ordner);
    // The review screen: 1600 x 1000.
    QFile bildschirm(QDir(ordner).filePath(QStringLiteral("bildschirm-aufgaben.json")));
    if (bildschirm.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        bildschirm.write("{\"screens\": [{\"name\": \"review\", \"x\": 0, \"y\": 0, \"width\": 1600, \"height\": 1000, "
                         "\"logicalDpi\": 96, \"logicalBaseDpi\": 96, \"dpr\": 1}]}\n");
        bildschirm.close();
        qputenv("QT_QPA_PLATFORM", QByteArray("offscreen:configfile=") + QFile::encodeName(bildschirm.fileName()));
    }
    ZvAnwendung app(argc, argv);
    test::GestartetesProgramm p;
    if (!p.anlegen(kFixture) || !p.starten()) {
        std::fprintf(stderr, "Programmstart oder Testdatenbank fehlt (erst die Tests laufen lassen)\n");
        return 1;
    }
    FHaupt->UserName = QStringLiteral("Meier");
    FHaupt->AppGuard->CustomData().LoadFromText(
        p.gelesen(QStringLiteral("select APPGUARDDATA from APPLICATIONGUARD")).toString());

    {
        TFAufgabeDetail editor;
        editor.oeffnen(10);
        editor.setWindowTitle(QStringLiteral("Aufgabe/Termin ändern"));
        editor.hinweisZeigen(QStringLiteral(" Empfänger ungültig"));
        beideGroessen(&editor, ordner, QStringLiteral("aufgabe-editor"));
    }
    {
        TFAufgabenVertret vertret;
        vertret.cbAlle->click();
        beideGroessen(&vertret, ordner, QStringLiteral("aufgaben-vertretung"));
        vertret.close();
    }
    {
        TFTerminAenderung datum;
        beideGroessen(&datum, ordner, QStringLiteral("termin-aenderung"));
    }
    {
        TFOutlookTransfer transfer;
        transfer.show();
        speichern(&transfer, QDir(ordner).filePath(QStringLiteral("outlook-transfer.png")));
        transfer.rbFBTerminDelete->click();
        speichern(&transfer, QDir(ordner).filePath(QStringLiteral("outlook-transfer-loeschen.png")));
    }
    {
        FesteUhr uhr(QDateTime(QDate(2025, 3, 31), QTime(10, 0)));
        auto* liste = new TfAufgaben;
        liste->setAttribute(Qt::WA_DeleteOnClose, false);
        liste->vonTermin->SetDate(QDate());
        liste->cbStatus->setCurrentIndex(TAufgabenFilter::Egal);
        liste->BtFilternClick();
        beideGroessen(liste, ordner, QStringLiteral("aufgabenliste"));
        delete liste;
    }
    {
        // The action and reaction editors: a new action, a stored reaction.
        for (const char* sql :
             {"insert into AKTART (NUMMER, BEZEICH, DATEI, INTERNEREDITOR, WORDVERKNUEPFUNG) values (1, 'Angebot', "
              "'Angebot.docx', 'N', 'J')",
              "insert into AKTART (NUMMER, BEZEICH, INTERNEREDITOR) values (2, 'Telefonnotiz', 'J')",
              "insert into REART (NUMMER, BEZEICH, DATEI, INTERNEREDITOR) values (1, 'Anfrage per Brief', 'Anfrage.pdf', 'N')",
              "insert into REAKTION (NUMMER, ADRESSNR, VERTNR, THEMA, DATUM, DATEI, REAARTNR, TEXT, ANTWORT, USERNAME) values "
              "(7, 1, 1, 'Anfrage per Brief', '2025-03-11 09:00:00', 'Anfrage_110325.pdf', 1, 'Bitte um Angebot für 20 Pressen', "
              "'J', 'Meier')",
              "insert into AUFGABEN (NUMMER, ABSENDER, EMPFAENGER, ADRESSNR, REAKTIONNR, TERMIN, DAUER, ART, BETREFF_KZ, "
              "BETREFF_TEXT, ERLEDIGT, GESEHEN, ERINNERN) values (40, 'Meier', 'Meier', 1, 7, '2025-03-20 10:00:00', 1, "
              "'Telefon', 1, 'Rückruf wegen Preisen', 'N', 'N', 'J')"})
            test::GestartetesProgramm::ausfuehren(QString::fromUtf8(sql));
        FesteUhr uhr(QDateTime(QDate(2025, 3, 18), QTime(10, 0)));
        p.weiter = [&](QDialog& d) {
            if (auto* f = qobject_cast<TFVorgang*>(&d)) {
                beideGroessen(f, ordner, f->Art.Aktion ? QStringLiteral("aktion-neu") : QStringLiteral("reaktion-bearbeiten"));
                f->BtAbbruch->click();
            }
            return int(QDialog::Rejected);
        };
        _dataAktRea->_Aktion_Neu(QStringLiteral("Adresse"), 1, QString());
        _dataAktRea->_Reaktion_Bearbeiten(QStringLiteral("Adresse"), 7);
        p.weiter = {};
        // The editors are reported as shown windows; anything else is a fault.
        p.fenster.removeAll(QStringLiteral("FAktion"));
        p.fenster.removeAll(QStringLiteral("FReaktion"));
    }
    {
        // The overview of all actions and reactions, with the reaction above.
        test::GestartetesProgramm::ausfuehren(QStringLiteral(
            "insert into AKTION (NUMMER, ADRESSNR, VERTNR, THEMA, TEXT, DATUM, ANTWORT, AKTARTNR, USERNAME) values "
            "(8, 1, 1, 'Angebot', '<p>Angebot <b>geschickt</b>, Muster liegen bei.</p>', '2025-03-12 09:00:00', 'J', 1, 'Meier')"));
        auto* uebersicht = new TFGesamtAR;
        uebersicht->setAttribute(Qt::WA_DeleteOnClose, false);
        uebersicht->btnZeileGroesserKleiner->click();
        beideGroessen(uebersicht, ordner, QStringLiteral("vorgangsuebersicht"));
        delete uebersicht;
    }
    {
        // The e-mail window of an event reaction.
        auto* mail = new TFEMail;
        mail->setAttribute(Qt::WA_DeleteOnClose, false);
        mail->vorbelegen(QStringLiteral("Lieferung eingegangen"), QStringLiteral("einkauf@baecker-ohg.example"),
                         QStringLiteral("Lieferung 4711 eingegangen"),
                         QStringLiteral("Guten Tag,\n\ndie Lieferung 4711 für Bäcker OHG ist am 03.03.2003 eingegangen.\n"),
                         {QStringLiteral("/home/meier/Lieferscheine/4711.pdf"), QStringLiteral("/home/meier/Lieferscheine/4711-Rechnung.pdf")});
        beideGroessen(mail, ordner, QStringLiteral("ereignis-email"));
        delete mail;
    }
    for (const QString& t : p.fenster)
        std::fprintf(stderr, "Fenster: %s\n", qPrintable(t));
    return g_fehler == 0 && p.fenster.isEmpty() ? 0 : 1;
}

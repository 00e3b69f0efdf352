#include "core/dataGlobal.h"

#include "core/Fehler.h"
#include "core/Haupt.h"
#include "core/Programm.h"
#include "core/PasswortSchluessel.h"
#include "database/Connection.h"
#include "database/DataSet.h"
#include "database/DatabaseError.h"
#include "database/Transaction.h"
#include "platform/IniDatei.h"
#include "platform/Prompt.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

namespace zv {

namespace {

const QString kHaupt = QStringLiteral("Hauptfenster");
const QString kPfade = QStringLiteral("Pfade");
const QString kCrLf = QStringLiteral("\r\n");

bool jaNein(const QString& wert)
{
    return wert.toUpper() == QLatin1String("J");
}

// The window the user works in: the active child of the main window, else the active top window.
QWidget* aktivesFenster(const QWidget* ausser)
{
    QWidget* w = QApplication::activeWindow();
    if (w == ausser)
        return nullptr;
    if (auto* haupt = qobject_cast<TFHaupt*>(w)) {
        if (QMdiSubWindow* kind = haupt->MdiArea->activeSubWindow())
            return kind->widget() ? kind->widget() : kind;
    }
    return w;
}

} // namespace

QString _Pfad_Backslash(const QString& Pfad)
{
    QString p = Pfad.trimmed();
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (!p.isEmpty() && !p.endsWith(QLatin1Char('/')))
        p += QLatin1Char('/');
    return p;
}

QString fehlerText(const std::exception& E)
{
    if (const auto* db = dynamic_cast<const db::DatabaseError*>(&E))
        return db->message();
    return QString::fromUtf8(E.what());
}

T_dataGlobal::T_dataGlobal(QObject* parent)
    : Datenmodul(_dataGlobal, QStringLiteral("_dataGlobal"), parent)
{
    IniPfad = Programm::ordner() + QStringLiteral("Zelvaris.ini");
    AufgabenFensterAnzahl = 0;
    EreignisseAktiv = true;
    Einstellungen = GeschuetzteEinstellungen::laden(GeschuetzteEinstellungen::standardPfad(Programm::ordner()));
}

bool T_dataGlobal::_IniDaten_Einlesen()
{
    const QString programm = Programm::ordner();
    IniDatei ini(IniPfad);
    if (ini.loadFailed()) {
        const std::runtime_error e(ini.errorString().toStdString());
        _Fehler_Anzeigen(QStringLiteral("_dataGlobal._IniDaten_Einlesen"), QStringLiteral("Fehler beim Einlesen der Ini-Daten!"),
                         QString(), &e);
        return true;
    }
    auto lesen = [&](const QString& abschnitt, const QString& schluessel, const QString& vorgabe) {
        return ini.readString(abschnitt, schluessel, vorgabe);
    };

    IniKdNr = ini.readInteger(kHaupt, QStringLiteral("KdNr"), 0);
    const QString passw = lesen(kHaupt, QStringLiteral("Passw"), QString());
    if (!passw.isEmpty())
        _Passwort_Entschluesseln(passw, IniKdNr, DBPasswort);

    LokalDatenPfad = _Pfad_Backslash(lesen(kPfade, QStringLiteral("LokalDatenPfad"), programm + QStringLiteral("Daten")));
    LokalReportPfad = _Pfad_Backslash(lesen(kPfade, QStringLiteral("LokalReportPfad"), programm + QStringLiteral("Reports")));
    LokalVorlagenPfad = _Pfad_Backslash(lesen(kPfade, QStringLiteral("LokalVorlagenPfad"), programm + QStringLiteral("Dokumente/Vorlagen")));
    LokalAusgangsdokumentePfad = _Pfad_Backslash(
        lesen(kPfade, QStringLiteral("LokalAusgangsdokumentePfad"), programm + QStringLiteral("Dokumente/Ausgang")));
    LokalEingangsdokumentePfad = _Pfad_Backslash(
        lesen(kPfade, QStringLiteral("LokalEingangsdokumentePfad"), programm + QStringLiteral("Dokumente/Eingang")));
    LokalSystemPfad = _Pfad_Backslash(lesen(kPfade, QStringLiteral("LokalSystemPfad"), programm + QStringLiteral("System")));
    LokalHilfePfad = _Pfad_Backslash(lesen(kPfade, QStringLiteral("LokalHilfePfad"), programm + QStringLiteral("Hilfe")));

    IBServername = lesen(kHaupt, QStringLiteral("IB-Servername"), QString());
    ServerProgrammPfad = _Pfad_Backslash(lesen(kPfade, QStringLiteral("ServerProgrammPfad"), QString()));
    const QString s = ServerProgrammPfad;
    ServerDatenPfad = _Pfad_Backslash(lesen(kPfade, QStringLiteral("ServerDatenPfad"), s + QStringLiteral("Daten")));
    ServerReportPfad = _Pfad_Backslash(lesen(kPfade, QStringLiteral("ServerReportPfad"), s + QStringLiteral("Reports")));
    ServerVorlagenPfad = _Pfad_Backslash(lesen(kPfade, QStringLiteral("ServerVorlagenPfad"), s + QStringLiteral("Dokumente/Vorlagen")));
    ServerAusgangsdokumentePfad = _Pfad_Backslash(
        lesen(kPfade, QStringLiteral("ServerAusgangsdokumentePfad"), s + QStringLiteral("Dokumente/Ausgang")));
    ServerEingangsdokumentePfad = _Pfad_Backslash(
        lesen(kPfade, QStringLiteral("ServerEingangsdokumentePfad"), s + QStringLiteral("Dokumente/Eingang")));
    ServerSystemPfad = _Pfad_Backslash(lesen(kPfade, QStringLiteral("ServerSystemPfad"), s + QStringLiteral("System")));
    ServerHilfePfad = _Pfad_Backslash(lesen(kPfade, QStringLiteral("ServerHilfePfad"), s + QStringLiteral("Hilfe")));

    // Read as before; they govern nothing.
    jaNein(lesen(kHaupt, QStringLiteral("RueckfrageAdresseSpeichern"), QStringLiteral("J")));
    jaNein(lesen(kHaupt, QStringLiteral("Aktion_in_Adresse_und_Vertretung"), QStringLiteral("J")));
    IBUserAutomatic = jaNein(lesen(kHaupt, QStringLiteral("IBUser-Automatic"), QStringLiteral("J")));
    AufgabentimerVorgabe = ini.readInteger(kHaupt, QStringLiteral("Aufgabentimer-Vorgabe"), 0);
    jaNein(lesen(kHaupt, QStringLiteral("Willkommen"), QStringLiteral("N")));
    WordErsatzArt = lesen(kHaupt, QStringLiteral("WordErsatzArt"), QStringLiteral("Textfelder")).toUpper();
    MailClientProgramm = lesen(kHaupt, QStringLiteral("Mail-Client-Programm"), QString()).toUpper();

    if (DBPasswort.isEmpty()) {
        prompts().message(PromptKind::Error, QStringLiteral("Sie haben kein Passwort in ihrer") + kCrLf + QStringLiteral("Ini-Datei stehen."));
        return false;
    }
    return true;
}

void T_dataGlobal::_SystemParam_Einlesen()
{
    TFHaupt* haupt = FHaupt;
    if (!haupt)
        return;
    db::DataSet system(haupt->IBZelvaris, haupt->IBTransaction1);
    system.setObjectName(QStringLiteral("ibSystem"));
    system.setSelectSql(QStringLiteral("select * from SYSTEM"));
    system.setUpdateTable(QStringLiteral("SYSTEM"));
    try {
        system.open();
        Waehrung = system.field(QStringLiteral("WAEHRUNG")).asString();
        const int intern = system.field(QStringLiteral("INTERNKDNR")).asInteger();
        if (intern == 0)
            prompts().message(PromptKind::Warning, QStringLiteral("Es wurde noch keine interne Kundennummer vergeben!"));
        if (intern != IniKdNr) {
            system.edit();
            system.setValue(QStringLiteral("INTERNKDNR"), IniKdNr);
            system.post();
        }
        InterneKundenNr = system.field(QStringLiteral("INTERNKDNR")).asInteger();
        TimerEvent = system.field(QStringLiteral("TIMEREVENT")).asInteger();
        KategorieNr = system.field(QStringLiteral("KATEGORIENR")).asInteger();
        system.close();
    } catch (const std::exception& e) {
        system.cancel();
        system.close();
        _Fehler_Anzeigen(QStringLiteral("_dataGlobal._SystemParam_Einlesen"),
                         QStringLiteral("Fehler beim Einlesen der Systemparameter!") + kCrLf + QStringLiteral("Pfad in IbDatabase: ")
                             + haupt->IBZelvaris->databaseName(),
                         QString(), &e);
    }
}

bool T_dataGlobal::_QrySpeichern(db::DataSet* DataSet)
{
    if (!DataSet || !DataSet->isActive())
        return true;
    try {
        if (DataSet->state() == db::DataSet::State::Edit || DataSet->state() == db::DataSet::State::Insert)
            DataSet->post();
        if (FHaupt && FHaupt->IBTransaction1->isActive())
            FHaupt->IBTransaction1->commitRetaining();
        return true;
    } catch (const std::exception& e) {
        _DBFehler_Anzeigen(DataSet, QStringLiteral("_QrySpeichern"), QStringLiteral("Es ist ein Datenbankfehler aufgetreten"),
                           QString(), &e);
        return false;
    }
}

void T_dataGlobal::_Transaktion_Steuern(db::Transaction* Transaktion, int Aktion)
{
    if (!Transaktion)
        return;
    switch (Aktion) {
    case 0:
        if (!Transaktion->isActive())
            Transaktion->start();
        break;
    case 1:
        if (Transaktion->isActive())
            Transaktion->commit();
        break;
    case 2:
        if (Transaktion->isActive())
            Transaktion->commitRetaining();
        break;
    case 3:
        if (Transaktion->isActive())
            Transaktion->rollback();
        break;
    case 4:
        if (Transaktion->isActive())
            Transaktion->rollbackRetaining();
        break;
    default:
        break;
    }
}

namespace {

// Creates the error window with the fields both loggers fill alike.
TFFehler* fehlerFensterAnlegen(const QString& Routine, const std::exception* E)
{
    auto* f = new TFFehler;
    if (QWidget* aktiv = aktivesFenster(f)) {
        f->edFormular->setText(aktiv->windowTitle());
        f->edForm->setText(formKlassenName(aktiv));
    }
    f->edKunde->setText(QString::number(_dataGlobal ? _dataGlobal->InterneKundenNr : 0));
    f->edBenutzer->setText(FHaupt ? FHaupt->UserName : QString());
    f->edRoutine->setText(Routine);
    if (E)
        f->memMessage->setPlainText(fehlerText(*E));
    return f;
}

// Shows the window modally; one that could only be shown without waiting
// frees itself when it is closed, the others are freed at once.
void fehlerFensterZeigen(TFFehler* f)
{
    QPointer<TFFehler> fenster(f);
    prompts().execDialog(*f);
    if (!fenster)
        return;
    if (fenster->isVisible())
        fenster->setAttribute(Qt::WA_DeleteOnClose);
    else
        delete fenster.data();
}

} // namespace

void T_dataGlobal::_Fehler_Anzeigen(const QString& Routine, const QString& Meldung, const QString& Zusatztext,
                                    const std::exception* E)
{
    TFFehler* f = fehlerFensterAnlegen(Routine, E);
    f->memFehler->setPlainText(Meldung);
    f->memFehlertext->setPlainText(Zusatztext);
    fehlerFensterZeigen(f);
}

void T_dataGlobal::_DBFehler_Anzeigen(db::DataSet* DataSet, const QString& Routine, const QString& Meldung,
                                      const QString& Zusatztext, const std::exception* E)
{
    Q_UNUSED(Meldung); // the window shows the fixed database line instead
    TFFehler* f = fehlerFensterAnlegen(Routine, E);
    f->memFehler->setPlainText(QStringLiteral("Query ") + (DataSet ? DataSet->objectName() : QString()) + QStringLiteral(": ")
                               + kCrLf + QStringLiteral("Fehler beim Ausführen einer Datenbank-Aktion!"));
    f->memFehlertext->setPlainText(Zusatztext);
    f->memQuery->setPlainText((DataSet ? DataSet->selectSql() : QString()) + kCrLf + kCrLf + QStringLiteral("Parameter:"));
    fehlerFensterZeigen(f);
}

void T_dataGlobal::_DebugMeldung(const QString& Text)
{
    if (Start_Debug.isEmpty())
        return;
    if (Start_Debug == QLatin1String("*") || Text.toUpper().contains(Start_Debug.toUpper())) {
        while (QApplication::overrideCursor())
            QApplication::restoreOverrideCursor();
        prompts().message(PromptKind::Plain, Text);
    }
}

} // namespace zv

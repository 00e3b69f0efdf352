/*
 * Provides what the rest of the program shares: start settings, error windows, lookups of master
 * data, text helpers, and the opening of files and sending of mail. The ini file has to be read
 * before the SYSTEM table, because the customer number from the file is compared with the stored
 * one and written there. Lookups run through nachschlagen(), which binds a data set to the main
 * connection on demand, runs the query and hands the first row to a reader function. Errors caught
 * on the way end in a modal error window, and the caller goes on with empty or default results.
 */
#include "core/dataGlobal.h"

#include "core/Fehler.h"
#include "core/Haupt.h"
#include "core/Programm.h"
#include "core/PasswortSchluessel.h"
#include "core/ApplicationGuard.h"
#include "core/ApplicationGuardData.h"
#include "database/Connection.h"
#include "database/DataSet.h"
#include "database/DatabaseError.h"
#include "database/Query.h"
#include "database/Transaction.h"
#include "platform/IniDatei.h"
#include "core/ShellHelfer.h"
#include "platform/Prompt.h"
#include "platform/SendMail.h"
#include "platform/Shell.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

namespace zv {

namespace {

const QString kHaupt = QStringLiteral("Hauptfenster");
const QString kPfade = QStringLiteral("Pfade");

// Just "J" or "j" counts as yes; "Ja" or an empty value is no.
bool jaNein(const QString& wert)
{
    return wert.toUpper() == QLatin1String("J");
}

// The window the user works in: the active child of the main window, else the active top window.
QWidget* aktivesFenster(const QWidget* ausser)
{
    QWidget* w = QApplication::activeWindow();
    // The error window asks for the active window after it has been created; it must not report
    // itself as the place of the error.
    if (w == ausser)
        return nullptr;
    if (auto* haupt = qobject_cast<TFHaupt*>(w)) {
        // The form inside the subwindow is preferred, since its class name says more than that of
        // the subwindow around it.
        if (QMdiSubWindow* kind = haupt->MdiArea->activeSubWindow())
            return kind->widget() ? kind->widget() : kind;
    }
    return w;
}

} // namespace

// Brings a folder into the form the program joins file names to: " C:\Daten " becomes "C:/Daten/".
// An empty path stays empty and does not turn into "/", which would be the root folder.
QString _Pfad_Backslash(const QString& Pfad)
{
    QString p = Pfad.trimmed();
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (!p.isEmpty() && !p.endsWith(QLatin1Char('/')))
        p += QLatin1Char('/');
    return p;
}

// Database errors carry their text as a QString and give it out directly. Other exceptions are
// read as UTF-8, which fits texts made with toStdString().
QString fehlerText(const std::exception& E)
{
    if (const auto* db = dynamic_cast<const db::DatabaseError*>(&E))
        return db->message();
    return QString::fromUtf8(E.what());
}

T_dataGlobal::T_dataGlobal(QObject* parent)
    : Datenmodul(this, _dataGlobal, QStringLiteral("_dataGlobal"), parent)
{
    // The folder is joined without a separator, so Programm::ordner() has to end with one; the
    // default folders below rely on the same.
    IniPfad = Programm::ordner() + QStringLiteral("Zelvaris.ini");
    AufgabenFensterAnzahl = 0;
    EreignisseAktiv = true;
    Einstellungen = GeschuetzteEinstellungen::laden(GeschuetzteEinstellungen::standardPfad(Programm::ordner()));

    // The lookup sets are created here but not opened. This one serves several contact lookups
    // with different conditions, so each of them sets its own SQL before use.
    ibGetAnsprechData = nachschlageMenge(QStringLiteral("ibGetAnsprechData"), QStringLiteral("select * from ANSPRECH"));
    ibGetAdressData = nachschlageMenge(QStringLiteral("ibGetAdressData"),
                                       QStringLiteral("select Nummer, NAME, SUCHNAME,eMail,Telefon,Fax from ADRESS where Nummer = :Nummer"));
    ibGetVertData = nachschlageMenge(QStringLiteral("ibGetVertData"),
                                     QStringLiteral("select Name, BEZEICH, EMAIL from VERTFIRM where Nummer = :Nummer"));
    ibGetArtikelData = nachschlageMenge(QStringLiteral("ibGetArtikelData"), QStringLiteral("select * from ARTIKEL where Nummer = :Nummer"));
    ibGetArtGruppeBez = nachschlageMenge(QStringLiteral("ibGetArtGruppeBez"), QStringLiteral("select * from ARTGRUPPE where Nummer = :Nummer"));
}

// Returns false when the file cannot be read or no database password results. In the second case
// the folders and options have already been taken over.
bool T_dataGlobal::_IniDaten_Einlesen()
{
    const QString programm = Programm::ordner();
    IniDatei ini(IniPfad);
    if (ini.loadFailed()) {
        // A file that is there but cannot be read (no permission, a folder)
        // holds neither password nor folders: the start stops here, after
        // the error window, as it does without a password.
        const std::runtime_error e(ini.errorString().toStdString());
        _Fehler_Anzeigen(QStringLiteral("_dataGlobal._IniDaten_Einlesen"), QStringLiteral("Fehler beim Einlesen der Ini-Daten!"),
                         QString(), &e);
        return false;
    }
    auto lesen = [&](const QString& abschnitt, const QString& schluessel, const QString& vorgabe) {
        return ini.readString(abschnitt, schluessel, vorgabe);
    };

    // The number has to be read before the password, because decrypting needs it.
    IniKdNr = ini.readInteger(kHaupt, QStringLiteral("KdNr"), 0);
    const QString passw = lesen(kHaupt, QStringLiteral("Passw"), QString());
    if (!passw.isEmpty())
        _Passwort_Entschluesseln(passw, IniKdNr, DBPasswort);

    // A missing entry falls back to a folder below the program's own. The default passes through
    // _Pfad_Backslash() as well, so it too gets its closing slash.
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
    // The server folders default to places below the server's program folder, which already ends
    // in a slash: "S:\Zelvaris" gives "S:/Zelvaris/" and then "S:/Zelvaris/Daten/".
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
    // Turned into capitals, so the default arrives as "TEXTFELDER" and comparisons have to use
    // capitals.
    WordErsatzArt = lesen(kHaupt, QStringLiteral("WordErsatzArt"), QStringLiteral("Textfelder")).toUpper();
    MailClientProgramm = lesen(kHaupt, QStringLiteral("Mail-Client-Programm"), QString()).toUpper();

    // Catches a missing entry as well as one from which decrypting yielded nothing.
    if (DBPasswort.isEmpty()) {
        prompts().message(PromptKind::Error, QStringLiteral("Sie haben kein Passwort in ihrer") + kCrLf + QStringLiteral("Ini-Datei stehen."));
        return false;
    }
    return true;
}

void T_dataGlobal::_SystemParam_Einlesen()
{
    TFHaupt* haupt = FHaupt;
    // The connection and the transaction belong to the main window, so without it there is nothing
    // to read from.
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
        // The ini file wins: a different number in the table is overwritten. With 0 in the table
        // and 4711 in the file, the warning appears and 4711 is stored.
        if (intern != IniKdNr) {
            system.edit();
            system.setValue(QStringLiteral("INTERNKDNR"), IniKdNr);
            system.post();
        }
        // Read again from the record, so that the number used from here on is the one that was
        // posted.
        InterneKundenNr = system.field(QStringLiteral("INTERNKDNR")).asInteger();
        TimerEvent = system.field(QStringLiteral("TIMEREVENT")).asInteger();
        KategorieNr = system.field(QStringLiteral("KATEGORIENR")).asInteger();
        system.close();
    } catch (const std::exception& e) {
        // Drops a started edit before closing, so that a number that could not be posted does not
        // stay pending. Settings not read by then keep their previous values.
        system.cancel();
        system.close();
        _Fehler_Anzeigen(QStringLiteral("_dataGlobal._SystemParam_Einlesen"),
                         QStringLiteral("Fehler beim Einlesen der Systemparameter!") + kCrLf + QStringLiteral("Pfad in IbDatabase: ")
                             + haupt->IBZelvaris->databaseName(),
                         QString(), &e);
    }
}

// Posts a pending change and commits, and tells the caller whether it may go on. No data set or a
// closed one means there is nothing to save and counts as success.
bool T_dataGlobal::_QrySpeichern(db::DataSet* DataSet)
{
    if (!DataSet || !DataSet->isActive())
        return true;
    try {
        // Posting is limited to the two states with pending input; in browse state just the commit
        // follows.
        if (DataSet->state() == db::DataSet::State::Edit || DataSet->state() == db::DataSet::State::Insert)
            DataSet->post();
        // Commits the main window's transaction, even if this data set had no pending change. The
        // retaining form keeps the transaction context, so that open data sets can go on reading.
        if (FHaupt && FHaupt->IBTransaction1->isActive())
            FHaupt->IBTransaction1->commitRetaining();
        return true;
    } catch (const std::exception& e) {
        _DBFehler_Anzeigen(DataSet, QStringLiteral("_QrySpeichern"), QStringLiteral("Es ist ein Datenbankfehler aufgetreten"),
                           QString(), &e);
        return false;
    }
}

// Aktion 0 starts, 1 commits, 2 commits retaining, 3 rolls back and 4 rolls back retaining. Each
// step is guarded by the transaction's state, so a repeated start or a commit without a start does
// nothing; other numbers are ignored.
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
    // The module and the main window may both be absent early in the start or late in the
    // shutdown; an error then shows customer 0 and no user.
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
    // The guarded pointer turns null if the window is destroyed while the dialog runs, so that it
    // is not touched or deleted a second time.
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

// Blocks until the window is closed, except where the dialog could only be shown without waiting.
// E may be null; the message field then stays empty.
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
    // Shows the statement as the data set holds it at this moment. Callers that build their SQL in
    // steps therefore set a readable base statement first.
    f->memQuery->setPlainText((DataSet ? DataSet->selectSql() : QString()) + kCrLf + kCrLf + QStringLiteral("Parameter:"));
    fehlerFensterZeigen(f);
}

// Start_Debug works as a filter: empty shows nothing, "*" shows every text, anything else must
// occur in the text regardless of case. With "sql" the text "SQL gestartet" is shown.
void T_dataGlobal::_DebugMeldung(const QString& Text)
{
    if (Start_Debug.isEmpty())
        return;
    if (Start_Debug == QLatin1String("*") || Text.toUpper().contains(Start_Debug.toUpper())) {
        // Override cursors are stacked, so one call would only uncover the next. The loop removes
        // them until the normal pointer is back for the message; they are not set again
        // afterwards.
        while (QApplication::overrideCursor())
            QApplication::restoreOverrideCursor();
        prompts().message(PromptKind::Plain, Text);
    }
}

// ---------------------------------------------------------------- lookups

namespace {

const QString kAnsprechFehler = QStringLiteral("Fehler beim Ermitteln von Ansprechpartner-Daten.");
const QString kAnsprechSql = QStringLiteral("select * from ANSPRECH");

// The owner condition of a contact person lookup; any other Art is refused.
QString ansprechBesitzer(const QString& Art)
{
    // Besides choosing the column, the fixed texts keep the content of Art out of the statement;
    // it appears solely in the error message.
    if (Art == QLatin1String("Adresse"))
        return QStringLiteral(" where ADRESSNR = :NR");
    if (Art == QLatin1String("Vertretung"))
        return QStringLiteral(" where VERTNR = :NR");
    throw db::DatabaseError(QStringLiteral("Unbekannte Art \"%1\": erwartet wird \"Adresse\" oder \"Vertretung\".").arg(Art), kAnsprechSql);
}

} // namespace

// The module is the parent and frees the set. Without a connection it cannot be opened until
// _DataSet_Datenbank_Setzen() has run, as nachschlagen() sees to.
db::DataSet* T_dataGlobal::nachschlageMenge(const QString& name, const QString& sql)
{
    // Bound to the main connection at first use: the main window does not exist yet.
    auto* ds = new db::DataSet(nullptr, nullptr, this);
    ds->setObjectName(name);
    ds->setSelectSql(sql);
    return ds;
}

void T_dataGlobal::nachschlagen(db::DataSet* DataSet, const QList<QPair<QString, QVariant>>& Parameter, const QString& Routine,
                                const QString& Meldung, const std::function<void(db::DataSet&)>& lesen, bool offenLassen)
{
    try {
        _DataSet_Datenbank_Setzen(DataSet);
        // The set may still be open from an earlier lookup, because offenLassen or an error left
        // it so. It is closed so that the new parameters take effect in a fresh query.
        DataSet->close();
        for (const auto& [name, wert] : Parameter)
            DataSet->setParam(name, wert);
        DataSet->open();
        // Without a row the reader is not called, and the results keep what the caller set
        // beforehand. Of several rows just the first is read.
        if (!DataSet->isEmpty()) {
            DataSet->first();
            lesen(*DataSet);
        }
        // A set left open stays on the row found, so that further fields can be read from it until
        // the next lookup.
        if (!offenLassen)
            DataSet->close();
    } catch (const std::exception& e) {
        _DBFehler_Anzeigen(DataSet, Routine, Meldung, QString(), &e);
    }
}

void T_dataGlobal::texteNachschlagen(db::DataSet* DataSet, const QList<QPair<QString, QVariant>>& Parameter, const QString& Routine,
                                     const QString& Meldung, const QList<QPair<QString, QString*>>& Texte, bool offenLassen)
{
    // Cleared before the query, so that an unknown number does not leave the texts of the previous
    // lookup in the caller's variables.
    for (const auto& [feld, ziel] : Texte)
        ziel->clear();
    // Fields are read in list order; if one of them fails, the texts before it are already filled
    // and the rest stay empty.
    nachschlagen(
        DataSet, Parameter, Routine, Meldung,
        [&](db::DataSet& ds) {
            for (const auto& [feld, ziel] : Texte)
                *ziel = ds.field(feld).asString();
        },
        offenLassen);
}

void T_dataGlobal::_GetAnsprechData(const QString& Art, int Nr, const QString& Name, int& Nummer, QString& Anrede,
                                    QString& Telefon, QString& Fax, QString& EMail, QString& Mobiltel, QString& Funktion)
{
    // The number is fetched as text, so that it can share the list with the other fields. An empty
    // text converts to 0, which tells the caller that nobody was found.
    QString nummer;
    const QList<QPair<QString, QString*>> texte{{QStringLiteral("NUMMER"), &nummer},   {QStringLiteral("ANREDE"), &Anrede},
                                                 {QStringLiteral("FUNKTION"), &Funktion}, {QStringLiteral("TELEFON"), &Telefon},
                                                 {QStringLiteral("MOBILTEL"), &Mobiltel}, {QStringLiteral("FAX"), &Fax},
                                                 {QStringLiteral("EMAIL"), &EMail}};
    const QString routine = QStringLiteral("_dataGlobal._GetAnsprechData");
    try {
        ibGetAnsprechData->setSelectSql(kAnsprechSql); // what the error window shows for an unknown Art
        // A missing salutation or name counts as empty, as the lists show it.
        ibGetAnsprechData->setSelectSql(
            kAnsprechSql + ansprechBesitzer(Art)
            + QStringLiteral(" and trim(coalesce(ANREDE, '')) || ' ' || trim(coalesce(NAME, '')) = :NAME"));
        texteNachschlagen(ibGetAnsprechData, {{QStringLiteral("NR"), Nr}, {QStringLiteral("NAME"), Name}}, routine, kAnsprechFehler,
                          texte);
    } catch (const std::exception& e) {
        for (const auto& [feld, ziel] : texte)
            ziel->clear();
        _DBFehler_Anzeigen(ibGetAnsprechData, routine, kAnsprechFehler, QString(), &e);
    }
    Nummer = nummer.toInt();
}

void T_dataGlobal::_GetAnsprechDataByNummer(int Nummer, QString& Name, QString& Anrede, QString& Funktion, QString& Telefon,
                                            QString& Mobiltel, QString& Fax, QString& EMail)
{
    // The SQL is set anew at each call, since the other contact lookups leave their own condition
    // in the same data set.
    ibGetAnsprechData->setSelectSql(kAnsprechSql + QStringLiteral(" where NUMMER = :NUMMER"));
    texteNachschlagen(ibGetAnsprechData, {{QStringLiteral("NUMMER"), Nummer}}, QStringLiteral("_dataGlobal._GetAnsprechDataByNummer"),
                      kAnsprechFehler,
                      {{QStringLiteral("NAME"), &Name}, {QStringLiteral("ANREDE"), &Anrede}, {QStringLiteral("FUNKTION"), &Funktion},
                       {QStringLiteral("TELEFON"), &Telefon}, {QStringLiteral("MOBILTEL"), &Mobiltel}, {QStringLiteral("FAX"), &Fax},
                       {QStringLiteral("EMAIL"), &EMail}});
}

void T_dataGlobal::_GetAnsprechNameByNummer(int Nummer, QString& Name)
{
    // Cleared outside the try block, so that Name is empty even if the lookup breaks off before
    // clearing it.
    Name.clear();
    try {
        QString anrede, funktion, telefon, mobiltel, fax, email;
        _GetAnsprechDataByNummer(Nummer, Name, anrede, funktion, telefon, mobiltel, fax, email);
    } catch (const std::exception& e) {
        _Fehler_Anzeigen(QStringLiteral("_dataGlobal._GetAnsprechNameByNummer"), kAnsprechFehler, QString(), &e);
    }
}

void T_dataGlobal::_GetAnsprechEMail(const QString& Art, int Nr, const QString& Name, QString& EMail)
{
    // The full lookup fills every result, so the ones not wanted here need variables to go to.
    int nummer = 0;
    QString anrede, telefon, fax, mobiltel, funktion;
    _GetAnsprechData(Art, Nr, Name, nummer, anrede, telefon, fax, EMail, mobiltel, funktion);
}

// Returns the NUMMER of the contact marked with 'J' in ASPANSCHR, or 0 if there is none, Art is
// unknown or the query fails. If several are marked, the first row delivered counts, as no order
// is given.
int T_dataGlobal::_GetAnsprechHauptNr(const QString& Art, int Nr)
{
    const QString routine = QStringLiteral("_dataGlobal._GetAnsprechHauptNr");
    const QString meldung = QStringLiteral("Fehler beim Ermitteln des Haupt-Ansprechpartners.");
    try {
        ibGetAnsprechData->setSelectSql(kAnsprechSql); // what the error window shows for an unknown Art
        ibGetAnsprechData->setSelectSql(kAnsprechSql + ansprechBesitzer(Art) + QStringLiteral(" and ASPANSCHR = 'J'"));
    } catch (const std::exception& e) {
        _DBFehler_Anzeigen(ibGetAnsprechData, routine, meldung, QString(), &e);
        // Leaving here matters: the data set holds the bare statement without a condition, and
        // running it would fetch the whole table.
        return 0;
    }
    int nummer = 0;
    nachschlagen(ibGetAnsprechData, {{QStringLiteral("NR"), Nr}}, routine, meldung,
                 [&](db::DataSet& ds) { nummer = ds.field(QStringLiteral("NUMMER")).asInteger(); });
    return nummer;
}

void T_dataGlobal::_GetAdressData(int Nummer, QString& Name, QString& Suchname, QString& EMail)
{
    // Fills the three texts in one query. The short forms below call it and keep one of them, so
    // an unknown address gives an empty text in each.
    texteNachschlagen(ibGetAdressData, {{QStringLiteral("NUMMER"), Nummer}}, QStringLiteral("_dataGlobal._GetAdressData"),
                      QStringLiteral("Fehler beim Ermitteln der Adressdaten"),
                      {{QStringLiteral("NAME"), &Name}, {QStringLiteral("SUCHNAME"), &Suchname}, {QStringLiteral("EMAIL"), &EMail}});
}

void T_dataGlobal::_GetAdressName(int Nummer, QString& Text)
{
    QString suchname, email;
    _GetAdressData(Nummer, Text, suchname, email);
}

void T_dataGlobal::_GetAdressSuchname(int Nummer, QString& Text)
{
    QString name, email;
    _GetAdressData(Nummer, name, Text, email);
}

void T_dataGlobal::_GetAdressEMail(int Nummer, QString& Text)
{
    QString name, suchname;
    _GetAdressData(Nummer, name, suchname, Text);
}

void T_dataGlobal::_GetVertData(int Nummer, QString& Name, QString& Bezeich, QString& EMail)
{
    // The same pattern for the VERTFIRM table: texts are empty if the number is unknown.
    texteNachschlagen(ibGetVertData, {{QStringLiteral("NUMMER"), Nummer}}, QStringLiteral("_dataGlobal._GetVertData"),
                      QStringLiteral("Fehler beim Ermitteln der Vertretungsdaten"),
                      {{QStringLiteral("NAME"), &Name}, {QStringLiteral("BEZEICH"), &Bezeich}, {QStringLiteral("EMAIL"), &EMail}});
}

void T_dataGlobal::_GetVertName(int Nummer, QString& Name)
{
    QString bezeich, email;
    _GetVertData(Nummer, Name, bezeich, email);
}

void T_dataGlobal::_GetArtikelData(int Nummer, QString& ArtikelNr, QString& Bezeich, double& Preis)
{
    ArtikelNr.clear();
    Bezeich.clear();
    // -1 stands for "no article found" and so stays apart from an article whose price is 0.
    Preis = -1.0;
    nachschlagen(ibGetArtikelData, {{QStringLiteral("NUMMER"), Nummer}}, QStringLiteral("_dataGlobal._GetArtikelData"),
                 QStringLiteral("Fehler beim Ermitteln der Artikeldaten"), [&](db::DataSet& ds) {
                     ArtikelNr = ds.field(QStringLiteral("ARTIKELNR")).asString();
                     Bezeich = ds.field(QStringLiteral("BEZEICH")).asString();
                     Preis = ds.field(QStringLiteral("PREIS")).asDouble();
                 });
}

void T_dataGlobal::_GetArtikelBez(int Nummer, QString& Bezeich)
{
    QString artikelNr;
    // A throw-away value; the price is read with the rest but not passed on.
    double preis = -1.0;
    _GetArtikelData(Nummer, artikelNr, Bezeich, preis);
}

void T_dataGlobal::_GetArtikelGruppeBez(int Nummer, QString& Bezeich)
{
    // The final true leaves the data set open on the group found. The next call closes it before
    // it sets the new number.
    texteNachschlagen(ibGetArtGruppeBez, {{QStringLiteral("NUMMER"), Nummer}}, QStringLiteral("_dataGlobal._GetArtikelGruppeBez"),
                      QStringLiteral("Fehler beim Ermitteln der Bezeichnung der Artikelgruppe"),
                      {{QStringLiteral("BEZEICH"), &Bezeich}}, true);
}

bool T_dataGlobal::_User_Vorhanden(const QString& Name) const
{
    // Without a main window or its guard no user can be known, so the answer is false. The
    // comparison ignores case: "ADMIN" finds "Admin".
    if (!FHaupt || !FHaupt->AppGuard)
        return false;
    return FHaupt->AppGuard->Users().GetLoginNames().contains(Name, Qt::CaseInsensitive);
}

// ---------------------------------------------------------------- text helpers

bool T_dataGlobal::_EMail_Gueltig(const QString& Adresse)
{
    // A coarse check: both signs must occur somewhere in the text, without regard to their order.
    // It sorts out empty fields and plain names, not mistyped addresses.
    return !Adresse.trimmed().isEmpty() && Adresse.contains(QLatin1Char('@')) && Adresse.contains(QLatin1Char('.'));
}

// The first address has precedence and the second is the fallback. The text is returned as
// entered, blanks at the ends included; an empty result means that neither passed.
QString T_dataGlobal::_Gueltige_EMail(const QString& EMail1, const QString& EMail2)
{
    if (_EMail_Gueltig(EMail1))
        return EMail1;
    if (_EMail_Gueltig(EMail2))
        return EMail2;
    return QString();
}

QString T_dataGlobal::_Wochentag_Kurz(const QDate& Datum)
{
    // The day zero of stored dates (30.12.1899) stands for "no date" as well.
    if (!Datum.isValid() || Datum == QDate(1899, 12, 30))
        return QString();
    static const char* const tage[] = {"Mo", "Di", "Mi", "Do", "Fr", "Sa", "So"};
    // Qt counts the days from 1 for Monday to 7 for Sunday, the array from 0. Sunday thus gives
    // index 6, "So". An invalid date would give day 0 and index -1, which the check above rules
    // out.
    return QString::fromLatin1(tage[Datum.dayOfWeek() - 1]);
}

int T_dataGlobal::_AnzahlDatensaetze(const db::DataSet* DataSet)
{
    // The rows are buffered: counting them needs no walk that would move
    // the current record or post a pending edit.
    return DataSet && DataSet->isActive() ? DataSet->recordCount() : 0;
}

int T_dataGlobal::_IBSQL_RecordCount(db::Query& Statement)
{
    return static_cast<int>(Statement.recordCount());
}

// Turns double quotes into single ones, so that NAME = "X" becomes NAME = 'X'. Quoted identifiers
// would be changed as well, so the text must not contain them.
QString T_dataGlobal::_Chr39(const QString& SQL)
{
    QString text = SQL;
    return text.replace(QLatin1Char('"'), QLatin1Char('\''));
}

QString T_dataGlobal::_GrossBuchstaben(const QString& Text)
{
    QString text = Text;
    for (QChar& c : text) {
        // Only a to z and the three umlauts change; other letters stay, so "Größe" becomes
        // "GRÖßE". QString::toUpper() would turn ß into SS and lengthen the text, while here the
        // length stays the same.
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - (u'a' - u'A'));
        else if (c == u'ö')
            c = u'Ö';
        else if (c == u'ä')
            c = u'Ä';
        else if (c == u'ü')
            c = u'Ü';
    }
    return text;
}

QString T_dataGlobal::_Delete_CRLF(const QString& Text)
{
    QString text = Text;
    // Line feeds go first, so a CR LF pair leaves one blank: "A\r\nB" becomes "A B". A lone line
    // feed disappears without a blank, and "A\nB" becomes "AB".
    text.remove(QLatin1Char('\n'));
    return text.replace(QLatin1Char('\r'), QLatin1Char(' '));
}

// Splits at CR, LF or the pair CR LF and returns the number of lines. "a\r\n\nb\n" gives "a", an
// empty line and "b", so 3; a break at the very end adds no further line.
int T_dataGlobal::_Blob_to_TStrings(const QString& Text, QStringList& Liste)
{
    Liste.clear();
    qsizetype anfang = 0;
    for (qsizetype i = 0; i < Text.size(); ++i) {
        const QChar c = Text.at(i);
        if (c != u'\r' && c != u'\n')
            continue;
        Liste.append(Text.mid(anfang, i - anfang));
        // Skips the second half of a CR LF pair, which would otherwise count as an empty line.
        if (c == u'\r' && i + 1 < Text.size() && Text.at(i + 1) == u'\n')
            ++i;
        anfang = i + 1;
    }
    // Adds the last line if the text does not end with a break. An empty text gives an empty list
    // and 0.
    if (anfang < Text.size())
        Liste.append(Text.mid(anfang));
    return static_cast<int>(Liste.size());
}

int T_dataGlobal::_Blob_to_TStrings(const db::Field& Feld, QStringList& Liste)
{
    // Cleared before the field is read, because reading may throw; the caller then gets an empty
    // list to go with the 0.
    Liste.clear();
    try {
        return _Blob_to_TStrings(Feld.asString(), Liste);
    } catch (const std::exception& e) {
        _Fehler_Anzeigen(QStringLiteral("_Blob_to_TStrings"), QStringLiteral("Fehler beim Umsetzen von Blob nach TStrings!"), QString(),
                         &e);
        return 0;
    }
}

// Assigns the blob columns their own content again on the current record. Posting is left to the
// caller, and a record without blob columns is not put into edit state.
void T_dataGlobal::_BlobFelder_Neu_Zuweisen(db::DataSet* DataSet)
{
    if (!DataSet)
        return;
    for (int i = 0; i < DataSet->fieldCount(); ++i) {
        if (!DataSet->column(i).isBlob())
            continue;
        // The value is fetched before edit(), so that the assignment does not depend on what
        // switching to edit state does to the record.
        const QVariant wert = DataSet->value(i);
        DataSet->edit();
        DataSet->setValue(i, wert);
    }
}

// ---------------------------------------------------------------- files and mail

namespace {

// The message for a failed opening, by the shell's error number.
void oeffnenFehlerMelden(int nummer)
{
    QString text;
    switch (nummer) {
    case 2:
        text = QStringLiteral("Datei wurde nicht gefunden ! (Pfad,Datei)");
        break;
    case 3:
        text = QStringLiteral("Datei-Pfad wurde nicht gefunden !");
        break;
    case 27:
        text = QStringLiteral("Dateiverknüpfung falsch !");
        break;
    default:
        text = QStringLiteral("Datei konnte nicht geöffnet werden !");
        break;
    }
    prompts().message(PromptKind::Plain, text);
}

} // namespace

void T_dataGlobal::_Datei_Oeffnen(const QString& Datei)
{
    const QFileInfo info(Datei);
    // The folder is checked before the file: if it is missing, the file is missing too, and the
    // message about the path is the more exact one.
    if (!info.absoluteDir().exists()) {
        oeffnenFehlerMelden(3);
        return;
    }
    if (!info.exists()) {
        oeffnenFehlerMelden(2);
        return;
    }
    // The name comes from data: documents are opened, programs never run.
    if (istAusfuehrbareDatei(info.absoluteFilePath())) {
        prompts().message(PromptKind::Plain,
                          QStringLiteral("Datei konnte nicht geöffnet werden !") + kCrLf + _ProgrammVerweigertText());
        return;
    }
    // The shell gets the absolute path, the same one that was checked above. It reports only
    // success or failure, and with file and folder known to exist, a failure is put down to the
    // file association.
    if (!shell().oeffnen(QUrl::fromLocalFile(info.absoluteFilePath())))
        oeffnenFehlerMelden(shellfehler::KeineVerknuepfung);
}

bool T_dataGlobal::_EmailSenden(const QString& Empfaenger, const QString& Betreff, const QString& Nachricht, const QString& Anhang,
                                bool SofortSenden, int* Ergebnis)
{
    // Preset to failure, so that an exception before or during sending leaves a definite result.
    // Ergebnis may be null if the caller does not need it.
    if (Ergebnis)
        *Ergebnis = mailcode::Fehler;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    bool gesendet = false;
    try {
        TMAPIMail mail(this);
        mail.Recipients = QStringList{Empfaenger};
        mail.Subject = Betreff;
        mail.Body = Nachricht;
        if (!Anhang.trimmed().isEmpty()) {
            // A missing attachment, or a folder in its place, does not stop the mail: the user is
            // warned and it goes on without the file.
            if (QFileInfo(Anhang).isFile())
                mail.Attachments.append(Anhang);
            else
                prompts().message(PromptKind::Warning, QStringLiteral("Die Datei ") + Anhang + kCrLf
                                                           + QStringLiteral("konnte nicht an das E-Mail angehängt werden!"));
        }
        // Unless the mail is to go out at once, the user gets it to edit first.
        mail.EditDialog = !SofortSenden;
        gesendet = mail.Send();
        if (Ergebnis)
            *Ergebnis = mail.Ergebnis();
    } catch (const std::exception& e) {
        _Fehler_Anzeigen(QStringLiteral("_EmailSenden"), QStringLiteral("Fehler beim Erstellen des E-Mails!"), QString(), &e);
    }
    // Stands after the try block so that it runs on success and after a caught error alike;
    // otherwise the wait cursor would stay on.
    QApplication::restoreOverrideCursor();
    return gesendet;
}

// Binds a data set to the main connection and transaction if it has no connection yet. One that
// has a connection keeps it, along with its transaction. Before the main window exists nothing
// happens, and a later call can still do the binding.
void T_dataGlobal::_DataSet_Datenbank_Setzen(db::DataSet* DataSet)
{
    if (!DataSet || DataSet->connection() || !FHaupt)
        return;
    DataSet->setConnection(FHaupt->IBZelvaris);
    DataSet->setTransaction(FHaupt->IBTransaction1);
}

// The same for a plain statement, under the same conditions.
void T_dataGlobal::_DataSet_Datenbank_Setzen(db::Query* Statement)
{
    if (!Statement || Statement->connection() || !FHaupt)
        return;
    Statement->setConnection(FHaupt->IBZelvaris);
    Statement->setTransaction(FHaupt->IBTransaction1);
}

} // namespace zv

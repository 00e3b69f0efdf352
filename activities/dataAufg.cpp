#include "activities/dataAufg.h"

#include "activities/AufgabeDetail.h"
#include "activities/OutlookTransfer.h"
#include "activities/dataOleOffice.h"
#include "components/Bildlisten.h"
#include "components/Uhr.h"
#include "core/ApplicationGuard.h"
#include "core/DB.h"
#include "core/Haupt.h"
#include "core/dataGlobal.h"
#include "database/Connection.h"
#include "database/DataSet.h"
#include "database/Query.h"
#include "database/Transaction.h"
#include "platform/Prompt.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QColor>
#include <QFont>
#include <QLocale>
#include <QPalette>
#include <QTextDocument>
#include <QTextDocumentFragment>

#include <stdexcept>

namespace zv {

namespace {

const QString kAufgabeSql = QStringLiteral("select * from AUFGABEN where NUMMER = :Nummer");

// An open task of the recipient, other than the one being edited and not a
// follow-up, whose period meets [start, end].
const QString kUeberschneidungSql = QStringLiteral(
    "select first 1 A.NUMMER from AUFGABEN A "
    "where A.NUMMER <> :ALTTERMINNR and A.ERLEDIGT = 'N' and A.EMPFAENGER = :EMPFAENGER "
    "and A.ART is distinct from 'Wiedervorlage' "
    "and ((:START <= A.TERMIN and :ENDE >= A.TERMIN) "
    "or (:START >= A.TERMIN and :START < A.TERMIN + coalesce(A.DAUER, 0) / 24) "
    "or (:START <= A.TERMIN and :ENDE >= A.TERMIN + coalesce(A.DAUER, 0) / 24)) "
    "order by A.TERMIN, A.NUMMER");

// The counters of AUFGABEN_GETSUMMEN, and the user's open tasks stored
// without a date counted as due as well: they come before every limit. The
// procedure of a database counts dated tasks only, so a database made before
// this is counted the same.
const QString kSummenSql = QStringLiteral(
    "select S.IANZGESAMT, S.IANZNEU, S.IANZUNERLEDIGT + O.ANZAHL as IANZUNERLEDIGT, S.IANZERINNERN + O.ERINNERN as IANZERINNERN "
    "from AUFGABEN_GETSUMMEN(:CUSERNAME, :DBISDATUMZEITUNERLEDIGT, :DBISDATUMZEITERINNERN) S "
    "cross join (select count(*) as ANZAHL, count(case when A.ERINNERN = 'J' then 1 end) as ERINNERN from AUFGABEN A "
    "where A.EMPFAENGER = cast(:CUSERNAME as varchar(40)) and A.ERLEDIGT = 'N' and A.TERMIN is null) O");

// The periods in which a user deputises for someone else.
const QString kVertretenSql = QStringLiteral(
    "select USERNAME, VONDATUM, BISDATUM from USERVERTRETUNG where VERTRETERNAME = :VERTRETER and NUMMER > 0 "
    "and USERNAME is distinct from VERTRETERNAME order by USERNAME, VONDATUM");

} // namespace

QStringList LoginNamen()
{
    QStringList namen;
    if (FHaupt && FHaupt->AppGuard)
        for (const QString& n : FHaupt->AppGuard->Users().GetLoginNames())
            if (!n.isEmpty())
                namen.append(n);
    return namen;
}

QList<int> markierteNummern(const QAbstractItemView* Grid, db::DataSet* DataSet)
{
    QList<int> nummern;
    if (!Grid || !Grid->selectionModel() || !DataSet)
        return nummern;
    const int feld = DataSet->fieldIndex(QStringLiteral("NUMMER"));
    for (int zeile : markierteZeilen(Grid))
        nummern.append(DataSet->valueAt(zeile, feld).toInt());
    return nummern;
}

// ---------------------------------------------------------------- code lists

const TKzListe& BetreffKzListe(TBetreffListe welche)
{
    static const TKzListe gemeinsam = {{"Auftrag", 1},  {"Angebot", 2},      {"Bestellung", 3}, {"Anfrage", 4},
                                       {"Rechnung", 5}, {"Lieferschein", 6}, {"allgemein", 7}};
    static const TKzListe editor = gemeinsam
        + TKzListe{{"Temin", 8}, {"Auftragsbestätigung", 9}, {"Artikel", 10}, {"Lieferstopp", 11}};
    static const TKzListe aufgaben = gemeinsam + TKzListe{{"Temin", 8}, {"Fertigungsauftrag", 9}, {"Artikel", 10}};
    static const TKzListe filter = gemeinsam + TKzListe{{"Termin", 8}, {"Fertigungsauftrag", 9}, {"Artikel", 10}};
    static const TKzListe vorgaenge = gemeinsam + TKzListe{{"Temin", 8}, {"Artikel", 10}};
    switch (welche) {
    case TBetreffListe::Editor:
        return editor;
    case TBetreffListe::Aufgaben:
        return aufgaben;
    case TBetreffListe::Filter:
        return filter;
    case TBetreffListe::Vorgaenge:
        break;
    }
    return vorgaenge;
}

const TKzListe& AufgabeKzListe()
{
    static const TKzListe liste = {{"Erinnerung", 1}, {"nachfragen", 2}, {"bearbeiten", 3}, {"prüfen", 4},
                                   {"überwachen", 5}, {"sonstiges", 6},  {"Rücksprache", 7}};
    return liste;
}

QString KzText(const TKzListe& liste, const QVariant& code)
{
    const int n = code.toInt();
    if (code.isNull() || n <= 0)
        return {};
    for (const auto& [text, wert] : liste)
        if (wert == n)
            return text;
    return {};
}

int AufgabeArtBild(const QString& Art)
{
    if (Art == QLatin1String("Telefon"))
        return 4;
    if (Art == QLatin1String("Besuch"))
        return 5;
    if (Art == QLatin1String("Wiedervorlage"))
        return 7;
    return 6;
}

void AufgabenRechenfelder(db::DataSet* DataSet, TBetreffListe Betreff)
{
    for (const char* f : {"berTyp", "berArtIdx", "berAktionReaktion", "berTag", "berBetreff_Kz", "berAufgabe_Kz"})
        DataSet->addCalculatedField(QString::fromLatin1(f));
    DataSet->setCalcFields([Betreff](db::DataSet& ds) {
        const QVariant ereignis = ds.value(QStringLiteral("VONEREIGNISNR"));
        ds.setValue(QStringLiteral("berTyp"), ereignis.toInt() <= 0 ? QStringLiteral("M") : QStringLiteral("A"));
        ds.setValue(QStringLiteral("berArtIdx"), AufgabeArtBild(ds.value(QStringLiteral("ART")).toString()));
        QString ar;
        if (ds.value(QStringLiteral("REAKTIONNR")).toInt() > 0)
            ar = QStringLiteral("R");
        else if (ds.value(QStringLiteral("AKTIONNR")).toInt() > 0)
            ar = QStringLiteral("A");
        ds.setValue(QStringLiteral("berAktionReaktion"), ar);
        ds.setValue(QStringLiteral("berTag"), T_dataGlobal::_Wochentag_Kurz(ds.value(QStringLiteral("TERMIN")).toDate()));
        ds.setValue(QStringLiteral("berBetreff_Kz"), KzText(BetreffKzListe(Betreff), ds.value(QStringLiteral("BETREFF_KZ"))));
        ds.setValue(QStringLiteral("berAufgabe_Kz"), KzText(AufgabeKzListe(), ds.value(QStringLiteral("AUFGABE_KZ"))));
    });
}

QVariant TAufgabenModell::data(const QModelIndex& index, int role) const
{
    const int spalte = index.column();
    const auto ist = [&](const char* name) { return feldIst(spalte, QLatin1String(name)); };
    db::DataSet* ds = dataSet();
    const auto wert = [&](const char* name) {
        const int f = ds ? ds->fieldIndex(QLatin1String(name)) : -1;
        return f < 0 ? QVariant() : ds->valueAt(index.row(), f);
    };
    switch (role) {
    case Qt::DisplayRole:
        if (ist("berArtIdx"))
            return {};
        if (ist("TERMIN")) {
            const QDateTime t = wert("TERMIN").toDateTime();
            return t.isValid() ? t.toString(QStringLiteral("dd.MM.yy hh:mm")) : TerminFehlt;
        }
        // The task text is rich text: the cell shows its words on one line.
        if (ist("AUFGABE_TEXT")) {
            const QString text = wert("AUFGABE_TEXT").toString();
            return Qt::mightBeRichText(text) ? QTextDocumentFragment::fromHtml(text).toPlainText().simplified() : text.simplified();
        }
        break;
    case Qt::DecorationRole:
        if (ist("berArtIdx"))
            return Bilder::ImageListAufgaben(wert("berArtIdx").toInt());
        break;
    case Qt::BackgroundRole:
        if (ist("TERMIN") || ist("ERINNERN") || ist("ERLEDIGT") || ist("GESEHEN"))
            return QColor(Qt::white);
        return QApplication::palette().color(QPalette::ToolTipBase);
    case Qt::ForegroundRole:
        return farbe(wert("TERMIN").toDateTime());
    case Qt::FontRole: {
        QFont f;
        const QDateTime termin = wert("TERMIN").toDateTime();
        if (wert("ERINNERN").toString() == QLatin1String("J") && (!termin.isValid() || termin <= Jetzt()))
            f.setBold(true);
        else if (wert("ERLEDIGT").toString() == QLatin1String("J"))
            f.setStrikeOut(true);
        return f;
    }
    default:
        break;
    }
    return DataSetModel::data(index, role);
}

QVariant TAufgabenModell::farbe(const QDateTime& termin)
{
    // A task without a date is overdue, as it is counted.
    if (!termin.isValid())
        return QColor(Qt::red);
    const QDate heute = Heute();
    if (termin >= QDateTime(heute.addDays(1), QTime(0, 0)))
        return QColor(Qt::blue);
    if (termin < QDateTime(heute.addDays(-1), QTime(23, 59, 59)))
        return QColor(Qt::red);
    return {};
}

// ---------------------------------------------------------------- the module

T_dataAufg::T_dataAufg(QObject* parent)
    : Datenmodul(this, _dataAufg, QStringLiteral("_dataAufg"), parent)
{
    ibAufgaben = new db::DataSet(nullptr, nullptr, this);
    ibAufgaben->setObjectName(QStringLiteral("ibAufgaben"));
    ibAufgaben->setSelectSql(kAufgabeSql);
    ibAufgaben->setUpdateTable(QStringLiteral("AUFGABEN"));
    ibAufgaben->setReadOnlyColumns({QStringLiteral("NUMMER"), QStringLiteral("AKTIONNR"), QStringLiteral("REAKTIONNR"),
                                    QStringLiteral("AKTION"), QStringLiteral("OFFLINEDS")});
    ibAufgaben->setBeforePost([](db::DataSet& ds) {
        if (ds.value(QStringLiteral("GESEHEN")).toString() == QLatin1String("N")
            && ds.value(QStringLiteral("EMPFAENGER")).toString() == ds.value(QStringLiteral("ABSENDER")).toString())
            ds.setValue(QStringLiteral("GESEHEN"), QStringLiteral("J"));
    });

    ibGetAufgabeUeberschneidTermin = new db::Query(nullptr, nullptr, this);
    ibGetAufgabeUeberschneidTermin->setObjectName(QStringLiteral("ibGetAufgabeUeberschneidTermin"));
    ibGetAufgabeUeberschneidTermin->setSql(kUeberschneidungSql);
    sprcAUFGABEN_GETSUMMEN = new db::Query(nullptr, nullptr, this);
    sprcAUFGABEN_GETSUMMEN->setObjectName(QStringLiteral("sprcAUFGABEN_GETSUMMEN"));
    sprcAUFGABEN_GETSUMMEN->setSql(kSummenSql);
}

T_dataAufg::~T_dataAufg() = default;

void T_dataAufg::datenbankSetzen()
{
    T_dataGlobal::_DataSet_Datenbank_Setzen(ibAufgaben);
    T_dataGlobal::_DataSet_Datenbank_Setzen(ibGetAufgabeUeberschneidTermin);
    T_dataGlobal::_DataSet_Datenbank_Setzen(sprcAUFGABEN_GETSUMMEN);
}

QString T_dataAufg::_Login_Schreibweise(const QString& Name)
{
    for (const QString& login : LoginNamen())
        if (login.compare(Name, Qt::CaseInsensitive) == 0)
            return login;
    return Name;
}

QDateTime T_dataAufg::Sekunden_Null_Stellen(const QDateTime& Zeitpunkt)
{
    if (!Zeitpunkt.isValid()) {
        if (_dataGlobal)
            _dataGlobal->_Fehler_Anzeigen(QStringLiteral("Sekunden_Null_Stellen"),
                                          QStringLiteral("Fehler beim Null-Stellen éines Datums"), QString());
        return {};
    }
    const QTime t = Zeitpunkt.time();
    QDateTime ergebnis = Zeitpunkt;
    ergebnis.setTime(QTime(t.hour(), t.minute()));
    return ergebnis;
}

int T_dataAufg::aufgabeSpeichern(const QString& Absender, const QString& Empfaenger, int AdressNr, int VertNr,
                                 const QString& Art, int BetreffKZ, const QString& BetreffText, const QDateTime& Termin,
                                 double Dauer, int AufgabeKZ, const QString& AufgabeText, int VonEreignisNr,
                                 QString& Pruefung)
{
    Pruefung.clear();
    if (!Termin.isValid())
        Pruefung += TerminFehlt;
    if (Empfaenger.isEmpty())
        Pruefung += QStringLiteral(" Empfänger fehlt");
    else if (!_dataGlobal || !_dataGlobal->_User_Vorhanden(Empfaenger))
        Pruefung += QStringLiteral(" Empfänger ungültig");

    try {
        if (!FHaupt)
            throw std::runtime_error("Keine Datenbankverbindung.");
        datenbankSetzen();
        ibAufgaben->close();
        ibAufgaben->setParam(QStringLiteral("Nummer"), -1);
        ibAufgaben->open();
        ibAufgaben->append();
        // The logins are stored as the rights component spells them, so the
        // exact comparisons of the lists and counters find the task.
        const QString absender = _Login_Schreibweise(Absender);
        const QString empfaenger = _Login_Schreibweise(Empfaenger);
        ibAufgaben->setValue(QStringLiteral("ABSENDER"), absender);
        ibAufgaben->setValue(QStringLiteral("EMPFAENGER"), empfaenger);
        if (AdressNr > 0)
            ibAufgaben->setValue(QStringLiteral("ADRESSNR"), AdressNr);
        if (VertNr > 0)
            ibAufgaben->setValue(QStringLiteral("VERTNR"), VertNr);
        ibAufgaben->setValue(QStringLiteral("ART"), Art.isEmpty() ? QStringLiteral("Kontakt") : Art);
        ibAufgaben->setValue(QStringLiteral("BETREFF_KZ"), BetreffKZ);
        ibAufgaben->setValue(QStringLiteral("BETREFF_TEXT"), BetreffText);
        if (Termin.isValid())
            ibAufgaben->setValue(QStringLiteral("TERMIN"), Sekunden_Null_Stellen(Termin));
        ibAufgaben->setValue(QStringLiteral("AUFGABE_KZ"), AufgabeKZ);
        ibAufgaben->setValue(QStringLiteral("AUFGABE_TEXT"), AufgabeText);
        ibAufgaben->setValue(QStringLiteral("EMPFAENGERLIST"), QString());
        ibAufgaben->setValue(QStringLiteral("EMPFAENGERLIST_OK"), QStringLiteral("N"));
        ibAufgaben->setValue(QStringLiteral("GESEHEN"), QStringLiteral("N"));
        ibAufgaben->setValue(QStringLiteral("ERINNERN"), QStringLiteral("J"));
        ibAufgaben->setValue(QStringLiteral("ERLEDIGT"), QStringLiteral("N"));
        ibAufgaben->setValue(QStringLiteral("DAUER"), Dauer);
        ibAufgaben->setValue(QStringLiteral("AKTION_ID"), 0);
        if (VonEreignisNr != 0)
            ibAufgaben->setValue(QStringLiteral("VONEREIGNISNR"), VonEreignisNr);
        ibAufgaben->post();
        const int nummer = ibAufgaben->value(QStringLiteral("NUMMER")).toInt();
        FHaupt->IBTransaction1->commitRetaining();
        ibAufgaben->close();
        if (nummer <= 0)
            throw std::runtime_error("Die Datenbank hat der Aufgabe keine Nummer gegeben.");
        return nummer;
    } catch (const std::exception& e) {
        try {
            ibAufgaben->cancel();
            ibAufgaben->close();
        } catch (const std::exception&) {
        }
        if (_dataGlobal)
            _dataGlobal->_Fehler_Anzeigen(QStringLiteral("_dataAufg._Aufgabe_Neu"),
                                          QStringLiteral("Fehler beim Erstellen einer Aufgabe!"), fehlerText(e), &e);
        return 0;
    }
}

int T_dataAufg::_Aufgabe_Neu(const QString& Absender, const QString& Empfaenger, int AdressNr, int VertNr,
                             const QString& Art, int BetreffKZ, const QString& BetreffText, const QDateTime& Termin,
                             double Dauer, int AufgabeKZ, const QString& AufgabeText, int VonEreignisNr, bool Bearbeiten,
                             const QString& Titel)
{
    QString pruefung;
    const int nummer = aufgabeSpeichern(Absender, Empfaenger, AdressNr, VertNr, Art, BetreffKZ, BetreffText, Termin,
                                        Dauer, AufgabeKZ, AufgabeText, VonEreignisNr, pruefung);
    if (nummer > 0 && (!pruefung.isEmpty() || Bearbeiten))
        _Aufgabe_Bearbeiten(nummer, QString(), 0, 0, 0, 0, QDateTime(), Titel, pruefung);
    return nummer;
}

void T_dataAufg::_Aufgabe_Bearbeiten(int Nummer, const QString& Art, int AdressNr, int VertNr, int AktionNr,
                                     int ReaktionNr, const QDateTime& Termin, const QString& Titel,
                                     const QString& Hinweis)
{
    TFAufgabeDetail editor;
    if (!editor.oeffnen(Nummer))
        return;
    editor.setWindowTitle(Titel.isEmpty() ? QStringLiteral("Aufgabe/Termin") : Titel);
    if (Nummer == -1)
        editor.neuVorbelegen(Art, AdressNr, VertNr, AktionNr, ReaktionNr, Termin);
    editor.hinweisZeigen(Hinweis);
    prompts().execDialog(editor);
}

int T_dataAufg::_Aufgabe_Neu_Kopien(int Nummer, QStringList* Uebersprungen)
{
    if (Uebersprungen)
        Uebersprungen->clear();
    db::DataSet quelle(nullptr, nullptr);
    quelle.setObjectName(QStringLiteral("ibAufgabenKopie"));
    try {
        T_dataGlobal::_DataSet_Datenbank_Setzen(&quelle);
        quelle.setSelectSql(kAufgabeSql);
        quelle.setParam(QStringLiteral("Nummer"), Nummer);
        quelle.open();
        if (quelle.isEmpty())
            return 0;
        QStringList zeilen;
        T_dataGlobal::_Blob_to_TStrings(quelle.value(QStringLiteral("EMPFAENGERLIST")).toString(), zeilen);
        const auto v = [&](const char* f) { return quelle.value(QLatin1String(f)); };
        int anzahl = 0;
        for (const QString& zeile : std::as_const(zeilen)) {
            const QString name = zeile.trimmed();
            if (name.isEmpty())
                continue;
            // A line that names no login would make a task nobody sees.
            if (!_dataGlobal || !_dataGlobal->_User_Vorhanden(name)) {
                if (Uebersprungen)
                    Uebersprungen->append(name);
                continue;
            }
            QString pruefung;
            const int neu = aufgabeSpeichern(FHaupt->UserName, name, v("ADRESSNR").toInt(), v("VERTNR").toInt(),
                                             v("ART").toString(), v("BETREFF_KZ").toInt(), v("BETREFF_TEXT").toString(),
                                             v("TERMIN").toDateTime(), v("DAUER").toDouble(), v("AUFGABE_KZ").toInt(),
                                             v("AUFGABE_TEXT").toString(), v("VONEREIGNISNR").toInt(), pruefung);
            if (neu <= 0)
                throw std::runtime_error("Eine Kopie wurde nicht gespeichert.");
            ++anzahl;
        }
        return anzahl;
    } catch (const std::exception& e) {
        if (_dataGlobal)
            _dataGlobal->_Fehler_Anzeigen(QStringLiteral("_dataAufg._Aufgabe_Neu_Kopien"),
                                          QStringLiteral("Fehler beim Erstellen von Aufgaben-Kopien!"), fehlerText(e), &e);
        return 0;
    }
}

int T_dataAufg::_GetAufgabe_UeberschneidTermin(int AltTerminNr, const QString& Empfaenger, const QDateTime& Termin,
                                               double Dauer)
{
    if (!Termin.isValid())
        return -1; // a task without a date overlaps nothing
    db::Query* q = ibGetAufgabeUeberschneidTermin;
    try {
        datenbankSetzen();
        const QDateTime ende = Dauer != 0 ? Termin.addMSecs(qint64(Dauer * 3600.0 * 1000.0)) : Termin;
        q->close();
        q->setParam(QStringLiteral("ALTTERMINNR"), AltTerminNr);
        q->setParam(QStringLiteral("EMPFAENGER"), Empfaenger);
        q->setParam(QStringLiteral("START"), Termin);
        q->setParam(QStringLiteral("ENDE"), ende);
        q->exec();
        const int nummer = q->next() ? q->value(0).toInt() : -1;
        q->close();
        return nummer;
    } catch (const std::exception& e) {
        if (_dataGlobal)
            _dataGlobal->_Fehler_Anzeigen(QStringLiteral("_GetAufgabe_UeberschneidTermin"),
                                          QStringLiteral("Fehler beim Prüfen, ob sich Termin überschneidet."),
                                          fehlerText(e), &e);
        return -1;
    }
}

bool T_dataAufg::_Aufgaben_SummenLesen(const QString& User, const QDateTime& BisUnerledigt, const QDateTime& BisErinnern,
                                       int& AnzGesamt, int& AnzNeu, int& AnzUnerledigt, int& AnzErinnern)
{
    db::Query* q = sprcAUFGABEN_GETSUMMEN;
    datenbankSetzen();
    q->close();
    q->setParam(QStringLiteral("CUSERNAME"), User);
    q->setParam(QStringLiteral("DBISDATUMZEITUNERLEDIGT"), BisUnerledigt);
    q->setParam(QStringLiteral("DBISDATUMZEITERINNERN"), BisErinnern);
    q->exec();
    if (!q->next())
        throw std::runtime_error("AUFGABEN_GETSUMMEN gab nichts zurück.");
    const int gesamt = q->value(QStringLiteral("IANZGESAMT")).toInt();
    const int neu = q->value(QStringLiteral("IANZNEU")).toInt();
    const int unerledigt = q->value(QStringLiteral("IANZUNERLEDIGT")).toInt();
    const int erinnern = q->value(QStringLiteral("IANZERINNERN")).toInt();
    q->close();
    const bool geaendert = gesamt != AnzGesamt || neu != AnzNeu || unerledigt != AnzUnerledigt || erinnern != AnzErinnern;
    AnzGesamt = gesamt;
    AnzNeu = neu;
    AnzUnerledigt = unerledigt;
    AnzErinnern = erinnern;
    return geaendert;
}

bool T_dataAufg::_Aufgaben_SummenGeaendert(const QString& User, const QDateTime& BisUnerledigt,
                                           const QDateTime& BisErinnern, int& AnzGesamt, int& AnzNeu,
                                           int& AnzUnerledigt, int& AnzErinnern)
{
    try {
        return _Aufgaben_SummenLesen(User, BisUnerledigt, BisErinnern, AnzGesamt, AnzNeu, AnzUnerledigt, AnzErinnern);
    } catch (const std::exception& e) {
        if (_dataGlobal)
            _dataGlobal->_Fehler_Anzeigen(QStringLiteral("_dataAufg._Aufgaben_SummenGeaendert"),
                                          QStringLiteral("Fehler beim Ermitteln der unerledigten Aufbaben!"),
                                          fehlerText(e), &e);
        return false;
    }
}

void T_dataAufg::_Get_BetreffText(const QString& BetreffKz, QString& Text)
{
    Q_UNUSED(BetreffKz);
    Text.clear();
    Dialog_Rueckgabe.clear();
}

QString T_dataAufg::_Empfaenger_Bedingung(const QString& User, SQLInBedingung& Empfaenger)
{
    return FHaupt ? _Empfaenger_Bedingung(FHaupt->IBZelvaris, FHaupt->IBTransaction1, User, Empfaenger)
                  : _Empfaenger_Bedingung(nullptr, nullptr, User, Empfaenger);
}

QString T_dataAufg::_Empfaenger_Bedingung(db::Connection* Verbindung, db::Transaction* Transaktion, const QString& User,
                                          SQLInBedingung& Empfaenger)
{
    // The user's own tasks, and per period in which he deputises for
    // someone that user's tasks of those days (an index range each), of
    // which USER_GETVERTRETER decides where periods overlap. A deputised
    // user's history outside the periods is never read.
    Empfaenger.setzen({});
    Empfaenger.Namen.clear();
    Empfaenger.Werte.clear();
    QString text = QStringLiteral(" (A.EMPFAENGER = :EMPF_USER");
    if (Verbindung) {
        db::Query q(Verbindung, Transaktion);
        q.setSql(kVertretenSql);
        q.setParam(QStringLiteral("VERTRETER"), User);
        q.exec();
        int n = 0;
        while (q.next()) {
            const QString name = Empfaenger.Praefix + QLatin1Char('_') + QString::number(++n);
            text += QStringLiteral(" or (A.EMPFAENGER = :") + name;
            Empfaenger.Namen << name;
            Empfaenger.Werte << q.value(0);
            const QDate von = q.value(1).toDate();
            const QDate bis = q.value(2).toDate();
            if (von.isValid()) {
                text += QStringLiteral(" and A.TERMIN >= :") + name + QStringLiteral("_VON");
                Empfaenger.Namen << name + QStringLiteral("_VON");
                Empfaenger.Werte << QDateTime(von, QTime(0, 0));
            }
            if (bis.isValid()) {
                text += QStringLiteral(" and A.TERMIN < :") + name + QStringLiteral("_BIS");
                Empfaenger.Namen << name + QStringLiteral("_BIS");
                Empfaenger.Werte << QDateTime(bis.addDays(1), QTime(0, 0));
            }
            text += QStringLiteral(" and exists (select 1 from USER_GETVERTRETER(A.EMPFAENGER, A.TERMIN) G "
                                   "where G.CVERTRETER = :EMPF_USER))");
        }
    }
    Empfaenger.Text = text + QStringLiteral(") ");
    return Empfaenger.Text;
}

bool T_dataAufg::_Aufgabe_An_Outlook(const QString& Art, const QString& Absender, const QString& Empfaenger,
                                     const QString& Adresse, const QString& Vertretung, const QString& BetreffKzText,
                                     const QString& BetreffText, const QString& AufgabeKzText,
                                     const QString& AufgabeText, const QDateTime& Termin, double Dauer,
                                     const QString& Erinnern)
{
    QString betreff;
    if (!Art.isEmpty())
        betreff += Art.toUpper() + QStringLiteral(": ");
    if (!Adresse.isEmpty())
        betreff += QStringLiteral("Adresse: ") + Adresse + u' ';
    if (!Vertretung.isEmpty())
        betreff += QStringLiteral("Vertretung: ") + Vertretung + u' ';
    if (!BetreffKzText.isEmpty() || !BetreffText.isEmpty())
        betreff += QStringLiteral("Betreff: ") + BetreffKzText + u' ' + BetreffText + u' ';
    QString aufgabe;
    if (!AufgabeKzText.isEmpty() || !AufgabeText.isEmpty())
        aufgabe = QStringLiteral("Aufgabe: ") + AufgabeKzText;
    betreff += aufgabe;
    const QString ort = QStringLiteral("von ") + Absender + QStringLiteral(" für ") + Empfaenger;
    const QString text = aufgabe + QStringLiteral("\r\n") + AufgabeText;
    // The duration in hours, to the millisecond.
    const QDateTime ende = Termin.isValid() ? Termin.addMSecs(qRound64(Dauer * 3600000.0)) : QDateTime();
    if (!_dataOleOffice)
        return false;
    return _dataOleOffice->_Outlook_MakeTermin(betreff, ort, text, Termin, ende, Erinnern == QLatin1String("J"));
}

bool T_dataAufg::_Aufgaben_To_Outlook(QAbstractItemView* Grid, db::DataSet* DataSet, const QList<int>& Markiert)
{
    try {
        if (!DataSet || !DataSet->isActive() || DataSet->isEmpty())
            return false;
        TFOutlookTransfer fenster(Grid ? Grid->window() : nullptr);
        fenster.setzen(Grid, DataSet, Markiert.isEmpty() ? markierteNummern(Grid, DataSet) : Markiert);
        return prompts().execDialog(fenster) == QDialog::Accepted;
    } catch (const std::exception& e) {
        if (_dataGlobal)
            _dataGlobal->_Fehler_Anzeigen(QStringLiteral("_dataAufg._Aufgaben_To_Outlook"),
                                          QStringLiteral("Fehler bei der Übergabe an Outlook."), QString(), &e);
        return false;
    }
}

} // namespace zv

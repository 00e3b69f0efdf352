/*
 * Creates document files from templates and fills placeholders in letters and e-mails with
 * address, representative, contact, subject and user data. Table rows or structs become lists of
 * name and value pairs; inText() writes them into a QTextDocument with a leading "#", inWord()
 * hands them to the word processor without it. A blanking pass built by restPlatzhalter() then
 * clears names that got no value, so it has to follow the fills. The contact reads share the data
 * set ibAnsprech, which is rewritten on each read. _InternesDokument_Fuellen(),
 * _EMailText_Fuellen() and _Word_Brief_Fuellen() fix the order of the steps.
 */
#include "activities/dataAktRea.h"

#include "activities/Platzhalter.h"
#include "activities/dataOleOffice.h"
#include "components/Uhr.h"
#include "core/Dateiname.h"
#include "core/Haupt.h"
#include "core/Programm.h"
#include "core/dataGlobal.h"
#include "database/DataSet.h"
#include "database/Query.h"
#include "database/Transaction.h"
#include "database/ValueText.h"
#include "platform/Prompt.h"
#include "platform/Textverarbeitung.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTextDocument>

#include <stdexcept>

namespace zv {

namespace {

// Compared with Herkunft in restPlatzhalter() to choose the names to blank; a value equal to
// neither yields no address, firm or contact names.
const QString kAdresse = QStringLiteral("Adresse");
const QString kVertretung = QStringLiteral("Vertretung");
const QString kWordFehler = QStringLiteral("Fehler beim Setzen der Word-Felder.");
const QString kAnsprechFehler = QStringLiteral("Fehler beim Setzen von Word-Feldern.");

// Hourglass while a fill runs; ende() restores the cursor early, before a
// message is shown.
class Sanduhr
{
public:
    // Qt stacks override cursors, so this one call needs exactly one restore. A copy would restore
    // a second time, which is why copying is deleted.
    Sanduhr() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~Sanduhr() { ende(); }
    Sanduhr(const Sanduhr&) = delete;
    Sanduhr& operator=(const Sanduhr&) = delete;
    void ende()
    {
        // Lets ende() and the destructor both run: whichever comes first restores the cursor, the
        // other does nothing.
        if (m_aktiv)
            QApplication::restoreOverrideCursor();
        m_aktiv = false;
    }

private:
    bool m_aktiv = true;
};

// A column the select does not deliver gives an empty text instead of an error, so its placeholder
// is filled with nothing.
QString text(const db::DataSet& zeile, const QString& spalte)
{
    const int i = zeile.fieldIndex(spalte);
    return i < 0 ? QString() : zeile.value(i).toString();
}

// Names (without "#") and values of one fill, in their order.
using Werte = QList<QPair<QString, QString>>;

// The seven values of a contact person: rich text from the salutation on,
// the word processor from the name on with "Email" spelled so.
Werte sieben(const QString& praefix, const AnsprechDaten& a, bool word)
{
    // The field name follows the prefix directly: "AP" with k = 1 gives "AP1Name", with k = 10
    // "AP10Name". Neither is the start of the other, so replacing one cannot damage the other.
    if (word)
        return {{praefix + QStringLiteral("Name"), a.Name},        {praefix + QStringLiteral("Anrede"), a.Anrede},
                {praefix + QStringLiteral("Telefon"), a.Telefon},  {praefix + QStringLiteral("Fax"), a.Fax},
                {praefix + QStringLiteral("Email"), a.EMail},      {praefix + QStringLiteral("Mobil"), a.Mobil},
                {praefix + QStringLiteral("Funktion"), a.Funktion}};
    return {{praefix + QStringLiteral("Anrede"), a.Anrede},    {praefix + QStringLiteral("Name"), a.Name},
            {praefix + QStringLiteral("Telefon"), a.Telefon},  {praefix + QStringLiteral("Fax"), a.Fax},
            {praefix + QStringLiteral("EMail"), a.EMail},      {praefix + QStringLiteral("Mobil"), a.Mobil},
            {praefix + QStringLiteral("Funktion"), a.Funktion}};
}

// The address; the department only in rich text.
Werte adressWerte(const AdressDaten& a, bool word)
{
    Werte w = {{QStringLiteral("AName"), a.Name}, {QStringLiteral("ABezeichnung"), a.Bezeichnung}};
    if (!word)
        w.append({QStringLiteral("AAbteilung"), a.Abteilung});
    w += Werte{{QStringLiteral("AStrasse"), a.Strasse},   {QStringLiteral("APlz"), a.Plz},
               {QStringLiteral("AOrt"), a.Ort},           {QStringLiteral("ATelefon"), a.Telefon},
               {QStringLiteral("AFax"), a.Fax},           {QStringLiteral("AEMail"), a.EMail},
               {QStringLiteral("AInternet"), a.Internet}, {QStringLiteral("AKundenNr"), a.KundenNr}};
    return w;
}

// Needs no switch for the word processor: both outputs use the same names, the department
// included.
Werte vertretungWerte(const VertretungDaten& v)
{
    return {{QStringLiteral("VName"), v.Name},
            {QStringLiteral("VBezeichnung"), v.Bezeichnung},
            {QStringLiteral("VAbteilung"), v.Abteilung},
            {QStringLiteral("VStrasse"), v.Strasse},
            {QStringLiteral("VPlz_Ort"), v.PlzOrt},
            {QStringLiteral("VTelefon"), v.Telefon},
            {QStringLiteral("VFax"), v.Fax},
            {QStringLiteral("VEMail"), v.EMail},
            {QStringLiteral("VInternet"), v.Internet}};
}

// The contact person chosen for the document: by name, for address contacts
// also by salutation and name as the editors' contact lists show them.
bool gewaehlt(const AnsprechDaten& a, bool adresse, const QString& aspName)
{
    // Without this, an empty choice would match a contact whose name is empty and fill the
    // unnumbered placeholders from it.
    if (aspName.isEmpty())
        return false;
    if (a.Name == aspName)
        return true;
    // With ANREDE "Frau" and NAME "Weber", an address contact matches "Weber" and "Frau Weber"; a
    // representative's contact matches "Weber" only. The parts are trimmed here, while the
    // comparison above takes the name as stored.
    return adresse && a.Anrede.trimmed() + QLatin1Char(' ') + a.Name.trimmed() == aspName;
}

// Per contact person, k counting from 1: the salutation line (address
// contacts in rich text), the numbered values, the main contact's, the
// chosen contact's.
Werte ansprechWerte(const QString& praefix, bool mitForm, const QList<AnsprechDaten>& ansprech, bool adresse,
                    const QString& aspName, bool word)
{
    // One contact can be appended up to three times. With prefix "AP" and two contacts, the second
    // being both main and chosen, the list holds AP1..., AP2..., APHaupt... and AP... in that
    // order. The numbers depend purely on the order of the incoming list, so the sorting in
    // ansprechLesen() decides who becomes AP1.
    Werte w;
    int k = 0;
    for (const AnsprechDaten& a : ansprech) {
        const QString nummer = praefix + QString::number(++k);
        // The comparison is exact: a salutation other than "Herr" or "Frau", or an empty one, adds
        // no Form entry.
        if (mitForm && a.Anrede == QLatin1String("Herr"))
            w.append({nummer + QStringLiteral("Form"), QStringLiteral("Sehr geehrter")});
        else if (mitForm && a.Anrede == QLatin1String("Frau"))
            w.append({nummer + QStringLiteral("Form"), QStringLiteral("Sehr geehrte")});
        w += sieben(nummer, a, word);
        if (a.Haupt)
            w += sieben(praefix + QStringLiteral("Haupt"), a, word);
        // If several contacts match the chosen name, each one appends its values under the bare
        // prefix, in list order.
        if (gewaehlt(a, adresse, aspName))
            w += sieben(praefix, a, word);
    }
    return w;
}

QString heute()
{
    return Heute().toString(QStringLiteral("dd.MM.yyyy"));
}

// Without a main window this is empty, so "#BAnrede" is replaced by nothing rather than left
// standing.
QString userAnrede()
{
    return FHaupt ? FHaupt->UserAnrede : QString();
}

} // namespace

// The values go into the struct by position, so the order of the columns here must stay in step
// with the order of its members. A column added in one place only would shift all the values after
// it.
AdressDaten AdressDaten::ausZeile(const db::DataSet& z)
{
    return {text(z, QStringLiteral("NAME")),     text(z, QStringLiteral("BEZEICH")), text(z, QStringLiteral("ABTEILUNG")),
            text(z, QStringLiteral("STRASSE")),  text(z, QStringLiteral("PLZ")),     text(z, QStringLiteral("ORT")),
            text(z, QStringLiteral("TELEFON")),  text(z, QStringLiteral("FAX")),     text(z, QStringLiteral("EMAIL")),
            text(z, QStringLiteral("HOMEPAGE")), text(z, QStringLiteral("KUNDENNR"))};
}

VertretungDaten VertretungDaten::ausZeile(const db::DataSet& z)
{
    return {text(z, QStringLiteral("NAME")),    text(z, QStringLiteral("BEZEICH")), text(z, QStringLiteral("ABTEILUNG")),
            text(z, QStringLiteral("STRASSE")), text(z, QStringLiteral("PLZ_ORT")), text(z, QStringLiteral("TELEFON")),
            text(z, QStringLiteral("FAX")),     text(z, QStringLiteral("EMAIL")),   text(z, QStringLiteral("HOMEPAGE"))};
}

// The date goes through db::displayText() instead of the plain conversion used for the other
// columns; a missing DATUM column gives an empty text.
VorgangDaten VorgangDaten::ausZeile(const db::DataSet& z)
{
    const int datum = z.fieldIndex(QStringLiteral("DATUM"));
    return {datum < 0 ? QString() : db::displayText(z.value(datum)), text(z, QStringLiteral("THEMA"))};
}

T_dataAktRea::T_dataAktRea(QObject* parent)
    : Datenmodul(this, _dataAktRea, QStringLiteral("_dataAktRea"), parent)
{
    // Bound to the main connection at first use: the main window does not exist
    // yet.
    auto menge = [this](const QString& name, const QString& sql) {
        // The module is passed as the parent and so owns the data sets; nothing here deletes them.
        auto* ds = new db::DataSet(nullptr, nullptr, this);
        ds->setObjectName(name);
        ds->setSelectSql(sql);
        return ds;
    };
    // Starts without SQL because ansprechLesen() writes the statement anew on each call, with a
    // changing filter column and order.
    ibAnsprech = menge(QStringLiteral("ibAnsprech"), QString());
    ibAdress = menge(QStringLiteral("ibAdress"),
                     QStringLiteral("select NUMMER, NAME, BEZEICH, ABTEILUNG, STRASSE, PLZ, "
                                    "ORT, TELEFON, FAX, EMAIL, "
                                    "HOMEPAGE, KUNDENNR from ADRESS where NUMMER = :NUMMER"));
    ibVertFirm = menge(QStringLiteral("ibVertFirm"),
                       QStringLiteral("select NUMMER, NAME, BEZEICH, ABTEILUNG, STRASSE, PLZ_ORT, "
                                      "TELEFON, FAX, EMAIL, "
                                      "HOMEPAGE, BEMERKUNG from VERTFIRM where NUMMER = :NUMMER"));
}

// --- Document files
// ------------------------------------------------------------

bool T_dataAktRea::_Erzeuge_Datei_aus_Vorlage(const QString& Vorlage, const QString& Ziel, bool Rueckfrage)
{
    // isFile() also refuses a folder. The check comes before the overwrite question, so nobody is
    // asked about a target that could not be produced anyway.
    if (!QFileInfo(Vorlage).isFile()) {
        prompts().message(PromptKind::Error,
                          QStringLiteral("Die Vorlagendatei") + kCrLf + Vorlage + kCrLf + QStringLiteral("existiert nicht!"));
        return false;
    }
    // With Rueckfrage false an existing target is replaced without a question.
    if (Rueckfrage && QFileInfo::exists(Ziel)) {
        const PromptButton antwort
            = prompts().message(PromptKind::Warning,
                                QStringLiteral("Die Datei ") + kCrLf + Ziel + kCrLf + QStringLiteral("existiert bereits!") + kCrLf
                                    + QStringLiteral("Soll sie überschrieben werden?"),
                                PromptButton::Yes | PromptButton::No);
        // Anything but an explicit Yes ends the call with false; the existing file stays as it is
        // and no further message follows.
        if (antwort != PromptButton::Yes)
            return false;
    }
    try {
        // File errors are thrown as exceptions so that opening, reading, writing and committing
        // share the one report in the handler below.
        QFile quelle(Vorlage);
        if (!quelle.open(QIODevice::ReadOnly))
            throw std::runtime_error(quelle.errorString().toStdString());
        // Written beside the target and renamed over it when complete.
        QSaveFile ziel(Ziel);
        // If an exception leaves this block before commit(), QSaveFile discards its temporary file
        // and a target that existed before keeps its contents.
        if (!ziel.open(QIODevice::WriteOnly))
            throw std::runtime_error(ziel.errorString().toStdString());
        // Copies in blocks of at most 65536 bytes, so large templates are never held in memory
        // whole. A template of 150000 bytes goes over as 65536, 65536 and 18928 bytes.
        while (!quelle.atEnd()) {
            const QByteArray block = quelle.read(1 << 16);
            // read() returns an empty block on an error as well, so only error() tells a failed
            // read from the end of the file.
            if (block.isEmpty() && quelle.error() != QFileDevice::NoError)
                throw std::runtime_error(quelle.errorString().toStdString());
            if (ziel.write(block) != block.size())
                throw std::runtime_error(ziel.errorString().toStdString());
        }
        // Only here does the target appear under its own name. Errors while flushing or renaming
        // also surface here, so success may not be reported earlier.
        if (!ziel.commit())
            throw std::runtime_error(ziel.errorString().toStdString());
        return true;
    } catch (const std::exception& e) {
        // Without _dataGlobal there is no message, and the return value is the only sign of the
        // failure.
        if (_dataGlobal)
            _dataGlobal->_Fehler_Anzeigen(QStringLiteral("_Erzeuge_Datei_aus_Vorlage"),
                                          QStringLiteral("Fehler beim Erstellen von Datei"),
                                          QStringLiteral("Dateiname: ") + Vorlage, &e);
        return false;
    }
}

// Joins folders and names for the overload above, which does the copying. Both names are trimmed
// first, and the trimmed forms are the ones checked and used.
bool T_dataAktRea::_Erzeuge_Datei_aus_Vorlage(const QString& VorlagenOrdner, const QString& VorlagenName,
                                              const QString& ZielOrdner, const QString& ZielName, bool Rueckfrage)
{
    const QString vorlage = VorlagenName.trimmed();
    const QString ziel = ZielName.trimmed();
    for (const QString& name : {vorlage, ziel}) {
        // QDir::filePath() returns an absolute name unchanged and keeps ".." parts, so a name that
        // is not a bare file name could lead out of its folder. The template name is checked
        // first; if both are refused, only that one is reported.
        if (!istBlosserDateiname(name)) {
            prompts().message(PromptKind::Error, dateinameVerweigertText(name));
            return false;
        }
    }
    return _Erzeuge_Datei_aus_Vorlage(QDir(VorlagenOrdner).filePath(vorlage), QDir(ZielOrdner).filePath(ziel), Rueckfrage);
}

QString T_dataAktRea::_Dateiname_Eindeutig(const QString& Dateiname)
{
    // Cuts at the first dot, not the last: "Brief.v2.docx" gets the stamp between "Brief" and
    // ".v2.docx". A blank name or one without a dot comes back unchanged.
    const qsizetype punkt = Dateiname.indexOf(QLatin1Char('.'));
    if (Dateiname.trimmed().isEmpty() || punkt < 0)
        return Dateiname;
    // The login name becomes part of a file name: nothing in it may name a
    // folder.
    const QString user = dateinamenTeilBereinigen(FHaupt ? FHaupt->UserName : QString());
    // For user "meier" at 14:05, "Brief.docx" becomes "Brief_", the date as six digits, then
    // "_1405_meier.docx". The stamp goes down to the minute.
    return Dateiname.left(punkt) + QLatin1Char('_') + Jetzt().toString(QStringLiteral("ddMMyy_hhmm")) + QLatin1Char('_') + user
        + Dateiname.mid(punkt);
}

// --- Rich text
// -------------------------------------------------------------------

void T_dataAktRea::_Rautefeld_Ersetzen(QTextDocument* Editor, const QString& Platzhalter, const QString& Wert)
{
    platzhalterErsetzen(Editor, Platzhalter, Wert);
}

// A null Adresse skips only the address values; date and user salutation are filled in either
// case.
void T_dataAktRea::_Adresse_Vertretung_in_Text(QTextDocument* Editor, const AdressDaten* Adresse)
{
    if (Adresse)
        inText(Editor, adressWerte(*Adresse, false));
    _Rautefeld_Ersetzen(Editor, QStringLiteral("#Datum"), heute());
    _Rautefeld_Ersetzen(Editor, QStringLiteral("#BAnrede"), userAnrede());
}

// When _Adresse_Vertretung_in_Text() has already run on the same text, "#Datum" is replaced there,
// and the second replacement finds nothing left to do.
void T_dataAktRea::_Vertretung_in_Text(QTextDocument* Editor, const VertretungDaten* Vertretung)
{
    if (Vertretung)
        inText(Editor, vertretungWerte(*Vertretung));
    _Rautefeld_Ersetzen(Editor, QStringLiteral("#Datum"), heute());
}

// Returns copies of the rows, so ibAnsprech is closed again before any placeholder is touched.
// Database errors are not caught here; the callers catch and report them.
QList<AnsprechDaten> T_dataAktRea::ansprechLesen(const QString& Spalte, int Nummer, bool nachNummer)
{
    // The column name is joined into the SQL text, so only these two fixed names can get there;
    // anything other than "VERTNR" falls back to "ADRESSNR". The number itself goes in as a
    // parameter.
    const QString spalte = Spalte == QLatin1String("VERTNR") ? QStringLiteral("VERTNR") : QStringLiteral("ADRESSNR");
    // Equal names keep the order they were entered in.
    const QString ordnung = nachNummer ? QStringLiteral("NUMMER") : QStringLiteral("NAME, NUMMER");
    T_dataGlobal::_DataSet_Datenbank_Setzen(ibAnsprech);
    ibAnsprech->close();
    // ibAnsprech has to be closed before its statement is changed, and the new statement must be
    // in place before NR is set.
    ibAnsprech->setSelectSql(QStringLiteral("select NUMMER, ADRESSNR, NAME, VERTNR, EMAIL, FUNKTION, "
                                            "TELEFON, FAX, ANREDE, "
                                            "MOBILTEL, ASPANSCHR from ANSPRECH where ")
                             + spalte + QStringLiteral(" = :NR order by ") + ordnung);
    ibAnsprech->setParam(QStringLiteral("NR"), Nummer);
    ibAnsprech->open();
    QList<AnsprechDaten> liste;
    for (ibAnsprech->first(); !ibAnsprech->eof(); ibAnsprech->next()) {
        const db::DataSet& z = *ibAnsprech;
        // ASPANSCHR "J" marks a main contact; any other value, null included, does not. Nothing
        // here limits the mark to one row, so several contacts can carry it.
        liste.append({text(z, QStringLiteral("ANREDE")), text(z, QStringLiteral("NAME")), text(z, QStringLiteral("TELEFON")),
                      text(z, QStringLiteral("FAX")), text(z, QStringLiteral("EMAIL")), text(z, QStringLiteral("MOBILTEL")),
                      text(z, QStringLiteral("FUNKTION")), text(z, QStringLiteral("ASPANSCHR")) == QLatin1String("J")});
    }
    ibAnsprech->close();
    return liste;
}

// Adds the "#" here, which lets the same lists serve the word processor, where names go without
// it. The pairs are applied in list order.
void T_dataAktRea::inText(QTextDocument* Editor, const QList<QPair<QString, QString>>& Werte)
{
    for (const auto& [name, wert] : Werte)
        _Rautefeld_Ersetzen(Editor, QLatin1Char('#') + name, wert);
}

// Contacts come in name order, so "#AP1Name" is the alphabetically first. The whole list is read
// before the first replacement, so a failed read leaves the text untouched.
void T_dataAktRea::_Adresse_Ansprech_in_Text(QTextDocument* Editor, int AdressNr, const QString& AspName)
{
    try {
        inText(Editor,
               ansprechWerte(QStringLiteral("AP"), true, ansprechLesen(QStringLiteral("ADRESSNR"), AdressNr, false), true,
                             AspName, false));
    } catch (const std::exception& e) {
        if (_dataGlobal)
            _dataGlobal->_DBFehler_Anzeigen(ibAnsprech, QStringLiteral("_Adresse_Ansprech_in_Text"), kAnsprechFehler, QString(),
                                            &e);
    }
}

// Works like the address version, but passes false for the salutation line, so no "#VP1Form" is
// filled, and false to gewaehlt(), so the chosen contact is matched by name alone.
bool T_dataAktRea::_Vertretung_Ansprech_in_Text(QTextDocument* Editor, int VertNr, const QString& AspName)
{
    try {
        inText(Editor,
               ansprechWerte(QStringLiteral("VP"), false, ansprechLesen(QStringLiteral("VERTNR"), VertNr, false), false, AspName,
                             false));
        return true;
    } catch (const std::exception& e) {
        if (_dataGlobal)
            _dataGlobal->_DBFehler_Anzeigen(ibAnsprech, QStringLiteral("_Vertretung_Ansprech_in_Text"), kAnsprechFehler,
                                            QString(), &e);
        return false;
    }
}

void T_dataAktRea::_Vorgang_in_Text(QTextDocument* Editor, const VorgangDaten& Vorgang)
{
    _Rautefeld_Ersetzen(Editor, QStringLiteral("#VDatum"), Vorgang.Datum);
    _Rautefeld_Ersetzen(Editor, QStringLiteral("#VThema"), Vorgang.Thema);
}

void T_dataAktRea::_User_in_Text(QTextDocument* Editor)
{
    if (!FHaupt || !_dataGlobal)
        return;
    // A failure leaves the #U placeholders as they are, without a message.
    try {
        db::Transaction transaktion(FHaupt->IBZelvaris);
        _dataGlobal->_Transaktion_Steuern(&transaktion, 0);
        {
            // The inner block ends the query's lifetime before the transaction is passed on below,
            // so no query still refers to it at that point.
            db::Query q(FHaupt->IBZelvaris, &transaktion);
            q.setSql(QStringLiteral("select NAME, USERNAME, USERTELEFON, USERFAX, "
                                    "USEREMAIL, USER_SIGNATUR from USERDATEN "
                                    "where USERNAME = :cUserName"));
            q.setParam(QStringLiteral("cUserName"), FHaupt->UserName);
            q.exec();
            // Each row found fills its own number: the first "#U1Name", "#U1UserName" and so on, a
            // second "#U2Name". No row means no replacement.
            for (int n = 1; q.next(); ++n) {
                const QString u = QStringLiteral("#U") + QString::number(n);
                _Rautefeld_Ersetzen(Editor, u + QStringLiteral("Name"), q.value(0).toString());
                _Rautefeld_Ersetzen(Editor, u + QStringLiteral("UserName"), q.value(1).toString());
                _Rautefeld_Ersetzen(Editor, u + QStringLiteral("Telefon"), q.value(2).toString());
                _Rautefeld_Ersetzen(Editor, u + QStringLiteral("Fax"), q.value(3).toString());
                _Rautefeld_Ersetzen(Editor, u + QStringLiteral("EMail"), q.value(4).toString());
                // The signature is stored as rich text; its text goes in, not its
                // markup.
                _Rautefeld_Ersetzen(Editor, u + QStringLiteral("Signatur"), memoAlsText(q.value(5).toString()));
            }
            q.close();
        }
        _dataGlobal->_Transaktion_Steuern(&transaktion, 1);
    } catch (const std::exception&) { }
}

// Lists the names to blank, in the spelling of the chosen output. For "Adresse" these are 10
// address names plus 84 contact names: 7 without a number, 7 for the main contact and 7 for each
// of ten numbers. "Vertretung" has 9 plus 84. VorgangLeeren adds three more, whatever Herkunft is.
QStringList T_dataAktRea::restPlatzhalter(const QString& Herkunft, bool Word, bool VorgangLeeren)
{
    const QString raute = Word ? QString() : QStringLiteral("#");
    const QString email = Word ? QStringLiteral("Email") : QStringLiteral("EMail");
    auto sieben = [&](const QString& praefix) {
        QStringList namen;
        // The empty entry stands for the e-mail field, whose spelling depends on the output:
        // "EMail" in rich text, "Email" for the word processor. These spellings must match those
        // in the fill lists, or the blanking misses them.
        for (const char* feld : {"Name", "Anrede", "Telefon", "Fax", "", "Mobil", "Funktion"})
            namen << raute + praefix + (*feld ? QString::fromLatin1(feld) : email);
        return namen;
    };
    QStringList namen;
    QString p;
    if (Herkunft == kAdresse) {
        for (const char* feld :
             {"AName", "ABezeichnung", "AStrasse", "APlz", "AOrt", "ATelefon", "AFax", "AEMail", "AInternet", "AKundenNr"})
            namen << raute + QString::fromLatin1(feld);
        p = QStringLiteral("AP");
    } else if (Herkunft == kVertretung) {
        for (const char* feld :
             {"VName", "VBezeichnung", "VAbteilung", "VStrasse", "VPlz_Ort", "VTelefon", "VFax", "VEMail", "VInternet"})
            namen << raute + QString::fromLatin1(feld);
        p = QStringLiteral("VP");
    }
    if (!p.isEmpty()) {
        namen << sieben(p) << sieben(p + QStringLiteral("Haupt"));
        // Reaches up to number 10, while the fills number as many contacts as there are rows.
        for (int k = 1; k <= 10; ++k)
            namen << sieben(p + QString::number(k));
    }
    if (VorgangLeeren)
        namen << raute + QStringLiteral("VThema") << raute + QStringLiteral("VDatum") << raute + QStringLiteral("BAnrede");
    return namen;
}

// Blanks each listed name without checking whether a value exists for it. Values already filled in
// survive only because their placeholders are gone by then, so a fill for these names has no
// effect after this call.
bool T_dataAktRea::_InternerEditorErsetzen_Rest(QTextDocument* Editor, const QString& Herkunft, bool VorgangLeeren)
{
    Sanduhr sanduhr;
    try {
        for (const QString& platzhalter : restPlatzhalter(Herkunft, false, VorgangLeeren))
            _Rautefeld_Ersetzen(Editor, platzhalter, QString());
        return true;
    } catch (const std::exception& e) {
        sanduhr.ende();
        if (_dataGlobal)
            _dataGlobal->_Fehler_Anzeigen(QStringLiteral("_dataAktRea._InternerEditorErsetzen_Rest"),
                                          QStringLiteral("Fehler beim Zurücksetzen der Rautefelder!"), QString(), &e);
        return false;
    }
}

// --- Word processor
// ------------------------------------------------------------------

void T_dataAktRea::inWord(WordDokument* WordApp, const QList<QPair<QString, QString>>& Werte)
{
    // Without either module nothing is filled, and the callers still see this as success.
    if (!_dataOleOffice || !_dataGlobal)
        return;
    for (const auto& [name, wert] : Werte)
        _dataOleOffice->_Word_Felder_Setzen(_dataGlobal->WordErsatzArt, WordApp, name, wert);
}

// Closes and reopens the data set so that the new number takes effect. On true it stands on the
// row; in both cases it is left open, and the caller closes it after reading.
bool T_dataAktRea::zeileLesen(db::DataSet* DataSet, int Nummer)
{
    T_dataGlobal::_DataSet_Datenbank_Setzen(DataSet);
    DataSet->close();
    DataSet->setParam(QStringLiteral("NUMMER"), Nummer);
    DataSet->open();
    if (DataSet->isEmpty())
        return false;
    DataSet->first();
    return true;
}

bool T_dataAktRea::_WordSuchenErsetzen_Adress(WordDokument* WordApp, int AdressNr)
{
    try {
        // A number without a row is no failure: nothing is filled and the result is still true.
        // After an exception ibAdress may stay open, which the close() in zeileLesen() takes care
        // of on the next use.
        if (zeileLesen(ibAdress, AdressNr)) {
            inWord(WordApp, adressWerte(AdressDaten::ausZeile(*ibAdress), true));
        }
        ibAdress->close();
        return true;
    } catch (const std::exception& e) {
        if (_dataGlobal)
            _dataGlobal->_DBFehler_Anzeigen(ibAdress, QStringLiteral("_WordSuchenErsetzen_Adress"), kWordFehler, QString(), &e);
        return false;
    }
}

bool T_dataAktRea::_WordSuchenErsetzen_Vertretung(WordDokument* WordApp, int VertNr)
{
    try {
        if (zeileLesen(ibVertFirm, VertNr)) {
            inWord(WordApp, vertretungWerte(VertretungDaten::ausZeile(*ibVertFirm)));
        }
        ibVertFirm->close();
        return true;
    } catch (const std::exception& e) {
        if (_dataGlobal)
            _dataGlobal->_DBFehler_Anzeigen(ibVertFirm, QStringLiteral("_WordSuchenErsetzen_Vertretung"), kWordFehler, QString(),
                                            &e);
        return false;
    }
}

// Contacts are taken in NUMMER order here, but in name order for rich text. With number 5 "Zander"
// and number 9 "Adam", AP1 is Zander in a word processor letter and Adam in an internal document.
// No salutation line is produced.
bool T_dataAktRea::_WordSuchenErsetzen_Adress_Ansprech(WordDokument* WordApp, int AdressNr, const QString& AspName)
{
    try {
        inWord(WordApp,
               ansprechWerte(QStringLiteral("AP"), false, ansprechLesen(QStringLiteral("ADRESSNR"), AdressNr, true), true,
                             AspName, true));
        return true;
    } catch (const std::exception& e) {
        if (_dataGlobal)
            _dataGlobal->_DBFehler_Anzeigen(ibAnsprech, QStringLiteral("_WordSuchenErsetzen_Adress_Ansprech"), kWordFehler,
                                            QString(), &e);
        return false;
    }
}

// Contacts of a representative are in name order here too, so VP1 is the same person in both
// outputs.
bool T_dataAktRea::_WordSuchenErsetzen_Vertretung_Ansprech(WordDokument* WordApp, int VertNr, const QString& AspName)
{
    try {
        inWord(WordApp,
               ansprechWerte(QStringLiteral("VP"), false, ansprechLesen(QStringLiteral("VERTNR"), VertNr, false), false, AspName,
                             true));
        return true;
    } catch (const std::exception& e) {
        if (_dataGlobal)
            _dataGlobal->_Fehler_Anzeigen(QStringLiteral("_WordSuchenErsetzen_Vertretung_Ansprech"), kWordFehler, QString(), &e);
        return false;
    }
}

// Uses the mode given by the caller, not WordErsatzArt as inWord() does, so the blanking can run
// in another mode than the fills.
void T_dataAktRea::_WordSuchenErsetzen_Rest(WordDokument* WordApp, const QString& Herkunft, const QString& Modus)
{
    Sanduhr sanduhr;
    try {
        if (!_dataOleOffice)
            return;
        for (const QString& name : restPlatzhalter(Herkunft, true))
            _dataOleOffice->_Word_Felder_Setzen(Modus, WordApp, name, QString());
    } catch (const std::exception& e) {
        sanduhr.ende();
        if (_dataGlobal)
            _dataGlobal->_Fehler_Anzeigen(QStringLiteral("_dataAktRea._WordSuchenErsetzen_Rest"),
                                          QStringLiteral("Fehler beim Zurücksetzen der Rautefelder!"), QString(), &e);
    }
}

// --- The orders the editors fill in
// ------------------------------------------------

void T_dataAktRea::_InternesDokument_Fuellen(QTextDocument* Editor, const InternesDokument& Dokument)
{
    // Sets the template before anything else, since the replacements below work on its
    // placeholders. The address and firm values come from the passed structs, while their contacts
    // are read from the database by number.
    dokumentTextSetzen(Editor, Dokument.Vorlage);
    if (Dokument.Adresse) {
        _Adresse_Vertretung_in_Text(Editor, &*Dokument.Adresse);
        _Adresse_Ansprech_in_Text(Editor, Dokument.AdressNr, Dokument.AdressAspName);
        // Subject, date and salutation are filled below; blanking them here
        // would lose them in every letter to an address.
        _InternerEditorErsetzen_Rest(Editor, kAdresse, false);
    }
    if (Dokument.Vertretung) {
        _Vertretung_in_Text(Editor, &*Dokument.Vertretung);
        _Vertretung_Ansprech_in_Text(Editor, Dokument.VertNr, Dokument.VertAspName);
    }
    _Vorgang_in_Text(Editor, Dokument.Vorgang);
    // For a reaction the salutation is filled here, so it is also set when no address was given.
    if (!Dokument.Aktion)
        _Rautefeld_Ersetzen(Editor, QStringLiteral("#BAnrede"), userAnrede());
    // Both passes run whichever links exist, so a document with only an address does not keep firm
    // placeholders, and the other way round.
    _InternerEditorErsetzen_Rest(Editor, kAdresse);
    _InternerEditorErsetzen_Rest(Editor, kVertretung);
    // The "#U" names are in no blanking list, so they still stand at this point; in a reaction
    // they remain in the text.
    if (Dokument.Aktion)
        _User_in_Text(Editor);
}

// Fills contact and user values only. No blanking pass follows, so placeholders without a value
// stay visible in the text.
void T_dataAktRea::_EMailText_Fuellen(QTextDocument* Editor, const QString& Vorlage, int AdressNr, const QString& AspName)
{
    dokumentTextSetzen(Editor, Vorlage);
    _Adresse_Ansprech_in_Text(Editor, AdressNr, AspName);
    _User_in_Text(Editor);
}

bool T_dataAktRea::_Word_Brief_Fuellen(const QString& Pfad, const WordBrief& Brief)
{
    // A missing file ends the call without a message; the caller has only the return value.
    if (!QFileInfo(Pfad).isFile())
        return false;
    Sanduhr sanduhr;
    QString fehler;
    // The unique_ptr keeps the document object alive for all the steps below, which borrow it
    // through get(), and releases it on every way out.
    const std::unique_ptr<WordDokument> dokument = textverarbeitung().oeffnen(Pfad, &fehler);
    if (!dokument) {
        sanduhr.ende();
        prompts().message(PromptKind::Error, fehler);
        return false;
    }
    if (_dataOleOffice) {
        QString version;
        _dataOleOffice->_Word_Version_Ermitteln(dokument.get(), version);
    }
    // restPlatzhalter() can list these three names too, so they need their values before the
    // blanking passes below.
    inWord(dokument.get(),
           {{QStringLiteral("VThema"), Brief.Thema},
            {QStringLiteral("VDatum"), Brief.Datum},
            {QStringLiteral("BAnrede"), userAnrede()}});

    // Blanking runs only when the configured mode, compared without regard to case, is one of
    // these two. Without _dataGlobal the mode is empty and names that got no value stay.
    const QString modus = _dataGlobal ? _dataGlobal->WordErsatzArt.toUpper() : QString();
    const bool rest = modus == QLatin1String("ALLE") || modus == QLatin1String("SUCHENERSETZEN");
    const QString suchenErsetzen = QStringLiteral("SUCHENERSETZEN");
    // Zero or a negative number means no address is linked. The results of the single steps are
    // not evaluated: if one fails, the remaining steps still run and the letter is still shown.
    if (Brief.AdressNr > 0) {
        _WordSuchenErsetzen_Adress(dokument.get(), Brief.AdressNr);
        _WordSuchenErsetzen_Adress_Ansprech(dokument.get(), Brief.AdressNr, Brief.AdressAspName);
        // The address pass can run before the firm is filled because its address and contact names
        // start with "A" and those of the firm with "V". The mode passed is the search and replace
        // one, also when "ALLE" is configured.
        if (rest)
            _WordSuchenErsetzen_Rest(dokument.get(), kAdresse, suchenErsetzen);
    }
    if (Brief.VertNr > 0) {
        _WordSuchenErsetzen_Vertretung(dokument.get(), Brief.VertNr);
        _WordSuchenErsetzen_Vertretung_Ansprech(dokument.get(), Brief.VertNr, Brief.VertAspName);
        if (rest)
            _WordSuchenErsetzen_Rest(dokument.get(), kVertretung, suchenErsetzen);
    }
    // Restores the cursor before the document is shown, so neither the letter nor an error message
    // appears under the hourglass.
    sanduhr.ende();
    if (!dokument->anzeigen()) {
        prompts().message(PromptKind::Error, dokument->fehler());
        return false;
    }
    return true;
}

} // namespace zv

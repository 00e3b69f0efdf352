#pragma once

#include "core/Datenmodul.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

class QTextDocument;

namespace zv {

namespace db {
class DataSet;
} // namespace db

class WordDokument;

class T_dataAktRea;
inline T_dataAktRea* _dataAktRea = nullptr;

// The address row a document is filled from: read from `ADRESS` (the
// editors) or from the evaluation list `ADRESSEN` (serial letters), which
// carry the same column names.
struct AdressDaten
{
    QString Name, Bezeichnung, Abteilung, Strasse, Plz, Ort, Telefon, Fax, EMail, Internet, KundenNr;

    // The current row of a data set on `ADRESS` or `ADRESSEN`; columns it
    // lacks stay empty.
    static AdressDaten ausZeile(const db::DataSet& zeile);
};

// The represented firm (`VERTFIRM`).
struct VertretungDaten
{
    QString Name, Bezeichnung, Abteilung, Strasse, PlzOrt, Telefon, Fax, EMail, Internet;

    static VertretungDaten ausZeile(const db::DataSet& zeile);
};

// The action or reaction: its date as text and its subject.
struct VorgangDaten
{
    QString Datum, Thema;

    // `DATUM` as the program shows it ("16.12.2026", with the time when it
    // has one) and `THEMA`.
    static VorgangDaten ausZeile(const db::DataSet& zeile);
};

// One contact person (`ANSPRECH`).
struct AnsprechDaten
{
    QString Anrede, Name, Telefon, Fax, EMail, Mobil, Funktion;
    bool Haupt = false; // `ASPANSCHR` = "J"
};

// What the internal-editor document of an action or reaction is made from.
struct InternesDokument
{
    QString Vorlage; // the type's INTERNEEDITORDATEI
    bool Aktion = true; // false: a reaction
    std::optional<AdressDaten> Adresse;
    int AdressNr = 0;
    QString AdressAspName; // as the editor's contact list shows it
    std::optional<VertretungDaten> Vertretung;
    int VertNr = 0;
    QString VertAspName;
    VorgangDaten Vorgang;
};

// What a letter filled through the word processor is made from.
struct WordBrief
{
    QString Thema, Datum; // the texts of the editor's subject and date controls
    int AdressNr = 0; // 0: no address chosen
    QString AdressAspName;
    int VertNr = 0; // 0: no firm chosen
    QString VertAspName;
};

// Actions and reactions: documents made from templates and the filling of
// their "#" placeholders.
// Created once at start in its fixed place in the order of the data modules.
class T_dataAktRea : public Datenmodul<T_dataAktRea>
{
    Q_OBJECT

public:
    explicit T_dataAktRea(QObject* parent = nullptr);

    // --- The editors of actions and reactions ----------------------------------

    // The number an editor hands back to its opener; 0 until it does.
    int AktionNr_Rueckgabe = 0;
    int ReaktionNr_Rueckgabe = 0;

    // Open the editor modally and return after it closed. Herkunft is
    // "Adresse" (Nummer an address) or "Vertretung" (a firm); AspName the
    // contact person, may be empty. New: the record's number when it was
    // saved, else 0. Edit: its number when "Speichern" was pressed after the
    // record (for actions also its tasks) was posted or deleted, else 0. An
    // empty Herkunft on editing takes "Adresse" when the record has an
    // address, else "Vertretung".
    int _Aktion_Neu(const QString& Herkunft, int Nummer, const QString& AspName);
    int _Aktion_Bearbeiten(const QString& Herkunft, int AktionNr, int Unbenutzt = 0);
    int _Reaktion_Neu(const QString& Herkunft, int Nummer, const QString& AspName);
    int _Reaktion_Bearbeiten(const QString& Herkunft, int ReaktionNr, int Unbenutzt = 0);

    // Data sets on the main connection and transaction, closed between calls.
    db::DataSet* ibAnsprech;
    db::DataSet* ibAdress;
    db::DataSet* ibVertFirm;

    // --- Document files ------------------------------------------------------

    // Copies the template to the target; asks before replacing an existing
    // target when Rueckfrage is set. The copy goes through a temporary file
    // in the target folder, so a target is only ever replaced whole.
    bool _Erzeuge_Datei_aus_Vorlage(const QString& Vorlage, const QString& Ziel, bool Rueckfrage);
    // The same for names from data or input: each name must be a bare file
    // name inside its folder; another one is refused with a message and
    // nothing is copied.
    bool _Erzeuge_Datei_aus_Vorlage(const QString& VorlagenOrdner, const QString& VorlagenName, const QString& ZielOrdner,
                                    const QString& ZielName, bool Rueckfrage);
    // Proposal for a new document name made from a template name:
    // "name.ext" becomes "name_ddmmyy_hhmm_user.ext" (inserted before the
    // first "."); a name without "." stays as it is.
    QString _Dateiname_Eindeutig(const QString& Dateiname);

    // --- Rich text -------------------------------------------------------------

    // Replaces the first occurrence of the placeholder (whole word, any
    // letter case) by the value as plain text; an empty value removes it.
    void _Rautefeld_Ersetzen(QTextDocument* Editor, const QString& Platzhalter, const QString& Wert);
    // #A... from the address (when given), then #Datum and #BAnrede.
    void _Adresse_Vertretung_in_Text(QTextDocument* Editor, const AdressDaten* Adresse);
    // #AP{k}Form, #AP{k}..., #APHaupt..., #AP... from the address's contacts.
    void _Adresse_Ansprech_in_Text(QTextDocument* Editor, int AdressNr, const QString& AspName);
    // #V... from the firm (when given), then #Datum.
    void _Vertretung_in_Text(QTextDocument* Editor, const VertretungDaten* Vertretung);
    // #VP{k}..., #VPHaupt..., #VP... from the firm's contacts.
    bool _Vertretung_Ansprech_in_Text(QTextDocument* Editor, int VertNr, const QString& AspName);
    // #VDatum and #VThema.
    void _Vorgang_in_Text(QTextDocument* Editor, const VorgangDaten& Vorgang);
    // #U{n}... from the logged-in user's rows of USERDATEN.
    void _User_in_Text(QTextDocument* Editor);
    // Removes the first remaining occurrence of every placeholder of the
    // group ("Adresse" or "Vertretung"); with VorgangLeeren also of #VThema,
    // #VDatum and #BAnrede, which only the final pass may do.
    bool _InternerEditorErsetzen_Rest(QTextDocument* Editor, const QString& Herkunft, bool VorgangLeeren = true);

    // --- Word processor
    // ----------------------------------------------------------

    bool _WordSuchenErsetzen_Adress(WordDokument* WordApp, int AdressNr);
    bool _WordSuchenErsetzen_Adress_Ansprech(WordDokument* WordApp, int AdressNr, const QString& AspName);
    bool _WordSuchenErsetzen_Vertretung(WordDokument* WordApp, int VertNr);
    bool _WordSuchenErsetzen_Vertretung_Ansprech(WordDokument* WordApp, int VertNr, const QString& AspName);
    // Sets every remaining name of the group empty with the given mode.
    void _WordSuchenErsetzen_Rest(WordDokument* WordApp, const QString& Herkunft, const QString& Modus);

    // --- The orders the editors fill in ----------------------------------------

    // The internal-editor document of an action or reaction: the template,
    // address and its contacts, firm and its contacts, the action or
    // reaction, the blanking passes, the user for actions.
    void _InternesDokument_Fuellen(QTextDocument* Editor, const InternesDokument& Dokument);
    // The e-mail text of an action: the template, the address's contacts and
    // the user.
    void _EMailText_Fuellen(QTextDocument* Editor, const QString& Vorlage, int AdressNr, const QString& AspName);
    // Opens the document file, fills it and hands it to the desktop. False,
    // with a message when opening failed, or when the file is missing.
    bool _Word_Brief_Fuellen(const QString& Pfad, const WordBrief& Brief);

    // The names a blanking pass clears, in their order: with "#" for rich
    // text, without for the word processor.
    static QStringList restPlatzhalter(const QString& Herkunft, bool Word, bool VorgangLeeren = true);

private:
    // Contact persons of an address ("ADRESSNR") or a firm ("VERTNR");
    // raises on a database failure.
    QList<AnsprechDaten> ansprechLesen(const QString& Spalte, int Nummer, bool nachNummer);
    // Each name with "#" in front through _Rautefeld_Ersetzen.
    void inText(QTextDocument* Editor, const QList<QPair<QString, QString>>& Werte);
    // Each name through _Word_Felder_Setzen with the mode WordErsatzArt.
    void inWord(WordDokument* WordApp, const QList<QPair<QString, QString>>& Werte);
    // Reopens a data set on one row by NUMMER; false when it has none.
    bool zeileLesen(db::DataSet* DataSet, int Nummer);
};

} // namespace zv

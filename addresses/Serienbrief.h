#pragma once

#include "addresses/AuswahlBedingung.h"

#include <QWidget>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QTabWidget;
class QTextEdit;

namespace zv {

namespace db {
class DataSet;
class DataSetModel;
} // namespace db

class WordDokument;

// The tab "Serienbrief/-mail schreiben" of the address evaluation window: the
// serial letter types, the letter (internal rich text or a word-processor
// file in the outgoing documents' folder), the mail text and subject, and the
// two start buttons. The runs themselves happen in TFMassenaktion_aktivieren.
class SerienbriefSeite : public QWidget
{
    Q_OBJECT

public:
    explicit SerienbriefSeite(IAuswertListe& liste, QWidget* parent = nullptr);

    // Reads the serial letter types again and applies the current one.
    void aktualisieren();

    // Hooks of the window that holds the page. vorDemLauf saves pending edits
    // of the list (false stops the start); artGewaehlt gets the chosen type's
    // UEBERGABE for the clipboard and empties the action page's remark.
    std::function<bool()> vorDemLauf;
    std::function<void(int uebergabe)> artGewaehlt;

    // The serial letter types (AKTART rows for the internal editor or the
    // word processor), ordered by name.
    db::DataSet* ibAktArtSerienbrief;
    db::DataSetModel* modell;

    QTableView* grdAktionSB;
    QTabWidget* pageDokuEmail;
    QWidget* panInternesDokument;
    QWidget* panDatei;
    QTextEdit* edSBInternerEditor;
    QLineEdit* edSBDatei;
    QPushButton* btnDateiZuordnen;
    QPushButton* btnDateiZeigen;
    QPushButton* btnDateiNeu;
    QTextEdit* dbEMailText;
    QLineEdit* edSBMailBetreff;
    QPushButton* btnSerienbrief;
    QPushButton* btnSerienMail;

    // The current type: NUMMER (0 for none), whether it is internal, its
    // name, template file and internal template.
    int artNummer() const;
    bool interneArt() const;
    QString artBezeichnung() const;
    QString artDatei() const;

    // The letter file in the outgoing documents' folder; empty when the name
    // is blank or not a bare file name.
    QString dokumentPfad() const;

    void _Serienbrief_Art_Einstellen();
    bool _Check_SBDokument_Vorhanden();
    void btnDateiZuordnenClick();
    void btnDateiZeigenClick();
    void btnDateiNeuClick();
    void btnSerienbriefClick();
    void btnSerienMailClick();

    // Fills a letter from one list row: address values from ADRESS by the
    // row's original number, its contacts, the user's salutation and, for
    // the modes that replace text, blanks the rest of the address names.
    void _Word_Adresse_Einsetzen(WordDokument* dokument, int originalNummer, const QString& aspName);

    // Opens the action page prefilled for booking the letter or mail.
    void _VerbuchenAktionSerienbrief();
    void _VerbuchenAktionSerienmail(const QString& Betreff);

    IAuswertListe& liste() const { return m_liste; }

private:
    void aufbauen();
    // The booking values with the subject cut to the width of AKTION.THEMA.
    void verbuchen(const QString& routine, const QString& thema, const QString& bemerkung, const QString& ersteZeile);
    // Saves the list's pending edits and counts the rows the run covers; -1
    // when the start must stop.
    int zeilenZaehlen();

    IAuswertListe& m_liste;
};

// The document name with the text inserted directly before its first "."
// (at the end when it has none).
QString vorErstemPunkt(const QString& dateiname, const QString& einschub);

// True for a plain file name without folder parts.
bool reinerDateiname(const QString& name);

} // namespace zv

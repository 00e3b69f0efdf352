#pragma once

#include "components/NachschlagCombo.h"

#include <QDialog>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QDateTimeEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTabWidget;
class QTableView;
class QTextEdit;

namespace zv {

namespace db {
class DataSet;
class Transaction;
} // namespace db

class TvqcListBox;
class TAufgabenModell;

// What differs between the action and the reaction editor.
struct VorgangArt
{
    bool Aktion; // false: a reaction
    QString Tabelle; // AKTION, REAKTION
    QString ArtTabelle; // AKTART, REART
    QString ArtNrFeld; // AKTARTNR, REAARTNR
    QString NaechsteNummer; // the key procedure
    QString AufgabenFeld; // AKTIONNR, REAKTIONNR in AUFGABEN
    QString Name; // "Aktion", "Reaktion": object names of the data set and grid

    static const VorgangArt& aktion();
    static const VorgangArt& reaktion();
};

// The modal editor of one action or reaction; TFAktion and TFReaktion set
// its kind. Opened through the openers of T_dataAktRea only.
class TFVorgang : public QDialog
{
    Q_OBJECT

public:
    TFVorgang(const VorgangArt& art, QWidget* parent = nullptr);
    ~TFVorgang() override;

    const VorgangArt& Art;

    // "Adresse" or "Vertretung": whom the record was opened for.
    QString Herkunft;
    // Something of the record (or, for actions, of its tasks) was posted or
    // deleted in this window.
    bool Geaendert = false;
    bool AnhangGeaendert = false;
    // A document name was proposed and no document made or assigned since.
    bool VorschlagOffen = false;
    bool AufgabenFokus = false;
    // The number handed back to the opener.
    int Rueckgabe = 0;

    // Actions: the window's own transaction; reactions: the main one.
    db::Transaction* taVorgang;
    db::DataSet* ibVorgang;
    db::DataSet* ibArt;
    db::DataSet* ibAdress;
    db::DataSet* ibVertFirm;
    db::DataSet* ibProjekt;
    db::DataSet* ibWertung;
    db::DataSet* ibStdBem;
    db::DataSet* ibAnsprech;
    db::DataSet* ibAufgaben;
    TAufgabenModell* mdAufgaben;

    QLabel* lbArtText;
    QDateTimeEdit* dbDatum;
    QLineEdit* dbThema;
    QTableView* llArt;
    QGroupBox* gbBetrifft;
    TNachschlagCombo* LCAdress;
    QComboBox* lcAdressAsp;
    TNachschlagCombo* LCVertfirm;
    QComboBox* lcVertAsp;
    QTabWidget* pageDokuEmail;
    QWidget* tsEMail;
    QWidget* tsDokument;
    QTextEdit* dbEMailText;
    QPushButton* btnEmailEditor = nullptr;
    QPushButton* btnEmailSenden = nullptr;
    TvqcListBox* lbEmailAnhang = nullptr;
    QMenu* mnuAnhang = nullptr;
    QWidget* panInternerEditor;
    QTextEdit* dbTextInternerEditor;
    QWidget* panExterneDatei;
    QLabel* lExterneDatei;
    QLineEdit* dbDatei;
    QPushButton* btnDateiZuordnen;
    QPushButton* btnEMail = nullptr;
    QPushButton* btnDateiZeigen;
    QPushButton* btnDateiNeu;
    QTextEdit* REtext;
    QLabel* lEMailHinweis = nullptr; // reactions
    QPushButton* BtAdresseExportieren;
    QPushButton* BtStdBem;
    QPushButton* BtEinfuegen;
    QCheckBox* CBAntwort;
    QComboBox* dbProjekt;
    QComboBox* lcWertung;
    QLineEdit* dbKosten;
    QLineEdit* dbUsername;
    QTableView* brAufgaben;
    QMenu* popupAufgaben;
    QPushButton* btOK;
    QPushButton* BtAbbruch;

    // --- opening (the steps of the openers) -----------------------------------
    void neuOeffnen(const QString& Herkunft, int Nummer, const QString& AspName);
    void bearbeitenOeffnen(const QString& Herkunft, int Nummer);

    // --- routines ---------------------------------------------------------------
    void _Laden(int Nummer);
    void _Art_Uebernehmen();
    void _Adress_Ansprech_Laden(int Nummer);
    void _Vertretung_Ansprech_Laden(int Nummer);
    QString _Dateiname_Eindeutig(const QString& Vorlage);
    bool _Check_Dokument_Vorhanden();
    void _Word_Brief_Fuellen(const QString& Pfad);
    void _Hole_Aufgaben(int Nummer);

    // --- commands ---------------------------------------------------------------
    void btnErzeugeDateiClick();
    void btnDateiZeigenClick();
    void btnDateiZuordnenClick();
    void btnEMailSendenClick();
    void BtOKClick();
    void BtAbbruchClick();
    void anhangHinzufuegen();
    void anhangEntfernen();
    void anhangAnzeigen();
    void BtStdBemClick();
    void BtEinfuegenClick();
    void BtAdresseExportierenClick();
    void terminNeu();
    void terminAnzeigen(bool nachladen);
    void terminLoeschen();
    void aufgabenExport();
    // Applies the project's costs (reactions: closing up the project lookup).
    void projektGewaehlt();

    // The folder of this kind's documents.
    QString dokumentOrdner() const;
    // The path of the document named in dbDatei; empty when there is none,
    // or when the name would leave the folder (then with a message when
    // Melden is set).
    QString dokumentPfad(bool Melden) const;
    // The type row the type grid stands on has INTERNEREDITOR "J".
    bool internerEditor() const;

    void done(int r) override;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void aufbauen();
    void listenOeffnen();
    // Contact persons of an address or firm: the text the lists show and the
    // e-mail, in name order.
    QList<QPair<QString, QString>> ansprechpartner(bool adresse, int Nummer);
    void ansprechListeLaden(bool adresse, int Nummer);
    // Items of a short lookup combo: the text field, the number as data.
    void lookupFuellen(QComboBox* combo, db::DataSet* ds, const QString& textFeld);
    void verknuepfungLoeschen(TNachschlagCombo* combo);
    void artPanels();
    void anhangSchreiben();
    int nummer() const;
    int adressNr() const;
    int vertNr() const;
    void artHandlerAnhaengen(bool an);

    bool m_artHandler = false;
    bool m_neu = false;
    bool m_schliesst = false;
};

class TFAktion : public TFVorgang
{
    Q_OBJECT

public:
    explicit TFAktion(QWidget* parent = nullptr);

    db::DataSet* const ibAktion;
    db::DataSet* const ibAktArt;
    QTableView* const llAktion;
    QLabel* const lbAktionsText;
};

class TFReaktion : public TFVorgang
{
    Q_OBJECT

public:
    explicit TFReaktion(QWidget* parent = nullptr);

    db::DataSet* const ibReaktion;
    db::DataSet* const ibReart;
    QTableView* const llReaktion;
    QLabel* const lbReaktionsText;
};

// The open editors (one of each kind at a time).
inline TFAktion* FAktion = nullptr;
inline TFReaktion* FReaktion = nullptr;

} // namespace zv

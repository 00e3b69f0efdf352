#pragma once

#include "activities/dataAktRea.h"
#include "addresses/AuswahlBedingung.h"

#include <QDialog>
#include <QList>
#include <QString>

#include <functional>

class QLabel;
class QPrinter;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTextDocument;

namespace zv {

class SerienbriefSeite;

// One row of the selection list as a serial run uses it.
struct SerienZeile
{
    int nummer = 0;
    int originalNummer = 0; // the address in ADRESS
    QString suchname;
    QString email;
    QString aspName; // ASPANSCHRNAME
    AdressDaten adresse; // the values copied into the list row
};

// The rows of the list in its order; throws on a database failure.
QList<SerienZeile> serienZeilenLesen(const AuswahlBedingung& auswahl);

// A row's address for mails: its EMAIL trimmed when it is a valid address,
// else empty.
QString serienEMail(const SerienZeile& zeile);

// The run window of serial letters and serial mails: shows the row in work
// and the progress; "drucken" prints the letters, "erstellen" sends the
// mails. A finished run sets Dialog_Rueckgabe to "J" (and, for internal
// mails, betreffRueckgabe to the subject) so that the evaluation window
// opens its booking page.
class TFMassenaktion_aktivieren : public QDialog
{
    Q_OBJECT

public:
    TFMassenaktion_aktivieren(SerienbriefSeite& seite, QWidget* owner);

    QLabel* lbSuchname;
    QProgressBar* ProgressBar1;
    QWidget* panSerienbrief;
    QPushButton* btDrucken;
    QWidget* panSerienMails;
    QPushButton* btnMailsVersenden;
    QRadioButton* rbSofortSenden;
    QRadioButton* rbAnzeige;

    // The subject of the sent mails, handed back by the internal road.
    static inline QString betreffRueckgabe;

    void btDruckenClick();
    void btnMailsVersendenClick();

    // Counts of the last mail run: sent, refused by the mail program, and
    // skipped for lack of a valid address.
    int versandt = 0;
    int fehlgeschlagen = 0;
    int ohneAdresse = 0;

private:
    // Letters of an internal type, all in one print job "Serienbrief".
    void interneBriefe(const QList<SerienZeile>& zeilen, QPrinter& drucker);
    // Letters of a word-processor type: each from a fresh copy of the
    // letter, joined into one document "Tmp" + the letter's name, printed.
    // False when the run must end without the hand-back.
    bool wordBriefe(const QList<SerienZeile>& zeilen, QPrinter& drucker);
    void interneMails(const QList<SerienZeile>& zeilen);
    bool wordMails(const QList<SerienZeile>& zeilen);
    // The internal letter of a row filled into `dokument`; with mailText
    // that text stands first and the firm's names are blanked too.
    void internFuellen(QTextDocument& dokument, const SerienZeile& zeile, const QString* mailText);
    void zeileAnzeigen(const SerienZeile& zeile, int erledigt);
    // One mail per row with a valid address through `senden` (false: the
    // mail was refused); rows without one are counted and skipped, a refused
    // row does not stop the run; the closing box gives the counts.
    void mailLauf(const QList<SerienZeile>& zeilen, const std::function<bool(const SerienZeile&, const QString&)>& senden);
    // The box at the end of a mail run with its counts and refused rows.
    void mailErgebnisMelden(const QStringList& abgelehnt);

    SerienbriefSeite& m_seite;
};

} // namespace zv
